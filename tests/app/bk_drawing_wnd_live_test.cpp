// Background editing in the program started as pw7 starts, over a document of three slides: the
// window laid over the slide with the frame's bars, menu, locks and title switched both ways, the
// names and deletions by position, the layouts refreshed at the end, and a rectangle drawn on the
// common background with the mouse, shown behind the slides and undone into the editor again.
#include <gtest/gtest.h>

#include <QListWidget>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QMdiSubWindow>
#include <QTimer>

#include "core/command_locks.h"
#include "core/commands.h"
#include "platform/mfc/file_dialog.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "document/doc_windows.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/format/palette_bar.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "ui/layout/lyt_doc.h"
#include "objects/canvas_window.h"
#include "tests/app/started_program_menus.h"
#include "views/drawing_wnd_input.h"
#include "core/view_messages.h"
#include "tests/support/mouse_drag.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
const QString kBackground = QStringLiteral("背景");
constexpr UINT kCmdCommon = 33011, kCmdCanvasBackground = 33012, kCmdNewBackground = 33058, kCmdEnd = 33068, kCmdNewCanvas = 32870, kCmdUndo = 57643;

class BackgroundEditing : public pwtest::StartedProgramMenus {
 protected:
  bool Start() {
    if (!StartWithSample()) return ADD_FAILURE() << "not started", false;
    while (view_->GetCanvasCount() < 3) {
      const int before = view_->GetCanvasCount();
      if (!Choose(QStringLiteral("挿入"), kCmdNewCanvas)) return ADD_FAILURE() << "no new canvas command", false;
      if (!WaitFor([&] { return view_->GetCanvasCount() > before; })) return ADD_FAILURE() << "no new canvas", false;
    }
    pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 0, 0);
    WaitFor([&] { return view_->GetCurrentCanvasWnd() == Slide(0) && view_->GetBackgroundWnd(); });
    Settle();
    bk_ = view_->GetBackgroundWnd();
    EXPECT_TRUE(bk_ && bk_->GetCanvas()) << "no background window";
    EXPECT_GE(Common(), 0) << "no common background";
    return bk_ && bk_->GetCanvas() && Common() >= 0;
  }
  // The document's layout document, which the program gives every document, makes its drawings
  // on the background window's canvas.
  void AttachLayouts() {
    lyt_ = CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
    ASSERT_NE(lyt_, nullptr) << "the document has no layout document";
    lyt_->SetEditCanvas(bk_->GetCanvas());
  }
  void TearDown() override {
    if (bk_ && bk_->IsEditing()) bk_->EndBackgroundEdit();
    // The backgrounds made here go the way the user deletes them, so no slide keeps one.
    if (lyt_) {
      for (int16_t id : made_) bk_->DeleteBackgroundById(id);
      // The program's own layout document closes with its document.
      lyt_->SetEditCanvas(nullptr);
      lyt_ = nullptr;
    }
    StartedProgramMenus::TearDown();
  }

  // A rectangle dragged with the mouse on the edited background; false when none was made.
  bool DrawRectangle(Handle drawing, QPoint from, QPoint to) {
    const int before = ObjectCount(drawing);
    bk_->SetSnapToGrid(FALSE, FALSE);
    Main()->GetPaletteBar()->SetCurrentTool(kToolRectangle);
    QWidget* widget = bk_->GetWidget();
    // The drag's end waited for too: a command chosen while the canvas still tracks the mouse
    // would run inside its loop.
    return pwtest::DragUntilReleased(widget, from, {(from + to) / 2, to}) &&
           WaitFor([&] { return ObjectCount(drawing) != before; }) && ObjectCount(drawing) == before + 1;
  }
  // Whether the slide shows something other than paper at the point or a pixel either side.
  bool SlideShowsEdgeAt(int i, QPoint edge) {
    pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, WPARAM(i), 0);
    WaitFor([&] { return view_->GetCurrentCanvasWnd() == Slide(i) && Slide(i)->GetWidget() && Slide(i)->GetWidget()->isVisible(); });
    Settle();
    QWidget* slide = Slide(i)->GetWidget();
    if (!slide || !slide->isVisible()) return ADD_FAILURE() << "slide " << i << " not shown", false;
    const QImage image = slide->grab().toImage();
    if (const QString shots = qEnvironmentVariable("PW_SCREENSHOT_DIR"); !shots.isEmpty())
      image.save(shots + QStringLiteral("/own_slide_%1_%2.png").arg(i).arg(++shots_));
    const QColor paper = image.pixelColor(edge + QPoint(12, 0));
    bool drawn = false;
    for (int dx = -1; dx <= 1; ++dx) drawn = drawn || image.pixelColor(edge + QPoint(dx, 0)) != paper;
    return drawn;
  }
  // The document saved under a new name, closed and opened again from the File menu; the fixture
  // then names the opened one's document, frame, view and background window.
  bool SaveCloseAndOpen() {
    const QString path = dir_.filePath(QStringLiteral("backgrounds.pw7"));
    const auto chooseWithFile = [&](const QString& top, UINT id) {
      const bool chosen = ChooseWithFile(top, id, path);
      Settle();
      return chosen;
    };
    const QString file = QStringLiteral("ファイル");
    if (!chooseWithFile(file, ID_FILE_SAVE_AS) || !WaitFor([&] { return QFileInfo::exists(path); }))
      return ADD_FAILURE() << "not saved", false;
    CDocTemplate* docs = app_->m_pMainDocTemplate;
    const int open = docs->GetDocumentCount();
    if (!Choose(file, ID_FILE_CLOSE)) return ADD_FAILURE() << "not closed", false;
    if (!WaitFor([&] { return docs->GetDocumentCount() == open - 1; })) return ADD_FAILURE() << "still open", false;
    bk_ = nullptr;
    if (!chooseWithFile(file, ID_FILE_OPEN) || !WaitFor([&] { return docs->GetDocumentCount() == open; }))
      return ADD_FAILURE() << "not opened", false;
    // The opened document's page shown and its background window made.
    if (!WaitFor([&] { return TakeDocument(open - 1) && Wnd()->GetWidget()->isVisible() && view_->GetBackgroundWnd(); }))
      return ADD_FAILURE() << "no view", false;
    Settle();
    bk_ = view_->GetBackgroundWnd();
    return bk_ && bk_->GetCanvas();
  }

  Handle Doc() { return view_->GetCurrentCanvasDocRecord(); }
  int16_t Common() { return Doc() ? DocRecordOf(Doc())->backgroundPageId : int16_t(-1); }
  Handle DrawingOf(int16_t id) { return GetPageWindowRecord(Doc(), id); }
  int PositionOf(int16_t id) {
    PageEntry* page = nullptr;
    return FindPage(Doc(), id, &page) ? bk_->GetBackgroundPosition(kBackgroundListExclusion, page) : -1;
  }
  int16_t NewBackground(const QString& name) {
    const int16_t id = lyt_->CreateBackground(0, 0);
    EXPECT_GT(id, 0);
    made_.push_back(id);
    EXPECT_EQ(bk_->RenameBackground(PositionOf(id), name), 1);
    return id;
  }
  CDrawingWnd* Slide(int i) { return view_->GetCanvasWndAt(i); }
  Handle LinkOfSlide(int i) { return GetPortSelectionRecord(Slide(i)->GetCanvas()->GetPort()); }
  int16_t LinkedId(Handle link) { return pwbytes::GetI16LE(*link + kPageLinkBackgroundId); }
  uint32_t LinkedDrawing(Handle link) { return pwbytes::GetU32LE(*link + kPageLinkBackgroundDrawing); }
  QString FrameTitle() { return child_->GetSubWindow() ? child_->GetSubWindow()->windowTitle() : QString(); }
  QStringList MenuTitles() {
    QStringList titles;
    if (QMenuBar* bar = app_->GetMainMenuBar())
      for (QAction* top : bar->actions()) titles << top->text();
    return titles;
  }
  bool Shown(CWnd* wnd) { return wnd && wnd->m_hWnd && pwmessages::IsWindowVisible(wnd->m_hWnd); }
  static int ObjectCount(Handle drawing) {
    const WindowRecord* w = WindowRecordOf(drawing);
    Handle list = w ? pwbytes::FromSlot<char*>(w->objectList) : nullptr;
    return list && *list ? ObjectListHeaderOf(list)->count : -1;
  }
 public:
  // Everything background editing switches, as it stands.
  struct Mode {
    bool editing, global, viewMode, bkShown, slideHidden, backgroundsBar, chartBar, editMenu, locked;
    bool operator==(const Mode&) const = default;
  };
 protected:
  // Until the mode is the one given (a chosen command's switch done).
  void WaitForMode(const Mode& mode, int slide = 0) { WaitFor([&] { return Now(slide) == mode; }); }
  // With the slide at that index the one shown when no background is edited.
  Mode Now(int slide = 0) {
    CChartToolBar* bgBar = child_->GetBackgroundsToolBarIfAny();
    CChartToolBar* chartBar = child_->GetChartToolBarIfAny();
    const uint32_t locks = GetDisabledUIFeatures();
    return {bool(bk_->IsEditing()), IsBackgroundEditingActive(), bool(view_->IsBackgroundMode()), Shown(bk_), !Shown(Slide(slide)),
            bgBar && bgBar->IsWindow() && bgBar->IsVisible(), chartBar && chartBar->IsWindow() && chartBar->IsVisible(),
            MenuTitles().contains(QStringLiteral("背景(&K)")),
            (locks & (kLockDocumentCommands | kLockDataSheetCommands)) == 0xFFFFu && !(locks & kLockOutsideBackground)};
  }
  static constexpr Mode kEditing{true, true, true, true, true, true, false, true, true};
  static constexpr Mode kNotEditing{false, false, false, false, false, false, true, false, false};

  CBkDrawingWnd* bk_ = nullptr;
  CLytDoc* lyt_ = nullptr;
  int shots_ = 0;
  std::vector<int16_t> made_;
};

