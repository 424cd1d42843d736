// Kind 52 on a page with a recording canvas current: what it draws and what it asks of the canvas.
#include "objects/kinds/ole_object.h"

#include <gtest/gtest.h>

#include <string>

#include "core/pwmessages.h"
#include "draw/output_flags.h"
#include "model/canvas.h"
#include "objects/track_data.h"
#include "tests/fakes/model/recording_canvas.h"
#include "tests/objects/kinds/shape_fixture.h"
#include "toolbox/drawing.h"
#include "toolbox/gworld.h"
#include "toolbox/ports.h"

namespace {

using pwtest::kBlue;
using pwtest::kPx;
using pwtest::kRed;
using pwtest::Near;
using pwtest::Px;

constexpr uint16_t kKindOle = 52;

// Top, left, bottom, right: the same order as the arguments of Px, so an expected text can be read
// straight against the shape's rectangle.
std::string RectText(const Rect& r) {
  return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
         std::to_string(r.right);
}

// Reads the rectangle behind the draw request's slot while it is alive.
class ItemCanvas : public pwfake::RecordingCanvas {
 public:
  int32_t DrawOleItem(int16_t item, int32_t port, int32_t rect) override {
    // Only the text of the rectangle is kept, since the slot is good for the length of the call. A
    // port other than the expected one adds words to the entry, so the exact comparison of the
    // entry fails on it too.
    const Rect* r = pwbytes::FromSlot<Rect>(uint32_t(rect));
    drawn.push_back(std::to_string(item) + "@" + (r ? RectText(*r) : "none") +
                    (pwbytes::FromSlot<GrafPort>(uint32_t(port)) == expectedPort ? "" : " other port"));
    return 1;
  }
  std::vector<std::string> drawn;
  GrafPtr expectedPort = nullptr;
};

// Puts the recording canvas in place of the current one for each test and gives the old one back
// afterwards. The printing flag is global, so TearDown clears it even when a test stopped halfway.
class OleObject : public pwtest::ShapeFixture {
 protected:
  void SetUp() override {
    ShapeFixture::SetUp();
    canvas_.expectedPort = port_;
    saved_ = SetCurrentCanvas(&canvas_);
  }
  void TearDown() override {
    SetCurrentCanvas(saved_);
    GetOutputFlags().printing = 0;
    ShapeFixture::TearDown();
  }
  int16_t AddOle(int32_t item) {
    const int16_t i = AddShape(kKindOle, OLEObjectProc, Px(20, 30, 60, 90), kRed, kBlue, 2);
    // The item lives in data2, and 0 stands for an object without one.
    At(i)->data2 = uint32_t(item);
    return i;
  }
  ReshapeBlock Block(int16_t i, TrackData* td) { return ReshapeBlock{td, list_, i, LPoint{0, 0}}; }

  ItemCanvas canvas_;
  CPWCanvas* saved_ = nullptr;
};

TEST(OlePrinterZoom, PrinterOverScreenInHundredths) {
  // The quotient is cut, not rounded: 300 * 100 / 96 is 312.5 and gives 312. A screen resolution
  // of 0 gives 100 instead of a division by zero.
  const struct {
    int32_t printer, screen, want;
  } cases[] = {{600, 96, 625}, {300, 96, 312}, {96, 96, 100}, {72, 96, 75}, {600, 0, 100}};
  for (const auto& c : cases) EXPECT_EQ(OLEPrinterZoom(c.printer, c.screen), c.want) << c.printer;
}

TEST_F(OleObject, WithoutAnItemOnlyFeedbackDraws) {
  const int16_t i = AddOle(0);
  EXPECT_EQ(Draw(i), 1);
  EXPECT_TRUE(IsWhite(60, 40));
  EXPECT_TRUE(canvas_.drawn.empty());
  // Dragged, the black pattern fills the rectangle on the current port's own pixels.
  GWorldPtr world = nullptr;
  const Rect area{0, 0, 300, 400};
  ASSERT_EQ(pwml_QTNewGWorld(&world, 32, &area, nullptr, nullptr, 0), 0);
  pwml_MacSetPort(reinterpret_cast<GrafPtr>(world));
  pwml_EraseRect(&area);
  At(i)->flags |= 0x4000u;
  EXPECT_EQ(Draw(i), 1);
  // Column 60, row 40 is the middle of the rectangle (columns 30 to 90, rows 20 to 60); column 100
  // lies to its right and must keep the erased white.
  const HDC dc = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(reinterpret_cast<GrafPtr>(world))));
  EXPECT_EQ(GetPixel(dc, 60, 40) & 0xFFFFFF, 0u);
  EXPECT_EQ(GetPixel(dc, 100, 40) & 0xFFFFFF, 0xFFFFFFu);
  // The page's port becomes current again before the world goes, so the current port never points
  // into a disposed world.
  pwml_MacSetPort(port_);
  pwml_DisposeGWorld(world);
  EXPECT_TRUE(canvas_.drawn.empty());
}

