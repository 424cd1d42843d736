// The guides of bar charts: a line from the value end of each bar to the value end of the next
// bar of its series, one polyline object of segment pairs per series.
#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/bar_work.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/axis_segments.h"
#include "chart/engine/data_params.h"
#include "chart/types/line_charts.h"
#include "core/sorting.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

namespace {

constexpr int16_t kCumulativeType = 68, kCumulativeStackedType = 69;
constexpr uint32_t kGuideObjectFlag = 0x2000;

struct GuideEntry {
  int32_t series;
  int32_t point;
  double extent[4];
};

// Unpacks the little-endian entries of the handle into ordinary memory: series at byte 0, point at
// byte 4 and four doubles from byte 8, 40 bytes in all. The guide builders keep pointers into this
// copy, so it must not grow or be reordered once they run.
std::vector<GuideEntry> CopyEntries(const BarWork& w) {
  std::vector<GuideEntry> out(size_t(std::max(w.guideCount, 0)));
  for (int32_t i = 0; i < w.guideCount; ++i) {
    const uint8_t* e = reinterpret_cast<const uint8_t*>(*w.guides) + int64_t(i) * kBarGuideEntrySize;
    out[size_t(i)].series = GetI32LE(e);
    out[size_t(i)].point = GetI32LE(e + 4);
    for (int k = 0; k < 4; ++k) out[size_t(i)].extent[k] = GetF64LE(e + 8 + 8 * k);
  }
  return out;
}

// The two ends of the segment from bar a to the next bar b.
void SegmentEnds(const BarWork& w, const GuideEntry& a, const GuideEntry& b, LPoint* from, LPoint* to) {
  const AxisRecord& vertical = w.horizontal ? w.categoryAxis : w.valueAxis;
  const AxisRecord& across = w.horizontal ? w.valueAxis : w.categoryAxis;
  // For upright bars the segment leaves the top right corner of a and arrives at the top left
  // corner of b, so it spans just the space between the two.
  if (!w.horizontal) {
    *from = {ValueToCoordinate(a.extent[kBarTop], &vertical), ValueToCoordinate(a.extent[kBarRight], &across)};
    *to = {ValueToCoordinate(b.extent[kBarTop], &vertical), ValueToCoordinate(b.extent[kBarLeft], &across)};
  } else {
    *from = {ValueToCoordinate(a.extent[kBarTop], &vertical), ValueToCoordinate(a.extent[kBarRight], &across)};
    *to = {ValueToCoordinate(b.extent[kBarBottom], &vertical), ValueToCoordinate(b.extent[kBarRight], &across)};
  }
  // In a running total the next bar starts where this one ended, so the segment is levelled to the
  // end of a. With bars 0 to 10 and 10 to 15 it stays at 10 instead of rising to 15.
  if (w.type == kCumulativeType || w.type == kCumulativeStackedType) {
    if (w.horizontal) to->h = from->h;
    else to->v = from->v;
  }
}

struct GuideClip {
  LRect rect{};
  bool on = false;
};

// The axes in w stand for the segment pair being built, so the rectangle holds for one
// MakeBarGuides call and is worked out anew for the next pair.
GuideClip ClipOfSegments(const BarWork& w) {
  GuideClip c;
  const AxisRecord& vertical = w.horizontal ? w.categoryAxis : w.valueAxis;
  const AxisRecord& across = w.horizontal ? w.valueAxis : w.categoryAxis;
  GetSegmentClipRect(&c.rect, &vertical, &across);
  NormalizeLRect(&c.rect);
  // WalkSegments may clear this chart flag once its walk is over, so it has to be read while the
  // pair is still being built.
  c.on = CurrentChartFlagsWord() & kChartFlagBrokenAxes;
  return c;
}

using GuidePair = std::pair<const GuideEntry*, const GuideEntry*>;

// One guide object of the segments; nothing without a segment.
PWStatus MakeGuideObject(const BarWork& w, const std::vector<GuidePair>& pairs, const uint8_t* record,
                         int16_t series, const GuideClip& clip) {
  if (pairs.empty()) return kStatusOK;
  Handle list = CurrentChart().objectList;
  ObjectProc proc = nullptr;
  ProcFromCode(int16_t(kKindChartPolyline), &proc);
  const int16_t index = SetObjectKindAndProc(nullptr, list, kKindChartPolyline, ObjectProcId(proc));
  if (index < 0) return kStatusChartNoBlock;
  // The object record already exists here, so each failure from now on has to free it again.
  const int32_t offset = NewPointList();
  if (offset < 0) {
    FreeObjectRecord(list, index);
    return kStatusChartNoBlock;
  }
  PWStatus status = kStatusOK;
  for (const GuidePair& pair : pairs) {
    LPoint a, b;
    SegmentEnds(w, *pair.first, *pair.second, &a, &b);
    if ((status = AddClippedSegment(a, b, clip.rect, clip.on))) break;
  }
  // The list is closed after a failed point too. No points with a good status means that clipping
  // removed every segment; the unused object is then freed and 0 returned.
  const uint16_t count = ClosePointList();
  if (status || count == 0) {
    FreeObjectRecord(list, index);
    return status;
  }
  LinkPointListObject(list, index, offset, kGuideObjectFlag);
  std::memcpy(ObjectRecordAt(list, index)->attributes, record, sizeof(ObjectRecord::attributes));
  ComputePointListBounds(list, index);
  return SetElementInfo(index, kBarGuidePart, series, 0);
}

void SeriesGuides(const BarWork& w, const std::vector<GuideEntry>& entries, const GuideClip& clip) {
  // SetOrders may have made the bars from last to first; the smaller and larger bounds let the
  // guides run upwards either way.
  const int16_t low = std::min(w.seriesFirst, w.seriesLast), high = std::max(w.seriesFirst, w.seriesLast);
  const int32_t pointLow = std::min(w.pointFirst, w.pointLast), pointHigh = std::max(w.pointFirst, w.pointLast);
  for (int16_t s = low; s <= high; ++s) {
    uint8_t record[kBarGuideRecordSize] = {};
    // An unreadable record ends the guides of the remaining series as well, while a record with a
    // zero shown word skips just its own series.
    if (GetChartRecord(kBarGuidePart, s, 0, record, sizeof record) > 0) return;
    if (GetI16LE(record + kBarGuideShownAt) == 0) continue;
    // Relies on the sort by point in MakeBarGuides: each search resumes behind the last hit. A
    // point without a bar leaves the start where it was, so the chain bridges it: bars at points
    // 1, 2 and 4 give the pairs 1-2 and 2-4.
    std::vector<const GuideEntry*> chain;
    size_t from = 0;
    for (int32_t p = pointLow; p <= pointHigh; ++p)
      for (size_t i = from; i < entries.size(); ++i)
        if (entries[i].series == s && entries[i].point == p) {
          chain.push_back(&entries[i]);
          from = i + 1;
          break;
        }
    std::vector<GuidePair> pairs;
    for (size_t i = 0; i + 1 < chain.size(); ++i) pairs.emplace_back(chain[i], chain[i + 1]);
    // A failure ends this series' guide only.
    MakeGuideObject(w, pairs, record, s, clip);
  }
}

// Type 69: the last bar of each point joined to the first bar of the next, as one object.
void CumulativeStackedGuides(const BarWork& w, const std::vector<GuideEntry>& entries, const GuideClip& clip) {
  // One object serves the whole chart, so the record of series 1 alone decides whether it is shown
  // and how it looks.
  uint8_t record[kBarGuideRecordSize] = {};
  if (GetChartRecord(kBarGuidePart, 1, 0, record, sizeof record) > 0) return;
  if (GetI16LE(record + kBarGuideShownAt) == 0) return;
  const int32_t pointLow = std::min(w.pointFirst, w.pointLast), pointHigh = std::max(w.pointFirst, w.pointLast);
  const int32_t forward = w.seriesStep >= 0 ? 1 : -1;
  std::vector<GuidePair> pairs;
  const GuideEntry* previousLast = nullptr;
  for (int32_t p = pointLow; p <= pointHigh; ++p) {
    const GuideEntry* first = nullptr;
    const GuideEntry* last = nullptr;
    // Finds both ends of the point in one pass. With series 1 to 3 made forwards, series 3 of
    // point 1 is joined to series 1 of point 2; bars within a point are not joined.
    for (const GuideEntry& e : entries) {
      if (e.point != p) continue;
      if (!first || (e.series - first->series) * forward < 0) first = &e;
      if (!last || (e.series - last->series) * forward > 0) last = &e;
    }
    // A point without bars keeps the earlier end, so the next point that has bars is joined across
    // it.
    if (!first) continue;
    if (previousLast) pairs.emplace_back(previousLast, first);
    previousLast = last;
  }
  MakeGuideObject(w, pairs, record, 1, clip);
}

}  // namespace

