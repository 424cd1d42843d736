#include "document/data_action.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/window_record.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "data/cell_info.h"
#include "document/grid_cntr_item.h"
#include "document/pw_doc.h"
#include "objects/object_moves.h"

namespace {

DataActionGridProcs& GridProcs() {
  static DataActionGridProcs procs;
  return procs;
}

const ActionRequest* RequestOf(const CPWActionParams& params) {
  return static_cast<const ActionRequest*>(params.fields);
}

bool HasLinkItem(int32_t textId) { return textId == kDataActionPasteLink || textId == kDataActionRemoveLink; }

bool DocumentHolds(CPWDoc* doc, const CPWGridCntrItem* item) {
  const auto& items = doc->Items();
  return std::find(items.begin(), items.end(), item) != items.end();
}

// The charts the last step handed over, waiting for the rebuild of its cells.
struct PendingCharts {
  CPWDoc* doc = nullptr;
  std::vector<DataStepPage> pages;
  // Cells changed since the charts were last brought up to date: the charts as they stand are
  // not what the cells say, and are not kept.
  bool stale = false;
};

PendingCharts& Pending() {
  static PendingCharts pending;
  return pending;
}

void ReadPageGrid(GrafPtr port, int16_t* across, int16_t* down) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  *across = w ? w->pagesAcross : int16_t(0);
  *down = w ? w->pagesDown : int16_t(0);
}

int16_t PageIdOf(GrafPtr port) {
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  return w ? w->pageId : int16_t(-1);
}

// The grid given back is the step's, not a canvas size step of its own.
void PutBackPageGrid(GrafPtr port, int16_t across, int16_t down) {
  int16_t nowAcross = 0, nowDown = 0;
  ReadPageGrid(port, &nowAcross, &nowDown);
  if (across < 1 || down < 1 || (across == nowAcross && down == nowDown)) return;
  HoldPageGridSteps(true);
  RequestPageGrid(port, across, down);
  HoldPageGridSteps(false);
}

// The charts and grid of every open page of the shown page's document, not only the shown one:
// the cells' charts on every page follow the step.
std::vector<DataStepPage> KeepPages(GrafPtr shown) {
  std::vector<DataStepPage> out;
  for (GrafPtr port : OpenPagePorts(shown)) {
    DataStepPage page;
    page.port = port;
    page.pageId = PageIdOf(port);
    page.charts = KeepDrawnCharts(port);
    ReadPageGrid(port, &page.pagesAcross, &page.pagesDown);
    out.push_back(std::move(page));
  }
  return out;
}

void DisposePages(std::vector<DataStepPage>& pages) {
  for (DataStepPage& page : pages) DisposeDrawnCharts(page.charts);
  pages.clear();
}

}  // namespace

void PutBackChartsOfDataStep(CPWDoc* doc, GrafPtr port) {
  PendingCharts taken = std::exchange(Pending(), PendingCharts{});
  if (doc && taken.doc == doc && port) {
    // A page closed since the step is not written to.
    const std::vector<GrafPtr> open = OpenPagePorts(port);
    for (DataStepPage& page : taken.pages) {
      if (std::find(open.begin(), open.end(), page.port) == open.end() || PageIdOf(page.port) != page.pageId) continue;
      TradeDrawnCharts(page.port, page.charts);
      PutBackPageGrid(page.port, page.pagesAcross, page.pagesDown);
    }
  }
  DisposePages(taken.pages);
}

bool DataStepAwaitsCharts(CPWDoc* doc) {
  const PendingCharts& pending = Pending();
  return doc && pending.stale && (!pending.doc || pending.doc == doc);
}

void ForgetChartsOfDataStep(CPWDoc* doc) {
  if (Pending().doc != doc && Pending().doc) return;
  PendingCharts taken = std::exchange(Pending(), PendingCharts{});
  DisposePages(taken.pages);
}

DataActionGridProcs SetDataActionGridProcs(DataActionGridProcs procs) {
  return std::exchange(GridProcs(), std::move(procs));
}

// ---- the data action

CPWDataAction::CPWDataAction(intptr_t owner, const CPWActionParams& params) : CPWAction(owner, params) {
  const ActionRequest* request = RequestOf(params);
  if (!request) return;
  savedValues_ = request->savedValues;
  sheetId_ = request->sheetId;
  firstRow_ = request->firstRow;
  firstColumn_ = request->firstColumn;
  lastRow_ = request->lastRow;
  lastColumn_ = request->lastColumn;
  // The history makes the action before the charts follow the edit.
  if (!Pending().stale)
    if (GrafPtr shown = GetCurrentCanvasPort()) pages_ = KeepPages(shown);
  Pending().stale = true;
}

