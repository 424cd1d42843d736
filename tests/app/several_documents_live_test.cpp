// Several documents open at once in the program started as pw7 starts (opened files with their
// charts and data, a new one with a text): each is made the active one by a click on its window,
// and by its item of the ウィンドウ menu; the ウィンドウ menu's arrangements; each command acts on
// the active document alone, each document keeps its own undo and zoom (its page's deactivation
// deselects its objects) and the chart tool bar follows the active one; closing one leaves the
// others whole, and closing the last leaves the program usable.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTreeWidgetItem>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "core/commands.h"
#include "core/core_vars.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "objects/object_list.h"
#include "tests/app/live_program_fixture.h"
#include "ui/controls/chart_toolbar.h"
#include "ui/layout/dn_slides.h"
#include "ui/layout/navigator_bar.h"
#include "views/drawing_wnd_input.h"

namespace {

const QString kFileMenu = QStringLiteral("ファイル");
const QString kEditMenu = QStringLiteral("編集");
const QString kViewMenu = QStringLiteral("表示");
const QString kWindowMenu = QStringLiteral("ウィンドウ");
constexpr UINT kArrangeIcons = 57649, kCascade = 57650, kTile = 57651;
constexpr UINT kZoom200 = 32942;

class SeveralDocumentsLive : public pwtest::LiveProgramTest {
 protected:
  SeveralDocumentsLive() : LiveProgramTest(kEverything) {}
  void TearDown() override {
    ResetDrawingWndInputState();
    LiveProgramTest::TearDown();
  }

  struct Doc {
    CPWDoc* doc = nullptr;
    CChildFrame* child = nullptr;
    CPWView* view = nullptr;
  };

  // The program started, maximised; then the sample opened from two files (another run saved
  // each) and a new document between them with a text typed on its page. In the order made.
  bool OpenThree() {
    // Saved before the start, as another run saved them.
    for (int i : {0, 2}) pwtest::SaveSampleAsAnotherRun(dir_.filePath(QStringLiteral("sample%1.pw7").arg(i)));
    if (!StartProgramWith()) return false;
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    Settle();
    for (int i = 0; i < 3; ++i) {
      if (i == 1) {
        if (!NewDocumentWithButton()) return false;
        Wnd()->SetSnapToGrid(FALSE, FALSE);
        if (!FocusNewDocumentPage()) return false;
        TypeText(AtPoints(60, 60), AtPoints(60, 60), QStringLiteral("Note"));
        if (::testing::Test::HasFatalFailure()) return false;
      } else {
        const QString path = dir_.filePath(QStringLiteral("sample%1.pw7").arg(i));
        const int before = DocumentCount();
        if (!ChooseWithFile(kFileMenu, ID_FILE_OPEN, path)) return false;
        if (!WaitFor([&] { return DocumentCount() == before + 1 && TakeDocument(before) && Wnd()->GetWidget()->isVisible(); }))
          return false;
        Settle();
        Wnd()->SetSnapToGrid(FALSE, FALSE);
      }
      docs_.push_back({doc_, child_, view_});
    }
    boxes_.clear();
    return true;
  }
  void Take(const Doc& d) {
    doc_ = d.doc;
    child_ = d.child;
    view_ = d.view;
  }
  CChildFrame* Active() { return dynamic_cast<CChildFrame*>(Main()->MDIGetActive()); }
  // The document is the active one everywhere a command looks: the frame's active child, the
  // current document and the text target; its chart tool bar is the one shown.
  ::testing::AssertionResult IsActive(const Doc& d) {
    if (Active() != d.child) return ::testing::AssertionFailure() << "another child frame is active";
    if (!d.doc->GetDocRecord() || GetCurrentDocRecord() != d.doc->GetDocRecord())
      return ::testing::AssertionFailure() << "another document is current";
    for (const Doc& other : docs_) {
      if (other.child != d.child && other.child->IsDataWindowVisible())
        return ::testing::AssertionFailure() << "another document's data window is shown";
      CChartToolBar* bar = other.child->GetCurrentToolBar();
      if (!bar || !bar->GetWidget()) continue;
      if (bar->GetWidget()->isVisible() != (other.child == d.child))
        return ::testing::AssertionFailure() << "a chart tool bar "
                                             << (other.child == d.child ? "hidden" : "shown") << " for the wrong document";
    }
    return ::testing::AssertionSuccess();
  }
  bool WaitActive(const Doc& d) { return WaitFor([&] { return bool(IsActive(d)); }); }

