// Page setup, the print job, print preview, the header/footer settings and the printer page
// breaks from the File and View menus of the program started as pw7 starts. The system's page
// setup and print dialogs are answered through the modal hook; the print dialog prints to a PDF
// file of the test's.
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QMainWindow>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>

#include "core/commands.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "platform/messages/queue.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/print_dialog.h"
#include "platform/mfc/print_info.h"
#include "tests/app/started_program_menus.h"
#include "ui/controls/pw_preview_view.h"
#include "ui/dialogs/header_footer_record.h"
#include "ui/dialogs/header_footer_sheet.h"
#include "ui/dialogs/printing_dialog.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "objects/object_list.h"
#include "ui/controls/check_combo.h"
#include "views/print_dialogs.h"
#include "views/print_strategies.h"
#include "tests/support/wait_until.h"

namespace pwtest {
namespace {

const QString kFile = QStringLiteral("ファイル");

bool LetterPrinter(RECT* paper, RECT* margins, RECT* minimum) {
  *paper = RECT{0, 0, 8500, 11000};
  *margins = RECT{750, 750, 750, 750};
  *minimum = RECT{};
  return true;
}
bool NoPrinter(RECT*, RECT*, RECT*) { return false; }

int PdfPages(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return -1;
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

// A job of a given number of pages whose pages answer the statuses given, recording the pages.
struct FakeJob {
  int pages = 1;
  UINT from = 1, to = 0;  // to 0: the last page
  std::map<int, int16_t> status;
  std::function<void(int)> onPage;
  std::vector<int> printed;
};

class FakeStrategy : public CPrintStrategy {
 public:
  FakeStrategy(CPWView* view, FakeJob* job) : CPrintStrategy(view), job_(job) {}
  void BeginPrinting(CDC*, CPrintInfo* info) override {
    PRINTDLG& pd = info->m_pPD->m_pd;
    pd.nMinPage = 1;
    pd.nMaxPage = WORD(std::max(job_->pages, 1));
    pd.nFromPage = WORD(job_->from);
    pd.nToPage = WORD(job_->to ? job_->to : UINT(job_->pages));
  }
  int GetPageCount() override { return job_->pages; }
  int16_t PrintPage(CDC*, CPrintInfo* info) override {
    const int page = int(info->m_nCurPage);
    job_->printed.push_back(page);
    if (job_->onPage) job_->onPage(page);
    const auto it = job_->status.find(page);
    return it == job_->status.end() ? 0 : it->second;
  }

 private:
  FakeJob* job_;
};

class PagePrintLiveTest : public StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    pdf_ = dir_.filePath(QStringLiteral("printed.pdf"));
    oldQuery_ = CMainFrame::SetDefaultPrinterQuery(&LetterPrinter);
    modal_ = [this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("CPrintDialog") && pageSetup_) return pageSetup_(static_cast<QPageSetupDialog*>(r.dialog));
      if (r.name == QLatin1String("CPrintDialog")) {
        QPrinter* printer = static_cast<CPrintDialog*>(r.dialog)->GetPrinter();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf_);
        printer->setResolution(150);
        return IDOK;
      }
      if (r.name == QLatin1String("CHeaderFooterPropSheet") && sheet_)
        return sheet_(static_cast<CHeaderFooterPropSheet*>(r.dialog));
      return IDCANCEL;
    };
  }
  void TearDown() override {
    CPWView::SetPrintStrategyMaker_seam(nullptr);
    CMainFrame::SetDefaultPrinterQuery(oldQuery_);
    StartedProgramMenus::TearDown();
  }
  void UseFakeJob(FakeJob* job) {
    CPWView::SetPrintStrategyMaker_seam(
        [job](CPWView* view, CPrintInfo*) -> std::unique_ptr<CPrintStrategy> { return std::make_unique<FakeStrategy>(view, job); });
  }
  Handle Record() { return doc_->GetDocRecord(); }
  RECT Margins() {
    RECT m{};
    doc_->GetMarginsRect(m);
    return m;
  }
  RECT Paper() {
    RECT p{};
    doc_->GetPaperRect(p);
    return p;
  }
  int Dialogs(const char* name) { return int(std::count(dialogs_.begin(), dialogs_.end(), std::string(name))); }

  QString pdf_;
  CMainFrame::DefaultPrinterQuery oldQuery_ = nullptr;
  std::function<std::optional<int>(QPageSetupDialog*)> pageSetup_;
  std::function<std::optional<int>(CHeaderFooterPropSheet*)> sheet_;
};

