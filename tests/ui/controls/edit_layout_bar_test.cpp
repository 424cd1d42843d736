// The layout edit bar with a fake layout window, layout editing view and owner frame: the zoom
// steps it asks for, the press-and-hold zoom menu, the label's width, the background messages
// and the layout list.
#include "ui/controls/edit_layout_bar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "core/pwmessages.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"
#include "platform/input/input.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/timers.h"
#include "platform/messages/window.h"
#include "platform/mfc/document.h"
#include "platform/uisink/uisink.h"
#include "tests/ui/controls/bars_fixture.h"
#include "ui/controls/flat_combo.h"
#include "ui/layout/bk_menu_button.h"
#include "ui/layout/layout_window.h"

namespace pwtest {
namespace {

// What a pop-up menu showed: its item texts (separators as "-") and whether each was enabled.
struct MenuSeen {
  // Entry i here and entry i of enabled describe the same action; separators take a place in both.
  QStringList texts;
  std::vector<bool> enabled;
  bool opened = false;
};

// Looks at the pop-up menus the bar tracks (the program's menus answer through the modal hook)
// and chooses nothing.
class MenuWatch {
 public:
  // Installs the hook for as long as this object lives. The hook captures this object, so the
  // destructor has to put the old hook back before seen disappears.
  MenuWatch() {
    old_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      // Requests with another name get no answer here.
      if (r.name != QStringLiteral("PWContextMenu")) return std::nullopt;
      auto* menu = static_cast<PWContextMenu*>(r.dialog);
      // Starts afresh for each menu, so seen describes the latest one and not a mixture of
      // several.
      seen = MenuSeen{};
      seen.opened = true;
      for (QAction* a : menu->actions()) {
        seen.texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        seen.enabled.push_back(a->isEnabled());
      }
      return 0;
    });
  }
  ~MenuWatch() { pwui::SetModalHook(old_); }
  MenuSeen seen;

 private:
  pwui::ModalHook old_;
};

// Puts the bar of a real layout window between two fake windows: a view that answers zoom
// questions and an owner that records what it is sent. Flags choose whether the fakes answer by
// themselves or pass the zoom on to the layout window.
class EditLayoutBarTest : public BarsFixture {
 protected:
  void SetUp() override {
    BarsFixture::SetUp();
    pwmessages::WindowSpec viewSpec;
    viewSpec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      // With answerZoom_ off the question falls through to the default procedure, which stands for
      // a view that cannot tell its zoom.
      if (message != PWM_GETZOOM || !answerZoom_) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
      // In the round-trip test the answer comes from the layout window, so it reflects the zoom
      // last applied rather than the fixed zoom_.
      if (throughLayout_) return layout_.OnGetZoom(reinterpret_cast<double*>(lParam));
      *reinterpret_cast<double*>(lParam) = zoom_;
      return 1;
    };
    pwmessages::WindowSpec ownerSpec;
    ownerSpec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      // Recorded whether or not it is passed on: wParam is the wanted percentage and lParam the
      // one it starts from.
      if (message == PWM_SETZOOM) zooms_.push_back({int(wParam), int(lParam)});
      if (message == PWM_SETZOOM && throughLayout_) layout_.OnSetZoom(int(wParam), int(lParam));
      if (message == WM_COMMAND) commands_.push_back(wParam);
      if (message == PWM_RELAYOUTBAR || message == PWM_BARFLOATING) notices_.push_back({message, wParam});
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    view_.m_hWnd = pwmessages::CreateNativeWindow(viewSpec);
    owner_.m_hWnd = pwmessages::CreateNativeWindow(ownerSpec);
    // Makes the fake view reachable through the owner frame, from which the bar gets its view.
    owner_.SetActiveView(&view_);
    // The program's own layout window, editing: its editing bar is the bar under test.
    ASSERT_TRUE(layout_.LoadFrame());
    // The view has to be added before it can be switched to, and the bar is fetched after the
    // switch, when the layout window is editing.
    layout_.AddView(&editView_, kLytEditViewCtrlId);
    layout_.SwitchView(&editView_);
    ASSERT_EQ(GetLayoutWindow(), &layout_);
    // The bar belongs to the layout window; this pointer is borrowed and is not deleted by the
    // fixture.
    bar_ = dynamic_cast<CEditLayoutBar*>(layout_.GetBar(1));
    ASSERT_NE(bar_, nullptr);
    // Replaces the bar's owner, so that its requests reach the recording window procedure.
    bar_->SetOwner(&owner_);
    layout_.Widget()->resize(900, 300);
    layout_.Widget()->show();
    QApplication::processEvents();
    // The layout is given the size the tool bar really has, and pending events are processed so
    // that widget sizes are settled before a test measures them.
    bar_->GetToolBar()->resize(800, 30);
    bar_->LayoutEmbeddedControls(SIZE{800, 30});
    QApplication::processEvents();
  }
  // Resets what outlives a single test, the static zoom mode and the input source, then takes the
  // view out of the layout window and clears the links before the windows are destroyed.
  void TearDown() override {
    CLytEditView::SetZoomMode(0);
    // The scripted source is a local variable of the test that installs it, so it must not stay
    // installed after that test.
    pwinput::InstallSource(nullptr);
    layout_.RemoveView(&editView_);
    owner_.SetActiveView(nullptr);
    for (HWND* w : {&view_.m_hWnd, &owner_.m_hWnd}) {
      pwmessages::DestroyWindow(*w);
      *w = 0;
    }
    BarsFixture::TearDown();
  }
  // Gives null when the command has no action or its widget is not a tool button, so callers
  // assert on the result before using it.
  QToolButton* Button(UINT id) {
    QAction* action = bar_->GetButtonAction(bar_->CommandToIndex(id));
    return action ? qobject_cast<QToolButton*>(bar_->GetToolBar()->widgetForAction(action)) : nullptr;
  }
  QAction* Action(UINT id) { return bar_->GetButtonAction(bar_->CommandToIndex(id)); }
  // Takes just the given message for the given window and leaves the rest of the queue alone.
  std::vector<MSG> Posted(HWND hwnd, UINT message) {
    std::vector<MSG> taken;
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, hwnd, message, message, PM_REMOVE)) taken.push_back(msg);
    return taken;
  }

  CView view_;
  CFrameWnd owner_;
  CLytEditView editView_;  // before the window, which lets its views go when it ends
  CLayoutWindow layout_;
  CEditLayoutBar* bar_ = nullptr;
  double zoom_ = 1.0;
  bool answerZoom_ = true;
  bool throughLayout_ = false;  // the owner and view pass the zoom on to the layout window
  std::vector<std::pair<int, int>> zooms_;
  std::vector<WPARAM> commands_;
  std::vector<std::pair<UINT, WPARAM>> notices_;
};

