/*
 * Runs the text page of an object-editing property sheet: the user picks font, style, size,
 * colour, alignment and shadow there, and the choices are written straight into the TextStyle that
 * m_textStyle refers to. OnInitDialog fills the controls from that style with m_loading set, so
 * that filling them does not count as editing. After that, OnCommand, OnVScroll and WindowProc
 * route notifications to handlers, which change the style and record the touched group in
 * m_edited. OnApply turns the style into a CHARFORMAT2W and sends the canvas the edited groups. A
 * child window draws a draggable letter T that sets the shadow offset.
 */
#include <cstdio>
#include <cstdlib>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "core/font_services.h"
#include "core/image_list_loading.h"
#include "core/pwmessages.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "platform/win32/richedit.h"
#include "ui/colour/profile_services.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"

IMPLEMENT_DYNAMIC(CObjEditFonts, CPropertyPage)

namespace {

using F = CObjEditFonts;
using pwscreen::GetSysColor;

// Both ends are allowed values, and both fit the int8_t offsets of the style, so the casts after a
// range check or clamp lose nothing.
constexpr int kLeastOffset = -15, kMostOffset = 15;
// These three rows are bits of three different bytes: face, styleFlags and align. Values repeat
// between rows (kBold, kSuper and kLeft are all 0x01), so a constant must only be used with its
// own byte.
constexpr uint8_t kBold = 0x01, kItalic = 0x02, kUnderline = 0x04, kStrikeOut = 0x40;
constexpr uint8_t kSuper = 0x01, kSub = 0x02;
constexpr uint8_t kLeft = 0x01, kCentre = 0x02, kRight = 0x04;

QString T(const char* text) { return QString::fromUtf8(text); }

// Labels that no code looks up again pass id 0; those that get hidden in text mode or with the
// script list need an id of their own.
DialogItem Label(int id, const char* text, int x, int y, int cx, int cy = 8) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, cy, SS_LEFT};
}
DialogItem Check(int id, const char* text, int x, int y) {
  return {DialogItemClass::Button, id, T(text), x, y, 58, 10, BS_AUTOCHECKBOX | WS_TABSTOP};
}

// Where the colour buttons sit, in dialog units.
constexpr QRect kTextColorAt{36, 34, 60, 14}, kShadowColorAt{284, 94, 60, 14};

// QRect::right() is the last column inside the rectangle, while a RECT's right edge is the first
// one outside. A mapped rectangle with left 10 and width 20 has right() 29 and must become a RECT
// ending at 30.
RECT PixelRect(const QRect& units) {
  const QRect r = MapDialogRect(units);
  return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

QWidget* PageFocus(QWidget* page) {
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return page ? page->window()->focusWidget() : nullptr;
}

// Left and top edges count as inside, right and bottom do not, which matches the exclusive edges
// PixelRect produces.
bool PtInRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Shows a string resource as a printf format filled with up to three integers. Three arguments are
// passed whatever the list holds, zeros standing in for absent ones, so the resource may use at
// most three int conversions. Without the resource there is only a beep.
void MessageWithNumbers(HWND owner, UINT id, std::initializer_list<int> numbers) {
  const std::optional<QString> format = pwresources::LoadStringResource(int32_t(id));
  if (!format) {
    pwui::MessageBeep(MB_OK);
    return;
  }
  const QByteArray f = format->toUtf8();
  char buffer[512];
  const int* n = numbers.begin();
  // snprintf cuts the text at 511 bytes plus the terminator, so a long message is shortened
  // instead of overrunning the buffer.
  std::snprintf(buffer, sizeof buffer, f.constData(), numbers.size() > 0 ? n[0] : 0, numbers.size() > 1 ? n[1] : 0,
                numbers.size() > 2 ? n[2] : 0);
  pwui::MessageBox(owner, QString::fromUtf8(buffer), QString(), MB_OK);
}

}  // namespace

