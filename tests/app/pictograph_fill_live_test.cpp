// Shapes and bars filled with the program's built-in pictographs, the program started as pw7
// starts: a dozen rectangles drawn with the palette's tool on a new document's page, and a column
// chart whose first series takes a pictograph, on the screen, in the EPS (rendered by Ghostscript)
// and in the PDF (rendered by Poppler).
//
// The pictograph dialog that would choose a built-in pictograph is not in the program yet, so the
// rectangles and the series get the pictograph's bytes from the test, as the dialog's OK writes
// them; everything else is the person's road.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <poppler-qt6.h>

#include "app/main_frame.h"
#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "core/commands.h"
#include "core/current_records.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/kinds/pictographs.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/export_dialog.h"
#include "output/win_export.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "tests/app/page_objects.h"
#include "tests/app/picture_compare.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/heap_scramble.h"
#include "tests/support/sample_document.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "tests/support/mouse_drag.h"

namespace {

constexpr int16_t kBarElement = -11, kLegendSwatch = -38;
constexpr int kPerson = 129;  // a red figure: its body fills the middle of the drawing

class PictographFillLive : public pwtest::StartedProgramMenus {
 protected:
  QWidget* Page() { return Wnd()->GetWidget(); }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  Handle List() { return GetPortObjectList(Port()); }
  QPoint AtPoints(double v, double h) {
    Point p{};
    LPtToPt(Port(), LPoint{int32_t(v * 256), int32_t(h * 256)}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  QPoint Centre(const LRect& r, double fx = 0.5, double fy = 0.5) {
    return AtPoints((r.top + (r.bottom - r.top) * fy) / 256.0, (r.left + (r.right - r.left) * fx) / 256.0);
  }
  // A click on the page that selects nothing: the selection gone is waited for.
  void ClickAway(QPoint at) {
    QTest::mouseClick(Page(), Qt::LeftButton, Qt::NoModifier, at);
    pwtest::PumpUntil([&] { return CountObjects(List(), true) == 0; });
  }
  // A rectangle dragged out with the tool: waited for until it stands selected.
  void DragRectangle(QPoint from, QPoint to) {
    QWidget* widget = Page();
    pwtest::DragWhileTracked(widget, from, {from + (to - from) * 1 / 4, from + (to - from) * 2 / 4, from + (to - from) * 3 / 4, to});
    pwmessages::DispatchWaiting();
    pwtest::PumpUntil([&] {
      const int16_t made = pwtest::TopSelectedObject(List());
      return made >= 0 && ObjectRecordAt(List(), made)->kind == kKindRect;
    });
  }
  void ChooseTool(int tool) {
    CPaletteBar* bar = Main()->GetPaletteBar();
    QAction* action = bar->GetButtonAction(bar->CommandToIndex(CPaletteBar::ToolToCommand(tool)));
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(bar->GetToolBar()->widgetForAction(action), Qt::LeftButton);
    pwtest::PumpUntil([&] { return bar->GetCurrentTool() == tool; });
  }
  // The document's page window shown.
  bool PageShown(CPWDoc* doc) {
    CPWView* view = pwtest::DocumentView(doc);
    return view && view->GetCurrentCanvasWnd() && view->GetCurrentCanvasWnd()->GetWidget() &&
           view->GetCurrentCanvasWnd()->GetWidget()->isVisible();
  }
  int CountDocuments() {
    int n = 0;
    while (app_->m_pMainDocTemplate->GetDocument(n)) ++n;
    return n;
  }
  bool Attach(CPWDoc* doc) {
    doc_ = doc;
    child_ = doc_ ? dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame) : nullptr;
    view_ = child_ ? dynamic_cast<CPWView*>(child_->CFrameWnd::GetActiveView()) : nullptr;
    return view_ && view_->GetCurrentCanvasWnd();
  }
  // Started without a file, then 新規作成 on the standard bar.
  bool StartWithNewDocument() {
    const auto up = [this] {
      CMainFrame* frame = pwtest::ProgramMainFrame(*app_);
      return frame && frame->Window() && frame->Window()->isVisible();
    };
    if (!pwtest::StartProgram(app_, dir_.filePath(QStringLiteral("instance")), {}, [&] { pwtest::PumpUntil(up); })) return false;
    const int before = CountDocuments();
    const auto made = [&] { return PageShown(dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(before))); };
    if (!pwtest::ClickNewButton(*app_, [&] { pwtest::PumpUntil(made); })) return false;
    return CountDocuments() == before + 1 &&
           Attach(dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(before)));
  }
  // The window drawn afresh, its page as a picture.
  QImage Window() {
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, true);
    pwmessages::UpdateWindow(Wnd()->m_hWnd);
    const QImage* back = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
    return back ? back->convertToFormat(QImage::Format_RGB32) : QImage();
  }
  // The document's colour n as the screen shows it.
  QRgb DocColour(int n) {
    const DocRecord* d = DocRecordOf(pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Port()))->docRecord));
    Handle table = d ? pwbytes::FromSlot<char*>(d->colorTable) : nullptr;
    if (!table || !*table || n >= pwbytes::GetI16LE(*table)) return 0;
    const char* e = *table + 2 + n * kDocColorEntrySize;
    auto byte = [&](int c) { return (pwbytes::GetI16LE(e + 2 * c) * 255 + 5000) / 10000; };
    return qRgb(byte(0), byte(1), byte(2));
  }
  // Where a person would look, when asked: the window's picture saved, and the window held open.
  void Show(const QImage& window, const char* name) {
    const QString shots = qEnvironmentVariable("PW_LIVE_SHOTS");
    if (!shots.isEmpty()) window.save(QDir(shots).filePath(QString::fromLatin1(name)));
    if (const int hold = qEnvironmentVariableIntValue("PW_LIVE_HOLD_MS"); hold > 0) QTest::qWait(hold);
  }
};

