/*
 * Tests BMP data becoming bitmaps and pictures, range reads from a file, paths becoming file
 * specifications, metafile round trips, colour keying, the import progress window and two lookup
 * functions. Most BMP cases start from TwoByTwoBmp, go through HandleOf into a Handle and are
 * handed to the fixture's Keep, which has them disposed after the test. FileRanges and
 * Transparency extend that fixture with an open file and a small pixel world. The progress window,
 * its maker and the suppression flag outlive a single call, so the fixture resets them after each
 * test; otherwise one test would change the answers the next one gets.
 */
#include "output/picture_conversion.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cstring>
#include <functional>
#include <vector>

#include "output/base_import_export.h"
#include "output/progress_window_maker.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/string_table.h"
#include "platform/win32/mapmodes.h"
#include "tests/platform/gdi_canvas.h"
#include "tests/support/test_support.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/pwml.h"

namespace {

// A 2 x 2 24-bit BMP file: red, green on the top row, blue, white below (rows stored bottom-up).
std::vector<uint8_t> TwoByTwoBmp() {
  // 14 bytes of file header, 40 of info header and 16 of pixels make 70, so the pixels start at
  // 54. A row is 2 * 3 = 6 bytes padded to a multiple of four, which is 8, and the last two bytes
  // of each row below are that padding.
  std::vector<uint8_t> b(70, 0);
  b[0] = 'B', b[1] = 'M';
  pwbytes::PutU32LE(&b[2], 70);
  pwbytes::PutU32LE(&b[10], 54);
  pwbytes::PutU32LE(&b[14], 40);
  pwbytes::PutU32LE(&b[18], 2);
  pwbytes::PutU32LE(&b[22], 2);
  pwbytes::PutU16LE(&b[26], 1);
  pwbytes::PutU16LE(&b[28], 24);
  pwbytes::PutU32LE(&b[34], 16);
  const uint8_t bottom[8] = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0};  // blue, white (B, G, R)
  const uint8_t top[8] = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0};           // red, green
  std::memcpy(&b[54], bottom, 8);
  std::memcpy(&b[62], top, 8);
  return b;
}

// A failed allocation comes back as null instead of being copied into. The caller owns the handle;
// the tests pass it to Keep and do not dispose of it themselves.
Handle HandleOf(const std::vector<uint8_t>& bytes) {
  Handle h = pwml_NewHandle(Size(bytes.size()));
  if (h) std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

class PictureConversion : public qdtest::QuickDrawTest {
 protected:
  void TearDown() override {
    // The window goes first, while the state it was shown under still stands. The handles must go
    // before the base class tears down the toolbox they were allocated from.
    HideImportProgress();
    SetImportProgressSuppressed(false);
    SetProgressWindowMaker(nullptr);
    for (Handle h : handles_) pwml_DisposeHandle(h);
    QuickDrawTest::TearDown();
  }
  Handle Keep(Handle h) {
    handles_.push_back(h);
    return h;
  }
  std::vector<Handle> handles_;
};

// All four corners differ, so rows in the wrong order or red and blue swapped fail here, not just
// a wrong size.
bool FourPixels(const QImage& image) {
  return image.width() == 2 && image.height() == 2 && image.pixel(0, 0) == qRgb(255, 0, 0) &&
         image.pixel(1, 0) == qRgb(0, 255, 0) && image.pixel(0, 1) == qRgb(0, 0, 255) &&
         image.pixel(1, 1) == qRgb(255, 255, 255);
}

TEST_F(PictureConversion, ABmpGivesADibSectionAPictureAndABitmapThroughTheComponents) {
  const Handle bmp = Keep(HandleOf(TwoByTwoBmp()));
  const HBITMAP section = BMPHandleToBitmap(bmp);
  ASSERT_NE(section, 0u);
  EXPECT_TRUE(FourPixels(pwgdi::BitmapToImage(section)));
  DeleteObject(section);

  const HBITMAP converted = GraphicToBitmap(bmp, 2);
  ASSERT_NE(converted, 0u);
  EXPECT_TRUE(FourPixels(pwgdi::BitmapToImage(converted)));
  DeleteObject(converted);

  // Clears what earlier imports left, so the description read below can only come from this
  // import.
  ResetLastImageDescription();
  const PicHandle picture = ImportGraphicAsPicture(bmp, 2);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(GetLastImageDescription().idSize, 86);
  EXPECT_EQ(GetLastImageDescription().width, 2);
  EXPECT_EQ(GetLastImageDescription().depth, 24);
  const GWorldPtr world = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 2, 2});
  // DrawPicture draws into the current world, so the new one is made current first and detached
  // again before it is disposed.
  pwml_SetGWorld(world, nullptr);
  const Rect frame{0, 0, 2, 2};
  pwml_DrawPicture(picture, &frame);
  EXPECT_EQ(qdtest::Pixel32(world, 0, 0), 0xFF0000u);
  // Column 0 of the second row is blue, the first pixel stored in the file, which shows that the
  // bottom-up rows were turned over.
  EXPECT_EQ(qdtest::Pixel32(world, 0, 1), 0x0000FFu);
  pwml_SetGWorld(nullptr, nullptr);
  pwml_DisposeGWorld(world);
  pwml_KillPicture(picture);

  // Only the BMP importer is registered.
  EXPECT_EQ(ImportGraphicAsPicture(bmp, 5), nullptr);
  EXPECT_EQ(GraphicToBitmap(bmp, 4), 0u);
  EXPECT_EQ(ImportPictureWith(nullptr, bmp, nullptr), nullptr);
}

