/*
 * Edits the stored size key record and lays out, spreads, centres and moves the page objects that
 * draw the key. The record edits share one read, change and write helper, while the layout
 * functions pass a SizeKeyState along that carries box, axis line, extent and spacing. Layout runs
 * twice: a first pass is measured, the leftover room becomes spacing, and a second pass uses it.
 * Centring and moving find the key's objects by their element ids in the current chart's object
 * list, so an object must be tagged before they can reach it.
 */
#include "chart/types/size_key_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/axis_record.h"
#include "chart/bars.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/engine_geometry.h"
#include "chart/engine/engine_helpers.h"
#include "chart/size_key.h"
#include "draw/page_coords.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"

namespace {

constexpr int16_t kArrowRecordId = 272;
constexpr int32_t kArrowRecordSize = 32;
constexpr int32_t kLengthFactorAt = 32;  // in record 280
constexpr double kFixedOne = 65536.0;

// Sums are formed in 64 bits and clamped, so an edge near the limit stops there instead of
// wrapping round.
LRect Moved(const LRect& r, int32_t dv, int32_t dh) {
  return {SaturateToInt32(int64_t(r.top) + dv), SaturateToInt32(int64_t(r.left) + dh),
          SaturateToInt32(int64_t(r.bottom) + dv), SaturateToInt32(int64_t(r.right) + dh)};
}

bool Horizontal(uint32_t flags) { return !(flags & kSizeKeyVertical); }

// Reads the record into a zeroed copy, lets change alter it and writes the whole copy back. Only
// positive statuses are failures; a failed read returns before change runs, so nothing is written.
template <class Change>
PWStatus EditKey(Change change) {
  SizeKeyRecord k{};
  if (PWStatus s = GetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k); s > kStatusOK) return s;
  change(&k);
  const PWStatus s = SetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k);
  return s > kStatusOK ? s : kStatusOK;
}

int32_t Width(const LRect& r) { return SaturateToInt32(int64_t(r.right) - r.left); }
int32_t Height(const LRect& r) { return SaturateToInt32(int64_t(r.bottom) - r.top); }

// The key's axis parts: (-2, 5), (-5, 5), (-6, 5), (-242, 5).
bool AxisPart(const ObjectRecord& r) {
  return r.chartId == kSizeAxis && (r.elementId == kAxisRecordId || r.elementId == -5 || r.elementId == -6 ||
                                    r.elementId == kSizeKeyLabelRecordId);
}
bool BoxPart(const ObjectRecord& r) {
  // The box ids match with either sign, the sample id only with its own.
  const int16_t id = r.elementId < 0 ? int16_t(-r.elementId) : r.elementId;
  return r.elementId == kSizeKeySampleRecordId || id == kSizeKeyBoxRecordId || id == kSizeKeyCircleBoxRecordId;
}

// Gathers the indexes first, so callers move objects only after the list has been walked to its
// end. A missing header gives an empty result.
std::vector<int16_t> Parts(bool withBox) {
  std::vector<int16_t> out;
  Handle list = CurrentChart().objectList;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  for (int16_t i = h ? h->head : -1; i >= 0; i = ObjectRecordAt(list, i)->next) {
    const ObjectRecord& r = *ObjectRecordAt(list, i);
    if (AxisPart(r) || (withBox && BoxPart(r))) out.push_back(i);
  }
  return out;
}

}  // namespace

// The stored size is kept; only the box and the line's place change. With a horizontal key, a box
// from 100 to 200 and size 41, the centre is 150, left becomes 150 - 20 = 130 and right 130 + 41 =
// 171, so an odd size keeps its full length.
PWStatus FitSizeKeyToRect(const LRect& rect) {
  return EditKey([&](SizeKeyRecord* k) {
    const LRect box = k->box;
    // The same size is a move, which the legend no longer places; another size a resize.
    if (Width(rect) == Width(box) && Height(rect) == Height(box))
      k->flags &= ~kSizeKeyFromLegend;
    else
      k->flags &= ~kSizeKeyStacked;
    k->box = rect;
    const int32_t cv = int32_t((int64_t(rect.top) + rect.bottom) / 2);
    const int32_t ch = int32_t((int64_t(rect.left) + rect.right) / 2);
    const int32_t d = k->size;
    LRect line{};
    if (Horizontal(k->flags)) {
      line.left = SaturateToInt32(int64_t(ch) - d / 2);
      line.right = SaturateToInt32(int64_t(line.left) + d);
      line.top = line.bottom = cv;
    } else {
      line.top = SaturateToInt32(int64_t(cv) - d / 2);
      line.bottom = SaturateToInt32(int64_t(line.top) + d);
      line.left = line.right = ch;
    }
    k->line = line;
  });
}

