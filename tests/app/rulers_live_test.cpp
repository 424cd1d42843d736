// A person shows the rulers from the View menu of the started program, sees inch scales along the
// document window and the corner button, opens a text with the text tool and clicks the
// horizontal ruler: a tab stop appears there and the edited paragraph takes it.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <string>

#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"
#include "core/port_links.h"
#include "text/editor/editor_units.h"
#include "platform/messages/dispatch.h"
#include "platform/richedit/rich_edit_control.h"
#include "platform/win32/richedit.h"
#include "tests/app/started_program_menus.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/controls/pw_ruler.h"
#include "ui/format/palette_bar.h"
#include "ui/format/tab_button.h"
#include "views/drawing_wnd_input.h"
#include "core/view_messages.h"

namespace pwtest {
namespace {

constexpr UINT kRulersCommand = 2080;

class RulersLiveTest : public StartedProgramMenus {
 protected:
  void ChooseTool(int tool) {
    CPaletteBar* bar = Main()->GetPaletteBar();
    ASSERT_NE(bar, nullptr);
    auto* widget = qobject_cast<QToolBar*>(bar->GetWidget());
    ASSERT_NE(widget, nullptr);
    QWidget* button = nullptr;
    for (QAction* a : widget->actions())
      if (pwmfc::CommandId(a) == CPaletteBar::ToolToCommand(tool)) button = widget->widgetForAction(a);
    ASSERT_NE(button, nullptr);
    app_->RunIdle();
    QTest::mouseClick(button, Qt::LeftButton);
    PumpUntil([&] { return bar->GetCurrentTool() == tool; });
    ASSERT_EQ(bar->GetCurrentTool(), tool);
  }
  QPoint AtPoints(int32_t v, int32_t h) {
    Point p{};
    LPtToPt(Wnd()->GetCanvas()->GetPort(), LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  void ClickPage(QPoint at) {
    QWidget* widget = Wnd()->GetWidget();
    QTest::mouseMove(widget, at);
    bool released = false;
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTimer::singleShot(20, widget, [=, &released] {
      QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
      released = true;
    });
    pwmessages::DispatchWaiting();
    PumpUntil([&] { return released; });
  }
  pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  Handle List() {
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(Port()));
    return w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
  }
  // A styled text on the page as a document holds one, with one left tab stop 40 points in.
  int16_t AddText(const LRect& box, const char* text) {
    const LRect frame{0, 0, box.bottom - box.top, box.right - box.left};
    const LRect rects[2] = {frame, frame};
    StyleRun run = DefaultStyleRun();
    run.size = 14;
    struct {
      TextFormatHeader header;
      TabStop tabs[1];
    } format{};
    format.header.defaultLineHeight = 17 * 256;
    format.header.tabCount = 1;
    format.tabs[0].position = 40 * 256;
    Handle record = NewStyledText(Port(), rects, &run, reinterpret_cast<const TextFormatTable*>(&format));
    if (!record) return -1;
    RecordOf(record)->flags |= kStyledNoDraw;
    SetStyledText(record, text, int32_t(std::strlen(text)));
    RecordOf(record)->flags &= uint16_t(~kStyledNoDraw);
    Handle flat = FlattenStyledText(record);
    DisposeStyledText(record);
    if (!flat) return -1;
    const int16_t index = SetObjectKindAndProc(Port(), List(), int16_t(kKindText), ObjectProcId(TextElementProc));
    if (index < 0) return -1;
    ObjectRecord* r = ObjectRecordAt(List(), index);
    r->bounds = r->geometry = box;
    r->attributes[0] = r->attributes[1] = 1;  // no fill, no frame
    r->data = pwbytes::ToSlot(flat);
    pwmessages::InvalidateRect(Wnd()->m_hWnd, nullptr, TRUE);
    PumpUntil([&] { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); });
    return index;
  }
  // 表示 › ルーラー(&U) switches the rulers; shown after one or two choices.
  void ShowRulers() {
    ASSERT_TRUE(Choose(QStringLiteral("表示"), kRulersCommand));
    if (!view_->GetRulersShown()) {
      ASSERT_TRUE(Choose(QStringLiteral("表示"), kRulersCommand));
    }
    ASSERT_TRUE(view_->GetRulersShown());
    ASSERT_TRUE(PumpUntil([&] {
      return view_->GetHorzRuler()->GetWidget()->isVisible() && view_->GetVertRuler()->GetWidget()->isVisible();
    }));
  }
  static uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }
  // The columns of the ruler where a major tick runs from the bottom nearly to the top.
  static std::vector<int> MajorColumns(const QImage& image) {
    std::vector<int> xs;
    for (int x = 0; x < image.width(); ++x)
      if (Rgb(image, x, 2) == 0x404040u && Rgb(image, x, image.height() - 3) == 0x404040u) xs.push_back(x);
    return xs;
  }
  void Shot(const char* name) {
    const QString out = qEnvironmentVariable("PW_LIVE_SHOTS");
    if (out.isEmpty()) return;
    QDir().mkpath(out);
    pwtest::PumpUntilIdle();
    Main()->Window()->grab().save(QDir(out).filePath(QString::fromLatin1(name)));
  }
};

// The zoom steps of 表示 › ズーム the rulers are checked at.
struct RulerZoomRow {
  UINT command;
  int percent;
};
constexpr RulerZoomRow kRulerZooms[] = {{32940, 100}, {32937, 50}, {32942, 200}, {32943, 400}};

// What a person sees of the rulers at each zoom: the major tick of one inch stands on the screen
// where the page's inch is, and the pointer lines stand on the mouse, not beside it.
TEST_F(RulersLiveTest, TheScaleAndThePointerLinesStandWhereTheMouseIsAtEveryZoom) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NO_FATAL_FAILURE(ShowRulers());
  view_->SetCurrentUnits(0, TRUE);
  PumpUntil([&] { return pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWUNITS, 0, 0) == 0; });
  CPWRuler* horz = view_->GetHorzRuler();
  CPWRuler* vert = view_->GetVertRuler();
  QWidget* page = Wnd()->GetWidget();
  for (const RulerZoomRow& row : kRulerZooms) {
    SCOPED_TRACE(std::to_string(row.percent) + " %");
    ASSERT_TRUE(Choose(QStringLiteral("表示"), row.command, QStringLiteral("ズーム")));
    ASSERT_TRUE(PumpUntil([&] { return std::abs(Wnd()->GetZoom() - row.percent / 100.0) < 1e-9; }));
    PumpUntilIdle();
    // The scale: the tick of one inch in from the page's top-left corner, on the screen.
    const QPoint inch = page->mapToGlobal(AtPoints(72, 72));
    const QImage horzShown = horz->GetWidget()->grab().toImage();
    const QImage vertShown = vert->GetWidget()->grab().toImage();
    const int inchColumn = horz->GetWidget()->mapFromGlobal(inch).x();
    const int inchRow = vert->GetWidget()->mapFromGlobal(inch).y();
    ASSERT_TRUE(inchColumn > 2 && inchColumn < horzShown.width() - 3) << inchColumn;
    ASSERT_TRUE(inchRow > 2 && inchRow < vertShown.height() - 3) << inchRow;
    const auto darkDown = [](const QImage& image, int x) {
      return Rgb(image, x, image.height() / 2) == 0x404040u && Rgb(image, x, image.height() - 4) == 0x404040u;
    };
    const auto darkAcross = [](const QImage& image, int y) {
      return Rgb(image, image.width() / 2, y) == 0x404040u && Rgb(image, image.width() - 4, y) == 0x404040u;
    };
    EXPECT_TRUE(darkDown(horzShown, inchColumn)) << "the horizontal inch tick is not at the page's inch";
    EXPECT_FALSE(darkDown(horzShown, inchColumn - 2));
    EXPECT_TRUE(darkAcross(vertShown, inchRow)) << "the vertical inch tick is not at the page's inch";
    EXPECT_FALSE(darkAcross(vertShown, inchRow - 2));

    // The pointer lines: what changes on the rulers when the mouse moves onto a point.
    const QPoint away = AtPoints(20, 20), onto = AtPoints(50, 65);
    // Each move waits for the lines to reach the mouse (in each ruler's client terms).
    const auto onMouse = [&](QPoint at) {
      POINT h{page->mapToGlobal(at).x(), page->mapToGlobal(at).y()}, v = h;
      pwmessages::ScreenToClient(horz->m_hWnd, &h);
      pwmessages::ScreenToClient(vert->m_hWnd, &v);
      return horz->GetCursorPos() == int(h.x) && vert->GetCursorPos() == int(v.y);
    };
    QTest::mouseMove(page, away);
    ASSERT_TRUE(PumpUntil([&] { return onMouse(away); }));
    PumpUntilIdle();
    const QImage horzBefore = horz->GetWidget()->grab().toImage();
    const QImage vertBefore = vert->GetWidget()->grab().toImage();
    const int oldX = horz->GetCursorPos(), oldY = vert->GetCursorPos();
    QTest::mouseMove(page, onto);
    EXPECT_TRUE(PumpUntil([&] { return onMouse(onto); })) << "the pointer lines are not at the mouse";
    ASSERT_TRUE(horz->GetCursorPos() != oldX && vert->GetCursorPos() != oldY);
    PumpUntilIdle();
    const QPoint mouse = page->mapToGlobal(onto);
    const QImage horzAfter = horz->GetWidget()->grab().toImage();
    const QImage vertAfter = vert->GetWidget()->grab().toImage();
    const int column = horz->GetWidget()->mapFromGlobal(mouse).x();
    const int rowAt = vert->GetWidget()->mapFromGlobal(mouse).y();
    const auto columnChanged = [&](int x) {
      for (int y = 0; y < horzAfter.height(); ++y)
        if (horzAfter.pixel(x, y) != horzBefore.pixel(x, y)) return true;
      return false;
    };
    const auto rowChanged = [&](int y) {
      for (int x = 0; x < vertAfter.width(); ++x)
        if (vertAfter.pixel(x, y) != vertBefore.pixel(x, y)) return true;
      return false;
    };
    EXPECT_TRUE(columnChanged(column)) << "no pointer line under the mouse on the horizontal ruler";
    EXPECT_FALSE(columnChanged(column - 2));
    EXPECT_TRUE(rowChanged(rowAt)) << "no pointer line under the mouse on the vertical ruler";
    EXPECT_FALSE(rowChanged(rowAt - 2));
    if (row.percent == 200) Shot("rulers-pointer-200.png");
  }
}

