// Every page a person makes, printed and exported as the window shows it: one row a page, of the
// objects the drawing tools make with their fills and lines, a pictograph fill and a pasted
// picture, and of every chart type of the
// gallery made from its sample data; and pages of objects turned and flipped through 書式 › 回転
// and 反転 (texts, a bullet text, shapes with a gradient, an arc, a polygon, lines with an arrow,
// a pictograph fill, a group), of shadowed texts, of see-through shapes and a see-through line,
// and the schedule chart with its time line's ticks set on the two axis pages of that chart, and
// wide lines, whose strokes are as thick in each output as in the window; texts in colours, a
// highlighted text, a framed and filled text box, large and small texts, paragraphs set left,
// centred and right; arrows with each head and size, dashed lines with round ends; a pasted
// metafile and a pasted bitmap scaled by its handle; and a page output while the window shows it
// at another zoom, which the outputs do not follow; a page over the common background, with a
// layout applied from the layout bar. Each
// page is printed to a PDF file (キャンバスの印刷, at
// 300 dpi), exported as PDF and as PNG through the export command; the PDFs are rendered by Poppler
// at the window's 96 dpi and every render is held to the window's picture.
//
// Tolerance: each edge of a render's ink box within 3 pixels of the window's; after 4 x 4
// averaging at most 4 % of the averaged pixels of the printed and the exported PDF, and 1 % of the
// PNG's, apart from the window's by more than 32 in a channel; inside the solid, saturated areas of
// the window the render's 5 x 5 mean within 24 a channel of the window's colour (the samples of
// a render whose edges lie a pixel off the window's still see the colour all round). A printed
// page holds as text what pdftotext finds of the page's own texts, and no image where the page
// has no picture. Every page is also exported as EPS and rendered by Ghostscript with no fonts
// but its own and the file's, and held to the window as the PDFs are. On the page of texts
// (plain, bold and underlined words, Japanese, a bulleted paragraph), each line's ink box lies
// within 1 pixel of the window's, at most 10 % of its averaged pixels are apart (15 % of the
// EPS's: Ghostscript draws small glyphs heavier than the window does); the underline lies under
// the same letters, the bullet's ink within a pixel of the window's. A page of italic and bold
// italic words in the default face, whose family has no such files, is held as the others are. The worst figures of each
// output are printed at the end of each row, with PW_LIVE_SHOTS set the pictures and files are
// kept there. Beside the table, a document of two pages is printed (two pages, each as the window
// shows it) and each page exported alone, and a landscape page is printed and exported wider than
// tall, held as the rows are.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QClipboard>
#include <QMimeData>
#include <QTextCharFormat>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <poppler-qt6.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <array>
#include <string>
#include <vector>

#include "core/commands.h"
#include "draw/page_coords.h"
#include "objects/canvas_win.h"
#include "objects/kinds/line_shapes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/export_dialog.h"
#include "ui/axis/axis_appearance.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "ui/layout/layout_doc_template.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_apply_view.h"
#include "ui/layout/lyt_doc.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_timeline.h"
#include "views/drawing_wnd_chart_menu.h"
#include "views/rotation_dlg.h"
#include "output/win_export.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/mfc/print_dialog.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/picture_compare.h"
#include "tests/app/slice_images.h"
#include "tests/app/started_program_menus.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/controls/text_bar.h"
#include "tests/text/bullet_fixture.h"
#include "text/styled/bullet_text.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"
#include "toolbox/fonts.h"
#include "ui/format/palette_bar.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/gallery_items.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view_chart_gallery.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int kSolidHalf = 5, kSolidMargin = 8, kRenderRadius = 2;
constexpr int kEdgePixels = 3, kColourApart = 24;
constexpr double kPdfShare = 0.04, kPngShare = 0.01;
// A text's line within a pixel of the window's; at most this share of its averaged pixels apart.
constexpr int kTextEdgePixels = 1;
constexpr double kTextLineShare = 0.10, kEpsTextLineShare = 0.15;
constexpr UINT kButtonBold = ID_PW_TEXT_BOLD, kButtonUnderline = ID_PW_TEXT_UNDERLINE, kButtonItalic = ID_PW_TEXT_ITALIC;
constexpr UINT kButtonBullets = kTextEditBarBullets;
constexpr UINT kCmdZoomTwoThirds = 32938, kCmdNewCanvas = 32870;
constexpr UINT kCmdCommonBackground = 33011, kCmdEndBackground = 33068, kCmdLayoutWindow = 33050;
constexpr UINT kCmdTurnRight = 32961, kCmdTurnLeft = 32962, kCmdTurnByAngle = 32963, kCmdFlipUpDown = 33031,
               kCmdFlipAcross = 33032;

// What a row's page is made of.
enum class Page {
  Lines, Shapes, Fills, Curves, Text, ItalicText, BulletText, Group, Pictograph, Picture, Chart,
  // Turned and flipped through the format menu, one page a kind.
  TurnedText, TurnedBulletText, TurnedShapes, TurnedLines, TurnedPictograph, TurnedGroup,
  ShadowText, Transparent, ScheduleTicks,
  // Wide solid lines, whose strokes show how wide each output draws a line width.
  WideLines,
  // Texts in colours, a highlighted text, a framed and filled text box, texts large and small.
  ColourText,
  // Paragraphs of several lines set left, centred and right.
  AlignedText,
  // Arrows with a head at the start, the end and both, of two sizes; dashed lines with round
  // ends and with their dashes doubled and halved.
  Arrows,
  // A metafile picture pasted, and a pasted bitmap scaled by its handle.
  Metafile, ScaledPicture,
  // A page of shapes and a text, output while the window shows it at another zoom.
  Zoomed,
  // A rectangle drawn on the common background, a layout applied from the layout bar, a shape
  // of the page's own over them.
  LayoutBackground
};

