/*
 * Shows the selection's text format in two tool bars and sends the user's changes to the window
 * being edited. For display, ShowObjectFormat or ShowCellFormat reads the selected object or cell
 * into charFormat_ and paraFormat_ and sets the lists and buttons from them. For a change, the
 * handlers narrow dwMask to the attribute being changed, send the same structure with
 * PWM_APPLYTEXTFORMAT, put the mask back and activate the target. TextBarInput sees mouse events
 * before the buttons do. CreateEx must come before LoadToolBar, and LayoutCombos needs the loaded
 * buttons, because it puts the two lists in their places.
 */
#include "ui/controls/text_bar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "core/command_locks.h"
#include "app/main_frame.h"
#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/image_list_loading.h"
#include "core/pwmessages.h"
#include "data/cell_color.h"
#include "data/cell_info.h"
#include "model/canvas.h"
#include "model/canvas_offscreen_seam.h"
#include "objects/canvas_services.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/win_app.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "text/editor/win_core_rich_edit.h"
#include "text/fonts/font_map.h"
#include "text/rtf/gdiplus_rtf_renderer.h"
#include "text/styled/object_text.h"
#include "text/styled/styled_text.h"
#include "ui/colour/color_palette.h"
#include "ui/controls/bar_notices.h"
#include "ui/controls/bar_tips.h"
#include "ui/controls/flat_combo.h"

IMPLEMENT_DYNAMIC(CTextBar, CFlatToolBar)
IMPLEMENT_DYNAMIC(CTextEditBar, CFlatToolBar)

namespace {

constexpr UINT kWmNcLButtonUp = 0x00A2;
constexpr DWORD kCbsDropDownList = 0x0003;
constexpr WPARAM kHitClose = 20;
constexpr UINT kIdlePrompt = 0xE001;
constexpr int kFontNameWidth = 180;
constexpr int kFontSizeWidth = 45;
constexpr int kListDropHeight = 120;
constexpr int kSizes[] = {8, 9, 10, 12, 14, 16, 20, 24, 30, 45};
constexpr int kDefaultSize = 12;
constexpr UINT kCheckButtons[] = {kFontBarBold,      kFontBarItalic,      kFontBarUnderline,
                                  kFontBarAlignLeft, kFontBarAlignCentre, kFontBarAlignRight};
constexpr int kStrTextColourTitle = 3628;
constexpr int kFontTypeImageWidth = 14;
// DEFAULT_CHARSET stands for the character set of the ANSI code page, 932.
constexpr int kAnsiCodePageCharSet = 128;
constexpr WORD kAlignLeft = 1, kAlignRight = 2, kAlignCentre = 3;
constexpr DWORD kTextEditBarMask = PFM_NUMBERING | PFM_SPACEBEFORE | PFM_LINESPACING;

TextBarFontEnumerator gEnumerator = nullptr;
// Display updates do not nest; the two display paths warn on alternate requests.
bool gShowingFormat = false;
bool gWarnedFromRichText = false;
bool gWarnedFromAttributes = false;

int Enumerate(HDC dc, const LOGFONTW* lf, FONTENUMPROCW proc, LPARAM data, DWORD flags) {
  return gEnumerator ? gEnumerator(dc, lf, proc, data, flags) : pwfonts::EnumFontFamiliesExW(dc, lf, proc, data, flags);
}

QString FaceOf(const WCHAR* face, int max = LF_FACESIZE) {
  int n = 0;
  while (n < max && face[n]) ++n;
  return QString::fromUtf16(face, n);
}

// Clears the whole field first and copies at most LF_FACESIZE - 1 = 31 units, so the name ends in
// a zero and no tail of a longer earlier name stays: "Arial" over "Times New Roman" leaves five
// letters and 27 zeros.
void SetFace(WCHAR* field, const QString& face) {
  std::fill(field, field + LF_FACESIZE, u'\0');
  const qsizetype n = std::min<qsizetype>(face.size(), LF_FACESIZE - 1);
  for (qsizetype i = 0; i < n; ++i) field[i] = face.at(i).unicode();
}

// The name part of a font list item: the text up to " [" when it has one.
QString NamePart(const QString& text) {
  const qsizetype bracket = text.indexOf(QStringLiteral(" ["));
  return bracket >= 0 ? text.left(bracket) : text;
}

// Collects one holder for a face into the list behind data. A family is reported once for each of
// its character sets; the first to arrive is kept and later ones of that name are skipped, as are
// names beginning with '@' (the faces for vertical writing) and the OEM/DOS script. Every path
// returns 1, since 0 would end the enumeration. The holders come from new and belong to the list
// until FreeFonts.
int TextBarEnumFontProc(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW* metrics, DWORD, LPARAM data) {
  auto& list = *reinterpret_cast<CPWFontHolderList*>(data);
  const QString face = FaceOf(font->elfLogFont.lfFaceName);
  for (const CPWFontHolder* h : list)
    if (h && h->name == face) return 1;
  if (face.startsWith(QLatin1Char('@'))) return 1;
  const QString script = FaceOf(font->elfScript);
  if (script == QStringLiteral("OEM/DOS")) return 1;
  const std::u16string wide = face.toStdU16String();
  list.push_back(new CPWFontHolder(face, GetFontNumberForName(wide.c_str()), metrics->ntmTm.tmPitchAndFamily,
                                   metrics->ntmTm.tmCharSet, metrics->ntmTm.ntmFlags, script,
                                   FaceOf(font->elfFullName, LF_FULLFACESIZE), FaceOf(font->elfStyle)));
  return 1;
}

int ScreenDpiY() {
  const HDC dc = pwmessages::GetDC(0);
  const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc) pwmessages::ReleaseDC(0, dc);
  // ShowCellFormat divides by this value, so a missing device context or an answer of 0 is
  // replaced by 96.
  return dpi > 0 ? dpi : 96;
}

// The colour set of the window (the main window when 0): count and colours; false without an
// answer.
bool AskColorSet(HWND window, std::vector<COLORREF>* colors) {
  const HWND target = window ? window : pwmessages::MainFrameWindow();
  if (!target || !pwmessages::IsWindow(target)) return false;
  PaletteRequest request;
  if (!pwmessages::SendMessage(target, WM_GET_COLOR_SET, 0, reinterpret_cast<LPARAM>(&request))) return false;
  // An answer without a colour array still gives true with an empty vector, and a negative count
  // is taken as 0, so callers check the size before they index.
  colors->assign(request.colors ? request.colors : nullptr,
                 request.colors ? request.colors + std::max(0, request.colorCount) : nullptr);
  return true;
}

