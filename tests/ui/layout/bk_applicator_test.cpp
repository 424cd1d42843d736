// The background applicator over a document view and its background window, worked with the
// mouse while it runs: thumbnail sizes from the view's page, every background listed by name,
// and when a choice is applied to the slide (the button, a double click, OK, a drag onto the
// view) and when it is not.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "core/port_links.h"
#include "core/pwmessages.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "objects/object_list.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/mfc/menu_shortcuts.h"
#include "platform/uisink/uisink.h"
#include "document/doc_windows.h"
#include "tests/app/started_program_menus.h"
#include "ui/format/palette_bar.h"
#include "ui/layout/lyt_doc.h"
#include "views/drawing_wnd_input.h"
#include "ui/layout/bk_applicator.h"
#include "ui/layout/bk_drawing_wnd.h"
#include "views/drawing_wnd.h"
#include "views/pw_view.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"

namespace {

const QString kChart = QStringLiteral("グラフ");
const QString kBackground = QStringLiteral("背景");
constexpr UINT kCmdNewCanvas = 32870, kCmdEndBackgroundEdit = 33068, kCmdApplyBackground = 33066;

class BkApplicatorTest : public pwtest::StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    ASSERT_TRUE(StartWithSample());
    bk_ = view_->GetBackgroundWnd();
    ASSERT_TRUE(bk_ && bk_->GetCanvas());
    ASSERT_TRUE(Slide() && Slide()->GetCanvas());
    ASSERT_GE(Common(), 0);
    AttachLayouts();
    modal_ = [this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.resourceId != int(kBkApplicatorTemplate) || !work_) return IDCANCEL;
      auto* dialog = static_cast<CBkndApplicator*>(r.dialog);
      // Beside the view, so that a point can lie in one and not the other.
      QWidget* viewWidget = pwmessages::WindowWidget(view_->m_hWnd);
      const QRect onScreen(viewWidget->mapToGlobal(QPoint(0, 0)), viewWidget->size());
      shownAt_ = dialog->GetSafeWidget()->pos();
      dialog->GetSafeWidget()->move(onScreen.right() + 40, onScreen.top());
      // One turn of Qt's events, which the notices the tests count rely on; no check reads the
      // move.
      QTest::qWait(1);
      work_(dialog);
      return IDCANCEL;
    };
    Notices();
  }
  // The document's layout document, which the program gives every document, makes the
  // backgrounds on the background window's canvas.
  void AttachLayouts() {
    lyt_ = CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
    ASSERT_NE(lyt_, nullptr) << "the document has no layout document";
    savedEdit_ = lyt_->GetEditCanvas();
    lyt_->SetEditCanvas(bk_->GetCanvas());
  }
  void TearDown() override {
    if (lyt_) {
      for (int16_t id : made_) bk_->DeleteBackgroundById(id);
      lyt_->SetEditCanvas(savedEdit_);
      lyt_ = nullptr;
    }
    StartedProgramMenus::TearDown();
  }

  Handle Doc() { return view_->GetCurrentCanvasDocRecord(); }
  CDrawingWnd* Slide() { return view_->GetCurrentCanvasWnd(TRUE); }
  int16_t Common() { return Doc() ? DocRecordOf(Doc())->backgroundPageId : int16_t(-1); }
  // A background page of the document beside the common one, named.
  int16_t AddBackground(const QString& name) {
    const int16_t id = lyt_->CreateBackground(0, 0);
    EXPECT_GT(id, 0);
    made_.push_back(id);
    SetLayoutPageName(Doc(), id, name);
    return id;
  }
  QString NameOf(int16_t id) { return LayoutPageName(Doc(), id); }
  int16_t SlideBackground() {
    Handle link = GetPortSelectionRecord(Slide()->GetCanvas()->GetPort());
    return link && *link ? pwbytes::GetI16LE(*link + kPageLinkBackgroundId) : int16_t(-1);
  }
  // The notices posted to the view, as (code, value), taken from the queue.
  std::vector<std::pair<int, int>> Notices() {
    std::vector<std::pair<int, int>> out;
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, view_->m_hWnd, PWM_NAVIGATORNOTIFY, PWM_NAVIGATORNOTIFY, PM_REMOVE))
      out.push_back({int(msg.wParam), int(msg.lParam)});
    return out;
  }
  // Runs the dialog with work done on it while it is shown; the dialog's result.
  intptr_t Run(std::function<void(CBkndApplicator*)> work) {
    work_ = std::move(work);
    CBkndApplicator dialog(bk_);
    const intptr_t result = dialog.DoModal();
    work_ = nullptr;
    return result;
  }

  static int RowOf(CBkndApplicator* d, const QString& name) {
    const QList<QListWidgetItem*> found = d->List()->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? -1 : d->List()->row(found.front());
  }
  static QPoint CentreOf(CBkndApplicator* d, int row) {
    return d->List()->visualItemRect(d->List()->item(row)).center();
  }
  static void ClickRow(CBkndApplicator* d, int row) {
    ASSERT_GE(row, 0);
    QTest::mouseClick(d->List()->viewport(), Qt::LeftButton, {}, CentreOf(d, row));
  }
  static QPushButton* Button(CBkndApplicator* d, int id) { return qobject_cast<QPushButton*>(d->GetDlgItem(id)); }
  // A press on the row, a move that starts the drag, then the dialog's own mouse to a point of
  // the screen and released there.
  static void DragRowTo(CBkndApplicator* d, int row, const QPoint& global) {
    QWidget* viewport = d->List()->viewport();
    const QPoint from = CentreOf(d, row);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(12, 0));
    ASSERT_TRUE(d->IsDragging());
    QWidget* dialog = d->GetSafeWidget();
    EXPECT_EQ(QWidget::mouseGrabber(), dialog) << "the dialog holds the mouse";
    QTest::mouseMove(dialog, dialog->mapFromGlobal((viewport->mapToGlobal(from) + global) / 2));
    QTest::mouseMove(dialog, dialog->mapFromGlobal(global));
    QTest::mouseRelease(dialog, Qt::LeftButton, {}, dialog->mapFromGlobal(global));
    EXPECT_FALSE(d->IsDragging());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  }
  static QLabel* DragImage() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == QStringLiteral("backgroundDragImage")) return qobject_cast<QLabel*>(top);
    return nullptr;
  }

  CBkDrawingWnd* bk_ = nullptr;
  CLytDoc* lyt_ = nullptr;
  CPWCanvas* savedEdit_ = nullptr;
  std::vector<int16_t> made_;
  std::function<void(CBkndApplicator*)> work_;
  QPoint shownAt_;
};

