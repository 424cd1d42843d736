/*
 * Lays out, paints and hit-tests a strip of tabs along one edge of a page. RecalcLayout measures
 * the labels and stores each tab's rectangle; painting, mouse hits, tips and invalidation then
 * work from those stored rectangles, so a change to label font, icon, selection or placement must
 * lay out before it invalidates. The placement comes from the low bits of the window's style, and
 * the label fonts are turned to match it. InitResources must run with the window in place, and
 * OnPaint selects the fonts, pens and colours that the drawing methods then find in the device
 * context.
 */
#include "ui/controls/tab_ctl_3d.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "core/intl_data_mgr.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/text.h"
#include "platform/messages/window_dc.h"
#include "platform/messages/window_style.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

IMPLEMENT_DYNAMIC(PWTabCtl3D, PWTabCtlBase)

namespace {

using pwscreen::GetSysColor;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The brush where the mask is black, the destination where it is white.
constexpr DWORD kRopBrushThroughMask = 0xB8074A;

// The right and bottom edges are outside, so two tabs that share an edge never both match: with
// tabs at 7 to 40 and 40 to 80, x = 40 belongs to the second.
bool PtIn(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool Horizontal(DWORD style) { return (style & (TabStyleBottom | TabStyleTop)) != 0; }

// Carries Qt's tip request to the strip's tool hit test and the tab's tip back to Qt.
class StripTipFilter : public QObject {
 public:
  StripTipFilter(PWTabCtl3D* strip, QObject* parent) : QObject(parent), strip_(strip) {}
  // Other events return false and go on to the widget. A tip request is consumed whether or not a
  // tab was hit, so the widget's own tip handling does not run.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* help = static_cast<QHelpEvent*>(event);
    TOOLINFOW info{};
    info.cbSize = sizeof(TOOLINFOW);
    const POINT pt{help->pos().x(), help->pos().y()};
    // The hit test returns index + 1 or -1, so a positive result means a tab, the first one
    // included.
    if (strip_->OnToolHitTest(pt, &info) > 0 && info.lpszText) {
      const QString text = QString::fromUtf16(info.lpszText);
      // fromUtf16 has copied the characters, so the buffer that the hit test allocated can go
      // before the text is shown.
      delete[] info.lpszText;
      if (text.isEmpty())
        QToolTip::hideText();
      else
        QToolTip::showText(help->globalPos(), text, static_cast<QWidget*>(watched),
                           QRect(info.rect.left, info.rect.top, info.rect.right - info.rect.left,
                                 info.rect.bottom - info.rect.top));
    } else {
      QToolTip::hideText();
    }
    return true;
  }

 private:
  PWTabCtl3D* strip_;
};

// One pen's run of an edge: a polyline from its first point, or on from where the last run ended.
struct EdgeRun {
  HPEN pen;
  // When set, no move precedes the run, and its first point is a line's end rather than a start.
  bool continued;
  std::vector<POINT> points;
};

// LineTo leaves out the pixel it ends on, so each polyline stops one short of its last point. A
// continued run paints that pixel in its own pen. The last run's pen stays selected; the edge
// methods all end on the pen they found in dc, which puts it back. A run that is not continued
// needs at least one point.
void DrawRuns(HDC dc, const std::vector<EdgeRun>& runs) {
  for (const EdgeRun& run : runs) {
    SelectObject(dc, run.pen);
    size_t first = 0;
    if (!run.continued) {
      MoveToEx(dc, run.points[0].x, run.points[0].y, nullptr);
      first = 1;
    }
    for (size_t i = first; i < run.points.size(); ++i) LineTo(dc, run.points[i].x, run.points[i].y);
  }
}

}  // namespace

PWTabCtl3D::PWTabCtl3D() = default;

PWTabCtl3D::~PWTabCtl3D() {
  // The window first, so that nothing paints with the objects freed below.
  const HWND hwnd = m_hWnd;
  m_hWnd = 0;
  pwtabs::DisposeWindow(hwnd);
  // WM_DESTROY may have freed these already. FreeResources zeroes what it deletes, so a second
  // call finds nothing to do.
  FreeResources();
}

// Tab() casts the base's tabs to PWTab3d without a check, so the tabs of this strip must be of
// this type.
PWTab* PWTabCtl3D::NewTab() { return new PWTab3d; }

