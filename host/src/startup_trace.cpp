/*
 * Writes one timestamped line per start-up step to standard error, but only when the trace
 * variable is set.
 */
#include "startup_trace.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace kestrix {

bool trace_enabled() {
    // The environment is read once, on the first call, so setting the variable later in the
    // process has no effect.
    static const bool enabled = std::getenv("KESTRIX_TRACE_STARTUP") != nullptr;
    return enabled;
}

void trace_step(std::string_view step) {
    if (!trace_enabled()) return;
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const double ms = std::chrono::duration<double, std::milli>(since_epoch).count();
    // The length is passed explicitly because a string_view need not end in NUL.
    std::fprintf(stderr, "kestrix-trace %.3f %.*s\n", ms, static_cast<int>(step.size()), step.data());
}

} // namespace kestrix