// Page setup in the view's units: inches keep thousandths, every other unit goes through
// hundredths of a millimetre and whole screen pixels (a tenth of an inch comes back as 104).
// A custom paper stores code 0, landscape the flag; every canvas and the background window take
// the printable size, and the document is modified.
TEST_F(PagePrintLiveTest, PageSetupFromTheFileMenuStoresThePaperAndSizesEveryCanvas) {
  ASSERT_TRUE(StartWithSample());
  struct Case {
    const char* name;
    int units;
    bool custom;
    bool landscape;
    LONG margin;
  };
  for (const Case& c : {Case{"inches", 0, false, false, 100}, Case{"points", 2, true, false, 104},
                        Case{"centimetres, landscape", 1, false, true, 104}}) {
    SCOPED_TRACE(c.name);
    view_->SetCurrentUnits(c.units, FALSE);
    view_->CreateBackgroundWnd();
    doc_->SetModifiedFlag(FALSE);
    QPageLayout::Unit seen = QPageLayout::Point;
    pageSetup_ = [&](QPageSetupDialog* dialog) -> std::optional<int> {
      QPrinter* printer = dialog->printer();
      QPageLayout layout = printer->pageLayout();
      seen = layout.units();
      layout.setUnits(QPageLayout::Inch);
      if (c.custom)
        layout.setPageSize(QPageSize(QSizeF(7.0, 9.0), QPageSize::Inch, QString(), QPageSize::ExactMatch));
      else
        layout.setPageSize(QPageSize(QPageSize::Letter));
      layout.setOrientation(c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
      layout.setMargins(QMarginsF(0.1, 0.1, 0.1, 0.1));
      printer->setPageLayout(layout);
      return IDOK;
    };
    ASSERT_TRUE(Choose(kFile, ID_FILE_PAGE_SETUP));
    EXPECT_EQ(Dialogs("CPrintDialog"), 1);
    dialogs_.clear();
    EXPECT_EQ(seen, c.units == 0 ? QPageLayout::Inch : QPageLayout::Millimeter);
    // The document keeps whole points; the canvases get the printable size as set up.
    const RECT m = Margins();
    EXPECT_NEAR(m.left, c.margin, 14);
    const PageSettings s = DocRecordOf(Record())->pageSettings;
    EXPECT_EQ(s.paperCode, c.custom ? 0 : 1);
    EXPECT_EQ(s.landscape, c.landscape ? 1 : 0);
    const LONG wide = c.custom ? 7000 : 8500, tall = c.custom ? 9000 : 11000;
    const SIZE printable{(c.landscape ? tall : wide) - 2 * c.margin, (c.landscape ? wide : tall) - 2 * c.margin};
    for (int i = 0; i < view_->GetListLength(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_NE(view_->GetCanvasWndAt(i), nullptr);
      EXPECT_EQ(view_->GetCanvasWndAt(i)->GetPageSize().cx, printable.cx);
      EXPECT_EQ(view_->GetCanvasWndAt(i)->GetPageSize().cy, printable.cy);
    }
    ASSERT_NE(view_->GetBackgroundWnd(), nullptr);
    EXPECT_EQ(view_->GetBackgroundWnd()->GetPageSize().cx, printable.cx);
    EXPECT_TRUE(doc_->IsModified());
  }
}

// Through hundredths of a millimetre a value keeps the precision of whole screen pixels.
TEST(PageSetupUnits, MetricValuesComeBackThroughWholeScreenPixels) {
  struct Case {
    LONG thousandths;
    int dpi;
    LONG metric;
    LONG back;
  };
  for (const Case& c : {Case{100, 96, 254, 104}, Case{1000, 96, 2540, 1000}, Case{8500, 96, 21590, 8500},
                        Case{750, 96, 1905, 750}, Case{100, 120, 254, 100}, Case{0, 96, 0, 0}}) {
    SCOPED_TRACE(c.thousandths);
    EXPECT_EQ(PageSetupToMetric(c.thousandths), c.metric);
    EXPECT_EQ(PageSetupFromMetric(c.metric, c.dpi), c.back);
  }
  EXPECT_EQ(HeaderFooterPageUnits(8500), 147456);
  EXPECT_EQ(HeaderFooterPageUnits(999), 0);
}

// Cancel changes nothing, with a printer installed or with only the PDF printer a machine
// without printers has: that printer's dialog opens too, with the document's margins.
TEST_F(PagePrintLiveTest, CancelWithOrWithoutAPrinterLeavesThePageAlone) {
  ASSERT_TRUE(StartWithSample());
  SetPageFromPageSetup(Record(), RECT{0, 0, 8500, 11000}, RECT{500, 750, 1000, 1250});
  const RECT margins = Margins(), paper = Paper();
  const SIZE page = Wnd()->GetPageSize();
  doc_->SetModifiedFlag(FALSE);
  view_->SetCurrentUnits(0, FALSE);
  QMarginsF offered;
  pageSetup_ = [&](QPageSetupDialog* dialog) -> std::optional<int> {
    offered = dialog->printer()->pageLayout().margins(QPageLayout::Inch);
    dialog->printer()->setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    return IDCANCEL;
  };
  for (const bool printer : {true, false}) {
    SCOPED_TRACE(printer ? "a printer" : "no printer");
    CMainFrame::SetDefaultPrinterQuery(printer ? &LetterPrinter : &NoPrinter);
    dialogs_.clear();
    offered = QMarginsF();
    ASSERT_TRUE(Choose(kFile, ID_FILE_PAGE_SETUP));
    EXPECT_EQ(Dialogs("CPrintDialog"), 1);
    // Each of the four margins as the document keeps it, in whole points.
    EXPECT_NEAR(offered.left(), 0.5, 0.015);
    EXPECT_NEAR(offered.top(), 0.75, 0.015);
    EXPECT_NEAR(offered.right(), 1.0, 0.015);
    EXPECT_NEAR(offered.bottom(), 1.25, 0.015);
    EXPECT_EQ(Margins().left, margins.left);
    EXPECT_EQ(Margins().right, margins.right);
    EXPECT_EQ(Paper().right, paper.right);
    EXPECT_EQ(Wnd()->GetPageSize().cx, page.cx);
    EXPECT_FALSE(doc_->IsModified());
  }
  // OK without a change keeps the margins as they were.
  pageSetup_ = [](QPageSetupDialog*) -> std::optional<int> { return IDOK; };
  ASSERT_TRUE(Choose(kFile, ID_FILE_PAGE_SETUP));
  EXPECT_EQ(Margins().left, margins.left);
  EXPECT_EQ(Margins().top, margins.top);
  EXPECT_EQ(Margins().right, margins.right);
  EXPECT_EQ(Margins().bottom, margins.bottom);
}

// The print command over a job of the test's: nothing to print, a page failing for want of
// memory or otherwise, and the page range clamped and stepped backwards.
TEST_F(PagePrintLiveTest, ThePrintJobStopsOnAPagesStatusAndWalksTheRange) {
  ASSERT_TRUE(StartWithSample());
  struct Case {
    const char* name;
    FakeJob job;
    std::vector<std::string> boxes;
    std::vector<int> printed;
    int pdfPages;  // -1: no file
  };
  FakeJob none;
  none.pages = 0;
  FakeJob memory;
  memory.pages = 3;
  memory.status[2] = -108;
  FakeJob other = memory;
  other.status[2] = -1;
  FakeJob backwards;
  backwards.pages = 5;
  backwards.from = 4;
  backwards.to = 2;
  FakeJob clamped;
  clamped.pages = 3;
  clamped.from = 2;
  clamped.to = 9;
  const std::string noMemory =
      "指定された用紙サイズ並びに解像度で印刷が出来ません。再度プリンタプロパティの印刷品質で、現在より低い解像度を選択した後お試しください";
  for (Case c : {Case{"nothing to print", none, {"少なくとも1つ、印刷する項目を選択してください。"}, {}, -1},
                 Case{"no memory", memory, {noMemory}, {1, 2}, -1}, Case{"another status", other, {}, {1, 2}, -1},
                 Case{"backwards", backwards, {}, {4, 3, 2}, 3}, Case{"clamped", clamped, {}, {2, 3}, 2}}) {
    SCOPED_TRACE(c.name);
    QFile::remove(pdf_);
    boxes_.clear();
    UseFakeJob(&c.job);
    ASSERT_TRUE(Choose(kFile, ID_FILE_PRINT));
    EXPECT_EQ(boxes_, c.boxes);
    EXPECT_EQ(c.job.printed, c.printed);
    EXPECT_EQ(QFileInfo::exists(pdf_), c.pdfPages > 0);
    if (c.pdfPages > 0) {
      EXPECT_EQ(PdfPages(pdf_), c.pdfPages);
    }
    EXPECT_EQ(view_->GetPrintStrategy(), nullptr);
    EXPECT_EQ(view_->GetPrintingDialog(), nullptr);
    EXPECT_TRUE(Main()->Window()->isEnabled());
  }
}

// The job's name is the document's title cut to 31 characters; the printing window names it and
// the file the job goes to.
TEST_F(PagePrintLiveTest, AFortyCharacterTitleIsCutTo31) {
  ASSERT_TRUE(StartWithSample());
  // The File menu names what prints: the canvas while the page window takes the commands.
  QAction* item = ItemOf(OpenMenu(kFile), ID_FILE_PRINT);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->text().startsWith(QStringLiteral("キャンバスの印刷(&P)...")));
  CloseMenus();
  doc_->SetTitle(QString(40, QLatin1Char('n')));
  FakeJob job;
  QString shownName, shownDestination;
  job.onPage = [&](int) {
    CPWPrintingDialog* printing = view_->GetPrintingDialog();
    ASSERT_NE(printing, nullptr);
    shownName = printing->GetDlgItemText(kPrintingDocName);
    shownDestination = printing->GetDlgItemText(kPrintingPortName);
  };
  UseFakeJob(&job);
  ASSERT_TRUE(Choose(kFile, ID_FILE_PRINT));
  EXPECT_EQ(view_->GetLastJobName(), QString(31, QLatin1Char('n')));
  EXPECT_EQ(shownName, QString(31, QLatin1Char('n')));
  EXPECT_EQ(shownDestination.toStdString(), "printed.pdf へ");
  EXPECT_EQ(PdfPages(pdf_), 1);
}

// A quit request seen between pages ends the job (no file) and stays for the main loop.
TEST_F(PagePrintLiveTest, AQuitPostedDuringTheJobEndsIt) {
  ASSERT_TRUE(StartWithSample());
  FakeJob job;
  job.pages = 3;
  job.onPage = [](int page) {
    if (page == 1) pwmessages::PostQuitMessage(0);
  };
  UseFakeJob(&job);
  EXPECT_FALSE(view_->RunPrintJob(FALSE));
  MSG quit{};
  const bool stayed = pwmessages::PeekMessage(&quit, 0, WM_QUIT, WM_QUIT, PM_REMOVE);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(job.printed, std::vector<int>{1});
  EXPECT_FALSE(QFileInfo::exists(pdf_));
}

// Without a printer installed the preview shows the pages on the document's paper, as the PDF
// printer a machine without printers has would print them.
TEST_F(PagePrintLiveTest, WithoutAPrinterThePreviewShowsThePagesOnTheDocumentsPaper) {
  ASSERT_TRUE(StartWithSample());
  CMainFrame::SetDefaultPrinterQuery(&NoPrinter);
  const struct {
    const char* name;
    RECT paper;
    int16_t code;
  } rows[] = {{"letter", RECT{0, 0, 8500, 11000}, 1}, {"A4 landscape", RECT{0, 0, 11693, 8268}, 9}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetPageFromPageSetup(Record(), row.paper, RECT{500, 500, 500, 500});
    for (PageSettings* s : {&DocRecordOf(Record())->pageSettings, &DocRecordOf(Record())->pageSettings2})
      s->paperCode = row.code;
    boxes_.clear();
    ASSERT_TRUE(Choose(kFile, ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(boxes_, std::vector<std::string>{});
    CPWPreviewView* preview = view_->GetPreviewView();
    ASSERT_NE(preview, nullptr);
    pwtest::PumpUntil([&] { return preview->GetPageCount() >= 1; });
    EXPECT_GE(preview->GetPageCount(), 1);
    const QSizeF paper = view_->GetPreviewPageSize();
    EXPECT_NEAR(paper.width(), row.paper.right / 1000.0, 0.02);
    EXPECT_NEAR(paper.height(), row.paper.bottom / 1000.0, 0.02);
    const QImage shot = preview->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); x += 2) dark += qGray(shot.pixel(x, y)) < 0x40 ? 1 : 0;
    EXPECT_GT(dark, 0) << "the page shows";
    QTest::mouseClick(preview->GetBarButton(kPreviewClose), Qt::LeftButton);
    Settle();
    EXPECT_EQ(view_->GetPreviewView(), nullptr);
  }
}

// A canvas two pages across previews as two pages under the bar; "設定(S)..." closes the preview
// before the header/footer sheet opens, with the paper in whole inches; OK switches header and
// footer on and recomputes their band.
TEST_F(PagePrintLiveTest, ThePreviewShowsThePagesAndItsSettingsButtonOpensTheSheet) {
  ASSERT_TRUE(StartWithSample());
  // One canvas, two printable pages across, whatever margins the last page setup left.
  while (view_->GetCanvasCount() > 1) ASSERT_TRUE(view_->DeleteCanvas(view_->GetCanvasCount() - 1));
  Settle();
  RECT paper{}, m{};
  GetDocumentPageRects(doc_, &paper, &m);
  Wnd()->SetPageSize(paper.right - paper.left - m.left - m.right, paper.bottom - paper.top - m.top - m.bottom, FALSE);
  WindowRecord* record = WindowRecordOf(GetPortWindowRecord(Wnd()->GetCanvas()->GetPort()));
  ASSERT_NE(record, nullptr);
  record->pagesAcross = 2;
  record->pagesDown = 1;
  GetPWApp()->GetMarginsRect() = RECT{2 * m.left + 5, 2 * m.top + 5, 2 * m.right + 5, 2 * m.bottom + 5};
  ASSERT_TRUE(Choose(kFile, ID_FILE_PRINT_PREVIEW));
  EXPECT_EQ(boxes_, std::vector<std::string>{});
  CPWPreviewView* preview = view_->GetPreviewView();
  ASSERT_NE(preview, nullptr);
  pwtest::PumpUntil([&] { return preview->GetPageCount() >= 2; });
  EXPECT_EQ(preview->GetPageCount(), 2);
  EXPECT_EQ(preview->GetTotalScrollSize(), QSize(100, 100));
  for (UINT id : {kPreviewPrint, kPreviewNext, kPreviewPrev, kPreviewNumPage, kPreviewZoomIn, kPreviewZoomOut,
                  kPreviewSettings, kPreviewClose})
    EXPECT_NE(preview->GetBarButton(id), nullptr) << id;
  EXPECT_EQ(preview->GetBarButton(kPreviewSettings)->text().toStdString(), "設定(S)...");
  if (!qEnvironmentVariableIsEmpty("PW_PRINT_SHOTS")) {
    QTest::qWait(300);  // for the screenshot a person looks at; nothing reads the state after it
    QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("PW_PRINT_SHOTS") +
                                                          QStringLiteral("/preview-screen.png"));
  }
  // Page 2 is reached with the bar's next button.
  QTest::mouseClick(preview->GetBarButton(kPreviewNext), Qt::LeftButton);
  Settle();
  EXPECT_EQ(preview->GetCurrentPage(), 2);
  const QImage shot = preview->grab().toImage();
  int dark = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) dark += qGray(shot.pixel(x, y)) < 0x40 ? 1 : 0;
  EXPECT_GT(dark, 0) << "the pages show";
  if (!qEnvironmentVariableIsEmpty("PW_PRINT_SHOTS"))
    shot.save(qEnvironmentVariable("PW_PRINT_SHOTS") + QStringLiteral("/preview.png"));

  SetPageFromPageSetup(Record(), RECT{0, 0, 8500, 11000}, RECT{500, 500, 500, 500});
  reinterpret_cast<uint8_t&>((*Record())[kDocHFSwitchByte]) &= uint8_t(~kDocHFSwitch);
  DocRecordOf(Record())->pageSettings.headerHeight = 0;
  doc_->SetModifiedFlag(FALSE);
  bool previewOpen = true;
  int width = 0, height = 0;
  bool apply = true;
  sheet_ = [&](CHeaderFooterPropSheet* sheet) -> std::optional<int> {
    previewOpen = view_->GetPreviewView() != nullptr;
    width = sheet->GetPaperWidth();
    height = sheet->GetPaperHeight();
    apply = sheet->HasApplyButton();
    EXPECT_FALSE(sheet->GetPrintHeaderFooter());
    sheet->SetPrintHeaderFooter(true);
    return IDOK;
  };
  QTest::mouseClick(preview->GetBarButton(kPreviewSettings), Qt::LeftButton);
  Settle();
  EXPECT_EQ(Dialogs("CHeaderFooterPropSheet"), 1);
  EXPECT_FALSE(previewOpen);
  EXPECT_EQ(view_->GetPreviewView(), nullptr);
  EXPECT_EQ(width, 147456);
  EXPECT_EQ(height, 11 * 18432);
  EXPECT_FALSE(apply);
  EXPECT_NE(uint8_t((*Record())[kDocHFSwitchByte]) & kDocHFSwitch, 0);
  EXPECT_GT(DocRecordOf(Record())->pageSettings.headerHeight, 0);
  EXPECT_TRUE(doc_->IsModified());
}

