#pragma once
// The Event Manager, the OS utilities and the Printing Manager. Events are peeked from the
// thread's message queue, never taken; keys and mouse come from the platform's input source; ticks
// are milliseconds. Printing goes through the program's own printing, so its calls are stubs.
#include "toolbox/mactypes.h"

// Event kinds and masks.
inline constexpr int16_t nullEvent = 0;
inline constexpr int16_t mouseDown = 1;
inline constexpr int16_t mouseUp = 2;
inline constexpr int16_t keyDown = 3;
inline constexpr int16_t keyUp = 4;
inline constexpr int16_t updateEvt = 6;
inline constexpr EventMask mDownMask = 0x0002;
inline constexpr EventMask mUpMask = 0x0004;
inline constexpr EventMask keyDownMask = 0x0008;
inline constexpr EventMask keyUpMask = 0x0010;
inline constexpr EventMask updateMask = 0x0040;
inline constexpr EventMask everyEvent = 0xFFFF;

// Modifier bits produced.
inline constexpr uint16_t shiftKey = 0x0200;
inline constexpr uint16_t optionKey = 0x0800;  // Alt
inline constexpr uint16_t controlKey = 0x0100;

// Seconds between the Toolbox's epoch and 1970 as the library counts them.
inline constexpr uint32_t kDateTimeOffset = 2084184000u;

#pragma pack(push, 1)
struct EventRecord {
  int16_t what;
  uint32_t message;
  uint32_t when;
  Point where;
  uint16_t modifiers;
};
#pragma pack(pop)
static_assert(sizeof(EventRecord) == 16 && offsetof(EventRecord, message) == 2 &&
              offsetof(EventRecord, when) == 6 && offsetof(EventRecord, where) == 10 &&
              offsetof(EventRecord, modifiers) == 14);

// 16 bytes, read byte by byte.
using KeyMap = uint32_t[4];
static_assert(sizeof(KeyMap) == 16);

struct Cursor;
struct TPrPort;
struct TPrDlg;
struct TPrStatus;
using CursHandle = Handle;
using THPrint = Handle;
using TPPrPort = TPrPort*;
using TPPrDlg = TPrDlg*;

// Events, keys and mouse.
PWML_API Boolean pwml_EventAvail(EventMask mask, EventRecord* event);
PWML_API Boolean pwml_WaitNextEvent(EventMask mask, EventRecord* event, uint32_t sleep,
                                    Handle mouseRgn);
PWML_API void pwml_FlushEvents(EventMask mask, EventMask stopMask);
PWML_API void pwml_GetKeys(KeyMap keyMap);
PWML_API void pwml_GetMouse(Point* pt);
PWML_API Boolean pwml_StillDown();

// OS utilities.
PWML_API uint32_t pwml_TickCount();
PWML_API uint32_t pwml_LMGetTicks();
PWML_API uint32_t pwml_GetCaretTime();
PWML_API void pwml_GetDateTime(uint32_t* secs);
PWML_API int16_t pwml_Random();
PWML_API int32_t pwml_GetCTSeed();
PWML_API void pwml_SysBeep(int16_t duration);
PWML_API void pwml_MacShowCursor();
PWML_API CursHandle pwml_MacGetCursor(int16_t cursorID);
PWML_API void pwml_MacSetCursor(const Cursor* cursor);
PWML_API OSErr pwml_Gestalt(OSType selector, int32_t* response);
PWML_API OSErr pwml_FlushVol(ConstStr255Param volName, int16_t vRefNum);
PWML_API void pwml_Debugger();
PWML_API void pwml_DebugStr(ConstStr255Param message);

// Printing Manager stubs.
PWML_API void pwml_PrOpen();
PWML_API void pwml_PrClose();
PWML_API void pwml_PrOpenPage(TPPrPort port, const Rect* pageFrame);
PWML_API void pwml_PrClosePage(TPPrPort port);
PWML_API void pwml_PrCloseDoc(TPPrPort port);
PWML_API void pwml_PrGeneral(Ptr data);
PWML_API void pwml_PrPicFile(THPrint print, TPPrPort port, Ptr ioBuf, Ptr devBuf,
                             TPrStatus* status);
PWML_API void pwml_PrSetError(int16_t error);
PWML_API void pwml_PrintDefault(THPrint print);
PWML_API Boolean pwml_PrDlgMain(THPrint print, void* initProc);
PWML_API Boolean pwml_PrJobDialog(THPrint print);
PWML_API Boolean pwml_PrStlDialog(THPrint print);
PWML_API Boolean pwml_PrValidate(THPrint print);
PWML_API TPPrDlg pwml_PrJobInit(THPrint print);
PWML_API TPPrDlg pwml_PrStlInit(THPrint print);
PWML_API TPPrPort pwml_PrOpenDoc(THPrint print, TPPrPort port, Ptr ioBuf);
PWML_API int16_t pwml_PrError();
