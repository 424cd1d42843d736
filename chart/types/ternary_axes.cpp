// The frame parts of the triangle's sides: axis lines, grid lines across the triangle, tick
// marks, tick labels and axis titles.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/tick_lists.h"
#include "chart/label_placement.h"
#include "chart/tick_labels.h"
#include "chart/types/ternary_chart.h"
#include "core/keyed_store.h"
#include "data/value_text.h"
#include "draw/page_coords.h"
#include "objects/chart_text_record.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

namespace {

constexpr int16_t kLabelInfoRecordId = -98;
constexpr int16_t kTickLengthRecordId = -62;
constexpr int32_t kPartFormatSize = 40;
// Bits of the 32-bit word at byte 32 of a 40-byte part format. The tick bits are independent: with
// both set, a tick crosses the side.
constexpr uint32_t kGridShown = 0x8;
constexpr uint32_t kTickOutward = 0x1;
constexpr uint32_t kTickInward = 0x2;
constexpr uint32_t kLabelsHidden = 0x8000;
constexpr uint32_t kTitleHidden = 0x4000;
constexpr uint32_t kAxisDateFlag = 0x10000;
// 0x460 already contains kAlongLineFlag (0x40) but not kTurnedTextFlag (0x2), so clearing the
// former has to come after these bits are set.
constexpr uint32_t kChartTextFlags = 0x460;
constexpr uint32_t kTurnedTextFlag = 0x2;
constexpr uint32_t kAlongLineFlag = 0x40;
constexpr int32_t kLabelGap = 512;
constexpr int32_t kTitleGap = 1024;
constexpr int32_t kTitleGapWithoutLabels = 4096;
constexpr int32_t kReadingDistance = 1000;
constexpr int32_t kVertexClearance = 1024;
constexpr int32_t kLeftVertexClearance = 2024;

Handle Objects() { return CurrentChart().objectList; }

// Lets only positive statuses through as errors. A record that is merely absent reads as success,
// so callers zero their buffers before the call.
PWStatus Read(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  const PWStatus s = GetChartRecord(id, sub, subsub, buffer, length);
  return s > 0 ? s : kStatusOK;
}

// On failure *index is left negative and no object exists, so there is nothing to drop.
PWStatus NewObject(uint16_t kind, int16_t* index) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  *index = SetObjectKindAndProc(nullptr, Objects(), kind, ObjectProcId(proc));
  return *index < 0 ? kStatusChartNoBlock : kStatusOK;
}

// The object is unlinked while its slot is still valid, then the slot is released; the index must
// not be used afterwards.
void DropObject(int16_t index) {
  Handle list = Objects();
  UnlinkObject(list, index);
  ReleaseObjectSlot(list, index);
}

// Sides are numbered 1 to 3 while sideCodes is 0-based, hence the subtraction. The axis number
// returned is the key for that side's chart records and its tick list.
int16_t AxisOf(const TriPoints& tri, int side) { return SideAxisNumber(tri.sideCodes[side - 1]); }

// One tick copied out of the store. The value is a position along the side as PointAlongSide takes
// it: the grid code uses 1 - value as the matching position on the next side.
struct Tick {
  double value;
  bool major;
};

// The tick-list store locked for the length of a step, its lock state put back on every way out.
class TickStoreLock {
 public:
  // The state found on entry is remembered, not assumed unlocked, so these locks can nest. The
  // handle is kept too, so the destructor restores the same store; a chart without a store locks
  // nothing.
  TickStoreLock() : store_(CurrentChart().tickStore) {
    if (store_) {
      state_ = pwml_HGetState(store_);
      pwml_HLock(store_);
    }
  }
  ~TickStoreLock() {
    if (store_) pwml_HSetState(store_, state_);
  }
  // A copy would put the lock state back a second time, possibly while the other holder still
  // relies on the lock.
  TickStoreLock(const TickStoreLock&) = delete;
  TickStoreLock& operator=(const TickStoreLock&) = delete;

