/*
 * Exercises cbFileBMP with BMP files built byte by byte, so that a header can disagree with the
 * data behind it. BmpShape describes a file, Bmp turns it into bytes, Write stores it in the
 * test's own folder, and LoadFile reads it into a global memory block of header, colour table and
 * pixels. From that block the tests go on to painting, palettes, device bitmaps, memory contexts
 * and saving. Other tests fill the block from a resource, a packed DIB or a device context. Live
 * blocks, message boxes and the folder's contents show what a failed call leaves behind.
 */
#include "draw/cbfilebmp.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/window.h"
#include "platform/resources/resources.h"
#include "platform/uisink/uisink.h"

namespace {

// A BMP file as bytes: file header, an information header of headerSize bytes, the table, the
// pixels (pixel byte i is i mod 251).
struct BmpShape {
  // Tests fill the fields by position: BmpShape{8, 64, 16, 100, 100} is 8 bits, 64 x 16, 100
  // colours claimed and 100 present. A new order would change those files without a compile error.
  uint16_t bits = 24;
  int32_t width = 4, height = 2;
  uint32_t clrUsed = 0;
  // The entries really written, while clrUsed is only what the header claims.
  uint32_t tableEntries = 0;
  uint32_t headerSize = 40;
  // Changes only the number in the header; pixelBytes changes how much data follows. Setting them
  // apart gives files that are cut short or claim too much.
  int64_t sizeImage = -1;   // -1: the true image size
  int64_t pixelBytes = -1;  // -1: the true image size
  // When false, the file header gives 0 as the place of the pixels.
  bool offBits = true;
};

// Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, rounded up to 128, so 16 bytes. A
// negative height, the mark of a top-down image, counts by its magnitude.
uint32_t ImageBytesOf(const BmpShape& s) {
  return uint32_t((s.bits * s.width + 31) / 32 * 4) * uint32_t(s.height < 0 ? -s.height : s.height);
}

QByteArray Bmp(const BmpShape& s) {
  const uint32_t image = ImageBytesOf(s);
  const uint32_t pixels = s.pixelBytes < 0 ? image : uint32_t(s.pixelBytes);
  // With 100 table entries the pixels start at 14 + 40 + 400 = 454.
  const uint32_t off = 14 + s.headerSize + s.tableEntries * 4;
  QByteArray out(qsizetype(off + pixels), '\0');
  auto* p = reinterpret_cast<uint8_t*>(out.data());
  p[0] = 'B';
  p[1] = 'M';
  pwbytes::PutU32LE(p + 2, uint32_t(out.size()));
  pwbytes::PutU32LE(p + 10, s.offBits ? off : 0);
  pwbytes::PutU32LE(p + 14, s.headerSize);
  // A shorter header gets only its size, since the fields below lie at the offsets of the 40-byte
  // layout.
  if (s.headerSize >= 40) {
    pwbytes::PutU32LE(p + 18, uint32_t(s.width));
    pwbytes::PutU32LE(p + 22, uint32_t(s.height));
    pwbytes::PutU16LE(p + 26, 1);
    pwbytes::PutU16LE(p + 28, s.bits);
    pwbytes::PutU32LE(p + 34, s.sizeImage < 0 ? image : uint32_t(s.sizeImage));
    pwbytes::PutU32LE(p + 46, s.clrUsed);
  }
  // Three different multiples make swapped channels visible: entry 7 is blue 7, green 14, red 21,
  // which the palette test reads back. Higher entries wrap at 256.
  for (uint32_t i = 0; i < s.tableEntries; ++i) {
    p[14 + s.headerSize + 4 * i] = uint8_t(i);          // blue
    p[14 + s.headerSize + 4 * i + 1] = uint8_t(i * 2);  // green
    p[14 + s.headerSize + 4 * i + 2] = uint8_t(i * 3);  // red
  }
  for (uint32_t i = 0; i < pixels; ++i) p[off + i] = uint8_t(i % 251);
  return out;
}

// Sizes of the reads reported by the loader, in order. The test clears the list before loading.
std::vector<uint32_t> gReads;
void RecordRead(uint32_t bytes) { gReads.push_back(bytes); }

class FileBmp : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  // The observer is set on the class and not on an object, so it would outlive the test that set
  // it.
  void TearDown() override { cbFileBMP::SetReadObserver(nullptr); }

