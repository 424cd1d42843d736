#include "chart/chart_steps_seam.h"

#include "chart/chart_build.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"

// Stand-ins until the frame parts, the bars, the other series steps, the depth
// walls, the axis titles' links, the legend, the tick positions and the
// settings upgrade land: each makes nothing and answers 0.

PWStatus UpgradeChartStore(Handle store, int16_t) {
  uint8_t record1[2] = {};
  if (KeyedStoreGet(store, 0, 1, record1, sizeof record1) != kStatusOK) return kStatusOK;
  const int16_t type = pwbytes::GetI16LE(record1);
  if (type == 12 || type == 13 || type == 15) return kStatusOK;
  uint8_t version[2] = {};
  if (KeyedStoreGet(store, 0, kStoreVersionRecordId, version, sizeof version) == kStatusOK &&
      pwbytes::GetI16LE(version) == kStoreVersion)
    return kStatusOK;
  return kStatusChartUpgradeFailed;
}
