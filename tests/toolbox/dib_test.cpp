// DIB sections made with the library's default tables, BMP files saved and loaded at every
// depth with their byte counts, and sections drawn onto contexts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/uisink/uisink.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_support.h"
#include "tests/toolbox/two_colour_bmp.h"
#include "toolbox/pwml.h"

namespace {

// GetObject reports how many bytes it filled in. It returns the full DIBSECTION size only for a
// DIB section; a plain bitmap yields just its BITMAP part, so this check also rejects the wrong
// kind of handle.
DIBSECTION Describe(HBITMAP bm) {
  DIBSECTION ds{};
  EXPECT_EQ(GetObject(bm, sizeof ds, &ds), int(sizeof ds));
  return ds;
}

// The colour table is reached through a device context, so the bitmap is selected for the read and
// deselected before the context goes. n must be the exact length of the table, because a shorter
// answer fails the check.
std::vector<RGBQUAD> TableOf(HBITMAP bm, UINT n) {
  std::vector<RGBQUAD> t(n);
  const HDC dc = CreateCompatibleDC(pwgdi::ScreenDC());
  const HGDIOBJ old = SelectObject(dc, bm);
  EXPECT_EQ(GetDIBColorTable(dc, 0, n, t.data()), n);
  SelectObject(dc, old);
  DeleteDC(dc);
  return t;
}

// The reserved byte is left out, so entries that differ only there count as equal.
bool Same(RGBQUAD a, RGBQUAD b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

std::u16string PathIn(const QString& name) {
  return (QDir(pwtest::TempRoot()).filePath(name)).toStdU16String();
}

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// sizes or contents and never rely on emptiness alone.
QByteArray ReadAll(const std::u16string& path) {
  QFile f(QString::fromStdU16String(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(DIBSections, ExportNeedsAnOutAndKeepsItOnFailure) {
  EXPECT_EQ(DSCreateDIBSectionEx(nullptr, 4, 4, 8), 0);
  HBITMAP bm = 0;
  ASSERT_EQ(DSCreateDIBSectionEx(&bm, 4, 4, 8), 1);
  EXPECT_NE(bm, 0u);
  DeleteObject(bm);

  std::vector<pwui::MessageBoxRequest> shown;
  // The hook stands in for the dialog: it keeps a copy of the request and answers IDOK, so nothing
  // waits for a user.
  auto previous = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest& r) {
    shown.push_back(r);
    return IDOK;
  });
  // 77 is only a marker. A width of zero makes the creation fail, and the marker must still be
  // there afterwards.
  HBITMAP untouched = 77;
  EXPECT_EQ(DSCreateDIBSectionEx(&untouched, 0, 4, 24), 0);
  // The hook refers to the local vector, so the old one goes back before the ASSERT below, which
  // could leave the test early.
  pwui::SetMessageBoxHook(previous);
  EXPECT_EQ(untouched, 77u);
  ASSERT_EQ(shown.size(), 1u);
  // In Japanese with the system's code, under the program's name, with the error icon.
  EXPECT_EQ(shown[0].text, QStringLiteral("イメージを作成できませんでした (エラー 87)。"));
  EXPECT_TRUE(shown[0].caption.isNull());
  EXPECT_EQ(shown[0].type, UINT(MB_OK | MB_ICONERROR));
}

TEST(DIBSections, DefaultTablesAndMasksByDepth) {
  struct Row {
    uint16_t depth;
    DWORD clrUsed, compression;
    DWORD masks[3];
  };
  // Only 4 and 8 bits state their colour count; the 1-bit section has two entries and still
  // reports 0. At 16 bits the masks are 5-5-5: 0x7C00 is bits 10 to 14, 0x03E0 bits 5 to 9 and
  // 0x001F bits 0 to 4.
  const Row rows[] = {{1, 0, BI_RGB, {}},   {4, 16, BI_RGB, {}},
                      {8, 256, BI_RGB, {}}, {16, 0, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}},
                      {24, 0, BI_RGB, {}},  {32, 0, BI_BITFIELDS, {0xFF0000, 0x00FF00, 0x0000FF}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.depth);
    const HBITMAP bm = PWML_CreateDefaultDIBSection(3, 2, row.depth);
    ASSERT_NE(bm, 0u);
    const DIBSECTION ds = Describe(bm);
    EXPECT_EQ(ds.dsBmih.biHeight, 2);  // bottom-up
    EXPECT_EQ(ds.dsBmih.biClrUsed, row.clrUsed);
    EXPECT_EQ(ds.dsBmih.biCompression, row.compression);
    if (row.compression == BI_BITFIELDS) {
      EXPECT_EQ(std::memcmp(ds.dsBitfields, row.masks, 12), 0);
    }
    DeleteObject(bm);
  }
  const HBITMAP one = PWML_CreateDefaultDIBSection(1, 1, 1);
  const auto t1 = TableOf(one, 2);
  // RGBQUAD lists blue first, then green, red and the reserved byte, which matters for reading the
  // coloured entries below.
  EXPECT_TRUE(Same(t1[0], RGBQUAD{0, 0, 0, 0}) && Same(t1[1], RGBQUAD{255, 255, 255, 0}));
  const HBITMAP four = PWML_CreateDefaultDIBSection(1, 1, 4);
  const auto t4 = TableOf(four, 16);
  EXPECT_TRUE(Same(t4[1], RGBQUAD{128, 0, 0, 0}));  // red 0, green 0, blue 128
  EXPECT_TRUE(Same(t4[7], RGBQUAD{192, 192, 192, 0}));
  EXPECT_TRUE(Same(t4[12], RGBQUAD{0, 0, 255, 0}));
  const HBITMAP eight = PWML_CreateDefaultDIBSection(1, 1, 8);
  const auto t8 = TableOf(eight, 256);
  // The 256 entries split the index into three bits each for red and green and two for blue. Index
  // 255 has all bits set: 7 * 32 = 224 for red and green, 3 * 64 = 192 for blue.
  EXPECT_TRUE(Same(t8[255], RGBQUAD{192, 224, 224, 0}));
  EXPECT_TRUE(Same(t8[9], RGBQUAD{0, 32, 32, 0}));  // i = 9: red 32, green 32, blue 0
  for (HBITMAP bm : {one, four, eight}) DeleteObject(bm);
}

TEST(BMPFiles, SavedFilesHaveTheByteCountsOfTheirDepth) {
  struct Row {
    uint16_t depth;
    // offBits is 14 + 40 header bytes, plus 12 for masks, plus 4 per table entry: 54 + 8 = 62 at 1
    // bit, 54 + 12 + 1024 = 1090 at 16 bits. Rows are padded to 4 bytes, so three 24-bit pixels
    // take 12 bytes, not 9, and the file has 1078 + 2 * 12 = 1102.
    uint32_t offBits, fileSize, clrUsed;
    uint32_t first, last;  // table entries as stored: 0x00RRGGBB
  };
  // 3 by 2 pixels; deeper than 8 bits carries a 256-entry 3-3-2 table (behind the masks at 16
  // and 32 bits), whose last entry has no full component.
  const Row rows[] = {{1, 62, 70, 0, 0, 0xFFFFFF},           {4, 118, 126, 16, 0, 0xFFFFFF},
                      {8, 1078, 1086, 256, 0, 0xE0E0C0},     {16, 1090, 1106, 256, 0, 0xE0E0C0},
                      {24, 1078, 1102, 256, 0, 0xE0E0C0},    {32, 1090, 1114, 256, 0, 0xE0E0C0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.depth);
    const HBITMAP bm = PWML_CreateDefaultDIBSection(3, 2, row.depth);
    ASSERT_NE(bm, 0u);
    const DIBSECTION ds = Describe(bm);
    auto* bits = pwbytes::FromSlot<uint8_t>(ds.dsBm.bmBits);
    // Two rows at the full stride, padding included, so the comparisons below cover the padding
    // bytes too.
    const size_t image = size_t(ds.dsBm.bmWidthBytes) * 2;
    // Because 37 is odd, the values do not repeat within 256 bytes (11, 48, 85 and so on), so a
    // shifted or swapped row shows up as a difference.
    for (size_t i = 0; i < image; ++i) bits[i] = uint8_t(i * 37 + 11);
    const std::u16string path = PathIn(QStringLiteral("depth%1.bmp").arg(row.depth));
    ASSERT_EQ(PWML_SaveDIBSectionAsBMP(path.c_str(), bm), 1);
    const QByteArray file = ReadAll(path);
    ASSERT_EQ(uint32_t(file.size()), row.fileSize);
    const auto* f = reinterpret_cast<const uint8_t*>(file.constData());
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(pwbytes::GetU32LE(f + 2), row.fileSize);
    EXPECT_EQ(pwbytes::GetU32LE(f + 6), 0u);
    EXPECT_EQ(pwbytes::GetU32LE(f + 10), row.offBits);
    EXPECT_EQ(pwbytes::GetU32LE(f + 14), 40u);
    // The info header starts at byte 14 and its colour count lies 32 bytes in, at byte 46.
    EXPECT_EQ(pwbytes::GetU32LE(f + 14 + 32), row.clrUsed);
    // A count of 0 occurs only in the 1-bit row, where the table still holds two entries.
    const uint32_t entries = row.clrUsed ? row.clrUsed : 2;
    // Counting back from the pixels finds the table whether or not masks precede it: at 16 bits
    // 1090 - 1024 = 66, just behind the 54 header bytes and 12 mask bytes.
    EXPECT_EQ(pwbytes::GetU32LE(f + row.offBits - 4 * entries), row.first);
    EXPECT_EQ(pwbytes::GetU32LE(f + row.offBits - 4), row.last);
    EXPECT_EQ(std::memcmp(f + row.offBits, bits, image), 0);

    HBITMAP loaded = 0;
    HPALETTE palette = 0;
    ASSERT_EQ(PWML_LoadBMPAsDIBSection(path.c_str(), &loaded, &palette), 1);
    const DIBSECTION back = Describe(loaded);
    EXPECT_EQ(back.dsBmih.biBitCount, row.depth);
    EXPECT_EQ(back.dsBmih.biWidth, 3);
    // bits points into the first section, so bm has to live until this comparison is done.
    EXPECT_EQ(std::memcmp(pwbytes::FromSlot<uint8_t>(back.dsBm.bmBits), bits, image), 0);
    PALETTEENTRY entry{};
    // Even depths without a palette of their own yield one here, since the table saved with them
    // is there to load.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 1, &entry), 1u);
    DeleteObject(palette);
    DeleteObject(loaded);
    DeleteObject(bm);
  }
}

TEST(BMPFiles, TheSmallestTrueColourFileAndTheHeaderCounts) {
  const HBITMAP bm = PWML_CreateDefaultDIBSection(1, 1, 24);
  const std::u16string path = PathIn(QStringLiteral("one.bmp"));
  ASSERT_EQ(PWML_SaveDIBSectionAsBMP(path.c_str(), bm), 1);
  // 54 header bytes, 1024 of table and one 3-byte pixel padded to 4.
  EXPECT_EQ(ReadAll(path).size(), 1082);
  uint8_t* packed = PWML_GetDIBSectionHeader(bm);
  ASSERT_NE(packed, nullptr);
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(packed);
  EXPECT_EQ(PWML_DIBColorTableBytes(h), 1024u);
  EXPECT_EQ(PWML_DIBImageBytes(h), 4u);
  // 40 + 1024 + 4: the packed form is the file without its 14-byte file header.
  EXPECT_EQ(PWML_DIBTotalBytes(h), 1068u);
  // h points into this block, so it is released only after the last use of h.
  PWML_FreeDIBSectionHeader(packed);
  DeleteObject(bm);

  BITMAPINFOHEADER rle{};
  rle.biSize = 40;
  rle.biWidth = 1000;
  rle.biHeight = 1000;
  rle.biPlanes = 1;
  rle.biBitCount = 8;
  rle.biCompression = BI_RLE8;
  rle.biSizeImage = 321;
  rle.biClrUsed = 5;
  // A compressed image has no size that follows from its dimensions; 1000 by 1000 would give
  // 1,000,000 bytes, but the stated 321 counts.
  EXPECT_EQ(PWML_DIBImageBytes(&rle), 321u);
  // An explicit colour count wins over the 256 that 8 bits allow: 5 * 4 = 20.
  EXPECT_EQ(PWML_DIBColorTableBytes(&rle), 20u);
}

TEST(BMPFiles, AFailedSaveLeavesTheTargetAsItWas) {
  const std::u16string path = PathIn(QStringLiteral("keep.bmp"));
  {
    QFile f(QString::fromStdU16String(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("precious");
  }
  EXPECT_EQ(PWML_SaveDIBSectionAsBMP(path.c_str(), 0), 0);  // no section: no header
  EXPECT_EQ(ReadAll(path), QByteArray("precious"));
  // The wildcard and the hidden filter would also catch a leftover working file named after the
  // target; the single match is the target itself.
  EXPECT_EQ(QDir(pwtest::TempRoot()).entryList({"keep.bmp*"}, QDir::Files | QDir::Hidden).size(),
            1);
  const HBITMAP bm = PWML_CreateDefaultDIBSection(2, 2, 8);
  const std::u16string nowhere = PathIn(QStringLiteral("no/such/folder/x.bmp"));
  EXPECT_EQ(PWML_SaveDIBSectionAsBMP(nowhere.c_str(), bm), 0);
  DeleteObject(bm);
}

// Every save that falls short fails and leaves the target as it was, with no file beside it.
TEST(BMPFiles, AShortWriteFailsAndKeepsTheTarget) {
  struct Case {
    uint32_t width, height;
    uint16_t depth;
  } cases[] = {{3, 2, 1}, {1, 1, 24}, {100, 50, 32}};  // 70, 1082 and 21090 bytes
  const QDir folder(pwtest::TempRoot());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    const std::u16string path = PathIn(QStringLiteral("limited.bmp"));
    {
      // Each round writes the target anew, because the previous round ended with a successful save
      // over it. The inner block closes the file before the save starts.
      QFile f(QString::fromStdU16String(path));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("precious");
    }
    // Listed after the target exists, so any extra name later comes from the failed save.
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
    const HBITMAP bm = PWML_CreateDefaultDIBSection(c.width, c.height, c.depth);
    ASSERT_NE(bm, 0u);
    {
      // 60 bytes is less than the headers and table of even the smallest case (62), so no case
      // gets as far as its pixels.
      pwtest::FileSizeLimit limit(60);
      ASSERT_TRUE(limit.active());
      EXPECT_EQ(PWML_SaveDIBSectionAsBMP(path.c_str(), bm), 0);
    }
    EXPECT_EQ(ReadAll(path), QByteArray("precious"));
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), before);
    // Without the limit the same save goes through.
    EXPECT_EQ(PWML_SaveDIBSectionAsBMP(path.c_str(), bm), 1);
    EXPECT_GT(ReadAll(path).size(), 60);
    DeleteObject(bm);
  }
}

TEST(BMPFiles, AOneBitFileOfTwoColoursComesBackAsItWas) {
  const std::u16string in = PathIn(QStringLiteral("two-colours.bmp"));
  {
    QFile f(QString::fromStdU16String(in));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bmptest::TwoColourFile());
  }
  HBITMAP bm = 0;
  HPALETTE palette = 0;
  ASSERT_EQ(PWML_LoadBMPAsDIBSection(in.c_str(), &bm, &palette), 1);
  const auto table = TableOf(bm, 2);
  // Neither colour is black or white, so a loader that kept the default 1-bit table would be
  // noticed.
  EXPECT_TRUE(Same(table[0], RGBQUAD{0x30, 0x20, 0x10, 0}));
  EXPECT_TRUE(Same(table[1], RGBQUAD{0xC0, 0xD0, 0xE0, 0}));
  PALETTEENTRY entries[2] = {};
  ASSERT_EQ(GetPaletteEntries(palette, 0, 2, entries), 2u);
  // Palette entries begin with red while RGBQUAD begins with blue, so 0x10 is the third byte of
  // table[0] and the first one here.
  EXPECT_EQ(entries[0].peRed, 0x10);
  EXPECT_EQ(entries[1].peBlue, 0xC0);
  // Drawn onto a colour context the pixels keep the table's colours.
  const HBITMAP canvas = PWML_CreateDefaultDIBSection(5, 3, 32);
  const HDC dc = CreateCompatibleDC(pwgdi::ScreenDC());
  const HGDIOBJ old = SelectObject(dc, canvas);
  const RECT r{0, 0, 5, 3};
  ASSERT_NE(PWML_DrawDIBSection(dc, bm, &r), 0);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0xE0, 0xD0, 0xC0));  // top row
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0xE0, 0xD0, 0xC0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(canvas);

  const std::u16string out = PathIn(QStringLiteral("two-colours-saved.bmp"));
  ASSERT_EQ(PWML_SaveDIBSectionAsBMP(out.c_str(), bm), 1);
  // The whole file is compared, headers and row padding included, not just the picture.
  EXPECT_EQ(ReadAll(out).toHex(), bmptest::TwoColourFile().toHex());
  DeleteObject(palette);
  DeleteObject(bm);
}

