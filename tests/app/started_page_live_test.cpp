// The program started as pw7 starts, a person's input to its main frame and its page windows:
// the palette's tools on a new document's page, the Delete key against 編集 › 削除, the view's
// zoom menu, the chart bar's zoom field and a chart's handle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "app/child_frame.h"
#include "platform/screen/screen.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "chart/chart_engine_services.h"
#include "chart/chart_object_info.h"
#include "core/commands.h"
#include "core/current_records.h"
#include "core/keyed_store.h"
#include "core/port_links.h"
#include "core/status.h"
#include "data/data_mgr.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/doc_chart_list.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/file_dialog.h"
#include "platform/uisink/uisink.h"
#include "tests/app/page_objects.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/support/sample_document.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_chart_menu.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"
#include "tests/support/mouse_drag.h"

namespace {

constexpr UINT kCmdDelete = 32890;  // 編集 › 削除

class StartedPageLiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The file dialog is answered with the name the test chose.
    oldModalHook_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CFileDialog") || saveAs_.isEmpty()) return IDCANCEL;
      static_cast<CFileDialog*>(r.dialog)->m_fileName = saveAs_;
      return IDOK;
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

  // The program started as pw7 is, without a file or with one.
  bool Start(const QString& file = QString()) {
    // Up: the main frame shown and, with a file, its document's page window.
    const auto up = [this, withFile = !file.isEmpty()] {
      CMainFrame* frame = pwtest::ProgramMainFrame(*app_);
      if (!frame || !frame->Window() || !frame->Window()->isVisible()) return false;
      CPWView* view = withFile ? pwtest::DocumentView(pwtest::FirstProgramDocument(*app_)) : nullptr;
      return !withFile || (view && view->GetCurrentCanvasWnd() && view->GetCurrentCanvasWnd()->GetWidget() &&
                           view->GetCurrentCanvasWnd()->GetWidget()->isVisible());
    };
    if (!pwtest::StartProgram(app_, dir_.filePath(QStringLiteral("instance")),
                              file.isEmpty() ? QStringList() : QStringList{file}, [&] { pwtest::PumpUntil(up); }))
      return false;
    frame_ = pwtest::ProgramMainFrame(*app_);
    if (!frame_) return false;
    return frame_->Window() && frame_->Window()->isVisible();
  }
  // A palette tool chosen with a click on its button: the palette has it.
  void ChooseTool(int tool) {
    ClickButton(frame_->GetPaletteBar(), CPaletteBar::ToolToCommand(tool));
    pwtest::PumpUntil([&] { return frame_->GetPaletteBar()->GetCurrentTool() == tool; });
  }
  // A click on the button of a command in the bar; the caller waits for what it does.
  void ClickButton(CToolBar* bar, UINT command) {
    QToolBar* toolBar = bar ? bar->GetToolBar() : nullptr;
    ASSERT_NE(toolBar, nullptr);
    QAction* action = bar->GetButtonAction(bar->CommandToIndex(command));
    ASSERT_NE(action, nullptr) << command;
    QWidget* button = toolBar->widgetForAction(action);
    ASSERT_NE(button, nullptr) << command;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The button of a command in one of the main frame's bars.
  QWidget* FrameButton(UINT command) { return pwtest::FrameToolBarButton(frame_, command); }
  // 新規作成 on the standard bar: the new document's page window.
  bool NewDocument() {
    const int before = CountDocuments();
    // Up: the new document's page window shown.
    const auto up = [&] {
      auto* doc = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(before));
      CPWView* view = pwtest::DocumentView(doc);
      return view && view->GetCurrentCanvasWnd() && view->GetCurrentCanvasWnd()->GetWidget() &&
             view->GetCurrentCanvasWnd()->GetWidget()->isVisible();
    };
    if (!pwtest::ClickNewButton(*app_, [&] { pwtest::PumpUntil(up); })) return false;
    if (CountDocuments() != before + 1) return false;
    doc_ = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(before));
    if (!Attach()) return false;
    // The page's window active, as the window manager makes it at a person's first press on the
    // page (the offscreen platform's clicks activate nothing): a data window shown and hidden again
    // for a document that remembers it hidden leaves no window active, and the keys reach none.
    QWidget* page = Wnd()->GetWidget()->window();
    page->activateWindow();
    return QTest::qWaitForWindowActive(page);
  }
  // The sample document with its column chart, saved and opened as pw7 opens a file.
  bool OpenSampleFile() {
    const QString path = dir_.filePath(QStringLiteral("sample.pw7"));
    {
      pwtest::SampleOptions options;
      options.lineChart = false;
      options.pieChart = false;
      pwtest::SampleDocument sample;
      if (!pwtest::MakeSampleDocument(sample, options) || !pwtest::SaveSampleDocument(sample, path)) return false;
    }
    SetCurrentDocRecord(nullptr);
    if (!Start(path)) return false;
    doc_ = pwtest::FirstProgramDocument(*app_);
    return Attach();
  }
  // The document's page window.
  bool Attach() {
    auto* child = doc_ ? dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame) : nullptr;
    view_ = child ? dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView()) : nullptr;
    return view_ && Wnd() && Wnd()->GetWidget();
  }
  int CountDocuments() {
    int n = 0;
    while (app_->m_pMainDocTemplate->GetDocument(n)) ++n;
    return n;
  }
  CDrawingWnd* Wnd() { return view_->GetCurrentCanvasWnd(); }
  GrafPtr Port() { return Wnd()->GetCanvas()->GetPort(); }
  Handle List() { return pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Port()))->objectList); }
  QPoint At(LPoint l) {
    Point p{};
    LPtToPt(Port(), l, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  QPoint AtPoints(int32_t v, int32_t h) { return At(LPoint{v * 256, h * 256}); }
  QRgb Pixel(QPoint p) { return pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->pixel(p) & 0xFFFFFF; }
  int CountObjects() {
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    int n = 0;
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind != kKindFreeSlot) ++n;
    return n;
  }
  // The one selected object of the page, -1 when none or several.
  int16_t TopSelected() {
    return pwtest::TopSelectedObject(List());
  }
  // The dark pixels of the window inside a page rectangle.
  int DarkIn(const LRect& b) {
    const QRect box = QRect(At(LPoint{b.top, b.left}), At(LPoint{b.bottom, b.right})).normalized();
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) n += (Pixel(QPoint(x, y)) & 0x808080) == 0 ? 1 : 0;
    return n;
  }
  // A menu item's action with the update handlers run as when its menu opens.
  QAction* MenuAction(UINT command) {
    QAction* action = pwmfc::CommandAction(command);
    for (QObject* o : action->associatedObjects())
      if (auto* menu = qobject_cast<QMenu*>(o)) Q_EMIT menu->aboutToShow();
    return action;
  }
  bool MenuEnabled(UINT command) { return MenuAction(command)->isEnabled(); }
  // Turns the loop until done() holds; the checks after it read the state themselves.
  template <class Done>
  void Until(Done&& done) {
    pwtest::PumpUntil(std::forward<Done>(done));
  }
  // The object selected at the top, when one is.
  const ObjectRecord* Selected() {
    const int16_t i = TopSelected();
    return i >= 0 ? ObjectRecordAt(List(), i) : nullptr;
  }
  bool SelectedIs(int16_t index) { return TopSelected() == index; }
  // A press at from, moves on the way, and the release at to, while the canvas tracks the drag;
  // the caller waits for what it made. beforeStep(k) runs while the button is still down, once the
  // canvas took the k-th point.
  void Drag(QPoint from, QPoint to, std::function<void(size_t)> beforeStep = {}) {
    QWidget* widget = Wnd()->GetWidget();
    pwtest::DragWhileTracked(widget, from, {from + (to - from) * 1 / 4, from + (to - from) * 2 / 4, from + (to - from) * 3 / 4, to},
                             Qt::NoModifier, std::move(beforeStep));
    pwmessages::DispatchWaiting();
  }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  CMainFrame* frame_ = nullptr;
  CPWDoc* doc_ = nullptr;
  CPWView* view_ = nullptr;
  QString saveAs_;
  std::vector<std::string> boxes_;
  pwui::ModalHook oldModalHook_;
  pwui::MessageBoxHook oldBoxHook_;
};

