/*
 * Runs the line page of the object format sheet: pattern, two colours, width and dash style.
 * OnInitDialog takes a pointer to the sheet's attribute record and loads the controls from it.
 * User actions arrive through OnCommand, OnNotify and WindowProc, are written into that record and
 * then mirrored to the other controls that show the same value. Nothing goes to the canvas until
 * OnApply, which passes the record with a mask of the fields that count. Widths are stored in
 * 1/256 point, shown in points and counted by the spin in quarter points.
 */
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"

IMPLEMENT_DYNAMIC(CObjEditLines, CPropertyPage)

namespace {

using L = CObjEditLines;

constexpr int kQuarterPoints = 64;  // width units in a quarter point
constexpr double kLeastWidth = 0.25, kMostWidth = 24.0;
constexpr int kMixedWidth = -1;

QString T(const char* text) { return QString::fromUtf8(text); }

DialogItem Label(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, 8, SS_LEFT};
}

// Where the pickers sit, in dialog units: they are windows of their own, made with the page.
constexpr QRect kPatternAt{52, 8, 68, 14}, kForeAt{52, 28, 68, 14}, kBackAt{52, 48, 68, 14},
    kWidthAt{52, 68, 68, 14}, kDashAt{196, 50, 92, 14};

// QRect's right() and bottom() name the last pixel inside, while a RECT ends one past it, hence
// the + 1: left 52 and width 68 give right() 119 and a RECT edge of 120.
RECT PixelRect(const QRect& units) {
  const QRect r = MapDialogRect(units);
  return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// A set top bit marks a byte on which the selected objects differ, so 0x80 to 0xFF are mixed and 0
// to 0x7F are real values.
bool IsMixed(uint8_t byte) { return int8_t(byte) < 0; }

// The control with the focus in the page's window, also while that window is not the active one.
QWidget* PageFocus(QWidget* page) {
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return page ? page->window()->focusWidget() : nullptr;
}

}  // namespace

// The spin has no buddy style, so it never writes the edit's text itself; OnNotify does that
// through FormatWidthText.
void RegisterLinesTemplate() {
  DialogTemplate t;
  t.cx = 300;
  t.cy = 130;
  t.caption = T("線");
  t.items = {
      Label(L::kIdPatternLabel, "パターン(&P):", 8, 11, 42),
      Label(L::kIdForeLabel, "前景色(&F):", 8, 31, 42),
      Label(L::kIdBackLabel, "背景色(&B):", 8, 51, 42),
      Label(L::kIdWidthLabel, "幅(&W):", 8, 71, 42),
      {DialogItemClass::Button, L::kIdCustomWidth, T("指定(&U):"), 8, 92, 42, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {DialogItemClass::Edit, L::kIdWidthEdit, QString(), 52, 91, 58, 12, WS_TABSTOP},
      {DialogItemClass::UpDown, L::kIdWidthSpin, QString(), 110, 91, 10, 12, UDS_ARROWKEYS | UDS_ALIGNRIGHT},
      {DialogItemClass::Button, L::kIdDashGroup, QString(), 136, 6, 158, 116, BS_GROUPBOX},
      {DialogItemClass::Button, L::kIdDashOn, T("線設定(&D)"), 144, 18, 80, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      Label(L::kIdStyleLabel, "スタイル(&E):", 150, 53, 44),
      Label(L::kIdLengthLabel, "長さ(&C):", 150, 75, 44),
      {DialogItemClass::ComboBox, L::kIdLength, QString(), 196, 72, 92, 60, CBS_DROPDOWNLIST | WS_TABSTOP},
      {DialogItemClass::Button, L::kIdRoundEnds, T("先を丸める(&R)"), 150, 96, 100, 10,
       BS_AUTOCHECKBOX | WS_TABSTOP},
  };
  RegisterDialogTemplate(kLinesPageId, std::move(t));
}

CObjEditLines::CObjEditLines() : CObjEditPage(kLinesPageId) {}

CObjEditLines::~CObjEditLines() {
  m_patternButton.DestroyWindow();
  m_dashButton.DestroyWindow();
  m_widthButton.DestroyWindow();
  m_foreColorButton.DestroyWindow();
  m_backColorButton.DestroyWindow();
}

// Null when the page sits in no sheet or in one of another class; callers test for it.
CObjEditSheet* CObjEditLines::Sheet() const { return dynamic_cast<CObjEditSheet*>(GetSheet()); }

// Keeps a copy of the flag in the page, because OnApply decides by m_modified whether there is
// anything to send.
void CObjEditLines::SetModified(BOOL changed) {
  CPropertyPage::SetModified(changed);
  m_modified = changed;
}

// UpdateData(TRUE) reads the two check boxes into m_customWidth and m_dashOn, UpdateData(FALSE)
// writes them back. Both go together, so each must be current before a write.
void CObjEditLines::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIdWidthEdit, m_widthEdit);
  DDX_Control(dx, kIdWidthSpin, m_widthSpin);
  DDX_Control(dx, kIdLength, m_lengthCombo);
  DDX_Control(dx, kIdRoundEnds, m_roundEnds);
  DDX_Check(dx, kIdCustomWidth, m_customWidth);
  DDX_Check(dx, kIdDashOn, m_dashOn);
}

