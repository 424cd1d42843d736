/*
 * Builds and runs the layout window: an outer tool window around an inner CFrameWnd, which docks
 * two tool bars and holds the current view's widget. EnsureLayoutWindow makes the blank document,
 * the window and the view, parks them in gBlank and publishes the window through gLayoutWindow,
 * which the free functions use; DestroyLayoutWindow takes them apart again. SwitchEditing moves
 * between the list and editing states, saving the old state's rectangle before it restores the new
 * one's. The profile keeps separate rectangles for embedded runs.
 */
#include "ui/layout/layout_seam.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/mfc/frame_wnd.h"
#include "platform/resources/string_table.h"

#include "app/pw_app.h"
#include "platform/mfc/cmd_target.h"
#include "ui/controls/edit_layout_bar.h"
#include "ui/layout/lyt_blank.h"
#include "platform/profile/profile.h"
#include "platform/win32/messages.h"

namespace {
// Not an owner: it may point at the window in gBlank or at one registered by a caller. A window's
// destructor clears it when it points at that window.
CLayoutWindow* gLayoutWindow = nullptr;
}  // namespace

IMPLEMENT_DYNAMIC(CLayoutWindow, CWnd)
IMPLEMENT_DYNAMIC(CLayoutBar, CToolBar)

namespace {

// The close box only hides the window, with its bar.
class CloseHides : public QObject {
 public:
  explicit CloseHides(CLayoutWindow* window) : window_(window) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Close && o == window_->Widget()) {
      // Ignoring the event refuses the close, and returning true keeps the widget's own handler
      // from accepting it afterwards. Going through ShowWithBar also ends editing.
      e->ignore();
      window_->ShowWithBar(SW_HIDE);
      return true;
    }
    return false;
  }

 private:
  CLayoutWindow* window_;
};

QString StringOr(int32_t id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromUtf8(fallback));
}

constexpr DWORD kBarStyle = WS_CHILD | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS |
                            CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

}  // namespace

CDocument* GetLayoutDocument() { return nullptr; }

CLayoutWindow::CLayoutWindow() : widget_(std::make_unique<QWidget>(nullptr, Qt::Tool)) {
  widget_->setMinimumSize(60, 80);
  closeFilter_ = new CloseHides(this);
  // The widget owns the filter, so the filter cannot outlive what it watches.
  closeFilter_->setParent(widget_.get());
  widget_->installEventFilter(closeFilter_);
}

CLayoutWindow::~CLayoutWindow() {
  if (gLayoutWindow == this) gLayoutWindow = nullptr;
  if (inner_) {
    // The bars were created in the inner frame, so they go before it. The editing bar is null when
    // LoadFrame stopped early.
    if (ownEditBar_) ownEditBar_->DestroyWindow();
    if (ownLayoutBar_) ownLayoutBar_->DestroyWindow();
    // The inner window lives in ours: take it out before its frame destroys it.
    if (QMainWindow* w = inner_->GetMainWindow()) w->setParent(nullptr);
    inner_->DestroyWindow();
  }
}

QMainWindow* CLayoutWindow::InnerWindow() const { return inner_ ? inner_->GetMainWindow() : nullptr; }

