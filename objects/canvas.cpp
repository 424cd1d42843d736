/*
 * Carries out a canvas's commands on the window and document records behind its port: becoming
 * current, finishing a read, zoom and page size, painting, object commands and mouse input.
 * Editing commands generally prepare an undo step before they change the objects, then mark the
 * document dirty and refresh the selection. The records sit in movable blocks, so pointers into
 * them are fetched again after calls that may move memory. The read flags, default attributes and
 * last click point are shared by all canvases.
 */
#include "model/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/core_startup.h"
#include "core/core_vars.h"
#include "model/dirty_units.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "objects/canvas_engine_services.h"
#include "objects/chart_elements.h"
#include "objects/kinds/bezier_shape.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/mouse_editing.h"
#include "objects/object_undo.h"
#include "objects/page_click.h"
#include "model/canvas_gworld.h"
#include "objects/canvas_services.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "model/document_services.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "model/point_edit_mode.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/win32/muldiv.h"

namespace {

ObjectAttributes gDefaultAttributes{};
TextStyle gDefaultTextStyle{};
bool gDefaultsFilled = false;
int32_t gDocReadFlag = 0;
// While this is non-zero PaintBackground draws nothing and MakeCurrent does not rebuild the chart
// infos; FinishDocumentRead clears it near its end.
int32_t gCanvasReadFlag = 0;
bool gRegenerateAfterRead = false;
Point gLastClickPoint{};

constexpr uint32_t kWindowReadFlag = 0x20000;
constexpr uint32_t kWindowNoBackgroundLink = 0x80000;
constexpr int16_t kPageSkipsBackground = 0x20;
constexpr int16_t kMinZoomPercent = 1;
constexpr int16_t kMaxZoomPercent = 400;
constexpr int16_t kMaxPagesPerSide = 10;
constexpr int16_t kDefaultResolution = 72;
constexpr int16_t kMaxDisplayUnit = 4;
constexpr int16_t kRotateInvalMargin = 5;

// Tools of the mouse entry point.
constexpr int16_t kToolSelect = 0;
constexpr int16_t kToolSelectFirst = 44;
constexpr int16_t kToolSelectLast = 47;
constexpr int16_t kToolFreehand = 39;

// Layout placeholders.
constexpr uint16_t kKindLayoutLast = 125;
constexpr uint16_t kKindChartPlaceholder = 123;
constexpr uint16_t kKindChartPlaceholder2 = 124;
constexpr uint16_t kKindImportPlaceholder = 125;

// Object-command undo codes.
constexpr int16_t kUndoPageGrid = 14;
constexpr int16_t kUndoPictureFill = 21;
constexpr int16_t kUndoBackground = 26;
constexpr int16_t kUndoBackgroundSame = 27;
constexpr int16_t kUndoPictureFillFlagged = 28;
constexpr int16_t kUndoGroup = 59;
constexpr int16_t kUndoUngroup = 60;

// The result -1 makes ArrangeSelection stop before an undo step is prepared.
int16_t ArrangeUndoCode(int16_t kind) {
  switch (kind) {
    case 0: return 34;
    case 1: return 36;
    case 2: return 35;
    case 3: return 37;
    default: return -1;
  }
}

// The code is compared as a whole, so a combination such as 1 | 8 = 9 gives 0 rather than the code
// of either part.
int16_t AlignUndoCode(int16_t code) {
  switch (code) {
    case 1: return 41;
    case 2: return 42;
    case 4: return 43;
    case 8: return 38;
    case 16: return 39;
    case 32: return 40;
    case 64: return 44;
    default: return 0;
  }
}

// The default takes in the free angles, which RotateSelectionBy passes as 100 plus the angle.
int16_t RotateUndoCode(int16_t code) {
  switch (code) {
    case 0: return 31;
    case 1: return 32;
    case 2: return 29;
    case 3: return 30;
    default: return 33;
  }
}

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

// The result points into a movable block. Callers fetch it again after a call that may allocate,
// and test it again for null.
WindowRecord* RecordOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

// The port made current for the length of one operation.
class PortScope {
 public:
  // A null port changes nothing but still saves the current one, for code that sets ports itself
  // later. The destructor puts the saved port back on early returns too, and copying is forbidden
  // because a copy would restore it a second time.
  explicit PortScope(GrafPtr port) {
    pwml_GetPort(&saved_);
    if (port) pwml_MacSetPort(port);
  }
  ~PortScope() { pwml_MacSetPort(saved_); }
  PortScope(const PortScope&) = delete;
  PortScope& operator=(const PortScope&) = delete;

