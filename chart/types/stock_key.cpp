/*
 * Builds the key of a stock or candlestick chart as objects in the current chart's list: a frame,
 * two text labels, and either two sample boxes or one sample whisker with ticks. MakeStockKey runs
 * the steps in a fixed order around one StockKeyLayout: the labels are created first because their
 * measured sizes decide how large the frame must be, and they are moved into place last, once the
 * gaps are known. Position, size and the moved and sized flags live in the whisker options record,
 * which placement reads and the frame step writes back. UpdateStockKeyPosition edits the same
 * record when the key is moved or resized, and the next build picks that up.
 */
#include "chart/types/stock_key.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/engine_geometry.h"
#include "chart/types/stock_charts.h"
#include "core/bridges.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr uint32_t kChartFlagHorizontal = 0x20;
// Equal in value to the chart flag above, but it is set in an object's flags, a different word.
constexpr uint32_t kTextObjectFlag = 0x20;
constexpr uint32_t kPolylineObjectFlag = 0x2000;
// The series box records are 36 bytes, while the key's own box records are read as 32, so the two
// need separate buffers.
constexpr int32_t kBoxFormatSize = 36;
// Fields of the whisker options.
constexpr int32_t kKeyRectAt = 4, kKeyOffsetAt = 20, kKeyHeightAt = 28, kKeyWidthAt = 32;
constexpr int32_t kCandleHeightAt = 36, kCandleWidthAt = 40, kWhiskerHeightAt = 44, kWhiskerWidthAt = 48;
// An eight-byte double, unlike the four-byte integers around it.
constexpr int32_t kTickRatioAt = 56;
// Smallest total slack inside the key. Split into three gaps, 4608 gives 1536; split into two,
// 3072 also gives 1536.
constexpr int32_t kMargin = 4608, kHalfMargin = 3072, kTickInset = 1536;

Handle Objects() { return CurrentChart().objectList; }
int16_t Type() { return CurrentChart().chartType; }
bool Candles() { return Type() == kCandlestickChartType; }
bool Horizontal() { return CurrentChartFlagsWord() & kChartFlagHorizontal; }
int16_t FrameRecord() { return Candles() ? kCandleKeyFrameRecordId : kStockKeyFrameRecordId; }
int16_t KeyLabelRecord() { return Candles() ? kCandleKeyLabelRecordId : kStockKeyLabelRecordId; }

// The first four bytes are one flag word shared by the key's flags and the whisker flags such as
// kWhiskerTicksSwapped, so changes must keep the other bits.
uint32_t Options(const StockKeyLayout& k) { return GetU32LE(k.options); }
void SetOptions(StockKeyLayout* k, uint32_t o) { PutU32LE(k->options, o); }
int32_t Field(const StockKeyLayout& k, int32_t at) { return GetI32LE(k.options + at); }
void SetField(StockKeyLayout* k, int32_t at, int32_t v) { PutU32LE(k->options + at, uint32_t(v)); }

// Four consecutive integers in the order top, left, bottom, right, at bytes 4, 8, 12 and 16;
// StoreRect must keep the same order.
LRect StoredRect(const uint8_t* o) {
  return {GetI32LE(o + kKeyRectAt), GetI32LE(o + kKeyRectAt + 4), GetI32LE(o + kKeyRectAt + 8),
          GetI32LE(o + kKeyRectAt + 12)};
}
void StoreRect(uint8_t* o, const LRect& r) {
  PutU32LE(o + kKeyRectAt, uint32_t(r.top));
  PutU32LE(o + kKeyRectAt + 4, uint32_t(r.left));
  PutU32LE(o + kKeyRectAt + 8, uint32_t(r.bottom));
  PutU32LE(o + kKeyRectAt + 12, uint32_t(r.right));
}

// Callers treat any nonzero result as failure, so a negative status is folded into kStatusOK here
// and only positive ones get out.
PWStatus WriteOptions(const StockKeyLayout& k) {
  const PWStatus s = SetChartRecord(kWhiskerOptionsRecordId, 0, 0, k.options, sizeof k.options);
  return s > 0 ? s : kStatusOK;
}

// The buffer is cleared first, so bytes the call does not fill read as zero. An options block left
// at zero has no flags set, and the key is then not shown.
PWStatus Read(int16_t id, int16_t sub, int16_t subsub, uint8_t* out, int32_t length) {
  std::memset(out, 0, size_t(length));
  const PWStatus s = GetChartRecord(id, sub, subsub, out, length);
  return s > 0 ? s : kStatusOK;
}

