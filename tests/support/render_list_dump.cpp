/*
 * Prints a display list of the RTF renderer as text, one line per item in list order, so that
 * tests can compare it. DumpRenderItem picks the fields to print by the item's type, and
 * DumpRenderList joins the results.
 */
#include "tests/support/render_list_dump.h"

#include <QString>
#include <cstdio>

#include "platform/fonts/fonts.h"

namespace pwtest {
namespace {

// Prints left before top, the order of RECT's fields; the object dumps put top first.
std::string RectText(const RECT& r) {
  char b[96];
  std::snprintf(b, sizeof b, "(%d,%d,%d,%d)", int(r.left), int(r.top), int(r.right), int(r.bottom));
  return b;
}

}  // namespace

std::string DumpRenderItem(const pwrichedit::RenderItem& item) {
  using namespace pwrichedit;
  char b[160];
  switch (item.type) {
    case kItemCreateFont:
      std::snprintf(b, sizeof b, "font #%u h=%d w=%d i=%d cs=%d pf=0x%02X \"", item.index, int(item.font.lfHeight),
                    int(item.font.lfWeight), int(item.font.lfItalic), int(item.font.lfCharSet),
                    unsigned(item.font.lfPitchAndFamily));
      // The face name is appended outside the buffer, so its length is not bound by the 160 bytes.
      return b + pwfonts::FaceName(item.font).toStdString() + "\"";
    case kItemSelectObject:
      std::snprintf(b, sizeof b, "select #%u", item.index);
      return b;
    case kItemSetTextColor:
      std::snprintf(b, sizeof b, "color 0x%06X", unsigned(item.color));
      return b;
    case kItemSetTextAlign:
      std::snprintf(b, sizeof b, "align %u", unsigned(item.align));
      return b;
    case kItemTextOut: {
      std::string line = "text " + RectText(item.bounds);
      std::snprintf(b, sizeof b, " at (%d,%d) \"", int(item.reference.x), int(item.reference.y));
      line += b;
      line += QString::fromUtf16(item.text.data(), qsizetype(item.text.size())).toStdString() + "\" dx=";
      // Advances are joined by commas without a trailing one: 7, 8 and 9 give "7,8,9", and an
      // empty list leaves "dx=" bare.
      for (size_t i = 0; i < item.dx.size(); ++i) line += (i ? "," : "") + std::to_string(item.dx[i]);
      return line;
    }
    case kItemBitBlt:
      // An item without an image is printed as "bar", one with an image as "bitmap".
      std::snprintf(b, sizeof b, " dest (%d,%d) %dx%d %s", int(item.reference.x), int(item.reference.y),
                    int(item.extent.cx), int(item.extent.cy), item.image.isNull() ? "bar" : "bitmap");
      return "blt " + RectText(item.bounds) + b;
    case kItemHighlight:
      std::snprintf(b, sizeof b, " 0x%06X", unsigned(item.color));
      return "fill " + RectText(item.bounds) + b;
    // A type not handled above still gets a line with its number, so it cannot drop out of a
    // comparison unseen.
    default:
      std::snprintf(b, sizeof b, "item %u", item.type);
      return b;
  }
}

std::string DumpRenderList(const pwrichedit::RenderList& list) {
  std::string out;
  for (const auto& item : list) out += DumpRenderItem(item) + "\n";
  return out;
}

}  // namespace pwtest
