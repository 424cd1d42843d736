/*
 * Builds Windows metafiles by hand with WmfWriter or records them through GDI calls, then reads,
 * damages, converts and plays them. SampleWmf supplies the byte stream for the reading,
 * placeable-header, damage and playback tests. DrawSquareAndLine and DrawTopDownBitmap send the
 * same calls to a recording context and to a canvas, so a played picture can be compared with the
 * directly drawn one. ReadWmf yields WmfRecord entries whose bytes point back into the input
 * buffer, so that buffer has to outlive them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/bytes.h"
#include "platform/metafile/metafile.h"
#include "tests/platform/gdi_canvas.h"

namespace {

using namespace pwmetafile;

// A small picture: a red brush, a black pen, a rectangle and a line; parameters last first.
std::vector<uint8_t> SampleWmf() {
  WmfWriter w;
  // Brush and pen parameters follow the order of their structures: the style comes first, and the
  // colour is split into a low and a high word. The low word 0x00FF holds red 255 and green 0.
  w.Add(META_CREATEBRUSHINDIRECT, {BS_SOLID, 0x00FF, 0x0000, 0});
  w.Add(META_CREATEPENINDIRECT, {PS_SOLID, 1, 0, 0x0000, 0x0000});
  // Sets the object count that WrittenRecordsReadBack expects in the header: one brush and one
  // pen.
  w.NoteObjects(2);
  // Objects are named by their order of creation, so 0 is the brush and 1 the pen. Swapping the
  // two create records would swap these numbers too.
  w.Add(META_SELECTOBJECT, {0});
  w.Add(META_SELECTOBJECT, {1});
  w.Add(META_RECTANGLE, {8, 10, 2, 2});  // bottom, right, top, left
  w.Add(META_MOVETO, {11, 0});           // y, x
  w.Add(META_LINETO, {11, 12});
  w.Add(META_DELETEOBJECT, {0});
  return w.Finish();
}

TEST(MetafileWmf, WrittenRecordsReadBack) {
  const std::vector<uint8_t> bytes = SampleWmf();
  std::vector<WmfRecord> recs;
  WmfHeader h;
  ASSERT_EQ(ReadWmf(bytes.data(), bytes.size(), &recs, &h), MetafileStatus::Ok);
  EXPECT_EQ(h.objects, 2);
  // The header gives the size in 16-bit words and counts itself and the closing record.
  EXPECT_EQ(h.sizeWords * 2, bytes.size());
  // The pen is the longest record: three words of size and function plus five parameters make 8.
  EXPECT_EQ(h.maxRecordWords, 8u);
  std::vector<uint16_t> functions;
  for (const WmfRecord& r : recs) functions.push_back(r.function);
  EXPECT_EQ(functions, (std::vector<uint16_t>{META_CREATEBRUSHINDIRECT, META_CREATEPENINDIRECT,
                                              META_SELECTOBJECT, META_SELECTOBJECT, META_RECTANGLE,
                                              META_MOVETO, META_LINETO, META_DELETEOBJECT, META_EOF}));
  // Record 4 is the rectangle, and its parameter 3 is the left edge because the parameters are
  // stored last first.
  EXPECT_EQ(recs[4].SParam(3), 2);
  EXPECT_EQ(recs[4].Param(9), 0);  // past the record
}

TEST(MetafileWmf, PlaceableHeaderChecksAndSkips) {
  const std::vector<uint8_t> head = MakePlaceableHeader(0, 0, 1440, 720, 1440);
  PlaceableHeader ph;
  ASSERT_TRUE(ReadPlaceableHeader(head.data(), head.size(), &ph));
  EXPECT_EQ(ph.right, 1440);
  EXPECT_EQ(ph.unitsPerInch, 1440);
  EXPECT_EQ(ph.checksum, PlaceableChecksum(head.data()));
  std::vector<uint8_t> file = head;
  const std::vector<uint8_t> body = SampleWmf();
  file.insert(file.end(), body.begin(), body.end());
  std::vector<WmfRecord> recs;
  EXPECT_EQ(ReadPlaceableWmf(file.data(), file.size(), &recs), MetafileStatus::Ok);
  EXPECT_EQ(recs.size(), 9u);
  // The checksum sits in bytes 20 and 21, the last two of the header, so flipping one bit here
  // leaves the metafile behind it intact.
  file[20] ^= 1;  // checksum
  EXPECT_EQ(ReadPlaceableWmf(file.data(), file.size(), &recs), MetafileStatus::BadHeader);
  // The vector still held nine records from the read before; a failed read has to empty it, so
  // that a caller cannot use stale records.
  EXPECT_TRUE(recs.empty());
  EXPECT_FALSE(ReadPlaceableHeader(file.data(), 21, nullptr));
  EXPECT_EQ(ReadPlaceableWmf(file.data(), 10, &recs), MetafileStatus::TooShort);
}

// Takes the bytes by value, so each case damages a copy of its own. The offset is not checked: at
// plus 2 or 4 bytes must lie inside the buffer.
std::vector<uint8_t> Patched(std::vector<uint8_t> b, size_t at, uint32_t v, int bytes) {
  if (bytes == 2) pwbytes::PutU16LE(b.data() + at, uint16_t(v));
  else pwbytes::PutU32LE(b.data() + at, v);
  return b;
}

TEST(MetafileWmf, DamagedDataGetsAStatus) {
  const std::vector<uint8_t> good = SampleWmf();
  // Tries each proper prefix, from no bytes at all up to one byte short of the whole.
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_NE(ReadWmf(good.data(), n, nullptr), MetafileStatus::Ok) << n;
  const size_t first = kWmfHeaderBytes;  // the brush record
  std::vector<WmfRecord> recs;
  ReadWmf(good.data(), good.size(), &recs);
  // Each case spoils one field and leaves the rest valid, so the status names that field. Sizes
  // are in words: a file size of 4 is less than the 9-word header, and a record size of 2 is less
  // than the 3-word record head. The pen cut to 5 words passes the size check but has room for two
  // of its five parameters, which gives BadRecord instead of BadRecordSize.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    MetafileStatus want;
  } cases[] = {
      {"type", Patched(good, 0, 7, 2), MetafileStatus::BadSignature},
      {"header words", Patched(good, 2, 8, 2), MetafileStatus::BadSignature},
      {"size past end", Patched(good, 6, 0x00100000, 4), MetafileStatus::RecordPastEnd},
      {"size below header", Patched(good, 6, 4, 4), MetafileStatus::BadHeader},
      {"record size below head", Patched(good, first, 2, 4), MetafileStatus::BadRecordSize},
      {"record size past end", Patched(good, first, 0x7FFFFFFF, 4), MetafileStatus::RecordPastEnd},
      {"pen record too short", Patched(good, size_t(recs[1].bytes - good.data()), 5, 4),
       MetafileStatus::BadRecord},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadWmf(c.bytes.data(), c.bytes.size(), nullptr), c.want) << c.name;
    // The handle-making call must refuse the same bytes as the reader, with a zero handle as its
    // answer.
    EXPECT_EQ(SetMetaFileBitsEx(UINT(c.bytes.size()), c.bytes.data()), 0u) << c.name;
  }
  // A polygon that claims more points than it holds.
  WmfWriter w;
  // The count says 50 points, or 100 words, while the record holds four words, enough for two
  // points.
  w.Add(META_POLYGON, {50, 0, 0, 1, 1});
  const std::vector<uint8_t> poly = w.Finish();
  EXPECT_EQ(ReadWmf(poly.data(), poly.size(), nullptr), MetafileStatus::BadRecord);
}

TEST(MetafileWmf, PlaybackDrawsTheRecords) {
  const std::vector<uint8_t> bytes = SampleWmf();
  const HMETAFILE mf = SetMetaFileBitsEx(UINT(bytes.size()), bytes.data());
  ASSERT_NE(mf, 0u);
  // With no buffer the call answers the size, which equals that of the bytes handed in.
  EXPECT_EQ(GetMetaFileBitsEx(mf, 0, nullptr), bytes.size());
  gditest::Canvas c(12, 12);
  ASSERT_TRUE(PlayMetaFile(c.dc, mf));
  // The rectangle's right and bottom edges lie outside it: 2 to 10 paints columns 2 to 9, and 2 to
  // 8 paints rows 2 to 7. The line likewise leaves out its end point, so drawing to x 12 fills
  // columns 0 to 11.
  EXPECT_EQ(c.Dump(), gditest::Rows({
                          "............",
                          "............",
                          "..########..",
                          "..#oooooo#..",
                          "..#oooooo#..",
                          "..#oooooo#..",
                          "..#oooooo#..",
                          "..########..",
                          "............",
                          "............",
                          "............",
                          "############",
                      }));
  int n = 0;
  // The callback returns true for records one and two and false for the third, which ends the walk
  // there and makes the enumeration itself return false.
  EXPECT_TRUE(EnumMetaRecords(mf, [&](const WmfRecord&) { return ++n < 3; }) == false);
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(DeleteMetaFile(mf));
  EXPECT_FALSE(PlayMetaFile(c.dc, mf));
}

}  // namespace

namespace {

using namespace pwmetafile;

// Shared by the recording, direct and enhanced-metafile tests, so any change to the shapes also
// changes the record list and the dumps these tests compare.
void DrawSquareAndLine(HDC dc) {
  const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  const HGDIOBJ oldBrush = SelectObject(dc, brush);
  const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, 2, 2, 10, 8);
  MoveToEx(dc, 0, 11, nullptr);
  LineTo(dc, 11, 11);
  // The old objects go back before the brush is deleted, since GDI does not delete a brush that is
  // still selected. In a recording these two calls leave records of their own.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
}

TEST(MetafileWmf, RecordingContextWritesWindowsRecords) {
  const HDC rec = CreateMetaFileW(nullptr);
  ASSERT_NE(rec, 0u);
  DrawSquareAndLine(rec);
  const POINT curve[4] = {{0, 0}, {4, 0}, {8, 4}, {8, 8}};
  // Windows metafiles have no Bezier record, so the recorder has to flatten the curve into points.
  PolyBezier(rec, curve, 4);
  const HMETAFILE mf = CloseMetaFile(rec);
  ASSERT_NE(mf, 0u);
  std::vector<uint16_t> functions;
  EnumMetaRecords(mf, [&](const WmfRecord& r) {
    functions.push_back(r.function);
    return true;
  });
  // The stock pen is written as an object of its own; the curve as a polyline.
  EXPECT_EQ(functions, (std::vector<uint16_t>{META_CREATEBRUSHINDIRECT, META_SELECTOBJECT,
                                              META_CREATEPENINDIRECT, META_SELECTOBJECT,
                                              META_RECTANGLE, META_MOVETO, META_LINETO,
                                              META_CREATEBRUSHINDIRECT, META_SELECTOBJECT,
                                              META_SELECTOBJECT, META_POLYLINE, META_EOF}));
  DeleteMetaFile(mf);
  // A second recording leaves out the curve, so that it holds exactly what DrawSquareAndLine
  // paints on the direct canvas.
  const HDC plain = CreateMetaFileW(nullptr);
  DrawSquareAndLine(plain);
  const HMETAFILE square = CloseMetaFile(plain);
  gditest::Canvas direct(12, 12), played(12, 12);
  DrawSquareAndLine(direct.dc);
  ASSERT_TRUE(PlayMetaFile(played.dc, square));
  EXPECT_EQ(played.Dump(), direct.Dump());
  DeleteMetaFile(square);
}

// A picture of four coloured rows, 32 bits a pixel, from the top down: how an export hands its
// gradients and pictures to the recording context.
void DrawTopDownBitmap(HDC dc) {
  constexpr int w = 8, h = 4;
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = w;
  // A negative height marks the rows as running from the top down.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Pixels are 0x00RRGGBB, which makes the rows red, green, blue and magenta. Four different
  // colours let a flipped row order show up.
  const uint32_t rows[h] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FF00FF};
  std::vector<uint32_t> bits(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bits[size_t(y) * w + x] = rows[y];
  // The 8 by 4 source is stretched to 16 by 8, so each pixel covers a 2 by 2 block.
  StretchDIBits(dc, 2, 2, 16, 8, 0, 0, w, h, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// Readers of Windows metafiles take bitmaps bottom-up and at most 24 bits a pixel (libwmf reads
// a top-down one past its end and draws nothing): the recording writes them so, rows in their
// order, and the picture still plays as drawn.
TEST(MetafileWmf, ABitmapIsWrittenBottomUpAtTwentyFourBitsAndPlaysAsDrawn) {
  const HDC rec = CreateMetaFileW(nullptr);
  ASSERT_NE(rec, 0u);
  DrawTopDownBitmap(rec);
  const HMETAFILE mf = CloseMetaFile(rec);
  ASSERT_NE(mf, 0u);
  int found = 0;
  EnumMetaRecords(mf, [&](const WmfRecord& r) {
    if (r.function != META_STRETCHDIB) return true;
    ++found;
    // The bitmap header follows 6 bytes of record head and 11 parameter words: 6 + 22 = 28.
    const uint8_t* header = r.bytes + 28;
    EXPECT_EQ(pwbytes::GetI32LE(header + 8), 4) << "bottom-up";
    EXPECT_EQ(pwbytes::GetU16LE(header + 14), 24);
    // A row of 8 pixels at 3 bytes is 24 bytes, already a multiple of four, so it needs no
    // padding.
    EXPECT_EQ(pwbytes::GetU32LE(header + 20), 4u * 24u);
    // The first row of the bits is the picture's bottom row: magenta, as blue, green, red.
    EXPECT_EQ(header[40], 0xFF);
    // The bits start right behind the 40-byte header, as a 24-bit bitmap carries no colour table
    // here.
    EXPECT_EQ(header[41], 0x00);
    EXPECT_EQ(header[42], 0xFF);
    return true;
  });
  // The expectations inside the callback run just when a bitmap record turns up, so this count
  // proves that they ran once.
  EXPECT_EQ(found, 1);
  gditest::Canvas direct(20, 12), played(20, 12);
  DrawTopDownBitmap(direct.dc);
  ASSERT_TRUE(PlayMetaFile(played.dc, mf));
  EXPECT_EQ(played.Dump(), direct.Dump());
  DeleteMetaFile(mf);
}

TEST(MetafileWmf, WindowRecordsMeetTheCallersViewport) {
  // The metafile draws in a 24-unit window; the caller shows it in 12 pixels.
  WmfWriter w;
  w.Add(META_SETWINDOWORG, {0, 0});
  w.Add(META_SETWINDOWEXT, {24, 24});
  w.Add(META_MOVETO, {22, 0});
  w.Add(META_LINETO, {22, 24});
  const std::vector<uint8_t> bytes = w.Finish();
  gditest::Canvas c(12, 12);
  // The viewport extent takes effect because of this mapping mode; in the default text mode GDI
  // ignores it.
  SetMapMode(c.dc, MM_ANISOTROPIC);
  SetViewportExtEx(c.dc, 12, 12, nullptr);
  ASSERT_EQ(PlayWmfBytes(c.dc, bytes.data(), bytes.size()), MetafileStatus::Ok);
  // The scale is 12 / 24, so the line at y 22 lands on pixel row 11 and row 5 stays white.
  EXPECT_EQ(c.At(5, 11), 0u);
  EXPECT_EQ(c.At(5, 5), 0xFFFFFFu);
  SIZE ext{};
  GetWindowExtEx(c.dc, &ext);
  EXPECT_EQ(ext.cx, 1);  // the caller's own window is back
}

TEST(MetafileWmf, ConversionsBetweenTheTwoKinds) {
  // Enhanced to Windows: the picture frame becomes the window; played in the same pixels it
  // draws the same picture.
  const HDC rec = CreateEnhMetaFileW(0, nullptr, nullptr, nullptr);
  // The frame is taken from the bounds of what is drawn. The shapes alone reach neither row 0 nor
  // column 11, so white dots in two opposite corners stretch the bounds to the full 12 by 12
  // without showing on the white canvas.
  SetPixelV(rec, 0, 0, RGB(255, 255, 255));
  SetPixelV(rec, 11, 11, RGB(255, 255, 255));
  DrawSquareAndLine(rec);
  const HENHMETAFILE emf = CloseEnhMetaFile(rec);
  // The first call has no buffer and answers the size, which becomes the length of the vector; the
  // second call fills it.
  std::vector<uint8_t> wmf(GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, 0));
  ASSERT_FALSE(wmf.empty());
  ASSERT_EQ(GetWinMetaFileBits(emf, UINT(wmf.size()), wmf.data(), MM_ANISOTROPIC, 0), wmf.size());
  std::vector<WmfRecord> recs;
  ASSERT_EQ(ReadWmf(wmf.data(), wmf.size(), &recs), MetafileStatus::Ok);
  EXPECT_EQ(recs[0].function, META_SETMAPMODE);
  EXPECT_EQ(recs[2].function, META_SETWINDOWEXT);
  // Height is stored before width, so the width is parameter 1.
  EXPECT_EQ(recs[2].SParam(1), 12);  // width
  gditest::Canvas direct(12, 12), viaWmf(12, 12), back(12, 12);
  DrawSquareAndLine(direct.dc);
  SetMapMode(viaWmf.dc, MM_ANISOTROPIC);
  SetViewportExtEx(viaWmf.dc, 12, 12, nullptr);
  ASSERT_EQ(PlayWmfBytes(viaWmf.dc, wmf.data(), wmf.size()), MetafileStatus::Ok);
  EXPECT_EQ(viaWmf.Dump(), direct.Dump());

  // And back to an enhanced metafile, whose frame comes from the window.
  const HENHMETAFILE again = SetWinMetaFileBits(UINT(wmf.size()), wmf.data(), 0, nullptr);
  ASSERT_NE(again, 0u);
  ENHMETAHEADER h{};
  GetEnhMetaFileHeader(again, sizeof h, &h);
  EXPECT_GT(h.rclFrame.right, 0);
  const RECT r{0, 0, 12, 12};
  ASSERT_TRUE(PlayEnhMetaFile(back.dc, again, &r));
  EXPECT_EQ(back.Dump(), direct.Dump());
  // A picture record's extents in 0.01 mm give the frame.
  const int32_t pict[4] = {MM_ANISOTROPIC, 2540, 1270, 0};
  const HENHMETAFILE sized = SetWinMetaFileBits(UINT(wmf.size()), wmf.data(), 0, pict);
  GetEnhMetaFileHeader(sized, sizeof h, &h);
  // The frame's edges are inclusive: 0 to 2539 spans the 2540 units asked for, and 0 to 1269 spans
  // 1270.
  EXPECT_EQ(h.rclFrame.right, 2539);
  EXPECT_EQ(h.rclFrame.bottom, 1269);
  // Damaged bytes convert to nothing.
  EXPECT_EQ(SetWinMetaFileBits(10, wmf.data(), 0, nullptr), 0u);
  DeleteEnhMetaFile(emf);
  DeleteEnhMetaFile(again);
  DeleteEnhMetaFile(sized);
}

}  // namespace

namespace {

using namespace pwmetafile;

TEST(MetafileWmf, ScrambledParametersNeverCrashThePlayer) {
  // A converted picture with a bitmap, a pattern brush and shapes.
  const HDC rec = CreateEnhMetaFileW(0, nullptr, nullptr, nullptr);
  const BITMAPINFO bi = gditest::Info32(2, 2);
  const uint32_t px[4] = {0xFF, 0xFF00, 0xFF0000, 0};
  StretchDIBits(rec, 0, 0, 4, 4, 0, 0, 2, 2, px, &bi, DIB_RGB_COLORS, SRCCOPY);
  const HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  SelectObject(rec, hatch);
  Ellipse(rec, 4, 4, 12, 12);
  const POINT pts[4] = {{0, 12}, {4, 8}, {8, 12}, {12, 8}};
  Polygon(rec, pts, 4);
  // Another brush must be selected before the hatch brush can be deleted.
  SelectObject(rec, GetStockObject(WHITE_BRUSH));
  DeleteObject(hatch);
  const HENHMETAFILE emf = CloseEnhMetaFile(rec);
  std::vector<uint8_t> good(GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, 0));
  GetWinMetaFileBits(emf, UINT(good.size()), good.data(), MM_ANISOTROPIC, 0);
  DeleteEnhMetaFile(emf);
  std::vector<WmfRecord> recs;
  ASSERT_EQ(ReadWmf(good.data(), good.size(), &recs), MetafileStatus::Ok);
  bool sawDib = false;
  for (const WmfRecord& r : recs) sawDib |= r.function == META_STRETCHDIB;
  EXPECT_TRUE(sawDib);
  gditest::Canvas whole(12, 12);
  SetMapMode(whole.dc, MM_ANISOTROPIC);
  SetViewportExtEx(whole.dc, 12, 12, nullptr);
  ASSERT_EQ(PlayWmfBytes(whole.dc, good.data(), good.size()), MetafileStatus::Ok);
  // The 2 by 2 source fills 4 by 4 pixels, so its blue first pixel covers rows 0 and 1 and the red
  // one below it covers rows 2 and 3.
  EXPECT_EQ(whole.At(0, 0), 0x0000FFu);  // the bitmap's rows run top down
  EXPECT_EQ(whole.At(0, 3), 0xFF0000u);
  // A fixed seed repeats the same damage on each run, so a failing round can be reproduced.
  uint32_t seed = 777;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  int played = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> b = good;
    // Stops before the last record, so the end marker stays whole.
    for (size_t i = 0; i + 1 < recs.size(); ++i) {
      // The records point into the good buffer. Their offsets hold for the copy too, because
      // damage replaces bytes and does not move them.
      const size_t at = size_t(recs[i].bytes - good.data());
      // About one record in three is damaged. Records of 6 bytes are passed over because they have
      // no parameters, and the remainder below would divide by zero.
      if (next() % 3 || recs[i].size() <= 6) continue;
      // Offsets start behind the 4-byte size and 2-byte function, so the chain of records can
      // still be walked. For a 14-byte record they run from 6 to 13.
      const size_t off = 6 + next() % (recs[i].size() - 6);
      b[at + off] = uint8_t(next() >> 16);
    }
    // Damage that the reader already rejects, such as an impossible point count, is skipped; what
    // it accepts goes to the player. The pixels are not compared.
    if (ReadWmf(b.data(), b.size(), nullptr) != MetafileStatus::Ok) continue;
    gditest::Canvas c(12, 12);
    PlayWmfBytes(c.dc, b.data(), b.size());
    ++played;
  }
  // Shows that at least one damaged stream passed the reader and reached the player.
  EXPECT_GT(played, 0);
}

}  // namespace
