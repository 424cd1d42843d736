// Two documents open side by side in the program started as pw7 starts, each the sample opened
// from its own file: what is done in one never reaches the other. A save under the name of the
// file the other works on, objects dragged from one window into the other, a cell typed in one's
// sheet and 元に戻す in the other.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QWindow>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "chart/chart_engine_services.h"
#include "core/commands.h"
#include "core/core_vars.h"
#include "core/doc_record_layout.h"
#include "draw/page_coords.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "objects/object_list.h"
#include "platform/file/file_lock.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/page_objects.h"
#include "views/drawing_wnd_input.h"

namespace {

const QString kFileMenu = QStringLiteral("ファイル");
const QString kEditMenu = QStringLiteral("編集");
const QString kWindowMenu = QStringLiteral("ウィンドウ");
constexpr UINT kTile = 57651;
constexpr UINT kDataWindowCommand = 32858;

class TwoDocumentsLive : public pwtest::LiveProgramTest {
 protected:
  TwoDocumentsLive() : LiveProgramTest(kEverything) {}
  void TearDown() override {
    ResetDrawingWndInputState();
    LiveProgramTest::TearDown();
  }

  struct Doc {
    CPWDoc* doc = nullptr;
    CChildFrame* child = nullptr;
    CPWView* view = nullptr;
    QString path;
  };

  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The program started, maximised; the sample opened from two files another run saved, the
  // windows tiled side by side.
  bool OpenTwo() {
    for (int i : {0, 1}) pwtest::SaveSampleAsAnotherRun(dir_.filePath(QStringLiteral("doc%1.pw7").arg(i)));
    if (!StartProgramWith()) return false;
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    Settle();
    for (int i : {0, 1}) {
      const QString path = dir_.filePath(QStringLiteral("doc%1.pw7").arg(i));
      const int before = DocumentCount();
      if (!ChooseWithFile(kFileMenu, ID_FILE_OPEN, path)) return false;
      if (!WaitFor([&] { return DocumentCount() == before + 1 && TakeDocument(before) && Wnd()->GetWidget()->isVisible(); }))
        return false;
      Settle();
      Wnd()->SetSnapToGrid(FALSE, FALSE);
      docs_.push_back({doc_, child_, view_, path});
    }
    // The data windows out of the way, so that the pages lie side by side.
    for (const Doc& d : docs_)
      if (d.child->IsDataWindowVisible()) d.child->ShowDataWindow(FALSE);
    if (!Choose(kWindowMenu, kTile)) return false;
    Settle();
    boxes_.clear();
    boxRequests_.clear();
    return true;
  }
  void Take(const Doc& d) {
    doc_ = d.doc;
    child_ = d.child;
    view_ = d.view;
  }
  CChildFrame* Active() { return dynamic_cast<CChildFrame*>(Main()->MDIGetActive()); }
  bool ChooseFromWindowMenu(const Doc& d) {
    QMenu* menu = OpenMenu(kWindowMenu);
    if (!menu) return false;
    const QString title = d.child->GetSubWindow()->windowTitle();
    for (QAction* item : menu->actions()) {
      if (item->isSeparator() || item->menu() || !item->text().endsWith(QLatin1Char(' ') + title)) continue;
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
      pwtest::PumpUntil([menu] { return !menu->isVisible(); });
      Settle();
      return WaitFor([&] { return Active() == d.child && GetCurrentDocRecord() == d.doc->GetDocRecord(); });
    }
    CloseMenus();
    return false;
  }
  // The document made the active one and its page the tools' target.
  bool Focus(const Doc& d) {
    if (!ChooseFromWindowMenu(d)) return false;
    Take(d);
    if (!pwtest::ActivateWindowOf(Wnd()->GetWidget())) return false;
    if (WaitFor([&] { return !Main()->IsTextTargetDataWindow() && AreToolsEnabled(); }, 2000)) return true;
    // A new document's sheet took the text target when it came: the page takes it back as a
    // person's click on it does.
    return FocusNewDocumentPage();
  }
  int Objects(const Doc& d, bool selected = false) {
    return CountObjects(pwtest::PageObjectList(d.view->GetCurrentCanvasWnd()), selected);
  }
  std::vector<uint16_t> Kinds(const Doc& d) {
    std::vector<uint16_t> out;
    Handle list = pwtest::PageObjectList(d.view->GetCurrentCanvasWnd());
    for (int16_t i : DrawingOrderOf(list)) out.push_back(ObjectRecordAt(list, i)->kind);
    return out;
  }

