// The canvas's edits of its selection: nudging, deleting, duplicating, copying and cutting.
#include "model/canvas.h"

#include <utility>
#include <vector>

#include "model/dirty_units.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "objects/canvas_window_seam.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_moves.h"
#include "objects/object_paste.h"
#include "objects/object_undo.h"
#include "objects/selection.h"
#include "platform/bytes.h"

namespace {

constexpr int32_t kOnePoint = 256;
constexpr int16_t kUndoCut = 3;
constexpr int16_t kUndoClear = 5;
constexpr int16_t kUndoMove = 9;

// The selection summary's fields read at once (the record may move afterwards).
struct SelectionState {
  bool present = false;
  bool selected = false;
  int16_t chartId = -1;
};

SelectionState ReadSelectionState(GrafPtr port) {
  SelectionState out;
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle h = w ? pwbytes::FromSlot<char*>(w->selectionRecord) : nullptr;
  if (!h || !*h) return out;
  const auto* s = reinterpret_cast<const SelectionRecord*>(*h);
  out.present = true;
  out.selected = s->oneSelected || s->severalSelected || s->summaryFlag;
  out.chartId = s->chartId;
  return out;
}

// The move step of the latest arrow key, which the next one joins while the same objects stay
// selected and nothing else is recorded or undone: a held key repeats many times a second, and a
// step for each press would push the person's earlier work out of the short history.
struct NudgeRun {
  GrafPtr port = nullptr;
  Handle record = nullptr;
  uint32_t prepared = 0;
  std::vector<int16_t> slots;
};

NudgeRun& LastNudge() {
  static NudgeRun run;
  return run;
}

void RecordNudgeStep(GrafPtr port) {
  NudgeRun& run = LastNudge();
  std::vector<int16_t> slots = SelectionSlots(port);
  // The record is only compared until the window says it still holds it.
  if (run.port == port && run.record && run.prepared == PreparedUndoRecords() && GetPendingUndo(port) == run.record &&
      run.slots == slots && IsNewestUndoStep(port, run.record))
    return;
  run = NudgeRun{};
  PrepareObjectUndo(port, kUndoMove);
  Handle record = GetPendingUndo(port);
  const UndoRecord* h = IsObjectUndoRecord(record) ? UndoRecordOf(record) : nullptr;
  if (!h || !h->taken || h->action != kUndoMove) return;
  run = NudgeRun{port, record, PreparedUndoRecords(), std::move(slots)};
}

}  // namespace

void CPWCanvas::NudgeSelection(const int16_t steps[2]) {
  if (!port || !steps || !ReadSelectionState(port).selected) return;
  UpdateEventModifiers();
  Handle list = GetPortObjectList(port);
  LRect bounds{};
  int16_t first = -1;
  if (GetSelectionBounds(port, list, &bounds, 1, &first) < 0) return;
  int32_t stepV = kOnePoint, stepH = kOnePoint;
  if (GetModifierKeys() & kModifierShift) {
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port))) {
      stepV = w->gridStepV;
      stepH = w->gridStepH;
    }
  }
  const int32_t dv = steps[0] * stepV, dh = steps[1] * stepH;
  if ((dv || dh) && SelectionWouldMove(port, list)) RecordNudgeStep(port);
  MoveSelectionBy(port, list, 1, dv, dh);
  InvalLRectMargin(port, &bounds);
  bounds.top += dv;
  bounds.bottom += dv;
  bounds.left += dh;
  bounds.right += dh;
  InvalLRectMargin(port, &bounds);
  SetDocDirty(1);
}

void CPWCanvas::DeleteSelection(int16_t cut) {
  if (!port) return;
  if (GetCurrentCanvas() != this) MakeCurrent(1);
  Rect page{};
  GetSubViewRect(port, &page, false);
  const Rect whole = port->portRect;
  SetUpdateClip(&whole);
  if (ReadSelectionState(port).chartId != -1) ClearCurrentElement(port);
  PrepareUndo(cut ? kUndoCut : kUndoClear);
  const int16_t deleted = CutSelectionForUndo(port, GetPortObjectList(port));
  SetPendingUndoCutResult(port, deleted);
  SetUpdateClip(&page);
  RefreshSelection();
}

void CPWCanvas::DuplicateSelection() {
  if (!port) return;
  DuplicateSelectedObjects(port);
  Handle list = GetPortObjectList(port);
  LRect bounds{};
  int16_t index = -1;
  if (GetSelectionBounds(port, list, &bounds, 1, &index) >= 0) {
    const ObjectRecord* r = ObjectRecordAt(list, index);
    if (r && (r->kind == kKindChart || r->kind == kKindChart3D || r->kind == kKindChartMultiples))
      SetCurrentElement(port, list, index);
  }
  SetDocDirty(1);
  InvalidateCanvasRect(nullptr);
  RefreshSelection();
}

int32_t CPWCanvas::CopySelection() {
  if (!IsCanvasPortLive(this)) return 0;
  CopySelectionToClipboard(port);
  CopyCanvasPicture();
  NoteScrapOnClipboard();
  return 1;
}

int32_t CPWCanvas::CutSelection() {
  if (!CopySelection()) return 0;
  DeleteSelection(1);
  return 1;
}

int32_t CPWCanvas::InsertTextBox(Point at) {
  MakeCurrent(1);
  const LPoint point{at.v, at.h};
  return CreateTextAtPoint(&point);
}
