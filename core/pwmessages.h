#pragma once
// Private window message codes of the program, and the message types of the core's window
// procedures. Later work appends blocks of its own.
#include <cstdint>

#include "platform/win32/types.h"

// --- Core-to-Windows roads: messages to a port's native window or to the main frame ---
inline constexpr UINT PWM_SHOWCOORDINATES = 33322;   // current canvas window: point packed high and low
inline constexpr UINT PWM_FRAMECOMMAND = 33325;      // main frame: address of a two-field record
inline constexpr UINT PWM_NOTIFYWINDOW = 33326;      // port's window: 16-bit notification
inline constexpr UINT PWM_NEWFRAMEWINDOW = 33327;    // main frame: packed arguments, port out
inline constexpr UINT PWM_WINDOWRESIZED = 33328;     // port's window
inline constexpr UINT PWM_APPLYTEXTSTYLE = 39240;    // canvas window: value, style id
inline constexpr UINT PWM_CENTERPOINT = 39241;       // canvas window: h, v
inline constexpr UINT PWM_CENTERPAIR = 39242;        // canvas window: addresses of two values
inline constexpr UINT PWM_SETWINDOWKIND = 39243;     // canvas window: pointer
inline constexpr UINT PWM_DATAREQUEST_FIRST = 39244; // canvas window data requests, 39244..39252
inline constexpr UINT PWM_DATAREQUEST_LAST = 39252;
inline constexpr UINT PWM_CELLMESSAGE = 39253;       // canvas window: 16-byte block, sheet match
inline constexpr UINT PWM_WINDOWREQUEST = 39254;     // canvas window: request code, 40-byte record
inline constexpr UINT PWM_GETCANVAS = 39255;         // port's window: address of a canvas pointer
inline constexpr UINT PWM_WINDOWCOMMAND = 39259;     // port's window: a value (also re-layout)
inline constexpr UINT PWM_WINDOWCOMMAND2 = 39260;    // port's window: two ports
inline constexpr UINT PWM_STATUSPANE = 40257;        // main frame: pane number, text

// --- Message types of the core's window procedures (WindowMessage and the chains above it) ---
inline constexpr int16_t kWindowMsgCreate = 0;
inline constexpr int16_t kWindowMsgDispose = 1;
inline constexpr int16_t kWindowMsgTextStyle = 4;
inline constexpr int16_t kWindowMsgActivate = 7;
inline constexpr int16_t kWindowMsgDeactivate = 8;
inline constexpr int16_t kWindowMsgActivateFlag = 14;
inline constexpr int16_t kWindowMsgRefreshControls = 15;
inline constexpr int16_t kWindowMsgArrowCursor = 18;
inline constexpr int16_t kWindowMsgClose = 21;
inline constexpr int16_t kWindowMsgDisposeObjectList = 22;
