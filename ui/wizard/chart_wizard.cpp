/*
 * Ties the wizard together: it reads columns and selections from the data grid, owns the five
 * pages, keeps the choices in one result and starts the finish action. MakePWChartWizard builds
 * the chain from data source to finish action to sheet, and the sheet's constructor takes the
 * source back out of the finish action for its data page. Pages write into the result through
 * SaveToSheet, and both the finish tip and the finish action read it. The sheet is made through an
 * installed maker function, so callers of MakeChartWizard need not know how it is put together.
 */
#include "ui/wizard/chart_wizard.h"

#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

#include "core/user_guide.h"
#include "grid/grid_ctl.h"
#include "grid/kit_multi_select.h"
#include "grid/kit_types.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/document.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "ui/wizard/chart_axis_panel.h"
#include "ui/wizard/chart_column_panel.h"
#include "ui/wizard/chart_finish.h"
#include "ui/wizard/chart_panels.h"
#include "ui/wizard/column_pick_panel.h"
#include "ui/wizard/options_manager.h"
#include "core/view_messages.h"

IMPLEMENT_DYNAMIC(PWChartWizard, WzdBaseWizardSheet)

namespace {

constexpr UINT kWmHelp = 0x0053;
constexpr UINT kWmCommandHelp = 0x0365;
constexpr int kStrColumn = 937;
constexpr int kStrCurrentCanvas = 4003;
constexpr int kStrNewCanvas = 4004;
constexpr int kStrChartTypeNames = 11000;
constexpr int kStrTipType = 30279;
constexpr int kStrTipAutoPlotOn = 30284;
constexpr int kStrTipAutoPlotOff = 30285;
constexpr int kStrTipCurrentCanvas = 30286;
constexpr int kStrTipNewCanvas = 30287;
constexpr int kStrTipPageNumber = 30288;
constexpr int kStrTipAxisTitles = 30289;
constexpr int kStrYes = 30290;
constexpr int kStrNo = 30291;

const QString kGallerySection = QStringLiteral("Chart Gallery");

std::optional<QString> Text(int id) { return pwresources::LoadStringResource(id); }

// One argument into a string-table format; the argument is never read as a format itself.
QString Fill(const QString& format, const QString& argument) {
  QString out = format;
  for (const char* conversion : {"%s", "%d"})
    if (const qsizetype at = out.indexOf(QLatin1String(conversion)); at >= 0) return out.replace(at, 2, argument);
  return out;
}

// Null until SetChartWizardMaker is called, and until then MakeChartWizard answers null.
ChartWizardMaker gMaker = nullptr;

}  // namespace

// ---- PWDataSource ----

BOOL PWDataSource::GetColumnName(int column, QString& name) {
  name.clear();
  if (!grid_) return FALSE;
  // 1.
  const QString label = column <= 0 ? QString::fromStdU16String(PWGridCtl::GetLabelText())
                                    : QString::fromStdU16String(PWGridCtl::GetColumnLabel(column));
  QString heading;
  // Asks whether the cell is stored before fetching it, so columns without a heading cell are
  // passed over.
  if (column > 0 && grid_->IsCellStored(grid_->GetCurrentSheetIndex(), column, 0))
    if (PWWinCell* cell = grid_->GetGridCell(column, 0); cell && cell->GetText())
      heading = QString::fromUtf16(cell->GetText());
  // 2.
  if (column <= 0) {
    name = label;
    return TRUE;
  }
  // 3.
  name = Text(kStrColumn).value_or(QString()) + u' ' + label;
  if (!heading.isEmpty()) name += QStringLiteral("  (") + heading + u')';
  return TRUE;
}

CWnd* PWDataSource::GetViewWindow() { return nullptr; }

// Needs all four pointers. Those given are zeroed before the check, so a FALSE from a missing grid
// or pointer still leaves defined values.
BOOL PWDataSource::GetExtent(int* left, int* top, int* right, int* bottom) {
  if (left) *left = 0;
  if (top) *top = 0;
  if (right) *right = 0;
  if (bottom) *bottom = 0;
  if (!grid_ || !left || !top || !right || !bottom) return FALSE;
  int32_t t = 0, b = 0;
  const int answer = grid_->GetSelectionRect(left, &t, right, &b);
  *top = t;
  *bottom = b;
  // GetSelectionRect answers 0 for success, which is turned round into TRUE here.
  return answer == 0;
}

