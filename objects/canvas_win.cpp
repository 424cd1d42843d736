/*
 * Joins a canvas to its native window: it creates the drawing port and the window record, and
 * carries requests to the window as messages. The methods work from the port's window record,
 * object list or selection record, so AttachWindow has to succeed before they can do much. The
 * dialog methods fill a request block, usually from the selection, and pass it to
 * SendDialogRequest. ImportIntoCanvas and PasteDataObject prepare the undo before the change and
 * mark the document dirty after a success. The current canvas, the current port and the
 * chart-options block are shared by all canvases.
 */
#include "objects/canvas_win.h"

#include <cstring>
#include <exception>

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "core/bridges.h"
#include "core/core_vars.h"
#include "model/dirty_units.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "objects/clipboard_formats.h"
#include "draw/page_coords.h"
#include "objects/canvas_engine_services.h"
#include "objects/canvas_win_services.h"
#include "model/data_link.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/text_object.h"
#include "objects/canvas_window.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "platform/input/input.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/uisink/uisink.h"

namespace {

constexpr int32_t kWindowRecordSize = 584;
// Two bits for each setting, set and cleared together by SetRulerFlags. This mask and kSnapBits do
// not overlap, so showing the grid leaves snapping as it was.
constexpr uint8_t kGridShownBits = 0x06;
constexpr uint8_t kSnapBits = 0x18;
constexpr int16_t kMaxUnit = 4;
constexpr uint32_t kChartFromChartFlag = 0x8000;
constexpr uint32_t kDocAllKindsNear = 0x20;
// Used for an import, for CreateTextAtPoint and for InsertOleObjectRecord, so a new value here
// changes the undo kind of all three.
constexpr int16_t kUndoImport = 22;
constexpr int16_t kUndoShowData = 47;
constexpr int16_t kUndoPaste = 4;
constexpr int16_t kUndoPasteSpecial = 20;
constexpr int16_t kDefaultSymbolRecord = 21;
constexpr int32_t kSymbolRecordSize = 40;
constexpr int32_t kStringUrlFailed = 3678;
constexpr int16_t kLibraryWindowKind = 1;

// One block for the whole process: OpenChartOptions fills it for whichever canvas asks, and a
// later request overwrites the earlier one. Its address is sent to the window, so it has to stay
// static.
ChartOptionsRequest gChartOptions{};

// Records keep handles as 32-bit slots; this turns a slot back into the handle it stands for.
Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }
WindowRecord* RecordOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

// The chart object the selection names: its part, id and flags.
struct ChartObjectFields {
  int16_t chartPart = 0;
  int16_t chartId = 0;
  uint32_t flags = 0;
};
// An index without a record gives all zeros, so callers can test the flags without checking for a
// missing object first.
ChartObjectFields ObjectFields(Handle list, int16_t index) {
  ChartObjectFields f;
  if (const ObjectRecord* r = ObjectRecordAt(list, index)) {
    f.chartPart = r->chartPart;
    f.chartId = r->chartId;
    f.flags = r->flags;
  }
  return f;
}

// The selection's chart as a dialog request names it: the chart's list, the object's index and
// part, the selection's chart id; object gets the chart object's own fields. False without a
// selection.
bool SelectedChartRequest(GrafPtr port, CDRS* r, ChartObjectFields* object) {
  // Without a selection both outputs keep what the caller put in them.
  SelectionRecord s{};
  if (!ReadPortSelection(port, &s)) return false;
  *r = CDRS{};
  r->objectList = H(s.chartList);
  r->objectIndex = s.chartIndex;
  *object = ObjectFields(r->objectList, s.chartIndex);
  r->chartPart = object->chartPart;
  // This id is the selection's, while object->chartId is read from the object's record.
  // OpenLegendDialog sends both, so the two must not be merged.
  r->chartId = s.chartId;
  return true;
}

// Both ends are included, and a NaN fails both comparisons, so it counts as out of range.
bool InRange(double x, double low, double high) { return x >= low && x <= high; }

// Sets or clears the mask's bits of the window's ruler flags and keeps the canvas's own copy of
// the setting; answers the bits that stood before.
int32_t SetRulerFlags(GrafPtr port, uint8_t mask, int32_t value, int16_t dirty, int32_t* kept) {
  WindowRecord* w = RecordOf(port);
  if (!w) return 0;
  // The flags byte is reached by its offset in the record, so a change to the record's layout must
  // keep kRulerFlagsOffset in step.
  uint8_t& bits = reinterpret_cast<uint8_t*>(w)[kRulerFlagsOffset];
  const int32_t old = bits & mask;
  *kept = value != 0;
  // With bits 0x18 and mask 0x06, a non-zero value gives 0x1E and zero gives 0x18 again; bits
  // outside the mask are kept.
  bits = value ? uint8_t(bits | mask) : uint8_t(bits & ~mask);
  if (dirty && value != old) SetDocDirty(1);
  return old;
}

// Whether a group's sub-list holds a chart object, at any depth.
bool GroupHoldsChart(Handle list, int depth = 0) {
  // Stops the recursion on very deep nesting or on a list that leads back to itself. Anything
  // deeper than 64 levels counts as holding no chart.
  if (depth > 64) return false;
  ObjectLoopData loop;
  if (!BeginObjectLoop(nullptr, list, &loop, 1, 0)) return false;
  bool found = false;
  do {
    const ObjectRecord* r = loop.record();
    if (r->kind == kKindChart || r->kind == kKindChart3D || r->kind == kKindChartMultiples) {
      found = true;
    } else if (r->kind == kKindGroup && (r->flags & kObjHasSubList)) {
      found = GroupHoldsChart(H(r->data), depth + 1);
    }
  } while (!found && NextObjectInLoop(&loop));
  // Reached after an early find as well, so a loop that was begun is also ended.
  EndObjectLoop(&loop);
  return found;
}

}  // namespace

const ChartOptionsRequest& GetChartOptionsRequest() { return gChartOptions; }