PWStatus SetSizeKeyLine(const LRect& line) {
  return EditKey([&](SizeKeyRecord* k) {
    k->line = line;
    // Direction is read from the line itself, not from the flag. A line shrunk to a point counts
    // as horizontal and stores size 0.
    k->size = line.top == line.bottom ? Width(line) : Height(line);
  });
}

PWStatus SetSizeKeyLengthFromBox(const LRect& rect) {
  return EditKey([&](SizeKeyRecord* k) {
    k->size = std::min(Width(rect), Height(rect));
    LRect line = k->line;
    // A horizontal line keeps its left end, a vertical one its bottom. A box 80 by 60 gives size
    // 60: left 100 then ends at 160, and bottom 300 gets top 240.
    if (line.top == line.bottom)
      line.right = SaturateToInt32(int64_t(line.left) + k->size);
    else
      line.top = SaturateToInt32(int64_t(line.bottom) - k->size);
    k->line = line;
  });
}

PWStatus SetSizeKeyFromDrag(bool line, LRect was, LRect r) {
  if (!line) {
    // Edges dragged past each other must be put in order first, because the size is taken from
    // signed differences and would come out negative.
    NormalizeLRect(&r);
    return SetSizeKeyLengthFromBox(r);
  }
  if (was.top == was.bottom) {
    // Only the far end follows the drag. With the start at left 100, a drag to 80 is held at 100
    // and stores size 0, not -20.
    r.top = r.bottom = was.top;
    r.left = was.left;
    if (r.right < r.left) r.right = r.left;
  } else {
    r.left = r.right = was.left;
    r.top = was.top;
    if (r.bottom < r.top) r.bottom = r.top;
  }
  return SetSizeKeyLine(r);
}

int16_t GetSizeKeyWord() {
  SizeKeyRecord k{};
  // The status is not looked at: if nothing is read in, the zeroed record has no flag set and the
  // answer is -1.
  GetChartRecord(kSizeKeyRecordId, 0, 0, &k, sizeof k);
  if (k.flags & kSizeKeyHidden) return 0;
  if (k.flags & kSizeKeyCircles) return k.unused6;
  return -1;
}

// Along the key the room is divided by twice the label count, across it by three, and the shares
// are added to what the accumulators hold. A horizontal key 300 wide with an extent of 180 and 3
// labels gains 120 / 6 = 20 in spreadH. An extent larger than the key gives negative shares.
int16_t SpreadSizeKeyLabels(SizeKeyState* st, const LRect& extent) {
  const int64_t room = int64_t(Width(st->key)) - Width(extent), rise = int64_t(Height(st->key)) - Height(extent);
  const int64_t twice = 2 * int64_t(st->labelCount);
  if (Horizontal(st->flags)) {
    if (twice) st->spreadH = SaturateToInt32(st->spreadH + room / twice);
    st->spreadV = SaturateToInt32(st->spreadV + rise / 3);
  } else {
    st->spreadH = SaturateToInt32(st->spreadH + room / 3);
    if (twice) st->spreadV = SaturateToInt32(st->spreadV + rise / twice);
  }
  return 1;
}

// Each shift is the distance between two midpoints: key 0 to 200 and extent 20 to 120 give (200 -
// 140) / 2 = 30. The extent must be current on entry and is not shifted here, so measure it again
// before another call.
PWStatus CentreSizeKeyContents(SizeKeyState* st) {
  const int32_t dh = int32_t(((int64_t(st->key.left) + st->key.right) - (int64_t(st->extent.left) + st->extent.right)) / 2);
  const int32_t dv = int32_t(((int64_t(st->key.top) + st->key.bottom) - (int64_t(st->extent.top) + st->extent.bottom)) / 2);
  Handle list = CurrentChart().objectList;
  for (int16_t i : Parts(false)) {
    MoveSizeKeyObject(i, dv, dh);
    const ObjectRecord& r = *ObjectRecordAt(list, i);
    if (r.elementId == kAxisRecordId) st->axis = r.geometry;
  }
  return kStatusOK;
}