// A handle that is not null is what turns guides on: AddBarGuideEntry and MakeBarGuides do nothing
// without one.
PWStatus StartBarGuides(BarWork* w) {
  w->guides = pwml_NewHandle(0);
  w->guideCount = 0;
  return w->guides ? kStatusOK : kStatusChartNoBlock;
}

void DisposeBarGuides(BarWork* w) {
  DisposeHandleChecked(w->guides);
  w->guides = nullptr;
  w->guideCount = 0;
}

PWStatus AddBarGuideEntry(BarWork* w, const double* extent) {
  if (!w->guides) return kStatusOK;
  // The handle's size is capacity, not fill; guideCount tells how many entries are valid. Each
  // growth of 2000 bytes makes room for 50 more.
  const int64_t needed = int64_t(w->guideCount + 1) * kBarGuideEntrySize;
  const int64_t size = pwml_GetHandleSize(w->guides);
  if (needed > size) {
    pwml_SetHandleSize(w->guides, Size(size + kBarGuideGrowth));
    if (pwml_MemError() != 0) return kStatusChartNoBlock;
  }
  // Taken only after the growth above, which may move the block.
  uint8_t* e = reinterpret_cast<uint8_t*>(*w->guides) + int64_t(w->guideCount) * kBarGuideEntrySize;
  PutU32LE(e, uint32_t(w->series));
  PutU32LE(e + 4, uint32_t(w->point));
  for (int k = 0; k < 4; ++k) PutF64LE(e + 8 + 8 * k, extent[k]);
  ++w->guideCount;
  return kStatusOK;
}

