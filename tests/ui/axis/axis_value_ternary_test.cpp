// The ternary value page in the axis sheet, run modally and worked with real input: the shown
// ends, the refused intervals and counts, the arrangement picture stored on leaving, the
// direction bit and the groups Apply flags.
#include "ui/axis/axis_value_ternary.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/axis/axis_sheet.h"

namespace {

using P = CAxisValueTernary;

// The tests run the ternary value page in a sheet whose request records are filled by hand, so no
// chart or store is needed. SetUp writes the starting values, and Run adds a fresh page, opens the
// sheet modally and calls the test's work from the modal hook once the window is exposed. The work
// types and clicks in the page, then compares its fields with the same records through r_. Records
// must be patched before Run, because the page reads them as it opens.
void PutDouble(uint8_t* p, double v) { std::memcpy(p, &v, 8); }
double Double(const uint8_t* p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}

// r_ points into sheet_ and lives as long as it does. page_ is replaced by each Run, so the sheet
// must not keep a page between runs.
class AxisValueTernaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    r_ = sheet_.GetPrimaryRequest();
    r_->axis = 1;
    pwbytes::PutU16LE(r_->chartRec, 30);
    // The baseline is ends of 0 and 100, an interval of 20 and a minor count of 4. The refusal
    // tests expect 20 and 4 to survive.
    PutDouble(r_->axisRec + 40, 100);
    PutDouble(r_->axisRec + 56, 0);
    PutDouble(r_->axisRec + 72, 20);
    pwbytes::PutU16LE(r_->axisRec + 82, 4);
    pwbytes::PutU16LE(r_->rec132, 1);
  }
  void TearDown() override { pwui::SetModalHook(nullptr); }

  void Run(const std::function<void()>& work, int end = IDCANCEL) {
    page_ = std::make_unique<P>();
    sheet_.AddPage(page_.get());
    bool ran = false;
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      // Other modal requests get no answer from this hook; only the sheet under test runs the
      // work.
      if (request.dialog != &sheet_) return std::nullopt;
      ran = true;
      QWidget* w = sheet_.GetSafeWidget();
      w->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
      work();
      // Clicking the real button lets the sheet handle its own closing before the hook returns the
      // same answer.
      if (QPushButton* b = sheet_.GetButton(end); b && b->isEnabled()) QTest::mouseClick(b, Qt::LeftButton);
      return end;
    });
    sheet_.DoModal();
    pwui::SetModalHook(nullptr);
    // Without this check, a sheet that never reached the hook would skip all expectations in work
    // and the test would still pass.
    EXPECT_TRUE(ran);
    while (sheet_.GetPageCount()) sheet_.RemovePage(0);
  }
  QWidget* W(int id) { return page_->GetDlgItem(id); }
  QString Text(int id) { return page_->GetDlgItemText(id); }
  void Type(int id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(W(id));
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->setFocus();
    // Selecting everything makes the typed text replace the old value, and the Tab that follows
    // moves the focus on so the page takes the entry.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  void Click(int id) {
    QWidget* w = W(id);
    ASSERT_NE(w, nullptr) << id;
    // Aims near the left edge, where a check box or radio button has its mark, since the middle of
    // a wide control may lie beyond its label.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }

  CAxisDialogPropSheet sheet_;
  ChartAttrRequest* r_ = nullptr;
  std::unique_ptr<P> page_;
};

TEST_F(AxisValueTernaryTest, TheEndsShowOnlyTheirSignificantDecimalsAndCannotBeEdited) {
  // Whole numbers appear without decimals but 0.5 appears as 0.50, whereas FormatAxisValue would
  // turn a single decimal into scientific form.
  struct Case { double maximum, minimum; const char* shownMax; const char* shownMin; } cases[] = {
      {0.25, 0, "0.25", "0"}, {100, 0.5, "100", "0.50"}};
  for (const Case& c : cases) {
    PutDouble(r_->axisRec + 40, c.maximum);
    PutDouble(r_->axisRec + 56, c.minimum);
    Run([&] {
      EXPECT_EQ(Text(P::kIdMaximum), QString::fromLatin1(c.shownMax));
      EXPECT_EQ(Text(P::kIdMinimum), QString::fromLatin1(c.shownMin));
      EXPECT_FALSE(W(P::kIdMaximum)->isEnabled());
      EXPECT_FALSE(W(P::kIdMinimum)->isEnabled());
      EXPECT_FALSE(W(P::kIdAxisList)->isVisible());
    });
  }
}