// The status help of both bars goes to the application's main window.
void ShowStatusOnMainWindow(const QString& text) {
  auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  if (!main) return;
  if (text.isEmpty())
    main->SetMessageText(kIdlePrompt);
  else
    main->SetMessageText(text);
}

// The close box of a floating bar hides it through its dock site.
bool HideOnCloseBox(CControlBar* bar, WPARAM hit) {
  // True means the hit was the close box and the caller must not pass the message on, even when
  // there is no main window or dock site to hide the bar.
  if (hit != kHitClose) return false;
  if (!AfxGetMainWnd()) return true;
  if (bar->m_pDockSite) bar->m_pDockSite->ShowControlBar(bar, FALSE, TRUE);
  return true;
}

void ActivateWindow(HWND target) {
  QWidget* widget = target ? pwmessages::WindowWidget(target) : nullptr;
  if (!widget) return;
  // The window is activated first; then the focus goes to the widget inside it that last had it,
  // so typing goes on where it stopped. When there is none, the target's own widget gets the
  // focus.
  widget->window()->activateWindow();
  QWidget* last = widget->focusWidget();
  (last ? last : widget)->setFocus(Qt::OtherFocusReason);
}

UINT ButtonId(QToolButton* button) {
  QAction* action = button ? button->defaultAction() : nullptr;
  return action ? action->data().toUInt() : 0;
}

}  // namespace

void SetTextBarFontEnumerator(TextBarFontEnumerator enumerator) { gEnumerator = enumerator; }