void MoveSizeKey(SizeKeyState* st) {
  const LPoint target = (st->flags & kSizeKeyFromLegend) ? st->kept : st->requested;
  const int32_t dv = SaturateToInt32(int64_t(target.v) - st->key.top);
  const int32_t dh = SaturateToInt32(int64_t(target.h) - st->key.left);
  const LRect& f = CurrentChart().entry.frame;
  if (dv == 0 && dh == 0) return;
  Handle list = CurrentChart().objectList;
  for (int16_t i : Parts(true)) {
    MoveSizeKeyObject(i, dv, dh);
    const ObjectRecord& r = *ObjectRecordAt(list, i);
    const int16_t id = r.elementId < 0 ? int16_t(-r.elementId) : r.elementId;
    if (r.elementId == kAxisRecordId && r.chartId == kSizeAxis) st->axis = r.geometry;
    if (id == kSizeKeyBoxRecordId || id == kSizeKeyCircleBoxRecordId) st->key = r.geometry;
  }
  // Kept relative to the chart frame, so that UpdateSizeKeyPosition can later follow a moved
  // frame.
  st->offsetV = SaturateToInt32(int64_t(target.v) - f.top);
  st->offsetH = SaturateToInt32(int64_t(target.h) - f.left);
}

PWStatus LayoutSizeKeyAxis(SizeKeyState* st, const SizeKeyAxisSteps& steps) {
  if (PWStatus s = steps.setUpLabels()) return s;
  // Only the line's place across the key comes from the key rectangle; its length stays.
  if (Horizontal(st->flags))
    st->axis.top = st->axis.bottom = st->key.bottom;
  else
    st->axis.left = st->axis.right = st->key.left;
  if (PWStatus s = steps.layOutAxis(st)) return s;
  if (PWStatus s = steps.layOutLabels(st)) return s;
  // The order matters: measure needs the first pass's objects, spreading needs that extent and the
  // count set by layOutLabels, and release must clear the first pass before the second, or both
  // sets would remain.
  LRect extent{};
  steps.measure(&extent);
  SpreadSizeKeyLabels(st, extent);
  steps.release();
  if (PWStatus s = steps.layOutAxis(st)) return s;
  if (PWStatus s = steps.layOutLabels(st)) return s;
  steps.measure(&st->extent);
  return kStatusOK;
}

void UpdateSizeKeyPosition(SizeKeyState* st, bool placed) {
  const LRect& f = CurrentChart().entry.frame;
  if (!placed) {
    st->offsetV = SaturateToInt32(int64_t(st->requested.v) - f.top);
    st->offsetH = SaturateToInt32(int64_t(st->requested.h) - f.left);
    st->key = {st->requested.v, st->requested.h, st->requested.v, st->requested.h};
    return;
  }
  // Frame top 100, offset 20 and key top 110 give a shift of 10. After it the difference is zero,
  // so a repeated call changes nothing.
  const int64_t dv = int64_t(f.top) + st->offsetV - st->key.top;
  const int64_t dh = int64_t(f.left) + st->offsetH - st->key.left;
  if (dv == 0 && dh == 0) return;
  for (LRect* r : {&st->key, &st->axis}) {
    r->top = SaturateToInt32(r->top + dv);
    r->bottom = SaturateToInt32(r->bottom + dv);
    r->left = SaturateToInt32(r->left + dh);
    r->right = SaturateToInt32(r->right + dh);
  }
}

PWStatus SampleCircleLayout(SizeKeyWork* w, SizeKeyState* st) {
  // The entries' rectangles follow their objects through every move below.
  auto extent = [&] {
    LRect all{};
    bool any = false;
    auto unite = [&](const LRect& b) {
      // The first rectangle is taken as it is, since uniting it with the zero rectangle would
      // stretch the extent to the page origin.
      all = any ? LRect{std::min(all.top, b.top), std::min(all.left, b.left), std::max(all.bottom, b.bottom),
                        std::max(all.right, b.right)}
                : b;
      any = true;
    };
    for (const SizeKeyEntry& e : w->entries) {
      if (e.sampleObject >= 0) unite(e.sample);
      if (e.labelObject >= 0) unite(e.label);
    }
    return all;
  };
  const LPoint corner{st->key.top, st->key.left};
  StackSizeKeyEntries(w, corner, 0, 0);
  // SpreadSizeKeyLabels divides by the count and adds to the accumulators, so the count must be
  // set and both spreads cleared before it runs.
  st->labelCount = int16_t(w->entries.size());
  st->spreadV = st->spreadH = 0;
  SpreadSizeKeyLabels(st, extent());
  // A box smaller than its entries leaves no room to share.
  const bool horizontal = Horizontal(st->flags);
  const int32_t pad = std::max(horizontal ? st->spreadH : st->spreadV, 0);
  const int32_t gap = std::max(horizontal ? st->spreadV : st->spreadH, 0);
  StackSizeKeyEntries(w, corner, pad, gap);
  st->extent = extent();
  const int32_t dh = int32_t(((int64_t(st->key.left) + st->key.right) - (int64_t(st->extent.left) + st->extent.right)) / 2);
  const int32_t dv = int32_t(((int64_t(st->key.top) + st->key.bottom) - (int64_t(st->extent.top) + st->extent.bottom)) / 2);
  for (SizeKeyEntry& e : w->entries) {
    for (int16_t index : {e.sampleObject, e.labelObject})
      if (index >= 0) MoveSizeKeyObject(index, dv, dh);
    // The final extent is computed from these rectangles, not from the objects, so they must shift
    // by the same amount.
    e.sample = Moved(e.sample, dv, dh);
    e.label = Moved(e.label, dv, dh);
  }
  st->extent = extent();
  return kStatusOK;
}

