// The axis appearance page's placement, tick style, grid, secondary axis and category tick
// controls in the axis sheet over the sample's column chart, worked with real input: what the
// records load into them, what each choice changes, and what Apply stores.
#include <gtest/gtest.h>

#include <QComboBox>
#include <cstring>

#include "tests/ui/axis/axis_sheet_live_fixture.h"
#include "ui/axis/axis_appearance.h"

namespace {

using pwaxistest::AxisSheetLive;
using pwaxistest::U;
using P = CAxisAppearance;

// The flag word sits at offset 32, little endian, in the axis record and in the recM3 to recM6
// records alike, so one pair of helpers serves them all.
uint32_t Word(const uint8_t* record) { return pwbytes::GetU32LE(record + 32); }
void SetWord(uint8_t* record, uint32_t v) { pwbytes::PutU32LE(record + 32, v); }

// Each test prepares the sheet's requests, works the page, presses Apply where storing matters,
// and then reads the chart again with Read. The second argument of Read goes with the record
// wanted: 0x1 for axisRec, 0x4 for rec108, 0x30 for recM3 and recM4, 0xC0 for recM5 and recM6.
class AxisPlacementLive : public AxisSheetLive {
 protected:
  void SetUp() override {
    AxisSheetLive::SetUp();
    Open(2);  // columns: axis 1 the value axis, axis 3 the category axis
  }
  // The sheet of kind 1 (axis 1) or 2 (axis 3) opened on its 外観 page, the requests changed
  // before the page is made.
  void RunPage(int32_t kind, const std::function<void(CAxisDialogPropSheet&)>& before,
               const std::function<void(CAxisDialogPropSheet&, CAxisAppearance&)>& work) {
    // The stored last panel decides which page the sheet opens on, so it is written before the
    // sheet is built. The check of GetActivePage in the work below fails if that did not happen.
    pwprofile::WriteProfileInt(QString::fromLatin1(kAxisEditingSection), QString::fromLatin1(kAxisLastPanelEntry),
                               int(P::kTemplateId));
    CAxisDialogPropSheet sheet(kind, chartId_, kind == 1 ? 1 : 3, AxisSheetCaption(kind), view_, 0);
    if (before) before(sheet);
    auto* page = dynamic_cast<CAxisAppearance*>(sheet.GetPageOf(AxisPageClass::kAppearance));
    ASSERT_NE(page, nullptr);
    Run(sheet, [&] {
      ASSERT_EQ(sheet.GetActivePage(), page);
      work(sheet, *page);
    });
  }
  // A control that is missing also counts as not enabled, so an EXPECT_FALSE on this does not
  // prove that the control exists.
  static bool Enabled(CDialog& page, int id) { return page.GetDlgItem(id) && page.GetDlgItem(id)->isEnabled(); }
  // A choice made with the keyboard on the focused list, as a person makes it.
  void Choose(CDialog& page, int id, int index) {
    auto* list = qobject_cast<QComboBox*>(page.GetDlgItem(id));
    ASSERT_NE(list, nullptr);
    // Home goes to entry 0 and each Down moves one entry on, so the entries before the wanted one
    // are chosen on the way. Choosing entry 2 from entry 3 passes through 0 and 1, and the
    // expected words have to hold after that whole path.
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), index);
  }
  static int Selection(CDialog& page, int id) {
    auto* list = qobject_cast<QComboBox*>(page.GetDlgItem(id));
    // Qt uses -1 for a list with no selection, so -2 keeps a missing list apart from it.
    return list ? list->currentIndex() : -2;
  }
};

