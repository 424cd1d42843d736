// Pages as the window shows them and as their EPS and metafiles draw them, started as pw7 starts:
// one page of objects (the sample's column chart with error bars and its line chart, rectangles
// with every gradient, an oval, a line, lines of five widths and a text with Japanese typed
// through the input method), and one page per chart type of the gallery made from its sample
// data. Each page is exported through the export command as PNG at 120 dpi (the window's drawing,
// which the older likeness test holds to the window itself), as EPS, rendered by Ghostscript at
// 120 dpi, and as WMF and EMF, drawn by libwmf's wmf2gd and by libemf2svg with librsvg where they
// are installed; every render is held to the PNG.
//
// Tolerance: the render is the page's size and its ink's box lies within 3 pixels of the PNG's
// on each side (6 for the metafiles, whose readers set texts in their own, bolder fonts); after
// 4 x 4 averaging at most 3 % of the averaged pixels of a chart type's EPS are apart from the
// PNG's by more than 32 in a channel (3.5 % for the page of objects, whose thin lines and texts
// Ghostscript anti-aliases its own way; 8 % for the metafiles, drawn without anti-aliasing);
// inside every solid, saturated area the render's 5 x 5 mean is within 8 a channel of the PNG's
// colour; at nine points of each gradient within 12; each line's ink across it within half a
// pixel of the window's.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <string>

#include "chart/series_fill.h"
#include "core/commands.h"
#include "draw/page_coords.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/richedit/rich_edit_control.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/dialogs/error_bars_dlg.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd_input.h"
#include "objects/canvas_win.h"
#include "core/window_record.h"
#include "output/export_dialog.h"
#include "output/win_export.h"
#include "platform/messages/dispatch.h"
#include "tests/app/picture_compare.h"
#include "tests/app/slice_images.h"
#include "tests/app/started_program_menus.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/gallery_items.h"
#include "views/drawing_wnd.h"
#include "views/pw_view_chart_gallery.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int kDpi = 120;
constexpr UINT kCmdErrorBars = 32995;
// The metafile readers draw without anti-aliasing and set texts in their own fonts (bolder, and
// turned ones wider): more pixels apart, and ink boxes up to 6 pixels off.
constexpr double kMetafileShare = 0.08;
constexpr int kSolidHalf = 5, kSolidMargin = 8, kRenderRadius = 2;

struct Figures {
  double share = 0;
  int edge = 0, solid = 0, solidPoints = 0;
};

