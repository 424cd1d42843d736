// The data picker driven with real mouse and key events while its nested loop runs: a dialog
// with an accepting button (disabled until the dialog hears of the data window) and Cancel,
// beside a data window that the dialog partly covers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/messages.h"
#include "ui/dialogs/data_picker.h"
#include "tests/support/wait_until.h"

namespace {

constexpr UINT kTemplate = 64192;

class PickDialog : public CDialog {
 public:
  PickDialog() : CDialog(kTemplate) {
    if (FindDialogTemplate(kTemplate)) return;
    using C = DialogItemClass;
    DialogTemplate t;
    t.cx = 120;
    t.cy = 40;
    t.caption = QStringLiteral("pick");
    t.items = {{C::Button, kPickAcceptId, QStringLiteral("OK"), 7, 20, 50, 14, WS_TABSTOP | WS_DISABLED},
               {C::Button, IDCANCEL, QStringLiteral("Cancel"), 63, 20, 50, 14, WS_TABSTOP}};
    RegisterDialogTemplate(kTemplate, std::move(t));
  }
  void Show(QPoint at) {
    BuildWindow();
    QDialog* d = GetDialogWidget();
    d->setModal(false);
    OnInitDialog();
    d->move(at);
    d->show();
  }
  QAbstractButton* Button(int id) const { return qobject_cast<QAbstractButton*>(GetDlgItem(id)); }

  std::vector<UINT> heard;
  bool enableOnHearing = true;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kMsgDataPicked) {
      heard.push_back(UINT(wParam));
      if (enableOnHearing) EnableDlgItem(kPickAcceptId, TRUE);
      return 1;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
};

class DataPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwmessages::WindowSpec shape;
    shape.className = QStringLiteral("PickTarget");
    shape.x = 100;
    shape.y = 100;
    shape.width = 400;
    shape.height = 300;
    data_ = new pwmessages::NativeWindowWidget(shape);
    data_->show();
    target_ = data_->Hwnd();
    // The dialog covers the data window's right part.
    dialog_ = std::make_unique<PickDialog>();
    dialog_->Show(QPoint(380, 150));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_->GetSafeWidget()));
  }
  void TearDown() override {
    dialog_.reset();
    if (pwmessages::IsWindow(target_)) pwmessages::DestroyWindow(target_);
    QTest::qWait(10);
  }
  // Runs a pick with the steps run inside its loop; a watchdog ends a pick that does not end.
  int Pick(const std::function<void()>& steps, PickDialog* dialog = nullptr) {
    PickDialog* d = dialog ? dialog : dialog_.get();
    bool dogFired = false;
    QTimer dog;
    dog.setSingleShot(true);
    QObject::connect(&dog, &QTimer::timeout, [&] {
      dogFired = true;
      if (pwmessages::IsWindow(d->m_hWnd)) pwmessages::DestroyWindow(d->m_hWnd);
    });
    dog.start(5000);
    QTimer::singleShot(0, [&] { steps(); });
    DataPicker picker;
    const int result = picker.Pick(target_, d->m_hWnd);
    EXPECT_FALSE(dogFired) << "the pick did not end";
    return result;
  }
  QPoint OverData() const { return QPoint(40, 60); }
  // A move with no button held moves the cursor, which makes no event where it already is.
  void MoveOver(QWidget* w, QPoint at) {
    QTest::mouseMove(w, at + QPoint(3, 3));
    QTest::mouseMove(w, at);
  }
  // Before a negative check ("the pick goes on"): what the event that must not end it set going
  // has run. A positive check waits for its condition instead.
  static void Settle() { pwtest::PumpUntilIdle(); }

  pwmessages::NativeWindowWidget* data_ = nullptr;
  HWND target_ = 0;
  std::unique_ptr<PickDialog> dialog_;
};

// The disabled button ends nothing; a move over the data window enables it (35980) and its
// click ends the pick with 1.
TEST_F(DataPickerTest, TheAcceptButtonEndsThePickOnceTheDialogEnabledIt) {
  bool stillAfterDisabled = false;
  const int result = Pick([&] {
    QAbstractButton* ok = dialog_->Button(kPickAcceptId);
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    Settle();
    stillAfterDisabled = DataPicker::IsPicking();
    MoveOver(data_, OverData());
    pwtest::WaitUntil([ok] { return ok->isEnabled(); });
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
  });
  EXPECT_TRUE(stillAfterDisabled);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(dialog_->GetSafeWidget()->isVisible()) << "a pick that ends hides its dialog";
  EXPECT_FALSE(DataPicker::IsPicking());
}

// A press on the button and a release outside it end nothing; Space with the focus on Cancel
// ends with 0, Space in the data window does not.
TEST_F(DataPickerTest, AReleaseOutsideTheButtonAndSpaceInTheDataWindowEndNothing) {
  dialog_->EnableDlgItem(kPickAcceptId, TRUE);
  bool afterRelease = false, afterSpace = false;
  const int result = Pick([&] {
    QAbstractButton* ok = dialog_->Button(kPickAcceptId);
    QTest::mousePress(ok, Qt::LeftButton, {}, ok->rect().center());
    QTest::mouseRelease(ok, Qt::LeftButton, {}, QPoint(ok->width() + 30, ok->height() / 2));
    Settle();
    afterRelease = DataPicker::IsPicking();
    QTest::keyClick(data_, Qt::Key_Space);
    Settle();
    afterSpace = DataPicker::IsPicking();
    QAbstractButton* cancel = dialog_->Button(IDCANCEL);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Space);
  });
  EXPECT_TRUE(afterRelease);
  EXPECT_TRUE(afterSpace);
  EXPECT_EQ(result, 0);
}

