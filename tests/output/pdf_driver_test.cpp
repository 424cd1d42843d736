/*
 * Runs PDFDriverProc through jobs and checks what comes out: the page's operators, the saved
 * bytes, qpdf's verdict and the rendered pixels. A test adds objects with Shape, opens a job with
 * Begin, draws through the driver or libharu, and saves with Write. They share context_, which
 * holds the area, the libharu document and page, and the status a failure leaves. Object
 * coordinates are 256 to the point with y growing downwards; the page's first operator flips them
 * into PDF space.
 */
#include "output/pdf_driver.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

#include "core/screen_dpi.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/kinds/box_shapes.h"
#include "tests/fakes/output/transcript_sink.h"
#include "tests/output/pdf_job_fixture.h"

namespace {

using namespace pwoutput;
using Lines = std::vector<std::string>;

// Palette entries that SetUp fills; a component of 10000 is full strength, so kRed comes out as "1
// 0 0".
constexpr int kRed = 10, kBlue = 11;

class PdfDriver : public pwtest::PdfJobFixture {
 protected:
  void SetUp() override {
    PdfJobFixture::SetUp();
    SetColour(kRed, 10000, 0, 0);
    SetColour(kBlue, 0, 0, 10000);
    // Line widths and dashes are window pixels turned into points, so they depend on this value:
    // at 96 dpi a width of 256 becomes 72 / 96 = 0.75 points.
    SetScreenDpiX(96);
  }
  void TearDown() override {
    SetScreenDpiX(0);
    PdfJobFixture::TearDown();
  }
  // An object of page units: 256 to the point.
  int16_t Shape(uint16_t kind, ObjectProc proc, LRect bounds, uint8_t fill, uint8_t line, int16_t width,
                uint8_t dash = 0) {
    // Blue is the foreground of the fill and red its background, so tints and blends show up as
    // mixtures of the two.
    const int16_t i = Add(bounds, kind, proc, nullptr, fill);
    ObjectAttributes* a = AttributesOf(i);
    a->linePattern = line;
    a->lineWidth = width;
    a->lineStyle = dash;
    a->lineColor = kRed;
    a->fillColor = kBlue;
    a->fillBackColor = kRed;
    return i;
  }
  // ASSERT_EQ returns only from this helper, so a failed draw is reported but the calling test
  // goes on.
  void Draw() { ASSERT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 1); }
  void CloseJob() {
    PDFDriverProc(kDriverClose, port_, &context_);
    open_ = false;
  }
};

TEST_F(PdfDriver, APageOfShapesGivesTheOperatorsOfEachObjectAfterItsComment) {
  Begin(Rect{0, 0, 200, 300});
  // A rectangle in a tint and a dashed red outline, an oval as one step of a blend, a line.
  Shape(kKindRect, RectObjectProc, LRect{0, 0, 7680, 10240}, 40, 3, 256, 0x12);
  const int16_t oval = Shape(kKindOval, OvalObjectProc, LRect{10240, 0, 15360, 5120}, 3, 1, 0);
  AttributesOf(oval)->fillFlags = 1;
  // Step 2 of 4 mixes the two fill colours in equal parts, which gives the 0.5 0 0.5 rg below.
  AttributesOf(oval)->fillParam2 = 4;
  AttributesOf(oval)->fillParam3 = 2;
  Shape(kKindLine, LineObjectProc, LRect{0, 20480, 5120, 25600}, 1, 3, 512, 0x61);
  Draw();
  // Each object: its graphics state, its comment inside q/Q, its outline in points (the rectangle
  // 40 x 30, filled and stroked one after the other), its painting operator.
  const Lines rect{"0 0 m", "40 0 l", "40 30 l", "0 30 l", "0 0 l", "h"};
  Lines expected{"0.75 w", "1 0 0 RG", "[18 6 18 6 18 6] 0 d", "0 J", "0.21875 0 0.78125 rg", "q", "% Rect"};
  expected.insert(expected.end(), rect.begin(), rect.end());
  expected.push_back("f");
  // The outline is sent twice because f ends the current path in PDF, so S needs a new one.
  expected.insert(expected.end(), rect.begin(), rect.end());
  // The oval is a circle of radius 10 around (10, 50). Its curves put their handles 10 * 0.552285
  // = 5.52285 from the axis points, as in 50 + 5.52285. With line pattern 1 and width 0 it gets no
  // stroke, so a lone f paints it.
  const Lines rest{"S", "Q",
                   "0.5 0 0.5 rg", "q", "% Oval", "20 50 m",
                   "20 55.52285 15.52285 60 10 60 c", "4.47715 60 0 55.52285 0 50 c",
                   "0 44.47715 4.47715 40 10 40 c", "15.52285 40 20 44.47715 20 50 c", "h", "f", "Q",
                   "% Line", "1.5 w", "1 0 0 RG", "[11.25 7.5] 0 d", "1 J", "80 0 m", "100 20 l", "S"};
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(Ops(), expected);
  ASSERT_EQ(Write(), 1);
  ExpectQpdfCheckPasses();
  EXPECT_FALSE(Render().isNull());
}