int16_t NewObject(uint16_t kind) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  return SetObjectKindAndProc(nullptr, Objects(), kind, ObjectProcId(proc));
}

// A rectangle object over r with the format, bounds reset and tagged (id, 1, 0).
PWStatus MakeRect(const LRect& r, const uint8_t* format, int16_t id) {
  const int16_t index = NewObject(kKindRect);
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* o = ObjectRecordAt(Objects(), index);
  std::memcpy(o->attributes, format, sizeof o->attributes);
  o->geometry = r;
  ResetObjectBounds(Objects(), index);
  return SetElementInfo(index, id, 1, 0);
}

// Returns 1 on failure so that callers can OR several results and test once; the second point is
// not tried if the first fails.
int16_t AddPair(LPoint a, LPoint b) { return AddPointToList(a) != 0 || AddPointToList(b) != 0 ? 1 : 0; }

int32_t Height(const LRect& r) { return r.bottom - r.top; }
int32_t Width(const LRect& r) { return r.right - r.left; }

// Clears the mode on every way out of MakeStockKey, including the early error returns. It sets 0
// and does not restore an earlier value.
struct CandleModeReset {
  ~CandleModeReset() { SetStockCandleMode(0); }
};

}  // namespace

// Settles the key's top left corner and starting size, then saves them. The offset from the chart
// frame is what survives a frame move: with the frame top at 1000 and the key at 1500 the offset
// is 500, and a frame top of 2000 later puts a kept key at 2500. A hidden key returns before
// anything is written.
PWStatus PlaceStockKey(StockKeyLayout* k, LPoint anchor, int16_t keepOffset) {
  if (PWStatus s = Read(kWhiskerOptionsRecordId, 0, 0, k->options, sizeof k->options)) return s;
  uint32_t o = Options(*k);
  k->shown = o & kStockKeyShown;
  if (!k->shown) return kStatusOK;
  const bool first = !(o & kStockKeyPlaced);
  if (first) o |= kStockKeyPlaced;
  SetOptions(k, o);
  // Without a size chosen by the user the key restarts at 1 by 1 and SizeStockKey grows it to fit.
  // Otherwise the size saved by the last build would act as a minimum and the key could not shrink
  // when its labels do.
  if (!(o & kStockKeySized)) {
    SetField(k, kKeyHeightAt, 1);
    SetField(k, kKeyWidthAt, 1);
  }
  const LRect frame = CurrentChart().entry.frame;
  const int32_t height = Field(*k, kKeyHeightAt), width = Field(*k, kKeyWidthAt);
  LRect key{};
  if (first) {
    // The first placement ignores any stored size and offset and starts from the anchor.
    key = {anchor.v, anchor.h, anchor.v + 1, anchor.h + 1};
    SetField(k, kKeyOffsetAt, anchor.v - frame.top);
    SetField(k, kKeyOffsetAt + 4, anchor.h - frame.left);
    SetField(k, kKeyHeightAt, 1);
    SetField(k, kKeyWidthAt, 1);
  } else if (keepOffset || (o & kStockKeyMoved)) {
    // A key the user has moved keeps its offset even when the caller does not ask for it.
    key.top = frame.top + Field(*k, kKeyOffsetAt);
    key.left = frame.left + Field(*k, kKeyOffsetAt + 4);
    key.bottom = key.top + height;
    key.right = key.left + width;
  } else {
    // The key follows the anchor, and the offset is rewritten so that a later build that keeps it
    // starts from here.
    key = {anchor.v, anchor.h, anchor.v + height, anchor.h + width};
    SetField(k, kKeyOffsetAt, anchor.v - frame.top);
    SetField(k, kKeyOffsetAt + 4, anchor.h - frame.left);
  }
  StoreRect(k->options, key);
  k->key = key;
  return WriteOptions(*k);
}

