/*
 * Runs the tool window of the data sheet as a pair: a message window that takes the messages and a
 * Qt widget that shows the tool bar, the grid and the status bar. CreateEx makes the pair and
 * OnCreate fills it; DestroyWindow empties the sheets while the grid still stands and then takes
 * the rest down. Qt events come back to DataWind through the nested Window class. The target frame
 * links the window to a chart's frame, whose own record of whether the data is shown has to agree
 * with what happens here.
 */
#include "grid/data_wind.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QPalette>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "core/commands.h"
#include "core/current_records.h"
#include "data/data_mgr.h"
#include "document/doc_windows.h"
#include "document/grid_cntr_item.h"
#include "document/pw_doc.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/pw_mem.h"
#include "model/data_link.h"
#include "platform/clipboard/clipboard.h"
#include "platform/messages/queue.h"
#include "platform/messages/timers.h"
#include "platform/messages/window.h"
#include "platform/mfc/win_app.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/messages.h"
#include "ui/format/palette_bar.h"

IMPLEMENT_DYNAMIC(DataWind, CWnd)

// ---- geometry

RECT PullRectToPoint(const RECT& rect, POINT point) {
  RECT r = rect;
  int dx = 0, dy = 0;
  // Shifts by the least distance that brings the point inside and keeps the size. The right and
  // bottom edges lie outside the rectangle, hence the + 1: with left 10, right 20 and x 25 the
  // shift is 6, giving 16 to 26, whose last column is 25.
  if (point.x < r.left) dx = point.x - r.left;
  else if (point.x >= r.right) dx = point.x - r.right + 1;
  if (point.y < r.top) dy = point.y - r.top;
  else if (point.y >= r.bottom) dy = point.y - r.bottom + 1;
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}

void MoveTrackingRect(RECT* rect, POINT* last, POINT point) {
  if (!rect || !last) return;
  // The last point moves along with the rectangle, so each call adds just the distance since the
  // call before.
  const int dx = point.x - last->x, dy = point.y - last->y;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  *last = point;
}

void SizeTrackingRect(RECT* rect, POINT* last, POINT point, int hitCode) {
  if (!rect || !last) return;
  const int dx = point.x - last->x, dy = point.y - last->y;
  // Works on a copy, so that a refused step leaves both the rectangle and the last point
  // untouched.
  RECT r = *rect;
  switch (hitCode) {
    case 10: r.left += dx; break;
    case 11: r.right += dx; break;
    case 12: r.top += dy; break;
    case 13: r.top += dy; r.left += dx; break;
    case 14: r.top += dy; r.right += dx; break;
    case 15: r.bottom += dy; break;
    case 16: r.bottom += dy; r.left += dx; break;
    case 17: r.bottom += dy; r.right += dx; break;
    default: return;
  }
  // A step that would turn the rectangle inside out is dropped whole, and the next one is measured
  // from the last accepted point. With left 10, right 50 and last x 10 under code 10, x 60 is
  // refused; x 45 then gives a distance of 35 and left 45.
  if (r.right < r.left || r.bottom < r.top) return;
  *rect = r;
  *last = point;
}

RECT KeepRectOnScreen(const RECT& window, const RECT& desktop) {
  RECT r = window;
  const int desktopHeight = desktop.bottom - desktop.top;
  const int desktopWidth = desktop.right - desktop.left;
  // The size is cut to the desktop first, so that a window moved to its corner below fits in it.
  if (desktopHeight < r.bottom - r.top) r.bottom = r.top + desktopHeight;
  if (desktopWidth < r.right - r.left) r.right = r.left + desktopWidth;
  const auto on = [&](int x, int y) {
    return x >= desktop.left && x < desktop.right && y >= desktop.top && y < desktop.bottom;
  };
  // One visible corner is enough to leave the window where it is. On a desktop 1920 wide, a window
  // from 1900 to 2300 stays if its top is on the screen, while one from 1920 to 2300 goes to the
  // desktop's corner as 0 to 380. The last pixel is at right - 1 and bottom - 1.
  if (!on(r.left, r.top) && !on(r.right - 1, r.top) && !on(r.left, r.bottom - 1) &&
      !on(r.right - 1, r.bottom - 1)) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    r = RECT{desktop.left, desktop.top, desktop.left + w, desktop.top + h};
  }
  return r;
}

