/*
 * Checks how a drawing pass is opened and closed on a window port, and how page areas become
 * invalid window pixels. The fixture ties a window, its port and a cleared window record together;
 * each test changes the record, calls the code and reads back the drawing globals, the port's
 * fields or the window's update region. Page values are 256ths of a point, and vertical comes
 * before horizontal in the points and rectangles. The drawing globals outlive a test, so they are
 * reset both before and after it.
 */
#include <gtest/gtest.h>

#include <QRegion>

#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "core/window_record.h"
#include "platform/messages/window.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/pwml.h"

namespace {

using qdtest::AsColor;
using qdtest::BoxOf;
using qdtest::Same;

bool Eq(const LRect& a, const LRect& b) { return EqualLRect(&a, &b); }

// A 200 x 150 window port at 72 dpi page units on a 72 dpi scale, so one point is one pixel.
class PortDrawing : public qdtest::QuickDrawTest {
 protected:
  void SetUp() override {
    QuickDrawTest::SetUp();
    ResetDrawingGlobals();
    SetScreenDpiX(72);
    window_ = MakeWindow(200, 150);
    port_ = pwml_CreatePortAssociation(qdtest::WindowArg(window_), nullptr, 2);
    ASSERT_NE(port_, nullptr);
    record_ = pwml_NewHandleClear(sizeof(WindowRecord));
    ASSERT_NE(record_, nullptr);
    WindowRecord& w = rec();
    // Top, left, bottom, right, so this covers the whole window made above as 200 wide and 150
    // high.
    w.contentRect = Rect{0, 0, 150, 200};
    // Equal numerator and denominator give a zoom of 1, which lets the tests read points as
    // pixels.
    w.zoomNumerator = w.zoomDenominator = 1;
    w.resolution = 72;
    SetPortWindowRecord(port_, record_);
    pwml_MacSetPort(port_);
  }
  void TearDown() override {
    // The port is dropped as current before it is destroyed, and the record is freed last because
    // the port was given its handle.
    pwml_MacSetPort(nullptr);
    pwml_DestroyPortAssociation(AsColor(port_));
    pwml_DisposeHandle(record_);
    ResetDrawingGlobals();
    SetScreenDpiX(0);
    QuickDrawTest::TearDown();
  }
  // Goes through the handle on each call, so tests set fields directly in the record that the port
  // uses.
  WindowRecord& rec() { return *WindowRecordOf(record_); }
  Rect ClipBox() { return BoxOf(AsColor(port_)->clipRgn); }

