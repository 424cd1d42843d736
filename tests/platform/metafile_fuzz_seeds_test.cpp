// The seed corpus of the metafile fuzz target, made by the program's own recorders and
// converters and stored under the fixtures. With PW_WRITE_FUZZ_SEEDS=1 the test writes them
// afresh; either way each must read and play.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <string>
#include <vector>

#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/metafile/metafile.h"
#include "tests/platform/gdi_canvas.h"
#include "tests/support/metafile_byte_builder.h"

namespace {

using namespace pwmetafile;
using Bytes = std::vector<uint8_t>;

// Shapes, lines, curves, text with and without advances, a clip, a path, blits and patterns.
void DrawEverything(HDC dc) {
  const HPEN dash = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
  const HBRUSH solid = CreateSolidBrush(RGB(0, 0, 255));
  const HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 128, 0));
  SelectObject(dc, dash);
  SelectObject(dc, solid);
  Rectangle(dc, 1, 1, 12, 9);
  RoundRect(dc, 2, 2, 14, 10, 4, 3);
  SelectObject(dc, hatch);
  Ellipse(dc, 3, 0, 15, 11);
  Pie(dc, 0, 0, 10, 10, 10, 0, 0, 10);
  Chord(dc, 4, 4, 15, 11, 0, 0, 15, 11);
  Arc(dc, 1, 1, 9, 9, 9, 5, 1, 5);
  MoveToEx(dc, 0, 11, nullptr);
  LineTo(dc, 15, 0);
  const POINT tri[3] = {{0, 0}, {10, 0}, {5, 8}};
  Polygon(dc, tri, 3);
  const POINT two[6] = {{0, 0}, {4, 0}, {4, 4}, {10, 10}, {14, 10}, {14, 11}};
  // Splits the six points into two closed triangles, points 0 to 2 and points 3 to 5; the counts
  // must add up to no more than the array holds.
  const INT counts[2] = {3, 3};
  PolyPolygon(dc, two, counts, 2);
  const POINT curve[4] = {{0, 5}, {5, 0}, {10, 11}, {15, 5}};
  PolyBezier(dc, curve, 4);
  LOGFONTW lf{};
  lf.lfHeight = -9;
  const char16_t face[] = u"Arial";
  // Six characters are the five letters and the closing zero.
  std::copy(face, face + 6, lf.lfFaceName);
  const HFONT font = pwfonts::CreateFontIndirectW(&lf);
  const HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(20, 30, 40));
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 1, 1, u"Ab", 2);
  // Each entry is the step from one character's origin to the next: x starts at 2, y at 2 + 4 = 6,
  // z at 6 + 5 = 11.
  const INT dx[3] = {4, 5, 6};
  const RECT box{0, 0, 15, 11};
  ExtTextOutW(dc, 2, 3, ETO_CLIPPED, &box, u"xyz", 3, dx);
  // No characters at all, yet ETO_OPAQUE still fills the box with the background colour, although
  // the background mode is TRANSPARENT.
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &box, u"", 0, nullptr);
  SelectObject(dc, oldFont);
  pwfonts::DeleteFont(font);
  BeginPath(dc);
  MoveToEx(dc, 2, 2, nullptr);
  LineTo(dc, 12, 4);
  LineTo(dc, 6, 10);
  CloseFigure(dc);
  EndPath(dc);
  StrokeAndFillPath(dc);
  // The two clip calls hold only until RestoreDC, where -1 takes back the latest saved state;
  // otherwise they would also cut the blits and shapes below.
  SaveDC(dc);
  IntersectClipRect(dc, 1, 1, 13, 10);
  ExcludeClipRect(dc, 4, 4, 6, 6);
  // Painted with the selected hatch. It covers x 2 to 5 and y 3 to 7, less the excluded square at
  // x and y 4 to 5, so 20 - 4 = 16 units remain.
  PatBlt(dc, 2, 3, 4, 5, PATCOPY);
  RestoreDC(dc, -1);
  const BITMAPINFO bi = gditest::Info32(2, 2);
  const uint32_t px[4] = {0xFF, 0xFF00, 0xFF0000, 0};
  StretchDIBits(dc, 0, 8, 4, 4, 0, 0, 2, 2, px, &bi, DIB_RGB_COLORS, SRCCOPY);
  const HBITMAP mono = CreateBitmap(8, 8, 1, 1, "\xAA\x00\x55\x00\xAA\x00\x55\x00\xAA\x00\x55\x00\xAA\x00\x55\x00");
  const HBRUSH pattern = CreatePatternBrush(mono);
  SelectObject(dc, pattern);
  Rectangle(dc, 8, 0, 16, 8);
  SetPixelV(dc, 3, 3, RGB(1, 2, 3));
  // The dashed pen and the pattern brush are still selected here, and GDI objects must be out of
  // the context before they are deleted.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pattern);
  DeleteObject(mono);
  DeleteObject(dash);
  DeleteObject(solid);
  DeleteObject(hatch);
}

