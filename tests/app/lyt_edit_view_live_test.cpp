// The layout editing view in the program started as pw7: the sample document's layout document's
// editing view in the layout window opened from the View menu, a layout shown with rulers and grid
// on the workspace, the wheel and the zoom presets acting on it, the undo of an edit made on
// another layout bringing that layout back, editing a layout from the list with Ctrl+E, the zoom
// button, the right-button menu and the title placeholder tool.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QAbstractScrollArea>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QWindow>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "core/pwmessages.h"
#include "model/canvas.h"
#include "objects/win_doc_bridge.h"
#include "platform/gdi/gdi.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/mfc/status_bar.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/app/started_program_menus.h"
#include "ui/controls/edit_layout_bar.h"
#include "ui/controls/flat_combo.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/controls/pw_ruler.h"
#include "ui/layout/layout_doc_template.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_apply_view.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/lyt_edit_view.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"

namespace pwtest {
namespace {

const QString kEdit = QStringLiteral("編集");
const QString kView = QStringLiteral("表示");
constexpr UINT kUndo = 57643;
constexpr UINT kCmdLayoutWindow = 33050;

class LytEditViewLive : public StartedProgramMenus {
 protected:
  void TearDown() override {
    CLytEditView::SetViewFlags(FALSE, FALSE, FALSE);
    CLytEditView::SetZoomMode(0);
    StartedProgramMenus::TearDown();
    // The program's end stores the window shown: later starts would open with it.
    pwprofile::DeleteProfileSection(QStringLiteral("Layout Window"));
  }
  // The sample's layout document, made with the document; the layout window opened from the View
  // menu goes from its list to the document's editing view.
  bool OpenEditView() {
    // The window's stored visibility of an earlier run would have the command hide it.
    pwprofile::DeleteProfileSection(QStringLiteral("Layout Window"));
    if (!StartWithSample()) return false;
    if (GetLayoutWindow() && GetLayoutWindow()->Widget()->isVisible()) return false;
    lyt_ = CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
    window_ = GetLayoutWindow();
    if (!lyt_ || !window_ || !Choose(kView, kCmdLayoutWindow)) return false;
    if (!QTest::qWaitForWindowExposed(window_->Widget(), pwtest::kLiveDeadlineMs)) return false;
    window_->Widget()->resize(700, 640);
    Settle();
    if (window_->GetActiveView() != lyt_->GetApplyView()) return false;
    for (CLayoutPaneView* view : window_->GetViews())
      if (view->GetDocument() == lyt_ && view->IsKindOf(RUNTIME_CLASS(CLytEditView))) edit_ = static_cast<CLytEditView*>(view);
    if (!edit_ || ShowLayoutView(FALSE) != 1 || window_->GetActiveView() != edit_) return false;
    Settle();
    return window_->m_nBarMode == 1 && window_->GetBar(1)->GetToolBar()->isVisible();
  }
  // The window's own message has the editing view show the layout.
  bool Edit(int16_t id) {
    const bool shown = pwmessages::SendMessage(window_->m_hWnd, PWM_EDITLAYOUTDRAWING, 0, LPARAM(Drawing(id))) == 1;
    if (shown) pwtest::PumpUntil([&] { return edit_->GetLayoutDrawing() == Drawing(id); });
    return shown && edit_->GetLayoutDrawing() == Drawing(id);
  }
  Handle Drawing(int16_t id) { return lyt_->layouts.at(id)->drawing; }
  // A rectangle at the page's top left in the layout, selected.
  void AddSelectedRectangle(int16_t id) {
    Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(Drawing(id))->objectList);
    const int16_t i = SetObjectKindAndProc(edit_->GetCanvasPort(), list, 2, ObjectProcId(RectObjectProc));
    ASSERT_GE(i, 0);
    ObjectRecordAt(list, i)->bounds = ObjectRecordAt(list, i)->geometry = LRect{9216, 9216, 36864, 55296};
    ObjectRecordAt(list, i)->flags |= kObjSelected;
  }
  int Objects(int16_t id) {
    return CountObjects(pwbytes::FromSlot<char*>(WindowRecordOf(Drawing(id))->objectList), false);
  }
  // A drag on the page with the left button, step by step as the mouse moves.
  // Then the loop turned until done holds.
  void Drag(QPoint from, QPoint to, const std::function<bool()>& done) {
    QWidget* widget = edit_->GetClientWidget();
    pwtest::DragWhileTracked(widget, from, {from + (to - from) * 1 / 4, from + (to - from) * 2 / 4, from + (to - from) * 3 / 4, to});
    pwmessages::DispatchWaiting();
    EXPECT_TRUE(pwtest::PumpUntil(done)) << "the drag's work is done";
  }
  void Wheel(int delta) {
    QWidget* w = edit_->GetClientWidget();
    const QPointF at(100, 100);
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
    Settle();
  }

