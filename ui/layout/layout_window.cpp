/*
 * Runs a tool window that shows one pane at a time, either a list of layouts or an editor for one
 * of them, and keeps a separate toolbar, screen position and set of shortcuts for each state.
 * LoadFrame must come first: it builds an inner frame whose native handle becomes the window's
 * own, then the bars, then the first pane. SwitchView is the centre of control; it goes through
 * SwitchEditing when the state changes, which saves one placement, restores the other and swaps
 * the bars. The flag m_bEditView is shared by nearly all of this and decides which bar, profile
 * key and minimum size apply. Closing hides the window, and hiding it also ends editing.
 */
#include "ui/layout/layout_window.h"

#include <algorithm>
#include <utility>

#include <QCloseEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <QTimer>
#include <QWindow>

#include "app/pw_app.h"
#include "core/screen_dpi.h"
#include "objects/win_doc_bridge.h"
#include "document/pw_doc.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/messages/window.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/messages.h"
#include "platform/win32/metrics.h"
#include "ui/controls/edit_layout_bar.h"
#include "ui/layout/lyt_blank.h"
#include "ui/layout/lyt_doc.h"

IMPLEMENT_DYNAMIC(CLayoutWindow, CWnd)
IMPLEMENT_DYNAMIC(CLayoutBar, CToolBar)

// The inner frame's native window is the layout window's: its messages go to the window.
class CLayoutWindow::InnerFrame : public CFrameWnd {
 public:
  explicit InnerFrame(CLayoutWindow* owner) : owner_(owner) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_CREATE:
      case WM_DESTROY:
      case WM_NCDESTROY:
        return CFrameWnd::WindowProc(message, wParam, lParam);
      // Creation and destruction stay with the frame, which has to set up and tear down its own
      // state; the rest goes to the layout window first.
      default:
        return owner_->WindowProc(message, wParam, lParam);
    }
  }
  // The way back for messages the layout window doesn't handle. The qualified call skips the
  // override above; going through it would send the message to the owner again and recurse without
  // end.
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) { return CFrameWnd::WindowProc(message, wParam, lParam); }

 private:
  // Not owned: the layout window holds this frame in inner_ and outlives it.
  CLayoutWindow* owner_;
};

namespace {

// The last frame loaded: the layout window as the program finds it.
CLayoutWindow* gLoaded = nullptr;

// Sizes the client so that the window's frame fills the rectangle, by the border it has now.
void ApplyFrameRect(QWidget* window, const QRect& frame) {
  // Measured before the move and resize. With a frame of 208 x 230 around a client of 200 x 200, a
  // wanted frame of 300 x 400 gives a client of 292 x 370.
  const QRect now = window->frameGeometry();
  window->move(frame.topLeft());
  window->resize(frame.width() - (now.width() - window->width()), frame.height() - (now.height() - window->height()));
}

// A window placed before it was ever framed learns its border only once the window manager has
// framed it shown: it is sized again then, or it would come back larger by its border at every
// start. Without a window manager no border comes, and the keeper goes a while after the show.
class FrameRectKeeper : public QObject {
 public:
  // Being a child of the window, the keeper dies with it if the border never arrives, and
  // PlaceFrame can find it by its object name.
  FrameRectKeeper(QWidget* window, const QRect& frame) : QObject(window), window_(window), frame_(frame) {
    setObjectName(QStringLiteral("pwFrameRectKeeper"));
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize) return false;
    if (!window_->isVisible()) return false;
    const QWindow* handle = window_->windowHandle();
    if (!handle || handle->frameMargins().isNull()) {
      // The timer is bound to the keeper, so it lapses if the keeper is deleted earlier. Until it
      // fires, later moves and resizes still get the chance to see a border.
      if (type == QEvent::Show) QTimer::singleShot(5000, this, [this] { deleteLater(); });
      return false;
    }
    // Deferred so that the resize doesn't happen inside the event being filtered. The keeper is
    // gone by then, so the lambda holds copies and is bound to the window, which cancels it if the
    // window is destroyed first.
    QTimer::singleShot(0, window_, [window = window_, frame = frame_] {
      if (window->frameGeometry() != frame) ApplyFrameRect(window, frame);
    });
    // The correction happens once. If the filter stayed on, the user's own later moves and resizes
    // would be forced back to the stored rectangle.
    window_->removeEventFilter(this);
    deleteLater();
    return false;
  }

