// The print strategies and the view's printing over a new document's page window: page
// rectangles, tiling, the chosen canvases, the preview frame, what a page leaves as it found it,
// the header and footer lines, and the view's steps around a job.
#include "views/print_strategies.h"

#include <QComboBox>
#include <QDateTime>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegion>
#include <QTemporaryDir>

#include "core/core_vars.h"
#include "core/intl_data_mgr.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "grid/data_wind.h"
#include "platform/gdi/gdi.h"
#include "platform/win32/muldiv.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/print_info.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_page_fixture.h"
#include "tests/support/wait_until.h"
#include "tests/app/page_objects.h"
#include "ui/format/palette_bar.h"
#include "objects/object_list.h"
#include "ui/controls/check_combo.h"
#include "views/print_dialogs.h"
#include "core/view_messages.h"

namespace pwframetest {
namespace {

// A printer's context on a PDF file at a resolution, with no margins of its own.
struct PrinterContext {
  // The context is created last, from a printer that already has its format, file, resolution,
  // paper and margins. One case below changes the margins afterwards, but still before StartDoc.
  PrinterContext(int dpi, const QString& file, QPageSize size = QPageSize(QPageSize::Letter)) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(dpi);
    printer.setPageSize(size);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    dc.Attach(pwgdi::CreatePrinterDC(&printer));
  }
  // Detach takes the handle away from the CDC, so this DeleteDC is its one release. The body runs
  // before the members are destroyed, so the printer is still alive when its context goes.
  ~PrinterContext() { DeleteDC(dc.Detach()); }
  QPrinter printer;
  CDC dc;
};

// The printed page as Poppler draws it at the printer's resolution without smoothing, from the
// printable corner: the page is ended and the job closed first.
QImage PrintedPage(PrinterContext& p) {
  // The handle is kept past EndDoc because the crop below still asks it for the resolution and the
  // printable area. Poppler is a separate process reading the file from disk, so the job has to be
  // closed before it starts.
  const HDC dc = p.dc.m_hDC;
  EndPage(dc);
  EndDoc(dc);
  const QString file = p.printer.outputFileName();
  const QString stem = file + QStringLiteral("-page");
  QProcess run;
  // Rendering at the context's own resolution makes one image pixel one device pixel. With
  // smoothing off, drawn colours stay exact, which the preview test needs when it compares pixels
  // with 0xC0C0C0 and 0xDFDFDF. With -singlefile the output is exactly stem.png, with no page
  // number in the name.
  run.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(GetDeviceCaps(dc, LOGPIXELSX)),
                                         QStringLiteral("-aa"), QStringLiteral("no"), QStringLiteral("-aaVector"),
                                         QStringLiteral("no"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                         file, stem});
  // A timeout, a failed exit or a missing pdftoppm gives a null image, so callers assert on isNull
  // before reading pixels.
  if (!run.waitForFinished(60000) || run.exitCode() != 0) return QImage();
  // After the crop, pixel (0, 0) is the printable corner, the origin the strategies' page
  // rectangles count from. With a left printer margin of 0.1 inch at 300 dpi, 30 columns are cut
  // away.
  return QImage(stem + QStringLiteral(".png"))
      .convertToFormat(QImage::Format_RGB32)
      .copy(GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY), GetDeviceCaps(dc, HORZRES),
            GetDeviceCaps(dc, VERTRES));
}

// Holds a new document in a live window, with the application's margins at zero, a preferences
// record present and message boxes answered without a user. What SetUp replaces in the program,
// the record and the hook, TearDown puts back.
class PrintStrategyTest : public LivePageTest {
 protected:
  void SetUp() override {
    LivePageTest::SetUp();
    ASSERT_TRUE(OpenNew());
    // Both rectangles belong to the application, not to the document, so each test starts from
    // zero and sets the ones it is about.
    GetPWApp()->GetMinMargins() = RECT{};
    GetPWApp()->GetMarginsRect() = RECT{};
    // A loaded preferences record, which the view's printing reads and writes.
    if (!GetPrefsHandle()) {
      // Made only when no record is loaded. A non-null ownPrefs_ is later the sign that TearDown
      // has something to put back and free.
      ownPrefs_ = pwml_NewHandleClear(872);
      oldPrefs_ = SetPrefsHandle(ownPrefs_);
    }
    // The hook notes the text and gives the default answer for the box's type, so a message cannot
    // hold the test up waiting for a click.
    oldBox_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text.toStdString());
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
  }
  void TearDown() override {
    if (ownPrefs_) {
      // The old handle goes back before the test's own is disposed, so the program does not hold a
      // disposed handle in between.
      SetPrefsHandle(oldPrefs_);
      pwml_DisposeHandle(ownPrefs_);
    }
    pwui::SetMessageBoxHook(oldBox_);
    LivePageTest::TearDown();
  }
  QString File(const char* name) { return dir_.filePath(QString::fromLatin1(name)); }
  // Thousandths of an inch, each a width measured in from its edge of the paper and not a
  // coordinate: the printable width is paper width - left - right.
  RECT DocMargins() {
    RECT paper{}, margins{};
    GetDocumentPageRects(doc_, &paper, &margins);
    return margins;
  }
  RECT DocPaper() {
    RECT paper{}, margins{};
    GetDocumentPageRects(doc_, &paper, &margins);
    return paper;
  }
  // The document record keeps this handle in a slot, which FromSlot turns back into a pointer. The
  // first four bytes of the block are the header and footer flags, little-endian.
  Handle Info() { return pwbytes::FromSlot<char*>(DocRecordOf(doc_->GetDocRecord())->docInfo); }
  // The three settings live in two places: the flags in the info block, the switch bit and the
  // height in the document record. Only the one bit of the switch byte is changed. The height is
  // in points, so 36 gives a band of 36 * 300 / 72 = 150 pixels at 300 dpi.
  void SetHeaderFooter(uint32_t flags, int16_t height, bool on = true) {
    Handle record = doc_->GetDocRecord();
    pwbytes::PutU32LE(*Info(), flags);
    uint8_t& sw = reinterpret_cast<uint8_t&>((*record)[kDocHFSwitchByte]);
    sw = on ? (sw | kDocHFSwitch) : (sw & ~kDocHFSwitch);
    DocRecordOf(record)->pageSettings.headerHeight = height;
  }
  void MakeCanvases(int n) {
    // Starts at 1 because a new document already has one canvas: for n = 3 the message is sent
    // twice.
    for (int i = 1; i < n; ++i) pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWADDCANVAS, 0, 0);
    Settle();
    ASSERT_EQ(view_->GetCanvasCount(), n);
  }
  std::vector<std::string> boxes_;
  pwui::MessageBoxHook oldBox_;
  Handle ownPrefs_ = nullptr;
  Handle oldPrefs_ = nullptr;
};