class EpsLikenessTable : public pwtest::StartedProgramMenus {
 protected:
  void TearDown() override {
    SetChartGalleryRunner_seam(nullptr);
    StartedProgramMenus::TearDown();
  }
  // The page window has nothing left to paint.
  bool Painted() { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }
  void WaitPainted() { EXPECT_TRUE(pwtest::PumpUntil([&] { return Painted(); })) << "the page was painted"; }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  QWidget* Page() { return Wnd()->GetWidget(); }
  QPoint AtPoints(int32_t v, int32_t h) {
    Point p{};
    LPtToPt(Port(), LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  void Click(QPoint at) {
    QTest::mouseClick(Page(), Qt::LeftButton, Qt::NoModifier, at);
    WaitPainted();
    // The next click must not make a double click with this one: the time is what is waited for.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
  }
  void Drag(QPoint from, QPoint to) {
    pwtest::DragWhileTracked(Page(), from, {from + (to - from) * 1 / 4, from + (to - from) * 2 / 4, from + (to - from) * 3 / 4, to});
    pwmessages::DispatchWaiting();
    WaitPainted();
  }
  void ChooseTool(int tool) {
    CPaletteBar* bar = Main()->GetPaletteBar();
    QAction* action = bar->GetButtonAction(bar->CommandToIndex(CPaletteBar::ToolToCommand(tool)));
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(bar->GetToolBar()->widgetForAction(action), Qt::LeftButton);
    ASSERT_TRUE(pwtest::PumpUntil([&] { return bar->GetCurrentTool() == tool; })) << "the tool is chosen";
  }
  int SelectedCount() { return CountObjects(GetPortObjectList(Port()), true); }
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
  // A shape drawn with the palette's tool over the page rectangle (points), then the attributes
  // of the mask given to it as the format sheet gives them.
  void DrawShape(int tool, int32_t top, int32_t left, int32_t bottom, int32_t right, uint32_t mask,
                 const ObjectAttributes& attributes) {
    ChooseTool(tool);
    const int before = CountObjects(GetPortObjectList(Port()), false);
    Drag(AtPoints(top, left), AtPoints(bottom, right));
    ASSERT_TRUE(pwtest::PumpUntil([&] { return CountObjects(GetPortObjectList(Port()), false) == before + 1; }))
        << "the drag drew the shape";
    if (mask) Wnd()->GetCanvas()->ApplyAttributesToSelection(mask, &attributes);
    WaitPainted();
  }
  // The whole page through the export command, its dialog answered.
  bool Export(const QString& path, int32_t filterIndex) {
    modal_ = [=](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CExportDlg")) return IDOK;
      auto* dialog = static_cast<CExportDlg*>(r.dialog);
      dialog->path = path;
      dialog->filterIndex = filterIndex;
      dialog->selectionKind = 2;
      if (dialog->exporter) dialog->exporter->setResolution(Fixed(uint32_t(kDpi) << 16));
      return IDOK;
    };
    PWWinExport exporter;
    const bool done = exporter.ExportCanvas(Wnd()->GetCanvas());
    modal_ = nullptr;
    // What the dialog covered is painted again before the next export reads the page.
    WaitPainted();
    return done && QFileInfo::exists(path);
  }
  QImage RenderEps(const QString& eps) {
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty()) return QImage();
    const QString png = eps + QStringLiteral(".png");
    QProcess run;
    run.start(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", QStringLiteral("-r%1").arg(kDpi),
                   "-sDEVICE=png16m", "-dGraphicsAlphaBits=4", "-dTextAlphaBits=4", "-sOutputFile=" + png, eps});
    if (!run.waitForFinished(120000) || run.exitCode() != 0) {
      ADD_FAILURE() << run.readAllStandardError().toStdString();
      return QImage();
    }
    return QImage(png).convertToFormat(QImage::Format_RGB32);
  }
  // A metafile drawn by an independent reader at the PNG's size: libwmf's wmf2gd for a Windows
  // metafile, libemf2svg's converter and librsvg for an enhanced one. Null when the reader is not
  // installed.
  QImage RenderMetafile(const QString& file, QSize size) {
    const bool wmf = file.endsWith(QLatin1String(".wmf"));
    const QString png = file + QStringLiteral(".png");
    QProcess run;
    if (wmf) {
      const QString reader = QStandardPaths::findExecutable(QStringLiteral("wmf2gd"));
      if (reader.isEmpty()) return QImage();
      run.start(reader, {"-t", "png", QStringLiteral("--maxwidth=%1").arg(size.width()),
                         QStringLiteral("--maxheight=%1").arg(size.height()), "--maxsize", "-o", png, file});
      if (!run.waitForFinished(120000)) return QImage();
    } else {
      const QString reader = QStandardPaths::findExecutable(QStringLiteral("emf2svg-conv")),
                    svg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
      if (reader.isEmpty() || svg.isEmpty()) return QImage();
      run.start(reader, {"-i", file, "-o", file + ".svg"});
      if (!run.waitForFinished(120000)) return QImage();
      QProcess draw;
      draw.start(svg, {"-w", QString::number(size.width()), "-h", QString::number(size.height()), "-b", "white",
                       file + ".svg", "-o", png});
      if (!draw.waitForFinished(120000)) return QImage();
    }
    const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(image.isNull()) << file.toStdString() << " " << run.readAllStandardError().toStdString();
    return image;
  }
  // The figures of a render against the window's picture (the PNG).
  Figures Compare(const QImage& window, const QImage& render, const QString& name) {
    Figures f;
    const pwtest::Likeness l = pwtest::Measure(window, render);
    f.share = l.averaged.share();
    f.edge = std::max({std::abs(l.left), std::abs(l.top), std::abs(l.right), std::abs(l.bottom)});
    const std::vector<QPoint> coloured = pwtest::SolidColourPoints(window, kSolidHalf, kSolidMargin);
    f.solidPoints = int(coloured.size());
    for (QPoint at : coloured)
      f.solid = std::max(f.solid, pwtest::ChannelDistance(pwtest::PixelAt(window, at), pwtest::Mean(render, at, kRenderRadius)));
    std::printf("%s: %.2f %% apart, edges %d px, %d solid points at most %d apart\n", name.toUtf8().constData(),
                f.share * 100, f.edge, f.solidPoints, f.solid);
    const QString shots = qEnvironmentVariable("PW_LIVE_SHOTS");
    if (!shots.isEmpty()) render.save(QDir(shots).filePath(name + ".png"));
    return f;
  }
  // The page as PNG, WMF and EMF; each metafile that a reader draws held to the PNG.
  void ExportAndCompareMetafiles(const QString& name, double share) {
    const QString png = dir_.filePath(name + ".png"), wmf = dir_.filePath(name + ".wmf"),
                  emf = dir_.filePath(name + ".emf");
    ASSERT_TRUE(Export(png, 9));
    ASSERT_TRUE(Export(wmf, 4));
    ASSERT_TRUE(Export(emf, 3));
    const QImage window = QImage(png).convertToFormat(QImage::Format_RGB32);
    int drawn = 0;
    for (const QString& file : {wmf, emf}) {
      const QImage render = RenderMetafile(file, window.size());
      if (render.isNull()) continue;
      ++drawn;
      SCOPED_TRACE(file.toStdString());
      const Figures f = Compare(window, render, name + (file == wmf ? "-wmf" : "-emf"));
      EXPECT_LE(f.edge, 6);
      EXPECT_LE(f.share, share);
      EXPECT_LE(f.solid, 8);
    }
    if (drawn == 0) GTEST_SKIP() << "no metafile reader (wmf2gd, emf2svg-conv with rsvg-convert) is installed";
  }
  // The page exported both ways; the figures of the EPS against the PNG.
  Figures ExportAndCompare(const QString& name) {
    Figures f;
    const QString png = dir_.filePath(name + ".png"), eps = dir_.filePath(name + ".eps");
    EXPECT_TRUE(Export(png, 9)) << "the PNG encoder is the ninth type";
    EXPECT_TRUE(Export(eps, 1));
    const QImage window = QImage(png).convertToFormat(QImage::Format_RGB32);
    const QImage render = RenderEps(eps);
    const QString shots = qEnvironmentVariable("PW_LIVE_SHOTS");
    if (!shots.isEmpty()) {
      for (const auto& [from, to] : {std::pair{png, name + "-png.png"}, std::pair{eps, name + ".eps"}}) {
        QFile::remove(QDir(shots).filePath(to));
        QFile::copy(from, QDir(shots).filePath(to));
      }
      render.save(QDir(shots).filePath(name + "-eps.png"));
    }
    if (window.isNull() || render.isNull()) {
      ADD_FAILURE() << "no picture";
      return f;
    }
    const pwtest::Likeness l = pwtest::Measure(window, render);
    f.share = l.averaged.share();
    f.edge = std::max({std::abs(l.left), std::abs(l.top), std::abs(l.right), std::abs(l.bottom)});
    const std::vector<QPoint> coloured = pwtest::SolidColourPoints(window, kSolidHalf, kSolidMargin);
    f.solidPoints = int(coloured.size());
    for (QPoint at : coloured)
      f.solid = std::max(f.solid, pwtest::ChannelDistance(pwtest::PixelAt(window, at), pwtest::Mean(render, at, kRenderRadius)));
    std::printf("%s: %.2f %% apart, edges %d px, %d solid points at most %d apart\n", name.toUtf8().constData(),
                f.share * 100, f.edge, f.solidPoints, f.solid);
    return f;
  }
  void MakeFromGallery(int32_t type) {
    ChartGalleryResult given;
    given.chartType = type;
    given.mode = true;
    given.keepChart = true;
    given.target = kGalleryNewCanvas;
    SetChartGalleryRunner_seam([given](CPWView*, int, ChartGalleryResult* out) {
      *out = given;
      return intptr_t(IDOK);
    });
    CDrawingWnd* before = Wnd();
    ASSERT_TRUE(Choose(QStringLiteral("グラフ"), ID_PW_CHART_GALLERY));
    ASSERT_TRUE(pwtest::PumpUntil([&] { return Wnd() != before && Painted(); })) << "the new canvas is drawn";
  }
};


