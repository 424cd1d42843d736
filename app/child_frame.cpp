/*
 * Runs one document window: an MDI child frame with its view, two tool bars, a data window and a
 * chart wizard. Qt widgets give the frame its look, while a message window receives its WM_
 * messages; ChildFrameEvents and ChildMainWindow turn Qt events into such messages, and
 * FrameMessage passes them to the handlers. Create makes the message window first and the sub
 * window after it, and DestroyWindow takes them down through OnDestroy and TearDownWidgets.
 * g_activeFrame names the active frame, and m_bDataShown records that the data window is wanted
 * even while it is hidden.
 */
#include "app/child_frame.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/program_look.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "core/image_list_loading.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "core/screen_dpi.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "platform/mfc/doc_template.h"
#include "ui/layout/layout_window.h"
#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/mfc/tool_bar.h"
#include "platform/mfc/win_app.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/format/obj_edit_caller.h"
#include "document/chart_windows.h"
#include "ui/controls/mdi_client.h"
#include "ui/format/palette_bar.h"
#include "platform/file/data_folder.h"
#include "ui/wizard/chart_wizard.h"

IMPLEMENT_DYNAMIC(CChildFrame, CMDIChildWnd)

namespace {

// Frames waiting for their deletion, each with the number of its wait, so that a late timer never
// takes a frame made since at the same address.
std::vector<std::pair<CChildFrame*, uint64_t>>& PendingFrames() {
  static std::vector<std::pair<CChildFrame*, uint64_t>> frames;
  return frames;
}

// A zero timer deletes the frame once control is back in the event loop, so the message handler
// that asked for it can finish on a live object. If DeletePendingChildFrames has taken the frame
// first, the timer finds no entry and does nothing.
void DeleteLater(CChildFrame* frame) {
  static uint64_t serial = 0;
  const uint64_t mine = ++serial;
  PendingFrames().emplace_back(frame, mine);
  QTimer::singleShot(0, QCoreApplication::instance(), [frame, mine] {
    auto& pending = PendingFrames();
    const auto it = std::find(pending.begin(), pending.end(), std::make_pair(frame, mine));
    if (it == pending.end()) return;
    pending.erase(it);
    delete frame;
  });
}

constexpr int kStrChartBarCaption = 4464;
constexpr int kStrBackgroundsCaption = 4463;
constexpr int kStrBackgroundSuffix = 593;
constexpr int kStrReadOnly = 3494;
constexpr int kStrInUse = 3493;
constexpr int kStrOldDocument = 3592;
constexpr int kStrDataTitle = 30;
constexpr int kStrWizardCaption = 929;
constexpr int kStrUnknownError = 3498;
constexpr UINT kWholeDropDown = 0x80;
constexpr int kImageWidth = 24;
constexpr uint32_t kAllLocks = 0xFFFFFFFFu;
// The style the bars are made with: child, top alignment, bottom border.
constexpr DWORD kBarStyle = WS_CHILD | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
// The frame's client window, which holds the view.
constexpr UINT kFramePaneId = 0xE900;
// Canvas commands whose tips read as the background ones in background mode.
constexpr UINT kCommandNextCanvas = 32884;
constexpr UINT kCommandPreviousCanvas = 32885;
constexpr UINT kCommandNewCanvas = 32870;
constexpr UINT kCommandCanvasList = 32897;
constexpr UINT kCommandBackgroundList = 32881;
constexpr int kStrNextBackground = 32887;
constexpr int kStrPreviousBackground = 32888;
constexpr int kStrAddBackground = 3625;
// WM_NCLBUTTONDOWN's hit: the caption.
constexpr WPARAM kHitCaption = 2;

// An empty string in the table counts as missing, so the fallback serves both cases.
QString StringOr(int id, const char* fallback) {
  const auto text = pwresources::LoadStringResource(id);
  return text && !text->isEmpty() ? *text : QString::fromUtf8(fallback);
}

// The suffix last added to the main window's title, kept so that it can be cut off before another
// is added.
QString g_mainCaptionSuffix;

CMainFrame* MainFrame() { return GetMainFrameWindow(); }

HWND MainHwnd() {
  if (CMainFrame* main = MainFrame()) return main->m_hWnd;
  return pwmessages::MainFrameWindow();
}

// The frame whose sub window this is, kept on the sub window.
constexpr char kFrameProperty[] = "pwChildFrame";

// The property holds a plain pointer that Create sets; a sub window without it gives null.
CChildFrame* FrameOf(QMdiSubWindow* sub) {
  return sub ? static_cast<CChildFrame*>(sub->property(kFrameProperty).value<void*>()) : nullptr;
}

// The command of a bar button whose tool tip the frame gives.
constexpr char kCommandProperty[] = "pwTipCommand";

// The active child frame of the MDI area, for WM_MDIACTIVATE's pair of windows.
CChildFrame* g_activeFrame = nullptr;

// The frame's window stands where its widget stands: the drawing window's visible part is read
// from the frame's client area. A new size reaches the frame as WM_SIZE, also when the window
// had it already.
void PlaceFrameWindow(HWND hwnd, QWidget* widget, bool resized) {
  if (!widget || !hwnd || !pwmessages::IsWindow(hwnd)) return;
  // MoveWindow wants a place relative to the parent, so the parent's screen origin is taken off
  // the widget's screen position: a widget at 130, 90 under a parent at 100, 50 goes to 30, 40.
  POINT parent{0, 0};
  if (const HWND up = pwmessages::GetParent(hwnd); up) pwmessages::ClientToScreen(up, &parent);
  const QPoint at = widget->mapToGlobal(QPoint(0, 0));
  RECT client{};
  pwmessages::GetClientRect(hwnd, &client);
  // Measured before the move, since afterwards the two sizes would agree in either case.
  const bool sameSize = client.right == widget->width() && client.bottom == widget->height();
  pwmessages::MoveWindow(hwnd, at.x() - parent.x, at.y() - parent.y, widget->width(), widget->height(), false);
  // The window is tested again, because messages handled during the move may have destroyed it.
  if (resized && sameSize && pwmessages::IsWindow(hwnd))
    pwmessages::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(widget->width(), widget->height()));
}

}  // namespace

// The sub window's events become the frame's messages: closing asks the frame (WM_CLOSE), a
// change of minimised or maximised state runs the frame's system-command step.
class ChildFrameEvents : public QObject {
 public:
  explicit ChildFrameEvents(CChildFrame* frame) : frame_(frame) {}
  CChildFrame* frame_;
  // True while WM_CLOSE is handled from inside the sub window's own close event. TearDownWidgets
  // then puts its deletions off, because the sub window and this filter are still on the call
  // stack.
  bool closing = false;
  // True while OnSysCommand changes the window state itself, so that the state event this causes
  // does not run AfterSysCommand a second time.
  bool inSysCommand = false;

 protected:
  // Serves the sub window and the bars' buttons alike: a button is known by its command property,
  // the sub window by its type. Returning true ends an event here, as for a tip that was answered
  // or a close; the rest go on to Qt.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ToolTip && frame_) {
      const QVariant command = watched->property(kCommandProperty);
      auto* widget = qobject_cast<QWidget*>(watched);
      if (command.isValid() && widget) {
        const QString tip = frame_->GetToolTipText(command.toUInt());
        if (tip.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, widget);
        return true;
      }
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(watched);
    if (!sub || !frame_) return false;
    if (event->type() == QEvent::Move) PlaceFrameWindow(frame_->m_hWnd, sub->widget(), false);
    if (event->type() == QEvent::Close) {
      // Qt's close is refused and the frame is asked instead, because the frame may stay open when
      // its document is not to be closed.
      event->ignore();
      if (frame_->m_hWnd) {
        closing = true;
        pwmessages::SendMessage(frame_->m_hWnd, WM_CLOSE, 0, 0);
        // The filter still exists here even if the frame's window was destroyed by the message:
        // with closing set, TearDownWidgets only schedules the filter's deletion.
        closing = false;
      }
      return true;
    }
    // The position and the inner widget's geometry are both in the sub window's coordinates, so
    // the test tells the border and caption from the content.
    if (event->type() == QEvent::MouseButtonPress && frame_->m_hWnd &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        !(sub->widget() && sub->widget()->geometry().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))) {
      // A press on the sub window's own part (its caption and border), not on the frame's window.
      pwmessages::SendMessage(frame_->m_hWnd, WM_NCLBUTTONDOWN, kHitCaption, 0);
      return false;
    }
    if (event->type() == QEvent::WindowStateChange && !inSysCommand && frame_->m_hWnd) {
      const Qt::WindowStates now = sub->windowState();
      // A window can be flagged minimised and maximised at once, so minimised is tested first and
      // wins.
      const UINT command = (now & Qt::WindowMinimized)   ? SC_MINIMIZE
                           : (now & Qt::WindowMaximized) ? SC_MAXIMIZE
                                                         : SC_RESTORE;
      frame_->AfterSysCommand(command);
      pwmessages::SendMessage(frame_->m_hWnd, WM_SIZE, 0,
                              MAKELPARAM(sub->width(), sub->height()));
    }
    // Maximised or restored, the active child changes what the main frame's title shows.
    if (event->type() == QEvent::WindowStateChange && frame_->m_hWnd) {
      CMDIFrameWnd* mdi = frame_->GetMDIFrame();
      if (CMainFrame* main = MainFrame(); main && mdi && mdi->MDIGetActive() == frame_)
        main->OnUpdateFrameTitle(TRUE);
    }
    return false;
  }
};