// The mask drops the high word, where the general window styles such as WS_VISIBLE lie.
DWORD PWTabCtl3D::GetTabStyle() const { return pwmessages::GetWindowStyle(m_hWnd) & 0xFFFF; }

// Positive angles turn counterclockwise: at the left labels read upwards, at the right downwards.
// The left bit wins if both are set.
int PWTabCtl3D::PlacementEscapement(DWORD style) const {
  if (style & TabStyleLeft) return 900;
  if (style & TabStyleRight) return -900;
  return 0;
}

// May run again: the old fonts, brushes and pens are deleted before their replacements are made.
// System colours are read here and kept in the brushes and pens, so a changed colour scheme
// reaches them only through another call. The placement is taken from the window, not from the
// parameter.
void PWTabCtl3D::InitResources(DWORD) {
  CreateFonts();
  for (HBRUSH& b : brushes_)
    if (b) DeleteObject(b);
  brushes_[1] = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  brushes_[0] = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  for (HPEN* p : {&pens_[0], &pens_[1], &shadowPen_, &lightPen_})
    if (*p) DeleteObject(*p);
  pens_[1] = CreatePen(PS_SOLID, 1, kBlack);
  pens_[0] = CreatePen(PS_SOLID, 1, kBlack);
  shadowPen_ = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  lightPen_ = CreatePen(PS_SOLID, 1, kWhite);
  textColor_ = selectedTextColor_ = kBlack;
  // A headless strip has nothing to show tips on and goes without.
  if (!toolTip_) {
    if (QWidget* widget = GetWidget()) {
      // The widget is the filter's QObject parent and deletes it along with itself. The test on
      // toolTip_ keeps repeated calls from installing a second filter, which would ask for each
      // tip twice.
      toolTip_ = new StripTipFilter(this, widget);
      widget->installEventFilter(toolTip_);
    }
  }
}

void PWTabCtl3D::FreeResources() {
  for (HFONT& f : fonts_) {
    if (f) pwfonts::DeleteFont(f);
    f = 0;
  }
  for (HBRUSH& b : brushes_) {
    if (b) DeleteObject(b);
    b = 0;
  }
  for (HPEN* p : {&pens_[0], &pens_[1], &shadowPen_, &lightPen_}) {
    if (*p) DeleteObject(*p);
    *p = 0;
  }
}

// Frees both fonts first, so without a data manager both slots stay zero. Slot 0 serves the
// unselected tabs, slot 1 the selected one.
void PWTabCtl3D::CreateFonts() {
  for (HFONT& f : fonts_) {
    if (f) pwfonts::DeleteFont(f);
    f = 0;
  }
  InternationalDataMgr* intl = GetIntlDataMgr();
  if (!intl) return;
  intl->CreateUIFont(&fonts_[0], 2);
  intl->CreateUIFont(&fonts_[1], 2);
  // A strip made at a side turns its labels from the start, not only after a change of side.
  if (const int escapement = PlacementEscapement(GetTabStyle())) {
    for (HFONT& f : fonts_) {
      LOGFONTW lf{};
      if (!f || !pwfonts::GetFontLogFont(f, &lf)) continue;
      lf.lfEscapement = lf.lfOrientation = escapement;
      // The level font is deleted only once its turned copy exists; if that cannot be made, the
      // tab keeps a level font rather than none.
      if (HFONT turned = pwfonts::CreateFontIndirectW(&lf)) {
        pwfonts::DeleteFont(f);
        f = turned;
      }
    }
  }
}

// Bits are removed before others are added, so a bit in both sets ends up on: style 0x11 with 0x10
// removed and 0x40 added becomes 0x41. Only an added placement bit turns the fonts and lays the
// tabs out again. Nothing is invalidated here, which leaves the repaint to the caller, as
// SetTabFlags does. The result tells whether the style word changed on a live window.
BOOL PWTabCtl3D::ModifyTabStyle(DWORD remove, DWORD add, UINT) {
  const DWORD old = pwmessages::GetWindowStyle(m_hWnd);
  const DWORD next = (old & ~remove) | add;
  pwmessages::SetWindowStyle(m_hWnd, next);
  const BOOL changed = pwmessages::IsWindow(m_hWnd) && old != next;
  if (!(add & kTabPlacementBits)) return changed;
  const int escapement = (add & TabStyleLeft) ? 900 : (add & TabStyleRight) ? -900 : 0;
  for (int which : {1, 0}) {
    LOGFONTW lf{};
    if (!fonts_[which] || !pwfonts::GetFontLogFont(fonts_[which], &lf)) continue;
    lf.lfEscapement = lf.lfOrientation = escapement;
    pwfonts::DeleteFont(fonts_[which]);
    fonts_[which] = pwfonts::CreateFontIndirectW(&lf);
  }
  RecalcLayout();
  return changed;
}

