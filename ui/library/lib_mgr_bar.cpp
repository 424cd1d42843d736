/*
 * Runs the docking bar that shows a chart library as two thumbnail lists, pictures and chart
 * templates, and carries items between the library, a canvas and the clipboard. The bar owns the
 * open libraries and writes the current one's record into the window record behind each list's
 * port, so code that knows just a port can reach the templates. The lists turn mouse, menu and
 * label events into item ids and hand them to the bar, which asks the current library to act.
 * Opening, choosing and closing a library meet in ShowLibrary, which saves the library being left,
 * redirects both ports and refills the lists. The lists need their windows and ports from Create
 * before any of this works, and a library has to leave the ports when it is deleted.
 */
#include "ui/library/lib_mgr_bar.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QTimer>
#include <QFileInfo>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>
#include <cstring>
#include <set>

#include "core/core_vars.h"
#include "core/intl_data_mgr.h"
#include "core/port_links.h"
#include "objects/clipboard_formats.h"
#include "platform/clipboard/clipboard.h"
#include "model/canvas.h"
#include "draw/page_coords.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "platform/bytes.h"
#include "platform/file/data_folder.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/icon.h"
#include "platform/messages/control_window.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/profile/profile.h"
#include "platform/resources/bitmap_resource.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "toolbox/gworld.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/utilities.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/controls/tab_wind_3d.h"
#include "ui/layout/bk_menu_button.h"
#include "ui/library/library_file_list.h"
#include "ui/library/library_placement.h"
#include "ui/library/library_scrap_adapters.h"
#include "ui/library/name_lib_item_dlg.h"

IMPLEMENT_DYNAMIC(CLibListCtrl, CWnd)
IMPLEMENT_DYNAMIC(LibMgrBar, CSizingControlBar)

namespace {

constexpr int kLibraryWindowRecordBytes = 584;
constexpr int kLibraryWindowKind = 3;
constexpr UINT kCmdNewLibrary = 32931;
constexpr UINT kCmdOpenLibrary = 32837;
constexpr UINT kCmdCloseLibrary = 33061;
constexpr UINT kCmdLibraryMenuButton = 32795;
constexpr char kBarSection[] = "LibraryMgrBar";
constexpr char16_t kLibraryFilter[] =
    u"Plotwell 7 ライブラリ (*.lb7)|*.lb7|Plotwell 6 ライブラリ (*.lb6)|*.lb6|以前の Plotwell ライブラリ (*.lbr)|*.lbr||";
// Every kind of library the program reads, its own shipped one (.wsl) included.
constexpr char16_t kOpenLibraryFilter[] =
    u"すべてのライブラリ (*.lb7;*.lb6;*.lbr;*.wsl)|*.lb7;*.lb6;*.lbr;*.wsl|Plotwell 7 ライブラリ (*.lb7)|*.lb7|"
    u"Plotwell 6 ライブラリ (*.lb6)|*.lb6|以前の Plotwell ライブラリ (*.lbr)|*.lbr|Plotwell 付属ライブラリ (*.wsl)|*.wsl||";

// The lists alive now, entered by the constructor and removed by the destructor, so that
// FromWidget can get from a plain Qt widget back to the list object that drives it.
std::set<CLibListCtrl*>& LiveLists() {
  static std::set<CLibListCtrl*> lists;
  return lists;
}

QString Text(int id, const char* fallback) {
  const auto text = pwresources::LoadStringResource(id);
  return text ? *text : QString::fromUtf8(fallback);
}

void Say(HWND owner, int id, const char* fallback, int titleId, const char* titleFallback, UINT type) {
  pwui::MessageBox(owner, Text(id, fallback), titleId ? Text(titleId, titleFallback) : QString(), type);
}

// The name may fill all 64 units without a terminator, so the scan stops at 64 as well as at a
// zero.
QString TemplateName(const LibraryTemplate* t) {
  int n = 0;
  while (n < 64 && t->name[n]) ++n;
  return QString::fromUtf16(t->name, n);
}

QString LabelOf(const QListWidgetItem* item) { return item ? item->text() : QString(); }

}  // namespace

// The list's own drag: a press on an item that moves past the drag distance captures the mouse,
// and the release drops the item where it is.
class DragFilter : public QObject {
 public:
  DragFilter(CLibListCtrl* list, QObject* parent) : QObject(parent), list_(list) {}
  // Returning true keeps an event from the list widget. The filter sits on both the list and its
  // viewport, because key presses arrive at the first and mouse events at the second.
  bool eventFilter(QObject*, QEvent* event) override {
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse && event->type() != QEvent::KeyPress) return false;
    switch (event->type()) {
      case QEvent::KeyPress:
        // While a label is being edited, Delete belongs to the text editor and must not remove the
        // item.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !list_->IsEditing()) {
          list_->OnDeleteItem();
          return true;
        }
        return false;
      case QEvent::MouseButtonPress:
        // The press is noted but passed on, so the list still selects the item under it;
        // OnBeginDrag later refuses to start without a selection. Moves shorter than the drag
        // distance leave the press an ordinary click.
        if (mouse->button() == Qt::LeftButton) pressed_ = mouse->globalPosition().toPoint();
        return false;
      case QEvent::MouseMove:
        if (!list_->IsDragging() && (mouse->buttons() & Qt::LeftButton) && !list_->IsEditing() &&
            (mouse->globalPosition().toPoint() - pressed_).manhattanLength() >= QApplication::startDragDistance())
          list_->OnBeginDrag();
        return list_->IsDragging();
      case QEvent::MouseButtonRelease:
        if (!list_->IsDragging() || mouse->button() != Qt::LeftButton) return false;
        // The mouse is captured, so the release may lie far outside the list; the screen position
        // is what can still be matched to another window.
        list_->OnLButtonUp(mouse->globalPosition().toPoint());
        return true;
      default:
        return false;
    }
  }

 private:
  CLibListCtrl* list_;
  QPoint pressed_;
};

// --- The item lists ---

CLibListCtrl::CLibListCtrl() : list_(new QListWidget) {
  LiveLists().insert(this);
  list_->setViewMode(QListView::IconMode);
  list_->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
  list_->setGridSize(QSize(kThumbnailSide + 16, kThumbnailSide + 36));
  list_->setMovement(QListView::Static);
  list_->setResizeMode(QListView::Adjust);
  list_->setWrapping(true);
  list_->setWordWrap(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  list_->setDragEnabled(false);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The list widget is the context object of these connections, so they end together with it.
  QObject::connect(list_.data(), &QWidget::customContextMenuRequested, list_.data(),
                   [this](const QPoint& at) { OnContextMenu(list_->viewport()->mapToGlobal(at)); });
  auto* filter = new DragFilter(this, list_);
  list_->viewport()->installEventFilter(filter);
  list_->installEventFilter(filter);
  QObject::connect(list_.data(), &QListWidget::itemChanged, list_.data(), [this](QListWidgetItem* item) {
    // Qt reports an item change for text set by the program too; settingLabel_ is raised around
    // such changes so that they are not taken for a rename by the user.
    if (settingLabel_) return;
    // A copy, because OnEndLabelEdit takes the old label by reference and assigns editStartText_
    // itself.
    const QString previous = editStartText_;
    OnEndLabelEdit(item, previous);
  });
  // An edit that changes nothing reports no change: its end is seen when the editor closes.
  QObject::connect(list_->itemDelegate(), &QAbstractItemDelegate::closeEditor, list_.data(), [this] {
    if (editing_) OnEndLabelEdit(list_->currentItem(), editStartText_);
  });
  QObject::connect(list_.data(), &QListWidget::itemDoubleClicked, list_.data(),
                   [this](QListWidgetItem* item) { editStartText_ = LabelOf(item), OnBeginLabelEdit(); });
  // An edit begun from the keyboard comes with no double click, so the label it starts from is
  // noted as soon as its item becomes current.
  QObject::connect(list_.data(), &QListWidget::currentItemChanged, list_.data(),
                   [this](QListWidgetItem* item, QListWidgetItem*) { editStartText_ = LabelOf(item); });
}

CLibListCtrl::~CLibListCtrl() {
  OnDestroy();
  LiveLists().erase(this);
  // Once placed, the widget has a Qt parent that deletes it; before that it is still this object's
  // own.
  if (!placed_) delete list_.data();
}

// Climbs from the widget to its ancestors, since a hit is usually the viewport or an open label
// editor inside the list and not the list itself. Null when no ancestor is a live list.
CLibListCtrl* CLibListCtrl::FromWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    for (CLibListCtrl* list : LiveLists()) {
      if (list->list_.data() == w) return list;
    }
  }
  return nullptr;
}

