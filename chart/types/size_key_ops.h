#pragma once
// The size key's operations that the chart types and the legend objects' tracking use: the edits
// of the key record when the user fits, draws or resizes the key, the key word, and the spreading,
// centring and moving of a key's objects. The record's layout and flags are those of
// chart/size_key.h: flag 0x1 there is the vertical arrangement, so a key without it is horizontal.
#include <cstdint>
#include <functional>

#include "core/status.h"
#include "core/page_point_rect.h"

// The working state of one key's layout.
struct SizeKeyWork;

struct SizeKeyState {
  uint32_t flags = 0;  // of the key record
  LRect key{};         // the key box on the page
  LRect axis{};        // the key's axis line
  int32_t offsetV = 0, offsetH = 0;        // of the key from the chart frame's top-left
  LRect extent{};                          // what the axis, ticks and labels cover
  LPoint requested{}, kept{};              // where the key is to go
  int16_t labelCount = 0;
  int32_t spreadV = 0, spreadH = 0;        // spacing accumulators
};

// The legend's steps that lay out a size axis key, run by LayoutSizeKeyAxis in its two passes.
struct SizeKeyAxisSteps {
  std::function<PWStatus()> setUpLabels;
  // The axis line (or arrow) over the state's axis rectangle, with its ticks.
  std::function<PWStatus(SizeKeyState*)> layOutAxis;
  // The labels, set off from the ticks by the spacing accumulated across the axis; sets the count.
  std::function<PWStatus(SizeKeyState*)> layOutLabels;
  // What the axis, ticks and labels made so far cover.
  std::function<void(LRect*)> measure;
  // Takes back everything a pass made, before the next.
  std::function<void()> release;
};

// Lays out the key's axis, ticks and labels from the key rectangle: a first pass measures them,
// the room they leave in the key rectangle is shared out, and a second pass makes them for good;
// the state's extent is then what they cover.
PWStatus LayoutSizeKeyAxis(SizeKeyState* state, const SizeKeyAxisSteps& steps);
// Not placed: the key goes to the requested position, its rectangle empty there. Placed: the key
// and axis rectangles follow the chart frame, the key keeping its offset from it.
void UpdateSizeKeyPosition(SizeKeyState* state, bool placed);
// Sample circles of a key whose box has a size of its own (flag 0x20 clear): the entries one
// after the other as when stacked, the room the box leaves shared among them, centred in the key
// rectangle.
PWStatus SampleCircleLayout(SizeKeyWork* work, SizeKeyState* state);

// The record edits; each reads record 150, changes it and answers the status of writing it back.
PWStatus FitSizeKeyToRect(const LRect& rect);
PWStatus SetSizeKeyLine(const LRect& line);
PWStatus SetSizeKeyLengthFromBox(const LRect& rect);
// The user's drag of the key's handle stored: for the size axis line (line true, was its
// geometry) the line keeps its direction and its start and only its length follows the dragged
// rectangle, never shorter than nothing; for a sample the dragged box, normalised, gives the size.
PWStatus SetSizeKeyFromDrag(bool line, LRect was, LRect dragged);
// 0 with the key off (flag 0x10), the word at 6 when flag 0x2 says it applies, else -1.
int16_t GetSizeKeyWord();

// Shares the room the labels leave among them; no labels add nothing. Answers 1.
int16_t SpreadSizeKeyLabels(SizeKeyState* state, const LRect& extent);
// The key's axis, ticks and labels centred in the key box.
PWStatus CentreSizeKeyContents(SizeKeyState* state);
// Every object of the key moved to the kept position (flag 0x40) or the requested one.
void MoveSizeKey(SizeKeyState* state);

// The page length a sample of the largest value takes: the vector charts' arrow by record 280's
// length factor over the key's axis line; the variation charts' bar width scaled by the size axis
// maximum over the largest second value. 0 when there is nothing to scale by.
PWStatus ArrowKeyLength(const SizeKeyWork* work, int32_t* length);
PWStatus VariationKeyLength(const SizeKeyWork* work, int32_t* length);
// The vector charts' arrow in place of the key's axis line: record 272's line from the axis
// line's start, the sample length along the key.
PWStatus MakeSizeKeyArrow(SizeKeyWork* work);
