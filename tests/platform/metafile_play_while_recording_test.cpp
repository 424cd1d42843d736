// A picture played onto a context record by record while it is recorded gives the pixels of the
// same picture recorded whole, then played; and only a recording it can place takes the request.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/metafile/metafile.h"
#include "tests/platform/gdi_canvas.h"

namespace {

using namespace pwmetafile;

std::vector<uint32_t> Pixels(const gditest::Canvas& c) {
  std::vector<uint32_t> out;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) out.push_back(c.At(x, y));
  return out;
}

size_t RecordCount(HENHMETAFILE emf) {
  size_t n = 0;
  EnumEnhRecords(emf, [&](const EmfRecord&) { return ++n, true; });
  return n;
}

// Objects made, selected and deleted along the way (a brush a shape, as a chart's markers are),
// a saved and restored state, a clip, a dashed pen and a mapping of its own.
void DrawPicture(HDC dc) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 40, 30, nullptr);
  SetViewportExtEx(dc, 40, 30, nullptr);
  for (int i = 0; i < 6; ++i) {
    const HBRUSH b = CreateSolidBrush(RGB(40 * i, 255 - 40 * i, 90));
    const HGDIOBJ oldBrush = SelectObject(dc, b);
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const POINT shape[4] = {{2 + 6 * i, 3}, {7 + 6 * i, 5}, {5 + 6 * i, 12}, {1 + 6 * i, 9}};
    const INT counts[1] = {4};
    PolyPolygon(dc, shape, counts, 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(b);
  }
  SaveDC(dc);
  IntersectClipRect(dc, 0, 14, 20, 30);
  const HPEN pen = CreatePen(PS_DASH, 1, RGB(200, 0, 0));
  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Rectangle(dc, 3, 16, 30, 27);
  RestoreDC(dc, -1);
  MoveToEx(dc, 0, 29, nullptr);
  LineTo(dc, 39, 15);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(PlayWhileRecording, GivesThePixelsOfRecordingWholeThenPlaying) {
  const RECT frame{0, 0, 1057, 793};  // 40 by 30 pixels of the screen, in 0.01 mm
  struct Row {
    const char* name;
    RECT target;
  } rows[] = {
      {"the picture's own size", {0, 0, 40, 30}},
      {"enlarged and moved", {3, 2, 43, 52}},
      {"reduced", {0, 0, 17, 11}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    gditest::Canvas whole(48, 56), streamed(48, 56);
    const HDC rec = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
    DrawPicture(rec);
    const HENHMETAFILE kept = CloseEnhMetaFile(rec);
    ASSERT_NE(kept, 0u);
    ASSERT_TRUE(PlayEnhMetaFile(whole.dc, kept, &row.target));
    EXPECT_GT(RecordCount(kept), 20u);
    DeleteEnhMetaFile(kept);

    HENHMETAFILE empty = 0;
    {
      PlayWhileRecording playing(streamed.dc, row.target);
      const HDC live = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
      EXPECT_TRUE(playing.Taken());
      DrawPicture(live);
      empty = CloseEnhMetaFile(live);
    }
    ASSERT_NE(empty, 0u);
    EXPECT_EQ(Pixels(streamed), Pixels(whole));
    const std::vector<uint32_t> white(Pixels(whole).size(), 0xFFFFFFu);
    EXPECT_NE(Pixels(whole), white) << "the picture draws";
    // The records went to the context, not into the metafile: a header and an end.
    EXPECT_EQ(RecordCount(empty), 2u);
    DeleteEnhMetaFile(empty);
    // The context's own state is as the caller left it.
    EXPECT_EQ(GetCurrentObject(streamed.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(streamed.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  }
}

// Solid fills of the drawing stand-in, as a chart's lines and markers are drawn, between calls
// that draw with the context's own pen, brush and fill rule: the first before anything is
// selected, others over a program pen, a hatch and the winding rule, a ring whose hole the
// alternate rule leaves, and one made while a path is open, which only the path takes.
void DrawWithTheStandIn(HDC dc) {
  using namespace pwgdiplus;
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 40, 30, nullptr);
  SetViewportExtEx(dc, 40, 30, nullptr);
  {
    Graphics g(dc);
    SolidBrush blue(Color(0, 0, 255));
    g.FillRectangle(&blue, 1, 1, 5, 4);
  }
  Rectangle(dc, 1, 6, 6, 10);
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
  const HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 120, 0));
  SelectObject(dc, pen);
  SelectObject(dc, hatch);
  SetPolyFillMode(dc, WINDING);
  {
    Graphics g(dc);
    g.TranslateTransform(8, 0);
    SolidBrush green(Color(0, 160, 0));
    GraphicsPath ring;
    ring.AddRectangle(RectF(0, 0, 10, 10));
    ring.AddRectangle(RectF(3, 3, 4, 4));
    g.FillPath(&green, &ring);
    Pen thick(Color(90, 0, 90), 3);
    g.DrawLine(&thick, 0, 14, 30, 12);
  }
  const POINT star[5] = {{20, 29}, {25, 15}, {30, 29}, {17, 20}, {33, 20}};
  Polygon(dc, star, 5);
  Rectangle(dc, 2, 18, 14, 28);
  BeginPath(dc);
  {
    Graphics g(dc);
    SolidBrush red(Color(255, 0, 0));
    g.FillRectangle(&red, 34, 2, 5, 20);
  }
  EndPath(dc);
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  FillPath(dc);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(hatch);
}

TEST(PlayWhileRecording, FillsOfTheStandInGiveThePixelsOfRecordingWholeThenPlaying) {
  const RECT frame{0, 0, 1057, 793};
  struct Row {
    const char* name;
    RECT target;
  } rows[] = {
      {"the picture's own size", {0, 0, 40, 30}},
      {"enlarged and moved", {3, 2, 83, 62}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    gditest::Canvas whole(88, 64), streamed(88, 64);
    const HDC rec = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
    DrawWithTheStandIn(rec);
    const HENHMETAFILE kept = CloseEnhMetaFile(rec);
    ASSERT_NE(kept, 0u);
    ASSERT_TRUE(PlayEnhMetaFile(whole.dc, kept, &row.target));
    DeleteEnhMetaFile(kept);
    {
      PlayWhileRecording playing(streamed.dc, row.target);
      const HDC live = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
      ASSERT_TRUE(playing.Taken());
      DrawWithTheStandIn(live);
      DeleteEnhMetaFile(CloseEnhMetaFile(live));
    }
    EXPECT_EQ(Pixels(streamed), Pixels(whole));
    // The fills drew, and the path took the red one: its place is grey.
    const double sx = (row.target.right - row.target.left) / 40.0;
    const double sy = (row.target.bottom - row.target.top) / 30.0;
    auto at = [&](double x, double y) {
      return whole.At(row.target.left + int(x * sx), row.target.top + int(y * sy));
    };
    EXPECT_EQ(at(3, 2.5), 0x0000FFu);
    EXPECT_EQ(at(9, 5), 0x00A000u);
    EXPECT_EQ(at(13, 5), 0xFFFFFFu) << "the ring's hole";
    EXPECT_EQ(at(36.5, 12), 0x808080u);
    EXPECT_EQ(GetCurrentObject(streamed.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(streamed.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  }
}

TEST(PlayWhileRecording, OnlyTheNextRecordingThatCanBePlacedTakesIt) {
  const RECT frame{0, 0, 1057, 793};
  const RECT target{0, 0, 40, 30};
  gditest::Canvas c(40, 30);
  const std::vector<uint32_t> blank = Pixels(c);
  struct Row {
    const char* name;
    std::function<HDC()> open;
  } refused[] = {
      // Without a frame the picture's place is known only from what it draws, at the end.
      {"no frame", [] { return CreateEnhMetaFileW(0, nullptr, nullptr, nullptr); }},
      {"an empty frame", [] {
         static const RECT none{0, 0, 0, 0};
         return CreateEnhMetaFileW(0, nullptr, &none, nullptr);
       }},
  };
  for (const Row& row : refused) {
    SCOPED_TRACE(row.name);
    PlayWhileRecording playing(c.dc, target);
    const HDC rec = row.open();
    EXPECT_FALSE(playing.Taken());
    DrawPicture(rec);
    const HENHMETAFILE emf = CloseEnhMetaFile(rec);
    EXPECT_GT(RecordCount(emf), 20u);
    DeleteEnhMetaFile(emf);
    EXPECT_EQ(Pixels(c), blank);
  }
  // Taken once: a second recording in the same scope keeps its records.
  PlayWhileRecording playing(c.dc, target);
  const HDC first = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
  const HDC second = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
  EXPECT_TRUE(playing.Taken());
  DrawPicture(second);
  const HENHMETAFILE kept = CloseEnhMetaFile(second);
  EXPECT_GT(RecordCount(kept), 20u);
  DeleteEnhMetaFile(kept);
  EXPECT_EQ(Pixels(c), blank);
  DeleteEnhMetaFile(CloseEnhMetaFile(first));
  // Taken, the request no longer waits, though its scope lives on.
  EXPECT_EQ(PlayWhileRecording::Pending(), nullptr);
}

}  // namespace