std::ostream& operator<<(std::ostream& out, const BackgroundEditing::Mode& m) {
  return out << "editing " << m.editing << " global " << m.global << " view " << m.viewMode << " bk " << m.bkShown << " slide hidden "
             << m.slideHidden << " bg bar " << m.backgroundsBar << " chart bar " << m.chartBar << " menu "
             << m.editMenu << " locked " << m.locked;
}

TEST_F(BackgroundEditing, EditingSwitchingAndEndingSwapTheFrameBothWays) {
  ASSERT_TRUE(Start());
  AttachLayouts();
  const int16_t b = NewBackground(QStringLiteral("Second"));
  const QString title = FrameTitle();
  ASSERT_EQ(Now(), kNotEditing);
  ASSERT_TRUE(Choose(kChart, kCmdCommon, kBackground));
  WaitForMode(kEditing);
  EXPECT_EQ(Now(), kEditing);
  EXPECT_EQ(bk_->GetEditedBackgroundId(), Common());
  EXPECT_TRUE(FrameTitle().endsWith(QStringLiteral("  (背景 : 共通の背景)"))) << FrameTitle().toStdString();
  EXPECT_EQ(bk_->GetWindowRectInParent().left, Slide(0)->GetWindowRectInParent().left);
  EXPECT_EQ(bk_->GetWindowRectInParent().top, Slide(0)->GetWindowRectInParent().top);
  EXPECT_EQ(view_->GetCurrentCanvasWnd(), bk_);
  // The view now counts and names backgrounds; the backgrounds bar switches by position.
  EXPECT_EQ(view_->GetCanvasCount(), 2);
  EXPECT_EQ(view_->GetCurrentCanvasIndex(), PositionOf(Common()));
  char16_t name[256] = {};
  ASSERT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_GETCANVASNAME, WPARAM(PositionOf(b)), LPARAM(name)), 1);
  EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("Second"));
  // Switched from the editing menu's list of backgrounds, which leaves the common one out.
  ASSERT_TRUE(Choose(kBackground, 34085, QString()));
  WaitForMode(kEditing);
  EXPECT_EQ(Now(), kEditing) << "switching keeps the mode";
  EXPECT_EQ(bk_->GetEditedBackgroundId(), b);
  EXPECT_TRUE(FrameTitle().endsWith(QStringLiteral("  (背景 : Second)"))) << FrameTitle().toStdString();
  // Ended from the editing menu.
  ASSERT_TRUE(Choose(kBackground, kCmdEnd));
  WaitForMode(kNotEditing);
  EXPECT_EQ(Now(), kNotEditing);
  EXPECT_EQ(FrameTitle(), title);
  EXPECT_EQ(view_->GetCurrentCanvasWnd(), Slide(0));
  EXPECT_EQ(view_->GetCanvasCount(), 3);
  EXPECT_EQ(GetPortWindowRecord(bk_->GetCanvas()->GetPort()), DrawingOf(Common())) << "the window's own drawing back";
  // And a second time round, the menu loaded again.
  ASSERT_TRUE(Choose(kChart, kCmdCommon, kBackground));
  WaitForMode(kEditing);
  EXPECT_EQ(Now(), kEditing);
  ASSERT_TRUE(Choose(kBackground, kCmdEnd));
  WaitForMode(kNotEditing);
  EXPECT_EQ(Now(), kNotEditing);
}

