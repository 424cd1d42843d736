#pragma once
// Mouse and keyboard input of the drawing window: the palette's tools handed to the canvas as
// tool codes, the zoom tool, a pending chart placement, the cursors, the keys, and the canvas's
// requests 39240 to 39243. The state here is one for the whole program.
#include <cstdint>

#include <QCursor>

#include "platform/win32/types.h"

class CDrawingWnd;
class CPaletteBar;
class CTextBar;

// Palette tools.
inline constexpr int kToolSelection = 1;
inline constexpr int kToolZoom = 2;
inline constexpr int kToolText = 3;
inline constexpr int kToolArrow = 4;
inline constexpr int kToolLine = 5;
inline constexpr int kToolBezier = 6;
inline constexpr int kToolCurve = 7;
inline constexpr int kToolFreehand = 8;
inline constexpr int kToolRectangle = 9;
inline constexpr int kToolRoundRect = 10;
inline constexpr int kToolPolygon = 11;
inline constexpr int kToolOval = 12;
inline constexpr int kToolLast = 16;
// The code of a tool the canvas does not take.
inline constexpr int16_t kNoToolCode = 255;

// Zoom-tool modes.
inline constexpr int32_t kZoomToolOff = 0;
inline constexpr int32_t kZoomToolIn = 1;
inline constexpr int32_t kZoomToolOut = 2;

// Cursor resources of the window (tool cursors are in GetToolCursorId's table).
inline constexpr int kCursorOverHandle = 132;
inline constexpr int kCursorPlaceChart = 121;
inline constexpr int kCursorZoomIn = 136;
inline constexpr int kCursorZoomOut = 135;

// The canvas's code of palette tool 1 to 16; 255 for any other number.
int16_t ToolCode(int tool);
// The palette tool of a canvas code; 1 for code 0 and 0 for a code no tool has.
int ToolFromCode(int code);

int32_t GetZoomToolMode();
void SetZoomToolMode(int32_t mode);

// The cursor resource of the zoom tool for the mode and the Ctrl key (as read now); 0 for the
// system arrow (mode 0).
int GetZoomCursorId(bool ctrlDown);
QCursor GetZoomCursor();
// The cursor resource of a tool, 0 (the system arrow) for a tool without one.
int GetToolCursorId(int tool);
QCursor GetToolCursor(int tool);
// The cursor of a resource (loaded once for the run), the arrow when it is missing.
QCursor CursorOfResource(int id);

// The chart placement the next left click on a drawing window makes.
struct PendingChartPlacement {
  bool pending = false;
  int16_t type = 0;
  int16_t value1 = 0;
  int16_t value2 = 0;
};
// A type from 1 to 76 makes the placement pending with the values; anything else ends it and
// zeroes them. Either way the main frame's tool palette is switched to tool 1.
void SetPaletteChartContext(int16_t type, int16_t value1, int16_t value2);
PendingChartPlacement GetPendingChartPlacement();

// The zoom tool's next step (percent) from the current zoom in that direction; 0 when there is
// none.
int NextZoomStep(double zoom, bool zoomIn);

// The tool palette and the text bar that serve the window's document; null when none is a window.
CPaletteBar* GetToolPalette(const CDrawingWnd* wnd);
CTextBar* GetTextBar(const CDrawingWnd* wnd);
// Tool 1 becomes current unless the palette's tool is the zoom tool.
void ResetToolAfterEdit(const CDrawingWnd* wnd);
// Whether the window's selection may be deleted (the Delete key, 編集 › 削除): a selection, and
// the disabled-features mask not locking editing.
bool CanDeleteSelection(CDrawingWnd* wnd);
// The Delete key and the delete command: the selection deleted with its undo record, the tool
// reset; false when CanDeleteSelection says no.
bool DeleteSelection(CDrawingWnd* wnd);
// Gives the canvas the part of the window its frame shows; nothing without a canvas.
void UpdateCanvasVisibleRect(CDrawingWnd* wnd);

// The window's mouse, key and cursor messages and 39240-39243: true when handled, with the
// answer in result.
bool DrawingWndInputMessage(CDrawingWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT* result);

// The program-wide state back to its start (zoom tool off, no placement, no previous click).
void ResetDrawingWndInputState();
