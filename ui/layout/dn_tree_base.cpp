/*
 * Runs a document tree in a Qt tree widget that is also reachable through a window handle, so
 * messages, timers and commands arrive in WindowProc while mouse and key input arrives through the
 * widget's overrides. Document events build, rename and remove the entries below a single root. An
 * item stores a numeric id, and the record behind that id is looked up when needed; id 0 means no
 * record. A drag is carried by the mouse handlers and two timers, which share the dragging,
 * dragItem, dropItem, expandItem and scrollItem fields. Create must succeed before events have any
 * effect, and DestroyWindow undoes it from either the owner's or the widget's destructor.
 */
#include "ui/layout/dn_tree_base.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "core/image_list_loading.h"
#include "objects/clipboard_formats.h"
#include "platform/clipboard/clipboard.h"
#include "core/pwmessages.h"
#include "platform/messages/control_window.h"
#include "platform/messages/queue.h"
#include "platform/messages/timers.h"
#include "platform/messages/window.h"
#include "platform/mfc/document.h"
#include "platform/resources/menu_resource.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/messages.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "document/chart_windows.h"
#include "core/view_messages.h"

IMPLEMENT_DYNAMIC(DNTreeBase, CWnd)

namespace {

constexpr int kStrAllDocuments = 4374;
constexpr int kStrNoDocuments = 4375;
constexpr int kStrSheetNameTaken = 4500;
// Command numbers that the keys and the context menu send as WM_COMMAND and that OnCommand
// distributes.
constexpr UINT kCmdCut = 57635, kCmdCopy = 57634, kCmdPaste = 57637, kCmdPasteColorSet = 32834,
               kCmdSetDefault = 32832, kCmdClear = 57632;
constexpr UINT PWM_NAVRENAMECHART = 35949;   // navigator bar (posted): the tree, the chart's id
constexpr UINT PWM_NAVRENAMESHEET = 35951;   // navigator bar (posted): the tree, the sheet's id
constexpr int kInfoTipChars = 1024;
constexpr int kPathChars = 260;
constexpr int kCanvasNameChars = 256;
constexpr int kDataRole = Qt::UserRole;

// Null until SetNavigatorGridLookup is called. Until then GetDataGrid answers null, so sheet
// renames fail and ShowChartData leaves the sheet tabs alone.
DNGridLookup gGridLookup = nullptr;
// What WindowProc answers for a message it leaves to the control.
constexpr LRESULT kNotHandled = LRESULT(-2);

QString Res(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// Accepts 3 and 15 to 18, so 14 and 19 are refused. A record of another kind has no effect when it
// is dropped outside the tree.
bool IsStyleSetKind(int kind) { return kind == 3 || (kind >= 15 && kind <= 18); }

// The registered window that shows a widget (it or its nearest parent with one).
HWND WindowOfWidgetChain(const QWidget* widget) {
  // The widget itself is tried first, then its parents, so a plain child widget resolves to the
  // window that contains it.
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (HWND h = pwmessages::WindowOfWidget(w)) return h;
  return 0;
}

// The drawing window of a view that a window handle stands for; null when it is none.
PWDrawingWindow* DrawingWndOf(HWND hwnd) {
  // Climbs from the handle towards the top. At each step the parent is tested for being a chart
  // view, and the handle just below it must equal one of that view's drawing windows. A handle
  // deep inside a drawing is therefore resolved after a few steps.
  for (HWND h = hwnd; h; h = pwmessages::GetParent(h)) {
    PWChartViewWindow* view = ChartViewFromHandle(pwmessages::GetParent(h));
    if (!view) continue;
    for (int i = 0; i < view->GetCanvasCount(); ++i) {
      PWDrawingWindow* window = view->GetListWindow(i);
      if (window && window->m_hWnd == h) return window;
    }
    // The current drawing window is compared separately, in case the view's list did not yield a
    // match.
    if (PWDrawingWindow* current = view->GetCurrentDrawingWindow(); current && current->m_hWnd == h) return current;
  }
  return nullptr;
}

}  // namespace

// Returns the previous lookup, so a caller can put it back later.
DNGridLookup SetNavigatorGridLookup(DNGridLookup lookup) {
  const DNGridLookup old = gGridLookup;
  gGridLookup = lookup;
  return old;
}

// The document's title is the first choice, and a save event with text replaces it by the file
// name from that text. Saving as "C:\data\Run.pw5" gives "Run.pw5" after the path step and "Run"
// once the extension is cut.
QString DNDocumentLabel(const DNItemDataStruct* record, int event, const QString& text) {
  QString label = record && record->document ? record->document->GetTitle() : QString();
  if (event == kDNDocSaved && !text.isEmpty()) {
    label = text;
    const QString full = QFileInfo(QString(text).replace(u'\\', u'/')).absoluteFilePath();
    // A path longer than the limit keeps the raw text here; the separator cut at the end still
    // reduces it to its last part.
    if (!full.isEmpty() && full.size() <= kPathChars) label = QFileInfo(full).fileName();
  }
  // The event's text stands in for a missing title, except on closing, where the label may stay
  // empty.
  if (label.isEmpty() && event != kDNDocClosed) label = text;
  if (label.endsWith(QStringLiteral(".PW5"), Qt::CaseInsensitive)) label.chop(4);
  // Titles may hold either separator on this system.
  const qsizetype cut = std::max(label.lastIndexOf(u'\\'), label.lastIndexOf(u'/'));
  if (cut >= 0) label = label.mid(cut + 1);
  return label;
}

// ---- the label editor ----

class DNLabelDelegate : public QStyledItemDelegate {
 public:
  explicit DNLabelDelegate(DNTreeWidget* tree) : QStyledItemDelegate(tree), tree_(tree) {}

  // Notes the open editor on the tree; destroyEditor takes the note back before the editor goes,
  // so the pointer does not outlive it.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    tree_->editor_ = editor;
    return editor;
  }
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    // The comparison keeps the note of a newer editor when an older one is destroyed late.
    if (tree_->editor_ == editor) tree_->editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
  }
  // A label edit that ends with text: the tree decides whether the item takes it.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    QTreeWidgetItem* item = tree_->itemFromIndex(index);
    if (!line || !item) return;
    // OnEndLabelEdit passes the text to RenameItem. When that answers FALSE, the model is not
    // written and the item keeps its old label.
    if (tree_->Owner()->OnEndLabelEdit(item, line->text())) QStyledItemDelegate::setModelData(editor, model, index);
  }
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // The drop target is painted as if selected, while the real selection stays as it was. The
    // null test comes first so that an index without an item does not match an empty highlight.
    if (tree_->DropHighlight() && tree_->itemFromIndex(index) == tree_->DropHighlight())
      option->state |= QStyle::State_Selected;
  }

 private:
  DNTreeWidget* tree_;
};

