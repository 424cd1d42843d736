// Region objects, clip regions of a context, paths, and BMP files read into sections.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/gdi.h"
#include "tests/platform/gdi_canvas.h"

using gditest::Canvas;
using gditest::Rows;

namespace {

// Drops the region kind that GetRgnBox returns; tests that care about the kind call GetRgnBox
// themselves.
RECT Box(HRGN r) {
  RECT b{};
  GetRgnBox(r, &b);
  return b;
}
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(GdiRegion, RectangleRegionsHoldTheirBoxLessTheRightAndBottomEdge) {
  HRGN r = CreateRectRgn(20, 10, 40, 30);
  EXPECT_TRUE(Same(Box(r), RECT{20, 10, 40, 30}));
  EXPECT_TRUE(PtInRegion(r, 20, 10));
  EXPECT_TRUE(PtInRegion(r, 39, 29));
  EXPECT_FALSE(PtInRegion(r, 40, 30));
  // The first rectangle shares exactly one pixel with the region, (39, 29); the second starts on
  // the excluded corner and shares none.
  RECT inside{39, 29, 50, 50}, outside{40, 30, 50, 50};
  EXPECT_TRUE(RectInRegion(r, &inside));
  EXPECT_FALSE(RectInRegion(r, &outside));
  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  // A missing box is an error even for an empty region, so ERROR and NULLREGION stay distinct
  // results.
  EXPECT_EQ(GetRgnBox(empty, nullptr), ERROR);
  RECT e;
  EXPECT_EQ(GetRgnBox(empty, &e), NULLREGION);
  EXPECT_TRUE(Same(e, RECT{0, 0, 0, 0}));
  EXPECT_TRUE(SetRectRgn(empty, 30, 30, 10, 10));  // corners in any order
  EXPECT_TRUE(Same(Box(empty), RECT{10, 10, 30, 30}));
  DeleteObject(r);
  DeleteObject(empty);
}

TEST(GdiRegion, CombineModes) {
  struct Row {
    int mode;
    int result;
    RECT box;
    // Pixel count, needed because the box alone can't tell OR from XOR: two squares of 100
    // overlapping in 25 give 100 + 100 - 25 = 175 for OR and 175 - 25 = 150 for XOR.
    int area;
  } rows[] = {
      {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, 25},
      {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, 175},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, 150},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, 75},
      {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, 100},
  };
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15);
  for (const Row& r : rows) {
    // CombineRgn writes into an existing region and does not create one, so each mode gets a fresh
    // empty destination.
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, r.mode), r.result) << r.mode;
    EXPECT_TRUE(Same(Box(d), r.box)) << r.mode;
    int area = 0;
    // Summing gives the true area only because the region's rectangles do not overlap.
    for (QRect rc : *pwgdi::RegionOf(d)) area += rc.width() * rc.height();
    EXPECT_EQ(area, r.area) << r.mode;
    DeleteObject(d);
  }
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  // AND needs both sources, so a missing second one is an error; RGN_COPY below reads only the
  // first and accepts 0.
  EXPECT_EQ(CombineRgn(d, a, 0, RGN_AND), ERROR);
  EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
  EXPECT_EQ(CombineRgn(d, a, 0, RGN_COPY), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(d, a));
  EXPECT_EQ(OffsetRgn(d, 3, -2), SIMPLEREGION);
  EXPECT_TRUE(Same(Box(d), RECT{3, -2, 13, 8}));
  // The moved copy has the same size and shape, so equality takes position into account.
  EXPECT_FALSE(EqualRgn(d, a));
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(d);
}

TEST(GdiRegion, EqualityIsByPixelsNotByHowTheRegionWasBuilt) {
  HRGN whole = CreateRectRgn(0, 0, 10, 4);
  HRGN left = CreateRectRgn(0, 0, 5, 4), right = CreateRectRgn(5, 0, 10, 4);
  HRGN joined = CreateRectRgn(0, 0, 0, 0);
  // The halves meet at x = 5 without sharing a column, since the left one ends before its right
  // edge; the union must show no seam there.
  CombineRgn(joined, left, right, RGN_OR);
  EXPECT_TRUE(EqualRgn(whole, joined));
  POINT square[] = {{0, 0}, {10, 0}, {10, 4}, {0, 4}};
  // The polygon's corners lie on the rectangle's edges, so its right and bottom edges have to be
  // left out in the same way for the two to match.
  HRGN poly = CreatePolygonRgn(square, 4, ALTERNATE);
  EXPECT_TRUE(EqualRgn(whole, poly));
  for (HRGN r : {whole, left, right, joined, poly}) DeleteObject(r);
}