TEST_F(EditLayoutBarTest, TheSpinnerStepsFromTheViewsZoom) {
  ASSERT_NE(bar_->GetZoomSpinner(), nullptr);
  EXPECT_TRUE(bar_->GetZoomSpinner()->isVisible());
  using Zooms = std::vector<std::pair<int, int>>;
  struct Row {
    double zoom;
    int steps;
    Zooms sent;
  } rows[] = {{1.0, 1, {{150, 100}}}, {1.0, -1, {{75, 100}}}, {4.0, 1, {}},
              {0.25, -1, {}},         {5.0, 1, {}},          {5.0, -1, {{200, 400}}},
              {0.9, 1, {{150, 100}}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.zoom << " by " << r.steps);
    zoom_ = r.zoom;
    zooms_.clear();
    bar_->GetZoomSpinner()->stepBy(r.steps);
    EXPECT_EQ(zooms_, r.sent);
  }
  // Without an answer from the view nothing is asked.
  answerZoom_ = false;
  zooms_.clear();
  // Calling the handler directly shows its result as well: FALSE, with no message sent, because
  // there is no zoom to step from.
  EXPECT_FALSE(bar_->OnSpinDelta(1));
  EXPECT_TRUE(zooms_.empty());
}

// The whole round: the spinner asks the view, the layout window takes the new zoom, the bar shows
// it and the next step starts from there.
TEST_F(EditLayoutBarTest, EachStepStartsFromTheZoomTheLayoutWindowTook) {
  // From here the owner applies each request to the layout window and the view answers from it,
  // closing the loop.
  throughLayout_ = true;
  ASSERT_DOUBLE_EQ(editView_.GetZoomFactor(), 1.0);
  // The spin column is the zero-based place in the nine steps, so 150, 200 and 400 are 6, 7 and 8.
  // The fourth row steps up at the top and must change nothing; the last shows that stepping down
  // still works from there.
  struct Row {
    int steps;
    double factor;
    const char* text;
    int spin;
  } rows[] = {{1, 1.5, "150%", 6}, {1, 2.0, "200%", 7}, {1, 4.0, "400%", 8}, {1, 4.0, "400%", 8},
              {-1, 2.0, "200%", 7}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    bar_->GetZoomSpinner()->stepBy(r.steps);
    EXPECT_DOUBLE_EQ(editView_.GetZoomFactor(), r.factor);
    EXPECT_EQ(bar_->GetZoomField()->text(), QString::fromLatin1(r.text));
    EXPECT_EQ(bar_->GetZoomSpinner()->value(), r.spin);
  }
}