// Registers the layout under the id that the constructor hands to CObjEditPage. The two colour
// buttons are not in the list, because OnInitDialog creates them beside their labels: the text
// colour label ends at 8 + 26 = 34 and its button starts at 36, the shadow label ends at 240 + 42
// = 282 and its button starts at 284. Moving a label means moving the matching rectangle as well.
void RegisterFontsTemplate() {
  DialogTemplate t;
  t.cx = 363;
  t.cy = 130;
  t.caption = T("テキスト");
  t.items = {
      Label(0, "フォント(&F):", 8, 4, 60),
      {DialogItemClass::ComboBox, F::kIdFont, QString(), 8, 14, 132, 120, CBS_DROPDOWNLIST | WS_TABSTOP},
      Label(0, "スタイル(&S):", 146, 4, 60),
      {DialogItemClass::ComboBox, F::kIdStyle, QString(), 146, 14, 72, 80, CBS_DROPDOWNLIST | WS_TABSTOP},
      Label(0, "サイズ(&Z):", 224, 4, 40),
      {DialogItemClass::ComboBox, F::kIdSize, QString(), 224, 14, 40, 80, CBS_DROPDOWN | WS_TABSTOP},
      Label(F::kIdScriptLabel, "文字(&R):", 270, 4, 40),
      {DialogItemClass::ComboBox, F::kIdScript, QString(), 270, 14, 86, 80, CBS_DROPDOWNLIST | WS_TABSTOP | WS_DISABLED},
      Label(F::kIdColorLabel, "色(&C):", 8, 37, 26),
      {DialogItemClass::Button, 0, T(" 文字飾り "), 8, 52, 132, 40, BS_GROUPBOX},
      Check(F::kIdStrikeOut, "取り消し線(&O)", 14, 62),
      Check(F::kIdUnderline, "下線(&U)", 14, 76),
      Check(F::kIdSuperscript, "上付き(&P)", 78, 62),
      Check(F::kIdSubscript, "下付き(&B)", 78, 76),
      {DialogItemClass::Button, F::kIdAlignGroup, T(" 位置合わせ "), 8, 94, 132, 32, BS_GROUPBOX},
      {DialogItemClass::Button, F::kIdAlignLeft, QString(), 16, 104, 24, 18, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      {DialogItemClass::Button, F::kIdAlignCentre, QString(), 52, 104, 24, 18, BS_AUTORADIOBUTTON},
      {DialogItemClass::Button, F::kIdAlignRight, QString(), 88, 104, 24, 18, BS_AUTORADIOBUTTON},
      {DialogItemClass::Button, F::kIdShadowGroup, T(" 影 "), 146, 32, 210, 94, BS_GROUPBOX | WS_GROUP},
      Label(F::kIdInstruction, "白い文字をドラッグして影の位置を決めてください。", 152, 42, 200),
      {DialogItemClass::Static, F::kIdPreview, QString(), 152, 54, 80, 66, SS_LEFT},
      Label(F::kIdDxLabel, "横(&H):", 240, 58, 24),
      {DialogItemClass::Edit, F::kIdDx, QString(), 266, 56, 30, 12, WS_TABSTOP},
      {DialogItemClass::UpDown, F::kIdDxSpin, QString(), 296, 56, 10, 12,
       UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS},
      Label(F::kIdDxUnit, "ポイント", 310, 58, 40),
      Label(F::kIdDyLabel, "縦(&V):", 240, 76, 24),
      {DialogItemClass::Edit, F::kIdDy, QString(), 266, 74, 30, 12, WS_TABSTOP},
      {DialogItemClass::UpDown, F::kIdDySpin, QString(), 296, 74, 10, 12,
       UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS},
      Label(F::kIdDyUnit, "ポイント", 310, 76, 40),
      Label(F::kIdShadowColorLabel, "影の色(&W):", 240, 97, 42),
  };
  RegisterDialogTemplate(kFontsPageId, std::move(t));
}

CObjEditFonts::CObjEditFonts() : CObjEditPage(kFontsPageId) {}

CObjEditFonts::~CObjEditFonts() {
  // The preview window's procedure captures this page, so the window is destroyed here, while the
  // members it draws from still exist.
  FreeFontList(m_fontList);
  m_previewWindow.Destroy();
  m_textColorButton.DestroyWindow();
  m_shadowColorButton.DestroyWindow();
}

// Gives null when the page sits in some other kind of sheet, which is why callers test the result.
CObjEditSheet* CObjEditFonts::Sheet() const { return dynamic_cast<CObjEditSheet*>(GetSheet()); }

// Keeps an own copy of the flag beside the base class's, because OnApply needs to read it back.
void CObjEditFonts::SetModified(BOOL changed) {
  CPropertyPage::SetModified(changed);
  m_modified = changed;
}

// The one place where a change is booked as the user's. While m_loading is set it does nothing, so
// handlers can run during filling or dragging without marking the page. Group values are bits and
// add up until OnApply or OnInitDialog clears them.
void CObjEditFonts::Edited(Group group) {
  if (m_loading) return;
  m_edited |= group;
  SetModified(TRUE);
}

// Binds the controls to their members and moves the four check boxes in either direction:
// UpdateData(TRUE) reads the buttons into the members, UpdateData(FALSE) shows the members on the
// buttons.
void CObjEditFonts::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIdSize, m_sizeCombo);
  DDX_Control(dx, kIdScript, m_scriptCombo);
  DDX_Control(dx, kIdStyle, m_styleCombo);
  DDX_Control(dx, kIdFont, m_fontCombo);
  DDX_Control(dx, kIdDySpin, m_shadowDySpin);
  DDX_Control(dx, kIdDxSpin, m_shadowDxSpin);
  DDX_Control(dx, kIdAlignLeft, m_alignLeft);
  DDX_Control(dx, kIdAlignCentre, m_alignCentre);
  DDX_Control(dx, kIdAlignRight, m_alignRight);
  DDX_Check(dx, kIdStrikeOut, m_strikeOut);
  DDX_Check(dx, kIdUnderline, m_underline);
  DDX_Check(dx, kIdSuperscript, m_superscript);
  DDX_Check(dx, kIdSubscript, m_subscript);
}

