/*
 * Decides what a mouse-down on the page does, trying the takers in a fixed order: a handle of the
 * selection, the chart being edited, then the object under the point. An open text editor is
 * offered the click before selection or dragging is considered. Calls on the way can move or
 * change the list, so records are looked up again by index after them. Selecting another object
 * first closes an emptied text edit, which either restores a layout placeholder or deletes the
 * text together with its undo entry.
 */
#include "objects/page_click.h"

#include <cstring>
#include <vector>

#include "model/dirty_units.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "objects/canvas_engine_services.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/hit_test.h"
#include "objects/mouse_editing.h"
#include "objects/chart_elements.h"
#include "objects/mouse_editing_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/object_undo.h"
#include "objects/selection.h"
#include "objects/undo_services.h"
#include "platform/bytes.h"
#include "platform/resources/string_table.h"

using namespace pwbytes;

namespace {

constexpr int16_t kArrowTool = 0;
constexpr uint32_t kPointEditing = 0x10000;
constexpr int32_t kKeptKindOffset = 52;
constexpr int32_t kDocHighlightChartData = 0x400;
// The styled text record's character count (its text ends with one space).
constexpr int32_t kStyledTextLengthOffset = 72;
constexpr uint16_t kKindCommonBullets = 102;

// The block of the clicks handed to an open editor (81) and to an edited chart (84).
struct ClickBlock {
  LPoint point;
  uint16_t modifiers;
};

bool IsTextObject(const ObjectRecord* r) {
  const ObjectProc proc = ObjectProcById(r->proc);
  return IsTextElementFamilyProc(proc) || IsRichTextObjectProc(proc);
}

// For a text object data2 holds the handle of its open editor, and zero means that none is open.
bool HasOpenEditor(const ObjectRecord* r) { return IsTextObject(r) && r->data2 != 0; }

bool IsChartKind(uint16_t kind) { return kind == kKindChart || kind == kKindChart3D || kind == kKindChartMultiples; }
bool IsEmptyChartKind(uint16_t kind) {
  return kind == kKindEmptyChart || kind == kKindEmptyChart3D || kind == kKindEmptyChartMultiples;
}

int16_t CurrentTool(GrafPtr port) {
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  return w ? w->currentTool : 0;
}

bool DocHighlightsChartData(GrafPtr port) {
  const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  const DocRecord* d = w ? DocRecordOf(FromSlot<char*>(w->docRecord)) : nullptr;
  return d && (d->docFlags & kDocHighlightChartData);
}

// Gives 0 when the index has no record, which callers read as a click not taken. The list stays
// locked during the call and then gets its earlier state back, so a lock set by an outer caller
// survives.
int16_t SendClick(GrafPtr port, Handle list, int16_t index, int16_t message, LPoint p, uint16_t modifiers) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return 0;
  ClickBlock block{p, modifiers};
  const SInt8 state = pwml_HGetState(list);
  pwml_HLock(list);
  const int16_t answer = CallProcIfValid(r->proc, message, port, &block);
  pwml_HSetState(list, state);
  return answer;
}

// The editor of a text object is empty when it holds no typed character: a styled text always
// ends with one space.
bool EditorIsEmpty(const ObjectRecord* r) {
  // A missing editor, or one too short to hold the count field, counts as empty.
  Handle editor = FromSlot<char*>(r->data2);
  if (!editor || !*editor || pwml_GetHandleSize(editor) < kStyledTextLengthOffset + 4) return true;
  if (IsRichTextObjectProc(ObjectProcById(r->proc))) return GetI32LE(*editor + kStyledTextLengthOffset) <= 0;
  // A styled text with nothing typed has a count of 1, its closing space; one typed character
  // makes it 2.
  return GetI32LE(*editor + kStyledTextLengthOffset) < 2;
}

const char16_t* PromptOf(uint32_t kind, std::u16string* buffer) {
  int32_t id = 0;
  switch (kind) {
    case 100: id = 2551; break;
    case 101: id = 2552; break;
    case 102: id = 2554; break;
    case 103:
    case 104: id = 2553; break;
    case 105: id = 2555; break;
    default: return nullptr;
  }
  const auto text = pwresources::LoadStringResource(id);
  if (!text) return nullptr;
  *buffer = text->left(2048).toStdU16String();
  return buffer->c_str();
}

}  // namespace

