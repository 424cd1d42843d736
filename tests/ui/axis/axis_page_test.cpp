// The axis pages' conventions on a small page in the axis sheet, worked with real input: the
// edit cycle and its modified state, a refused value, the up-down's 32-bit value, the axis
// selector and the secondary axis box, and the sheet's dirt words as the pages reach them.
#include "ui/axis/axis_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>

#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "tests/ui/axis/axis_probe_page.h"
#include "ui/axis/axis_sheet.h"

namespace {

using pwaxistest::ProbePage;

// The sheet and the page are both members, and the sheet, declared first, is destroyed last. It
// keeps a pointer to an added page, so each test that adds page_ takes it out again with
// RemovePage(0) before it ends.
class AxisPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The axis numbers choose the dirt words: the probe's OnApply asks GetDirtFlags for the words
    // of these two axes, so axis 1 collects the main axis's bits and axis 2 the twin's.
    sheet_.GetPrimaryRequest()->axis = 1;
    sheet_.GetSecondaryRequest()->axis = 2;
  }
  // The hook does the work while DoModal is running and then ends the sheet with IDCANCEL, so no
  // test has to press a closing button. It captures locals by reference and is therefore taken
  // down before they go out of scope. The ran flag catches a DoModal that never reached the hook,
  // which would otherwise let a test pass without checking anything.
  void Run(CPropertySheet& sheet, const std::function<void()>& work) {
    bool ran = false;
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      // Any other dialog opened during the work is left to its usual handling; only this sheet
      // gets the test's work.
      if (request.dialog != &sheet) return std::nullopt;
      ran = true;
      QWidget* w = sheet.GetSafeWidget();
      w->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
      work();
      return IDCANCEL;
    });
    sheet.DoModal();
    pwui::SetModalHook(nullptr);
    EXPECT_TRUE(ran);
  }
  QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(page_.GetDlgItem(id)); }
  // The click gives the field real focus, selectAll makes the keys replace the old text, and Tab
  // leaves the field, which is what commits it. A failed ASSERT ends only this helper, and the
  // calling test goes on.
  void Type(int id, const char* text) {
    QLineEdit* edit = Edit(id);
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  void SpinUp(int id) {
    QWidget* w = page_.GetDlgItem(id);
    ASSERT_NE(w, nullptr);
    // One pixel below the top edge is inside the upper arrow, so the click is a single step up.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, 1));
  }
  bool ApplyEnabled() { return sheet_.GetButton(ID_APPLY_NOW)->isEnabled(); }

  CAxisDialogPropSheet sheet_;
  ProbePage page_;
};

TEST_F(AxisPageTest, AValueOutOfRangeIsAnsweredWith3490AndTheFieldKeepsTheFocus) {
  sheet_.AddPage(&page_);
  pwui::RecordingSink sink;
  Run(sheet_, [&] {
    // The shown text is the nearest limit that OnCommitEdit passes to RefuseValue: 500 is above
    // 100 and becomes 100, while 0 and -7 are below 1 and become 1. The accepted 50 comes last,
    // after three refusals, and must raise no box.
    const struct {
      const char* typed;
      const char* shown;
      bool refused;
    } cases[] = {{"500", "100", true}, {"0", "1", true}, {"-7", "1", true}, {"50", "50", false}};
    for (const auto& c : cases) {
      // Emptied for each case, so the count below belongs to this value alone.
      sink.boxes.clear();
      Type(ProbePage::kIdCount, c.typed);
      EXPECT_EQ(page_.GetDlgItemText(ProbePage::kIdCount), QString::fromLatin1(c.shown)) << c.typed;
      ASSERT_EQ(sink.boxes.size(), c.refused ? 1u : 0u) << c.typed;
      if (c.refused) {
        EXPECT_EQ(sink.boxes[0].text, QString::fromUtf8("軸の一般エラーが発生しました。"));
        EXPECT_EQ(sink.boxes[0].type & 0xF, MB_OK);
        EXPECT_EQ(QApplication::focusWidget(), Edit(ProbePage::kIdCount)) << c.typed;
      } else {
        EXPECT_NE(QApplication::focusWidget(), Edit(ProbePage::kIdCount));
      }
    }
  });
  sheet_.RemovePage(0);
}