// ---- the control ----

DNTreeWidget::DNTreeWidget(DNTreeBase* owner, QWidget* parent) : QTreeWidget(parent), owner_(owner) {
  setHeaderHidden(true);
  setColumnCount(1);
  // Labels are edited only through F2 and the Rename command, both checked by the tree.
  setEditTriggers(EditKeyPressed);
  // Qt's own drag is off because the mouse handlers below run the drag themselves.
  setDragEnabled(false);
  setSelectionMode(SingleSelection);
  // OnDoubleClick expands the item itself; with Qt's toggling also on, the two would compete.
  setExpandsOnDoubleClick(false);
  // Matches the width of 16 with which Create loads the image list.
  setIconSize(QSize(16, 16));
  setItemDelegate(new DNLabelDelegate(this));
  // Without tracking, move events come only while a button is held, which is when a drag can start
  // or go on.
  viewport()->setMouseTracking(false);
}

// Covers the case where Qt deletes the widget first, for example along with its parent. When
// DestroyWindow does the deleting it has already cleared the owner's tree_, so the test fails and
// there is no second teardown. The same test stops a widget that Create gave up before storing it.
DNTreeWidget::~DNTreeWidget() {
  if (!owner_ || owner_->tree_.data() != this) return;
  owner_->inWidgetDestructor_ = true;
  owner_->DestroyWindow();
  owner_->inWidgetDestructor_ = false;
}

void DNTreeWidget::SetDropHighlight(QTreeWidgetItem* item) {
  if (dropHighlight_ == item) return;
  dropHighlight_ = item;
  // The repaint makes the delegate run initStyleOption again, which moves the highlight from the
  // old item to the new one.
  viewport()->update();
}

bool DNTreeWidget::event(QEvent* e) {
  // The tree's own keys come before the menu bar's shortcuts of the same keys.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(e);
    // Masking out the other modifiers, such as the keypad flag, lets the exact comparisons with
    // Shift and with no modifier succeed.
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    const int k = key->key();
    // Control is tested as a bit, so Ctrl+Shift+C is claimed as well, while the Shift and plain
    // keys need an exact match.
    const bool ours = (mods & Qt::ControlModifier && (k == Qt::Key_C || k == Qt::Key_V || k == Qt::Key_X || k == Qt::Key_Insert)) ||
                      (mods == Qt::ShiftModifier && (k == Qt::Key_Insert || k == Qt::Key_F10)) ||
                      (mods == Qt::NoModifier && (k == Qt::Key_Delete || k == Qt::Key_F2 || k == Qt::Key_Menu));
    if (ours) {
      // Accepting the override makes Qt deliver the key as an ordinary key press, which then
      // reaches PreTranslateKey through keyPressEvent.
      e->accept();
      return true;
    }
  }
  return QTreeWidget::event(e);
}

bool DNTreeWidget::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(e);
    // Over empty space itemAt gives null, which leads to an empty tip and hides one that is still
    // showing.
    const QString tip = owner_->InfoTipOf(itemAt(help->pos()));
    if (tip.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), tip, viewport());
    return true;
  }
  return QTreeWidget::viewportEvent(e);
}

void DNTreeWidget::keyPressEvent(QKeyEvent* e) {
  // True means the key is used up. Otherwise the menu keys are tried, and then Qt's own navigation
  // gets the key.
  if (owner_->PreTranslateKey(e)) return;
  owner_->OnKeyDown(e);
  QTreeWidget::keyPressEvent(e);
}

void DNTreeWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    owner_->leftDown_ = true;
    // The pressed item and position are remembered so that a later move can become a drag and a
    // later release can count as a click.
    pressItem_ = itemAt(e->position().toPoint());
    pressPos_ = e->position().toPoint();
  }
  if (e->button() == Qt::RightButton) {
    owner_->OnRightButtonDown(e->position().toPoint());
    // Qt does not see the right press; OnRightButtonDown does the selecting and opens the menu.
    return;
  }
  QTreeWidget::mousePressEvent(e);
}

// The menu is opened by the right press or the menu keys, so this event is swallowed to keep it
// from reaching a parent widget.
void DNTreeWidget::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

void DNTreeWidget::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (owner_->dragging) {
    if (owner_->leftDown_) owner_->OnDragMove(pos, viewport()->mapToGlobal(pos));
    // During a drag Qt gets no move events, so it cannot change the selection under the pointer.
    return;
  }
  // The distance is the sum of both offsets: with a drag distance of 10, a move of 6 across and 4
  // down starts the drag.
  if (owner_->leftDown_ && pressItem_ && (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
    QTreeWidgetItem* item = pressItem_;
    // Clearing this before the attempt allows one drag attempt per press, and a release after a
    // refused drag no longer counts as a click.
    pressItem_ = nullptr;
    owner_->OnBeginDrag(item);
    if (owner_->dragging) return;
  }
  QTreeWidget::mouseMoveEvent(e);
}

void DNTreeWidget::mouseReleaseEvent(QMouseEvent* e) {
  QTreeWidget::mouseReleaseEvent(e);
  if (e->button() != Qt::LeftButton) return;
  owner_->leftDown_ = false;
  // A press and release on one item without a drag between is a click on it.
  QTreeWidgetItem* clicked = !owner_->dragging && pressItem_ == itemAt(e->position().toPoint()) ? pressItem_ : nullptr;
  pressItem_ = nullptr;
  // The click was decided above because OnDrop resets the dragging flag. Without a drag in
  // progress OnDrop returns at once.
  owner_->OnDrop(viewport()->mapToGlobal(e->position().toPoint()));
  if (clicked && !owner_->dragging) owner_->OnItemClicked(clicked);
}

void DNTreeWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && owner_->OnDoubleClick()) return;
  QTreeWidget::mouseDoubleClickEvent(e);
}

bool DNTreeWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* e) {
  // The begin-edit check: only an editable item's label is edited.
  if (trigger != NoEditTriggers && !owner_->IsItemEditable(itemFromIndex(index))) return false;
  return QTreeWidget::edit(index, trigger, e);
}