 private:
  Handle store_;
  SInt8 state_ = 0;
};

// The entries of the axis's tick list; the store's error when it has none.
PWStatus ReadTicks(int16_t axis, std::vector<Tick>* ticks) {
  // Cleared first, so a failed read leaves an empty list and not the previous axis's ticks.
  ticks->clear();
  Handle store = CurrentChart().tickStore;
  if (!store) return kStatusNotFound;
  // A positive store error is passed on; a plain miss becomes kStatusNotFound, which stops the
  // calling step.
  if (!KeyedStoreFind(store, 0, axis)) return KeyedStoreError > 0 ? PWStatus(KeyedStoreError) : kStatusNotFound;
  const int32_t size = KeyedStoreSize(store, 0, axis);
  const uint8_t* list = reinterpret_cast<const uint8_t*>(KeyedStoreRecordPtr(store, 0, axis, kTickListHeaderSize));
  if (!list) return kStatusNotFound;
  // The stored count is capped by what the record's size can hold: a count of 12 in a record with
  // room for 10 entries gives 10.
  const int32_t count =
      std::min<int32_t>(GetU16LE(list), (size - kTickListHeaderSize) / int32_t(sizeof(TickListEntry)));
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* e = list + kTickListHeaderSize + k * int32_t(sizeof(TickListEntry));
    ticks->push_back({GetF64LE(e), GetI16LE(e + offsetof(TickListEntry, flags)) != 0});
  }
  return kStatusOK;
}

// The unit direction of the side before side i, which points out of the triangle at side i.
void OutwardUnit(const TriPoints& tri, int side, double* uv, double* uh) {
  // Takes the start-to-end direction of the preceding side, so slanted ticks continue that side's
  // line. The differences are formed in double to avoid integer overflow, and a side of zero
  // length gives (0, 0), which leaves points unmoved.
  const int j = TernarySideBefore(side);
  const LPoint s = TernarySideStart(tri, j), e = TernarySideEnd(tri, j);
  const double dv = double(e.v) - s.v, dh = double(e.h) - s.h;
  const double len = std::sqrt(dv * dv + dh * dh);
  *uv = len > 0 ? dv / len : 0;
  *uh = len > 0 ? dh / len : 0;
}

LPoint Moved(LPoint x, double uv, double uh, double distance) {
  return {TruncToInt32(x.v + distance * uv), TruncToInt32(x.h + distance * uh)};
}

// X moved straight out of (or, negative, into) the triangle: sideways from the slanted sides, down
// from the base.
LPoint MovedSquare(LPoint x, int side, int32_t distance) {
  // v grows downward, so the base adds to v while the slanted sides change only h. The distance is
  // therefore measured along the page axes, not at right angles to a slanted side.
  switch (TernaryGeometricSide(side)) {
    case 0: return {x.v, TruncToInt32(double(x.h) + distance)};
    case 2: return {x.v, TruncToInt32(double(x.h) - distance)};
    default: return {TruncToInt32(double(x.v) + distance), x.h};
  }
}

// The rotation code of the axis's labels as an angle; 5 reads as 1.
int32_t LabelAngle(const AxisLabelInfo& info) {
  // Codes 1 to 4 become 0, 90, 180 and 270 degrees, so 3 gives 180. Anything else falls back to
  // code 1, that is 0 degrees.
  int16_t code = info.labelOrientation;
  if (code == 5 || code < 1 || code > 4) code = 1;
  return (code - 1) * 90;
}