// Every direction of the band gradient and every other gradient kind, from magenta to black, as
// the colours page of the format sheet sets them.
struct GradientCase {
  const char* name;
  uint8_t kind, centre;  // the gradient byte (bit 7: the current numbering) and its centre steps
};
constexpr GradientCase kGradients[] = {
    {"band from the top left", 0x81, 0x00},    {"band from the top right", 0x81, 0x0E},
    {"band from the bottom left", 0x81, 0xE0}, {"band from the bottom right", 0x81, 0xEE},
    {"band from the top", 0x81, 0x07},         {"band from the bottom", 0x81, 0xE7},
    {"band from the left", 0x81, 0x70},        {"band from the right", 0x81, 0x7E},
    {"double band from the left", 0x8C, 0x70}, {"double band from the top", 0x8C, 0x07},
    {"radial from the top left", 0x82, 0x00},  {"radial from the middle", 0x82, 0x77},
    {"box", 0x83, 0x77},                       {"ellipse", 0x84, 0x77},
    {"diamond", 0x85, 0x77},                   {"star", 0x86, 0x77},
};

// Lines across the page's left margin, 1/256 point wide.
constexpr int16_t kLineWidths[] = {64, 128, 256, 512, 1024};
int32_t LineAt(int i) { return 390 + i * 40; }

