#pragma once
// kestrix-service export refunds --db URL --from DAY --to DAY [--to-file FILE]: the refunds
// export for accounting from the command line, for a nightly job.
#include <string>
#include <vector>

namespace kestrix::ops {

// `args`: what follows "export" on the command line. Answers the process exit status: 0 done,
// 1 the database or the file failed, 2 a command line it cannot use. Each failure is one line
// on standard error.
int run_export_command(const std::vector<std::string>& args);

std::string export_usage_text();

}  // namespace kestrix::ops