TEST(BMPFiles, LoadingFailsCleanly) {
  HBITMAP bm = 5;
  HPALETTE palette = 6;
  EXPECT_EQ(
      PWML_LoadBMPAsDIBSection(PathIn(QStringLiteral("absent.bmp")).c_str(), nullptr, &palette), 0);
  EXPECT_EQ(PWML_LoadBMPAsDIBSection(PathIn(QStringLiteral("absent.bmp")).c_str(), &bm, &palette),
            0);
  // Unlike DSCreateDIBSectionEx, which keeps the caller's value, a failed load sets both results
  // to 0.
  EXPECT_EQ(bm, 0u);
  EXPECT_EQ(palette, 0u);
  const std::u16string path = PathIn(QStringLiteral("bad.bmp"));
  {
    QFile f(QString::fromStdU16String(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The signature is right, but 13 bytes do not even fill the 14-byte file header.
    f.write("BM not really");
  }
  EXPECT_EQ(PWML_LoadBMPAsDIBSection(path.c_str(), &bm, nullptr), 0);
}

TEST(DIBSections, DrawStretchesOntoAContext) {
  const HBITMAP src = PWML_CreateDefaultDIBSection(2, 1, 24);
  auto* bits = pwbytes::FromSlot<uint8_t>(Describe(src).dsBm.bmBits);
  // Pixels are stored blue, green, red, so a last byte of 255 means red.
  const uint8_t red[3] = {0, 0, 255}, blue[3] = {255, 0, 0};
  std::memcpy(bits, red, 3);
  std::memcpy(bits + 3, blue, 3);
  const HBITMAP dst = PWML_CreateDefaultDIBSection(4, 2, 32);
  const HDC dc = CreateCompatibleDC(pwgdi::ScreenDC());
  const HGDIOBJ old = SelectObject(dc, dst);
  // Twice the source in both directions: the red pixel covers columns 0 and 1, the blue one
  // columns 2 and 3, on both rows.
  const RECT r{0, 0, 4, 2};
  EXPECT_NE(PWML_DrawDIBSection(dc, src, &r), 0);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 0), RGB(0, 0, 255));
  EXPECT_EQ(PWML_DrawDIBSection(dc, src, nullptr), 0);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dst);
  DeleteObject(src);
}

