// One page as the window shows it and as its exports draw it, started as pw7 starts: the sample's
// column chart with its legend and titles, a text typed on the page, an oval drawn with the palette's tool and the first
// series filled magenta. The PDF (rendered by Poppler), the EPS (by Ghostscript, told nothing of
// any profile) and the PNG are held to the window's picture, colours included.
//
// Tolerance: every render is the page's size and its ink's box lies within 2 pixels of the
// window's on each side; after 4 x 4 averaging at most 2 % of the averaged pixels of the PDF and
// the PNG, and 3 % of the EPS's (Ghostscript's own glyph rasteriser, and lines it places half a
// pixel off), are apart from the window's by more than 32 in a channel; inside every solid,
// saturated area of the window (bars, wedges, legend swatches, the magenta series) the render's
// 5 x 5 mean is within 8 a channel of the window's colour. The PNG, drawn the window's way at the
// window's resolution, is held closer as well: after 2 x 2 averaging at most 1 % apart.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <poppler-qt6.h>

#include "app/main_frame.h"
#include "chart/series_fill.h"
#include "draw/page_coords.h"
#include "objects/canvas_win.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/export_dialog.h"
#include "output/win_export.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/picture_compare.h"
#include "tests/app/slice_images.h"
#include "tests/app/started_program_menus.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"

namespace {


// The window's solid colours are looked for in squares 11 pixels across; a render is read 5 x 5.
constexpr int kSolidHalf = 5, kSolidMargin = 8, kRenderRadius = 2;

class ExportLikenessLive : public pwtest::StartedProgramMenus {
 protected:
  QWidget* Page() { return Wnd()->GetWidget(); }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  QPoint AtPoints(int32_t v, int32_t h) {
    Point p{};
    LPtToPt(Port(), LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  // The page window has nothing left to paint.
  bool Painted() { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }
  void WaitPainted() { EXPECT_TRUE(pwtest::PumpUntil([&] { return Painted(); })) << "the page was painted"; }
  // A click, then a pause that keeps the next one from making a double click.
  void Click(QPoint at) {
    QTest::mouseClick(Page(), Qt::LeftButton, Qt::NoModifier, at);
    WaitPainted();
    // Time itself is what this waits for.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
  }
  int SelectedCount() { return CountObjects(GetPortObjectList(Port()), true); }
  void Drag(QPoint from, QPoint to) {
    QWidget* widget = Page();
    const int before = CountObjects(GetPortObjectList(Port()), false);
    pwtest::DragWhileTracked(widget, from, {from + (to - from) * 1 / 4, from + (to - from) * 2 / 4, from + (to - from) * 3 / 4, to});
    pwmessages::DispatchWaiting();
    ASSERT_TRUE(pwtest::PumpUntil([&] { return CountObjects(GetPortObjectList(Port()), false) == before + 1 && Painted(); }))
        << "the drag drew the shape";
  }
  void ChooseTool(int tool) {
    CPaletteBar* bar = Main()->GetPaletteBar();
    QAction* action = bar->GetButtonAction(bar->CommandToIndex(CPaletteBar::ToolToCommand(tool)));
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(bar->GetToolBar()->widgetForAction(action), Qt::LeftButton);
    ASSERT_TRUE(pwtest::PumpUntil([&] { return bar->GetCurrentTool() == tool; })) << "the tool is chosen";
  }
  // The document's colour index whose entry is the RGB, in 1/10000; -1 for none.
  int ColourIndexOf(int red, int green, int blue) {
    const DocRecord* d = DocRecordOf(pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Port()))->docRecord));
    Handle table = d ? pwbytes::FromSlot<char*>(d->colorTable) : nullptr;
    if (!table || !*table) return -1;
    for (int i = 0; i < pwbytes::GetI16LE(*table); ++i) {
      const char* e = *table + 2 + i * kDocColorEntrySize;
      if (pwbytes::GetI16LE(e) == red && pwbytes::GetI16LE(e + 2) == green && pwbytes::GetI16LE(e + 4) == blue) return i;
    }
    return -1;
  }
  // The whole canvas exported through the export command, its dialog answered.
  bool Export(const QString& path, int32_t filterIndex) {
    modal_ = [=](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CExportDlg")) return IDOK;
      auto* dialog = static_cast<CExportDlg*>(r.dialog);
      dialog->path = path;
      dialog->filterIndex = filterIndex;
      dialog->selectionKind = 2;
      if (dialog->exporter) dialog->exporter->setResolution(Fixed(96u << 16));
      return IDOK;
    };
    PWWinExport exporter;
    const bool done = exporter.ExportCanvas(Wnd()->GetCanvas());
    modal_ = nullptr;
    // What the dialog covered is painted again before the next export reads the page.
    WaitPainted();
    return done;
  }
};