void FindFirstFaceName(const LOGFONTW* lf, WCHAR* face) {
  if (!lf || !face) return;
  struct Found {
    WCHAR* face;
  } found{face};
  // The callback returns 0 after its first font, which ends the enumeration. When nothing matches,
  // it does not run and face keeps what the caller had in it.
  Enumerate(
      0, lf,
      [](const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW*, DWORD, LPARAM data) -> int {
        auto* f = reinterpret_cast<Found*>(data);
        std::copy(std::begin(font->elfLogFont.lfFaceName), std::end(font->elfLogFont.lfFaceName), f->face);
        f->face[LF_FACESIZE - 1] = u'\0';
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
}

// The press and release rules of the bars' buttons, ahead of the tool buttons' own handling.
// Disabled buttons get no events of their own, so the tool bar sees those presses and releases.
class TextBarInput : public QObject {
 public:
  // One of textBar and editBar is null, and the handlers choose their rules by that. As a child of
  // the tool bar the filter is deleted along with it, so the bars need not delete it.
  TextBarInput(CTextBar* textBar, CTextEditBar* editBar, QToolBar* toolBar)
      : QObject(toolBar), textBar_(textBar), editBar_(editBar), toolBar_(toolBar) {
    toolBar->installEventFilter(this);
  }
  void Watch() {
    for (QToolButton* button : toolBar_->findChildren<QToolButton*>()) {
      if (button->property("pwTextBarWatched").toBool()) continue;
      button->setProperty("pwTextBarWatched", true);
      button->installEventFilter(this);
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::StatusTip && watched == toolBar_) {
      const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
      if (textBar_) textBar_->SetStatusText(tip);
      if (editBar_) editBar_->SetStatusText(tip);
      return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
      return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (textBar_ && mouse->button() == Qt::RightButton && type == QEvent::MouseButtonPress) {
      textBar_->ShowBarsMenu(mouse->globalPosition().toPoint());
      return true;
    }
    if (mouse->button() != Qt::LeftButton) return false;
    QToolButton* button = qobject_cast<QToolButton*>(watched);
    if (!button && watched == toolBar_) {
      // A press that a disabled button passed on to the bar.
      QAction* action = toolBar_->actionAt(mouse->position().toPoint());
      button = action ? qobject_cast<QToolButton*>(toolBar_->widgetForAction(action)) : nullptr;
      // An enabled button gets the event itself through the same filter, so only a disabled one is
      // handled from the bar's side; otherwise one click could count twice.
      if (!button || button->isEnabled()) return false;
    }
    if (!button) return false;
    const UINT id = ButtonId(button);
    if (id == 0) return false;
    const bool release = type == QEvent::MouseButtonRelease;
    return editBar_ ? EditBarEvent(button, release) : TextBarEvent(button, id, release);
  }

 private:
  // Tools go off at a press while a data window is the target and on again at a left release,
  // whether the button is enabled or not. The colour button acts on the press; the others act
  // through Qt's click, which is why their press returns false and goes on to the button.
  bool TextBarEvent(QToolButton* button, UINT id, bool release) {
    if (!release) {
      if (!button->isEnabled()) return true;
      if (textBar_->IsDataWindowTarget()) SetToolsEnabled(FALSE);
      if (id == kFontBarTextColour) {
        textBar_->PickColor();
        return true;
      }
      return false;
    }
    SetToolsEnabled(TRUE);
    if (!button->isEnabled()) {
      CTextBar::ActivateTarget(textBar_->FormatTarget());
      return true;
    }
    // The colour action ran on the press.
    return id == kFontBarTextColour;
  }
  bool EditBarEvent(QToolButton* button, bool) {
    // A disabled button changes nothing.
    return !button->isEnabled();
  }

  CTextBar* textBar_;
  CTextEditBar* editBar_;
  QToolBar* toolBar_;
};

// --- CTextBar ---

CTextBar::CTextBar() {
  charFormat_.cbSize = sizeof(CHARFORMAT2W);
  charFormat_.dwMask =
      CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET | CFM_BACKCOLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  // Heights are in twips, a twentieth of a point: 12 * 20 = 240.
  charFormat_.yHeight = kDefaultSize * 20;
  charFormat_.yOffset = 0;
  charFormat_.crTextColor = 0;
  charFormat_.crBackColor = 0xFFFFFF;
  charFormat_.wWeight = 400;
  charFormat_.bCharSet = DEFAULT_CHARSET;
  LOGFONTW stock{};
  if (GetObjectW(GetStockObject(ANSI_VAR_FONT), sizeof stock, &stock) > 0)
    std::copy(std::begin(stock.lfFaceName), std::end(stock.lfFaceName), charFormat_.szFaceName);
  paraFormat_.cbSize = sizeof(PARAFORMAT2);
  paraFormat_.dwMask = PFM_ALIGNMENT;
  paraFormat_.wAlignment = kAlignLeft;
}

CTextBar::~CTextBar() { FreeFonts(); }

void CTextBar::FreeFonts() { FreeFontList(fonts_); }

BOOL CTextBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const RECT& borders, UINT id) {
  if (!CFlatToolBar::CreateEx(parent, ctrlStyle, style, borders, id)) return FALSE;
  PostDockingNotices(this);
  // Made only once the base class has created the bar, because GetToolBar supplies the filter's
  // parent. LoadToolBar and LayoutCombos test input_ before they use it.
  input_ = new TextBarInput(this, nullptr, GetToolBar());
  return TRUE;
}

BOOL CTextBar::LoadToolBar(UINT resourceId) {
  if (!CFlatToolBar::LoadToolBar(resourceId)) return FALSE;
  SetButtonTipsFromStrings(this);
  if (input_) static_cast<TextBarInput*>(input_)->Watch();
  return TRUE;
}

QComboBox* CTextBar::GetFontNameList() const { return fontNames_; }
QComboBox* CTextBar::GetFontSizeList() const { return fontSizes_; }

namespace {

// The list over the placeholder button id, the button turned into a separator of width pixels;
// null when the bar has no such button or the list cannot be made.
CFlatCombo* MakeList(CToolBar* bar, UINT id, int width) {
  const int index = bar->CommandToIndex(id);
  QAction* placeholder = bar->GetButtonAction(index);
  if (!placeholder || !bar->GetToolBar()) return nullptr;
  RECT item{};
  bar->GetItemRect(index, &item);
  const RECT rect{item.left, item.top, item.left + width, item.bottom + kListDropHeight};
  auto* list = new CFlatCombo;
  if (list->Create(WS_CHILD | WS_VISIBLE | kCbsDropDownList, rect, nullptr, id) < 0) {
    delete list;
    return nullptr;
  }
  list->setObjectName(QStringLiteral("pwList%1").arg(id));
  list->setFixedWidth(width);
  // A click drops the list down without taking the keys from the text, so that they go back
  // there when the list closes.
  list->setFocusPolicy(Qt::TabFocus);
  list->setProperty("pwCommandId", id);
  bar->GetToolBar()->insertWidget(placeholder, list);
  placeholder->setVisible(false);
  return list;
}

}  // namespace

// May run more than once: each list is made only while its pointer is null, and one that failed is
// tried again on the next call. Without both placeholder buttons nothing is done.
void CTextBar::LayoutCombos() {
  if (!GetToolBar() || CommandToIndex(kFontBarFontName) < 0 || CommandToIndex(kFontBarFontSize) < 0) return;
  // 1. The font name list.
  if (!fontNames_) {
    fontNames_ = MakeList(this, kFontBarFontName, kFontNameWidth);
    if (!fontNames_) return;
    // The drop-down is a third wider than the field.
    fontNames_->view()->setMinimumWidth(int(kFontNameWidth * 1.33));
    if (!fontImages_.IsCreated()) LoadImageList(&fontImages_, kFontTypeImageWidth, kFontTypeBitmap, 0);
    // The activated signal comes only from the user's choice. currentIndexChanged would also fire
    // when the display methods select an item, and would send the shown format straight back to
    // the text.
    QObject::connect(fontNames_, &QComboBox::activated, fontNames_, [this](int index) { ApplyFontName(index); });
    FillFontList(false);
  }
  // 2. The font size list.
  if (!fontSizes_) {
    fontSizes_ = MakeList(this, kFontBarFontSize, kFontSizeWidth);
    if (!fontSizes_) return;
    QObject::connect(fontSizes_, &QComboBox::activated, fontSizes_, [this](int index) { ApplyFontSize(index); });
    for (int size : kSizes) fontSizes_->addItem(QString::number(size), size);
    fontSizes_->setCurrentIndex(fontSizes_->findData(kDefaultSize));
    // 3.
    for (UINT id : kCheckButtons) {
      const int index = CommandToIndex(id);
      if (index >= 0) SetButtonStyle(index, TBBS_CHECKBOX);
    }
  }
  if (input_) static_cast<TextBarInput*>(input_)->Watch();
  if (m_pDockSite) m_pDockSite->RecalcLayout(FALSE);
}

// Rebuilds both fonts_ and the visible list. With build the font map is renewed first; the
// PWM_REBUILDFONTS handler has already done that and passes false. The chosen text is saved before
// clear() and looked up again afterwards; if the font is gone, findText gives -1 and the field
// goes blank. FALSE means only that there is no visible list yet; fonts_ is filled all the same.
BOOL CTextBar::FillFontList(bool build) {
  if (build) {
    FontHolderMap* map = nullptr;
    GetFontMap(&map, true);
  }
  // 1.
  const QString current = fontNames_ ? fontNames_->currentText() : QString();
  if (fontNames_) fontNames_->clear();
  FreeFonts();
  // 2.
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  Enumerate(0, &lf, &TextBarEnumFontProc, reinterpret_cast<LPARAM>(&fonts_), 0);
  // 3.
  SortFontList(fonts_);
  if (!fontNames_) return FALSE;
  // 4.
  ListFontsInCombo(fontNames_, fonts_, fontImages_, FontListVariant::kPage);
  fontNames_->setCurrentIndex(current.isEmpty() ? -1 : fontNames_->findText(current));
  return TRUE;
}

int CTextBar::FindFontItem(const QString& face, int charSet, BOOL anyCharSet) {
  // 1.
  if (charSet == DEFAULT_CHARSET) charSet = kAnsiCodePageCharSet;
  if (!fontNames_) return -1;
  // 2. The list is built once and again on PWM_REBUILDFONTS; its answers are those of a new one.
  // 3.
  QString local, english;
  // These other names belong to the face in charFormat_, not to the face argument. A caller that
  // searches with anyCharSet must therefore store the face in charFormat_ first, as
  // ShowObjectFormat does.
  if (const pwfonts::FontFamily* family = pwfonts::FindFontFamily(FaceOf(charFormat_.szFaceName))) {
    local = family->name;
    english = family->englishName;
  }
  // 4.
  for (int i = 0; i < fontNames_->count(); ++i) {
    const QString name = NamePart(fontNames_->itemText(i));
    if (anyCharSet) {
      if (name == face || (!local.isEmpty() && name == local) || (!english.isEmpty() && name == english)) return i;
    } else if (name == face && int(fontNames_->itemData(i).toUInt() & 0xFF) == charSet) {
      return i;
    }
  }
  return -1;
}

int CTextBar::FindFontRecord(const QString& face, int charSet, BOOL anyCharSet) {
  if (charSet == DEFAULT_CHARSET) charSet = kAnsiCodePageCharSet;
  for (size_t i = 0; i < fonts_.size(); ++i) {
    const CPWFontHolder* h = fonts_[i];
    if (h && h->name == face && (anyCharSet || h->charSet == charSet)) return int(i);
  }
  return -1;
}

// Keeps the list ascending. For 11 the loop passes 8, 9 and 10, finds 10 < 11 < 12 at index 3 and
// inserts there; 50 is above the standard sizes and goes to the end. An item whose data is no
// number ends the search with the current index. Inserting can shift the selected item, so callers
// select the index returned.
int CTextBar::FindOrInsertSize(int size) {
  if (!fontSizes_) return -1;
  int previous = 1;
  int at = fontSizes_->count();
  for (int i = 0; i < fontSizes_->count(); ++i) {
    bool ok = false;
    const int value = fontSizes_->itemData(i).toInt(&ok);
    if (!ok) return fontSizes_->currentIndex();
    if (value == size) return i;
    if (size > previous && size < value) {
      at = i;
      break;
    }
    previous = value;
  }
  fontSizes_->insertItem(at, QString::number(size), size);
  return at;
}

void CTextBar::SelectSize(LONG height) {
  // Whole points, with the rest cut off: 210 twips (10.5 points) shows as 10. A negative height
  // such as -240 gives -12, which matches no entry's text, so it is looked up again as 12.
  const int points = int(height / 20);
  // No size known (an object without text, a text of several sizes): the box stays blank and
  // its list gains no "0".
  if (points == 0) {
    fontSizes_->setCurrentIndex(-1);
    return;
  }
  int index = fontSizes_->findText(QString::number(points), Qt::MatchExactly);
  if (index < 0) index = FindOrInsertSize(std::abs(points));
  fontSizes_->setCurrentIndex(index);
}

void CTextBar::SetChecked(UINT id, bool on) {
  if (QAction* action = GetButtonAction(CommandToIndex(id))) {
    action->setCheckable(true);
    action->setChecked(on);
  }
}

// Works from the alignment last shown: that one button is released and the new one pressed.
// paraFormat_.wAlignment must therefore agree with the buttons, and 0 means that none is known to
// be down.
void CTextBar::ShowAlignment(WORD alignment) {
  auto button = [](WORD a) {
    return a == kAlignLeft ? kFontBarAlignLeft : a == kAlignCentre ? kFontBarAlignCentre
                                                 : a == kAlignRight ? kFontBarAlignRight : 0u;
  };
  if (const UINT current = button(paraFormat_.wAlignment); current && alignment != paraFormat_.wAlignment)
    SetChecked(current, false);
  if (const UINT chosen = button(alignment)) SetChecked(chosen, true);
  paraFormat_.wAlignment = alignment;
}

void CTextBar::ShowObjectFormat(const ObjectRecord* object) {
  if (!AfxGetMainWnd() || IsDataWindowTarget()) return;
  // 1. The page's selected text wins; records are copied, since opening a text moves blocks.
  ObjectRecord record{};
  bool have = false;
  const GrafPtr port = GetCurrentCanvasPort();
  if (Handle list = port ? GetPortObjectList(port) : nullptr) {
    const ObjectListHeader* header = ObjectListHeaderOf(list);
    // Takes the first text whose lowest flag bit is set and stops there. Without one the object
    // passed in is used, and with neither the bar stays as it was.
    for (int16_t i = 0; header && i < header->capacity && !have; ++i) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      if (r && r->kind == kKindText && (r->flags & 0x1)) {
        record = *r;
        have = true;
      }
      header = ObjectListHeaderOf(list);
    }
  }
  if (!have && object) {
    record = *object;
    have = true;
  }
  if (!have) return;
  // 2. Rich text gives both formats.
  bool fromRichText = false;
  if (record.kind == kKindText && port) {
    Handle text = OpenObjectText(port, &record, false);
    if (text && *text) {
      QByteArray rtf;
      // r points into the opened text, which is given up by DisposeStyledText, so the flag goes
      // into a local and the RTF into a QByteArray of its own. The length is cut to the size of
      // the block: a textLength of 500 over 300 bytes copies 300.
      const auto* r = reinterpret_cast<const StyledTextRecord*>(*text);
      const bool rich = r->flags & kStyledRichText;
      if (rich) {
        Handle bytes = SlotHandle(r->text);
        const int32_t length = r->textLength;
        if (bytes && *bytes && length > 0)
          rtf = QByteArray(*bytes, std::min<int32_t>(length, pwml_GetHandleSize(bytes)));
      }
      DisposeStyledText(text);
      // A text open in the editor keeps its RTF there until the edit ends (a new text has
      // none stored yet): the editor's selection tells its format.
      const HWND editor = WinCoreRichEdit::Editor().Hwnd();
      if (editor && pwmessages::IsWindowVisible(editor) && rich) {
        CHARFORMAT2W shown{};
        shown.cbSize = sizeof shown;
        PARAFORMAT2 paragraph{};
        paragraph.cbSize = sizeof paragraph;
        // The control leaves an attribute's mask bit clear when the selection is mixed in it. The
        // display below relies on that: mixed faces give a blank name, and mixed bold an unchecked
        // button.
        pwmessages::SendMessage(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&shown));
        pwmessages::SendMessage(editor, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
        charFormat_ = shown;
        paraFormat_ = paragraph;
        fromRichText = true;
      } else if (!rtf.isEmpty()) {
        GetRTFCharFormat(&charFormat_, rtf);
        GetRTFParaFormat(&paraFormat_, rtf);
        charFormat_.cbSize = sizeof(CHARFORMAT2W);
        paraFormat_.cbSize = sizeof(PARAFORMAT2);
        fromRichText = true;
      }
    }
  }
  // 3. Otherwise the drawing attributes.
  TextStyle style{};
  std::memcpy(&style, record.attributes, sizeof style);
  // 4.
  if (gShowingFormat || !fontNames_ || !fontSizes_ || fontSizes_->count() == 0) return;
  // The warning for a missing font opens a message box, whose own message loop can bring in
  // another display request; the flag turns that one away until this one has finished. Any return
  // added between here and the reset at the end must clear the flag too, or the bar would stop
  // showing object formats.
  gShowingFormat = true;
  if (fromRichText) {
    // A text of several faces names none: nothing is missing then.
    const QString face = (charFormat_.dwMask & CFM_FACE) ? FaceOf(charFormat_.szFaceName) : QString();
    const int item = face.isEmpty() ? -1 : FindFontItem(face, charFormat_.bCharSet, TRUE);
    if (item >= 0)
      fontNames_->setCurrentIndex(item);
    else if (face.isEmpty())
      fontNames_->setCurrentIndex(-1);
    else
      WarnMissingFont(face, charFormat_.bCharSet, &gWarnedFromRichText);
  } else {
    char16_t name[LF_FACESIZE] = {};
    if (GetFontNameForNumber(style.font, name) && name[0]) {
      const QString face = QString::fromUtf16(name);
      SetFace(charFormat_.szFaceName, face);
      // The low byte of styleKey is the character set and the next byte the pitch and family:
      // 0x2280 gives 128 and 0x22. The second is used only when the list item carries no data.
      const int charSet = uint16_t(style.styleKey) & 0xFF;
      const int item = FindFontItem(face, charSet, TRUE);
      if (item >= 0) {
        fontNames_->setCurrentIndex(item);
        charFormat_.bCharSet = BYTE(charSet);
        const QVariant data = fontNames_->itemData(item);
        charFormat_.bPitchAndFamily =
            data.isValid() ? BYTE((data.toUInt() >> 16) & 0xFF) : BYTE((uint16_t(style.styleKey) >> 8) & 0xFF);
      } else if (FindFontRecord(face, charSet, FALSE) < 0 && FindFontRecord(face, charSet, TRUE) < 0) {
        WarnMissingFont(face, charSet, &gWarnedFromAttributes);
      }
    }
  }
  // Size.
  if (!fromRichText) charFormat_.yHeight = LONG(style.size) * 20;
  SelectSize(charFormat_.yHeight);
  // Colour.
  if (fromRichText) {
    const uint32_t rgb = charFormat_.crTextColor & 0xFFFFFF;
    CPWCanvas* canvas = GetCurrentCanvas();
    colorIndex_ = canvas ? std::max(0, FindCanvasColorIndex(canvas, &rgb)) : 0;
  } else {
    std::vector<COLORREF> colors;
    if (AskColorSet(0, &colors)) {
      // A colour value with bit 0x80 set is not used as an index: 0x05 selects entry 5, 0x85 entry
      // 0. The check below keeps the old text colour when the index lies beyond the set.
      colorIndex_ = (style.color & 0x80) ? 0 : style.color;
      if (colorIndex_ < int(colors.size())) charFormat_.crTextColor = colors[size_t(colorIndex_)];
    }
  }
  // Bold, italic and underline.
  if (!fromRichText) {
    charFormat_.dwMask |= CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    // The face bits have the values of CFE_BOLD (1), CFE_ITALIC (2) and CFE_UNDERLINE (4), so 3
    // gives bold and italic. Effects other than these three are kept.
    charFormat_.dwEffects = (charFormat_.dwEffects & ~DWORD(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE)) |
                            (style.face & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE));
  }
  const struct {
    UINT id;
    DWORD bit;
  } effects[] = {{kFontBarBold, CFM_BOLD}, {kFontBarItalic, CFM_ITALIC}, {kFontBarUnderline, CFM_UNDERLINE}};
  // Both bits are needed: an effect without its mask bit says nothing about the whole selection.
  // The CFM and CFE values are equal for these three, so one field serves for both tests.
  for (const auto& e : effects) SetChecked(e.id, (charFormat_.dwMask & e.bit) && (charFormat_.dwEffects & e.bit));
  // Alignment.
  WORD alignment = 0;
  if (fromRichText) {
    alignment = paraFormat_.wAlignment;
    paraFormat_.wAlignment = 0;  // the button shown before is not known to be checked any more
    for (UINT id : {kFontBarAlignLeft, kFontBarAlignCentre, kFontBarAlignRight}) SetChecked(id, false);
  } else {
    // The attribute is a set of bits and wAlignment a number in the order left, right, centre: bit
    // 2 becomes 3 for centre, and bit 4 becomes 2 for right.
    alignment = (style.align & 1) ? kAlignLeft : (style.align & 2) ? kAlignCentre : (style.align & 4) ? kAlignRight : 0;
  }
  if (alignment == kAlignLeft || alignment == kAlignCentre || alignment == kAlignRight) ShowAlignment(alignment);
  gShowingFormat = false;
}