struct Row {
  const char* name;
  Page page;
  int32_t chartType = 0;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

std::vector<Row> Rows() {
  std::vector<Row> rows = {{"lines", Page::Lines},   {"shapes", Page::Shapes}, {"fills", Page::Fills},
                           {"curves", Page::Curves}, {"text", Page::Text},     {"italictext", Page::ItalicText},
                           {"bullettext", Page::BulletText},
                           {"group", Page::Group},
                           {"pictograph", Page::Pictograph}, {"picture", Page::Picture},
                           {"turnedtext", Page::TurnedText}, {"turnedbullettext", Page::TurnedBulletText},
                           {"turnedshapes", Page::TurnedShapes}, {"turnedlines", Page::TurnedLines},
                           {"turnedpictograph", Page::TurnedPictograph},
                           {"turnedgroup", Page::TurnedGroup}, {"shadowtext", Page::ShadowText},
                           {"transparent", Page::Transparent}, {"scheduleticks", Page::ScheduleTicks, 21},
                           {"widelines", Page::WideLines}, {"colourtext", Page::ColourText},
                           {"alignedtext", Page::AlignedText}, {"arrows", Page::Arrows},
                           {"metafile", Page::Metafile}, {"scaledpicture", Page::ScaledPicture},
                           {"zoomed", Page::Zoomed}, {"layoutbackground", Page::LayoutBackground}};
  static std::vector<std::string> names;
  names.reserve(kBuiltInGalleryRows.size());
  for (const BuiltInGalleryRow& g : kBuiltInGalleryRows) {
    names.push_back("chart" + std::to_string(g.chartType));
    rows.push_back(Row{names.back().c_str(), Page::Chart, g.chartType});
  }
  return rows;
}

// The lines of text of a page of texts: bands of rows with ink, apart by at least 4 blank rows,
// each as wide as its ink.
std::vector<QRect> TextLines(const QImage& window) {
  std::vector<QRect> lines;
  int top = -1, blank = 0;
  const auto close = [&](int bottom) {
    if (top >= 0) lines.push_back(pwtest::NonWhiteBox(window.copy(0, top, window.width(), bottom - top + 1)).translated(0, top));
    top = -1;
  };
  for (int y = 1; y + 1 < window.height(); ++y) {
    const bool ink = !pwtest::NonWhiteBox(window.copy(1, y, window.width() - 2, 1)).isNull();
    if (ink) {
      if (top < 0) top = y;
      blank = 0;
    } else if (top >= 0 && ++blank >= 4) {
      close(y - blank);
    }
  }
  close(window.height() - 2);
  return lines;
}

// The longest run of dark pixels along row y, from x0 to x1: its start and length.
std::pair<int, int> DarkRun(const QImage& image, int y, int x0, int x1) {
  int best = 0, bestStart = -1, start = -1;
  for (int x = x0; x <= x1 + 1; ++x) {
    const bool dark = x <= x1 && qGray(pwtest::PixelAt(image, QPoint(x, y))) < 160;
    if (dark && start < 0) start = x;
    if (!dark && start >= 0) {
      if (x - start > best) best = x - start, bestStart = start;
      start = -1;
    }
  }
  return {bestStart, best};
}

// A line's underline: the row of its box with a dark run longer than any glyph's stroke.
constexpr int kUnderlineAtLeast = 16;
int UnderlineRow(const QImage& image, const QRect& line) {
  for (int y = line.bottom(); y >= line.top(); --y)
    if (DarkRun(image, y, line.left(), line.right()).second >= kUnderlineAtLeast) return y;
  return -1;
}

// A bulleted line's bullet: the ink of its band up to the first run of at least 4 blank columns;
// null when the band has none, or no ink after the gap (no bullet apart from its text).
QRect BulletBox(const QImage& image, const QRect& band) {
  const auto inkAt = [&](int x) { return !pwtest::NonWhiteBox(image.copy(x, band.top(), 1, band.height())).isNull(); };
  int first = -1, blank = 0, x = band.left();
  for (; x <= band.right(); ++x) {
    const bool ink = inkAt(x);
    if (ink && first < 0) first = x;
    if (first < 0) continue;
    blank = ink ? 0 : blank + 1;
    if (blank >= 4) break;
  }
  if (first < 0 || x > band.right()) return QRect();
  const int end = x - blank;
  bool after = false;
  for (int y = x; y <= band.right() && !after; ++y) after = inkAt(y);
  if (!after) return QRect();
  return pwtest::NonWhiteBox(image.copy(first, band.top(), end - first + 1, band.height())).translated(first, band.top());
}

// Each line of a page of texts where the window sets it, within a pixel, and drawn as the window
// draws it (its averaged pixels); the first line's underline under the same letters. With expect
// the figures are held, else only told.
bool TextLinesHold(const QImage& window, const QImage& render, const std::string& what, double share, bool expect) {
  bool holds = true;
  const auto check = [&](bool ok, const std::string& message) {
    if (expect) { EXPECT_TRUE(ok) << what << ": " << message; }
    holds = holds && ok;
  };
  const std::vector<QRect> lines = TextLines(window);
  check(lines.size() == 3u, "three texts of one line each");
  if (lines.size() != 3u) return false;
  for (const QRect& line : lines) {
    const QRect band = line.adjusted(-12, -6, 12, 6);
    const QRect shown = pwtest::NonWhiteBox(window.copy(band)), drawn = pwtest::NonWhiteBox(render.copy(band));
    const pwtest::BlockDifference d = pwtest::CompareAveraged(window.copy(band), render.copy(band));
    std::printf("%s line at %d: edges %d %d %d %d px apart, %.1f %% of its averaged pixels\n", what.c_str(), line.top(),
                drawn.left() - shown.left(), drawn.top() - shown.top(), drawn.right() - shown.right(),
                drawn.bottom() - shown.bottom(), d.share() * 100);
    check(bool(pwtest::BoxesWithin(shown, drawn, kTextEdgePixels)), "the line at " + std::to_string(line.top()));
    check(d.share() <= share, "the averaged pixels of the line at " + std::to_string(line.top()));
  }
  // The last text is a bulleted paragraph: its bullet apart from its words, where the window puts it.
  const QRect bulletBand = lines[2].adjusted(-12, -6, 12, 6);
  const QRect bullet = BulletBox(window, bulletBand), drawnBullet = BulletBox(render, bulletBand);
  std::printf("%s bullet: window %d,%d %dx%d; render %d,%d %dx%d\n", what.c_str(), bullet.x(), bullet.y(), bullet.width(),
              bullet.height(), drawnBullet.x(), drawnBullet.y(), drawnBullet.width(), drawnBullet.height());
  check(!bullet.isNull() && bullet.width() <= 8 && bullet.height() <= 8, "the window draws a bullet before the words");
  check(!drawnBullet.isNull() && bool(pwtest::BoxesWithin(bullet, drawnBullet, kTextEdgePixels)),
        "the bullet where the window draws it");
  const int under = UnderlineRow(window, lines[0]);
  check(under >= 0, "the window underlines a word");
  if (under < 0) return false;
  const auto [start, length] = DarkRun(window, under, lines[0].left(), lines[0].right());
  std::pair<int, int> found{-1, 0};
  int foundRow = -1;
  for (int y = under - kTextEdgePixels; y <= under + kTextEdgePixels; ++y)
    if (const auto run = DarkRun(render, y, lines[0].left() - 4, lines[0].right() + 4); run.second > found.second)
      found = run, foundRow = y;
  std::printf("%s underline: window row %d from %d, %d px; render row %d from %d, %d px\n", what.c_str(), under, start,
              length, foundRow, found.first, found.second);
  check(std::abs(found.first - start) <= 2, "the underline starts under its word");
  check(std::abs(found.second - length) <= 3, "the underline is as long as its word");
  return holds;
}

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Faults still open, by row and output: the check that meets one is skipped with its reason, and
// fails once the fault is gone so that the entry is taken off.
struct KnownFault {
  const char* row;
  const char* output;
  const char* reason;
};
constexpr std::array<KnownFault, 1> kKnownFaults{{
    {"widelines", "eps", "a level or upright line's PostScript pushes its ends out by half its width"},
}};
const KnownFault* KnownFaultOf(const char* row, const char* output) {
  for (const KnownFault& k : kKnownFaults)
    if (std::string(k.row) == row && std::string(k.output) == output) return &k;
  return nullptr;
}

class OutputLikenessTable : public pwtest::StartedProgramMenus, public ::testing::WithParamInterface<Row> {
 protected:
  void TearDown() override {
    SetChartGalleryRunner_seam(nullptr);
    ResetDrawingWndInputState();
    StartedProgramMenus::TearDown();
  }
  QWidget* PageWidget() { return Wnd()->GetWidget(); }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  Handle List() { return GetPortObjectList(Port()); }
  QPoint AtPoints(int32_t v, int32_t h) {
    Point p{};
    LPtToPt(Port(), LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  // The page window has nothing left to paint.
  bool Painted() { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }
  void WaitPainted() { EXPECT_TRUE(pwtest::PumpUntil([&] { return Painted(); })) << "the page is drawn"; }
  int Count() { return CountObjects(List(), false); }
  void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(PageWidget(), Qt::LeftButton, modifiers, at);
    WaitPainted();
    // The next click must not make a double click with this one: the time is what is waited for.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
  }
  void Drag(QPoint from, QPoint to, int steps = 4) {
    const int before = Count();
    std::vector<QPoint> path;
    for (int i = 1; i <= steps; ++i) {
      // A freehand stroke bends: its middle runs off the straight line.
      const QPoint bend = steps > 4 ? QPoint(0, (i * (steps - i)) * 40 / (steps * steps / 4)) : QPoint();
      path.push_back(from + (to - from) * i / steps + bend);
    }
    pwtest::DragWhileTracked(PageWidget(), from, std::move(path));
    pwmessages::DispatchWaiting();
    EXPECT_TRUE(pwtest::PumpUntil([&] { return Count() == before + 1 && Painted(); })) << "the drag drew a shape";
  }
  // Clicks at each point but the last, which is double-clicked: a polygon or a curve.
  void ClickPoints(const std::vector<QPoint>& points) {
    for (size_t i = 0; i + 1 < points.size(); ++i) Click(points[i]);
    QTest::mouseDClick(PageWidget(), Qt::LeftButton, Qt::NoModifier, points.back());
    // Not every tool has made its object by now (a curve has not): the paint is what is waited for.
    WaitPainted();
  }
  void ChooseTool(int tool) {
    CPaletteBar* bar = Main()->GetPaletteBar();
    QAction* action = bar->GetButtonAction(bar->CommandToIndex(CPaletteBar::ToolToCommand(tool)));
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(bar->GetToolBar()->widgetForAction(action), Qt::LeftButton);
    ASSERT_TRUE(pwtest::PumpUntil([&] { return bar->GetCurrentTool() == tool; })) << "the tool is chosen";
  }
  void Deselect() {
    ChooseTool(kToolSelection);
    Click(AtPoints(770, 590));
  }
  // The attributes of the mask given, to the objects selected.
  void Apply(uint32_t mask, const ObjectAttributes& a) {
    ObjectAttributes copy = a;
    Wnd()->GetCanvas()->ApplyAttributesToSelection(mask, &copy);
    WaitPainted();
  }
  // A shape drawn by dragging with the tool, then the attributes applied to it.
  void Shape(int tool, QPoint from, QPoint to, uint32_t mask, const ObjectAttributes& a) {
    ChooseTool(tool);
    Drag(from, to);
    if (mask) Apply(mask, a);
  }
  // A text typed in pieces, each piece's styles set with the text bar's buttons as a person sets
  // them while typing (a button pressed again turns its style off).
  struct Piece {
    QString text;
    std::vector<UINT> buttons;  // pressed before the piece is typed
  };
  void TypeText(QPoint at, const std::vector<Piece>& pieces) {
    auto* canvas = dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas());
    ASSERT_NE(canvas, nullptr);
    const LPoint point{at.y(), at.x()};
    canvas->CreateTextAtPoint(&point);
    const auto editorOf = [] { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); };
    pwtest::PumpUntil([&] { return editorOf() && editorOf()->isVisible(); });
    pwrichedit::RichEditControl* editor = editorOf();
    ASSERT_TRUE(editor && editor->isVisible());
    CTextBar* bar = Main()->GetTextBar();
    ASSERT_NE(bar, nullptr);
    for (const Piece& piece : pieces) {
      for (const UINT id : piece.buttons) {
        QAction* action = bar->GetButtonAction(bar->CommandToIndex(id));
        ASSERT_NE(action, nullptr);
        const QTextCharFormat was = editor->currentCharFormat();
        QTest::mouseClick(bar->GetToolBar()->widgetForAction(action), Qt::LeftButton);
        EXPECT_TRUE(pwtest::PumpUntil([&] { return editor->currentCharFormat() != was; })) << "the button sets the style";
      }
      Type(editor, piece.text);
    }
    pwtest::PumpUntil([&] { return editor->toPlainText().endsWith(pieces.back().text.section(u'\r', -1)); });
  }
  void ClickTextBoxBar(UINT id) {
    CTextEditBar* bar = Main()->GetTextEditBar();
    ASSERT_NE(bar, nullptr);
    QAction* action = bar->GetButtonAction(bar->CommandToIndex(id));
    ASSERT_NE(action, nullptr);
    QWidget* button = bar->GetToolBar()->widgetForAction(action);
    ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The command's posted turns run before the first check, then the page is drawn.
    WaitPainted();
  }
  // Key presses that carry each character, Japanese ones as an input method gives them.
  static void Type(QWidget* editor, const QString& text) {
    for (const QChar c : text) {
      if (c == u'\r') {
        QTest::keyClick(editor, Qt::Key_Return);
        continue;
      }
      if (c.unicode() < 128) {
        QTest::keyClicks(editor, QString(c));
        continue;
      }
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(editor, &press);
      QApplication::sendEvent(editor, &release);
    }
  }
  int16_t AddBulletText(const LRect& box) {
    const int16_t index =
        bullettest::PlaceBoldArialBulletText(Port(), List(), box, 20, "First point\rSecond point", {0, 1});
    if (index < 0) return -1;
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
    pwtest::PumpUntil([&] { return Painted(); });
    return index;
  }
  void ClearPage() {
    ChooseTool(kToolSelection);
    const int all = Count();
    QTest::keyClick(PageWidget(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(pwtest::PumpUntil([&] { return CountObjects(List(), true) == all; })) << "all selected";
    QTest::keyClick(PageWidget(), Qt::Key_Delete);
    ASSERT_TRUE(pwtest::PumpUntil([&] { return Count() == 0 && Painted(); })) << "the page cleared";
  }
  // The object under the point selected alone, by a click with the selection tool.
  void SelectAt(QPoint at) {
    Deselect();
    Click(at);
    ASSERT_EQ(CountObjects(List(), true), 1) << "the click selected one object";
  }
  // 書式 › 回転 › 角度指定 with the angle answered, or a quarter turn or flip of its submenus.
  void TurnBy(int angle) {
    modal_ = [=](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CRotationDialog")) return IDCANCEL;
      static_cast<CRotationDialog*>(r.dialog)->SetAngle(angle);
      return IDOK;
    };
    EXPECT_TRUE(Choose(QStringLiteral("書式"), kCmdTurnByAngle, QStringLiteral("回転"))) << "turned by " << angle;
    modal_ = nullptr;
    WaitPainted();
  }
  void Turn(UINT command) {
    const bool flip = command == kCmdFlipUpDown || command == kCmdFlipAcross;
    EXPECT_TRUE(Choose(QStringLiteral("書式"), command, flip ? QStringLiteral("反転") : QStringLiteral("回転"))) << command;
    WaitPainted();
  }
  // The text given typed at the point, its editor closed.
  void PlainText(QPoint at, const QString& text) {
    TypeText(at, {{text, {}}});
    Deselect();
  }
  // The chart's axis sheet through グラフ › 軸, on the page of the class; its work, then OK.
  void EditAxis(UINT command, AxisPageClass pageClass, const std::function<void(CPropertyPage&)>& work) {
    bool worked = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* sheet = r.name == QLatin1String("CAxisDialogPropSheet")
                        ? dynamic_cast<CAxisDialogPropSheet*>(static_cast<CDialog*>(r.dialog))
                        : nullptr;
      if (!sheet) return IDCANCEL;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
      CPropertyPage* page = sheet->GetPageOf(pageClass);
      int at = -1;
      for (int i = 0; i < sheet->GetPageCount(); ++i)
        if (sheet->GetPage(i) == page) at = i;
      if (!page || at < 0) return IDCANCEL;
      QTabBar* tabs = sheet->GetTabControl()->tabBar();
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(at).center());
      pwtest::PumpUntil([&] { return sheet->GetActivePage() == page; });
      if (sheet->GetActivePage() != page) return IDCANCEL;
      work(*page);
      worked = true;
      QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
      pwtest::PumpUntilIdle();
      return IDOK;
    };
    EXPECT_TRUE(Choose(QStringLiteral("グラフ"), command, QStringLiteral("軸")));
    modal_ = nullptr;
    EXPECT_TRUE(worked) << "the sheet's page was worked";
    WaitPainted();
  }
  // The selected text's shadow: its colour and offset in points, as the fonts page sets them.
  void TextShadow(uint8_t colour, int8_t dx, int8_t dy) {
    TextStyle style{};
    style.textShadowColor = colour;
    style.textShadowDx = dx;
    style.textShadowDy = dy;
    style.textShadowOn = 1;
    AttributeChangeBlock block{};
    block.invalidate = 1;
    block.mask = kMaskIsTextStyle | kStyleTextShadow;
    std::memcpy(block.block, &style, sizeof style);
    ::ApplyTextStyleToSelection(Port(), &block);
    WaitPainted();
  }
  static void TypeInto(CPropertyPage& page, int id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  // A drop-down list's item chosen with the mouse, as a person picks it.
  static void PickItem(CPropertyPage& page, int id, int item) {
    auto* list = qobject_cast<QComboBox*>(page.GetDlgItem(id));
    ASSERT_NE(list, nullptr) << id;
    list->setCurrentIndex(item);
    Q_EMIT list->activated(item);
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

  // The two objects of the page selected with Ctrl+A and grouped with Ctrl+Shift+G.
  void GroupTheTwo() {
    ChooseTool(kToolSelection);
    QTest::keyClick(PageWidget(), Qt::Key_A, Qt::ControlModifier);
    pwtest::PumpUntil([&] { return CountObjects(List(), true) == 2; });
    QTest::keyClick(PageWidget(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    pwtest::PumpUntil([&] { return Count() == 1 && Painted(); });
    EXPECT_EQ(CountObjects(List(), false), 1) << "one group";
  }
  // A picture put on the clipboard and pasted onto the page with Ctrl+V: red above, blue below.
  void PasteRedOverBlue() {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(0, 40, 120, 40, Qt::blue);
    QApplication::clipboard()->setImage(image);
    pwtest::PumpUntil([&] {
      const QMimeData* data = QApplication::clipboard()->mimeData();
      return data && data->hasImage();
    });
    ChooseTool(kToolSelection);
    QTest::keyClick(PageWidget(), Qt::Key_V, Qt::ControlModifier);
    // The picture's conversion can outlast a settle on a loaded machine: wait for it.
    pwtest::PumpUntil([&] { return CountObjects(List(), false) == 1 && Painted(); });
  }

  void BuildPage(const Row& row, std::vector<QString>* texts) {
    ObjectAttributes a{};
    switch (row.page) {
      case Page::Lines: {
        ClearPage();
        a.lineWidth = 4 * 256;
        Shape(kToolArrow, AtPoints(80, 60), AtPoints(200, 300), kAttrLineWidth, a);
        a.lineWidth = 2 * 256;
        a.lineStyle = 2;  // dashed
        Shape(kToolLine, AtPoints(260, 60), AtPoints(260, 500), kAttrLineWidth | kAttrLineStyle, a);
        ChooseTool(kToolLine);
        Drag(AtPoints(330, 60), AtPoints(420, 500));
        break;
      }
      case Page::Shapes:
        ClearPage();
        a.fillColor = 2;  // red
        Shape(kToolRectangle, AtPoints(60, 60), AtPoints(200, 260), kAttrFillColor, a);
        a.fillPattern = 20;  // a hatch
        a.fillColor = 4;
        a.fillBackColor = 0;
        Shape(kToolRoundRect, AtPoints(60, 320), AtPoints(200, 540), kAttrFillPattern | kAttrFillColor | kAttrFillBackColor, a);
        a = ObjectAttributes{};
        Shape(kToolOval, AtPoints(260, 60), AtPoints(420, 260), 0, a);
        ChooseTool(kToolPolygon);
        ClickPoints({AtPoints(260, 320), AtPoints(420, 360), AtPoints(380, 540), AtPoints(280, 500)});
        break;
      case Page::Fills:
        ClearPage();
        a.fillMode = 0x81;  // across, from the back colour to the fill colour
        a.fillParam1 = 0x70;
        a.fillParam2 = 80;
        a.fillColor = 2;
        a.fillBackColor = 4;
        Shape(kToolRectangle, AtPoints(60, 60), AtPoints(220, 280), kAttrFillColor | kAttrFillBackColor | kAttrPatternGroup, a);
        a.fillMode = 0x83;  // from the centre
        a.fillParam1 = 0x77;
        Shape(kToolOval, AtPoints(60, 320), AtPoints(220, 540), kAttrFillColor | kAttrFillBackColor | kAttrPatternGroup, a);
        a = ObjectAttributes{};
        a.fillColor = 3;
        Shape(kToolRectangle, AtPoints(280, 60), AtPoints(440, 400), kAttrFillColor, a);
        a.attrByte15 = 50;  // half transparent, over the rectangle
        a.fillColor = 4;
        Shape(kToolOval, AtPoints(320, 200), AtPoints(480, 540), kAttrFillColor | kAttrByte15, a);
        break;
      case Page::Curves:
        ClearPage();
        ChooseTool(kToolBezier);
        ClickPoints({AtPoints(80, 60), AtPoints(200, 200), AtPoints(100, 340), AtPoints(220, 500)});
        ChooseTool(kToolFreehand);
        Drag(AtPoints(300, 60), AtPoints(300, 500), 12);
        break;
      case Page::Text:
        ClearPage();
        TypeText(AtPoints(80, 60), {{QStringLiteral("Quarterly "), {}},
                                    {QStringLiteral("revenue"), {kButtonBold}},
                                    {QStringLiteral(" "), {kButtonBold}},
                                    {QStringLiteral("grew"), {kButtonUnderline}},
                                    {QStringLiteral(" fast"), {kButtonUnderline}}});
        texts->push_back(QStringLiteral("Quarterly"));
        texts->push_back(QStringLiteral("revenue"));
        texts->push_back(QStringLiteral("grew"));
        TypeText(AtPoints(200, 60), {{QStringLiteral("売上 "), {}}, {QStringLiteral("合計"), {kButtonBold}}});
        texts->push_back(QStringLiteral("売上"));
        // A bulleted paragraph: the text-box bar's bullets button pressed while the text is open.
        TypeText(AtPoints(300, 60), {{QStringLiteral("Margins held"), {}}});
        ClickTextBoxBar(kButtonBullets);
        texts->push_back(QStringLiteral("Margins"));
        break;
      case Page::ItalicText:
        ClearPage();
        // Italic and bold italic in the default face: its family has one upright file, which the
        // window leans and makes heavier.
        TypeText(AtPoints(80, 60), {{QStringLiteral("Now "), {}},
                                    {QStringLiteral("leaning "), {kButtonItalic}},
                                    {QStringLiteral("heavier"), {kButtonBold}}});
        texts->push_back(QStringLiteral("leaning"));
        texts->push_back(QStringLiteral("heavier"));
        break;
      case Page::BulletText:
        ClearPage();
        // A bullet text of two levels in Arial 20 bold, as a document holds one.
        ASSERT_GE(AddBulletText(LRect{80 * 256, 60 * 256, 200 * 256, 400 * 256}), 0);
        break;
      case Page::Group:
        ClearPage();
        a.fillColor = 5;
        Shape(kToolRectangle, AtPoints(80, 80), AtPoints(240, 280), kAttrFillColor, a);
        Shape(kToolOval, AtPoints(160, 200), AtPoints(320, 420), kAttrFillColor, a);
        GroupTheTwo();
        break;
      case Page::Pictograph:
        ClearPage();
        a.fillMode = 0xB5;  // a pictograph fill
        a.fillColor = 2;
        Shape(kToolRectangle, AtPoints(80, 80), AtPoints(300, 400), kAttrFillColor | kAttrFillGroup, a);
        break;
      case Page::Chart:
        MakeFromGallery(row.chartType);
        break;
      case Page::TurnedText:
        ClearPage();
        PlainText(AtPoints(100, 80), QStringLiteral("Turned words"));
        SelectAt(AtPoints(106, 100));
        TurnBy(45);
        {
          // The window shows the words on the slant: their ink as tall as it is wide.
          Deselect();
          const QRect ink = pwtest::NonWhiteBox(Window().copy(0, 0, AtPoints(0, 300).x(), AtPoints(200, 0).y()));
          EXPECT_GT(ink.height(), ink.width() / 2) << "turned words";
        }
        PlainText(AtPoints(120, 330), QStringLiteral("Flipped words"));
        SelectAt(AtPoints(126, 350));
        Turn(kCmdFlipAcross);
        PlainText(AtPoints(300, 330), QStringLiteral("A quarter turn"));
        SelectAt(AtPoints(306, 350));
        Turn(kCmdTurnLeft);
        PlainText(AtPoints(440, 80), QStringLiteral("Upside down"));
        SelectAt(AtPoints(446, 100));
        Turn(kCmdFlipUpDown);
        break;
      case Page::TurnedBulletText:
        ClearPage();
        ASSERT_GE(AddBulletText(LRect{200 * 256, 60 * 256, 320 * 256, 400 * 256}), 0);
        SelectAt(AtPoints(220, 120));
        Turn(kCmdTurnRight);
        ASSERT_GE(AddBulletText(LRect{520 * 256, 200 * 256, 640 * 256, 540 * 256}), 0);
        SelectAt(AtPoints(540, 260));
        Turn(kCmdFlipUpDown);
        break;
      case Page::TurnedShapes:
        ClearPage();
        a.fillColor = 2;
        Shape(kToolRectangle, AtPoints(60, 60), AtPoints(200, 260), kAttrFillColor, a);
        TurnBy(30);
        a.fillMode = 0x81;  // across, from the back colour to the fill colour
        a.fillParam1 = 0x70;
        a.fillParam2 = 80;
        a.fillColor = 4;
        a.fillBackColor = 3;
        Shape(kToolOval, AtPoints(60, 320), AtPoints(200, 540), kAttrFillColor | kAttrFillBackColor | kAttrPatternGroup, a);
        TurnBy(60);
        a = ObjectAttributes{};
        a.fillColor = 3;
        Shape(kToolCurve, AtPoints(260, 60), AtPoints(420, 260), kAttrFillColor, a);
        TurnBy(45);
        ChooseTool(kToolPolygon);
        ClickPoints({AtPoints(260, 320), AtPoints(420, 360), AtPoints(380, 540), AtPoints(280, 500)});
        SelectAt(AtPoints(340, 420));
        Turn(kCmdFlipUpDown);
        a.fillColor = 5;
        Shape(kToolRoundRect, AtPoints(480, 80), AtPoints(560, 400), kAttrFillColor, a);
        TurnBy(15);
        break;
      case Page::TurnedLines:
        ClearPage();
        a.lineWidth = 4 * 256;
        Shape(kToolArrow, AtPoints(80, 60), AtPoints(200, 300), kAttrLineWidth, a);
        TurnBy(30);
        a.lineWidth = 2 * 256;
        a.lineStyle = 2;  // dashed
        Shape(kToolLine, AtPoints(260, 60), AtPoints(260, 500), kAttrLineWidth | kAttrLineStyle, a);
        TurnBy(20);
        Turn(kCmdFlipAcross);
        ChooseTool(kToolBezier);
        ClickPoints({AtPoints(380, 60), AtPoints(500, 200), AtPoints(400, 340), AtPoints(520, 500)});
        break;
      case Page::Picture: {
        ClearPage();
        PasteRedOverBlue();
        EXPECT_EQ(CountObjects(List(), false), 1) << "the pasted picture";
        break;
      }
      case Page::TurnedPictograph:
        ClearPage();
        a.fillMode = 0xB5;  // a pictograph fill
        a.fillColor = 2;
        Shape(kToolRectangle, AtPoints(80, 80), AtPoints(300, 400), kAttrFillColor | kAttrFillGroup, a);
        TurnBy(45);
        break;
      case Page::TurnedGroup:
        ClearPage();
        a.fillColor = 5;
        Shape(kToolRectangle, AtPoints(80, 80), AtPoints(240, 280), kAttrFillColor, a);
        a.fillColor = 2;
        Shape(kToolOval, AtPoints(160, 200), AtPoints(320, 420), kAttrFillColor, a);
        GroupTheTwo();
        TurnBy(30);
        Turn(kCmdFlipAcross);
        break;
      case Page::ShadowText: {
        ClearPage();
        PlainText(AtPoints(100, 80), QStringLiteral("Shadowed words"));
        SelectAt(AtPoints(106, 100));
        TextShadow(2, 3, 3);
        PlainText(AtPoints(240, 80), QStringLiteral("Shadowed and turned"));
        SelectAt(AtPoints(246, 100));
        TextShadow(4, -2, 4);
        TurnBy(30);
        {
          // The window draws the shadows: red beside the first text, blue beside the second.
          const QImage shown = Window();
          int red = 0, blue = 0;
          for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
              const QRgb c = shown.pixel(x, y);
              red += qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100;
              blue += qBlue(c) > 150 && qRed(c) < 100 && qGreen(c) < 100;
            }
          EXPECT_GT(red, 20) << "the first text's shadow";
          EXPECT_GT(blue, 20) << "the second text's shadow";
        }
        break;
      }
      case Page::WideLines:
        ClearPage();
        // A line of 12 points across the page and one of 6 points down it.
        a.lineWidth = 12 * 256;
        Shape(kToolLine, AtPoints(120, 60), AtPoints(120, 400), kAttrLineWidth, a);
        a.lineWidth = 6 * 256;
        Shape(kToolLine, AtPoints(180, 300), AtPoints(480, 300), kAttrLineWidth, a);
        break;
      case Page::Transparent:
        ClearPage();
        a.fillColor = 4;
        Shape(kToolRectangle, AtPoints(60, 60), AtPoints(300, 540), kAttrFillColor, a);
        a.attrByte15 = 50;  // half transparent
        a.fillColor = 2;
        Shape(kToolRectangle, AtPoints(120, 120), AtPoints(260, 400), kAttrFillColor | kAttrByte15, a);
        TurnBy(30);
        a = ObjectAttributes{};
        a.attrByte15 = 40;
        // Wide enough to hold solid samples of its colour, on the paper between the shapes: the
        // PDF strokes a point wide where the window's pen is a pixel wide, and its edges would
        // fall on the rectangle's colour.
        a.lineWidth = 28 * 256;
        a.lineColor = 3;
        Shape(kToolLine, AtPoints(330, 100), AtPoints(330, 500), kAttrLineWidth | kAttrLineColor | kAttrByte15, a);
        a = ObjectAttributes{};
        a.attrByte15 = 30;
        a.fillColor = 5;
        Shape(kToolOval, AtPoints(360, 100), AtPoints(520, 400), kAttrFillColor | kAttrByte15, a);
        break;
      case Page::ColourText:
        ClearPage();
        PlainText(AtPoints(80, 60), QStringLiteral("Red words"));
        SelectAt(AtPoints(86, 80));
        Wnd()->GetCanvas()->SetSelectionTextColor(2);
        WaitPainted();
        PlainText(AtPoints(80, 300), QStringLiteral("Blue words"));
        SelectAt(AtPoints(86, 320));
        Wnd()->GetCanvas()->SetSelectionTextColor(4);
        WaitPainted();
        // Highlighted: a yellow fill behind green words.
        PlainText(AtPoints(160, 60), QStringLiteral("Highlighted"));
        SelectAt(AtPoints(166, 80));
        Wnd()->GetCanvas()->SetSelectionTextColor(3);
        a.fillPattern = 3;
        a.fillColor = 7;
        Apply(kAttrFillPattern | kAttrFillColor, a);
        // A text box framed in blue, two points wide, over a cyan fill.
        PlainText(AtPoints(240, 60), QStringLiteral("Framed box"));
        SelectAt(AtPoints(246, 80));
        a = ObjectAttributes{};
        a.fillPattern = 3;
        a.fillColor = 5;
        a.linePattern = 3;
        a.lineColor = 4;
        a.lineWidth = 2 * 256;
        Apply(kAttrFillPattern | kAttrFillColor | kAttrLinePattern | kAttrLineColor | kAttrLineWidth, a);
        PlainText(AtPoints(330, 60), QStringLiteral("Large"));
        SelectAt(AtPoints(336, 70));
        Wnd()->GetCanvas()->SetSelectionTextSize(40);
        WaitPainted();
        PlainText(AtPoints(460, 60), QStringLiteral("small print"));
        SelectAt(AtPoints(463, 70));
        Wnd()->GetCanvas()->SetSelectionTextSize(7);
        WaitPainted();
        for (const char* t : {"Red", "Blue", "Highlighted", "Framed", "Large", "small"}) texts->push_back(QString::fromLatin1(t));
        break;
      case Page::AlignedText: {
        ClearPage();
        // Each paragraph's lines differ in length, so that its alignment shows.
        const struct {
          int32_t v;
          int32_t align;
        } paragraphs[] = {{80, 1}, {220, 2}, {360, 4}};
        for (const auto& p : paragraphs) {
          TypeText(AtPoints(p.v, 60), {{QStringLiteral("A much longer first line\rShort\rMiddle one"), {}}});
          Deselect();
          SelectAt(AtPoints(p.v + 6, 80));
          Wnd()->GetCanvas()->SetSelectionTextAlignment(p.align);
          WaitPainted();
        }
        texts->push_back(QStringLiteral("longer"));
        texts->push_back(QStringLiteral("Middle"));
        break;
      }
      case Page::Arrows: {
        ClearPage();
        // A head at the start, at the end, at both; the last with a head twice the size.
        const int32_t heads[] = {kObjArrowAtStart, kObjArrowAtEnd, kObjArrowAtStart | kObjArrowAtEnd,
                                 kObjArrowAtStart | kObjArrowAtEnd};
        for (int i = 0; i < 4; ++i) {
          ChooseTool(kToolArrow);
          Drag(AtPoints(60 + 70 * i, 80), AtPoints(100 + 70 * i, 500));
          a = ObjectAttributes{};
          a.lineWidth = 2 * 256;
          if (i == 3) {
            a.attrWord16 = 2 * kNewArrowLength;
            a.cornerSize = 2 * kNewArrowHalfWidth;
          }
          Apply(kAttrLineWidth | (i == 3 ? kAttrCorner : 0u), a);
          ASSERT_TRUE(Wnd()->GetCanvas()->SetSelectionArrowheads(List(), heads[i], 1)) << i;
          pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
          WaitPainted();
        }
        // Dashed lines of 4 points with round ends, with their dashes doubled, and halved; a little
        // off level, since a level line's PostScript is longer (the wide lines' known fault).
        for (const uint8_t style : {uint8_t(0x42), uint8_t(0x52), uint8_t(0x63)}) {
          const int i = style == 0x42 ? 0 : style == 0x52 ? 1 : 2;
          a = ObjectAttributes{};
          a.lineWidth = 4 * 256;
          a.lineStyle = style;
          Shape(kToolLine, AtPoints(380 + 60 * i, 80), AtPoints(400 + 60 * i, 500), kAttrLineWidth | kAttrLineStyle, a);
        }
        break;
      }
      case Page::Metafile: {
        ClearPage();
        // An enhanced metafile of a red rectangle and a blue ellipse, on the clipboard as another
        // program puts one there.
        const RECT frame{0, 0, 5080, 3810};  // 2 x 1.5 inches, in 0.01 mm
        HDC dc = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
        ASSERT_NE(dc, HDC(0));
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
        HGDIOBJ was = SelectObject(dc, red);
        Rectangle(dc, 0, 0, 192, 72);
        SelectObject(dc, blue);
        Ellipse(dc, 20, 72, 172, 144);
        SelectObject(dc, was);
        DeleteObject(red);
        DeleteObject(blue);
        HENHMETAFILE emf = CloseEnhMetaFile(dc);
        ASSERT_NE(emf, HENHMETAFILE(0));
        ASSERT_TRUE(pwclipboard::OpenClipboard(0));
        pwclipboard::EmptyClipboard();
        EXPECT_TRUE(pwclipboard::SetClipboardData(CF_ENHMETAFILE, emf));
        pwclipboard::CloseClipboard();
        ChooseTool(kToolSelection);
        QTest::keyClick(PageWidget(), Qt::Key_V, Qt::ControlModifier);
        pwtest::PumpUntil([&] { return CountObjects(List(), false) == 1 && Painted(); });
        ASSERT_EQ(CountObjects(List(), false), 1) << "the pasted metafile";
        break;
      }
      case Page::ScaledPicture: {
        ClearPage();
        // A bitmap pasted, then made half as wide again and twice as tall by its corner handle.
        PasteRedOverBlue();
        ASSERT_EQ(CountObjects(List(), false), 1) << "the pasted picture";
        const LRect was = ObjectRecordAt(List(), ObjectListHeaderOf(List())->head)->bounds;
        ASSERT_EQ(CountObjects(List(), true), 1) << "the pasted picture selected";
        const QPoint corner = AtPoints(was.bottom / 256, was.right / 256);
        const QPoint to = corner + QPoint((was.right - was.left) / 256 / 2, (was.bottom - was.top) / 256);
        pwtest::DragWhileTracked(PageWidget(), corner, {(corner + to) / 2, to});
        pwmessages::DispatchWaiting();
        pwtest::PumpUntil([&] {
          const LRect b = ObjectRecordAt(List(), ObjectListHeaderOf(List())->head)->bounds;
          return b.bottom - b.top > (was.bottom - was.top) * 3 / 2 && Painted();
        });
        const LRect now = ObjectRecordAt(List(), ObjectListHeaderOf(List())->head)->bounds;
        EXPECT_GT(now.bottom - now.top, (was.bottom - was.top) * 3 / 2) << "the picture made taller";
        EXPECT_GT(now.right - now.left, (was.right - was.left) * 5 / 4) << "the picture made wider";
        break;
      }
      case Page::Zoomed:
        ClearPage();
        a.fillColor = 2;
        Shape(kToolRectangle, AtPoints(60, 60), AtPoints(200, 260), kAttrFillColor, a);
        a.fillColor = 4;
        Shape(kToolOval, AtPoints(260, 320), AtPoints(420, 540), kAttrFillColor, a);
        PlainText(AtPoints(460, 80), QStringLiteral("Zoom apart"));
        texts->push_back(QStringLiteral("Zoom"));
        break;
      case Page::LayoutBackground: {
        ClearPage();
        if (!view_->GetBackgroundWnd()) view_->CreateBackgroundWnd();
        CBkDrawingWnd* bk = view_->GetBackgroundWnd();
        ASSERT_TRUE(bk && bk->GetCanvas());
        ASSERT_TRUE(Choose(QStringLiteral("グラフ"), kCmdCommonBackground, QStringLiteral("背景")));
        ASSERT_TRUE(pwtest::PumpUntil([&] { return bk->IsEditing(); })) << "the common background edited";
        bk->SetSnapToGrid(FALSE, FALSE);
        Main()->GetPaletteBar()->SetCurrentTool(kToolRectangle);
        Handle common = bk->GetCanvas()->GetPort() ? GetPortObjectList(bk->GetCanvas()->GetPort()) : nullptr;
        ASSERT_NE(common, nullptr);
        const int before = CountObjects(common, false);
        const QPoint from = AtPoints(60, 60), to = AtPoints(300, 540);
        ASSERT_TRUE(pwtest::DragUntilReleased(bk->GetWidget(), from, {(from + to) / 2, to}));
        ASSERT_TRUE(pwtest::PumpUntil([&] { return CountObjects(common, false) == before + 1; })) << "drawn on the background";
        a.fillColor = 5;
        bk->GetCanvas()->ApplyAttributesToSelection(kAttrFillColor, &a);
        ASSERT_TRUE(Choose(QStringLiteral("背景"), kCmdEndBackground));
        ASSERT_TRUE(pwtest::PumpUntil([&] { return !bk->IsEditing() && Painted(); })) << "the edit ended";
        // A layout picked in the layout window's list and applied with the layout bar's button.
        CLayoutWindow* window = GetLayoutWindow();
        if (!(window && window->Widget()->isVisible())) ASSERT_TRUE(Choose(QStringLiteral("表示"), kCmdLayoutWindow));
        window = GetLayoutWindow();
        ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window->Widget(), pwtest::kLiveDeadlineMs));
        CLytDoc* layouts = CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
        CLytApplyView* list = layouts ? layouts->GetApplyView() : nullptr;
        ASSERT_NE(list, nullptr);
        window->SwitchView(list);
        ASSERT_NE(list->RebuildList(FALSE), nullptr) << "the chart has its canvas";
        pwtest::PumpUntilIdle();
        CToolBar* bar = window->GetBar(0);
        ASSERT_NE(bar, nullptr);
        const auto press = [&](UINT id) {
          QAction* action = bar->GetButtonAction(bar->CommandToIndex(id));
          ASSERT_TRUE(action && action->isEnabled()) << id;
          QTest::mouseClick(bar->GetToolBar()->widgetForAction(action), Qt::LeftButton);
          pwtest::PumpUntilIdle();
        };
        if (list->List()->count() == 0) {
          // The document has none: a new one from the bar, whose editing is ended at once.
          press(kLytCmdNew);
          ShowLayoutView(TRUE);
          pwtest::PumpUntilIdle();
        }
        ASSERT_GT(list->List()->count(), 0);
        QTest::mouseClick(list->List()->viewport(), Qt::LeftButton, {}, list->List()->visualItemRect(list->List()->item(0)).center());
        pwtest::PumpUntilIdle();
        press(kLytCmdApply);
        window->ShowWithBar(SW_HIDE);
        WaitPainted();
        Deselect();
        a = ObjectAttributes{};
        a.fillColor = 2;
        Shape(kToolOval, AtPoints(360, 100), AtPoints(520, 400), kAttrFillColor, a);
        break;
      }
      case Page::ScheduleTicks: {
        MakeFromGallery(row.chartType);
        const ObjectRecord* chart = ObjectRecordAt(List(), 0);
        ASSERT_NE(chart, nullptr);
        const LRect b = chart->bounds;
        SelectAt(AtPoints((b.top + b.bottom) / 512, (b.left + b.right) / 512));
        // The time line's ticks: the major ones across the line, the minor ones inside.
        EditAxis(kCmdValueAxis, AxisPageClass::kAppearance, [&](CPropertyPage& page) {
          PickItem(page, CAxisAppearance::kIdMajorStyle, 3);
          PickItem(page, CAxisAppearance::kIdMinorStyle, 2);
        });
        SelectAt(AtPoints((b.top + b.bottom) / 512, (b.left + b.right) / 512));
        EditAxis(kCmdCategoryAxis, AxisPageClass::kTimeLineTicks, [&](CPropertyPage& page) {
          TypeInto(page, CAxisTimeLineTicks::kIdAxisSide, "10");
          TypeInto(page, CAxisTimeLineTicks::kIdMiddle, "5");
          TypeInto(page, CAxisTimeLineTicks::kIdLabelSide, "12");
        });
        break;
      }
    }
    Deselect();
  }

  QImage Window() { return PageAreaImage(); }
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
    // What the dialog covered is painted again before the next output reads the page.
    WaitPainted();
    return done;
  }
  // The current canvas printed through the standard bar's print button into a PDF at 300 dpi.
  bool Print(const QString& path) {
    modal_ = [=](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrintDialog")) return IDOK;
      QPrinter* printer = static_cast<CPrintDialog*>(r.dialog)->GetPrinter();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(path);
      printer->setResolution(300);
      return IDOK;
    };
    return PrintButtonWrites(path);
  }
  // The standard bar's print button clicked, the print dialog answered as modal_ answers it: the
  // file is written.
  bool PrintButtonWrites(const QString& path) {
    bool clicked = false;
    for (QToolBar* bar : Main()->Window()->findChildren<QToolBar*>())
      for (QAction* action : bar->actions())
        if (!clicked && pwmfc::CommandId(action) == ID_FILE_PRINT && action->isEnabled()) {
          QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
          clicked = true;
        }
    // The print runs inside the command's turn: the file is whole once the loop is back here.
    if (clicked) pwtest::PumpUntil([&] { return QFileInfo::exists(path); });
    modal_ = nullptr;
    WaitPainted();
    return clicked && QFileInfo::exists(path);
  }
  // An EPS rendered by Ghostscript at the window's 96 dpi, with only the fonts the file and
  // Ghostscript itself carry; null without Ghostscript.
  static QImage RenderEps(const QString& eps, QString* said = nullptr) {
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty()) return QImage();
    const QString png = eps + QStringLiteral(".png");
    // A font configuration with no fonts: Ghostscript finds none of the system's.
    const QString config = eps + QStringLiteral(".fonts.conf");
    QFile conf(config);
    if (!conf.open(QIODevice::WriteOnly)) return QImage();
    conf.write("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    conf.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(gs, {"-dSAFER", "-dBATCH", "-dNOPAUSE", "-dNOPLATFONTS", "-dEPSCrop", "-r96", "-sDEVICE=png16m",
                   "-dGraphicsAlphaBits=4", "-dTextAlphaBits=4", "-sOutputFile=" + png, eps});
    if (!run.waitForFinished(120000) || run.exitCode() != 0) return QImage();
    if (said) *said = QString::fromUtf8(run.readAll());
    return QImage(png).convertToFormat(QImage::Format_RGB32);
  }
  static int PdfPageCount(const QString& path) {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    return document ? document->numPages() : -1;
  }
  static QImage RenderPdf(const QString& path, int at = 0) {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    std::unique_ptr<Poppler::Page> page = document ? document->page(at) : nullptr;
    if (!page) return QImage();
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    return page->renderToImage(96, 96).convertToFormat(QImage::Format_RGB32);
  }
};

