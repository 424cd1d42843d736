// The angle axis pages in the axis sheet over the sample's polar chart, worked with real input:
// the records read into them, what typing, spins and boxes change, and the bytes Apply writes
// to the chart's settings store.
#include "ui/axis/axis_angle.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/ui/axis/axis_sheet_live_fixture.h"

namespace {

using pwaxistest::AxisSheetLive;
using pwaxistest::StoreLog;
using pwaxistest::U;
using V = CAxisAngleValue;
using A = CAxisAngleAppearance;

// After Open the chart record has to begin with this value as a 16-bit number; the first test
// checks it.
constexpr int16_t kPolarType = 22;

// Copies the eight bytes instead of storing through a double pointer, since the record is a plain
// byte array with no promised alignment for a double.
void Put(uint8_t* record, int offset, double v) { std::memcpy(record + offset, &v, 8); }
double DoubleAt(const uint8_t* record, int offset) {
  double v;
  std::memcpy(&v, record + offset, 8);
  return v;
}
// The flag word at offset 32 of an axis record. Bit 0x400 makes the start automatic and 0x800 the
// end, while 0x1000 and 0x2000 together cover the major and minor steps. Tests clear 0x3C00 to
// open all four fields for typing.
uint32_t Flags(const uint8_t* axis) { return pwbytes::GetU32LE(axis + 32); }
std::vector<uint8_t> Bytes(const uint8_t* p, int n) { return std::vector<uint8_t>(p, p + n); }

class AxisAngleLive : public AxisSheetLive {
 protected:
  void SetUp() override {
    AxisSheetLive::SetUp();
    Open(kPolarType);
  }
  // The angle sheet as グラフ › 軸 › 角度軸 opens it, its requests changed before the pages are
  // made, opened on the page of index `tab` (the page shown last) and no other.
  void RunAngle(int tab, const std::function<void(CAxisDialogPropSheet&)>& before,
                const std::function<void(CAxisDialogPropSheet&, CPropertyPage&)>& work) {
    // The sheet opens on the page whose template id was stored last, so the entry has to be
    // written before the sheet is made.
    pwprofile::WriteProfileInt(QString::fromLatin1(kAxisEditingSection), QString::fromLatin1(kAxisLastPanelEntry),
                               tab == 0 ? V::kTemplateId : A::kTemplateId);
    CAxisDialogPropSheet sheet(11, chartId_, 1, AxisSheetCaption(11), view_, 0);
    if (before) before(sheet);
    Run(sheet, [&] {
      // A failed assertion leaves only this lambda, which is enough to keep `work` from running on
      // the wrong page.
      ASSERT_EQ(sheet.GetActiveIndex(), tab);
      work(sheet, *sheet.GetPage(tab));
    });
  }
  // A control that does not exist counts as not enabled.
  static bool Enabled(CDialog& page, int id) { return page.GetDlgItem(id) && page.GetDlgItem(id)->isEnabled(); }
};

TEST_F(AxisAngleLive, TheSheetHasTheValueAndAppearancePages) {
  ASSERT_EQ(pwbytes::GetI16LE(Read(0, 0x4000).chartRec), kPolarType);
  CAxisDialogPropSheet sheet(11, chartId_, 1, AxisSheetCaption(11), view_, 0);
  // The tab names can already be read before the sheet is run.
  EXPECT_EQ(Tabs(sheet), (QStringList{U("値"), U("外観")}));
  Run(sheet, [&] {
    EXPECT_EQ(sheet.GetSafeWidget()->windowTitle(), U("角度軸"));
    Shot(sheet, "angle_axis_value");
    ClickTab(sheet, 1);
    Shot(sheet, "angle_axis_appearance");
  });
}

// One typed change per row, committed with Tab, then Apply: the stored bytes and the text left.
TEST_F(AxisAngleLive, ATypedAngleIsLimitedStoredAndWrittenBack) {
  // In the axis record the start angle is at 56, the major step at 72 and the 2-byte minor step at
  // 82; the reference angle is at 8 in record 74. Angles are limited to -360 and 360, so 400 is
  // stored as 360.0, whose bytes end in 80 76 40. Text that is no number counts as 0. The minor
  // step drops its fraction and is held between 1 and 200.
  const struct {
    int field;
    const char* typed;
    bool polarRecord;  // record 74, else the axis record
    int offset, size;
    std::vector<uint8_t> stored;
    const char* shown;
  } cases[] = {
      {V::kIdStart, "400", false, 56, 8, {0, 0, 0, 0, 0, 0x80, 0x76, 0x40}, "360"},
      {V::kIdStart, "-1e9", false, 56, 8, {0, 0, 0, 0, 0, 0x80, 0x76, 0xC0}, "-360"},
      {V::kIdReference, "12.5", true, 8, 8, {0, 0, 0, 0, 0, 0, 0x29, 0x40}, "12.5000"},
      {V::kIdMajor, "abc", false, 72, 8, {0, 0, 0, 0, 0, 0, 0, 0}, "0"},
      {V::kIdMinor, "2.7", false, 82, 2, {0x02, 0x00}, "2"},
      {V::kIdMinor, "0", false, 82, 2, {0x01, 0x00}, "1"},
      {V::kIdMinor, "999", false, 82, 2, {0xC8, 0x00}, "200"},
  };
  for (const auto& c : cases) {
    pwui::RecordingSink sink;
    RunAngle(
        0,
        [&](CAxisDialogPropSheet& sheet) {
          ChartAttrRequest* r = sheet.GetPrimaryRequest();
          // With the automatic flags cleared the fields accept typing whatever the sample chart
          // had stored.
          pwbytes::PutU32LE(r->axisRec + 32, Flags(r->axisRec) & ~0x3C00u);
          uint8_t* record = c.polarRecord ? r->rec74 : r->axisRec;
          // Fills the target with a pattern that no case expects, so the stored bytes have to come
          // from the typed text. Otherwise the "abc" row could pass on a zero that was there
          // before.
          std::memset(record + c.offset, 0x11, size_t(c.size));
          Put(r->axisRec, 40, 720);  // an end beyond any start: no direction message
        },
        [&](CAxisDialogPropSheet& sheet, CPropertyPage& page) {
          Type(page, c.field, c.typed);
          EXPECT_EQ(page.GetDlgItemText(c.field), QString::fromLatin1(c.shown)) << c.typed;
          EXPECT_TRUE(sink.boxes.empty()) << c.typed;
          Press(sheet, ID_APPLY_NOW);
        });
    // Read after the sheet has closed, so this is what Apply put in the store. The mask joins 0x1
    // and 0x8000, which the later tests use singly for the axis record and record 74.
    const ChartAttrRequest stored = Read(1, 0x8001);
    const uint8_t* record = c.polarRecord ? stored.rec74 : stored.axisRec;
    EXPECT_EQ(Bytes(record + c.offset, c.size), c.stored) << c.typed;
  }
  // The reference angle opened again shows its whole part.
  RunAngle(0, nullptr, [&](CAxisDialogPropSheet&, CPropertyPage& page) {
    // The 12.5 stored by the third row has outlived the Applies of the rows after it, which left
    // that angle alone.
    EXPECT_EQ(page.GetDlgItemText(V::kIdReference), QStringLiteral("12"));
  });
}

TEST_F(AxisAngleLive, AnEndOnTheWrongSideIsToldAndTheTypedAngleStored) {
  pwui::RecordingSink sink;
  RunAngle(
      0,
      [](CAxisDialogPropSheet& sheet) {
        uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
        pwbytes::PutU32LE(a + 32, Flags(a) & ~0x3C00u);
        // The axis starts out running upwards from 0 to 90. A start of 120 would turn it round,
        // which brings up the message.
        Put(a, 40, 90);
        Put(a, 56, 0);
      },
      [&](CAxisDialogPropSheet& sheet, CPropertyPage& page) {
        uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
        Type(page, V::kIdStart, "120");
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(sink.boxes[0].text, U("この軸の方向を逆にすることはできません。適切な値が入力されます。"));
        EXPECT_EQ(DoubleAt(a, 56), 120.0);
        EXPECT_EQ(DoubleAt(a, 40), 90.0) << "neither end is replaced";
        // The end below the start now stored is told too.
        Type(page, V::kIdEnd, "100");
        EXPECT_EQ(sink.boxes.size(), 2u);
        EXPECT_EQ(DoubleAt(a, 40), 100.0);
        // An end above the start is not.
        Type(page, V::kIdEnd, "180.25");
        EXPECT_EQ(sink.boxes.size(), 2u);
        EXPECT_EQ(page.GetDlgItemText(V::kIdEnd), QStringLiteral("180.2500"));
      });
}

TEST_F(AxisAngleLive, TheUpDownsStepTheFieldByFiveWithinItsRangeAndStoreNothing) {
  RunAngle(
      0,
      [](CAxisDialogPropSheet& sheet) {
        uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
        pwbytes::PutU32LE(a + 32, Flags(a) & ~0x3C00u);
        // Gives the stored major step a value that none of the spin rows produces, so a spin that
        // wrote to the record would be seen at the end.
        Put(a, 72, 30);
      },
      [&](CAxisDialogPropSheet& sheet, CPropertyPage& page) {
        // A click takes the whole part of the text, moves it by 5 and then applies the limits: 358
        // gives 363 and so 360, 12.75 gives 12 + 5 = 17, and 3 down gives 0 for the major step but
        // 1 for the minor. "x" counts as 0 and gives 5, not 6, so the lower limit of 1 is not
        // applied before the step.
        const struct {
          int field, spin;
          const char* from;
          bool up;
          const char* to;
        } cases[] = {
            {V::kIdMajor, V::kIdMajorSpin, "358", true, "360"},    {V::kIdMajor, V::kIdMajorSpin, "3", false, "0"},
            {V::kIdMajor, V::kIdMajorSpin, "12.75", true, "17"},   {V::kIdReference, V::kIdReferenceSpin, "-358", false, "-360"},
            {V::kIdReference, V::kIdReferenceSpin, "0", true, "5"}, {V::kIdMinor, V::kIdMinorSpin, "3", false, "1"},
            {V::kIdMinor, V::kIdMinorSpin, "198", true, "200"},     {V::kIdMinor, V::kIdMinorSpin, "x", true, "5"},
        };
        for (const auto& c : cases) {
          page.SetDlgItemText(c.field, QString::fromLatin1(c.from));
          SpinClick(page, c.spin, c.up);
          EXPECT_EQ(page.GetDlgItemText(c.field), QString::fromLatin1(c.to)) << c.from << " " << c.up;
        }
        EXPECT_EQ(DoubleAt(sheet.GetPrimaryRequest()->axisRec, 72), 30.0) << "a spin changes only the field";
      });
}

TEST_F(AxisAngleLive, TheAutomaticBoxesShowTheComputedEndsAndLockTheirFields) {
  // Computed ends show six decimals when they have a fraction and none when they are whole, unlike
  // typed angles, which show four. 5e9 does not fit in 32 bits and must still be shown in full.
  const struct {
    double automatic;
    const char* shown;
  } cases[] = {{10.25, "10.250000"}, {10, "10"}, {5e9, "5000000000"}};
  for (const auto& c : cases)
    RunAngle(
        0,
        [&](CAxisDialogPropSheet& sheet) {
          uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
          pwbytes::PutU32LE(a + 32, Flags(a) & ~0x3C00u);
          // Offsets 184 and 200 hold the computed ends. Both get the same value, so the start and
          // the end field have to show the same text.
          Put(a, 184, c.automatic);
          Put(a, 200, c.automatic);
          Put(a, 40, 5e9);  // a stored end beyond 32 bits
        },
        [&](CAxisDialogPropSheet& sheet, CPropertyPage& page) {
          // This is the request the pages work on, so the flag checks below see each click at
          // once, before Apply.
          uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
          EXPECT_EQ(page.GetDlgItemText(V::kIdEnd), QStringLiteral("5000000000"));
          EXPECT_TRUE(Enabled(page, V::kIdStart));
          Click(page, V::kIdAutoStart);
          EXPECT_TRUE(Flags(a) & 0x400u);
          EXPECT_EQ(page.GetDlgItemText(V::kIdStart), QString::fromLatin1(c.shown));
          EXPECT_FALSE(Enabled(page, V::kIdStart));
          Click(page, V::kIdAutoEnd);
          EXPECT_TRUE(Flags(a) & 0x800u);
          EXPECT_EQ(page.GetDlgItemText(V::kIdEnd), QString::fromLatin1(c.shown));
          // Off again: the flag goes and the field opens, showing what it showed.
          Click(page, V::kIdAutoStart);
          EXPECT_FALSE(Flags(a) & 0x400u);
          EXPECT_TRUE(Enabled(page, V::kIdStart));
          // The major and minor boxes are clicked once each and stay on, as does the automatic
          // end; only the start box was switched back.
          for (int box : {V::kIdAutoMajor, V::kIdAutoMinor}) Click(page, box);
          EXPECT_EQ(Flags(a) & 0x3000u, 0x3000u);
          EXPECT_FALSE(Enabled(page, V::kIdMajor));
          EXPECT_FALSE(Enabled(page, V::kIdMinor));
          Press(sheet, ID_APPLY_NOW);
        });
  const ChartAttrRequest stored = Read(1, 0x1);
  // After the last run 0x800, 0x1000 and 0x2000 are stored and 0x400 is not, which gives 0x3800.
  EXPECT_EQ(Flags(stored.axisRec) & 0x3C00u, 0x3800u);
}

TEST_F(AxisAngleLive, TheDirectionAndLabelBoxesSetTheirBitsOfRecord74) {
  // The word starts at 0x140, which shows as clockwise with the label at the start. After the
  // three clicks it has to be exactly 0x80: 0x40 and 0x100 are gone, and the label at the end adds
  // no bit of its own.
  RunAngle(
      0, [](CAxisDialogPropSheet& sheet) { pwbytes::PutU32LE(sheet.GetPrimaryRequest()->rec74, 0x40 | 0x100); },
      [&](CAxisDialogPropSheet& sheet, CPropertyPage& page) {
        EXPECT_TRUE(page.IsDlgButtonChecked(V::kIdClockwise));
        EXPECT_TRUE(page.IsDlgButtonChecked(V::kIdLabelAtStart));
        EXPECT_FALSE(page.IsDlgButtonChecked(V::kIdLabelAtEnd));
        Click(page, V::kIdCounterClockwise);
        Click(page, V::kIdLabelAtStart);
        Click(page, V::kIdLabelAtEnd);
        // The clicks have already changed the request here; the read after Apply then checks the
        // store.
        EXPECT_EQ(pwbytes::GetU32LE(sheet.GetPrimaryRequest()->rec74), 0x80u);
        Press(sheet, ID_APPLY_NOW);
      });
  EXPECT_EQ(pwbytes::GetU32LE(Read(1, 0x8000).rec74), 0x80u);
}

// Apply writes the groups each page names: the value page the axis record and record 74 of the
// angle axis and the secondary's axis record; the appearance page the two grid records.
TEST_F(AxisAngleLive, EachPagesApplyWritesItsGroups) {
  Wrap();
  RunAngle(0, nullptr, [&](CAxisDialogPropSheet& sheet, CPropertyPage&) {
    EXPECT_TRUE(sheet.GetButton(ID_APPLY_NOW)->isEnabled()) << "the loaded texts count as changes";
    Press(sheet, ID_APPLY_NOW);
  });
  // The writes are compared in order as well as in content. The first pair is the angle axis's own
  // record, the last one the secondary's.
  EXPECT_EQ(log_.writes, (std::vector<std::pair<int16_t, int16_t>>{{-2, 1}, {74, 0}, {-2, 2}}));
  // Emptied so that the second comparison sees only the writes of the appearance page.
  log_ = StoreLog{};
  RunAngle(
      1,
      [](CAxisDialogPropSheet& sheet) {
        ChartAttrRequest* r = sheet.GetPrimaryRequest();
        // The two grids start in opposite states, major shown and minor hidden, so one click on
        // each box tests both clearing and setting bit 0x8.
        pwbytes::PutU32LE(r->recM3 + 32, pwbytes::GetU32LE(r->recM3 + 32) | 0x8);
        pwbytes::PutU32LE(r->recM4 + 32, pwbytes::GetU32LE(r->recM4 + 32) & ~0x8u);
      },
      [&](CAxisDialogPropSheet& sheet, CPropertyPage& page) {
        // Unlike the value page, this page opens with no pending change, and only the clicks
        // enable Apply.
        EXPECT_FALSE(sheet.GetButton(ID_APPLY_NOW)->isEnabled());
        EXPECT_TRUE(page.IsDlgButtonChecked(A::kIdMajorGrid));
        EXPECT_FALSE(page.IsDlgButtonChecked(A::kIdMinorGrid));
        Click(page, A::kIdMajorGrid);
        Click(page, A::kIdMinorGrid);
        EXPECT_TRUE(sheet.GetButton(ID_APPLY_NOW)->isEnabled());
        Press(sheet, ID_APPLY_NOW);
      });
  // The two grid records come first, and the secondary's axis record is written from this page
  // too.
  EXPECT_EQ(log_.writes, (std::vector<std::pair<int16_t, int16_t>>{{-3, 1}, {-4, 1}, {-2, 2}}));
  // The mask 0x30 fetches both grid records, whose 0x8 bits must now be the reverse of what the
  // sheet was opened with.
  const ChartAttrRequest stored = Read(1, 0x30);
  EXPECT_EQ(pwbytes::GetU32LE(stored.recM3 + 32) & 0x8u, 0u);
  EXPECT_EQ(pwbytes::GetU32LE(stored.recM4 + 32) & 0x8u, 0x8u);
}

}  // namespace
