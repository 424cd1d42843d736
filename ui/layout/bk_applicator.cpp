/*
 * Runs a dialog that lists backgrounds as thumbnails and assigns the chosen one to the current
 * slide. OnInitDialog draws the thumbnails through the background window's canvas and stores each
 * drawing's handle with its item. The Apply button, a double click, OK with an unapplied
 * selection, and a drop on the chart view all end in OnApply. A drag starts in the list; the
 * dialog then grabs the mouse, and an event filter turns its moves and release into window
 * messages that WindowProc handles. EndDrag must undo the grab on each way out.
 */
#include "ui/layout/bk_applicator.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>

#include "core/user_guide.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/win32/dialogs.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "ui/layout/drawing_thumbnail.h"
#include "ui/layout/lyt_doc.h"
#include "document/chart_windows.h"
#include "core/view_messages.h"

IMPLEMENT_DYNAMIC(CBkndApplicator, CDialog)

namespace {

constexpr int kDrawingRole = Qt::UserRole;
// Goes as wParam with PWM_NAVIGATORNOTIFY once a background has been assigned.
constexpr WPARAM kNavBackgroundAssigned = 8;

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

// Run by each constructor, but a template that is already registered is kept. The list's entry is
// just a static that marks the place; BuildWindow swaps it for the real list.
void RegisterTemplate() {
  if (FindDialogTemplate(kBkApplicatorTemplate)) return;
  using C = DialogItemClass;
  DialogTemplate t;
  t.cx = 300;
  t.cy = 200;
  t.caption = QStringLiteral("背景の適用");
  // The list is placed here and made by the dialog itself.
  t.items = {
      {C::Static, -1, QStringLiteral("テンプレートの選択 :"), 7, 7, 150, 8, SS_LEFT},
      {C::Static, kBkApplicatorList, QString(), 7, 18, 228, 175, WS_TABSTOP},
      {C::Button, IDOK, QStringLiteral("OK"), 243, 18, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 243, 36, 50, 14, WS_TABSTOP},
      {C::Button, kBkApplicatorApply, QStringLiteral("適用(&A)"), 243, 54, 50, 14, WS_TABSTOP},
      {C::Button, kBkApplicatorHelp, QStringLiteral("ヘルプ"), 243, 72, 50, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kBkApplicatorTemplate, std::move(t));
}

// Listed by name, letter case ignored, as a list sorted ascending orders its labels.
class BkApplicatorItem : public QListWidgetItem {
 public:
  bool operator<(const QListWidgetItem& other) const override {
    return text().compare(other.text(), Qt::CaseInsensitive) < 0;
  }
};

// The plain picture of a background that cannot be drawn (its drawing not in memory).
QImage PlainThumbnail(const QSize& size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::black);
  // An outline drawn with a one-pixel pen reaches one pixel past the given width and height, hence
  // the minus 1: in a 100 by 75 image the frame lies on columns 0 and 99 and rows 0 and 74.
  p.drawRect(0, 0, size.width() - 1, size.height() - 1);
  return image;
}

// Each coordinate travels as a signed 16-bit half, because during a drag the pointer may be left
// of or above the dialog: x = -5 is packed as 0xFFFB, and ParamPoint reads it back as -5.
LPARAM PointParam(const QPoint& p) { return LPARAM(MAKELONG(WORD(int16_t(p.x())), WORD(int16_t(p.y())))); }
QPoint ParamPoint(LPARAM l) { return QPoint(int16_t(LOWORD(DWORD(l))), int16_t(HIWORD(DWORD(l)))); }

}  // namespace

// The list control: a press and a move by the drag distance on a selected item begin the drag.
class BkApplicatorList : public QListWidget {
 public:
  explicit BkApplicatorList(CBkndApplicator* owner) : owner_(owner) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    press_ = event->position().toPoint();
    QListWidget::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if ((event->buttons() & Qt::LeftButton) && !owner_->m_bDragging &&
        (event->position().toPoint() - press_).manhattanLength() >= QApplication::startDragDistance()) {
      // The item under the press counts, not the one now under the pointer, which may have moved
      // on to a neighbour by the time the distance is reached.
      QListWidgetItem* item = itemAt(press_);
      if (item && item->isSelected()) {
        owner_->OnBeginDrag(item, event->position().toPoint());
        return;
      }
    }
    if (owner_->m_bDragging) return;
    QListWidget::mouseMoveEvent(event);
  }

 private:
  CBkndApplicator* owner_;
  QPoint press_;
};

