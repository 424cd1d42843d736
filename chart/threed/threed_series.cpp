/*
 * Gives the 3D chart types shared access to formats, series values, value limits and grid ticks.
 * The limits and the base height come from the current view, so they hold only after it has been
 * set up. SeriesValues3D opens a series once and is then read point by point, while WalkGridTicks
 * filters the ticks and hands the wanted ones to a callback that makes the lines.
 */
#include "chart/threed/threed_series.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_build.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_settings_store.h"
#include "chart/engine/tick_looper.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using namespace pwbytes;

PWStatus Read3DFormat(int16_t id, int16_t sub, int16_t subsub, uint8_t* out, int32_t length) {
  // Zeroed first, so that bytes the read does not fill are 0 and the flag tests on a format see no
  // stray bits.
  std::memset(out, 0, size_t(length));
  const PWStatus s = GetChartRecord(id, sub, subsub, out, length);
  return s > 0 ? s : kStatusOK;
}

bool Clips3D() { return CurrentChartFlagsWord() & 0x100000; }

double ZLow3D() {
  const View3D& v = CurrentView3D();
  return std::min(AxisMin3D(v.z), AxisMax3D(v.z));
}

double ZHigh3D() {
  const View3D& v = CurrentView3D();
  return std::max(AxisMin3D(v.z), AxisMax3D(v.z));
}

// std::clamp needs its limits in order, which ZLow3D and ZHigh3D ensure: on an axis running from
// 100 down to 0, the value 120 becomes 100.
double Clamp3D(double z) { return std::clamp(z, ZLow3D(), ZHigh3D()); }

double BaseZ3D() { return GetF64LE(CurrentView3D().options + k3DBasePoint + 2 * k3DSlot); }

SeriesValues3D::SeriesValues3D(int16_t series, int16_t role, const AxisRecord* axis) {
  status = OpenDataParamForAxis(&param, role, series, axis ? axis : &CurrentView3D().z);
  open = status == kStatusOK;
}

bool SeriesValues3D::Read(int16_t point, double* value, bool anyFlags) {
  if (!open) return false;
  CellRecord cell;
  if (GetPlotValue(&param, point, &cell)) return false;
  // Flags of 0x01 pass only with anyFlags, 0x41 passes either way and 0 never does. On a false
  // answer *value is left untouched.
  if (anyFlags ? cell.flags == 0 : !(cell.flags & kCellNumberFlag)) return false;
  *value = param.plot;
  return true;
}

PWStatus WalkGridTicks(double lo, double hi, bool limited, bool noFill, GridTickProc line, void* context) {
  uint8_t major[kGridFormatSize], minor[kGridFormatSize];
  if (PWStatus s = Read3DFormat(kMajorGridRecord, 5, 0, major, sizeof major)) return s;
  if (PWStatus s = Read3DFormat(kMinorGridRecord, 5, 0, minor, sizeof minor)) return s;
  const bool majorLines = GetU32LE(major + 32) & kGridLinesFlag, minorLines = GetU32LE(minor + 32) & kGridLinesFlag;
  // The formats with subsub 0 decide for the whole axis, so the tick list is not even started when
  // neither asks for lines.
  if (!majorLines && !minorLines) return kStatusOK;
  TickListLooper looper;
  // Without a tick list there are no grid lines.
  if (StartTickList(&looper, kTickLoopMajor | kTickLoopMinor, 5, 0, 0, 1)) return kStatusOK;
  TickListEntry entry{};
  for (int16_t index; (index = NextTick(&looper, &entry)) >= 0;) {
    const double v = entry.value;
    if (limited && v < lo) continue;
    // The first value above hi ends the walk, which relies on the entries coming in ascending
    // order.
    if (limited && v > hi) break;
    const bool isMajor = entry.flags & kTickMajor;
    if (!(isMajor ? majorLines : minorLines)) continue;
    const int16_t record = isMajor ? kMajorGridRecord : kMinorGridRecord;
    // Counted by place in the tick list, not by lines made: when entry 0 is skipped, entry 1 still
    // gets n = 2.
    const int16_t n = int16_t(index + 1);
    uint8_t format[kGridFormatSize];
    if (PWStatus s = Read3DFormat(record, 5, n, format, sizeof format)) return s;
    if (noFill) format[0] = 1;
    if (PWStatus s = line(context, v, format, ChartPartKey{record, 5, n})) return s;
  }
  return kStatusOK;
}

bool PartsRebuild3D(const int16_t* records) {
  if (ChangeSetRebuildsAll()) return true;
  if (!ObjectListHeaderOf(Regeneration().oldList)) return true;
  // The array must end in 0, or the loop runs past it.
  for (const int16_t* r = records; *r; ++r)
    if (IsRecordChanged(*r)) return true;
  return false;
}