  CLytDoc* lyt_ = nullptr;
  CLayoutWindow* window_ = nullptr;
  CLytEditView* edit_ = nullptr;
};

TEST_F(LytEditViewLive, ALayoutIsEditedWithRulersGridAndZoom) {
  ASSERT_TRUE(OpenEditView());
  const int16_t first = lyt_->CreateLayout(0);
  const int16_t second = lyt_->CreateLayout(0);
  ASSERT_GT(first, 0);
  AddSelectedRectangle(first);
  // The choice box of the edit bar lists both; the second is chosen and shown.
  ASSERT_TRUE(Edit(second));
  CFlatCombo* box = dynamic_cast<CEditLayoutBar*>(window_->GetBar(1))->GetLayoutList();
  ASSERT_NE(box, nullptr);
  edit_->FillLayoutChoice(Drawing(second));
  ASSERT_EQ(box->count(), 2);
  // The button before the first layout steps back to it.
  ASSERT_EQ(pwmessages::SendMessage(edit_->m_hWnd, 33839, 1, 0), 1);
  EXPECT_EQ(edit_->GetLayoutDrawing(), Drawing(first));
  // Rulers and grid through the edit bar's commands.
  auto* bar = window_->GetBar(1);
  pwmessages::SendMessage(bar->m_hWnd, WM_COMMAND, 32916, 0);
  pwmessages::SendMessage(bar->m_hWnd, WM_COMMAND, 32804, 0);
  EXPECT_TRUE(CLytEditView::AreRulersShown());
  EXPECT_TRUE(CLytEditView::AreGridsShown());
  EXPECT_TRUE(edit_->GetRuler(0)->GetWidget()->isVisible());
  // A taller page than the window: the wheel scrolls it by lines, down and back up.
  edit_->SetPageSize(8500, 11000, TRUE);
  edit_->ApplyScrollSizes(MM_TEXT, SIZE{1200, 2400}, SIZE{0, 0}, SIZE{16, 16});
  Settle();
  Wheel(-240);
  EXPECT_EQ(edit_->GetScrollPos().y, 32);
  Wheel(120);
  EXPECT_EQ(edit_->GetScrollPos().y, 16);
  Wheel(-60);
  EXPECT_EQ(edit_->GetScrollPos().y, 16);
  // The 50 % preset reaches the window, which zooms the view; the bar shows it.
  pwmessages::SendMessage(edit_->m_hWnd, WM_COMMAND, 32937, 0);
  Settle();
  EXPECT_DOUBLE_EQ(edit_->GetZoomFactor(), 0.5);
  pwmessages::SendMessage(edit_->m_hWnd, WM_COMMAND, 32940, 0);
  Settle();
  EXPECT_DOUBLE_EQ(edit_->GetZoomFactor(), 1.0);
  // At 50 % the whole page shows on the workspace: its right edge, the shadow beside it, the tile.
  pwmessages::SendMessage(edit_->m_hWnd, WM_COMMAND, 32937, 0);
  Settle();
  pwmessages::SendMessage(edit_->m_hWnd, WM_VSCROLL, SB_TOP, 0);
  pwmessages::InvalidateRect(edit_->m_hWnd, nullptr, true);
  Settle();
  const QImage shot = window_->Widget()->grab().toImage();
  if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty())
    shot.save(dir + QStringLiteral("/lyt_edit_view_live.png"));
  const QImage back = *pwmessages::WindowBackBuffer(edit_->m_hWnd);
  const SIZE page = edit_->GetCanvasPixelSize();
  ASSERT_LT(page.cx + 20, back.width());
  const int y = page.cy / 2;
  EXPECT_LT(qGray(back.pixel(page.cx, y)), 80) << "the page's right edge";
  EXPECT_EQ(qGray(back.pixel(page.cx - 3, y)), 255) << "inside the page";
  EXPECT_LT(qGray(back.pixel(page.cx + 2, y)), 80) << "the shadow";
  EXPECT_NE(back.pixel(page.cx + 12, y), qRgb(255, 255, 255)) << "the workspace";
}

