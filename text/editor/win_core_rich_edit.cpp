/*
 * Runs one rich edit control as the in-place editor of a page text and keeps the text record in
 * step with what is typed there. LoadTextObject binds a record and fills the control from it;
 * after that the window messages, routed through the map built in CreateEditor, repeat keys,
 * selections and language changes on the record. The format setters change the control first and,
 * when asked to sync, carry the result over to the record. Hiding the window drops the record and
 * the canvas, so handlers test both before use. Records flagged kStyledRichText hold RTF as their
 * text and are left out of most of this mirroring.
 */
#include "text/editor/win_core_rich_edit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QBuffer>
#include <QMenu>
#include <QTextEdit>
#include <algorithm>
#include <cstring>

#include "core/core_vars.h"
#include "core/preferences.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/messages/message_map.h"
#include "platform/messages/window.h"
#include "platform/resources/menu_resource.h"
#include "platform/richedit/rich_edit_control.h"
#include "objects/canvas_services.h"
#include "platform/codepage/codepage.h"
#include "platform/win32/keys.h"
#include "core/intl_data_mgr.h"
#include "platform/locale/locale.h"
#include "text/editor/editor_units.h"
#include "text/fonts/font_manager.h"
#include "text/styled/styled_edit.h"
#include "text/styled/styled_layout.h"

namespace {

constexpr uint16_t kZoom100 = 100;
// The fill patterns that paint solid: in the second fill colour, and in the first.
constexpr uint8_t kSolidBackPattern = 2, kSolidForePattern = 3;

// The text frames of a page (the text tool's, bulleted ones, the layouts' placeholders) keep a
// shape's graphic attributes; a chart's texts keep a text style in the same bytes.
bool IsPageTextFrame(uint16_t kind) {
  return kind == kKindText || kind == kKindBulletText || (kind >= kKindCommonFirst && kind < kKindLayoutFirst);
}
// Layout of the formats block, in bytes after its header: five level records of 64 bytes start at
// 8 and so end at 328, and the paragraph entries of 16 bytes start at 376.
constexpr int32_t kLevelsAt = int32_t(sizeof(TextFormatHeader));
constexpr int32_t kLevelRecords = 8, kLevelRecordBytes = 64, kLevelCount = 5;
constexpr int32_t kLevelBulletIndent = 40, kLevelTextIndent = 48;
constexpr int32_t kParagraphEntries = 376, kParagraphEntryBytes = 16;
constexpr int kMenuCut = 57635, kMenuCopy = 57634, kMenuPaste = 57637, kMenuObjectFormat = 32985;
constexpr int kEscapeKey = 27;
constexpr WPARAM kStreamSelection = SFF_SELECTION | SF_RTF;
constexpr DWORD kLoadParaMask = PFM_NUMBERING | PFM_ALIGNMENT | PFM_SPACEBEFORE | PFM_SPACEAFTER |
                                PFM_LINESPACING | PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET;

const char16_t* const kUrlSchemes[11] = {u"http:",   u"file:", u"mailto:", u"ftp:",   u"https:", u"gopher:",
                                         u"nntp:",   u"prospero:", u"telnet:", u"news:", u"wais:"};

// Dereferences without a test, so the handle and its block must be known to exist. The reference
// points into the block; take it again after a call that may move or resize the block.
StyledTextRecord& Rec(Handle record) { return *RecordOf(record); }

constexpr uint8_t kReturn = 13;
constexpr uint16_t kKeyShift = 16;
constexpr uint8_t kHighestColorIndex = 122;
constexpr int16_t kLinkColorIndex = 70;
constexpr uint16_t kStyledHasLinks = 0x1000;
// Face, script byte and colour of a run.
constexpr uint32_t kLinkStyleMask = 0x80214;

// Once ApplyLoadParagraphFormat has given the control its bullets it trades the level flag for the
// rich text flag, and from then on this answers false for that record.
bool BulletMode(const StyledTextRecord& r) {
  return (r.flags & kStyledLevelMode) && !(r.flags & kStyledRichText);
}

// The result points into the formats block, so it holds only as long as that block stays in place.
// A block too short for the header counts as none.
const TextFormatHeader* FormatHeader(const StyledTextRecord& r) {
  Handle formats = SlotHandle(r.formats);
  if (!formats || !*formats || pwml_GetHandleSize(formats) < int32_t(sizeof(TextFormatHeader))) return nullptr;
  return reinterpret_cast<const TextFormatHeader*>(*formats);
}

// A level record's indent of the paragraph's level (out-of-range levels are level 0).
int32_t LevelValue(const StyledTextRecord& r, int32_t level, int32_t offset) {
  Handle formats = SlotHandle(r.formats);
  if (!formats || !*formats) return 0;
  // The text indent of level 2 lies at 8 + 2 * 64 + 48 = 184 bytes after the header. A block that
  // ends before the four bytes of the value gives 0.
  const int32_t at = kLevelsAt + kLevelRecords + level * kLevelRecordBytes + offset;
  if (pwml_GetHandleSize(formats) < at + 4) return 0;
  return pwbytes::GetI32LE(reinterpret_cast<const uint8_t*>(*formats) + at);
}

int32_t ParagraphLevel(const StyledTextRecord& r, int32_t paragraph) {
  Handle formats = SlotHandle(r.formats);
  // Paragraph 3 has its entry at 376 + 3 * 16 = 424 bytes after the header. Its first 16 bits are
  // the level; a missing entry or a level outside 0 to 4 counts as level 0.
  const int32_t at = kLevelsAt + kParagraphEntries + paragraph * kParagraphEntryBytes;
  if (!formats || !*formats || pwml_GetHandleSize(formats) < at + 2) return 0;
  const int32_t level = pwbytes::GetI16LE(reinterpret_cast<const uint8_t*>(*formats) + at);
  return level < 0 || level >= kLevelCount ? 0 : level;
}

// The stream-in callback over a narrow text: hands out the front and drops it.
DWORD TakeFront(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  auto* text = reinterpret_cast<QByteArray*>(cookie);
  // The shrinking text serves as its own read position. When it is empty n is 0, which ends the
  // stream, and the caller's array has been used up.
  const LONG n = std::min<LONG>(cb, LONG(text->size()));
  std::memcpy(buffer, text->constData(), size_t(n));
  text->remove(0, n);
  *pcb = n;
  return 0;
}

DWORD AppendBlock(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  reinterpret_cast<QByteArray*>(cookie)->append(reinterpret_cast<const char*>(buffer), cb);
  *pcb = cb;
  return 0;
}

// The memory file's reader: up to the asked count per call.
DWORD ReadMemoryFile(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  // A failed read returns -1, which the lower bound turns into 0 bytes, so the control sees the
  // end of the stream and no error.
  auto* file = reinterpret_cast<QBuffer*>(cookie);
  *pcb = LONG(std::max<qint64>(0, file->read(reinterpret_cast<char*>(buffer), cb)));
  return 0;
}

Handle PortObjectList(GrafPtr port) {
  Handle w = GetPortWindowRecord(port);
  if (!w || !*w) return nullptr;
  return pwbytes::FromSlot<char*>(WindowRecordOf(w)->objectList);
}

}  // namespace

// The one editor, built on the first call. The message handlers and the paint overlay reach their
// state through it, so a second instance would not receive their messages.
WinCoreRichEdit& WinCoreRichEdit::Editor() {
  static WinCoreRichEdit editor;
  return editor;
}

WinCoreRichEdit::WinCoreRichEdit() { Reset(); }

void WinCoreRichEdit::Reset() {
  if (pwmessages::IsWindow(hwnd_)) {
    // A window backed by a widget goes by deleting the widget; otherwise the window itself is
    // destroyed. The handle is cleared afterwards, so that nothing is sent to a window that has
    // gone.
    if (QWidget* w = pwmessages::WindowWidget(hwnd_)) delete w;
    else pwmessages::DestroyWindow(hwnd_);
  }
  hwnd_ = 0;
  usesRichEdit20 = 0;
  canvas = nullptr;
  textRecord = nullptr;
  objectIndex = 0;
  backgroundColour = 0x02FFFFFF;
  for (int i = 0; i < 11; ++i) {
    std::memset(urlSchemes[i], 0, sizeof urlSchemes[i]);
    // The array was cleared just before, so the rest of it ends the string. The copy stops after
    // 15 characters; the longest scheme in the table has nine.
    for (int k = 0; k < 15 && kUrlSchemes[i][k]; ++k) urlSchemes[i][k] = kUrlSchemes[i][k];
  }
  bulletLogFont = LOGFONTW{};
  tabLineShown = tabLineX = 0;
  ResetLineHeightCache();
}