TEST_F(EditLayoutBarTest, ATypedZoomMovesTheSpinnerAndGoesToTheOwner) {
  CPWZoomEdit* field = bar_->GetZoomField();
  ASSERT_NE(field, nullptr);
  // 50% is the third step, index 2. It is also the starting zoom that the typed value is reported
  // against.
  bar_->SetZoomPercentage(0.5);
  ASSERT_EQ(bar_->GetZoomSpinner()->value(), 2);
  zooms_.clear();
  field->setFocus();
  // Selecting everything makes the typed digits replace the old text instead of being added to it.
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("90"));
  // Return commits the text. The owner is sent 90 exactly as typed, while the spinner, which has
  // no place for 90, moves to index 5, the 100 step.
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(zooms_, (std::vector<std::pair<int, int>>{{90, 50}}));
  EXPECT_EQ(bar_->GetZoomSpinner()->value(), 5) << "the first step not smaller than 90";
}

// The text shows the true zoom and the spinner the nearest step at or above it, limited to the
// last: 5.0 reads 500% but sits at index 8.
TEST_F(EditLayoutBarTest, AZoomIsShownWithItsStep) {
  struct Row {
    double factor;
    const char* text;
    int step;
  } rows[] = {{1.0, "100%", 5}, {5.0, "500%", 8}, {0.9, "90%", 5}, {0.25, "25%", 0}, {4.0, "400%", 8}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.factor);
    bar_->SetZoomPercentage(r.factor);
    EXPECT_EQ(bar_->GetZoomField()->text(), QString::fromLatin1(r.text));
    EXPECT_EQ(bar_->GetZoomSpinner()->value(), r.step);
    // The field remembers the real percentage, not the step's, so 0.9 gives 90 although the
    // spinner points at 100.
    EXPECT_EQ(bar_->GetZoomField()->GetCurrentPercentage(), int(r.factor * 100));
  }
}