// What the screen shows of a widget now: its top-level window's backing store.
QImage OnScreen(QWidget* widget) {
  QWidget* top = widget->window();
  const QPoint at = widget->mapTo(top, QPoint(0, 0));
  return top->screen()->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height()).toImage();
}

bool Dark(QRgb c) { return qRed(c) < 0x80 && qGreen(c) < 0x80 && qBlue(c) < 0x80; }

// With each drawing tool a drag on a new document's page shows the tracker's outline while the
// button is down and leaves the shape on the page; 保存 writes them, and the file opens with them.
TEST_F(StartedPageLiveTest, ShapesDrawnOnANewDocumentsPageShowWhileDraggedAndComeBackFromTheFile) {
  struct Case {
    const char* name;
    int tool;
    uint16_t kind;
    int32_t top, left;  // page points; each shape 60 by 90
  };
  const Case cases[] = {{"rectangle", kToolRectangle, kKindRect, 100, 100},
                        {"oval", kToolOval, kKindOval, 100, 250},
                        {"rounded rectangle", kToolRoundRect, kKindRoundRect, 250, 250},
                        {"arc", kToolCurve, kKindArc, 100, 400},
                        {"line", kToolLine, kKindLine, 250, 100}};
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  EXPECT_EQ(CountObjects(), 0);
  std::vector<LRect> drawn;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChooseTool(c.tool);
    ASSERT_EQ(frame_->GetPaletteBar()->GetCurrentTool(), c.tool);
    const QPoint from = AtPoints(c.top, c.left), to = AtPoints(c.top + 60, c.left + 90);
    // The outline half way: the tracked shape's box from the press to the pointer.
    const QPoint half = from + (to - from) / 2;
    int outline = 0, shown = 0;
    QWidget* widget = Wnd()->GetWidget();
    // Read once the canvas took the half-way point, before the next move.
    Drag(from, to, [&](size_t step) {
      if (step != 2) return;
      const QRect box = QRect(from, half).normalized().adjusted(-2, -2, 2, 2);
      const QImage screen = OnScreen(widget);
      for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
          outline += Dark(Pixel(QPoint(x, y))) ? 1 : 0;
          shown += Dark(screen.pixel(x, y)) ? 1 : 0;
        }
    });
    Until([&] { return Selected() && Selected()->kind == c.kind && DarkIn(Selected()->bounds) > 20; });
    EXPECT_GT(outline, 20) << "the tracker's outline while dragging";
    EXPECT_GT(shown, 20) << "the outline on the screen before the release";
    const int16_t index = TopSelected();
    const ObjectRecord* r = ObjectRecordAt(List(), index);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, c.kind);
    drawn.push_back(r->bounds);
    EXPECT_GT(DarkIn(r->bounds), 20) << "the shape on the page";
  }
  EXPECT_EQ(CountObjects(), int(std::size(cases)));
  EXPECT_TRUE(doc_->IsModified());

  // 保存: an untitled document asks for its name.
  const QString path = dir_.filePath(QStringLiteral("drawn.pw7"));
  saveAs_ = path;
  QWidget* save = FrameButton(ID_FILE_SAVE);
  ASSERT_NE(save, nullptr);
  boxes_.clear();
  QTest::mouseClick(save, Qt::LeftButton);
  Until([&] { return QFileInfo::exists(path) && !doc_->IsModified(); });
  EXPECT_EQ(boxes_, std::vector<std::string>{});
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_FALSE(doc_->IsModified());
  pwtest::ExitProgram(app_);

  ASSERT_TRUE(Start(path));
  doc_ = pwtest::FirstProgramDocument(*app_);
  ASSERT_TRUE(Attach());
  Until([&] {
    for (const LRect& b : drawn)
      if (DarkIn(b) <= 20) return false;
    return true;
  });
  ASSERT_EQ(CountObjects(), int(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const ObjectRecord* r = ObjectRecordAt(List(), int16_t(i));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, cases[i].kind);
    EXPECT_EQ(std::memcmp(&r->bounds, &drawn[i], sizeof(LRect)), 0);
    EXPECT_GT(DarkIn(r->bounds), 20);
  }
}

// A chart selected with a click: 編集 › 削除 is offered exactly while the Delete key can delete,
// and the key and the menu item each delete it.
TEST_F(StartedPageLiveTest, TheDeleteKeyAndTheEditMenusDeleteAgree) {
  const QString path = dir_.filePath(QStringLiteral("sample.pw7"));
  {
    pwtest::SampleOptions options;
    options.lineChart = false;
    options.pieChart = false;
    pwtest::SampleDocument sample;
    ASSERT_TRUE(pwtest::MakeSampleDocument(sample, options));
    ASSERT_TRUE(pwtest::SaveSampleDocument(sample, path));
  }
  SetCurrentDocRecord(nullptr);
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "the Delete key" : "編集 › 削除");
    ASSERT_TRUE(Start(path));
    doc_ = pwtest::FirstProgramDocument(*app_);
    ASSERT_TRUE(Attach());
    const ObjectRecord* chart = ObjectRecordAt(List(), 0);
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->kind, kKindChart);
    EXPECT_FALSE(MenuEnabled(kCmdDelete)) << "nothing selected";
    // The key with nothing selected deletes nothing either: the key arrives at once, and what it
    // did has run once what is posted has.
    QTest::keyClick(Wnd()->GetWidget(), Qt::Key_Delete);
    pwtest::PumpUntilIdle();
    ASSERT_EQ(CountObjects(), 1);

    const LRect b = chart->bounds;
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      At(LPoint{b.top + (b.bottom - b.top) / 3, b.left + (b.right - b.left) / 2}));
    Until([&] { return ObjectRecordAt(List(), 0)->flags & kObjSelected; });
    ASSERT_TRUE(ObjectRecordAt(List(), 0)->flags & kObjSelected);
    EXPECT_TRUE(MenuEnabled(kCmdDelete));
    if (byKey) QTest::keyClick(Wnd()->GetWidget(), Qt::Key_Delete);
    else MenuAction(kCmdDelete)->trigger();
    Until([&] { return CountObjects() == 0; });
    EXPECT_EQ(CountObjects(), 0);
    EXPECT_FALSE(MenuEnabled(kCmdDelete)) << "nothing left to delete";
    // The file stays as it was for the next round.
    doc_->SetModifiedFlag(FALSE);
    pwtest::ExitProgram(app_);
  }
}

