# Every option that `nupureo --help` lists (a line that starts with spaces and
# a dash) is an item of the manual page, so the page cannot fall behind --help.
# Works for any layout of --help that help2man reads: the option column ends
# at two spaces, or at the end of the line when the text starts below it, and
# before a note such as "Needs: --replay" (options named there are not the
# line's own).
#   -DBINARY=<nupureo> -DMAN=<nupureo.6>
if(NOT EXISTS ${MAN})
  message(FATAL_ERROR "no manual page ${MAN}: it needs help2man (scripts/deps installs it) and a build")
endif()
execute_process(COMMAND ${BINARY} --help RESULT_VARIABLE code OUTPUT_VARIABLE help)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "nupureo --help exited with ${code}")
endif()
# Lines as a CMake list: a ';' in the text would split a line.
function(split_lines text out)
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(options "")
split_lines("${help}" lines)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^ +-")
    continue()
  endif()
  string(REGEX REPLACE "^ +" "" column "${line}")
  string(REGEX REPLACE "  .*" "" column "${column}")
  string(REGEX REPLACE " [A-Za-z]+:( .*|$)" "" column "${column}")
  string(REGEX MATCHALL "(^|[ ,[])--?[A-Za-z0-9][-A-Za-z0-9]*" found "${column}")
  foreach(option IN LISTS found)
    string(REGEX REPLACE "^[ ,[]" "" option "${option}")
    list(APPEND options ${option})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES options)
list(LENGTH options count)
if(count LESS 3)
  message(FATAL_ERROR "found only '${options}' in nupureo --help:\n${help}")
endif()

# The option items of the page: the line after each .TP or .HP, without
# roff's escapes, when it starts with a dash. Every item, of any section,
# is noted too, with its section: --help and dist/nupureo.h2m.in must not
# both give one in a section. (One key may do something in two lists, as
# Escape ends play and leaves the editor.)
file(READ ${MAN} page)
split_lines("${page}" page)
set(tags "")
set(items "")
set(next_is_tag FALSE)
set(section "")
foreach(line IN LISTS page)
  if(line MATCHES "^\\.S[HS] ")
    set(section "${line}")
  endif()
  if(next_is_tag)
    string(REPLACE "\\-" "-" line "${line}")
    string(REGEX REPLACE "\\\\f[A-Z]|\\\\f\\(..|\\\\[,/]" "" line "${line}")
    string(REGEX REPLACE "^\\.[BI]R? " "" item "${line}")
    list(APPEND items "${section}: ${item}")
    string(REGEX REPLACE " [A-Za-z]+:( .*|$)" "" line "${line}")
    # Only option items: an example such as "nupureo --scale auto" is not one.
    if(line MATCHES "^-")
      string(APPEND tags " ${line} \n")
    endif()
  endif()
  set(next_is_tag FALSE)
  # help2man tags an option with .TP, or starts a hanging paragraph with it
  # (.HP) when its text does not stand apart from it.
  if(line STREQUAL ".TP" OR line STREQUAL ".HP")
    set(next_is_tag TRUE)
  endif()
endforeach()

set(seen "")
set(twice "")
foreach(item IN LISTS items)
  list(FIND seen "${item}" at)
  if(at EQUAL -1)
    list(APPEND seen "${item}")
  else()
    list(APPEND twice "${item}")
  endif()
endforeach()
if(twice)
  message(FATAL_ERROR "the manual page ${MAN} has these items twice: ${twice}. Does dist/nupureo.h2m.in "
    "give what nupureo --help gives already?")
endif()

set(missing "")
foreach(option IN LISTS options)
  if(NOT tags MATCHES "[ ,[]${option}[] ,=[\n]")
    list(APPEND missing ${option})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "nupureo --help lists ${missing}, which the manual page ${MAN} has no item for. "
    "Is the page stale (rebuild the manpage target) or did help2man not read the line?\nItems:\n${tags}")
endif()
message(STATUS "all ${count} options of --help are items of the manual page: ${options}")
