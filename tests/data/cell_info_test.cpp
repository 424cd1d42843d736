/*
 * Tests the cell value PWCellValue, its colour conversions and its exchange with CellRecord. A
 * flag word tells which attributes a value carries, and much of the testing is about when a flag
 * is set, kept or dropped next to the field it belongs to. MergeCommon and MergeAdd combine the
 * formats of several cells and mark what differs as undecided, while GetCellRecord and
 * SetFromCellRecord pack a value into a table record and read it back. The default font style is
 * shared by new values, so the fixture restores it after each test.
 */
#include "data/cell_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "data/cell_table.h"
#include "toolbox/memory.h"

namespace {

CellColor Rgb(int16_t r, int16_t g, int16_t b) {
  CellColor c;
  c.red = r;
  c.green = g;
  c.blue = b;
  return c;
}

// Compares 16 bytes, so the rest fields count as well as the three channels.
bool Same(const CellColor& a, const CellColor& b) { return std::memcmp(&a, &b, 16) == 0; }

// Null turns into a visible marker, so it compares as different from an empty text instead of
// crashing the comparison.
std::u16string Text(const char16_t* s) { return s ? std::u16string(s) : u"<nil>"; }

// Sets one side's colour only.
void SetSideColor(PWCellValue& v, int side, const CellColor& c) {
  // SetBorderColor leaves a side alone when its undecided bit is set, so the other three sides are
  // marked. For the top side that makes 0xD0000000: right 4, left 1 and bottom 8 in the highest
  // hex digit.
  uint32_t others = 0;
  for (int j = 0; j < kBorderSides; ++j) {
    if (j != side) others |= kBorderSideUndecided[j];
  }
  v.SetBorderColor(c, int32_t(others));
}

class CellInfoTest : public ::testing::Test {
 protected:
  // One test changes the default style for new values, which would otherwise carry over to
  // whatever runs next.
  void TearDown() override { SetCellDefaultFontStyle(kCellInitialFontStyle); }
};

TEST(CellColorTest, ConversionsScaleTheChannels) {
  // Channels run from 0 to 10000, and a COLORREF has red in its lowest byte. The byte 0xDC is 220,
  // and 220 * 10000 / 255 is cut to 8627. The expected results going back fit a product with 65535
  // / 10000 whose high byte is kept: 8627 gives 56536, and 56536 / 256 is 220 again. The byte 1
  // becomes 39, whose product 255 is below 256, so it comes back as 0.
  const struct {
    COLORREF in;
    int16_t red, green, blue;
    COLORREF back;
  } cases[] = {
      {0x000000, 0, 0, 0, 0x02000000},
      {0xFFFFFF, 10000, 10000, 10000, 0x02FFFFFF},
      {0xDCDCDC, 8627, 8627, 8627, 0x02DCDCDC},
      {0x02FF0080, 5019, 0, 10000, 0x02FF0080},  // the flag byte is ignored
      {0x000001, 39, 0, 0, 0x02000000},          // the scale loses the lowest channels
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    CellColor cell;
    // A leftover value is planted outside the three channels, to show that the conversion
    // overwrites the whole record.
    cell.rest[2] = 99;
    ColorRefToCellColor(&c.in, &cell);
    EXPECT_TRUE(Same(cell, Rgb(c.red, c.green, c.blue))) << "the rest of the record is 0";
    EXPECT_EQ(CellColorToColorRef(cell), c.back);
  }
  // 5000 gives 32767, or 0x7FFF, whose high byte is 0x7F. The small negative product of -1 and the
  // 131070, or 0x1FFFE, of 20000 both have 0xFF in bits 8 to 15.
  EXPECT_EQ(CellColorToColorRef(Rgb(5000, -1, 20000)), 0x02FFFF7Fu)
      << "channels outside 0-10000 keep bits 8-15 of the product";
}

TEST_F(CellInfoTest, ANewValueHoldsTheSharedDefaults) {
  PWCellValue v;
  // No flag is set, yet the getters below still answer. An unset flag therefore means that the
  // value does not carry the attribute, not that reading it fails.
  EXPECT_EQ(v.GetFlags(), 0u);
  EXPECT_EQ(v.GetFontSize(), 16);
  EXPECT_EQ(v.GetFontStyle(), 0x10000);
  EXPECT_EQ(v.GetDecimals(), 0);
  EXPECT_EQ(v.GetText(), nullptr);
  EXPECT_EQ(v.GetFontName(), nullptr);
  CellColor c;
  v.GetTextColor(c);
  CellColor text;
  // The default text colour is black with a nonzero field outside the channels, so comparing it
  // with a plain black would fail.
  text.rest[3] = 10000;
  EXPECT_TRUE(Same(c, text));
  v.GetBackColor(c);
  EXPECT_TRUE(Same(c, Rgb(10000, 10000, 10000)));
  for (int side = 0; side < kBorderSides; ++side)
    EXPECT_EQ(CellColorToColorRef(v.BorderColor(side)), 0x02DCDCDCu) << side;

  // The grid's default style reaches new values.
  SetCellDefaultFontStyle(0x80001);
  EXPECT_EQ(PWCellValue().GetFontStyle(), 0x80001);
}

TEST_F(CellInfoTest, TextsAndLabels) {
  PWCellValue v;
  // An empty text is still a text and sets its flag; null is what clears it. Labels behave
  // differently, as the empty label further down shows.
  v.SetText(u"");
  EXPECT_EQ(v.GetFlags(), kCellInfoText);
  ASSERT_NE(v.GetText(), nullptr);
  EXPECT_EQ(Text(v.GetText()), u"");
  v.SetText(u"abc");
  // The argument points into the value's own buffer, so SetText must not release that buffer
  // before it has taken the characters.
  v.SetText(v.GetText());
  EXPECT_EQ(Text(v.GetText()), u"abc") << "a value's own text";
  v.SetText(nullptr);
  EXPECT_EQ(v.GetFlags(), 0u);
  EXPECT_EQ(v.GetText(), nullptr);

  v.SetLabelText(u"name");
  EXPECT_EQ(v.GetFlags(), kCellInfoLabel);
  v.SetLabelText(u"");
  EXPECT_EQ(v.GetFlags(), 0u) << "an empty label clears it";
  EXPECT_EQ(v.GetLabelText(), nullptr);

  // SetTextCell does more than SetText: it also sets the value kind, the alignment and the number
  // format, together with their flags.
  EXPECT_EQ(v.SetTextCell(u"t"), 1);
  EXPECT_EQ(v.GetFlags(),
            kCellInfoText | kCellInfoValueKind | kCellInfoAlignment | kCellInfoNumberFormat);
  EXPECT_EQ(v.GetValueKind(), kCellKindText);
  EXPECT_EQ(v.GetAlignment(), 1);
}

TEST_F(CellInfoTest, BorderColoursBySide) {
  PWCellValue v;
  // The red channel numbers the sides 1 to 4, so a colour read back tells which side it came from.
  const CellColor top = Rgb(1, 0, 0), right = Rgb(2, 0, 0), left = Rgb(3, 0, 0),
                  bottom = Rgb(4, 0, 0);
  SetSideColor(v, kBorderTop, top);
  SetSideColor(v, kBorderRight, right);
  SetSideColor(v, kBorderLeft, left);
  SetSideColor(v, kBorderBottom, bottom);
  EXPECT_EQ(v.GetFlags(), kCellInfoBorderColors);

  // Within each hex digit of a border word, 1 is left, 2 top, 4 right and 8 bottom. The lower
  // digits hold lines, bits 24 to 27 mark a side without a line, and bits 28 to 31 an undecided
  // one. The mask 0x440444 | 0x110111 names right and left, and right wins because it is looked at
  // first.
  const struct {
    int32_t mask;
    CellColor expected;
  } gets[] = {
      {0x110111, left},
      {0x000010, left},  // one line bit of the side is enough
      {0x880888, bottom},
      {0x440444 | 0x110111, right},  // the first side in the order top, right, left, bottom
      {int32_t(0xFFFFFFFF), top},
      {0, CellDefaultBorderColor()},
      {0x1000000 | 0x10000000, CellDefaultBorderColor()},  // no-line and undecided bits only
  };
  for (const auto& g : gets) {
    SCOPED_TRACE(g.mask);
    CellColor out;
    v.GetBorderColor(out, g.mask);
    EXPECT_TRUE(Same(out, g.expected));
  }

  const CellColor grey = Rgb(5000, 5000, 5000);
  // A side takes the colour unless its no-line or undecided bit is set. In 0x09000000 the digit 9
  // is 8 + 1, so bottom and left are passed over while top and right turn grey.
  const struct {
    uint32_t word;
    bool top, right, left, bottom;
  } sets[] = {
      {0, true, true, true, true},
      {0x20000000, false, true, true, true},
      {0x2000000, false, true, true, true},
      {0x0000FFFF, true, true, true, true},  // line bits do not matter
      {0xF0000000, false, false, false, false},
      {0x09000000, true, true, false, false},
  };
  for (const auto& s : sets) {
    SCOPED_TRACE(s.word);
    PWCellValue w;
    w.SetBorderColor(grey, int32_t(s.word));
    // The flag is set even for 0xF0000000, where no side takes the colour.
    EXPECT_EQ(w.GetFlags(), kCellInfoBorderColors);
    const bool want[] = {s.top, s.right, s.left, s.bottom};
    for (int side = 0; side < kBorderSides; ++side)
      EXPECT_EQ(Same(w.BorderColor(side), grey), want[side]) << side;
  }
}

TEST_F(CellInfoTest, ResetKeepsTheLabelLocaleAndHandle) {
  PWCellValue v;
  v.SetLabelText(u"label");
  v.SetText(u"text");
  v.SetLocale(0x0409);
  v.SetFontName(u"Arial");
  v.SetValueKind(kCellKindNumber);
  v.SetBorders(0x22);
  v.SetTextColor(Rgb(1, 2, 3));
  v.SetSheet(2);
  v.SetColumn(3);
  v.SetValue(4);
  Handle h = pwml_NewHandle(8);
  v.SetDataHandle(h, false);
  ASSERT_EQ(v.GetDataHandle(), h);

  // Reset clears the whole flag word but not the fields behind it. GetLabelText still answers the
  // old label without its flag, while GetLocale and GetDataHandle depend on theirs and report
  // nothing.
  v.Reset();
  EXPECT_EQ(v.GetFlags(), 0u);
  EXPECT_EQ(Text(v.GetLabelText()), u"label");
  EXPECT_EQ(v.GetText(), nullptr);
  EXPECT_EQ(v.GetFontName(), nullptr);
  EXPECT_EQ(v.GetLocale(), 0) << "the locale's flag is cleared";
  EXPECT_EQ(v.GetDataHandle(), nullptr) << "and so is the handle's: it is no longer owned";
  EXPECT_EQ(v.GetBorders(), 0);
  EXPECT_EQ(v.GetSheet() | v.GetColumn(), 0);
  EXPECT_EQ(v.GetValue(), 0);
  v.SetLocale(0x0411);
  EXPECT_EQ(v.GetLocale(), 0x0411);
  // The value no longer owns the handle after Reset, so the test has to dispose it.
  pwml_DisposeHandle(h);
}

TEST_F(CellInfoTest, DataHandles) {
  PWCellValue v;
  Handle a = pwml_NewHandle(4), b = pwml_NewHandle(4), empty = pwml_NewHandle(0);
  // The second argument concerns the handle already held, not the one passed in. The empty handle
  // is turned down without being disposed, which is why the test disposes it at the end.
  v.SetDataHandle(empty, true);
  EXPECT_EQ(v.GetFlags(), 0u) << "an empty handle is not kept";
  v.SetDataHandle(a, true);
  EXPECT_EQ(v.GetFlags(), kCellInfoDataHandle);
  // Disposing the old handle is asked for here, but old and new are the same, so doing it would
  // leave the value with a dead handle.
  v.SetDataHandle(a, true);
  EXPECT_EQ(v.GetDataHandle(), a) << "the same handle again is kept, not disposed";
  v.SetDataHandle(b, false);
  EXPECT_EQ(v.GetDataHandle(), b);
  EXPECT_EQ(pwml_GetHandleSize(a), 4) << "not disposed when not asked";
  // The value gives up b before the test disposes it.
  v.SetDataHandle(nullptr, false);
  EXPECT_EQ(v.GetFlags(), 0u);
  pwml_DisposeHandle(a);
  pwml_DisposeHandle(b);
  pwml_DisposeHandle(empty);
}

TEST_F(CellInfoTest, AssignCopiesWhatTheSourceCarries) {
  PWCellValue src;
  src.SetSheet(1);
  src.SetColumn(2);
  src.SetRow(3);
  src.SetValue(4.5);
  src.SetText(u"t");
  src.SetValueKind(kCellKindNumber);
  src.SetDecimals(3);
  src.SetBackColor(Rgb(1, 1, 1));
  src.SetBorders(0x22);  // top lines only
  SetSideColor(src, kBorderTop, Rgb(7, 7, 7));
  SetSideColor(src, kBorderLeft, Rgb(8, 8, 8));
  src.SetFontName(u"Arial");
  src.SetFontStyle(0x10001);

  PWCellValue dst;
  // These three attributes are missing from the source, to show what assignment does with them:
  // alignment and label are dropped, while the locale survives.
  dst.SetAlignment(4);
  dst.SetLabelText(u"old label");
  dst.SetLocale(0x0411);
  dst = src;
  EXPECT_EQ(dst.GetFlags(), src.GetFlags() | kCellInfoLocale)
      << "the alignment and label go, the locale stays";
  // 1 + 2 + 3 = 6 checks the three positions at once.
  EXPECT_EQ(dst.GetSheet() + dst.GetColumn() + dst.GetRow(), 6);
  EXPECT_EQ(dst.GetValue(), 4.5);
  EXPECT_EQ(Text(dst.GetText()), u"t");
  EXPECT_EQ(dst.GetLabelText(), nullptr);
  EXPECT_EQ(dst.GetDecimals(), 3);
  EXPECT_EQ(Text(dst.GetFontName()), u"Arial");
  EXPECT_NE(dst.GetFontName(), src.GetFontName()) << "a copy of its own";
  EXPECT_EQ(dst.GetLocale(), 0x0411);
  // Border colours follow the border word: a side without lines gets the default.
  EXPECT_TRUE(Same(dst.BorderColor(kBorderTop), Rgb(7, 7, 7)));
  EXPECT_TRUE(Same(dst.BorderColor(kBorderLeft), CellDefaultBorderColor()));

  // A value built by copying has no earlier locale to keep, so here the flags match the source
  // exactly.
  const PWCellValue copy(src);
  EXPECT_EQ(copy.GetFlags(), src.GetFlags());
  EXPECT_EQ(Text(copy.GetText()), u"t");
}

// The common format of two cells, made as the grid makes it for a selection.
void Common(PWCellValue& acc, const std::function<void(PWCellValue&)>& a,
            const std::function<void(PWCellValue&)>& b) {
  // The accumulator is used again from one block to the next, so it is reset before it takes the
  // first cell. Assign then gives it the first cell's format, and MergeCommon reduces that to what
  // the second cell shares.
  PWCellValue first, second;
  a(first);
  b(second);
  acc.Reset();
  acc.Assign(first);
  acc.MergeCommon(second);
}

TEST_F(CellInfoTest, CommonFormatOfTwoCells) {
  // Bold and bold italic: bold stays, only italic becomes undecided.
  PWCellValue v;
  Common(
      v, [](PWCellValue& c) { c.SetFontStyle(0x10001); },
      [](PWCellValue& c) { c.SetFontStyle(0x10003); });
  // The styles differ in bit 0x2. The mark for an undecided bit sits eight places higher, so 0x200
  // joins the shared 0x10001 and gives 0x10201.
  EXPECT_EQ(v.GetFontStyle(), 0x10201);
  EXPECT_TRUE(v.GetFlags() & kCellInfoFontStyle);

  // Left lines differ (thin against medium), top lines agree.
  Common(
      v, [](PWCellValue& c) { c.SetBorders(0x2 | 0x1); },
      [](PWCellValue& c) { c.SetBorders(0x2 | 0x10); });
  // The words are 0x3 and 0x12. Top has 0x2 in both and stays, while left has 0x1 against 0x10, so
  // its lines go and its undecided bit 0x10000000 is set.
  EXPECT_EQ(uint32_t(v.GetBorders()), 0x10000002u);

  // A side that acc marks as without a line becomes undecided even where both agree.
  Common(
      v, [](PWCellValue& c) { c.SetBorders(0x8000008); },
      [](PWCellValue& c) { c.SetBorders(0x8000008); });
  // The bottom side loses its line bit 0x8, keeps its no-line bit 0x08000000 and gains the
  // undecided bit 0x80000000.
  EXPECT_EQ(uint32_t(v.GetBorders()), 0x88000000u);

  // Different backgrounds: the flag goes, the record is white; the text colour stays.
  Common(
      v,
      [](PWCellValue& c) {
        c.SetBackColor(Rgb(1, 2, 3));
        c.SetTextColor(Rgb(5, 5, 5));
      },
      [](PWCellValue& c) {
        c.SetBackColor(Rgb(1, 2, 4));
        c.SetTextColor(Rgb(5, 5, 5));
      });
  EXPECT_FALSE(v.GetFlags() & kCellInfoBackColor);
  CellColor c;
  v.GetBackColor(c);
  EXPECT_TRUE(Same(c, Rgb(10000, 10000, 10000)));
  EXPECT_TRUE(v.GetFlags() & kCellInfoTextColor);
  v.GetTextColor(c);
  EXPECT_TRUE(Same(c, Rgb(5, 5, 5)));

  // Different text colours clear to zero.
  Common(
      v, [](PWCellValue& c) { c.SetTextColor(Rgb(1, 0, 0)); },
      [](PWCellValue& c) { c.SetTextColor(Rgb(2, 0, 0)); });
  v.GetTextColor(c);
  EXPECT_TRUE(Same(c, CellColor{}));

  // Font names and sizes.
  Common(
      v,
      [](PWCellValue& c) {
        c.SetFontName(u"Arial");
        c.SetFontSize(10);
      },
      [](PWCellValue& c) {
        c.SetFontName(u"Courier");
        c.SetFontSize(12);
      });
  // An undecided font name is a shared marker recognised by its address, so pointers are compared
  // here and not characters.
  EXPECT_EQ(v.GetFontName(), CellUndecidedFontName());
  EXPECT_FALSE(v.GetFlags() & (kCellInfoFontName | kCellInfoFontSize));
  EXPECT_EQ(v.GetFontSize(), -1);
  Common(
      v, [](PWCellValue& c) { c.SetFontName(u"Arial"); },
      [](PWCellValue& c) { c.SetFontName(u"Arial"); });
  EXPECT_EQ(Text(v.GetFontName()), u"Arial");

  // Kinds, alignments, formats and decimals: equal ones stay, others become undecided.
  Common(
      v,
      [](PWCellValue& c) {
        c.SetValueKind(kCellKindNumber);
        c.SetAlignment(4);
        c.SetNumberFormat(3);
        c.SetDecimals(2);
      },
      [](PWCellValue& c) {
        c.SetValueKind(kCellKindText);
        c.SetAlignment(4);
        c.SetNumberFormat(3);
        c.SetDecimals(1);
      });
  EXPECT_EQ(v.GetValueKind(), 0);
  EXPECT_EQ(v.GetAlignment(), 4);
  EXPECT_EQ(v.GetNumberFormat(), 3);
  EXPECT_EQ(v.GetDecimals(), -1);
  // Kind and decimals differ and lose their flags. The border flag appears although neither cell
  // set borders.
  EXPECT_EQ(v.GetFlags(), kCellInfoAlignment | kCellInfoNumberFormat | kCellInfoBorders);

  // Attributes neither cell carries become undecided too; a style neither carries is default.
  Common(
      v, [](PWCellValue&) {}, [](PWCellValue&) {});
  EXPECT_EQ(v.GetAlignment(), 0xFFFF);
  EXPECT_EQ(v.GetNumberFormat(), -1);
  EXPECT_EQ(v.GetFontStyle(), 0x10000);
  EXPECT_EQ(v.GetFlags(), kCellInfoBorders);

  // A differing side colour marks the side undecided.
  Common(
      v,
      [](PWCellValue& c) {
        c.SetBorders(0x3);
        SetSideColor(c, kBorderTop, Rgb(1, 1, 1));
        SetSideColor(c, kBorderLeft, Rgb(2, 2, 2));
      },
      [](PWCellValue& c) {
        c.SetBorders(0x3);
        SetSideColor(c, kBorderTop, Rgb(1, 1, 1));
        SetSideColor(c, kBorderLeft, Rgb(3, 3, 3));
      });
  // The lines of the left side agree, so its line bit stays next to the undecided bit. This
  // differs from the case of unequal lines, where the line bits are dropped.
  EXPECT_EQ(uint32_t(v.GetBorders()), 0x10000003u);
}

TEST_F(CellInfoTest, CommonFormatTakesWhatOnlyTheCellCarries) {
  PWCellValue acc, cell;
  cell.SetFontName(u"Arial");
  cell.SetFontSize(9);
  cell.SetLocale(0x0409);
  // The accumulator is fresh here, with no first cell assigned to it, so whatever it ends up with
  // comes from this one cell.
  acc.MergeCommon(cell);
  EXPECT_EQ(Text(acc.GetFontName()), u"Arial");
  EXPECT_EQ(acc.GetFontSize(), 9) << "into the field";
  EXPECT_EQ(acc.GetFlags() & (kCellInfoFontName | kCellInfoFontSize | kCellInfoLocale),
            kCellInfoFontName)
      << "size and locale are taken without their flags";
}

TEST_F(CellInfoTest, MergeAddGrowsAFormatAndKeepsWhatDiffered) {
  PWCellValue a, b, c;
  a.SetValueKind(kCellKindNumber);
  a.SetAlignment(4);
  a.SetBackColor(Rgb(1, 1, 1));
  a.SetBorders(0x2);
  a.SetFontName(u"Arial");
  a.SetFontStyle(0x10001);
  a.SetFontSize(10);
  b.SetValueKind(kCellKindText);
  b.SetAlignment(4);
  b.SetBackColor(Rgb(2, 2, 2));
  b.SetBorders(0x2);
  b.SetFontName(u"Courier");
  b.SetFontStyle(0x10000);
  // The copy is taken now, so the third merge can offer exactly the format of the first.
  c = a;

  PWCellValue acc;
  acc.MergeAdd(a);
  // The font size flag is missing from this list although a carries a size: the 10 reaches the
  // field without its flag, as the size check below shows.
  EXPECT_EQ(acc.GetFlags(), kCellInfoValueKind | kCellInfoAlignment | kCellInfoBackColor |
                                kCellInfoBorders | kCellInfoFontName | kCellInfoFontStyle);
  EXPECT_EQ(acc.GetValueKind(), kCellKindNumber);
  EXPECT_EQ(Text(acc.GetFontName()), u"Arial");
  EXPECT_EQ(acc.GetFontSize(), 10);

  acc.MergeAdd(b);
  EXPECT_EQ(acc.GetValueKind(), 0);
  EXPECT_EQ(acc.GetAlignment(), 4);
  EXPECT_EQ(acc.GetFontName(), CellUndecidedFontName());
  // The styles differ in bit 0x1, whose undecided mark is 0x100. The bit already in the
  // accumulator stays, so 0x10001 becomes 0x10101.
  EXPECT_EQ(acc.GetFontStyle(), 0x10101);
  EXPECT_EQ(acc.GetFlags(), kCellInfoAlignment | kCellInfoBorders | kCellInfoFontStyle);

  // A third cell like the first does not decide again what already differed.
  acc.MergeAdd(c);
  // A cleared flag alone could mean that no cell has offered the attribute yet, and then this
  // cell's kind would be taken. The accumulator must therefore remember that the kind has already
  // differed, until Reset makes it forget.
  EXPECT_EQ(acc.GetValueKind(), 0);
  EXPECT_FALSE(acc.GetFlags() & (kCellInfoValueKind | kCellInfoBackColor));
  EXPECT_EQ(acc.GetFontName(), CellUndecidedFontName());

  // Reset starts afresh.
  acc.Reset();
  acc.MergeAdd(c);
  EXPECT_EQ(acc.GetValueKind(), kCellKindNumber);
}

TEST_F(CellInfoTest, CellRecordsBothWays) {
  // The format word has the number format in its high byte and the decimals in its low byte, so
  // format 3 with 2 decimals is 0x0302. A formatted value adds 0x80 to the high byte: 0x32 becomes
  // 0xB200. Decimals of -1 are stored as 0. Some pairs do not survive the trip: a number with
  // format 7 reads back as currency, currency with format 9 and 4 decimals is stored as 0x0100,
  // and the unknown kind 77 becomes none.
  const struct {
    uint16_t kind;
    int numberFormat;
    int16_t decimals;
    uint8_t flags;
    uint16_t word;
    uint8_t alignmentByte;
    // read back
    uint16_t kindBack;
    int formatBack;
    int16_t decimalsBack;
  } cases[] = {
      {kCellKindFormatted, 0x01, 0, 0x50, 0x8100, 0x0C, kCellKindFormatted, 0x01, 0},
      {kCellKindFormatted, 0x32, 0, 0x50, 0xB200, 0x0C, kCellKindFormatted, 0x32, 0},
      {kCellKindNumber, 3, 2, 0x50, 0x0302, 0x0C, kCellKindNumber, 3, 2},
      {kCellKindNumber, 0, -1, 0x50, 0x0000, 0x0C, kCellKindNumber, 0, 0},
      {kCellKindNumber, 7, 1, 0x50, 0x0701, 0x0C, kCellKindCurrency, 7, 1},
      {kCellKindCurrency, 9, 4, 0x50, 0x0100, 0x0C, kCellKindCurrency, 1, 0},
      {kCellKindFormat5, 0, 0, 0x50, 0x0500, 0x0C, kCellKindFormat5, 5, 0},
      {kCellKindText, 3, 2, 0x80, 0, 0, kCellKindText, 0, 0},
      {kCellKindNone, 3, 2, 0x00, 0, 0, kCellKindNone, 0, 0},
      {77, 3, 2, 0x00, 0, 0, kCellKindNone, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.numberFormat);
    PWCellValue v;
    v.SetValueKind(c.kind);
    v.SetNumberFormat(c.numberFormat);
    v.SetDecimals(c.decimals);
    // The record has one byte for the alignment, so 0x10C is stored as 0x0C. Texts and empty cells
    // store 0.
    v.SetAlignment(0x10C);
    v.SetValue(2.5);
    v.SetText(u"a text of some length");
    CellRecord r;
    // The record starts filled with 0xAA, so a field that GetCellRecord forgets to write shows up
    // as a wrong value.
    std::memset(static_cast<void*>(&r), 0xAA, sizeof(r));
    v.GetCellRecord(r);
    EXPECT_EQ(r.flags, c.flags);
    EXPECT_EQ(r.alignment, c.alignmentByte);
    if (c.flags & kCellNumber) {
      EXPECT_EQ(r.v.number.format, c.word);
      EXPECT_EQ(r.v.number.value, 2.5);
    } else if (c.flags & kCellText) {
      EXPECT_EQ(std::u16string(r.v.text), u"a text of some length");
    } else {
      EXPECT_EQ(r.v.number.value, 0);
    }

    PWCellValue back;
    back.SetFromCellRecord(r);
    EXPECT_EQ(back.GetValueKind(), c.kindBack);
    EXPECT_EQ(back.GetNumberFormat(), c.formatBack) << "a text's characters are no format";
    EXPECT_EQ(back.GetDecimals(), c.decimalsBack);
    EXPECT_EQ(back.GetAlignment(), c.alignmentByte);
    if (c.flags & kCellNumber) {
      EXPECT_EQ(back.GetValue(), 2.5);
    }
    if (c.flags & kCellText) {
      EXPECT_EQ(Text(back.GetText()), u"a text of some length");
    }
    // Reading a record sets these four flags whatever the kind, even for an empty cell. Only the
    // text flag depends on the content.
    EXPECT_EQ(back.GetFlags(), kCellInfoValueKind | kCellInfoNumberFormat | kCellInfoDecimals |
                                   kCellInfoAlignment |
                                   ((c.flags & kCellText) ? kCellInfoText : 0));
  }
}

TEST_F(CellInfoTest, RecordsFromTheCellTable) {
  // The date flag alone makes a value formatted, even with a word of 0, and so does the top bit of
  // the word. Otherwise the low four bits of the format decide the kind: 0x15 counts as 5 there,
  // although the number format read back is the full 0x15.
  const struct {
    uint8_t flags;
    uint16_t word;
    uint16_t kind;
  } cases[] = {
      {kCellNumber | kCellDateTime | kCellHasFormat, 0x0000, kCellKindFormatted},
      {kCellNumber | kCellHasFormat, 0x8500, kCellKindFormatted},
      {kCellNumber | kCellHasFormat, 0x0B00, kCellKindCurrency},
      {kCellNumber | kCellHasFormat, 0x0C00, kCellKindNumber},
      {kCellNumber | kCellHasFormat, 0x1500, kCellKindFormat5},  // the low four bits count
      {kCellNumber, 0x0000, kCellKindNumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    CellRecord r;
    r.SetNumber(1, c.word, true);
    // SetNumber is used for the value and the word; the flags it sets are replaced so that each
    // case has exactly its own.
    r.flags = c.flags;
    r.alignment = kCellAlignRight;
    PWCellValue v;
    v.SetFromCellRecord(r);
    EXPECT_EQ(v.GetValueKind(), c.kind);
    EXPECT_EQ(v.GetNumberFormat(), (c.word >> 8) & 0x7F);
    EXPECT_EQ(v.GetAlignment(), kCellAlignRight);
  }
  // Decimals are signed.
  CellRecord r;
  // The high byte 0x03 is the format, and the low byte 0xFF has to be read as -1, not 255.
  r.SetNumber(1, 0x03FF, true);
  PWCellValue v;
  v.SetFromCellRecord(r);
  EXPECT_EQ(v.GetDecimals(), -1);
}

TEST_F(CellInfoTest, LongTextsAreCutAtAWholeCharacter) {
  // A record keeps at most 255 UTF-16 units, and a character outside the basic plane takes two.
  // After 254 letters such a pair would need units 255 and 256, so it is dropped whole and 254
  // remain. After 253 letters it ends exactly at 255 and is kept.
  const struct {
    const char* name;
    std::u16string text;
    size_t kept;
  } cases[] = {
      {"300 characters", std::u16string(300, u'x'), 255},
      {"255 characters", std::u16string(255, u'x'), 255},
      {"a pair across the cut", std::u16string(254, u'x') + u"\U0001F600" + u"yy", 254},
      {"a pair before the cut", std::u16string(253, u'x') + u"\U0001F600" + u"yy", 255},
      {"a pair that ends the text", std::u16string(253, u'x') + u"\U0001F600", 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PWCellValue v;
    v.SetTextCell(c.text.c_str());
    CellRecord r;
    std::memset(static_cast<void*>(&r), 0xAA, sizeof(r));
    v.GetCellRecord(r);
    EXPECT_EQ(r.flags, kCellText);
    EXPECT_EQ(std::u16string(r.v.text), c.text.substr(0, c.kept));
    // The units from the cut to the end of the buffer must be zero, which also shows that no half
    // of a pair and none of the 0xAA filling is left behind.
    for (int i = int(c.kept); i <= kCellTextMax; ++i) ASSERT_EQ(r.v.text[i], 0) << i;
    PWCellValue back;
    back.SetFromCellRecord(r);
    EXPECT_EQ(Text(back.GetText()), c.text.substr(0, c.kept));
  }
}

}  // namespace
