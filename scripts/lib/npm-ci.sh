# shellcheck shell=bash
# Installs npm packages exactly as a lockfile pins them. Sourced, not run.

# The packages of $1/package.json and $1/package-lock.json, into $2/node_modules,
# unless that lockfile is installed there already. An install that failed
# half-way is not trusted by the next run.
npm_ci_into() {
  local from=$1 into=$2
  mkdir -p "$into"
  if cmp -s "$from/package-lock.json" "$into/package-lock.json" && [ -d "$into/node_modules" ]; then
    return 0
  fi
  cp "$from/package.json" "$from/package-lock.json" "$into/"
  if ! (cd "$into" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error); then
    rm -f "$into/package-lock.json"
    return 1
  fi
}