void GivePictograph(ObjectRecord* r, int index, uint8_t mode) {
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->fillMode = uint8_t(0x80 | mode);
  a->fillParam2 = 0;
  a->fillFlags = kPictoHasPictograph | kPictoBuiltIn;
  a->fillParam3 = uint8_t(index);
}

TEST_F(PictographFillLive, ADozenRectanglesDrawnWithTheToolEachShowTheirPictograph) {
  ASSERT_TRUE(StartWithNewDocument());
  const struct {
    int index;
    uint8_t mode;
  } fills[12] = {{50, '4'},  {'A', '4'}, {58, '5'},  {61, '4'},  {94, '4'},  {98, '3'},
                 {115, '4'}, {119, '4'}, {104, '4'}, {116, '4'}, {106, '8'}, {110, '4'}};
  std::vector<int16_t> rects;
  std::vector<LRect> bounds;
  for (int k = 0; k < 12; ++k) {
    const double top = 60 + 120 * (k / 4), left = 40 + 135 * (k % 4);
    ChooseTool(kToolRectangle);
    DragRectangle(AtPoints(top, left), AtPoints(top + 96, left + 112));
    const int16_t made = pwtest::TopSelectedObject(List());
    ASSERT_GE(made, 0) << "rectangle " << k << " is drawn and selected";
    ASSERT_EQ(ObjectRecordAt(List(), made)->kind, kKindRect);
    GivePictograph(ObjectRecordAt(List(), made), fills[k].index, fills[k].mode);
    rects.push_back(made);
    bounds.push_back(ObjectRecordAt(List(), made)->bounds);
  }
  ChooseTool(kToolSelection);
  ClickAway(AtPoints(700, 580));
  ASSERT_EQ(CountObjects(List(), true), 0) << "nothing selected: no handles over the pictures";
  const QImage window = Window();
  ASSERT_FALSE(window.isNull());
  // Each rectangle's inside: how much of it is coloured, and what it looks like.
  std::set<QByteArray> looks;
  for (size_t k = 0; k < rects.size(); ++k) {
    const QRect box = QRect(Centre(bounds[k], 0, 0), Centre(bounds[k], 1, 1)).adjusted(3, 3, -3, -3);
    int coloured = 0;
    QByteArray look;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QRgb c = window.pixel(x, y);
        coloured += c != qRgb(255, 255, 255) && c != qRgb(0, 0, 0) ? 1 : 0;
        // Coarse cells, so a tile a pixel off still reads the same: which cells hold colour.
        if ((x - box.left()) % 8 == 4 && (y - box.top()) % 8 == 4) look += char(qRed(c) / 64 * 16 + qGreen(c) / 64 * 4 + qBlue(c) / 64);
      }
    EXPECT_GT(coloured, box.width() * box.height() / 6) << "pictograph " << fills[k].index << " colours its rectangle";
    looks.insert(look);
  }
  EXPECT_EQ(looks.size(), rects.size()) << "each rectangle shows a picture of its own";
  // Between the rectangles the page stays white.
  EXPECT_EQ(window.pixel(AtPoints(60 + 48, 40 + 112 + 10)), qRgb(255, 255, 255));
  Show(window, "pictograph-rectangles.png");
  // And the page as a document, for a look at it in the program itself.
  if (const QString shots = qEnvironmentVariable("PW_LIVE_SHOTS"); !shots.isEmpty()) {
    const QString file = QDir(shots).filePath(QStringLiteral("pictograph-rectangles.pw7"));
    EXPECT_TRUE(doc_->OnSaveDocument(&file));
  }
}

