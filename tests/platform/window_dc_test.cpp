/*
 * Tests drawing through window and screen device contexts by reading back the pixels that land in
 * a window's back buffer. The fixture gives each of its tests a white 40 x 30 window with nothing
 * left to paint, and its window procedure passes WM_PAINT to a handler the test may set. At the
 * end it destroys the window, resets the screen and expects no window context still handed out, so
 * a test has to give back what it gets. One test goes through a real widget instead and checks the
 * count itself.
 */
#include "platform/gdi/window_dc.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/screen/screen.h"

namespace {

using namespace pwmessages;

class WindowDC : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSpec spec;
    spec.width = 40;
    spec.height = 30;
    // Reads onPaint when the message arrives, so a test can set it after the window exists. The
    // captured fixture must outlive the window, which TearDown destroys.
    spec.proc = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_PAINT) return onPaint ? onPaint(h) : DefWindowProc(h, m, wp, lp);
      return DefWindowProc(h, m, wp, lp);
    };
    w = CreateNativeWindow(spec);
    ASSERT_NE(w, 0u);
    // Without this the new window could still have an area to paint, and the tests that compare
    // update regions would see more than they invalidated.
    ValidateRect(w, nullptr);
    WindowBackBuffer(w)->fill(Qt::white);
  }
  void TearDown() override {
    DestroyWindow(w);
    pwscreen::ResetScreen();
    EXPECT_EQ(pwgdi::LiveWindowDCs(), 0u);
  }
  // Drops the alpha byte so that colours compare as plain 0xRRGGBB.
  QRgb Pixel(int x, int y) { return WindowBackBuffer(w)->pixel(x, y) & 0xFFFFFF; }
  HWND w = 0;
  std::function<LRESULT(HWND)> onPaint;
};

TEST_F(WindowDC, GetDCDrawsIntoTheBackBuffer) {
  HDC dc = GetDC(w);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(WindowFromDC(dc), w);
  // Right and bottom are exclusive: the fill covers x 5 to 14 and y 5 to 9, so (14, 9) is red and
  // (15, 9) stays white.
  RECT r{5, 5, 15, 10};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &r, red);
  SetPixel(dc, 39, 29, RGB(0, 0, 255));
  // A COLORREF keeps red in its low byte, a QRgb in its third, hence RGB() here and 0xFF0000 for
  // the same pixel below.
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 40);
  EXPECT_EQ(box.bottom, 30);
  EXPECT_EQ(ReleaseDC(w, dc), 1);
  EXPECT_EQ(ReleaseDC(w, dc), 0);  // already given back
  DeleteObject(red);
  EXPECT_EQ(Pixel(5, 5), 0xFF0000u);
  EXPECT_EQ(Pixel(14, 9), 0xFF0000u);
  EXPECT_EQ(Pixel(15, 9), 0xFFFFFFu);
  EXPECT_EQ(Pixel(39, 29), 0x0000FFu);
  // Drawing must leave the pixel opaque; Pixel() would hide a lost alpha.
  EXPECT_EQ(WindowBackBuffer(w)->pixel(5, 5) >> 24, 0xFFu);
}

TEST_F(WindowDC, TextOnAWindowContext) {
  HDC dc = GetDC(w);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 255));
  ASSERT_TRUE(TextOutW(dc, 2, 2, u"W", 1));
  SIZE s{};
  GetTextExtentPoint32W(dc, u"W", 1, &s);
  ReleaseDC(w, dc);
  // Only pure blue counts, so blended edge pixels are passed over; those found must lie in the
  // measured text box placed at (2, 2).
  int blue = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (Pixel(x, y) == 0x0000FFu) {
        ++blue;
        EXPECT_TRUE(QRect(2, 2, s.cx, s.cy).contains(x, y)) << x << "," << y;
      }
  EXPECT_GT(blue, 4);
}

TEST_F(WindowDC, EachContextStartsFromTheDefaults) {
  HDC a = GetDC(w);
  SetTextColor(a, RGB(1, 2, 3));
  SetViewportOrgEx(a, 7, 7, nullptr);
  // A refused release leaves the context handed out, so the next one still succeeds.
  EXPECT_EQ(ReleaseDC(0, a), 0);  // not the window it was got for
  EXPECT_EQ(ReleaseDC(w, a), 1);
  HDC b = GetDC(w);
  EXPECT_EQ(GetTextColor(b), RGB(0, 0, 0));
  POINT org;
  GetViewportOrgEx(b, &org);
  EXPECT_EQ(org.x, 0);
  // Deleted instead of released: no longer counted as handed out.
  EXPECT_EQ(pwgdi::LiveWindowDCs(), 1u);
  DeleteDC(b);
  EXPECT_EQ(WindowFromDC(b), 0u);
}

