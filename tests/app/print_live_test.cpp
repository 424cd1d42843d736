// Printing from the program started as pw7 starts: a rectangle drawn with the palette's tool on a
// new document's page, the standard bar's print button, the print dialog answered with a PDF
// file of the test's, the printing window, and the pages read back with Poppler's tools.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "core/core_vars.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/print_dialog.h"
#include "platform/mfc/print_info.h"
#include "platform/richedit/rich_edit_control.h"
#include "platform/uisink/uisink.h"
#include "tests/app/page_objects.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "ui/controls/check_combo.h"
#include "ui/dialogs/printing_dialog.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/print_dialogs.h"
#include "views/print_strategies.h"
#include "views/pw_view.h"
#include "tests/support/mouse_drag.h"

namespace {

// A tool of the system's, its output as text; empty when it cannot run.
QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& pdf) {
  for (const QString& line : Run(QStringLiteral("pdfinfo"), {pdf}).split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

// A page rendered by Poppler at the file's resolution.
QImage PdfPage(const QString& pdf, int page, const QString& stem) {
  Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-f"),
                                   QString::number(page), QStringLiteral("-l"), QString::number(page),
                                   QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
  return QImage(stem + QStringLiteral(".png"));
}

// The box of the dark pixels of an image.
QRect DarkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (qRed(c) < 0x60 && qGreen(c) < 0x60 && qBlue(c) < 0x60) box |= QRect(x, y, 1, 1);
    }
  return box;
}

class StartedPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    pdf_ = dir_.filePath(QStringLiteral("printed.pdf"));
    oldModalHook_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrintDialog")) return IDCANCEL;
      ++printDialogs_;
      auto* dialog = static_cast<CPrintDialog*>(r.dialog);
      QPrinter* printer = dialog->GetPrinter();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf_);
      printer->setResolution(300);
      lastDialog_ = dialog;
      if (onPrint_) onPrint_();
      return answer_;
    });
    oldBoxHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text.toStdString());
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
  }
  void TearDown() override {
    ResetDrawingWndInputState();
    pwtest::ExitProgram(app_);
    pwui::SetMessageBoxHook(oldBoxHook_);
    pwui::SetModalHook(oldModalHook_);
  }

  bool Start() {
    const auto up = [this] {
      CMainFrame* frame = pwtest::ProgramMainFrame(*app_);
      return frame && frame->Window() && frame->Window()->isVisible();
    };
    if (!pwtest::StartProgram(app_, dir_.filePath(QStringLiteral("instance")), {}, [&] { pwtest::PumpUntil(up); })) return false;
    frame_ = pwtest::ProgramMainFrame(*app_);
    return frame_ && frame_->Window() && frame_->Window()->isVisible();
  }
  QWidget* FrameButton(UINT command) { return pwtest::FrameToolBarButton(frame_, command); }
  bool NewDocument() {
    const auto shown = [this] {
      CPWView* view = pwtest::DocumentView(dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0)));
      return view && view->GetCurrentCanvasWnd() && view->GetCurrentCanvasWnd()->GetWidget() &&
             view->GetCurrentCanvasWnd()->GetWidget()->isVisible();
    };
    if (!pwtest::ClickNewButton(*app_, [&] { pwtest::PumpUntil(shown); })) return false;
    doc_ = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0));
    view_ = pwtest::DocumentView(doc_);
    return view_ && Wnd() && Wnd()->GetWidget();
  }
  CDrawingWnd* Wnd() { return view_->GetCurrentCanvasWnd(); }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  WindowRecord* Record() { return WindowRecordOf(GetPortWindowRecord(Port())); }
  Handle List() { return pwbytes::FromSlot<char*>(Record()->objectList); }
  QPoint AtPoints(int32_t v, int32_t h) {
    Point p{};
    LPtToPt(Port(), LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  // A drag with the rectangle tool: the rectangle made and selected is waited for.
  void Drag(QPoint from, QPoint to) {
    QWidget* widget = Wnd()->GetWidget();
    pwtest::DragWhileTracked(widget, from, {from + (to - from) * 1 / 4, from + (to - from) * 2 / 4, from + (to - from) * 3 / 4, to});
    pwmessages::DispatchWaiting();
    pwtest::PumpUntil([&] {
      const ObjectRecord* r = ObjectRecordAt(List(), pwtest::TopSelectedObject(List()));
      return r && r->kind == kKindRect;
    });
  }
  bool ChooseTool(int16_t which) {
    QWidget* tool = nullptr;
    for (QToolBar* bar : frame_->Window()->findChildren<QToolBar*>())
      for (QAction* action : bar->actions())
        if (pwmfc::CommandId(action) == CPaletteBar::ToolToCommand(which)) tool = bar->widgetForAction(action);
    EXPECT_NE(tool, nullptr);
    if (!tool) return false;
    QTest::mouseClick(tool, Qt::LeftButton);
    pwtest::PumpUntil([&] { return frame_->GetPaletteBar()->GetCurrentTool() == which; });
    return true;
  }
  // A press, and the release a moment later; the caller waits for what the click does.
  void Click(QPoint at) {
    QWidget* widget = Wnd()->GetWidget();
    QTest::mouseMove(widget, at);
    bool released = false;
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTimer::singleShot(20, widget, [=, &released] {
      QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
      released = true;
    });
    pwmessages::DispatchWaiting();
    pwtest::PumpUntil([&] { return released; });
  }
  // A rectangle drawn with the palette's tool, its bounds (1/256 point).
  LRect DrawRectangle(int32_t top, int32_t left, int32_t height, int32_t width) {
    if (!ChooseTool(kToolRectangle)) return {};
    Drag(AtPoints(top, left), AtPoints(top + height, left + width));
    const ObjectRecord* r = ObjectRecordAt(List(), pwtest::TopSelectedObject(List()));
    return r ? r->bounds : LRect{};
  }
  // The print button of the standard bar, enabled, clicked.
  bool ClickPrint() {
    QWidget* button = FrameButton(ID_FILE_PRINT);
    if (!button) return false;
    // The bar's buttons take their states at idle.
    pwtest::PumpUntil([&] { return button->isEnabled(); });
    if (!button->isEnabled()) return false;
    // What the start said is not the job's.
    boxes_.clear();
    const int dialogs = printDialogs_;
    QTest::mouseClick(button, Qt::LeftButton);
    // The job runs inside the command: done once its dialog was answered and its strategy and
    // printing window are gone.
    pwtest::PumpUntil([&] { return printDialogs_ > dialogs && !view_->GetPrintStrategy() && !view_->GetPrintingDialog(); });
    return true;
  }
  // The dark pixels of the page window inside a page rectangle.
  int DarkInWindow(const LRect& b) {
    const QRect box = QRect(AtPoints(b.top / 256, b.left / 256), AtPoints(b.bottom / 256, b.right / 256)).normalized();
    const QImage* image = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) n += (image->pixel(x, y) & 0x808080) == 0 ? 1 : 0;
    return n;
  }
  // The page margins of the document (thousandths of an inch).
  RECT Margins() {
    RECT paper{}, margins{};
    GetDocumentPageRects(doc_, &paper, &margins);
    return margins;
  }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  QString pdf_;
  std::unique_ptr<CPWApp> app_;
  CMainFrame* frame_ = nullptr;
  CPWDoc* doc_ = nullptr;
  CPWView* view_ = nullptr;
  int printDialogs_ = 0;
  int answer_ = IDOK;
  std::function<void()> onPrint_;
  CPrintDialog* lastDialog_ = nullptr;
  std::vector<std::string> boxes_;
  pwui::ModalHook oldModalHook_;
  pwui::MessageBoxHook oldBoxHook_;
};