// The frame's own window inside its sub window.
class ChildMainWindow : public QMainWindow {
 public:
  explicit ChildMainWindow(CChildFrame* frame) : frame_(frame) {}
  // TearDownWidgets sets this to null before the widget goes, so late resize and move events no
  // longer reach the frame.
  CChildFrame* frame_;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QMainWindow::resizeEvent(event);
    if (frame_) PlaceFrameWindow(frame_->m_hWnd, this, true);
  }
  void moveEvent(QMoveEvent* event) override {
    QMainWindow::moveEvent(event);
    if (frame_) PlaceFrameWindow(frame_->m_hWnd, this, false);
  }
};

// ---- Construction and the window ----

CChildFrame::CChildFrame(CMDIFrameWnd* mdiFrame)
    : CMDIChildWnd(mdiFrame ? mdiFrame : static_cast<CMDIFrameWnd*>(MainFrame())) {}

CChildFrame::~CChildFrame() {
  // The wizard goes with its frame, as a window it owns would; its finish unlocks the commands.
  if (m_pChartWizard && m_pChartWizard->GetOwnerSlot() == &m_pChartWizard) delete m_pChartWizard;
  // Destroying the window runs OnDestroy, which deletes both bars and the data window and clears
  // their pointers. The deletes below are for parts that were made without a live frame window.
  CChildFrame::DestroyWindow();
  delete m_pChartToolBar;
  delete m_pBackgroundsToolBar;
  delete m_pDataWindow;
  if (m_pChartWizard && m_pChartWizard->GetOwnerSlot() == &m_pChartWizard)
    m_pChartWizard->SetOwnerSlot(nullptr);
  if (g_activeFrame == this) g_activeFrame = nullptr;
}

QMdiSubWindow* CChildFrame::GetSubWindow() const { return subWindow_.data(); }

// Links the document to the frame, makes the frame's window, then wraps its main window in a sub
// window if there is an MDI area. A frame that already has a window is refused. The link is set
// first because the creation steps read it.
BOOL CChildFrame::Create(CDocument* doc) {
  if (m_hWnd) return FALSE;
  if (auto* pwdoc = dynamic_cast<CPWDoc*>(doc)) {
    m_pFrameLink = &pwdoc->InPlace();
    m_pFrameLink->document = pwdoc;
    m_pFrameLink->childFrame = this;
  }
  // OnCreate runs inside CreateFrameWindow and takes the document from here, so the pointer is
  // held only for that call.
  creatingDoc_ = doc;
  // Needed before the window is made: MakeToolBar, called from OnCreate, installs this filter on
  // the bar's buttons.
  if (!events_) events_ = new ChildFrameEvents(this);
  const QString title = doc ? doc->GetTitle() : QString();
  const BOOL made = CreateFrameWindow(title, WS_CHILD | WS_OVERLAPPEDWINDOW);
  creatingDoc_ = nullptr;
  if (!made) {
    // Cleared only while it names this frame, so another frame's entry in the link is left alone.
    if (m_pFrameLink && m_pFrameLink->childFrame == this) m_pFrameLink->childFrame = nullptr;
    return FALSE;
  }
  if (QMdiArea* area = GetMDIFrame() ? GetMDIFrame()->GetMdiArea() : nullptr) {
    auto* sub = new QMdiSubWindow;
    // Closing must not delete the sub window behind the frame's back; TearDownWidgets does that.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWidget(GetMainWindow());
    // The activation handler finds the frame through this property, so it is set before the area
    // gets the sub window.
    sub->setProperty(kFrameProperty, QVariant::fromValue<void*>(this));
    sub->installEventFilter(events_);
    area->addSubWindow(sub);
    subWindow_ = sub;
    // Each frame listens while it lives; the second hearing of one activation changes nothing.
    QObject::connect(area, &QMdiArea::subWindowActivated, events_,
                     [](QMdiSubWindow* w) { OnAreaActivation(w); });
  }
  return TRUE;
}

// Turns one activation into a pair of WM_MDIACTIVATE messages, the old frame first. Both carry the
// same values: going from A to B, each frame gets A's window in wParam and B's in lParam and
// compares them with its own handle.
void CChildFrame::OnAreaActivation(QMdiSubWindow* activated) {
  CChildFrame* next = FrameOf(activated);
  CChildFrame* previous = g_activeFrame;
  // The area reports none when another top-level window (a data window) becomes active: the
  // active document window stays the active one, as MDI activation knows no other windows.
  if (!next || next == previous) return;
  // Set before the messages go out, so that another signal for the same activation returns at the
  // test above.
  g_activeFrame = next;
  const LPARAM nextHwnd = next ? LPARAM(next->m_hWnd) : 0;
  const WPARAM previousHwnd = previous ? WPARAM(previous->m_hWnd) : 0;
  if (previous && previous->m_hWnd)
    pwmessages::SendMessage(previous->m_hWnd, WM_MDIACTIVATE, previousHwnd, nextHwnd);
  if (next && next->m_hWnd)
    pwmessages::SendMessage(next->m_hWnd, WM_MDIACTIVATE, previousHwnd, nextHwnd);
}

void CChildFrame::ActivateFrame(int command) {
  if (!m_pMainWindow) return;
  m_pMainWindow->show();
  if (QMdiSubWindow* sub = subWindow_.data()) {
    // The first showing fills the MDI area; the sized-once flag stops it afterwards.
    pwmessages::SendMessage(m_hWnd, WM_SHOWWINDOW, TRUE, 0);
    if (command == SW_SHOWMAXIMIZED) sub->showMaximized();
    else if (command == SW_SHOWMINIMIZED) sub->showMinimized();
    else sub->show();
    // Through the area's signal this leads to OnAreaActivation, which sends the activation
    // messages.
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  } else {
    pwmessages::SendMessage(m_hWnd, WM_SHOWWINDOW, TRUE, 0);
  }
  // Without an MDI area (tests) the activation comes from here.
  if (!subWindow_ || !subWindow_->mdiArea()) {
    // With an area, OnAreaActivation sends these messages; sending them here as well would
    // activate the frame twice.
    if (g_activeFrame != this) {
      CChildFrame* previous = g_activeFrame;
      g_activeFrame = this;
      if (previous && previous->m_hWnd)
        pwmessages::SendMessage(previous->m_hWnd, WM_MDIACTIVATE, WPARAM(previous->m_hWnd),
                                LPARAM(m_hWnd));
      pwmessages::SendMessage(m_hWnd, WM_MDIACTIVATE, previous ? WPARAM(previous->m_hWnd) : 0,
                              LPARAM(m_hWnd));
    }
  }
}

void CChildFrame::BringForward() {
  // The plain show in ActivateFrame keeps a minimised state, so the sub window is restored first.
  if (IsMinimized()) {
    if (QMdiSubWindow* sub = subWindow_.data()) sub->showNormal();
  }
  ActivateFrame(-1);
}

// The sub window's state decides when there is one; otherwise the frame's own main window is
// asked.
BOOL CChildFrame::IsMinimized() const {
  if (subWindow_) return subWindow_->isMinimized();
  return m_pMainWindow && m_pMainWindow->isMinimized();
}

BOOL CChildFrame::IsMaximized() const {
  if (subWindow_) return subWindow_->isMaximized();
  return m_pMainWindow && m_pMainWindow->isMaximized();
}

BOOL CChildFrame::CreateFrameWindow(const QString& title, DWORD style, const RECT* rect) {
  if (m_hWnd || m_pMainWindow) return FALSE;
  m_pMainWindow.reset(new ChildMainWindow(this));
  m_pMainWindow->setWindowTitle(title);
  if (rect)
    m_pMainWindow->setGeometry(rect->left, rect->top, rect->right - rect->left,
                               rect->bottom - rect->top);
  pwmessages::WindowSpec spec;
  spec.title = title;
  // The window is made hidden whatever style was asked for; showing it is left to ActivateFrame.
  spec.style = (style | WS_CHILD) & ~WS_VISIBLE;
  spec.width = m_pMainWindow->width();
  spec.height = m_pMainWindow->height();
  // A child of the MDI client: the main frame's window takes it along when it goes.
  CMDIFrameWnd* mdi = GetMDIFrame();
  spec.parent = mdi && pwmessages::IsWindow(mdi->m_hWndMDIClient) ? mdi->m_hWndMDIClient : 0;
  spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // The first messages, WM_CREATE among them, come before CreateNativeWindow has returned, and
    // OnCreate already needs the handle, so it is taken from the first message.
    if (!m_hWnd) m_hWnd = hwnd;
    if (hwnd != m_hWnd) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    return WindowProc(message, wParam, lParam);
  };
  const HWND hwnd = pwmessages::CreateNativeWindow(spec);
  if (!hwnd) {
    // The window procedure may already have stored the handle of a window whose creation then
    // failed.
    m_hWnd = 0;
    TearDownWidgets();
    return FALSE;
  }
  m_hWnd = hwnd;
  return TRUE;
}