int LimitCaptionTop(int top, int workBottom) {
  // Limits the top downwards and not upwards: a smaller top is returned as it came.
  return std::min(top, workBottom - kDataWindowCaptionReach);
}

// ---- the tool window

class DataWind::Window : public QWidget {
 public:
  Window(DataWind* owner, QWidget* parent) : QWidget(parent, Qt::Tool), owner_(owner) {}
  // Set around the program's own moves. Without it the move made in OnMoved would call OnMoved
  // again.
  bool moving = false;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::WindowActivate) {
      owner_->OnNcActivate(TRUE);
    } else if (e->type() == QEvent::WindowDeactivate) {
      // The widget under the mouse tells OnNcActivate what was clicked, which decides whether the
      // data window stays the text target.
      owner_->OnNcActivate(FALSE, QApplication::widgetAt(QCursor::pos()));
    }
    return QWidget::event(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    owner_->OnSize();
  }
  void moveEvent(QMoveEvent* e) override {
    QWidget::moveEvent(e);
    if (!moving) owner_->OnMoved();
  }
  // A press anywhere in the window activates it, as the window system's click does.
  bool eventFilter(QObject* watched, QEvent* e) override {
    // OnCreate installs this filter on the window's parts. The press is not consumed: it goes on
    // to the part that was clicked.
    if (e->type() == QEvent::MouseButtonPress && !isActiveWindow()) activateWindow();
    return QWidget::eventFilter(watched, e);
  }
  void closeEvent(QCloseEvent* e) override {
    // The close box hides the window; only the close message destroys it.
    e->ignore();
    owner_->OnCloseBox();
  }

 private:
  DataWind* owner_;
};

// The grid and what the document asks of it.
struct DataWind::Grid : PWDocGridWindow {
  explicit Grid(PWDataMgr* dataMgr) : ctl(dataMgr) {}
  bool IsLiveWindow() override { return ctl.GetSafeHwnd() && pwmessages::IsWindow(ctl.GetSafeHwnd()); }
  int EnableUpdate(bool on) override { return ctl.EnableUpdate(on ? TRUE : FALSE); }
  // The control answers 0 for success, which becomes true here.
  bool SetSheetCount(int count) override { return ctl.SetSheetCount(count) == 0; }
  void AddSheet() override { ctl.NewSheet(); }
  int SelectSheet(int index, bool redraw) override { return ctl.SelectSheet(index, redraw ? TRUE : FALSE); }
  int Redraw() override {
    ctl.RefreshGrid(TRUE);
    return 1;
  }
  PWDataMgrGrid* DataMgrGrid() override { return &ctl; }
  int GetSheetCount() override { return ctl.GetSheetCount(); }
  LRESULT SendGridMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    // A grid whose window is gone answers 0, which a caller can't tell from a handler's 0.
    return IsLiveWindow() ? pwmessages::SendMessage(ctl.GetSafeHwnd(), message, wParam, lParam) : 0;
  }
  // Held by value, so pointers from GetGrid and DataMgrGrid end when grid_ is reset.
  PWGridCtl ctl;
};

// ---- construction

DataWind::DataWind() {
  pasteFormat_ = pwclipboard::RegisterClipboardFormat(QStringLiteral("Biff5"));
  pwclipboard::RegisterClipboardFormat(QStringLiteral("Link Source"));
}

DataWind::~DataWind() {
  // OnDestroy makes the two calls below as well, but it runs just for a window that exists; here
  // they also cover one that was not created or is already destroyed.
  DestroyWindow();
  DeleteLinkedItems();
  ClearPrintBags();
}

void DataWind::DeleteLinkedItems() {
  // The list is copied and emptied before the first deletion, so code that runs while an item goes
  // finds no half-deleted list.
  const std::vector<CPWGridCntrItem*> items = LinkedItems();
  linkedItems_.clear();
  for (CPWGridCntrItem* item : items) {
    // The document's list holds the item too: it forgets it before it goes.
    if (CPWDoc* doc = item->GetPWDocument()) doc->DetachItem(item);
    delete item;
  }
}

// Has to succeed before CreateEx, which refuses an unregistered class. A second call is harmless
// and answers true. The default procedure given here is replaced for each window in CreateEx.
bool DataWind::RegisterWindowClass() {
  const QString name = QString::fromLatin1(kDataWindowClass);
  if (pwmessages::IsWindowClassRegistered(name)) return true;
  return pwmessages::RegisterWindowClass(name, [](HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    return pwmessages::DefWindowProc(hwnd, msg, w, l);
  });
}