// Each row damages one thing in an otherwise good file, and the converter has to notice it from
// the handle's size and the header fields before it touches pixels.
TEST_F(PictureConversion, ABmpThatDoesNotFitItsHandleGivesNone) {
  struct Row {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // The sound file needs exactly 16 pixel bytes. An offset of 60 leaves 70 - 60 = 10, a height of
  // 1000 needs 8000, and -3 means three top-down rows, 24 bytes. The offset 0xFFFFFFF0 and the
  // width 0x7FFFFFFF would wrap if the sums were done in 32 bits. At 8 bits a full colour table of
  // 256 * 4 = 1024 bytes runs far past the end.
  const Row rows[] = {
      {"no signature", [](auto& b) { b[0] = 'X'; }},
      {"shorter than its headers", [](auto& b) { b.resize(40); }},
      {"header size past the end", [](auto& b) { pwbytes::PutU32LE(&b[14], 200); }},
      {"header size too small", [](auto& b) { pwbytes::PutU32LE(&b[14], 12); }},
      {"pixel offset past the end", [](auto& b) { pwbytes::PutU32LE(&b[10], 0xFFFFFFF0u); }},
      {"pixel offset leaves too few bytes", [](auto& b) { pwbytes::PutU32LE(&b[10], 60); }},
      {"taller than its rows", [](auto& b) { pwbytes::PutU32LE(&b[22], 1000); }},
      {"top-down and taller", [](auto& b) { pwbytes::PutU32LE(&b[22], uint32_t(-3)); }},
      {"wider than its rows", [](auto& b) { pwbytes::PutU32LE(&b[18], 0x7FFFFFFF); }},
      {"no width", [](auto& b) { pwbytes::PutU32LE(&b[18], 0); }},
      {"negative width", [](auto& b) { pwbytes::PutU32LE(&b[18], uint32_t(-2)); }},
      {"no height", [](auto& b) { pwbytes::PutU32LE(&b[22], 0); }},
      {"a colour table past the end", [](auto& b) { pwbytes::PutU16LE(&b[28], 8); }},
      {"rows cut short", [](auto& b) { b.resize(69); }},
  };
  for (const Row& row : rows) {
    // A fresh copy for each row, so that one damage does not hide behind another.
    std::vector<uint8_t> bytes = TwoByTwoBmp();
    row.damage(bytes);
    const Handle h = Keep(HandleOf(bytes));
    EXPECT_EQ(BMPHandleToBitmap(h), 0u) << row.what;
  }
  EXPECT_EQ(BMPHandleToBitmap(nullptr), 0u);
  // A top-down image that fits is fine.
  std::vector<uint8_t> topDown = TwoByTwoBmp();
  // The sign gives only the row order: two rows still need 2 * 8 = 16 bytes, which is what the
  // file holds.
  pwbytes::PutU32LE(&topDown[22], uint32_t(-2));
  const HBITMAP b = BMPHandleToBitmap(Keep(HandleOf(topDown)));
  EXPECT_NE(b, 0u);
  DeleteObject(b);
}

// Adds a 100-byte file held open through record_. PathToFSSpec must fill the record before the
// open command can use it, and the file is closed before it is removed.
class FileRanges : public PictureConversion {
 protected:
  void SetUp() override {
    PictureConversion::SetUp();
    path_ = pwtest::TempRoot() + QStringLiteral("/range.bin");
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The value of each byte is its offset, so the bytes read tell where the read began: 20 bytes
    // from 10 run from 10 to 29.
    for (int i = 0; i < 100; ++i) file.putChar(char(i));
    file.close();
    std::memset(&record_, 0, sizeof record_);
    ASSERT_TRUE(PathToFSSpec(reinterpret_cast<const char16_t*>(path_.utf16()), &record_));
    ASSERT_EQ(FileCommand(kFileOpen, 0, &record_), 1);
  }
  void TearDown() override {
    FileCommand(kFileClose, 0, &record_);
    QFile::remove(path_);
    PictureConversion::TearDown();
  }
  QString path_;
  FileControlRecord record_;
};

TEST_F(FileRanges, ReadsARangeAndRefusesWhatTheFileDoesNotHold) {
  EXPECT_EQ(record_.length, 100);
  // Starts empty, so the read itself has to size the handle to the count.
  const Handle h = Keep(pwml_NewHandle(0));
  ASSERT_EQ(ReadFileRange(&record_, h, 10, 20), 0);
  ASSERT_EQ(pwml_GetHandleSize(h), 20);
  EXPECT_EQ(uint8_t((*h)[0]), 10);
  EXPECT_EQ(uint8_t((*h)[19]), 29);
  EXPECT_EQ(ReadFileRange(&record_, h, 80, 20), 0);  // up to the end exactly

  struct Row {
    const char* what;
    int32_t offset, count;
    int16_t status;
  };
  // Status 3 answers a range the file cannot supply, here 90 + 20 = 110 of 100 bytes, or a count
  // below zero. Status 31 answers a failed seek: -5 + 1 does not reach past the end, so only the
  // seek refuses it.
  const Row rows[] = {{"past the end", 90, 20, 3},
                      {"a count from a damaged header", 0, 0x7FFFFFFF, 3},
                      {"a negative count", 0, -1, 3},
                      {"a seek before the start", -5, 1, 31}};
  for (const Row& row : rows) {
    // Known contents in a handle of another size show that a refused range neither resizes the
    // handle nor writes to it.
    const Handle kept = Keep(pwml_NewHandle(4));
    std::memcpy(*kept, "keep", 4);
    EXPECT_EQ(ReadFileRange(&record_, kept, row.offset, row.count), row.status) << row.what;
    EXPECT_EQ(pwml_GetHandleSize(kept), 4) << row.what;
    EXPECT_EQ(std::memcmp(*kept, "keep", 4), 0) << row.what;
  }
  // A read that fails: no handle to read into.
  EXPECT_EQ(ReadFileRange(&record_, nullptr, 0, 4), 3);
  EXPECT_EQ(LastFileError, -109);
  // A seek on a file that is not open.
  FileControlRecord closed{};
  closed.refNum = 999;
  EXPECT_EQ(ReadFileRange(&closed, h, 0, 1), 31);
}

// The name is stored behind a single length byte, which is where the limit of 255 comes from.
TEST_F(PictureConversion, PathsBecomeSpecificationsUpTo255Bytes) {
  const QString folder = pwtest::TempRoot() + u'/';
  const int room = 255 - int(folder.toUtf8().size());
  // Leaves space for at least one three-byte character after the folder, without which the test
  // would not tell bytes from characters.
  ASSERT_GT(room, 3);
  struct Row {
    QString path;
    bool made;
  };
  // Three-byte characters, so the byte count, not the character count, decides.
  const QString fits = folder + QString(room / 3, QChar(0x3042)) + QString(room % 3, u'a');
  // The first path fills the limit exactly: with a room of 235 it takes 78 characters of three
  // bytes and one a. One more byte makes 256 and one more wide character 258, and both are
  // refused.
  const Row rows[] = {{fits, true}, {fits + u'b', false}, {fits + QChar(0x3042), false}};
  for (const Row& row : rows) {
    FileControlRecord record{};
    EXPECT_EQ(PathToFSSpec(reinterpret_cast<const char16_t*>(row.path.utf16()), &record), row.made)
        << row.path.toUtf8().size();
    if (row.made) {
      EXPECT_EQ(record.name[0], 255);
      EXPECT_EQ(QString::fromUtf8(record.nativePath), row.path);
      EXPECT_EQ(record.fileExists, 0);  // a missing file still gives an FSSpec
    }
  }
  const QString existing = folder + QStringLiteral("exists.txt");
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
  file.close();
  FileControlRecord record{};
  ASSERT_TRUE(PathToFSSpec(reinterpret_cast<const char16_t*>(existing.utf16()), &record));
  EXPECT_EQ(record.fileExists, 1);
  // The first byte of the name is its length, so the text starts one byte on and has no need of a
  // terminator.
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(record.spec.name) + 1, record.spec.name[0]),
            existing.toUtf8());
  QFile::remove(existing);
}

