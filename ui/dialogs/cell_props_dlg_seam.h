#pragma once
// Until the data sheet's cell format dialog is built: a modeless dialog object with no pages and
// no window of its own. It keeps its format, the change bits and the selection flags; when it is
// activated, or told by the grid that the selection changed (34983 while shown), it asks the grid
// to fill its format afresh. Tests set the change bits and apply through the grid as the
// dialog's Apply will.
#include <cstdint>
#include <string>

#include "data/cell_info.h"
#include "platform/win32/types.h"

class PWGridCtl;

// Between the grid and the dialog, wParam a format: to the grid, fill it with the selection's;
// to the dialog, show it.
inline constexpr UINT kGridMsgGetSelectionFormat = 34983;

class CDlgCellProps {
 public:
  CDlgCellProps(const PWCellValue& value, const std::u16string& title, PWGridCtl* grid);
  virtual ~CDlgCellProps();
  CDlgCellProps(const CDlgCellProps&) = delete;
  CDlgCellProps& operator=(const CDlgCellProps&) = delete;

  // The dialog's window with the grid's as parent; false when it could not be made.
  virtual bool Create(HWND parent);
  bool IsWindow() const { return created_; }
  void ShowWindow(bool show);
  bool IsVisible() const { return visible_; }
  void SetFocus() { focused_ = created_; }
  bool HasFocus() const { return focused_; }
  // 34983 from the grid and WM_ACTIVATE; 0 for anything else.
  LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);

  uint32_t GetChangeFlags() const { return changeFlags_; }
  void SetChangeFlags(uint32_t flags) { changeFlags_ = flags; }
  void SetSelectionFlags(uint32_t flags) { selectionFlags_ = flags; }
  uint32_t GetSelectionFlags() const { return selectionFlags_; }

  PWCellValue& Value() { return value_; }
  const std::u16string& Title() const { return title_; }
  PWGridCtl* Grid() const { return grid_; }
  int ActivationCount() const { return activations_; }
  int ReloadCount() const { return reloads_; }

  // How a new dialog's window creation answers (tests make it fail); true by default.
  static void SetCreateAnswerForTest(bool answer);

 private:
  PWCellValue value_;
  std::u16string title_;
  void AskGridForFormat();

  PWGridCtl* grid_;
  HWND parent_ = 0;
  uint32_t changeFlags_ = 0;
  uint32_t selectionFlags_ = 0;
  bool created_ = false;
  bool visible_ = false;
  bool focused_ = false;
  int activations_ = 0;
  int reloads_ = 0;
};
