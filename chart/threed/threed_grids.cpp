/*
 * Draws grid lines on the visible faces of a wall slab. For a wall it goes through the major and
 * then the minor pass over the two axes lying in that wall, intersects the faces that show with
 * those the grid record selects, and makes one polyline object per remaining face. The line
 * positions come from the chart's tick lists, so these must be stored before any wall is made.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/threed/threed_frame.h"
#include "chart/threed/threed_objects.h"
#include "core/keyed_store.h"
#include "objects/kinds/point_pool.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

// The six face words from 36 on, one per wall, end exactly at this size.
constexpr int32_t kGridRecordSize = 48;
constexpr uint32_t kGridExchangesPasses = 0x10;
constexpr int32_t kGridFaceWords = 36;
constexpr int32_t kTickListHeader = 8;
constexpr int32_t kTickEntrySize = 16;
constexpr int32_t kTickMajorAt = 10;
constexpr int32_t kFirstTickSkipField = 164;

struct Run {
  // The two corners differ in just one coordinate, across the face. The coordinate along the
  // gridded axis is replaced by the tick value for each line.
  int16_t faceBit, from, to;
};
// Per axis, the faces in order with the corners the run goes between.
constexpr Run kYRuns[4] = {{0x10, 5, 4}, {0x20, 1, 0}, {0x1, 4, 0}, {0x2, 5, 1}};
constexpr Run kXRuns[4] = {{0x10, 5, 7}, {0x20, 1, 3}, {0x4, 5, 1}, {0x8, 7, 3}};
constexpr Run kZRuns[4] = {{0x4, 1, 0}, {0x8, 3, 2}, {0x1, 0, 2}, {0x2, 1, 3}};

void SetAlong(Point3D* p, int16_t axis, double value) {
  if (axis == 3) p->x = value;
  else if (axis == 1) p->y = value;
  else p->z = value;
}

}  // namespace

PWStatus MakeWallGrid(const Point3D (&corners)[8], int16_t wall, int16_t shownFaces) {
  // The wall number indexes the face words of the record, so others are turned away here.
  if (wall < 1 || wall > 6) return kStatusOK;
  // A wall has no grid along its own thickness: walls 1 and 2 use axes 1 and 5, walls 3 and 4 use
  // 3 and 5, walls 5 and 6 use 3 and 1.
  const int16_t first = wall <= 2 ? 1 : 3;
  const int16_t second = wall <= 4 ? 5 : 1;
  for (bool major : {true, false})
    for (int16_t axis : {first, second})
      if (PWStatus s = MakeWallAxisGrid(corners, shownFaces, wall, axis, major)) return s;
  return kStatusOK;
}

PWStatus MakeWallAxisGrid(const Point3D (&corners)[8], int16_t shownFaces, int16_t wall, int16_t axis, bool major) {
  uint8_t record[kGridRecordSize] = {};
  const PWStatus s = GetChartRecord(major ? kMajorWallGridRecord : kMinorWallGridRecord, axis, 0, record,
                                    sizeof record);
  if (s > 0) return s;
  const int16_t faces = int16_t(shownFaces & GetI16LE(record + kGridFaceWords + 2 * (wall - 1)));
  const Run* runs = axis == 1 ? kYRuns : axis == 3 ? kXRuns : axis == 5 ? kZRuns : nullptr;
  if (!runs) return kStatusOK;
  for (int i = 0; i < 4; ++i) {
    if (!(faces & runs[i].faceBit)) continue;
    if (PWStatus r = MakeGridRun(axis, corners[runs[i].from], corners[runs[i].to], record, major)) return r;
  }
  return kStatusOK;
}

PWStatus MakeGridRun(int16_t axis, const Point3D& p, const Point3D& q, const uint8_t* record, bool major) {
  Handle store = CurrentChart().tickStore;
  int16_t key = axis;
  // The tick lists are stored under the chart's axis numbers, while the caller passes the box
  // axis, so 1 and 3 are exchanged for the types that swap them.
  if (SwapsBoxAxes(CurrentChart().chartType) && (axis == 1 || axis == 3)) key = axis == 1 ? 3 : 1;
  if (!store || KeyedStoreFind(store, 0, key) == 0) return kStatusNotFound;
  const int32_t size = KeyedStoreSize(store, 0, key);
  std::vector<uint8_t> list(size_t(size > 0 ? size : 0), 0);
  if (size < kTickListHeader || KeyedStoreGet(store, 0, key, list.data(), size) != kStatusOK)
    return kStatusNotFound;
  const int32_t offset = NewPointList();
  if (offset < 0) return kStatusOutOfMemory;
  const uint8_t* a = reinterpret_cast<const uint8_t*>(&GetAxisRecord3D(axis));
  const int16_t step = GetI16LE(a + kAxisTickStepField);
  int16_t skip = GetI16LE(a + kFirstTickSkipField);
  // The record can exchange the passes: with bit 0x10 set, the major pass draws at the minor ticks
  // and the other way round.
  const bool wantMajor = major != ((GetU32LE(record + 32) & kGridExchangesPasses) != 0);
  // The stored count is limited to the entries that the bytes can hold: 104 bytes allow at most 6.
  const int32_t count = std::min<int32_t>(GetU16LE(list.data()), (size - kTickListHeader) / kTickEntrySize);
  int16_t gap = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = list.data() + kTickListHeader + kTickEntrySize * i;
    // Tested before the skips, so ticks of the other kind use up neither. With a first skip of 1
    // and a step of 1, ticks 1, 3 and 5 of the wanted kind are drawn, counted from 0.
    if ((GetI16LE(entry + kTickMajorAt) != 0) != wantMajor) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    if (gap > 0) {
      --gap;
      continue;
    }
    gap = step;
    Point3D pp = p, qq = q;
    SetAlong(&pp, axis, GetF64LE(entry));
    SetAlong(&qq, axis, GetF64LE(entry));
    // Points go in by pairs, one pair per grid line. The open point list has to be closed before
    // leaving on a failure.
    if (AddProjectedPoint(pp) != kStatusOK || AddProjectedPoint(qq) != kStatusOK) {
      ClosePointList();
      return kStatusOutOfMemory;
    }
  }
  const int16_t id = major ? kMajorWallGridRecord : kMinorWallGridRecord;
  return MakeChartPolyline(offset, record, {id, axis, 0}) < 0 ? kStatusOutOfMemory : kStatusOK;
}
