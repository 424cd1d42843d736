/*
 * Exercises the paste side of the clipboard: packing and splitting the six-handle library block,
 * turning packed DIBs into BMP files, sizing metafiles in points, and picking which offered format
 * to paste. The early tests feed hand-built byte arrays to the parsers, including damaged ones,
 * and expect a clean refusal. The later ones fill the emulated clipboard, attach a data object to
 * it, and paste through a table of service callbacks whose fakes write what they were given into
 * the global gCalls. Handles pass between test, paste code and fakes by ownership, so the place
 * where one is disposed is part of what is checked.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>
#include <vector>

#include "objects/clipboard_formats.h"
#include "output/picture_conversion.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/gdi/gdi.h"
#include "platform/globalmem/globalmem.h"
#include "platform/metafile/metafile.h"
#include "tests/toolbox/quickdraw_fixture.h"

namespace {

using qdtest::Pixel32;

// Copies the bytes into a new handle that the caller must dispose. The copy is skipped for empty
// input, which still yields a real handle of size 0, not nil.
Handle HandleOf(const QByteArray& bytes) {
  Handle h = pwml_NewHandle(Size(bytes.size()));
  if (h && !bytes.isEmpty()) std::memcpy(*h, bytes.constData(), size_t(bytes.size()));
  return h;
}

// Returns a copy, so the handle may be disposed straight afterwards. A nil handle gives an empty
// array, which makes nil and zero-length handles compare equal in the round-trip checks.
QByteArray BytesOf(Handle h) { return h ? QByteArray(*h, qsizetype(pwml_GetHandleSize(h))) : QByteArray(); }

// ---- the library block ----

TEST(LibraryBlock, SixEmptyHandlesGiveTwentyFourZeros) {
  pwtest::RestartToolbox();
  Handle empty = pwml_NewHandle(0);
  // Nil and empty entries are mixed on purpose: both are stored as a bare zero length, so six of
  // them take 6 x 4 = 24 bytes. Splitting cannot tell them apart again and gives back real handles
  // of size 0 for both.
  const Handle scrap[6] = {nullptr, empty, nullptr, nullptr, empty, nullptr};
  Handle block = BuildLibraryBlock(scrap);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BytesOf(block), QByteArray(24, '\0'));
  Handle out[6];
  ASSERT_TRUE(SplitLibraryBlock(*block, 24, out));
  for (Handle h : out) {
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(pwml_GetHandleSize(h), 0);
  }
  DisposeScrapHandles(out);
  pwml_DisposeHandle(block);
  pwml_DisposeHandle(empty);
}

// Builds one block from a known set of handles. The source handles stay alive until TearDown, so
// that a test can compare the split result with them.
class LibraryBlockBytes : public ::testing::Test {
 protected:
  void SetUp() override {
    pwtest::RestartToolbox();
    // Handles 1 to 6 of 3, 0, 5, 1, 0 and 2 bytes (handle 5 nil).
    const char* contents[6] = {"abc", "", "CDEFG", "h", nullptr, "ij"};
    // The empty string becomes a handle of size 0 while the null entry stays nil, so both kinds of
    // empty input go through the builder.
    for (int k = 0; k < 6; ++k) scrap_[k] = contents[k] ? HandleOf(QByteArray(contents[k])) : nullptr;
    Handle block = BuildLibraryBlock(scrap_);
    ASSERT_NE(block, nullptr);
    block_ = BytesOf(block);
    pwml_DisposeHandle(block);
  }
  void TearDown() override { DisposeScrapHandles(scrap_); }
  // A refused split must leave six nil handles, whatever it had read before it failed. The caller
  // then has nothing to dispose, and the loops below can reuse the same array without leaking.
  static void ExpectAllNil(Handle out[6]) {
    for (int k = 0; k < 6; ++k) EXPECT_EQ(out[k], nullptr) << k;
  }
  Handle scrap_[6] = {};
  QByteArray block_;
};

TEST_F(LibraryBlockBytes, LaidOutInTheOrderOneThreeFourFiveSixTwoAndRoundTrips) {
  QByteArray expected;
  // Each part is a 4-byte little-endian length followed by its bytes. Handle 2 comes last: "abc"
  // fills offsets 0 to 6, "CDEFG" 7 to 15, "h" 16 to 20, the nil handle 21 to 24, "ij" 25 to 30,
  // and handle 2 has just its length at 31 to 34.
  for (const char* part : {"abc", "CDEFG", "h", "", "ij", ""}) {
    char length[4];
    pwbytes::PutU32LE(length, uint32_t(std::strlen(part)));
    expected += QByteArray(length, 4) + part;
  }
  EXPECT_EQ(block_, expected);
  EXPECT_EQ(block_.size(), 3 + 0 + 5 + 1 + 0 + 2 + 24);
  Handle out[6];
  ASSERT_TRUE(SplitLibraryBlock(block_.constData(), size_t(block_.size()), out));
  // Handle 5 went in as nil and comes back as an empty handle; BytesOf makes the two equal here.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(BytesOf(out[k]), BytesOf(scrap_[k])) << "handle " << k + 1;
  DisposeScrapHandles(out);
}

TEST_F(LibraryBlockBytes, EveryTruncationAndInflatedLengthIsRefused) {
  Handle out[6];
  // The last length field ends exactly at the end of the block, so even the loss of one byte cuts
  // a field and must be noticed.
  for (qsizetype n = 0; n < block_.size(); ++n) {
    EXPECT_FALSE(SplitLibraryBlock(block_.constData(), size_t(n), out)) << n;
    ExpectAllNil(out);
  }
  // A byte left over after the sixth part is an error too: the lengths have to account for the
  // whole block.
  const QByteArray longer = block_ + 'x';
  EXPECT_FALSE(SplitLibraryBlock(longer.constData(), size_t(longer.size()), out));
  ExpectAllNil(out);
  // The offsets of the six length fields in the block.
  const int fields[6] = {0, 7, 16, 21, 25, 31};
  for (int field : fields) {
    const uint32_t real = pwbytes::GetU32LE(block_.constData() + field);
    // One too many shifts the later fields: with 4 in place of 3 at offset 0, the next length is
    // read at 8 and comes out as 0x43000000. The large values catch sums that wrap; 0xFFFFFFFC + 4
    // is 0 in 32 bits and would pass a careless bounds check.
    for (uint32_t bad : {real + 1, uint32_t(0xFFFFFFFF), uint32_t(0x7FFFFFFF), uint32_t(0xFFFFFFFC)}) {
      QByteArray damaged = block_;
      pwbytes::PutU32LE(damaged.data() + field, bad);
      EXPECT_FALSE(SplitLibraryBlock(damaged.constData(), size_t(damaged.size()), out)) << field << " " << bad;
      ExpectAllNil(out);
    }
  }
  EXPECT_FALSE(SplitLibraryBlock(nullptr, 24, out));
  // Refused blocks paste nothing.
  EXPECT_EQ(PasteLibraryBlock(reinterpret_cast<GrafPtr>(1), block_.constData(), 10, 0), 0);
  // Ten bytes end inside the second length field, which spans offsets 7 to 10. The block has to be
  // refused before the port is used, since neither the pointer value 1 above nor the null here
  // could be drawn into.
  EXPECT_EQ(PasteLibraryToLibrary(nullptr, block_.constData(), 10), 0);
}

// ---- DIBs ----

// A packed DIB: a 40-byte header, room for the colour table and masks, and zero bits.
QByteArray Dib(int32_t width, int32_t height, uint16_t bpp, uint32_t compression, uint32_t sizeImage, uint32_t used,
               qsizetype tail) {
  // The tail counts the bytes after the header and is not derived from the other arguments, so a
  // test can make it one byte too short for what the header promises.
  QByteArray d(40 + tail, '\0');
  pwbytes::PutU32LE(d.data(), 40);
  pwbytes::PutU32LE(d.data() + 4, uint32_t(width));
  // A negative height, meaning top-down rows, is stored as its two's complement bits.
  pwbytes::PutU32LE(d.data() + 8, uint32_t(height));
  pwbytes::PutU16LE(d.data() + 12, 1);
  pwbytes::PutU16LE(d.data() + 14, bpp);
  pwbytes::PutU32LE(d.data() + 16, compression);
  pwbytes::PutU32LE(d.data() + 20, sizeImage);
  pwbytes::PutU32LE(d.data() + 32, used);
  return d;
}

TEST(PasteDIB, FileHeaderOffsetsAndSizes) {
  pwtest::RestartToolbox();
  // The pixel offset is 14 bytes of file header, plus 40, plus the colour table or masks. A
  // hundred colours of 4 bytes give 54 + 400 = 454, two colours give 62 and three 4-byte masks
  // give 66. Rows are padded to 4 bytes: three 24-bit pixels are 9 bytes, stored as 12, so two
  // rows add 24 to the file size.
  const struct {
    const char* what;
    QByteArray dib;
    uint32_t offset, fileSize;
  } cases[] = {
      {"24 bits, width 3: 12-byte rows", Dib(3, 2, 24, 0, 0, 0, 24), 54, 54 + 24},
      {"bottom-up or top-down alike", Dib(3, -2, 24, 0, 0, 0, 24), 54, 54 + 24},
      {"8 bits, 100 colours used", Dib(4, 1, 8, 0, 0, 100, 400 + 4), 454, 458},
      {"1 bit: two colours", Dib(8, 2, 1, 0, 0, 0, 8 + 8), 62, 70},
      {"32-bit bit fields: three masks", Dib(2, 1, 32, 3, 0, 0, 12 + 8), 66, 74},
      {"16-bit bit fields", Dib(2, 1, 16, 3, 0, 0, 12 + 4), 66, 70},
      {"the header's image size counts", Dib(2, 1, 32, 0, 8, 0, 8), 54, 62},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Handle file = DIBToBMPFile(c.dib.constData(), size_t(c.dib.size()));
    ASSERT_NE(file, nullptr);
    const QByteArray f = BytesOf(file);
    EXPECT_EQ(f.left(2), QByteArray("BM"));
    EXPECT_EQ(pwbytes::GetU32LE(f.constData() + 2), c.fileSize);
    EXPECT_EQ(pwbytes::GetU32LE(f.constData() + 6), 0u);
    EXPECT_EQ(pwbytes::GetU32LE(f.constData() + 10), c.offset);
    // The DIB follows the 14-byte file header unchanged, so a negative height or a colour count
    // reaches the importer as it was.
    EXPECT_EQ(f.mid(14), c.dib);
    pwml_DisposeHandle(file);
  }
}

TEST(PasteDIB, DamagedDibsAreRefused) {
  pwtest::RestartToolbox();
  QByteArray core = Dib(2, 2, 24, 0, 0, 0, 40);
  pwbytes::PutU32LE(core.data(), 12);
  QByteArray huge = Dib(2, 2, 24, 0, 0, 0, 40);
  // Adding 16 or more to this size in 32 bits wraps round to a small number, so the size has to be
  // compared with the block before it is used in a sum.
  pwbytes::PutU32LE(huge.data(), 0xFFFFFFF0);
  // Several cases miss by a single byte: 23 bytes for two 12-byte rows, 399 for a 400-byte colour
  // table. Others overflow: 0xFFFFFFFF colours of 4 bytes wrap to 0xFFFFFFFC in 32 bits, and a
  // width of 0x7FFFFFFF at 32 bits a pixel does not fit in 32 bits at all.
  const struct {
    const char* what;
    QByteArray dib;
  } cases[] = {
      {"shorter than a header", Dib(1, 1, 24, 0, 0, 0, 0).left(39)},
      {"a core header", core},
      {"a header size past the block", huge},
      {"bits past the block", Dib(3, 2, 24, 0, 0, 0, 23)},
      {"the colour table past the block", Dib(4, 1, 8, 0, 0, 100, 399)},
      {"a colour count of 0xFFFFFFFF", Dib(4, 1, 8, 0, 0, 0xFFFFFFFF, 16)},
      {"masks past the block", Dib(2, 1, 32, 3, 0, 0, 8)},
      {"an image size past the block", Dib(2, 1, 32, 0, 0xFFFFFFFF, 0, 8)},
      {"a huge width", Dib(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0, 0, 8)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DIBToBMPFile(c.dib.constData(), size_t(c.dib.size())), nullptr) << c.what;
    // The port is null, so the refusal must come from the DIB check before anything is drawn or
    // created.
    EXPECT_EQ(PasteDIB(nullptr, c.dib.constData(), size_t(c.dib.size()), -1), 0) << c.what;
  }
  EXPECT_EQ(DIBToBMPFile(nullptr, 100), nullptr);
}

class DibImport : public qdtest::QuickDrawTest {};

TEST_F(DibImport, ThirtyTwoBitBitFieldsImportWithTheirPixels) {
  // Two pixels, red then blue, with the masks in their usual places.
  QByteArray dib = Dib(2, 1, 32, 3, 0, 0, 12 + 8);
  // The three masks take offsets 40 to 51, directly after the header, so the pixels begin at 52.
  // An importer that ignored the masks' 12 bytes would read the masks as pixels.
  pwbytes::PutU32LE(dib.data() + 40, 0x00FF0000);
  pwbytes::PutU32LE(dib.data() + 44, 0x0000FF00);
  pwbytes::PutU32LE(dib.data() + 48, 0x000000FF);
  pwbytes::PutU32LE(dib.data() + 52, 0x00FF0000);
  pwbytes::PutU32LE(dib.data() + 56, 0x000000FF);
  Handle file = DIBToBMPFile(dib.constData(), size_t(dib.size()));
  ASSERT_NE(file, nullptr);
  PicHandle picture = ImportGraphicAsPicture(file, 2);
  // The file is released before the picture is drawn, so the picture may not depend on it.
  pwml_DisposeHandle(file);
  ASSERT_NE(picture, nullptr);
  // Rect is top, left, bottom, right: this world is two pixels wide and one high, matching the
  // DIB.
  GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 1, 2});
  pwml_SetGWorld(world, nullptr);
  const Rect frame{0, 0, 1, 2};
  pwml_DrawPicture(picture, &frame);
  EXPECT_EQ(Pixel32(world, 0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel32(world, 1, 0), 0x0000FFu);
  pwml_KillPicture(picture);
  pwml_DisposeGWorld(world);
}

// ---- metafile sizes ----

TEST(MetafileSizes, MetafilePictureExtentsByMapMode) {
  // Extents become points at 72 to the inch: 2540 hundredths of a millimetre, 254 tenths, 1000 or
  // 100 parts of an inch and 1440 twips are each one inch, so 72. The sign is dropped, so -5080
  // gives 144. For MM_TEXT, 2 / 2.54 x 72 = 56.7 rounds to 57, and 1 gives 28.3, so 28.
  const struct {
    int32_t mode, x, y;
    int16_t width, height;
  } cases[] = {
      {MM_HIMETRIC, 2540, 1270, 72, 36},  {MM_ISOTROPIC, 2540, -2540, 72, 72},
      {MM_ANISOTROPIC, -5080, 2540, 144, 72}, {MM_LOMETRIC, 254, 127, 72, 36},
      {MM_HIENGLISH, 1000, 500, 72, 36},  {MM_LOENGLISH, 100, 50, 72, 36},
      {MM_TWIPS, 1440, 720, 72, 36},      {MM_TEXT, 2, 1, 57, 28},  // taken as centimetres
  };
  for (const auto& c : cases) {
    // Starting from ones shows that top and left are written as well, not assumed to be zero
    // already.
    Rect r{1, 1, 1, 1};
    ASSERT_TRUE(MetafilePictRectInPoints(c.mode, c.x, c.y, &r)) << c.mode;
    EXPECT_TRUE(qdtest::Same(r, Rect{0, 0, c.height, c.width})) << c.mode << ": " << r.right << " x " << r.bottom;
  }
  Rect r{};
  // The map modes run from 1 (MM_TEXT) to 8 (MM_ANISOTROPIC), so 0 and 9 are the nearest values
  // outside the range.
  EXPECT_FALSE(MetafilePictRectInPoints(0, 100, 100, &r));
  EXPECT_FALSE(MetafilePictRectInPoints(9, 100, 100, &r));
}

QByteArray EmfHeader(int32_t frameW, int32_t frameH, int32_t boundsW, int32_t boundsH, int32_t deviceW,
                     int32_t millimetresW) {
  QByteArray h(108, '\0');
  char* p = h.data();
  pwbytes::PutU32LE(p, 1);
  pwbytes::PutU32LE(p + 4, 108);
  pwbytes::PutU32LE(p + 8, 10);  // bounds 10, 20 to 10 + w, 20 + h
  pwbytes::PutU32LE(p + 12, 20);
  pwbytes::PutU32LE(p + 16, uint32_t(10 + boundsW));
  pwbytes::PutU32LE(p + 20, uint32_t(20 + boundsH));
  pwbytes::PutU32LE(p + 24, 0);
  pwbytes::PutU32LE(p + 28, 0);
  pwbytes::PutU32LE(p + 32, uint32_t(frameW));
  pwbytes::PutU32LE(p + 36, uint32_t(frameH));
  // Stored little-endian, this reads as the characters " EMF", the signature at offset 40 that the
  // paste tests below look for as well.
  pwbytes::PutU32LE(p + 40, 0x464D4520);
  pwbytes::PutU32LE(p + 72, uint32_t(deviceW));
  pwbytes::PutU32LE(p + 76, uint32_t(deviceW));
  pwbytes::PutU32LE(p + 80, uint32_t(millimetresW));
  pwbytes::PutU32LE(p + 84, uint32_t(millimetresW));
  return h;
}

TEST(MetafileSizes, EnhancedMetafileFromItsHeader) {
  // In the first case (2540 + 96 / 25.4) x 0.001 = 2.544 cm, which is 72.1 points, so 72. In the
  // second the bounds add 25400 / 25.4 = 1000, giving 3.54 cm or 100.3 points, so 100. The third
  // repeats it with a zero millimetre size and must give the same rectangle.
  const struct {
    const char* what;
    QByteArray header;
    int16_t width, height;
  } cases[] = {
      // (frame + bounds / 25.4) x 0.001 centimetres a side.
      {"frame of an inch, a few pixels", EmfHeader(2540, 1270, 96, 48, 1024, 270), 72, 36},
      {"the bounds term counts", EmfHeader(2540, 2540, 25400, 0, 1024, 270), 100, 72},
      {"no millimetres in the header", EmfHeader(2540, 2540, 25400, 0, 1024, 0), 100, 72},
  };
  for (const auto& c : cases) {
    Rect r{};
    ASSERT_TRUE(EnhMetafileRectInPoints(c.header.constData(), size_t(c.header.size()), &r)) << c.what;
    EXPECT_TRUE(qdtest::Same(r, Rect{0, 0, c.height, c.width})) << c.what << ": " << r.right << " x " << r.bottom;
  }
  // An otherwise valid header without the signature is refused.
  QByteArray unsigned_ = EmfHeader(2540, 2540, 0, 0, 1, 1);
  pwbytes::PutU32LE(unsigned_.data() + 40, 0);
  Rect r{};
  EXPECT_FALSE(EnhMetafileRectInPoints(unsigned_.constData(), 108, &r));
  const QByteArray good = EmfHeader(2540, 2540, 0, 0, 1, 1);
  // The millimetre fields end at offset 88, so 87 bytes are one short, although the header itself
  // claims 108.
  EXPECT_FALSE(EnhMetafileRectInPoints(good.constData(), 87, &r));
}

// A metafile of records given as (function, parameters), behind its 18-byte header and the end
// record.
QByteArray Wmf(std::initializer_list<std::pair<uint16_t, std::vector<int16_t>>> records, bool placeable = false) {
  QByteArray out;
  // A placeable metafile has 22 more bytes, recognised by this first value, ahead of the ordinary
  // header. The reader has to skip them to find the records.
  if (placeable) {
    out = QByteArray(22, '\0');
    pwbytes::PutU32LE(out.data(), 0x9AC6CDD7);
  }
  QByteArray header(18, '\0');
  pwbytes::PutU16LE(header.data(), 1);
  // The header's own size is counted in 16-bit words: 9 words are its 18 bytes.
  pwbytes::PutU16LE(header.data() + 2, 9);
  out += header;
  const auto add = [&out](uint16_t function, const std::vector<int16_t>& params) {
    QByteArray r(6 + 2 * qsizetype(params.size()), '\0');
    // Record sizes are in words too and include the 6-byte head: one parameter makes 8 bytes,
    // stored as 4. The reader steps by this value, so a wrong size would throw it off every later
    // record.
    pwbytes::PutU32LE(r.data(), uint32_t(r.size() / 2));
    pwbytes::PutU16LE(r.data() + 4, function);
    for (size_t i = 0; i < params.size(); ++i) pwbytes::PutU16LE(r.data() + 6 + 2 * i, uint16_t(params[i]));
    out += r;
  };
  for (const auto& [function, params] : records) add(function, params);
  add(0, {});
  return out;
}

TEST(MetafileSizes, WindowOriginAndExtentRecords) {
  // Parameters are stored y first, so {-20, 10} is the origin x = 10, y = -20. The final origin
  // record {1, 1} comes after both values are known and must not replace the first.
  const QByteArray both = Wmf({{0x103, {8}}, {0x20B, {-20, 10}}, {0x20C, {-300, 400}}, {0x20B, {1, 1}}});
  POINT org{};
  SIZE ext{};
  ASSERT_TRUE(ReadMetafileWindowOrgExt(both.constData(), size_t(both.size()), &org, &ext));
  EXPECT_EQ(org.x, 10);
  EXPECT_EQ(org.y, -20);
  EXPECT_EQ(ext.cx, 400);
  EXPECT_EQ(ext.cy, 300);  // made positive
  // The extent comes before the origin here; either order has to work.
  const QByteArray placeable = Wmf({{0x20C, {50, 60}}, {0x20B, {2, 3}}}, true);
  ASSERT_TRUE(ReadMetafileWindowOrgExt(placeable.constData(), size_t(placeable.size()), &org, &ext));
  EXPECT_EQ(org.x, 3);
  EXPECT_EQ(ext.cx, 60);
  const QByteArray onlyOrigin = Wmf({{0x20B, {2, 3}}});
  EXPECT_FALSE(ReadMetafileWindowOrgExt(onlyOrigin.constData(), size_t(onlyOrigin.size()), &org, &ext));
  // Cut anywhere before the end of the extent record, or with a record longer than the bytes,
  // the walk ends without both.
  for (qsizetype n = 0; n < 18 + 8 + 10 + 10; ++n)
    EXPECT_FALSE(ReadMetafileWindowOrgExt(both.constData(), size_t(n), &org, &ext)) << n;
  QByteArray inflated = both;
  // This overwrites the size of the first record, just behind the 18-byte header. Doubled into
  // bytes it does not fit in 32 bits, and it must be refused without stepping past the end.
  pwbytes::PutU32LE(inflated.data() + 18, 0xFFFFFFFF);
  EXPECT_FALSE(ReadMetafileWindowOrgExt(inflated.constData(), size_t(inflated.size()), &org, &ext));
}

// ---- choosing what to paste ----

struct Calls {
  std::vector<int16_t> imported;  // file types
  int pictures = 0;
  int texts = 0;
  std::vector<Rect> metafiles;  // the rectangles of metafile picture objects
  std::vector<QByteArray> metafileBits;
};
// The fakes are free functions, so they record here. PasteChoice::SetUp resets it, which lets the
// tests count from zero.
Calls gCalls;

// Hands back a dummy 10-byte handle as the picture. It does not dispose the data, which stays with
// the caller, and the picture then belongs to the paste code until an object takes it.
PicHandle FakeImport(Handle data, int16_t fileType) {
  gCalls.imported.push_back(fileType);
  return data ? reinterpret_cast<PicHandle>(pwml_NewHandleClear(10)) : nullptr;
}
int16_t FakePictureObject(GrafPtr, PicHandle picture, int16_t* index) {
  ++gCalls.pictures;
  pwml_DisposeHandle(reinterpret_cast<Handle>(picture));  // the object owns it
  *index = 1;
  return 1;
}
int16_t FakeMetafileObject(GrafPtr, Handle bits, const Rect* points, int16_t) {
  gCalls.metafiles.push_back(*points);
  // Both the bits and the rectangle are copied, as the handle is disposed on the next line and the
  // test looks at them after the paste has returned.
  gCalls.metafileBits.push_back(BytesOf(bits));
  pwml_DisposeHandle(bits);  // the object keeps them
  return 1;
}
int16_t FakeText(GrafPtr, const LRect*) {
  ++gCalls.texts;
  return 1;
}

// Installs fakes in place of the real object creation and gives the tests a small world as the
// port. The paste code gets the address of services_, so a test may still change an entry after
// SetUp.
class PasteChoice : public qdtest::QuickDrawTest {
 protected:
  void SetUp() override {
    QuickDrawTest::SetUp();
    SetupWindowsClipboardFormats();
    gCalls = Calls{};
    services_.importGraphicAsPicture = FakeImport;
    services_.newPictureObject = FakePictureObject;
    services_.pasteTextIntoNewTextObject = FakeText;
    services_.newMetafilePictureObject = FakeMetafileObject;
    SetClipboardPasteServices(&services_);
    world_ = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 10, 10});
  }
  void TearDown() override {
    Empty();
    // The services are detached before the fixture goes away, or the paste code would keep a
    // pointer to a destroyed member.
    SetClipboardPasteServices(nullptr);
    pwml_DisposeGWorld(world_);
    QuickDrawTest::TearDown();
  }
  static void Empty() {
    ASSERT_TRUE(pwclipboard::OpenClipboard(0));
    pwclipboard::EmptyClipboard();
    pwclipboard::CloseClipboard();
  }
  // An emptied clipboard holding the formats, each with a small valid content.
  void Offer(std::initializer_list<UINT> formats) {
    ASSERT_TRUE(pwclipboard::OpenClipboard(0));
    pwclipboard::EmptyClipboard();
    // The DIB is one 24-bit pixel, 3 bytes padded to a 4-byte row, so it passes the size checks.
    // The handles are not freed here, because after SetClipboardData they belong to the clipboard,
    // as on Windows.
    for (UINT f : formats) {
      HANDLE32 h = 0;
      if (f == CF_ENHMETAFILE) {
        const HDC dc = CreateEnhMetaFileW(pwgdi::ScreenDC(), nullptr, nullptr, nullptr);
        h = CloseEnhMetaFile(dc);
      } else if (f == CF_DIB) {
        h = pwglobalmem::GlobalFromBytes(Dib(1, 1, 24, 0, 0, 0, 4));
      } else {
        h = pwglobalmem::GlobalFromBytes(QByteArray("data"));
      }
      ASSERT_NE(pwclipboard::SetClipboardData(f, h), 0u) << f;
    }
    pwclipboard::CloseClipboard();
  }
  ClipboardPasteServices services_;
  GWorldPtr world_ = nullptr;
};

TEST_F(PasteChoice, TheFirstOfferedFormatOfTheTableIsTaken) {
  const UINT drawing = GetDrawingClipboardFormat(), library = GetLibraryClipboardFormat();
  // The order of the paste table decides, not the order of offering: the first case puts the
  // enhanced metafile on the clipboard first and still gets the DIB. The target flag changes both
  // which entries are allowed and their order, since TIFF and DIB swap places with it.
  const struct {
    const char* what;
    std::vector<UINT> offered;
    bool target;
    UINT chosen;  // 0: nothing
  } cases[] = {
      {"nothing selected: the DIB before the enhanced metafile", {CF_ENHMETAFILE, CF_DIB}, false, CF_DIB},
      {"a frame selected: drawing and text are not offered", {drawing, CF_TEXT}, true, 0},
      {"a target: TIFF before DIB", {CF_DIB, CF_TIFF}, true, CF_TIFF},
      {"no target: DIB before TIFF", {CF_TIFF, CF_DIB}, false, CF_DIB},
      {"the library first of all", {CF_TEXT, drawing, library}, false, library},
      {"text last", {CF_TEXT}, false, CF_TEXT},
      {"nothing", {}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pwclipboard::OpenClipboard(0));
    pwclipboard::EmptyClipboard();
    pwclipboard::CloseClipboard();
    for (UINT f : c.offered) {
      // The clipboard is opened and closed for each format without being emptied, so the formats
      // add up.
      ASSERT_TRUE(pwclipboard::OpenClipboard(0));
      // The content is a placeholder, even for CF_DIB. Choosing an entry depends on which formats
      // are present, not on whether the data can be read.
      HANDLE32 h = 0;
      if (f == CF_ENHMETAFILE) h = CloseEnhMetaFile(CreateEnhMetaFileW(pwgdi::ScreenDC(), nullptr, nullptr, nullptr));
      else h = pwglobalmem::GlobalFromBytes(QByteArray("data"));
      ASSERT_NE(pwclipboard::SetClipboardData(f, h), 0u);
      pwclipboard::CloseClipboard();
    }
    pwclipboard::ClipboardDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    const OLEUIPASTEENTRY* entry = ChoosePasteEntry(&data, c.target);
    EXPECT_EQ(entry ? entry->fmtetc.cfFormat : 0u, c.chosen);
    data.Release();
  }
}

TEST_F(PasteChoice, NothingSelectedPastesTheDibAsAPictureObject) {
  Offer({CF_ENHMETAFILE, CF_DIB});
  pwclipboard::ClipboardDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  EXPECT_EQ(PasteFromDataObject(reinterpret_cast<GrafPtr>(world_), &data, 0), 1);
  // File type 2 is the BMP made from the DIB; the TIFF test below expects 1.
  EXPECT_EQ(gCalls.imported, std::vector<int16_t>{2});
  EXPECT_EQ(gCalls.pictures, 1);
  // With the flag set nothing is pasted.
  EXPECT_EQ(PasteFromDataObject(reinterpret_cast<GrafPtr>(world_), &data, 1), 0);
  EXPECT_EQ(gCalls.pictures, 1);
  data.Release();
}

TEST_F(PasteChoice, APictureNobodyTakesIsKilledAndTextGoesToATextObject) {
  Offer({CF_TIFF});
  // With no one to take the picture, the paste code still owns it after the import and has to
  // dispose it itself.
  services_.newPictureObject = nullptr;
  const size_t handlesBefore = size_t(pwml_FreeMem());
  pwclipboard::ClipboardDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  EXPECT_EQ(PasteFromDataObject(reinterpret_cast<GrafPtr>(world_), &data, 0), 0);
  EXPECT_EQ(gCalls.imported, std::vector<int16_t>{1});
  EXPECT_EQ(size_t(pwml_FreeMem()), handlesBefore);  // the imported picture was disposed
  // The data object is still attached from before this refill, and the paste through it must find
  // the new content.
  Offer({CF_TEXT});
  EXPECT_EQ(PasteFromDataObject(reinterpret_cast<GrafPtr>(world_), &data, 0), 1);
  EXPECT_EQ(gCalls.texts, 1);
  data.Release();
}

TEST_F(PasteChoice, MetafilesBecomeMetafilePictureObjectsOfTheirSize) {
  const GrafPtr port = reinterpret_cast<GrafPtr>(world_);
  // The frame is in hundredths of a millimetre, left to right first: 2540 by 1270 is 72 by 36
  // points, which as a Rect is bottom 36 and right 72.
  const RECT frame{0, 0, 2540, 1270};
  const HENHMETAFILE emf = CloseEnhMetaFile(CreateEnhMetaFileW(pwgdi::ScreenDC(), nullptr, &frame, nullptr));
  ASSERT_NE(emf, 0u);
  EXPECT_EQ(PasteEnhMetafile(port, emf), 1);
  // Pasting does not take over the metafile; the caller still deletes it.
  DeleteEnhMetaFile(emf);
  ASSERT_EQ(gCalls.metafiles.size(), 1u);
  EXPECT_TRUE(qdtest::Same(gCalls.metafiles[0], Rect{0, 0, 36, 72}));
  EXPECT_EQ(gCalls.metafileBits[0].mid(40, 4), QByteArray(" EMF"));

  // A metafile picture is converted to an enhanced metafile and sized by its own extents.
  const HMETAFILE wmf = CloseMetaFile(CreateMetaFileW(nullptr));
  ASSERT_NE(wmf, 0u);
  // Builds the 16-byte block of mode, x extent, y extent and metafile handle. 1440 and -2880 twips
  // are 72 and 144 points, the sign being dropped. Cut to 12 bytes, the block loses the handle and
  // must be refused.
  const auto pict = [wmf](int32_t mode, qsizetype size) {
    QByteArray b(16, '\0');
    pwbytes::PutU32LE(b.data(), uint32_t(mode));
    pwbytes::PutU32LE(b.data() + 4, 1440);
    pwbytes::PutU32LE(b.data() + 8, uint32_t(-2880));
    pwbytes::PutU32LE(b.data() + 12, wmf);
    return pwglobalmem::GlobalFromBytes(b.left(size));
  };
  const HGLOBAL twips = pict(MM_TWIPS, 16), unknown = pict(0, 16), shortBlock = pict(MM_TWIPS, 12);
  EXPECT_EQ(PasteMetafilePict(port, twips), 1);
  ASSERT_EQ(gCalls.metafiles.size(), 2u);
  EXPECT_TRUE(qdtest::Same(gCalls.metafiles[1], Rect{0, 0, 144, 72}));
  EXPECT_EQ(gCalls.metafileBits[1].mid(40, 4), QByteArray(" EMF"));
  EXPECT_EQ(PasteMetafilePict(port, unknown), 0);
  EXPECT_EQ(PasteMetafilePict(port, shortBlock), 0);
  EXPECT_EQ(gCalls.metafiles.size(), 2u);
  // The blocks and the metafile still belong to the test after pasting, whether the paste worked
  // or not.
  for (HGLOBAL h : {twips, unknown, shortBlock}) pwglobalmem::GlobalFree(h);
  DeleteMetaFile(wmf);
}

TEST_F(PasteChoice, PrivateFormatsNeedALiveCanvas) {
  Offer({GetLibraryClipboardFormat()});
  pwclipboard::ClipboardDataObject data;
  ASSERT_TRUE(data.AttachClipboard());
  EXPECT_EQ(PasteFromDataObject(reinterpret_cast<GrafPtr>(world_), &data, 0), 0);
  EXPECT_EQ(PasteLibraryFromClipboard(nullptr), 0);
  // Twenty-four zeros are a well-formed block of six empty parts, as the first test shows, so its
  // layout is no reason for the refusal.
  const QByteArray block(24, '\0');
  EXPECT_FALSE(PutLibraryBlockOnClipboard(block.constData(), 24));
  data.Release();
}

}  // namespace