TEST(GdiRegion, ShapedRegionsCoverWhatTheShapeCallsCover) {
  // An elliptic region is what Ellipse with a thin pen paints; filling it shows the same picture.
  Canvas a(14, 14), b(14, 14);
  HRGN e = CreateEllipticRgn(2, 2, 12, 12);
  FillRgn(a.dc, e, HBRUSH(GetStockObject(BLACK_BRUSH)));
  // A black brush matches the context's initial black pen, so outline and interior form one solid
  // shape that can be compared with the filled region.
  SelectObject(b.dc, GetStockObject(BLACK_BRUSH));
  Ellipse(b.dc, 2, 2, 12, 12);
  EXPECT_EQ(a.Dump(), b.Dump());
  HRGN rr = CreateRoundRectRgn(1, 1, 13, 13, 6, 6);
  Canvas c(14, 14), d(14, 14);
  FillRgn(c.dc, rr, HBRUSH(GetStockObject(BLACK_BRUSH)));
  SelectObject(d.dc, GetStockObject(BLACK_BRUSH));
  RoundRect(d.dc, 1, 1, 13, 13, 6, 6);
  EXPECT_EQ(c.Dump(), d.Dump());
  DeleteObject(e);
  DeleteObject(rr);
}

TEST(GdiRegion, FrameInvertAndPaint) {
  Canvas c(8, 6);
  HRGN r = CreateRectRgn(1, 1, 7, 5);
  // The side bars are 2 wide and the top and bottom bars 1 high. The region covers columns 1 to 6
  // and rows 1 to 4, which leaves a hole at columns 3 to 4, rows 2 to 3.
  FrameRgn(c.dc, r, HBRUSH(GetStockObject(BLACK_BRUSH)), 2, 1);
  EXPECT_EQ(c.Dump(), Rows({"........", ".######.", ".##..##.", ".##..##.", ".######.", "........"}));
  // Inverting the whole region turns the frame white and the hole black.
  InvertRgn(c.dc, r);
  EXPECT_EQ(c.Dump(), Rows({"........", "........", "...##...", "...##...", "........", "........"}));
  SelectObject(c.dc, GetStockObject(GRAY_BRUSH));
  SetViewportOrgEx(c.dc, 1, 0, nullptr);  // region coordinates are logical
  // PaintRgn takes the context's selected brush; with the origin moved by 1, columns 1 to 6 land
  // on 2 to 7.
  PaintRgn(c.dc, r);
  EXPECT_EQ(c.Dump(), Rows({"........", "..oooooo", "..oooooo", "..oooooo", "..oooooo", "........"}));
  DeleteObject(r);
}

TEST(GdiClip, SelectIntersectExcludeAndRead) {
  Canvas c(10, 4);
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
  EXPECT_TRUE(Same(box, RECT{0, 0, 10, 4}));
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(c.dc, got), 0);  // none selected
  EXPECT_EQ(IntersectClipRect(c.dc, 1, 0, 9, 4), SIMPLEREGION);
  // Columns 1 to 8 lose 4 and 5, leaving two separate pieces, hence a complex region whose box is
  // still the full 1 to 9.
  EXPECT_EQ(ExcludeClipRect(c.dc, 4, 0, 6, 4), COMPLEXREGION);
  EXPECT_EQ(GetClipRgn(c.dc, got), 1);
  EXPECT_TRUE(Same(Box(got), RECT{1, 0, 9, 4}));
  EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
  EXPECT_TRUE(Same(box, RECT{1, 0, 9, 4}));
  EXPECT_FALSE(PtVisible(c.dc, 4, 1));
  EXPECT_TRUE(PtVisible(c.dc, 3, 1));
  RECT all{0, 0, 10, 4};
  FillRect(c.dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Dump(), Rows({".###..###.", ".###..###.", ".###..###.", ".###..###."}));
  // The clip is in device pixels: a moved origin does not move it.
  SetWindowOrgEx(c.dc, 5, 0, nullptr);
  EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
  // The box comes back in logical units: device column 1 plus the window origin 5 is 6.
  EXPECT_EQ(box.left, 6);
  EXPECT_EQ(SelectClipRgn(c.dc, 0), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(c.dc, got), 0);
  HRGN band = CreateRectRgn(0, 1, 10, 2);
  EXPECT_EQ(ExtSelectClipRgn(c.dc, band, RGN_AND), SIMPLEREGION);  // with no clip: the region
  EXPECT_EQ(GetClipRgn(c.dc, got), 1);
  // The window origin is still 5 here, yet the band comes back unchanged, as clip regions are
  // given and read in device pixels.
  EXPECT_TRUE(EqualRgn(got, band));
  DeleteObject(band);
  DeleteObject(got);
}