// A stored handle whose window no longer exists reads as 0. Code that sends messages goes through
// here and not through hwnd_, so that it can't address a destroyed window.
HWND WinCoreRichEdit::Hwnd() const { return pwmessages::IsWindow(hwnd_) ? hwnd_ : 0; }

bool WinCoreRichEdit::LoadRichEdit20() { return true; }

bool WinCoreRichEdit::CreateEditor(DWORD style, const RECT& rect, HWND parent, UINT id) {
  if (!LoadRichEdit20()) return false;
  usesRichEdit20 = 1;
  // An id of 0 stands for the editor's usual control id.
  if (id == 0) id = kEditorControlId;
  canvas = GetCurrentCanvas();
  const HWND hwnd = pwrichedit::CreateRichEditWindow(QStringLiteral("RichEdit20W"), style, rect, parent, id);
  if (!hwnd) return false;
  hwnd_ = hwnd;
  if (auto* control = pwrichedit::RichEditOf(hwnd))
    control->SetPaintOverlay([](HWND, HDC dc, const RECT& update) { Editor().OnPaintOverlay(dc, update); });
  // The map is static: it is filled on the first creation and serves later windows too. Its
  // handlers get the window as an argument and take everything else from the single editor.
  static pwmessages::MessageMap map = [] {
    pwmessages::MessageMap m;
    auto& e = Editor();
    m.On(WM_MOUSEMOVE, [&e](HWND h, UINT, WPARAM w, LPARAM l) { return e.OnMouseMove(h, w, l); });
    m.On(WM_SHOWWINDOW, [&e](HWND h, UINT, WPARAM w, LPARAM l) { return e.OnShowWindow(h, w, l); });
    m.On(WM_KEYDOWN, [&e](HWND h, UINT, WPARAM w, LPARAM l) { return e.OnKeyDown(h, w, l); });
    m.On(WM_CONTEXTMENU, [&e](HWND h, UINT, WPARAM w, LPARAM l) { return e.OnContextMenu(h, w, l); });
    m.On(WM_SETFOCUS, [&e](HWND h, UINT, WPARAM w, LPARAM l) { return e.OnSetFocus(h, w, l); });
    // The control's notifications arrive here reflected back to it, and the header's code picks
    // the handler. The answer matters for EN_MSGFILTER, where a nonzero value keeps the control
    // from processing the message.
    m.On(WM_REFLECT_NOTIFY, [&e](HWND h, UINT, WPARAM w, LPARAM l) -> LRESULT {
      const auto* header = reinterpret_cast<const NMHDR*>(l);
      if (!header) return 0;
      switch (header->code) {
        case EN_MSGFILTER: return e.OnMsgFilter(h, w, l);
        case EN_SELCHANGE: return e.OnSelChange(h, w, l);
        case EN_LINK: return e.OnLink(h, w, l);
        default: return 0;
      }
    });
    m.On(WM_INPUTLANGCHANGE, [&e](HWND h, UINT, WPARAM w, LPARAM l) { return e.OnInputLangChange(h, w, l); });
    m.On(WM_INPUTLANGCHANGEREQUEST, [](HWND h, UINT msg, WPARAM w, LPARAM l) {
      return pwmessages::DefWindowProc(h, msg, w, l);
    });
    // A true-colour screen has no palette to realise.
    m.On(WM_QUERYNEWPALETTE, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT(0); });
    m.On(WM_PALETTECHANGED, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT(0); });
    return m;
  }();
  // A message with a handler goes no further unless that handler calls Default itself. Whatever
  // the map doesn't take goes to the control's own procedure.
  pwmessages::SetWindowProc(hwnd, [](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    LRESULT result = 0;
    if (map.Dispatch(h, message, w, l, &result)) return result;
    return pwrichedit::RichEditWindowProc(h, message, w, l);
  });
  return true;
}

LRESULT WinCoreRichEdit::Default(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return pwrichedit::RichEditWindowProc(hwnd, message, wParam, lParam);
}

// The control handles the move first. Then the position is taken from the control's client area to
// the screen and from there into the canvas window's client area, since the canvas measures from
// its own corner. A hidden control reports nothing.
LRESULT WinCoreRichEdit::OnMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Default(hwnd, WM_MOUSEMOVE, wParam, lParam);
  const HWND canvasWindow = canvas ? canvas->GetWindowHandle() : 0;
  if (!canvasWindow || !pwmessages::IsWindow(canvasWindow) || !pwmessages::IsWindowVisible(hwnd)) return 0;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  pwmessages::ClientToScreen(hwnd, &p);
  pwmessages::ScreenToClient(canvasWindow, &p);
  return pwmessages::SendMessage(canvasWindow, PWM_CENTERPOINT, WPARAM(p.x), LPARAM(p.y));
}

// Showing takes the current canvas and marks the bound record as being edited. Hiding does the
// reverse and then unbinds both, so the handlers that test them stay idle until LoadTextObject
// binds a record again. The flags have to change before the record is let go.
LRESULT WinCoreRichEdit::OnShowWindow(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (wParam) {
    canvas = GetCurrentCanvas();
    if (textRecord && *textRecord) {
      Rec(textRecord).flags |= kStyledEditShown;
      Rec(textRecord).flags &= uint16_t(~kStyledEraseOnRedraw);
    }
  } else {
    if (textRecord && *textRecord) {
      // An open composition is typed before the record lets go of the edit.
      if (auto* control = pwrichedit::RichEditOf(hwnd)) control->CompleteComposition();
      Rec(textRecord).flags &= uint16_t(~kStyledEditShown);
      Rec(textRecord).flags |= kStyledEraseOnRedraw;
    }
    textRecord = nullptr;
    canvas = nullptr;
  }
  return Default(hwnd, WM_SHOWWINDOW, wParam, lParam);
}

// Escape ends the edit through the object's own procedure; the key then goes to the control like
// any other. The port and the list are kept in locals because ending the edit may hide the
// control, and hiding clears canvas.
LRESULT WinCoreRichEdit::OnKeyDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (wParam == kEscapeKey && canvas) {
    const int32_t index = canvas->GetEditObjectIndex();
    GrafPtr port = canvas->GetPort();
    Handle list = port ? PortObjectList(port) : nullptr;
    if (index >= 0 && list && *list) {
      GrafPtr previous = nullptr;
      pwml_GetPort(&previous);
      SetCurrentCanvasPort(port);
      pwml_MacSetPort(port);
      // The list is locked while data.record points into it. The earlier lock state is put back
      // afterwards, so a list that was already locked stays locked.
      const SInt8 state = pwml_HGetState(list);
      pwml_HLock(list);
      if (ObjectRecord* r = ObjectRecordAt(list, int16_t(index))) {
        ElementData data{};
        data.port = port;
        data.list = list;
        data.proc = ObjectProcById(r->proc);
        data.record = r;
        data.index = int16_t(index);
        CallProcIfValid(r->proc, kObjMsgEndTextEdit, port, &data);
        // The procedure may have changed the list, so the record is looked up again and may now be
        // missing. Its bounds are copied before they are passed on.
        r = ObjectRecordAt(list, int16_t(index));
        if (r) {
          r->flags |= 1;
          const LRect bounds = r->bounds;
          InvalLRectMargin(port, &bounds);
        }
      }
      pwml_HSetState(list, state);
      pwml_MacSetPort(previous);
    }
  }
  return Default(hwnd, WM_KEYDOWN, wParam, lParam);
}

// The caller owns the menu. If the resource can't be loaded or doesn't start with a popup, the
// menu comes back empty. Each action carries its command id as data, which OnContextMenu sends on.
// Cut, copy and the object format need selected text and paste needs something to paste; other
// items stay enabled.
QMenu* NewEditorContextMenu(bool textSelected, bool canPaste) {
  auto* menu = new QMenu;
  const auto items = pwresources::LoadMenuResource(int32_t(kEditorMenuId));
  if (!items || items->empty() || (*items)[0].kind != pwresources::MenuResourceItem::Popup) return menu;
  for (const auto& item : (*items)[0].children) {
    if (item.kind == pwresources::MenuResourceItem::Separator) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(item.text);
    action->setData(int(item.id));
    if (item.id == UINT(kMenuCut) || item.id == UINT(kMenuCopy) || item.id == UINT(kMenuObjectFormat))
      action->setEnabled(textSelected);
    else if (item.id == UINT(kMenuPaste))
      action->setEnabled(canPaste);
  }
  return menu;
}

