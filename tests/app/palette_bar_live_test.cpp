// The drawing toolbox of the program started as pw7 starts: its two columns at the right of the
// main frame with the fore/back squares at the foot, a rectangle drawn with its tool, a colour
// chosen from the fore square filling the next rectangle, a double-clicked tool kept, and the
// dash palette's "その他..." opening the lines page.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/uisink/uisink.h"
#include "tests/app/page_objects.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/new_document_live.h"
#include "tests/app/started_program.h"
#include "ui/format/fore_back_ctrl.h"
#include "ui/format/obj_edit_sheet.h"
#include "ui/format/palette_bar.h"
#include "ui/format/palette_window.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"
#include "tests/support/mouse_drag.h"

namespace {

class PaletteBarLiveTest : public pwtest::NewDocumentLive {
 protected:
  void SheetShown(CObjEditSheet& sheet) override {
    sheets_.push_back(Sheet{sheet.GetActivePage() == &sheet.m_linesPage, sheet.GetPageCount()});
  }
  CPaletteBar* Bar() { return frame_->GetPaletteBar(); }
  QWidget* Button(UINT id) { return Bar()->GetToolBar()->widgetForAction(Bar()->GetButtonAction(Bar()->CommandToIndex(id))); }
  // The rectangles of the page, in the order of the list.
  std::vector<const ObjectRecord*> Rectangles() {
    std::vector<const ObjectRecord*> found;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindRect) found.push_back(r);
    return found;
  }
  // A click on the rectangle tool and a drag on the page from (top, left) by 60 by 90 points; the
  // rectangle waited for.
  void DrawRectangle(int32_t top, int32_t left) {
    QTest::mouseClick(Button(CPaletteBar::ToolToCommand(kToolRectangle)), Qt::LeftButton);
    pwtest::PumpUntil([&] { return Bar()->GetCurrentTool() == kToolRectangle; });
    const size_t before = Rectangles().size();
    QWidget* widget = Wnd()->GetWidget();
    const QPoint from = AtPoints(top, left), to = AtPoints(top + 60, left + 90);
    pwtest::DragWhileTracked(widget, from, {from + (to - from) * 1 / 4, from + (to - from) * 2 / 4, from + (to - from) * 3 / 4, to});
    pwmessages::DispatchWaiting();
    pwtest::PumpUntil([&] { return Rectangles().size() == before + 1; });
  }
  // Under PW_ACCEPT_OUT, the screen now.
  void Shoot(const char* name) {
    const QString out = qEnvironmentVariable("PW_ACCEPT_OUT");
    if (out.isEmpty()) return;
    QDir().mkpath(out);
    // For a person to look at: nothing reads the state after it.
    Settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(out).filePath(QStringLiteral("%1.png").arg(name)));
  }

  struct Sheet {
    bool onLines;
    int pages;
  };
  std::vector<Sheet> sheets_;
};

