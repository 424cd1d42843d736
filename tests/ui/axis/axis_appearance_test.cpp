// The axis appearance page in the axis sheet, run modally and worked with real input: the
// selector and its texts, the modes, typed lengths reaching the requests, the up-downs and the
// dirty flags of Apply.
#include "ui/axis/axis_appearance.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <functional>
#include <optional>

#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/axis/axis_sheet.h"

namespace {

using P = CAxisAppearance;

QString U(const char* s) { return QString::fromUtf8(s); }

// Sets up one sheet with four requests, for axes 1 to 4, and puts a single page into it. Each test
// changes requests or sheet settings first, works the page through Run, and afterwards reads the
// requests and dirty words, which stay with the sheet when the dialog has closed.
class AxisAppearanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int16_t axes[] = {1, 2, 3, 4};
    ChartAttrRequest* r[] = {sheet_.GetPrimaryRequest(), sheet_.GetSecondaryRequest(), sheet_.GetCrossingRequest(),
                             sheet_.GetCrossingSecondaryRequest()};
    for (int i = 0; i < 4; ++i) {
      r[i]->axis = axes[i];
      // Cleared records give the tests known starting values: no flags set and all tick lengths
      // zero.
      std::memset(r[i]->axisRec, 0, sizeof r[i]->axisRec);
      std::memset(r[i]->recM62, 0, sizeof r[i]->recM62);
      std::memset(r[i]->recM4, 0, sizeof r[i]->recM4);
      // Lengths are in units of 18432 to the inch. The third member is bottom, so the upright
      // value axis is 3 inches long, which the first test reads as 3.00.
      r[i]->frame = LRect{0, 0, 18432 * 3, 18432 * 4};
    }
    const double start = 0, end = 10;
    // The crossing axis gets the range 0 to 10, with 0 at offset 56 and 10 at offset 40.
    std::memcpy(sheet_.GetCrossingRequest()->axisRec + 56, &start, 8);
    std::memcpy(sheet_.GetCrossingRequest()->axisRec + 40, &end, 8);
  }
  void TearDown() override { pwui::SetModalHook(nullptr); }

  void Run(const std::function<void()>& work, int end = IDCANCEL) {
    // The sheet is lent the address of page_, and the page is taken out again at the end. This
    // matters because page_ is declared after sheet_ and so is destroyed before it.
    sheet_.AddPage(&page_);
    bool ran = false;
    // Runs the work while the sheet is shown and answers for this sheet alone. The captured locals
    // are the reason the hook is cleared right after DoModal.
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      if (request.dialog != &sheet_) return std::nullopt;
      ran = true;
      QWidget* w = sheet_.GetSafeWidget();
      w->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
      work();
      if (QPushButton* b = sheet_.GetButton(end); b && b->isEnabled()) QTest::mouseClick(b, Qt::LeftButton);
      return end;
    });
    sheet_.DoModal();
    pwui::SetModalHook(nullptr);
    // Guards against a run in which the work was never called and so nothing was checked.
    EXPECT_TRUE(ran);
    while (sheet_.GetPageCount()) sheet_.RemovePage(0);
  }
  QWidget* W(int id) { return page_.GetDlgItem(id); }
  // A control that does not exist counts as not visible, so a negative check holds for absent and
  // hidden controls alike.
  bool Visible(int id) { return W(id) && W(id)->isVisible(); }
  QString Text(int id) { return page_.GetDlgItemText(id); }
  void Type(int id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(W(id));
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
    // Leaving the field commits it.
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  void Spin(int id, bool up) {
    QWidget* w = W(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, up ? 1 : w->height() - 2));
  }
  // An id that is no combo box gives an empty list, which fails the caller's comparison instead of
  // crashing.
  QStringList Entries(int id) {
    QStringList out;
    if (auto* list = qobject_cast<QComboBox*>(W(id)))
      for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
  }
  // The sheet hands out a pointer to its own dirty word, and this returns the word's present
  // value.
  int32_t Dirty(int16_t axis) {
    int32_t* d = nullptr;
    sheet_.GetDirtyFlags(axis, &d);
    return *d;
  }
  void Shot(const char* name) {
    if (!qEnvironmentVariableIsSet("PW_SHOT_DIR")) return;
    sheet_.GetSafeWidget()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/" + name + ".png");
    if (const int wait = qEnvironmentVariableIntValue("PW_SHOT_WAIT_MS"); wait > 0) QTest::qWait(wait);
  }

  CAxisDialogPropSheet sheet_;
  CAxisAppearance page_;
};