TEST_F(AxisPlacementLive, TheTickStylesLoadFromTheirBitsAndEachChoiceSetsTheWord) {
  // Bit 0x1 alone loads as entry 0, 0x2 alone as entry 1, both as entry 2 and neither as entry 3.
  // Choosing entry 0 sets 0x5 and clears 0x2, and entry 1 sets 0x6 and clears 0x1. So 0x102 loads
  // as entry 1 and becomes 0x105: the higher bit 0x100 survives every choice but none.
  const struct {
    int list;
    uint32_t before;
    int loaded, choice;
    uint32_t after;
  } cases[] = {
      {P::kIdMajorStyle, 0x7, 2, 0, 0x5},       // outside after both keeps 0x1 and 0x4
      {P::kIdMajorStyle, 0xFFF1, 0, 3, 0x0},    // none clears the whole word
      {P::kIdMajorStyle, 0x1, 0, 1, 0x6},
      {P::kIdMinorStyle, 0x0, 3, 2, 0x7},
      {P::kIdMinorStyle, 0x102, 1, 0, 0x105},
  };
  // What one case applies stays in the chart for the next, so each case writes the whole word
  // itself before its page loads.
  for (const auto& c : cases) {
    const bool major = c.list == P::kIdMajorStyle;
    RunPage(
        1, [&](CAxisDialogPropSheet& sheet) { SetWord(major ? sheet.GetPrimaryRequest()->recM5 : sheet.GetPrimaryRequest()->recM6, c.before); },
        [&](CAxisDialogPropSheet& sheet, CAxisAppearance& page) {
          EXPECT_EQ(Selection(page, c.list), c.loaded) << std::hex << c.before;
          Choose(page, c.list, c.choice);
          Press(sheet, ID_APPLY_NOW);
        });
    // Read from the chart after the sheet has closed, so this checks what Apply stored and not the
    // sheet's own request.
    const ChartAttrRequest stored = Read(1, 0xC0);
    EXPECT_EQ(Word(major ? stored.recM5 : stored.recM6), c.after) << std::hex << c.before << " " << c.choice;
  }
}

TEST_F(AxisPlacementLive, ThePositionLoadsFromTheAxisFlagsByTheAxisMode) {
  // The same bits mean different entries for the two kinds. 0x40 is entry 2 with an open value
  // field for kind 1, but entry 0 for kind 2, which needs 0xC0 for its value. The label names the
  // other axis, the one being crossed.
  const struct {
    int32_t kind;
    uint32_t flags;
    int item;
    bool valueField;
    const char* label;
  } cases[] = {
      {1, 0x40, 2, true, "カテゴリ :"}, {1, 0x100, 1, false, "カテゴリ :"}, {1, 0x0, 0, false, "カテゴリ :"},
      {2, 0x40, 0, false, "値 :"},      {2, 0xC0, 2, true, "値 :"},       {2, 0x200 | 0x40, 1, false, "値 :"},
  };
  for (const auto& c : cases)
    RunPage(
        c.kind,
        [&](CAxisDialogPropSheet& sheet) {
          uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
          // 0x3C0 covers the four position bits 0x40, 0x80, 0x100 and 0x200; the rest of the
          // axis's flags stay as the chart has them.
          SetWord(a, (Word(a) & ~0x3C0u) | c.flags);
        },
        [&](CAxisDialogPropSheet&, CAxisAppearance& page) {
          EXPECT_EQ(Selection(page, P::kIdPosition), c.item) << c.kind << " " << std::hex << c.flags;
          EXPECT_EQ(Enabled(page, P::kIdCross), c.valueField) << c.kind << " " << std::hex << c.flags;
          EXPECT_EQ(page.GetDlgItemText(P::kIdCrossLabel), U(c.label));
        });
}

TEST_F(AxisPlacementLive, ChoosingAPositionSetsItsBitsAndOpensTheValueFieldAtAValue) {
  RunPage(
      1,
      [](CAxisDialogPropSheet& sheet) {
        uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
        SetWord(a, (Word(a) & ~0x3C0u) | 0x300);
      },
      [&](CAxisDialogPropSheet& sheet, CAxisAppearance& page) {
        uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
        // Choosing the value entry writes 0xC0, although 0x40 alone would also load as that entry
        // for this kind. The last step repeats the first so that Apply runs with the value
        // position chosen, which the read after the run expects.
        const struct {
          int item;
          uint32_t bits;
          bool valueField;
        } steps[] = {{2, 0xC0, true}, {0, 0x0, false}, {1, 0x300, false}, {2, 0xC0, true}};
        for (const auto& s : steps) {
          Choose(page, P::kIdPosition, s.item);
          EXPECT_EQ(Word(a) & 0x3C0u, s.bits) << s.item;
          EXPECT_EQ(Enabled(page, P::kIdCross), s.valueField) << s.item;
        }
        Press(sheet, ID_APPLY_NOW);
      });
  EXPECT_EQ(Word(Read(1, 0x1).axisRec) & 0x3C0u, 0xC0u);
}

