# `cmake --install` into a scratch prefix; the installed game, started from an
# unrelated folder, plays the replay exactly as the build tree's does, and
# still does once the whole prefix is moved elsewhere. The installed desktop
# entry and AppStream file must agree (appstreamcli validate-tree).
#   -DBUILD=<build tree> -DBINARY=<build tree's nupureo> -DREPLAY=<script>
#   -DWORK=<scratch folder> -DBINDIR=<relative> -DDATADIR=<relative> -DAPPSTREAMCLI=<path>
#   -DEXPECTED=<files the install must hold, relative to the prefix, ;-separated>
include(${CMAKE_CURRENT_LIST_DIR}/replay.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

replay_trace(${BINARY} ${REPLAY} ${WORK}/build-tree.jsonl ${BUILD}/画像)

set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${code}):\n${out}")
endif()
foreach(file IN LISTS EXPECTED)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
replay_trace(${prefix}/${BINDIR}/nupureo ${REPLAY} ${WORK}/installed.jsonl ${prefix}/${DATADIR}/nupureo/画像)
expect_same_trace(${WORK}/installed.jsonl ${WORK}/build-tree.jsonl "installed in ${prefix}")

set(moved ${WORK}/moved/elsewhere)
file(MAKE_DIRECTORY ${WORK}/moved)
file(RENAME ${prefix} ${moved})
replay_trace(${moved}/${BINDIR}/nupureo ${REPLAY} ${WORK}/moved.jsonl ${moved}/${DATADIR}/nupureo/画像)
expect_same_trace(${WORK}/moved.jsonl ${WORK}/build-tree.jsonl "moved to ${moved}")

if(NOT APPSTREAMCLI)
  message(FATAL_ERROR "appstreamcli is not installed (Debian package appstream; scripts/deps installs it)")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net --strict ${moved}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate-tree on the installed files:\n${out}")
endif()
