/*
 * Checks how one grid cell stores, converts and shows its value, and how it shares fonts and
 * border pens with its neighbours. The tests get their cells from the fixture by column and then
 * row, change them through typed text or setters, and read back kind, number, text and flags.
 * Fonts and pens are held by the grid and counted, so several tests compare the grid's counts
 * before and after a cell changes or is deleted. Dates are compared as serial numbers from the
 * international data manager, which also supplies the expected texts in the last test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <QString>

#include "core/cell_record.h"
#include "grid_fixture.h"
#include "toolbox/memory.h"

namespace {

using pwtest::GridFixture;

// A null pointer turns into a visible marker, so a cell that answers no text fails the comparison
// with a readable message instead of being dereferenced.
QString Q(const char16_t* s) { return s ? QString::fromUtf16(s) : QStringLiteral("<nil>"); }

// Takes its arguments in reading order, hour first and year last, while the data manager wants
// seconds, minutes, hours and then the date. Serial(10, 30, 0, 1, 1, 1904) is half past ten on 1
// January 1904.
double Serial(int h, int mi, int s, int d, int mo, int y) {
  return GetIntlDataMgr()->DateTimeToSerial(int16_t(s), int16_t(mi), int16_t(h), int16_t(d),
                                            int16_t(mo), int16_t(y));
}

class WinCellTest : public GridFixture {};

// One typed text must settle kind, alignment, format and value together. Parentheses make a number
// negative, so (12) is -12 with format 0x40. A leading apostrophe forces text: before digits it is
// dropped, giving 123, but before letters it stays, giving 'abc. An 18-digit number gets format 3,
// the same as one typed with an exponent. The text rows still answer a number, which is 0.
TEST_F(WinCellTest, TypedTextBecomesTheRightKindFormatAndAlignment) {
  struct Case {
    const char16_t* typed;
    uint16_t kind;
    uint16_t alignment;
    int format;
    const char16_t* text;
    double value;
  } cases[] = {
      {u"1.5", 64, 12, 0, u"1.5", 1.5},
      {u"12%", 64, 12, 2, u"12%", 0.12},
      {u"1.5e3", 64, 12, 3, nullptr, 1500},
      {u"123456789012345678", 64, 12, 3, nullptr, 123456789012345678.0},
      {u"(12)", 64, 12, 0x40, u"(12)", -12},
      {u"'123", 128, 9, 0, u"123", 0},
      {u"'abc", 128, 9, 0, u"'abc", 0},
      {u"abc", 128, 9, 0, u"abc", 0},
      // A time alone is a time of the sheet's first day, whatever day it is typed.
      {u"10:30", 32, 12, 0x10, nullptr, Serial(10, 30, 0, 1, 1, 1904)},
      {u"10:30:15", 32, 12, 0x20, nullptr, Serial(10, 30, 15, 1, 1, 1904)},
      {u"2005/1/2", 32, 12, 1, nullptr, Serial(0, 0, 0, 2, 1, 2005)},
  };
  // Rows start at 1 because row 0 holds label cells, which treat defaults differently. A fresh
  // cell for each case keeps a format left by one text from affecting the next.
  int row = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(Q(c.typed).toStdString());
    PWWinCell* cell = Cell(1, row++);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->SetEntryText(c.typed), 1);
    EXPECT_EQ(cell->GetValueKind(), c.kind);
    EXPECT_EQ(cell->GetAlignment(), c.alignment);
    EXPECT_EQ(cell->GetNumberFormat(), c.format);
    // A null text in the table means that the shown form is not checked for that case, only the
    // kind, format and value.
    if (c.text) {
      EXPECT_EQ(Q(cell->GetText()), Q(c.text));
    }
    EXPECT_DOUBLE_EQ(cell->GetNumber(), c.value);
  }
}

// Only a text that is wholly a number becomes one; the rest reaches the date parser, and what is
// neither keeps every character as text.
TEST_F(WinCellTest, TypedTextIsANumberOnlyWhenAllOfItIsOne) {
  // Dashes are the hard part: 2024-03-15 is a date and -7 a number, while 123-456-7890, 12- and
  // --5 fit neither and stay text. A unit after the digits, as in 12kg, or an exponent without
  // digits, as in 3e, also rules out a number. The separator in 1,234.5 is accepted and leaves
  // 1234.5.
  struct Case {
    const char16_t* typed;
    uint16_t kind;
    double value;
  } cases[] = {
      {u"2024-03-15", 32, Serial(0, 0, 0, 15, 3, 2024)},
      {u"1999-12-31", 32, Serial(0, 0, 0, 31, 12, 1999)},
      {u"2024/03/15", 32, Serial(0, 0, 0, 15, 3, 2024)},
      {u"123-456-7890", 128, 0},
      {u"12-", 128, 0},
      {u"--5", 128, 0},
      {u"3e", 128, 0},
      {u"1-2-3-4", 128, 0},
      {u"12kg", 128, 0},
      {u"-7", 64, -7},
      {u"+7", 64, 7},
      {u"1,234.5", 64, 1234.5},
      {u"2.5E-3", 64, 2.5e-3},
      {u"3.14159265358979", 64, 3.14159265358979},
      {u"-0.35840734641021", 64, -0.35840734641021},
  };
  int row = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(Q(c.typed).toStdString());
    PWWinCell* cell = Cell(1, row++);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->SetEntryText(c.typed), 1);
    EXPECT_EQ(cell->GetValueKind(), c.kind);
    // Compared exactly, without the tolerance of EXPECT_DOUBLE_EQ, so parsing must give the same
    // double as the literal down to the last bit, as with 3.14159265358979.
    EXPECT_EQ(cell->GetNumber(), c.value);
    if (c.kind == 128) {
      EXPECT_EQ(Q(cell->GetText()), Q(c.typed));
    }
  }
}

TEST_F(WinCellTest, TypedTimesAndDatesShowTheirParts) {
  PWWinCell* time = Cell(1, 1);
  time->SetEntryText(u"10:30");
  EXPECT_TRUE(Q(time->GetText()).contains(u"10:30"_qs)) << Q(time->GetText()).toStdString();
  EXPECT_FALSE(Q(time->GetText()).contains(u"2026"_qs));
  PWWinCell* date = Cell(1, 2);
  date->SetEntryText(u"2005/1/2");
  EXPECT_EQ(Q(date->GetText()), u"2005/1/2"_qs);
}

TEST_F(WinCellTest, EmptyTextEmptiesTheCell) {
  PWWinCell* cell = Cell(2, 2);
  cell->SetEntryText(u"42");
  // Makes sure there is a value to lose, so the zero read after the empty text shows a real
  // change.
  ASSERT_DOUBLE_EQ(cell->GetNumber(), 42);
  cell->SetEntryText(u"");
  EXPECT_DOUBLE_EQ(cell->GetNumber(), 0);
  EXPECT_EQ(Q(cell->GetText()), u""_qs);
  EXPECT_EQ(cell->GetSetFlags() & 0x8, 0u);
}

// Two things must hold before content is protected: the cell carries the linked flag and the
// grid's write flag is up. In that state typed text is ignored and a format's back colour is
// dropped.
TEST_F(WinCellTest, LinkedCellKeepsItsContentWhileTheGridWrites) {
  PWWinCell* cell = Cell(1, 1);
  cell->SetEntryText(u"7");
  cell->SetPropertyFlags(cell->GetPropertyFlags() | kWinCellLinked);
  PWWinValueCell format;
  // Colour references keep red in the low byte, so 0x0000FF is red and 0x00FF00 is green.
  format.SetBackColor(ColorRefToCellColor(0x0000FF));
  format.SetTextColor(ColorRefToCellColor(0x00FF00));

  SetGridWriteFlag(1);
  cell->SetEntryText(u"99");
  cell->ApplyCellInfo(format, false);
  EXPECT_DOUBLE_EQ(cell->GetNumber(), 7);
  EXPECT_EQ(Q(cell->GetText()), u"7"_qs);
  EXPECT_FALSE(cell->IsPropertySet(UGCELL_BACKCOLOR_SET));
  EXPECT_TRUE(cell->IsPropertySet(UGCELL_TEXTCOLOR_SET));  // the text colour still applies

  // The linked flag is still set here. Lowering the write flag alone lets typed text in again, so
  // a link by itself does not lock the cell.
  SetGridWriteFlag(0);
  cell->SetEntryText(u"99");
  EXPECT_DOUBLE_EQ(cell->GetNumber(), 99);
}

// The text made by a conversion is the plain value and not the displayed form: a currency of
// 1234.5 becomes 1234.5 with no sign or thousands separator. Nine significant digits survive in
// 1.23456789, and exponents have at least two digits, so 1e-7 is written 1e-07. Alignment and
// format go to the values that typed text gets, 9 and 0.
TEST_F(WinCellTest, ConversionsToTextKeepEveryDigit) {
  struct Case {
    uint16_t from;
    double value;
    const char16_t* text;
  } cases[] = {
      {64, 2.5, u"2.5"},         {64, 100, u"100"},
      {64, 1e-7, u"1e-07"},      {64, 1.23456789, u"1.23456789"},
      {64, 1e20, u"1e+20"},      {256, 1234.5, u"1234.5"},
      {64, -0.25, u"-0.25"},
  };
  int row = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    PWWinCell* cell = Cell(3, row++);
    // The kind is set first so that the number is stored under the kind the conversion starts
    // from.
    cell->SetValueKind(c.from);
    cell->SetNumber(c.value);
    EXPECT_EQ(cell->ConvertValueKind(128, false), 1);
    EXPECT_EQ(cell->GetValueKind(), 128);
    EXPECT_EQ(Q(cell->GetText()), Q(c.text));
    EXPECT_EQ(cell->GetAlignment(), 9);
    EXPECT_EQ(cell->GetNumberFormat(), 0);
  }
}

TEST_F(WinCellTest, ValuesShowByTheirKind) {
  PWWinCell* boolean = Cell(1, 1);
  boolean->SetValueKind(512);
  boolean->SetNumber(0);
  EXPECT_EQ(Q(boolean->GetText()), u"FALSE"_qs);
  // The number need not be 1 to count as true; a negative value such as -3 shows TRUE as well.
  boolean->SetNumber(-3);
  EXPECT_EQ(Q(boolean->GetText()), u"TRUE"_qs);

  // A year alone: small values are years, larger ones date-time values whose year is taken.
  struct Year {
    double value;
    int year;
  } years[] = {{2005, 2005}, {Serial(13, 5, 0, 6, 7, 2010), 2010}};
  for (const Year& y : years) {
    PWWinCell* cell = Cell(1, 2);
    cell->SetValueKind(32);
    cell->SetNumberFormat(9);
    cell->SetNumber(y.value);
    // With format 9 the month, day and time are lost: 6 July 2010 at 13:05 reads back as midnight
    // on 1 January 2010, and a plain 2005 as midnight on 1 January 2005.
    EXPECT_DOUBLE_EQ(cell->GetNumber(), Serial(0, 0, 0, 1, 1, y.year));
    EXPECT_TRUE(Q(cell->GetText()).startsWith(QString::number(y.year)));
  }

  PWWinCell* text = Cell(1, 3);
  text->SetEntryText(u"abc");
  text->SetNumber(5);  // a text cell keeps its text
  EXPECT_EQ(Q(text->GetText()), u"abc"_qs);
}

TEST_F(WinCellTest, CurrencyTakesAndLeavesALocale) {
  PWWinCell* cell = Cell(1, 1);
  EXPECT_EQ(cell->GetSetFlags() & kWinCellLocale, 0u);
  // Taking the currency kind is what gives the cell a locale, here 0x0411, whose yen sign and
  // thousands separator turn 1200 into the text checked below. Converting to a plain number must
  // clear the locale flag again.
  cell->SetValueKind(256);
  EXPECT_NE(cell->GetSetFlags() & kWinCellLocale, 0u);
  EXPECT_EQ(cell->GetLocale(), 0x0411);
  cell->SetNumber(1200);
  EXPECT_EQ(Q(cell->GetText()), u"\u00A51,200"_qs);
  EXPECT_EQ(cell->ConvertValueKind(64, false), 1);
  EXPECT_EQ(cell->GetSetFlags() & kWinCellLocale, 0u);
}

TEST_F(WinCellTest, ACurrencyValueKeepsItsDecimals) {
  // A text cell holding a value becomes currency and answers that it took the kind.
  PWWinCell* held = Cell(2, 1);
  held->SetValueKind(kCellKindText);
  // No text was typed into this cell, so the conversion has only the stored number to work from.
  // It must keep 300, shown without decimals because none were asked for.
  held->SetNumber(300);
  EXPECT_EQ(held->ConvertValueKind(kCellKindCurrency, false), 1);
  EXPECT_EQ(held->GetValueKind(), kCellKindCurrency);
  EXPECT_EQ(Q(held->GetText()), u"\u00A5300"_qs);

  // A currency value given with its decimals, as a file's import gives it.
  PWWinValueCell value;
  // Built outside the grid and then assigned to a cell, so kind, decimals and value must all
  // travel with the assignment. Two decimals turn 1234.5 into 1,234.50 behind the yen sign.
  value.SetValueKind(kCellKindCurrency);
  value.SetDecimals(2);
  value.SetValue(1234.5);
  PWWinCell* cell = Cell(2, 2);
  *cell = value;
  EXPECT_EQ(cell->GetValueKind(), kCellKindCurrency);
  EXPECT_EQ(cell->GetDecimals(), 2);
  EXPECT_EQ(Q(cell->GetText()), u"\u00A51,234.50"_qs);
}

TEST_F(WinCellTest, TextConvertsToNumbersDatesAndCurrency) {
  struct Case {
    const char16_t* text;
    uint16_t kind;
    int answer;
    double value;
  } cases[] = {
      {u"2.5", 64, 1, 2.5},
      {u"abc", 64, 1, 0},  // typed again: it stays text
      {u"2005/1/2", 32, 1, Serial(0, 0, 0, 2, 1, 2005)},
      {u"abc", 32, 0, 0},
      {u"300", 256, 1, 300},
  };
  int row = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(Q(c.text).toStdString());
    PWWinCell* cell = Cell(4, row++);
    // The apostrophe keeps the typed text from being recognised at once: 2.5 would otherwise
    // become a number on entry and leave nothing to convert. The assertion after it confirms that
    // the cell starts as text.
    cell->SetEntryText((u"'" + std::u16string(c.text)).c_str());
    ASSERT_EQ(cell->GetValueKind(), 128);
    // The answer alone does not tell whether the kind changed. Text that is no number answers 1
    // and stays text, while the same text asked to become a date answers 0; both leave the number
    // at 0.
    EXPECT_EQ(cell->ConvertValueKind(c.kind, false), c.answer);
    EXPECT_DOUBLE_EQ(cell->GetNumber(), c.value);
  }
}

// In a border word the low digit marks thin lines and the next digit medium ones, one bit for each
// side, with 8 for the bottom. The top digit marks sides that the word does not address, so a new
// cell, which has no lines, answers 0xF0000000.
TEST_F(WinCellTest, BorderWordsAndSharedPens) {
  PWWinCell* a = Cell(1, 1);
  PWWinCell* b = Cell(2, 1);
  EXPECT_EQ(uint32_t(a->GetBorderStyle()), 0xF0000000u);

  a->SetBorderStyle(0xF);
  EXPECT_EQ(uint32_t(a->GetBorderStyle()), 0xFu);
  // Top, right and left not addressed keep their thin lines; the bottom becomes medium.
  a->SetBorderStyle(int32_t(0x70000080));
  EXPECT_EQ(uint32_t(a->GetBorderStyle()), 0x87u);

  const CellColor red = ColorRefToCellColor(0x0000FF);
  a->SetBorderColor(red, 0x87);
  b->SetBorderStyle(0x2);
  b->SetBorderColor(red, 0x2);
  EXPECT_TRUE(a->IsPropertySet(UGCELL_BORDER_SET));
  // The grid counts different pens and not the sides that use them. Thin and medium lines of the
  // same colour and pattern share one pen, even across cells.
  EXPECT_EQ(grid_->GetGridPenCount(), 1);  // one solid red pen for five sides
  CellColor out;
  a->GetBorderColor(out, 0x110111);
  EXPECT_EQ(CellColorToColorRef(out) & 0xFFFFFF, 0x0000FFu);

  // A dotted bottom gets a pen of its own.
  a->SetBorderColor(red, int32_t(0x70080088));
  // The solid pen is still used by the other three sides here and by the second cell, so the
  // dotted pen adds to the count and replaces nothing.
  EXPECT_EQ(grid_->GetGridPenCount(), 2);

  // Every side loses its line: no pens held, the archived colours are the default.
  a->SetBorderColor(red, 0x0F000000);
  EXPECT_FALSE(a->IsPropertySet(UGCELL_BORDER_SET));
  for (int s = 0; s < 4; ++s) EXPECT_EQ(a->GetBorderPenId(s), kWinCellNoPen);
  a->GetBorderColor(out, 0x220222);
  EXPECT_EQ(CellColorToColorRef(out) & 0xFFFFFF, 0xDCDCDCu);
  // The pen that remains belongs to the second cell. Deleting that cell must release it and bring
  // the count to zero.
  EXPECT_EQ(grid_->GetGridPenCount(), 1);
  mem_->DeleteCell(2, 1);
  EXPECT_EQ(grid_->GetGridPenCount(), 0);
}

TEST_F(WinCellTest, FontsAreSharedAndCounted) {
  PWWinCell* a = Cell(1, 1);
  PWWinCell* b = Cell(1, 2);
  a->SetFontName(u"Arial");
  b->SetFontName(u"Arial");
  EXPECT_EQ(a->GetFontId(), b->GetFontId());
  EXPECT_EQ(grid_->GetFontUseCount(a->GetFontId()), 2);
  EXPECT_EQ(Q(a->GetFontName()), u"Arial"_qs);

  // Changing the style must not alter the font that the other cell uses. The cell moves to a font
  // of its own, and the use count of the shared one falls from 2 to 1.
  a->SetFontStyle(kFontStyleBold | kFontStyleItalic);
  EXPECT_NE(a->GetFontId(), b->GetFontId());
  EXPECT_EQ(a->GetFontStyle() & 0xFF, kFontStyleBold | kFontStyleItalic);
  EXPECT_EQ(grid_->GetFontUseCount(b->GetFontId()), 1);
  const int before = a->GetFontId();
  // Setting an unchanged style must neither take a new font nor raise the use count, or the count
  // would never get back to zero.
  a->SetFontStyle(kFontStyleBold | kFontStyleItalic);  // the same style: nothing changes
  EXPECT_EQ(a->GetFontId(), before);
  EXPECT_EQ(grid_->GetFontUseCount(before), 1);

  a->SetFontSize(24);
  // Only the size's magnitude is compared, because font heights may be stored as negative numbers.
  EXPECT_EQ(std::abs(a->GetFontSize()), 24);
  EXPECT_NE(a->GetSetFlags() & kWinCellFontSize, 0u);
  int height = 0;
  grid_->GetRowHeight(1, &height);
  EXPECT_GE(height, 31);  // tall enough for the font
  // The id is read before the cell is deleted, since the pointer must not be used afterwards.
  const int arial = b->GetFontId();
  mem_->DeleteCell(1, 2);
  EXPECT_EQ(grid_->GetFontUseCount(arial), 0);
}

TEST_F(WinCellTest, NewCellsTakeTheirColumnDefault) {
  // The default is filled in before the cells below are fetched for the first time, because a cell
  // takes these settings when it is created.
  PWWinCell* def = ColumnDefault(2);
  def->SetValueKind(64);
  def->SetNumberFormat(2);
  def->SetDecimals(1);
  def->SetTextColor(ColorRefToCellColor(0x00FF00));
  def->SetFontName(u"Arial");

  PWWinCell* data = Cell(2, 3);
  EXPECT_EQ(data->GetNumberFormat(), 2);
  EXPECT_EQ(data->GetAlignment(), 12);
  EXPECT_EQ(Q(data->GetFontName()), u"Arial"_qs);
  data->SetEntryText(u"0.5");
  // The typed number keeps the column's percent format and its one decimal: 0.5 times 100 with one
  // place is 50.0%.
  EXPECT_EQ(Q(data->GetText()), u"50.0%"_qs);

  PWWinCell* label = Cell(2, 0);
  EXPECT_EQ(label->GetAlignment(), 9);
  EXPECT_EQ(label->GetNumberFormat(), 0);  // label cells take only font and colours
  EXPECT_TRUE(label->IsPropertySet(UGCELL_TEXTCOLOR_SET));

  // A cell without a font of its own shows its column default's.
  PWWinCell* plain = Cell(2, 4);
  CUGCell noFont;
  plain->CopyKitPropertiesTo(&noFont);
  // The font flag is taken off by way of a plain cell: properties are copied out, the flag is
  // cleared and the result is taken back.
  noFont.SetPropertyFlags(noFont.GetPropertyFlags() & ~UGCELL_FONT_SET);
  plain->TakeKitProperties(noFont);
  ASSERT_FALSE(plain->IsPropertySet(UGCELL_FONT_SET));
  LOGFONTW lf;
  // The answer is 0 for a cell without its own font, yet the structure is filled in, here from the
  // column default.
  EXPECT_EQ(plain->GetLogFont(&lf), 0);
  EXPECT_EQ(QString::fromUtf16(lf.lfFaceName), u"Arial"_qs);
}

TEST_F(WinCellTest, AttachedHandleAndLocaleLiveInTheExtraData) {
  PWWinCell* cell = Cell(1, 1);
  EXPECT_EQ(cell->GetAttachedHandle(), nullptr);
  Handle h = pwml_NewHandle(4);
  cell->SetAttachedHandle(h, true);
  EXPECT_EQ(cell->GetAttachedHandle(), h);
  EXPECT_NE(cell->GetSetFlags() & (kWinCellHandle | UGCELL_EXTRAMEMORY_SET), 0u);
  // Locale and handle share the extra data, so setting one must leave the other as it was.
  cell->SetLocale(0x0409);
  EXPECT_EQ(cell->GetLocale(), 0x0409);
  EXPECT_EQ(cell->GetAttachedHandle(), h);
  Handle empty = pwml_NewHandle(0);
  cell->SetAttachedHandle(empty, true);  // the old one is disposed; an empty one is not kept
  EXPECT_EQ(cell->GetAttachedHandle(), nullptr);
  EXPECT_EQ(cell->GetSetFlags() & kWinCellHandle, 0u);
  // The cell did not keep the empty handle, so the test still has to dispose of it. The first
  // handle needs no such call, as replacing it already disposed of it.
  pwml_DisposeHandle(empty);
  cell->SetLocale(0);
  // Setting locale 0 removes the cell's own locale, and reading it then gives 0x0411 and not 0.
  EXPECT_EQ(cell->GetLocale(), 0x0411);
}

TEST_F(WinCellTest, CoreCellRecordsBothWays) {
  PWWinCell* cell = Cell(1, 1);
  cell->SetBorderStyle(0x2);
  cell->SetBorderColor(ColorRefToCellColor(0xFF), 0x2);
  CellRecord r{};
  r.flags = kCellNumber | kCellHasFormat;
  r.v.number.value = 3.25;
  // Format numbers in a core record are not those of a cell. Format 2 on a cell shows a
  // percentage, but this record's 2 must show 3.25 as it is.
  r.v.number.format = 0x0002;
  r.alignment = 4;
  cell->FromCoreCell(r);
  EXPECT_EQ(cell->GetValueKind(), 64);
  EXPECT_DOUBLE_EQ(cell->GetNumber(), 3.25);
  EXPECT_EQ(Q(cell->GetText()), u"3.25"_qs);
  EXPECT_FALSE(cell->IsPropertySet(UGCELL_BORDER_SET));  // the pens went back
  CellRecord back{};
  cell->ToCoreCell(back);
  // Only the number bit is tested, because the record written back may carry other flags too.
  EXPECT_EQ(back.flags & kCellNumber, kCellNumber);
  EXPECT_DOUBLE_EQ(back.v.number.value, 3.25);
}

TEST_F(WinCellTest, CopiesKeepCountsRight) {
  PWWinCell* a = Cell(1, 1);
  a->SetEntryText(u"2.5");
  a->SetFontName(u"Arial");
  a->SetBorderStyle(0x2);
  a->SetBorderColor(ColorRefToCellColor(0xFF), 0x2);
  PWWinCell* b = Cell(1, 2);
  b->SetFontName(u"Courier New");
  b->SetBorderStyle(0x8);
  b->SetBorderColor(ColorRefToCellColor(0xFF00), 0x8);
  *b = *a;
  EXPECT_DOUBLE_EQ(b->GetNumber(), 2.5);
  EXPECT_EQ(Q(b->GetText()), u"2.5"_qs);
  EXPECT_EQ(Q(b->GetFontName()), u"Arial"_qs);
  EXPECT_EQ(b->GetRow(), 1);  // a copy takes the other cell's position
  // Before the copy there were two pens, one red and one green. Assignment must release the
  // target's green pen and share the source's red one, which leaves 1.
  EXPECT_EQ(grid_->GetGridPenCount(), 1);

  PWWinValueCell value;
  // A value cell stands outside the grid, yet it must still answer the font by name. Its copy must
  // carry the same flags.
  value.Assign(*a);
  EXPECT_EQ(value.GetValueKind(), 64);
  EXPECT_EQ(Q(value.GetFontName()), u"Arial"_qs);
  PWWinValueCell copy(value);
  EXPECT_EQ(copy.GetFlags(), value.GetFlags());
}

// A number cell shows exactly the international data manager's text for its format, whichever
// way the cell comes by it: halfway cases, long fractions, large values, signs and separators.
TEST_F(WinCellTest, ANumberShowsTheFormattedTextOfItsFormat) {
  std::vector<double> values = {0, -0.0, 1, -1, 0.5, 1.5, 2.5e-7, 5e-7, 1.5e-6, 2.5e-6,
                                0.0000005, 0.1234565, 0.1234575, 1e-7, -1e-7, 123456.5, 16000.5,
                                999999.9999995, 1e14 + 0.5, 9.99999999999999e14, 1e15, -1e15,
                                1e300, -2.5e-300,
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  // Values with short binary fractions hit exact halfway points at the sixth place.
  for (int k = 1; k < 200; ++k) values.push_back(k / 128.0 / 1024.0 + k);
  // A fixed seed gives the same values on each run, so a failure can be repeated. The unsigned
  // multiplication wraps modulo 2^64 by definition.
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // Shifting by 11 leaves 53 bits, as many as a double's significand holds, so the quotient is
    // exact and lies from 0 up to but not including 1.
    const double unit = double(seed >> 11) / double(1ull << 53);
    values.push_back((seed & 1 ? -1 : 1) * unit * std::pow(10.0, int(seed >> 3) % 22 - 8));
  }
  auto* intl = static_cast<WinInternationalDataMgr*>(GetIntlDataMgr());
  // Copied into a string of its own, because the loop overwrites the buffer it is read from.
  const std::u16string separator = intl->LocaleRecord()->decimalSep;
  // The added 1 copies the terminator too. The empty separator checks that the cell follows the
  // formatter even when nothing stands between whole and fraction.
  for (const char16_t* sep : {u".", u",", u""}) {
    std::char_traits<char16_t>::copy(intl->MutableLocaleRecord().decimalSep, sep,
                                     std::char_traits<char16_t>::length(sep) + 1);
    for (int style : {0, 0x10, 0x40, 0x50, 0x20, 1, 2}) {
      PWWinCell* cell = Cell(1, 1);
      cell->SetValueKind(kCellKindNumber);
      cell->SetNumberFormat(style);
      // Stops at once if a format is not taken, since the comparisons below would then be made
      // against the wrong style.
      ASSERT_EQ(cell->GetNumberFormat(), style);
      for (double v : values) {
        cell->SetNumber(v);
        char16_t expected[128];
        // The expected text uses the decimals the cell itself reports, so the test ties the cell
        // to the formatter without fixing what the formatter writes.
        intl->FormatNumber(v, uint32_t(style), uint16_t(cell->GetDecimals()), expected, 128);
        // Texts are compared and not numbers, so the not-a-number value can be checked as well
        // although it never equals itself.
        ASSERT_EQ(Q(cell->GetText()), Q(expected))
            << "value " << v << " style " << style << " separator " << Q(sep).toStdString();
      }
    }
  }
  // The locale record belongs to the data manager that other tests use too, so the original
  // separator is put back.
  std::char_traits<char16_t>::copy(intl->MutableLocaleRecord().decimalSep, separator.c_str(),
                                   separator.size() + 1);
}

}  // namespace
