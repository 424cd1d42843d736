// The main frame's own commands: the text target's share of the routing, arranging the document
// windows with their data windows, the preferences, web pages, manuals and the tutorial, the
// layout and library windows, the undo and redo tips, and files dropped on the frame.
#include <algorithm>
#include <cmath>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QScreen>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QIcon>
#include <QPixmap>
#include <QStyle>
#include <QMimeData>
#include <QStringList>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QWhatsThis>

#include "app/child_frame.h"
#include "core/command_locks.h"
#include "app/main_frame.h"
#include "app/pref_sheet.h"
#include "app/program_look.h"
#include "app/pw_app.h"
#include "app/shell_launcher.h"
#include "app/update_checker.h"
#include "core/user_guide.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "grid/data_wind.h"
#include "model/canvas.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/doc_template.h"
#include "platform/resources/bitmap_resource.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/layout/layout_window.h"
#include "ui/library/lib_mgr_bar.h"
#include "document/chart_windows.h"

namespace {

// The four ids must stay consecutive, because RouteCommand tests for them as one range from the
// first to the last.
constexpr UINT kCmdArrangeIcons = 57649, kCmdCascade = 57650, kCmdTileStacked = 57651, kCmdTileSideBySide = 57652;
constexpr UINT kCmdStatusBar = 59393;
constexpr UINT kCmdUndo = 57643, kCmdRedo = 57644;
constexpr UINT kCmdChartGuide = 34800;
constexpr int kMaxTiledDocuments = 10;
constexpr int kStrTooManyDocuments = 3864;
constexpr int kStrHomePage = 2503, kStrSupportPage = 909;
constexpr int kStrChartGuideFile = 4605, kStrReleaseNotesFile = 4607, kStrManualError = 4603;
constexpr int kCascadeStep = 22;
constexpr int kTipLength = 80;  // characters, the end included
const char kTutorialFile[] = "PWTut.chm";

QString gProgramFolder;

// A missing string comes back empty, so a caller that must tell a missing string from an empty one
// loads the resource itself, as ReportShellError does.
QString LoadText(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// The text command codes of the frame's text commands.
int TextCommandCode(UINT id) {
  // The running of a command and its enabling both go through this table, so a new text command
  // needs just one entry here. An id without an entry gives 0, which is passed on to the canvas
  // like the other codes.
  switch (id) {
    case 32908: return 10;
    case 32909: return 11;
    case 32910: return 12;
    case 32911: return 13;
    case 32913: return 16;
    case 33082: return 17;
    case 33083: return 18;
    default: return 0;
  }
}

CChildFrame* ChildOfSubWindow(const CMDIFrameWnd* frame, QMdiSubWindow* sub) {
  // Matching on CChildFrame means that a subwindow belonging to another kind of child gives null,
  // as a null subwindow does. Callers have to test the result before using it.
  if (!sub) return nullptr;
  for (CMDIChildWnd* c : frame->Children())
    if (auto* child = dynamic_cast<CChildFrame*>(c); child && child->GetSubWindow() == sub) return child;
  return nullptr;
}

// A file name in the program folder from a string that starts with a backslash.
QString InProgramFolder(const QString& name) {
  QString file = name;
  // The leading slashes have to go because QDir::filePath returns an absolute path unchanged,
  // which would lose the program folder. For example "\Docs\guide.pdf" becomes "/Docs/guide.pdf",
  // then "Docs/guide.pdf", and is then joined to the folder.
  file.replace(u'\\', u'/');
  while (file.startsWith(u'/')) file.remove(0, 1);
  return QDir(CMainFrame::GetProgramFolder()).filePath(file);
}

}  // namespace

// Drops on the frame's window, and the undo and redo tips of its bars.
class MainFrameDropFilter : public QObject {
 public:
  explicit MainFrameDropFilter(CMainFrame* frame) : frame_(frame) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // The filter also sits on the application object and so sees the events of every widget.
        // Drags over anything but the frame's own window are left to their normal handling.
        if (watched != frame_->Window()) return false;
        // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves the
        // two cases.
        auto* drag = static_cast<QDropEvent*>(event);
        if (!drag->mimeData()->hasUrls()) return false;
        // Files dropped on the window are opened, never taken away from where they are.
        if (!(drag->possibleActions() & Qt::CopyAction)) return false;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
      }
      case QEvent::Drop: {
        if (watched != frame_->Window()) return false;
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList paths;
        for (const QUrl& url : drop->mimeData()->urls())
          if (url.isLocalFile()) paths << url.toLocalFile();
        // Returning false before anything is changed lets the drop continue to its usual receiver,
        // here when no local file is among the URLs or the source does not allow copying.
        if (paths.isEmpty() || !(drop->possibleActions() & Qt::CopyAction)) return false;
        // A refused file is answered as not taken, after its beep.
        if (frame_->OnDropFiles(paths)) {
          drop->setDropAction(Qt::CopyAction);
          drop->accept();
        } else {
          drop->setDropAction(Qt::IgnoreAction);
          drop->ignore();
        }
        // A refused file also ends here, so the drop is not offered to another handler after the
        // frame has answered it.
        return true;
      }
      case QEvent::ToolTip: {
        auto* button = qobject_cast<QToolButton*>(watched);
        QAction* action = button ? button->defaultAction() : nullptr;
        const UINT id = action ? pwmfc::CommandId(action) : 0;
        // An object that is not a tool button, or a button without a default action, has id 0 and
        // leaves here too, so its tip appears in the ordinary way.
        if (id != kCmdUndo && id != kCmdRedo) return false;
        // The text is built at each showing of the tip, because the name of the action to undo or
        // redo changes with the document.
        const QString tip = frame_->CompleteUndoTip(id, action->toolTip());
        if (tip.isEmpty())
          QToolTip::hideText();
        else
          QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, button);
        return true;
      }
      default: return false;
    }
  }

 private:
  // Not owned. It is used whenever a handled event arrives, so it must stay valid for as long as
  // the filter is installed.
  CMainFrame* frame_;
};