// The window's picture of the page at the size given (a landscape page is wider than tall).
QImage PageOfSize(CDrawingWnd* wnd, QSize size) {
  pwmessages::InvalidateRect(wnd->m_hWnd, nullptr, true);
  pwmessages::UpdateWindow(wnd->m_hWnd);
  pwtest::PumpUntil([&] { return !pwmessages::GetUpdateRect(wnd->m_hWnd, nullptr); });
  QImage* back = pwmessages::WindowBackBuffer(wnd->m_hWnd);
  if (!back || back->width() < size.width() || back->height() < size.height()) return QImage();
  QImage window = back->copy(QRect(QPoint(0, 0), size)).convertToFormat(QImage::Format_RGB32);
  QPainter p(&window);
  p.setPen(Qt::white);
  p.drawRect(QRect(0, 0, window.width() - 1, window.height() - 1));
  return window;
}

// How far a render lies from the window's picture: its ink box's edges, its averaged pixels, and
// the solid colour at the window's coloured points that lies furthest off; told on a line that
// begins with what.
struct Apart {
  pwtest::Likeness l;
  int edges = 0;
  int worst = 0;
  QPoint worstAt;
};
Apart MeasureApart(const QImage& window, const QImage& render, const std::vector<QPoint>& coloured,
                   const std::string& what) {
  Apart a{pwtest::Measure(window, render), 0, 0, QPoint()};
  a.edges = std::max({a.l.left, a.l.top, a.l.right, a.l.bottom});
  for (QPoint at : coloured)
    if (const int d = pwtest::ChannelDistance(pwtest::PixelAt(window, at), pwtest::Mean(render, at, kRenderRadius));
        d > a.worst)
      a.worst = d, a.worstAt = at;
  std::printf("%s: ink box edges within %d px, %.2f %% of averaged pixels apart, colour %d apart at worst of %zu\n",
              what.c_str(), a.edges, a.l.averaged.share() * 100, a.worst, coloured.size());
  return a;
}

