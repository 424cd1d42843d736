// The data window's edit bar: the field's width, the entries its hook reports with how they
// ended, the keys it keeps from the field, and the always-open button's images.
#include "ui/controls/edit_tool_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/messages/dispatch.h"
#include "core/pwmessages.h"
#include "platform/messages/window.h"

namespace {

// One PWM_EDITBARTEXT as the owner received it. The defaulted equality lets a test compare the
// whole vector, which checks count, order, text and reason at once.
struct Report {
  QString text;
  int reason;
  bool operator==(const Report&) const = default;
};

class EditToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwmessages::WindowSpec spec;
    // The owner window's procedure is the recorder for every test. A context menu request is noted
    // and still goes on to DefWindowProc, while an entry report ends here with 1. The lambda holds
    // this, so the window has to be destroyed before the fixture is.
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == PWM_BARSCONTEXTMENU) menuAt_.push_back(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      if (message != PWM_EDITBARTEXT) return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
      // wParam carries a pointer to zero-terminated UTF-16 text. fromUtf16 copies it during the
      // call, so the report stays valid whatever the sender does with its buffer afterwards.
      reports_.push_back({QString::fromUtf16(reinterpret_cast<const char16_t*>(wParam)), int(lParam)});
      return 1;
    };
    owner_ = pwmessages::CreateNativeWindow(spec);
    window_.resize(700, 80);
    auto* layout = new QVBoxLayout(&window_);
    layout->setContentsMargins(0, 0, 0, 0);
    ASSERT_TRUE(bar_.Create(&window_, owner_));
    layout->addWidget(bar_.GetToolBar());
    other_ = new QLineEdit(&window_);
    layout->addWidget(other_);
    window_.show();
    window_.activateWindow();
    // Focus only moves between widgets of an active window, and the tests depend on real focus
    // changes, so setup stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    // The hook comes with the bar's own posted message.
    pwmessages::DispatchWaiting();
    ASSERT_TRUE(bar_.GetHook().IsHooked());
    ASSERT_TRUE(bar_.LayoutEditField());
    field_ = bar_.GetEntryField();
  }
  void TearDown() override {
    // The bar goes first, while the owner it was created with still exists.
    bar_.DestroyWindow();
    pwmessages::DestroyWindow(owner_);
  }
  // The field focused with text, as the data window shows a cell's text.
  void Enter(const QString& start) {
    // The focus is moved away first because setFocus on a field that already has it sends no focus
    // event. The text is then set before the focus comes back, so start counts as the unchanged
    // text that a later entry is compared with.
    other_->setFocus();
    QApplication::processEvents();
    field_->setText(start);
    field_->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field_->hasFocus());
    // Taking the focus away above may itself report an entry left over from an earlier step, so
    // the list is emptied last and holds just what follows.
    reports_.clear();
  }

  HWND owner_ = 0;
  QWidget window_;
  CEditToolBar bar_;
  QLineEdit* other_ = nullptr;
  CMBCSEdit* field_ = nullptr;
  std::vector<Report> reports_;
  std::vector<QPoint> menuAt_;
};

TEST_F(EditToolBarTest, ANarrowBarKeepsAFieldOf150Pixels) {
  window_.resize(200, 80);
  // The resize reaches the layout through events, so they are processed before the field is laid
  // out against the new bar width.
  QApplication::processEvents();
  bar_.LayoutEditField();
  ASSERT_EQ(bar_.GetToolBar()->width(), 200);
  EXPECT_EQ(field_->width(), kDataEntryMinWidth);
  EXPECT_TRUE(field_->isVisible());
  window_.resize(900, 80);
  QApplication::processEvents();
  bar_.LayoutEditField();
  // Only bounds are checked here, since the exact width depends on how much room the buttons take.
  EXPECT_GT(field_->width(), kDataEntryMinWidth) << "a wide bar gives the field the room";
  EXPECT_LT(field_->width(), bar_.GetToolBar()->width());
}

TEST_F(EditToolBarTest, EachWayOfEndingAnEntryReportsItsReason) {
  // Return and Down share one reason, so the owner cannot tell them apart. Shift+Tab is sent as
  // Key_Backtab, the key Qt itself delivers for that combination.
  struct Row {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int reason;
  } rows[] = {{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, kEditBarShiftTab},
              {"Tab", Qt::Key_Tab, Qt::NoModifier, kEditBarTab},
              {"Up", Qt::Key_Up, Qt::NoModifier, kEditBarUp},
              {"Return", Qt::Key_Return, Qt::NoModifier, kEditBarReturnOrDown},
              {"Down", Qt::Key_Down, Qt::NoModifier, kEditBarReturnOrDown}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // setText leaves the cursor at the end, so typing 3 turns 12 into 123. The change is needed
    // because an untouched entry is not reported at all.
    Enter(QStringLiteral("12"));
    QTest::keyClick(field_, Qt::Key_3);
    QTest::keyClick(field_, r.key, r.modifiers);
    EXPECT_EQ(reports_, (std::vector<Report>{{QStringLiteral("123"), r.reason}}));
    EXPECT_TRUE(field_->hasFocus()) << "the key is kept from the field and the focus chain";
  }
  // Leaving the field after a change reports it, and the focus still moves.
  Enter(QStringLiteral("a"));
  // Key_B without Shift types a small b, giving ab. No ending key follows, so the single report
  // can come only from the focus loss.
  QTest::keyClick(field_, Qt::Key_B);
  other_->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(reports_, (std::vector<Report>{{QStringLiteral("ab"), kEditBarFocusLost}}));
  EXPECT_TRUE(other_->hasFocus());
}

