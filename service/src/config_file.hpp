#pragma once
// The service's configuration file: one `name = value` per line, names being the long options
// without their dashes. The file is turned into command-line arguments so that the file and the
// command line share one parser, and every option works in both.
#include <string>
#include <string_view>
#include <vector>

namespace kestrix {

struct ConfigArguments {
  std::vector<std::string> args;   // e.g. {"--listen", "127.0.0.1:8443", "--plain-http"}
  std::vector<std::string> where;  // "FILE:LINE" of each argument, beside args
  std::string error;               // empty when the file is usable; names the file and the line
};

// `s` without the spaces, tabs and carriage returns at either end.
std::string_view trim_blanks(std::string_view s);
// A setting's name as the file writes it: a long option's name without its dashes.
bool is_setting_name(std::string_view name);

// `text` is the file's content; `file_name` only goes into the places and messages.
ConfigArguments config_arguments(std::string_view text, const std::string& file_name);

// Reads the file at `path`; an unreadable file is an error naming it and the reason.
ConfigArguments read_config_file(const std::string& path);

}  // namespace kestrix