// The File menu's header/footer item opens the sheet with the document's choice; Cancel
// changes nothing.
TEST_F(PagePrintLiveTest, HeaderFooterCancelledFromTheFileMenuChangesNothing) {
  ASSERT_TRUE(StartWithSample());
  reinterpret_cast<uint8_t&>((*Record())[kDocHFSwitchByte]) |= kDocHFSwitch;
  doc_->SetModifiedFlag(FALSE);
  bool shown = false;
  QString caption;
  sheet_ = [&](CHeaderFooterPropSheet* sheet) -> std::optional<int> {
    shown = sheet->GetPrintHeaderFooter();
    caption = sheet->GetCaption();
    sheet->SetPrintHeaderFooter(false);
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(kFile, kPreviewSettings));
  EXPECT_EQ(Dialogs("CHeaderFooterPropSheet"), 1);
  EXPECT_TRUE(shown);
  EXPECT_EQ(caption.toStdString(), "ヘッダー/フッターのプロパティ");
  EXPECT_NE(uint8_t((*Record())[kDocHFSwitchByte]) & kDocHFSwitch, 0);
  EXPECT_FALSE(doc_->IsModified());
}

// A person opens the header/footer sheet from the File menu, switches the block on, puts it at the
// top centre with the document's name, OK: the printed page carries the name, and the document's
// record the choice.
TEST_F(PagePrintLiveTest, TheHeaderChosenInTheSheetIsPrinted) {
  ASSERT_TRUE(StartWithSample());
  reinterpret_cast<uint8_t&>((*Record())[kDocHFSwitchByte]) &= uint8_t(~kDocHFSwitch);
  sheet_ = [&](CHeaderFooterPropSheet* sheet) -> std::optional<int> {
    QTest::mouseClick(sheet->ShowCheck(), Qt::LeftButton);
    QTabBar* bar = sheet->GetTabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    CHeaderFooterPositionPage& page = sheet->m_positionPage;
    EXPECT_TRUE(page.m_picture);
    if (!page.m_picture) return IDCANCEL;
    QTest::mouseClick(page.m_picture, Qt::LeftButton, {},
                      page.m_cells[CHeaderFooterPositionPage::kTopCentre].center() - page.m_picture->pos());
    // The click reaches the picture at once; the pause is only for the picture a person looks at.
    if (!qEnvironmentVariableIsEmpty("PW_PRINT_SHOTS")) {
      QTest::qWait(20);
      sheet->GetSafeWidget()->grab().save(qEnvironmentVariable("PW_PRINT_SHOTS") + QStringLiteral("/header_footer.png"));
    }
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    return IDOK;
  };
  ASSERT_TRUE(Choose(kFile, kPreviewSettings));
  EXPECT_EQ(Dialogs("CHeaderFooterPropSheet"), 1);
  EXPECT_NE(uint8_t((*Record())[kDocHFSwitchByte]) & kDocHFSwitch, 0);
  std::vector<uint8_t> hf(static_cast<size_t>(kHFRecordSize));
  Handle info = pwbytes::FromSlot<char*>(DocRecordOf(Record())->docInfo);
  std::memcpy(hf.data(), *info, hf.size());
  EXPECT_EQ(HFFlags(hf.data()) & kHFPositionMask, kHFTopCentre);
  EXPECT_EQ(hf[kHFOffsetAlignment], kHFAlignCentre);
  ASSERT_TRUE(Choose(kFile, ID_FILE_PRINT));
  ASSERT_GE(PdfPages(pdf_), 1);
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                           pdf_, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(doc_->GetTitle())) << printed.toStdString();
  doc_->SetModifiedFlag(FALSE);
}

