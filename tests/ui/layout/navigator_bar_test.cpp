/*
 * Runs the navigator bar in a real frame window with fake documents, views and grid, and checks
 * that its slides tree and data tree stay in step. Events mostly go in as messages to the bar,
 * which hands them to the trees; some tests call a tree directly for its own answer. Messages name
 * items by ids from a registry outside the bar, so an id is made with GetNavItemId before its
 * message is sent. A repeated request for the same chart updates its record. The tests also watch
 * that no record stays behind that neither tree shows.
 */
#include "ui/layout/navigator_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

#include <cstring>
#include <memory>

#include "app/pw_app.h"
#include "core/pwmessages.h"
#include "platform/input/input.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/uisink/uisink.h"
#include "tests/fakes/grid/fake_sheet_tabs.h"
#include "tests/fakes/views/fake_canvas_view.h"
#include "ui/controls/tab_wind_3d.h"
#include "ui/layout/dn_data.h"
#include "ui/layout/dn_slides.h"
#include "views/pw_view.h"

namespace {

class FakeDoc : public CDocument {
 public:
  explicit FakeDoc(const QString& title) { m_strTitle = title; }
};

// The grid tabs, also recording the clipboard commands' grid calls in order.
class RecordingGrid : public pwfake::FakeSheetTabs {
 public:
  std::vector<QString> calls;
  // Index, from 0, of the sheet selected last. SelectAllCells is not told a sheet, so this is how
  // its entry can say which one it acted on.
  int current = 0;
  void HighlightSheetTab(int index, BOOL select) override {
    FakeSheetTabs::HighlightSheetTab(index, select);
    // A call that takes the highlight away is also recorded as a select, but leaves current alone.
    if (select) current = index;
    calls.push_back(QStringLiteral("select %1").arg(index));
  }
  void SelectAllCells() override { calls.push_back(QStringLiteral("all of %1").arg(current)); }
  void SendGridCommand(UINT command) override { calls.push_back(QStringLiteral("command %1").arg(command)); }
  void DeleteSheet(int index) override { calls.push_back(QStringLiteral("delete %1").arg(index)); }
};

// These are globals because the grid lookup and the comment function are plain function pointers
// and cannot carry the fixture. SetUp puts the grid and the flag back to their starting state.
RecordingGrid gGrid;
QString gComment;
bool gHasComment = false;

// Hands out at most maxBytes of the comment, with the size of the whole in full. Both count UTF-8
// bytes, not characters. When there is no comment the answer is false and the outputs are left
// untouched.
bool CommentOf(CView*, int16_t, int maxBytes, QString* text, int* full) {
  if (!gHasComment) return false;
  *full = int(gComment.toUtf8().size());
  *text = QString::fromUtf8(gComment.toUtf8().left(maxBytes));
  return true;
}
QString NoTitle(CView*, int16_t, int) { return QString(); }
const DNChartText kChartText{&CommentOf, &NoTitle};

class NavigatorBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registry outlives the fixture, so it is emptied here and again in TearDown. Records left
    // by one test would upset the counts of the next.
    RemoveAllNavItems();
    gGrid = RecordingGrid();
    // The sheet numbers are not the tab indexes: number 2 is at index 1. Ids are made from
    // numbers, while the grid is called with indexes.
    gGrid.tabs = {{1, QStringLiteral("Data 1")}, {2, QStringLiteral("Data 2")}};
    gHasComment = false;
    // The grid lookup and the chart text are in place before the bar is created, so the trees find
    // them from the start.
    oldLookup_ = SetNavigatorGridLookup([](CWnd*) -> DNSheetGrid* { return &gGrid; });
    SetNavigatorChartText(&kChartText);
    ASSERT_TRUE(frame_.CreateFrameWindow(QStringLiteral("Bars")));
    app_ = std::make_unique<CPWApp>();
    app_->m_pMainWnd = &frame_;
    frame_.EnableDocking(CBRS_ALIGN_ANY);
    frame_.GetMainWindow()->resize(800, 600);
    frame_.GetMainWindow()->show();
    bar_ = std::make_unique<PWNavigatorBar>(&frame_);
    ASSERT_TRUE(bar_->Create(QString(), &frame_, QSize(200, 200), TRUE, 193, 0x50002800));
    ASSERT_NE(bar_->GetSlidesTree(), nullptr);
    ASSERT_NE(bar_->GetDataTree(), nullptr);
    view_ = std::make_unique<pwfake::FakeCanvasView>(QStringList{QStringLiteral("Slide A"), QStringLiteral("Slide B")});
    doc_.AddView(view_.get());
    other_.AddView(otherView_.get());
  }
  void TearDown() override {
    // The bar goes first, while the frame, the documents and the views it works with still exist.
    // The views leave their documents before they are destroyed.
    bar_.reset();
    doc_.RemoveView(view_.get());
    other_.RemoveView(otherView_.get());
    view_.reset();
    otherView_.reset();
    // The frame is a member of the fixture and not the app's, so the app lets go of it before it
    // is destroyed.
    app_->m_pMainWnd = nullptr;
    app_.reset();
    // Messages still waiting are dropped before the frame window goes.
    pwmessages::DiscardMessages(0, 0, 0);
    frame_.DestroyWindow();
    SetNavigatorChartText(nullptr);
    SetNavigatorGridLookup(oldLookup_);
    RemoveAllNavItems();
  }

  // SendMessage returns after the bar has handled the message. DocEvent depends on that, as it
  // passes the address of an event on its own stack.
  LRESULT Send(UINT message, WPARAM w, LPARAM l) { return pwmessages::SendMessage(bar_->m_hWnd, message, w, l); }
  int32_t DocId(CDocument* doc, CView* view) { return GetNavItemId(kNavItemDocument, doc, view, nullptr, nullptr, 0); }
  LRESULT DocEvent(int event, CDocument* doc, CView* view) {
    DNDocumentEvent e;
    e.event = event;
    e.document = doc;
    return Send(PWM_NAVIGATORNOTICE, WPARAM(DocId(doc, view)), reinterpret_cast<LPARAM>(&e));
  }
  int32_t SheetId(int number, CDocument* doc = nullptr, CView* view = nullptr) {
    return GetNavItemId(kNavItemDataSheet, doc ? doc : &doc_, view ? view : view_.get(), nullptr, nullptr, number);
  }
  // The index chooses the bag as well as the canvas id, so it has to stay below 4, the size of
  // bags_.
  int32_t SlideId(int index) {
    ChartEventRecord r{};
    r.canvasId = int16_t(index);
    return GetNavItemId(kNavItemCanvas, &doc_, view_.get(), &bags_[index], reinterpret_cast<const uint8_t*>(&r), 0);
  }
  // A chart record of the slide with its change record.
  int32_t ChartId(int slide, int code, int sheet, int chartId = 5, const char16_t* name = u"Sales",
                  int kind = kNavItemChart) {
    // Zeroed first: the name is copied without its terminator and ends at the zeros behind it, as
    // long as it is shorter than the field. The code, the sheet and the name travel in the
    // registered record, not in the message. A test that already holds a chart's id calls this
    // again to change what the record says, with code 2 for a rename or code 4 for a deletion, and
    // then sends the old id.
    ChartEventRecord r{};
    r.code = code;
    r.sheetNumber = int16_t(sheet);
    r.chartId = int16_t(chartId);
    std::memcpy(r.chartName, name, std::char_traits<char16_t>::length(name) * 2);
    return GetNavItemId(kind, &doc_, view_.get(), &bags_[slide], reinterpret_cast<const uint8_t*>(&r), 0);
  }
  DNSlides* Slides() { return bar_->GetSlidesTree(); }
  DNData* Data() { return bar_->GetDataTree(); }
  QStringList Children(QTreeWidgetItem* item) {
    QStringList out;
    for (int i = 0; item && i < item->childCount(); ++i) out << item->child(i)->text(0);
    return out;
  }
  QTreeWidgetItem* DocItem(DNTreeBase* tree, CDocument* doc) { return tree->FindDocumentItem(doc); }
  // Every registered record is shown by one of the trees.
  void ExpectNoUnshownRecords() {
    // Pruning drops the records without an item in either tree, so a count that stays the same
    // means there were none.
    const int before = NavItemCount();
    PruneNavItems(Slides(), Data());
    EXPECT_EQ(NavItemCount(), before);
  }

  CMDIFrameWnd frame_;
  std::unique_ptr<CPWApp> app_;
  std::unique_ptr<PWNavigatorBar> bar_;
  FakeDoc doc_{QStringLiteral("Report")};
  FakeDoc other_{QStringLiteral("Other")};
  std::unique_ptr<pwfake::FakeCanvasView> view_;
  std::unique_ptr<pwfake::FakeCanvasView> otherView_ =
      std::make_unique<pwfake::FakeCanvasView>(QStringList{QStringLiteral("X")});
  tagPWCanvasBag bags_[4];
  DNGridLookup oldLookup_ = nullptr;
};