  QByteArray PathOf(const char* name) { return dir_.filePath(QString::fromLatin1(name)).toUtf8(); }
  // Replaces a file of the same name, so table rows can share in.bmp. The file is closed, and so
  // flushed, when the function ends and before the caller opens the returned path.
  QByteArray Write(const char* name, const QByteArray& bytes) {
    QFile file(QString::fromUtf8(PathOf(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return PathOf(name);
  }
  // Copies the header out, so the caller holds no lock. A block that cannot be locked gives zeros,
  // which the check of biSize against 40 then catches.
  static BITMAPINFOHEADER HeaderOf(const cbFileBMP& bmp) {
    BITMAPINFOHEADER h{};
    if (void* p = pwglobalmem::GlobalLock(bmp.DIBBlock())) {
      std::memcpy(&h, p, sizeof h);
      pwglobalmem::GlobalUnlock(bmp.DIBBlock());
    }
    return h;
  }

  QTemporaryDir dir_;
};

TEST_F(FileBmp, FilesLoadAsTheirHeadersSay) {
  BmpShape notBm;
  QByteArray wrongType = Bmp(notBm);
  wrongType[1] = 'X';
  BmpShape eightBit{8, 64, 16, 100, 100};
  BmpShape biggerHeader{24, 4, 2, 0, 0, 56};
  BmpShape noSizeImage{24, 5, 3};
  // The loader must work the size out itself: 3 rows of 16 bytes, 48.
  noSizeImage.sizeImage = 0;
  BmpShape cutShort{24, 4, 4};
  // 4 x 4 pixels at 24 bits need 48 bytes, but only 40 follow.
  cutShort.pixelBytes = 40;
  BmpShape huge{24, 1, 1};
  // Claims almost 2 GB while 6 pixel bytes follow.
  huge.sizeImage = 0x7FFFFFF0;
  huge.pixelBytes = 6;
  // Refused for its negative height alone; the pixel data is complete.
  BmpShape topDown{24, 4, -2};
  // Above 8 bits the table is as long as clrUsed says: 3 entries put the block's pixels at 40 + 12
  // = 52.
  BmpShape sixteen{16, 4, 2, 3, 3};
  BmpShape thirtyTwo{32, 2, 2, 2, 2};
  BmpShape bigTable{8, 2, 2, 0, 4};  // 256 entries asked for, 4 present
  BmpShape fewColours{8, 4, 2, 100, 100};  // the 256 entries read run past the end
  // With an offset of 0 the pixels are taken from right behind the table, at 54 + 64 = 118. The
  // colour count of 0 becomes 16 in the loaded block.
  BmpShape noOffBits{4, 3, 2, 0, 16};
  noOffBits.offBits = false;
  // bitsOffset is the pixels' place in the block, pixelsAt their place in the file. They part at 8
  // bits: the block has room for 256 entries, 40 + 1024 = 1064, while a file with 100 entries has
  // its pixels at 454.
  struct Row {
    const char* name;
    QByteArray bytes;
    BOOL loads = 0;
    uint16_t bitsOffset = 0;
    uint32_t clrUsed = 0, sizeImage = 0;
    uint32_t pixelsAt = 0;  // where pixel byte 0 lies in the file, to compare the block's bits
  } rows[] = {
      {"not BM", wrongType, 0},
      {"under 54 bytes", Bmp(notBm).left(50), 0},
      {"core header", Bmp(BmpShape{24, 4, 2, 0, 0, 12}), 0},
      {"8 bits, 100 used", Bmp(eightBit), 1, 40 + 1024, 100, 1024, 54 + 400},
      {"24 bits", Bmp(BmpShape{}), 1, 40, 0, 24, 54},
      {"larger header", Bmp(biggerHeader), 1, 40, 0, 24, 70},
      {"size image 0", Bmp(noSizeImage), 1, 40, 0, 48, 54},
      {"cut short", Bmp(cutShort), 0},
      {"huge size image", Bmp(huge), 0},
      {"top-down", Bmp(topDown), 0},
      {"16 bits, 3 used", Bmp(sixteen), 1, 52, 3, 16, 66},
      {"32 bits, 2 used", Bmp(thirtyTwo), 1, 48, 2, 16, 62},
      {"table past the end", Bmp(bigTable), 0},
      {"unused entries past the end", Bmp(fewColours), 1, 40 + 1024, 100, 8, 54 + 400},
      {"no bits offset", Bmp(noOffBits), 1, 40 + 64, 16, 8, 54 + 64},
  };
  // 54 header bytes and 6 pixel bytes: the file stays small whatever size its header claims.
  ASSERT_EQ(Bmp(huge).size(), 60);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pwui::RecordingSink sink;
    // Counted before the object exists. After a refusal the count must match while bmp is still
    // alive, after a load once its destructor has run.
    const size_t blocks = pwglobalmem::LiveGlobalBlocks();
    {
      cbFileBMP bmp;
      const QByteArray path = Write("in.bmp", row.bytes);
      EXPECT_EQ(bmp.LoadFile(path.constData()), row.loads);
      EXPECT_EQ(bmp.IsLoaded(), row.loads);
      // A malformed file is refused without a message box, unlike a file that cannot be opened.
      EXPECT_TRUE(sink.boxes.empty());
      if (!row.loads) {
        EXPECT_EQ(bmp.DIBBlock(), 0u);
        EXPECT_EQ(pwglobalmem::LiveGlobalBlocks(), blocks) << "nothing kept or grown";
        continue;
      }
      const BITMAPINFOHEADER h = HeaderOf(bmp);
      // 40 also for the file with the 56-byte header, which the load brings into the short form.
      EXPECT_EQ(h.biSize, 40u);
      EXPECT_EQ(bmp.BitsOffset(), row.bitsOffset);
      EXPECT_EQ(h.biClrUsed, row.clrUsed);
      EXPECT_EQ(h.biSizeImage, row.sizeImage);
      EXPECT_EQ(pwglobalmem::GlobalSize(bmp.DIBBlock()), size_t(row.bitsOffset) + row.sizeImage);
      const QByteArray block = pwglobalmem::GlobalBytes(bmp.DIBBlock());
      // Compared with the file's own bytes, so pixels taken from a wrong offset show even when the
      // sizes agree.
      EXPECT_EQ(block.mid(row.bitsOffset), row.bytes.mid(row.pixelsAt, row.sizeImage));
      SIZE size{};
      // The width is read through the returned pointer, the height from the struct passed in.
      EXPECT_EQ(bmp.GetSize(&size)->cx, h.biWidth);
      EXPECT_EQ(size.cy, h.biHeight);
    }
    EXPECT_EQ(pwglobalmem::LiveGlobalBlocks(), blocks);
  }
}

TEST_F(FileBmp, ThePaletteFollowsTheUsedColours) {
  QImage image(64, 16, QImage::Format_RGB32);
  HDC target = pwgdi::CreateImageDC(&image);
  cbFileBMP eight;
  ASSERT_TRUE(eight.LoadFile(Write("8.bmp", Bmp(BmpShape{8, 64, 16, 100, 100})).constData()));
  // The palette is looked at after this paint. No window is needed, as the position is given and
  // nothing has to be centred.
  eight.Paint(0, target, 0, 0, 0, 0, FALSE);
  ASSERT_NE(eight.Palette(), 0u);
  // Asked for 0 entries without a buffer, GetPaletteEntries returns the palette's length: the 100
  // colours in use, not the 256 the block has room for.
  EXPECT_EQ(GetPaletteEntries(eight.Palette(), 0, 0, nullptr), 100u);
  PALETTEENTRY entry{};
  // The table stores blue first and PALETTEENTRY red first, so the bytes 7, 14, 21 must come back
  // in reverse.
  GetPaletteEntries(eight.Palette(), 7, 1, &entry);
  EXPECT_EQ(entry.peRed, 21);
  EXPECT_EQ(entry.peGreen, 14);
  EXPECT_EQ(entry.peBlue, 7);
  cbFileBMP rgb;
  ASSERT_TRUE(rgb.LoadFile(Write("24.bmp", Bmp(BmpShape{})).constData()));
  rgb.Paint(0, target, 0, 0, 0, 0, FALSE);
  EXPECT_EQ(rgb.Palette(), 0u) << "no table, no palette";
  DeleteDC(target);
}

TEST_F(FileBmp, PixelsAreReadInPiecesOf32768Bytes) {
  // 33 pixels are 792 bits, padded to 800.
  BmpShape shape{24, 33, 1000};  // 100 bytes a row
  ASSERT_EQ(ImageBytesOf(shape), 100000u);
  const QByteArray bytes = Bmp(shape);
  cbFileBMP::SetReadObserver(RecordRead);
  gReads.clear();
  cbFileBMP bmp;
  ASSERT_TRUE(bmp.LoadFile(Write("big.bmp", bytes).constData()));
  // Three full pieces make 98304 bytes and leave 1696 of the 100000. Reads of the headers are not
  // reported, or the list would be longer.
  EXPECT_EQ(gReads, (std::vector<uint32_t>{32768, 32768, 32768, 1696}));
}

TEST_F(FileBmp, AFileThatCannotBeOpenedSaysSoByName) {
  pwui::RecordingSink sink;
  cbFileBMP bmp;
  // The percent signs belong to the name. If it were used as a format string the text would come
  // out garbled, so the message must show it unchanged.
  const QByteArray path = PathOf("%s%u missing.bmp");
  EXPECT_EQ(bmp.LoadFile(path.constData()), 0);
  ASSERT_EQ(sink.boxes.size(), 1u);
  // 2 is the Win32 error code for a file that was not found.
  EXPECT_EQ(sink.boxes[0].text,
            QStringLiteral("Cannot open file, %1.  Error Code = 2").arg(QString::fromUtf8(path)));
  EXPECT_EQ(sink.boxes[0].caption, "Error");
  // Compares the icon bits alone, so the choice of buttons does not matter.
  EXPECT_EQ(sink.boxes[0].type & MB_ICONERROR, MB_ICONERROR);
  EXPECT_FALSE(bmp.IsLoaded());
}

TEST_F(FileBmp, SavesWriteTheTableSizeIntoTheHeaderAndKeepTheOldFileOnFailure) {
  struct Row {
    BmpShape shape;
    uint32_t colours;
  } rows[] = {{BmpShape{24, 5, 3}, 0}, {BmpShape{8, 6, 2, 100, 100}, 100}, {BmpShape{4, 3, 3, 0, 16}, 16}};
  for (const Row& row : rows) {
    cbFileBMP bmp;
    ASSERT_TRUE(bmp.LoadFile(Write("in.bmp", Bmp(row.shape)).constData()));
    const QString out = dir_.filePath("out.bmp");
    // Each row saves over the out.bmp of the row before, so replacing an existing file is covered
    // as well.
    ASSERT_TRUE(bmp.SaveFile(reinterpret_cast<const char16_t*>(out.utf16())));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    const auto* p = reinterpret_cast<const uint8_t*>(saved.constData());
    // The 8-bit block has room for 256 entries, but only the 100 in use are written, which puts
    // the pixels at 54 + 400 = 454.
    EXPECT_EQ(pwbytes::GetU32LE(p + 10), 54 + 4 * row.colours);
    EXPECT_EQ(pwbytes::GetU32LE(p + 2), uint32_t(saved.size()));
    // The pixels come last in the built file, so right() finds them whatever the table's length.
    EXPECT_EQ(saved.mid(54 + 4 * row.colours), Bmp(row.shape).right(ImageBytesOf(row.shape)));
    // What is saved loads back to the same block.
    cbFileBMP again;
    ASSERT_TRUE(again.LoadFile(out.toUtf8().constData()));
    EXPECT_EQ(pwglobalmem::GlobalBytes(again.DIBBlock()).mid(again.BitsOffset()),
              pwglobalmem::GlobalBytes(bmp.DIBBlock()).mid(bmp.BitsOffset()));
  }
  cbFileBMP bmp;
  const QString out = dir_.filePath("kept.bmp");
  EXPECT_EQ(bmp.SaveFile(reinterpret_cast<const char16_t*>(out.utf16())), 0) << "nothing loaded";
  Write("kept.bmp", "old bytes");
  ASSERT_TRUE(bmp.LoadFile(Write("in.bmp", Bmp(BmpShape{})).constData()));
  // A block whose pixels went missing fails after the file header is written.
  ASSERT_NE(pwglobalmem::GlobalReAlloc(bmp.DIBBlock(), 40, GMEM_MOVEABLE), 0u);
  EXPECT_EQ(bmp.SaveFile(reinterpret_cast<const char16_t*>(out.utf16())), 0);
  // The old content has to survive a save that had already begun to write, so the new bytes may
  // not go straight into kept.bmp.
  QFile kept(out);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "old bytes");
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files),
            (QStringList{"in.bmp", "kept.bmp", "out.bmp"})) << "no temporary file left";
}