// A left press starts a timer, and the menu opens when the timer fires with the button still down.
// With the zoom tool already on, the bar also sends the zoom-off command.
TEST_F(EditLayoutBarTest, HoldingTheZoomButtonOpensTheZoomMenu) {
  QToolButton* zoom = Button(kLayoutBarZoom);
  ASSERT_NE(zoom, nullptr);
  // Supplies the button state and cursor position that the timer handler sees. Qt's simulated
  // press starts the timer but does not feed this source, so the test drives both.
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  const QPoint centre = zoom->mapToGlobal(zoom->rect().center());
  // The position is in screen coordinates and lies on the button, so the pointer is over it when
  // the timer fires.
  input.SetCursor(centre.x(), centre.y());

  struct Row {
    const char* what;
    bool held;
    int zoomTool;
    bool opened;
    bool zoomOff;
  } rows[] = {{"held", true, 0, true, false},
              {"released before the timer", false, 0, false, false},
              {"held with the zoom tool on", true, 1, true, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CLytEditView::SetZoomMode(r.zoomTool);
    input.Press(VK_LBUTTON);
    QTest::mousePress(zoom, Qt::LeftButton);
    ASSERT_NE(bar_->GetHoldTimer(), 0u);
    // Releasing does not cancel the timer; it is still there to be fired below. The handler has to
    // notice that the button is up and open no menu.
    if (!r.held) {
      input.Release(VK_LBUTTON);
      QTest::mouseRelease(zoom, Qt::LeftButton);
    }
    MenuWatch watch;
    const MenuSeen& seen = watch.seen;
    // Fires the timer at once, so the test does not depend on real time.
    ASSERT_TRUE(pwmessages::FireTimerNow(bar_->m_hWnd, kLayoutBarHoldTimer));
    pwmessages::DispatchWaiting();
    EXPECT_EQ(bar_->GetHoldTimer(), 0u) << "the timer fires once";
    EXPECT_EQ(seen.opened, r.opened);
    if (r.opened) {
      // Nine zoom steps, a separator and one more entry make 11. The zoom-off entry belongs to the
      // view's version of the menu and must be missing here.
      EXPECT_EQ(seen.texts.size(), 11) << seen.texts.join(u'|').toStdString();
      EXPECT_EQ(seen.texts.count(QStringLiteral("-")), 1);
      EXPECT_FALSE(seen.texts.contains(QStringLiteral("ズーム解除")));
      EXPECT_TRUE(seen.texts.first().startsWith(QStringLiteral("25%")));
    }
    pwmessages::DispatchWaiting();
    // The wParam of WM_COMMAND has the command in its low word and the notification code, here 1,
    // in its high word.
    const WPARAM off = WPARAM(kLayoutBarZoomOff | (1u << 16));
    EXPECT_EQ(std::count(commands_.begin(), commands_.end(), off), r.zoomOff ? 1 : 0);
    // A held row lets go after the menu has been checked, so the next row begins with the button
    // up in both Qt and the scripted source.
    if (r.held) {
      input.Release(VK_LBUTTON);
      QTest::mouseRelease(zoom, Qt::LeftButton);
    }
    commands_.clear();
  }
}

// A right press needs no timer: the menu is looked for right after the press, and the other
// buttons must not open it.
TEST_F(EditLayoutBarTest, ARightPressOpensTheZoomMenuOnlyOnTheZoomButton) {
  struct Row {
    UINT button;
    bool opened;
  } rows[] = {{kLayoutBarZoom, true}, {kLayoutBarTitle, false}, {kLayoutBarEndEditing, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.button);
    QToolButton* button = Button(r.button);
    ASSERT_NE(button, nullptr);
    MenuWatch watch;
    const MenuSeen& seen = watch.seen;
    QTest::mousePress(button, Qt::RightButton);
    EXPECT_EQ(seen.opened, r.opened);
    if (r.opened) {
      EXPECT_EQ(seen.texts.size(), 11);
    }
  }
}

// With TRUE the builder puts the zoom-off entry and a separator in front, turning the 11 entries
// of the button's menu into 13.
TEST_F(EditLayoutBarTest, TheViewsZoomMenuStartsWithZoomOff) {
  for (bool pressed : {false, true}) {
    SCOPED_TRACE(pressed);
    // The menu is built after the state is set, since the state decides whether the first entry is
    // enabled.
    bar_->SetZoomButtonPressed(pressed);
    PWContextMenu menu;
    ASSERT_TRUE(bar_->BuildZoomMenu(menu, TRUE));
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 13);
    EXPECT_EQ(PWContextMenu::CommandOf(items[0]), kLayoutBarZoomOff);
    EXPECT_EQ(items[0]->isEnabled(), pressed) << "grey unless the zoom button is pressed";
    EXPECT_TRUE(items[1]->isSeparator());
    // The nine steps sit at places 2 to 10 and have consecutive commands, 32935 to 32943, so a
    // command's offset from 32935 is the step's index.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(PWContextMenu::CommandOf(items[2 + i]), UINT(32935 + i));
    EXPECT_TRUE(items[11]->isSeparator());
    EXPECT_EQ(PWContextMenu::CommandOf(items[12]), 32944u);
  }
}

// Clicks another button first to show that the look does not follow just any click, then the zoom
// button, whose look must flip.
TEST_F(EditLayoutBarTest, OnlyTheZoomButtonsOwnClickChangesItsLook) {
  QAction* zoom = Action(kLayoutBarZoom);
  ASSERT_NE(zoom, nullptr);
  const bool before = zoom->isChecked();
  QTest::mouseClick(Button(kLayoutBarTitle), Qt::LeftButton);
  EXPECT_EQ(zoom->isChecked(), before) << "a placeholder button leaves the zoom look alone";
  QTest::mouseClick(Button(kLayoutBarZoom), Qt::LeftButton);
  EXPECT_NE(zoom->isChecked(), before);
  // The click on the zoom button started the hold timer, which is removed here so that it cannot
  // fire later.
  pwmessages::KillTimer(bar_->m_hWnd, kLayoutBarHoldTimer);
}