CLibListCtrl* CLibListCtrl::FromScreenPoint(QPoint screen) { return FromWidget(QApplication::widgetAt(screen)); }

bool CLibListCtrl::OnCreate() {
  // A second call does nothing and answers true while the port stands. Without a list widget there
  // is nothing to attach to, and the answer is false.
  if (port_ || !list_) return port_ != nullptr;
  m_hWnd = pwmessages::ControlWindow(list_, QStringLiteral("LibListCtrl"));
  if (!m_hWnd) return false;
  GrafPtr port = pwml_CreatePortAssociation(reinterpret_cast<void*>(uintptr_t(m_hWnd)), nullptr, 0);
  if (!port) return false;
  Handle record = pwml_NewHandleClear(kLibraryWindowRecordBytes);
  if (!record) {
    pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(port));
    return false;
  }
  InitWindowRecord(record);
  SetWindowProcType(record, kLibraryWindowKind);
  WindowRecordOf(record)->flags = 384;
  SetPortWindowRecord(port, record);
  // Set last, after window, port and record are all in place, so a non-null port_ stands for a
  // complete set; the failing paths above give back what they had made.
  port_ = port;
  return true;
}

// Can run twice, from the bar's DestroyWindow and again from the destructor: the second time port_
// is null and it stops after emptying the list.
void CLibListCtrl::OnDestroy() {
  if (list_) RemoveAllItems();
  if (!port_) return;
  if (Handle record = GetPortWindowRecord(port_)) {
    // The library record belongs to its library, not to the window.
    if (WindowRecord* w = WindowRecordOf(record)) w->objectList = 0;
    // The port lets go of the record before the record is disposed, so that it does not name freed
    // memory in between.
    SetPortWindowRecord(port_, nullptr);
    pwml_DisposeHandle(record);
  }
  pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(port_));
  port_ = nullptr;
}

// Adds a row with a thumbnail, the template's name and, under UserRole, the item id by which later
// commands find the template. The picture is just drawn here and stays the caller's to dispose.
// One that cannot be drawn gets a plain white thumbnail, so the item can still be selected,
// renamed or deleted. Bit 16 of the content flags asks for the corner badge.
bool CLibListCtrl::InsertLibraryItem(const LibraryTemplate* t, Handle picture) {
  if (!picture || !list_ || !t) return false;
  QImage bitmap;
  const Rect icon{0, 0, kThumbnailSide, kThumbnailSide};
  if (!owner_ || !owner_->DrawPictureToBitmap(reinterpret_cast<PicHandle>(picture), &bitmap, icon,
                                              (t->contentFlags & 16) != 0)) {
    bitmap = QImage(kThumbnailSide, kThumbnailSide, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
  }
  auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(bitmap)), TemplateName(t));
  item->setData(Qt::UserRole, t->itemId);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  settingLabel_ = true;
  list_->addItem(item);
  settingLabel_ = false;
  // A picture item without a name goes straight into label editing. The request is posted, not
  // called, so that the caller can finish adding items and switching tabs before an editor opens.
  if (t->kind == 5 && item->text().isEmpty() && m_hWnd)
    pwmessages::PostMessage(m_hWnd, PWM_EDITITEMLABEL, WPARAM(list_->row(item)), 0);
  return true;
}

void CLibListCtrl::RemoveAllItems() {
  settingLabel_ = true;
  list_->clear();
  settingLabel_ = false;
}

int CLibListCtrl::GetSelectedIndex() const {
  if (!list_) return -1;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->isSelected()) return i;
  return -1;
}