TEST_F(NavigatorBarTest, ANewDocumentIsInBothTreesAndTheSlidesTreeHoldsItsFixedItems) {
  EXPECT_EQ(DocEvent(kDNDocNew, &doc_, view_.get()), 1);
  QTreeWidgetItem* slidesDoc = DocItem(Slides(), &doc_);
  ASSERT_NE(slidesDoc, nullptr);
  ASSERT_NE(DocItem(Data(), &doc_), nullptr);
  EXPECT_EQ(Children(slidesDoc), (QStringList{QStringLiteral("スタイルセット"), QStringLiteral("カラーパレット")}));
  QTreeWidgetItem* styleSet = slidesDoc->child(0);
  EXPECT_EQ(Children(styleSet), (QStringList{QStringLiteral("背景"), QStringLiteral("レイアウト")}));
  EXPECT_EQ(Children(styleSet->child(0)), (QStringList{QStringLiteral("共通の背景"), QStringLiteral("空白の背景")}));
  EXPECT_EQ(Children(styleSet->child(1)), QStringList{QStringLiteral("空白レイアウト")});
  EXPECT_EQ(Children(slidesDoc->child(1)), (QStringList{QStringLiteral("ユーザー指定の色"), QStringLiteral("基本色")}));
  EXPECT_FALSE(Slides()->IsItemDraggable(styleSet));
  EXPECT_TRUE(Slides()->IsItemDraggable(styleSet->child(0)->child(0)));
  // Slides follow the fixed items; a second notice of a slide relabels it.
  EXPECT_EQ(Send(PWM_NAVSLIDESHOWN, WPARAM(SlideId(0)), 0), 0);
  EXPECT_EQ(Send(PWM_NAVSLIDESHOWN, WPARAM(SlideId(1)), 0), 0);
  view_->names[0] = QStringLiteral("Renamed");
  EXPECT_EQ(Send(PWM_NAVSLIDESHOWN, WPARAM(SlideId(0)), 0), 0);
  // mid(2) passes over the two fixed items. Two names in the old order show that the second notice
  // changed the label and neither added nor moved a slide.
  EXPECT_EQ(Children(slidesDoc).mid(2), (QStringList{QStringLiteral("Renamed"), QStringLiteral("Slide B")}));
  ExpectNoUnshownRecords();
  // Closing takes the document from both trees and leaves no record behind.
  DocEvent(kDNDocClosed, &doc_, view_.get());
  EXPECT_EQ(DocItem(Slides(), &doc_), nullptr);
  EXPECT_EQ(DocItem(Data(), &doc_), nullptr);
  // Zero takes in the slides and the fixed items under the document too, not just the document's
  // own record.
  EXPECT_EQ(NavItemCount(), 0);
}

