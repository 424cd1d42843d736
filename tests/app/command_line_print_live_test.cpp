// Printing from the command line, started as pw7 starts: "/p FILE" prints the document on the
// default printer, "/pt FILE PRINTER DRIVER PORT" on the named one; each opens the document,
// prints it, closes it and ends the start. The printers are the printer layer's stand-in, whose
// jobs go into PDF files.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "app/pw_app.h"
#include "core/core_vars.h"
#include "document/pw_doc_template.h"
#include "platform/mfc/printers.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/started_program.h"
#include "tests/support/sample_document.h"

namespace {

// The count is what follows the six characters of "Pages:", so a line "Pages:   2" gives 2. A
// pdfinfo that does not start, runs past 30 seconds, exits with an error or prints no such line
// gives -1, which fails the callers' check for at least one page.
int PdfPages(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return -1;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

// The pixels of page 1 that are not white, rendered by Poppler at 50 dpi; -1 when it cannot run.
int InkOfFirstPage(const QString& pdf, const QString& stem) {
  QProcess p;
  // With -singlefile the output is named stem.png, without a page number, which is the name loaded
  // below.
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
                                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                       QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return -1;
  const QImage image(stem + QStringLiteral(".png"));
  if (image.isNull()) return -1;
  int ink = 0;
  // Any pixel that differs from pure white counts, so the pale edges of smoothed lines and letters
  // are ink too.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
  return ink;
}

class CommandLinePrintTest : public pwtest::LiveProgramTest {
 protected:
  CommandLinePrintTest() : LiveProgramTest(kNoteBoxes) {}
  void SetUp() override {
    LiveProgramTest::SetUp();
    standIn_.printers = {QStringLiteral("Office"), QStringLiteral("Lab")};
    standIn_.folder = dir_.path();
    // The address of a member is handed over, so TearDown passes nullptr before the fixture is
    // destroyed.
    pwprint::SetPrinterStandIn(&standIn_);
    path_ = dir_.filePath(QStringLiteral("sample.pw7"));
    pwtest::SampleOptions options;
    options.lineChart = false;
    options.pieChart = false;
    pwtest::SampleDocument sample;
    ASSERT_TRUE(pwtest::MakeSampleDocument(sample, options));
    ASSERT_TRUE(pwtest::SaveSampleDocument(sample, path_));
    // The sample was built in this same process; clearing the current document record keeps it
    // from being current when the program starts.
    SetCurrentDocRecord(nullptr);
  }
  void TearDown() override {
    LiveProgramTest::TearDown();
    pwprint::SetPrinterStandIn(nullptr);
  }
  // The start with these arguments, no turns after; its InitInstance answer.
  bool Start(const QStringList& arguments) { return pwtest::StartProgram(app_, InstanceName(), arguments, {}); }
  QString Printed(const char* printer) { return pwprint::StandInOutputFile(QString::fromLatin1(printer)); }

  QString path_;
  pwprint::PrinterStandIn standIn_;
};

TEST_F(CommandLinePrintTest, PrintGoesToTheDefaultPrinterAndEndsTheStart) {
  // InitInstance answers false after a successful print as well, so the exit code is what tells
  // success, 0 here, from the failed opening in the missing-file test.
  EXPECT_FALSE(Start({QStringLiteral("/p"), path_}));
  EXPECT_EQ(app_->StartupExitCode(), 0);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  ASSERT_TRUE(QFile::exists(Printed("Office")));
  EXPECT_GE(PdfPages(Printed("Office")), 1);
  // At 50 dpi an A4 page is about 413 by 584 pixels, so 500 is roughly 0.2 percent of it: enough
  // to tell a drawn page from a blank one without fixing its exact look.
  EXPECT_GT(InkOfFirstPage(Printed("Office"), dir_.filePath(QStringLiteral("page"))), 500) << "the chart is printed";
  // To look at the result by eye, set the variable to a target path; QFile::copy does not
  // overwrite a file already there.
  if (qEnvironmentVariableIsSet("PW_KEEP_PRINTED")) QFile::copy(Printed("Office"), qEnvironmentVariable("PW_KEEP_PRINTED"));
  EXPECT_FALSE(QFile::exists(Printed("Lab")));
  EXPECT_EQ(app_->CountDocuments(), 0);  // closed after printing
}

TEST_F(CommandLinePrintTest, PrintToGoesToTheNamedPrinter) {
  // The dash and the capitals check that the switch is accepted in this form as well as "/pt". Lab
  // is not the printer that a plain /p uses, so falling back to the default would show up as an
  // Office file.
  EXPECT_FALSE(Start({QStringLiteral("-PT"), path_, QStringLiteral("Lab"), QStringLiteral("driver"),
                      QStringLiteral("port")}));
  EXPECT_EQ(app_->StartupExitCode(), 0);
  ASSERT_TRUE(QFile::exists(Printed("Lab")));
  EXPECT_GE(PdfPages(Printed("Lab")), 1);
  EXPECT_FALSE(QFile::exists(Printed("Office")));
  EXPECT_EQ(app_->CountDocuments(), 0);
}

TEST_F(CommandLinePrintTest, AnUnknownPrinterSaysPrintingCouldNotStartAndPrintsNothing) {
  EXPECT_FALSE(Start({QStringLiteral("/pt"), path_, QStringLiteral("Nowhere"), QStringLiteral("driver"),
                      QStringLiteral("port")}));
  // This has to be an ASSERT: with no box noted, reading boxes_[0] below would go past the end of
  // the vector.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), pwresources::LoadStringResource(61702).value_or(QString()));
  // An unknown name must not fall back to the default printer, so Office is checked as well.
  EXPECT_FALSE(QFile::exists(Printed("Office")));
  EXPECT_FALSE(QFile::exists(Printed("Lab")));
  EXPECT_EQ(app_->CountDocuments(), 0);
}

TEST_F(CommandLinePrintTest, AFileThatCannotBeOpenedPrintsNothingAndFailsTheStart) {
  // Nothing creates missing.pw7 in the temporary folder, so the opening fails before there is
  // anything to print.
  EXPECT_FALSE(Start({QStringLiteral("/p"), dir_.filePath(QStringLiteral("missing.pw7"))}));
  EXPECT_NE(app_->StartupExitCode(), 0);
  EXPECT_FALSE(QFile::exists(Printed("Office")));
}

TEST_F(CommandLinePrintTest, WithoutAnyPrinterNothingIsPrinted) {
  // This takes the place of the fixture's two printers with an empty list. A plain /p then has no
  // default to go to and must end in the same message as an unknown name.
  pwprint::PrinterStandIn none;
  none.folder = dir_.path();
  pwprint::SetPrinterStandIn(&none);
  EXPECT_FALSE(Start({QStringLiteral("/p"), path_}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), pwresources::LoadStringResource(61702).value_or(QString()));
  EXPECT_FALSE(QFile::exists(Printed("Office")));
  EXPECT_EQ(app_->CountDocuments(), 0);
}

}  // namespace