TEST_F(EditToolBarTest, AnUnchangedTextReportsNothingButACaseChangeDoes) {
  // returnPressed is emitted by QLineEdit when it handles the key itself, so a count of zero shows
  // that the key was stopped before reaching it.
  QSignalSpy returns(field_, &QLineEdit::returnPressed);
  Enter(QStringLiteral("abc"));
  QTest::keyClick(field_, Qt::Key_Return);
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(returns.count(), 0) << "Return is kept from the field even so";
  other_->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(reports_.empty()) << "nor does the focus loss";

  Enter(QStringLiteral("abc"));
  // Typing over the selection replaces abc by ABC. The two differ only in case, so this fails if
  // the comparison with the starting text ignores case.
  field_->selectAll();
  QTest::keyClicks(field_, QStringLiteral("ABC"));
  QTest::keyClick(field_, Qt::Key_Return);
  EXPECT_EQ(reports_, (std::vector<Report>{{QStringLiteral("ABC"), kEditBarReturnOrDown}}));
  // The focus loss after it has nothing new to report.
  other_->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(EditToolBarTest, ControlCVAndXAreTheFieldsClipboardCommands) {
  Enter(QStringLiteral("cut me"));
  field_->selectAll();
  QTest::keyClick(field_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("cut me"));
  // Four characters from 0 are "cut " with its space, which leaves "me". Pasting at position 0
  // then restores "cut me".
  field_->setSelection(0, 4);
  QTest::keyClick(field_, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(field_->text(), QStringLiteral("me"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("cut "));
  field_->setCursorPosition(0);
  QTest::keyClick(field_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(field_->text(), QStringLiteral("cut me"));
  // Editing alone sends no report; an entry has to be ended by a key or by losing the focus.
  EXPECT_TRUE(reports_.empty());
}

TEST_F(EditToolBarTest, PinningPressesTheButtonWithThePinnedStrip) {
  QAction* pin = bar_.ButtonOf(kDataBarAlwaysOpen);
  ASSERT_NE(pin, nullptr);
  // The second argument forces the images to load even if the state is unchanged, which makes the
  // starting point definite.
  EXPECT_EQ(bar_.SetPinned(TRUE, TRUE), 0);
  EXPECT_TRUE(pin->isChecked());
  EXPECT_EQ(bar_.LoadedBitmap(), kDataBarBitmapOpen);
  EXPECT_FALSE(pin->icon().isNull());
  // The count is taken as a baseline, so the checks below measure only the loads caused by the
  // later calls.
  const int loads = bar_.BitmapLoads();
  // The same state again changes no images; force or a new state does.
  EXPECT_EQ(bar_.SetPinned(TRUE, FALSE), 0);
  EXPECT_EQ(bar_.BitmapLoads(), loads);
  EXPECT_EQ(bar_.SetPinned(FALSE, FALSE), 0);
  EXPECT_FALSE(pin->isChecked());
  EXPECT_EQ(bar_.LoadedBitmap(), kDataBarBitmapClosed);
  EXPECT_EQ(bar_.BitmapLoads(), loads + 1);
}

TEST_F(EditToolBarTest, ARightClickOnTheBarAsksTheOwnerForTheBarsMenu) {
  QToolBar* tools = bar_.GetToolBar();
  // A point three pixels in from the top right corner. The assertion guards the choice: over a
  // child widget the click would belong to that child and prove nothing about the bar.
  const QPoint at(tools->width() - 3, 3);
  ASSERT_EQ(tools->childAt(at), nullptr) << "a place of the bar itself";
  QTest::mousePress(tools, Qt::RightButton, Qt::NoModifier, at);
  QTest::mouseRelease(tools, Qt::RightButton, Qt::NoModifier, at);
  // Comparing the whole vector also shows that one press and release asks for the menu exactly
  // once.
  EXPECT_EQ(menuAt_, (std::vector<QPoint>{tools->mapToGlobal(at)})) << "in screen coordinates";
}

TEST_F(EditToolBarTest, FlyByHelpNeedsAStatusWindow) {
  // No status window is set yet, so there is nowhere to send the text and the answer is FALSE.
  EXPECT_FALSE(bar_.SetStatusText(32794));
  std::vector<std::pair<UINT, WPARAM>> told;
  pwmessages::WindowSpec spec;
  spec.proc = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_SETMESSAGESTRING || message == 0x0375) told.push_back({message, wParam});
    return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
  };
  const HWND status = pwmessages::CreateNativeWindow(spec);
  bar_.SetStatusWindow(status);
  EXPECT_TRUE(bar_.SetStatusText(32794));
  EXPECT_FALSE(bar_.SetStatusText(32794)) << "the same hit again changes nothing";
  EXPECT_TRUE(bar_.SetStatusText(-1));
  EXPECT_FALSE(bar_.SetStatusText(-1));
  // Four calls give two messages, because a repeated id is dropped. The id 32794 travels as the
  // wParam of WM_SETMESSAGESTRING, and -1 sends 0x0375 with 0xE001 instead.
  EXPECT_EQ(told, (std::vector<std::pair<UINT, WPARAM>>{{WM_SETMESSAGESTRING, 32794}, {0x0375, 0xE001}}));
  // The bar lets go of the handle before the window is destroyed, and the window goes before told,
  // which its procedure refers to.
  bar_.SetStatusWindow(0);
  pwmessages::DestroyWindow(status);
}

}  // namespace
