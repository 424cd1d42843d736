#pragma once
// The three-dimensional tab window until its own issue: a QTabWidget with the few operations the
// library bar uses. A tab change goes to the owner as message 2224 (wParam the tab index).
#include <QTabWidget>

#include "platform/win32/types.h"

inline constexpr UINT kTabWndSelChanged = 2224;

class PWTabWind3D : public QTabWidget {
 public:
  explicit PWTabWind3D(QWidget* parent = nullptr);
  // Adds a page with its caption, tip and image; its index.
  int AddTab(QWidget* page, const QString& caption, const QString& tip, const QIcon& image);
  int GetCurSel() const { return currentIndex(); }
  void SetCurSel(int index) { setCurrentIndex(index); }
  // The window told of tab changes.
  void SetOwnerWindow(HWND owner) { owner_ = owner; }

 private:
  HWND owner_ = 0;
};
