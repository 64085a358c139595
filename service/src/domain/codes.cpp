#include "domain/codes.hpp"

#include <string>

namespace kestrix::codes {

std::string_view grade_label(std::string_view grade) {
  auto i = index_of(GRADES, grade);
  return i ? GRADE_LABELS[*i] : std::string_view{};
}

std::string_view disposition_for_grade(std::string_view grade) {
  if (grade == "A" || grade == "B") return "RESTOCK";
  if (grade == "C") return "REFURBISH";
  if (grade == "D") return "SALVAGE";
  return "DISPOSE";
}

std::string_view carrier_code_for(std::string_view free_text) {
  std::string upper;
  for (char c : free_text)
    if (c != ' ' && c != '-' && c != '.') upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  for (auto c : CARRIERS)
    if (c == upper) return c;
  return "OTHER";
}

}  // namespace kestrix::codes
