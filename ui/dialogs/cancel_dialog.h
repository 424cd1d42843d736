#pragma once
// The bases of every dialog and sheet that edits a chart in place: each Apply writes at once and
// leaves one step in the document's undo history; Cancel takes back every such step, so the chart
// is as it was when the dialog opened, and OK keeps them. A step counts only when it reached the
// history of the chart's document, and none is recorded once the count is at the history's level
// limit: the first step's copy already holds the opening state, and a further one would push it
// out of the history.
#include <cstdint>

#include <QString>

#include "platform/mfc/property_sheet.h"
#include "platform/win32/dialogs.h"

class CPWCanvas;
class QWidget;
class CPWDoc;
class CPWAction;

// The commands of a cancel-aware dialog that apply (in the order they are tested) and that cancel.
inline constexpr UINT kCancelDialogApplyIds[] = {119,   131,   106,   133,   134,   32802, 32813, 1731,
                                                 2031,  682,   781,   2251,  1298,  32834, 32959, 33054,
                                                 33055, 33063, 33066, 33070, 3902,  3903,  3904};
inline constexpr UINT kCancelDialogCancelIds[] = {IDCANCEL, 32797, 32800, 362};
bool IsCancelDialogApplyId(UINT id);
bool IsCancelDialogCancelId(UINT id);
// Qt's activation changes of the sheet's widget reach the window as WM_ACTIVATE and
// WM_ACTIVATEAPP.
void RelayActivation(QWidget* sheet, HWND window);

// The undo kinds of the chart dialogs' steps.
inline constexpr int16_t kUndoChartOptions = 48;
inline constexpr int16_t kUndoOverlay = 49;
inline constexpr int16_t kUndoSymbols = 51;
inline constexpr int16_t kUndoLegend = 52;
inline constexpr int16_t kUndoErrorBars = 54;
inline constexpr int16_t kUndoCurveFit = 55;
inline constexpr int16_t kUndoDepth = 56;
inline constexpr int16_t kUndoView3D = 57;

// The steps one dialog applied, and the document whose history holds them.
class AppliedSteps {
 public:
  // Records a step of kind on the canvas before an Apply writes; true when it reached the history
  // of the canvas's document (then it is counted). Nothing without a canvas, a port, an object
  // list or a window that takes it, and nothing once the count is at the level limit.
  bool Record(CPWCanvas* canvas, int16_t kind);
  // Undoes every counted step on their document (nothing when it is gone); the count is 0 after.
  void UndoAll();
  // The last counted step taken away again, when it is still the newest of the history: undone
  // when the write it stands for reached the chart, else dropped (it changed nothing). An Apply
  // that failed or was refused leaves no step.
  void TakeBackNewest(bool undo);
  int32_t Count() const { return count_; }
  CPWDoc* Document() const { return document_; }

 private:
  int32_t count_ = 0;
  CPWDoc* document_ = nullptr;
  const CPWAction* newest_ = nullptr;
};

class CCancelDialog : public CDialog {
 public:
  DECLARE_DYNAMIC(CCancelDialog)
  CCancelDialog();
  // A name "#n" (or a plain number) is template n; templates here are registered by number only.
  CCancelDialog(const QString& templateName, CWnd* parent);
  CCancelDialog(UINT templateId, CWnd* parent);

  // The window handles the command first (the dialog's own handlers, which record their steps
  // through RecordAppliedStep); a cancel id then undoes the counted steps.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool RecordAppliedStep(CPWCanvas* canvas, int16_t kind) { return steps_.Record(canvas, kind); }
  void TakeBackAppliedStep(bool undo) { steps_.TakeBackNewest(undo); }
  void UndoAppliedChanges(UINT commandId, int32_t count);
  int32_t GetAppliedCount() const { return steps_.Count(); }
  // The help command: the user's guide at the dialog's template.
  void OnHelp();

 protected:
  const CommandMap* GetCommandMap() const override;

 private:
  AppliedSteps steps_;
};

class CCancelDialogPropSheet : public CPropertySheet {
 public:
  DECLARE_DYNAMIC(CCancelDialogPropSheet)
  CCancelDialogPropSheet();
  CCancelDialogPropSheet(UINT captionId, CWnd* parent, UINT selectPage);
  CCancelDialogPropSheet(const QString& caption, CWnd* parent, UINT selectPage);

  // The sheet handles the command first (Apply applies the pages, Cancel ends the sheet); Cancel
  // then undoes the counted steps.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool RecordAppliedStep(CPWCanvas* canvas, int16_t kind) { return steps_.Record(canvas, kind); }
  void TakeBackAppliedStep(bool undo) { steps_.TakeBackNewest(undo); }
  void UndoAppliedChanges(UINT commandId, int32_t count);
  int32_t GetAppliedCount() const { return steps_.Count(); }
  // The help command: the user's guide at the active page's template.
  void OnHelp();

 protected:
  const CommandMap* GetCommandMap() const override;

 private:
  AppliedSteps steps_;
};