Bytes Enhanced() {
  const RECT frame{0, 0, 400, 300};
  // The description is two strings, each ended by a zero, and one more zero ends the list; the
  // literal's own terminator supplies that last one.
  const HDC dc = CreateEnhMetaFileW(0, nullptr, &frame, u"Seed\0Everything\0");
  DrawEverything(dc);
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  // Asked with no buffer, the call returns the size needed; the second call fills a buffer of just
  // that size. The other getters below work the same way.
  Bytes b(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, UINT(b.size()), b.data());
  DeleteEnhMetaFile(emf);
  return b;
}

Bytes ConvertedToWindows() {
  const Bytes emfBytes = Enhanced();
  const HENHMETAFILE emf = SetEnhMetaFileBits(UINT(emfBytes.size()), emfBytes.data());
  Bytes b(GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, 0));
  GetWinMetaFileBits(emf, UINT(b.size()), b.data(), MM_ANISOTROPIC, 0);
  DeleteEnhMetaFile(emf);
  return b;
}

Bytes Recorded() {
  const HDC dc = CreateMetaFileW(nullptr);
  // The window extent has no effect in the default MM_TEXT mode, so the mode comes first. These
  // records give the picture its 16 by 12 extent.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, 16, 12, nullptr);
  DrawEverything(dc);
  const HMETAFILE mf = CloseMetaFile(dc);
  Bytes b(GetMetaFileBitsEx(mf, 0, nullptr));
  GetMetaFileBitsEx(mf, UINT(b.size()), b.data());
  DeleteMetaFile(mf);
  return b;
}