// 200 % and 50 % from the view's zoom menu: the page is drawn at that zoom, a page point twice or
// half as far from the page's corner as at 100 %.
TEST_F(StartedPageLiveTest, AZoomPresetOfTheMenuDrawsThePageAtThatZoom) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  ASSERT_DOUBLE_EQ(Wnd()->GetZoom(), 1.0);
  const QPoint corner = AtPoints(0, 0), at100 = AtPoints(100, 100);
  const struct {
    UINT command;
    double zoom;
  } cases[] = {{32942, 2.0}, {32937, 0.5}, {32940, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(MenuEnabled(c.command));
    MenuAction(c.command)->trigger();
    Until([&] { return Wnd()->GetZoom() == c.zoom; });
    EXPECT_DOUBLE_EQ(Wnd()->GetZoom(), c.zoom);
    const QPoint shown = AtPoints(100, 100) - AtPoints(0, 0);
    EXPECT_NEAR(shown.x(), (at100 - corner).x() * c.zoom, 1.5);
    EXPECT_NEAR(shown.y(), (at100 - corner).y() * c.zoom, 1.5);
  }
  // ウィンドウに合わせる: the page fills the view's area beside the rulers and the scroll bars it
  // shows, one way, each bar taken at the system's scroll bar size (the style draws them a pixel
  // thinner, which a Japanese session's layout brings to a percent's edge).
  RECT client{};
  pwmessages::GetClientRect(view_->m_hWnd, &client);
  int width = client.right - view_->GetRulerThickness().cx;
  int height = client.bottom - view_->GetRulerThickness().cy;
  for (int which : {kScrollBarHorz, kScrollBarVert})
    if (QScrollBar* bar = view_->GetScrollBar(which); bar && !bar->isHidden()) {
      if (bar->orientation() == Qt::Vertical) width -= pwscreen::GetSystemMetrics(SM_CXVSCROLL);
      else height -= pwscreen::GetSystemMetrics(SM_CYHSCROLL);
    }
  const SIZE page = Wnd()->GetPageSize();  // thousandths of an inch, at 96 pixels an inch
  const double whole = std::min(double(width) / int(page.cx * 96 / 1000), double(height) / int(page.cy * 96 / 1000));
  ASSERT_TRUE(MenuEnabled(32944));
  MenuAction(32944)->trigger();
  Until([&] { return Wnd()->GetZoom() == int(whole * 100) / 100.0; });
  const double fit = Wnd()->GetZoom();
  EXPECT_LT(fit, 1.0) << "a letter page is taller than the view";
  EXPECT_DOUBLE_EQ(fit, int(whole * 100) / 100.0) << "the frame takes whole percents";
}

// A zoom typed in the chart bar's field, ended with Enter or Tab: the page is drawn at that zoom; a preset of the zoom menu shows in the field; a zoom outside 25 to
// 400 is refused with the field's message and changes nothing.
TEST_F(StartedPageLiveTest, AZoomTypedInTheBarsFieldDrawsThePageAtThatZoom) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  auto* child = dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame);
  ASSERT_NE(child, nullptr);
  CChartToolBar* bar = child->GetChartToolBarIfAny();
  ASSERT_NE(bar, nullptr);
  CPWZoomEdit* field = bar->GetZoomField();
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->isVisible());
  EXPECT_EQ(field->text(), "100%");
  const QPoint corner = AtPoints(0, 0), at100 = AtPoints(100, 100);
  const auto type = [&](const char* typed) {
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(field, QString::fromLatin1(typed));
  };
  const struct {
    const char* typed;
    Qt::Key end;
    double zoom;
    const char* shown;
  } cases[] = {{"200", Qt::Key_Return, 2.0, "200%"}, {"50", Qt::Key_Tab, 0.5, "50%"}, {"400", Qt::Key_Enter, 4.0, "400%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    type(c.typed);
    QTest::keyClick(field, c.end);
    Until([&] { return Wnd()->GetZoom() == c.zoom && field->text() == QString::fromLatin1(c.shown); });
    EXPECT_DOUBLE_EQ(Wnd()->GetZoom(), c.zoom);
    const QPoint shown = AtPoints(100, 100) - AtPoints(0, 0);
    EXPECT_NEAR(shown.x(), (at100 - corner).x() * c.zoom, 1.5);
    EXPECT_NEAR(shown.y(), (at100 - corner).y() * c.zoom, 1.5);
    EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
  }
  // 150 % of the zoom menu shows in the field.
  ASSERT_TRUE(MenuEnabled(32941));
  MenuAction(32941)->trigger();
  Until([&] { return Wnd()->GetZoom() == 1.5 && field->text() == "150%"; });
  EXPECT_DOUBLE_EQ(Wnd()->GetZoom(), 1.5);
  EXPECT_EQ(field->text(), "150%");
  // Outside the limits: the message, the shown zoom back in the field, the page as it was.
  boxes_.clear();
  type("5");
  QTest::keyClick(field, Qt::Key_Return);
  Until([&] { return !boxes_.empty() && field->text() == "150%" && field->selectedText() == "150%"; });
  pwtest::PumpUntilIdle();  // no second message after the first
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "使用できる拡大/縮小率は、25～400%パーセントです。");
  EXPECT_DOUBLE_EQ(Wnd()->GetZoom(), 1.5);
  EXPECT_EQ(field->text(), "150%");
  EXPECT_EQ(field->selectedText(), "150%");
}

