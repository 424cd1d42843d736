// The binning page in the axis sheet over the sample's histogram, worked with real input: what
// record 309 and the axis flags load into it, what its boxes, lists, edits and up-downs change,
// and the bytes Apply writes to the chart's settings store.
#include "ui/axis/axis_binning.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <cstring>

#include "tests/ui/axis/axis_sheet_live_fixture.h"

namespace {

using pwaxistest::AxisSheetLive;
using pwaxistest::U;
using B = CAxisBinningDlg;

constexpr int16_t kHistogramType = 49;

// Writes a double into a record at a byte offset. In record 309 the minimum stands at 8, the
// maximum at 24 and the width at 40.
void Put(uint8_t* record, int offset, double v) { std::memcpy(record + offset, &v, 8); }
uint32_t Flags(const uint8_t* axis) { return pwbytes::GetU32LE(axis + 32); }

// Works on a real chart: RunBins opens a sheet, lets the test change record 309 and the axis
// record, and then runs the work on the page. What Apply wrote is read back from the chart with
// Read, so a change is followed from the control to the store.
class AxisBinningLive : public AxisSheetLive {
 protected:
  void SetUp() override {
    // The base fixture has to be ready before a chart can be opened.
    AxisSheetLive::SetUp();
    Open(kHistogramType);
  }
  // The binning sheet opened on its 区間 page over record 309 as `before` leaves it.
  void RunBins(const std::function<void(uint8_t* rec309, uint8_t* axis)>& before,
               const std::function<void(CAxisDialogPropSheet&, CAxisBinningDlg&)>& work) {
    CAxisDialogPropSheet sheet(21, chartId_, 1, AxisSheetCaption(21), view_, 11);
    ChartAttrRequest* r = sheet.GetPrimaryRequest();
    // The bytes are changed after the sheet has its request and before the page is shown, so the
    // page loads the changed values as if they came from the chart.
    if (before) before(r->rec309, r->axisRec);
    auto* page = dynamic_cast<CAxisBinningDlg*>(sheet.GetPageOf(AxisPageClass::kBinning));
    ASSERT_NE(page, nullptr);
    Run(sheet, [&] {
      // The sheet must open on the binning page by itself; the helpers do not change tabs.
      ASSERT_EQ(sheet.GetActivePage(), page);
      work(sheet, *page);
    });
  }
  // A missing control counts as disabled.
  static bool Enabled(CDialog& page, int id) { return page.GetDlgItem(id) && page.GetDlgItem(id)->isEnabled(); }
  // A choice made with the keyboard on the focused list, as a person makes it.
  void Choose(CDialog& page, int id, int index) {
    auto* list = qobject_cast<QComboBox*>(page.GetDlgItem(id));
    ASSERT_NE(list, nullptr);
    list->setFocus(Qt::TabFocusReason);
    // Home first makes the number of Down presses independent of the old choice. The list keeps
    // the focus, so a caller that wants the choice stored must leave it with Tab.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), index);
  }
  static int Selection(CDialog& page, int id) {
    auto* list = qobject_cast<QComboBox*>(page.GetDlgItem(id));
    // -1 is Qt's answer for a list with nothing chosen, so a missing list gives -2 to keep the two
    // apart.
    return list ? list->currentIndex() : -2;
  }
};

TEST_F(AxisBinningLive, OneBinPerValueOpensWithTheBinControlsDisabled) {
  ASSERT_EQ(pwbytes::GetI16LE(Read(0, 0x4000).chartRec), kHistogramType);
  RunBins(
      [](uint8_t* rec309, uint8_t*) {
        // With bit 0x2 clear in the first word the page opens on one bin per value; choosing to
        // specify bins sets that bit.
        pwbytes::PutU16LE(rec309, 0);
        rec309[50] = 0x20 | 0x10;  // width automatic, outside bins
        // The content list has the choices 0 to 2, so 3 matches none of them.
        rec309[51] = 3;
      },
      [&](CAxisDialogPropSheet& sheet, CAxisBinningDlg& page) {
        EXPECT_TRUE(page.IsDlgButtonChecked(B::kIdOneBinPerValue));
        EXPECT_FALSE(page.IsDlgButtonChecked(B::kIdSpecifyBins));
        for (int id : {B::kIdAutoWidth, B::kIdAutoMinimum, B::kIdStartAtZero, B::kIdOutsideBins, B::kIdBoundaryHigh,
                       B::kIdLabelPosition, B::kIdLabelContent})
          EXPECT_FALSE(Enabled(page, id)) << id;
        // The value fields follow their automatic boxes alone.
        EXPECT_FALSE(Enabled(page, B::kIdWidth));
        // Minimum and maximum stay enabled although their automatic boxes are disabled, because
        // those boxes are unchecked. The width is locked by its 0x20 bit.
        EXPECT_TRUE(Enabled(page, B::kIdMinimum));
        EXPECT_TRUE(Enabled(page, B::kIdMaximum));
        EXPECT_TRUE(page.IsDlgButtonChecked(B::kIdOutsideBins));
        EXPECT_TRUE(page.IsDlgButtonChecked(B::kIdBoundaryHigh));
        // Bit 0x04 is clear, which stands for labels at the bin edges, the first entry.
        EXPECT_EQ(Selection(page, B::kIdLabelPosition), 0);
        EXPECT_EQ(Selection(page, B::kIdLabelContent), -1) << "a content of 3 chooses nothing";
        Shot(sheet, "binning_one_per_value");
        Click(page, B::kIdSpecifyBins);
        EXPECT_EQ(pwbytes::GetU16LE(sheet.GetPrimaryRequest()->rec309) & 0x2, 0x2);
        EXPECT_TRUE(Enabled(page, B::kIdAutoMinimum));
        EXPECT_TRUE(Enabled(page, B::kIdLabelPosition));
        Shot(sheet, "binning_specified");
      });
}

TEST_F(AxisBinningLive, TheEditsStoreTheirNumbersAsTypedAndShowThemTrimmed) {
  // Where exact bytes are given they are the little-endian double: 5 is 0x4014000000000000. An
  // empty list means the stored value must equal what strtod makes of the typed text.
  const struct {
    int field;
    int offset;
    const char* typed;
    std::vector<uint8_t> stored;
    const char* shown;
  } cases[] = {
      {B::kIdMinimum, 8, "5", {0, 0, 0, 0, 0, 0, 0x14, 0x40}, "5"},
      {B::kIdMaximum, 24, "0.1", {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}, "0.1"},
      {B::kIdWidth, 40, "0.3333333333", {}, "3.33333E-1"},
      {B::kIdMinimum, 8, "-1234.5678", {}, "-1234.5678"},
      {B::kIdWidth, 40, "x", {0, 0, 0, 0, 0, 0, 0, 0}, "0"},
  };
  for (const auto& c : cases) {
    // Each case applies to the same chart, so the values of the case before are wiped first: 40
    // bytes from offset 8 cover minimum, maximum and width.
    RunBins(
        [](uint8_t* rec309, uint8_t*) {
          pwbytes::PutU16LE(rec309, 0x2);
          rec309[50] = 0;
          std::memset(rec309 + 8, 0, 40);
        },
        [&](CAxisDialogPropSheet& sheet, CAxisBinningDlg& page) {
          Type(page, c.field, c.typed);
          // The field may show less than is stored: 0.3333333333 appears as 3.33333E-1, yet the
          // record keeps all the typed digits. Text that is no number is stored as 0.
          EXPECT_EQ(page.GetDlgItemText(c.field), QString::fromLatin1(c.shown)) << c.typed;
          Press(sheet, ID_APPLY_NOW);
        });
    // The sheet is gone by now, so this reads what Apply left in the chart.
    const ChartAttrRequest stored = Read(1, 0x40000);
    double typed = 0;
    std::memcpy(&typed, stored.rec309 + c.offset, 8);
    if (!c.stored.empty())
      EXPECT_EQ(std::vector<uint8_t>(stored.rec309 + c.offset, stored.rec309 + c.offset + 8), c.stored) << c.typed;
    else
      EXPECT_EQ(typed, std::strtod(c.typed, nullptr)) << "nothing is limited or rounded";
  }
}

// An arrow adds or takes 10 from the number in the field, fraction included: 2.5 becomes 12.5 and
// -3 becomes 7. A result below zero is held at 0, so 5 goes down to 0 and not to -5.
TEST_F(AxisBinningLive, TheUpDownsStepByTenNeverBelowZeroAndStoreNothing) {
  RunBins(
      [](uint8_t* rec309, uint8_t*) {
        pwbytes::PutU16LE(rec309, 0x2);
        rec309[50] = 0;
        // The marker 7 is compared at the end to show that neither the texts set nor the arrow
        // clicks reached the record.
        Put(rec309, 8, 7);
      },
      [&](CAxisDialogPropSheet& sheet, CAxisBinningDlg& page) {
        const struct {
          int field, spin;
          const char* from;
          bool up;
          const char* to;
        } cases[] = {
            {B::kIdMinimum, B::kIdMinimumSpin, "5", false, "0"},  {B::kIdMinimum, B::kIdMinimumSpin, "2.5", true, "12.5"},
            {B::kIdMaximum, B::kIdMaximumSpin, "25", false, "15"}, {B::kIdWidth, B::kIdWidthSpin, "-3", true, "7"},
            {B::kIdWidth, B::kIdWidthSpin, "0.25", true, "10.25"},
        };
        for (const auto& c : cases) {
          // Setting the text directly, without typing and leaving the field, gives the arrow its
          // starting number and stores nothing.
          page.SetDlgItemText(c.field, QString::fromLatin1(c.from));
          SpinClick(page, c.spin, c.up);
          EXPECT_EQ(page.GetDlgItemText(c.field), QString::fromLatin1(c.to)) << c.from << " " << c.up;
        }
        double minimum = 0;
        std::memcpy(&minimum, sheet.GetPrimaryRequest()->rec309 + 8, 8);
        EXPECT_EQ(minimum, 7.0);
        // The arrows still count as a change to the page, so Apply is enabled although the record
        // is as before.
        EXPECT_TRUE(sheet.GetButton(ID_APPLY_NOW)->isEnabled());
      });
}

// The label position is stored when its list loses the focus: edge labels of a chart with
// outside bins stand between the bins, others at the ticks; centred ones take both flags.
TEST_F(AxisBinningLive, TheLabelPositionSetsTheAxisFlagsWhenTheListIsLeft) {
  // In the options byte 0x10 means outside bins and 0x04 centred labels. From 0x14, choosing edge
  // labels clears 0x04, sets axis flag 0x4000000 and clears 0x20000; without outside bins the two
  // axis flags trade roles.
  const struct {
    uint8_t options;
    int choice;
    uint32_t set, clear;
    uint8_t after;
  } cases[] = {
      {0x10 | 0x04, 0, 0x4000000, 0x20000, 0x10},
      {0x04, 0, 0x20000, 0x4000000, 0x00},
      {0x10, 1, 0x4000000 | 0x20000, 0, 0x14},
  };
  for (const auto& c : cases) {
    RunBins(
        [&](uint8_t* rec309, uint8_t* axis) {
          pwbytes::PutU16LE(rec309, 0x2);
          rec309[50] = c.options;
          // The flags start as the opposite of what is expected, so a page that changed nothing
          // would fail.
          pwbytes::PutU32LE(axis + 32, (Flags(axis) | c.clear) & ~c.set);
        },
        [&](CAxisDialogPropSheet& sheet, CAxisBinningDlg& page) {
          const uint32_t before = Flags(sheet.GetPrimaryRequest()->axisRec);
          Choose(page, B::kIdLabelPosition, c.choice);
          // The content list belongs to centred labels, so it is open for choice 1 alone, and it
          // follows the choice at once, before anything is stored.
          EXPECT_EQ(Enabled(page, B::kIdLabelContent), c.choice == 1);
          EXPECT_EQ(Flags(sheet.GetPrimaryRequest()->axisRec), before) << "nothing before the list is left";
          // Tab takes the focus from the list, and that is the moment the choice is stored.
          QTest::keyClick(page.GetDlgItem(B::kIdLabelPosition), Qt::Key_Tab);
          EXPECT_EQ(sheet.GetPrimaryRequest()->rec309[50], c.after);
          Press(sheet, ID_APPLY_NOW);
        });
    // The mask has 0x1 in addition because this test reads the axis record as well as record 309.
    const ChartAttrRequest stored = Read(1, 0x40001);
    EXPECT_EQ(Flags(stored.axisRec) & (c.set | c.clear), c.set) << int(c.options) << " " << c.choice;
    EXPECT_EQ(stored.rec309[50], c.after);
  }
}

TEST_F(AxisBinningLive, TheBoxesAndTheContentListSetTheirBits) {
  RunBins(
      [](uint8_t* rec309, uint8_t*) {
        pwbytes::PutU16LE(rec309, 0x2);
        rec309[50] = 0x04 | 0x08;
        // The high four bits are a marker. With them the byte 0xF0 matches no entry on loading,
        // and storing a choice must leave them in place.
        rec309[51] = 0xF0;
      },
      [&](CAxisDialogPropSheet& sheet, CAxisBinningDlg& page) {
        uint8_t* rec309 = sheet.GetPrimaryRequest()->rec309;
        EXPECT_TRUE(page.IsDlgButtonChecked(B::kIdBoundaryLow));
        EXPECT_EQ(Selection(page, B::kIdLabelPosition), 1);
        EXPECT_EQ(Selection(page, B::kIdLabelContent), -1);
        Click(page, B::kIdBoundaryHigh);
        for (int id : {B::kIdAutoWidth, B::kIdAutoMinimum, B::kIdAutoMaximum, B::kIdStartAtZero, B::kIdOutsideBins})
          Click(page, id);
        // Choosing the high boundary clears 0x08, and the five boxes add their bits to the 0x04
        // already there, giving 0xF6.
        EXPECT_EQ(rec309[50], 0x04 | 0x20 | 0x80 | 0x40 | 0x02 | 0x10);
        for (int id : {B::kIdWidth, B::kIdMinimum, B::kIdMaximum}) EXPECT_FALSE(Enabled(page, id)) << id;
        const struct {
          int choice;
          uint8_t content;
        } contents[] = {{2, 0xF2}, {1, 0xF1}, {0, 0xF0}};
        // Choice 0 comes last because the byte starts at 0xF0; tried first, it would show no
        // change.
        for (const auto& c : contents) {
          Choose(page, B::kIdLabelContent, c.choice);
          QTest::keyClick(page.GetDlgItem(B::kIdLabelContent), Qt::Key_Tab);
          EXPECT_EQ(rec309[51], c.content) << c.choice;
        }
        Press(sheet, ID_APPLY_NOW);
      });
  const ChartAttrRequest stored = Read(1, 0x40000);
  // The same two bytes are checked in the store, since the checks above saw just the sheet's own
  // copy.
  EXPECT_EQ(stored.rec309[50], 0x04 | 0x20 | 0x80 | 0x40 | 0x02 | 0x10);
  EXPECT_EQ(stored.rec309[51], 0xF0);
}

}  // namespace
