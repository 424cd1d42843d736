/*
 * Edits the text format of a cell: face, style, size, script, colour, underline and strike-out.
 * InitFromCell turns a cell value into m_charFormat, and the handlers of the controls then change
 * that structure, set its mask bits, mark the dialog's change word and enable Apply. A refresh
 * message ends these edits: OnRefreshSample asks the dialog for its cell value, writes
 * m_charFormat into it and shows the result in the sample window. The font list is filled by a
 * posted message after the dialog is set up, so a cell value may arrive while the list is still
 * empty.
 */
#include "ui/format/cell_text_panel.h"

#include <cstdlib>
#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "core/image_list_loading.h"
#include "core/pwmessages.h"
#include "data/cell_color.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/string_table.h"
#include "platform/win32/keys.h"
#include "ui/controls/pw_rich_edit.h"

IMPLEMENT_DYNAMIC(CCPFont, CDialog)

namespace {

using F = CCPFont;

QString T(const char* text) { return QString::fromUtf8(text); }

DialogItem Label(int id, const char* text, int x, int y, int cx, int cy = 8) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, cy, SS_LEFT};
}
DialogItem Check(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}

// Place of the colour button in dialog units, under its label in the template. The button is no
// template item; OnInitDialog creates it here.
constexpr QRect kColorAt(124, 50, 62, 14);
// One less than the array holds, which leaves room for the terminating zero.
constexpr int kFaceChars = LF_FACESIZE - 1;

// QRect::right() and bottom() name the last pixel inside, while a RECT ends one past it. A
// rectangle at left 10 with width 5 has right() 14 and becomes RECT right 15.
RECT PixelRect(const QRect& units) {
  const QRect r = MapDialogRect(units);
  return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// The string table wins; the fallback is used only when the resource gives no string.
QString Loaded(UINT id, const char* fallback) {
  return pwresources::LoadStringResource(int32_t(id)).value_or(T(fallback));
}

// The scan is bounded by the array size, so a name that fills the whole array without a terminator
// is still read within bounds.
QString FaceOf(const CHARFORMAT2W& f) {
  int n = 0;
  while (n < LF_FACESIZE && f.szFaceName[n]) ++n;
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(f.szFaceName), n);
}

// The whole array is cleared first, so no tail of a longer earlier name survives, and the cut to
// kFaceChars keeps the last element zero.
void SetFace(CHARFORMAT2W& f, const QString& face) {
  std::fill(std::begin(f.szFaceName), std::end(f.szFaceName), WCHAR(0));
  const QString cut = face.left(kFaceChars);
  for (int i = 0; i < cut.size(); ++i) f.szFaceName[i] = WCHAR(cut.at(i).unicode());
}

// The mask bit is set for off as well as for on. The mask says that the effect is specified, so
// "not bold" is mask set and effect clear, while a clear mask means no statement about bold at
// all.
void SetEffect(CHARFORMAT2W& f, DWORD bit, bool on) {
  f.dwMask |= bit;
  if (on) f.dwEffects |= bit;
  else f.dwEffects &= ~bit;
}

// Calls a handler when the focus leaves the box and its field for another widget.
void OnLeaving(QComboBox* box, std::function<void()> handler) {
  if (!box) return;
  // The box is the context object of the connection, so Qt drops the connection when the box is
  // destroyed. The destructor finds these connections by the same sender and receiver.
  QObject::connect(qApp, &QApplication::focusChanged, box, [box, handler](QWidget* old, QWidget* now) {
    // The edit field is a child of the box, so a focus move between the two does not count as
    // leaving.
    const auto inside = [box](QWidget* w) { return w && (w == box || box->isAncestorOf(w)); };
    if (inside(old) && !inside(now)) handler();
  });
}

}  // namespace

