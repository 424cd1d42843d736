// The show-values tip: its size from the outline, the offset below the cursor's shape, a failed
// content that keeps what was there, and the picture it paints.
#include <gtest/gtest.h>

#include <QApplication>

#include <optional>

#include "platform/gdiplus/gdiplus.h"
#include "platform/screen/cursor_image.h"
#include "views/show_values_window.h"

namespace {

using pwgdiplus::GraphicsPath;
using pwgdiplus::RectF;
using pwgdiplus::SolidBrush;

ShowValuesRequest Content(const RectF& rect, QRgb colour = qRgb(200, 0, 0)) {
  ShowValuesRequest r;
  r.path = new GraphicsPath;
  r.path->AddRectangle(rect);
  r.brush = new SolidBrush(pwgdiplus::Color(BYTE(qRed(colour)), BYTE(qGreen(colour)), BYTE(qBlue(colour))));
  return r;
}

// A monochrome cursor whose shape ends at the row, with the hot spot's row.
pwscreen::CursorImage CursorTo(int lastRow, int hotY) {
  QImage mask(32, 64, QImage::Format_Mono);
  mask.setColor(0, qRgb(0, 0, 0));
  mask.setColor(1, qRgb(255, 255, 255));
  mask.fill(1);
  for (int y = 0; y <= lastRow; ++y) mask.setPixel(3, y, 0);
  // The XOR half below counts for nothing.
  for (int y = 32; y < 64; ++y) mask.setPixel(5, y, 0);
  return pwscreen::CursorImage{mask, QImage(), QPoint(0, hotY)};
}

class ShowValuesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_.Create(&owner_)); }
  void TearDown() override { pwscreen::SetCursorImageSource(nullptr); }
  QWidget owner_;
  ShowValuesWindow window_;
};

TEST_F(ShowValuesWindowTest, IsATopMostToolWindowThatTakesNoActivation) {
  EXPECT_EQ(window_.Owner(), &owner_);
  EXPECT_TRUE(window_.isWindow());
  EXPECT_TRUE(window_.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(window_.windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_EQ(window_.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(window_.testAttribute(Qt::WA_ShowWithoutActivating));
}

// The arrow's shape ends at row 19 with the hot spot at row 0: 19 - 0 - 5 on both axes.
TEST_F(ShowValuesWindowTest, TheSizeFollowsTheOutlineAndTheOffsetTheArrow) {
  window_.SetContent(Content(RectF(10, 10, 40, 21)), true);
  EXPECT_EQ(window_.Width(), 44);
  EXPECT_EQ(window_.Height(), 31);  // 21 x 1.5, truncated
  EXPECT_EQ(window_.CursorOffset(), QPoint(14, 14));
  window_.MoveToPoint(300, 200);
  EXPECT_EQ(window_.geometry(), QRect(314, 214, 44, 31));
}

TEST_F(ShowValuesWindowTest, TheOffsetComesFromTheCurrentCursorsMask) {
  struct Case {
    std::optional<pwscreen::CursorImage> cursor;
    QPoint offset;
  } cases[] = {
      {CursorTo(19, 0), QPoint(14, 14)},
      {CursorTo(25, 4), QPoint(16, 16)},
      {std::nullopt, QPoint(0, 0)},
  };
  for (const Case& c : cases) {
    pwscreen::SetCursorImageSource([&] { return c.cursor; });
    EXPECT_EQ(ShowValuesWindow::CursorOffsetOfCurrentCursor(), c.offset);
  }
}

// A content without a brush, or whose path failed, keeps the size and offset before.
TEST_F(ShowValuesWindowTest, AFailedContentKeepsThePreviousSize) {
  window_.SetContent(Content(RectF(0, 0, 30, 10)), false);
  ASSERT_EQ(window_.Width(), 34);
  pwscreen::SetCursorImageSource([] { return std::optional<pwscreen::CursorImage>(); });
  ShowValuesRequest noBrush = Content(RectF(0, 0, 90, 50));
  delete noBrush.brush;
  noBrush.brush = nullptr;
  window_.SetContent(noBrush, false);
  EXPECT_EQ(window_.Width(), 34);
  EXPECT_EQ(window_.Height(), 15);
  EXPECT_EQ(window_.CursorOffset(), QPoint(14, 14));
  ShowValuesRequest failed = Content(RectF(0, 0, 90, 50));
  failed.path->AddPolygon(nullptr, 0);  // the path's last operation failed
  EXPECT_NE(failed.path->GetLastStatus(), pwgdiplus::Ok);
  window_.SetContent(failed, false);
  EXPECT_EQ(window_.Width(), 34);
  EXPECT_EQ(window_.GetContent().path, failed.path);  // kept, and freed with the window
}

// The background in the tip colour, the path filled with its brush.
TEST_F(ShowValuesWindowTest, PaintsTheBackgroundAndTheFilledPath) {
  window_.SetContent(Content(RectF(6, 4, 20, 10), qRgb(0, 0, 255)), false);
  window_.MoveToPoint(100, 100);
  const QImage picture = window_.Render();
  ASSERT_EQ(picture.size(), QSize(24, 15));
  EXPECT_EQ(picture.pixel(1, 1), qRgb(255, 255, 224));
  EXPECT_EQ(picture.pixel(15, 8), qRgb(0, 0, 255));
  EXPECT_EQ(picture.pixel(3, 8), qRgb(255, 255, 224));
  EXPECT_EQ(picture.pixel(15, 2), qRgb(255, 255, 224));
  // The shown window paints the same picture.
  window_.ShowNoActivate();
  EXPECT_TRUE(window_.isVisible());
  EXPECT_EQ(window_.grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(15, 8), qRgb(0, 0, 255));
  window_.Hide();
  EXPECT_FALSE(window_.isVisible());
}

}  // namespace
