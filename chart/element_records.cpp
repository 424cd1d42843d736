/*
 * Picks the settings record that formats a chart element by walking a static table of elements and
 * chart type spans. A call for a chart first makes that chart current, then takes the type from
 * the chart's own record or from its overlay, and passes it to the table search. The search needs
 * no current chart, so it can also be called directly with a known type.
 */
#include "chart/element_records.h"

#include <cstdlib>
#include <initializer_list>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/overlay_state.h"
#include "platform/bytes.h"

namespace {

struct TypeSpan {
  int16_t low;
  int16_t high;
};

struct ElementRow {
  int16_t element;
  int16_t record;
  std::initializer_list<TypeSpan> types;
};

const ElementRow kRows[] = {
    {38, -11, {{1, 2}, {5, 5}, {17, 18}, {63, 66}, {68, 73}}},
    {38, -24, {{3, 4}, {6, 7}, {14, 14}, {41, 41}}},
    {38, -33, {{11, 11}, {19, 19}, {38, 38}}},
    {38, -152, {{39, 39}}},
    {39, -21, {{3, 3}, {9, 10}, {14, 14}, {16, 16}, {22, 22}, {26, 28}, {30, 30}, {57, 60},
               {62, 62}, {75, 76}}},
    {39, 8, {{12, 13}}},
    {40, -22, {{3, 3}, {9, 9}, {14, 14}, {22, 22}, {26, 28}, {55, 55}, {57, 61}, {75, 76}}},
    {40, -66, {{10, 10}}},
    {40, -129, {{21, 21}}},
    {40, -272, {{44, 44}}},
    {40, -273, {{45, 46}}},
    {88, -68, {{8, 8}, {12, 13}, {24, 25}, {29, 29}, {32, 36}}},
    {88, -21, {{75, 76}}},
    {289, -274, {{46, 46}}},
    {290, -275, {{46, 46}}},
};

}  // namespace

int16_t RecordIdForElement(int16_t chartType, int16_t elementId) {
  // Widened to int first, so that even -32768 has an absolute value.
  const int element = std::abs(int(elementId));
  for (const ElementRow& row : kRows) {
    // An element may own several rows: element 88 with type 75 fails the spans of the -68 row and
    // gets -21 from the next.
    if (row.element != element) continue;
    for (const TypeSpan& span : row.types)
      if (chartType >= span.low && chartType <= span.high) return row.record;
  }
  return 0;
}

int16_t RecordIdForChartElement(int16_t chartId, int16_t elementId, int16_t series) {
  SetCurrentChart(chartId);
  int16_t type = pwbytes::GetI16LE(CurrentChart().record1);
  if (GetOverlayChartType() != 0) {
    uint8_t overlay[kOverlayRecordSize] = {};
    if (GetChartRecord(kOverlayRecordId, 0, 0, overlay, sizeof overlay) > kStatusOK) return 0;
    if (series >= pwbytes::GetI16LE(overlay + 6)) type = pwbytes::GetI16LE(overlay + 4);
  }
  return RecordIdForElement(type, elementId);
}
