/*
 * Exercises the kit's cell, in which each property has a value and a bit in one flag word that
 * tells whether it is set. A shared table pairs setters with their bits: one test runs each row on
 * a fresh cell, another runs all rows on one cell and copies it. CopyInfoTo and AddInfoTo are set
 * against each other, since the first replaces the target's flag word and the second merges into
 * it. The remaining tests read unset properties and turn cell contents into numbers.
 */
#include "grid/kit_cell.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

// The flag is the whole flag word expected after set has run on an empty cell, not just one bit to
// look for. A setter that marks two properties, as SetText does, therefore has no row in the
// table.
struct PropertyCase {
  const char* name;
  uint32_t flag;
  std::function<void(CUGCell&)> set;
};

// Each setter against the bit it must set, with the values the stored cell records rely on.
const PropertyCase kProperties[] = {
    {"mask", 0x2, [](CUGCell& c) { c.SetMask(u"##"); }},
    {"label", 0x4, [](CUGCell& c) { c.SetLabelText(u"L"); }},
    {"data type", 0x8, [](CUGCell& c) { c.SetDataType(UGCELLDATA_CURRENCY); }},
    {"extended cell type", 0x10, [](CUGCell& c) { c.SetCellTypeEx(0x42); }},
    {"cell type", 0x20, [](CUGCell& c) { c.SetCellType(3); }},
    {"parameter", 0x40, [](CUGCell& c) { c.SetParam(77); }},
    {"text colour", 0x80, [](CUGCell& c) { c.SetTextColor(0x0000FF); }},
    {"background colour", 0x100, [](CUGCell& c) { c.SetBackColor(0x00FF00); }},
    {"highlight text colour", 0x200, [](CUGCell& c) { c.SetHTextColor(0x111111); }},
    {"highlight background colour", 0x400, [](CUGCell& c) { c.SetHBackColor(0x222222); }},
    {"border style", 0x800, [](CUGCell& c) { c.SetBorder(12); }},
    {"border pen", 0x1000, [](CUGCell& c) { c.SetBorderColor(HPEN(9)); }},
    {"font", 0x2000, [](CUGCell& c) { c.SetFont(HFONT(5)); }},
    {"bitmap", 0x4000, [](CUGCell& c) { c.SetBitmap(HBITMAP(6)); }},
    {"alignment", 0x8000, [](CUGCell& c) { c.SetAlignment(UG_ALIGNRIGHT | UG_ALIGNTOP); }},
    {"extra memory", 0x10000, [](CUGCell& c) { c.AllocExtraMem(8)[3] = 0x5A; }},
    {"join", 0x20000, [](CUGCell& c) { c.SetJoinInfo(0, -1, -2); }},
    {"format object", 0x200000,
     [](CUGCell& c) { c.SetFormatClass(reinterpret_cast<CUGCellFormat*>(16)); }},
    {"style cell", 0x800000, [](CUGCell& c) { c.SetCellStyle(reinterpret_cast<CUGCell*>(32)); }},
    {"read-only", 0x1000000, [](CUGCell& c) { c.SetReadOnly(TRUE); }},
    {"decimals", 0x2000000, [](CUGCell& c) { c.SetNumberDecimals(4); }},
};

TEST(KitCell, EachSetterSetsExactlyItsOwnFlag) {
  for (const PropertyCase& p : kProperties) {
    // A new cell for each row keeps the bits of earlier setters out of the comparison.
    CUGCell cell;
    p.set(cell);
    EXPECT_EQ(cell.GetPropertyFlags(), p.flag) << p.name;
  }
  // Text is a string: setting it sets the data type too.
  CUGCell text;
  text.SetText(u"abc");
  EXPECT_EQ(text.GetPropertyFlags(), UGCELL_TEXT_SET | UGCELL_DATATYPE_SET);
  // The table has no row for the text bit, so its number is pinned here.
  EXPECT_EQ(UGCELL_TEXT_SET, 0x1u);
  EXPECT_EQ(UGCELL_DATATYPE_SET, 0x8u);
  EXPECT_EQ(text.GetDataType(), UGCELLDATA_STRING);
}

TEST(KitCell, KitFlagsLeaveTheProgramBitsFree) {
  // Font size, font style, locale, attached handle and linked mark live in the same word.
  for (uint32_t programBit : {0x40000u, 0x80000u, 0x4000000u, 0x8000000u, 0x10000000u})
    EXPECT_EQ(UGCELL_KIT_PROPERTIES & programBit, 0u) << std::hex << programBit;
  CUGCell cell;
  // A setter must add its bit and keep the others: 0x10040000 becomes 0x10048000 once the
  // alignment is set.
  cell.SetPropertyFlags(0x10000000u | 0x40000u);
  cell.SetAlignment(UG_ALIGNLEFT);
  EXPECT_EQ(cell.GetPropertyFlags(), 0x10000000u | 0x40000u | UGCELL_ALIGNMENT_SET);
}