void RegisterTextPanelTemplate() {
  // The static initialiser runs once per process, so further panels reuse the registered template.
  static const bool registered = [] {
    DialogTemplate t;
    t.cx = 278;
    t.cy = 140;
    t.caption = Loaded(1059, "テキスト");
    t.items = {
        Label(0, "フォント(&F):", 8, 4, 100),
        {DialogItemClass::ComboBox, F::kIdFont, QString(), 8, 14, 110, 12, CBS_DROPDOWN | WS_TABSTOP},
        Label(0, "スタイル(&S):", 124, 4, 70),
        {DialogItemClass::ComboBox, F::kIdStyle, QString(), 124, 14, 70, 12, CBS_DROPDOWN | WS_TABSTOP},
        Label(0, "サイズ(&Z)", 200, 4, 40),
        {DialogItemClass::ComboBox, F::kIdSize, QString(), 200, 14, 40, 12, CBS_DROPDOWN | WS_TABSTOP},
        {DialogItemClass::Button, 0, T(" 文字飾り "), 8, 36, 110, 42, BS_GROUPBOX},
        Check(F::kIdStrikeOut, "取り消し線(&K)", 14, 48, 100),
        Check(F::kIdUnderline, "下線(&U)", 14, 62, 100),
        Label(0, "色(&O)", 124, 40, 60),
        Label(0, "文字(&C)", 200, 40, 60),
        {DialogItemClass::ComboBox, F::kIdScript, QString(), 200, 50, 72, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
    };
    RegisterDialogTemplate(kTextPanelId, std::move(t));
    return true;
  }();
  (void)registered;
}

CCPFont::CCPFont(CWnd* parent)
    : CDialog(kTextPanelId, parent),
      m_styleNames{Loaded(2392, "標準"), Loaded(2394, "斜体"), Loaded(2393, "太字"), Loaded(2395, "太字 斜体")},
      m_defaultSizes(DefaultFontSizes()) {
  // Must have run before Create, which builds the window from the template registered under
  // kTextPanelId.
  RegisterTextPanelTemplate();
  // A CHARFORMAT2W tells its version by cbSize, so the size has to be set before the structure is
  // handed to a rich edit control.
  m_charFormat.cbSize = sizeof m_charFormat;
  m_colorButton.SetFrameStyle(4);
}

CCPFont::~CCPFont() {
  // The lists are destroyed with the dialog's window after this object: a focus they lose then
  // must reach no handler of it.
  for (QComboBox* box : {FontCombo(), StyleCombo(), SizeCombo()})
    if (box) QObject::disconnect(qApp, &QApplication::focusChanged, box, nullptr);
  FreeFonts();
  m_colorButton.DestroyWindow();
}

void CCPFont::FreeFonts() { FreeFontList(m_fontList); }

// OnInitDialog is called here explicitly once the controls exist. Its result is not passed on:
// FALSE from this method means only that the window was not made.
BOOL CCPFont::Create(QWidget* parent) {
  MakeWindow();
  if (!CreateFromTemplate(parent, true)) return FALSE;
  GetSafeWidget()->show();
  OnInitDialog();
  return TRUE;
}

// This and the next three return null when the control does not exist yet or is no combo box,
// which is why the callers test the pointer.
QComboBox* CCPFont::FontCombo() const { return qobject_cast<QComboBox*>(GetDlgItem(kIdFont)); }
QComboBox* CCPFont::StyleCombo() const { return qobject_cast<QComboBox*>(GetDlgItem(kIdStyle)); }
QComboBox* CCPFont::SizeCombo() const { return qobject_cast<QComboBox*>(GetDlgItem(kIdSize)); }
QComboBox* CCPFont::ScriptCombo() const { return qobject_cast<QComboBox*>(GetDlgItem(kIdScript)); }

void CCPFont::EnableApply(BOOL enable) {
  if (m_owner) m_owner->EnableApply(enable);
}

// Does nothing without an owner or when the owner has no change word. Bits set by others in the
// same word are kept.
void CCPFont::MarkChanged(uint32_t bits) {
  if (m_owner)
    if (uint32_t* flags = m_owner->GetChangeFlags()) *flags |= bits;
}

void CCPFont::ClearChanged(uint32_t bits) {
  if (m_owner)
    if (uint32_t* flags = m_owner->GetChangeFlags()) *flags &= ~bits;
}

HWND CCPFont::SampleWindow() const {
  PWRichEdit* sample = m_owner ? m_owner->GetSampleWindow() : nullptr;
  return sample ? sample->m_hWnd : 0;
}

// The owner window writes the pointer through lParam during the synchronous call. The result is
// null without an owner or when the message returns 0, and callers must expect that.
PWCellInfo* CCPFont::AskCellValue() {
  if (!m_owner) return nullptr;
  PWCellInfo* value = nullptr;
  if (!pwmessages::SendMessage(m_owner->GetOwnerWindow(), WM_GET_CELL_VALUE, WPARAM(this), LPARAM(&value)))
    return nullptr;
  return value;
}

// Posted rather than sent, so the refresh runs after the current handler has finished with the
// controls and m_charFormat. The handlers of single properties send the same message instead and
// have the sample redrawn before they return.
void CCPFont::RefreshSoon() { pwmessages::PostMessage(m_hWnd, kTextPanelRefreshSample, 0, 0); }

void CCPFont::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIdScript, m_scriptCombo);
  DDX_Control(dx, kIdStyle, m_styleCombo);
  DDX_Control(dx, kIdSize, m_sizeCombo);
  DDX_Control(dx, kIdFont, m_fontCombo);
  DDX_Check(dx, kIdUnderline, m_underline);
  DDX_Check(dx, kIdStrikeOut, m_strikeOut);
}

