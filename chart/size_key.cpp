/*
 * Builds a chart's size key: sample circles, or a scaled line or arrow with tick marks, plus value
 * labels and a box behind them. MakeSizeKey reads the key's record and the size axis, fixes the
 * position, computes the scale that SizeForValue applies, then makes objects whose indices gather
 * in the shared SizeKeyWork. Axis, mode and page range must be set before the scale, and the scale
 * before any tick, circle or label. MakeBox comes last: it measures the gathered objects, shifts
 * them together onto the stored corner and writes the record back. SetBubbleKeyRect changes only
 * that record, which steers the next build.
 */
#include "chart/size_key.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/axis_label_placement.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/element_labels.h"
#include "chart/engine/axis_label_sides.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/engine/grid_lines.h"
#include "chart/engine/tick_looper.h"
#include "chart/tick_labels.h"
#include "chart/types/size_key_ops.h"
#include "core/cell_record.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/point_list.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int16_t kVectorKeyStyle = 3;
constexpr uint32_t kVectorKeyFlags = 0x1 | 0x8;
constexpr int32_t kMajorLengthAt = 0, kMinorLengthAt = 4;

// The sum is formed in 64 bits and clamped, so a coordinate near the limit of int32 stops there
// and does not wrap to the opposite sign.
int32_t Add32(int32_t a, int64_t d) { return SaturateToInt32(int64_t(a) + d); }

Handle Objects() { return CurrentChart().objectList; }
ObjectRecord* Object(int16_t index) { return ObjectRecordAt(Objects(), index); }

bool IsVectorType(int16_t type) { return type == 44 || type == 50; }
bool HidesWithFlag(int16_t type) { return type == 39 || IsVariationChartType(type); }

// By value: the rectangles of the packed records are never referenced in place.
LRect Moved(LRect r, int64_t dv, int64_t dh) {
  return {SaturateToInt32(r.top + dv), SaturateToInt32(r.left + dh), SaturateToInt32(r.bottom + dv),
          SaturateToInt32(r.right + dh)};
}

LRect Normalized(LRect r) {
  NormalizeLRect(&r);
  return r;
}

int32_t Width(LRect r) { return SaturateToInt32(int64_t(r.right) - r.left); }
int32_t Height(LRect r) { return SaturateToInt32(int64_t(r.bottom) - r.top); }

void Unite(const LRect& r, bool* any, LRect* into) {
  // The first rectangle replaces the target, whatever it held. Merging into a zero rectangle would
  // stretch the result to the page origin: {100, 100, 200, 200} would come out as {0, 0, 200,
  // 200}.
  if (!*any) {
    *into = r;
    *any = true;
    return;
  }
  into->top = std::min(into->top, r.top);
  into->left = std::min(into->left, r.left);
  into->bottom = std::max(into->bottom, r.bottom);
  into->right = std::max(into->right, r.right);
}

int16_t NewObject(uint16_t kind) {
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kind), &proc);
  return SetObjectKindAndProc(nullptr, Objects(), kind, ObjectProcId(proc));
}

// A line, oval or rectangle over the geometry with the attributes, keyed.
PWStatus MakeShape(SizeKeyWork* w, uint16_t kind, LRect geometry, const uint8_t* attributes, int16_t id,
                   int16_t sub, int16_t* made) {
  const int16_t index = NewObject(kind);
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* r = Object(index);
  r->geometry = geometry;
  // The geometry keeps its direction, as a line may run either way, while the bounds are sorted
  // because the unions and sizes rely on top <= bottom and left <= right.
  r->bounds = Normalized(geometry);
  std::memcpy(r->attributes, attributes, 32);
  // Listed before the key is set, so that the object is in the work list even when SetElementInfo
  // fails; what is in that list is measured, moved and released together.
  w->objects.push_back(index);
  if (made) *made = index;
  return SetElementInfo(index, id, sub, 0);
}

// The points of a chart-built shape move with it: they are page points in the pool.
void ShiftPoints(int16_t index, int32_t dv, int32_t dh) {
  ObjectRecord* r = Object(index);
  if (!r || !(r->flags & kObjPointPoolLink)) return;
  Handle pool = GetSlotPtr<char*>(reinterpret_cast<const uint8_t*>(r) + kPointListPoolField);
  const int32_t offset = GetI32LE(reinterpret_cast<const uint8_t*>(r) + kPointListOffsetField);
  // The offset leads into the pool's block; this check keeps the loop below from writing outside
  // it when the handle or the list is bad.
  if (!IsValidHandle(pool) || PointListExtent(pool, offset) < 0) return;
  uint8_t* list = reinterpret_cast<uint8_t*>(*pool) + offset;
  const uint16_t count = GetU16LE(list);
  for (int32_t i = 0; i < count; ++i) {
    uint8_t* p = list + kPointListHeaderSize + i * kPointListPointSize;
    PutU32LE(p, uint32_t(SaturateToInt32(int64_t(GetI32LE(p)) + dv)));
    PutU32LE(p + 4, uint32_t(SaturateToInt32(int64_t(GetI32LE(p + 4)) + dh)));
  }
}

}  // namespace

