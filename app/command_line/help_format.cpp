#include "app/command_line/help_format.h"

#include <vector>

#include "platform/pure/text_wrap.h"

namespace help_format {

std::string item(std::string_view term, std::string_view description, int column) {
  std::string out = "  " + std::string(term);
  int used = platform::columnsOf(out);
  // Two blanks at least between the term and its description, as help2man
  // expects of a two-column line.
  if (used + 2 > column) {
    out += '\n';
    used = 0;
  }
  const std::vector<std::string> lines = platform::wrapText(description, kWidth - column);
  for (const std::string& line : lines) {
    out.append(static_cast<std::size_t>(column - used), ' ');
    out += line;
    out += '\n';
    used = 0;
  }
  if (lines.empty()) out += '\n';
  return out;
}

std::string paragraph(std::string_view text, int indent) {
  std::string out;
  for (const std::string& line : platform::wrapText(text, kWidth - indent)) {
    if (!line.empty()) out.append(static_cast<std::size_t>(indent), ' ') += line;
    out += '\n';
  }
  return out;
}

std::string GnuFormatter::make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const {
  return make_usage(app, name) + make_description(app) + make_groups(app, mode) + "\n" + make_footer(app);
}

std::string GnuFormatter::make_usage(const CLI::App*, std::string name) const {
  return "Usage: " + name + " [OPTION]...\n";
}

std::string GnuFormatter::make_description(const CLI::App* app) const {
  return paragraph(app->get_description());
}

// The footer is laid out already, down to its last newline.
std::string GnuFormatter::make_footer(const CLI::App* app) const {
  return app->get_footer();
}

std::string GnuFormatter::make_option(const CLI::Option* option, bool positional) const {
  return item(make_option_name(option, positional) + make_option_opts(option), make_option_desc(option));
}

// Long options line up whether or not they have a short name.
std::string GnuFormatter::make_option_name(const CLI::Option* option, bool) const {
  std::string name = option->get_snames().empty() ? "    " : "-" + option->get_snames().front() + ", ";
  if (!option->get_lnames().empty()) name += "--" + option->get_lnames().front();
  return name;
}

// "=FILE" for an option that takes a value, "[=FILE]" for one that may go
// without; nothing for a flag. What an option needs or excludes is said in
// its description.
std::string GnuFormatter::make_option_opts(const CLI::Option* option) const {
  if (option->get_type_size() == 0 || option->get_type_name().empty()) return "";
  if (option->get_expected_min() == 0) return "[=" + option->get_type_name() + "]";
  return "=" + option->get_type_name();
}

}  // namespace help_format
