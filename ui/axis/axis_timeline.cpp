/*
 * Lets the user edit the three segment lengths and the side of an axis's event ticks, with a live
 * sample beside the fields. The page works directly in record 149 of the sheet's primary request,
 * which OnInitDialog picks up. Edits, arrows and placement buttons change that record, Layout
 * turns it into leader points, and a child window paints them on its next paint message. Lengths
 * go through StoreLength, which also refills the edits from the record. OnApply marks the groups
 * in the sheet's dirt word, which the sheet goes by when it writes to the chart.
 */
#include "ui/axis/axis_timeline.h"

#include <algorithm>
#include <cmath>

#include "platform/bytes.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/messages.h"
#include "ui/axis/axis_fields.h"
#include "ui/axis/axis_sheet.h"

IMPLEMENT_DYNAMIC(CAxisTimeLineTicks, CAxisPage)

namespace {

using C = CAxisTimeLineTicks;
using pwscreen::GetSysColor;

QString S(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }
QString T(const char* text) { return QString::fromUtf8(text); }

// Record 149: the segment at the axis, in the middle and at the label, then the flags at 36.
constexpr int kAtAxis = 0, kAtMiddle = 4, kAtLabel = 8, kAtFlags = 36;
// Without kSideChosen the page hides both placement buttons and their label. On a vertical axis
// kAbove means left of the axis, and its absence means right.
constexpr uint32_t kSideChosen = 0x1, kAbove = 0x2;
constexpr uint32_t kVerticalAxis = 0x20;  // chart record's flags at 4
constexpr uint32_t kGroups = 0x20000001;
constexpr int kPageUnitsPerPoint = 256;

uint32_t Flags(const ChartAttrRequest* r) { return pwbytes::GetU32LE(r->rec149 + kAtFlags); }
// Whole points with the remainder dropped: a stored 3072 gives 12, and 700 gives 2.
int Points(const ChartAttrRequest* r, int at) { return pwbytes::GetI32LE(r->rec149 + at) / kPageUnitsPerPoint; }

DialogItem Label(int id, const char* text, int x, int y, int cx) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, 8, 0};
}
DialogItem Edit(int id, int x, int y) { return {DialogItemClass::Edit, id, QString(), x, y, 28, 12, WS_TABSTOP}; }
// The control writes its position into the buddy edit itself, without thousands separators, since
// that text is later parsed back as a number.
DialogItem Spin(int id, int x, int y) {
  return {DialogItemClass::UpDown, id, QString(), x, y, 10, 12,
          UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS};
}
// The first button of a set passes WS_GROUP in extra; the next one, without it, joins the same
// group, so checking either by a click clears the other.
DialogItem Radio(int id, const char* text, int x, int y, DWORD extra = 0) {
  return {DialogItemClass::Button, id, T(text), x, y, 90, 10, BS_AUTORADIOBUTTON | WS_TABSTOP | extra};
}

}  // namespace

void CAxisTimeLineTicks::RegisterTemplate() {
  DialogTemplate t;
  t.cx = 300;
  t.cy = 170;
  t.caption = T("外観");
  t.items = {
      {DialogItemClass::Button, -1, T(" イベントの目盛 "), 6, 4, 288, 160, BS_GROUPBOX},
      Label(-1, "線分の長さ :", 14, 18, 80),
      Label(-1, "サンプル :", 130, 18, 80),
      Label(-1, "上(&T):", 20, 34, 28),
      Edit(C::kIdLabelSide, 50, 32),
      Spin(C::kIdLabelSideSpin, 78, 32),
      Label(C::kIdLabelSideUnit, "ポイント", 92, 34, 34),
      Label(-1, "中(&M):", 20, 52, 28),
      Edit(C::kIdMiddle, 50, 50),
      Spin(C::kIdMiddleSpin, 78, 50),
      Label(C::kIdMiddleUnit, "ポイント", 92, 52, 34),
      Label(-1, "下(&B):", 20, 70, 28),
      Edit(C::kIdAxisSide, 50, 68),
      Spin(C::kIdAxisSideSpin, 78, 68),
      Label(C::kIdAxisSideUnit, "ポイント", 92, 70, 34),
      Label(C::kIdPlaceLabel, "配置 :", 14, 96, 80),
      Radio(C::kIdAbove, "軸の上(&V)", 20, 110, WS_GROUP),
      Radio(C::kIdBelow, "軸の下(&W)", 20, 124),
      {DialogItemClass::Button, C::kIdSampleFrame, QString(), 130, 28, 158, 130, BS_GROUPBOX},
  };
  RegisterDialogTemplate(C::kTemplateId, std::move(t));
}

