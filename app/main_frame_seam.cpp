/*
 * Puts a Qt top-level window around the frame's native message window and carries it from creation
 * to close. LoadFrame builds both and routes the native window's messages to WindowProc, which
 * handles font, file and command messages and leaves the rest to the default procedure.
 * ShowFromProfile restores the stored placement and SavePlacement writes it when the window
 * closes, both through the same ten-number text. LoadFrame has to succeed first: until then there
 * is no window to show or save.
 */
#include "app/main_frame_seam.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QMainWindow>
#include <QStringList>

#include "app/command_locks.h"
#include "app/pw_app.h"
#include "core/pwmessages.h"
#include "platform/messages/widget_window.h"
#include "platform/mfc/doc_template.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

constexpr char kSettingsSection[] = "Settings";
// Read by ShowFromProfile and written by SavePlacement; under a changed name, placements already
// stored are no longer found.
constexpr char kPlacementEntry[] = "PWMainWnd";
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 720;

// The top-level window: its placement is written when it closes.
class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(PWMainFrameSeam* frame) : frame_(frame) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The documents close first; a save the user cancels keeps the program running.
    if (CDocManager* manager = CDocManager::Current()) {
      // A cancelled save returns before any document is closed or the placement written, so the
      // program goes on as it was.
      if (!manager->SaveAllModified()) {
        event->ignore();
        return;
      }
      manager->CloseAllDocuments(FALSE);
    }
    // Written before the base class handles the close, while the window still has its size and
    // state.
    frame_->SavePlacement();
    QMainWindow::closeEvent(event);
  }

 private:
  // Not owned: the frame owns this window through window_ and destroys it in its own destructor.
  PWMainFrameSeam* frame_;
};

}  // namespace

