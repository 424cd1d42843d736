/*
 * Carries values between a dialog's items and an OptionDialogRecord, and serves a few settings
 * straight from the current chart's records. The tick functions change the dialog record first and
 * then ask for a redraw of the preview item; DrawTickPreview paints from that same record, so the
 * chart itself is untouched by them. ToggleHorizontalBars, by contrast, edits the stored chart
 * record at once. It and ChooseAxisTitleRecord take a status above zero as failure, while
 * HasRecord108 accepts only kStatusOK.
 */
#include "chart/chart_option_items.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/axis_titles.h"
#include "chart/chart_objects.h"
#include "chart/chart_script_steps.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "core/alerts.h"
#include "data/entry_text.h"
#include "platform/bytes.h"
#include "toolbox/drawing.h"

namespace chartoptions {

namespace {

constexpr int32_t kPointUnits = 256;
constexpr int16_t kRecord108 = 108;
constexpr int32_t kMaxRecordRead = 1000;
constexpr int16_t kTwoDTitleRecord = -42;
constexpr uint32_t kThreeDChartFlag = 0x4;
constexpr int kFlagsOffset = 4;
// The second axis's ticks stand this far inside its span's ends.
constexpr int16_t kSecondAxisInset = 5;

int16_t ClampLength(int32_t v) { return int16_t(std::clamp<int32_t>(v, kTickLengthLow, kTickLengthHigh)); }

// One tick at x on the axis line at y.
void DrawTick(int16_t x, int16_t y, const TickSetting& tick) {
  // Both ends start on the axis line and each style moves one or both away from it: at y 50 with
  // length 5, style 1 runs from 45 to 50, style 2 from 50 to 55 and style 3 from 45 to 55.
  int16_t from = y, to = y;
  switch (tick.style) {
    case 1: from = int16_t(y - tick.length); break;
    case 2: to = int16_t(y + tick.length); break;
    case 3:
      from = int16_t(y - tick.length);
      to = int16_t(y + tick.length);
      break;
    default: return;
  }
  pwml_MoveTo(x, from);
  pwml_MacLineTo(x, to);
}

bool HasSecondAxis(int16_t kind) { return kind == 1 || kind == 4 || kind == 5; }

}  // namespace

void OptionItems::ReportMessage(int16_t message) { ErrorAlert(message); }

// The record holds the count less one: a stored 0 shows as 1, and the field's range 1 to 32767
// stands for 0 to 32766. ReadCountField takes the one off again, so the two must change together.
void SetUpCountField(OptionItems& items, const OptionDialogRecord& r, int16_t item) {
  items.SetNumber(item, r.count + 1, kCountLow, kCountHigh, 1);
}

void SetUpCountField2(OptionItems& items, const OptionDialogRecord& r, int16_t item) {
  items.SetNumber(item, r.count2 + 1, kCountLow, kCountHigh, 1);
}

void ReadCountField(OptionItems& items, OptionDialogRecord& r, int16_t item) {
  r.count = int16_t(int32_t(items.GetNumber(item)) - 1);
}

void ReadCountField2(OptionItems& items, OptionDialogRecord& r, int16_t item) {
  r.count2 = int16_t(int32_t(items.GetNumber(item)) - 1);
}

// The cast drops any fraction of a unit: 2.3 points is 588.8 units and gives 588.
int32_t ReadPointsField(OptionItems& items, int16_t item) {
  return int32_t(items.GetNumber(item) * kPointUnits);
}

void SetUpPointsField(OptionItems& items, int16_t item, int32_t length) {
  items.SetNumber(item, double(length) / kPointUnits, kTickLengthLow, kTickLengthHigh, 1);
}

// Any axis other than 0 selects the second setting, and a direction of 0 counts as down. At 50 an
// upward step is clamped back to 50, so no redraw is asked for.
int16_t StepTickLength(OptionItems& items, OptionDialogRecord& r, int16_t axis, int16_t direction) {
  TickSetting& tick = r.ticks[axis ? 1 : 0];
  const int16_t before = tick.length;
  tick.length = ClampLength(before + (direction > 0 ? 1 : -1));
  if (tick.length != before) items.RedrawItem(r.previewItem);
  return tick.length;
}

bool EnterTickLength(OptionItems& items, OptionDialogRecord& r, int16_t axis, int16_t item) {
  char16_t entry[kEntryChars] = {};
  const std::u16string text = items.GetText(item);
  // At most kEntryChars - 1 characters are copied, so the zero-filled array keeps its terminator
  // however long the text is.
  std::copy_n(text.begin(), std::min<size_t>(text.size(), kEntryChars - 1), entry);
  if (ParseEntryText(entry, 0) < kEntryInteger) return false;
  const double value = EntryValue(entry);
  if (!std::isfinite(value)) return false;
  // Clamping as a double first keeps the integer cast defined for huge values: 1e12 becomes 51 and
  // then 50. Fractions are cut, so 7.9 is stored as 7.
  r.ticks[axis ? 1 : 0].length = ClampLength(int32_t(std::clamp(value, -1.0, 51.0)));
  items.RedrawItem(r.previewItem);
  return true;
}

void PickTickStyle(OptionItems& items, OptionDialogRecord& r, int16_t axis, int16_t menuItem) {
  r.ticks[axis ? 1 : 0].style = items.GetMenuChoice(menuItem);
  items.RedrawItem(r.previewItem);
}

void DrawTickPreview(const OptionDialogRecord& r, const Rect& box) {
  // Returning before the erase leaves the box showing what it already had.
  if (r.previewState & kPreviewStateBits) return;
  pwml_EraseRect(&box);
  const int16_t y = int16_t((box.top + box.bottom) / 2);
  // A rectangle's right edge lies just outside it, hence the 1. A box from 10 to 111 gives a line
  // from 10 to 110, the middle at 60 and the minors at 35 and 85.
  const int16_t left = box.left, right = int16_t(box.right - 1);
  pwml_MoveTo(left, y);
  pwml_MacLineTo(right, y);
  const int16_t middle = int16_t((left + right) / 2);
  // The first axis: majors at the ends and the middle, minors midway between them.
  if (r.showMajorTicks)
    for (int16_t x : {left, middle, right}) DrawTick(x, y, r.ticks[0]);
  for (int16_t x : {int16_t((left + middle) / 2), int16_t((middle + right) / 2)}) DrawTick(x, y, r.ticks[0]);
  if (!HasSecondAxis(r.axisKind)) return;
  for (int16_t x : {int16_t(left + kSecondAxisInset), middle, int16_t(right - kSecondAxisInset)})
    DrawTick(x, y, r.ticks[1]);
}

int16_t ToggleHorizontalBars(OptionItems& items, const OptionDialogRecord& r, int16_t checkItem, AxisSwap swap) {
  if (!swap) swap = &SwapAxisRecords;
  const int16_t id = r.overlayPart ? kOverlayChartRecordId : kChartRecordId;
  uint8_t record[kChartRecordBytes] = {};
  if (GetChartRecord(id, 0, 0, record, kChartRecordBytes) > 0 && !r.overlayPart)
    std::memcpy(record, CurrentChart().record1, kChartRecordBytes);
  const uint32_t flags = pwbytes::GetU32LE(record + kFlagsOffset);
  const bool checked = items.GetCheck(checkItem) != 0;
  // Only a difference between box and bit leads to an exchange, so a call with nothing changed
  // leaves the axes alone.
  if (checked != ((flags & kHorizontalChartFlag) != 0)) {
    pwbytes::PutU32LE(record + kFlagsOffset, flags ^ kHorizontalChartFlag);
    if (swap() != kStatusOK) {
      items.ReportMessage(kCannotChangeMessage);
      pwbytes::PutU32LE(record + kFlagsOffset, flags);
      items.SetCheck(checkItem, checked ? 0 : 1);
    }
  }
  // This write also runs when nothing changed or the bit was put back, so a failed exchange
  // followed by a failed write reports the message twice.
  if (SetChartRecord(id, 0, 0, record, kChartRecordBytes) > 0) items.ReportMessage(kCannotChangeMessage);
  return 1;
}

int16_t HasRecord108() {
  uint8_t probe[kMaxRecordRead] = {};
  const PWStatus s = GetChartRecord(kRecord108, 0, 0, probe, kMaxRecordRead);
  return s == kStatusOK ? 1 : 0;
}

int16_t ChooseAxisTitleRecord(int16_t axisKind, GrafPtr port, int16_t titleKind) {
  (void)axisKind;
  // The context must be prepared before its block is fetched below. Title kinds 1 to 3 become
  // slots 0 to 2 for Get3DTitleAxis.
  if (!port || titleKind < 1 || titleKind > 3 || PrepareCurrentChartContext(port) == 0) return 0;
  const uint8_t* block = GetChartContextBlock();
  uint8_t record[kChartRecordBytes] = {};
  if (!block || GetChartRecord(kChartRecordId, 0, 0, record, kChartRecordBytes) > 0) return 0;
  if (!(pwbytes::GetU32LE(record + kFlagsOffset) & kThreeDChartFlag)) return kTwoDTitleRecord;
  int16_t titleId = 0, lineId = 0, keys[4] = {};
  if (!Get3DTitleKeys(Get3DTitleAxis(block, int16_t(titleKind - 1)), &titleId, &lineId, keys)) return 0;
  return titleId;
}

int16_t OptionItemStub(const OptionDialogRecord&) { return 1; }
int16_t OptionFirstWord(const OptionDialogRecord& r) { return r.firstWord; }

}  // namespace chartoptions