BOOL CObjEditFonts::OnInitDialog() {
  // 1.
  CPropertyPage::OnInitDialog();
  ShapeTemplateControls();
  CObjEditSheet* sheet = Sheet();
  if (!sheet) return FALSE;
  // Stays set until the end of the function, since filling the lists and spins below runs the same
  // handlers as a user's choice would.
  m_loading = true;
  m_edited = 0;
  QWidget* page = GetSafeWidget();
  const bool textMode = sheet->IsTextMode() != 0;
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  // The Exists tests here and further down keep a repeated initialisation from creating a second
  // button or preview window.
  if (!m_textColorButton.Window().Exists()) m_textColorButton.Create(child, 0, PixelRect(kTextColorAt), m_hWnd, kIdTextColor, page);
  if (!m_shadowColorButton.Window().Exists())
    m_shadowColorButton.Create(child, 0, PixelRect(kShadowColorAt), m_hWnd, kIdShadowColor, page);
  // The template keeps the script list and its label hidden.
  for (int id : {kIdScript, kIdScriptLabel})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  // 2.
  if (!m_fontImages.IsCreated()) LoadImageList(&m_fontImages, 14, kFontTypeBitmap, 0);
  // 3.
  if (!m_alignImages.IsCreated()) LoadImageList(&m_alignImages, 24, kAlignmentBitmap, 0);
  // The order of this array must follow the images in the strip: left, centre, right. If the strip
  // holds fewer than three images, the remaining radios simply get none.
  CHotTrackRadio* radios[] = {&m_alignLeft, &m_alignCentre, &m_alignRight};
  for (int i = 0; i < 3; ++i)
    if (i < m_alignImages.GetImageCount()) radios[i]->SetImage(m_alignImages.GetImage(i));
  // 4.
  if (textMode) {
    // Text mode offers neither colour nor shadow, so the controls for both disappear and the
    // preview is not set up at all.
    for (int id : {kIdShadowGroup, kIdPreview, kIdDxSpin, kIdDx, kIdDxLabel, kIdDxUnit, kIdDySpin, kIdDy, kIdDyLabel,
                   kIdDyUnit, kIdColorLabel, kIdShadowColorLabel, kIdInstruction})
      if (QWidget* w = GetDlgItem(id)) w->hide();
    m_textColorButton.Window().Show(0);
    m_shadowColorButton.Window().Show(0);
  } else {
    m_shadowDxSpin.SetRange32(kLeastOffset, kMostOffset);
    m_shadowDySpin.SetRange32(kLeastOffset, kMostOffset);
    // The buddy is the edit field the spin writes its position to; that is how SetPos32 ends up
    // changing the visible number.
    m_shadowDxSpin.SetBuddy(kIdDx);
    m_shadowDySpin.SetBuddy(kIdDy);
    if (QWidget* frame = GetDlgItem(kIdPreview)) {
      // The static control only marks the place. Its geometry becomes the preview area, with
      // exclusive right and bottom edges, and the control itself is hidden so that it does not
      // cover the drawing.
      const QRect f = frame->geometry();
      m_previewArea = RECT{f.left(), f.top(), f.right() + 1, f.bottom() + 1};
      frame->hide();
    }
    // Half the thickness of the letter's bars, larger when the dialog font is tall. With a preview
    // area of x 200 to 320 and y 90 to 200, the letter box is 215 to 305 by 105 to 185. For r = 8
    // the top bar spans y 105 to 121, the middle is 215 + 45 = 260, and the stem spans x 252 to
    // 268.
    const int r = DialogBaseUnits().height() > 18 ? 10 : 8;
    m_letterBox = RECT{m_previewArea.left + 15, m_previewArea.top + 15, m_previewArea.right - 15, m_previewArea.bottom - 15};
    m_letterTop = m_letterBox;
    m_letterTop.bottom = m_letterTop.top + 2 * r;
    const int m = m_letterBox.left + (m_letterBox.right - m_letterBox.left) / 2;
    m_letterStem = m_letterBox;
    m_letterStem.left = m - r;
    m_letterStem.right = m + r;
    if (!m_previewWindow.Exists()) {
      pwmessages::WindowSpec spec;
      spec.className = QStringLiteral("PWShadowPreview");
      spec.style = WS_CHILD | WS_VISIBLE;
      spec.parent = m_hWnd;
      spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return PreviewProc(this, hwnd, message, wParam, lParam);
      };
      // Two extra pixels on each side leave room for the two one-pixel frames that DrawPreview
      // puts around the area. PreviewProc subtracts the same 2 to find its origin, so the numbers
      // have to change together.
      const RECT around{m_previewArea.left - 2, m_previewArea.top - 2, m_previewArea.right + 2, m_previewArea.bottom + 2};
      m_previewWindow.Create(spec, WS_CHILD | WS_VISIBLE, 0, around, false, page);
    }
  }
  // The typed size is checked when the size field lets the focus go.
  if (auto* size = qobject_cast<QComboBox*>(GetDlgItem(kIdSize)); size && size->lineEdit()) {
    QLineEdit* edit = size->lineEdit();
    // The field completes nothing: a typed 1 stays 1.
    size->setCompleter(nullptr);
    // The list takes the focus for its field.
    QObject::connect(qApp, &QApplication::focusChanged, edit, [this, size, edit](QWidget* old, QWidget* now) {
      // The combo box and its line edit count as one place, so focus passing between the two does
      // not trigger the size check.
      const auto inside = [&](QWidget* w) { return w == size || w == edit; };
      if (inside(old) && !inside(now)) OnSizeKillFocus();
    });
    // textEdited fires for typing but not for text set by code. It only marks the page as
    // modified; the size group is booked in OnSizeKillFocus, once the number is known to be valid
    // and different.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] {
      if (m_textStyle && m_sizeCombo.IsAttached()) SetModified(TRUE);
    });
  }
  // 5.
  m_textStyle = sheet->GetTextStyle();
  // From here on m_textStyle is set, which the message handlers also take as the sign that the
  // page is ready for notifications.
  TextStyle& s = *m_textStyle;
  // 6.
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kIdFont))) combo->view()->setMinimumWidth(combo->width() * 3 / 2);
  // 7.
  if (m_fontList.empty()) OnEnumerateFonts();
  // 8.
  FillFontCombo();
  // 9.
  auto* sizes = qobject_cast<QComboBox*>(GetDlgItem(kIdSize));
  // These sizes are added on top of whatever FillFontCombo, through OnFontSelChange, has already
  // put in the list.
  for (unsigned size : {8u, 9u, 10u, 12u, 14u, 18u, 24u, 28u, 36u, 48u, 72u}) InsertSizeItem(sizes, QString::number(size), false);
  InsertSizeItem(sizes, QString::number(int(s.size)), true);
  // 10.
  m_strikeOut = (s.face & kStrikeOut) ? 1 : 0;
  m_underline = (s.face & kUnderline) ? 1 : 0;
  m_superscript = (s.styleFlags & kSuper) ? 1 : 0;
  m_subscript = (s.styleFlags & kSub) ? 1 : 0;
  // 11.
  m_textColorButton.SetColorIndex(int8_t(s.color) < 0 ? 0 : s.color);
  m_shadowColorButton.SetColorIndex(int8_t(s.textShadowColor) < 0 ? 0 : s.textShadowColor);
  // 12.
  CheckRadioButton(kIdAlignLeft, kIdAlignRight,
                   (s.align & kCentre) ? kIdAlignCentre : (s.align & kRight) ? kIdAlignRight : kIdAlignLeft);
  // 13.
  if (s.textShadowOn == 0) s.textShadowDx = s.textShadowDy = 0;
  // When the shadow is off, both offsets have just been zeroed in the style, so the spins show 0
  // and not a leftover distance.
  m_shadowDySpin.SetPos32(s.textShadowDy);
  m_shadowDxSpin.SetPos32(s.textShadowDx);
  // 14.
  UpdateData(FALSE);
  // 15.
  if (textMode) {
    m_textColorButton.SetSwatchWhenDisabled(FALSE);
    m_shadowColorButton.SetSwatchWhenDisabled(FALSE);
    m_textColorButton.EnableWindow(FALSE);
    m_shadowColorButton.EnableWindow(FALSE);
  }
  // 16.
  m_loading = false;
  m_edited = 0;
  SetModified(FALSE);
  return TRUE;
}

