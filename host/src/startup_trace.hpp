#pragma once
// Start-up trace: when KESTRIX_TRACE_STARTUP is set, each step from exec to the first paint
// prints one line "kestrix-trace <epoch ms> <step>" to standard error, so a benchmark can line
// the steps up with the moment it started the program. Silent and nearly free otherwise.
#include <string_view>

namespace kestrix {

bool trace_enabled();
void trace_step(std::string_view step);

} // namespace kestrix