PWStatus ArrowKeyLength(const SizeKeyWork* work, int32_t* length) {
  *length = 0;
  uint8_t vector[kVectorSettingsSize] = {};
  if (PWStatus s = GetChartRecord(kVectorSettingsRecordId, 0, 0, vector, sizeof vector); s > kStatusOK) return s;
  const double factor = pwbytes::GetF64LE(vector + kLengthFactorAt);
  const LRect& line = work->record.line;
  *length = TruncToInt32(factor * (Horizontal(work->record.flags) ? Width(line) : Height(line)));
  return kStatusOK;
}

PWStatus VariationKeyLength(const SizeKeyWork* work, int32_t* length) {
  *length = 0;
  double maximum = 0;
  bool found = false;
  if (PWStatus s = GetVariationMaximum(&maximum, &found); s || !found) return s;
  uint8_t spacing[4] = {};
  if (PWStatus s = GetChartRecord(kBarSpacingRecordId, 0, 0, spacing, sizeof spacing); s > kStatusOK) return s;
  BarGeometry g;
  g.overlap = pwbytes::GetI16LE(spacing);
  g.gap = pwbytes::GetI16LE(spacing + 2);
  g.categoryStart = 0;
  // One category spans 0 to 1.0 in 16.16 fixed point, so the bar width reads as a fraction of a
  // category: 32768 is half.
  g.categoryEnd = int32_t(kFixedOne);
  BarSpacing(&g);
  const double barWidth = std::fabs(g.width) / kFixedOne;
  // Axis 3 carries the categories of the variation columns and the values of the variation bars.
  AxisRecord axis3{};
  if (PWStatus s = GetAxisWorkingCopy(3, &axis3); s > kStatusOK) return s;
  const double barSize = barWidth * axis3.scale;
  const bool logarithmic = work->axis.flags & kAxisLogarithmic;
  // With end value 100, maximum 50 and bar size 100 the plain case gives 200. On a logarithmic
  // axis a maximum of 1 gives divisor 0, 0 gives minus infinity and a negative one NaN; the test
  // below turns each into length 0.
  const double divisor = logarithmic ? std::log10(maximum) : maximum;
  // Nothing to scale by: no length.
  if (!(divisor != 0) || !std::isfinite(divisor)) return kStatusOK;
  *length = TruncToInt32(std::fabs(work->axis.endValue / divisor * barSize));
  return kStatusOK;
}

// Attributes and length are fetched before the object is made, so a failure there leaves nothing
// in the list.
PWStatus MakeSizeKeyArrow(SizeKeyWork* work) {
  uint8_t attributes[kArrowRecordSize] = {};
  if (PWStatus s = GetChartRecord(kArrowRecordId, 0, 0, attributes, sizeof attributes); s > kStatusOK) return s;
  int32_t length = 0;
  const PWStatus got = IsVariationChartType(CurrentChart().chartType) ? VariationKeyLength(work, &length)
                                                                      : ArrowKeyLength(work, &length);
  if (got) return got;
  const LRect& line = work->record.line;
  LRect g{line.top, line.left, line.top, line.left};
  if (Horizontal(work->record.flags))
    g.right = SaturateToInt32(int64_t(line.left) + length);
  else
    g.bottom = SaturateToInt32(int64_t(line.top) + length);
  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindLine), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindLine, ObjectProcId(proc));
  if (index < 0) return kStatusChartNoBlock;
  ObjectRecord* r = ObjectRecordAt(list, index);
  r->geometry = g;
  // Geometry keeps the arrow's direction even if the length is negative, while bounds gets ordered
  // edges.
  r->bounds = {std::min(g.top, g.bottom), std::min(g.left, g.right), std::max(g.top, g.bottom), std::max(g.left, g.right)};
  std::memcpy(r->attributes, attributes, sizeof r->attributes);
  // The arrow takes the axis line's ids, so AxisPart finds it and centring and moving carry it
  // along.
  if (PWStatus s = SetElementInfo(index, kAxisRecordId, kSizeAxis, 0)) return s;
  work->objects.push_back(index);
  return kStatusOK;
}