// The kept charts wait for the rebuild the step sets off; the charts as they stand now are the
// ones the next step gives back.
void CPWDataAction::HandOverCharts() {
  GrafPtr port = GetCurrentCanvasPort();
  PendingCharts& pending = Pending();
  const bool drawnFromCells = port && !pending.stale;
  std::vector<DataStepPage> now = drawnFromCells ? KeepPages(port) : std::vector<DataStepPage>{};
  DisposePages(pending.pages);
  pending.stale = true;
  pending.doc = CPWDoc::FromUndoKey(Target());
  pending.pages = std::move(pages_);
  pages_ = std::move(now);
}

CPWDataAction::~CPWDataAction() {
  DisposePages(pages_);
  for (PWCellValue* value : savedValues_) {
    try {
      delete value;
    } catch (...) {
    }
  }
  savedValues_.clear();
}

void CPWDataAction::Undo() {
  HandOverCharts();
  ShowSheet();
  CPWAction::Undo();
  switch (NameId()) {
    case kDataActionPasteLink:
      // The detach ends with the swap that puts the cells back.
      ApplyCellLink(true);
      break;
    case kDataActionInsertRows: ApplyRowColumnInsertion(false, true); break;
    case kDataActionInsertColumns: ApplyRowColumnInsertion(true, true); break;
    case kDataActionEditFormula: SwapFormulas(); break;
    case kDataActionDeleteRows: ApplyRowColumnDeletion(false, true); break;
    case kDataActionDeleteColumns: ApplyRowColumnDeletion(true, true); break;
    case kDataActionTranspose: Transpose(); break;
    case kDataActionRemoveLink: ApplyCellLink(false); break;
    case kDataActionCellFormat: case kDataActionSort: case kDataActionCellText: case kDataActionCutCells:
    case kDataActionPasteCells: case kDataActionReplaceText: case kDataActionClearCells:
      SwapCellValues();
      break;
    default:
      break;
  }
}

void CPWDataAction::Redo() {
  HandOverCharts();
  ShowSheet();
  CPWAction::Redo();
  switch (NameId()) {
    case kDataActionPasteLink: ApplyCellLink(false); break;
    case kDataActionInsertRows: ApplyRowColumnInsertion(false, false); break;
    case kDataActionInsertColumns: ApplyRowColumnInsertion(true, false); break;
    case kDataActionEditFormula: SwapFormulas(); break;
    case kDataActionDeleteRows: ApplyRowColumnDeletion(false, false); break;
    case kDataActionDeleteColumns: ApplyRowColumnDeletion(true, false); break;
    case kDataActionTranspose: Transpose(); break;
    case kDataActionRemoveLink: ApplyCellLink(true); break;
    case kDataActionCellFormat: case kDataActionSort: case kDataActionCellText: case kDataActionCutCells:
    case kDataActionPasteCells: case kDataActionReplaceText: case kDataActionClearCells:
      SwapCellValues();
      break;
    default:
      break;
  }
}

// ---- the data window's action

CPWWinDataAction::CPWWinDataAction(intptr_t owner, const CPWActionParams& params) : CPWDataAction(owner, params) {
  const ActionRequest* request = RequestOf(params);
  if (!request) return;
  if (HasLinkItem(NameId())) linkItem_ = request->linkItem;
  rowFlags_ = request->rowFlags;
  // The history makes the action before the command deletes anything.
  if (NameId() == kDataActionDeleteRows || NameId() == kDataActionDeleteColumns)
    if (PWGridCtl* grid = Grid(); grid && GridProcs().count) {
      const bool columns = NameId() == kDataActionDeleteColumns;
      linesBefore_ = GridProcs().count(grid, columns);
      if (GridProcs().lineSize)
        for (int32_t at = columns ? firstColumn_ : firstRow_, last = columns ? lastColumn_ : lastRow_;
             at <= last && at < linesBefore_; ++at)
          lineSizes_.push_back(GridProcs().lineSize(grid, columns, at));
    }
  if (NameId() == kDataActionPasteCells)
    if (PWGridCtl* grid = Grid(); grid && GridProcs().count) {
      rowsBefore_ = GridProcs().count(grid, false);
      columnsBefore_ = GridProcs().count(grid, true);
    }
}