// ---- the tree base ----

namespace {
// Shared by the trees of the process and filled by the first one constructed.
DNClipboardFormats gFormats;
}  // namespace

const DNClipboardFormats& DNTreeBase::ClipboardFormats() { return gFormats; }

DNTreeBase::DNTreeBase() {
  // A non-zero gridCells marks the registration as done, so later trees return here.
  if (gFormats.gridCells) return;
  // The drawing side registers its two formats itself; the others are registered by name here.
  SetupWindowsClipboardFormats();
  gFormats.gridCells = pwclipboard::RegisterClipboardFormat(QStringLiteral("Plotwell Grid Cell Format"));
  gFormats.library = GetLibraryClipboardFormat();
  gFormats.drawing = GetDrawingClipboardFormat();
  gFormats.linkSource = pwclipboard::RegisterClipboardFormat(QStringLiteral("Link Source"));
  gFormats.biff5 = pwclipboard::RegisterClipboardFormat(QStringLiteral("Biff5"));
  gFormats.colorsCustom = pwclipboard::RegisterClipboardFormat(QStringLiteral("CF_PW60ColorsCustom"));
  gFormats.colorsScheme = pwclipboard::RegisterClipboardFormat(QStringLiteral("CF_PW60ColorsScheme"));
  gFormats.chartNotes = pwclipboard::RegisterClipboardFormat(QStringLiteral("CF_PW60ChartNotesFormat"));
}

DNTreeBase::~DNTreeBase() {
  // Does nothing if the widget's destructor has already closed the tree.
  DestroyWindow();
}

// Fails when a tree already exists or no window handle can be made. tree_ is set only after the
// handle exists, so deleting the widget on failure does not call back into DestroyWindow.
BOOL DNTreeBase::Create(QWidget* parent, UINT id) {
  if (tree_) return FALSE;
  auto* tree = new DNTreeWidget(this, parent);
  tree->setObjectName(QStringLiteral("DNTree%1").arg(id));
  // Information tips come from the items' records.
  tree->setAttribute(Qt::WA_AlwaysShowToolTips);
  m_hWnd = pwmessages::ControlWindow(tree, QStringLiteral("DNTreeBase"));
  if (!m_hWnd) {
    delete tree;
    return FALSE;
  }
  tree_ = tree;
  // The procedure passed to SetWindowProc has to call the one it replaces, which is known only
  // once SetWindowProc returns. The shared holder is captured empty and filled by the assignment;
  // until then the call falls back to DefWindowProc.
  auto previous = std::make_shared<pwmessages::WindowProc>();
  *previous = pwmessages::SetWindowProc(m_hWnd, [this, previous](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    const LRESULT handled = WindowProc(message, w, l);
    if (handled != kNotHandled) return handled;
    return *previous ? (*previous)(h, message, w, l) : pwmessages::DefWindowProc(h, message, w, l);
  });
  // Without the bitmap the items show no icons.
  LoadImageList(&imageList, 16, kDNNavigatorBitmap, LR_LOADMAP3DCOLORS);
  return TRUE;
}

// Closes in a fixed order: mouse grab, timers, items, then handle and widget. A second call finds
// tree_ null and returns FALSE.
BOOL DNTreeBase::DestroyWindow() {
  if (!tree_) return FALSE;
  if (dragging) {
    // OnBeginDrag grabbed the mouse; closing in mid-drag has to give it back.
    tree_->viewport()->releaseMouse();
    dragging = false;
  }
  if (m_hWnd) {
    pwmessages::KillTimer(m_hWnd, kDNExpandTimer);
    pwmessages::KillTimer(m_hWnd, kDNScrollTimer);
  }
  // FALSE leaves the records registered and just clears their links to the items about to be
  // deleted.
  RemoveSubtree(GetRoot(), FALSE);
  DNTreeWidget* tree = tree_;
  // Both members are cleared before the window and the widget go, so calls that arrive during the
  // teardown, including the widget's destructor, see a closed tree.
  tree_ = nullptr;
  const HWND hwnd = m_hWnd;
  m_hWnd = 0;
  if (hwnd) pwmessages::DestroyWindow(hwnd);
  // From the control's own destructor the widget is already going.
  if (!inWidgetDestructor_) delete tree;
  return TRUE;
}

LRESULT DNTreeBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PWM_NAVIGATORNOTICE:
      // lParam is a pointer to the event, so the sender must keep the event alive until the
      // message has been handled.
      return OnDocumentEvent(int32_t(wParam), reinterpret_cast<const DNDocumentEvent*>(lParam));
    case WM_TIMER:
      OnTimer(uintptr_t(wParam));
      return 0;
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    default:
      // Tells the procedure installed in Create to pass the message on to the previous one.
      return kNotHandled;
  }
}

// ---- the base operations ----

BOOL DNTreeBase::RenameItem(QTreeWidgetItem*, const QString&) { return FALSE; }
BOOL DNTreeBase::OpenItem(QTreeWidgetItem*, int32_t) { return FALSE; }
void DNTreeBase::PopulateDocumentItem(DNItemDataStruct*, QTreeWidgetItem*) {}
UINT DNTreeBase::GetContextMenuId() { return contextMenuId; }
void DNTreeBase::SetContextMenuId(UINT id) { contextMenuId = id; }
// An empty tip makes the viewport hide the tooltip.
QString DNTreeBase::GetInfoTip(DNItemDataStruct*, int) { return QString(); }
void DNTreeBase::OnBeginDragItem(QTreeWidgetItem*, DNItemDataStruct*, int32_t) {}
// With this answer a drag over items shows the forbidden cursor, and OnDrop does not go on to
// DropOnItem.
int DNTreeBase::GetDropEffect(DNItemDataStruct*, DNItemDataStruct*) { return 0; }
BOOL DNTreeBase::DropOnItem(DNItemDataStruct*, DNItemDataStruct*) { return FALSE; }
void DNTreeBase::AdjustContextMenu(QMenu*) {}
QTreeWidgetItem* DNTreeBase::FindDataSheetItem(DNItemDataStruct*) { return nullptr; }

