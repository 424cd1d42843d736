#pragma once
// What every page of the axis sheet does the same way: it finds the sheet as its parent (and
// sets no dirt flags under any other parent), its number edits set the page modified only while
// the user edits them and commit when they lose the focus, a value out of range is answered
// with message 3490 and the field keeps the focus, up-downs take 32-bit ranges and 16-bit
// positions, and the axis selector 1308 and the "show the secondary axis" box 1376 switch
// between the main and the twin request.
#include <cstdint>

#include <QString>

#include "platform/mfc/property_sheet.h"
#include "ui/dialogs/chart_attr_request.h"

class CAxisDialogPropSheet;

class CAxisPage : public CPropertyPage {
 public:
  DECLARE_DYNAMIC(CAxisPage)
  static constexpr int kIdAxisSelector = 1308;
  static constexpr int kIdShowSecondary = 1376;
  static constexpr int kStrAxisError = 3490;

  explicit CAxisPage(UINT templateId);

  // The parent when it is an axis sheet, else null.
  CAxisDialogPropSheet* AxisSheet() const;
  BOOL IsEditInProgress() const { return editing_; }

  // Fills the selector with "1次" and "2次" (or "オーバーレイグラフの軸" when the twin axis belongs
  // to the overlay chart), in that order, and selects by the sheet's primary-selected flag.
  void FillAxisSelector(bool twinInOverlay);
  // 0 the main request, 1 the twin.
  int SelectedAxisIndex() const;
  ChartAttrRequest* SelectedRequest() const;
  // The secondary-axis bit of the main request's overlay record (0x1 for axis 1, else 0x2) and
  // the twin axis record's "shown" word.
  bool IsSecondaryShown() const;
  void SetSecondaryShown(bool shown);

  // Shows 3490 in a message box with an OK button.
  void ReportAxisError();
  // A refused value: 3490, the field's text replaced, and the focus given back to it.
  void RefuseValue(int editId, const QString& replacement);

  // The up-down's 32-bit range, and its position as the 16-bit position message takes it.
  void SetSpinRange32(int spinId, int lower, int upper);
  void SetSpinPos16(int spinId, int position);

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  // A number edit's text when it lost the focus: TRUE when the value was stored (the page is
  // then modified), FALSE when it was refused.
  virtual BOOL OnCommitEdit(int /*id*/, const QString& /*text*/) { return FALSE; }
  // The number edits of the page: their changes set the page modified only while edited.
  virtual bool IsNumberEdit(int /*id*/) const { return false; }
  // The selector chose the main (0) or the twin (1) request; the page reloads its controls.
  virtual void OnAxisSelected(int /*index*/) {}
  // The 1376 box changed the secondary axis's state; the page enables its controls.
  virtual void OnSecondaryShown(bool /*shown*/) {}

 private:
  BOOL editing_ = FALSE;
  // Set while a refused field takes the focus back, so that losing it again does not ask twice.
  bool refusing_ = false;
};
