#include "core/port_links.h"

#include "platform/bytes.h"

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

Handle GetPortWindowRecord(GrafPtr port) {
  if (!port) return nullptr;
  return pwbytes::GetSlotPtr<char*>(reinterpret_cast<const char*>(port) + kPortRefCon);
}

void SetPortWindowRecord(GrafPtr port, Handle record) {
  if (port) pwbytes::PutSlot(reinterpret_cast<char*>(port) + kPortRefCon, record);
}