  // The kinds of a chart's parts in drawing order; none for an object without parts.
  std::vector<uint16_t> Parts(const Doc& d, int16_t index) {
    std::vector<uint16_t> out;
    const ObjectRecord* r = ObjectRecordAt(pwtest::PageObjectList(d.view->GetCurrentCanvasWnd()), index);
    Handle sub = r && (r->flags & kObjHasSubList) ? pwbytes::FromSlot<char*>(r->data) : nullptr;
    if (!sub) return out;
    for (int16_t i : DrawingOrderOf(sub)) out.push_back(ObjectRecordAt(sub, i)->kind);
    return out;
  }
  // The sample's bar chart of the document, picked alone with a drag around it as a person picks
  // it; its index in the page's list, -1 when it is not there or not picked.
  int16_t PickSampleBarChart(const Doc& d) {
    int16_t index = -1;
    for (int16_t i : DrawingOrderOf(List()))
      if (ObjectRecordAt(List(), i)->chartId > 0 &&
          Canvas()->GetChartTypeOfChart(ObjectRecordAt(List(), i)->chartId) == pwtest::kSampleBarType)
        index = i;
    if (index < 0) return -1;
    const LRect r = ObjectRecordAt(List(), index)->bounds;
    if (!ClickPage(AtPoints(700, 300)) ||
        !DragPage(At(LPoint{r.top - 4 * 256, r.left - 4 * 256}), At(LPoint{r.bottom + 4 * 256, r.right + 4 * 256})))
      return -1;
    if (!WaitFor([&] { return Objects(d, true) == 1 && pwtest::TopSelectedObject(List()) == index; })) return -1;
    return index;
  }
  // The copy's parts are the source's, each of its kind, moved by (dv, dh); the rectangles are
  // read as values, being packed.
  static void ExpectPartsMovedBy(const std::vector<std::pair<uint16_t, LRect>>& parts,
                                 const std::vector<std::pair<uint16_t, LRect>>& copyParts, int32_t dv, int32_t dh) {
    ASSERT_EQ(copyParts.size(), parts.size()) << "its series and their labels as they were";
    for (size_t i = 0; i < parts.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(copyParts[i].first, parts[i].first);
      EXPECT_EQ(int32_t(copyParts[i].second.top), parts[i].second.top + dv);
      EXPECT_EQ(int32_t(copyParts[i].second.left), parts[i].second.left + dh);
      EXPECT_EQ(int32_t(copyParts[i].second.bottom), parts[i].second.bottom + dv);
      EXPECT_EQ(int32_t(copyParts[i].second.right), parts[i].second.right + dh);
    }
  }
  // A chart's parts in drawing order: each kind with its bounds.
  std::vector<std::pair<uint16_t, LRect>> PartRects(const Doc& d, int16_t index) {
    std::vector<std::pair<uint16_t, LRect>> out;
    const ObjectRecord* r = ObjectRecordAt(pwtest::PageObjectList(d.view->GetCurrentCanvasWnd()), index);
    Handle sub = r && (r->flags & kObjHasSubList) ? pwbytes::FromSlot<char*>(r->data) : nullptr;
    if (!sub) return out;
    for (int16_t i : DrawingOrderOf(sub)) out.emplace_back(ObjectRecordAt(sub, i)->kind, ObjectRecordAt(sub, i)->bounds);
    return out;
  }
  // The page's objects in drawing order: kind, chart id and bounds.
  struct Placed {
    uint16_t kind;
    int16_t chartId;
    LRect bounds;
    bool operator==(const Placed& o) const {
      return kind == o.kind && chartId == o.chartId && bounds.top == o.bounds.top && bounds.left == o.bounds.left &&
             bounds.bottom == o.bounds.bottom && bounds.right == o.bounds.right;
    }
  };
  std::vector<Placed> Page(const Doc& d) {
    std::vector<Placed> out;
    Handle list = pwtest::PageObjectList(d.view->GetCurrentCanvasWnd());
    for (int16_t i : DrawingOrderOf(list)) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      out.push_back({r->kind, r->chartId, r->bounds});
    }
    return out;
  }
  int16_t SheetCount(const Doc& d) {
    const DocRecord* r = DocRecordOf(d.doc->GetDocRecord());
    return r ? r->sheetCount : int16_t(-1);
  }

  std::vector<Doc> docs_;
};

// ファイル › 名前を付けて保存 with the name of the file the other document works on is refused
// with the failed-save message: that file keeps its bytes, the other document its name and its
// file, and the saving one its own name and its changes, which a save under another name then
// writes. The same holds for a file another run of the program has open.
TEST_F(TwoDocumentsLive, SaveAsOverAFileAnotherDocumentHasOpenIsRefused) {
  ASSERT_TRUE(OpenTwo());
  const Doc a = docs_[0], b = docs_[1];
  ASSERT_TRUE(Focus(a));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(100, 300), AtPoints(160, 400)));
  const int drawn = Objects(a);
  const QByteArray aBytes = Bytes(a.path), bBytes = Bytes(b.path);
  ASSERT_FALSE(bBytes.isEmpty());
  boxAnswer_ = IDYES;  // a question whether to replace the file is answered yes

  ASSERT_TRUE(ChooseWithFile(kFileMenu, ID_FILE_SAVE_AS, b.path));
  ASSERT_EQ(boxes_.size(), 1u) << "the failure is told";
  EXPECT_NE(boxes_[0].find(QFileInfo(b.path).fileName().toStdString()), std::string::npos) << boxes_[0];
  EXPECT_EQ(Bytes(b.path), bBytes) << "the other document's file";
  EXPECT_EQ(Bytes(a.path), aBytes);
  EXPECT_EQ(a.doc->GetPathName(), a.path);
  EXPECT_TRUE(a.doc->GetTitle().startsWith(QStringLiteral("doc0"))) << a.doc->GetTitle().toStdString();
  EXPECT_TRUE(a.doc->IsModified()) << "its changes are still to save";
  EXPECT_EQ(b.doc->GetPathName(), b.path);
  EXPECT_FALSE(b.doc->IsModified());

  // The other document's own save goes on as before, and this one's under a free name.
  ASSERT_TRUE(Focus(b));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(100, 300), AtPoints(160, 400)));
  boxes_.clear();
  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_SAVE));
  EXPECT_TRUE(WaitFor([&] { return !b.doc->IsModified(); }));
  EXPECT_NE(Bytes(b.path), bBytes);
  ASSERT_TRUE(Focus(a));
  const QString free = dir_.filePath(QStringLiteral("other.pw7"));
  ASSERT_TRUE(ChooseWithFile(kFileMenu, ID_FILE_SAVE_AS, free));
  EXPECT_TRUE(WaitFor([&] { return !a.doc->IsModified(); }));
  EXPECT_EQ(a.doc->GetPathName(), free);
  EXPECT_EQ(Objects(a), drawn);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();

  // A file that another run holds open, as this run holds its own documents' files.
  const QString held = dir_.filePath(QStringLiteral("held.pw7"));
  {
    QFile f(held);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("held");
  }
  pwfile::FileLock other;
  ASSERT_TRUE(other.Lock(held));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(200, 300), AtPoints(260, 400)));
  ASSERT_TRUE(ChooseWithFile(kFileMenu, ID_FILE_SAVE_AS, held));
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(Bytes(held), QByteArray("held"));
  EXPECT_EQ(a.doc->GetPathName(), free);
  EXPECT_TRUE(a.doc->IsModified());
}

