/*
 * Paints the dialog's sample into a white 400 by 200 image and checks single pixels of it. The
 * fixture wires a windowless canvas, a two-colour drawing and an attribute record into one
 * request, which either DrawPictoDialogSample gets directly or PaintPictoDialog gets inside its
 * paint record. The request holds pointers, so a test changes the fixture's attributes or canvas
 * and paints again to see the effect.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "objects/kinds/pictograph_sample.h"
#include "objects/kinds/pictographs.h"
#include "objects/object_procs.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "tests/fakes/model/windowless_canvas.h"
#include "tests/objects/kinds/shape_fixture.h"
#include "tests/objects/kinds/solid_rects.h"

namespace {

using pwtest::Px;

// The dialog paints on a context of its own; the canvas is the page's.
class PictographSample : public pwtest::ShapeFixture {
 protected:
  // The base fixture comes first because it supplies window_ and port_. The drawing is 40 pixels
  // wide and 20 high, red on the left and blue on the right, so a probe tells which half landed
  // there.
  void SetUp() override {
    ShapeFixture::SetUp();
    canvas_.windowHandle = window_;
    canvas_.SetPort(port_);
    ASSERT_EQ(NewObjectList(&pictograph_), 1);
    pwtest::AddSolidRects(port_, pictograph_, {{Px(0, 0, 20, 20), pwtest::kRed}, {Px(0, 20, 20, 40), pwtest::kBlue}});
    attributes_.fillMode = 0x80 | '3';
    request_.canvas = &canvas_;
    request_.pictograph = pictograph_;
    request_.attributes = &attributes_;
    dialog_.fill(Qt::white);
    dialogDC_ = pwgdi::CreateImageDC(&dialog_);
  }
  // Undone in reverse: the canvas lets go of the port and the drawing is disposed before the base
  // fixture takes its own state down.
  void TearDown() override {
    DeleteDC(dialogDC_);
    canvas_.SetPort(nullptr);
    DisposeObjectList(nullptr, pictograph_, 1);
    ShapeFixture::TearDown();
  }
  QColor Pixel(int x, int y) const { return dialog_.pixelColor(x, y); }
  int Painted() const {
    int n = 0;
    for (int y = 0; y < dialog_.height(); ++y)
      for (int x = 0; x < dialog_.width(); ++x) n += dialog_.pixelColor(x, y) != QColor(Qt::white);
    return n;
  }

  pwfake::WindowlessCanvas canvas_;
  Handle pictograph_ = nullptr;
  ObjectAttributes attributes_{};
  PictoSampleRequest request_;
  const RECT sample_{20, 20, 220, 132};  // inner: 22, 32, 218, 130
  QImage dialog_{400, 200, QImage::Format_RGB32};
  HDC dialogDC_ = 0;
};

// Stretched over columns 22 to 217, the halves meet at x 120, so 30 is red and 210 blue. At its
// natural 40 by 20 pixels from (22, 32), the single copy covers (30, 40) but not (150, 80).
TEST_F(PictographSample, TheCanvasDrawsTheEditedFillInTheInnerRectangle) {
  EXPECT_EQ(DrawPictoDialogSample(dialogDC_, sample_, request_), 1);
  EXPECT_EQ(Pixel(30, 80), QColor(255, 0, 0));
  EXPECT_EQ(Pixel(210, 80), QColor(0, 0, 255));
  EXPECT_EQ(Pixel(30, 28), QColor(Qt::white)) << "the caption's room stays";
  EXPECT_EQ(Pixel(21, 80), QColor(Qt::white));
  // An edit shows at the next paint: single copy at the top left.
  dialog_.fill(Qt::white);
  attributes_.fillMode = '2';
  attributes_.fillParam2 = 1;
  EXPECT_EQ(DrawPictoDialogSample(dialogDC_, sample_, request_), 1);
  EXPECT_EQ(Pixel(30, 40), QColor(255, 0, 0));
  EXPECT_EQ(Pixel(150, 80), QColor(Qt::white));
}

// The return value tells whether the canvas took the request, not whether something was painted: a
// null drawing still gives 1, a canvas without a window gives 0.
TEST_F(PictographSample, NothingIsDrawnWithoutADrawingOrALiveCanvas) {
  request_.pictograph = nullptr;
  EXPECT_EQ(DrawPictoDialogSample(dialogDC_, sample_, request_), 1) << "sent, and nothing drawn";
  EXPECT_EQ(Painted(), 0);
  request_.pictograph = pictograph_;
  canvas_.windowHandle = 0;
  EXPECT_EQ(DrawPictoDialogSample(dialogDC_, sample_, request_), 0);
  EXPECT_EQ(Painted(), 0);
}

TEST_F(PictographSample, RemovingThePictographShowsTheButtonFaceUnderTheSampleFrame) {
  PictoDialogPaint paint;
  paint.optionsRect = RECT{230, 20, 390, 132};
  paint.sampleRect = sample_;
  paint.sampleCaption = u" サンプル ";
  paint.request = &request_;
  paint.removePictograph = 1;
  PaintPictoDialog(dialogDC_, paint);
  const COLORREF face = pwscreen::GetSysColor(COLOR_BTNFACE);
  const QColor faceColour(GetRValue(face), GetGValue(face), GetBValue(face));
  EXPECT_EQ(Pixel(30, 80), faceColour);
  EXPECT_EQ(Pixel(210, 80), faceColour);
  EXPECT_EQ(Pixel(300, 80), QColor(Qt::white)) << "the options frame's inside is not painted";
  EXPECT_NE(Pixel(20, 80), faceColour) << "the frame is drawn over the face";
  paint.removePictograph = 0;
  PaintPictoDialog(dialogDC_, paint);
  EXPECT_EQ(Pixel(30, 80), QColor(255, 0, 0));
}

}  // namespace

namespace {

// The stacked arrangements show a copy in each half, split one pixel below the middle; the
// others one copy over the whole sample.
TEST_F(PictographSample, StackedArrangementsShowTwoCopiesOneAboveTheOther) {
  // 0xB6 and 0xB7 are 0x80 with '6' and '7'.
  const struct {
    uint8_t mode;
    bool split;
  } cases[] = {{0xB6, true}, {0xB7, true}, {0x80 | '3', false}};
  for (const auto& c : cases) {
    dialog_.fill(Qt::white);
    attributes_.fillMode = c.mode;
    EXPECT_EQ(DrawPictoDialogSample(dialogDC_, sample_, request_), 1) << int(c.mode);
    // Inner rectangle rows 32 to 129: the upper half ends before row 81, the lower starts at 82.
    int row81 = 0, above = 0, below = 0;
    for (int x = 22; x < 218; ++x) {
      // Counting over the full width makes the gap strict: one coloured pixel in row 81 fails a
      // split mode.
      row81 += Pixel(x, 81) != QColor(Qt::white);
      above += Pixel(x, 79) != QColor(Qt::white);
      below += Pixel(x, 84) != QColor(Qt::white);
    }
    EXPECT_GT(above, 0) << int(c.mode);
    EXPECT_GT(below, 0) << int(c.mode);
    if (c.split) { EXPECT_EQ(row81, 0) << int(c.mode); }
  }
}

}  // namespace