// Accepts exactly ten whole numbers, with spaces around them allowed; one bad or missing part
// rejects the whole text, so no half-read placement gets out.
std::optional<MainWindowPlacement> ParseMainWindowPlacement(const QString& text) {
  const QStringList parts = text.split(u',');
  if (parts.size() != 10) return std::nullopt;
  int v[10];
  for (int i = 0; i < 10; ++i) {
    bool ok = false;
    v[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  MainWindowPlacement p;
  p.showCmd = v[0];
  p.flags = v[1];
  p.minPosition = POINT{v[2], v[3]};
  p.maxPosition = POINT{v[4], v[5]};
  // The text holds left, right, top, bottom, while RECT takes left, top, right, bottom, hence the
  // crossed indices. An ending of 100,1124,50,770 gives a window at (100, 50), 1024 wide and 720
  // high. FormatMainWindowPlacement writes the same order.
  p.normal = RECT{v[6], v[8], v[7], v[9]};
  return p;
}

QString FormatMainWindowPlacement(const MainWindowPlacement& p) {
  return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
      .arg(p.showCmd)
      .arg(p.flags)
      .arg(p.minPosition.x)
      .arg(p.minPosition.y)
      .arg(p.maxPosition.x)
      .arg(p.maxPosition.y)
      .arg(p.normal.left)
      .arg(p.normal.right)
      .arg(p.normal.top)
      .arg(p.normal.bottom);
}

bool PlacementMeetsPrimaryScreen(const RECT& r) {
  // The real screen where there is one: the virtual screen's fixed size may be smaller.
  int cx = pwscreen::GetSystemMetrics(SM_CXSCREEN);
  int cy = pwscreen::GetSystemMetrics(SM_CYSCREEN);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    cx = screen->geometry().width();
    cy = screen->geometry().height();
  }
  // Any overlap is enough, but touching is not. On a screen 1920 wide, a window from -100 to 924
  // passes and one starting at 1920 fails. The last two tests turn away empty or reversed
  // rectangles.
  return r.left < cx && r.right > 0 && r.top < cy && r.bottom > 0 && r.left < r.right &&
         r.top < r.bottom;
}

PWMainFrameSeam::PWMainFrameSeam() = default;

PWMainFrameSeam::~PWMainFrameSeam() {
  // Cleared only if it still names this window, so another frame registered since then keeps its
  // place.
  if (pwmessages::MainFrameWindow() == m_hWnd) pwmessages::SetMainFrameWindow(0);
  window_.reset();  // the central widget's window goes with it
  m_hWnd = 0;
}

BOOL PWMainFrameSeam::LoadFrame() {
  auto window = std::make_unique<MainWindow>(this);
  window->setWindowTitle(QStringLiteral("Plotwell 7"));
  window->resize(kDefaultWidth, kDefaultHeight);
  pwmessages::WindowSpec spec;
  spec.className = QStringLiteral("PWMainFrame");
  spec.title = QStringLiteral("Plotwell 7");
  spec.width = kDefaultWidth;
  spec.height = kDefaultHeight;
  // The procedure holds a bare pointer to this frame, so the window must not outlive it; the
  // destructor therefore drops window_ itself.
  spec.proc = [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
  };
  auto* client = new pwmessages::NativeWindowWidget(spec, window.get());
  // On failure the local pointer destroys the window together with its client, and the members
  // keep their earlier values.
  if (!client->Hwnd()) return FALSE;
  window->setCentralWidget(client);
  m_hWnd = client->Hwnd();
  window_ = std::move(window);
  pwmessages::SetMainFrameWindow(m_hWnd);
  return TRUE;
}

void PWMainFrameSeam::ShowFromProfile(int showCmd) {
  if (!window_) return;
  const auto placement = ParseMainWindowPlacement(
      pwprofile::GetProfileString(kSettingsSection, kPlacementEntry, QString()));
  if (placement && PlacementMeetsPrimaryScreen(placement->normal)) {
    const RECT& r = placement->normal;
    window_->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    // A usable stored placement overrides the caller's show command as well as the geometry. A
    // missing, malformed or off-screen one leaves both as they were.
    showCmd = placement->showCmd;
  }
  switch (showCmd) {
    case SW_HIDE: window_->hide(); break;
    case SW_SHOWMINIMIZED: window_->showMinimized(); break;
    case SW_SHOWMAXIMIZED: window_->showMaximized(); break;
    default: window_->show(); break;
  }
}

void PWMainFrameSeam::SavePlacement() {
  if (!window_) return;
  MainWindowPlacement p;
  // A minimized window is stored as normal, so the next start does not come up minimized.
  p.showCmd = window_->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  p.minPosition = POINT{-1, -1};
  p.maxPosition = POINT{-1, -1};
  // A maximized or minimized window gives the geometry it would return to, so the stored rectangle
  // is not that of the full screen.
  const QRect g = window_->isMaximized() || window_->isMinimized() ? window_->normalGeometry()
                                                                    : window_->geometry();
  // Right and bottom are computed from the size because QRect::right() is left + width - 1; using
  // it would shrink the window by one at each save and restore.
  p.normal = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  pwprofile::WriteProfileString(kSettingsSection, kPlacementEntry, FormatMainWindowPlacement(p));
}

void PWMainFrameSeam::UpdateWindow() {
  if (m_hWnd) pwmessages::UpdateWindow(m_hWnd);
}

void PWMainFrameSeam::StartFontLoading() {
  // The request is a member since its address goes to the enumeration, which may use it after this
  // call.
  fontThread_.frame = m_hWnd;
  // Nil when the map is already there: nothing will be posted, so the commands open now.
  if (!StartFontEnumeration(&fontThread_)) UnlockCommands(0xFFFFFFFFu);
}

BOOL PWMainFrameSeam::OnCommand(WPARAM wParam, LPARAM lParam) {
  try {
    return CMDIFrameWnd::OnCommand(wParam, lParam);
  } catch (...) {
    // Command errors are reported here with the message rebuilt from its parts. Without an
    // application the exception goes on to WindowProc, which then passes it on in turn.
    CPWApp* app = GetPWApp();
    if (!app) throw;
    MSG msg{};
    msg.hwnd = m_hWnd;
    msg.message = WM_COMMAND;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return BOOL(app->ProcessWndProcException(std::current_exception(), &msg));
  }
}

LRESULT PWMainFrameSeam::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      // A zero wParam brings no map, but the commands are opened all the same, so they do not stay
      // locked.
      case PWM_FONTMAPREADY:
        // The fonts are there: the commands that wait for them open.
        if (wParam) ReceiveFontMap(reinterpret_cast<void*>(wParam));
        UnlockCommands(0xFFFFFFFFu);
        return 1;
      case PWM_OPENFILE:
        if (window_) {
          // Just a minimized window is restored; a maximized one keeps its size and is brought to
          // the front.
          if (window_->isMinimized()) window_->showNormal();
          window_->raise();
          window_->activateWindow();
        }
        if (CPWApp* app = GetPWApp(); app && wParam)
          app->OnForwardedCommandLine(
              QString::fromUtf16(reinterpret_cast<const char16_t*>(wParam)));
        return 1;
      case WM_COMMAND: return OnCommand(wParam, lParam);
      default: return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
    }
  } catch (...) {
    // Takes in whatever the handlers above throw, so that it goes to the application along with
    // the message that caused it.
    CPWApp* app = GetPWApp();
    if (!app) throw;
    MSG msg{};
    msg.hwnd = m_hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return app->ProcessWndProcException(std::current_exception(), &msg);
  }
}
