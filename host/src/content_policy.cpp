/*
 * Turns policy text into directives of a name and its sources, and back. Parsing splits on
 * semicolons, then on whitespace, dropping empty parts; add_policy_sources edits the list in
 * place, and format_policy rejoins it with "; " and single spaces.
 */
#include "kestrix/content_policy.hpp"

#include <algorithm>

namespace kestrix {
namespace {

std::vector<std::string> split_spaces(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto start = text.find_first_not_of(" \t\r\n", i);
        if (start == std::string_view::npos) break;
        const auto end = text.find_first_of(" \t\r\n", start);
        parts.emplace_back(text.substr(start, end - start));
        // npos means the last word reached the end, so jumping to the size stops the loop.
        i = end == std::string_view::npos ? text.size() : end;
    }
    return parts;
}

} // namespace

ContentPolicy parse_policy(std::string_view text) {
    ContentPolicy policy;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto semicolon = text.find(';', start);
        // At the last part, npos minus start is huge and substr clamps it to the rest of the text.
        auto words = split_spaces(text.substr(start, semicolon - start));
        if (!words.empty()) {
            PolicyDirective d{std::move(words.front()), {}};
            d.sources.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
            policy.push_back(std::move(d));
        }
        if (semicolon == std::string_view::npos) break;
        start = semicolon + 1;
    }
    return policy;
}

std::string format_policy(const ContentPolicy& policy) {
    std::string text;
    for (const auto& directive : policy) {
        if (!text.empty()) text += "; ";
        text += directive.name;
        for (const auto& source : directive.sources) text += " " + source;
    }
    return text;
}

void add_policy_sources(ContentPolicy& policy, std::string_view directive,
                        const std::vector<std::string_view>& sources) {
    // Only the first directive of that name is extended; duplicates are checked against its
    // sources, including ones added earlier in this call.
    auto it = std::find_if(policy.begin(), policy.end(), [&](const auto& d) { return d.name == directive; });
    if (it == policy.end()) {
        policy.push_back({std::string(directive), {}});
        it = std::prev(policy.end());
    }
    for (auto source : sources)
        if (std::find(it->sources.begin(), it->sources.end(), source) == it->sources.end())
            it->sources.emplace_back(source);
}

} // namespace kestrix
