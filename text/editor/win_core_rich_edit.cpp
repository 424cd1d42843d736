#include "text/editor/win_core_rich_edit.h"

#include <QApplication>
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
#include "draw/screen_dpi.h"
#include "model/canvas.h"
#include "model/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/messages/message_map.h"
#include "platform/messages/window.h"
#include "platform/resources/menu_resource.h"
#include "platform/richedit/rich_edit_control.h"
#include "text/editor/editor_units.h"
#include "text/styled/styled_layout.h"

namespace {

constexpr uint16_t kZoom100 = 100;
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

StyledTextRecord& Rec(Handle record) { return *RecordOf(record); }

bool BulletMode(const StyledTextRecord& r) {
  return (r.flags & kStyledLevelMode) && !(r.flags & kStyledRichText);
}

const TextFormatHeader* FormatHeader(const StyledTextRecord& r) {
  Handle formats = SlotHandle(r.formats);
  if (!formats || !*formats || pwml_GetHandleSize(formats) < int32_t(sizeof(TextFormatHeader))) return nullptr;
  return reinterpret_cast<const TextFormatHeader*>(*formats);
}

// A level record's indent of the paragraph's level (out-of-range levels are level 0).
int32_t LevelValue(const StyledTextRecord& r, int32_t level, int32_t offset) {
  Handle formats = SlotHandle(r.formats);
  if (!formats || !*formats) return 0;
  const int32_t at = kLevelsAt + kLevelRecords + level * kLevelRecordBytes + offset;
  if (pwml_GetHandleSize(formats) < at + 4) return 0;
  return pwbytes::GetI32LE(reinterpret_cast<const uint8_t*>(*formats) + at);
}

int32_t ParagraphLevel(const StyledTextRecord& r, int32_t paragraph) {
  Handle formats = SlotHandle(r.formats);
  const int32_t at = kLevelsAt + kParagraphEntries + paragraph * kParagraphEntryBytes;
  if (!formats || !*formats || pwml_GetHandleSize(formats) < at + 2) return 0;
  const int32_t level = pwbytes::GetI16LE(reinterpret_cast<const uint8_t*>(*formats) + at);
  return level < 0 || level >= kLevelCount ? 0 : level;
}

// The stream-in callback over a narrow text: hands out the front and drops it.
DWORD TakeFront(uintptr_t cookie, BYTE* buffer, LONG cb, LONG* pcb) {
  auto* text = reinterpret_cast<QByteArray*>(cookie);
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

WinCoreRichEdit& WinCoreRichEdit::Editor() {
  static WinCoreRichEdit editor;
  return editor;
}

WinCoreRichEdit::WinCoreRichEdit() { Reset(); }

void WinCoreRichEdit::Reset() {
  if (pwmessages::IsWindow(hwnd_)) {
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
    for (int k = 0; k < 15 && kUrlSchemes[i][k]; ++k) urlSchemes[i][k] = kUrlSchemes[i][k];
  }
  bulletLogFont = LOGFONTW{};
  tabLineShown = tabLineX = 0;
}

HWND WinCoreRichEdit::Hwnd() const { return pwmessages::IsWindow(hwnd_) ? hwnd_ : 0; }

bool WinCoreRichEdit::LoadRichEdit20() { return true; }

bool WinCoreRichEdit::CreateEditor(DWORD style, const RECT& rect, HWND parent, UINT id) {
  if (!LoadRichEdit20()) return false;
  usesRichEdit20 = 1;
  if (id == 0) id = kEditorControlId;
  canvas = GetCurrentCanvas();
  const HWND hwnd = pwrichedit::CreateRichEditWindow(QStringLiteral("RichEdit20W"), style, rect, parent, id);
  if (!hwnd) return false;
  hwnd_ = hwnd;
  static pwmessages::MessageMap map = [] {
    pwmessages::MessageMap m;
    auto& e = Editor();
    m.On(WM_MOUSEMOVE, [&e](HWND h, UINT, WPARAM w, LPARAM l) { return e.OnMouseMove(h, w, l); });
    m.On(WM_SHOWWINDOW, [&e](HWND h, UINT, WPARAM w, LPARAM l) { return e.OnShowWindow(h, w, l); });
    m.On(WM_KEYDOWN, [&e](HWND h, UINT, WPARAM w, LPARAM l) { return e.OnKeyDown(h, w, l); });
    m.On(WM_CONTEXTMENU, [&e](HWND h, UINT, WPARAM w, LPARAM l) { return e.OnContextMenu(h, w, l); });
    m.On(WM_SETFOCUS, [&e](HWND h, UINT, WPARAM w, LPARAM l) { return e.OnSetFocus(h, w, l); });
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

LRESULT WinCoreRichEdit::OnMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Default(hwnd, WM_MOUSEMOVE, wParam, lParam);
  const HWND canvasWindow = canvas ? canvas->GetWindowHandle() : 0;
  if (!canvasWindow || !pwmessages::IsWindow(canvasWindow) || !pwmessages::IsWindowVisible(hwnd)) return 0;
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  pwmessages::ClientToScreen(hwnd, &p);
  pwmessages::ScreenToClient(canvasWindow, &p);
  return pwmessages::SendMessage(canvasWindow, PWM_CENTERPOINT, WPARAM(p.x), LPARAM(p.y));
}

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
  HWND target = 0;
  if (canvas) {
    const HWND canvasWindow = canvas->GetWindowHandle();
    target = pwmessages::GetParent(canvasWindow) ? pwmessages::GetParent(canvasWindow) : canvasWindow;
  }
  const QAction* chosen = menu->exec(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
  if (chosen && target && pwmessages::IsWindow(target))
    pwmessages::SendMessage(target, WM_COMMAND, WPARAM(chosen->data().toInt()), 0);
  delete menu;
  return 0;
}

LRESULT WinCoreRichEdit::OnSetFocus(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  pwmessages::InvalidateRect(hwnd, nullptr, true);
  if (auto* control = pwrichedit::RichEditOf(hwnd); control && (control->Style() & ES_READONLY)) {
    control->clearFocus();
    return 0;
  }
  return Default(hwnd, WM_SETFOCUS, wParam, lParam);
}

LRESULT WinCoreRichEdit::OnMsgFilter(HWND, WPARAM, LPARAM) { return 0; }
LRESULT WinCoreRichEdit::OnSelChange(HWND, WPARAM, LPARAM) { return 0; }
LRESULT WinCoreRichEdit::OnLink(HWND, WPARAM, LPARAM) { return 0; }
LRESULT WinCoreRichEdit::OnInputLangChange(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  return Default(hwnd, WM_INPUTLANGCHANGE, wParam, lParam);
}

void WinCoreRichEdit::TagLinks() {}

QString WinCoreRichEdit::ReplaceInEditor(const QString&) { return QString(); }

std::vector<COLORREF> WinCoreRichEdit::CanvasColors() const {
  std::vector<COLORREF> out;
  CPWCanvas* c = canvas ? canvas : GetCurrentCanvas();
  GrafPtr port = c ? c->GetPort() : nullptr;
  if (!port) return out;
  const GrafPtr before = SetCurrentCanvasPort(port);
  CTabHandle table = CurrentDocColorTable();
  SetCurrentCanvasPort(before);
  if (!table || !*table) return out;
  const ColorTable* t = *table;
  const int32_t count = t->ctSize + 1;
  if (count <= 0 || pwml_GetHandleSize(reinterpret_cast<Handle>(table)) < int32_t(8 + count * sizeof(ColorSpec)))
    return out;
  out.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const RGBColor& rgb = t->ctTable[i].rgb;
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
  QBuffer file(&block);
  file.open(QIODevice::ReadWrite);
  file.write(rtf);
  file.seek(0);
  EDITSTREAM stream{reinterpret_cast<uintptr_t>(&file), 0, &ReadMemoryFile};
  pwmessages::SendMessage(Hwnd(), EM_STREAMIN, format, LPARAM(&stream));
}

bool WinCoreRichEdit::SetParagraphFormat(const PARAFORMAT2& paraFormat, bool sync) {
  PARAFORMAT2 pf = paraFormat;
  pf.cbSize = usesRichEdit20 ? sizeof(PARAFORMAT2) : 156;
  const bool done = pwmessages::SendMessage(Hwnd(), EM_SETPARAFORMAT, 0, LPARAM(&pf)) != 0;
  pwmessages::InvalidateRect(Hwnd(), nullptr, true);
  if (done && sync && textRecord && *textRecord && (pf.dwMask & PFM_ALIGNMENT)) {
    // The selection's text style carries the control's alignment as 1 left, 2 centre, 4 right.
    PARAFORMAT2 now{};
    now.cbSize = sizeof now;
    pwmessages::SendMessage(Hwnd(), EM_GETPARAFORMAT, 0, LPARAM(&now));
    TextStyle style{};
    style.align = now.wAlignment == PFA_CENTER ? 2 : now.wAlignment == PFA_RIGHT ? 4 : 1;
    StyledTextRecord& r = Rec(textRecord);
    r.flags = uint16_t((r.flags | kStyledChanged) & ~kStyledEraseOnRedraw);
    if (!(r.flags & kStyledRichText)) SetTextAlignment(textRecord, &style);
  }
  return done;
}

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
    const StyledLine line = reinterpret_cast<const StyledLine*>(*SlotHandle(Rec(textRecord).lines))[i];
    if (line.formatIndex == last) continue;
    last = line.formatIndex;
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
    ruler->firstLineIndent = LToPix(port, bullet - text);
    ruler->leftIndent = LToPix(port, text);
    ruler->tabCount = 0;
    ruler->tabStops = nullptr;
  } else {
    f = FormatHeader(Rec(textRecord));
    ruler->firstLineIndent = LToPoints(f->firstIndent);
    ruler->leftIndent = LToPoints(f->leftIndent);
    ruler->tabCount = uint16_t(std::max<int16_t>(0, f->tabCount));
    ruler->tabStops = reinterpret_cast<const TextFormatTable*>(f)->tabs;
  }
}

// The record's paragraph format over the whole content (the load's form).
void WinCoreRichEdit::ApplyLoadParagraphFormat(GrafPtr port, bool emptyRich) {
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
    if (w && *w && WindowRecordOf(w)->zoomNumerator != 0)
      pf.dyLineSpacing = LONG(int64_t(pf.dyLineSpacing) * WindowRecordOf(w)->zoomDenominator /
                              WindowRecordOf(w)->zoomNumerator);
  }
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
  for (int32_t i = 0; i < tabs.cTabCount && i < MAX_TAB_STOPS && i < available; ++i)
    tabs.rgxTabs[i] = LONG((uint32_t(LToTwips(port, stops[i].position, dpiX)) & 0x00FFFFFF) | (uint32_t(stops[i].kind) << 24));
  pwmessages::SendMessage(Hwnd(), EM_SETSEL, 0, LPARAM(-1));
  SetParagraphFormat(tabs, false);
}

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
    pwmessages::MoveWindow(hwnd, left, top, std::max(0, right - left), std::max(0, bottom - top), false);
  }
  // 5.
  COLORREF background = 0x02000000;
  const TextStyle* style = objectRecord ? reinterpret_cast<const TextStyle*>(objectRecord->attributes) : nullptr;
  const auto colorOf = [&](int32_t i) { return i >= 0 && i < int32_t(colors.size()) ? colors[size_t(i)] : COLORREF(0); };
  Handle runs = SlotHandle(Rec(record).runs);
  const StyleRun* firstRun = runs && *runs && Rec(record).runCount > 0 ? reinterpret_cast<const StyleRun*>(*runs) : nullptr;
  if (style && style->styleByte11 == 2) background = colorOf(style->styleByte25);
  else if (style && style->styleByte11 == 3) background = colorOf(style->styleByte10);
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
      StyleRun run = DefaultStyleRun();
      if (Handle prefs = GetPrefsHandle(); prefs && *prefs) {
        TextStyle preferred{};
        std::memcpy(&preferred, *prefs + kPrefsDefaultTextStyle, sizeof preferred);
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
      const int32_t which = Rec(record).textLength > 1 ? Rec(record).runCount - 1 : 0;
      const StyleRun run = reinterpret_cast<const StyleRun*>(*SlotHandle(Rec(record).runs))[which];
      CHARFORMAT2W cf{};
      CharFormatFromRun(&run, &cf, &colorTable);
      pwmessages::SendMessage(hwnd, EM_SETCHARFORMAT, SCF_DEFAULT, LPARAM(&cf));
    }
    QByteArray rtf;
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