// Writes points with two decimals and the unit, so a stored 320 shows as 1.25. Without the unit
// string the field keeps its old text.
void CObjEditLines::FormatWidthText(double points) {
  const std::optional<QString> unit = pwresources::LoadStringResource(int32_t(kPointsString));
  if (!unit) return;
  char number[64];
  std::snprintf(number, sizeof number, "%0.02f", points);
  SetDlgItemText(kIdWidthEdit, QString::fromLatin1(number) + QLatin1Char(' ') + *unit);
}

BOOL CObjEditLines::OnInitDialog() {
  // 1.
  CPropertyPage::OnInitDialog();
  ShapeTemplateControls();
  CObjEditSheet* sheet = Sheet();
  if (!sheet) return FALSE;
  m_attributes = sheet->GetObjectAttributes();
  // Remembered now because later edits overwrite the record; OnApply needs to know what was mixed
  // at the start.
  m_widthMixed = m_attributes->lineWidth < 0;
  m_dashMixed = IsMixed(m_attributes->lineStyle);
  m_widthEdited = m_dashEdited = false;
  QWidget* page = GetSafeWidget();
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  // The pickers are made only if they don't exist yet, so running this again reloads their values
  // without creating second windows.
  if (!m_patternButton.Window().Exists()) m_patternButton.Create(child, 0, PixelRect(kPatternAt), m_hWnd, kIdPatternButton, page);
  if (!m_foreColorButton.Window().Exists()) m_foreColorButton.Create(child, 0, PixelRect(kForeAt), m_hWnd, kIdForeColor, page);
  if (!m_backColorButton.Window().Exists()) m_backColorButton.Create(child, 0, PixelRect(kBackAt), m_hWnd, kIdBackColor, page);
  if (!m_widthButton.Window().Exists()) m_widthButton.Create(child, 0, PixelRect(kWidthAt), m_hWnd, kIdWidthButton, page);
  if (!m_dashButton.Window().Exists()) m_dashButton.Create(child, 0, PixelRect(kDashAt), m_hWnd, kIdDashButton, page);
  if (m_lengthCombo.IsAttached() && m_lengthCombo.GetCount() == 0) {
    for (const char* item : {"標準", "長い", "短い", "標準 (長短)"}) m_lengthCombo.AddString(T(item));
  }
  const ObjectAttributes& a = *m_attributes;
  // 2. A mixed index shows as none.
  m_foreColorButton.SetColorIndex(IsMixed(a.lineColor) ? -1 : a.lineColor);
  m_backColorButton.SetColorIndex(IsMixed(a.lineBackColor) ? -1 : a.lineBackColor);
  // 3.
  m_patternButton.SetSelection(a.linePattern);
  if (std::optional<QString> title = pwresources::LoadStringResource(int32_t(kPatternTitle)))
    m_patternButton.Palette().SetTitle(*title);
  // The pattern samples have to be drawn in some colour, so a mixed one becomes index 0 here, not
  // -1 as on the colour buttons.
  m_patternButton.SetPatternColor(IsMixed(a.lineColor) ? 0 : a.lineColor, TRUE);
  m_patternButton.SetPatternColor(IsMixed(a.lineBackColor) ? 0 : a.lineBackColor, FALSE);
  // 4.
  const int widthIndex = CLineWidthPalette::WidthToIndex(a.lineWidth);
  m_widthButton.SetSelection(widthIndex);
  // 5.
  UpdateData(FALSE);
  // Positions are quarter points: 1 to 96 is 0.25 to 24 points, the same limits as kLeastWidth and
  // kMostWidth.
  m_widthSpin.SetRange32(1, 96);
  m_widthSpin.SetPos32(a.lineWidth >> 6);
  FormatWidthText(a.lineWidth / 256.0);
  // 6.
  m_customWidth = widthIndex == kLineWidthCustomItem;
  // 7.
  m_dashOn = a.lineStyle != 0;
  // The style byte packs three things: bits 0-3 the dash pattern, bits 4-5 the length item, 0x40
  // the round ends. For 0x52 that is pattern 2, length item 1 and round ends on.
  m_lengthCombo.SetCurSel((a.lineStyle >> 4) & 3);
  m_roundEnds.SetCheck((a.lineStyle & 0x40) ? 1 : 0);
  m_dashButton.SetSelection(a.lineStyle);
  // 8.
  UpdateData(FALSE);
  // Both helpers go by m_customWidth and m_dashOn, so they run after those are set.
  EnableCustomWidth();
  EnableDash();
  // Comes last, so that a change notice raised while the controls were being filled does not leave
  // the page marked as modified.
  SetModified(FALSE);
  return FALSE;
}