// A render held to the window's picture as each row's is: its size, its ink box, its averaged
// pixels and its solid colours.
void HoldsToWindow(const QImage& window, const QImage& render, const std::string& what, double share) {
  SCOPED_TRACE(what);
  ASSERT_FALSE(render.isNull());
  EXPECT_EQ(render.size(), window.size());
  const std::vector<QPoint> coloured = pwtest::SolidColourPoints(window, kSolidHalf, kSolidMargin);
  const auto [l, edges, worst, worstAt] = MeasureApart(window, render, coloured, what);
  EXPECT_FALSE(coloured.empty()) << "the page has solid colours to hold";
  EXPECT_LE(edges, kEdgePixels) << "the ink box";
  EXPECT_LE(l.averaged.share(), share) << "the share of averaged pixels apart";
  EXPECT_LE(worst, kColourApart) << "a solid colour at " << worstAt.x() << "," << worstAt.y();
}

class OutputLikenessPages : public OutputLikenessTable {
 protected:
  // Each output of the current page held to the window's picture of it.
  void ExportsHold(const QImage& window, const std::string& what) {
    const QString pdf = dir_.filePath(QStringLiteral("page.pdf")), png = dir_.filePath(QStringLiteral("page.png")),
                  eps = dir_.filePath(QStringLiteral("page.eps"));
    QFile::remove(pdf);
    QFile::remove(png);
    QFile::remove(eps);
    ASSERT_TRUE(Export(pdf, 2));
    EXPECT_EQ(PdfPageCount(pdf), 1) << what << ": the exported page alone";
    HoldsToWindow(window, RenderPdf(pdf), what + " pdf", kPdfShare);
    ASSERT_TRUE(Export(png, 9));
    HoldsToWindow(window, QImage(png).convertToFormat(QImage::Format_RGB32), what + " png", kPngShare);
    if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()) return;
    ASSERT_TRUE(Export(eps, 1));
    HoldsToWindow(window, RenderEps(eps), what + " eps", kPdfShare);
  }
  // Every canvas printed into a PDF at 300 dpi: the print dialog shown, its すべて button clicked
  // on its tab, then its print button.
  bool PrintAll(const QString& path) {
    bool chosen = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrintDialog")) return IDOK;
      auto* dialog = static_cast<CPrintDialog*>(r.dialog);
      QPrinter* printer = dialog->GetPrinter();
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(path);
      printer->setResolution(300);
      dialog->GetDialogWidget()->show();
      if (!QTest::qWaitForWindowExposed(dialog->GetDialogWidget())) return IDCANCEL;
      // The PDF printer's file, typed into the dialog's file field as a person names it.
      if (auto* file = dialog->GetDialogWidget()->findChild<QLineEdit*>(QStringLiteral("filename")); file && file->isVisible()) {
        QTest::mouseClick(file, Qt::LeftButton);
        QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(file, path);
      }
      QWidget* all = dialog->GetDlgItem(kPrintAllRadio);
      if (!all) return IDCANCEL;
      for (QWidget* w = all->parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
          QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(all->parentWidget())).center());
          break;
        }
      QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(8, all->height() / 2));
      auto* box = dialog->GetDialogWidget()->findChild<QDialogButtonBox*>();
      if (!box) return IDCANCEL;
      QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
      chosen = !dialog->GetDialogWidget()->isVisible();
      if (!chosen) dialog->GetDialogWidget()->hide();
      return chosen ? IDOK : IDCANCEL;
    };
    const bool written = PrintButtonWrites(path);
    EXPECT_TRUE(chosen) << "the print dialog printed every page";
    return written;
  }
  void SelectCanvas(int i) {
    pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, WPARAM(i), 0);
    ASSERT_TRUE(pwtest::PumpUntil([&] { return view_->GetCurrentCanvasWnd() == view_->GetCanvasWndAt(i) && Painted(); }));
  }
};

