# NEWS.md makes the releases of the AppStream file and the changelog
# (dist/releases.cmake): a table of pages it refuses, each with the line and
# the fault it names; a release build and a build after it of a good page;
# and the real NEWS.md with this build's version, whose AppStream file
# validates.
#   -DSOURCE=<source tree> -DRELEASE=<project()'s version> -DVERSION_FILE=<build's version.txt>
#   -DWORK=<scratch folder> -DAPPSTREAMCLI=<path>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(metainfo_in ${SOURCE}/dist/io.github.nupureo.Nupureo.metainfo.xml.in)
set(failures "")

# Runs the generator on `news` as the build of `version` of release 2.1.0;
# its status and what it said in out_code and out_said.
function(generate news version out_code out_said)
  file(WRITE ${WORK}/NEWS.md "${news}")
  file(WRITE ${WORK}/version.txt "${version}\n1800000000\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DNEWS=${WORK}/NEWS.md -DVERSION_FILE=${WORK}/version.txt
                          -DRELEASE=2.1.0 -DMETAINFO_IN=${metainfo_in} -DMETAINFO=${WORK}/metainfo.xml
                          -DCHANGELOG=${WORK}/changelog -P ${SOURCE}/dist/releases.cmake
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  set(${out_code} ${code} PARENT_SCOPE)
  set(${out_said} "${out}${err}" PARENT_SCOPE)
endfunction()

set(good_releases "## 2.1.0 (2027-02-01)\n\n### What is fixed\n\n- A fix.\n\n## 2.0.0 (2027-01-01)\n\n### What is new\n\n- A thing.\n")
# In the table's rows a plain one: a ";" or a "[" would cut a CMake list.
set(unreleased "## Unreleased\n\n### What changed\n\n- Faster.\n\n")

# name | page | version | what the refusal names
set(refused
  "no release|# News\n\n${unreleased}|2.1.0-3-gabcdef0|no '## VERSION (YYYY-MM-DD)' section"
  "not project()'s|## 2.0.0 (2027-01-01)\n\n### What is new\n\n- A thing.\n|2.1.0|NEWS.md:1: the newest release here is 2.0.0, but CMakeLists.txt's project() says 2.1.0"
  "oldest first|## 2.0.0 (2027-01-01)\n\n### What is new\n\n- A.\n\n## 2.1.0 (2027-02-01)\n\n### What is new\n\n- B.\n|2.1.0|NEWS.md:7: 2.1.0 is not older than 2.0.0 above it"
  "dated after a newer one|## 2.1.0 (2027-02-01)\n\n### What is new\n\n- A.\n\n## 2.0.0 (2027-03-01)\n\n### What is new\n\n- B.\n|2.1.0|NEWS.md:7: 2.0.0 is dated after 2.1.0 above it"
  "a heading without a date|## 2.1.0\n\n### What is new\n\n- A.\n|2.1.0|NEWS.md:1: '## 2.1.0': a section is '## Unreleased' or '## VERSION (YYYY-MM-DD)'"
  "unreleased below a release|${good_releases}\n${unreleased}|2.1.0-1-gabcdef0|NEWS.md:13: '## Unreleased' comes before every release"
  "a group of another name|## 2.1.0 (2027-02-01)\n\n### Misc\n\n- A.\n|2.1.0|NEWS.md:3: '### Misc': a group is one of"
  "an item outside a group|## 2.1.0 (2027-02-01)\n\n- A.\n|2.1.0|NEWS.md:3: an item outside a"
  "a paragraph in a section|## 2.1.0 (2027-02-01)\n\nSome words.\n|2.1.0|NEWS.md:3: 'Some words.': under a section only"
  "a release that says nothing|## 2.1.0 (2027-02-01)\n\n## 2.0.0 (2027-01-01)\n\n### What is new\n\n- A.\n|2.1.0|NEWS.md:1: 2.1.0 says nothing"
  "a release with unreleased changes|${unreleased}${good_releases}|2.1.0|NEWS.md:1: this is release 2.1.0, but '## Unreleased' still lists changes")
foreach(row IN LISTS refused)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 news)
  list(GET row 2 version)
  list(GET row 3 expected)
  string(REPLACE "\\n" "\n" news "${news}")
  generate("${news}" ${version} code said)
  string(FIND "${said}" "${expected}" at)
  if(code EQUAL 0 OR at LESS 0)
    list(APPEND failures "${name}: status ${code}, said '${said}', not '${expected}'")
  endif()
endforeach()

# A good page, built as the release: its two releases and nothing more.
generate("# News\n\nWords before the sections.\n\n${good_releases}" 2.1.0 code said)
file(READ ${WORK}/metainfo.xml metainfo)
file(READ ${WORK}/changelog changelog)
string(REGEX MATCHALL "<release [^>]*>" releases "${metainfo}")
if(NOT code EQUAL 0 OR NOT releases STREQUAL "<release version=\"2.1.0\" date=\"2027-02-01\">;<release version=\"2.0.0\" date=\"2027-01-01\">"
   OR NOT changelog MATCHES "^nupureo \\(2.1.0\\) unstable; urgency=medium\n\n  \\* What is fixed:\n    - A fix.\n\n -- the nupureo authors <nupureo@example.org>  Mon, 01 Feb 2027 12:00:00 \\+0000\n\nnupureo \\(2.0.0\\)")
  list(APPEND failures "the release build: status ${code} (${said}), releases ${releases}, changelog:\n${changelog}")
endif()
# Built after it, with changes not released yet: a development release first,
# dated as the sources, which carries them in plain words.
set(unreleased "## Unreleased\n\n### What changed\n\n- Faster; now with `code` and [a link](x.md) & <more>.\n\n")
generate("${unreleased}${good_releases}" 2.1.0-4-gabcdef0-dirty code said)
file(READ ${WORK}/metainfo.xml metainfo)
file(READ ${WORK}/changelog changelog)
string(REGEX MATCHALL "<release [^>]*>" releases "${metainfo}")
string(FIND "${metainfo}" "<p>What changed:</p>\n        <ul>\n          <li>Faster; now with code and a link &amp; &lt;more&gt;.</li>" item_at)
if(NOT code EQUAL 0 OR item_at LESS 0 OR NOT releases MATCHES "^<release version=\"2.1.0-4-gabcdef0-dirty\" date=\"2027-01-15\" type=\"development\">;<release version=\"2.1.0\""
   OR NOT changelog MATCHES "^nupureo \\(2.1.0-4-gabcdef0-dirty\\) unstable; urgency=medium\n\n  \\* What changed:\n    - Faster; now with code and a link & <more>.\n\n -- the nupureo authors <nupureo@example.org>  Fri, 15 Jan 2027 08:00:00 \\+0000\n")
  list(APPEND failures "the build after the release: status ${code} (${said}), releases ${releases}, changelog:\n${changelog}\n${metainfo}")
endif()

# The real page with this build's version; software centres read the result.
file(COPY_FILE ${SOURCE}/NEWS.md ${WORK}/real-NEWS.md)
execute_process(COMMAND ${CMAKE_COMMAND} -DNEWS=${WORK}/real-NEWS.md -DVERSION_FILE=${VERSION_FILE} -DRELEASE=${RELEASE}
                        -DMETAINFO_IN=${metainfo_in} -DMETAINFO=${WORK}/real.metainfo.xml -P ${SOURCE}/dist/releases.cmake
                RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  list(APPEND failures "NEWS.md with this build's version: ${err}")
else()
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --strict ${WORK}/real.metainfo.xml
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    list(APPEND failures "the AppStream file made from NEWS.md does not validate:\n${out}${err}")
  endif()
endif()

if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
