/*
 * Pairs a native window with a Qt tool widget under one object and keeps the document's sheet grid
 * inside them. CreateEx makes the native window, the widget and then the grid, which takes its
 * data manager from the document, so SetDocument has to come first for the grid to have one. A
 * nested adapter turns the calls of the document's grid interface into calls on the grid control.
 * DestroyWindow releases the grid before the native window and the widget that hold it.
 */
#include "grid/data_wind_seam.h"

#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include "core/current_records.h"
#include "data/data_mgr.h"
#include "document/doc_windows_seam.h"
#include "document/pw_doc.h"
#include "grid/grid_ctl.h"
#include "grid/pw_mem.h"
#include "model/data_link.h"
#include "platform/messages/window.h"
#include "platform/mfc/frame_wnd.h"

IMPLEMENT_DYNAMIC(DataWind, CWnd)

namespace {
constexpr UINT kGridId = 123;
}  // namespace

struct DataWind::Window {
  std::unique_ptr<QWidget> widget;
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
    // A message for a grid window that is gone is dropped and answered with 0.
    return IsLiveWindow() ? pwmessages::SendMessage(ctl.GetSafeHwnd(), message, wParam, lParam) : 0;
  }
  PWGridCtl ctl;
};

DataWind::DataWind() = default;

// DestroyWindow also works on an object that never had a window, since its steps check for empty
// members.
DataWind::~DataWind() { DestroyWindow(); }

// May be called repeatedly: a class already registered counts as success. The class's procedure
// leaves its messages to the default one.
bool DataWind::RegisterWindowClass() {
  const QString name = QString::fromLatin1(kDataWindowClass);
  if (pwmessages::IsWindowClassRegistered(name)) return true;
  return pwmessages::RegisterWindowClass(name, [](HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    return pwmessages::DefWindowProc(hwnd, msg, w, l);
  });
}

// RegisterWindowClass must have succeeded before, because the class is only looked up here. A
// second call while the window lives is refused.
BOOL DataWind::CreateEx(const QString& title, const RECT& rect, HWND parent, QWidget* owner) {
  if (IsWindow()) return FALSE;
  const QString name = QString::fromLatin1(kDataWindowClass);
  if (!pwmessages::IsWindowClassRegistered(name)) return FALSE;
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
  m_hWnd = hwnd;
  // window_ must be set before the calls below: MoveWindow does nothing without it, and MakeGrid
  // takes its widget as the grid's host.
  window_ = std::make_unique<Window>();
  auto* widget = new QWidget(owner, Qt::Tool);
  window_->widget.reset(widget);
  widget->setObjectName(name);
  widget->setWindowTitle(title);
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  // Automatic background filling paints with the Window colour, so that role is given the Base
  // colour.
  palette.setColor(QPalette::Window, palette.color(QPalette::Base));
  widget->setPalette(palette);
  MoveWindow(rect);
  if (!MakeGrid()) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

bool DataWind::MakeGrid() {
  // No document, or one of another class, gives null here, and the grid is then made without a
  // data manager.
  auto* doc = dynamic_cast<CPWDoc*>(document_);
  try {
    auto grid = std::make_unique<Grid>(doc ? doc->GetDataMgr() : nullptr);
    QWidget* host = window_ ? window_->widget.get() : nullptr;
    grid->ctl.SetHostWidget(host);
    if (!grid->ctl.CreateGridWindow(WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, m_hWnd, kGridId))
      return false;
    // The grid fills the window and follows its size.
    if (QWidget* cells = pwmessages::WindowWidget(grid->ctl.GetSafeHwnd()); cells && host) {
      auto* layout = new QVBoxLayout(host);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(cells);
    }
    // grid_ is set last, so the accessors give null until the grid is complete, and an early
    // return destroys the unfinished one.
    grid_ = std::move(grid);
    return true;
  } catch (const std::bad_alloc&) {
    // Only running out of memory becomes a plain failure; other exceptions reach the caller of
    // CreateEx.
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
  Handle previous = GetCurrentDocRecord();
  if (own) SetCurrentDocRecord(own);
  // The manager is detached only while it still points at this control, so a link to another grid
  // is left alone.
  if (dataMgr && dataMgr->GetGridCtl() == &ctl) dataMgr->SetGridCtl(nullptr);
  for (int i = int(ctl.m_GIList.size()) - 1; i >= 0; --i) {
    auto* gi = dynamic_cast<CPWGridInfo*>(ctl.m_GIList[size_t(i)]);
    if (!gi) continue;
    if (CPWMem* mem = gi->GetMem()) mem->Empty();
    gi->ReleaseSheetData();
  }
  // The document that was current before is put back, even when there was none.
  if (own) SetCurrentDocRecord(previous);
  grid_.reset();
}

PWGridCtl* DataWind::GetGridCtl() const { return grid_ ? &grid_->ctl : nullptr; }

PWDocGridWindow* DataWind::GetDocGridWindow() const { return grid_.get(); }

// Needs both halves: a live native window and the Qt widget.
BOOL DataWind::IsWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd) && window_; }

