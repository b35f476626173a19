# emscripten 3.1.6's file packager names the images' package in nupureo.js
# with a random UUID (for a cache the page does not use), so no two builds of
# the page were the same bytes. Here it becomes one made from the package's
# own SHA-256, as later emscriptens make it.
#
#   cmake -DJS=nupureo.js -DDATA=nupureo.data -P web/package_uuid.cmake
cmake_minimum_required(VERSION 3.25)
file(SHA256 ${DATA} digest)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*$" "\\1-\\2-\\3-\\4-\\5" uuid "${digest}")
file(READ ${JS} text)
set(any "[0-9a-f]")
# Shrunk by the Closure Compiler the key stands bare; the clip maker's keeps its quotes.
set(pattern "(\"?package_uuid\"?:)\"${any}${any}${any}${any}${any}${any}${any}${any}-${any}${any}${any}${any}-${any}${any}${any}${any}-${any}${any}${any}${any}-${any}${any}${any}${any}${any}${any}${any}${any}${any}${any}${any}${any}\"")
string(REGEX MATCHALL "${pattern}" found "${text}")
list(LENGTH found count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "web/package_uuid.cmake: ${JS} names the images' package ${count} times, not once; "
    "see whether this emscripten still makes a random UUID")
endif()
string(REGEX REPLACE "${pattern}" "\\1\"${uuid}\"" text "${text}")
file(WRITE ${JS} "${text}")