TEST_F(EditLayoutBarTest, TheLabelTakesTheRestOnlyWhenDockedAcross) {
  QToolBar* tools = bar_->GetToolBar();
  // Adds up the preferred widths of the visible widgets apart from the label, which is the space
  // the label cannot have.
  int others = 0;
  for (QAction* a : tools->actions())
    if (QWidget* w = tools->widgetForAction(a); a->isVisible() && w && w != bar_->GetEditLabel())
      others += w->sizeHint().width();
  // The bar counts 2 pixels more than the 800 it was given.
  EXPECT_EQ(bar_->GetAvailableSize().cx, 802);
  // The label gets what is left after the other widgets and a margin of 4: if they took 300, it
  // would be 802 - 4 - 300 = 498.
  EXPECT_EQ(bar_->GetLabelWidth() + others, 802 - 4);
  QApplication::processEvents();
  EXPECT_LE(bar_->GetEditLabel()->width(), bar_->GetLabelWidth());
  EXPECT_GT(bar_->GetEditLabel()->width(), 100) << "the label stretches";
  for (UINT id : {kLayoutBarZoom, kLayoutBarEndEditing})
    EXPECT_TRUE(Button(id)->isVisible()) << id << " stays in the bar, not in its overflow";
  EXPECT_TRUE(bar_->GetZoomSpinner()->isVisible());
  for (DWORD side : {CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT, DWORD(CBRS_ALIGN_TOP | CBRS_FLOATING)}) {
    SCOPED_TRACE(side);
    // Clears every side bit and the floating bit before setting the wanted ones, so no earlier
    // side remains in the style. Floating counts as not docked across even though the top bit is
    // set with it.
    bar_->SetBarStyle((bar_->GetBarStyle() & ~DWORD(CBRS_ALIGN_ANY | CBRS_FLOATING)) | side);
    bar_->LayoutEmbeddedControls(SIZE{800, 30});
    EXPECT_EQ(bar_->GetLabelWidth(), 1);
  }
  // Too narrow a bar leaves the label 1 pixel wide too.
  bar_->SetBarStyle((bar_->GetBarStyle() & ~DWORD(CBRS_ALIGN_ANY | CBRS_FLOATING)) | CBRS_ALIGN_TOP);
  // With 100 pixels the rest would be negative, so the width is held at 1.
  bar_->LayoutEmbeddedControls(SIZE{100, 30});
  EXPECT_EQ(bar_->GetLabelWidth(), 1);
}

TEST_F(EditLayoutBarTest, FloatingAndDockingAgainTellTheOwner) {
  // Delivers what SetUp left waiting, so that the cleared list holds only notices caused by the
  // rows.
  pwmessages::DispatchWaiting();
  notices_.clear();
  const DWORD docked = bar_->GetBarStyle() & ~DWORD(CBRS_FLOATING);
  // The message carries the address of the CControlBar part. Casting before turning it into a
  // number matters, because a base class part may lie at another address than the whole object.
  const auto self = reinterpret_cast<WPARAM>(static_cast<CControlBar*>(bar_));
  // Each row starts from the style the previous one left, so the order counts: docked to floating,
  // floating back to docked, then a change of side while docked, which sends neither notice.
  struct Row {
    DWORD style;
    std::vector<std::pair<UINT, WPARAM>> told;
  } rows[] = {{docked | CBRS_FLOATING, {{PWM_BARFLOATING, self}}},
              {docked, {{PWM_RELAYOUTBAR, self}}},
              {(docked & ~DWORD(CBRS_ALIGN_TOP)) | CBRS_ALIGN_LEFT, {}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.style);
    bar_->SetBarStyle(r.style);
    pwmessages::DispatchWaiting();
    EXPECT_EQ(notices_, r.told);
    notices_.clear();
  }
}

// The buffer takes 256 characters, 255 of the name and the terminating zero, so a name of 300 is
// cut to 255.
TEST_F(EditLayoutBarTest, TheBackgroundNameIsCopiedUpTo255Characters) {
  struct Row {
    int length;
    int copied;
  } rows[] = {{0, 0}, {12, 12}, {255, 255}, {300, 255}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.length);
    editView_.SetBackgroundTitle(QString(r.length, u'x'));
    char16_t buffer[256];
    // Filled with a visible character, so a terminator found at the right place must have been
    // written by the bar. This matters most for the empty name, where an untouched buffer would
    // otherwise look correct.
    std::fill(std::begin(buffer), std::end(buffer), u'?');
    EXPECT_EQ(pwmessages::SendMessage(bar_->m_hWnd, PWM_GETBACKGROUNDNAME, kLayoutBarBackground, LPARAM(buffer)), 1);
    EXPECT_EQ(std::char_traits<char16_t>::length(buffer), size_t(r.copied));
  }
  // Without a buffer the request is refused with 0 instead of the usual 1.
  EXPECT_EQ(pwmessages::SendMessage(bar_->m_hWnd, PWM_GETBACKGROUNDNAME, kLayoutBarBackground, 0), 0);
}

