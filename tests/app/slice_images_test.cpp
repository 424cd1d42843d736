/*
 * Checks the image measures on small drawn pictures whose boxes, block counts and averages can be
 * worked out by hand.
 */
#include "tests/app/slice_images.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

QImage White(int w, int h) {
  // A new QImage of a given size holds undefined pixels until it is filled.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

TEST(SliceImages, TheNonWhiteBoxHoldsEveryPixelThatIsNotWhite) {
  EXPECT_TRUE(pwtest::NonWhiteBox(White(20, 10)).isNull());
  QImage image = White(20, 10);
  // Near white counts as white; a single dark channel does not.
  image.setPixel(1, 1, qRgb(246, 250, 255));
  EXPECT_TRUE(pwtest::NonWhiteBox(image).isNull());
  // Blue at 200 is enough, though red and green are full.
  image.setPixel(3, 7, qRgb(255, 255, 200));
  EXPECT_EQ(pwtest::NonWhiteBox(image), QRect(3, 7, 1, 1));
  image.setPixel(19, 2, qRgb(0, 0, 0));
  // Neither dark pixel is a corner of this box: one gives its left and bottom edges, the other its
  // top and right.
  EXPECT_EQ(pwtest::NonWhiteBox(image), QRect(QPoint(3, 2), QPoint(19, 7)));
}

TEST(SliceImages, AveragingHidesFineDetailButNotAShiftedShape) {
  const QImage white = White(16, 16);
  QImage checker = White(16, 16), grey(16, 16, QImage::Format_RGB32), line = White(16, 16), block = White(16, 16);
  grey.fill(qRgb(128, 128, 128));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if ((x + y) % 2) checker.setPixel(x, y, qRgb(0, 0, 0));
  // Column 5 lies in the second column of blocks and crosses all four rows, hence 4 differing
  // blocks.
  for (int y = 0; y < 16; ++y) line.setPixel(5, y, qRgb(0, 0, 0));
  // The painter is a temporary, so it has finished with the image by the end of this statement.
  // The square fills exactly one block.
  QPainter(&block).fillRect(QRect(4, 4, 4, 4), Qt::black);
  struct Case {
    const char* what;
    const QImage& a;
    const QImage& b;
    int differing;
  } cases[] = {
      {"a checker and its mean", checker, grey, 0},
      {"a one-pixel line against none", line, white, 4},
      {"a block of 4 x 4 against none", block, white, 1},
      {"the same", block, block, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pwtest::BlockDifference d = pwtest::CompareAveraged(c.a, c.b);
    EXPECT_EQ(d.blocks, 16);
    EXPECT_EQ(d.differing, c.differing);
  }
  // A one-pixel line shows in its blocks at a quarter of its darkness.
  EXPECT_EQ(pwtest::CompareAveraged(line, white).worst, 64);
  // Images of other sizes are not alike at all; blocks at the edges may be smaller.
  EXPECT_EQ(pwtest::CompareAveraged(White(16, 16), White(16, 15)).share(), 1.0);
  QImage corner = White(6, 6);
  corner.setPixel(5, 5, qRgb(0, 0, 0));
  // Six pixels make 2 x 2 blocks, the last only 2 x 2 pixels. One black pixel of four brings it to
  // 191, again 64 apart; averaged over 16 pixels it would stay under the threshold.
  const pwtest::BlockDifference edge = pwtest::CompareAveraged(corner, White(6, 6));
  EXPECT_EQ(edge.blocks, 4);
  EXPECT_EQ(edge.differing, 1) << "the 2 x 2 corner block averages a quarter black";
}

TEST(SliceImages, ThePageAreaIsExactAndBoxesAreNearEdgeByEdge) {
  EXPECT_TRUE(pwtest::IsThePageArea(White(816, 1056)));
  EXPECT_FALSE(pwtest::IsThePageArea(White(817, 1057)));
  EXPECT_FALSE(pwtest::IsThePageArea(White(816, 1055)));
  // Left and top are 2 apart, while both boxes end at (109,59). In the next case the right edges
  // are 109 and 112, one pixel too many.
  EXPECT_TRUE(pwtest::BoxesWithin(QRect(10, 10, 100, 50), QRect(12, 8, 98, 52), 2));
  EXPECT_FALSE(pwtest::BoxesWithin(QRect(10, 10, 100, 50), QRect(10, 10, 103, 50), 2));
  EXPECT_FALSE(pwtest::BoxesWithin(QRect(), QRect(0, 0, 1, 1), 2));
}

}  // namespace