TEST_F(NavigatorBarTest, ASheetEventIsDoneOnlyWhenBothTreesAreDone) {
  DocEvent(kDNDocNew, &doc_, view_.get());
  Send(PWM_NAVSLIDESHOWN, WPARAM(SlideId(0)), 0);
  // The first parameter is 1 to add a sheet and 0 to remove it. Adding the same sheet twice
  // answers 1 both times and leaves one item.
  EXPECT_EQ(Send(PWM_NAVIGATORSHEET, 1, SheetId(1)), 1);
  EXPECT_EQ(Send(PWM_NAVIGATORSHEET, 1, SheetId(1)), 1);
  QTreeWidgetItem* dataDoc = DocItem(Data(), &doc_);
  EXPECT_EQ(Children(dataDoc), QStringList{QStringLiteral("Data 1")});
  // A chart drawing from the sheet: in the data tree under the sheet, in the slides tree under
  // its slide with the sheet below it.
  const int32_t chart = ChartId(0, 1, 1);
  EXPECT_EQ(Send(PWM_NAVCHARTEVENT, WPARAM(chart), 0), 0);
  EXPECT_EQ(Children(dataDoc->child(0)), QStringList{QStringLiteral("Sales")});
  QTreeWidgetItem* slideChart = Slides()->FindItemByData(nullptr, chart);
  ASSERT_NE(slideChart, nullptr);
  EXPECT_EQ(Children(slideChart), QStringList{QStringLiteral("Data 1")});
  // The removed sheet keeps its data item while a chart hangs below it.
  EXPECT_EQ(Send(PWM_NAVIGATORSHEET, 0, SheetId(1)), 0);
  EXPECT_EQ(Children(dataDoc), QStringList{QStringLiteral("Data 1")});
  // An id of 0 leaves nothing behind.
  const int before = NavItemCount();
  EXPECT_EQ(Send(PWM_NAVIGATORSHEET, 1, 0), 1);
  EXPECT_EQ(NavItemCount(), before);
  // Without the chart the sheet goes.
  gGrid.tabs.push_back({3, QStringLiteral("Data 3")});
  Send(PWM_NAVIGATORSHEET, 1, SheetId(3));
  // No chart was drawn from sheet 3, so unlike sheet 1 it can go at once and the answer is 1.
  EXPECT_EQ(Send(PWM_NAVIGATORSHEET, 0, SheetId(3)), 1);
  EXPECT_EQ(Children(dataDoc), QStringList{QStringLiteral("Data 1")});
  ExpectNoUnshownRecords();
}

