/*
 * Moves a port's selection record to a chart object and rebuilds the cell selection when that
 * object is a table. Both main functions copy what they need from the object record, forget the
 * picked elements, write the selection and then send the object's procedure kObjMsgTableSelection.
 * Calls in between may move the selection record, so its pointer is fetched again after them.
 */
#include "chart/current_element.h"

#include "chart/chart_regeneration.h"
#include "chart/chart_window_seam.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/private_scrap.h"
#include "platform/bytes.h"

namespace {

constexpr int16_t kDataPickingMode = 2;
constexpr int16_t kChartOptionsSelect = 1;

bool IsTableChart(int16_t type) { return type == 40 || type == 47; }
bool IsEmptyChart(uint16_t kind) {
  return kind == kKindEmptyChart || kind == kKindEmptyChart3D || kind == kKindEmptyChartMultiples;
}

}  // namespace

// Returns 0 before anything is changed when the object or the port's selection is absent.
int16_t SetChartCurrentElement(GrafPtr port, Handle list, int16_t index) {
  const ObjectRecord* o = ObjectRecordAt(list, index);
  if (!o || !PortSelectionOf(port)) return 0;
  const int16_t chartId = o->chartId;
  int16_t chartType = o->chartPart;
  const uint16_t kind = o->kind;
  const uint32_t proc = o->proc;
  // The picked elements go first: their disposal may move the selection record.
  ForgetPickedElements(true);
  SelectionRecord* s = PortSelectionOf(port);
  s->chartId = chartId;
  s->chartIndex = index;
  s->chartList = pwbytes::ToSlot(list);
  s->elementIndex = -1;
  // The table selection belongs to the chart that was current; the new one builds its own.
  Handle cells = pwbytes::FromSlot<char*>(s->tableCells);
  // The slot is cleared before the disposal, so the selection record never names a disposed
  // handle.
  s->tableCells = 0;
  if (cells) pwml_DisposeHandle(cells);
  s = PortSelectionOf(port);
  int16_t reportedIndex = index;
  if (IsTableChart(chartType) && kind != kKindEmptyChart) {
    s->editIndex = index;
    s->editList = pwbytes::ToSlot(list);
    CallProcIfValid(proc, kObjMsgTableSelection, port, nullptr);
  } else if (chartType == 57 || chartType == 58) {
    // Types 57 and 58 are reported as type 56 with the selection's multiplesIndex: a type 58
    // object at index 12 with multiplesIndex 3 goes out as 56 and 3.
    chartType = 56;
    reportedIndex = s->multiplesIndex;
  }
  // Tested before the picking mode, so an empty chart gives 1 even while data ranges are being
  // picked, and sends no request.
  if (IsEmptyChart(kind)) return 1;
  if (Regeneration().selectMode == kDataPickingMode) return kDataPickingMode;
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  RequestChartOptions(port, kChartOptionsSelect, chartType, w ? w->pageId : int16_t(-1), reportedIndex);
  return 1;
}

void SelectTableElement(GrafPtr port, Handle list, int16_t index) {
  const ObjectRecord* o = ObjectRecordAt(list, index);
  if (!o || !PortSelectionOf(port)) return;
  const int16_t chartId = o->chartId;
  const int16_t chartType = o->chartPart;
  const uint16_t kind = o->kind;
  const uint32_t proc = o->proc;
  // A cell selection only forgotten would be lost memory: it is disposed, as when a chart is made
  // current, and the table's message 85 builds the new one.
  const auto dropCells = [port] {
    SelectionRecord* s = PortSelectionOf(port);
    Handle cells = pwbytes::FromSlot<char*>(s->tableCells);
    s->tableCells = 0;
    if (cells) pwml_DisposeHandle(cells);
  };
  // Leaves before the chart id, index and edit fields are written; those keep their earlier
  // values.
  if (kind == kKindEmptyChart) {
    dropCells();
    return;
  }
  ForgetPickedElements(true);
  SelectionRecord* s = PortSelectionOf(port);
  s->chartId = chartId;
  s->chartIndex = index;
  s->elementIndex = -1;
  dropCells();
  if (!IsTableChart(chartType)) return;
  s = PortSelectionOf(port);
  s->editIndex = index;
  s->editList = pwbytes::ToSlot(list);
  CallProcIfValid(proc, kObjMsgTableSelection, port, nullptr);
}

void SetPortChartCurrentElement(GrafPtr port, Handle list, int16_t index) { SetChartCurrentElement(port, list, index); }
