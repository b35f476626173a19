# Shell functions that build libraries from Debian's source packages into a
# cache, for the builds Debian has no binary packages for. Sourced, not run.
#
# The caller sets, before calling them:
#   me        the script's name, for messages ("scripts/web")
#   sources   the download folder shared by every such build
#   work      a scratch folder for logs and unpacked sources
#   prefix    where the libraries are installed
#   cmake     the CMake command as an array, e.g. (cmake) or (emcmake cmake)
#   jobs      how many compilers to run at once

# The .dsc of source package $1 at upstream version $2, fetched into the shared
# download folder unless it is there already. Debian's revision is whatever the
# archive holds (point releases patch security fixes in); the upstream version
# must match, since the cache is keyed by it.
deb_source_fetch() {
  local package=$1 upstream=$2 dsc
  dsc=$(find "$sources" -maxdepth 1 -name "${package}_${upstream}[-+]*.dsc" | sort -V | tail -n 1)
  if [ -z "$dsc" ]; then
    local version
    version=$(apt-cache showsrc "$package" | awk -v want="$upstream" '
      $1 == "Version:" { v = $2; sub(/^[0-9]+:/, "", v)   # without the epoch
                         if (index(v, want "+") == 1 || index(v, want "-") == 1) print $2 }' |
      sort -V | tail -n 1)
    if [ -z "$version" ]; then
      echo "$me: Debian's archive has no source of $package $upstream;" \
        "the versions it has: $(apt-cache showsrc "$package" | awk '$1 == "Version:" { print $2 }' | xargs)" >&2
      exit 1
    fi
    (cd "$sources" && apt-get source --download-only -q "$package=$version") >"$work/fetch-$package.log" 2>&1 ||
      deb_source_fail "$work/fetch-$package.log"
    dsc=$(find "$sources" -maxdepth 1 -name "${package}_${upstream}[-+]*.dsc" | sort -V | tail -n 1)
  fi
  echo "$dsc"
}

# Unpacks source package $2 at upstream version $3 into $work/$1, with Debian's
# patches applied.
deb_source_unpack() {
  local folder=$1 package=$2 upstream=$3 dsc
  dsc=$(deb_source_fetch "$package" "$upstream" </dev/null) || exit 1
  # apt-get has checked the files against the archive's signed index; the
  # maintainers' own signatures can be checked only with debian-keyring.
  dpkg-source -x "$dsc" "$work/$folder" >"$work/unpack-$package.log" 2>&1 ||
    deb_source_fail "$work/unpack-$package.log"
}

# Configures, builds and installs the CMake project in $1 into the prefix as
# static libraries; further arguments go to the configure step.
deb_source_build() {
  local source=$1
  shift
  local start=$SECONDS
  nice -n 10 "${cmake[@]}" -S "$source" -B "$source/build" -G 'Unix Makefiles' \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$source/configure.log" 2>&1 ||
    deb_source_fail "$source/configure.log"
  nice -n 10 cmake --build "$source/build" -j "$jobs" >"$source/build.log" 2>&1 ||
    deb_source_fail "$source/build.log"
  cmake --install "$source/build" >"$source/install.log" 2>&1 || deb_source_fail "$source/install.log"
  echo "$me: built $(basename "$source") in $((SECONDS - start)) s" >&2
}

deb_source_fail() {
  tail -n 40 "$1" >&2
  echo "$me: failed; the whole log is $1" >&2
  exit 1
}
