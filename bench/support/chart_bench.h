#pragma once
// What the chart benchmarks share: a fresh object list for every build, as a build has.
#include <cstdlib>

#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace pwbench {

// Disposes of the current chart's object list and the point pool, and gives the chart a new list
// over a new pool, with a text store when asked. Aborts when either cannot be made.
inline Handle NewChartObjectList(bool withTextStore) {
  CurrentChartState& cc = CurrentChart();
  if (cc.objectList) DisposeObjectList(cc.objectList, nullptr);
  cc.objectList = nullptr;
  DisposeHandleChecked(ReleasePointListPool());
  Handle pool = ResetPointListPool();
  Handle texts = withTextStore ? NewKeyedStore(kKeyedStoreDense) : nullptr;
  Handle objects = nullptr;
  if (!pool || (withTextStore && !texts) || !NewObjectList(&objects)) std::abort();
  ObjectListHeader* h = ObjectListHeaderOf(objects);
  h->hasStores = 1;
  if (texts) pwbytes::PutSlot(&h->store, texts);
  pwbytes::PutSlot(&h->pointPool, pool);
  cc.objectList = objects;
  return objects;
}

}  // namespace pwbench
