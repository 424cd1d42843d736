// The 3D axis appearance page in the axis sheet, run modally and worked with real input: which
// edge of the box it opens on, what its tick, grid and direction controls change in the tick
// records, the length and crossing fields, and the dirty flags of Apply.
#include "ui/axis/axis_appearance_3d.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/axis/axis_sheet.h"

namespace {

using P = CAxisAppearance3D;

QString U(const char* s) { return QString::fromUtf8(s); }
// The helpers here address a tick record by byte offset: its flag word stands at 32 and its length
// at 36, both little-endian.
uint32_t Flags(const uint8_t* record) { return pwbytes::GetU32LE(record + 32); }
void SetFlags(uint8_t* record, uint32_t v) { pwbytes::PutU32LE(record + 32, v); }
int32_t Length(const uint8_t* record) { return int32_t(pwbytes::GetU32LE(record + 36)); }
// The bytes are copied with memcpy because a slot inside a byte record need not be aligned for a
// double.
void PutDouble(uint8_t* p, double v) { std::memcpy(p, &v, 8); }
double Double(const uint8_t* p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}

// A number that ends after a few decimals reports how many it has, while the whole numbers 0 and
// 5e9 report 10. The text drops trailing zeros either way, so 5e9 still comes out as 5000000000,
// without an exponent.
TEST(Axis3DFields, DecimalsAndTexts) {
  struct Case { double v; int decimals; const char* text; } cases[] = {
      {0.125, 3, "0.125"}, {2.5, 1, "2.5"}, {0.3333333333, 10, "0.3333333333"}, {5e9, 10, "5000000000"},
      {-1.75, 2, "-1.75"}, {0, 10, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pwaxis::CountDecimals(c.v), c.decimals) << c.v;
    EXPECT_EQ(pwaxis::Format3DNumber(c.v), QString::fromLatin1(c.text)) << c.v;
  }
  EXPECT_FALSE(pwaxis::HasFraction(-3));
  EXPECT_TRUE(pwaxis::HasFraction(-3.5));
}

// The sheet lives for a whole test and the page for one Run, so record bytes changed in one Run
// are what the next page loads. The tests prepare records through r_, work the page inside Run,
// and read the same bytes back.
class AxisAppearance3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    r_ = sheet_.GetPrimaryRequest();
    r_->axis = 5;
    pwbytes::PutU16LE(r_->chartRec, 2);
    // All four major records start equal, and so do the four minor ones, which makes the page open
    // on all places at once. Flag 0x10 checks the plane box and 0x01 the outside box; a test that
    // wants a single edge must make one record differ.
    for (int i = 0; i < 4; ++i) {
      SetFlags(r_->quadA[i], 0x10);
      pwbytes::PutU32LE(r_->quadA[i] + 36, 1024);
      SetFlags(r_->quadB[i], 0x01);
      pwbytes::PutU32LE(r_->quadB[i] + 36, 512);
    }
  }
  // The hook is global and refers to locals of Run, so it must not outlive the test.
  void TearDown() override { pwui::SetModalHook(nullptr); }

  // The page of the form given, alone in the sheet; end presses that button after the work.
  void Run(int form, const std::function<void()>& work, int end = IDCANCEL) {
    // Replacing the page destroys the one from the previous Run. That is allowed because Run takes
    // all pages out of the sheet before it returns.
    page_ = std::make_unique<P>(form);
    sheet_.AddPage(page_.get());
    // The extra page goes in second, so its tab has index 1.
    if (extra_) sheet_.AddPage(extra_);
    bool ran = false;
    // The hook does the user's part of the dialog: it works the page, presses the closing button
    // and gives DoModal its result. Requests for another dialog are declined with nullopt.
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      if (request.dialog != &sheet_) return std::nullopt;
      ran = true;
      QWidget* w = sheet_.GetSafeWidget();
      w->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
      work();
      // A disabled button is not clicked, but its id is returned all the same.
      if (QPushButton* b = sheet_.GetButton(end); b && b->isEnabled()) QTest::mouseClick(b, Qt::LeftButton);
      return end;
    });
    sheet_.DoModal();
    pwui::SetModalHook(nullptr);
    // Without this check a sheet that never reached the hook would pass, since the expectations in
    // work would not have run.
    EXPECT_TRUE(ran);
    while (sheet_.GetPageCount()) sheet_.RemovePage(0);
  }
  QWidget* W(int id) { return page_->GetDlgItem(id); }
  QString Text(int id) { return page_->GetDlgItemText(id); }
  bool Checked(int id) { return page_->IsDlgButtonChecked(id); }
  // Types over the whole old text and leaves the field with Tab, which makes the page take the
  // value. A failed ASSERT returns from this helper, not from the test that called it.
  void Type(int id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(W(id));
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  // Into the field and out again, typing nothing.
  void FocusPass(int id) {
    QWidget* edit = W(id);
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }
  void Click(int id) {
    QWidget* w = W(id);
    ASSERT_NE(w, nullptr) << id;
    // The click lands near the left edge, where a check box or radio button has its mark, because
    // the control can be wider than its text.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  void Spin(int id, bool up) {
    QWidget* w = W(id);
    ASSERT_NE(w, nullptr) << id;
    // The arrows lie one above the other, so a point one pixel inside the top edge hits up and one
    // just inside the bottom edge hits down.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, up ? 1 : w->height() - 2));
  }
  void Shot(const char* name) {
    // Pictures are saved just when PW_SHOT_DIR names a directory; normal runs leave here.
    if (!qEnvironmentVariableIsSet("PW_SHOT_DIR")) return;
    sheet_.GetSafeWidget()->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + "/" + name + ".png");
    // An unset or non-numeric wait reads as 0, which means no pause.
    if (const int wait = qEnvironmentVariableIntValue("PW_SHOT_WAIT_MS"); wait > 0) QTest::qWait(wait);
  }

  CAxisDialogPropSheet sheet_;
  // Points into sheet_, which owns the request.
  ChartAttrRequest* r_ = nullptr;
  std::unique_ptr<P> page_;
  // Borrowed, not owned. A test that points it at a local page must set it back to null before
  // that page goes away.
  CPropertyPage* extra_ = nullptr;
};

