#pragma once
// Measurement units (internal units are 1/256 point) and the current document's changed state.
#include <cstdint>

// Unit numbers: 0 inches, 1 centimetres, 2 points, 3 picas, 4 ciceros; any other counts as inches.
void InternalToUnits(int16_t unit, double internal, double* out);
void UnitsToInternal(int16_t unit, double length, double* out);
// Away from zero to the next ten-thousandth, unless within 0.000001 of a step above the one below.
double RoundToTenThousandths(double x);
// Page units (1/256 point) in one display unit: 0 inches, 1 centimetres, 2 points, 3 picas,
// 4 ciceros; 0 for any other unit.
double PageUnitsPerDisplayUnit(int16_t unit);
// Menu indices 1 to 5 (inches, centimetres, points, picas, ciceros).
double UnitsToInternalFromMenu(int16_t menuIndex, const double* length);
// Ruler unit indices 0 to 4 only.
double RulerUnitsFromInternal(int32_t internal, int16_t rulerUnit);
int32_t RulerInternalFromUnits(double length, int16_t rulerUnit);

// Sets or clears the current document's changed state and tells its bridge; setting also marks
// the current canvas window of that document.
void SetDocDirty(int16_t flag);