TEST_F(LytEditViewLive, UndoingAnEditOfAnotherLayoutBringsItBack) {
  ASSERT_TRUE(OpenEditView());
  const int16_t edited = lyt_->CreateLayout(0);
  const int16_t other = lyt_->CreateLayout(0);
  AddSelectedRectangle(edited);
  ASSERT_TRUE(Edit(edited));
  ASSERT_EQ(Objects(edited), 1);
  {
    DrawingPortGuard guard(edit_->GetCanvasPort(), Drawing(edited), 1.0, Point{0, 0});
    edit_->GetCanvas()->DeleteSelection(0);
  }
  ASSERT_EQ(Objects(edited), 0);
  ASSERT_TRUE(Edit(other));
  ASSERT_TRUE(doc_->CanUndo());
  ASSERT_TRUE(Choose(kEdit, kUndo));
  Settle();
  EXPECT_EQ(edit_->GetLayoutDrawing(), Drawing(edited));
  EXPECT_EQ(Objects(edited), 1);
}

// From the layout list a person clicks a layout and presses Ctrl+E: the window shows the editing
// view with that layout and the edit bar; Ctrl+W ends the editing and the list is back.
TEST_F(LytEditViewLive, CtrlEOnTheListEditsTheClickedLayout) {
  pwprofile::DeleteProfileSection(QStringLiteral("Layout Window"));
  ASSERT_TRUE(StartWithSample());
  lyt_ = CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
  window_ = GetLayoutWindow();
  ASSERT_TRUE(lyt_ && window_);
  const int16_t first = lyt_->CreateLayout(0);
  const int16_t second = lyt_->CreateLayout(0);
  ASSERT_GT(second, 0);
  ASSERT_TRUE(Choose(kView, kCmdLayoutWindow));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_->Widget(), pwtest::kLiveDeadlineMs));
  window_->Widget()->resize(700, 640);
  window_->Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_->Widget(), pwtest::kLiveDeadlineMs));
  CLytApplyView* apply = lyt_->GetApplyView();
  ASSERT_EQ(window_->GetActiveView(), apply);
  ASSERT_NE(apply->RebuildList(FALSE), nullptr);
  Settle();
  QListWidget* list = apply->List();
  for (int16_t id : {first, second}) {
    SCOPED_TRACE(id);
    int row = -1;
    for (int i = 0; i < list->count(); ++i)
      if (apply->GetItemDrawing(i) == Drawing(id)) row = i;
    ASSERT_GE(row, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    ASSERT_TRUE(WaitFor([&] { return apply->GetCurrentId() == id; }));
    Settle();
    // The layout bar's buttons follow the list's enabling at idle time.
    CToolBar* layoutBar = window_->GetBar(0);
    QAction* editButton = layoutBar->GetButtonAction(layoutBar->CommandToIndex(32778));
    ASSERT_NE(editButton, nullptr);
    editButton->setEnabled(false);
    app_->RunIdle();
    EXPECT_TRUE(editButton->isEnabled());
    QTest::keyClick(list, Qt::Key_E, Qt::ControlModifier);
    Settle();
    edit_ = GetEditView(lyt_);
    ASSERT_NE(edit_, nullptr);
    EXPECT_EQ(window_->GetActiveView(), edit_);
    EXPECT_EQ(edit_->GetLayoutDrawing(), Drawing(id));
    EXPECT_TRUE(edit_->GetClientWidget()->isVisible());
    EXPECT_EQ(window_->m_nBarMode, 1);
    EXPECT_TRUE(window_->GetBar(1)->GetToolBar()->isVisible()) << "the edit bar";
    if (id == first) {
      if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty())
        window_->Widget()->grab().save(dir + QStringLiteral("/lyt_edit_by_ctrl_e.png"));
    }
    QTest::keyClick(edit_->GetClientWidget(), Qt::Key_W, Qt::ControlModifier);
    WaitFor([&] { return window_->GetActiveView() == apply && list->isVisible(); });
    Settle();
    EXPECT_EQ(window_->GetActiveView(), apply) << "Ctrl+W ends the editing";
    EXPECT_TRUE(list->isVisible());
  }
  // The layout bar's new-layout button reaches the list too: a layout is made and edited.
  CToolBar* bar = window_->GetBar(0);
  QAction* button = bar->GetButtonAction(bar->CommandToIndex(32775));
  ASSERT_NE(button, nullptr);
  const int before = list->count();
  QTest::mouseClick(bar->GetToolBar()->widgetForAction(button), Qt::LeftButton);
  WaitFor([&] { return list->count() == before + 1 && window_->GetActiveView() == edit_; });
  Settle();
  EXPECT_EQ(list->count(), before + 1);
  EXPECT_EQ(window_->GetActiveView(), edit_);
  EXPECT_EQ(edit_->GetLayoutDrawing(), apply->GetItemDrawing(apply->GetSelectedIndex()));
}

