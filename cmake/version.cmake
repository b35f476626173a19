# The game's version, worked out from the one release number, project()'s in
# CMakeLists.txt, and where the sources come from:
#
#   1.1.0                the commit tagged v1.1.0, unchanged
#   1.1.0-12-gabcdef0    12 commits after it (git describe's form); with no
#                        tag v1.1.0, counted from the commit that set 1.1.0
#   ...-dirty            with uncommitted changes to tracked files
#   what VERSION says    a source tarball (scripts/release writes the file)
#   1.1.0-unknown        neither a git checkout nor a tarball
#
# and the time the sources are from (SOURCE_DATE_EPOCH, else the commit's,
# else the VERSION file's, which the tarball dates to the commit).
#
#   cmake -DSOURCE_DIR=DIR [-DOUT=FILE] [-DCONFIGURE=IN|OUT;...] -P cmake/version.cmake
#
# OUT gets two lines, the version and that time in seconds since 1970; each
# IN of CONFIGURE is configured into its OUT with @NUPUREO_VERSION@ and
# @NUPUREO_SOURCE_EPOCH@. A file is left untouched when it would not change,
# so that only what shows the version is rebuilt when it does. Without OUT
# the version is printed.
cmake_minimum_required(VERSION 3.25)

file(STRINGS ${SOURCE_DIR}/CMakeLists.txt project_line REGEX "^project\\(nupureo VERSION ")
if(NOT project_line MATCHES "VERSION ([0-9]+\\.[0-9]+\\.[0-9]+)")
  message(FATAL_ERROR "cmake/version.cmake: no 'project(nupureo VERSION X.Y.Z' line in ${SOURCE_DIR}/CMakeLists.txt")
endif()
set(release ${CMAKE_MATCH_1})

function(git out)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE text
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(code EQUAL 0)
    set(${out} "${text}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# Only a checkout of these sources counts, not a tarball unpacked inside some
# other repository.
find_program(GIT git)
set(top "")
if(GIT)
  git(top rev-parse --show-toplevel)
endif()
file(REAL_PATH ${SOURCE_DIR} source)
if(top)
  file(REAL_PATH ${top} top)
endif()

if(top STREQUAL source)
  git(described describe --tags --match v${release} --dirty --abbrev=7)
  if(described MATCHES "^v(.*)$")
    set(version ${CMAKE_MATCH_1})
  else()
    # Not tagged (yet): the commits since project() took this number.
    git(base log -1 --format=%H "-G^project\\(nupureo VERSION" -- CMakeLists.txt)
    git(count rev-list --count ${base}..HEAD)
    git(head describe --always --dirty --abbrev=7)
    if(count STREQUAL "" OR head STREQUAL "")
      message(FATAL_ERROR "cmake/version.cmake: git could not say which commit ${SOURCE_DIR} is at")
    endif()
    set(version ${release}-${count}-g${head})
  endif()
  git(epoch log -1 --format=%ct HEAD)
elseif(EXISTS ${SOURCE_DIR}/VERSION)
  file(STRINGS ${SOURCE_DIR}/VERSION version LIMIT_COUNT 1)
  if(NOT version MATCHES "^${release}(-[0-9]+-g[0-9a-f]+)?(-dirty)?$")
    message(FATAL_ERROR "cmake/version.cmake: ${SOURCE_DIR}/VERSION says '${version}', which is not "
      "release ${release} of CMakeLists.txt or a build after it; remove VERSION or make the tarball again")
  endif()
  file(TIMESTAMP ${SOURCE_DIR}/VERSION epoch "%s" UTC)
else()
  set(version ${release}-unknown)
  file(TIMESTAMP ${SOURCE_DIR}/CMakeLists.txt epoch "%s" UTC)
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
endif()

if(NOT DEFINED OUT)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${version}")
  return()
endif()
set(text "${version}\n${epoch}\n")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
set(NUPUREO_VERSION ${version})
set(NUPUREO_SOURCE_EPOCH ${epoch})
foreach(pair IN LISTS CONFIGURE)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 in)
  list(GET pair 1 out)
  configure_file(${in} ${out} @ONLY)
endforeach()
