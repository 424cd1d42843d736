// Printing the data sheets of a document's data window: the print bags its print dialog's choice
// makes, their page numbers, and a job run through the data print strategy onto a PDF printer,
// read back with Poppler's tools.
#include <memory>
#include <optional>
#include <vector>

#include <QComboBox>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_control.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/print_info.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_page_fixture.h"
#include "ui/controls/check_combo.h"
#include "views/print_dialogs.h"
#include "views/print_strategies.h"

namespace pwframetest {
namespace {

// An empty string stands for failure: the program did not start, ran past 30 seconds or ended with
// a nonzero code. The callers then get -1 pages or no words, so a machine without the tool fails
// the checks instead of skipping them.
QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& pdf) {
  // The prefix is six characters long, so mid(6) leaves the padded number: "Pages:   6" gives 6.
  for (const QString& line : RunTool(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

// The words of one page of the file as Poppler reads them.
QStringList PdfPageWords(const QString& pdf, int page) {
  // The same number as first and last page limits the output to that page, counted from 1, and the
  // final "-" sends the text to standard output, where RunTool reads it.
  const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page),
                                                            QStringLiteral("-l"), QString::number(page), pdf,
                                                            QStringLiteral("-")});
  // The pattern also splits at the form feed that ends a page. The result is whole words, so a
  // later search for "1" does not match "1001".
  return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// A copy of a print bag's values that stays usable after the bag is freed. Columns are in left and
// right, rows in top and bottom, and both ends count, as they do for the pages: rows 0-70 are 71
// rows, and pages 1-2 are two pages.
struct BagSeen {
  int sheet;
  RECT range;
  int first, last;
  bool operator==(const BagSeen& o) const {
    return sheet == o.sheet && range.left == o.range.left && range.top == o.range.top &&
           range.right == o.range.right && range.bottom == o.range.bottom && first == o.first && last == o.last;
  }
};

// Lets a failed comparison print readable bags, such as "{sheet 2 cols 0-2 rows 0-120 pages 4-6}",
// rather than raw bytes.
std::ostream& operator<<(std::ostream& os, const BagSeen& b) {
  return os << "{sheet " << b.sheet << " cols " << b.range.left << "-" << b.range.right << " rows " << b.range.top
            << "-" << b.range.bottom << " pages " << b.first << "-" << b.last << "}";
}

// Opens a new document with its data window and sets up a printer that writes a PDF, reached both
// as a raw handle and as a CDC. A fatal failure in SetUp skips the test body but still runs
// TearDown, which therefore has to cope with a half-built fixture.
class DataPrintTest : public LivePageTest {
 protected:
  void SetUp() override {
    LivePageTest::SetUp();
    ASSERT_TRUE(OpenNew());
    auto* child = dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame);
    ASSERT_NE(child, nullptr);
    child->ShowDataWindow(TRUE);
    Settle();
    data_ = child->GetDataWindow();
    ASSERT_NE(data_, nullptr);
    grid_ = data_->GetGridCtl();
    ASSERT_NE(grid_, nullptr);
    // Message boxes are recorded and answered with their default, so none waits for a person, and
    // the tests can check the exact texts. The earlier hook is kept for TearDown to put back.
    oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
    // The page counts expected below depend on this paper size, so a change here changes the
    // expected bags as well.
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setPageSize(QPageSize(QPageSize::A4));
    printer_.setResolution(300);
    pdf_ = dir_.filePath(QStringLiteral("sheets.pdf"));
    printer_.setOutputFileName(pdf_);
    hdc_ = pwgdi::CreatePrinterDC(&printer_);
    ASSERT_NE(hdc_, HDC(0));
    dc_.Attach(hdc_);
  }
  void TearDown() override {
    // Detaching first takes the handle away from dc_, which leaves the DeleteDC below as its one
    // release.
    dc_.Detach();
    if (hdc_) DeleteDC(hdc_);
    // The hook captures this fixture, so it must not stay installed once the fixture is gone.
    pwui::SetMessageBoxHook(oldBoxHook_);
    LivePageTest::TearDown();
  }

  // Three sheets whose used areas print on 2, 1 and 3 pages of A4: a number at the bottom row of
  // each (about 45 rows fit a page), labelled by sheet, row and column.
  void MakeThreeSheets() {
    while (grid_->GetSheetCount() < 3) ASSERT_EQ(grid_->NewSheet(), 1);
    // Rows count from 0, so at about 45 a page these give 71 rows on 2 pages, 6 rows on 1 and 121
    // rows on 3.
    const int32_t lastRows[3] = {70, 5, 120};
    for (int sheet = 0; sheet < 3; ++sheet) {
      // Cells are stored in the current sheet, so each sheet has to be selected before its two
      // numbers are written.
      ASSERT_EQ(grid_->SelectSheet(sheet, FALSE), 1);
      Store(1, 1, 1000 * (sheet + 1) + 1);
      // The value tells sheet and row: sheet 1 with last row 5 gets 1000 * 2 + 5 = 2005.
      Store(2, lastRows[sheet], 1000 * (sheet + 1) + lastRows[sheet]);
    }
    grid_->SelectSheet(0, FALSE);
  }
  void Store(int col, int32_t row, int value) {
    ASSERT_TRUE(grid_->StoreCellText(col, row, QString::number(value).toStdU16String().c_str()));
  }
  // The data dialog with the flags and ticks a person's choice leaves.
  std::unique_ptr<CPrintDataDlg> Dialog(DWORD flags, std::vector<UINT> checks = {}, int selectedPart = 0) {
    auto dialog = std::make_unique<CPrintDataDlg>(FALSE, kViewPrintFlags, data_);
    // Both range flags are cleared first so that the caller's flags alone decide. Neither flag
    // means all sheets, PD_PAGENUMS the ticked ones and PD_SELECTION the current one; a
    // selectedPart of 1 with no flag means the selected cells.
    dialog->m_pd.Flags = (dialog->m_pd.Flags & ~DWORD(PD_SELECTION | PD_PAGENUMS)) | flags;
    dialog->sheetChecks = std::move(checks);
    dialog->printSelectedPart = selectedPart;
    return dialog;
  }
  std::vector<BagSeen> Bags() const {
    std::vector<BagSeen> seen;
    for (const DataPrintBag* b : data_->GetPrintBags())
      if (b) seen.push_back(BagSeen{b->sheet, b->range, b->firstPage, b->lastPage});
    return seen;
  }
  // A job of the strategy onto the PDF printer, every page of its range in order.
  int PrintThroughStrategy(CPrintInfo* info) {
    CPrintStrategyData strategy(view_);
    // This makes the bags and fills in the page range of info that the loop below runs over, so it
    // has to come before both.
    strategy.BeginPrinting(&dc_, info);
    const int pages = strategy.GetPageCount();
    DOCINFOW doc{};
    // The document name points into this string, which must therefore live until StartDoc has been
    // called.
    const QString name = QStringLiteral("sheets");
    doc.lpszDocName = reinterpret_cast<const WCHAR*>(name.utf16());
    if (StartDoc(hdc_, &doc) <= 0) return -1;
    for (UINT p = info->GetFromPage(); pages > 0 && p <= info->GetToPage(); ++p) {
      // The strategy takes the page to print from m_nCurPage, so it is set before each Print.
      info->m_nCurPage = p;
      StartPage(hdc_);
      strategy.Print(&dc_, info);
      EndPage(hdc_);
    }
    EndDoc(hdc_);
    // The bags are freed here, which is why the page count was read earlier.
    strategy.EndPrinting(&dc_, info);
    return pages;
  }

  DataWind* data_ = nullptr;
  PWGridCtl* grid_ = nullptr;
  pwui::MessageBoxHook oldBoxHook_;
  std::vector<QString> boxes_;
  QPrinter printer_{QPrinter::HighResolution};
  QString pdf_;
  // The fixture owns this handle and deletes it in TearDown; dc_ only borrows it in between.
  HDC hdc_ = 0;
  CDC dc_;
};

TEST_F(DataPrintTest, AllOfThreeSheetsNumberTheirPagesOnAndPrintSixPagesInOrder) {
  MakeThreeSheets();
  CPrintInfo info;
  delete info.m_pPD;  // the default dialog gives way to the test's
  // release() hands the dialog over to info, which deletes it in its destructor as MFC's
  // CPrintInfo does.
  info.m_pPD = Dialog(0).release();
  EXPECT_EQ(PrintThroughStrategy(&info), 6);
  EXPECT_TRUE(Bags().empty()) << "the end of the job frees its bags";
  EXPECT_EQ(info.GetMinPage(), 1u);
  EXPECT_EQ(info.GetFromPage(), 1u);
  EXPECT_EQ(info.GetMaxPage(), 6u);
  EXPECT_EQ(info.GetToPage(), 6u);
  EXPECT_TRUE(boxes_.empty());

  ASSERT_EQ(PdfPages(pdf_), 6);
  // Each page shows its own sheet's cells, and every page repeats the column letters.
  struct Page {
    // The first and last rows of a sheet carry the numbers, so they show where its pages begin and
    // end. Page 5 is the middle of the third sheet and has neither, only headings.
    int page;
    std::vector<const char*> shows, lacks;
  } pages[] = {
      {1, {"1001", "A", "B", "1", "2"}, {"1070", "2001", "3001"}},
      {2, {"1070", "A", "B", "70"}, {"1001", "2005"}},
      {3, {"2001", "2005", "A", "B", "5"}, {"1070", "3001"}},
      {4, {"3001", "A", "B", "1"}, {"3120", "2005"}},
      {5, {"A", "B"}, {"3001", "3120"}},
      {6, {"3120", "A", "B", "120"}, {"3001"}},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.page);
    const QStringList words = PdfPageWords(pdf_, p.page);
    for (const char* w : p.shows) EXPECT_TRUE(words.contains(QLatin1String(w))) << w << " in " << words.join(' ').toStdString();
    for (const char* w : p.lacks) EXPECT_FALSE(words.contains(QLatin1String(w))) << w;
  }
}