// A drag of objects from one document's page into the other's window leaves a copy there: the
// objects stay in the first, and the second is the one marked changed, so that closing it asks
// whether to save and a saved file holds the copy.
TEST_F(TwoDocumentsLive, ObjectsDraggedIntoTheOtherDocumentMarkThatOneChanged) {
  ASSERT_TRUE(OpenTwo());
  const Doc a = docs_[0], b = docs_[1];
  ASSERT_TRUE(Focus(a));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(100, 100), AtPoints(160, 160)));
  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_SAVE));
  ASSERT_TRUE(WaitFor([&] { return !a.doc->IsModified(); }));
  ASSERT_FALSE(b.doc->IsModified());
  ASSERT_NO_FATAL_FAILURE(Tool(kToolSelection));
  const std::vector<uint16_t> aKinds = Kinds(a), bKinds = Kinds(b);
  const QPoint middle = AtPoints(130, 130);
  ASSERT_TRUE(ClickPage(middle));
  ASSERT_EQ(Objects(a, true), 1);

  // Down into the other window, where the pointer rests a moment before it lets go.
  QWidget* from = a.view->GetCurrentCanvasWnd()->GetWidget();
  QWidget* to = b.view->GetCurrentCanvasWnd()->GetWidget();
  const QPoint target = from->mapFromGlobal(to->mapToGlobal(QPoint(120, 120)));
  ASSERT_TRUE(pwtest::DragUntilReleased(
      from, middle, {middle + QPoint(20, 0), (middle + target) / 2, target, target + QPoint(4, 4), target + QPoint(8, 8)}));
  std::vector<uint16_t> expected = bKinds;
  expected.push_back(kKindRect);
  ASSERT_TRUE(WaitFor([&] { return Kinds(b) == expected; })) << "the copy in the other document";
  EXPECT_EQ(Kinds(a), aKinds) << "the first keeps its objects";
  EXPECT_TRUE(b.doc->IsModified()) << "the document that took the copy is changed";
  EXPECT_FALSE(a.doc->IsModified()) << "the one it came from is not";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();

  // Closed, it asks; saved, the copy is in its file.
  ASSERT_TRUE(Focus(b));
  boxAnswer_ = IDYES;
  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_CLOSE));
  ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 1; }));
  EXPECT_EQ(boxes_.size(), 1u) << "asked whether to save";
  boxAnswer_.reset();
  ASSERT_TRUE(ChooseWithFile(kFileMenu, ID_FILE_OPEN, b.path));
  ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 2 && TakeDocument(1) && Wnd()->GetWidget()->isVisible(); }));
  Settle();
  EXPECT_EQ(Kinds({doc_, child_, view_, b.path}), expected);
}

