#include "core/port_links.h"

#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {
pwports::PortLinks gLinks;
}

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