// Searches depth first, starting with the start item itself, for an exact, case-sensitive label.
// Empty text finds nothing, even if an item has an empty label.
QTreeWidgetItem* DNTreeBase::FindChildByText(const QString& text, QTreeWidgetItem* start) {
  if (text.isEmpty() || !start) return nullptr;
  if (start->text(0) == text) return start;
  for (int i = 0; i < start->childCount(); ++i) {
    QTreeWidgetItem* child = start->child(i);
    if (child->text(0) == text) return child;
    if (QTreeWidgetItem* found = FindChildByText(text, child)) return found;
  }
  return nullptr;
}

int32_t DNTreeBase::ItemId(const QTreeWidgetItem* item) { return item ? item->data(0, kDataRole).toInt() : 0; }

DNItemDataStruct* DNTreeBase::ItemRecord(const QTreeWidgetItem* item) {
  // The lookup takes the id by address, so it gets a local copy. Id 0 is answered with null
  // without a lookup.
  int32_t id = ItemId(item);
  return id ? GetNavItemData(&id) : nullptr;
}

QTreeWidgetItem* DNTreeBase::GetRoot() const {
  return tree_ && tree_->topLevelItemCount() ? tree_->topLevelItem(0) : nullptr;
}

QTreeWidgetItem* DNTreeBase::GetSelectedItem() const {
  if (!tree_) return nullptr;
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

// Adds an item without a record; the caller stores the id afterwards. A null parent puts it at the
// top level.
QTreeWidgetItem* DNTreeBase::InsertNavItem(const QString& text, int image, int selectedImage, QTreeWidgetItem* parent,
                                           BOOL editable_, BOOL draggable_, QTreeWidgetItem* after) {
  if (!tree_) return nullptr;
  auto* item = new QTreeWidgetItem(QStringList{text});
  QIcon icon;
  // An index outside the list adds no picture, which also covers a list that failed to load.
  if (imageList.GetImageCount() > image && image >= 0) icon.addPixmap(QPixmap::fromImage(imageList.GetImage(image)));
  if (selectedImage != image && selectedImage >= 0 && imageList.GetImageCount() > selectedImage)
    icon.addPixmap(QPixmap::fromImage(imageList.GetImage(selectedImage)), QIcon::Selected);
  item->setIcon(0, icon);
  item->setData(0, kDataRole, 0);
  // Qt's drag and drop flags are removed because dragging is decided by the draggable map, which
  // IsItemDraggable reads.
  Qt::ItemFlags flags = item->flags() & ~Qt::ItemIsDragEnabled & ~Qt::ItemIsDropEnabled;
  if (editable_) flags |= Qt::ItemIsEditable;
  else flags &= ~Qt::ItemIsEditable;
  item->setFlags(flags);
  QTreeWidgetItem* container = parent ? parent : tree_->invisibleRootItem();
  // With after at index 1 the new item lands at index 2. A null after, or one under another
  // parent, gives -1 and the item goes to the end.
  const int at = after ? container->indexOfChild(after) : -1;
  if (at >= 0) container->insertChild(at + 1, item);
  else container->addChild(item);
  // Both maps are keyed by the item's address, so ForgetFlags must erase the entries before
  // deletion; a later item could get the same address.
  editable[item] = editable_ != FALSE;
  draggable[item] = draggable_ != FALSE;
  return item;
}

QTreeWidgetItem* DNTreeBase::InsertNavItemRes(UINT stringId, int image, int selectedImage, QTreeWidgetItem* parent,
                                              BOOL editable_, BOOL draggable_, QTreeWidgetItem* after) {
  return InsertNavItem(Res(int(stringId)), image, selectedImage, parent, editable_, draggable_, after);
}

void DNTreeBase::SetItemTextRes(QTreeWidgetItem* item, UINT stringId) {
  if (item) item->setText(0, Res(int(stringId)));
}

// Walks in display order, a parent before its children, without recursion. A null start begins at
// the root.
QTreeWidgetItem* DNTreeBase::FindItemByData(QTreeWidgetItem* start, int32_t id) const {
  QTreeWidgetItem* item = start ? start : GetRoot();
  while (item) {
    // Looking for id 0 stops at the first item without a record; started at the root, that is the
    // root itself.
    if (ItemId(item) == id) return item;
    if (item->childCount()) {
      item = item->child(0);
      continue;
    }
    // The next sibling, else the next sibling of the nearest ancestor that has one.
    QTreeWidgetItem* next = nullptr;
    for (QTreeWidgetItem* up = item; up && !next; up = up->parent()) {
      QTreeWidgetItem* container = up->parent() ? up->parent() : tree_->invisibleRootItem();
      const int index = container->indexOfChild(up);
      if (index + 1 < container->childCount()) next = container->child(index + 1);
      if (up == start) break;
    }
    item = next;
  }
  return nullptr;
}

// Looks at the root's direct children and compares document pointers, so an id from deeper in a
// document's branch can still lead to its top entry.
QTreeWidgetItem* DNTreeBase::FindDocumentItem(CDocument* document) const {
  QTreeWidgetItem* root = GetRoot();
  if (!root || !document) return nullptr;
  for (int i = 0; i < root->childCount(); ++i) {
    const DNItemDataStruct* record = ItemRecord(root->child(i));
    if (record && record->document == document) return root->child(i);
  }
  return nullptr;
}

BOOL DNTreeBase::IsItemEditable(QTreeWidgetItem* item) const {
  const auto it = editable.find(item);
  // An item missing from the map counts as not editable.
  return it != editable.end() && it->second;
}

BOOL DNTreeBase::IsItemDraggable(QTreeWidgetItem* item) const {
  const auto it = draggable.find(item);
  return it != draggable.end() && it->second;
}

// Must run while the items still exist, since it recurses through the children. It also drops the
// drag and timer pointers to them, so a pending tick or the end of a drag does not use a deleted
// item.
void DNTreeBase::ForgetFlags(QTreeWidgetItem* item) {
  editable.erase(item);
  draggable.erase(item);
  if (item == scrollItem) scrollItem = nullptr;
  if (item == expandItem) expandItem = nullptr;
  if (item == dragItem) dragItem = nullptr;
  if (item == dropItem) dropItem = nullptr;
  if (tree_ && tree_->dropHighlight_ == item) tree_->dropHighlight_ = nullptr;
  for (int i = 0; i < item->childCount(); ++i) ForgetFlags(item->child(i));
}

void DNTreeBase::RemoveSubtree(QTreeWidgetItem* item, BOOL unregister) {
  if (!item) return;
  std::vector<QTreeWidgetItem*> all{item};
  // The list grows while it is walked, which collects the whole branch level by level. Indexes are
  // used because push_back may move the storage.
  for (size_t i = 0; i < all.size(); ++i)
    for (int c = 0; c < all[i]->childCount(); ++c) all.push_back(all[i]->child(c));
  for (QTreeWidgetItem* each : all) {
    // With unregister the records themselves are removed. Without it a record just loses its back
    // link, and only if that link still points at this item.
    if (unregister) RemoveNavItem(ItemId(each));
    else if (DNItemDataStruct* record = ItemRecord(each); record && record->treeItem == each)
      record->treeItem = nullptr;
  }
  ForgetFlags(item);
  // Comes last, since it also deletes the children that the steps above still read.
  delete item;
}

void DNTreeBase::ActivateDocument(CDocument* document, int32_t id) {
  if (!m_hWnd) return;
  DNDocumentEvent event;
  event.event = kDNDocActivate;
  event.document = document;
  // Sending waits for the answer, so the event may live on the stack. The message comes back
  // through WindowProc to OnDocumentEvent.
  pwmessages::SendMessage(m_hWnd, PWM_NAVIGATORNOTICE, WPARAM(id), reinterpret_cast<LPARAM>(&event));
}

DNSheetGrid* DNTreeBase::GetDataGrid(DNItemDataStruct* record) const {
  if (!record || !record->owner || !gGridLookup) return nullptr;
  return gGridLookup(record->owner);
}

BOOL DNTreeBase::GetSheetName(DNItemDataStruct* record, QString* name) const {
  DNSheetGrid* grid = GetDataGrid(record);
  if (!grid || !name) return FALSE;
  // The record holds a sheet number, not a position; the grid turns it into an index, negative
  // when there is no such sheet. GetSheetNameAt reports success as 0.
  const int index = grid->FindSheetByNumber(record->value);
  return index >= 0 && grid->GetSheetNameAt(index, name) == 0;
}

HWND DNTreeBase::GetNavigatorBarWindow() const {
  const HWND parent = m_hWnd ? pwmessages::GetParent(m_hWnd) : 0;
  // The bar is two levels above the control's window; a missing level gives 0 and the callers post
  // nothing.
  return parent ? pwmessages::GetParent(parent) : 0;
}

// Does nothing for a null owner, an owner without a window, or a view with no frame above it.
void DNTreeBase::ActivateOwnerFrame(CWnd* owner) {
  QWidget* widget = owner && owner->m_hWnd ? pwmessages::WindowWidget(owner->m_hWnd) : nullptr;
  // The document frame is the nearest window or sub-window above the view.
  QWidget* frame = widget;
  while (frame && !frame->isWindow() && !frame->inherits("QMdiSubWindow")) frame = frame->parentWidget();
  if (!frame) return;
  // The restore command for a minimised frame, else no change of its show state.
  if (frame->isMinimized()) frame->showNormal();
  frame->activateWindow();
  frame->setFocus();
}

// ---- document events ----

LRESULT DNTreeBase::OnDocumentEvent(int32_t id, const DNDocumentEvent* event) {
  if (!tree_ || !event) return 0;
  // The root is made on the first event rather than in Create. The maps are emptied together with
  // the tree so that they hold no stale addresses.
  if (!GetRoot()) {
    tree_->clear();
    editable.clear();
    draggable.clear();
    InsertNavItemRes(kStrAllDocuments, kDNImageSlidesRoot, kDNImageSlidesRoot, nullptr, FALSE, TRUE);
    if (GetRoot()->childCount() == 0) SetItemTextRes(GetRoot(), kStrAllDocuments);
  }
  int32_t lookup = id;
  DNItemDataStruct* record = id ? GetNavItemData(&lookup) : nullptr;
  const QString label = DNDocumentLabel(record, event->event, event->text);
  QTreeWidgetItem* root = GetRoot();
  switch (event->event) {
    case kDNDocActivate: {
      if (QTreeWidgetItem* item = FindItemByData(root, id)) tree_->setCurrentItem(item);
      if (pwmessages::MainFrameWindow() && record) ActivateOwnerFrame(record->owner);
      break;
    }
    case kDNDocSaved:
      // Going through the record's document renames the document's entry even when the id belongs
      // to an item below it. Without a record the id itself is searched for.
      if (QTreeWidgetItem* item = record ? FindDocumentItem(record->document) : FindItemByData(root, id))
        item->setText(0, label);
      break;
    case kDNDocClosed: {
      QTreeWidgetItem* item = record ? FindDocumentItem(record->document) : nullptr;
      if (!item && id) item = FindItemByData(root, id);
      // The root stays even if the search ends at it; the rest of the tree hangs from it.
      if (item && item != root) RemoveSubtree(item, FALSE);
      if (root->childCount() == 0) SetItemTextRes(root, kStrNoDocuments);
      // Unregistering comes after the record's document has been read and its branch removed.
      RemoveNavItem(id);
      tree_->viewport()->repaint();
      break;
    }
    default: {
      // A document already in the tree is not added twice. Id 0 ends here too, because the root
      // carries 0.
      if (FindItemByData(root, id)) break;
      if (root->childCount() == 0) SetItemTextRes(root, kStrAllDocuments);
      QTreeWidgetItem* item = InsertNavItem(label, kDNImageDocument, kDNImageDocument, root, FALSE, FALSE);
      // The id and the back link are set before PopulateDocumentItem, so ItemRecord already works
      // for the new item while its children are added.
      item->setData(0, kDataRole, id);
      if (record) record->treeItem = item;
      PopulateDocumentItem(record, item);
      root->setExpanded(true);
      tree_->scrollToItem(item);
      tree_->setCurrentItem(item);
      tree_->viewport()->repaint();
      break;
    }
  }
  return 0;
}

// ---- drag ----

bool DNTreeBase::IsUnder(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) const {
  // Starts at the parent, so an item is not under itself; the callers compare for equality
  // separately.
  for (const QTreeWidgetItem* up = item ? item->parent() : nullptr; up; up = up->parent())
    if (up == ancestor) return true;
  return false;
}

void DNTreeBase::SetDropCursor(int code) {
  if (!tree_) return;
  // 0 forbids, 3 leaves the cursor as it is, and other codes show the arrow.
  if (code == 0) tree_->viewport()->setCursor(Qt::ForbiddenCursor);
  else if (code != 3) tree_->viewport()->setCursor(Qt::ArrowCursor);
}

void DNTreeBase::OnBeginDrag(QTreeWidgetItem* item) {
  // The root is inserted as draggable but has id 0, so it is refused here.
  if (!item || !ItemId(item) || !IsItemDraggable(item)) return;
  dragItem = item;
  dropItem = nullptr;
  // The tree keeps the mouse until the button is released; no drag image is shown, the drop
  // highlight and the cursor carry the feedback.
  tree_->viewport()->grabMouse();
  dragRecord = ItemRecord(item);
  dragging = true;
  OnBeginDragItem(item, dragRecord, ItemId(item));
}

// Runs on each move of a drag. It records the drop target, arms the expand and scroll timers, and
// sets the cursor from what a drop here would do.
void DNTreeBase::OnDragMove(QPoint viewportPos, QPoint globalPos) {
  QTreeWidgetItem* over = tree_->itemAt(viewportPos);
  if (over) {
    tree_->SetDropHighlight(over);
    dropItem = over;
    // The comparison with expandItem keeps small moves over one closed branch from restarting its
    // timer.
    if (over->childCount() && !over->isExpanded() && over != expandItem) {
      expandItem = over;
      pwmessages::SetTimer(m_hWnd, kDNExpandTimer, kDNExpandDelayMs, nullptr);
    }
    // The item at the top left corner is the first visible row; hovering over it asks for
    // scrolling up.
    QTreeWidgetItem* firstVisible = tree_->itemAt(QPoint(1, 1));
    if (over == firstVisible && over != GetRoot()) {
      QTreeWidgetItem* container = over->parent() ? over->parent() : tree_->invisibleRootItem();
      const int index = container->indexOfChild(over);
      // At index 3 the target is the sibling at index 2; at index 0 it is the parent.
      scrollItem = index > 0 ? container->child(index - 1) : over->parent();
      if (scrollItem) pwmessages::SetTimer(m_hWnd, kDNScrollTimer, kDNScrollDelayMs, nullptr);
    } else if (over != expandItem) {
      // Finds a row to scroll down to: the first child, else the next sibling, else the parent's
      // next sibling. A branch waiting to expand is left out, so it does not scroll away first.
      QTreeWidgetItem* next = over->childCount() ? over->child(0) : nullptr;
      for (QTreeWidgetItem* up = over; !next && up; up = up->parent()) {
        QTreeWidgetItem* container = up->parent() ? up->parent() : tree_->invisibleRootItem();
        const int index = container->indexOfChild(up);
        if (index + 1 < container->childCount()) next = container->child(index + 1);
        if (up != over) break;  // the next sibling of the parent, no further
      }
      scrollItem = next;
      if (next) {
        const QRect label = tree_->visualItemRect(next);
        QRect shown = tree_->viewport()->rect();
        // A strip as high as the horizontal scroll bar counts as out of view, so a row reaching
        // into it is scrolled as well.
        shown.setBottom(shown.bottom() - tree_->horizontalScrollBar()->sizeHint().height());
        if (!label.isValid() || !shown.contains(label.bottomRight()))
          pwmessages::SetTimer(m_hWnd, kDNScrollTimer, kDNScrollDelayMs, nullptr);
      }
    }
    // Dropping an item on itself is refused without asking GetDropEffect; the next line refuses
    // its own descendants.
    int code = dropItem != dragItem ? GetDropEffect(dragRecord, ItemRecord(dropItem)) : 0;
    if (IsUnder(dropItem, dragItem)) code = 0;
    SetDropCursor(code);
    return;
  }
  QWidget* under = QApplication::widgetAt(globalPos);
  // Over an empty part of the tree, or over no widget, the cursor and dropItem keep their last
  // values.
  if (!under || under == tree_ || tree_->isAncestorOf(under)) return;
  PWDrawingWindow* drawing = DrawingWndOf(WindowOfWidgetChain(under));
  int code = 0;
  // Outside the tree a style set kind is allowed over a drawing of its own document. Other kinds
  // and other windows show the forbidden cursor.
  if (drawing && dragRecord && IsStyleSetKind(dragRecord->kind))
    code = drawing->GetDocument() && static_cast<CDocument*>(drawing->GetDocument()) == dragRecord->document ? 1 : 0;
  SetDropCursor(code);
}

void DNTreeBase::OnTimer(uintptr_t id) {
  if (!tree_) return;
  if (id == kDNExpandTimer) {
    // The state is checked again because the button may have been released, or the item removed,
    // since the timer was set.
    if (leftDown_ && dragging && expandItem) {
      expandItem->setExpanded(true);
      tree_->viewport()->update();
      expandItem = nullptr;
    }
    // Killed after its first tick, whether or not it acted, so the timer works as a single shot;
    // the scroll timer does the same.
    pwmessages::KillTimer(m_hWnd, kDNExpandTimer);
  } else if (id == kDNScrollTimer) {
    if (leftDown_ && dragging && scrollItem && scrollItem != expandItem) {
      tree_->scrollToItem(scrollItem);
      tree_->viewport()->update();
      scrollItem = nullptr;
    }
    pwmessages::KillTimer(m_hWnd, kDNScrollTimer);
  }
}

void DNTreeBase::OnDrop(QPoint globalPos) {
  // An ordinary click also ends here, since the release handler calls this for each left release.
  if (!dragging) return;
  tree_->viewport()->releaseMouse();
  tree_->viewport()->unsetCursor();
  // Cleared before the drop runs, so the drop code and the highlight work with a finished drag.
  dragging = false;
  tree_->SetDropHighlight(nullptr);
  QWidget* under = QApplication::widgetAt(globalPos);
  if (under && under != tree_ && !tree_->isAncestorOf(under)) {
    if (dragRecord && IsStyleSetKind(dragRecord->kind)) DropOnWindow(dragRecord, WindowOfWidgetChain(under));
  } else if (dropItem) {
    // A branch cannot be dropped on itself or into itself; the drag ends with no change to the
    // selection.
    if (dropItem == dragItem || IsUnder(dropItem, dragItem)) {
      dragRecord = nullptr;
      return;
    }
    tree_->setCurrentItem(dropItem);
    DNItemDataStruct* target = ItemRecord(dropItem);
    // The effect is asked for again because the code computed during the move was not kept.
    if (GetDropEffect(dragRecord, target)) DropOnItem(dragRecord, target);
  }
  dragRecord = nullptr;
  expandItem = nullptr;
}

// ---- mouse, tips, labels ----

void DNTreeBase::OnItemClicked(QTreeWidgetItem*) {}

// Works on the selected item, expanding it before OpenItem runs. True keeps Qt from handling the
// double click too; without a selection Qt gets it.
bool DNTreeBase::OnDoubleClick() {
  QTreeWidgetItem* item = GetSelectedItem();
  if (!item) return false;
  if (!item->isExpanded()) item->setExpanded(true);
  OpenItem(item, ItemId(item));
  return true;
}

QString DNTreeBase::InfoTipOf(QTreeWidgetItem* item) {
  DNItemDataStruct* record = ItemRecord(item);
  // No tips during a drag, where the highlight and cursor carry the feedback.
  if (dragging || !record) return QString();
  return GetInfoTip(record, kInfoTipChars).left(kInfoTipChars - 1);
}

bool DNTreeBase::OnEndLabelEdit(QTreeWidgetItem* item, const QString& text) { return RenameItem(item, text) != FALSE; }

bool DNTreeBase::EditSelectedLabel() {
  QTreeWidgetItem* item = GetSelectedItem();
  if (!item || !tree_ || !IsItemEditable(item)) return false;
  // EditKeyPressed is the one trigger the widget allows, so the edit has to be started under that
  // name.
  return tree_->edit(tree_->indexFromItem(item), QAbstractItemView::EditKeyPressed, nullptr);
}

void DNTreeBase::OnRightButtonDown(QPoint viewportPos) {
  QTreeWidgetItem* item = tree_->itemAt(viewportPos);
  if (!item) return;
  // Selecting first matters because OnCommand and the rename check act on the selected item, not
  // on the one under the pointer.
  tree_->setCurrentItem(item);
  ShowContextMenu(viewportPos);
  tree_->SetDropHighlight(nullptr);
}

// The point is in viewport coordinates. (-1, -1) means there is no position to use, and the menu
// then opens at (5, 5) of the widget.
void DNTreeBase::ShowContextMenu(QPoint point) {
  if (!tree_) return;
  const QPoint client = point == QPoint(-1, -1) ? QPoint(5, 5) : point;
  const QPoint screen = point == QPoint(-1, -1) ? tree_->mapToGlobal(client) : tree_->viewport()->mapToGlobal(client);
  tree_->viewport()->setCursor(Qt::ArrowCursor);
  const auto items = pwresources::LoadMenuResource(int32_t(GetContextMenuId()));
  if (!items || items->empty() || items->front().kind != pwresources::MenuResourceItem::Popup) return;
  // The tree's own actions: the commands' shared actions would carry this menu's greying.
  QMenu popup(tree_);
  popup.setObjectName(QStringLiteral("DocumentNavigatorMenu"));
  // Takes the direct children of the first popup; nested popups are skipped.
  for (const auto& entry : items->front().children) {
    if (entry.kind == pwresources::MenuResourceItem::Separator) {
      popup.addSeparator();
    } else if (entry.kind == pwresources::MenuResourceItem::Item) {
      QAction* action = popup.addAction(entry.text);
      // The command number travels in the action's data, where the greying below and the final
      // send read it.
      action->setData(uint(entry.id));
    }
  }
  AdjustContextMenu(&popup);
  // Runs after AdjustContextMenu, so a rename action added there is greyed too when the selected
  // label cannot be edited.
  for (QAction* action : popup.actions())
    if (action->data().toUInt() == kCmdRenameNavItem && !IsItemEditable(GetSelectedItem())) action->setEnabled(false);
  QAction* chosen = popup.exec(screen);
  if (chosen && chosen->isEnabled() && m_hWnd)
    pwmessages::SendMessage(m_hWnd, WM_COMMAND, WPARAM(chosen->data().toUInt()), 0);
}

// True means the key was used up and goes no further.
bool DNTreeBase::PreTranslateKey(QKeyEvent* e) {
  const bool control = e->modifiers() & Qt::ControlModifier;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const int key = e->key();
  if (tree_->IsEditingLabel()) {
    // A key the editor leaves comes back to the tree through its parents: it ends here.
    if (forwardingKey_) return true;
    // Enter, Delete, Escape and Control combinations go straight to the editor, so during an edit
    // Delete removes text and not the item. Other keys return false and take the normal way.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Delete || key == Qt::Key_Escape || control) {
      QKeyEvent copy(e->type(), key, e->modifiers(), e->text());
      // Set around the synchronous send, so a key the editor ignores and that comes back is
      // stopped above instead of being forwarded again without end.
      forwardingKey_ = true;
      QApplication::sendEvent(tree_->LabelEditor(), &copy);
      forwardingKey_ = false;
      return true;
    }
    return false;
  }
  if (control) {
    UINT command = 0;
    if (key == Qt::Key_C || key == Qt::Key_Insert) command = kCmdCopy;
    else if (key == Qt::Key_V) command = kCmdPaste;
    else if (key == Qt::Key_X) command = kCmdCut;
    if (command) pwmessages::SendMessage(m_hWnd, WM_COMMAND, WPARAM(command), 0);
    // False even after a command was sent, so the key still goes on to OnKeyDown and Qt.
    return false;
  }
  if (shift) {
    if (key == Qt::Key_Insert) pwmessages::SendMessage(m_hWnd, WM_COMMAND, WPARAM(kCmdPaste), 0);
    // Shift combinations end here, so Shift+Delete does not reach the deletion below.
    return false;
  }
  QTreeWidgetItem* item = GetSelectedItem();
  if (!item) return false;
  if (key == Qt::Key_Delete) {
    if (CanDeleteItem(ItemRecord(item), item)) {
      // TRUE also unregisters the records of the whole branch.
      RemoveSubtree(item, TRUE);
      return true;
    }
    return false;
  }
  if (key == Qt::Key_F2) {
    EditSelectedLabel();
    // F2 is used up even when the label cannot be edited.
    return true;
  }
  return false;
}