  // ---- The ways of switching.

  QPoint TitleBarPoint(QMdiSubWindow* sub) {
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.titleBarState = sub->windowState();
    bar.titleBarFlags = sub->windowFlags();
    bar.subControls = QStyle::SC_All;
    bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, sub).center();
  }
  void ClickWindow(const Doc& d) {
    QMdiSubWindow* sub = d.child->GetSubWindow();
    // The click activates the main window first, as the window manager does.
    pwtest::ActivateWindowOf(sub);
    const QPoint at = TitleBarPoint(sub);
    QTest::mouseMove(sub, at);
    // Never a double click with an earlier click (which maximises).
    QTest::mouseClick(sub, Qt::LeftButton, {}, at, QApplication::doubleClickInterval() + 50);
    Settle();
  }
  // The document's item of the ウィンドウ menu clicked; false when the menu lists none.
  bool ChooseFromWindowMenu(const Doc& d) {
    QMenu* menu = OpenMenu(kWindowMenu);
    if (!menu) return false;
    const QString title = d.child->GetSubWindow()->windowTitle();
    for (QAction* item : menu->actions()) {
      if (item->isSeparator() || item->menu() || !item->text().endsWith(QLatin1Char(' ') + title)) continue;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
      pwtest::PumpUntil([menu] { return !menu->isVisible(); });
      Settle();
      return true;
    }
    CloseMenus();
    return false;
  }
  // The page's objects, all or the selected ones.
  int Objects(const Doc& d, bool selected = false) { return CountObjects(pwtest::PageObjectList(d.view->GetCurrentCanvasWnd()), selected); }
  // A rectangle drawn on the active document's page.
  // A switch leaves a shown data window the active window; a person's press on the page
  // activates the main window again (the offscreen platform's clicks activate nothing).
  // The corners in points on the document's own page.
  void DrawRectangle(const Doc& d, QPoint from, QPoint to) {
    Take(d);
    from = AtPoints(from.x(), from.y());
    to = AtPoints(to.x(), to.y());
    ASSERT_TRUE(pwtest::ActivateWindowOf(Wnd()->GetWidget()));
    ASSERT_TRUE(WaitFor([&] { return !Main()->IsTextTargetDataWindow() && AreToolsEnabled(); })) << "the page takes the tools";
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, from, to));
  }
  // The document items of the navigator's slides tree.
  QStringList NavigatorTitles() {
    QStringList out;
    PWNavigatorBar* bar = Main()->GetNavigatorBar();
    QTreeWidgetItem* root = bar && bar->GetSlidesTree() ? bar->GetSlidesTree()->GetRoot() : nullptr;
    for (int i = 0; root && i < root->childCount(); ++i) out << root->child(i)->text(0);
    return out;
  }
  // The tree lists the documents in their order, each by its title (a file's with its suffix).
  bool NavigatorLists(const std::vector<Doc>& docs) {
    const QStringList titles = NavigatorTitles();
    if (titles.size() != qsizetype(docs.size())) return false;
    for (size_t i = 0; i < docs.size(); ++i)
      if (!titles[qsizetype(i)].startsWith(docs[i].doc->GetTitle())) return false;
    return true;
  }
  bool Undo() { return Choose(kEditMenu, ID_EDIT_UNDO); }
  bool Redo() { return Choose(kEditMenu, ID_EDIT_REDO); }

  std::vector<Doc> docs_;
};