LRESULT WinCoreRichEdit::OnContextMenu(HWND hwnd, WPARAM, LPARAM lParam) {
  const bool text = (pwmessages::SendMessage(hwnd, EM_SELECTIONTYPE, 0, 0) & SEL_TEXT) != 0;
  const bool paste = pwmessages::SendMessage(hwnd, EM_CANPASTE, 0, 0) != 0;
  QMenu* menu = NewEditorContextMenu(text, paste);
  // The receiver of the command is settled before the menu opens: the canvas window's parent, or
  // the canvas window when it has no parent. While the menu is open other events run and may close
  // that window, hence the IsWindow test afterwards.
  HWND target = 0;
  if (canvas) {
    const HWND canvasWindow = canvas->GetWindowHandle();
    target = pwmessages::GetParent(canvasWindow) ? pwmessages::GetParent(canvasWindow) : canvasWindow;
  }
  const QAction* chosen = menu->exec(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
  if (chosen && target && pwmessages::IsWindow(target))
    pwmessages::SendMessage(target, WM_COMMAND, WPARAM(chosen->data().toInt()), 0);
  // The chosen action belongs to the menu, so its id must have been read before this.
  delete menu;
  return 0;
}

LRESULT WinCoreRichEdit::OnSetFocus(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  pwmessages::InvalidateRect(hwnd, nullptr, true);
  // A read-only control gives the focus back at once and its own procedure doesn't see the
  // message.
  if (auto* control = pwrichedit::RichEditOf(hwnd); control && (control->Style() & ES_READONLY)) {
    control->clearFocus();
    return 0;
  }
  return Default(hwnd, WM_SETFOCUS, wParam, lParam);
}

// ---- keeping the record in step ----

QString WinCoreRichEdit::WindowText() const {
  const auto* control = pwrichedit::RichEditOf(Hwnd());
  if (!control) return QString();
  QString text = control->document()->toPlainText();
  // One character replaces one character, so a position in the control is still an index into this
  // string. OnLink and TagLinks depend on that.
  text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  return text;
}

// The character set of the run at the start of the record's selection. It is 0 when there is no
// such run or when the runs block is too short to hold it.
int16_t WinCoreRichEdit::SelectionCharset() const {
  if (!textRecord || !*textRecord) return 0;
  const int32_t run = FindStyleRunIndex(textRecord, Rec(textRecord).selStart);
  Handle runs = SlotHandle(Rec(textRecord).runs);
  if (run < 0 || !runs || !*runs || (run + 1) * int32_t(sizeof(StyleRun)) > pwml_GetHandleSize(runs)) return 0;
  return reinterpret_cast<const StyleRun*>(*runs)[run].charset;
}

// The control counts characters and the record counts bytes, so the text is walked from its start
// and a lead byte takes its partner along. With 'a', a two-byte character and 'b', position 2 is
// byte 3. A position beyond the text gives the text length.
int32_t WinCoreRichEdit::CharIndexToByteOffset(Handle record, int16_t charset, int32_t position) {
  if (!record || !*record) return 0;
  const UINT codePage = UINT(CodePageForCharset(charset));
  Handle text = SlotHandle(Rec(record).text);
  const int32_t length = Rec(record).textLength;
  if (!text || !*text) return length;
  const int32_t size = std::min(length, pwml_GetHandleSize(text));
  const auto* bytes = reinterpret_cast<const uint8_t*>(*text);
  int32_t count = 0;
  for (int32_t i = 0; i < size; ++count) {
    if (count >= position) return i;
    i += pwcodepage::IsDBCSLeadByteEx(codePage, bytes[i]) ? 2 : 1;
  }
  return length;
}

void WinCoreRichEdit::SetRecordSelection(Handle record, int16_t charset, int32_t start, int32_t end) {
  if (!record || !*record) return;
  const int32_t from = CharIndexToByteOffset(record, charset, start);
  const int32_t to = CharIndexToByteOffset(record, charset, end);
  SetStyledSelection(record, from, to);
}

// Sends one byte to the procedure of the edited object as a key. The selection is set first only
// when asked, because the second byte of a pair must land where the first one left the insertion
// point. An answer of 0 also covers an object that can't be found.
int16_t WinCoreRichEdit::RepeatKeyOver(uint8_t character, uint16_t modifiers, CHARRANGE range, bool select) {
  if (select) SetRecordSelection(textRecord, SelectionCharset(), range.cpMin, range.cpMax);
  StyledTextRecord& r = Rec(textRecord);
  r.flags = uint16_t((r.flags | kStyledChanged) & ~kStyledEraseOnRedraw);
  EditorKeyBlock key{};
  key.character = character;
  key.modifiers = modifiers;
  GrafPtr port = canvas ? canvas->GetPort() : pwbytes::FromSlot<GrafPort>(r.port);
  key.port = pwbytes::ToSlot(port);
  Handle list = PortObjectList(port);
  const ObjectRecord* object = list && *list ? ObjectRecordAt(list, int16_t(objectIndex)) : nullptr;
  if (!object) return 0;
  return CallProcIfValid(object->proc, kObjMsgKey, port, &key);
}

LRESULT WinCoreRichEdit::OnMsgFilter(HWND hwnd, WPARAM, LPARAM lParam) {
  const auto* filter = reinterpret_cast<const MSGFILTER*>(lParam);
  if (!filter || !textRecord || !*textRecord || (Rec(textRecord).flags & kStyledRichText)) return 0;
  // 1.
  CHARRANGE range{};
  // The control hasn't processed the key yet, so this is the selection the key will act on. The
  // record has to be given the same range before the key is repeated there.
  pwmessages::SendMessage(hwnd, EM_EXGETSEL, 0, LPARAM(&range));
  int32_t repeated = -1;
  // Return and backspace are taken from their key-down message below. Taking them from WM_CHAR as
  // well would repeat them twice on the record.
  if (filter->msg == WM_CHAR && filter->wParam != WPARAM(kReturn) && filter->wParam != WPARAM(VK_BACK)) {
    repeated = int32_t(filter->wParam);
  } else if (filter->msg == WM_KEYDOWN && (filter->wParam == WPARAM(VK_BACK) || filter->wParam == WPARAM(VK_RETURN))) {
    repeated = int32_t(filter->wParam);
  } else if (filter->msg == WM_KEYDOWN && filter->wParam == WPARAM(VK_DELETE)) {
    // Delete is repeated as a backspace from one character further on: with the caret at 4 the
    // range becomes 5 to 5, and the backspace removes the character at index 4. At the end of the
    // text there is nothing to remove. With a selection the range stays and the backspace clears
    // it.
    const int32_t end = int32_t(WindowText().size());
    if (range.cpMin == range.cpMax) {
      if (range.cpMin >= end) return 1;
      range.cpMin += 1;
      range.cpMax += 1;
    }
    repeated = VK_BACK;
  } else if (filter->msg == WM_KEYDOWN && filter->wParam == VK_PROCESSKEY) {
    // A key held by the input method has no character yet. Only the selected text is cleared in
    // the record, to make room for what the composition will type.
    if (Rec(textRecord).selStart != Rec(textRecord).selEnd) StyledTextEditCommand(textRecord, kStyledClear);
    return 1;
  }
  if (repeated < 0) return 1;
  // 2. A character beyond one byte goes over as the bytes of the record's code page, the way the
  // record takes a double-byte pair.
  const uint16_t modifiers = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) ? kKeyShift : 0;
  int16_t answer = 0;
  if (repeated < 0x80) {
    answer = RepeatKeyOver(uint8_t(repeated), modifiers, range, true);
  } else {
    const char16_t wide = char16_t(repeated);
    // The record keeps its text in the system's code page.
    const QByteArray bytes = pwcodepage::FromUnicode(pwcodepage::GetACP(), QStringView(&wide, 1));
    // A character that takes two bytes goes over as two keys, and only the first of them sets the
    // selection. The answer of the last byte is the one that counts.
    for (qsizetype i = 0; i < bytes.size(); ++i) answer = RepeatKeyOver(uint8_t(bytes[i]), modifiers, range, i == 0);
  }
  // 3.
  if (repeated == '\t' && textRecord && *textRecord && BulletMode(Rec(textRecord))) {
    const StyledTextRecord& r = Rec(textRecord);
    Handle text = SlotHandle(r.text);
    const int32_t s = r.selStart;
    // The record has already taken the tab, so its present selection is tested. A paragraph starts
    // at offset 0 or right after a return byte.
    const bool atStart = s == 0 || (text && *text && s > 0 && s <= r.textLength && uint8_t((*text)[s - 1]) == kReturn);
    if (atStart) {
      const int32_t count = ParagraphCountOf(r);
      const int32_t paragraph = std::clamp(ParagraphAt(-1), 0, std::max(0, count - 1));
      // The level is read after the key was repeated, so the control's paragraph gets the bullet
      // indent of the level the record now has.
      const int32_t level = ParagraphLevel(Rec(textRecord), paragraph);
      const int32_t bullet = LevelValue(Rec(textRecord), level, kLevelBulletIndent);
      GrafPtr port = pwbytes::FromSlot<GrafPort>(Rec(textRecord).port);
      PARAFORMAT2 pf{};
      pf.cbSize = 156;
      pf.dwMask = PFM_STARTINDENT;
      pf.dxStartIndent = LToTwips(port, bullet, GetScreenDpiX());
      pwmessages::SendMessage(hwnd, EM_SETPARAFORMAT, 0, LPARAM(&pf));
      pwmessages::InvalidateRect(hwnd, nullptr, true);
    }
  }
  // 4.
  return answer != 0 ? 0 : 1;
}
// Carries the control's new selection over to the record, has the canvas refresh what it shows
// about the selection and, for a bulleted record, sends the ruler the indents of the paragraph.
LRESULT WinCoreRichEdit::OnSelChange(HWND hwnd, WPARAM, LPARAM lParam) {
  const auto* change = reinterpret_cast<const SELCHANGE*>(lParam);
  if (!change || !canvas || !textRecord || !*textRecord || (Rec(textRecord).flags & kStyledRichText) ||
      !pwmessages::IsWindowVisible(hwnd))
    return 0;
  const int32_t start = change->chrg.cpMin;
  // The run at the new start gives the character set.
  const int32_t byteStart = CharIndexToByteOffset(textRecord, 1, start);
  const int32_t run = FindStyleRunIndex(textRecord, byteStart);
  Handle runs = SlotHandle(Rec(textRecord).runs);
  int16_t charset = 0;
  if (run >= 0 && runs && *runs && (run + 1) * int32_t(sizeof(StyleRun)) <= pwml_GetHandleSize(runs))
    charset = reinterpret_cast<const StyleRun*>(*runs)[run].charset;
  SetRecordSelection(textRecord, charset, start, change->chrg.cpMax);
  canvas->RefreshSelectionInfo();
  if (BulletMode(Rec(textRecord))) {
    const LRect textRect = Rec(textRecord).textRect;
    GrafPtr port = pwbytes::FromSlot<GrafPort>(Rec(textRecord).port);
    if (!port) port = canvas->GetPort();
    Rect box{};
    LRectToRect(port, &textRect, &box, Point{0, 0});
    RulerInfo ruler{};
    ruler.left = box.left;
    ruler.top = box.top;
    ruler.right = box.right;
    ruler.bottom = box.bottom;
    FillRulerRecord(&ruler);
    // The ruler lives on the stack. That works because SendMessage returns only after the receiver
    // has finished; a receiver has to copy what it wants to keep.
    pwmessages::SendMessage(canvas->GetWindowHandle(), PWM_VIEWRULERTEXTMODE, 1, LPARAM(&ruler));
  }
  return 0;
}

