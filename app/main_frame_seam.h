#pragma once
// The main frame until the frame with its bars and menus is built: a plain top-level window
// titled "Plotwell 7" whose native window is the main frame of the message layer. It keeps its
// placement in "Settings" / "PWMainWnd" when it closes, loads the fonts in the background and
// hands the paths of PWM_OPENFILE to the application.
#include <memory>
#include <optional>

#include <QString>

#include "platform/mfc/frame_wnd.h"
#include "platform/win32/types.h"
#include "text/fonts/font_map.h"

class QMainWindow;

// A window placement as the placement text holds it: show command, flags, minimised and
// maximised positions, and the normal rectangle.
struct MainWindowPlacement {
  int showCmd = 0;
  int flags = 0;
  POINT minPosition{};
  POINT maxPosition{};
  RECT normal{};
};

// Ten comma-separated integers in the order show command, flags, minimised x and y, maximised x
// and y, normal left, right, top, bottom; none when they are not exactly ten integers.
std::optional<MainWindowPlacement> ParseMainWindowPlacement(const QString& text);
QString FormatMainWindowPlacement(const MainWindowPlacement& placement);
// Whether the rectangle meets the primary screen (0, 0, screen width, screen height), the
// window system's own when there is one.
bool PlacementMeetsPrimaryScreen(const RECT& normal);

class PWMainFrameSeam : public CMDIFrameWnd {
 public:
  PWMainFrameSeam();
  ~PWMainFrameSeam() override;

  // Makes the window (hidden); false when it cannot be made.
  BOOL LoadFrame();
  QMainWindow* Window() const { return window_.get(); }

  // The stored placement when it parses and meets the screen, else showCmd.
  void ShowFromProfile(int showCmd);
  // Writes the placement of the window to the profile.
  void SavePlacement();
  void UpdateWindow();

  // The font worker is started with this frame as the receiver of the font map.
  virtual void StartFontLoading();

  // Commands reach the application's exception handling when a handler throws.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  std::unique_ptr<QMainWindow> window_;
  FontThreadParameter fontThread_;
};