// The rectangle prints where the page shows it: a canvas inch a paper inch, from the paper's corner.
TEST_F(StartedPrintTest, ARectangleDrawnOnThePagePrintsAtItsPlaceInsideTheMargins) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  const LRect bounds = DrawRectangle(100, 100, 60, 90);
  ASSERT_GT(bounds.right, bounds.left);
  ASSERT_TRUE(ClickPrint());
  EXPECT_EQ(printDialogs_, 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{});
  ASSERT_TRUE(QFileInfo::exists(pdf_));
  EXPECT_EQ(PdfPages(pdf_), 1);
  const QImage page = PdfPage(pdf_, 1, dir_.filePath(QStringLiteral("page1")));
  ASSERT_FALSE(page.isNull());
  if (!qEnvironmentVariableIsEmpty("PW_PRINT_SHOTS"))
    page.save(qEnvironmentVariable("PW_PRINT_SHOTS") + QStringLiteral("/page1.png"));
  // Letter at 300 dpi.
  EXPECT_NEAR(page.width(), 2550, 2);
  EXPECT_NEAR(page.height(), 3300, 2);
  // Where the page window shows it on the paper: the canvas starts at the paper's corner.
  const QRect box = DarkBox(page);
  const auto at = [](double points) { return points * 300.0 / 72; };
  EXPECT_NEAR(box.left(), at(bounds.left / 256.0), 6);
  EXPECT_NEAR(box.top(), at(bounds.top / 256.0), 6);
  EXPECT_NEAR(box.right(), at(bounds.right / 256.0), 6);
  EXPECT_NEAR(box.bottom(), at(bounds.bottom / 256.0), 6);
  // The page window still shows the rectangle after the job.
  pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
  pwtest::PumpUntil([&] { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr) && DarkInWindow(bounds) > 20; });
  EXPECT_GT(DarkInWindow(bounds), 20);
  // The job leaves no strategy and the output-job preference as it was.
  EXPECT_EQ(view_->GetPrintStrategy(), nullptr);
  EXPECT_EQ(view_->GetPrintingDialog(), nullptr);
  EXPECT_EQ(pwbytes::GetU32LE(*GetPrefsHandle() + 4) & 0x200u, 0u);
}

