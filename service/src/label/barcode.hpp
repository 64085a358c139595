#pragma once
// Barcodes encoded by libzint and painted as its vector shapes onto a cairo page, so that the
// symbols stay sharp at any printer resolution.
#include <cairo.h>

#include <string>
#include <string_view>

namespace kestrix::label {

enum class Symbology { Code128, Qr };

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

// Paints `data` as a symbol centred in `box`, each module a whole number of `dot` (the label
// printer's dot, in points) so that no bar is smeared across two dots. A linear symbol takes the
// box's height; a QR code stays square. Answers an empty string, or why the symbol was not made.
std::string paint_barcode(cairo_t* cr, Symbology symbology, std::string_view data, const Box& box, double dot);

}  // namespace kestrix::label
