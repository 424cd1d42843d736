// The view's way to a new chart: the chart gallery, the data picker, the axis titles, the chart
// request to the current canvas, and the messages of the chart-building statuses.
#include "views/pw_view_chart_gallery.h"

#include <QGuiApplication>
#include <QWidget>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "document/pw_doc.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "model/chart_creation_request.h"
#include "model/data_link.h"
#include "objects/win_doc_bridge.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/dialogs/axis_titles_dlg.h"
#include "ui/dialogs/data_selector.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/library/chart_library.h"
#include "ui/wizard/wizard_axis_titles.h"
#include "ui/wizard/chart_finish.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"
#include "core/view_messages.h"

namespace {

// Carries a choice in the gallery through to a chart on a canvas. OpenChartGallery drives the
// steps in a fixed order: ask the gallery, select the target canvas, supply or pick data, collect
// axis titles, then hand one creation request to the canvas. The answers travel in a
// ChartGalleryResult, which an installed runner can fill in place of the real dialog. Failing
// statuses are turned into text through the error table and shown by ReportChartError.
constexpr int16_t kCreationBase = 35;
// The base of 35 is 0x20 + 0x2 + 0x1, so the first two flags start set and are cleared when
// unwanted, while the others start clear.
constexpr int16_t kFlagKeepChart = 0x1, kFlagPicker = 0x2, kFlagMode = 0x4, kFlagOwnData = 0x8,
                  kFlagTitles = 0x40, kFlagSwitch = 0x80;
constexpr uint8_t kRequestPlainType = 1;
constexpr uint8_t kRequestLibraryDesign = 4;
constexpr int16_t kStatusNotEnoughData = 900;
constexpr UINT kDataPickerTemplate = 192;
constexpr int kStrCannotCreatePicker = 3447;
constexpr int kStrCannotCreateTitles = 3446;
constexpr int kStrChartErrorGeneric = 3445;

struct ErrorRow {
  int code;
  int string;
};
constexpr ErrorRow kChartErrors[] = {
    {900, 3449},  {2000, 3454}, {4015, 3454}, {4016, 3454}, {4022, 3454}, {2003, 3456}, {2202, 3456},
    {2200, 3464}, {2248, 3464}, {2249, 3464}, {2201, 3455}, {2203, 3460}, {4002, 3518}, {4008, 3465},
    {4013, 3478}, {6001, 3466},
};

// A process-wide mark that a chart is being made from the gallery.
bool galleryChart = false;

// Empty until SetChartGalleryRunner_seam installs something, and an empty runner means the real
// gallery.
ChartGalleryRunner& Runner() {
  static ChartGalleryRunner runner;
  return runner;
}

intptr_t RunRealGallery(CPWView* view, int mode, ChartGalleryResult* result) {
  CChartGallery gallery(view);
  gallery.SetSampleData(mode != 0);
  gallery.SetOwner(view->m_hWnd);
  const intptr_t answer = gallery.DoModal();
  // Unless the answer is IDOK the result keeps the caller's values.
  if (answer != IDOK) return answer;
  result->chartType = gallery.GetSelectedChartType();
  result->mode = gallery.GetSampleData();
  result->keepChart = gallery.GetAutoPlot();
  // PickChartData later receives this as useSheet, where true selects all used cells before any
  // picker is considered.
  result->usePicker = gallery.GetUseAllData();
  result->axisTitles = gallery.GetSetAxisTitles();
  result->libraryDesign = gallery.IsLibraryItemSelected();
  result->ownData = result->libraryDesign && gallery.SelectedItemHasData();
  result->switchOption = gallery.UsePreferenceFont();
  result->target = gallery.GetTargetCanvas();
  if (result->libraryDesign) gallery.GetSelectedLibraryItem(&result->library, &result->item);
  return answer;
}

CMainFrame* MainFrame() {
  const CPWApp* app = GetPWApp();
  return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

// The data sheet's grid of the view's document window.
PWGridCtl* ViewGrid(CPWView* view) {
  auto* frame = dynamic_cast<CChildFrame*>(view->GetParentFrame());
  return frame ? frame->GetDataGrid() : nullptr;
}

void ShowDataWindow(CPWView* view) {
  auto* frame = dynamic_cast<CChildFrame*>(view->GetParentFrame());
  DataWind* data = frame ? frame->GetDataWindow() : nullptr;
  // The toggle is called only when no data window exists, so one that is already there is left
  // alone.
  if (frame && !data) frame->OnToggleDataWindow();
}

QString TextOr(int id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromLatin1(fallback));
}

}  // namespace