// Can run twice for one window, from WM_NCDESTROY and again from DestroyWindow. Each pointer is
// cleared as it is taken, so the second run finds nothing to delete.
void CChildFrame::TearDownWidgets() {
  QMdiSubWindow* sub = subWindow_.data();
  subWindow_.clear();
  if (sub && events_) sub->removeEventFilter(events_);
  if (m_pMainWindow) {
    auto* window = static_cast<ChildMainWindow*>(m_pMainWindow.release());
    window->frame_ = nullptr;
    // Inside the sub window's close event the main window is taken out of its parent, hidden at
    // once and deleted from the event loop.
    if (sub && events_ && events_->closing) {
      window->setParent(nullptr);
      window->hide();
      window->deleteLater();
    } else {
      // Deleted before the sub window that holds it: Qt drops a deleted widget from its parent, so
      // deleting the sub window afterwards does not delete it again.
      delete window;
    }
  }
  if (sub) {
    // Never deleted from inside its own close event.
    if (events_ && events_->closing) sub->deleteLater();
    else delete sub;
  }
  if (events_) {
    if (events_->closing) {
      // Until its delayed deletion the filter may still see events, and a null frame makes it
      // ignore them.
      events_->frame_ = nullptr;
      events_->deleteLater();
    } else {
      delete events_;
    }
    events_ = nullptr;
  }
}

BOOL CChildFrame::DestroyWindow() {
  if (!m_hWnd && !m_pMainWindow && !subWindow_) return FALSE;
  // Read first, since the handle is gone by the time the result is returned.
  const BOOL had = IsWindow();
  // WM_DESTROY and WM_NCDESTROY: the frame's parts go, then its widgets.
  if (m_hWnd) pwmessages::DestroyWindow(m_hWnd);
  // Cleared only now, because the handlers that run during the destruction still use the handle.
  m_hWnd = 0;
  // When there was a window, WM_NCDESTROY has done this already; the call is for a frame that has
  // only its widgets.
  TearDownWidgets();
  if (g_activeFrame == this) g_activeFrame = nullptr;
  if (CMDIFrameWnd* mdi = GetMDIFrame(); mdi && mdi->MDIGetActive() == this) mdi->MDIActivate(nullptr);
  return had;
}

bool CChildFrame::IsLiveWindow() { return IsWindow() != FALSE; }

PWDocViewWindow* CChildFrame::GetActiveView() {
  return dynamic_cast<PWDocViewWindow*>(CFrameWnd::GetActiveView());
}

DocFrameLink* CChildFrame::GetFrameLink() const {
  // A document that closed while its frame stayed leaves a view without a document.
  if (view_ && !view_->GetDocument()) return nullptr;
  return m_pFrameLink;
}

CPWDoc* CChildFrame::GetFrameDocument() const {
  DocFrameLink* link = GetFrameLink();
  return link ? link->document : nullptr;
}

void CChildFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  // The main frame first: its title follows the active child's document.
  if (CMainFrame* main = MainFrame()) main->OnUpdateFrameTitle(addToTitle);
  // With FALSE only the main frame's title is brought up to date, and this frame keeps its own.
  if (!addToTitle) return;
  CDocument* doc = GetFrameDocument();
  if (!doc) doc = CFrameWnd::GetActiveView() ? CFrameWnd::GetActiveView()->GetDocument() : nullptr;
  if (!doc) return;
  SetTitleText(doc->GetTitle() + m_strCaptionSuffix);
}

void UpdateDocumentFrameTitle(CPWDoc* doc) {
  if (!doc) return;
  if (auto* frame = dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame))
    frame->OnUpdateFrameTitle();
}

void CChildFrame::SetTitleText(const QString& title) {
  // The message window and the Qt sub window each keep a title, so both are set.
  SetWindowText(title);
  if (subWindow_) subWindow_->setWindowTitle(title);
}

// ---- Creation ----

int CChildFrame::OnCreate() {
  if (GetFrameLink()) GetFrameLink()->mainWnd = AfxGetMainWnd();
  EnableDocking(CBRS_ALIGN_ANY);
  CChartToolBar* bar = nullptr;
  // MakeToolBar throws when the bar's window cannot be made. Here that becomes the answer -1,
  // which makes the creation of the frame's window fail.
  try {
    bar = GetChartToolBar();
  } catch (const CResourceException&) {
    bar = nullptr;
  }
  if (!bar) return -1;
  DockControlBar(bar);
  if (!OnCreateClient(creatingDoc_)) return -1;
  return 0;
}

// Fills the frame with a client window and puts the document's view inside it. Having no document,
// or no view for it, still counts as success and leaves the client empty.
BOOL CChildFrame::OnCreateClient(CDocument* doc) {
  if (!m_pMainWindow) return FALSE;
  // The client window that holds the view and gives it its size.
  pwmessages::WindowSpec spec;
  spec.className = QString();
  spec.style = WS_CHILD | WS_VISIBLE;
  // A frame that has no size yet still gets a client of at least 1 by 1.
  spec.width = std::max(1, m_pMainWindow->width());
  spec.height = std::max(1, m_pMainWindow->height());
  spec.proc = [](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    return pwmessages::DefWindowProc(hwnd, msg, w, l);
  };
  auto* client = new pwmessages::NativeWindowWidget(spec);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The main window takes ownership of the client widget, so TearDownWidgets deletes it along with
  // the main window.
  m_pMainWindow->setCentralWidget(client);
  clientHwnd_ = client->Hwnd();
  if (!doc) return TRUE;
  CView* view = CreateView(doc);
  if (!view) return TRUE;
  SetActiveView(view);
  if (QWidget* widget = ViewWidget(view)) layout->addWidget(widget);
  return TRUE;
}

// ---- The bars ----

CChartToolBar* CChildFrame::GetChartToolBar() { return MakeToolBar(m_pChartToolBar, kChartToolBarId, false); }

CChartToolBar* CChildFrame::GetBackgroundsToolBar() {
  return MakeToolBar(m_pBackgroundsToolBar, kBackgroundsToolBarId, true);
}

// One routine makes either bar, storing it through the reference. The object is made once and its
// window only when it has none, so the getters can be called at any time and return a live bar
// unchanged. It throws CResourceException when the window cannot be made.
CChartToolBar* CChildFrame::MakeToolBar(CChartToolBar*& member, UINT id, bool backgrounds) {
  // 1.
  if (!member) {
    member = new CChartToolBar;
    if (backgrounds) member->SetBackgroundsBar(TRUE);
  }
  CChartToolBar* bar = member;
  if (bar->IsWindow()) return bar;
  // 2.
  DWORD style = kBarStyle;
  if (!GetFrameLink() || !GetFrameLink()->active) style |= WS_VISIBLE;
  // On failure the object stays in the member without a window, and a later call tries again with
  // the same object.
  if (!bar->CreateEx(this, TBSTYLE_FLAT, style, RECT{}, id)) throw CResourceException();
  bar->LoadToolBar(id);
  bar->SetOwner(this);
  bar->SetBarStyle(bar->GetBarStyle() | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                   CBRS_SIZE_DYNAMIC);
  // 3.
  if (!backgrounds) {
    // Each button is 7 pixels wider and higher than its 24 by 23 image.
    bar->SetSizes(QSize(31, 30), QSize(24, 23));
    LoadChartToolBarImages();
  }
  // 4.
  bar->AddDropDownButton(kChartBarZoom, kChartToolBarMenu, TRUE);
  if (!backgrounds) {
    for (UINT command : {kChartBarAxes, kChartBarOptions}) {
      bar->AddDropDownButton(command, kChartToolBarMenu, TRUE);
      const int index = bar->CommandToIndex(command);
      if (index < 0) continue;
      // The style with a separate arrow is exchanged for the one where the whole button drops
      // down; the popup mode below gives the Qt button the same behaviour.
      bar->SetButtonStyle(index, (bar->GetButtonStyle(index) & ~TBSTYLE_DROPDOWN) | kWholeDropDown);
      // The whole button opens the menu.
      if (QToolBar* tools = bar->GetToolBar())
        if (auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(bar->GetButtonAction(index))))
          button->setPopupMode(QToolButton::InstantPopup);
    }
  }
  // Each drop-down shows its own menu, not the one the kit gave all three.
  bar->TakeDropDownPresses();
  // 5.
  RECT item{};
  // The height follows the first button: an item 30 high gives 32, and a bar with only a bottom
  // border gets 34.
  bar->GetItemRect(0, &item);
  int height = item.bottom - item.top + 2;
  if (bar->GetBarStyle() & CBRS_BORDER_TOP) height += 2;
  if (bar->GetBarStyle() & CBRS_BORDER_BOTTOM) height += 2;
  bar->SetHeight(height);
  // 6.
  bar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  // A bar made after the data window was toggled picks up the present state here.
  if (!backgrounds) bar->SetDataButtonState(m_bDataShown, TRUE);
  // 7.
  bar->SetWindowText(backgrounds ? StringOr(kStrBackgroundsCaption, "Backgrounds")
                                 : StringOr(kStrChartBarCaption, "Document"));
  // The buttons' tool tip requests come to the frame.
  if (QToolBar* tools = bar->GetToolBar(); tools && events_) {
    for (int i = 0; i < bar->GetCount(); ++i) {
      QAction* action = bar->GetButtonAction(i);
      QWidget* button = action ? tools->widgetForAction(action) : nullptr;
      if (!button) continue;
      // The filter's tool tip branch reads this command back and asks GetToolTipText for the
      // words.
      button->setProperty(kCommandProperty, bar->GetItemID(i));
      button->installEventFilter(events_);
    }
  }
  return bar;
}