BOOL CCPFont::OnInitDialog() {
  QWidget* panel = GetSafeWidget();
  // The existence test keeps a repeated initialisation from creating a second button.
  if (panel && !m_colorButton.Window().Exists())
    m_colorButton.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, PixelRect(kColorAt), m_hWnd, kIdColor, panel);
  const BOOL result = CDialog::OnInitDialog();
  for (QComboBox* box : {StyleCombo(), SizeCombo(), FontCombo(), ScriptCombo()})
    if (box) box->clear();
  FreeFonts();
  BOOL made = TRUE;
  // The image list is created once and kept; a failed load turns the method's result into FALSE,
  // but the rest of the setup has still been done.
  if (!m_fontImages.IsCreated()) made = LoadImageList(&m_fontImages, 14, kFontTypeBitmapPanel, 0);
  // The fields report the user's typing only; a choice the panel makes is not a typed text.
  for (QComboBox* box : {FontCombo(), StyleCombo(), SizeCombo()})
    if (box && box->lineEdit()) {
      box->setCompleter(nullptr);
      box->setInsertPolicy(QComboBox::NoInsert);
    }
  if (QComboBox* font = FontCombo(); font && font->lineEdit()) {
    QObject::connect(font->lineEdit(), &QLineEdit::textEdited, font, [this] { OnFontEditChange(); });
    OnLeaving(font, [this] { OnFontKillFocus(); });
  }
  if (QComboBox* style = StyleCombo(); style && style->lineEdit()) {
    QObject::connect(style->lineEdit(), &QLineEdit::textEdited, style, [this] { OnStyleEditChange(); });
    OnLeaving(style, [this] { OnStyleKillFocus(); });
  }
  // The size field has no handler per keystroke: on the way to 12 the text 1 is already a number.
  // A typed size is taken when the focus leaves, a listed one when it is chosen.
  OnLeaving(SizeCombo(), [this] { OnSizeKillFocus(); });
  // Until this message is handled the font list is empty. An InitFromCell before that finds no
  // face to select, but it stores the cell's format in m_charFormat, and OnFillFontList then
  // selects the face from there.
  pwmessages::PostMessage(m_hWnd, kTextPanelFillFontList, 0, 0);
  return made ? result : FALSE;
}