TEST_F(OleObject, ItemDrawnOverItsRectangleAtEachZoom) {
  const struct {
    int16_t num, den;
    bool printing;
    const char* rect;
  } cases[] = {{1, 1, false, "20,30,60,90"},
               {2, 1, false, "40,60,120,180"},
               // Printing takes printer over screen dots per inch, the window's zoom aside.
               {2, 1, true, "20,30,60,90"}};
  for (const auto& c : cases) {
    image_.fill(Qt::white);
    canvas_.drawn.clear();
    // The canvas is asked for item 7: the low 16 bits of 0x10007 are what reaches it.
    const int16_t i = AddOle(0x10007);
    Record()->zoomNumerator = c.num;
    Record()->zoomDenominator = c.den;
    GetOutputFlags().printing = c.printing ? 1 : 0;
    EXPECT_EQ(Draw(i), 1);
    GetOutputFlags().printing = 0;
    ASSERT_EQ(canvas_.drawn.size(), 1u);
    EXPECT_EQ(canvas_.drawn[0], std::string("7@") + c.rect);
    // Whatever zoom the draw worked with, printing included, the window's own must be back in the
    // record afterwards.
    EXPECT_EQ(Record()->zoomNumerator, c.num);
    // Fill and frame come first, as a rectangle's.
    if (!c.printing) {
      // The first point is the middle of the zoomed rectangle, the second lies on its top edge: at
      // 2:1 that is row 80 and row 40 of a rectangle from row 40 to row 120.
      EXPECT_TRUE(Near(At(60 * c.num, 40 * c.num), Qt::red)) << c.num;
      EXPECT_TRUE(Near(At(60 * c.num, 20 * c.num), Qt::blue)) << c.num;
    }
  }
}

TEST_F(OleObject, MoveFitAndDeleteAskTheCanvas) {
  const int16_t i = AddOle(7);
  TrackData td{};
  td.anchor = LPoint{0, 0};
  // 10 pixels down and 5 across: 20,30,60,90 becomes 30,35,70,95, which is what the canvas is told
  // and what the geometry then holds.
  td.current = LPoint{10 * kPx, 5 * kPx};
  ReshapeBlock b = Block(i, &td);
  EXPECT_EQ(OLEObjectProc(kObjMsgMove, port_, &b), 1);
  EXPECT_EQ(canvas_.LastCall(), "137(7,30,35,70,95)");
  EXPECT_EQ(At(i)->geometry.top, 30 * kPx);

  td.trackedRect = Px(100, 100, 50, 40);  // dragged up and left: normalised first
  // Normalised, the rectangle is 50,40,100,100, so the canvas is asked to fit the item to a width
  // of 60 and a height of 50.
  EXPECT_EQ(OLEObjectProc(kObjMsgEndReshape, port_, &b), 1);
  EXPECT_EQ(canvas_.LastCall(), "136(7,60,50)");
  EXPECT_EQ(At(i)->bounds.top, 50 * kPx);
  EXPECT_EQ(At(i)->geometry.right, 100 * kPx);
  // A canvas that answers 0 makes the whole message answer 0.
  canvas_.answer = 0;
  EXPECT_EQ(OLEObjectProc(kObjMsgEndReshape, port_, &b), 0);
  canvas_.answer = 1;

  ObjectRecord* r = At(i);
  ElementData e{port_, list_, OLEObjectProc, r, i, 0, {}};
  // Emptied so that the first call seen below is the first one the delete makes.
  canvas_.calls.clear();
  OLEObjectProc(kObjMsgDelete, port_, &e);
  ASSERT_FALSE(canvas_.calls.empty());
  EXPECT_EQ(canvas_.calls.front(), "140(7)");
}

TEST_F(OleObject, TrackingCopyBecomesARectangle) {
  const int16_t i = AddOle(7);
  TrackData td{};
  ReshapeBlock b = Block(i, &td);
  EXPECT_EQ(OLEObjectProc(kObjMsgBeginReshape, port_, &b), 1);
  // The copy that is dragged carries the rectangle's procedure, so tracking it does not go through
  // the OLE procedure. The element holds the procedure's id, not its address.
  EXPECT_EQ(td.element.proc, ObjectProcId(RectObjectProc));
  EXPECT_EQ(td.proportional, 0);  // Shift is up
}

}  // namespace