TEST_F(AxisPlacementLive, TheGridBoxesSetTheBitOfTheAxisTheSelectorNames) {
  RunPage(
      1,
      [](CAxisDialogPropSheet& sheet) {
        ChartAttrRequest* main = sheet.GetPrimaryRequest();
        // The two grids start in opposite states, so one click on each box tests both clearing and
        // setting the bit. The twin's major bit is cleared as well: a page that loaded from the
        // wrong axis would show the major box unchecked.
        SetWord(main->recM3, Word(main->recM3) | 0x8);
        SetWord(main->recM4, Word(main->recM4) & ~0x8u);
        ChartAttrRequest* twin = sheet.GetSecondaryRequest();
        SetWord(twin->recM3, Word(twin->recM3) & ~0x8u);
      },
      [&](CAxisDialogPropSheet& sheet, CAxisAppearance& page) {
        ChartAttrRequest* main = sheet.GetPrimaryRequest();
        EXPECT_TRUE(page.IsDlgButtonChecked(P::kIdMajorGrid));
        EXPECT_FALSE(page.IsDlgButtonChecked(P::kIdMinorGrid));
        Click(page, P::kIdMajorGrid);
        Click(page, P::kIdMinorGrid);
        EXPECT_EQ(Word(main->recM3) & 0x8u, 0u);
        EXPECT_EQ(Word(main->recM4) & 0x8u, 0x8u);
        EXPECT_TRUE(sheet.GetButton(ID_APPLY_NOW)->isEnabled());
        Press(sheet, ID_APPLY_NOW);
      });
  const ChartAttrRequest stored = Read(1, 0x30);
  EXPECT_EQ(Word(stored.recM3) & 0x8u, 0u);
  EXPECT_EQ(Word(stored.recM4) & 0x8u, 0x8u);
}

// "2次軸の表示(&S)" of the category axis 3: bit 0x2 of record 108, the secondary's shown word, and
// the primary's flag 0x10000 or else 0x1 copied over, which turning it off leaves in place.
TEST_F(AxisPlacementLive, ShowingTheSecondaryAxisSetsRecord108AndCopiesAFlag) {
  // 0x10001 holds both flags, and only 0x10000 is copied; with neither flag present nothing is
  // copied.
  const struct {
    uint32_t primary;
    uint32_t copied;
  } cases[] = {{0x1, 0x1}, {0x10001, 0x10000}, {0x0, 0x0}};
  for (const auto& c : cases) {
    RunPage(
        2,
        [&](CAxisDialogPropSheet& sheet) {
          ChartAttrRequest* main = sheet.GetPrimaryRequest();
          SetWord(main->axisRec, (Word(main->axisRec) & ~0x10001u) | c.primary);
          pwbytes::PutU32LE(main->rec108, pwbytes::GetU32LE(main->rec108) & ~0x3u);
          uint8_t* twin = sheet.GetSecondaryRequest()->axisRec;
          // The twin starts without either flag, so whatever the checks find there was put there
          // by the copy.
          SetWord(twin, Word(twin) & ~0x10001u);
        },
        [&](CAxisDialogPropSheet& sheet, CAxisAppearance& page) {
          ChartAttrRequest* main = sheet.GetPrimaryRequest();
          ChartAttrRequest* twin = sheet.GetSecondaryRequest();
          EXPECT_FALSE(page.GetDlgItem(P::kIdShowSecondary)->isVisible());
          Choose(page, P::kIdSelector, 1);
          EXPECT_TRUE(page.GetDlgItem(P::kIdShowSecondary)->isVisible());
          EXPECT_FALSE(page.IsDlgButtonChecked(P::kIdShowSecondary));
          EXPECT_FALSE(Enabled(page, P::kIdMajorStyle)) << "a hidden secondary axis is not edited";
          Click(page, P::kIdShowSecondary);
          // Axis 3 uses bit 0x2 of this word, where the secondary of axis 1 uses 0x1. Both bits
          // are masked in, so a wrong one fails too.
          EXPECT_EQ(pwbytes::GetU32LE(main->rec108) & 0x3u, 0x2u);
          EXPECT_EQ(pwbytes::GetI16LE(twin->axisRec + 112), 1);
          EXPECT_EQ(Word(twin->axisRec) & 0x10001u, c.copied);
          EXPECT_TRUE(Enabled(page, P::kIdMajorStyle));
          Click(page, P::kIdShowSecondary);
          EXPECT_EQ(pwbytes::GetU32LE(main->rec108) & 0x3u, 0x0u);
          EXPECT_EQ(pwbytes::GetI16LE(twin->axisRec + 112), 0);
          EXPECT_EQ(Word(twin->axisRec) & 0x10001u, c.copied) << "the copy stays";
          // The third click leaves the axis shown, which is the state Apply has to store.
          Click(page, P::kIdShowSecondary);
          Press(sheet, ID_APPLY_NOW);
        });
    EXPECT_EQ(pwbytes::GetU32LE(Read(3, 0x4).rec108) & 0x3u, 0x2u);
    // Axis 4 is the twin of axis 3 and keeps its shown word at offset 112 of its own axis record.
    EXPECT_EQ(pwbytes::GetI16LE(Read(4, 0x1).axisRec + 112), 1);
  }
}