// Starts the walk over the selected blocks, which GetNextSelection continues. The position is held
// by the grid's multi-select object and not here, so two walks over one grid disturb each other.
// With no block left, the answer is FALSE and the rectangle is all zero.
BOOL PWDataSource::GetFirstSelection(RECT* block) {
  if (!block || !grid_) return FALSE;
  *block = RECT{0, 0, 0, 0};
  CUGMultiSelect* ms = grid_->m_GI ? grid_->m_GI->m_multiSelect : nullptr;
  int left = 0, right = 0;
  int32_t top = 0, bottom = 0;
  if (!ms || ms->EnumFirstBlock(&left, &top, &right, &bottom) != UG_SUCCESS) return FALSE;
  *block = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL PWDataSource::GetNextSelection(RECT* block) {
  if (!block || !grid_) return FALSE;
  *block = RECT{0, 0, 0, 0};
  CUGMultiSelect* ms = grid_->m_GI ? grid_->m_GI->m_multiSelect : nullptr;
  int left = 0, right = 0;
  int32_t top = 0, bottom = 0;
  if (!ms || ms->EnumNextBlock(&left, &top, &right, &bottom) != UG_SUCCESS) return FALSE;
  *block = RECT{left, top, right, bottom};
  return TRUE;
}

// Either pointer may be null. Without a grid the sizes are 0 and the answer is still TRUE, so a
// caller has to look at the numbers.
BOOL PWDataSource::GetRowsAndColumns(int* rows, int* columns) {
  if (rows) *rows = grid_ ? grid_->GetSheetRowCount(-1) : 0;
  if (columns) *columns = grid_ ? grid_->GetSheetColumnCount(-1) : 0;
  return TRUE;
}

void PWDataSource::FillColumnList(QComboBox* box) {
  if (!box) return;
  box->clear();
  if (!grid_) return;
  const int count = grid_->GetSheetColumnCount(-1);
  // Starts at column 0, the label column. The column number goes in as item data, so a reader does
  // not have to rely on the line's position.
  for (int column = 0; column < count; ++column) {
    QString name;
    if (GetColumnName(column, name)) box->addItem(name, column);
  }
}

BOOL PWDataSource::HitTest(int x, int y) {
  if (!grid_ || !grid_->m_CUGGrid || !grid_->m_GI) return FALSE;
  QWidget* cells = grid_->m_CUGGrid->GetWidget();
  if (!cells) return FALSE;
  // The point comes in screen coordinates and has to be mapped to the cell widget before the grid
  // can find a cell.
  const QPoint local = cells->mapFromGlobal(QPoint(x, y));
  int column = 0;
  int32_t row = 0;
  return grid_->GetCellFromPoint(local.x(), local.y(), &column, &row) == UG_SUCCESS;
}

// ---- PWChartWizard ----

PWChartWizard::PWChartWizard(const WzdLaunchInfo& info) : WzdBaseWizardSheet(info) {
  // Each template is registered before the panel that uses it is made.
  RegisterChartWizardTemplates();
  stylePanel_ = new PWWzdChartStylePanel;
  typePanel_ = new PWWzdChartTypePanel;
  RegisterChartColumnTemplate();
  columnPanel_ = new PWWzdColumnPanel(GetFinishAction() ? GetFinishAction()->GetDataSource() : nullptr);
  RegisterChartAxisTemplate();
  axisPanel_ = new PWWzdChartAxisPanel;
  optionsPanel_ = new PWWzdChartOptionsPanel;
  // The result is reset before RestoreChoices, which would otherwise lose what it read, and
  // CreateWizard comes last, when the panels and choices are ready.
  result_ = ChartWizardResult();
  RestoreChoices();
  CreateWizard();
}

PWChartWizard::~PWChartWizard() {
  // The window and the pages go before the panels do.
  if (IsWindowMade()) DestroySheetWindow();
  while (GetPageCount()) RemovePage(GetPageCount() - 1);
  delete stylePanel_;
  delete typePanel_;
  delete columnPanel_;
  delete axisPanel_;
  delete optionsPanel_;
  // The slot is cleared only while it still points here, so a wizard stored there since then keeps
  // its place.
  if (ownerSlot_ && *ownerSlot_ == this) *ownerSlot_ = nullptr;
}

void PWChartWizard::AddPanels() {
  while (GetPageCount()) RemovePage(0);
  // The order of these calls is the order of the pages: category, type, data, axis titles, target.
  if (stylePanel_) AddPage(stylePanel_);
  if (typePanel_) AddPage(typePanel_);
  if (columnPanel_) AddPage(columnPanel_);
  if (axisPanel_) AddPage(axisPanel_);
  if (optionsPanel_) AddPage(optionsPanel_);
}

void PWChartWizard::RestoreChoices() {
  OptionsManager* options = GetOptionsManager();
  if (!options) return;
  // 1. Only the length counts; the target page sets auto plot in any case.
  QString misc;
  options->ReadString(kGallerySection, QStringLiteral("Misc Entries"), misc);
  if (misc.size() >= 4) result_.autoPlot = 1;
  // 2.
  CView* view = GetOwnerActiveView();
  // Without a view the stored target is not read and the result keeps its initial canvas.
  if (!view) return;
  result_.targetCanvas = -1;
  QString target;
  options->ReadString(kGallerySection, QStringLiteral("Wzd Target Slide"), target);
  result_.targetCanvas = TargetOfName(view->m_hWnd, target);
}

// Turns a remembered name into a target code: -1 current canvas, -2 new canvas, otherwise an index
// from 0. The two fixed texts are compared first, so a canvas that bears one of them is not found
// by name; of two canvases with the same name the lower index wins, and an unknown name falls back
// to -1.
int TargetOfName(HWND view, const QString& name) {
  const std::optional<QString> current = Text(kStrCurrentCanvas), added = Text(kStrNewCanvas);
  if (!current || !added) return -1;
  if (name == *current) return -1;
  if (name == *added) return -2;
  if (name.isEmpty() || !view) return -1;
  const int count = int(pwmessages::SendMessage(view, PWM_VIEWCANVASCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char16_t buffer[256] = {};
    // A canvas that gives no name is passed over and the search goes on.
    if (!pwmessages::SendMessage(view, PWM_GETCANVASNAME, WPARAM(i), reinterpret_cast<LPARAM>(buffer))) continue;
    if (QString::fromUtf16(buffer) == name) return i;
  }
  return -1;
}

CView* PWChartWizard::GetOwnerActiveView() {
  auto* frame = dynamic_cast<CFrameWnd*>(GetOwnerObject());
  return frame ? frame->GetActiveView() : nullptr;
}

// The view decides and its answer is passed on as it is; without a view window the answer is 0.
int PWChartWizard::IsTextColumn(int column, BOOL limit) {
  CView* view = GetOwnerActiveView();
  if (!view || !view->m_hWnd) return 0;
  return int(pwmessages::SendMessage(view->m_hWnd, PWM_VIEWDATACOLUMNSHOWN, WPARAM(column), LPARAM(limit)));
}

BOOL PWChartWizard::OnFinish() {
  // 1. The titles page records its lists itself when it is the page finishing.
  if (auto* axis = dynamic_cast<PWWzdChartAxisPanel*>(axisPanel_); axis && axis->GetSafeWidget() && GetActivePage() != axis)
    axis->RecordRecentTitles();
  // 2.
  WzdFinish* finish = GetFinishAction();
  // A finish action that cannot prepare stops here, before the dialog is hidden, so the person
  // still has the wizard in front of them.
  if (!finish || !finish->Prepare()) return FALSE;
  // 3.
  CWaitCursor wait;
  // The dialog is hidden before the chart is built, so it does not cover the view during the work;
  // the wait cursor lasts until this method returns.
  if (QWidget* dialog = GetSafeWidget()) dialog->hide();
  finish->Execute();
  return TRUE;
}

QString PWChartWizard::BuildFinishTip() const {
  // 2.
  const QString typeName = Text(kStrChartTypeNames + result_.chartType).value_or(QString());
  QString text = Fill(Text(kStrTipType).value_or(QString()), typeName);
  // The chart title is added only when it says more than the type name before it.
  if (!result_.chartTitle.isEmpty() && result_.chartTitle != typeName)
    text += u'(' + result_.chartTitle + u')';
  text += u'\n';
  // 3.
  if (std::optional<QString> axes = Text(kStrTipAxisTitles))
    text += Fill(*axes, Text(result_.xTitle.isEmpty() ? kStrNo : kStrYes).value_or(QString())) + u'\n';
  // 4.
  text += Text(result_.autoPlot == 1 ? kStrTipAutoPlotOn : kStrTipAutoPlotOff).value_or(QString());
  // 5.
  if (result_.targetCanvas == -2) text += Text(kStrTipNewCanvas).value_or(QString());
  else if (result_.targetCanvas == -1) text += Text(kStrTipCurrentCanvas).value_or(QString());
  else text += Fill(Text(kStrTipPageNumber).value_or(QString()), QString::number(result_.targetCanvas + 1));
  return text;
}

void PWChartWizard::GetFinishTipText(QString& text) {
  // 1.
  if (auto* panel = dynamic_cast<WzdBaseWizardPanel*>(GetActivePage())) panel->SaveToSheet();
  // 6.
  text.clear();
  QWidget* finish = GetDlgItem(ID_WIZFINISH);
  // While Finish is missing or disabled the text stays empty.
  if (finish && finish->isEnabled()) text = BuildFinishTip();
}

void PWChartWizard::ShowPanelHelp(CPropertyPage* page) { OpenUserGuide(page ? int(page->GetTemplateId()) : 0); }

bool PWChartWizard::IsLiveWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd); }

