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

#include "app/command_locks.h"
#include "core/commands.h"
#include "platform/mfc/file_dialog.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "document/doc_windows_seam.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "model/win_doc_bridge.h"
#include "model/window_record.h"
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

namespace {

const QString kChart = QStringLiteral("グラフ");
const QString kBackground = QStringLiteral("背景");
constexpr UINT kCmdCommon = 33011, kCmdEnd = 33068, kCmdNewCanvas = 32870, kCmdUndo = 57643;

CLytDoc* gMadeLayoutDoc = nullptr;

class BackgroundEditing : public pwtest::StartedProgramMenus {
 protected:
  bool Start() {
    if (!StartWithSample()) return ADD_FAILURE() << "not started", false;
    while (view_->GetCanvasCount() < 3) {
      const int before = view_->GetCanvasCount();
      if (!Choose(QStringLiteral("挿入"), kCmdNewCanvas)) return ADD_FAILURE() << "no new canvas command", false;
      if (view_->GetCanvasCount() == before) return ADD_FAILURE() << "no new canvas", false;
    }
    pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 0, 0);
    Pump();
    bk_ = view_->GetBackgroundWnd();
    EXPECT_TRUE(bk_ && bk_->GetCanvas()) << "no background window";
    EXPECT_GE(Common(), 0) << "no common background";
    return bk_ && bk_->GetCanvas() && Common() >= 0;
  }
  // The document's layout document makes its drawings on the background window's canvas. The
  // program gives every document one; without it the document gets one of the test's own.
  void AttachLayouts() {
    if (CLytDoc* own = CLytDoc::FromPointer(doc_->GetDocLayoutDoc())) {
      lyt_ = own;
      lyt_->SetEditCanvas(bk_->GetCanvas());
      return;
    }
    const DocShellSeam* installed = &DocShell();
    static DocShellSeam seam;
    seam = *installed;
    seam.makeLayoutDoc = [](CPWDoc* d) -> void* {
      gMadeLayoutDoc = new CLytDoc(static_cast<PWDocumentBridge*>(d->GetDocBridge()));
      gMadeLayoutDoc->m_bAutoDelete = FALSE;
      return gMadeLayoutDoc;
    };
    SetDocShellSeam(&seam);
    ASSERT_TRUE(doc_->AttachLayoutDoc());
    SetDocShellSeam(installed);
    lyt_ = gMadeLayoutDoc;
    lyt_->SetEditCanvas(bk_->GetCanvas());
  }
  void TearDown() override {
    if (bk_ && bk_->IsEditing()) bk_->EndBackgroundEdit();
    // The backgrounds made here go the way the user deletes them, so no slide keeps one.
    if (lyt_) {
      for (int16_t id : made_) bk_->DeleteBackgroundById(id);
      // The program's own layout document closes with its document.
      if (lyt_ == gMadeLayoutDoc) {
        lyt_->DisposeDrawings();
        delete lyt_;
        gMadeLayoutDoc = nullptr;
      } else {
        lyt_->SetEditCanvas(nullptr);
      }
      lyt_ = nullptr;
    }
    StartedProgramMenus::TearDown();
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
    bool editing, viewMode, bkShown, slideHidden, backgroundsBar, chartBar, editMenu, locked;
    bool operator==(const Mode&) const = default;
  };
 protected:
  Mode Now() {
    CChartToolBar* bgBar = child_->GetBackgroundsToolBarIfAny();
    CChartToolBar* chartBar = child_->GetChartToolBarIfAny();
    const uint32_t locks = GetDisabledUIFeatures();
    return {bool(bk_->IsEditing()), bool(view_->IsBackgroundMode()), Shown(bk_), !Shown(Slide(0)),
            bgBar && bgBar->IsWindow() && bgBar->IsVisible(), chartBar && chartBar->IsWindow() && chartBar->IsVisible(),
            MenuTitles().contains(QStringLiteral("背景(&K)")),
            (locks & (kLockDocumentCommands | kLockDataSheetCommands)) == 0xFFFFu && !(locks & kLockOutsideBackground)};
  }
  static constexpr Mode kEditing{true, true, true, true, true, false, true, true};
  static constexpr Mode kNotEditing{false, false, false, false, false, true, false, false};

  CBkDrawingWnd* bk_ = nullptr;
  CLytDoc* lyt_ = nullptr;
  std::vector<int16_t> made_;
};

