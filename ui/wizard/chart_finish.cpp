/*
 * Collects column ranges and titles while the wizard's pages run, then builds the chart from them
 * in one pass. SetRole and SetTitle fill lists by slot; Execute replays the ranges as the grid's
 * selection, has the data bridge store it, settles the target canvas and hands that canvas a
 * creation request. The axis titles go another way: they are packed into a fixed block and left
 * pending at the drawing window before the chart is created. Execute gives up at the first missing
 * object, and changes made to the selection or canvas by then stay.
 */
#include "ui/wizard/chart_finish.h"

#include <algorithm>
#include <cstring>

#include "core/command_locks.h"
#include "core/alerts.h"
#include "document/pw_doc.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "model/chart_creation_request.h"
#include "model/data_link.h"
#include "objects/chart_utilities.h"
#include "platform/messages/window.h"
#include "ui/wizard/wizard_axis_titles.h"
#include "ui/wizard/chart_wizard.h"
#include "ui/wizard/wzd_data_source.h"
#include "document/chart_windows.h"
#include "views/drawing_wnd_input.h"
#include "core/view_messages.h"

namespace {

// With the closing zero this exactly fills the 256 units of AxisTitleSpec::text.
constexpr int kMaxTitleUnits = 255;
constexpr int16_t kFromSelection = 1;
constexpr int16_t kAutoPlotFlag = 0x1;
// Status answers of the chart build that are no chart id.
constexpr int16_t kStatusNoChart = 900;

// Empty text or a leading non-digit gives 0, and the sum wraps at 32 bits.
uint32_t ReadNumber(const QString& text) {
  uint32_t value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + uint32_t(c.unicode() - u'0');
  }
  return value;
}

}  // namespace

bool IsHorizontalBarType(int chartType) {
  switch (chartType) {
    case 1: case 17: case 64: case 66: case 71: case 73: return true;
    default: return false;
  }
}

// Works from the end, so tabs before the last two stay in the text. For Speed, tab, 12, tab, 34
// the last tab is at 8 and gives secondNumber 34; the tab at 5 then gives firstNumber 12, linked 1
// and the text Speed.
void ParseAxisTitle(const QString& title, int16_t axisCode, AxisTitleSpec* entry) {
  QString text = title;
  const qsizetype last = title.lastIndexOf(u'\t');
  if (last >= 0) {
    entry->secondNumber = ReadNumber(title.mid(last + 1));
    text = title.left(last);
    const qsizetype first = text.lastIndexOf(u'\t');
    if (first >= 0) {
      // The first number runs to the last tab; reading stops at its first non-digit.
      entry->firstNumber = ReadNumber(title.mid(first + 1));
      text = text.left(first);
      entry->linked = 1;
    }
  }
  const qsizetype units = std::min<qsizetype>(text.size(), kMaxTitleUnits);
  std::memcpy(entry->text, text.utf16(), size_t(units) * sizeof(char16_t));
  entry->text[units] = 0;
  entry->axisCode = axisCode;
}

void BuildAxisTitleBlock(const std::vector<QString>& titles, int chartType, AxisTitleBlock* block) {
  // ParseAxisTitle writes the numbers and the linked mark only when it finds tabs, so the entries
  // must start zeroed; the entry of an absent title stays zero too.
  std::memset(block, 0, sizeof *block);
  static constexpr int16_t kCodes[3] = {1, 3, 5};
  const bool swap = IsHorizontalBarType(chartType);
  for (size_t i = 0; i < 3 && titles.size() > i + 1; ++i) {
    // For type 17 the X title in titles[1] lands in entries[1] and the Y title in entries[0], each
    // keeping its own axis code, 1 or 3; Z stays in entries[2].
    const size_t at = swap && i < 2 ? 1 - i : i;
    ParseAxisTitle(titles[i + 1], kCodes[i], &block->entries[at]);
  }
}

PWWzdChartFinish::~PWWzdChartFinish() {
  UnlockCommands(0xFFFFFFFFu);
  if (ownsDataSource_) delete dataSource_;
}

bool PWWzdChartFinish::Prepare() {
  wizard_ = dynamic_cast<PWChartWizard*>(sheet_);
  return wizard_ != nullptr;
}

// A count below zero empties the lists. New slots read as column 0, rows 0 to 0, until SetRole
// fills them.
void PWWzdChartFinish::SetRoleCount(int count) {
  const size_t n = size_t(std::max(count, 0));
  columns_.resize(n);
  firstRows_.resize(n);
  lastRows_.resize(n);
  titles_.resize(n);
}

int PWWzdChartFinish::GetRowsAndColumns(int* rows, int* columns) {
  return dataSource_ ? dataSource_->GetRowsAndColumns(rows, columns) : 0;
}