// The dialog's own mouse while it holds the capture: its moves and the left button's release
// reach the window procedure as WM_MOUSEMOVE and WM_LBUTTONUP in client coordinates.
class BkApplicatorMouse : public QObject {
 public:
  BkApplicatorMouse(CBkndApplicator* owner, QObject* parent) : QObject(parent), owner_(owner) {}
  // Outside a drag, or for another widget, events pass untouched. During one, mouse moves,
  // presses, double clicks and releases are swallowed, and the release of another button does not
  // end the drag.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!owner_->m_bDragging || watched != owner_->GetSafeWidget()) return false;
    if (event->type() == QEvent::MouseMove) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      owner_->SendToOwner(WM_MOUSEMOVE, 0, PointParam(mouse->position().toPoint()));
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) owner_->SendToOwner(WM_LBUTTONUP, 0, PointParam(mouse->position().toPoint()));
      return true;
    }
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
  }

 private:
  CBkndApplicator* owner_;
};

CBkndApplicator::CBkndApplicator(CBkDrawingWnd* backgroundWnd)
    : CDialog(kBkApplicatorTemplate, backgroundWnd ? backgroundWnd->GetParentChartView() : nullptr),
      m_pBkWnd(backgroundWnd) {
  RegisterTemplate();
  if (PWChartViewWindow* view = backgroundWnd ? backgroundWnd->GetParentChartView() : nullptr)
    if (QWidget* widget = pwmessages::WindowWidget(view->m_hWnd)) SetParentWidget(widget->window());
}

CBkndApplicator::~CBkndApplicator() { EndDrag(); }

// Fits the page into a square and keeps its proportions: the longer side gets the full length, so
// an 800 by 600 page becomes three quarters as high as wide. A very narrow page keeps at least one
// pixel; a page without extent gives an empty size, at which OnInitDialog stops.
QSize CBkndApplicator::ThumbnailSizeFor(const QSize& page) {
  const int m = std::max(page.width(), page.height());
  if (page.width() <= 0 || page.height() <= 0) return {};
  const double scale = double(kBkThumbnailSide) / m;
  return QSize(std::max(1, int(page.width() * scale)), std::max(1, int(page.height() * scale)));
}

void CBkndApplicator::BuildWindow() {
  CDialog::BuildWindow();
  QWidget* dialog = GetSafeWidget();
  if (!dialog) return;
  auto* list = new BkApplicatorList(this);
  list->setParent(dialog);
  list->setFont(DialogFont());
  list->setObjectName(QStringLiteral("backgroundList"));
  list->setViewMode(QListView::IconMode);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setMovement(QListView::Static);
  list->setResizeMode(QListView::Adjust);
  list->setWrapping(true);
  list->setWordWrap(true);
  // Qt's own drag stays off because BkApplicatorList starts the dialog's drag itself.
  list->setDragEnabled(false);
  // Labels may be edited in a list of this kind; every edit is refused at its start.
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Items are kept in name order from the moment they are added, so a row number is not a
  // background index; the drawing is read from the item's data instead.
  list->setSortingEnabled(true);
  if (QWidget* placeholder = GetDlgItem(kBkApplicatorList)) {
    list->setGeometry(placeholder->geometry());
    list->stackUnder(placeholder);
    delete placeholder;
  }
  AddDlgItem(kBkApplicatorList, list);
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, list] {
    if (!filling_ && !list->selectedItems().isEmpty()) OnItemSelected();
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this](QListWidgetItem*) { OnApply(); });
  mouse_ = new BkApplicatorMouse(this, dialog);
  dialog->installEventFilter(mouse_);
}

void CBkndApplicator::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kBkApplicatorList, m_list);
}

QListWidget* CBkndApplicator::List() const { return qobject_cast<QListWidget*>(GetDlgItem(kBkApplicatorList)); }

// The handle was stored when the list was filled, so a caller must check that it is still valid,
// as OnApply does. Null means a row out of range or a drawing that was not in memory.
Handle CBkndApplicator::GetItemDrawing(int row) const {
  QListWidget* list = List();
  if (!list || row < 0 || row >= list->count()) return nullptr;
  return reinterpret_cast<Handle>(list->item(row)->data(kDrawingRole).value<quintptr>());
}