// Frees the old list before collecting again, so a repeated call replaces the entries. It runs at
// initialisation when the list is empty and again on kEnumerateFontsMessage.
void CObjEditFonts::OnEnumerateFonts() {
  FreeFontList(m_fontList);
  EnumFontFaces(pwgdi::ScreenDC(), m_fontList, FontListVariant::kPage);
}

// Lists the fonts and selects the one whose number the style holds. MatchFixedString compares
// whole names without regard to case. If the number has no name or the name is not in the list,
// nothing is selected and the style keeps its font.
void CObjEditFonts::FillFontCombo() {
  auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kIdFont));
  if (!combo || !m_textStyle) return;
  ListFontsInCombo(combo, m_fontList, m_fontImages, FontListVariant::kPage);
  char16_t name[256] = {};
  if (!GetFontNameForNumber(m_textStyle->font, name)) return;
  const int index = combo->findText(QString::fromUtf16(name), Qt::MatchFixedString);
  if (index < 0) return;
  combo->setCurrentIndex(index);
  OnFontSelChange();
}

// Rebuilds the style, size and script lists for the chosen font, then tries to find the style's
// current values in them. Where the font lacks the style or script, the first entry is taken and
// written back into the TextStyle, so one font change can alter other attributes too.
// FillFontCombo also calls this during loading, when Edited ignores it.
void CObjEditFonts::OnFontSelChange() {
  auto* font = qobject_cast<QComboBox*>(GetDlgItem(kIdFont));
  auto* styles = qobject_cast<QComboBox*>(GetDlgItem(kIdStyle));
  auto* sizes = qobject_cast<QComboBox*>(GetDlgItem(kIdSize));
  auto* scripts = qobject_cast<QComboBox*>(GetDlgItem(kIdScript));
  // 1.
  if (!font || font->currentIndex() < 0 || !m_textStyle) return;
  Edited(kFontGroup);
  TextStyle& s = *m_textStyle;
  // 2.
  const QString text = font->currentText().left(255);
  const uint32_t parameter = font->currentData().toUInt();
  // 3.
  const std::u16string wide = text.toStdU16String();
  const int16_t number = GetFontNumberForName(wide.c_str());
  // 4.
  styles->clear();
  sizes->clear();
  scripts->clear();
  AddStyleItems(styles, FontListVariant::kPage);
  FaceDetailsContext context;
  context.styles = styles;
  context.sizes = sizes;
  context.scripts = scripts;
  context.defaultSizes = &DefaultFontSizes();
  context.variant = FontListVariant::kPage;
  const HDC dc = pwmessages::GetDC(m_hWnd);
  EnumFaceDetails(dc, text, context);
  // Only a device context that was really obtained may be released.
  if (dc) pwmessages::ReleaseDC(m_hWnd, dc);
  // 5.
  const uint32_t wanted = ((s.face & kItalic) ? 0x10000u : 0u) | ((s.face & kBold) ? 700u : 400u);
  // Style entries hold the weight in the low 16 bits and 1 for italic in the high ones. Bold
  // italic is therefore looked up as 0x10000 | 700 = 0x102BC, and only an exact match counts.
  int style = -1;
  for (int i = 0; i < styles->count() && style < 0; ++i)
    if (styles->itemData(i).toUInt() == wanted) style = i;
  if (style >= 0) {
    styles->setCurrentIndex(style);
  } else {
    if (styles->count() > 0) AddStyleItems(styles, FontListVariant::kPage);
    styles->setCurrentIndex(0);
    // With an empty list itemData gives an invalid QVariant, d becomes 0, and the face ends up
    // neither bold nor italic.
    const uint32_t d = styles->itemData(0).toUInt();
    s.face = uint8_t(s.face & ~(kBold | kItalic));
    if ((d & 0xFFFF) > 400) s.face |= kBold;
    if ((d >> 16) == 1) s.face |= kItalic;
  }
  // 6.
  if (sizes->count() == 0)
    for (unsigned size : DefaultFontSizes()) sizes->addItem(QString::number(size), QVariant::fromValue(uint32_t(size)));
  // The comparison uses the absolute value, so a stored size of -12 finds the entry 12. When no
  // entry fits, the number is merely shown in the edit field and the style's size stays as it is.
  int size = -1;
  for (int i = 0; i < sizes->count() && size < 0; ++i)
    if (sizes->itemText(i).trimmed().toInt() == std::abs(int(s.size))) size = i;
  if (size >= 0)
    sizes->setCurrentIndex(size);
  else
    sizes->setEditText(QString::number(int(s.size)));
  // 7.
  const uint16_t word = uint16_t(s.styleKey);
  // Scripts are compared by their low byte alone, because the high byte of styleKey belongs to the
  // font and is replaced at the end.
  int script = -1;
  for (int i = 0; i < scripts->count() && script < 0; ++i)
    if ((scripts->itemData(i).toUInt() & 0xFF) == (word & 0xFF)) script = i;
  if (script >= 0) {
    scripts->setCurrentIndex(script);
  } else if (scripts->count() > 0) {
    scripts->setCurrentIndex(0);
    const uint32_t d = scripts->itemData(0).toUInt();
    // Packs an entry into 16 bits: data 0x00220080 gives 0x2280, the low byte from the bottom and
    // the high byte from the upper half.
    s.styleKey = int16_t(((d >> 16) << 8) | (d & 0xFF));
  }
  // 8.
  s.font = number;
  // Keeps the script byte settled above and takes the high byte from the font entry. A low byte of
  // 0x80 with parameter 0x00310000 gives 0x3180. This must come after the script step, which may
  // have rewritten the whole word.
  s.styleKey = int16_t((uint16_t(s.styleKey) & 0xFF) | ((parameter >> 16) << 8));
}