// Each way of switching makes the chosen document the one every command acts on: its frame,
// its document, its chart tool bar; a rectangle drawn then lands in it alone.
TEST_F(SeveralDocumentsLive, EachWayOfSwitchingMakesTheChosenDocumentTheOneCommandsActOn) {
  ASSERT_TRUE(OpenThree());
  ASSERT_TRUE(WaitActive(docs_[2])) << "the last opened is active";
  ASSERT_TRUE(Choose(kWindowMenu, kTile));
  std::vector<int> counts;
  for (const Doc& d : docs_) counts.push_back(Objects(d));

  struct Way {
    const char* name;
    std::function<void(const Doc&)> to;
  };
  const Way ways[] = {
      {"a click on its window", [this](const Doc& d) { ClickWindow(d); }},
      {"its item of the ウィンドウ menu", [this](const Doc& d) { ASSERT_TRUE(ChooseFromWindowMenu(d)); }},
  };
  int drawn = 0;
  for (const Way& way : ways) {
    for (int target : {0, 1, 2, 0}) {
      SCOPED_TRACE(std::string(way.name) + ", document " + std::to_string(target));
      way.to(docs_[size_t(target)]);
      ASSERT_TRUE(WaitActive(docs_[size_t(target)])) << IsActive(docs_[size_t(target)]).message();
      const int at = 100 + 20 * (drawn++ % 10);
      ASSERT_NO_FATAL_FAILURE(DrawRectangle(docs_[size_t(target)], QPoint(at, 300), QPoint(at + 40, 380)));
      ++counts[size_t(target)];
      for (size_t i = 0; i < docs_.size(); ++i) EXPECT_EQ(Objects(docs_[i]), counts[i]) << "document " << i;
    }
  }
}

// Each document keeps its own undo and zoom across switches (leaving a page deselects its
// objects): an undo in one takes back its own last step alone.
TEST_F(SeveralDocumentsLive, EachDocumentKeepsItsOwnUndoAndZoom) {
  ASSERT_TRUE(OpenThree());
  const Doc& a = docs_[0];
  const Doc& b = docs_[1];
  ASSERT_NO_FATAL_FAILURE(ChooseFromWindowMenu(a));
  ASSERT_TRUE(WaitActive(a));
  const int aBefore = Objects(a), bBefore = Objects(b);
  ASSERT_NO_FATAL_FAILURE(DrawRectangle(a, QPoint(100, 300), QPoint(160, 400)));
  ASSERT_EQ(Objects(a, true), 1) << "the drawn rectangle is selected";
  ASSERT_TRUE(Choose(kViewMenu, kZoom200, QStringLiteral("ズーム")));
  ASSERT_TRUE(WaitFor([&] { return a.view->GetCurrentZoom() == 2.0; })) << a.view->GetCurrentZoom();

  ASSERT_TRUE(ChooseFromWindowMenu(b));
  ASSERT_TRUE(WaitActive(b)) << IsActive(b).message();
  EXPECT_EQ(b.view->GetCurrentZoom(), 1.0) << "the other document keeps its own zoom";
  EXPECT_EQ(Objects(b, true), 0);
  ASSERT_NO_FATAL_FAILURE(DrawRectangle(b, QPoint(100, 300), QPoint(140, 340)));
  ASSERT_TRUE(Undo());
  EXPECT_TRUE(WaitFor([&] { return Objects(b) == bBefore; })) << "the undo took back the document's own rectangle";
  EXPECT_EQ(Objects(a), aBefore + 1) << "and left the other's";
  ASSERT_TRUE(Redo());
  EXPECT_TRUE(WaitFor([&] { return Objects(b) == bBefore + 1; }));

  ASSERT_TRUE(ChooseFromWindowMenu(a));
  ASSERT_TRUE(WaitActive(a)) << IsActive(a).message();
  EXPECT_EQ(a.view->GetCurrentZoom(), 2.0);
  EXPECT_EQ(Objects(a, true), 0) << "its page's deactivation deselected it";
  ASSERT_TRUE(Undo());
  EXPECT_TRUE(WaitFor([&] { return Objects(a) == aBefore; })) << "the undo took back its rectangle";
  EXPECT_EQ(Objects(b), bBefore + 1) << "and left the other's";
}

