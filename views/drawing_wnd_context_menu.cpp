// The drawing window's right-click menus: the zoom menu while the zoom tool is armed, the chart
// menu for a selected chart, the page menu otherwise.
#include <QAction>

#include "core/command_locks.h"
#include "model/canvas.h"
#include "platform/messages/window.h"
#include "platform/mfc/wnd.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "ui/controls/pw_context_menu.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"

namespace {

constexpr UINT kMenuZoom = 184, kBitmapZoom = 2957;
constexpr UINT kMenuChart = 173, kBitmapChart = 2885;
constexpr UINT kMenuPage = 168, kBitmapPage = 5147;
constexpr int kContextMenuTextWidth = 135;
constexpr int kStrCancelZoom = 2508;
constexpr UINT kCmdCancelZoom = 1765;
constexpr UINT kCmdChartOptions = 32990;
constexpr int kAxisSubmenuPosition = 7;

// Each entry pairs a command with its image number in that menu's bitmap. The numbers belong to
// one bitmap only: 32968 is image 3 in the chart menu but 4 in the page menu, so an entry can't be
// copied between tables unchanged.
constexpr PWMenuItemImage kZoomImages[] = {{32935, 0}, {32936, 1}, {32937, 2}, {32938, 3}, {32939, 4},
                                          {32940, 5}, {32941, 6}, {32942, 7}, {32943, 8}, {32944, 9}};
constexpr PWMenuItemImage kChartImages[] = {{57635, 0},  {57634, 1},  {57637, 2},  {32968, 3},  {32969, 4},  {32970, 5},
                                           {32971, 6},  {32972, 7},  {32973, 8},  {32974, 9},  {32964, 10}, {32965, 11},
                                           {32966, 12}, {32967, 13}, {32990, 14}, {33028, 15}};
constexpr PWMenuItemImage kPageImages[] = {{57635, 0},  {57634, 1},  {57637, 2},  {32977, 3},  {32968, 4},  {32969, 5},
                                          {32970, 6},  {32971, 7},  {32972, 8},  {32973, 9},  {32974, 10}, {32975, 11},
                                          {32976, 12}, {33032, 13}, {33031, 14}, {32961, 15}, {32962, 16}, {32963, 17},
                                          {32964, 18}, {32965, 19}, {32966, 20}, {32967, 21}, {32985, 22}};

// The chart type of the selection: positive for a chart part or a selected chart object, 0 for
// ordinary objects or none.
int32_t SelectionChartKind(CPWCanvas* canvas) {
  // Any nonzero type wins here, negative ones included, and the selected chart's id is tried only
  // after a 0. OnContextMenu tells the three signs apart.
  if (const int32_t type = canvas->GetCurrentChartType(false); type != 0) return type;
  const int16_t chartId = canvas->GetSelectedChartId();
  return chartId > 0 ? canvas->GetChartTypeOfChart(chartId) : 0;
}

}  // namespace

void CDrawingWnd::OnContextMenu(int x, int y) {
  CPWCanvas* canvas = canvas_;
  if (!canvas) return;
  if (BackgroundCommandsLocked()) return;
  PWContextMenu menu;
  menu.SetMaxTextWidth(kContextMenuTextWidth);
  canvas->RefreshSelectionInfo();
  int32_t kind = SelectionChartKind(canvas);
  CPWView* view = GetParentView();
  // While the view reports a valid current canvas window, a chart selection is treated as an
  // ordinary one and gets the page menu.
  if (kind > 0 && view && view->IsCurrentCanvasWndValid()) kind = 0;
  // The frame gets the chosen command and routes it to the view.
  CWnd frameWnd;
  frameWnd.m_hWnd = GetParentFrameHwnd();
  CWnd* owner = view ? dynamic_cast<CWnd*>(view->GetParentFrame()) : nullptr;
  // The view's own frame object is used only if it wraps the same window handle. Otherwise
  // frameWnd stands in, which must therefore live until TrackPopupMenu returns; without a handle
  // there is no owner.
  if (!owner || owner->m_hWnd != frameWnd.m_hWnd) owner = frameWnd.m_hWnd ? &frameWnd : nullptr;
  BOOL loaded = FALSE;
  // An armed zoom tool is tested first, so its menu opens whatever is selected.
  if (GetZoomToolMode() != kZoomToolOff) {
    loaded = menu.LoadPopup(0, owner, kMenuZoom, kBitmapZoom);
    if (loaded) {
      const QString cancel = pwresources::LoadStringResource(kStrCancelZoom).value_or(QString());
      // Cancel goes to position 0 and the separator to 1, which pushes the loaded zoom items down
      // by two.
      menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, kCmdCancelZoom, cancel);
      menu.InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR, 0, QString());
      // The new items become owner-drawn like the rest.
      menu.MakeItemsOwnerDrawn(menu.GetSafeHmenu());
      menu.GiveItemImages(kZoomImages);
    }
  } else if (kind > 0) {
    loaded = menu.LoadPopup(0, owner, kMenuChart, kBitmapChart);
    if (loaded) {
      menu.GiveItemImages(kChartImages);
      const BOOL chartSelected = IsChartSelected();
      // kind can be positive while IsChartSelected is false, as with a part of a chart. The menu
      // still opens then, with the chart options and the axis submenu greyed.
      if (!chartSelected) menu.EnableMenuItem(kCmdChartOptions, MF_BYCOMMAND | MF_GRAYED);
      const int32_t chartId = canvas->GetSelectedChartId();
      AdjustChartMenu(chartId, static_cast<QMenu*>(&menu));
      // The submenu is found by position, which still holds after AdjustChartMenu because that
      // call swaps one item for one popup. An item added to the menu resource ahead of it would
      // need this constant changed.
      QAction* axisItem = menu.actions().value(kAxisSubmenuPosition);
      QMenu* axisMenu = axisItem ? axisItem->menu() : nullptr;
      // FillAxisMenu runs only for a selected chart that has the submenu; its 0, for no axis to
      // show, greys the item just as a missing selection does.
      const bool filled = chartSelected && axisMenu && FillAxisMenu(chartId, axisMenu);
      if (axisItem && !filled) axisItem->setEnabled(false);
    }
  } else if (kind < 0) {
    // A negative type gets a beep and no menu: loaded stays FALSE, so the function returns before
    // tracking.
    pwui::MessageBeep(MB_OK);
  } else {
    loaded = menu.LoadPopup(0, owner, kMenuPage, kBitmapPage);
    if (loaded) menu.GiveItemImages(kPageImages);
  }
  if (!loaded) return;
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, owner, nullptr);
}