int16_t IsPassThroughTool(int16_t tool) { return tool >= 44 && tool <= 47 ? 1 : 0; }

int16_t ToolIsReserved(GrafPtr port) { return CurrentTool(port) < 0 ? -1 : 0; }

uint32_t KeptLayoutKind(const ObjectRecord* record) {
  return record ? GetU32LE(reinterpret_cast<const char*>(record) + kKeptKindOffset) : 0;
}

int16_t ClickInPage(GrafPtr port, Point local, uint16_t modifiers) {
  Handle sel = GetPortSelectionRecord(port);
  if (!sel || !*sel) return 1;
  LPoint p{};
  PtToLPt(port, local, &p);
  Handle list = GetPortObjectList(port);
  // 0x80 is the lock bit of the handle state. A locked block cannot move to grow, so the lock is
  // dropped before calls that may change the list.
  if (list && (pwml_HGetState(list) & 0x80)) pwml_HUnlock(list);
  const int16_t tool = CurrentTool(port);
  if (!IsPassThroughTool(tool)) {
    // Copied by value, so the fields tested below do not depend on the selection block staying
    // where it is.
    const SelectionRecord s = *reinterpret_cast<const SelectionRecord*>(*sel);
    const int16_t handle = (s.oneSelected || s.severalSelected) ? FindSelectedHandleAt(port, list, p) : -1;
    if (const ObjectRecord* r = handle >= 0 ? ObjectRecordAt(list, handle) : nullptr) {
      // Kind and flag are read before the calls that follow, and the record is fetched again after
      // the reshape.
      const uint16_t kind = r->kind;
      const bool pointEditing = (r->flags & kPointEditing) != 0;
      SetDocDirty(1);
      ClearToolTracking(port);
      if (IsEmptyChartKind(kind) || kind == kKindOLE) return 1;
      if (pointEditing) ReshapeObjectPoints(port, handle, p);
      else ReshapeObjectByDragging(port, handle, p);
      if ((r = ObjectRecordAt(list, handle)) != nullptr) {
        const LRect b = r->bounds;
        InvalLRectMargin(port, &b);
      }
      return 1;
    }
    const ObjectRecord* edited = s.editIndex >= 0 ? ObjectRecordAt(list, s.editIndex) : nullptr;
    // The chart being edited sees the click ahead of the hit test; a zero answer lets the click go
    // on to the object under the point.
    if (edited && IsChartKind(edited->kind) && SendClick(port, list, s.editIndex, kObjMsgTablePointTest, p, modifiers))
      return 1;
  }
  const int16_t i = FindObjectAt(port, list, p);
  const ObjectRecord* r = i >= 0 ? ObjectRecordAt(list, i) : nullptr;
  if (!r) {
    ClearToolTracking(port);
    DeselectAllObjects(port, list);
    return 0;
  }
  const bool text = IsTextObject(r);
  const bool open = HasOpenEditor(r);
  if (open) {
    const SelectionRecord* s = reinterpret_cast<const SelectionRecord*>(*sel);
    // An editor takes clicks just while its object is selected and an edit list is set; otherwise
    // the click is reported as not taken.
    if (!(r->flags & kObjSelected) || !s->editList) return 0;
    if (SendClick(port, list, i, kObjMsgTextProperty, p, modifiers)) return 1;
    r = ObjectRecordAt(list, i);
  }
  bool select = true;
  // With a text tool the old selection goes first. A click on a text then continues to the
  // selection step below, and a click on another object ends with 0.
  if (IsTextToolCode(tool)) {
    ClearToolTracking(port);
    DeselectAllObjects(port, list);
    if (!text) return 0;
  } else if (!text || open) {
    // Reached by objects that are not text and by texts whose open editor declined the click. A
    // text without an editor skips this branch, so it is selected at once, even with Shift held.
    const uint16_t kind = r->kind;
    if (r->flags & kObjSelected) {
      // Among several selected objects (as a file reopens them), a drag on a chart moves them
      // all and a click picks that chart out of them: the chart commands and their undo then
      // name the chart the person clicked.
      if (IsChartKind(kind) && reinterpret_cast<const SelectionRecord*>(*sel)->severalSelected && tool >= 0) {
        ClearToolTracking(port);
        if (!DragSelectionAt(port, p.v, p.h)) {
          SelectSingleObject(port, list, i);
          if (DocHighlightsChartData(port)) SelectChartDataRegion(port);
        }
        return 1;
      }
      // An empty chart, or a page with no current chart, has no elements to pick, so the press can
      // just drag the selection.
      if (IsEmptyChartKind(kind) || GetCurrentChartId(port) < 0) {
        if (tool >= 0) {
          ClearToolTracking(port);
          // A press on a selected bullet text that did not become a drag is passed to the object
          // as a click.
          if (!DragSelectionAt(port, p.v, p.h) && kind == kKindCommonBullets) {
            ElementData e{};
            e.port = port;
            e.list = list;
            e.index = i;
            const SInt8 state = pwml_HGetState(list);
            // The lock comes before the record pointer is taken, because the element data carries
            // that pointer through the call.
            pwml_HLock(list);
            e.record = ObjectRecordAt(list, i);
            e.proc = ObjectProcById(e.record->proc);
            SetElementPoint(&e, p);
            CallProcIfValid(e.proc, kObjMsgTextProperty, port, &e);
            pwml_HSetState(list, state);
          }
        }
      } else {
        // While none of its elements is picked, a drag moves the chart as a whole and a click
        // goes on to pick the element: otherwise a chart, once current, could not be moved.
        bool moved = false;
        if (reinterpret_cast<const SelectionRecord*>(*sel)->elementIndex < 0 && tool >= 0) {
          ClearToolTracking(port);
          moved = DragSelectionAt(port, p.v, p.h) != 0;
        }
        if (!moved) ChartElementClick(port, list, p, modifiers);
        if (DocHighlightsChartData(port)) SelectChartDataRegion(port);
      }
      return 1;
    }
    // Control suppresses the toggle: modifiers 0x200 toggle, 0x1200 select the object alone. An
    // object that was already selected has returned above, so here the toggle adds one.
    if ((modifiers & (kClickShift | kClickCommand)) && !(modifiers & kClickControl)) {
      ToggleObjectSelection(port, p.v, p.h, ObjectRecordAt(list, i));
      return 1;
    }
  }
  if (select) {
    // This comes before the new selection because it looks for the emptied text among the objects
    // still selected.
    CloseEmptyTextEdit(port);
    SelectSingleObject(port, list, i);
    r = ObjectRecordAt(list, i);
    // Closing the edit may have deleted an object, so the slot is checked again before it is used.
    if (!r || r->kind == kKindFreeSlot) return 1;
    if (HasOpenEditor(r)) {
      // Once selecting the text has left it with an open editor, the same click is passed on to
      // that editor.
      SendClick(port, list, i, kObjMsgTextProperty, p, modifiers);
    } else if (tool == kArrowTool && (GetModifierKeys() & kModifierOption)) {
      UpdateSelectionInfo(port);
      ShowSelectionAttributes(port);
    } else if (IsChartKind(r->kind)) {
      if (DocHighlightsChartData(port)) SelectChartDataRegion(port);
    } else {
      ClearToolTracking(port);
      // The press that selects an object can go straight on as a drag; a chart kind, handled
      // above, is just selected by its first click.
      DragSelectionAt(port, p.v, p.h);
    }
  }
  return 1;
}