// Opening a file that is open already (its name in another case too) brings its document
// forward, restored when minimised: no second copy is made.
TEST_F(SeveralDocumentsLive, OpeningAnOpenFileAgainActivatesItsDocument) {
  ASSERT_TRUE(OpenThree());
  ASSERT_TRUE(Choose(kWindowMenu, kTile));
  ASSERT_TRUE(WaitActive(docs_[2]));
  const Doc& a = docs_[0];
  struct Row {
    const char* what;
    bool minimised;
    QString name;
  };
  const Row rows[] = {
      {"behind another", false, QStringLiteral("sample0.pw7")},
      {"minimised", true, QStringLiteral("SAMPLE0.pw7")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.minimised) a.child->GetSubWindow()->showMinimized();
    ASSERT_TRUE(ChooseFromWindowMenu(docs_[2]));
    ASSERT_TRUE(WaitActive(docs_[2]));
    ASSERT_TRUE(ChooseWithFile(kFileMenu, ID_FILE_OPEN, dir_.filePath(row.name)));
    EXPECT_TRUE(WaitActive(a)) << IsActive(a).message();
    EXPECT_FALSE(a.child->GetSubWindow()->isMinimized());
    EXPECT_EQ(DocumentCount(), 3);
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Objects copied in one document and pasted in another land in that one alone: a rectangle and
// the sample's column chart (with its cells, built there); an undo in the second takes the paste back and leaves the first as it was.
TEST_F(SeveralDocumentsLive, ObjectsCopiedInOneDocumentPasteIntoTheActiveOneAlone) {
  ASSERT_TRUE(OpenThree());
  const Doc& a = docs_[0];
  const Doc& b = docs_[1];
  ASSERT_TRUE(ChooseFromWindowMenu(a));
  ASSERT_TRUE(WaitActive(a));
  ASSERT_NO_FATAL_FAILURE(DrawRectangle(a, QPoint(100, 300), QPoint(160, 400)));
  const int16_t chart = ClickChartOfType(pwtest::kSampleBarType);
  ASSERT_NE(chart, 0);
  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_COPY));
  const int aObjects = Objects(a), bObjects = Objects(b);

  ASSERT_TRUE(ChooseFromWindowMenu(b));
  ASSERT_TRUE(WaitActive(b)) << IsActive(b).message();
  Take(b);
  ASSERT_TRUE(pwtest::ActivateWindowOf(Wnd()->GetWidget()));
  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_PASTE));
  ASSERT_TRUE(WaitFor([&] { return Objects(b) == bObjects + 1; })) << Objects(b);
  const auto kinds = [&](const Doc& d) {
    std::vector<uint16_t> out;
    Handle list = pwtest::PageObjectList(d.view->GetCurrentCanvasWnd());
    for (int16_t i : DrawingOrderOf(list)) out.push_back(ObjectRecordAt(list, i)->kind);
    return out;
  };
  EXPECT_EQ(kinds(b).back(), kKindChart) << "the chart, with its cells";
  EXPECT_EQ(Objects(a), aObjects);
  ASSERT_TRUE(Undo());
  EXPECT_TRUE(WaitFor([&] { return Objects(b) == bObjects; })) << "the paste taken back";
  EXPECT_EQ(Objects(a), aObjects);
}

// 上書き保存 saves the active document alone: its file is written and its changed flag cleared,
// while another changed document keeps its flag and its file's bytes.
TEST_F(SeveralDocumentsLive, SaveWritesTheActiveDocumentAlone) {
  ASSERT_TRUE(OpenThree());
  const Doc& a = docs_[0];
  const Doc& c = docs_[2];
  const auto bytes = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QString aPath = dir_.filePath(QStringLiteral("sample0.pw7")), cPath = dir_.filePath(QStringLiteral("sample2.pw7"));
  const QByteArray aBefore = bytes(aPath), cBefore = bytes(cPath);
  ASSERT_FALSE(aBefore.isEmpty());
  ASSERT_NO_FATAL_FAILURE(DrawRectangle(c, QPoint(100, 300), QPoint(160, 400)));
  ASSERT_TRUE(ChooseFromWindowMenu(a));
  ASSERT_TRUE(WaitActive(a)) << IsActive(a).message();
  ASSERT_NO_FATAL_FAILURE(DrawRectangle(a, QPoint(100, 300), QPoint(160, 400)));
  ASSERT_TRUE(a.doc->IsModified() && c.doc->IsModified());

  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_SAVE));
  EXPECT_TRUE(WaitFor([&] { return !a.doc->IsModified(); })) << "the active document saved";
  EXPECT_NE(bytes(aPath), aBefore) << "its file holds the rectangle";
  EXPECT_TRUE(c.doc->IsModified()) << "the other keeps its changes unsaved";
  EXPECT_EQ(bytes(cPath), cBefore) << "and its file as it was";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// データ › 挿入 › シート adds a sheet to the active document's data window alone.
