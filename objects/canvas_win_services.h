#pragma once
// What the Windows canvas asks of the chart engine, the output, the object kinds, the font manager
// and the library windows, which sit above this layer or come later: one table of procedures that
// the program installs at start-up (a test installs its own). Without a procedure each service
// does its least, said at each line. Also the core's current event record and the object sends
// that the output will own.
#include <cstdint>

#include "core/status.h"
#include "core/page_point_rect.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

class CPWCanvas;

struct CanvasWinServices {
  // The chart settings store: a status above 0 when the record is missing (least: 2003, and a
  // write is refused with 2003).
  PWStatus (*getChartRecord)(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) = nullptr;
  PWStatus (*setChartRecord)(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) = nullptr;
  // Makes the chart current on the document (least: 4001, no chart list).
  PWStatus (*setCurrentChartOfCanvas)(Handle doc, int16_t chartId) = nullptr;
  // The 256-character title of the chart's information record; false when the record is missing
  // (least: false).
  bool (*getChartTitle)(int16_t chartId, char16_t title[256]) = nullptr;
  // Shows the chart's data in its sheet; non-zero when shown (least: 0).
  int16_t (*selectChartDataInSheet)(int16_t chartId, GrafPtr port, int16_t a, int16_t flag, int16_t b) = nullptr;
  // A new handle of 16-byte cell ranges the chart draws from in the sheet (least: nil).
  Handle (*getChartDataRanges)(Handle settingsStore, int16_t chartId, int16_t sheetId) = nullptr;
  // A copy of an entry of the current chart's picture list as object-list blocks (least: nil).
  Handle (*getChartPicture)(int16_t index) = nullptr;
  // The export and import dialogs of the output (least: 0, nothing done).
  int32_t (*exportDialog)(CPWCanvas* canvas) = nullptr;
  int32_t (*importDialog)(CPWCanvas* canvas) = nullptr;
  // Renders the canvas into the bitmap for the rectangle; 0 on success (least: 4004, not there).
  int32_t (*exportToBitmap)(CPWCanvas* canvas, HBITMAP bitmap, const Rect* rect) = nullptr;
  // The canvas exported into the handle as a file of the type (1 TIFF, 2 bitmap); true when made
  // (least: false).
  bool (*exportToData)(CPWCanvas* canvas, int16_t fileType, Handle out) = nullptr;
  // Moves the page's selection into the library window's port as a scrap (least: nothing).
  void (*dropSelectionInLibrary)(GrafPtr page, GrafPtr library) = nullptr;
  // The font manager's table, waiting for the worker when not ready (least: false, none).
  bool (*getFontTable)(Handle* out) = nullptr;
  // Draws symbol shape n into the box (least: the box painted in the foreground colour).
  void (*drawSymbolShape)(GrafPtr port, const Rect* box, int16_t size, int16_t colour, int16_t number) = nullptr;
  // The width of a character in a font, 1/256 pixel (least: the port's own character width).
  int32_t (*charWidthInFont)(int16_t ch, int16_t font) = nullptr;
};

// The table stays the caller's; nil removes it.
void SetCanvasWinServices(const CanvasWinServices* services);
bool CanvasWinServicesInstalled();  // false while the least form stands
const CanvasWinServices& GetCanvasWinServices();

PWStatus CanvasGetChartRecord(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length);
PWStatus CanvasSetChartRecord(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length);
PWStatus CanvasSetCurrentChart(Handle doc, int16_t chartId);
bool CanvasGetChartTitle(int16_t chartId, char16_t title[256]);
int16_t CanvasSelectChartDataInSheet(int16_t chartId, GrafPtr port, int16_t a, int16_t flag, int16_t b);
Handle CanvasGetChartDataRanges(Handle settingsStore, int16_t chartId, int16_t sheetId);
Handle CanvasGetChartPicture(int16_t index);
int32_t CanvasExportDialog(CPWCanvas* canvas);
int32_t CanvasImportDialog(CPWCanvas* canvas);
int32_t CanvasExportToBitmap(CPWCanvas* canvas, HBITMAP bitmap, const Rect* rect);
bool CanvasExportToData(CPWCanvas* canvas, int16_t fileType, Handle out);
void CanvasDropSelectionInLibrary(GrafPtr page, GrafPtr library);
bool CanvasGetFontTable(Handle* out);
void CanvasDrawSymbolShape(GrafPtr port, const Rect* box, int16_t size, int16_t colour, int16_t number);
int32_t CanvasCharWidthInFont(int16_t ch, int16_t font);

// The core's current event record; its modifier word is rebuilt from the keyboard by the canvas.
EventRecord& CurrentEventRecord();

// The output's object walk (selected only, backgrounds), installed at start-up; returns the walk
// replaced.
using ObjectWalkProc = int16_t (*)(GrafPtr port, const LRect* rect, Handle list, int16_t message,
                                   int16_t selectedOnly, int16_t backgrounds);
ObjectWalkProc SetObjectWalkProc(ObjectWalkProc walk);
// Sends the message to the objects of the list that meet the area (page units) through the
// installed walk, its answer; without one, with the two words to every shown object that meets
// it, the sum of the answers.
int32_t CanvasSendToObjects(GrafPtr port, const LRect* area, Handle list, int16_t message, int16_t a, int16_t b);

void ResetCanvasWinServices();