TEST_F(AxisPageTest, OnlyTheUsersEditingMakesThePageModifiedAndAnUpDownKeepsItsThirtyTwoBitValue) {
  sheet_.AddPage(&page_);
  Run(sheet_, [&] {
    // Loaded texts are no change.
    EXPECT_EQ(page_.GetDlgItemText(ProbePage::kIdWide), QStringLiteral("40000"));
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_FALSE(page_.IsEditInProgress());
    // The up-down starts from its buddy's number: past 32767, whatever its 16-bit position.
    SpinUp(ProbePage::kIdWideSpin);
    EXPECT_EQ(page_.GetDlgItemText(ProbePage::kIdWide), QStringLiteral("40001"));
    // 32767 is the largest signed 16-bit number, so a step that went through a 16-bit position
    // would turn negative instead of giving 32768.
    page_.SetDlgItemText(ProbePage::kIdWide, QStringLiteral("32767"));
    SpinUp(ProbePage::kIdWideSpin);
    EXPECT_EQ(page_.GetDlgItemText(ProbePage::kIdWide), QStringLiteral("32768"));
    // The step set the modified state through the probe's OnNotify; setting the text by itself
    // does not.
    EXPECT_TRUE(ApplyEnabled());
    QTest::mouseClick(sheet_.GetButton(ID_APPLY_NOW), Qt::LeftButton);
    EXPECT_FALSE(ApplyEnabled());
    // A typed value: modified while edited, committed when the field is left.
    QLineEdit* edit = Edit(ProbePage::kIdMinimum);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_TRUE(page_.IsEditInProgress());
    QTest::keyClicks(edit, "12");
    EXPECT_TRUE(ApplyEnabled());
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(page_.IsEditInProgress()) << "the next number edit is being edited now";
    double minimum = 0;
    std::memcpy(&minimum, sheet_.GetPrimaryRequest()->axisRec + 56, 8);
    EXPECT_EQ(minimum, 12.0);
    // Text the page puts into a field itself is no edit of the user's.
    QTest::mouseClick(sheet_.GetButton(ID_APPLY_NOW), Qt::LeftButton);
    page_.SetDlgItemText(ProbePage::kIdTwinLength, QStringLiteral("99"));
    EXPECT_FALSE(ApplyEnabled());
  });
  // The sheet outlives the modal run, so its word can still be read. The 0x1 comes from the typed
  // minimum, flagged by the second Apply; the up-down steps add no bit to either mask.
  EXPECT_EQ(*sheet_.GetDirtFlags(1), 0x1u) << "the probe flagged what it changed";
  sheet_.RemovePage(0);
}

TEST_F(AxisPageTest, TheSelectorAndTheSecondaryBoxSwitchAndShowTheTwinAxis) {
  sheet_.AddPage(&page_);
  Run(sheet_, [&] {
    auto* selector = qobject_cast<QComboBox*>(page_.GetDlgItem(CAxisPage::kIdAxisSelector));
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->count(), 2);
    EXPECT_EQ(selector->itemText(0), QString::fromUtf8("1次"));
    EXPECT_EQ(selector->itemText(1), QString::fromUtf8("2次"));
    EXPECT_EQ(page_.SelectedRequest(), sheet_.GetPrimaryRequest());
    selector->setFocus();
    QTest::keyClick(selector, Qt::Key_Down);
    EXPECT_FALSE(sheet_.IsPrimaryAxisSelected());
    EXPECT_EQ(page_.SelectedRequest(), sheet_.GetSecondaryRequest());
    // The twin was chosen above with the Down key, so refilling the list with its other wording
    // must keep entry 1 selected.
    page_.FillAxisSelector(true);
    EXPECT_EQ(selector->itemText(1), QString::fromUtf8("オーバーレイグラフの軸"));
    EXPECT_EQ(selector->currentIndex(), 1) << "the shared flag chooses the entry";

    QWidget* box = page_.GetDlgItem(CAxisPage::kIdShowSecondary);
    for (bool shown : {true, false}) {
      // Four pixels from the left edge hits the check mark itself. The same click first shows the
      // axis and then hides it.
      QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
      EXPECT_EQ(pwbytes::GetU32LE(sheet_.GetPrimaryRequest()->rec108) & 0x3u, shown ? 0x1u : 0u);
      EXPECT_EQ(pwbytes::GetU16LE(sheet_.GetSecondaryRequest()->axisRec + 112), shown ? 1 : 0);
      EXPECT_EQ(page_.IsSecondaryShown(), shown);
    }
  });
  sheet_.RemovePage(0);
}

TEST_F(AxisPageTest, APageUnderAnotherSheetFindsNoAxisSheet) {
  CPropertySheet other(QStringLiteral("other"));
  other.AddPage(&page_);
  // A plain CPropertySheet is no axis sheet, so the page gets null; the probe's OnApply and
  // OnCommitEdit test for that before they use it.
  EXPECT_EQ(page_.AxisSheet(), nullptr);
  other.RemovePage(0);
  sheet_.AddPage(&page_);
  EXPECT_EQ(page_.AxisSheet(), &sheet_);
  sheet_.RemovePage(0);
}

TEST_F(AxisPageTest, DirtWordsOutsideTheirAxesAreAZeroedScratchWord) {
  // 1 and 100 are the two ends of the range with words of their own; 0, 101 and -3 lie outside it.
  const struct {
    int16_t axis;
    bool own;
  } cases[] = {{1, true}, {100, true}, {0, false}, {101, false}, {-3, false}};
  for (const auto& c : cases) {
    uint32_t* word = sheet_.GetDirtFlags(c.axis);
    *word |= 0x40;
    // The bit was written through the first pointer and is read through a second request. An
    // axis's own word still holds 0x40, while the scratch word is zeroed on every request and
    // reads 0.
    EXPECT_EQ(*sheet_.GetDirtFlags(c.axis), c.own ? 0x40u : 0u) << c.axis;
    int32_t* forwarded = nullptr;
    sheet_.GetDirtyFlags(c.axis, &forwarded);
    EXPECT_EQ(reinterpret_cast<uint32_t*>(forwarded), sheet_.GetDirtFlags(c.axis)) << c.axis;
  }
  *sheet_.Get3DDirtFlags(3) = 0x8;
  // The bit set through index 3 is read back through index 1, and index 6 gives the same address,
  // so these indexes share one word. Index 7 is outside and reads 0.
  EXPECT_EQ(sheet_.Get3DDirtFlags(6), sheet_.Get3DDirtFlags(1));
  EXPECT_EQ(*sheet_.Get3DDirtFlags(7), 0u);
  EXPECT_EQ(*sheet_.Get3DDirtFlags(1), 0x8u);
}

}  // namespace
