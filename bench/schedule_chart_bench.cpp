// The kinked layout of a schedule chart's event labels: labels of a few characters at times
// spread unevenly over the axis, so that they pile up into many rows. 5,000 events should take
// well under a second; the time should grow little faster than the events.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/support/chart_bench.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_text_object.h"
#include "chart/current_chart.h"
#include "chart/gathered_data.h"
#include "chart/types/schedule_chart.h"
#include "core/utilities.h"
#include "data/cell_table.h"
#include "objects/object_list.h"
#include "toolbox/pwml.h"

namespace {

constexpr int16_t kScheduleType = 21;

PWStatus ScheduleDefaults(ChartRecordRequest* r) {
  if (!r->buffer) return kStatusOK;
  std::memset(r->buffer, 0, size_t(r->length));
  if (r->id == kTimeLineOptionsRecordId && r->length >= kTimeLineOptionsSize) {
    TimeLineOptions o;
    DefaultTimeLineOptions(&o);
    std::memcpy(r->buffer, &o, sizeof o);
  } else if (r->id == -98 && r->length >= 8) {
    pwbytes::PutU16LE(static_cast<uint8_t*>(r->buffer) + 4, 1);  // upright labels
  }
  return kStatusOK;
}

struct Toolbox {
  Toolbox() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
const Toolbox gToolbox;

// One series of events: labels in row 1, times in row 2, the time line through the frame.
void MakeScheduleChart(int32_t events) {
  pwbench::StartChart(kScheduleType, 0, 1, events, ScheduleDefaults);
  CurrentChartState& cc = CurrentChart();
  cc.entry.frame = {25600, 0, 25601, 76800};
  if (ScaleAxes() != kStatusOK) std::abort();
  Handle ranges = NewKeyedStore(kKeyedStoreSparse);
  Handle cells = NewCellTable();
  if (!ranges || !cells) std::abort();
  if (PutDataRange(ranges, 0x1001, 0, 1, 1, events) || PutDataRange(ranges, 0x1301, 0, 1, 2, events)) std::abort();
  for (int32_t p = 1; p <= events; ++p) {
    CellRecord cell;
    const std::u16string text = u"E" + std::u16string(1, char16_t(u'a' + p % 26)) + u"-" +
                                std::u16string(size_t(p % 5), u'x');
    cell.SetText(text.data(), int32_t(text.size()));
    if (SetCellGrowing(cells, &cell, 1, p)) std::abort();
    // Half the events crowd into the axis' first tenth.
    const double time = (p % 2) ? double(p % (events / 10 + 1)) : double((p * 37) % events);
    cell.SetNumber(time);
    if (SetCellGrowing(cells, &cell, 2, p)) std::abort();
  }
  uint8_t lists[kGatheredSaveSize];
  pwbytes::PutU32LE(lists, pwbytes::ToSlot(ranges));
  pwbytes::PutU32LE(lists + 4, pwbytes::ToSlot(cells));
  RestoreGatheredData(lists);
}

void BM_KinkedLabelLayout(benchmark::State& state) {
  const int32_t events = int32_t(state.range(0));
  MakeScheduleChart(events);
  InstallChartTextObjects();
  pwbench::NewChartObjectList(true);
  Handle table = NewScheduleEntryTable();
  TimeLineState work;
  if (!table || MakeEventLabels(table, &work) != kStatusOK || !work.labelsMade) {
    state.SkipWithError("no labels");
    return;
  }
  for (auto _ : state) {
    if (PWStatus s = LayoutEventLabelsKinked(table, &work)) {
      state.SkipWithError(std::to_string(s).c_str());
      break;
    }
  }
  DisposeTimeLineState(&work);
  DisposeHandleChecked(table);
  state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_KinkedLabelLayout)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
