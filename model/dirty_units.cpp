/*
 * Converts lengths through one factor table, and carries the current document's changed state to
 * its flag word, through SetDocDirtyFlag and to the window on the current canvas port. The ruler
 * functions read a copy of the table that the first call fills.
 */
#include "model/dirty_units.h"

#include <cmath>

#include "core/bridges.h"
#include "core/current_records.h"
#include "core/numeric_helpers.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"

namespace {

constexpr double kUnitFactors[5] = {18432.0, 7257.0, 256.0, 3072.0, 3273.5};

double UnitFactor(int16_t unit) { return unit >= 1 && unit <= 4 ? kUnitFactors[unit] : kUnitFactors[0]; }

// The rulers' copy of the factors, filled on first use.
double gRulerFactors[5] = {0, 0, 0, 0, 0};

double RulerFactor(int16_t index) {
  // Callers pass only the five indices; anything else reads as inches rather than past the table.
  if (index < 0 || index > 4) index = 0;
  // A zero entry means the copy is still unfilled, since no factor is zero.
  if (gRulerFactors[index] == 0)
    for (int i = 0; i < 5; ++i) gRulerFactors[i] = kUnitFactors[i];
  return gRulerFactors[index];
}

}  // namespace

double PageUnitsPerDisplayUnit(int16_t unit) {
  return unit >= 0 && unit <= 4 ? kUnitFactors[unit] : 0.0;
}

double RoundToTenThousandths(double x) {
  const double y = x > 0 ? x * 10000.0 + 0.499999 : x * 10000.0 - 0.499999;
  return RoundReal(y) / 10000.0;
}

void InternalToUnits(int16_t unit, double internal, double* out) {
  *out = RoundToTenThousandths(internal / UnitFactor(unit));
}

void UnitsToInternal(int16_t unit, double length, double* out) { *out = length * UnitFactor(unit); }

double UnitsToInternalFromMenu(int16_t menuIndex, const double* length) {
  // Menu entries count from 1, so entry 3 reads factor 2: a length of 2 gives 512.
  return *length * (menuIndex >= 1 && menuIndex <= 5 ? kUnitFactors[menuIndex - 1] : kUnitFactors[0]);
}

double RulerUnitsFromInternal(int32_t internal, int16_t rulerUnit) {
  return double(internal) / RulerFactor(rulerUnit);
}

int32_t RulerInternalFromUnits(double length, int16_t rulerUnit) {
  // The fraction is cut toward zero: 0.01 inch is 184.32 and gives 184.
  return int32_t(std::trunc(length * RulerFactor(rulerUnit)));
}

void SetDocDirty(int16_t flag) {
  GrafPtr port = GetCurrentCanvasPort();
  Handle doc = GetCurrentDocRecord();
  if (!doc || !*doc) return;
  const uint32_t flags = GetDocFlags(doc);
  SetDocFlags(doc, flag ? flags | kDocDirtyFlag : flags & ~kDocDirtyFlag);
  SetDocDirtyFlag(flag);
  // Clearing stops here, so the window's changed flag stays set.
  if (!flag || !port) return;
  WindowRecord* record = WindowRecordOf(GetPortWindowRecord(port));
  // The canvas may show another document, whose window must not be marked.
  if (record && record->docRecord == pwbytes::ToSlot(doc)) record->flags |= kWindowChangedFlag;
}
