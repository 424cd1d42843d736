/*
 * Converts lengths between page units and the unit a dialog shows, turns numbers into edit text
 * and back, and places or paints the etched rule beside a section title. Stepped or typed lengths
 * are clamped in the display unit first, and a typed tick length becomes page units only after
 * that, so its limits hold for the number the person sees. The functions keep no state between
 * calls, and a unit code outside 0 to 4 counts as 0.
 */
#include "ui/axis/axis_units.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QFrame>

#include "model/dirty_units.h"
#include "core/intl_data_mgr.h"
#include "core/number_conversion.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_types.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace pwaxis {
namespace {

constexpr int kFirstUnitName = 3633;
constexpr uint32_t kTickOutside = 0x1, kTickInside = 0x2, kTickShown = 0x4;

// Shared by both conversions, so one undoes the other up to display rounding. A unit whose size
// comes back as zero or less falls back to unit 0, which keeps PageUnitsToUnits from dividing by
// it.
double Factor(int16_t units) {
  const double per = PageUnitsPerDisplayUnit(units >= 0 && units <= 4 ? units : int16_t(0));
  return per > 0 ? per : PageUnitsPerDisplayUnit(0);
}

// The leading number of a text as _wtof reads it: 0 when it does not begin with one.
double LeadingNumber(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  const char* begin = bytes.constData();
  while (*begin == ' ' || *begin == '\t') ++begin;
  char* end = nullptr;
  // "12.5 pt" gives 12.5; for "abc" nothing is consumed, end stays at begin and the result is 0.
  const double v = std::strtod(begin, &end);
  return end == begin ? 0.0 : v;
}

}  // namespace

double UnitsToPageUnits(int16_t units, double value) { return value * Factor(units); }

double PageUnitsToUnits(int16_t units, double pageUnits) { return RoundForDisplay(pageUnits / Factor(units)); }

double RoundForDisplay(double x) {
  double product = x * 10000.0;
  // Just under a half is added before the rounding, so 1.23452 becomes 12345.699999 and ends as
  // 1.2346, while an exact 1.2345 gives 12345.499999 and stays put.
  product += x > 0 ? 0.499999 : -0.499999;
  // Adding 0 turns the negative zero of 0 itself into a plain one, which "%.2f" shows as "0.00".
  return RoundHalfAway(product) / 10000.0 + 0.0;
}

QString FormatSignificantDecimals(double v) {
  char buffer[400];
  const double f = std::fmod(v, 1.0);
  // "%d" of a whole value is undefined beyond 32 bits; "%.0f" prints it whole at any size.
  if (f == 0.0 || !std::isfinite(v)) {
    std::snprintf(buffer, sizeof buffer, "%.0f", v);
    return QString::fromLatin1(buffer);
  }
  std::snprintf(buffer, sizeof buffer, "%.10f", f);
  const size_t length = std::strlen(buffer);
  int i = 1;
  for (; i < 10; ++i)
    if (std::strtoll(buffer + length - size_t(i), nullptr, 10) != 0) break;
  // For 0.25 the text is "0.2500000000": the last eight digits are zero, the last nine are not, so
  // i is 9 and two decimals are printed. For 0.5 the loop runs out at i = 10, which gives one.
  const int n = 11 - i;
  if (n == 10) {
    char16_t out[128] = {};
    if (InternationalDataMgr* intl = GetIntlDataMgr(); intl && intl->FormatNumber(v, 35, 5, out, 128))
      return QString::fromUtf16(out);
    std::snprintf(buffer, sizeof buffer, "%.5e", v);
    return QString::fromLatin1(buffer);
  }
  char format[16];
  std::snprintf(format, sizeof format, "%%.%df", n);
  std::snprintf(buffer, sizeof buffer, format, v);
  return QString::fromLatin1(buffer);
}

QString UnitName(int16_t units) {
  const int id = kFirstUnitName + (units >= 0 && units <= 4 ? units : 0);
  return pwresources::LoadStringResource(id).value_or(QString());
}

QString TwoDecimals(double v) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  return QString::fromLatin1(buffer);
}

EtchedLine EtchedSeparatorFor(const RECT& title, const RECT& groupBox, int margin) {
  const LONG y = title.top + (title.bottom - title.top) / 2;
  return EtchedLine{POINT{title.right + 1, y}, POINT{groupBox.right - margin, y}};
}

void PlaceEtchedRule(QWidget* root, const EtchedLine& line) {
  // The sunken rule paints the shadow line and the highlight line under it.
  auto* rule = new QFrame(root);
  rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  // Both end pixels belong to the rule, hence the + 1. A title reaching past the margin would give
  // a negative width, so one pixel is the least.
  rule->setGeometry(line.from.x, line.from.y, std::max(1, int(line.to.x - line.from.x + 1)), 2);
  rule->show();
}

void DrawEtchedSeparator(HDC dc, const EtchedLine& line) {
  if (!dc) return;
  const COLORREF colours[2] = {pwscreen::GetSysColor(COLOR_BTNSHADOW), pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT)};
  // The old pen is selected back before each delete, because GDI must not delete a pen still
  // selected into a context.
  for (int pass = 0; pass < 2; ++pass) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, colours[pass]);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, line.from.x + pass, line.from.y + pass, nullptr);
    ::LineTo(dc, line.to.x + pass, line.to.y + pass);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  }
}

void KeepDefaultSpinRange(std::initializer_list<QWidget*> spins) {
  for (QWidget* w : spins)
    if (auto* spin = qobject_cast<UpDownWidget*>(w)) {
      spin->lower = 100;
      spin->upper = 0;
    }
}

double StepLengthValue(double value, int delta, double step, double lowest, double highest) {
  double next = delta < 0 ? value + step : value - step;
  // The lowest limit is applied last: 0.7 less a step of 0.5 gives 0.2, which is raised to a
  // lowest of 0.5.
  if (next > highest) next = highest;
  if (next < lowest) next = lowest;
  return next;
}

QString StepLengthText(const QString& editText, int delta, double step, double lowest, double highest) {
  return FormatSignificantDecimals(StepLengthValue(LeadingNumber(editText), delta, step, lowest, highest));
}

TickLengthLimits TickLengthLimitsOf(int16_t units) {
  switch (units) {
    case 1: return {0.5, 0.5, 253};
    case 2: return {0.5, 1, 7200};
    case 3: return {4, 1, 600};
    case 4: return {4, 0.5, 563.0670536123415};
    default: return {0.5, 0.5, 100};
  }
}

double ClampedTickLength(int16_t units, double typed, double* shown) {
  const TickLengthLimits l = TickLengthLimitsOf(units);
  // NaN is caught first, since its comparisons are false and std::clamp would hand it through.
  const double v = std::isnan(typed) ? l.lowest : std::clamp(typed, l.lowest, l.highest);
  if (shown) *shown = v;
  return UnitsToPageUnits(units, v);
}

int TickStyleIndex(uint32_t flags) {
  const bool in = flags & kTickInside, out = flags & kTickOutside;
  return in && out ? 2 : in ? 1 : out ? 0 : 3;
}

uint32_t TickFlagsForStyle(uint32_t flags, int index) {
  switch (index) {
    // Other bits survive: flags 6 with index 0 become 7, then 5 once the inside bit is cleared.
    case 0: return (flags | kTickShown | kTickOutside) & ~kTickInside;
    case 1: return (flags | kTickShown | kTickInside) & ~kTickOutside;
    case 2: return flags | kTickShown | kTickInside | kTickOutside;
    default: return 0;
  }
}

}  // namespace pwaxis