TEST_F(NavigatorBarTest, ChartEventsByCodeInTheDataTree) {
  DocEvent(kDNDocNew, &doc_, view_.get());
  Send(PWM_NAVIGATORSHEET, 1, SheetId(2));
  QTreeWidgetItem* sheet = DocItem(Data(), &doc_)->child(0);
  // Each row a chart of its own id: deleted unknown, added by codes 0 and 1, then one deleted.
  const struct {
    int code, chartId;
    LRESULT result;
    int children;
  } cases[] = {{4, 5, 0, 0}, {0, 6, 1, 1}, {1, 7, 1, 2}, {4, 7, 1, 1}};
  // The rows work on one sheet and build on each other, so their order counts: the children go 0,
  // 1, 2 and back to 1 when chart 7 is deleted. Chart 6 stays for the comment change below.
  for (const auto& c : cases) {
    const int32_t id = ChartId(0, c.code, 2, c.chartId);
    EXPECT_EQ(Data()->OnChartEvent(id), c.result) << c.code;
    EXPECT_EQ(sheet->childCount(), c.children) << c.code;
  }
  // A comment change adds no item.
  EXPECT_EQ(Data()->OnChartEvent(ChartId(0, 7, 2, 6, u"Sales", kNavItemChartComment)), 1);
  EXPECT_EQ(sheet->childCount(), 1);
  // A chart of a sheet not in the tree.
  EXPECT_EQ(Data()->OnChartEvent(ChartId(0, 1, 9)), 0);
}

TEST_F(NavigatorBarTest, RenamesInOneTreeReachTheOther) {
  DocEvent(kDNDocNew, &doc_, view_.get());
  Send(PWM_NAVSLIDESHOWN, WPARAM(SlideId(0)), 0);
  Send(PWM_NAVIGATORSHEET, 1, SheetId(1));
  const int32_t chart = ChartId(0, 1, 1);
  Send(PWM_NAVCHARTEVENT, WPARAM(chart), 0);
  // The data tree renamed the chart: the slides tree hears 35948 with code 2.
  ChartId(0, 2, 1, 5, u"Costs");
  // The first parameter names the tree where the rename was made. That tree is not told: the
  // slides tree turns to Costs while the label in the data tree remains Sales.
  EXPECT_EQ(Send(PWM_NAVRENAMEDCHART, reinterpret_cast<WPARAM>(Data()), LPARAM(chart)), 1);
  EXPECT_EQ(Slides()->FindItemByData(nullptr, chart)->text(0), QStringLiteral("Costs"));
  EXPECT_EQ(Data()->FindItemByData(nullptr, chart)->text(0), QStringLiteral("Sales"));
  // The slides tree renamed a sheet: the data tree hears 35961 with 2.
  gGrid.tabs[0].name = QStringLiteral("Renamed");
  EXPECT_EQ(Send(PWM_NAVRENAMEDSHEET, reinterpret_cast<WPARAM>(Slides()), LPARAM(SheetId(1))), 1);
  EXPECT_EQ(DocItem(Data(), &doc_)->child(0)->text(0), QStringLiteral("Renamed"));
}