int32_t CLibListCtrl::ItemIdAt(int index) const {
  QListWidgetItem* item = list_ ? list_->item(index) : nullptr;
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

// A null point is passed on, and the bar then uses the origin (0, 0). The answer is 0 when there
// is no bar, no canvas or no selection.
int CLibListCtrl::ApplySelectedItem(CPWCanvas* canvas, const LPoint* at) {
  const int index = GetSelectedIndex();
  if (!owner_ || !canvas || index < 0) return 0;
  return owner_->ApplyItem(port_, canvas, ItemIdAt(index), at);
}

void CLibListCtrl::OnBeginDrag() {
  if (GetSelectedIndex() < 0 || !list_) return;
  dragging_ = true;
  // With the mouse grabbed, moves and the release keep coming to the viewport after the pointer
  // has left the bar.
  list_->viewport()->grabMouse(Qt::ClosedHandCursor);
}

bool CLibListCtrl::OnLButtonUp(QPoint screen) {
  if (!dragging_) return false;
  // The drag ends and the mouse is released before anything that can fail, so that none of the
  // early returns below leaves the mouse captured.
  dragging_ = false;
  if (list_) list_->viewport()->releaseMouse();
  // The main frame names the port under the point, and that port's window its canvas.
  POINT point{screen.x(), screen.y()};
  GrafPtr port = nullptr;
  const HWND frame = pwmessages::MainFrameWindow();
  // Both messages answer through a pointer in their parameters: the frame writes the port under
  // the screen point, and the port's window writes its canvas. A drop where either finds nothing
  // is ignored.
  if (!frame || !pwmessages::SendMessage(frame, PWM_FRAMECOMMAND, WPARAM(&point), LPARAM(&port)) || !port)
    return false;
  CPWCanvas* canvas = nullptr;
  const HWND window = HWND(uintptr_t(pwml_GetPortNativeWindow(port)));
  if (!window || !pwmessages::SendMessage(window, PWM_GETCANVAS, WPARAM(&canvas), 0) || !canvas) return false;
  POINT local = point;
  pwmessages::ScreenToClient(window, &local);
  LPoint at{};
  // A Point holds the vertical value first. With the window's client corner at screen (100, 50), a
  // drop at (500, 300) is local x 400, y 250 and becomes Point{250, 400}, which the port then
  // turns into document coordinates.
  PtToLPt(port, Point{int16_t(local.y), int16_t(local.x)}, &at);
  return ApplySelectedItem(canvas, &at) != 0;
}

namespace {
constexpr UINT kCmdApplyItem = 33063;
constexpr UINT kCmdRenameItem = 33064;
constexpr UINT kCmdDeleteItem = 33065;
constexpr UINT kCmdCopyItem = 57634;
constexpr UINT kCmdPasteItem = 57637;
}  // namespace

// Applying and copying need a selection; renaming and deleting need a writable library as well.
// Pasting needs no selection, just a writable library, a port and library data on the clipboard.
void CLibListCtrl::UpdateContextMenu(PWContextMenu* menu) const {
  const bool selected = GetSelectedIndex() >= 0;
  const bool writable = owner_ && !owner_->IsLibraryReadOnly();
  const struct {
    UINT command;
    bool enabled;
    int image;
  } items[] = {{kCmdApplyItem, selected, 2},         {kCmdRenameItem, selected && writable, 3},
               {kCmdDeleteItem, selected && writable, 4}, {kCmdCopyItem, selected, 5},
               {kCmdPasteItem, CanPasteItem(), 6}};
  for (const auto& item : items) {
    menu->ModifyItemByStringId(item.command, item.image);
    if (QAction* action = menu->FindCommand(item.command)) action->setEnabled(item.enabled);
  }
}

void CLibListCtrl::OnContextMenu(QPoint screen) {
  PWContextMenu menu(list_);
  if (!menu.LoadPopup(340, 275)) return;
  UpdateContextMenu(&menu);
  QAction* chosen = menu.exec(screen);
  // The menu's choice is sent through OnListCommand here, which tests the conditions again and
  // does not rely on the disabled state.
  if (chosen && chosen->isEnabled()) OnListCommand(PWContextMenu::CommandOf(chosen));
}

// TRUE means that the command is one of the list's own, even when its conditions fail and nothing
// happens; FALSE is for commands the list does not know.
BOOL CLibListCtrl::OnListCommand(UINT command) {
  const int index = GetSelectedIndex();
  switch (command) {
    case kCmdApplyItem: {
      // Only a canvas of the document being worked on takes the item.
      CPWCanvas* canvas = GetCurrentCanvas();
      const Handle doc = GetCanvasDocRecord(canvas);
      if (index >= 0 && doc && doc == GetCurrentDocRecord()) ApplySelectedItem(canvas, nullptr);
      return TRUE;
    }
    case kCmdRenameItem:
      if (index >= 0 && owner_ && !owner_->IsLibraryReadOnly()) OnEditItemLabel(index);
      return TRUE;
    case kCmdDeleteItem:
      OnDeleteItem();
      return TRUE;
    case kCmdCopyItem:
      if (index >= 0 && owner_) owner_->CopyItem(port_, ItemIdAt(index));
      return TRUE;
    case kCmdPasteItem:
      if (CanPasteItem()) PasteLibraryFromClipboard(port_);
      return TRUE;
    default:
      return FALSE;
  }
}

bool CLibListCtrl::CanPasteItem() const {
  // Set up first, since the test below asks for the library's clipboard format.
  SetupWindowsClipboardFormats();
  return owner_ && !owner_->IsLibraryReadOnly() && port_ &&
         pwclipboard::IsClipboardFormatAvailable(GetLibraryClipboardFormat());
}

void CLibListCtrl::OnDeleteItem() {
  const int index = GetSelectedIndex();
  if (index < 0 || !owner_ || owner_->IsLibraryReadOnly()) return;
  QListWidgetItem* item = list_->item(index);
  QString question = Text(3574, "Are you sure you want to delete library item, %s?");
  // Put in by replacement and not by a format call, so a percent sign in an item's name has no
  // effect.
  question.replace(QLatin1String("%s"), item->text());
  if (pwui::MessageBox(m_hWnd, question, Text(3578, "ライブラリ内の項目の削除"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The library deletes first, and the row goes only when that worked, so list and library stay in
  // step. takeItem hands the row over to the caller, hence the delete.
  if (!owner_->DeleteLibraryItem(ItemIdAt(index))) return;
  settingLabel_ = true;
  delete list_->takeItem(index);
  settingLabel_ = false;
}

LRESULT CLibListCtrl::OnEditItemLabel(int index) {
  QListWidgetItem* item = list_ ? list_->item(index) : nullptr;
  if (!item) return 1;
  list_->setFocus();
  list_->scrollToItem(item);
  list_->setCurrentItem(item);
  // Set here as well, because the current-item signal stays silent when the item was current
  // already. The editing flag has to be up before editItem, so that closing the editor is seen as
  // the end of an edit.
  editStartText_ = item->text();
  OnBeginLabelEdit();
  list_->editItem(item);
  return 1;
}

void CLibListCtrl::OnBeginLabelEdit() { editing_ = true; }

// Compares without regard to case and skips the item's own row, so changing "sales" to "Sales" is
// no clash. The search covers this list alone.
bool CLibListCtrl::HasOtherLabel(int index, const QString& label) const {
  for (int i = 0; i < list_->count(); ++i)
    if (i != index && list_->item(i)->text().compare(label, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Ends an edit in one of three ways. A new text that no other row has is sent to the library; a
// text already taken is refused and editing starts again; an empty text falls back to the old
// label or, when there was none, to a numbered name. Each label set on the way is wrapped in
// settingLabel_, as it would otherwise come back here as another change.
void CLibListCtrl::OnEndLabelEdit(QListWidgetItem* item, const QString& previous) {
  // Lowered first: an accepted change is reported before the editor closes, and the close signal
  // that follows must not end the same edit twice.
  editing_ = false;
  if (!item) return;
  const int index = list_->row(item);
  const int32_t id = item->data(Qt::UserRole).toInt();
  // 63 units leave room for a terminator in the 64-unit name.
  const QString text = item->text().left(63);
  auto restore = [&](const QString& label) {
    settingLabel_ = true;
    item->setText(label);
    settingLabel_ = false;
  };
  auto refuse = [&](const QString& label) {
    QString message = Text(3570, "The title \"%s\" already exists in this library. Please select another name");
    pwui::MessageBox(m_hWnd, message.replace(QLatin1String("%s"), label), Text(3586, "名前の指定"),
                     MB_OK | MB_ICONINFORMATION);
    restore(previous);
    // Posted, because this runs inside the editor's own closing; the new editor can open when that
    // has finished.
    if (m_hWnd) pwmessages::PostMessage(m_hWnd, PWM_EDITITEMLABEL, WPARAM(index), 0);
  };
  if (!text.isEmpty()) {
    if (HasOtherLabel(index, text)) return refuse(text);
    if (owner_) owner_->RenameLibraryItem(id, text);
    editStartText_ = text;
    return;
  }
  // Emptied: the label goes back to what it was, and an empty one gets the first free number.
  if (!previous.isEmpty()) {
    restore(previous);
    if (HasOtherLabel(index, previous)) refuse(previous);
    return;
  }
  Say(m_hWnd, 3582, "You must enter a name for this item", 3586, "名前の指定", MB_OK | MB_ICONINFORMATION);
  const QString format = Text(3590, "Untitled Item %d");
  QString name;
  for (int n = 1;; ++n) {
    // Counts up from 1 to the first free name: with "Untitled Item 1" and "Untitled Item 2" in the
    // list, n stops at 3. The format is copied on each pass because replace changes the string it
    // is called on.
    name = QString(format).replace(QLatin1String("%d"), QString::number(n)).left(64);
    if (!HasOtherLabel(index, name)) break;
  }
  restore(name);
  editStartText_ = name;
  if (owner_) owner_->RenameLibraryItem(id, name);
}

// Answers a name request from outside the list: asks again until the name is free in the port's
// library record, then returns 1. Cancelling the dialog returns 0.
LRESULT CLibListCtrl::AskItemName(LibraryNameRequest* request) {
  if (!request) return 0;
  for (;;) {
    CNameLibItemDlg dialog(this, request);
    if (dialog.DoModal() != IDOK) return 0;
    int index = 0;
    if (!FindLibraryItemByName(port_, dialog.m_name, &index)) return 1;
    QString message = Text(3570, "The title \"%s\" already exists in this library. Please select another name");
    pwui::MessageBox(m_hWnd, message.replace(QLatin1String("%s"), dialog.m_name), Text(3586, "名前の指定"),
                     MB_OK | MB_ICONINFORMATION);
    if (list_) list_->setFocus();
  }
}

// Follows the port to its window record, from there to the library record in objectList, and walks
// the templates stored directly behind the header. Templates with state bit 2 are passed over, as
// when the lists are filled. The comparison is exact, including case, and the index given back
// counts templates in the record, not rows in a list.
bool FindLibraryItemByName(GrafPtr port, const QString& name, int* index) {
  WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  Handle record = w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  if (!record || !*record) return false;
  const int16_t count = reinterpret_cast<LibraryRecord*>(*record)->templateCount;
  for (int16_t i = 0; i < count; ++i) {
    // Points into a movable block, so it holds only as long as nothing in the loop can move the
    // record.
    const auto* t = reinterpret_cast<const LibraryTemplate*>(*record + sizeof(LibraryRecord) + size_t(i) * sizeof(LibraryTemplate));
    if ((t->state & 2) == 0 && TemplateName(t) == name) {
      if (index) *index = i;
      return true;
    }
  }
  return false;
}

// Centres a picture frame in rect, shrinking it in proportion when it is too large but not
// enlarging it. A frame 200 wide and 100 high in a 64 by 64 rect gives scales 20971 and 41943 in
// 16.16 form; the smaller one makes 63 by 31, placed at left 0, top 16. The result counts from
// rect's own corner, and an empty frame is not scaled.
Rect FitPictureInRect(const Rect& frame, const Rect& rect) {
  const int32_t frameWidth = int32_t(frame.right) - frame.left;
  const int32_t frameHeight = int32_t(frame.bottom) - frame.top;
  const int32_t rectWidth = int32_t(rect.right) - rect.left;
  const int32_t rectHeight = int32_t(rect.bottom) - rect.top;
  int32_t width = frameWidth, height = frameHeight;
  if (frameWidth > 0 && frameHeight > 0) {
    Fixed scale = 0x10000;
    // Widened to 64 bits, because a width of 32768 shifted left by 16 no longer fits in 32.
    const Fixed sx = Fixed((int64_t(rectWidth) << 16) / frameWidth);
    const Fixed sy = Fixed((int64_t(rectHeight) << 16) / frameHeight);
    if (sx < scale) scale = sx;
    if (sy < scale) scale = sy;
    if (scale < 0x10000) {
      width = int32_t((int64_t(width) * scale) >> 16);
      height = int32_t((int64_t(height) * scale) >> 16);
    }
  }
  const int32_t left = (rectWidth - width) / 2;
  const int32_t top = (rectHeight - height) / 2;
  return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}

// --- The bar ---

namespace {
constexpr UINT kLibraryTabWindowId = 1001;
}  // namespace

LibMgrBar::LibMgrBar(CFrameWnd* frame) : frame_(frame) {
  chartList_.SetOwnerBar(this);
  pictureList_.SetOwnerBar(this);
}

LibMgrBar::~LibMgrBar() {
  // Comes first, while the lists and their ports still exist, since closing also clears the
  // library record out of both ports. The icons go after the tab window that shows them.
  CloseAllLibraries();
  DeleteCaptionFonts();
  delete tabs_;
  for (HICON& icon : tabIcons_) {
    if (icon) DestroyIcon(icon);
    icon = 0;
  }
}

// -1 when there is no tab window or no tab is selected.
int LibMgrBar::CurrentTab() const {
  int index = 0;
  return tabs_ && tabs_->GetSelectedTab(&index) ? index : -1;
}

// Builds the bar's window from the outside in: the base bar, the label and menu button, the tab
// window with both lists, the message hooks, the menu and the caption fonts. The recorded
// libraries are opened last, because showing one needs the ports, tabs and title to be there.
BOOL LibMgrBar::Create(const QString& title, CWnd* parent, QSize defaultSize, BOOL gripper, UINT id, DWORD style) {
  if (!CSizingControlBar::Create(title, parent, defaultSize, gripper, id, style)) return FALSE;
  // A tab window of an earlier window of the bar goes, with the lists it held.
  delete tabs_;
  tabs_ = nullptr;
  for (CLibListCtrl* list : {&chartList_, &pictureList_}) {
    if (!list->list_) {
      // The list went with an earlier window of the bar.
      list->port_ = nullptr;
      list->m_hWnd = 0;
      list->list_ = new QListWidget;
      list->placed_ = false;
    }
  }
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(1, 1, 1, 1);
  auto* top = new QHBoxLayout;
  label_ = new QLabel(QStringLiteral("ライブラリ :"), content);
  menuButton_ = new CBkMenuButton(content);
  menuButton_->setObjectName(QStringLiteral("LibraryMenuButton"));
  top->addWidget(label_);
  top->addWidget(menuButton_, 1);
  layout->addLayout(top);
  tabs_ = new PWTabWind3D;
  if (!tabs_->CreateTabWindow(this, WS_CHILD | WS_VISIBLE | TabStyleLeft, kLibraryTabWindowId, content)) return FALSE;
  QWidget* tabWidget = tabs_->GetWidget();
  tabWidget->setObjectName(QStringLiteral("LibraryTabs"));
  // The window has no size of its own to ask for: room for the strip's tabs and a few items.
  tabWidget->setMinimumSize(120, 160);
  tabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  layout->addWidget(tabWidget, 1);
  // The lists are the tab window's pages.
  for (CLibListCtrl* list : {&chartList_, &pictureList_}) {
    list->list_->setParent(tabWidget);
    list->list_->hide();
  }
  // From here on the lists have a Qt parent that deletes them, so their destructors must leave the
  // widgets alone.
  chartList_.placed_ = pictureList_.placed_ = true;
  chartList_.list_->setObjectName(QStringLiteral("LibraryChartList"));
  pictureList_.list_->setObjectName(QStringLiteral("LibraryPictureList"));
  SetContentWidget(content);
  // Has to come before the tab pages are added: the loop below uses the window handles that
  // OnCreate makes.
  if (!chartList_.OnCreate() || !pictureList_.OnCreate()) return FALSE;
  // Tab 0 the pictures, tab 1 the chart templates.
  const struct {
    CLibListCtrl* list;
    int name, tip, bitmap;
    const char* fallback;
  } pages[2] = {{&pictureList_, 3558, 3562, 322, "絵柄"}, {&chartList_, 3550, 3554, 320, "グラフテンプレート"}};
  // The order of the array is the order of the tabs, and other code relies on it: bit 1 of a
  // library's view flags stands for tab 1. The icons are made once and kept for a later Create.
  for (int i = 0; i < 2; ++i) {
    pwmessages::SetParent(pages[i].list->m_hWnd, tabs_->m_hWnd);
    tabs_->AddPageWindow(pages[i].list, Text(pages[i].name, pages[i].fallback), Text(pages[i].tip, ""));
    if (!tabIcons_[i]) tabIcons_[i] = CreateIconFromImage(pwresources::LoadBitmapResource(pages[i].bitmap));
    tabs_->SetPageIcon(i, tabIcons_[i]);
  }
  tabs_->ShowPageAt(0);
  for (CLibListCtrl* list : {&chartList_, &pictureList_}) {
    const HWND hwnd = list->m_hWnd;
    // The new procedure needs the old one, which is known only after SetWindowProc returns. Both
    // share this pointer, which the same statement fills in.
    auto previous = std::make_shared<pwmessages::WindowProc>();
    *previous = pwmessages::SetWindowProc(hwnd, [list, previous](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
      if (message == PWM_EDITITEMLABEL) return list->OnEditItemLabel(int(w));
      if (message == PWM_WINDOWREQUEST)
        return w == kLibraryRequestName ? list->AskItemName(reinterpret_cast<LibraryNameRequest*>(l)) : 0;
      // Whatever its name says, this message brings a template and its data to be added to the
      // current library.
      if (message == PWM_WINDOWRESIZED)
        return list->owner_ ? list->owner_->AddLibraryItem(reinterpret_cast<LibraryTemplate*>(w),
                                                           reinterpret_cast<LibraryItemData*>(l))
                            : 0;
      return (*previous) ? (*previous)(h, message, w, l) : pwmessages::DefWindowProc(h, message, w, l);
    });
  }
  // The menu button and its library menu.
  libraryMenu_ = new PWContextMenu(menuButton_);
  if (libraryMenu_->LoadPopup(328, 275)) {
    libraryMenu_->ModifyItemByStringId(kCmdNewLibrary, 0);
    libraryMenu_->ModifyItemByStringId(kCmdOpenLibrary, 1);
  }
  menuButton_->SetOwner(m_hWnd);
  menuButton_->SetMenu(libraryMenu_);
  menuButton_->setMinimumWidth(72);
  // The menu is made a third wider than the button: 72 * 1.33 = 95.76, cut to 95.
  libraryMenu_->SetMinimumWidth(int(menuButton_->minimumWidth() * 1.33));
  // The special library, when installed.
  const QString special = pwfile::DataFolder() + Text(77, "\\Libraries\\Starters.wsl").replace(u'\\', u'/');
  if (QFileInfo::exists(special)) {
    // Kept apart from libraries_, so it has no entry in the library menu and CloseAllLibraries
    // deals with it separately. When it does not open, special_ is null again and the bar works
    // without it.
    special_ = new CPWWinLibrary;
    // The program's own library is only read: several programs may hold it at once.
    special_->SetReadOnlyFile(true);
    int32_t code = 0;
    if (!special_->Open(special, &code, false)) {
      delete special_;
      special_ = nullptr;
    }
  }
  SetWindowText(Text(3632, "Libraries"));
  if (InternationalDataMgr* intl = GetIntlDataMgr()) {
    intl->CreateUIFont(&captionFonts_[0], 0);
    intl->CreateUIFont(&captionFonts_[1], 1);
  }
  SetCaptionFonts(captionFonts_[0], captionFonts_[1]);
  menuButton_->setToolTip(OnToolTipText(kCmdLibraryMenuButton));
  OpenRecordedLibraries(this);
  return TRUE;
}

// Libraries are closed while the ports still exist, then the ports go, then the window. The
// caption fonts are deleted last, once the window that draws with them is gone.
BOOL LibMgrBar::DestroyWindow() {
  CloseAllLibraries();
  chartList_.OnDestroy();
  pictureList_.OnDestroy();
  const BOOL done = CSizingControlBar::DestroyWindow();
  DeleteCaptionFonts();
  return done;
}

void LibMgrBar::DeleteCaptionFonts() {
  // The bar stops using the fonts before they are deleted; the base class would otherwise keep
  // dead handles.
  SetCaptionFonts(0, 0);
  for (HFONT& font : captionFonts_) {
    if (font) pwfonts::DeleteFont(font);
    font = 0;
  }
}

// The string holds a longer text and the tip, parted by a line feed: "Choose a library\nLibraries"
// gives "Libraries". A missing string, or one without a line feed, gives an empty tip.
QString LibMgrBar::OnToolTipText(UINT controlId) {
  const auto text = pwresources::LoadStringResource(int(controlId));
  const qsizetype feed = text ? text->indexOf(u'\n') : -1;
  tipText_ = feed >= 0 ? text->mid(feed + 1) : QString();
  return tipText_;
}

// Docked on the left the tabs move to the right side of the bar, and on any other side to the
// left. A floating bar keeps what it had. Docking at the top or bottom changes the tabs but
// returns before the bar style and layout are touched.
void LibMgrBar::OnDockStateChanged() {
  if (IsFloating()) return;
  const UINT side = GetDockBarId();
  // The tabs go to the side away from the frame's edge.
  if (tabs_ && (tabs_->GetTabFlags() & (TabStyleLeft | TabStyleRight)))
    tabs_->SetTabFlags(side == AFX_IDW_DOCKBAR_LEFT ? TabStyleRight : TabStyleLeft);
  DWORD style = GetBarStyle();
  if (side == AFX_IDW_DOCKBAR_LEFT)
    style = (style & ~DWORD(CBRS_ALIGN_LEFT)) | CBRS_ALIGN_RIGHT;
  else if (side == AFX_IDW_DOCKBAR_RIGHT)
    style |= CBRS_ALIGN_RIGHT;
  else
    return;
  SetBarStyle(style);
  if (CFrameWnd* site = m_pDockSite ? m_pDockSite : frame_) site->RecalcLayout();
}

void LibMgrBar::OnCollapse(BOOL collapsed) {
  if (label_) {
    label_->setVisible(!collapsed);
    label_->update();
  }
  if (!collapsed && tabs_) {
    // Both lists lie in the same tab widget, so just the one of the selected tab may be shown
    // again. No selected tab counts as the pictures.
    const bool charts = CurrentTab() == 1;
    if (chartList_.list_) chartList_.list_->setVisible(charts);
    if (pictureList_.list_) pictureList_.list_->setVisible(!charts);
  }
  if (QWidget* widget = GetWidget(); widget && widget->parentWidget()) widget->parentWidget()->update();
}

// Takes the bar's private messages and the commands of the library menu, and leaves the rest to
// the base class. Closing answers 1 even with no library open, as the command still belongs to the
// bar.
LRESULT LibMgrBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PWM_TABSELECTED:
      OnTabChanged(int(wParam));
      return 0;
    case PWM_REBUILDLIBRARYMENU:
      OnRebuildLibraryMenu();
      return 0;
    case PWM_GETLIBRARYTITLE:
      return OnGetLibraryTitle(reinterpret_cast<char16_t*>(lParam));
    case WM_COMMAND: {
      const UINT command = LOWORD(DWORD(wParam));
      if (command == kCmdNewLibrary) return OnNewLibrary();
      if (command == kCmdOpenLibrary) return OnOpenLibrary();
      if (command == kCmdCloseLibrary) {
        if (current_) OnCloseLibrary();
        return 1;
      }
      if (command >= kFirstLibraryCommand && command <= kLastLibraryCommand) {
        OnSelectLibrary(command);
        return 1;
      }
      break;
    }
    default:
      break;
  }
  return CSizingControlBar::WindowProc(message, wParam, lParam);
}

// Keeps the chosen tab in bit 1 of the library's view flags, where ShowLibrary looks for it: flags
// 6 become 7 on the chart tab and 6 again on the picture tab. The other bits are left as they are.
void LibMgrBar::OnTabChanged(int index) {
  if (!current_) return;
  const uint16_t flags = current_->GetViewFlags();
  current_->SetViewFlags(index == 1 ? uint16_t(flags | 1) : uint16_t(flags & ~1u));
}

void LibMgrBar::OnRebuildLibraryMenu() {
  if (!libraryMenu_) return;
  // The first four entries stay; those behind them are made anew, one for each open library with
  // consecutive commands. The third library gets the first command plus 2, which OnSelectLibrary
  // turns back into index 2.
  libraryMenu_->RemoveFrom(4);
  UINT command = kFirstLibraryCommand;
  for (CPWWinLibrary* library : libraries_) {
    libraryMenu_->AppendItem(library->GetPath(), command++, uintptr_t(library), library == current_);
  }
}

LRESULT LibMgrBar::OnGetLibraryTitle(char16_t* buffer) {
  if (!current_ || !buffer) return 0;
  // The buffer must hold 256 units: at most 255 of the name and the terminator. Just the last
  // extension is taken off, so "Sales.2.lb7" gives "Sales.2".
  const QString name = QFileInfo(current_->GetPath()).completeBaseName().left(255);
  std::memcpy(buffer, name.utf16(), size_t(name.size()) * sizeof(char16_t));
  buffer[name.size()] = 0;
  return 1;
}

void LibMgrBar::OnSelectLibrary(UINT command) {
  // The menu lists the open libraries in order from the first command on.
  const size_t place = command - kFirstLibraryCommand;
  // A command from a menu built before a library was closed may lie beyond the end and is ignored.
  if (place >= libraries_.size()) return;
  CPWWinLibrary* library = libraries_[place];
  if (library != current_) ShowLibrary(library);
}

void LibMgrBar::ShowBar() {
  if (!IsWindow()) return;
  CFrameWnd* site = m_pDockSite ? m_pDockSite : frame_;
  if (site) site->ShowControlBar(this, TRUE, FALSE);
}

BOOL LibMgrBar::OnNewLibrary() {
  NewLibraryFile();
  return TRUE;
}

BOOL LibMgrBar::OnOpenLibrary() {
  OpenLibraryFile(this);
  return TRUE;
}

// Compares the resolved paths, so different spellings and links to one file match. A file that
// does not exist has an empty canonical path; without the first test two missing files would count
// as the same.
bool IsSameLibraryFile(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool LibMgrBar::OpenLibraryFile(CWnd* parent) {
  // Tested before the dialog, so that nobody picks a file that could not be opened anyway.
  if (GetOpenLibraryCount() >= kMaxOpenLibraries) {
    Say(m_hWnd, 3505, "一度に13個以上のライブラリは開けません。", 0, nullptr, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  CFileDialog dialog(TRUE, QString(), QString(), 0x880004, ParseFilterString(QString::fromUtf16(kOpenLibraryFilter)));
  dialog.m_title = Text(3868, "ライブラリを開く");
  dialog.m_initialDir = pwprofile::GetProfileString(QString::fromLatin1(kBarSection), QStringLiteral("Last_Open"),
                                                    pwfile::DataFolder() + QStringLiteral("/Libraries"))
                            .left(260);
  // The file dialog is application-modal: the parent only names who asked.
  (void)parent;
  if (dialog.DoModal() != IDOK) return false;
  const QString path = dialog.GetPathName();
  // A library recorded from an earlier run may be gone without a word, but a file chosen now
  // that is not there (a typed name, a file taken away since) would leave the choice unanswered.
  if (!QFileInfo(path).exists()) {
    pwui::MessageBox(m_hWnd, QDir::toNativeSeparators(path) + u'\n' + Text(3679, "指定されたファイルが見つかりません。"),
                     QString(), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!OpenLibrary(path, false)) return false;
  // Remembered only after the library has opened; a cancelled or failed choice leaves the next
  // dialog in the old folder.
  pwprofile::WriteProfileString(QString::fromLatin1(kBarSection), QStringLiteral("Last_Open"),
                                QFileInfo(path).absolutePath() + u'/');
  return true;
}

// Copies the old library, item by item, into a new file chosen by the user. It returns the new
// library, or null, and then cancelled tells a closed dialog from a failed copy. The old library
// is left open in each case and remains the caller's to close.
CPWWinLibrary* LibMgrBar::ConvertLibrary(CPWWinLibrary* old, bool* cancelled) {
  *cancelled = false;
  CFileDialog dialog(FALSE, QStringLiteral("lb6"), old->GetPath(), 0x880006,
                     ParseFilterString(Text(3942, "Library (*.lb6)|*.lb6||")));
  dialog.m_title = Text(3870, "変換したライブラリを名前を付けて保存");
  if (dialog.DoModal() != IDOK) {
    *cancelled = true;
    return nullptr;
  }
  const QString path = dialog.GetPathName();
  auto* fresh = new CPWWinLibrary;
  int32_t code = 0;
  bool good = fresh->Open(path, &code, true) && !fresh->IsReadOnly();
  if (good) {
    Handle record = old->GetRecord();
    const int16_t count = record && *record ? reinterpret_cast<LibraryRecord*>(*record)->templateCount : 0;
    for (int16_t i = 0; good && i < count; ++i) {
      // Copied out: reading and adding move the record.
      LibraryTemplate t;
      // The address is worked out from the handle again for each item, since the calls on the
      // previous one may have moved the record.
      std::memcpy(&t, *old->GetRecord() + sizeof(LibraryRecord) + size_t(i) * sizeof(LibraryTemplate), sizeof t);
      LibraryItemData data;
      good = old->ReadItem(&t, &data) && fresh->AddItem(&t, &data);
      // Runs also when reading or adding failed, so whatever was loaded for this item is released
      // before the loop stops.
      data.DisposeItem();
    }
  }
  if (good) return fresh;
  // The old library stays, read-only; the half-made file goes.
  fresh->Close(false);
  delete fresh;
  QFile::remove(path);
  return nullptr;
}

// Opens a file as the current library, or brings it to the front when it is open already. The
// format code decides what follows: 40 offers a conversion, 50 opens read-only with a notice, and
// otherwise a library that came up read-only is just announced. The library joins libraries_ after
// all questions are answered, so a cancel leaves the bar as it was.
bool LibMgrBar::OpenLibrary(const QString& path, bool keepHidden) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Its destructor puts the cursor back on whichever return is taken.
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  // Called for its side effect, not its result: it brings the picture list's window to the size of
  // its widget.
  GetLibraryListPort(false, false);
  // A library open already, the program's own included, is brought to the bar.
  const auto bringUp = [this, keepHidden](CPWWinLibrary* open) {
    // Skipped for the library already shown, as it would be saved and its lists filled again for
    // nothing.
    if (open != current_) ShowLibrary(open);
    if (!keepHidden)
      if (QDockWidget* dock = GetDockWidget()) QTimer::singleShot(0, dock, [this] { ShowBar(); });
    return true;
  };
  if (special_ && IsSameLibraryFile(special_->GetPath(), path)) return bringUp(special_);
  for (CPWWinLibrary* open : libraries_)
    if (IsSameLibraryFile(open->GetPath(), path)) return bringUp(open);
  auto* library = new CPWWinLibrary;
  int32_t code = 0;
  if (!library->Open(path, &code, false)) {
    // A file that is there but holds no library the system reads is told, naming it; a missing
    // one (a recorded library moved away) and a reported file exception are not told again.
    const QFileInfo file(path);
    if (!library->ReportedOpenFailure() && file.isFile() && file.isReadable())
      pwui::MessageBox(m_hWnd, QDir::toNativeSeparators(path) + u'\n' + Text(957, "ファイル形式を認識できません。"),
                       QString(), MB_OK | MB_ICONEXCLAMATION);
    delete library;
    return false;
  }
  if (code == 40) {
    const int answer = pwui::MessageBox(
        m_hWnd,
        Text(3869, "This library is in an old format, would you like it converted to the new format? (Click No to "
                   "open the library read-only)"),
        QString(), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) {
      library->Close(false);
      delete library;
      return false;
    }
    if (answer == IDYES) {
      bool cancelled = false;
      CPWWinLibrary* fresh = ConvertLibrary(library, &cancelled);
      if (cancelled) {
        library->Close(false);
        delete library;
        return false;
      }
      if (fresh) {
        // The converted copy takes the old library's place. The old one is closed without saving,
        // so its file keeps its old format.
        library->Close(false);
        delete library;
        library = fresh;
      } else {
        library->SetReadOnly(true);
        Say(m_hWnd, 3596, "The converted library could not be made. The library will be opened read-only.", 3504,
            "読み取り専用ライブラリ", MB_OK | MB_ICONINFORMATION);
      }
    } else {
      // Marked read-only, the old file is passed over by the saves in ShowLibrary and on closing.
      library->SetReadOnly(true);
    }
  } else if (code == 50) {
    library->SetReadOnly(true);
    Say(m_hWnd, 3591, "Cannot convert Plotwell version 5 library files.\nThe library will be opened read-only.", 3504,
        "読み取り専用ライブラリ", MB_OK | MB_ICONINFORMATION);
  } else if (library->IsReadOnly()) {
    Say(m_hWnd, 3503,
        "The library is already in use or write access has been denied.\nThe library will be opened read-only.", 3504,
        "読み取り専用ライブラリ", MB_OK | MB_ICONINFORMATION);
  }
  libraries_.push_back(library);
  ShowLibrary(library);
  if (keepHidden) {
    if (CFrameWnd* site = m_pDockSite ? m_pDockSite : frame_) site->ShowControlBar(this, FALSE, FALSE);
  } else if (QDockWidget* dock = GetDockWidget()) {
    // Later: the frame hides its bars while it makes them.
    QTimer::singleShot(0, dock, [this] { ShowBar(); });
  }
  return true;
}

// Opens the chosen name with the create flag set and makes it the current library. It joins
// libraries_ only once it has opened; a cancelled dialog or a failed open changes nothing in the
// bar.
bool LibMgrBar::NewLibraryFile() {
  if (GetOpenLibraryCount() >= kMaxOpenLibraries) {
    Say(m_hWnd, 3505, "一度に13個以上のライブラリは開けません。", 0, nullptr, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  CFileDialog dialog(FALSE, QStringLiteral("lb7"), QString(), 0x880006,
                     ParseFilterString(QString::fromUtf16(kLibraryFilter)));
  dialog.m_title = Text(3867, "ライブラリの新規作成");
  if (dialog.DoModal() != IDOK) return false;
  GetLibraryListPort(false, false);
  auto* library = new CPWWinLibrary;
  int32_t code = 0;
  if (!library->Open(dialog.GetPathName(), &code, true)) {
    delete library;
    return false;
  }
  libraries_.push_back(library);
  ShowLibrary(library);
  ShowBar();
  return true;
}

// Depends on current_, so it has to follow each change of it; the menu button is told to refresh
// its own title at the same time.
void LibMgrBar::UpdateTitle() {
  QString title = Text(3632, "Libraries");
  if (current_ && current_->IsReadOnly()) title += QStringLiteral("  ") + Text(3494, "[read-only]");
  SetWindowText(title);
  if (menuButton_) menuButton_->RefreshTitle();
}

// Makes library the current one, or none when it is null. The library being left is saved first
// unless it is read-only, so it must still exist at this point; a caller that is closing it clears
// current_ beforehand. With null the ports are emptied but the rows stay, because FillLibraryLists
// returns at once, and the caller has to remove them.
void LibMgrBar::ShowLibrary(CPWWinLibrary* library) {
  if (current_ && !current_->IsReadOnly()) current_->Save();
  current_ = library;
  const uint32_t record = library ? pwbytes::ToSlot(library->GetRecord()) : 0;
  for (CLibListCtrl* list : {&chartList_, &pictureList_}) {
    if (!list->port_) continue;
    if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(list->port_))) w->objectList = record;
  }
  UpdateTitle();
  // current_ is already the new library here, so a tab message that this raises changes the new
  // library's flags and not those of the one just left.
  if (tabs_ && library) tabs_->ShowPageAt((library->GetViewFlags() & 1) ? 1 : 0);
  FillLibraryLists();
}

void LibMgrBar::FillLibraryLists() {
  if (!current_ || !current_->GetRecord()) return;
  chartList_.RemoveAllItems();
  pictureList_.RemoveAllItems();
  const bool readOnly = current_->IsReadOnly();
  // A read-only library keeps no file open between reads, so the stream is opened for the filling
  // and closed at the end. If it cannot be opened, both lists stay empty.
  if (readOnly && !current_->stream()) {
    if (!current_->OpenStream(current_->GetPath(), false)) return;
    // The library takes its read-only state from the stream when it closes, so a newly opened
    // stream has to be marked again.
    current_->stream()->SetReadOnly(true);
  }
  const int16_t count = reinterpret_cast<LibraryRecord*>(*current_->GetRecord())->templateCount;
  for (int16_t i = 0; i < count; ++i) {
    LibraryTemplate t;
    // Copied out of the record, since reading a picture may move it.
    std::memcpy(&t, *current_->GetRecord() + sizeof(LibraryRecord) + size_t(i) * sizeof(LibraryTemplate), sizeof t);
    if (t.state & 2) continue;
    Handle picture = nullptr;
    if (current_->ReadItemPicture(&t, &picture) && picture) {
      InsertListItem(&t, picture);
      // The thumbnail has been drawn by now, so the picture is no longer needed.
      pwml_DisposeHandle(picture);
    }
  }
  if (readOnly) current_->Close(false);
}

// Kind 5 goes to the pictures, kinds 3 and 4 to the chart templates; another kind appears in
// neither list and gives false.
bool LibMgrBar::InsertListItem(const LibraryTemplate* t, Handle picture) {
  if (t->kind == 5) return pictureList_.InsertLibraryItem(t, picture);
  if (t->kind == 3 || t->kind == 4) return chartList_.InsertLibraryItem(t, picture);
  return false;
}

void LibMgrBar::OnCloseLibrary() {
  auto it = std::find(libraries_.begin(), libraries_.end(), current_);
  // The program's own library can be the current one without being in libraries_; then the close
  // command does nothing.
  if (it == libraries_.end()) return;
  CPWWinLibrary* closing = *it;
  CPWWinLibrary* next = nullptr;
  // The library before the closing one is shown next, or the one after it if it was the first: of
  // A, B and C, closing B shows A, and closing A shows B.
  if (it != libraries_.begin()) next = *(it - 1);
  else if (it + 1 != libraries_.end()) next = *(it + 1);
  // Saved by its own close, not by the switch.
  current_ = nullptr;
  if (next) {
    ShowLibrary(next);
  } else {
    ShowLibrary(nullptr);
    chartList_.RemoveAllItems();
    pictureList_.RemoveAllItems();
    if (CFrameWnd* site = m_pDockSite ? m_pDockSite : frame_) site->ShowControlBar(this, FALSE, FALSE);
  }
  // Closed after the switch, when both ports already name another record or none. It leaves
  // libraries_ before it is deleted, so the list holds no dead pointer.
  closing->Close(!closing->IsReadOnly());
  libraries_.erase(std::find(libraries_.begin(), libraries_.end(), closing));
  delete closing;
}

// Read-only libraries are closed first and without saving, the others are saved as they close.
// Both ports are then set to no record and current_ to null, since they may still name a library
// just deleted. A second call, from the destructor after DestroyWindow, finds nothing left to do.
void LibMgrBar::CloseAllLibraries() {
  for (CPWWinLibrary* library : libraries_)
    if (library->IsReadOnly()) library->Close(false);
  for (CPWWinLibrary* library : libraries_) {
    if (!library->IsReadOnly()) library->Close(true);
    delete library;
  }
  libraries_.clear();
  current_ = nullptr;
  for (CLibListCtrl* list : {&chartList_, &pictureList_}) {
    if (!list->port_) continue;
    if (WindowRecord* w = WindowRecordOf(GetPortWindowRecord(list->port_))) w->objectList = 0;
  }
  if (special_) {
    special_->Close(false);
    delete special_;
    special_ = nullptr;
  }
}

GrafPtr LibMgrBar::GetLibraryListPort(bool charts, bool activate) {
  CLibListCtrl& list = charts ? chartList_ : pictureList_;
  if (activate && tabs_) tabs_->ShowPageAt(charts ? 1 : 0);
  GrafPtr port = list.port_;
  if (!port || !list.list_) return port;
  // The port follows its window, whose client area is the list's.
  RECT client{};
  // The list's window does not follow its Qt widget by itself. Its size is brought up to date
  // here, just before the port is handed out, so drawing and hit tests use the real area.
  pwmessages::GetClientRect(list.m_hWnd, &client);
  const QSize size = list.list_->size();
  if (client.right != size.width() || client.bottom != size.height())
    pwmessages::MoveWindow(list.m_hWnd, 0, 0, size.width(), size.height(), false);
  return port;
}

BOOL LibMgrBar::HasSelection() const {
  return chartList_.GetSelectedIndex() >= 0 || pictureList_.GetSelectedIndex() >= 0;
}

// Gives no port for a read-only library, so that a caller wanting to add an item stops there. The
// first value picks the chart list when not 0, and the second brings that list's tab to the front.
GrafPtr LibMgrBar::NewWindowPort(int16_t first, int16_t second) {
  if (IsLibraryReadOnly()) return nullptr;
  return GetLibraryListPort(first != 0, second != 0);
}

int LibMgrBar::ApplySelectedItem(void* canvas) {
  if (!current_) return 0;
  // The list is chosen by the view flag that OnTabChanged keeps in step with the tab.
  CLibListCtrl& list = (current_->GetViewFlags() & 1) ? chartList_ : pictureList_;
  return list.ApplySelectedItem(static_cast<CPWCanvas*>(canvas), nullptr);
}

bool LibMgrBar::CopyItem(GrafPtr contextPort, int32_t itemId) {
  LibraryTemplate t;
  // The bar packs the blocks itself and opens the clipboard, so no canvas needs to be current.
  if (!current_ || !current_->FindItem(itemId, &t)) return false;
  LibraryItemData data;
  data.context = contextPort;
  // Works on the copy that FindItem made, since reading may move the record. The blocks read are
  // released below whether or not the copy to the clipboard succeeded.
  if (!current_->ReadItem(&t, &data)) return false;
  const bool copied = CopyLibraryItemToClipboard(data, m_hWnd);
  data.DisposeBlocks();
  return copied;
}

int LibMgrBar::ApplyItem(GrafPtr contextPort, CPWCanvas* canvas, int32_t itemId, const LPoint* at) {
  if (!current_ || !canvas || !canvas->GetPort()) return 0;
  LibraryTemplate t;
  if (!current_->FindItem(itemId, &t)) return 0;
  LibraryItemData data;
  data.context = contextPort;
  if (!current_->ReadItem(&t, &data)) return 0;
  data.name = t.name;
  const LPoint point = at ? *at : LPoint{0, 0};
  // Content bit 16, which also gives the thumbnail its badge, adds the placing of the item's data;
  // undo is recorded in both cases. Without a drop point the item is applied at (0, 0).
  const uint32_t flags = ((t.contentFlags & 16) ? kApplyPlaceData : 0) | kApplyRecordUndo;
  const int16_t result = ApplyLibraryItem(&data, point, canvas->GetPort(), flags);
  data.DisposeBlocks();
  return result;
}

bool LibMgrBar::AddLibraryItem(LibraryTemplate* t, LibraryItemData* data) {
  if (!current_ || !t || !data) return false;
  // The library takes the item first; the row added next stores the id found in the template, by
  // which it is later renamed, applied or deleted. Then the tab that holds this kind comes to the
  // front.
  if (!current_->AddItem(t, data)) return false;
  InsertListItem(t, data->picture);
  if (tabs_) tabs_->ShowPageAt(t->kind == 3 || t->kind == 4 ? 1 : 0);
  return true;
}

// Removes the item from the library only; the row in the list is left to OnDeleteItem, which waits
// for this answer.
bool LibMgrBar::DeleteLibraryItem(int32_t itemId) {
  if (!current_ || current_->IsReadOnly()) return false;
  return current_->DeleteItem(itemId);
}

bool LibMgrBar::RenameLibraryItem(int32_t itemId, const QString& name) {
  if (!current_) return false;
  return current_->RenameItem(itemId, name);
}

// Draws a picture, shrunk to fit and centred, on a white bitmap of rect's size, with an optional
// badge in the lower right corner. The drawing is done in an offscreen world as large as the
// fitted picture, then painted at its centred place. False means that no picture was drawn, and
// InsertLibraryItem then uses a white thumbnail.
bool LibMgrBar::DrawPictureToBitmap(PicHandle picture, QImage* bitmap, const Rect& rect, bool badge) {
  if (!picture || !*picture || !bitmap) return false;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (bitmap->size() != QSize(width, height)) *bitmap = QImage(width, height, QImage::Format_RGB32);
  if (bitmap->isNull()) return false;
  // Picture values are big-endian.
  const auto* f = reinterpret_cast<const uint8_t*>(*picture) + 2;
  const Rect frame{pwbytes::GetI16BE(f), pwbytes::GetI16BE(f + 2), pwbytes::GetI16BE(f + 4), pwbytes::GetI16BE(f + 6)};
  const Rect fitted = FitPictureInRect(frame, rect);
  const Rect local{0, 0, int16_t(fitted.bottom - fitted.top), int16_t(fitted.right - fitted.left)};
  GWorldPtr world = nullptr;
  // A very thin picture can shrink to nothing: 1000 by 1 in a 64 by 64 rect has scale 4194, and 1
  // * 4194 >> 16 is a height of 0. It stops here, before a world is made.
  if (local.bottom <= 0 || local.right <= 0 ||
      pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &local, nullptr, nullptr, 0) != noErr || !world)
    return false;
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  // The current port is shared by all drawing code, so it is saved here and put back before the
  // world is disposed; otherwise later drawing would go to a world that is gone.
  pwml_GetGWorld(&savedPort, &savedDevice);
  pwml_SetGWorld(world, nullptr);
  pwml_EraseRect(&local);
  pwml_DrawPicture(picture, &local);
  const QImage drawn = pwgdi::BitmapToImage(HBITMAP(uintptr_t(pwml_GetPortHBITMAP(reinterpret_cast<GrafPtr>(world)))));
  pwml_SetGWorld(savedPort, savedDevice);
  pwml_DisposeGWorld(world);
  bitmap->fill(0xFFFFFFu);
  QPainter painter(bitmap);
  if (!drawn.isNull()) painter.drawImage(QPoint(fitted.left, fitted.top), drawn);
  if (badge) {
    const QImage mark = pwresources::LoadBitmapResource(338);
    if (!mark.isNull()) painter.drawImage(QPoint(width - mark.width(), height - mark.height()), mark);
  }
  return !drawn.isNull();
}

int GetOpenLibraryCount(const LibMgrBar* bar) { return bar ? bar->GetOpenLibraryCount() : 0; }