TEST(KitCell, CopyInfoToTakesOnlySetPropertiesAndTheWholeFlagWord) {
  CUGCell source;
  source.SetText(u"12");
  source.SetBackColor(0x123456);
  source.SetAlignment(UG_ALIGNCENTER);
  source.SetBorder(8);
  // Alignment and border keep values in the source but are no longer set: they must not travel.
  source.SetPropertyFlags(
      (source.GetPropertyFlags() & ~(UGCELL_ALIGNMENT_SET | UGCELL_BORDERSTYLE_SET)) | 0x10000000u);

  // The target starts with alignment, border and label set, none of which the source still marks,
  // so each shows what happens to a property that does not travel.
  CUGCell dest;
  dest.SetAlignment(UG_ALIGNRIGHT);
  dest.SetBorder(2);
  dest.SetLabelText(u"kept value");
  source.CopyInfoTo(&dest);

  // The source's word is 0x10000109: text, data type, background colour and one program bit. The
  // target's own three bits are lost, as the word is replaced and not merged.
  EXPECT_EQ(dest.GetPropertyFlags(), source.GetPropertyFlags());
  EXPECT_EQ(dest.GetText(), u"12");
  EXPECT_EQ(dest.GetBackColor(), 0x123456u);
  // The target's old values stay in place and can still be read although their bits are now clear.
  // Code that needs to know whether a value counts has to ask IsPropertySet.
  EXPECT_EQ(dest.GetAlignment(), UG_ALIGNRIGHT);
  EXPECT_EQ(dest.GetBorder(), 2);
  EXPECT_FALSE(dest.IsPropertySet(UGCELL_LABEL_SET));
  EXPECT_EQ(dest.GetLabelText(), u"kept value");
}

TEST(KitCell, AddInfoToMarksTheCopiedPropertiesAndKeepsTheRest) {
  CUGCell stored;
  stored.SetTextColor(0x0000FF);
  stored.SetNumberDecimals(3);
  CUGCell shown;
  shown.SetBackColor(0xEEEEEE);
  shown.SetNumberDecimals(1);
  // The result's flags are the union of both cells. Where both have a property the source wins, so
  // the decimals go from 1 to 3, while the background colour set only in the target survives.
  stored.AddInfoTo(&shown);
  EXPECT_EQ(shown.GetPropertyFlags(),
            UGCELL_TEXTCOLOR_SET | UGCELL_NUMBERDEC_SET | UGCELL_BACKCOLOR_SET);
  EXPECT_EQ(shown.GetTextColor(), 0x0000FFu);
  EXPECT_EQ(shown.GetNumberDecimals(), 3);
  EXPECT_EQ(shown.GetBackColor(), 0xEEEEEEu);
}

