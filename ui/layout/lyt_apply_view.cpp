/*
 * Shows the layouts of a chart document as a list of icons and turns what the user does there into
 * changes to that document. RebuildList empties the list and refills it from the document's
 * drawings; an item stores its drawing handle, and the id, name and page record are looked up from
 * that handle when needed. The menu, the Delete key, a double-click and a drop on the chart all
 * lead to OnCommand. Selecting a row sets m_idCurrent, which Apply and Edit work on, so a new
 * layout has to be selected before Edit is called. While the code itself alters items it raises
 * filling_, so that OnItemChanged does not take the change for a rename.
 */
#include "ui/layout/lyt_apply_view.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/progress_window_maker.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/layout/drawing_thumbnail.h"
#include "ui/layout/layout_template.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/lyt_edit_view.h"
#include "ui/layout/style_set_files.h"

IMPLEMENT_DYNAMIC(CLytApplyView, CLayoutPaneView)

namespace {

// Ids of string resources. Text supplies an English fallback for them, except for
// kStringBlankNotDeleted, where DeleteLayout beeps if the string is absent.
constexpr int32_t kStringLoading = 4203;
constexpr int32_t kStringDeleteQuestion = 4204;
constexpr int32_t kStringNewLayout = 4205;
constexpr int32_t kStringNameTaken = 4206;
constexpr int32_t kStringCopyOf = 4231;
constexpr int32_t kStringBlankNotDeleted = 4395;
constexpr int32_t kStringApplyFailed = 4410;
constexpr int32_t kLytContextMenu = 3989;
constexpr UINT kLytContextImages = 4185;
// The menu's seven commands with their images.
constexpr PWMenuItemImage kLytContextItems[] = {{32777, 0}, {32776, 1}, {32775, 2}, {32778, 3},
                                                {32779, 4}, {32792, 5}, {32793, 6}};
// Distance in pixels at which DropAt probes around a drop point that hits no item.
constexpr int kDropTry = 5;
constexpr int kDrawingRole = Qt::UserRole;

// Notification kinds to the chart document's view.
constexpr int kNotifyListed = 4;
constexpr int kNotifyDeleted = 5;
constexpr int kNotifyRenamed = 6;
constexpr int kNotifyApplied = 8;
constexpr int kNotifyAppliedAll = 13;

// The fallback is read as UTF-8 and is used when the string resource cannot be loaded. Callers
// replace "%s" or "%d" themselves, so both texts need the same placeholder.
QString Text(int32_t id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromUtf8(fallback));
}

// Records keep handles as 32-bit slots; this turns a slot back into a handle.
Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

// Gives -1 for a null or emptied handle, the same value m_idCurrent has when nothing is selected.
int16_t DrawingId(Handle drawing) {
  const WindowRecord* w = drawing && *drawing ? WindowRecordOf(drawing) : nullptr;
  return w ? w->pageId : int16_t(-1);
}

// A blank drawing is known by the kWindowNotLayoutDocs flag in its window record. A null drawing
// counts as not blank, so callers that need a drawing test for it separately.
bool IsBlankDrawing(Handle drawing) {
  const WindowRecord* w = drawing && *drawing ? WindowRecordOf(drawing) : nullptr;
  return w && (w->flags & kWindowNotLayoutDocs);
}

Handle DocOfDrawing(Handle drawing) {
  const WindowRecord* w = drawing && *drawing ? WindowRecordOf(drawing) : nullptr;
  return w ? H(w->docRecord) : nullptr;
}

// Moves the page entry of id to the place of target's entry, the entries between shifting by one;
// 1 when moved.
int MoveLayoutPageEntry(Handle doc, int16_t id, int16_t target) {
  PageEntry* from = nullptr;
  PageEntry* to = nullptr;
  const int16_t a = FindPage(doc, id, &from);
  const int16_t b = FindPage(doc, target, &to);
  // FindPage gives a 1-based position and 0 when the id is absent, so 0 on either side means there
  // is nothing to move.
  if (!a || !b || a == b) return 0;
  // Steps back from the found entry to the first one: an entry at position 3 lies two entries
  // after the start.
  PageEntry* pages = from - (a - 1);
  // Moving down rotates the range left by one, moving up rotates it right by one. With A B C D,
  // position 4 moved to 2 rotates the last three entries and gives A D B C.
  if (a < b)
    std::rotate(pages + (a - 1), pages + a, pages + b);
  else
    std::rotate(pages + (b - 1), pages + (a - 1), pages + a);
  // The entries have changed position, so the id tables are built again before anything looks a
  // page up by id.
  RebuildIdTables(doc);
  return 1;
}

}  // namespace

