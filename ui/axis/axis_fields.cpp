/*
 * Turns the axis page's typed numbers into stored page units and back. A length commit parses the
 * text, scales it by display unit and window resolution, truncates it to 32 bits and writes it
 * into the property sheet's requests. The text handed back comes from the parsed number, so the
 * truncation stays out of sight until the length is loaded again. The step functions work in
 * display units and touch no request, and the crossing value skips the scaling and is kept as a
 * double.
 */
#include "ui/axis/axis_fields.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "model/dirty_units.h"
#include "core/intl_data_mgr.h"
#include "core/number_conversion.h"
#include "core/port_links.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_units.h"
#include "document/chart_windows.h"

namespace pwaxis {
namespace {

double UnitsPer(int16_t units) {
  const double per = PageUnitsPerDisplayUnit(units);
  return per > 0 ? per : PageUnitsPerDisplayUnit(0);
}

// Scale relative to 72: 144 gives 2.0, while 72, 0 and negative values give 1.0.
double ResolutionScale(int resolution) { return resolution > 0 ? double(resolution) / 72.0 : 1.0; }

template <typename T>
T Read(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename T>
void Write(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

ChartAttrRequest* Selected(CAxisDialogPropSheet* sheet) {
  return sheet->IsPrimaryAxisSelected() ? sheet->GetPrimaryRequest() : sheet->GetSecondaryRequest();
}

double Clamp(double v, double lo, double hi) {
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  return v;
}

// The axis record's group of the requests.
constexpr int32_t kAxisGroup = 0x1;

struct Limits {
  double step, minimum, maximum;
};

}  // namespace

// A missing view, window or canvas gives 0, whereas a missing port or record gives 72;
// ResolutionScale turns both into 1.0.
int SheetResolution(CAxisDialogPropSheet* sheet) {
  PWChartViewWindow* view = sheet ? sheet->GetView() : nullptr;
  if (!view) return 0;
  PWDrawingWindow* wnd = view->GetCurrentDrawingWindow(FALSE);
  if (!wnd || !wnd->GetCanvas()) return 0;
  GrafPtr port = wnd->GetCanvas()->GetPort();
  Handle record = port ? GetPortWindowRecord(port) : nullptr;
  if (!record || !*record) return 72;
  const int16_t r = reinterpret_cast<const WindowRecord*>(*record)->resolution;
  return r != 0 ? r : 72;
}

double DisplayToInternal(int16_t units, double value, int resolution) {
  return value * ResolutionScale(resolution) * UnitsPer(units);
}

double InternalToDisplay(int16_t units, double value, int resolution) {
  return RoundToFourDecimals(value / ResolutionScale(resolution) / UnitsPer(units));
}

// Adding 0 makes the rule's negative zero (of 0 itself) a plain one, which the texts would show as "-0.00".
double RoundToFourDecimals(double x) { return RoundToTenThousandths(x) + 0.0; }

QString FormatTrimmedNumber(double v) {
  char buffer[400];
  // A negative zero reads "0", never "-0".
  if (v == 0.0) v = 0.0;
  // Whole values of any size: "%d" would be undefined past 32 bits.
  if (std::fmod(v, 1.0) == 0.0 || !std::isfinite(v)) {
    std::snprintf(buffer, sizeof buffer, "%.0f", v);
    return QString::fromLatin1(buffer);
  }
  std::snprintf(buffer, sizeof buffer, "%.10f", v);
  const size_t length = std::strlen(buffer);
  int i = 1;
  // Finds the shortest tail of the ten decimals that is not all zeros. 0.125 prints as
  // "0.1250000000": the last seven digits read 0, the last eight read 50000000, so i stops at 8
  // and three decimals remain. With no hit i ends at 10, leaving one decimal, as in "2.5".
  for (; i < 10; ++i) {
    if (std::atol(buffer + length - size_t(i)) != 0) break;
  }
  const int decimals = 11 - i;
  // The tenth decimal is in use, as with 1/3, so the number takes the formatter's text or, failing
  // that, "3.33333e-01".
  if (decimals == 10) {
    char16_t out[128] = {};
    if (InternationalDataMgr* intl = GetIntlDataMgr(); intl && intl->FormatNumber(v, 35, 5, out, 128))
      return QString::fromUtf16(out);
    std::snprintf(buffer, sizeof buffer, "%.5e", v);
    return QString::fromLatin1(buffer);
  }
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return QString::fromLatin1(buffer);
}

double ParseFieldNumber(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  char* end = nullptr;
  // strtod stops at the first character it can't use, so "12.5cm" gives 12.5. An overflow such as
  // "1e400" comes back infinite and becomes 0.
  const double v = std::strtod(bytes.constData(), &end);
  if (end == bytes.constData() || !std::isfinite(v)) return 0.0;
  return v;
}

int32_t SaturatingLength(double pageUnits) {
  // Casting a NaN or out-of-range double to int32_t is undefined, so the tests precede the cast.
  // NaN needs its own test because it fails both comparisons below.
  if (std::isnan(pageUnits)) return 0;
  if (pageUnits >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (pageUnits <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return int32_t(pageUnits);
}

double StepAxisLength(int16_t units, double value, bool raise) {
  static constexpr Limits kLimits[] = {
      {0.5, 0.5, 100}, {0.5, 0.5, 253}, {0.5, 1, 7200}, {4, 1, 600}, {4, 0.5, 563.0670536123415}};
  // A code outside 0 to 4 uses row 0. There 99.8 raised becomes 100.3 and is held at 100; 0.7
  // lowered becomes 0.2 and is held at 0.5.
  const Limits& l = (units >= 0 && units <= 4) ? kLimits[units] : kLimits[0];
  return Clamp(raise ? value + l.step : value - l.step, l.minimum, l.maximum);
}

double StepDistance(int16_t units, double value, bool raise) {
  static constexpr double kSteps[] = {0.05, 0.5, 0.5, 1, 1};
  const double step = (units >= 0 && units <= 4) ? kSteps[units] : kSteps[0];
  return raise ? value + step : value - step;
}

double StepTickLength(int16_t units, double value, bool raise) {
  static constexpr Limits kLimits[] = {{0.01, 0, 0.75},
                                       {0.1, 0, 1.9049193881769326},
                                       {1, 0, 54},
                                       {0.1, 0, 4.5},
                                       {0.1, 0, 4.223002902092562}};
  const Limits& l = (units >= 0 && units <= 4) ? kLimits[units] : kLimits[0];
  return Clamp(raise ? value + l.step : value - l.step, l.minimum, l.maximum);
}

double StepCrossingValue(double value, bool up, double low, double high) {
  // 3 goes up to 4, but 2.5 goes to 2.75, then to 3, after which the step is 1 again.
  const double step = std::fmod(value, 1.0) == 0.0 ? 1.0 : 0.25;
  double v = up ? value + step : value - step;
  if (v > high) v = high;
  if (v < low) v = low;
  return v;
}

QString CrossingStepText(double before, double after) {
  if (std::fmod(before, 1.0) == 0.0) {
    char buffer[400];
    // A clamped step can end on a fraction, for example 3 raised against a high of 3.6. trunc
    // makes that "3", where "%.0f" alone would round to "4".
    std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(after));
    return QString::fromLatin1(buffer);
  }
  return FormatTrimmedNumber(after);
}

void CrossingUpDownRange(double low, double high, int32_t* lower, int32_t* upper) {
  if (lower) *lower = SaturatingLength(low);
  if (upper) *upper = SaturatingLength(high);
}

QString CommitAxisLength(CAxisDialogPropSheet* sheet, const QString& text) {
  double value = ParseFieldNumber(text);
  if (value <= 0) value = 0.01;
  const double length = DisplayToInternal(*sheet->GetUnits(), value, SheetResolution(sheet));
  // The length is stored as the distance between two frame edges. The near edge stays and the far
  // one moves: left 100 and a length of 216.7 give right 316.
  ChartAttrRequest* primary = sheet->GetPrimaryRequest();
  if (primary->axis == 1)
    primary->frame.bottom = SaturatingLength(double(primary->frame.top) + length);
  else
    primary->frame.right = SaturatingLength(double(primary->frame.left) + length);
  // Both requests must hold the same frame, whichever axis is selected.
  sheet->GetSecondaryRequest()->frame = primary->frame;
  return FormatTrimmedNumber(value);
}

QString CommitDistance(CAxisDialogPropSheet* sheet, const QString& text) {
  const double value = ParseFieldNumber(text);
  Write<int32_t>(Selected(sheet)->axisRec + 168,
                 SaturatingLength(DisplayToInternal(*sheet->GetUnits(), value, SheetResolution(sheet))));
  return FormatTrimmedNumber(value);
}

QString CommitMajorTickLength(CAxisDialogPropSheet* sheet, const QString& text) {
  const double value = ParseFieldNumber(text);
  Write<int32_t>(Selected(sheet)->recM62 + 0,
                 SaturatingLength(DisplayToInternal(*sheet->GetUnits(), value, SheetResolution(sheet))));
  return FormatTrimmedNumber(value);
}

QString CommitMinorTickLength(CAxisDialogPropSheet* sheet, const QString& text) {
  const double value = ParseFieldNumber(text);
  Write<int32_t>(Selected(sheet)->recM62 + 4,
                 SaturatingLength(DisplayToInternal(*sheet->GetUnits(), value, SheetResolution(sheet))));
  return FormatTrimmedNumber(value);
}

void CommitCrossingValue(CAxisDialogPropSheet* sheet, const QString& text) {
  const double value = ParseFieldNumber(text);
  if (sheet->IsPrimaryAxisSelected()) {
    Write<double>(sheet->GetCrossingRequest()->axisRec + 88, value);
    return;
  }
  // The flag comes from the secondary request even when the value goes to the crossing request, so
  // the edited axis decides the target.
  const uint32_t flags = Read<uint32_t>(sheet->GetSecondaryRequest()->axisRec + 32);
  ChartAttrRequest* target =
      (flags & 0x2000000u) ? sheet->GetCrossingSecondaryRequest() : sheet->GetCrossingRequest();
  Write<double>(target->axisRec + 152, value);
  int32_t* dirty = nullptr;
  // The flags are looked up by the target's axis, because the target is the record that changed.
  sheet->GetDirtyFlags(target->axis, &dirty);
  *dirty |= kAxisGroup;
}

QString LengthText(CAxisDialogPropSheet* sheet, int32_t pageUnits) {
  return TwoDecimals(InternalToDisplay(*sheet->GetUnits(), double(pageUnits), SheetResolution(sheet)));
}

}  // namespace pwaxis