void CObjEditLines::EnableCustomWidth() {
  m_widthSpin.EnableWindow(m_customWidth != 0);
  m_widthEdit.EnableWindow(m_customWidth != 0);
}

void CObjEditLines::EnableDash() {
  const BOOL on = m_dashOn != 0;
  for (int id : {kIdDashGroup, kIdStyleLabel, kIdLengthLabel, kIdLength, kIdRoundEnds}) EnableDlgItem(id, on);
  m_dashButton.EnableWindow(on);
  if (QWidget* group = GetDlgItem(kIdDashGroup)) group->update();
}

BOOL CObjEditLines::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  // Controls can send notices before OnInitDialog has fetched the record; those go to the base
  // class, as the cases below use the pointer unchecked.
  if (!m_attributes) return CPropertyPage::OnCommand(wParam, lParam);
  switch (id) {
    case kIdCustomWidth:
      if (code != BN_CLICKED) break;
      UpdateData(TRUE);
      EnableCustomWidth();
      return TRUE;
    case kIdDashOn:
      if (code != BN_CLICKED) break;
      UpdateData(TRUE);
      // Switching dashes off clears the whole byte, length and round ends included. Switching them
      // on only enables the controls; the record changes when one of them is used.
      if (!m_dashOn) {
        SetModified(TRUE);
        m_dashEdited = true;
        m_attributes->lineStyle = 0;
        m_dashButton.SetSelection(0);
      }
      EnableDash();
      return TRUE;
    case kIdRoundEnds:
      if (code != BN_CLICKED) break;
      SetModified(TRUE);
      m_dashEdited = true;
      m_attributes->lineStyle = uint8_t((m_attributes->lineStyle & ~0x40) | (m_roundEnds.GetCheck() == 1 ? 0x40 : 0));
      m_dashButton.SetSelection(m_attributes->lineStyle);
      return TRUE;
    case kIdLength: {
      if (code != CBN_SELCHANGE) break;
      const int selection = m_lengthCombo.GetCurSel();
      if (selection < 0) return TRUE;
      // Replaces bits 4-5 alone: item 2 on a style of 0x42 gives 0x62.
      m_attributes->lineStyle = uint8_t((m_attributes->lineStyle & ~0x30) | ((selection & 3) << 4));
      SetModified(TRUE);
      m_dashEdited = true;
      m_dashButton.SetSelection(m_attributes->lineStyle);
      return TRUE;
    }
    case kIdWidthEdit:
      // Typing only marks the page as modified. The number is read when the focus leaves, so
      // half-typed values are not rejected.
      if (code == EN_CHANGE) {
        SetModified(TRUE);
        return TRUE;
      }
      if (code == EN_KILLFOCUS) {
        OnWidthKillFocus();
        return TRUE;
      }
      break;
    default: break;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// Takes over a typed width. Text without a leading number reads as 0 and is refused like any other
// value out of range.
void CObjEditLines::OnWidthKillFocus() {
  const QString text = GetDlgItemText(kIdWidthEdit);
  const QByteArray bytes = text.toUtf8();
  // The leading number; the unit after it is not read.
  const double value = std::strtod(bytes.constData(), nullptr);
  if (value < kLeastWidth || value > kMostWidth) {
    if (std::optional<QString> format = pwresources::LoadStringResource(int32_t(kWidthMessage))) {
      QByteArray f = format->toUtf8();
      char buffer[512];
      // The resource text is the format string, so it must take a string and then two doubles, in
      // this order.
      std::snprintf(buffer, sizeof buffer, f.constData(), bytes.constData(), kLeastWidth, kMostWidth);
      pwui::MessageBox(m_hWnd, QString::fromUtf8(buffer), QString(), MB_OK);
    } else {
      pwui::MessageBeep(MB_OK);
    }
    // The record was not touched, so the last accepted width is put back from it.
    m_widthSpin.SetPos32(m_attributes->lineWidth >> 6);
    FormatWidthText(m_attributes->lineWidth / 256.0);
    return;
  }
  // The cast cuts to whole 1/256 points and the spin rounds down to a quarter: 1.33 is stored as
  // 340 and puts the spin at 5. The most, 24 points, is 6144 and fits in 16 bits.
  m_attributes->lineWidth = int16_t(value * 256.0);
  m_widthEdited = true;
  m_widthButton.SetSelection(CLineWidthPalette::WidthToIndex(m_attributes->lineWidth));
  m_widthSpin.SetPos32(m_attributes->lineWidth >> 6);
}

// Handles a spin step before the spin moves. The id is tested first, because lParam is an NMUPDOWN
// only for the spin's notice.
BOOL CObjEditLines::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  if (int(wParam) != kIdWidthSpin || !n || n->hdr.code != UDN_DELTAPOS || !m_attributes)
    return CPropertyPage::OnNotify(wParam, lParam, result);
  SetModified(TRUE);
  // iPos is the old position and iDelta the step: 5 and 1 give 1.5 points, stored as 384. A step
  // up from 96 would give 24.25 and is held at 24.
  double value = (n->iPos + n->iDelta) * 0.25;
  if (value < kLeastWidth) value = kLeastWidth;
  if (value > kMostWidth) value = kMostWidth;
  FormatWidthText(value);
  m_attributes->lineWidth = int16_t(value * 256.0);
  m_widthEdited = true;
  m_widthButton.SetSelection(CLineWidthPalette::WidthToIndex(m_attributes->lineWidth));
  *result = 0;
  return TRUE;
}