// Reduces the entry's weight to a single bold bit: everything above 400 is bold. Data 0x10258 is
// weight 600 with italic, so both bits are set. The other face bits, underline and strike-out, are
// kept.
void CObjEditFonts::OnStyleSelChange() {
  auto* styles = qobject_cast<QComboBox*>(GetDlgItem(kIdStyle));
  if (!styles || styles->currentIndex() < 0) return;
  Edited(kStyleGroup);
  const uint32_t d = styles->currentData().toUInt();
  TextStyle& s = *m_textStyle;
  s.face = uint8_t(s.face & ~(kBold | kItalic));
  if ((d >> 16) == 1) s.face |= kItalic;
  if ((d & 0xFFFF) >= 401) s.face |= kBold;
}

void CObjEditFonts::OnSizeSelChange() {
  auto* sizes = qobject_cast<QComboBox*>(GetDlgItem(kIdSize));
  if (!sizes || sizes->currentIndex() < 0) return;
  Edited(kSizeGroup);
  // Marks the new size as not yet sent; OnApply sets the flag again after its canvas step.
  m_sizeApplied = FALSE;
  m_textStyle->size = int8_t(sizes->currentData().toUInt() & 0xFF);
}

// Checks a typed size once the field loses the focus. toInt gives 0 for text that is no whole
// number, so "abc" and "10.5" are refused just like 0. The upper limit of 127 is the largest value
// an int8_t can hold.
void CObjEditFonts::OnSizeKillFocus() {
  auto* sizes = qobject_cast<QComboBox*>(GetDlgItem(kIdSize));
  if (!sizes || !m_textStyle) return;
  const QString text = sizes->currentText();
  const int n = text.trimmed().toInt();
  if (n < 2 || n > 127) {
    MessageWithNumbers(m_hWnd, kSizeMessage, {});
    sizes->setCurrentIndex(n < 2 ? 0 : 15);
    return;
  }
  // The lines below read currentData, so they rely on this call having made the typed size the
  // current entry.
  InsertSizeItem(sizes, text, true);
  // Compared before the assignment, so that passing through the field without changing the size
  // does not book an edit.
  if (int8_t(sizes->currentData().toUInt() & 0xFF) != m_textStyle->size) Edited(kSizeGroup);
  m_textStyle->size = int8_t(sizes->currentData().toUInt() & 0xFF);
}

void CObjEditFonts::OnScriptSelChange() {
  auto* scripts = qobject_cast<QComboBox*>(GetDlgItem(kIdScript));
  if (!scripts || scripts->currentIndex() < 0) return;
  Edited(kFontGroup);
  const uint32_t d = scripts->currentData().toUInt();
  m_textStyle->styleKey = int16_t(((d >> 16) << 8) | (d & 0xFF));
}

// UpdateData(TRUE) has to come first, since the cases read the new button states from the members.
// Superscript and subscript exclude each other: switching one on also clears the other's button,
// member and style flag, and leaving out one of the three would let them disagree. Both share
// kScriptGroup, so a single booking covers the pair.
void CObjEditFonts::OnCheck(int id) {
  UpdateData(TRUE);
  TextStyle& s = *m_textStyle;
  switch (id) {
    case kIdStrikeOut:
      Edited(kStrikeOutGroup);
      s.face = uint8_t(m_strikeOut ? s.face | kStrikeOut : s.face & ~kStrikeOut);
      break;
    case kIdUnderline:
      Edited(kUnderlineGroup);
      s.face = uint8_t(m_underline ? s.face | kUnderline : s.face & ~kUnderline);
      break;
    case kIdSuperscript:
      Edited(kScriptGroup);
      s.styleFlags = uint8_t(m_superscript ? s.styleFlags | kSuper : s.styleFlags & ~kSuper);
      if (IsDlgButtonChecked(kIdSubscript)) {
        CheckDlgButton(kIdSubscript, FALSE);
        m_subscript = 0;
        s.styleFlags = uint8_t(s.styleFlags & ~kSub);
      }
      break;
    case kIdSubscript:
      Edited(kScriptGroup);
      s.styleFlags = uint8_t(m_subscript ? s.styleFlags | kSub : s.styleFlags & ~kSub);
      if (IsDlgButtonChecked(kIdSuperscript)) {
        CheckDlgButton(kIdSuperscript, FALSE);
        m_superscript = 0;
        s.styleFlags = uint8_t(s.styleFlags & ~kSuper);
      }
      break;
    default: break;
  }
}

void CObjEditFonts::OnAlign(int id) {
  UpdateData(TRUE);
  Edited(kAlignGroup);
  const uint8_t bit = id == kIdAlignLeft ? kLeft : id == kIdAlignCentre ? kCentre : kRight;
  // Clears all three alignment bits before setting one and keeps the rest of the byte: 0x09 with
  // centre chosen becomes 0x08 | 0x02 = 0x0A.
  m_textStyle->align = uint8_t((m_textStyle->align & ~(kLeft | kCentre | kRight)) | bit);
}

// The shadow has no switch of its own; it is on exactly when at least one offset is not zero. Code
// that changes an offset calls this afterwards.
void CObjEditFonts::SetShadowFlag() {
  TextStyle& s = *m_textStyle;
  s.textShadowOn = (s.textShadowDx != 0 || s.textShadowDy != 0) ? 1 : 0;
}