Bytes Placeable() {
  Bytes b = MakePlaceableHeader(0, 0, 16, 12, 96);
  const Bytes body = Recorded();
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// The records other programs write, all in one picture, after a black brush and pen.
Bytes Foreign() {
  mftest::EmfBuilder b(16, 12);
  // The high bit marks a stock object, not an index into the metafile's own handle table, so no
  // create record is needed.
  b.Add(EMR_SELECTOBJECT, {0x80000000u | BLACK_BRUSH});
  b.Add(EMR_RECTANGLE, {1, 1, 6, 6});
  mftest::ForEachForeignRecord(
      [&](const char*, uint32_t type, const mftest::Words& v, const Bytes& tail) { b.AddWithTail(type, v, tail); });
  return b.Finish();
}

Bytes ForeignWindows() {
  WmfWriter w;
  w.Add(META_CREATEREGION, {0, 6, 0, 0, 38, 1, 10, 0, 0, 16, 12, 2, 0, 12, 0, 16, 2});
  w.NoteObjects(1);
  // Windows metafile objects are known by slot number: the region just created is the first object
  // and so sits in slot 0.
  w.Add(META_SELECTCLIPREGION, {0});
  w.Add(META_OFFSETCLIPRGN, {1, 1});
  w.Add(META_OFFSETWINDOWORG, {1, 1});
  w.Add(META_OFFSETVIEWPORTORG, {1, 1});
  w.Add(META_SETMAPMODE, {MM_ANISOTROPIC});
  w.Add(META_SCALEWINDOWEXT, {1, 1, 1, 1});
  w.Add(META_SCALEVIEWPORTEXT, {1, 1, 1, 1});
  // The raster operation comes low word first, 0x00CC0020 being SRCCOPY, and the parameters run
  // last to first: source size 2 by 2 at 0, 0, then target size 8 by 8 at 2, 2. The bitmap
  // follows.
  std::vector<uint16_t> stretch{0x0020, 0x00CC, 2, 2, 0, 0, 8, 8, 2, 2};
  const std::vector<uint16_t> bm = mftest::Bitmap16Of24();
  stretch.insert(stretch.end(), bm.begin(), bm.end());
  w.AddRaw(META_STRETCHBLT, stretch);
  // The form without a bitmap, which has a spare word after the source position. Operation
  // 0x00000042 is BLACKNESS, filling 5 wide by 3 high at x 1, y 7.
  w.Add(META_BITBLT, {0x0042, 0x0000, 0, 0, 0, 3, 5, 7, 1});
  std::vector<uint16_t> band{0, 1, 0, 0, 0, 2, 2, 3, 3, 40, 0, 2, 0, 2, 0, 1, 32};
  // Nine parameter words, twenty for the 40-byte bitmap header and four for one scan line of two
  // 32-bit pixels. The zeros added finish the header and make the pixels black; one line is
  // enough, as the scan count is 1.
  band.resize(9 + 20 + 4, 0);
  w.AddRaw(META_SETDIBTODEV, band);
  return w.Finish();
}

TEST(MetafileFuzzSeeds, TheSeedsReadAndPlay) {
  const std::string dir = std::string(PW_TEST_FIXTURES_DIR) + "/metafile-seeds/";
  struct Seed {
    const char* file;
    bool enhanced;
    // Called only when the seeds are being written; an ordinary run tests the stored bytes and
    // never runs the recorders.
    std::function<Bytes()> make;
  };
  const Seed seeds[] = {{"everything.emf", true, Enhanced},
                        {"converted.wmf", false, ConvertedToWindows},
                        {"recorded.wmf", false, Recorded},
                        {"placeable.wmf", false, Placeable},
                        {"foreign.emf", true, Foreign},
                        {"foreign.wmf", false, ForeignWindows}};
  for (const Seed& s : seeds) {
    SCOPED_TRACE(s.file);
    QFile file(QString::fromStdString(dir + s.file));
    if (qgetenv("PW_WRITE_FUZZ_SEEDS") == "1") {
      QDir().mkpath(QString::fromStdString(dir));
      const Bytes bytes = s.make();
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
      // Closing puts the bytes on disk and lets the same QFile be opened again for reading, so a
      // fresh seed is checked from its stored form too.
      file.close();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    const Bytes bytes(stored.begin(), stored.end());
    gditest::Canvas canvas(16, 12);
    if (s.enhanced) {
      EXPECT_EQ(PlayEmfBytes(canvas.dc, bytes.data(), bytes.size(), RECT{0, 0, 16, 12}),
                MetafileStatus::Ok);
    } else {
      std::vector<WmfRecord> records;
      ASSERT_EQ(ReadPlaceableWmf(bytes.data(), bytes.size(), &records), MetafileStatus::Ok);
      // The reader is given the whole file, with or without the placeable header, but the player
      // gets only what follows it, so its length is skipped where one is found.
      const size_t skip = ReadPlaceableHeader(bytes.data(), bytes.size(), nullptr) ? kPlaceableBytes : 0;
      EXPECT_EQ(PlayWmfBytes(canvas.dc, bytes.data() + skip, bytes.size() - skip), MetafileStatus::Ok);
    }
    // A status of Ok alone would also pass a picture that leaves the canvas blank.
    EXPECT_NE(canvas.Dump(), gditest::Rows({"................", "................", "................",
                                            "................", "................", "................",
                                            "................", "................", "................",
                                            "................", "................", "................"}))
        << "the seed draws something";
  }
}

}  // namespace
