// The Chart menu of the document view: the chart commands on the chart current on the current
// canvas, the axis commands with their one update that rebuilds the axis submenu, and the
// options item that becomes a popup for a chart with an overlay.
#include "views/pw_view_chart_commands.h"

#include <QAction>
#include <QMenu>

#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "chart/chart_objects.h"
#include "grid/data_wind.h"
#include "core/port_links.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/object_attributes.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "ui/dialogs/depth_dlg.h"
#include "ui/dialogs/legend_dlg.h"
#include "ui/dialogs/overlay_chart_dlg.h"
#include "ui/dialogs/symbol_dlg.h"
#include "ui/dialogs/view_3d_dlg.h"
#include "platform/win32/dialogs.h"
#include "views/chart_dialogs_seam.h"
#include "views/show_values_dlg.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_chart_menu.h"
#include "views/drawing_wnd_edit.h"
#include "views/element_dialogs.h"
#include "views/pw_view.h"

namespace {

// Handlers here keep no state of their own: they look up the current canvas window when called and
// forward to it, to its canvas or to a modal dialog. The axis commands meet in OpenAxisSheet,
// which reads the chart's type and orientation, lets ChooseAxisSheet pick a sheet from fixed cases
// and the role tables, and runs the element dialog. The update handlers decide what is greyed,
// many of them through ChartRule, whose tests also prove that a canvas window exists. Two of them
// reshape the menu as well: one refills the axis submenu, the other swaps an item for a popup and
// back.
constexpr int kStrResetChart = 4413;
constexpr UINT kCmdUpdateAllCharts = 32867;
constexpr int16_t kKindDataTable = 41, kKindDataTable2 = 42, kKindLinkedTable = 51;

constexpr int32_t kOverlayTypes[] = {1, 2, 3, 4, 9, 10, 14, 17, 18, 20, 26, 27, 28, 61, 62, 68, 70, 71, 72, 73};
constexpr int32_t kDepthTypes[] = {1,  2,  3,  4,  11, 14, 17, 18, 38, 49, 54, 55, 57,
                                   58, 59, 60, 63, 64, 65, 66, 68, 69, 70, 71, 72, 73};
// Must stay the highest number in both lists: InList rejects anything above it before it scans, so
// a type 75 added to a list alone would still be refused.
constexpr int32_t kLastListedType = 73;

bool InList(int32_t type, const int32_t* first, const int32_t* last) {
  if (type < 1 || type > kLastListedType) return false;
  for (const int32_t* t = first; t != last; ++t)
    if (*t == type) return true;
  return false;
}

// Null without an application object or when its main window is not a CMainFrame, so callers test
// the result.
CMainFrame* MainFrame() {
  const CPWApp* app = GetPWApp();
  return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}
// The frame object alone is not enough; its window handle must also be set and still name a live
// window.
bool HasMainWindow() {
  CMainFrame* main = MainFrame();
  return main && main->m_hWnd && pwmessages::IsWindow(main->m_hWnd);
}
// Also false when there is no main frame, which is why the chart commands test HasMainWindow
// separately.
bool DataWindowTarget() {
  CMainFrame* main = MainFrame();
  return main && main->IsTextTargetDataWindow();
}
bool Byte0Locked() { return GeneralCommandsLocked(); }
bool Bytes0And2Locked() { return BackgroundCommandsLocked(); }

// Maps a role table's direction byte to a sheet position: 8 gives 1 (vertical), 9 gives 5 (depth),
// and any other value gives 3 (horizontal).
int32_t PositionOfDirection(int32_t direction) { return direction == 8 ? 1 : direction == 9 ? 5 : 3; }
// A horizontal chart exchanges 1 and 3, while depth stays put: direction 8 gives position 1, which
// becomes 3 here, but direction 9 remains 5.
int32_t Swapped(int32_t position, bool horizontal) {
  if (!horizontal) return position;
  return position == 1 ? 3 : position == 3 ? 1 : position;
}
bool OneOf(int32_t type, std::initializer_list<int32_t> types) {
  for (int32_t t : types)
    if (t == type) return true;
  return false;
}

// The chart's main record: its type and flags; false without a current chart.
bool MainRecord(CPWCanvas* canvas, int32_t* type, uint32_t* flags) {
  // On failure the outputs are left untouched, so callers initialise them first. Either output may
  // be null. The type is the signed 16-bit value at offset 0 and the flags are the 32 bits at
  // offset 4, both little-endian.
  uint8_t header[80] = {};
  if (!canvas || !canvas->GetChartMainRecord(canvas->GetSelectedChartId(), header)) return false;
  if (type) *type = pwbytes::GetI16LE(header);
  if (flags) *flags = pwbytes::GetU32LE(header + 4);
  return true;
}

// The kind of the port's one selected object, 0 for none.
int16_t CurrentObjectKind(CPWCanvas* canvas) {
  // Two separate chains meet here: the port's selection record gives the index, and the port's
  // window record gives the object list the index refers to. A break in either chain, or a
  // negative singleIndex, ends in 0.
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  Handle selection = port ? GetPortSelectionRecord(port) : nullptr;
  const auto* sel = selection && *selection ? reinterpret_cast<const SelectionRecord*>(*selection) : nullptr;
  WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle list = w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  const ObjectRecord* r = sel && list && sel->singleIndex >= 0 ? ObjectRecordAt(list, sel->singleIndex) : nullptr;
  return r ? r->kind : 0;
}

// The chart type of the chart selected on the window's canvas, 0 without one.
int32_t SelectedChartType(CDrawingWnd* wnd) { return wnd ? wnd->GetSelectedChartType() : 0; }

}  // namespace