// A document of two pages, each with its own shapes and words: the print holds both pages, each
// drawn as the window shows it, and each page exported while it is shown is that page alone.
TEST_F(OutputLikenessPages, EachPageOfADocumentIsPrintedAndExportedAsTheWindowShowsIt) {
  ASSERT_TRUE(StartWithSample());
  WaitPainted();
  while (view_->GetCanvasCount() < 2) {
    const int before = view_->GetCanvasCount();
    ASSERT_TRUE(Choose(QStringLiteral("挿入"), kCmdNewCanvas));
    ASSERT_TRUE(pwtest::PumpUntil([&] { return view_->GetCanvasCount() > before; }));
  }
  ASSERT_EQ(view_->GetCanvasCount(), 2);
  SelectCanvas(0);
  ClearPage();
  ObjectAttributes a{};
  a.fillColor = 2;
  Shape(kToolRectangle, AtPoints(60, 60), AtPoints(240, 300), kAttrFillColor, a);
  PlainText(AtPoints(320, 80), QStringLiteral("First page"));
  Deselect();
  std::vector<QImage> windows{Window()};
  SelectCanvas(1);
  ClearPage();
  a.fillColor = 4;
  Shape(kToolOval, AtPoints(200, 200), AtPoints(420, 520), kAttrFillColor, a);
  PlainText(AtPoints(500, 80), QStringLiteral("Second page"));
  Deselect();
  windows.push_back(Window());
  ASSERT_NE(windows[0], windows[1]);

  const QString printed = dir_.filePath(QStringLiteral("printed.pdf"));
  ASSERT_TRUE(PrintAll(printed));
  ASSERT_EQ(PdfPageCount(printed), 2) << "a printed page a canvas";
  for (int i = 0; i < 2; ++i) HoldsToWindow(windows[size_t(i)], RenderPdf(printed, i), "printed page " + std::to_string(i + 1), kPdfShare);
  const QString found = RunTool(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")});
  EXPECT_LT(found.indexOf(QStringLiteral("First page")), found.indexOf(QStringLiteral("Second page"))) << found.toStdString();
  EXPECT_GE(found.indexOf(QStringLiteral("First page")), 0) << found.toStdString();
  for (int i = 0; i < 2; ++i) {
    SelectCanvas(i);
    ExportsHold(windows[size_t(i)], "page " + std::to_string(i + 1));
  }
}

// A landscape page from ファイル › ページ設定: the window shows the page wider than tall, and every
// output draws it so, shapes out at its far side included.
TEST_F(OutputLikenessPages, ALandscapePageIsOutputWiderThanTall) {
  ASSERT_TRUE(StartWithSample());
  WaitPainted();
  ClearPage();
  modal_ = [](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CPrintDialog")) return IDCANCEL;
    QPrinter* printer = static_cast<QPageSetupDialog*>(r.dialog)->printer();
    QPageLayout layout = printer->pageLayout();
    layout.setOrientation(QPageLayout::Landscape);
    // No margins, as the portrait rows' pages have: the page is the whole sheet.
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(QMarginsF());
    printer->setPageLayout(layout);
    return IDOK;
  };
  ASSERT_TRUE(Choose(QStringLiteral("ファイル"), ID_FILE_PAGE_SETUP));
  modal_ = nullptr;
  WaitPainted();
  ASSERT_GT(Wnd()->GetPageSize().cx, Wnd()->GetPageSize().cy) << "the page turned";
  ObjectAttributes a{};
  a.fillColor = 2;
  Shape(kToolRectangle, AtPoints(60, 60), AtPoints(300, 300), kAttrFillColor, a);
  a.fillColor = 4;
  // Out past where a portrait page ends, inside what the window shows of the page.
  Shape(kToolOval, AtPoints(200, 480), AtPoints(420, 740), kAttrFillColor, a);
  PlainText(AtPoints(500, 500), QStringLiteral("Landscape"));
  Deselect();
  // The window shows the page's top left, as much as it has room for: the renders are held there.
  const QImage* back = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
  ASSERT_NE(back, nullptr);
  const QSize page = pwtest::kPageAreaPx.transposed();
  const QSize shown = back->size().boundedTo(page);
  const QImage window = PageOfSize(Wnd(), shown);
  ASSERT_FALSE(window.isNull());
  ASSERT_GT(shown.width(), AtPoints(0, 760).x()) << "the window shows the far shapes";
  ASSERT_GT(shown.height(), AtPoints(540, 0).y());
  const auto held = [&](const QImage& render, const std::string& what, double share) {
    EXPECT_EQ(render.size(), page) << what << ": the page wider than tall";
    QImage part = render.copy(QRect(QPoint(0, 0), shown));
    QPainter p(&part);
    p.setPen(Qt::white);
    p.drawRect(QRect(0, 0, part.width() - 1, part.height() - 1));
    p.end();
    HoldsToWindow(window, part, what, share);
  };
  if (const QString shots = qEnvironmentVariable("PW_LIVE_SHOTS"); !shots.isEmpty())
    window.save(QDir(shots).filePath(QStringLiteral("landscape-window.png")));
  const QString printed = dir_.filePath(QStringLiteral("printed.pdf"));
  ASSERT_TRUE(Print(printed));
  ASSERT_EQ(PdfPageCount(printed), 1);
  held(RenderPdf(printed), "landscape print", kPdfShare);
  const QString pdf = dir_.filePath(QStringLiteral("page.pdf")), png = dir_.filePath(QStringLiteral("page.png")),
                eps = dir_.filePath(QStringLiteral("page.eps"));
  ASSERT_TRUE(Export(pdf, 2));
  held(RenderPdf(pdf), "landscape pdf", kPdfShare);
  ASSERT_TRUE(Export(png, 9));
  held(QImage(png).convertToFormat(QImage::Format_RGB32), "landscape png", kPngShare);
  if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()) return;
  ASSERT_TRUE(Export(eps, 1));
  held(RenderEps(eps), "landscape eps", kPdfShare);
}