// Only the press of the left button opens a link. The selection moves to the link for the time
// being and is put back before the handler returns.
LRESULT WinCoreRichEdit::OnLink(HWND hwnd, WPARAM, LPARAM lParam) {
  const auto* link = reinterpret_cast<const ENLINK*>(lParam);
  if (!link || link->msg != WM_LBUTTONDOWN) return 0;
  CHARRANGE before{};
  pwmessages::SendMessage(hwnd, EM_EXGETSEL, 0, LPARAM(&before));
  CHARRANGE range = link->chrg;
  pwmessages::SendMessage(hwnd, EM_EXSETSEL, 0, LPARAM(&range));
  // The range counts the control's characters, which WindowText keeps one for one. A reversed
  // range gives an empty text, and that matches no scheme.
  const QString text = WindowText().mid(range.cpMin, std::max<LONG>(0, range.cpMax - range.cpMin));
  const std::u16string url = text.toStdU16String();
  // Only a text of a known scheme is handed on to be opened.
  if (canvas && FindURLScheme(url.c_str()) >= 0) canvas->OpenURL(url.c_str());
  pwmessages::SendMessage(hwnd, EM_EXSETSEL, 0, LPARAM(&before));
  if (textRecord && *textRecord) {
    StyledTextRecord& r = Rec(textRecord);
    r.flags = uint16_t((r.flags | kStyledChanged) & ~kStyledEraseOnRedraw);
  }
  return 0;
}

// The control adopts the new language first. Its format is then read back, and only the face and
// character set are copied to the selected part of the record.
LRESULT WinCoreRichEdit::OnInputLangChange(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Default(hwnd, WM_INPUTLANGCHANGE, wParam, lParam);
  if (!textRecord || !*textRecord) return 1;
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  pwmessages::SendMessage(hwnd, EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&cf));
  // One element longer than the face name, so the text ends in a zero even if the name fills all
  // its places.
  char16_t face[LF_FACESIZE + 1] = {};
  std::copy(cf.szFaceName, cf.szFaceName + LF_FACESIZE, face);
  TextStyle style{};
  style.font = GetFontNumberForName(face);
  style.size = 8;
  const uint16_t word = TheFontManager().GetCharsetAndPitch(&style, int16_t(cf.bCharSet));
  cf.bPitchAndFamily = BYTE(word >> 8);
  cf.dwMask = CFM_FACE | CFM_CHARSET;
  CHARRANGE range{};
  pwmessages::SendMessage(hwnd, EM_EXGETSEL, 0, LPARAM(&range));
  ApplyFormatToRecord(cf, textRecord, range.cpMin, range.cpMax);
  return 1;
}

bool WinCoreRichEdit::ApplySelectionFormat(const CHARFORMAT2W& charFormat, bool sync) {
  // 1.
  CHARRANGE range{};
  pwmessages::SendMessage(Hwnd(), EM_EXGETSEL, 0, LPARAM(&range));
  // 2.
  CHARFORMAT2W cf = charFormat;
  // The older CHARFORMATW takes 92 bytes, and the size tells the control which of the two
  // structures it has been given.
  cf.cbSize = usesRichEdit20 ? sizeof(CHARFORMAT2W) : 92;
  bool done = pwmessages::SendMessage(Hwnd(), EM_SETCHARFORMAT, SCF_SELECTION, LPARAM(&cf)) != 0;
  // The character set needs a second step, because SetSelectionCharset also rewrites the text's
  // escapes and language. If that step fails, the record isn't touched.
  if (done && usesRichEdit20 && (cf.dwMask & CFM_CHARSET)) done = SetSelectionCharset(cf.bCharSet);
  // 3.
  if (done && sync) {
    CHARFORMAT2W now{};
    now.cbSize = sizeof now;
    pwmessages::SendMessage(Hwnd(), EM_GETCHARFORMAT, SCF_SELECTION, LPARAM(&now));
    // The record gets the values the control really holds after the change, but limited to the
    // attributes the caller asked for. Without this mask the other attributes of the selection
    // would be written as well.
    now.dwMask = charFormat.dwMask;
    ApplyFormatToRecord(now, textRecord, range.cpMin, range.cpMax);
  }
  return done;
}

