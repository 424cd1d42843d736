/*
 * Paints a region with the fill an attribute block describes: a gradient is handed to the gradient
 * renderer with the region, and other fills are painted solid in a colour of the document's table.
 * The remaining exits dispose of the region here, even when nothing is painted.
 */
#include "objects/kinds/region_fill.h"

#include "objects/gdiplus_objects.h"
#include "objects/kinds/gradient_fill.h"
#include "platform/bytes.h"

namespace {

constexpr uint8_t kGradientMode = 0x80;
constexpr int kFillMode = 8, kFillColour = 2;
constexpr Pattern kSolid{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};

}  // namespace

void FillRegionWithAttributes(GrafPtr port, RgnHandle region, Point topLeft, Point bottomRight,
                              const uint8_t attributes[32], int16_t, int32_t zoom, const ObjectRecord* object) {
  if (!attributes) {
    if (region) pwml_DisposeRgn(region);
    return;
  }
  const Rect bounds{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
  if (attributes[kFillMode] & kGradientMode) {
    FillRegionGradient(port, region, &bounds, attributes, 0, zoom, object);
    return;
  }
  CTabHandle table = port ? pwdraw::GetDocColorTableForPort(port) : nullptr;
  if (table && *table && region) {
    const int16_t last = pwbytes::GetI16LE(reinterpret_cast<char*>(*table) + 6);
    const uint8_t index = attributes[kFillColour];
    // The table stores its last index, not its count, so an equal index is accepted. Entries are 8
    // bytes after an 8-byte head: index 3 starts at byte 32, its red at 34.
    if (index <= last) {
      const char* e = reinterpret_cast<char*>(*table) + 8 + 8 * index;
      const RGBColor colour{pwbytes::GetU16LE(e + 2), pwbytes::GetU16LE(e + 4), pwbytes::GetU16LE(e + 6)};
      pwml_RGBForeColor(&colour);
      pwml_MacFillRgn(region, &kSolid);
      pwml_PenNormal();
    }
  }
  if (region) pwml_DisposeRgn(region);
}