// Exact, case-sensitive comparison, unlike the findText lookups of typed text, which ignore case.
// Returns -1 when the face is not listed.
int CCPFont::FindFaceItem(const QString& face) const {
  QComboBox* font = FontCombo();
  if (!font) return -1;
  for (int i = 0; i < font->count(); ++i)
    if (font->itemText(i).left(255) == face) return i;
  return -1;
}

LRESULT CCPFont::OnFillFontList() {
  QComboBox* font = FontCombo();
  if (!font) return 0;
  // 1. Filling the list is no change of the user's: Apply and the change word stay as they are.
  const BOOL applyWas = m_owner ? m_owner->IsApplyEnabled() : FALSE;
  // The word is saved because OnFontSelChange below marks the face and character set as changed
  // and enables Apply.
  const uint32_t* flags = m_owner ? m_owner->GetChangeFlags() : nullptr;
  const uint32_t changesWere = flags ? *flags : 0;
  // 2.
  HDC dc = pwmessages::GetDC(m_hWnd);
  // Only a context obtained from GetDC is released again; the screen context used as the
  // substitute is not.
  const bool own = dc != 0;
  if (!dc) dc = pwgdi::ScreenDC();
  FreeFonts();
  EnumFontFaces(dc, m_fontList, FontListVariant::kPanel);
  SortFontList(m_fontList);
  if (own) pwmessages::ReleaseDC(m_hWnd, dc);
  // 3.
  {
    // Signals are held back while the list is rebuilt, so the selection is processed once, by the
    // direct call of OnFontSelChange below.
    const QSignalBlocker quiet(font);
    ListFontsInCombo(font, m_fontList, m_fontImages, FontListVariant::kPanel);
    // 4.
    const int at = FindFaceItem(FaceOf(m_charFormat));
    // A face missing from the list falls back to the first entry, and an empty list to no
    // selection.
    font->setCurrentIndex(at >= 0 ? at : (font->count() > 0 ? 0 : -1));
  }
  // 5.
  OnFontSelChange();
  // 6.
  EnableApply(applyWas);
  // Only the bits in kTextChangeBits return to their saved state; the bits outside that set keep
  // their present value.
  if (m_owner)
    if (uint32_t* now = m_owner->GetChangeFlags()) *now = (*now & ~kTextChangeBits) | (changesWere & kTextChangeBits);
  // 7.
  font->update();
  return 0;
}

// Gives the style as the number stored with the style items: 1 for bold, 2 for italic, 3 for both,
// 0 for neither. An effect counts only if its mask bit is set too, so bold that differs between
// cells counts as not bold.
int CCPFont::WantedStyle() const {
  const auto both = [this](DWORD bit) { return (m_charFormat.dwMask & bit) && (m_charFormat.dwEffects & bit); };
  return (both(CFM_ITALIC) ? 2 : 0) | (both(CFM_BOLD) ? 1 : 0);
}