void DNTreeBase::OnKeyDown(QKeyEvent* e) {
  const bool shiftF10 = e->key() == Qt::Key_F10 && (e->modifiers() & Qt::ShiftModifier);
  if (!shiftF10 && e->key() != Qt::Key_Menu) return;
  QTreeWidgetItem* item = GetSelectedItem();
  const QRect label = item ? tree_->visualItemRect(item) : QRect();
  // Opens at the label's top right corner; with no selection or an invalid rectangle the fixed
  // position is used.
  ShowContextMenu(label.isValid() ? label.topRight() : QPoint(-1, -1));
}

// ---- commands ----

BOOL DNTreeBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The command number is in the low word of wParam.
  const UINT command = UINT(wParam & 0xFFFF);
  QTreeWidgetItem* item = GetSelectedItem();
  DNItemDataStruct* record = ItemRecord(item);
  // With no selection both item and record are null when they reach the handlers. Apart from the
  // rename, which returns at once, commands go on to CWnd::OnCommand after their handler.
  switch (command) {
    case kCmdCut: OnCut(record, item); break;
    case kCmdCopy: OnCopy(record, item); break;
    case kCmdPaste: OnPaste(record, item); break;
    case kCmdPasteColorSet: OnPasteColorSet(record, item); break;
    case kCmdSetDefault: OnSetDefault(record, item); break;
    case kCmdClear: OnClear(record, item); break;
    case kCmdRenameNavItem:
      EditSelectedLabel();
      return TRUE;
    default: break;
  }
  return CWnd::OnCommand(wParam, lParam);
}