TEST_F(WindowDC, BeginPaintClipsToTheUpdateRegion) {
  RECT a{0, 0, 10, 10}, b{20, 20, 30, 25};
  InvalidateRect(w, &a, false);
  InvalidateRect(w, &b, false);
  // The size is of no account: GetUpdateRgn replaces the region's contents, but needs an existing
  // region to write to.
  HRGN update = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(GetUpdateRgn(w, update, FALSE), COMPLEXREGION);
  // QRegion takes width and height where RECT takes right and bottom: 20 to 30 by 20 to 25 becomes
  // 10 by 5.
  EXPECT_EQ(*pwgdi::RegionOf(update), QRegion(0, 0, 10, 10) + QRegion(20, 20, 10, 5));
  onPaint = [](HWND h) -> LRESULT {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    EXPECT_NE(dc, 0u);
    RECT all{0, 0, 40, 30};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FillRect(dc, &all, black);
    // A clip the painter selects narrows the paint area; taking it away does not widen it.
    IntersectClipRect(dc, 0, 0, 5, 30);
    // (7, 7) is in the update region but right of the selected clip, which ends at x = 5. (12, 12)
    // below lies in neither invalidated rectangle, so it stays out of reach once that clip is
    // gone.
    EXPECT_EQ(GetPixel(dc, 7, 7), CLR_INVALID);
    SelectClipRgn(dc, 0);
    EXPECT_EQ(GetPixel(dc, 12, 12), CLR_INVALID);
    EndPaint(h, &ps);
    return 0;
  };
  // Runs the handler before returning; its BeginPaint empties the update region.
  UpdateWindow(w);
  EXPECT_EQ(GetUpdateRgn(w, update, FALSE), NULLREGION);
  const struct {
    int x, y;
    QRgb colour;
  } cases[] = {{0, 0, 0},   {9, 9, 0},   {10, 9, 0xFFFFFF},  {15, 15, 0xFFFFFF},
               {20, 20, 0}, {29, 24, 0}, {29, 25, 0xFFFFFF}, {39, 29, 0xFFFFFF}};
  for (const auto& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
  DeleteObject(update);
}

TEST_F(WindowDC, UpdateRegionObjects) {
  HRGN r = CreateRectRgn(2, 2, 6, 6);
  EXPECT_TRUE(InvalidateRgn(w, r, FALSE));
  HRGN copy = pwgdi::CreateUpdateRgn(w);
  EXPECT_EQ(*pwgdi::RegionOf(copy), QRegion(2, 2, 4, 4));
  EXPECT_TRUE(ValidateRgn(w, r));
  EXPECT_TRUE(UpdateRegion(w).isEmpty());
  // A null region stands for the whole client area, here and in ValidateRgn.
  EXPECT_TRUE(InvalidateRgn(w, 0, FALSE));
  EXPECT_EQ(UpdateRegion(w), QRegion(0, 0, 40, 30));
  EXPECT_TRUE(ValidateRgn(w, 0));
  EXPECT_EQ(GetUpdateRgn(0xDEAD0, r, FALSE), ERROR);
  EXPECT_EQ(GetUpdateRgn(w, 0xDEAD0, FALSE), ERROR);
  EXPECT_EQ(pwgdi::CreateUpdateRgn(0xDEAD0), 0u);
  DeleteObject(r);
  DeleteObject(copy);
}

TEST_F(WindowDC, ResizingAndDestroyingUnderAHeldContext) {
  HDC dc = GetDC(w);
  MoveWindow(w, 0, 0, 60, 50, false);
  SetPixel(dc, 35, 25, RGB(0, 255, 0));  // the handed-out area stays the old client area
  SetPixel(dc, 50, 40, RGB(0, 255, 0));
  EXPECT_EQ(Pixel(35, 25), 0x00FF00u);
  EXPECT_EQ(Pixel(50, 40), 0xFFFFFFu);
  // The released handle is kept because w gets a new window below, which gives TearDown something
  // to destroy.
  HWND gone = w;
  DestroyWindow(w);
  EXPECT_EQ(SetPixel(dc, 1, 1, 0), CLR_INVALID);  // nothing to draw into, no crash
  EXPECT_EQ(ReleaseDC(gone, dc), 1);
  WindowSpec spec;
  spec.width = 40;
  spec.height = 30;
  w = CreateNativeWindow(spec);
}

TEST_F(WindowDC, AWindowWithoutAClientAreaHasAContext) {
  MoveWindow(w, 0, 0, 0, 0, false);
  HDC dc = GetDC(w);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
  // The device size comes from the screen even when the window has no area.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), pwscreen::Screen().width);  // a window is on the screen
  EXPECT_EQ(ReleaseDC(w, dc), 1);
}

TEST(WidgetWindowDC, PaintingThroughAContextShowsInTheWidget) {
  WindowSpec spec;
  spec.width = 30;
  spec.height = 20;
  spec.style = WS_VISIBLE;
  spec.proc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m != WM_PAINT) return DefWindowProc(h, m, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    FillRect(dc, &ps.rcPaint, green);
    DeleteObject(green);
    EndPaint(h, &ps);
    return 0;
  };
  auto* widget = new NativeWindowWidget(spec);
  // Grabbing renders the widget, which sends WM_PAINT through the procedure above.
  const QImage shown = widget->grab().toImage();
  EXPECT_EQ(shown.pixelColor(3, 3), QColor(0, 200, 0));
  EXPECT_EQ(pwgdi::LiveWindowDCs(), 0u);
  delete widget;
}

TEST_F(WindowDC, TheScreenContext) {
  pwscreen::SetScreen(pwscreen::MakeScreen(800, 600, 32, 120));
  HDC a = GetDC(0), b = GetDC(0);
  ASSERT_NE(a, 0u);
  // Two calls give two handles, and both have to be released.
  EXPECT_NE(a, b);
  EXPECT_EQ(GetDeviceCaps(a, HORZRES), 800);
  EXPECT_EQ(GetDeviceCaps(a, LOGPIXELSY), 120);
  EXPECT_EQ(GetDeviceCaps(a, BITSPIXEL), 32);
  // A section made on the screen's context, as bitmap code does.
  BITMAPINFO bi{};
  bi.bmiHeader = {40, 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP s = CreateDIBSection(a, &bi, DIB_RGB_COLORS, &bits, 0, 0);
  EXPECT_NE(s, 0u);
  EXPECT_NE(bits, nullptr);
  DeleteObject(s);
  EXPECT_EQ(ReleaseDC(0, a), 1);
  EXPECT_EQ(ReleaseDC(0, b), 1);
  EXPECT_EQ(GetObjectType(a), 0u);
  EXPECT_EQ(WindowFromDC(pwgdi::ScreenDC()), 0u);
}

}  // namespace