// The chart bar's drop-downs, pressed as a person presses them: the axis button shows the
// selected chart's axes, the chart-options button the basic chart's item, the zoom button's arrow
// and a right press on it the zoom menu with ズーム解除 first; the zoom button's face shows none.
TEST_F(StartedPageLiveTest, EachDropDownOfTheChartBarShowsItsOwnMenu) {
  ASSERT_TRUE(OpenSampleFile());
  auto* child = dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame);
  ASSERT_NE(child, nullptr);
  CChartToolBar* bar = child->GetChartToolBarIfAny();
  ASSERT_NE(bar, nullptr);
  std::vector<std::vector<UINT>> shown;
  UINT choose = 0;
  const auto previous = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("PWContextMenu")) return IDCANCEL;
    std::vector<UINT> items;
    for (QAction* action : static_cast<PWContextMenu*>(r.dialog)->actions())
      items.push_back(action->isSeparator() ? 0 : PWContextMenu::CommandOf(action));
    shown.push_back(items);
    return int(choose);
  });
  const auto button = [&](UINT command) {
    QAction* action = bar->GetButtonAction(bar->CommandToIndex(command));
    return qobject_cast<QToolButton*>(action ? bar->GetToolBar()->widgetForAction(action) : nullptr);
  };
  // The press, then done() waited for (a menu shown, or the state the press changes); then a few
  // turns more, for the checks that no second menu follows and that a press without one shows none.
  const auto press = [&](UINT command, Qt::MouseButton which, std::optional<QPoint> at, const std::function<bool()>& done) {
    QToolButton* b = button(command);
    ASSERT_NE(b, nullptr) << command;
    shown.clear();
    QTest::mouseClick(b, which, Qt::NoModifier, at.value_or(b->rect().center()));
    Until(done);
    pwtest::PumpUntilIdle();
  };
  const auto menuShown = [&] { return !shown.empty(); };
  const auto delivered = [] { return true; };  // the click arrives at once; nothing else to wait for
  const auto isZoomMenu = [](const std::vector<UINT>& items) {
    return items.size() == 13 && items[0] == kCmdZoomOff && items[1] == 0 && items[2] == 32935 && items[12] == 32944;
  };
  // Without a selected chart neither chart button shows a menu.
  for (UINT command : {kChartBarAxesButton, kChartBarOptionsButton}) {
    SCOPED_TRACE(command);
    press(command, Qt::LeftButton, std::nullopt, delivered);
    EXPECT_TRUE(shown.empty());
  }
  const LRect b = ObjectRecordAt(List(), 0)->bounds;
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                    At(LPoint{b.top + (b.bottom - b.top) / 3, b.left + (b.right - b.left) / 2}));
  Until([&] { return (ObjectRecordAt(List(), 0)->flags & kObjSelected) && button(kChartBarAxesButton)->isEnabled(); });
  ASSERT_TRUE(ObjectRecordAt(List(), 0)->flags & kObjSelected);
  ASSERT_TRUE(button(kChartBarAxesButton)->isEnabled());

  press(kChartBarAxesButton, Qt::LeftButton, std::nullopt, menuShown);
  ASSERT_EQ(shown.size(), 1u) << "one menu, not a second after it";
  EXPECT_FALSE(isZoomMenu(shown[0]));
  ASSERT_FALSE(shown[0].empty());
  for (UINT item : shown[0]) EXPECT_TRUE(item >= kCmdValueAxis && item <= kCmdRangeAxis) << item;

  press(kChartBarOptionsButton, Qt::LeftButton, std::nullopt, menuShown);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::vector<UINT>{kCmdBaseChartOptions}) << "a chart without an overlay";

  // The zoom button: its arrow and a right press show the zoom menu; its face none.
  QToolButton* zoom = button(kChartBarZoom);
  const auto zoomTool = [&] { return frame_->GetPaletteBar()->GetCurrentTool() == kToolZoom; };
  press(kChartBarZoom, Qt::LeftButton, QPoint(zoom->width() - 3, zoom->height() / 2), menuShown);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(isZoomMenu(shown[0]));
  press(kChartBarZoom, Qt::RightButton, QPoint(4, zoom->height() / 2), menuShown);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(isZoomMenu(shown[0]));
  press(kChartBarZoom, Qt::LeftButton, QPoint(4, zoom->height() / 2), zoomTool);
  EXPECT_TRUE(shown.empty());
  // The zoom tool off again.
  press(kChartBarZoom, Qt::LeftButton, QPoint(4, zoom->height() / 2), [&] { return !zoomTool(); });

  // A preset chosen from the arrow's menu zooms the page and shows in the field.
  choose = 32942;
  press(kChartBarZoom, Qt::LeftButton, QPoint(zoom->width() - 3, zoom->height() / 2),
        [&] { return Wnd()->GetZoom() == 2.0 && bar->GetZoomField()->text() == "200%"; });
  EXPECT_DOUBLE_EQ(Wnd()->GetZoom(), 2.0);
  EXPECT_EQ(bar->GetZoomField()->text(), "200%");
  pwui::SetModalHook(previous);
  doc_->SetModifiedFlag(FALSE);
}

