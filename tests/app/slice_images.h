#pragma once
// Checks that two pictures of one page look alike: the drawing window's image against the renders
// of its exports, compared by their size, where their ink lies and their colours at a coarse grain.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QSize>

namespace pwtest {

// The page at 100 % on the 96 dpi screen: a letter page of 612 x 792 points.
inline constexpr QSize kPageAreaPx{816, 1056};

// A pixel counts as white when every channel is above this.
inline constexpr int kWhiteAbove = 245;

// The smallest rectangle holding every pixel that is not white; a null rectangle when there is none.
QRect NonWhiteBox(const QImage& image);

// How two images of one size differ after each is averaged over blocks of block x block pixels
// (the blocks at the right and bottom edges may be smaller).
struct BlockDifference {
  int blocks = 0;     // averaged pixels compared
  int differing = 0;  // of them, those with a channel apart by more than the threshold
  int worst = 0;      // the largest channel distance met
  double share() const { return blocks > 0 ? double(differing) / blocks : 1.0; }
};
// Images of different sizes give no blocks (a share of 1).
BlockDifference CompareAveraged(const QImage& a, const QImage& b, int block = 4, int threshold = 32);

// The image is exactly the page area.
::testing::AssertionResult IsThePageArea(const QImage& image, QSize page = kPageAreaPx);

// Each edge of one box within the given number of pixels of the other's.
::testing::AssertionResult BoxesWithin(const QRect& a, const QRect& b, int pixels);

// How far a render is from the window's image.
struct Likeness {
  QRect windowBox, renderBox;  // the non-white boxes
  int left = 0, top = 0, right = 0, bottom = 0;  // their edges apart, in pixels
  BlockDifference averaged;                       // after 4 x 4 averaging, by more than 32
};
Likeness Measure(const QImage& window, const QImage& render);

// A render against the window's image: the page area's size, and every edge of the non-white box
// within 2 pixels of the window's. The figures are printed under what, and, with PW_SLICE_OUT set,
// where the averaged pixels differ is written there as "<what>-differs.png". The share of averaged
// pixels apart is the caller's to ask (Ghostscript turns an EPS's CMYK colours into other RGB
// values than the window's, so it does not hold for every render); AllRowsHold tells.
Likeness ExpectLikeTheWindow(const QImage& window, const QImage& render, const char* what);
bool AllRowsHold(const Likeness& likeness);

}  // namespace pwtest
