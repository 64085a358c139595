#include "service_conf_check.hpp"

#include <map>
#include <set>

#include "config_file.hpp"
#include "option_table.hpp"

namespace kestrix {

namespace {

// Settings without a default that the packaged unit cannot start without: its state directory's
// database and the certificate and key systemd hands over.
const std::set<std::string, std::less<>> SET_BY_THE_PACKAGE = {"db", "tls-cert", "tls-key"};

}  // namespace

std::vector<std::string> service_conf_problems(std::string_view text) {
  std::vector<std::string> problems;
  std::map<std::string, int, std::less<>> shown;
  std::size_t number = 0;
  for (std::string_view rest = text; !rest.empty();) {
    const auto end = rest.find('\n');
    std::string_view line = trim_blanks(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    const std::string at = "line " + std::to_string(++number) + ": ";
    const bool commented = !line.empty() && line.front() == '#';
    if (commented) line = trim_blanks(line.substr(1));
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string name(trim_blanks(line.substr(0, equals)));
    const std::string_view value = trim_blanks(line.substr(equals + 1));
    // Prose in a comment may hold an '='; only a setting's name before it makes a setting line.
    if (!is_setting_name(name)) continue;
    const OptionRow* row = find_option(Command::Serve, "--" + name);
    if (!row || row->place != Place::AlsoFile) {
      problems.push_back(at + name + " is not a setting of the file");
      continue;
    }
    if (++shown[name] > 1 && !row->repeatable) problems.push_back(at + name + " is shown twice");
    if (!row->default_value.empty() && value != row->default_value)
      problems.push_back(at + name + " shows " + std::string(value) + ", but its default is " + row->default_value);
    if (!commented && row->default_value.empty() && !SET_BY_THE_PACKAGE.contains(name))
      problems.push_back(at + name + " has no default: show it commented out");
  }
  for (const auto& row : option_table())
    if (row.command == Command::Serve && row.place == Place::AlsoFile && !shown.contains(row.name))
      problems.push_back(std::string(row.name) + " is missing: show it, commented out (# " + std::string(row.name) +
                         " = …) where it has no default");
  // What is not commented out must read as the service reads it.
  const auto file = config_arguments(text, "service.conf");
  if (!file.error.empty()) return problems.push_back(file.error), problems;
  CommandLine read;
  std::size_t failed = 0;
  if (auto error = read_arguments(Command::Serve, file.args, read, failed); !error.empty())
    problems.push_back(file.where[failed] + ": " + error);
  return problems;
}

}  // namespace kestrix