// A chart dragged from one document's page into the other's window arrives there built: a chart
// with its parts, not the empty chart a copy travels as, its data in a new sheet of the other,
// where it was let go. The first keeps its chart as it was, and the other's file, saved and
// opened again, holds the built chart where it was dropped.
TEST_F(TwoDocumentsLive, AChartDraggedIntoTheOtherDocumentIsBuiltThereFromItsOwnSheet) {
  ASSERT_TRUE(OpenTwo());
  const Doc a = docs_[0], b = docs_[1];
  // The other page emptied, so that what it shows is the dropped chart alone.
  ASSERT_TRUE(Focus(b));
  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_SELECT_ALL));
  QTest::keyClick(b.view->GetCurrentCanvasWnd()->GetWidget(), Qt::Key_Delete);
  ASSERT_TRUE(WaitFor([&] { return Kinds(b).empty(); }));
  ASSERT_TRUE(Focus(a));
  ASSERT_NO_FATAL_FAILURE(Tool(kToolSelection));
  // The bar chart alone taken in a frame dragged round it, as a whole object.
  int16_t index = -1;
  for (int16_t i : DrawingOrderOf(List()))
    if (ObjectRecordAt(List(), i)->chartId > 0 &&
        Canvas()->GetChartTypeOfChart(ObjectRecordAt(List(), i)->chartId) == pwtest::kSampleBarType)
      index = i;
  ASSERT_GE(index, 0);
  const int16_t chartId = ObjectRecordAt(List(), index)->chartId;
  ASSERT_EQ(ObjectRecordAt(List(), index)->kind, kKindChart);
  {
    const LRect b = ObjectRecordAt(List(), index)->bounds;
    ASSERT_TRUE(ClickPage(AtPoints(700, 300)));
    ASSERT_TRUE(DragPage(At(LPoint{b.top - 4 * 256, b.left - 4 * 256}), At(LPoint{b.bottom + 4 * 256, b.right + 4 * 256})));
  }
  ASSERT_TRUE(WaitFor([&] { return Objects(a, true) == 1 && pwtest::TopSelectedObject(List()) == index; }))
      << Objects(a, true);
  const ObjectRecord before = *ObjectRecordAt(List(), index);
  const std::vector<uint16_t> aKinds = Kinds(a), bKinds = Kinds(b);
  const std::vector<uint16_t> parts = Parts(a, index);
  ASSERT_GT(parts.size(), 3u);
  const int16_t bSheets = SheetCount(b);

  // Grabbed inside the chart, let go near the other page's top left corner.
  QWidget* from = a.view->GetCurrentCanvasWnd()->GetWidget();
  QWidget* to = b.view->GetCurrentCanvasWnd()->GetWidget();
  const QPoint grab = pwtest::PagePoint(a.view->GetCurrentCanvasWnd(),
                                LPoint{(before.bounds.top + before.bounds.bottom) / 2, (before.bounds.left + before.bounds.right) / 2});
  // The grabbed point as far from the other page's top left as from the chart's, and a little more.
  const QPoint release = pwtest::PagePoint(b.view->GetCurrentCanvasWnd(),
                                           LPoint{(before.bounds.bottom - before.bounds.top) / 2 + 30 * 256,
                                                  (before.bounds.right - before.bounds.left) / 2 + 30 * 256});
  const QPoint target = from->mapFromGlobal(to->mapToGlobal(release));
  ASSERT_TRUE(pwtest::DragUntilReleased(
      from, grab, {grab + QPoint(20, 0), (grab + target) / 2, target, target + QPoint(4, 4), target}));
  std::vector<uint16_t> expected = bKinds;
  expected.push_back(kKindChart);
  ASSERT_TRUE(WaitFor([&] { return Kinds(b) == expected; }))
      << "a chart built in the other document: " << ::testing::PrintToString(Kinds(b));
  EXPECT_EQ(Kinds(a), aKinds);
  EXPECT_EQ(Parts(a, index), parts) << "the first keeps its chart";
  {
    const ObjectRecord* kept = ObjectRecordAt(pwtest::PageObjectList(a.view->GetCurrentCanvasWnd()), index);
    EXPECT_EQ(kept->chartId, chartId);
    EXPECT_EQ(kept->bounds.top, before.bounds.top);
    EXPECT_EQ(kept->bounds.left, before.bounds.left);
    EXPECT_EQ(kept->bounds.bottom, before.bounds.bottom);
  }
  EXPECT_EQ(SheetCount(b), bSheets + 1) << "its data in a new sheet";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();

  Handle bList = pwtest::PageObjectList(b.view->GetCurrentCanvasWnd());
  const int16_t dropped = DrawingOrderOf(bList).back();
  const ObjectRecord copy = *ObjectRecordAt(bList, dropped);
  EXPECT_GT(copy.chartId, 0);
  EXPECT_EQ(b.view->GetCurrentCanvasWnd()->GetCanvas()->GetChartTypeOfChart(copy.chartId), pwtest::kSampleBarType);
  const auto kindsOf = [](const std::vector<uint16_t>& v) { return std::set<uint16_t>(v.begin(), v.end()); };
  EXPECT_EQ(kindsOf(Parts(b, dropped)), kindsOf(parts)) << "built of the same kinds of parts";
  // Where it was let go, grabbed where it was.
  LPoint grabbed{}, let{};
  PtToLPt(a.view->GetCurrentCanvasWnd()->GetCanvas()->GetPort(), Point{int16_t(grab.y()), int16_t(grab.x())}, &grabbed);
  PtToLPt(b.view->GetCurrentCanvasWnd()->GetCanvas()->GetPort(), Point{int16_t(release.y()), int16_t(release.x())}, &let);
  constexpr int32_t kPixel = 2 * 256;
  EXPECT_NEAR(copy.bounds.top, before.bounds.top + let.v - grabbed.v, kPixel);
  EXPECT_NEAR(copy.bounds.left, before.bounds.left + let.h - grabbed.h, kPixel);

  // Saved, closed and opened again.
  ASSERT_TRUE(Focus(b));
  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_SAVE));
  ASSERT_TRUE(WaitFor([&] { return !b.doc->IsModified(); }));
  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_CLOSE));
  ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 1; }));
  ASSERT_TRUE(ChooseWithFile(kFileMenu, ID_FILE_OPEN, b.path));
  ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 2 && TakeDocument(1) && Wnd()->GetWidget()->isVisible(); }));
  Settle();
  const Doc reopened{doc_, child_, view_, b.path};
  EXPECT_EQ(Kinds(reopened), expected);
  Handle list = pwtest::PageObjectList(view_->GetCurrentCanvasWnd());
  const int16_t again = DrawingOrderOf(list).back();
  EXPECT_EQ(kindsOf(Parts(reopened, again)), kindsOf(parts));
  EXPECT_EQ(ObjectRecordAt(list, again)->bounds.top, copy.bounds.top);
  EXPECT_EQ(ObjectRecordAt(list, again)->bounds.left, copy.bounds.left);
}

