#pragma once
// kestrix-service backup --db URL --to FILE [--force]: an online copy of the database.
#include <string>
#include <vector>

namespace kestrix::ops {

// `args`: what follows "backup" on the command line. Answers the process exit status; the
// progress goes to standard error, the closing line to standard output.
int run_backup_command(const std::vector<std::string>& args);

std::string backup_usage_text();

}  // namespace kestrix::ops