TEST_F(BackgroundEditing, TheReservedNamesAndTheCommonAndBlankBackgroundsAreNotRenamed) {
  ASSERT_TRUE(Start());
  AttachLayouts();
  const int16_t b = NewBackground(QStringLiteral("Mine"));
  int beeps = 0;
  const pwui::SoundHook old = pwui::SetSoundHook([&](const pwui::SoundRequest&) { return ++beeps, true; });
  const struct {
    int16_t id;
    QString name;
    int result;
    int beeps;
  } cases[] = {
      {b, QStringLiteral("共通の背景"), 0, 1},
      {b, QStringLiteral("空白の背景"), 0, 1},
      {b, QStringLiteral("Renamed"), 1, 0},
      {Common(), QStringLiteral("Other"), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    beeps = 0;
    const QString before = LayoutPageName(Doc(), c.id);
    EXPECT_EQ(bk_->RenameBackground(PositionOf(c.id), c.name), c.result);
    EXPECT_EQ(beeps, c.beeps);
    EXPECT_EQ(LayoutPageName(Doc(), c.id), c.result ? c.name : before);
  }
  pwui::SetSoundHook(old);
  EXPECT_EQ(bk_->RenameBackground(99, QStringLiteral("X")), 0) << "no background there";
  // A name longer than a page keeps is cut.
  EXPECT_EQ(bk_->RenameBackground(PositionOf(b), QString(80, QLatin1Char('n'))), 1);
  EXPECT_EQ(LayoutPageName(Doc(), b), QString(63, QLatin1Char('n')));
}

TEST_F(BackgroundEditing, DeletingTheEditedBackgroundSwitchesToTheCommonOneAndRelinksItsSlides) {
  ASSERT_TRUE(Start());
  AttachLayouts();
  const int16_t b = NewBackground(QStringLiteral("Gone"));
  const int16_t kept = NewBackground(QStringLiteral("Kept"));
  Handle gone = DrawingOf(b);
  Handle common = DrawingOf(Common());
  // Slides 1 and 2 show the background to delete; slide 0 has it as its second background.
  for (int i : {1, 2}) {
    Handle link = LinkOfSlide(i);
    pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(b));
    pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing, pwbytes::ToSlot(gone));
  }
  pwbytes::PutU32LE(*LinkOfSlide(0) + kPageLinkSecondBackgroundDrawing, pwbytes::ToSlot(gone));
  const int count = bk_->GetBackgroundCount(kBackgroundListExclusion);
  // The common background is never deleted.
  EXPECT_EQ(bk_->DeleteBackground(PositionOf(Common())), 0);
  EXPECT_EQ(bk_->DeleteBackground(-1), 0) << "nothing is edited";
  ASSERT_EQ(bk_->EditBackground(b), 0);
  ASSERT_EQ(bk_->GetEditedBackgroundId(), b);
  EXPECT_NE(bk_->DeleteBackground(-1), 0);
  EXPECT_TRUE(bk_->IsEditing());
  EXPECT_EQ(bk_->GetEditedBackgroundId(), Common());
  EXPECT_EQ(GetPortWindowRecord(bk_->GetCanvas()->GetPort()), common);
  EXPECT_TRUE(FrameTitle().endsWith(QStringLiteral("(背景 : 共通の背景)")));
  PageEntry* page = nullptr;
  EXPECT_EQ(FindPage(Doc(), b, &page), 0);
  EXPECT_EQ(bk_->GetBackgroundCount(kBackgroundListExclusion), count - 1);
  EXPECT_GE(PositionOf(kept), 0);
  for (int i : {1, 2}) {
    EXPECT_EQ(LinkedId(LinkOfSlide(i)), Common()) << i;
    EXPECT_EQ(LinkedDrawing(LinkOfSlide(i)), pwbytes::ToSlot(common)) << i;
  }
  // No page of the document links the disposed drawing, by either link.
  const DocRecord* d = DocRecordOf(Doc());
  Handle pages = pwbytes::FromSlot<char*>(d->pageList);
  for (int i = 0; i < d->pageCount; ++i) {
    Handle link = pwbytes::FromSlot<char*>(reinterpret_cast<const PageEntry*>(*pages)[i].selectionRecord);
    if (!link || pwml_GetHandleSize(link) < kPageLinkRecordSize) continue;
    EXPECT_NE(LinkedDrawing(link), pwbytes::ToSlot(gone)) << i;
    EXPECT_NE(pwbytes::GetU32LE(*link + kPageLinkSecondBackgroundDrawing), pwbytes::ToSlot(gone)) << i;
    EXPECT_NE(LinkedId(link), b) << i;
  }
  made_.erase(std::find(made_.begin(), made_.end(), b));
  // By id, as the navigator deletes.
  EXPECT_NE(bk_->DeleteBackgroundById(kept), 0);
  made_.pop_back();
  EXPECT_EQ(bk_->DeleteBackgroundById(kept), 0) << "gone already";
}