// The two lists overlap but neither contains the other: type 9 takes an overlay but no depth, type
// 11 a depth but no overlay.
bool ChartTypeAcceptsOverlay(int32_t type) { return InList(type, std::begin(kOverlayTypes), std::end(kOverlayTypes)); }
bool ChartTypeAcceptsDepth(int32_t type) { return InList(type, std::begin(kDepthTypes), std::end(kDepthTypes)); }

// Works from its arguments and the role tables alone. The order matters: commands with a fixed
// sheet are answered before the type is checked, so they open even for type 0, whereas the
// remaining ones need a type that has a row in the tables.
AxisSheetChoice ChooseAxisSheet(UINT command, int32_t type, bool horizontal) {
  auto choice = [](int32_t kind, int32_t position, int32_t caption) { return AxisSheetChoice{true, kind, position, caption}; };
  // For a radar axis the position carries the axis number, counted from zero: kCmdRadarAxisFirst +
  // 2 gives position 2.
  if (command >= kCmdRadarAxisFirst && command <= kCmdRadarAxisLast)
    return choice(33, int32_t(command - kCmdRadarAxisFirst), 3936);
  switch (command) {
    case kCmdRadiusAxis: return choice(10, 3, 1478);
    case kCmdAngleAxis: return choice(11, 1, 4300);
    case kCmdSphereAxis: return choice(16, 5, 4303);
    case kCmdVectorAxis: return choice(18, 5, 1478);
    case kCmdRangeAxis: return choice(19, 5, 4307);
    default: break;
  }
  // Keeps the row arithmetic below inside the tables, which hold rows for types 1 to
  // kAxisRoleTypes.
  if (type < 1 || type > kAxisRoleTypes) return {};
  const uint8_t* kinds = nullptr;
  const uint8_t* directions = nullptr;
  GetAxisRoleTables(&kinds, &directions);
  if (!kinds || !directions) return {};
  // Each type owns five consecutive bytes, one per axis slot, and types count from 1: type 3
  // starts at offset 10. Both tables share this layout, so one slot index serves for kind and
  // direction.
  const uint8_t* kindRow = kinds + 5 * (type - 1);
  const uint8_t* directionRow = directions + 5 * (type - 1);
  switch (command) {
    case kCmdValueAxis:
      // These groups of types replace the general value sheet with a kind of their own and a fixed
      // position; only the last return consults the direction table and the orientation.
      if (OneOf(type, {30, 42})) return choice(20, 1, 4309);
      if (OneOf(type, {32, 36})) return choice(22, 5, 4322);
      if (OneOf(type, {29, 35})) return choice(23, 5, 4322);
      if (OneOf(type, {5, 6, 7, 8, 12, 34})) return choice(24, 5, 4170);
      if (OneOf(type, {24, 33})) return choice(34, 5, 3940);
      if (type == 21) return choice(31, 3, 3936);
      return choice(1, Swapped(PositionOfDirection(directionRow[0]), horizontal), 3936);
    case kCmdCategoryAxis: {
      // Unlike PositionOfDirection, this never yields depth: a direction of 9 counts as horizontal
      // (3) here, and as 1 once a horizontal chart swaps it.
      const int32_t p = Swapped(directionRow[1] == 8 ? 1 : 3, horizontal);
      // The caption follows the kind in slot 1, but only the first case and the final return use
      // it; the others name a fixed string.
      const int32_t q = AxisStringIdOfKind(kindRow[1]);
      if (OneOf(type, {49, 54, 55})) return choice(21, p, q);
      if (OneOf(type, {5, 6, 7, 8, 12, 29, 34, 35})) return choice(25, 3, 4417);
      if (type == 21) return choice(32, 3, 3937);
      if (OneOf(type, {43, 44, 50})) return choice(2, p, 3937);
      return choice(2, p, q);
    }
    case kCmdXAxis:
      if (OneOf(type, {16, 23, 25, 29})) return choice(27, 3, 3938);
      // Types 43 and 44 fix the X position whatever the orientation: 1 for 43 and 3 for 44.
      if (type == 43) return choice(4, 1, 4332);
      if (type == 44) return choice(4, 3, 4332);
      return choice(4, horizontal ? 1 : 3, 3938);
    case kCmdYAxis:
      if (OneOf(type, {16, 23, 25, 29})) return choice(28, 1, 3939);
      if (OneOf(type, {43, 44})) return choice(5, 1, 4333);
      // The mirror image of the general X axis case: upright charts get 1 for Y and 3 for X,
      // horizontal ones 3 for Y and 1 for X.
      return choice(5, horizontal ? 3 : 1, 3939);
    case kCmdZAxis:
      if (OneOf(type, {75, 76})) return choice(23, 5, 4322);
      if (OneOf(type, {32, 36})) return choice(22, 5, 4322);
      if (OneOf(type, {25, 29, 35})) return choice(23, 5, 4322);
      if (OneOf(type, {16, 23})) return choice(29, 5, 3940);
      if (OneOf(type, {24, 33})) return choice(34, 5, 3940);
      return choice(6, 5, 3940);
    case kCmdSeriesAxis: {
      // Finds the first of the leading three slots whose kind is 3 or 26. Without one the command
      // opens nothing, even for the types listed below, because this test comes before theirs.
      int axis = -1;
      for (int i = 0; i < 3 && axis < 0; ++i)
        if (kindRow[i] == 3 || kindRow[i] == 26) axis = i;
      if (axis < 0) return {};
      if (OneOf(type, {5, 6, 7, 8, 12, 29, 34, 35})) return choice(26, 1, 4416);
      if (OneOf(type, {43, 44, 50, 33, 36})) return choice(2, 3, 3941);
      // Uses the slot just found, not a fixed one: if it is slot 2 with direction 9, the position
      // is 5 and the orientation changes nothing.
      return choice(1, Swapped(PositionOfDirection(directionRow[axis]), horizontal), 3936);
    }
    default: return {};
  }
}