// An object linked to the point pool is drawn from its page points, so these are shifted and the
// bounds derived from them again; other objects just have their rectangles offset. Moving only the
// rectangles of the tick-mark object would leave its marks behind. Free slots and indices without
// a record are ignored.
void MoveSizeKeyObject(int16_t index, int32_t dv, int32_t dh) {
  const ObjectRecord* r = Object(index);
  if (!r || r->kind == kKindFreeSlot) return;
  if (r->flags & kObjPointPoolLink) {
    ShiftPoints(index, dv, dh);
    ComputePointListBounds(Objects(), index);
    return;
  }
  OffsetObjectRects(index, dv, dh);
}

namespace {

void MoveObject(int16_t index, int32_t dv, int32_t dh) { MoveSizeKeyObject(index, dv, dh); }

LRect BoundsOf(int16_t index) {
  const ObjectRecord* r = Object(index);
  return r ? Normalized(r->bounds) : LRect{};
}

// The side of the tick its label stands on, as the element end MakeElementLabel takes.
int16_t LabelSide(uint32_t flags) {
  // Labels stand right of a vertical key and below a horizontal one; the flag turns this to left
  // and above.
  const bool other = flags & kSizeKeyLabelsOtherSide;
  if (flags & kSizeKeyVertical) return other ? kElementEndLeft : kElementEndRight;
  return other ? kElementEndTop : kElementEndBottom;
}

// The reference rectangle reaches back from the tick, so that its end lies on the tick and a
// label placed outside the end stands just beyond it.
LRect LabelReference(LPoint t, int16_t side) {
  // With the reach R, a tick at v 1000 labelled below gives a rectangle from 1000 - R to 1000 of
  // no width, whose bottom end is the tick itself.
  const int32_t R = kSizeKeyLabelReach;
  switch (side) {
    case kElementEndBottom: return {Add32(t.v, -R), t.h, t.v, t.h};
    case kElementEndTop: return {t.v, t.h, Add32(t.v, R), t.h};
    case kElementEndRight: return {t.v, Add32(t.h, -R), t.v, t.h};
    default: return {t.v, t.h, t.v, Add32(t.h, R)};
  }
}

// The middle of a sample's edge on the label side.
LPoint SampleEdge(const LRect& s, int16_t side) {
  // The sums are made in 64 bits, since two large coordinates can exceed int32 before the halving.
  const int32_t cv = int32_t((int64_t(s.top) + s.bottom) / 2), ch = int32_t((int64_t(s.left) + s.right) / 2);
  switch (side) {
    case kElementEndBottom: return {s.bottom, ch};
    case kElementEndTop: return {s.top, ch};
    case kElementEndRight: return {cv, s.right};
    default: return {cv, s.left};
  }
}

// Everything the labels read once.
struct LabelSetup {
  TickLabelFormat format{};
  int16_t mode = 0;
  int16_t side = 0;
  int32_t tickGap = 0;  // the outward tick on the label side
};

PWStatus ReadLabelSetup(const SizeKeyWork& w, LabelSetup* out) {
  // Here, as in ReadTickSetup, only a positive status stops the work; after zero or a negative one
  // it goes on with the buffer, which was zeroed beforehand. The tick gap is not known yet and is
  // filled in by MakeSizeKey.
  if (PWStatus s = GetChartRecord(kSizeKeyLabelRecordId, kSizeAxis, 0, &out->format, sizeof out->format); s > 0)
    return s;
  AxisLabelInfo info{};
  if (PWStatus s = GetChartRecord(kAxisLabelInfoRecordId, kSizeAxis, 0, &info, sizeof info); s > 0) return s;
  out->mode = info.labelOrientation;
  out->side = LabelSide(w.record.flags);
  return kStatusOK;
}

// Label n (from 1) of a value against the tick point t; its entry remembers it.
PWStatus MakeLabel(SizeKeyWork* w, const LabelSetup& setup, int16_t mode, int16_t n, double value, LPoint t,
                   SizeKeyEntry* entry) {
  // A format stored for label n replaces the axis-wide one. It is read into a variable of its own
  // and taken over only on kStatusOK, so a read that fails leaves the common format whole.
  TickLabelFormat format = setup.format;
  TickLabelFormat own;
  if (GetChartRecord(kSizeKeyLabelRecordId, kSizeAxis, n, &own, sizeof own) == kStatusOK) format = own;
  CellRecord cell;
  AxisRecord axis = w->axis;
  // The flag goes into a copy, so that w->axis stays as the scale was computed from it.
  axis.flags |= kAxisValue;
  double shown = value;
  if (PWStatus s = MakeTickLabelText(&cell, TickLabelFormatWord(format), &shown, &axis, nullptr,
                                     GetI32LE(format.style + 20), GetI32LE(format.style + 10)))
    return s;
  // A value whose text comes out empty gets no object and is no error; its entry's labelObject is
  // left untouched, and later loops skip entries where that is negative.
  if (!(cell.flags & kCellText) || cell.TextLength() == 0) return kStatusOK;

  Handle list = Objects();
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartText, ObjectProcId(ChartTextObjectProc));
  if (index < 0) return kStatusChartNoBlock;
  std::memcpy(Object(index)->attributes, format.style, sizeof format.style);
  char16_t text[kCellTextMax + 1] = {};
  std::memcpy(text, cell.v.text, size_t(cell.TextLength()) * sizeof(char16_t));
  // Until its index stands in w->objects the object is known only here, so a failure has to free
  // it on the spot.
  if (PWStatus s = SetObjectText(list, text, index, uint16_t(mode))) {
    FreeObjectRecord(list, index);
    return s;
  }
  w->objects.push_back(index);
  entry->labelObject = index;
  if (ObjectRecord* r = Object(index)) r->bounds = Normalized(r->geometry);
  if (PWStatus s = SetElementInfo(index, kSizeKeyLabelRecordId, kSizeAxis, n)) return s;
  ApplyChartTextStyle(index, format.style, format.style[kLabelJustificationAt]);