TEST_F(BackgroundEditing, EndingRefreshesTheLayoutsOfTheChangedBackgroundsOnly) {
  ASSERT_TRUE(Start());
  AttachLayouts();
  const int16_t a = NewBackground(QStringLiteral("A"));
  const int16_t b = NewBackground(QStringLiteral("B"));
  // The layout list of the program's layout document.
  CLytApplyView* list = lyt_->GetApplyView();
  ASSERT_NE(list, nullptr);
  const int16_t layoutA = lyt_->CreateLayout(0), layoutB = lyt_->CreateLayout(0);
  ASSERT_GT(layoutA, 0);
  ASSERT_GT(layoutB, 0);
  for (auto [layout, background] : {std::pair{layoutA, a}, std::pair{layoutB, b}}) {
    Handle link = pwbytes::FromSlot<char*>(WindowRecordOf(DrawingOf(layout))->selectionRecord);
    ASSERT_TRUE(link && pwml_GetHandleSize(link) >= kPageLinkRecordSize);
    pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(background));
  }
  ASSERT_EQ(bk_->EditBackground(a), 0);
  WindowRecordOf(DrawingOf(a))->flags |= kWindowChangedFlag;
  ASSERT_EQ(bk_->EditBackground(b), 0);
  list->RebuildList(FALSE);
  // A thumbnail drawn again gets a new icon.
  auto icon = [&](int16_t layout) -> qint64 {
    for (int i = 0; i < list->List()->count(); ++i)
      if (list->GetItemDrawing(i) == DrawingOf(layout)) return list->List()->item(i)->icon().cacheKey();
    return -1;
  };
  const qint64 iconA = icon(layoutA), iconB = icon(layoutB);
  ASSERT_NE(iconA, -1);
  ASSERT_NE(iconB, -1);
  bk_->EndBackgroundEdit();
  EXPECT_NE(icon(layoutA), iconA) << "A's background changed";
  EXPECT_EQ(icon(layoutB), iconB) << "B's did not";
  EXPECT_TRUE(bk_->GetLayoutsToRefresh().empty());
  EXPECT_FALSE(WindowRecordOf(DrawingOf(a))->flags & kWindowChangedFlag);
}

