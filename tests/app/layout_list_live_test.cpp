// The layout list of the program started as pw7: its layouts as thumbnails with their names in the
// layout window, made, renamed in place, deleted and applied with real keys and clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "core/port_links.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "tests/app/started_program_menus.h"
#include "ui/layout/layout_doc_template.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_doc.h"
#include "tests/support/wait_until.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kView = QStringLiteral("表示");
constexpr UINT kCmdLayoutWindow = 33050;
constexpr int kPt = 256;

class LayoutListLive : public StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    // The list's context menu is shown and chosen from; other dialogs are cancelled.
    modal_ = [](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("PWContextMenu")) return std::nullopt;
      return IDCANCEL;
    };
    oldHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return answer_;
    });
  }
  void TearDown() override {
    // The window is shared by the program's later starts in this process: it goes hidden.
    if (CLayoutWindow* window = GetLayoutWindow(); window && window->Widget()->isVisible()) window->ShowWithBar(SW_HIDE);
    pwui::SetMessageBoxHook(oldHook_);
    StartedProgramMenus::TearDown();
  }
  // The list shown in the layout window, opened from 表示 › レイアウト.
  CLytApplyView* OpenList() {
    // A session that ended with the window open opens the next document's with it shown; the
    // menu's item would hide it then.
    CLayoutWindow* shown = GetLayoutWindow();
    if (!(shown && shown->Widget()->isVisible()) && !Choose(kView, kCmdLayoutWindow)) return nullptr;
    CLayoutWindow* window = GetLayoutWindow();
    if (!window || !QTest::qWaitForWindowExposed(window->Widget(), pwtest::kLiveDeadlineMs)) return nullptr;
    window->Widget()->resize(520, 420);
    CLytDoc* doc = CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
    CLytApplyView* list = doc ? doc->GetApplyView() : nullptr;
    if (list) window->SwitchView(list);
    Settle();
    return list;
  }
  // Picks a command of the list's context menu at the item, by its text.
  void ChooseFromMenu(QListWidget* list, int row, const QString& text) {
    const QRect rect = list->visualItemRect(list->item(row));
    QTimer::singleShot(0, [text] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty())
        menu->grab().save(dir + QStringLiteral("/layout_list_menu.png"));
      for (QAction* a : menu->actions())
        if (a->text() == text) {
          menu->setActiveAction(a);
          QTest::keyClick(menu, Qt::Key_Return);
          return;
        }
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), list->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(list->viewport(), &event);
    Settle();
  }
  void ClickItem(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    Settle();
  }
  void Rename(QListWidget* list, int row, const QString& text) {
    ClickItem(list, row);
    QTest::keyClick(list, Qt::Key_F2);
    Settle();
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
      if (!e->isHidden()) edit = e;
    ASSERT_NE(edit, nullptr) << "label editing started";
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
  }
  QString PageName(int16_t id) { return LayoutPageName(doc_->GetDocRecord(), id); }
  // The layout the slide of the canvas was last given.
  int16_t SlideLayoutId(CPWCanvas* canvas) {
    PageEntry* page = nullptr;
    if (!FindPage(doc_->GetDocRecord(), GetPortPageId(canvas->GetPort()), &page)) return -2;
    Handle link = pwbytes::FromSlot<char*>(page->selectionRecord);
    return link && *link ? int16_t(pwbytes::GetU16LE(*link + kPageLinkLayoutId)) : int16_t(-2);
  }
  // A real drag of the item with the left button to a point of the screen.
  void DragItem(QListWidget* list, int row, const QPoint& globalTo) {
    QWidget* viewport = list->viewport();
    const QPoint from = list->visualItemRect(list->item(row)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
      const QPoint p = from + (viewport->mapFromGlobal(globalTo) - from) * step / 4;
      QMouseEvent move(QEvent::MouseMove, p, viewport->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, viewport->mapFromGlobal(globalTo));
    Settle();
  }

  pwui::MessageBoxHook oldHook_;
  std::vector<QString> boxes_;
  int answer_ = IDYES;
};