namespace {
// Evaluated as the argument of the base constructor, so the template is registered before the base
// class receives its id. Later pages find it already there.
UINT Template() {
  if (!FindDialogTemplate(C::kTemplateId)) C::RegisterTemplate();
  return C::kTemplateId;
}
}  // namespace

CAxisTimeLineTicks::CAxisTimeLineTicks() : CAxisPage(Template()) {}

// The window's procedure holds a bare pointer to this page, so the window has to go before the
// page does.
CAxisTimeLineTicks::~CAxisTimeLineTicks() { m_sampleWindow.Destroy(); }

// ---- Layouts ----

TimeLineSample CAxisTimeLineTicks::LayoutBelow(const RECT& box, int a, int b, int c) {
  // Points count as pixels here. With a box of 0, 0, 200, 150 and lengths 10, 20, 10, cx is 100
  // and y0 is 14: the left leader runs (25,14), (25,24), (40,44), (40,54), the right one mirrors
  // it from x 175 to 160, and the middle line goes from (100,14) to (100,54).
  const int cx = (box.left + box.right) / 2, y0 = box.top + 14, s = a + b + c;
  TimeLineSample t;
  t.axisFrom = {box.left + 10, box.top + 15};
  t.axisTo = {box.right - 10, box.top + 15};
  // The arrays decay to pointers inside the pairs, so writing through leader fills t itself
  // although each pair is a copy.
  for (auto [leader, sign] : {std::pair{t.first, -1}, std::pair{t.second, 1}}) {
    leader[0] = {cx + sign * 75, y0};
    leader[1] = {cx + sign * 75, y0 + a};
    leader[2] = {cx + sign * 60, y0 + a + b};
    leader[3] = {cx + sign * 60, y0 + s};
  }
  t.middle[0] = {cx, y0};
  t.middle[1] = {cx, y0 + s};
  return t;
}

TimeLineSample CAxisTimeLineTicks::LayoutAbove(const RECT& box, int a, int b, int c) {
  // The leaders grow upwards, so the lengths are subtracted. In a box 150 high y0 is 138 and the
  // axis lies at 140; lengths 10, 20, 10 put the leader ends at 98.
  const int cx = (box.left + box.right) / 2, y0 = box.bottom - 12, s = a + b + c;
  TimeLineSample t;
  t.axisFrom = {box.left + 10, box.bottom - 10};
  t.axisTo = {box.right - 10, box.bottom - 10};
  for (auto [leader, sign] : {std::pair{t.first, -1}, std::pair{t.second, 1}}) {
    leader[0] = {cx + sign * 75, y0};
    leader[1] = {cx + sign * 75, y0 - a};
    leader[2] = {cx + sign * 60, y0 - a - b};
    leader[3] = {cx + sign * 60, y0 - s};
  }
  t.middle[0] = {cx, y0};
  t.middle[1] = {cx, y0 - s};
  return t;
}

TimeLineSample CAxisTimeLineTicks::LayoutRight(const RECT& box, int a, int b, int c) {
  // The horizontal layout with x and y exchanged: lengths run along x, and the outer leaders start
  // 75 above and below the centre and bend in to 60.
  const int cy = (box.top + box.bottom) / 2, x0 = box.left + 11, s = a + b + c;
  TimeLineSample t;
  t.axisFrom = {box.left + 10, box.top + 10};
  t.axisTo = {box.left + 10, box.bottom - 10};
  for (auto [leader, sign] : {std::pair{t.first, -1}, std::pair{t.second, 1}}) {
    leader[0] = {x0, cy + sign * 75};
    leader[1] = {x0 + a, cy + sign * 75};
    leader[2] = {x0 + a + b, cy + sign * 60};
    leader[3] = {x0 + s, cy + sign * 60};
  }
  t.middle[0] = {x0, cy};
  t.middle[1] = {x0 + s, cy};
  return t;
}

