/*
 * Checks how the control orders two cells for a sort. Each table row describes two cells, Make
 * turns the descriptions into real cells or null, and OnSortEvaluate must return exactly -1, 0 or
 * 1. A last test uses a derived cell to show that numbers are asked from the cell through its
 * virtual GetNumber.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/kit_control.h"

namespace {

enum class Kind { Nil, Empty, Text, Number, Bool, Currency };

struct CellSpec {
  Kind kind;
  std::u16string text;
  double number = 0;
};

// Nil becomes a null pointer, while Empty becomes a real cell with nothing set. The table needs
// both, since a null cell sorts before an empty one.
std::unique_ptr<CUGCell> Make(const CellSpec& s) {
  if (s.kind == Kind::Nil) return nullptr;
  auto cell = std::make_unique<CUGCell>();
  switch (s.kind) {
    case Kind::Empty:
      break;
    case Kind::Text:
      cell->SetText(s.text);
      break;
    case Kind::Number:
      cell->SetNumber(s.number);
      break;
    case Kind::Bool:
      cell->SetNumber(s.number);
      // Set after the number, so the cell ends up as a boolean whatever type SetNumber gave it.
      cell->SetDataType(UGCELLDATA_BOOL);
      break;
    case Kind::Currency:
      cell->SetNumber(s.number);
      cell->SetDataType(UGCELLDATA_CURRENCY);
      break;
    // Already returned above; the label keeps the switch covering the whole enum.
    case Kind::Nil:
      break;
  }
  return cell;
}

const CellSpec kNil{Kind::Nil, u""};
const CellSpec kEmpty{Kind::Empty, u""};
CellSpec Text(const char16_t* t) { return {Kind::Text, t}; }
CellSpec Num(double v) { return {Kind::Number, u"", v}; }

struct SortCase {
  const char* name;
  CellSpec first;
  CellSpec second;
  int flags;
  int expected;
};

TEST(KitSortEvaluate, DefaultOrderOfTwoCells) {
  // The first cell's type picks the comparison: number 9 against text "10" gives -1 because 9 is
  // less than 10, while text "10" against text "9" gives -1 because '1' comes before '9'.
  // Descending flips the sign for null and empty cells too, so they go last.
  const SortCase cases[] = {
      {"two nil cells", kNil, kNil, UG_SORT_ASCENDING, 0},
      {"nil first", kNil, Text(u"a"), UG_SORT_ASCENDING, -1},
      {"nil second", Text(u"a"), kNil, UG_SORT_ASCENDING, 1},
      {"nil first against an empty cell", kNil, kEmpty, UG_SORT_ASCENDING, -1},
      {"empty text against text", kEmpty, Text(u"a"), UG_SORT_ASCENDING, -1},
      {"empty set text against text", Text(u""), Text(u"a"), UG_SORT_ASCENDING, -1},
      {"two empty cells", kEmpty, Text(u""), UG_SORT_ASCENDING, 0},
      {"text against an empty cell", Text(u"a"), kEmpty, UG_SORT_ASCENDING, 1},
      {"smaller number", Num(2), Num(10), UG_SORT_ASCENDING, -1},
      {"equal numbers", Num(2.5), Num(2.5), UG_SORT_ASCENDING, 0},
      {"larger number", Num(-1), Num(-3), UG_SORT_ASCENDING, 1},
      {"booleans by number", {Kind::Bool, u"", 1}, {Kind::Bool, u"", 0}, UG_SORT_ASCENDING, 1},
      {"currency by number",
       {Kind::Currency, u"", 9},
       {Kind::Currency, u"", 10},
       UG_SORT_ASCENDING,
       -1},
      {"a number first reads the second's text as a number", Num(9), Text(u"10"), UG_SORT_ASCENDING,
       -1},
      {"texts by characters, not numbers", Text(u"10"), Text(u"9"), UG_SORT_ASCENDING, -1},
      {"texts by characters", Text(u"b"), Text(u"a"), UG_SORT_ASCENDING, 1},
      {"capitals before small letters", Text(u"B"), Text(u"a"), UG_SORT_ASCENDING, -1},
      {"equal texts", Text(u"abc"), Text(u"abc"), UG_SORT_ASCENDING, 0},
      {"prefix first", Text(u"ab"), Text(u"abc"), UG_SORT_ASCENDING, -1},
      {"descending numbers", Num(2), Num(10), UG_SORT_DESCENDING, 1},
      {"descending texts", Text(u"a"), Text(u"b"), UG_SORT_DESCENDING, 1},
      {"descending, nil first", kNil, Text(u"a"), UG_SORT_DESCENDING, 1},
      {"descending, nil second", Text(u"a"), kNil, UG_SORT_DESCENDING, -1},
      {"descending, empty against text", kEmpty, Text(u"a"), UG_SORT_DESCENDING, 1},
  };
  CUGCtrl ctrl;
  for (const SortCase& c : cases) {
    auto first = Make(c.first);
    auto second = Make(c.second);
    // The unique_ptrs keep ownership, so the cells live through the call and are freed each round.
    EXPECT_EQ(ctrl.OnSortEvaluate(first.get(), second.get(), c.flags), c.expected) << c.name;
  }
}

// A cell that keeps its number elsewhere is compared by that number.
class ValueCell : public CUGCell {
 public:
  // Every ValueCell has the same text, so comparing texts would give 0. The currency type, set
  // last, makes the number count.
  explicit ValueCell(double v) : value_(v) {
    SetText(u"shown");
    SetDataType(UGCELLDATA_CURRENCY);
  }
  int GetNumber(double* number) const override {
    *number = value_;
    return UG_SUCCESS;
  }

 private:
  double value_;
};

TEST(KitSortEvaluate, NumbersComeFromTheCellsOwnValue) {
  CUGCtrl ctrl;
  ValueCell small(1), large(2);
  // SetNumber was never called on these cells, so -1 can come only from the override's 1 and 2.
  EXPECT_EQ(ctrl.OnSortEvaluate(&small, &large, UG_SORT_ASCENDING), -1);
  EXPECT_EQ(ctrl.OnSortEvaluate(&large, &small, UG_SORT_ASCENDING), 1);
}

}  // namespace
