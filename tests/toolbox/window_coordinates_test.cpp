/*
 * Checks the calls that depend on the window of the current port: point conversion, validation of
 * an update region and reading the mouse. Each test places a native window, ties a port to it and
 * makes that port current before the calls under test. Screen positions come from ClientToScreen
 * and not from the window's placement, so the expected values hold wherever the client area
 * starts.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/messages/window.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/pwml.h"

namespace {

using qdtest::AsGraf;
using qdtest::WindowArg;

class WindowCoordinates : public qdtest::QuickDrawTest {
 protected:
  HWND MakePlacedWindow() {
    pwmessages::WindowSpec spec;
    spec.x = 140;
    spec.y = 60;
    spec.width = 200;
    spec.height = 100;
    spec.proc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) {
      return pwmessages::DefWindowProc(h, m, wp, lp);
    };
    const HWND w = pwmessages::CreateNativeWindow(spec);
    // The update region starts empty, so a test sees only what it invalidates itself.
    pwmessages::ValidateRect(w, nullptr);
    windows_.push_back(w);
    return w;
  }
};

TEST_F(WindowCoordinates, PointsFollowTheCurrentPortsWindow) {
  const HWND window = MakePlacedWindow();
  GrafPtr port = pwml_CreatePortAssociation(WindowArg(window), nullptr, 2);
  ASSERT_NE(port, nullptr);
  pwml_MacSetPort(port);
  POINT expected{7, 5};
  ASSERT_TRUE(pwmessages::ClientToScreen(window, &expected));
  ASSERT_NE(expected.x, 7);  // the window is not at the screen origin

  Point pt{5, 7};  // v, h
  pwml_LocalToGlobal(&pt);
  EXPECT_EQ(pt.h, expected.x);
  EXPECT_EQ(pt.v, expected.y);
  pwml_GlobalToLocal(&pt);
  EXPECT_EQ(pt.h, 7);
  EXPECT_EQ(pt.v, 5);
  pwml_LocalToGlobal(nullptr);  // nothing to convert

  // Only the window counts: an offscreen world as the current port leaves the point alone.
  GWorldPtr world = NewWorld(32, Rect{0, 0, 10, 10});
  pwml_MacSetPort(AsGraf(world));
  Point same{5, 7};
  pwml_LocalToGlobal(&same);
  EXPECT_EQ(same.h, 7);
  EXPECT_EQ(same.v, 5);
  // The window's port becomes current again before the world is disposed, so the current port
  // never refers to a world that is gone.
  pwml_MacSetPort(port);
  pwml_DisposeGWorld(world);
  pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(port));
}

TEST_F(WindowCoordinates, ValidRectLeavesTheRestOfTheUpdateRegion) {
  const HWND window = MakePlacedWindow();
  GrafPtr port = pwml_CreatePortAssociation(WindowArg(window), nullptr, 2);
  ASSERT_NE(port, nullptr);
  pwml_MacSetPort(port);
  pwmessages::InvalidateRect(window, nullptr, false);
  const Rect r{0, 0, 50, 200};  // top, left, bottom, right
  pwml_ValidRect(&r);
  // QRegion takes x, y, width and height. Of the 200 by 100 client area the top 50 rows were
  // validated, which leaves 50 rows from y = 50.
  EXPECT_EQ(pwmessages::UpdateRegion(window), QRegion(0, 50, 200, 50));
  // A null rectangle validates nothing here, whereas the null passed to pwmessages::ValidateRect
  // in MakePlacedWindow stands for the whole window.
  pwml_ValidRect(nullptr);
  EXPECT_EQ(pwmessages::UpdateRegion(window), QRegion(0, 50, 200, 50));
  pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(port));
}

TEST_F(WindowCoordinates, TheMouseIsReadInTheCurrentWindowsClientArea) {
  const HWND window = MakePlacedWindow();
  GrafPtr port = pwml_CreatePortAssociation(WindowArg(window), nullptr, 2);
  ASSERT_NE(port, nullptr);
  POINT screen{10, 20};
  ASSERT_TRUE(pwmessages::ClientToScreen(window, &screen));
  pwinput::ScriptedInputSource input;
  input.SetCursor(screen.x, screen.y);
  pwinput::InstallSource(&input);
  pwml_MacSetPort(port);
  Point pt{};
  pwml_GetMouse(&pt);
  EXPECT_EQ(pt.h, 10);
  EXPECT_EQ(pt.v, 20);
  GWorldPtr world = NewWorld(32, Rect{0, 0, 10, 10});
  pwml_MacSetPort(AsGraf(world));
  pwml_GetMouse(&pt);  // no window: screen coordinates
  EXPECT_EQ(pt.h, screen.x);
  EXPECT_EQ(pt.v, screen.y);
  // The installed source is a local variable, so it has to be taken out before the test returns.
  pwinput::InstallSource(nullptr);
  pwml_MacSetPort(port);
  pwml_DisposeGWorld(world);
  pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(port));
}

}  // namespace
