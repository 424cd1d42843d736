// The lock sign of a locked object: the program's bitmaps 575 and 578 drawn on the window's
// context, and its area invalidated to take it away.
#include "draw/lock_image.h"

#include <gtest/gtest.h>

#include <QImage>

#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "core/window_record.h"
#include "platform/gdi/gdi.h"
#include "tests/toolbox/quickdraw_fixture.h"

namespace {

constexpr int32_t kPt = 256;

// A window record at 1:1 over a port, drawing into a white image.
struct LockPort {
  LockPort() {
    image.fill(Qt::white);
    dc = pwgdi::CreateImageDC(&image);
    record = pwml_NewHandleClear(sizeof(WindowRecord));
    WindowRecord* w = WindowRecordOf(record);
    w->zoomNumerator = w->zoomDenominator = 1;
    w->resolution = 72;
    w->flags = kNoMarginFlag;
    w->currentDC = dc;
    SetPortWindowRecord(port(), record);
  }
  ~LockPort() {
    pwml_DisposeHandle(record);
    DeleteDC(dc);
  }
  GrafPtr port() { return reinterpret_cast<GrafPtr>(bytes); }
  WindowRecord& rec() { return *WindowRecordOf(record); }
  int Changed() const {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
    return n;
  }
  QImage image{80, 60, QImage::Format_RGB32};
  HDC dc = 0;
  Handle record = nullptr;
  alignas(8) char bytes[kWindowPortSize] = {};
};

class LockImageTest : public qdtest::QuickDrawTest {
 protected:
  void SetUp() override {
    QuickDrawTest::SetUp();
    ResetDrawingGlobals();
  }
};

TEST_F(LockImageTest, TheImageIsTheBitmapSeenThroughItsMask) {
  const QImage& lock = LockImage();
  ASSERT_FALSE(lock.isNull()) << "bitmaps 575 and 578 are resources of the program";
  EXPECT_EQ(lock.size(), QSize(kLockImageSize, kLockImageSize));
  int opaque = 0, clear = 0;
  for (int y = 0; y < lock.height(); ++y)
    for (int x = 0; x < lock.width(); ++x) (qAlpha(lock.pixel(x, y)) == 255 ? opaque : clear) += 1;
  EXPECT_GT(opaque, 40);
  EXPECT_GT(clear, 20);
  EXPECT_EQ(qAlpha(lock.pixel(0, 0)), 0) << "the corner shows the page";
}

// Shown, the image stands left of the point, centred up and down; nothing else of the window
// changes. Hidden, the area around the point waits for the update. Nothing is drawn while
// printing or exporting, or without the window's context.
TEST_F(LockImageTest, ShowingDrawsTheImageAndHidingInvalidatesItsArea) {
  LockPort lp;
  const LPoint at{30 * kPt, 50 * kPt};
  const Rect r = LockImageRect(lp.port(), at);
  EXPECT_EQ(r.right - r.left, kLockImageSize);
  EXPECT_EQ(r.bottom - r.top, kLockImageSize);
  Point p{};
  LPtToPt(lp.port(), at, &p, Point{0, 0});
  EXPECT_EQ(r.right, p.h);
  EXPECT_EQ(r.top, p.v - kLockImageSize / 2);
  DrawLockImage(lp.port(), at, true);
  const int changed = lp.Changed();
  EXPECT_GT(changed, 40);
  int inside = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) inside += (lp.image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
  EXPECT_EQ(inside, changed) << "only the image's pixels change";
  EXPECT_EQ(lp.image.pixel(r.left, r.top) & 0xFFFFFFu, 0xFFFFFFu) << "the masked corner leaves the page";

  lp.rec().pendingUpdateSet = 0;
  DrawLockImage(lp.port(), at, false);
  ASSERT_EQ(lp.rec().pendingUpdateSet, 1);
  const LRect u = lp.rec().pendingUpdate;
  EXPECT_LE(u.left, at.h - 10 * kPt);
  EXPECT_GE(u.right, at.h + 4 * kPt);
  EXPECT_LE(u.top, at.v - 6 * kPt);
  EXPECT_GE(u.bottom, at.v + 6 * kPt);

  const struct {
    const char* name;
    bool printing, exporting, noContext;
  } quiet[] = {{"printing", true, false, false}, {"exporting", false, true, false}, {"no context", false, false, true}};
  for (const auto& q : quiet) {
    lp.image.fill(Qt::white);
    GetOutputFlags().printing = q.printing;
    GetOutputFlags().exporting = q.exporting;
    lp.rec().currentDC = q.noContext ? 0 : lp.dc;
    DrawLockImage(lp.port(), at, true);
    EXPECT_EQ(lp.Changed(), 0) << q.name;
  }
  GetOutputFlags().printing = GetOutputFlags().exporting = 0;
  DrawLockImage(nullptr, at, true);  // no port: nothing
}

// At a quarter zoom the image is larger than the area in page units: hiding still invalidates
// every pixel the image covered.
TEST_F(LockImageTest, HidingAtASmallZoomCoversTheWholeImage) {
  LockPort lp;
  lp.rec().zoomDenominator = 4;
  const LPoint at{120 * kPt, 160 * kPt};
  const Rect r = LockImageRect(lp.port(), at);
  DrawLockImage(lp.port(), at, false);
  LRect drawn{};
  RectToLRect(lp.port(), &r, &drawn);
  const LRect u = lp.rec().pendingUpdate;
  EXPECT_LE(u.left, drawn.left);
  EXPECT_LE(u.top, drawn.top);
  EXPECT_GE(u.right, drawn.right);
  EXPECT_GE(u.bottom, drawn.bottom);
}

// The marker stands at the top-right corner of the object's rectangle, whichever way the
// rectangle is ordered.
TEST_F(LockImageTest, TheMarkerStandsAtTheTopRightCorner) {
  LockPort lp;
  const LRect rects[] = {{10 * kPt, 20 * kPt, 40 * kPt, 60 * kPt}, {40 * kPt, 60 * kPt, 10 * kPt, 20 * kPt}};
  const Rect expected = LockImageRect(lp.port(), LPoint{10 * kPt, 60 * kPt});
  for (const LRect& r : rects) {
    lp.image.fill(Qt::white);
    DrawLockMarker(lp.port(), &r, 0);
    int inside = 0;
    for (int y = expected.top; y < expected.bottom; ++y)
      for (int x = expected.left; x < expected.right; ++x)
        inside += (lp.image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
    EXPECT_EQ(inside, lp.Changed());
    EXPECT_GT(inside, 0);
  }
  lp.rec().pendingUpdateSet = 0;
  DrawLockMarker(lp.port(), &rects[0], 1);
  EXPECT_EQ(lp.rec().pendingUpdateSet, 1) << "hidden";
  DrawLockMarker(lp.port(), nullptr, 0);
}

}  // namespace