TEST_F(AxisValueTernaryTest, AnIntervalOfZeroOrLessIsRefusedAndAPositiveOneStored) {
  pwui::RecordingSink sink;
  Run([&] {
    // A refused entry shows 0.000010 while the record keeps 20. The accepted 2.5 comes last
    // because it replaces that 20.
    struct Case { const char* typed; const char* shown; double stored; } cases[] = {
        {"0", "0.000010", 20}, {"-5", "0.000010", 20}, {"2.5", "2.5", 2.5}};
    for (const Case& c : cases) {
      Type(P::kIdMajor, c.typed);
      EXPECT_EQ(Text(P::kIdMajor), QString::fromLatin1(c.shown)) << c.typed;
      EXPECT_EQ(Double(r_->axisRec + 72), c.stored) << c.typed;
    }
    EXPECT_TRUE(sink.boxes.empty()) << "the interval is refused without a message";
  });
}

TEST_F(AxisValueTernaryTest, AMinorCountOutsideOneToTwoHundredGives3490AndTheNearestEnd) {
  pwui::RecordingSink sink;
  Run([&] {
    // Refused counts show the nearest limit, yet the record keeps the 4 from SetUp; 7 is accepted
    // and therefore tried last.
    struct Case { const char* typed; const char* shown; int16_t stored; size_t boxes; } cases[] = {
        {"0", "1", 4, 1}, {"201", "200", 4, 1}, {"7", "7", 7, 0}};
    for (const Case& c : cases) {
      sink.boxes.clear();
      Type(P::kIdMinor, c.typed);
      EXPECT_EQ(Text(P::kIdMinor), QString::fromLatin1(c.shown)) << c.typed;
      EXPECT_EQ(pwbytes::GetI16LE(r_->axisRec + 82), c.stored) << c.typed;
      ASSERT_EQ(sink.boxes.size(), c.boxes) << c.typed;
      if (c.boxes) { EXPECT_EQ(sink.boxes[0].text, QString::fromUtf8("軸の一般エラーが発生しました。")); }
    }
  });
}

TEST_F(AxisValueTernaryTest, TheAutomaticSwitchesSetTheirFlagsAndDisableTheirFields) {
  Run([&] {
    EXPECT_TRUE(W(P::kIdMajor)->isEnabled());
    Click(P::kIdAutoMajor);
    // The mask covers both interval switches. Over the three clicks it goes from 0x1000 to 0x3000
    // and then to 0x2000, so neither switch disturbs the other's bit.
    EXPECT_EQ(pwbytes::GetU32LE(r_->axisRec + 32) & 0x3000u, 0x1000u);
    EXPECT_FALSE(W(P::kIdMajor)->isEnabled());
    EXPECT_FALSE(W(P::kIdMajorSpin)->isEnabled());
    Click(P::kIdAutoMinor);
    EXPECT_EQ(pwbytes::GetU32LE(r_->axisRec + 32) & 0x3000u, 0x3000u);
    EXPECT_FALSE(W(P::kIdMinor)->isEnabled());
    Click(P::kIdAutoMajor);
    EXPECT_EQ(pwbytes::GetU32LE(r_->axisRec + 32) & 0x3000u, 0x2000u);
    EXPECT_TRUE(W(P::kIdMajor)->isEnabled());
  });
}

TEST_F(AxisValueTernaryTest, TheFourthPictureIsStoredAsFourOnLeavingWithTheDirectionBit) {
  // The record counts arrangements from 1 and the button counts pictures from 0, so 3 loads as
  // picture 2 and picture 3 is stored as 4.
  pwbytes::PutU16LE(r_->rec132, 3);
  Run([&] {
    EXPECT_EQ(page_->ArrangementButton().GetSelection(), 2) << "record value 3 shows picture 2";
    EXPECT_TRUE(page_->IsDlgButtonChecked(P::kIdClockwise));
    page_->ArrangementButton().SetSelection(3);
    Click(P::kIdCounterClockwise);
    // The direction bit is in the record right after the click, before the page is left.
    EXPECT_EQ(pwbytes::GetU32LE(r_->chartRec + 4) & 0x20u, 0x20u);
    // Leaving the page is what this test relies on to store the chosen picture.
    page_->OnKillActive();
    EXPECT_EQ(pwbytes::GetU16LE(r_->rec132), 4);
    int32_t* dirty = nullptr;
    // Gives the address of the sheet's own flags, so they can be zeroed here and read again after
    // OnApply.
    sheet_.GetDirtyFlags(1, &dirty);
    ASSERT_NE(dirty, nullptr);
    *dirty = 0;
    page_->OnApply();
    // 0x24001 is 0x20000, 0x4000 and 0x1 together. All three must be set, and further bits are
    // allowed.
    EXPECT_EQ(*dirty & 0x24001, 0x24001);
  });
}

TEST_F(AxisValueTernaryTest, ARecordArrangementOutsideOneToSixLeavesThePictureAsItWas) {
  // 9 lies past the six arrangements, so the button keeps its state of no selection, -1.
  pwbytes::PutU16LE(r_->rec132, 9);
  Run([&] { EXPECT_EQ(page_->ArrangementButton().GetSelection(), -1); });
}

}  // namespace
