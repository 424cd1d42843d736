// The bubble axis label page, run modally over set requests and worked with real input: the
// retitled axis box of each kind, the axis, legend and label switches and what they open, the
// position and rotation lists and an explicit angle stored as the chart engine reads it.
#include "ui/axis/axis_bubble_labels.h"

#include "platform/bytes.h"
#include "tests/ui/axis/axis_page_modal_fixture.h"

namespace {

using B = CAxisBubbleLabels;

// The tests read three bits of this word: 0x10 hides the axis, 0x1 picks which pair of side names
// the position list shows, and 0x4 marks the list's first entry as chosen.
uint32_t PlaceWord(const ChartAttrRequest* r) { return pwbytes::GetU32LE(r->rec150 + 24); }
uint16_t Rotation(const ChartAttrRequest* r) { return pwbytes::GetU16LE(r->recM98 + 6); }

class AxisBubbleLabelsTest : public pwaxistest::AxisPageModalTest<B> {
 protected:
  // The two axes get different numbers, 5 and 6, so that each one's flags can be checked apart
  // after Apply. Rotation starts at code 5, which the list shows as its first entry with the angle
  // field closed.
  void SetUp() override {
    sheet_.SetAxisKind(16);
    Main()->axis = 5;
    sheet_.GetSecondaryRequest()->axis = 6;
    pwbytes::PutU16LE(Main()->chartRec, 43);
    pwbytes::PutU16LE(Main()->recM98 + 6, 5);
  }
  ChartAttrRequest* Main() { return sheet_.GetPrimaryRequest(); }
  QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(W(id)); }
};

TEST_F(AxisBubbleLabelsTest, TheAxisBoxIsRetitledByKindAndAHiddenAxisClosesTheLabels) {
  const struct { int32_t kind; const char* title; } kinds[] = {
      {16, "球軸の表示(&S)"}, {19, "変動幅軸の表示"}, {18, "大きさの凡例表示"}};
  // Run builds a new page each time and the page loads from the requests, so the kind and the
  // hidden bit must be in place before it is called.
  for (const auto& k : kinds) {
    sheet_.SetAxisKind(k.kind);
    pwbytes::PutU32LE(Main()->rec150 + 24, 0x10);
    Run([&] {
      EXPECT_EQ(W(B::kIdShowAxis)->property("text").toString(), QString::fromUtf8(k.title));
      EXPECT_FALSE(page_->IsDlgButtonChecked(B::kIdShowAxis)) << k.kind;
      for (int id : {B::kIdLabelGroup, B::kIdShowLabels, B::kIdPlace, B::kIdTurn, B::kIdAngle})
        EXPECT_FALSE(Enabled(id)) << k.kind << " " << id;
    });
  }
  // Shown again: the labels open, and hidden once more they close.
  sheet_.SetAxisKind(16);
  // The loop's last pass left 0x10 set, so this page opens with the axis hidden and the first
  // click clears the bit.
  Run([&] {
    Click(B::kIdShowAxis);
    EXPECT_EQ(PlaceWord(Main()) & 0x10u, 0u);
    EXPECT_TRUE(page_->IsModified());
    for (int id : {B::kIdLabelGroup, B::kIdShowLabels, B::kIdPlace, B::kIdTurn}) EXPECT_TRUE(Enabled(id)) << id;
    // In recM98 a set 0x8000 means the labels are off. The switch itself must stay enabled, or the
    // labels could not be turned on again.
    Click(B::kIdShowLabels);
    EXPECT_EQ(pwbytes::GetU32LE(Main()->recM98) & 0x8000u, 0x8000u);
    EXPECT_FALSE(Enabled(B::kIdPlace));
    EXPECT_FALSE(Enabled(B::kIdTurnLabel));
    EXPECT_TRUE(Enabled(B::kIdShowLabels));
  });
}

TEST_F(AxisBubbleLabelsTest, TheSizeLegendOfAVectorChartIsShownByRecord280) {
  sheet_.SetAxisKind(18);
  pwbytes::PutU16LE(Main()->chartRec, 44);
  // A 3 here gives the chart a size legend and bit 0x1 of the next word shows it. The second run
  // puts 1 here and expects the legend's flag to be gone.
  pwbytes::PutU16LE(Main()->rec280 + 2, 3);
  pwbytes::PutU32LE(Main()->rec280 + 4, 0x1);
  // The axis is marked hidden on purpose: a page that read this word instead of rec280 would open
  // with the box unchecked.
  pwbytes::PutU32LE(Main()->rec150 + 24, 0x10);
  Run([&] {
    EXPECT_TRUE(page_->IsDlgButtonChecked(B::kIdShowAxis)) << "the legend, not the axis";
    Click(B::kIdShowAxis);
    EXPECT_EQ(pwbytes::GetU32LE(Main()->rec280 + 4), 0u);
    EXPECT_EQ(PlaceWord(Main()), 0x10u);
    // Both axes' flags are cleared just before Apply, so the values below come from Apply and not
    // from the click.
    for (int16_t axis : {5, 6}) *sheet_.GetDirtFlags(axis) = 0;
    page_->OnApply();
    // This is 0x11000, which the second run expects as well, plus 0x10000000 for the size legend
    // record.
    EXPECT_EQ(Dirt(5), 0x10011000u);
    EXPECT_EQ(Dirt(6), 0x1u);
  });
  // Without a size legend the record is not flagged.
  pwbytes::PutU16LE(Main()->rec280 + 2, 1);
  Run([&] {
    *sheet_.GetDirtFlags(5) = 0;
    page_->OnApply();
    EXPECT_EQ(Dirt(5), 0x11000u);
  });
}

