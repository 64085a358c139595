#pragma once
#include "kestrix/host_context.hpp"
#include "kestrix/result.hpp"

#include <functional>

namespace kestrix {

inline constexpr std::size_t context_thread_stack_size = 8 * 1024 * 1024;

// Runs `build` on a new named thread with an 8 MiB stack and joins it. The outer Result fails
// when the thread cannot be created; the inner one when `build` threw.
Result<Result<HostContext>> build_on_context_thread(std::function<HostContext()> build);

} // namespace kestrix