TEST_F(NavigatorBarTest, TheDataTabShowsTheDataTreeAlone) {
  EXPECT_EQ(Send(PWM_TABSELECTED, 1, 0), 0);
  // isVisibleTo asks whether the tree would be seen if the content widget were, so the result does
  // not depend on the frame really being on screen.
  EXPECT_TRUE(Data()->GetTree()->isVisibleTo(bar_->GetContentWidget()));
  EXPECT_FALSE(Slides()->GetTree()->isVisibleTo(bar_->GetContentWidget()));
  Send(PWM_TABSELECTED, 0, 0);
  EXPECT_FALSE(Data()->GetTree()->isVisibleTo(bar_->GetContentWidget()));
  EXPECT_TRUE(Slides()->GetTree()->isVisibleTo(bar_->GetContentWidget()));
  int tab = -1;
  ASSERT_TRUE(bar_->GetTabWindow()->GetSelectedTab(&tab));
  EXPECT_EQ(bar_->SwitchToSelectedTab(TRUE), tab);
  EXPECT_EQ(bar_->GetWindowText(), QStringLiteral("文書マネージャ"));
}

TEST_F(NavigatorBarTest, TheBarsOwnMenuHasOnlyRenameEnabled) {
  QStringList enabled;
  int total = 0;
  // ShowBarMenu does not return while the menu is open, so the look at its items is queued
  // beforehand and runs from the menu's own event loop. Closing the menu there lets the call below
  // return.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      ++total;
      if (action->isEnabled()) enabled << QString::number(action->data().toUInt());
    }
    menu->close();
  });
  // The watchdog closes the menu should the first look miss it.
  QTimer watchdog;
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  watchdog.start(2000);
  bar_->ShowBarMenu(QPoint(300, 300));
  // The total stays 0 when no menu came up or it held no items; nothing can be said about enabled
  // commands then.
  if (total == 0) GTEST_SKIP() << "the navigator menu resource is not available";
  EXPECT_EQ(enabled, QStringList{QStringLiteral("33077")});
}

TEST_F(NavigatorBarTest, CuttingASheetThatIsNotCurrentCopiesItsOwnCells) {
  DocEvent(kDNDocNew, &doc_, view_.get());
  const int32_t id = SheetId(2);
  Send(PWM_NAVIGATORSHEET, 1, id);
  // The current sheet is index 0 and the one to cut is index 1. Unless the selection moves first,
  // the second entry would be "all of 0": the cells of the wrong sheet would be copied before
  // sheet 1 is deleted.
  gGrid.current = 0;
  // The sheet message above may have called the grid already, and the list is compared as a whole.
  gGrid.calls.clear();
  int32_t lookup = id;
  Data()->OnCut(GetNavItemData(&lookup), nullptr);
  EXPECT_EQ(gGrid.calls, (std::vector<QString>{QStringLiteral("select 1"), QStringLiteral("all of 1"),
                                               QStringLiteral("command 57634"), QStringLiteral("delete 1")}));
}

TEST_F(NavigatorBarTest, DropEffectsOfASheetDraggedOntoADocument) {
  DocEvent(kDNDocNew, &doc_, view_.get());
  DocEvent(kDNDocNew, &other_, otherView_.get());
  int32_t sheetId = SheetId(1), own = DocId(&doc_, view_.get()), otherId = DocId(&other_, otherView_.get());
  DNItemDataStruct* sheet = GetNavItemData(&sheetId);
  DNItemDataStruct* ownDoc = GetNavItemData(&own);
  DNItemDataStruct* otherDoc = GetNavItemData(&otherId);
  const struct {
    int sheets, control;
    DNItemDataStruct* target;
    int effect;
  } cases[] = {{2, 0, otherDoc, 2}, {1, 0, otherDoc, 1}, {2, 1, otherDoc, 1}, {2, 1, ownDoc, 0}, {1, 0, sheet, 0}};
  // The state of the Control key comes from this source, so the rows can set it without a
  // keyboard.
  pwinput::ScriptedInputSource keys;
  pwinput::InstallSource(&keys);
  // Onto another document, a sheet gives 2 when the grid has two sheets and Control is up; with a
  // single sheet, or with Control down, it gives 1. Its own document or a sheet as the target
  // gives 0.
  for (const auto& c : cases) {
    gGrid.tabs.resize(c.sheets);
    if (c.control) keys.Press(VK_CONTROL);
    else keys.Release(VK_CONTROL);
    EXPECT_EQ(Data()->GetDropEffect(sheet, c.target), c.effect) << c.sheets << c.control;
  }
  // The source is a local, so it is taken out before the test ends.
  pwinput::InstallSource(nullptr);
  // The last row has left the grid with one sheet, and that sheet may not be deleted.
  EXPECT_FALSE(Data()->CanDeleteItem(sheet, nullptr));
}

