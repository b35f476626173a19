# The Debian package as scripts/package makes it: lintian finds no errors in
# it, and the game unpacked from it (dpkg-deb -x, nothing installed), started
# from an unrelated folder, finds its data from its own place (usr/games ->
# usr/share/nupureo) and plays the replay exactly as the build tree's does.
#   -DSOURCE=<source tree> -DBINARY=<build tree's nupureo> -DREPLAY=<script>
#   -DWORK=<folder for the package build and scratch> -DLINTIAN=<path>
include(${CMAKE_CURRENT_LIST_DIR}/replay.cmake)
file(MAKE_DIRECTORY ${WORK})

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

# The release the package says it is must be the one its changelog and its
# AppStream file announce last.
execute_process(COMMAND dpkg-deb -f ${debs} Version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
file(STRINGS ${SOURCE}/dist/changelog first LIMIT_COUNT 1)
string(FIND "${first}" "nupureo (${version}) " at)
file(READ ${SOURCE}/dist/io.github.nupureo.Nupureo.metainfo.xml metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\"" release "${metainfo}")
set(released "${CMAKE_MATCH_1}")
if(NOT at EQUAL 0 OR NOT released STREQUAL version)
  message(FATAL_ERROR "the package is version ${version}, but dist/changelog begins '${first}' "
    "and the AppStream file's first release is '${released}': give the new release an entry in both")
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
    usr/share/doc/nupureo/changelog.gz
    usr/share/doc/nupureo/docs/replays.md
    usr/share/doc/nupureo/docs/controller.svg)
  if(NOT EXISTS ${unpacked}/${file})
    message(FATAL_ERROR "${debs} has no /${file}")
  endif()
endforeach()

get_filename_component(build_tree ${BINARY} DIRECTORY)
replay_trace(${BINARY} ${REPLAY} ${WORK}/build-tree.jsonl ${build_tree}/画像)
replay_trace(${unpacked}/usr/games/nupureo ${REPLAY} ${WORK}/package.jsonl ${unpacked}/usr/share/nupureo/画像)
expect_same_trace(${WORK}/package.jsonl ${WORK}/build-tree.jsonl "unpacked from ${debs}")