int16_t ChartGalleryCreationFlags(const ChartGalleryResult& r) {
  // Example: keepChart off, usePicker on and axisTitles on give 35 - 1 + 64 = 98. Bit 0x20 has no
  // option and stays set.
  int16_t flags = kCreationBase;
  if (!r.keepChart) flags &= ~kFlagKeepChart;
  if (!r.usePicker) flags &= ~kFlagPicker;
  if (r.mode) flags |= kFlagMode;
  if (r.ownData) flags |= kFlagOwnData;
  if (r.axisTitles) flags |= kFlagTitles;
  if (r.switchOption) flags |= kFlagSwitch;
  return flags;
}

bool IsMakingGalleryChart() { return galleryChart; }

int ChartErrorStringId(int code) {
  for (const ErrorRow& row : kChartErrors)
    if (row.code == code) return row.string;
  return kStrChartErrorGeneric;
}

QString ChartErrorText(int code) {
  const int id = ChartErrorStringId(code);
  // A text from the table is shown without its code; only the general one carries the number, so
  // an unlisted 77 ends in [77].
  if (id != kStrChartErrorGeneric) return pwresources::LoadStringResource(id).value_or(QString());
  QString format = TextOr(kStrChartErrorGeneric, "Error creating chart: [%d]");
  return format.replace(QStringLiteral("%d"), QString::number(code));
}

ChartGalleryRunner SetChartGalleryRunner_seam(ChartGalleryRunner runner) {
  // Hands back the previous runner so that the caller can restore it.
  ChartGalleryRunner before = std::move(Runner());
  Runner() = std::move(runner);
  return before;
}

void CPWView::OnChartGallery() { OpenChartGallery(0); }

void CPWView::OnUpdateChartGallery(CCmdUI* cmdUI) {
  const CPWApp* app = GetPWApp();
  const bool embedded = app && app->IsRunEmbedded();
  // Greyed only when the general lock is on and the application is not running embedded; embedded,
  // the lock is ignored.
  cmdUI->Enable(GeneralCommandsLocked() && !embedded ? FALSE : TRUE);
}

void CPWView::OpenChartGallery(int mode) {
  // 1.
  auto* doc = dynamic_cast<CPWDoc*>(GetDocument());
  PWWinDocBridge* docBridge = doc ? doc->GetDocBridge() : nullptr;
  PWDataBridge* dataBridge = doc ? doc->GetDataBridge() : nullptr;
  PWGridCtl* grid = ViewGrid(this);
  // 2.
  ChartGalleryResult result;
  result.mode = mode != 0;
  const intptr_t answer = Runner() ? Runner()(this, mode, &result) : RunRealGallery(this, mode, &result);
  // 3.
  if (answer != IDOK || result.chartType < 0) return;
  galleryChart = true;
  // The destructor clears the mark on every way out of the function, including the early returns
  // below.
  struct ClearMark {
    ~ClearMark() { galleryChart = false; }
  } clearMark;
  // 4.
  const int16_t flags = ChartGalleryCreationFlags(result);
  int target = result.target;
  if (target == kGalleryNewCanvas) target = int(pwmessages::SendMessage(m_hWnd, PWM_VIEWADDCANVAS, 0, 0));
  else if (target == kGalleryCurrentCanvas) target = GetCurrentCanvasIndex();
  // Must precede the data and creation steps, which look up the current canvas window and would
  // otherwise work on the previous canvas.
  pwmessages::SendMessage(m_hWnd, PWM_SELECTCANVAS, WPARAM(target), 1);
  // 5.
  if (dataBridge && result.mode && !result.ownData) {
    const PWStatus s = dataBridge->PutSampleData(int16_t(result.chartType), 0);
    if (s != 0) {
      ReportChartError(short(s));
      return;
    }
  }
  // 6.
  int picked = 0;
  // Sample data needs no picking. Here picked reports whether titles were set in the picker, not
  // whether data was chosen.
  if (!result.mode && !PickChartData(dataBridge, result.chartType, result.usePicker, &picked)) return;
  // 7.
  if (grid) grid->HighlightSheetTab(grid->GetCurrentSheetIndex(), TRUE);
  // Skipped when the picker has already set titles or the design brings its own data. The result
  // is ignored, so cancelling the titles still makes the chart.
  if (result.axisTitles && !picked && !result.ownData) OpenAxisTitles(result.chartType);
  // Comes after the title step so that the whole used sheet is the selection when the chart is
  // created.
  if ((result.mode || result.usePicker) && dataBridge && grid)
    dataBridge->SelectAllUsedCells(int16_t(grid->GetCurrentSheetIndex()));
  // 8.
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  if (!wnd) return;
  // The request takes the sheet's id, whereas the cell selection above takes its index; the two
  // must not be exchanged. Without a grid the id is 0.
  const int16_t sheet = grid ? int16_t(grid->GetSheetId(grid->GetCurrentSheetIndex())) : 0;
  SetPaletteChartContext(0, 0, 0);
  CPWCanvas* canvas = wnd->GetCanvas();
  if (!docBridge || !canvas) return;
  int16_t made = 0;
  ChartCreationRequest request;
  {
    // The enclosing block ends the wait cursor before an error box can appear.
    CWaitCursor wait;
    canvas->MakeCurrent(0);
    request.bridge = dataBridge;
    request.chartType = int16_t(result.chartType);
    request.sheetId = sheet;
    request.flags = flags;
    request.specKind = result.libraryDesign ? kRequestLibraryDesign : kRequestPlainType;
    if (result.libraryDesign) {
      request.specSource = dynamic_cast<ChartSpecSource*>(result.library);
      request.specId = result.item;
    }
    made = canvas->CreateChartFromRequest(&request);
  }
  // Negative results and 900 are reported as failures; any other value goes on to the repaint.
  if (made == kStatusNotEnoughData || made < 0) {
    ReportChartError(made);
    return;
  }
  // 9.
  if (!result.keepChart) SetPaletteChartContext(request.chartType, sheet, flags);
  if (wnd->IsWindow()) pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, true);
}