TimeLineSample CAxisTimeLineTicks::LayoutLeft(const RECT& box, int a, int b, int c) {
  // Mirror of LayoutRight: the axis lies near the right edge and the lengths are subtracted from
  // x0.
  const int cy = (box.top + box.bottom) / 2, x0 = box.right - 11, s = a + b + c;
  TimeLineSample t;
  t.axisFrom = {box.right - 10, box.top + 10};
  t.axisTo = {box.right - 10, box.bottom - 10};
  for (auto [leader, sign] : {std::pair{t.first, -1}, std::pair{t.second, 1}}) {
    leader[0] = {x0, cy + sign * 75};
    leader[1] = {x0 - a, cy + sign * 75};
    leader[2] = {x0 - a - b, cy + sign * 60};
    leader[3] = {x0 - s, cy + sign * 60};
  }
  t.middle[0] = {x0, cy};
  t.middle[1] = {x0 - s, cy};
  return t;
}

void CAxisTimeLineTicks::SetSideCaptions() {
  SetDlgItemText(kIdAbove, S(kStrLeft));
  SetDlgItemText(kIdBelow, S(kStrRight));
}

// ---- Loading ----

BOOL CAxisTimeLineTicks::OnInitDialog() {
  // 1.
  CAxisPage::OnInitDialog();
  CAxisDialogPropSheet* sheet = AxisSheet();
  // The page keeps a pointer to the sheet's request, not a copy, so each change is at once in the
  // data the sheet writes from.
  if (sheet) m_pMain = sheet->GetPrimaryRequest();
  // 2.
  if (m_pMain && !(Flags(m_pMain) & kSideChosen))
    for (int id : {kIdAbove, kIdBelow, kIdPlaceLabel})
      if (QWidget* w = GetDlgItem(id)) w->hide();
  // 3.
  if (QWidget* frame = GetDlgItem(kIdSampleFrame)) {
    const QRect g = frame->geometry();
    // QRect's right and bottom are the last pixels inside, while a RECT's lie one past them: a
    // frame 100 wide at 20 has right() 119 and needs 120.
    const RECT f{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
    m_box = RECT{f.left, f.top + 5, f.right, f.bottom};
    // The box less two pixels on each side; the top offset 7 is the box's 5 plus 2.
    m_inner = RECT{f.left + 2, f.top + 7, f.right - 2, f.bottom - 2};
    // The frame only marks the place of the sample window, which is put over m_box.
    frame->hide();
  }
  // A repeated initialisation keeps the existing window instead of making a second one.
  if (!m_sampleWindow.Exists() && GetSafeWidget()) {
    pwmessages::WindowSpec desc;
    desc.className = QStringLiteral("PWTimeLineSample");
    desc.style = WS_CHILD | WS_VISIBLE;
    desc.parent = m_hWnd;
    desc.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
      return SampleProc(this, hwnd, message, wParam, lParam);
    };
    m_sampleWindow.Create(desc, WS_CHILD | WS_VISIBLE, 0, m_box, false, GetSafeWidget());
  }
  // 4.
  for (int id : {kIdAxisSideSpin, kIdMiddleSpin, kIdLabelSideSpin}) {
    SetSpinRange32(id, 0, kMostPoints);
    CSpinButtonCtrl spin;
    spin.Attach(this, id);
    if (spin.IsAttached()) spin.SetBuddy(id == kIdAxisSideSpin ? kIdAxisSide : id == kIdMiddleSpin ? kIdMiddle : kIdLabelSide);
  }
  // 5.
  if (m_pMain) LoadEventTicks(m_pMain);
  // Filling the edits marks the page changed, as it always has.
  SetModified(TRUE);
  return TRUE;
}