// The ink across a horizontal line at x, in pixels of full black.
double InkAcross(const QImage& image, int x, int y) {
  double ink = 0;
  for (int dy = -8; dy <= 8; ++dy) ink += (255 - qGray(pwtest::PixelAt(image, QPoint(x, y + dy)))) / 255.0;
  return ink;
}

// Where case i's rectangle lies on the page, in points: two rows of eight under the charts.
QRect GradientBox(int i) { return QRect(40 + (i % 8) * 68, 612 + (i / 8) * 70, 58, 56); }

// The page of objects: the sample's column and line charts, the gradients, an oval, lines of
// five widths and a text with Japanese typed through the input method.
class ObjectsPage : public EpsLikenessTable {
 protected:
  void MakePage() {
    // Series filled solidly: a tint pattern is a dither in the window and a mixed colour in the EPS.
    SetSeriesFillPreference(1);
    ASSERT_TRUE(StartWithSample());
    WaitPainted();
    ChooseTool(kToolSelection);
    // The sample's pie goes: its wedges keep their tint patterns, which the window dithers.
    Click(AtPoints(486, 306));
    ASSERT_EQ(SelectedCount(), 1);
    QTest::keyClick(Page(), Qt::Key_Delete);
    ASSERT_TRUE(pwtest::PumpUntil([&] { return SelectedCount() == 0 && Painted(); })) << "the pie is deleted";
    Click(AtPoints(790, 600));
    // Error bars on the column chart's first series, through the Chart menu's dialog.
    Click(AtPoints(72 + 228 / 4, 111));
    bool errorBars = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.resourceId != int(kErrorBarsTemplate)) return IDCANCEL;
      auto& d = *static_cast<CDlgErrorBars*>(static_cast<CDialog*>(r.dialog));
      auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2)); };
      click(d.YPage().GetDlgItem(kDimShown));
      click(d.YPage().Radio(kSideEqual).GetWidget());
      click(d.GetDlgItem(IDOK));
      errorBars = true;
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(QStringLiteral("グラフ"), kCmdErrorBars));
    modal_ = nullptr;
    ASSERT_TRUE(errorBars);
    WaitPainted();
    Click(AtPoints(790, 600));
    const int magenta = ColourIndexOf(10000, 0, 10000), black = ColourIndexOf(0, 0, 0);
    ASSERT_GE(magenta, 0);
    ASSERT_GE(black, 0);
    for (size_t i = 0; i < std::size(kGradients); ++i) {
      ObjectAttributes a{};
      a.fillColor = uint8_t(magenta);
      a.fillBackColor = uint8_t(black);
      a.fillMode = kGradients[i].kind;
      a.fillParam1 = kGradients[i].centre;
      a.fillParam2 = 80;
      const QRect r = GradientBox(int(i));
      DrawShape(kToolRectangle, r.top(), r.left(), r.top() + r.height(), r.left() + r.width(),
                kAttrPatternGroup | kAttrFillColor | kAttrFillBackColor, a);
    }
    ObjectAttributes plain{};
    DrawShape(kToolOval, 480, 470, 530, 580, 0, plain);
    DrawShape(kToolLine, 540, 470, 600, 580, 0, plain);
    for (size_t i = 0; i < std::size(kLineWidths); ++i) {
      ObjectAttributes width{};
      width.lineWidth = kLineWidths[i];
      DrawShape(kToolLine, LineAt(int(i)), 40, LineAt(int(i)), 130, kAttrLineWidth, width);
    }
    {
      // A rounded rectangle filled solidly, a rectangle filled with a bitmap pattern, and two
      // dashed lines, one wide with round caps.
      ObjectAttributes solid{};
      solid.fillColor = uint8_t(magenta);
      solid.fillPattern = 3;
      DrawShape(kToolRoundRect, 390, 170, 440, 260, kAttrFillColor | kAttrFillPattern, solid);
      ObjectAttributes pattern{};
      pattern.fillColor = uint8_t(black);
      pattern.fillPattern = 10;
      DrawShape(kToolRectangle, 390, 290, 440, 380, kAttrFillColor | kAttrFillPattern, pattern);
      ObjectAttributes dashed{};
      dashed.lineStyle = 2;
      DrawShape(kToolLine, 470, 170, 470, 380, kAttrLineStyle, dashed);
      dashed.lineStyle = 0x40 | 3;
      dashed.lineWidth = 768;
      DrawShape(kToolLine, 500, 170, 500, 380, kAttrLineStyle | kAttrLineWidth, dashed);
    }
    ChooseTool(kToolSelection);
    Click(AtPoints(790, 600));
    {
      auto* canvas = dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas());
      ASSERT_NE(canvas, nullptr);
      const QPoint at = AtPoints(334, 40);
      const LPoint point{at.y(), at.x()};
      canvas->CreateTextAtPoint(&point);
      const auto editorOf = [] { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); };
      pwtest::PumpUntil([&] { return editorOf() && editorOf()->isVisible(); });
      pwrichedit::RichEditControl* editor = editorOf();
      ASSERT_TRUE(editor && editor->isVisible());
      // The Japanese through the input method, as a person types it.
      QInputMethodEvent compose(QStringLiteral("にほんごのてきすと"), {});
      QApplication::sendEvent(editor, &compose);
      QInputMethodEvent commit;
      commit.setCommitString(QStringLiteral("日本語のテキスト"));
      QApplication::sendEvent(editor, &commit);
      QTest::keyClicks(editor, QStringLiteral(" 2024"));
      pwtest::PumpUntil([&] { return editor->toPlainText().endsWith(QStringLiteral("日本語のテキスト 2024")); });
      ChooseTool(kToolSelection);
      Click(AtPoints(790, 600));
    }
    ASSERT_EQ(SelectedCount(), 0);
  }
};

