#pragma once
// The data window's status bar: a row of panes by indicator id, each with its text, style and
// width. A click on it brings its owner frame forward.
#include <functional>
#include <vector>

#include <QString>

#include "platform/mfc/status_bar.h"
#include "platform/win32/types.h"

class QLabel;
class QStatusBar;
class QWidget;
class CFrameWnd;

class CPWStatusBar {
 public:
  CPWStatusBar() = default;
  ~CPWStatusBar();
  CPWStatusBar(const CPWStatusBar&) = delete;
  CPWStatusBar& operator=(const CPWStatusBar&) = delete;

  BOOL Create(QWidget* parent);
  BOOL IsWindow() const { return bar_ != nullptr; }
  void DestroyWindow();
  QStatusBar* GetStatusBar() const { return bar_; }
  // One pane per id; FALSE without a window.
  BOOL SetIndicators(const UINT* ids, int count);
  int PaneCount() const { return int(panes_.size()); }
  void GetPaneInfo(int index, UINT* id, UINT* style, int* width) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  BOOL SetPaneText(int index, const QString& text);
  QString GetPaneText(int index) const;
  int Height() const;
  // The width of a text in the bar's font.
  int TextWidth(const QString& text) const;
  // Where the owner frame is asked for at each click (it changes as the window's target does).
  void SetOwnerFrame(std::function<CFrameWnd*()> ownerFrame) { ownerFrame_ = std::move(ownerFrame); }
  // WM_LBUTTONDOWN: the owner frame activated with show command 1.
  void OnLButtonDown();

 private:
  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    QLabel* label = nullptr;
  };
  QStatusBar* bar_ = nullptr;
  std::vector<Pane> panes_;
  std::function<CFrameWnd*()> ownerFrame_;
};
