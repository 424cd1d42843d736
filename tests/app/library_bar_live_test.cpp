// The library bar in the program started as pw7 starts: 表示 › ライブラリ shows it, a library
// opened in it shows its items' thumbnails and names, and a double click on a name edits it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "core/commands.h"
#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "platform/fonts/fonts.h"
#include "platform/file/data_folder.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/tool_bar.h"
#include "platform/uisink/uisink.h"
#include "tests/app/picture_library.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_state.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/controls/tab_wind_3d.h"
#include "ui/layout/bk_menu_button.h"
#include "toolbox/ports.h"
#include "ui/library/chart_library.h"
#include "ui/library/lib_mgr_bar.h"
#include "ui/library/name_lib_item_dlg.h"
#include "objects/object_list.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "ui/format/palette_bar.h"
#include "views/pw_view.h"
#include "model/canvas.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"

namespace {

class LibraryBarLive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    kept_.Keep();
    oldBoxHook_ = pwui::SetMessageBoxHook(pwtest::NoteMessageBoxes(&boxes_, &boxAnswer_));
    oldModalHook_ = pwui::SetModalHook(pwtest::AnswerFileDialogs(&dialogs_, &answer_));
  }
  void TearDown() override {
    pwtest::ExitProgram(app_);
    pwui::SetModalHook(oldModalHook_);
    pwui::SetMessageBoxHook(oldBoxHook_);
    kept_.Restore();
  }
  bool Start() {
    return pwtest::StartProgram(app_, dir_.filePath("instance"));
  }
  CMainFrame* Main() const { return app_ ? app_->GetMainFrame() : nullptr; }

  // Chooses the item of the command in the menu bar's menu of that title, with the mouse.
  bool Choose(const QString& title, UINT id) {
    QMenuBar* bar = app_->GetMainMenuBar();
    if (!bar || !bar->isVisible()) return false;
    for (QAction* top : bar->actions()) {
      if (!top->menu() || !top->text().startsWith(title)) continue;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
      QMenu* menu = top->menu();
      if (!menu->isVisible()) return false;
      for (QAction* item : menu->actions()) {
        if (pwmfc::CommandId(item) != id) continue;
        if (!item->isEnabled()) break;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        pwtest::PumpUntilIdle();
        return true;
      }
      QTest::keyClick(menu, Qt::Key_Escape);
      return false;
    }
    return false;
  }

  // A new document opened in the program, and the page window of its view.
  void OpenNewDocument(CDrawingWnd*& page) {
    ASSERT_TRUE(app_->m_pMainDocTemplate->OpenDocumentFile(nullptr, TRUE));
    pwtest::PumpUntilIdle();
    auto* doc = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(0));
    ASSERT_NE(doc, nullptr);
    auto* child = dynamic_cast<CChildFrame*>(doc->GetInPlaceLink().childFrame);
    auto* view = child ? dynamic_cast<CPWView*>(child->CFrameWnd::GetActiveView()) : nullptr;
    ASSERT_NE(view, nullptr);
    page = view->GetCurrentCanvasWnd();
    ASSERT_NE(page, nullptr);
  }
  // The name typed in the list's open label and taken with Return.
  void TypeItemName(QListWidget* list, const QString& name) {
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, name);
    QTest::keyClick(editor, Qt::Key_Return);
    pwtest::PumpUntilIdle();
  }

  // A rectangle of that size drawn from corner on the page, selected with a click at its middle
  // and added to a new library of that file name; the new item named Box. The library's list.
  void AddRectangleToNewLibrary(CDrawingWnd* page, QPoint corner, QPoint size, const QString& file,
                                QListWidget*& list) {
    QWidget* pageWidget = page->GetWidget();
    GrafPtr port = page->GetCanvas()->GetPort();
    const int before = CountObjects(GetPortObjectList(port), false);
    Main()->GetPaletteBar()->SetCurrentTool(kToolRectangle);
    pwtest::DragWhileTracked(pageWidget, corner, {corner + size});
    pwmessages::DispatchWaiting();
    pwtest::PumpUntilIdle();
    ASSERT_EQ(CountObjects(GetPortObjectList(port), false), before + 1) << "the rectangle";
    Main()->GetPaletteBar()->SetCurrentTool(kToolSelection);
    QTest::mouseClick(pageWidget, Qt::LeftButton, {}, corner + size / 2);
    pwmessages::DispatchWaiting();
    pwtest::PumpUntilIdle();
    ASSERT_TRUE(page->GetCanvas()->HasSelection());
    LibMgrBar* bar = Main()->GetLibraryMgrBar();
    answer_ = dir_.filePath(file);
    ASSERT_TRUE(bar->NewLibraryFile());
    pwtest::PumpUntilIdle();
    pwmessages::SendMessage(Main()->m_hWnd, WM_COMMAND, 33056, 0);
    pwtest::PumpUntilIdle();
    list = bar->GetPictureList()->GetList();
    ASSERT_EQ(list->count(), 1);
    ASSERT_NO_FATAL_FAILURE(TypeItemName(list, QStringLiteral("Box")));
  }

  // A library of picture items, each a filled rectangle of its own size.
  void MakeLibrary(const QString& path) {
    const RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
    picturelibrary::MakePictureLibrary(
        path, {{QStringLiteral("横長"), {0, 0, 36, 144}, &red}, {QStringLiteral("小さな正方形"), {0, 0, 36, 36}, &blue}});
  }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  std::vector<std::string> boxes_;
  std::vector<std::string> dialogs_;
  std::optional<QString> answer_;
  std::optional<int> boxAnswer_;
  pwtest::KeptProcessState kept_;
  pwui::MessageBoxHook oldBoxHook_;
  pwui::ModalHook oldModalHook_;
};