void CTextBar::ShowCellFormat(const PWCellInfo& cell) {
  if (!IsDataWindowTarget() || !fontNames_ || !fontSizes_ || fontNames_->count() == 0 || fontSizes_->count() == 0)
    return;
  const uint32_t flags = cell.GetFlags();
  // Bits 0 to 2 of the style hold bold, italic and underline, bits 8 to 10 mark each of them as
  // mixed, and bits 16 to 23 hold the character set. 0x00800201 is bold, with italic mixed and
  // character set 128.
  const int32_t style = (flags & kCellInfoFontStyle) ? cell.GetFontStyle() : 0;
  // 1.
  const char16_t* name = (flags & kCellInfoFontName) ? cell.GetFontName() : nullptr;
  // The name must match together with its character set here, unlike in ShowObjectFormat. A cell
  // without a font name, with an undecided one or with one not in the list blanks the field, and
  // no warning is given.
  const int item = name && name != CellUndecidedFontName()
                       ? FindFontItem(QString::fromUtf16(name), (uint32_t(style) >> 16) & 0xFF, FALSE)
                       : -1;
  if (item >= 0) {
    fontNames_->setCurrentIndex(item);
    SetFace(charFormat_.szFaceName, QString::fromUtf16(name));
    charFormat_.bCharSet = BYTE((uint32_t(style) >> 16) & 0xFF);
    charFormat_.dwMask |= CFM_FACE | CFM_CHARSET;
  } else {
    charFormat_.dwMask &= ~(CFM_FACE | CFM_CHARSET);
    std::fill(std::begin(charFormat_.szFaceName), std::end(charFormat_.szFaceName), u'\0');
    fontNames_->setCurrentIndex(-1);
  }
  // 2. The cell keeps a height in screen pixels.
  if (flags & kCellInfoFontSize) {
    // At 96 dots per inch a height of 16 pixels, or -16, gives 16 * 72 / 96 = 12 points and so 240
    // twips.
    const int points = int(std::lround(double(cell.GetFontSize()) * 72.0 / ScreenDpiY()));
    fontSizes_->setCurrentIndex(FindOrInsertSize(std::abs(points)));
    charFormat_.dwMask |= CFM_SIZE;
    charFormat_.yHeight = LONG(std::abs(points)) * 20;
  } else {
    charFormat_.dwMask &= ~CFM_SIZE;
    charFormat_.yHeight = 0;
    fontSizes_->setCurrentIndex(-1);
  }
  // 3.
  if (flags & kCellInfoTextColor) {
    CellColor colour{};
    cell.GetTextColor(colour);
    const COLORREF ref = CellColorToColorRef(colour) & 0xFFFFFF;
    std::vector<COLORREF> colors;
    if (AskColorSet(0, &colors) && !colors.empty()) {
      const auto at = std::find_if(colors.begin(), colors.end(), [ref](COLORREF c) { return (c & 0xFFFFFF) == ref; });
      // Matched by colour value, without the top byte. A colour that is not in the set is shown as
      // entry 0, and crTextColor then takes that entry's colour, which keeps index and colour in
      // step.
      colorIndex_ = at == colors.end() ? 0 : int(at - colors.begin());
      charFormat_.crTextColor = colors[size_t(colorIndex_)];
    }
  }
  // 4.
  if (flags & kCellInfoFontStyle) {
    const struct {
      UINT id;
      DWORD bit;
      int32_t mixed;
    } effects[] = {{kFontBarBold, CFM_BOLD, 0x100}, {kFontBarItalic, CFM_ITALIC, 0x200},
                   {kFontBarUnderline, CFM_UNDERLINE, 0x400}};
    for (const auto& e : effects) {
      if (style & e.mixed) {
        // With the effect bit cleared as well, the exclusive-or in ToggleEffect turns the
        // attribute on at the next click, so the first click on a mixed selection asks for bold
        // and not for its removal.
        charFormat_.dwMask &= ~e.bit;
        charFormat_.dwEffects &= ~e.bit;
      } else {
        charFormat_.dwMask |= e.bit;
        charFormat_.dwEffects = (style & int32_t(e.bit)) ? (charFormat_.dwEffects | e.bit) : (charFormat_.dwEffects & ~e.bit);
      }
      SetChecked(e.id, (charFormat_.dwEffects & e.bit) != 0);
    }
  }
  // 5.
  if (flags & kCellInfoAlignment) {
    const uint16_t a = cell.GetAlignment();
    const WORD alignment = (a & 1) ? kAlignLeft : (a & 2) ? kAlignCentre : (a & 4) ? kAlignRight : 0;
    if (alignment) {
      ShowAlignment(alignment);
      paraFormat_.dwMask |= PFM_ALIGNMENT;
    }
  } else {
    for (UINT id : {kFontBarAlignLeft, kFontBarAlignCentre, kFontBarAlignRight}) SetChecked(id, false);
    // The 0 also makes SetAlignment take any choice as a change; with the old value left here,
    // clicking that alignment would send nothing.
    paraFormat_.wAlignment = 0;
    paraFormat_.dwMask &= ~PFM_ALIGNMENT;
  }
}