// ---- axis commands ----

BOOL CPWView::OpenAxisSheet(UINT command) {
  // Returns FALSE without opening anything when there is no canvas, no chart with an id of at
  // least 1, or no sheet for the command.
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas) return FALSE;
  const int16_t chartId = canvas->GetSelectedChartId();
  if (chartId < 1) return FALSE;
  int32_t type = canvas->GetChartTypeOfChart(chartId);
  // Zero stands when the main record cannot be read, so such a chart is treated as upright.
  uint32_t flags = 0;
  int32_t recordType = 0;
  // A readable record with a type below 1 overrides the canvas's answer. Type 0 then closes the
  // type-dependent commands, while those with a fixed sheet, such as the radius axis, still open.
  if (MainRecord(canvas, &recordType, &flags) && recordType < 1) type = 0;
  const AxisSheetChoice sheet = ChooseAxisSheet(command, type, (flags & kChartFlagHorizontal) != 0);
  if (!sheet.open) return FALSE;
  ElementDialogCall call{ElementDialog::kAxis};
  call.view = this;
  call.chartType = type;
  call.chartId = chartId;
  call.element = sheet.position;
  call.axisKind = sheet.kind;
  call.axisStringId = sheet.caption;
  RunElementDialog(call);
  return TRUE;
}