// A point-list object of one record and side: the pairs `pairs` appends at each tick taken.
template <class Pairs>
PWStatus MakeSidePolyline(const TriPoints& tri, int side, int16_t recordId, const uint8_t* format, bool majorsOnly,
                          Pairs pairs) {
  // Builds in the order object, point list, ticks, link. Until the list is linked, any error drops
  // the half-made object, so the caller never sees it.
  const int16_t n = AxisOf(tri, side);
  int16_t index = -1;
  if (PWStatus s = NewObject(kKindChartPolyline, &index)) return s;
  AxisRecord axis{};
  PWStatus status = Read(kAxisRecordId, n, 0, &axis, sizeof axis);
  int32_t offset = -1;
  if (!status && (offset = NewPointList()) < 0) status = kStatusChartNoBlock;
  if (!status) {
    // The lock lasts only while the ticks are read and their points appended; it is released
    // before the list is closed and linked.
    TickStoreLock lock;
    std::vector<Tick> ticks;
    status = ReadTicks(n, &ticks);
    for (size_t k = 0; k < ticks.size() && !status; ++k) {
      if (majorsOnly && !ticks[k].major) continue;
      status = pairs(ticks[k].value);
    }
  }
  // An opened list is closed on the error path as well, before the object is dropped, so a failure
  // does not leave it open.
  if (offset >= 0) ClosePointList();
  if (status) {
    DropObject(index);
    return status;
  }
  Handle list = Objects();
  // The points must be attached before the bounds are computed from them.
  LinkPointListObject(list, index, offset);
  ComputePointListBounds(list, index);
  // The record is looked up afresh here, not held across the earlier calls. The format buffer must
  // be at least as long as the attributes.
  std::memcpy(ObjectRecordAt(list, index)->attributes, format, sizeof(ObjectRecord::attributes));
  return SetElementInfo(index, recordId, n, 0);
}

// Points go in by twos, one segment per call. If the second fails the list holds an odd point, but
// the error makes MakeSidePolyline drop the whole object.
PWStatus AddPair(LPoint a, LPoint b) {
  if (const int16_t s = AddPointToList(a)) return s;
  return AddPointToList(b);
}

// The sum is formed in 64 bits: 2,000,000,000 and 1,000,000,000 would overflow 32 bits, yet their
// midpoint 1,500,000,000 fits.
LPoint Midpoint(LPoint a, LPoint b) {
  return {int32_t((int64_t(a.v) + b.v) / 2), int32_t((int64_t(a.h) + b.h) / 2)};
}

// Scales the direction to the distance: from (0, 0) along (3, 4) by 10 gives (6, 8). A zero
// direction has no unit vector, so the start point comes back unchanged.
LPoint Toward(LPoint from, double dv, double dh, double distance) {
  const double len = std::sqrt(dv * dv + dh * dh);
  if (!(len > 0)) return from;
  return {TruncToInt32(from.v + dv * distance / len), TruncToInt32(from.h + dh * distance / len)};
}

// The turn added to a title's angle, by side, direction and layout.
int32_t TitleFlip(int side, bool reversed, bool vertex, bool parallel) {
  // Degrees to add to the title's own rotation. Side 1 heeds the direction only in the vertex
  // layout; side 2 unreversed and side 3 reversed take 270 whatever the layout. Side 3, unreversed
  // with neither layout option, takes 180.
  switch (side) {
    case 1:
      return vertex ? (reversed ? 90 : 270) : (parallel ? 90 : 0);
    case 2:
      if (!reversed) return 270;
      return vertex ? 270 : (parallel ? 90 : 180);
    default:
      if (reversed) return 270;
      return vertex || parallel ? 90 : 180;
  }
}

// The rotated placement with the title's own reading direction.
PWStatus PlaceTernaryTitle(int16_t index, LPoint from, LPoint toward, int32_t distance, int32_t angle, int32_t flip,
                           int32_t options) {
  double sine = 0, cosine = 1;
  TernaryTitleDirection(from, toward, options, &sine, &cosine);
  return PlaceLabelInDirection(index, from, toward, distance, angle, flip, sine, cosine);
}

// Decides whether the tick labels are measured for the title's sake. A read error counts as no
// text, so it does not stop the labels.
bool TitleHasText(int16_t axis) {
  AxisTitleRecord title{};
  if (GetChartRecord(kAxisTitleRecordId, axis, 0, &title, sizeof title) > 0) return false;
  return title.text[0] != 0;
}

}  // namespace