BOOL CLayoutWindow::LoadFrame() {
  if (inner_) return TRUE;
  widget_->setWindowTitle(StringOr(4189, "").section(QLatin1Char('\n'), 0, 0));
  inner_ = std::make_unique<CFrameWnd>();
  if (!inner_->CreateFrameWindow(QString(), WS_CHILD)) {
    // Dropping the frame lets a later call try again, since a non-null inner_ counts as already
    // loaded.
    inner_.reset();
    return FALSE;
  }
  // The default place: beside the main window's right edge, else (200, 100, 300, 400).
  QRect place(QPoint(200, 100), QPoint(300, 400) - QPoint(1, 1));
  const CPWApp* app = GetPWApp();
  if (auto* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr; frame && frame->GetMainWindow()) {
    const QRect f = frame->GetMainWindow()->frameGeometry();
    // QRect corners are inclusive. A main window with right edge 1279 and top 0 gives 1180 to 1279
    // across and 40 to 399 down, so 100 by 360. The bottom stays at 399, so a lower main window
    // gives a shorter layout window.
    place.setCoords(f.right() - 99, f.top() + 40, f.right(), 399);
  }
  widget_->move(place.topLeft());
  widget_->resize(place.size());
  QMainWindow* inner = inner_->GetMainWindow();
  // A QMainWindow is a top-level window by default; as a plain widget it can sit in the box
  // layout. Changing the flags hides it, hence the show() below.
  inner->setWindowFlags(Qt::Widget);
  auto* box = new QVBoxLayout(widget_.get());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(inner);
  inner->show();
  // Without either bar the window still opens, bare.
  ownLayoutBar_ = std::make_unique<CLayoutBar>();
  if (!ownLayoutBar_->CreateEx(inner_.get(), TBSTYLE_FLAT, kBarStyle, RECT{}, kLayoutBarId) ||
      !ownLayoutBar_->SetButtons(CLayoutBar::kButtons, int(std::size(CLayoutBar::kButtons)))) {
    return TRUE;
  }
  ownEditBar_ = std::make_unique<CEditLayoutBar>();
  if (!ownEditBar_->CreateEx(inner_.get(), TBSTYLE_FLAT, kBarStyle, RECT{}, kEditLayoutBarId) ||
      !ownEditBar_->LoadToolBar(kEditLayoutBarId)) {
    // With the bar gone GetBar(1) answers null, and SetBarMode copes with a missing bar.
    ownEditBar_.reset();
    return TRUE;
  }
  // Commands from the bars go to the layout window instead of the inner frame.
  ownLayoutBar_->SetOwner(this);
  ownEditBar_->SetOwner(this);
  // The frame must accept docking before the bars can be docked in it.
  inner_->EnableDocking(CBRS_ALIGN_ANY);
  ownLayoutBar_->EnableDocking(CBRS_ALIGN_ANY);
  ownEditBar_->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  inner_->ShowControlBar(ownLayoutBar_.get(), TRUE, FALSE);
  inner_->DockControlBar(ownLayoutBar_.get(), AFX_IDW_DOCKBAR_TOP);
  inner_->DockControlBar(ownEditBar_.get(), AFX_IDW_DOCKBAR_TOP);
  // Docked but hidden, which matches bar mode 0 set below.
  inner_->ShowControlBar(ownEditBar_.get(), FALSE, FALSE);
  ownLayoutBar_->SetWindowText(StringOr(4411, "Layouts and Backgrounds"));
  ownEditBar_->SetWindowText(StringOr(4412, "Layout Edit "));
  // A bar registered earlier through SetLayoutBar_seam stays in charge.
  if (!layoutBar_) layoutBar_ = ownEditBar_.get();
  m_nBarMode = 0;
  return TRUE;
}

void CLayoutWindow::SetClientWidget(QWidget* client) {
  if (QMainWindow* inner = InnerWindow()) {
    if (QWidget* old = inner->centralWidget(); old && old != client) {
      old->hide();
      // Taking the old widget out hands it back to its view. setCentralWidget alone would delete
      // it, although the view still owns it.
      inner->takeCentralWidget();
    }
    if (client) {
      inner->setCentralWidget(client);
      client->show();
    }
  }
}

QString CLayoutWindow::GetMessageString(UINT id) {
  return pwresources::LoadStringResource(int32_t(id)).value_or(QString()).section(QLatin1Char('\n'), 0, 0);
}

CToolBar* CLayoutWindow::GetBar(int which) const {
  if (which == 0) return ownLayoutBar_.get();
  if (which == 1) return ownEditBar_.get();
  return nullptr;
}

void CLayoutWindow::SetBarMode(int mode) {
  if (mode == m_nBarMode || (mode != 0 && mode != 1) || !inner_) return;
  CToolBar* show = GetBar(mode);
  CToolBar* hide = GetBar(1 - mode);
  // One bar is hidden before the other appears, and the layout is recalculated once, after both
  // changes.
  if (hide) inner_->ShowControlBar(hide, FALSE, FALSE);
  if (show) inner_->ShowControlBar(show, TRUE, FALSE);
  m_nBarMode = mode;
  inner_->RecalcLayout(TRUE);
}

