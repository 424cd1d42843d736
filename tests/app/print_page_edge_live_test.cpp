// A page printed from the File menu of the program started as pw7 starts, to a PDF file read back
// with Poppler: what the page window shows at the page's edges lands on the paper whole, for a
// reopened document (its page the whole paper) and a new one (its page the paper less margins).
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QTimer>
#include <QToolBar>

#include "core/commands.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/print_dialog.h"
#include "tests/app/page_objects.h"
#include "tests/app/started_program_menus.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd_input.h"
#include "views/print_strategies.h"
#include "tests/support/mouse_drag.h"

namespace pwtest {
namespace {

bool LetterPrinter(RECT* paper, RECT* margins, RECT* minimum) {
  *paper = RECT{0, 0, 8500, 11000};
  *margins = RECT{750, 750, 750, 750};
  *minimum = RECT{};
  return true;
}

class PrintPageEdgeLiveTest : public StartedProgramMenus {
 protected:
  static constexpr int kDpi = 150;

  void SetUp() override {
    StartedProgramMenus::SetUp();
    pdf_ = dir_.filePath(QStringLiteral("printed.pdf"));
    oldQuery_ = CMainFrame::SetDefaultPrinterQuery(&LetterPrinter);
    modal_ = [this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrintDialog")) return IDCANCEL;
      QPrinter* printer = static_cast<CPrintDialog*>(r.dialog)->GetPrinter();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf_);
      printer->setResolution(kDpi);
      return IDOK;
    };
  }
  void TearDown() override {
    ResetDrawingWndInputState();
    CMainFrame::SetDefaultPrinterQuery(oldQuery_);
    StartedProgramMenus::TearDown();
  }