int32_t GetTernaryTickLength(int16_t record, int16_t axis) {
  uint8_t lengths[16] = {};
  if (PWStatus s = GetChartRecord(kTickLengthRecordId, axis, 0, lengths, sizeof lengths); s > 0) return s;
  // The first 32-bit length belongs to record 5, the second to record 6.
  return GetI32LE(lengths + (record == 5 ? 0 : 4));
}

// Distance to the endless line through a and b, without sign, so points on either side count
// alike. Equal h needs its own branch because the slope would divide by zero.
int32_t DistanceFromLine(LPoint a, LPoint b, LPoint p) {
  if (a.h == b.h) return TruncToInt32(std::fabs(double(p.h) - a.h));
  // The line is written as v + m*h + c = 0. With a = (0, 0), b = (4, 3) and p = (0, 3) as (v, h):
  // m = -4/3, c = 0, the sum's size is 4, divided by 5/3 gives 2.4, truncated to 2.
  const double m = (double(b.v) - a.v) / (double(a.h) - b.h);
  const double c = (double(b.h) * a.v - double(a.h) * b.v) / (double(a.h) - b.h);
  if (m == 0) return TruncToInt32(std::fabs(c + p.v));
  return TruncToInt32(std::fabs(c + m * p.h + p.v) / std::sqrt(m * m + 1));
}

void TernaryTitleDirection(LPoint from, LPoint toward, int32_t options, double* sine, double* cosine) {
  const double dv = double(toward.v) - from.v, dh = double(toward.h) - from.h;
  const double len = std::sqrt(dv * dv + dh * dh);
  *sine = 0, *cosine = 1;
  if (!(len > 0)) return;
  // Exactly vertical directions are singled out because the perpendicular cases below would
  // otherwise give cosine -1, which is upside-down text. With the sign switched they give sine 0
  // and cosine 1.
  const bool straightBelow = toward.h == from.h && toward.v > from.v;
  const bool straightAbove = toward.h == from.h && toward.v < from.v;
  // Text along the from-toward line is turned to read left to right, so the cosine is not
  // negative. Both vertical directions end at sine -1. The two branches after this one use the
  // perpendicular instead, with opposite signs for side and vertex titles.
  if (!(options & kTernaryTitlesParallel)) {
    const bool forward = straightAbove || from.h < toward.h;
    *sine = (forward ? dv : -dv) / len;
    *cosine = (forward ? dh : -dh) / len;
  } else if (!(options & kTernaryTitlesAtVertices)) {
    *sine = (straightBelow ? -dh : dh) / len;
    *cosine = (straightBelow ? dv : -dv) / len;
  } else {
    *sine = (straightAbove ? dh : -dh) / len;
    *cosine = (straightAbove ? -dv : dv) / len;
  }
}

PWStatus MakeTernaryAxisLines(TriPoints* tri) {
  for (int side = 1; side <= 3; ++side) {
    const int16_t n = AxisOf(*tri, side);
    AxisRecord axis{};
    if (PWStatus s = Read(kAxisRecordId, n, 0, &axis, sizeof axis)) return s;
    int16_t index = -1;
    if (PWStatus s = NewObject(kKindLine, &index)) return s;
    Handle list = Objects();
    ObjectRecord* r = ObjectRecordAt(list, index);
    const LPoint a = TernarySideStart(*tri, side), b = TernarySideEnd(*tri, side);
    // Holds the end points in drawing order, so top may lie below bottom. UpdateLineBounds derives
    // the ordered bounds and therefore has to follow.
    r->geometry = {a.v, a.h, b.v, b.h};
    std::memcpy(r->attributes, axis.lineAttributes, sizeof r->attributes);
    UpdateLineBounds(list, index);
    if (PWStatus s = SetElementInfo(index, kAxisRecordId, n, 0)) return s;
  }
  return kStatusOK;
}