// An id of zero or less means that no chart is being edited, which covers both the block's initial
// state and the -1 left by ClearChartEdit. Either output may be null, and both stay untouched when
// the answer is false.
bool GetEditedChart(int16_t* chartId, int16_t* objectIndex) {
  if (gChartOptions.chartId <= 0) return false;
  if (chartId) *chartId = gChartOptions.chartId;
  if (objectIndex) *objectIndex = gChartOptions.objectIndex;
  return true;
}

void ClearChartEdit() {
  gChartOptions = ChartOptionsRequest{};
  // The index has to be -1 rather than 0, since 0 is the valid index of the first object.
  gChartOptions.objectIndex = -1;
  gChartOptions.chartId = -1;
}

Qt::CursorShape CanvasCursorShape(int16_t kind) {
  switch (kind) {
    case kCursorSizeAll: return Qt::SizeAllCursor;
    case kCursorUpArrow: return Qt::UpArrowCursor;
    case kCursorWait: return Qt::WaitCursor;
    case kCursorIBeam: return Qt::IBeamCursor;
    default: return Qt::ArrowCursor;
  }
}

// The kinds are single bits and the match is exact: 4 gives page 204, but a combination such as 3
// (1 and 2 together) gives -1.
int16_t FormatSheetPageOfElement(int16_t elementKind) {
  switch (elementKind) {
    case 1: return 105;
    case 2: return 205;
    case 4: return 204;
    case 8: return 207;
    case 16: return 206;
    default: return -1;
  }
}

// ---- construction and attachment ----

CPWCanvasWin::CPWCanvasWin(HWND window) : hwnd(window) {
  // The status is dropped here, so after a failed attachment the canvas exists with a null port.
  // Code that creates a canvas can tell the failure by that port.
  AttachWindow(window);
  editRect = RECT{};
}

CPWCanvasWin::~CPWCanvasWin() {
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  // The port is about to be destroyed, so if it is the current one, drawing is first moved to the
  // default port; otherwise the current port would be left dangling.
  if (port && current == port) pwml_MacSetPort(pwbytes::FromSlot<GrafPort>(_qd.thePort));
  DetachWindow(nullptr);
}

int16_t CPWCanvasWin::AttachWindow(HWND window) {
  if (!window) return paramErr;
  // A second attachment creates nothing and keeps the first window, even when another one is
  // passed. It reports whether the existing canvas is still valid.
  if (port) return IsCanvasValid(this) ? int16_t(noErr) : kStatusCanvasPortNotLive;
  hwnd = window;
  port = pwml_CreatePortAssociation(reinterpret_cast<void*>(uintptr_t(window)), nullptr, 2);
  if (!port) return kStatusCanvasNoPort;
  if (!CreateWindowRecord()) {
    // A port without its record would pass for a live canvas.
    pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(port));
    port = nullptr;
    return kStatusCanvasNoWindowRecord;
  }
  return noErr;
}

int16_t CPWCanvasWin::CreateWindowRecord() {
  Handle record = pwml_NewHandleClear(kWindowRecordSize);
  if (!record) return 0;
  SetPortWindowRecord(port, record);
  // InitWindowRecord and SetupWindowPalette run with this canvas and its port as the current ones.
  // The previous pair is put back below, so creating a canvas does not change which one is current
  // for the caller.
  CPWCanvas* savedCanvas = SetCurrentCanvas(this);
  GrafPtr savedPort = GetCurrentCanvasPort();
  SetCurrentCanvasPort(port);
  InitWindowRecord(record);
  // True-colour screens need no window palette: nil is not a failure there.
  palette = SetupWindowPalette(port);
  SetCurrentCanvas(savedCanvas);
  SetCurrentCanvasPort(savedPort);
  return 1;
}

// A null argument means the canvas's own port. Any other port is refused with a status and is not
// destroyed, and this canvas then keeps its own port and record.
int16_t CPWCanvasWin::DetachWindow(GrafPtr which) {
  GrafPtr target = which ? which : port;
  int16_t status = noErr;
  if (!target) {
    status = noErr;
  } else if (target != port) {
    status = kStatusCanvasForeignPort;
  } else {
    if (palette) {
      DisposeHandleChecked(palette);
      palette = nullptr;
    }
    // The shared current port is cleared before the port goes away, so that later code does not
    // draw through a destroyed one.
    if (GetCurrentCanvasPort() == port) SetCurrentCanvasPort(nullptr);
    // The page id is read from the window record, so the page must be closed before the record is
    // disposed, and the record before the port that leads to it.
    if (const WindowRecord* w = RecordOf(port)) ClosePage(port, w->pageId);
    DisposeWindowRecord(port);
    // The destructor comes through here, and an exception that leaves a destructor ends the
    // program. The failure is therefore shown to the user and the detachment goes on.
    try {
      pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(port));
    } catch (const std::exception& e) {
      pwui::MessageBox(hwnd, QString::fromUtf8(e.what()), QString(), MB_OK | MB_ICONERROR);
    }
    // With the port null, another DetachWindow(nullptr), such as the destructor's after an
    // explicit detach, finds no target and returns noErr.
    port = nullptr;
  }
  if (GetCurrentCanvas() == this) SetCurrentCanvas(nullptr);
  return status;
}

bool CPWCanvasWin::WindowAlive() const { return hwnd && pwmessages::IsWindow(hwnd); }

LRESULT CPWCanvasWin::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
  return pwmessages::SendMessage(hwnd, message, wParam, lParam);
}

// Skips the base class's switch when canvas and port are both current already. A non-zero
// becomeActive goes through to the base class even then.
CPWCanvas* CPWCanvasWin::MakeCurrent(int16_t becomeActive) {
  if (!becomeActive && GetCurrentCanvas() == this && port && GetCurrentCanvasPort() == port) return this;
  return CPWCanvas::MakeCurrent(becomeActive);
}

// ---- the window ----

int32_t CPWCanvasWin::ActivateCanvasWindow() {
  if (!IsCanvasValid(this) || !WindowAlive()) return 0;
  return int32_t(Send(PWM_ACTIVATECANVAS, 0, 0));
}