// Makes its own font from the given one's description, so the caller keeps its handle. The given
// angle is replaced by the one of the current placement, since a level font would not fit a strip
// at the side. The slot must already hold a font, because its description is the way back if the
// new one cannot be made.
BOOL PWTabCtl3D::SetTabFontFrom(HFONT font, int which, BOOL redraw) {
  if (!font || (which != 0 && which != 1)) return FALSE;
  LOGFONTW given{}, old{};
  if (!pwfonts::GetFontLogFont(font, &given) || !fonts_[which] || !pwfonts::GetFontLogFont(fonts_[which], &old))
    return FALSE;
  given.lfEscapement = given.lfOrientation = PlacementEscapement(GetTabStyle());
  pwfonts::DeleteFont(fonts_[which]);
  fonts_[which] = pwfonts::CreateFontIndirectW(&given);
  if (!fonts_[which]) {
    // The old font is already deleted, so it is built again from its saved description. The call
    // still reports failure, and the layout stays as it was.
    fonts_[which] = pwfonts::CreateFontIndirectW(&old);
    return FALSE;
  }
  RecalcLayout();
  // Slot 1 is seen only on the selected tab, so that one is enough; for slot 0 the whole row is
  // invalidated. This follows the layout because InvalidateTab reads the new rectangles.
  if (redraw) {
    if (which == 1)
      InvalidateTab(selectedIndex_);
    else
      for (int i = 0; i < GetTabCount(); ++i) InvalidateTab(i);
  }
  return TRUE;
}

// Because one font measures all labels, a tab's length does not depend on whether it is selected.
// The extent is taken along the text even when the font is turned, so cx is the label's length at
// the sides too.
int PWTabCtl3D::LabelWidth(const PWTab3d* tab) const {
  const std::u16string text = tab->name.toStdU16String();
  SIZE size{0, 0};
  if (HDC dc = pwmessages::GetDC(m_hWnd)) {
    const HGDIOBJ old = SelectObject(dc, fonts_[1]);
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    pwmessages::ReleaseDC(m_hWnd, dc);
  } else if (fonts_[1]) {
    pwfonts::GetFontTextExtentW(fonts_[1], text.c_str(), int(text.size()), &size);
  }
  return size.cx;
}

// Computes the rectangles from nothing each time, so the enlargement of a selected tab never adds
// up over repeated calls. It first sums the full lengths, then decides whether labels fit, then
// places the tabs one after another and last enlarges the selected one.
void PWTabCtl3D::RecalcLayout() {
  // 1.
  RECT client{0, 0, 0, 0};
  pwmessages::GetClientRect(m_hWnd, &client);
  const DWORD style = GetTabStyle();
  std::vector<int> labels(static_cast<size_t>(GetTabCount()));
  int sum = 0;
  for (int i = 0; i < GetTabCount(); ++i) {
    const PWTab3d* tab = Tab(i);
    labels[size_t(i)] = LabelWidth(tab);
    // A margin of 6, then 16 for the icon and 3 of gap, the label, and 6 more: an icon with a 40
    // pixel label takes 6 + 19 + 40 + 6 = 71.
    sum += 6 + (tab->icon ? 19 : 0) + labels[size_t(i)] + 6;
  }
  if (Horizontal(style)) {
    // 2.
    showLabels_ = sum < client.right - client.left;
    int x = client.left + 7;
    // The tabs keep to the side where the page lies: near the top of a strip below the page, near
    // the bottom of one above it.
    const int y = (style & TabStyleBottom) ? client.top + 2 : client.bottom - 25;
    for (int i = 0; i < GetTabCount(); ++i) {
      PWTab3d* tab = Tab(i);
      // width and height keep the plain size; only rect grows with the selection below.
      tab->width = 6 + (tab->icon ? 19 : 0) + (showLabels_ ? labels[size_t(i)] + 6 : 0);
      tab->height = 22;
      tab->rect = RECT{x, y, x + tab->width, y + 22};
      x += tab->width;
    }
  } else {
    // 3.
    showLabels_ = sum < client.bottom - client.top;
    const int x = (style & TabStyleLeft) ? client.right - 25 : client.left + 2;
    int y = client.top + 7;
    for (int i = 0; i < GetTabCount(); ++i) {
      PWTab3d* tab = Tab(i);
      tab->width = 22;
      tab->height = 6 + (tab->icon ? 19 : 0) + (showLabels_ ? labels[size_t(i)] + 6 : 0);
      tab->rect = RECT{x, y, x + 22, y + tab->height};
      y += tab->height;
    }
  }
  // 4.
  if (hasSelection_ && IsValidTabIndex(selectedIndex_) && !(style & TabStyleFlatSelection)) {
    RECT& r = Tab(selectedIndex_)->rect;
    if (Horizontal(style)) {
      r.left -= 3;
      r.right += 3;
      if (style & TabStyleBottom)
        r.bottom += 3;
      else
        r.top -= 3;
    } else {
      r.top -= 3;
      r.bottom += 3;
      if (style & TabStyleLeft)
        r.left -= 3;
      else
        r.right += 3;
    }
  }
}

