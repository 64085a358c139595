#pragma once
// Text set with Pango on a cairo page: fontconfig picks a font for every script, and falls back
// to another font for characters the first one lacks (a CJK name in a Latin family).
#include <cairo.h>

#include <string_view>

namespace kestrix::label {

struct TextStyle {
  double size = 10;  // points
  bool bold = false;
  bool centred = false;
  int max_lines = 0;  // 0: as many as the text needs; otherwise cut with an ellipsis
};

// Sets `text` at (x, y) within `width`, wrapped at words; answers the height it took.
double draw_text(cairo_t* cr, std::string_view text, double x, double y, double width, const TextStyle& style);

}  // namespace kestrix::label
