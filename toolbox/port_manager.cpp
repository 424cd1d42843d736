/*
 * Tracks the current drawing port and the device context that drawing goes to. SetPort joins the
 * two: it looks the port up among the window ports and offscreen worlds, binds the matching
 * context and remembers the one it replaced, which Unbind puts back. Both maps own their records
 * and are keyed by the address of the port inside each record. PWMLInitPorts creates the manager,
 * or binds a QuickTime module in its place, and PWMLTermPorts tears everything down.
 */
#include "toolbox/port_manager.h"

#include <cstring>
#include <new>

#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/lowmem/lowmem.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "toolbox/bottlenecks_internal.h"
#include "toolbox/diagnostics.h"
#include "toolbox/memory.h"
#include "toolbox/qtbinding.h"
#include "toolbox/region_record.h"

namespace pwml {

PWMLPortMgr* gPortMgr = nullptr;
QuickTimePorts gPortsQT{};
bool gPortsUseQuickTime = false;

namespace {

// Borrowed, never released through this variable; 0 means that drawing has no context.
HDC gDrawingDC = 0;
CQDProcs* gStdProcs = nullptr;

PWML_FORWARDING_NAMES(QuickTimePorts, kPortNames, PWML_PORTS_CALLS);

// The record comes from the object heap, so it goes back through FreeLow, never delete, and no
// destructor runs. Null when the heap is exhausted.
template <class T>
T* NewLow() {
  void* p = pwlowmem::ObjectHeap().Allocate(sizeof(T));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof(T));
  return new (p) T;
}
void FreeLow(void* p) { pwlowmem::ObjectHeap().Free(p); }

Handle HandleOf(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }
// Slot 0 stands for no handle. The validity check lets the disposers below skip a handle that has
// already been disposed elsewhere.
bool ValidHandle(uint32_t slot) { return slot && pwml_IsHandleValid(HandleOf(slot)); }
void DisposeIfValid(uint32_t slot) {
  if (ValidHandle(slot)) pwml_DisposeHandle(HandleOf(slot));
}
void DisposeRegionIfValid(uint32_t slot) {
  if (ValidHandle(slot)) PWMLDisposeRegion(reinterpret_cast<RgnHandle>(HandleOf(slot)));
}
RgnHandle RegionOfSlot(uint32_t slot) { return reinterpret_cast<RgnHandle>(HandleOf(slot)); }

// Eight rows of 0xFF set all 64 pattern bits. The patMap slot stays 0, so unlike pwml_NewPixPat
// there is no second handle to free. Returns slot 0 when memory runs out.
uint32_t NewSolidPixPat() {
  auto h = reinterpret_cast<PixPatHandle>(pwml_NewHandleClear(sizeof(PixPat)));
  if (!h) return 0;
  std::memset((*h)->pat1Data.pat, 0xFF, 8);
  return pwbytes::ToSlot(h);
}

uint32_t NewRegionOf(const Rect& r) {
  RgnHandle rgn = PWMLNewRegion();
  if (!rgn) return 0;
  PWMLSetRegionRect(rgn, r);
  return pwbytes::ToSlot(rgn);
}

// Spans the whole int16_t range, so a new port starts effectively unclipped.
constexpr Rect kWideOpen{-32768, -32768, 32767, 32767};

}  // namespace

HDC PWMLGetDrawingDC() { return gDrawingDC; }
// Returns the old context so that the caller can put it back; neither context is released.
HDC PWMLSetDrawingDC(HDC dc) {
  const HDC previous = gDrawingDC;
  gDrawingDC = dc;
  return previous;
}

// Keeps the high byte of each 16-bit component: 0x80FF becomes 0x80.
COLORREF PWMLColorOf(const RGBColor& c) {
  return RGB(BYTE(c.red >> 8), BYTE(c.green >> 8), BYTE(c.blue >> 8));
}

