#include "domain/numbering.hpp"

#include <cstdio>

namespace kestrix {

std::string business_number(std::string_view prefix, int year, std::int64_t sequence) {
  char buf[64];
  // Past 999999 in one year the number simply grows a digit rather than wrapping.
  std::snprintf(buf, sizeof buf, "%.*s-%04d-%06lld", static_cast<int>(prefix.size()), prefix.data(), year,
                static_cast<long long>(sequence));
  return buf;
}

}  // namespace kestrix
