/*
 * Renders a parcel return label as a one-page PDF held in a string, drawn with cairo. label_pdf
 * works top to bottom with a running y: an optional return address, a Code 128 of the RMA number
 * with the number under it, the fields beside a QR code of the same number, then instructions cut
 * to the room that is left. Each section ends with a rule, and each text advances y by what
 * draw_text returns. A barcode that cannot be made ends the call with an internal error instead of
 * a PDF.
 */
#include "label/label_pdf.hpp"

#include <cairo-pdf.h>

#include <algorithm>
#include <memory>

#include "label/barcode.hpp"
#include "label/text_block.hpp"

namespace kestrix::label {

namespace {

constexpr double MARGIN = 14;
constexpr double WIDTH = PAGE_WIDTH - 2 * MARGIN;
// One dot of a 203 dpi label printer, the common thermal resolution; at 300 dpi and above a
// whole number of these still lands close to whole dots.
constexpr double DOT = 72.0 / 203.0;
// The Code 128 takes this whole height; its width is fitted to WIDTH by paint_barcode.
constexpr double BARS_HEIGHT = 72;
constexpr double QR_SIDE = 100;
// Shown on every label: the customer's own RMA instructions follow it.
constexpr const char* STANDING_INSTRUCTIONS =
    "Fix this label to the outside of the parcel, where it stays flat and visible. Pack the item with "
    "everything it came with. Send it before the return-by date.";

struct SurfaceDestroy {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDestroy {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// cairo's stream callback: each chunk of PDF output is appended to the string passed as the
// closure.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void rule(cairo_t* cr, double y) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 0.75);
  cairo_move_to(cr, MARGIN, y);
  cairo_line_to(cr, PAGE_WIDTH - MARGIN, y);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A small heading and its value under it; answers the y below both.
double field(cairo_t* cr, const char* heading, const std::string& value, double x, double y, double width) {
  // The heading's height moves y down, so the value starts right under it; the extra 6 leaves a
  // gap before the next field.
  y += draw_text(cr, heading, x, y, width, {.size = 7, .bold = true});
  return y + draw_text(cr, value.empty() ? "—" : value, x, y, width, {.size = 11, .max_lines = 2}) + 6;
}

// Keeps only the first ten characters of the iso_utc text, so the label shows a day and no time.
std::string return_by_day(Millis at) { return iso_utc(at).substr(0, 10); }

}  // namespace

Result<std::string> label_pdf(const LabelContent& content) {
  std::string pdf;
  // pdf is declared before the surface, so it outlives the surface that writes into it, also on
  // the early returns.
  std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
      cairo_pdf_surface_create_for_stream(append_to_string, &pdf, PAGE_WIDTH, PAGE_HEIGHT));
  const std::string title = "Return label " + content.rma_number;
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  {
    // The context is destroyed at the block's end, before the surface is finished and its status
    // read.
    std::unique_ptr<cairo_t, ContextDestroy> owner(cairo_create(surface.get()));
    cairo_t* cr = owner.get();
    double y = MARGIN;

    if (!content.return_address.empty()) {
      y += draw_text(cr, "RETURN TO", MARGIN, y, WIDTH, {.size = 7, .bold = true});
      for (const auto& line : content.return_address)
        y += draw_text(cr, line, MARGIN, y, WIDTH, {.size = 10, .max_lines = 1});
      y += 6;
      rule(cr, y);
      y += 8;
    }

    if (auto why = paint_barcode(cr, Symbology::Code128, content.rma_number, {MARGIN, y, WIDTH, BARS_HEIGHT}, DOT);
        !why.empty())
      return internal_error(why);
    y += BARS_HEIGHT + 4;
    y += draw_text(cr, content.rma_number, MARGIN, y, WIDTH, {.size = 16, .bold = true, .centred = true}) + 6;
    rule(cr, y);
    y += 8;

    // The fields keep to the left of the QR square, with 8 points between them.
    const double details_width = WIDTH - QR_SIDE - 8;
    const double details_top = y;
    y = field(cr, "RETURN BY", return_by_day(content.return_by), MARGIN, y, details_width);
    y = field(cr, "ORDER", content.order_id, MARGIN, y, details_width);
    y = field(cr, "CUSTOMER", content.customer_name, MARGIN, y, details_width);
    if (auto why = paint_barcode(cr, Symbology::Qr, content.rma_number,
                                 {PAGE_WIDTH - MARGIN - QR_SIDE, details_top, QR_SIDE, QR_SIDE}, DOT);
        !why.empty())
      return internal_error(why);
    // The next rule goes under whichever ends lower, the fields or the QR square.
    y = std::max(y, details_top + QR_SIDE) + 2;
    rule(cr, y);
    y += 8;

    y += draw_text(cr, "INSTRUCTIONS", MARGIN, y, WIDTH, {.size = 7, .bold = true});
    std::string instructions = STANDING_INSTRUCTIONS;
    // The RMA's own instructions come first, on their own line, before the standing ones.
    if (!content.instructions.empty()) instructions = content.instructions + "\n" + instructions;
    // What does not fit above the bottom margin is cut with an ellipsis, never run off the page.
    const int lines_left = static_cast<int>((PAGE_HEIGHT - MARGIN - y) / 11);
    // For example, 60 points left gives 60 / 11, truncated to 5 lines; with no room at all,
    // nothing is drawn.
    if (lines_left > 0) draw_text(cr, instructions, MARGIN, y, WIDTH, {.size = 8.5, .max_lines = lines_left});
    cairo_show_page(cr);
  }
  // Finishing flushes the last PDF bytes through append_to_string; cairo keeps its errors on the
  // surface, so this one check also covers the drawing.
  cairo_surface_finish(surface.get());
  if (const auto status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
    return internal_error(std::string("the label could not be written: ") + cairo_status_to_string(status));
  return pdf;
}

}  // namespace kestrix::label