// Printer page breaks from the View menu toggle view flag 0x40 and tick the item.
TEST_F(PagePrintLiveTest, PageBreaksToggleFromTheViewMenu) {
  ASSERT_TRUE(StartWithSample());
  const QString viewMenu = QStringLiteral("表示");
  const uint32_t before = GetDocFlags(Record()) & 0x40u;
  EXPECT_EQ(StateOf(viewMenu, kCmdTogglePageBreaks).checked, before != 0);
  ASSERT_TRUE(Choose(viewMenu, kCmdTogglePageBreaks));
  EXPECT_EQ(GetDocFlags(Record()) & 0x40u, before ^ 0x40u);
  EXPECT_EQ(StateOf(viewMenu, kCmdTogglePageBreaks).checked, before == 0);
  EXPECT_TRUE(doc_->IsModified());
  ASSERT_TRUE(Choose(viewMenu, kCmdTogglePageBreaks));
  EXPECT_EQ(GetDocFlags(Record()) & 0x40u, before);
}

}  // namespace
}  // namespace pwtest

namespace pwtest {
namespace {

QImage RenderPdfPage(const QString& pdf, int page, const QString& stem) {
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                       QString::number(page), QStringLiteral("-l"), QString::number(page),
                                       QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
  if (!p.waitForFinished(30000)) return QImage();
  return QImage(stem + QStringLiteral(".png"));
}

int DarkIn(const QImage& image, const QRect& area) {
  int n = 0;
  for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
    for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
      n += qGray(image.pixel(x, y)) < 0x60 ? 1 : 0;
  return n;
}

// The sample's column chart with a real note, printed as charts and notes from the File menu:
// one page with the chart in the upper half and the framed note below it.
TEST_F(PagePrintLiveTest, AChartWithItsNotePrintsTheChartAboveTheFramedNote) {
  ASSERT_TRUE(StartWithSample());
  // The sample's charts all carry the note flag; the first one's note is the test's (the
  // sample's charts take no note record of their own).
  while (view_->GetCanvasCount() > 1) ASSERT_TRUE(view_->DeleteCanvas(view_->GetCanvasCount() - 1));
  Handle list = GetPortObjectList(Wnd()->GetCanvas()->GetPort());
  int noted = 0;
  for (int16_t i = 0; ObjectRecord* r = ObjectRecordAt(list, i); ++i)
    if (r->kind == kKindChart) {
      if (noted++ == 0)
        r->flags |= 0x8000u;
      else
        r->flags &= ~0x8000u;
    }
  ASSERT_GT(noted, 0);
  CPWView::SetPrintStrategyMaker_seam([](CPWView* view, CPrintInfo*) -> std::unique_ptr<CPrintStrategy> {
    struct Noted : CPrintStrategyChartsAndNotes {
      using CPrintStrategyChartsAndNotes::CPrintStrategyChartsAndNotes;
      bool HasNote(CPWCanvas*, int16_t) override { return true; }
      QString GetNoteText(CPWCanvas*, int16_t) override {
        return TrimNoteText(QStringLiteral("Quarterly Sales\n2027-01-02\nSales rose through Q3 and fell back in Q4."));
      }
    };
    return std::make_unique<Noted>(view);
  });
  modal_ = [this, base = modal_](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QLatin1String("CPrintDialog"))
      if (auto* slides = dynamic_cast<CPrintSlidesDlg*>(static_cast<CPrintDialog*>(r.dialog))) {
        if (slides->GetPrintWhatCombo()) slides->GetPrintWhatCombo()->setCurrentIndex(1);
        slides->printWhat = 1;
      }
    return base(r);
  };
  ASSERT_TRUE(Choose(kFile, ID_FILE_PRINT));
  EXPECT_EQ(boxes_, std::vector<std::string>{});
  ASSERT_EQ(PdfPages(pdf_), 1);
  const QImage page = RenderPdfPage(pdf_, 1, dir_.filePath(QStringLiteral("notes")));
  ASSERT_FALSE(page.isNull());
  if (!qEnvironmentVariableIsEmpty("PW_PRINT_SHOTS"))
    page.save(qEnvironmentVariable("PW_PRINT_SHOTS") + QStringLiteral("/notes.png"));
  const int w = page.width(), h = page.height();
  EXPECT_GT(DarkIn(page, QRect(0, 0, w, h * 45 / 100)), 200) << "the chart";
  // The frame's sides run down the lower half, inside the page.
  const QRect lower(0, h * 60 / 100, w, h * 25 / 100);
  int framedRows = 0;
  for (int y = lower.top(); y < lower.bottom(); y += 10) {
    int left = -1, right = -1;
    for (int x = 0; x < w / 3; ++x)
      if (qGray(page.pixel(x, y)) < 0xD0) {
        left = x;
        break;
      }
    for (int x = w - 1; x > 2 * w / 3; --x)
      if (qGray(page.pixel(x, y)) < 0xD0) {
        right = x;
        break;
      }
    framedRows += left >= 0 && right >= 0 ? 1 : 0;
  }
  EXPECT_GT(framedRows, 5) << "the note's frame";
  EXPECT_GT(DarkIn(page, QRect(w / 8, h * 57 / 100, w * 3 / 4, h * 5 / 100)), 50) << "the note's text";
}

}  // namespace
}  // namespace pwtest