TEST_F(PdfDriver, TheMediaBoxIsTheAreaAndItsTopLeftIsThePagesTopLeft) {
  Begin(Rect{10, 20, 110, 170});
  // A one-point black square at the area's top-left.
  const LRect area = context_.areaLRect;
  Shape(kKindRect, RectObjectProc, LRect{area.top, area.left, area.top + 256, area.left + 256}, 3, 1, 0);
  AttributesOf(0)->fillColor = 0;
  Draw();
  // The area's top-left, x 20 and y 10, lands on 20 - 20 = 0 and 110 - 10 = 100, the top-left
  // corner of a box 100 points high.
  EXPECT_EQ(pwtest::ContentOperators(Content()).front(), "1 0 0 -1 -20 110 cm");
  ASSERT_EQ(Write(), 1);
  const std::string bytes = FileBytes().toStdString();
  EXPECT_NE(bytes.find("/MediaBox [ 0 0 150 100 ]"), std::string::npos);
  EXPECT_NE(bytes.find(Content()), std::string::npos) << "the content stream is written as it stands";
  ExpectQpdfCheckPasses();
  const QImage page = Render(72);
  ASSERT_EQ(page.size(), QSize(150, 100));
  EXPECT_LT(qGray(page.pixel(0, 0)), 64) << "the square's pixel";
  EXPECT_EQ(qGray(page.pixel(2, 2)), 255);
  EXPECT_EQ(qGray(page.pixel(149, 99)), 255);
}

// The export hands the driver its area twice: exact, and in whole points grown by one at the right
// and bottom. The page is the exact area rounded outwards: a letter page stays 612 x 792.
// A page of very many operators (a chart's thousands of markers) is deflated; a small page is
// written as drawn. Both read back alike.
TEST_F(PdfDriver, ALargePageIsDeflatedAndASmallOneIsNot) {
  for (const int squares : {10, 4000}) {
    SCOPED_TRACE(squares);
    // The fixture is rebuilt by hand so that the second size starts with a new document and an
    // empty page.
    TearDown();
    SetUp();
    Begin(Rect{0, 0, 200, 300});
    HPDF_Page page = Page();
    HPDF_Page_SetRGBFill(page, 1, 0, 0);
    for (int i = 0; i < squares; ++i) {
      HPDF_Page_Rectangle(page, HPDF_REAL(20 + i % 50), HPDF_REAL(20 + i % 37), 40, 40);
      HPDF_Page_Fill(page);
    }
    const size_t drawn = Content().size();
    ASSERT_EQ(Write(), 1);
    ExpectQpdfCheckPasses();
    const QByteArray bytes = FileBytes();
    const bool large = squares > 1000;
    // A square takes about 17 bytes, "20 20 40 40 re" and "f" with their line ends, so 4000 of
    // them give some 68000, past 65536, while 10 stay far below.
    ASSERT_EQ(drawn >= 64 * 1024, large);
    EXPECT_EQ(bytes.contains("stream\r\n1 0 0 -1") || bytes.contains("stream\n1 0 0 -1"), !large)
        << "the operators as they stand";
    if (large) { EXPECT_LT(size_t(bytes.size()), drawn / 4); }
    const QImage image = Render(72);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(50, 50), QColor(255, 0, 0));
  }
}

TEST_F(PdfDriver, ThePageIsTheExactAreaRoundedOutwardsToWholePoints) {
  // Areas are top, left, bottom, right. In the second case 10.5 to 110.5 down becomes 10 to 111,
  // and 20.25 to just past 170 across becomes 20 to 171, so the box is 151 x 101. The third starts
  // at negative coordinates, so its matrix moves right by 2.
  struct Case {
    LRect area;
    const char* mediaBox;
    const char* matrix;
  } cases[] = {
      {LRect{0, 0, 792 * 256, 612 * 256}, "/MediaBox [ 0 0 612 792 ]", "1 0 0 -1 0 792 cm"},
      {LRect{10 * 256 + 128, 20 * 256 + 64, 110 * 256 + 128, 170 * 256 + 1}, "/MediaBox [ 0 0 151 101 ]",
       "1 0 0 -1 -20 111 cm"},
      {LRect{-256, -512, 100 * 256, 50 * 256}, "/MediaBox [ 0 0 52 101 ]", "1 0 0 -1 2 100 cm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mediaBox);
    ASSERT_EQ(PDFDriverProc(kDriverOpen, port_, &context_), 1);
    open_ = true;
    context_.fileControl = &file_;
    context_.areaLRect = c.area;
    // The whole-point area is one larger at the right and bottom, 613 x 793 for the letter page,
    // so a box taken from it would fail the first case.
    context_.areaRect = Rect{int16_t(c.area.top >> 8), int16_t(c.area.left >> 8), int16_t((c.area.bottom >> 8) + 1),
                             int16_t((c.area.right >> 8) + 1)};
    ASSERT_EQ(PDFDriverProc(kDriverBeginDocument, port_, &context_), 1);
    ASSERT_EQ(PDFDriverProc(kDriverBeginPage, port_, &context_), 1);
    EXPECT_EQ(pwtest::ContentOperators(Content()).front(), c.matrix);
    ASSERT_EQ(Write(), 1);
    EXPECT_NE(FileBytes().toStdString().find(c.mediaBox), std::string::npos);
    CloseJob();
  }
}

TEST_F(PdfDriver, WritingAnswersOneExactlyWhenTheSaveSucceedsAndAFailureKeepsTheOldFile) {
  {
    // The inner scope closes the file, which puts its bytes on disk before the driver's write.
    QFile old(QString::fromStdString(path_));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old file");
  }
  Begin();
  // A refused dash length leaves libharu's error in the document, which fails its save.
  const HPDF_UINT16 zero[2] = {0, 0};
  EXPECT_NE(HPDF_Page_SetDash(Page(), zero, 2, 0), HPDF_OK);
  EXPECT_EQ(Write(), 0);
  EXPECT_NE(context_.status, 0);
  EXPECT_EQ(FileBytes(), QByteArray("the old file"));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("page.pdf")}) << "no leftovers";

  // With the error cleared the same document can be saved. The status is zeroed by hand so that
  // the check after the write sees only what this write leaves.
  HPDF_ResetError(Doc());
  context_.status = 0;
  EXPECT_EQ(Write(), 1);
  EXPECT_EQ(context_.status, 0);
  EXPECT_TRUE(FileBytes().startsWith("%PDF-"));
  ExpectQpdfCheckPasses();

  SetFile("/nonexistent-folder/page.pdf");
  EXPECT_EQ(Write(), 0) << "a folder that is not there";
  EXPECT_NE(context_.status, 0);
}

