#pragma once
// What the chart benchmarks share: the chart's settings and gathered values, and a fresh object
// list for every build, as a build has.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "chart/axis_record.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_mapping.h"
#include "chart/gathered_data.h"
#include "chart/symbols.h"
#include "chart/types/line_charts.h"
#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "core/utilities.h"
#include "data/cell_table.h"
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

// A new settings store for a chart of the type and first-record flags given, on the frame
// (0, 0, 51200, 76800): no changes, the value axis to 100 and the category axis to the point
// count. The caller adds its type's own records, then scales the axes.
inline void StartChart(int16_t type, uint32_t flags, int16_t series, int32_t points, TypeDefaults defaults) {
  CurrentChartState& cc = CurrentChart();
  SetTypeDefaults(type, defaults);
  DisposeGatheredData();
  DisposeHandleChecked(cc.store);
  cc.store = NewChartStore();
  uint8_t record1[kChartRecord1Size] = {};
  pwbytes::PutU16LE(record1, uint16_t(type));
  pwbytes::PutU32LE(record1 + 4, flags);
  SetChartRecord(1, 0, 0, record1, sizeof record1);
  cc.chartType = type;
  cc.seriesCount = series;
  cc.pointCount = int16_t(points);
  cc.entry.frame = {0, 0, 51200, 76800};
  const uint8_t changes[kChartChangeRecordSize] = {};
  SetChartRecord(kChartChangeRecordId, 0, 0, changes, sizeof changes);
  for (int16_t axis : {1, 3}) {
    AxisRecord r;
    std::memset(&r, 0, sizeof r);
    r.endValue = axis == 1 ? 100 : points;
    r.majorStep = 1;
    r.inUse = 1;
    SetChartRecord(kAxisRecordId, axis, 0, &r, sizeof r);
  }
}

enum class SeriesIn { kColumns, kRows };

// The values (p * 7 + s * 13) % 100 of every series s and point p, gathered straight into the
// engine's lists, a series a column or a row of the cells. Aborts when the lists cannot be made.
inline void GatherSeriesValues(int16_t series, int32_t points, SeriesIn in) {
  Handle ranges = NewKeyedStore(kKeyedStoreSparse);
  Handle cells = NewCellTable();
  if (!ranges || !cells) std::abort();
  const bool columns = in == SeriesIn::kColumns;
  for (int16_t s = 1; s <= series; ++s) {
    if (columns ? PutDataRange(ranges, int16_t(0x1000 + s), 1, s, 1, points)
                : PutDataRange(ranges, int16_t(0x1000 + s), 0, 1, s, points))
      std::abort();
    for (int32_t p = 1; p <= points; ++p) {
      CellRecord cell;
      cell.SetNumber(double((p * 7 + s * 13) % 100));
      if (columns ? SetCellGrowing(cells, &cell, p, s) : SetCellGrowing(cells, &cell, s, p)) std::abort();
    }
  }
  uint8_t lists[kGatheredSaveSize];
  pwbytes::PutU32LE(lists, pwbytes::ToSlot(ranges));
  pwbytes::PutU32LE(lists + 4, pwbytes::ToSlot(cells));
  RestoreGatheredData(lists);
}

inline constexpr int16_t kLineChartType = 3;

// A line chart of the series and points given, its axes scaled and its values gathered,
// ready for its lines and symbols to be made. Aborts when the axes cannot be scaled.
inline void MakeLineChart(int16_t series, int32_t points, TypeDefaults defaults) {
  StartChart(kLineChartType, kChartFlagLines, series, points, defaults);
  // No value labels: the label settings say so.
  uint8_t labels[60] = {};
  labels[32] = 1;
  SetChartRecord(kSymbolLabelSettingsId, 0, 0, labels, sizeof labels);
  if (ScaleAxes() != kStatusOK) std::abort();
  // A series a column: the cell table grows by rows cheaply.
  GatherSeriesValues(series, points, SeriesIn::kColumns);
}

}  // namespace pwbench
