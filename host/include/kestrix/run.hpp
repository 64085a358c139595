#pragma once
#include "kestrix/shell.hpp"

namespace kestrix {

// Start-up of the release program: builds the context on a thread of its own, then runs the
// shell. Returns 0 when the event loop ends normally; fatal errors exit with status 101.
int run();

struct RunOptions {
    ShellTestOptions shell;
    bool fail_context_build = false; // makes building the context throw, for tests
};

int run_with(const RunOptions& options);

} // namespace kestrix