// A person clicks the edit bar's zoom button, then the page: the layout zooms in one step and the
// bar's field shows it; the button again ends the zoom mode.
TEST_F(LytEditViewLive, TheZoomButtonAndAClickZoomTheLayout) {
  ASSERT_TRUE(OpenEditView());
  const int16_t id = lyt_->CreateLayout(0);
  ASSERT_TRUE(Edit(id));
  pwmessages::SendMessage(edit_->m_hWnd, WM_COMMAND, 32940, 0);  // 100 %
  Settle();
  ASSERT_DOUBLE_EQ(edit_->GetZoomFactor(), 1.0);
  auto* bar = dynamic_cast<CEditLayoutBar*>(window_->GetBar(1));
  QAction* zoom = bar->GetButtonAction(bar->CommandToIndex(32787));
  ASSERT_NE(zoom, nullptr);
  QWidget* button = bar->GetToolBar()->widgetForAction(zoom);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(WaitFor([] { return CLytEditView::GetZoomMode() == 1; }));
  Settle();
  EXPECT_TRUE(zoom->isChecked()) << "the button shows the mode";
  QTest::mouseClick(edit_->GetClientWidget(), Qt::LeftButton, {}, QPoint(100, 100));
  WaitFor([this] { return edit_->GetZoomFactor() == 1.5; });
  Settle();
  EXPECT_DOUBLE_EQ(edit_->GetZoomFactor(), 1.5);
  EXPECT_EQ(bar->GetZoomField()->text(), QStringLiteral("150%"));
  EXPECT_EQ(edit_->GetPlaceholderTool(), 0);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(WaitFor([] { return CLytEditView::GetZoomMode() == 0; }));
  Settle();
  EXPECT_FALSE(zoom->isChecked());
}

