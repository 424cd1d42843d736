/*
 * Looks up, adds and deletes numbered pictures in the current chart's settings store, and turns
 * the major ticks of the axes into positions kept in the same store. Lookups go through two
 * levels, a block and then a record in it. StoreAxisTickPositions reads an axis record and that
 * axis' tick list, maps the major ticks to coordinates and writes one record per axis, which
 * GetAxisTickPositions copies out.
 */
#include "chart/types/chart_pictures.h"

#include <algorithm>
#include <cstring>

#include "chart/axis_record.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/engine/tick_lists.h"
#include "core/fill_handle.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

constexpr int32_t kTickPositionsGrowth = 160;

}  // namespace

const char* FindChartPicture(int16_t n, int32_t* size) {
  if (size) *size = 0;
  Handle store = CurrentChart().store;
  if (!store || !*store) return nullptr;
  const int32_t block = KeyedStoreFind(store, 0, kChartPictureBlock);
  if (block <= 0) return nullptr;
  const int32_t at = KeyedStoreFind(store, block, n);
  if (at <= 0) return nullptr;
  if (size) *size = KeyedStoreSize(store, block, n);
  // Both finds answer offsets, the second counted from the start of the block, so the three parts
  // add up to the address inside the store.
  return *store + block + at;
}

Handle GetChartPicture(int16_t n) { return n ? GetChartRecordHandle(kChartPictureBlock, n) : nullptr; }

int16_t AddChartPicture(Handle picture) {
  if (!picture) return 0;
  for (int16_t n = 1; n <= kLastChartPicture; ++n) {
    // Numbers freed by RemoveChartPicture are filled first: with 1 and 3 taken the new picture
    // becomes 2.
    if (FindChartPicture(n, nullptr)) continue;
    return PutChartRecordHandle(picture, kChartPictureBlock, n) > 0 ? int16_t(0) : n;
  }
  return 0;
}

PWStatus RemoveChartPicture(int16_t n) {
  if (n < 1 || n > kLastChartPicture || !FindChartPicture(n, nullptr)) return kStatusOK;
  return DeleteChartRecord(kChartPictureBlock, n);
}

int16_t HasAxisTickPositions(int16_t type) {
  if (type < 1 || type > 76) return 0;
  switch (type) {
    case 5: case 6: case 7: case 8: case 11: case 12: case 13: case 15: case 16: case 19: case 21:
    case 22: case 23: case 25: case 29: case 30: case 31: case 34: case 35: case 37: case 38:
    case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47: case 48: case 50:
    case 51: case 52: case 56: case 74:
      return 0;
    default:
      return 1;
  }
}

Handle GetAxisTickPositions(int16_t axis) {
  if (!HasAxisTickPositions(CurrentChart().chartType)) return nullptr;
  return GetChartRecordHandle(kAxisTickPositionsBlock, axis);
}

PWStatus StoreAxisTickPositions() {
  CurrentChartState& cc = CurrentChart();
  if (!HasAxisTickPositions(cc.chartType)) return kStatusOK;
  FillHandleControl list;
  if (!NewFillHandle(&list, kTickPositionsGrowth)) return kStatusChartNoBlock;
  PWStatus status = kStatusOK;
  const LRect frame = cc.entry.frame;
  for (int16_t axis = 1; axis <= 4; ++axis) {
    ResetFillHandle(&list);
    Handle store = cc.store;
    // Looked up again for each axis, since storing the previous axis' positions can shift what
    // lies in the store.
    const int32_t block = store ? KeyedStoreFind(store, 0, kAxisRecordId) : 0;
    if (block <= 0) continue;
    AxisRecord record{};
    if (KeyedStoreGet(store, block, axis, &record, sizeof record)) continue;
    record.axisId = axis;
    if (record.inUse == 0) continue;
    Handle ticks = cc.tickStore;
    const int32_t at = ticks ? KeyedStoreFind(ticks, 0, axis) : 0;
    if (at <= 0) continue;
    const int32_t size = KeyedStoreSize(ticks, 0, axis);
    // Whole entries that fit after the header. A list that claims 5 entries but has bytes for two
    // and a half is read as 2.
    const int32_t room = size < kTickListHeaderSize ? 0 : (size - kTickListHeaderSize) / int32_t(sizeof(TickListEntry));
    const int32_t count = std::min<int32_t>(pwbytes::GetU16LE(*ticks + at), room);
    // Axes 1 and 2 are measured from the top of the frame, 3 and 4 from its left: with top 1000 a
    // tick at 1500 is stored as 500.
    const int32_t origin = axis <= 2 ? frame.top : frame.left;
    for (int32_t i = 0; i < count; ++i) {
      TickListEntry entry;
      // The appends below may move the tick store's block; read afresh each time.
      std::memcpy(&entry, *ticks + at + kTickListHeaderSize + i * int32_t(sizeof entry), sizeof entry);
      if (!(entry.flags & kTickMajor)) continue;
      const int32_t position = ValueToCoordinate(entry.value, &record) - origin;
      uint8_t bytes[4];
      // The cast keeps the bits of a negative position, so a tick above or left of the frame
      // survives.
      pwbytes::PutU32LE(bytes, uint32_t(position));
      if (AppendFillHandle(&list, bytes, sizeof bytes) != kStatusOK) {
        DisposeFillHandle(&list);
        return kStatusChartNoBlock;
      }
    }
    // The list keeps its handle after the trim; it is emptied for the next axis.
    Handle positions = TrimFillHandle(&list);
    if (!positions || PutChartRecordHandle(positions, kAxisTickPositionsBlock, axis) > 0) {
      // Axes finished before the failure keep their new positions; leaving by break lets the
      // common exit dispose the list.
      status = kStatusChartNoBlock;
      break;
    }
  }
  DisposeFillHandle(&list);
  return status;
}
