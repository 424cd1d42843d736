/*
 * Lets the navigator trees work on the sheet tabs of a grid without knowing the grid's classes.
 * The installed lookup goes from a view to its frame, the frame's data window and that window's
 * grid, and returns an adapter which forwards each call.
 */
#include "ui/layout/navigator_grid.h"

#include "app/child_frame.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "platform/messages/window.h"
#include "platform/win32/messages.h"
#include "ui/layout/dn_tree_base.h"
#include "document/chart_windows.h"

namespace {

// The sheet tabs of one grid control in the shape the trees ask for.
class GridSheetTabs : public DNSheetGrid {
 public:
  PWGridCtl* grid = nullptr;
  CChildFrame* frame = nullptr;
  DataWind* data = nullptr;

  int FindSheetByNumber(int number) override { return grid->FindSheetById(number); }
  int GetSheetCount() override { return grid->GetSheetCount(); }
  int GetSheetNameAt(int index, QString* name) override {
    std::u16string label;
    // The grid reports success as 0, and so does this method; 1 means no name was read.
    if (grid->GetSheetName(index, &label) != 0) return 1;
    if (name) *name = QString::fromStdU16String(label);
    return 0;
  }
  int SetSheetData(int index, int number, const QString* name, BOOL tellAfter) override {
    const std::u16string text = name ? name->toStdU16String() : std::u16string();
    // The grid answers 0 when done; the trees expect the number back.
    return grid->SetSheetData(index, int16_t(number), name ? text.c_str() : nullptr, tellAfter) == 0 ? number : 0;
  }
  void HighlightSheetTab(int index, BOOL select) override { grid->HighlightSheetTab(index, select); }
  void SelectAllCells() override { grid->SelectAllData(); }
  void SendGridCommand(UINT command) override {
    if (grid->GetSafeHwnd() && pwmessages::IsWindow(grid->GetSafeHwnd()))
      pwmessages::SendMessage(grid->GetSafeHwnd(), WM_COMMAND, WPARAM(command), 0);
  }
  void DeleteSheet(int index) override { grid->RemoveSheet(index); }
  void AddSheet() override { grid->NewSheet(); }
  void MoveToFirstCell() override { grid->GotoSheetCell(0, 0, -1); }
  void ShowDataWindow(bool always) override {
    // A hidden data window is opened whatever the flag says; the flag matters only when it is
    // shown already. The frame needs no null test, since the grid was reached through it.
    if (!frame->IsDataShown()) frame->OnToggleDataWindow();
    else if (always && data) data->EnsureDataShown();
  }
};

DNSheetGrid* FrameGridOf(CWnd* owner) {
  auto* view = dynamic_cast<PWChartViewWindow*>(owner);
  auto* frame = view ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr;
  DataWind* data = frame ? frame->GetDataWindow() : nullptr;
  PWGridCtl* grid = data ? data->GetGrid() : nullptr;
  if (!grid) return nullptr;
  // One caller at a time, on the main thread, each asking anew.
  static GridSheetTabs tabs;
  // The same object is returned each time and pointed at a new grid, so a caller must not keep it
  // beyond the next lookup.
  tabs.grid = grid;
  tabs.frame = frame;
  tabs.data = data;
  return &tabs;
}

}  // namespace

void InstallNavigatorGridLookup() { SetNavigatorGridLookup(&FrameGridOf); }