CPWWinDataAction::~CPWWinDataAction() {
  delete[] rowFlags_;
  rowFlags_ = nullptr;
  const bool outOfDocument = (IsUndone() && NameId() == kDataActionPasteLink) ||
                             (!IsUndone() && NameId() == kDataActionRemoveLink);
  if (!linkItem_ || !outOfDocument) return;
  try {
    // An item the document holds after all is the document's to delete.
    CPWDoc* doc = CPWDoc::FromUndoKey(Target());
    if (doc && DocumentHolds(doc, linkItem_)) return;
    // Closing runs no server here: a link item has no running object to close.
    linkItem_->SetDocument(nullptr);
    delete linkItem_;
  } catch (...) {
  }
  linkItem_ = nullptr;
}

PWGridCtl* CPWWinDataAction::Grid() const {
  CPWDoc* doc = CPWDoc::FromUndoKey(Target());
  PWDocGridWindow* window = doc ? doc->GetGridCtl() : nullptr;
  return window && GridProcs().gridOf ? GridProcs().gridOf(window) : nullptr;
}

bool CPWWinDataAction::ShowSheet() {
  CPWDoc* doc = CPWDoc::FromUndoKey(Target());
  PWDocFrameWindow* frame = doc ? doc->GetChildFrame() : nullptr;
  if (!frame) return false;
  if (!frame->IsDataWindowVisible()) frame->ToggleDataWindow();
  PWGridCtl* grid = Grid();
  const DataActionGridProcs& procs = GridProcs();
  if (!grid || !procs.findSheet || !procs.selectSheet) return false;
  const int index = procs.findSheet(grid, sheetId_);
  return index >= 0 && procs.selectSheet(grid, index);
}

void CPWWinDataAction::SwapCellValues() {
  PWGridCtl* grid = NameId() == kDataActionPasteCells ? Grid() : nullptr;
  // The undo has set the flag before the swap.
  if (grid && IsUndone() && GridProcs().count) {
    rowsAfter_ = GridProcs().count(grid, false);
    columnsAfter_ = GridProcs().count(grid, true);
  }
  SwapCells(false);
  if (grid) FitPastedLines(grid, IsUndone());
}

void CPWWinDataAction::FitPastedLines(PWGridCtl* grid, bool undo) {
  const DataActionGridProcs& procs = GridProcs();
  if (!procs.count || !procs.remove || !procs.append) return;
  for (const bool columns : {false, true}) {
    const int32_t wanted = undo ? (columns ? columnsBefore_ : rowsBefore_) : (columns ? columnsAfter_ : rowsAfter_);
    if (wanted < 0) continue;
    for (int32_t n = procs.count(grid, columns); n > wanted; --n)
      if (procs.remove(grid, columns, n - 1) != 0) break;
    for (int32_t n = procs.count(grid, columns); n < wanted; ++n)
      if (procs.append(grid, columns) != 0) break;
  }
}

void CPWWinDataAction::SwapFormulas() { SwapCells(true); }