TEST(GdiPath, FiguresBecomeRegionsFillsAndClips) {
  HDC dc = CreateCompatibleDC(0);
  // An empty bracket makes no region.
  ASSERT_TRUE(BeginPath(dc));
  ASSERT_TRUE(EndPath(dc));
  EXPECT_EQ(PathToRegion(dc), 0u);
  EXPECT_EQ(PathToRegion(dc), 0u);  // no path any more
  // Shapes in a bracket draw nothing and cover what they would have covered.
  ASSERT_TRUE(BeginPath(dc));
  Rectangle(dc, 2, 2, 8, 6);
  ASSERT_TRUE(EndPath(dc));
  HRGN r = PathToRegion(dc);
  ASSERT_NE(r, 0u);
  HRGN rect = CreateRectRgn(2, 2, 8, 6);
  EXPECT_TRUE(EqualRgn(r, rect));
  DeleteObject(r);
  // Lines make a figure; an ellipse path gives close to the elliptic region.
  BeginPath(dc);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 10, 0);
  LineTo(dc, 10, 10);
  // Closing joins (10, 10) back to (0, 0), so the figure is the half above the diagonal: (9, 1)
  // lies inside, (1, 9) outside.
  CloseFigure(dc);
  EndPath(dc);
  r = PathToRegion(dc);
  ASSERT_NE(r, 0u);
  EXPECT_TRUE(PtInRegion(r, 9, 1));
  EXPECT_FALSE(PtInRegion(r, 1, 9));
  DeleteObject(r);
  BeginPath(dc);
  Ellipse(dc, 0, 0, 40, 30);
  EndPath(dc);
  r = PathToRegion(dc);
  HRGN e = CreateEllipticRgn(0, 0, 40, 30), diff = CreateRectRgn(0, 0, 0, 0);
  int differing = 0;
  // XOR keeps just the pixels on which the two regions disagree. A few edge pixels may differ, at
  // most 8, but the boxes must match exactly.
  CombineRgn(diff, r, e, RGN_XOR);
  for (QRect rc : *pwgdi::RegionOf(diff)) differing += rc.width() * rc.height();
  EXPECT_LE(differing, 8);
  EXPECT_TRUE(Same(Box(r), Box(e)));
  for (HRGN x : {r, e, diff, rect}) DeleteObject(x);
  DeleteDC(dc);

  Canvas c(10, 6);
  SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
  BeginPath(c.dc);
  POINT tri[] = {{0, 0}, {6, 0}, {0, 6}};
  Polygon(c.dc, tri, 3);
  EndPath(c.dc);
  EXPECT_EQ(c.Dump(), Rows({"..........", "..........", "..........", "..........", "..........",
                            ".........."}));
  // Row y of the triangle gets 6 - y pixels, from six at the top to one at the bottom.
  EXPECT_TRUE(FillPath(c.dc));
  EXPECT_EQ(c.Dump(), Rows({"######....", "#####.....", "####......", "###.......", "##........",
                            "#........."}));
  EXPECT_FALSE(FillPath(c.dc));  // used up
  BeginPath(c.dc);
  Rectangle(c.dc, 7, 0, 9, 6);
  EndPath(c.dc);
  // RGN_COPY makes the path the whole clip, columns 7 and 8, so the grey fill leaves column 9
  // white and the earlier black triangle untouched.
  EXPECT_TRUE(SelectClipPath(c.dc, RGN_COPY));
  RECT all{0, 0, 10, 6};
  FillRect(c.dc, &all, HBRUSH(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(c.At(7, 3), 0x808080u);
  EXPECT_EQ(c.At(9, 3), 0xFFFFFFu);
  EXPECT_EQ(c.At(0, 0), 0u);
}

// Builds a BMP file in memory: a 14-byte file header, a 40-byte info header, the colour table,
// then the pixels as given. Callers must pad each row to four bytes themselves and list the bottom
// row first when the height is positive.
std::vector<uint8_t> Bmp(int w, int h, int bpp, const std::vector<RGBQUAD>& table,
                         const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> f(14 + 40 + table.size() * 4);
  // Copies bytes because offsets 2 and 10 are not aligned for a 32-bit store, and asks for
  // f.data() on each call because the later insert may move the buffer.
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(f.data() + at, &v, 4); };
  f[0] = 'B';
  f[1] = 'M';
  // Before the pixels are appended, the size equals the offset at which they start; the full file
  // size can only be written after the insert.
  put32(10, uint32_t(f.size()));
  BITMAPINFOHEADER hd{40, w, h, 1, WORD(bpp), BI_RGB, 0, 0, 0, DWORD(table.size()), 0};
  std::memcpy(f.data() + 14, &hd, 40);
  std::memcpy(f.data() + 54, table.data(), table.size() * 4);
  f.insert(f.end(), pixels.begin(), pixels.end());
  put32(2, uint32_t(f.size()));
  return f;
}