TEST_P(OutputLikenessTable, EachOutputDrawsThePageAsTheWindowDoes) {
  const Row row = GetParam();
  ASSERT_TRUE(StartWithSample());
  WaitPainted();
  std::vector<QString> texts;
  BuildPage(row, &texts);
  if (HasFatalFailure()) return;
  ASSERT_EQ(CountObjects(List(), true), 0) << "nothing selected: no marks in the window's picture";
  const QImage window = Window();
  ASSERT_FALSE(window.isNull());
  ASSERT_FALSE(pwtest::NonWhiteBox(window).isNull()) << "the page shows something";
  const std::vector<QPoint> coloured = pwtest::SolidColourPoints(window, kSolidHalf, kSolidMargin);
  const QString shots = qEnvironmentVariable("PW_LIVE_SHOTS");
  const QString stem = QString::fromLatin1(row.name);
  if (!shots.isEmpty()) window.save(QDir(shots).filePath(stem + QStringLiteral("-window.png")));
  if (row.page == Page::Zoomed) {
    // The outputs are made while the window shows the page at two thirds: they draw it as at 100 %.
    ASSERT_TRUE(Choose(QStringLiteral("表示"), kCmdZoomTwoThirds, QStringLiteral("ズーム")));
    EXPECT_NEAR(Wnd()->GetZoom(), 0.66, 1e-9);
    WaitPainted();
  }

  const QString printed = dir_.filePath(QStringLiteral("printed.pdf")), pdf = dir_.filePath(QStringLiteral("page.pdf")),
                png = dir_.filePath(QStringLiteral("page.png")), eps = dir_.filePath(QStringLiteral("page.eps"));
  boxes_.clear();
  ASSERT_TRUE(Export(pdf, 2));
  std::vector<std::string> exportBoxes = boxes_;
  ASSERT_TRUE(Export(png, 9));
  // Every row is also written as EPS.
  QImage epsRender;
  QString ghostscriptSaid;
  if (!QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()) {
    ASSERT_TRUE(Export(eps, 1));
    epsRender = RenderEps(eps, &ghostscriptSaid);
    ASSERT_FALSE(epsRender.isNull()) << "Ghostscript draws the EPS";
  }
  boxes_.clear();
  ASSERT_TRUE(Print(printed));
  EXPECT_EQ(boxes_, std::vector<std::string>{}) << "printing says nothing";
  EXPECT_LE(exportBoxes.size(), 1u) << "at most one message an export";

  if (!shots.isEmpty())
    for (const QString& file : {printed, pdf, eps}) {
      const QString kept = QDir(shots).filePath(stem + QStringLiteral("-") + QFileInfo(file).fileName());
      QFile::remove(kept);
      QFile::copy(file, kept);
    }
  struct Output {
    const char* what;
    QImage render;
    double share, textShare;
  };
  std::vector<Output> outputs = {{"print", RenderPdf(printed), kPdfShare, kTextLineShare},
                                 {"pdf", RenderPdf(pdf), kPdfShare, kTextLineShare},
                                 {"png", QImage(png).convertToFormat(QImage::Format_RGB32), kPngShare, kTextLineShare}};
  if (!epsRender.isNull()) {
    outputs.push_back({"eps", epsRender, kPdfShare, kEpsTextLineShare});
    // Every font the EPS uses is in it: Ghostscript, without the system's fonts, puts none of its own in.
    EXPECT_FALSE(ghostscriptSaid.contains(QStringLiteral("Substituting"))) << ghostscriptSaid.toStdString();
    EXPECT_FALSE(ghostscriptSaid.contains(QStringLiteral("Loading"))) << ghostscriptSaid.toStdString();
  }
  for (const Output& o : outputs) {
    SCOPED_TRACE(o.what);
    ASSERT_FALSE(o.render.isNull());
    if (!shots.isEmpty()) o.render.save(QDir(shots).filePath(stem + QStringLiteral("-%1.png").arg(o.what)));
    const std::string what = std::string(row.name) + " " + o.what;
    const auto [l, edges, worst, worstAt] = MeasureApart(window, o.render, coloured, what);
    EXPECT_EQ(o.render.size(), window.size());
    const KnownFault* known = KnownFaultOf(row.name, o.what);
    const bool textHolds = row.page != Page::Text || TextLinesHold(window, o.render, what, o.textShare, !known);
    const bool holds = edges <= kEdgePixels && l.averaged.share() <= o.share && worst <= kColourApart && textHolds;
    if (row.page == Page::ShadowText) {
      // The first text's red shadow lies right of and below its black words, as in the window.
      QRect red, black;
      for (int y = 0; y < AtPoints(160, 0).y(); ++y)
        for (int x = 0; x < o.render.width(); ++x) {
          const QRgb c = o.render.pixel(x, y);
          if (qRed(c) > 150 && qGreen(c) < 100 && qBlue(c) < 100) red |= QRect(x, y, 1, 1);
          if (qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80) black |= QRect(x, y, 1, 1);
        }
      std::printf("%s %s: shadow %d,%d-%d,%d, words %d,%d-%d,%d\n", row.name, o.what, red.left(), red.top(), red.right(),
                  red.bottom(), black.left(), black.top(), black.right(), black.bottom());
      EXPECT_FALSE(red.isNull()) << "a red shadow";
      EXPECT_GE(red.bottom(), black.bottom() + 2) << "the shadow below the words";
      EXPECT_GE(red.left(), black.left() + 2) << "the shadow right of the words";
    }
    if (row.page == Page::WideLines) {
      // Each line's stroke as thick as the window's pen draws it: across the middle of the line
      // across the page, and of the line down it.
      const QPoint across = AtPoints(120, 230), down = AtPoints(330, 300);
      const auto thickness = [&](const QImage& image, bool vertical, QPoint at) {
        int dark = 0;
        for (int d = -20; d <= 20; ++d) {
          const QPoint p = vertical ? QPoint(at.x(), at.y() + d) : QPoint(at.x() + d, at.y());
          dark += qGray(pwtest::PixelAt(image, p)) < 128;
        }
        return dark;
      };
      const int acrossShown = thickness(window, true, across), downShown = thickness(window, false, down);
      const int acrossDrawn = thickness(o.render, true, across), downDrawn = thickness(o.render, false, down);
      std::printf("%s %s: strokes %d and %d px, the window's %d and %d\n", row.name, o.what, acrossDrawn, downDrawn,
                  acrossShown, downShown);
      EXPECT_GE(acrossShown, 10) << "the window draws the wide line";
      EXPECT_LE(std::abs(acrossDrawn - acrossShown), 1) << "the 12-point line";
      EXPECT_LE(std::abs(downDrawn - downShown), 1) << "the 6-point line";
    }
    if (known) {
      EXPECT_FALSE(holds) << "the known fault is gone: take it off the list";
      std::printf("%s %s: known fault: %s\n", row.name, o.what, known->reason);
      continue;
    }
    EXPECT_LE(edges, kEdgePixels) << "the ink box";
    EXPECT_LE(l.averaged.share(), o.share) << "the share of averaged pixels apart";
    EXPECT_LE(worst, kColourApart) << "a solid colour at " << worstAt.x() << "," << worstAt.y();
    if (row.page == Page::Picture || row.page == Page::ScaledPicture || row.page == Page::Metafile) {
      // The picture's own pixels: red above, blue below, where the window shows them.
      const QRect picture = pwtest::NonWhiteBox(window);
      const QPoint red(picture.center().x(), picture.top() + picture.height() / 4),
          blue(picture.center().x(), picture.bottom() - picture.height() / 4);
      EXPECT_LE(pwtest::ChannelDistance(pwtest::Mean(o.render, red, kRenderRadius), qRgb(255, 0, 0)), kColourApart);
      EXPECT_LE(pwtest::ChannelDistance(pwtest::Mean(o.render, blue, kRenderRadius), qRgb(0, 0, 255)), kColourApart);
    }
  }

  // The exported page holds its texts as text as well.
  const QString exported = RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  for (const QString& t : texts) EXPECT_TRUE(exported.contains(t)) << t.toStdString() << " in " << exported.toStdString();
  // The printed page: its texts as text, and no image where the page has no picture.
  const QString found = RunTool(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")});
  for (const QString& t : texts) EXPECT_TRUE(found.contains(t)) << t.toStdString() << " in " << found.toStdString();
  const QStringList images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), printed}).split(u'\n', Qt::SkipEmptyParts).mid(2);
  if (row.page == Page::Picture || row.page == Page::ScaledPicture)
    EXPECT_EQ(images.size(), 1) << "the picture is the page's one image";
  else
    EXPECT_EQ(images, QStringList()) << "no picture on the page";
}

INSTANTIATE_TEST_SUITE_P(Pages, OutputLikenessTable, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

}  // namespace
