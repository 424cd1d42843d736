/*
 * Gives the bar a plain tree as content and records the views' notices without acting on them.
 * WindowProc keeps the last notice with its item and answers 0; everything else goes to the base
 * class. The class has the same name as the one in navigator_bar.cpp, so a program can link only
 * one of the two.
 */
#include "ui/layout/navigator_bar_seam.h"

#include <QTreeWidget>

#include "core/pwmessages.h"

IMPLEMENT_DYNAMIC(PWNavigatorBar, CSizingControlBar)

namespace {
// The view's notices to the navigator (items added, renamed, removed, documents finished).
constexpr UINT kNavigatorNotices[] = {PWM_NAVIGATORNOTICE, 35946, PWM_NAVIGATORREMOVEITEM, 35948,
                                      PWM_NAVIGATORNOTIFY};
}  // namespace

PWNavigatorBar::PWNavigatorBar(CFrameWnd* frame) : frame_(frame) {}

PWNavigatorBar::~PWNavigatorBar() = default;

BOOL PWNavigatorBar::Create(const QString& title, CWnd* parent, QSize defaultSize, BOOL gripper, UINT id,
                            DWORD style) {
  if (!CSizingControlBar::Create(title, parent, defaultSize, gripper, id, style)) return FALSE;
  auto* tree = new QTreeWidget;
  tree->setHeaderHidden(true);
  SetContentWidget(tree);
  return TRUE;
}

// Null until Create has set the content widget.
QTreeWidget* PWNavigatorBar::GetTree() const { return qobject_cast<QTreeWidget*>(GetContentWidget()); }

LRESULT PWNavigatorBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  for (UINT notice : kNavigatorNotices) {
    if (message == notice) {
      lastNotice_ = message;
      lastNoticeItem_ = wParam;
      return 0;
    }
  }
  return CSizingControlBar::WindowProc(message, wParam, lParam);
}

