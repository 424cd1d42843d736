#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "platform/metafile/metafile.h"
#include "tests/platform/gdi_canvas.h"

namespace {

using namespace pwgdiplus;
using namespace pwmetafile;

// Drawing with the stand-in on a metafile context records drawing calls: solid fills and pens
// as polygons, other brushes as bitmaps clipped to their shape.
TEST(GdiplusMetafile, DrawingOnARecordingContextBecomesRecords) {
  const HDC rec = CreateEnhMetaFileW(0, nullptr, nullptr, nullptr);
  SetPixelV(rec, 0, 0, RGB(255, 255, 255));
  SetPixelV(rec, 19, 19, RGB(255, 255, 255));
  {
    Graphics g(rec);
    ASSERT_EQ(g.GetLastStatus(), Ok);
    SolidBrush red(Color(255, 0, 0));
    g.FillRectangle(&red, 2, 2, 6, 6);
    HatchBrush hatch(HatchStyleHorizontal, Color(0, 0, 255), Color(255, 255, 0));
    g.FillRectangle(&hatch, 10, 2, 8, 8);
    Pen pen(Color(0, 0, 0), 2);
    g.TranslateTransform(0, 14);
    g.DrawLine(&pen, 2, 2, 18, 2);
    EXPECT_EQ(g.Flush(), Ok);
  }
  const HENHMETAFILE emf = CloseEnhMetaFile(rec);
  std::multiset<uint32_t> types;
  EnumEnhRecords(emf, [&](const EmfRecord& r) {
    types.insert(r.type);
    return true;
  });
  EXPECT_EQ(types.count(EMR_POLYPOLYGON), 3u);  // red square, the clip path, the line's outline
  EXPECT_EQ(types.count(EMR_SELECTCLIPPATH), 1u);
  EXPECT_EQ(types.count(EMR_STRETCHDIBITS), 1u);
  gditest::Canvas c(20, 20);
  const RECT r{0, 0, 20, 20};
  ASSERT_TRUE(PlayEnhMetaFile(c.dc, emf, &r));
  EXPECT_EQ(c.At(4, 4), 0xFF0000u);
  EXPECT_EQ(c.At(12, 2), 0x0000FFu);  // hatch line
  EXPECT_EQ(c.At(12, 3), 0xFFFF00u);  // hatch back
  EXPECT_EQ(c.At(9, 4), 0xFFFFFFu);   // outside both
  EXPECT_EQ(c.At(10, 16), 0u);        // the line, moved by the world transform
  DeleteEnhMetaFile(emf);
}

// A dashed pen thinner than a pixel of the recording is recorded as a hairline, one polyline per
// dash, each dash its lengths in widths of the pen: readers of the metafile show its dashes.
TEST(GdiplusMetafile, AThinDashedPenKeepsItsDashes) {
  const HDC rec = CreateEnhMetaFileW(0, nullptr, nullptr, nullptr);
  SetPixelV(rec, 0, 0, RGB(255, 255, 255));
  SetPixelV(rec, 39, 9, RGB(255, 255, 255));
  {
    Graphics g(rec);
    Pen pen(Color(0, 0, 0), 0.5f);
    const float dashes[2] = {8, 8};  // 4 units on, 4 off
    pen.SetDashPattern(dashes, 2);
    g.DrawLine(&pen, 2, 5, 34, 5);
    Pen solid(Color(0, 0, 0), 0.5f);
    g.DrawLine(&solid, 2, 8, 34, 8);
  }
  const HENHMETAFILE emf = CloseEnhMetaFile(rec);
  int lines = 0;
  EnumEnhRecords(emf, [&](const EmfRecord& r) {
    lines += r.type == EMR_POLYLINE || r.type == EMR_POLYLINE16;
    return true;
  });
  EXPECT_EQ(lines, 4 + 1) << "four dashes over 32 units, one solid line";
  gditest::Canvas c(40, 10);
  const RECT r{0, 0, 40, 10};
  ASSERT_TRUE(PlayEnhMetaFile(c.dc, emf, &r));
  EXPECT_EQ(c.At(4, 5), 0u) << "in the first dash";
  EXPECT_EQ(c.At(8, 5), 0xFFFFFFu) << "in the first gap";
  EXPECT_EQ(c.At(8, 8), 0u) << "the solid line";
  DeleteEnhMetaFile(emf);
}

}  // namespace
