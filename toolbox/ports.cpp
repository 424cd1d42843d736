/*
 * Apart from pwml_InitGraf, each exported call first tries PWML_FORWARD_PORTS, which returns
 * straight from the call while the media layer is bound, so the code after it is the local path.
 * Most local paths go through gPortMgr and answer null, an error or nothing while it is null.
 * Ports are looked up in the manager's maps before their native window, context or bitmap is read,
 * so an unknown pointer is refused rather than followed. Window and device calls with no local
 * counterpart keep only a neutral answer.
 */
#include "toolbox/ports.h"

#include <cstring>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/screen/screen.h"
#include "toolbox/events.h"
#include "toolbox/gworld.h"
#include "toolbox/memory.h"
#include "toolbox/port_manager.h"
#include "toolbox/qtbinding.h"
#include "toolbox/region_record.h"
#include "toolbox/utilities.h"

QDGlobals _qd = {};

namespace pwml {
namespace {

// Made by the first pwml_InitGraf and kept by later ones; PWMLDisposeScreenPort clears it, so the
// next pwml_InitGraf makes a new port.
GWorldPtr gScreenPort = nullptr;

// Window handles are 32-bit ids here, so only the low half of a pointer-sized value counts.
HWND WindowOf(void* window) { return HWND(reinterpret_cast<uintptr_t>(window)); }
void* PointerOf(uint32_t id) { return reinterpret_cast<void*>(uintptr_t(id)); }

// Rows alternate between the two bytes: 0xAA over 0x55 gives a checkerboard, while 0x88 over 0x22
// sets two pixels of eight in each row and 0x77 over 0xDD is its exact inverse.
void FillPattern(Pattern& p, uint8_t even, uint8_t odd) {
  for (int i = 0; i < 8; i += 2) {
    p.pat[i] = even;
    p.pat[i + 1] = odd;
  }
}

}  // namespace

void PWMLDisposeScreenPort() {
  if (!gScreenPort) return;
  pwml_DisposeGWorld(gScreenPort);
  // Every port is gone after shutdown; _qd must not keep naming freed memory.
  if (_qd.thePort == pwbytes::ToSlot(gScreenPort)) _qd.thePort = 0;
  gScreenPort = nullptr;
}

}  // namespace pwml

using namespace pwml;

// May be called again: the port is kept and the globals are refilled. The pointer, not the call's
// result, tells whether a port exists; without one, thePort is 0.
void pwml_InitGraf(void* thePortOut) {
  const int width = pwscreen::GetSystemMetrics(SM_CXSCREEN);
  const int height = pwscreen::GetSystemMetrics(SM_CYSCREEN);
  if (!gScreenPort) {
    Rect bounds;
    pwml_MacSetRect(&bounds, 0, 0, 12, 12);
    pwml_QTNewGWorld(&gScreenPort, 1, &bounds, nullptr, nullptr, 0);
  }
  std::memset(_qd.privates, 0, sizeof _qd.privates);
  _qd.randSeed = int32_t(pwml_TickCount());
  _qd.thePort = gScreenPort ? pwbytes::ToSlot(gScreenPort) : 0;
  // For a colour port the bytes behind `device` are its pixel-map handle and port version.
  if (gScreenPort)
    std::memcpy(&_qd.screenBits, reinterpret_cast<const uint8_t*>(gScreenPort) + 2, sizeof(BitMap));
  else
    _qd.screenBits = BitMap{};
  // The copy above filled bounds with port bytes 8 to 15, which are no rectangle, so it must be
  // replaced afterwards. Rect runs top, left, bottom, right: a 1920 by 1080 screen gives {0, 0,
  // 1080, 1920}.
  _qd.screenBits.bounds = Rect{0, 0, int16_t(height), int16_t(width)};
  FillPattern(_qd.white, 0x00, 0x00);
  FillPattern(_qd.black, 0xFF, 0xFF);
  FillPattern(_qd.gray, 0xAA, 0x55);
  FillPattern(_qd.ltGray, 0x88, 0x22);
  FillPattern(_qd.dkGray, 0x77, 0xDD);
  if (thePortOut) pwbytes::PutSlot(thePortOut, gScreenPort);
}