// Offset 6 holds portVersion in a colour port and portBits.rowBytes in a basic one, so one read
// works for both layouts. Either of the top two bits marks a colour port.
bool PWMLIsColorPort(const void* port) {
  return port && (pwbytes::GetU16LE(static_cast<const uint8_t*>(port) + 6) & 0xC000) != 0;
}

int PWMLScreenCaps(int index) { return GetDeviceCaps(pwgdi::ScreenDC(), index); }

// One table, made on first use and shared by the colour ports. May be null, and then grafProcs is
// 0.
CQDProcs* PWMLStdProcs() {
  if (!gStdProcs) gStdProcs = NewLow<CQDProcs>();
  return gStdProcs;
}

// Slots are overwritten without being read, so a port that already holds handles must first go
// through PWMLDisposeCPort. A failed allocation is not reported; its slot is simply 0. The port
// rectangle is left to the caller.
void PWMLInitCPort(CGrafPort* port) {
  port->portPixMap = [] {
    Handle h = pwml_NewHandleClear(sizeof(PixMap));
    return h ? pwbytes::ToSlot(h) : 0u;
  }();
  port->bkPixPat = NewSolidPixPat();
  port->pnPixPat = NewSolidPixPat();
  port->fillPixPat = NewSolidPixPat();
  port->rgbFgColor = RGBColor{0, 0, 0};
  port->rgbBkColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  port->visRgn = NewRegionOf(Rect{0, 0, 0, 0});
  port->clipRgn = NewRegionOf(kWideOpen);
  port->portVersion = int16_t(kColorPortVersion);
  // Filled again for every port, so a caller that cleared a slot gets the standard one back.
  CQDProcs* procs = PWMLStdProcs();
  PWMLFillStdProcs(procs);
  port->grafProcs = procs ? pwbytes::ToSlot(procs) : 0;
}

// Leaves grafProcs alone because other ports share that table. Clearing the record at the end
// turns every slot to 0, so a second call finds nothing to dispose.
void PWMLDisposeCPort(CGrafPort* port) {
  DisposeIfValid(port->portPixMap);
  DisposeIfValid(port->bkPixPat);
  DisposeIfValid(port->pnPixPat);
  DisposeIfValid(port->fillPixPat);
  DisposeRegionIfValid(port->visRgn);
  DisposeRegionIfValid(port->clipRgn);
  std::memset(static_cast<void*>(port), 0, sizeof(CGrafPort));
}

// Clears the record without disposing anything, so it must not hold live regions. Masking with
// 0x3FFF turns row bytes of 0x8050 into 0x0050, which is 80 bytes a row.
void PWMLInitPort(GrafPort* port) {
  std::memset(static_cast<void*>(port), 0, sizeof(GrafPort));
  port->portBits = _qd.screenBits;
  // The screen bits are copied from the colour screen port, flags and all; a basic port keeps
  // the row bytes without the colour flags, or it would be taken for a colour port and its
  // pen pattern read as a pixel-pattern handle.
  port->portBits.rowBytes = int16_t(uint16_t(port->portBits.rowBytes) & 0x3FFF);
  port->portRect = _qd.screenBits.bounds;
  port->visRgn = NewRegionOf(port->portRect);
  port->clipRgn = NewRegionOf(kWideOpen);
  std::memset(port->bkPat.pat, 0x00, 8);
  std::memset(port->fillPat.pat, 0xFF, 8);
  std::memset(port->pnPat.pat, 0xFF, 8);
  port->pnMode = patCopy;
  port->txMode = srcOr;
  port->fgColor = 33;
  port->bkColor = 30;
}

// A colour port's pattern is rewritten inside its existing handle, so nothing is allocated; a port
// whose pattern slot is 0 keeps the rest of the reset.
void PWMLPenNormal(GrafPtr port) {
  if (!port) return;
  port->pnMode = patCopy;
  port->pnSize = Point{1, 1};
  if (PWMLIsColorPort(port)) {
    auto pat =
        reinterpret_cast<PixPatHandle>(HandleOf(reinterpret_cast<CGrafPort*>(port)->pnPixPat));
    if (pat && *pat) std::memset((*pat)->pat1Data.pat, 0xFF, 8);
  } else {
    std::memset(port->pnPat.pat, 0xFF, 8);
  }
}

