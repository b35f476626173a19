// Only here to build the tests' shared precompiled header.