BOOL DataWind::CreateEx(const QString& title, const RECT& rect, HWND parent, QWidget* owner) {
  if (IsWindow()) return FALSE;
  const QString name = QString::fromLatin1(kDataWindowClass);
  if (!pwmessages::IsWindowClassRegistered(name)) return FALSE;
  // 1. The frame.
  pwmessages::WindowSpec spec;
  spec.className = name;
  spec.title = title;
  spec.style = 0;  // a popup, hidden
  spec.x = rect.left;
  spec.y = rect.top;
  spec.width = rect.right - rect.left;
  spec.height = rect.bottom - rect.top;
  spec.parent = parent;
  const HWND hwnd = pwmessages::CreateNativeWindow(spec);
  if (!hwnd) return FALSE;
  // Set before OnCreate, which passes it as the parent of the tool bar and the grid.
  m_hWnd = hwnd;
  // The procedure holds this object's address, so the window must not outlive it; the destructor
  // destroys it first.
  pwmessages::SetWindowProc(hwnd, [this](HWND, UINT msg, WPARAM w, LPARAM l) { return WindowProc(msg, w, l); });
  window_ = std::make_unique<Window>(this, owner);
  QWidget* widget = window_.get();
  widget->setObjectName(name);
  widget->setWindowTitle(title);
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  widget->setPalette(palette);
  int created = -1;
  // Both ways to fail, a status other than 0 and an exception, go through DestroyWindow, which
  // copes with a window that is half made. The exception then goes on to the caller.
  try {
    created = OnCreate(parent);
  } catch (...) {
    DestroyWindow();
    throw;
  }
  if (created != 0) {
    DestroyWindow();
    return FALSE;
  }
  // Comes after OnCreate because it ends in LayoutGrid, which places the bars and the grid made
  // there.
  MoveWindow(rect);
  return TRUE;
}

int DataWind::OnCreate(HWND) {
  QWidget* host = window_.get();
  // 2.
  ownerFrame_ = nullptr;
  static constexpr UINT kIndicators[] = {kDataCellPaneId, ID_SEPARATOR, ID_INDICATOR_NUM, ID_INDICATOR_CAPS};
  if (!statusBar_.Create(host) || !statusBar_.SetIndicators(kIndicators, 4)) return -1;
  // Passed as a function since the owner frame is still null here: it is chosen below, and the bar
  // reads it when it asks.
  statusBar_.SetOwnerFrame([this] { return ownerFrame_; });
  // 3.
  CPWDoc* doc = GetPWDoc();
  if (!doc || ShownInOwnFrame()) {
    if (CMainFrame* main = GetMainFrameWindow()) {
      // A target set earlier through SetTargetFrame wins over the active child frame.
      if (!target_) target_ = main->MDIGetActive();
      if (target_) ownerFrame_ = target_;
    }
  } else {
    // For a document edited in place the owner is the application's main window, or null when that
    // is no frame window.
    ownerFrame_ = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  }
  // 4.
  if (!toolBar_.IsWindow()) {
    if (!toolBar_.Create(host, m_hWnd)) throw CResourceException();
    toolBar_.SetWindowText(pwresources::LoadStringResource(kStrDataBarTitle).value_or(QStringLiteral("Data")));
  }
  // 5. The bar draws its buttons as text; it has no hot images to load.
  // 6.
  toolBar_.SetOwnerFrame(ownerFrame_);
  // 7.
  if (!MakeGrid()) return -1;
  // 8. The window has neither a system menu nor a menu.
  // 9.
  toolBar_.SetAlwaysOpen(toolBar_.IsAlwaysOpen(), TRUE);
  toolBar_.LayoutEntryField();
  // Comes last because findChildren sees just the parts that exist by now, and those of both bars
  // and the grid are to activate the window on a press.
  for (QWidget* part : host->findChildren<QWidget*>()) part->installEventFilter(host);
  return 0;
}