// Rebuilds the style, size and script lists for the selected face and then selects in each what
// m_charFormat holds. Where the face lacks the wanted style or script, the format is changed to
// the first one offered. CFM_FACE is left alone here, because the panel also calls this method
// itself when it fills the list or loads a cell; OnFontChosen adds it for the user's choice.
void CCPFont::OnFontSelChange() {
  QComboBox* font = FontCombo();
  QComboBox* styles = StyleCombo();
  QComboBox* sizes = SizeCombo();
  QComboBox* scripts = ScriptCombo();
  if (font && styles && sizes && scripts && font->currentIndex() >= 0) {
    // Clearing and refilling the lists would otherwise send selection changes, whose handlers
    // would write half-built choices into m_charFormat.
    const QSignalBlocker quietStyles(styles), quietSizes(sizes), quietScripts(scripts);
    // 1.
    const QString text = font->itemText(font->currentIndex()).left(255);
    if (font->lineEdit() && font->lineEdit()->text() != text) font->lineEdit()->setText(text);
    styles->clear();
    sizes->clear();
    scripts->clear();
    SetFace(m_charFormat, text);
    FaceDetailsContext context;
    context.styles = styles;
    context.sizes = sizes;
    context.scripts = scripts;
    context.defaultSizes = &m_defaultSizes;
    context.variant = FontListVariant::kPanel;
    HDC dc = pwmessages::GetDC(m_hWnd);
    const bool own = dc != 0;
    if (!dc) dc = pwgdi::ScreenDC();
    EnumFaceDetails(dc, text, context);
    if (own) pwmessages::ReleaseDC(m_hWnd, dc);
    AddStyleItems(styles, FontListVariant::kPanel);
    // 2.
    const int wanted = WantedStyle();
    int style = -1;
    for (int i = 0; i < styles->count() && style < 0; ++i)
      if (int(styles->itemData(i).toUInt()) == wanted) style = i;
    if (style >= 0) {
      styles->setCurrentIndex(style);
    } else if (styles->count() > 0) {
      // No item matches the wanted style, so the format follows the list. With 1 as the first
      // item's data, bold is switched on and italic off, both with their mask bits set.
      styles->setCurrentIndex(0);
      const uint32_t d = styles->itemData(0).toUInt();
      SetEffect(m_charFormat, CFM_BOLD, d & 1);
      SetEffect(m_charFormat, CFM_ITALIC, d & 2);
    }
    // 3.
    if (sizes->count() == 0)
      for (unsigned size : m_defaultSizes) InsertSizeItem(sizes, QString::number(size), false);
    // Heights are in twentieths of a point and are stored negative by this panel, so the sign is
    // dropped: -240 gives 12.
    InsertSizeItem(sizes, QString::number(unsigned(std::abs(m_charFormat.yHeight) / 20)), true);
    // 4.
    int script = -1;
    // Only the low byte of the item data is the character set.
    for (int i = 0; i < scripts->count() && script < 0; ++i)
      if ((scripts->itemData(i).toUInt() & 0xFF) == m_charFormat.bCharSet) script = i;
    if (script >= 0) {
      scripts->setCurrentIndex(script);
    } else if (scripts->count() > 0) {
      scripts->setCurrentIndex(0);
      m_charFormat.bCharSet = BYTE(scripts->itemData(0).toUInt());
    }
    // 5.
    MarkChanged(kChangeFace | kChangeCharSet);
    EnableApply(TRUE);
  }
  // 6.
  RefreshSoon();
}

// The user's own choice of a face: the face goes into the cell value even where the cells differed.
void CCPFont::OnFontChosen() {
  OnFontSelChange();
  if (QComboBox* font = FontCombo(); font && font->currentIndex() >= 0) m_charFormat.dwMask |= CFM_FACE;
}

void CCPFont::OnSizeSelChange() {
  QComboBox* sizes = SizeCombo();
  if (!sizes || sizes->currentIndex() < 0) return;
  // Points to twentieths of a point, with a negative sign: "12" becomes -240. OnFontSelChange does
  // the reverse when it selects the size.
  m_charFormat.yHeight = -sizes->itemText(sizes->currentIndex()).trimmed().toInt() * 20;
  m_charFormat.dwMask |= CFM_SIZE;
  MarkChanged(kChangeSize);
  EnableApply(TRUE);
  pwmessages::SendMessage(m_hWnd, kTextPanelRefreshSample, 0, 0);
}

void CCPFont::OnSizeChosen() { OnSizeSelChange(); }