TEST_F(AxisAppearance3DTest, EqualPlacesOpenOnAllFourWithTheLastPicture) {
  Run(1, [&] {
    EXPECT_EQ(page_->GetMode(), 1);
    EXPECT_EQ(page_->GetPlace(), 5);
    EXPECT_TRUE(Checked(P::kIdAllPlaces));
    EXPECT_FALSE(Checked(P::kIdOnePlace));
    // The picture button counts from 0 and places count from 1, so place 5, all edges, is
    // selection 4.
    EXPECT_EQ(page_->PlaceButton().GetSelection(), 4);
    EXPECT_TRUE(Checked(P::kIdMajorPlane));
    EXPECT_TRUE(Checked(P::kIdMinorOutside));
    EXPECT_FALSE(Checked(P::kIdMajorSide));
    Shot("axis3d_value");
  });
}

// The first place in the trial order whose bit is set wins. With bits 4 and 2 set, place 3 (bit 1)
// fails and place 2 (bit 4) is taken before place 4 (bit 2) is tried. With no bit set the page
// falls back to place 3.
TEST_F(AxisAppearance3DTest, DifferingMinorPlacesOpenOnTheFirstMarkedPlace) {
  // Axis 5's places stand for rec313 bits 3, 4, 1 and 2; they are tried in the order 3, 2, 1, 4.
  struct Case { uint32_t marked; int place; } cases[] = {
      {0, 3}, {1u << 1, 3}, {1u << 2, 4}, {(1u << 4) | (1u << 2), 2}, {1u << 3, 1}, {(1u << 3) | (1u << 4), 2},
  };
  for (const Case& c : cases) {
    pwbytes::PutU32LE(r_->rec313, c.marked);
    // One minor length of 600 against 512 in the others is enough to keep the page from opening on
    // all places.
    pwbytes::PutU32LE(r_->quadB[2] + 36, 600);
    // The sheet remembers the place between pages, so it is reset; otherwise the previous case's
    // edge could carry over into this one.
    sheet_.SetCurrentPlace(0);
    Run(1, [&] {
      EXPECT_EQ(page_->GetPlace(), c.place) << c.marked;
      EXPECT_TRUE(Checked(P::kIdOnePlace));
      EXPECT_EQ(page_->PlaceButton().GetSelection(), c.place - 1);
    });
  }
}