int PWWzdChartFinish::SetRole(int slot, int column, int firstRow, int lastRow) {
  if (slot < 0) return 0;
  const size_t i = size_t(slot);
  // The three lists grow together, so one index is valid in all of them.
  for (auto* list : {&columns_, &firstRows_, &lastRows_})
    if (list->size() <= i) list->resize(i + 1);
  columns_[i] = uint32_t(column);
  firstRows_[i] = uint32_t(firstRow);
  lastRows_[i] = uint32_t(lastRow);
  return 1;
}

int PWWzdChartFinish::SetTitle(int index, const QString& text) {
  // An index equal to the size appends, so titles have to arrive without gaps: with two stored, 2
  // is taken and 3 refused.
  if (index < 0 || size_t(index) > titles_.size()) return 0;
  if (size_t(index) == titles_.size()) titles_.push_back(text);
  else titles_[size_t(index)] = text;
  return 1;
}

std::vector<PWWzdChartFinish::Role> PWWzdChartFinish::GetRoles() const {
  std::vector<Role> roles;
  for (size_t i = 0; i < columns_.size() && i < firstRows_.size() && i < lastRows_.size(); ++i)
    roles.push_back(Role{int(i), int(columns_[i]), int(firstRows_[i]), int(lastRows_[i])});
  return roles;
}

bool PWWzdChartFinish::Execute() {
  // 1.
  if (!Prepare()) return false;
  // 2.
  CView* active = wizard_->GetOwnerActiveView();
  auto* view = dynamic_cast<PWChartViewWindow*>(active);
  if (!view) return false;
  // 3.
  auto* source = dynamic_cast<PWDataSource*>(dataSource_);
  PWGridCtl* grid = source ? source->GetGrid() : nullptr;
  if (!grid) return false;
  // The old selection goes first, because the ranges below are gathered into one selection and the
  // chart is made from it.
  grid->ClearSelection();
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (firstRows_.size() < i + 1 || lastRows_.size() < i + 1) return false;
    grid->SelectRange(int(columns_[i]), int32_t(firstRows_[i]), int(columns_[i]), int32_t(lastRows_[i]), TRUE);
  }
  grid->RefreshAllCells();
  // 4.
  auto* doc = dynamic_cast<CPWDoc*>(view->GetDocument());
  PWDataBridge* dataBridge = doc ? doc->GetDataBridge() : nullptr;
  if (dataBridge) dataBridge->StoreSelection();
  PWWinDocBridge* docBridge = doc ? doc->GetDocBridge() : nullptr;
  // 5.
  ChartWizardResult& result = wizard_->GetResult();
  int target = result.targetCanvas;
  if (target == -2) target = int(pwmessages::SendMessage(view->m_hWnd, PWM_VIEWADDCANVAS, 0, 0));
  else if (target == -1) target = int(pwmessages::SendMessage(view->m_hWnd, PWM_VIEWCURRENTINDEX, 0, 0));
  // The drawing window fetched next is the view's current one, so the target canvas has to be
  // selected before that.
  pwmessages::SendMessage(view->m_hWnd, PWM_SELECTCANVAS, WPARAM(target), 0);
  // 6.
  PWDrawingWindow* wnd = view->GetCurrentDrawingWindow(FALSE);
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas) return false;
  canvas->MakeCurrent(0);
  // 7.
  AxisTitleBlock block;
  BuildAxisTitleBlock(titles_, result.chartType, &block);
  SetPendingAxisTitles(wnd, &block);
  // 8.
  const int16_t sheet = int16_t(grid->GetSheetId(grid->GetCurrentSheetIndex()));
  // 9.
  if (!docBridge) return false;
  // 10.
  ChartCreationRequest request;
  request.bridge = dataBridge;
  request.chartType = int16_t(result.chartType);
  request.sheetId = sheet;
  request.flags = result.autoPlot ? kAutoPlotFlag : 0;
  request.specKind = uint8_t(kFromSelection);
  const int16_t chart = canvas->CreateChartFromRequest(&request);
  // A status answer is no chart id: retitling "chart 0" would rename whichever chart is current.
  if (chart <= 0 || chart == kStatusNoChart || chart == kStatusBadChartRequest) {
    if (chart < 0 || chart == kStatusNoChart) ReportError(kChartErrorContext, chart);
    return false;
  }
  // 11.
  if (!titles_.empty() && !titles_[0].isEmpty())
    canvas->SetChartTitle(chart, reinterpret_cast<const char16_t*>(titles_[0].utf16()), true);
  // 12.
  if (!result.autoPlot) SetPaletteChartContext(request.chartType, sheet, request.flags);
  // 13.
  if (wnd->IsWindow()) pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, true);
  return true;
}