TEST_F(AxisBubbleLabelsTest, ThePositionListNamesTheSidesByTheRecordAndStoresTheFirstBit) {
  // Bit 0x1 chooses the names and bit 0x4 the selected entry. The word 0x5 shows 上 and 下 with
  // entry 0 selected; picking entry 1 clears 0x4 and leaves 0x1.
  const struct { uint32_t word; const char* first; const char* second; int selected; } cases[] = {
      {0x1 | 0x4, "上", "下", 0}, {0x1, "上", "下", 1}, {0x4, "右", "左", 0}, {0x0, "右", "左", 1}};
  for (const auto& c : cases) {
    pwbytes::PutU32LE(Main()->rec150 + 24, c.word);
    Run([&] {
      QComboBox* place = Combo(B::kIdPlace);
      EXPECT_EQ(place->itemText(0), QString::fromUtf8(c.first));
      EXPECT_EQ(place->itemText(1), QString::fromUtf8(c.second));
      EXPECT_EQ(place->currentIndex(), c.selected);
      // The other of the two entries is picked, so each case has to flip 0x4 and keep the
      // remaining bits.
      Pick(B::kIdPlace, 1 - c.selected);
      EXPECT_EQ(PlaceWord(Main()), c.selected == 0 ? c.word & ~0x4u : c.word | 0x4u) << c.word;
    });
  }
}

TEST_F(AxisBubbleLabelsTest, TheRotationListStoresItsCodesAndAnExplicitAngleIsKeptAndShown) {
  // Codes of 100 and up hold an explicit angle as 100 plus the degrees: 145 selects entry 5 and
  // shows 45, and 100 shows 0. Code 3 selects entry 3, code 5 selects entry 0, and code 6 selects
  // nothing.
  const struct { uint16_t stored; int selected; bool angleOpen; const char* angle; } opened[] = {
      {5, 0, false, ""}, {3, 3, false, ""}, {6, -1, false, ""}, {145, 5, true, "45"}, {100, 5, true, "0"}};
  for (const auto& o : opened) {
    pwbytes::PutU16LE(Main()->recM98 + 6, o.stored);
    Run([&] {
      EXPECT_EQ(Combo(B::kIdTurn)->currentIndex(), o.selected) << o.stored;
      EXPECT_EQ(Enabled(B::kIdAngle), o.angleOpen) << o.stored;
      EXPECT_EQ(Text(B::kIdAngle), QString::fromLatin1(o.angle)) << o.stored;
    });
  }
  pwbytes::PutU16LE(Main()->recM98 + 6, 5);
  Run([&] {
    EXPECT_FALSE(Enabled(B::kIdAngle));
    // Picking the last entry stores 6 until an angle is typed, and it opens the angle field.
    Pick(B::kIdTurn, 5);
    EXPECT_EQ(Rotation(Main()), 6);
    EXPECT_TRUE(Enabled(B::kIdAngle));
    Pick(B::kIdTurn, 2);
    EXPECT_EQ(Rotation(Main()), 2) << "90度";
    EXPECT_TRUE(Enabled(B::kIdAngle)) << "no entry closes the angle again";
    // The order matters. The record holds 2 from the pick above, so the three refused texts must
    // leave 2 behind. After them 45 gives 145, and 359.9 loses its fraction and gives 459.
    const struct { const char* typed; uint16_t stored; } typed[] = {
        {"360", 2}, {"-1", 2}, {"abc", 2}, {"45", 145}, {"359.9", 459}, {"0", 100}};
    for (const auto& t : typed) {
      Type(B::kIdAngle, t.typed);
      EXPECT_EQ(Rotation(Main()), t.stored) << t.typed;
    }
    // The arrows write the edit and the angle is stored with it.
    page_->SetDlgItemText(B::kIdAngle, QStringLiteral("10"));
    // The text was set without being committed, so the record still holds 100 from the last typed
    // case. One step up has to read 10 from the edit, write 11 and store 111.
    SpinClick(B::kIdAngleSpin, true);
    EXPECT_EQ(Text(B::kIdAngle), QStringLiteral("11"));
    EXPECT_EQ(Rotation(Main()), 111);
  });
}

}  // namespace