// A square and a line in a 12-unit window.
HMETAFILE SampleMetafile() {
  const HDC rec = CreateMetaFileW(nullptr);
  SetMapMode(rec, MM_ANISOTROPIC);
  SetWindowOrgEx(rec, 0, 0, nullptr);
  // Only the window is recorded, not a viewport, so whoever plays the metafile decides how large
  // its 12 units come out.
  SetWindowExtEx(rec, 12, 12, nullptr);
  const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  const HGDIOBJ old = SelectObject(rec, brush);
  SelectObject(rec, GetStockObject(BLACK_PEN));
  Rectangle(rec, 2, 2, 10, 8);
  MoveToEx(rec, 0, 11, nullptr);
  LineTo(rec, 11, 11);
  // The brush has to be out of the device context before it can be deleted.
  SelectObject(rec, old);
  DeleteObject(brush);
  return CloseMetaFile(rec);
}

// Plays into a 12 x 12 viewport, one pixel to each recorded unit, and returns the pixels as text
// that can be compared. The mapping mode must be set before the viewport extent, which the default
// mode ignores.
std::string Played(HMETAFILE mf) {
  gditest::Canvas c(12, 12);
  SetMapMode(c.dc, MM_ANISOTROPIC);
  SetViewportExtEx(c.dc, 12, 12, nullptr);
  EXPECT_TRUE(PlayMetaFile(c.dc, mf));
  return c.Dump();
}