TEST_F(AxisAppearance3DTest, AllPlacesEditAllFourAndOnePlaceThenEditsTheFirstOnly) {
  P other(1);
  extra_ = &other;
  Run(1, [&] {
    ASSERT_EQ(page_->GetPlace(), 5);
    Click(P::kIdMajorSide);
    // Checking the side box adds 0x20 to the 0x10 from SetUp and leaves the plane bit alone.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Flags(r_->quadA[i]), 0x30u) << i;
    Click(P::kIdOnePlace);
    EXPECT_EQ(page_->GetPlace(), 1) << "the picture shown is the edge edited";
    EXPECT_EQ(page_->PlaceButton().GetSelection(), 0);
    Click(P::kIdMajorOutside);
    // Just the first record gains the outside bit, 0x30 | 0x01; the loop below shows that the
    // other three stay at 0x30.
    EXPECT_EQ(Flags(r_->quadA[0]), 0x31u);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(Flags(r_->quadA[i]), 0x30u) << i;
    // A picked edge loads its own records.
    SetFlags(r_->quadA[2], 0x20);
    page_->PlaceButton().SetSelection(2);
    // Setting the selection changes the picture alone, so the message a real pick would send is
    // sent by hand. It carries the button's index 2, which becomes place 3.
    pwmessages::SendMessage(page_->m_hWnd, P::kMsgPlacePicked, 2, P::kIdPlaceImage);
    EXPECT_EQ(page_->GetPlace(), 3);
    EXPECT_FALSE(Checked(P::kIdMajorPlane));
    EXPECT_TRUE(Checked(P::kIdMajorSide));
    Click(P::kIdMinorPlane);
    EXPECT_EQ(Flags(r_->quadB[2]), 0x11u);
    EXPECT_EQ(Flags(r_->quadB[0]), 0x01u);
    // The sheet's other 3D page takes up the same edge.
    QTabBar* bar = sheet_.GetTabControl()->tabBar();
    // Going to the other tab makes that page active, and it must take its place from the sheet and
    // not from its own opening rule.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    ASSERT_EQ(sheet_.GetActivePage(), &other);
    EXPECT_EQ(sheet_.GetCurrentPlace(), 3);
    EXPECT_EQ(other.GetPlace(), 3);
    EXPECT_TRUE(other.IsDlgButtonChecked(P::kIdMajorSide));
  });
  // The local page ends with this test, so the fixture must not keep its address.
  extra_ = nullptr;
}

// One grid box drives two bits in two words of the same record, and the axis decides which. For
// axis 1 the side box sets 0x10 in the word at 38 and 0x1 in the word at 46, while the plane box
// sets 0x1 and 0x10 there.
TEST_F(AxisAppearance3DTest, GridBoxesSetAndClearTheirTwoBits) {
  struct Case { int16_t axis; int box; int wordA; uint16_t bitA; int wordB; uint16_t bitB; bool minor; } cases[] = {
      {1, P::kIdMajorGridSide, 38, 0x10, 46, 0x1, false},
      {1, P::kIdMajorGridPlane, 38, 0x1, 46, 0x10, false},
      {3, P::kIdMajorGridSide, 40, 0x10, 46, 0x8, false},
      {5, P::kIdMajorGridPlane, 40, 0x8, 38, 0x1, false},
      {5, P::kIdMinorGridSide, 40, 0x1, 38, 0x8, true},
  };
  for (const Case& c : cases) {
    r_->axis = c.axis;
    // Both records start at zero so that comparing whole words also shows that no neighbouring bit
    // was touched.
    std::memset(r_->recM254, 0, sizeof r_->recM254);
    std::memset(r_->recM255, 0, sizeof r_->recM255);
    // Axis 5 gets form 1, the others form 0.
    Run(c.axis == 5 ? 1 : 0, [&] {
      const uint8_t* rec = c.minor ? r_->recM255 : r_->recM254;
      Click(c.box);
      EXPECT_EQ(pwbytes::GetU16LE(rec + c.wordA), c.bitA) << c.axis << " " << c.box;
      EXPECT_EQ(pwbytes::GetU16LE(rec + c.wordB), c.bitB) << c.axis << " " << c.box;
      Click(c.box);
      EXPECT_EQ(pwbytes::GetU16LE(rec + c.wordA), 0) << c.axis << " " << c.box;
      EXPECT_EQ(pwbytes::GetU16LE(rec + c.wordB), 0) << c.axis << " " << c.box;
    });
  }
}