TEST_F(RulersLiveTest, TheViewMenuShowsInchRulersAndAClickOnTheRulerSetsATabStop) {
  ASSERT_TRUE(StartWithSample());
  // 表示 › ルーラー(&U) switches the rulers; shown after one or two choices.
  const BOOL before = view_->GetRulersShown();
  ASSERT_TRUE(Choose(QStringLiteral("表示"), kRulersCommand));
  ASSERT_NE(view_->GetRulersShown(), before);
  if (!view_->GetRulersShown()) {
    ASSERT_TRUE(Choose(QStringLiteral("表示"), kRulersCommand));
  }
  ASSERT_TRUE(view_->GetRulersShown());
  PumpUntil([&] {
    return view_->GetHorzRuler()->GetWidget()->isVisible() && view_->GetVertRuler()->GetWidget()->isVisible() &&
           view_->GetCornerButton()->GetWidget()->isVisible();
  });
  CPWRuler* horz = view_->GetHorzRuler();
  CTabButton* corner = view_->GetCornerButton();
  ASSERT_TRUE(horz->GetWidget()->isVisible());
  ASSERT_TRUE(view_->GetVertRuler()->GetWidget()->isVisible());
  ASSERT_TRUE(corner->GetWidget()->isVisible());

  // Inch ticks at the view's zoom (the sample keeps centimetres; the view is set to inches).
  view_->SetCurrentUnits(0, TRUE);
  PumpUntil([&] { return pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWUNITS, 0, 0) == 0; });
  double zoom = 0;
  pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWZOOM, 0, LPARAM(&zoom));
  ASSERT_GT(zoom, 0);
  const int spacing = int16_t(int32_t(24576 * zoom) >> 8);
  EXPECT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWUNITS, 0, 0), 0);
  horz->Redraw(TRUE);
  const std::vector<int> majors = MajorColumns(*pwmessages::WindowBackBuffer(horz->m_hWnd));
  ASSERT_GE(majors.size(), 3u);
  EXPECT_EQ(majors[1] - majors[0], spacing);
  EXPECT_EQ(majors[2] - majors[1], spacing);
  EXPECT_FALSE(corner->IsActive());

  // A text of the page opened with a double click: the rulers go to text mode, the stored stop
  // shows on the ruler and the corner turns cream.
  ASSERT_NO_FATAL_FAILURE(ChooseTool(kToolSelection));
  const LRect box{300 * 256, 60 * 256, 340 * 256, 300 * 256};
  ASSERT_GE(AddText(box, "Price\t12"), 0);
  const QPoint inside = AtPoints(310, 70);
  ClickPage(inside);
  QTest::mouseDClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, inside);
  PumpUntil([&] { return Editor() && Editor()->isVisible() && horz->IsTextMode() && horz->GetTabStops().size() == 1u && corner->IsActive(); });
  ASSERT_TRUE(Editor() && Editor()->isVisible()) << "the text editor opened";
  ASSERT_TRUE(horz->IsTextMode());
  ASSERT_EQ(horz->GetTabStops().size(), 1u);
  EXPECT_TRUE(corner->IsActive());
  corner->Redraw();
  RECT content{};
  corner->GetContentRect(&content);
  EXPECT_EQ(Rgb(*pwmessages::WindowBackBuffer(corner->m_hWnd), content.right - 3, content.top + 2), 0xFFFCF0u);
  EXPECT_EQ(corner->GetTabKind(), kTabKindLeft);

  // A click on the ruler 120 pixels into the text adds a left stop after the stored one, and the
  // paragraph takes it.
  const RECT area = horz->GetEditArea();
  ASSERT_GT(area.right - area.left, 160);
  POINT clicked{area.left + 120, 6};
  pwmessages::ClientToScreen(horz->m_hWnd, &clicked);
  const QPoint onRuler = horz->GetWidget()->mapFromGlobal(QPoint(clicked.x, clicked.y));
  QTest::mouseClick(horz->GetWidget(), Qt::LeftButton, Qt::NoModifier, onRuler);
  PumpUntil([&] {
    PARAFORMAT2 f{};
    f.cbSize = sizeof f;
    f.dwMask = PFM_TABSTOPS;
    pwmessages::SendMessage(WinCoreRichEdit::Editor().Hwnd(), EM_GETPARAFORMAT, 0, LPARAM(&f));
    return horz->GetTabStops().size() == 2u && f.cTabCount == 2;
  });
  ASSERT_EQ(horz->GetTabStops().size(), 2u);
  EXPECT_EQ(horz->GetTabStops()[1]->x, area.left + 120);
  PARAFORMAT2 format{};
  format.cbSize = sizeof format;
  format.dwMask = PFM_TABSTOPS;
  pwmessages::SendMessage(WinCoreRichEdit::Editor().Hwnd(), EM_GETPARAFORMAT, 0, LPARAM(&format));
  ASSERT_EQ(format.cTabCount, 2);
  // Where the control puts the new stop: 120 pixels of the page from the text's left edge, in the
  // editor's twips, within a pixel or two.
  GrafPtr port = Wnd()->GetCanvas()->GetPort();
  const int32_t expected = LToTwips(port, PixToL(port, 120), GetScreenDpiX());
  const int32_t pixelTwips = LToTwips(port, PixToL(port, 1), GetScreenDpiX());
  EXPECT_NEAR(double(format.rgxTabs[1] & 0xFFFFFF), double(expected), 2.0 * pixelTwips);
  Shot("rulers-text-tab.png");

  // A second tab typed in the text reaches the new stop.
  Editor()->moveCursor(QTextCursor::End);
  QTest::keyClick(Editor(), Qt::Key_Tab);
  QTest::keyClicks(Editor(), "yen");
  PumpUntil([&] { return Editor()->toPlainText().endsWith(QStringLiteral("\tyen")); });
  EXPECT_EQ(Editor()->toPlainText().count(QLatin1Char('\t')), 2);
  EXPECT_TRUE(Editor()->toPlainText().endsWith(QStringLiteral("\tyen")));
  Shot("rulers-text-tab-typed.png");
}

}  // namespace
}  // namespace pwtest