// Runs on every change of the field, so a half-typed or out-of-range entry is passed over
// silently; OnShadowOffsetKillFocus deals with it later.
void CObjEditFonts::OnShadowOffsetChange(bool horizontal) {
  BOOL ok = FALSE;
  const int value = GetDlgItemInt(horizontal ? kIdDx : kIdDy, &ok);
  if (!ok || value < kLeastOffset || value > kMostOffset || !m_textStyle) return;
  int8_t& offset = horizontal ? m_textStyle->textShadowDx : m_textStyle->textShadowDy;
  // While loading or dragging, the field often just repeats what the style already holds, and then
  // there is nothing to store or redraw.
  if (offset == value && m_loading) return;
  Edited(kShadowGroup);
  offset = int8_t(value);
  SetShadowFlag();
  RedrawPreview();
}

// Reports an entry that is no number or lies outside -15 to 15, then puts back the offset in the
// style, which is the last one accepted.
void CObjEditFonts::OnShadowOffsetKillFocus(bool horizontal) {
  BOOL ok = FALSE;
  const int value = GetDlgItemInt(horizontal ? kIdDx : kIdDy, &ok);
  if (ok && value >= kLeastOffset && value <= kMostOffset) return;
  MessageWithNumbers(m_hWnd, kOffsetMessage, {value, kLeastOffset, kMostOffset});
  (horizontal ? m_shadowDxSpin : m_shadowDySpin)
      .SetPos32(horizontal ? m_textStyle->textShadowDx : m_textStyle->textShadowDy);
}

// Returns 1 for the two buttons of this page and 0 for other ids. Only the shadow colour needs a
// redraw, because the preview paints the letter in white whatever the text colour is.
LRESULT CObjEditFonts::OnColorChanged(LPARAM id) {
  if (int(id) == kIdTextColor) {
    Edited(kColorGroup);
    m_textStyle->color = uint8_t(m_textColorButton.GetColorIndex());
    return 1;
  }
  if (int(id) == kIdShadowColor) {
    Edited(kShadowGroup);
    m_textStyle->textShadowColor = uint8_t(m_shadowColorButton.GetColorIndex());
    RedrawPreview();
    return 1;
  }
  return 0;
}

void CObjEditFonts::OnVScroll(UINT code, UINT pos, int controlId) {
  // A step of a spin: the edit shows the new value, which counts as typed.
  if ((controlId == kIdDxSpin || controlId == kIdDySpin) && m_textStyle) {
    OnShadowOffsetChange(controlId == kIdDxSpin);
    return;
  }
  CPropertyPage::OnVScroll(code, pos, controlId);
}