void CPWView::OnValueAxis() { OpenAxisSheet(kCmdValueAxis); }
void CPWView::OnCategoryAxis() { OpenAxisSheet(kCmdCategoryAxis); }
void CPWView::OnXAxis() { OpenAxisSheet(kCmdXAxis); }
void CPWView::OnYAxis() { OpenAxisSheet(kCmdYAxis); }
void CPWView::OnZAxis() { OpenAxisSheet(kCmdZAxis); }
void CPWView::OnSeriesAxis() { OpenAxisSheet(kCmdSeriesAxis); }
void CPWView::OnRadiusAxis() { OpenAxisSheet(kCmdRadiusAxis); }
void CPWView::OnAngleAxis() { OpenAxisSheet(kCmdAngleAxis); }
void CPWView::OnSphereAxis() { OpenAxisSheet(kCmdSphereAxis); }
void CPWView::OnVectorAxis() { OpenAxisSheet(kCmdVectorAxis); }
void CPWView::OnRangeAxis() { OpenAxisSheet(kCmdRangeAxis); }
// One handler serves the whole range of radar commands, so the id must be passed on:
// ChooseAxisSheet derives the axis number from it.
void CPWView::OnRadarAxis(UINT id) { OpenAxisSheet(id); }

void CPWView::OnUpdateAxisMenu(CCmdUI* cmdUI) {
  // 1. An item the axis submenu's rebuild greyed (the vector chart's magnitude axis outside its
  // magnitude mode) keeps its grey: the rebuild runs just before the submenu opens.
  if (!cmdUI->m_pSubMenu) {
    // Reads the action's present state back, so a greyed item stays grey until something else
    // enables it. An update without a menu or action counts as enabled.
    cmdUI->Enable(cmdUI->m_pMenu && cmdUI->m_pAction && !cmdUI->m_pAction->isEnabled() ? FALSE : TRUE);
    return;
  }
  // 2. and 3.: the popup's own item is enabled or greyed where it stands in its menu.
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  BOOL enable = FALSE;
  if (canvas && wnd->IsChartSelected()) {
    const int16_t chartId = canvas->GetSelectedChartId();
    // FillAxisMenu stands first in the condition on purpose of its effect: the submenu is refilled
    // even while the commands are locked, and the lock only greys the popup's own item.
    if (chartId >= 0) enable = wnd->FillAxisMenu(chartId, cmdUI->m_pSubMenu) && !Bytes0And2Locked() ? TRUE : FALSE;
  }
  cmdUI->Enable(enable);
}

// ---- chart commands ----

BOOL CPWView::ChartRule() {
  // TRUE implies that the current canvas window was found. Update handlers rely on this when they
  // use the window after ChartRule without testing it, so the window test must stay, and ChartRule
  // must stay first in their conditions.
  return !Byte0Locked() && HasMainWindow() && !DataWindowTarget() && GetCurrentCanvasWnd() ? TRUE : FALSE;
}

void CPWView::OnChartOptions() {
  // Repeats the window tests of ChartRule at execution time but not its lock test, which acts only
  // through the greyed item.
  if (!HasMainWindow() || DataWindowTarget()) return;
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->OpenChartOptions(FALSE);
}

void CPWView::OnOverlayChartOptions() {
  if (!HasMainWindow() || DataWindowTarget()) return;
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->OpenChartOptions(TRUE);
}