TEST_F(SeveralDocumentsLive, TheDataMenuActsOnTheActiveDocumentsSheet) {
  ASSERT_TRUE(OpenThree());
  const auto sheets = [](const Doc& d) {
    PWGridCtl* grid = d.child->GetDataGrid();
    return grid ? grid->GetSheetCount() : -1;
  };
  std::vector<int> counts;
  for (const Doc& d : docs_) {
    counts.push_back(sheets(d));
    ASSERT_GT(counts.back(), 0);
  }
  for (int target : {0, 2, 1}) {
    SCOPED_TRACE("document " + std::to_string(target));
    const Doc& d = docs_[size_t(target)];
    ASSERT_TRUE(ChooseFromWindowMenu(d));
    ASSERT_TRUE(WaitActive(d)) << IsActive(d).message();
    // The sheet shown and activated, as a person's click on it activates it.
    if (!d.child->IsDataWindowVisible()) d.child->ShowDataWindow(TRUE);
    ASSERT_TRUE(WaitFor([&] { return d.child->IsDataWindowVisible(); }));
    ASSERT_TRUE(pwtest::ActivateWindowOf(d.child->GetDataWindow()->GetWidget()));
    ASSERT_TRUE(WaitFor([&] { return Main()->IsTextTargetDataWindow(); })) << "the sheet takes the commands";
    ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_NEW_SHEET, QStringLiteral("挿入")));
    ++counts[size_t(target)];
    EXPECT_TRUE(WaitFor([&] { return sheets(d) == counts[size_t(target)]; })) << sheets(d);
    for (size_t i = 0; i < docs_.size(); ++i) EXPECT_EQ(sheets(docs_[i]), counts[i]) << "document " << i;
  }
}

// 並べて表示 puts every window inside the area without overlap; 重ねて表示 steps each down and
// right from the one before; アイコンの整列 puts the minimised ones along the bottom.
TEST_F(SeveralDocumentsLive, TheArrangementsPlaceEveryDocumentWindow) {
  ASSERT_TRUE(OpenThree());
  QMdiArea* area = Main()->GetMdiArea();
  ASSERT_NE(area, nullptr);
  const QRect space = area->viewport()->rect();
  std::vector<QRect> frames;
  const auto take = [&] {
    frames.clear();
    for (const Doc& d : docs_) frames.push_back(d.child->GetSubWindow()->geometry());
  };

  ASSERT_TRUE(Choose(kWindowMenu, kTile));
  take();
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(space.contains(frames[i])) << "window " << i << " inside the area";
    EXPECT_GT(frames[i].height(), 50) << "window " << i;
    for (size_t j = i + 1; j < frames.size(); ++j) EXPECT_FALSE(frames[i].intersects(frames[j])) << i << " and " << j;
  }
  EXPECT_TRUE(IsActive(docs_[2])) << "the active document stays active";

  ASSERT_TRUE(Choose(kWindowMenu, kCascade));
  take();
  std::vector<QRect> sorted = frames;
  std::sort(sorted.begin(), sorted.end(), [](const QRect& l, const QRect& r) { return l.top() < r.top(); });
  for (size_t i = 0; i < sorted.size(); ++i) {
    EXPECT_TRUE(space.contains(sorted[i])) << "window " << i << " inside the area";
    // Big enough to work in: the staircase takes only the steps of the windows above.
    EXPECT_GT(sorted[i].width(), space.width() / 2) << "window " << i;
    EXPECT_GT(sorted[i].height(), space.height() / 2) << "window " << i;
    if (i == 0) continue;
    EXPECT_GT(sorted[i].top(), sorted[i - 1].top());
    EXPECT_GT(sorted[i].left(), sorted[i - 1].left());
  }
  EXPECT_TRUE(IsActive(docs_[2])) << IsActive(docs_[2]).message();

  for (int i : {0, 1}) docs_[size_t(i)].child->GetSubWindow()->showMinimized();
  Settle();
  ASSERT_TRUE(Choose(kWindowMenu, kArrangeIcons));
  take();
  for (int i : {0, 1}) {
    EXPECT_EQ(frames[size_t(i)].bottom(), space.bottom()) << "icon " << i << " on the bottom";
    EXPECT_TRUE(space.contains(frames[size_t(i)])) << "icon " << i;
  }
  EXPECT_FALSE(frames[0].intersects(frames[1]));
}