  LabelRecord label{};
  std::memcpy(label.textFormat, format.style, sizeof label.textFormat);
  label.position = kLabelOutsideEnd;
  label.orientation = mode;
  label.flags = kLabelOrientationValid;
  const LRect reference = LabelReference(t, setup.side);
  if (PWStatus s = MakeElementLabel(index, &reference, setup.side, &label)) return s;
  // Written again after the placement, so that a nonzero justification from the format is the one
  // the object ends with.
  if (ObjectRecord* r = Object(index); r && format.style[kLabelJustificationAt] != 0)
    r->attributes[kLabelJustificationAt] = format.style[kLabelJustificationAt];
  // The user's offset is left out for circles; in a stacked key StackSizeKeyEntries sets labels by
  // absolute position and would cancel it anyway.
  if (!(w->record.flags & kSizeKeyCircles)) OffsetObjectRects(index, format.userOffset.v, format.userOffset.h);
  entry->label = BoundsOf(index);
  return kStatusOK;
}

// The tick point of a value on the size axis line, moved past the outward tick.
LPoint AxisTick(const SizeKeyWork& w, const LabelSetup& setup, double value) {
  // On an axis key the scale maps values straight to page coordinates, so p is a vertical position
  // for a vertical line and a horizontal one otherwise. The gap then moves the point off the line
  // towards the labels, with down and right positive.
  const int32_t p = TruncToInt32(SizeForValue(&w, value));
  const LRect line = w.record.line;
  const int32_t g = setup.tickGap;
  switch (setup.side) {
    case kElementEndBottom: return {Add32(line.top, g), p};
    case kElementEndTop: return {Add32(line.top, -g), p};
    case kElementEndRight: return {p, Add32(line.left, g)};
    default: return {p, Add32(line.left, -g)};
  }
}

// The labels of the size axis, one per sample value.
PWStatus MakeAxisLabels(SizeKeyWork* w, const LabelSetup& setup, int16_t mode) {
  // Values and entries run in parallel: MakeTickMarks appends to both for each major tick, so it
  // has to run first. Label numbers start at 1, because index 0 holds the format common to the
  // whole axis.
  for (size_t i = 0; i < w->values.size(); ++i) {
    SizeKeyEntry& entry = w->entries[i];
    const LPoint t = AxisTick(*w, setup, w->values[i]);
    if (PWStatus s = MakeLabel(w, setup, mode, int16_t(i + 1), w->values[i], t, &entry)) return s;
  }
  return kStatusOK;
}

bool LabelsOverlap(const SizeKeyWork& w) {
  bool first = true;
  LRect previous{};
  for (const SizeKeyEntry& e : w.entries) {
    // Only neighbours in value order are tested. Entries without a label are passed over, so when
    // the second label is empty the first and third are compared.
    if (e.labelObject < 0) continue;
    if (!first && LRectsIntersect(&e.label, &previous)) return true;
    previous = e.label;
    first = false;
  }
  return false;
}

// Labels at the side that run into each other are made again turned.
PWStatus RemoveOverlappingKeyLabels(SizeKeyWork* w, const LabelSetup& setup) {
  // Any mode but the automatic one is kept, even if its labels overlap.
  if (setup.mode != kPlacementAutomatic || !LabelsOverlap(*w)) return kStatusOK;
  Handle list = Objects();
  for (SizeKeyEntry& e : w->entries) {
    if (e.labelObject < 0) continue;
    FreeObjectRecord(list, e.labelObject);
    // The freed index must leave the work list too, or it would later be measured, moved or freed
    // again, when its slot may hold another object. The entries themselves stay, so MakeAxisLabels
    // refills them in place.
    w->objects.erase(std::remove(w->objects.begin(), w->objects.end(), e.labelObject), w->objects.end());
    e.labelObject = -1;
    e.label = {};
  }
  return MakeAxisLabels(w, setup, kPlacementOverlapping);
}

struct TickSetup {
  GridTick major{}, minor{};
  int32_t majorLength = 0, minorLength = 0;
};

PWStatus ReadTickSetup(TickSetup* t) {
  uint8_t lengths[16] = {};
  if (PWStatus s = GetChartRecord(kTickLengthRecordId, kSizeAxis, 0, lengths, sizeof lengths); s > 0) return s;
  t->majorLength = GetI32LE(lengths + kMajorLengthAt);
  t->minorLength = GetI32LE(lengths + kMinorLengthAt);
  if (PWStatus s = GetChartRecord(-5, kSizeAxis, 0, &t->major, sizeof t->major); s > 0) return s;
  if (PWStatus s = GetChartRecord(-6, kSizeAxis, 0, &t->minor, sizeof t->minor); s > 0) return s;
  return kStatusOK;
}