// The expected values round each length to pixels on its own and then subtract, since rounding a
// sum could differ by a pixel. For the minimum {100, 200, 300, 400} at 300 dpi the page moves 30
// pixels left and 60 up; the right and bottom minimums play no part.
TEST_F(PrintStrategyTest, ThePageRectangleIsTheMarginBoxFromThePrintableCorner) {
  PrinterContext p(300, File("a.pdf"));
  CPrintStrategyNormal s(view_);
  const RECT M = DocMargins(), P = DocPaper();
  // With a zero margin the subtractions below would hold trivially and prove nothing.
  ASSERT_GT(M.left, 0);
  const auto px = [](LONG v) { return LONG(MulDiv(v, 300, 1000)); };
  struct Case {
    const char* name;
    RECT minimum;
  };
  for (const Case& c : {Case{"no least margins", RECT{}}, Case{"least margins the page's", M},
                        Case{"some least margins", RECT{100, 200, 300, 400}}}) {
    SCOPED_TRACE(c.name);
    GetPWApp()->GetMinMargins() = c.minimum;
    const RECT r = s.GetPageRect(&p.dc);
    EXPECT_EQ(r.left, px(M.left) - px(c.minimum.left));
    EXPECT_EQ(r.top, px(M.top) - px(c.minimum.top));
    EXPECT_EQ(r.right, px(P.right) - px(c.minimum.left) - px(M.right));
    EXPECT_EQ(r.bottom, px(P.bottom) - px(c.minimum.top) - px(M.bottom));
  }
  GetPWApp()->GetMinMargins() = M;
  const RECT r = s.GetPageRect(&p.dc);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
}