void CCPFont::OnStyleSelChange() {
  QComboBox* styles = StyleCombo();
  if (!styles || styles->currentIndex() < 0) return;
  // The item data is the same bit pair that WantedStyle returns, so the choice does not depend on
  // the order or the wording of the items.
  const uint32_t d = styles->itemData(styles->currentIndex()).toUInt();
  SetEffect(m_charFormat, CFM_ITALIC, d & 2);
  SetEffect(m_charFormat, CFM_BOLD, d & 1);
  MarkChanged(kChangeBoldItalic);
  EnableApply(TRUE);
  pwmessages::SendMessage(m_hWnd, kTextPanelRefreshSample, 0, 0);
}

void CCPFont::OnStrikeOut() {
  // Reads the check boxes into m_underline and m_strikeOut first; the effect below is taken from
  // the member, not from the control.
  UpdateData(TRUE);
  MarkChanged(kChangeStrikeOut);
  SetEffect(m_charFormat, CFM_STRIKEOUT, m_strikeOut == 1);
  EnableApply(TRUE);
  pwmessages::SendMessage(m_hWnd, kTextPanelRefreshSample, 0, 0);
}

void CCPFont::OnUnderline() {
  UpdateData(TRUE);
  SetEffect(m_charFormat, CFM_UNDERLINE, m_underline == 1);
  MarkChanged(kChangeUnderline);
  EnableApply(TRUE);
  pwmessages::SendMessage(m_hWnd, kTextPanelRefreshSample, 0, 0);
}

void CCPFont::OnScriptSelChange() {
  QComboBox* scripts = ScriptCombo();
  if (!scripts || scripts->currentIndex() < 0) return;
  m_charFormat.bCharSet = BYTE(scripts->itemData(scripts->currentIndex()).toUInt());
  // Without the mask bit the new character set would be a value that the format does not claim to
  // specify.
  m_charFormat.dwMask |= CFM_CHARSET;
  MarkChanged(kChangeCharSet);
  EnableApply(TRUE);
  pwmessages::SendMessage(m_hWnd, kTextPanelRefreshSample, 0, 0);
}

// A null pointer means that the colour is to be read from the button itself.
LRESULT CCPFont::OnColorChanged(const COLORREF* colour) {
  m_charFormat.crTextColor = colour ? *colour : m_colorButton.GetColor();
  m_charFormat.dwMask |= CFM_COLOR;
  MarkChanged(kChangeTextColor);
  EnableApply(TRUE);
  pwmessages::SendMessage(m_hWnd, kTextPanelRefreshSample, 0, 0);
  return 0;
}

void CCPFont::OnFontEditChange() {
  QComboBox* font = FontCombo();
  if (!font || !font->lineEdit()) return;
  // The whole text has to equal an item, ignoring case. While "ari" is typed nothing happens;
  // "arial" selects "Arial".
  const int at = font->findText(font->lineEdit()->text(), Qt::MatchFixedString);
  if (at < 0) return;
  {
    // The index change stays silent because OnFontChosen is called directly below; otherwise the
    // choice would be handled twice.
    const QSignalBlocker quiet(font);
    font->setCurrentIndex(at);
  }
  OnFontChosen();
  font->update();
}

void CCPFont::OnStyleEditChange() {
  QComboBox* styles = StyleCombo();
  if (!styles || !styles->lineEdit()) return;
  const int at = styles->findText(styles->lineEdit()->text(), Qt::MatchFixedString);
  if (at < 0) return;
  const QSignalBlocker quiet(styles);
  styles->setCurrentIndex(at);
  OnStyleSelChange();
  styles->setCurrentIndex(at);
}

// A typed text that names no style is replaced by the style m_charFormat holds, or by no selection
// if the list lacks it.
void CCPFont::OnStyleKillFocus() {
  QComboBox* styles = StyleCombo();
  if (!styles) return;
  const QString typed = styles->currentText();
  if (styles->findText(typed, Qt::MatchFixedString) >= 0) return;
  const QSignalBlocker quiet(styles);
  const int wanted = WantedStyle();
  int at = -1;
  for (int i = 0; i < styles->count() && at < 0; ++i)
    if (int(styles->itemData(i).toUInt()) == wanted) at = i;
  styles->setCurrentIndex(at);
}