PWStatus MakeTernaryGridLines(TriPoints* tri) {
  // Record 4 draws a line at every tick, major ones included; record 3 is made after it and takes
  // the major ticks only. The stored record ids are the negatives.
  for (int16_t record : {4, 3}) {
    for (int side = 1; side <= 3; ++side) {
      const int16_t n = AxisOf(*tri, side);
      uint8_t grid[kPartFormatSize] = {};
      if (PWStatus s = Read(int16_t(-record), n, 0, grid, sizeof grid)) return s;
      if (!GetI16LE(grid + 36) || !(GetU32LE(grid + 32) & kGridShown)) continue;
      const int next = TernarySideAfter(side);
      const LPoint s1 = TernarySideStart(*tri, side), e1 = TernarySideEnd(*tri, side);
      const LPoint s2 = TernarySideStart(*tri, next), e2 = TernarySideEnd(*tri, next);
      // Where this side ends at the next one's start, x = 0.25 leaves 0.75 of this side to the
      // shared corner and 0.75 of the next side from it. Equal fractions make the line parallel to
      // the third side.
      if (PWStatus s = MakeSidePolyline(*tri, side, int16_t(-record), grid, record == 3, [&](double x) {
            return AddPair(PointAlongSide(s1, e1, x), PointAlongSide(s2, e2, 1 - x));
          }))
        return s;
    }
  }
  return kStatusOK;
}

PWStatus MakeTernaryTickMarks(TriPoints* tri) {
  const bool square = tri->layout.options & kTernarySquareTicks;
  // As with the grid, record 6 marks every tick and record 5, made later, only the major ones.
  for (int16_t record : {6, 5}) {
    for (int side = 1; side <= 3; ++side) {
      const int16_t n = AxisOf(*tri, side);
      uint8_t tick[kPartFormatSize] = {};
      if (PWStatus s = Read(int16_t(-record), n, 0, tick, sizeof tick)) return s;
      const uint32_t flags = GetU32LE(tick + 32);
      if (!(flags & (kTickOutward | kTickInward))) continue;
      const int32_t c = GetTernaryTickLength(record, n);
      double uv = 0, uh = 0;
      OutwardUnit(*tri, side, &uv, &uh);
      const LPoint s1 = TernarySideStart(*tri, side), e1 = TernarySideEnd(*tri, side);
      if (PWStatus s = MakeSidePolyline(*tri, side, int16_t(-record), tick, record == 5, [&](double x) {
            const LPoint at = PointAlongSide(s1, e1, x);
            // Outward and inward marks are separate pairs that both start on the side, so a tick
            // with both bits adds four points.
            if (flags & kTickOutward) {
              const LPoint out = square ? MovedSquare(at, side, c) : Moved(at, uv, uh, c);
              if (PWStatus s = AddPair(at, out)) return s;
            }
            if (flags & kTickInward) {
              const LPoint in = square ? MovedSquare(at, side, -c) : Moved(at, uv, uh, -double(c));
              if (PWStatus s = AddPair(at, in)) return s;
            }
            return kStatusOK;
          }))
        return s;
    }
  }
  return kStatusOK;
}