void CMainFrame::InstallDropAndTipFilters() {
  QMainWindow* window = Window();
  // Only the first call with a window installs the filter; later calls find dropFilter_ set and
  // leave, so there is a single filter object per frame.
  if (!window || dropFilter_) return;
  dropFilter_ = new MainFrameDropFilter(this);
  window->setAcceptDrops(true);
  window->installEventFilter(dropFilter_);
  // Tool tip events go to the tool button under the pointer, not to the main window, so a filter
  // on the window alone would not see them.
  qApp->installEventFilter(dropFilter_);
}

QString CMainFrame::GetProgramFolder() {
  // An empty override means the folder of the running executable, so setting an empty folder
  // restores the default. The override is shared by the whole process, not kept per frame.
  return gProgramFolder.isEmpty() ? QCoreApplication::applicationDirPath() : gProgramFolder;
}

void CMainFrame::SetProgramFolder_seam(const QString& folder) { gProgramFolder = folder; }

// ---- Routing ----

BOOL CMainFrame::RouteCommand(WPARAM wParam, LPARAM lParam) {
  // The id is the low word; the high word holds the notification code, so the whole wParam is
  // passed on to the target.
  const UINT id = LOWORD(wParam);
  // 1.
  if (id >= kCmdArrangeIcons && id <= kCmdTileSideBySide) {
    OnArrangeWindows(id);
    return TRUE;
  }
  // 2. The status bar's toggle is the frame's own, whatever the target would do with it.
  if (id != kCmdStatusBar) {
    HWND target = 0;
    // When the text target is this frame it is not sent the command as a target; its own turn
    // comes with CMDIFrameWnd::OnCommand below. A data window is considered only when no other
    // frame is the target.
    if (CFrameWnd* frame = GetTextTarget(); frame && frame != this)
      target = frame->m_hWnd;
    else if (CWnd* data = IsTextTargetDataWindow() ? GetTextTargetDataWindow() : nullptr)
      target = data->m_hWnd;
    // A nonzero answer means that the target took the command and ends the routing. Zero, or a
    // target whose window is gone, lets the frame try.
    if (target && pwmessages::IsWindow(target) && pwmessages::SendMessage(target, WM_COMMAND, wParam, lParam))
      return TRUE;
  }
  // 3.
  if (CMDIFrameWnd::OnCommand(wParam, lParam)) return TRUE;
  // A zero lParam means a menu or an accelerator rather than a control. Ids from 0xF000 up are the
  // range of the system commands, such as SC_CLOSE, 0xF060, and go to the default window
  // procedure. They count as handled whatever it returns.
  if (lParam == 0 && (id & 0xF000) == 0xF000) {
    pwmessages::DefWindowProc(m_hWnd, WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return FALSE;
}

// ---- Window arrangement ----

void CMainFrame::OnArrangeWindows(UINT id) {
  QMdiArea* area = GetMdiArea();
  if (!area) return;
  // 1.
  auto* active = dynamic_cast<CChildFrame*>(MDIGetActive());
  // Read before anything is arranged, because tiling restores maximised windows and the state
  // would be lost by the time it decides which data windows to place.
  const bool maximised = active && active->IsMaximized();
  // Without an active chart child the windows are still arranged, but no data window is moved and
  // the document limit is not applied.
  if (id == kCmdArrangeIcons || !active) {
    // 4.
    if (id == kCmdArrangeIcons)
      ArrangeIcons();
    else if (id == kCmdCascade)
      CascadeWindows();
    else
      TileWindows(id == kCmdTileStacked);
    return;
  }
  if (id == kCmdCascade) {
    // 3.
    CascadeWindows();
    // Starts empty so that the first data window placed takes its position from its own child.
    // Each later one continues from the rectangle CascadeDataWindow leaves here.
    RECT cascade{0, 0, 0, 0};
    // From the bottom of the Z order upwards.
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder))
      if (CChildFrame* child = ChildOfSubWindow(this, sub); child && child->GetMDIFrame() == this)
        CascadeDataWindow(child, &cascade);
    return;
  }
  // 2.
  const CPWApp* app = GetPWApp();
  // Ten documents are still tiled; with eleven the user gets the message and the windows stay
  // where they are. The count is of documents, not of windows.
  if (app && app->CountDocuments() > kMaxTiledDocuments) {
    pwui::MessageBox(m_hWnd, LoadText(kStrTooManyDocuments), ProgramDisplayName(), MB_OK | MB_ICONINFORMATION);
    GetPWApp()->InvalidateDocumentViews();
    return;
  }
  TileWindows(id == kCmdTileStacked);
  // This must follow the tiling, since it divides the tile the child has just been given between
  // the child and its data window.
  PlaceDataWindowBeside(active);
  // If the active child was maximised, only its own data window is placed; otherwise the remaining
  // children have theirs placed as well.
  if (!maximised)
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
      if (CChildFrame* child = ChildOfSubWindow(this, sub); child && child != active) PlaceDataWindowBeside(child);
}