TEST_F(AxisAppearanceTest, AValueAxisShowsItsLengthsInInchesAndTypedOnesReachTheRequests) {
  // Integer division gives 1843, a little under a tenth of an inch; with two decimals the field
  // still reads 0.10.
  int32_t major = 18432 / 10;
  std::memcpy(sheet_.GetPrimaryRequest()->recM62, &major, 4);
  Run([&] {
    EXPECT_EQ(Entries(P::kIdSelector), (QStringList{U("1次"), U("2次")}));
    EXPECT_EQ(Entries(P::kIdPosition), (QStringList{U("左"), U("右"), U("カテゴリ上")}));
    EXPECT_EQ(Entries(P::kIdMajorStyle), (QStringList{U("外側"), U("内側"), U("両方"), U("なし")}));
    EXPECT_EQ(Text(P::kIdLengthUnit), U("インチ"));
    EXPECT_EQ(Text(P::kIdLength), QStringLiteral("3.00"));
    EXPECT_EQ(Text(P::kIdMajor), QStringLiteral("0.10"));
    EXPECT_EQ(Text(P::kIdMinor), QStringLiteral("0.00"));
    EXPECT_TRUE(Visible(P::kIdMinor));
    EXPECT_FALSE(Visible(P::kIdInterval));
    EXPECT_FALSE(Visible(P::kIdShowSecondary));
    EXPECT_FALSE(sheet_.GetButton(ID_APPLY_NOW)->isEnabled()) << "loading is no change";
    Type(P::kIdLength, "2.5");
    // 2.5 inches are 2.5 * 18432 = 46080 units. Primary and secondary axis share the length, so
    // both frames must move.
    EXPECT_EQ(sheet_.GetPrimaryRequest()->frame.bottom, 46080);
    EXPECT_EQ(sheet_.GetSecondaryRequest()->frame.bottom, 46080);
    // A loaded length has two decimals, as in 3.00, but a typed one stays as entered.
    EXPECT_EQ(Text(P::kIdLength), QStringLiteral("2.5"));
    Type(P::kIdDistance, "1.25");
    int32_t distance = 0;
    std::memcpy(&distance, sheet_.GetPrimaryRequest()->axisRec + 168, 4);
    // 1.25 * 18432 = 23040, stored in the axis record at offset 168.
    EXPECT_EQ(distance, 23040);
    EXPECT_FALSE(W(P::kIdCross)->isEnabled()) << "the crossing value waits for its position";
    EXPECT_TRUE(sheet_.GetButton(ID_APPLY_NOW)->isEnabled());
    // Up-downs: the length's up arrow, the distance's down arrow.
    Spin(P::kIdLengthSpin, true);
    EXPECT_EQ(Text(P::kIdLength), QStringLiteral("3"));
    Spin(P::kIdDistanceSpin, false);
    EXPECT_EQ(Text(P::kIdDistance), QStringLiteral("1.2"));
    Shot("axis-appearance");
    // Apply is pressed inside the work, before Run presses Cancel; the flags it sets must still be
    // there afterwards.
    QTest::mouseClick(sheet_.GetButton(ID_APPLY_NOW), Qt::LeftButton);
  });
  // The two axes of the pair differ just in bit 0x4, which the primary one has. The crossing axis
  // is marked with 0x1 alone.
  EXPECT_EQ(Dirty(1), 0x22F5);
  EXPECT_EQ(Dirty(2), 0x22F1);
  EXPECT_EQ(Dirty(3), 0x1);
}

