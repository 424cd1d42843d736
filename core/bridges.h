#pragma once
// The only roads from the core to the Windows side: the canvas behind a port (asked of the port's
// native window), the current canvas, the document bridge of the current document record, and
// private window messages to a port's window, the current canvas window or the main frame. Also
// the core's access to the program's resources and strings, its error message boxes, temporary
// file names, the local date and the conversions between Mac and Windows records.
#include <cstdint>

#include "core/port_links.h"
#include "core/canvas_base.h"
#include "core/document_bridge.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

// --- Finding the canvas ---
// The canvas of a port's native window (message 39255); nil when there is none.
CPWCanvas* GetPortCanvas(GrafPtr port);

// --- Canvas bridges: 0 (or the kind) when no canvas is found ---
int32_t InvalCanvasRect(GrafPtr port, const Rect* rect);
int32_t ValidCanvasRect(GrafPtr port, const Rect* rect);
int32_t InvalNativeRect(GrafPtr port, const Rect* rect);
int32_t CanvasWindowService5(int16_t value);
int32_t CanvasWindowService3(int16_t value);
int32_t CanvasWindowService2(int16_t value);
int32_t CanvasWindowService1(int16_t value);
int32_t CanvasWindowService4(int16_t value);
int32_t CanvasWindowService14(int16_t value);
int32_t CanvasWindowSet(int32_t a, int32_t b);
int32_t CanvasWindowCommand(int16_t value);
int32_t CanvasWindowUpdate();
// The handle goes to the window as a value and is disposed afterwards.
int32_t CanvasWindowSetFromHandle(Handle h, int32_t value);
int32_t CanvasWindowRefresh();
int32_t CanvasWindowTrack(GrafPtr port, int16_t value, Handle h, void* p);
int32_t CanvasWindowSetPair(int32_t a, int32_t b);
int32_t CanvasBeginTextEdit(Handle textRecord, int16_t flag);
int32_t CanvasGetTextFormat(Handle textRecord);
// Kinds 0..6 reach the canvas (answer 1); other kinds are answered with the kind.
int32_t CanvasSetMode(GrafPtr port, int16_t kind, int32_t a, int32_t b, int16_t objectIndex);
// A placement notice (0..6) about an object for the canvas of the port, else the current canvas:
// its chart-edit slot with the object id, the sheet id and the object index. Notices outside 0..6
// and a port without a canvas are ignored.
void NotifyCanvas(GrafPtr port, int16_t notice, int16_t objectId, int16_t sheetId, int16_t index);
// Kinds 0..3 reach the canvas; other kinds are answered with the kind.
int32_t CanvasSetKind(int16_t kind);
int32_t CanvasDataCall136(int16_t value, int32_t a, int32_t b);
int32_t CanvasDataCall137(int16_t value, const Rect* rect);
int32_t CanvasDataCall138(int16_t value, int32_t a);
int32_t CanvasDataCall139(int16_t value, int32_t a, int32_t b);
int32_t CanvasDataCall140(int16_t value);
int32_t CanvasDataCall141(GrafPtr port, int16_t value);
// A new handle: 40 bytes, then the canvas window's data block; nil when the window refuses.
Handle CanvasCopyToHandle(GrafPtr port, int16_t value);
int32_t CanvasPasteRecord(GrafPtr port, Handle first, int16_t firstValue, Handle second,
                          int16_t secondValue);
int32_t CanvasLayoutCall(int16_t value);
// The current canvas's sheet lookup by name; 0xFFFF without a canvas.
uint16_t CanvasTextCall(const char16_t* name);

// With the port current: the attributes and the text style of the port's selection go to the
// port's canvas (slots 162 and 163: the tool palette and the text bar), then the window's notices
// 4 and 7 tell its document what is selected and how large it is (the status panes); nothing
// without a selection record. The current port is kept. The notices go through the slide and
// layout windows' notice procedure, which every canvas window shares for them.
inline constexpr int32_t kNotifyStatusName = 4;
inline constexpr int32_t kNotifyStatusSize = 7;
void SetCanvasTextStyles(GrafPtr port);
// The name the canvas and the object engine's refreshes call it by.
inline void ShowSelectionAttributes(GrafPtr port) { SetCanvasTextStyles(port); }