uint32_t TickFlags(const GridTick& tick) {
  uint32_t flags;
  std::memcpy(&flags, reinterpret_cast<const uint8_t*>(&tick) + offsetof(GridTick, flags), sizeof flags);
  uint16_t shown;
  std::memcpy(&shown, reinterpret_cast<const uint8_t*>(&tick) + offsetof(GridTick, shown), sizeof shown);
  // A zero in shown suppresses both sides whatever the side bits say; otherwise just those two
  // bits pass.
  return shown ? flags & (kGridTickFirstSide | kGridTickSecondSide) : 0;
}

// The entries of axis 5's tick list; none without a list.
PWStatus ReadTicks(std::vector<TickListEntry>* ticks) {
  TickListLooper looper;
  const PWStatus s = StartTickList(&looper, kTickLoopMajor | kTickLoopMinor, kSizeAxis, 1, 0, 0);
  // A size axis without a tick list is no error: the key is then built without tick marks, samples
  // or labels.
  if (s == kStatusNotFound) return kStatusOK;
  if (s) return s;
  ticks->resize(size_t(looper.entryCount));
  for (int16_t j = 0; j < looper.entryCount; ++j) TickEntryAt(&looper, &(*ticks)[size_t(j)], j);
  return kStatusOK;
}

// One kind-24 object with a tick mark across the line for every entry; the major values become
// the samples.
PWStatus MakeTickMarks(SizeKeyWork* w, const std::vector<TickListEntry>& ticks, const TickSetup& t) {
  const bool vertical = w->record.flags & kSizeKeyVertical;
  const LRect line = w->record.line;
  std::vector<LPoint> points;
  for (const TickListEntry& e : ticks) {
    const bool major = e.flags & kTickMajor;
    // This comes before the test of the sides, so a major value gets its entry, and later its
    // label, even when its tick marks are switched off.
    if (major) {
      w->values.push_back(e.value);
      w->entries.push_back({});
    }
    const uint32_t sides = TickFlags(major ? t.major : t.minor);
    if (!sides) continue;
    const int32_t length = major ? t.majorLength : t.minorLength;
    const int32_t p = TruncToInt32(SizeForValue(w, e.value));
    const bool first = sides & kGridTickFirstSide, second = sides & kGridTickSecondSide;
    if (vertical) {
      // Points go in pairs, one pair to a mark, and an end whose side is off lies on the line
      // itself. With line.left 500 and length 40 the first side alone gives 460 to 500, both sides
      // 460 to 540. The first side is the left one here and the lower one for a horizontal line.
      points.push_back({p, Add32(line.left, first ? -length : 0)});
      points.push_back({p, Add32(line.left, second ? length : 0)});
    } else {
      points.push_back({Add32(line.top, first ? length : 0), p});
      points.push_back({Add32(line.top, second ? -length : 0), p});
    }
  }
  if (points.empty()) return kStatusOK;
  const int16_t index = NewObject(kKindChartPolyline);
  if (index < 0) return kStatusChartNoBlock;
  Handle list = Objects();
  // Once NewPointList has succeeded the list is open, and it is closed on failure as well as
  // before it is linked to the object.
  const int32_t offset = NewPointList();
  if (offset < 0) {
    FreeObjectRecord(list, index);
    return kStatusChartNoBlock;
  }
  for (const LPoint& p : points) {
    if (AddPointToList(p) != 0) {
      ClosePointList();
      FreeObjectRecord(list, index);
      return kStatusChartNoBlock;
    }
  }
  ClosePointList();
  LinkPointListObject(list, index, offset);
  ComputePointListBounds(list, index);
  ObjectRecord* r = ObjectRecordAt(list, index);
  // Major and minor marks share one object and therefore one look, that of the major ticks.
  std::memcpy(r->attributes, t.major.attributes, sizeof t.major.attributes);
  w->objects.push_back(index);
  return SetElementInfo(index, -5, kSizeAxis, 0);
}

// The circles of the non-zero major values, each with its label.
PWStatus MakeSampleCircles(SizeKeyWork* w, const std::vector<TickListEntry>& ticks, const LabelSetup& setup,
                           LPoint origin) {
  for (const TickListEntry& e : ticks) {
    // Zero gets no circle, and the numbers follow the circles made, not the ticks: with major
    // ticks 0, 50 and 100, the value 50 is sample 1 and 100 is sample 2.
    if (!(e.flags & kTickMajor) || NearlyEqual(e.value, 0.0)) continue;
    const int16_t n = int16_t(w->values.size() + 1);
    uint8_t attributes[32] = {};
    if (PWStatus s = GetChartRecord(kSizeKeySampleRecordId, n, 0, attributes, sizeof attributes); s > 0) return s;
    // The page range of a circle key starts at 0, so the scaled value is a diameter. The circles
    // all begin at the same top-left corner; in a stacked key StackSizeKeyEntries moves them
    // apart.
    const int32_t d = std::abs(TruncToInt32(SizeForValue(w, e.value)));
    w->values.push_back(e.value);
    SizeKeyEntry entry;
    entry.sample = {origin.v, origin.h, Add32(origin.v, d), Add32(origin.h, d)};
    if (PWStatus s = MakeShape(w, kKindOval, entry.sample, attributes, kSizeKeySampleRecordId, n,
                               &entry.sampleObject))
      return s;
    const PWStatus s = MakeLabel(w, setup, setup.mode, n, e.value, SampleEdge(entry.sample, setup.side), &entry);
    w->entries.push_back(entry);
    if (s) return s;
    // The index test lets the first circle count as the largest even at diameter 0; among equal
    // diameters the earlier one stays.
    if (d > w->largestSample || w->largestIndex < 0) {
      w->largestSample = d;
      w->largestIndex = n;
    }
  }
  return kStatusOK;
}

}  // namespace