 private:
  QWidget* window_;
  QRect frame_;
};

void PlaceFrame(QWidget* window, const QRect& frame) {
  // An earlier keeper still waiting for its border would later put the window back at its old
  // rectangle, so it goes before the new one is applied.
  delete window->findChild<QObject*>(QStringLiteral("pwFrameRectKeeper"), Qt::FindDirectChildrenOnly);
  ApplyFrameRect(window, frame);
  const QWindow* handle = window->windowHandle();
  // Null margins mean the border isn't known yet, and ApplyFrameRect has then sized the client to
  // the full frame rectangle.
  if (!handle || handle->frameMargins().isNull()) new FrameRectKeeper(window, frame);
}

// The close box only hides the window, with its bar; the minimum size follows the bar.
class WindowEvents : public QObject {
 public:
  explicit WindowEvents(CLayoutWindow* window) : window_(window) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o != window_->Widget()) return false;
    if (e->type() == QEvent::Close) {
      // Ignoring the event and returning true keeps Qt from closing the widget; ShowWithBar does
      // the hiding, since it must also leave editing and deal with a floating bar.
      e->ignore();
      window_->ShowWithBar(SW_HIDE);
      return true;
    }
    // MinimumTrackSize counts the bar only while it is visible, so the figure can change when the
    // window is shown.
    if (e->type() == QEvent::Show) window_->ApplyMinimumSize();
    return false;
  }

 private:
  CLayoutWindow* window_;
};

QString StringOr(int32_t id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromUtf8(fallback));
}

// WS_VISIBLE is left out: LoadFrame decides through ShowControlBar which of the two bars is seen.
constexpr DWORD kBarStyle = WS_CHILD | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS |
                            CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

// The three key tables: Ctrl with a key, and the command it sends.
struct AccelEntry {
  UINT table;
  int key;
  UINT command;
};
constexpr UINT kAccelBlank = 4190, kAccelList = 4193, kAccelEdit = 4189;
// A key may stand in more than one table: Ctrl+C sends 57634 while editing and 58112 in the blank
// table, and Ctrl+X differs between list and edit. That works because SetAccelerators enables one
// table at a time; Qt treats two enabled shortcuts with the same key as ambiguous and triggers
// neither normally.
constexpr AccelEntry kAccelEntries[] = {
    {kAccelList, Qt::Key_D, 32779}, {kAccelList, Qt::Key_E, 32778}, {kAccelList, Qt::Key_N, 32775},
    {kAccelList, Qt::Key_O, 32806}, {kAccelList, Qt::Key_R, 32792}, {kAccelList, Qt::Key_S, 32807},
    {kAccelList, Qt::Key_X, 32793},
    {kAccelEdit, Qt::Key_0, 33097}, {kAccelEdit, Qt::Key_1, 33088}, {kAccelEdit, Qt::Key_2, 33089},
    {kAccelEdit, Qt::Key_3, 33090}, {kAccelEdit, Qt::Key_4, 33091}, {kAccelEdit, Qt::Key_5, 33092},
    {kAccelEdit, Qt::Key_6, 33093}, {kAccelEdit, Qt::Key_7, 33094}, {kAccelEdit, Qt::Key_8, 33095},
    {kAccelEdit, Qt::Key_9, 33096}, {kAccelEdit, Qt::Key_C, 57634}, {kAccelEdit, Qt::Key_M, 32791},
    {kAccelEdit, Qt::Key_T, 32781}, {kAccelEdit, Qt::Key_V, 57637}, {kAccelEdit, Qt::Key_W, 32786},
    {kAccelEdit, Qt::Key_X, 57635},
    {kAccelBlank, Qt::Key_C, 58112},
};

// "l,t,r,b" with each number starting with a digit; false otherwise.
bool ParsePosition(const QString& text, int out[4]) {
  // A missing profile entry comes in as an empty string, which splits into a single part and fails
  // the count. Parts after the fourth are ignored.
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() < 4) return false;
  for (int i = 0; i < 4; ++i) {
    const QString& p = parts[i];
    // On failure out may be partly filled, so callers read it only after true. The character limit
    // is there because isDigit also accepts digits outside ASCII, which the loop below doesn't
    // count.
    if (p.isEmpty() || !p[0].isDigit() || p[0].unicode() > 0x7F) return false;
    int n = 0;
    while (n < p.size() && p[n].unicode() >= '0' && p[n].unicode() <= '9') ++n;
    // Only the leading digits count: "120px" gives 120.
    out[i] = p.left(n).toInt();
  }
  return true;
}