// --- Window ports ---

OSErr PWMLWindowPort::Refresh() {
  if (!pwmessages::IsWindow(window)) return noDeviceOrBitmapErr;
  RECT client{};
  pwmessages::GetClientRect(window, &client);
  port.portRect = Rect{int16_t(client.top), int16_t(client.left), int16_t(client.bottom),
                       int16_t(client.right)};
  // Reading the whole client area as the update region must not lose what was pending.
  const QRegion pending = pwmessages::UpdateRegion(window);
  pwmessages::InvalidateRect(window, nullptr, false);
  const RgnHandle vis = RegionOfSlot(port.visRgn);
  // An unusable visible region is skipped, but the steps after it still run, so the window's
  // update state is restored either way.
  if (PWMLRegionUsable(vis)) {
    pwgdi::SetRegion(PWMLRegionOf(vis), pwmessages::UpdateRegion(window));
    PWMLRefreshRegionBox(vis);
  }
  // Empties the update region before the saved part is put back; otherwise the whole client area
  // would stay due for repainting.
  pwmessages::ValidateRect(window, nullptr);
  pwmessages::InvalidateRegion(window, pending, true);
  return noErr;
}

// --- The port manager ---

PWMLPortMgr* PWMLPortMgr::Make() { return new (std::nothrow) PWMLPortMgr; }

// Makes the small default world on first need. The flag drops before the attempt, so a failure is
// not retried and the result stays null. current_ is set directly, not through SetPort, so no
// context is bound here.
GrafPtr PWMLPortMgr::CurrentPort() {
  if (defaultPending_) {
    defaultPending_ = false;
    if (PWMLMakeGWorld(1, Rect{0, 0, 10, 10}, &defaultWorld_) == noErr)
      current_ = reinterpret_cast<GrafPtr>(&defaultWorld_->port);
  }
  return current_;
}

PWMLPortMgr::~PWMLPortMgr() {
  for (auto& [port, windowPort] : windowPorts_) {
    PWMLDisposeCPort(&windowPort->port);
    FreeLow(windowPort);
  }
  windowPorts_.clear();
  for (auto& [port, world] : worlds_) PWMLDeleteGWorld(world);
  worlds_.clear();
  // A recording still open loses its world, but its handle is only forgotten, not disposed.
  if (pictureWorld) PWMLDeleteGWorld(pictureWorld);
  pictureWorld = nullptr;
  pictureHandle = nullptr;
  Unbind(true);
  if (defaultWorld_) PWMLDeleteGWorld(defaultWorld_);
  defaultWorld_ = nullptr;
  // Only the record is left to free: DisposeGWorld released the world's contents when it retired
  // it.
  if (retired_) FreeLow(retired_);
  retired_ = nullptr;
  current_ = nullptr;
}

void PWMLPortMgr::Unbind(bool restoreDrawingDC) {
  if (!binding_) return;
  if (restoreDrawingDC) gDrawingDC = binding_->previousDrawingDC;
  // Only a context obtained with GetDC is given back; a world's memory context belongs to the
  // world.
  if (binding_->gotWithGetDC) pwmessages::ReleaseDC(binding_->window, binding_->dc);
  delete binding_;
  binding_ = nullptr;
}

// The retired record must outlive its time as the current port, because current_ still points into
// it.
void PWMLPortMgr::ReleaseRetired() {
  if (!retired_ || reinterpret_cast<GrafPtr>(&retired_->port) == current_) return;
  FreeLow(retired_);
  retired_ = nullptr;
}