PWStatus MakeTernaryTickLabels(TriPoints* tri) {
  // Held for the whole step; ReadTicks copies the entries, so the loop works on its own list while
  // records are written.
  TickStoreLock lock;
  for (int side = 1; side <= 3; ++side) {
    const int16_t n = AxisOf(*tri, side);
    AxisRecord axis{};
    // Unlike the other reads, an absent axis record ends the step too.
    if (PWStatus s = GetChartRecord(kAxisRecordId, n, 0, &axis, sizeof axis)) return s;
    AxisLabelInfo info{};
    if (PWStatus s = Read(kLabelInfoRecordId, n, 0, &info, sizeof info)) return s;
    if (info.flags & kLabelsHidden) continue;
    TickLabelFormat fallback{};
    GetAxisDataFormat(&fallback, &axis, n);
    std::vector<Tick> ticks;
    if (PWStatus s = ReadTicks(n, &ticks)) return s;
    for (size_t i = 0; i < ticks.size(); ++i) {
      // Counts minor ticks too, from 1. With ticks major, minor, major, the labels use value
      // records 1 and 3.
      const int16_t k = int16_t(i + 1);
      TickLabelFormat format{};
      const PWStatus got = GetChartRecord(kValueLabelRecordId, n, k, &format, sizeof format);
      if (got > 0) return got;
      if (got == kStatusChartRecordAbsent) {
        // An empty high nibble in byte 7 means no number format is set, so eight bytes starting at
        // the format word come from the axis's data format.
        if (!(format.style[7] & 0xF0)) std::memcpy(format.style + 6, fallback.style + 6, 8);
        uint8_t kind = format.style[7], detail = format.style[6];
        // A date axis overrides a kind that lacks the 0x80 bit, with detail 0. The word becomes
        // 0x8000, stored as bytes 00 80.
        if ((axis.flags & kAxisDateFlag) && !(kind & 0x80)) {
          kind = 0x80;
          detail = 0;
        }
        PutU16LE(format.style + 6, uint16_t(kind * 256 + detail));
        if (PWStatus s = SetChartRecord(kValueLabelRecordId, n, k, &format, sizeof format); s > 0) return s;
      }
      if (PWStatus s = Read(kLabelInfoRecordId, n, 0, &info, sizeof info)) return s;
      // Tested only after the record is filled in, so minor ticks also get a stored value record
      // but no text object.
      if (!ticks[i].major) continue;
      double value = ticks[i].value;
      char16_t text[kValueTextChars + 1] = {};
      const uint16_t word = GetU16LE(format.style + 6);
      // The word's high byte is the kind, the low byte the detail. Currency reads its extra value
      // at style byte 20, the other formats at byte 10.
      if (IsCurrencyFormatKind(word >> 8))
        FormatCurrency(&value, text, GetI32LE(format.style + 20), word & 0xFF);
      else
        FormatValueText(&value, text, word, GetI32LE(format.style + 10));
      int16_t index = -1;
      if (PWStatus s = NewObject(kKindChartText, &index)) return s;
      Handle list = Objects();
      ObjectRecord* r = ObjectRecordAt(list, index);
      std::memcpy(r->attributes, format.style, sizeof r->attributes);
      r->flags |= kChartTextFlags;
      // Labels that follow the ticks go through PlaceLabelAlongLine, and the turned flag copied in
      // with the style is cleared for them.
      if (tri->layout.options & kTernaryLabelsAlongTicks) r->flags &= ~kTurnedTextFlag;
      const int16_t code = info.labelOrientation;
      // The order matters: wrap width, then text, then bounds, because PlaceTernaryTickLabel takes
      // the label's height from those bounds.
      SetLabelWrapWidth(index, &axis, n, code);
      if (PWStatus s = SetObjectText(list, text, index, uint16_t(code))) {
        DropObject(index);
        return s;
      }
      ResetObjectBounds(list, index);
      if (PWStatus s = PlaceTernaryTickLabel(tri, index, value, side, format.userOffset)) return s;
      if (PWStatus s = SetElementInfo(index, kValueLabelRecordId, n, k)) return s;
      if (PWStatus s = ApplyChartTextStyle(index, format.style, format.style[4])) return s;
    }
  }
  return kStatusOK;
}

