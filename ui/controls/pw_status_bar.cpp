/*
 * Builds a Qt status bar and keeps one label per pane, addressed by index. Create has to come
 * first, then SetIndicators makes the panes that the other calls read and change; an index out of
 * range is ignored or answered with FALSE or an empty text. A left press on the bar travels from
 * the widget to the owner object, which asks for its frame and activates it.
 */
#include "ui/controls/pw_status_bar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>

#include "app/child_frame.h"
#include "app/main_frame.h"

namespace {

// The bar's widget: a left press goes to its owner.
class StatusBarWidget : public QStatusBar {
 public:
  StatusBarWidget(CPWStatusBar* owner, QWidget* parent) : QStatusBar(parent), owner_(owner) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) owner_->OnLButtonDown();
    QStatusBar::mousePressEvent(event);
  }

 private:
  // Not owned: the owner's destructor deletes the bar, so this pointer does not outlive it.
  CPWStatusBar* owner_;
};

}  // namespace

CPWStatusBar::~CPWStatusBar() { DestroyWindow(); }

BOOL CPWStatusBar::Create(QWidget* parent) {
  if (bar_ || !parent) return FALSE;
  bar_ = new StatusBarWidget(this, parent);
  bar_->setObjectName(QStringLiteral("DataStatusBar"));
  bar_->setSizeGripEnabled(false);
  bar_->show();
  return TRUE;
}

void CPWStatusBar::DestroyWindow() {
  // The labels are children of the bar and die with it, so the panes must be cleared as well or
  // they would keep dangling pointers.
  delete bar_;
  bar_ = nullptr;
  panes_.clear();
}

BOOL CPWStatusBar::SetIndicators(const UINT* ids, int count) {
  if (!bar_ || !ids || count <= 0) return FALSE;
  // Here the bar lives on, so the old labels have to be deleted one by one before the new set is
  // added.
  for (Pane& p : panes_) delete p.label;
  panes_.clear();
  for (int i = 0; i < count; ++i) {
    Pane pane;
    pane.id = ids[i];
    pane.label = new QLabel(bar_);
    pane.label->setObjectName(QStringLiteral("pane%1").arg(i));
    // In their order from the left; the separator pane stretches, the others keep their widths.
    bar_->addWidget(pane.label, ids[i] == ID_SEPARATOR ? 1 : 0);
    panes_.push_back(pane);
  }
  return TRUE;
}

void CPWStatusBar::GetPaneInfo(int index, UINT* id, UINT* style, int* width) const {
  // On a bad index the outputs keep whatever the caller had in them; each pointer may also be null
  // when that value is not wanted.
  if (index < 0 || index >= PaneCount()) return;
  const Pane& p = panes_[size_t(index)];
  if (id) *id = p.id;
  if (style) *style = p.style;
  if (width) *width = p.width;
}

void CPWStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= PaneCount()) return;
  Pane& p = panes_[size_t(index)];
  p.id = id;
  p.style = style;
  p.width = width;
  // The width is a minimum, so a longer text can still widen the pane. Changing the id does not
  // alter the stretch given in SetIndicators.
  if (p.label) p.label->setMinimumWidth(width);
}

BOOL CPWStatusBar::SetPaneText(int index, const QString& text) {
  if (index < 0 || index >= PaneCount()) return FALSE;
  if (QLabel* label = panes_[size_t(index)].label) label->setText(text);
  return TRUE;
}

QString CPWStatusBar::GetPaneText(int index) const {
  if (index < 0 || index >= PaneCount()) return QString();
  const QLabel* label = panes_[size_t(index)].label;
  return label ? label->text() : QString();
}

int CPWStatusBar::Height() const { return bar_ ? bar_->sizeHint().height() : 0; }

int CPWStatusBar::TextWidth(const QString& text) const {
  return bar_ ? QFontMetrics(bar_->font()).horizontalAdvance(text) : 0;
}

void CPWStatusBar::OnLButtonDown() {
  CFrameWnd* frame = ownerFrame_ ? ownerFrame_() : nullptr;
  // With no owner, or a frame of another class, both casts give null and the click does nothing
  // here.
  if (auto* child = dynamic_cast<CChildFrame*>(frame)) child->ActivateFrame(SW_SHOWNORMAL);
  else if (auto* main = dynamic_cast<CMainFrame*>(frame)) main->ActivateFrame(SW_SHOWNORMAL);
}