// A right click on the page shows the editing menu, each item with its image; with a selection
// its object commands are enabled, and a command chosen from it acts on the layout.
TEST_F(LytEditViewLive, TheRightButtonMenuShowsItsImagesAndActs) {
  ASSERT_TRUE(OpenEditView());
  const int16_t id = lyt_->CreateLayout(0);
  AddSelectedRectangle(id);
  ASSERT_TRUE(Edit(id));
  QWidget* client = edit_->GetClientWidget();
  // The menu really opens: it is looked at and its cut command chosen with the keyboard.
  modal_ = [](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QLatin1String("PWContextMenu")) return std::nullopt;
    return IDCANCEL;
  };
  struct Seen {
    int items = 0, enabled = 0, pictured = 0;
    QImage shot;
  } seen;
  // Looks until the menu is up, however late a loaded machine opens it; stopped with the test.
  QTimer poll;
  poll.setInterval(5);
  bool looked = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = dynamic_cast<PWContextMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return;
    poll.stop();
    looked = true;
    seen.shot = menu->grab().toImage();
    QAction* cut = nullptr;
    std::vector<QMenu*> levels{menu};
    while (!levels.empty()) {
      QMenu* level = levels.back();
      levels.pop_back();
      for (QAction* a : level->actions()) {
        if (a->menu()) levels.push_back(a->menu());
        if (a->isSeparator() || a->menu()) continue;
        ++seen.items;
        seen.enabled += a->isEnabled();
        seen.pictured += !a->icon().isNull();
        if (PWContextMenu::CommandOf(a) == 57635) cut = a;
      }
    }
    if (!cut) {
      menu->close();
      return;
    }
    menu->setActiveAction(cut);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  const QPoint at(120, 120);
  QWindow* window = client->window()->windowHandle();
  poll.start();
  QTest::mouseClick(window, Qt::RightButton, {}, client->mapTo(client->window(), at));
  pwtest::PumpUntil([&] { return looked && Objects(id) == 0; });
  EXPECT_EQ(seen.items, 21);
  EXPECT_EQ(seen.pictured, 21);
  EXPECT_GE(seen.enabled, 20) << "a selection enables the object commands";
  ASSERT_FALSE(seen.shot.isNull()) << "the menu opened";
  if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty())
    seen.shot.save(dir + QStringLiteral("/lyt_edit_context_menu.png"));
  EXPECT_EQ(Objects(id), 0) << "the cut command reached the layout";
}

// A person picks the title placeholder tool on the edit bar and drags a rectangle on the page: a
// title placeholder is made there, selected, and the tool is dropped.
TEST_F(LytEditViewLive, TheTitleToolDragsOutATitlePlaceholder) {
  ASSERT_TRUE(OpenEditView());
  const int16_t id = lyt_->CreateLayout(0);
  ASSERT_TRUE(Edit(id));
  auto* bar = dynamic_cast<CEditLayoutBar*>(window_->GetBar(1));
  QAction* action = bar->GetButtonAction(bar->CommandToIndex(32803));
  ASSERT_NE(action, nullptr);
  QTest::mouseClick(bar->GetToolBar()->widgetForAction(action), Qt::LeftButton);
  pwtest::PumpUntil([&] { return edit_->GetPlaceholderTool() == 1; });
  // The layout window hands the bar's commands to its active view; the button is ticked while
  // the tool is set.
  ASSERT_EQ(edit_->GetPlaceholderTool(), 1);
  app_->RunIdle();  // the bars' update, as the program's idle time runs it
  EXPECT_TRUE(action->isChecked());
  const QPoint from(60, 50), to(300, 130);
  Drag(from, to, [&] { return edit_->GetPlaceholderTool() == 0; });
  EXPECT_EQ(edit_->GetPlaceholderTool(), 0);
  app_->RunIdle();
  EXPECT_FALSE(action->isChecked()) << "the tool is dropped";
  Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(Drawing(id))->objectList);
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  int titles = 0;
  for (int16_t i = header ? header->head : -1; i >= 0; i = ObjectRecordAt(list, i)->next)
    titles += ObjectRecordAt(list, i)->kind == 100 && (ObjectRecordAt(list, i)->flags & kObjSelected);
  EXPECT_EQ(titles, 1);
  // The canvas's pointer feedback (its window gets 39241) puts the page position in the main
  // window's status pane 3, in the drawing's units.
  CStatusBar* status = Main() ? Main()->GetStatusBar() : nullptr;
  ASSERT_NE(status, nullptr);
  const int pane = status->CommandToIndex(ID_INDICATOR_SPARE);
  ASSERT_GE(pane, 0);
  const Point at{int16_t(to.y()), int16_t(to.x())};
  EXPECT_EQ(edit_->GetCanvas()->ShowRulerPosition(&at, nullptr), 1);
  double h = 0, v = 0;
  {
    DrawingPortGuard guard(edit_->GetCanvasPort(), Drawing(id), edit_->GetZoomFactor(), Point{0, 0});
    edit_->GetCanvas()->WindowPointToUnits(at, &h, &v);
  }
  const int units = WindowRecordOf(Drawing(id))->displayUnit;
  const char* format = units == 0 || units == 3 ? "X:%0.2f, Y:%0.2f" : "X:%.0f, Y:%.0f";
  EXPECT_GT(h, 0.5);
  EXPECT_EQ(status->GetPaneText(pane), QString::asprintf(format, h, v)) << units;
  pwmessages::InvalidateRect(edit_->m_hWnd, nullptr, true);
  Settle();
  if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty()) {
    pwmessages::WindowBackBuffer(edit_->m_hWnd)->save(dir + QStringLiteral("/lyt_title_placeholder.png"));
    window_->Widget()->grab().save(dir + QStringLiteral("/lyt_title_placeholder_window.png"));
  }
  // The handles at the dragged rectangle's corners.
  const QImage back = *pwmessages::WindowBackBuffer(edit_->m_hWnd);
  int dark = 0;
  for (int y = from.y() - 4; y <= from.y() + 4; ++y)
    for (int x = from.x() - 4; x <= from.x() + 4; ++x) dark += qGray(back.pixel(x, y)) < 60;
  EXPECT_GE(dark, 4) << "a handle at the top-left corner";
  // The click gave the page the keyboard: Delete, typed where the focus is, removes the placeholder.
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, Qt::Key_Delete);
  Settle();
  titles = 0;
  header = ObjectListHeaderOf(list);  // the block may have moved
  for (int16_t i = header ? header->head : -1; i >= 0; i = ObjectRecordAt(list, i)->next)
    titles += ObjectRecordAt(list, i)->kind == 100;
  EXPECT_EQ(titles, 0);
}