// The first pass finds the widest sample and label, which fix the two columns (rows in a
// horizontal key); the second places each pair centred on each other. Take a vertical key from 0
// with pad and gap 0, spacing 10, samples of 40 and 60 and labels 20 high on the normal side. The
// label column starts at 60 + 10 = 70. Entry 1 has its sample at v 0, h 10 and its label at v 10;
// entry 2 begins at v 40 + 2 * 10 = 60.
void StackSizeKeyEntries(SizeKeyWork* w, LPoint origin, int32_t pad, int32_t gap) {
  const uint32_t flags = w->record.flags;
  const bool vertical = flags & kSizeKeyVertical, swap = flags & kSizeKeyLabelsOtherSide;
  const bool centred = flags & kSizeKeyLabelsCentred;
  const int32_t spacing = w->record.spacing;
  auto along = [&](const LRect& r) { return vertical ? Height(r) : Width(r); };
  auto across = [&](const LRect& r) { return vertical ? Width(r) : Height(r); };
  int32_t sampleColumn = 0, labelColumn = 0;
  for (const SizeKeyEntry& e : w->entries) {
    if (e.sampleObject >= 0) sampleColumn = std::max(sampleColumn, across(e.sample));
    if (e.labelObject >= 0) labelColumn = std::max(labelColumn, across(e.label));
  }
  const int32_t start = vertical ? origin.h : origin.v;
  const int64_t between = int64_t(spacing) + gap;
  const int32_t sampleStart = swap ? Add32(start, labelColumn + between) : start;
  const int32_t labelStart = swap ? start : Add32(start, sampleColumn + between);
  int64_t position = vertical ? origin.v : origin.h;
  // Puts an object at (along, across) by its drawn bounds' top-left.
  auto place = [&](int16_t index, LRect* rect, int64_t a, int64_t c) {
    // The move is relative to the rectangle held in the entry, so that must match the drawn bounds
    // beforehand; it is read back afterwards.
    const int64_t dv = (vertical ? a : c) - rect->top, dh = (vertical ? c : a) - rect->left;
    MoveObject(index, SaturateToInt32(dv), SaturateToInt32(dh));
    *rect = BoundsOf(index);
  };
  for (SizeKeyEntry& e : w->entries) {
    const int32_t sampleAlong = e.sampleObject >= 0 ? along(e.sample) : 0;
    const int32_t labelAlong = e.labelObject >= 0 ? along(e.label) : 0;
    const int32_t extent = std::max(sampleAlong, labelAlong);
    position += pad;
    if (e.sampleObject >= 0)
      place(e.sampleObject, &e.sample, position + (extent - sampleAlong) / 2,
            int64_t(sampleStart) + (sampleColumn - across(e.sample)) / 2);
    if (e.labelObject >= 0) {
      const int32_t room = labelColumn - across(e.label);
      // Labels that are not centred stand next to the samples in either order: at the start of a
      // column that follows the samples, at the end of one that precedes them.
      const int64_t at = centred ? int64_t(labelStart) + room / 2 : swap ? int64_t(labelStart) + room : labelStart;
      place(e.labelObject, &e.label, position + (extent - labelAlong) / 2, at);
    }
    // An entry with neither object has extent 0 but still uses up both pads and twice the spacing.
    position += int64_t(extent) + pad + 2 * int64_t(spacing);
  }
}