// Creates both labels to measure them; where they sit does not matter yet, as PlaceStockKeyLabels
// shifts them afterwards. The two strings have consecutive numbers, the first depending on the
// chart type.
PWStatus MakeStockKeyLabels(StockKeyLayout* k) {
  const int32_t firstString = Candles() ? kStockKeyIncreaseString : kStockKeyOpenString;
  for (int16_t n = 1; n <= 2; ++n) {
    uint8_t record[kStockKeyLabelRecordSize];
    if (PWStatus s = Read(KeyLabelRecord(), 1, n, record, sizeof record)) return s;
    Handle list = Objects();
    const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
    if (index < 0) return kStatusChartNoBlock;
    ObjectRecord* r = ObjectRecordAt(list, index);
    std::memcpy(r->attributes, record, 32);
    r->attributes[4] = 1;
    r->flags |= kTextObjectFlag;
    // Must follow the copy above, which would otherwise overwrite the list handle in these bytes.
    PutSlot(r->attributes + 12, list);
    char16_t text[256] = {};
    const int32_t length = GetWinString(firstString + n - 1, text, 255);
    // The clamp turns a negative length into an empty string and keeps the terminator inside the
    // 256 units.
    text[std::clamp(length, 0, 255)] = 0;
    if (PWStatus s = SetObjectText(list, text, index, 0)) return s;
    k->labelObject[n - 1] = index;
    k->label[n - 1] = ObjectRecordAt(Objects(), index)->geometry;
  }
  k->h1 = Height(k->label[0]);
  k->w1 = Width(k->label[0]);
  k->h2 = Height(k->label[1]);
  k->w2 = Width(k->label[1]);
  return kStatusOK;
}

// Grows the key to its minimum and divides the slack into gaps. For candles 10000 high and 5000
// wide with two labels 8000 by 4000, the minimum is 24608 by 17608; gapX and gapV are then 1536
// and gapL is (24608 - 8000) / 3 = 5536.
void SizeStockKey(StockKeyLayout* k) {
  LRect& key = k->key;
  const int32_t wide = std::max(k->w1, k->w2), tall = std::max(k->h1, k->h2);
  int32_t minHeight, minWidth;
  if (Candles()) {
    const int32_t ch = Field(*k, kCandleHeightAt), cw = Field(*k, kCandleWidthAt);
    minHeight = std::max(2 * ch + kMargin, k->h1 + k->h2 + kMargin);
    minWidth = wide + cw + kMargin;
  } else if (!Horizontal()) {
    const int32_t wh = Field(*k, kWhiskerHeightAt), ww = Field(*k, kWhiskerWidthAt);
    minHeight = std::max(k->h1 + k->h2 + kMargin, wh + kHalfMargin);
    minWidth = wide + ww + kMargin;
  } else {
    // In a horizontal chart the labels stand side by side above the sample, so heights add up as
    // one label row plus the sample, and the two label widths are summed.
    const int32_t wh = Field(*k, kWhiskerHeightAt);
    minHeight = wh + tall + kMargin;
    minWidth = std::max(wh + kHalfMargin, k->w1 + k->w2 + kMargin);
  }
  // Only the bottom and right edges move, and only outward, so the placed corner holds and a
  // larger user size is kept.
  key.bottom = std::max(key.bottom, key.top + minHeight);
  key.right = std::max(key.right, key.left + minWidth);
  const int32_t H = Height(key), W = Width(key);
  if (Candles()) {
    const int32_t ch = Field(*k, kCandleHeightAt), cw = Field(*k, kCandleWidthAt);
    k->gapX = (W - cw - wide) / 3;
    k->gapV = (H - 2 * ch) / 3;
    k->gapL = (H - k->h1 - k->h2) / 3;
  } else if (!Horizontal()) {
    const int32_t wh = Field(*k, kWhiskerHeightAt), ww = Field(*k, kWhiskerWidthAt);
    k->gapX = (W - ww - wide) / 3;
    k->gapV = (H - wh) / 2;
    k->gapL = (H - k->h1 - k->h2) / 3;
  } else {
    const int32_t wh = Field(*k, kWhiskerHeightAt), ww = Field(*k, kWhiskerWidthAt);
    k->gapS = (W - k->w1 - k->w2) / 3;
    k->gapX = (W - ww) / 2;
    k->gapV = (H - wh - tall) / 3;
  }
}

// Sizing has to come first, since the boxes, the whisker and the final label positions all use the
// gaps it computes. The record is written a second time because PlaceStockKey saved the rectangle
// before it had grown.
PWStatus MakeStockKeyFrame(StockKeyLayout* k) {
  SizeStockKey(k);
  uint8_t format[32];
  if (PWStatus s = Read(FrameRecord(), 1, 0, format, sizeof format)) return s;
  if (PWStatus s = MakeRect(k->key, format, FrameRecord())) return s;
  StoreRect(k->options, k->key);
  SetField(k, kKeyHeightAt, Height(k->key));
  SetField(k, kKeyWidthAt, Width(k->key));
  return WriteOptions(*k);
}