TEST_F(LibraryBarLive, TheViewMenuShowsTheBarAndADoubleClickEditsAName) {
  ASSERT_TRUE(Start());
  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  ASSERT_TRUE(bar->IsWindow());
  EXPECT_FALSE(bar->IsWindowVisible());
  ASSERT_TRUE(Choose(QStringLiteral("表示"), ID_PW_LIBRARY_WINDOW));
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_TRUE(bar->GetDockWidget()->isVisible());

  const QString path = dir_.filePath("Shapes.lb7");
  MakeLibrary(path);
  ASSERT_TRUE(bar->OpenLibrary(path, false));
  pwtest::PumpUntilIdle();
  EXPECT_EQ(bar->GetWindowText(), QStringLiteral("ライブラリ"));
  // The core's request for a new window's port (pictures, not activated) gets the list's.
  GrafPtr port = nullptr;
  EXPECT_EQ(pwmessages::SendMessage(Main()->m_hWnd, PWM_NEWFRAMEWINDOW, 0, LPARAM(&port)), 1);
  EXPECT_EQ(port, bar->GetPictureList()->GetPort());
  QListWidget* list = bar->GetPictureList()->GetList();
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 2);
  // The thumbnail shows the picture: the wide one's middle is red, its top band white.
  const QImage thumb = list->item(0)->icon().pixmap(72, 72).toImage();
  EXPECT_EQ(thumb.pixel(36, 36) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(thumb.pixel(36, 5) & 0xFFFFFF, 0xFFFFFFu);

  QListWidgetItem* item = list->item(1);
  const QPoint label = list->visualItemRect(item).center() + QPoint(0, 30);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, label);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, label);
  auto* editor = list->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->isVisible());
  EXPECT_TRUE(bar->GetPictureList()->IsEditing());
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Square"));
  QTest::keyClick(editor, Qt::Key_Return);
  pwtest::PumpUntilIdle();
  EXPECT_EQ(item->text(), QStringLiteral("Square"));
  LibraryTemplate t;
  ASSERT_TRUE(bar->GetLastOpenedLibrary()->FindItem(item->data(Qt::UserRole).toInt(), &t));
  EXPECT_EQ(QString::fromUtf16(t.name), QStringLiteral("Square"));
  EXPECT_TRUE(boxes_.empty());
}

