// The Windows canvas's in-place text editing over the one rich text editor, the commands it
// routes to the editor while it edits, the links in text objects, and the clipboard paths that
// differ while an editor is open.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <QString>
#include <QWidget>

#include "core/core_vars.h"
#include "model/dirty_units.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "objects/clipboard_formats.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/canvas_editor_services.h"
#include "objects/canvas_services.h"
#include "objects/canvas_text_services.h"
#include "objects/canvas_win.h"
#include "objects/canvas_win_services.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/hit_test.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_paste.h"
#include "objects/object_procs.h"
#include "objects/page_click.h"
#include "objects/selection.h"
#include "objects/canvas_engine_services.h"
#include "draw/pen_colour.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/messages/window_style.h"
#include "toolbox/fonts.h"

namespace {

constexpr DWORD kEditorStyle = 0x4000910C;
constexpr UINT kEditorId = 9038;
constexpr DWORD kEditorEvents = 0x040D0011;
constexpr LPARAM kEditorLanguageOptions = 0x0D;
constexpr LONG kTabTwips = 640;
constexpr int kEditMargin = 8;
constexpr uint16_t kTextShownFlags = 0x30, kTextEraseFlag = 0x08, kTextChangedFlag = 0x20;
constexpr uint16_t kTextRich = 0x4000, kTextFirstResize = 0x0400, kTextLevels = 0x0800;
constexpr uint32_t kMemberListWithoutText = 0x1000;
constexpr uint16_t kKindLinkObject = 78;
constexpr int32_t kBitmapFileHeaderBytes = 14;
constexpr int16_t kExportTiff = 1, kExportBitmap = 2;
constexpr uint32_t kPrefsTiffOnClipboard = 0x2000000;
constexpr uint16_t kStyleAlignLeft = 1, kStyleAlignCentre = 2, kStyleAlignRight = 4;
constexpr uint8_t kStyleAlignBits = 0x07;
constexpr int32_t kFaceNameChars = 32;
constexpr int16_t kEditorBulletCommand = 16;
// The change mask of the face command and the script bits of its values.
constexpr uint32_t kChangeBold = 0x800, kChangeItalic = 0x1000, kChangeUnderline = 0x2000, kChangeStrikeOut = 0x20000,
                   kChangeSuperscript = 0x4000000, kChangeSubscript = 0x8000000;
constexpr int32_t kScriptSuperBit = 0x01, kScriptSubBit = 0x02;

// The services are a table of function pointers that may be unset, so the code here tests an entry
// before calling it and takes a neutral result (0, null, no action) when it is missing.
const CanvasEditorServices& Ed() { return GetCanvasEditorServices(); }
HWND EditorWindow() { return Ed().editorWindow ? Ed().editorWindow() : HWND(0); }
// Sends to whatever EditorWindow answers, 0 included, so callers first make sure that the editor
// exists.
LRESULT ToEditor(UINT message, WPARAM wParam, LPARAM lParam) {
  return pwmessages::SendMessage(EditorWindow(), message, wParam, lParam);
}
Handle EditorText() { return Ed().editorText ? Ed().editorText() : nullptr; }
// A null text has no flags, which lets callers test bits without checking the handle first.
uint16_t TextFlags(Handle text) { return Ed().textFlags && text ? Ed().textFlags(text) : 0; }
void ChangeTextFlags(Handle text, uint16_t set, uint16_t clear) {
  if (Ed().changeTextFlags && text) Ed().changeTextFlags(text, set, clear);
}

WindowRecord* RecordOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }
Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