void pwml_GetPort(GrafPtr* out) {
  PWML_FORWARD_PORTS(GetPort, out);
  // Tested before CurrentPort, which may have to make the default world.
  if (!out) return;
  *out = gPortMgr ? gPortMgr->CurrentPort() : nullptr;
}

void pwml_MacSetPort(GrafPtr port) {
  PWML_FORWARD_PORTS(MacSetPort, port);
  if (gPortMgr) gPortMgr->SetPort(port);
}

GrafPtr pwml_CreatePortAssociation(void* window, char* unused, int32_t flags) {
  PWML_FORWARD_PORTS(CreatePortAssociation, window, unused, flags);
  if (!gPortMgr) return nullptr;
  // The status is dropped; callers see a failure only as null.
  OSErr status = noErr;
  PWMLWindowPort* windowPort = gPortMgr->CreateWindowPort(WindowOf(window), &status);
  // Both port records are 108 bytes and agree on the offsets of portRect, visRgn and clipRgn, so
  // those fields read alike through either type.
  return windowPort ? reinterpret_cast<GrafPtr>(&windowPort->port) : nullptr;
}

void pwml_DestroyPortAssociation(CGrafPtr port) {
  PWML_FORWARD_PORTS(DestroyPortAssociation, port);
  if (!gPortMgr || !port) return;
  if (PWMLWindowPort* windowPort = gPortMgr->FindWindowPort(port))
    gPortMgr->DestroyWindowPort(windowPort);
}

GrafPtr pwml_GetNativeWindowPort(void* window) {
  PWML_FORWARD_PORTS(GetNativeWindowPort, window);
  // A window that has been destroyed answers null even if its port is still in the map.
  if (!gPortMgr || !pwmessages::IsWindow(WindowOf(window))) return nullptr;
  PWMLWindowPort* windowPort = gPortMgr->FindPortOfWindow(WindowOf(window));
  return windowPort ? reinterpret_cast<GrafPtr>(&windowPort->port) : nullptr;
}

void* pwml_GetPortNativeWindow(GrafPtr port) {
  PWML_FORWARD_PORTS(GetPortNativeWindow, port);
  if (!gPortMgr || !port) return nullptr;
  PWMLWindowPort* windowPort = gPortMgr->FindWindowPort(port);
  return windowPort ? PointerOf(windowPort->window) : nullptr;
}

void* pwml_GetPortHDC(GrafPtr port) {
  PWML_FORWARD_PORTS(GetPortHDC, port);
  if (!gPortMgr) return nullptr;
  // Only worlds are searched, so a window port answers null here.
  PWMLGWorld* world = gPortMgr->FindGWorld(port);
  return world ? PointerOf(world->memoryDC) : nullptr;
}

void* pwml_GetPortHBITMAP(GrafPtr port) {
  PWML_FORWARD_PORTS(GetPortHBITMAP, port);
  if (!gPortMgr) return nullptr;
  PWMLGWorld* world = gPortMgr->FindGWorld(port);
  return world ? PointerOf(world->dibSection) : nullptr;
}

OSErr pwml_UpdatePort(GrafPtr port) {
  PWML_FORWARD_PORTS(UpdatePort, port);
  // Finishes batched drawing first, so the bitmap's memory is up to date for code that reads the
  // pixels directly.
  GdiFlush();
  if (!gPortMgr || !port) return noDeviceOrBitmapErr;
  if (PWMLWindowPort* windowPort = gPortMgr->FindWindowPort(port)) return windowPort->Refresh();
  if (PWMLGWorld* world = gPortMgr->FindGWorld(port)) return world->Refresh();
  return noDeviceOrBitmapErr;
}

void pwml_OpenPort(GrafPtr port) {
  PWML_FORWARD_PORTS(OpenPort, port);
  if (port) PWMLInitPort(port);
}