// The list widget: keys, the context menu and the drag go to the view.
class LytApplyListWidget : public QListWidget {
 public:
  LytApplyListWidget(CLytApplyView* view, QWidget* parent) : QListWidget(parent), view_(view) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // While a name is being edited in place, Delete belongs to the text editor and must not delete
    // the layout.
    if (event->key() == Qt::Key_Delete && state() != EditingState) {
      view_->OnCommand(kLytCmdDelete);
      return;
    }
    QListWidget::keyPressEvent(event);
  }
  void contextMenuEvent(QContextMenuEvent* event) override { view_->ShowContextMenu(event->globalPos()); }
  void mousePressEvent(QMouseEvent* event) override {
    press_ = event->position().toPoint();
    QListWidget::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    // A drag starts once the left button is held and the pointer has gone at least the platform's
    // drag distance from the press, so a slightly shaky click still only selects.
    if ((event->buttons() & Qt::LeftButton) && !view_->m_bDragging && currentItem() &&
        (event->position().toPoint() - press_).manhattanLength() >= QApplication::startDragDistance()) {
      view_->BeginDrag();
      return;
    }
    // Moves during a drag are kept from the base class, which could otherwise change the selection
    // that DropAt reads as the dragged item.
    if (view_->m_bDragging) return;
    QListWidget::mouseMoveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (view_->m_bDragging) {
      // The flag is cleared and the mouse released before DropAt runs, because DropAt may show a
      // message box or reorder the list.
      view_->m_bDragging = FALSE;
      releaseMouse();
      unsetCursor();
      view_->DropAt(event->globalPosition().toPoint());
      return;
    }
    QListWidget::mouseReleaseEvent(event);
  }

 private:
  CLytApplyView* view_;
  QPoint press_;
};

CLytApplyView::CLytApplyView() = default;
CLytApplyView::~CLytApplyView() = default;

CLytDoc* CLytApplyView::GetDocument() const { return static_cast<CLytDoc*>(CView::GetDocument()); }

// The caller receives ownership of the widget; list_ is a plain pointer to it for the view's own
// use.
std::unique_ptr<QWidget> CLytApplyView::MakeWidget(QWidget* parent) {
  auto list = std::make_unique<LytApplyListWidget>(this, parent);
  list->setViewMode(QListView::IconMode);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setResizeMode(QListView::Adjust);
  // Qt's own item movement stays off, since reordering has to change the document's page entries
  // too and is done in DropAt.
  list->setMovement(QListView::Static);
  list->setWrapping(true);
  list->setWordWrap(true);
  list->setUniformItemSizes(true);
  list->setEditTriggers(QAbstractItemView::EditKeyPressed);
  list->setIconSize(QSize(kLytThumbnailSide, kLytThumbnailSide));
  list->setGridSize(QSize(kLytThumbnailSide + 40, kLytThumbnailSide + 44));
  list->setObjectName(QStringLiteral("layoutList"));
  list_ = list.get();
  // The list is the context object of these connections, so they end when the widget is destroyed.
  QObject::connect(list_, &QListWidget::itemSelectionChanged, list_, [this] { OnSelectionChanged(); });
  QObject::connect(list_, &QListWidget::itemChanged, list_, [this](QListWidgetItem* item) { OnItemChanged(item); });
  QObject::connect(list_, &QListWidget::itemDoubleClicked, list_, [this](QListWidgetItem*) {
    // The blank layout is not opened by a double-click.
    if (m_idCurrent != m_idBlank) OnCommand(kLytCmdEdit);
  });
  return list;
}

void CLytApplyView::OnInitialUpdate() {}

void CLytApplyView::OnActivateView(BOOL activate) {
  if (!activate) return;
  if (CLayoutWindow* window = GetParentFrame()) window->SetBarMode(0);
  if (list_ && list_->currentItem()) list_->scrollToItem(list_->currentItem());
}

void CLytApplyView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
  (void)sender;
  (void)hintObject;
  RebuildList(hint != 0 ? TRUE : FALSE);
}

CPWCanvas* CLytApplyView::WorkCanvas() const {
  CLytDoc* doc = GetDocument();
  return doc ? doc->GetEditCanvas() : nullptr;
}

// Reads the page size from the port of the chart's canvas and keeps it. A size already known is
// not read again, which is why RebuildList resets m_sizePage first.
void CLytApplyView::AskPageSize() {
  if (m_sizePage.width() > 0 && m_sizePage.height() > 0) return;
  CLytDoc* doc = GetDocument();
  CPWCanvas* chart = doc ? doc->GetChartCanvas() : nullptr;
  GrafPtr port = chart ? chart->GetPort() : nullptr;
  if (!port) return;
  m_sizePage = QSize(port->portRect.right - port->portRect.left, port->portRect.bottom - port->portRect.top);
}

// Scales the page so that its longer side becomes kLytThumbnailSide. A page of 960 by 720 gives 96
// by 720 * 96 / 960 = 72. Without a known page size the result is a square, and a very narrow page
// still keeps one pixel on its short side.
QSize CLytApplyView::ThumbnailSize() const {
  const int cx = m_sizePage.width(), cy = m_sizePage.height();
  const int m = std::max(cx, cy);
  if (cx <= 0 || cy <= 0) return QSize(kLytThumbnailSide, kLytThumbnailSide);
  return QSize(std::max(1, cx * kLytThumbnailSide / m), std::max(1, cy * kLytThumbnailSide / m));
}

// A crossed frame stands for a layout whose thumbnail could not be drawn or was skipped after a
// cancel; the plain frame is used for the blank layout and to fill new places in the image list.
QImage CLytApplyView::Placeholder(bool crossed) const {
  const QSize size = ThumbnailSize();
  QImage image(size, QImage::Format_ARGB32);
  image.fill(QColor(255, 251, 240));
  QPainter p(&image);
  p.setPen(Qt::black);
  const int w = size.width(), h = size.height();
  // Qt draws an outline one pixel wider than the size given, so a width of 96 puts the right edge
  // at 1 + 93 = 94, which is also where the diagonals end.
  p.drawRect(1, 1, w - 3, h - 3);
  if (crossed) {
    p.drawLine(1, 1, w - 2, h - 2);
    p.drawLine(w - 2, 1, 1, h - 2);
  }
  return image;
}