void WinCoreRichEdit::ApplyFormatToRecord(const CHARFORMAT2W& charFormat, Handle record, int32_t start, int32_t end) {
  if (!record || !*record || (Rec(record).flags & kStyledRichText)) return;
  // 1.
  CHARFORMAT2W cf = charFormat;
  cf.cbSize = sizeof cf;
  TextStyle style{};
  ApplyCharFormatToStyle(canvas, &cf, &style);
  // Values the record can't use are replaced: a size below 2 becomes 9, a colour index above 122
  // becomes a default, and a pattern of 0 or above 64 becomes 1.
  if (style.size < 2) style.size = 9;
  if (style.color > kHighestColorIndex) style.color = 1;
  if (style.styleByte10 > kHighestColorIndex) style.styleByte10 = 0;
  if (style.styleByte25 > kHighestColorIndex) style.styleByte25 = 1;
  if (style.styleByte11 == 0 || style.styleByte11 > 64) style.styleByte11 = 1;
  // 2.
  const DWORD m = cf.dwMask;
  // Translates the control's mask into the change bits TextStyleToRun expects. Bold and italic
  // together, for example, give 0x800 | 0x1000 = 0x1800. An attribute missing from the mask sets
  // no bit.
  uint32_t change = 0;
  if (m & CFM_FACE) change |= 0x100;
  if (m & CFM_SIZE) change |= 0x200;
  if (m & CFM_COLOR) change |= 0x400;
  if (m & CFM_BOLD) change |= 0x800;
  if (m & CFM_ITALIC) change |= 0x1000;
  if (m & CFM_UNDERLINE) change |= 0x2000;
  if (m & CFM_STRIKEOUT) change |= 0x20000;
  if (m & CFM_SUBSCRIPT) change |= 0xC000000;
  if (m & CFM_CHARSET) change |= 0x10;
  if (m & CFM_LINK) change |= 2;
  // 3.
  StyledTextRecord& r = Rec(record);
  r.flags = uint16_t((r.flags | kStyledChanged | kStyledPortPrepared) & ~kStyledEraseOnRedraw);
  StyleRun run = DefaultStyleRun();
  uint32_t applyMask = 0;
  TextStyleToRun(&style, change, &run, &applyMask);
  // Styles are applied through the record's selection, so it has to be set first. It stays on this
  // range afterwards. The positions come in as characters and are converted with the new format's
  // character set.
  SetRecordSelection(record, int16_t(cf.bCharSet), start, end);
  SetStyledTextStyle(record, &run, applyMask | 4);
}

// Gives the decimal language number that SetSelectionCharset writes after \lang: charset 128
// yields \lang1041. A charset that isn't listed takes the user's default locale.
int32_t WinCoreRichEdit::LanguageForCharset(int32_t charset) {
  switch (charset) {
    case 0: case 1: case 2: case 77: case 255: return 1024;
    case 128: return 1041;
    case 129: case 130: return 1042;
    case 134: return 2052;
    case 136: return 1028;
    case 161: return 1032;
    case 162: return 1055;
    case 163: return 1066;
    case 178: return 1025;
    case 186: return 1061;
    case 204: return 1049;
    case 222: return 1054;
    case 238: return 1045;
    default: return int32_t(pwlocale::GetUserDefaultLCID());
  }
}

QByteArray WinCoreRichEdit::ConvertUnicodeEscapes(const QByteArray& rtf, int32_t charset) {
  const UINT codePage = UINT(CodePageForCharset(charset));
  QByteArray out;
  out.reserve(rtf.size());
  int uc = 1;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  for (qsizetype i = 0; i < rtf.size();) {
    if (rtf[i] == '\\' && i + 1 < rtf.size() && rtf[i + 1] == '\\') {
      out += "\\\\";
      i += 2;
      continue;
    }
    if (rtf.mid(i, 3) == "\\uc" && i + 3 < rtf.size() && isDigit(rtf[i + 3])) {
      qsizetype j = i + 3;
      int n = 0;
      while (j < rtf.size() && isDigit(rtf[j])) n = n * 10 + (rtf[j++] - '0');
      uc = n;
      out += rtf.mid(i, j - i);
      i = j;
      continue;
    }
    if (rtf.mid(i, 2) != "\\u" || i + 2 >= rtf.size() || !isDigit(rtf[i + 2])) {
      out += rtf[i++];
      continue;
    }
    qsizetype j = i + 2;
    uint32_t code = 0;
    while (j < rtf.size() && isDigit(rtf[j])) code = code * 10 + uint32_t(rtf[j++] - '0');
    const char16_t wide = char16_t(code);
    char bytes[8] = {};
    const int n = pwcodepage::WideCharToMultiByte(codePage, 0, &wide, 1, bytes, 8, nullptr, nullptr);
    for (int k = 0; k < n; ++k) out += QByteArray("\\'") + QByteArray::number(uint8_t(bytes[k]), 16).rightJustified(2, '0');
    // The fallback goes: "?" as written, else the \uc count of characters after the digits.
    if (j < rtf.size() && rtf[j] == ' ') ++j;
    if (j < rtf.size() && rtf[j] == '?') {
      ++j;
    } else {
      // A \' escape counts as one fallback character although it is four bytes long. The skipping
      // stops early at a control word or a brace, so the structure of the RTF isn't eaten.
      for (int k = 0; k < uc && j < rtf.size(); ++k) {
        if (rtf.mid(j, 2) == "\\'") j = std::min(rtf.size(), j + 4);
        else if (rtf[j] == '\\' || rtf[j] == '{' || rtf[j] == '}') break;
        else ++j;
      }
    }
    i = j;
  }
  return out;
}

// Changes the character set by streaming the selection out as RTF, rewriting its font charsets,
// Unicode escapes and language numbers, and streaming it back in. An empty selection counts as
// success with nothing to do.
bool WinCoreRichEdit::SetSelectionCharset(int32_t charset) {
  const HWND hwnd = Hwnd();
  // 1.
  CHARRANGE range{};
  pwmessages::SendMessage(hwnd, EM_EXGETSEL, 0, LPARAM(&range));
  if (range.cpMax - range.cpMin <= 0) return true;
  // 2.
  QByteArray rtf;
  EDITSTREAM out{reinterpret_cast<uintptr_t>(&rtf), 0, &AppendBlock};
  pwmessages::SendMessage(hwnd, EM_STREAMOUT, SFF_SELECTION | SF_RTFNOOBJS, LPARAM(&out));
  if (out.dwError != 0 || rtf.isEmpty()) return false;
  // 3.
  bool changed = false;
  const QByteArray number = QByteArray::number(charset);
  QByteArray step;
  for (qsizetype i = 0; i < rtf.size();) {
    if (rtf.mid(i, 9) == "\\fcharset" && i + 9 < rtf.size() && rtf[i + 9] >= '0' && rtf[i + 9] <= '9') {
      qsizetype j = i + 9;
      while (j < rtf.size() && rtf[j] >= '0' && rtf[j] <= '9') ++j;
      // Comparing the digits tells whether the charset really differs; a selection that already
      // has it may then need no replacement at all.
      if (rtf.mid(i + 9, j - i - 9) != number) changed = true;
      step += "\\fcharset" + number;
      i = j;
    } else {
      step += rtf[i++];
    }
  }
  // 4.
  step = ConvertUnicodeEscapes(step, charset);
  // 5.
  const QByteArray language = QByteArray::number(LanguageForCharset(charset));
  QByteArray done;
  for (qsizetype i = 0; i < step.size();) {
    if (step.mid(i, 5) == "\\lang") {
      qsizetype j = i + 5;
      while (j < step.size() && step[j] >= '0' && step[j] <= '9') ++j;
      done += "\\lang" + language;
      changed = true;
      i = j;
    } else {
      done += step[i++];
    }
  }
  if (done != rtf) changed = true;
  // With nothing altered the selection isn't streamed in again, so the control's text isn't
  // replaced by an equal one.
  if (!changed) return true;
  // 6.
  QByteArray block = done;
  QBuffer file(&block);
  file.open(QIODevice::ReadOnly);
  EDITSTREAM in{reinterpret_cast<uintptr_t>(&file), 0, &ReadMemoryFile};
  pwmessages::SendMessage(hwnd, EM_STREAMIN, SFF_SELECTION | SF_RTF, LPARAM(&in));
  // Streaming in replaced the selected text and moved the selection, so the range from step 1 is
  // set again, even when the stream reported an error.
  pwmessages::SendMessage(hwnd, EM_EXSETSEL, 0, LPARAM(&range));
  return in.dwError == 0;
}

void WinCoreRichEdit::NotifyTextChanged() {
  if (!canvas || !textRecord || !*textRecord) return;
  // The flag is set only for the duration of the refit.
  Rec(textRecord).flags |= kStyledChanged;
  // The canvas's object-changed operation fits the object to the changed text.
  canvas->RefitObject(int16_t(objectIndex));
  // The refit may end the edit and so unbind the record, hence the second test.
  if (textRecord && *textRecord) Rec(textRecord).flags &= uint16_t(~kStyledChanged);
}

// ---- links ----

int32_t WinCoreRichEdit::FindURLScheme(const char16_t* text) const {
  if (!text) return -1;
  const std::u16string_view whole(text);
  // The scheme may stand anywhere in the text, and the first table entry that occurs decides. A
  // text with https: gives 4 and not 0, since the colon belongs to the scheme and http: doesn't
  // occur in it.
  for (int32_t i = 0; i < 11; ++i)
    if (urlSchemes[i][0] && whole.find(std::u16string_view(urlSchemes[i])) != std::u16string_view::npos) return i;
  return -1;
}

