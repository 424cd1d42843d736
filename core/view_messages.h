#pragma once
// The document view's private messages that have no name elsewhere (wParam, lParam -> result).
#include "core/pwmessages.h"
#include "platform/win32/types.h"

inline constexpr UINT PWM_VIEWSTEPTIP = 33798;        // 0 previous, 1 next -> tool tip string id
inline constexpr UINT PWM_VIEWCANVASCOUNT = 33808;    // -> canvases (backgrounds while editing them)
inline constexpr UINT PWM_VIEWRENAMECANVAS = 33810;   // index, name -> 1 renamed
inline constexpr UINT PWM_VIEWCURRENTINDEX = 33811;   // -> the current index
inline constexpr UINT PWM_VIEWADDCANVAS = 33813;      // -> the new index
inline constexpr UINT PWM_VIEWCANVASEXTENT = 33814;   // in pixels, two 32-bit values out -> index
inline constexpr UINT PWM_VIEWCANVASTOP = 33815;      // index -> 0
inline constexpr UINT PWM_VIEWBACKGROUNDMODE = 33816; // -> 1 while backgrounds are edited
inline constexpr UINT PWM_VIEWFINDPAGE = 33817;       // page id -> index, -1
inline constexpr UINT PWM_VIEWSTEPCANVAS = 33839;     // 0 previous, 1 next; 0 -> 1 moved
inline constexpr UINT PWM_VIEWCLEARVALUE = 33842;     // 32-bit value out set to 0 -> 1
inline constexpr UINT PWM_VIEWUNITS = 33858;          // -> the current units
inline constexpr UINT PWM_VIEWZOOM = 33859;           // double out -> 1
inline constexpr UINT PWM_VIEWDATACOLUMNSHOWN = 33893;  // column, visible rows only -> 1 shown
inline constexpr UINT PWM_VIEWRULERSSCROLLED = 33903;  // dx, dy in pixels: the rulers shifted -> 0
inline constexpr UINT PWM_SELECTNAVOBJECT = 35952;    // object id, page id -> the selection's result
inline constexpr UINT PWM_VIEWREDRAWCANVAS = 35801;   // posted: redraw the current canvas
inline constexpr UINT PWM_VIEWUSEDDATARECT = 35802;   // RECT out -> the bridge's answer
inline constexpr UINT PWM_VIEWCOLOREDITOR = 35957;    // colour table 0-2 -> 1 after OK
inline constexpr UINT PWM_VIEWPOINTER = 40255;        // x, y in canvas window pixels -> 1
inline constexpr UINT PWM_VIEWTRACKRECT = 40256;      // start point, end point (v, h) -> 1

// The tool tips of the canvas step buttons.
inline constexpr int kStrPreviousCanvas = 3621;
inline constexpr int kStrNextCanvas = 3622;
inline constexpr int kStrPreviousBackground = 3623;
inline constexpr int kStrNextBackground = 3624;
inline constexpr int kStrCanvasDefaultName = 1015;
inline constexpr int kStrCanvasNameTaken = 3452;
// The status bar pane of the pointer position.
inline constexpr WPARAM kPositionPane = 3;
// Flags of a page attach record.
inline constexpr uint32_t kAttachLayoutPage = 0x2000;
inline constexpr uint32_t kAttachBackgroundPage = 0x200;
