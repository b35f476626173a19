#pragma once

// The game's version as the build worked it out (cmake/version.cmake): the
// release, e.g. "1.1.0", or for other sources how far past it they are,
// "1.1.0-12-gabcdef0", "-dirty" with uncommitted changes. Kept in a source
// of its own that the build writes, so that a new commit rebuilds only that.
namespace build {
extern const char kVersion[];
}