// A 24-bit DIB of one colour per column: red, green, blue, white, ...
QByteArray Columns(int width, int height, const std::vector<uint32_t>& colours) {
  BmpShape s{24, width, height};
  QByteArray bytes = Bmp(s);
  // The same row length as in ImageBytesOf: 10 columns take 30 bytes, padded to 32. The padding
  // keeps the pattern bytes from Bmp.
  const int stride = (24 * width + 31) / 32 * 4;
  auto* p = reinterpret_cast<uint8_t*>(bytes.data()) + 54;
  // The rows are all alike, so it makes no difference here that a BMP stores its bottom row first.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Colours are 0x00RRGGBB and repeat across the width; the low byte, blue, is stored first.
      const uint32_t c = colours[size_t(x) % colours.size()];
      p[y * stride + 3 * x] = uint8_t(c);
      p[y * stride + 3 * x + 1] = uint8_t(c >> 8);
      p[y * stride + 3 * x + 2] = uint8_t(c >> 16);
    }
  return bytes;
}

TEST_F(FileBmp, PaintingCentresSizesAndKeepsTheDeviceBitmap) {
  // The window supplies the 100 x 80 area in which the bitmap is centred.
  pwmessages::WindowSpec window;
  window.proc = pwmessages::DefWindowProc;
  window.width = 100;
  window.height = 80;
  HWND handle = pwmessages::CreateNativeWindow(window);
  ASSERT_NE(handle, 0u);
  QImage image(100, 80, QImage::Format_RGB32);
  image.fill(Qt::black);
  HDC target = pwgdi::CreateImageDC(&image);
  cbFileBMP bmp;
  ASSERT_TRUE(bmp.LoadFile(Write("c.bmp", Columns(10, 6, {0xFF0000, 0x00FF00})).constData()));
  // -1 for x and y asks for centring; 0 for width and height takes the bitmap's own size.
  bmp.Paint(handle, target, -1, -1, 0, 0, FALSE);
  // (100 - 10) / 2, (80 - 6) / 2
  EXPECT_EQ(image.pixel(45, 37) & 0xFFFFFF, 0xFF0000u);
  // Column 1, which is green, in the last row, 37 + 5. The three black checks that follow lie one
  // pixel outside the copy: left, right and below.
  EXPECT_EQ(image.pixel(46, 42) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(image.pixel(44, 37) & 0xFFFFFF, 0u);
  EXPECT_EQ(image.pixel(55, 37) & 0xFFFFFF, 0u);
  EXPECT_EQ(image.pixel(45, 43) & 0xFFFFFF, 0u);
  // A given size clips the copy.
  bmp.Paint(handle, target, 0, 0, 3, 2, FALSE);
  EXPECT_EQ(image.pixel(2, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(3, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(image.pixel(0, 2) & 0xFFFFFF, 0u);
  // Kept: a later paint copies the device bitmap, not the block's changed pixels.
  bmp.Paint(handle, target, 0, 10, 0, 0, TRUE);
  uint8_t* bits = static_cast<uint8_t*>(pwglobalmem::GlobalLock(bmp.DIBBlock())) + bmp.BitsOffset();
  // Rows are 32 bytes long and stored bottom first, so the picture's top left pixel is at byte
  // 160, within the 180 bytes overwritten here.
  std::memset(bits, 0xFF, 30 * 6);
  pwglobalmem::GlobalUnlock(bmp.DIBBlock());
  bmp.Paint(handle, target, 20, 10, 0, 0, TRUE);
  EXPECT_EQ(image.pixel(20, 10) & 0xFFFFFF, 0xFF0000u);
  // With FALSE the block is used again. The white pixel also proves that the overwrite took
  // effect, so the red one before it did come from the kept bitmap.
  bmp.Paint(handle, target, 40, 10, 0, 0, FALSE);
  EXPECT_EQ(image.pixel(40, 10) & 0xFFFFFF, 0xFFFFFFu);
  DeleteDC(target);
  pwmessages::DestroyWindow(handle);
}

TEST_F(FileBmp, ReplacedColoursApplyInOrderOnTheDeviceBitmap) {
  constexpr COLORREF kMagenta = 0xFF00FF, kWhite = 0xFFFFFF, kDarkGreen = 0x008000;
  constexpr COLORREF kFace = 0xC0C0C0, kLight = 0xE0E0E0, kShadow = 0x808080;
  // Pixels as 0x00RRGGBB; COLORREFs as 0x00BBGGRR (the three keys read the same either way).
  cbFileBMP bmp;
  ASSERT_TRUE(bmp.LoadFile(
      Write("k.bmp", Columns(5, 2, {0xFF00FF, 0xFFFFFF, 0x008000, 0x0000FF, 0x123456})).constData()));
  HBITMAP device = bmp.GetBitmap(pwgdi::ScreenDC());
  ASSERT_NE(device, 0u);
  const COLORREF find[3] = {kMagenta, kWhite, kDarkGreen}, put[3] = {kFace, kLight, kShadow};
  EXPECT_EQ(cbFileBMP::ReplaceColors(device, find, put, 3), 1);
  const QImage after = pwgdi::BitmapToImage(device);
  EXPECT_EQ(after.pixel(0, 0) & 0xFFFFFF, 0xC0C0C0u);
  EXPECT_EQ(after.pixel(1, 1) & 0xFFFFFF, 0xE0E0E0u);
  EXPECT_EQ(after.pixel(2, 0) & 0xFFFFFF, 0x808080u);
  // The last two columns match no key and must stay as they were.
  EXPECT_EQ(after.pixel(3, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(after.pixel(4, 1) & 0xFFFFFF, 0x123456u);
  // A later pair sees what an earlier one put: blue (0x00FF0000 as a COLORREF) to red, red to
  // green.
  const COLORREF chainFind[2] = {0xFF0000, 0x0000FF}, chainPut[2] = {0x0000FF, 0x00FF00};
  EXPECT_EQ(cbFileBMP::ReplaceColors(device, chainFind, chainPut, 2), 1);
  // The first pair made the blue pixel red and the second made it green; matching each pixel just
  // once would have left it red.
  EXPECT_EQ(pwgdi::BitmapToImage(device).pixel(3, 0) & 0xFFFFFF, 0x00FF00u);
  struct Refused {
    HBITMAP bitmap;
    const COLORREF *find, *put;
    int count;
  } refused[] = {{device, find, put, 0}, {device, find, put, -1}, {device, nullptr, put, 3},
                 {device, find, nullptr, 3}, {0, find, put, 3}};
  // Refused are a count of zero or less, a missing array on either side and a missing bitmap.
  for (const Refused& r : refused) EXPECT_EQ(cbFileBMP::ReplaceColors(r.bitmap, r.find, r.put, r.count), 0);
}

TEST_F(FileBmp, ResourcesAndPackedDIBsLoadWhenTheirPixelsAreInside) {
  QImage png(3, 2, QImage::Format_RGB32);
  png.fill(qRgb(255, 0, 255));
  // One odd pixel in the last column of the bottom row makes a flipped or shifted image visible.
  png.setPixel(2, 1, qRgb(1, 2, 3));
  QByteArray pngBytes;
  QBuffer buffer(&pngBytes);
  buffer.open(QIODevice::WriteOnly);
  png.save(&buffer, "PNG");
  // The bytes served for the BITMAP type are a PNG, so the load has to decode that format too. Id
  // 902 gets nothing from the hook and fails to load.
  pwresources::SetResourceHook([&](const QString& type, int32_t id) -> std::optional<QByteArray> {
    if (type == "BITMAP" && id == 901) return pngBytes;
    return std::nullopt;
  });
  cbFileBMP bmp;
  EXPECT_EQ(bmp.LoadResourceBitmap(0, 902), 0);
  ASSERT_EQ(bmp.LoadResourceBitmap(0, 901), 1);
  // The hook refers to the local pngBytes, so it must be gone before that variable is.
  pwresources::SetResourceHook(nullptr);
  SIZE size{};
  bmp.GetSize(&size);
  EXPECT_EQ(size.cx, 3);
  EXPECT_EQ(size.cy, 2);
  const QImage drawn = pwgdi::BitmapToImage(bmp.GetBitmap(pwgdi::ScreenDC()));
  EXPECT_EQ(drawn.pixel(0, 0) & 0xFFFFFF, 0xFF00FFu);
  EXPECT_EQ(drawn.pixel(2, 1) & 0xFFFFFF, 0x010203u);

  // A packed DIB: the table and the bits must lie inside the byte count.
  const QByteArray dib = Bmp(BmpShape{8, 4, 2, 2, 2}).mid(14);
  // Without its file header the DIB is 40 + 8 + 8 = 56 bytes. A size of 0 leaves the limit to the
  // block itself, while a size of 55 has the DIB refused although the block holds all 56.
  struct Row {
    const char* name;
    QByteArray bytes;
    DWORD size;
    BOOL loads;
  } rows[] = {
      {"whole", dib, 0, 1},
      {"pixels cut", dib, DWORD(dib.size() - 1), 0},
      {"table cut", dib.left(44), 0, 0},
      {"under a header", dib.left(20), 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HGLOBAL block = pwglobalmem::GlobalFromBytes(row.bytes);
    cbFileBMP packed;
    EXPECT_EQ(packed.LoadPackedDIB(block, &row.size), row.loads);
    // 40 + 2 * 4: a packed DIB keeps its table at the used length, whereas LoadFile makes room for
    // 256 entries at 8 bits.
    if (row.loads) EXPECT_EQ(packed.BitsOffset(), 48);
    else EXPECT_EQ(packed.DIBBlock(), 0u);
    // The block stays the caller's to free, whether the load succeeded or not.
    pwglobalmem::GlobalFree(block);
  }
}

TEST_F(FileBmp, ALongerResourceHeaderIsSavedInItsFortyByteForm) {
  // A packed DIB with a 56-byte header: 2 x 1 at 24 bits, blue then red.
  QByteArray dib(56 + 8, '\0');
  auto* p = reinterpret_cast<uint8_t*>(dib.data());
  // Offsets count from the DIB's own start, with no file header before it. The image size stays 0;
  // two pixels take 6 bytes, padded to 8.
  pwbytes::PutU32LE(p, 56);
  pwbytes::PutU32LE(p + 4, 2);
  pwbytes::PutU32LE(p + 8, 1);
  pwbytes::PutU16LE(p + 12, 1);
  pwbytes::PutU16LE(p + 14, 24);
  const uint8_t pixels[8] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0};
  std::memcpy(p + 56, pixels, 8);
  HGLOBAL block = pwglobalmem::GlobalFromBytes(dib);
  cbFileBMP bmp;
  ASSERT_EQ(bmp.LoadPackedDIB(block, nullptr), 1);
  // Freed before the save, which therefore has to work from a copy that bmp made.
  pwglobalmem::GlobalFree(block);
  // The long header stays in the block here, so shortening it falls to SaveFile.
  EXPECT_EQ(bmp.BitsOffset(), 56);
  const QString out = dir_.filePath("long.bmp");
  ASSERT_EQ(bmp.SaveFile(reinterpret_cast<const char16_t*>(out.utf16())), 1);
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray saved = file.readAll();
  ASSERT_EQ(saved.size(), 54 + 8);
  EXPECT_EQ(pwbytes::GetU32LE(saved.constData() + 14), 40u);
  EXPECT_EQ(saved.mid(54), dib.mid(56));
  // Qt's own BMP reader serves as a second opinion on the header and the channel order.
  const QImage read = QImage::fromData(saved, "BMP");
  ASSERT_EQ(read.size(), QSize(2, 1));
  EXPECT_EQ(read.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(read.pixel(1, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(FileBmp, AMemoryContextHandsOutTheDeviceBitmapUntilReleased) {
  cbFileBMP bmp;
  EXPECT_EQ(bmp.GetMemoryDC(0, pwgdi::ScreenDC()), 0u) << "nothing loaded";
  ASSERT_TRUE(bmp.LoadFile(Write("m.bmp", Columns(4, 2, {0x00FF00, 0xFF0000})).constData()));
  QImage image(4, 2, QImage::Format_RGB32);
  image.fill(Qt::black);
  HDC target = pwgdi::CreateImageDC(&image);
  HDC memory = bmp.GetMemoryDC(0, target);
  ASSERT_NE(memory, 0u);
  EXPECT_NE(GetCurrentObject(memory, OBJ_BITMAP), 0u);
  // The copy can succeed only with the device bitmap selected into the memory context.
  BitBlt(target, 0, 0, 4, 2, memory, 0, 0, SRCCOPY);
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
  // Takes the context that was passed to GetMemoryDC, not the memory context it returned.
  bmp.ReleaseMemoryDC(target);
  EXPECT_NE(bmp.GetBitmap(pwgdi::ScreenDC()), 0u) << "a new device bitmap can still be made";
  DeleteDC(target);
}

TEST_F(FileBmp, CaptureCopiesTheSelectedBitmap) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, 3, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP source = CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0);
  // Six different colours up to 0x50A0F0: no channel carries into the next and the top byte stays
  // 0, so a 24-bit capture loses nothing and the images can be compared whole.
  for (int i = 0; i < 6; ++i) static_cast<uint32_t*>(bits)[i] = 0x102030u * uint32_t(i);
  HDC dc = CreateCompatibleDC(0);
  // Kept so that it can be selected again at the end; GDI does not delete a bitmap that is still
  // selected into a context.
  const HGDIOBJ held = SelectObject(dc, source);
  cbFileBMP bmp;
  ASSERT_EQ(bmp.CaptureFromDC(dc, 24), 1);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), HGDIOBJ(source)) << "the source is selected again";
  SIZE size{};
  bmp.GetSize(&size);
  EXPECT_EQ(size.cx, 3);
  EXPECT_EQ(size.cy, 2);
  EXPECT_EQ(bmp.BitsOffset(), 40);
  EXPECT_EQ(pwgdi::BitmapToImage(bmp.GetBitmap(pwgdi::ScreenDC())), pwgdi::BitmapToImage(source));
  cbFileBMP eight;
  ASSERT_EQ(eight.CaptureFromDC(dc, 8), 1);
  // At 8 bits the table has its full 256 entries, and the palette exists without a paint before
  // it.
  EXPECT_EQ(eight.BitsOffset(), 40 + 1024);
  EXPECT_NE(eight.Palette(), 0u);
  SelectObject(dc, held);
  DeleteDC(dc);
  DeleteObject(source);
}

TEST(FileBmpColours, CountsAndPaletteCopies) {
  // Bits per pixel and the table entries they need: 2 to the power of the bits up to 8, and none
  // above.
  const std::pair<int, uint16_t> counts[] = {{1, 2}, {4, 16}, {8, 256}, {16, 0}, {24, 0}, {32, 0}};
  for (const auto& [bits, n] : counts) EXPECT_EQ(cbFileBMP::ColorsForBitCount(bits), n) << bits;

  // LOGPALETTE already contains one entry, so room for three more leaves one to spare.
  std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
  auto* logical = reinterpret_cast<LOGPALETTE*>(buffer.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = 3;
  for (int i = 0; i < 3; ++i) logical->palPalEntry[i] = PALETTEENTRY{BYTE(10 * i), BYTE(20 * i), BYTE(30 * i), 0};
  HPALETTE palette = CreatePalette(logical);
  // Room for the full 256 entries, filled with 0xEE so that untouched bytes can be told from
  // copied ones.
  std::vector<uint8_t> dib(40 + 256 * 4, 0xEE);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  *header = BITMAPINFOHEADER{40, 1, 1, 1, 8, BI_RGB, 0, 0, 0, 100, 0};
  EXPECT_EQ(CopyPaletteToColorTable(palette, header), 0) << "the table must say 256";
  header->biClrUsed = 256;
  // This refusal must leave the 256 in place, or the next call would be refused too.
  EXPECT_EQ(CopyPaletteToColorTable(0, header), 0);
  EXPECT_EQ(CopyPaletteToColorTable(palette, header), 1);
  // The count changes from the room offered to the entries copied, so another call would need 256
  // set again.
  EXPECT_EQ(header->biClrUsed, 3u);
  // entry 2: red 20, green 40, blue 60, stored blue first
  EXPECT_EQ(dib[40 + 4 * 2], 60);
  EXPECT_EQ(dib[40 + 4 * 2 + 1], 40);
  EXPECT_EQ(dib[40 + 4 * 2 + 2], 20);
  // 40 + 12 is the first byte of entry 3, the first one the palette does not have.
  EXPECT_EQ(dib[40 + 12], 0xEE) << "entries past the palette stay";
  DeleteObject(palette);
  EXPECT_EQ(ReleaseResourceLock(0), 0);
}

}  // namespace