// A saved value without any attribute stands for a cell the sheet did not store: the swap
// leaves none stored there, and saves none for the next step where none was stored.
void CPWWinDataAction::SwapCells(bool formulas) {
  PWGridCtl* grid = Grid();
  const DataActionGridProcs& procs = GridProcs();
  if (!grid || savedValues_.empty() || !procs.cellAt || !procs.setCell) return;
  int32_t smallest = 0x7FFF;
  int32_t largest = -1;
  for (PWCellValue* saved : savedValues_) {
    if (!saved) continue;
    const int col = saved->GetColumn();
    const int32_t row = saved->GetRow();
    const bool heading = formulas && row < 0;
    PWCellInfo* cell = nullptr;
    bool stored = true;
    if (heading) {
      if (!procs.headingCellAt || procs.headingCellAt(grid, col, &cell) == 1) continue;
    } else {
      stored = !procs.isStored || procs.isStored(grid, col, row);
      cell = procs.cellAt(grid, col, row);
    }
    if (!cell) continue;
    // The formulas stay out of the value copies, which would free or drop them.
    Handle savedFormula = nullptr;
    Handle cellFormula = nullptr;
    if (heading) {
      savedFormula = saved->GetDataHandle();
      cellFormula = cell->GetDataHandle();
      saved->SetDataHandle(nullptr, false);
      cell->SetDataHandle(nullptr, false);
    }
    PWCellValue work;
    work.Reset();
    work.Assign(*saved);
    const uint32_t flags = work.GetFlags();
    const bool unstored = !heading && flags == 0;
    // A value without a kind stays without one: kind 0 set would stay set on the cell.
    if ((flags & kCellInfoValueKind) && !(flags & kCellInfoText)) work.SetValueKind(kCellKindNone);
    const int sheet = saved->GetSheet();
    if (stored)
      saved->Assign(*cell);
    else
      saved->Reset();
    // The saved value keeps naming its place, whatever the cell remembers of its own.
    saved->SetSheet(sheet);
    saved->SetColumn(col);
    saved->SetRow(int(row));
    work.SetColumn(col);
    work.SetRow(int(row));
    procs.setCell(grid, cell, work);
    if (heading) {
      // No formula makes no room for one.
      if (savedFormula) cell->SetDataHandle(savedFormula, false);
      saved->SetDataHandle(cellFormula, false);
    } else if (unstored && procs.removeCell) {
      procs.removeCell(grid, col, row);
    }
    smallest = std::min<int32_t>(smallest, col);
    largest = std::max<int32_t>(largest, col);
  }
  if (largest < 0 || !procs.postToFrame) return;
  const WPARAM w = WPARAM((uint32_t(sheetId_) << 16) | 1u);
  const LPARAM l = LPARAM((uint32_t(largest) << 16) | uint16_t(smallest));
  procs.postToFrame(grid, PWM_SHEETCHANGED, w, l);
}

void CPWWinDataAction::RestoreCellValues() {
  PWGridCtl* grid = Grid();
  const DataActionGridProcs& procs = GridProcs();
  if (!grid || savedValues_.empty() || !procs.cellAt || !procs.setCell) return;
  for (PWCellValue* saved : savedValues_) {
    if (!saved) continue;
    const int col = saved->GetColumn();
    const int32_t row = saved->GetRow();
    if (row < 0) {
      PWCellInfo* heading = nullptr;
      if (!procs.headingCellAt || procs.headingCellAt(grid, col, &heading) == 1 || !heading) continue;
      // The heading takes a copy of the formula: the saved value keeps its own for the next step.
      Handle formula = saved->GetDataHandle();
      Handle copy = formula ? CopyHandle(formula) : nullptr;
      Handle old = heading->GetDataHandle();
      heading->SetDataHandle(nullptr, false);
      procs.setCell(grid, heading, *saved);
      if (old && old != copy) pwml_DisposeHandle(old);
      if (copy) heading->SetDataHandle(copy, false);
      continue;
    }
    if (PWCellInfo* cell = procs.cellAt(grid, col, row)) {
      procs.setCell(grid, cell, *saved);
      if (saved->GetFlags() == 0 && procs.removeCell) procs.removeCell(grid, col, row);
    }
  }
}

void CPWWinDataAction::Transpose() {
  CPWDoc* doc = CPWDoc::FromUndoKey(Target());
  if (doc && GridProcs().transpose) GridProcs().transpose(doc);
}

void CPWWinDataAction::RemoveRowsOrColumns(PWGridCtl* grid, bool columns) {
  const DataActionGridProcs& procs = GridProcs();
  if (!procs.remove) return;
  const int32_t first = columns ? firstColumn_ : firstRow_;
  const int32_t last = columns ? lastColumn_ : lastRow_;
  // The position stays on a deleted row, which the next one takes, and moves past a kept one.
  int32_t at = first;
  for (int32_t r = first; r <= last; ++r) {
    if (Flagged(r - first))
      procs.remove(grid, columns, at);
    else
      ++at;
  }
  // A sheet keeps all its columns, as the deletion command refills them.
  if (columns && procs.count && procs.maxCount && procs.append)
    for (int32_t n = procs.count(grid, true); n < procs.maxCount(grid, true); ++n)
      if (procs.append(grid, true) != 0) break;
}