int16_t CPWCanvasWin::GetPageIdOfWindow() {
  const WindowRecord* w = RecordOf(port);
  return w ? w->pageId : int16_t(0);
}

int32_t CPWCanvasWin::ExportCanvas() {
  const bool switched = GetCurrentCanvas() != this;
  if (switched) MakeCurrent(0);
  const int32_t result = CanvasExportDialog(this);
  if (switched) MakeCurrent(0);
  return result;
}

int32_t CPWCanvasWin::ImportIntoCanvas() {
  if (!port) return 0;
  // Prepared before the dialog runs, because the objects are placed inside that call; afterwards
  // the state to return to would be gone. A cancelled import leaves the document unmarked.
  PrepareUndo(kUndoImport);
  const int32_t placed = CanvasImportDialog(this);
  if (placed) {
    SetDocDirty(1);
    UpdateSelectionInfo(port);
    ShowSelectionAttributes(port);
  }
  return placed;
}

// A chartId of 0 stands for the selection's chart, and that path leaves sheetId unused. Otherwise
// the chart's data ranges are also selected in the sheet's data link. Answers 1 when something was
// shown, 0 when not, and -1 when no valid canvas is current after the selecting.
int16_t CPWCanvasWin::ShowChartData(int16_t chartId, int16_t flag, int16_t sheetId) {
  if (!WindowAlive() || !port) return 0;
  MakeCurrent(1);
  PrepareUndo(kUndoShowData);
  if (chartId == 0) {
    SelectionRecord selection{};
    if (!ReadPortSelection(port, &selection)) return 0;
    return CanvasSelectChartDataInSheet(selection.chartId, port, 0, flag, 0) != 0 ? 1 : 0;
  }
  const int16_t shown = CanvasSelectChartDataInSheet(chartId, port, 0, flag, 0);
  // Tested again because selecting data in a sheet may have changed the current canvas; the
  // document is not touched unless a valid one remains.
  if (!IsCanvasValid(GetCurrentCanvas())) return -1;
  Handle doc = GetCanvasDocRecord(this);
  if (const DocRecord* d = DocRecordOf(doc)) {
    if (Handle ranges = CanvasGetChartDataRanges(H(d->settingsStore), chartId, sheetId)) {
      if (Handle link = GetSheetDataLink(doc, sheetId)) DataLinkSelectRanges(link, ranges);
      // The ranges handle belongs to this method and is disposed whether or not the sheet has a
      // data link.
      pwml_DisposeHandle(ranges);
    }
  }
  return shown != 0 ? 1 : 0;
}

int16_t CPWCanvasWin::ShowChartDataOfObject(int16_t objectIndex, int16_t sheetId) {
  Handle list = GetPortObjectList(port);
  const ObjectRecord* r = list ? ObjectRecordAt(list, objectIndex) : nullptr;
  if (!r) return 0;
  // An object whose chart id is 0 ends up showing the data of the selection's chart, by the rule
  // for 0 in ShowChartData.
  return ShowChartData(r->chartId, 0, sheetId);
}

// ---- chart dialog requests ----

int32_t CPWCanvasWin::SendDialogRequest(WPARAM code, CDRS& request) {
  // Filled in here for all dialogs, so the methods below leave it out. The block lives on the
  // caller's stack and is sent by address: it is valid during the send, and a receiver that needs
  // it longer has to copy it.
  request.canvas = this;
  return int32_t(Send(PWM_WINDOWREQUEST, code, LPARAM(reinterpret_cast<intptr_t>(&request))));
}

int32_t CPWCanvasWin::OpenAxisDialog(int16_t axis, int16_t page) {
  CDRS r{};
  ChartObjectFields chart;
  if (!WindowAlive() || !SelectedChartRequest(port, &r, &chart)) return 0;
  // The general fields change meaning with the dialog code: here firstValue is the axis and
  // elementKind the page, while the symbol dialog puts a series into firstValue. A receiver must
  // look at the code before it reads them.
  r.firstValue = axis;
  r.elementKind = page;
  return SendDialogRequest(kDialogAxis, r);
}

int32_t CPWCanvasWin::OpenSymbolDialog(int32_t series, int32_t value) {
  CDRS r{};
  ChartObjectFields chart;
  if (!WindowAlive() || !SelectedChartRequest(port, &r, &chart)) return 0;
  r.firstValue = int16_t(series);
  r.secondValue = int16_t(value);
  return SendDialogRequest(kDialogSymbol, r);
}

int32_t CPWCanvasWin::OpenLegendDialog() {
  CDRS r{};
  ChartObjectFields chart;
  if (!WindowAlive() || !SelectedChartRequest(port, &r, &chart)) return 0;
  r.firstValue = chart.chartId;
  return SendDialogRequest(kDialogLegend, r);
}

int32_t CPWCanvasWin::OpenErrorBarsDialog(int16_t series) {
  CDRS r{};
  ChartObjectFields chart;
  if (!WindowAlive() || !SelectedChartRequest(port, &r, &chart)) return 0;
  r.firstValue = series;
  return SendDialogRequest(kDialogErrorBars, r);
}

int32_t CPWCanvasWin::OpenDataSelector(int32_t first, int32_t second) {
  if (!WindowAlive() || !port) return 0;
  // The selection record is brought up to date first, since the request is built from it on the
  // next lines.
  UpdateSelectionInfo(port);
  SelectionRecord s{};
  if (!ReadPortSelection(port, &s)) return 0;
  CDRS r{};
  // When the selection names no chart list, the port's own object list is sent, so the dialog
  // still has a list to work on.
  r.objectList = s.chartList ? H(s.chartList) : GetPortObjectList(port);
  r.objectIndex = s.chartIndex;
  r.chartId = int16_t(first);
  // In this request chartId carries the caller's first argument, and the object's own chart id
  // travels in firstValue.
  r.firstValue = ObjectFields(r.objectList, s.chartIndex).chartId;
  r.thirdValue = int16_t(second);
  return SendDialogRequest(kDialogDataSelector, r);
}

