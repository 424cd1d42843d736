#include "toolbox/events.h"

#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "platform/clock/clock.h"
#include "platform/gdi/gdi.h"
#include "platform/input/cursor.h"
#include "platform/input/input.h"
#include "platform/messages/queue.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/keys.h"
#include "toolbox/manager_binding.h"
#include "toolbox/qtbinding.h"
#include "toolbox/events_calls.h"
#include "toolbox/utilities.h"
#include "toolbox/startup.h"

namespace pwml {
namespace {

PWML_FORWARDING_TABLE(QuickTimeEvents, kEventNames, PWML_EVENTS_CALLS);

QuickTimeEvents gQT{};
bool gEventsUseQuickTime = false;

}  // namespace

OSErr PWMLBindEventsQT(void* quickTimeModule) {
  return BindManager(quickTimeModule, kEventNames, gQT, gEventsUseQuickTime);
}

}  // namespace pwml

using namespace pwml;

#define PWML_FORWARD(name, ...) PWML_FORWARD_BOUND(gEventsUseQuickTime, gQT, name, __VA_ARGS__)

namespace {

int16_t Cut16(LONG v) { return int16_t(uint16_t(uint32_t(v))); }

// The four keys the KeyMap and the modifiers report, from one read of the input source.
void FillKeyMap(const pwinput::InputState& state, uint8_t bytes[16]) {
  std::memset(bytes, 0, 16);
  if (pwinput::IsDown(state, VK_SHIFT)) bytes[7] |= 0x01;
  if (pwinput::IsDown(state, VK_CONTROL)) bytes[6] |= 0x80;
  if (pwinput::IsDown(state, VK_MENU)) bytes[7] |= 0x08;
  if (pwinput::IsDown(state, VK_DECIMAL)) bytes[5] |= 0x80;
}

// A waiting message of the thread in code's range, left in the queue.
bool PeekWaiting(UINT code, MSG* msg) {
  return pwmessages::PeekMessage(msg, 0, code, code, PM_NOREMOVE);
}

}  // namespace

// --- events ---

Boolean pwml_EventAvail(EventMask mask, EventRecord* event) {
  PWML_FORWARD(EventAvail, mask, event);
  if (!event) return false;
  uint8_t keys[16];
  FillKeyMap(pwinput::ReadInput(), keys);
  uint16_t modifiers = 0;
  if (keys[6] & 0x80) modifiers |= controlKey;
  if (keys[7] & 0x01) modifiers |= shiftKey;
  if (keys[7] & 0x08) modifiers |= optionKey;
  event->message = 0;
  event->when = pwclock::TickCount();
  event->modifiers = modifiers;

  MSG msg{};
  int16_t what = nullEvent;
  Point where{0, 0};
  if ((mask & mDownMask) && PeekWaiting(WM_LBUTTONDOWN, &msg)) {
    what = mouseDown;
    where = Point{Cut16(msg.pt.y), Cut16(msg.pt.x)};
  } else if ((mask & mUpMask) && PeekWaiting(WM_LBUTTONUP, &msg)) {
    what = mouseUp;
    where = Point{Cut16(msg.pt.y), Cut16(msg.pt.x)};
  } else if ((mask & keyDownMask) && PeekWaiting(WM_KEYDOWN, &msg)) {
    what = keyDown;
    where = Point{0, int16_t(msg.wParam)};
  } else if ((mask & keyUpMask) && PeekWaiting(WM_KEYUP, &msg)) {
    what = keyUp;
    where = Point{0, int16_t(msg.wParam)};
  } else if ((mask & updateMask) && PeekWaiting(WM_PAINT, &msg)) {
    what = updateEvt;
  } else {
    return false;
  }
  event->what = what;
  event->where = where;
  return true;
}

Boolean pwml_WaitNextEvent(EventMask mask, EventRecord* event, uint32_t sleep, Handle mouseRgn) {
  PWML_FORWARD(WaitNextEvent, mask, event, sleep, mouseRgn);
  return false;
}

// Every waiting message runs; the masks are not looked at.
void pwml_FlushEvents(EventMask mask, EventMask stopMask) {
  PWML_FORWARD(FlushEvents, mask, stopMask);
  pwml_QTMLYieldCPU();
  GdiFlush();
}

void pwml_GetKeys(KeyMap keyMap) {
  PWML_FORWARD(GetKeys, keyMap);
  if (!keyMap) return;
  FillKeyMap(pwinput::ReadInput(), keyMap);
}

// Screen coordinates: local coordinates need a current port with a window.
void pwml_GetMouse(Point* pt) {
  PWML_FORWARD(GetMouse, pt);
  if (!pt) return;
  const POINT cursor = pwinput::GetCursorPos();
  pt->h = Cut16(cursor.x);
  pt->v = Cut16(cursor.y);
  pwml_GlobalToLocal(pt);  // client coordinates when the current port has a window
}

