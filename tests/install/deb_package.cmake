# The Debian package as scripts/package makes it (or scripts/release, which
# runs it: the full run hands that one over as DEB): lintian finds no errors
# in it, it is this build's version throughout, and the game unpacked from it
# (dpkg-deb -x, nothing installed), started from an unrelated folder, finds
# its data from its own place (usr/games -> usr/share/nupureo) and plays the
# replay exactly as the build tree's does.
#   -DSOURCE=<source tree> -DBINARY=<build tree's nupureo> -DREPLAY=<script>
#   -DVERSION_FILE=<build tree's version.txt> -DWORK=<folder for the package build and scratch>
#   -DLINTIAN=<path> [-DDEB=<a package made already>]
include(${CMAKE_CURRENT_LIST_DIR}/replay.cmake)
file(MAKE_DIRECTORY ${WORK})

if(DEB)
  set(debs ${DEB})
else()
  execute_process(COMMAND ${SOURCE}/scripts/package ${WORK}/build
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "scripts/package failed (${code}):\n${out}\n${err}")
  endif()
  file(GLOB debs ${WORK}/build/nupureo_*.deb)
  list(LENGTH debs count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "scripts/package should leave one nupureo_*.deb, not: ${debs}")
  endif()
endif()

if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is not installed (Debian package lintian; scripts/deps installs it)")
endif()
# Errors fail; the warnings and notes are shown in the test's output.
execute_process(COMMAND ${LINTIAN} --fail-on error ${debs}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "lintian:\n${out}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "lintian finds errors in ${debs} (${code}):\n${out}\n${err}")
endif()

set(unpacked ${WORK}/unpacked)
file(REMOVE_RECURSE ${unpacked})
execute_process(COMMAND dpkg-deb -x ${debs} ${unpacked} RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x ${debs} failed:\n${err}")
endif()
# What a game package holds, where Debian's tools look for it.
foreach(file
    usr/games/nupureo
    usr/share/nupureo/画像/tama.bmp
    usr/share/nupureo/nupureo.png
    usr/share/applications/nupureo.desktop
    usr/share/metainfo/io.github.nupureo.Nupureo.metainfo.xml
    usr/share/icons/hicolor/48x48/apps/nupureo.png
    usr/share/icons/hicolor/128x128/apps/nupureo.png
    usr/share/icons/hicolor/256x256/apps/nupureo.png
    usr/share/man/man6/nupureo.6.gz
    usr/share/doc/nupureo/copyright
    usr/share/doc/nupureo/docs/replays.md
    usr/share/doc/nupureo/docs/controller.svg)
  if(NOT EXISTS ${unpacked}/${file})
    message(FATAL_ERROR "${debs} has no /${file}")
  endif()
endforeach()

# The version the package says it is is the build's, and its changelog and
# its AppStream file announce it first.
execute_process(COMMAND dpkg-deb -f ${debs} Version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
file(STRINGS ${VERSION_FILE} built LIMIT_COUNT 1)
# A release's changelog is changelog.gz; a later build's has a Debian
# revision (after the last hyphen), and Debian's changelog.Debian.gz.
set(changelog_file ${unpacked}/usr/share/doc/nupureo/changelog.gz)
if(version MATCHES "-")
  set(changelog_file ${unpacked}/usr/share/doc/nupureo/changelog.Debian.gz)
endif()
if(NOT EXISTS ${changelog_file})
  message(FATAL_ERROR "${debs}, version ${version}, has no ${changelog_file}")
endif()
execute_process(COMMAND gzip -dc ${changelog_file} OUTPUT_VARIABLE changelog)
string(REGEX MATCH "^[^\n]*" first "${changelog}")
file(READ ${unpacked}/usr/share/metainfo/io.github.nupureo.Nupureo.metainfo.xml metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\"" release "${metainfo}")
set(released "${CMAKE_MATCH_1}")
if(NOT version STREQUAL built OR NOT first STREQUAL "nupureo (${version}) unstable; urgency=medium"
   OR NOT released STREQUAL version)
  message(FATAL_ERROR "the package is version ${version} and its build ${built}, but its changelog begins "
    "'${first}' and its AppStream file's first release is '${released}'")
endif()
# So do the game and its manual page.
execute_process(COMMAND ${unpacked}/usr/games/nupureo --version OUTPUT_VARIABLE said)
execute_process(COMMAND gzip -dc ${unpacked}/usr/share/man/man6/nupureo.6.gz OUTPUT_VARIABLE man)
string(REGEX MATCH "\n\\.TH [^\n]*" heading "${man}")
string(FIND "${said}" "nupureo ${version}\n" said_at)
string(FIND "${heading}" "\"nupureo ${version}\"" heading_at)
if(NOT said_at EQUAL 0 OR heading_at LESS 0)
  message(FATAL_ERROR "the package is version ${version}, but its game says '${said}' and its manual page '${heading}'")
endif()
get_filename_component(deb_name ${debs} NAME)
if(NOT deb_name STREQUAL "nupureo_${version}_amd64.deb")
  message(FATAL_ERROR "the package of version ${version} is called ${deb_name}")
endif()

get_filename_component(build_tree ${BINARY} DIRECTORY)
replay_trace(${BINARY} ${REPLAY} ${WORK}/build-tree.jsonl ${build_tree}/画像)
replay_trace(${unpacked}/usr/games/nupureo ${REPLAY} ${WORK}/package.jsonl ${unpacked}/usr/share/nupureo/画像)
expect_same_trace(${WORK}/package.jsonl ${WORK}/build-tree.jsonl "unpacked from ${debs}")
