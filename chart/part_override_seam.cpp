/*
 * Finds one part's override in the current chart's store and passes a copy of its bytes, with the
 * request's buffer, to the function installed in gLay.
 */
#include "chart/part_override_seam.h"

#include <vector>

#include "chart/current_chart.h"
#include "core/keyed_store.h"

namespace {
PartOverrideLay gLay = nullptr;
}

void SetPartOverrideLay(PartOverrideLay lay) { gLay = lay; }

void ApplyPartOverride(ChartRecordRequest* request) {
  if (!request || request->level != 2 || request->sub < 1 || request->subsub < 1) return;
  Handle store = CurrentChart().store;
  if (!store || !request->buffer || request->length <= 0) return;
  // KeyedStoreFind gives an offset relative to the block searched, hence the addition below; 0
  // means there is no such block.
  const int32_t partsOff = KeyedStoreFind(store, request->blockOffset, int16_t(-request->sub));
  if (!partsOff) return;
  const int32_t parts = request->blockOffset + partsOff;
  const int32_t size = KeyedStoreSize(store, parts, request->subsub);
  if (size <= 0 || !gLay) return;
  std::vector<char> bytes(static_cast<size_t>(size));
  if (KeyedStoreGet(store, parts, request->subsub, bytes.data(), size) != kStatusOK) return;
  gLay(request->buffer, request->length, bytes.data(), size);
}