// The navigator renames and deletes layouts through the background window, which hands them to
// the document's layout list: its refusals and its question stand.
TEST_F(BackgroundEditing, LayoutsAreRenamedAndDeletedThroughTheLayoutList) {
  ASSERT_TRUE(Start());
  AttachLayouts();
  CLytApplyView* list = lyt_->GetApplyView();
  ASSERT_NE(list, nullptr);
  const int16_t first = lyt_->CreateLayout(0), second = lyt_->CreateLayout(0);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  list->RebuildList(FALSE);
  ASSERT_EQ(bk_->RenameLayout(first, QStringLiteral("Title page")), 1);
  EXPECT_EQ(LayoutPageName(Doc(), first), QStringLiteral("Title page"));
  const QString secondName = LayoutPageName(Doc(), second);
  const struct {
    QString name;
    int result;
  } renames[] = {{QStringLiteral("Title page"), 0}, {QString(), 0}, {QStringLiteral("Chart page"), 1}};
  for (const auto& r : renames) {
    SCOPED_TRACE(r.name.toStdString());
    boxes_.clear();
    EXPECT_EQ(bk_->RenameLayout(second, r.name), r.result);
    EXPECT_EQ(LayoutPageName(Doc(), second), r.result ? r.name : secondName);
  }
  EXPECT_EQ(bk_->RenameLayout(999, QStringLiteral("X")), 0) << "no such layout";
  // Deleting asks; No keeps the layout, Yes takes it and its page.
  boxAnswer_ = IDNO;
  boxes_.clear();
  EXPECT_EQ(bk_->DeleteLayout(first), 0);
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(lyt_->layouts.count(first), 1u);
  boxAnswer_ = IDYES;
  EXPECT_EQ(bk_->DeleteLayout(first), 1);
  boxAnswer_.reset();
  EXPECT_EQ(lyt_->layouts.count(first), 0u);
  PageEntry* page = nullptr;
  EXPECT_EQ(FindPage(Doc(), first, &page), 0);
  EXPECT_EQ(bk_->DeleteLayout(first), 0) << "gone already";
  EXPECT_EQ(bk_->DeleteLayout(list->GetBlankId()), 0) << "the blank layout stays";
}

TEST_F(BackgroundEditing, TheBlankBackgroundIsNeverCountedNamedOrSelected) {
  ASSERT_TRUE(Start());
  AttachLayouts();
  const int count = bk_->GetBackgroundCount(kBackgroundListExclusion);
  const int16_t blank = lyt_->CreateBackground(0, kWindowBlankBackground | kWindowBackgroundKind);
  ASSERT_GT(blank, 0);
  made_.push_back(blank);
  EXPECT_EQ(bk_->GetBackgroundCount(kBackgroundListExclusion), count);
  EXPECT_EQ(bk_->GetBackgroundCount(0), count + 1);
  PageEntry* page = nullptr;
  ASSERT_TRUE(FindPage(Doc(), blank, &page));
  EXPECT_EQ(bk_->GetBackgroundPosition(kBackgroundListExclusion, page), -1);
  for (int i = 0; i < count; ++i) {
    char16_t name[256] = {};
    ASSERT_EQ(bk_->GetNthBackgroundName(i, name), 1);
    EXPECT_NE(QString::fromUtf16(name), LayoutPageName(Doc(), blank));
  }
  EXPECT_EQ(bk_->SelectNthBackground(count), 0);
  EXPECT_FALSE(bk_->IsEditing());
  // A blank background cannot be deleted by the user either: it is no position.
  EXPECT_EQ(bk_->DeleteBackgroundById(blank), 0);
}

