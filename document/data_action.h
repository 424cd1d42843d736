#pragma once
// The undoable actions of data-sheet edits: the cells an edit changed, saved before it, and the
// rows, columns and cell link it inserted, deleted or moved. Undo and redo swap the saved cells
// with the sheet's, so one action serves any number of steps; the grid's operations come from
// the grid layer, installed at start-up, and a step whose grid, sheet or cell is missing is skipped.
#include <cstdint>
#include <functional>
#include <vector>

#include "document/canvas_action.h"
#include "document/undo_mgr.h"
#include "objects/object_undo.h"
#include "platform/win32/types.h"

class CPWDoc;
class CPWGridCntrItem;
class PWCellInfo;
class PWCellValue;
class PWDocGridWindow;
class PWGridCtl;

// The menu texts of the data-sheet actions, which name what each undo and redo does.
inline constexpr int32_t kDataActionPasteLink = 40060;
inline constexpr int32_t kDataActionEditLink = 40061;
inline constexpr int32_t kDataActionInsertRows = 40062;
inline constexpr int32_t kDataActionInsertColumns = 40063;
inline constexpr int32_t kDataActionEditFormula = 40064;
inline constexpr int32_t kDataActionDeleteRows = 40065;
inline constexpr int32_t kDataActionDeleteColumns = 40066;
inline constexpr int32_t kDataActionCellFormat = 40067;
inline constexpr int32_t kDataActionSort = 40068;
inline constexpr int32_t kDataActionTranspose = 40069;
inline constexpr int32_t kDataActionCellText = 40070;
inline constexpr int32_t kDataActionCutCells = 40071;
inline constexpr int32_t kDataActionPasteCells = 40072;
inline constexpr int32_t kDataActionReplaceText = 40073;
inline constexpr int32_t kDataActionClearCells = 40074;
inline constexpr int32_t kDataActionRemoveLink = 40075;

// One page's side of a data step: its charts as drawn and its page grid.
struct DataStepPage {
  GrafPtr port = nullptr;
  int16_t pageId = -1;
  std::vector<DrawnChartKeep> charts;
  int16_t pagesAcross = 0, pagesDown = 0;
};

class CPWDataAction : public CPWAction {
 public:
  // Takes over the request's saved values.
  CPWDataAction(intptr_t owner, const CPWActionParams& params);
  ~CPWDataAction() override;

  void Undo() override;
  void Redo() override;

  virtual bool ShowSheet() = 0;
  virtual void SwapCellValues() = 0;
  virtual void Transpose() = 0;
  virtual void SwapFormulas() = 0;
  virtual void ApplyRowColumnInsertion(bool columns, bool undo) = 0;
  virtual void ApplyRowColumnDeletion(bool columns, bool undo) = 0;
  virtual void ApplyCellLink(bool detach) = 0;
  virtual void RestoreCellValues() = 0;

  const std::vector<PWCellValue*>& SavedValues() const { return savedValues_; }
  int32_t SheetId() const { return sheetId_; }

 protected:
  std::vector<PWCellValue*> savedValues_;
  int32_t sheetId_ = 0;
  int32_t firstRow_ = 0;
  int32_t firstColumn_ = 0;
  int32_t lastRow_ = 0;
  int32_t lastColumn_ = 0;
  // Every open page's charts as drawn on the other side of the step, and its page grid: the
  // rebuild its swap sets off would draw them under the preferences of now, and the charts that
  // follow the cells may have grown a canvas. Each page, shown or not, keeps its own.
  std::vector<DataStepPage> pages_;

 private:
  void HandOverCharts();
};

class CPWWinDataAction : public CPWDataAction {
 public:
  CPWWinDataAction(intptr_t owner, const CPWActionParams& params);
  // A link item that is no longer the document's (a pasted link undone, a removed link left
  // removed) goes with the action.
  ~CPWWinDataAction() override;

  bool ShowSheet() override;
  void SwapCellValues() override;
  void Transpose() override;
  void SwapFormulas() override;
  void ApplyRowColumnInsertion(bool columns, bool undo) override;
  void ApplyRowColumnDeletion(bool columns, bool undo) override;
  void ApplyCellLink(bool detach) override;
  void RestoreCellValues() override;

  CPWGridCntrItem* LinkItem() const { return linkItem_; }