// Undoing the old binding first means the new one saves the outer context, not the old port's.
// With context A in force, selecting p1 saves A; selecting p2 restores A and saves it again. Any
// choice, even null, cancels the pending default world.
void PWMLPortMgr::SetPort(GrafPtr port) {
  defaultPending_ = false;
  current_ = port;
  Unbind(true);
  ReleaseRetired();
  if (port) {
    auto* binding = new (std::nothrow) PWMLPortDC;
    PWMLWindowPort* windowPort = FindWindowPort(port);
    if (binding) {
      binding->previousDrawingDC = gDrawingDC;
      if (windowPort && pwmessages::IsWindow(windowPort->window)) {
        binding->dc = pwmessages::GetDC(windowPort->window);
        binding->window = windowPort->window;
        binding->gotWithGetDC = binding->dc != 0;
      } else if (PWMLGWorld* world = FindGWorld(port)) {
        binding->dc = world->memoryDC;
      }
      gDrawingDC = binding->dc;
      binding_ = binding;
    }
    // The status is ignored, so a port whose window is gone still becomes current.
    if (windowPort) windowPort->Refresh();
    // Every selection resets the pen, even for the port already current, so pen settings have to
    // follow SetPort.
    PWMLPenNormal(port);
  }
  GdiFlush();
}

// The default world is tested by itself because it is not in worlds_. For an address not in the
// map the record itself is read, so it must be readable as far as spExtra.
PWMLGWorld* PWMLPortMgr::FindGWorld(const void* port) const {
  if (!port) return nullptr;
  if (defaultWorld_ && port == &defaultWorld_->port) return defaultWorld_;
  const auto it = worlds_.find(static_cast<GrafPort*>(const_cast<void*>(port)));
  if (it != worlds_.end()) return it->second;
  // A copy of a world's port record still names the world's memory context.
  const int32_t dc =
      pwbytes::GetI32LE(static_cast<const uint8_t*>(port) + offsetof(CGrafPort, spExtra));
  if (dc == 0) return nullptr;
  for (const auto& [key, world] : worlds_)
    if (int32_t(world->memoryDC) == dc) return world;
  return nullptr;
}

PWMLWindowPort* PWMLPortMgr::FindWindowPort(const void* port) const {
  const auto it = windowPorts_.find(static_cast<GrafPort*>(const_cast<void*>(port)));
  return it != windowPorts_.end() ? it->second : nullptr;
}

PWMLWindowPort* PWMLPortMgr::FindPortOfWindow(HWND window) const {
  for (const auto& [key, windowPort] : windowPorts_)
    if (windowPort->window == window) return windowPort;
  return nullptr;
}

// A pixel map is matched by where its block lies now, so the address must be current: once the
// block moves, the old one finds nothing.
GrafPtr PWMLPortMgr::FindPortOfBits(const void* bits) {
  if (!bits) return nullptr;
  // A default world not made yet has no bits anyone could name, and making it here would move
  // the block a *pixMapHandle passed in points into.
  if (current_ && bits == &current_->portBits) return current_;
  const auto pixMapAt = [bits](const CGrafPort& port) {
    const Handle h = HandleOf(port.portPixMap);
    return h && *h == bits;
  };
  for (const auto& [key, world] : worlds_)
    if (pixMapAt(world->port)) return key;
  for (const auto& [key, windowPort] : windowPorts_)
    if (pixMapAt(windowPort->port)) return key;
  return nullptr;
}