Boolean pwml_StillDown() {
  PWML_FORWARD(StillDown);
  return pwinput::PrimaryButtonDown();
}

// --- OS utilities ---

uint32_t pwml_TickCount() {
  PWML_FORWARD(TickCount);
  return pwclock::TickCount();
}

uint32_t pwml_LMGetTicks() {
  PWML_FORWARD(LMGetTicks);
  return pwclock::TickCount();
}

uint32_t pwml_GetCaretTime() {
  PWML_FORWARD(GetCaretTime);
  return pwclock::GetCaretBlinkTime();
}

// The library's offset is not the 2,082,844,800 seconds of 1904 to 1970; callers expect its own.
void pwml_GetDateTime(uint32_t* secs) {
  PWML_FORWARD(GetDateTime, secs);
  if (!secs) return;
  *secs = uint32_t(uint64_t(pwclock::UnixSeconds())) + kDateTimeOffset;
}

// The C runtime's generator, shared with any other caller of it in the process.
int16_t pwml_Random() {
  PWML_FORWARD(Random);
  return int16_t(std::rand() & 0x7FFF);
}

int32_t pwml_GetCTSeed() {
  PWML_FORWARD(GetCTSeed);
  return int32_t(std::rand() & 0x7FFF);
}

void pwml_SysBeep(int16_t duration) {
  PWML_FORWARD(SysBeep, duration);
  pwui::MessageBeep(MB_OK);
}

void pwml_MacShowCursor() {
  PWML_FORWARD(MacShowCursor);
  pwinput::ShowCursor(true);
}

CursHandle pwml_MacGetCursor(int16_t cursorID) {
  PWML_FORWARD(MacGetCursor, cursorID);
  return nullptr;
}

void pwml_MacSetCursor(const Cursor* cursor) { PWML_FORWARD(MacSetCursor, cursor); }

OSErr pwml_Gestalt(OSType selector, int32_t* response) {
  PWML_FORWARD(Gestalt, selector, response);
  return unimpErr;
}

OSErr pwml_FlushVol(ConstStr255Param volName, int16_t vRefNum) {
  PWML_FORWARD(FlushVol, volName, vRefNum);
  return unimpErr;
}

// Not bound to the media layer.
void pwml_Debugger() {}
void pwml_DebugStr(ConstStr255Param) {}

// --- Printing Manager: printing goes through the program's own printing ---

void pwml_PrOpen() { PWML_FORWARD(PrOpen); }
void pwml_PrClose() { PWML_FORWARD(PrClose); }
void pwml_PrOpenPage(TPPrPort port, const Rect* pageFrame) {
  PWML_FORWARD(PrOpenPage, port, pageFrame);
}
void pwml_PrClosePage(TPPrPort port) { PWML_FORWARD(PrClosePage, port); }
void pwml_PrCloseDoc(TPPrPort port) { PWML_FORWARD(PrCloseDoc, port); }
void pwml_PrGeneral(Ptr data) { PWML_FORWARD(PrGeneral, data); }
void pwml_PrPicFile(THPrint print, TPPrPort port, Ptr ioBuf, Ptr devBuf, TPrStatus* status) {
  PWML_FORWARD(PrPicFile, print, port, ioBuf, devBuf, status);
}
void pwml_PrSetError(int16_t error) { PWML_FORWARD(PrSetError, error); }
void pwml_PrintDefault(THPrint print) { PWML_FORWARD(PrintDefault, print); }

Boolean pwml_PrDlgMain(THPrint print, void* initProc) {
  PWML_FORWARD(PrDlgMain, print, initProc);
  return false;
}
Boolean pwml_PrJobDialog(THPrint print) {
  PWML_FORWARD(PrJobDialog, print);
  return false;
}
Boolean pwml_PrStlDialog(THPrint print) {
  PWML_FORWARD(PrStlDialog, print);
  return false;
}
Boolean pwml_PrValidate(THPrint print) {
  PWML_FORWARD(PrValidate, print);
  return false;
}
TPPrDlg pwml_PrJobInit(THPrint print) {
  PWML_FORWARD(PrJobInit, print);
  return nullptr;
}
TPPrDlg pwml_PrStlInit(THPrint print) {
  PWML_FORWARD(PrStlInit, print);
  return nullptr;
}
TPPrPort pwml_PrOpenDoc(THPrint print, TPPrPort port, Ptr ioBuf) {
  PWML_FORWARD(PrOpenDoc, print, port, ioBuf);
  return nullptr;
}
int16_t pwml_PrError() {
  PWML_FORWARD(PrError);
  return 0;
}