QImage CLytApplyView::DrawThumbnail(Handle drawing) { return DrawDrawingThumbnail(WorkCanvas(), drawing, ThumbnailSize()); }

void CLytApplyView::InsertItem(int index, Handle drawing, const QImage& image) {
  Handle doc = DocOfDrawing(drawing);
  const QString name = doc ? LayoutPageName(doc, DrawingId(drawing)) : QString();
  auto* item = new QListWidgetItem;
  item->setText(name);
  item->setIcon(QIcon(QPixmap::fromImage(image)));
  // The handle is stored as an integer and is not owned by the item. GetItemDrawing reads it back,
  // so the item must leave the list before the drawing is deleted.
  item->setData(kDrawingRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(drawing)));
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  // Without the editable flag the blank layout's name cannot be edited in place.
  if (!IsBlankDrawing(drawing)) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  filling_ = true;
  // The index is cut to the item count, as RebuildList passes the drawing's position in the
  // document, which can lie beyond the items listed so far.
  list_->insertItem(std::min(index, list_->count()), item);
  filling_ = false;
}

CPWCanvas* CLytApplyView::RebuildList(BOOL showProgress) {
  CLytDoc* doc = GetDocument();
  CPWCanvas* chart = doc ? doc->GetChartCanvas() : nullptr;
  if (!chart || !list_) return nullptr;
  EditCanvasLoan scope(doc, chart);
  // Forgetting the old size makes AskPageSize read the current page, on which the icon size below
  // depends.
  m_sizePage = QSize();
  AskPageSize();
  const QSize size = ThumbnailSize();
  list_->setIconSize(size);
  filling_ = true;
  list_->clear();
  filling_ = false;
  // Images in the list share one size, so a changed thumbnail size needs a new image list.
  if (!m_imageList.IsCreated() || m_imageList.GetImageSize() != size)
    m_imageList.Create(size.width(), size.height(), ILC_COLORDDB | ILC_MASK, 1, 10);
  std::vector<LytDrawingBag*> bags;
  // The position in bags is also the position in the image list, so the image list is first
  // brought to exactly this many entries; Replace then has a place for each index.
  doc->CollectDrawings(doc->layouts, &bags, false);
  while (m_imageList.GetImageCount() > int(bags.size())) m_imageList.Remove(m_imageList.GetImageCount() - 1);
  while (m_imageList.GetImageCount() < int(bags.size())) m_imageList.Add(Placeholder(false));
  std::unique_ptr<CProgressWindow> progress;
  // With one or two layouts no progress window is made.
  if (showProgress && bags.size() > 2) {
    progress.reset(MakeProgressWindow(pwmessages::WindowOfWidget(list_)));
    if (progress) progress->Show(true, pwmessages::WindowOfWidget(list_), Text(kStringLoading, "Loading layout images..."));
  }
  // The blank layout first: every later item goes in at its own index.
  m_idBlank = 0;
  // Example with the blank layout third of four, A B blank D: the list starts as blank, A goes in
  // at 0 and B at 1, which pushes blank to row 2, and D follows at 3. The blank layout thus ends
  // in its own place.
  for (size_t i = 0; i < bags.size(); ++i) {
    if (!bags[i] || !IsBlankDrawing(bags[i]->drawing)) continue;
    const QImage image = Placeholder(false);
    m_imageList.Replace(int(i), image);
    InsertItem(0, bags[i]->drawing, image);
    m_idBlank = DrawingId(bags[i]->drawing);
    // The document is told only when its own idea of the blank layout's id differs.
    if (doc->blankLayoutId != m_idBlank) doc->SetBlankLayout(doc->GetEditCanvas(), m_idBlank);
    break;
  }
  bool cancelled = false;
  for (size_t i = 0; i < bags.size(); ++i) {
    if (!bags[i] || !bags[i]->drawing || IsBlankDrawing(bags[i]->drawing)) continue;
    // After a cancel the remaining layouts are still listed, with a crossed frame in place of a
    // drawn thumbnail, so that they stay usable.
    QImage image = cancelled ? Placeholder(true) : DrawThumbnail(bags[i]->drawing);
    if (image.isNull()) image = Placeholder(true);
    m_imageList.Replace(int(i), image);
    InsertItem(int(i), bags[i]->drawing, image);
    Notify(kNotifyListed, DrawingId(bags[i]->drawing));
    if (progress) {
      // Percentage of the drawings gone through: the first of four gives 1 * 100 / 4 = 25.
      progress->SetProgress(int32_t((i + 1) * 100 / bags.size()));
      // Once cancelled it stays cancelled for the rest of the loop.
      cancelled = cancelled || progress->IsCancelled();
    }
  }
  if (progress) progress->Show(false, 0, QString());
  // The refilled list has no selected item, so the id remembered from the old list is dropped.
  m_idCurrent = -1;
  return chart;
}

QString CLytApplyView::UniqueName(const QString& base) const {
  // The name is cut before it is compared, and a suffix keeps its room: a cut never makes a name
  // that is already listed.
  QString name = base.left(kLytNameMaxChars);
  // Tries " (1)", " (2)" and so on until no item has the name, letter case ignored. A taken name
  // of 63 characters is cut to 59 so that the four characters of " (1)" bring it back to 63.
  for (int k = 1; FindItemByName(name, -1) >= 0; ++k) {
    const QString suffix = QStringLiteral(" (%1)").arg(k);
    name = base.left(kLytNameMaxChars - suffix.size()) + suffix;
  }
  return name;
}

