#pragma once
// Codes inside statement text, written from the codes' own tables so that no statement spells
// one by hand. They go in as literals rather than parameters: a partial index (WHERE status =
// 'ACTIVE') serves only a statement that names the same literal, and both databases plan a
// parameter without looking at its value.
#include <initializer_list>
#include <string>

#include "domain/codes.hpp"

namespace kestrix {

namespace detail {

// A wire name needs no quoting inside a literal: capitals, digits and underscores only.
template <codes::Coded Code>
constexpr bool names_are_plain() {
  for (auto n : codes::Table<Code>::names)
    for (char c : n)
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

static_assert(names_are_plain<ReturnStatus>() && names_are_plain<ReturnReason>() && names_are_plain<ReturnType>() &&
                  names_are_plain<RmaStatus>() && names_are_plain<Grade>() && names_are_plain<Disposition>() &&
                  names_are_plain<RefundStatus>() && names_are_plain<RefundType>() && names_are_plain<Carrier>(),
              "a code's wire name would need quoting inside a statement");

}  // namespace detail

// 'ACTIVE'
template <codes::Coded Code>
std::string sql_literal(Code code) {
  const auto name = codes::name(code);
  std::string out;
  out.reserve(name.size() + 2);
  out += '\'';
  out += name;
  out += '\'';
  return out;
}

// 'REQUESTED', 'RMA_ISSUED', 'IN_TRANSIT': for an IN (...) list.
template <codes::Coded Code>
std::string sql_literals(std::initializer_list<Code> codes) {
  std::string out;
  for (auto c : codes) out += (out.empty() ? "" : ", ") + sql_literal(c);
  return out;
}

}  // namespace kestrix