// A rectangle drawn on a page and added to the library (グラフ › ライブラリ › ライブラリに追加) comes
// back when its item is dragged from the list with the mouse and let go over the page.
TEST_F(LibraryBarLive, AnItemDraggedOntoAPageIsPlacedWhereItIsDropped) {
  ASSERT_TRUE(Start());
  CDrawingWnd* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenNewDocument(page));
  QWidget* pageWidget = page->GetWidget();
  ASSERT_NE(pageWidget, nullptr);
  GrafPtr port = page->GetCanvas()->GetPort();
  auto objects = [port] { return CountObjects(GetPortObjectList(port), false); };

  // Places of the page in view that no other window covers.
  std::vector<QPoint> free;
  const QRect shown = pageWidget->visibleRegion().boundingRect();
  for (int y = shown.top() + 20; y < shown.bottom(); y += 20)
    for (int x = shown.left() + 20; x < shown.right(); x += 20)
      if (QApplication::widgetAt(pageWidget->mapToGlobal(QPoint(x, y))) == pageWidget) free.emplace_back(x, y);
  ASSERT_GT(free.size(), 10u);
  auto drag = [pageWidget](QPoint from, QPoint to) {
    pwtest::DragWhileTracked(pageWidget, from, {(from + to) / 2, to});
    pwmessages::DispatchWaiting();
    pwtest::PumpUntilIdle();
  };
  pageWidget->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(pageWidget->window(), pwtest::kLiveDeadlineMs));
  Main()->GetPaletteBar()->SetCurrentTool(kToolRectangle);
  drag(free.front(), free.front() + QPoint(60, 40));
  ASSERT_EQ(objects(), 1) << "the rectangle";
  Main()->GetPaletteBar()->SetCurrentTool(kToolSelection);
  drag(free.front() + QPoint(30, 20), free.front() + QPoint(30, 20));
  ASSERT_TRUE(page->GetCanvas()->HasSelection());
  ASSERT_FALSE(Main()->IsTextTargetDataWindow());

  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  const QString path = dir_.filePath("Shapes.lb7");
  MakeLibrary(path);
  ASSERT_TRUE(bar->OpenLibrary(path, false));
  pwtest::PumpUntilIdle();
  QListWidget* list = bar->GetPictureList()->GetList();
  ASSERT_EQ(list->count(), 2);
  pwmessages::SendMessage(Main()->m_hWnd, WM_COMMAND, 33056, 0);
  pwtest::PumpUntilIdle();
  ASSERT_EQ(list->count(), 3) << "the rectangle added to the library";
  // The new item's label opens for its name, which is typed.
  ASSERT_TRUE(bar->GetPictureList()->IsEditing());
  ASSERT_NO_FATAL_FAILURE(TypeItemName(list, QStringLiteral("Box")));
  EXPECT_EQ(list->item(2)->text(), QStringLiteral("Box"));

  // A selected shape would take the item as its pictograph: the page's selection is left first.
  QTest::mouseClick(pageWidget, Qt::LeftButton, {}, free.back());
  pwmessages::DispatchWaiting();
  pwtest::PumpUntilIdle();
  ASSERT_FALSE(page->GetCanvas()->HasSelection());
  list->setCurrentRow(2);
  const QPoint from = list->visualItemRect(list->item(2)).center();
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(30, 30)),
                   QPointF(list->viewport()->mapToGlobal(from + QPoint(30, 30))), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
  ASSERT_TRUE(bar->GetPictureList()->IsDragging());
  const QPoint targetGlobal = pageWidget->mapToGlobal(free.back());
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(list->viewport()->mapFromGlobal(targetGlobal)),
                      QPointF(targetGlobal), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &release);
  pwtest::PumpUntilIdle();
  EXPECT_FALSE(bar->GetPictureList()->IsDragging());
  EXPECT_EQ(objects(), 2) << "the rectangle placed again from the library";
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_.front());
}