PWStatus PlaceTernaryTickLabel(TriPoints* tri, int16_t index, double value, int side, LPoint offset) {
  const int16_t n = AxisOf(*tri, side);
  // The length of record 5's ticks sets the label's distance, even when those ticks are not drawn.
  const int32_t d0 = GetTernaryTickLength(5, n);
  uint8_t lengths[16] = {}, tick[kPartFormatSize] = {};
  if (PWStatus s = Read(kTickLengthRecordId, n, 0, lengths, sizeof lengths)) return s;
  if (PWStatus s = Read(-5, n, 0, tick, sizeof tick)) return s;
  AxisLabelInfo info{};
  if (PWStatus s = Read(kLabelInfoRecordId, n, 0, &info, sizeof info)) return s;
  const int32_t angle = LabelAngle(info);
  const ObjectRecord* r = ObjectRecordAt(Objects(), index);
  if (!r) return kStatusNotFound;
  const int32_t height = r->bounds.bottom - r->bounds.top;
  const LPoint x = PointAlongSide(TernarySideStart(*tri, side), TernarySideEnd(*tri, side), value);
  double uv = 0, uh = 0;
  OutwardUnit(*tri, side, &uv, &uh);
  if (tri->layout.options & kTernaryLabelsAlongTicks) {
    const LPoint y = Moved(x, uv, uh, d0);
    if (PWStatus s = PlaceLabelAlongLine(index, x, y, height / 4 + d0 + kLabelGap, angle)) return s;
  } else {
    // Tick length, a quarter of the text height and a fixed gap: length 300 and height 800 give
    // 300 + 200 + 512 = 1012. The layout along the ticks uses the same sum.
    const int32_t d = d0 + height / 4 + kLabelGap;
    const LPoint y = (tri->layout.options & kTernarySquareTicks) ? MovedSquare(x, side, d) : Moved(x, uv, uh, d);
    static constexpr int32_t kFlips[3] = {0, 270, 180};
    // The line is anchored 1000 to the right of the target and measured 1000 back, so it ends on
    // the target and is horizontal whatever the side's slope.
    if (PWStatus s = PlaceLabelAtAngle(index, {y.v, y.h + kReadingDistance}, y, kReadingDistance, angle,
                                       kFlips[TernaryGeometricSide(side)]))
      return s;
  }
  // The user's own offset is applied before the corners are measured, so a label dragged outward
  // pushes the axis title out with it.
  if (offset.v || offset.h)
    if (PWStatus s = OffsetObjectRects(index, offset.v, offset.h)) return s;
  if (TitleHasText(n)) {
    const ObjectRecord* placed = ObjectRecordAt(Objects(), index);
    // The rotated box is stored as three corners: geometry holds two, origin the third. The fourth
    // completes the parallelogram: (0, 0), (0, 40) and (10, 0) give (10, 40).
    const LPoint c0{placed->geometry.top, placed->geometry.left}, c1{placed->geometry.bottom, placed->geometry.right};
    const LPoint c2 = placed->origin;
    const LPoint c3{c1.v + c2.v - c0.v, c1.h + c2.h - c0.h};
    const LPoint a = TernarySideStart(*tri, side), b = TernarySideEnd(*tri, side);
    int32_t& extent = tri->labelExtents[side - 1];
    // Only ever grows, from whatever tri already carries. MakeTernaryAxisTitles reads it, so the
    // labels have to be placed before the titles.
    for (const LPoint& c : {c0, c1, c2, c3}) extent = std::max(extent, DistanceFromLine(a, b, c));
  }
  return kStatusOK;
}

