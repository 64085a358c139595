#include "option_docs.hpp"

#include <cstdio>

#include "option_table.hpp"

namespace kestrix {

namespace {

// Markdown's few marks in the table's texts (`code`, **strong**) as roff fonts; roff's own
// characters escaped.
std::string roff_text(std::string_view text) {
  std::string out;
  bool code = false, strong = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '`') {
      out += (code = !code) ? "\\fB" : "\\fR";
    } else if (c == '*' && i + 1 < text.size() && text[i + 1] == '*') {
      out += (strong = !strong) ? "\\fB" : "\\fR";
      ++i;
    } else if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c == '\n') {
      out += ' ';
    } else if (static_cast<unsigned char>(c) >= 0xC0) {
      // A character beyond ASCII as roff's own escape, so that the page reads without a
      // converter of encodings in front of the formatter.
      const int extra = static_cast<unsigned char>(c) >= 0xF0 ? 3 : static_cast<unsigned char>(c) >= 0xE0 ? 2 : 1;
      unsigned code = static_cast<unsigned char>(c) & (0x3F >> extra);
      for (int k = 0; k < extra && i + 1 < text.size(); ++k) code = (code << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\[u%04X]", code);
      out += escape;
    } else {
      out += c;
    }
  }
  // A line of text never starts with a control character.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

std::string roff_name(const OptionRow& row) {
  const std::string name = roff_text(std::string("--").append(row.name));
  if (row.value.empty()) return ".B " + name + "\n";
  return ".BI " + name + " \" " + roff_text(row.value) + "\"\n";
}

// The fuller account where the row has one, else --help's text as one paragraph.
std::string account(const OptionRow& row) {
  std::string text = row.details.empty() ? help_text(row) : std::string(row.details);
  for (char& c : text)
    if (c == '\n') c = ' ';
  if (row.kind == ValueKind::Number) text += " From " + std::to_string(row.min) + " to " + std::to_string(row.max) + ".";
  return text;
}

// The default as the README's table shows it.
std::string markdown_default(const OptionRow& row) {
  if (!row.default_value.empty()) return "`" + row.default_value + "`";
  if (!row.default_note.empty()) return std::string(row.default_note);
  return row.value.empty() ? "" : "none";
}

std::string where_given(const OptionRow& row) {
  return row.place == Place::AlsoFile ? "" : " Command line only: not a setting of the configuration file.";
}

}  // namespace

std::string man_page_options() {
  std::string out = ".SH OPTIONS\n";
  for (const auto& row : option_table()) {
    if (row.command != Command::Serve || row.help.empty()) continue;
    out += ".TP\n" + roff_name(row) + roff_text(account(row)) + "\n";
    if (!row.default_value.empty()) out += "Default: \\fB" + roff_text(row.default_value) + "\\fR.\n";
    if (!row.default_note.empty()) out += "Default: " + roff_text(row.default_note) + ".\n";
    if (row.place != Place::AlsoFile) out += roff_text(where_given(row).substr(1)) + "\n";
  }
  out += ".SH COMMANDS\n";
  for (const auto& info : commands()) {
    if (info.command == Command::Serve) continue;
    out += ".SS " + roff_text(info.name) + "\n.B " + roff_text(info.usage) + "\n.PP\n" + roff_text(info.intro) + "\n";
    for (const auto& row : option_table())
      if (row.command == info.command && !row.help.empty()) out += ".TP\n" + roff_name(row) + roff_text(help_text(row)) + "\n";
    if (!info.outro.empty()) out += ".PP\n" + roff_text(info.outro) + "\n";
  }
  return out;
}

std::string readme_options_table() {
  std::string out = "| Setting | Default | Meaning |\n|---|---|---|\n";
  for (const auto& row : option_table()) {
    if (row.command != Command::Serve || row.help.empty()) continue;
    std::string name = std::string("`--").append(row.name);
    if (!row.value.empty()) name.append(" ").append(row.value);
    name += '`';
    std::string meaning = account(row) + (row.repeatable && row.details.empty() ? " Repeatable." : "") + where_given(row);
    for (std::size_t at = 0; (at = name.find('|', at)) != std::string::npos; at += 2) name.replace(at, 1, "\\|");
    out += "| " + name + " | " + markdown_default(row) + " | " + meaning + " |\n";
  }
  return out;
}

}  // namespace kestrix
