#pragma once
// Inside the library: the port manager (the current port, the window ports, the offscreen worlds
// and the drawing context that all drawing of the current port lands on), the records behind the
// port pointers it hands out, and the start and end steps the library frame calls.
#include <map>

#include "platform/win32/types.h"
#include "toolbox/ports_calls.h"
#include "toolbox/qtbinding.h"
#include "toolbox/quickdraw.h"

namespace pwml {

#pragma pack(push, 1)
// A colour port followed by the window fields of a Toolbox window record (zero and never read
// here; the program keeps its own record's handle in refCon) and the native window.
struct PWMLWindowPort {
  CGrafPort port;
  uint8_t windowFields[48];
  HWND window;

  // Reads the client area into portRect and visRgn; -155 for a window that is gone.
  OSErr Refresh();
};

// An offscreen world: a colour port over a top-down DIB section selected into a memory context.
struct PWMLGWorld {
  CGrafPort port;
  HBITMAP dibSection;
  HBITMAP previousBitmap;
  HDC memoryDC;
  // Room up to a window port's reference field, which stays zero: code that asks any port for
  // its window record reads here, and past the world's end it read whatever block lay behind.
  uint8_t unusedWindowFields[32];
  uint32_t refCon;

  // portRect and visRgn from the bitmap; -155 when it cannot be read.
  OSErr Refresh();
};
#pragma pack(pop)
static_assert(sizeof(PWMLWindowPort) == 160 && offsetof(PWMLWindowPort, windowFields) == 108 &&
              offsetof(PWMLWindowPort, window) == 156);
inline constexpr size_t kWindowPortRefConOffset = 152;
static_assert(offsetof(PWMLGWorld, dibSection) == 108 && offsetof(PWMLGWorld, refCon) == kWindowPortRefConOffset);

// The binding of the current port to a device context.
struct PWMLPortDC {
  HDC dc = 0;
  HWND window = 0;
  bool gotWithGetDC = false;
  HDC previousDrawingDC = 0;
};

class PWMLPortMgr {
 public:
  // Null when the manager cannot be made.
  static PWMLPortMgr* Make();
  ~PWMLPortMgr();
  PWMLPortMgr(const PWMLPortMgr&) = delete;
  PWMLPortMgr& operator=(const PWMLPortMgr&) = delete;

  // The default world is made when the current port is first needed, so that a fresh start
  // leaves the heap empty.
  GrafPtr CurrentPort();
  void SetPort(GrafPtr port);

  PWMLGWorld* FindGWorld(const void* port) const;
  PWMLWindowPort* FindWindowPort(const void* port) const;
  GrafPtr FindPortOfBits(const void* bits);
  PWMLWindowPort* FindPortOfWindow(HWND window) const;
  PWMLGWorld* DefaultWorld() const { return defaultWorld_; }

  // A new window port entered in the window map; null (status set) on failure.
  PWMLWindowPort* CreateWindowPort(HWND window, OSErr* status);
  void DestroyWindowPort(PWMLWindowPort* windowPort);
  // A new world entered in the world map.
  OSErr NewGWorld(uint32_t pixelFormat, const Rect& bounds, PWMLGWorld** out);
  // A world of the map is removed and deleted; anything else is left alone.
  void DisposeGWorld(const void* port);

  // The world whose port stands in for the picture being recorded; null when none.
  PWMLGWorld* pictureWorld = nullptr;
  // The picture being recorded and the id its handle carries in place of the world's address:
  // only the world known here is ever deleted through a picture.
  Handle pictureHandle = nullptr;
  uint32_t pictureId = 0;
  uint32_t lastPictureId = 0;

  // The context the current port is bound to; 0 when none.
  HDC BoundDC() const { return binding_ ? binding_->dc : 0; }

 private:
  PWMLPortMgr() = default;
  void Unbind(bool restoreDrawingDC);
  // A world deleted while it was the current port keeps its record until another port is made
  // current, so writes to the stale current port never reach freed memory.
  void ReleaseRetired();

  std::map<GrafPort*, PWMLWindowPort*> windowPorts_;
  std::map<GrafPort*, PWMLGWorld*> worlds_;
  GrafPtr current_ = nullptr;
  bool defaultPending_ = true;
  PWMLGWorld* defaultWorld_ = nullptr;
  PWMLPortDC* binding_ = nullptr;
  PWMLGWorld* retired_ = nullptr;
};

// The port manager; null before start-up, after shutdown and while the media layer serves ports.
extern PWMLPortMgr* gPortMgr;

// The one drawing context of the process; null until a port is made current.
HDC PWMLGetDrawingDC();
HDC PWMLSetDrawingDC(HDC dc);  // returns the previous one

// Colour port records of worlds and window ports.
void PWMLInitCPort(CGrafPort* port);
void PWMLDisposeCPort(CGrafPort* port);
// A basic port over the screen bits of _qd.
void PWMLInitPort(GrafPort* port);
// Pen size 1 by 1, mode patCopy, black pen pattern.
void PWMLPenNormal(GrafPtr port);
// The drawing layer's colour of an RGBColor: the high byte of each component.
COLORREF PWMLColorOf(const RGBColor& c);
bool PWMLIsColorPort(const void* port);
// A device capability of the screen's context.
int PWMLScreenCaps(int index);

// The shared table of standard procedures every colour port points to (in low memory).
CQDProcs* PWMLStdProcs();

// Worlds, as the port manager makes and deletes them. The bounds come by value: a caller's
// rectangle may lie in a block that making the port's handles moves.
OSErr PWMLMakeGWorld(uint32_t pixelFormat, Rect bounds, PWMLGWorld** out);
// Deleting gives back the contexts, the bitmap and the port's handles, then the record.
void PWMLReleaseGWorld(PWMLGWorld* world);  // all but the record, which is left zeroed
void PWMLDeleteGWorld(PWMLGWorld* world);

// Start and end steps of the library frame.
OSErr PWMLInitPorts(void* quickTimeModule);
int32_t PWMLTermPorts();
OSErr PWMLBindPortsQT(void* quickTimeModule);
// The screen port that pwml_InitGraf made, disposed at shutdown.
void PWMLDisposeScreenPort();

PWML_FORWARDING_RECORD(QuickTimePorts, PWML_PORTS_CALLS);
extern QuickTimePorts gPortsQT;
extern bool gPortsUseQuickTime;

}  // namespace pwml

#define PWML_FORWARD_PORTS(name, ...) \
  PWML_FORWARD_BOUND(pwml::gPortsUseQuickTime, pwml::gPortsQT, name, __VA_ARGS__)
