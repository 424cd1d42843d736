/*
 * Reduces two page images to a few figures and judges them. One path finds the box around the
 * pixels that are not white; the other averages both images over blocks and counts the blocks
 * whose colours lie apart. Measure joins the two into a Likeness, which AllRowsHold turns into a
 * yes or no and ExpectLikeTheWindow into test expectations, a printed line and, on request, a
 * marked picture. Nothing is kept between calls, and the images passed in are never changed.
 */
#include "tests/app/slice_images.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pwtest {

namespace {

// The comparison is strict: a channel of 245 already makes the pixel not white, 246 does not.
bool IsWhitePixel(QRgb c) { return qRed(c) > kWhiteAbove && qGreen(c) > kWhiteAbove && qBlue(c) > kWhiteAbove; }

// The image averaged over blocks, one RGB triple a block, row by row.
std::vector<int> Averaged(const QImage& source, int block, int* columns, int* rows) {
  // Rows are read below as QRgb values, which needs 32 bits a pixel whatever format came in. The
  // divisions round up so that leftover pixels get a block: 6 pixels in blocks of 4 give 2
  // columns.
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  *columns = (image.width() + block - 1) / block;
  *rows = (image.height() + block - 1) / block;
  std::vector<int> out(size_t(*columns) * size_t(*rows) * 3);
  for (int by = 0; by < *rows; ++by)
    for (int bx = 0; bx < *columns; ++bx) {
      // The sums stop at the image's edge and n counts the pixels really added, so a small edge
      // block is not darkened by pixels it lacks. Rounding up the block counts leaves at least one
      // pixel in each, so n is not zero when it divides.
      int sum[3] = {}, n = 0;
      for (int y = by * block; y < std::min(image.height(), (by + 1) * block); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = bx * block; x < std::min(image.width(), (bx + 1) * block); ++x) {
          sum[0] += qRed(line[x]), sum[1] += qGreen(line[x]), sum[2] += qBlue(line[x]);
          ++n;
        }
      }
      int* at = &out[(size_t(by) * size_t(*columns) + size_t(bx)) * 3];
      // Adding n / 2 rounds to the nearest value: eight white and eight black pixels sum to 2040,
      // and 2048 / 16 gives 128.
      for (int c = 0; c < 3; ++c) at[c] = (sum[c] + n / 2) / n;
    }
  return out;
}

