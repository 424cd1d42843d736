#pragma once
// The tables behind the drawing window's object editing: the start page of an element's format
// sheet, the chart options sheet of a chart type, the axis kinds and their names, and the
// conversions between page units and the window's display units.
#include <cstdint>

#include <QString>

// The options sheets a chart type opens; kNone for the types without options.
enum class ChartOptionsSheetClass { kNone, kTwoD, kThreeD };
struct ChartOptionsSheetChoice {
  ChartOptionsSheetClass sheet = ChartOptionsSheetClass::kNone;
  int kind = 0;
};
ChartOptionsSheetChoice ChartOptionsSheetFor(int32_t chartType);

// The options sheet's caption: the type's name and the base or overlay suffix.
inline constexpr int kStrBaseChartOptions = 2582;
inline constexpr int kStrOverlayChartOptions = 2581;

// The sheet's caption for a chart type's base (overlay false) or overlay chart.
QString ChartOptionsSheetTitle(int32_t chartType, bool overlay);

// The format sheet's first page for an element-edit request's part selector; 0 for none.
int32_t ElementEditStartPage(int32_t selector);

// The axis kind of an element (part 1 to 6) of a chart type through the two axis tables; 0 for
// none. horizontal: the chart lays its bars horizontally, which swaps kinds 1 and 2.
int32_t AxisKindOfPart(int32_t type, int32_t part, bool horizontal);
int32_t AxisStringIdOfKind(int32_t kind);
// The axis menu item's command of an axis kind; 0 for a kind without one.
uint32_t AxisCommandOfKind(int32_t kind);

// Page units per display unit (inch, centimetre, point, pica, cicero); 0 for another unit.
double DisplayUnitFactor(int units);
// Page units to display units rounded to four decimals, and back; 0 for an unknown unit.
double UnitsToDisplayValue(int units, double value);
double DisplayToUnitsValue(int units, double value);

// The chart types without notes.
bool ChartTypeTakesNotes(int32_t chartType);