// Without an application object the run counts as not embedded, and the plain profile keys are
// used.
bool Embedded() {
  const CPWApp* app = GetPWApp();
  return app && app->IsRunEmbedded();
}

// Two states times two ways of running give four keys, so no placement overwrites another; editing
// in an embedded run uses "Embedded Edit Position".
QString PositionKey(BOOL edit) {
  QString key = edit ? QStringLiteral("Edit Position") : QStringLiteral("Position");
  return Embedded() ? QStringLiteral("Embedded ") + key : key;
}

QString VisibleKey() { return Embedded() ? QStringLiteral("Embedded Visible") : QStringLiteral("Visible"); }

const QString kSection = QStringLiteral("Layout Window");

// The chart document a layout document belongs to; null for none.
CPWDoc* ChartDocOf(CDocument* doc) {
  // The way leads from the layout document through its bridge to the chart; a document of another
  // type, or one with no bridge of this class, ends in null.
  CLytDoc* layoutDoc = CLytDoc::FromPointer(doc);
  auto* bridge = layoutDoc ? dynamic_cast<PWWinDocBridge*>(layoutDoc->docBridge) : nullptr;
  return bridge ? bridge->GetDocument() : nullptr;
}

}  // namespace

// Created without a parent, because the main window may not exist yet; TakeOwner ties the two
// together when the window is shown.
CLayoutWindow::CLayoutWindow() : widget_(std::make_unique<QWidget>(nullptr, Qt::Tool)) {
  widget_->setMinimumSize(60, 80);
  eventFilter_ = new WindowEvents(this);
  // The filter belongs to the widget and is deleted with it, so eventFilter_ needs no delete of
  // its own.
  eventFilter_->setParent(widget_.get());
  widget_->installEventFilter(eventFilter_);
}

CLayoutWindow::~CLayoutWindow() {
  if (gLoaded == this) gLoaded = nullptr;
  // The views stay their documents': they only leave the window.
  for (CLayoutPaneView* view : std::vector<CLayoutPaneView*>(views_)) RemoveView(view);
  // The shortcuts' lambdas capture this, so they go before the rest of the window is taken apart.
  for (Accel& a : accels_) delete a.shortcut;
  accels_.clear();
  if (inner_) {
    // The bars are children of the inner frame and are destroyed while it still exists.
    if (ownEditBar_) ownEditBar_->DestroyWindow();
    if (ownLayoutBar_) ownLayoutBar_->DestroyWindow();
    // The inner window lives in ours: take it out before its frame destroys it.
    if (QMainWindow* w = inner_->GetMainWindow()) w->setParent(nullptr);
    // The handle is borrowed from the inner frame, so it is dropped before that frame destroys the
    // native window behind it.
    m_hWnd = 0;
    inner_->DestroyWindow();
  }
}

QMainWindow* CLayoutWindow::InnerWindow() const { return inner_ ? inner_->GetMainWindow() : nullptr; }

CDocument* CLayoutWindow::GetActiveDocument() const { return activeView_ ? activeView_->GetDocument() : nullptr; }