// The person's way: the common background opened from the menu over the slide, a rectangle drawn
// on it with the mouse, the edit ended; the slides show it; undo opens the background again.
TEST_F(BackgroundEditing, ARectangleDrawnOnTheCommonBackgroundShowsBehindEverySlideAndUndoReopensIt) {
  ASSERT_TRUE(Start());
  Handle common = DrawingOf(Common());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LinkedDrawing(LinkOfSlide(i)), pwbytes::ToSlot(common)) << i;
  const int before = ObjectCount(common);
  ASSERT_TRUE(Choose(kChart, kCmdCommon, kBackground));
  WaitForMode(kEditing);
  ASSERT_EQ(Now(), kEditing);
  CPaletteBar* palette = Main()->GetPaletteBar();
  ASSERT_NE(palette, nullptr);
  bk_->SetSnapToGrid(FALSE, FALSE);
  palette->SetCurrentTool(kToolRectangle);
  QWidget* widget = bk_->GetWidget();
  const QPoint from(120, 120), to(320, 260);
  ASSERT_TRUE(pwtest::DragUntilReleased(widget, from, {(from + to) / 2, to}));
  pwtest::PumpUntil([&] { return ObjectCount(common) != before; });
  ASSERT_EQ(ObjectCount(common), before + 1);
  widget->window()->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(widget->window(), 30000));
  Settle();
  const QString shots = qEnvironmentVariable("PW_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    QTest::qWait(300);  // for a person to look at the screen; nothing reads state after it
    QScreen* screen = QGuiApplication::primaryScreen();
    (screen ? screen->grabWindow(0) : widget->window()->grab()).save(shots + QStringLiteral("/background_editing.png"));
  }
  ASSERT_TRUE(Choose(kBackground, kCmdEnd));
  WaitForMode(kNotEditing);
  ASSERT_EQ(Now(), kNotEditing);
  // Every slide shows the rectangle where it was drawn.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, WPARAM(i), 0);
    WaitFor([&] { return view_->GetCurrentCanvasWnd() == Slide(i) && Slide(i)->GetWidget() && Slide(i)->GetWidget()->isVisible(); });
    Settle();
    QWidget* slide = Slide(i)->GetWidget();
    ASSERT_TRUE(slide && slide->isVisible());
    const QImage image = slide->grab().toImage();
    // The right edge, which the first slide's charts do not cover.
    const QPoint edge(to.x(), (from.y() + to.y()) / 2);
    const QColor paper = image.pixelColor(edge + QPoint(12, 0));
    bool drawn = false;
    for (int dx = -1; dx <= 1; ++dx) drawn = drawn || image.pixelColor(edge + QPoint(dx, 0)) != paper;
    EXPECT_TRUE(drawn) << "the rectangle's right edge " << image.pixelColor(edge).name().toStdString() << " "
                       << image.pixelColor(edge + QPoint(-1, 0)).name().toStdString() << " " << paper.name().toStdString()
                       << " " << image.width();
    if (!shots.isEmpty()) image.save(shots + QStringLiteral("/slide_after_%1.png").arg(i));
  }
  // Undo after the edit ended brings the background back in its editor, without the rectangle.
  pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 0, 0);
  WaitFor([&] { return view_->GetCurrentCanvasWnd() == Slide(0); });
  Settle();
  ASSERT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo));
  WaitFor([&] { return bk_->IsEditing() && ObjectCount(common) == before; });
  EXPECT_TRUE(bk_->IsEditing());
  EXPECT_EQ(bk_->GetEditedBackgroundId(), Common());
  EXPECT_EQ(ObjectCount(common), before);
}

// A slide given a background of its own from the menu, a rectangle drawn on it, the document
// saved and opened again: that background comes back listed, behind its slide only, and opens
// for editing again; its slide's link names the drawing the read made.
TEST_F(BackgroundEditing, ASlidesOwnBackgroundIsReadBackListedDrawnBehindItAndEditable) {
  ASSERT_TRUE(Start());
  const int listed = bk_->GetBackgroundCount(kBackgroundListExclusion);
  pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 1, 0);
  WaitFor([&] { return view_->GetCurrentCanvasWnd() == Slide(1); });
  Settle();
  // The slide uses the common background: the question whether to leave it is answered yes.
  boxAnswer_ = IDYES;
  ASSERT_TRUE(Choose(kChart, kCmdCanvasBackground, kBackground));
  boxAnswer_.reset();
  EXPECT_EQ(boxes_.size(), 1u);
  boxes_.clear();
  ASSERT_EQ(Now(1), kEditing);
  const int16_t own = bk_->GetEditedBackgroundId();
  ASSERT_NE(own, Common());
  EXPECT_EQ(LinkedId(LinkOfSlide(1)), own);
  EXPECT_EQ(bk_->GetBackgroundCount(kBackgroundListExclusion), listed + 1);
  const QPoint from(140, 520), to(360, 640);
  ASSERT_TRUE(DrawRectangle(DrawingOf(own), from, to));
  ASSERT_TRUE(Choose(kBackground, kCmdEnd));
  WaitForMode(kNotEditing, 1);
  ASSERT_EQ(Now(1), kNotEditing);
  const QPoint edge(to.x(), (from.y() + to.y()) / 2);
  EXPECT_TRUE(SlideShowsEdgeAt(1, edge));

  ASSERT_TRUE(SaveCloseAndOpen());
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  ASSERT_EQ(view_->GetCanvasCount(), 3);
  Handle drawing = DrawingOf(own);
  ASSERT_NE(drawing, nullptr) << "the read background has a drawing";
  EXPECT_EQ(ObjectCount(drawing), 1);
  EXPECT_EQ(bk_->GetBackgroundCount(kBackgroundListExclusion), listed + 1);
  EXPECT_GE(PositionOf(own), 0);
  EXPECT_EQ(LinkedId(LinkOfSlide(1)), own);
  EXPECT_EQ(LinkedDrawing(LinkOfSlide(1)), pwbytes::ToSlot(drawing));
  for (int i : {0, 2}) EXPECT_EQ(LinkedDrawing(LinkOfSlide(i)), pwbytes::ToSlot(DrawingOf(Common()))) << i;
  EXPECT_TRUE(SlideShowsEdgeAt(1, edge)) << "behind its slide";
  EXPECT_FALSE(SlideShowsEdgeAt(2, edge)) << "not behind the others";
  // Its slide's background command opens it; it can be drawn on again.
  pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 1, 0);
  WaitFor([&] { return view_->GetCurrentCanvasWnd() == Slide(1); });
  Settle();
  ASSERT_TRUE(Choose(kChart, kCmdCanvasBackground, kBackground));
  WaitForMode(kEditing, 1);
  EXPECT_EQ(Now(1), kEditing);
  EXPECT_EQ(bk_->GetEditedBackgroundId(), own);
  EXPECT_EQ(GetPortWindowRecord(bk_->GetCanvas()->GetPort()), drawing);
  EXPECT_TRUE(DrawRectangle(drawing, QPoint(140, 760), QPoint(300, 820)));
  ASSERT_TRUE(Choose(kBackground, kCmdEnd));
  WaitForMode(kNotEditing, 1);
  EXPECT_EQ(Now(1), kNotEditing);
}