// The 16-byte request of CanvasPasteRecord.
#pragma pack(push, 1)
struct CanvasPasteRequest {
  int32_t size;
  uint32_t first;
  int16_t firstValue;
  uint32_t second;
  int16_t secondValue;
};
#pragma pack(pop)
static_assert(sizeof(CanvasPasteRequest) == 16);

// --- Chart and library glue: 0xFFFF without a valid current canvas ---
// The request a library item is read into and dropped with: ten handles (the item's blocks) and
// its name.
struct LibraryDropRequest {
  Handle blocks[10];
  const char16_t* name;
};
static_assert(sizeof(LibraryDropRequest) == 11 * sizeof(void*));

// The chart engine's, the canvas model's and the library's part in the glue, installed at
// start-up; without a procedure its step fails as said.
struct ChartGlueProcs {
  // The chart object's data ranges on the sheet (16-byte ranges: left column, top row, right
  // column, bottom row); nil when it has none (the use test then answers 0).
  Handle (*getChartDataRanges)(GrafPtr port, int16_t objectIndex, int16_t sheetId) = nullptr;
  // The canvas model's data-link test: 1 when the sheet of the port's document holds cells in
  // one of the ranges (none: 0).
  int16_t (*sheetMeetsRanges)(GrafPtr port, int16_t sheetId, Handle ranges) = nullptr;
  // The chart being edited (its id and object index); false when none.
  bool (*getEditedChart)(int16_t* chartId, int16_t* objectIndex) = nullptr;
  // The pending edit forgotten: the edited chart becomes none (-1).
  void (*clearChartEdit)() = nullptr;
  // Rebuilds the chart of the port's document and draws it: 1 when done, 0 when not (a failed
  // rebuild has been reported). Without it a commit rebuilds nothing and answers 0.
  int16_t (*rebuildChartInPort)(GrafPtr port, int16_t chartId, int32_t a, int32_t b) = nullptr;
  // The canvas's library object reads the item into the request; false when it cannot.
  bool (*readLibraryItem)(CPWCanvas* canvas, const void* itemData, LibraryDropRequest* request) = nullptr;
  // The item's text, which the request's name points at.
  const char16_t* (*libraryItemName)(const void* itemData) = nullptr;
  // The library code's drop at a point of the port: 0 when done, else a status.
  int16_t (*dropLibraryItemAt)(LibraryDropRequest* request, LPoint at, GrafPtr port, int32_t flags) = nullptr;
  // The library's last error, 0 for none.
  int16_t (*lastLibraryError)() = nullptr;
};
// The table stays the caller's; nil removes it.
void SetChartGlueProcs(const ChartGlueProcs* procs);
bool ChartGlueProcsInstalled();  // false while no table stands
const ChartGlueProcs& GetChartGlueProcs();

// Whether the chart object's data meets the sheet: the object's ranges are made when none are
// given (and disposed afterwards; given ones stay the caller's). 1 or 0.
int32_t CheckChartDataUse(GrafPtr port, int16_t objectIndex, int16_t sheetId, Handle ranges);
// Ends the edit of the port's edited chart: with commit the chart is rebuilt, selected again with
// its element and redrawn; either way the edited chart becomes none. 1 when rebuilt, else 0.
int32_t EndChartEdit(GrafPtr port, int16_t commit);
// The canvas's library object reads the item; the request is dropped at the port and its handles
// disposed. The drop's status (0 done), else the library's last error, else -1.
int32_t DropLibraryItem(GrafPtr port, const void* itemData, int32_t flags);

// --- Window messages ---
LRESULT ShowCoordinates(Point pt);
LRESULT NotifyWindow(GrafPtr port, int16_t value);
LRESULT WindowCommand(GrafPtr port, int32_t value);
// Hands the second port to the window; when it declines, the window procedure disposes it
// (message 22) and the record forgets its object list.
LRESULT WindowCommand2(GrafPtr port, GrafPtr second);
LRESULT WindowResized(GrafPtr port);
// A new window of the main frame; nil without a main frame.
GrafPtr NewFrameWindowPort(int16_t high, int16_t low);
LRESULT FrameCommand(int32_t first, int32_t second);