// The toolbox stands at the right of the main frame in two columns with the fore/back squares at
// its foot; the rectangle tool and a drag draw a rectangle; a colour chosen from the fore square
// fills the next one.
TEST_F(PaletteBarLiveTest, TheToolboxDrawsARectangleAndItsForeSquareFillsTheNext) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  CPaletteBar* bar = Bar();
  QToolBar* tools = bar->GetToolBar();
  ASSERT_TRUE(tools->isVisible());
  EXPECT_EQ(bar->GetDockBarId(), AFX_IDW_DOCKBAR_RIGHT);
  QMainWindow* window = frame_->Window();
  const QRect onFrame(tools->mapTo(window, QPoint(0, 0)), tools->size());
  EXPECT_GT(onFrame.left(), window->width() / 2) << "at the right";
  EXPECT_LE(onFrame.right(), window->width());
  // Two columns: the selection and zoom tools side by side, the text tool under the selection.
  const QRect select = Button(2082)->geometry(), zoom = Button(2104)->geometry(), text = Button(2105)->geometry();
  EXPECT_EQ(zoom.top(), select.top());
  EXPECT_EQ(zoom.left(), select.right() + 1);
  EXPECT_EQ(text.left(), select.left());
  EXPECT_GT(text.top(), select.bottom());
  EXPECT_LE(tools->width(), 2 * bar->GetButtonSize().width() + 8);
  // The fore/back squares below the last pair of buttons, on screen.
  CForeBackCtrl* control = bar->GetForeBackCtrl();
  ASSERT_NE(control, nullptr);
  QWidget* squares = control->Window().Frame();
  ASSERT_TRUE(squares->isVisible());
  for (UINT id : {2082u, 2091u, 2092u, 2099u})
    EXPECT_GT(squares->geometry().top(), Button(id)->geometry().top()) << id;
  EXPECT_TRUE(tools->rect().contains(squares->geometry()));
  Shoot("palette-bar");

  DrawRectangle(100, 100);
  pwtest::PumpUntil([&] { return bar->GetCurrentTool() == kToolSelection; });
  ASSERT_EQ(Rectangles().size(), 1u) << "the rectangle tool and a drag draw a rectangle";
  EXPECT_EQ(bar->GetCurrentTool(), kToolSelection) << "the tool is not kept after one use";

  // Nothing selected: a click on the page away from the rectangle.
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, AtPoints(400, 400));
  pwtest::PumpUntil([&] { return !(Rectangles()[0]->flags & kObjSelected); });
  // The fore square's palette: a press on it opens, a click on cell 50 chooses.
  constexpr int kCell = 50;
  ASSERT_NE(Rectangles()[0]->attributes[2], kCell);
  QWidget* face = control->GetWidget();
  const RECT fore = control->ForeRect();
  CColorPalette& palette = control->Palette();
  ChooseInPopup(
      face, [&] { return palette.IsTracking(); },
      [&] { return std::make_pair(&palette.Window(), palette.Cells()[size_t(kCell)].rect); }, [&] { palette.Cancel(); },
      QPoint((fore.left + fore.right) / 2, (fore.top + fore.bottom) / 2));
  pwtest::PumpUntil([&] { return control->ForeIndex() == kCell; });
  EXPECT_EQ(control->ForeIndex(), kCell);

  DrawRectangle(250, 100);
  const std::vector<const ObjectRecord*> drawn = Rectangles();
  ASSERT_EQ(drawn.size(), 2u);
  const ObjectRecord* next = drawn[0]->bounds.top > drawn[1]->bounds.top ? drawn[0] : drawn[1];
  EXPECT_EQ(next->attributes[2], kCell) << "the chosen colour fills the next rectangle";
  Shoot("palette-bar-filled");
}

// Through the main frame: tool 5 twice posts 35868 once, the space bar swaps tools 1 and 9, a
// double click keeps the rectangle tool for every later rectangle, and a column count of 3 puts
// 2105 and 2106 on rows of their own.
TEST_F(PaletteBarLiveTest, ToolsSwapAndADoubleClickKeepsTheRectangleTool) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  CPaletteBar* bar = Bar();
  // The page window is up (NewDocument waited for it); what is posted then runs, which puts the
  // start's own tool changes behind before the waiting ones are taken away.
  pwtest::PumpUntilIdle();
  MSG msg{};
  while (pwmessages::PeekMessage(&msg, frame_->m_hWnd, PWM_TOOLCHANGED, PWM_TOOLCHANGED, PM_REMOVE)) {
  }
  bar->SetCurrentTool(5);
  bar->SetCurrentTool(5);
  int posted = 0;
  while (pwmessages::PeekMessage(&msg, frame_->m_hWnd, PWM_TOOLCHANGED, PWM_TOOLCHANGED, PM_REMOVE)) ++posted;
  EXPECT_EQ(posted, 1);

  bar->SetCurrentTool(1);
  bar->SetCurrentTool(9);
  QTest::keyClick(Wnd()->GetWidget(), Qt::Key_Space);
  pwtest::PumpUntil([&] { return bar->GetCurrentTool() == 1 && bar->GetAlternateTool() == 9; });
  EXPECT_EQ(bar->GetCurrentTool(), 1);
  EXPECT_EQ(bar->GetAlternateTool(), 9);
  bar->SetCurrentTool(1);

  QTest::mouseClick(Button(CPaletteBar::ToolToCommand(kToolRectangle)), Qt::LeftButton);
  pwtest::PumpUntil([&] { return bar->GetCurrentTool() == kToolRectangle; });
  EXPECT_EQ(bar->GetCurrentTool(), kToolRectangle) << "a click makes the tool current";
  bar->SetCurrentTool(1);
  pwtest::PumpUntil([&] { return bar->GetCurrentTool() == 1; });
  {
    // As the window system gives a double click: press, release, press, double click, release.
    QWidget* rectangle = Button(CPaletteBar::ToolToCommand(kToolRectangle));
    const QPoint at = rectangle->mapTo(rectangle->window(), rectangle->rect().center());
    QTest::mouseDClick(rectangle->window()->windowHandle(), Qt::LeftButton, {}, at);
  }
  pwtest::PumpUntil([&] { return bar->GetCurrentTool() == kToolRectangle; });
  EXPECT_EQ(bar->GetCurrentTool(), kToolRectangle);
  QWidget* widget = Wnd()->GetWidget();
  for (int32_t top : {100, 250}) {
    const QPoint from = AtPoints(top, 100), to = AtPoints(top + 60, 190);
    const size_t before = Rectangles().size();
    pwtest::DragWhileTracked(widget, from, {from + (to - from) * 1 / 4, from + (to - from) * 2 / 4, from + (to - from) * 3 / 4, to});
    pwmessages::DispatchWaiting();
    pwtest::PumpUntil([&] { return Rectangles().size() == before + 1; });
    pwtest::PumpUntilIdle();  // the tool would go back to the arrow after the rectangle
    EXPECT_EQ(bar->GetCurrentTool(), kToolRectangle) << "kept after the rectangle at " << top;
  }
  EXPECT_EQ(Rectangles().size(), 2u);

  bar->SetColumns(3);
  pwtest::PumpUntil([&] {
    const QRect a = Button(2105)->geometry(), b = Button(2106)->geometry(), line = Button(2111)->geometry();
    return a.left() == b.left() && b.top() > a.top() && line.top() > b.top();
  });
  const QRect a = Button(2105)->geometry(), b = Button(2106)->geometry(), line = Button(2111)->geometry();
  EXPECT_EQ(a.left(), b.left());
  EXPECT_GT(b.top(), a.top());
  EXPECT_GT(line.top(), b.top());
  bar->SetColumns(2);
}

