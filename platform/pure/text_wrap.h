#pragma once
// Wraps a message into lines for a box a person reads: at most so many
// columns, East Asian wide characters (画像) counting as two.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The columns the UTF-8 text takes on a character grid: two for each wide or
// fullwidth character, one for anything else (a malformed byte included).
int columnsOf(std::string_view text);

// The text in lines of at most `columns` columns: broken at spaces where that
// is possible, through a word (a long path) where it is not, never inside a
// character. Each newline of the text starts a line of its own.
std::vector<std::string> wrapText(std::string_view text, int columns);

}  // namespace platform