// A document closed with unsaved changes (answered No) goes alone: the others keep their
// objects and their undo, and take commands; after the last is closed, New makes a document
// that takes commands too.
TEST_F(SeveralDocumentsLive, ClosingOneLeavesTheOthersWholeAndClosingTheLastLeavesTheProgramUsable) {
  ASSERT_TRUE(OpenThree());
  ASSERT_TRUE(Choose(kWindowMenu, kTile));
  const Doc a = docs_[0], b = docs_[1], c = docs_[2];
  ASSERT_TRUE(ChooseFromWindowMenu(b));
  ASSERT_TRUE(WaitActive(b));
  const int bBefore = Objects(b);
  ASSERT_NO_FATAL_FAILURE(DrawRectangle(b, QPoint(100, 300), QPoint(160, 400)));
  ASSERT_TRUE(ChooseFromWindowMenu(a));
  ASSERT_TRUE(WaitActive(a));
  ASSERT_NO_FATAL_FAILURE(DrawRectangle(a, QPoint(100, 300), QPoint(160, 400)));
  const int cObjects = Objects(c);

  EXPECT_TRUE(NavigatorLists(docs_)) << NavigatorTitles().join(u',').toStdString();

  boxAnswer_ = IDNO;
  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_CLOSE));
  ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 2; })) << "the changed document closed";
  EXPECT_EQ(boxes_.size(), 1u) << "asked once whether to save";
  docs_.erase(docs_.begin());
  EXPECT_TRUE(NavigatorLists(docs_)) << "the navigator lists the documents left: "
                                     << NavigatorTitles().join(u',').toStdString();
  ASSERT_TRUE(WaitFor([&] { return Active() == b.child || Active() == c.child; }));
  EXPECT_TRUE(WaitActive(Active() == b.child ? b : c)) << "the bars follow the next active document: "
                                                       << IsActive(Active() == b.child ? b : c).message();
  EXPECT_EQ(Objects(c), cObjects);

  ASSERT_TRUE(ChooseFromWindowMenu(b));
  ASSERT_TRUE(WaitActive(b)) << IsActive(b).message();
  EXPECT_EQ(Objects(b), bBefore + 1);
  ASSERT_TRUE(Undo());
  EXPECT_TRUE(WaitFor([&] { return Objects(b) == bBefore; })) << "its undo history kept";
  ASSERT_NO_FATAL_FAILURE(DrawRectangle(b, QPoint(200, 300), QPoint(260, 400)));

  // The rest closed, unsaved changes dropped.
  while (DocumentCount() > 0) {
    const int n = DocumentCount();
    ASSERT_TRUE(Choose(kFileMenu, ID_FILE_CLOSE)) << n;
    ASSERT_TRUE(WaitFor([&] { return DocumentCount() == n - 1; }));
  }
  docs_.clear();
  EXPECT_EQ(Active(), nullptr);
  EXPECT_TRUE(NavigatorTitles().isEmpty()) << NavigatorTitles().join(u',').toStdString();
  ASSERT_TRUE(Choose(kWindowMenu, kCascade)) << "the arrangements stay harmless without a document";
  ASSERT_TRUE(Choose(kWindowMenu, kTile));
  ASSERT_TRUE(NewDocumentWithButton());
  docs_.push_back({doc_, child_, view_});
  ASSERT_TRUE(WaitActive(docs_[0])) << IsActive(docs_[0]).message();
  ASSERT_TRUE(FocusNewDocumentPage());
  ASSERT_NO_FATAL_FAILURE(DrawRectangle(docs_[0], QPoint(100, 300), QPoint(160, 400)));
  ASSERT_TRUE(Undo());
  EXPECT_TRUE(WaitFor([&] { return Objects(docs_[0]) == 0; }));
}

}  // namespace
