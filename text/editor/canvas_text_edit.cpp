/*
 * Lays the one shared rich edit control over a text object of a canvas and, when the edit ends,
 * copies the control's RTF into the object's styled text record. A start makes or reparents the
 * control, shows and loads it, turns the screen click into a caret and sends the view the edit
 * rectangle with its ruler values. An end works on the editor's current textRecord, so it depends
 * on the load made by the start. The service table at the bottom gives the canvas's own editing
 * code the same editor, along with field access to styled text records behind a size check.
 */
#include "text/editor/canvas_text_edit.h"

#include <QWidget>
#include <cmath>
#include <algorithm>
#include <cstring>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "model/canvas_editor_services.h"
#include "objects/canvas_text_services.h"
#include "objects/canvas_win.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/codepage/codepage.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/styled/object_text.h"
#include "text/styled/styled_layout.h"
#include "text/styled/styled_text.h"

namespace {

constexpr DWORD kLanguageOptions = IMF_AUTOKEYBOARD | IMF_IMECANCELCOMPLETE | IMF_IMEALWAYSSENDNOTIFY;
constexpr LONG kDefaultTabTwips = 640;  // every 32 points

void SetDefaultTabs(WinCoreRichEdit& editor) {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_TABSTOPS;
  pf.cTabCount = MAX_TAB_STOPS;
  // Stop i stands at 640 * (i + 1) twips: 640, 1280, 1920 and on until the array is full.
  for (int i = 0; i < MAX_TAB_STOPS; ++i) pf.rgxTabs[i] = kDefaultTabTwips * (i + 1);
  editor.SetParagraphFormat(pf, false);
}

// Null when the canvas has no port or window record, the list is empty, or the index is negative,
// as with the -1 that EndCanvasTextEdit leaves behind.
ObjectRecord* EditedObject(CPWCanvasWin* canvas, int32_t index) {
  GrafPtr port = canvas->GetPort();
  Handle w = port ? GetPortWindowRecord(port) : nullptr;
  if (!w || !*w || index < 0) return nullptr;
  Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(w)->objectList);
  return list && *list ? ObjectRecordAt(list, int16_t(index)) : nullptr;
}

}  // namespace