namespace {

void UniteParts(SizeKeyWork* w, LRect* all, bool* any) {
  // Both flags start false on each call, so the first sample and the first label replace whatever
  // the unions held. The overall rectangle is taken from w->objects instead, since the line and
  // the tick marks belong to no entry.
  bool samples = false, labels = false;
  for (const SizeKeyEntry& e : w->entries) {
    if (e.sampleObject >= 0) Unite(e.sample, &samples, &w->sampleUnion);
    if (e.labelObject >= 0) Unite(e.label, &labels, &w->labelUnion);
  }
  for (int16_t index : w->objects) Unite(BoundsOf(index), any, all);
}

// A box at the corner of at with the given size.
LRect SizedAt(const LRect& at, int32_t width, int32_t height) {
  return {at.top, at.left, Add32(at.top, height), Add32(at.left, width)};
}
// The stored box with its stored size.
LRect OwnRect(const SizeKeyRecord& k) { return SizedAt(k.box, k.boxWidth, k.boxHeight); }

// The box behind the key's other objects, its record written and everything moved onto the
// stored box's top-left.
PWStatus MakeBox(SizeKeyWork* w, int16_t lastBefore) {
  SizeKeyRecord& k = w->record;
  LRect box{};
  bool any = false;
  UniteParts(w, &box, &any);
  // With nothing drawn the box starts as a point at the stored corner, and the negative inset
  // grows it by the spacing on each side. In a key that is not stacked, any is still false then,
  // so the stored rectangle replaces it.
  if (!any) box = {k.box.top, k.box.left, k.box.top, k.box.left};
  InsetLRect(&box, -k.spacing, -k.spacing);
  // A box of its own size keeps it, the contents laid out in it; larger contents widen it.
  if (!(k.flags & kSizeKeyStacked)) Unite(OwnRect(k), &any, &box);
  const int16_t id = (k.flags & kSizeKeyCircles) ? kSizeKeyCircleBoxRecordId : kSizeKeyBoxRecordId;
  uint8_t attributes[32] = {};
  if (PWStatus s = GetChartRecord(id, 0, 0, attributes, sizeof attributes); s > 0) return s;
  int16_t index = -1;
  if (PWStatus s = MakeShape(w, kKindRect, box, attributes, id, 0, &index)) return s;
  Handle list = Objects();
  // Linked directly after the object that was last before the key began, the box comes ahead of
  // the key's other objects and is drawn behind them.
  UnlinkObject(list, index);
  InsertObjectAfter(list, index, lastBefore);

  // A box measured at top 180 with a stored top of 200 shifts everything by 20. The box object is
  // in w->objects as well, so the loop moves it; the local rectangle and k.line are copies and
  // need the same shift.
  const int64_t dv = int64_t(k.box.top) - box.top, dh = int64_t(k.box.left) - box.left;
  if (dv != 0 || dh != 0) {
    for (int16_t i : w->objects) MoveObject(i, SaturateToInt32(dv), SaturateToInt32(dh));
    box = Moved(box, dv, dh);
    k.line = Moved(k.line, dv, dh);
  }
  const LRect frame = CurrentChart().entry.frame;
  k.box = box;
  k.boxWidth = Width(box);
  k.boxHeight = Height(box);
  // The offsets are measured from the chart frame. Together with the placed flag they are what a
  // later MakeSizeKey starts from when it keeps the position.
  k.offsetH = SaturateToInt32(int64_t(box.left) - frame.left);
  k.offsetV = SaturateToInt32(int64_t(box.top) - frame.top);
  k.flags |= kSizeKeyPlaced;
  const PWStatus s = SetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k);
  return s > 0 ? s : kStatusOK;
}

// A line of no length along the arrangement takes the key's size, from its left or bottom end.
void LayOutLine(SizeKeyRecord* k) {
  const LRect l = k->line;
  // The bottom end is the fixed one: a line with top and bottom both 900 and a key size of 300
  // becomes 600 to 900. The right side is set to the left, so that the line is exactly upright. A
  // reversed line counts as one of no length.
  if (k->flags & kSizeKeyVertical) {
    const int32_t length = l.bottom > l.top ? Height(l) : k->size;
    k->line = {Add32(l.bottom, -length), l.left, l.bottom, l.left};
  } else {
    const int32_t length = l.right > l.left ? Width(l) : k->size;
    k->line = {l.top, l.left, l.top, Add32(l.left, length)};
  }
}

void ComputeScale(SizeKeyWork* w) {
  // In the root modes the page distance follows the root of the value's distance from the start.
  // Start 0, end 100 and a range of 400 give a square-root scale of 400 / 10 = 40, and the value
  // 25 comes to 40 * 5 = 200: a quarter of the value has half the diameter, and so a quarter of
  // the area.
  const double start = w->axis.startValue, span = std::fabs(w->axis.endValue - w->axis.startValue);
  const double range = w->pageEnd - w->pageStart;
  double root = 0;
  switch (w->record.mode) {
    case kSizeScaleSquareRoot: root = std::sqrt(span); break;
    case kSizeScaleCubeRoot: root = std::pow(span, w->exponent); break;
    default: {
      // The linear scale is signed: start 10 and end 30 over the page from 1000 to 600 give the
      // scale -20 and the offset 1200, so the value 20 falls on 800.
      const double signedSpan = w->axis.endValue - start;
      // An axis of no extent maps every value to the start.
      w->scale = signedSpan != 0 && std::isfinite(signedSpan) ? range / signedSpan : 0;
      w->offset = w->pageStart - w->scale * start;
      return;
    }
  }
  // A root of 0 would divide by zero; with the scale 0 every value falls on the start of the page
  // range.
  w->scale = root > 0 && std::isfinite(root) ? range / root : 0;
  w->offset = w->pageStart;
}

}  // namespace

bool HasSizeKey(int16_t type) { return type == 39 || IsVectorType(type) || IsVariationChartType(type); }

void SizeKeyDefaults(void* record) {
  const LRect f = CurrentChart().entry.frame;
  SizeKeyRecord k{};
  k.size = std::min(Width(f), Height(f)) / 4;
  k.mode = kSizeScaleSquareRoot;
  // Top and bottom are equal, so for this vertical key LayOutLine finds no length and runs the
  // line up by k.size from the level of the frame's bottom, just outside its right edge.
  k.line = {f.bottom, Add32(f.right, kSizeKeyFrameGap), f.bottom, Add32(f.right, int64_t(kSizeKeyFrameGap) + k.size)};
  k.flags = kSizeKeyVertical | kSizeKeyStacked | kSizeKeyFromLegend;
  k.spacing = kSizeKeyDefaultSpacing;
  // Only the geometry: the box and its offsets stay as the caller's zeroed buffer has them.
  std::memcpy(record, &k, offsetof(SizeKeyRecord, box));
}