int CPWView::PickChartData(PWDataBridge* bridge, int chartType, BOOL useSheet, int* picked) {
  // 1.
  if (picked) *picked = 0;
  PWGridCtl* grid = ViewGrid(this);
  if (useSheet && bridge && grid) bridge->SelectAllUsedCells(int16_t(grid->GetCurrentSheetIndex()));
  // 2.
  CDrawingWnd* wnd = GetCurrentCanvasWnd();
  // Enough data on the canvas window makes the picker unnecessary, and the caller goes on as if
  // data had been picked.
  if (wnd && wnd->HasEnoughData(chartType)) return 1;
  // 3.
  CMainFrame* main = MainFrame();
  auto* picker = new CDataSelector(this, int16_t(chartType), grid, DataPickerSlot());
  if (!picker->Create(kDataPickerTemplate, main ? main->m_hWnd : 0)) {
    // 5.
    delete picker;
    pwui::MessageBox(m_hWnd, TextOr(kStrCannotCreatePicker, "Cannot create Data Picker dialog"), QString(),
                     MB_OK | MB_ICONERROR);
    return 0;
  }
  // Registered only after Create succeeded, so the failure path above can delete the picker
  // without leaving a pointer to it.
  SetDataPicker(picker);
  // 4.
  ShowDataWindow(this);
  // The picker's answers are read and the object deleted right after this returns, so the handler
  // must not return before the pick is finished.
  pwmessages::SendMessage(picker->m_hWnd, kMsgStartDataPick, 0, 0);
  // 6.
  int result = 0;
  if (picker->GetPlotChosen()) {
    result = 1;
    if (picked) *picked = picker->GetTitlesSet() ? 1 : 0;
  }
  // Clears the registration before the delete, but only if it still names this picker, so another
  // one registered meanwhile is kept.
  if (GetDataPicker() == picker) SetDataPicker(nullptr);
  delete picker;
  return result;
}

BOOL CPWView::OpenAxisTitles(int chartType) {
  CMainFrame* main = MainFrame();
  PWGridCtl* grid = ViewGrid(this);
  auto* dialog = new CSetAxisTitles(main, int16_t(chartType), grid);
  if (QWidget* widget = GetWidget()) dialog->SetParentWidget(widget->window());
  if (!dialog->Create(kAxisTitlesTemplate, main ? main->m_hWnd : 0)) {
    delete dialog;
    pwui::MessageBox(m_hWnd, TextOr(kStrCannotCreateTitles, "Cannot create Axis Titles dialog"), QString(),
                     MB_OK | MB_ICONERROR);
    return FALSE;
  }
  ShowDataWindow(this);
  dialog->StartPicking();
  // The titles are read from the dialog object, so this must come before the delete.
  // ApplyAxisTitles does nothing if the dialog ended without a result.
  ApplyAxisTitles(dialog);
  const BOOL picked = dialog->GetResult() != 0;
  delete dialog;
  return picked;
}

void CPWView::ApplyAxisTitles(CSetAxisTitles* dialog) {
  if (!dialog || !dialog->GetResult()) return;
  AxisTitleBlock block{};
  for (int i = 0; i < 3; ++i) dialog->GetTitle(i, &block.entries[i]);
  if (CDrawingWnd* wnd = GetCurrentCanvasWnd()) SetPendingAxisTitles(wnd, &block);
}

void CPWView::ReportChartError(short code) {
  pwui::MessageBox(m_hWnd, ChartErrorText(code), QString(), MB_OK | MB_ICONINFORMATION);
}
