// Font objects in contexts: the font layer's objects are deleted, described and handed out as
// stock fonts through the hooks of this layer.
#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi_internal.h"

namespace pwgdi {
namespace {

struct StockFace {
  int index;
  const char16_t* face;
  LONG height;
  LONG weight;
  BYTE charSet;
  BYTE pitchAndFamily;
};

// The stock fonts of the Japanese system: the system font, the dialog font and the fixed and
// variable fonts of the old code pages.
constexpr StockFace kStockFaces[] = {
    {OEM_FIXED_FONT, u"Terminal", 18, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN},
    {ANSI_FIXED_FONT, u"Courier", 12, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
    {ANSI_VAR_FONT, u"MS Sans Serif", 12, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {SYSTEM_FONT, u"System", 18, FW_NORMAL, SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {DEVICE_DEFAULT_FONT, u"System", 18, FW_NORMAL, SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {SYSTEM_FIXED_FONT, u"FixedSys", 18, FW_NORMAL, SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN},
    {DEFAULT_GUI_FONT, u"MS UI Gothic", -12, FW_NORMAL, SHIFTJIS_CHARSET,
     VARIABLE_PITCH | FF_SWISS},
};

std::array<HFONT, 20>& StockFonts() {
  static std::array<HFONT, 20> fonts{};
  return fonts;
}

bool IsStockFont(HFONT f) {
  const auto& s = StockFonts();
  return f && std::find(s.begin(), s.end(), f) != s.end();
}

// All at once, so that the count of live fonts does not move later; not before the application
// has started, since a font needs the font database.
HFONT StockFontHook(int index) {
  auto& fonts = StockFonts();
  if (!fonts[size_t(SYSTEM_FONT)]) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    for (const StockFace& s : kStockFaces) {
      LOGFONTW lf{};
      lf.lfHeight = s.height;
      lf.lfWeight = s.weight;
      lf.lfCharSet = s.charSet;
      lf.lfPitchAndFamily = s.pitchAndFamily;
      pwfonts::SetFaceName(lf, QString::fromUtf16(s.face));
      fonts[size_t(s.index)] = pwfonts::CreateFontIndirectW(&lf);
    }
  }
  return index >= 0 && index < int(fonts.size()) ? fonts[size_t(index)] : 0;
}

BOOL DeleteFontHook(HFONT font) {
  if (IsStockFont(font)) return TRUE;  // stock objects are never deleted
  return pwfonts::DeleteFont(font) ? TRUE : FALSE;
}

int GetObjectHook(HFONT font, int size, void* out) {
  LOGFONTW lf;
  if (!pwfonts::GetFontLogFont(font, &lf)) return 0;
  if (!out) return int(sizeof lf);
  const int n = std::clamp(size, 0, int(sizeof lf));
  std::memcpy(out, &lf, size_t(n));
  return n;
}

struct Installer {
  Installer() { SetFontHooks(FontHooks{DeleteFontHook, GetObjectHook, StockFontHook}); }
} gInstaller;

}  // namespace
}  // namespace pwgdi