int16_t DragSelectionAt(GrafPtr port, int32_t v, int32_t h) {
  const int16_t moved = DragSelection(port, GetPortObjectList(port), v, h, nullptr, 1);
  if (moved) SetDocDirty(1);
  return moved;
}

int16_t DragSelection(GrafPtr port, Handle list, int32_t v, int32_t h, LPoint* offset, int16_t flags) {
  // Cleared first, so every early return and every drag without movement reports a zero offset.
  if (offset) *offset = LPoint{0, 0};
  if (!list) return 0;
  const LPoint click{v, h};
  LRect bounds{};
  int16_t first = -1;
  // A negative answer means there is nothing to move, 0 a single object whose index is in first,
  // and a positive one several objects.
  const int16_t how = GetSelectionBounds(port, list, &bounds, 1, &first);
  if (how < 0) return 0;
  const LRect before = bounds;
  int16_t result = 0;
  const int16_t keys = GetModifierKeys();
  // With Shift and Command both down the selection is dragged as a picture, whether it holds one
  // object or several.
  if ((keys & kModifierShift) && (keys & kModifierCommand)) {
    result = MoveSelectionPictureByDragging(port, list, &bounds, 1, click, flags);
  } else if (how == 0) {
    LRect update{};
    result = MoveObjectByDragging(port, list, first, click, &update, flags);
    // The single-object move does not receive bounds, so they are measured again; the other two
    // moves are handed them to update.
    if (result) GetSelectionBounds(port, list, &bounds, 1, nullptr);
  } else {
    result = MoveSelectionOutlineByDragging(port, list, &bounds, click, flags);
  }
  // With the top going from 1000 to 1256 and the left staying at 500, the offset is 256 down and 0
  // across.
  if (offset && result) *offset = LPoint{bounds.top - before.top, bounds.left - before.left};
  return result;
}