// The enlargement has to leave the old tab and go to the new one, so the rectangles are computed
// again.
void PWTabCtl3D::OnSelectionChanged(int) { RecalcLayout(); }

// A disabled tab never counts as hit here, although OnToolHitTest still finds it and gives its
// tip.
bool PWTabCtl3D::HitTestTab(int index, POINT point) const {
  if (!IsValidTabIndex(index)) return false;
  const PWTab3d* tab = Tab(index);
  return tab->enabled && PtIn(tab->rect, point);
}

// The index is used without a check and must be valid. A first icon lengthens the tab by 19 and
// moves the tabs after it, hence the layout before the invalidation.
void PWTabCtl3D::SetTabIcon(int index, HICON icon) {
  Tab(index)->icon = icon;
  RecalcLayout();
  for (int i = index; i < GetTabCount(); ++i) InvalidateTab(i);
}

void PWTabCtl3D::SetTabIconById(int index, int resourceId, int cx, int cy) {
  SetTabIcon(index, pwgdi::LoadIconResource(resourceId, cx, cy));
}

void PWTabCtl3D::SetTabIconByName(int index, const QString& resourceName, int cx, int cy) {
  SetTabIcon(index, pwgdi::LoadIconResource(resourceName, cx, cy));
}

// Enabling changes the look but no size, so no layout is needed. The selection is left alone, even
// when the selected tab is disabled.
void PWTabCtl3D::EnableTab(int index, bool enable) {
  PWTab3d* tab = Tab(index);
  if (tab->enabled == enable) return;
  tab->enabled = enable;
  InvalidateTab(index);
}

bool PWTabCtl3D::IsTabEnabled(int index) const { return Tab(index)->enabled; }

// For the selected tab this is the enlarged rectangle. On FALSE the output is left untouched.
BOOL PWTabCtl3D::GetTabRect(int index, RECT* outRect) const {
  if (!IsValidTabIndex(index) || !outRect) return FALSE;
  *outRect = Tab(index)->rect;
  return TRUE;
}

void PWTabCtl3D::InvalidateTab(int index) {
  if (!IsValidTabIndex(index) || !pwmessages::IsWindow(m_hWnd)) return;
  RECT r = Tab(index)->rect;
  // The edge methods draw their outer line at x = right or y = bottom, one pixel beyond the
  // rectangle; without the extra pixel that line would not be repainted.
  r.right += 1;
  r.bottom += 1;
  pwmessages::InvalidateRect(m_hWnd, &r, true);
  for (HWND child : pwmessages::ChildWindows(m_hWnd)) pwmessages::UpdateWindow(child);
  // The windows behind the strip (the page under an enlarged tab) repaint without delay.
  const std::vector<HWND> siblings = pwmessages::ChildWindows(pwmessages::GetParent(m_hWnd));
  // Only windows listed after the strip are updated; if the strip is not among its parent's
  // children, none are.
  auto after = std::find(siblings.begin(), siblings.end(), m_hWnd);
  if (after == siblings.end()) return;
  for (++after; after != siblings.end(); ++after) pwmessages::UpdateWindow(*after);
}