// With 0x20 in the word at rec55 + 8 the direction is kept in the bits 0xC00. The 0x40 planted in
// the major records lies outside that pair, so it neither affects the choice shown nor changes
// when a new one is made.
TEST_F(AxisAppearance3DTest, AutomaticDirectionSetsTheSecondPairOnly) {
  pwbytes::PutU32LE(r_->rec55 + 8, 0x20);
  for (int i = 0; i < 4; ++i) SetFlags(r_->quadA[i], 0x10 | 0x40);
  Run(1, [&] {
    auto* list = qobject_cast<QComboBox*>(W(P::kIdDirection));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentIndex(), 1) << "neither bit of the pair in use shows 曲げる";
    list->setFocus();
    // Down moves the list from entry 1 to the next one, as a user would, so the page gets its
    // usual change notice.
    QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentText(), U("自動"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Flags(r_->quadA[i]), 0x10u | 0x40u | 0xC00u) << i;
    EXPECT_EQ(Flags(r_->quadB[0]), 0x01u) << "the minor records keep their bits";
  });
}

TEST_F(AxisAppearance3DTest, ExchangedAxesRunWithoutTheValueControls) {
  pwbytes::PutU16LE(r_->chartRec, 23);
  r_->axis = 3;
  // The 7 is a marker: an empty field wrongly read as a number would overwrite it.
  PutDouble(r_->rec55 + 32, 7);
  Run(1, [&] {
    EXPECT_TRUE(g3DAxesSwapped);
    // Form 1 is asked for, but chart type 23 with axis 3 turns the page to mode 3.
    EXPECT_EQ(page_->GetMode(), 3);
    EXPECT_EQ(page_->GetPlace(), 5) << "the major records alone decide";
    EXPECT_TRUE(Text(P::kIdMinorLength).isEmpty());
    EXPECT_TRUE(Text(P::kIdCrossing).isEmpty());
    EXPECT_FALSE(Checked(P::kIdMinorOutside));
    // Leaving the unfilled crossing field stores nothing.
    FocusPass(P::kIdCrossing);
    EXPECT_EQ(Double(r_->rec55 + 32), 7);
  });
  pwbytes::PutU16LE(r_->chartRec, 2);
}

// The three axes share the bits 0x1f and add two of their own: 0x480 for axis 5, 0x120 for axis 3
// and 0x240 for axis 1.
TEST_F(AxisAppearance3DTest, ApplyMarksTheSharedGroupsOfTheAxis) {
  struct Case { int16_t axis; int32_t groups; } cases[] = {{5, 0x49f}, {3, 0x13f}, {1, 0x25f}};
  for (const Case& c : cases) {
    r_->axis = c.axis;
    *sheet_.Get3DDirtFlags(1) = 0;
    *sheet_.Get3DDirtFlags(1) = 0x10000;
    Run(c.axis == 5 ? 1 : 0, [&] {
      // The page's own apply, before the sheet writes and clears the flags.
      page_->OnApply();
      // The bit 0x10000 set beforehand must still be there, so apply has to add its groups to the
      // word and not overwrite it. Axis 5 should end with 0x1049f.
      EXPECT_EQ(*sheet_.Get3DDirtFlags(c.axis), uint32_t(c.groups) | 0x10000u) << c.axis;
    });
  }
}