// Rebuilds the link marks of the whole record: earlier marks are removed first, then each run of
// text from a known scheme up to the next white space is marked. In "see http:a b" that is offset
// 4 up to 10.
void WinCoreRichEdit::TagLinks() {
  if (!textRecord || !*textRecord || (Rec(textRecord).flags & kStyledRichText)) return;
  // 1.
  Rec(textRecord).flags &= uint16_t(~kStyledHasLinks);
  // Marks are applied through the selection, so the user's selection is kept and set again at the
  // end. The flags are kept too, after the link bit has been cleared, so that bit returns only if
  // a link is found.
  const int32_t selStart = Rec(textRecord).selStart, selEnd = Rec(textRecord).selEnd;
  uint16_t flags = Rec(textRecord).flags;
  Rec(textRecord).flags = uint16_t((flags | kStyledChanged | kStyledPortPrepared) & ~kStyledEraseOnRedraw);
  // 2.
  std::vector<std::pair<int32_t, int32_t>> tagged;
  {
    Handle runs = SlotHandle(Rec(textRecord).runs);
    // A run ends where the next one starts, so the last entry has no end to read and is left out.
    // The count is also held to what the block can contain.
    const int32_t count = runs && *runs ? std::min<int32_t>(Rec(textRecord).runCount - 1,
                                                            pwml_GetHandleSize(runs) / int32_t(sizeof(StyleRun)) - 1)
                                        : 0;
    for (int32_t i = 0; i < count; ++i) {
      // The ranges are gathered before any style is set, because setting a style can split or join
      // runs and change the array under the loop.
      const StyleRun* run = reinterpret_cast<const StyleRun*>(*SlotHandle(Rec(textRecord).runs));
      if (run[i].scriptFlags & kScriptTagged) tagged.emplace_back(run[i].start, run[i + 1].start);
    }
  }
  StyleRun plain{};
  plain.colorIndex = 1;
  for (const auto& [from, to] : tagged) {
    SetStyledSelection(textRecord, from, to);
    SetStyledTextStyle(textRecord, &plain, kLinkStyleMask);
  }
  // 3.
  const QString text = WindowText();
  const std::u16string wide = text.toStdU16String();
  // 4. Window positions become record offsets through the code page, so that double-byte text
  // is tagged on whole characters.
  StyleRun link{};
  link.face = kFaceUnderline;
  link.scriptFlags = kScriptTagged;
  link.colorIndex = kLinkColorIndex;
  for (int32_t i = 0; i < 11; ++i) {
    const std::u16string_view scheme(urlSchemes[i]);
    if (scheme.empty()) continue;
    for (size_t at = wide.find(scheme); at != std::u16string::npos; at = wide.find(scheme, at + 1)) {
      size_t end = at;
      while (end < wide.size() && !QChar(wide[end]).isSpace()) ++end;
      const int16_t charset = 1;  // the ANSI code page the record keeps
      const int32_t from = CharIndexToByteOffset(textRecord, charset, int32_t(at));
      const int32_t to = CharIndexToByteOffset(textRecord, charset, int32_t(end));
      SetStyledSelection(textRecord, from, to);
      SetStyledTextStyle(textRecord, &link, kLinkStyleMask);
      flags |= kStyledHasLinks;
    }
  }
  // 5.
  SetStyledSelection(textRecord, selStart, selEnd);
  Rec(textRecord).flags = flags;
}

QString WinCoreRichEdit::ReplaceInEditor(const QString&) { return QString(); }

std::vector<COLORREF> WinCoreRichEdit::CanvasColors() const {
  std::vector<COLORREF> out;
  CPWCanvas* c = canvas ? canvas : GetCurrentCanvas();
  GrafPtr port = c ? c->GetPort() : nullptr;
  if (!port) return out;
  // The colour table is that of the current canvas port, so the editor's port is made current for
  // the lookup and the earlier one is restored right after.
  const GrafPtr before = SetCurrentCanvasPort(port);
  CTabHandle table = CurrentDocColorTable();
  SetCurrentCanvasPort(before);
  if (!table || !*table) return out;
  const ColorTable* t = *table;
  // ctSize is the index of the last entry, one less than the count. The size test below allows for
  // the 8 bytes in front of the entries.
  const int32_t count = t->ctSize + 1;
  if (count <= 0 || pwml_GetHandleSize(reinterpret_cast<Handle>(table)) < int32_t(8 + count * sizeof(ColorSpec)))
    return out;
  out.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const RGBColor& rgb = t->ctTable[i].rgb;
    // The high byte of each 16-bit component is kept and the palette-relative mark is set on top:
    // pure red becomes 0x020000FF.
    out.push_back(0x02000000u | COLORREF(rgb.red >> 8) | (COLORREF(rgb.green >> 8) << 8) |
                  (COLORREF(rgb.blue >> 8) << 16));
  }
  return out;
}

void WinCoreRichEdit::SetEditorBackground(COLORREF colour) {
  backgroundColour = colour | 0x02000000;
  pwmessages::SendMessage(Hwnd(), EM_SETBKGNDCOLOR, 0, LPARAM(backgroundColour));
}

void WinCoreRichEdit::SetRTF(const QByteArray& rtf, bool selectionOnly) {
  // The callback eats the text it hands out, so it works on a copy and the caller's array stays
  // whole.
  QByteArray text = rtf;
  EDITSTREAM stream{reinterpret_cast<uintptr_t>(&text), 0, &TakeFront};
  pwmessages::SendMessage(Hwnd(), EM_STREAMIN, selectionOnly ? kStreamSelection : SF_RTF, LPARAM(&stream));
}

QByteArray WinCoreRichEdit::GetRTF() {
  QByteArray text;
  EDITSTREAM stream{reinterpret_cast<uintptr_t>(&text), 0, &AppendBlock};
  pwmessages::SendMessage(Hwnd(), EM_STREAMOUT, SF_RTF, LPARAM(&stream));
  return text;
}

void WinCoreRichEdit::StreamInFromMemory(const QByteArray& rtf, WPARAM format) {
  QByteArray block;
  block.reserve(rtf.size());
  // The buffer keeps its own read position, so the text isn't shifted down after each block as it
  // is with TakeFront.
  QBuffer file(&block);
  file.open(QIODevice::ReadWrite);
  file.write(rtf);
  // Writing leaves the position at the end. Without this the first read would find nothing and the
  // control would load an empty text.
  file.seek(0);
  EDITSTREAM stream{reinterpret_cast<uintptr_t>(&file), 0, &ReadMemoryFile};
  pwmessages::SendMessage(Hwnd(), EM_STREAMIN, format, LPARAM(&stream));
}

// Sets the format on the control and, with sync, carries a changed alignment over to the record.
// The loading code passes false, so filling the control doesn't mark the record as changed.
bool WinCoreRichEdit::SetParagraphFormat(const PARAFORMAT2& paraFormat, bool sync) {
  PARAFORMAT2 pf = paraFormat;
  pf.cbSize = usesRichEdit20 ? sizeof(PARAFORMAT2) : 156;
  const bool done = pwmessages::SendMessage(Hwnd(), EM_SETPARAFORMAT, 0, LPARAM(&pf)) != 0;
  pwmessages::InvalidateRect(Hwnd(), nullptr, true);
  if (done && sync && textRecord && *textRecord && (pf.dwMask & PFM_ALIGNMENT)) {
    // The canvas's text style of the selection carries the control's alignment as 1 left, 2
    // centre, 4 right; while the canvas does not know the edit, the control's own is read.
    TextStyle style{};
    bool asked = false;
    if (canvas) {
      if (Handle h = pwml_NewHandleClear(int32_t(sizeof(TextStyle)))) {
        // The canvas fills a temporary handle, whose content is copied out before the handle is
        // disposed of. An answer of 0 leaves the style to be read from the control below.
        asked = canvas->GetEditTextStyle(h) != 0;
        if (asked) std::memcpy(&style, *h, sizeof style);
        pwml_DisposeHandle(h);
      }
    }
    if (!asked) {
      PARAFORMAT2 now{};
      now.cbSize = sizeof now;
      pwmessages::SendMessage(Hwnd(), EM_GETPARAFORMAT, 0, LPARAM(&now));
      style.align = now.wAlignment == PFA_CENTER ? 2 : now.wAlignment == PFA_RIGHT ? 4 : 1;
    }
    StyledTextRecord& r = Rec(textRecord);
    r.flags = uint16_t((r.flags | kStyledChanged) & ~kStyledEraseOnRedraw);
    // A rich text record is only flagged as changed, since its alignment is part of its RTF.
    if (!(r.flags & kStyledRichText)) SetTextAlignment(textRecord, &style);
  }
  return done;
}