bool DataWind::MakeGrid() {
  // A grid that is still alive is moved under the new window instead of being made again, so it
  // keeps its sheets.
  if (grid_ && grid_->IsLiveWindow()) {
    pwmessages::SetParent(grid_->ctl.GetSafeHwnd(), m_hWnd);
    return true;
  }
  grid_.reset();
  CPWDoc* doc = GetPWDoc();
  try {
    auto grid = std::make_unique<Grid>(doc ? doc->GetDataMgr() : nullptr);
    grid->ctl.SetHostWidget(window_.get());
    // Made without a size; LayoutGrid gives it its place.
    if (!grid->ctl.CreateGridWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, m_hWnd, kDataGridId))
      return false;
    // Stored once its window exists, so after a failure grid_ is null and no half-made grid is
    // left.
    grid_ = std::move(grid);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void DataWind::ReleaseGrid() {
  if (!grid_) return;
  PWGridCtl& ctl = grid_->ctl;
  // The data manager keeps the sheets' sources and their cells, which give their fonts and pens
  // back through the grid: they go while it is whole. A sheet's removal works on the current
  // document, which must be this grid's own.
  PWDataMgr* dataMgr = ctl.GetDataMgr();
  PWDataBridge* bridge = dataMgr ? dataMgr->GetDataBridge() : nullptr;
  Handle own = bridge ? bridge->GetDocRecord() : nullptr;
  // The record that was current is put back after the loop. Without a record of its own the grid
  // leaves the current one alone.
  Handle previous = GetCurrentDocRecord();
  if (own) SetCurrentDocRecord(own);
  // Cleared just when the data manager still points to this grid; one that points to another grid
  // keeps it.
  if (dataMgr && dataMgr->GetGridCtl() == &ctl) dataMgr->SetGridCtl(nullptr);
  for (int i = int(ctl.m_GIList.size()) - 1; i >= 0; --i) {
    auto* gi = dynamic_cast<CPWGridInfo*>(ctl.m_GIList[size_t(i)]);
    if (!gi) continue;
    // The cells are emptied before the sheet's data is released, while the source can still be
    // reached through the sheet's information.
    if (CPWMem* mem = gi->GetMem()) mem->Empty();
    gi->ReleaseSheetData();
  }
  if (own) SetCurrentDocRecord(previous);
  grid_.reset();
}

PWGridCtl* DataWind::GetGrid() const { return grid_ ? &grid_->ctl : nullptr; }

PWDocGridWindow* DataWind::GetDocGridWindow() const { return grid_.get(); }

// The handle, the live message window and the Qt widget must all be there; a half-made pair counts
// as no window.
BOOL DataWind::IsWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd) && window_; }

// Can be called at any stage, also after a failed OnCreate or a second time, and tells whether
// there was a window. OnDestroy goes first because it needs the handle to stop its timer, and the
// Qt widget goes last because the bars and the grid were made inside it.
BOOL DataWind::DestroyWindow() {
  const BOOL had = IsWindow();
  if (had) OnDestroy();
  ReleaseGrid();
  toolBar_.DestroyWindow();
  statusBar_.DestroyWindow();
  if (m_hWnd) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  window_.reset();
  return had;
}

void DataWind::OnDestroy() {
  if (changeTimer_) {
    pwmessages::KillTimer(m_hWnd, kDataChangeTimer);
    changeTimer_ = 0;
  }
  changedSheets_.clear();
  // The main frame must not keep this window as its text target once it is gone.
  if (CMainFrame* main = GetMainFrameWindow()) main->SetTextTarget(nullptr);
  ClearPrintBags();
  DeleteLinkedItems();
  if (GridIsLive()) grid_->ctl.RefreshAllCells();
}

// Hands back the previous document and deletes neither. A grid already made keeps the data manager
// it was given in MakeGrid, so the document is to be set before CreateEx.
CDocument* DataWind::SetDocument(CDocument* doc) {
  CDocument* previous = document_;
  document_ = doc;
  return previous;
}

CPWDoc* DataWind::GetPWDoc() const { return dynamic_cast<CPWDoc*>(document_); }

bool DataWind::ShownInOwnFrame() const {
  CPWDoc* doc = GetPWDoc();
  // No document counts as shown in its own frame; an embedded document does so when it is open in
  // its own window.
  return !doc || !doc->IsEmbedded() || doc->IsOpenInOwnWindow();
}

CChildFrame* DataWind::TargetChild() const {
  auto* child = dynamic_cast<CChildFrame*>(target_);
  // A target of another class, or one whose window is gone, gives null, so callers need one test.
  return child && child->IsWindow() ? child : nullptr;
}

bool DataWind::GridIsLive() const { return grid_ && grid_->IsLiveWindow(); }