TEST_F(AxisAppearance3DTest, LengthsInCentimetresAndPicas) {
  *sheet_.GetUnits() = 1;
  // 18432 units make one inch, hence 2.54 in the field.
  pwbytes::PutU32LE(r_->rec55 + 20, 18432);
  Run(1, [&] {
    EXPECT_EQ(Text(P::kIdUnits), U("センチ"));
    EXPECT_EQ(Text(P::kIdAxisLength), U("2.54"));
    Type(P::kIdAxisLength, "5");
    // The results fit 7257 whole units to the centimetre with the fraction cut off: 5 gives 36285,
    // 2.5 gives 18142 from 18142.5, and 0.125 gives 907 from 907.125.
    EXPECT_EQ(pwbytes::GetU32LE(r_->rec55 + 20), 36285u);
    EXPECT_EQ(Text(P::kIdAxisLength), U("5"));
    Type(P::kIdMajorLength, "2.50");
    EXPECT_EQ(Text(P::kIdMajorLength), U("2.5"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Length(r_->quadA[i]), 18142) << i;
    Type(P::kIdMinorLength, "0.125");
    EXPECT_EQ(Text(P::kIdMinorLength), U("0.125"));
    EXPECT_EQ(Length(r_->quadB[3]), 907);
  });
  *sheet_.GetUnits() = 3;
  Run(1, [&] {
    EXPECT_EQ(Text(P::kIdUnits), U("パイカ"));
    Type(P::kIdAxisLength, "598");
    // Taken after the typed 598 was stored, so the later comparison shows that the arrow added
    // nothing to the record.
    const uint32_t stored = pwbytes::GetU32LE(r_->rec55 + 20);
    Spin(P::kIdAxisLengthSpin, true);
    EXPECT_EQ(Text(P::kIdAxisLength), U("600"));
    EXPECT_EQ(pwbytes::GetU32LE(r_->rec55 + 20), stored) << "a step changes the field only";
    Type(P::kIdMajorLength, "3");
    Spin(P::kIdMajorLengthSpin, false);
    EXPECT_EQ(Text(P::kIdMajorLength), U("1"));
  });
}

TEST_F(AxisAppearance3DTest, CrossingOnLinearAndLogAxes) {
  PutDouble(r_->axisRec + 40, 0);
  PutDouble(r_->axisRec + 56, 4);
  // Axis 5 keeps its crossing value at rec55 + 64.
  PutDouble(r_->rec55 + 64, 5e9);
  Run(1, [&] {
    EXPECT_EQ(Text(P::kIdCrossing), U("5000000000"));
    Type(P::kIdCrossing, "2.75");
    EXPECT_EQ(Double(r_->rec55 + 64), 2.75);
    EXPECT_EQ(Double(r_->rec55 + 32), 0) << "other axes' slots stay";
  });
  // Bit 0x1 marks the axis as logarithmic. The slot then holds the power of ten and the field
  // shows the value: 2 appears as 100, and typing 1000 stores 3.
  pwbytes::PutU32LE(r_->axisRec + 32, 0x1);
  PutDouble(r_->rec55 + 64, 2);
  Run(1, [&] {
    EXPECT_EQ(Text(P::kIdCrossing), U("100"));
    FocusPass(P::kIdCrossing);
    // The comparison is exact on purpose: turning 100 back into a power could shift the last
    // digits, so an unedited field must not be stored again.
    EXPECT_EQ(Double(r_->rec55 + 64), 2) << "a pass through the field keeps the power";
    EXPECT_EQ(Text(P::kIdCrossing), U("100"));
    Type(P::kIdCrossing, "1000");
    EXPECT_DOUBLE_EQ(Double(r_->rec55 + 64), 3);
    Type(P::kIdCrossing, "0");
    EXPECT_DOUBLE_EQ(Double(r_->rec55 + 64), 3) << "a value with no logarithm leaves the slot";
    EXPECT_EQ(Text(P::kIdCrossing), U("1000"));
  });
}

// Interval and first tick are stored one lower than shown: 2 appears as 3, and typing 4 as the
// first tick stores 3.
TEST_F(AxisAppearance3DTest, CategoryIntervalAndFirstTick) {
  r_->axis = 1;
  pwbytes::PutU32LE(r_->axisRec + 32, 0);
  pwbytes::PutU16LE(r_->axisRec + 162, 2);
  pwbytes::PutU16LE(r_->axisRec + 164, 0);
  Run(0, [&] {
    EXPECT_EQ(page_->GetMode(), 0);
    EXPECT_EQ(Text(P::kIdInterval), U("3"));
    EXPECT_EQ(Text(P::kIdFirst), U("1"));
    // The form for a category axis has no crossing field at all, so the lookup gives null.
    EXPECT_EQ(W(P::kIdCrossing), nullptr);
    Type(P::kIdInterval, "3");
    EXPECT_FALSE(sheet_.GetButton(ID_APPLY_NOW)->isEnabled()) << "the interval stored already";
    Type(P::kIdInterval, "0");
    // Zero does not follow the one-lower rule: it is stored as 0, not -1, and the field goes on
    // showing 0.
    EXPECT_EQ(pwbytes::GetI16LE(r_->axisRec + 162), 0);
    EXPECT_EQ(Text(P::kIdInterval), U("0"));
    Type(P::kIdFirst, "4");
    EXPECT_EQ(pwbytes::GetI16LE(r_->axisRec + 164), 3);
    Click(P::kIdAutoInterval);
    // The automatic box sets 0x800000 in the axis flags and locks the interval field; a second
    // click undoes both.
    EXPECT_EQ(pwbytes::GetU32LE(r_->axisRec + 32), 0x800000u);
    EXPECT_FALSE(W(P::kIdInterval)->isEnabled());
    Click(P::kIdAutoInterval);
    EXPECT_EQ(pwbytes::GetU32LE(r_->axisRec + 32), 0u);
    EXPECT_TRUE(W(P::kIdInterval)->isEnabled());
    Shot("axis3d_category");
  });
}

}  // namespace