int32_t CPWCanvasWin::OpenFormatSheet(int32_t elementKind, int32_t flags) {
  SelectionRecord s{};
  if (!WindowAlive() || !ReadPortSelection(port, &s)) return 0;
  CDRS r{};
  r.objectList = H(s.chartList);
  r.objectIndex = s.chartIndex;
  const ChartObjectFields chart = ObjectFields(r.objectList, s.chartIndex);
  // The chart's id and part are sent for objects that carry this flag; for others the two fields
  // keep their defaults.
  if (chart.flags & kChartFromChartFlag) {
    r.chartId = chart.chartId;
    r.chartPart = chart.chartPart;
  }
  r.elementKind = int16_t(elementKind);
  r.pageFlags = uint16_t(flags);
  return SendDialogRequest(kDialogFormatSheet, r);
}

int32_t CPWCanvasWin::OpenChartGallery() {
  SelectionRecord s{};
  if (!WindowAlive() || !ReadPortSelection(port, &s)) return 0;
  CDRS r{};
  r.objectList = GetPortObjectList(port);
  r.objectIndex = s.singleIndex;
  const ChartObjectFields object = ObjectFields(r.objectList, s.singleIndex < 0 ? int16_t(0) : s.singleIndex);
  if (object.flags & kChartFromChartFlag) {
    r.chartId = object.chartId;
    r.chartPart = object.chartPart;
  }
  return SendDialogRequest(kDialogGallery, r);
}

int32_t CPWCanvasWin::OpenPictographDialog(GrafPtr first, int16_t second, Handle third, void* fourth) {
  SelectionRecord s{};
  if (!WindowAlive() || !ReadPortSelection(port, &s)) return 0;
  CDRS r{};
  r.objectIndex = s.singleIndex;
  // A chart id of -1 means the selection holds no chart, and the object is then not looked up at
  // all.
  if (s.chartId != -1) {
    const ChartObjectFields object = ObjectFields(GetPortObjectList(port), s.singleIndex);
    if (object.flags & kChartFromChartFlag) {
      r.chartId = object.chartId;
      r.chartPart = object.chartPart;
    }
  }
  // The list comes from the caller, not from the port, although the chart's id and part above were
  // looked up in the port's list.
  r.objectList = third;
  r.firstValue = second;
  r.firstPointer = fourth;
  r.secondPointer = first;
  return SendDialogRequest(kDialogPictograph, r);
}

int32_t CPWCanvasWin::OpenAxisTitlesDialog(int32_t axis, int32_t value) {
  SelectionRecord s{};
  if (!WindowAlive() || !ReadPortSelection(port, &s)) return 0;
  CDRS r{};
  // The axis travels in chartPart. The selection is read as a condition for opening, and the
  // request carries just the two arguments.
  r.chartPart = int16_t(axis);
  r.thirdValue = int16_t(value);
  return SendDialogRequest(kDialogAxisTitles, r);
}

// ---- text at a point, object frames, objects near a point ----

int32_t CPWCanvasWin::CreateTextAtPoint(const LPoint* point) {
  if (!port || !point) return 1;
  MakeCurrent(1);
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  pwml_MacSetPort(port);
  DeselectAllObjects(port, GetPortObjectList(port));
  TrackData track;
  InitTrackData(&track);
  track.element.attributes[0] = 1;
  track.element.attributes[1] = 3;
  track.element.attributes[7] = 1;
  LPoint at{};
  // The point comes in window coordinates and is narrowed to 16 bits for the conversion, so values
  // beyond -32768 to 32767 do not survive. Snapping follows the conversion because it works on
  // page coordinates.
  PtToLPt(port, Point{int16_t(point->v), int16_t(point->h)}, &at);
  SnapPointToGrid(port, &at);
  track.trackedRect = LRect{at.v, at.h, at.v, at.h};
  // The creation takes the rectangle a finished track leaves: without a drag it is the point.
  track.previousRect = track.trackedRect;
  ObjectProc textProc = nullptr;
  int16_t made = 0;
  if (ProcFromCode(kKindText, &textProc) && textProc) {
    track.element.proc = ObjectProcId(textProc);
    track.element.kind = kKindText;
    // The text procedure prepares the track record before the undo is prepared and the object is
    // made, as the creation reads what the preparation left in the same record.
    CallProcIfValid(textProc, kObjMsgPrepareCreation, port, &track);
    PrepareUndo(kUndoImport);
    // The answer is the new object's number counted from one: 3 means index 2, hence the made - 1
    // below. Zero or less means that nothing was made.
    made = CallProcIfValid(textProc, kObjMsgCreate, port, &track);
    Handle list = GetPortObjectList(port);
    RenumberTextObjects(port, list);
    if (made > 0 && ObjectRecordAt(list, int16_t(made - 1))) HiliteSelectedObjects(port, list);
  }
  // The element's data went to the new object when one was made.
  if (made <= 0) DisposeHandleChecked(H(track.element.data));
  // The data now belongs to the new object or has been disposed, so the track record must not keep
  // a reference to it.
  track.element.data = 0;
  DisposeHandleChecked(H(track.dataAtStart));
  pwml_MacSetPort(saved);
  return 1;
}

int32_t CPWCanvasWin::SetObjectFrame(int32_t objectIndex, const Rect* rect) {
  Handle list = GetPortObjectList(port);
  if (!list || !rect) return 1;
  LRect frame{};
  RectToLRect(port, rect, &frame);
  NormalizeLRect(&frame);
  ObjectRecord* r = ObjectRecordAt(list, int16_t(objectIndex));
  if (!r) return 1;
  // A copy, because the record is overwritten next and the old area has to be invalidated too;
  // without that the object's former image would stay on screen.
  const LRect old = r->bounds;
  r->bounds = frame;
  r->geometry = frame;
  InvalLRectMargin(port, &old);
  InvalLRectMargin(port, &frame);
  SetDocDirty(1);
  return 1;
}

