/*
 * Finds the height of a styled text line from the metrics of its font. An installed callback
 * describes the run for the line, and Measure creates that font and reads its metrics on a device
 * context. The last result is kept, so consecutive lines in the same style make no new font.
 */
#include "draw/styled_line_height.h"

#include "core/core_vars.h"
#include "core/font_services.h"
#include "draw/device_helpers.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr uint16_t kLevelModeFlag = 0x0800;
constexpr uint8_t kBoldFace = 0x01, kItalicFace = 0x02;
constexpr int32_t kLevelModeExtra = 3;

StyledLineRunProc gRunProc = nullptr;

struct Cache {
  bool valid = false;
  int16_t font = 0, size = 0;
  uint8_t face = 0;
  uint16_t script = 0;
  int32_t height = 0;
  TEXTMETRICW metrics{};
};
Cache gCache;
int32_t gFontsMade = 0;

bool Measure(const StyledLineRun& run, TEXTMETRICW* tm) {
  char16_t face[kFontNameChars] = {};
  if (!GetFontNameForNumber(run.font, face)) face[0] = 0;
  // The negative size asks GDI for character height, without internal leading. The low byte of
  // script is passed as the character set and the high byte as pitch and family.
  const HFONT font = pwfonts::CreateFontW(-run.size, 0, 0, 0, (run.face & kBoldFace) ? FW_BOLD : FW_NORMAL,
                                          (run.face & kItalicFace) ? 1 : 0, 0, 0, run.script & 0xFF, 0, 0, 0,
                                          run.script >> 8, reinterpret_cast<const WCHAR*>(face));
  if (!font) return false;
  ++gFontsMade;
  GrafPtr port = run.port ? run.port : GetCurrentCanvasPort();
  bool fromGetDC = false;
  HDC dc = port ? GetPortDrawDC(port, &fromGetDC) : HDC(0);
  const bool screen = !dc;
  if (screen) dc = pwgdi::ScreenDC();
  const HGDIOBJ old = SelectObject(dc, font);
  const bool ok = GetTextMetricsW(dc, tm);
  SelectObject(dc, old);
  // Only a context that GetPortDrawDC reports as obtained by GetDC is released here.
  if (!screen && fromGetDC) ReleasePortDrawDC(port, dc);
  DeleteObject(font);
  return ok;
}

}  // namespace

StyledLineRunProc SetStyledLineRunProc(StyledLineRunProc proc) {
  const StyledLineRunProc old = gRunProc;
  gRunProc = proc;
  return old;
}

int32_t StyledLineHeight(Handle record, int32_t line, TEXTMETRICW* metrics) {
  if (!record || !gRunProc) return 0;
  StyledLineRun run;
  if (!gRunProc(record, line, &run)) return 0;
  if (!gCache.valid || gCache.font != run.font || gCache.size != run.size || gCache.face != run.face ||
      gCache.script != run.script) {
    TEXTMETRICW tm{};
    // A failed measurement returns 0 and leaves the cached entry as it was.
    if (!Measure(run, &tm)) return 0;
    gCache.valid = true;
    gCache.font = run.font;
    gCache.size = run.size;
    gCache.face = run.face;
    gCache.script = run.script;
    gCache.metrics = tm;
    gCache.height = tm.tmAscent + tm.tmDescent + tm.tmExternalLeading;
  }
  if (metrics) *metrics = gCache.metrics;
  // The extra 3 is added outside the cache because flags are not part of its key: ascent 12,
  // descent 3 and leading 1 give 16, or 19 with the flag set.
  return gCache.height + ((run.flags & kLevelModeFlag) ? kLevelModeExtra : 0);
}

int32_t StyledLineHeightFontsMade() { return gFontsMade; }

void ResetStyledLineHeightCache() {
  gCache = Cache{};
  gFontsMade = 0;
}
