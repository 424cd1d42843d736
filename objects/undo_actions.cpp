/*
 * Looks up what an object edit shows in the undo menu and which group its undo record belongs to.
 * Both public functions go through one row lookup, so they treat negative, unknown and special
 * codes alike. The data is constant, and no call depends on an earlier one.
 */
#include "objects/undo_actions.h"

namespace {

// The two fields are independent: code 6 has a text but is not kept, while code 16 has no text and
// is still kept as a chart frame.
struct ActionRow {
  uint16_t textId;
  UndoGroup group;
};

using G = UndoGroup;

// Rows for codes 3..61.
constexpr ActionRow kActions[] = {
    {40001, G::kRemoval},        // 3
    {40002, G::kAddition},       // 4
    {40003, G::kRemoval},        // 5
    {40009, G::kNotKept},        // 6
    {40004, G::kAttributes},     // 7
    {40005, G::kAttributes},     // 8
    {40006, G::kPositions},      // 9
    {40007, G::kResize},         // 10
    {40008, G::kChartSettings},  // 11
    {0, G::kNotKept},            // 12
    {0, G::kNotKept},            // 13
    {40050, G::kCanvasSize},     // 14
    {0, G::kNotKept},            // 15
    {0, G::kChartFrame},         // 16
    {40010, G::kAttributes},     // 17
    {0, G::kNotKept},            // 18
    {0, G::kNotKept},            // 19
    {40011, G::kAddition},       // 20
    {40012, G::kAttributes},     // 21
    {40013, G::kAddition},       // 22
    {40014, G::kAttributes},     // 23
    {40015, G::kAddition},       // 24
    {40016, G::kAddition},       // 25
    {40017, G::kBackground},     // 26
    {40018, G::kBackground},     // 27
    {40019, G::kAttributes},     // 28
    {40020, G::kRotation},       // 29
    {40021, G::kRotation},       // 30
    {40022, G::kRotation},       // 31
    {40023, G::kRotation},       // 32
    {40024, G::kRotationAngle},  // 33
    {40025, G::kOrder},          // 34
    {40026, G::kOrder},          // 35
    {40027, G::kOrder},          // 36
    {40028, G::kOrder},          // 37
    {40029, G::kPositions},      // 38
    {40030, G::kPositions},      // 39
    {40031, G::kPositions},      // 40
    {40032, G::kPositions},      // 41
    {40033, G::kPositions},      // 42
    {40034, G::kPositions},      // 43
    {40035, G::kPositions},      // 44
    {40036, G::kReshape},        // 45
    {40037, G::kAddition},       // 46
    {40038, G::kChartData},      // 47
    {40039, G::kChartSettings},  // 48
    {40040, G::kChartSettings},  // 49
    {40041, G::kChartSettings},  // 50
    {40042, G::kChartSettings},  // 51
    {40043, G::kChartSettings},  // 52
    {40044, G::kChartSettings},  // 53
    {40045, G::kChartSettings},  // 54
    {40046, G::kChartSettings},  // 55
    {40047, G::kChartSettings},  // 56
    {40048, G::kChartSettings},  // 57
    {40049, G::kAddition},       // 58
    {40051, G::kGrouping},       // 59
    {40052, G::kGrouping},       // 60
    {4440, G::kTableAddition},   // 61
};
// A row's position is its code, and 61 - 3 + 1 makes 59. The check catches a missing or extra row
// but not two rows in the wrong order.
static_assert(sizeof(kActions) / sizeof(kActions[0]) == 59);

// Code 63 lies past the end of the table and 62 has no row, so this one stands alone.
constexpr ActionRow kApplyLayout = {40054, G::kPageContents};

const ActionRow* RowOf(int16_t action) {
  // Negated in 32 bits, so -32768 becomes 32768 and finds no row instead of overflowing. Code -10
  // becomes 10, index 7: text 40007, group kResize.
  const int32_t code = action < 0 ? -static_cast<int32_t>(action) : action;
  if (code == kUndoApplyLayout) return &kApplyLayout;
  if (code < 3 || code > 61) return nullptr;
  return &kActions[code - 3];
}

}  // namespace

// An unknown code gives the same answer as a row marked kNotKept; callers can't tell them apart.
UndoGroup UndoGroupOfAction(int16_t action) {
  const ActionRow* row = RowOf(action);
  return row ? row->group : UndoGroup::kNotKept;
}

uint16_t UndoActionTextId(int16_t action) {
  const ActionRow* row = RowOf(action);
  return row ? row->textId : 0;
}
