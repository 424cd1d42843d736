#pragma once
// The axis appearance page's five numeric fields: axis length, distance, major and minor tick
// length in display units over page units, and the crossing value stored as typed. What the
// fields share: the conversions, the rounding, the text written back, the commits into the
// sheet's requests and the up-down steps.
#include <cstdint>

#include <QString>

class CAxisDialogPropSheet;

namespace pwaxis {

// The drawing window's port resolution for the sheet's view (0 read as 72); 0 when there is no
// view or no current drawing window, which means no scaling.
int SheetResolution(CAxisDialogPropSheet* sheet);

// Lengths in display units (units code 0 inches .. 4 ciceros, others inches) to page units and
// back; a resolution of 0 or 72 does no scaling.
double DisplayToInternal(int16_t units, double value, int resolution);
double InternalToDisplay(int16_t units, double value, int resolution);
// Away from zero to the next 0.0001 unless an exact multiple.
double RoundToFourDecimals(double x);
// Whole values with no decimals (any size), others with their significant decimals up to nine,
// beyond that in scientific form with five decimals.
QString FormatTrimmedNumber(double v);
// The leading decimal number of a field's text; 0 when it does not begin with one.
double ParseFieldNumber(const QString& text);
// The integer part of a length, held within 32 bits.
int32_t SaturatingLength(double pageUnits);

// Up-down steps: raise for a negative position change. Maximum first, then minimum.
double StepAxisLength(int16_t units, double value, bool raise);
double StepDistance(int16_t units, double value, bool raise);
double StepTickLength(int16_t units, double value, bool raise);
// The crossing value: up for a non-negative change, by 1 when whole, else 0.25, within low..high.
double StepCrossingValue(double value, bool up, double low, double high);
// The text written back after a crossing-value step: the whole result when the value was whole.
QString CrossingStepText(double before, double after);

// The up-down range of the crossing value: the integer parts of the ends, held within 32 bits.
void CrossingUpDownRange(double low, double high, int32_t* lower, int32_t* upper);

// Commits of typed text; each answers the text written back into the field.
QString CommitAxisLength(CAxisDialogPropSheet* sheet, const QString& text);
QString CommitDistance(CAxisDialogPropSheet* sheet, const QString& text);
QString CommitMajorTickLength(CAxisDialogPropSheet* sheet, const QString& text);
QString CommitMinorTickLength(CAxisDialogPropSheet* sheet, const QString& text);
// Stores the crossing value where the engine reads it: offset 88 of the crossing request for a
// primary axis; for a secondary one offset 152 of the crossing secondary request when the edited
// axis has flag 0x2000000, else of the crossing request, whose axis is then marked dirty. The
// field is not rewritten.
void CommitCrossingValue(CAxisDialogPropSheet* sheet, const QString& text);

// Texts the loaders show: "%.2f" of the display length.
QString LengthText(CAxisDialogPropSheet* sheet, int32_t pageUnits);

}  // namespace pwaxis
