#pragma once
// A level's file: TOML, as docs/levels.md gives it. Read whole or not at
// all: a file with anything wrong in it is refused with one line naming the
// place and what is allowed there, never played half.

#include <cstddef>
#include <string>
#include <string_view>

#include "game/level_data.h"

namespace level_file {

// The newest layout this game reads; a file of a later one is a newer game's.
inline constexpr int kFormat = 1;
// Far more than 64 blocks and 40 balls take: a larger file is not a level.
inline constexpr std::size_t kMostBytes = 64 << 10;
inline constexpr int kMostNameCharacters = 40;

// Why `text` cannot be a level's `entry` ("name", which needs at least one
// character, or "author"), as the end of a message says it; "" when it can:
// at most kMostNameCharacters characters of UTF-8, no control character.
std::string textProblem(std::string_view entry, std::string_view text);

// Reads a level from its text, `name` being the file's (or the code's) name
// for the messages. false with `error`: "'NAME':LINE:COLUMN: what is wrong;
// what is allowed".
bool parse(std::string_view text, const std::string& name, Level& level, std::string& error);

// Reads the level file at `path`, with the same messages.
bool load(const std::string& path, Level& level, std::string& error);

// Reads what --level names: a level's file, or, when no file has that name,
// a share code (app/levels/share_code.h) of one.
bool readGiven(const std::string& fileOrCode, Level& level, std::string& error);

// The shortest text that reads back as the level, an entry a line: what a
// share code carries.
std::string compactText(const Level& level);

// The level as a file to read and edit, laid out as levels/original.toml is
// ([[block]] tables, a red ball a line): what the editor saves. It reads
// back as the level, and the same level always gives the same bytes.
std::string fileText(const Level& level);

// The level's share code (app/levels/share_code.h): what --share-code prints
// and the page's link carries.
std::string shareCodeOf(const Level& level);

// What the game plays of a level, as 16 hex digits: the same for the same
// blocks, balls and places whatever the level's name, author or clear.
std::string digestOf(const Level& level);

// The level's name and author as a title says them: "NAME by AUTHOR".
std::string titleOf(const Level& level);

// What --verbose says of the level read from `from`: its title, digest and clear.
std::string describe(const Level& level, const std::string& from);

// The level carries its author's clear ([verified]) and it was made on the
// level as it is now: moved or changed since, it proves nothing.
bool isVerified(const Level& level);

}  // namespace level_file
