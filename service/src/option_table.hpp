#pragma once
// Every option of kestrix-service and of its subcommands, in one table. The parser, --help, the
// configuration file's reader, the man page and the README's table of settings all read it, so
// an option is added by adding its row (and using what it sets).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/money.hpp"
#include "options.hpp"

namespace kestrix {

enum class Command { Serve, Backup, Export };

// What a command's options set: one struct per command.
struct BackupOptions {
  std::string db;
  std::string to;
  bool force = false;
  bool help = false;
};

struct ExportOptions {
  std::string what;  // the one word before the options: refunds
  std::string db;
  std::optional<std::string> from, to;
  std::string to_file;
  bool force = false;
  bool help = false;
};

struct CommandLine {
  Options serve;
  BackupOptions backup;
  ExportOptions exports;
};

// How a value is read before the row's `set` sees it; a value that does not read is refused
// with "--NAME takes " + the row's `takes`.
enum class ValueKind {
  Flag,        // no value
  Text,        // any text
  Number,      // a whole number from `min` to `max`
  Address,     // HOST:PORT; localhost is 127.0.0.1, an IPv6 host is written [::1]
  IpAddress,   // an IP address, kept as inet_ntop writes it
  Amount,      // dollars with at most two decimals
  Choice,      // one of the words of the row's `value`, written word|word
  SqliteFile,  // sqlite:PATH, kept as PATH
  AddressLines,  // lines of a label's address (see address_lines)
};

// A value as its kind read it.
struct OptionValue {
  std::string text;  // Text, Choice, IpAddress, SqliteFile; the host of an Address
  int number = 0;    // Number; the port of an Address
  Cents cents = 0;   // Amount
};

// Where an option may be given.
enum class Place { CommandLine, AlsoFile };

struct OptionRow {
  Command command = Command::Serve;
  std::string_view name{};             // without the dashes
  std::string_view value{};            // as help shows it: "N", "HOST:PORT"; empty for a flag
  ValueKind kind = ValueKind::Text;
  int min = 0, max = 0;                // a Number's range, both included
  std::string_view takes{};            // what a bad value is told; a Number's range follows it
  std::string_view needs = "a value";  // what a missing value is told
  std::string default_value{};         // a value the option accepts, which the service uses without it
  std::string_view default_note{};     // the default in words, where no value says it
  Place place = Place::CommandLine;
  bool repeatable = false;
  // With `repeatable`: values on the command line replace the configuration file's instead of
  // adding to them, for a setting that is meant whole (a label's address).
  bool given_whole = false;
  // --help's text, its lines broken as shown; {default} stands for default_value. Empty: not shown.
  std::string_view help{};
  // The README's and the man page's fuller account (Markdown); --help's text when empty.
  std::string_view details{};
  void (*set)(CommandLine&, const OptionValue&) = nullptr;
};

// The rows of every command, in the order --help shows them.
const std::vector<OptionRow>& option_table();
// The row of --NAME (or of an alias such as -h) for `command`; nullptr when it has none.
const OptionRow* find_option(Command command, std::string_view argument);
// The row's help text with its default filled in.
std::string help_text(const OptionRow& row);

// A command as its help text introduces it.
struct CommandInfo {
  Command command;
  std::string_view name;   // empty for the service itself
  std::string_view usage;  // the synopsis after "Usage: "
  std::string_view intro, outro;
};
const CommandInfo& command_info(Command command);
const std::vector<CommandInfo>& commands();

// Reads `args` in order into `out` with the rows of `command`; a later value replaces an earlier
// one, repeatable options collect. Answers the error, empty when every argument was usable; `at`
// is then the index of the argument that failed.
std::string read_arguments(Command command, const std::vector<std::string>& args, CommandLine& out,
                           std::size_t& at);
// --help of `command`, generated from its rows.
std::string usage_text(Command command);

}  // namespace kestrix
