#include "core/port_links.h"

#include <cstdint>

#include "platform/bytes.h"
#include "toolbox/memory.h"
#include "toolbox/ports.h"

namespace {

HWND PortManagerWindow(GrafPtr port) {
  return HWND(uintptr_t(pwml_GetPortNativeWindow(port)));
}

GrafPtr PortManagerPort(HWND window) {
  return pwml_GetNativeWindowPort(reinterpret_cast<void*>(uintptr_t(window)));
}

// The Toolbox's port manager answers unless a test installs its own layer.
pwports::PortLinks gLinks{&PortManagerWindow, &PortManagerPort};

}  // namespace

namespace pwports {

PortLinks SetPortLinks(const PortLinks& links) {
  const PortLinks old = gLinks;
  gLinks = links;
  return old;
}

}  // namespace pwports

HWND GetPortNativeWindow(GrafPtr port) {
  return port && gLinks.nativeWindow ? gLinks.nativeWindow(port) : 0;
}

GrafPtr GetNativeWindowPort(HWND window) {
  return window && gLinks.nativePort ? gLinks.nativePort(window) : nullptr;
}

// Offscreen worlds are shorter than a window port, so what lies at the reference field of one is
// not a record: only a live handle counts.
Handle GetPortWindowRecord(GrafPtr port) {
  if (!port) return nullptr;
  Handle h = pwbytes::GetSlotPtr<char*>(reinterpret_cast<const char*>(port) + kPortRefCon);
  return pwml_IsHandleValid(h) ? h : nullptr;
}

void SetPortWindowRecord(GrafPtr port, Handle record) {
  if (port) pwbytes::PutSlot(reinterpret_cast<char*>(port) + kPortRefCon, record);
}
