#pragma once
// The shipped service.conf, checked against the option table: it must show every setting the
// file may hold, each default as the table has it, and leave commented out what has no default.
#include <string>
#include <string_view>
#include <vector>

namespace kestrix {

// One line per problem ("line 12: ..."); empty when the file shows the table faithfully.
std::vector<std::string> service_conf_problems(std::string_view text);

}  // namespace kestrix
