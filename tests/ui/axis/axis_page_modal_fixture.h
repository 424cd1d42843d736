#pragma once
// One page in a chart-less axis sheet run modally, its requests set by the test, worked with
// real input: typing with Tab, clicks, up-down arrows and list entries picked from the popup.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/axis/axis_sheet.h"

namespace pwaxistest {

template <class Page>
class AxisPageModalTest : public ::testing::Test {
 protected:
  void TearDown() override { pwui::SetModalHook(nullptr); }

  void Run(const std::function<void()>& work) {
    page_ = std::make_unique<Page>();
    sheet_.AddPage(page_.get());
    bool ran = false;
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      if (request.dialog != &sheet_) return std::nullopt;
      ran = true;
      QWidget* w = sheet_.GetSafeWidget();
      w->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
      work();
      if (QPushButton* b = sheet_.GetButton(IDCANCEL); b && b->isEnabled()) QTest::mouseClick(b, Qt::LeftButton);
      return IDCANCEL;
    });
    sheet_.DoModal();
    pwui::SetModalHook(nullptr);
    EXPECT_TRUE(ran);
    while (sheet_.GetPageCount()) sheet_.RemovePage(0);
  }
  QWidget* W(int id) { return page_->GetDlgItem(id); }
  QString Text(int id) { return page_->GetDlgItemText(id); }
  bool Enabled(int id) { return W(id) && W(id)->isEnabled(); }
  void Type(int id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(W(id));
    ASSERT_NE(edit, nullptr) << id;
    // A Tab out of the page's last field can leave the window without focus.
    edit->window()->activateWindow();
    (void)QTest::qWaitForWindowActive(edit->window());  // the click below gives the focus anyway
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  void Click(int id) {
    QWidget* w = W(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  void SpinClick(int id, bool up) {
    QWidget* w = W(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, up ? 1 : w->height() - 2));
  }
  // The list's arrow clicked, the entry reached with the keys in the popup and Return.
  void Pick(int id, int index) {
    auto* combo = qobject_cast<QComboBox*>(W(id));
    ASSERT_NE(combo, nullptr) << id;
    QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, QPoint(combo->width() - 4, combo->height() / 2));
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 30000)) << id;
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 30000)) << id;
    ASSERT_EQ(combo->currentIndex(), index) << id;
  }
  // Characters beyond the keyboard's, one key event each.
  static void TypeText(QWidget* w, const QString& text) {
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  uint32_t Dirt(int16_t axis) { return *sheet_.GetDirtFlags(axis); }

  CAxisDialogPropSheet sheet_;
  std::unique_ptr<Page> page_;
};

}  // namespace pwaxistest