TEST(GdiBmp, FilesBecomeSectionsAndDamagedOnesAreRefused) {
  // RGBQUAD stores blue, green, red, so {0, 0, 255, 0} is red.
  std::vector<RGBQUAD> table = {{0, 0, 255, 0}, {255, 0, 0, 0}};
  auto file = Bmp(2, 2, 1, table, {0x80, 0, 0, 0, 0x40, 0, 0, 0});
  HBITMAP bm = pwgdi::CreateDIBSectionFromBMP(file.data(), file.size());
  ASSERT_NE(bm, 0u);
  DIBSECTION ds{};
  GetObject(bm, sizeof ds, &ds);
  EXPECT_EQ(ds.dsBmih.biHeight, 2);  // bottom-up, as in the file
  EXPECT_EQ(ds.dsBmih.biBitCount, 1);
  QImage img = pwgdi::BitmapToImage(bm);
  // The first file row (1 0) is the bottom one; entry 0 is red, entry 1 blue.
  EXPECT_EQ(img.pixel(0, 1), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(1, 0), qRgb(0, 0, 255));
  DeleteObject(bm);
  struct Damage {
    const char* what;
    size_t at;
    uint8_t value;
  } damages[] = {{"not BM", 0, 'X'}, {"depth 7", 14 + 14, 7}, {"run-length at one bit", 14 + 16, 1},
                 {"more colours than the depth holds", 14 + 32, 3}};
  // Each case changes one byte of a fresh copy, so a refusal can be traced to that field. Offsets
  // of 14 and more point into the info header; a one-bit image holds two colours, so a count of 3
  // is too many.
  for (const Damage& d : damages) {
    auto bad = file;
    bad[d.at] = d.value;
    EXPECT_EQ(pwgdi::CreateDIBSectionFromBMP(bad.data(), bad.size()), 0u) << d.what;
  }
  auto cut = file;
  // The byte removed is only padding of the last row, and even that makes the file too short.
  cut.resize(cut.size() - 1);
  EXPECT_EQ(pwgdi::CreateDIBSectionFromBMP(cut.data(), cut.size()), 0u) << "pixels cut short";
  EXPECT_EQ(pwgdi::LoadBMPFile("/nonexistent/file.bmp"), 0u);
}

TEST(GdiBmp, RunLengthImagesAreUnpacked) {
  std::vector<RGBQUAD> table(4, RGBQUAD{0, 0, 0, 0});
  table[1] = {255, 255, 255, 0};
  // Bottom row: runs of three 1s, one 0, one 1; top row: five literal pixels (padded to even).
  std::vector<uint8_t> rle = {3, 1, 1, 0, 1, 1, 0, 0, 0, 5, 0, 0, 1, 0, 0, 0, 0, 1};
  // The bytes read as 3x1, 1x0, 1x1, end of line (0 0), then 0 5 for five literals 0 0 1 0 0 with
  // a pad byte, and end of bitmap (0 1).
  auto file = Bmp(5, 2, 8, table, rle);
  BITMAPINFOHEADER hd;
  std::memcpy(&hd, file.data() + 14, 40);
  // Bmp always writes BI_RGB, so the header is patched through an aligned copy.
  hd.biCompression = BI_RLE8;
  std::memcpy(file.data() + 14, &hd, 40);
  HBITMAP bm = pwgdi::CreateDIBSectionFromBMP(file.data(), file.size());
  ASSERT_NE(bm, 0u);
  QImage img = pwgdi::BitmapToImage(bm);
  // Listed top row first, the reverse of the order in the file.
  const char* want[2] = {"..#..", "###.#"};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(img.pixel(x, y) == qRgb(255, 255, 255), want[y][x] == '#') << x << "," << y;
  DeleteObject(bm);
  auto cut = file;
  // Of the 18 bytes 11 remain, so the run still announces five pixels but only one follows.
  cut.resize(cut.size() - 7);  // the literal run loses its pixels
  EXPECT_EQ(pwgdi::CreateDIBSectionFromBMP(cut.data(), cut.size()), 0u);
}

}  // namespace