TEST_F(PrintStrategyTest, ACanvasIsTiledRowByRowAndAPixelMoreIsAnotherTile) {
  PrinterContext p(300, File("a.pdf"));
  // The document's page is the whole paper: a tile is the page rectangle.
  const RECT P = DocPaper();
  const RECT M = DocMargins();
  // A tile is the paper less the document's margins, each length rounded separately, as in the
  // page rectangle test.
  const LONG tileW = MulDiv(P.right, 300, 1000) - MulDiv(M.left, 300, 1000) - MulDiv(M.right, 300, 1000);
  const LONG tileH = MulDiv(P.bottom, 300, 1000) - MulDiv(M.top, 300, 1000) - MulDiv(M.bottom, 300, 1000);
  struct Case {
    const char* name;
    LONG width, height;  // thousandths
    int pages;
  };
  // The canvas is tiled inside the document's margins: one tile is the tile plus those.
  const LONG tw = (tileW * 1000 + 299) / 300, th = (tileH * 1000 + 299) / 300;
  // tw and th are rounded up so that converting them back gives the same pixel count: a tile of
  // 2251 pixels becomes 7504 thousandths, and 7504 * 300 / 1000 = 2251.2 rounds to 2251 again.
  const LONG w = tw + M.left + M.right, h = th + M.top + M.bottom;
  // The 4 added thousandths are 1.2 pixels at 300 dpi, just enough to pass the tile's edge; 3
  // would be only 0.9 of a pixel.
  const Case cases[] = {{"one tile", w, h, 1},
                        {"a pixel wider", w + 4, h, 2},
                        {"a pixel taller", w, h + 4, 2},
                        {"two by two", w + tw, h + th, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wnd()->SetPageSize(c.width, c.height, FALSE);
    // One page each way, so that the document's size is the page size just set; the assertion that
    // follows checks the width.
    Record()->pagesAcross = Record()->pagesDown = 1;
    ASSERT_EQ(Wnd()->GetDocumentSize().cx, c.width);
    CPrintInfo info;
    CPrintStrategyNormal s(view_);
    // BeginPrinting lays out the pages and writes the range into info, so the strategy's page
    // calls come after it. The range in info counts from 1, while GetPage counts from 0.
    s.BeginPrinting(&p.dc, &info);
    EXPECT_EQ(s.GetPageCount(), c.pages);
    EXPECT_EQ(info.GetFromPage(), 1u);
    EXPECT_EQ(info.GetToPage(), UINT(c.pages));
    EXPECT_EQ(info.GetMaxPage(), UINT(c.pages));
    ASSERT_NE(s.GetPage(0), nullptr);
    // Tile rectangles are counted from the margin corner and not from the canvas corner, so the
    // first one runs from 0 to tileW.
    EXPECT_EQ(s.GetPage(0)->GetRect().right, tileW);
    if (c.pages == 4) {
      // Row by row: the second page is the first row's right tile.
      EXPECT_EQ(s.GetPage(1)->GetRect().left, tileW);
      EXPECT_EQ(s.GetPage(1)->GetRect().top, 0);
      EXPECT_EQ(s.GetPage(2)->GetRect().top, tileH);
    }
    s.EndPrinting(&p.dc, &info);
  }
}

// The tiles are counted inside the margins the tile leaves, the document's: a page of the whole
// paper (as a read document's window has it) or of the paper less its margins (a new one's) is
// one page whatever margins the last page setup or the default printer left; a page wider than
// the paper still tiles.
TEST_F(PrintStrategyTest, APageOfThePaperIsOnePageWhateverTheLastPageSetupsMargins) {
  PrinterContext p(300, File("a.pdf"));
  const RECT P = DocPaper(), M = DocMargins();
  ASSERT_GT(M.left, 0);
  const LONG paperW = P.right - P.left, paperH = P.bottom - P.top;
  const LONG printableW = paperW - M.left - M.right, printableH = paperH - M.top - M.bottom;
  struct Case {
    const char* name;
    RECT appMargins;
    LONG width, height;  // thousandths
    int across, down;
  };
  // What is tiled is the canvas less one set of margins. Say the paper is 8500 wide with margins
  // of 1000, so a tile is 6500: one paper leaves 6500, one tile; two printable pages leave 13000 -
  // 2000 = 11000, two tiles; two papers leave 17000 - 2000 = 15000, which is more than two tiles
  // and takes a third.
  const Case cases[] = {
      {"the paper, no margins left by the printer", RECT{}, paperW, paperH, 1, 1},
      {"the paper, wider margins left by another setup", RECT{1000, 1000, 1000, 1000}, paperW, paperH, 1, 1},
      {"the printable page, no margins left", RECT{}, printableW, printableH, 1, 1},
      {"two printable pages across", RECT{}, 2 * printableW, printableH, 2, 1},
      {"a paper and a half across", RECT{}, paperW * 3 / 2, paperH, 2, 1},
      {"two printable pages down", RECT{}, printableW, 2 * printableH, 1, 2},
      {"two papers across and down, the document's margins left", M, 2 * paperW, 2 * paperH, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before BeginPrinting, where the tiles are counted, so that a count depending on these
    // margins instead of the document's would show.
    GetPWApp()->GetMarginsRect() = c.appMargins;
    Wnd()->SetPageSize(c.width, c.height, FALSE);
    Record()->pagesAcross = Record()->pagesDown = 1;
    CPrintInfo info;
    CPrintStrategyNormal s(view_);
    s.BeginPrinting(&p.dc, &info);
    ASSERT_EQ(s.GetPageCount(), c.across * c.down);
    // The last page's tile is the last row's last column.
    const RECT last = s.GetPage(s.GetPageCount() - 1)->GetRect();
    const RECT first = s.GetPage(0)->GetRect();
    // The count alone cannot tell two across from two down; the last tile's place does. Its offset
    // is whole tiles, taken from the first page's own size.
    EXPECT_EQ(last.left, (c.across - 1) * (first.right - first.left));
    EXPECT_EQ(last.top, (c.down - 1) * (first.bottom - first.top));
    s.EndPrinting(&p.dc, &info);
  }
  GetPWApp()->GetMarginsRect() = RECT{};
}

// Every part of a canvas prints on exactly one page: the tiles step from the margins, and the
// outer ones also take the canvas out to its edges (a page of the whole paper keeps what lies in
// its margins, a page of the paper less its margins its left and top strips).
TEST_F(PrintStrategyTest, EveryPartOfTheCanvasPrintsOnExactlyOnePage) {
  PrinterContext p(300, File("a.pdf"));
  const RECT P = DocPaper(), M = DocMargins();
  ASSERT_GT(M.left, 0);
  const LONG paperW = P.right - P.left, paperH = P.bottom - P.top;
  const LONG printableW = paperW - M.left - M.right, printableH = paperH - M.top - M.bottom;
  struct Case {
    const char* name;
    LONG width, height;  // thousandths
  };
  const Case cases[] = {{"the paper", paperW, paperH},
                        {"the printable page", printableW, printableH},
                        {"two printable pages across", 2 * printableW, printableH},
                        {"a paper and a half across", paperW * 3 / 2, paperH},
                        {"two papers across and down", 2 * paperW, 2 * paperH}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wnd()->SetPageSize(c.width, c.height, FALSE);
    Record()->pagesAcross = Record()->pagesDown = 1;
    CPrintInfo info;
    CPrintStrategyNormal s(view_);
    s.BeginPrinting(&p.dc, &info);
    ASSERT_GT(s.GetPageCount(), 0);
    // The canvas in printer pixels from its own corner, the same origin as the printed areas
    // compared with it.
    const QRect canvas(0, 0, MulDiv(c.width, 300, 1000), MulDiv(c.height, 300, 1000));
    QRegion printed;
    for (int i = 0; i < s.GetPageCount(); ++i) {
      SCOPED_TRACE(i);
      const RECT a = s.GetPrintedArea(&p.dc, i);
      // A RECT's right and bottom lie just outside it, while QRect's two-point constructor takes
      // the last pixel inside, hence the - 1. Without it neighbouring tiles would seem to overlap
      // by a pixel.
      const QRect area(QPoint(a.left, a.top), QPoint(a.right - 1, a.bottom - 1));
      // Tested before the area is added, or each page would meet itself. Areas are clipped to the
      // canvas first, because an outer tile may reach past the canvas's edge.
      EXPECT_FALSE(printed.intersects(area & canvas)) << "printed twice";
      printed += area & canvas;
      // A page prints its whole tile, which starts at the margins.
      const RECT t = s.GetPage(i)->GetRect();
      // The tile counts from the margin corner and the printed area from the canvas corner, so the
      // tile is moved by the margins before the two are compared.
      const LONG mx = MulDiv(M.left, 300, 1000), my = MulDiv(M.top, 300, 1000);
      EXPECT_TRUE(area.contains(QRect(QPoint(t.left + mx, t.top + my), QPoint(t.right + mx - 1, t.bottom + my - 1))));
    }
    // No overlap in the loop and nothing left over here together mean that each pixel of the
    // canvas prints exactly once.
    const QRect missed = (QRegion(canvas) - printed).boundingRect();
    EXPECT_TRUE(missed.isEmpty()) << "on no page: " << missed.x() << "," << missed.y() << " " << missed.width() << "x"
                                  << missed.height();
    s.EndPrinting(&p.dc, &info);
  }
}

TEST_F(PrintStrategyTest, OnlyTheChosenCanvasesArePrintedAndNoneGivesNoPages) {
  MakeCanvases(3);
  // The middle canvas of three is made current, so that printing the current one cannot be
  // mistaken for printing the first or the last.
  pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 1, 0);
  Settle();
  ASSERT_EQ(view_->GetCurrentCanvasIndex(), 1);
  PrinterContext p(300, File("a.pdf"));
  struct Case {
    const char* name;
    DWORD flags;
    std::vector<int> ticked;
    std::vector<int> canvases;  // of the pages, in order
  };
  const Case cases[] = {{"all", 0, {}, {0, 1, 2}},
                        {"the current one", PD_SELECTION, {}, {1}},
                        {"the ticked ones", PD_PAGENUMS, {0, 2}, {0, 2}},
                        {"none ticked", PD_PAGENUMS, {}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPrintInfo info;
    // CPrintInfo comes with a print dialog of its own and deletes whatever m_pPD points to when it
    // is destroyed. The first dialog is therefore freed here, and the replacement is left to info.
    delete info.m_pPD;
    auto* slides = new CPrintSlidesDlg(FALSE, kViewPrintFlags, view_);
    info.m_pPD = slides;
    slides->m_pd.Flags |= c.flags;
    // One entry per canvas, in canvas order, replacing whatever the dialog filled in. The ticks
    // decide only under PD_PAGENUMS; the first two cases leave them all clear and still get pages.
    slides->canvasChecks.assign(3, 0);
    for (int i : c.ticked) slides->canvasChecks[size_t(i)] = 1;
    CPrintStrategyNormal s(view_);
    s.BeginPrinting(&p.dc, &info);
    ASSERT_EQ(s.GetPageCount(), int(c.canvases.size()));
    for (size_t i = 0; i < c.canvases.size(); ++i)
      EXPECT_EQ(s.GetPage(int(i))->GetCanvas(), view_->GetCanvasWndAt(c.canvases[i])->GetCanvas());
    if (c.canvases.empty()) {
      // With no pages there is no valid range, so all four fields hold 0xFFFF and IsReadyToPrint
      // answers false.
      EXPECT_EQ(info.m_pPD->m_pd.nFromPage, 0xFFFF);
      EXPECT_EQ(info.m_pPD->m_pd.nToPage, 0xFFFF);
      EXPECT_EQ(info.m_pPD->m_pd.nMinPage, 0xFFFF);
      EXPECT_EQ(info.m_pPD->m_pd.nMaxPage, 0xFFFF);
      EXPECT_FALSE(s.IsReadyToPrint());
    }
  }
}

// The preview draws the dotted frame of the page and the band's line; printing does not. Each
// page leaves the zoom, the current canvas, the printing flag and the graphics stack as it found
// them.
TEST_F(PrintStrategyTest, PreviewFramesThePageAndEveryPageRestoresWhatItChanged) {
  // The page number gives the band something to hold, and kHFOnFirstPage is needed because page 1
  // is the page printed. The 0x40000 position puts the band at the foot, so its line is looked for
  // above the page's bottom edge.
  SetHeaderFooter(kHFPageNumberPlain | 0x40000u | kHFOnFirstPage | kHFNoFile | kHFNoDate, 36);
  // A zoom other than 100 percent, so that a page which failed to put it back would be noticed.
  Record()->zoomNumerator = 150;
  Record()->zoomDenominator = 100;
  PrinterContext p(96, File("a.pdf"));
  pwgdiplus::Graphics* before = gCurrentGraphics;
  for (bool preview : {true, false}) {
    SCOPED_TRACE(preview ? "preview" : "printing");
    CPrintInfo info;
    info.m_bPreview = preview;
    CPrintStrategyNormal s(view_);
    s.BeginPrinting(&p.dc, &info);
    ASSERT_GE(s.GetPageCount(), 1);
    // The document and the page are opened here by hand, since Print only draws on an open page;
    // PrintedPage closes both.
    ASSERT_GT(StartDoc(p.dc.m_hDC, nullptr), 0);
    ASSERT_GT(StartPage(p.dc.m_hDC), 0);
    info.m_nCurPage = 1;
    CPWCanvas* current = GetCurrentCanvas();
    // The low word of the result is the page's status, zero for success.
    EXPECT_EQ(s.Print(&p.dc, &info) & 0xFFFF, 0);
    EXPECT_EQ(Record()->zoomNumerator, 150);
    EXPECT_EQ(Record()->zoomDenominator, 100);
    EXPECT_EQ(GetCurrentCanvas(), current);
    EXPECT_FALSE(IsCanvasPrinting());
    EXPECT_EQ(gCurrentGraphics, before);
    const QImage printed = PrintedPage(p);
    const QImage* page = &printed;
    ASSERT_FALSE(printed.isNull());
    const RECT r = s.GetPageRect(&p.dc);
    const int band = s.GetHeaderFooterHeight(&p.dc);
    ASSERT_GT(band, 0);
    int frame = 0, line = 0;
    // Counts exact colour matches along two pixel rows: the page's top edge for the frame, and the
    // row where the footer band begins for its line. At 96 dpi a band of 36 points is 48 pixels.
    for (int x = r.left; x < r.right; ++x) {
      frame += (page->pixel(x, r.top) & 0xFFFFFF) == 0xC0C0C0 ? 1 : 0;
      line += (page->pixel(x, r.bottom - band) & 0xFFFFFF) == 0xDFDFDF ? 1 : 0;
    }
    if (preview) {
      // Dotted: every other pixel or so.
      EXPECT_GT(frame, (r.right - r.left) / 4);
      // A dotted line covers about half of the row, so asking for more than a quarter leaves room
      // for the phase of the dots.
      EXPECT_GT(line, (r.right - r.left) / 4);
    } else {
      EXPECT_EQ(frame, 0);
      EXPECT_EQ(line, 0);
    }
    AbortDoc(p.dc.m_hDC);
    s.EndPrinting(&p.dc, &info);
  }
}

// Past 32767 printer pixels a tile still names its own area: a 40-inch canvas at 1200 dpi.
TEST_F(PrintStrategyTest, AFortyInchCanvasAt1200DpiKeepsItsRightTiles) {
  // Two-inch paper, no margins: 20 tiles across.
  PrinterContext p(1200, File("a.pdf"), QPageSize(QSizeF(2, 2), QPageSize::Inch, QString(), QPageSize::ExactMatch));
  Handle record = doc_->GetDocRecord();
  PageSettings& ps = DocRecordOf(record)->pageSettings;
  // Page settings are in points: 144 is two inches. Edges of 0, 0 and 144, 144 make the printable
  // area the whole sheet, so a tile is 2 * 1200 = 2400 pixels each way.
  ps.shortSide = ps.longSide = 144;
  ps.edges[0] = ps.edges[1] = 0;
  ps.edges[2] = ps.edges[3] = 144;
  ps.landscape = 0;
  // 40000 thousandths are 40 inches, or 48000 pixels at 1200 dpi, and 48000 / 2400 = 20 tiles in
  // one row.
  Wnd()->SetPageSize(40000, 2000, FALSE);
  Record()->pagesAcross = Record()->pagesDown = 1;
  CPrintInfo info;
  CPrintStrategyNormal s(view_);
  s.BeginPrinting(&p.dc, &info);
  ASSERT_EQ(s.GetPageCount(), 20);
  const RECT last = s.GetPage(19)->GetRect();
  // 19 * 2400 = 45600, more than a signed 16-bit coordinate can hold.
  EXPECT_EQ(last.left, 19 * 2400);
  EXPECT_EQ(last.right, 20 * 2400);
  EXPECT_GT(last.left, 32767);

  // A rectangle drawn near the canvas's right end prints on the last tile, at its place there.
  const int32_t top = 36, left = 2800;  // points: half an inch down, 38 8/9 inches in
  frame->GetPaletteBar()->SetCurrentTool(kToolRectangle);
  // At 2800 points the rectangle starts near pixel 46667 and ends near 47567, inside the last
  // tile's 45600 to 48000, so one page shows it whole.
  StartDrag(AtPoints(top, left), AtPoints(top + 36, left + 54));
  // The object is made while window messages are handled, so the list is read only once a selected
  // rectangle has turned up in it.
  pwtest::PumpUntil([&] {
    const ObjectRecord* made = ObjectRecordAt(List(), pwtest::TopSelectedObject(List()));
    return made && made->kind == kKindRect;
  });
  frame->GetPaletteBar()->SetCurrentTool(kToolSelection);
  const ObjectRecord* r = ObjectRecordAt(List(), pwtest::TopSelectedObject(List()));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->kind, kKindRect);
  ASSERT_GT(StartDoc(p.dc.m_hDC, nullptr), 0);
  ASSERT_GT(StartPage(p.dc.m_hDC), 0);
  // The current page counts from 1, so 20 is the tile GetPage(19) returned above.
  info.m_nCurPage = 20;
  EXPECT_EQ(s.Print(&p.dc, &info) & 0xFFFF, 0);
  const QImage printed = PrintedPage(p);
  const QImage* page = &printed;
  ASSERT_FALSE(printed.isNull());
  QRect dark;
  // Grows a box around each pixel whose red, green and blue are all below 128, which leaves out
  // white paper and light greys. The box's corner is where the outline was printed.
  for (int y = 0; y < page->height(); ++y)
    for (int x = 0; x < page->width(); ++x)
      if ((page->pixel(x, y) & 0x808080) == 0) dark |= QRect(x, y, 1, 1);
  ASSERT_FALSE(dark.isEmpty());
  // Bounds are in 1/256 point, so / 256 / 72 gives inches, and the last tile starts at 19 * 2 = 38
  // inches. A left of 2800 points is 38.889 inches, or about pixel 1067 on this page. The
  // tolerance of 16 pixels is just under one point.
  EXPECT_NEAR(dark.left(), (r->bounds.left / 256.0 / 72 - 38) * 1200, 16);
  EXPECT_NEAR(dark.top(), r->bounds.top / 256.0 / 72 * 1200, 16);
  AbortDoc(p.dc.m_hDC);
  s.EndPrinting(&p.dc, &info);
}

// The window shows the canvas from the paper's corner: a printed object lands at its place on
// the paper, whatever the document's margins and the printer's least margins.
TEST_F(PrintStrategyTest, AnObjectPrintsWhereThePageShowsItOnThePaper) {
  const RECT M = DocMargins(), P = DocPaper();
  ASSERT_GT(M.left, 0);
  // A canvas of exactly one paper makes one tile, so the object can only be on page 1.
  Wnd()->SetPageSize(P.right, P.bottom, FALSE);
  Record()->pagesAcross = Record()->pagesDown = 1;
  const int32_t top = 72, left = 90;  // points, inside the margins
  frame->GetPaletteBar()->SetCurrentTool(kToolRectangle);
  StartDrag(AtPoints(top, left), AtPoints(top + 36, left + 54));
  pwtest::PumpUntil([&] {
    const ObjectRecord* made = ObjectRecordAt(List(), pwtest::TopSelectedObject(List()));
    return made && made->kind == kKindRect;
  });
  frame->GetPaletteBar()->SetCurrentTool(kToolSelection);
  const ObjectRecord* r = ObjectRecordAt(List(), pwtest::TopSelectedObject(List()));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->kind, kKindRect);
  // Taken from the record as it was actually drawn and not from the drag's points, which pass
  // through window pixels and may land slightly off.
  const double inchLeft = r->bounds.left / 256.0 / 72, inchTop = r->bounds.top / 256.0 / 72;
  struct Case {
    const char* name;
    RECT least;  // thousandths; the printer's printable corner
  };
  for (const Case& c : {Case{"no least margins", RECT{}}, Case{"least margins", RECT{100, 150, 100, 150}}}) {
    SCOPED_TRACE(c.name);
    GetPWApp()->GetMinMargins() = c.least;
    PrinterContext p(300, File("placed.pdf"));
    // The printer's margins must match the application's least margins: the strategy shifts the
    // drawing by the application's values, while PrintedPage crops by the context's own offsets.
    // Margins set on only one side would displace the object in the image.
    p.printer.setPageMargins(QMarginsF(c.least.left / 1000.0, c.least.top / 1000.0, c.least.right / 1000.0,
                                       c.least.bottom / 1000.0),
                             QPageLayout::Inch);
    CPrintInfo info;
    CPrintStrategyNormal s(view_);
    s.BeginPrinting(&p.dc, &info);
    ASSERT_GE(s.GetPageCount(), 1);
    ASSERT_GT(StartDoc(p.dc.m_hDC, nullptr), 0);
    ASSERT_GT(StartPage(p.dc.m_hDC), 0);
    info.m_nCurPage = 1;
    EXPECT_EQ(s.Print(&p.dc, &info) & 0xFFFF, 0);
    const QImage printed = PrintedPage(p);
    const QImage* page = &printed;
    ASSERT_FALSE(printed.isNull());
    QRect dark;
    for (int y = 0; y < page->height(); ++y)
      for (int x = 0; x < page->width(); ++x)
        if ((page->pixel(x, y) & 0x808080) == 0) dark |= QRect(x, y, 1, 1);
    ASSERT_FALSE(dark.isEmpty());
    // The page is drawn from the printable corner.
    EXPECT_NEAR(dark.left(), (inchLeft - c.least.left / 1000.0) * 300, 4);
    EXPECT_NEAR(dark.top(), (inchTop - c.least.top / 1000.0) * 300, 4);
    AbortDoc(p.dc.m_hDC);
    s.EndPrinting(&p.dc, &info);
  }
}