TEST_F(LayoutListLive, LayoutsAreMadeRenamedInPlaceDeletedAndAppliedFromTheList) {
  ASSERT_TRUE(StartWithSample());
  CLytApplyView* view = OpenList();
  ASSERT_NE(view, nullptr);
  QListWidget* list = view->List();
  ASSERT_TRUE(list && list->isVisible());
  CLytDoc* doc = view->GetDocument();
  ASSERT_NE(view->RebuildList(FALSE), nullptr) << "the chart has its canvas";
  const int before = list->count();

  // Three new layouts from the context menu, numbered in turn; a taken name gets " (1)".
  const QString kNew = QStringLiteral("新規作成(&N)");
  // Each new layout opens in the editing view; ending the editing shows the list again.
  for (int i = 0; i < 3; ++i) {
    ChooseFromMenu(list, std::max(0, list->count() - 1), kNew);
    EXPECT_NE(GetLayoutWindow()->GetActiveView(), view) << "the new layout is edited";
    ShowLayoutView(TRUE);
    Settle();
  }
  ASSERT_EQ(GetLayoutWindow()->GetActiveView(), view);
  ASSERT_EQ(list->count(), before + 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(list->item(before + i)->text(), QStringLiteral("新規レイアウト %1").arg(doc->newLayoutCount - 2 + i));
  const Handle first = view->GetItemDrawing(before);
  const int16_t firstId = WindowRecordOf(first)->pageId;
  EXPECT_EQ(PageName(firstId), list->item(before)->text()) << "the page keeps the name";

  // Thumbnails: the longer side is 96 pixels, the page's proportions kept.
  const QSize thumb = view->ThumbnailSize();
  EXPECT_EQ(std::max(thumb.width(), thumb.height()), 96);
  EXPECT_EQ(view->Images().GetImageSize(), thumb);

  // A title-sized rectangle drawn in the first layout shows in its icon.
  CPWCanvas* canvas = doc->GetChartCanvas();
  ASSERT_NE(canvas, nullptr);
  const QImage plain = view->Images().GetImage(before);
  {
    Handle objects = pwbytes::FromSlot<char*>(WindowRecordOf(first)->objectList);
    ASSERT_NE(objects, nullptr);
    const int16_t band = SetObjectKindAndProc(canvas->GetPort(), objects, kKindRect, ObjectProcId(RectObjectProc));
    ASSERT_GE(band, 0);
    ObjectRecord* r = ObjectRecordAt(objects, band);
    r->flags = 0;
    r->bounds = r->geometry = LRect{40 * kPt, 40 * kPt, 160 * kPt, 560 * kPt};
    auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
    std::memset(a, 0, sizeof *a);
    a->fillPattern = 3;
    a->fillColor = 5;
    a->linePattern = 1;
  }
  EXPECT_EQ(view->UpdateThumbnail(first), 1);
  const QImage drawn = view->Images().GetImage(before);
  ASSERT_EQ(drawn.size(), thumb);
  int dark = 0;
  for (int y = 2; y < drawn.height() - 2; ++y)
    for (int x = 2; x < drawn.width() - 2; ++x) dark += drawn.pixel(x, y) != plain.pixel(x, y);
  EXPECT_GT(dark, 20) << "the rectangle shows scaled in the icon";
  if (const QString out = qEnvironmentVariable("PW_LAYOUT_LIST_OUT"); !out.isEmpty()) {
    plain.save(QDir(out).filePath(QStringLiteral("thumb_plain.png")));
    drawn.save(QDir(out).filePath(QStringLiteral("thumb_drawn.png")));
  }

  // Renamed in place with F2; a name taken but for the letter case is refused and editing starts
  // again; 70 characters keep 63.
  list->item(before + 1)->setText(QStringLiteral("Title"));
  SetLayoutPageName(doc_->GetDocRecord(), WindowRecordOf(view->GetItemDrawing(before + 1))->pageId, QStringLiteral("Title"));
  boxes_.clear();
  Rename(list, before, QStringLiteral("TITLE"));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].contains(QStringLiteral("「TITLE」")));
  EXPECT_EQ(PageName(firstId), QStringLiteral("新規レイアウト %1").arg(doc->newLayoutCount - 2));
  Settle();
  QLineEdit* again = nullptr;
  for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
    if (!e->isHidden()) again = e;
  ASSERT_NE(again, nullptr) << "editing starts again";
  QTest::keyClick(again, Qt::Key_Escape);
  Settle();
  const QString longName(70, u'x');
  Rename(list, before, longName);
  EXPECT_EQ(PageName(firstId), longName.left(63));
  EXPECT_EQ(list->item(before)->text(), longName.left(63));

  // Picked and applied to the slide through its context menu: without the document's common
  // background the apply fails and says so; with one the slide takes the layout.
  ClickItem(list, before);
  EXPECT_EQ(view->GetCurrentId(), firstId);
  DocRecordOf(doc_->GetDocRecord())->backgroundPageId = -1;
  boxes_.clear();
  ChooseFromMenu(list, before, QStringLiteral("適用(&A) "));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], QStringLiteral("背景に再接続できません。"));
  // The common background is made on the slide's canvas, as the background window would.
  CPWCanvas* edit = doc->GetEditCanvas();
  if (!edit) doc->SetEditCanvas(canvas);
  const int16_t common = doc->CreateBackground(0, kWindowBackgroundKind);
  doc->SetEditCanvas(edit);
  ASSERT_GT(common, 0);
  DocRecordOf(doc_->GetDocRecord())->backgroundPageId = common;
  Settle();
  boxes_.clear();
  ChooseFromMenu(list, before, QStringLiteral("適用(&A) "));
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? QString() : boxes_[0]).toStdString();
  EXPECT_EQ(SlideLayoutId(canvas), firstId) << "the slide takes the layout";

  // The second layout dragged onto the slide's canvas window is applied to it.
  const int16_t secondId = WindowRecordOf(view->GetItemDrawing(before + 1))->pageId;
  QWidget* canvasWidget = pwmessages::WindowWidget(canvas->GetWindowHandle());
  ASSERT_NE(canvasWidget, nullptr);
  // The layout window stands beside the canvas so that the drop point is the canvas's.
  const QPoint placed = GetLayoutWindow()->Widget()->pos();
  GetLayoutWindow()->Widget()->move(canvasWidget->mapToGlobal(QPoint(canvasWidget->width(), 0)) + QPoint(40, 0));
  Settle();
  const QPoint onCanvas = canvasWidget->mapToGlobal(QPoint(canvasWidget->width() / 3, canvasWidget->height() / 3));
  ASSERT_TRUE(QApplication::widgetAt(onCanvas) == canvasWidget || canvasWidget->isAncestorOf(QApplication::widgetAt(onCanvas)));
  ClickItem(list, before + 1);
  boxes_.clear();
  DragItem(list, before + 1, onCanvas);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(SlideLayoutId(canvas), secondId) << "the dropped layout is applied";
  GetLayoutWindow()->Widget()->move(placed);
  GetLayoutWindow()->Widget()->raise();
  Settle();

  // Dragged within the list onto the first item, the third layout's page entry moves before it.
  const auto pageIndex = [&](int16_t id) {
    PageEntry* entry = nullptr;
    return FindPage(doc_->GetDocRecord(), id, &entry);
  };
  const int16_t thirdId = WindowRecordOf(view->GetItemDrawing(before + 2))->pageId;
  const int16_t firstIndex = pageIndex(firstId);
  ClickItem(list, before + 2);
  DragItem(list, before + 2, list->viewport()->mapToGlobal(list->visualItemRect(list->item(before)).center()));
  EXPECT_EQ(pageIndex(thirdId), firstIndex);
  EXPECT_EQ(pageIndex(firstId), firstIndex + 1);
  EXPECT_EQ(view->GetItemDrawing(before), doc->layouts.at(thirdId)->drawing);
  // Back as it was for what follows.
  ClickItem(list, before);
  DragItem(list, before, list->viewport()->mapToGlobal(list->visualItemRect(list->item(before + 2)).center()));
  EXPECT_EQ(pageIndex(thirdId), firstIndex + 2);

  if (const QString out = qEnvironmentVariable("PW_LAYOUT_LIST_OUT"); !out.isEmpty())
    GetLayoutWindow()->Widget()->grab().save(QDir(out).filePath(QStringLiteral("layout_list.png")));

  // Delete asks; No keeps it, Yes removes the item, its map entry and its page.
  const int16_t lastId = WindowRecordOf(view->GetItemDrawing(before + 2))->pageId;
  ClickItem(list, before + 2);
  answer_ = IDNO;
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(list->count(), before + 3);
  answer_ = IDYES;
  boxes_.clear();
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_TRUE(WaitFor([&] { return !boxes_.empty() && list->count() == before + 2; }));
  Settle();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].startsWith(QStringLiteral("レイアウト 新規レイアウト")));
  EXPECT_EQ(list->count(), before + 2);
  EXPECT_EQ(doc->layouts.count(lastId), 0u);
  PageEntry* page = nullptr;
  EXPECT_EQ(FindPage(doc_->GetDocRecord(), lastId, &page), 0) << "the page is removed";

  // A rebuild lists the layouts in the document's collected order.
  std::vector<LytDrawingBag*> bags;
  doc->CollectDrawings(doc->layouts, &bags, false);
  view->RebuildList(FALSE);
  ASSERT_EQ(list->count(), int(bags.size()));
  for (int i = 0; i < list->count(); ++i) EXPECT_EQ(view->GetItemDrawing(i), bags[size_t(i)]->drawing);
  ASSERT_TRUE(Choose(kView, kCmdLayoutWindow));
  EXPECT_FALSE(GetLayoutWindow()->Widget()->isVisible()) << "the menu hides the window again";
}

}  // namespace