PWMLWindowPort* PWMLPortMgr::CreateWindowPort(HWND window, OSErr* status) {
  *status = noErr;
  if (!pwmessages::IsWindow(window)) {
    *status = noDeviceOrBitmapErr;
    return nullptr;
  }
  auto* windowPort = NewLow<PWMLWindowPort>();
  if (!windowPort) {
    *status = memFullErr;
    return nullptr;
  }
  windowPort->window = window;
  windowPort->port.portVersion = int16_t(kColorPortVersion);
  PWMLInitCPort(&windowPort->port);
  // Resolutions are stored as 16.16 fixed point: 96 dots per inch becomes 96 << 16, or 0x00600000.
  auto pm = reinterpret_cast<PixMapHandle>(HandleOf(windowPort->port.portPixMap));
  if (!pm || !*pm) {
    *status = memFullErr;
  } else {
    (*pm)->rowBytes = int16_t((*pm)->rowBytes | kPixMapFlag);
    (*pm)->hRes = Fixed(PWMLScreenCaps(LOGPIXELSX)) << 16;
    (*pm)->vRes = Fixed(PWMLScreenCaps(LOGPIXELSY)) << 16;
    (*pm)->pixelType = 16;
    (*pm)->pixelSize = int16_t(PWMLScreenCaps(BITSPIXEL));
    *status = windowPort->Refresh();
  }
  if (*status != noErr) {
    PWMLDisposeCPort(&windowPort->port);
    FreeLow(windowPort);
    return nullptr;
  }
  // Registered only once complete, so a failed creation leaves no entry in the map.
  windowPorts_[reinterpret_cast<GrafPort*>(&windowPort->port)] = windowPort;
  return windowPort;
}

void PWMLPortMgr::DestroyWindowPort(PWMLWindowPort* windowPort) {
  auto* key = reinterpret_cast<GrafPort*>(&windowPort->port);
  // Switching away while the record is still alive lets SetPort release the window's context and
  // keeps current_ off freed memory.
  if (CurrentPort() == key) SetPort(pwbytes::FromSlot<GrafPort>(_qd.thePort));
  windowPorts_.erase(key);
  PWMLDisposeCPort(&windowPort->port);
  FreeLow(windowPort);
}

OSErr PWMLPortMgr::NewGWorld(uint32_t pixelFormat, const Rect& bounds, PWMLGWorld** out) {
  const OSErr status = PWMLMakeGWorld(pixelFormat, bounds, out);
  if (status == noErr) worlds_[reinterpret_cast<GrafPort*>(&(*out)->port)] = *out;
  return status;
}

// Ports not in the map, the default world's included, are ignored.
void PWMLPortMgr::DisposeGWorld(const void* port) {
  const auto it = worlds_.find(static_cast<GrafPort*>(const_cast<void*>(port)));
  if (it == worlds_.end()) return;
  PWMLGWorld* world = it->second;
  const GrafPtr key = it->first;
  worlds_.erase(it);
  // Drawing through a port whose world is gone must reach no context at all.
  if (binding_ && binding_->dc == world->memoryDC) Unbind(false);
  // PWMLSetDrawingDC can select this context without a binding, so it is checked separately.
  if (gDrawingDC == world->memoryDC) gDrawingDC = 0;
  // The current port's record has to stay readable: its contents are released now, and the record
  // itself is freed once another port is selected.
  if (current_ == key) {
    if (retired_) FreeLow(retired_);
    PWMLReleaseGWorld(world);
    retired_ = world;
    return;
  }
  PWMLDeleteGWorld(world);
}

// --- Start and end ---

OSErr PWMLBindPortsQT(void* quickTimeModule) {
  return BindManager(quickTimeModule, kPortNames, gPortsQT, gPortsUseQuickTime);
}

OSErr PWMLInitPorts(void* quickTimeModule) {
  if (quickTimeModule) return PWMLBindPortsQT(quickTimeModule);
  gPortsUseQuickTime = false;
  gPortMgr = PWMLPortMgr::Make();
  return gPortMgr ? noErr : memFullErr;
}

int32_t PWMLTermPorts() {
  int32_t status = noErr;
  if (gPortMgr && !gPortsUseQuickTime) {
    try {
      delete gPortMgr;
    } catch (...) {
      status = pwmlShutdownExceptionErr;
    }
  }
  gPortMgr = nullptr;
  gPortsUseQuickTime = false;
  gPortsQT = QuickTimePorts{};
  gDrawingDC = 0;
  // Freed after the manager, since its ports' grafProcs refer to this table.
  if (gStdProcs) FreeLow(gStdProcs);
  gStdProcs = nullptr;
  return status;
}

}  // namespace pwml

HDC PWML_GetDrawingDC() { return pwml::PWMLGetDrawingDC(); }