int16_t CPWCanvasWin::FindObjectNearPoint(const LPoint* point) {
  Handle list = GetPortObjectList(port);
  if (!list || !point) return -1;
  // Without this document flag, kinds from kKindCommonFirst upward are passed over, so a click
  // near such an object can still find another one.
  const bool allKinds = (GetDocFlags(GetCanvasDocRecord(this)) & kDocAllKindsNear) != 0;
  int16_t found = -1;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 0, 0)) return -1;
  do {
    const ObjectRecord* r = loop.record();
    if (!allKinds && r->kind >= kKindCommonFirst) continue;
    const LRect bounds = r->bounds;
    // The first match in the loop's order wins, not the nearest object, since the loop ends as
    // soon as an index is found.
    if (LPtNearLRect(port, &bounds, *point)) found = loop.index;
  } while (found < 0 && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

// ---- units and grid ----

int16_t CPWCanvasWin::SetDisplayUnits(int16_t units, int16_t dirty) {
  WindowRecord* w = RecordOf(port);
  if (!w) return 0;
  const int16_t old = w->displayUnit;
  if (units >= 0 && units <= kMaxUnit) w->displayUnit = uint8_t(units);
  if (dirty) SetDocDirty(1);
  return old;
}

double CPWCanvasWin::GetGridSpacing() {
  const WindowRecord* w = RecordOf(port);
  if (!w) return 0;
  double out = 0;
  // Converted from the floating-point step, not the integer one, so the spacing a user typed does
  // not come back with its fraction cut off.
  InternalToUnits(w->displayUnit, w->gridStepHF, &out);
  return out;
}

bool CPWCanvasWin::SetGridSpacing(double spacing, int16_t dirty) {
  const WindowRecord* w = RecordOf(port);
  if (!w) return false;
  const int16_t unit = w->displayUnit;
  bool allowed = false;
  // The limits are in the unit on display, so the same number can pass in one and fail in another:
  // 5 is accepted for unit 1 but refused for unit 0, which ends at 2. A refused spacing changes
  // nothing.
  switch (unit) {
    case 0: allowed = InRange(spacing, 0.1, 2); break;
    case 1: allowed = InRange(spacing, 0.1, 5); break;
    case 2: allowed = InRange(spacing, 4, 144); break;
    case 3:
    case 4: allowed = InRange(spacing, 0.5, 12); break;
    default: allowed = false;
  }
  if (!allowed) return false;
  double internal = 0;
  UnitsToInternal(unit, spacing, &internal);
  WindowRecord* again = RecordOf(port);
  // The step is stored twice, truncated to an integer and with its fraction. Both forms must be
  // written together, or code reading one would use another grid than code reading the other.
  again->gridStepH = again->gridStepV = int32_t(internal);
  again->gridStepHF = again->gridStepVF = internal;
  if (dirty) SetDocDirty(1);
  return true;
}

// Returns the earlier mask bits and not a plain 1: 6 when both bits were set, 0 when neither was.
// SetSnapToGrid answers 0x18 in the same way.
int32_t CPWCanvasWin::ShowGrid(int32_t value, int16_t dirty) {
  return SetRulerFlags(port, kGridShownBits, value, dirty, &gridShown);
}

int32_t CPWCanvasWin::SetSnapToGrid(int32_t value, int16_t dirty) {
  return SetRulerFlags(port, kSnapBits, value, dirty, &snapToGrid);
}

// ---- cursor, ruler, palettes ----

int32_t CPWCanvasWin::SetCursorKind(void* kind) {
  // A null pointer selects the arrow; otherwise it must point to a 16-bit kind.
  return SetCursorKind(kind ? *static_cast<const int16_t*>(kind) : kCursorArrow);
}

int32_t CPWCanvasWin::SetCursorKind(int16_t kind) {
  if (!IsCanvasValid(this) || !WindowAlive()) return 0;
  return int32_t(Send(PWM_SETWINDOWKIND, 0, LPARAM(kind)));
}

// Either argument may be null, and with both given two messages go out and the answer to the
// second is returned. The first message carries the coordinates themselves, the second the
// addresses of the two numbers.
int32_t CPWCanvasWin::ShowRulerPosition(const Point* values, const int32_t* pair) {
  if (!IsCanvasValid(this)) return 0;
  LRESULT answer = 0;
  if (values) answer = Send(PWM_CENTERPOINT, WPARAM(uint16_t(values->h)), LPARAM(values->v));
  if (pair)
    answer = Send(PWM_CENTERPAIR, WPARAM(reinterpret_cast<uintptr_t>(&pair[0])),
                  LPARAM(reinterpret_cast<intptr_t>(&pair[1])));
  return int32_t(answer);
}

// The selection's shared attributes go out in an object record's shape, the graphic attributes
// to the tool palette and the text style to the text bar; the 16-bit slot value cannot carry the
// block, so the block is made here from the port's selection record, which is what it holds.
int32_t CPWCanvasWin::NotifyFormatPalette(int16_t) {
  SelectionRecord s{};
  if (!IsCanvasValid(this) || !WindowAlive() || !ReadPortSelection(port, &s)) return 0;
  ObjectRecord block{};
  std::memcpy(block.attributes, &s.selAttributes, sizeof block.attributes);
  return int32_t(Send(PWM_APPLYTEXTSTYLE, reinterpret_cast<WPARAM>(&block), LPARAM(s.severalSelected)));
}

// Uses the same message as NotifyFormatPalette but with the text style in the block. The added
// 0x10000 lets the receiver tell them apart: with severalSelected at 1, lParam is 1 there and
// 0x10001 here.
int32_t CPWCanvasWin::NotifyDataWindow(int16_t) {
  SelectionRecord s{};
  if (!IsCanvasValid(this) || !WindowAlive() || !ReadPortSelection(port, &s)) return 0;
  ObjectRecord block{};
  std::memcpy(block.attributes, &s.selTextStyle, sizeof block.attributes);
  return int32_t(Send(PWM_APPLYTEXTSTYLE, reinterpret_cast<WPARAM>(&block), LPARAM(s.severalSelected) + 0x10000));
}

// ---- links ----

bool CPWCanvasWin::OpenURL(const char16_t* text) {
  if (!text) return false;
  // Only a web or mail address that the text starts with is opened, never a local file or a
  // program: a document must not be able to run something on the user's machine.
  const QString whole = QString::fromUtf16(text);
  const QUrl url(whole, QUrl::StrictMode);
  if (!url.isValid() || url.isLocalFile()) return false;
  const QString scheme = url.scheme();
  const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
  const bool mail = scheme == QLatin1String("mailto");
  if (!(web || mail) || !whole.startsWith(scheme + QLatin1Char(':'), Qt::CaseInsensitive)) return false;
  if (web && url.host().isEmpty()) return false;
  if (mail && url.path().isEmpty()) return false;
  // The message box appears when the desktop fails to open an accepted address. An address refused
  // above returns false without a message.
  if (QDesktopServices::openUrl(url)) return true;
  char16_t message[256];
  GetWinString(kStringUrlFailed, message, 256);
  pwui::MessageBox(hwnd, QString::fromUtf16(message), QString(), MB_OK | MB_ICONERROR);
  return false;
}

// ---- chart options and modifiers ----

void CPWCanvasWin::OpenChartOptions(int16_t mode, int32_t value, int32_t value2, int16_t objectIndex) {
  Handle list = GetPortObjectList(port);
  const ObjectRecord* r = list ? ObjectRecordAt(list, objectIndex) : nullptr;
  if (!r) return;
  const int16_t chartId = r->chartId;
  MakeCurrent(0);
  // The chart is made current and its title read before the shared block is written, so a failure
  // in either leaves the previous request whole.
  if (CanvasSetCurrentChart(GetCanvasDocRecord(this), chartId) != noErr) return;
  char16_t title[256] = {};
  if (!CanvasGetChartTitle(chartId, title)) return;
  std::memcpy(gChartOptions.title, title, sizeof title);
  gChartOptions.titleChanged = 0;
  // Mode 0 also brings the canvas window forward, and every mode except 1 marks the document
  // dirty.
  if (mode == 0) ActivateCanvasWindow();
  if (mode != 1) SetDocDirty(1);
  gChartOptions.mode = mode;
  gChartOptions.value = value;
  gChartOptions.reserved = 0;
  gChartOptions.objectIndex = objectIndex;
  gChartOptions.value2 = value2;
  gChartOptions.dataState = GetChartFirstRangeValue(chartId);
  gChartOptions.reserved2 = 0;
  const DocRecord* d = DocRecordOf(GetCanvasDocRecord(this));
  gChartOptions.colorTable = d ? H(d->colorTable) : nullptr;
  gChartOptions.chartId = chartId;
  // The block is filled even when the window is gone; GetEditedChart and GetChartOptionsRequest
  // then still report this chart.
  if (WindowAlive()) Send(PWM_CHARTOPTIONS, 0, LPARAM(reinterpret_cast<intptr_t>(&gChartOptions)));
}

void CPWCanvasWin::UpdateEventModifiers() {
  uint16_t modifiers = 0;
  // The high bit of GetAsyncKeyState tells that the key is down at this moment. Control and Shift
  // held together give 0x300, Control and Alt 0x900.
  if (pwinput::GetAsyncKeyState(VK_CONTROL) & 0x8000) modifiers |= 0x100;
  if (pwinput::GetAsyncKeyState(VK_SHIFT) & 0x8000) modifiers |= 0x200;
  if (pwinput::GetAsyncKeyState(VK_MENU) & 0x8000) modifiers |= 0x800;
  CurrentEventRecord().modifiers = modifiers;
}

// ---- OLE items: the window runs them; on Linux it answers "no item" ----

int32_t CPWCanvasWin::SetOleItemSize(int16_t item, int32_t width, int32_t height) {
  if (!WindowAlive()) return 0;
  int32_t size[2] = {width, height};
  // Item numbers pass through uint16_t so that a negative one is not sign-extended: -1 arrives as
  // 0xFFFF. The methods below do the same, and each adds its own offset to PWM_DATAREQUEST_FIRST,
  // so the offsets must match the window's handling.
  return int32_t(Send(PWM_DATAREQUEST_FIRST, WPARAM(uint16_t(item)), LPARAM(reinterpret_cast<intptr_t>(size))));
}

int32_t CPWCanvasWin::SetOleItemRect(int16_t item, const Rect* rect) {
  if (!WindowAlive() || !rect) return 0;
  // Copied member by member, because Rect holds 16-bit values with top before left, and RECT
  // 32-bit values with left first.
  RECT r{rect->left, rect->top, rect->right, rect->bottom};
  return int32_t(Send(PWM_DATAREQUEST_FIRST + 1, WPARAM(uint16_t(item)), LPARAM(reinterpret_cast<intptr_t>(&r))));
}

int32_t CPWCanvasWin::OleItemVerb(int16_t item, int32_t verb) {
  if (!WindowAlive()) return 0;
  return int32_t(Send(PWM_DATAREQUEST_FIRST + 2, WPARAM(uint16_t(item)), LPARAM(verb)));
}

int32_t CPWCanvasWin::DrawOleItem(int16_t item, int32_t drawPort, int32_t rect) {
  if (!WindowAlive()) return 0;
  int32_t block[2] = {drawPort, rect};
  return int32_t(Send(PWM_DATAREQUEST_FIRST + 3, WPARAM(uint16_t(item)), LPARAM(reinterpret_cast<intptr_t>(block))));
}

int32_t CPWCanvasWin::DeleteOleItem(int16_t item) {
  if (!WindowAlive()) return 0;
  return int32_t(Send(PWM_DATAREQUEST_FIRST + 4, WPARAM(uint16_t(item)), 0));
}

int32_t CPWCanvasWin::CloneOleItem(int16_t item) {
  if (!WindowAlive()) return 0;
  OleCloneRecord record{};
  const auto id = int16_t(Send(PWM_DATAREQUEST_FIRST + 5, WPARAM(uint16_t(item)), LPARAM(reinterpret_cast<intptr_t>(&record))));
  if (id != 0) {
    record.kind = 3;
    record.port = port;
    record.pageId = record.pageId2 = GetPageIdOfWindow();
    record.list = GetPortObjectList(port);
    record.objectIndex = -1;
  }
  return id;
}

// Asks the window for the item's data and returns it locked. The pointer holds until
// ReleaseOleItemData, which must follow a success. The canvas remembers a single block, so one
// item's data has to be released before another's is fetched. On failure size is 0 and the result
// null.
const void* CPWCanvasWin::GetOleItemData(int16_t item, int32_t* size) {
  if (size) *size = 0;
  if (!WindowAlive()) return nullptr;
  HGLOBAL global = 0;
  const LRESULT answer = Send(PWM_DATAREQUEST_FIRST + 6, WPARAM(uint16_t(item)), LPARAM(reinterpret_cast<intptr_t>(&global)));
  if (!answer || !global) return nullptr;
  void* data = pwglobalmem::GlobalLock(global);
  if (!data) return nullptr;
  oleData = global;
  if (size) *size = int32_t(pwglobalmem::GlobalSize(global));
  return data;
}

int32_t CPWCanvasWin::ReleaseOleItemData(int16_t item, const void*) {
  const HGLOBAL global = oleData;
  // Cleared before the unlock, so a second release does not unlock the same block again. The
  // unlocking happens even when the window is gone; the message that hands the block back needs a
  // live one.
  oleData = 0;
  if (global) pwglobalmem::GlobalUnlock(global);
  if (!WindowAlive()) return 0;
  return int32_t(Send(PWM_DATAREQUEST_FIRST + 7, WPARAM(uint16_t(item)), LPARAM(global)));
}

int32_t CPWCanvasWin::CreateOleItemFromData(int16_t item, const void* request) {
  if (!WindowAlive()) return 0;
  return int32_t(Send(PWM_DATAREQUEST_FIRST + 8, WPARAM(uint16_t(item)), LPARAM(reinterpret_cast<intptr_t>(request))));
}

// Adds an OLE object to the list, selects it and returns the address of its record; a failure
// gives a status instead. The 40-byte request is both input, for the item number at byte 18, and
// output, as it is rewritten to describe the new object.
intptr_t CPWCanvasWin::InsertOleObjectRecord(uint8_t request[40], const Rect* rect) {
  if (!port || !request || !rect) return paramErr;
  PrepareUndo(kUndoImport);
  Handle list = GetPortObjectList(port);
  const int16_t index = ObjectRecordAlloc(port, list);
  if (index < 0) return index;
  LRect frame{};
  RectToLRect(port, rect, &frame);
  // Read before the block is cleared just below, which would wipe the number; it is written back
  // to the same place afterwards.
  const int16_t itemId = pwbytes::GetI16LE(request + 18);
  const WindowRecord* w = RecordOf(port);
  std::memset(request, 0, 40);
  pwbytes::PutU16LE(request, 3);
  pwbytes::PutU32LE(request + 4, pwbytes::ToSlot(port));
  pwbytes::PutU16LE(request + 8, uint16_t(w ? w->targetObject : 0));
  pwbytes::PutU16LE(request + 10, uint16_t(w ? w->pageId : 0));
  pwbytes::PutU32LE(request + 12, pwbytes::ToSlot(list));
  pwbytes::PutU16LE(request + 16, uint16_t(index));
  pwbytes::PutU16LE(request + 18, uint16_t(itemId));
  Handle data = pwml_NewHandleClear(2);
  if (!data) return kStatusOutOfMemory;
  pwbytes::PutU16LE(*data, uint16_t(itemId));
  ObjectProc oleProc = nullptr;
  ProcFromCode(kKindOLE, &oleProc);
  list = GetPortObjectList(port);
  // The record is looked up after the last allocation in this method, and its address is returned
  // as it is. The caller should use it before the object list changes again.
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) {
    pwml_DisposeHandle(data);
    return kStatusOutOfMemory;
  }
  r->kind = kKindOLE;
  r->proc = ObjectProcId(oleProc);
  r->data = pwbytes::ToSlot(data);
  // Widened with its sign, so item -1 is stored as 0xFFFFFFFF and reads back as -1.
  r->data2 = uint32_t(int32_t(itemId));
  r->bounds = r->geometry = frame;
  r->flags |= kObjSelected;
  return reinterpret_cast<intptr_t>(r);
}

