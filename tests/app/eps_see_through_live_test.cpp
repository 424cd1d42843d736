// A see-through shape in an EPS shows what lies under it as the window does: an oval of a
// transparency drawn over a green rectangle, a red rectangle drawn over the oval and a thick line
// of the same transparency across the green, the page exported as EPS through the export command
// and rendered by Ghostscript at the window's 96 dpi. Where the oval lies over the green, over the
// paper and under the red, and where the line crosses the green and the paper, the render's
// colour is the window's (within 24 a channel, the likeness table's limit); the red rectangle
// above the oval is still a path of the file, after the image the oval is shown through, and a
// page of opaque shapes holds no image at all. A see-through oval grouped with the rectangle under
// it shows the same.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>

#include <string>
#include <vector>

#include "draw/page_coords.h"
#include "objects/canvas_win.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/export_dialog.h"
#include "output/win_export.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "tests/app/picture_compare.h"
#include "tests/app/slice_images.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd_input.h"

namespace {

constexpr int kColourApart = 24, kRenderRadius = 2;

struct SeeThroughCase {
  const char* name;
  uint8_t transparency;  // percent
};

void PrintTo(const SeeThroughCase& c, std::ostream* out) { *out << c.name; }

struct Sample {
  const char* where;
  QPoint at;
};

class EpsSeeThroughPage : public pwtest::StartedProgramMenus {
 protected:
  void TearDown() override {
    ResetDrawingWndInputState();
    StartedProgramMenus::TearDown();
  }
  QWidget* PageWidget() { return Wnd()->GetWidget(); }
  // The page window has nothing left to paint.
  bool Painted() { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }
  void WaitPainted() { EXPECT_TRUE(pwtest::PumpUntil([&] { return Painted(); })) << "the page was painted"; }
  int SelectedCount() { return CountObjects(GetPortObjectList(Port()), true); }
  void ChooseTool(int tool) {
    CPaletteBar* bar = Main()->GetPaletteBar();
    QAction* action = bar->GetButtonAction(bar->CommandToIndex(CPaletteBar::ToolToCommand(tool)));
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(bar->GetToolBar()->widgetForAction(action), Qt::LeftButton);
    ASSERT_TRUE(pwtest::PumpUntil([&] { return bar->GetCurrentTool() == tool; })) << "the tool is chosen";
  }
  // A shape dragged out with the tool, then the attributes of the mask given to it.
  void Shape(int tool, QPoint from, QPoint to, uint32_t mask, const ObjectAttributes& a) {
    ChooseTool(tool);
    const int before = CountObjects(GetPortObjectList(Port()), false);
    std::vector<QPoint> path;
    for (int i = 1; i <= 4; ++i) path.push_back(from + (to - from) * i / 4);
    pwtest::DragWhileTracked(PageWidget(), from, std::move(path));
    pwmessages::DispatchWaiting();
    ASSERT_TRUE(pwtest::PumpUntil([&] {
      return CountObjects(GetPortObjectList(Port()), false) == before + 1 && SelectedCount() == 1 && Painted();
    })) << "the drag drew the shape, selected";
    ObjectAttributes copy = a;
    Wnd()->GetCanvas()->ApplyAttributesToSelection(mask, &copy);
    WaitPainted();
  }
  void ClearAndDeselect(bool clear) {
    ChooseTool(kToolSelection);
    if (clear) {
      const int all = CountObjects(GetPortObjectList(Port()), false);
      QTest::keyClick(PageWidget(), Qt::Key_A, Qt::ControlModifier);
      ASSERT_TRUE(pwtest::PumpUntil([&] { return SelectedCount() == all; })) << "all selected";
      QTest::keyClick(PageWidget(), Qt::Key_Delete);
      ASSERT_TRUE(pwtest::PumpUntil([&] { return CountObjects(GetPortObjectList(Port()), false) == 0 && Painted(); }))
          << "the page cleared";
    } else {
      QTest::mouseClick(PageWidget(), Qt::LeftButton, Qt::NoModifier, AtPoints(770, 590));
      ASSERT_TRUE(pwtest::PumpUntil([&] { return SelectedCount() == 0 && Painted(); })) << "nothing selected";
    }
  }
  // The render's colour at each sample is the window's.
  static void ExpectColoursOfWindow(const QImage& window, const QImage& render, const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
      const QRgb shown = pwtest::Mean(window, s.at, kRenderRadius), drawn = pwtest::Mean(render, s.at, kRenderRadius);
      EXPECT_LE(pwtest::ChannelDistance(shown, drawn), kColourApart)
          << s.where << ": window " << std::hex << shown << ", EPS " << drawn;
    }
  }
  static QByteArray Text(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // A green rectangle, the oval over it with the transparency given, a red rectangle over both.
  void BuildPage(uint8_t transparency) {
    ClearAndDeselect(true);
    ObjectAttributes a{};
    a.fillColor = 3;  // green
    Shape(kToolRectangle, AtPoints(100, 80), AtPoints(260, 300), kAttrFillColor, a);
    a.fillColor = 4;  // blue
    a.attrByte15 = transparency;
    Shape(kToolOval, AtPoints(160, 200), AtPoints(320, 460), kAttrFillColor | kAttrByte15, a);
    a = ObjectAttributes{};
    a.fillColor = 2;  // red
    Shape(kToolRectangle, AtPoints(220, 380), AtPoints(290, 440), kAttrFillColor, a);
    // A thick line across the green and out onto the paper: its stroke is what shows.
    a = ObjectAttributes{};
    a.lineColor = 4;
    a.lineWidth = 10 * 256;
    a.attrByte15 = transparency;
    Shape(kToolLine, AtPoints(130, 40), AtPoints(130, 340), kAttrLineColor | kAttrLineWidth | kAttrByte15, a);
    ClearAndDeselect(false);
  }
  QImage Window() { return PageAreaImage(); }
  // The whole page written as EPS through the export command, at the window's resolution.
  bool ExportEps(const QString& path) {
    modal_ = [=](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CExportDlg")) return IDOK;
      auto* dialog = static_cast<CExportDlg*>(r.dialog);
      dialog->path = path;
      dialog->filterIndex = 1;
      dialog->selectionKind = 2;
      if (dialog->exporter) dialog->exporter->setResolution(Fixed(96u << 16));
      return IDOK;
    };
    PWWinExport exporter;
    const bool done = exporter.ExportCanvas(Wnd()->GetCanvas());
    modal_ = nullptr;
    WaitPainted();
    return done && QFileInfo::exists(path);
  }
  // As the likeness table renders an EPS: Ghostscript at 96 dpi with no fonts of the system's.
  static QImage RenderEps(const QString& eps) {
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    const QString png = eps + QStringLiteral(".png"), config = eps + QStringLiteral(".fonts.conf");
    QFile conf(config);
    if (gs.isEmpty() || !conf.open(QIODevice::WriteOnly)) return QImage();
    conf.write("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    conf.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(gs, {"-dSAFER", "-dBATCH", "-dNOPAUSE", "-dNOPLATFONTS", "-dEPSCrop", "-r96", "-sDEVICE=png16m",
                   "-dGraphicsAlphaBits=4", "-dTextAlphaBits=4", "-sOutputFile=" + png, eps});
    if (!run.waitForFinished(120000) || run.exitCode() != 0) return QImage();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
  }
};