// Gives back the two regions but not the record, which stays the caller's. Zeroing it clears the
// slots, so a second close finds no handle to dispose.
void pwml_ClosePort(GrafPtr port) {
  PWML_FORWARD_PORTS(ClosePort, port);
  if (!port) return;
  for (const uint32_t slot : {port->visRgn, port->clipRgn}) {
    const Handle h = pwbytes::FromSlot<char*>(slot);
    if (h && pwml_IsHandleValid(h)) PWMLDisposeRegion(reinterpret_cast<RgnHandle>(h));
  }
  std::memset(static_cast<void*>(port), 0, sizeof(GrafPort));
}

void pwml_OpenCPort(CGrafPtr port) { PWML_FORWARD_PORTS(OpenCPort, port); }
void pwml_CloseCPort(CGrafPtr port) { PWML_FORWARD_PORTS(CloseCPort, port); }

void pwml_SetPortBits(const BitMap* bits) {
  PWML_FORWARD_PORTS(SetPortBits, bits);
  if (!bits || !gPortMgr) return;
  // Copied first: making the default world on first need moves a *pixMapHandle passed in.
  BitMap copy;
  // A PixMap may be passed too: its first 14 bytes are laid out like a BitMap, and only those are
  // taken.
  std::memcpy(&copy, bits, sizeof(BitMap));
  if (GrafPtr port = gPortMgr->CurrentPort()) std::memcpy(&port->portBits, &copy, sizeof(BitMap));
}

// Locally nothing is resized; update merely rereads the port's bounds, and the width and height go
// unused.
void pwml_SizeWindow(WindowPtr window, int16_t width, int16_t height, Boolean update) {
  PWML_FORWARD_PORTS(SizeWindow, window, width, height, update);
  if (update) pwml_UpdatePort(window);
}

WindowPtr pwml_NewWindow(void* storage, const Rect* bounds, const unsigned char* title,
                         Boolean visible, int16_t procId, WindowPtr behind, Boolean goAway,
                         int32_t refCon) {
  PWML_FORWARD_PORTS(NewWindow, storage, bounds, title, visible, procId, behind, goAway, refCon);
  return nullptr;
}

WindowPtr pwml_FrontWindow() {
  PWML_FORWARD_PORTS(FrontWindow);
  return nullptr;
}

WindowPtr pwml_LMGetWindowList() {
  PWML_FORWARD_PORTS(LMGetWindowList);
  return nullptr;
}

// The local answer is 0 and leaves *window unwritten, so callers must not read it.
int16_t pwml_MacFindWindow(Point pt, WindowPtr* window) {
  PWML_FORWARD_PORTS(MacFindWindow, pt, window);
  return 0;
}

void pwml_BringToFront(WindowPtr window) { PWML_FORWARD_PORTS(BringToFront, window); }
void pwml_MacCloseWindow(WindowPtr window) { PWML_FORWARD_PORTS(MacCloseWindow, window); }
void pwml_MacShowWindow(WindowPtr window) { PWML_FORWARD_PORTS(MacShowWindow, window); }
void pwml_MacMoveWindow(WindowPtr window, int16_t h, int16_t v, Boolean front) {
  PWML_FORWARD_PORTS(MacMoveWindow, window, h, v, front);
}
// Locally no pixels move and updateRgn keeps its contents.
void pwml_ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn) {
  PWML_FORWARD_PORTS(ScrollRect, r, dh, dv, updateRgn);
}

GDHandle pwml_GetGDevice() {
  PWML_FORWARD_PORTS(GetGDevice);
  return nullptr;
}
GDHandle pwml_GetMainDevice() {
  PWML_FORWARD_PORTS(GetMainDevice);
  return nullptr;
}
GDHandle pwml_GetMaxDevice(const Rect* globalRect) {
  PWML_FORWARD_PORTS(GetMaxDevice, globalRect);
  return nullptr;
}
// Locally the device is ignored, so pwml_GetGDevice still answers null afterwards.
void pwml_SetGDevice(GDHandle device) { PWML_FORWARD_PORTS(SetGDevice, device); }