BOOL CBkndApplicator::OnInitDialog() {
  CDialog::OnInitDialog();
  EnableDlgItem(kBkApplicatorApply, FALSE);
  QListWidget* list = List();
  CPWCanvas* canvas = m_pBkWnd ? m_pBkWnd->GetCanvas() : nullptr;
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  PWChartViewWindow* view = m_pBkWnd ? m_pBkWnd->GetParentChartView() : nullptr;
  if (!port || !list) return FALSE;
  // The thumbnails are drawn through this same port, so its rectangle and current drawing are
  // noted here and put back at the end. The return for an empty size comes before the rectangle is
  // changed.
  const Rect savedRect = port->portRect;
  Handle savedDrawing = GetPortWindowRecord(port);
  Handle doc = savedDrawing && *savedDrawing ? H(WindowRecordOf(savedDrawing)->docRecord) : nullptr;
  if (!doc && view) doc = view->GetCurrentCanvasDocRecord();
  int32_t extent[2] = {0, 0};
  // The extent is written through the pointer, so the message is sent and not posted. Without a
  // view window it stays 0 by 0, and the empty thumbnail size ends the method.
  if (view && view->IsWindow()) pwmessages::SendMessage(view->m_hWnd, PWM_VIEWCANVASEXTENT, 0, LPARAM(extent));
  const QSize page(extent[0], extent[1]);
  m_sizeThumbnail = ThumbnailSizeFor(page);
  // Every thumbnail is drawn into a bitmap of that size.
  if (m_sizeThumbnail.isEmpty()) return FALSE;
  // Height comes before width, as a Rect runs top, left, bottom, right. Its fields have 16 bits,
  // so a page 40000 wide is cut to 32767 instead of turning negative.
  port->portRect = Rect{0, 0, int16_t(std::min(page.height(), 32767)), int16_t(std::min(page.width(), 32767))};
  if (!m_imageList.IsCreated())
    m_imageList.Create(m_sizeThumbnail.width(), m_sizeThumbnail.height(), ILC_COLORDDB | ILC_MASK, 0, 10);
  // The image list is filled up with plain pictures first, so that Replace below finds an image at
  // index n.
  const int count = m_pBkWnd->GetBackgroundCount(0);
  while (m_imageList.GetImageCount() < count) m_imageList.Add(PlainThumbnail(m_sizeThumbnail));
  list->setIconSize(m_sizeThumbnail);
  list->setGridSize(QSize(m_sizeThumbnail.width() + 40, m_sizeThumbnail.height() + 44));
  // The entry is read before the drawing: drawing may move the page list.
  filling_ = true;
  for (int n = 0; n < count; ++n) {
    PageEntry* entry = nullptr;
    if (!m_pBkWnd->GetNthBackground(n, 0, &entry) || !entry) continue;
    const int16_t id = entry->pageId;
    Handle drawing =
        entry->windowRecord && entry->windowRecord != kClosedWindowRecord ? H(entry->windowRecord) : nullptr;
    if (drawing && !pwml_IsHandleValid(drawing)) drawing = nullptr;
    const QString name = doc ? LayoutPageName(doc, id) : QString();
    QImage image;
    if (drawing) {
      CanvasThumbnailMode thumbnails;
      image = DrawDrawingThumbnail(canvas, drawing, m_sizeThumbnail);
    }
    if (image.isNull()) image = PlainThumbnail(m_sizeThumbnail);
    m_imageList.Replace(n, image);
    auto* item = new BkApplicatorItem;
    item->setText(name);
    item->setIcon(m_imageList.ExtractIcon(n));
    item->setData(kDrawingRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(drawing)));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    list->addItem(item);
  }
  filling_ = false;
  list->sortItems(Qt::AscendingOrder);
  list->doItemsLayout();
  port->portRect = savedRect;
  SetPortWindowRecord(port, savedDrawing);
  return TRUE;
}

void CBkndApplicator::OnItemSelected() {
  m_bSelectionChanged = TRUE;
  EnableDlgItem(kBkApplicatorApply, TRUE);
}

void CBkndApplicator::OnApply() {
  // The flag is cleared before the checks, so that OK after Apply does not assign the background a
  // second time.
  m_bSelectionChanged = FALSE;
  EnableDlgItem(kBkApplicatorApply, FALSE);
  QListWidget* list = List();
  const QList<QListWidgetItem*> selected = list ? list->selectedItems() : QList<QListWidgetItem*>();
  if (selected.isEmpty()) return;
  Handle drawing = GetItemDrawing(list->row(selected.front()));
  // The drawing may have been closed or changed since the list was filled, so the handle, the
  // document, the page and its background flag are each checked again before the page id is used.
  if (!drawing || !pwml_IsHandleValid(drawing)) return;
  const int16_t id = WindowRecordOf(drawing)->pageId;
  Handle doc = H(WindowRecordOf(drawing)->docRecord);
  PageEntry* page = nullptr;
  if (!doc || !FindPage(doc, id, &page) || !(page->pageFlags & kPageBackground)) return;
  PWChartViewWindow* view = m_pBkWnd ? m_pBkWnd->GetParentChartView() : nullptr;
  if (!view) return;
  // The slide's own window, also while the view stands in background mode.
  PWDrawingWindow* wnd = view->GetCurrentDrawingWindow(TRUE);
  CPWCanvas* canvas = wnd ? wnd->GetCanvas() : nullptr;
  if (!canvas || !canvas->SetPageBackground(id)) return;
  if (view->IsWindow()) pwmessages::PostMessage(view->m_hWnd, PWM_NAVIGATORNOTIFY, kNavBackgroundAssigned, 0);
}