void CChildFrame::LoadChartToolBarImages() {
  CChartToolBar* bar = m_pChartToolBar;
  if (!bar) return;
  constexpr UINT flags = LR_LOADTRANSPARENT | LR_LOADMAP3DCOLORS;
  auto normal = std::make_unique<CImageList>();
  // A list is handed to the bar only once it has loaded, so a failed load leaves the bar with the
  // images it had.
  if (LoadImageList(normal.get(), kImageWidth, kChartBarImages, flags))
    bar->SetImageList(std::move(normal));  // the list given back goes with it
  auto hot = std::make_unique<CImageList>();
  if (LoadImageList(hot.get(), kImageWidth, kChartBarHotImages, flags)) bar->SetHotImageList(std::move(hot));
  if (!m_imageListB.IsCreated()) {
    auto disabled = std::make_unique<CImageList>();
    if (LoadImageList(disabled.get(), kImageWidth, kChartBarDisabledImages, flags))
      bar->SetDisabledImageList(std::move(disabled));
  }
}

// Can be null: the background bar exists only after GetBackgroundsToolBar has been called, so
// callers have to test the result.
CChartToolBar* CChildFrame::GetCurrentToolBar() const {
  return m_bBackgroundMode ? m_pBackgroundsToolBar : m_pChartToolBar;
}

namespace {

// Takes the bar out of its dock site before the bar's window goes, so that the site does not keep
// a pointer to a deleted bar. Without a bar it answers FALSE.
BOOL DestroyBar(CChartToolBar*& member) {
  CChartToolBar* bar = member;
  if (!bar) return FALSE;
  if (bar->m_pDockSite) {
    if (bar->IsWindow()) bar->m_pDockSite->ShowControlBar(bar, FALSE, TRUE);
    if (bar->m_pDockSite->IsWindow()) bar->m_pDockSite->RemoveControlBar(bar);
  }
  bar->DestroyWindow();
  // Cleared before the delete, so that code reached from it finds no bar.
  member = nullptr;
  delete bar;
  return TRUE;
}

}  // namespace

BOOL CChildFrame::DestroyChartToolBar() { return DestroyBar(m_pChartToolBar); }

BOOL CChildFrame::DestroyBackgroundsToolBar() { return DestroyBar(m_pBackgroundsToolBar); }

// ---- Background mode ----

BOOL CChildFrame::SetBackgroundMode(BOOL on, const QString& backgroundName) {
  // The old mode is the return value, which lets a caller put it back later.
  const BOOL previous = m_bBackgroundMode;
  QString title;
  if (CDocument* doc = GetFrameDocument()) title = doc->GetTitle();
  m_bBackgroundMode = on ? TRUE : FALSE;
  if (on) {
    const QString format = StringOr(kStrBackgroundSuffix, "  (Background: %s)");
    // With the fallback format and the name "Blue", a document titled "Chart" shows "Chart
    // (Background: Blue)". OnUpdateFrameTitle adds the same stored suffix when the title is
    // composed again.
    m_strCaptionSuffix = QString(format).replace(QStringLiteral("%s"), backgroundName);
    title += m_strCaptionSuffix;
  } else {
    m_strCaptionSuffix.clear();
  }
  SetMainCaptionSuffix(m_strCaptionSuffix);
  SetTitleText(title);
  return previous;
}

void SetMainCaptionSuffix(const QString& suffix) {
  CMainFrame* main = MainFrame();
  QMainWindow* window = main ? main->GetMainWindow() : nullptr;
  if (window) {
    QString title = window->windowTitle();
    // Cut off only while it is still at the end: a title that was composed anew in the meantime
    // has lost the old suffix already.
    if (!g_mainCaptionSuffix.isEmpty() && title.endsWith(g_mainCaptionSuffix))
      title.chop(g_mainCaptionSuffix.size());
    ProgramNameLeftOff composedHere;
    window->setWindowTitle(title + suffix);
  }
  // Remembered even without a main window; the test above copes with a suffix that was not added.
  g_mainCaptionSuffix = suffix;
}

const QString& GetMainCaptionSuffix() { return g_mainCaptionSuffix; }

// ---- The data window ----

BOOL CChildFrame::CreateDataWindow() {
  // 1.
  HWND parent = MainHwnd();
  // 2.
  const bool registered = DataWind::RegisterWindowClass();
  // 3.
  if (!m_pDataWindow) {
    // Running out of memory is turned into a library exception, so that GetDataGrid and
    // OnChartWizard, which catch CException, handle it like a failed window.
    try {
      m_pDataWindow = new DataWind;
    } catch (const std::bad_alloc&) {
      throw CMemoryException();
    }
  }
  DataWind* data = m_pDataWindow;
  // Document and frame are given before the window is created, so they are in place during its
  // creation.
  data->SetDocument(GetFrameDocument());
  data->SetTargetFrame(this);
  // 4.
  QWidget* owner = MainFrame() ? MainFrame()->GetMainWindow() : nullptr;
  // When this fails the object stays in m_pDataWindow without a window, and the next call uses it
  // again.
  if (!registered || !data->CreateEx(QString(), RECT{100, 100, 300, 300}, parent, owner))
    throw CResourceException();
  data->SetDlgCtrlID(kDataWindowId);
  // 5.
  if (GetFrameLink() && GetFrameLink()->mainWnd) {
    if (CMainFrame* main = MainFrame()) {
      CPaletteBar* palette = main->GetPaletteBar();
      if (palette && palette->IsWindow()) data->ShowWindow(SW_HIDE);
    }
  }
  // 6. The data window has no menu.
  // 7.
  if (!GetFrameLink() || !GetFrameLink()->active) {
    PlaceDataWindow(this);
    // Posted, so the caption is composed after the present work, from the title the document has
    // by then.
    if (m_hWnd) pwmessages::PostMessage(m_hWnd, PWM_REFRESHDATACAPTION, 0, 0);
  }
  return TRUE;
}

// Works out the data window's first place from the frame's inner rectangle, in screen coordinates.
// For a frame of 0, 0 to 1000, 800 on a 1280 by 1024 screen that is all work area, the corner
// moves to 600, 160 and the far corner to 1200, 960. That is 600 by 800, over the limits of 512 by
// 307, so the result is 688, 653 to 1200, 960.
RECT DataWindowPlace(const RECT& start, const RECT* workArea, int screenWidth, int screenHeight) {
  RECT r = start;
  // 2.
  const int w0 = r.right - r.left;
  const int h0 = r.bottom - r.top;
  r.left += w0 * 3 / 5;
  r.top += h0 / 5;
  // 3.
  const int w = std::max((r.right - r.left) / 2, 200);
  // Measured from the rectangle whose corner has already moved, not from the frame's full height:
  // in the example 640 / 4 = 160, not 800 / 4.
  const int h = (r.bottom - r.top) / 4;
  r.right += w;
  r.bottom += h;
  // 4.
  if (workArea) {
    if (r.right > workArea->right) {
      // The rectangle is shifted back as a whole, so its width is kept.
      const int over = r.right - workArea->right;
      r.left -= over;
      r.right -= over;
    }
    if (r.bottom > workArea->bottom) {
      const int over = r.bottom - workArea->bottom;
      r.top -= over;
      r.bottom -= over;
    }
  }
  // 5.
  const int maxWidth = int(screenWidth * 0.4);
  const int maxHeight = int(screenHeight * 0.3);
  // The size limits move only the left and top edges, so the right and bottom edges fitted to the
  // work area stay where they are.
  if (r.right - r.left > maxWidth) r.left = r.right - maxWidth;
  if (r.bottom - r.top > maxHeight) r.top = r.bottom - maxHeight;
  return r;
}

void CChildFrame::PlaceDataWindow(CWnd* reference) {
  auto* frame = dynamic_cast<CFrameWnd*>(reference);
  if (!GetFrameLink() || !frame || !frame->IsWindow() || !m_pDataWindow || !m_pDataWindow->IsWindow())
    return;
  // 1.
  RECT start{};
  if (CPWApp* app = GetPWApp()) app->GetInnerClientRect(frame, &start);
  else frame->GetClientRect(&start);
  if (QMainWindow* window = frame->GetMainWindow()) {
    // The rectangle so far is in the frame's client coordinates, while the work area and
    // MoveWindow need screen ones.
    const QPoint origin = window->mapToGlobal(frame->ClientOrigin());
    start.left += origin.x();
    start.right += origin.x();
    start.top += origin.y();
    start.bottom += origin.y();
  }
  const pwscreen::VirtualScreen& screen = pwscreen::Screen();
  const RECT work = screen.workArea;
  // An empty work area counts as unknown, and the place is then not shifted to fit.
  const bool known = work.right > work.left && work.bottom > work.top;
  const RECT place = DataWindowPlace(start, known ? &work : nullptr, screen.width, screen.height);
  // 6.
  m_pDataWindow->MoveWindow(place);
}

