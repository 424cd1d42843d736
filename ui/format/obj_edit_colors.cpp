/*
 * Runs the page that edits an object's fill: two colours, then a pattern or a gradient with its
 * style, steps and direction, and a transparency. OnInitDialog takes the sheet's attribute record,
 * and the handlers write the user's choices straight into it, while the transparency waits in the
 * slider until OnApply. OnCommand and WindowProc leave messages to the base class until that
 * record is set, so controls may report while the page is being built. The gradient sample is
 * painted from the same record through a port made on the canvas's port. OnApply sends the record
 * to the canvas with a mask that leaves out mixed values.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "draw/window_palette.h"
#include "objects/gdiplus_objects.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "toolbox/ports.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"
#include "ui/colour/page_port.h"

IMPLEMENT_DYNAMIC(CObjEditColors, CPropertyPage)

namespace {

using C = CObjEditColors;

// Bounds for a typed step count. The upper one keeps the uint8_t cast into fillParam2 lossless.
constexpr int kLeastSteps = 4, kMostSteps = 255;
// The top bit of fillMode says that the gradient is in use, and the low seven bits hold the style
// code. 0x82 is style 2 in use, 0x02 the same style remembered but switched off.
constexpr uint8_t kGradientInUse = 0x80;

QString T(const char* text) { return QString::fromUtf8(text); }
using pwscreen::GetSysColor;

DialogItem Label(int id, const char* text, int x, int y, int cx, int cy = 8) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, cy, SS_LEFT};
}

// The gradient styles of the list: string, item data, style code.
struct GradientStyle {
  UINT string;
  // Shown when the string resource is missing.
  const char* text;
  int code;
};
// The combo stores a row's index in this table, not its code, so the codes need not follow the row
// order: 12 stands second.
constexpr GradientStyle kStyles[] = {{2558, "帯", 1},   {2559, "二重帯", 12}, {2560, "放射状", 2}, {2561, "箱", 3},
                                     {2562, "楕円", 4}, {2563, "菱形", 5},    {2564, "星形", 6}};

constexpr QRect kPatternAt{60, 70, 64, 14};
// Pairs of seconds held and increment: the arrows step by 2 at first, by 10 after two seconds and
// by 25 after four.
constexpr UDACCEL kStepsAccel[] = {{0, 2}, {2, 10}, {4, 25}};

// Takes dialog units and gives pixels. QRect's right() and bottom() name the last pixel inside
// while RECT names the one after it, hence the + 1: left 10 and width 5 give right() 14 and a RECT
// right of 15.
RECT PixelRect(const QRect& units) {
  const QRect r = MapDialogRect(units);
  return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Reads the byte as signed, so 0x80 to 0xFF count as mixed and 0 to 0x7F as a real number. This
// does not suit fillMode, whose top bit is kGradientInUse; there the mixed value is exactly 0xFF.
bool IsMixed(uint8_t byte) { return int8_t(byte) < 0; }

// The control with the focus in the page's window, also while that window is not the active one.
QWidget* PageFocus(QWidget* page) {
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return page ? page->window()->focusWidget() : nullptr;
}

// Pulls a coordinate of 0 to 15 to the start, middle or end of the sample: 4 gives 0, 9 gives 7
// and 10 gives 14.
int Snap3(int c) { return c <= 4 ? 0 : c <= 9 ? 7 : 14; }

}  // namespace

// The foreground/background control and the pattern button have no item here, as OnInitDialog
// creates them itself. The sample frame serves for layout: its geometry places the sample window,
// and EnableFillControls then hides it.
void RegisterColorsTemplate() {
  DialogTemplate t;
  t.cx = 309;
  t.cy = 130;
  t.caption = T("色");
  t.items = {
      Label(C::kIdBackLabel, "背景色(&B):", 10, 12, 42),
      Label(C::kIdForeLabel, "前景色(&F):", 10, 28, 42),
      {DialogItemClass::Button, C::kIdPatternRadio, T("パターン(&P)"), 8, 56, 100, 10,
       BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      Label(C::kIdPatternLabel, "スタイル(&S):", 16, 73, 42),
      {DialogItemClass::Button, C::kIdGradientRadio, T("グラデーション(&G)"), 134, 6, 100, 10, BS_AUTORADIOBUTTON},
      Label(C::kIdGradientLabel, "スタイル(&Y):", 142, 22, 44),
      {DialogItemClass::ComboBox, C::kIdGradientStyle, QString(), 188, 20, 70, 80,
       CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
      Label(C::kIdStepsLabel, "階調数(&E):", 142, 38, 44),
      {DialogItemClass::Edit, C::kIdSteps, QString(), 188, 36, 32, 12, WS_TABSTOP},
      {DialogItemClass::UpDown, C::kIdStepsSpin, QString(), 220, 36, 10, 12,
       UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS},
      Label(C::kIdDirectionText, "グラデーションの方向を設定するには、下のサンプルをクリックしてください。", 142, 52, 160,
            18),
      {DialogItemClass::Button, C::kIdSampleFrame, QString(), 134, 60, 170, 66, BS_GROUPBOX},
      Label(C::kIdTransparencyLabel, "透明度(&T):", 10, 96, 60),
      {DialogItemClass::Slider, C::kIdTransparency, QString(), 8, 106, 116, 14, TBS_AUTOTICKS | WS_TABSTOP},
      Label(0, "0%", 10, 120, 20),
      Label(0, "100%", 104, 120, 22),
  };
  RegisterDialogTemplate(kColorsPageId, std::move(t));
}

CObjEditColors::CObjEditColors() : CObjEditPage(kColorsPageId) {}

// The sample's window procedure holds a pointer to this page, so its window must not outlive the
// page. The port goes last because painting the sample reads it.
CObjEditColors::~CObjEditColors() {
  m_sampleWindow.Destroy();
  m_patternButton.DestroyWindow();
  m_foreBack.DestroyWindow();
  DestroyPort();
}

// Null unless the page sits in a CObjEditSheet, so callers test the result.
CObjEditSheet* CObjEditColors::Sheet() const { return dynamic_cast<CObjEditSheet*>(GetSheet()); }

// Keeps a copy of the flag for OnApply, which sends nothing while it is clear.
void CObjEditColors::SetModified(BOOL changed) {
  CPropertyPage::SetModified(changed);
  m_modified = changed;
}

// A second call keeps the port already made. Without a sheet, canvas, canvas port or window m_port
// stays null, and BuildPalettes and DrawGradientSample then return early.
void CObjEditColors::MakePort() {
  if (m_port) return;
  CObjEditSheet* sheet = Sheet();
  ObjEditCanvasCalls* canvas = sheet ? sheet->GetCanvas() : nullptr;
  GrafPtr canvasPort = canvas ? canvas->GetPort() : nullptr;
  if (!canvasPort || !pwmessages::IsWindow(m_hWnd)) return;
  // The canvas's own record, shared: the page reads the canvas's document through it.
  m_port = pageport::MakePort(m_hWnd, canvasPort);
}

// Reached from WM_DESTROY and from the destructor, so it may run twice for one page.
void CObjEditColors::DestroyPort() {
  pageport::DestroyPort(&m_port, &m_palette, &m_gdiPalette);
}

// Gives a usable colour for whatever index comes in: black without a colour set, the first colour
// for an index out of range. With 16 colours, index 20 gives colour 0.
COLORREF CObjEditColors::ColorOfIndex(int index) const {
  if (!m_colorSet.colors || m_colorSet.count <= 0) return RGB(0, 0, 0);
  if (index < 0 || index >= m_colorSet.count) index = 0;
  return m_colorSet.colors[index];
}

// The order matters: the controls are created first, then the record is fetched and given
// defaults, and then the controls are filled from it. Palettes and enabling come last because they
// read the port, the record and m_fillKind.
BOOL CObjEditColors::OnInitDialog() {
  // 1.
  CPropertyPage::OnInitDialog();
  ShapeTemplateControls();
  CObjEditSheet* sheet = Sheet();
  if (!sheet) return FALSE;
  // While this is set OnStepsChange ignores the change notices that filling the steps field
  // causes.
  m_initialising = true;
  MakePort();
  QWidget* page = GetSafeWidget();
  m_gradientCombo.Attach(this, kIdGradientStyle);
  m_stepsSpin.Attach(this, kIdStepsSpin);
  m_stepsEdit.Attach(this, kIdSteps);
  m_transparency.Attach(this, kIdTransparency);
  if (auto* text = qobject_cast<QLabel*>(GetDlgItem(kIdDirectionText))) text->setWordWrap(true);
  if (QWidget* label = GetDlgItem(kIdBackLabel)) {
    const QRect l = label->geometry();
    // The control is 48 by 44 pixels, two to the right of the label and two above its top. A label
    // with right() 61 and top 20 gives the rectangle 64, 18, 112, 62.
    const RECT at{l.right() + 1 + 2, l.top() - 2, l.right() + 1 + 2 + 48, l.top() - 2 + 44};
    if (!m_foreBack.GetWidget() && !m_foreBack.Create(WS_CHILD | WS_VISIBLE, at, m_hWnd, kIdForeBack, page)) {
      m_initialising = false;
      return FALSE;
    }
    // The etched frame around the control.
    auto* frame = new QFrame(page);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(at.left - 4, at.top - 4, 48 + 8, 44 + 8);
    // The frame is made after the control, so it has to be lowered to lie behind it.
    frame->lower();
    frame->show();
  }
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  if (!m_patternButton.Window().Exists())
    m_patternButton.Create(child, 0, PixelRect(kPatternAt), m_hWnd, kIdPatternButton, page);
  // 2.
  if (m_gradientCombo.GetCount() == 0)
    for (const GradientStyle& s : kStyles) {
      const int item = m_gradientCombo.AddString(pwresources::LoadStringResource(int32_t(s.string)).value_or(T(s.text)));
      // SelectGradientStyle and OnGradientStyle read this index back and check it against the
      // table size before they use it.
      m_gradientCombo.SetItemData(item, uintptr_t(&s - kStyles));
    }
  m_stepsSpin.SetRange32(1, 255);
  m_stepsSpin.SetAccel(3, kStepsAccel);
  m_stepsSpin.SetBuddy(kIdSteps);
  // 3.
  if (QWidget* frame = GetDlgItem(kIdSampleFrame)) {
    const QRect f = frame->geometry();
    // Kept in page coordinates, right and bottom exclusive. A frame from 200, 90 to 400, 190 gives
    // 216, 112, 386, 175.
    m_sampleRect = RECT{f.left() + 16, f.top() + 22, f.right() + 1 - 14, f.bottom() + 1 - 15};
  }
  if (!m_sampleWindow.Exists()) {
    pwmessages::WindowSpec spec;
    spec.className = QStringLiteral("PWGradientSample");
    spec.style = WS_CHILD | WS_VISIBLE;
    spec.parent = m_hWnd;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
      return SampleProc(this, hwnd, message, wParam, lParam);
    };
    // Two pixels larger on each side than the sample, for the two one-pixel edges that SampleProc
    // draws. SampleProc takes the same two pixels off again when it passes on a click.
    const RECT around{m_sampleRect.left - 2, m_sampleRect.top - 2, m_sampleRect.right + 2, m_sampleRect.bottom + 2};
    m_sampleWindow.Create(spec, WS_CHILD | WS_VISIBLE, 0, around, false, page);
  }
  // 4.
  m_attributes = sheet->GetObjectAttributes();
  std::vector<UINT> separators;
  std::vector<QString> titles;
  m_colorSet = ColorSetInfo{};
  AskMainWindowColorSet(&m_colorSet, &separators, &titles);
  ObjectAttributes& a = *m_attributes;
  // Read before the next step, which may replace fillMode and with it the mixed mark.
  m_gradientMixed = a.fillMode == 0xFF;
  m_gradientEdited = false;
  // 5.
  if (a.fillMode == 0 || a.fillParam2 == 0) {
    // A record without a style or without steps gets style 1 with 80 steps, so the gradient
    // controls have something to show. The in-use bit stays clear, and the pattern radio is
    // therefore the one selected.
    a.fillParam1 = 0;
    a.fillParam2 = 80;
    a.fillMode = 1;
  }
  // 6.
  m_foreBack.SetForeground(IsMixed(a.fillColor) ? -1 : a.fillColor, ColorOfIndex(IsMixed(a.fillColor) ? 0 : a.fillColor));
  // A mixed colour goes in as index -1, together with the value of colour 0.
  m_foreBack.SetBackground(IsMixed(a.fillBackColor) ? -1 : a.fillBackColor,
                           ColorOfIndex(IsMixed(a.fillBackColor) ? 0 : a.fillBackColor));
  // 7.
  m_patternButton.SetSelection(a.fillPattern);
  // The pattern button gets no mark for mixed colours; it draws them with index 0.
  m_patternButton.SetPatternColor(IsMixed(a.fillColor) ? 0 : a.fillColor, TRUE);
  m_patternButton.SetPatternColor(IsMixed(a.fillBackColor) ? 0 : a.fillBackColor, FALSE);
  SelectGradientStyle(a.fillMode);
  m_stepsSpin.SetPos32(a.fillParam2);
  SetDlgItemInt(kIdSteps, a.fillParam2);
  // A mixed fillMode of 0xFF has this bit set too, so it shows the gradient side with no style
  // selected.
  m_fillKind = (a.fillMode & kGradientInUse) ? 1 : 0;
  CheckRadioButton(kIdPatternRadio, kIdGradientRadio, m_fillKind ? kIdGradientRadio : kIdPatternRadio);
  // 8.
  m_transparency.SetRange(0, 100);
  m_transparency.SetTicFreq(10);
  // attrByte15 holds the percentage just as it stands on the slider, without scaling.
  m_transparency.SetPos(a.attrByte15);
  m_patternButton.SetPatternTransparency(a.attrByte15);
  UpdateData(FALSE);
  // 9.
  BuildPalettes();
  // 10.
  EnableFillControls();
  m_initialising = false;
  // Comes last, so that nothing the controls reported while being filled counts as an edit.
  SetModified(FALSE);
  return TRUE;
}

// Needed on an indexed screen alone. The palette is built from the port's palette, so MakePort
// must have run before.
void CObjEditColors::BuildPalettes() {
  if (!pwscreen::Screen().Indexed() || !m_port) return;
  pageport::SetWindowPalette(m_port, m_attributes, &m_palette);
  m_gdiPalette = pageport::MakeGdiPalette(m_port);
  if (!m_gdiPalette) return;
  if (HDC dc = pwmessages::GetDC(m_hWnd)) {
    // The palette is realised once on a borrowed DC, and the former one is selected back before
    // the DC is released.
    const HPALETTE old = SelectPalette(dc, m_gdiPalette, FALSE);
    RealizePalette(dc);
    SelectPalette(dc, old, FALSE);
    pwmessages::ReleaseDC(m_hWnd, dc);
  }
}

// Brings the enabled state in line with m_fillKind. OnFillKind calls it even when the kind is
// unchanged, which does no harm because it sets states and does not toggle them.
void CObjEditColors::EnableFillControls() {
  if (QWidget* frame = GetDlgItem(kIdSampleFrame)) frame->hide();
  const BOOL gradient = m_fillKind == 1;
  for (int id : {kIdDirectionText, kIdStepsLabel, kIdGradientLabel, kIdStepsSpin, kIdSteps, kIdGradientStyle})
    EnableDlgItem(id, gradient);
  EnableDlgItem(kIdPatternLabel, !gradient);
  m_patternButton.EnableWindow(!gradient);
  if (m_patternButton.Window().Exists()) pwmessages::UpdateWindow(m_patternButton.m_hWnd);
  RedrawSample();
}

// Marks the sample window for painting and draws nothing itself. SampleProc paints the gradient
// later, and with a pattern fill it leaves just the empty sunken box.
void CObjEditColors::RedrawSample() {
  if (!m_sampleWindow.Exists()) return;
  pwmessages::InvalidateRect(m_sampleWindow.Hwnd(), nullptr, true);
}

// Looks for the low seven bits, so the in-use bit makes no difference: 0x85 and 0x05 both select
// code 5. A code that is not in the table, such as 0x7F from a mixed 0xFF, leaves the combo
// without a selection.
void CObjEditColors::SelectGradientStyle(int gradientByte) {
  const int code = gradientByte & 0x7F;
  for (int i = 0; i < m_gradientCombo.GetCount(); ++i) {
    const uintptr_t data = m_gradientCombo.GetItemData(i);
    if (data < std::size(kStyles) && kStyles[data].code == code) {
      m_gradientCombo.SetCurSel(i);
      return;
    }
  }
  m_gradientCombo.SetCurSel(-1);
}

void CObjEditColors::OnFillKind(int kind) {
  const int old = m_fillKind;
  // The radio button's own state decides, not the argument.
  m_fillKind = IsDlgButtonChecked(kIdGradientRadio) ? 1 : 0;
  (void)kind;
  if (m_fillKind != old) {
    SetModified(TRUE);
    // Lets OnApply send the gradient even when the selected objects had different ones.
    m_gradientEdited = true;
    ObjectAttributes& a = *m_attributes;
    if (m_fillKind == 0) {
      // Clears the in-use bit alone: 0x84 becomes 0x04, and the same style returns when the
      // gradient radio is chosen again.
      a.fillMode = uint8_t(a.fillMode & ~kGradientInUse);
    } else {
      if (a.fillMode != 0 && a.fillParam2 != 0) {
        a.fillMode = uint8_t(a.fillMode | kGradientInUse);
      } else {
        // The same defaults as in OnInitDialog, but in use: style 1 with the top bit gives 0x81.
        a.fillParam1 = 0;
        a.fillParam2 = 80;
        a.fillMode = 0x81;
      }
      SelectGradientStyle(a.fillMode);
      m_stepsSpin.SetPos32(a.fillParam2);
      // The change notice this causes finds the stored number and changes nothing.
      SetDlgItemInt(kIdSteps, a.fillParam2);
    }
  }
  EnableFillControls();
}

void CObjEditColors::OnGradientStyle() {
  const int selection = m_gradientCombo.GetCurSel();
  if (selection < 0) return;
  const uintptr_t data = m_gradientCombo.GetItemData(selection);
  if (data >= std::size(kStyles)) return;
  m_gradientItem = int(data);
  // Choosing a style also switches the gradient on: code 6 is stored as 0x86.
  m_attributes->fillMode = uint8_t(kStyles[data].code | kGradientInUse);
  SetModified(TRUE);
  m_gradientEdited = true;
  RedrawSample();
}

// Runs while the user is typing, so a number out of range is passed over without complaint: the 2
// of a coming 25 is ignored and 25 is stored. OnStepsKillFocus does the complaining.
void CObjEditColors::OnStepsChange() {
  if (!m_stepsEdit.IsAttached() || m_initialising) return;
  BOOL ok = FALSE;
  const int steps = GetDlgItemInt(kIdSteps, &ok);
  if (!ok || steps < kLeastSteps || steps > kMostSteps) return;
  if (steps != m_attributes->fillParam2) {
    m_attributes->fillParam2 = uint8_t(steps);
    SetModified(TRUE);
    m_gradientEdited = true;
  }
  m_stepsSpin.SetPos32(steps);
  RedrawSample();
}

void CObjEditColors::OnStepsKillFocus() {
  BOOL ok = FALSE;
  const int steps = GetDlgItemInt(kIdSteps, &ok);
  if (!ok || steps < kLeastSteps || steps > kMostSteps) {
    // A stored count below 4 is shown as 4 and others as they are, so the field does not get back
    // a number that this same check refuses.
    const int stored = m_attributes->fillParam2 < kLeastSteps ? kLeastSteps : m_attributes->fillParam2;
    SetDlgItemInt(kIdSteps, stored);
    m_stepsSpin.SetPos32(stored);
    // The field gets the focus back with its text selected before the message appears, so the user
    // can type a new number right after it.
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdSteps))) {
      edit->setFocus(Qt::OtherFocusReason);
      edit->selectAll();
    }
    if (std::optional<QString> format = pwresources::LoadStringResource(int32_t(kStepsMessage))) {
      const QByteArray f = format->toUtf8();
      char buffer[512];
      std::snprintf(buffer, sizeof buffer, f.constData(), kLeastSteps, kMostSteps);
      pwui::MessageBox(m_hWnd, QString::fromUtf8(buffer), QString(), MB_OK);
    } else {
      pwui::MessageBeep(MB_OK);
    }
    return;
  }
  // When OnStepsChange has already stored the number there is nothing left to do here.
  if (steps != m_attributes->fillParam2) {
    m_attributes->fillParam2 = uint8_t(steps);
    SetModified(TRUE);
    m_gradientEdited = true;
    m_stepsSpin.SetPos32(steps);
    RedrawSample();
  }
}

// Sets the gradient's direction from a click given in page coordinates. It is called for clicks on
// the page and, through SampleProc, for clicks on the sample window; points outside the sample are
// ignored.
void CObjEditColors::OnLButtonDown(POINT pt) {
  const RECT& r = m_sampleRect;
  if (!m_attributes || pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) return;
  SetModified(TRUE);
  m_gradientEdited = true;
  const int x = pt.x - r.left, y = pt.y - r.top;
  const int width = r.right - r.left, height = r.bottom - r.top;
  // Scales the position to 0 to 15 and cuts the fraction: in a sample 171 pixels wide, x 85 gives
  // 7.5 and so 7, and x 170 gives 15. The width test keeps the divisor from being 0.
  int h = x < 1 || width < 2 ? 0 : int(double(x) / double(width - 1) * 15.0);
  int v = y < 1 || height < 2 ? 0 : int(double(y) / double(height - 1) * 15.0);
  const int code = m_attributes->fillMode & 0x7F;
  // The two band styles take nine directions, three by three.
  if (code == 1 || code == 12) {
    h = Snap3(h);
    v = Snap3(v);
  } else if (code == 2) {
    // Style 2 needs a point on an edge, so the coordinate nearer to one is moved there and the
    // other stays. With h 3 and v 6 the distances are 3 and 6, so h becomes 0 and v remains 6; on
    // a tie v is moved.
    const int dh = std::min(h, std::abs(h - 14)), dv = std::min(v, std::abs(v - 14));
    if (dh < dv)
      h = h < 7 ? 0 : 14;
    else
      v = v < 7 ? 0 : 14;
  }
  // Packs h into the low four bits and v into the high four: 7 and 14 give 231. The largest pair,
  // 15 and 15, gives 255 and still fits the byte.
  m_attributes->fillParam1 = uint8_t(h + 16 * v);
  RedrawSample();
}

// Takes the colour index in lParam and passes it on to the pattern button, which draws with the
// same two colours. Picking the present colour again still marks the page as modified.
LRESULT CObjEditColors::OnColorChoice(WPARAM kind, LPARAM index) {
  SetModified(TRUE);
  ObjectAttributes& a = *m_attributes;
  bool changed = false;
  if (kind == kForeBackForeground) {
    changed = a.fillColor != uint8_t(index);
    a.fillColor = uint8_t(index);
    m_patternButton.SetPatternColor(int(index), TRUE);
  } else if (kind == kForeBackBackground) {
    changed = a.fillBackColor != uint8_t(index);
    a.fillBackColor = uint8_t(index);
    m_patternButton.SetPatternColor(int(index), FALSE);
  }
  // The palette depends on the record's colours, so it is refreshed after the new index is stored
  // and left alone when the index is the same.
  if (changed) pageport::RefreshWindowPalette(m_port, m_attributes, &m_palette);
  RedrawSample();
  return 1;
}

// The record is not touched here: the sample reads the slider, and OnApply stores its position.
void CObjEditColors::OnTransparencyReleased() {
  m_patternButton.SetPatternTransparency(m_transparency.GetPos());
  SetModified(TRUE);
  RedrawSample();
}

void CObjEditColors::OnHScroll(UINT code, UINT pos, int controlId) {
  // The slider tells the end of every move once the mouse or key lets it go: the capture's release.
  if (controlId == kIdTransparency && code == TB_ENDTRACK && m_attributes) {
    OnTransparencyReleased();
    return;
  }
  CPropertyPage::OnHScroll(code, pos, controlId);
}

BOOL CObjEditColors::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (m_attributes) {
    if ((id == kIdPatternRadio || id == kIdGradientRadio) && code == BN_CLICKED) {
      OnFillKind(id == kIdGradientRadio);
      return TRUE;
    }
    if (id == kIdGradientStyle && code == CBN_SELCHANGE) {
      OnGradientStyle();
      return TRUE;
    }
    if (id == kIdSteps && code == EN_CHANGE) {
      OnStepsChange();
      return TRUE;
    }
    if (id == kIdSteps && code == EN_KILLFOCUS) {
      OnStepsKillFocus();
      return TRUE;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT CObjEditColors::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_attributes) {
    if (message == kForeBackChoiceMessage) return OnColorChoice(wParam, lParam);
    if (message == WM_PALETTE_CHOICE && int(lParam) == kIdPatternButton) {
      // wParam carries the pattern number. Choosing the present pattern again is no edit.
      if (int(wParam) != m_attributes->fillPattern) {
        SetModified(TRUE);
        m_attributes->fillPattern = uint8_t(wParam);
      }
      return 1;
    }
    // The int16_t casts keep the sign of a point left of or above the page: 0xFFFF is -1 and not
    // 65535. The message then goes on to the base class.
    if (message == WM_LBUTTONDOWN) OnLButtonDown(POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
    // The port was made on this window, so it is given up while the window still exists.
    if (message == WM_DESTROY) DestroyPort();
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

LRESULT CObjEditColors::SampleProc(CObjEditColors* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Reports the background as erased, since WM_PAINT fills the whole client area and erasing
    // first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      if (HDC dc = pwmessages::BeginPaint(hwnd, &ps)) {
        RECT c{};
        pwmessages::GetClientRect(hwnd, &c);
        pwpalette::FillSolidRect(dc, c, GetSysColor(COLOR_BTNFACE));
        pwpalette::Draw3dRect(dc, c, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
        const RECT inner{c.left + 1, c.top + 1, c.right - 1, c.bottom - 1};
        pwpalette::Draw3dRect(dc, inner, GetSysColor(COLOR_3DDKSHADOW),
                              GetSysColor(COLOR_BTNHIGHLIGHT));
        if (page->m_fillKind == 1) page->DrawGradientSample(dc, RECT{c.left + 2, c.top + 2, c.right - 2, c.bottom - 2});
      }
      pwmessages::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // The page's point: the sample lies two pixels inside this window.
      const POINT pt{int16_t(LOWORD(lParam)) + page->m_sampleRect.left - 2,
                     int16_t(HIWORD(lParam)) + page->m_sampleRect.top - 2};
      // A click at client point 2, 2 arrives as the top left corner of m_sampleRect, which
      // OnLButtonDown turns into 0, 0.
      page->OnLButtonDown(pt);
      return 0;
    }
    default: return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// Draws with the program's own gradient brush on a temporary object record, so the shared record
// is not changed for the preview. Without a port, record, colour table or working graphics it
// draws nothing and leaves the box empty.
void CObjEditColors::DrawGradientSample(HDC dc, const RECT& sample) {
  if (!m_port || !dc || !m_attributes) return;
  const ObjectAttributes& a = *m_attributes;
  ObjectRecord record{};
  InitObjectRecord(m_port, &record, false);
  auto* r = reinterpret_cast<ObjectAttributes*>(record.attributes);
  r->fillMode = a.fillMode;
  r->fillParam1 = a.fillParam1;
  // The sample uses 255 steps whatever the steps field says.
  r->fillParam2 = 255;
  r->fillColor = IsMixed(a.fillColor) ? 0 : a.fillColor;
  r->fillBackColor = IsMixed(a.fillBackColor) ? 0 : a.fillBackColor;
  // The slider is ahead of the record until OnApply, so it is asked first.
  r->attrByte15 = uint8_t(m_transparency.IsAttached() ? m_transparency.GetPos() : a.attrByte15);
  const CTabHandle table = pwdraw::GetDocColorTableForPort(m_port);
  if (!table) return;
  std::unique_ptr<pwgdiplus::Graphics> g(pwgdiplus::Graphics::FromHDC(dc));
  if (!g || g->GetLastStatus() != pwgdiplus::Ok) return;
  g->SetSmoothingMode(pwgdiplus::SmoothingModeAntiAlias);
  g->SetCompositingQuality(pwgdiplus::CompositingQualityHighQuality);
  // The graphics is current while the brush is made and used. It is popped before g goes out of
  // scope, so no pointer to a deleted graphics stays behind; a null brush skips the fill but not
  // the pop.
  PushCurrentGraphics(g.get());
  const pwgdiplus::RectF bounds{float(sample.left), float(sample.top), float(sample.right - sample.left - 1),
                                float(sample.bottom - sample.top - 1)};
  std::unique_ptr<pwgdiplus::Brush> brush(pwdraw::NewGradientGdipBrush(table, &record, &bounds, 0));
  if (brush) g->FillRectangle(brush.get(), bounds);
  PopCurrentGraphics();
}

// Makes B, F and S work as shortcuts without Alt, except in the style combo and the steps field,
// where plain letters belong to the control. With Alt they work there too.
BOOL CObjEditColors::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && m_attributes) {
    QWidget* focus = PageFocus(GetSafeWidget());
    const bool alt = (QApplication::keyboardModifiers() & Qt::AltModifier) != 0;
    const bool inField = focus && (focus == GetDlgItem(kIdGradientStyle) || focus == GetDlgItem(kIdSteps) ||
                                   (GetDlgItem(kIdGradientStyle) && GetDlgItem(kIdGradientStyle)->isAncestorOf(focus)));
    if (alt || !inField) {
      const int key = int(msg->wParam);
      if (key == 'B' || key == 'F') {
        if (m_foreBack.GetWidget() && m_foreBack.GetWidget()->isEnabled()) {
          m_foreBack.GetWidget()->setFocus(Qt::ShortcutFocusReason);
          m_foreBack.PopUpPalette(key == 'F');
          return TRUE;
        }
      } else if (key == 'S') {
        if (m_patternButton.IsWindowEnabled() && m_patternButton.GetWidget()) {
          m_patternButton.GetWidget()->setFocus(Qt::ShortcutFocusReason);
          // 0x20 is the space key, sent to the button as if it had been pressed there.
          pwmessages::SendMessage(m_patternButton.m_hWnd, WM_KEYDOWN, WPARAM(0x20), 0);
        }
      }
    }
  }
  return CPropertyPage::PreTranslateMessage(msg);
}

BOOL CObjEditColors::OnApply() {
  if (m_modified && m_attributes) {
    ObjectAttributes& a = *m_attributes;
    // 1. With the pattern radio the objects lose their gradient; the record keeps its style.
    const uint8_t saved = a.fillMode;
    // Zero is for the canvas alone. The saved value is put back below, so the page still knows the
    // style if the user returns to the gradient.
    if (m_fillKind == 0) a.fillMode = 0;
    // 2.
    if (m_transparency.IsAttached()) a.attrByte15 = uint8_t(m_transparency.GetPos());
    // 3.
    CObjEditSheet* sheet = Sheet();
    if (sheet && !sheet->IsNoUndo()) {
      ObjEditCanvasCalls* canvas = sheet->GetCanvas();
      if (!canvas) {
        // The record must get its style back on this way out too. m_modified stays set, so the
        // next apply tries again.
        a.fillMode = saved;
        return FALSE;
      }
      // A mixed gradient goes out only once the user set it here.
      uint32_t mask = 0x4000;
      if (!m_gradientMixed || m_gradientEdited) mask |= 0x200000;
      if (!IsMixed(a.fillPattern)) mask |= 0x1;
      if (!IsMixed(a.fillColor)) mask |= 0x4;
      if (!IsMixed(a.fillBackColor)) mask |= 0x10;
      // If the foreground alone is mixed, the mask is 0x4000 + 0x200000 + 0x1 + 0x10 = 0x204011,
      // and that colour is left out.
      canvas->ApplyObjectAttributes(mask, m_attributes);
    }
    // 4.
    a.fillMode = saved;
    m_modified = 0;
  }
  return CPropertyPage::OnApply();
}