TEST_F(ObjectsPage, TheEpsDrawsEveryObjectKindAndGradientAsTheWindowDoes) {
  if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()) GTEST_SKIP() << "Ghostscript renders the EPS";
  MakePage();
  if (HasFatalFailure()) return;
  const Figures f = ExportAndCompare(QStringLiteral("objects"));
  EXPECT_LE(f.edge, 3);
  EXPECT_LE(f.share, 0.035);
  EXPECT_LE(f.solid, 8);
  // The gradients' colours at nine points of each rectangle.
  const QImage window(dir_.filePath("objects.png")), render(dir_.filePath("objects.eps.png"));
  const double px = kDpi / 72.0;
  int worst = 0;
  for (size_t i = 0; i < std::size(kGradients); ++i) {
    const QRect r = GradientBox(int(i));
    int caseWorst = 0;
    QPoint worstAt;
    for (double fy : {0.2, 0.5, 0.8})
      for (double fx : {0.2, 0.5, 0.8}) {
        const QPoint at(int((r.left() + r.width() * fx) * px), int((r.top() + r.height() * fy) * px));
        const int d = pwtest::ChannelDistance(pwtest::Mean(window.convertToFormat(QImage::Format_RGB32), at, kRenderRadius),
                                              pwtest::Mean(render.convertToFormat(QImage::Format_RGB32), at, kRenderRadius));
        if (d > caseWorst) caseWorst = d, worstAt = at;
      }
    std::printf("%s: at most %d a channel apart\n", kGradients[i].name, caseWorst);
    EXPECT_LE(caseWorst, 12) << kGradients[i].name << " at " << worstAt.x() << "," << worstAt.y();
    worst = std::max(worst, caseWorst);
  }
  std::printf("gradients: at most %d a channel apart\n", worst);
  // Each line's width: the ink across it, the EPS's within half a pixel of the window's (the
  // rasteriser's anti-aliasing adds about a third of a pixel to a stroke).
  for (size_t i = 0; i < std::size(kLineWidths); ++i) {
    const QPoint at(int(85 * px), int(LineAt(int(i)) * px));
    const double shown = InkAcross(window, at.x(), at.y()), drawn = InkAcross(render, at.x(), at.y());
    std::printf("line %.2f pt (%.2f px): window %.2f px, EPS %.2f px\n", kLineWidths[i] / 256.0,
                kLineWidths[i] / 256.0 * px, shown, drawn);
    EXPECT_NEAR(drawn, shown, 0.5) << kLineWidths[i] / 256.0 << " pt";
  }
}

