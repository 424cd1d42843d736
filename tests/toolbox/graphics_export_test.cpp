/*
 * Drives the BMP and PICT exporters and the BMP importer and checks the bytes, pictures and status
 * codes they give. An export takes an input (a world, a handle or a picture), an output (a handle
 * or a file) and a depth, all kept on the component instance until replaced, and then
 * pwml_GraphicsExportDoExport runs it. Many tests feed one step's result to the next: an exported
 * image becomes input data, or is drawn into a second world whose pixels are compared. The
 * BmpOptions tests cover the dialog that picks the depth, using hooks for its template and for the
 * user's answer.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <functional>

#include "platform/resources/resources.h"
#include "platform/uisink/uisink.h"
#include "tests/support/file_size_limit.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "tests/toolbox/two_colour_bmp.h"

namespace {

using qdtest::QuickDrawTest;

// Makes a deep copy, so the bytes outlive the handle.
QByteArray BytesOf(Handle h) { return QByteArray(*h, qsizetype(pwml_GetHandleSize(h))); }
// Reads a little-endian field at a byte offset, as BMP headers store them. The offset plus the
// field's width must lie inside the array.
uint32_t U32(const QByteArray& b, int at) { return pwbytes::GetU32LE(b.constData() + at); }
uint16_t U16(const QByteArray& b, int at) { return pwbytes::GetU16LE(b.constData() + at); }

// Puts the whole path into the name field as a Pascal string, a length byte followed by the UTF-8
// bytes, and leaves the other fields zero. The path has to fit the name field, and a single length
// byte can count no more than 255.
FSSpec SpecOf(const QString& path) {
  FSSpec spec{};
  const QByteArray bytes = path.toUtf8();
  spec.name[0] = uint8_t(bytes.size());
  std::memcpy(spec.name + 1, bytes.constData(), size_t(bytes.size()));
  return spec;
}

// A file that cannot be opened gives an empty array, so a missing output fails the caller's
// comparison instead of needing its own check.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens a BMP and a PICT exporter for each test, so no input, output or depth carries over from
// one test to the next.
class GraphicsExport : public QuickDrawTest {
 protected:
  void SetUp() override {
    QuickDrawTest::SetUp();
    ASSERT_EQ(pwml_OpenADefaultComponent(GraphicsExporterComponentType, kQTFileTypeBMP, &bmp_), 0);
    ASSERT_EQ(
        pwml_OpenADefaultComponent(GraphicsExporterComponentType, kQTFileTypePicture, &pict_), 0);
  }
  // A 100 by 50 world, green but for a red pixel at the bottom left.
  GWorldPtr MarkedWorld() {
    // Rect lists top, left, bottom, right, so this is 50 high and 100 wide. The single red pixel
    // in one corner makes a flipped or shifted image visible.
    GWorldPtr world = NewWorld(32, Rect{0, 0, 50, 100});
    qdtest::FillWorld32(world, 0x00FF00);
    qdtest::SetPixel32(world, 0, 49, 0xFF0000);
    return world;
  }
  // Exports into a fresh, empty handle that DoExport has to grow. The handle is disposed before
  // returning while the instance is still set to it, so a caller must set another output before
  // the next direct DoExport.
  QByteArray ExportToHandle(ComponentInstance ci, int32_t depth, uint32_t* size) {
    Handle out = pwml_NewHandle(0);
    EXPECT_EQ(pwml_GraphicsExportSetOutputHandle(ci, out), 0);
    EXPECT_EQ(pwml_GraphicsExportSetDepth(ci, depth), 0);
    EXPECT_EQ(pwml_GraphicsExportDoExport(ci, size), 0);
    QByteArray bytes = BytesOf(out);
    pwml_DisposeHandle(out);
    return bytes;
  }

  ComponentInstance bmp_ = nullptr;
  ComponentInstance pict_ = nullptr;
};

TEST_F(GraphicsExport, AWorldWithoutAnOutputHasNothingToExportTo) {
  GWorldPtr world = MarkedWorld();
  ASSERT_EQ(pwml_GraphicsExportSetInputGWorld(bmp_, world), 0);
  // Starts at 7 so that the 0 expected below shows that a failed export writes the size too.
  uint32_t size = 7;
  EXPECT_EQ(pwml_GraphicsExportDoExport(bmp_, &size), -2209);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(pwml_GraphicsExportDoExport(pict_, &size), -2209);
  pwml_DisposeGWorld(world);
}

TEST_F(GraphicsExport, AWorldAtItsOwnDepthIsABmpFileImage) {
  GWorldPtr world = MarkedWorld();
  ASSERT_EQ(pwml_GraphicsExportSetInputGWorld(bmp_, world), 0);
  uint32_t size = 0;
  const QByteArray image = ExportToHandle(bmp_, 32, &size);
  // 14 bytes of file header, 40 of info header, 256 * 4 of table and 100 * 50 * 4 of pixels: 54 +
  // 1024 + 20000 = 21078.
  ASSERT_EQ(image.size(), 21078);  // behind the header a 256-entry 3-3-2 table
  EXPECT_EQ(U16(image, 0), 0x4D42);
  EXPECT_EQ(U32(image, 2), uint32_t(image.size()));
  EXPECT_EQ(size, uint32_t(image.size()));
  EXPECT_EQ(U32(image, 6), 0u);
  EXPECT_EQ(U32(image, 10), 1078u);
  EXPECT_EQ(U32(image, 14), 40u);
  EXPECT_EQ(int32_t(U32(image, 18)), 100);
  EXPECT_EQ(int32_t(U32(image, 22)), 50);
  EXPECT_EQ(U16(image, 28), 32);
  EXPECT_EQ(U32(image, 30), 0u);  // no compression, no masks
  EXPECT_EQ(U32(image, 46), 256u);
  EXPECT_EQ(U32(image, 54), 0x000000u);
  // Red sits in the low three bits of the index, green in the next three and blue in the top two.
  // Index 9 is 00 001 001, so red and green are one step of 32 each.
  EXPECT_EQ(U32(image, 54 + 9 * 4), 0x202000u);  // red 32, green 32, blue 0
  // Index 255 has all bits set: red and green 7 * 32 = 0xE0, blue 3 * 64 = 0xC0.
  EXPECT_EQ(U32(image, 54 + 255 * 4), 0xE0E0C0u);
  // Rows are bottom-up: the world's last row comes first.
  EXPECT_EQ(U32(image, 1078) & 0xFFFFFF, 0xFF0000u);
  // The mask drops the fourth byte of the 32-bit pixel, which is not part of the colour.
  EXPECT_EQ(U32(image, 1078 + 4) & 0xFFFFFF, 0x00FF00u);
  // A row takes 100 * 4 = 400 bytes, so 49 rows further on is the first pixel of the world's top
  // row.
  EXPECT_EQ(U32(image, 1078 + 49 * 400) & 0xFFFFFF, 0x00FF00u);
  // Depths above 8 keep the world's own.
  EXPECT_EQ(U16(ExportToHandle(bmp_, 16, &size), 28), 32);
  // Depth 0 leaves the choice to the exporter, which also takes the world's depth.
  EXPECT_EQ(U16(ExportToHandle(bmp_, 0, &size), 28), 32);

  // The same image into a file named by an FSSpec.
  const QString path = pwtest::TempRoot() + "/world.bmp";
  const FSSpec spec = SpecOf(path);
  ASSERT_EQ(pwml_GraphicsExportSetOutputFile(bmp_, &spec), 0);
  ASSERT_EQ(pwml_GraphicsExportSetDepth(bmp_, 32), 0);
  EXPECT_EQ(pwml_GraphicsExportDoExport(bmp_, &size), 0);
  EXPECT_EQ(ReadFile(path), image);
  pwml_DisposeGWorld(world);
}

TEST_F(GraphicsExport, DepthOneHasABlackAndWhiteTable) {
  GWorldPtr world = NewWorld(32, Rect{0, 0, 50, 100});
  qdtest::FillWorld32(world, 0xFFFFFF);
  qdtest::SetPixel32(world, 0, 49, 0x000000);
  ASSERT_EQ(pwml_GraphicsExportSetInputGWorld(bmp_, world), 0);
  uint32_t size = 0;
  const QByteArray image = ExportToHandle(bmp_, 1, &size);
  ASSERT_GE(image.size(), 62);
  EXPECT_EQ(U16(image, 28), 1);
  EXPECT_EQ(U32(image, 10), 14u + 40u + 8u);
  EXPECT_EQ(U32(image, 54), 0x00000000u);  // black
  EXPECT_EQ(U32(image, 58), 0x00FFFFFFu);  // white
  const int stride = 16;  // 100 bits padded to 4 bytes
  // The 62 bytes are the two headers (54) and two table entries of 4 bytes. 50 rows of 16 bytes
  // follow, 862 in all.
  EXPECT_EQ(image.size(), 62 + stride * 50);
  // The leftmost pixel is the top bit. Black is index 0 and white index 1, so one black and seven
  // white pixels give 01111111.
  EXPECT_EQ(uint8_t(image[62]), 0x7F);  // the black pixel first in the bottom row
  EXPECT_EQ(uint8_t(image[62 + stride]), 0xFF);
  EXPECT_EQ(U32(image, 2), uint32_t(image.size()));
  pwml_DisposeGWorld(world);
}

// Uses an exported image as the input of the next export, so the expected bytes are known exactly.
TEST_F(GraphicsExport, BmpDataFromAHandle) {
  GWorldPtr world = MarkedWorld();
  ASSERT_EQ(pwml_GraphicsExportSetInputGWorld(bmp_, world), 0);
  uint32_t size = 0;
  const QByteArray image = ExportToHandle(bmp_, 32, &size);
  pwml_DisposeGWorld(world);

  Handle input = nullptr;
  ASSERT_EQ(pwml_PtrToHand(image.constData(), &input, Size(image.size())), 0);
  ASSERT_EQ(pwml_GraphicsExportSetInputHandle(bmp_, input, nullptr), 0);
  // Into a handle the bytes go unchanged; into a file the bitmap is drawn and written anew.
  EXPECT_EQ(ExportToHandle(bmp_, 32, &size), image);
  const QString path = pwtest::TempRoot() + "/copy.bmp";
  const FSSpec spec = SpecOf(path);
  ASSERT_EQ(pwml_GraphicsExportSetOutputFile(bmp_, &spec), 0);
  EXPECT_EQ(pwml_GraphicsExportDoExport(bmp_, &size), 0);
  const QByteArray written = ReadFile(path);
  EXPECT_EQ(written, image);
  EXPECT_EQ(size, uint32_t(written.size()));
  ASSERT_EQ(pwml_GraphicsExportSetDepth(bmp_, 1), 0);
  EXPECT_EQ(pwml_GraphicsExportDoExport(bmp_, &size), 0);
  // The output file set above is still in force, so only the depth had to change for this second
  // export.
  EXPECT_EQ(U16(ReadFile(path), 28), 1);

  // Data that is not BMP data cannot go to a file.
  (*input)[0] = 'X';
  // The handle was changed in place and not set again, yet the export notices the broken
  // signature. The exporter therefore reads the handle when it exports, and the input must stay
  // alive until the last export from it.
  EXPECT_EQ(pwml_GraphicsExportDoExport(bmp_, &size), -2070);
  pwml_DisposeHandle(input);
}

TEST_F(GraphicsExport, ImageDescriptionOfAWorld) {
  GWorldPtr world = MarkedWorld();
  ASSERT_EQ(pwml_GraphicsExportSetInputGWorld(bmp_, world), 0);
  ImageDescriptionHandle desc = nullptr;
  // The call allocates the description and the caller disposes it.
  ASSERT_EQ(pwml_GraphicsExportGetInputImageDescription(bmp_, &desc), 0);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(reinterpret_cast<Handle>(desc)), 86);
  const ImageDescription& d = **desc;
  EXPECT_EQ(d.idSize, 86);
  EXPECT_EQ(d.cType, FourCC("WRLE"));
  EXPECT_EQ(d.width, 100);
  EXPECT_EQ(d.height, 50);
  EXPECT_EQ(d.depth, 32);
  // Four bytes for each of the 100 * 50 pixels, 20000 in all.
  EXPECT_EQ(d.dataSize, 100 * 50 * 4);
  // The resolution is a 16.16 number, so 96 sits in the upper half.
  EXPECT_EQ(d.hRes, 96 << 16);
  EXPECT_EQ(d.clutID, -1);
  EXPECT_EQ(d.frameCount, 1);
  pwml_DisposeHandle(reinterpret_cast<Handle>(desc));
  pwml_DisposeGWorld(world);
}

TEST_F(GraphicsExport, PictDataBehindTheFileHeader) {
  // The length is passed explicitly because the data holds zero bytes, at the first of which a
  // plain C string would end.
  const QByteArray data("\x00\x0A\x00\x00\x00\x00\x00\x20\x00\x40\x00\xFF", 12);
  Handle picture = nullptr;
  ASSERT_EQ(pwml_PtrToHand(data.constData(), &picture, Size(data.size())), 0);
  const QString path = pwtest::TempRoot() + "/drawing.pict";
  const FSSpec spec = SpecOf(path);
  uint32_t size = 0;
  struct Case {
    const char* input;
    std::function<ComponentResult()> set;
  } cases[] = {
      {"picture",
       [&] {
         return pwml_GraphicsExportSetInputPicture(pict_, reinterpret_cast<PicHandle>(picture));
       }},
      {"handle", [&] { return pwml_GraphicsExportSetInputHandle(pict_, picture, nullptr); }},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.set(), 0) << c.input;
    ASSERT_EQ(pwml_GraphicsExportSetOutputFile(pict_, &spec), 0);
    EXPECT_EQ(pwml_GraphicsExportDoExport(pict_, &size), 0) << c.input;
    // Only the file form gets 512 zero bytes in front, hence 524 bytes there and 12 in the handle.
    // Both ways of setting the input must give the same result.
    EXPECT_EQ(ReadFile(path), QByteArray(512, '\0') + data) << c.input;
    EXPECT_EQ(size, 512u + 12u) << c.input;
    EXPECT_EQ(ExportToHandle(pict_, 32, &size), data) << c.input;
    EXPECT_EQ(size, 12u);
  }
  const FSSpec unwritable = SpecOf(pwtest::TempRoot() + "/no-such-folder/x.pict");
  ASSERT_EQ(pwml_GraphicsExportSetOutputFile(pict_, &unwritable), 0);
  // An output file that cannot be created shows up only here; setting its name succeeded.
  EXPECT_EQ(pwml_GraphicsExportDoExport(pict_, &size), -2113);
  // The PICT object has no picture of its own to give or draw.
  PicHandle out = nullptr;
  EXPECT_EQ(pwml_GraphicsImportGetAsPicture(pict_, &out), -4);
  EXPECT_EQ(pwml_GraphicsExportDrawInputImage(pict_, nullptr, nullptr, nullptr, nullptr), -1);
  pwml_DisposeHandle(picture);
}

TEST_F(GraphicsExport, InputKindsTheObjectsDoNotExport) {
  const QString path = pwtest::TempRoot() + "/in.bmp";
  const FSSpec spec = SpecOf(path);
  uint32_t size = 0;
  Handle out = pwml_NewHandle(0);
  ASSERT_EQ(pwml_GraphicsExportSetOutputHandle(pict_, out), 0);
  // The set call accepts the input, and the refusal comes only from DoExport.
  ASSERT_EQ(pwml_GraphicsExportSetInputGraphicsImporter(pict_, bmp_), 0);
  EXPECT_EQ(pwml_GraphicsExportDoExport(pict_, &size), -2209);
  // A BMP data file goes to a handle only, and must load.
  ComponentInstance importer = nullptr;
  ASSERT_EQ(pwml_OpenADefaultComponent(GraphicsImporterComponentType, 0, &importer), 0);
  ASSERT_EQ(pwml_GraphicsExportSetOutputFile(bmp_, &spec), 0);
  PicHandle picture = nullptr;
  // An importer without data and one given a null handle both report -2209, whereas a null result
  // pointer gives -50 and a file that cannot be read -2001.
  EXPECT_EQ(pwml_GraphicsImportGetAsPicture(importer, &picture), -2209);
  EXPECT_EQ(pwml_GraphicsImportSetDataHandle(importer, nullptr), 0);
  EXPECT_EQ(pwml_GraphicsImportGetAsPicture(importer, &picture), -2209);
  EXPECT_EQ(pwml_GraphicsImportGetAsPicture(importer, nullptr), -50);
  EXPECT_EQ(pwml_GraphicsImportBMPImageAsPicture(u"/no/such/file.bmp", &picture), -2001);
  pwml_DisposeHandle(out);
}

TEST_F(GraphicsExport, DepthsFourAndEightTakeTheQuantizersTable) {
  GWorldPtr world = NewWorld(32, Rect{0, 0, 50, 100});
  qdtest::FillWorld32(world, 0x2040C0);
  // The whole top row gets a second colour, so top and bottom rows must lead to different table
  // entries.
  for (int x = 0; x < 100; ++x) qdtest::SetPixel32(world, x, 0, 0xE0A010);
  ASSERT_EQ(pwml_GraphicsExportSetInputGWorld(bmp_, world), 0);
  struct Case {
    int32_t depth;
    uint32_t maxEntries;
  } cases[] = {{4, 16}, {8, 256}};
  for (const Case& c : cases) {
    uint32_t size = 0;
    const QByteArray image = ExportToHandle(bmp_, c.depth, &size);
    ASSERT_GE(image.size(), 54) << c.depth;
    EXPECT_EQ(U16(image, 28), c.depth);
    // The table fills the gap between the 54 header bytes and the pixel offset. Its length may be
    // below the maximum for the depth, so the pixel offset is read from the file and not assumed.
    const uint32_t tableBytes = U32(image, 10) - 54;
    EXPECT_LE(tableBytes / 4, c.maxEntries) << c.depth;
    EXPECT_EQ(U32(image, 2), uint32_t(image.size()));
    // The first pixel of the bottom row and of the top row name their own colours.
    const int stride = (100 * c.depth + 31) / 32 * 4;
    // Rows are padded to 4 bytes: at depth 4, (400 + 31) / 32 * 4 = 52 bytes, at depth 8, (800 +
    // 31) / 32 * 4 = 100.
    const int bits = int(U32(image, 10));
    const auto index = [&](int row) {
      const uint8_t byte = uint8_t(image[bits + row * stride]);
      // At depth 4 a byte holds two pixels with the left one in the high half.
      return c.depth == 8 ? byte : byte >> 4;
    };
    // The colour is looked up through the table because the test does not fix which index the
    // quantizer gives it. Row 0 of the file is the bottom of the world and row 49 its top.
    EXPECT_EQ(U32(image, 54 + 4 * index(0)) & 0xFFFFFF, 0x2040C0u) << c.depth;
    EXPECT_EQ(U32(image, 54 + 4 * index(49)) & 0xFFFFFF, 0xE0A010u) << c.depth;
  }
  pwml_DisposeGWorld(world);
}

TEST_F(GraphicsExport, PictOfAWorldShowsTheWorld) {
  GWorldPtr world = MarkedWorld();
  ASSERT_EQ(pwml_GraphicsExportSetInputGWorld(pict_, world), 0);
  uint32_t size = 0;
  const QByteArray inHandle = ExportToHandle(pict_, 32, &size);
  ASSERT_GT(inHandle.size(), 512 + 10);
  // A picture made from a world carries the 512 zero bytes even in a handle, unlike picture data
  // passed through from a handle.
  EXPECT_EQ(inHandle.left(512), QByteArray(512, '\0'));
  EXPECT_EQ(size, uint32_t(inHandle.size()));
  const QString path = pwtest::TempRoot() + "/world.pict";
  const FSSpec spec = SpecOf(path);
  ASSERT_EQ(pwml_GraphicsExportSetOutputFile(pict_, &spec), 0);
  EXPECT_EQ(pwml_GraphicsExportDoExport(pict_, &size), 0);
  EXPECT_EQ(ReadFile(path), inHandle);

  // The picture's frame is the world's, and it draws the world's pixels back unchanged.
  const QByteArray data = inHandle.mid(512);
  // After a two-byte size the frame holds top, left, bottom and right as big-endian 16-bit
  // numbers, so offset 6 is the bottom and offset 8 the right edge.
  EXPECT_EQ(pwbytes::GetI16BE(data.constData() + 6), 50);
  EXPECT_EQ(pwbytes::GetI16BE(data.constData() + 8), 100);
  Handle picture = nullptr;
  ASSERT_EQ(pwml_PtrToHand(data.constData(), &picture, Size(data.size())), 0);
  GWorldPtr target = NewWorld(32, Rect{0, 0, 50, 100});
  // Black occurs nowhere in the source world, so a pixel that the picture fails to cover is
  // noticed.
  qdtest::FillWorld32(target, 0x000000);
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  pwml_GetGWorld(&savedPort, &savedDevice);
  pwml_SetGWorld(target, nullptr);
  const Rect frame{0, 0, 50, 100};
  pwml_DrawPicture(reinterpret_cast<PicHandle>(picture), &frame);
  // The earlier port comes back before the target is disposed, so the current port never refers to
  // a disposed world.
  pwml_SetGWorld(savedPort, savedDevice);
  EXPECT_EQ(qdtest::Pixel32(target, 0, 49), 0xFF0000u);
  EXPECT_EQ(qdtest::Pixel32(target, 50, 20), 0x00FF00u);
  pwml_DisposeHandle(picture);
  pwml_DisposeGWorld(target);
  pwml_DisposeGWorld(world);
}

// Takes one BMP file along both import routes, by path and as data in a handle, and holds the two
// pictures to the same frame and pixels.
TEST_F(GraphicsExport, BmpFilesAndDataAsPictures) {
  GWorldPtr world = MarkedWorld();
  ASSERT_EQ(pwml_GraphicsExportSetInputGWorld(bmp_, world), 0);
  const QString path = pwtest::TempRoot() + "/marked.bmp";
  const FSSpec spec = SpecOf(path);
  uint32_t size = 0;
  ASSERT_EQ(pwml_GraphicsExportSetOutputFile(bmp_, &spec), 0);
  ASSERT_EQ(pwml_GraphicsExportDoExport(bmp_, &size), 0);
  pwml_DisposeGWorld(world);
  const QByteArray file = ReadFile(path);

  PicHandle fromFile = nullptr;
  ASSERT_EQ(pwml_GraphicsImportBMPImageAsPicture(reinterpret_cast<const char16_t*>(path.utf16()),
                                                 &fromFile),
            0);
  ASSERT_NE(fromFile, nullptr);
  Handle data = nullptr;
  ASSERT_EQ(pwml_PtrToHand(file.constData(), &data, Size(file.size())), 0);
  ComponentInstance importer = nullptr;
  ASSERT_EQ(pwml_OpenADefaultComponent(GraphicsImporterComponentType, 0, &importer), 0);
  ASSERT_EQ(pwml_GraphicsImportSetDataHandle(importer, data), 0);
  PicHandle fromData = nullptr;
  ASSERT_EQ(pwml_GraphicsImportGetAsPicture(importer, &fromData), 0);
  for (PicHandle picture : {fromFile, fromData}) {
    EXPECT_EQ(pwbytes::GetI16BE(reinterpret_cast<const uint8_t*>(*picture) + 6), 50);
    EXPECT_EQ(pwbytes::GetI16BE(reinterpret_cast<const uint8_t*>(*picture) + 8), 100);
    GWorldPtr target = NewWorld(32, Rect{0, 0, 50, 100});
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    pwml_GetGWorld(&savedPort, &savedDevice);
    pwml_SetGWorld(target, nullptr);
    const Rect frame{0, 0, 50, 100};
    pwml_DrawPicture(picture, &frame);
    pwml_SetGWorld(savedPort, savedDevice);
    EXPECT_EQ(qdtest::Pixel32(target, 0, 49), 0xFF0000u);
    EXPECT_EQ(qdtest::Pixel32(target, 99, 0), 0x00FF00u);
    pwml_DisposeGWorld(target);
    pwml_KillPicture(picture);
  }
  (*data)[1] = 'X';
  PicHandle none = nullptr;
  // The importer reads its data handle at each request: the altered second signature byte is
  // noticed without setting the handle again.
  EXPECT_EQ(pwml_GraphicsImportGetAsPicture(importer, &none), -2070);
  pwml_DisposeHandle(data);
}

// The picture of a one-bit file of two colours shows them, read from a file or from data.
TEST_F(GraphicsExport, AOneBitFileOfTwoColoursKeepsThemAsAPicture) {
  const QByteArray file = bmptest::TwoColourFile();
  const QString path = pwtest::TempRoot() + "/two-colours.bmp";
  {
    // The inner scope closes the file, and so flushes it, before the library opens it by path.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
  }
  PicHandle fromFile = nullptr;
  ASSERT_EQ(pwml_GraphicsImportBMPImageAsPicture(reinterpret_cast<const char16_t*>(path.utf16()),
                                                 &fromFile),
            0);
  Handle data = nullptr;
  ASSERT_EQ(pwml_PtrToHand(file.constData(), &data, Size(file.size())), 0);
  ComponentInstance importer = nullptr;
  ASSERT_EQ(pwml_OpenADefaultComponent(GraphicsImporterComponentType, 0, &importer), 0);
  ASSERT_EQ(pwml_GraphicsImportSetDataHandle(importer, data), 0);
  PicHandle fromData = nullptr;
  ASSERT_EQ(pwml_GraphicsImportGetAsPicture(importer, &fromData), 0);
  struct Case {
    const char* source;
    PicHandle picture;
  } cases[] = {{"file", fromFile}, {"data", fromData}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_NE(c.picture, nullptr);
    GWorldPtr target = NewWorld(32, Rect{0, 0, 3, 5});
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    pwml_GetGWorld(&savedPort, &savedDevice);
    pwml_SetGWorld(target, nullptr);
    const Rect frame{0, 0, 3, 5};
    pwml_DrawPicture(c.picture, &frame);
    pwml_SetGWorld(savedPort, savedDevice);
    // Set bits must show 0xE0D0C0 and clear bits 0x102030. White and black here would mean that
    // the file's own colour table was ignored.
    EXPECT_EQ(qdtest::Pixel32(target, 4, 0), 0xE0D0C0u);  // top row: all 1
    EXPECT_EQ(qdtest::Pixel32(target, 0, 1), 0x102030u);
    EXPECT_EQ(qdtest::Pixel32(target, 1, 1), 0xE0D0C0u);
    EXPECT_EQ(qdtest::Pixel32(target, 0, 2), 0xE0D0C0u);  // bottom row: 1 0 1 0 0
    EXPECT_EQ(qdtest::Pixel32(target, 4, 2), 0x102030u);
    pwml_DisposeGWorld(target);
    pwml_KillPicture(c.picture);
  }
  pwml_DisposeHandle(data);
}

// At depth 1 every pixel takes the nearer of black and white, from a world or from BMP data.
TEST_F(GraphicsExport, DepthOneTakesTheNearestOfBlackAndWhite) {
  // The bit is the expected table index, 0 for black and 1 for white. 0x808080 is the edge case:
  // 128 is 127 away from 255 but 128 away from 0, so it becomes white.
  struct Pixel {
    int x;
    uint32_t colour;
    int bit;
  } pixels[] = {{0, 0xD0D0D0, 1}, {1, 0x303030, 0}, {2, 0x102030, 0},
                {3, 0xE0D0C0, 1}, {4, 0x808080, 1}, {5, 0x000000, 0}};
  GWorldPtr world = NewWorld(32, Rect{0, 0, 1, 6});
  for (const Pixel& p : pixels) qdtest::SetPixel32(world, p.x, 0, p.colour);
  ASSERT_EQ(pwml_GraphicsExportSetInputGWorld(bmp_, world), 0);
  uint32_t size = 0;
  const QByteArray fromWorld = ExportToHandle(bmp_, 1, &size);
  // The same pixels at full depth become the BMP data for the second route. Both exports have to
  // run before the world is disposed.
  const QByteArray asItIs = ExportToHandle(bmp_, 32, &size);
  pwml_DisposeGWorld(world);

  Handle input = nullptr;
  ASSERT_EQ(pwml_PtrToHand(asItIs.constData(), &input, Size(asItIs.size())), 0);
  ASSERT_EQ(pwml_GraphicsExportSetInputHandle(bmp_, input, nullptr), 0);
  const QString path = pwtest::TempRoot() + "/grey.bmp";
  const FSSpec spec = SpecOf(path);
  ASSERT_EQ(pwml_GraphicsExportSetOutputFile(bmp_, &spec), 0);
  ASSERT_EQ(pwml_GraphicsExportSetDepth(bmp_, 1), 0);
  ASSERT_EQ(pwml_GraphicsExportDoExport(bmp_, &size), 0);
  const QByteArray fromData = ReadFile(path);
  EXPECT_EQ(size, uint32_t(fromData.size()));
  pwml_DisposeHandle(input);

  struct Case {
    const char* input;
    const QByteArray& image;
  } cases[] = {{"world", fromWorld}, {"data", fromData}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    // Six pixels need one byte, padded to a row of 4, behind 62 bytes of headers and table.
    ASSERT_EQ(c.image.size(), 62 + 4);
    EXPECT_EQ(U16(c.image, 28), 1);
    EXPECT_EQ(U32(c.image, 54), 0x000000u);
    EXPECT_EQ(U32(c.image, 58), 0xFFFFFFu);
    const uint8_t bits = uint8_t(c.image[62]);
    // Pixel x sits at bit 7 - x, so the six pixels read 100110 from the top bit down. The two
    // padding bits are left unchecked.
    for (const Pixel& p : pixels) EXPECT_EQ((bits >> (7 - p.x)) & 1, p.bit) << p.x;
  }
}

// An export that cannot write its whole file fails and leaves the file that was there.
TEST_F(GraphicsExport, AShortWriteFailsAndKeepsTheTarget) {
  GWorldPtr world = MarkedWorld();
  ASSERT_EQ(pwml_GraphicsExportSetInputGWorld(bmp_, world), 0);
  uint32_t size = 0;
  const QByteArray image = ExportToHandle(bmp_, 32, &size);
  Handle data = nullptr;
  ASSERT_EQ(pwml_PtrToHand(image.constData(), &data, Size(image.size())), 0);
  // The PICT exporter's input is set once here, which is why its case below has nothing to set.
  ASSERT_EQ(pwml_GraphicsExportSetInputGWorld(pict_, world), 0);
  struct Case {
    const char* input;
    ComponentInstance exporter;
    // The first two cases share one exporter, so each has to put its own input back before it
    // exports.
    std::function<void()> set;
    ComponentResult status;
  } cases[] = {
      {"world as BMP", bmp_, [&] { pwml_GraphicsExportSetInputGWorld(bmp_, world); }, -2070},
      {"BMP data", bmp_, [&] { pwml_GraphicsExportSetInputHandle(bmp_, data, nullptr); }, -2070},
      {"world as PICT", pict_, [] {}, -2113},
  };
  const QString path = pwtest::TempRoot() + "/limited/export.bmp";
  QDir().mkpath(pwtest::TempRoot() + "/limited");
  const FSSpec spec = SpecOf(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("precious");
    }
    c.set();
    ASSERT_EQ(pwml_GraphicsExportSetOutputFile(c.exporter, &spec), 0);
    ASSERT_EQ(pwml_GraphicsExportSetDepth(c.exporter, 32), 0);
    {
      // 60 bytes is less than any of these outputs needs, so the write breaks off part way. The
      // limit ends with this scope, before the file is read back and the export repeated.
      pwtest::FileSizeLimit limit(60);
      ASSERT_TRUE(limit.active());
      EXPECT_EQ(pwml_GraphicsExportDoExport(c.exporter, &size), c.status);
    }
    EXPECT_EQ(ReadFile(path), QByteArray("precious"));
    // Hidden files are listed too, so a temporary file left behind by the failed export would be
    // found.
    EXPECT_EQ(QDir(pwtest::TempRoot() + "/limited").entryList(QDir::Files | QDir::Hidden),
              QStringList{"export.bmp"});
    // The same instance with the same settings succeeds now, so the failure left nothing behind
    // that blocks a later export.
    EXPECT_EQ(pwml_GraphicsExportDoExport(c.exporter, &size), 0);  // without the limit
    EXPECT_GT(ReadFile(path).size(), 60);
  }
  pwml_DisposeHandle(data);
  pwml_DisposeGWorld(world);
}

TEST_F(GraphicsExport, DrawingTheInputImageIntoAPort) {
  GWorldPtr world = MarkedWorld();
  GWorldPtr target = NewWorld(32, Rect{0, 0, 50, 100});
  qdtest::FillWorld32(target, 0x000000);
  const Rect dst{0, 0, 50, 100};
  ASSERT_EQ(pwml_GraphicsExportSetInputGWorld(bmp_, world), 0);
  // Drawing asks for an output to be set although it writes none: the same call succeeds once a
  // handle is set, and that handle is still empty afterwards.
  EXPECT_EQ(pwml_GraphicsExportDrawInputImage(bmp_, target, nullptr, &dst, &dst), -2209);
  Handle out = pwml_NewHandle(0);
  ASSERT_EQ(pwml_GraphicsExportSetOutputHandle(bmp_, out), 0);
  EXPECT_EQ(pwml_GraphicsExportDrawInputImage(bmp_, target, nullptr, &dst, &dst), 0);
  EXPECT_EQ(qdtest::Pixel32(target, 0, 49), 0xFF0000u);
  EXPECT_EQ(qdtest::Pixel32(target, 60, 10), 0x00FF00u);
  EXPECT_EQ(pwml_GetHandleSize(out), 0);
  pwml_DisposeHandle(out);
  pwml_DisposeGWorld(target);
  pwml_DisposeGWorld(world);
}

// The options dialog is built over a template that the library does not ship.
class BmpOptions : public GraphicsExport {
 protected:
  void WithTemplate() {
    // Answers only for the one dialog template and returns nullopt for everything else. The lines
    // are a title and six entries, whose order the tests below rely on.
    pwresources::SetResourceHook([](const QString& type, int32_t id) -> std::optional<QByteArray> {
      if (type == "PWML_DIALOG" && id == 27460)
        return QByteArray("BMP\n0\n1\n4\n8\n16\n32");
      return std::nullopt;
    });
  }
  // The resource hook is not tied to the fixture's lifetime, so it is removed here, or later tests
  // would find the template as well.
  void TearDown() override {
    pwresources::SetResourceHook(nullptr);
    GraphicsExport::TearDown();
  }
  int32_t Depth() {
    // Starts at -1, a value the tests never set, so a getter that writes nothing is noticed.
    int32_t depth = -1;
    EXPECT_EQ(pwml_GraphicsExportGetDepth(bmp_, &depth), 0);
    return depth;
  }
};

TEST_F(BmpOptions, WithoutItsTemplateTheDialogIsCancelled) {
  pwui::RecordingSink sink;
  ASSERT_EQ(pwml_GraphicsExportSetDepth(bmp_, 8), 0);
  EXPECT_EQ(pwml_GraphicsExportRequestSettings(bmp_, nullptr, nullptr), -128);
  EXPECT_EQ(Depth(), 8);
  // No dialog reached the sink, so the -128 comes from the missing template and not from a user's
  // answer.
  EXPECT_TRUE(sink.modals.empty());
}

TEST_F(BmpOptions, EntriesAndDepths) {
  WithTemplate();
  struct Row {
    int32_t depth;
    int shown;
  } opening[] = {{0, 0}, {1, 1}, {4, 2}, {8, 3}, {16, 4}, {32, 5}, {24, 5}, {-3, 5}};
  // Depths that are not in the list, here 24 and -3, open on the last entry.
  for (const Row& row : opening) {
    int shown = -1;
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      EXPECT_EQ(request.resourceId, 27460);
      auto* combo = static_cast<QDialog*>(request.dialog)->findChild<QComboBox*>("10000");
      // Without the combo box the hook cancels and shown stays -1, which fails the comparison
      // below instead of following a null pointer.
      if (!combo) return IDCANCEL;
      EXPECT_EQ(combo->count(), 6);
      shown = combo->currentIndex();
      return IDCANCEL;
    });
    ASSERT_EQ(pwml_GraphicsExportSetDepth(bmp_, row.depth), 0);
    EXPECT_EQ(pwml_GraphicsExportRequestSettings(bmp_, nullptr, nullptr), -128);
    EXPECT_EQ(shown, row.shown) << row.depth;
    // Cancelling keeps the depth exactly as set, even a value such as -3 that the dialog has no
    // entry for.
    EXPECT_EQ(Depth(), row.depth);
  }
  // Indexed by entry. The first entry, which is shown for depth 0, stores 32, so accepting the
  // dialog never leaves a depth of 0.
  const int32_t chosen[] = {32, 1, 4, 8, 16, 32};
  for (int entry = 0; entry < 6; ++entry) {
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      static_cast<QDialog*>(request.dialog)->findChild<QComboBox*>("10000")->setCurrentIndex(entry);
      return IDOK;
    });
    // Starts each round from 8, so a choice that is not stored shows up for every entry but the
    // one for 8 itself.
    ASSERT_EQ(pwml_GraphicsExportSetDepth(bmp_, 8), 0);
    EXPECT_EQ(pwml_GraphicsExportRequestSettings(bmp_, nullptr, nullptr), 0);
    EXPECT_EQ(Depth(), chosen[entry]) << entry;
  }
  // The hooks capture locals of this test by reference, so the last one has to go before the
  // function returns.
  pwui::SetModalHook(nullptr);
}

}  // namespace