// The new-background command makes a background of the layout document, named as the first
// untitled one, and opens it; the command is off while a background is edited, where the bars'
// add request makes the next one.
TEST_F(BackgroundEditing, TheNewBackgroundCommandMakesAndOpensABackground) {
  ASSERT_TRUE(Start());
  const int listed = bk_->GetBackgroundCount(kBackgroundListExclusion);
  ASSERT_TRUE(Choose(kChart, kCmdNewBackground, kBackground));
  WaitForMode(kEditing);
  ASSERT_EQ(Now(), kEditing);
  const int16_t first = bk_->GetEditedBackgroundId();
  EXPECT_NE(first, Common());
  EXPECT_EQ(bk_->GetBackgroundCount(kBackgroundListExclusion), listed + 1);
  EXPECT_EQ(LayoutPageName(Doc(), first), QStringLiteral("無題の背景(1)"));
  EXPECT_TRUE(FrameTitle().endsWith(QStringLiteral("  (背景 : 無題の背景(1))"))) << FrameTitle().toStdString();
  CLytDoc* layouts = CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
  ASSERT_NE(layouts, nullptr);
  EXPECT_EQ(layouts->backgrounds.count(first), 1u);
  EXPECT_EQ(GetPortWindowRecord(bk_->GetCanvas()->GetPort()), DrawingOf(first));
  EXPECT_FALSE(Choose(kBackground, kCmdNewBackground));
  const LRESULT index = pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWADDCANVAS, 0, 0);
  WaitForMode(kEditing);
  EXPECT_EQ(Now(), kEditing);
  const int16_t second = bk_->GetEditedBackgroundId();
  EXPECT_NE(second, first);
  EXPECT_EQ(index, PositionOf(second));
  EXPECT_EQ(LayoutPageName(Doc(), second), QStringLiteral("無題の背景(2)"));
  ASSERT_TRUE(Choose(kBackground, kCmdEnd));
  WaitForMode(kNotEditing);
  EXPECT_EQ(Now(), kNotEditing);
}

// A layout with an object, saved and opened again, comes back as a layout of the opened document's
// layout document, its drawing the page's, with its object and name, listed by the layout list.
TEST_F(BackgroundEditing, ALayoutIsReadBackWithItsObjectsAndListed) {
  ASSERT_TRUE(Start());
  AttachLayouts();
  const int16_t layout = lyt_->CreateLayout(0);
  ASSERT_GT(layout, 0);
  ASSERT_TRUE(lyt_->GetApplyView());
  lyt_->GetApplyView()->RebuildList(FALSE);
  ASSERT_EQ(bk_->RenameLayout(layout, QStringLiteral("Kept layout")), 1);
  // The blue rectangle of the second slide goes onto the layout.
  GrafPtr port = Slide(1)->GetCanvas()->GetPort();
  Handle source = pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(port))->objectList);
  Handle target = pwbytes::FromSlot<char*>(WindowRecordOf(DrawingOf(layout))->objectList);
  const int before = ObjectCount(DrawingOf(layout));
  ASSERT_GE(CopyObjectRecord(port, source, ObjectListHeaderOf(source)->head, target, 0), 0);
  ASSERT_EQ(ObjectCount(DrawingOf(layout)), before + 1);
  // The layout document goes with its document.
  lyt_->SetEditCanvas(nullptr);
  lyt_ = nullptr;

  ASSERT_TRUE(SaveCloseAndOpen());
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  CLytDoc* read = CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->layouts.count(layout), 1u) << "the read layout is the layout document's";
  Handle drawing = read->layouts.at(layout)->drawing;
  ASSERT_EQ(DrawingOf(layout), drawing);
  EXPECT_TRUE(WindowRecordOf(drawing)->flags & kWindowLayoutKind);
  EXPECT_EQ(ObjectCount(drawing), before + 1);
  EXPECT_EQ(LayoutPageName(Doc(), layout), QStringLiteral("Kept layout"));
  CLytApplyView* list = read->GetApplyView();
  ASSERT_NE(list, nullptr);
  list->RebuildList(FALSE);
  bool listed = false;
  for (int i = 0; i < list->List()->count(); ++i)
    listed = listed || (list->GetItemDrawing(i) == drawing && list->List()->item(i)->text() == QStringLiteral("Kept layout"));
  EXPECT_TRUE(listed);
}

}  // namespace