// The bar chart dragged onto the other document's page, which has charts of its own under the
// same ids: it shows there at once, before that window is made the current one, built as it was
// (its parts laid out as the first's, its series as they ran there) where it was let go; the
// other's own charts stay where they were, frames and all; the first keeps its chart and is not
// changed. One 元に戻す in the other takes the chart away and leaves its page as it was.
TEST_F(TwoDocumentsLive, AChartDraggedOntoTheOtherDocumentsChartsArrivesWholeAndOneUndoTakesItAway) {
  ASSERT_TRUE(OpenTwo());
  const Doc a = docs_[0], b = docs_[1];
  ASSERT_TRUE(Focus(a));
  ASSERT_NO_FATAL_FAILURE(Tool(kToolSelection));
  const int16_t index = PickSampleBarChart(a);
  ASSERT_GE(index, 0) << "the bar chart picked alone";
  const ObjectRecord before = *ObjectRecordAt(List(), index);
  const std::vector<Placed> aPage = Page(a), bPage = Page(b);
  const auto parts = PartRects(a, index);
  ASSERT_GT(parts.size(), 3u);
  Handle bDoc = b.doc->GetDocRecord();
  // The other's own chart of the same id, whose frame a move of the copy must not touch.
  LRect sameIdFrame{};
  ASSERT_EQ(GetChartFrame(bDoc, before.chartId, &sameIdFrame), kStatusOK) << "the other has a chart of that id";
  ASSERT_FALSE(a.doc->IsModified());
  ASSERT_FALSE(b.doc->IsModified());

  QWidget* from = a.view->GetCurrentCanvasWnd()->GetWidget();
  QWidget* to = b.view->GetCurrentCanvasWnd()->GetWidget();
  const QPoint grab = pwtest::PagePoint(a.view->GetCurrentCanvasWnd(),
                                        LPoint{(before.bounds.top + before.bounds.bottom) / 2,
                                               (before.bounds.left + before.bounds.right) / 2});
  const QPoint release = pwtest::PagePoint(b.view->GetCurrentCanvasWnd(),
                                           LPoint{(before.bounds.bottom - before.bounds.top) / 2 + 40 * 256,
                                                  (before.bounds.right - before.bounds.left) / 2 + 40 * 256});
  const QPoint target = from->mapFromGlobal(to->mapToGlobal(release));
  ASSERT_TRUE(pwtest::DragUntilReleased(
      from, grab, {grab + QPoint(20, 0), (grab + target) / 2, target, target + QPoint(4, 4), target}));
  ASSERT_TRUE(WaitFor([&] { return Page(b).size() == bPage.size() + 1; })) << Page(b).size();
  Settle();
  const std::vector<Placed> dropped = Page(b);
  const Placed copy = dropped.back();
  EXPECT_EQ(copy.kind, kKindChart);
  EXPECT_EQ(std::vector<Placed>(dropped.begin(), dropped.end() - 1), bPage) << "the other's objects where they were";
  LRect frameAfter{};
  ASSERT_EQ(GetChartFrame(bDoc, before.chartId, &frameAfter), kStatusOK);
  EXPECT_EQ(frameAfter.top, sameIdFrame.top);
  EXPECT_EQ(frameAfter.left, sameIdFrame.left);
  EXPECT_EQ(frameAfter.bottom, sameIdFrame.bottom);
  EXPECT_EQ(frameAfter.right, sameIdFrame.right);
  for (const Placed& p : bPage) EXPECT_NE(copy.chartId, p.chartId) << "a chart id of its own";
  EXPECT_EQ(Page(a), aPage) << "the first keeps its chart";
  EXPECT_FALSE(a.doc->IsModified());
  EXPECT_TRUE(b.doc->IsModified());
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();

  // Where it was let go, grabbed where it was, of the first's size, each part where it stood in it.
  LPoint grabbed{}, let{};
  PtToLPt(a.view->GetCurrentCanvasWnd()->GetCanvas()->GetPort(), Point{int16_t(grab.y()), int16_t(grab.x())}, &grabbed);
  PtToLPt(b.view->GetCurrentCanvasWnd()->GetCanvas()->GetPort(), Point{int16_t(release.y()), int16_t(release.x())}, &let);
  constexpr int32_t kPixel = 2 * 256;
  EXPECT_NEAR(copy.bounds.top, before.bounds.top + let.v - grabbed.v, kPixel);
  EXPECT_NEAR(copy.bounds.left, before.bounds.left + let.h - grabbed.h, kPixel);
  EXPECT_EQ(copy.bounds.bottom - copy.bounds.top, before.bounds.bottom - before.bounds.top);
  EXPECT_EQ(copy.bounds.right - copy.bounds.left, before.bounds.right - before.bounds.left);
  const int32_t dv = copy.bounds.top - before.bounds.top, dh = copy.bounds.left - before.bounds.left;
  const auto copyParts = PartRects(b, DrawingOrderOf(pwtest::PageObjectList(b.view->GetCurrentCanvasWnd())).back());
  ASSERT_NO_FATAL_FAILURE(ExpectPartsMovedBy(parts, copyParts, dv, dh));

  // The picture the other window shows now is the one it shows once it is the current one.
  const QRect area = QRect(pwtest::PagePoint(b.view->GetCurrentCanvasWnd(), LPoint{copy.bounds.top, copy.bounds.left}),
                           pwtest::PagePoint(b.view->GetCurrentCanvasWnd(), LPoint{copy.bounds.bottom, copy.bounds.right}))
                         .intersected(to->rect());
  ASSERT_GT(area.width() * area.height(), 10000);
  const QImage shown = to->grab().toImage().copy(area).convertToFormat(QImage::Format_RGB32);
  if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty()) Main()->Window()->grab().save(dir + "/chart_dropped.png");
  int inked = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) inked += shown.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(inked, shown.width() * shown.height() / 20) << "the chart is drawn in the other window";
  ASSERT_TRUE(Focus(b));
  to->repaint();
  Settle();
  const QImage current = to->grab().toImage().copy(area).convertToFormat(QImage::Format_RGB32);
  if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty()) Main()->Window()->grab().save(dir + "/chart_current.png");
  EXPECT_EQ(shown, current);

  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
  EXPECT_TRUE(WaitFor([&] { return Page(b) == bPage; })) << "the chart taken away, the page as it was";
  EXPECT_EQ(Page(a), aPage);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// The bar chart copied with Ctrl+C and pasted with Ctrl+V into the other document arrives whole,