// Ends the edit of the first selected text whose editor is open, provided that editor is empty; an
// editor with typed text is left as it is.
void CloseEmptyTextEdit(GrafPtr port) {
  Handle list = GetPortObjectList(port);
  if (!ObjectListHeaderOf(list)) return;
  int16_t found = -1;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 0, 0)) {
    do {
      const ObjectRecord* r = loop.record();
      if ((r->flags & kObjSelected) && HasOpenEditor(r)) {
        found = loop.index;
        break;
      }
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  ObjectRecord* r = ObjectRecordAt(list, found);
  if (!r || !EditorIsEmpty(r)) return;
  // Both messages go out while the record still holds its editor, since the handle is detached
  // just after them.
  SendObjectMessage(port, list, found, kObjMsgUnhilite);
  SendObjectMessage(port, list, found, kObjMsgTableSelection);
  r = ObjectRecordAt(list, found);
  Handle editor = FromSlot<char*>(r->data2);
  // Detached before it is disposed, so the record does not name a freed handle while the disposal
  // runs.
  r->data2 = 0;
  DisposeObjectText(editor);
  r = ObjectRecordAt(list, found);
  // A kept layout kind marks a placeholder that was being filled in, so it gets its prompt back; a
  // text without one is deleted.
  if (KeptLayoutKind(r) != 0) {
    RestorePlaceholderText(port, list, found);
    if ((r = ObjectRecordAt(list, found)) != nullptr) {
      const LRect b = r->bounds;
      InvalLRectMargin(port, &b);
    }
  } else {
    ElementData e{};
    e.port = port;
    e.list = list;
    e.index = found;
    e.record = r;
    e.proc = ObjectProcById(r->proc);
    BaseObjectProc(kObjMsgDelete, port, &e);
    // A text opened by the text tool and left without a word: its creation goes with it.
    WithdrawCreationOf(port, found);
  }
}

void RestorePlaceholderText(GrafPtr port, Handle list, int16_t index) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return;
  // A slot made into its real object keeps its kind in the low byte, with 0x200 above it.
  const uint32_t kept = KeptLayoutKind(r) & 0xFF;
  // A kept value of 0x265 gives 0x65, which is 101 and is accepted; anything outside 100 to 105
  // leaves the object unchanged.
  if (kept < 100 || kept > 105) return;
  std::u16string buffer;
  const char16_t* prompt = PromptOf(kept, &buffer);
  // Read before the kind is replaced below, while the record still tells a bulleted text from a
  // plain one.
  const bool bulleted = r->kind == kKindCommonBullets || r->kind == kKindBulletText;
  if (prompt) ApplyPlaceholderPrompt(port, list, index, prompt, bulleted);
  if ((r = ObjectRecordAt(list, index)) == nullptr) return;
  // Kinds 100 to 105 become the placeholder kinds 120 to 125, so 101 gives 121.
  const uint16_t layoutKind = uint16_t(kept + 20);
  ObjectProc proc = nullptr;
  ProcFromCode(layoutKind, &proc);
  r->kind = layoutKind;
  r->proc = ObjectProcId(proc);
  // Zero marks the object as no longer in editing; a later pass through the closing step would
  // otherwise take the old kind for a current one.
  PutU32LE(reinterpret_cast<char*>(r) + kKeptKindOffset, 0);
}