 private:
  GrafPtr saved_ = nullptr;
};

bool HasSelectionRecord(GrafPtr port) {
  const WindowRecord* w = RecordOf(port);
  return w && w->selectionRecord;
}

// The union of the selected objects' bounds; false when none is selected.
bool SelectionBounds(GrafPtr port, Handle list, LRect* bounds) {
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return false;
  bool any = false;
  do {
    const ObjectRecord* r = loop.record();
    if (!(r->flags & kObjSelected)) continue;
    // The first selected object seeds the box, so whatever the caller left in bounds never enters
    // the union.
    if (!any) {
      *bounds = r->bounds;
      any = true;
    } else {
      bounds->top = std::min(bounds->top, r->bounds.top);
      bounds->left = std::min(bounds->left, r->bounds.left);
      bounds->bottom = std::max(bounds->bottom, r->bounds.bottom);
      bounds->right = std::max(bounds->right, r->bounds.right);
    }
  } while (NextObjectInLoop(&loop));
  // Needed only after a BeginObjectLoop that succeeded; the early return above has no loop to end.
  EndObjectLoop(&loop);
  return any;
}

// Clamped before the conversion, because converting a double outside the 32-bit range is
// undefined.
int32_t ToLCoord(double internal) { return int32_t(std::clamp(std::round(internal), -2147483648.0, 2147483647.0)); }

// Adds a half and truncates, so 0.666 gives 66.6 + 0.5 = 67.1 and thus 67 percent.
int16_t ZoomPercentOf(double factor) { return int16_t(std::clamp(std::trunc(factor * 100 + 0.5), -32768.0, 32767.0)); }

}  // namespace

// ---- construction ----

CPWCanvas::CPWCanvas() {
  CPWQTML::Initialize();
  // Filled once for the process, not for each canvas. ResetCanvasState clears the flag, so the
  // next canvas built fills them anew.
  if (!gDefaultsFilled) {
    InitDefaultObjectAttributes(&gDefaultAttributes, &gDefaultTextStyle);
    gDefaultsFilled = true;
  }
}

CPWCanvas::~CPWCanvas() {
  if (GetCanvasGWorld()) DisposeCanvasGWorld();
  // MakeCurrent later asks the last active canvas for its port, so that pointer must not outlive
  // the canvas.
  if (GetLastActiveCanvas() == this) SetLastActiveCanvas(nullptr);
  // A canvas destroyed without taking its port down first must not stay current.
  if (GetCurrentCanvas() == this) SetCurrentCanvas(nullptr);
  ToolboxShutdown();
}

Handle CPWCanvas::WindowRecordHandle() const { return port ? GetPortWindowRecord(port) : nullptr; }

void CPWCanvas::PrepareUndo(int16_t code) { PrepareObjectUndo(port, code); }

void CPWCanvas::RefreshSelection() {
  UpdateSelectionInfo(port);
  SetCanvasTextStyles(port);
}

// ---- free functions ----

int32_t SetDocReadFlag(int32_t flag) { return std::exchange(gDocReadFlag, flag); }
int32_t GetDocReadFlag() { return gDocReadFlag; }
int32_t SetCanvasReadFlag(int32_t flag) { return std::exchange(gCanvasReadFlag, flag); }
int32_t GetCanvasReadFlag() { return gCanvasReadFlag; }
// One announcement for the core's record set-up and the canvas.
int16_t SetNextWindowKind(int16_t kind) { return SetNextCanvasKind(kind); }
// Passing 0 clears the announcement as it is taken, so it does not carry over to a later window.
int16_t TakeNextWindowKind() { return SetNextCanvasKind(0); }
void SetRegenerateAfterReadRequest(bool request) { gRegenerateAfterRead = request; }
bool GetRegenerateAfterReadRequest() { return gRegenerateAfterRead; }

void OnPrinterSettingsChanged() { ClearCachedPrinterValues(); }

// Puts the process-wide values back to their start; the canvases themselves are neither destroyed
// nor parted from their ports.
void ResetCanvasState() {
  SetCurrentCanvas(nullptr);
  SetLastActiveCanvas(nullptr);
  gDefaultAttributes = ObjectAttributes{};
  gDefaultTextStyle = TextStyle{};
  gDefaultsFilled = false;
  gDocReadFlag = gCanvasReadFlag = 0;
  SetNextCanvasKind(0);
  gRegenerateAfterRead = false;
  gLastClickPoint = Point{};
  SetDeviceOutputMode(0);
  SetObjectPointEditMode(kPointEditNone);
  ForgetRememberedFormat();
}

// ---- becoming current ----

CPWCanvas* CPWCanvas::MakeCurrent(int16_t becomeActive) {
  // Null can mean that there is no port or that no canvas was current before. This canvas itself
  // comes back when it was current already.
  if (!port) return nullptr;
  CPWCanvas* previous = GetCurrentCanvas();
  // Built with null, the scope only saves the port. The ports set below last until the return,
  // when the caller's port is put back although the current canvas has changed.
  PortScope scope(nullptr);
  if (becomeActive) {
    CPWCanvas* last = GetLastActiveCanvas();
    // Activating one canvas drops the selection of the canvas active before it. The live-port test
    // comes first so that a window already taken down is not touched.
    if (last && last != this && IsCanvasPortLive(last) && HasSelectionRecord(last->GetPort())) {
      GrafPtr lastPort = last->GetPort();
      pwml_MacSetPort(lastPort);
      DeselectAllObjects(lastPort, GetPortObjectList(lastPort));
      const Rect whole = lastPort->portRect;
      last->InvalidateCanvasRect(&whole);
    }
    SetLastActiveCanvas(this);
  }
  // Placed after the activation step, so that a canvas which is already current can still become
  // the active one.
  if (previous == this && GetCurrentCanvasPort() == port) return this;
  pwml_MacSetPort(port);
  SetCurrentCanvas(this);
  SetCurrentCanvasPort(port);
  Handle doc = GetCanvasDocRecord(this);
  // Built only when missing, and not during a read, when FinishDocumentRead does it after the
  // upgrade.
  if (doc && *doc && !gCanvasReadFlag && !DocRecordOf(doc)->chartInfoStore) {
    // The former lock state is put back instead of a plain unlock, because a caller may have
    // locked the handle already.
    const SignedByte state = pwml_HGetState(doc);
    pwml_HLock(doc);
    RebuildChartInfos(doc);
    pwml_HSetState(doc, state);
  }
  if (GetLastActiveCanvas() == this) RefreshSelection();
  return previous;
}