// A title placeholder dragged out while editing shows in the layout's list image once the editing
// ends with Ctrl+W.
TEST_F(LytEditViewLive, EndingTheEditRedrawsTheLayoutsListImage) {
  ASSERT_TRUE(OpenEditView());
  const int16_t id = lyt_->CreateLayout(0);
  CLytApplyView* list = lyt_->GetApplyView();
  ASSERT_NE(list->RebuildList(FALSE), nullptr);
  auto rowOf = [&](Handle drawing) {
    for (int i = 0; i < list->List()->count(); ++i)
      if (list->GetItemDrawing(i) == drawing) return i;
    return -1;
  };
  const int row = rowOf(Drawing(id));
  ASSERT_GE(row, 0);
  const QImage before = list->Images().GetImage(row);
  ASSERT_FALSE(before.isNull());
  ASSERT_TRUE(Edit(id));
  auto* bar = dynamic_cast<CEditLayoutBar*>(window_->GetBar(1));
  QAction* title = bar->GetButtonAction(bar->CommandToIndex(32803));
  ASSERT_NE(title, nullptr);
  QTest::mouseClick(bar->GetToolBar()->widgetForAction(title), Qt::LeftButton);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return edit_->GetPlaceholderTool() == 1; })) << "the title tool is set";
  Drag(QPoint(60, 50), QPoint(300, 130), [&] { return Objects(id) == 1; });
  ASSERT_EQ(Objects(id), 1);
  QTest::keyClick(edit_->GetClientWidget(), Qt::Key_W, Qt::ControlModifier);
  pwtest::PumpUntil([&] { return window_->GetActiveView() == list; });
  ASSERT_EQ(window_->GetActiveView(), list);
  const QImage after = list->Images().GetImage(rowOf(Drawing(id)));
  ASSERT_EQ(after.size(), before.size());
  int changed = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) changed += after.pixel(x, y) != before.pixel(x, y);
  EXPECT_GT(changed, 20) << "the placeholder shows in the layout's image";
}

}  // namespace
}  // namespace pwtest