PWStatus AddClippedSegment(LPoint a, LPoint b, const LRect& rect, bool clip) {
  if (clip && !ClipSegmentToFrame(rect, &a, &b)) return kStatusOK;
  // Two points go in for each segment, so the list stays a run of separate pairs and not one
  // joined line.
  if (AddPointToList(a) != 0 || AddPointToList(b) != 0) return kStatusChartNoBlock;
  return kStatusOK;
}

PWStatus MakeBarGuides(BarWork* w) {
  if (!w->guides || w->guideCount == 0) return kStatusOK;
  std::vector<GuideEntry> entries = CopyEntries(*w);
  // Bars come in the order they were made, which may run backwards or put negative values first.
  // The chains need ascending points, and series order settles bars of one point.
  ShellSort(
      int32_t(entries.size()),
      [&](int32_t i, int32_t j) {
        const GuideEntry &a = entries[size_t(i)], &b = entries[size_t(j)];
        if (a.point != b.point) return a.point > b.point ? 1 : -1;
        return a.series > b.series ? 1 : (a.series < b.series ? -1 : 0);
      },
      [&](int32_t i, int32_t j) { std::swap(entries[size_t(i)], entries[size_t(j)]); });
  const GuideClip clip = ClipOfSegments(*w);
  if (w->type == kCumulativeStackedType) CumulativeStackedGuides(*w, entries, clip);
  else SeriesGuides(*w, entries, clip);
  return kStatusOK;
}