// ---- charts and data sheets ----

void DNTreeBase::ShowChartData(DNItemDataStruct* record, BOOL select) {
  if (!record || !record->owner || !record->page || !record->event) return;
  const HWND view = record->owner->m_hWnd;
  if (!view) return;
  // The page pointer is untyped, so records that reach this point must hold a canvas bag there.
  const auto* bag = static_cast<const tagPWCanvasBag*>(record->page);
  const int count = int(pwmessages::SendMessage(view, PWM_VIEWCANVASCOUNT, 0, 0));
  int found = -1;
  // The canvas is found by name and the first match ends the loop. The buffer is zeroed on each
  // pass, so a name from the previous one cannot be matched again.
  for (int i = 0; i < count && found < 0; ++i) {
    char16_t name[kCanvasNameChars] = {};
    pwmessages::SendMessage(view, PWM_GETCANVASNAME, WPARAM(i), reinterpret_cast<LPARAM>(name));
    if (QString::fromUtf16(name) == bag->name) found = i;
  }
  if (found < 0) return;
  // Done only after the canvas was found, so a failed search leaves the focus where it was.
  ActivateOwnerFrame(record->owner);
  // The canvas is selected before the object on it.
  pwmessages::SendMessage(view, PWM_SELECTCANVAS, WPARAM(found), 1);
  pwmessages::SendMessage(view, PWM_SELECTNAVOBJECT, WPARAM(record->event->chartRef), LPARAM(record->event->canvasId));
  // The tab highlight is optional: without a grid or a matching sheet the chart is still shown.
  if (DNSheetGrid* grid = GetDataGrid(record)) {
    const int index = grid->FindSheetByNumber(record->event->sheetNumber);
    if (index >= 0) grid->HighlightSheetTab(index, select);
  }
}

