#pragma once
// The shell's progress dialog as the output code uses it. The shell installs a maker of its own
// dialog at start-up; until then (and in tests) the maker gives this headless window, which keeps
// what it was told and is cancelled by a call.
#include <QString>
#include <cstdint>

#include "platform/win32/types.h"

class CProgressWindow {
 public:
  virtual ~CProgressWindow() = default;
  // Shows or hides the window over parent with the text.
  virtual void Show(bool show, HWND parent, const QString& text);
  // The bar at percent; the shell's dialog lets pending events run here and notes a cancel.
  virtual void SetProgress(int32_t percent);
  // The line of text, as Show gives it.
  virtual void SetText(const QString& text) { text_ = text; }
  virtual bool IsCancelled() const { return cancelled_; }
  virtual bool IsWindow() const { return !destroyed_; }
  virtual void DestroyWindow() { destroyed_ = true; }

  QString m_caption;

  // What the headless window was last told, and its cancel button.
  bool shown() const { return shown_; }
  const QString& text() const { return text_; }
  int32_t progress() const { return progress_; }
  void Cancel() { cancelled_ = true; }

 private:
  bool shown_ = false;
  bool cancelled_ = false;
  bool destroyed_ = false;
  QString text_;
  int32_t progress_ = 0;
};

// Makes the progress window (template 140) over parent; null when it cannot be made.
using ProgressWindowMaker = CProgressWindow* (*)(HWND parent);
// Null puts the headless window back.
void SetProgressWindowMaker(ProgressWindowMaker maker);
bool ProgressWindowMakerInstalled();  // false while the least form stands
CProgressWindow* MakeProgressWindow(HWND parent);