// ---- the library, fonts, sheets ----

int32_t CPWCanvasWin::CopySelectionToLibrary() {
  Handle list = GetPortObjectList(port);
  if (!list) return 0;
  int16_t count = 0;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      const ObjectRecord* r = loop.record();
      // In a do-while loop, continue goes to the condition, which moves on to the next object.
      if (!(r->flags & kObjSelected)) continue;
      if (r->kind == kKindChart || r->kind == kKindChart3D || r->kind == kKindChartMultiples) {
        ++count;
      } else if (r->kind == kKindGroup && (r->flags & kObjHasSubList) && GroupHoldsChart(H(r->data))) {
        count = -1;
      }
    } while (count >= 0 && NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  GrafPtr library = NewFrameWindowPort(kLibraryWindowKind, count);
  if (!library) return 0;
  CanvasDropSelectionInLibrary(port, library);
  return 1;
}

bool CPWCanvasWin::GetFontTable(Handle* out) { return CanvasGetFontTable(out); }

// Returns the id of the first sheet whose name matches exactly, case included. 0xFFFF means there
// is no document, no name or no match, so callers must test for it before using the id.
uint16_t CPWCanvasWin::FindSheetByName(const char16_t* name) {
  Handle doc = GetCanvasDocRecord(this);
  const DocRecord* d = DocRecordOf(doc);
  if (!d || !name) return 0xFFFF;
  const QString wanted = QString::fromUtf16(name);
  const SheetEntry* sheets = SheetEntriesOf(doc);
  for (int16_t i = 0; i < d->sheetCount; ++i) {
    // Limited to the 63 characters the copy can hold; a longer stored length would read past its
    // end.
    const int16_t length = std::min<int16_t>(sheets[i].nameLength, 63);
    char16_t copy[63];
    std::memcpy(copy, sheets[i].name, sizeof copy);
    // A negative length is skipped, because fromUtf16 takes -1 to mean text that ends at a null
    // character.
    if (length >= 0 && QString::fromUtf16(copy, length) == wanted) return uint16_t(sheets[i].sheetId);
  }
  return 0xFFFF;
}