// Called for a choice in the pattern, dash or width picker, with the item in wParam. Returns 1
// when the id is one of the three, otherwise 0.
LRESULT CObjEditLines::OnPaletteChoice(WPARAM wParam, LPARAM id) {
  const int index = int(wParam);
  switch (int(id)) {
    case kIdPatternButton:
      SetModified(TRUE);
      m_attributes->linePattern = uint8_t(index);
      return 1;
    case kIdDashButton:
      SetModified(TRUE);
      m_dashEdited = true;
      // The picker supplies the dash pattern only; the high bits keep the length and round ends.
      m_attributes->lineStyle = uint8_t((m_attributes->lineStyle & 0xF0) | (index & 0xF));
      return 1;
    case kIdWidthButton: {
      SetModified(TRUE);
      m_widthEdited = true;
      // The custom item carries the old width (one point for none) in its high half.
      const int32_t old = m_attributes->lineWidth == kMixedWidth ? 0 : m_attributes->lineWidth;
      // The cast to uint16_t keeps the old width inside its 16 bits before the shift. An old width
      // of 256 travels as 0x0100 in the high half.
      const int32_t carried = index == kLineWidthCustomItem ? int32_t(uint32_t(uint16_t(old)) << 16) | index : index;
      const int32_t width = CLineWidthPalette::IndexToWidth(UINT(carried));
      m_attributes->lineWidth = int16_t(width);
      m_widthSpin.SetPos32(width >> 6);
      FormatWidthText(width / 256.0);
      if (index == kLineWidthCustomItem) {
        m_customWidth = 1;
        UpdateData(FALSE);
        // The edit must be enabled before it is given the focus below, since Qt gives no focus to
        // a disabled widget.
        EnableCustomWidth();
        m_widthButton.SetSelection(CLineWidthPalette::WidthToIndex(width));
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdWidthEdit))) {
          edit->setFocus(Qt::OtherFocusReason);
          edit->selectAll();
        }
      } else {
        m_customWidth = 0;
        UpdateData(FALSE);
        EnableCustomWidth();
      }
      return 1;
    }
    default: return 0;
  }
}