// The dash palette over a selected rectangle: the first entry sends style 0, "その他..." opens the
// object format sheet on its lines page without colours, arrows, shadows and fonts, also over a
// dash with flags.
TEST_F(PaletteBarLiveTest, TheOtherDashEntryOpensTheLinesPage) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  DrawRectangle(100, 100);
  ASSERT_EQ(Rectangles().size(), 1u);
  CPaletteBar* bar = Bar();
  CDashStylePalette& dashes = bar->DashPalette();
  int dash = -1;
  const auto dashNow = [&] {
    int d = -1;
    pwmessages::SendMessage(frame_->m_hWnd, PWM_GETDRAWATTRIBUTE, kAttributeDashStyle, reinterpret_cast<LPARAM>(&d));
    return d;
  };
  // The cell chosen, then done() waited for, and what is posted then run, for the checks that no
  // sheet showed.
  auto choose = [&](int cell, const std::function<bool()>& done) {
    sheets_.clear();
    QWidget* face = Button(kPaletteDashStyle);
    ChooseInPopup(
        face, [&] { return dashes.IsTracking(); },
        [&] { return std::make_pair(&dashes.Window(), dashes.Items()[size_t(cell)].rect); }, [&] { dashes.Cancel(); },
        QPoint(face->width() / 2, face->height() / 2));
    pwtest::PumpUntil(done);
    pwtest::PumpUntilIdle();
  };
  choose(3, [&] { return (dashNow() & 0xF) == 3; });
  pwmessages::SendMessage(frame_->m_hWnd, PWM_GETDRAWATTRIBUTE, kAttributeDashStyle, reinterpret_cast<LPARAM>(&dash));
  EXPECT_EQ(dash & 0xF, 3);
  EXPECT_TRUE(sheets_.empty());
  choose(0, [&] { return (dashNow() & 0xF) == 0; });
  pwmessages::SendMessage(frame_->m_hWnd, PWM_GETDRAWATTRIBUTE, kAttributeDashStyle, reinterpret_cast<LPARAM>(&dash));
  EXPECT_EQ(dash & 0xF, 0) << "the first entry sends style 0";
  EXPECT_TRUE(sheets_.empty());

  for (int flags : {0, 0x20}) {
    pwmessages::SendMessage(frame_->m_hWnd, PWM_SETDRAWATTRIBUTE, kAttributeDashStyle, 0x03 | flags);
    pwtest::PumpUntil([&] { return (dashNow() & 0xF) == 3; });
    choose(dashes.OtherCell(), [&] { return !sheets_.empty(); });
    ASSERT_EQ(sheets_.size(), 1u) << flags;
    EXPECT_TRUE(sheets_[0].onLines) << flags;
    EXPECT_EQ(sheets_[0].pages, 1) << "colours, arrows, shadows and fonts left out";
  }
}