// ---- symbol records of the chart ----

bool CPWCanvasWin::HasSymbolRecord(int16_t recordId, int16_t series, void* buffer) {
  uint8_t scratch[kSymbolRecordSize];
  // Record ids are passed negated and series counted from one, so record 21 of series 0 is asked
  // for as -21 and 1. A result above zero means there is no such record. The scratch buffer serves
  // callers that just want the answer.
  return CanvasGetChartRecord(int16_t(-recordId), int16_t(series + 1), 0, buffer ? buffer : scratch,
                              kSymbolRecordSize) <= 0;
}

bool CPWCanvasWin::GetSymbolKind(int16_t recordId, int16_t series, int16_t* kind) {
  uint8_t record[kSymbolRecordSize] = {};
  const int16_t id = recordId ? recordId : kDefaultSymbolRecord;
  if (CanvasGetChartRecord(int16_t(-id), int16_t(series + 1), 0, record, kSymbolRecordSize) > 0) return false;
  int16_t result = 3;
  const uint8_t flags = record[8];
  // The order of the tests matters: -1 in the word at byte 2 gives 5 whatever the flags say, and
  // both flags must be tested before the shape flag alone, or 4 would come out as 2. With none of
  // these the kind stays 3.
  if (pwbytes::GetI16LE(record + 2) == -1) {
    result = 5;
  } else if ((flags & kSymbolShape) && (flags & kSymbolPictograph)) {
    result = 4;
  } else if (flags & kSymbolShape) {
    result = 2;
  }
  if (kind) *kind = result;
  return true;
}