TEST_F(AxisAppearanceTest, ModesShapeThePageAndItsDirtyFlags) {
  {
    // An overlay's secondary axis, a category axis, an unshown secondary with its minor grid on.
    uint32_t flags = 0x20000000u;
    std::memcpy(sheet_.GetSecondaryRequest()->axisRec + 32, &flags, 4);
    // Bit 0x8 is the minor grid; the 0x1 beside it is there to show that the rest of the word
    // survives.
    uint32_t minorGrid = 0x8 | 0x1;
    std::memcpy(sheet_.GetSecondaryRequest()->recM4 + 32, &minorGrid, 4);
    sheet_.SetAxisKind(2);
    // Asks for the secondary axis, but the page finds its entry by text. The overlay wording does
    // not match, so the selection goes back to the primary.
    sheet_.SetPrimaryAxisSelected(false);
    Run([&] {
      EXPECT_EQ(Entries(P::kIdSelector), (QStringList{U("1次"), U("オーバーレイグラフの軸")}));
      EXPECT_TRUE(page_.IsPrimarySelected()) << "no entry begins with the secondary's text";
      EXPECT_TRUE(Visible(P::kIdInterval));
      EXPECT_TRUE(Visible(P::kIdMoveTicks));
      EXPECT_FALSE(Visible(P::kIdMinor));
      EXPECT_FALSE(Visible(P::kIdMinorGrid));
      EXPECT_EQ(Entries(P::kIdPosition).back(), U("目盛の値"));
      // Any edit would do here: Apply is disabled until something on the page has changed.
      Type(P::kIdMajor, "0.2");
      QTest::mouseClick(sheet_.GetButton(ID_APPLY_NOW), Qt::LeftButton);
    });
    // Compared with the value axis of the test above, the bits 0xA0 are absent from both words.
    EXPECT_EQ(Dirty(1), 0x2255);
    EXPECT_EQ(Dirty(2), 0x2251);
    EXPECT_EQ(Dirty(3), 0x1);
    uint32_t after = 0;
    std::memcpy(&after, sheet_.GetSecondaryRequest()->recM4 + 32, 4);
    EXPECT_EQ(after, 0x1u) << "the unshown secondary loses its minor grid";
  }
}

TEST_F(AxisAppearanceTest, KindThirtyOneHidesTheSelectorAndMarksOnlyAxisThree) {
  sheet_.SetAxisKind(31);
  Run([&] {
    for (int id : {P::kIdSelector, P::kIdShowSecondary, P::kIdPosition, P::kIdDistance, P::kIdCross, P::kIdPlaceGroup})
      EXPECT_FALSE(Visible(id)) << id;
    EXPECT_TRUE(Visible(P::kIdLength));
    Type(P::kIdMajor, "0.3");
    QTest::mouseClick(sheet_.GetButton(ID_APPLY_NOW), Qt::LeftButton);
  });
  // SetUp gave the primary request axis 1, so the 3 comes from the page in this mode. The marks
  // accordingly go to axis 3 and leave 1 and 2 at zero.
  EXPECT_EQ(sheet_.GetPrimaryRequest()->axis, 3);
  EXPECT_EQ(Dirty(3), 0x22F1);
  EXPECT_EQ(Dirty(1), 0);
  EXPECT_EQ(Dirty(2), 0);
}

TEST_F(AxisAppearanceTest, TickSettingsOnlyShowsTheTicksAndMarksNothing) {
  sheet_.SetTickSettingsOnly(TRUE);
  Run([&] {
    for (int id : {P::kIdSelector, P::kIdLength, P::kIdDistance, P::kIdPosition}) EXPECT_FALSE(Visible(id)) << id;
    EXPECT_TRUE(Visible(P::kIdMajor));
    EXPECT_TRUE(Visible(P::kIdMajorGrid));
    // A real edit followed by Apply is needed; otherwise the zero flags checked below would hold
    // for an untouched page too.
    Type(P::kIdMajor, "0.3");
    QTest::mouseClick(sheet_.GetButton(ID_APPLY_NOW), Qt::LeftButton);
  });
  for (int16_t axis : {1, 2, 3}) EXPECT_EQ(Dirty(axis), 0) << axis;
}

}  // namespace