// as a drag brings it: a chart (not an empty one) of the same type, its data in a new sheet there,
// its parts laid out as in the first; the first is not changed, and one 元に戻す in the other takes
// the paste away.
TEST_F(TwoDocumentsLive, AChartCopiedInOneDocumentPastesWholeIntoTheOther) {
  ASSERT_TRUE(OpenTwo());
  const Doc a = docs_[0], b = docs_[1];
  ASSERT_TRUE(Focus(a));
  ASSERT_NO_FATAL_FAILURE(Tool(kToolSelection));
  const int16_t index = PickSampleBarChart(a);
  ASSERT_GE(index, 0) << "the bar chart picked alone";
  const ObjectRecord before = *ObjectRecordAt(List(), index);
  const auto parts = PartRects(a, index);
  ASSERT_GT(parts.size(), 3u);
  const std::vector<Placed> aPage = Page(a), bPage = Page(b);
  const int16_t bSheets = SheetCount(b);
  const auto key = [](QWidget* w, Qt::Key k) {
    pwtest::ActivateWindowOf(w);
    w->setFocus();
    QTest::keyClick(w->window()->windowHandle(), k, Qt::ControlModifier);
  };
  key(a.view->GetCurrentCanvasWnd()->GetWidget(), Qt::Key_C);
  Settle();

  ASSERT_TRUE(Focus(b));
  key(b.view->GetCurrentCanvasWnd()->GetWidget(), Qt::Key_V);
  ASSERT_TRUE(WaitFor([&] { return Page(b).size() == bPage.size() + 1; })) << Page(b).size();
  Settle();
  const std::vector<Placed> pasted = Page(b);
  const Placed copy = pasted.back();
  EXPECT_EQ(copy.kind, kKindChart) << "a chart, not an empty one";
  EXPECT_EQ(std::vector<Placed>(pasted.begin(), pasted.end() - 1), bPage) << "the other's objects where they were";
  EXPECT_EQ(b.view->GetCurrentCanvasWnd()->GetCanvas()->GetChartTypeOfChart(copy.chartId), pwtest::kSampleBarType);
  EXPECT_EQ(SheetCount(b), bSheets + 1) << "its data in a new sheet";
  EXPECT_EQ(copy.bounds.bottom - copy.bounds.top, before.bounds.bottom - before.bounds.top);
  EXPECT_EQ(copy.bounds.right - copy.bounds.left, before.bounds.right - before.bounds.left);
  const int32_t dv = copy.bounds.top - before.bounds.top, dh = copy.bounds.left - before.bounds.left;
  const auto copyParts = PartRects(b, DrawingOrderOf(pwtest::PageObjectList(b.view->GetCurrentCanvasWnd())).back());
  ASSERT_NO_FATAL_FAILURE(ExpectPartsMovedBy(parts, copyParts, dv, dh));
  EXPECT_EQ(Page(a), aPage) << "the first keeps its chart";
  EXPECT_FALSE(a.doc->IsModified());
  EXPECT_TRUE(b.doc->IsModified());
  if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty()) Main()->Window()->grab().save(dir + "/chart_pasted.png");

  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
  EXPECT_TRUE(WaitFor([&] { return Page(b) == bPage; })) << "the paste taken back, the page as it was";
  EXPECT_EQ(Page(a), aPage);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// A cell typed in one document's sheet is a step of that document alone: the other's 元に戻す