// A rectangle selected on a page and dragged with the mouse onto the library bar's list becomes
// the library's new item, whose name is then typed; the rectangle stays on the page.
TEST_F(LibraryBarLive, ASelectionDraggedOntoTheLibraryListIsAddedAsAnItem) {
  ASSERT_TRUE(Start());
  CDrawingWnd* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenNewDocument(page));
  QWidget* pageWidget = page->GetWidget();
  GrafPtr port = page->GetCanvas()->GetPort();
  auto objects = [port] { return CountObjects(GetPortObjectList(port), false); };

  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  const QString path = dir_.filePath("Shapes.lb7");
  MakeLibrary(path);
  ASSERT_TRUE(bar->OpenLibrary(path, false));
  pwtest::PumpUntilIdle();
  QListWidget* list = bar->GetPictureList()->GetList();
  ASSERT_EQ(list->count(), 2);
  ASSERT_TRUE(list->viewport()->isVisible());
  // The floating bar moved inside the screen, at its right edge, where the pointer can reach it.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget* floating = list->window();
  floating->move(screen.right() - floating->frameGeometry().width() - 4, screen.top() + 60);
  pwtest::PumpUntilIdle();

  std::vector<QPoint> free;
  const QRect shown = pageWidget->visibleRegion().boundingRect();
  for (int y = shown.top() + 20; y < shown.bottom(); y += 20)
    for (int x = shown.left() + 20; x < shown.right(); x += 20)
      if (QApplication::widgetAt(pageWidget->mapToGlobal(QPoint(x, y))) == pageWidget) free.emplace_back(x, y);
  ASSERT_GT(free.size(), 10u);
  auto drag = [pageWidget](QPoint from, std::vector<QPoint> path) {
    pwtest::DragWhileTracked(pageWidget, from, std::move(path));
    pwmessages::DispatchWaiting();
    pwtest::PumpUntilIdle();
  };
  pageWidget->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(pageWidget->window(), pwtest::kLiveDeadlineMs));
  Main()->GetPaletteBar()->SetCurrentTool(kToolRectangle);
  const QPoint corner = free.front();
  drag(corner, {corner + QPoint(60, 40)});
  ASSERT_EQ(objects(), 1) << "the rectangle";
  Main()->GetPaletteBar()->SetCurrentTool(kToolSelection);
  const QPoint inside = corner + QPoint(30, 20);
  drag(inside, {inside});
  ASSERT_TRUE(page->GetCanvas()->HasSelection());

  // The list's middle in the page's coordinates, where the drag goes.
  const QPoint onList = pageWidget->mapFromGlobal(list->viewport()->mapToGlobal(list->viewport()->rect().center()));
  ASSERT_EQ(QApplication::widgetAt(pageWidget->mapToGlobal(onList)), list->viewport());
  drag(inside, {inside + QPoint(10, 10), onList, onList + QPoint(2, 2)});
  pwtest::WaitUntil([&] {
    pwtest::PumpUntilIdle();
    return list->count() == 3;
  });
  ASSERT_EQ(list->count(), 3) << "the rectangle added to the library";
  EXPECT_EQ(objects(), 1) << "and still on the page";
  ASSERT_TRUE(bar->GetPictureList()->IsEditing()) << "the new item's label opens for its name";
  ASSERT_NO_FATAL_FAILURE(TypeItemName(list, QStringLiteral("Dragged")));
  EXPECT_EQ(list->item(2)->text(), QStringLiteral("Dragged"));
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_.front());
}

// The bar shown from the menu, floating where the user may dock it at either side, docked by the
// frame at the left and then at the right, and floated by a double click on its title: its side
// bits follow each docking and stay while it floats. Its caption has the interface font, its
// lists keep the program's.
TEST_F(LibraryBarLive, DockingAtEitherSideAndFloatingRealignsTheBar) {
  ASSERT_TRUE(Start());
  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  ASSERT_TRUE(Choose(QStringLiteral("表示"), ID_PW_LIBRARY_WINDOW));
  QDockWidget* dock = bar->GetDockWidget();
  ASSERT_TRUE(dock->isVisible());
  ASSERT_TRUE(bar->IsFloating());
  // Floating from the start, the user can drag it to either side and to no other.
  EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  const DWORD sides = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
  const DWORD first = bar->GetBarStyle();

  Main()->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
  pwtest::PumpUntilIdle();
  ASSERT_EQ(bar->GetDockBarId(), UINT(AFX_IDW_DOCKBAR_LEFT));
  // At the left the side bits say right, not left.
  EXPECT_EQ(bar->GetBarStyle() & sides, DWORD(CBRS_ALIGN_RIGHT));
  EXPECT_EQ(bar->GetBarStyle() & ~sides, first & ~(sides | CBRS_FLOATING));

  Main()->DockControlBar(bar, AFX_IDW_DOCKBAR_RIGHT);
  pwtest::PumpUntilIdle();
  ASSERT_EQ(bar->GetDockBarId(), UINT(AFX_IDW_DOCKBAR_RIGHT));
  EXPECT_EQ(bar->GetBarStyle() & sides, DWORD(CBRS_ALIGN_RIGHT));
  EXPECT_TRUE(dock->isVisible());

  bar->SetBarStyle(first);
  const QPoint title(dock->width() / 2, dock->fontMetrics().height() / 2 + 2);
  QTest::mouseDClick(dock, Qt::LeftButton, {}, title);
  pwtest::PumpUntilIdle();
  ASSERT_TRUE(bar->IsFloating()) << "floated by a double click on its title";
  EXPECT_EQ(bar->GetBarStyle(), first) << "nothing changes while floating";

  const QFont* caption = pwfonts::QFontOf(bar->GetCaptionFont(0));
  ASSERT_NE(caption, nullptr);
  ASSERT_NE(bar->GetCaptionFont(1), 0u);
  EXPECT_EQ(dock->font(), *caption);
  EXPECT_EQ(bar->GetPictureList()->GetList()->font(), QApplication::font());
  EXPECT_TRUE(boxes_.empty());
}

