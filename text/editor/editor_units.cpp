/*
 * Turns the page's measures, style runs and colours into the values a rich edit control takes.
 * Nothing is kept between calls: the zoom is read from the port's window record each time a length
 * is converted. A run's format is built in one pass, in which the text colour has to be settled
 * before the background is derived from it.
 */
#include "text/editor/editor_units.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/font_services.h"
#include "core/port_links.h"
#include "draw/pen_colour.h"
#include "core/window_record.h"
#include "platform/gdi/gdi.h"
#include "platform/locale/locale.h"

namespace {

constexpr int32_t kUnitZoom = 0x00010001;
constexpr COLORREF kDarkBackground = 0x025C5C5C;
constexpr COLORREF kLightBackground = 0x02FFFFFF;
constexpr double kLightText = 58000;

// The zoom word of the port's window record: numerator in the low half.
bool PortZoom(GrafPtr port, int32_t* numerator, int32_t* denominator) {
  if (!port) return false;
  Handle h = GetPortWindowRecord(port);
  if (!h || !*h) return false;
  const WindowRecord* w = WindowRecordOf(h);
  // Both halves are packed into one word so that a zoom of 1/1 is recognised in one comparison. On
  // false the caller's 1/1 stays untouched.
  const uint32_t word = uint32_t(uint16_t(w->zoomNumerator)) | (uint32_t(uint16_t(w->zoomDenominator)) << 16);
  if (word == uint32_t(kUnitZoom) || w->zoomDenominator == 0) return false;
  *numerator = w->zoomNumerator;
  *denominator = w->zoomDenominator;
  return true;
}

void StockGuiFace(WCHAR* face) {
  LOGFONTW lf{};
  if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf) > 0) {
    std::memcpy(face, lf.lfFaceName, sizeof lf.lfFaceName);
    face[LF_FACESIZE - 1] = 0;
  }
}

}  // namespace

int32_t LToTwips(GrafPtr port, int32_t value, int32_t dpi) {
  double x = value;
  int32_t numerator = 1, denominator = 1;
  if (PortZoom(port, &numerator, &denominator)) x = x * numerator / denominator;
  if (dpi <= 0) dpi = 72;
  // 25600 at 96 dpi and no zoom gives 25600 * 0.75 * 20 + 1 = 384001, and the shift by 8 leaves
  // 1500 twips, or 75 points.
  x = x * 72.0 / dpi * 20.0 + 1.0;
  const int64_t whole = int64_t(std::trunc(x));
  return int32_t(std::clamp<int64_t>(whole >> 8, -32768, 32767));
}

COLORREF ContrastingBackground(COLORREF colour) {
  const auto scaled = [](COLORREF c, int shift) { return double(int64_t(double((c >> shift) & 0xFF) / 255.0 * 65535.0)); };
  double lightness = 0;
  RGBToHSL(scaled(colour, 0), scaled(colour, 8), scaled(colour, 16), nullptr, nullptr, &lightness);
  return lightness > kLightText ? kDarkBackground : kLightBackground;
}

void CharFormatFromRun(const StyleRun* run, CHARFORMAT2W* charFormat, const RTFColorTable* colors) {
  CHARFORMAT2W& cf = *charFormat;
  std::memset(&cf, 0, sizeof cf);
  cf.cbSize = sizeof cf;
  cf.dwMask = kRunCharFormatMask;
  if (run->face & kFaceItalic) cf.dwEffects |= CFE_ITALIC;
  if (run->face & kFaceUnderline) cf.dwEffects |= CFE_UNDERLINE;
  if (run->face & 0x40) cf.dwEffects |= CFE_STRIKEOUT;
  if (run->scriptFlags & kScriptSub) cf.dwEffects |= CFE_SUBSCRIPT;
  if (run->scriptFlags & kScriptSuper) cf.dwEffects |= CFE_SUPERSCRIPT;
  cf.yHeight = LONG(run->size) * 20;
  cf.yOffset = 0;
  if (colors && colors->colors && run->colorIndex >= 0 && run->colorIndex < colors->count)
    cf.crTextColor = colors->colors[run->colorIndex];
  // The run's charset word holds the character set in its low byte and the pitch and family in its
  // high byte.
  cf.bCharSet = BYTE(uint16_t(run->charset) & 0xFF);
  cf.bPitchAndFamily = BYTE(uint16_t(run->charset) >> 8);
  char16_t name[kFontNameChars] = {};
  if (GetFontNameForNumber(run->font, name)) {
    // At most LF_FACESIZE - 1 characters are copied, so the zero left by the memset still ends the
    // name.
    for (int i = 0; i < LF_FACESIZE - 1 && name[i]; ++i) cf.szFaceName[i] = name[i];
  } else {
    StockGuiFace(cf.szFaceName);
  }
  cf.wWeight = (run->face & kFaceBold) ? 700 : 400;
  cf.crBackColor = ContrastingBackground(cf.crTextColor);
  cf.lcid = pwlocale::GetUserDefaultLCID();
}