PWStatus MakeTernaryAxisTitles(TriPoints* tri) {
  const int32_t options = tri->layout.options;
  const bool vertex = options & kTernaryTitlesAtVertices;
  const bool parallel = options & kTernaryTitlesParallel;
  const bool reversed = CurrentChartFlagsWord() & kTernaryFlagCounterClockwise;
  const LRect frame = CurrentChart().entry.frame;
  // With nothing made yet the triangle itself is what the vertex titles keep clear of.
  LRect made = frame;
  // Taken once before the loop, so the titles clear the ticks and labels already made but do not
  // push one another outward.
  if (vertex) GetSelectionBounds(nullptr, Objects(), &made, 0, nullptr);
  for (int side = 1; side <= 3; ++side) {
    const int16_t n = AxisOf(*tri, side);
    AxisLabelInfo info{};
    if (PWStatus s = Read(kLabelInfoRecordId, n, 0, &info, sizeof info)) return s;
    if (info.flags & kTitleHidden) continue;
    AxisTitleRecord title{};
    if (PWStatus s = Read(kAxisTitleRecordId, n, 0, &title, sizeof title)) return s;
    if (title.text[0] == 0) continue;
    AxisRecord axis{};
    if (PWStatus s = Read(kAxisRecordId, n, 0, &axis, sizeof axis)) return s;

    const LPoint start = TernarySideStart(*tri, side), end = TernarySideEnd(*tri, side);
    const int32_t extent = tri->labelExtents[side - 1];
    LPoint from{}, target{}, middle = Midpoint(start, end);
    if (!vertex) {
      // Swapping the ends for a reversed triangle keeps the perpendicular pointing outward. A base
      // running from h 100 to h 0 at one v gives dv = 100 and dh = 0, which is straight down.
      const LPoint s = reversed ? end : start, e = reversed ? start : end;
      const double dv = double(s.h) - e.h, dh = double(e.v) - s.v;
      // A label extent of 2000 gives 3024. Hidden labels add nothing to the extent, so a larger
      // fixed gap takes over.
      const int32_t gap = extent + ((info.flags & kLabelsHidden) ? kTitleGapWithoutLabels : kTitleGap);
      target = Toward(middle, dv, dh, gap);
      from = middle;
    } else {
      // The title belongs to the corner where its side ends. The top corner moves up only if
      // something made lies above it; the lower corners are set outside the bounds of everything
      // made.
      LPoint v = end;
      if (end.v == frame.top) v.v = std::min(end.v, made.top);
      else if (end.h == frame.right) v = {made.bottom + kVertexClearance, made.right + kVertexClearance};
      else v = {made.bottom + kVertexClearance, made.left - kLeftVertexClearance};
      const int before = TernarySideBefore(side);
      // The preceding side lies opposite this corner, so the line from its midpoint through the
      // corner gives the outward direction.
      const LPoint m2 = Midpoint(TernarySideStart(*tri, before), TernarySideEnd(*tri, before));
      target = Toward(v, double(v.v) - m2.v, double(v.h) - m2.h, kVertexClearance);
      from = v;
    }

    // The triangle's one rotation code turns its titles as well as its labels.
    AxisLabelInfo turned = info;
    turned.titleOrientation = info.labelOrientation;
    int16_t index = -1;
    if (PWStatus s = CreateAxisTitleObject(&title, n, &turned, &index)) return s;
    ObjectRecord* r = ObjectRecordAt(Objects(), index);
    r->flags |= kChartTextFlags;
    if (parallel) r->flags &= ~kTurnedTextFlag;
    int16_t code = info.labelOrientation;
    // Code 5 is drawn as code 1, but also loses the along-line bit: of the 0x460 just set, 0x420
    // remains.
    if (code == 5) {
      code = 1;
      r->flags &= ~kAlongLineFlag;
    }
    if (code < 1 || code > 4) code = 1;
    const int32_t angle = (code - 1) * 90;
    const int32_t flip = TitleFlip(side, reversed, vertex, parallel);

    LPoint placeFrom = from;
    int32_t distance = kReadingDistance;
    LPoint toward = target;
    // Titles that are not parallel get a start 1000 to the right of the target, so their direction
    // comes out as sine 0, cosine 1. Parallel side titles are measured from the side's midpoint,
    // just past the label extent; parallel vertex titles keep the distance of 1000.
    if (!parallel) placeFrom = {target.v, target.h + kReadingDistance};
    else if (!vertex) distance = extent + kLabelGap;
    if (PWStatus s = PlaceTernaryTitle(index, placeFrom, toward, distance, angle, flip, options)) return s;
    if (title.offset.v || title.offset.h)
      if (PWStatus s = OffsetObjectRects(index, title.offset.v, title.offset.h)) return s;
    if (PWStatus s = SetElementInfo(index, kAxisTitleRecordId, n, 0)) return s;
  }
  return kStatusOK;
}