// A context with no pixels (a metafile's) gets the section's bits with its packed header.
TEST(DIBSections, DrawOnARecordingContextPassesTheBits) {
  struct Calls : pwgdi::DCRecorder {
    // The context takes ownership of the recorder, so the results go into vectors that the test
    // owns and can still read.
    std::vector<pwgdi::GdiCall>* seen;
    std::vector<std::vector<int32_t>>* args;
    void Record(HDC, pwgdi::GdiCall call, const int32_t* a, int count, const void*,
                size_t) override {
      seen->push_back(call);
      args->emplace_back(a, a + count);
    }
  };
  std::vector<pwgdi::GdiCall> seen;
  std::vector<std::vector<int32_t>> args;
  auto recorder = std::make_unique<Calls>();
  // Both pointers must be set before the move; afterwards this variable is empty.
  recorder->seen = &seen;
  recorder->args = &args;
  const HDC dc = pwgdi::CreateRecordingDC(std::move(recorder));
  ASSERT_NE(dc, 0u);
  const HBITMAP src = PWML_CreateDefaultDIBSection(3, 2, 8);
  const RECT r{10, 20, 16, 24};
  EXPECT_NE(PWML_DrawDIBSection(dc, src, &r), 0);
  ASSERT_FALSE(seen.empty());
  // Only the last call is examined, so other calls may be recorded before it.
  EXPECT_EQ(seen.back(), pwgdi::GdiCall::StretchDIBits);
  ASSERT_GE(args.back().size(), 8u);
  // Destination as x, y, width and height, then the source likewise: the rectangle's right 16 and
  // bottom 24 become 16 - 10 = 6 and 24 - 20 = 4.
  EXPECT_EQ(std::vector<int32_t>(args.back().begin(), args.back().begin() + 8),
            (std::vector<int32_t>{10, 20, 6, 4, 0, 0, 3, 2}));
  DeleteDC(dc);
  DeleteObject(src);
}

}  // namespace