double SizeForValue(const SizeKeyWork* w, double value) {
  // The distance is absolute, so the root modes do not take the root of a negative number; a value
  // below the start lands as far along as one equally far above it. The linear mode uses the value
  // itself.
  const double d = std::fabs(value - w->axis.startValue);
  switch (w->record.mode) {
    case kSizeScaleSquareRoot: return w->scale * std::sqrt(d) + w->offset;
    case kSizeScaleCubeRoot: return w->scale * std::pow(d, w->exponent) + w->offset;
    default: return w->scale * value + w->offset;
  }
}

PWStatus MakeSizeKey(LPoint position, bool takePosition) {
  const int16_t type = CurrentChart().chartType;
  if (!HasSizeKey(type)) return kStatusOK;
  SizeKeyWork w;
  SizeKeyRecord& k = w.record;
  if (PWStatus s = GetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k); s > 0) return s;
  // Vector charts ignore this flag; for them the settings record below decides, and it must have
  // the one style and both flag bits set.
  if (HidesWithFlag(type) && (k.flags & kSizeKeyHidden)) return kStatusOK;
  if (IsVectorType(type)) {
    uint8_t vector[kVectorSettingsSize] = {};
    if (PWStatus s = GetChartRecord(kVectorSettingsRecordId, 0, 0, vector, sizeof vector); s > 0) return s;
    if (GetI16LE(vector + 2) != kVectorKeyStyle || (GetU32LE(vector + 4) & kVectorKeyFlags) != kVectorKeyFlags)
      return kStatusOK;
  }

  // Step 2: the work record.
  if (PWStatus s = GetAxisWorkingCopy(kSizeAxis, &w.axis); s > 0) return s;
  const bool circles = k.flags & kSizeKeyCircles;
  const bool stacked = k.flags & kSizeKeyStacked;
  // A key not yet placed takes a position in any case, a placed one only when the caller asks and
  // it still follows the legend. A key the user dragged has lost kSizeKeyFromLegend in
  // SetBubbleKeyRect, so it stays where it was put.
  const bool take = !(k.flags & kSizeKeyPlaced) || (takePosition && (k.flags & kSizeKeyFromLegend));
  SizeKeyState state;
  state.flags = k.flags;
  state.key = k.box;
  state.axis = k.line;
  state.offsetV = k.offsetV;
  state.offsetH = k.offsetH;
  state.requested = position;
  if (take) {
    UpdateSizeKeyPosition(&state, false);
    k.box = SizedAt(state.key, k.boxWidth, k.boxHeight);
    k.flags |= kSizeKeyFromLegend;
  }
  if (!circles) LayOutLine(&k);
  if (PWStatus s = SetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k); s > 0) return s;
  if (!take) {
    state.axis = k.line;
    UpdateSizeKeyPosition(&state, true);
    k.box = state.key;
    k.line = state.axis;
  }
  // Laid out in a key rectangle of the box's own size, or, stacked, of none: the box then fits
  // the contents.
  state.key = stacked ? LRect{k.box.top, k.box.left, k.box.top, k.box.left} : OwnRect(k);
  state.axis = k.line;
  int32_t sampleLength = 0;
  if (IsVectorType(type)) {
    if (PWStatus s = ArrowKeyLength(&w, &sampleLength)) return s;
  } else if (IsVariationChartType(type)) {
    if (PWStatus s = VariationKeyLength(&w, &sampleLength)) return s;
  }
  if (circles) {
    w.pageStart = 0;
    w.pageEnd = k.size;
  } else if (k.flags & kSizeKeyVertical) {
    // Page coordinates grow downward, so a vertical key runs from its bottom to a smaller top:
    // 1000 to 600 is a range of -400. The sample length moves the far end of the range, hence
    // minus here and plus for a horizontal line.
    w.pageStart = k.line.bottom;
    w.pageEnd = double(k.line.top) - sampleLength;
  } else {
    w.pageStart = k.line.left;
    w.pageEnd = double(k.line.right) + sampleLength;
  }
  ComputeScale(&w);
  TickSetup ticks;
  if (PWStatus s = ReadTickSetup(&ticks)) return s;
  LabelSetup labels;
  auto setUpLabels = [&]() -> PWStatus {
    if (PWStatus s = ReadLabelSetup(w, &labels)) return s;
    const uint32_t labelSideFlag =
        labels.side == kElementEndBottom || labels.side == kElementEndLeft ? kGridTickFirstSide : kGridTickSecondSide;
    // The gap counts only when major ticks point to the labels' side, where the first side means
    // below or left as in MakeTickMarks; a negative length gives no gap. This needs the tick
    // setup, which is why ReadTickSetup runs earlier.
    if (TickFlags(ticks.major) & labelSideFlag) labels.tickGap = std::max(ticks.majorLength, 0);
    return kStatusOK;
  };
  std::vector<TickListEntry> list;
  if (PWStatus s = ReadTicks(&list)) return s;

  const ObjectListHeader* header = ObjectListHeaderOf(Objects());
  if (!header) return kStatusChartNoBlock;
  // Remembered before the first object of the key is made; taken later it would name one of the
  // key's own objects, and the box would cover those before it.
  const int16_t lastBefore = header->tail;

  if (circles) {
    // Steps 4 and 5: the samples with their labels; step 6, their layout.
    if (PWStatus s = setUpLabels()) return s;
    // The contents start one spacing inside the corner. MakeBox grows their union by the same
    // spacing, which brings the box back to about the stored corner.
    const LPoint origin{Add32(k.box.top, k.spacing), Add32(k.box.left, k.spacing)};
    if (PWStatus s = MakeSampleCircles(&w, list, labels, origin)) return s;
    if (stacked)
      StackSizeKeyEntries(&w, origin, 0, 0);
    else if (PWStatus s = SampleCircleLayout(&w, &state))
      return s;
    return MakeBox(&w, lastBefore);
  }

  // Steps 3 to 5: the size axis line (or the vector charts' arrow), its ticks and labels, laid
  // out in the key rectangle and centred in it.
  SizeKeyAxisSteps steps;
  // The steps are closures over the locals of this call, so they must not be kept beyond it.
  steps.setUpLabels = setUpLabels;
  steps.layOutAxis = [&](SizeKeyState* st) -> PWStatus {
    k.line = st->axis;
    if (IsVectorType(type)) {
      if (PWStatus s = MakeSizeKeyArrow(&w)) return s;
    } else if (PWStatus s = MakeShape(&w, kKindLine, k.line, w.axis.lineAttributes, kAxisRecordId, kSizeAxis,
                                      nullptr)) {
      return s;
    }
    return MakeTickMarks(&w, list, ticks);
  };
  steps.layOutLabels = [&](SizeKeyState* st) -> PWStatus {
    LabelSetup spread = labels;
    // Each pass starts from the unchanged labels setup, so that repeated passes do not add up
    // their spreads. The spread is taken across the line: horizontal for a vertical key, vertical
    // otherwise, and a negative one counts as 0.
    spread.tickGap = Add32(spread.tickGap, std::max((k.flags & kSizeKeyVertical) ? st->spreadH : st->spreadV, 0));
    if (PWStatus s = MakeAxisLabels(&w, spread, spread.mode)) return s;
    if (PWStatus s = RemoveOverlappingKeyLabels(&w, spread)) return s;
    // Counted after the overlap pass, which may have made the labels anew, and without the values
    // whose text was empty.
    st->labelCount = int16_t(std::count_if(w.entries.begin(), w.entries.end(),
                                           [](const SizeKeyEntry& e) { return e.labelObject >= 0; }));
    return kStatusOK;
  };
  steps.measure = [&](LRect* extent) {
    bool any = false;
    *extent = {};
    for (int16_t index : w.objects) Unite(BoundsOf(index), &any, extent);
  };
  steps.release = [&] {
    Handle objects = Objects();
    // The values and entries go together with the objects: MakeTickMarks appends to them, so
    // laying out the axis again would otherwise double the samples and leave entries naming freed
    // objects.
    for (int16_t index : w.objects) FreeObjectRecord(objects, index);
    w.objects.clear();
    w.values.clear();
    w.entries.clear();
  };
  if (PWStatus s = LayoutSizeKeyAxis(&state, steps)) return s;
  if (PWStatus s = CentreSizeKeyContents(&state)) return s;
  // The layout and the centring can shift the line and the labels, so both are read back before
  // MakeBox unites the labels' rectangles and saves the line.
  k.line = state.axis;
  for (SizeKeyEntry& e : w.entries)
    if (e.labelObject >= 0) e.label = BoundsOf(e.labelObject);
  // Steps 8 and 9.
  return MakeBox(&w, lastBefore);
}

