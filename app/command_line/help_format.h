#pragma once
// --help in the GNU shape, which help2man turns into the manual page: the
// "Usage:" line first, the description, each option on a line of its own
// that starts with spaces and a dash, then sections under "Title:" lines.
// Every line is at most 80 columns, the descriptions aligned in one column.

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

namespace help_format {

constexpr int kWidth = 80;       // columns of every line
constexpr int kTextColumn = 24;  // where the descriptions start

// "  term    description": the description from `column` on, wrapped at
// kWidth; it starts on the next line when the term leaves no room.
std::string item(std::string_view term, std::string_view description, int column = kTextColumn);

// The text wrapped at kWidth with every line indented by `indent` columns;
// each newline of the text starts a line of its own.
std::string paragraph(std::string_view text, int indent = 0);

// CLI11's help in that shape: "-v, --verbose", "    --replay=FILE".
class GnuFormatter final : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
  std::string make_usage(const CLI::App* app, std::string name) const override;
  std::string make_description(const CLI::App* app) const override;
  std::string make_footer(const CLI::App* app) const override;
  std::string make_option(const CLI::Option* option, bool positional) const override;
  std::string make_option_name(const CLI::Option* option, bool positional) const override;
  std::string make_option_opts(const CLI::Option* option) const override;
};

}  // namespace help_format
