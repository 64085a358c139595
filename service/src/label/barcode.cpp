#include "label/barcode.hpp"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kestrix::label {

namespace {

struct ZintDelete {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// Code 128 asks for ten modules of blank space on either side; a QR code for four.
int quiet_modules(Symbology s) { return s == Symbology::Code128 ? 10 : 4; }

}  // namespace

std::string paint_barcode(cairo_t* cr, Symbology symbology, std::string_view data, const Box& box, double dot) {
  std::unique_ptr<zint_symbol, ZintDelete> symbol(ZBarcode_Create());
  if (!symbol) return "the barcode library is out of memory";
  symbol->symbology = symbology == Symbology::Code128 ? BARCODE_CODE128 : BARCODE_QRCODE;
  symbol->input_mode = UNICODE_MODE;
  symbol->show_hrt = 0;  // the number is printed under the bars in the label's own font
  symbol->whitespace_width = 0;
  symbol->whitespace_height = 0;
  symbol->border_width = 0;
  const int status = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                                       static_cast<int>(data.size()), 0);
  if (status >= ZINT_ERROR) return std::string("the barcode could not be made: ") + symbol->errtxt;
  const zint_vector* vector = symbol->vector;
  if (!vector || symbol->width <= 0 || vector->width <= 0 || vector->height <= 0) return "the barcode came out empty";

  // The vector's units per module, then the largest whole number of dots per module that fits
  // the symbol and its quiet zones into the box.
  const double units_per_module = vector->width / symbol->width;
  const int modules = symbol->width + 2 * quiet_modules(symbology);
  const double room = symbology == Symbology::Qr ? std::min(box.width, box.height) : box.width;
  const double dots_per_module = std::floor(room / (modules * dot));
  if (dots_per_module < 1) return "the barcode does not fit on the label";
  const double module = dots_per_module * dot;
  const double sx = module / units_per_module;
  const double sy = symbology == Symbology::Qr ? sx : box.height / vector->height;
  // Start on a dot, so that every bar edge falls between two dots.
  const double left = std::round((box.x + (box.width - vector->width * sx) / 2) / dot) * dot;
  const double top = symbology == Symbology::Qr ? box.y + (box.height - vector->height * sy) / 2 : box.y;

  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  for (const zint_vector_rect* r = vector->rectangles; r; r = r->next) {
    if (r->colour != -1) continue;  // only foreground modules are painted; the page is white
    cairo_rectangle(cr, left + r->x * sx, top + r->y * sy, r->width * sx, r->height * sy);
  }
  cairo_fill(cr);
  cairo_restore(cr);
  return {};
}

}  // namespace kestrix::label