// Compares pixels rather than records, since a conversion may store the same drawing differently.
// Both directions are held against the dump of the original.
TEST_F(PictureConversion, AMetafileMadeEnhancedAndBackPlaysTheSamePixels) {
  const HMETAFILE original = SampleMetafile();
  ASSERT_NE(original, 0u);
  const std::string before = Played(original);
  EXPECT_NE(before.find('o'), std::string::npos);  // the red square
  EXPECT_NE(before.find('#'), std::string::npos);  // the line
  const HDC screen = pwgdi::ScreenDC();
  const HENHMETAFILE emf = MetafileToEnhMetafile(screen, original, nullptr);
  ASSERT_NE(emf, 0u);
  gditest::Canvas enhanced(12, 12);
  const RECT r{0, 0, 12, 12};
  ASSERT_TRUE(PlayEnhMetaFile(enhanced.dc, emf, &r));
  EXPECT_EQ(enhanced.Dump(), before);
  const HMETAFILE back = EnhMetafileToMetafile(screen, emf);
  ASSERT_NE(back, 0u);
  EXPECT_EQ(Played(back), before);
  // An extent in 0.01 mm sizes the enhanced picture's frame.
  const SIZE extent{2540, 1270};
  const HENHMETAFILE sized = MetafileToEnhMetafile(screen, original, &extent);
  pwmetafile::ENHMETAHEADER h{};
  GetEnhMetaFileHeader(sized, sizeof h, &h);
  // The frame includes its last unit, so 2540 units starting at 0 end at 2539, and 1270 at 1269.
  EXPECT_EQ(h.rclFrame.right, 2539);
  EXPECT_EQ(h.rclFrame.bottom, 1269);
  EXPECT_EQ(MetafileToEnhMetafile(screen, 0, nullptr), 0u);
  EXPECT_EQ(EnhMetafileToMetafile(screen, 0), 0u);
  DeleteEnhMetaFile(sized);
  DeleteEnhMetaFile(emf);
  DeleteMetaFile(back);
  DeleteMetaFile(original);
}

// The headless progress window of the current import, and a maker that cancels it on its first
// progress when asked to.
CProgressWindow* gWindow = nullptr;
bool gCancelOnFirstProgress = false;
// The base class takes the percentage first, then the second counted call cancels. The call in
// which that happens still answers as usual; the next progress update is the one that reports the
// cancel.
class CancellingWindow : public CProgressWindow {
 public:
  void SetProgress(int32_t percent) override {
    CProgressWindow::SetProgress(percent);
    if (gCancelOnFirstProgress && ++calls_ == 2) Cancel();  // the first is Show's 0
  }

