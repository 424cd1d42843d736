/*
 * Drives the import preview from whole files down to painted pixels. The fixture gives each of its
 * tests an importer with a 200 x 150 preview rectangle at 96 dpi, and the helpers build WMF, EPS
 * and PDF files in memory. A typical test writes a file, has BuildImportPreview load it, then
 * checks the importer's metafile, the described size and text, or the painted image. The described
 * size and the format come from free functions, so they are state outside the importer. Other
 * tests call the fitting, size-text and layout functions directly.
 */
#include "output/import_preview.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <vector>

#include "core/screen_dpi.h"
#include "output/win_import.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "platform/metafile/wmf_format.h"
#include "tests/output/two_page_pdf.h"
#include "tests/support/test_support.h"

namespace {

// Writes v least significant byte first, whatever the host's byte order: 0xC6D3D0C5 becomes C5 D0
// D3 C6. The array must already hold at + 4 bytes.
void Put32(QByteArray* b, int at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = char(v >> (8 * i));
}

// A Windows metafile of a window 200 x 100 with one rectangle.
QByteArray RectangleWmf() {
  pwmetafile::WmfWriter w;
  w.Add(pwmetafile::META_SETWINDOWORG, {0, 0});
  // WMF records store their parameters in reverse order, so the extent is height then width, and
  // the rectangle is bottom, right, top, left: it runs from (10, 20) to (150, 80).
  w.Add(pwmetafile::META_SETWINDOWEXT, {100, 200});
  w.Add(pwmetafile::META_RECTANGLE, {80, 150, 20, 10});
  const std::vector<uint8_t> bytes = w.Finish();
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

const char kPostScript[] = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 144 72\n0 0 moveto 144 72 lineto stroke\n";

// A DOS EPS file: header, PostScript, then the WMF preview; wmfLength overrides the stated length.
QByteArray DosEps(const QByteArray& ps, const QByteArray& wmf, int64_t wmfLength = -1) {
  QByteArray b(32, '\0');
  Put32(&b, 0, 0xC6D3D0C5);
  // The PostScript's offset and length stand at 4 and 8, the metafile's at 12 and 16. The offsets
  // follow the real sizes even when the stated length does not.
  Put32(&b, 4, 32);
  Put32(&b, 8, uint32_t(ps.size()));
  Put32(&b, 12, uint32_t(32 + ps.size()));
  Put32(&b, 16, uint32_t(wmfLength < 0 ? wmf.size() : wmfLength));
  return b + ps + wmf;
}

class ImportPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwtest::RestartToolbox();
    SetScreenDpiX(96);
    importer_ = std::make_unique<PWWinImport>();
    importer_->BuildComponentList();
    QString filter;
    ASSERT_TRUE(importer_->BuildFilterString(&filter));
    ASSERT_TRUE(dir_.isValid());
    *importer_->GetPreviewRect() = RECT{10, 20, 210, 170};
  }
  void TearDown() override {
    // Members are destroyed in reverse order, dir_ first, so the importer is released here while
    // its directory still exists. The dpi is process-wide and would otherwise reach later tests.
    importer_.reset();
    SetScreenDpiX(0);
  }
  // Opening for writing truncates, so a name can be reused, and f closes on return, before the
  // importer reads the file. The check is an EXPECT because ASSERT needs a function that returns
  // void.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // The preview as the dialog shows it: painted into pixels of 240 x 200.
  QImage Painted() {
    QImage pixels(240, 200, QImage::Format_RGB32);
    pixels.fill(Qt::gray);
    HDC dc = pwgdi::CreateImageDC(&pixels);
    PaintImportPreview(dc, importer_.get());
    DeleteDC(dc);
    return pixels;
  }
  std::unique_ptr<PWWinImport> importer_;
  QTemporaryDir dir_;
};