void CTextBar::WarnMissingFont(const QString& face, int, bool* alternating) {
  if (!alternating) return;
  // The flag lets every other call through: the first warns and sets it, the second clears it
  // silently, the third warns again. Once Cancel has set noFontWarning_, calls end here.
  if (noFontWarning_ || *alternating) {
    *alternating = false;
    return;
  }
  *alternating = true;
  if (gCanvasOffscreenFlag) return;
  QString text = pwresources::LoadStringResource(kStrMissingFont).value_or(QString());
  text.replace(QStringLiteral("%s"), face);
  text += pwresources::LoadStringResource(kStrMissingFont2).value_or(QString());
  text += pwresources::LoadStringResource(kStrMissingFont3).value_or(QString());
  pwui::MessageBeep(MB_OK);
  const HWND owner = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : 0;
  if (pwui::MessageBox(owner, text, QString(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL) noFontWarning_ = TRUE;
}

void CTextBar::RefreshSelectionAttributes(const void* record) {
  ShowObjectFormat(static_cast<const ObjectRecord*>(record));
}

void CTextBar::UpdateCommand(CCmdUI* cmdUI, int number) {
  if (!cmdUI) return;
  // The target answers through the CCmdUI itself, and a nonzero result means that it has set the
  // state. Otherwise the command is disabled and a check box released, so that no state from an
  // earlier target stays visible.
  const HWND target = targetLookup_ ? targetLookup_() : 0;
  if (target && pwmessages::IsWindow(target) &&
      pwmessages::SendMessage(target, PWM_UPDATETEXTCMD, reinterpret_cast<WPARAM>(cmdUI), LPARAM(number)) != 0) {
    return;
  }
  cmdUI->Enable(FALSE);
  const int index = CommandToIndex(cmdUI->m_nID);
  if (index >= 0 && (GetButtonStyle(index) & TBBS_CHECKBOX)) {
    if (QAction* action = GetButtonAction(index)) action->setChecked(false);
  }
}

BOOL CTextBar::ApplyFontName(int index) {
  const HWND target = FormatTarget();
  if (!fontNames_ || index < 0 || index >= fontNames_->count() || !target) return FALSE;
  const QVariant data = fontNames_->itemData(index);
  if (!data.isValid()) return FALSE;
  const QString face = NamePart(fontNames_->itemText(index)).left(LF_FACESIZE);
  const DWORD mask = charFormat_.dwMask;
  // The structure doubles as the record of the format shown. Only the mask is narrowed for the
  // message, which tells the receiver to take the face and character set and to leave size, colour
  // and effects alone; the full mask comes back afterwards. SendMessage returns once the message
  // has been handled, so the mask may be restored right after it.
  charFormat_.dwMask = CFM_FACE | CFM_CHARSET;
  SetFace(charFormat_.szFaceName, face);
  charFormat_.bCharSet = BYTE(data.toUInt() & 0xFF);
  charFormat_.bPitchAndFamily = BYTE((data.toUInt() >> 16) & 0xFF);
  pwmessages::SendMessage(target, PWM_APPLYTEXTFORMAT, 0, reinterpret_cast<LPARAM>(&charFormat_));
  charFormat_.dwMask = mask;
  ActivateTarget(target);
  return TRUE;
}

BOOL CTextBar::ApplyFontSize(int index) {
  const HWND target = FormatTarget();
  if (!fontSizes_ || index < 0 || index >= fontSizes_->count() || !target) return FALSE;
  bool ok = false;
  const int size = fontSizes_->itemData(index).toInt(&ok);
  if (!ok) return FALSE;
  const DWORD mask = charFormat_.dwMask;
  charFormat_.dwMask = CFM_SIZE;
  charFormat_.yHeight = size * 20;
  pwmessages::SendMessage(target, PWM_APPLYTEXTFORMAT, 0, reinterpret_cast<LPARAM>(&charFormat_));
  charFormat_.dwMask = mask;
  ActivateTarget(target);
  return TRUE;
}

HWND CTextBar::FormatTarget() const {
  const HWND target = formatTargetLookup_ ? formatTargetLookup_() : 0;
  return target && pwmessages::IsWindow(target) ? target : 0;
}

void CTextBar::ActivateTarget(HWND target) { ActivateWindow(target); }

void CTextBar::OnButton(UINT id) {
  switch (id) {
    case kFontBarBold:
      return ToggleEffect(CFM_BOLD, CFE_BOLD);
    case kFontBarItalic:
      return ToggleEffect(CFM_ITALIC, CFE_ITALIC);
    case kFontBarUnderline:
      return ToggleEffect(CFM_UNDERLINE, CFE_UNDERLINE);
    case kFontBarAlignLeft:
    case kFontBarAlignCentre:
    case kFontBarAlignRight:
      return SetAlignment(id);
    case kFontBarTextColour:
      // The press ran it already; a click from elsewhere (the keyboard) runs it here.
      return PickColor();
    default:
      return CFlatToolBar::OnButton(id);
  }
}

void CTextBar::ToggleEffect(DWORD mask, DWORD effect) {
  // Flipped before the target is looked up, because the click has already toggled the button and
  // the stored effect has to stay in step with it. Other bits in dwEffects may be set too, but the
  // mask limits the message to this one.
  charFormat_.dwEffects ^= effect;
  const HWND target = FormatTarget();
  if (!target) return;
  const DWORD old = charFormat_.dwMask;
  charFormat_.dwMask = mask;
  pwmessages::SendMessage(target, PWM_APPLYTEXTFORMAT, 0, reinterpret_cast<LPARAM>(&charFormat_));
  charFormat_.dwMask = old;
  ActivateTarget(target);
}

void CTextBar::SetAlignment(UINT id) {
  const HWND target = FormatTarget();
  if (!target) return;
  const WORD alignment = id == kFontBarAlignLeft ? kAlignLeft : id == kFontBarAlignCentre ? kAlignCentre : kAlignRight;
  // The click toggled the button; the chosen alignment's button always ends checked.
  SetChecked(id, true);
  if (alignment == paraFormat_.wAlignment) return;
  const UINT current = paraFormat_.wAlignment == kAlignLeft     ? kFontBarAlignLeft
                       : paraFormat_.wAlignment == kAlignCentre ? kFontBarAlignCentre
                       : paraFormat_.wAlignment == kAlignRight  ? kFontBarAlignRight
                                                                : 0u;
  if (current) SetChecked(current, false);
  const DWORD old = paraFormat_.dwMask;
  paraFormat_.dwMask = PFM_ALIGNMENT;
  paraFormat_.wAlignment = alignment;
  // A wParam of 1 announces a PARAFORMAT2 in lParam; a low word of 0, as in the font, size, effect
  // and colour handlers, announces a CHARFORMAT2W.
  pwmessages::SendMessage(target, PWM_APPLYTEXTFORMAT, 1, reinterpret_cast<LPARAM>(&paraFormat_));
  paraFormat_.dwMask = old;
  ActivateTarget(target);
}

CColorPalette* CTextBar::GetColorPalette() {
  if (!palette_) {
    palette_ = std::make_unique<CColorPalette>();
    palette_->SetTitle(pwresources::LoadStringResource(kStrTextColourTitle).value_or(QStringLiteral("文字の色")));
  }
  return palette_.get();
}

void CTextBar::SetColorSet(CWnd* window) {
  if (!window || !window->m_hWnd) return;
  PaletteRequest request;
  if (!pwmessages::SendMessage(window->m_hWnd, WM_GET_COLOR_SET, 0, reinterpret_cast<LPARAM>(&request))) return;
  std::vector<UINT> separators;
  std::vector<QString> titles;
  // Both arrays, when given, must have three entries. A missing one is passed on to the palette as
  // null and not as an empty list.
  for (int i = 0; i < 3; ++i) {
    if (request.swatchSizes) separators.push_back(UINT(request.swatchSizes[i]));
    if (request.bankNames) titles.push_back(request.bankNames[i]);
  }
  ColorSetInfo set;
  set.count = request.colorCount;
  set.colors = request.colors;
  set.columns = request.columns;
  set.firstRowCount = request.rows;
  set.rowSeparators = request.swatchSizes ? &separators : nullptr;
  set.sectionTitles = request.bankNames ? &titles : nullptr;
  set.identity = uintptr_t(request.document);
  GetColorPalette()->SetColorSet(&set);
}

void CTextBar::PickColor() {
  QAction* action = GetButtonAction(CommandToIndex(kFontBarTextColour));
  auto* button = action && GetToolBar() ? qobject_cast<QToolButton*>(GetToolBar()->widgetForAction(action)) : nullptr;
  if (button) {
    // TrackPopup returns only when the choice is over, so the button is drawn pressed at once with
    // repaint and released by hand at the end, whether a colour was chosen or not.
    button->setDown(true);
    button->repaint();
  }
  CColorPalette* palette = GetColorPalette();
  palette->RefreshColorSet();
  const QPoint cursor = QCursor::pos();
  const POINT at{cursor.x(), cursor.y()};
  COLORREF colour = charFormat_.crTextColor;
  const int picked = palette->TrackPopup(this, &at, colorIndex_, &colour);
  // A negative result means that no colour was chosen, and everything stays. The index travels in
  // the high word of wParam: 5 is sent as 0x00050000, its low word 0 marking a character format.
  // colorIndex_ is kept even without a target, crTextColor only with one.
  if (picked >= 0) {
    colorIndex_ = picked;
    if (const HWND target = FormatTarget()) {
      const DWORD old = charFormat_.dwMask;
      charFormat_.dwMask = CFM_COLOR;
      charFormat_.crTextColor = colour;
      pwmessages::SendMessage(target, PWM_APPLYTEXTFORMAT, WPARAM(DWORD(picked) << 16),
                              reinterpret_cast<LPARAM>(&charFormat_));
      charFormat_.dwMask = old;
      ActivateTarget(target);
    }
  }
  if (button) button->setDown(false);
}

void CTextBar::SetStatusText(const QString& text) { ShowStatusOnMainWindow(text); }

void CTextBar::ShowBarsMenu(QPoint screen) {
  // The target's frame shows the bars menu when it has an active view.
  const HWND target = FormatTarget();
  if (!target) return;
  const int32_t point[2] = {screen.x(), screen.y()};
  pwmessages::SendMessage(target, PWM_BARSCONTEXTMENU, 0, reinterpret_cast<LPARAM>(point));
}

LRESULT CTextBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PWM_REBUILDFONTS: {
      FontHolderMap* map = nullptr;
      if (!GetFontMap(&map, true)) return 0;
      FillFontList(false);
      return 1;
    }
    case kWmNcLButtonUp:
      if (HideOnCloseBox(this, wParam)) return 0;
      break;
    case WM_DISPLAYCHANGE:
      // For WM_DISPLAYCHANGE wParam is the new colour depth in bits per pixel. At 8 bits the
      // screen has only 256 colours, so the palette fetches its set again; if none has been made
      // yet there is nothing to refresh.
      if (wParam == 8 && palette_) palette_->RefreshColorSet();
      return 1;
    default:
      break;
  }
  return CFlatToolBar::WindowProc(message, wParam, lParam);
}

