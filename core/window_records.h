#pragma once
// Window records and the core's window procedures: the default procedure every chain ends in,
// record creation and defaults, the registry of open ports, zoom steps, page layout of a window,
// the screen resolution cache and the cell message.
#include <cstddef>
#include <cstdint>

#include "core/port_links.h"
#include "core/window_record.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

// A window procedure: (message type, port, data) -> result.
using WindowProcPtr = int32_t (*)(int16_t message, GrafPtr port, void* data);

// The description that message 0 creates a window from.
struct WindowDescription {
  int16_t kind = 0;
  Rect bounds{};
  uint32_t flags = 0;
  GrafPtr result = nullptr;  // receives the new port
  int16_t pageId = 0;        // the page (or sheet) id and its window kind, read by message 37
  int16_t pageKind = 0;
  int16_t sequence = 0;      // the document's count of windows of that kind
};
inline constexpr uint32_t kWindowDescNoNativeWindow = 0x40000;

int32_t WindowMessage(int16_t type, GrafPtr port, void* data);
// Sends a message to the procedure of the port's window record; 0 without one.
int32_t CallWindowProc(GrafPtr port, int16_t message, void* data);
uint32_t WindowProcId(WindowProcPtr proc);
WindowProcPtr WindowProcOf(const WindowRecord* record);

// The window procedures of the object engine's window kinds; nil until it installs them.
struct StandardWindowProcs {
  WindowProcPtr drawing = nullptr;
  WindowProcPtr background = nullptr;
  WindowProcPtr layoutTemplate = nullptr;
  WindowProcPtr library = nullptr;
  // Makes a finished record's object list and registers its page (kind 0, 1 or 2; id -1 a new
  // one) in the record's document: the object engine's; nil answers failure.
  int16_t (*makePage)(GrafPtr port, int16_t kind, int16_t id) = nullptr;
};
void SetStandardWindowProcs(const StandardWindowProcs& procs);
const StandardWindowProcs& GetStandardWindowProcs();
// 0 drawing, 1 background, 2 layout template, 3 library; other kinds store nil.
void SetWindowProcType(Handle record, int16_t kind);

// How a window record's object list is disposed: the object engine installs its disposal at
// start-up; without one the list goes as one block. Returns the one replaced.
using ObjectListDisposer = void (*)(Handle list, GrafPtr port);
ObjectListDisposer SetObjectListDisposer(ObjectListDisposer disposer);
bool ObjectListDisposerInstalled();  // false while the least form stands

// Fills the shared colour drawing-procedure record with the standard procedures and makes it the
// port's drawing procedures.
void InstallStdCProcs(GrafPtr port);

// Defaults of a new record (description nil: no flags, empty bounds) and of a document's record.
void SetWindowRecordDefaults(Handle record, const WindowDescription* description);
void InitWindowRecord(Handle record);
bool DisposeWindowRecord(GrafPtr port);

// Registry of open ports: 8-byte entries (port slot, 4 bytes), a free entry's first word is 1.
bool RegisterPort(GrafPtr port);
bool UnregisterPort(GrafPtr port);
bool GrowPortRegistry(int16_t entries);
int16_t PortRegistryCapacity();
bool IsPortRegistered(GrafPtr port);
void ResetPortRegistry();
void InvalAllWindows();

// Zoom: numerator in the high word, denominator in the low word.
inline constexpr int32_t kZoomOneToOne = 0x00010001;
inline constexpr int32_t kZoomToFit = -1;
constexpr int32_t MakeZoom(int16_t numerator, int16_t denominator) {
  return int32_t((uint32_t(uint16_t(numerator)) << 16) | uint16_t(denominator));
}
int32_t GetWindowZoom(GrafPtr port);
// Whether the zoom changed.
bool SetWindowZoom(GrafPtr port, int32_t zoom);
// The zoom stepped to, or -1 when there is no step in that direction.
int32_t ZoomStep(GrafPtr port, int16_t direction, const Point* pt);

void PlaceWindow(GrafPtr port, int16_t top, int16_t left, int16_t bottom, int16_t right);
void SetDocumentPages(GrafPtr port, int16_t across, int16_t down, bool relayout);
bool GetSubViewRect(GrafPtr port, Rect* rect, bool withScroll);
// The window palette on 8-bit screens; nil on deeper ones.
Handle SetupWindowPalette(GrafPtr port);
// Announces the kind (0 standard, 1 background, 2 layout template) of the next record finished by
// SetupWindowPalette below; the previous kind.
int16_t SetNextCanvasKind(int16_t kind);
// Finishes the port's new record for the announced kind (its procedure, its kind flag and, for a
// layout template, its layout-id record), links it to the current document record, makes its
// object list and registers its page there (under the record's page id when it is not -1); on
// 8-bit screens with build the palette too. The announced kind goes back to 0. False when the
// page cannot be registered.
bool SetupWindowPalette(GrafPtr port, Handle* palette, bool build);

// Grid lines over the sub-view rectangle, line 0 at the origin (port pixels); the flags choose
// vertical and horizontal lines. The steps are scaled by the record's resolution / 72, or, with
// a scale, by that many port pixels to a page unit (a page drawn at the screen's resolution and
// zoom gives its own); an area given takes the sub-view rectangle's place.
inline constexpr int16_t kGridVertical = 2;
inline constexpr int16_t kGridHorizontal = 4;
void DrawWindowGrid(GrafPtr port, int16_t flags, Point origin, double pixelsPerUnit = 0,
                    const Rect* area = nullptr);

// ---- the port's controls ----
// The Toolbox control record; a window port keeps the chain of its controls' handles in the
// control list field of its window fields. A control is found by the low word of its reference
// value; its highlight byte is 0 while its window is active, 254 while inactive.
#pragma pack(push, 1)
struct ControlRecord {
  uint32_t nextControl;  // slot: the next control's handle
  uint32_t contrlOwner;  // slot: the port
  Rect contrlRect;
  uint8_t contrlVis;
  uint8_t contrlHilite;
  int16_t contrlValue;
  int16_t contrlMin;
  int16_t contrlMax;
  uint32_t contrlDefProc;
  uint32_t contrlData;
  uint32_t contrlAction;
  int32_t contrlRfCon;
  uint8_t contrlTitle[256];
};
#pragma pack(pop)
static_assert(sizeof(ControlRecord) == 296 && offsetof(ControlRecord, contrlHilite) == 17 &&
              offsetof(ControlRecord, contrlRfCon) == 36);
inline constexpr uint8_t kControlActive = 0;
inline constexpr uint8_t kControlInactive = 254;
Handle GetPortControlList(GrafPtr port);
void SetPortControlList(GrafPtr port, Handle first);
// Every control of the port gets the highlight of an active (0) or inactive (254) window.
void HiliteControls(GrafPtr port, bool active);
// The first control of the port whose reference value's low word is ref; nil when none.
Handle FindControlByRef(GrafPtr port, int16_t ref);

int16_t GetScreenLogPixelsX();
int16_t GetScreenLogPixelsY();
void ResetScreenLogPixels();

#pragma pack(push, 1)
struct CellMessageBlock {
  int32_t value;
  int16_t kind;
  int16_t reserved;
  int32_t extra;
  int32_t reserved2;
};
#pragma pack(pop)
static_assert(sizeof(CellMessageBlock) == 16);
LRESULT SendCellMessage(GrafPtr port, int32_t value, int16_t kind, int32_t extra);
