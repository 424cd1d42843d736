#pragma once
// The port manager: the current port, window ports that follow their native windows, and the
// lookups from a port to its window, its memory context and its bitmap. Making a port current
// binds the library's one drawing context to the port's device context.
#include "toolbox/quickdraw.h"

PWML_API void pwml_GetPort(GrafPtr* out);
PWML_API void pwml_MacSetPort(GrafPtr port);

// A window port for a native window (the window handle as a pointer-sized value); null when it is
// not a window. The second and third arguments are ignored.
PWML_API GrafPtr pwml_CreatePortAssociation(void* window, char* unused, int32_t flags);
PWML_API void pwml_DestroyPortAssociation(CGrafPtr port);
PWML_API GrafPtr pwml_GetNativeWindowPort(void* window);
PWML_API void* pwml_GetPortNativeWindow(GrafPtr port);
// The memory context and the DIB section of an offscreen world port, as pointer-sized ids.
PWML_API void* pwml_GetPortHDC(GrafPtr port);
PWML_API void* pwml_GetPortHBITMAP(GrafPtr port);
PWML_API OSErr pwml_UpdatePort(GrafPtr port);

PWML_API void pwml_OpenPort(GrafPtr port);
PWML_API void pwml_ClosePort(GrafPtr port);
PWML_API void pwml_OpenCPort(CGrafPtr port);
PWML_API void pwml_CloseCPort(CGrafPtr port);
PWML_API void pwml_SetPortBits(const BitMap* bits);

// Windows and devices of the Toolbox itself are not emulated.
PWML_API void pwml_SizeWindow(WindowPtr window, int16_t width, int16_t height, Boolean update);
PWML_API WindowPtr pwml_NewWindow(void* storage, const Rect* bounds, const unsigned char* title,
                                  Boolean visible, int16_t procId, WindowPtr behind, Boolean goAway,
                                  int32_t refCon);
PWML_API WindowPtr pwml_FrontWindow();
PWML_API WindowPtr pwml_LMGetWindowList();
PWML_API int16_t pwml_MacFindWindow(Point pt, WindowPtr* window);
PWML_API void pwml_BringToFront(WindowPtr window);
PWML_API void pwml_MacCloseWindow(WindowPtr window);
PWML_API void pwml_MacShowWindow(WindowPtr window);
PWML_API void pwml_MacMoveWindow(WindowPtr window, int16_t h, int16_t v, Boolean front);
PWML_API void pwml_ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn);
PWML_API GDHandle pwml_GetGDevice();
PWML_API GDHandle pwml_GetMainDevice();
PWML_API GDHandle pwml_GetMaxDevice(const Rect* globalRect);
PWML_API void pwml_SetGDevice(GDHandle device);