namespace {

constexpr int32_t kPrefsFixedUnits = 284;       // long: new drawings take the block's units
constexpr int32_t kPrefsRulerBlockUnits = 752;  // the ruler-and-grid block's display-units byte
constexpr int32_t kUnitsBlock = 104;            // units byte, ruler byte, two spacings, two steps
constexpr int32_t kRulerByte = 105;
constexpr int32_t kSpacings = 108, kSpacingsSize = 8;
constexpr int32_t kFirstStep = 120, kSecondStep = 136, kStepSize = 10;

// Returns null unless the link record exists and is large enough for a PageLinkRecord, so the
// caller can read its fields without a further size test.
PageLinkRecord* LinkOf(Handle drawing) {
  Handle link = drawing ? H(WindowRecordOf(drawing)->selectionRecord) : nullptr;
  return link && *link && pwml_GetHandleSize(link) >= kPageLinkRecordSize ? reinterpret_cast<PageLinkRecord*>(*link)
                                                                          : nullptr;
}

}  // namespace

// A copy takes the source's page size (into both pairs), zoom, units, ruler and grid settings,
// and the two background references of its link record.
void CopyLayoutSettings(Handle source, Handle drawing) {
  if (!source || !drawing || !*source || !*drawing) return;
  WindowRecord* to = WindowRecordOf(drawing);
  const WindowRecord* from = WindowRecordOf(source);
  // The page size goes into the document size as well, so the copy's two pairs agree even where
  // the source's differ.
  to->pageHeight = to->documentHeight = from->pageHeight;
  to->pageWidth = to->documentWidth = from->pageWidth;
  to->zoomNumerator = from->zoomNumerator;
  to->zoomDenominator = from->zoomDenominator;
  // The settings below are reached by their byte offsets in the window record.
  auto* t = reinterpret_cast<uint8_t*>(to);
  const auto* f = reinterpret_cast<const uint8_t*>(from);
  t[kUnitsBlock] = f[kUnitsBlock];
  t[kRulerByte] = f[kRulerByte];
  std::memcpy(t + kSpacings, f + kSpacings, kSpacingsSize);
  std::memcpy(t + kFirstStep, f + kFirstStep, kStepSize);
  std::memcpy(t + kSecondStep, f + kSecondStep, kStepSize);
  std::memcpy(to->gridSettings, from->gridSettings, sizeof to->gridSettings);
  const PageLinkRecord* sourceLink = LinkOf(source);
  // The background references are copied only when both drawings have a link record.
  if (PageLinkRecord* link = sourceLink ? LinkOf(drawing) : nullptr) {
    link->backgroundDrawing = sourceLink->backgroundDrawing;
    link->backgroundId = sourceLink->backgroundId;
  }
}

void ApplyFixedDisplayUnits(Handle drawing) {
  Handle prefs = GetPrefsHandle();
  // The handle must be longer than 752 bytes for the byte at offset 752 to exist; this covers the
  // long at 284 too.
  if (!drawing || !*drawing || !prefs || !*prefs || pwml_GetHandleSize(prefs) <= kPrefsRulerBlockUnits) return;
  // Zero means the preference is off, and the drawing keeps the unit it has.
  if (pwbytes::GetI32LE(*prefs + kPrefsFixedUnits) == 0) return;
  WindowRecordOf(drawing)->displayUnit = uint8_t((*prefs)[kPrefsRulerBlockUnits]);
}