// --- CTextEditBar ---

CTextEditBar::CTextEditBar() {
  paraFormat_.cbSize = sizeof(PARAFORMAT2);
  paraFormat_.dwMask = kTextEditBarMask;
  paraFormat_.wNumbering = 0;
  paraFormat_.dySpaceBefore = 0;
  paraFormat_.dyLineSpacing = 20;
  // Rule 5 counts the spacing in twentieths of a line, so 20 is single spacing and 40 would be
  // double.
  paraFormat_.bLineSpacingRule = 5;
}

CTextEditBar::~CTextEditBar() = default;

BOOL CTextEditBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const RECT& borders, UINT id) {
  if (!CFlatToolBar::CreateEx(parent, ctrlStyle, style, borders, id)) return FALSE;
  PostDockingNotices(this);
  input_ = new TextBarInput(nullptr, this, GetToolBar());
  return TRUE;
}

BOOL CTextEditBar::LoadToolBar(UINT resourceId) {
  if (!CFlatToolBar::LoadToolBar(resourceId)) return FALSE;
  SetButtonTipsFromStrings(this);
  // Bullets and numbers show their state on the button.
  for (UINT id : {kTextEditBarBullets, kTextEditBarNumbers}) {
    const int index = CommandToIndex(id);
    if (index >= 0) SetButtonStyle(index, TBBS_CHECKBOX);
  }
  if (input_) static_cast<TextBarInput*>(input_)->Watch();
  return TRUE;
}

