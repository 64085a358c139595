/*
 * Lays out one block of text with Pango on a cairo context and draws it in black. Each call builds
 * its own layout and font description, and the deleters above free both on return. It takes the
 * family, size, weight, wrap width and alignment from the style, draws with the block's top-left
 * corner at (x, y), and answers the layout's height.
 */
#include "label/text_block.hpp"

#include <pango/pangocairo.h>

#include <memory>

namespace kestrix::label {

namespace {

// The label's one family, with fontconfig's "sans-serif" behind it for anything DejaVu lacks.
constexpr const char* FAMILY = "DejaVu Sans,sans-serif";

struct GObjectUnref {
  void operator()(void* p) const { g_object_unref(p); }
};
struct FontDescriptionFree {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};

}  // namespace

double draw_text(cairo_t* cr, std::string_view text, double x, double y, double width, const TextStyle& style) {
  std::unique_ptr<PangoLayout, GObjectUnref> layout(pango_cairo_create_layout(cr));
  std::unique_ptr<PangoFontDescription, FontDescriptionFree> font(pango_font_description_new());
  pango_font_description_set_family(font.get(), FAMILY);
  // Pango sizes are in units of 1/PANGO_SCALE (1024), so a 10-unit style becomes 10240; an
  // absolute size is in the cairo context's own units rather than in points scaled by resolution.
  pango_font_description_set_absolute_size(font.get(), style.size * PANGO_SCALE);
  pango_font_description_set_weight(font.get(), style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout.get(), font.get());
  pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(layout.get(), style.centred ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
  if (style.max_lines > 0) {
    // A negative height asks Pango for at most that many lines, and with the end ellipsis anything
    // past max_lines is cut off with an ellipsis.
    pango_layout_set_height(layout.get(), -style.max_lines);
    pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
  }
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));

  // Saving and restoring keep the black source and the moved current point out of the caller's
  // later drawing.
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout.get());
  cairo_restore(cr);
  int height = 0;
  pango_layout_get_size(layout.get(), nullptr, &height);
  // The height comes back in Pango units: 12288 becomes 12.
  return static_cast<double>(height) / PANGO_SCALE;
}

}  // namespace kestrix::label
