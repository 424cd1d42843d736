#pragma once
// The list control of the gallery's thumbnail view (and of the overlay chart dialog's chart
// list): an icon view of 72-pixel thumbnails without labels, placed by its owner. A press on an
// entry only selects it, so a press never starts a drag or a rubber band; a selected entry stays
// marked when the list loses the focus.
#include <QFont>
#include <QListWidget>
#include <QString>
#include <functional>

class CImageList;

class CChartListCtrl : public QListWidget {
 public:
  // Roles of an entry's data: the item it stands for and its image in the image list.
  static constexpr int kItemRole = Qt::UserRole;
  static constexpr int kImageRole = Qt::UserRole + 1;

  explicit CChartListCtrl(QWidget* parent = nullptr);

  // The normal image list (not owned); entries show its images.
  void SetImageList(CImageList* images);
  CImageList* GetImageList() const { return images_; }

  // Appends an entry without text; its index.
  int AppendEntry(int image, quintptr data);
  // Runs the list's own layout of the entries now; a layout still pending would put entries
  // placed afterwards back in the flow.
  void LayOutEntries();
  // Moves an entry to a place in the list's contents; the list's layout no longer moves it.
  void SetEntryPosition(int entry, QPoint position);
  QPoint GetEntryPosition(int entry) const;
  // After the entries are placed: the scrolled contents end at the last entry, not where the
  // list's own flow put them.
  void FitContentsToEntries();
  quintptr EntryData(int entry) const;
  int FindEntry(quintptr data) const;
  int GetSelectedEntry() const;

  // Sizes the list within an area so that its viewport shows whole columns of that many rows of
  // thumbnails above the horizontal scroll bar, centred across the area and never narrower than
  // one column; scrolling then moves by whole columns, so no column is cut at an edge.
  void FitColumns(const QRect& area, int rows);

  // The entry under a point of the viewport; -1 when none.
  int HitTestItem(QPoint point) const;

  // A text drawn over the empty list until entries come (the gallery's hint).
  void ShowEmptyHint(const QString& text, const QFont& font);
  void ClearEmptyHint();
  QString EmptyHint() const { return hint_; }

  // The owner's answers: the info tip of an entry, and the double click (an entry or none).
  void SetInfoTipProvider(std::function<QString(int entry)> provider) { infoTip_ = std::move(provider); }
  void SetDoubleClickHandler(std::function<void()> handler) { doubleClick_ = std::move(handler); }
  // Called when the list has lost the focus to another control.
  void SetKillFocusHandler(std::function<void()> handler) { killFocus_ = std::move(handler); }

  // The image list's draw styles of a thumbnail: the focus look (a quarter of it covered by the
  // highlight colour) and the selected look (half of it).
  static constexpr unsigned kDrawFocus = 2, kDrawSelected = 4;
  // Until the list has the focus again the entry is drawn in that style (an owner's answer to the
  // focus leaving); -1 forgets it. Without one, a selected entry keeps the selected look.
  void DrawEntryWhileUnfocused(int entry, unsigned style);
  int EntryDrawnWhileUnfocused() const { return unfocusedEntry_; }
  unsigned UnfocusedDrawStyle() const { return unfocusedStyle_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void updateGeometries() override;
  // The arrow keys go to the nearest entry in their direction, as the entries are placed.
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  // The press rule: focus, then the entry alone selected and focused; false when no entry is hit.
  bool PressEntry(QPoint point);

  // Snaps the horizontal scroll position to a column's edge.
  void SnapToColumn(int value);

  CImageList* images_ = nullptr;
  // Set by FitColumns: the horizontal scroll moves by whole columns.
  bool columnScroll_ = false;
  bool pressedOnEntry_ = false;
  QString hint_;
  QFont hintFont_;
  std::function<QString(int)> infoTip_;
  std::function<void()> doubleClick_;
  std::function<void()> killFocus_;
  int unfocusedEntry_ = -1;
  unsigned unfocusedStyle_ = kDrawSelected;
};