// Every way a person zooms the page shows the new zoom in the chart bar's field: the up-down
// control's arrows (stepping through the zoom steps, none past 400), the zoom tool's click, fit to
// window, and a document saved at a zoom and opened again.
TEST_F(StartedPageLiveTest, EveryWayOfZoomingShowsTheZoomInTheBarsField) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  const auto bar = [&] {
    auto* child = dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame);
    return child ? child->GetChartToolBarIfAny() : nullptr;
  };
  const auto field = [&] { return bar()->GetZoomField()->text(); };
  ASSERT_NE(bar(), nullptr);
  ASSERT_NE(bar()->GetZoomField(), nullptr);
  EXPECT_EQ(field(), "100%");
  // The up-down control's arrows.
  QSpinBox* spin = bar()->GetZoomSpinner();
  ASSERT_NE(spin, nullptr);
  ASSERT_TRUE(spin->isVisible());
  // The zoom and the field once both show the percent given.
  const auto shows = [&](int percent) {
    return qRound(Wnd()->GetZoom() * 100) == percent && field() == QStringLiteral("%1%").arg(percent);
  };
  // A click on an arrow, then the zoom it leads to waited for, and what is posted run: the arrow at
  // 400 leaves the zoom as it was.
  const auto arrow = [&](QStyle::SubControl which, const char* expected) {
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_All;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect r = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, which, spin);
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, r.center());
    Until([&] { return shows(QString::fromLatin1(expected).chopped(1).toInt()); });
    pwtest::PumpUntilIdle();
  };
  const struct {
    QStyle::SubControl which;
    double zoom;
    const char* shown;
  } steps[] = {{QStyle::SC_SpinBoxUp, 1.5, "150%"}, {QStyle::SC_SpinBoxUp, 2.0, "200%"},
               {QStyle::SC_SpinBoxUp, 4.0, "400%"}, {QStyle::SC_SpinBoxUp, 4.0, "400%"},
               {QStyle::SC_SpinBoxDown, 2.0, "200%"}, {QStyle::SC_SpinBoxDown, 1.5, "150%"},
               {QStyle::SC_SpinBoxDown, 1.0, "100%"}, {QStyle::SC_SpinBoxDown, 0.75, "75%"}};
  for (const auto& c : steps) {
    SCOPED_TRACE(c.shown);
    arrow(c.which, c.shown);
    EXPECT_DOUBLE_EQ(Wnd()->GetZoom(), c.zoom);
    EXPECT_EQ(field(), QString::fromLatin1(c.shown));
  }
  // A zoom between the steps counts as the step above it; none below 25.
  CPWZoomEdit* edit = bar()->GetZoomField();
  const auto type = [&](const char* typed) {
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(edit, QString::fromLatin1(typed));
    QTest::keyClick(edit, Qt::Key_Return);
    Until([&] { return shows(QString::fromLatin1(typed).toInt()); });
  };
  const struct {
    const char* typed;
    QStyle::SubControl which;
    double zoom;
    const char* shown;
  } between[] = {{"90", QStyle::SC_SpinBoxUp, 1.5, "150%"}, {"90", QStyle::SC_SpinBoxDown, 0.75, "75%"},
                 {"25", QStyle::SC_SpinBoxDown, 0.25, "25%"}, {"75", QStyle::SC_SpinBoxUp, 1.0, "100%"}};
  for (const auto& c : between) {
    SCOPED_TRACE(c.typed);
    type(c.typed);
    arrow(c.which, c.shown);
    EXPECT_DOUBLE_EQ(Wnd()->GetZoom(), c.zoom);
    EXPECT_EQ(field(), QString::fromLatin1(c.shown));
  }
  type("75");
  // The zoom tool from the zoom button's face: a click on the page zooms in one step.
  ClickButton(bar(), kChartBarZoom);
  Until([&] { return frame_->GetPaletteBar()->GetCurrentTool() == kToolZoom; });
  ASSERT_EQ(frame_->GetPaletteBar()->GetCurrentTool(), kToolZoom);
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, AtPoints(100, 100));
  Until([&] { return shows(100); });
  EXPECT_DOUBLE_EQ(Wnd()->GetZoom(), 1.0);
  EXPECT_EQ(field(), "100%");
  // ウィンドウに合わせる.
  MenuAction(32944)->trigger();
  Until([&] { return Wnd()->GetZoom() < 1.0 && field() == QStringLiteral("%1%").arg(qRound(Wnd()->GetZoom() * 100)); });
  const double fit = Wnd()->GetZoom();
  ASSERT_LT(fit, 1.0);
  EXPECT_EQ(field(), QStringLiteral("%1%").arg(qRound(fit * 100)));
  // Saved at 75 % and opened again.
  MenuAction(32939)->trigger();
  Until([&] { return shows(75); });
  ASSERT_DOUBLE_EQ(Wnd()->GetZoom(), 0.75);
  doc_->SetModifiedFlag(TRUE);
  const QString path = dir_.filePath(QStringLiteral("zoomed.pw7"));
  saveAs_ = path;
  QTest::mouseClick(FrameButton(ID_FILE_SAVE), Qt::LeftButton);
  Until([&] { return QFileInfo::exists(path) && !doc_->IsModified(); });
  ASSERT_TRUE(QFileInfo::exists(path));
  pwtest::ExitProgram(app_);
  ASSERT_TRUE(Start(path));
  doc_ = pwtest::FirstProgramDocument(*app_);
  ASSERT_TRUE(Attach());
  Until([&] { return bar() && bar()->GetZoomField() && shows(75); });
  EXPECT_DOUBLE_EQ(Wnd()->GetZoom(), 0.75);
  ASSERT_NE(bar(), nullptr);
  ASSERT_NE(bar()->GetZoomField(), nullptr);
  EXPECT_EQ(field(), "75%");
  EXPECT_EQ(bar()->GetZoomField()->GetCurrentPercentage(), 75);
}

// The bounds of the chart's legend object, from its own object list; false when it has none.
bool LegendBounds(int16_t chartId, LRect* out) {
  ChartObjectInfo info{};
  if (!GetChartObjectInfo(chartId, &info)) return false;
  Handle sub = pwbytes::FromSlot<char*>(info.subList);
  const ObjectListHeader* h = sub ? ObjectListHeaderOf(sub) : nullptr;
  for (int16_t i = h ? h->head : -1, n = 0; i >= 0 && n < h->capacity; ++n) {
    const ObjectRecord* r = ObjectRecordAt(sub, i);
    if (r->elementId == 41) {
      *out = r->bounds;
      return true;
    }
    i = r->next;
  }
  return false;
}

// A chart's bottom-right handle dragged with the arrow: the chart's frame takes the dragged
// rectangle (its top-left kept), the legend moves with it, and the chart is made again for it.
TEST_F(StartedPageLiveTest, DraggingAChartsHandleResizesTheChart) {
  ASSERT_TRUE(OpenSampleFile());
  const ObjectRecord* chart = ObjectRecordAt(List(), 0);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->kind, kKindChart);
  const int16_t chartId = chart->chartId;
  Wnd()->SetSnapToGrid(FALSE, FALSE);
  const LRect before = chart->bounds;
  LRect legendBefore{};
  ASSERT_TRUE(LegendBounds(chartId, &legendBefore));
  LRect frameBefore{};
  ASSERT_EQ(GetChartFrame(doc_->GetDocRecord(), chartId, &frameBefore), kStatusOK);
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                    At(LPoint{before.top + (before.bottom - before.top) / 3, before.left + (before.right - before.left) / 2}));
  Until([&] { return ObjectRecordAt(List(), 0)->flags & kObjSelected; });
  ASSERT_TRUE(ObjectRecordAt(List(), 0)->flags & kObjSelected);
  EXPECT_FALSE(doc_->IsModified());

  // 45 by 30 points at 100 %.
  const QPoint handle = At(LPoint{before.bottom, before.right});
  const QPoint to = handle + QPoint(60, 40);
  Drag(handle, to);
  const LRect dragged{before.top, before.left, before.bottom + 30 * 256, before.right + 45 * 256};
  LRect expected = frameBefore;
  MapLRect(&expected, &before, &dragged);
  Until([&] {
    LRect f{}, l{};
    return GetChartFrame(doc_->GetDocRecord(), chartId, &f) == kStatusOK && std::memcmp(&f, &expected, sizeof f) == 0 &&
           ObjectRecordAt(List(), 0)->bounds.bottom > before.bottom + 20 * 256 && LegendBounds(chartId, &l) &&
           l.left > legendBefore.left + 10 * 256 && doc_->IsModified();
  });
  LRect frame{};
  ASSERT_EQ(GetChartFrame(doc_->GetDocRecord(), chartId, &frame), kStatusOK);
  EXPECT_EQ(std::memcmp(&frame, &expected, sizeof frame), 0)
      << frame.top << "," << frame.left << "," << frame.bottom << "," << frame.right;
  EXPECT_GT(ObjectRecordAt(List(), 0)->bounds.bottom, before.bottom + 20 * 256) << "made again for the frame";
  LRect legend{};
  ASSERT_TRUE(LegendBounds(chartId, &legend));
  EXPECT_GT(legend.left, legendBefore.left + 10 * 256) << "the legend follows the widened frame";
  EXPECT_TRUE(doc_->IsModified());
  doc_->SetModifiedFlag(FALSE);
}

}  // namespace