// Collapsing hides the label with the rest; expanding shows the label and the list of the tab
// that is chosen, not the other, whichever was shown before.
TEST_F(LibraryBarLive, ExpandingShowsTheLabelAndTheChosenTabsList) {
  ASSERT_TRUE(Start());
  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  ASSERT_TRUE(Choose(QStringLiteral("表示"), ID_PW_LIBRARY_WINDOW));
  const QString path = dir_.filePath("Shapes.lb7");
  MakeLibrary(path);
  ASSERT_TRUE(bar->OpenLibrary(path, false));
  pwtest::PumpUntilIdle();
  PWTabCtl3D* strip = bar->GetTabWindow()->GetStrip3D();
  QListWidget* charts = bar->GetChartList()->GetList();
  QListWidget* pictures = bar->GetPictureList()->GetList();
  for (int tab : {1, 0}) {
    SCOPED_TRACE(tab);
    RECT r{};
    ASSERT_TRUE(strip->GetTabRect(tab, &r));
    QTest::mouseClick(strip->GetWidget(), Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    pwtest::PumpUntilIdle();
    ASSERT_EQ(bar->CurrentTab(), tab);
    EXPECT_EQ(bar->GetCurrentLibraryKind(), tab);
    bar->Collapse(TRUE);
    pwtest::PumpUntilIdle();
    EXPECT_TRUE(bar->GetLabel()->isHidden());
    EXPECT_FALSE(bar->GetContentWidget()->isVisible());
    // The other list shown behind the bar's back while collapsed.
    (tab == 1 ? pictures : charts)->setVisible(true);
    bar->Collapse(FALSE);
    pwtest::PumpUntilIdle();
    EXPECT_TRUE(bar->GetLabel()->isVisible());
    EXPECT_EQ(charts->isVisible(), tab == 1);
    EXPECT_EQ(pictures->isVisible(), tab == 0);
  }
}

// Hovering the menu button tips it with its string's second line; the tabs carry their own.
TEST_F(LibraryBarLive, TheMenuButtonAndTheTabsShowTheirTips) {
  ASSERT_TRUE(Start());
  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  ASSERT_TRUE(Choose(QStringLiteral("表示"), ID_PW_LIBRARY_WINDOW));
  QWidget* button = bar->GetMenuButton();
  ASSERT_TRUE(button->isVisible());
  const QPoint at = button->rect().center();
  QTest::mouseMove(button, at);
  QHelpEvent hover(QEvent::ToolTip, at, button->mapToGlobal(at));
  QApplication::sendEvent(button, &hover);
  pwtest::PumpUntilIdle();
  EXPECT_EQ(QToolTip::text(), QStringLiteral("ライブラリの選択"));
  QToolTip::hideText();
  EXPECT_EQ(bar->OnToolTipText(1493), QString()) << "the label has no string";
  PWTabCtl3D* strip = bar->GetTabWindow()->GetStrip3D();
  const QString tips[2] = {QStringLiteral("ライブラリの絵柄の選択と管理"), QStringLiteral("グラフテンプレートの選択と管理")};
  for (int tab : {0, 1}) {
    SCOPED_TRACE(tab);
    RECT r{};
    ASSERT_TRUE(strip->GetTabRect(tab, &r));
    const QPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QHelpEvent tabHover(QEvent::ToolTip, centre, strip->GetWidget()->mapToGlobal(centre));
    QApplication::sendEvent(strip->GetWidget(), &tabHover);
    pwtest::PumpUntilIdle();
    EXPECT_EQ(QToolTip::text(), tips[tab]);
    QToolTip::hideText();
  }
}

// 適用 of the list's context menu places the selected item on the current canvas while that
// canvas belongs to the current document, and nowhere while another document is current; while a
// shape of the page is selected, an item of shapes only becomes that shape's pictograph instead.
TEST_F(LibraryBarLive, ApplyPlacesTheItemOnlyOnACanvasOfTheCurrentDocument) {
  ASSERT_TRUE(Start());
  CDrawingWnd* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenNewDocument(page));
  page->GetWidget()->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page->GetWidget()->window(), pwtest::kLiveDeadlineMs));
  pwtest::PumpUntilIdle();
  ASSERT_EQ(GetCurrentCanvas(), page->GetCanvas());
  const Handle record = GetCanvasDocRecord(page->GetCanvas());
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(GetCurrentDocRecord(), record);
  GrafPtr port = page->GetCanvas()->GetPort();
  auto objects = [port] { return CountObjects(GetPortObjectList(port), false); };
  QWidget* pageWidget = page->GetWidget();
  const QPoint corner = pageWidget->visibleRegion().boundingRect().topLeft() + QPoint(30, 30);
  ASSERT_EQ(QApplication::widgetAt(pageWidget->mapToGlobal(corner + QPoint(30, 20))), pageWidget);

  // A rectangle drawn, selected and added to a new library.
  QListWidget* list = nullptr;
  ASSERT_NO_FATAL_FAILURE(AddRectangleToNewLibrary(page, corner, QPoint(60, 40), QStringLiteral("Boxes.lb7"), list));
  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  ASSERT_EQ(GetCurrentCanvas(), page->GetCanvas());
  const QPoint at = list->visualItemRect(list->item(0)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(bar->GetPictureList()->GetSelectedIndex(), 0);
  // The context menu on the item, its 適用 chosen with the mouse.
  auto apply = [&] { return picturelibrary::ApplyWithContextMenu(list, at); };

  SetCurrentDocRecord(nullptr);
  ASSERT_TRUE(apply());
  EXPECT_EQ(objects(), 1) << "no document is current";
  SetCurrentDocRecord(record);
  // The rectangle still selected takes the item, shapes only, as its pictograph: nothing placed.
  const int16_t shape = ObjectListHeaderOf(GetPortObjectList(port))->head;
  ASSERT_TRUE(apply());
  EXPECT_EQ(objects(), 1) << "the selected rectangle takes the item as its pictograph";
  EXPECT_TRUE(ObjectRecordAt(GetPortObjectList(port), shape)->flags & kObjAttachedList);
  // With the page's selection left, the item is placed.
  const QPoint empty = corner + QPoint(200, 160);
  ASSERT_EQ(QApplication::widgetAt(pageWidget->mapToGlobal(empty)), pageWidget);
  QTest::mouseClick(pageWidget, Qt::LeftButton, {}, empty);
  pwmessages::DispatchWaiting();
  pwtest::PumpUntilIdle();
  ASSERT_FALSE(page->GetCanvas()->HasSelection());
  ASSERT_EQ(GetCurrentCanvas(), page->GetCanvas());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(apply());
  EXPECT_EQ(objects(), 2) << "placed on the current document's page";
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_.front());
}