// Works in two ways. With the kWindowNotLayoutDocs flag, a non-zero id and a blank layout already
// in the document, it replaces that blank layout and leaves the list alone. Otherwise it makes a
// layout, fills it from source if there is one, names it, then lists and selects it. The flags are
// stored only in the first case.
int16_t CLytApplyView::AddLayout(Handle source, int16_t id, uint32_t flags) {
  CLytDoc* doc = GetDocument();
  CPWCanvas* chart = doc ? doc->GetChartCanvas() : nullptr;
  if (!doc || !list_) return 0;
  EditCanvasLoan scope(doc, chart);
  CPWCanvas* work = WorkCanvas();
  if (!work || !work->GetPort()) return 0;
  // The chart document's view names its blank layout: it takes the editing canvas's own record
  // under that id; the list is not touched.
  if ((flags & kWindowNotLayoutDocs) && id != 0 && doc->layouts.count(doc->blankLayoutId)) {
    LytDrawingBag* old = doc->layouts.at(doc->blankLayoutId);
    // The map holds plain pointers, so the bag is taken out of the map before it is deleted and no
    // entry is left pointing at it.
    doc->layouts.erase(doc->blankLayoutId);
    delete old;
    doc->SetBlankLayout(work, id);
    Handle drawing = doc->layouts.count(id) ? doc->layouts.at(id)->drawing : nullptr;
    if (!drawing || !*drawing) return 0;
    WindowRecordOf(drawing)->pageId = id;
    WindowRecordOf(drawing)->flags = flags;
    PageEntry* page = nullptr;
    // The page entry is pointed at the work canvas's port and the new record, so that page,
    // drawing and id agree.
    if (Handle record = DocOfDrawing(drawing); record && FindPage(record, id, &page)) {
      page->port = pwbytes::ToSlot(work->GetPort());
      page->windowRecord = pwbytes::ToSlot(drawing);
      page->pageId = id;
    }
    return id;
  }
  // The source's objects are copied before a new drawing is made: the copy needs its port.
  Handle copy = nullptr;
  QString sourceName;
  if (source) {
    if (!IsValidHandle(source)) return 0;
    // Hanging the source at 1:1 for the copy must leave it its own zoom, which the copy takes.
    const int16_t zoomNumerator = WindowRecordOf(source)->zoomNumerator;
    const int16_t zoomDenominator = WindowRecordOf(source)->zoomDenominator;
    {
      // The guard hangs the source on the work port for the length of this block; the saved zoom
      // is put back once the block has ended.
      DrawingPortGuard guard(work->GetPort(), source, 1.0, Point{0, 0});
      Handle list = H(WindowRecordOf(source)->objectList);
      if (!list || !CopyObjectList(work->GetPort(), list, &copy, false, 4)) copy = nullptr;
    }
    WindowRecordOf(source)->zoomNumerator = zoomNumerator;
    WindowRecordOf(source)->zoomDenominator = zoomDenominator;
    // Without a copy of the objects nothing has been created yet, so the call can end with the
    // document's layouts unchanged.
    if (!copy) return 0;
    sourceName = LayoutPageName(DocOfDrawing(source), DrawingId(source));
  }
  const int16_t made = doc->CreateLayout(id);
  // From here until the copy is hung in the new drawing this function owns it, so each early
  // return has to dispose of it.
  if (made == 0 || !doc->layouts.count(made)) {
    if (copy) DisposeObjectList(copy, work->GetPort());
    return 0;
  }
  Handle drawing = doc->layouts.at(made)->drawing;
  Handle record = DocOfDrawing(drawing);
  PageEntry* page = nullptr;
  if (!record || !FindPage(record, made, &page)) {
    if (copy) DisposeObjectList(copy, work->GetPort());
    return 0;
  }
  QString base;
  if (source) {
    {
      // The new drawing's own object list is disposed of while that drawing hangs on the port,
      // then the copy takes its place and belongs to the drawing.
      DrawingPortGuard guard(work->GetPort(), drawing, 1.0, Point{0, 0});
      if (Handle old = H(WindowRecordOf(drawing)->objectList)) DisposeObjectList(old, work->GetPort());
      WindowRecordOf(drawing)->objectList = pwbytes::ToSlot(copy);
    }
    // The window record and the page entry each hold a slot for the object list, so both must name
    // the copy.
    if (FindPage(record, made, &page)) page->objectList = pwbytes::ToSlot(copy);
    CopyLayoutSettings(source, drawing);
    // With the fallback text, a source named Title gives "Copy of Title"; a second duplicate finds
    // that taken and becomes "Copy of Title (1)" through UniqueName.
    base = Text(kStringCopyOf, "Copy of %s").replace(QStringLiteral("%s"), sourceName);
  } else {
    // A name the new page already has is used as the base. The counter advances only when the page
    // has none and a numbered name is made.
    base = LayoutPageName(record, made);
    if (base.isEmpty())
      base = Text(kStringNewLayout, "New Layout %d").replace(QStringLiteral("%d"), QString::number(++doc->newLayoutCount));
  }
  // The name is settled before the item is inserted, otherwise UniqueName would find the layout's
  // own item and add a suffix.
  SetLayoutPageName(record, made, UniqueName(base));
  // Runs after the settings were copied, so a fixed unit in the preferences wins over the unit of
  // the source.
  ApplyFixedDisplayUnits(drawing);
  // The thumbnail's drawing at 1:1 must not cost the new layout the zoom it took.
  const int16_t zoomNumerator = WindowRecordOf(drawing)->zoomNumerator;
  const int16_t zoomDenominator = WindowRecordOf(drawing)->zoomDenominator;
  const QImage image = DrawThumbnail(drawing);
  WindowRecordOf(drawing)->zoomNumerator = zoomNumerator;
  WindowRecordOf(drawing)->zoomDenominator = zoomDenominator;
  if (!m_imageList.IsCreated()) {
    const QSize size = ThumbnailSize();
    m_imageList.Create(size.width(), size.height(), ILC_COLORDDB | ILC_MASK, 0, 10);
  }
  m_imageList.Add(image.isNull() ? Placeholder(true) : image);
  InsertItem(list_->count(), drawing, image.isNull() ? Placeholder(true) : image);
  // Selecting the new row makes OnSelectionChanged set m_idCurrent to the new id; the New and
  // Duplicate commands rely on this when they call Edit next.
  SelectIndex(list_->count() - 1);
  doc->SetModifiedFlag();
  return made;
}

// Returns 0 and keeps the old icon when the drawing is not listed or could not be drawn.
int CLytApplyView::UpdateThumbnail(Handle drawing) {
  const int index = FindItemByDrawing(drawing);
  if (index < 0) return 0;
  CLytDoc* doc = GetDocument();
  EditCanvasLoan scope(doc, doc ? doc->GetChartCanvas() : nullptr);
  const QImage image = DrawThumbnail(drawing);
  if (image.isNull()) return 0;
  list_->item(index)->setIcon(QIcon(QPixmap::fromImage(image)));
  if (index < m_imageList.GetImageCount()) m_imageList.Replace(index, image);
  return 1;
}

int CLytApplyView::FindItemByDrawing(Handle drawing) const {
  if (!list_ || !drawing) return -1;
  for (int i = 0; i < list_->count(); ++i)
    if (GetItemDrawing(i) == drawing) return i;
  return -1;
}

int CLytApplyView::FindItemById(int16_t id) const {
  if (!list_) return -1;
  for (int i = 0; i < list_->count(); ++i)
    if (Handle d = GetItemDrawing(i); d && DrawingId(d) == id) return i;
  return -1;
}