// A text typed into a text box prints as text where its ink is: pdftotext finds its words, in
// their order, over the dark pixels of the rendered page.
TEST_F(StartedPrintTest, ATextBoxTypedOnThePagePrintsAsTextOverItsInk) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  ASSERT_TRUE(ChooseTool(kToolText));
  Click(AtPoints(100, 100));
  const auto editorOf = [] { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); };
  pwtest::PumpUntil([&] { return editorOf() && editorOf()->isVisible(); });
  pwrichedit::RichEditControl* editor = editorOf();
  ASSERT_TRUE(editor && editor->isVisible()) << "the text editor opened";
  QTest::keyClicks(editor, "Boxed words");
  pwtest::PumpUntil([&] { return editor->toPlainText().contains(QStringLiteral("Boxed words")); });
  ASSERT_TRUE(ChooseTool(kToolSelection));
  Click(AtPoints(400, 400));
  pwtest::PumpUntil([&] { return !editor->isVisible(); });
  ASSERT_FALSE(editor->isVisible());
  ASSERT_TRUE(ClickPrint());
  ASSERT_TRUE(QFileInfo::exists(pdf_));
  EXPECT_EQ(PdfPages(pdf_), 1);
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
  // The words of the file and their box together, in points.
  QRectF all;
  const auto words = [&] {
    const QString boxes = ::Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf_, QStringLiteral("-")});
    QStringList found;
    all = QRectF();
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      found << m.captured(5);
      all |= QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                    QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    return found;
  };
  const QStringList typed{QStringLiteral("Boxed"), QStringLiteral("words")};
  ASSERT_EQ(words(), typed);
  // The ink of the page, at 300 dpi, in points: the text lies over it.
  const QImage page = PdfPage(pdf_, 1, dir_.filePath(QStringLiteral("page1")));
  ASSERT_FALSE(page.isNull());
  const QRect ink = DarkBox(page);
  ASSERT_FALSE(ink.isEmpty());
  const auto points = [](int px) { return px * 72.0 / 300; };
  EXPECT_NEAR(all.left(), points(ink.left()), 3);
  EXPECT_NEAR(all.right(), points(ink.right()), 4);
  EXPECT_LE(all.top(), points(ink.top()) + 1);
  EXPECT_GE(all.bottom(), points(ink.bottom()) - 1);

  // With a shadow the text is drawn twice and kept once.
  const ObjectListHeader* h = ObjectListHeaderOf(List());
  int texts = 0;
  for (int16_t i = 0; h && i < h->capacity; ++i)
    if (ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindText) {
      auto* style = reinterpret_cast<TextStyle*>(r->attributes);
      style->textShadowOn = 1;
      style->textShadowColor = 2;
      style->textShadowDx = style->textShadowDy = 3;
      ++texts;
    }
  ASSERT_EQ(texts, 1);
  ASSERT_TRUE(ClickPrint());
  EXPECT_EQ(words(), typed);
}

// A cancelled print dialog prints nothing and leaves no strategy behind.
TEST_F(StartedPrintTest, ACancelledPrintDialogPrintsNothing) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  answer_ = IDCANCEL;
  ASSERT_TRUE(ClickPrint());
  EXPECT_EQ(printDialogs_, 1);
  EXPECT_FALSE(QFileInfo::exists(pdf_));
  EXPECT_EQ(view_->GetPrintStrategy(), nullptr);
}

// Chosen canvases with none ticked: nothing to print, said so, and no file.
TEST_F(StartedPrintTest, NoCanvasChosenSaysSoAndPrintsNothing) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  onPrint_ = [this] {
    auto* slides = dynamic_cast<CPrintSlidesDlg*>(lastDialog_);
    ASSERT_NE(slides, nullptr);
    QWidget* pages = slides->GetDlgItem(kPrintPagesRadio);
    ASSERT_NE(pages, nullptr);
    QTest::mouseClick(pages, Qt::LeftButton, {}, QPoint(8, pages->height() / 2));
    CCheckCombo* combo = slides->GetCanvasCombo();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEnabled());
    // The current canvas starts ticked: its tick taken away.
    if (combo->GetCheck(0)) combo->ToggleCheck(0);
  };
  ASSERT_TRUE(ClickPrint());
  EXPECT_EQ(boxes_, std::vector<std::string>{"少なくとも1つ、印刷する項目を選択してください。"});
  EXPECT_FALSE(QFileInfo::exists(pdf_));
  EXPECT_EQ(view_->GetPrintStrategy(), nullptr);
  EXPECT_EQ(pwbytes::GetU32LE(*GetPrefsHandle() + 4) & 0x200u, 0u);
}