// A rectangle drawn on a page and added to the library shows in its item's thumbnail: the item's
// picture is the rectangle's, its frame drawn where the rectangle's extent runs.
TEST_F(LibraryBarLive, AShapeAddedFromThePageShowsInItsItemsPicture) {
  ASSERT_TRUE(Start());
  CDrawingWnd* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenNewDocument(page));
  page->GetWidget()->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page->GetWidget()->window(), pwtest::kLiveDeadlineMs));
  pwtest::PumpUntilIdle();
  QWidget* pageWidget = page->GetWidget();
  const QPoint corner = pageWidget->visibleRegion().boundingRect().topLeft() + QPoint(30, 30);
  QListWidget* list = nullptr;
  ASSERT_NO_FATAL_FAILURE(AddRectangleToNewLibrary(page, corner, QPoint(80, 40), QStringLiteral("Shapes.lb7"), list));
  // The wide rectangle fills the thumbnail's width, centred: its outline crosses the middle row
  // near both sides, and the band above it is white.
  const QImage thumb = list->item(0)->icon().pixmap(72, 72).toImage();
  int dark = 0;
  for (int x = 0; x < thumb.width(); ++x) dark += qGray(thumb.pixel(x, thumb.height() / 2)) < 128;
  EXPECT_GE(dark, 2) << "the outline's two sides";
  EXPECT_LE(dark, 12) << "and the white inside between them";
  EXPECT_EQ(thumb.pixel(thumb.width() / 2, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_.front());
}

}  // namespace
namespace {

// ライブラリを開く on the chart bar's library button, the file dialog answered with each file: a
// library shows its items; a file that holds no library says so, naming the file, and opens
// nothing; the shipped special library opens nothing new and stays out of the lists, since the
// gallery offers its charts.
TEST_F(LibraryBarLive, OpeningAFileThatHoldsNoLibrarySaysWhy) {
  ASSERT_TRUE(Start());
  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  CFlatToolBar* chart = app_->GetFloatingBar(1);
  ASSERT_NE(chart, nullptr);
  QMenu* menu = chart->GetDropDownMenu(32837);
  ASSERT_NE(menu, nullptr);
  QAction* open = nullptr;
  for (QAction* action : menu->actions())
    if (pwmfc::CommandId(action) == 32837) open = action;
  ASSERT_NE(open, nullptr);

  const QString shapes = dir_.filePath("Shapes.lb7");
  MakeLibrary(shapes);
  const QString notice = QStringLiteral("ファイル形式を認識できません。");
  const struct {
    const char* name;
    QByteArray bytes;  // written to the file, when not null
    bool message;
    int count;  // open libraries afterwards
  } rows[] = {
      {"text.lb7", "these bytes are a note, not a library of charts and pictures", true, 0},
      {"empty.lb6", "", true, 0},
      {"Shapes.lb7", QByteArray(), false, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = dir_.filePath(QString::fromLatin1(row.name));
    if (!row.bytes.isNull()) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(row.bytes);
    }
    boxes_.clear();
    dialogs_.clear();
    answer_ = path;
    open->trigger();
    pwtest::PumpUntilIdle();
    EXPECT_EQ(dialogs_, std::vector<std::string>{"CFileDialog"});
    if (row.message) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(QString::fromStdString(boxes_[0]), path + u'\n' + notice);
    } else {
      EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    }
    EXPECT_EQ(bar->GetOpenLibraryCount(), row.count);
  }
  EXPECT_EQ(bar->GetPictureList()->GetList()->count(), 2);

