#pragma once
// What the core needs of a port: its window record handle, read from the window-port field that
// holds it, and the native window of a port, asked of the Toolbox's port manager through two
// links (tests may install a layer of their own).
#include <cstdint>

#include "platform/win32/types.h"
#include "toolbox/mactypes.h"

struct GrafPort;  // the Toolbox's port record
using GrafPtr = GrafPort*;

// Byte places in a 156-byte window port (a colour port followed by the window fields).
inline constexpr int32_t kWindowPortSize = 156;
inline constexpr int32_t kPortWindowKind = 108;   // i16
inline constexpr int32_t kPortVisible = 110;      // u8
inline constexpr int32_t kPortControlList = 140;  // handle slot
inline constexpr int32_t kPortWindowPic = 148;    // handle slot
inline constexpr int32_t kPortRefCon = 152;       // the WindowRecord handle

namespace pwports {

struct PortLinks {
  HWND (*nativeWindow)(GrafPtr port) = nullptr;  // pwml_GetPortNativeWindow
  GrafPtr (*nativePort)(HWND window) = nullptr;  // pwml_GetNativeWindowPort
};
// Installs another port layer's answers; returns the links replaced.
PortLinks SetPortLinks(const PortLinks& links);

}  // namespace pwports

// The native window of a port; 0 for nil or when no port layer answers.
HWND GetPortNativeWindow(GrafPtr port);
// The port that a native window draws through; nil when none.
GrafPtr GetNativeWindowPort(HWND window);

// The WindowRecord handle that hangs on a port (nil for a nil port).
Handle GetPortWindowRecord(GrafPtr port);
void SetPortWindowRecord(GrafPtr port, Handle record);