void CMainFrame::TileWindows(bool stacked) {
  QMdiArea* area = GetMdiArea();
  if (!area) return;
  // Hidden and minimised windows are left out before counting, so they leave no gaps in the grid.
  std::vector<QMdiSubWindow*> windows;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
    if (sub->isVisible() && !sub->isMinimized()) windows.push_back(sub);
  if (windows.empty()) return;
  const int n = int(windows.size());
  // Up to three windows take a band each; more make a grid whose longer side runs across the
  // bands.
  int across = n <= 3 ? 1 : int(std::floor(std::sqrt(double(n))));
  // Rounded up so that a partly filled band is counted. Five windows give across = 2 and bands =
  // (5 + 1) / 2 = 3, holding two, two and one.
  int bands = (n + across - 1) / across;
  const QRect space = area->viewport()->rect();
  for (int i = 0; i < n; ++i) {
    const int band = i / across, place = i % across;
    // The last band shares its width among the windows left for it.
    const int inBand = band == bands - 1 ? n - band * across : across;
    QRect r;
    // A band is a row when stacked and a column otherwise. With five windows in an area of 900 by
    // 600, stacked tiles are 450 by 200 and the last is 900 by 200; side by side they are 300 by
    // 300 and the last is 300 by 600.
    if (stacked) {
      const int h = space.height() / bands, w = space.width() / inBand;
      r = QRect(space.left() + place * w, space.top() + band * h, w, h);
    } else {
      const int w = space.width() / bands, h = space.height() / inBand;
      r = QRect(space.left() + band * w, space.top() + place * h, w, h);
    }
    // A maximised window is restored first, so that the tile becomes the geometry of a normal
    // window.
    if (windows[size_t(i)]->isMaximized()) windows[size_t(i)]->showNormal();
    windows[size_t(i)]->setGeometry(r);
  }
}