class EpsSeeThrough : public EpsSeeThroughPage, public ::testing::WithParamInterface<SeeThroughCase> {};

TEST_P(EpsSeeThrough, TheOverlapIsTheWindowsColour) {
  if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()) GTEST_SKIP() << "no Ghostscript";
  const SeeThroughCase c = GetParam();
  ASSERT_TRUE(StartWithSample());
  WaitPainted();
  BuildPage(c.transparency);
  if (HasFatalFailure()) return;
  ASSERT_EQ(CountObjects(GetPortObjectList(Port()), false), 4) << "the four shapes";
  const QImage window = Window();
  ASSERT_FALSE(window.isNull());
  const QString eps = dir_.filePath(QStringLiteral("page.eps"));
  ASSERT_TRUE(ExportEps(eps));
  const QImage render = RenderEps(eps);
  ASSERT_FALSE(render.isNull()) << "Ghostscript draws the EPS";
  ASSERT_EQ(render.size(), window.size());
  // With PW_LIVE_SHOTS set the pictures and the file are kept there.
  if (const QString shots = qEnvironmentVariable("PW_LIVE_SHOTS"); !shots.isEmpty()) {
    const QString stem = QDir(shots).filePath(QStringLiteral("see-through-") + QString::fromLatin1(c.name));
    window.save(stem + QStringLiteral("-window.png"));
    render.save(stem + QStringLiteral("-eps.png"));
    QFile::remove(stem + QStringLiteral(".eps"));
    QFile::copy(eps, stem + QStringLiteral(".eps"));
  }

  ExpectColoursOfWindow(window, render, {
      {"the oval over the green", AtPoints(220, 260)},
      {"the oval over the paper", AtPoints(300, 330)},
      {"the green alone", AtPoints(140, 120)},
      {"the red over the oval", AtPoints(255, 410)},
      {"the line over the green", AtPoints(130, 200)},
      {"the line over the paper", AtPoints(130, 60)},
  });
  const QByteArray text = Text(eps);
  ASSERT_FALSE(text.isEmpty());
  const bool seeThrough = c.transparency > 0;
  const QByteArray imageComment = "% Flattened";
  EXPECT_EQ(text.count(imageComment), seeThrough ? 2 : 0) << "an image for the oval and one for the line";
  if (seeThrough) {
    // The red rectangle above the oval comes after the oval's image, as a path of its own.
    const qsizetype image = text.indexOf(imageComment), red = text.lastIndexOf("% Rect");
    EXPECT_GT(red, image);
    EXPECT_TRUE(text.mid(red).contains(" m\r")) << "drawn as a path";
    EXPECT_EQ(text.count("undef\r"), 2) << "each image forgotten after its object";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EpsSeeThrough,
                         ::testing::Values(SeeThroughCase{"opaque", 0}, SeeThroughCase{"quarter", 25},
                                           SeeThroughCase{"half", 50}, SeeThroughCase{"three_quarters", 75}),
                         [](const ::testing::TestParamInfo<SeeThroughCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// A see-through oval grouped with the rectangle under it: the member is written inside the
// group's writing, and the image is the page up to the group.
TEST_F(EpsSeeThroughPage, AGroupsSeeThroughMemberShowsWhatLiesUnderIt) {
  if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()) GTEST_SKIP() << "no Ghostscript";
  ASSERT_TRUE(StartWithSample());
  WaitPainted();
  ClearAndDeselect(true);
  ObjectAttributes a{};
  a.fillColor = 3;
  Shape(kToolRectangle, AtPoints(100, 80), AtPoints(260, 300), kAttrFillColor, a);
  a.fillColor = 4;
  a.attrByte15 = 50;
  Shape(kToolOval, AtPoints(160, 200), AtPoints(320, 460), kAttrFillColor | kAttrByte15, a);
  ChooseTool(kToolSelection);
  QTest::keyClick(PageWidget(), Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return SelectedCount() == 2; })) << "both selected";
  QTest::keyClick(PageWidget(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
  pwtest::PumpUntil([&] { return CountObjects(GetPortObjectList(Port()), false) == 1 && Painted(); });
  ClearAndDeselect(false);
  ASSERT_EQ(CountObjects(GetPortObjectList(Port()), false), 1) << "one group";
  const QImage window = Window();
  ASSERT_FALSE(window.isNull());
  const QString eps = dir_.filePath(QStringLiteral("group.eps"));
  ASSERT_TRUE(ExportEps(eps));
  const QImage render = RenderEps(eps);
  ASSERT_FALSE(render.isNull()) << "Ghostscript draws the EPS";
  ExpectColoursOfWindow(window, render, {{"the oval over the green", AtPoints(220, 260)},
                                         {"the oval over the paper", AtPoints(300, 330)},
                                         {"the green alone", AtPoints(140, 120)}});
  EXPECT_EQ(Text(eps).count("% Flattened"), 1) << "one image, for the oval";
}

}  // namespace
