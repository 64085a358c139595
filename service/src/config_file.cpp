/*
 * Turns a configuration file into the arguments the command-line parser takes. read_config_file
 * loads the whole file and passes its text to config_arguments, which walks it line by line, skips
 * blank and comment lines, splits each line at its first '=' and emits "--name value", or a bare
 * "--name" for a true flag, with a FILE:LINE place per argument. The first bad line ends the walk,
 * returning an error beside whatever was gathered so far.
 */
#include "config_file.hpp"

#include <cerrno>
#include <cstring>
#include <cstdio>

#include "option_table.hpp"

namespace kestrix {

std::string_view trim_blanks(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

bool is_setting_name(std::string_view name) {
  // A leading dash is refused, so "--listen = x" copied from a command line fails here; only
  // lowercase letters, digits and dashes pass.
  if (name.empty() || name.front() == '-') return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

ConfigArguments config_arguments(std::string_view text, const std::string& file_name) {
  ConfigArguments out;
  std::size_t line_number = 0;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    // A last line without '\n' is still read; a trailing '\n' leaves the rest empty and ends the
    // loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++line_number;
    const std::string where = file_name + ":" + std::to_string(line_number);
    const std::string_view line = trim_blanks(raw);
    // Only whole-line comments: a value (a database URL's password, say) may hold a '#'.
    if (line.empty() || line.front() == '#') continue;

    // Splitting at the first '=' lets a value hold more: "url = a=b" gives name "url" and value
    // "a=b".
    const auto equals = line.find('=');
    // The line itself is not repeated in messages: it may carry a password.
    if (equals == std::string_view::npos) return out.error = where + ": expected name = value", out;
    const std::string name(trim_blanks(line.substr(0, equals)));
    const std::string value(trim_blanks(line.substr(equals + 1)));
    if (!is_setting_name(name))
      return out.error = where + ": \"" + name + "\" is not a setting name (long options without the dashes)", out;
    // An unknown name is left to the parser, which refuses it as the command line would.
    const OptionRow* row = find_option(Command::Serve, "--" + name);
    if (row && row->place != Place::AlsoFile)
      return out.error = where + ": " + name + " is not a setting; it works on the command line only", out;

    // A flag set to true becomes a bare option; false adds nothing, leaving the option unset; any
    // other text is an error.
    if (row && row->kind == ValueKind::Flag) {
      if (value == "true") {
        out.args.push_back("--" + name);
        out.where.push_back(where);
      } else if (value != "false") {
        return out.error = where + ": " + name + " takes true or false", out;
      }
      continue;
    }
    // An empty value is refused for every non-flag line, unknown names included.
    if (value.empty()) return out.error = where + ": " + name + " needs a value", out;
    out.args.insert(out.args.end(), {"--" + name, value});
    // The place goes in twice so that `where` stays index-aligned with `args`.
    out.where.insert(out.where.end(), {where, where});
  }
  return out;
}

ConfigArguments read_config_file(const std::string& path) {
  auto refused = [&](int error_number) {
    ConfigArguments out;
    out.error = "cannot read the configuration file " + path + ": " + std::strerror(error_number);
    return out;
  };
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return refused(errno);
  std::string text;
  char block[4096];
  std::size_t n = 0;
  while ((n = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, n);
  // A directory opens but fails on the first read (EISDIR).
  const int read_error = std::ferror(file) ? errno : 0;
  // The read error was taken from errno before this call, since fclose may change errno itself.
  std::fclose(file);
  if (read_error) return refused(read_error);
  return config_arguments(text, path);
}

}  // namespace kestrix