void CMainFrame::CascadeWindows() {
  QMdiArea* area = GetMdiArea();
  if (!area) return;
  // Qt's own cascade gives each window its size hint, which leaves a page too small to work in.
  std::vector<QMdiSubWindow*> windows;
  // Stacking order runs from the bottom to the top, so the topmost window is placed last and the
  // staircase overlaps in the order the windows already have.
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder))
    if (sub->isVisible() && !sub->isMinimized()) windows.push_back(sub);
  if (windows.empty()) return;
  const QRect space = area->viewport()->rect();
  // The lower limit of 8 keeps the step usable as a divisor below even if the style reports a
  // title bar height of zero.
  const int step = std::max(area->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()), 8);
  // Past half the area the staircase starts again at the top left.
  const int steps = std::max(1, std::min(int(windows.size()), std::min(space.width(), space.height()) / 2 / step + 1));
  // The size leaves room for all the steps, so the window on the last step ends at the area's
  // right and bottom edges. With 800 by 600, a step of 24 and five windows, each is 704 by 504 and
  // the last starts at (96, 96).
  const QSize size(space.width() - (steps - 1) * step, space.height() - (steps - 1) * step);
  for (size_t i = 0; i < windows.size(); ++i) {
    // With 800 by 600 and a step of 24 there are at most 600 / 2 / 24 + 1 = 13 steps, so the
    // fourteenth window starts again at the top left.
    const int place = int(i) % steps;
    if (windows[i]->isMaximized()) windows[i]->showNormal();
    windows[i]->setGeometry(QRect(space.topLeft() + QPoint(place * step, place * step), size));
  }
}

void CMainFrame::ArrangeIcons() {
  QMdiArea* area = GetMdiArea();
  if (!area) return;
  // Icons form one row from the left along the bottom edge, in the order their windows were
  // created. Each advances x by its own width, so they need not be equally wide.
  int x = 0;
  const int bottom = area->viewport()->height();
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->isMinimized()) continue;
    const QSize size = sub->size();
    sub->move(x, bottom - size.height());
    x += size.width();
  }
}