// Answers whether a whole window existed before the call. The object can be given a new window by
// CreateEx afterwards.
BOOL DataWind::DestroyWindow() {
  const BOOL had = IsWindow();
  ReleaseGrid();
  if (m_hWnd) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  window_.reset();
  return had;
}

CDocument* DataWind::SetDocument(CDocument* doc) {
  CDocument* previous = document_;
  document_ = doc;
  return previous;
}

void DataWind::SetTargetFrame(CFrameWnd* frame) {
  // A frame that has no window counts as none.
  target_ = frame && frame->IsWindow() ? frame : nullptr;
}

void DataWind::RefreshGrid() {
  // The count rises even while the window is hidden; only the repaint depends on its being
  // visible.
  ++refreshes_;
  if (IsWindowVisible()) window_->widget->update();
}

int DataWind::SetKeepOpen(BOOL) { return -1; }

void DataWind::SetWindowText(const QString& text) {
  if (m_hWnd) pwmessages::SetWindowText(m_hWnd, text);
  if (window_) window_->widget->setWindowTitle(text);
}

QString DataWind::GetWindowText() const {
  return window_ ? window_->widget->windowTitle() : QString();
}

void DataWind::MoveWindow(const RECT& rect) {
  if (!window_) return;
  QWidget* w = window_->widget.get();
  // A reversed rect, such as left 100 and right 90, gives the widget width 0 and not -10.
  w->setGeometry(rect.left, rect.top, std::max(0, int(rect.right - rect.left)),
                 std::max(0, int(rect.bottom - rect.top)));
  if (m_hWnd)
    pwmessages::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, false);
}

void DataWind::GetWindowRect(RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  if (!window_) return;
  // Right and bottom are exclusive, as usual in a RECT: left 10 with width 100 gives 110, where
  // QRect::right() would give 109.
  const QRect g = window_->widget->geometry();
  *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void DataWind::ShowWindow(int command) {
  if (!window_) return;
  QWidget* w = window_->widget.get();
  if (command == SW_HIDE) {
    w->hide();
  } else {
    // The attribute is cleared again after the show, so that a later show with another command may
    // activate the window.
    if (command == SW_SHOWNA) w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    w->show();
    w->setAttribute(Qt::WA_ShowWithoutActivating, false);
  }
  // The native window is told only hidden or shown: SW_SHOWNA and the other show commands all
  // become SW_SHOW.
  if (m_hWnd) pwmessages::ShowWindow(m_hWnd, command == SW_HIDE ? SW_HIDE : SW_SHOW);
}

BOOL DataWind::IsWindowVisible() const { return window_ && window_->widget->isVisible(); }

void DataWind::Raise(QWidget* below) {
  if (!window_) return;
  if (below) window_->widget->stackUnder(below);
  else window_->widget->raise();
}

QWidget* DataWind::GetWidget() const { return window_ ? window_->widget.get() : nullptr; }