int CLytApplyView::GetSelectedIndex() const {
  // During a drag the result is 0 whatever row is selected. BeginDrag therefore asks before it
  // sets the flag, and DropAt clears the flag before it asks.
  if (!list_ || m_bDragging) return m_bDragging ? 0 : -1;
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  return selected.isEmpty() ? -1 : list_->row(selected.front());
}

// Null for an index out of range, so -1 from GetSelectedIndex or a Find method can be passed
// straight in.
Handle CLytApplyView::GetItemDrawing(int index) const {
  if (!list_ || index < 0 || index >= list_->count()) return nullptr;
  return reinterpret_cast<Handle>(list_->item(index)->data(kDrawingRole).value<quintptr>());
}

int CLytApplyView::FindItemByName(const QString& name, int skipIndex) const {
  if (!list_) return -1;
  // Both texts are compared by their first 255 characters.
  const QString wanted = name.left(255);
  for (int i = 0; i < list_->count(); ++i)
    if (i != skipIndex && list_->item(i)->text().left(255).compare(wanted, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// An index out of range is ignored. A change of selection reaches OnSelectionChanged through the
// widget's signal, which brings m_idCurrent up to date.
void CLytApplyView::SelectIndex(int index) {
  if (!list_ || index < 0 || index >= list_->count()) return;
  list_->setCurrentRow(index);
  list_->item(index)->setSelected(true);
  list_->scrollToItem(list_->item(index));
}

void CLytApplyView::OnSelectionChanged() {
  const int index = GetSelectedIndex();
  Handle drawing = GetItemDrawing(index);
  m_idCurrent = drawing ? DrawingId(drawing) : int16_t(-1);
}

void CLytApplyView::Notify(int kind, int16_t id) {
  if (CLytDoc* doc = GetDocument()) doc->PostDrawingChange(kind, id);
}

int CLytApplyView::SelectLayout(int16_t id) {
  const int index = FindItemById(id);
  if (index < 0) return 0;
  SelectIndex(index);
  CLytDoc* doc = GetDocument();
  CLytEditView* edit = nullptr;
  for (int i = 0; doc && i < doc->GetViewCount(); ++i)
    if (CView* v = doc->GetView(i); v && v->IsKindOf(RUNTIME_CLASS(CLytEditView))) edit = static_cast<CLytEditView*>(v);
  // Editing in the edit view is ended before it may be switched to another layout.
  if (edit) edit->OnCommand(kLytCmdEndEditing);
  // The layout counts as showing only if the edit view is visible and holds this very drawing; in
  // that case it is not opened again.
  const bool showing = edit && edit->Widget() && edit->Widget()->isVisible() && edit->GetLayoutDrawing() == GetItemDrawing(index);
  if (!showing) Edit();
  return 1;
}

void CLytApplyView::Edit() {
  CLayoutWindow* window = GetParentFrame();
  CLytDoc* doc = GetDocument();
  // An id of 0 or less, including -1 for no selection, opens nothing; the count test keeps at()
  // below from throwing.
  if (!window || !doc || m_idCurrent <= 0 || !doc->layouts.count(m_idCurrent)) return;
  for (int i = 0; i < doc->GetViewCount(); ++i)
    if (CView* v = doc->GetView(i); v && v->IsKindOf(RUNTIME_CLASS(CLytEditView))) {
      auto* edit = static_cast<CLytEditView*>(v);
      edit->ShowLayout(doc->layouts.at(m_idCurrent)->drawing);
      // The window switches panes only if the edit view belongs to it; an edit view in another
      // frame is given the drawing without a switch.
      if (edit->GetParentFrame() == window) window->SwitchView(edit);
      return;
    }
}

int CLytApplyView::RenameLayout(int16_t id, const QString& name) {
  const int index = FindItemById(id);
  CLytDoc* doc = GetDocument();
  // The blank layout keeps its name, and an empty name is refused.
  if (index < 0 || !doc || name.isEmpty() || IsBlankDrawing(GetItemDrawing(index))) return 0;
  // The layout's own item is skipped, so a change of letter case alone is allowed.
  if (FindItemByName(name, index) >= 0) {
    pwui::MessageBox(0, Text(kStringNameTaken, "The layout name \"%s\" already exists. Please choose another name").replace(QStringLiteral("%s"), name), QString(), MB_OK);
    return 0;
  }
  Handle record = DocOfDrawing(GetItemDrawing(index));
  PageEntry* page = nullptr;
  if (!doc->layouts.count(id) || !record || !FindPage(record, id, &page)) return 0;
  const QString stored = name.left(kLytNameMaxChars);
  SetLayoutPageName(record, id, stored);
  // Setting the text makes the widget report a changed item; the flag keeps OnItemChanged from
  // starting a second rename.
  filling_ = true;
  list_->item(index)->setText(stored);
  filling_ = false;
  doc->SetModifiedFlag();
  Notify(kNotifyRenamed, id);
  return 1;
}

// Handles the end of an in-place edit. The item already shows the new text while the page record
// still has the old name, so a refused name can be put back from the record.
void CLytApplyView::OnItemChanged(QListWidgetItem* item) {
  if (filling_ || !item) return;
  const int index = list_->row(item);
  Handle drawing = GetItemDrawing(index);
  Handle record = DocOfDrawing(drawing);
  const int16_t id = DrawingId(drawing);
  const QString before = record ? LayoutPageName(record, id) : QString();
  const QString text = item->text();
  const auto restore = [&] {
    filling_ = true;
    item->setText(before);
    filling_ = false;
  };
  // An empty or unchanged name ends the edit without a message and without marking the document
  // modified.
  if (text.isEmpty() || text == before) {
    restore();
    return;
  }
  if (FindItemByName(text, index) >= 0) {
    restore();
    pwui::MessageBox(0, Text(kStringNameTaken, "The layout name \"%s\" already exists. Please choose another name").replace(QStringLiteral("%s"), text), QString(), MB_OK);
    // The editor is opened again from the event loop, after the current change has been fully
    // handled. The timer is bound to the list and does not fire once the list is gone.
    QTimer::singleShot(0, list_, [list = list_, item] { list->editItem(item); });
    return;
  }
  // RenameLayout writes the name, cut to its limit, to the record and the item; if it refuses, the
  // old text returns.
  if (!RenameLayout(id, text)) restore();
}

int CLytApplyView::DeleteLayout(int16_t id) {
  const int index = FindItemById(id);
  if (index < 0) return 0;
  // The layout is selected first, so the user sees which one the question is about.
  SelectIndex(index);
  if (GetSelectedIndex() < 0) return 0;
  if (id == m_idBlank) {
    if (const auto text = pwresources::LoadStringResource(kStringBlankNotDeleted)) pwui::MessageBox(0, *text, QString(), MB_OK);
    else pwui::MessageBeep(MB_OK);
    return 0;
  }
  const QString pattern = Text(kStringDeleteQuestion, "Delete Layout %s?");
  // The caption is the text before the placeholder, less the character in front of it. In "Delete
  // Layout %s?" the placeholder is at 14, and the first 13 characters give "Delete Layout".
  const qsizetype at = pattern.indexOf(QStringLiteral("%s"));
  const QString caption = at > 0 ? pattern.left(at - 1) : QString();
  QString question = pattern;
  question.replace(QStringLiteral("%s"), list_->item(index)->text());
  // No, Cancel and closing the box all leave the layout in place.
  if (pwui::MessageBox(0, question, caption, MB_YESNOCANCEL) != IDYES) return 0;
  CLytDoc* doc = GetDocument();
  if (!doc) return 0;
  Handle drawing = GetItemDrawing(index);
  Handle record = DocOfDrawing(drawing);
  filling_ = true;
  // takeItem hands the item over to the caller, which has to delete it.
  delete list_->takeItem(index);
  filling_ = false;
  if (index < m_imageList.GetImageCount()) m_imageList.Remove(index);
  // Sent before DeleteLayoutDrawing, while the drawing still belongs to the document.
  Notify(kNotifyDeleted, id);
  EditCanvasLoan scope(doc, doc->GetChartCanvas());
  (void)record;
  doc->DeleteLayoutDrawing(id);
  // Whatever row the widget selects after the removal becomes the current layout, or -1 if there
  // is none.
  OnSelectionChanged();
  doc->SetModifiedFlag();
  return 1;
}

// Decides for the context menu, the window's command updates and OnCommand alike. The blank layout
// can be applied and duplicated, but not edited, renamed or deleted. The style-set commands are
// enabled in OnCmdMsg instead and give FALSE here.
BOOL CLytApplyView::IsCommandEnabled(UINT id) const {
  const bool selected = m_idCurrent != -1;
  switch (id) {
    case kLytCmdApply:
    case kLytCmdApplyAll:
    case kLytCmdDuplicate:
      return selected;
    case kLytCmdNew:
      return TRUE;
    case kLytCmdEdit: {
      CLytDoc* doc = GetDocument();
      return selected && doc && doc->layouts.count(m_idCurrent) && !IsBlankDrawing(doc->layouts.at(m_idCurrent)->drawing);
    }
    case kLytCmdRename:
    case kLytCmdDelete:
      return selected && m_idCurrent != m_idBlank;
    default:
      return FALSE;
  }
}

void CLytApplyView::Apply(bool all) {
  CLytDoc* doc = GetDocument();
  CPWCanvas* chart = doc ? doc->GetChartCanvas() : nullptr;
  if (!chart || !chart->GetPort() || m_idCurrent < 0) return;
  // The chart's canvas is made current for the work, and the canvas that was current before is put
  // back below.
  CPWCanvas* previous = chart->MakeCurrent(0);
  if (!ApplyLayout(chart->GetPort(), m_idCurrent, all ? 1 : 0))
    pwui::MessageBox(0, Text(kStringApplyFailed, "Cannot reconnect to the background."), QString(), MB_OK);
  chart->InvalidateCanvasRect(nullptr);
  if (previous && previous != chart) previous->MakeCurrent(0);
  Notify(all ? kNotifyAppliedAll : kNotifyApplied, m_idCurrent);
}

BOOL CLytApplyView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if ((nID == kLytCmdOpenStyleSet || nID == kLytCmdSaveStyleSet) && (nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI)) {
    // When handler information is passed in, the caller is asking who would handle the command, so
    // the view names itself and carries nothing out.
    if (pHandlerInfo) {
      pHandlerInfo->pTarget = this;
      return TRUE;
    }
    if (nCode == CN_UPDATE_COMMAND_UI) {
      if (pExtra) static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
      return TRUE;
    }
    if (nID == kLytCmdOpenStyleSet)
      OnOpenStyleSet();
    else
      OnSaveStyleSet();
    return TRUE;
  }
  // The context menu's table also serves as the list of commands this view accepts from the
  // window's routing.
  const bool ours = std::any_of(std::begin(kLytContextItems), std::end(kLytContextItems),
                                [nID](const PWMenuItemImage& item) { return item.command == nID; });
  if (ours && nCode == CN_UPDATE_COMMAND_UI && pExtra) {
    static_cast<CCmdUI*>(pExtra)->Enable(IsCommandEnabled(nID));
    return TRUE;
  }
  if (ours && nCode == CN_COMMAND) {
    if (pHandlerInfo) pHandlerInfo->pTarget = this;
    else OnCommand(nID);
    return TRUE;
  }
  // Everything else goes on to the base class, so the rest of the routing still works.
  return CLayoutPaneView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// A known command returns TRUE even when it is disabled and nothing was done: the id is the view's
// own and needs no other handler.
BOOL CLytApplyView::OnCommand(UINT id) {
  switch (id) {
    case kLytCmdApply:
    case kLytCmdApplyAll:
      if (IsCommandEnabled(id)) Apply(id == kLytCmdApplyAll);
      return TRUE;
    case kLytCmdNew:
      if (AddLayout(nullptr, 0, kWindowLayoutKind)) Edit();
      return TRUE;
    case kLytCmdDuplicate:
      if (Handle source = GetItemDrawing(GetSelectedIndex()); source && AddLayout(source, 0, kWindowLayoutKind)) Edit();
      return TRUE;
    case kLytCmdEdit:
      if (IsCommandEnabled(id)) Edit();
      return TRUE;
    case kLytCmdRename:
      // This only opens the editor in the item; the rename itself happens in OnItemChanged once
      // the text is committed.
      if (IsCommandEnabled(id) && GetSelectedIndex() >= 0) list_->editItem(list_->item(GetSelectedIndex()));
      return TRUE;
    case kLytCmdDelete:
      if (IsCommandEnabled(id)) DeleteLayout(m_idCurrent);
      return TRUE;
    default:
      return FALSE;
  }
}

void CLytApplyView::BeginDrag() {
  // The selection has to be tested before the flag is set, since GetSelectedIndex no longer
  // reports the real row during a drag.
  if (GetSelectedIndex() < 0) return;
  m_bDragging = TRUE;
  list_->grabMouse(Qt::ClosedHandCursor);
}

BOOL CLytApplyView::DropAt(const QPoint& globalPoint) {
  m_bDragging = FALSE;
  CLytDoc* doc = GetDocument();
  if (!doc || !list_) return FALSE;
  QWidget* under = QApplication::widgetAt(globalPoint);
  QWidget* viewport = list_->viewport();
  const bool onList = under && (under == viewport || viewport->isAncestorOf(under) || under == list_);
  if (!onList) {
    CPWCanvas* chart = doc->GetChartCanvas();
    QWidget* canvasWidget = chart ? pwmessages::WindowWidget(chart->GetWindowHandle()) : nullptr;
    // A drop on the chart's canvas or a widget inside it applies the current layout, just as the
    // Apply command does.
    if (canvasWidget && under && (under == canvasWidget || canvasWidget->isAncestorOf(under))) {
      OnCommand(kLytCmdApply);
      return TRUE;
    }
    return FALSE;
  }
  const QPoint at = viewport->mapFromGlobal(globalPoint);
  QListWidgetItem* target = list_->itemAt(at);
  // A drop in the gap between icons still counts if an item lies 5 pixels to the left, above, to
  // the right or below, tried in that order. A drop at x = 100 thus first tries x = 95.
  for (const QPoint& d : {QPoint(-kDropTry, 0), QPoint(0, -kDropTry), QPoint(kDropTry, 0), QPoint(0, kDropTry)}) {
    if (target) break;
    target = list_->itemAt(at + d);
  }
  if (!target) return FALSE;
  Handle targetDrawing = GetItemDrawing(list_->row(target));
  Handle dragged = GetItemDrawing(GetSelectedIndex());
  if (!dragged || !targetDrawing || dragged == targetDrawing) return FALSE;
  Handle record = DocOfDrawing(dragged);
  // The document's page order is changed first; if that fails, the list keeps its order and the
  // two still agree.
  if (!record || MoveLayoutPageEntry(record, DrawingId(dragged), DrawingId(targetDrawing)) == 0) return FALSE;
  // Both rows are read before the item is taken out. With A B C D and B dropped on D, from is 1
  // and to is 3: taking B leaves A C D, and inserting at 3 gives A C D B, the same order
  // MoveLayoutPageEntry makes.
  const int from = GetSelectedIndex(), to = list_->row(target);
  filling_ = true;
  QListWidgetItem* item = list_->takeItem(from);
  list_->insertItem(to, item);
  filling_ = false;
  // The item was out of the list for a moment and lost its selection, so it is selected again at
  // its new row.
  SelectIndex(to);
  doc->SetModifiedFlag();
  return TRUE;
}

void CLytApplyView::ShowContextMenu(const QPoint& globalPoint) {
  PWContextMenu menu(list_);
  if (!menu.LoadPopup(0, nullptr, kLytContextMenu, kLytContextImages)) return;
  for (const PWMenuItemImage& item : kLytContextItems)
    if (QAction* action = menu.FindCommand(item.command)) action->setEnabled(IsCommandEnabled(item.command));
  menu.GiveItemImages(kLytContextItems);
  // TPM_RETURNCMD makes the menu return the chosen command instead of sending it; 0 means the menu
  // was closed without a choice.
  const UINT command =
      UINT(menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, globalPoint.x(), globalPoint.y(), nullptr, nullptr));
  if (command && IsCommandEnabled(command)) OnCommand(command);
}