void CAxisTimeLineTicks::Layout() {
  if (!m_pMain) return;
  const int a = Points(m_pMain, kAtAxis), b = Points(m_pMain, kAtMiddle), c = Points(m_pMain, kAtLabel);
  const bool vertical = pwbytes::GetU32LE(m_pMain->chartRec + 4) & kVerticalAxis;
  const bool above = Flags(m_pMain) & kAbove;
  if (vertical) {
    // The points stay in page coordinates; PaintSample shifts them into the window.
    m_sample = above ? LayoutLeft(m_box, a, b, c) : LayoutRight(m_box, a, b, c);
    SetSideCaptions();
  } else {
    m_sample = above ? LayoutAbove(m_box, a, b, c) : LayoutBelow(m_box, a, b, c);
  }
}

void CAxisTimeLineTicks::LoadEventTicks(ChartAttrRequest* r) {
  if (!r) return;
  // Layout reads m_pMain rather than r, so r must be that same request, as it is in the calls from
  // OnInitDialog and StoreLength.
  Layout();
  const bool above = Flags(r) & kAbove;
  CheckDlgButton(kIdAbove, above ? TRUE : FALSE);
  CheckDlgButton(kIdBelow, above ? FALSE : TRUE);
  SetDlgItemText(kIdAxisSide, QString::number(Points(r, kAtAxis)));
  SetDlgItemText(kIdMiddle, QString::number(Points(r, kAtMiddle)));
  SetDlgItemText(kIdLabelSide, QString::number(Points(r, kAtLabel)));
}

// ---- Painting ----

LRESULT CAxisTimeLineTicks::SampleProc(CAxisTimeLineTicks* page, HWND hwnd, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
  switch (message) {
    // Reports the background as erased, since PaintSample fills the whole box anyway and a
    // separate erase would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      if (HDC dc = pwmessages::BeginPaint(hwnd, &ps)) page->PaintSample(dc);
      pwmessages::EndPaint(hwnd, &ps);
      return 0;
    }
    default: return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void CAxisTimeLineTicks::PaintSample(HDC dc) {
  // The window lies on the sample box: page points less its corner.
  const int ox = m_box.left, oy = m_box.top;
  // The box's corner becomes 0, 0: with the box at 200, 45, the page point 225, 59 is painted at
  // 25, 14.
  auto at = [&](POINT p) { return POINT{p.x - ox, p.y - oy}; };
  const RECT box{0, 0, m_box.right - ox, m_box.bottom - oy};
  // 1.
  pwpalette::FillSolidRect(dc, box, GetSysColor(COLOR_BTNFACE));
  pwpalette::Draw3dRect(dc, box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  pwpalette::FillSolidRect(dc, RECT{m_inner.left - ox, m_inner.top - oy, m_inner.right - ox, m_inner.bottom - oy},
                           GetSysColor(COLOR_BTNHIGHLIGHT));
  // With no request there are no leader points, so just the empty sample box is shown.
  if (!m_pMain) return;
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  // 2.
  HPEN thick = CreatePen(PS_SOLID, 2, ink);
  HGDIOBJ old = SelectObject(dc, thick);
  const POINT from = at(m_sample.axisFrom), to = at(m_sample.axisTo);
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
  // 3.
  HPEN thin = CreatePen(PS_SOLID, 1, ink);
  // The result is dropped on purpose: it is the thick pen, while old already holds the pen the
  // context came with.
  SelectObject(dc, thin);
  const POINT middle[2] = {at(m_sample.middle[0]), at(m_sample.middle[1])};
  Polyline(dc, middle, 2);
  for (const POINT* leader : {m_sample.first, m_sample.second}) {
    const POINT line[4] = {at(leader[0]), at(leader[1]), at(leader[2]), at(leader[3])};
    Polyline(dc, line, 4);
  }
  // Both pens must be out of the context before they are deleted.
  SelectObject(dc, old);
  DeleteObject(thick);
  DeleteObject(thin);
  // 4. An 8-point face: 80 tenths of a point at the screen's resolution.
  HFONT font = pwfonts::CreateFontW(-int(std::lround(80.0 * 96 / 720)), 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, u"arial");
  // The height comes to -11 (80 x 96 / 720 is 10.67, rounded); negative asks for character height
  // rather than cell height. If no font was made, the text uses the one already in the context.
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : 0;
  const UINT oldAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, ink);
  const QString text = S(kStrEvent);
  const int y = at(m_sample.second[3]).y - 10;
  for (POINT end : {m_sample.first[3], m_sample.middle[1], m_sample.second[3]})
    TextOutW(dc, at(end).x, y, reinterpret_cast<const WCHAR*>(text.utf16()), int(text.size()));
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  SetTextAlign(dc, oldAlign);
  if (font) {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
}

void CAxisTimeLineTicks::Redraw() {
  if (m_sampleWindow.Exists()) pwmessages::InvalidateRect(m_sampleWindow.Hwnd(), nullptr, true);
}

// ---- Handlers ----

int CAxisTimeLineTicks::OffsetOf(int editId) const {
  // Any id other than the first two counts as the label side, so callers must pass one of the
  // three edits.
  return editId == kIdAxisSide ? kAtAxis : editId == kIdMiddle ? kAtMiddle : kAtLabel;
}

void CAxisTimeLineTicks::StoreLength(int editId, int points) {
  if (!m_pMain) return;
  // The caller has already limited points to 0 to kMostPoints. 12 points are stored as 3072, and
  // the refill below then shows the stored value in place of the typed text.
  pwbytes::PutU32LE(m_pMain->rec149 + OffsetOf(editId), uint32_t(points * kPageUnitsPerPoint));
  LoadEventTicks(m_pMain);
  Redraw();
}

BOOL CAxisTimeLineTicks::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == kIdAxisSide || id == kIdMiddle || id == kIdLabelSide) {
    // Typing only marks the page changed. Storing here would rewrite the edit under the user's
    // hands, and the refill itself raises EN_CHANGE again.
    if (code == EN_CHANGE) {
      SetModified(TRUE);
    } else if (code == EN_KILLFOCUS) {
      // Whole points, held within the arrows' range so that neither the page units nor the
      // leaders wrap.
      const double typed = pwaxis::ParseFieldNumber(GetDlgItemText(id));
      // The clamp works on the double, because converting one beyond int's range is undefined. A
      // parsed 12.7 becomes 12 and -3 becomes 0.
      StoreLength(id, int(std::clamp(std::trunc(typed), 0.0, double(kMostPoints))));
    }
    return TRUE;
  }
  if (code == BN_CLICKED && (id == kIdAbove || id == kIdBelow) && m_pMain) {
    const uint32_t flags = Flags(m_pMain);
    // Changes the side bit alone and keeps the record's other flags.
    pwbytes::PutU32LE(m_pMain->rec149 + kAtFlags, id == kIdAbove ? flags | kAbove : flags & ~kAbove);
    Layout();
    Redraw();
    return TRUE;
  }
  return CAxisPage::OnCommand(wParam, lParam);
}

