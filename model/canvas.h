#pragma once
// The canvas behind every drawing or chart window, as the core reaches it: a few plain functions
// and the canvas's virtual operations. The Windows canvas implements them.
#include <cstdint>

#include "core/port_links.h"
#include "model/page_coords.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

class CPWCanvas {
 public:
  CPWCanvas() = default;
  virtual ~CPWCanvas();
  CPWCanvas(const CPWCanvas&) = delete;
  CPWCanvas& operator=(const CPWCanvas&) = delete;

  // The canvas window; 0 when the canvas has no window.
  virtual HWND GetWindowHandle() = 0;

  // Window requests, each answered by the canvas window (0 when the window is gone).
  virtual int32_t WindowService14(int16_t kind, int16_t value) = 0;
  virtual int32_t WindowService15(int32_t a, int32_t b) = 0;
  virtual int32_t WindowService16() = 0;
  virtual int32_t WindowService17(int16_t value) = 0;
  virtual int32_t WindowService18(int32_t a, int32_t b) = 0;
  virtual int32_t WindowService19(int32_t a, int32_t b) = 0;
  virtual int32_t WindowService21(GrafPtr port, int16_t value, Handle h, void* p) = 0;
  virtual int32_t WindowService22(int32_t a, int32_t b) = 0;

  // The in-place text editor.
  virtual int32_t BeginInlineTextEdit(Handle textRecord, int16_t flag) = 0;
  virtual int32_t GetInlineTextFormat(Handle textRecord) = 0;

  virtual int32_t CenterView(const Point* point, const int32_t* pair) = 0;
  virtual int32_t SetWindowKind(void* kind) = 0;
  virtual void SetChartEditMode(int16_t kind, int32_t a, int32_t b, int16_t objectIndex) = 0;

  // Data requests to the canvas window.
  virtual int32_t DataRequest136(int16_t value, int32_t a, int32_t b) = 0;
  virtual int32_t DataRequest137(int16_t value, const Rect* rect) = 0;
  virtual int32_t DataRequest138(int16_t value, int32_t a) = 0;
  virtual int32_t DataRequest139(int16_t value, int32_t a, int32_t b) = 0;
  virtual int32_t DataRequest140(int16_t value) = 0;
  virtual int32_t DataRequest141(int16_t value) = 0;
  // Hands out the window's data block, locked, and its size; nil and 0 when there is none.
  virtual const void* DataRequest142(int16_t value, int32_t* size) = 0;
  // Gives the block of 142 back.
  virtual int32_t DataRequest143(int16_t value, const void* block) = 0;
  virtual int32_t DataRequest144(int16_t value, const void* request) = 0;

  // Text styles: the value and the window record's text style id (163 adds 0x10000 to the id).
  virtual int32_t ApplyTextStyle162(int16_t value) = 0;
  virtual int32_t ApplyTextStyle163(int16_t value) = 0;
  virtual int16_t GetLayoutValue(int16_t id) = 0;

  // The sheet id of the first sheet of the canvas's document with that name; 0xFFFF for none.
  virtual uint16_t FindSheetByName(const char16_t* name) = 0;

  // nil rectangles mean the whole content (invalidate) or the whole window (validate).
  virtual int32_t InvalidateArea(const Rect* rect) = 0;
  virtual int32_t ValidateArea(const Rect* rect) = 0;
  // Makes the canvas and its port current; returns the canvas current before.
  virtual CPWCanvas* MakeCurrent(int16_t flag) = 0;
  virtual GrafPtr GetPort() = 0;
  // Draws the canvas into a lent colour port over the page area; both canvas classes share this
  // one, which draws nothing and answers 0.
  virtual int32_t DrawIntoPort(CGrafPtr port, const LRect* area, int32_t a, int32_t b,
                               int32_t reserved);
};

// The process-wide current canvas (the one being drawn or edited), nil when none.
CPWCanvas* GetCurrentCanvas();
CPWCanvas* SetCurrentCanvas(CPWCanvas* canvas);  // returns the canvas replaced

// False for nil, for a canvas without a window, and when the canvas's port is not the port of
// its window.
bool IsCanvasPortLive(CPWCanvas* canvas);
// The canvas exists, its window is alive and its port is live.
bool IsCanvasValid(CPWCanvas* canvas);