namespace {

// "l,t,r,b" with each number starting with a digit; false otherwise.
bool ParsePosition(const QString& text, int out[4]) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() < 4) return false;
  for (int i = 0; i < 4; ++i) {
    const QString& p = parts[i];
    // isDigit also accepts digits of other scripts, so these are excluded by code. A leading minus
    // sign or space is refused as well.
    if (p.isEmpty() || !p[0].isDigit() || p[0].unicode() > 0x7F) return false;
    int n = 0;
    while (n < p.size() && p[n].unicode() >= '0' && p[n].unicode() <= '9') ++n;
    // Text after the digits is ignored: "12px" reads as 12. A number too large for int becomes 0.
    // Earlier elements of out may already be written when a later part fails.
    out[i] = p.left(n).toInt();
  }
  return true;
}

}  // namespace

void CLayoutWindow::RestorePlacement(BOOL edit, BOOL restoreVisible) {
  const CPWApp* app = GetPWApp();
  const bool embedded = app && app->IsRunEmbedded();
  const QString section = QStringLiteral("Layout Window");
  int visible = 0;
  if (restoreVisible) {
    // With no stored value the window counts as hidden.
    visible = pwprofile::GetProfileInt(section, embedded ? QStringLiteral("Embedded Visible") : QStringLiteral("Visible"), 0);
  }
  QString key = edit ? QStringLiteral("Edit Position") : QStringLiteral("Position");
  if (embedded) key = QStringLiteral("Embedded ") + key;
  int r[4];
  if (ParsePosition(pwprofile::GetProfileString(section, key, QString()), r)) {
    // The stored rectangle is the frame's, as SavePlacement writes it.
    const QRect frame = widget_->frameGeometry();
    widget_->move(r[0], r[1]);
    // resize() takes the size without the window border, so the border is subtracted. A stored
    // "100,50,420,450" with a border adding 16 and 39 gives 320 - 16 = 304 by 400 - 39 = 361.
    widget_->resize(r[2] - r[0] - (frame.width() - widget_->width()), r[3] - r[1] - (frame.height() - widget_->height()));
    widget_->raise();
  }
  if (restoreVisible) ShowWithBar(visible ? SW_SHOW : SW_HIDE);
}

void CLayoutWindow::SetTitleFor(const QString& baseTitle, const QString& documentTitle) {
  widget_->setWindowTitle(documentTitle.isEmpty() ? baseTitle
                                                  : baseTitle + QStringLiteral(" [") + documentTitle + QStringLiteral("]"));
}

void CLayoutWindow::SavePlacement(BOOL edit, BOOL saveVisibility) {
  const CPWApp* app = GetPWApp();
  const bool embedded = app && app->IsRunEmbedded();
  // Left plus width is used because QRect::right() is one less; the stored right minus left is
  // then the exact frame width, as RestorePlacement expects.
  const QRect r = widget_->frameGeometry();
  const QString text = QStringLiteral("%1,%2,%3,%4")
                           .arg(r.left())
                           .arg(r.top())
                           .arg(r.left() + r.width())
                           .arg(r.top() + r.height());
  QString key = edit ? QStringLiteral("Edit Position") : QStringLiteral("Position");
  if (embedded) key = QStringLiteral("Embedded ") + key;
  const QString section = QStringLiteral("Layout Window");
  pwprofile::WriteProfileString(section, key, text);
  if (saveVisibility) {
    pwprofile::WriteProfileInt(section, embedded ? QStringLiteral("Embedded Visible") : QStringLiteral("Visible"),
                               widget_->isVisible() ? 1 : 0);
    // Comes after the flag is written, or a visible window would be stored as hidden. While
    // editing, this call re-enters SavePlacement through SwitchEditing, but with saveVisibility
    // FALSE, so it goes no deeper.
    ShowWithBar(SW_HIDE);
  }
}

void CLayoutWindow::OnSetZoom(int newPercent, int previousPercent) {
  // The bar takes a factor and the view percentages: 150 becomes 1.5 for the bar.
  if (layoutBar_) layoutBar_->SetZoomPercentage(newPercent / 100.0);
  if (editView_) editView_->SetZoom(newPercent, previousPercent);
}

BOOL CLayoutWindow::OnGetZoom(double* factor) const {
  if (!editView_ || !factor) return FALSE;
  *factor = editView_->GetZoomFactor();
  return TRUE;
}