BOOL CLayoutWindow::LoadFrame(UINT resourceId, const CLayoutCreateContext* context) {
  // A second call changes nothing and ignores its context; the inner frame marks the window as
  // already loaded.
  if (inner_) return TRUE;
  // Only the first line of the string resource is the title.
  widget_->setWindowTitle(StringOr(int32_t(resourceId), "").section(QLatin1Char('\n'), 0, 0));
  inner_ = std::make_unique<InnerFrame>(this);
  if (!inner_->CreateFrameWindow(QString(), WS_CHILD)) {
    inner_.reset();
    return FALSE;
  }
  // From here on this object and the inner frame share one native handle, which is why InnerFrame
  // passes its messages over.
  m_hWnd = inner_->m_hWnd;
  gLoaded = this;
  // The default place: beside the main window's right edge, else (200, 100, 300, 400).
  QRect place(QPoint(200, 100), QPoint(300, 400) - QPoint(1, 1));
  const CPWApp* app = GetPWApp();
  if (auto* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr; frame && frame->GetMainWindow()) {
    const QRect f = frame->GetMainWindow()->frameGeometry();
    // QRect corners are inclusive, so right - 99 to right is 100 pixels wide, the same width as
    // the fixed default from 200 to 299.
    place.setCoords(f.right() - 99, f.top() + 40, f.right(), 399);
  }
  widget_->move(place.topLeft());
  widget_->resize(place.size());
  QMainWindow* inner = inner_->GetMainWindow();
  // A QMainWindow is a top-level window by default; as a plain widget it can sit in the layout and
  // fill the tool window.
  inner->setWindowFlags(Qt::Widget);
  auto* box = new QVBoxLayout(widget_.get());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(inner);
  // The stack must exist before OnCreateClient runs, because AddView does nothing without it.
  stack_ = new QStackedWidget;
  inner->setCentralWidget(stack_);
  inner->show();
  LoadAccelerators();
  // Without either bar the window still opens, bare.
  ownLayoutBar_ = std::make_unique<CLayoutBar>();
  // When the toolbar resource can't be loaded, the built-in button table stands in for it.
  if (ownLayoutBar_->CreateEx(inner_.get(), TBSTYLE_FLAT, kBarStyle, RECT{}, kLayoutBarId) &&
      (ownLayoutBar_->LoadToolBar(kLayoutBarId) ||
       ownLayoutBar_->SetButtons(CLayoutBar::kButtons, int(std::size(CLayoutBar::kButtons))))) {
    ownEditBar_ = std::make_unique<CEditLayoutBar>();
    if (ownEditBar_->CreateEx(inner_.get(), TBSTYLE_FLAT, kBarStyle, RECT{}, kEditLayoutBarId) &&
        ownEditBar_->LoadToolBar(kEditLayoutBarId)) {
      ownLayoutBar_->SetOwner(this);
      ownEditBar_->SetOwner(this);
      inner_->EnableDocking(CBRS_ALIGN_ANY);
      ownLayoutBar_->EnableDocking(CBRS_ALIGN_ANY);
      ownEditBar_->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
      inner_->ShowControlBar(ownLayoutBar_.get(), TRUE, FALSE);
      inner_->DockControlBar(ownLayoutBar_.get(), AFX_IDW_DOCKBAR_TOP);
      inner_->DockControlBar(ownEditBar_.get(), AFX_IDW_DOCKBAR_TOP);
      // Both bars are docked, but the edit bar starts hidden, which matches bar mode 0 set below.
      inner_->ShowControlBar(ownEditBar_.get(), FALSE, FALSE);
      ownLayoutBar_->SetWindowText(StringOr(4411, "Layouts and Backgrounds"));
      ownEditBar_->SetWindowText(StringOr(4412, "Layout Edit "));
    } else {
      // With the edit bar dropped, GetBar(1) returns null, and the code that uses that bar has to
      // allow for it.
      ownEditBar_.reset();
    }
  }
  // SetBarMode returns early when the mode is unchanged, so this value has to agree with the bar
  // that is really showing before the first view is activated.
  m_nBarMode = 0;
  OnCreateClient(context);
  // The loop runs over a copy, so a view that is added or removed during an update can't
  // invalidate the iteration.
  for (CLayoutPaneView* view : std::vector<CLayoutPaneView*>(views_)) view->OnInitialUpdate();
  return TRUE;
}