// Enables the item and then keeps its form in step with the chart: a plain item without an
// overlay, a popup with one. A change of form happens during the update itself, on the menu that
// holds the item.
void CPWView::OnUpdateChartOptions(CCmdUI* cmdUI) {
  if (!ChartRule()) {
    cmdUI->Enable(FALSE);
    return;
  }
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  const BOOL enabled = wnd->UpdateChartOptionsCommand();
  cmdUI->Enable(enabled);
  QMenu* menu = cmdUI->m_pMenu;
  if (!menu) return;
  int32_t count = 0;
  uint32_t flags = 0;
  // An unreadable record leaves overlay false, so a popup then goes back to the plain item. The
  // variable count receives the chart's type.
  const bool readable = MainRecord(wnd->GetCanvas(), &count, &flags);
  const bool overlay = readable && (flags & kChartFlagOverlay);
  // 1. The plain item of a chart with an overlay becomes the two-entry popup.
  if (cmdUI->m_nID == kCmdChartOptions && !cmdUI->m_pSubMenu && enabled && overlay) {
    QAction* item = cmdUI->m_pAction;
    QMenu* popup = LoadChartMenuPopup(kMenuChartOptionsPopup, menu);
    // Reached with either pointer missing. Deleting a null popup does nothing, and a loaded one
    // with no item to replace is freed; the menu stays as it was.
    if (!item || !popup) {
      delete popup;
      return;
    }
    // The flags are passed along because setParent with a parent alone clears the window type, and
    // the popup would no longer be a popup window.
    popup->setParent(menu, popup->windowFlags());
    popup->setTitle(pwresources::LoadStringResource(kStrChartOptionsMenuTitle).value_or(popup->title()));
    // The old item marks the place, so the popup is inserted before it while it is still in the
    // menu, and only then is the item removed.
    menu->insertMenu(item, popup);
    menu->removeAction(item);
    return;
  }
  // 2. The popup of a chart that has no overlay any more goes back to the plain item.
  if (cmdUI->m_nID == kCmdBaseChartOptions && cmdUI->m_pSubMenu && !overlay) {
    QAction* popupItem = cmdUI->m_pAction;
    if (!popupItem) return;
    QAction* plain = AppendChartMenuItem(menu, kCmdChartOptions,
                                         pwresources::LoadStringResource(kStrChartOptionsItem).value_or(QString()));
    // The new item was appended at the end of the menu. It is taken out and put back in front of
    // the popup's item, which must still be there to mark the place.
    menu->removeAction(plain);
    menu->insertAction(popupItem, plain);
    // Greyed also when the record is readable but its type is below 1; an unreadable record leaves
    // the decision to enabled alone.
    plain->setEnabled(enabled && !(readable && count < 1));
    QMenu* popup = cmdUI->m_pSubMenu;
    menu->removeAction(popupItem);
    // Deletion waits for the event loop, because cmdUI still points to this popup while the update
    // is running.
    popup->deleteLater();
  }
}

void CPWView::OnOverlay() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  COverlayChartDlg dialog(this, wnd);
  dialog.DoModal();
}

void CPWView::OnUpdateOverlay(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  // The window is used without a null test only because ChartRule is evaluated first and fails
  // when there is none.
  cmdUI->Enable(ChartRule() && wnd->IsChartSelected() && ChartTypeAcceptsOverlay(SelectedChartType(wnd)));
}

void CPWView::OnLegend() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  CLegendDlg dialog(this, wnd);
  dialog.DoModal();
}

void CPWView::OnUpdateLegend(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  // This condition does not go through ChartRule, so it tests the window itself.
  cmdUI->Enable(IsCanvasCommandAvailable() && wnd && wnd->IsSeriesChart());
}

void CPWView::OnSymbols() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  CSymbolDlg dialog(this, 0, wnd->GetChartType(0), 0, wnd);
  dialog.DoModal();
}

void CPWView::OnUpdateSymbols(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->Enable(IsCanvasCommandAvailable() && wnd && wnd->IsLineFamilyChart() && !Bytes0And2Locked());
}

void CPWView::OnShowValues() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas || canvas->GetSelectedChartId() <= 0) return;
  int32_t overlayType = 0;
  uint32_t flags = 0;
  // The overlay type is asked for only when the chart's flags show an overlay; otherwise the
  // dialog receives 0.
  if (MainRecord(canvas, nullptr, &flags) && (flags & kChartFlagOverlay)) overlayType = canvas->GetCurrentOverlayType();
  CShowValuesDlg dialog(SelectedChartType(wnd), overlayType, this, wnd);
  dialog.DoModal();
}

void CPWView::OnOleItemProperties() {
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->OpenOleItemProperties();
}

void CPWView::OnUpdateOleItemProperties(CCmdUI* cmdUI) { cmdUI->Enable(FALSE); }

