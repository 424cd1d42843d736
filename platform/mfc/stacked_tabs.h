#pragma once
// Stacked tabs for a property sheet: Qt's tab bar scrolls when its tabs do not fit, so this strip
// takes its place and wraps the tabs into rows instead, each row filling the width and the row of
// the selected tab next to the page, as the system's stacked tabs do.
#include <vector>

#include <QPointer>
#include <QWidget>

class QTabWidget;
class QToolButton;

class StackedTabStrip : public QWidget {
 public:
  // Hides tabs' own bar and shows the strip above tabs in its parent's box layout.
  explicit StackedTabStrip(QTabWidget* tabs);
  int RowCount() const { return rows_; }
  QToolButton* TabButton(int index) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Left and Right on the selected tab select the tab beside it, as on the system's tab control.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Rebuild();
  void Relayout();
  QPointer<QTabWidget> tabs_;
  std::vector<QToolButton*> buttons_;
  int rows_ = 1;
};

// Turns stacked tabs on for a sheet's tab widget; the strip, owned by the tab widget's parent.
StackedTabStrip* UseStackedTabs(QTabWidget* tabs);