// wasChecked is the state before the click, so true means that the list is being turned off. With
// numbers on (2), a click on bullets stores PFN_BULLET (1), releases the numbers button and sends
// the change; a second click sends 0. Without a target nothing is stored or sent.
void CTextEditBar::OnButtonReleased(UINT id, bool wasChecked) {
  if (id != kTextEditBarBullets && id != kTextEditBarNumbers) return;
  // 1.
  const WORD previous = paraFormat_.wNumbering;
  const DWORD mask = paraFormat_.dwMask;
  // 2.
  const HWND target = formatTargetLookup_ ? formatTargetLookup_() : 0;
  if (!target || !pwmessages::IsWindow(target)) return;
  paraFormat_.dwMask = PFM_NUMBERING;
  // 3.
  if (id == kTextEditBarBullets)
    paraFormat_.wNumbering = wasChecked ? 0 : PFN_BULLET;
  else
    paraFormat_.wNumbering = wasChecked ? 0 : 2;
  // 4.
  if (!wasChecked && previous != 0) {
    const UINT other = previous == PFN_BULLET ? kTextEditBarBullets : kTextEditBarNumbers;
    if (other != id)
      if (QAction* action = GetButtonAction(CommandToIndex(other))) action->setChecked(false);
  }
  // 5.
  pwmessages::SendMessage(target, PWM_APPLYTEXTFORMAT, 1, reinterpret_cast<LPARAM>(&paraFormat_));
  ActivateWindow(target);
  paraFormat_.dwMask = mask;
}