// is grey and takes nothing back; the first's takes the cell back.
TEST_F(TwoDocumentsLive, ACellTypedInOneDocumentIsUndoneThereAlone) {
  ASSERT_TRUE(OpenTwo());
  const Doc a = docs_[0], b = docs_[1];
  ASSERT_TRUE(Focus(a));
  ASSERT_TRUE(Choose(QStringLiteral("データ"), kDataWindowCommand));
  ASSERT_TRUE(WaitFor([&] { return a.child->IsDataWindowVisible(); }));
  PWGridCtl* grid = a.child->GetDataGrid();
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(pwtest::ActivateWindowOf(a.child->GetDataWindow()->GetWidget()));
  ASSERT_TRUE(WaitFor([&] { return Main()->IsTextTargetDataWindow(); }));
  QWidget* cells = grid->m_CUGGrid->GetWidget();
  RECT r{};
  ASSERT_EQ(grid->GetCellRect(1, 1, &r), UG_SUCCESS);
  const double before = grid->GetGridCell(1, 1)->GetNumber();
  QTest::mouseClick(cells, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  Settle();
  QTest::keyClick(cells, '7');
  ASSERT_TRUE(WaitFor([&] { return grid->m_editInProgress != 0; }));
  QTest::keyClick(grid->m_CUGEdit->GetLineEdit(), '7');
  QTest::keyClick(grid->m_CUGEdit->GetLineEdit(), Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return grid->GetGridCell(1, 1)->GetNumber() == 77.0; }));

  ASSERT_TRUE(Focus(b));
  EXPECT_FALSE(a.child->IsDataWindowVisible()) << "the data window follows the active document";
  EXPECT_FALSE(StateOf(kEditMenu, ID_EDIT_UNDO).enabled) << "nothing of this document to take back";
  EXPECT_FALSE(Choose(kEditMenu, ID_EDIT_UNDO));
  EXPECT_EQ(grid->GetGridCell(1, 1)->GetNumber(), 77.0);

  ASSERT_TRUE(ChooseFromWindowMenu(a));
  ASSERT_TRUE(WaitFor([&] { return a.child->IsDataWindowVisible(); })) << "its data window comes back with it";
  ASSERT_TRUE(pwtest::ActivateWindowOf(a.child->GetDataWindow()->GetWidget()));
  ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
  EXPECT_TRUE(WaitFor([&] { return grid->GetGridCell(1, 1)->GetNumber() == before; }));
}

// ファイル › 閉じる on one of two changed documents asks once; each answer acts on that one alone:
// キャンセル keeps both as they are, はい writes its file and closes it, いいえ closes it with its
// file as it was. The other keeps its change, its file and its window, and stays the one to close
// last, which asks in its turn.
TEST_F(TwoDocumentsLive, EachAnswerToClosingOneChangedDocumentActsOnThatOneAlone) {
  ASSERT_TRUE(OpenTwo());
  Doc a = docs_[0];
  const Doc b = docs_[1];
  ASSERT_TRUE(Focus(b));
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(100, 300), AtPoints(160, 400)));
  const QByteArray bBytes = Bytes(b.path);
  const std::vector<uint16_t> bKinds = Kinds(b);
  struct Row {
    const char* name;
    int answer;
    bool closes, saves;
  };
  const Row rows[] = {
      {"キャンセル", IDCANCEL, false, false},
      {"はい", IDYES, true, true},
      {"いいえ", IDNO, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (DocumentCount() == 1) {
      ASSERT_TRUE(ChooseWithFile(kFileMenu, ID_FILE_OPEN, a.path));
      ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 2 && TakeDocument(1) && Wnd()->GetWidget()->isVisible(); }));
      Settle();
      a = {doc_, child_, view_, a.path};
    }
    ASSERT_TRUE(Focus(a));
    ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(100, 300), AtPoints(160, 400)));
    const std::vector<uint16_t> aKinds = Kinds(a);
    const QByteArray aBytes = Bytes(a.path);
    boxes_.clear();
    boxAnswer_ = row.answer;
    ASSERT_TRUE(Choose(kFileMenu, ID_FILE_CLOSE));
    boxAnswer_.reset();
    ASSERT_EQ(boxes_.size(), 1u) << "asked once";
    EXPECT_NE(boxes_[0].find("doc0"), std::string::npos) << "about the closed one: " << boxes_[0];
    ASSERT_TRUE(WaitFor([&] { return DocumentCount() == (row.closes ? 1 : 2); })) << DocumentCount();
    if (!row.closes) {
      EXPECT_TRUE(a.doc->IsModified());
      EXPECT_EQ(Kinds(a), aKinds);
      EXPECT_EQ(Active(), a.child);
    }
    EXPECT_EQ(Bytes(a.path) != aBytes, row.saves) << "its file";
    EXPECT_TRUE(WaitFor([&] { return Active() != nullptr; }));
    EXPECT_TRUE(b.doc->IsModified()) << "the other keeps its change";
    EXPECT_EQ(Kinds(b), bKinds);
    EXPECT_EQ(Bytes(b.path), bBytes);
  }
  // The saved one opened again holds its rectangle; the last document closed asks in its turn.
  ASSERT_TRUE(Focus(b));
  boxes_.clear();
  boxAnswer_ = IDNO;
  ASSERT_TRUE(Choose(kFileMenu, ID_FILE_CLOSE));
  ASSERT_TRUE(WaitFor([&] { return DocumentCount() == 0; }));
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(Bytes(b.path), bBytes);
  EXPECT_EQ(Active(), nullptr);
}

