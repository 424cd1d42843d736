// A host that made its own Qt application before starting the Toolbox: a QGuiApplication ("gui")
// or a plain QCoreApplication ("core"), under which Qt's font database cannot be used. It prints
// the font list and the enumerated families, so that a comparison shows both hosts get the same
// fonts, checks that text is measured where it can be and refused where it cannot, and starts
// twice. Exit status 0 when every check holds.
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "toolbox/pwml.h"

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  return 1;
}

int PrintFamily(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW* metrics, DWORD, LPARAM) {
  const LOGFONTW& lf = font->elfLogFont;
  std::printf("family %s charset %d pitch 0x%02x", pwfonts::FaceName(lf).toUtf8().constData(),
              int(lf.lfCharSet), unsigned(lf.lfPitchAndFamily));
  std::printf(" em %u\n", unsigned(metrics->ntmTm.ntmSizeEM));
  return 1;
}

// One start: the font list, text on a world, and the stop. Only the first start prints.
int Round(bool gui, bool print) {
  if (pwml_Initialize(1) != 0) return Fail("pwml_Initialize failed");
  for (int16_t n = 0;; ++n) {
    unsigned char name[256] = {0};
    pwml_GetFontName(n, name);
    if (name[0] == 0) break;
    if (print) std::printf("font %d %.*s\n", n, int(name[0]), reinterpret_cast<char*>(name + 1));
  }
  if (print) {
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    pwfonts::EnumFontFamiliesExW(0, &all, PrintFamily, 0, 0);
  }
  unsigned char arial[256] = {0};
  pwml_GetFontName(1, arial);
  if (arial[0] != 5 || std::memcmp(arial + 1, "Arial", 5) != 0) return Fail("font 1 is not Arial");

  GWorldPtr world = nullptr;
  const Rect bounds{0, 0, 40, 100};
  if (pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0) != 0)
    return Fail("no offscreen world");
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  pwml_GetGWorld(&savedPort, &savedDevice);
  pwml_SetGWorld(world, nullptr);
  pwml_EraseRect(&bounds);
  pwml_TextFont(1);
  pwml_TextSize(18);
  pwml_MoveTo(5, 30);
  pwml_StdText(2, "Hg", Point{1, 1}, Point{1, 1});
  int inked = 0;
  for (int16_t v = 0; v < 40; ++v)
    for (int16_t h = 0; h < 100; ++h) inked += pwml_MacGetPixel(h, v) ? 1 : 0;

  const HFONT font = HFONT(reinterpret_cast<uintptr_t>(pwml_GetPortHFONT(reinterpret_cast<GrafPtr>(world))));
  if (!font) return Fail("no port font");
  const HDC dc = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world))));
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  const BOOL measured = GetTextExtentPoint32A(dc, "Hg", 2, &size);
  SelectObject(dc, old);
  DeleteObject(font);
  if (gui && (!measured || size.cx <= 0 || inked == 0)) return Fail("text not measured or drawn");
  if (!gui && (measured || inked != 0)) return Fail("text measured without a font engine");

  pwml_SetGWorld(savedPort, savedDevice);
  pwml_DisposeGWorld(world);
  if (pwml_Terminate() != 0) return Fail("pwml_Terminate failed");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool gui = argc > 1 && std::strcmp(argv[1], "gui") == 0;
  std::unique_ptr<QCoreApplication> app;
  if (gui)
    app = std::make_unique<QGuiApplication>(argc, argv);
  else
    app = std::make_unique<QCoreApplication>(argc, argv);
  if (Round(gui, true) != 0 || Round(gui, false) != 0) return 1;
  // The host's application is its own: the Toolbox neither replaced nor deleted it.
  if (QCoreApplication::instance() != app.get()) return Fail("the host's application was replaced");
  return 0;
}
