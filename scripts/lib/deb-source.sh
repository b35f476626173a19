# shellcheck shell=bash disable=SC2154  # the caller sets the variables named below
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

# The libraries, at the upstream versions of Debian 12. The builds' cache
# folders are named after them, so a change of version builds afresh next to
# the old build.
sdl2=2.26.5
freetype=2.12.1
harfbuzz=6.0.0
ttf=2.20.1
image=2.6.3
cli11=2.1.2
json=3.11.2
rapidjson=1.1.0
# Debian repacked zlib's release without its contributed code and names the
# result so: its source package's upstream version.
zlib=1.2.13.dfsg
# The page's clip maker's encoder, built apart from the libraries above.
webp=1.2.4

# One line a library: the folder it is unpacked into, its source package and
# its upstream version. With "windows", those the Windows build makes: Debian
# builds zlib for mingw-w64 itself (libz-mingw-w64-dev); the page builds it
# from this list. With "clip", the one the page's clip maker adds (libwebp),
# in a folder of its own.
deb_source_list() {
  if [ "${1:-}" = clip ]; then
    echo "webp libwebp $webp"
    return
  fi
  if [ "${1:-}" != windows ]; then
    echo "zlib zlib $zlib"
  fi
  cat <<LIST
sdl2 libsdl2 $sdl2
freetype freetype $freetype
harfbuzz harfbuzz $harfbuzz
ttf libsdl2-ttf $ttf
image libsdl2-image $image
cli11 cli11 $cli11
json nlohmann-json3 $json
rapidjson rapidjson $rapidjson
LIST
}

# The .dsc of source package $1 at upstream version $2, fetched into the shared
# download folder unless it is there already. Debian's revision is whatever the
# archive holds (point releases patch security fixes in); the upstream version
# must match, since the cache is keyed by it.
deb_source_fetch() {
  local package=$1 upstream=$2 dsc lock
  # The Windows and browser builds may fetch at the same time.
  exec {lock}>"$sources/.lock"
  flock "$lock"
  dsc=$(find "$sources" -maxdepth 1 -name "${package}_${upstream}[-+]*.dsc" | sort -V | tail -n 1)
  if [ -z "$dsc" ]; then
    local versions version
    versions=$(apt-cache showsrc "$package" 2>/dev/null | awk '$1 == "Version:" { print $2 }')
    if [ -z "$versions" ]; then
      echo "$me: apt knows no source package $package: its deb-src lists are missing;" \
        "run scripts/deb-src (it adds the deb-src entry and runs apt-get update)" >&2
      exit 1
    fi
    # Without the epoch, the version must start with the upstream one.
    version=$(awk -v want="$upstream" '{ v = $1; sub(/^[0-9]+:/, "", v)
      if (index(v, want "+") == 1 || index(v, want "-") == 1) print $1 }' <<<"$versions" | sort -V | tail -n 1)
    if [ -z "$version" ]; then
      echo "$me: Debian's archive has no source of $package $upstream;" \
        "the versions it has: $(xargs <<<"$versions")" >&2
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

# FreeType's gzip support, for WOFF and compressed bitmap fonts, which the game
# never opens, brings a copy of zlib of its own whose names clash with zlib's:
# left out of the FreeType unpacked in $work.
deb_source_freetype_without_gzip() {
  local options=$work/freetype/include/freetype/config/ftoption.h
  if ! grep -qx '#define FT_CONFIG_OPTION_USE_ZLIB' "$options"; then
    echo "$me: $options has no '#define FT_CONFIG_OPTION_USE_ZLIB' to turn off" >&2
    exit 1
  fi
  sed -i 's|^#define FT_CONFIG_OPTION_USE_ZLIB$|/* #define FT_CONFIG_OPTION_USE_ZLIB */|' "$options"
}

# Every library of the list (for the build $1 names, as deb_source_list
# takes it), unpacked into $work.
deb_source_unpack_all() {
  local folder package upstream
  while read -r folder package upstream; do
    deb_source_unpack "$folder" "$package" "$upstream"
  done < <(deb_source_list "$@")
}

# Each library's licence, from its source package's debian/copyright, into the
# prefix (for the build $1 names, as deb_source_list takes it).
deb_source_copyrights() {
  local folder package
  while read -r folder package _; do
    install -D -m 644 "$work/$folder/debian/copyright" "$prefix/share/doc/$package/copyright"
  done < <(deb_source_list "$@")
}

# The line $1, then every licence in the prefix under its library's name: the
# text the Windows zip and the page carry beside the game.
deb_source_licences() {
  local copyright
  echo "$1"
  for copyright in "$prefix"/share/doc/*/copyright; do
    echo
    echo "=== $(basename "$(dirname "$copyright")") ==="
    echo
    cat "$copyright"
  done
}

# toml++'s headers, from Debian's libtomlplusplus-dev, and its licence, into
# the prefix: the game uses it header-only, and those headers are the same
# for every system. Done on every run, so that a prefix built before toml++
# came has it too.
deb_headers_install() {
  rm -rf "$prefix/include/toml++"
  mkdir -p "$prefix/include" "$prefix/share/doc/tomlplusplus"
  cp -R /usr/include/toml++ "$prefix/include/toml++"
  install -m 644 /usr/share/doc/libtomlplusplus-dev/copyright "$prefix/share/doc/tomlplusplus/copyright"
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

# Makes the build folder $1 start afresh when it was configured against another
# prefix (other versions or build options): CMake remembers where it found
# each library.
deb_source_forget_other_prefix() {
  local build=$1
  if [ -e "$build/CMakeCache.txt" ] && ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$prefix" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
}

deb_source_fail() {
  tail -n 40 "$1" >&2
  echo "$me: failed; the whole log is $1" >&2
  exit 1
}