// Four pages (a canvas two pages across and down): a click on Cancel in the printing window
// while page 1 prints stops the job after it and leaves no file; the next job starts afresh.
TEST_F(StartedPrintTest, CancelInThePrintingWindowStopsAfterThePageAndLeavesNoFile) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  // The canvas's page the paper less the document's margins (a new document's page is its
  // template's, the whole paper): two pages across and down then print on two sheets each way.
  {
    RECT paper{}, margins{};
    GetDocumentPageRects(doc_, &paper, &margins);
    Wnd()->SetPageSize(paper.right - paper.left - margins.left - margins.right,
                       paper.bottom - paper.top - margins.top - margins.bottom, TRUE);
  }
  DrawRectangle(100, 100, 60, 90);
  Record()->pagesAcross = 2;
  Record()->pagesDown = 2;
  // The page setup's margins twice the document's (and a little): the canvas, two pages across
  // and down less those margins, is just under two tiles each way.
  const RECT m = Margins();
  GetPWApp()->GetMarginsRect() = RECT{2 * m.left + 5, 2 * m.top + 5, 2 * m.right + 5, 2 * m.bottom + 5};
  QString pageShown;
  bool visible = false;
  std::function<void()> clickCancel = [&] {
    CPWPrintingDialog* printing = view_->GetPrintingDialog();
    // A person clicks once the window shows a page.
    if (!printing || printing->GetDlgItemText(kPrintingPageText).isEmpty()) {
      QTimer::singleShot(0, clickCancel);
      return;
    }
    visible = printing->GetDialogWidget()->isVisible();
    pageShown = printing->GetDlgItemText(kPrintingPageText);
    const QByteArray shots = qgetenv("PW_PRINT_SHOTS");
    if (!shots.isEmpty()) {
      QTest::qWait(200);  // for the screenshot a person looks at
      printing = view_->GetPrintingDialog();
      ASSERT_NE(printing, nullptr);
    }
    if (!shots.isEmpty())
      QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/printing.png");
    auto* cancel = qobject_cast<QPushButton*>(printing->GetDlgItem(kPrintingCancel));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
  };
  onPrint_ = [&] { QTimer::singleShot(0, clickCancel); };
  ASSERT_TRUE(ClickPrint());
  EXPECT_TRUE(visible);
  EXPECT_EQ(pageShown.toStdString(), "1 ページ");
  EXPECT_TRUE(GetUserAbort());
  EXPECT_FALSE(QFileInfo::exists(pdf_));
  EXPECT_EQ(view_->GetPrintingDialog(), nullptr);

  // Printed through with a footer of "page / pages" only, centred, not on the first page: four
  // pages, the printing window's flag cleared at its start.
  Handle record = doc_->GetDocRecord();
  Handle info = pwbytes::FromSlot<char*>(DocRecordOf(record)->docInfo);
  ASSERT_NE(info, nullptr);
  pwbytes::PutU32LE(*info, kHFPageNumberOfCount | 0x40000u | kHFNoFile | kHFNoDate);
  (*info)[kHFJustification] = 0x22;
  (*record)[kDocHFSwitchByte] = char(uint8_t((*record)[kDocHFSwitchByte]) | kDocHFSwitch);
  DocRecordOf(record)->pageSettings.headerHeight = 36;
  onPrint_ = nullptr;
  ASSERT_TRUE(ClickPrint());
  EXPECT_FALSE(GetUserAbort());
  ASSERT_EQ(PdfPages(pdf_), 4);
  // The band: the page rectangle's last 36 points (150 pixels at 300 dpi).
  const int bandBottom = int(3300 - m.bottom * 0.3), bandTop = bandBottom - 150;
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    const QImage image = PdfPage(pdf_, page, dir_.filePath(QStringLiteral("page%1").arg(page)));
    ASSERT_FALSE(image.isNull());
    const QRect band = DarkBox(image.copy(0, bandTop, image.width(), bandBottom - bandTop));
    if (page == 1) {
      EXPECT_TRUE(band.isEmpty()) << "no footer on the first page";
    } else {
      ASSERT_FALSE(band.isEmpty());
      // Centred text, one line, at the band's top less its shrink.
      EXPECT_NEAR((band.left() + band.right()) / 2, 1275 + (m.left - m.right) * 0.15, 40);
      EXPECT_LT(band.height(), 80);
      if (!qEnvironmentVariableIsEmpty("PW_PRINT_SHOTS"))
        image.save(qEnvironmentVariable("PW_PRINT_SHOTS") + QStringLiteral("/page2.png"));
    }
  }
}

}  // namespace
