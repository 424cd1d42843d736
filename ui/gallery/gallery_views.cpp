/*
 * Fills the gallery's thumbnail list or its group tree from one table of items and keeps the
 * selection, name, description and OK button in step with it. SetUp must run before the rest. A
 * view switch goes through RefreshView to the matching fill method, which rebuilds the control,
 * and the old selection is then looked up and selected again. That reselection, like a click,
 * comes back through the selection handlers, which store the item and notify the owner. Both
 * controls carry item addresses as their data, so the items must stay in place while shown.
 */
#include "ui/gallery/gallery_views.h"

#include <QApplication>
#include <QPainter>
#include <QTreeWidget>
#include <optional>

#include "core/pwmessages.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/queue.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/fonts.h"
#include "platform/win32/metrics.h"
#include "ui/gallery/chart_list_ctrl.h"

namespace {

constexpr int kThumbnail = kGalleryThumbnailSide;
// The thumbnail view fills columns of four from the top left.
constexpr int kThumbnailLastRowY = (kGalleryThumbnailRows - 1) * kThumbnail;

std::optional<QString> LoadText(int id) { return pwresources::LoadStringResource(id); }

// A COLORREF keeps red in its lowest byte and blue in the third, so the bytes are taken apart one
// by one: 0x00FF8000 gives red 0, green 128, blue 255.
QColor SysColour(int index) {
  const COLORREF c = pwscreen::GetSysColor(index);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The stock GUI font two pixels smaller, any weight, TrueType faces only.
QFont MakeSmallFont() {
  LOGFONTW lf{};
  if (!pwfonts::GetFontLogFont(HFONT(GetStockObject(DEFAULT_GUI_FONT)), &lf)) return QApplication::font();
  // A negative height measures the characters and a positive one the whole cell, so shrinking
  // means going toward zero from either side: -12 becomes -10 and 12 becomes 10.
  lf.lfHeight = lf.lfHeight < 0 ? lf.lfHeight + 2 : lf.lfHeight - 2;
  lf.lfWidth = 0;
  lf.lfWeight = 0;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  return pwfonts::QFontForLogFont(lf);
}

const GalleryItem* ItemOf(quintptr data) { return reinterpret_cast<const GalleryItem*>(data); }

int64_t TreeData(const QTreeWidgetItem* item) {
  return item ? item->data(0, kGalleryTreeDataRole).toLongLong() : 0;
}

}  // namespace

GalleryViews::GalleryViews(GalleryViewOwner* owner, GalleryItems* items, CChartListCtrl* list, QTreeWidget* tree)
    : owner_(owner), items_(items), list_(list), tree_(tree) {}

// The handlers capture this object, but the connections have the list and the tree as context, so
// Qt would not drop them when this object goes. The list may already be gone, hence the test.
GalleryViews::~GalleryViews() {
  for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
  if (list_) {
    list_->SetInfoTipProvider(nullptr);
    list_->SetDoubleClickHandler(nullptr);
  }
}

void GalleryViews::SetUp() {
  list_->SetImageList(items_->Thumbnails());
  list_->SetInfoTipProvider([this](int entry) { return InfoTip(entry); });
  list_->SetDoubleClickHandler([this] { OnThumbnailDoubleClick(); });
  // Each newly selected row is handled first, so that the OK update after it sees the new
  // selection. A pure deselection runs the OK update alone and leaves the gallery's selection as
  // it was.
  connections_.push_back(QObject::connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, list_,
                   [this](const QItemSelection& selected, const QItemSelection&) {
                     for (const QModelIndex& index : selected.indexes()) OnThumbnailSelected(index.row());
                     OnThumbnailItemChanged();
                   }));
  tree_->setColumnCount(1);
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setItemsExpandable(true);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree_->setAllColumnsShowFocus(true);
  tree_->setDragDropMode(QAbstractItemView::NoDragDrop);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setIconSize(QSize(kGalleryTreeIconWidth, 18));
  connections_.push_back(QObject::connect(tree_, &QTreeWidget::currentItemChanged, tree_,
                   [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnTreeSelectionChanged(current); }));
  connections_.push_back(QObject::connect(tree_, &QTreeWidget::itemDoubleClicked, tree_,
                   [this](QTreeWidgetItem*, int) { OnTreeDoubleClick(); }));
  smallFont_ = MakeSmallFont();
}

void GalleryViews::OnViewSwitch() {
  const GalleryFilter f = owner_->GetFilter();
  const bool thumbnails = f.view == 0;
  list_->setVisible(thumbnails);
  tree_->setVisible(!thumbnails);
  owner_->ShowGroupSwitches(thumbnails);
  owner_->EnableOK(items_->Selection() != nullptr);
  owner_->InvalidatePreview();
  RefreshView();
}

