#include "platform/mfc/stacked_tabs.h"

#include <algorithm>

#include <QBoxLayout>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "platform/mfc/dialog_template.h"

namespace {
constexpr int kTabPadding = 18;  // pixels beside a tab's text
}

StackedTabStrip::StackedTabStrip(QTabWidget* tabs) : QWidget(tabs->parentWidget()), tabs_(tabs) {
  tabs->tabBar()->hide();
  // The tab widget hands its focus to its bar, hidden now: Tab would stop at nothing there.
  tabs->setFocusPolicy(Qt::NoFocus);
  if (auto* layout = qobject_cast<QBoxLayout*>(tabs->parentWidget() ? tabs->parentWidget()->layout() : nullptr)) {
    layout->insertWidget(layout->indexOf(tabs), this);
    layout->setSpacing(0);
  }
  Rebuild();
  connect(tabs, &QTabWidget::currentChanged, this, [this] { Relayout(); });
}

QToolButton* StackedTabStrip::TabButton(int index) const {
  return index >= 0 && index < int(buttons_.size()) ? buttons_[size_t(index)] : nullptr;
}

void StackedTabStrip::Rebuild() {
  for (QToolButton* b : buttons_) delete b;
  buttons_.clear();
  if (!tabs_) return;
  for (int i = 0; i < tabs_->count(); ++i) {
    auto* button = new QToolButton(this);
    button->setText(tabs_->tabText(i));
    button->setFont(DialogFont());
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setObjectName(QStringLiteral("stackedTab%1").arg(i));
    button->installEventFilter(this);
    connect(button, &QToolButton::clicked, this, [this, i] {
      if (tabs_) tabs_->setCurrentIndex(i);
      Relayout();
    });
    buttons_.push_back(button);
  }
  Relayout();
}

bool StackedTabStrip::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !tabs_) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
  const auto at = std::find(buttons_.begin(), buttons_.end(), watched);
  if (at == buttons_.end()) return false;
  const int next = int(at - buttons_.begin()) + (key == Qt::Key_Right ? 1 : -1);
  if (next < 0 || next >= int(buttons_.size())) return true;
  tabs_->setCurrentIndex(next);
  Relayout();
  if (tabs_->currentIndex() == next) buttons_[size_t(next)]->setFocus(Qt::TabFocusReason);
  return true;
}

void StackedTabStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void StackedTabStrip::Relayout() {
  if (!tabs_ || buttons_.empty()) return;
  const int width = std::max(tabs_->width(), this->width());
  // The tabs fill rows in their order.
  std::vector<std::vector<int>> rows(1);
  int used = 0;
  for (int i = 0; i < int(buttons_.size()); ++i) {
    const int w = buttons_[size_t(i)]->fontMetrics().horizontalAdvance(buttons_[size_t(i)]->text()) + kTabPadding;
    if (used > 0 && used + w > width) {
      rows.emplace_back();
      used = 0;
    }
    rows.back().push_back(i);
    used += w;
  }
  // The row of the selected tab goes next to the page.
  const int current = tabs_->currentIndex();
  for (size_t r = 0; r + 1 < rows.size(); ++r)
    if (std::find(rows[r].begin(), rows[r].end(), current) != rows[r].end()) {
      std::swap(rows[r], rows.back());
      break;
    }
  rows_ = int(rows.size());
  int rowHeight = 0;
  for (QToolButton* b : buttons_) rowHeight = std::max(rowHeight, b->sizeHint().height());
  setFixedHeight(rowHeight * rows_);
  for (int r = 0; r < rows_; ++r) {
    int natural = 0;
    for (int i : rows[size_t(r)])
      natural += buttons_[size_t(i)]->fontMetrics().horizontalAdvance(buttons_[size_t(i)]->text()) + kTabPadding;
    // Every row but a lone short one is stretched to the whole width.
    const int extra = rows_ > 1 ? std::max(0, width - natural) : 0;
    const int n = int(rows[size_t(r)].size());
    int x = 0;
    for (int k = 0; k < n; ++k) {
      const int i = rows[size_t(r)][size_t(k)];
      QToolButton* b = buttons_[size_t(i)];
      const int w = b->fontMetrics().horizontalAdvance(b->text()) + kTabPadding + extra / n + (k < extra % n ? 1 : 0);
      b->setGeometry(x, r * rowHeight, w, rowHeight);
      b->setChecked(i == current);
      // The strip is one tab stop, the selected tab, as the system's tab control is.
      b->setFocusPolicy(i == current ? Qt::TabFocus : Qt::NoFocus);
      b->show();
      x += w;
    }
  }
}

StackedTabStrip* UseStackedTabs(QTabWidget* tabs) { return tabs ? new StackedTabStrip(tabs) : nullptr; }