// Stacks the increase box above the decrease box. With a key top of 0, a gap of 1536 and a height
// of 10000 they span 1536 to 11536 and 13072 to 23072.
PWStatus MakeKeyCandleBoxes(StockKeyLayout* k) {
  const int32_t ch = Field(*k, kCandleHeightAt), cw = Field(*k, kCandleWidthAt);
  LRect box{k->key.top + k->gapV, k->key.left + k->gapX, 0, 0};
  box.bottom = box.top + ch;
  box.right = box.left + cw;
  const int16_t keyIds[2] = {kStockKeyIncreaseRecordId, kStockKeyDecreaseRecordId};
  const int16_t seriesIds[2] = {kIncreaseBoxRecordId, kDecreaseBoxRecordId};
  for (int i = 0; i < 2; ++i) {
    uint8_t format[32], series[kBoxFormatSize];
    if (PWStatus s = Read(keyIds[i], 1, 0, format, sizeof format)) return s;
    if (PWStatus s = Read(seriesIds[i], 1, 0, series, sizeof series)) return s;
    // Two bytes are taken from the series box so the sample follows the plotted boxes, and the
    // key's record is updated to match; the rest of the format stays the key's own.
    format[0] = series[0];
    format[2] = series[2];
    if (PWStatus s = SetChartRecord(keyIds[i], 1, 0, format, sizeof format); s > 0) return s;
    if (PWStatus s = MakeRect(box, format, keyIds[i])) return s;
    box.top = box.bottom + k->gapV;
    box.bottom = box.top + ch;
  }
  return kStatusOK;
}

// Draws the sample as one polyline object made of three separate segments: the whisker and its two
// ticks.
PWStatus MakeKeyWhisker(StockKeyLayout* k) {
  uint8_t format[32];
  if (PWStatus s = Read(kStockKeyWhiskerRecordId, 1, 0, format, sizeof format)) return s;
  const int32_t wh = Field(*k, kWhiskerHeightAt), ww = Field(*k, kWhiskerWidthAt);
  const bool horizontal = Horizontal();
  LRect r{};
  r.left = k->key.left + k->gapX;
  r.right = r.left + ww;
  if (horizontal) {
    r.bottom = k->key.bottom - k->gapV;
    r.top = r.bottom - wh;
  } else {
    r.top = k->key.top + k->gapV;
    r.bottom = r.top + wh;
  }
  // Tick length is a share of the sample's extent across the whisker, cut to a whole number: a
  // width of 4000 and a ratio of 0.25 give 1000.
  const int32_t t = int32_t((horizontal ? wh : ww) * GetF64LE(k->options + kTickRatioAt));
  // Reversing the sign mirrors both ticks to the opposite sides of the whisker.
  const int32_t sign = (Options(*k) & kWhiskerTicksSwapped) ? -1 : 1;
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusChartNoBlock;
  int16_t failed = 0;
  if (!horizontal) {
    const int32_t cx = r.left + ww / 2;
    failed |= AddPair({r.top, cx}, {r.bottom, cx});
    // Points are given vertical first. Unswapped, the upper tick points left and the lower one
    // right, each set in from its end of the whisker.
    failed |= AddPair({r.top + kTickInset, cx}, {r.top + kTickInset, cx - sign * t});
    failed |= AddPair({r.bottom - kTickInset, cx}, {r.bottom - kTickInset, cx + sign * t});
  } else {
    const int32_t cy = r.top + wh / 2;
    failed |= AddPair({cy, r.left}, {cy, r.right});
    // Unswapped, the left tick points down and the right one up, as v grows downward.
    failed |= AddPair({cy, r.left + kTickInset}, {cy + sign * t, r.left + kTickInset});
    failed |= AddPair({cy, r.right - kTickInset}, {cy - sign * t, r.right - kTickInset});
  }
  // The list is closed before the failure test, so an error return does not leave it open.
  ClosePointList();
  if (failed) return kStatusChartNoBlock;
  Handle list = Objects();
  const int16_t index = NewObject(kKindChartPolyline);
  if (index < 0) return kStatusChartNoBlock;
  LinkPointListObject(list, index, offset);
  ObjectRecord* o = ObjectRecordAt(list, index);
  std::memcpy(o->attributes, format, sizeof o->attributes);
  o->flags |= kPolylineObjectFlag;
  // The bounds come from the points, so the list must already be linked to the object.
  ComputePointListBounds(list, index);
  return SetElementInfo(index, kStockKeyWhiskerRecordId, 1, 0);
}

