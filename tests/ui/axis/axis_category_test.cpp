// The category page and the spider labels page, run modally over set requests and worked with
// real input: the selector and the secondary axis box, the reverse order and its crossing value,
// plotting from the axis, the private masks Apply hands to the sheet, and the label orientations.
#include "ui/axis/axis_category.h"

#include <cstring>

#include "platform/bytes.h"
#include "tests/ui/axis/axis_page_modal_fixture.h"

namespace {

using C = CAxisCategoryPage;
using L = CAxisSpiderLabels;

// The records are plain byte arrays, so doubles are copied in and out with memcpy instead of
// through a cast pointer, which could be misaligned.
void PutDouble(uint8_t* p, double v) { std::memcpy(p, &v, 8); }
double Double(const uint8_t* p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}
uint32_t Flags(const ChartAttrRequest* r) { return pwbytes::GetU32LE(r->axisRec + 32); }
void SetFlags(ChartAttrRequest* r, uint32_t v) { pwbytes::PutU32LE(r->axisRec + 32, v); }

class AxisCategoryTest : public pwaxistest::AxisPageModalTest<C> {
 protected:
  // Each request gets its own maximum and minimum: 10 and -1 for the primary, 11 and -2 for the
  // secondary, 12 and -3, then 13 and -4 for the crossing pair. A crossing value found later
  // therefore tells which request it was taken from.
  void SetUp() override {
    sheet_.SetAxisKind(2);
    const int16_t axes[] = {3, 4, 1, 2};
    ChartAttrRequest* all[] = {Main(), Twin(), sheet_.GetCrossingRequest(), sheet_.GetCrossingSecondaryRequest()};
    for (int i = 0; i < 4; ++i) {
      all[i]->axis = axes[i];
      PutDouble(all[i]->axisRec + 40, 10 + i);   // maximum
      PutDouble(all[i]->axisRec + 56, -1 - i);   // minimum
      PutDouble(all[i]->axisRec + 88, 0.5);
      PutDouble(all[i]->axisRec + 152, 0.25);
    }
  }
  ChartAttrRequest* Main() { return sheet_.GetPrimaryRequest(); }
  ChartAttrRequest* Twin() { return sheet_.GetSecondaryRequest(); }
};

TEST_F(AxisCategoryTest, ThreeDimensionalKindsShowNoSelectorAndNoSecondaryBox) {
  // Kinds 25 and 26 are the ones expected to hide the selector and its frame. The secondary box is
  // hidden in all four cases, because the primary axis is the one selected.
  const struct { int32_t kind; bool selector; } cases[] = {{2, true}, {25, false}, {26, false}, {21, true}};
  for (const auto& c : cases) {
    sheet_.SetAxisKind(c.kind);
    Run([&] {
      EXPECT_EQ(W(C::kIdSelector)->isVisible(), c.selector) << c.kind;
      EXPECT_EQ(W(C::kIdSelectorFrame)->isVisible(), c.selector) << c.kind;
      EXPECT_FALSE(W(C::kIdSecondary)->isVisible()) << c.kind;
      EXPECT_TRUE(Enabled(C::kIdReverse)) << c.kind;
    });
  }
}

TEST_F(AxisCategoryTest, ReversingSetsTheCrossingValueByTheCrossAxis) {
  // The cross axis' flags decide the value. With 0x0 the edited axis' own maximum is stored, with
  // 0x100 its minimum, and 0x40 leaves the stored value alone even when 0x100 is set too. For the
  // secondary axis with 0x100 that gives -2.
  const struct { uint32_t cross; bool twin; double crossing; } cases[] = {
      {0x0, false, 10}, {0x100, false, -1}, {0x40, false, 0.5}, {0x140, false, 0.5}, {0x0, true, 11}, {0x100, true, -2}};
  for (const auto& c : cases) {
    // The requests outlive each Run, so flags and crossing values left by the previous case are
    // reset here.
    SetFlags(Main(), 0);
    SetFlags(Twin(), 0);
    PutDouble(Main()->axisRec + 88, 0.5);
    PutDouble(Twin()->axisRec + 152, 0.25);
    SetFlags(c.twin ? sheet_.GetCrossingSecondaryRequest() : sheet_.GetCrossingRequest(), c.cross);
    // The crossing request that should not be consulted gets 0x40. If the page looked at the wrong
    // one, the stored value would stay and the cases that expect a maximum or minimum would fail.
    SetFlags(c.twin ? sheet_.GetCrossingRequest() : sheet_.GetCrossingSecondaryRequest(), 0x40);
    pwbytes::PutU32LE(Main()->rec108, c.twin ? 0x2 : 0);  // the secondary axis shown
    sheet_.SetPrimaryAxisSelected(!c.twin);
    Run([&] {
      ChartAttrRequest* r = c.twin ? Twin() : Main();
      // The secondary axis keeps its crossing value at offset 152 and the primary at 88.
      const int at = c.twin ? 152 : 88;
      Click(C::kIdReverse);
      EXPECT_EQ(Flags(r) & 0x80000u, 0x80000u) << c.cross;
      EXPECT_EQ(Double(r->axisRec + at), c.crossing) << c.cross << " " << c.twin;
      // The change is noted as 0x1 in the mask of the axis being edited, and the other mask must
      // stay empty.
      EXPECT_EQ(c.twin ? page_->TwinMask() : page_->MainMask(), 0x1u);
      EXPECT_EQ(c.twin ? page_->MainMask() : page_->TwinMask(), 0x0u);
      // Back again: the flag goes, the rule runs once more.
      PutDouble(r->axisRec + at, 7);
      // The 7 put in before this click shows whether the rule ran again. With 0x40 it survives;
      // otherwise it is replaced by the same maximum or minimum as before, so the value does not
      // depend on the direction of the switch.
      Click(C::kIdReverse);
      EXPECT_EQ(Flags(r) & 0x80000u, 0u);
      EXPECT_EQ(Double(r->axisRec + at), (c.cross & 0x40) ? 7 : c.crossing);
    });
  }
}

TEST_F(AxisCategoryTest, TheTwinAxisIsEditedOnlyWhileItIsShown) {
  // The secondary is stored reversed and the primary is not, so the state of the reverse box
  // reveals which axis the page has loaded.
  SetFlags(Twin(), 0x80000);
  sheet_.SetPrimaryAxisSelected(false);
  Run([&] {
    EXPECT_TRUE(W(C::kIdSecondary)->isVisible());
    EXPECT_FALSE(page_->IsDlgButtonChecked(C::kIdSecondary));
    EXPECT_TRUE(page_->IsDlgButtonChecked(C::kIdReverse)) << "the twin's own order";
    for (int id : {C::kIdGroup, C::kIdReverse, C::kIdFromAxis}) EXPECT_FALSE(Enabled(id)) << id;
    Click(C::kIdSecondary);
    EXPECT_EQ(pwbytes::GetU32LE(Main()->rec108) & 0x2u, 0x2u) << "axis 3's bit";
    // Showing the secondary axis changes two requests: a bit in the primary's rec108 and this word
    // in the secondary's own record.
    EXPECT_EQ(pwbytes::GetU16LE(Twin()->axisRec + 112), 1);
    for (int id : {C::kIdGroup, C::kIdReverse, C::kIdFromAxis}) EXPECT_TRUE(Enabled(id)) << id;
    // The two masks follow that split, with 0x4 on the primary's side and 0x1 on the secondary's.
    EXPECT_EQ(page_->MainMask(), 0x4u);
    EXPECT_EQ(page_->TwinMask(), 0x1u);
    // The primary axis chosen: the box goes, the controls stay open.
    Pick(C::kIdSelector, 0);
    EXPECT_FALSE(W(C::kIdSecondary)->isVisible());
    EXPECT_TRUE(Enabled(C::kIdReverse));
    EXPECT_FALSE(page_->IsDlgButtonChecked(C::kIdReverse));
    // The test started with the secondary selected in the sheet, so finding the primary selected
    // after the page is left proves that the selector's choice reached the sheet.
    page_->OnKillActive();
    EXPECT_TRUE(sheet_.IsPrimaryAxisSelected());
    // With the flags cleared, Apply must turn the main mask into axis 3's flags and the twin mask
    // into axis 4's, and then empty both.
    for (int16_t axis : {3, 4}) *sheet_.GetDirtFlags(axis) = 0;
    page_->OnApply();
    EXPECT_EQ(Dirt(3), 0x4u);
    EXPECT_EQ(Dirt(4), 0x1u);
    EXPECT_EQ(page_->MainMask() | page_->TwinMask(), 0u) << "the masks are handed over once";
  });
}

TEST_F(AxisCategoryTest, PlottingFromTheAxisIsHiddenWhereItDoesNotApply) {
  // Bit 0x20000 is the box's state, and a click toggles it. Bit 0x40000 hides the box, and the
  // flags must then come through unchanged.
  const struct { uint32_t flags; bool shown, checked; uint32_t after; } cases[] = {
      {0x0, true, false, 0x20000}, {0x20000, true, true, 0x0}, {0x40000, false, false, 0x40000}};
  for (const auto& c : cases) {
    SetFlags(Main(), c.flags);
    Run([&] {
      EXPECT_EQ(W(C::kIdFromAxis)->isVisible(), c.shown) << c.flags;
      EXPECT_EQ(bool(page_->IsDlgButtonChecked(C::kIdFromAxis)), c.checked) << c.flags;
      if (c.shown) Click(C::kIdFromAxis);
      EXPECT_EQ(Flags(Main()), c.after) << c.flags;
    });
  }
}

class AxisSpiderLabelsTest : public pwaxistest::AxisPageModalTest<L> {
 protected:
  void SetUp() override { sheet_.SetAxisKind(33); }
  ChartAttrRequest* Main() { return sheet_.GetPrimaryRequest(); }
};

TEST_F(AxisSpiderLabelsTest, EachListShowsItsStoredOrientationAndStoresTheChoice) {
  // Orientations are stored one-based at offset 58, so the list index is the code less one. Code 5
  // selects the last of the five entries, code 2 selects entry 1, and code 0 gives -1, no
  // selection.
  pwbytes::PutU16LE(Main()->recM216 + 58, 5);
  pwbytes::PutU16LE(Main()->recM217 + 58, 0);
  pwbytes::PutU16LE(Main()->recM221 + 58, 2);
  Run([&] {
    auto* value = qobject_cast<QComboBox*>(W(L::kIdValueLabels));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->count(), 5);
    EXPECT_EQ(value->currentText(), QString::fromUtf8("放射状"));
    EXPECT_EQ(value->itemText(1), QString::fromUtf8("90度"));
    EXPECT_EQ(qobject_cast<QComboBox*>(W(L::kIdCategoryLabels))->currentIndex(), -1) << "0 selects nothing";
    EXPECT_EQ(qobject_cast<QComboBox*>(W(L::kIdGroupLabels))->currentText(), QString::fromUtf8("90度"));
    EXPECT_FALSE(page_->IsModified());
    // Every pick differs from the entry the list opened with, so each one is a real change.
    // Picking entry 3 for the categories must store 4 in recM217, and the other two lists have
    // records of their own.
    const struct { int list; int index; uint8_t* record; } picks[] = {
        {L::kIdCategoryLabels, 3, Main()->recM217}, {L::kIdValueLabels, 0, Main()->recM216},
        {L::kIdGroupLabels, 4, Main()->recM221}};
    for (const auto& p : picks) {
      Pick(p.list, p.index);
      EXPECT_EQ(pwbytes::GetU16LE(p.record + 58), p.index + 1) << p.list;
    }
    EXPECT_TRUE(page_->IsModified());
  });
}

}  // namespace