void CPWCanvas::RefreshAfterActivate() {
  if (!port) return;
  Handle doc = GetCanvasDocRecord(this);
  if (doc && GetCurrentDocRecord() != doc) SetCurrentDocRecord(doc);
  const DocRecord* d = DocRecordOf(doc);
  const WindowRecord* w = RecordOf(port);
  // The palette is installed when the document has no display record yet, or when SetDrawMode has
  // left the feedback flag set.
  if ((d && !d->displayRecord) || (w && (w->flags & kWindowFeedbackFlag))) InstallPalette(1);
  RefreshSelection();
}

GrafPtr CPWCanvas::GetPort() { return port; }

int16_t CPWCanvas::SetDrawingTool(int16_t tool) {
  WindowRecord* w = RecordOf(port);
  if (!w) return 0;
  const int16_t before = w->currentTool;
  w->currentTool = tool;
  return before;
}

void CPWCanvas::SetTextColor(uint8_t, uint8_t, uint8_t, uint8_t) {}
int32_t CPWCanvas::FocusTextEditor() { return 0; }
int32_t CPWCanvas::CloseEmptyTextOfCanvas() {
  if (port) CloseEmptyTextEdit(port);
  return 0;
}
Handle CPWCanvas::GetPalette() { return palette; }

// ---- after a document was read ----

int32_t CPWCanvas::FinishDocumentRead() {
  // The document flag falls at once, but the canvas flag stays up until the conversions below are
  // done, so nothing is painted from a half-converted document.
  gDocReadFlag = 0;
  {
    // The inner block ends this scope, and so restores the caller's port, before any charts are
    // regenerated.
    PortScope scope(port);
    pwml_TextFont(gDefaultFontNum);
    pwml_TextSize(12);
    pwml_TextFace(0);
    Handle doc = GetCurrentDocRecord();
    if (WindowRecord* w = RecordOf(port)) {
      w->readCleared = 0;
      // The window is tied to the document before MakeCurrent and the upgrade run, since they
      // reach the document through the window.
      w->docRecord = pwbytes::ToSlot(doc);
      w->flags &= ~kWindowReadFlag;
    }
    SetCurrentDocRecord(doc);
    if (DocRecord* d = DocRecordOf(doc)) {
      d->word292 = 0;
      if (PWDocumentBridge* bridge = GetDocRecordBridge(doc)) bridge->BuildDocumentColors();
    }
    MakeCurrent(0);
    UpgradeDocumentAfterRead(port);
    // MakeCurrent leaves the chart infos alone while the canvas read flag is set, so they are
    // built here if the upgrade has not done so.
    if (DocRecordOf(doc) && !DocRecordOf(doc)->chartInfoStore) RebuildChartInfos(doc);
    if (DocRecord* d = DocRecordOf(doc)) {
      d->word260 = -1;
      d->nextLayoutPageId = -1;
      pwbytes::PutU16LE(d->reserved286, 0);
      d->word292 = 0;
      d->tableSheetId = 0;
      LinkPagesToBackground(doc);
    }
    SyncPaletteToScreenDepth(port);
    // Each page's object list: with this port and the document current, as the conversion wants.
    ConvertChartsAfterRead();
  }
  gCanvasReadFlag = 0;
  // The request holds for one read: it is cleared once the charts have been marked and
  // regenerated.
  if (gRegenerateAfterRead) {
    MarkDocumentChartsForUpdate(GetCurrentDocRecord());
    RegenerateDocCharts(true, true);
    gRegenerateAfterRead = false;
  }
  return 1;
}

void CPWCanvas::LinkPagesToBackground(Handle doc) {
  const DocRecord* d = DocRecordOf(doc);
  PageEntry* background = nullptr;
  // A negative id means that the document has no background page, and then there is nothing to
  // link.
  if (!d || d->backgroundPageId < 0 || !FindPage(doc, d->backgroundPageId, &background)) return;
  const int16_t backgroundId = d->backgroundPageId;
  const uint32_t backgroundWindow = background->windowRecord;
  Handle pages = H(d->pageList);
  for (int16_t i = 0; pages && i < d->pageCount; ++i) {
    const PageEntry& page = reinterpret_cast<const PageEntry*>(*pages)[i];
    // The background page is not linked to itself, and pages flagged to go without a background
    // are passed over.
    if (page.pageFlags & (kPageSkipsBackground | kPageBackground)) continue;
    // A closed page has a marker in the slot instead of a handle, so it is tested before the
    // conversion. Such a page has no window flags to consult but is still linked.
    const WindowRecord* w = page.windowRecord == kClosedWindowRecord ? nullptr : WindowRecordOf(H(page.windowRecord));
    if (w && (w->flags & kWindowNoBackgroundLink)) continue;
    Handle selection = H(page.selectionRecord);
    // A record shorter than the link fields is skipped, since the writes below would run past its
    // end.
    if (!selection || !*selection || pwml_GetHandleSize(selection) < kPageLinkRecordSize) continue;
    const int32_t linkedId = pwbytes::GetI16LE(*selection + kPageLinkBackgroundId);
    const uint32_t linkedWindow = pwbytes::GetU32LE(*selection + kPageLinkBackgroundDrawing);
    // A page with both a background id and a window keeps its link. If either is missing, both are
    // written, so the pair always belongs together.
    if (linkedId > 0 && linkedWindow) continue;
    pwbytes::PutU32LE(*selection + kPageLinkBackgroundDrawing, backgroundWindow);
    pwbytes::PutU16LE(*selection + kPageLinkBackgroundId, uint16_t(backgroundId));
  }
}