BOOL CLayoutWindow::OnCreateClient(const CLayoutCreateContext* context) {
  if (!context || !context->m_pNewView) return TRUE;
  CLayoutPaneView* view = context->m_pNewView();
  if (!view) return FALSE;
  // The document gets the view first, because SwitchView asks the view for its document to set the
  // title and the shortcuts.
  if (context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(view);
  AddView(view, kLayoutFirstPaneId);
  SwitchView(view);
  // Set after the switch on purpose: SwitchView has just stored the first pane's own id here, and
  // the next view to be replaced would keep that id instead of taking the other one.
  m_nOtherPaneId = kLayoutOtherPaneId;
  return TRUE;
}

void CLayoutWindow::AddView(CLayoutPaneView* view, UINT ctrlId) {
  if (!view || !stack_) return;
  // A view sits in one layout window at a time, so it leaves its former one before joining this
  // one.
  if (view->frame_ && view->frame_ != this) view->frame_->RemoveView(view);
  view->frame_ = this;
  view->SetDlgCtrlID(ctrlId);
  if (std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
  stack_->addWidget(view->CreateWidget(nullptr));
}

void CLayoutWindow::RemoveView(CLayoutPaneView* view) {
  auto at = std::find(views_.begin(), views_.end(), view);
  if (at == views_.end()) return;
  views_.erase(at);
  if (QWidget* w = view->Widget(); w && stack_) {
    stack_->removeWidget(w);
    // removeWidget leaves the widget a child of the stack, which would delete it along with
    // itself; without a parent it survives the window.
    w->setParent(nullptr);
  }
  view->frame_ = nullptr;
  if (activeView_ != view) return;
  // Cleared before SwitchEditing, so nothing called from there can reach the view that is leaving.
  activeView_ = nullptr;
  // The edited layout's document went: the window stands as for listing again.
  if (m_bEditView && widget_) SwitchEditing(FALSE);
}

// Chosen by m_bEditView rather than m_nBarMode, so in the middle of a switch the answer follows
// the flag even if the bars haven't been swapped yet.
CToolBar* CLayoutWindow::GetLayoutBar() const { return GetBar(m_bEditView ? 1 : 0); }

CToolBar* CLayoutWindow::GetBar(int which) const {
  if (which == 0) return ownLayoutBar_.get();
  if (which == 1) return ownEditBar_.get();
  return nullptr;
}

void CLayoutWindow::SetBarMode(int mode) {
  // Modes other than 0 and 1 are refused, since GetBar(1 - mode) pairs just those two.
  if (mode == m_nBarMode || (mode != 0 && mode != 1) || !inner_) return;
  CToolBar* show = GetBar(mode);
  CToolBar* hide = GetBar(1 - mode);
  if (hide && hide->m_pDockSite == inner_.get()) inner_->ShowControlBar(hide, FALSE, FALSE);
  if (show && show->m_pDockSite == inner_.get()) inner_->ShowControlBar(show, TRUE, FALSE);
  m_nBarMode = mode;
  // FitEditBar recalculates the layout itself once it has sized the bar's controls.
  if (mode == 1) FitEditBar();
  else inner_->RecalcLayout(TRUE);
  ApplyMinimumSize();
}

QString CLayoutWindow::GetMessageString(UINT id) {
  return pwresources::LoadStringResource(int32_t(id)).value_or(QString()).section(QLatin1Char('\n'), 0, 0);
}

int CLayoutWindow::SwitchView(CLayoutPaneView* view) {
  CWaitCursor wait;
  CLayoutPaneView* old = activeView_;
  // The active pane always takes the first pane id, and the replaced one gets the id kept in
  // m_nOtherPaneId. If A has the first id and B the other, switching to B swaps them, and
  // switching back swaps them again.
  if (view && view != old) {
    const UINT id = view->GetDlgCtrlID();
    view->SetDlgCtrlID(kLayoutFirstPaneId);
    if (old) old->SetDlgCtrlID(m_nOtherPaneId);
    m_nOtherPaneId = id;
  }
  // A null view means activating the present one again, which refreshes title, shortcuts and
  // layout; with no present view either, the result is 0.
  if (!view) view = old;
  if (!view) return 0;
  const bool wasEditing = old && old->IsKindOf(RUNTIME_CLASS(CLytEditView));
  const bool editing = view->IsKindOf(RUNTIME_CLASS(CLytEditView));
  // Done when going from the editor to the list, before the list is shown, so that its thumbnail
  // reflects the edited drawing.
  if (wasEditing && view->IsKindOf(RUNTIME_CLASS(CLytApplyView))) static_cast<CLytEditView*>(old)->RefreshLayoutThumbnail();
  // The placements change with the state; the bar follows the activated view.
  if (wasEditing != editing) SwitchEditing(editing ? TRUE : FALSE);
  m_bEditView = editing ? TRUE : FALSE;
  // Set before the activation calls, so code they reach finds the new view as the active one.
  activeView_ = view;
  if (old && old != view) old->OnActivateView(FALSE);
  if (QWidget* w = view->Widget(); w && stack_) stack_->setCurrentWidget(w);
  view->OnActivateView(TRUE);
  CDocument* doc = view->GetDocument();
  QString title;
  if (CDocTemplate* t = doc ? doc->GetDocTemplate() : nullptr) t->GetDocString(title, CDocTemplate::windowTitle);
  CPWDoc* chart = ChartDocOf(doc);
  SetTitleFor(title, chart ? chart->GetTitle() : QString());
  // A view that isn't the editor gets the list table if its document is a layout document, else
  // the blank table.
  if (editing) SetAccelerators(kAccelEdit);
  else SetAccelerators(CLytDoc::FromPointer(doc) ? kAccelList : kAccelBlank);
  if (inner_) inner_->RecalcLayout(TRUE);
  return 1;
}

void CLayoutWindow::LoadAccelerators() {
  for (const AccelEntry& e : kAccelEntries) {
    auto* shortcut = new QShortcut(QKeySequence(int(Qt::CTRL) | e.key), widget_.get());
    shortcut->setContext(Qt::WindowShortcut);
    // All tables are created at once and disabled; SetAccelerators later turns one on.
    shortcut->setEnabled(false);
    const UINT command = e.command;
    QObject::connect(shortcut, &QShortcut::activated, widget_.get(), [this, command] { OnCommand(WPARAM(command), 0); });
    accels_.push_back({e.table, shortcut});
  }
}

void CLayoutWindow::SetAccelerators(UINT table) {
  accelTable_ = table;
  for (Accel& a : accels_) a.shortcut->setEnabled(a.table == table);
}

BOOL CLayoutWindow::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Commands are offered to the active view, then to this window, then to the main window, and the
  // first taker ends the search. The test against this keeps the window from asking itself again
  // if it is the main window.
  if (activeView_ && activeView_->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  const CPWApp* app = GetPWApp();
  CWnd* main = app ? app->m_pMainWnd : nullptr;
  return main && main != this && main->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CLayoutWindow::RestorePlacement(BOOL edit, BOOL restoreVisible) {
  int visible = 0;
  if (restoreVisible) visible = pwprofile::GetProfileInt(kSection, VisibleKey(), 0);
  int r[4];
  // With no readable position the window stays where it is, as on a first start with the default
  // place from LoadFrame.
  if (ParsePosition(pwprofile::GetProfileString(kSection, PositionKey(edit), QString()), r)) {
    // The stored rectangle is the frame's, as SavePlacement writes it.
    PlaceFrame(widget_.get(), QRect(r[0], r[1], r[2] - r[0], r[3] - r[1]));
    widget_->raise();
  }
  if (restoreVisible) ShowWithBar(visible ? SW_SHOW : SW_HIDE);
}

void CLayoutWindow::SetTitleFor(const QString& baseTitle, const QString& documentTitle) {
  widget_->setWindowTitle(documentTitle.isEmpty() ? baseTitle
                                                  : baseTitle + QStringLiteral(" [") + documentTitle + QStringLiteral("]"));
}

void CLayoutWindow::SavePlacement(BOOL edit, BOOL saveVisibility) {
  const QRect r = widget_->frameGeometry();
  // The right and bottom edges are written as left + width and top + height, because
  // QRect::right() is one less. A frame at 100 that is 300 wide is stored as 100 and 400, and
  // RestorePlacement gets 300 back by subtracting.
  const QString text = QStringLiteral("%1,%2,%3,%4")
                           .arg(r.left())
                           .arg(r.top())
                           .arg(r.left() + r.width())
                           .arg(r.top() + r.height());
  // Visibility is read before the hide at the end, which would otherwise make every stored value
  // 0.
  if (saveVisibility) pwprofile::WriteProfileInt(kSection, VisibleKey(), widget_->isVisible() ? 1 : 0);
  pwprofile::WriteProfileString(kSection, PositionKey(edit), text);
  if (saveVisibility) ShowWithBar(SW_HIDE);
}

CLayoutWindow* CLayoutWindow::Loaded() { return gLoaded; }

CLytEditView* CLayoutWindow::GetActiveEditView() const {
  return activeView_ && activeView_->IsKindOf(RUNTIME_CLASS(CLytEditView)) ? static_cast<CLytEditView*>(activeView_)
                                                                           : nullptr;
}

void CLayoutWindow::OnSetZoom(int newPercent, int previousPercent) {
  CLytEditView* view = GetActiveEditView();
  if (!view || !m_bEditView) return;
  // The bar takes a factor and the view takes percentages: 150 becomes 1.5 for the bar.
  if (auto* bar = dynamic_cast<CEditLayoutBar*>(GetBar(1))) bar->SetZoomPercentage(newPercent / 100.0);
  view->SetZoom(newPercent, previousPercent);
}

BOOL CLayoutWindow::OnGetZoom(double* factor) const {
  CLytEditView* view = GetActiveEditView();
  if (!view || !factor) return FALSE;
  *factor = view->GetZoomFactor();
  return TRUE;
}

BOOL CLayoutWindow::ShowWithBar(int command) {
  // Returned to the caller as the state before the call, the way ShowWindow does it.
  const BOOL wasVisible = widget_->isVisible() ? TRUE : FALSE;
  CToolBar* bar = GetLayoutBar();
  if (command == SW_HIDE) {
    // Hidden while editing, the window comes back with the list.
    if (m_bEditView) {
      CLytDoc* doc = CLytDoc::FromPointer(GetActiveDocument());
      CLytApplyView* list = doc ? doc->GetApplyView() : nullptr;
      // SwitchView is used only if the list is a pane of this window; otherwise just the placement
      // and the bar go back to the list state.
      if (list && list->GetParentFrame() == this) SwitchView(list);
      else SwitchEditing(FALSE);
      m_bEditView = FALSE;
      // Fetched again, because leaving the edit state changes which bar GetLayoutBar returns.
      bar = GetLayoutBar();
    }
    if (bar && bar->IsFloating() && bar->IsWindowVisible()) {
      // A floating bar is a window of its own and has to be hidden separately. The flag records
      // that it was hidden along with this window, so the next show brings back just such a bar
      // and not one that was already hidden.
      SetBarStateFlags(bar, GetBarStateFlags(bar) | kBarTempHide);
      if (QWidget* w = bar->GetWidget()) w->hide();
    }
  } else if (bar && bar->IsFloating() && (GetBarStateFlags(bar) & kBarTempHide)) {
    SetBarStateFlags(bar, GetBarStateFlags(bar) & ~kBarTempHide);
    if (QWidget* w = bar->GetWidget()) w->show();
  }
  // Shown as the main frame loads (a window the last session left open), there is no main window
  // to own it yet: it is given its owner once the loop turns.
  if (command != SW_HIDE && !TakeOwner())
    QTimer::singleShot(0, widget_.get(), [this] { TakeOwner(); });
  widget_->setVisible(command != SW_HIDE);
  return wasVisible;
}

bool CLayoutWindow::TakeOwner() {
  // The main window owns the tool window: it stands over it and goes with it.
  const CPWApp* app = GetPWApp();
  auto* main = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
  QWidget* owner = main ? main->GetMainWindow() : nullptr;
  // False makes ShowWithBar try once more from the event loop.
  if (!owner) return false;
  // The main window may not have been shown yet: its native window is made for the ownership.
  owner->winId();
  // winId forces the native window into being; without it windowHandle may be null and there would
  // be nothing to set the owner on.
  widget_->winId();
  if (QWindow* own = widget_->windowHandle(); own && own->transientParent() != owner->windowHandle())
    own->setTransientParent(owner->windowHandle());
  return true;
}

BOOL CLayoutWindow::SwitchEditing(BOOL edit) {
  // Reduced to TRUE or FALSE, so that another nonzero value doesn't look like a change of state.
  edit = edit ? TRUE : FALSE;
  const BOOL was = m_bEditView ? TRUE : FALSE;
  if (edit == was) return FALSE;
  const bool visible = widget_->isVisible();
  // Saved under the key of the state being left, before RestorePlacement moves the window. Passing
  // FALSE leaves the stored visibility alone and keeps SavePlacement from hiding the window.
  SavePlacement(was, FALSE);
  m_bEditView = edit;
  RestorePlacement(edit, FALSE);
  widget_->setVisible(visible);
  // Comes last, because FitEditBar needs m_bEditView already set and measures the client at its
  // restored size.
  SetBarMode(edit ? 1 : 0);
  return TRUE;
}

void CLayoutWindow::FitEditBar() {
  auto* bar = dynamic_cast<CEditLayoutBar*>(GetBar(1));
  if (!m_bEditView || !bar || !bar->GetWidget() || !inner_) return;
  // The margin is scaled by dpi / 72: metrics of 4 and 16 at 96 dpi give 20 * 96 / 72, cut to 26,
  // so a client 300 wide leaves 274 for a horizontal bar. Only the length along the bar is fitted;
  // its thickness stays as it is.
  const int w = int((pwscreen::GetSystemMetrics(SM_CXFRAME) + pwscreen::GetSystemMetrics(SM_CXVSCROLL)) *
                    double(GetScreenDpiX()) / 72.0);
  const int h = 2 * pwscreen::GetSystemMetrics(SM_CYBORDER) + 4;
  RECT c{}, b{};
  inner_->GetClientRect(&c);
  bar->GetWindowRect(&b);
  const bool horizontal = (bar->GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
  const SIZE size = horizontal ? SIZE{(c.right - c.left) - w, b.bottom - b.top} : SIZE{b.right - b.left, (c.bottom - c.top) - h};
  bar->LayoutEmbeddedControls(size);
  inner_->RecalcLayout(TRUE);
}

QSize CLayoutWindow::MinimumTrackSize() const {
  CToolBar* bar = GetLayoutBar();
  // The same 60 x 80 the constructor sets, used while there is no visible bar to make room for.
  if (!bar || !bar->GetWidget() || !bar->IsWindowVisible()) return QSize(60, 80);
  // A docked Qt bar stretches over the window: its own extent is what its buttons take.
  const QSize hint = bar->GetWidget()->sizeHint();
  const int width = hint.width(), height = hint.height();
  // For a horizontal bar with a hint of 200 x 30 the minimum is 204 x 70 while listing and 100 x
  // 70 while editing, where FitEditBar can lay the controls out for a smaller width.
  if (bar->GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
    return QSize(m_bEditView ? width / 2 : width + 4, height + 40);
  return QSize(m_bEditView ? height / 2 : height + 4,
               m_bEditView ? height / 2 : height + pwscreen::GetSystemMetrics(SM_CYCAPTION) + 4);
}

void CLayoutWindow::ApplyMinimumSize() {
  const QSize least = MinimumTrackSize();
  if (widget_->minimumSize() != least) widget_->setMinimumSize(least);
}

void CLayoutWindow::OnSize() {
  if (m_bEditView) FitEditBar();
}

LRESULT CLayoutWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_CLOSE:
      ShowWithBar(SW_HIDE);
      return 0;
    case PWM_LAYOUTBARDOCKED:
    case PWM_LAYOUTBARFLOATED:
      if (m_bEditView) FitEditBar();
      return 1;
    case PWM_EDITLAYOUTDRAWING: {
      const auto record = reinterpret_cast<Handle>(lParam);
      CLytEditView* view = GetActiveEditView();
      // Both the handle and the block it points to must be non-null, and the drawing is taken only
      // while the editor is active; 0 tells the sender it wasn't shown.
      if (!record || !*record || !m_bEditView || !view) return 0;
      view->ShowLayout(record);
      return 1;
    }
    case PWM_VIEWZOOMCHANGED:
      OnSetZoom(int(wParam), int(lParam));
      return 0;
    case PWM_GETZOOM:
      return OnGetZoom(reinterpret_cast<double*>(lParam));
    case WM_SETMESSAGESTRING: {
      // The prompt goes to the main window's status line.
      const QString text = lParam ? QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam))
                                  : GetMessageString(UINT(wParam));
      // The reply is the id of the message set before this one, so the new id is stored in the
      // same step.
      const UINT previous = std::exchange(lastMessageId_, UINT(wParam));
      const CPWApp* app = GetPWApp();
      // The text is passed on by pointer, with id 0; the local string stays alive until
      // SendMessage returns.
      if (CWnd* main = app ? app->m_pMainWnd : nullptr; main && main->m_hWnd)
        pwmessages::SendMessage(main->m_hWnd, WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.utf16()));
      return LRESULT(previous);
    }
    default:
      // Without an inner frame there is no default handling to fall back on, and the answer is 0.
      return inner_ ? inner_->Default(message, wParam, lParam) : 0;
  }
}