TEST_F(BkApplicatorTest, ThumbnailsTakeTheLongerSideOfTheViewsPageAs96Pixels) {
  const struct {
    int width, height;  // thousandths of an inch
    QSize thumb;
  } cases[] = {{11000, 8500, {96, 74}}, {8500, 11000, {74, 96}}, {5000, 5000, {96, 96}}, {20000, 1000, {96, 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    Slide()->SetPageSize(c.width, c.height, TRUE);
    QSize listed, icon;
    Run([&](CBkndApplicator* d) {
      listed = d->Images().GetImageSize();
      icon = d->Images().GetImage(0).size();
    });
    EXPECT_EQ(listed, c.thumb);
    EXPECT_EQ(icon, c.thumb);
  }
  // The view's page of 11 by 8.5 inches is 1056 by 816 pixels.
  Slide()->SetPageSize(11000, 8500, TRUE);
  EXPECT_EQ(CBkndApplicator::ThumbnailSizeFor(QSize(1056, 816)), QSize(96, 74));
  const SIZE extent = Slide()->GetExtent(FALSE);
  EXPECT_EQ(QSize(extent.cx, extent.cy), QSize(1056, 816));
}

TEST_F(BkApplicatorTest, EveryBackgroundIsListedByNameTheCommonAndTheBlankOnesToo) {
  const int16_t zeta = AddBackground(QStringLiteral("zeta"));
  const int16_t alpha = AddBackground(QStringLiteral("Alpha"));
  // The program's document has its common and its blank background.
  const int count = bk_->GetBackgroundCount(0);
  ASSERT_EQ(count, bk_->GetBackgroundCount(kBackgroundListExclusion) + 1) << "one blank background";
  const Rect portBefore = bk_->GetCanvas()->GetPort()->portRect;
  Handle drawingBefore = GetPortWindowRecord(bk_->GetCanvas()->GetPort());
  QStringList names;
  std::vector<int16_t> ids;
  int images = 0;
  bool applyEnabled = true;
  Run([&](CBkndApplicator* d) {
    for (int i = 0; i < d->List()->count(); ++i) {
      names << d->List()->item(i)->text();
      ids.push_back(WindowRecordOf(d->GetItemDrawing(i))->pageId);
      EXPECT_FALSE(d->List()->item(i)->icon().isNull());
    }
    images = d->Images().GetImageCount();
    applyEnabled = Button(d, kBkApplicatorApply)->isEnabled();
  });
  ASSERT_EQ(int(names.size()), count);
  EXPECT_EQ(images, count);
  EXPECT_TRUE(names.contains(QStringLiteral("共通の背景"))) << names.join(u',').toStdString();
  // The blank one by its flag: the sample's page carries no name.
  EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [&](int16_t id) {
              return WindowRecordOf(GetPageWindowRecord(Doc(), id))->flags & kWindowBlankBackground;
            }), 1);
  QStringList sorted = names;
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(names, sorted) << "listed by name";
  EXPECT_EQ(ids[names.indexOf(QStringLiteral("Alpha"))], alpha);
  EXPECT_EQ(ids[names.indexOf(QStringLiteral("zeta"))], zeta);
  EXPECT_EQ(ids[names.indexOf(QStringLiteral("共通の背景"))], Common());
  EXPECT_FALSE(applyEnabled) << "nothing chosen yet";
  // The background window's canvas lent its port for the thumbnails and has it back as it was.
  const Rect portAfter = bk_->GetCanvas()->GetPort()->portRect;
  EXPECT_EQ(std::vector<int>({portAfter.top, portAfter.left, portAfter.bottom, portAfter.right}),
            std::vector<int>({portBefore.top, portBefore.left, portBefore.bottom, portBefore.right}));
  EXPECT_EQ(GetPortWindowRecord(bk_->GetCanvas()->GetPort()), drawingBefore);
}

