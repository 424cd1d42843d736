#pragma once
// The tick labels of axes 1 to 4: the numbers of value axes, the category names of category axes
// and the series names of series axes, as chart text objects beside the plot frame, outside the
// tick marks, keyed (label element id, axis, tick entry + 1).
#include <cstddef>
#include <cstdint>

#include "chart/axis_record.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/engine/data_params.h"
#include "chart/engine/tick_lists.h"
#include "core/cell_record.h"
#include "core/status.h"
#include "core/page_point_rect.h"

inline constexpr int16_t kCategoryLabelRecordId = -43;
inline constexpr int16_t kValueLabelRecordId = -44;
inline constexpr int16_t kSeriesLabelRecordId = -69;
inline constexpr int32_t kTickLabelFormatSize = 48;
inline constexpr int32_t kTickLabelGap = 512;  // between the frame (or outward ticks) and labels
inline constexpr uint32_t kAxisCategoryHalfShift = 0x4000000;
inline constexpr uint32_t kChartFlagValueLabelsAcross = 0x80;

#pragma pack(push, 1)
// Records -43, -44 and -69: per axis (sub-sub 0) or per label (sub-sub n).
struct TickLabelFormat {
  uint8_t style[32];  // byte 4 alignment; 6 digits; 7 format kind; 10-13 a second word; 20-23 currency
  LPoint userOffset;
  uint8_t reserved40[8];
};
#pragma pack(pop)
static_assert(sizeof(TickLabelFormat) == kTickLabelFormatSize && offsetof(TickLabelFormat, userOffset) == 32);

// The format word of a label format: digits in the low byte, kind in the high byte.
uint16_t TickLabelFormatWord(const TickLabelFormat& format);

PWStatus MakeAxisTickLabels(int16_t horizontal);
PWStatus MakeAxisTickLabelsForScript(int16_t horizontal, int16_t axis);
// The text of a tick: a value axis formats the value (raised to ten on a logarithmic axis, which
// *value then holds); other axes read the category or series the value names. The cell is empty
// (flags 0) when it has no text. extra is the format's second word.
PWStatus MakeTickLabelText(CellRecord* cell, uint16_t formatWord, double* value, const AxisRecord* axis,
                           const DataParam* param, int32_t currency, int32_t extra = 0);
PWStatus PlaceTickLabel(const TickListEntry* entry, const AxisRecord* axis, const AxisRecord* crossing,
                        const TickLabelFormat* format, int16_t index, int16_t axisId, int16_t horizontal,
                        LPoint depth, const AxisLabelInfo* info, double crossValue);
bool ValueLabelsAcross(int16_t horizontal, int16_t axisId);
PWStatus ApplyTickLabelFormat(int16_t index, const TickLabelFormat* format, uint8_t alignment);
void GetAxisDataFormat(TickLabelFormat* format, const AxisRecord* axis, int16_t axisId);
void ClearNumberFormat(TickLabelFormat* format);
// The entry index for a label number when labels skip categories.
int16_t FindTickForCategory(const TickListEntry* entries, int32_t category, int16_t entry, int32_t step, int16_t direction,
                            int16_t lastEntry, const AxisRecord* axis, bool seriesLabels);
void ApplyAxisOffsetToLabel(const AxisRecord* axis, int16_t index, int32_t dh, int32_t dv);
void SetLabelWrapWidth(int16_t index, const AxisRecord* axis, int16_t axisId, int16_t mode);
// The longer outward tick of the axis's shown tick mark records; 0 without one.
int32_t TickLabelGap(int16_t axisId);