// A person draws on the common background, ends the edit, saves, closes and opens the file again:
// the common background comes back with the rectangle, behind every slide, and the layout document
// that adopted it, closed with the document, leaves it to its window (it is disposed once).
TEST_F(BackgroundEditing, ARectangleOnTheCommonBackgroundIsSavedAndOpensAgainBehindEverySlide) {
  ASSERT_TRUE(Start());
  ASSERT_NE(CLytDoc::FromPointer(doc_->GetDocLayoutDoc()), nullptr) << "the program's layout document";
  const int before = ObjectCount(DrawingOf(Common()));
  ASSERT_TRUE(Choose(kChart, kCmdCommon, kBackground));
  WaitForMode(kEditing);
  ASSERT_EQ(Now(), kEditing);
  bk_->SetSnapToGrid(FALSE, FALSE);
  Main()->GetPaletteBar()->SetCurrentTool(kToolRectangle);
  QWidget* widget = bk_->GetWidget();
  const QPoint from(120, 120), to(320, 260);
  ASSERT_TRUE(pwtest::DragUntilReleased(widget, from, {(from + to) / 2, to}));
  pwtest::PumpUntil([&] { return ObjectCount(DrawingOf(Common())) != before; });
  ASSERT_EQ(ObjectCount(DrawingOf(Common())), before + 1);
  ASSERT_TRUE(Choose(kBackground, kCmdEnd));
  WaitForMode(kNotEditing);
  ASSERT_EQ(Now(), kNotEditing);

  const QString path = dir_.filePath(QStringLiteral("backgrounds.pw7"));
  const auto chooseWithFile = [&](const QString& top, UINT id) {
    const bool chosen = ChooseWithFile(top, id, path);
    Settle();
    return chosen;
  };
  const QString file = QStringLiteral("ファイル");
  ASSERT_TRUE(chooseWithFile(file, ID_FILE_SAVE_AS));
  WaitFor([&] { return QFileInfo::exists(path); });
  ASSERT_TRUE(QFileInfo::exists(path));
  CDocTemplate* docs = app_->m_pMainDocTemplate;
  const int open = docs->GetDocumentCount();
  ASSERT_TRUE(Choose(file, ID_FILE_CLOSE));
  WaitFor([&] { return docs->GetDocumentCount() == open - 1; });
  ASSERT_EQ(docs->GetDocumentCount(), open - 1);
  bk_ = nullptr;
  ASSERT_TRUE(chooseWithFile(file, ID_FILE_OPEN));
  WaitFor([&] { return docs->GetDocumentCount() == open && TakeDocument(open - 1) && view_->GetBackgroundWnd(); });
  ASSERT_EQ(docs->GetDocumentCount(), open);
  doc_ = dynamic_cast<CPWDoc*>(docs->GetDocument(open - 1));
  ASSERT_NE(doc_, nullptr);
  child_ = dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame);
  ASSERT_NE(child_, nullptr);
  view_ = dynamic_cast<CPWView*>(child_->CFrameWnd::GetActiveView());
  ASSERT_NE(view_, nullptr);
  Settle();
  bk_ = view_->GetBackgroundWnd();
  ASSERT_TRUE(bk_ && bk_->GetCanvas());
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  Handle common = DrawingOf(Common());
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(ObjectCount(common), before + 1) << "the rectangle came back";
  ASSERT_EQ(view_->GetCanvasCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LinkedDrawing(LinkOfSlide(i)), pwbytes::ToSlot(common)) << i;
  // And it can be edited again.
  ASSERT_TRUE(Choose(kChart, kCmdCommon, kBackground));
  WaitForMode(kEditing);
  EXPECT_EQ(Now(), kEditing);
  EXPECT_EQ(bk_->GetEditedBackgroundId(), Common());
  Settle();
  const QString shots = qEnvironmentVariable("PW_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    widget = bk_->GetWidget();
    widget->window()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(widget->window()));
    QTest::qWait(300);  // for a person to look at the screen; nothing reads state after it
    QScreen* screen = QGuiApplication::primaryScreen();
    (screen ? screen->grabWindow(0) : widget->window()->grab()).save(shots + QStringLiteral("/background_reopened.png"));
  }
  ASSERT_TRUE(Choose(kBackground, kCmdEnd));
}