// Stores a new box for the key; the objects already drawn are not touched. Unlike the reads in
// MakeSizeKey, any status other than kStatusOK ends the call, so nothing is written unless the
// record was read.
PWStatus SetBubbleKeyRect(const LRect* oldBox, const LRect* newBox, bool byUser) {
  if (!newBox) return paramErr;
  SizeKeyRecord k{};
  if (PWStatus s = GetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k); s != kStatusOK) return s;
  const LRect old = oldBox ? *oldBox : LRect(k.box);
  const LRect frame = CurrentChart().entry.frame;
  k.box = *newBox;
  k.boxWidth = Width(*newBox);
  k.boxHeight = Height(*newBox);
  k.offsetH = SaturateToInt32(int64_t(newBox->left) - frame.left);
  k.offsetV = SaturateToInt32(int64_t(newBox->top) - frame.top);
  // The line follows the top-left corner: dragging the box from left 100 to 130 moves it by 30,
  // while pulling only the right edge leaves it alone.
  const int64_t dv = int64_t(newBox->top) - old.top, dh = int64_t(newBox->left) - old.left;
  k.line = Moved(k.line, dv, dh);
  // A move by the user cuts the tie to the legend, so MakeSizeKey no longer takes a new position
  // for a placed key. A change of size ends the stacked state, and MakeBox then keeps the box at
  // least as large as stored. A plain move leaves the stacked flag as it was.
  if (byUser) {
    if (dv != 0 || dh != 0) k.flags &= ~kSizeKeyFromLegend;
    if (k.boxWidth != Width(old) || k.boxHeight != Height(old)) k.flags &= ~kSizeKeyStacked;
  }
  const PWStatus s = SetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k);
  return s > 0 ? s : kStatusOK;
}
