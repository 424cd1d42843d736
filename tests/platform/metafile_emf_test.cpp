/*
 * Records pictures through GDI calls into enhanced metafiles and checks the resulting bytes:
 * parsed record by record, damaged and refused, played onto small canvases, and converted to SVG
 * by a second reader. RecordSample and RecordWithBitmaps build fresh bytes on each call, so the
 * tests that use them share no handle. Expected record indexes, counts and bounds follow the order
 * of the calls in those two functions, so adding or moving a call there shifts them. Where a
 * playback is compared pixel for pixel with direct drawing, the test first pins the bounds to the
 * canvas corners and then clears the frame in the bytes.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QByteArray>
#include <set>
#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "platform/registry/registry.h"
#include "tests/platform/gdi_canvas.h"

namespace {

using namespace pwmetafile;

// A picture of the usual calls: objects, shapes, lines, a polygon set, a clip and a blit.
std::vector<uint8_t> RecordSample() {
  // The frame is in hundredths of a millimetre, so this one is 20 x 10 mm; it is stored as given
  // and does not limit the drawing.
  const RECT frame{0, 0, 2000, 1000};
  const HDC dc = CreateEnhMetaFileW(0, nullptr, &frame, u"Test\0Sample\0");
  EXPECT_NE(dc, 0u);
  const HPEN pen = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
  const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  SetBkMode(dc, TRANSPARENT);
  Rectangle(dc, 10, 20, 30, 40);
  MoveToEx(dc, 1, 2, nullptr);
  LineTo(dc, 50, 60);
  const POINT tri[3] = {{0, 0}, {10, 0}, {5, 8}};
  Polygon(dc, tri, 3);
  const POINT two[6] = {{0, 0}, {4, 0}, {4, 4}, {10, 10}, {14, 10}, {14, 14}};
  const INT counts[2] = {3, 3};
  PolyPolygon(dc, two, counts, 2);
  // Replaces the dashed pen with a stock one. A stock object needs no creation record and no table
  // slot, which the expected handle count relies on.
  SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, 0, 0, 8, 8);
  // The clip reaches past the drawing, whose furthest point is (50, 60), so it adds a record
  // without cutting the bounds.
  IntersectClipRect(dc, 0, 0, 70, 70);
  PatBlt(dc, 2, 3, 4, 5, PATCOPY);
  const RECT fill{5, 5, 9, 9};
  // Uses the brush already created and selected above, so the fill has to refer to its existing
  // slot instead of writing a second creation record.
  FillRect(dc, &fill, brush);
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  EXPECT_NE(emf, 0u);
  // The pen and brush are deleted after the recording is closed, so the picture holds no delete
  // records; deleting them earlier would change the expected list of types.
  DeleteObject(pen);
  DeleteObject(brush);
  // The first call, with no buffer, answers the size in bytes; the second fills a buffer of that
  // size. The other tests fetch their bytes with the same pair of calls.
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  EXPECT_EQ(GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data()), bytes.size());
  DeleteEnhMetaFile(emf);
  return bytes;
}

// Checks the sample at three levels: the sequence of record types, the header's totals, and single
// parameters at their byte offsets within a record. Offsets count from the start of the record, so
// the parameters begin at 8, behind type and size.
TEST(MetafileEmf, RecordingReadsBackIntoTheSameRecords) {
  const std::vector<uint8_t> bytes = RecordSample();
  std::vector<EmfRecord> recs;
  ENHMETAHEADER h{};
  ASSERT_EQ(ReadEmf(bytes.data(), bytes.size(), &recs, &h), MetafileStatus::Ok);
  std::vector<uint32_t> types;
  for (const EmfRecord& r : recs) types.push_back(r.type);
  const std::vector<uint32_t> want = {
      EMR_HEADER,        EMR_CREATEPEN,   EMR_SELECTOBJECT, EMR_CREATEBRUSHINDIRECT,
      EMR_SELECTOBJECT,  EMR_SETBKMODE,   EMR_RECTANGLE,    EMR_MOVETOEX,
      EMR_LINETO,        EMR_POLYGON,     EMR_POLYPOLYGON,  EMR_SELECTOBJECT,
      EMR_ELLIPSE,       EMR_INTERSECTCLIPRECT, EMR_BITBLT, EMR_FILLRGN,
      EMR_EOF};
  EXPECT_EQ(types, want);
  EXPECT_EQ(h.nRecords, want.size());
  EXPECT_EQ(h.nBytes, bytes.size());
  EXPECT_EQ(h.nHandles, 3);  // the metafile, the pen and the brush
  EXPECT_EQ(h.rclFrame.right, 2000);
  // Counted in 16-bit characters with the terminators: "Test" and its zero are 5, "Sample" and its
  // zero 7, and the literal's own closing zero makes 13.
  EXPECT_EQ(h.nDescription, 13u);
  // Bounds are the union of the drawing in device pixels, inclusive.
  EXPECT_EQ(h.rclBounds.left, 0);
  EXPECT_EQ(h.rclBounds.top, 0);
  // The line from (1, 2) to (50, 60) reaches furthest right and down, so its end point gives both
  // values.
  EXPECT_EQ(h.rclBounds.right, 50);
  EXPECT_EQ(h.rclBounds.bottom, 60);

  const EmfRecord& pen = recs[1];
  EXPECT_EQ(pen.U32(8), 1u);
  EXPECT_EQ(pen.U32(12), PS_DASH);
  EXPECT_EQ(pen.U32(24), RGB(255, 0, 0));
  // The selections name table slots: the pen was created first and has 1, the brush has 2. Slot 0
  // belongs to the metafile itself.
  EXPECT_EQ(recs[2].U32(8), 1u);
  EXPECT_EQ(recs[4].U32(8), 2u);
  EXPECT_EQ(recs[6].I32(8), 10);
  EXPECT_EQ(recs[6].I32(20), 40);
  const EmfRecord& poly = recs[9];
  EXPECT_EQ(poly.U32(24), 3u);
  // The points start at 28, behind the 16 bytes of bounds and the count at 24. Each takes 8 bytes,
  // so the third is at 28 + 2 * 8 = 44 and holds (5, 8).
  EXPECT_EQ(poly.I32(28 + 2 * 8), 5);
  EXPECT_EQ(poly.I32(28 + 2 * 8 + 4), 8);
  const EmfRecord& pp = recs[10];
  EXPECT_EQ(pp.U32(24), 2u);
  EXPECT_EQ(pp.U32(28), 6u);
  EXPECT_EQ(pp.U32(32), 3u);
  // Two polygon counts of 4 bytes each follow at 32, which puts the points at 40. Point 3 is the
  // first of the second triangle, (10, 10).
  EXPECT_EQ(pp.I32(40 + 3 * 8), 10);
  // A stock object is named by its number with a flag set, not by a table slot.
  EXPECT_EQ(recs[11].U32(8), kStockObjectFlag | NULL_PEN);
  EXPECT_EQ(recs[14].U32(40), PATCOPY);
  EXPECT_EQ(recs[15].U32(28), 2u);  // the brush already in the table

  // Bytes in, the same bytes out.
  const HENHMETAFILE again = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
  ASSERT_NE(again, 0u);
  EXPECT_EQ(EnhBytes(again), QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
  ENHMETAHEADER copy{};
  EXPECT_EQ(GetEnhMetaFileHeader(again, sizeof copy, &copy), sizeof copy);
  EXPECT_EQ(copy.nBytes, h.nBytes);
  int seen = 0;
  // The callback's result decides whether the walk goes on; this one is true for each record, so
  // the final count covers the whole picture.
  EXPECT_TRUE(EnumEnhRecords(again, [&](const EmfRecord&) { return ++seen > 0; }));
  EXPECT_EQ(seen, int(want.size()));
  DeleteEnhMetaFile(again);
}

// Creates, uses and deletes five brushes in turn, so the handle table would grow to six entries if
// slots were not given back.
TEST(MetafileEmf, ObjectsDeletedDuringRecordingLeaveTheTable) {
  const HDC dc = CreateEnhMetaFileW(0, nullptr, nullptr, nullptr);
  for (int i = 0; i < 5; ++i) {
    const HBRUSH b = CreateSolidBrush(RGB(i, 0, 0));
    const HGDIOBJ old = SelectObject(dc, b);
    Rectangle(dc, 0, 0, 4, 4);
    // A brush still selected into a context must not be deleted, so the previous one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(b);
  }
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  ENHMETAHEADER h{};
  ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof h, &h), sizeof h);
  EXPECT_EQ(h.nHandles, 2);  // one slot, reused after each delete record
  int deletes = 0;
  EnumEnhRecords(emf, [&](const EmfRecord& r) {
    deletes += r.type == EMR_DELETEOBJECT;
    return true;
  });
  // Five brushes are deleted but four delete records are expected: the last deletion leaves none
  // in the picture.
  EXPECT_EQ(deletes, 4);
  DeleteEnhMetaFile(emf);
}

// Takes the bytes by value, so the caller's good copy stays intact for the next case. The four
// bytes at the offset must lie within the data; nothing here checks that.
std::vector<uint8_t> WithU32(std::vector<uint8_t> b, size_t at, uint32_t v) {
  pwbytes::PutU32LE(b.data() + at, v);
  return b;
}

TEST(MetafileEmf, DamagedDataGetsAStatus) {
  const std::vector<uint8_t> good = RecordSample();
  // Every truncation is refused and nothing outside the bytes is read.
  for (size_t n = 0; n < good.size(); ++n) {
    // A copy of exactly n bytes, so that a read past the end leaves the allocation instead of
    // quietly finding the rest of the good picture. The round with n = 0 covers empty input.
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
    EXPECT_NE(ReadEmf(cut.data(), cut.size(), nullptr), MetafileStatus::Ok) << n;
  }
  ENHMETAHEADER h{};
  ASSERT_EQ(ReadEmf(good.data(), good.size(), nullptr, &h), MetafileStatus::Ok);
  // The header's size includes its description, so it varies with the text and has to be read from
  // the header, not assumed.
  const size_t first = h.nSize;  // the first record after the header (the pen)
  std::vector<EmfRecord> recs;
  ReadEmf(good.data(), good.size(), &recs);
  // Record 9 is the triangle. Its bytes pointer points into the good data, so the difference is
  // its offset there, valid for each damaged copy as well.
  const size_t poly = size_t(recs[9].bytes - good.data());
  // Each case changes one field of a sound picture, so the status can come from that field alone.
  // Offsets 40 to 60 are header fields, first + 4 is the pen record's size, and poly + 24 the
  // triangle's point count. A thousand points need 8000 bytes, far more than the record has;
  // 0xFFFFFFFF points would also overflow a 32-bit byte count.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    MetafileStatus want;
  } cases[] = {
      {"signature", WithU32(good, 40, 0x12345678), MetafileStatus::BadSignature},
      {"record count", WithU32(good, 52, h.nRecords + 1), MetafileStatus::CountMismatch},
      {"byte count past end", WithU32(good, 48, h.nBytes + 4), MetafileStatus::RecordPastEnd},
      {"header size", WithU32(good, 4, 0x7FFFFFF0), MetafileStatus::BadHeader},
      {"description", WithU32(good, 60, 0x40000000), MetafileStatus::BadHeader},
      {"record size zero", WithU32(good, first + 4, 0), MetafileStatus::BadRecordSize},
      {"record size odd", WithU32(good, first + 4, 30), MetafileStatus::BadRecordSize},
      {"record size past end", WithU32(good, first + 4, 0x10000000), MetafileStatus::RecordPastEnd},
      {"point count", WithU32(good, poly + 24, 1000), MetafileStatus::BadRecord},
      {"huge point count", WithU32(good, poly + 24, 0xFFFFFFFF), MetafileStatus::BadRecord},
      {"second header", WithU32(good, first, EMR_HEADER), MetafileStatus::BadRecord},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadEmf(c.bytes.data(), c.bytes.size(), nullptr), c.want) << c.name;
    // Making a handle must refuse the same bytes for the same reason as the bare reader.
    // LastStatus is read straight after, before another call can replace it.
    EXPECT_EQ(SetEnhMetaFileBits(UINT(c.bytes.size()), c.bytes.data()), 0u) << c.name;
    EXPECT_EQ(LastStatus(), c.want) << c.name;
  }
  // Without its end record the walk reaches the end of the data.
  std::vector<uint8_t> noEof(good.begin(), good.end() - 20);
  // The byte count is corrected to the shortened size, as otherwise the data would be refused for
  // running past its end. The record count stays one too high, so the missing end has to be
  // reported ahead of the count.
  pwbytes::PutU32LE(noEof.data() + 48, uint32_t(noEof.size()));
  EXPECT_EQ(ReadEmf(noEof.data(), noEof.size(), nullptr), MetafileStatus::NoEnd);
  EXPECT_EQ(ReadEmf(nullptr, 100, nullptr), MetafileStatus::TooShort);
}

TEST(MetafileEmf, PlaybackDrawsWhatWasRecorded) {
  // The same calls straight onto one canvas and through a metafile onto another.
  auto draw = [](HDC dc) {
    // Restoring the old brush before deleting this one lets the same calls run on a canvas and on
    // a recording. The black pen is left selected at the end.
    const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    const HGDIOBJ old = SelectObject(dc, brush);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 2, 2, 10, 8);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, 0, 11, nullptr);
    LineTo(dc, 15, 11);
    const POINT tri[3] = {{12, 0}, {15, 0}, {15, 3}};
    Polygon(dc, tri, 3);
    SelectObject(dc, old);
    DeleteObject(brush);
  };
  gditest::Canvas direct(16, 12), played(16, 12);
  draw(direct.dc);
  const HDC rec = CreateEnhMetaFileW(0, nullptr, nullptr, nullptr);
  // Pins the bounds to the canvas, so that the picture maps pixel for pixel.
  SetPixelV(rec, 0, 0, RGB(255, 255, 255));
  // The last pixel of a 16 x 12 canvas. Both corner pixels are white on a white canvas, so they
  // widen the bounds without making the played picture differ from the direct one.
  SetPixelV(rec, 15, 11, RGB(255, 255, 255));
  draw(rec);
  const HENHMETAFILE emf = CloseEnhMetaFile(rec);
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data());
  // Played by bounds: an empty frame makes the player map the bounds.
  std::memset(bytes.data() + 24, 0, 16);
  const RECT whole{0, 0, 16, 12};
  ASSERT_EQ(PlayEmfBytes(played.dc, bytes.data(), bytes.size(), whole), MetafileStatus::Ok);
  EXPECT_EQ(played.Dump(), direct.Dump());
  // Played into half the size, the rectangle lands at half its place.
  gditest::Canvas half(16, 12);
  const RECT small{0, 0, 8, 6};
  ASSERT_EQ(PlayEmfBytes(half.dc, bytes.data(), bytes.size(), small), MetafileStatus::Ok);
  // The rectangle from (2, 2) to (10, 8) shrinks to (1, 1) to (5, 4), which contains (3, 2). The
  // next check looks at x = 10, outside the 8 x 6 target, where nothing may be drawn.
  EXPECT_EQ(half.At(3, 2), 0u);
  EXPECT_EQ(half.At(10, 2), 0xFFFFFFu);
  DeleteEnhMetaFile(emf);
  // The target's state is as it was.
  EXPECT_EQ(GetCurrentObject(played.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
}

TEST(MetafileEmf, FillsWithABrushNotYetRecordedPlayBack) {
  // The brush first appears in the fill itself, so its creation record must precede the fill.
  auto draw = [](HDC dc) {
    const HBRUSH brush = CreateSolidBrush(RGB(200, 0, 0));
    const RECT r{3, 2, 9, 7};
    FillRect(dc, &r, brush);
    const HRGN rgn = CreateRectRgn(10, 1, 14, 5);
    const HBRUSH other = CreateSolidBrush(RGB(0, 0, 180));
    FillRgn(dc, rgn, other);
    // The region and both brushes are gone before the recording is closed, so playback can draw
    // the fills just from what the records themselves hold.
    DeleteObject(rgn);
    DeleteObject(other);
    DeleteObject(brush);
  };
  gditest::Canvas direct(16, 12), played(16, 12);
  draw(direct.dc);
  const HDC rec = CreateEnhMetaFileW(0, nullptr, nullptr, nullptr);
  SetPixelV(rec, 0, 0, RGB(255, 255, 255));
  SetPixelV(rec, 15, 11, RGB(255, 255, 255));
  draw(rec);
  const HENHMETAFILE emf = CloseEnhMetaFile(rec);
  ASSERT_NE(emf, 0u);
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data());
  std::memset(bytes.data() + 24, 0, 16);
  const RECT whole{0, 0, 16, 12};
  ASSERT_EQ(PlayEmfBytes(played.dc, bytes.data(), bytes.size(), whole), MetafileStatus::Ok);
  EXPECT_EQ(played.Dump(), direct.Dump());
  DeleteEnhMetaFile(emf);
}

}  // namespace

// An independent reader (libemf2svg) converts what we write to SVG. Loaded at run time, so that
// the tests skip where the library is not installed. False when it is not there.
static bool ConvertWithIndependentReader(std::vector<uint8_t> bytes, int* result, std::string* svgOut) {
  // On either false return the result and the text are left untouched, so callers must test the
  // return value before using them.
  void* lib = dlopen("libemf2svg.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return false;
  // Passed straight to the library, so the order and types of these fields have to match its own
  // structure. The function is found by name at run time, and no compiler check would catch a
  // difference.
  struct Options {
    char* nameSpace;
    bool verbose;
    bool emfplus;
    bool svgDelimiter;
    double imgHeight;
    double imgWidth;
  };
  using Convert = int (*)(char*, size_t, char**, size_t*, Options*);
  auto convert = reinterpret_cast<Convert>(dlsym(lib, "emf2svg"));
  if (!convert) {
    dlclose(lib);
    return false;
  }
  Options options{nullptr, false, true, true, 0, 0};
  char* svg = nullptr;
  size_t length = 0;
  *result = convert(reinterpret_cast<char*>(bytes.data()), bytes.size(), &svg, &length, &options);
  // Copied before the buffer is freed and the library unloaded. A null buffer gives an empty
  // string, which the callers then report as missing output.
  svgOut->assign(svg ? svg : "", svg ? length : 0);
  free(svg);
  dlclose(lib);
  return true;
}

namespace {

TEST(MetafileEmf, IndependentReaderAcceptsRecording) {
  int ok = 0;
  std::string out;
  // Without the library the test is skipped, not failed, so a passing run on such a machine says
  // nothing about the conversion.
  if (!ConvertWithIndependentReader(RecordSample(), &ok, &out)) GTEST_SKIP() << "libemf2svg is not installed";
  EXPECT_EQ(ok, 1) << out;
  EXPECT_NE(out.find("<svg"), std::string::npos);
  EXPECT_NE(out.find("</svg>"), std::string::npos);
  EXPECT_EQ(out.find("error"), std::string::npos) << out;
  // It read our pen, brush and rectangle as we wrote them.
  EXPECT_NE(out.find("<rect x=\"10.0000\" y=\"20.0000\" width=\"20.0000\" height=\"20.0000\""),
            std::string::npos) << out;
  // A COLORREF keeps red in its low byte while SVG writes red first; brush and pen have pure blue
  // and pure red, so swapped channels would show here.
  EXPECT_NE(out.find("fill=\"#0000FF\" stroke=\"#FF0000\""), std::string::npos) << out;
  EXPECT_NE(out.find("L 5.0000,8.0000 Z"), std::string::npos) << out;
}

// Follows a recording context through its life: it keeps state like a drawing context, ends when
// closed, and the handles that result can each be released once.
TEST(MetafileEmf, RecordingContextKeepsStateAndAnswersAsAMetafileContext) {
  const HDC dc = CreateEnhMetaFileW(0, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetObjectType(dc), OBJ_ENHMETADC);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_METAFILE);
  SetTextColor(dc, RGB(1, 2, 3));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  EXPECT_EQ(GetObjectType(dc), 0u);  // the context is gone
  EXPECT_EQ(CloseEnhMetaFile(dc), 0u);
  gditest::Canvas plain(2, 2);
  EXPECT_EQ(CloseEnhMetaFile(plain.dc), 0u);  // not a recording context
  // An empty picture: bounds right below left, nothing to play.
  ENHMETAHEADER h{};
  GetEnhMetaFileHeader(emf, sizeof h, &h);
  // With nothing drawn there are no pixels to enclose, so the inclusive bounds are inverted. Code
  // that takes a width from them must expect this.
  EXPECT_LT(h.rclBounds.right, h.rclBounds.left);
  const RECT r{0, 0, 2, 2};
  EXPECT_TRUE(PlayEnhMetaFile(plain.dc, emf, &r));
  EXPECT_TRUE(DeleteEnhMetaFile(emf));
  EXPECT_FALSE(DeleteEnhMetaFile(emf));
}

}  // namespace

static bool ConvertWithIndependentReader(std::vector<uint8_t> bytes, int* result, std::string* svgOut);

namespace {

using namespace pwmetafile;

// A picture with bitmaps and patterns as well as shapes.
std::vector<uint8_t> RecordWithBitmaps() {
  const HDC dc = CreateEnhMetaFileW(0, nullptr, nullptr, nullptr);
  gditest::Canvas src(4, 4);
  // Index 5 in a canvas 4 pixels wide is column 1 of row 1. Stretched from 4 x 4 to 8 x 8 it
  // covers (2, 2) to (3, 3).
  src.bits[5] = 0xFF0000;
  StretchBlt(dc, 0, 0, 8, 8, src.dc, 0, 0, 4, 4, SRCCOPY);
  // Rows of a bitmap made this way are padded to 16 bits, so eight rows of 8 pixels take 16 bytes,
  // two a row.
  const HBITMAP mono = CreateBitmap(8, 8, 1, 1, "\xAA\x00\x55\x00\xAA\x00\x55\x00\xAA\x00\x55\x00\xAA\x00\x55\x00");
  const HBRUSH pattern = CreatePatternBrush(mono);
  SelectObject(dc, pattern);
  Rectangle(dc, 8, 0, 16, 8);
  const BITMAPINFO bi = gditest::Info32(2, 2);
  const uint32_t px[4] = {0xFF, 0xFF00, 0xFF0000, 0};
  StretchDIBits(dc, 0, 8, 4, 4, 0, 0, 2, 2, px, &bi, DIB_RGB_COLORS, SRCCOPY);
  // A geometric pen takes its colour from a brush description, so the blue given here is the
  // colour of the line.
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 255), 0};
  const DWORD dashes[2] = {2, 1};
  const HPEN ext = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE, 2, &lb, 2, dashes);
  SelectObject(dc, ext);
  const POINT pts[3] = {{0, 15}, {8, 12}, {15, 15}};
  Polyline(dc, pts, 3);
  // Stock objects take the place of the pen and the pattern brush, so neither is still selected
  // when it is deleted below.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  DeleteObject(ext);
  DeleteObject(pattern);
  DeleteObject(mono);
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  return bytes;
}

TEST(MetafileEmf, BitmapsAndPatternsPlayBack) {
  const std::vector<uint8_t> bytes = RecordWithBitmaps();
  std::vector<EmfRecord> recs;
  ASSERT_EQ(ReadEmf(bytes.data(), bytes.size(), &recs), MetafileStatus::Ok);
  // A set, because this test asks just whether each kind of record occurs, not how often or in
  // which order.
  std::set<uint32_t> types;
  for (const EmfRecord& r : recs) types.insert(r.type);
  EXPECT_TRUE(types.count(EMR_STRETCHBLT));
  EXPECT_TRUE(types.count(EMR_CREATEMONOBRUSH));
  EXPECT_TRUE(types.count(EMR_STRETCHDIBITS));
  EXPECT_TRUE(types.count(EMR_EXTCREATEPEN));
  gditest::Canvas c(16, 16);
  ENHMETAHEADER h{};
  ReadEmf(bytes.data(), bytes.size(), nullptr, &h);
  // The bounds are inclusive, so adding one to right and bottom gives a target as large as the
  // picture, and the checked pixels stay at their recorded places.
  const RECT whole{0, 0, h.rclBounds.right + 1, h.rclBounds.bottom + 1};
  ASSERT_EQ(PlayEmfBytes(c.dc, bytes.data(), bytes.size(), whole), MetafileStatus::Ok);
  EXPECT_EQ(c.At(2, 2), 0xFF0000u);  // the source's red pixel, doubled
  EXPECT_EQ(c.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(c.At(0, 8), 0x0000FFu);  // the DIB's first pixel: its rows run top down
}

TEST(MetafileEmf, IndependentReaderAcceptsBitmapsAndPatterns) {
  int ok = 0;
  std::string out;
  if (!ConvertWithIndependentReader(RecordWithBitmaps(), &ok, &out)) GTEST_SKIP() << "libemf2svg is not installed";
  EXPECT_EQ(ok, 1) << out;
  EXPECT_NE(out.find("<image"), std::string::npos) << out;  // the blits, as embedded pictures
  EXPECT_NE(out.find("stroke=\"#0000FF\""), std::string::npos) << out;  // the geometric pen
  EXPECT_NE(out.find("</svg>"), std::string::npos);
}

TEST(MetafileEmf, BitmapHeadersThatClaimMoreThanTheyHoldAreRefused) {
  const std::vector<uint8_t> good = RecordWithBitmaps();
  std::vector<EmfRecord> recs;
  ASSERT_EQ(ReadEmf(good.data(), good.size(), &recs), MetafileStatus::Ok);
  // Zero serves as "not found": the header occupies offset 0, so no bitmap record can start there.
  size_t dib = 0;
  for (const EmfRecord& r : recs)
    if (r.type == EMR_STRETCHDIBITS) dib = size_t(r.bytes - good.data());
  ASSERT_NE(dib, 0u);
  // Offset 48 of this record holds where its bitmap header starts, counted from the start of the
  // record and not of the file.
  const size_t info = dib + pwbytes::GetU32LE(good.data() + dib + 48);
  // Offsets are fields of the bitmap header: width at 4, height at 8, bits a pixel at 14, colours
  // used at 32, its own size at 0. The record keeps its true size, so a width of 5000 claims 20000
  // bytes a row where two pixels are stored.
  struct Case {
    const char* name;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"width", info + 4, 5000},
      {"height", info + 8, 0x7FFFFFFF},
      {"depth", info + 14, 7},
      {"table", info + 32, 200},
      {"header size", info, 400},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b = good;
    // The depth is a 16-bit field; a 32-bit write would also overwrite part of the compression
    // field behind it.
    if (c.at == info + 14) pwbytes::PutU16LE(b.data() + c.at, uint16_t(c.value));
    else pwbytes::PutU32LE(b.data() + c.at, c.value);
    EXPECT_EQ(ReadEmf(b.data(), b.size(), nullptr), MetafileStatus::BadRecord) << c.name;
  }
}

// Records whose sizes hold but whose parameters are anything: read, and played when sound,
// without a crash.
TEST(MetafileEmf, ScrambledParametersNeverCrashThePlayer) {
  const std::vector<uint8_t> good = RecordWithBitmaps();
  std::vector<EmfRecord> recs;
  ReadEmf(good.data(), good.size(), &recs);
  // A fixed seed makes each run scramble the same bytes, so a failing round can be repeated. The
  // unsigned arithmetic wraps by definition.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  int played = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> b = good;
    // Starts behind the header and stops before the end record, so both stay as written.
    for (size_t i = 1; i + 1 < recs.size(); ++i) {
      const size_t at = size_t(recs[i].bytes - good.data());
      // Goes on with the record when the remainder is 0, so about a third of the records change in
      // a round and some rounds stay sound enough to play.
      if (next() % 3) continue;
      // Picks a byte from 8 on, which leaves type and size alone. A record of 8 bytes has no
      // parameters: the offset is then 8, and the test below drops it.
      const size_t off = 8 + (next() % std::max<uint32_t>(1, recs[i].size - 8));
      // Takes higher bits for the new value, because the low bits of such a generator repeat after
      // very few steps.
      if (off < recs[i].size) b[at + off] = uint8_t(next() >> 16);
    }
    if (ReadEmf(b.data(), b.size(), nullptr) != MetafileStatus::Ok) continue;
    gditest::Canvas c(16, 16);
    const RECT r{0, 0, 16, 16};
    PlayEmfBytes(c.dc, b.data(), b.size(), r);
    ++played;
  }
  // If the reader refused each round, the player would never have run and the test would prove
  // nothing.
  EXPECT_GT(played, 0);
}

}  // namespace

#include "platform/fonts/fonts.h"

namespace {

using namespace pwmetafile;

TEST(MetafileEmf, FontSelectionsAreWrittenAndPlayed) {
  LOGFONTW lf{};
  lf.lfHeight = -16;
  lf.lfWeight = 700;
  const char16_t face[] = u"Arial";
  // Six characters: the five letters and the terminating zero.
  std::copy(face, face + 6, lf.lfFaceName);
  const HFONT font = pwfonts::CreateFontIndirectW(&lf);
  ASSERT_NE(font, 0u);
  const HDC rec = CreateEnhMetaFileW(0, nullptr, nullptr, nullptr);
  SelectObject(rec, font);
  const HENHMETAFILE emf = CloseEnhMetaFile(rec);
  // Deleted before the picture is examined or played, so the font has to come back from its record
  // alone.
  pwfonts::DeleteFont(font);
  bool seen = false;
  EnumEnhRecords(emf, [&](const EmfRecord& r) {
    if (r.type != EMR_EXTCREATEFONTINDIRECTW) return true;
    seen = true;
    // The font description starts at 12, behind the slot number at 8. Four 32-bit fields precede
    // the weight, hence 12 + 16, and the face name follows 28 bytes in.
    EXPECT_EQ(r.I32(12), -16);        // height
    EXPECT_EQ(r.I32(12 + 16), 700);   // weight
    EXPECT_EQ(r.U16(12 + 28), u'A');  // face name
    return true;
  });
  EXPECT_TRUE(seen);
  gditest::Canvas c(4, 4);
  // Counted after the canvas is made, so its own objects are in both counts and just what playing
  // leaves behind could make a difference.
  const uint32_t objects = pwregistry::LiveCount();
  const RECT r{0, 0, 4, 4};
  EXPECT_TRUE(PlayEnhMetaFile(c.dc, emf, &r));
  EXPECT_EQ(pwregistry::LiveCount(), objects);  // the played font was deleted again
  DeleteEnhMetaFile(emf);
}

}  // namespace

#include "platform/gdi/text.h"

namespace {

using namespace pwmetafile;

// The caller owns the font and must delete it with DeleteFont.
HFONT TestFont() {
  LOGFONTW lf{};
  lf.lfHeight = -12;
  const char16_t face[] = u"Arial";
  std::copy(face, face + 6, lf.lfFaceName);
  return pwfonts::CreateFontIndirectW(&lf);
}

// Puts the previous font back so that the caller may delete its own; the transparent background
// mode stays set.
void DrawText(HDC dc, HFONT font) {
  const HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 2, 2, u"Ab", 2);
  SelectObject(dc, old);
}

// Sends one drawing down three routes, directly, through an enhanced metafile and through a
// Windows metafile converted from it, and expects the same pixels from each.
TEST(MetafileEmf, TextIsRecordedWithItsAdvancesAndPlaysAsDrawn) {
  const HFONT font = TestFont();
  ASSERT_NE(font, 0u);
  const HDC rec = CreateEnhMetaFileW(0, nullptr, nullptr, nullptr);
  SetPixelV(rec, 0, 0, RGB(255, 255, 255));
  SetPixelV(rec, 23, 19, RGB(255, 255, 255));
  DrawText(rec, font);
  const HENHMETAFILE emf = CloseEnhMetaFile(rec);
  int texts = 0;
  EnumEnhRecords(emf, [&](const EmfRecord& r) {
    if (r.type != EMR_EXTTEXTOUTW) return true;
    ++texts;
    EXPECT_EQ(r.I32(36), 2);
    EXPECT_EQ(r.U32(44), 2u);
    // Offset 48 holds where the string starts within the record and offset 72 where the advances
    // start, so both are read through the record. Characters take two bytes, which puts the second
    // one 2 further on.
    EXPECT_EQ(r.U16(r.U32(48)), u'A');
    EXPECT_EQ(r.U16(r.U32(48) + 2), u'b');
    EXPECT_GT(r.I32(r.U32(72)), 0);  // the first advance
    return true;
  });
  EXPECT_EQ(texts, 1);
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data());
  std::memset(bytes.data() + 24, 0, 16);  // played by its bounds, pixel for pixel
  gditest::Canvas direct(24, 20), played(24, 20);
  DrawText(direct.dc, font);
  const RECT r{0, 0, 24, 20};
  ASSERT_EQ(PlayEmfBytes(played.dc, bytes.data(), bytes.size(), r), MetafileStatus::Ok);
  // Without this check, text that failed to draw on both canvases would leave two equal blank
  // pictures and the comparison would pass.
  EXPECT_NE(direct.Dump(), gditest::Canvas(24, 20).Dump());  // some text was drawn
  EXPECT_EQ(played.Dump(), direct.Dump());

  // Through a Windows metafile the text goes as narrow text with its advances.
  std::vector<uint8_t> wmf(GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, 0));
  GetWinMetaFileBits(emf, UINT(wmf.size()), wmf.data(), MM_ANISOTROPIC, 0);
  std::vector<WmfRecord> recs;
  ASSERT_EQ(ReadWmf(wmf.data(), wmf.size(), &recs), MetafileStatus::Ok);
  bool sawText = false;
  for (const WmfRecord& w : recs)
    if (w.function == META_EXTTEXTOUT) {
      sawText = true;
      EXPECT_EQ(w.Param(2), 2);  // two bytes
      // The parameters are 16-bit words: y, x, count and options, then the text, as no rectangle
      // comes between. Two narrow characters share a word with the first in the low byte: 0x41 and
      // 0x62 give 0x6241.
      EXPECT_EQ(w.Param(4), uint16_t('A' | 'b' << 8));
    }
  EXPECT_TRUE(sawText);
  gditest::Canvas viaWmf(24, 20);
  // The mode has to be set first, since a viewport extent is ignored in the default mapping mode.
  // The extent then spreads the picture over the 24 x 20 canvas.
  SetMapMode(viaWmf.dc, MM_ANISOTROPIC);
  SetViewportExtEx(viaWmf.dc, 24, 20, nullptr);
  ASSERT_EQ(PlayWmfBytes(viaWmf.dc, wmf.data(), wmf.size()), MetafileStatus::Ok);
  EXPECT_EQ(viaWmf.Dump(), direct.Dump());

  int ok = 0;
  std::string svg;
  // Here a missing library drops just these checks; the comparisons above have already run.
  if (ConvertWithIndependentReader(bytes, &ok, &svg)) {
    EXPECT_EQ(ok, 1);
    EXPECT_NE(svg.find("[CDATA[Ab]]"), std::string::npos) << svg;
    EXPECT_NE(svg.find("font-family=\"Arial\""), std::string::npos) << svg;
  }
  DeleteEnhMetaFile(emf);
  pwfonts::DeleteFont(font);
}

}  // namespace