bool CPWCanvasWin::SetSymbolRecord(const uint8_t* symbol, int16_t recordId, int16_t series) {
  if (!symbol) return false;
  uint8_t record[kSymbolRecordSize] = {};
  const int16_t id = recordId ? recordId : kDefaultSymbolRecord;
  // The stored record is read first because part of it is replaced: bytes 0 to 3, 5, 8, 24 to 28,
  // 30 and 31 come from the caller, and the others are written back unchanged. The caller's block
  // must therefore reach at least byte 31.
  if (CanvasGetChartRecord(int16_t(-id), int16_t(series + 1), 0, record, kSymbolRecordSize) > 0) return false;
  std::memcpy(record, symbol, 4);
  record[5] = symbol[5];
  record[8] = symbol[8];
  std::memcpy(record + 24, symbol + 24, 5);
  std::memcpy(record + 30, symbol + 30, 2);
  return CanvasSetChartRecord(int16_t(-id), int16_t(series + 1), 0, record, kSymbolRecordSize) < 1;
}

PWStatus CPWCanvasWin::MakeChartCurrent(int16_t chartId) {
  return CanvasSetCurrentChart(GetCanvasDocRecord(this), chartId);
}

bool CPWCanvasWin::IsSelectionLocked() { return port && AnySelectedObjectLocked(port) != 0; }

int32_t CPWCanvasWin::PasteFromClipboard() {
  if (!port) return 0;
  pwclipboard::ClipboardDataObject data;
  if (!data.AttachClipboard()) return 0;
  // The function answers a number counted from one, so 0 for none becomes -1 here.
  int16_t target = int16_t(FindSelectedFrameObject(port) - 1);
  Handle selection = GetPortSelectionRecord(port);
  if (target < 0 && selection && *selection) {
    const auto* s = reinterpret_cast<const SelectionRecord*>(*selection);
    // With no frame selected, a single selected object becomes the target, by its index or, when
    // that is negative, by the edit index. The target can still be negative, and the paste then
    // has none.
    if (s->oneSelected) target = s->singleIndex >= 0 ? s->singleIndex : s->editIndex;
  }
  int16_t pasted = 0;
  if (const OLEUIPASTEENTRY* entry = ChoosePasteEntry(&data, target >= 0)) {
    // The undo is prepared here for a paste without a target; with one, this method leaves it
    // alone.
    if (target < 0) PrepareUndo(kUndoPaste);
    pasted = PasteFormat(entry, port, &data, 0, target);
    if (pasted) SetDocDirty(1);
  }
  data.Release();
  return pasted;
}

// Returns 0 on success and -50 both for missing arguments and for a paste that placed nothing. The
// data object remains the caller's and is not released here, unlike the one PasteFromClipboard
// attaches itself.
int32_t CPWCanvasWin::PasteDataObject(const FORMATETC* format, pwclipboard::ClipboardDataObject* data) {
  if (!port || !format || !data) return -50;
  PrepareUndo(kUndoPasteSpecial);
  OLEUIPASTEENTRY entry;
  entry.fmtetc = *format;
  // The paste takes its own copies of the medium and gives each back.
  const int16_t pasted = PasteFormat(&entry, port, data, 0, -1);
  if (!pasted) return -50;
  SetDocDirty(1);
  return 0;
}

bool CPWCanvasWin::CanPasteAsPictureFill() {
  // The base class's conditions come first, so the clipboard is not opened when they already rule
  // the fill out.
  if (!CPWCanvas::CanPasteAsPictureFill()) return false;
  SetupWindowsClipboardFormats();
  pwclipboard::ClipboardDataObject data;
  if (!data.AttachClipboard()) return false;
  // The result is kept in a variable so that the data object can be released before returning.
  const bool offered = FindFirstAvailableFormat(&data, GetCanvasPasteEntries(), kCanvasPasteEntries) >= 0;
  data.Release();
  return offered;
}

Handle CPWCanvasWin::FlattenScrap(void* scrap) {
  // The untyped argument must point to a Handle; null gives null.
  return scrap ? BuildLibraryBlock(static_cast<const Handle*>(scrap)) : nullptr;
}