  HWND window_ = 0;
  GrafPtr port_ = nullptr;
  Handle record_ = nullptr;
};

TEST_F(PortDrawing, BeginClipsToTheContentAndSetsTheDrawingArea) {
  rec().contentRect = Rect{10, 30, 140, 190};
  // Scrolled down by 100 points: the content's top at pixel 10 shows page point 110, and its
  // bottom at 140 shows 240.
  rec().scrollOrigin = LPoint{256 * 100, 0};
  EXPECT_EQ(BeginPortDrawing(port_, 0), 1);
  EXPECT_EQ(gDrawingPort, port_);
  EXPECT_TRUE(Same(gDrawingClipRect, Rect{10, 30, 140, 190}));
  EXPECT_TRUE(Same(ClipBox(), Rect{10, 30, 140, 190}));
  EXPECT_EQ(gComplexVisRgn, nullptr);
  // The visible pixels in page units, with a 5-point margin.
  EXPECT_EQ(gDrawingLRect.top, 256 * (110 - 5));
  EXPECT_EQ(gDrawingLRect.left, 256 * (30 - 5));
  EXPECT_EQ(gDrawingLRect.bottom, 256 * (240 + 5));
  EXPECT_EQ(gDrawingLRect.right, 256 * (190 + 5));
  // The OR of the two coordinates is zero only if both are zero.
  EXPECT_EQ(gDrawingOrigin.h | gDrawingOrigin.v, 0);

  rec().flags |= kNoMarginFlag;
  // 10 high and 20 wide. With the ruler area included, the clip's top goes from 10 to 0 and its
  // left from 30 to 10.
  rec().subViewSize = Point{10, 20};
  BeginPortDrawing(port_, 1);  // the ruler area joins the clip
  EXPECT_TRUE(Same(gDrawingClipRect, Rect{0, 10, 140, 190}));
  // Pixels left of the palette and ruler map back to before the scroll origin.
  EXPECT_EQ(gDrawingLRect.top, 256 * (0 - 10 + 100));
  // Clip left 10 less the 20 wide strip is -10 points. Without the margin flag set above, another
  // 5 points would come off.
  EXPECT_EQ(gDrawingLRect.left, 256 * (10 - 20));
}

TEST_F(PortDrawing, RecordingKeepsTheCallersAreaAndThumbnailsSetNothingUp) {
  gRecordingMetafile = 1;
  // Arbitrary values that no real pass would compute, so any overwrite shows. The clip is still
  // set from the content while recording.
  gDrawingLRect = LRect{1, 2, 3, 4};
  BeginPortDrawing(port_, 0);
  EXPECT_TRUE(Eq(gDrawingLRect, LRect{1, 2, 3, 4}));
  EXPECT_TRUE(Same(ClipBox(), Rect{0, 0, 150, 200}));
  EndPortDrawing();
  gRecordingMetafile = 0;

  const Rect small{5, 5, 20, 20};
  pwml_ClipRect(&small);
  gThumbnailDrawing = 1;
  // Differs from the small clip on purpose: if thumbnail drawing applied the content rectangle,
  // the clip box would change.
  rec().contentRect = Rect{50, 50, 60, 60};
  EXPECT_EQ(BeginPortDrawing(port_, 0), 1);
  EXPECT_EQ(gDrawingPort, port_);
  EXPECT_TRUE(Same(ClipBox(), small));
  EXPECT_TRUE(Eq(gDrawingLRect, LRect{1, 2, 3, 4}));
  EndPortDrawing();
  EXPECT_TRUE(Same(ClipBox(), small));  // the clip stays too
}

TEST_F(PortDrawing, EndRestoresPenColoursClipAndOrigin) {
  BeginPortDrawing(port_, 0);
  pwml_PenSize(5, 5);
  pwml_PenMode(patXor);
  const RGBColor red{0xFFFF, 0, 0};
  pwml_RGBForeColor(&red);
  pwml_RGBBackColor(&red);
  pwml_SetOrigin(7, 9);
  // Set by hand to match the origin given to the port, so the zero check after the end proves that
  // the pass clears it.
  gDrawingOrigin = Point{9, 7};
  EndPortDrawing();
  const CGrafPort* c = AsColor(port_);
  EXPECT_EQ(c->pnSize.h, 1);
  EXPECT_EQ(c->pnSize.v, 1);
  EXPECT_EQ(c->pnMode, patCopy);
  // OR gives zero only when all three parts are zero, which is black; the AND on the next line
  // gives 0xFFFF only when all three are full, which is white.
  EXPECT_EQ(c->rgbFgColor.red | c->rgbFgColor.green | c->rgbFgColor.blue, 0);
  EXPECT_EQ(c->rgbBkColor.red & c->rgbBkColor.green & c->rgbBkColor.blue, 0xFFFF);
  EXPECT_TRUE(Same(ClipBox(), Rect{0, 0, 32767, 32767}));
  EXPECT_EQ(gDrawingOrigin.h | gDrawingOrigin.v, 0);
  EXPECT_EQ(gComplexVisRgn, nullptr);
}

TEST_F(PortDrawing, AComplexVisibleRegionIsKeptForThePass) {
  RgnHandle a = pwml_NewRgn(), b = pwml_NewRgn();
  // Two squares that do not touch, so their union is no rectangle and its bounding box, 0 to 100
  // both ways, also covers pixels outside the region.
  const Rect ra{0, 0, 50, 50}, rb{60, 60, 100, 100};
  pwml_RectRgn(a, &ra);
  pwml_RectRgn(b, &rb);
  Handle vis = pwbytes::FromSlot<char*>(AsColor(port_)->visRgn);
  ASSERT_NE(vis, nullptr);
  // Writes the union into the port's own visible region. That handle stays with the port, so only
  // the two source regions are disposed of below.
  pwml_MacUnionRgn(a, b, reinterpret_cast<RgnHandle>(vis));
  BeginPortDrawing(port_, 0);
  EXPECT_EQ(gComplexVisRgn, vis);
  EXPECT_TRUE(Same(gDrawingClipRect, Rect{0, 0, 100, 100}));
  EndPortDrawing();
  EXPECT_EQ(gComplexVisRgn, nullptr);
  pwml_DisposeRgn(a);
  pwml_DisposeRgn(b);
}

TEST_F(PortDrawing, InvalLRectAccumulatesAndSparesThePaletteColumn) {
  rec().paletteSize = Point{0, 20};
  // Empties the update region, so what is found later was added by the call under test.
  pwmessages::ValidateRect(window_, nullptr);
  // An area reaching left of the content: clipped at the palette's edge.
  const LRect area{256 * 10, -256 * 50, 256 * 30, 256 * 10};
  InvalLRect(port_, &area);
  EXPECT_EQ(rec().pendingUpdateSet, 1);
  // The pending area keeps the page coordinates as given, with neither the pixel margin nor the
  // clipping at the palette.
  EXPECT_TRUE(EqualLRect(&rec().pendingUpdate, &area));
  const QRect pending = pwmessages::UpdateRegion(window_).boundingRect();
  EXPECT_EQ(pending.left(), 20);
  EXPECT_EQ(pending.top(), 10 - 3);  // the 3-pixel margin
  // QRect's right is the last pixel inside, hence the + 1. Page right 10 lies past the 20 pixel
  // palette, at 30, and the margin makes it 33.
  EXPECT_EQ(pending.right() + 1, 20 + 10 + 3);

  // Outside the window: nothing more is invalidated, but the pending area still grows.
  pwmessages::ValidateRect(window_, nullptr);
  const LRect away{256 * 1000, 256 * 1000, 256 * 1010, 256 * 1010};
  InvalLRect(port_, &away);
  EXPECT_TRUE(pwmessages::UpdateRegion(window_).isEmpty());
  // The pending area is a union: its bottom comes from the second call and its left from the
  // first.
  EXPECT_EQ(rec().pendingUpdate.bottom, 256 * 1010);
  EXPECT_EQ(rec().pendingUpdate.left, -256 * 50);

  InvalLRect(nullptr, &area);  // nothing, no crash
}

TEST_F(PortDrawing, InvalLRectSwitchesPortsUnlessDrawingThumbnails) {
  GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 8, 8});
  // Another port is current, so the window can only be invalidated if the call switches to the
  // port it was given.
  pwml_MacSetPort(qdtest::AsGraf(world));
  pwmessages::ValidateRect(window_, nullptr);
  const LRect area{256 * 10, 256 * 40, 256 * 20, 256 * 50};
  InvalLRect(port_, &area);
  EXPECT_FALSE(pwmessages::UpdateRegion(window_).isEmpty());
  GrafPtr current = nullptr;
  pwml_GetPort(&current);
  EXPECT_EQ(current, qdtest::AsGraf(world));  // put back

  pwmessages::ValidateRect(window_, nullptr);
  gThumbnailDrawing = 1;
  InvalLRect(port_, &area);
  EXPECT_TRUE(pwmessages::UpdateRegion(window_).isEmpty());  // went to the world instead
  gThumbnailDrawing = 0;

  // The margin variant grows the area by 24 points.
  pwmessages::ValidateRect(window_, nullptr);
  pwml_MacSetPort(port_);
  // Turns the usual 3-pixel margin off; with it the left edge would be 13 instead of 16.
  rec().flags |= kNoMarginFlag;
  InvalLRectMargin(port_, &area);
  const QRect grown = pwmessages::UpdateRegion(window_).boundingRect();
  EXPECT_EQ(grown.left(), 40 - 24);
  EXPECT_EQ(grown.top(), 0);  // clipped to the window
  // Leaves no port current before the world goes away.
  pwml_MacSetPort(nullptr);
  pwml_DisposeGWorld(world);
}

}  // namespace