BOOL CAxisTimeLineTicks::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* n = reinterpret_cast<const NMUPDOWN*>(lParam);
  const int id = int(wParam);
  // The code is checked before iDelta is read, as other notifications carry a different structure
  // behind lParam.
  if (!n || n->hdr.code != UDN_DELTAPOS || (id != kIdAxisSideSpin && id != kIdMiddleSpin && id != kIdLabelSideSpin))
    return CAxisPage::OnNotify(wParam, lParam, result);
  SetModified(TRUE);
  const int edit = id == kIdAxisSideSpin ? kIdAxisSide : id == kIdMiddleSpin ? kIdMiddle : kIdLabelSide;
  // Starts from the edit's text, not the control's position, so a number typed but not yet stored
  // counts: 5.9 with a step of 1 gives 6. A step below 0 stays at 0.
  const double now = std::trunc(pwaxis::ParseFieldNumber(GetDlgItemText(edit)));
  StoreLength(edit, int(std::clamp(now + n->iDelta, 0.0, double(kMostPoints))));
  *result = 0;
  return TRUE;
}

BOOL CAxisTimeLineTicks::OnApply() {
  // The bits are added with OR, so marks already set in this axis's word survive. For an axis
  // outside 1 to 100 the sheet hands out its scratch word, and the mark has no effect.
  if (CAxisDialogPropSheet* sheet = AxisSheet(); sheet && m_pMain) *sheet->GetDirtFlags(m_pMain->axis) |= kGroups;
  return CAxisPage::OnApply();
}