// The focused widget is noted first and gets the focus back at the end if it is still enabled,
// since the thumbnail branch moves the focus to the list.
void GalleryViews::RefreshView() {
  QWidget* focus = QApplication::focusWidget();
  const GalleryFilter f = owner_->GetFilter();
  if (f.view == 0) FillThumbnailView();
  else FillGroupedView();
  // Both texts are emptied so that the handler run by the reselection below sees a new name and
  // passes it on, even when the same item is selected again.
  selectedName_.clear();
  description_.clear();
  const GalleryItem* old = items_->Selection();
  items_->SetSelection(old ? items_->FindGalleryItem(old->chartType, old->source, old->itemId, true)
                           : items_->FindGalleryItem(0, 0, 0, true));
  if (f.view == 0) {
    if (!owner_->IsFocusInCustomLibraryBox()) list_->setFocus();
    int entry = list_->FindEntry(quintptr(items_->Selection()));
    // An item the filters hide has no entry, so the first one is taken; in an empty list 0 is not
    // below the count and nothing gets selected.
    if (entry < 0) entry = 0;
    if (entry < list_->count()) {
      // Selecting the entry tells the gallery, so the first shown item becomes the selection
      // when the old one is no longer shown.
      list_->setCurrentRow(entry, QItemSelectionModel::ClearAndSelect);
      list_->scrollToItem(list_->item(entry));
    }
    list_->setFocus();
  } else if (const GalleryItem* selection = items_->Selection()) {
    QTreeWidgetItem* found = nullptr;
    for (int g = 0; g < tree_->topLevelItemCount() && !found; ++g) {
      QTreeWidgetItem* node = tree_->topLevelItem(g);
      for (int c = 0; c < node->childCount() && !found; ++c)
        if (TreeData(node->child(c)) == ItemData(selection)) found = node->child(c);
    }
    // OnTreeSelectionChanged ignores an item that is already the selection, so the selection is
    // cleared first to make the call below count as a change. If no node was found, it stays
    // cleared and OK goes off.
    items_->SetSelection(nullptr);
    if (found) {
      tree_->setCurrentItem(found);
      tree_->scrollToItem(found);
    }
  }
  owner_->InvalidateDescription();
  owner_->ShowSelectedName(selectedName_);
  // A refresh that leaves nothing selected sends no notification; OK follows the selection here.
  owner_->EnableOK(items_->Selection() != nullptr);
  if (focus && focus->isEnabled()) focus->setFocus();
}

void GalleryViews::FillThumbnailView() {
  const bool visible = list_->isVisible();
  if (visible) list_->setUpdatesEnabled(false);
  {
    const QSignalBlocker quiet(list_->selectionModel());
    list_->clear();
  }
  shown_ = 0;
  std::vector<std::pair<int, QPoint>> places;
  int x = 0, y = 0;
  for (const GalleryItem& item : items_->Items()) {
    if (!items_->IsItemVisible(item)) continue;
    const int entry = list_->AppendEntry(item.imageIndex, quintptr(&item));
    if (entry < 0) continue;
    ++shown_;
    places.emplace_back(entry, QPoint(x, y));
    y += kThumbnail;
    // With four rows of side s the last row starts at 3s: the fourth item goes to (0, 3s), y then
    // reaches 4s, and the fifth item starts the next column at (s, 0).
    if (y > kThumbnailLastRowY) {
      y = 0;
      x += kThumbnail;
    }
  }
  // The places are set after the general layout, so that the column grid is what remains; the
  // contents are fitted last, when the entries have their final positions.
  list_->LayOutEntries();
  for (const auto& [entry, at] : places) list_->SetEntryPosition(entry, at);
  list_->FitContentsToEntries();
  if (visible) list_->setUpdatesEnabled(true);
  list_->viewport()->update();
}