PWStatus PlaceStockKeyLabels(StockKeyLayout* k) {
  LPoint at[2];
  const LRect& key = k->key;
  if (Candles() || !Horizontal()) {
    const int32_t sample = Candles() ? Field(*k, kCandleWidthAt) : Field(*k, kWhiskerWidthAt);
    // Left gap, sample, second gap: with a gapX of 1536 and a sample 5000 wide the text starts
    // 8072 from the key's left edge.
    at[0] = {key.top + k->gapL, key.left + 2 * k->gapX + sample};
    at[1] = {at[0].v + k->h1 + k->gapL, at[0].h};
  } else {
    at[0] = {key.top + k->gapV, key.left + k->gapS};
    at[1] = {key.top + k->gapV, at[0].h + k->w1 + k->gapS};
  }
  for (int16_t n = 1; n <= 2; ++n) {
    const int16_t index = k->labelObject[n - 1];
    const LRect& was = k->label[n - 1];
    // Shifts by the difference between the wanted corner and the measured one, so the label keeps
    // its size.
    if (PWStatus s = OffsetObjectRects(index, at[n - 1].v - was.top, at[n - 1].h - was.left)) return s;
    ResetObjectBounds(Objects(), index);
    k->label[n - 1] = ObjectRecordAt(Objects(), index)->geometry;
    if (PWStatus s = SetElementInfo(index, KeyLabelRecord(), 1, n)) return s;
  }
  return kStatusOK;
}

// Candle mode is set before the records are read and lasts until the return. A hidden key is a
// success that creates no objects.
PWStatus MakeStockKey(LPoint anchor, int16_t keepOffset) {
  SetStockCandleMode(Candles() ? 1 : 0);
  const CandleModeReset reset;
  StockKeyLayout k;
  if (PWStatus s = PlaceStockKey(&k, anchor, keepOffset)) return s;
  if (!k.shown) return kStatusOK;
  if (PWStatus s = MakeStockKeyLabels(&k)) return s;
  if (PWStatus s = MakeStockKeyFrame(&k)) return s;
  if (PWStatus s = Candles() ? MakeKeyCandleBoxes(&k) : MakeKeyWhisker(&k)) return s;
  if (PWStatus s = PlaceStockKeyLabels(&k)) return s;
  return BringTaggedObjectsToFront(Candles() ? int16_t(291) : int16_t(292));
}

// Records a new key rectangle without touching the objects. A null oldRect means the stored
// rectangle is the one to compare with.
PWStatus UpdateStockKeyPosition(const LRect* oldRect, const LRect* newRect, int16_t byUser) {
  if (!newRect) return paramErr;
  uint8_t o[kWhiskerOptionsSize];
  if (PWStatus s = Read(kWhiskerOptionsRecordId, 0, 0, o, sizeof o)) return s;
  const LRect old = oldRect ? *oldRect : StoredRect(o);
  const LRect frame = CurrentChart().entry.frame;
  const int32_t offsetV = newRect->top - frame.top, offsetH = newRect->left - frame.left;
  const int32_t height = Height(*newRect), width = Width(*newRect);
  // The old size and rectangle must be read before the writes below replace them, or the
  // comparisons for the flags would find no change.
  const int32_t storedHeight = GetI32LE(o + kKeyHeightAt), storedWidth = GetI32LE(o + kKeyWidthAt);
  PutU32LE(o + kKeyOffsetAt, uint32_t(offsetV));
  PutU32LE(o + kKeyOffsetAt + 4, uint32_t(offsetH));
  PutU32LE(o + kKeyHeightAt, uint32_t(height));
  PutU32LE(o + kKeyWidthAt, uint32_t(width));
  const LRect stored{frame.top + offsetV, frame.left + offsetH, frame.top + offsetV + height,
                     frame.left + offsetH + width};
  StoreRect(o, stored);
  // Only a user's change sets the flags, and nothing here clears them. Widening a key from 17608
  // to 20000 marks it sized, so later builds keep that width as a minimum; a shifted corner marks
  // it moved, so they keep its offset.
  if (byUser) {
    uint32_t flags = GetU32LE(o);
    if (height != storedHeight || width != storedWidth) flags |= kStockKeySized;
    if (newRect->top != old.top || newRect->left != old.left) flags |= kStockKeyMoved;
    PutU32LE(o, flags);
  }
  const PWStatus s = SetChartRecord(kWhiskerOptionsRecordId, 0, 0, o, sizeof o);
  return s > 0 ? s : kStatusOK;
}