 private:
  int calls_ = 0;
};
// Keeps a borrowed pointer to the window just made, so the tests can look at what the import code
// does with it.
CProgressWindow* MakeRecorded(HWND) { return gWindow = new CancellingWindow; }

// A white world of 30 rows with one coloured column, tall enough for progress at three rows. The
// maker is in place before any test shows the window.
class Transparency : public PictureConversion {
 protected:
  void SetUp() override {
    PictureConversion::SetUp();
    gWindow = nullptr;
    gCancelOnFirstProgress = false;
    SetProgressWindowMaker(&MakeRecorded);
    world_ = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 30, 4});  // 30 rows of 4
    qdtest::FillWorld32(world_, 0xFFFFFF);
    for (int y = 0; y < 30; ++y) qdtest::SetPixel32(world_, 1, y, 0x123456);
    qdtest::SetPixel32(world_, 3, 0, 0xFEFFFF);  // near white is not white
  }
  void TearDown() override {
    pwml_DisposeGWorld(world_);
    PictureConversion::TearDown();
  }
  // Reads all four bytes of a pixel, alpha in the top one, because alpha is what these tests are
  // about. The upper two bits of rowBytes are flags and have to be masked off before it is used as
  // a stride.
  uint32_t Raw(int x, int y) const {
    const PixMap* pm = qdtest::PixMapOf(world_);
    const auto* base = pwbytes::FromSlot<uint8_t>(pm->baseAddr);
    return pwbytes::GetU32LE(base + y * (pm->rowBytes & 0x3FFF) + 4 * x);
  }
  GWorldPtr world_ = nullptr;
};

// The match is exact: 0xFEFFFF differs from white by one step in red and turns opaque. The last
// progress, at row 20, counts the row as done, so the window ends at 21 * 100 / 30 = 70.
TEST_F(Transparency, TheKeyBecomesTransparentWhiteAndTheRestOpaque) {
  ASSERT_EQ(ShowImportProgress(QStringLiteral("t"), QStringLiteral("c"), kImportProgressFormat), 0);
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  ASSERT_EQ(MakeColourTransparent(world_, &white, false), 0);
  for (int y = 0; y < 30; ++y) {
    EXPECT_EQ(Raw(0, y), 0x00FFFFFFu) << y;
    EXPECT_EQ(Raw(1, y), 0xFF123456u) << y;
  }
  EXPECT_EQ(Raw(3, 0), 0xFFFEFFFFu);
  // Progress came every tenth row: rows 0, 10 and 20.
  EXPECT_EQ(gWindow->progress(), 21 * 100 / 30);
}