void CCPFont::OnFontKillFocus() {
  QComboBox* font = FontCombo();
  if (!font) return;
  if (font->findText(font->currentText(), Qt::MatchFixedString) >= 0) return;
  if (const int at = FindFaceItem(FaceOf(m_charFormat)); at >= 0) {
    const QSignalBlocker quiet(font);
    font->setCurrentIndex(at);
    // The index may already stand on this item with only the typed text differing, so the text is
    // written back as well.
    if (font->lineEdit()) font->lineEdit()->setText(font->itemText(at));
  }
  font->update();
}

void CCPFont::OnSizeKillFocus() {
  QComboBox* sizes = SizeCombo();
  if (!sizes) return;
  const QString text = sizes->currentText().trimmed();
  // Text that is not a whole number converts to 0 and goes through the same range test. A size
  // outside the range leaves m_charFormat as it was.
  const int n = text.toInt();
  if (n < kLeastSize || n > kMostSize) return;
  EnableApply(TRUE);
  m_charFormat.yHeight = -n * 20;
  {
    const QSignalBlocker quiet(sizes);
    InsertSizeItem(sizes, QString::number(n), true);
  }
  OnSizeSelChange();
}

void CCPFont::InitFromCell(PWCellInfo* value) {
  // 1.
  CharFormatFromCellInfo(SampleWindow(), value, &m_charFormat);
  // 2.
  m_colorButton.SetColor(m_charFormat.crTextColor & 0xFFFFFF);
  if (QWidget* w = m_colorButton.GetWidget()) w->update();
  // 3.
  const auto both = [this](DWORD bit) { return (m_charFormat.dwMask & bit) && (m_charFormat.dwEffects & bit); };
  // An effect that is not specified for all the cells shows as an unchecked box.
  m_underline = both(CFM_UNDERLINE) ? 1 : 0;
  m_strikeOut = both(CFM_STRIKEOUT) ? 1 : 0;
  UpdateData(FALSE);
  // 4.
  if (QComboBox* font = FontCombo()) {
    const int at = FindFaceItem(FaceOf(m_charFormat));
    const QSignalBlocker quiet(font);
    font->setCurrentIndex(at >= 0 ? at : (font->count() > 0 ? 0 : -1));
  }
  // Needed even when the index did not change, since the styles, sizes and scripts have to be
  // matched to the newly loaded format.
  OnFontSelChange();
  if (QComboBox* font = FontCombo()) font->update();
  // 5.
  EnableApply(FALSE);
  // The call of OnFontSelChange above marked the face as changed, but loading a value is no edit.
  ClearChanged(kChangeFace);
  RefreshSoon();
}

// A null value stands for the dialog's own cell value. If there is none either, nothing is
// written.
void CCPFont::CollectIntoCell(PWCellInfo* value) {
  if (!value) value = AskCellValue();
  if (!value) return;
  CellInfoFromCharFormat(SampleWindow(), &m_charFormat, value);
  // The colour is written only if the format specifies one, so cells with differing colours keep
  // theirs. The mask keeps the three colour bytes of the COLORREF.
  if (m_charFormat.dwMask & CFM_COLOR) value->SetTextColor(ColorRefToCellColor(m_charFormat.crTextColor & 0xFFFFFF));
}

// More than a redraw: the pending format is first written into the dialog's cell value, and the
// sample then shows that value.
LRESULT CCPFont::OnRefreshSample() {
  PWRichEdit* sample = m_owner ? m_owner->GetSampleWindow() : nullptr;
  if (!sample || !pwmessages::IsWindow(sample->m_hWnd)) return 0;
  PWCellInfo* value = AskCellValue();
  if (!value) return 0;
  CollectIntoCell(value);
  // Asking for the value has run the owner's message handler, so the window is tested again before
  // it is used.
  if (pwmessages::IsWindow(sample->m_hWnd)) sample->ShowCellFormatSample(value);
  return 0;
}