void CChildFrame::ShowDataWindow(BOOL show) {
  DataWind* data = m_pDataWindow;
  if (!data || !data->IsWindow()) {
    // Created only on a request to show. A request to hide just records the state and tells the
    // main window, since there is nothing on the screen.
    if (show) CreateDataWindow();
    SetDataShown(show);
    if (const HWND main = MainHwnd())
      pwmessages::PostMessage(main, PWM_SHOWDATAWINDOW, show ? 1 : 0,
                              reinterpret_cast<LPARAM>(GetFrameLink()));
    return;
  }
  // With a live window only its visibility changes and m_bDataShown is left alone. That is why
  // OnMDIActivate can hide the window of an inactive frame and bring it back later.
  if (show) {
    // The grid is refreshed while the window may still be hidden, so that it appears with its
    // present contents.
    data->RefreshGrid();
    data->ShowWindow(SW_SHOWNORMAL);
    RaiseDataWindow();
  } else if (!data->IsKeptOpen()) {
    data->ShowWindow(SW_HIDE);
  }
}

void CChildFrame::SetDataShown(BOOL shown) {
  m_bDataShown = shown ? TRUE : FALSE;
  // Set on the first showing and not cleared when the window is hidden again.
  if (shown) m_bDataShownOnce = TRUE;
  // In background mode only the flags change; the chart tool bar, the text target and the tools
  // are left as they are.
  if (m_bBackgroundMode) return;
  if (m_pChartToolBar && m_pChartToolBar->IsWindow()) m_pChartToolBar->SetDataButtonState(shown, FALSE);
  if (!shown) {
    // With the data window gone from view, text commands go to the frame again.
    if (CMainFrame* main = MainFrame()) main->SetTextTarget(this);
    SetToolsEnabled(TRUE);
  }
}

void CChildFrame::RaiseDataWindow() {
  DataWind* data = m_pDataWindow;
  if (!data || !data->IsWindow()) return;
  // Shows the window without activating it, so the document window keeps the activation.
  data->ShowWindow(SW_SHOWNA);
  data->Raise();
}

void CChildFrame::DestroyDataWindow() {
  DataWind* data = m_pDataWindow;
  if (!data) return;
  if (data->IsWindow()) {
    // The main window is activated before the data window disappears, so that the choice of the
    // next active window is not left to the system.
    if (CMainFrame* main = MainFrame())
      if (QMainWindow* window = main->GetMainWindow()) window->activateWindow();
    data->ShowWindow(SW_HIDE);
    data->DestroyWindow();
  }
  m_pDataWindow = nullptr;
  delete data;
}

bool CChildFrame::HasDataWindow() { return m_pDataWindow && m_pDataWindow->IsWindow(); }

bool CChildFrame::IsDataWindowVisible() { return HasDataWindow() && m_pDataWindow->IsWindowVisible(); }

bool CChildFrame::GetDataWindowPlace(RECT* place) {
  CMainFrame* main = MainFrame();
  QMainWindow* window = main ? main->GetMainWindow() : nullptr;
  if (!place || !HasDataWindow() || !window) return false;
  RECT r{};
  m_pDataWindow->GetWindowRect(&r);
  // The place is given relative to the main window: a data window at 300, 200 with the main window
  // at 100, 50 answers 200, 150. MoveDataWindowTo adds the origin again.
  const QPoint origin = window->mapToGlobal(QPoint(0, 0));
  *place = RECT{r.left - origin.x(), r.top - origin.y(), r.right - origin.x(), r.bottom - origin.y()};
  return true;
}

void CChildFrame::MoveDataWindowTo(const RECT& place) {
  CMainFrame* main = MainFrame();
  QMainWindow* window = main ? main->GetMainWindow() : nullptr;
  if (!HasDataWindow() || !window) return;
  const QPoint origin = window->mapToGlobal(QPoint(0, 0));
  RECT r{place.left + origin.x(), place.top + origin.y(), place.right + origin.x(), place.bottom + origin.y()};
  // The work area the data window is first placed on. A place kept on a larger screen, or beside
  // a main window that now stands elsewhere, comes back whole on this one: cut to the area, moved
  // in from the right and bottom, then from the left and top, its title bar kept below the top.
  const RECT work = pwscreen::Screen().workArea;
  if (work.right > work.left && work.bottom > work.top) {
    int title = 0;
    if (QWidget* widget = m_pDataWindow->GetWidget(); widget && widget->windowHandle())
      title = widget->windowHandle()->frameMargins().top();
    if (title == 0 && window->windowHandle()) title = window->windowHandle()->frameMargins().top();
    r.right = r.left + std::min(r.right - r.left, work.right - work.left);
    r.bottom = r.top + std::min(r.bottom - r.top, work.bottom - work.top - title);
    const auto shift = [](LONG& low, LONG& high, LONG by) { low += by, high += by; };
    // With a work area of 0, 0 to 1280, 1024, a window at 1200, 900 to 1600, 1100 moves left by
    // 320 and up by 76, to 880, 824. The size was cut to the area first, so the shifts from the
    // left and top cannot push the other edges out again.
    if (r.right > work.right) shift(r.left, r.right, work.right - r.right);
    if (r.bottom > work.bottom) shift(r.top, r.bottom, work.bottom - r.bottom);
    if (r.left < work.left) shift(r.left, r.right, work.left - r.left);
    if (r.top < work.top + title) shift(r.top, r.bottom, work.top + title - r.top);
  }
  m_pDataWindow->MoveWindow(r);
}

// Asking for the grid creates the data window when there is none, so this is more than a getter. A
// failed creation comes back as null rather than as an exception.
PWGridCtl* CChildFrame::GetDataGrid() {
  try {
    if (!m_pDataWindow || !m_pDataWindow->IsWindow()) CreateDataWindow();
  } catch (const CException&) {
    return nullptr;
  }
  return m_pDataWindow ? m_pDataWindow->GetGridCtl() : nullptr;
}

HWND CChildFrame::GetDataWindowHwnd() { return HasDataWindow() ? m_pDataWindow->m_hWnd : 0; }

void CChildFrame::AddLinkItem(CPWGridCntrItem* item) {
  if (HasDataWindow()) m_pDataWindow->AddEmbeddedItem(item);
}

PWDocGridWindow* CChildFrame::GetGridWindow() {
  // GetDataGrid goes first because it may have to make the window whose grid is asked for here.
  return GetDataGrid() ? m_pDataWindow->GetDocGridWindow() : nullptr;
}

void CChildFrame::OnToggleDataWindow() {
  if (m_bDataShown && m_pDataWindow) {
    if (PWGridCtl* grid = m_pDataWindow->GetGridCtl()) grid->ClearSelection();
    // ShowDataWindow refuses to hide a window that is kept open, so the user's own request to
    // close it takes that mark away first.
    if (m_pDataWindow->IsKeptOpen()) m_pDataWindow->SetKeepOpen(FALSE);
  }
  // Through SetDataShown, so that the bar's Data button follows a live window too.
  SetDataShown(!m_bDataShown);
  // SetDataShown has just flipped the flag, so this passes the new state.
  ShowDataWindow(m_bDataShown);
}

// ---- The chart wizard ----

void CChildFrame::OnChartWizard() {
  // 1.
  if (m_pChartWizard) {
    // A frame has one wizard at a time, and a second request brings the existing one back into
    // view.
    if (m_pChartWizard->IsLiveWindow()) m_pChartWizard->ShowNormal();
    return;
  }
  try {
    // 2.
    if (!m_bDataShown) OnToggleDataWindow();
    // 3.
    ChartWizardParams params;
    params.grid = GetDataGrid();
    // 4.
    // The options file is installed in the data folder.
    params.optionsPath = QDir(pwfile::DataFolder()).filePath(QStringLiteral("PWWzds.wzp"));
    params.definitionName = QStringLiteral("PWChartWizard.wzd");
    // 5.
    params.captionId = kStrWizardCaption;
    params.parent = this;
    params.reportTo = this;
    params.firstPage = 0;
    // An exception up to this point ends in a message box and a return, before the commands are
    // locked.
    m_pChartWizard = MakeChartWizard(params);
  } catch (const CException&) {
    pwui::MessageBox(MainHwnd(), StringOr(kStrUnknownError, "Unknown Error"), QString(),
                     MB_OK | MB_ICONERROR);
    return;
  } catch (const std::exception&) {
    pwui::MessageBox(MainHwnd(), StringOr(kStrUnknownError, "Unknown Error"), QString(), MB_OK | MB_ICONERROR);
    return;
  }
  // 6. Only a wizard that exists locks the commands: its finish step unlocks them.
  if (!m_pChartWizard) return;
  LockCommands(kAllLocks);
  // The wizard gets the address of this frame's pointer. The destructor compares that address to
  // see whether the wizard is still tied to this frame.
  m_pChartWizard->SetOwnerSlot(&m_pChartWizard);
}

void CChildFrame::OnUpdateChartWizard(CCmdUI* cmdUI) {
  cmdUI->Enable(!GeneralCommandsLocked());
}

void CChildFrame::OnUpdateToggleData(CCmdUI* cmdUI) {
  cmdUI->Enable(!GeneralCommandsLocked());
  cmdUI->SetCheck(m_bDataShown ? 1 : 0);
}

void CChildFrame::OnFormatObject() {
  auto* view = dynamic_cast<PWChartViewWindow*>(GetActiveView());
  // Without a chart view, or without a current drawing window in it, the command does nothing.
  if (PWDrawingWindow* window = view ? view->GetCurrentDrawingWindow() : nullptr) EditObjectFormat(view, window, 0, 0);
}

void CChildFrame::OnUpdateFormatObject(CCmdUI* cmdUI) {
  auto* view = dynamic_cast<PWChartViewWindow*>(GetActiveView());
  cmdUI->Enable(view && CanEditObjectFormat(view->GetCurrentDrawingWindow()));
}