TEST_F(BkApplicatorTest, ApplyWaitsForAChoiceThenLinksTheSlideAndTellsTheView) {
  const int16_t other = AddBackground(QStringLiteral("Other"));
  ASSERT_EQ(SlideBackground(), Common());
  Run([&](CBkndApplicator* d) {
    QPushButton* apply = Button(d, kBkApplicatorApply);
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(SlideBackground(), Common()) << "a grey button does nothing";
    ClickRow(d, RowOf(d, QStringLiteral("Other")));
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(SlideBackground(), other);
    EXPECT_FALSE(apply->isEnabled()) << "until the next choice";
    EXPECT_FALSE(d->IsSelectionChanged());
  });
  EXPECT_EQ(Notices(), (std::vector<std::pair<int, int>>{{8, 0}}));
}

TEST_F(BkApplicatorTest, OkAppliesOnlyAChoiceNotAppliedYetAndADoubleClickApplies) {
  AddBackground(QStringLiteral("Other"));
  const int16_t third = AddBackground(QStringLiteral("Third"));
  const QString common = NameOf(Common());
  // OK without a choice.
  EXPECT_EQ(Run([&](CBkndApplicator* d) { QTest::mouseClick(Button(d, IDOK), Qt::LeftButton); }), IDOK);
  EXPECT_EQ(SlideBackground(), Common());
  EXPECT_TRUE(Notices().empty());
  // OK after the choice was applied applies nothing more.
  Run([&](CBkndApplicator* d) {
    ClickRow(d, RowOf(d, QStringLiteral("Other")));
    QTest::mouseClick(Button(d, kBkApplicatorApply), Qt::LeftButton);
    // Linked back behind the dialog's back: an OK that applied again would show.
    Slide()->GetCanvas()->SetPageBackground(Common());
    QTest::mouseClick(Button(d, IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(SlideBackground(), Common()) << "OK did not apply again";
  EXPECT_EQ(Notices().size(), 1u);
  // OK after a new choice applies it.
  Run([&](CBkndApplicator* d) {
    ClickRow(d, RowOf(d, QStringLiteral("Third")));
    QTest::mouseClick(Button(d, IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(SlideBackground(), third);
  EXPECT_EQ(Notices().size(), 1u);
  // Cancel after a choice applies nothing; a double click applies at once.
  Run([&](CBkndApplicator* d) {
    ClickRow(d, RowOf(d, QStringLiteral("Other")));
    QTest::mouseClick(Button(d, IDCANCEL), Qt::LeftButton);
  });
  EXPECT_EQ(SlideBackground(), third);
  Run([&](CBkndApplicator* d) {
    // As a double click comes: a click, then the second press.
    const QPoint at = CentreOf(d, RowOf(d, common));
    QTest::mouseClick(d->List()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(d->List()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(SlideBackground(), Common());
  });
  EXPECT_EQ(Notices().size(), 1u);
}

TEST_F(BkApplicatorTest, ADragAppliesOnlyWhenReleasedOverTheViewOutsideTheDialog) {
  const int16_t other = AddBackground(QStringLiteral("Other"));
  QWidget* viewWidget = pwmessages::WindowWidget(view_->m_hWnd);
  ASSERT_NE(viewWidget, nullptr);
  const QPoint onView = viewWidget->mapToGlobal(viewWidget->rect().center());
  Run([&](CBkndApplicator* d) {
    const int row = RowOf(d, QStringLiteral("Other"));
    ClickRow(d, row);
    QWidget* dialog = d->GetSafeWidget();
    ASSERT_FALSE(dialog->frameGeometry().contains(onView)) << "the view lies beside the dialog";
    // Inside the dialog.
    DragRowTo(d, row, dialog->mapToGlobal(QPoint(dialog->width() - 20, dialog->height() - 20)));
    EXPECT_EQ(SlideBackground(), Common());
    // Outside both.
    DragRowTo(d, row, dialog->frameGeometry().bottomRight() + QPoint(30, 30));
    EXPECT_EQ(SlideBackground(), Common());
    // The drag image follows the mouse and goes with the release.
    QWidget* viewport = d->List()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, CentreOf(d, row));
    QTest::mouseMove(viewport, CentreOf(d, row) + QPoint(12, 0));
    QTest::mouseMove(dialog, dialog->mapFromGlobal(onView));
    QLabel* image = DragImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isVisible());
    EXPECT_TRUE(image->geometry().contains(onView));
    QTest::mouseRelease(dialog, Qt::LeftButton, {}, dialog->mapFromGlobal(onView));
    EXPECT_EQ(SlideBackground(), other);
  });
  EXPECT_EQ(Notices(), (std::vector<std::pair<int, int>>{{8, 0}}));
  EXPECT_EQ(DragImage(), nullptr) << "the drag image is gone";
}

}  // namespace

// The person's way, on a document of two slides: a rectangle drawn on a new background, the
// dialog opened from the menu with the thumbnails drawn, the background dragged onto the second
// slide; then Ctrl+B opens it again.
TEST_F(BkApplicatorTest, FromTheMenuAThumbnailDraggedOntoTheViewGivesTheSlideItsBackground) {
  while (view_->GetCanvasCount() < 2) {
    const int before = view_->GetCanvasCount();
    ASSERT_TRUE(Choose(QStringLiteral("挿入"), kCmdNewCanvas));
    ASSERT_GT(view_->GetCanvasCount(), before);
  }
  pwmessages::SendMessage(view_->m_hWnd, PWM_SELECTCANVAS, 1, 0);
  Settle();
  ASSERT_EQ(view_->GetCurrentCanvasIndex(), 1);
  const int16_t boxed = AddBackground(QStringLiteral("四角"));
  // The rectangle drawn with the tool while the background is edited.
  bk_->EditBackground(boxed);
  Settle();
  ASSERT_TRUE(bk_->IsEditing());
  bk_->SetSnapToGrid(FALSE, FALSE);
  Main()->GetPaletteBar()->SetCurrentTool(kToolRectangle);
  QWidget* canvas = bk_->GetWidget();
  const QPoint from(150, 120), to(650, 500);
  pwtest::DragWhileTracked(canvas, from, {(from + to) / 2, to});
  Handle boxedDrawing = GetPageWindowRecord(Doc(), boxed);
  const auto objects = [&] {
    Handle list = pwbytes::FromSlot<char*>(WindowRecordOf(boxedDrawing)->objectList);
    return list && *list ? ObjectListHeaderOf(list)->count : 0;
  };
  pwtest::PumpUntil([&] { return objects() != 0; });
  ASSERT_EQ(objects(), 1);
  ASSERT_TRUE(Choose(kBackground, kCmdEndBackgroundEdit));
  ASSERT_FALSE(bk_->IsEditing());
  ASSERT_NE(SlideBackground(), boxed);
  // The rectangle's left edge, below what the slide itself holds there.
  const QPoint edge(from.x(), (from.y() + to.y()) / 2 + 100);
  const auto edgeShown = [&] {
    const QImage image = Slide()->GetWidget()->grab().toImage();
    const QColor paper = image.pixelColor(edge - QPoint(12, 0));
    bool drawn = false;
    for (int dx = -1; dx <= 1; ++dx) drawn = drawn || image.pixelColor(edge + QPoint(dx, 0)) != paper;
    return drawn;
  };
  EXPECT_FALSE(edgeShown());
  Notices();

  bool opened = false;
  work_ = [&](CBkndApplicator* d) {
    opened = true;
    const int row = RowOf(d, QStringLiteral("四角"));
    ASSERT_GE(row, 0);
    // The rectangle shows in its thumbnail, dark edge on the white page; the blank page is plain.
    const QImage thumb = d->List()->item(row)->icon().pixmap(d->ThumbnailSize()).toImage();
    int dark = 0;
    for (int y = 2; y < thumb.height() - 2; ++y)
      for (int x = 2; x < thumb.width() - 2; ++x) dark += qGray(thumb.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20) << "the rectangle is drawn";
    // Seen where the program shows it, then moved beside the view for the drag.
    const QString shots = qEnvironmentVariable("PW_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
      const QPoint aside = d->GetSafeWidget()->pos();
      d->GetSafeWidget()->move(shownAt_);
      QTest::qWait(300);  // for a person to look at the screen; nothing reads state after it
      QGuiApplication::primaryScreen()->grabWindow(0).save(shots + QStringLiteral("/background_applicator.png"));
      d->GetSafeWidget()->move(aside);
      pwtest::WaitUntil([d, aside] { return d->GetSafeWidget()->pos() == aside; });
    }
    ClickRow(d, row);
    QWidget* viewWidget = pwmessages::WindowWidget(view_->m_hWnd);
    DragRowTo(d, row, viewWidget->mapToGlobal(viewWidget->rect().center()));
    QTest::mouseClick(Button(d, IDOK), Qt::LeftButton);
  };
  // Clicked without the program's loop after it, so that the notice is still waiting.
  QMenu* menu = OpenSubmenu(OpenMenu(kChart), kBackground);
  QAction* item = ItemOf(menu, kCmdApplyBackground);
  ASSERT_TRUE(item && item->isEnabled());
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  EXPECT_TRUE(opened);
  EXPECT_EQ(SlideBackground(), boxed);
  EXPECT_EQ(pwbytes::GetI16LE(*GetPortSelectionRecord(view_->GetCanvasWndAt(0)->GetCanvas()->GetPort()) +
                              kPageLinkBackgroundId),
            Common())
      << "the first slide keeps its background";
  EXPECT_EQ(Notices(), (std::vector<std::pair<int, int>>{{8, 0}}));
  Settle();
  EXPECT_TRUE(edgeShown()) << "the slide shows its new background";
  // The slide shows the background's rectangle behind its own objects.
  if (const QString shots = qEnvironmentVariable("PW_SCREENSHOT_DIR"); !shots.isEmpty()) {
    QTest::qWait(300);  // for a person to look at the screen; nothing reads state after it
    QGuiApplication::primaryScreen()->grabWindow(0).save(shots + QStringLiteral("/background_applied.png"));
  }

  opened = false;
  work_ = [&](CBkndApplicator*) { opened = true; };
  EXPECT_EQ(pwmfc::BoundShortcutCommand(Main()->Window(), QKeySequence(Qt::CTRL | Qt::Key_B)), kCmdApplyBackground);
  // The key goes to the main window, active again after the dialog.
  Main()->Window()->activateWindow();
  (void)QTest::qWaitForWindowActive(Main()->Window(), 500);  // the shortcut is bound to the window either way
  QTest::keyClick(Main()->Window(), Qt::Key_B, Qt::ControlModifier);
  pwtest::WaitUntil([&] { return opened; });
  EXPECT_TRUE(opened) << "Ctrl+B";
  work_ = nullptr;
}
