// The canvas's edits of its selection: nudging, deleting, duplicating, copying and cutting.
#include "model/canvas.h"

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