// The message tells only which button changed; the colour is read from the button. The pattern
// button gets it too, so its samples match.
LRESULT CObjEditLines::OnColorChoice(LPARAM id) {
  if (int(id) == kIdForeColor) {
    SetModified(TRUE);
    m_attributes->lineColor = uint8_t(m_foreColorButton.GetColorIndex());
    m_patternButton.SetPatternColor(m_foreColorButton.GetColorIndex(), TRUE);
    return 1;
  }
  if (int(id) == kIdBackColor) {
    SetModified(TRUE);
    m_attributes->lineBackColor = uint8_t(m_backColorButton.GetColorIndex());
    m_patternButton.SetPatternColor(m_backColorButton.GetColorIndex(), FALSE);
    return 1;
  }
  return 0;
}

// The two choice handlers use m_attributes unchecked, so this test is what keeps them from running
// without a record.
LRESULT CObjEditLines::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_attributes) {
    if (message == WM_PALETTE_CHOICE) return OnPaletteChoice(wParam, lParam);
    if (message == WM_COLOR_CHOICE) return OnColorChoice(lParam);
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// Serves the letters underlined in the picker labels. The labels can't take the focus, so the page
// moves it to the picker itself.
BOOL CObjEditLines::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && m_attributes) {
    QWidget* focus = PageFocus(GetSafeWidget());
    const bool alt = (QApplication::keyboardModifiers() & Qt::AltModifier) != 0;
    // The spin and the length list keep their own keys, and a line edit keeps plain letters as
    // typing. With Alt held, the letters work from the edit too.
    const bool skip = (focus && (focus == GetDlgItem(kIdWidthSpin) || focus == GetDlgItem(kIdLength))) ||
                      (qobject_cast<QLineEdit*>(focus) && !alt);
    if (!skip) {
      CWnd* target = nullptr;
      BOOL enabled = FALSE;
      QWidget* widget = nullptr;
      switch (int(msg->wParam)) {
        case 'B': target = &m_backColorButton; enabled = m_backColorButton.IsWindowEnabled(); widget = m_backColorButton.GetWidget(); break;
        case 'F': target = &m_foreColorButton; enabled = m_foreColorButton.IsWindowEnabled(); widget = m_foreColorButton.GetWidget(); break;
        case 'E': target = &m_dashButton; enabled = m_dashButton.IsWindowEnabled(); widget = m_dashButton.GetWidget(); break;
        case 'W': target = &m_widthButton; enabled = m_widthButton.IsWindowEnabled(); widget = m_widthButton.GetWidget(); break;
        case 'P': target = &m_patternButton; enabled = m_patternButton.IsWindowEnabled(); widget = m_patternButton.GetWidget(); break;
        default: break;
      }
      if (target) {
        if (enabled && pwmessages::IsWindow(target->m_hWnd)) {
          if (widget) widget->setFocus(Qt::ShortcutFocusReason);
          // 0x20 is the space key: the picker gets it as if the user had pressed Space on it.
          pwmessages::SendMessage(target->m_hWnd, WM_KEYDOWN, WPARAM(0x20), 0);
        }
        // The letter is used up even when its picker is disabled.
        return TRUE;
      }
    }
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

// Sends the record to the canvas if the page was modified. A no-undo sheet gets no canvas call,
// but the modified mark is still cleared.
BOOL CObjEditLines::OnApply() {
  if (m_modified && m_attributes) {
    CObjEditSheet* sheet = Sheet();
    if (sheet && !sheet->IsNoUndo()) {
      ObjEditCanvasCalls* canvas = sheet->GetCanvas();
      // Leaves m_modified set, so a later Apply tries again.
      if (!canvas) return FALSE;
      const ObjectAttributes& a = *m_attributes;
      // A mixed width or dash goes out only once the user set it here.
      uint32_t mask = 0;
      // The mask tells which fields of the record are meant. With only the line colour mixed and
      // untouched it is 0x400062. A picked colour or pattern is no longer mixed in the record and
      // so needs no edited flag.
      if (!m_widthMixed || m_widthEdited) mask |= 0x40;
      if (!m_dashMixed || m_dashEdited) mask |= 0x400000;
      if (!IsMixed(a.linePattern)) mask |= 0x2;
      if (!IsMixed(a.lineColor)) mask |= 0x8;
      if (!IsMixed(a.lineBackColor)) mask |= 0x20;
      canvas->ApplyObjectAttributes(mask, m_attributes);
    }
    m_modified = 0;
  }
  return CPropertyPage::OnApply();
}