void CPWCanvas::MarkDocumentChartsForUpdate(Handle doc) {
  const DocRecord* d = DocRecordOf(doc);
  if (!d) return;
  Handle pages = H(d->pageList);
  for (int16_t i = 0; pages && i < d->pageCount; ++i) {
    Handle list = H(reinterpret_cast<const PageEntry*>(*pages)[i].objectList);
    ObjectLoopData loop;
    // A page whose list yields no objects is passed over, and the walk goes on with the next page.
    if (!BeginObjectLoop(port, list, &loop, 1, 0)) continue;
    do {
      if (IsChartObjectKind(int16_t(loop.record()->kind))) SetChartNeedsUpdate(loop.record()->chartId);
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
}

// ---- zoom, page size, units ----

double CPWCanvas::SetZoom(double factor) {
  if (!port) return 1.0;
  // A factor of 0.75 is stored as 75 over 100. If the rounded percentage lies outside 1 to 400,
  // the call returns 1.0 and changes nothing.
  const int16_t percent = ZoomPercentOf(factor);
  if (percent < kMinZoomPercent || percent > kMaxZoomPercent) return 1.0;
  WindowRecord* w = RecordOf(port);
  if (!w) return 1.0;
  const double previous = w->zoomDenominator ? double(w->zoomNumerator) / w->zoomDenominator : 1.0;
  w->zoomNumerator = percent;
  w->zoomDenominator = 100;
  // The same fraction goes into the document's page layout, so that the document and its window
  // agree.
  if (DocRecord* d = DocRecordOf(H(w->docRecord))) {
    pwbytes::PutU16LE(d->pageLayout + 16, uint16_t(percent));
    pwbytes::PutU16LE(d->pageLayout + 18, 100);
  }
  // This canvas is made current for the new zoom, and then the one that was current before gets
  // its place back. An unchanged zoom skips both steps.
  if (double(percent) / 100 != previous) {
    CPWCanvas* other = MakeCurrent(0);
    if (other && other != this) other->MakeCurrent(0);
  }
  return previous;
}

const uint8_t* CPWCanvas::SetPageSize(Point point) {
  if (!IsCanvasPortLive(this) || !RecordOf(port)) return nullptr;
  LPoint page{};
  PtToLPt(port, point, &page);
  WindowRecord* w = RecordOf(port);
  if (w->pageHeight != page.v || w->pageWidth != page.h) {
    w->pageHeight = page.v;
    w->pageWidth = page.h;
  }
  const uint8_t unit = w->displayUnit;
  Handle doc = H(w->docRecord);
  if (!DocRecordOf(doc)) return nullptr;
  const DocRecord* d = DocRecordOf(doc);
  // The document is marked dirty only when its stored size differs, so setting the same size again
  // leaves it as it was.
  if (pwbytes::GetI32LE(d->pageLayout + 8) != page.v || pwbytes::GetI32LE(d->pageLayout + 12) != page.h) {
    SetDocDirty(1);
    // Fetched again because SetDocDirty runs in between and the block may have moved.
    DocRecord* dd = DocRecordOf(doc);
    pwbytes::PutU32LE(dd->pageLayout + 8, uint32_t(page.v));
    pwbytes::PutU32LE(dd->pageLayout + 12, uint32_t(page.h));
    dd->pageLayout[0] = unit;
    // Byte 1 is 1 for a page taller than wide, and 0 for a wide or square one.
    dd->pageLayout[1] = page.h < page.v ? 1 : 0;
  }
  DocRecord* dd = DocRecordOf(doc);
  // A layout whose zoom pair is still all zero gets the one-to-one zoom, so the caller never
  // receives a zero denominator from an unset pair.
  if (pwbytes::GetU32LE(dd->pageLayout + 16) == 0) pwbytes::PutU32LE(dd->pageLayout + 16, uint32_t(kZoomOneToOne));
  // The result points into the document record, so it holds only until that block moves or is
  // freed.
  return dd->pageLayout;
}

void CPWCanvas::WindowPointToUnits(Point point, double* outH, double* outV) {
  const WindowRecord* w = RecordOf(port);
  if (!w || !outH || !outV) return;
  const int16_t resolution = w->resolution ? w->resolution : kDefaultResolution;
  const int16_t unit = w->displayUnit;
  // Window pixels are brought to 72 per inch before the page conversion: at a resolution of 96,
  // pixel 96 becomes 72. Point lists v before h.
  const Point scaled{int16_t(MulDiv(point.v, kDefaultResolution, resolution)),
                     int16_t(MulDiv(point.h, kDefaultResolution, resolution))};
  LPoint page{};
  PtToLPt(port, scaled, &page);
  // An unknown unit leaves both outputs as the caller set them.
  if (unit < 0 || unit > kMaxDisplayUnit) return;
  // Points left of or above the page read as 0, not as negative measures.
  InternalToUnits(unit, double(std::max(page.h, 0)), outH);
  InternalToUnits(unit, double(std::max(page.v, 0)), outV);
}

void CPWCanvas::UnitsToWindowPoint(double h, double v, Point* outPoint) {
  const WindowRecord* w = RecordOf(port);
  if (!w || !outPoint) return;
  const int16_t resolution = w->resolution ? w->resolution : kDefaultResolution;
  const int16_t unit = w->displayUnit;
  if (unit < 0 || unit > kMaxDisplayUnit) return;
  double internalH = 0, internalV = 0;
  UnitsToInternal(unit, h, &internalH);
  UnitsToInternal(unit, v, &internalV);
  // Runs WindowPointToUnits backwards: units to page coordinates, then to a point at 72 per inch,
  // then to the window's resolution. At 96 a local 72 becomes 96.
  const LPoint page{ToLCoord(internalV), ToLCoord(internalH)};
  Point local{};
  LPtToPt(port, page, &local, Point{0, 0});
  outPoint->v = int16_t(MulDiv(local.v, resolution, kDefaultResolution));
  outPoint->h = int16_t(MulDiv(local.h, resolution, kDefaultResolution));
}

// ---- painting ----

int32_t CPWCanvas::PaintBackground(HDC dc, const Rect* rect) {
  // Reports success although nothing is drawn, because the document is still being read.
  if (gCanvasReadFlag) return 0;
  if (!port) return paramErr;
  if (!HasSelectionRecord(port)) return nilHandleErr;
  if (GetCurrentCanvas() != this) MakeCurrent(0);
  // The context is left in the window record, since the update message below carries no context of
  // its own.
  if (WindowRecord* w = RecordOf(port)) w->currentDC = dc;
  Rect subView{};
  GetSubViewRect(port, &subView, false);
  SetUpdateClip(rect);
  gDrawingPort = port;
  CallWindowProc(port, kWindowMsgUpdate, nullptr);
  // The clip is widened to the whole subview again, so that later drawing is not cut to the
  // rectangle just painted.
  SetUpdateClip(&subView);
  return 0;
}

int32_t CPWCanvas::PaintAll(HDC dc) {
  if (!port) return paramErr;
  const WindowRecord* w = RecordOf(port);
  if (!w) return PaintBackground(dc, nullptr);
  // Copied, so that the pointer handed on does not lead into a block that may move during
  // painting.
  const Rect content = w->contentRect;
  return PaintBackground(dc, &content);
}

int32_t CPWCanvas::PaintForeground(HDC) { return 0; }

int32_t CPWCanvas::SetDrawMode(int32_t mode) {
  const int32_t old = drawMode;
  // Kept even when the port is not live. On a live port mode 1 clears the feedback flag and any
  // other mode sets it.
  drawMode = mode;
  if (IsCanvasPortLive(this))
    if (WindowRecord* w = RecordOf(port))
      w->flags = mode == 1 ? (w->flags & ~kWindowFeedbackFlag) : (w->flags | kWindowFeedbackFlag);
  return old;
}

int32_t CPWCanvas::GetDrawMode() { return drawMode; }
int32_t CPWCanvas::CanDraw() { return 1; }
int32_t CPWCanvas::DrawIntoPort(CGrafPtr, const LRect*, int32_t, int32_t, int32_t) { return 0; }
void CPWCanvas::Slot206Hook() {}

// ---- object commands ----

void CPWCanvas::ArrangeSelection(int16_t kind) {
  const int16_t code = ArrangeUndoCode(kind);
  if (code < 0 || !port) return;
  PrepareUndo(code);
  // Kinds 0 and 2 move the selection the whole way, 1 and 3 by a single step. Within each pair the
  // lower kind passes 1 as the direction and the higher one passes 0.
  if (kind == 0 || kind == 2) {
    BringSelectionToFront(port, kind == 0 ? 1 : 0);
  } else {
    MoveSelectionOneStep(port, kind == 1 ? 1 : 0);
  }
  SetDocDirty(1);
}

void CPWCanvas::GroupSelection() {
  if (!port) return;
  ObjectProc groupProc = nullptr;
  if (!ProcFromCode(kKindGroup, &groupProc)) return;
  ElementData element{};
  element.port = port;
  element.list = GetPortObjectList(port);
  element.proc = groupProc;
  // Taken before the create message, because grouping rearranges the object list.
  // KeepGroupingPlaces needs the places as they were.
  const std::vector<int16_t> places = SelectionPlaces(port), slots = SelectionSlots(port);
  // The create message answers with a number counted from 1, so a 0 becomes -1 here and means that
  // no group was made.
  const int16_t index = int16_t(CallProcIfValid(groupProc, kObjMsgCreate, port, &element) - 1);
  if (index < 0) return;
  WindowRecord* w = RecordOf(port);
  if (!w) return;
  // The new group is the target object only while the undo step is prepared; the former target is
  // put back afterwards through a freshly fetched record.
  const int16_t saved = w->targetObject;
  w->targetObject = index;
  PrepareUndo(kUndoGroup);
  KeepGroupingPlaces(port, places, slots);
  if (WindowRecord* again = RecordOf(port)) again->targetObject = saved;
  SetDocDirty(1);
  RefreshSelection();
}

void CPWCanvas::UngroupSelectedGroups() {
  if (!port) return;
  // Read while the groups still exist, since ungrouping changes the list.
  const std::vector<int16_t> places = SelectionPlaces(port), slots = SelectionSlots(port);
  PrepareUndo(kUndoUngroup);
  UngroupSelection(port);
  KeepGroupingPlaces(port, places, slots);
  SetDocDirty(1);
  RefreshSelection();
}

void CPWCanvas::AlignSelection(int16_t code) {
  if (!port) return;
  PrepareUndo(AlignUndoCode(code));
  AlignSelectedObjects(port, code);
  SetDocDirty(1);
}

void CPWCanvas::RotateSelection(int16_t code) {
  if (!port) return;
  PrepareUndo(RotateUndoCode(code));
  Handle list = GetPortObjectList(port);
  LRect bounds{};
  if (!SelectionBounds(port, list, &bounds)) {
    RefreshSelection();
    return;
  }
  // Locked objects keep their place and turn: a selection of only those changes nothing.
  bool turns = false;
  // This walk leaves out locked objects, so turns becomes true only when at least one selected
  // object is free to move. It decides whether the document is marked dirty below.
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, kObjLocked)) {
    do {
      turns = turns || (loop.record()->flags & kObjSelected) != 0;
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  ::RotateSelection(port, list, code, nullptr);
  if (turns) SetDocDirty(1);
  // The turned selection fits in the square about the old centre.
  const int64_t side = std::max<int64_t>(int64_t(bounds.bottom) - bounds.top, int64_t(bounds.right) - bounds.left);
  const int64_t centreV = (int64_t(bounds.top) + bounds.bottom) / 2;
  const int64_t centreH = (int64_t(bounds.left) + bounds.right) / 2;
  const LRect square{int32_t(centreV - side / 2), int32_t(centreH - side / 2), int32_t(centreV + side / 2),
                     int32_t(centreH + side / 2)};
  Rect pixels{};
  LRectToRect(port, &square, &pixels, Point{0, 0});
  // A negative inset enlarges the rectangle, here by 5 pixels on each side.
  pwml_MacInsetRect(&pixels, -kRotateInvalMargin, -kRotateInvalMargin);
  InvalidateCanvasRect(&pixels);
  RefreshSelection();
}

// Flips travel as rotation codes 2 and 3 and so share the undo, locking and repaint steps of
// RotateSelection.
void CPWCanvas::FlipSelection(bool flag) { RotateSelection(flag ? 2 : 3); }

void CPWCanvas::RotateSelectionBy(int16_t angle, bool flag) {
  // A quarter turn has codes of its own. Other angles are offset by 100 to keep clear of the small
  // codes: 45 becomes 145 with the flag, and 100 + 315 = 415 without it.
  if (angle == 90) {
    RotateSelection(flag ? 0 : 1);
  } else {
    RotateSelection(int16_t(flag ? 100 + angle : 100 + 360 - angle));
  }
}

int16_t CPWCanvas::GetSelectionTextAngle() { return 0; }

int16_t CPWCanvas::GetSelectionAngle() {
  ObjectLoopData loop;
  if (!port || !BeginObjectLoop(port, GetPortObjectList(port), &loop, 1, 0)) return 0;
  int16_t angle = 0;
  do {
    const ObjectRecord* r = loop.record();
    // Text elements do not count towards the angle. The continue jumps to the loop's condition, so
    // the walk still moves on to the next object.
    if (!(r->flags & kObjSelected) || r->proc == ObjectProcId(TextElementProc)) continue;
    // A stored rotation above 100 is an angle plus 100, so 145 reads as 45. Anything up to 100
    // reads as 0, and the search goes on to the next selected object.
    angle = r->rotation > 100 ? int16_t(r->rotation - 100) : int16_t(0);
  } while (angle == 0 && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return angle;
}

void CPWCanvas::SetPageGrid(int16_t down, int16_t across) {
  WindowRecord* w = RecordOf(port);
  if (!w) return;
  down = std::clamp<int16_t>(down, 1, kMaxPagesPerSide);
  across = std::clamp<int16_t>(across, 1, kMaxPagesPerSide);
  // No undo step is prepared when the clamped grid equals the present one, or while the grid steps
  // are held.
  if ((w->pagesDown != down || w->pagesAcross != across) && !PageGridStepsHeld()) PrepareUndo(kUndoPageGrid);
  // SetDocumentPages takes across before down, the reverse of this method's own order.
  SetDocumentPages(port, across, down, false);
  CallWindowProc(port, kWindowMsgPageGrid, nullptr);
  if (WindowRecord* again = RecordOf(port)) {
    const Rect content = again->contentRect;
    InvalidateCanvasRect(&content);
    if (WindowRecord* last = RecordOf(port)) last->flags |= kWindowChangedFlag;
  }
}

void CPWCanvas::GetPageGrid(int16_t* down, int16_t* across) {
  const WindowRecord* w = RecordOf(port);
  // Without a window the grid reads as 1 by 1, and a stored 0 also reads as 1.
  if (down) *down = std::max<int16_t>(w ? w->pagesDown : 1, 1);
  if (across) *across = std::max<int16_t>(w ? w->pagesAcross : 1, 1);
}

int16_t CPWCanvas::SetPageBackground(int16_t pageId) {
  const WindowRecord* w = RecordOf(port);
  Handle doc = GetCanvasDocRecord(this);
  PageEntry* page = nullptr;
  PageEntry* shown = nullptr;
  // Both the page to use as background and the page shown in this window must exist before an undo
  // step is prepared.
  if (!w || !FindPage(doc, pageId, &page) || !FindPage(doc, w->pageId, &shown)) return 0;
  PrepareUndo(pageId == DocRecordOf(doc)->backgroundPageId ? kUndoBackgroundSame : kUndoBackground);
  // The undo recording may have moved the blocks.
  w = RecordOf(port);
  if (!w || !FindPage(doc, pageId, &page)) return 0;
  Handle selection = H(w->selectionRecord);
  if (!selection || !*selection || pwml_GetHandleSize(selection) < kPageLinkRecordSize) return 0;
  // The window and the id are written together, the same pair that LinkPagesToBackground fills in.
  // The link goes on the page shown here, not on the page named by pageId.
  pwbytes::PutU32LE(*selection + kPageLinkBackgroundDrawing, page->windowRecord);
  pwbytes::PutU16LE(*selection + kPageLinkBackgroundId, uint16_t(pageId));
  InvalidateCanvasRect(nullptr);
  return 1;
}

bool CPWCanvas::CanPictureFillCurrentElement() { return port && CanPictureFillElement(port); }

int32_t CPWCanvas::EditCurrentPictureFill() { return port ? EditElementPictureFill(port) : 0; }

int32_t CPWCanvas::SetCurrentElementPictureFill(Handle picture, int16_t flags) {
  if (!port) return 0;
  // Bit 0 of flags chooses the undo code; the flags are then passed on whole.
  PrepareUndo((flags & 1) ? kUndoPictureFillFlagged : kUndoPictureFill);
  return ApplyElementPictureFill(port, picture, flags);
}

// ---- mouse ----

int32_t CPWCanvas::HandleMouseDown(Point point, int16_t tool, int16_t noSelect) {
  if (!port) return 0;
  if (GetCurrentCanvas() != this) MakeCurrent(1);
  UpdateEventModifiers();
  gLastClickPoint = point;
  PortScope scope(port);
  // The clip is opened to nearly the full 16-bit range, so that a clip left by painting does not
  // cut what is drawn while the mouse is tracked.
  const Rect wide{-32767, -32767, 32767, 32767};
  pwml_ClipRect(&wide);
  if (WindowRecord* w = RecordOf(port)) w->currentTool = tool;
  EndEmptyTextEdit();
  // A point-editing mode takes the click for itself: the point is added and the method returns
  // before any selecting or creating, whatever tool was passed.
  const int16_t mode = GetObjectPointEditMode();
  if (mode == kPointEditPolygon || mode == kPointEditBezier) {
    if (WindowRecord* w = RecordOf(port)) w->flags |= kWindowChangedFlag;
    // The further presses of the polygon and Bezier tools: the tool's first press set the mode.
    if (mode == kPointEditPolygon) AddPolygonObjectPoint(port, point);
    else AddBezierAnchor(port, point);
    return 0;
  }
  const uint16_t modifiers = uint16_t(GetModifierKeys());
  // Tool 0 and tools 44 to 47 select; the others create, except that a text tool first tries the
  // click on what is already there.
  const bool selecting = tool == kToolSelect || (tool >= kToolSelectFirst && tool <= kToolSelectLast);
  if (selecting) {
    // A right click (noSelect) selects what it hits but tracks no selection rectangle.
    if (!ClickInPage(port, point, modifiers) && !noSelect) SelectByRubberBand(port, point);
  } else if (!IsTextToolCode(tool) || !ClickInPage(port, point, modifiers)) {
    // Reached by a creating tool, or by a text tool whose click was not taken up by the page. The
    // old selection goes before the new object is made.
    DeselectAllObjects(port, GetPortObjectList(port));
    SetDocDirty(1);
    ObjectProc proc = nullptr;
    // Freehand has its own tracking. Other tools are turned into an object procedure, and a code
    // without one creates nothing.
    if (tool == kToolFreehand) {
      TrackFreehand(port, point);
    } else if (ProcFromCode(tool, &proc) && proc) {
      CreateObjectByDragging(port, proc, point, 0);
    }
  }
  RefreshSelection();
  return 0;
}

Point CanvasLastClickPoint() { return gLastClickPoint; }

int32_t CPWCanvas::HandleDoubleClick(Point point, int16_t flag) {
  const WindowRecord* w = RecordOf(port);
  Handle selectionHandle = w ? H(w->selectionRecord) : nullptr;
  if (!selectionHandle || !*selectionHandle) return 0;
  const auto* selection = reinterpret_cast<const SelectionRecord*>(*selectionHandle);
  if (!selection->oneSelected && !selection->severalSelected) return 0;
  // Index and chart are copied out first, because MakeCurrent may refresh the selection record or
  // move it.
  const int16_t current = selection->singleIndex;
  const bool inChart = selection->chartId > 0;
  MakeCurrent(1);
  gLastClickPoint = point;
  if (WindowRecord* again = RecordOf(port)) again->currentTool = flag;
  pwml_FlushEvents(everyEvent, 0);
  // Chart elements open only when the flag is 0; with a flag the click goes on to the object tests
  // below.
  if (inChart && !flag) {
    OpenChartElementAt(port, point);
    return 0;
  }
  const ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), current);
  // A missing object gets kind 0, which lies outside the placeholder range as long as that range
  // starts above 0.
  const uint16_t kind = r ? r->kind : 0;
  if (kind >= kKindLayoutFirst && kind <= kKindLayoutLast) {
    // The import placeholder goes straight to the import. Other placeholders are opened first, and
    // the two chart kinds then bring up the gallery.
    if (kind == kKindImportPlaceholder) {
      ImportIntoCanvas();
    } else {
      OpenLayoutPlaceholder(port, current);
      if (kind == kKindChartPlaceholder || kind == kKindChartPlaceholder2) OpenChartGallery();
    }
  } else {
    SelectTextObjectAt(&point);
  }
  return 0;
}

// ---- small services of the base ----

void CPWCanvas::GetDefaultAttributes(ObjectAttributes* attributes, TextStyle* style) {
  if (attributes) *attributes = gDefaultAttributes;
  if (style) *style = gDefaultTextStyle;
}

void CPWCanvas::SetDefaultAttributes(const ObjectAttributes* attributes, const TextStyle* style) {
  if (attributes) gDefaultAttributes = *attributes;
  if (style) gDefaultTextStyle = *style;
}

// The leading colons reach the free function; without them the method would call itself.
void CPWCanvas::SetDeviceOutputMode(int16_t mode) { ::SetDeviceOutputMode(mode); }
int16_t CPWCanvas::GetDeviceOutputMode() { return ::GetDeviceOutputMode(); }

void CPWCanvas::RefreshSelectionInfo() { RefreshSelection(); }

bool CPWCanvas::HasSelection() {
  const WindowRecord* w = RecordOf(port);
  Handle h = w ? H(w->selectionRecord) : nullptr;
  if (!h || !*h) return false;
  const auto* s = reinterpret_cast<const SelectionRecord*>(*h);
  // The summary flag alone misses several shapes that all turn: the count says it too.
  return s->oneSelected || s->severalSelected || s->summaryFlag;
}

// The qualified call reaches this class's own test, whatever a derived class defines.
int32_t CPWCanvas::QuerySelection(int32_t) { return CPWCanvas::HasSelection() ? 1 : 0; }

int16_t CPWCanvas::GetCurrentChartId() {
  const WindowRecord* w = RecordOf(port);
  Handle h = w ? H(w->selectionRecord) : nullptr;
  // Without a selection record the answer is -1. HandleDoubleClick takes only ids above 0 as a
  // chart.
  return h && *h ? reinterpret_cast<const SelectionRecord*>(*h)->chartId : int16_t(-1);
}

bool CPWCanvas::ChartTypeHasLegendOption(int16_t chartType) {
  return chartType == 39 || chartType == 44 || (chartType >= 63 && chartType <= 66);
}

// ---- operations whose own code comes with later subsystems: their least behaviour ----

int16_t CPWCanvas::HoverTest(Point, void** element) {
  // The output is cleared even though nothing is ever hit, so a caller does not read an unset
  // pointer.
  if (element) *element = nullptr;
  return 0;
}
int32_t CPWCanvas::ApplyParagraphCommand(int16_t) { return 0; }
int32_t CPWCanvas::CanApplyParagraphCommand(int16_t) { return 0; }
int32_t CPWCanvas::SetParagraphFormat(int32_t, int32_t) { return 0; }
int32_t CPWCanvas::TextObjectCommand(int16_t, int32_t, int32_t) { return 0; }
bool CPWCanvas::GetSelectionFormat(ObjectAttributes*, TextStyle*) { return false; }
bool CPWCanvas::GetSelectionTextMetrics(int32_t*) { return false; }
int32_t CPWCanvas::FillRegionWithPictograph(void*, const void*) { return 0; }
int16_t CPWCanvas::SetSheetHeaderFooter(const char16_t* const*) { return 0; }
int32_t CPWCanvas::SetOleItemSize(int16_t, int32_t, int32_t) { return 0; }
int32_t CPWCanvas::SetOleItemRect(int16_t, const Rect*) { return 0; }
int32_t CPWCanvas::OleItemVerb(int16_t, int32_t) { return 0; }
int32_t CPWCanvas::DrawOleItem(int16_t, int32_t, int32_t) { return 0; }
int32_t CPWCanvas::DeleteOleItem(int16_t) { return 0; }
int32_t CPWCanvas::CloneOleItem(int16_t) { return 0; }
const void* CPWCanvas::GetOleItemData(int16_t, int32_t* size) {
  // Size 0 goes with the null result, so a caller that looks only at the size copies nothing.
  if (size) *size = 0;
  return nullptr;
}
int32_t CPWCanvas::ReleaseOleItemData(int16_t, const void*) { return 0; }
int32_t CPWCanvas::CreateOleItemFromData(int16_t, const void*) { return 0; }
int32_t CPWCanvas::SetObjectFrame(int32_t, const Rect*) { return 0; }
int32_t CPWCanvas::NotifyFormatPalette(int16_t) { return 0; }
int32_t CPWCanvas::NotifyDataWindow(int16_t) { return 0; }
// This version repaints nothing, so the invalidation requests made above take effect only through
// an override.
int32_t CPWCanvas::InvalidateCanvasRect(const Rect*) { return 0; }
int32_t CPWCanvas::RedrawCanvasRect(const Rect*) { return 0; }
