// --help of each command, from the option table.
#include <algorithm>

#include "option_table.hpp"

namespace kestrix {

namespace {

// The widest column the option names take before the help text: a longer name puts its text on
// the next line.
constexpr std::size_t MAX_NAME_COLUMN = 26;

std::string name_and_value(const OptionRow& row) {
  std::string out = "  --";
  out += row.name;
  if (!row.value.empty()) (out += ' ') += row.value;
  return out;
}

// `text` with every line after the first indented by `column`.
std::string indented(std::string_view text, std::size_t column) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '\n') out.append(column, ' ');
  }
  return out;
}

}  // namespace

std::string help_text(const OptionRow& row) {
  std::string text(row.help);
  constexpr std::string_view placeholder = "{default}";
  if (const auto at = text.find(placeholder); at != std::string::npos)
    text.replace(at, placeholder.size(), row.default_value);
  return text;
}

std::string usage_text(Command command) {
  const CommandInfo& info = command_info(command);
  std::vector<const OptionRow*> shown;
  for (const auto& row : option_table())
    if (row.command == command && !row.help.empty()) shown.push_back(&row);
  std::size_t column = 0;
  for (const auto* row : shown) column = std::max(column, name_and_value(*row).size() + 2);
  column = std::min(column, MAX_NAME_COLUMN);

  std::string out = std::string("Usage: ").append(info.usage).append("\n\n").append(info.intro).append("\n\n");
  for (const auto* row : shown) {
    std::string line = name_and_value(*row);
    if (line.size() + 1 <= column)
      line.resize(column, ' ');
    else
      line.append("\n").append(column, ' ');
    out += line + indented(help_text(*row), column) + "\n";
  }
  if (!info.outro.empty()) out.append("\n").append(info.outro).append("\n");
  return out;
}

}  // namespace kestrix