// Builds the tree in two passes: first the group nodes, then the items under them. An item whose
// group got no node is left out, and shown_ counts charts, not groups.
void GalleryViews::FillGroupedView() {
  const bool visible = tree_->isVisible();
  if (visible) tree_->setUpdatesEnabled(false);
  {
    const QSignalBlocker quiet(tree_);
    tree_->clear();
  }
  shown_ = 0;
  const GalleryFilter f = owner_->GetFilter();
  const bool threeD = f.dimension == 1;
  CImageList* icons = items_->TreeIcons();
  for (int i = 0; i <= 8; ++i) {
    // i is the icon index. Flat charts use groups 0 to 8 as they stand; in 3D only i = 0, 1, 2, 3
    // and 6 remain, which become groups 9, 10, 11, 12 and 13.
    if (threeD && (i == 4 || i == 5 || i == 7 || i == 8)) continue;
    const uint32_t g = !threeD ? uint32_t(i) : i <= 3 ? uint32_t(i + 9) : 13u;
    // Without the basic charts a group gets a node only if a library that is switched on adds
    // something to it.
    if (!f.basicCharts && CountGroupLibraryItems(g) <= 0) continue;
    const auto name = LoadText(kGalleryGroupNameString + int(g));
    if (!name) continue;
    auto* node = new QTreeWidgetItem(QStringList{*name});
    node->setIcon(0, icons->ExtractIcon(i));
    node->setData(0, kGalleryTreeDataRole, QVariant::fromValue<qlonglong>(GroupNodeData(g)));
    tree_->addTopLevelItem(node);
  }
  for (const GalleryItem& item : items_->Items()) {
    if (item.source == kGallerySourceBuiltIn ? !f.basicCharts
        : item.source == kGallerySourceSpecial ? !f.specialCharts
                                               : !f.custom)
      continue;
    if (item.source != kGallerySourceBuiltIn && item.source != kGallerySourceSpecial) {
      const int entry = items_->FindCustomEntry(item.source);
      if (entry >= 0 && !owner_->IsCustomLibraryChecked(entry)) continue;
    }
    if (IsGalleryGroup3D(item.group) != threeD) continue;
    const GalleryGroupInfo* group = GalleryGroup(item.group);
    if (!group) continue;
    // The node of the item's group is the one showing its group's icon.
    QTreeWidgetItem* parent = nullptr;
    for (int n = 0; n < tree_->topLevelItemCount() && !parent; ++n) {
      // Undoes GroupNodeData: group 9 is stored as -10, and -(-10 + 1) is 9 again. Node and item
      // are then matched by tree icon, not by group number.
      const int64_t d = TreeData(tree_->topLevelItem(n));
      const GalleryGroupInfo* nodeGroup = GalleryGroup(uint32_t(-(d + 1)));
      if (nodeGroup && nodeGroup->treeIcon == group->treeIcon) parent = tree_->topLevelItem(n);
    }
    if (!parent) continue;
    auto* child = new QTreeWidgetItem(QStringList{item.Name()});
    child->setIcon(0, icons->ExtractIcon(group->treeIcon));
    child->setData(0, kGalleryTreeDataRole, QVariant::fromValue<qlonglong>(ItemData(&item)));
    parent->addChild(child);
    ++shown_;
  }
  if (visible) tree_->setUpdatesEnabled(true);
  tree_->viewport()->update();
}

// FillGroupedView asks for this before it adds any chart, so the count comes from the item table
// and not from the tree. A custom item counts only if its library is found and ticked.
int32_t GalleryViews::CountGroupLibraryItems(uint32_t group) const {
  if (!items_->HasTable()) return 0;
  const GalleryFilter f = owner_->GetFilter();
  const bool special = owner_->GetSpecialLibrary() && f.specialCharts;
  const bool custom = owner_->GetCustomLibraryCount() > 0 && f.custom;
  int32_t count = 0;
  for (const GalleryItem& item : items_->Items()) {
    if (item.group != group || item.source == kGallerySourceBuiltIn) continue;
    if (item.source == kGallerySourceSpecial) {
      if (special) ++count;
    } else if (custom) {
      const int entry = items_->FindCustomEntry(item.source);
      if (entry >= 0 && owner_->IsCustomLibraryChecked(entry)) ++count;
    }
  }
  return count;
}

void GalleryViews::ReselectThumbnail() {
  const int entry = list_->FindEntry(quintptr(items_->Selection()));
  if (entry >= 0) list_->setCurrentRow(entry, QItemSelectionModel::ClearAndSelect);
}

void GalleryViews::OnThumbnailSelected(int entry) {
  const GalleryItem* item = ItemOf(list_->EntryData(entry));
  if (!item) return;
  items_->SetSelection(item);
  const bool renamed = selectedName_ != item->Name();
  if (renamed) selectedName_ = item->Name();
  description_ = LoadText(item->helpString).value_or(QString());
  owner_->InvalidateDescription();
  if (renamed) {
    owner_->ShowSelectedName(selectedName_);
    owner_->UpdateFontChoice();
  }
}

void GalleryViews::OnThumbnailItemChanged() { owner_->EnableOK(items_->Selection() != nullptr); }

// A missing string leaves the old description standing, unlike OnThumbnailSelected, which empties
// it.
void GalleryViews::SetDescriptionFromString(int id) {
  if (const auto text = LoadText(id)) {
    description_ = *text;
    owner_->InvalidateDescription();
  }
}