void DataWind::SetTargetFrame(CFrameWnd* frame) {
  // A frame without a window is treated like null, and the fallback is chosen instead: the active
  // child frame, or for a document edited in place the document's own child frame.
  CFrameWnd* live = frame && frame->IsWindow() ? frame : nullptr;
  // 1.
  if (ShownInOwnFrame()) {
    CMainFrame* main = GetMainFrameWindow();
    target_ = live ? live : (main ? main->MDIGetActive() : nullptr);
    return;
  }
  // 2.
  CPWDoc* doc = GetPWDoc();
  target_ = live ? live : dynamic_cast<CFrameWnd*>(doc ? doc->GetChildFrame() : nullptr);
}

void DataWind::EnsureDataShown() {
  // The command is a toggle, so it is sent just when the data is hidden; otherwise it would hide
  // it.
  if (CChildFrame* child = TargetChild(); child && !child->IsDataShown()) child->OnToggleDataWindow();
}

BOOL DataWind::IsAlwaysOpen() const { return toolBar_.IsWindow() && toolBar_.IsAlwaysOpen(); }

void DataWind::SetAlwaysOpen(BOOL on) { toolBar_.SetAlwaysOpen(on, FALSE); }

int DataWind::SetKeepOpen(BOOL pressed) { return toolBar_.SetAlwaysOpen(pressed, FALSE); }

// ---- layout

SIZE DataWind::GetMinTrackSize() const {
  if (!IsWindow() || !statusBar_.IsWindow()) return SIZE{0, 0};
  return SIZE{kDataWindowMinWidth, toolBar_.Height() + statusBar_.Height() + kDataWindowMinGridHeight};
}

void DataWind::LayoutGrid() {
  if (!window_) return;
  const int w = window_->width(), h = window_->height();
  // A hidden tool bar takes no height. With a window 300 high, a bar of 30 and a status bar of 20,
  // the grid starts at 30 and is 250 high; in a window too low for both bars its height stops at
  // 0.
  const int top = toolBar_.IsVisible() ? toolBar_.Height() : 0;
  const int bottom = statusBar_.IsWindow() ? statusBar_.Height() : 0;
  if (toolBar_.IsWindow()) toolBar_.GetToolBar()->setGeometry(0, 0, w, toolBar_.Height());
  if (statusBar_.IsWindow()) statusBar_.GetStatusBar()->setGeometry(0, h - bottom, w, bottom);
  // A hint to the window manager for the user's sizing; the program's own moves are not held to it.
  const SIZE least = GetMinTrackSize();
  // There is no handle until Qt has made the native window; a later layout sets the hint then.
  if (QWindow* handle = window_->windowHandle()) handle->setMinimumSize(QSize(int(least.cx), int(least.cy)));
  if (!grid_) return;
  PWGridCtl& grid = grid_->ctl;
  // The grid too is a widget and a message window, and both get the same rectangle. The two
  // LockRedraw calls enclose the moves, and one refresh follows.
  grid.LockRedraw(FALSE, FALSE);
  if (QWidget* cells = pwmessages::WindowWidget(grid.GetSafeHwnd()))
    cells->setGeometry(0, top, w, std::max(0, h - top - bottom));
  pwmessages::MoveWindow(grid.GetSafeHwnd(), 0, top, w, std::max(0, h - top - bottom), true);
  grid.LockRedraw(TRUE, FALSE);
  grid.RefreshGrid(FALSE);
}

void DataWind::OnSize() {
  // The bar takes the window's new width first: the entry field is sized from the bar's width,
  // and one sized from the width before would push every button into the bar's overflow.
  LayoutGrid();
  PWGridCtl* grid = GetGrid();
  if (grid) grid->LockRedraw(FALSE, FALSE);
  if (toolBar_.IsWindow() && !toolBar_.IsFloating()) toolBar_.LayoutEntryField();
  if (grid) grid->LockRedraw(TRUE, FALSE);
}

void DataWind::OnMoved() {
  if (!window_) return;
  const pwscreen::VirtualScreen& screen = pwscreen::Screen();
  // A work area without height means that it is not known, and the whole screen height is used
  // instead.
  const bool known = screen.workArea.bottom > screen.workArea.top;
  const int bottom = known ? screen.workArea.bottom : screen.height;
  // Taken with the title bar, since that is what has to stay in reach and what move() positions.
  const QRect g = window_->frameGeometry();
  const int top = LimitCaptionTop(g.top(), bottom);
  if (top == g.top()) return;
  window_->moving = true;
  window_->move(g.left(), top);
  window_->moving = false;
}