TEST_F(PrintStrategyTest, TheHeaderAndFooterLinesOfAPage) {
  PrinterContext p(300, File("a.pdf"));
  doc_->SetTitle(QStringLiteral("Sales"));
  // What the date of printing reads now, in the record's own codes.
  const auto readNow = [this] {
    CPrintStrategyNormal s(view_);
    SetHeaderFooter(kHFNoPageNumber | kHFNoFile | kHFDatePrinted, 36);
    CPrintInfo info;
    info.m_nCurPage = 2;
    const QStringList lines = s.HeaderFooterLines(&info);
    return lines.isEmpty() ? QString() : lines.front();
  };
  // An empty date would make the placeholder vanish from the expected lines and hide a missing
  // date.
  ASSERT_FALSE(readNow().isEmpty());
  // Stands for the date of printing in the expected lines: read before and after each case, as
  // a slow run may pass a second's turn between them.
  const QString now = QStringLiteral("<now>");
  struct Case {
    const char* name;
    uint32_t flags;
    UINT page, pages;
    QStringList lines;
  };
  // The page number in these lines comes from m_nCurPage and the count from the largest page.
  // kHFPageNumberLast puts the number after the title and the date.
  const Case cases[] = {
      {"page 1 without the first-page flag", kHFPageNumberOfCount | kHFNoFile | kHFNoDate, 1, 4, {}},
      {"page 1 with it", kHFPageNumberOfCount | kHFOnFirstPage | kHFNoFile | kHFNoDate, 1, 4, {"1 / 4 ページ"}},
      {"page 3 of 5", kHFPageNumberOfCount | kHFNoFile | kHFNoDate, 3, 5, {"3 / 5 ページ"}},
      {"the first format bit chooses", kHFPageNumberPg | kHFPageNumberOfCount | kHFNoFile | kHFNoDate, 2, 5, {"Pg 2"}},
      {"title, date, page last", kHFPageNumberPages | kHFPageNumberLast | kHFFileTitle | kHFDatePrinted, 2, 3,
       {"Sales", now, "2 ページ"}},
      {"no file: the last-saved date is now", kHFNoPageNumber | kHFFileTitle | kHFDateSaved, 2, 3, {"Sales", now}},
      {"no number format, no number", kHFNoFile | kHFNoDate, 2, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString before = readNow();
    SetHeaderFooter(c.flags, 36);
    CPrintInfo info;
    info.m_nCurPage = c.page;
    info.SetMaxPage(c.pages);
    CPrintStrategyNormal s(view_);
    QStringList lines = s.HeaderFooterLines(&info);
    const QString after = readNow();
    // A single empty line and no lines at all both mean that nothing is shown, so they are taken
    // as equal.
    if (c.lines.isEmpty() && lines.size() == 1 && lines.front().isEmpty()) lines.clear();
    const QString shown = lines.join(QLatin1Char('|'));
    const QString late = c.lines.join(QLatin1Char('|')).replace(now, after);
    // The lines were made between the two readings, so either date is accepted: the later one if
    // it matches, otherwise the earlier. When no second has passed the two are the same.
    const QString expected = shown == late ? late : c.lines.join(QLatin1Char('|')).replace(now, before);
    EXPECT_EQ(shown.toStdString(), expected.toStdString());
  }
}

TEST_F(PrintStrategyTest, NoBandMakesTheContentThePage) {
  PrinterContext p(300, File("a.pdf"));
  struct Case {
    const char* name;
    int16_t height;
    bool on;
    uint32_t position;
    int band;  // pixels; the side it is taken from
  };
  // The band needs both a height and the switch; without either it is 0 and the content fills the
  // page. Otherwise it is 36 * 300 / 72 = 150 pixels, whichever side it is on.
  const Case cases[] = {{"no height", 0, true, 0x40000u, 0},
                        {"switched off", 36, false, 0x40000u, 0},
                        {"a footer", 36, true, 0x40000u, 150},
                        {"a header", 36, true, 0x2000u, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetHeaderFooter(kHFPageNumberPlain | c.position, c.height, c.on);
    CPrintStrategyNormal s(view_);
    const RECT page = s.GetPageRect(&p.dc), content = s.GetContentRect(&p.dc, true);
    EXPECT_EQ(s.GetHeaderFooterHeight(&p.dc), c.band);
    const bool header = c.position & kHFHeaderPositions;
    // A header moves the content's top down and a footer moves its bottom up; the other edge stays
    // on the page's.
    EXPECT_EQ(content.top, page.top + (header ? c.band : 0));
    EXPECT_EQ(content.bottom, page.bottom - (header ? 0 : c.band));
    EXPECT_EQ(s.IsHeader(), c.on && header);
  }
}

// --- The view ---

// A strategy whose pages answer a status of the test's.
class StatusStrategy : public CPrintStrategy {
 public:
  // Draws nothing and only returns the given status, so the test sees the view's handling of a job
  // apart from any real printing.
  StatusStrategy(CPWView* view, int16_t status) : CPrintStrategy(view), status_(status) {}
  int16_t PrintPage(CDC*, CPrintInfo*) override { return status_; }

 private:
  int16_t status_;
};

TEST_F(PrintStrategyTest, TheViewKeepsThePagesStatusAndTheJobBitAsItFoundIt) {
  PrinterContext p(96, File("a.pdf"));
  Handle prefs = GetPrefsHandle();
  ASSERT_NE(prefs, nullptr);
  for (bool bitBefore : {false, true}) {
    for (int16_t status : {int16_t(0), int16_t(-108)}) {
      SCOPED_TRACE(std::to_string(bitBefore) + " " + std::to_string(status));
      uint32_t flags = pwbytes::GetU32LE(*prefs + 4);
      // The bit is forced both ways before the job, since a view that simply cleared it at the end
      // would pass if only the clear case were tried.
      pwbytes::PutU32LE(*prefs + 4, bitBefore ? (flags | 0x200u) : (flags & ~0x200u));
      CPrintInfo info;
      view_->SetPrintStrategy(std::make_unique<StatusStrategy>(view_, status));
      view_->OnBeginPrinting(&p.dc, &info);
      EXPECT_NE(pwbytes::GetU32LE(*prefs + 4) & 0x200u, 0u) << "during the job";
      view_->OnPrint(&p.dc, &info);
      EXPECT_EQ(view_->GetPrintStatus(), status);
      // Zero counts as a finished page; a nonzero status is kept for the caller and the page is
      // not done.
      EXPECT_EQ(view_->IsPageDone(&info), status == 0);
      view_->OnEndPrinting(&p.dc, &info);
      // The view owns the strategy and lets it go when the job ends, so each round has to supply a
      // new one.
      EXPECT_EQ(view_->GetPrintStrategy(), nullptr);
      EXPECT_EQ((pwbytes::GetU32LE(*prefs + 4) & 0x200u) != 0, bitBefore);
    }
  }
}

TEST_F(PrintStrategyTest, TheViewsDialogStrategyPaperAndBitmapTextChoice) {
  Handle prefs = GetPrefsHandle();
  struct Case {
    const char* name;
    bool dataTarget;
    int answer;
    bool bitmapText;
    int16_t paperCode;
    uint8_t landscape;
  };
  const Case cases[] = {{"canvases, bitmap text unticked", false, IDOK, false, 1, 0},
                        {"canvases, bitmap text ticked, landscape", false, IDOK, true, 9, 1},
                        {"a custom paper", false, IDOK, false, 0, 0},
                        {"cancelled", false, IDCANCEL, false, 1, 0},
                        {"the data window", true, IDOK, false, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no data window as the text target. That target is what makes the view
    // choose the data dialog and strategy over the canvas ones.
    frame->SetTextTargetDataWindow(nullptr);
    if (c.dataTarget) {
      auto* child = dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame);
      ASSERT_NE(child, nullptr);
      child->ShowDataWindow(TRUE);
      Settle();
      frame->SetTextTargetDataWindow(child->GetDataWindow());
    }
    PageSettings& ps = DocRecordOf(doc_->GetDocRecord())->pageSettings;
    // A nonzero code names the paper by itself. The sides set for the custom case are not reset
    // here, yet the cases after it still expect the paper of their code.
    ps.paperCode = c.paperCode;
    ps.landscape = c.landscape;
    // A custom paper, of no standard size.
    if (c.paperCode == 0) ps.shortSide = 500, ps.longSide = 700;
    // The bit set before, so that an unticked box is seen to clear it.
    pwbytes::PutU32LE(*prefs + 8, pwbytes::GetU32LE(*prefs + 8) | 0x20u);
    QPageSize paper;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString dialogClass;
    // The printer is looked at while the dialog is up, which shows that the view passes paper and
    // orientation on before the user sees it. Ticking the box here stands for the user's choice.
    auto old = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrintDialog")) return std::nullopt;
      auto* d = static_cast<CPrintDialog*>(r.dialog);
      dialogClass = QString::fromLatin1(dynamic_cast<CPrintDataDlg*>(d) ? "data" : "slides");
      paper = d->GetPrinter()->pageLayout().pageSize();
      orientation = d->GetPrinter()->pageLayout().orientation();
      if (auto* slides = dynamic_cast<CPrintSlidesDlg*>(d)) slides->CheckDlgButton(kPrintTextAsBitmapCheck, c.bitmapText);
      return c.answer;
    });
    CPrintInfo info;
    const BOOL prepared = view_->OnPreparePrinting(&info);
    // The hook refers to this round's local variables, so it is taken out before they go out of
    // scope.
    pwui::SetModalHook(old);
    EXPECT_EQ(prepared, c.answer == IDOK);
    EXPECT_EQ(dialogClass.toStdString(), c.dataTarget ? "data" : "slides");
    EXPECT_EQ(orientation, c.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (c.paperCode)
      EXPECT_EQ(paper.windowsId(), c.paperCode);
    else {
      EXPECT_EQ(paper.id(), QPageSize::Custom);
      // 500 points are 500 / 72 * 25.4 = 176.4 millimetres, and 700 points are 246.9.
      EXPECT_NEAR(paper.size(QPageSize::Millimeter).width(), 176.4, 0.3);
      EXPECT_NEAR(paper.size(QPageSize::Millimeter).height(), 246.9, 0.3);
    }
    if (c.answer != IDOK) {
      // A cancelled dialog must leave no strategy behind. This can be seen only because earlier
      // rounds drop theirs at the end of the loop.
      EXPECT_EQ(view_->GetPrintStrategy(), nullptr);
      continue;
    }
    if (c.dataTarget) {
      EXPECT_NE(dynamic_cast<CPrintStrategyData*>(view_->GetPrintStrategy()), nullptr);
    } else {
      EXPECT_NE(dynamic_cast<CPrintStrategyNormal*>(view_->GetPrintStrategy()), nullptr);
      // The tick box ends up in the preferences both ways: ticked sets the bit, unticked clears
      // it.
      EXPECT_EQ((pwbytes::GetU32LE(*prefs + 8) & 0x20u) != 0, c.bitmapText);
    }
    view_->SetPrintStrategy(nullptr);
  }
  frame->SetTextTargetDataWindow(nullptr);
}

}  // namespace
}  // namespace pwframetest