void DNTreeBase::ShowChartDataAndSelect(DNItemDataStruct* record) { ShowChartData(record, FALSE); }

BOOL DNTreeBase::RenameDataSheet(int32_t id, const QString& text, BOOL tellAfter) {
  int32_t lookup = id;
  DNItemDataStruct* record = GetNavItemData(&lookup);
  DNSheetGrid* grid = GetDataGrid(record);
  if (!grid) return FALSE;
  const int index = grid->FindSheetByNumber(record->value);
  for (int i = 0; i < grid->GetSheetCount(); ++i) {
    QString name;
    // The sheet's own name is skipped, so changing just its case, "data 1" to "Data 1", is
    // possible. Another sheet's name blocks the rename regardless of case.
    if (i == index || grid->GetSheetNameAt(i, &name) != 0) continue;
    if (name.compare(text, Qt::CaseInsensitive) == 0) {
      pwui::MessageBox(m_hWnd, Res(kStrSheetNameTaken), QString(), MB_OK);
      return FALSE;
    }
  }
  // The grid confirms by returning the sheet's number; another value means the name was not taken.
  if (grid->SetSheetData(index, record->value, &text, tellAfter) != record->value) return FALSE;
  // Posted, not sent, so the bar handles it after this call has returned and the label edit can
  // finish.
  if (const HWND bar = GetNavigatorBarWindow())
    pwmessages::PostMessage(bar, PWM_NAVRENAMESHEET, reinterpret_cast<WPARAM>(this), LPARAM(id));
  // An owner that is not a view has no document to mark, and the rename still succeeds.
  if (auto* view = dynamic_cast<CView*>(record->owner); view && view->GetDocument())
    view->GetDocument()->SetModifiedFlag(TRUE);
  return TRUE;
}