// Two new documents of the started program side by side, the second made last; false when either
// did not come.
class TwoNewDocumentsLive : public TwoDocumentsLive {
 protected:
  void TearDown() override {
    TwoDocumentsLive::TearDown();
    QGuiApplication::clipboard()->clear();
    pwtest::PumpUntilIdle();
  }
  bool NewTwo() {
    if (!StartProgramWith()) return false;
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    Settle();
    for (int i = 0; i < 2; ++i) {
      if (!NewDocumentWithButton()) return false;
      Wnd()->SetSnapToGrid(FALSE, FALSE);
      docs_.push_back({doc_, child_, view_, QString()});
    }
    for (const Doc& d : docs_)
      if (d.child->IsDataWindowVisible()) d.child->ShowDataWindow(FALSE);
    if (!Choose(kWindowMenu, kTile)) return false;
    Settle();
    return true;
  }
  // A key as the window system delivers it, so that the program's shortcuts see it first.
  void WindowKey(QWidget* w, Qt::Key key) {
    pwtest::ActivateWindowOf(w);
    w->setFocus();
    QTest::keyClick(w->window()->windowHandle(), key, Qt::ControlModifier);
    Settle();
  }
  std::vector<LRect> Sizes(const Doc& d) {
    std::vector<LRect> out;
    Handle list = pwtest::PageObjectList(d.view->GetCurrentCanvasWnd());
    for (int16_t i : DrawingOrderOf(list)) {
      const LRect b = ObjectRecordAt(list, i)->bounds;
      out.push_back(LRect{0, 0, b.bottom - b.top, b.right - b.left});
    }
    return out;
  }
};

// Each kind of object made in one document, copied with Ctrl+C and pasted with Ctrl+V into the
// other, arrives there alone, of its kind and size; the other's 元に戻す takes the paste back and
// leaves the first document's objects and its own undo as they were.
TEST_F(TwoNewDocumentsLive, EachKindCopiedInOneDocumentPastesIntoTheOtherAlone) {
  const QString imagePath = dir_.filePath(QStringLiteral("squares.png"));
  {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(200, 0, 0));
    ASSERT_TRUE(image.save(imagePath));
  }
  ASSERT_TRUE(NewTwo());
  const Doc a = docs_[0], b = docs_[1];
  struct Row {
    const char* name;
    uint16_t kind;
    std::function<void()> make;  // leaves the made object alone selected on a's page
  };
  const Row rows[] = {
      {"rectangle", kKindRect, [&] { DrawWith(kToolRectangle, AtPoints(60, 60), AtPoints(140, 200)); }},
      {"text", kKindText,
       [&] {
         TypeText(AtPoints(60, 300), AtPoints(60, 300), QStringLiteral("Note"));
         ASSERT_TRUE(ClickPage(AtPoints(60 + 4, 300 + 4)));
         ASSERT_TRUE(WaitFor([&] { return CountObjects(List(), true) == 1; }));
       }},
      {"group", kKindGroup,
       [&] {
         DrawWith(kToolRectangle, AtPoints(400, 60), AtPoints(440, 120));
         DrawWith(kToolOval, AtPoints(400, 140), AtPoints(440, 200));
         ASSERT_TRUE(ClickPage(AtPoints(700, 500)));
         ASSERT_TRUE(DragPage(AtPoints(390, 50), AtPoints(450, 210)));
         ASSERT_TRUE(WaitFor([&] { return CountObjects(List(), true) == 2; }));
         ASSERT_TRUE(Choose(QStringLiteral("書式"), 32975));
         ASSERT_TRUE(WaitFor([&] { return pwtest::TopSelectedObject(List()) >= 0 &&
                                          ObjectRecordAt(List(), pwtest::TopSelectedObject(List()))->kind == kKindGroup; }));
       }},
      {"picture", kKindImage,
       [&] {
         ASSERT_TRUE(InsertImageThroughTheMenu(imagePath));
         ASSERT_TRUE(WaitFor([&] { return CountObjects(List(), true) == 1; }));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(Focus(a));
    ASSERT_NO_FATAL_FAILURE(row.make());
    const int16_t made = pwtest::TopSelectedObject(List());
    ASSERT_GE(made, 0);
    ASSERT_EQ(ObjectRecordAt(List(), made)->kind, row.kind);
    const LRect bounds = ObjectRecordAt(List(), made)->bounds;
    WindowKey(Wnd()->GetWidget(), Qt::Key_C);
    const std::vector<uint16_t> aKinds = Kinds(a), bKinds = Kinds(b);

    ASSERT_TRUE(Focus(b));
    WindowKey(Wnd()->GetWidget(), Qt::Key_V);
    std::vector<uint16_t> expected = bKinds;
    expected.push_back(row.kind);
    ASSERT_TRUE(WaitFor([&] { return Kinds(b) == expected; })) << "the paste in the other document";
    const LRect p = Sizes(b).back();
    EXPECT_EQ(p.right, bounds.right - bounds.left);
    EXPECT_EQ(p.bottom, bounds.bottom - bounds.top);
    EXPECT_EQ(Kinds(a), aKinds);
    EXPECT_TRUE(b.doc->IsModified());
    ASSERT_TRUE(Choose(kEditMenu, ID_EDIT_UNDO));
    EXPECT_TRUE(WaitFor([&] { return Kinds(b) == bKinds; })) << "the paste taken back";
    EXPECT_EQ(Kinds(a), aKinds);
    // The first document's own last step is still its to take back.
    ASSERT_TRUE(Focus(a));
    EXPECT_TRUE(StateOf(kEditMenu, ID_EDIT_UNDO).enabled);
    ASSERT_TRUE(ClickPage(AtPoints(700, 500)));
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace
