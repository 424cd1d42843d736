#pragma once
// The page placeholder kinds: the common objects (100-105) that a layout template shows for every
// page of its layout, and the layout objects (120-125) that a layout leaves on one page, which
// become real objects when the user double-clicks them. Both hold rich text (the placeholder's
// RTF string) and lean on the text element procedure for everything they do not do themselves.
// The layout windows that make and show them come later: the noted graph request below waits
// for them.
#include <QString>
#include <cstdint>
#include <vector>

#include "core/page_point_rect.h"

#include "objects/object_procs.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

inline constexpr uint16_t kKindCommonTitle = 100;
inline constexpr uint16_t kKindCommonBulletsObject = 102;
inline constexpr uint16_t kKindCommonGraphic = 105;
inline constexpr uint16_t kKindLayoutTitle = 120;
inline constexpr uint16_t kKindLayoutGraphic = 125;
// An object made from a layout slot keeps the slot's common kind plus this in the second word of
// its reference point (record bytes 52-53); the low byte is the kind.
inline constexpr int32_t kLayoutSlotCodeOffset = 52;
inline constexpr uint16_t kLayoutSlotCodeBase = 0x200;
inline constexpr uint32_t kObjDrawnAsRect = 0x20000;
// The levels a common bullets object shows, one paragraph each.
inline constexpr int16_t kCommonLevelLast = 4;

int16_t CommonObjectProc(int16_t message, GrafPtr port, void* data);
int16_t LayoutObjectProc(int16_t message, GrafPtr port, void* data);

// Turns the layout object into the real object of its slot: 1 when it was converted (or, for a
// graph slot, its request noted), 0 for a kind outside 120-125 or a record the port's list does
// not hold. The record must lie in the port's object list; the list may move.
int16_t ConvertLayoutSlot(GrafPtr port, ObjectRecord* object, void* block);
// The object's stored text put through the paragraph preset of its kind (bulleted for 122 and
// 49), emptied of its prompt; false when it has no text to open.
bool ApplySlotParagraphPreset(GrafPtr port, Handle list, int16_t index);
// The placeholder string of a common or layout kind (2545, 2547-2550); empty for other kinds.
QString PlaceholderRTF(uint16_t kind);

// The common bullets object being formatted (one at a time) and its highlighted level range.
struct CommonBulletsState {
  Handle list = nullptr;
  int16_t index = -1;
  int16_t level = -1;     // -1 none
  int16_t levelEnd = -1;  // the upper end of the highlighted range
};
const CommonBulletsState& GetCommonBulletsState();
// The lines of a common bullets object's text placed on the page, each with its paragraph (its
// level), laid out by the RTF renderer at the text rectangle's width: the lines that a level's
// highlight inverts and that a click picks its level from.
struct LevelLine {
  int32_t paragraph;
  LRect rect;
};
std::vector<LevelLine> LevelLinesOf(GrafPtr port, const ObjectRecord* object);

// A graph slot's double-click, noted for the canvas, which opens or makes the chart for it.
struct GraphSlotRequest {
  bool pending = false;
  bool secondForm = false;  // kind 124
  int16_t windowKind = 0;
  int16_t linkId = 0;
  int16_t pageObject = -1;  // the page object with the same link id, -1 none
};
GraphSlotRequest TakeGraphSlotRequest();

// Registers the two procedures for their kinds, installs the placeholder prompt setter of the
// page clicks and the canvas's placeholder double-click, and clears the shared state.
void InstallPageObjects();