// Where the selected tab overlaps a neighbour, the lower index wins, since the search stops at the
// first match.
intptr_t PWTabCtl3D::OnToolHitTest(POINT point, TOOLINFOW* info) const {
  for (int i = 0; i < GetTabCount(); ++i) {
    const PWTab3d* tab = Tab(i);
    if (!PtIn(tab->rect, point)) continue;
    if (info) {
      info->cbSize = 48;
      info->hwnd = m_hWnd;
      info->uId = uintptr_t(i + 1);
      info->rect = tab->rect;
      const std::u16string tip = tab->tip.toStdU16String();
      // Allocated on each hit with info given, even for an empty tip, so lpszText is then never
      // null. With a null info nothing is allocated and only the result counts.
      auto* copy = new char16_t[tip.size() + 1];
      std::copy(tip.begin(), tip.end(), copy);
      copy[tip.size()] = 0;
      info->lpszText = copy;
    }
    return i + 1;
  }
  return -1;
}

// Takes a size, not corners, and leaves the brush selected in dc as it was.
void PWTabCtl3D::FillColorRect(HDC dc, int x, int y, int cx, int cy, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  const RECT r{x, y, x + cx, y + cy};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Text colour, font and outline pen are whatever OnPaint has selected, so the same code draws
// selected and plain tabs. The fill comes first to wipe out the neighbours' edges under an
// enlarged tab. Each branch hands on a single placement bit rather than the whole style.
void PWTabCtl3D::DrawTab(HDC dc, int index) {
  PWTab3d* tab = Tab(index);
  const RECT& r = tab->rect;
  FillColorRect(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, GetSysColor(COLOR_BTNFACE));
  const DWORD style = GetTabStyle();
  if (style & TabStyleTop)
    DrawTabEdgesTop(dc, tab, TabStyleTop);
  else if (style & TabStyleRight)
    DrawTabEdgesRight(dc, tab, TabStyleRight);
  else if (style & TabStyleLeft)
    DrawTabEdgesLeft(dc, tab, TabStyleLeft);
  else
    DrawTabEdgesBottom(dc, tab, TabStyleBottom);
}

// Leaves the top open towards the page. For a tab at 7 to 78 by 2 to 24, the light line covers x =
// 7 from y = 3 to 21, the shadow runs inside the bottom and right edges, and the outer line lies
// at x = 78 and y = 24.
void PWTabCtl3D::DrawTabEdgesBottom(HDC dc, PWTab3d* tab, DWORD style) {
  const auto [l, t, r, b] = tab->rect;
  const HPEN current = HPEN(GetCurrentObject(dc, OBJ_PEN));
  DrawRuns(dc, {{lightPen_, false, {{l, t + 1}, {l, b - 2}}},
                {shadowPen_, false, {{l + 1, b - 2}, {l + 1, b - 1}, {r - 2, b - 1}, {r - 2, b - 2}, {r - 1, b - 2}, {r - 1, t}, {r, t}}},
                {current, false, {{r, t + 2}, {r, b - 2}, {r - 2, b}, {l + 2, b}}}});
  DrawTabLabel(dc, tab, style);
}

// Leaves the bottom open towards the page: light goes up the left side and along the top, the
// shadow and the outer line go down the right.
void PWTabCtl3D::DrawTabEdgesTop(HDC dc, PWTab3d* tab, DWORD style) {
  const auto [l, t, r, b] = tab->rect;
  const HPEN current = HPEN(GetCurrentObject(dc, OBJ_PEN));
  DrawRuns(dc, {{lightPen_, false, {{l, b - 1}, {l, t + 2}, {l + 2, t}, {r - 2, t}}},
                {shadowPen_, false, {{r - 2, t + 1}, {r - 1, t + 2}, {r - 1, b}}},
                {current, false, {{r - 1, t + 1}, {r, t + 2}, {r, b}}}});
  DrawTabLabel(dc, tab, style);
}

// Leaves the right side open: light covers the left side and top, the shadow and the outer line
// run along the bottom.
void PWTabCtl3D::DrawTabEdgesLeft(HDC dc, PWTab3d* tab, DWORD style) {
  const auto [l, t, r, b] = tab->rect;
  const HPEN current = HPEN(GetCurrentObject(dc, OBJ_PEN));
  DrawRuns(dc, {{shadowPen_, false, {{l + 1, b - 2}, {l + 2, b - 1}, {r, b - 1}}},
                {lightPen_, false, {{l, b - 2}, {l, t + 2}, {l + 2, t}, {r, t}}},
                {current, false, {{l + 1, b - 1}, {l + 2, b}, {r, b}}}});
  DrawTabLabel(dc, tab, style);
}

// Leaves the left side open. The second run must directly follow the first, because it goes on
// from the first's end: with r = 24 the light line stops before x = 22, and the shadow starts by
// painting that pixel.
void PWTabCtl3D::DrawTabEdgesRight(HDC dc, PWTab3d* tab, DWORD style) {
  const auto [l, t, r, b] = tab->rect;
  const HPEN current = HPEN(GetCurrentObject(dc, OBJ_PEN));
  DrawRuns(dc, {{lightPen_, false, {{l, t}, {r - 2, t}}},
                {shadowPen_, true, {{r - 1, t + 1}, {r - 1, b - 2}}},
                {current, false, {{r, t + 2}, {r, b - 2}}},
                {shadowPen_, false, {{r - 1, b - 2}, {r - 2, b - 1}, {l, b - 1}}},
                {current, false, {{r, b - 2}, {r - 2, b}, {l, b}}}});
  SelectObject(dc, current);
  DrawTabLabel(dc, tab, style);
}

// Works out two points for the label: origin, where the text output starts, and box, the upper
// left corner of the upright area it covers. Direct drawing uses origin; the disabled look is
// copied to box.
void PWTabCtl3D::DrawTabLabel(HDC dc, PWTab3d* tab, DWORD style) {
  const RECT rect = tab->rect;
  const auto [l, t, r, b] = rect;
  const int w = tab->width, h = tab->height;
  const std::u16string name = tab->name.toStdU16String();
  SIZE extent{0, 0};
  if (showLabels_) GetTextExtentPoint32W(dc, name.c_str(), int(name.size()), &extent);
  int cx = extent.cx, cy = extent.cy;
  const bool vertical = !Horizontal(style);
  // The extent was measured along the text, so for turned labels width and height change places
  // before anything is centred.
  if (vertical) std::swap(cx, cy);
  // 1.
  POINT origin{l + 6, t + h / 2 - cy / 2};
  POINT box = origin;
  if (style & TabStyleLeft) {
    origin = POINT{l + w / 2 - cx / 2, b - 6};
    box = POINT{l + w / 2 - cx / 2, b - cy - 6};
  } else if (style & TabStyleRight) {
    // Text turned downwards has its top to the right, so it starts from the right end of its box.
    // With l = 2, w = 22 and a text height of 14 the centre is 13: origin.x is 20 and box.x is 6.
    origin = POINT{l + w / 2 + cx / 2, t + 6};
    box = POINT{l + w / 2 - cx / 2, t + 6};
  }
  // 2.
  POINT iconAt{0, 0};
  if (tab->icon) {
    if (style & TabStyleLeft) {
      // At the left the content starts from the bottom: the icon takes b - 22 to b - 6, and the
      // label starts at b - 25, leaving a gap of 3.
      iconAt = POINT{l + w / 2 - 8, b - 22};
      origin.y -= 19;
      box.y -= 19;
    } else if (style & TabStyleRight) {
      iconAt = POINT{l + w / 2 - 8, t + 6};
      origin.y += 19;
      box.y += 19;
    } else {
      iconAt = POINT{l + 6, t + h / 2 - 8};
      origin.x += 19;
      box.x += 19;
    }
  }
  // 4. The disabled look is drawn aside and copied in.
  if (!tab->enabled) {
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, w + 5, h + 5) : 0;
    // If the bitmap cannot be made, the tab falls through to the plain drawing at the end and
    // looks enabled.
    if (memory && bitmap) {
      const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
      SetBkMode(memory, TRANSPARENT);
      SetTextColor(memory, textColor_);
      const HGDIOBJ oldBrush = SelectObject(memory, brushes_[0]);
      const HGDIOBJ oldFont = SelectObject(memory, fonts_[0]);
      const HGDIOBJ oldPen = SelectObject(memory, pens_[0]);
      const RECT work{0, 0, w + 5, h + 5};
      // place is where the text starts in the bitmap, from the corner of its box there. At the
      // left, a tab 71 high gives a bitmap 76 high; a label 40 long starts at y = 76 and is copied
      // from y = 36.
      POINT place{0, 0}, from{0, 0};
      if (style & TabStyleLeft) {
        place = POINT{0, work.bottom};
        from = POINT{0, work.bottom - cy};
      } else if (style & TabStyleRight) {
        place = POINT{work.left + w / 2 + cx / 2, 0};
        from = POINT{place.x - cx, 0};
      }
      int copyWidth = cx;
      const COLORREF face = GetSysColor(COLOR_BTNFACE);
      if (tab->icon) {
        FillColorRect(memory, 0, 0, work.right, work.bottom, face);
        DrawIconEx(memory, 0, 0, tab->icon, 16, 16, 0, 0, DI_NORMAL);
        DrawEtched(memory, work.right, work.bottom);
        BitBlt(dc, iconAt.x, iconAt.y, 16, 16, memory, 0, 0, SRCCOPY);
        // box.x is already past the icon, so the copy is cut at the tab's right edge: with r = 78
        // and box.x = 32, at most 46 columns.
        if (!vertical) copyWidth = std::min(cx, int(r - box.x));
      }
      if (showLabels_) {
        // Icon and label share the bitmap, so the icon must be copied out before this fill clears
        // it for the label.
        FillColorRect(memory, 0, 0, work.right, work.bottom, face);
        ExtTextOutW(memory, place.x, place.y, ETO_CLIPPED, &work, name.c_str(), UINT(name.size()), nullptr);
        DrawEtched(memory, work.right, work.bottom);
        BitBlt(dc, box.x, box.y, copyWidth, cy, memory, from.x, from.y, SRCCOPY);
      }
      // The former objects go back first, since a bitmap that is still selected into a device
      // context cannot be deleted.
      SelectObject(memory, oldPen);
      SelectObject(memory, oldFont);
      SelectObject(memory, oldBrush);
      SelectObject(memory, oldBitmap);
      DeleteObject(bitmap);
      DeleteDC(memory);
      return;
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
  }
  // 3.
  if (tab->icon) DrawIconEx(dc, iconAt.x, iconAt.y, tab->icon, 16, 16, 0, 0, DI_NORMAL);
  if (showLabels_) ExtTextOutW(dc, origin.x, origin.y, ETO_CLIPPED, &rect, name.c_str(), UINT(name.size()), nullptr);
}

// Replaces what is drawn on the button face by a shadow-coloured copy with a highlight one pixel
// to the lower right. The face-coloured background must be filled in beforehand, because the mask
// tells drawing from background by colour. If no mask can be made, the drawing stays as it is.
void PWTabCtl3D::DrawEtched(HDC dc, int cx, int cy) {
  HBITMAP mask = CreateBitmap(cx, cy, 1, 1, nullptr);
  HDC maskDC = mask ? CreateCompatibleDC(dc) : 0;
  if (!mask || !maskDC) {
    if (mask) DeleteObject(mask);
    return;
  }
  const HGDIOBJ oldMask = SelectObject(maskDC, mask);
  // The blits below do not reach the last rows and columns; white there means that the destination
  // is kept.
  PatBlt(maskDC, 0, 0, cx, cy, WHITENESS);
  // Face pixels, then highlight pixels, become white; the drawing itself black.
  const COLORREF oldBk = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  // Copying colour to monochrome turns pixels of dc's background colour white and others black.
  // That is why the background colour is set before each copy; SRCPAINT then adds the second set
  // of white pixels to the first.
  BitBlt(maskDC, 0, 0, cx - 3, cy - 3, dc, 1, 1, SRCCOPY);
  SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  BitBlt(maskDC, 0, 0, cx - 3, cy - 3, dc, 1, 1, SRCPAINT);
  // From monochrome to colour, white bits take the background colour and black bits the text
  // colour. The raster operation needs them as pure white and black.
  SetBkColor(dc, kWhite);
  const COLORREF oldText = SetTextColor(dc, kBlack);
  HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
  HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  const HGDIOBJ oldBrush = SelectObject(dc, highlight);
  // The mask was read from 1, 1, so a drawn pixel at 5, 5 is at 4, 4 in it. The highlight puts it
  // at 6, 6 and the shadow back at 5, 5. The shadow comes second so that it wins where the two
  // overlap.
  BitBlt(dc, 2, 2, cx - 4, cy - 4, maskDC, 0, 0, kRopBrushThroughMask);
  SelectObject(dc, shadow);
  BitBlt(dc, 1, 1, cx - 3, cy - 3, maskDC, 0, 0, kRopBrushThroughMask);
  SelectObject(dc, oldBrush);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  DeleteObject(highlight);
  DeleteObject(shadow);
  SelectObject(maskDC, oldMask);
  DeleteDC(maskDC);
  DeleteObject(mask);
}

void PWTabCtl3D::OnPaint() {
  PAINTSTRUCT ps{};
  HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  if (!dc) {
    pwmessages::EndPaint(m_hWnd, &ps);
    return;
  }
  // 1.
  const int saved = SaveDC(dc);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColor_);
  SelectObject(dc, brushes_[0]);
  SelectObject(dc, fonts_[0]);
  SelectObject(dc, pens_[0]);
  RECT client{0, 0, 0, 0};
  pwmessages::GetClientRect(m_hWnd, &client);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  FillColorRect(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, face);
  // 2.
  for (int i = 0; i < GetTabCount(); ++i)
    if (!hasSelection_ || i != selectedIndex_) DrawTab(dc, i);
  // 3.
  const DWORD style = GetTabStyle();
  const bool border = (style & TabStyle3DBorder) != 0;
  const int x = client.left, y = client.top, w = client.right - client.left, h = client.bottom - client.top;
  // These lines along the page side go over the plain tabs but under the selected one, whose fill
  // covers them so that it seems to open into the page.
  if (style & TabStyleBottom) {
    if (border) {
      const COLORREF rows[4] = {kWhite, face, shadow, kBlack};
      for (int k = 0; k < 4; ++k) FillColorRect(dc, x, y + k, w, 1, rows[k]);
    } else {
      FillColorRect(dc, x - 3, y, w + 3, 1, shadow);
    }
  } else if (style & TabStyleTop) {
    FillColorRect(dc, x, client.bottom - 4, w, 1, kWhite);
    if (border) {
      FillColorRect(dc, x, client.bottom - 3, w, 1, face);
      FillColorRect(dc, x, client.bottom - 2, w, 1, shadow);
      FillColorRect(dc, x, client.bottom - 1, w, 1, kBlack);
    }
  } else if (style & TabStyleLeft) {
    FillColorRect(dc, client.right - 4, y, 1, h, kWhite);
    if (border) {
      FillColorRect(dc, client.right - 3, y, 1, h, face);
      FillColorRect(dc, client.right - 2, y, 1, h, shadow);
      FillColorRect(dc, client.right - 1, y, 1, h, kBlack);
    }
  } else if (style & TabStyleRight) {
    FillColorRect(dc, x + 2, y, 1, h, shadow);
    FillColorRect(dc, x + 3, y, 1, h, kBlack);
    if (border) {
      FillColorRect(dc, x, y, 1, h, kWhite);
      FillColorRect(dc, x + 1, y, 1, h, face);
    }
  }
  // 4. The selection last, over its neighbours.
  if (GetTabCount() > 0 && hasSelection_ && IsValidTabIndex(selectedIndex_)) {
    const RECT& sel = Tab(selectedIndex_)->rect;
    const RECT& box = ps.rcPaint;
    // The selected tab is skipped when it lies wholly outside the update area; edges that merely
    // touch do not count as overlap.
    if (sel.left < box.right && box.left < sel.right && sel.top < box.bottom && box.top < sel.bottom) {
      SetTextColor(dc, selectedTextColor_);
      SelectObject(dc, fonts_[1]);
      SelectObject(dc, pens_[1]);
      SelectObject(dc, brushes_[0]);
      DrawTab(dc, selectedIndex_);
    }
  }
  // 5.
  RestoreDC(dc, saved);
  pwmessages::EndPaint(m_hWnd, &ps);
}

LRESULT PWTabCtl3D::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    // Reports the background as erased, because OnPaint fills the whole client area itself;
    // erasing first would only flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      if (GetTabCount() > 0) RecalcLayout();
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(pt);
      break;
    case WM_LBUTTONDBLCLK:
      for (int i = 0; i < GetTabCount(); ++i)
        if (HitTestTab(i, pt)) SendToParent(PWM_TABDBLCLK, WPARAM(i));
      break;
    case WM_RBUTTONDOWN:
      pwmessages::SendMessage(parent_, WM_RBUTTONDOWN, wParam, MAKELPARAM(pt.x, pt.y));
      break;
    case WM_DESTROY: {
      // The base handles the message while the fonts and pens still exist; its result is kept and
      // returned after they are freed.
      const LRESULT result = PWTabCtlBase::WindowProc(message, wParam, lParam);
      FreeResources();
      return result;
    }
    default:
      break;
  }
  return PWTabCtlBase::WindowProc(message, wParam, lParam);
}