void DataWind::KeepOnScreen() {
  if (!window_) return;
  const pwscreen::VirtualScreen& screen = pwscreen::Screen();
  RECT now{};
  GetWindowRect(&now);
  const RECT kept = KeepRectOnScreen(now, RECT{0, 0, screen.width, screen.height});
  // Moves the window just when the rectangle changed, which spares a layout on each show.
  if (std::memcmp(&kept, &now, sizeof now) != 0) MoveWindow(kept);
}

QString DataWind::GetMessageString(UINT id) const {
  if (id != kDataCellPaneId) return pwresources::LoadStringResource(int(id)).value_or(QString());
  const QString name = pwresources::LoadStringResource(int(kDataCellPaneId)).value_or(QString());
  char16_t reference[64] = {};
  if (PWGridCtl* grid = GetGrid()) {
    POINT cell{};
    grid->GetCurrentCell(&cell, -1);
    // The reference is formatted for one column and one row less than the grid reports: cell 3, 5
    // is passed as 2, 4. Without a grid the text stays empty and the pane shows the name with [].
    PWGridCtl::FormatCellReference(int(cell.x) - 1, int32_t(cell.y) - 1, reference, 64);
  }
  return QStringLiteral("%1 [%2]").arg(name, QString::fromUtf16(reference));
}

void DataWind::RefreshView() {
  if (PWGridCtl* grid = GetGrid()) grid->RefreshGrid(FALSE);
  if (toolBar_.IsVisible()) toolBar_.GetToolBar()->repaint();
}

void DataWind::RefreshGrid() {
  // Counts the calls, also those made while the window is hidden and nothing is painted.
  ++refreshes_;
  if (IsWindowVisible()) window_->update();
}

// ---- showing, hiding, closing

void DataWind::OnShowWindow(BOOL show) {
  // The bar docks in the window, so it is never hidden or shown apart from it.
  if (PWGridCtl* grid = GetGrid()) grid->ShowFormatDialog(show);
}

void DataWind::ShowWindow(int command) {
  if (!window_) return;
  QWidget* w = window_.get();
  const bool show = command != SW_HIDE;
  OnShowWindow(show ? TRUE : FALSE);
  // Done before the window appears, so it does not jump after being shown.
  KeepOnScreen();
  if (!show) {
    w->hide();
  } else {
    // Showing leaves the chart window active: the data window becomes the text target when the
    // user activates it. A platform that activates whatever it shows gives the activation back.
    QWidget* before = QApplication::activeWindow();
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->show();
    w->setAttribute(Qt::WA_ShowWithoutActivating, false);
    if (before && before != w) before->activateWindow();
  }
  // The message window follows the widget, so that both agree on whether the window is shown.
  if (m_hWnd) pwmessages::ShowWindow(m_hWnd, show ? SW_SHOW : SW_HIDE);
}

BOOL DataWind::IsWindowVisible() const { return window_ && window_->isVisible(); }

void DataWind::OnCloseBox() {
  if (!target_) SetTargetFrame(nullptr);
  SetToolsEnabled(TRUE);
  if (CMainFrame* main = GetMainFrameWindow())
    if (CPaletteBar* palette = main->GetPaletteBar(); palette && palette->IsWindow()) palette->SyncFloatingState(1);
  // Hiding goes through the child frame's toggle, so that its own state changes too.
  if (CChildFrame* child = TargetChild(); child && child->IsDataShown()) child->OnToggleDataWindow();
}

void DataWind::OnClose() {
  if (!target_) SetTargetFrame(nullptr);
  // The child frame's state is set directly here, without the toggle, because the window is
  // destroyed next and not just hidden.
  if (CChildFrame* child = TargetChild()) child->SetDataShown(FALSE);
  toolBar_.Show(false);
  DestroyWindow();
}

void DataWind::ActivateTargetParent() {
  if (!ShownInOwnFrame()) return;
  if (CMainFrame* main = GetMainFrameWindow())
    if (QWidget* top = main->GetMainWindow()) top->activateWindow();
}

// ---- activation and the text target

namespace {

// Clicking a text bar, a flat tool bar or the menu bar leaves the data window the text target.
bool KeepsTextTarget(QWidget* underMouse, QWidget* alsoKeeps) {
  // The click lands on the innermost widget, such as a button, so the parents are searched for the
  // bar. With no widget of this application under the mouse the answer is false.
  for (QWidget* w = underMouse; w; w = w->parentWidget()) {
    if (qobject_cast<QToolBar*>(w) || qobject_cast<QMenuBar*>(w)) return true;
    if (alsoKeeps && w == alsoKeeps) return true;
  }
  return false;
}

}  // namespace