class EpsGalleryTypes : public EpsLikenessTable, public ::testing::WithParamInterface<int32_t> {};

TEST_P(EpsGalleryTypes, TheEpsDrawsTheTypesPageAsTheWindowDoes) {
  if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()) GTEST_SKIP() << "Ghostscript renders the EPS";
  ASSERT_TRUE(StartWithSample());
  MakeFromGallery(GetParam());
  const Figures f = ExportAndCompare(QStringLiteral("type-%1").arg(GetParam(), 2, 10, QLatin1Char('0')));
  EXPECT_LE(f.edge, 3);
  EXPECT_LE(f.share, 0.03);
  EXPECT_LE(f.solid, 8);
}

std::vector<int32_t> GalleryTypeList() {
  std::vector<int32_t> out;
  for (const BuiltInGalleryRow& row : kBuiltInGalleryRows) out.push_back(row.chartType);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Gallery, EpsGalleryTypes, ::testing::ValuesIn(GalleryTypeList()),
                         [](const ::testing::TestParamInfo<int32_t>& i) { return "Type" + std::to_string(i.param); });

}  // namespace


namespace {

// The same page as a Windows and an enhanced metafile, drawn by readers that are not the
// program's: the gradients, the grids, the lines, the error bars and the texts all there.
TEST_F(ObjectsPage, TheMetafilesDrawThePageAsTheWindowDoes) {
  MakePage();
  if (HasFatalFailure()) return;
  ExportAndCompareMetafiles(QStringLiteral("objects-metafile"), kMetafileShare);
}

// The table chart's grid lines and cells, a column chart's bars and grid, a 3D chart's walls.
class MetafileGalleryTypes : public EpsLikenessTable, public ::testing::WithParamInterface<int32_t> {};

TEST_P(MetafileGalleryTypes, TheMetafilesDrawTheTypesPageAsTheWindowDoes) {
  ASSERT_TRUE(StartWithSample());
  MakeFromGallery(GetParam());
  ExportAndCompareMetafiles(QStringLiteral("metafile-type-%1").arg(GetParam(), 2, 10, QLatin1Char('0')), kMetafileShare);
}

INSTANTIATE_TEST_SUITE_P(Gallery, MetafileGalleryTypes, ::testing::Values(2, 8, 40, 74),
                         [](const ::testing::TestParamInfo<int32_t>& i) { return "Type" + std::to_string(i.param); });

}  // namespace