// False comes back only when the control cannot be created; by then the canvas is already the
// current one, but its editObjectIndex is unchanged.
bool StartCanvasTextEdit(CPWCanvasWin* canvas, int32_t objectIndex, Handle textRecord, POINT click) {
  if (!canvas) return false;
  const HWND window = canvas->GetWindowHandle();
  WinCoreRichEdit& editor = WinCoreRichEdit::Editor();
  SetCurrentCanvas(canvas);
  // 1.
  if (!editor.Hwnd()) {
    if (!editor.CreateEditor(kEditorStyle, RECT{0, 0, 2, 2}, window, kEditorControlId)) return false;
    const HWND hwnd = editor.Hwnd();
    // EM_SETEVENTMASK replaces the whole mask, so the old bits are read first and kept.
    const LRESULT old = pwmessages::SendMessage(hwnd, EM_GETEVENTMASK, 0, 0);
    pwmessages::SendMessage(hwnd, EM_SETEVENTMASK, 0, LPARAM(DWORD(old) | kEditorEventMask));
    // Makes the control report the size it needs, as it was created at 2 x 2 pixels.
    pwmessages::SendMessage(hwnd, EM_REQUESTRESIZE, 0, 0);
    pwmessages::SendMessage(hwnd, EM_AUTOURLDETECT, 1, 0);
    pwmessages::SendMessage(hwnd, EM_SETLANGOPTIONS, 0, LPARAM(kLanguageOptions));
    SetDefaultTabs(editor);
  } else if (pwmessages::GetParent(editor.Hwnd()) != window) {
    // Event mask, language options and default tabs were set at creation and stay with the control
    // when it changes its parent.
    pwmessages::SetParent(editor.Hwnd(), window);
  }
  const HWND hwnd = editor.Hwnd();
  canvas->editObjectIndex = objectIndex;
  // 2.
  pwmessages::ShowWindow(hwnd, SW_SHOW);
  if (QWidget* w = pwmessages::WindowWidget(hwnd)) w->setFocus(Qt::OtherFocusReason);
  editor.LoadTextObject(EditedObject(canvas, objectIndex), textRecord, objectIndex);
  // 3. The editor shows the text at 100 %: the point is unzoomed into it.
  POINT p = click;
  pwmessages::ScreenToClient(hwnd, &p);
  GrafPtr port = canvas->GetPort();
  Handle w = port ? GetPortWindowRecord(port) : nullptr;
  if (w && *w && WindowRecordOf(w)->zoomNumerator > 0) {
    const WindowRecord* r = WindowRecordOf(w);
    // At a zoom of 2 over 1 a click 100 pixels in becomes 50. The product is formed in double, and
    // lround takes the nearest pixel instead of cutting.
    p.x = LONG(std::lround(double(p.x) * r->zoomDenominator / r->zoomNumerator));
    p.y = LONG(std::lround(double(p.y) * r->zoomDenominator / r->zoomNumerator));
  }
  // The control's own hit test turns the point into a character position.
  pwmessages::SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  CHARRANGE range{};
  pwmessages::SendMessage(hwnd, EM_EXGETSEL, 0, LPARAM(&range));
  // Collapses whatever the click selected to its start, so the edit begins with a plain caret.
  pwmessages::SendMessage(hwnd, EM_SETSEL, WPARAM(range.cpMin), LPARAM(range.cpMin));
  // 4. A true-colour screen needs no palette.
  // 5.
  RulerInfo ruler{};
  POINT topLeft{0, 0};
  pwmessages::ClientToScreen(hwnd, &topLeft);
  // Going through screen coordinates expresses the editor's corner in the canvas window's client
  // area, where editRect is kept.
  pwmessages::ScreenToClient(window, &topLeft);
  RECT client{};
  pwmessages::GetClientRect(hwnd, &client);
  ruler.left = topLeft.x;
  ruler.top = topLeft.y;
  // A client rectangle starts at 0,0, so its right and bottom are the width and height: a corner
  // at 30 and a width of 200 give 230.
  ruler.right = topLeft.x + client.right;
  ruler.bottom = topLeft.y + client.bottom;
  canvas->editRect = RECT{ruler.left, ruler.top, ruler.right, ruler.bottom};
  editor.FillRulerRecord(&ruler);
  // The ruler record is a local passed by address, so the receiver may use it only during the
  // send.
  pwmessages::SendMessage(window, PWM_VIEWRULERTEXTMODE, 1, LPARAM(&ruler));
  return true;
}

// Hiding the control and clearing the index happen whether or not any text could be stored.
void EndCanvasTextEdit(CPWCanvasWin* canvas) {
  WinCoreRichEdit& editor = WinCoreRichEdit::Editor();
  const HWND hwnd = editor.Hwnd();
  if (!canvas || !hwnd) return;
  // 6.
  Handle record = editor.textRecord;
  if (record && *record) {
    RecordOf(record)->flags |= kStyledFirstLineOnly;
    const QByteArray rtf = editor.GetRTF();
    if (!rtf.isEmpty()) {
      Handle text = SlotHandle(RecordOf(record)->text);
      if (!text) {
        text = pwml_NewHandle(0);
        RecordOf(record)->text = HandleSlot(text);
      }
      pwml_SetHandleSize(text, int32_t(rtf.size()));
      if (pwml_MemError() == 0) {
        std::memcpy(*text, rtf.constData(), size_t(rtf.size()));
        // The record is looked up afresh after the resize, not through a pointer held across it.
        // Flag and length are set once the bytes are in place, so they describe what the handle
        // really holds.
        StyledTextRecord* r = RecordOf(record);
        r->flags |= kStyledRichText;
        r->textLength = int32_t(rtf.size());
      }
    }
  }
  pwmessages::SendMessage(hwnd, EM_REQUESTRESIZE, 0, 0);
  editor.TagLinks();
  pwmessages::ShowWindow(hwnd, SW_HIDE);
  canvas->editObjectIndex = -1;
  pwmessages::SendMessage(canvas->GetWindowHandle(), PWM_VIEWRULERTEXTMODE, 0, 0);
}

