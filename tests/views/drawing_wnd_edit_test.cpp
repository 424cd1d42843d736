// The tables behind the drawing window's object editing: the chart options sheets and their
// captions, the format sheet's first page of an element, the axis kinds and their names, the
// display units, the chart types that take notes, and the undo names of the core's codes.
#include <gtest/gtest.h>

#include <cmath>

#include "objects/undo_actions.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_edit.h"

namespace {

using S = ChartOptionsSheetClass;

// The sheet and the kind are checked as a pair because a kind means nothing alone: types 6 and 11
// both have kind 4, one on the 3D sheet and one on the 2D sheet. Kind 0 is also a real answer
// (type 1), so a caller must test the sheet for kNone to learn that a type has no options.
TEST(DrawingWndEdit, ChartOptionsSheetOfEachType) {
  const struct {
    int type;
    S sheet;
    int kind;
  } rows[] = {
      {1, S::kTwoD, 0},  {18, S::kTwoD, 0},  {73, S::kTwoD, 0},  {3, S::kTwoD, 1},   {74, S::kTwoD, 1},
      {9, S::kTwoD, 2},  {76, S::kTwoD, 2},  {4, S::kTwoD, 3},   {6, S::kThreeD, 4}, {11, S::kTwoD, 4},
      {19, S::kTwoD, 7}, {5, S::kThreeD, 0}, {8, S::kThreeD, 5}, {34, S::kThreeD, 6}, {35, S::kThreeD, 7},
      {33, S::kTwoD, 14}, {50, S::kTwoD, 17}, {21, S::kTwoD, 21}, {42, S::kTwoD, 24}, {49, S::kTwoD, 8},
      {55, S::kTwoD, 11}, {58, S::kTwoD, 12}, {61, S::kTwoD, 13},
      // The types without options, and types out of range.
      {31, S::kNone, 0}, {12, S::kNone, 0}, {67, S::kNone, 0}, {0, S::kNone, 0}, {77, S::kNone, 0},
      {-1, S::kNone, 0},
  };
  for (const auto& r : rows) {
    const ChartOptionsSheetChoice c = ChartOptionsSheetFor(r.type);
    EXPECT_EQ(c.sheet, r.sheet) << r.type;
    EXPECT_EQ(c.kind, r.kind) << r.type;
  }
  // The second argument picks the overlay wording; the chart type's name comes first in both
  // captions.
  EXPECT_EQ(ChartOptionsSheetTitle(11, false), QStringLiteral("円グラフ オプション"));
  EXPECT_EQ(ChartOptionsSheetTitle(2, true), QStringLiteral("縦棒グラフ オーバーレイグラフのオプション"));
}

TEST(DrawingWndEdit, ElementSelectorsChooseTheFirstPage) {
  // The selectors are single bits, not an index: 3 combines two of them and finds no page, just as
  // 0, 32 and -1 do. The pages do not follow the order of the bits, since 2 gives 205 and 4 gives
  // 204.
  const std::pair<int, int> rows[] = {{1, 105}, {2, 205}, {4, 204}, {8, 207}, {16, 206},
                                      {0, 0},   {3, 0},   {32, 0},  {-1, 0}};
  for (auto [selector, page] : rows) EXPECT_EQ(ElementEditStartPage(selector), page) << selector;
}

TEST(DrawingWndEdit, AxisKindsOfTheElementsAndTheirNames) {
  // Type 1 (rows 1 2 0 1 2 / labels 7 8 0 7 8): part 3 finds the X axis at position 0, part 1
  // the Y axis at 1, part 4 and 2 the second pair; horizontal bars swap kinds 1 and 2.
  const struct {
    // A kind of 0 means that the chart type has no axis for that part, which is also the answer
    // for types 0 and 79, outside the tables.
    int type, part;
    bool horizontal;
    int kind;
  } rows[] = {
      {1, 3, false, 1}, {1, 1, false, 2}, {1, 4, false, 1}, {1, 2, false, 2}, {1, 5, false, 0},
      {1, 3, true, 2},  {1, 1, true, 1},  {13, 5, false, 1}, {13, 1, false, 2}, {13, 3, false, 3},
      {76, 6, false, 6}, {11, 3, false, 0}, {0, 3, false, 0}, {79, 3, false, 0},
  };
  for (const auto& r : rows)
    EXPECT_EQ(AxisKindOfPart(r.type, r.part, r.horizontal), r.kind) << r.type << " " << r.part << " " << r.horizontal;

  // Many kinds share a string, and an unknown kind such as 99 falls back to 3936, the name of kind
  // 1. The string id therefore cannot tell whether a kind is valid.
  const std::pair<int, int> names[] = {{2, 3937},  {21, 3937}, {32, 3937}, {3, 3941},  {4, 3938},  {5, 3939},
                                       {6, 3940},  {29, 3940}, {10, 1478}, {18, 1478}, {11, 4300}, {16, 4303},
                                       {19, 4307}, {20, 4309}, {22, 4322}, {23, 4322}, {24, 4170}, {25, 4417},
                                       {26, 4416}, {27, 2501}, {28, 2502}, {1, 3936},  {0, 3936},  {99, 3936}};
  for (auto [kind, id] : names) EXPECT_EQ(AxisStringIdOfKind(kind), id) << kind;
  // Unlike the names, the commands have no fallback: a kind without a command gives 0. Kinds 24
  // and 26 share the commands of kinds 1 and 3.
  const std::pair<int, uint32_t> commands[] = {{1, 33037}, {3, 33042}, {19, 33047}, {24, 33037},
                                               {26, 33042}, {7, 0},    {0, 0}};
  for (auto [kind, command] : commands) EXPECT_EQ(AxisCommandOfKind(kind), command) << kind;
}

TEST(DrawingWndEdit, DisplayUnitsRoundToFourDecimals) {
  // An inch is 18432 units and a point 256, so 72 points make an inch. A centimetre is 7257 units:
  // 18432 / 7257 = 2.53989, shown as 2.5399. The row of 0.00001 inch shows 0.0001, where rounding
  // to the nearest would give 0. Units outside the table give 0.
  const struct {
    int units;
    double value, shown;
  } rows[] = {
      {kUnitsInches, 18432, 1.0},
      {kUnitsCentimetres, 18432, 2.5399},
      {kUnitsInches, 0.00001 * 18432, 0.0001},
      {kUnitsPoints, -1.23456 * 256, -1.2346},
      {kUnitsPicas, 3072 * 2.5, 2.5},
      {kUnitsCiceros, 3273.5, 1.0},
      {kUnitsInches, 0, 0},
      {5, 18432, 0},
      {-1, 18432, 0},
  };
  for (const auto& r : rows) EXPECT_NEAR(UnitsToDisplayValue(r.units, r.value), r.shown, 1e-12) << r.units << " " << r.value;
  // The way back multiplies without rounding: 2 * 7257 = 14514 and 2 * 3273.5 = 6547.
  EXPECT_DOUBLE_EQ(DisplayToUnitsValue(kUnitsCentimetres, 2), 14514);
  EXPECT_DOUBLE_EQ(DisplayToUnitsValue(kUnitsCiceros, 2), 6547);
  EXPECT_EQ(DisplayToUnitsValue(7, 2), 0);
}

TEST(DrawingWndEdit, ChartTypesWithoutNotes) {
  // The refused types form no range: 14 takes notes between 13 and 15, which do not.
  for (int type : {12, 13, 15, 37, 48, 51, 52, 67}) EXPECT_FALSE(ChartTypeTakesNotes(type)) << type;
  for (int type : {1, 2, 11, 14, 36, 76}) EXPECT_TRUE(ChartTypeTakesNotes(type)) << type;
}

TEST(DrawingWndEdit, UndoNamesOfTheCoresCodes) {
  // A code without a name gives 0, even inside the range of known codes, as 12 does.
  const std::pair<int16_t, uint16_t> rows[] = {{3, 40001}, {6, 40009}, {7, 40004}, {14, 40050}, {59, 40051},
                                               {61, 4440}, {12, 0},    {2, 0},     {62, 0}};
  for (auto [code, id] : rows) EXPECT_EQ(UndoActionTextId(code), id) << code;
}

}  // namespace