  QWidget* FrameButton(UINT command) { return FrameToolBarButton(Main(), command); }
  // The program started without a file, a new document made with the standard bar's New button.
  bool StartWithNewDocument() {
    const auto up = [this] { return Main() && Main()->Window() && Main()->Window()->isVisible(); };
    const auto made = [this] {
      CPWView* view = DocumentView(FirstProgramDocument(*app_));
      return view && view->GetCurrentCanvasWnd() && view->GetCurrentCanvasWnd()->GetWidget() &&
             view->GetCurrentCanvasWnd()->GetWidget()->isVisible();
    };
    if (!StartProgram(app_, dir_.filePath(QStringLiteral("instance")), {}, [&] { PumpUntil(up); }) ||
        !ClickNewButton(*app_, [&] { PumpUntil(made); }))
      return false;
    doc_ = FirstProgramDocument(*app_);
    child_ = DocumentChildFrame(doc_);
    view_ = DocumentView(doc_);
    boxes_.clear();
    dialogs_.clear();
    return view_ && Wnd() && Wnd()->GetWidget();
  }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  Handle List() { return pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Port()))->objectList); }
  QPoint AtPoints(int32_t v, int32_t h) {
    Point p{};
    LPtToPt(Port(), LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  // A rectangle dragged out with the palette's tool in the page window; its bounds (1/256 point).
  LRect DrawRectangle(int32_t top, int32_t left, int32_t height, int32_t width) {
    Main()->GetPaletteBar()->SetCurrentTool(kToolRectangle);
    PumpUntil([&] { return Main()->GetPaletteBar()->GetCurrentTool() == kToolRectangle; });
    QWidget* widget = Wnd()->GetWidget();
    const QPoint from = AtPoints(top, left), to = AtPoints(top + height, left + width);
    pwtest::DragWhileTracked(widget, from, {from + (to - from) * 1 / 4, from + (to - from) * 2 / 4, from + (to - from) * 3 / 4, to});
    pwmessages::DispatchWaiting();
    PumpUntil([&] {
      const ObjectRecord* made = ObjectRecordAt(List(), TopSelectedObject(List()));
      return made && made->kind == kKindRect;
    });
    const ObjectRecord* r = ObjectRecordAt(List(), TopSelectedObject(List()));
    return r && r->kind == kKindRect ? r->bounds : LRect{};
  }
  // The printed sheet, rendered by Poppler at the printer's resolution.
  QImage PrintedSheet() {
    QProcess p;
    const QString stem = dir_.filePath(QStringLiteral("sheet"));
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf_, stem});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QImage();
    return QImage(stem + QStringLiteral(".png"));
  }
  // The dark pixels of a column of the sheet between two rows.
  static int DarkInColumn(const QImage& sheet, int x, int top, int bottom) {
    int n = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int y = top; y <= bottom; ++y)
        if (x + dx >= 0 && x + dx < sheet.width() && y >= 0 && y < sheet.height())
          n += qGray(sheet.pixel(x + dx, y)) < 0x80 ? 1 : 0;
    return n;
  }

  // Rectangles a few points inside the page's left and right edges, printed as charts of the
  // page: each prints whole, where the page shows it from the paper's corner.
  void PrintsBothSidesOfRectanglesAtThePageEdges(const char* name) {
    SCOPED_TRACE(name);
    while (view_->GetCanvasCount() > 1) ASSERT_TRUE(view_->DeleteCanvas(view_->GetCanvasCount() - 1));
    PumpUntil([&] { return Wnd() && Wnd()->GetWidget() && Wnd()->GetWidget()->isVisible(); });
    const SIZE page = Wnd()->GetPageSize();  // thousandths
    const int32_t pageRight = int32_t(page.cx * 72 / 1000);
    const LRect atLeft = DrawRectangle(120, 4, 60, 80);
    const LRect atRight = DrawRectangle(220, pageRight - 84, 60, 80);
    ASSERT_GT(atLeft.right, atLeft.left);
    ASSERT_GT(atRight.right, atRight.left);
    ASSERT_TRUE(Choose(QStringLiteral("ファイル"), ID_FILE_PRINT));
    EXPECT_EQ(boxes_, std::vector<std::string>{});
    ASSERT_TRUE(QFileInfo::exists(pdf_));
    const QImage sheet = PrintedSheet();
    ASSERT_FALSE(sheet.isNull());
    if (!qEnvironmentVariableIsEmpty("PW_PRINT_SHOTS"))
      sheet.save(qEnvironmentVariable("PW_PRINT_SHOTS") + QStringLiteral("/edge-%1.png").arg(QLatin1String(name)));
    EXPECT_NEAR(sheet.width(), 8.5 * kDpi, 2);
    const auto at = [](int32_t units) { return int(std::lround(units / 256.0 * kDpi / 72)); };
    for (const LRect& r : {atLeft, atRight}) {
      SCOPED_TRACE(r.left / 256);
      const int top = at(r.top) + 6, bottom = at(r.bottom) - 6;
      const int rows = bottom - top + 1;
      EXPECT_GT(DarkInColumn(sheet, at(r.left), top, bottom), rows * 3 / 4) << "the left side";
      EXPECT_GT(DarkInColumn(sheet, at(r.right), top, bottom), rows * 3 / 4) << "the right side";
      // Nothing but the sides between them.
      EXPECT_EQ(DarkInColumn(sheet, (at(r.left) + at(r.right)) / 2, top, bottom), 0);
    }
  }

  QString pdf_;
  CMainFrame::DefaultPrinterQuery oldQuery_ = nullptr;
};

TEST_F(PrintPageEdgeLiveTest, AReopenedDocumentsPagePrintsToItsEdges) {
  ASSERT_TRUE(StartWithSample());
  PrintsBothSidesOfRectanglesAtThePageEdges("reopened");
}

TEST_F(PrintPageEdgeLiveTest, ANewDocumentsPagePrintsToItsEdges) {
  ASSERT_TRUE(StartWithNewDocument());
  PrintsBothSidesOfRectanglesAtThePageEdges("new");
}

}  // namespace
}  // namespace pwtest