const CommandMap* CChildFrame::GetCommandMap() const {
  // Built on the first call and shared by the frames: it names member functions and holds nothing
  // that belongs to one frame.
  static const CommandMap map = [] {
    CommandMap m;
    m.OnCommand(kCommandChartWizard, &CChildFrame::OnChartWizard);
    m.OnUpdate(kCommandChartWizard, &CChildFrame::OnUpdateChartWizard);
    m.OnCommand(kCommandToggleData, &CChildFrame::OnToggleDataWindow);
    m.OnUpdate(kCommandToggleData, &CChildFrame::OnUpdateToggleData);
    m.OnCommand(ID_PW_FORMAT_OBJECT, &CChildFrame::OnFormatObject);
    m.OnUpdate(ID_PW_FORMAT_OBJECT, &CChildFrame::OnUpdateFormatObject);
    return m;
  }();
  return &map;
}

// ---- Messages ----

LRESULT CChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Exceptions go to the application's handling, as the main frame's do.
  try {
    return FrameMessage(message, wParam, lParam);
  } catch (...) {
    return HandleWindowException(m_hWnd, message, wParam, lParam);
  }
}

LRESULT CChildFrame::FrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // An answer of -1, as from a failed OnCreate, is passed on and makes the creation of the
      // window fail.
      if (CMDIChildWnd::WindowProc(message, wParam, lParam) == -1) return -1;
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_NCDESTROY: {
      // The base class handles the message first, while the frame's widgets still exist.
      const LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
      TearDownWidgets();
      if (m_bAutoDelete) {
        // Cleared first, so the frame is queued for deletion once. The deletion itself waits for
        // the event loop, because DestroyWindow and OnClose still use the frame after this
        // message.
        m_bAutoDelete = FALSE;
        DeleteLater(this);
      }
      return result;
    }
    case WM_MDIACTIVATE: {
      const HWND deactivated = HWND(wParam);
      const HWND activated = HWND(lParam);
      // Both frames of an activation get the same pair; the one whose handle is in lParam is the
      // one becoming active.
      OnMDIActivate(activated == m_hWnd, activated, deactivated);
      return 0;
    }
    case WM_SYSCOMMAND:
      // The system uses the low four bits of this value for itself, so they are masked off before
      // the comparison: 0xF012 becomes 0xF010.
      OnSysCommand(UINT(wParam & 0xFFF0));
      return 0;
    case WM_SIZE:
      OnSize(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_SHOWWINDOW:
      OnShowWindow(BOOL(wParam));
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased without painting anything.
      return TRUE;
    case WM_NCACTIVATE:
      return OnNcActivate(BOOL(wParam));
    case WM_NCPAINT:
      // Qt draws the caption and border of the sub window, so painting the frame's outer part
      // means updating that widget.
      if (QMdiSubWindow* sub = subWindow_.data()) sub->update();
      return 0;
    case WM_NCLBUTTONDOWN:
      OnNcLButtonDown();
      return CMDIChildWnd::WindowProc(message, wParam, lParam);
    case WM_DISPLAYCHANGE:
      return OnDisplayChange();
    case PWM_RELAYOUTBAR:
      return OnBarDocked(wParam);
    case PWM_BARFLOATING:
      return OnBarFloating(wParam);
    case PWM_ZOOMCHANGE:
      return OnZoomChange(wParam, lParam);
    case PWM_GETFRAMELINK:
      // wParam is the address of the pointer to fill in; without it the answer is 0.
      if (!wParam) return 0;
      *reinterpret_cast<DocFrameLink**>(wParam) = GetFrameLink();
      return 1;
    case PWM_DATAWINDOWBOTTOM:
      return OnDataWindowBottom(wParam, lParam);
    case PWM_MOVEDATAWINDOW:
      return OnMoveDataWindow(wParam);
    case PWM_REFRESHDATACAPTION:
      return OnDataCaption();
    case PWM_READONLYNOTICE:
      return OnReadOnlyNotice(wParam);
    case PWM_ZOOMSHOWN:
      // lParam is the address of a double, so this message has to be sent rather than posted,
      // while the value is alive.
      if (CChartToolBar* bar = GetCurrentToolBar(); bar && lParam)
        bar->UpdateZoomDisplay(int(wParam), *reinterpret_cast<const double*>(lParam));
      return 1;
    case PWM_SHOWUNITS:
      if (CMainFrame* main = MainFrame()) main->SetUnitsPane(int(lParam));
      return 1;
    case PWM_NEWDOCFRAME:
      return 1;
    case PWM_APPLYTEXTFORMAT: {
      // Text formatting belongs to the view, so the message is passed on unchanged; without a view
      // the answer is 0.
      PWDocViewWindow* view = GetActiveView();
      return view ? view->SendViewMessage(message, wParam, lParam) : 0;
    }
    case PWM_BARSCONTEXTMENU:
      return OnBarsContextMenu(lParam);
    case PWM_FIRSTFILL:
      return OnFirstFill();
    default:
      return CMDIChildWnd::WindowProc(message, wParam, lParam);
  }
}

void CChildFrame::OnClose() {
  // Sent, so background mode has been left before the document is asked about saving.
  if (m_bBackgroundMode) SendViewCommand(kCommandLeaveBackgroundMode);
  // Remembered, so that a refused close can give the text target back to this frame.
  const bool wasTarget = MainFrame() && MainFrame()->GetTextTarget() == this;
  if (wasTarget) MainFrame()->SetTextTarget(nullptr);
  // While this is set, an activation that arrives during the closing does not raise the data
  // window again.
  m_bClosing = TRUE;
  // The class library closes the frame: its document closes with its last frame, once the
  // frame's window and view are gone.
  CDocument* doc = GetFrameDocument();
  if (!doc && CFrameWnd::GetActiveView()) doc = CFrameWnd::GetActiveView()->GetDocument();
  if (doc && !CanCloseFrame(doc)) {
    // The frame stays: it is no longer closing and takes the text back.
    m_bClosing = FALSE;
    if (wasTarget && MainFrame()) MainFrame()->SetTextTarget(this);
    return;
  }
  // The document and its view count are read before the window goes: OnDestroy clears the link's
  // document and destroys the view, so neither could be found afterwards.
  const bool last = doc && doc->GetViewCount() <= 1;
  DestroyWindow();
  if (last) doc->OnCloseDocument();
}

BOOL CChildFrame::CanCloseFrame(CDocument* doc) {
  // Other views keep the document open, so only the last one leads to the question about saving.
  if (!doc || doc->GetViewCount() > 1) return TRUE;
  return doc->SaveModified();
}

void CChildFrame::OnDestroy() {
  if (m_pDataWindow && m_pDataWindow->IsWindow()) m_pDataWindow->ShowWindow(SW_HIDE);
  m_bClosing = FALSE;
  DestroyChartToolBar();
  DestroyBackgroundsToolBar();
  DestroyDataWindow();
  if (GetFrameLink()) {
    // The link comes from the document and not from the frame, so the entries that point this way
    // are cleared. From here on GetFrameDocument answers null.
    GetFrameLink()->document = nullptr;
    if (GetFrameLink()->childFrame == this) GetFrameLink()->childFrame = nullptr;
  }
  if (CMainFrame* main = MainFrame(); main && main->GetTextTarget() == this)
    main->SetTextTarget(nullptr);
  // The active one going: another frame's activation brings its title, none leaves no title.
  if (CMDIFrameWnd* mdi = GetMDIFrame(); mdi && mdi->MDIGetActive() == this) {
    mdi->MDIActivate(nullptr);
    if (CMainFrame* main = MainFrame()) main->OnUpdateFrameTitle(FALSE);
  }
  // The view goes after the bars and the data window, and before the base class finishes the
  // frame.
  DestroyView();
  CMDIChildWnd::OnDestroy();
}

