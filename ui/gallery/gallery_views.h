#pragma once
// The chart gallery's two views of its items: the thumbnail view (a CChartListCtrl, filtered by
// the group switches) and the grouped view (a tree of the chart groups and their charts); how
// they are filled and kept in step with the gallery's selection, and what the gallery paints
// around them (the preview, the description, the hint over an empty list). The gallery dialog
// is their owner and answers the small interface below.
#include <QFont>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <vector>
#include <QString>

#include "platform/win32/types.h"
#include "ui/gallery/gallery_items.h"

class QPainter;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class CChartListCtrl;

// The gallery's controls as the views see them.
class GalleryViewOwner : public GalleryItemSource {
 public:
  virtual void EnableOK(bool enable) = 0;
  // Pushes the settings into the controls: the selected name is shown (control 1064).
  virtual void ShowSelectedName(const QString& name) = 0;
  virtual void UpdateFontChoice() = 0;
  // Ends the gallery as its OK button does.
  virtual void OnOK() = 0;
  // Shows or hides the ten group check boxes (the thumbnail view's filters).
  virtual void ShowGroupSwitches(bool show) = 0;
  virtual bool IsFocusInCustomLibraryBox() const = 0;
  // The gallery's window, which gets the empty-list hint message; 0 when it has none.
  virtual HWND GetGalleryWindow() const = 0;
  virtual void InvalidatePreview() = 0;
  virtual void InvalidateDescription() = 0;
  virtual QFont GetDialogFont() const = 0;
};

// Where the gallery paints, in its client coordinates.
struct GalleryPaintAreas {
  QRect chartArea;      // the chart group box (1072), 10 pixels narrower on each side
  int separatorY = 0;   // between the dimension radios and the group switches
  QRect descriptionBox; // the description group box (1073)
};

class GalleryViews {
 public:
  GalleryViews(GalleryViewOwner* owner, GalleryItems* items, CChartListCtrl* list, QTreeWidget* tree);
  // The views may outlive this object: it stops listening to them.
  ~GalleryViews();
  GalleryViews(const GalleryViews&) = delete;
  GalleryViews& operator=(const GalleryViews&) = delete;

  // At gallery opening: the image lists, the list's and tree's settings and notifications, the
  // small font of the description.
  void SetUp();

  // The view switch (a click of "サムネール(&T)" or at opening).
  void OnViewSwitch();
  void RefreshView();
  void FillThumbnailView();
  void FillGroupedView();
  int32_t CountGroupLibraryItems(uint32_t group) const;
  // The custom-library box's selection change: the selected item's entry is selected again.
  void ReselectThumbnail();

  // Notifications of the views.
  void OnThumbnailSelected(int entry);
  void OnThumbnailItemChanged();
  void OnTreeSelectionChanged(QTreeWidgetItem* item);
  void OnThumbnailDoubleClick();
  void OnTreeDoubleClick();
  QString InfoTip(int entry) const;

  // The gallery's paint message (after its own painting), and its parts.
  void PaintGallery(QPainter* painter, const GalleryPaintAreas& areas);
  void DrawPreview(QPainter* painter, const QRect& area);
  void DrawDescription(QPainter* painter, const QRect& descriptionBox);
  // Message 35968: the hint over the empty thumbnail list.
  void OnEmptyHint();

  int ShownCount() const { return shown_; }
  const QString& SelectedName() const { return selectedName_; }
  const QString& Description() const { return description_; }
  const QFont& SmallFont() const { return smallFont_; }
  // The chart type of the selected item, -1 without one.
  int32_t GetSelectedChartType() const;

  static int64_t GroupNodeData(uint32_t group) { return -int64_t(group) - 1; }
  static int64_t ItemData(const GalleryItem* item) { return int64_t(reinterpret_cast<intptr_t>(item)); }
  static bool IsGroupNodeData(int64_t data) { return data >= -kGalleryGroupCount && data <= -1; }

 private:
  void SetDescriptionFromString(int id);

  GalleryViewOwner* owner_;
  GalleryItems* items_;
  QPointer<CChartListCtrl> list_;
  QPointer<QTreeWidget> tree_;
  int shown_ = 0;
  QString selectedName_;
  QString description_;
  QFont smallFont_;
  std::vector<QMetaObject::Connection> connections_;
};

// The role of a tree item's data (a group node's -(group + 1) or an item's address).
inline constexpr int kGalleryTreeDataRole = Qt::UserRole;