TEST_F(DataPrintTest, TheDialogsChoiceMakesTheBags) {
  MakeThreeSheets();
  // With sheet 2 current instead of 0, a bag for the current sheet cannot be mistaken for one that
  // merely took the first sheet.
  ASSERT_EQ(grid_->SelectSheet(2, FALSE), 1);
  grid_->SelectRange(1, 1, 2, 3, TRUE);
  struct Case {
    const char* name;
    DWORD flags;
    std::vector<UINT> checks;
    int selectedPart;
    bool preview;
    std::vector<BagSeen> bags;
    UINT lastPage;
  };
  // Page numbers run on from bag to bag without gaps. With sheets 0 and 2 ticked, sheet 0 takes
  // pages 1-2 and sheet 2 goes on with 3-5, so the last page is 5. The preview case ticks sheets 0
  // and 1 but expects sheet 2, which shows that the ticks are ignored.
  const Case cases[] = {
      {"all sheets", 0, {}, 0, false,
       {{0, {0, 0, 2, 70}, 1, 2}, {1, {0, 0, 2, 5}, 3, 3}, {2, {0, 0, 2, 120}, 4, 6}}, 6},
      {"the ticked sheets skip the others", PD_PAGENUMS, {1, 0, 1}, 0, false,
       {{0, {0, 0, 2, 70}, 1, 2}, {2, {0, 0, 2, 120}, 3, 5}}, 5},
      {"the current sheet", PD_SELECTION, {}, 0, false, {{2, {0, 0, 2, 120}, 1, 3}}, 3},
      {"the selection", 0, {}, 1, false, {{2, {1, 1, 2, 3}, 1, 1}}, 1},
      {"preview takes the current sheet whatever the dialog said", PD_PAGENUMS, {1, 1, 0}, 0, true,
       {{2, {0, 0, 2, 120}, 1, 3}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPrintInfo info;
    delete info.m_pPD;  // the default dialog gives way to the test's
    info.m_pPD = Dialog(c.flags, c.checks, c.selectedPart).release();
    info.m_bPreview = c.preview;
    data_->BeginPrintData(&dc_, &info, nullptr);
    EXPECT_EQ(Bags(), c.bags);
    EXPECT_EQ(info.GetMinPage(), 1u);
    EXPECT_EQ(info.GetMaxPage(), c.lastPage);
    EXPECT_EQ(info.GetToPage(), c.lastPage);
    // Beginning the job only lays out the bags; one becomes current when a page of it is printed.
    EXPECT_EQ(data_->GetCurrentPrintBag(), nullptr);
    EXPECT_EQ(grid_->GetCurrentSheetIndex(), 2) << "the current sheet is put back";
    // Each case frees its bags so that the next one starts from an empty list.
    data_->EndPrintData();
    EXPECT_TRUE(data_->GetPrintBags().empty());
  }
  // The options the job sets.
  const struct {
    int option;
    long value;
  } options[] = {{UG_PRINT_LEFTMARGIN, 15}, {UG_PRINT_TOPMARGIN, 15}, {UG_PRINT_RIGHTMARGIN, 15},
                 {UG_PRINT_BOTTOMMARGIN, 15}, {UG_PRINT_FRAME, 1}, {UG_PRINT_TOPHEADING, 1},
                 {UG_PRINT_SIDEHEADING, 1}};
  for (const auto& o : options) {
    // Starting from -1, which no option expects, keeps a value that was never filled in from
    // passing.
    long value = -1;
    EXPECT_EQ(grid_->PrintGetOption(o.option, &value), UG_SUCCESS);
    EXPECT_EQ(value, o.value) << o.option;
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DataPrintTest, AnEmptySheetPrintsTenByTenCells) {
  CPrintInfo info;
  delete info.m_pPD;  // the default dialog gives way to the test's
  info.m_pPD = Dialog(PD_SELECTION).release();
  data_->BeginPrintData(&dc_, &info, nullptr);
  // Ten columns are wider than A4 less its margins.
  EXPECT_EQ(Bags(), (std::vector<BagSeen>{{0, {0, 0, 9, 9}, 1, 2}}));
  EXPECT_EQ(info.GetMaxPage(), 2u);
}

TEST_F(DataPrintTest, APageOfAnotherBagSetsThePrintingUpAgain) {
  MakeThreeSheets();
  CPrintInfo info;
  delete info.m_pPD;  // the default dialog gives way to the test's
  info.m_pPD = Dialog(0).release();
  data_->BeginPrintData(&dc_, &info, nullptr);
  // The list is copied but the bags are not: these pointers hold only until EndPrintData.
  const std::vector<DataPrintBag*> bags = data_->GetPrintBags();
  ASSERT_EQ(bags.size(), 3u);
  DOCINFOW doc{};
  ASSERT_GT(StartDoc(hdc_, &doc), 0);
  struct Step {
    // The pages jump on purpose: 4 starts in the third bag, 1 goes back to the first, 2 stays in
    // it, and 6 skips over the second bag, which holds page 3 alone.
    UINT page;
    int bag;
    int32_t layoutLastRow;
  } steps[] = {{4, 2, 120}, {1, 0, 70}, {2, 0, 70}, {6, 2, 120}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.page);
    info.m_nCurPage = s.page;
    StartPage(hdc_);
    data_->PrintDataPage(&dc_, &info, nullptr);
    EndPage(hdc_);
    EXPECT_EQ(data_->GetCurrentPrintBag(), bags[size_t(s.bag)]);
    EXPECT_EQ(grid_->GetPrintLayout().endRow, s.layoutLastRow) << "the grid laid out the bag's range";
    // Printing a page of sheet 2 must still leave sheet 0 current.
    EXPECT_EQ(grid_->GetCurrentSheetIndex(), 0);
  }
  EXPECT_TRUE(boxes_.empty());
  // A page no bag holds.
  info.m_nCurPage = 7;
  data_->PrintDataPage(&dc_, &info, nullptr);
  EXPECT_EQ(boxes_, (std::vector<QString>{QStringLiteral("印刷情報が無効です。")}));
  EndDoc(hdc_);
  data_->EndPrintData();
}

TEST_F(DataPrintTest, ADialogOfAnotherClassEndsTheJobWithTheUserException) {
  MakeThreeSheets();
  CPrintInfo info;
  delete info.m_pPD;  // the default dialog gives way to the test's
  info.m_pPD = new CPrintSlidesDlg(FALSE, kViewPrintFlags, view_);
  CPrintStrategyData strategy(view_);
  // EXPECT_THROW catches the class itself, so the exception has to be thrown as an object; a
  // thrown pointer, as is usual in MFC, would not match.
  EXPECT_THROW(strategy.BeginPrinting(&dc_, &info), CUserException);
  EXPECT_EQ(boxes_, (std::vector<QString>{QStringLiteral("印刷情報が無効です。")}));
  EXPECT_TRUE(data_->GetPrintBags().empty());
  EXPECT_EQ(strategy.GetPageCount(), 0);
  // The failure comes before any StartDoc, so no output file may appear.
  EXPECT_FALSE(QFile::exists(pdf_));
}

TEST_F(DataPrintTest, ABagWhoseSelectionCannotBeHadIsSkipped) {
  MakeThreeSheets();
  // With the multiple selection off the grid gives no selection.
  grid_->m_GI->m_multiSelectFlag = 0;
  CPrintInfo info;
  delete info.m_pPD;  // the default dialog gives way to the test's
  info.m_pPD = Dialog(0, {}, 1).release();
  data_->BeginPrintData(&dc_, &info, nullptr);
  EXPECT_TRUE(Bags().empty());
  EXPECT_EQ(info.GetMaxPage(), 0u) << "no pages: the job has nothing to print";
  EXPECT_EQ(boxes_, (std::vector<QString>{QStringLiteral("印刷情報が無効です。")}));
  // 0 reports the failure and cannot be taken for a page, since pages count from 1.
  EXPECT_EQ(data_->AddPrintBag(&dc_, &info, 0, 0, 1, TRUE), 0);
  EXPECT_TRUE(Bags().empty());
  // The bag after a failed one starts at the page the failed one would have, not at 0.
  EXPECT_EQ(data_->AddPrintBag(&dc_, &info, 0, 2, 1, FALSE), 4);
  // The 4 returned above is the first page free for a further bag: start page 1 plus the 3 pages
  // of sheet 2.
  EXPECT_EQ(Bags(), (std::vector<BagSeen>{{2, {0, 0, 2, 120}, 1, 3}}));
  EXPECT_EQ(grid_->GetCurrentSheetIndex(), 0);
}

}  // namespace
}  // namespace pwframetest