TEST_F(PictographFillLive, AColumnSeriesWithABuiltInPictographDrawsItInEachBarOnScreenInTheEpsAndThePdf) {
  // The sample's first series takes the figure, stretched over each bar with no fill behind it,
  // in the chart's own format record and in the bars and legend swatch it made.
  const QString path = dir_.filePath(QStringLiteral("sample.pw7"));
  pwtest::SaveSampleAsAnotherRun(path, [](pwtest::SampleDocument& sample) {
    Handle page = sample.pageList(0);
    // Copied: the record writes below move blocks.
    ObjectRecord chart{};
    for (int16_t i = 0; i < ObjectListHeaderOf(page)->capacity && chart.kind != kKindChart; ++i)
      chart = *ObjectRecordAt(page, i);
    ASSERT_EQ(chart.kind, kKindChart);
    SetCurrentDocRecord(sample.docRecord());
    ASSERT_EQ(SetCurrentChart(chart.chartId), 0);
    const int32_t size = ElementRecordSize(-kBarElement);
    ASSERT_GE(size, 32);
    std::vector<uint8_t> format(size_t(size), 0);
    ASSERT_LE(GetChartRecord(kBarElement, 1, 0, format.data(), size), 0) << "the first series' format";
    auto* a = reinterpret_cast<ObjectAttributes*>(format.data());
    a->fillPattern = 1;
    a->fillMode = 0x80 | kPictoStretch;
    a->fillFlags = kPictoHasPictograph | kPictoBuiltIn;
    a->fillParam3 = kPerson;
    ASSERT_LE(SetChartRecord(kBarElement, 1, 0, format.data(), size), 0);
    Handle sub = pwbytes::FromSlot<char*>(chart.data);
    int given = 0;
    for (int16_t i = 0; i < ObjectListHeaderOf(sub)->capacity; ++i) {
      ObjectRecord* r = ObjectRecordAt(sub, i);
      if (r->kind == kKindFreeSlot || r->chartId != 1 || (r->elementId != kBarElement && r->elementId != kLegendSwatch))
        continue;
      auto* b = reinterpret_cast<ObjectAttributes*>(r->attributes);
      b->fillPattern = 1;
      GivePictograph(r, kPerson, kPictoStretch);
      ++given;
    }
    EXPECT_EQ(given, 5) << "four bars and the legend's swatch";
  });
  ASSERT_TRUE(pwtest::StartProgramWithFile(app_, dir_.filePath(QStringLiteral("instance")), path));
  Settle();
  pwtest::PumpUntil([&] { return PageShown(pwtest::FirstProgramDocument(*app_)); });
  ASSERT_TRUE(Attach(pwtest::FirstProgramDocument(*app_)));
  ChooseTool(kToolSelection);
  ClickAway(AtPoints(760, 580));

  // The bars of the first series as the opened page holds them.
  const ObjectRecord* chart = ObjectRecordAt(List(), 0);
  ASSERT_TRUE(chart && chart->kind == kKindChart);
  Handle sub = pwbytes::FromSlot<char*>(chart->data);
  std::vector<LRect> bars;
  for (int16_t i = 0; sub && i < ObjectListHeaderOf(sub)->capacity; ++i)
    if (const ObjectRecord* r = ObjectRecordAt(sub, i); r->kind != kKindFreeSlot && r->chartId == 1 && r->elementId == kBarElement) {
      EXPECT_EQ(reinterpret_cast<const ObjectAttributes*>(r->attributes)->fillParam3, kPerson);
      bars.push_back(r->bounds);
    }
  ASSERT_EQ(bars.size(), 4u);
  const QRgb body = DocColour(8 + 7 * 0 + 2);

  // Redrawn with every block moving, the chart's pictograph drawing is gone afterwards each time.
  QImage window;
  {
    pwtest::ScopedHeapScramble scramble;
    window = Window();
    const int32_t handles = pwml_AllocatedHandleCount();
    window = Window();
    EXPECT_EQ(pwml_AllocatedHandleCount(), handles) << "a redraw leaves no list behind";
  }
  // In each bar the figure's body in the middle and the page beside its head.
  auto expectFigures = [&](const QImage& picture, const char* what, int tolerance) {
    Show(picture, (std::string("pictograph-columns-") + what + ".png").c_str());
    for (const LRect& bar : bars) {
      EXPECT_LE(pwtest::ChannelDistance(pwtest::Mean(picture, Centre(bar, 0.5, 0.6), 1), body), tolerance) << what;
      // Light: the page (a grid line may pass behind), not the series' own fill.
      EXPECT_LE(pwtest::ChannelDistance(pwtest::Mean(picture, Centre(bar, 0.2, 0.1), 1), qRgb(255, 255, 255)), 40)
          << what << ": no fill behind the figure";
    }
  };
  expectFigures(window, "window", 4);

  const QString pdf = dir_.filePath(QStringLiteral("page.pdf")), eps = dir_.filePath(QStringLiteral("page.eps"));
  for (const auto& [file, filter] : {std::pair{pdf, 2}, std::pair{eps, 1}}) {
    modal_ = [file = file, filter = filter](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CExportDlg")) return IDOK;
      auto* dialog = static_cast<CExportDlg*>(r.dialog);
      dialog->path = file;
      dialog->filterIndex = filter;
      dialog->selectionKind = 2;
      return IDOK;
    };
    PWWinExport exporter;
    ASSERT_TRUE(exporter.ExportCanvas(Wnd()->GetCanvas())) << file.toStdString();
    modal_ = nullptr;
    pwtest::PumpUntil([file = file] { return QFileInfo(file).size() > 0; });
  }
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
  std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
  ASSERT_TRUE(page);
  document->setRenderHint(Poppler::Document::Antialiasing);
  expectFigures(page->renderToImage(96, 96).convertToFormat(QImage::Format_RGB32), "pdf", 10);

  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  ASSERT_FALSE(gs.isEmpty()) << "Ghostscript renders the EPS";
  const QString epsPng = dir_.filePath(QStringLiteral("page-eps.png"));
  QProcess run;
  run.start(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r96", "-sDEVICE=png16m",
                 "-dGraphicsAlphaBits=4", "-sOutputFile=" + epsPng, eps});
  ASSERT_TRUE(run.waitForFinished(60000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  expectFigures(QImage(epsPng).convertToFormat(QImage::Format_RGB32), "eps", 10);
}

}  // namespace