CLayoutWindow* GetLayoutWindow() { return gLayoutWindow; }

namespace {

// The window made for the blank layout document, with that document and its view.
struct BlankLayout {
  std::unique_ptr<CLayoutWindow> window;
  std::unique_ptr<CLytBlankView> view;
  std::unique_ptr<CLytBlankDoc> doc;
};
BlankLayout gBlank;

constexpr int32_t kBlankTemplateString = 4190;

}  // namespace

CLayoutWindow* EnsureLayoutWindow() {
  if (gLayoutWindow) return gLayoutWindow;
  // The parts stay in locals until every step has succeeded, so an early return frees what was
  // made.
  auto doc = std::make_unique<CLytBlankDoc>();
  // The document is held by a unique_ptr; without this it would delete itself when its last view
  // is removed, and be deleted twice.
  doc->m_bAutoDelete = FALSE;
  if (!doc->OnNewDocument()) return nullptr;
  auto window = std::make_unique<CLayoutWindow>();
  if (!window->LoadFrame()) return nullptr;
  auto view = std::make_unique<CLytBlankView>();
  doc->AddView(view.get());
  window->SetClientWidget(view->CreateWidget(nullptr));
  view->OnInitialUpdate();
  const QString names = pwresources::LoadStringResource(kBlankTemplateString).value_or(QString());
  window->SetTitleFor(names.section(QLatin1Char('\n'), 0, 0), QString());
  gBlank.doc = std::move(doc);
  gBlank.view = std::move(view);
  gBlank.window = std::move(window);
  gLayoutWindow = gBlank.window.get();
  // This may show the window at once, when the stored "Visible" flag is not 0.
  gLayoutWindow->RestorePlacement(FALSE, TRUE);
  return gLayoutWindow;
}

CLayoutWindow* GetOrCreateLayoutWindow() { return gLayoutWindow ? gLayoutWindow : EnsureLayoutWindow(); }

void DestroyLayoutWindow() {
  // A window registered by a caller is not in gBlank and is left alone.
  if (!gBlank.window) return;
  if (gLayoutWindow == gBlank.window.get()) gLayoutWindow = nullptr;
  // The view owns its widget, so the widget leaves the inner frame before that frame is destroyed.
  gBlank.window->SetClientWidget(nullptr);
  if (gBlank.doc && gBlank.view) gBlank.doc->RemoveView(gBlank.view.get());
  gBlank.window.reset();
  gBlank.view.reset();
  gBlank.doc.reset();
}

void CLayoutWindow::ShowWithBar(int command) {
  // Hidden while editing, the window comes back with the list.
  if (command == SW_HIDE && m_bEditView) SwitchEditing(FALSE);
  if (widget_) widget_->setVisible(command != SW_HIDE);
}

BOOL CLayoutWindow::SwitchEditing(BOOL edit) {
  // Normalised because BOOL is an int: a caller's 5 must compare equal to TRUE.
  edit = edit ? TRUE : FALSE;
  if (edit == m_bEditView) return FALSE;
  const bool visible = widget_->isVisible();
  // Saved under the old state, so this must precede the change of m_bEditView.
  SavePlacement(m_bEditView, FALSE);
  m_bEditView = edit;
  m_nEditState = edit;
  RestorePlacement(edit, FALSE);
  widget_->setVisible(visible);
  SetBarMode(edit ? 1 : 0);
  return TRUE;
}

BOOL IsLayoutWindowVisible() { return gLayoutWindow && gLayoutWindow->Widget()->isVisible(); }

CLayoutWindow* SetLayoutWindow_seam(CLayoutWindow* window) {
  CLayoutWindow* old = gLayoutWindow;
  gLayoutWindow = window;
  return old;
}

void ShowLayoutDocView(void* layoutDoc) {
  if (gLayoutWindow) gLayoutWindow->SetShownLayoutDoc(layoutDoc);
}

LayoutRefreshRecord_seam& LayoutRefreshes_seam() {
  static LayoutRefreshRecord_seam record;
  return record;
}

void RefreshLayoutViews(void* layoutDoc, int arg) {
  LayoutRefreshRecord_seam& record = LayoutRefreshes_seam();
  ++record.count;
  record.layoutDoc = layoutDoc;
  record.arg = arg;
}