QString Describe(const QRect& r) {
  return r.isNull() ? QStringLiteral("none")
                    : QStringLiteral("(%1,%2)-(%3,%4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

}  // namespace

QRect NonWhiteBox(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  // The edges start inside out, so the first pixel that is not white sets all four. A right edge
  // still at -1 afterwards means there was none, which also covers an image without pixels.
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (IsWhitePixel(line[x])) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

BlockDifference CompareAveraged(const QImage& a, const QImage& b, int block, int threshold) {
  BlockDifference d;
  // The size check comes first because the loop below indexes both averages by one counter and
  // relies on equal lengths.
  if (a.size() != b.size() || a.isNull() || block < 1) return d;
  int columns = 0, rows = 0;
  const std::vector<int> x = Averaged(a, block, &columns, &rows);
  const std::vector<int> y = Averaged(b, block, &columns, &rows);
  d.blocks = columns * rows;
  for (size_t i = 0; i < x.size(); i += 3) {
    int apart = 0;
    // A block is judged by its worst channel, not the sum: differences of 30, 30 and 30 count as
    // 30 and stay under a threshold of 32.
    for (size_t c = 0; c < 3; ++c) apart = std::max(apart, std::abs(x[i + c] - y[i + c]));
    d.worst = std::max(d.worst, apart);
    if (apart > threshold) ++d.differing;
  }
  return d;
}

::testing::AssertionResult IsThePageArea(const QImage& image, QSize page) {
  if (image.size() == page) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the image is " << image.width() << " x " << image.height()
                                       << " pixels, the page area " << page.width() << " x " << page.height();
}

::testing::AssertionResult BoxesWithin(const QRect& a, const QRect& b, int pixels) {
  // A null QRect still has coordinates (right and bottom are -1), so without this check it could
  // pass as near a small box at the origin.
  if (a.isNull() || b.isNull())
    return ::testing::AssertionFailure() << "a box is empty: " << Describe(a).toStdString() << " and "
                                         << Describe(b).toStdString();
  const int apart = std::max({std::abs(a.left() - b.left()), std::abs(a.top() - b.top()),
                              std::abs(a.right() - b.right()), std::abs(a.bottom() - b.bottom())});
  if (apart <= pixels) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Describe(a).toStdString() << " and " << Describe(b).toStdString()
                                       << " have edges " << apart << " pixels apart";
}

Likeness Measure(const QImage& window, const QImage& render) {
  Likeness l;
  l.windowBox = NonWhiteBox(window);
  l.renderBox = NonWhiteBox(render);
  // Null boxes are not caught here: two white images come out with all edges 0 apart, so callers
  // must test the boxes too.
  l.left = std::abs(l.renderBox.left() - l.windowBox.left());
  l.top = std::abs(l.renderBox.top() - l.windowBox.top());
  l.right = std::abs(l.renderBox.right() - l.windowBox.right());
  l.bottom = std::abs(l.renderBox.bottom() - l.windowBox.bottom());
  l.averaged = CompareAveraged(window, render);
  return l;
}

// For a page of 816 x 1056 there are 204 x 264 = 53856 blocks, so up to 1077 may differ.
bool AllRowsHold(const Likeness& l) {
  return !l.windowBox.isNull() && !l.renderBox.isNull() && std::max({l.left, l.top, l.right, l.bottom}) <= 2 &&
         l.averaged.share() <= 0.02;
}

// The expectations are not fatal, so the figures are still printed and returned after one fails.
Likeness ExpectLikeTheWindow(const QImage& window, const QImage& render, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_TRUE(IsThePageArea(render));
  const Likeness l = Measure(window, render);
  EXPECT_FALSE(l.renderBox.isNull()) << "the render is white";
  EXPECT_LE(std::max({l.left, l.top, l.right, l.bottom}), 2)
      << "the non-white boxes " << Describe(l.renderBox).toStdString() << " and the window's "
      << Describe(l.windowBox).toStdString();
  const BlockDifference& d = l.averaged;
  // With PW_SLICE_OUT set, where they differ, for a person to look at: the averaged pixels apart
  // by more than 32 in red over the window's image.
  if (const QString out = qEnvironmentVariable("PW_SLICE_OUT"); !out.isEmpty() && window.size() == render.size()) {
    QImage marked = window.convertToFormat(QImage::Format_RGB32);
    const QImage other = render.convertToFormat(QImage::Format_RGB32);
    for (int by = 0; by < marked.height(); by += 4)
      for (int bx = 0; bx < marked.width(); bx += 4) {
        // Clipped at the right and bottom, since copy would fill the part outside the image with
        // pixels that belong to neither picture.
        const QRect block = QRect(bx, by, 4, 4).intersected(marked.rect());
        // Each copy is a single block, so differing is 0 or 1. Painting it red afterwards cannot
        // affect later comparisons, as the blocks do not overlap.
        if (CompareAveraged(marked.copy(block), other.copy(block), 4, 32).differing == 0) continue;
        for (int y = block.top(); y <= block.bottom(); ++y)
          for (int x = block.left(); x <= block.right(); ++x) marked.setPixel(x, y, qRgb(255, 0, 0));
      }
    marked.save(QDir(out).filePath(QString::fromLatin1(what).replace(u' ', u'-') + QStringLiteral("-differs.png")));
  }
  std::printf("%s: non-white box %s against the window's %s (edges apart: left %d, top %d, right %d, bottom %d); "
              "after 4 x 4 averaging %d of %d pixels (%.2f %%) differ by more than 32, at most by %d%s\n",
              what, qPrintable(Describe(l.renderBox)), qPrintable(Describe(l.windowBox)), l.left, l.top, l.right,
              l.bottom, d.differing, d.blocks, 100.0 * d.share(), d.worst,
              AllRowsHold(l) ? "" : " (not yet within 2 pixels and 2 %)");
  return l;
}

}  // namespace pwtest