// Moves over the part of the data window that the dialog covers are not told; moves and
// releases over the rest are, as WM_MOUSEMOVE and WM_LBUTTONUP; Escape ends with 0.
TEST_F(DataPickerTest, OnlyTheUncoveredDataWindowIsTold) {
  dialog_->enableOnHearing = false;
  std::vector<UINT> heardCovered;
  const int result = Pick([&] {
    const QPoint covered = data_->mapFromGlobal(dialog_->GetSafeWidget()->frameGeometry().center());
    ASSERT_TRUE(data_->rect().contains(covered));
    MoveOver(data_, covered);
    Settle();
    heardCovered = dialog_->heard;
    MoveOver(data_, OverData());
    QTest::mouseClick(data_, Qt::LeftButton, {}, OverData());
    pwtest::WaitUntil([&] { return !dialog_->heard.empty() && dialog_->heard.back() == UINT(WM_LBUTTONUP); });
    QTest::keyClick(data_, Qt::Key_Escape);
  });
  EXPECT_TRUE(heardCovered.empty());
  ASSERT_FALSE(dialog_->heard.empty());
  EXPECT_EQ(dialog_->heard.front(), UINT(WM_MOUSEMOVE));
  EXPECT_EQ(dialog_->heard.back(), UINT(WM_LBUTTONUP));
  EXPECT_EQ(result, 0);
}

// The data window closing ends the pick with 0 on the next mouse event.
TEST_F(DataPickerTest, TheDataWindowClosingEndsThePick) {
  const int result = Pick([&] {
    dialog_->EnableDlgItem(kPickAcceptId, TRUE);
    pwmessages::DestroyWindow(target_);
    MoveOver(dialog_->GetSafeWidget(), QPoint(5, 5));
  });
  EXPECT_EQ(result, 0);
}

// A pick started inside another suspends it and gives it back: the outer goes on watching its
// own dialog and ends with its own button; a third level is refused.
TEST_F(DataPickerTest, ANestedPickReturnsToTheOuterOne) {
  PickDialog inner;
  inner.Show(QPoint(120, 420));
  int innerResult = -1, thirdResult = -1;
  bool savedDuring = false, outerBack = false;
  const int outer = Pick([&] {
    innerResult = Pick(
        [&] {
          savedDuring = DataPicker::IsPickSaved();
          PickDialog third;
          third.Show(QPoint(600, 420));
          DataPicker picker;
          thirdResult = picker.Pick(target_, third.m_hWnd);
          MoveOver(data_, OverData());
          QAbstractButton* ok = inner.Button(kPickAcceptId);
          pwtest::WaitUntil([ok] { return ok->isEnabled(); });
          QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        },
        &inner);
    outerBack = DataPicker::IsPicking() && !DataPicker::IsPickSaved() && DataPicker::PickTarget() == target_;
    QAbstractButton* cancel = dialog_->Button(IDCANCEL);
    QTest::mouseClick(cancel, Qt::LeftButton, {}, cancel->rect().center());
  });
  EXPECT_TRUE(savedDuring);
  EXPECT_EQ(thirdResult, 0) << "a third level is refused";
  EXPECT_EQ(innerResult, 1);
  EXPECT_TRUE(outerBack);
  EXPECT_EQ(outer, 0);
  EXPECT_TRUE(dialog_->heard.empty()) << "the outer dialog heard nothing while the inner pick ran";
}

// The dialog and the data window's frame side by side over the active document window, moved
// and not sized; the frame goes back to where it was.
TEST(DataPickerArrange, TheDialogAndTheFrameStandSideBySideOverTheDocument) {
  QWidget main;
  main.setGeometry(50, 50, 1000, 700);
  auto* area = new QMdiArea(&main);
  area->setGeometry(0, 0, 1000, 700);
  QMdiSubWindow* doc = area->addSubWindow(new QWidget);
  doc->setGeometry(20, 30, 800, 600);
  auto* frame = new QWidget(&main);
  frame->setGeometry(600, 400, 300, 200);
  pwmessages::WindowSpec shape;
  shape.className = QStringLiteral("PickTarget");
  shape.width = 280;
  shape.height = 180;
  auto* data = new pwmessages::NativeWindowWidget(shape, frame);
  main.show();
  area->setActiveSubWindow(doc);
  PickDialog dialog;
  dialog.Show(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.GetSafeWidget()));
  const QSize boxSize = dialog.GetSafeWidget()->frameGeometry().size();
  const QSize frameSize = frame->size();
  const QRect docRect(doc->mapToGlobal(QPoint(0, 0)), doc->size());

  DataPicker picker;
  picker.ArrangeWindows(data->Hwnd(), dialog.m_hWnd);
  EXPECT_EQ(picker.SavedRect(), QRect(600, 400, 300, 200));
  const int x = (docRect.width() - (boxSize.width() + frameSize.width())) / 2 + docRect.left();
  const int y = (docRect.height() - frameSize.height()) / 2 + docRect.top();
  EXPECT_EQ(dialog.GetSafeWidget()->frameGeometry().topLeft(), QPoint(x, y));
  EXPECT_EQ(frame->mapToGlobal(QPoint(0, 0)), QPoint(x + boxSize.width() + 2, y));
  EXPECT_EQ(frame->size(), frameSize) << "moved, not sized";
  picker.RestorePosition(data->Hwnd());
  EXPECT_EQ(frame->geometry(), QRect(600, 400, 300, 200));
}

}  // namespace