// A group node clears the selection and disables OK, as only a chart can be chosen; its label
// serves as the name. A null node, which the tree reports when it has no current one, changes
// nothing.
void GalleryViews::OnTreeSelectionChanged(QTreeWidgetItem* node) {
  if (!node) return;
  const int64_t d = TreeData(node);
  bool changed = false;
  int descriptionId = 0;
  if (IsGroupNodeData(d)) {
    items_->SetSelection(nullptr);
    selectedName_ = node->text(0);
    descriptionId = GalleryGroupDescriptionString(uint32_t(-(d + 1)));
    owner_->EnableOK(false);
    changed = true;
  } else if (d != ItemData(items_->Selection())) {
    const GalleryItem* item = reinterpret_cast<const GalleryItem*>(intptr_t(d));
    items_->SetSelection(item);
    descriptionId = item->helpString;
    selectedName_ = item->Name();
    owner_->EnableOK(true);
    changed = true;
  }
  if (descriptionId) SetDescriptionFromString(descriptionId);
  if (changed) {
    owner_->InvalidatePreview();
    owner_->ShowSelectedName(selectedName_);
    owner_->UpdateFontChoice();
    owner_->EnableOK(items_->Selection() != nullptr);
  }
}

void GalleryViews::OnThumbnailDoubleClick() { owner_->OnOK(); }

void GalleryViews::OnTreeDoubleClick() {
  if (items_->Selection()) owner_->OnOK();
}

QString GalleryViews::InfoTip(int entry) const {
  const GalleryItem* item = ItemOf(list_->EntryData(entry));
  if (!item) return QString();
  if (item->source == kGallerySourceBuiltIn) return item->Name();
  QString name;
  items_->GetBuiltInName(item->chartType, &name);
  return name;
}

int32_t GalleryViews::GetSelectedChartType() const {
  return items_->Selection() ? items_->Selection()->chartType : -1;
}

void GalleryViews::PaintGallery(QPainter* painter, const GalleryPaintAreas& areas) {
  const QRect& area = areas.chartArea;
  const int y = areas.separatorY;
  painter->save();
  painter->setPen(SysColour(COLOR_BTNSHADOW));
  painter->drawLine(area.left(), y, area.right(), y);
  painter->setPen(SysColour(COLOR_BTNHIGHLIGHT));
  painter->drawLine(area.left(), y + 1, area.right(), y + 1);
  painter->restore();
  if (owner_->GetFilter().view == 1) DrawPreview(painter, QRect(QPoint(area.left(), y), area.bottomRight()));
  DrawDescription(painter, areas.descriptionBox);
  // The hint is posted, not drawn here, so that it comes after this painting instead of being
  // covered by it. An empty tree posts it too, and OnEmptyHint drops it there.
  if (shown_ == 0) {
    if (const HWND gallery = owner_->GetGalleryWindow())
      pwmessages::PostMessage(gallery, PWM_GALLERYEMPTYHINT, 0, 0);
  }
}

void GalleryViews::DrawPreview(QPainter* painter, const QRect& area) {
  QRect square(0, 0, kThumbnail, kThumbnail);
  square.moveCenter(area.center());
  painter->save();
  if (const GalleryItem* item = items_->Selection()) {
    painter->fillRect(square.adjusted(0, -6, 0, 6), Qt::white);
    const QImage image = items_->Thumbnails()->GetImage(item->imageIndex);
    if (!image.isNull()) painter->drawImage(square.topLeft(), image);
  } else if (const auto hint = LoadText(kGalleryGroupHintString)) {
    QFont font = owner_->GetDialogFont();
    font.setItalic(true);
    painter->setFont(font);
    painter->setPen(SysColour(COLOR_GRAYTEXT));
    const QRect box(square.left() - square.width() / 2, square.top() + 4, square.width() * 2,
                    square.height() + 2);
    painter->drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, *hint);
  }
  painter->restore();
}

void GalleryViews::DrawDescription(QPainter* painter, const QRect& descriptionBox) {
  // The inset keeps clear of the group box's frame and, with the larger 16 at the top, of its
  // caption. Filling the box then wipes the former text before the new one is drawn.
  const QRect box = descriptionBox.adjusted(6, 16, -4, -6);
  painter->save();
  painter->fillRect(box, SysColour(COLOR_BTNFACE));
  painter->setFont(smallFont_);
  painter->setPen(SysColour(COLOR_WINDOWTEXT));
  painter->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, description_);
  painter->restore();
}

void GalleryViews::OnEmptyHint() {
  // The message was queued, so the view may have been switched in the meantime.
  if (owner_->GetFilter().view != 0) return;
  list_->ShowEmptyHint(LoadText(kGalleryEmptyHintString).value_or(QString()), owner_->GetDialogFont());
  list_->viewport()->repaint();
}