namespace {

WinCoreRichEdit& E() { return WinCoreRichEdit::Editor(); }
// Guards the field access below: a handle smaller than a whole record is refused.
bool Valid(Handle text) { return text && *text && pwml_GetHandleSize(text) >= int32_t(sizeof(StyledTextRecord)); }

// Stores as EndCanvasTextEdit does but leaves the editor open and reports the outcome: false for
// an unusable record, empty RTF or failed memory.
bool TakeEditorRTF(Handle text) {
  if (!Valid(text)) return false;
  RecordOf(text)->flags |= kStyledFirstLineOnly;
  const QByteArray rtf = E().GetRTF();
  if (rtf.isEmpty()) return false;
  Handle bytes = SlotHandle(RecordOf(text)->text);
  if (!bytes) {
    bytes = pwml_NewHandle(0);
    if (!bytes) return false;
    RecordOf(text)->text = HandleSlot(bytes);
  }
  pwml_SetHandleSize(bytes, int32_t(rtf.size()));
  if (pwml_MemError() != 0) return false;
  std::memcpy(*bytes, rtf.constData(), size_t(rtf.size()));
  StyledTextRecord* r = RecordOf(text);
  r->flags |= kStyledRichText;
  r->textLength = int32_t(rtf.size());
  return true;
}

// With flag 0 the rectangle is ignored and no ruler record is sent.
LRESULT AnnounceEditRect(HWND window, WPARAM flag, const RECT& rect) {
  RulerInfo ruler{};
  ruler.left = rect.left;
  ruler.top = rect.top;
  ruler.right = rect.right;
  ruler.bottom = rect.bottom;
  if (flag) E().FillRulerRecord(&ruler);
  return pwmessages::SendMessage(window, PWM_VIEWRULERTEXTMODE, flag, flag ? LPARAM(&ruler) : 0);
}

// The style run that holds the character, -1 when none.
int32_t RunAt(Handle text, int32_t offset) {
  Handle runs = SlotHandle(RecordOf(text)->runs);
  // The last run serves as an end mark and is not counted: a runCount of 4 with room for 6 gives
  // min(3, 5) = 3. The handle's size bounds the count as well.
  const int32_t count = runs && *runs ? std::min<int32_t>(RecordOf(text)->runCount - 1,
                                                          pwml_GetHandleSize(runs) / int32_t(sizeof(StyleRun)) - 1)
                                      : 0;
  const auto* run = runs && *runs ? reinterpret_cast<const StyleRun*>(*runs) : nullptr;
  int32_t found = -1;
  // Runs are in order of start, so the search can stop early: starts 0, 10 and 25 with offset 12
  // give run 1.
  for (int32_t i = 0; i < count && run[i].start <= offset; ++i) found = i;
  return found;
}

// Returns a character offset, not a run number; LinkText takes the same offset. Rich text records
// are refused, since their bytes are RTF and not the characters the runs describe.
int32_t LinkAtPoint(Handle text, LPoint point) {
  if (!Valid(text) || (RecordOf(text)->flags & kStyledRichText)) return -1;
  StyledTextContext* c = AcquireTextContext();
  if (!c) return -1;
  std::memcpy(&c->record, *text, sizeof(StyledTextRecord));
  TextPosition p;
  const int32_t offset = LPointToOffset(c, point.h, point.v, &p);
  ReleaseTextContext(c);
  const int32_t run = RunAt(text, offset);
  // The last position of the text does not count: with a textLength of 20, offset 19 gives -1.
  if (run < 0 || offset >= RecordOf(text)->textLength - 1) return -1;
  const auto* runs = reinterpret_cast<const StyleRun*>(*SlotHandle(RecordOf(text)->runs));
  return (runs[run].scriptFlags & kScriptTagged) ? offset : -1;
}

QString LinkText(Handle text, int32_t index) {
  const int32_t run = Valid(text) ? RunAt(text, index) : -1;
  Handle bytes = run >= 0 ? SlotHandle(RecordOf(text)->text) : nullptr;
  if (!bytes || !*bytes) return QString();
  const auto* runs = reinterpret_cast<const StyleRun*>(*SlotHandle(RecordOf(text)->runs));
  const int32_t length = std::min(RecordOf(text)->textLength - 1, pwml_GetHandleSize(bytes));
  const int32_t start = std::clamp(runs[run].start, 0, length);
  // Run + 1 exists because RunAt leaves the last run out. With starts 5 and 40 and a length of 30
  // the link is cut to 5 to 30.
  const int32_t end = std::clamp(runs[run + 1].start, start, length);
  // Runs count bytes, so the piece is cut out before decoding; a two-byte character would shift
  // the offsets afterwards.
  return pwcodepage::ToUnicode(932, QByteArrayView(*bytes + start, end - start)).trimmed();
}

// The editor is fetched inside the functions, so building this table during static initialisation
// does not touch it.
const CanvasEditorServices kEditorServices = [] {
  CanvasEditorServices s;
  s.editorWindow = [] { return E().Hwnd(); };
  s.createEditor = [](DWORD style, const RECT& rect, HWND parent, UINT id) {
    return E().CreateEditor(style, rect, parent, id);
  };
  s.loadTextObject = [](ObjectRecord* object, Handle text, int32_t index) { E().LoadTextObject(object, text, index); };
  s.editorText = [] { return E().textRecord; };
  s.takeEditorRTF = TakeEditorRTF;
  s.storeText = [] { E().TagLinks(); };
  s.setParagraphFormat = [](const PARAFORMAT2& format, bool sync) { return E().SetParagraphFormat(format, sync); };
  s.applySelectionFormat = [](const CHARFORMAT2W& format, bool sync) { return E().ApplySelectionFormat(format, sync); };
  s.announceEditRect = AnnounceEditRect;
  s.openObjectText = [](GrafPtr port, const ObjectRecord* object) { return OpenObjectText(port, object, true); };
  s.disposeText = [](Handle text) { DisposeStyledText(text); };
  s.textFlags = [](Handle text) -> uint16_t { return Valid(text) ? RecordOf(text)->flags : 0; };
  s.changeTextFlags = [](Handle text, uint16_t set, uint16_t clear) {
    // Clearing comes last, so a bit given in both set and clear ends up clear.
    if (Valid(text)) RecordOf(text)->flags = uint16_t((RecordOf(text)->flags | set) & ~clear);
  };
  s.textRect = [](Handle text, LRect* rect) {
    if (!Valid(text) || !rect) return false;
    *rect = RecordOf(text)->textRect;
    return true;
  };
  s.setTextRect = [](Handle text, const LRect& rect) {
    if (Valid(text)) RecordOf(text)->textRect = rect;
  };
  s.textLevels = [](Handle text, uint8_t* levels) {
    Handle formats = Valid(text) ? SlotHandle(RecordOf(text)->formats) : nullptr;
    const int32_t at = int32_t(sizeof(TextFormatHeader));
    if (!levels || !formats || !*formats || pwml_GetHandleSize(formats) < at + kParagraphLevelsBytes) return false;
    std::memcpy(levels, *formats + at, size_t(kParagraphLevelsBytes));
    return true;
  };
  s.emptyText = [](Handle text) {
    // The length alone is reset; the text handle keeps its bytes.
    if (Valid(text)) RecordOf(text)->textLength = 0;
  };
  s.paragraphCommand = [](int16_t command) { return E().DoParagraphCommand(command); };
  s.canParagraphCommand = [](int16_t command) {
    // With neither canvas the port is null, and CanDoParagraphCommand then answers 1.
    CPWCanvas* canvas = E().canvas ? E().canvas : GetCurrentCanvas();
    return E().CanDoParagraphCommand(canvas ? canvas->GetPort() : nullptr, command);
  };
  s.paragraphValues = [](int32_t kind, int32_t value) { return E().SetParagraphIndent(kind, value); };
  s.guideLine = [](int32_t screenX) { E().TrackTabLine(screenX, screenX < 0); };
  s.textObjectCommand = [](int16_t operation, int32_t stop, int32_t position) {
    // One argument packs two values: a stop of 0x00020003 passes 3 and 2.
    return E().EditTabStop(int16_t(stop & 0xFFFF), uint8_t(uint32_t(stop) >> 16), operation, position) != 0;
  };
  s.linkAtPoint = LinkAtPoint;
  s.linkText = LinkText;
  return s;
}();

}  // namespace

// The table is static, so the pointer stays good for the life of the program.
void InstallCanvasEditorServices() { SetCanvasEditorServices(&kEditorServices); }