BOOL CObjEditFonts::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  // Until the style is set, notifications go to the base class; the handlers below dereference
  // m_textStyle, several without testing it themselves.
  if (m_textStyle) {
    if (code == BN_CLICKED && (id == kIdStrikeOut || id == kIdUnderline || id == kIdSuperscript || id == kIdSubscript)) {
      OnCheck(id);
      return TRUE;
    }
    if (code == BN_CLICKED && (id == kIdAlignLeft || id == kIdAlignCentre || id == kIdAlignRight)) {
      OnAlign(id);
      return TRUE;
    }
    if (code == CBN_SELCHANGE) {
      if (id == kIdFont) OnFontSelChange();
      else if (id == kIdSize) OnSizeSelChange();
      else if (id == kIdStyle) OnStyleSelChange();
      else if (id == kIdScript) OnScriptSelChange();
      if (id == kIdFont || id == kIdSize || id == kIdStyle || id == kIdScript) return TRUE;
    }
    if ((id == kIdDx || id == kIdDy) && code == EN_CHANGE) {
      OnShadowOffsetChange(id == kIdDx);
      return TRUE;
    }
    if ((id == kIdDx || id == kIdDy) && code == EN_KILLFOCUS) {
      OnShadowOffsetKillFocus(id == kIdDx);
      return TRUE;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT CObjEditFonts::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_textStyle) {
    if (message == WM_COLOR_CHOICE) return OnColorChanged(lParam);
    if (message == kEnumerateFontsMessage) {
      OnEnumerateFonts();
      return 0;
    }
    // The message still goes on to the base class after the list is freed.
    if (message == WM_DESTROY) FreeFontList(m_fontList);
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

void CObjEditFonts::RedrawPreview() {
  if (m_previewWindow.Exists()) pwmessages::InvalidateRect(m_previewWindow.Hwnd(), nullptr, true);
}

void CObjEditFonts::OnLButtonDown(POINT pt) {
  if (!m_textStyle) return;
  // The letter is drawn shifted by the negative offset, so adding the offset brings the click back
  // to the letter's unshifted bars. With an offset of 5, a stem at x 252 to 268 appears at 247 to
  // 263, and a click at 250 is tested as 255.
  const POINT moved{pt.x + m_textStyle->textShadowDx, pt.y + m_textStyle->textShadowDy};
  if (!PtInRect(m_letterTop, moved) && !PtInRect(m_letterStem, moved)) return;
  // Capture keeps mouse messages coming to the preview window when the drag leaves it.
  pwpalette::SetCapture(m_previewWindow.Hwnd());
  m_dragging = 1;
  m_lastMouse = pt;
}

// The shadow stays put and the letter follows the mouse, so the offset grows against the movement:
// from x 260 to 257 the offset rises by 3. Each axis is clamped on its own, so the letter can
// still slide along one when the other has reached its limit.
void CObjEditFonts::OnMouseMove(POINT pt) {
  if (!m_dragging || !m_textStyle || (Sheet() && Sheet()->IsTextMode())) return;
  TextStyle& s = *m_textStyle;
  const int dx = std::clamp(s.textShadowDx + (m_lastMouse.x - pt.x), kLeastOffset, kMostOffset);
  const int dy = std::clamp(s.textShadowDy + (m_lastMouse.y - pt.y), kLeastOffset, kMostOffset);
  if (dx != s.textShadowDx || dy != s.textShadowDy) {
    // Stored before the spins are set, so that their change notifications find the same value in
    // OnShadowOffsetChange and return early.
    s.textShadowDx = int8_t(dx);
    s.textShadowDy = int8_t(dy);
    // The spins show the offsets; their edits' change is the drag's, not an edit of the user.
    const bool loading = m_loading;
    m_loading = true;
    m_shadowDxSpin.SetPos32(dx);
    m_shadowDySpin.SetPos32(dy);
    m_loading = loading;
    SetShadowFlag();
    if (m_previewWindow.Exists()) {
      pwmessages::InvalidateRect(m_previewWindow.Hwnd(), nullptr, true);
      // Paints at once instead of waiting for the queue, so the letter keeps up with the mouse.
      pwmessages::UpdateWindow(m_previewWindow.Hwnd());
    }
  }
  // Updated even when the offset is held at its limit, so the letter moves again as soon as the
  // mouse turns back.
  m_lastMouse = pt;
}

void CObjEditFonts::OnLButtonUp() {
  if (!m_dragging) return;
  pwpalette::ReleaseCapture();
  m_dragging = 0;
}

// Paints back to front: area, shadow, white letter, frames. The stored rectangles are in page
// coordinates and origin is the preview window's corner in the page, so local() subtracts it.
void CObjEditFonts::DrawPreview(HDC dc, POINT origin) {
  if (!m_textStyle) return;
  auto local = [origin](RECT r) { return Offset(r, -origin.x, -origin.y); };
  pwpalette::FillSolidRect(dc, local(m_previewArea), GetSysColor(COLOR_3DLIGHT));
  const COLORREF shadow = m_shadowColorButton.GetColor();
  // A shadow colour close to the button face would be hard to see, so its bars get an outline.
  // Otherwise they grow by one pixel to the right and below.
  const bool outlined = ColorsAreClose(shadow, GetSysColor(COLOR_BTNFACE), 14);
  RECT top = local(m_letterTop), stem = local(m_letterStem);
  if (!outlined) {
    ++top.right, ++top.bottom;
    ++stem.right, ++stem.bottom;
  }
  for (const RECT& bar : {top, stem}) {
    pwpalette::FillSolidRect(dc, bar, shadow);
    if (outlined) pwpalette::Draw3dRect(dc, bar, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
  }
  // Refills the inside of the top bar, because the stem's outline has drawn its sides across it;
  // without this the T would show lines where the bars meet.
  pwpalette::FillSolidRect(dc, RECT{top.left + 1, top.top + 1, top.right - 1, top.bottom - 1}, shadow);
  // Negated because the offset places the shadow relative to the text, while here the shadow is
  // fixed: an offset of (5, 3) draws the letter 5 pixels left and 3 up.
  const int dx = -m_textStyle->textShadowDx, dy = -m_textStyle->textShadowDy;
  pwpalette::FillSolidRect(dc, Offset(local(m_letterTop), dx, dy), RGB(255, 255, 255));
  pwpalette::FillSolidRect(dc, Offset(local(m_letterStem), dx, dy), RGB(255, 255, 255));
  RECT frame = local(m_previewArea);
  frame = RECT{frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1};
  pwpalette::Draw3dRect(dc, frame, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  frame = RECT{frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1};
  pwpalette::Draw3dRect(dc, frame, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
}

LRESULT CObjEditFonts::PreviewProc(CObjEditFonts* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The preview window lies two pixels outside the preview area.
  const POINT origin{page->m_previewArea.left - 2, page->m_previewArea.top - 2};
  // The int16_t casts keep the sign. During a captured drag the mouse can be left of or above the
  // window, and 0xFFFB has to be read as -5, not 65531.
  auto pagePoint = [&] { return POINT{int16_t(LOWORD(lParam)) + origin.x, int16_t(HIWORD(lParam)) + origin.y}; };
  switch (message) {
    // Claims the background as erased, since WM_PAINT fills the whole client area itself; erasing
    // first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      if (HDC dc = pwmessages::BeginPaint(hwnd, &ps)) {
        RECT c{};
        pwmessages::GetClientRect(hwnd, &c);
        pwpalette::FillSolidRect(dc, c, GetSysColor(COLOR_BTNFACE));
        page->DrawPreview(dc, origin);
      }
      pwmessages::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: page->OnLButtonDown(pagePoint()); return 0;
    case WM_MOUSEMOVE: page->OnMouseMove(pagePoint()); return 0;
    case WM_LBUTTONUP: page->OnLButtonUp(); return 0;
    default: return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// Handles Alt+C and Alt+W, the letters marked in the two colour labels. The button gets the focus
// and then a space key press (0x20), as if pressed from the keyboard. The key is consumed even
// when the button is disabled, so it goes no further.
BOOL CObjEditFonts::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && m_textStyle && (QApplication::keyboardModifiers() & Qt::AltModifier)) {
    CColorButton* button = msg->wParam == 'C' ? &m_textColorButton : msg->wParam == 'W' ? &m_shadowColorButton : nullptr;
    if (button) {
      if (button->IsWindowEnabled() && button->GetWidget()) {
        button->GetWidget()->setFocus(Qt::ShortcutFocusReason);
        pwmessages::SendMessage(button->m_hWnd, WM_KEYDOWN, WPARAM(0x20), 0);
      }
      return TRUE;
    }
  }
  (void)PageFocus;
  return CPropertyPage::PreTranslateMessage(msg);
}

// Rebuilds m_charFormat from an empty structure each time. dwMask names the fields that hold a
// usable value, and ApplyToCanvas checks it for font, size, colour and shadow before sending them.
void CObjEditFonts::BuildCharFormat() {
  const TextStyle& s = *m_textStyle;
  CHARFORMAT2W& f = m_charFormat;
  f = CHARFORMAT2W{};
  f.cbSize = sizeof f;
  ColorSetInfo colours{};
  std::vector<UINT> separators;
  std::vector<QString> titles;
  AskMainWindowColorSet(&colours, &separators, &titles);
  // Without a colour table, or with an index beyond its end, CFM_COLOR stays unset and no colour
  // is sent.
  if (colours.colors && s.color < colours.count) {
    f.crTextColor = colours.colors[s.color] | 0x02000000;
    f.dwMask |= CFM_COLOR;
  }
  char16_t name[256] = {};
  if (GetFontNameForNumber(s.font, name)) {
    // Copies at most LF_FACESIZE - 1 characters; the structure was zeroed, so the name always
    // stays terminated.
    for (int i = 0; i < LF_FACESIZE - 1 && name[i]; ++i) f.szFaceName[i] = name[i];
    f.dwMask |= CFM_FACE;
  }
  f.dwMask |= CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SUPERSCRIPT | CFM_SUBSCRIPT;
  if (s.face & kBold) f.dwEffects |= CFE_BOLD;
  if (s.face & kItalic) f.dwEffects |= CFE_ITALIC;
  if (s.face & kUnderline) f.dwEffects |= CFE_UNDERLINE;
  if (s.face & kStrikeOut) f.dwEffects |= CFE_STRIKEOUT;
  if (s.styleFlags & kSuper) f.dwEffects |= CFE_SUPERSCRIPT;
  if (s.styleFlags & kSub) f.dwEffects |= CFE_SUBSCRIPT;
  if (s.size >= 0) {
    // Heights are in twentieths of a point, so 12 points become 240. ApplyToCanvas divides by 20
    // again.
    f.yHeight = s.size * 20;
    f.dwMask |= CFM_SIZE;
  }
  f.dwMask |= CFM_SHADOW;
  // Packs the shadow into one DWORD: dx in the lowest byte, then dy, colour and the on flag. With
  // dx 3, dy -2, colour 5 and on 1 the result is 0x0105FE03. The uint8_t casts are needed because
  // a negative offset would otherwise fill the higher bytes with ones.
  f.dwReserved = DWORD(uint8_t(s.textShadowDx)) | DWORD(uint8_t(s.textShadowDy)) << 8 |
                 DWORD(s.textShadowColor) << 16 | DWORD(s.textShadowOn) << 24;
  const uint16_t set = uint16_t(s.styleKey);
  f.bPitchAndFamily = BYTE(set >> 8);
  // Character set 255 (OEM) is replaced by 1, the default character set.
  f.bCharSet = (set & 0xFF) == 255 ? 1 : BYTE(set & 0xFF);
  f.dwMask |= CFM_CHARSET;
}

// Sends the canvas one call per kind of attribute, and only for groups in m_edited, so attributes
// the user left alone are not overwritten on the object.
void CObjEditFonts::ApplyToCanvas(ObjEditCanvasCalls* canvas) {
  BuildCharFormat();
  const CHARFORMAT2W& f = m_charFormat;
  // Each group of the character format only when the user set it here.
  if ((m_edited & kFontGroup) && (f.dwMask & CFM_FACE)) {
    const QString face = QString::fromUtf16(f.szFaceName);
    if (f.dwMask & CFM_CHARSET) canvas->SetTextFont(face, f.bCharSet, f.bPitchAndFamily);
    else canvas->SetTextFont(face, 0, 0);
  }
  if ((m_edited & kSizeGroup) && (f.dwMask & CFM_SIZE)) canvas->SetTextSize(std::abs(int(f.yHeight / 20)));
  const int colour = m_textColorButton.GetColorIndex();
  if ((m_edited & kColorGroup) && (f.dwMask & CFM_COLOR) && colour >= 0) canvas->SetTextColor(colour & 0xFF);
  uint32_t mask = 0;
  if (m_edited & kStyleGroup) mask |= 0x800 | 0x1000;
  if (m_edited & kUnderlineGroup) mask |= 0x2000;
  if (m_edited & kStrikeOutGroup) mask |= 0x20000;
  if (m_edited & kScriptGroup) mask |= 0x0C000000;
  if (mask) {
    // These bytes describe the complete face and script state, even for groups that were not
    // edited; the mask tells which of them count.
    const uint8_t face = uint8_t(((f.dwEffects & CFE_BOLD) ? kBold : 0) | ((f.dwEffects & CFE_ITALIC) ? kItalic : 0) |
                                 ((f.dwEffects & CFE_UNDERLINE) ? kUnderline : 0) |
                                 ((f.dwEffects & CFE_STRIKEOUT) ? kStrikeOut : 0));
    const uint8_t script =
        uint8_t(((f.dwEffects & CFE_SUPERSCRIPT) ? kSuper : 0) | ((f.dwEffects & CFE_SUBSCRIPT) ? kSub : 0));
    canvas->SetTextFace(mask | 0x40000000, face, script);
  }
  if ((m_edited & kShadowGroup) && (f.dwMask & CFM_SHADOW)) {
    const DWORD r = f.dwReserved;
    // Unpacks dwReserved into the order colour, dx, dy, on: 0x0105FE03 becomes 05, 03, FE, 01. It
    // has to match the packing in BuildCharFormat.
    const uint8_t shadow[8] = {uint8_t(r >> 16), uint8_t(r), uint8_t(r >> 8), uint8_t(r >> 24), 0, 0, 0, 0};
    canvas->SetTextShadow(shadow);
  }
  const TextStyle& s = *m_textStyle;
  if (m_edited & kAlignGroup) canvas->SetTextAlignment((s.align & kLeft) ? 1 : (s.align & kCentre) ? 2 : (s.align & kRight) ? 4 : 0);
}

// Sends the edits only if the page was modified and the sheet is neither in its no-undo state nor
// in text mode. The flags are cleared in every case, so a second Apply without new edits sends
// nothing.
BOOL CObjEditFonts::OnApply() {
  // 1.
  UpdateData(TRUE);
  CObjEditSheet* sheet = Sheet();
  // 2.
  if (m_modified && m_textStyle && sheet && !sheet->IsNoUndo() && !sheet->IsTextMode()) {
    if (ObjEditCanvasCalls* canvas = sheet->GetCanvas()) ApplyToCanvas(canvas);
    m_sizeApplied = TRUE;
  }
  // 3.
  m_modified = 0;
  m_edited = 0;
  return CPropertyPage::OnApply();
}
