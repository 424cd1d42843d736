#pragma once
// The action codes of object edits: the menu text each one shows in the undo history and the
// group that decides what its undo record keeps.
#include <cstdint>

enum class UndoGroup : uint8_t {
  kNotKept,
  kRemoval,
  kAddition,
  kAttributes,
  kPositions,
  kResize,
  kReshape,
  kTableAddition,
  kRotation,
  kRotationAngle,
  kOrder,
  kGrouping,
  kChartSettings,
  kChartFrame,
  kChartData,
  kBackground,
  kCanvasSize,
  // Every object of the page, its charts and its links to a layout and a background.
  kPageContents,
};

// A layout applied to one page: the page's objects, charts and links come back whole.
inline constexpr int16_t kUndoApplyLayout = 63;

// Negative codes stand for their absolute value; codes outside 3..61 are not kept, but for
// kUndoApplyLayout.
UndoGroup UndoGroupOfAction(int16_t action);

// The string id of the action's menu text, 0 for an action without one.
uint16_t UndoActionTextId(int16_t action);