void CTextEditBar::OnButton(UINT id) {
  // The state before the click is the opposite of the present one: checked now means that it was
  // off. It is worked out before the base class handles the button, so nothing done there can
  // change the answer.
  QAction* action = GetButtonAction(CommandToIndex(id));
  // The click has toggled a check box already.
  const bool wasChecked = action && action->isCheckable() ? !action->isChecked() : false;
  CFlatToolBar::OnButton(id);
  OnButtonReleased(id, wasChecked);
}

void CTextEditBar::SetStatusText(const QString& text) { ShowStatusOnMainWindow(text); }

void CTextEditBar::OnBarStyleChange(DWORD oldStyle, DWORD newStyle) {
  CFlatToolBar::OnBarStyleChange(oldStyle, newStyle);
  if (((oldStyle ^ newStyle) & CBRS_ALIGN_ANY) == 0 || !m_hWnd) return;
  // The bar's window sends it on to the owner with the bar and its parent.
  MSG queued{};
  // Looks without removing: one waiting request is enough, so several changes of edge in a row
  // lead to a single new layout.
  if (!pwmessages::PeekMessage(&queued, m_hWnd, PWM_RELAYOUTBAR, PWM_RELAYOUTBAR, PM_NOREMOVE))
    pwmessages::PostMessage(m_hWnd, PWM_RELAYOUTBAR, 0, 0);
}

LRESULT CTextEditBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWmNcLButtonUp && HideOnCloseBox(this, wParam)) return 0;
  return CFlatToolBar::WindowProc(message, wParam, lParam);
}