void CBkndApplicator::OnOK() {
  EndDrag();
  if (m_bSelectionChanged) OnApply();
  CDialog::OnOK();
}

void CBkndApplicator::OnCancel() {
  EndDrag();
  CDialog::OnCancel();
}

BOOL CBkndApplicator::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case kBkApplicatorApply:
        OnApply();
        return TRUE;
      case kBkApplicatorHelp:
        OpenUserGuide(int(kBkApplicatorTemplate));
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CBkndApplicator::OnBeginDrag(QListWidgetItem* item, const QPoint& viewportPoint) {
  QListWidget* list = List();
  QWidget* dialog = GetSafeWidget();
  if (!list || !dialog || !item || !item->isSelected() || m_bDragging) return;
  m_bDragging = TRUE;
  // The drag image is the item's thumbnail, held where the cursor caught it.
  const QRect cell = list->visualItemRect(item);
  // The picture is centred in its cell: with the centre at x = 100 and a width of 120 its left
  // edge is 40, and a pointer at 70 gives a hot spot of 30. OnMouseMove subtracts that, so the
  // picture does not jump.
  const QPoint corner(cell.center().x() - m_sizeThumbnail.width() / 2, cell.top());
  m_ptHotSpot = viewportPoint - corner;
  m_pDragImage = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
  m_pDragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_pDragImage->setAttribute(Qt::WA_ShowWithoutActivating);
  m_pDragImage->setObjectName(QStringLiteral("backgroundDragImage"));
  m_pDragImage->setPixmap(item->icon().pixmap(m_sizeThumbnail));
  m_pDragImage->setWindowOpacity(0.7);
  m_pDragImage->resize(m_sizeThumbnail);
  m_pDragImage->move(list->viewport()->mapToGlobal(viewportPoint) - m_ptHotSpot);
  m_pDragImage->show();
  // From here on mouse events go to the dialog, wherever the pointer is, until EndDrag releases
  // it. The cursor is hidden, as the picture stands in for it.
  dialog->grabMouse(QCursor(Qt::BlankCursor));
}

void CBkndApplicator::OnMouseMove(const QPoint& globalPoint) {
  if (m_bDragging && m_pDragImage) m_pDragImage->move(globalPoint - m_ptHotSpot);
}

void CBkndApplicator::OnLButtonUp(const QPoint& globalPoint) {
  if (!m_bDragging) return;
  EndDrag();
  if (IsDropOnView(globalPoint)) OnApply();
}

// Without a drag this does nothing, so OnOK, OnCancel and the destructor can call it without a
// test.
void CBkndApplicator::EndDrag() {
  if (!m_bDragging) return;
  if (QWidget* dialog = GetSafeWidget()) dialog->releaseMouse();
  m_bDragging = FALSE;
  m_pDragImage.reset();
}

bool CBkndApplicator::IsDropOnView(const QPoint& globalPoint) const {
  QWidget* dialog = GetSafeWidget();
  // The dialog may lie over the view, so a release on it, its frame included, counts as no drop.
  if (dialog && dialog->frameGeometry().contains(globalPoint)) return false;
  PWChartViewWindow* view = m_pBkWnd ? m_pBkWnd->GetParentChartView() : nullptr;
  QWidget* widget = view && view->IsWindow() ? pwmessages::WindowWidget(view->m_hWnd) : nullptr;
  if (!widget || !widget->isVisible()) return false;
  return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(globalPoint);
}

LRESULT CBkndApplicator::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  QWidget* dialog = GetSafeWidget();
  switch (message) {
    case WM_MOUSEMOVE:
      // The message's coordinates are relative to the dialog; moving the picture and testing the
      // drop need screen ones.
      if (m_bDragging && dialog) OnMouseMove(dialog->mapToGlobal(ParamPoint(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (m_bDragging && dialog) OnLButtonUp(dialog->mapToGlobal(ParamPoint(lParam)));
      return 0;
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}