// Finds the paragraph of the last line that starts at or before the offset: with lines starting at
// 0, 10 and 25, offset 12 belongs to the second. A negative offset stands for the start of the
// selection, and -1 comes back when there are no lines. On the way, the lines it visits have bit 0
// of their flags set if they open a paragraph and cleared if not.
int32_t WinCoreRichEdit::ParagraphAt(int32_t offset) {
  if (!textRecord || !*textRecord) return -1;
  StyledTextRecord& r = Rec(textRecord);
  if (offset < 0) offset = r.selStart;
  Handle lines = SlotHandle(r.lines);
  if (!lines || !*lines || r.lineCount <= 0) return -1;
  const int32_t count = std::min<int32_t>(r.lineCount, pwml_GetHandleSize(lines) / int32_t(sizeof(StyledLine)));
  auto* line = reinterpret_cast<StyledLine*>(*lines);
  int32_t found = -1, last = -1;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t paragraph = line[i].formatIndex;
    if (paragraph != last) line[i].lineFlags |= 1;
    else line[i].lineFlags &= uint8_t(~1);
    last = paragraph;
    if (offset < line[i].start) break;
    found = paragraph;
  }
  return found;
}

void WinCoreRichEdit::CollectParagraphStarts(std::vector<int32_t>* list) {
  if (!list || !textRecord || !*textRecord) return;
  if (Rec(textRecord).flags & kStyledRichText) return;
  list->clear();
  Handle lines = SlotHandle(Rec(textRecord).lines);
  if (!lines || !*lines) return;
  const int32_t count =
      std::min<int32_t>(Rec(textRecord).lineCount, pwml_GetHandleSize(lines) / int32_t(sizeof(StyledLine)));
  int32_t last = -1;
  for (int32_t i = 0; i < count; ++i) {
    // The line is copied and the block is looked up afresh on each turn, since ParagraphAt writes
    // to the same lines.
    const StyledLine line = reinterpret_cast<const StyledLine*>(*SlotHandle(Rec(textRecord).lines))[i];
    if (line.formatIndex == last) continue;
    last = line.formatIndex;
    // A start is kept only if a lookup from that offset leads back to the same paragraph. The
    // starts are byte offsets into the record, in line order.
    if (ParagraphAt(line.start) == line.formatIndex) list->push_back(line.start);
  }
}

void WinCoreRichEdit::FillRulerRecord(RulerInfo* ruler) {
  if (!ruler || !textRecord || !*textRecord) return;
  const StyledTextRecord& r = Rec(textRecord);
  const TextFormatHeader* f = FormatHeader(r);
  if (!f) return;
  GrafPtr port = pwbytes::FromSlot<GrafPort>(r.port);
  ruler->lineSpacing = LToPoints(f->defaultLineHeight);
  ruler->paragraphSpacing = LToPoints(f->paragraphSpace);
  ruler->rightIndent = LToPoints(f->rightIndent);
  ruler->flags = r.flags;
  if (BulletMode(r)) {
    const int32_t count = ParagraphCountOf(r);
    const int32_t paragraph = std::clamp(ParagraphAt(-1), 0, std::max(0, count - 1));
    const int32_t level = ParagraphLevel(Rec(textRecord), paragraph);
    const int32_t bullet = LevelValue(Rec(textRecord), level, kLevelBulletIndent);
    const int32_t text = LevelValue(Rec(textRecord), level, kLevelTextIndent);
    // The first line is measured from the text indent, so a bullet to the left of its text gives a
    // negative value.
    ruler->firstLineIndent = LToPix(port, bullet - text);
    ruler->leftIndent = LToPix(port, text);
    ruler->tabCount = 0;
    ruler->tabStops = nullptr;
  } else {
    f = FormatHeader(Rec(textRecord));
    ruler->firstLineIndent = LToPoints(f->firstIndent);
    ruler->leftIndent = LToPoints(f->leftIndent);
    ruler->tabCount = uint16_t(std::max<int16_t>(0, f->tabCount));
    // Points into the record's formats block and isn't a copy, so the ruler data has to be used
    // before that block changes.
    ruler->tabStops = reinterpret_cast<const TextFormatTable*>(f)->tabs;
  }
}

// The record's paragraph format over the whole content (the load's form).
void WinCoreRichEdit::ApplyLoadParagraphFormat(GrafPtr port, bool emptyRich) {
  // Expects a bound record whose text is already in the control. It sets one format for the
  // content as a whole, then adds either bullets paragraph by paragraph or the tab stops.
  const StyledTextRecord& r = Rec(textRecord);
  const TextFormatHeader* f = FormatHeader(r);
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = kLoadParaMask;
  const int32_t dpiX = GetScreenDpiX(), dpiY = GetScreenDpiY();
  const TextFormatHeader none{};
  if (!f) f = &none;
  pf.dySpaceBefore = BulletMode(r) ? LToTwips(port, -256, dpiY) : 0;
  pf.dySpaceAfter = LToTwips(port, f->paragraphSpace, dpiY);
  pf.dyLineSpacing = LToTwips(port, f->defaultLineHeight, dpiY);
  pf.bLineSpacingRule = 3;
  if (emptyRich) {
    Handle w = port ? GetPortWindowRecord(port) : nullptr;
    // The zoom is taken out of the line spacing again: at 200/100 a spacing of 480 twips becomes
    // 240. The product is formed in 64 bits so that it can't overflow, and a zero numerator is
    // skipped.
    if (w && *w && WindowRecordOf(w)->zoomNumerator != 0)
      pf.dyLineSpacing = LONG(int64_t(pf.dyLineSpacing) * WindowRecordOf(w)->zoomDenominator /
                              WindowRecordOf(w)->zoomNumerator);
  }
  // The control measures the first line from the margin and the later lines from the first. A left
  // indent of 36 points with a first indent of -18 gives a start of 18 and an offset of 18, which
  // puts the later lines at 36.
  pf.dxStartIndent = LToTwips(port, f->leftIndent + f->firstIndent, dpiX);
  pf.dxOffset = LToTwips(port, -f->firstIndent, dpiX);
  pf.dxRightIndent = LToTwips(port, f->rightIndent, dpiX);
  pf.wAlignment = (r.flags & kStyledAlignCentre) ? PFA_CENTER : (r.flags & kStyledAlignRight) ? PFA_RIGHT : PFA_LEFT;
  pf.wNumbering = 0;
  SetParagraphFormat(pf, false);
  if (emptyRich || (Rec(textRecord).flags & kStyledRichText)) return;

  if (BulletMode(Rec(textRecord))) {
    std::vector<int32_t> starts;
    CollectParagraphStarts(&starts);
    const int32_t count = ParagraphCountOf(Rec(textRecord));
    for (int32_t p = 0; p < int32_t(starts.size()) && p < count; ++p) {
      const int32_t level = ParagraphLevel(Rec(textRecord), p);
      // A caret inside a paragraph is enough for a paragraph format to reach it. Each one starts
      // from the common format, so spacing and alignment are kept while the indents of its own
      // level replace the common ones.
      pwmessages::SendMessage(Hwnd(), EM_SETSEL, WPARAM(starts[size_t(p)]), LPARAM(starts[size_t(p)]));
      const int32_t bullet = LevelValue(Rec(textRecord), level, kLevelBulletIndent);
      const int32_t text = LevelValue(Rec(textRecord), level, kLevelTextIndent);
      PARAFORMAT2 b = pf;
      b.wNumbering = PFN_BULLET;
      b.dxStartIndent = LToTwips(port, bullet, dpiX);
      b.dxOffset = LToTwips(port, text - bullet, dpiX);
      SetParagraphFormat(b, false);
    }
    StyledTextRecord& rr = Rec(textRecord);
    // The bullets are now the control's own. From here on the record counts as rich text, so the
    // key and selection handlers no longer repeat input on it.
    rr.flags = uint16_t((rr.flags & ~kStyledLevelMode) | kStyledRichText);
    return;
  }
  f = FormatHeader(Rec(textRecord));
  if (!f || f->tabCount <= 0) return;
  PARAFORMAT2 tabs{};
  tabs.cbSize = sizeof tabs;
  tabs.dwMask = PFM_TABSTOPS;
  tabs.cTabCount = f->tabCount;
  const int32_t available =
      (pwml_GetHandleSize(SlotHandle(Rec(textRecord).formats)) - int32_t(sizeof(TextFormatHeader))) / int32_t(sizeof(TabStop));
  const TabStop* stops = reinterpret_cast<const TextFormatTable*>(f)->tabs;
  // Three limits apply: the stops the record claims, the places in the structure and the stops the
  // block really holds.
  for (int32_t i = 0; i < tabs.cTabCount && i < MAX_TAB_STOPS && i < available; ++i)
    tabs.rgxTabs[i] = LONG((uint32_t(LToTwips(port, stops[i].position, dpiX)) & 0x00FFFFFF) | (uint32_t(stops[i].kind) << 24));
  // The whole text is selected first so that the tab stops reach each paragraph.
  pwmessages::SendMessage(Hwnd(), EM_SETSEL, 0, LPARAM(-1));
  SetParagraphFormat(tabs, false);
}