TEST_F(NavigatorBarTest, SlideChartsCommentsAndRemovals) {
  // Collects the sounds from here on. The count of exactly one further down therefore also shows
  // that the chart and comment steps made none.
  pwui::RecordingSink sink;
  DocEvent(kDNDocNew, &doc_, view_.get());
  Send(PWM_NAVSLIDESHOWN, WPARAM(SlideId(0)), 0);
  QTreeWidgetItem* slide = Slides()->FindItemByData(nullptr, SlideId(0));
  const struct {
    const char* text;
    bool shown;
  } comments[] = {{"a\nb\nc", true}, {"a\nb\n", false}};
  // The two texts differ only after the second line break: "a\nb\nc" has a letter there and gets a
  // comment item, "a\nb\n" has nothing there and gets none.
  for (const auto& c : comments) {
    gHasComment = true;
    gComment = QString::fromUtf8(c.text);
    const int32_t chart = ChartId(0, 1, 1, 8, u"Chart");
    Send(PWM_NAVCHARTEVENT, WPARAM(chart), 0);
    QTreeWidgetItem* item = Slides()->FindItemByData(slide, chart);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Children(item).contains(QStringLiteral("グラフのコメント")), c.shown) << c.text;
    // The chart deleted: its slide is selected.
    ChartId(0, 4, 1, 8, u"Chart");
    // The id is the one the chart was shown under; its record now says code 4.
    Send(PWM_NAVCHARTEVENT, WPARAM(chart), 0);
    EXPECT_EQ(Slides()->FindItemByData(slide, chart), nullptr);
    EXPECT_EQ(Slides()->GetTree()->currentItem(), slide);
    ExpectNoUnshownRecords();
  }
  QString whole;
  gComment = QStringLiteral("a\nb\nc");
  // The loop has left gHasComment on, so the tip finds the new text. At five bytes it is far below
  // the limit of 1024 and comes back whole.
  int32_t commentId = ChartId(0, 7, 1, 8, u"Chart", kNavItemChartComment);
  EXPECT_EQ(Slides()->GetInfoTip(GetNavItemData(&commentId), 1024), QStringLiteral("a\nb\nc"));
  // An unknown slide beeps and answers 1; a known one goes with its record.
  EXPECT_EQ(Slides()->OnSlideRemoved(SlideId(3)), 1);
  ASSERT_EQ(sink.sounds.size(), 1u);
  EXPECT_EQ(sink.sounds[0].beepType, UINT(MB_ICONERROR));
  const int32_t id = SlideId(0);
  EXPECT_EQ(Send(PWM_NAVIGATORREMOVEITEM, WPARAM(id), 0), 0);
  EXPECT_EQ(Slides()->FindItemByData(nullptr, id), nullptr);
  // Takes in the ids asked for slide 3 and for the comment as well, which have no item in either
  // tree.
  ExpectNoUnshownRecords();
}

TEST_F(NavigatorBarTest, DestroyingTheBarEmptiesTheRegistry) {
  DocEvent(kDNDocNew, &doc_, view_.get());
  Send(PWM_NAVSLIDESHOWN, WPARAM(SlideId(0)), 0);
  // Without this, the zero after the destruction could also come from a registry that was empty
  // all along.
  ASSERT_GT(NavItemCount(), 0);
  bar_->DestroyWindow();
  EXPECT_EQ(NavItemCount(), 0);
}

}  // namespace