BOOL DNTreeBase::RenameChart(int32_t id, const QString& text) {
  int32_t lookup = id;
  DNItemDataStruct* record = GetNavItemData(&lookup);
  if (text.isEmpty() || !record || !record->event) return FALSE;
  // Brings the chart's canvas to the front first, because the title is set on the view's current
  // drawing window.
  ShowChartData(record, FALSE);
  auto* view = dynamic_cast<PWChartViewWindow*>(record->owner);
  PWDrawingWindow* window = view ? view->GetCurrentDrawingWindow() : nullptr;
  CPWCanvas* canvas = window ? window->GetCanvas() : nullptr;
  if (!canvas || !canvas->SetChartTitle(record->event->chartId, reinterpret_cast<const char16_t*>(text.utf16()), false))
    return FALSE;
  if (const HWND bar = GetNavigatorBarWindow()) {
    // The name is cut to 255 characters. Clearing the field before the copy leaves no tail of a
    // longer earlier name.
    const QString name = text.left(255);
    std::memset(record->event->chartName, 0, sizeof record->event->chartName);
    std::memcpy(record->event->chartName, name.utf16(), size_t(name.size()) * sizeof(char16_t));
    record->event->code = 2;
    // The record is filled in before the post, so the new name is in place when the bar handles
    // the message.
    pwmessages::PostMessage(bar, PWM_NAVRENAMECHART, reinterpret_cast<WPARAM>(this), LPARAM(id));
  }
  // view cannot be null here, because a canvas was found through it.
  if (view->GetDocument()) view->GetDocument()->SetModifiedFlag(TRUE);
  return TRUE;
}