namespace {

// The history's steps as a person takes them: the keys on the page window, the menu items read
// as their menu shows them.
class StartedUndoLiveTest : public StartedPageLiveTest {
 protected:
  // The key on the page window, then done() waited for.
  template <class Done>
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers, Done&& done) {
    QTest::keyClick(Wnd()->GetWidget(), key, modifiers);
    Until(std::forward<Done>(done));
  }
  template <class Done>
  void Key(Qt::Key key, Done&& done) {
    Key(key, Qt::NoModifier, std::forward<Done>(done));
  }
  auto Objects(int n) {
    return [this, n] { return CountObjects() == n; };
  }
  QString MenuText(UINT command) { return MenuAction(command)->text(); }
};

// A rectangle drawn on a new page: Ctrl+Z takes it away, the redo item names the creation, and
// redo, undo and redo again keep taking the same step.
TEST_F(StartedUndoLiveTest, CtrlZTakesADrawnRectangleAwayAndRedoBringsItBack) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  ChooseTool(kToolRectangle);
  Drag(AtPoints(100, 100), AtPoints(160, 190));
  Until([&] { return CountObjects() == 1 && TopSelected() >= 0 && MenuEnabled(ID_EDIT_UNDO); });
  ASSERT_EQ(CountObjects(), 1);
  const int16_t index = TopSelected();
  ASSERT_GE(index, 0);
  const LRect bounds = ObjectRecordAt(List(), index)->bounds;
  ASSERT_TRUE(MenuEnabled(ID_EDIT_UNDO));
  EXPECT_TRUE(MenuText(ID_EDIT_UNDO).startsWith(QStringLiteral("元に戻す 作成 四角形")))
      << MenuText(ID_EDIT_UNDO).toStdString();

  Key(Qt::Key_Z, Qt::ControlModifier, [&] { return CountObjects() == 0 && DarkIn(bounds) == 0; });
  EXPECT_EQ(CountObjects(), 0) << "Ctrl+Z takes the rectangle away";
  EXPECT_EQ(DarkIn(bounds), 0) << "and the page no longer shows it";
  ASSERT_TRUE(MenuEnabled(ID_EDIT_REDO));
  const QString redo = MenuText(ID_EDIT_REDO);
  EXPECT_TRUE(redo.startsWith(QStringLiteral("繰り返し 作成 四角形"))) << redo.toStdString();

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QAction* redoItem = MenuAction(ID_EDIT_REDO);
    ASSERT_TRUE(redoItem->isEnabled());
    redoItem->trigger();
    Until(Objects(1));
    ASSERT_EQ(CountObjects(), 1) << "redo puts it back";
    const ObjectRecord* back = ObjectRecordAt(List(), index);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind, kKindRect);
    EXPECT_EQ(std::memcmp(&back->bounds, &bounds, sizeof(LRect)), 0);
    Key(Qt::Key_Z, Qt::ControlModifier, Objects(0));
    EXPECT_EQ(CountObjects(), 0);
  }
}

// A chart deleted with the Delete key comes back with 元に戻す, in its place.
TEST_F(StartedUndoLiveTest, ADeletedChartComesBackWithUndo) {
  ASSERT_TRUE(OpenSampleFile());
  const ObjectRecord* chart = ObjectRecordAt(List(), 0);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->kind, kKindChart);
  const LRect bounds = chart->bounds;
  const int16_t chartId = chart->chartId;
  const QPoint inside = At(LPoint{(bounds.top + bounds.bottom) / 2, (bounds.left + bounds.right) / 2});
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, inside);
  Until([&] { return SelectedIs(0); });
  ASSERT_EQ(TopSelected(), 0);
  Key(Qt::Key_Delete, [&] { return CountObjects() == 0 && MenuEnabled(ID_EDIT_UNDO); });
  ASSERT_EQ(CountObjects(), 0);
  QAction* undo = MenuAction(ID_EDIT_UNDO);
  ASSERT_TRUE(undo->isEnabled()) << "the deletion is offered";
  undo->trigger();
  Until([&] { return CountObjects() == 1 && DarkIn(bounds) > 20; });
  ASSERT_EQ(CountObjects(), 1);
  const ObjectRecord* back = ObjectRecordAt(List(), 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->kind, kKindChart);
  EXPECT_EQ(back->chartId, chartId);
  EXPECT_EQ(std::memcmp(&back->bounds, &bounds, sizeof(LRect)), 0);
  EXPECT_GT(DarkIn(bounds), 20) << "the page shows it again";
}

// A record's bytes as an undo must give them back: the chain links and the slots of the handles
// it owns (copies after a restore) left out.
std::vector<uint8_t> RecordBytes(const ObjectRecord* r) {
  ObjectRecord copy = *r;
  copy.next = copy.prev = 0;
  copy.data = copy.link = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&copy);
  return std::vector<uint8_t>(bytes, bytes + sizeof copy);
}

// The bytes of a chart's settings store in the document's chart list; empty when it has none.
std::vector<uint8_t> ChartStoreBytes(CPWDoc* doc, int16_t chartId) {
  Handle list = GetDocRecordChartList(doc->GetDocRecord());
  ChartEntry entry{};
  if (!list || KeyedStoreGet(list, 0, chartId, &entry, sizeof entry) != kStatusOK) return {};
  Handle store = pwbytes::FromSlot<char*>(entry.store);
  if (!store || !*store) return {};
  return std::vector<uint8_t>(*store, *store + pwml_GetHandleSize(store));
}

// A record of one of the document's stores under the key, as bytes; empty when absent.
std::vector<uint8_t> StoreRecordBytes(uint32_t storeSlot, int16_t key) {
  Handle store = pwbytes::FromSlot<char*>(storeSlot);
  Handle copy = store && KeyedStoreFind(store, 0, key) ? KeyedStoreGetHandle(store, 0, key) : nullptr;
  if (!copy) return {};
  std::vector<uint8_t> out(*copy, *copy + pwml_GetHandleSize(copy));
  pwml_DisposeHandle(copy);
  return out;
}
std::vector<uint8_t> ChartBlockBytes(CPWDoc* doc, int16_t chartId) {
  return StoreRecordBytes(DocRecordOf(doc->GetDocRecord())->settingsStore, int16_t(-chartId));
}
// The chart's object information without the handles and the place it records.
std::vector<uint8_t> ChartInfoBytes(CPWDoc* doc, int16_t chartId) {
  std::vector<uint8_t> out = StoreRecordBytes(DocRecordOf(doc->GetDocRecord())->chartInfoStore, chartId);
  for (size_t at : {16, 20, 40, 44, 48})
    for (size_t k = at; k < at + 4 && k < out.size(); ++k) out[k] = 0;
  return out;
}

// The window's picture of a page rectangle.
QImage PictureOf(CDrawingWnd* wnd, const QRect& box) {
  return pwmessages::WindowBackBuffer(wnd->m_hWnd)->copy(box);
}

int DifferentPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
  return n;
}