// Floated and docked again at the right, the bar puts the fore/back control back over its slot;
// a fill index past the document's colours shows white.
TEST_F(PaletteBarLiveTest, DockedAgainTheControlIsBackAndAnIndexPastTheColoursIsWhite) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  CPaletteBar* bar = Bar();
  CForeBackCtrl* control = bar->GetForeBackCtrl();
  ASSERT_NE(control, nullptr);
  QWidget* squares = control->Window().Frame();
  const QRect before = squares->geometry();
  frame_->FloatControlBar(bar, POINT{200, 200});
  pwtest::PumpUntil([&] { return bar->IsFloating(); });
  EXPECT_TRUE(bar->IsFloating());
  frame_->DockControlBar(bar, AFX_IDW_DOCKBAR_RIGHT);
  pwtest::PumpUntil([&] {
    RECT r{};
    bar->GetPlacedItemRect(bar->CommandToIndex(kPaletteFillControl), &r);
    return !bar->IsFloating() && bar->GetDockBarId() == AFX_IDW_DOCKBAR_RIGHT &&
           squares->geometry().topLeft() == QPoint(r.left, r.top) && squares->geometry() == before && squares->isVisible();
  });
  EXPECT_FALSE(bar->IsFloating());
  EXPECT_EQ(bar->GetDockBarId(), AFX_IDW_DOCKBAR_RIGHT);
  RECT slot{};
  bar->GetPlacedItemRect(bar->CommandToIndex(kPaletteFillControl), &slot);
  EXPECT_EQ(squares->geometry().topLeft(), QPoint(slot.left, slot.top));
  EXPECT_EQ(squares->geometry(), before);
  EXPECT_TRUE(squares->isVisible());

  ColorSetInfo set;
  ASSERT_TRUE(pwmessages::SendMessage(frame_->m_hWnd, WM_GET_COLOR_SET, 0, reinterpret_cast<LPARAM>(&set)));
  ASSERT_GT(set.count, 2);
  ASSERT_LT(set.count, 127);
  ObjectRecord record{};
  record.attributes[2] = uint8_t(set.count);  // one past the last
  record.attributes[4] = 2;
  bar->SyncWithView(&record);
  EXPECT_EQ(control->ForeIndex(), set.count);
  EXPECT_EQ(control->ForeColor() & 0xFFFFFF, RGB(255, 255, 255));
  EXPECT_EQ(control->BackColor(), set.colors[2]);
}

// A right click on the eyedropper shows its menu; its command goes to the view, which opens the
// sheet of new objects' properties. Elsewhere on the bar the bars menu shows.
TEST_F(PaletteBarLiveTest, TheEyedropperMenuSendsItsCommandToTheView) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  struct Case {
    UINT item;
    bool toolMenu;
  } cases[] = {{2129, false}, {2129, true}, {2088, true}, {2120, false}};
  for (const Case& c : cases) {
    // Without a selection the eyedropper is disabled; a rectangle drawn is selected.
    if (&c == &cases[1]) DrawRectangle(100, 100);
    // The bar's buttons take their states at idle.
    app_->RunIdle();
    pwtest::PumpUntil([&] { return Button(c.item)->isEnabled() == (&c != &cases[0]); });
    EXPECT_EQ(Button(c.item)->isEnabled(), &c != &cases[0]) << c.item;
    sheets_.clear();
    QString title;
    int items = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      poll.stop();
      items = int(menu->actions().size());
      title = menu->actions().value(0) ? menu->actions().value(0)->text() : QString();
      if (c.toolMenu) {
        menu->setActiveAction(menu->actions().value(0));
        QTest::keyClick(menu, Qt::Key_Return);
      } else {
        menu->close();
      }
    });
    poll.start();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    guard.start(5000);
    QWidget* button = Button(c.item);
    QWidget* top = button->window();
    const QPoint at = button->mapTo(top, button->rect().center());
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, at);
    // The menu seen and gone, and the item's sheet shown where one was chosen.
    pwtest::PumpUntil([&] { return items > 0 && !QApplication::activePopupWidget() && (!c.toolMenu || !sheets_.empty()); });
    pwtest::PumpUntilIdle();  // for the check that the bars menu opened no sheet
    poll.stop();
    if (c.toolMenu) {
      EXPECT_EQ(items, 1) << c.item;
      EXPECT_EQ(title, QStringLiteral("塗りの色の変更(&E)...")) << c.item;
      EXPECT_EQ(sheets_.size(), 1u) << c.item << ": the view took 33034";
    } else {
      EXPECT_GT(items, 1) << "the bars menu";
      EXPECT_TRUE(sheets_.empty());
    }
  }
}

}  // namespace