TEST_F(AxisPlacementLive, TheCategoryTicksStoreTheirIntervalFirstTickAndFlags) {
  RunPage(
      2,
      [](CAxisDialogPropSheet& sheet) {
        uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
        // 0x800000 is the automatic interval and 0x400000 the box that moves the ticks; starting
        // with one set and the other clear makes every later change visible.
        SetWord(a, (Word(a) | 0x800000) & ~0x400000u);
        // Both numbers are stored one less than they are shown: 3 here loads as 4, and the 0 at
        // offset 164 as 1.
        pwbytes::PutU16LE(a + 162, 3);
        pwbytes::PutU16LE(a + 164, 0);
      },
      [&](CAxisDialogPropSheet& sheet, CAxisAppearance& page) {
        uint8_t* a = sheet.GetPrimaryRequest()->axisRec;
        EXPECT_TRUE(page.IsDlgButtonChecked(P::kIdAutoInterval));
        EXPECT_EQ(page.GetDlgItemText(P::kIdInterval), QStringLiteral("4"));
        EXPECT_EQ(page.GetDlgItemText(P::kIdFirst), QStringLiteral("1"));
        EXPECT_FALSE(Enabled(page, P::kIdInterval));
        EXPECT_FALSE(Enabled(page, P::kIdIntervalSpin));
        // A step of the first tick gives the automatic interval up, flag and box alike.
        SpinClick(page, P::kIdFirstSpin, true);
        EXPECT_FALSE(page.IsDlgButtonChecked(P::kIdAutoInterval));
        EXPECT_EQ(Word(a) & 0x800000u, 0u);
        EXPECT_TRUE(Enabled(page, P::kIdInterval));
        // Typed intervals: 0 is the first category's interval, stored as 0.
        const struct {
          int field;
          const char* typed;
          int offset;
          int16_t stored;
          const char* shown;
        } cases[] = {{P::kIdInterval, "0", 162, 0, "1"},   {P::kIdInterval, "7", 162, 6, "7"},
                     {P::kIdInterval, "-5", 162, 0, "1"},  {P::kIdFirst, "3", 164, 2, "3"},
                     {P::kIdFirst, "99999", 164, 32766, "32767"}};
        // A typed number is held within 1 to 32767 and stored less one. So 7 stores 6, -5 is shown
        // as 1 and stores 0, and 99999 is shown as 32767 and stores 32766, which still fits the
        // signed 16-bit field.
        for (const auto& c : cases) {
          Type(page, c.field, c.typed);
          EXPECT_EQ(pwbytes::GetI16LE(a + c.offset), c.stored) << c.typed;
          EXPECT_EQ(page.GetDlgItemText(c.field), QString::fromLatin1(c.shown)) << c.typed;
        }
        Type(page, P::kIdFirst, "2");
        Click(page, P::kIdMoveTicks);
        EXPECT_EQ(Word(a) & 0x400000u, 0x400000u);
        Press(sheet, ID_APPLY_NOW);
      });
  const ChartAttrRequest stored = Read(3, 0x1);
  // The mask takes both flags, so the single 0x400000 also shows that the automatic interval was
  // stored as given up.
  EXPECT_EQ(Word(stored.axisRec) & 0xC00000u, 0x400000u);
  // The last interval typed was -5, held at 1 and stored as 0; the first tick 2 is stored as 1.
  EXPECT_EQ(pwbytes::GetI16LE(stored.axisRec + 162), 0);
  EXPECT_EQ(pwbytes::GetI16LE(stored.axisRec + 164), 1);
  // Opened again, the interval is typed over the automatic one, which the box takes back.
  RunPage(2, nullptr, [&](CAxisDialogPropSheet& sheet, CAxisAppearance& page) {
    EXPECT_FALSE(page.IsDlgButtonChecked(P::kIdAutoInterval));
    EXPECT_TRUE(page.IsDlgButtonChecked(P::kIdMoveTicks));
    // This run has no preparation and loads what the first Apply stored. Typing 2 keeps the
    // interval manual until the box is clicked, which sets the flag again and closes the field.
    Type(page, P::kIdInterval, "2");
    Click(page, P::kIdAutoInterval);
    EXPECT_FALSE(Enabled(page, P::kIdInterval));
    EXPECT_EQ(Word(sheet.GetPrimaryRequest()->axisRec) & 0x800000u, 0x800000u);
    Shot(sheet, "axis_category_ticks");
  });
}

}  // namespace
