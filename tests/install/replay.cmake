# Shared by the install tests: runs a nupureo headless on a replay from an
# unrelated working folder (WORK/nowhere, WORK being the test's scratch
# folder), so that it must find its data from its own place.

# replay_trace(<binary> <replay> <trace file> <folder its images must come from>)
function(replay_trace binary replay trace images)
  set(nowhere ${WORK}/nowhere)
  file(MAKE_DIRECTORY ${nowhere})
  execute_process(
    COMMAND "${binary}" --headless --replay "${replay}" --trace "${trace}" --trace-draws --verbose
    WORKING_DIRECTORY ${nowhere}
    RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${binary} exited with ${code}:\n${err}")
  endif()
  string(FIND "${err}" "images from ${images}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "${binary} did not take its images from ${images}:\n${err}")
  endif()
endfunction()

# expect_same_trace(<trace> <reference trace> <what>)
function(expect_same_trace trace reference what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${trace}" "${reference}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${what}: the trace ${trace} differs from the build tree's ${reference}")
  endif()
endfunction()