 private:
  PWGridCtl* Grid() const;
  void SwapCells(bool formulas);
  // Rows (columns) of the range flagged as the action's own, all of them without flags.
  bool Flagged(int32_t offset) const { return !rowFlags_ || rowFlags_[offset] != 0; }
  void RemoveRowsOrColumns(PWGridCtl* grid, bool columns);
  void PutBackRowsOrColumns(PWGridCtl* grid, bool columns, bool deletionUndo);
  // The charts drawn from the sheet are told that its rows (columns) moved.
  void NotifyLinesMoved(PWGridCtl* grid);

  CPWGridCntrItem* linkItem_ = nullptr;
  uint8_t* rowFlags_ = nullptr;
  // A deletion's rows (columns) before it and after it (with the lines its command refills at
  // the end): the undo gives back the first count, the redo the second. Below 0: not known.
  int32_t linesBefore_ = -1;
  int32_t linesAfter_ = -1;
  // A deletion's widths (heights) of its range's lines before it: the lines put back take them.
  std::vector<int> lineSizes_;
  // A paste's rows and columns before it and after it: the lines it appended past the sheet's
  // end go with its undo and come back with its redo.
  int32_t rowsBefore_ = -1;
  int32_t columnsBefore_ = -1;
  int32_t rowsAfter_ = -1;
  int32_t columnsAfter_ = -1;
  void FitPastedLines(PWGridCtl* grid, bool undo);
};

// What the data actions ask of the grid; the grid layer gives them. Columns and rows are the
// grid's own; "the sheet" is the grid's current one. An empty procedure finds nothing.
struct DataActionGridProcs {
  // The grid of a document's data window.
  std::function<PWGridCtl*(PWDocGridWindow* window)> gridOf;
  // The tab index of a sheet id (below 0: none), and its selection.
  std::function<int(PWGridCtl* grid, int32_t sheetId)> findSheet;
  std::function<bool(PWGridCtl* grid, int index)> selectSheet;
  // The sheet's cell, null when there is none; a column's heading cell (1: none, skip it).
  std::function<PWCellInfo*(PWGridCtl* grid, int col, int32_t row)> cellAt;
  std::function<int(PWGridCtl* grid, int col, PWCellInfo** cell)> headingCellAt;
  // The cell emptied and set from a value.
  std::function<void(PWGridCtl* grid, PWCellInfo* cell, const PWCellInfo& value)> setCell;
  // Whether the sheet stores a cell there (cellAt makes one that is not), and the stored cell
  // taken away.
  std::function<bool(PWGridCtl* grid, int col, int32_t row)> isStored;
  std::function<void(PWGridCtl* grid, int col, int32_t row)> removeCell;
  // The count of rows (columns) and its maximum.
  std::function<int32_t(PWGridCtl* grid, bool columns)> count;
  std::function<int32_t(PWGridCtl* grid, bool columns)> maxCount;
  // A row (column) inserted at an index, appended, deleted; 0 done.
  std::function<int(PWGridCtl* grid, bool columns, int32_t at)> insert;
  std::function<int(PWGridCtl* grid, bool columns)> append;
  std::function<int(PWGridCtl* grid, bool columns, int32_t at)> remove;
  // A column's width (a row's height) and its setting.
  std::function<int(PWGridCtl* grid, bool columns, int32_t at)> lineSize;
  std::function<void(PWGridCtl* grid, bool columns, int32_t at, int size)> setLineSize;
  std::function<void(PWGridCtl* grid)> redraw;
  // Posts the frame the grid tells its changes.
  std::function<void(PWGridCtl* grid, UINT message, WPARAM wParam, LPARAM lParam)> postToFrame;
  // The document's data window transposes its current sheet again, which swaps it back.
  std::function<void(CPWDoc* doc)> transpose;
  // The data window shows the link cells of an item's range as they now stand.
  std::function<void(CPWDoc* doc, CPWGridCntrItem* item, const RECT& range)> showLinkRange;
};
// Returns the procedures replaced.
DataActionGridProcs SetDataActionGridProcs(DataActionGridProcs procs);

// The charts an undone or redone data step kept, put back after the rebuild of the cells it gave
// back, each on its page while that page is still open in the document of the port shown; the
// data window calls it once its charts are brought up to date. Nothing kept, nothing done. A
// document that goes forgets what it was handed.
void PutBackChartsOfDataStep(CPWDoc* doc, GrafPtr port);
// Whether the charts about to follow the document's cells follow a data step made, undone or
// redone since they last did: a canvas they grow is that step's, and no step of its own.
bool DataStepAwaitsCharts(CPWDoc* doc);
void ForgetChartsOfDataStep(CPWDoc* doc);

// The history's factory of data-sheet actions.
void InstallDataActionFactory();
