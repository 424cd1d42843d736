#include "chart/legacy_chart_kinds.h"

#include "chart/chart_engine_services.h"
#include "chart/chart_objects.h"
#include "core/core_vars.h"
#include "core/current_records.h"
#include "core/doc_record_layout.h"
#include "core/keyed_store.h"
#include "core/status.h"
#include "core/utilities.h"
#include "objects/canvas_engine_services.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace {

constexpr int16_t kOptionsKeepingKind = 12;  // its options record is carried over, not its frame

// The chart's new settings under its id; false when the chart stays as it is.
bool ConvertChart(int16_t chartId, int16_t oldKind, int16_t newKind) {
  ChartEntry fresh{};
  if (NewChart(newKind, &fresh) != kStatusOK) return false;
  Handle list = GetDocChartList();
  ChartEntry old{};
  if (!list || KeyedStoreGet(list, 0, chartId, &old, sizeof old) != kStatusOK) {
    // The new settings belong to no chart: they go rather than stay behind unowned.
    DisposeHandleChecked(pwbytes::FromSlot<char*>(fresh.store));
    DisposeHandleChecked(pwbytes::FromSlot<char*>(fresh.rangeSummary));
    return false;
  }
  uint8_t options[kChartOptionsSize] = {};
  bool haveOptions = false;
  if (oldKind == kOptionsKeepingKind)
    haveOptions = GetChartOptions(chartId, options) == kStatusOK;
  else
    fresh.frame = old.frame;
  KeyedStorePut(list, 0, chartId, &fresh, sizeof fresh);
  // The engine's current chart may still be this id over the old settings.
  SetCurrentChartId(-1);
  if (haveOptions) SetChartOptions(chartId, options);
  SetCurrentChartId(-1);
  DisposeHandleChecked(pwbytes::FromSlot<char*>(old.store));
  DisposeHandleChecked(pwbytes::FromSlot<char*>(old.rangeSummary));
  return true;
}

// Whether anything of the list (its groups included) changed.
bool ConvertList(GrafPtr port, Handle list) {
  if (!list) return false;
  pwml_MoveHHi(list);
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return false;
  bool changed = false;
  do {
    // The loop keeps the list locked, so the record stays put while charts are made.
    ObjectRecord* r = loop.record();
    if (!IsChartObjectKind(int16_t(r->kind))) {
      if ((r->flags & kObjHasSubList) && ConvertList(port, pwbytes::FromSlot<char*>(r->data))) changed = true;
      continue;
    }
    const int16_t oldKind = r->chartPart;
    const int16_t newKind = LegacyChartKindSuccessor(oldKind);
    if (!newKind) continue;
    changed = true;
    const int16_t chartId = r->chartId;
    if (!ConvertChart(chartId, oldKind, newKind)) continue;
    loop.record()->chartPart = newKind;
    SetChartNeedsUpdate(chartId);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return changed;
}

}  // namespace

int16_t LegacyChartKindSuccessor(int16_t kind) {
  switch (kind) {
    case 12: return 35;
    case 13: return 36;
    case 15: return 40;
    default: return 0;
  }
}

int32_t ConvertLegacyChartKinds() {
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  Handle doc = GetCurrentDocRecord();
  GrafPtr port = GetCurrentCanvasPort();
  for (int16_t i = 0;; ++i) {
    // Making charts moves blocks: the page list is read again for every page.
    const DocRecord* d = DocRecordOf(doc);
    Handle pages = d ? pwbytes::FromSlot<char*>(d->pageList) : nullptr;
    if (!pages || !*pages || i >= d->pageCount || (i + 1) * kPageEntrySize > pwml_GetHandleSize(pages)) break;
    ConvertList(port, pwbytes::FromSlot<char*>(reinterpret_cast<const PageEntry*>(*pages)[i].objectList));
  }
  pwml_MacSetPort(saved);
  return 1;
}
