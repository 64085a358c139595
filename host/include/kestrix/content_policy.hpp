#pragma once
// Content security policy texts: split into directives, extended, written back.
#include <string>
#include <string_view>
#include <vector>

namespace kestrix {

struct PolicyDirective {
    std::string name;
    std::vector<std::string> sources;
};

using ContentPolicy = std::vector<PolicyDirective>;

ContentPolicy parse_policy(std::string_view text);

// "name source source; name source", no trailing semicolon.
std::string format_policy(const ContentPolicy& policy);

// Adds sources to a directive, creating it at the end when absent; keeps sources unique.
void add_policy_sources(ContentPolicy& policy, std::string_view directive,
                        const std::vector<std::string_view>& sources);

} // namespace kestrix