  const QString special = pwfile::DataFolder() + QStringLiteral("/Libraries/Starters.wsl");
  ASSERT_TRUE(QFileInfo::exists(special));
  ASSERT_NE(bar->GetSpecialLibrary(), nullptr);
  EXPECT_GT(bar->GetSpecialLibrary()->CountItems(2), 0);
  // The program's own library, open already, is brought to the bar with its items, without a
  // word; the open dialog's first type lists it with every other kind.
  boxes_.clear();
  answer_ = special;
  std::vector<CFileFilter> filters;
  const pwui::ModalHook inner = pwui::SetModalHook(nullptr);
  pwui::SetModalHook([&](const pwui::ModalRequest& r) {
    if (r.name == QLatin1String("CFileDialog")) filters = static_cast<CFileDialog*>(r.dialog)->m_filters;
    return inner(r);
  });
  open->trigger();
  pwtest::PumpUntilIdle();
  pwui::SetModalHook(inner);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(bar->GetOpenLibraryCount(), 1);
  EXPECT_EQ(bar->GetLastOpenedLibrary(), bar->GetSpecialLibrary());
  EXPECT_GT(bar->GetPictureList()->GetList()->count() + bar->GetChartList()->GetList()->count(), 0);
  ASSERT_FALSE(filters.empty());
  EXPECT_EQ(filters.front().name, QStringLiteral("すべてのライブラリ (*.lb7;*.lb6;*.lbr;*.wsl)"));
  EXPECT_EQ(filters.front().pattern, QStringLiteral("*.lb7;*.lb6;*.lbr;*.wsl"));
  // Shapes.lb7 again: back to it.
  answer_ = shapes;
  open->trigger();
  pwtest::PumpUntilIdle();
  EXPECT_EQ(bar->GetLastOpenedLibrary()->GetPath(), shapes);
  EXPECT_EQ(bar->GetOpenLibraryCount(), 1);
}

}  // namespace

