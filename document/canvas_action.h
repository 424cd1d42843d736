#pragma once
// The undoable actions of page edits: one action per object-edit undo record that a page window
// hands the document's history. Undo and redo run the same exchange of saved and current state,
// so one action serves any number of steps.
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "document/undo_mgr.h"
#include "toolbox/pwml.h"

class CPWDoc;
class PWDocViewWindow;
class CPWGridCntrItem;
class PWCellValue;

// What a page window or the grid builds for the history: kind 0 a page edit (port and record),
// kind 1 a data-sheet edit (sheet, saved cells, range, link item, row flags). The saved values
// are the grid's value cells, each with its column and row (a row below 0: the column's heading);
// the data action the history makes takes them over, and the row flags (new[]) with them; when
// no action is made they stay the caller's.
struct ActionRequest {
  int32_t kind = kActionKindCanvas;
  int32_t textId = 0;
  GrafPtr port = nullptr;
  Handle undoRecord = nullptr;
  int32_t sheetId = 0;
  std::vector<PWCellValue*> savedValues;
  int32_t firstRow = 0;
  int32_t firstColumn = 0;
  int32_t lastRow = 0;
  int32_t lastColumn = 0;
  CPWGridCntrItem* linkItem = nullptr;
  uint8_t* rowFlags = nullptr;
};

// The history's form of a request; the request itself rides along as the fields.
CPWActionParams ActionParamsOf(const ActionRequest& request);

// The menu text words of the object kinds.
inline constexpr int32_t kActionWordChart = 41201;
inline constexpr int32_t kActionWordText = 41202;
inline constexpr int32_t kActionWordObject = 41203;

// The page-edit action of this system: the kind's word in its text, the object's name, and the
// page brought to the front through the views.
class CPWWinCanvasAction : public CPWCanvasAction {
 public:
  CPWWinCanvasAction(intptr_t owner, const CPWActionParams& params);

  // The object acted on: at the action's index, or the first the record saved once that slot is
  // free; the chart type's or the kind's display name, empty when nothing applies.
  QString GetObjectName() const override;
  bool ShowTarget() override;
  bool AppendsObjectKind() const override;
};

// The steps of bringing a page to the front that the views and the layout windows give; an empty
// one finds nothing and its step is skipped.
struct CanvasActionViewProcs {
  std::function<bool(PWDocViewWindow* view)> isCurrentCanvasWndValid;
  std::function<int(PWDocViewWindow* view, int16_t pageId)> findCanvasIndex;
  // The background editor on a page, and the layout window's steps.
  std::function<void(CPWDoc* doc, int16_t pageId)> editBackground;
  std::function<bool(CPWDoc* doc)> layoutWindowHasBar;
  std::function<void(CPWDoc* doc, int32_t showBar)> syncLayoutWindow;
  std::function<void(CPWDoc* doc, Handle windowRecord)> showLayoutPage;
};
// Returns the procedures replaced.
CanvasActionViewProcs SetCanvasActionViewProcs(CanvasActionViewProcs procs);

// The history's factory of page-edit actions.
void InstallCanvasActionFactory();