// A chart deleted and taken back with Ctrl+Z is the chart it was: its record, its settings and
// its picture on the page; a later edit, which drops the undone step, leaves it alone; and the
// file saved afterwards draws it again.
TEST_F(StartedUndoLiveTest, AChartTakenBackFromItsDeletionIsWholeDrawnAndSaved) {
  ASSERT_TRUE(OpenSampleFile());
  const ObjectRecord* chart = ObjectRecordAt(List(), 0);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->kind, kKindChart);
  const int16_t chartId = chart->chartId;
  const LRect bounds = chart->bounds;
  const QRect box = QRect(At(LPoint{bounds.top, bounds.left}), At(LPoint{bounds.bottom, bounds.right})).normalized();
  const QImage drawn = PictureOf(Wnd(), box);
  const std::vector<uint8_t> settings = ChartStoreBytes(doc_, chartId);
  const std::vector<uint8_t> block = ChartBlockBytes(doc_, chartId), info = ChartInfoBytes(doc_, chartId);
  ASSERT_FALSE(settings.empty());
  ASSERT_FALSE(block.empty());
  ASSERT_FALSE(info.empty());
  ASSERT_GT(DarkIn(bounds), 200) << "the chart is drawn before";
  const QPoint inside = At(LPoint{bounds.top + (bounds.bottom - bounds.top) / 3, (bounds.left + bounds.right) / 2});
  const QPoint away = At(LPoint{bounds.bottom + 40 * 256, bounds.right + 40 * 256});
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, inside);
  Until([&] { return SelectedIs(0); });
  ASSERT_EQ(TopSelected(), 0);
  const std::vector<uint8_t> before = RecordBytes(ObjectRecordAt(List(), 0));

  Key(Qt::Key_Delete, [&] { return CountObjects() == 0 && ChartStoreBytes(doc_, chartId).empty(); });
  ASSERT_EQ(CountObjects(), 0);
  EXPECT_TRUE(ChartStoreBytes(doc_, chartId).empty()) << "the deletion takes the chart's settings";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round ? "undo after a redo" : "undo");
    Key(Qt::Key_Z, Qt::ControlModifier,
        [&] { return CountObjects() == 1 && TopSelected() >= 0 && ChartStoreBytes(doc_, chartId) == settings; });
    ASSERT_EQ(CountObjects(), 1);
    const int16_t back = TopSelected();
    ASSERT_GE(back, 0);
    EXPECT_EQ(RecordBytes(ObjectRecordAt(List(), back)), before);
    EXPECT_EQ(ChartStoreBytes(doc_, chartId), settings);
    EXPECT_EQ(ChartBlockBytes(doc_, chartId), block);
    EXPECT_EQ(ChartInfoBytes(doc_, chartId), info);
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, away);
    Until([&] { return DifferentPixels(PictureOf(Wnd(), box), drawn) < box.width() * box.height() / 100; });
    EXPECT_LT(DifferentPixels(PictureOf(Wnd(), box), drawn), box.width() * box.height() / 100)
        << "the page draws the chart as before";
    if (round) break;
    QAction* redo = MenuAction(ID_EDIT_REDO);
    ASSERT_TRUE(redo->isEnabled());
    redo->trigger();
    Until(Objects(0));
    ASSERT_EQ(CountObjects(), 0) << "redo deletes it again";
  }
  // A new step drops the undone one from the history: the chart stays.
  ChooseTool(kToolRectangle);
  Drag(AtPoints(20, 20), AtPoints(40, 60));
  Until(Objects(2));
  ASSERT_EQ(CountObjects(), 2);
  EXPECT_FALSE(MenuEnabled(ID_EDIT_REDO));
  EXPECT_EQ(ChartStoreBytes(doc_, chartId), settings);

  saveAs_.clear();
  ASSERT_TRUE(doc_->IsModified());
  Key(Qt::Key_S, Qt::ControlModifier, [&] { return !doc_->IsModified(); });
  ASSERT_FALSE(doc_->IsModified());
  const QString path = doc_->GetPathName();
  pwtest::ExitProgram(app_);
  SetCurrentDocRecord(nullptr);
  ASSERT_TRUE(Start(path));
  doc_ = pwtest::FirstProgramDocument(*app_);
  ASSERT_TRUE(Attach());
  Until([&] { return CountObjects() == 2 && DifferentPixels(PictureOf(Wnd(), box), drawn) < box.width() * box.height() / 100; });
  ASSERT_EQ(CountObjects(), 2);
  EXPECT_EQ(ChartStoreBytes(doc_, chartId).empty(), false) << "the file keeps the chart";
  EXPECT_LT(DifferentPixels(PictureOf(Wnd(), box), drawn), box.width() * box.height() / 100)
      << "and the reopened page draws it";
}