TEST_F(ExportLikenessLive, ThePdfEpsAndPngDrawThePageAsTheWindowDoes) {
  // Series filled solidly, as the program's preferences make them: a tint pattern is a dither in
  // the window and a mixed colour in the vector files, which their Parts want so.
  SetSeriesFillPreference(1);
  ASSERT_TRUE(StartWithSample());
  WaitPainted();
  ChooseTool(kToolSelection);
  Click(AtPoints(760, 580));
  ASSERT_EQ(SelectedCount(), 0);
  // The first series magenta: its bar picked inside the chart, the fill applied to it.
  const int magenta = ColourIndexOf(10000, 0, 10000);
  ASSERT_GE(magenta, 0) << "the document has magenta";
  const LRect frame = ObjectRecordAt(GetPortObjectList(Port()), 0)->bounds;
  Handle sub = pwbytes::FromSlot<char*>(ObjectRecordAt(GetPortObjectList(Port()), 0)->data);
  LRect bar{};
  LRect swatch{};
  int bars = 0, swatches = 0;
  for (int16_t i = 0; sub && i < ObjectListHeaderOf(sub)->capacity; ++i)
    if (const ObjectRecord* r = ObjectRecordAt(sub, i); r->kind != kKindFreeSlot && r->chartId == 1) {
      if (r->elementId == -11 && ++bars == 2) bar = r->bounds;
      if (r->elementId == -38 && ++swatches == 1) swatch = r->bounds;
    }
  ASSERT_GE(bars, 2) << "the bars of the first series";
  ASSERT_EQ(swatches, 1) << "its legend swatch";
  ASSERT_TRUE(frame.bottom > bar.bottom);
  const auto centre = [this](const LRect& r) { return AtPoints((r.top + r.bottom) / 2 / 256, (r.left + r.right) / 2 / 256); };
  const QPoint barAt = centre(bar);
  // The chart, then its series by the legend's swatch, which no other object covers.
  Click(barAt);
  Click(centre(swatch));
  const SelectionRecord* picked = reinterpret_cast<const SelectionRecord*>(*GetPortSelectionRecord(Port()));
  ASSERT_NE(picked->elementIndex, -1) << "the series is picked inside the chart";
  ObjectAttributes fill{};
  fill.fillColor = uint8_t(magenta);
  Wnd()->GetCanvas()->ApplyAttributesToSelection(0x4, &fill);
  WaitPainted();
  // A text typed on the page.
  auto* canvas = dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas());
  ASSERT_NE(canvas, nullptr);
  {
    const QPoint at = AtPoints(620, 60);
    const LPoint point{at.y(), at.x()};
    canvas->CreateTextAtPoint(&point);
    const auto editorOf = [] { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); };
    pwtest::PumpUntil([&] { return editorOf() && editorOf()->isVisible(); });
    pwrichedit::RichEditControl* editor = editorOf();
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClicks(editor, QStringLiteral("Figures 1980, 2024 and 37.5"));
    pwtest::PumpUntil([&] { return editor->toPlainText().endsWith(QStringLiteral("37.5")); });
  }
  ChooseTool(kToolSelection);
  Click(AtPoints(760, 580));
  // An oval drawn with the palette's tool, then nothing selected.
  ChooseTool(kToolOval);
  Drag(AtPoints(650, 320), AtPoints(730, 520));
  ChooseTool(kToolSelection);
  Click(AtPoints(760, 580));
  ASSERT_EQ(SelectedCount(), 0) << "nothing selected: no marks in the window's picture";

  // The whole window drawn afresh: the picture holds no marks a selection left on it.
  pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, true);
  pwmessages::UpdateWindow(Wnd()->m_hWnd);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return Painted(); }));
  QImage* back = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
  ASSERT_NE(back, nullptr);
  ASSERT_GE(back->width(), pwtest::kPageAreaPx.width());
  ASSERT_GE(back->height(), pwtest::kPageAreaPx.height());
  QImage window = back->copy(QRect(QPoint(0, 0), pwtest::kPageAreaPx)).convertToFormat(QImage::Format_RGB32);
  {
    // The page's frame is the window's own.
    QPainter p(&window);
    p.setPen(Qt::white);
    p.drawRect(QRect(0, 0, window.width() - 1, window.height() - 1));
  }
  EXPECT_LE(pwtest::ChannelDistance(window.pixel(barAt), qRgb(255, 0, 255)), 2) << "the window shows the bar magenta";
  const std::vector<QPoint> coloured = pwtest::SolidColourPoints(window, kSolidHalf, kSolidMargin);
  ASSERT_GT(coloured.size(), 50u) << "the bars, wedges and swatches";
  const QString shots = qEnvironmentVariable("PW_LIVE_SHOTS");
  if (!shots.isEmpty()) window.save(QDir(shots).filePath(QStringLiteral("likeness-window.png")));

  const QString pdf = dir_.filePath(QStringLiteral("page.pdf")), eps = dir_.filePath(QStringLiteral("page.eps")),
                png = dir_.filePath(QStringLiteral("page.png"));
  ASSERT_TRUE(Export(pdf, 1 + 1));
  ASSERT_TRUE(Export(eps, 1));
  ASSERT_TRUE(Export(png, 9)) << "the PNG encoder is the ninth type";
  boxes_.clear();

  auto compare = [&](const QImage& render, const char* what, double share) {
    SCOPED_TRACE(what);
    if (!shots.isEmpty()) render.save(QDir(shots).filePath(QStringLiteral("likeness-%1.png").arg(QLatin1String(what))));
    const pwtest::Likeness likeness = pwtest::ExpectLikeTheWindow(window, render, what);
    EXPECT_LE(likeness.averaged.share(), share) << "the share of 4 x 4 averaged pixels apart from the window's";
    int worst = 0;
    QPoint worstAt;
    for (QPoint at : coloured)
      if (const int d = pwtest::ChannelDistance(pwtest::PixelAt(window, at), pwtest::Mean(render, at, kRenderRadius));
          d > worst)
        worst = d, worstAt = at;
    std::printf("%s: of %zu solid colour points the farthest %d a channel from the window's\n", what, coloured.size(), worst);
    EXPECT_LE(worst, 8) << "a solid colour at " << worstAt.x() << "," << worstAt.y();
    EXPECT_LE(pwtest::ChannelDistance(pwtest::Mean(render, barAt, kRenderRadius), qRgb(255, 0, 255)), 8) << "the magenta bar";
  };

  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
  std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
  ASSERT_TRUE(page);
  document->setRenderHint(Poppler::Document::Antialiasing);
  document->setRenderHint(Poppler::Document::TextAntialiasing);
  compare(page->renderToImage(96, 96).convertToFormat(QImage::Format_RGB32), "pdf", 0.02);

  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  ASSERT_FALSE(gs.isEmpty()) << "Ghostscript renders the EPS";
  const QString epsPng = dir_.filePath(QStringLiteral("page-eps.png"));
  QProcess run;
  run.start(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r96", "-sDEVICE=png16m",
                 "-dGraphicsAlphaBits=4", "-dTextAlphaBits=4", "-sOutputFile=" + epsPng, eps});
  ASSERT_TRUE(run.waitForFinished(60000));
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  compare(QImage(epsPng).convertToFormat(QImage::Format_RGB32), "eps", 0.03);

  const QImage raster = QImage(png).convertToFormat(QImage::Format_RGB32);
  compare(raster, "png", 0.02);
  const pwtest::BlockDifference fine = pwtest::CompareAveraged(window, raster, 2, 32);
  std::printf("png: after 2 x 2 averaging %d of %d pixels (%.2f %%) differ by more than 32, at most by %d\n",
              fine.differing, fine.blocks, fine.share() * 100, fine.worst);
  EXPECT_LE(fine.share(), 0.01) << "the PNG's texts and outlines where the window's are";
}

}  // namespace