namespace {

// The bar's tab window: a strip down one side of the page, its tabs the two lists. A click on the
// second tab shows the chart list; docked at the left the strip moves to the page's other side,
// and back again at the right.
TEST_F(LibraryBarLive, TheTabStripShowsItsPagesAndMovesWithTheDock) {
  ASSERT_TRUE(Start());
  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  ASSERT_TRUE(Choose(QStringLiteral("表示"), ID_PW_LIBRARY_WINDOW));
  PWTabWind3D* window = bar->GetTabWindow();
  ASSERT_NE(window, nullptr);
  PWTabCtl3D* strip = window->GetStrip3D();
  QWidget* stripWidget = strip->GetWidget();
  QWidget* pageWindow = window->GetWidget();
  ASSERT_TRUE(stripWidget->isVisible());
  QListWidget* charts = bar->GetChartList()->GetList();
  QListWidget* pictures = bar->GetPictureList()->GetList();
  ASSERT_TRUE(pictures->isVisible());
  EXPECT_FALSE(charts->isVisible());
  // Along the left of the page, as tall as the page and a strip's thickness wide.
  EXPECT_EQ(window->GetTabFlags() & kTabPlacementBits, UINT(TabStyleLeft));
  EXPECT_EQ(stripWidget->x(), 0);
  EXPECT_EQ(stripWidget->width(), 31);
  EXPECT_GT(stripWidget->height(), 100);
  EXPECT_EQ(pictures->x(), stripWidget->width());
  ASSERT_EQ(strip->GetTabCount(), 2);

  RECT second{};
  ASSERT_TRUE(strip->GetTabRect(1, &second));
  QTest::mouseClick(stripWidget, Qt::LeftButton, {}, QPoint((second.left + second.right) / 2, (second.top + second.bottom) / 2));
  pwtest::PumpUntilIdle();
  EXPECT_EQ(bar->CurrentTab(), 1);
  EXPECT_TRUE(charts->isVisible());
  EXPECT_FALSE(pictures->isVisible());
  RECT page{};
  window->GetPageRect(&page);
  EXPECT_EQ(charts->geometry(), QRect(page.left, page.top, page.right - page.left - 1, page.bottom - page.top))
      << "the page fills the frame";
  // The strip shows it: the second tab is the raised one.
  const QImage shown = *pwmessages::WindowBackBuffer(strip->m_hWnd);
  RECT first{};
  strip->GetTabRect(0, &first);
  ASSERT_TRUE(strip->GetTabRect(1, &second));
  EXPECT_EQ(second.left, first.left - 3) << "the selection stands out towards the frame's edge";
  // Its light edge stands three pixels out, where the first tab leaves the strip's face.
  EXPECT_EQ(shown.pixel(second.left, (second.top + second.bottom) / 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_NE(shown.pixel(second.left, (first.top + first.bottom) / 2) & 0xFFFFFF, 0xFFFFFFu);

  Main()->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
  pwtest::PumpUntilIdle();
  ASSERT_EQ(bar->GetDockBarId(), UINT(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_EQ(window->GetTabFlags() & kTabPlacementBits, UINT(TabStyleRight));
  EXPECT_EQ(stripWidget->x() + stripWidget->width(), pageWindow->width());
  EXPECT_EQ(charts->x(), 6);
  LOGFONTW lf{};
  ASSERT_TRUE(pwfonts::GetFontLogFont(window->GetTabFont(), &lf));
  EXPECT_EQ(lf.lfEscapement, -900);
  EXPECT_EQ(bar->CurrentTab(), 1) << "the shown page stays";

  Main()->DockControlBar(bar, AFX_IDW_DOCKBAR_RIGHT);
  pwtest::PumpUntilIdle();
  EXPECT_EQ(window->GetTabFlags() & kTabPlacementBits, UINT(TabStyleLeft));
  EXPECT_EQ(stripWidget->x(), 0);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