// 編集 › 複製 on a chart makes a second chart of its own: its own id with the same settings,
// data and picture; changing one leaves the other; undo takes the copy and its records away;
// the saved file keeps both.
TEST_F(StartedUndoLiveTest, ADuplicatedChartIsAChartOfItsOwnDrawnAndSaved) {
  ASSERT_TRUE(OpenSampleFile());
  const ObjectRecord* chart = ObjectRecordAt(List(), 0);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->kind, kKindChart);
  const int16_t chartId = chart->chartId;
  const LRect bounds = chart->bounds;
  const std::vector<uint8_t> settings = ChartStoreBytes(doc_, chartId);
  const std::vector<uint8_t> block = ChartBlockBytes(doc_, chartId), info = ChartInfoBytes(doc_, chartId);
  const QPoint inside = At(LPoint{bounds.top + (bounds.bottom - bounds.top) / 3, (bounds.left + bounds.right) / 2});
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, inside);
  Until([&] { return SelectedIs(0); });
  ASSERT_EQ(TopSelected(), 0);

  QAction* duplicate = MenuAction(32920);
  ASSERT_TRUE(duplicate->isEnabled());
  duplicate->trigger();
  Until([&] { return CountObjects() == 2 && TopSelected() > 0; });
  ASSERT_EQ(CountObjects(), 2);
  const int16_t copyIndex = TopSelected();
  ASSERT_GT(copyIndex, 0) << "the copy stands selected above the chart";
  const ObjectRecord* copy = ObjectRecordAt(List(), copyIndex);
  ASSERT_EQ(copy->kind, kKindChart);
  const int16_t copyId = copy->chartId;
  const LRect copyBounds = copy->bounds;
  EXPECT_NE(copyId, chartId);
  EXPECT_NE(copyBounds.top, bounds.top) << "the copy is offset from the chart";
  {
    // The copy's settings are the chart's but for its frame, moved with it, and its changed mark.
    const std::vector<uint8_t> c = ChartStoreBytes(doc_, copyId);
    ASSERT_EQ(c.size(), settings.size());
    int differing = 0;
    for (size_t i = 0; i < c.size(); ++i) differing += c[i] != settings[i] ? 1 : 0;
    EXPECT_LE(differing, 17);
  }
  EXPECT_EQ(ChartBlockBytes(doc_, copyId), block);
  std::vector<uint8_t> copyInfo = ChartInfoBytes(doc_, copyId), chartInfo = info;
  ASSERT_EQ(copyInfo.size(), chartInfo.size());
  ASSERT_GE(copyInfo.size(), 4u);
  // The ids, the frame and the place of the range block differ.
  for (size_t at : {2, 3}) copyInfo[at] = chartInfo[at] = 0;
  for (size_t at = 24; at < 40; ++at) copyInfo[at] = chartInfo[at] = 0;
  for (size_t at = 52; at < 56; ++at) copyInfo[at] = chartInfo[at] = 0;
  EXPECT_EQ(copyInfo, chartInfo);
  EXPECT_EQ(ChartStoreBytes(doc_, chartId), settings) << "the chart itself is untouched";
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                    At(LPoint{copyBounds.bottom + 40 * 256, copyBounds.right + 40 * 256}));
  Until([&] { return DarkIn(LRect{bounds.top, bounds.left, copyBounds.top, bounds.right}) > 50 && DarkIn(copyBounds) > 200; });
  EXPECT_GT(DarkIn(LRect{bounds.top, bounds.left, copyBounds.top, bounds.right}), 50) << "the chart is drawn";
  EXPECT_GT(DarkIn(copyBounds), 200) << "the copy is drawn";

  // Each chart has settings of its own: a change to the copy's store is not the chart's.
  Handle list = GetDocRecordChartList(doc_->GetDocRecord());
  ChartEntry a{}, b{};
  ASSERT_EQ(KeyedStoreGet(list, 0, chartId, &a, sizeof a), kStatusOK);
  ASSERT_EQ(KeyedStoreGet(list, 0, copyId, &b, sizeof b), kStatusOK);
  EXPECT_NE(a.store, b.store);
  EXPECT_TRUE(b.rangeSummary == 0 || a.rangeSummary != b.rangeSummary);

  Key(Qt::Key_Z, Qt::ControlModifier, [&] { return CountObjects() == 1 && ChartStoreBytes(doc_, copyId).empty(); });
  ASSERT_EQ(CountObjects(), 1);
  EXPECT_TRUE(ChartStoreBytes(doc_, copyId).empty()) << "undo takes the copy's chart away";
  EXPECT_EQ(ChartStoreBytes(doc_, chartId), settings);
  QAction* redo = MenuAction(ID_EDIT_REDO);
  ASSERT_TRUE(redo->isEnabled());
  redo->trigger();
  Until(Objects(2));
  ASSERT_EQ(CountObjects(), 2);

  saveAs_.clear();
  ASSERT_TRUE(doc_->IsModified());
  Key(Qt::Key_S, Qt::ControlModifier, [&] { return !doc_->IsModified(); });
  ASSERT_FALSE(doc_->IsModified());
  const QString path = doc_->GetPathName();
  std::vector<int16_t> ids;
  for (int16_t i = 0; i < ObjectListHeaderOf(List())->capacity; ++i)
    if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindChart) ids.push_back(r->chartId);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_NE(ids[0], ids[1]);
  const std::vector<uint8_t> saved[2] = {ChartStoreBytes(doc_, ids[0]), ChartStoreBytes(doc_, ids[1])};
  pwtest::ExitProgram(app_);
  SetCurrentDocRecord(nullptr);
  ASSERT_TRUE(Start(path));
  doc_ = pwtest::FirstProgramDocument(*app_);
  ASSERT_TRUE(Attach());
  Until([&] { return CountObjects() == 2 && DarkIn(copyBounds) > 200; });
  ASSERT_EQ(CountObjects(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(ChartStoreBytes(doc_, ids[i]), saved[i]) << "the file keeps chart " << ids[i];
  EXPECT_GT(DarkIn(copyBounds), 200) << "and the reopened page draws the copy";
}

// Deleting one of three shapes and taking the deletion back puts it where it stood in the
// drawing order, whichever of them it is.
TEST_F(StartedUndoLiveTest, AShapeTakenBackFromItsDeletionKeepsItsPlaceInTheDrawingOrder) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  ChooseTool(kToolRectangle);
  for (int i = 0; i < 3; ++i) {
    // After a drawing the palette goes back to the arrow.
    if (i) ChooseTool(kToolRectangle);
    Drag(AtPoints(100, 100 + 100 * i), AtPoints(160, 170 + 100 * i));
    Until(Objects(i + 1));
  }
  ASSERT_EQ(CountObjects(), 3);
  auto chain = [this] {
    std::vector<std::vector<uint8_t>> out;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = h->head, steps = 0; i >= 0 && steps < h->capacity; ++steps) {
      const ObjectRecord* r = ObjectRecordAt(List(), i);
      ObjectRecord copy = *r;
      copy.flags &= ~kObjSelected;
      out.push_back(RecordBytes(&copy));
      i = r->next;
    }
    return out;
  };
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, AtPoints(300, 500));
    Until([&] { return !Selected(); });
    const std::vector<std::vector<uint8_t>> before = chain();
    ASSERT_EQ(before.size(), 3u);
    // The rectangle's edge, where a click selects an unfilled one.
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, AtPoints(100, 130 + 100 * which));
    Until([&] { return TopSelected() >= 0; });
    ASSERT_GE(TopSelected(), 0);
    Key(Qt::Key_Delete, Objects(2));
    ASSERT_EQ(CountObjects(), 2);
    Key(Qt::Key_Z, Qt::ControlModifier, Objects(3));
    ASSERT_EQ(CountObjects(), 3);
    EXPECT_EQ(chain(), before);
  }
}

}  // namespace

namespace {

// Saved with Ctrl+S and left alone a while, then closed with the program: the document is not
// written again, and the close asks nothing.
TEST_F(StartedPageLiveTest, ADocumentUnchangedSinceItsSaveIsNotWrittenWhenTheProgramCloses) {
  ASSERT_TRUE(OpenSampleFile());
  ChooseTool(kToolRectangle);
  Drag(AtPoints(20, 20), AtPoints(40, 60));
  Until([&] { return CountObjects() == 2 && doc_->IsModified(); });
  ASSERT_TRUE(doc_->IsModified());
  QTest::keyClick(Wnd()->GetWidget(), Qt::Key_S, Qt::ControlModifier);
  Until([&] { return !doc_->IsModified(); });
  ASSERT_FALSE(doc_->IsModified());
  const QString path = doc_->GetPathName();
  const QDateTime written = QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
  // Left alone a while after the save: the loop turns and nothing may change the document.
  pwtest::PumpUntil([] { return false; }, 500);
  EXPECT_FALSE(doc_->IsModified()) << "nothing changed it while it stood";
  boxes_.clear();
  pwtest::ExitProgram(app_);
  EXPECT_EQ(boxes_, std::vector<std::string>{});
  EXPECT_EQ(QFileInfo(path).fileTime(QFileDevice::FileModificationTime), written) << "the file was written again";
}

}  // namespace