TEST(ImportPreviewText, FileSizesAreBytesKilobytesAndMegabytes) {
  // A kilobyte is 1024 bytes, cut to a whole number, but a megabyte is 1000 of those: 1023999 /
  // 1024 = 999.99 gives 999 KB, and 1024000 already gives 1.0 MB. The last row is past 32 bits:
  // 8589934592 / 1024000 = 8388.6.
  const struct {
    int64_t bytes;
    const char16_t* text;
  } rows[] = {
      {0, u"0 バイト"},          {1023, u"1023 バイト"},       {1024, u"1 KB"},
      {1023999, u"999 KB"},      {1024000, u"1.0 MB"},         {5120000, u"5.0 MB"},
      {int64_t(1) << 33, u"8388.6 MB"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(PreviewFileSizeText(row.bytes), QString::fromUtf16(row.text)) << row.bytes;
}

TEST_F(ImportPreviewTest, ARasterFileGivesItsSizeLinesAndFillsTheArea) {
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(QColor(0, 160, 0));
  QByteArray png;
  {
    const QString path = dir_.filePath(QStringLiteral("leaf.png"));
    ASSERT_TRUE(image.save(path, "PNG"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the length is used, for the expected text. That text states bytes, a form
    // PreviewFileSizeText gives below 1024, so the image must stay small enough for its PNG to be
    // under that.
    png = f.readAll();
  }
  const QString path = dir_.filePath(QStringLiteral("leaf.png"));
  const int32_t allFiles = 99;
  EXPECT_EQ(BuildImportPreview(nullptr, importer_.get(), allFiles, path), 1);
  EXPECT_EQ(GetPreviewFormat(), allFiles);
  EXPECT_EQ(importer_->currentFile(), path);
  EXPECT_EQ(importer_->PreviewInfoText(),
            QStringLiteral("  ファイルのサイズ :\t%1 バイト\n  イメージのサイズ :\t30 x 20\n").arg(png.size()));
  QLabel feedback;
  importer_->ShowPreviewInfo(&feedback);
  EXPECT_EQ(feedback.text(), importer_->PreviewInfoText());
  // A raster image is stretched over the whole drawing rectangle, frame drawn over its edge.
  const QImage shown = Painted();
  // RECT's right and bottom are exclusive, so (209, 169) is the last pixel of the preview
  // rectangle. Drawing reaches 2 pixels further on each side, which keeps the frame off these
  // corners.
  EXPECT_EQ(shown.pixelColor(10, 20), QColor(0, 160, 0));
  EXPECT_EQ(shown.pixelColor(209, 169), QColor(0, 160, 0));
  EXPECT_EQ(shown.pixelColor(110, 95), QColor(0, 160, 0));

  // Cleared: no text, nothing but the ground and the frame.
  ClearImportPreview(importer_.get());
  EXPECT_EQ(GetPreviewFormat(), 0);
  EXPECT_TRUE(importer_->currentFile().isEmpty());
  EXPECT_TRUE(importer_->PreviewInfoText().isEmpty());
  EXPECT_NE(Painted().pixelColor(110, 95), QColor(0, 160, 0));
}

TEST_F(ImportPreviewTest, AMetafileIsNeverEnlargedAndIsCentred) {
  const QString path = Write(QStringLiteral("box.wmf"), RectangleWmf());
  ASSERT_EQ(BuildImportPreview(nullptr, importer_.get(), kImportFormatWMF, path), 1);
  HENHMETAFILE emf = importer_->previewEnhMetafile();
  ASSERT_NE(emf, 0u);
  // The size described is the metafile's window, 200 x 100, not the 140 x 60 of the rectangle
  // drawn in it.
  EXPECT_EQ(PreviewDescriptionWidth(), 200);
  EXPECT_EQ(PreviewDescriptionHeight(), 100);
  pwmetafile::ENHMETAHEADER h{};
  ASSERT_GT(GetEnhMetaFileHeader(emf, sizeof h, &h), 0u);
  const int w = h.rclBounds.right - h.rclBounds.left, ht = h.rclBounds.bottom - h.rclBounds.top;
  ASSERT_GT(w, 0);
  ASSERT_GT(ht, 0);
  // Into a larger rectangle: own size, centred; into a smaller one: reduced in proportion.
  const struct {
    const char* name;
    RECT in;
  } rows[] = {{"larger", {0, 0, w + 100, ht + 60}}, {"narrower", {10, 10, 10 + w / 2, 10 + ht * 4}},
              {"lower", {0, 0, w * 4, ht / 4}}};
  for (const auto& row : rows) {
    RECT r = row.in;
    FitEnhMetafileInRect(emf, &r);
    const int rw = r.right - r.left, rh = r.bottom - r.top;
    EXPECT_LE(rw, w) << row.name;
    EXPECT_LE(rh, ht) << row.name;
    // One side must reach its limit, the smaller of own size and space, so a result reduced more
    // than needed fails too.
    EXPECT_TRUE(rw == std::min<int>(w, row.in.right - row.in.left) || rh == std::min<int>(ht, row.in.bottom - row.in.top)) << row.name;
    EXPECT_NEAR(double(rw) / rh, double(w) / ht, 0.1) << row.name;
    EXPECT_LE(std::abs((r.left - row.in.left) - (row.in.right - r.right)), 1) << row.name;
    EXPECT_LE(std::abs((r.top - row.in.top) - (row.in.bottom - r.bottom)), 1) << row.name;
  }
}

TEST_F(ImportPreviewTest, APictureFitsLikeAMetafile) {
  // A picture record: size, then the frame big-endian top, left, bottom, right.
  PicHandle picture = reinterpret_cast<PicHandle>(pwml_NewHandleClear(10));
  ASSERT_NE(picture, nullptr);
  auto* p = reinterpret_cast<uint8_t*>(*picture);
  const int16_t frame[4] = {5, 5, 55, 105};  // 100 x 50
  for (int i = 0; i < 4; ++i) p[2 + 2 * i] = uint8_t(frame[i] >> 8), p[3 + 2 * i] = uint8_t(frame[i]);
  const struct {
    Rect in, out;
  } rows[] = {
      {{0, 0, 100, 200}, {25, 50, 75, 150}},  // larger: own size, centred
      {{0, 0, 100, 50}, {37, 0, 62, 50}},     // narrower: halved, integer halves
      {{10, 10, 35, 210}, {10, 85, 35, 135}}, // lower: halved
  };
  // Rect is top, left, bottom, right. In the narrower row the picture is halved to 50 x 25 in a
  // height of 100: (100 - 25) / 2 = 37 above, so it ends at 62. In the lower row the left edge is
  // 10 + (200 - 50) / 2 = 85.
  for (const auto& row : rows) {
    Rect r = row.in;
    FitPictureInRect(picture, &r);
    EXPECT_EQ(r.top, row.out.top);
    EXPECT_EQ(r.left, row.out.left);
    EXPECT_EQ(r.bottom, row.out.bottom);
    EXPECT_EQ(r.right, row.out.right);
  }
  pwml_DisposeHandle(reinterpret_cast<Handle>(picture));
}

// An importer whose preview is a Toolbox picture, as a TIFF preview of an EPS file gives it.
class PictureImporter : public PWWinImport {
 public:
  // Puts the picture straight into the importer without loading a file. A handle already held is
  // overwritten, not disposed of.
  void SetPreviewPicture(PicHandle picture) { m_PreviewPicture = picture; }
};

TEST_F(ImportPreviewTest, APicturePreviewIsDrawnThroughAPortAtItsOwnSizeCentred) {
  PictureImporter importer;
  *importer.GetPreviewRect() = RECT{10, 20, 210, 170};
  // 40 x 30 blue pixels.
  const Rect frame{0, 0, 30, 40};
  std::vector<uint32_t> pixels(40 * 30, 0xFF0000FFu);
  PicHandle picture = reinterpret_cast<PicHandle>(
      PWML_RasterPicture(&frame, reinterpret_cast<const uint8_t*>(pixels.data()), 40 * 4));
  ASSERT_NE(picture, nullptr);
  importer.SetPreviewPicture(picture);
  QImage shown(240, 200, QImage::Format_RGB32);
  shown.fill(Qt::gray);
  HDC dc = pwgdi::CreateImageDC(&shown);
  PaintImportPreview(dc, &importer);
  DeleteDC(dc);
  // The drawing rectangle (8, 18)-(212, 172) holds it centred: (90, 80)-(130, 110).
  QRect blue;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 240; ++x)
      if (shown.pixelColor(x, y) == QColor(0, 0, 255)) blue |= QRect(x, y, 1, 1);
  // The drawing rectangle is 204 x 154, so the margins are (204 - 40) / 2 = 82 and (154 - 30) / 2
  // = 62, added to 8 and 18.
  EXPECT_EQ(blue, QRect(90, 80, 40, 30));
  ClearImportPreview(&importer);
}

TEST_F(ImportPreviewTest, APdfPageRendersInMemoryWithNoFileWritten) {
  const QString path = Write(QStringLiteral("two.pdf"), pwtest::TwoPagePdf());
  const QStringList before = QDir(QCoreApplication::applicationDirPath()).entryList(QDir::Files);
  ASSERT_EQ(BuildImportPreview(nullptr, importer_.get(), kImportFormatPDF, path), 1);
  ASSERT_NE(importer_->previewEnhMetafile(), 0u);
  // The first page, 200 x 100 points, at 96 dpi: 267 x 133 pixels, whose bounds (last pixel
  // included) span 266 x 132.
  EXPECT_EQ(PreviewDescriptionWidth(), 266);
  EXPECT_EQ(PreviewDescriptionHeight(), 132);
  EXPECT_EQ(QDir(QCoreApplication::applicationDirPath()).entryList(QDir::Files), before);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("two.pdf")});
  // Page 1's red half shows in the preview.
  const QImage shown = Painted();
  int red = 0;
  for (int y = 20; y < 170; ++y)
    for (int x = 10; x < 210; ++x) red += shown.pixelColor(x, y) == QColor(255, 0, 0);
  EXPECT_GT(red, 1000);
}

// A PDF of one page of the largest size, 14400 points square.
QByteArray HugePagePdf() {
  HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
  if (!pdf) return QByteArray();
  HPDF_Page page = HPDF_AddPage(pdf);
  HPDF_Page_SetWidth(page, 14400);
  HPDF_Page_SetHeight(page, 14400);
  QByteArray bytes;
  if (HPDF_SaveToStream(pdf) == HPDF_OK) {
    // The stream is rewound before reading. HPDF_ReadFromStream takes the room in size and puts
    // back the bytes read, so the second resize trims the array to what arrived. If the save
    // fails, the result is empty.
    HPDF_ResetStream(pdf);
    bytes.resize(qsizetype(HPDF_GetStreamSize(pdf)));
    HPDF_UINT32 size = HPDF_UINT32(bytes.size());
    HPDF_ReadFromStream(pdf, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    bytes.resize(qsizetype(size));
  }
  HPDF_Free(pdf);
  return bytes;
}

TEST_F(ImportPreviewTest, APageTooLargeToRenderGetsThePlaceholder) {
  const QString path = Write(QStringLiteral("huge.pdf"), HugePagePdf());
  // At 96 dpi the page would be 19200 pixels square, about 369 million pixels. The build still
  // answers 1, because the placeholder counts as a preview; the described width of 0 tells the two
  // apart.
  ASSERT_EQ(BuildImportPreview(nullptr, importer_.get(), kImportFormatPDF, path), 1);
  pwmetafile::ENHMETAHEADER h{};
  ASSERT_GT(GetEnhMetaFileHeader(importer_->previewEnhMetafile(), sizeof h, &h), 0u);
  EXPECT_LE(std::abs(h.rclBounds.right - h.rclBounds.left - 203), 1) << "the placeholder's size";
  EXPECT_EQ(PreviewDescriptionWidth(), 0);
}

TEST_F(ImportPreviewTest, ThePlaceholderHasItsCrossAndRedTextTwelveBelowTheTop) {
  HENHMETAFILE emf = importer_->MakeNoPreviewMetafile(pwgdi::ScreenDC());
  ASSERT_NE(emf, 0u);
  // Played at its own size: 204 x 154 from (0, 0).
  QImage pixels(204, 154, QImage::Format_RGB32);
  pixels.fill(Qt::gray);
  HDC dc = pwgdi::CreateImageDC(&pixels);
  const RECT whole{0, 0, 204, 154};
  PlayEnhMetaFile(dc, emf, &whole);
  DeleteDC(dc);
  DeleteEnhMetaFile(emf);
  EXPECT_EQ(pixels.pixelColor(150, 140), QColor(Qt::white));
  EXPECT_EQ(pixels.pixelColor(102, 77), QColor(Qt::black)) << "the diagonals cross at the centre";
  // The limits start outside the image, so the first red pixel replaces them, and bottomRed stays
  // -1 if none is found.
  int topRed = 204 * 154, bottomRed = -1, minX = 204, maxX = -1;
  for (int y = 0; y < 154; ++y)
    for (int x = 0; x < 204; ++x)
      if (const QColor c = pixels.pixelColor(x, y); c.red() > 120 && c.green() < 60 && c.blue() < 60) {
        topRed = std::min(topRed, y), bottomRed = std::max(bottomRed, y);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
      }
  ASSERT_GE(bottomRed, 0) << "red text drawn";
  EXPECT_GE(topRed, 12);
  EXPECT_LE(topRed, 12 + 6);
  EXPECT_LE(std::abs((minX - 0) - (203 - maxX)), 4) << "centred";
}

TEST_F(ImportPreviewTest, AnEpsShowsItsMetafilePreviewOrThePlaceholderWhenItsLengthsRunPastTheEnd) {
  const QByteArray ps(kPostScript), wmf = RectangleWmf();
  const struct {
    const char* name;
    QByteArray bytes;
    bool ownPreview;
    int16_t width, height;
  } rows[] = {
      // The box of 144 x 72 points, as the screen's units give it.
      {"with its preview", DosEps(ps, wmf), true, 192, 96},
      {"preview past the end", DosEps(ps, wmf, int64_t(wmf.size()) + 1000), false, 0, 0},
      {"PostScript past the end", [&] {
         QByteArray b = DosEps(ps, wmf);
         // Added to the offset of 32 this gives 0x80000010, more than a signed 32-bit number
         // holds. The metafile's own offset and length are right here, yet one bad length is
         // enough to give up its preview.
         Put32(&b, 8, 0x7FFFFFF0u);
         return b;
       }(), false, 0, 0},
  };
  for (const auto& row : rows) {
    const QString path = Write(QStringLiteral("one.eps"), row.bytes);
    ASSERT_EQ(BuildImportPreview(nullptr, importer_.get(), kImportFormatEPS, path), 1) << row.name;
    HENHMETAFILE emf = importer_->previewEnhMetafile();
    ASSERT_NE(emf, 0u) << row.name;
    pwmetafile::ENHMETAHEADER h{};
    ASSERT_GT(GetEnhMetaFileHeader(emf, sizeof h, &h), 0u);
    // The size comes from the bounding box, 144 * 96 / 72 = 192, not from the metafile's 200 x 100
    // window.
    EXPECT_EQ(PreviewDescriptionWidth(), row.width) << row.name;
    EXPECT_EQ(PreviewDescriptionHeight(), row.height) << row.name;
    const QString text = importer_->PreviewInfoText();
    EXPECT_EQ(text.contains(QStringLiteral("イメージのサイズ")), row.ownPreview) << row.name;
    // The placeholder is the preview rectangle enlarged by 2 on each side.
    const bool placeholder = std::abs(h.rclBounds.right - h.rclBounds.left - 203) <= 1;
    EXPECT_NE(placeholder, row.ownPreview) << row.name << " " << h.rclBounds.right;
  }
}

TEST_F(ImportPreviewTest, TheLayoutPutsThePreviewBesideTheFileListUnderTheHelpButton) {
  ImportPreviewMeasures m;
  m.fileList = QRect(10, 40, 600, 300);
  m.typePrompt = QRect(10, 380, 80, 20);
  m.typeCombo = QRect(100, 380, 420, 24);
  m.helpButton = QRect(540, 412, 90, 26);
  m.client = QSize(640, 620);
  ImportPreviewLayout l;
  QRect old;
  // Rewrites the importer's preview rectangle and hands back in old the one it replaces, here
  // SetUp's.
  ASSERT_TRUE(LayoutImportPreview(m, importer_.get(), &l, &old));
  EXPECT_EQ(old, QRect(10, 20, 200, 150)) << "the rectangle before is repainted";
  // The child starts at the file list's left edge and runs to the client's right: 640 - 10 = 630.
  // The rectangles below are relative to it, so the combo's 100 becomes 90, and 420 * 5 / 7 gives
  // the width of 300.
  EXPECT_EQ(l.child, QRect(10, 0, 630, 620));
  // In the child: the group from the type prompt, 6 above the help button, 5/7 of the combo.
  EXPECT_EQ(l.group, QRect(0, 406, 90 + 300, 620 - 14 - 406));
  EXPECT_EQ(l.preview, QRect(90, 422, 300 - 10, 620 - 14 - 12 - 422));
  const RECT* r = importer_->GetPreviewRect();
  EXPECT_EQ(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top), l.preview);
  EXPECT_EQ(l.prompt, QRect(2, 424, 90 - 12 - 2, 16));
  EXPECT_EQ(l.feedback.left(), 390 + 8);
  EXPECT_EQ(l.feedback.top(), 412 + 26 + 20);
  EXPECT_EQ(l.feedback.left() + l.feedback.width(), 540 + 90 - 10 + 4);
  // A missing control lays nothing out.
  m.helpButton = QRect();
  EXPECT_FALSE(LayoutImportPreview(m, importer_.get(), &l, &old));
}

}  // namespace
