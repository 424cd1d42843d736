#pragma once
// What the axis pages share to show and read numbers: lengths in the document's unit of measure
// over page units (256 to the point), real values with only their significant decimals, the
// names of the units, the etched rule beside a section title and the length up-downs' step.
#include <cstdint>
#include <initializer_list>

#include <QString>

#include "platform/win32/types.h"

class QWidget;

namespace pwaxis {

// The unit codes 0 inch, 1 centimetre, 2 point, 3 pica, 4 cicero; any other counts as inches.
double UnitsToPageUnits(int16_t units, double value);
// In display units, rounded for display (RoundForDisplay); shown with "%.2f".
double PageUnitsToUnits(int16_t units, double pageUnits);
// Away from zero at the fourth decimal, an excess below a millionth of that decimal dropped.
double RoundForDisplay(double x);
// Whole values without a decimal point, others with their decimals up to the last non-zero one,
// and a value with a tenth decimal in the number format service's scientific form.
QString FormatSignificantDecimals(double v);
// "インチ", "センチ", "ポイント", "パイカ", "シセロ".
QString UnitName(int16_t units);
// A length in a unit as the length edits first show it, with "%.2f".
QString TwoDecimals(double v);

// A section title's rule: from one pixel right of the title to margin short of the group box's
// right edge, at the title's middle height, in client coordinates.
struct EtchedLine {
  POINT from{0, 0};
  POINT to{0, 0};
};
EtchedLine EtchedSeparatorFor(const RECT& title, const RECT& groupBox, int margin);
// A sunken rule along the line, a child of root.
void PlaceEtchedRule(QWidget* root, const EtchedLine& line);
// Shadow colour along the line, then the highlight colour one pixel lower and further right.
void DrawEtchedSeparator(HDC dc, const EtchedLine& line);

// The length up-downs keep the system's default range, 100 down to 0: the up arrow then reports a
// negative change, which raises the value. Widgets that are not up-downs are passed over.
void KeepDefaultSpinRange(std::initializer_list<QWidget*> spins);

// A length up-down's next value: the change of an up arrow is negative and adds the step, any
// other subtracts it; the result held within lowest..highest.
double StepLengthValue(double value, int delta, double step, double lowest, double highest);
// The text written back into the edit: its number (as _wtof reads it) stepped, shown with its
// significant decimals.
QString StepLengthText(const QString& editText, int delta, double step, double lowest, double highest);

// The up-down step and the limits of the tick and axis lengths of the radius, bubble and 3D
// pages in a unit, every maximum 100 inches (centimetres stop at 253); others as inches.
struct TickLengthLimits {
  double step, lowest, highest;
};
TickLengthLimits TickLengthLimitsOf(int16_t units);
// A typed length held within those limits (no number as the least), in page units; the value
// held, in the unit, into shown.
double ClampedTickLength(int16_t units, double typed, double* shown);

// The tick style lists of the radius and bubble pages: 0 outside, 1 inside, 2 across, 3 none, from
// and into the tick record's flags (1 outside, 2 inside, 4 shown); another choice clears them all.
int TickStyleIndex(uint32_t flags);
uint32_t TickFlagsForStyle(uint32_t flags, int index);

}  // namespace pwaxis