// An entry is checked when its item data is the background drawing that the layout names through
// its page link.
TEST_F(EditLayoutBarTest, TheBackgroundMenuIsCheckedByTheCurrentBackground) {
  PWContextMenu* menu = bar_->GetBackgroundMenu();
  ASSERT_NE(menu, nullptr);
  // A layout whose page link names a background drawing.
  Handle background = pwml_NewHandleClear(int32_t(sizeof(WindowRecord)));
  Handle layout = pwml_NewHandleClear(int32_t(sizeof(WindowRecord)));
  Handle link = pwml_NewHandleClear(kPageLinkRecordSize);
  // Builds the chain the bar follows: the layout's selection record points to the link, and the
  // link holds the background's slot at a fixed offset.
  pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing, pwbytes::ToSlot(background));
  WindowRecordOf(layout)->selectionRecord = pwbytes::ToSlot(link);
  menu->ContextMenuAddItem(MF_STRING, 11000, QStringLiteral("Blue"), -1);
  // Attaches the same handle to the entry, which is what the update compares with the layout's
  // background.
  menu->ContextMenuSetItemData(MF_BYCOMMAND, 11000, background);
  EXPECT_EQ(pwmessages::SendMessage(bar_->m_hWnd, PWM_UPDATEBACKGROUNDMENU, 0, LPARAM(menu)), 0) << "no layout yet";
  editView_.SetLayoutDrawing(layout);
  EXPECT_EQ(pwmessages::SendMessage(bar_->m_hWnd, PWM_UPDATEBACKGROUNDMENU, 0, LPARAM(menu)), 1);
  QAction* blue = menu->FindCommand(11000);
  ASSERT_NE(blue, nullptr);
  EXPECT_TRUE(blue->isChecked());
  // Checking Blue must leave this other entry unchecked.
  EXPECT_FALSE(menu->FindCommand(32791)->isChecked());
  // Its commands go to the view.
  const BOOL grids = CLytEditView::AreGridsShown();
  pwmessages::SendMessage(bar_->m_hWnd, WM_COMMAND, 32804, 0);
  EXPECT_NE(CLytEditView::AreGridsShown(), grids);
  // The grid setting is static and shared between views, so the command is sent a second time to
  // put it back for later tests.
  pwmessages::SendMessage(bar_->m_hWnd, WM_COMMAND, 32804, 0);
  // The view lets go of the layout before the handles are disposed, so that it does not keep a
  // reference to freed records.
  editView_.SetLayoutDrawing(nullptr);
  pwml_DisposeHandle(link);
  pwml_DisposeHandle(layout);
  pwml_DisposeHandle(background);
}

// The message carries the number stored with the chosen item, not its place in the list: index 1
// gives 9.
TEST_F(EditLayoutBarTest, AListChoicePostsTheLayoutToEdit) {
  CFlatCombo* list = bar_->GetLayoutList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->width(), kLayoutBarListWidth);
  list->addItem(QStringLiteral("Title"), 7);
  list->addItem(QStringLiteral("Two charts"), 9);
  EXPECT_FALSE(list->itemIcon(1).isNull()) << "each layout shows the list's image";
  // Raises the signal directly, as a user's choice would, without opening the list.
  Q_EMIT list->activated(1);
  // The request is read from the layout window's queue, not the owner's, and exactly one is
  // expected.
  const auto posted = Posted(layout_.m_hWnd, PWM_EDITLAYOUT);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].lParam, 9);
}

TEST_F(EditLayoutBarTest, ShownInAWindow) {
  bar_->SetZoomPercentage(1.5);
  bar_->GetLayoutList()->addItem(QStringLiteral("タイトルとグラフ"), 1);
  editView_.SetBackgroundTitle(QStringLiteral("共通の背景"));
  // The title was changed on the view, so the button is told to read it again before its text is
  // compared.
  bar_->GetBackgroundButton()->RefreshTitle();
  EXPECT_EQ(bar_->GetBackgroundButton()->text(), QStringLiteral("共通の背景"));
  QWidget* window = bar_->GetToolBar()->window();
  window->show();
  QApplication::processEvents();
  // PW_SHOT_DIR asks for a picture of the bar for a person to look at.
  if (const QString dir = qEnvironmentVariable("PW_SHOT_DIR"); !dir.isEmpty()) {
    EXPECT_TRUE(window->grab().save(dir + QStringLiteral("/layout_bar.png")));
  }
  // Visibility is checked on the shown window, after its events have been processed, so the list
  // must really have a place in the bar.
  EXPECT_TRUE(bar_->GetLayoutList()->isVisible());
}

}  // namespace
}  // namespace pwtest