// Moves each side outward: {10, 20, 110, 60} grown by 8 becomes {2, 12, 118, 68}.
RECT Grown(const RECT& r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// An empty rectangle adds nothing. Without these tests a cleared rectangle of zeros would stretch
// the result to the window's origin.
RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// The editor's rectangle in its parent's client pixels.
RECT EditorRectInWindow(HWND window) {
  const HWND editor = EditorWindow();
  // The client rectangle starts at 0,0, so its right and bottom are the editor's width and height.
  // The position comes from its client origin, taken through screen coordinates.
  RECT client{};
  pwmessages::GetClientRect(editor, &client);
  POINT topLeft{0, 0};
  pwmessages::ClientToScreen(editor, &topLeft);
  pwmessages::ScreenToClient(window, &topLeft);
  return RECT{topLeft.x, topLeft.y, topLeft.x + client.right, topLeft.y + client.bottom};
}

bool IsTextKind(uint16_t kind) { return kind == kKindText || kind == kKindBulletText; }
bool IsChartObjectKind(uint16_t kind) { return kind == kKindChart; }

// The link object of a chart's members whose area holds the point, searched through groups.
ObjectRecord* FindChartLink(GrafPtr port, Handle list, LPoint point, int depth = 0) {
  // The depth limit ends the recursion on groups nested more than 64 deep, or on a list that
  // contains itself.
  if (!list || !*list || depth > 64) return nullptr;
  // The result points into the block of the list, so it holds only until that list moves or
  // changes.
  ObjectRecord* found = nullptr;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return nullptr;
  do {
    ObjectRecord* r = loop.record();
    if (r->kind == kKindGroup && (r->flags & kObjHasSubList)) {
      found = FindChartLink(port, H(r->data), point, depth + 1);
    } else if (r->kind == kKindLinkObject) {
      LRect area = r->bounds;
      // A link drawn as a path answers with that path's area.
      if (const ObjectRecord* path = ObjectRecordAt(list, int16_t(int32_t(r->data2)))) {
        // data2 is read as an index into the same list. Zero, or an index that leads back to the
        // link itself, means there is no path, and the link's own bounds count.
        if (r->data2 != 0 && path != r) area = path->bounds;
      }
      // All four edges belong to the area, and the first link that matches ends the loop.
      if (point.v >= area.top && point.v <= area.bottom && point.h >= area.left && point.h <= area.right) found = r;
    }
  } while (!found && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

// A paragraph format of only the alignment, in the editor's codes (1 left, 2 right, 3 centre).
PARAFORMAT2 AlignmentFormat(WORD alignment) {
  // The editor takes only the fields named in dwMask, so the zeros in the rest of the record leave
  // indents, tabs and spacing alone.
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = alignment;
  return pf;
}

CHARFORMAT2W CharFormat(DWORD mask) {
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = mask;
  return cf;
}

// A text command's format for the editor's selection, which the open text follows.
LRESULT FormatEditorSelection(const CHARFORMAT2W& cf) {
  // The service is preferred. The plain message is the fallback and needs a writable copy, because
  // its parameter is not const. Either way a nonzero result means that the format was taken.
  if (Ed().applySelectionFormat) return Ed().applySelectionFormat(cf, true) ? 1 : 0;
  CHARFORMAT2W copy = cf;
  return ToEditor(EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&copy));
}

}  // namespace

// ---- state ----

bool CPWCanvasWin::IsTextEditing() const { return editObjectIndex >= 0 && EditorWindow() != 0; }

// The one editor can exist hidden while an object is still marked as edited, so visibility is a
// separate test. Commands that act on what the user sees use this one.
bool CPWCanvasWin::IsTextEditorShown() const {
  return IsTextEditing() && pwmessages::IsWindowVisible(EditorWindow());
}

HWND CPWCanvasWin::GetTextEditorWindow() const { return IsTextEditing() ? EditorWindow() : HWND(0); }

// Runs the base operation with the window's device context as the port's and its drawing surface.
template <typename F>
auto CPWCanvasWin::WithWindowDC(F&& base) -> decltype(base()) {
  const HDC dc = WindowAlive() ? pwmessages::GetDC(hwnd) : HDC(0);
  WindowRecord* w = RecordOf(port);
  // Without a device context or a window record the base still runs, only without the window's
  // drawing surface. A context already taken is given back first.
  if (!dc || !w) {
    if (dc) pwmessages::ReleaseDC(hwnd, dc);
    return base();
  }
  // The previous context is put back afterwards, so nested calls each restore what they found.
  const uint32_t savedDC = w->currentDC;
  w->currentDC = uint32_t(dc);
  PushCurrentGraphics(pwgdiplus::Graphics::FromHDC(dc));
  // The clean-up sits in a destructor so that it runs after the base's result is made, on every
  // way out, and works for a base that returns nothing. The graphics object goes before the device
  // context it draws on. The window record is looked up again because the base operation may have
  // replaced it.
  struct Restore {
    CPWCanvasWin* self;
    HDC dc;
    uint32_t savedDC;
    ~Restore() {
      delete gCurrentGraphics;
      gCurrentGraphics = nullptr;
      PopCurrentGraphics();
      if (WindowRecord* again = RecordOf(self->port)) again->currentDC = savedDC;
      pwmessages::ReleaseDC(self->hwnd, dc);
    }
  } restore{this, dc, savedDC};
  return base();
}

// ---- beginning and ending an edit ----

int32_t CPWCanvasWin::EditTextInPlace(Handle text, int16_t begin) {
  // 1.
  if (!WindowAlive() || !IsCanvasValid(this)) return 0;
  // 2.
  HWND editor = EditorWindow();
  // The editor is made on first use and then kept, so its event mask, link detection and tab stops
  // are set just once. A failure here returns before any state of the canvas has changed.
  if (!editor) {
    if (!Ed().createEditor || !Ed().createEditor(kEditorStyle, RECT{0, 0, 2, 2}, hwnd, kEditorId)) return 0;
    editor = EditorWindow();
    if (!editor) return 0;
    // The events are added to the mask the editor already has, so none that were on are lost.
    const LRESULT old = ToEditor(EM_GETEVENTMASK, 0, 0);
    ToEditor(EM_SETEVENTMASK, 0, LPARAM(DWORD(old) | kEditorEvents));
    ToEditor(EM_REQUESTRESIZE, 0, 0);
    ToEditor(EM_AUTOURLDETECT, 1, 0);
    ToEditor(EM_SETLANGOPTIONS, 0, kEditorLanguageOptions);
    PARAFORMAT2 tabs{};
    tabs.cbSize = sizeof tabs;
    tabs.dwMask = PFM_TABSTOPS;
    tabs.cTabCount = MAX_TAB_STOPS;
    // The stops lie at equal distances: 640, 1280, 1920 twips and so on, which is one every 32
    // points.
    for (int i = 0; i < MAX_TAB_STOPS; ++i) tabs.rgxTabs[i] = kTabTwips * (i + 1);
    if (Ed().setParagraphFormat) Ed().setParagraphFormat(tabs, false);
  } else if (begin && pwmessages::GetParent(editor) != hwnd) {
    // The editor may still be the child of another canvas's window. It moves here only when an
    // edit begins; ending one leaves its parent as it is.
    pwmessages::SetParent(editor, hwnd);
  }
  RECT editorRect{};
  if (begin) {
    // 3.
    SelectionRecord s{};
    // The object to edit comes from the port's selection record, not from the caller. Without a
    // record the index is -1, the loading below is skipped and only the announcement at the end is
    // made, with an empty rectangle.
    editObjectIndex = ReadPortSelection(port, &s) ? s.editIndex : -1;
    Handle list = H(s.editList);
    if (editObjectIndex >= 0 && list && *list) {
      const int16_t index = int16_t(editObjectIndex);
      // 3.1
      ObjectRecord* r = ObjectRecordAt(list, index);
      // The index is reset, so IsTextEditing does not report an edit of an object that is not
      // there.
      if (!r) {
        editObjectIndex = -1;
        return 0;
      }
      // When the record has no valid open text, the text passed in is dropped and a new one is
      // made from the object and stored in data2. Otherwise the passed text is used, or the
      // record's own if none was passed.
      if (!IsValidHandle(H(r->data2))) {
        DisposeHandleChecked(text);
        text = Ed().openObjectText ? Ed().openObjectText(port, r) : nullptr;
        // Opening the text can move the list, so the record's address is taken afresh before it is
        // written to.
        r = ObjectRecordAt(list, index);
        if (r) r->data2 = pwbytes::ToSlot(text);
      } else if (!text) {
        text = H(r->data2);
      }
      // 3.2
      if (r) r->flags |= kObjSelected;
      pwmessages::ShowWindow(editor, SW_SHOW);
      if (QWidget* widget = pwmessages::WindowWidget(editor)) widget->setFocus(Qt::OtherFocusReason);
      {
        // The list must not move while the editor reads the record it is handed.
        const SInt8 state = pwml_HGetState(list);
        pwml_HLock(list);
        if (Ed().loadTextObject) Ed().loadTextObject(ObjectRecordAt(list, index), text, editObjectIndex);
        // The saved state is put back instead of a plain unlock, so a list that was locked before
        // stays locked.
        pwml_HSetState(list, state);
      }
      // 3.3
      LRect textRect{};
      if (Ed().textRect && Ed().textRect(text, &textRect)) {
        // The rectangle is converted twice: at the current zoom for the place on screen, and at
        // 100 % for the size, since the editor does not scale its text.
        Rect zoomed{}, full{};
        LRectToRect(port, &textRect, &zoomed, Point{0, 0});
        if (WindowRecord* w = RecordOf(port)) {
          const int16_t numerator = w->zoomNumerator, denominator = w->zoomDenominator;
          // The zoom words are changed only for this one conversion and must be put back before
          // anything else converts or draws with them.
          w->zoomNumerator = w->zoomDenominator = 100;
          LRectToRect(port, &textRect, &full, Point{0, 0});
          w = RecordOf(port);
          w->zoomNumerator = numerator;
          w->zoomDenominator = denominator;
        } else {
          full = zoomed;
        }
        // At 200 %, a text zoomed to 100,50,300,90 measures 100 by 20 at full size, so the editor
        // gets 100,50,200,70.
        editorRect = RECT{zoomed.left, zoomed.top, zoomed.left + (full.right - full.left),
                          zoomed.top + (full.bottom - full.top)};
      } else {
        // With no rectangle from the text, the editor's present place is taken as it stands.
        editorRect = EditorRectInWindow(hwnd);
      }
      // The set bits 0x30 include 0x20, the same bit that ResizeTextEditor sets when the editor's
      // size changes.
      ChangeTextFlags(text, kTextShownFlags, kTextEraseFlag);
      // 3.4 The editor shows the text at 100 %: the click is unzoomed into it.
      POINT click{CanvasLastClickPoint().h, CanvasLastClickPoint().v};
      // The two windows have different origins, so the click goes from the canvas's client pixels
      // to the screen and from there to the editor's.
      pwmessages::ClientToScreen(hwnd, &click);
      pwmessages::ScreenToClient(editor, &click);
      if (const WindowRecord* w = RecordOf(port); w && w->zoomNumerator > 0) {
        // At 200 % a click 60 pixels into the editor's area becomes 60 * 100 / 200 = 30, which is
        // where that character stands at 100 %. The test of the numerator keeps the division from
        // zero.
        click.x = LONG(std::lround(double(click.x) * w->zoomDenominator / w->zoomNumerator));
        click.y = LONG(std::lround(double(click.y) * w->zoomDenominator / w->zoomNumerator));
      }
      // The editor is given the click as if it had received it, so the caret lands on the clicked
      // character.
      ToEditor(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(click.x, click.y));
      CHARRANGE range{};
      ToEditor(EM_EXGETSEL, 0, LPARAM(&range));
      // The selection is collapsed to its start, so a range of 5 to 9 becomes a caret at 5 and the
      // first key typed replaces nothing.
      ToEditor(EM_SETSEL, WPARAM(range.cpMin), LPARAM(range.cpMin));
      // 3.5 A true-colour screen has no palette to realise.
      // 3.6
      editRect = Grown(editorRect, kEditMargin);
      pwmessages::InvalidateRect(hwnd, &editRect, false);
    }
  } else {
    // 4.
    SetDocDirty(1);
    // The old rectangle is invalidated before it is cleared, as it is the area the page must paint
    // again without the editor.
    pwmessages::InvalidateRect(hwnd, &editRect, false);
    editRect = RECT{};
    // From here IsTextEditing is false, so a call of ResizeTextEditor caused by the resize request
    // below returns at once and does not move the editor.
    editObjectIndex = -1;
    // What was typed goes into the open text while the editor still holds it; storing and hiding
    // come after.
    if (text && Ed().takeEditorRTF) Ed().takeEditorRTF(text);
    ToEditor(EM_REQUESTRESIZE, 0, 0);
    if (Ed().storeText) Ed().storeText();
    pwmessages::ShowWindow(editor, SW_HIDE);
  }
  // 5.
  if (!WindowAlive()) return 1;
  // The window learns of the change through the service or, without it, by message: 1 for a
  // beginning, 0 for an end, when the rectangle is empty. The service also gets 2 from
  // ResizeTextEditor for a change of size.
  if (Ed().announceEditRect) return int32_t(Ed().announceEditRect(hwnd, begin ? 1 : 0, editorRect));
  return int32_t(Send(PWM_VIEWRULERTEXTMODE, begin ? 1 : 0, LPARAM(&editorRect)));
}

// Ends the edit only when the editor is empty. If it holds text, the method returns with the edit
// still open. When the selection names no edited object, just the port's own closing is done.
void CPWCanvasWin::EndEmptyTextEdit() {
  if (!IsTextEditorShown()) return;
  SelectionRecord s{};
  if (!ReadPortSelection(port, &s) || !s.editList || s.editIndex < 0) {
    CloseEmptyTextEdit(port);
    return;
  }
  if (ToEditor(WM_GETTEXTLENGTH, 0, 0) != 0) return;
  pwmessages::InvalidateRect(hwnd, &editRect, false);
  editRect = RECT{};
  Handle text = EditorText();
  // The editor is hidden and the index cleared before the text is emptied and the port closes its
  // edit, so neither step finds this canvas still editing.
  pwmessages::ShowWindow(EditorWindow(), SW_HIDE);
  editObjectIndex = -1;
  if (text && Ed().emptyText) Ed().emptyText(text);
  CloseEmptyTextEdit(port);
}

int32_t CPWCanvasWin::FocusTextEditor() {
  if (!IsTextEditorShown()) return 0;
  pwmessages::SetFocus(EditorWindow());
  return 1;
}

int32_t CPWCanvasWin::CloseEmptyTextOfCanvas() {
  if (IsTextEditorShown()) {
    EndEmptyTextEdit();
    return 0;
  }
  // The open text of an object edited in a hidden editor is not yet what the editor holds.
  if (IsTextEditing()) return 0;
  return CPWCanvas::CloseEmptyTextOfCanvas();
}

// Answers the editor's alignment code (1 left, 2 right, 3 centre), or 0 when no editor is shown or
// the selected paragraphs differ. A null or too small handle only leaves out the style; the
// alignment is still answered.
int32_t CPWCanvasWin::GetEditTextStyle(Handle styleHandle) {
  if (!IsTextEditorShown()) return 0;
  CHARRANGE range{};
  ToEditor(EM_EXGETSEL, 0, LPARAM(&range));
  CHARFORMAT2W cf = CharFormat(0);
  ToEditor(EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  ToEditor(EM_GETPARAFORMAT, 0, LPARAM(&pf));
  const bool styled = styleHandle && *styleHandle && pwml_GetHandleSize(styleHandle) >= Size(sizeof(TextStyle));
  // Worked on in a copy: the conversion looks up fonts and colours, which can move the block.
  TextStyle style{};
  if (styled) {
    std::memcpy(&style, *styleHandle, sizeof style);
    ApplyCharFormatToStyle(this, &cf, &style);
  }
  // The editor clears the mask bit when the alignment is not the same throughout the selection;
  // the style then keeps the alignment it had.
  const bool aligned = (pf.dwMask & PFM_ALIGNMENT) != 0;
  if (aligned) {
    // The two sets of codes differ: the editor's 2 (right) becomes 4 in the style, and its 3
    // (centre) becomes 2.
    const uint8_t bits = pf.wAlignment == PFA_CENTER  ? kStyleAlignCentre
                         : pf.wAlignment == PFA_RIGHT ? kStyleAlignRight
                                                      : kStyleAlignLeft;
    // Only the low three bits are replaced, so an align byte of 0x21 with centred text becomes
    // 0x22.
    style.align = uint8_t((style.align & ~kStyleAlignBits) | bits);
  }
  if (styled) std::memcpy(*styleHandle, &style, sizeof style);
  return aligned ? pf.wAlignment : 0;
}

// ---- paragraph commands and values while the editor edits ----

int32_t CPWCanvasWin::ApplyParagraphCommand(int16_t command) {
  // The test is for an edit, shown or not. While one is on, the command does not fall through to
  // the base, even if the service is missing and the answer is 0.
  if (IsTextEditing()) return Ed().paragraphCommand ? Ed().paragraphCommand(command) : 0;
  return CPWCanvas::ApplyParagraphCommand(command);
}

int32_t CPWCanvasWin::CanApplyParagraphCommand(int16_t command) {
  if (IsTextEditing()) return Ed().canParagraphCommand ? Ed().canParagraphCommand(command) : 0;
  return CPWCanvas::CanApplyParagraphCommand(command);
}

int32_t CPWCanvasWin::SetParagraphFormat(int32_t a, int32_t b) {
  // There is no base behaviour behind this: without a shown editor the answer is 0 and nothing
  // changes.
  return IsTextEditorShown() && Ed().paragraphValues ? Ed().paragraphValues(a, b) : 0;
}

int32_t CPWCanvasWin::SyncInPlaceEditor(int32_t code) {
  return IsTextEditorShown() && Ed().paragraphCommand ? Ed().paragraphCommand(int16_t(code)) : 0;
}

void CPWCanvasWin::DrawEditorGuideLine(int32_t position) {
  if (IsTextEditorShown() && Ed().guideLine) Ed().guideLine(position);
}

int32_t CPWCanvasWin::TextObjectCommand(int16_t kind, int32_t a, int32_t b) {
  if (!IsTextEditing()) return CPWCanvas::TextObjectCommand(kind, a, b);
  // The editor's side goes first and can refuse. Only when it accepts does the base carry out the
  // same command, after which the editor is repainted.
  if (!Ed().textObjectCommand || !Ed().textObjectCommand(kind, a, b)) return 0;
  const int32_t answer = CPWCanvas::TextObjectCommand(kind, a, b);
  pwmessages::InvalidateRect(EditorWindow(), nullptr, false);
  return answer;
}

bool CPWCanvasWin::SetSelectionBullets(Handle list, int32_t enable, int16_t on) {
  if (!IsTextEditorShown()) return CPWCanvas::SetSelectionBullets(list, enable, on);
  // The editor switches the bullets of its paragraphs itself.
  if (Ed().paragraphCommand) Ed().paragraphCommand(kEditorBulletCommand);
  return false;
}

// ---- the view's zoom change ----

int32_t CPWCanvasWin::SuspendTextEdit() {
  // The index is read first, because the message sent below can end the edit and clear it. Each
  // failure answers -1, which ResumeTextEdit takes as nothing to reopen.
  const int32_t index = editObjectIndex;
  if (!IsTextEditorShown()) return -1;
  SelectionRecord s{};
  Handle list = ReadPortSelection(port, &s) && s.editList ? H(s.editList) : GetPortObjectList(port);
  ObjectRecord* r = list ? ObjectRecordAt(list, int16_t(index)) : nullptr;
  if (!r) return -1;
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  pwml_MacSetPort(port);
  // The object's procedure works on a copy, so the list may move during the call, and changes it
  // makes to the record itself do not reach the list.
  ObjectRecord copy = *r;
  ElementData e{};
  e.port = port;
  e.list = list;
  e.proc = ObjectProcById(copy.proc);
  e.record = &copy;
  e.index = int16_t(index);
  CallProcIfValid(copy.proc, kObjMsgUnhilite, port, &e);
  // The caller's port is made current again, as the message needed this canvas's port.
  pwml_MacSetPort(saved);
  return index;
}

void CPWCanvasWin::ResumeTextEdit(int32_t index) {
  if (index < 0 || !port) return;
  // Opening can run EditTextInPlace, which sets the index from the port's selection, so the index
  // is assigned after the message.
  SendObjectMessage(port, GetPortObjectList(port), int16_t(index), kObjMsgOpenForEditing);
  editObjectIndex = index;
}

// ---- the editor asks for another size ----

void CPWCanvasWin::ResizeTextEditor(const REQRESIZE* request) {
  if (!request || !IsTextEditorShown()) return;
  const RECT old = EditorRectInWindow(hwnd);
  RECT now = old;
  Handle text = EditorText();
  const uint16_t flags = TextFlags(text);
  // Only the height of the request counts: with the top at 50, a request 30 pixels high puts the
  // bottom at 80.
  const LONG requestedBottom = old.top + (request->rc.bottom - request->rc.top);
  // The first request for a rich text may also shrink the editor; the flag is then cleared and
  // later requests only enlarge it. For an editor from 50 to 70 and a request of 15, the first
  // gives 65 and a later one stays at 70.
  if ((flags & kTextRich) && (flags & kTextFirstResize)) {
    now.bottom = requestedBottom;
    ChangeTextFlags(text, 0, kTextFirstResize);
  } else {
    now.bottom = std::max(old.bottom, requestedBottom);
  }
  // An unchanged rectangle ends here, so a repeated request neither marks the document as changed
  // nor moves the window again.
  if (std::memcmp(&now, &old, sizeof now) == 0) return;
  ChangeTextFlags(text, kTextChangedFlag, 0);
  if ((flags & kTextRich) && Ed().textRect && Ed().setTextRect) {
    LRect page{};
    if (Ed().textRect(text, &page)) {
      const Rect pixels{int16_t(now.top), int16_t(now.left), int16_t(now.bottom), int16_t(now.right)};
      LRect newPage{};
      RectToLRect(port, &pixels, &newPage);
      // Only the height is taken from the pixel rectangle. The text keeps its exact left, top and
      // right, which a trip through whole pixels would round.
      page.bottom = page.top + (newPage.bottom - newPage.top);
      Ed().setTextRect(text, page);
    }
  }
  pwmessages::MoveWindow(EditorWindow(), now.left, now.top, now.right - now.left, now.bottom - now.top, true);
  pwmessages::ShowWindow(EditorWindow(), SW_SHOW);
  const RECT oldEdit = editRect;
  editRect = Grown(now, kEditMargin);
  if (Ed().announceEditRect) Ed().announceEditRect(hwnd, 2, now);
  // Both the old and the new area are painted, since a smaller editor uncovers part of the page.
  const RECT both = Union(oldEdit, editRect);
  pwmessages::InvalidateRect(hwnd, &both, false);
  SetDocDirty(1);
}

// ---- text attribute commands ----

bool CPWCanvasWin::RoutesToEditor() const { return GetCurrentCanvas() == this && IsTextEditorShown(); }

void CPWCanvasWin::SetSelectionFont(const char16_t* faceName, uint8_t charSet, uint8_t flag) {
  if (RoutesToEditor() && faceName) {
    // The character set is applied only when the flag asks for it; bCharSet is filled in either
    // way but ignored without its mask bit.
    CHARFORMAT2W cf = CharFormat(CFM_FACE | (flag ? CFM_CHARSET : 0));
    // At most 31 characters are copied, so the last place keeps the zero that ends the name.
    for (int i = 0; i < kFaceNameChars - 1 && faceName[i]; ++i) cf.szFaceName[i] = faceName[i];
    cf.bCharSet = charSet;
    FormatEditorSelection(cf);
  } else {
    WithWindowDC([&] { CPWCanvas::SetSelectionFont(faceName, charSet, flag); });
  }
  SetDocDirty(1);
}

void CPWCanvasWin::SetSelectionTextSize(int32_t size) {
  if (RoutesToEditor()) {
    CHARFORMAT2W cf = CharFormat(CFM_SIZE);
    // The editor measures heights in twips, 20 to a point: size 12 becomes 240.
    cf.yHeight = LONG(size * 20);
    FormatEditorSelection(cf);
  } else {
    WithWindowDC([&] { CPWCanvas::SetSelectionTextSize(size); });
  }
  SetDocDirty(1);
}

void CPWCanvasWin::SetSelectionTextColor(int32_t colour) {
  if (RoutesToEditor()) {
    // The colour table belongs to the current port's document, so this canvas's port is made
    // current just for the lookup.
    GrafPtr before = SetCurrentCanvasPort(port);
    CTabHandle table = CurrentDocColorTable();
    SetCurrentCanvasPort(before);
    // ctSize is the last index of the table and not the count, so an index equal to it is still
    // valid. An index outside the table changes no text.
    if (table && *table && colour >= 0 && colour <= (*table)->ctSize) {
      const RGBColor rgb = (*table)->ctTable[colour].rgb;
      CHARFORMAT2W cf = CharFormat(CFM_COLOR);
      // The 16-bit components are cut to their high bytes, with red lowest and the
      // palette-relative marker on top: red 0xFFFF, green 0x8000, blue 0 gives 0x020080FF.
      cf.crTextColor = 0x02000000u | COLORREF(rgb.red >> 8) | (COLORREF(rgb.green >> 8) << 8) |
                       (COLORREF(rgb.blue >> 8) << 16);
      FormatEditorSelection(cf);
      UpdateSelectionInfo(port);
      ShowSelectionAttributes(port);
    }
  } else {
    WithWindowDC([&] { CPWCanvas::SetSelectionTextColor(colour); });
  }
  SetDocDirty(1);
}

void CPWCanvasWin::SetSelectionTextAlignment(int32_t alignment) {
  if (RoutesToEditor()) {
    // Right is tested before centre, and neither means left: 4 gives the editor's 2, 2 gives 3,
    // and 6 counts as right.
    const WORD code = (alignment & kStyleAlignRight) ? PFA_RIGHT : (alignment & kStyleAlignCentre) ? PFA_CENTER : PFA_LEFT;
    if (Ed().setParagraphFormat) Ed().setParagraphFormat(AlignmentFormat(code), true);
  } else {
    WithWindowDC([&] { CPWCanvas::SetSelectionTextAlignment(alignment); });
  }
  SetDocDirty(1);
}

void CPWCanvasWin::SetSelectionTextSpacing(const int32_t values[2]) {
  // The editor keeps no spacing of its own: the base sets it on the objects.
  WithWindowDC([&] { CPWCanvas::SetSelectionTextSpacing(values); });
  SetDocDirty(1);
}

void CPWCanvasWin::SetSelectionTextFace(int32_t mask, uint8_t face, int32_t script) {
  if (RoutesToEditor()) {
    CHARFORMAT2W cf = CharFormat(0);
    struct Effect {
      uint32_t change;
      uint8_t faceBit;
      DWORD formatMask, effect;
    };
    static constexpr Effect kEffects[] = {{kChangeBold, 0x01, CFM_BOLD, CFE_BOLD},
                                          {kChangeItalic, 0x02, CFM_ITALIC, CFE_ITALIC},
                                          {kChangeUnderline, 0x04, CFM_UNDERLINE, CFE_UNDERLINE},
                                          {kChangeStrikeOut, 0x40, CFM_STRIKEOUT, CFE_STRIKEOUT}};
    // The mask says which attributes change and the face says to what: mask 0x1800 with face 0x01
    // turns bold on and italic off, and leaves underline and strikeout alone.
    for (const Effect& e : kEffects) {
      if (!(mask & e.change)) continue;
      cf.dwMask |= e.formatMask;
      if (face & e.faceBit) cf.dwEffects |= e.effect;
    }
    if (mask & (kChangeSuperscript | kChangeSubscript)) {
      // Both are masked together because they exclude each other. Asking for superscript with its
      // script bit clear thus returns the text to the baseline, and setting it removes a
      // subscript.
      cf.dwMask |= CFM_SUPERSCRIPT | CFM_SUBSCRIPT;
      if ((mask & kChangeSuperscript) && (script & kScriptSuperBit)) cf.dwEffects |= CFE_SUPERSCRIPT;
      if ((mask & kChangeSubscript) && (script & kScriptSubBit)) cf.dwEffects |= CFE_SUBSCRIPT;
    }
    FormatEditorSelection(cf);
    return;
  }
  WithWindowDC([&] { CPWCanvas::SetSelectionTextFace(mask, face, script); });
  SetDocDirty(1);
}

int16_t CPWCanvasWin::SetSelectionTextOption(int32_t value) {
  if (RoutesToEditor()) {
    CHARFORMAT2W cf = CharFormat(CFM_CHARSET);
    // The value packs two bytes: 0x2202 gives character set 0x02, and pitch and family 0x22.
    cf.bCharSet = uint8_t(value & 0xFF);
    cf.bPitchAndFamily = uint8_t((value >> 8) & 0xFF);
    return int16_t(FormatEditorSelection(cf) != 0);
  }
  const int16_t answer = WithWindowDC([&] { return CPWCanvas::SetSelectionTextOption(value); });
  SetDocDirty(1);
  return answer;
}

// ---- operations that look at the editor first ----

bool CPWCanvasWin::GetSelectionBulletLevels(Handle list, void* levels) {
  if (!RoutesToEditor()) return CPWCanvas::GetSelectionBulletLevels(list, levels);
  Handle text = EditorText();
  const uint16_t flags = TextFlags(text);
  // Levels are answered only for a text that carries them and is not rich; otherwise the buffer
  // stays untouched.
  if (!levels || !(flags & kTextLevels) || (flags & kTextRich)) return false;
  auto* out = static_cast<uint8_t*>(levels);
  if (!Ed().textLevels || !Ed().textLevels(text, out)) return false;
  // The bit is added to the little-endian word at offset 2, keeping the bits the service has just
  // written there.
  pwbytes::PutU16LE(out + 2, uint16_t(pwbytes::GetU16LE(out + 2) | kLevelsCopied));
  return true;
}

bool CPWCanvasWin::HasSelection() {
  if (CPWCanvas::HasSelection()) return true;
  // While a text is edited, clipboard content that the editor can paste also counts, even with no
  // object selected.
  return IsTextEditing() && ToEditor(EM_CANPASTE, 0, 0) != 0;
}

int32_t CPWCanvasWin::QuerySelection(int32_t value) {
  if (RoutesToEditor() || CPWCanvas::QuerySelection(value)) return 1;
  // With nothing selected the text bar sets the page's style for new texts.
  return port && PortSelectionOf(port) ? 1 : 0;
}

double CPWCanvasWin::SetZoom(double factor) {
  // The editor's place was worked out at the old zoom, so the selection is dropped before the base
  // changes it.
  if (IsTextEditorShown()) DeselectAllObjects(port, GetPortObjectList(port));
  return CPWCanvas::SetZoom(factor);
}

// ---- links ----

int16_t CPWCanvasWin::HitTestTextLink(Point point, TextLinkHit* out) {
  // The result is reset first, so each early return leaves an index and a character of -1 and no
  // record.
  if (out) *out = TextLinkHit{};
  if (!port) return kHitNothing;
  LPoint at{};
  PtToLPt(port, point, &at);
  const int16_t index = FindObjectNearPoint(&at);
  Handle list = GetPortObjectList(port);
  ObjectRecord* r = index >= 0 && list ? ObjectRecordAt(list, index) : nullptr;
  if (!r) return kHitNothing;
  int16_t code = kHitObject;
  if (IsTextKind(r->kind)) {
    if ((r->flags & kObjHasSubList) && !(r->flags & kMemberListWithoutText)) {
      // A text with a member list is told apart by the point: on a selected handle it is the
      // member list, elsewhere the text.
      code = FindSelectedHandleAt(port, list, at) < 0 ? kHitText : kHitMemberList;
    } else if (IsTextEditorShown() && editObjectIndex == index) {
      // Links are not looked for in the text being edited, so a click there goes to the text.
      code = kHitText;
    } else {
      Handle open = H(r->data2);
      // A record without a valid open text gets a temporary one for this test only. It is not
      // stored in the record.
      const bool opened = !IsValidHandle(open);
      if (opened && Ed().openObjectText) {
        // The record is read while the text is made: the list stays put.
        const SInt8 state = pwml_HGetState(list);
        pwml_HLock(list);
        open = Ed().openObjectText(port, ObjectRecordAt(list, index));
        pwml_HSetState(list, state);
      } else if (opened) {
        open = nullptr;
      }
      const int32_t character = open && Ed().linkAtPoint ? Ed().linkAtPoint(open, at) : -1;
      code = character >= 0 ? kHitTextLink : kHitText;
      if (code == kHitTextLink && out) {
        out->character = character;
        // The address is copied out while the text is still open; a temporary text is disposed of
        // just below.
        if (Ed().linkText) out->url = Ed().linkText(open, character);
      }
      // Only a text opened here is disposed of; one that belongs to the record must stay.
      if (opened && open && Ed().disposeText) Ed().disposeText(open);
    }
  } else if (IsChartObjectKind(r->kind) && (r->flags & kObjHasSubList)) {
    if (ObjectRecord* link = FindChartLink(port, H(r->data), at)) {
      // For a chart link only the record is given; the index stays -1.
      if (out) out->record = link;
      return kHitChartLink;
    }
  }
  if (out) {
    // The record is looked up again by its index, as opening a text may have moved the list since
    // the first lookup.
    out->record = ObjectRecordAt(list, index);
    out->index = index;
  }
  return code;
}

// With no place for a result, the hit test gives just the code and builds no address. The element
// is cleared and never filled.
int16_t CPWCanvasWin::HoverTest(Point point, void** element) {
  if (element) *element = nullptr;
  // The hit codes of a click are those of the hover; the records stay in their list.
  return IsCanvasValid(this) ? HitTestTextLink(point, nullptr) : kHitNothing;
}

int32_t CPWCanvasWin::HandleMouseDown(Point point, int16_t tool, int16_t noSelect) {
  const bool shown = IsTextEditorShown();
  TextLinkHit hit;
  const int16_t code = HitTestTextLink(point, &hit);
  // A click on the member list during a shown edit is left alone: nothing is tracked and the edit
  // stays open.
  if (shown && code == kHitMemberList) return 0;
  // The open text learns what was typed only when the edit ends: a click that first closes an
  // empty edit (one on another object) must not find the typed text empty and delete it.
  if (shown && ToEditor(WM_GETTEXTLENGTH, 0, 0) != 0)
    if (Handle text = EditorText(); text && Ed().takeEditorRTF) Ed().takeEditorRTF(text);
  // A link is followed only when no editor is shown. Opening it ends the click with 0 and the base
  // tracks nothing; if it cannot be opened, the I-beam is set and the answer is 1.
  if (!shown && code == kHitTextLink) {
    const std::u16string url = hit.url.toStdU16String();
    if (!OpenURL(url.c_str())) {
      SetCursorKind(kCursorIBeam);
      return 1;
    }
    if (HWND editor = EditorWindow()) pwmessages::InvalidateRect(editor, nullptr, false);
    return 0;
  }
  return WithWindowDC([&] { return CPWCanvas::HandleMouseDown(point, tool, noSelect); });
}

// ---- the clipboard ----

namespace {

// Paints waiting for the thread are done first, so that a copy shows the page as it stands;
// false when a quit request came instead.
bool DispatchPendingPaints() {
  MSG msg{};
  // The count is limited because a window that does not validate its area would get paint messages
  // without end.
  for (int i = 0; i < 1000 && pwmessages::PeekMessage(&msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) {
    // A quit message comes through whatever the filter asks for, so it has to be tested here.
    if (msg.message == WM_QUIT) return false;
    pwmessages::DispatchMessage(&msg);
  }
  return true;
}


}  // namespace

int32_t CPWCanvasWin::CopySelection() {
  if (!DispatchPendingPaints()) return 0;
  // Old contents are removed first, so formats of an earlier copy do not stay beside the new ones.
  // If the clipboard cannot be opened, the copy is tried all the same.
  if (pwclipboard::OpenClipboard(hwnd)) {
    pwclipboard::EmptyClipboard();
    pwclipboard::CloseClipboard();
  }
  if (IsTextEditing()) return int32_t(ToEditor(WM_COPY, 0, 0) >= 0);
  return CPWCanvas::CopySelection();
}

void CPWCanvasWin::SelectAllObjects() {
  if (IsTextEditorShown()) {
    // The range 0 to -1 is the editor's form for all of its text.
    ToEditor(EM_SETSEL, 0, LPARAM(-1));
    pwmessages::SetFocus(EditorWindow());
    return;
  }
  CPWCanvas::SelectAllObjects();
}

int32_t CPWCanvasWin::CutSelection() {
  if (!DispatchPendingPaints()) return 0;
  if (IsTextEditing()) return int32_t(ToEditor(WM_CUT, 0, 0) >= 0);
  return CPWCanvas::CutSelection();
}

int32_t CPWCanvasWin::Paste() {
  if (GetCurrentCanvas() != this) MakeCurrent(1);
  // Text goes into the shown editor before any of the page's steps below, so neither the undo
  // preparation nor the deselection touches the open edit.
  if (IsTextEditorShown()) {
    ToEditor(WM_PASTE, 0, 0);
    return 1;
  }
  if (!IsCanvasPortLive(this)) return 0;
  MakeCurrent(0);
  // The byte is read as signed, and zero or less counts as not set. It then takes the low byte of
  // the second word of the port's window kind; a value already set is kept.
  if (DocRecord* d = DocRecordOf(GetCanvasDocRecord(this)); d && int8_t(d->leadingBlock[0]) <= 0) {
    int16_t kind[2] = {};
    GetPortWindowKind(port, kind);
    d->leadingBlock[0] = uint8_t(kind[1]);
  }
  DeselectAllObjects(port, GetPortObjectList(port));
  // What the paste adds is one step of the page's undo history, as the other pastes are.
  constexpr int16_t kUndoPaste = 4;
  PrepareUndo(kUndoPaste);
  // A copy pasted back into its own document keeps its charts: the drawing format has them empty.
  // Into another document the charts come with their data, which the drawing format lacks.
  const bool own = PasteOwnScrap(port) != 0 || PasteCopiedCharts(port) != 0;
  if (own) SetDocDirty(1);
  // The general paste runs only when neither of the two above took the scrap, so nothing is pasted
  // twice.
  const int16_t pasted = own ? int16_t(1) : ::PasteFromClipboard(port);
  if (pasted) {
    RefreshSelection();
    if (WindowAlive()) pwmessages::InvalidateRect(hwnd, nullptr, false);
  }
  return pasted;
}

int32_t CPWCanvasWin::CopyCanvasPicture() {
  // Added to what is there: a copy of the selection puts its objects first.
  if (!port || !pwclipboard::OpenClipboard(hwnd)) return 0;
  // Counts the formats placed, from 0 to 3. Each is tried on its own, so one that fails does not
  // stop the others.
  int32_t placed = 0;
  Handle file = pwml_NewHandle(0);
  if (file && CanvasExportToData(this, kExportBitmap, file) && pwml_GetHandleSize(file) > kBitmapFileHeaderBytes) {
    // A bitmap file is a 14-byte file header followed by what CF_DIB holds, so the header is cut
    // off. The size test above makes sure that something is left after it.
    const QByteArray dib(*file + kBitmapFileHeaderBytes, pwml_GetHandleSize(file) - kBitmapFileHeaderBytes);
    if (HGLOBAL g = pwglobalmem::GlobalFromBytes(dib)) {
      // After a successful call the clipboard owns the memory and it must not be freed here; only
      // a refused block is.
      if (pwclipboard::SetClipboardData(CF_DIB, g)) ++placed;
      else pwglobalmem::GlobalFree(g);
    }
  }
  Handle prefs = GetPrefsHandle();
  // The flags are the 32-bit word at offset 4 of the preferences, hence the need for at least 8
  // bytes.
  const bool tiff = prefs && *prefs && pwml_GetHandleSize(prefs) >= 8 &&
                    (pwbytes::GetU32LE(reinterpret_cast<const uint8_t*>(*prefs) + 4) & kPrefsTiffOnClipboard);
  if (file && tiff) {
    // The handle is used again, so the bitmap is emptied out before the second export.
    pwml_SetHandleSize(file, 0);
    if (CanvasExportToData(this, kExportTiff, file) && pwml_GetHandleSize(file) > 0) {
      const QByteArray tiff(*file, pwml_GetHandleSize(file));
      if (HGLOBAL g = pwglobalmem::GlobalFromBytes(tiff)) {
        if (pwclipboard::SetClipboardData(CF_TIFF, g)) ++placed;
        else pwglobalmem::GlobalFree(g);
      }
    }
  }
  LRect extent{};
  // With no objects, or an extent without width or height, there is nothing to record and no
  // metafile is placed.
  if (GetObjectsExtent(port, GetPortObjectList(port), &extent, 0) >= 0 && extent.right > extent.left &&
      extent.bottom > extent.top) {
    Rect area{};
    LRectToShortRect(&extent, &area);
    const HDC screen = pwmessages::GetDC(0);
    void* metafile = RenderToMetafile(screen, &area, 1, 0, int16_t(GetScreenDpiX()));
    if (screen) pwmessages::ReleaseDC(0, screen);
    if (metafile) {
      const auto emf = HENHMETAFILE(reinterpret_cast<uintptr_t>(metafile));
      // As with the memory blocks, the clipboard owns the metafile once it accepts it; a refused
      // one is deleted here.
      if (pwclipboard::SetClipboardData(CF_ENHMETAFILE, emf)) ++placed;
      else DeleteMetafile(metafile);
    }
  }
  pwclipboard::CloseClipboard();
  DisposeHandleChecked(file);
  return placed;
}
