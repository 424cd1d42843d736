#pragma once
// The shell's progress window: a small modeless, topmost dialog with a line of text, a bar from 0
// to 100 and a Cancel button. Long operations show it, advance it and poll it for a cancel; each
// step lets pending events run so that the program stays responsive, while every command is
// locked so that nothing (a document closing, say) can run under the operation.
#include <cstdint>

#include <QDialog>
#include <QPointer>
#include <QString>

#include "output/progress_window_maker.h"
#include "platform/win32/types.h"

class QLabel;
class QProgressBar;
class QPushButton;

inline constexpr UINT kProgressTemplate = 140;

class CProgressWindowDlg : public CProgressWindow {
 public:
  explicit CProgressWindowDlg(HWND parent = 0);
  ~CProgressWindowDlg() override;
  CProgressWindowDlg(const CProgressWindowDlg&) = delete;
  CProgressWindowDlg& operator=(const CProgressWindowDlg&) = delete;

  // Makes the hidden window of template 140 under parent and clears a cancel; FALSE for any
  // other template.
  BOOL Create(UINT templateId, HWND parent);
  // With show: the bar's range 0 to 100 (its position kept), the text, centred on centreOn,
  // topmost and shown; without: hidden.
  void Show(bool show, HWND centreOn, const QString& text) override;
  void SetText(const QString& text) override;
  // Nothing without a window. Else the bar moves, a press on Cancel or Escape cancels, and
  // pending events run; a quit is left to the main loop.
  void SetProgress(int32_t percent) override;
  bool IsCancelled() const override { return cancelled_; }
  bool IsWindow() const override { return dialog_ != nullptr; }
  void DestroyWindow() override;
  // Hides the window and notes the cancel.
  void OnCancel();

  // The controls, for tests: 295 the text, 321 the bar, 386 Cancel.
  QDialog* Dialog() const { return dialog_; }
  QLabel* TextControl() const { return textControl_; }
  QProgressBar* Bar() const { return bar_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  void Hide();

  HWND parent_;
  bool cancelled_ = false;
  QPointer<QDialog> dialog_;
  QLabel* textControl_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  // The command locks as they were before the window showed; set while it shows.
  bool locked_ = false;
  uint32_t previousLocks_ = 0;
};

// Makes the shell's window (created from template 140) for every progress window asked for.
void InstallProgressWindowMaker();
// Shows that window for a step the user has waited on for a second (an open, an export).
void InstallLongStepProgress();