// --- Document bridges: 0 or nil without a current document or bridge ---
PWDocumentBridge* GetCurrentDocBridge();
// Core string n into a 256-byte Pascal buffer.
bool GetEngineString(int16_t n, unsigned char* buffer);
Handle GetDocColorTable(Handle colorList);
void SetDocDirtyFlag(int16_t value);
// Kinds 4 to 7 of flags & 0xF reach the bridge of the port's document; other kinds are answered
// with the kind. The values of kinds 4, 5 and 7 come from the chart and object engines through
// the provider they install, asked for the port (no provider: 0).
int32_t NotifyDocument(GrafPtr port, int32_t flags);
// The slide and layout windows' procedure for core notices: kinds below 4, and flags with bit
// 0x100, are answered with the kind; the others go to NotifyDocument.
int32_t LayoutWindowNotifyProc(GrafPtr port, int32_t flags);
using NotifyValueProvider = int32_t (*)(GrafPtr port, int16_t kind, int32_t flags);
void SetNotifyValueProvider(NotifyValueProvider provider);
bool NotifyValueProviderInstalled();  // false while the least form stands

// --- Resources and strings ---
// Copies at most length bytes of resource (type, id); false when it is missing.
bool LoadResourceBytes(const char* typeName, int16_t id, void* buffer, int32_t length);
// String table entry id: at most capacity - 1 characters and a zero; the length loaded, or 0.
int32_t GetWinString(int32_t id, char16_t* buffer, int32_t capacity);
// In a handle of 16-bit characters: a line feed after a carriage return or at the start is
// removed, any other becomes a carriage return. Returns the new length in characters.
int32_t StripLineBreaks(Handle text, int32_t length);

// --- Error messages ---
void ShowErrorMessage(int16_t messageNumber, int32_t code);
// Codes 2801..2872 (others are answered at once with the code); shows the box when show is set.
int32_t ShowFileErrorMessage(int32_t code, int16_t show);

// --- Other services ---
// A new temporary file "_PW#..." in the temporary folder; its path (260 characters with the zero).
bool GetTempFileName(char16_t* buffer);

#pragma pack(push, 1)
struct DateFields {
  int16_t year;
  int16_t month;
  int16_t day;
  int16_t hour;
  int16_t minute;
  int16_t second;
  int16_t dayOfWeek;  // 0 Sunday
  int16_t pm;
  uint8_t reserved[12];
};
#pragma pack(pop)
static_assert(sizeof(DateFields) == 28);

void GetLocalDateRec(DateFields* record);
// A date-time value (seconds from 1 January 1904) into the record through the locale service,
// PM set past 11 o'clock; false (the record cleared) for a value that names no date.
bool DateSerialToRec(double serial, DateFields* record);
bool DateSerialToRecLong(int64_t serial, DateFields* record);
// The record's date and time as a date-time value; false (serial untouched) for fields that name
// no date or time of day.
bool DateRecToSerial(const DateFields* record, double* serial);
// The same as a whole number of seconds; 0 on failure.
int64_t DateRecToSerialLong(const DateFields* record);
// Reads length characters of wide text (to the first zero) as a date through the locale
// service into the record, PM set past 11 o'clock; false (the record cleared) when the text is
// not a date and nothing else.
bool ParseDateText(const char16_t* text, int32_t length, DateFields* record);

// Selects a clip region of the rectangle into the port's device context; false without one.
bool SetMacClip(GrafPtr port, const Rect* rect);
// Plays the metafile bytes of the handle (an enhanced metafile, or a Windows metafile fitted to
// the rectangle's extents) into the rectangle of the context the drawing goes to: the context
// held for printing or export, else the port's, the current port's or the record's. False when
// there is no context or the bytes are damaged.
bool PlayMetafileHandle(GrafPtr port, Handle data, int32_t size, const Rect* rect, bool enhanced);

void MacRectToRECT(const Rect* mac, RECT* win);
void RECTToMacRect(const RECT* win, Rect* mac);
// System colour 0..24 widened to 16 bits a channel; false (colour untouched) for others.
bool SysColorToRGB(int16_t index, RGBColor* color);
UINT AlertKindToIcon(int16_t kind);