std::ostream& operator<<(std::ostream& out, const BackgroundEditing::Mode& m) {
  return out << "editing " << m.editing << " view " << m.viewMode << " bk " << m.bkShown << " slide hidden "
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
  EXPECT_EQ(Now(), kEditing) << "switching keeps the mode";
  EXPECT_EQ(bk_->GetEditedBackgroundId(), b);
  EXPECT_TRUE(FrameTitle().endsWith(QStringLiteral("  (背景 : Second)"))) << FrameTitle().toStdString();
  // Ended from the editing menu.
  ASSERT_TRUE(Choose(kBackground, kCmdEnd));
  EXPECT_EQ(Now(), kNotEditing);
  EXPECT_EQ(FrameTitle(), title);
  EXPECT_EQ(view_->GetCurrentCanvasWnd(), Slide(0));
  EXPECT_EQ(view_->GetCanvasCount(), 3);
  EXPECT_EQ(GetPortWindowRecord(bk_->GetCanvas()->GetPort()), DrawingOf(Common())) << "the window's own drawing back";
  // And a second time round, the menu loaded again.
  ASSERT_TRUE(Choose(kChart, kCmdCommon, kBackground));
  EXPECT_EQ(Now(), kEditing);
  ASSERT_TRUE(Choose(kBackground, kCmdEnd));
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
  ASSERT_EQ(Now(), kEditing);
  CPaletteBar* palette = Main()->GetPaletteBar();
  ASSERT_NE(palette, nullptr);
  bk_->SetSnapToGrid(FALSE, FALSE);
  palette->SetCurrentTool(kToolRectangle);
  QWidget* widget = bk_->GetWidget();
  const QPoint from(120, 120), to(320, 260);
  QTest::mouseMove(widget, from);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
  QTimer::singleShot(20, widget, [=] { QTest::mouseMove(widget, (from + to) / 2); });
  QTimer::singleShot(40, widget, [=] { QTest::mouseMove(widget, to); });
  QTimer::singleShot(60, widget, [=] { QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to); });
  for (int i = 0; i < 50 && ObjectCount(common) == before; ++i) {
    QTest::qWait(10);
    pwmessages::DispatchWaiting();
  }
  ASSERT_EQ(ObjectCount(common), before + 1);
  Pump();
  widget->window()->show();
  Pump();
  const QString shots = qEnvironmentVariable("PW_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    QTest::qWait(300);
    QScreen* screen = QGuiApplication::primaryScreen();
    (screen ? screen->grabWindow(0) : widget->window()->grab()).save(shots + QStringLiteral("/background_editing.png"));
  }
  ASSERT_TRUE(Choose(kBackground, kCmdEnd));
  ASSERT_EQ(Now(), kNotEditing);
  // Every slide shows the rectangle where it was drawn.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, WPARAM(i), 0);
    Pump();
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
  Pump();
  ASSERT_TRUE(Choose(QStringLiteral("編集"), kCmdUndo));
  Pump();
  EXPECT_TRUE(bk_->IsEditing());
  EXPECT_EQ(bk_->GetEditedBackgroundId(), Common());
  EXPECT_EQ(ObjectCount(common), before);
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
  ASSERT_EQ(Now(), kEditing);
  bk_->SetSnapToGrid(FALSE, FALSE);
  Main()->GetPaletteBar()->SetCurrentTool(kToolRectangle);
  QWidget* widget = bk_->GetWidget();
  const QPoint from(120, 120), to(320, 260);
  QTest::mouseMove(widget, from);
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
  QTimer::singleShot(20, widget, [=] { QTest::mouseMove(widget, (from + to) / 2); });
  QTimer::singleShot(40, widget, [=] { QTest::mouseMove(widget, to); });
  QTimer::singleShot(60, widget, [=] { QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to); });
  for (int i = 0; i < 50 && ObjectCount(DrawingOf(Common())) == before; ++i) {
    QTest::qWait(10);
    pwmessages::DispatchWaiting();
  }
  ASSERT_EQ(ObjectCount(DrawingOf(Common())), before + 1);
  ASSERT_TRUE(Choose(kBackground, kCmdEnd));
  ASSERT_EQ(Now(), kNotEditing);

  const QString path = dir_.filePath(QStringLiteral("backgrounds.pw7"));
  const auto chooseWithFile = [&](const QString& top, UINT id) {
    bool asked = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CFileDialog")) return IDCANCEL;
      asked = true;
      static_cast<CFileDialog*>(r.dialog)->m_fileName = path;
      return IDOK;
    };
    const bool chosen = Choose(top, id);
    modal_ = nullptr;
    Pump();
    return chosen && asked;
  };
  const QString file = QStringLiteral("ファイル");
  ASSERT_TRUE(chooseWithFile(file, ID_FILE_SAVE_AS));
  ASSERT_TRUE(QFileInfo::exists(path));
  CDocTemplate* docs = app_->m_pMainDocTemplate;
  const int open = docs->GetDocumentCount();
  ASSERT_TRUE(Choose(file, ID_FILE_CLOSE));
  Pump();
  ASSERT_EQ(docs->GetDocumentCount(), open - 1);
  bk_ = nullptr;
  ASSERT_TRUE(chooseWithFile(file, ID_FILE_OPEN));
  ASSERT_EQ(docs->GetDocumentCount(), open);
  doc_ = dynamic_cast<CPWDoc*>(docs->GetDocument(open - 1));
  ASSERT_NE(doc_, nullptr);
  child_ = dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame);
  ASSERT_NE(child_, nullptr);
  view_ = dynamic_cast<CPWView*>(child_->CFrameWnd::GetActiveView());
  ASSERT_NE(view_, nullptr);
  Pump();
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
  EXPECT_EQ(Now(), kEditing);
  EXPECT_EQ(bk_->GetEditedBackgroundId(), Common());
  Pump();
  const QString shots = qEnvironmentVariable("PW_SCREENSHOT_DIR");
  if (!shots.isEmpty()) {
    widget = bk_->GetWidget();
    widget->window()->show();
    Pump();
    QTest::qWait(300);
    QScreen* screen = QGuiApplication::primaryScreen();
    (screen ? screen->grabWindow(0) : widget->window()->grab()).save(shots + QStringLiteral("/background_reopened.png"));
  }
  ASSERT_TRUE(Choose(kBackground, kCmdEnd));
}
