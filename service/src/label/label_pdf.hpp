#pragma once
// The parcel label as a one-page PDF of 4 × 6 in (288 × 432 pt), the size thermal label
// printers take; on A4 or Letter paper it prints at the same size.
#include <string>

#include "domain/errors.hpp"
#include "label/label_content.hpp"

namespace kestrix::label {

inline constexpr double PAGE_WIDTH = 288, PAGE_HEIGHT = 432;

// The PDF's bytes. Text is set through fontconfig's fonts, embedded, so names in any script
// print as written.
Result<std::string> label_pdf(const LabelContent& content);

}  // namespace kestrix::label