BOOL DataWind::OnNcActivate(BOOL active, QWidget* underMouse) {
  CMainFrame* main = GetMainFrameWindow();
  CChildFrame* child = TargetChild();
  DocFrameLink* link = child ? child->GetFrameLink() : nullptr;
  // 1.
  bool visible = IsWindowVisible() != FALSE;
  // A widget that is not visible still counts as shown when the linked child frame says that its
  // data window is.
  if (link && !visible && link->childFrame) visible = link->childFrame->IsDataWindowShown();
  bool tools = true;
  if (!main) return TRUE;
  // The first branch serves a chart in the program's own frames, the second one that is active in
  // place.
  if (!link || !link->active) {
    // 2.
    auto* activeChild = dynamic_cast<CChildFrame*>(main->MDIGetActive());
    // On activation being visible is enough. On deactivation the window stays the target just when
    // the click went to a bar; otherwise the active child frame takes over.
    const bool keep = active ? visible : (visible && KeepsTextTarget(underMouse, nullptr));
    if (keep) {
      main->SetTextTargetDataWindow(this);
      tools = false;
      if (active && activeChild && activeChild->IsDataShown()) activeChild->RaiseDataWindow();
    } else {
      main->SetTextTarget(activeChild);
      tools = true;
    }
  } else {
    // 3.
    auto* inPlace = static_cast<CFrameWnd*>(link->inPlaceFrame);
    if (active || !inPlace) {
      if (visible) {
        main->SetTextTargetDataWindow(this);
        tools = false;
        auto* chart = dynamic_cast<CChildFrame*>(link->childFrame);
        if (chart && chart->IsWindow() && child->IsDataShown()) chart->RaiseDataWindow();
      } else {
        main->SetTextTarget(inPlace ? inPlace : main);
      }
    } else {
      // In place, the main window of the in-place frame keeps the target as well as the bars do.
      if (visible && KeepsTextTarget(underMouse, inPlace->GetMainWindow())) {
        main->SetTextTargetDataWindow(this);
        tools = false;
      } else {
        main->SetTextTarget(inPlace);
      }
    }
  }
  // 4.
  SetToolsEnabled(tools ? TRUE : FALSE);
  if (!tools)
    if (CPaletteBar* palette = main->GetPaletteBar(); palette && palette->IsWindow()) palette->SyncFloatingState(FALSE);
  // Focus moves after the target is settled, and just on activation.
  if (active && GridIsLive())
    if (QWidget* cells = grid_->ctl.m_CUGGrid ? grid_->ctl.m_CUGGrid->GetWidget() : nullptr) cells->setFocus();
  return TRUE;
}

// ---- window calls

void DataWind::SetWindowText(const QString& text) {
  if (m_hWnd) pwmessages::SetWindowText(m_hWnd, text);
  if (window_) window_->setWindowTitle(text);
}

QString DataWind::GetWindowText() const { return window_ ? window_->windowTitle() : QString(); }

void DataWind::MoveWindow(const RECT& rect) {
  if (!window_) return;
  Window* w = window_.get();
  // The flag keeps OnMoved out, so the caption limit does not change a place the program chose.
  w->moving = true;
  w->setGeometry(rect.left, rect.top, std::max(0, int(rect.right - rect.left)),
                 std::max(0, int(rect.bottom - rect.top)));
  w->moving = false;
  if (m_hWnd)
    pwmessages::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, false);
  // Called directly because Qt holds back the resize event of a hidden widget until it is shown.
  LayoutGrid();
}

void DataWind::GetWindowRect(RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  if (!window_) return;
  // Without the title bar, to match setGeometry in MoveWindow, so a rectangle read here can be set
  // again unchanged. The edges are built from width and height because QRect's right() is one less
  // than left plus width.
  const QRect g = window_->geometry();
  *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void DataWind::Raise(QWidget* below) {
  if (!window_) return;
  // With a widget given, the window goes just beneath it instead of to the top.
  if (below) window_->stackUnder(below);
  else window_->raise();
}

// Stays owned here and is null after DestroyWindow.
QWidget* DataWind::GetWidget() const { return window_.get(); }
