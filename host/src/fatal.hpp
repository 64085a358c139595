#pragma once
#include <string_view>

namespace kestrix {

inline constexpr int fatal_exit_status = 101;

// Writes one line to standard error and ends the process with status 101. No dialog: the host
// has no window of its own to show one in.
[[noreturn]] void fatal(std::string_view message);

} // namespace kestrix
