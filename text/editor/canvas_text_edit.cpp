#include "text/editor/canvas_text_edit.h"

#include <QWidget>
#include <cmath>
#include <cstring>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "model/canvas_win.h"
#include "model/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "text/editor/win_core_rich_edit.h"

namespace {

constexpr DWORD kLanguageOptions = IMF_AUTOKEYBOARD | IMF_IMECANCELCOMPLETE | IMF_IMEALWAYSSENDNOTIFY;
constexpr LONG kDefaultTabTwips = 640;  // every 32 points

void SetDefaultTabs(WinCoreRichEdit& editor) {
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_TABSTOPS;
  pf.cTabCount = MAX_TAB_STOPS;
  for (int i = 0; i < MAX_TAB_STOPS; ++i) pf.rgxTabs[i] = kDefaultTabTwips * (i + 1);
  editor.SetParagraphFormat(pf, false);
}

ObjectRecord* EditedObject(CPWCanvasWin* canvas, int32_t index) {
  GrafPtr port = canvas->GetPort();
  Handle w = port ? GetPortWindowRecord(port) : nullptr;
  if (!w || !*w || index < 0) return nullptr;
  Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(w)->objectList);
  return list && *list ? ObjectRecordAt(list, int16_t(index)) : nullptr;
}

}  // namespace

bool StartCanvasTextEdit(CPWCanvasWin* canvas, int32_t objectIndex, Handle textRecord, POINT click) {
  if (!canvas) return false;
  const HWND window = canvas->GetWindowHandle();
  WinCoreRichEdit& editor = WinCoreRichEdit::Editor();
  SetCurrentCanvas(canvas);
  // 1.
  if (!editor.Hwnd()) {
    if (!editor.CreateEditor(kEditorStyle, RECT{0, 0, 2, 2}, window, kEditorControlId)) return false;
    const HWND hwnd = editor.Hwnd();
    const LRESULT old = pwmessages::SendMessage(hwnd, EM_GETEVENTMASK, 0, 0);
    pwmessages::SendMessage(hwnd, EM_SETEVENTMASK, 0, LPARAM(DWORD(old) | kEditorEventMask));
    pwmessages::SendMessage(hwnd, EM_REQUESTRESIZE, 0, 0);
    pwmessages::SendMessage(hwnd, EM_AUTOURLDETECT, 1, 0);
    pwmessages::SendMessage(hwnd, EM_SETLANGOPTIONS, 0, LPARAM(kLanguageOptions));
    SetDefaultTabs(editor);
  } else if (pwmessages::GetParent(editor.Hwnd()) != window) {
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
    p.x = LONG(std::lround(double(p.x) * r->zoomDenominator / r->zoomNumerator));
    p.y = LONG(std::lround(double(p.y) * r->zoomDenominator / r->zoomNumerator));
  }
  pwmessages::SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  CHARRANGE range{};
  pwmessages::SendMessage(hwnd, EM_EXGETSEL, 0, LPARAM(&range));
  pwmessages::SendMessage(hwnd, EM_SETSEL, WPARAM(range.cpMin), LPARAM(range.cpMin));
  // 4. A true-colour screen needs no palette.
  // 5.
  RulerInfo ruler{};
  POINT topLeft{0, 0};
  pwmessages::ClientToScreen(hwnd, &topLeft);
  pwmessages::ScreenToClient(window, &topLeft);
  RECT client{};
  pwmessages::GetClientRect(hwnd, &client);
  ruler.left = topLeft.x;
  ruler.top = topLeft.y;
  ruler.right = topLeft.x + client.right;
  ruler.bottom = topLeft.y + client.bottom;
  canvas->editRect = RECT{ruler.left, ruler.top, ruler.right, ruler.bottom};
  editor.FillRulerRecord(&ruler);
  pwmessages::SendMessage(window, PWM_VIEWRULERTEXTMODE, 1, LPARAM(&ruler));
  return true;
}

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