// The write goes through the file layer: a failing file command leaves its status, the old file
// as it was and no temporary file.
TEST_F(PdfDriver, AFailingFileCommandKeepsTheOldFileAndLeavesNoTemporaryFile) {
  struct Case {
    int16_t command;
    OSErr error;
  } cases[] = {{kFileCreate, -34}, {kFileOpen, -36}, {kFileWrite, -34}, {kFileSetLength, -40}, {kFileClose, -36}};
  Begin();
  for (const Case& c : cases) {
    {
      QFile old(QString::fromStdString(path_));
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("the old file");
    }
    context_.status = 0;
    SetFileCommandFault(c.command, c.error);
    EXPECT_EQ(Write(), 0) << c.command;
    // The fault is lifted before the checks so that it can't touch later file work. The error code
    // itself must reach the status unchanged.
    SetFileCommandFault(0, 0);
    EXPECT_EQ(context_.status, c.error) << c.command;
    EXPECT_EQ(FileBytes(), QByteArray("the old file")) << c.command;
    // Hidden entries are listed too, so a temporary file with a dot name would show up.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.pdf")})
        << c.command;
  }
  // Without an old file a failed write makes none.
  QFile::remove(QString::fromStdString(path_));
  SetFile(path_);
  SetFileCommandFault(kFileWrite, -36);
  EXPECT_EQ(Write(), 0);
  SetFileCommandFault(0, 0);
  EXPECT_EQ(context_.status, -36);
  EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  // The write after them is whole.
  context_.status = 0;
  EXPECT_EQ(Write(), 1);
  EXPECT_TRUE(FileBytes().startsWith("%PDF-"));
  EXPECT_TRUE(FileBytes().trimmed().endsWith("%%EOF"));
  ExpectQpdfCheckPasses();
}

TEST_F(PdfDriver, OperationsOutsideTheDriversAnswerZeroAndCloseFreesTheDocument) {
  Begin();
  EXPECT_EQ(PDFDriverProc(4, port_, &context_), 0);
  EXPECT_EQ(PDFDriverProc(9, port_, &context_), 0);
  EXPECT_EQ(gPSOperatorProc, nullptr);
  EXPECT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 0) << "an empty page sends nothing";
  CloseJob();
  EXPECT_EQ(context_.pdfDoc, nullptr);
  EXPECT_EQ(context_.pdfPage, nullptr);
  EXPECT_EQ(gPSContext, nullptr);
}


TEST_F(PdfDriver, APainterFailureOfAKindFailsTheDrawAndTheJobKeepsItsStatus) {
  Begin(Rect{0, 0, 200, 300});
  Shape(kKindRect, RectObjectProc, LRect{0, 0, 7680, 10240}, 3, 3, 256);
  Shape(kKindOval, OvalObjectProc, LRect{10240, 0, 15360, 5120}, 3, 3, 256);
  // Existing as a local is enough for the sink to take the painter calls; paintStatus is the
  // failure that painting answers with.
  pwfake::TranscriptSink sink;
  sink.paintStatus = 0x1025;
  EXPECT_EQ(PDFDriverProc(kDriverDrawPage, port_, &context_), 0);
  EXPECT_EQ(context_.status, 0x1025);
  for (const std::string& line : sink.lines) EXPECT_NE(line, "PdfEmitComment Oval") << "the walk ends at the rectangle";
}

}  // namespace