void CPWView::OnUpdateShowValues(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->Enable(ChartRule() && wnd->IsChartSelected() &&
                wnd->GetCanvas()->CanShowValues(wnd->GetCanvas()->GetSelectedChartId()));
}

void CPWView::OnAddDataTable() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  wnd->AddDataTable();
  Invalidate(true);
}

void CPWView::OnUpdateAddDataTable(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->Enable(!DataWindowTarget() && wnd && wnd->CanAddDataTable() && !Bytes0And2Locked());
}

void CPWView::OnErrorBars() {
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->OpenErrorBars();
}

void CPWView::OnUpdateErrorBars(CCmdUI* cmdUI) {
  cmdUI->Enable(ChartRule() && GetCurrentCanvasWnd()->CanOpenErrorBars());
}

void CPWView::OnCurveFit() {
  if (!HasMainWindow() || DataWindowTarget()) return;
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->OpenCurveFit();
}

void CPWView::OnUpdateCurveFit(CCmdUI* cmdUI) {
  cmdUI->Enable(ChartRule() && GetCurrentCanvasWnd()->UpdateCurveFitCommand());
}

void CPWView::OnDepth() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  CDepthDlg dialog(this, wnd);
  dialog.DoModal();
}

void CPWView::OnUpdateDepth(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->Enable(ChartRule() && wnd->IsChartSelected() && ChartTypeAcceptsDepth(SelectedChartType(wnd)));
}

void CPWView::On3DView() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  C3DViewDialog dialog(this, wnd);
  dialog.DoModal();
}

void CPWView::OnUpdate3DView(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  cmdUI->Enable(wnd && IsCanvasCommandAvailable() && wnd->IsThreeDChart());
}

void CPWView::OnPictograph() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr) canvas->EditCurrentPictureFill();
}

void CPWView::OnUpdatePictograph(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  cmdUI->Enable(canvas && !Bytes0And2Locked() && !DataWindowTarget() && canvas->CanPictureFillCurrentElement());
}

void CPWView::OnResetChart() {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  const QString question = pwresources::LoadStringResource(kStrResetChart).value_or(QString());
  // Only OK goes on to the reset; Cancel or closing the box leaves the chart alone. A missing
  // string resource still asks, with an empty text.
  if (pwui::MessageBox(m_hWnd, question, QString(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  wnd->ResetChart();
}

void CPWView::OnUpdateResetChart(CCmdUI* cmdUI) {
  cmdUI->Enable(ChartRule() && GetCurrentCanvasWnd()->UpdateResetChartCommand());
}

void CPWView::OnUpdateChartData() {
  if (!HasMainWindow() || DataWindowTarget()) return;
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) wnd->UpdateChartData();
}

void CPWView::OnUpdateUpdateChartData(CCmdUI* cmdUI) {
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (Byte0Locked() || !HasMainWindow() || DataWindowTarget() || !canvas) {
    cmdUI->Enable(FALSE);
    return;
  }
  // A current chart is enough. Otherwise the one selected object must be a table of kind 41, 42 or
  // 51, so the command is also available with no chart current.
  if (canvas->GetCurrentChartType(false) > 0) {
    cmdUI->Enable(TRUE);
    return;
  }
  const int16_t kind = CurrentObjectKind(canvas);
  cmdUI->Enable(kind == kKindDataTable || kind == kKindDataTable2 || kind == kKindLinkedTable);
}

void CPWView::OnUpdateAllCharts() {
  // The reverse of the other chart commands: this one runs only while the data window is the text
  // target, the state in which ChartRule fails.
  if (!DataWindowTarget()) return;
  CMainFrame* main = MainFrame();
  CWnd* data = main ? main->GetTextTargetDataWindow() : nullptr;
  // Sent, not posted, so the data window has handled the command before the canvas is marked for
  // repainting below.
  if (data && data->m_hWnd) pwmessages::SendMessage(data->m_hWnd, WM_COMMAND, WPARAM(kCmdUpdateAllCharts), 0);
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd(); wnd && wnd->IsWindow())
    pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, true);
}

void CPWView::OnUpdateUpdateAllCharts(CCmdUI* cmdUI) {
  cmdUI->Enable(!DataSheetCommandsLocked() && DataWindowTarget());
}
