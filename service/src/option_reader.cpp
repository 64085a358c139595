// Reading arguments with the option table: each value is read by its row's kind, then handed to
// the row's `set`.
#include <arpa/inet.h>

#include <charconv>
#include <cstdlib>

#include "option_table.hpp"

namespace kestrix {

namespace {

bool parse_int(const std::string& text, int min, int max, int& out) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < min || n > max) return false;
  out = n;
  return true;
}

// "127.0.0.1:8443", "[::1]:8443", "localhost:8443".
bool parse_address(const std::string& text, OptionValue& out) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host == "localhost") host = "127.0.0.1";
  if (!parse_int(text.substr(colon + 1), 0, 65535, out.number)) return false;
  out.text = host;
  return true;
}

// An IP address as inet_ntop writes it ("::1", "10.0.0.5"); empty when `text` is none.
std::string canonical_address(const std::string& text) {
  unsigned char bytes[16];
  char out[INET6_ADDRSTRLEN] = {};
  if (inet_pton(AF_INET, text.c_str(), bytes) == 1) return inet_ntop(AF_INET, bytes, out, sizeof out) ? out : "";
  if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) return inet_ntop(AF_INET6, bytes, out, sizeof out) ? out : "";
  return {};
}

bool is_choice(std::string_view choices, std::string_view word) {
  while (!choices.empty()) {
    const auto bar = choices.find('|');
    if (choices.substr(0, bar) == word) return true;
    choices = bar == std::string_view::npos ? std::string_view{} : choices.substr(bar + 1);
  }
  return false;
}

// Reads `text` as `row`'s kind; false when it does not read.
bool read_value(const OptionRow& row, const std::string& text, OptionValue& out) {
  switch (row.kind) {
    case ValueKind::Flag: return true;
    case ValueKind::Text: out.text = text; return true;
    case ValueKind::Number: return parse_int(text, row.min, row.max, out.number);
    case ValueKind::Address: return parse_address(text, out);
    case ValueKind::IpAddress: out.text = canonical_address(text); return !out.text.empty();
    case ValueKind::Choice: out.text = text; return is_choice(row.value, text);
    case ValueKind::AddressLines: out.text = text; return address_lines(text).has_value();
    case ValueKind::SqliteFile:
      if (text.rfind("sqlite:", 0) != 0 || text.size() == 7) return false;
      out.text = text.substr(7);
      return true;
    case ValueKind::Amount: {
      char* end = nullptr;
      const double d = std::strtod(text.c_str(), &end);
      const auto cents = (end && *end == '\0' && !text.empty()) ? cents_from_dollars(d) : std::nullopt;
      if (!cents) return false;
      out.cents = *cents;
      return true;
    }
  }
  return false;
}

std::string refusal(const OptionRow& row) {
  std::string message = "--" + std::string(row.name) + " takes " + std::string(row.takes);
  if (row.kind == ValueKind::Number) message += " from " + std::to_string(row.min) + " to " + std::to_string(row.max);
  return message;
}

std::string unknown(Command command, const std::string& argument) {
  const std::string name(command_info(command).name);
  if (name.empty()) return "unknown option " + option_name_only(argument) + " (see --help)";
  return "unknown " + name + " option " + option_name_only(argument) + " (see kestrix-service " + name + " --help)";
}

}  // namespace

std::string read_arguments(Command command, const std::vector<std::string>& args, CommandLine& out,
                           std::size_t& at) {
  // The subcommands take an empty value for a missing one; the service has always read
  // `--db ''` as its default database.
  const bool empty_is_missing = command != Command::Serve;
  for (std::size_t i = 0; i < args.size(); ++i) {
    at = i;
    const OptionRow* row = find_option(command, args[i]);
    if (!row) return unknown(command, args[i]);
    OptionValue value;
    if (row->kind != ValueKind::Flag) {
      if (i + 1 >= args.size() || (empty_is_missing && args[i + 1].empty()))
        return "--" + std::string(row->name) + " needs " + std::string(row->needs);
      if (!read_value(*row, args[++i], value)) return refusal(*row);
    }
    row->set(out, value);
  }
  return {};
}

const OptionRow* find_option(Command command, std::string_view argument) {
  if (argument == "-h") argument = "--help";
  if (argument.substr(0, 2) != "--") return nullptr;
  argument.remove_prefix(2);
  for (const auto& row : option_table())
    if (row.command == command && row.name == argument) return &row;
  return nullptr;
}

}  // namespace kestrix