// Binds a text record to the control, places the control over the text, picks a background and
// fills in the content. Nothing is bound or changed in the record when there is no record, no
// control or no colour table; only canvas may have been set.
void WinCoreRichEdit::LoadTextObject(ObjectRecord* objectRecord, Handle record, int32_t index) {
  // 1.
  if (!record || !*record || index == -1 || !Hwnd()) return;
  if (!canvas) canvas = GetCurrentCanvas();
  const std::vector<COLORREF> colors = CanvasColors();
  if (colors.empty()) return;
  const RTFColorTable colorTable{colors.data(), int32_t(colors.size())};
  // 2.
  textRecord = record;
  objectIndex = index;
  Handle text = SlotHandle(Rec(record).text);
  // Bit 0x80 of the state means the block is already locked. The lock is taken, and later
  // released, only when it wasn't there before, so an outer lock survives.
  const bool lockedHere = text && !(pwml_HGetState(text) & 0x80);
  if (lockedHere) pwml_HLock(text);
  // 3.
  const HWND hwnd = Hwnd();
  pwmessages::SendMessage(hwnd, WM_SETREDRAW, 0, 0);
  pwmessages::SendMessage(hwnd, EM_SETSEL, 0, 0);
  // 4.
  GrafPtr port = pwbytes::FromSlot<GrafPort>(Rec(record).port);
  if (!port && canvas) port = canvas->GetPort();
  {
    const LRect textRect = Rec(record).textRect;
    Rect zoomed{}, full{};
    LRectToRect(port, &textRect, &zoomed, Point{0, 0});
    Handle w = port ? GetPortWindowRecord(port) : nullptr;
    if (w && *w) {
      WindowRecord* wr = WindowRecordOf(w);
      const int16_t num = wr->zoomNumerator, den = wr->zoomDenominator;
      // The zoom is set to 100/100 for one conversion to get the unzoomed size. The corner comes
      // from the zoomed rectangle: at 200 %, a corner at 40 with a full width of 300 gives a right
      // edge of 340 before the margins are added. The record is looked up again before the old
      // zoom is put back.
      wr->zoomNumerator = wr->zoomDenominator = kZoom100;
      LRectToRect(port, &textRect, &full, Point{0, 0});
      wr = WindowRecordOf(GetPortWindowRecord(port));
      wr->zoomNumerator = num;
      wr->zoomDenominator = den;
    } else {
      full = zoomed;
    }
    int32_t left = zoomed.left, top = zoomed.top;
    int32_t right = left + (full.right - full.left), bottom = top + (full.bottom - full.top);
    left -= 1;
    if (Rec(record).flags & (kStyledAlignCentre | kStyledAlignRight)) right += 2;
    else right -= 3;
    bottom += 2;
    // The margins can make a narrow rectangle negative, so width and height stop at 0.
    pwmessages::MoveWindow(hwnd, left, top, std::max(0, right - left), std::max(0, bottom - top), false);
  }
  // 5.
  COLORREF background = 0x02000000;
  const TextStyle* style = objectRecord ? reinterpret_cast<const TextStyle*>(objectRecord->attributes) : nullptr;
  const auto colorOf = [&](int32_t i) { return i >= 0 && i < int32_t(colors.size()) ? colors[size_t(i)] : COLORREF(0); };
  Handle runs = SlotHandle(Rec(record).runs);
  const StyleRun* firstRun = runs && *runs && Rec(record).runCount > 0 ? reinterpret_cast<const StyleRun*>(*runs) : nullptr;
  // A page's text frame keeps its fill as a shape does, in its graphic attributes: the editor shows
  // that fill over the frame, as a chart text's own fill is shown from its style.
  const auto* frame = objectRecord && IsPageTextFrame(objectRecord->kind)
                          ? reinterpret_cast<const ObjectAttributes*>(objectRecord->attributes)
                          : nullptr;
  if (frame && frame->fillPattern == kSolidBackPattern) background = colorOf(frame->fillBackColor);
  else if (frame && frame->fillPattern == kSolidForePattern) background = colorOf(frame->fillColor);
  else if (style && style->styleByte11 == kSolidBackPattern) background = colorOf(style->styleByte25);
  else if (style && style->styleByte11 == kSolidForePattern) background = colorOf(style->styleByte10);
  else if (firstRun && firstRun->colorIndex >= 0 && firstRun->colorIndex < int32_t(colors.size()))
    background = ContrastingBackground(colors[size_t(firstRun->colorIndex)]);
  SetEditorBackground(background);
  // 6.
  pwmessages::SendMessage(hwnd, EM_SETSEL, 0, LPARAM(-1));
  const char16_t empty[1] = {0};
  pwmessages::SendMessage(hwnd, WM_SETTEXT, 0, LPARAM(empty));
  if (Rec(record).flags & kStyledRichText) {
    // 7.
    if (Rec(record).textLength == 1) {
      // A rich text record of length 1 has no content to stream. The control gets a default
      // character format instead, built from the preferences and the page's style for new texts,
      // so that the first typed character has the right look.
      StyleRun run = DefaultStyleRun();
      if (Handle prefs = GetPrefsHandle(); prefs && *prefs) {
        TextStyle preferred{};
        std::memcpy(&preferred, *prefs + kPrefsDefaultTextStyle, sizeof preferred);
        // What a new text takes of the page's style for new texts (which starts as this one).
        const TextStyle page = NewTextStyleOfPort(port);
        preferred.font = page.font;
        preferred.size = page.size;
        preferred.face = page.face;
        preferred.color = page.color;
        preferred.styleKey = page.styleKey;
        uint32_t mask = 0;
        TextStyleToRun(&preferred, 0xFFFFFFFF, &run, &mask);
      }
      CHARFORMAT2W cf{};
      CharFormatFromRun(&run, &cf, &colorTable);
      pwmessages::SendMessage(hwnd, EM_SETCHARFORMAT, SCF_DEFAULT, LPARAM(&cf));
      ApplyLoadParagraphFormat(port, true);
    } else if (text && *text) {
      SetRTF(QByteArray(*text, std::max<int32_t>(0, Rec(record).textLength)), false);
    }
  } else {
    // 8.
    if (firstRun) {
      // A record with text takes its last run as the control's default format. An empty one takes
      // its first.
      const int32_t which = Rec(record).textLength > 1 ? Rec(record).runCount - 1 : 0;
      const StyleRun run = reinterpret_cast<const StyleRun*>(*SlotHandle(Rec(record).runs))[which];
      CHARFORMAT2W cf{};
      CharFormatFromRun(&run, &cf, &colorTable);
      pwmessages::SendMessage(hwnd, EM_SETCHARFORMAT, SCF_DEFAULT, LPARAM(&cf));
    }
    QByteArray rtf;
    // The text has to be in place before the paragraph format is applied, because that step
    // selects paragraphs by their offsets.
    if (BuildRTF(record, &colorTable, &rtf) && !rtf.isEmpty()) StreamInFromMemory(rtf, SF_RTF);
    ApplyLoadParagraphFormat(port, false);
  }
  // 9.
  pwmessages::SendMessage(hwnd, EM_SETSEL, 0, 0);
  pwmessages::SendMessage(hwnd, WM_SETREDRAW, 1, 0);
  pwmessages::InvalidateRect(hwnd, nullptr, true);
  pwmessages::UpdateWindow(hwnd);
  if (lockedHere && Rec(record).text) pwml_HUnlock(SlotHandle(Rec(record).text));
}