// Switches everything that follows the active document: tool, text target, current document, bar,
// titles, view and data window. It also runs without an MDI change, when OnNcLButtonDown takes the
// text target back from the data window, and then the second handle is the data window's.
void CChildFrame::OnMDIActivate(BOOL activate, HWND activated, HWND deactivated) {
  CMainFrame* main = MainFrame();
  CPWApp* app = GetPWApp();
  // 1. No document is active in place here: the chart tool bar is the frame's own.
  // 2.
  if (activate) {
    // A real change of window goes back to tool 1 and ends zooming, so a tool picked in one
    // document does not carry over to the next.
    if (activated != deactivated && main) {
      CPaletteBar* palette = main->GetPaletteBar();
      if (palette && palette->IsWindow()) palette->SetCurrentTool(1);
      SetZoomToolOff();
    }
    // Read before SetTextTarget replaces the target on the next line.
    const bool fromDataWindow = main && main->IsTextTargetDataWindow();
    if (main) main->SetTextTarget(this);
    // The caption stays drawn active while the data window had the activation.
    if (fromDataWindow && m_hWnd) {
      SetStayActive(TRUE);
      pwmessages::SendMessage(m_hWnd, WM_NCACTIVATE, TRUE, 0);
      pwmessages::SendMessage(m_hWnd, WM_NCPAINT, 1, 0);
    }
    if (CPWDoc* doc = GetFrameDocument()) doc->MakeCurrent();
    // Raising shows the window: a closing frame leaves it hidden.
    if (m_bDataShown && !m_bClosing) RaiseDataWindow();
    if (CChartToolBar* bar = GetCurrentToolBar(); bar && bar->IsWindow())
      bar->SetZoomButtonPressed(IsZoomToolOn());
  } else {
    // Lets the caption be drawn inactive again; see OnNcActivate.
    SetStayActive(FALSE);
  }
  // 3.
  if (CChartToolBar* bar = GetCurrentToolBar(); bar && bar->IsWindow()) {
    // While the documents are being shut down, a frame that loses the activation leaves its bar as
    // it is. Without an application object the bar is switched directly.
    if (activate || !(app && app->m_bDocShutdown)) {
      if (app) app->ShowFrameBar(this, bar, activate, TRUE);
      else ShowControlBar(bar, activate, TRUE);
    }
  }
  // 4.
  if (CMDIFrameWnd* mdi = GetMDIFrame()) {
    // A frame losing the activation clears the record only while it still names that frame; the
    // next frame then enters itself when its own message comes.
    if (activate) mdi->MDIActivate(this);
    else if (mdi->MDIGetActive() == this) mdi->MDIActivate(nullptr);
  }
  // The last one going inactive leaves the main frame's title without a document.
  OnUpdateFrameTitle(activate || activated);
  ActivateView(activate);
  // 5.
  if (GetFrameLink() && GetFrameLink()->document && !m_bClosing && m_pDataWindow &&
      m_pDataWindow->IsWindow())
    ShowDataWindow(activate && m_bDataShown && !IsMinimized());
  // 6.
  if (activate) {
    CView* view = CFrameWnd::GetActiveView();
    auto* viewDoc = view ? dynamic_cast<CPWDoc*>(view->GetDocument()) : nullptr;
    if (viewDoc) ShowLayoutDocView(viewDoc->GetDocLayoutDoc());
  } else if (ViewInBackgroundMode()) {
    // Posted, so that leaving background mode waits until the change of activation is complete.
    PostViewCommand(kCommandLeaveBackgroundMode);
  }
  // 7.
  if (main) main->UpdatePaletteBarControls();
}

BOOL CChildFrame::OnNcActivate(BOOL active) {
  // While the frame is told to stay active, a request to draw the caption inactive leaves it
  // active. This keeps the document window marked while the data window has the activation.
  m_bCaptionActive = m_bStayActive || active;
  return TRUE;
}

void CChildFrame::OnNcLButtonDown() {
  CMainFrame* main = MainFrame();
  CWnd* data = main && main->IsTextTargetDataWindow() ? main->GetTextTargetDataWindow() : nullptr;
  // Needed only while the data window holds the text target. The frame then still counts as the
  // active one, so OnAreaActivation sends nothing and the steps are run from here.
  if (!data || !m_hWnd) return;
  // The click on the caption takes the text target back from the data window.
  OnMDIActivate(TRUE, m_hWnd, data->m_hWnd);
  // The data window is told to show an inactive caption and to repaint it, the counterpart of what
  // the frame gets in OnMDIActivate.
  pwmessages::SendMessage(data->m_hWnd, WM_NCACTIVATE, FALSE, 0);
  pwmessages::SendMessage(data->m_hWnd, WM_NCPAINT, 1, 0);
}

void CChildFrame::OnSysCommand(UINT command) {
  QMdiSubWindow* sub = subWindow_.data();
  // The show calls below raise a state event at once, and AfterSysCommand and WM_SIZE follow at
  // the end of this function, so the filter must not do both too.
  if (events_) events_->inSysCommand = true;
  switch (command) {
    case SC_MINIMIZE:
      if (sub) sub->showMinimized();
      break;
    case SC_MAXIMIZE:
      if (sub) sub->showMaximized();
      break;
    case SC_RESTORE:
      if (sub) sub->showNormal();
      break;
    case SC_CLOSE:
      // Reset before WM_CLOSE is sent, because a successful close deletes the filter object; the
      // function then returns without touching it.
      if (events_) events_->inSysCommand = false;
      pwmessages::SendMessage(m_hWnd, WM_CLOSE, 0, 0);
      return;
    default:
      break;
  }
  if (events_) events_->inSysCommand = false;
  AfterSysCommand(command);
  // The following steps may have closed the window, hence the second look at the handle.
  if (sub && m_hWnd) pwmessages::SendMessage(m_hWnd, WM_SIZE, 0, MAKELPARAM(sub->width(), sub->height()));
}

// Minimising hides the data window without changing m_bDataShown, so maximising or restoring knows
// whether to show it again.
void CChildFrame::AfterSysCommand(UINT command) {
  if (command == SC_MINIMIZE) {
    if (m_pDataWindow && m_pDataWindow->IsWindow()) m_pDataWindow->ShowWindow(SW_HIDE);
  } else if ((command == SC_MAXIMIZE || command == SC_RESTORE) && m_bDataShown) {
    ShowDataWindow(TRUE);
  }
}

void CChildFrame::OnSize(UINT, int, int) {
  // A maximised child shows its title in the main window, so the suffix is added there; in any
  // other state an empty suffix removes it.
  SetMainCaptionSuffix(IsMaximized() ? m_strCaptionSuffix : QString());
  RecalcLayout();
  CChartToolBar* bar = GetCurrentToolBar();
  // A floating bar does not follow the frame's size; OnBarFloating lays it out by its own.
  if (!bar || !bar->IsWindow() || bar->IsFloating() || !m_pMainWindow) return;
  const int dpi = GetScreenDpiX();
  // The two widths are scaled from 72 dots per inch to the screen's: metrics of 4 and 16 at 96 dpi
  // give 20 * 96 / 72 = 26 after the integer division.
  const int marginWidth = (pwscreen::GetSystemMetrics(SM_CXFRAME) +
                           pwscreen::GetSystemMetrics(SM_CXVSCROLL)) * dpi / 72;
  const int marginHeight = 2 * pwscreen::GetSystemMetrics(SM_CYBORDER) + 4;
  RECT window{};
  GetWindowRect(&window);
  RECT barRect{};
  bar->GetWindowRect(&barRect);
  const HWND view = CFrameWnd::GetActiveView() ? CFrameWnd::GetActiveView()->m_hWnd : 0;
  // A horizontal bar gets the frame's width less the margin and keeps its own height; a vertical
  // one keeps its width and gets the frame's height.
  if (bar->GetBarStyle() & CBRS_ORIENT_HORZ)
    bar->LayoutEmbeddedControls(view, SIZE{window.right - window.left - marginWidth,
                                           barRect.bottom - barRect.top});
  else
    bar->LayoutEmbeddedControls(view, SIZE{barRect.right - barRect.left,
                                           window.bottom - window.top - marginHeight});
}

SIZE CChildFrame::GetMinTrackSize() const {
  RECT window{};
  GetWindowRect(&window);
  RECT inner{};
  if (CPWApp* app = GetPWApp()) app->GetInnerClientRect(const_cast<CChildFrame*>(this), &inner);
  else GetClientRect(&inner);
  // The smallest width is what the frame adds around its inner area, one scroll bar and 10 pixels
  // more: a window 400 wide with 380 inside and a 16 pixel scroll bar gives 20 + 16 + 10 = 46.
  const int cx = (window.right - window.left) - (inner.right - inner.left) +
                 pwscreen::GetSystemMetrics(SM_CXVSCROLL) + 10;
  const int cy = (window.bottom - window.top) - (inner.bottom - inner.top) +
                 pwscreen::GetSystemMetrics(SM_CYHSCROLL) + 30;
  return SIZE{cx, cy};
}

void CChildFrame::OnShowWindow(BOOL show) {
  if (show && !m_bSizedOnce) {
    // The size is set at once, and the posted message repeats the filling after the showing is
    // over. Only OnFirstFill sets m_bSizedOnce, which ends this.
    FillMdiClient(false);
    if (m_hWnd) pwmessages::PostMessage(m_hWnd, PWM_FIRSTFILL, 0, 0);
  }
}

void CChildFrame::FillMdiClient(bool show) {
  QMdiSubWindow* sub = subWindow_.data();
  QMdiArea* area = sub ? sub->mdiArea() : nullptr;
  if (!area) return;
  const QSize free = area->viewport() ? area->viewport()->size() : area->size();
  // Leaves a small margin in the area: 800 by 600 gives a window of 794 by 594 at 1, 1. An area
  // smaller than 6 pixels gives 0 rather than a negative size.
  sub->setGeometry(1, 1, std::max(0, free.width() - 6), std::max(0, free.height() - 6));
  if (show) sub->show();
  // Measured after the new geometry is set, since it is worked out from the window's present outer
  // and inner rectangles.
  const SIZE min = GetMinTrackSize();
  sub->setMinimumSize(std::max(0, int(min.cx)), std::max(0, int(min.cy)));
}

LRESULT CChildFrame::OnFirstFill() {
  // The thread's priority stays: Qt's own drawing is not raced here.
  FillMdiClient(true);
  if (CView* view = CFrameWnd::GetActiveView(); view && view->m_hWnd) {
    // Marks the whole view as out of date and then paints it at once, without waiting for the
    // queue.
    pwmessages::InvalidateRect(view->m_hWnd, nullptr, true);
    pwmessages::UpdateWindow(view->m_hWnd);
  }
  m_bSizedOnce = 1;
  return 0;
}

