/*
 * Shows thumbnails placed by the owner and turns mouse, arrow keys and focus into a single
 * selection. The owner appends entries, calls LayOutEntries, places each entry and then calls
 * FitContentsToEntries, in that order, because a layout run later would undo the placing. Left
 * presses go through PressEntry instead of Qt's own handling, and pressedOnEntry_ then swallows
 * the moves and the release that follow. What the delegate paints depends on the selection, the
 * focus and the style the owner chose when the focus left.
 */
#include "ui/gallery/chart_list_ctrl.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "platform/mfc/image_list.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

constexpr int kThumbnail = 72;

QColor SysColour(int index) {
  // A COLORREF holds red in the lowest byte, then green, then blue: 0x00D77800 gives red 0, green
  // 120 and blue 215.
  const COLORREF c = pwscreen::GetSysColor(index);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The image list's blended styles: the picture covered by the highlight colour, half of it for
// the selected style, a quarter for the focus style.
QImage Blended(const QImage& image, unsigned style) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  QPainter p(&out);
  // SourceAtop keeps the alpha of the pixels below, so transparent parts of a thumbnail stay
  // transparent instead of turning into a highlighted square.
  p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
  QColor highlight = SysColour(COLOR_HIGHLIGHT);
  highlight.setAlpha(style == CChartListCtrl::kDrawFocus ? 64 : 128);
  p.fillRect(out.rect(), highlight);
  return out;
}

// Entries are their thumbnails only; a selected one is drawn blended whether or not the list
// has the focus, so the selection stays visible, in the owner's style while it lacks the focus.
class ThumbnailDelegate : public QStyledItemDelegate {
 public:
  explicit ThumbnailDelegate(CChartListCtrl* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(kThumbnail, kThumbnail);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const CImageList* images = list_->GetImageList();
    if (!images) return;
    const QImage image = images->GetImage(index.data(CChartListCtrl::kImageRole).toInt());
    if (image.isNull()) return;
    const bool selected = option.state & QStyle::State_Selected;
    unsigned style = CChartListCtrl::kDrawSelected;
    if (selected && !list_->hasFocus() && index.row() == list_->EntryDrawnWhileUnfocused())
      style = list_->UnfocusedDrawStyle();
    painter->drawImage(option.rect.topLeft(), selected ? Blended(image, style) : image);
    if (selected && (option.state & QStyle::State_HasFocus)) {
      QPen pen(SysColour(COLOR_WINDOWTEXT), 1, Qt::DotLine);
      painter->setPen(pen);
      // A one-pixel pen draws one pixel beyond the rectangle's width and height, so 72 is cut to
      // 71 to keep the dots inside the cell.
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
  }

 private:
  CChartListCtrl* list_;
};

}  // namespace

CChartListCtrl::CChartListCtrl(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::IconMode);
  // Free movement lets the owner place every entry; dragging stays off.
  setMovement(QListView::Free);
  setDragEnabled(false);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setAcceptDrops(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionRectVisible(false);
  setResizeMode(QListView::Fixed);
  setWrapping(false);
  setWordWrap(false);
  setSpacing(0);
  setIconSize(QSize(kThumbnail, kThumbnail));
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new ThumbnailDelegate(this));
  setFocusPolicy(Qt::StrongFocus);
}

void CChartListCtrl::SetImageList(CImageList* images) {
  images_ = images;
  viewport()->update();
}

int CChartListCtrl::AppendEntry(int image, quintptr data) {
  auto* item = new QListWidgetItem;
  item->setData(kImageRole, image);
  item->setData(kItemRole, QVariant::fromValue(data));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setSizeHint(QSize(kThumbnail, kThumbnail));
  addItem(item);
  ClearEmptyHint();
  return row(item);
}

void CChartListCtrl::LayOutEntries() { doItemsLayout(); }

void CChartListCtrl::SetEntryPosition(int entry, QPoint position) {
  setPositionForIndex(position, model()->index(entry, 0));
}