// Activation loads the cell value and then notifies the owner by a posted message, which arrives
// after the loading is done. The other branch stores the panel's format in the cell value.
void CCPFont::OnActivate(UINT state) {
  if (LOWORD(state) == WA_ACTIVE) {
    if (PWCellInfo* value = AskCellValue()) {
      InitFromCell(value);
      if (m_owner) pwmessages::PostMessage(m_owner->GetOwnerWindow(), WM_CELL_PANEL_NOTIFY, WPARAM(this), 0);
    }
  } else {
    CollectIntoCell(nullptr);
  }
}

BOOL CCPFont::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The control's id is in the low word and the notification code in the high word.
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == CBN_SELCHANGE) {
    switch (id) {
      case kIdFont: OnFontChosen(); return TRUE;
      case kIdSize: OnSizeChosen(); return TRUE;
      case kIdStyle: OnStyleSelChange(); return TRUE;
      case kIdScript: OnScriptSelChange(); return TRUE;
      default: break;
    }
  }
  // Typing reaches the panel through the fields' own connections.
  if (code == CBN_EDITCHANGE && (id == kIdFont || id == kIdStyle || id == kIdSize)) return TRUE;
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdStrikeOut: OnStrikeOut(); return TRUE;
      case kIdUnderline: OnUnderline(); return TRUE;
      case kIdColor: return TRUE;  // the button opens its own palette
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CCPFont::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kTextPanelFillFontList: return OnFillFontList();
    case kTextPanelRefreshSample: return OnRefreshSample();
    case WM_COLOR_CHOICE: return OnColorChanged(reinterpret_cast<const COLORREF*>(wParam));
    case WM_COLLECT_CELL_VALUE:
      // Brings the check box members up to date before the format is collected. A null lParam
      // makes CollectIntoCell ask the owner for the value.
      UpdateData(TRUE);
      CollectIntoCell(reinterpret_cast<PWCellInfo*>(lParam));
      return 1;
    case WM_SHOW_CELL_VALUE:
      if (auto* value = reinterpret_cast<PWCellInfo*>(lParam)) InitFromCell(value);
      // Has to follow InitFromCell, which sets change bits while it selects the face.
      ClearChanged(kTextChangeBits);
      return 1;
    case WM_ACTIVATE:
      OnActivate(UINT(wParam));
      return 0;
    case WM_DESTROY:
      FreeFonts();
      break;
    default: break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CCPFont::PreTranslateMessage(MSG* msg) {
  // Escape and Enter belong to the dialog: they are posted to the owner window and consumed here,
  // so no field of the panel acts on them.
  if (msg->message == WM_KEYDOWN && (msg->wParam == WPARAM(VK_ESCAPE) || msg->wParam == WPARAM(VK_RETURN))) {
    if (m_owner) pwmessages::PostMessage(m_owner->GetOwnerWindow(), WM_KEYDOWN, msg->wParam, 0);
    return TRUE;
  }
  // Alt+O is the mnemonic in the colour label. The label is a separate static item, so the key is
  // handled here, whether it arrives as a system key or as a plain key with Alt held.
  const bool alt = (QApplication::keyboardModifiers() & Qt::AltModifier) != 0;
  if ((msg->message == WM_SYSKEYDOWN || (msg->message == WM_KEYDOWN && alt)) &&
      (msg->wParam == WPARAM('O') || msg->wParam == WPARAM('o')) && m_colorButton.GetWidget()) {
    m_colorButton.GetWidget()->setFocus(Qt::ShortcutFocusReason);
    // 0x20 is the space key, so the button acts as if it had been pressed from the keyboard.
    pwmessages::SendMessage(m_colorButton.m_hWnd, WM_KEYDOWN, WPARAM(0x20), 0);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}