RECT CMainFrame::GetClientRectOfBars() const {
  QMainWindow* window = Window();
  QWidget* central = window ? window->centralWidget() : nullptr;
  if (!central) return RECT{0, 0, 0, 0};
  const QRect r = central->geometry();
  // Right and bottom are computed from the size because a RECT excludes its right and bottom
  // edges, whereas QRect::right() and bottom() give the last pixel inside and would be one too
  // small.
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CMainFrame::PlaceDataWindowBeside(CChildFrame* child) {
  DataWind* data = child ? child->GetDataWindow() : nullptr;
  QMdiSubWindow* sub = child ? child->GetSubWindow() : nullptr;
  QMdiArea* area = GetMdiArea();
  // The child is narrowed only when its data window is really on screen and marked as shown;
  // otherwise it keeps the full tile.
  if (!data || !sub || !area || !data->IsWindow() || !data->IsWindowVisible() || !child->IsDataShown()) return;
  const QRect r = sub->geometry();  // the MDI client's coordinates
  const int childWidth = int(r.width() * 0.66);
  sub->setGeometry(r.left(), r.top(), childWidth, r.height());
  // MoveWindow is given screen coordinates here, while the subwindow's geometry is relative to the
  // MDI viewport. For a child 1000 pixels wide, the child keeps 660, one pixel stays free and the
  // data window gets 339.
  const QPoint at = area->viewport()->mapToGlobal(QPoint(r.left() + childWidth + 1, r.top()));
  const int dataWidth = r.width() - childWidth - 1;
  data->MoveWindow(RECT{at.x(), at.y(), at.x() + dataWidth, at.y() + r.height()});
  data->RefreshGrid();
}

void CMainFrame::CascadeDataWindow(CChildFrame* child, RECT* cascade) {
  DataWind* data = child ? child->GetDataWindow() : nullptr;
  QMdiSubWindow* sub = child ? child->GetSubWindow() : nullptr;
  if (!data || !sub || !data->IsWindow() || !data->IsWindowVisible() || !cascade) return;
  RECT r = *cascade;
  // An empty rectangle marks the first data window of a run, which takes the screen position and
  // size of its child. A child at (100, 50) sized 600 by 400 puts its data window at (122, 72),
  // the next goes to (144, 94), and both are 600 by 400.
  if (r.right <= r.left || r.bottom <= r.top) {
    const QRect g(sub->mapToGlobal(QPoint(0, 0)), sub->size());
    r = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  }
  r.left += kCascadeStep;
  r.right += kCascadeStep;
  r.top += kCascadeStep;
  r.bottom += kCascadeStep;
  *cascade = r;
  data->MoveWindow(r);
  data->RefreshGrid();
}

// ---- Text commands ----

namespace {
CPWCanvas* TextTargetCanvas(CMainFrame* frame) {
  // Each link may be absent: no target, an active view that is not a chart view, or a view without
  // a current drawing window. All of these give null, on which ForwardTextCommand does nothing and
  // UpdateTextCommand disables the item.
  CFrameWnd* target = frame->GetTextTarget();
  auto* view = target ? dynamic_cast<PWChartViewWindow*>(target->GetActiveView()) : nullptr;
  PWDrawingWindow* wnd = view ? view->GetCurrentDrawingWindow() : nullptr;
  return wnd ? wnd->GetCanvas() : nullptr;
}
}  // namespace

void CMainFrame::ForwardTextCommand(int code) {
  if (CPWCanvas* canvas = TextTargetCanvas(this)) canvas->ApplyParagraphCommand(int16_t(code));
}

void CMainFrame::UpdateTextCommand(CCmdUI* cmdUI, int code) {
  CPWCanvas* canvas = TextTargetCanvas(this);
  cmdUI->Enable(canvas && canvas->CanApplyParagraphCommand(int16_t(code)) != 0);
}

void CMainFrame::OnTextCommand(UINT id) { ForwardTextCommand(TextCommandCode(id)); }

void CMainFrame::OnUpdateTextCommandItem(CCmdUI* cmdUI) { UpdateTextCommand(cmdUI, TextCommandCode(cmdUI->m_nID)); }

// ---- Preferences, pages, manuals, updates ----

void CMainFrame::OnPreferences() {
  CPrefSheet sheet(kStrPreferencesCaption, this, 0);
  sheet.DoModal();
}

void CMainFrame::OnUpdatePreferences(CCmdUI* cmdUI) {
  cmdUI->Enable(!PreferencesLocked());
}

BOOL CMainFrame::OpenWebPage(const QString& address) {
  const int result = ShellOpen(address);
  // Results up to 32 are errors by the convention of the Windows shell; larger values mean
  // success.
  if (result <= 32) {
    ReportShellError(result);
    return FALSE;
  }
  return TRUE;
}

int CMainFrame::ShellErrorStringId(int code) {
  // A code without a text of its own, such as 0, gets the general message 3678.
  switch (code) {
    case 2: return 3679;
    case 3: return 3680;
    case 5: return 3682;
    case 8: return 3689;
    case 11: return 3681;
    case 26: return 3690;
    case 27: return 3683;
    case 28: return 3686;
    case 29: return 3685;
    case 30: return 3684;
    case 31: return 3688;
    case 32: return 3687;
    default: return 3678;
  }
}

void CMainFrame::ReportShellError(int code) {
  // Loaded directly rather than through LoadText, so that a missing string shows no box instead of
  // an empty one.
  const auto text = pwresources::LoadStringResource(ShellErrorStringId(code));
  if (!text) return;
  pwui::MessageBox(m_hWnd, *text, QString(), MB_OK | MB_ICONERROR);
}

void CMainFrame::OnHomePage() { OpenWebPage(LoadText(kStrHomePage)); }

void CMainFrame::OnSupportPage() { OpenWebPage(LoadText(kStrSupportPage)); }

void CMainFrame::OnManual(UINT id) {
  // Any id other than the chart guide's opens the release notes, so another manual command needs
  // its own case here.
  const QString file = InProgramFolder(LoadText(id == kCmdChartGuide ? kStrChartGuideFile : kStrReleaseNotesFile));
  if (ShellOpen(file) <= 32) pwui::MessageBox(m_hWnd, LoadText(kStrManualError), QString(), MB_OK);
}

void CMainFrame::OnUserGuide() { OpenUserGuide(0); }

// The pointer asks for the next click's help; the help that click asks for goes nowhere, as every
// help call outside the user's guide does.
void CMainFrame::OnContextHelp() {
  if (!QWhatsThis::inWhatsThisMode()) QWhatsThis::enterWhatsThisMode();
}

// The help finder of the class library, switched off with the rest of its help.
void CMainFrame::OnDefaultHelp() {}

void CMainFrame::OnTutorial() {
  const int result = ShellOpen(QDir(GetProgramFolder()).filePath(QString::fromLatin1(kTutorialFile)));
  if (result <= 32) ReportShellError(result);
}

void CMainFrame::OnUpdateTutorial(CCmdUI* cmdUI) {
  // Tests the same path that OnTutorial opens, so the two must be changed together.
  cmdUI->Enable(QFileInfo::exists(QDir(GetProgramFolder()).filePath(QString::fromLatin1(kTutorialFile))));
}

void CMainFrame::OnCheckForUpdates() {
  CUpdateChecker checker;
  checker.Check(false);
}

// ---- Layout and library windows ----

void CMainFrame::OnLayoutWindow() {
  CLayoutWindow* layout = GetLayoutWindow();
  if (layout) {
    // An existing window is toggled; one that does not exist yet is created and shown by the other
    // branch.
    layout->ShowWithBar(IsLayoutWindowVisible() ? SW_HIDE : SW_SHOW);
  } else {
    layout = GetOrCreateLayoutWindow();
    if (layout) layout->ShowWithBar(SW_SHOW);
  }
  QWidget* widget = layout ? layout->Widget() : nullptr;
  if (!widget || !widget->isVisible()) return;
  // Centred unless both its corners lie on the desktop.
  const QScreen* screen = widget->screen();
  // The virtual geometry spans all the screens of the desktop, so a window left on a second
  // monitor stays there. One whose monitor is gone fails the corner test and is brought to the
  // centre.
  const QRect desktop = screen ? screen->virtualGeometry() : QRect();
  const QRect r = widget->frameGeometry();
  if (!desktop.contains(r.topLeft()) || !desktop.contains(r.bottomRight()))
    widget->move(desktop.center() - QPoint(r.width() / 2, r.height() / 2));
}

void CMainFrame::OnUpdateLayoutWindow(CCmdUI* cmdUI) {
  cmdUI->Enable(!GeneralCommandsLocked());
  cmdUI->SetCheck(IsLayoutWindowVisible() ? 1 : 0);
}

void CMainFrame::OnUpdateLibraryWindow(CCmdUI* cmdUI) {
  // The bar can be shown before any library is open, so that one can be opened from it.
  LibMgrBar* bar = libraryMgrBar_;
  // The member is read directly, because GetLibraryMgrBar would make the bar merely to update a
  // menu item.
  cmdUI->Enable(bar && bar->IsWindow());
  cmdUI->SetCheck(bar && bar->IsWindow() && bar->IsWindowVisible() ? 1 : 0);
}

void CMainFrame::OnNewLibrary() {
  if (LibMgrBar* bar = libraryMgrBar_; bar && bar->IsWindow()) bar->OnNewLibrary();
}

void CMainFrame::OnOpenLibrary() {
  if (LibMgrBar* bar = libraryMgrBar_; bar && bar->IsWindow()) bar->OnOpenLibrary();
}

void CMainFrame::OnUpdateLibraryCommand(CCmdUI* cmdUI) {
  LibMgrBar* bar = libraryMgrBar_;
  // Unlike the item that shows the bar, these commands are also disabled while background commands
  // are locked.
  cmdUI->Enable(bar && bar->IsWindow() && !BackgroundCommandsLocked());
}

// ---- Tips and drops ----

QString CMainFrame::CompleteUndoTip(UINT id, const QString& tip) {
  if (tip.isEmpty() || (id != kCmdUndo && id != kCmdRedo)) return tip;
  // 1.
  const CPWApp* app = GetPWApp();
  // An embedded run takes the view from this frame itself; otherwise it comes from the active MDI
  // child.
  CFrameWnd* child = app && app->IsRunEmbedded() ? static_cast<CFrameWnd*>(this) : MDIGetActive();
  CView* view = child ? child->GetActiveView() : nullptr;
  auto* doc = view ? dynamic_cast<CPWDoc*>(view->GetDocument()) : nullptr;
  if (!doc) return tip;
  // 2.
  const bool undo = id == kCmdUndo;
  const bool action = undo ? doc->CanUndo() : doc->CanRedo();
  const QString name = doc->GetUndoTipText(undo);
  // 3.
  const QString text = action ? tip + QLatin1Char(' ') + name : name;
  // With an action available the name follows the tip, so "Undo" and "Move" give "Undo Move";
  // without one the document's text stands alone. One character of the 80 is reserved for the end,
  // so at most 79 are kept.
  return text.left(kTipLength - 1);
}

bool CMainFrame::OnDropFiles(const QStringList& paths) {
  CPWApp* app = GetPWApp();
  // The open type is reset before the drop is examined, so this happens for refused drops too.
  if (auto* manager = app ? dynamic_cast<CDocManagerEx*>(app->GetDocManager()) : nullptr) manager->SetOpenType(0);
  if (!app || app->IsRunEmbedded() || paths.isEmpty()) return false;
  const QString name = QFileInfo(paths.front()).fileName();
  const int dot = name.lastIndexOf(u'.');
  // Lower case makes "Plan.PW7" match "pw7". A name without a dot counts as its own extension, so
  // "readme" is refused with a beep, while "report." has an empty one and passes the test below.
  const QString extension = (dot >= 0 ? name.mid(dot + 1) : name).toLower();
  static const QStringList kDocuments{QStringLiteral("pw4"), QStringLiteral("pw5"), QStringLiteral("pw6"),
                                      QStringLiteral("pw7")};
  if (!extension.isEmpty() && !kDocuments.contains(extension)) {
    pwui::MessageBeep(MB_ICONERROR);
    return false;
  }
  if (QMainWindow* window = Window()) window->activateWindow();
  // Only the first path is opened. The result is not examined: true means that the file was handed
  // over, not that it opened.
  app->OpenDocumentFile(paths.front());
  return true;
}

void CMainFrame::PrepareLibraryDropDown(QMenu* menu, CCmdTarget* target) {
  constexpr int kLibraryMenuBitmap = 275, kImageWidth = 16;
  // The order matches the pictures in the strip: the first id takes the leftmost image, the second
  // the one beside it.
  static constexpr UINT kItems[] = {32931, 32837};
  if (!menu) return;
  // The texts come first so that the update handlers see the items they mark.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
    for (QAction* action : menu->actions())
      for (UINT id : kItems)
        if (pwmfc::CommandId(action) == id)
          if (const QString text = CommandItemText(id, action->text()); !text.isEmpty()) action->setText(text);
  });
  // Connected after the text handler because Qt calls slots in the order they were connected.
  pwmfc::ConnectMenuUpdates(menu, target);
  const QImage strip = pwresources::LoadBitmapResource(kLibraryMenuBitmap);
  if (strip.isNull()) return;
  for (QAction* action : menu->actions()) {
    const UINT id = pwmfc::CommandId(action);
    for (int i = 0; i < 2; ++i) {
      // A picture that does not fit completely in the strip is skipped: a strip 16 pixels wide
      // serves only the first command, and the second needs 32.
      if (kItems[i] != id || (i + 1) * kImageWidth > strip.width()) continue;
      // The format must have an alpha channel, since the loop below writes 0 for transparent
      // pixels and without alpha that would show as black.
      QImage picture = strip.copy(i * kImageWidth, 0, kImageWidth, strip.height()).convertToFormat(QImage::Format_ARGB32);
      // The 3D face colour is the transparent one.
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          if ((picture.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0) picture.setPixel(x, y, 0);
      action->setIcon(QIcon(QPixmap::fromImage(picture)));
    }
  }
}