TEST(KitCell, EveryKitPropertyTravelsWithCopyInfoTo) {
  CUGCell source;
  for (const PropertyCase& p : kProperties) p.set(source);
  // The text goes in last because it also sets the data type, turning the table's currency into a
  // string. It also adds the one bit the table lacks, so the flags can equal the full kit set.
  source.SetText(u"t");
  CUGCell dest;
  source.CopyInfoTo(&dest);
  EXPECT_EQ(dest.GetPropertyFlags(), UGCELL_KIT_PROPERTIES);
  EXPECT_EQ(dest.GetMask(), u"##");
  EXPECT_EQ(dest.GetLabelText(), u"L");
  EXPECT_EQ(dest.GetText(), u"t");
  EXPECT_EQ(dest.GetDataType(), UGCELLDATA_STRING);  // the text came after the data type
  EXPECT_EQ(dest.GetCellTypeEx(), 0x42);
  EXPECT_EQ(dest.GetCellType(), 3);
  EXPECT_EQ(dest.GetParam(), 77);
  EXPECT_EQ(dest.GetTextColor(), 0x0000FFu);
  EXPECT_EQ(dest.GetBackColor(), 0x00FF00u);
  EXPECT_EQ(dest.GetHTextColor(), 0x111111u);
  EXPECT_EQ(dest.GetHBackColor(), 0x222222u);
  EXPECT_EQ(dest.GetBorder(), 12);
  EXPECT_EQ(dest.GetBorderColor(), HPEN(9));
  EXPECT_EQ(dest.GetFont(), HFONT(5));
  EXPECT_EQ(dest.GetBitmap(), HBITMAP(6));
  EXPECT_EQ(dest.GetAlignment(), UG_ALIGNRIGHT | UG_ALIGNTOP);
  ASSERT_EQ(dest.GetExtraMemSize(), 8u);
  EXPECT_EQ(dest.GetExtraMemPtr()[3], 0x5A);
  // Each start value differs from the one expected, so GetJoinInfo has to write all three outputs
  // to pass.
  int16_t origin = 9;
  int32_t col = 0, row = 0;
  dest.GetJoinInfo(&origin, &col, &row);
  EXPECT_EQ(origin, 0);
  EXPECT_EQ(col, -1);
  EXPECT_EQ(row, -2);
  // The format object and the style cell are made-up addresses, 16 and 32. A copy has to carry
  // them as plain pointers and must not follow them.
  EXPECT_EQ(dest.GetFormatClass(), reinterpret_cast<CUGCellFormat*>(16));
  EXPECT_EQ(dest.GetCellStyle(), reinterpret_cast<CUGCell*>(32));
  EXPECT_EQ(dest.GetReadOnly(), TRUE);
  EXPECT_EQ(dest.GetNumberDecimals(), 4);
  // The copy owns its own extra bytes.
  source.GetExtraMemPtr()[3] = 0;
  // If both cells pointed to one block, the 0 just written through the source would show here.
  EXPECT_EQ(dest.GetExtraMemPtr()[3], 0x5A);
}

TEST(KitCell, UnsetPropertiesReadAsTheKitDefaults) {
  CUGCell cell;
  cell.SetDataType(UGCELLDATA_TIME);
  cell.SetTextColor(0x0000FF);
  cell.ClearAll();
  EXPECT_EQ(cell.GetPropertyFlags(), 0u);
  EXPECT_EQ(cell.GetDataType(), UGCELLDATA_STRING);
  // After ClearAll the colours come from the system's current settings, not from the value set
  // before.
  EXPECT_EQ(cell.GetTextColor(), pwscreen::GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(cell.GetBackColor(), pwscreen::GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(cell.GetHTextColor(), pwscreen::GetSysColor(COLOR_HIGHLIGHTTEXT));
  EXPECT_EQ(cell.GetHBackColor(), pwscreen::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(cell.GetExtraMemPtr(), nullptr);

  // A data type set and then unmarked reads as a string again.
  cell.SetDataType(UGCELLDATA_NUMBER);
  // Clears the mark but not the value, so GetDataType has to look at the flag before it trusts
  // what is stored.
  cell.SetPropertyFlags(0);
  EXPECT_EQ(cell.GetDataType(), UGCELLDATA_STRING);
}

TEST(KitCell, NumbersByDataType) {
  struct Case {
    const char* name;
    std::function<void(CUGCell&)> set;
    double expected;
  } cases[] = {
      {"kept number", [](CUGCell& c) { c.SetNumber(2.5); }, 2.5},
      {"boolean keeps the number",
       [](CUGCell& c) {
         // The order matters: SetNumber sets the data type to number, so the wanted type has to be
         // set after it.
         c.SetNumber(1);
         c.SetDataType(UGCELLDATA_BOOL);
       },
       1},
      {"currency keeps the number",
       [](CUGCell& c) {
         c.SetNumber(-3.25);
         c.SetDataType(UGCELLDATA_CURRENCY);
       },
       -3.25},
      {"text that begins with a number", [](CUGCell& c) { c.SetText(u" 12.5kg"); }, 12.5},
      {"text without a number", [](CUGCell& c) { c.SetText(u"abc"); }, 0},
      {"empty cell", [](CUGCell&) {}, 0},
  };
  for (const Case& c : cases) {
    CUGCell cell;
    c.set(cell);
    // Preset to a value no case expects, so GetNumber has to write its output even where the
    // answer is 0.
    double value = -99;
    // Success is reported for text without a number and for an empty cell too, so the return value
    // does not tell a missing number from a real 0.
    EXPECT_EQ(cell.GetNumber(&value), UG_SUCCESS) << c.name;
    EXPECT_EQ(value, c.expected) << c.name;
  }
  CUGCell number;
  number.SetNumber(0.1);
  // The text is the short form of the number, not the longer decimal expansion of the double
  // nearest to 0.1.
  EXPECT_EQ(number.GetText(), u"0.1");
  EXPECT_EQ(number.GetDataType(), UGCELLDATA_NUMBER);
}

}  // namespace
