/*
 * Maps grades to display labels and quick-inspection dispositions through arrays indexed by
 * enumerator, and reduces free-text carrier names to Carrier codes.
 */
#include "domain/codes.hpp"

#include <string>

namespace kestrix::codes {

namespace {

constexpr std::array<std::string_view, count<Grade>> GRADE_LABELS = {
    "A - Like New", "B - Minor Issues", "C - Noticeable Wear", "D - Significant Issues", "F - Non-functional"};

// Indexed by grade: A and B restock, C refurbish, D salvage, F dispose.
constexpr std::array<Disposition, count<Grade>> DISPOSITION_BY_GRADE = {
    Disposition::Restock, Disposition::Restock, Disposition::Refurbish, Disposition::Salvage, Disposition::Dispose};

}  // namespace

std::string_view grade_label(Grade grade) { return GRADE_LABELS[index(grade)]; }

Disposition disposition_for_grade(Grade grade) { return DISPOSITION_BY_GRADE[index(grade)]; }

Carrier carrier_code_for(std::string_view free_text) {
  std::string upper;
  // Drops spaces, hyphens and periods and uppercases ASCII letters, so "Fed-Ex" matches FEDEX.
  for (char c : free_text)
    if (c != ' ' && c != '-' && c != '.') upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return parse<Carrier>(upper).value_or(Carrier::Other);
}

}  // namespace kestrix::codes
