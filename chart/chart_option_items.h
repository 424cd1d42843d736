#pragma once
// Item procedures of the core's chart option dialog: count and point-size fields, the tick
// length and style with their preview drawn in a user item, the horizontal-bars check box and the
// title record of an axis. The application's own chart and axis dialogs serve the same settings;
// these keep the core dialog's behaviour for the items it has.
#include <cstdint>
#include <string>

#include "core/status.h"
#include "toolbox/quickdraw.h"

namespace chartoptions {

inline constexpr int16_t kCountLow = 1;
inline constexpr int16_t kCountHigh = 32767;
inline constexpr int16_t kTickLengthLow = 0;
inline constexpr int16_t kTickLengthHigh = 50;
// The preview's two state bits: while either is set it draws nothing.
inline constexpr uint16_t kPreviewStateBits = 0x3;
inline constexpr uint32_t kHorizontalChartFlag = 0x20;
inline constexpr int16_t kChartRecordId = 1;
inline constexpr int16_t kOverlayChartRecordId = 117;
inline constexpr int16_t kChartRecordBytes = 80;
inline constexpr int16_t kCannotChangeMessage = 8;

// The dialog's fields, menus and check boxes, as the core's dialog services give them.
class OptionItems {
 public:
  virtual ~OptionItems() = default;
  virtual void SetNumber(int16_t item, double value, double low, double high, double step) = 0;
  virtual double GetNumber(int16_t item) = 0;
  virtual std::u16string GetText(int16_t item) = 0;
  virtual int16_t GetMenuChoice(int16_t item) = 0;
  virtual int16_t GetCheck(int16_t item) = 0;
  virtual void SetCheck(int16_t item, int16_t value) = 0;
  virtual void RedrawItem(int16_t item) = 0;
  // The core's message (ErrorAlert) unless a dialog says it otherwise.
  virtual void ReportMessage(int16_t message);
};

// One axis's tick setting: the style (1 one way, 2 the other, 3 across, other none) and the
// length in points.
struct TickSetting {
  int16_t style = 1;
  int16_t length = 5;
};

// The dialog's record of the values the items edit.
struct OptionDialogRecord {
  int16_t firstWord = 0;
  int16_t count = 0;
  int16_t count2 = 0;
  TickSetting ticks[2];  // the first and the second axis
  int16_t axisKind = 1;  // 1 to 5
  uint16_t previewState = 0;
  bool showMajorTicks = true;
  bool overlayPart = false;
  int16_t previewItem = 0;
};

void SetUpCountField(OptionItems& items, const OptionDialogRecord& r, int16_t item);
void SetUpCountField2(OptionItems& items, const OptionDialogRecord& r, int16_t item);
void ReadCountField(OptionItems& items, OptionDialogRecord& r, int16_t item);
void ReadCountField2(OptionItems& items, OptionDialogRecord& r, int16_t item);
// The field's value in LPoint units (x 256).
int32_t ReadPointsField(OptionItems& items, int16_t item);
void SetUpPointsField(OptionItems& items, int16_t item, int32_t length);

// An arrow of the tick length of axis 0 or 1: by 1 in the arrow's direction (up > 0), within
// 0..50; the preview is redrawn when it changed. The new length.
int16_t StepTickLength(OptionItems& items, OptionDialogRecord& r, int16_t axis, int16_t direction);
// The length field read as an entry: a number is kept within 0..50, stored and previewed; any
// other entry changes nothing. Whether it was taken.
bool EnterTickLength(OptionItems& items, OptionDialogRecord& r, int16_t axis, int16_t item);
void PickTickStyle(OptionItems& items, OptionDialogRecord& r, int16_t axis, int16_t menuItem);
// The preview in the current port: the rectangle erased, an axis line across its middle, the
// first axis's ticks (majors at the ends and the middle when shown, minors midway always), then
// for axis kinds 1, 4 and 5 the second axis's three ticks.
void DrawTickPreview(const OptionDialogRecord& r, const Rect& box);

// The check box against chart flag 0x20 of the chart's record (117 for the overlay part): on a
// difference the bit turns and the axes are exchanged; a failed exchange reports message 8,
// restores the bit and resets the box. The record is then written (a failure reports 8); 1.
using AxisSwap = PWStatus (*)();
int16_t ToggleHorizontalBars(OptionItems& items, const OptionDialogRecord& r, int16_t checkItem,
                             AxisSwap swap = nullptr);
// 1 when record 108 of the current chart can be read.
int16_t HasRecord108();
// The settings record id of the title of the port's chart for a title kind 1 to 3 (the title
// slot + 1): -42 for two-dimensional charts, the axis's own record of three-dimensional ones
// (-302 axis 1, -301 axis 3, -303 axis 5); 0 without a chart or a record.
int16_t ChooseAxisTitleRecord(int16_t axisKind, GrafPtr port, int16_t titleKind);

// The dialog's two stubs.
int16_t OptionItemStub(const OptionDialogRecord& r);
int16_t OptionFirstWord(const OptionDialogRecord& r);

}  // namespace chartoptions