void PWChartWizard::ShowNormal() {
  if (QWidget* dialog = GetSafeWidget()) {
    dialog->showNormal();
    dialog->raise();
  }
}

void PWChartWizard::SetOwnerSlot(PWChartWizard** slot) {
  // The slot is kept only if it is already filled, so the caller has to store the wizard's pointer
  // there before this call.
  ownerSlot_ = slot && *slot ? slot : nullptr;
  // The frame's slot is cleared by this class's destructor; the base is only told that the
  // sheet owns itself, through a slot nothing else reads.
  static WzdBaseWizardSheet* selfOwned = nullptr;
  selfOwned = this;
  WzdBaseWizardSheet::SetOwnerSlot(ownerSlot_ ? &selfOwned : nullptr);
}

// Both help messages open the guide at the active page. The plain help message goes to the base
// instead when the sheet is a child widget or Shift, Ctrl or Alt is held; the command help message
// is not subject to that test.
LRESULT PWChartWizard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWmHelp || message == kWmCommandHelp) {
    QWidget* dialog = GetSafeWidget();
    const bool child = dialog && !dialog->isWindow();
    // Asks for the keys as they are now, not as they were at the last event Qt handled.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    if (message == kWmHelp && (child || (held & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))))
      return WzdBaseWizardSheet::WindowProc(message, wParam, lParam);
    ShowPanelHelp(GetActivePage());
    return 1;
  }
  return WzdBaseWizardSheet::WindowProc(message, wParam, lParam);
}

// ---- The maker ----

void SetChartWizardMaker(ChartWizardMaker maker) { gMaker = maker; }
bool ChartWizardMakerInstalled() { return gMaker != nullptr; }
PWChartWizard* MakeChartWizard(const ChartWizardParams& params) { return gMaker ? gMaker(params) : nullptr; }

PWChartWizard* MakePWChartWizard(const ChartWizardParams& params) {
  HWND gridWindow = params.grid ? params.grid->GetSafeHwnd() : 0;
  // A missing grid is allowed: the source's methods test for it and answer with zeros or FALSE.
  auto* source = new PWDataSource(params.grid, gridWindow);
  auto* finish = new PWWzdChartFinish(source);
  WzdLaunchInfo info;
  WzdLaunchInfo::SetText(info.optionsFile, params.optionsPath);
  WzdLaunchInfo::SetText(info.optionsStream, params.definitionName);
  // The finish action has to be in the launch info before the sheet is made, because the sheet's
  // constructor asks it for the data source.
  info.finish = finish;
  info.caption = params.captionId;
  info.parent = params.parent;
  info.owner = params.reportTo;
  info.firstPage = UINT(params.firstPage);
  return new PWChartWizard(info);
}
