# Runs the command after "--" with SOURCE_DATE_EPOCH set to the time the
# sources are from (the second line of the build's version.txt), so that
# what it dates is dated the same in every build of them.
#
#   cmake -DVERSION_FILE=FILE -P dist/dated.cmake -- COMMAND [ARGUMENTS...]
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${VERSION_FILE} built)
list(GET built 1 epoch)
set(command "")
set(after FALSE)
foreach(i RANGE ${CMAKE_ARGC})
  if(after AND DEFINED CMAKE_ARGV${i})
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(after TRUE)
  endif()
endforeach()
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
execute_process(COMMAND ${command} COMMAND_ERROR_IS_FATAL ANY)
