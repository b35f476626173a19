# Replays one input script headless with the full trace (state and drawing)
# and compares the trace's SHA-256 with the committed one. The trace is kept
# in the build folder so that a mismatch can be diffed against an older build.
#   -DBINARY=nupureo -DREPLAY=script.txt -DTRACE=out.jsonl -DEXPECTED=<sha256 or empty>
get_filename_component(name "${REPLAY}" NAME)
if(EXPECTED STREQUAL "")
  message(FATAL_ERROR "${name} has no committed trace digest. Add the line that "
    "'sha256sum' prints for its trace (nupureo --headless --replay ${name} --trace T --trace-draws) "
    "to tests/replays/trace_digests.sha256, naming the script instead of the trace.")
endif()
# Without NUPUREO_LANG, whatever the shell sets: the contract is the default game.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=NUPUREO_LANG
          "${BINARY}" --headless --replay "${REPLAY}" --trace "${TRACE}" --trace-draws
  RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${name}: the replay exited with ${code}, not 0")
endif()
file(SHA256 "${TRACE}" actual)
if(NOT actual STREQUAL EXPECTED)
  message(FATAL_ERROR "${name}: the trace changed.\n  committed ${EXPECTED}\n  now       ${actual}\n"
    "The trace is in ${TRACE}. If the change of behaviour is intended, say so in the commit and "
    "update tests/replays/trace_digests.sha256.")
endif()