LRESULT CChildFrame::OnDisplayChange() {
  if (m_pChartToolBar) m_pChartToolBar->SetImageList(nullptr);
  else m_imageListA.DeleteImageList();
  // Emptied so that LoadChartToolBarImages, which skips the disabled images while this list
  // exists, loads them again.
  m_imageListB.DeleteImageList();
  if (m_pChartToolBar && m_pChartToolBar->IsWindow()) LoadChartToolBarImages();
  return 1;
}

LRESULT CChildFrame::OnBarDocked(WPARAM wParam) {
  CChartToolBar* bar = GetCurrentToolBar();
  // A message about a bar other than the current one is answered but changes nothing.
  if (!bar || reinterpret_cast<CControlBar*>(wParam) != bar || !m_pMainWindow) return 1;
  RECT client{};
  GetClientRect(&client);
  RECT barRect{};
  bar->GetWindowRect(&barRect);
  const int barHeight = barRect.bottom - barRect.top;
  // The docked bar takes room from the view, so a frame left too low grows by the bar's height.
  // With a bar of 34 and a scroll bar of 17 the limit is 81: a client 70 high makes the window 34
  // higher.
  if (client.bottom - client.top < barHeight + pwscreen::GetSystemMetrics(SM_CYHSCROLL) + 30) {
    QWidget* target = subWindow_ ? static_cast<QWidget*>(subWindow_.data()) : m_pMainWindow.get();
    target->resize(target->width(), target->height() + barHeight);
  }
  const HWND view = CFrameWnd::GetActiveView() ? CFrameWnd::GetActiveView()->m_hWnd : 0;
  bar->LayoutEmbeddedControls(
      view, SIZE{client.right - client.left - 2 * pwscreen::GetSystemMetrics(SM_CXBORDER) + 4,
                 barHeight});
  return 1;
}

LRESULT CChildFrame::OnBarFloating(WPARAM) {
  CChartToolBar* bar = GetCurrentToolBar();
  if (!bar || !bar->IsWindow()) return 1;
  RECT barRect{};
  bar->GetWindowRect(&barRect);
  const HWND view = CFrameWnd::GetActiveView() ? CFrameWnd::GetActiveView()->m_hWnd : 0;
  // A floating bar is its own measure, so both sizes come from its window and not from the frame.
  bar->LayoutEmbeddedControls(view, SIZE{barRect.right - barRect.left, barRect.bottom - barRect.top});
  return 1;
}

LRESULT CChildFrame::OnDataWindowBottom(WPARAM wParam, LPARAM lParam) {
  auto* out = reinterpret_cast<RECT*>(lParam);
  // The caller's rectangle is emptied first, so it holds zeros when there is no data window.
  if (out) *out = RECT{};
  if (!m_pDataWindow || !m_pDataWindow->IsWindow()) return 0;
  RECT rect{};
  m_pDataWindow->GetWindowRect(&rect);
  if (out) *out = rect;
  // Without wParam the message is only a question: the rectangle has been filled in and nothing
  // moves.
  if (!wParam) return 0;
  const auto* values = reinterpret_cast<const int32_t*>(wParam);
  const int bottom = values[1];
  const int height = rect.bottom - rect.top;
  // The window keeps its height and its bottom edge goes to the second value: a window from 200 to
  // 400 with the value 900 moves to 700 to 900. The caller's rectangle holds the place before the
  // move.
  m_pDataWindow->MoveWindow(RECT{rect.left, bottom - height, rect.right, bottom});
  HideViewToolPalette();
  return 1;
}

LRESULT CChildFrame::OnMoveDataWindow(WPARAM wParam) {
  const auto* target = reinterpret_cast<const RECT*>(wParam);
  if (!target || !m_pDataWindow || !m_pDataWindow->IsWindow()) return 0;
  RECT rect{};
  m_pDataWindow->GetWindowRect(&rect);
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  const pwscreen::VirtualScreen& screen = pwscreen::Screen();
  // Only the target's left and top are used; the data window keeps its own size.
  int x = std::max(0, int(target->left));
  int y = std::max(0, int(target->top));
  // Moved back so that the right edge meets the screen's: at x 1000 a window 400 wide on a screen
  // of 1280 goes to 880.
  if (x + w > screen.width) x = screen.width - w;
  if (y + h > screen.height) y = screen.height - h;
  m_pDataWindow->MoveWindow(RECT{x, y, x + w, y + h});
  return 1;
}

LRESULT CChildFrame::OnDataCaption() {
  CPWApp* app = GetPWApp();
  if (app && app->m_bDocShutdown) return 1;
  QString title;
  if (CDocument* doc = GetFrameDocument()) title = doc->GetTitle();
  // The title is cut at its last dot only, so "Plot.v2.ext" becomes "Plot.v2"; a title without a
  // dot stays whole.
  const int dot = title.lastIndexOf(u'.');
  if (dot >= 0) title.truncate(dot);
  const QString prefix = StringOr(kStrDataTitle, "Data : ");
  if (m_pDataWindow && m_pDataWindow->IsWindow()) m_pDataWindow->SetWindowText(prefix + title);
  return 1;
}

LRESULT CChildFrame::OnReadOnlyNotice(WPARAM inUse) {
  PWDocViewWindow* view = GetActiveView();
  CDocument* doc = view ? view->GetDocument() : nullptr;
  if (!doc) return 1;
  const auto readOnly = pwresources::LoadStringResource(kStrReadOnly);
  const auto notice = pwresources::LoadStringResource(inUse ? kStrInUse : kStrOldDocument);
  // Both strings are needed before anything changes, so the title is not marked without the
  // message that explains it.
  if (!readOnly || !notice) return 1;
  // The mark is put into the document's own title, so titles composed from it later carry it as
  // well.
  doc->SetTitle(QStringLiteral("%1 %2").arg(doc->GetTitle(), *readOnly));
  OnUpdateFrameTitle();
  pwui::MessageBox(MainHwnd(), *notice, QString(), MB_OK);
  return 1;
}

LRESULT CChildFrame::OnZoomChange(WPARAM wParam, LPARAM lParam) {
  PWDocViewWindow* view = GetActiveView();
  if (!view) return 0;
  // The percentages come as whole numbers: 150 shows 150 %.
  if (CChartToolBar* bar = GetCurrentToolBar()) bar->SetZoomPercentage(double(wParam) / 100.0);
  // The two calls take their values in opposite order: ApplyZoomChange has the percentage first,
  // ApplyViewZoomChange has it last.
  if (auto* pwview = dynamic_cast<PWChartViewWindow*>(view))
    pwview->ApplyZoomChange(int(wParam), int(lParam));
  else
    ApplyViewZoomChange(view, int(lParam), int(wParam));
  return 0;
}

LRESULT CChildFrame::OnBarsContextMenu(LPARAM lParam) {
  if (!GetActiveView() || !lParam) return 1;
  // lParam is the address of two 32-bit numbers, passed to the menu in the order they are stored.
  // They must stay alive during the call, so the message has to be sent.
  const auto* point = reinterpret_cast<const int32_t*>(lParam);
  ShowViewBarsMenu(point[0], point[1]);
  return 1;
}

QString CChildFrame::GetToolTipText(UINT id) {
  UINT asked = id;
  if (ViewInBackgroundMode()) {
    // Some commands take a whole string of their own in background mode, while the canvas list
    // borrows the string of another command and goes on through the ordinary path below.
    int replacement = 0;
    switch (id) {
      case kCommandNextCanvas: replacement = kStrNextBackground; break;
      case kCommandPreviousCanvas: replacement = kStrPreviousBackground; break;
      case kCommandNewCanvas: replacement = kStrAddBackground; break;
      case kCommandCanvasList: asked = kCommandBackgroundList; break;
      default: break;
    }
    if (replacement) {
      const QString text = pwresources::LoadStringResource(replacement).value_or(QString());
      const int newline = text.indexOf(u'\n');
      // A replacement without a line feed is shown whole, unlike the command strings below.
      return newline >= 0 ? text.mid(newline + 1) : text;
    }
  }
  // The class library's handler: the part of the command's string after its line feed.
  const QString text = pwresources::LoadStringResource(int(asked)).value_or(QString());
  const int newline = text.indexOf(u'\n');
  // For "Add a canvas\nNew Canvas" the tip is "New Canvas". A string without a line feed gives an
  // empty tip, and the event filter then hides the tip window.
  return newline >= 0 ? text.mid(newline + 1) : QString();
}

// Returns after the view has carried out the command, which OnClose relies on; without a view
// window nothing is sent.
void CChildFrame::SendViewCommand(UINT command) {
  if (CView* view = CFrameWnd::GetActiveView(); view && view->m_hWnd)
    pwmessages::SendMessage(view->m_hWnd, WM_COMMAND, command, 0);
}

// Only queues the command, so the view handles it after the present message is finished.
void CChildFrame::PostViewCommand(UINT command) {
  if (CView* view = CFrameWnd::GetActiveView(); view && view->m_hWnd)
    pwmessages::PostMessage(view->m_hWnd, WM_COMMAND, command, 0);
}

void DeletePendingChildFrames() {
  // The list is taken away before the frames are deleted: timers still to come find no entry, and
  // a frame queued during a deletion does not disturb this loop.
  auto frames = std::move(PendingFrames());
  // A vector that was moved from may hold anything, so it is emptied explicitly.
  PendingFrames().clear();
  for (const auto& [frame, serial] : frames) delete frame;
}
