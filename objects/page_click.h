#pragma once
// A mouse-down in the page area of a canvas window: a handle of a selected object reshapes it,
// the object being edited takes the click, Shift or Ctrl toggles the selection, a drag moves the
// selection, and a click on no object clears it. Also the end of an emptied text edit, which gives
// a layout text its placeholder back.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// The click's modifier word.
inline constexpr uint16_t kClickCommand = 0x100;
inline constexpr uint16_t kClickShift = 0x200;
inline constexpr uint16_t kClickControl = 0x1000;

// 0 when the click fell on no object or on a text that does not take it, else 1.
int16_t ClickInPage(GrafPtr port, Point local, uint16_t modifiers);
// Non-zero when the selection moved (the document is then dirty).
int16_t DragSelectionAt(GrafPtr port, int32_t v, int32_t h);
int16_t DragSelection(GrafPtr port, Handle list, int32_t v, int32_t h, LPoint* offset, int16_t flags);
void CloseEmptyTextEdit(GrafPtr port);
// The layout kind a text object keeps while it is edited (record bytes 52-55), 0 for none.
uint32_t KeptLayoutKind(const ObjectRecord* record);
void RestorePlaceholderText(GrafPtr port, Handle list, int16_t index);
int16_t IsPassThroughTool(int16_t tool);
int16_t ToolIsReserved(GrafPtr port);