void CPWWinDataAction::PutBackRowsOrColumns(PWGridCtl* grid, bool columns, bool deletionUndo) {
  const DataActionGridProcs& procs = GridProcs();
  if (!procs.insert || !procs.count || !procs.maxCount || !procs.remove) return;
  const int32_t first = columns ? firstColumn_ : firstRow_;
  const int32_t last = columns ? lastColumn_ : lastRow_;
  // In rising order each row goes back to its own place: the ones above it are back already.
  for (int32_t r = first; r <= last; ++r) {
    if (!Flagged(r - first)) continue;
    const int32_t at = rowFlags_ ? r : first;
    int32_t count = procs.count(grid, columns);
    if (count >= procs.maxCount(grid, columns)) {
      procs.remove(grid, columns, count - 1);
      --count;
    }
    if (deletionUndo && at == count && procs.append)
      procs.append(grid, columns);
    else
      procs.insert(grid, columns, at);
  }
}

void CPWWinDataAction::NotifyLinesMoved(PWGridCtl* grid) {
  // Every column from the first one moved on may hold other values now, as after the command.
  const DataActionGridProcs& procs = GridProcs();
  if (!procs.postToFrame || !procs.count) return;
  const bool columns = NameId() == kDataActionInsertColumns || NameId() == kDataActionDeleteColumns;
  const int32_t first = columns ? std::max<int32_t>(firstColumn_, 0) : 0;
  const int32_t last = procs.count(grid, true) - 1;
  if (last < first) return;
  const WPARAM w = WPARAM((uint32_t(sheetId_) << 16) | 1u);
  const LPARAM l = LPARAM((uint32_t(last) << 16) | uint16_t(first));
  procs.postToFrame(grid, PWM_SHEETCHANGED, w, l);
}

void CPWWinDataAction::ApplyRowColumnInsertion(bool columns, bool undo) {
  PWGridCtl* grid = Grid();
  if (!grid) return;
  if (undo) {
    RemoveRowsOrColumns(grid, columns);
    RestoreCellValues();
  } else {
    PutBackRowsOrColumns(grid, columns, false);
  }
  if (GridProcs().redraw) GridProcs().redraw(grid);
  NotifyLinesMoved(grid);
}

void CPWWinDataAction::ApplyRowColumnDeletion(bool columns, bool undo) {
  PWGridCtl* grid = Grid();
  if (!grid) return;
  const DataActionGridProcs& procs = GridProcs();
  if (undo) {
    if (procs.count) linesAfter_ = procs.count(grid, columns);
    PutBackRowsOrColumns(grid, columns, true);
    // The lines the command appended to refill the sheet go again.
    if (linesBefore_ >= 0 && procs.count && procs.remove)
      for (int32_t n = procs.count(grid, columns); n > linesBefore_; --n)
        if (procs.remove(grid, columns, n - 1) != 0) break;
    if (procs.setLineSize) {
      const int32_t first = columns ? firstColumn_ : firstRow_;
      for (size_t i = 0; i < lineSizes_.size(); ++i)
        if (Flagged(int32_t(i))) procs.setLineSize(grid, columns, first + int32_t(i), lineSizes_[i]);
    }
    RestoreCellValues();
  } else {
    RemoveRowsOrColumns(grid, columns);
    if (linesAfter_ >= 0 && procs.count && procs.append)
      for (int32_t n = procs.count(grid, columns); n < linesAfter_; ++n)
        if (procs.append(grid, columns) != 0) break;
  }
  if (procs.redraw) procs.redraw(grid);
  NotifyLinesMoved(grid);
}

void CPWWinDataAction::ApplyCellLink(bool detach) {
  if (!linkItem_) return;
  CPWDoc* doc = CPWDoc::FromUndoKey(Target());
  PWDocFrameWindow* frame = doc && doc->GetDataMgr() ? doc->GetChildFrame() : nullptr;
  if (!frame || !frame->HasDataWindow()) return;
  const bool found = DocumentHolds(doc, linkItem_);
  if (!found && detach) {
    linkItem_ = nullptr;
    return;
  }
  if (detach) {
    doc->DetachItem(linkItem_);
    if (GridProcs().showLinkRange) GridProcs().showLinkRange(doc, linkItem_, linkItem_->cellRange);
    linkItem_->SetDocument(doc);
  } else {
    linkItem_->SetDocument(nullptr);
    if (!found) doc->AddItem(linkItem_);
    frame->AddLinkItem(linkItem_);
    linkItem_->PostRefresh();
  }
  SwapCellValues();
}

void InstallDataActionFactory() {
  SetActionFactory(kActionKindData, [](intptr_t key, const CPWActionParams& params) -> std::unique_ptr<CPWAction> {
    return std::make_unique<CPWWinDataAction>(key, params);
  });
}
