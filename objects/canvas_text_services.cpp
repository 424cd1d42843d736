/*
 * Passes requests about stored text through one replaceable table of function pointers. While a
 * pointer is null, its request answers false or null here, except that PageUnitsToTwips computes
 * its own result. SetCanvasTextRoutines hands back the table it replaced, so a temporary change
 * can be undone by setting that copy again.
 */
#include "objects/canvas_text_services.h"

#include <algorithm>

#include "core/window_records.h"
#include "core/window_record.h"

namespace {

CanvasTextRoutines gRoutines;

int32_t ZoomedTwips(GrafPtr port, int32_t value, int32_t dpi) {
  if (dpi <= 0) return 0;
  double zoom = 1.0;
  if (const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr)
    if (w->zoomNumerator > 0 && w->zoomDenominator > 0) zoom = double(w->zoomNumerator) / w->zoomDenominator;
  // At 72 dpi and zoom 1 a value of 256 gives 256 x 20 + 1 = 5121, and 5121 >> 8 is 20.
  const double twips = 72.0 / dpi * (value * zoom) * 20.0 + 1.0;
  // Clamped while still a double, because casting an out-of-range double to an integer is
  // undefined.
  const double clamped = std::clamp(twips, -2147483648.0, 2147483647.0);
  return std::clamp(int32_t(clamped) >> 8, -32768, 32767);
}

}  // namespace

CanvasTextRoutines SetCanvasTextRoutines(const CanvasTextRoutines& routines) {
  const CanvasTextRoutines previous = gRoutines;
  gRoutines = routines;
  return previous;
}

bool ReadParagraphValues(Handle flat, ParagraphValues* out) {
  return gRoutines.readParagraph && out && gRoutines.readParagraph(flat, out);
}

bool WriteParagraphValues(Handle flat, int32_t spacing, int32_t rule) {
  return gRoutines.writeParagraph && gRoutines.writeParagraph(flat, spacing, rule);
}

bool StoredRunsOf(Handle flat, int32_t* offset, int32_t* runCount, int32_t* textLength) {
  return gRoutines.runsOf && gRoutines.runsOf(flat, offset, runCount, textLength);
}

bool ReadBulletLevels(GrafPtr port, Handle flat, uint8_t* levels) {
  return gRoutines.readBulletLevels && levels && gRoutines.readBulletLevels(port, flat, levels);
}

Handle SwitchBullets(GrafPtr port, Handle flat, bool on) {
  return gRoutines.switchBullets ? gRoutines.switchBullets(port, flat, on) : nullptr;
}

int32_t PageUnitsToTwips(GrafPtr port, int32_t value, int32_t dpi) {
  return gRoutines.toTwips ? gRoutines.toTwips(port, value, dpi) : ZoomedTwips(port, value, dpi);
}