TEST_F(Transparency, TheLeaveFlagChangesNothingAndACancelStopsAtTheNextTenthRow) {
  // With progress suppressed the updates answer 0, so this pass can run without a window.
  SetImportProgressSuppressed(true);
  const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
  ASSERT_EQ(MakeColourTransparent(world_, &white, true), 0);
  EXPECT_EQ(Raw(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(Raw(0, 5), Raw(0, 6));
  // Whatever alpha the fill left is kept as the mark of a pixel that no pass has written.
  const uint32_t untouched = Raw(0, 0);
  SetImportProgressSuppressed(false);

  // Must be set before the window is shown: the window counts calls only while this is true, and
  // the 0 from Show has to be the first. Row 0 then cancels, and row 10 gets the answer.
  gCancelOnFirstProgress = true;
  ASSERT_EQ(ShowImportProgress(QStringLiteral("t"), QStringLiteral("c"), kImportProgressFormat), 0);
  EXPECT_EQ(MakeColourTransparent(world_, &white, false), -128);
  EXPECT_EQ(Raw(0, 10), 0x00FFFFFFu);  // row 10 was done before the answer came
  EXPECT_EQ(Raw(0, 11), untouched);
  EXPECT_EQ(Raw(1, 29), 0x00123456u | (untouched & 0xFF000000u));
  // Without a window the first progress answer stops the walk at row 0.
  HideImportProgress();
  EXPECT_EQ(MakeColourTransparent(world_, &white, false), kProgressNoWindow);
}

// Follows one window through its life: no window, shown, updated, shown again, cancelled, hidden,
// then suppressed, and last a maker that makes none.
TEST_F(Transparency, ProgressAnswersAndTexts) {
  EXPECT_EQ(UpdateImportProgress(5, nullptr), kProgressNoWindow);
  ASSERT_EQ(ShowImportProgress(QStringLiteral("開始"), QStringLiteral("picture.bmp"),
                               kImportProgressFormat),
            0);
  ASSERT_NE(gWindow, nullptr);
  EXPECT_TRUE(gWindow->shown());
  EXPECT_EQ(gWindow->text(), QStringLiteral("開始"));
  EXPECT_EQ(gWindow->m_caption, QStringLiteral("picture.bmp"));
  EXPECT_EQ(gWindow->progress(), 0);
  EXPECT_EQ(UpdateImportProgress(50, nullptr), 0);
  // Without a text of its own an update builds one from the format, the percentage and the caption
  // given to the show. A given text replaces all of it, caption included.
  EXPECT_EQ(gWindow->text(), QStringLiteral("インポートの進行状況 : 50%\npicture.bmp"));
  EXPECT_EQ(gWindow->progress(), 50);
  const QString own = QStringLiteral("own text");
  EXPECT_EQ(UpdateImportProgress(60, &own), 0);
  EXPECT_EQ(gWindow->text(), own);
  // A second show keeps the window.
  CProgressWindow* first = gWindow;
  EXPECT_EQ(ShowImportProgress(QStringLiteral("again"), QStringLiteral("c"), kImportProgressFormat), 0);
  EXPECT_EQ(gWindow, first);
  // The cancel is reported by the next update. After the hide the answer is that there is no
  // window, so the cancel does not linger.
  gWindow->Cancel();
  EXPECT_EQ(UpdateImportProgress(70, nullptr), -128);
  EXPECT_EQ(HideImportProgress(), 0);
  EXPECT_EQ(UpdateImportProgress(70, nullptr), kProgressNoWindow);

  // While suppressed, show, update and hide all answer 0 though no window exists, so callers need
  // no case of their own. It is cleared again below so that the show really reaches the maker.
  SetImportProgressSuppressed(true);
  EXPECT_EQ(UpdateImportProgress(70, nullptr), 0);
  EXPECT_EQ(ShowImportProgress(QString(), QString(), kImportProgressFormat), 0);
  EXPECT_EQ(HideImportProgress(), 0);
  SetImportProgressSuppressed(false);

  SetProgressWindowMaker([](HWND) -> CProgressWindow* { return nullptr; });
  EXPECT_EQ(ShowImportProgress(QString(), QString(), kImportProgressFormat), int32_t(0x8007000Eu));
}

TEST(DepthTexts, TheTableAndEverythingElseUnknown) {
  struct Row {
    int32_t depth;
    const char16_t* text;
  };
  // The grey depths are 32 plus the bits per pixel: 34 has 2 bits and 4 levels, 36 has 16 levels
  // and 40 has 256. 33 fits the pattern but is not in the table, so it is unknown like 3 and -1.
  const Row rows[] = {{0, u"最高"},      {1, u"白黒"},          {2, u"4色"},
                      {4, u"16色"},      {8, u"256色"},         {16, u"32000色"},
                      {24, u"1600万色"}, {32, u"1600万色以上"}, {34, u"4階調グレースケール"},
                      {36, u"16階調グレースケール"}, {40, u"256階調グレースケール"},
                      {3, u"(不明)"},    {-1, u"(不明)"},       {33, u"(不明)"}};
  for (const Row& row : rows) EXPECT_EQ(DepthText(row.depth), QString::fromUtf16(row.text)) << row.depth;
}

// Codes are compared as whole four-byte values, so case and the trailing space count: the
// lower-case png code has alpha, the upper-case one does not.
TEST(CodecAlpha, TheEightCodecTypes) {
  for (const OSType t : {FourCC("8BPS"), FourCC("path"), FourCC("png "), FourCC("qdgx"),
                         FourCC("qdrw"), FourCC("raw "), FourCC("rle "), FourCC("tiff")})
    EXPECT_TRUE(CodecHasAlpha(t)) << t;
  for (const OSType t : {FourCC("PNG "), FourCC("jpeg"), FourCC("WRLE"), OSType(0)})
    EXPECT_FALSE(CodecHasAlpha(t)) << t;
}

}  // namespace