// Unites the entries' rectangles: two entries side by side from the origin have right() at 143, so
// the contents become 144 wide. An empty list leaves a null rectangle whose right() is -1, which
// gives 0.
void CChartListCtrl::FitContentsToEntries() {
  QRect bounds;
  for (int i = 0; i < count(); ++i) bounds |= rectForIndex(model()->index(i, 0));
  resizeContents(std::max(0, bounds.right() + 1), std::max(0, bounds.bottom() + 1));
  updateGeometries();
}

QPoint CChartListCtrl::GetEntryPosition(int entry) const {
  const QListWidgetItem* it = item(entry);
  if (!it) return QPoint(-1, -1);
  return rectForIndex(indexFromItem(it)).topLeft();
}

quintptr CChartListCtrl::EntryData(int entry) const {
  const QListWidgetItem* it = item(entry);
  return it ? it->data(kItemRole).value<quintptr>() : 0;
}

int CChartListCtrl::FindEntry(quintptr data) const {
  for (int i = 0; i < count(); ++i)
    if (EntryData(i) == data) return i;
  return -1;
}

int CChartListCtrl::GetSelectedEntry() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.first());
}

// For an area 300 wide and a frame of 1 on each side, (300 - 2) / 72 gives 4 columns, a width of
// 290 and a left margin of 5. The height exceeds the area's when frame, rows and bar need more.
void CChartListCtrl::FitColumns(const QRect& area, int rows) {
  ensurePolished();
  const int frame = 2 * frameWidth();
  const int bar = horizontalScrollBar()->sizeHint().height();
  const int columns = std::max(1, (area.width() - frame) / kThumbnail);
  const int width = frame + columns * kThumbnail;
  const int height = std::max(area.height(), frame + rows * kThumbnail + bar);
  // The rows all fit, so a vertical bar would only take the width of a column's part.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setGeometry(area.x() + (area.width() - width) / 2, area.y(), width, height);
  // The flag keeps a second call from connecting the signal again. It is set after setGeometry, so
  // the updateGeometries call below makes sure the column steps apply the first time too.
  if (!columnScroll_) {
    columnScroll_ = true;
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) { SnapToColumn(value); });
  }
  updateGeometries();
}

void CChartListCtrl::SnapToColumn(int value) {
  QScrollBar* bar = horizontalScrollBar();
  // Rounds to the nearest column edge: 100 becomes 72 and 110 becomes 144. Past the maximum, the
  // last whole column within it is taken, so a maximum of 200 gives 144.
  int snapped = (value + kThumbnail / 2) / kThumbnail * kThumbnail;
  if (snapped > bar->maximum()) snapped = bar->maximum() / kThumbnail * kThumbnail;
  // setValue comes back here through valueChanged; a value already on an edge snaps to itself,
  // which ends the recursion.
  if (snapped != value) bar->setValue(snapped);
}

// The base class sets its own steps and range, so the column steps must follow it; the new range
// may also have moved the value off an edge, hence the last snap.
void CChartListCtrl::updateGeometries() {
  QListWidget::updateGeometries();
  if (!columnScroll_) return;
  QScrollBar* bar = horizontalScrollBar();
  bar->setSingleStep(kThumbnail);
  bar->setPageStep(std::max(1, viewport()->width() / kThumbnail) * kThumbnail);
  SnapToColumn(bar->value());
}

int CChartListCtrl::HitTestItem(QPoint point) const {
  const QModelIndex index = indexAt(point);
  return index.isValid() ? index.row() : -1;
}

void CChartListCtrl::ShowEmptyHint(const QString& text, const QFont& font) {
  hint_ = text;
  hintFont_ = font;
  viewport()->update();
}

void CChartListCtrl::ClearEmptyHint() {
  if (hint_.isEmpty()) return;
  hint_.clear();
  viewport()->update();
}

// Takes the focus even when no entry is hit. The other entries are deselected before the new one
// is selected, so a handler of the selection signal may briefly see nothing selected.
bool CChartListCtrl::PressEntry(QPoint point) {
  setFocus(Qt::MouseFocusReason);
  const int entry = HitTestItem(point);
  if (entry < 0) return false;
  for (QListWidgetItem* other : selectedItems())
    if (row(other) != entry) other->setSelected(false);
  setCurrentRow(entry, QItemSelectionModel::ClearAndSelect);
  return true;
}

void CChartListCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // A hit does not reach the base class, so Qt's pressed and clicked signals do not come for it;
    // a left press beside the entries clears the flag and gets Qt's handling.
    pressedOnEntry_ = PressEntry(event->position().toPoint());
    if (pressedOnEntry_) {
      event->accept();
      return;
    }
  }
  QListWidget::mousePressEvent(event);
}

void CChartListCtrl::mouseMoveEvent(QMouseEvent* event) {
  if (pressedOnEntry_) {
    event->accept();
    return;
  }
  QListWidget::mouseMoveEvent(event);
}

void CChartListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (pressedOnEntry_) {
    pressedOnEntry_ = false;
    event->accept();
    return;
  }
  QListWidget::mouseReleaseEvent(event);
}

void CChartListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QListWidget::mouseDoubleClickEvent(event);
    return;
  }
  // The second press of a double click is a press like the first, then the owner hears of it.
  if (!PressEntry(event->position().toPoint())) QListWidget::mousePressEvent(event);
  // Reset before the handler runs, so the release that follows goes to the base class. The handler
  // is called for a miss as well as a hit.
  pressedOnEntry_ = false;
  event->accept();
  if (doubleClick_) doubleClick_();
}

// Empty, so no drag begins even where the base class asks for one.
void CChartListCtrl::startDrag(Qt::DropActions) {}

// From an entry at (0, 0), the right arrow prefers (144, 0) to (72, 72), because the offset
// across, 0 against 72, is compared before the distance along. Entries level with or behind the
// current one are skipped, a full tie keeps the lower row, and without a candidate the current
// index stays.
QModelIndex CChartListCtrl::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = currentIndex();
  int dx = 0, dy = 0;
  switch (action) {
    case MoveLeft: dx = -1; break;
    case MoveRight: dx = 1; break;
    case MoveUp: dy = -1; break;
    case MoveDown: dy = 1; break;
    default: return QListWidget::moveCursor(action, modifiers);
  }
  if (!current.isValid()) return QListWidget::moveCursor(action, modifiers);
  const QPoint from = rectForIndex(current).topLeft();
  QModelIndex best;
  qint64 bestAlong = 0, bestAcross = 0;
  for (int i = 0; i < count(); ++i) {
    if (i == current.row()) continue;
    const QModelIndex index = model()->index(i, 0);
    const QPoint d = rectForIndex(index).topLeft() - from;
    const qint64 along = dx ? qint64(d.x()) * dx : qint64(d.y()) * dy;
    if (along <= 0) continue;
    const qint64 across = dx ? std::abs(d.y()) : std::abs(d.x());
    // The entry straight in line comes first, then the nearest.
    if (!best.isValid() || across < bestAcross || (across == bestAcross && along < bestAlong)) {
      best = index;
      bestAlong = along;
      bestAcross = across;
    }
  }
  return best.isValid() ? best : current;
}

void CChartListCtrl::DrawEntryWhileUnfocused(int entry, unsigned style) {
  unfocusedEntry_ = entry;
  unfocusedStyle_ = style;
  viewport()->update();
}

void CChartListCtrl::focusInEvent(QFocusEvent* event) {
  unfocusedEntry_ = -1;
  QListWidget::focusInEvent(event);
  viewport()->update();
}

// The handler may answer by calling DrawEntryWhileUnfocused; the entry it names stays set until
// focusInEvent forgets it.
void CChartListCtrl::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  if (killFocus_) killFocus_();
}

void CChartListCtrl::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  // A hint set while entries exist is kept but not drawn, whereas AppendEntry discards it.
  if (hint_.isEmpty() || count() > 0) return;
  QPainter p(viewport());
  QFont font = hintFont_;
  font.setItalic(true);
  p.setFont(font);
  p.setPen(SysColour(COLOR_GRAYTEXT));
  p.drawText(viewport()->rect().adjusted(20, 30, -20, -30), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, hint_);
}

bool CChartListCtrl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int entry = HitTestItem(help->pos());
    const QString tip = entry >= 0 && infoTip_ ? infoTip_(entry) : QString();
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), tip, viewport());
    return true;
  }
  return QListWidget::viewportEvent(event);
}
