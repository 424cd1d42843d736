/*
 * Supplies window ports and native windows to code that normally gets them from the application.
 * The constructor installs two static lookups as the port links, and these search the bindings of
 * the live layer through a global pointer. A test creates ports and windows, binds them, and then
 * reads the private messages the windows logged.
 */
#include "tests/fakes/core/fake_ports.h"

#include "core/pwmessages.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"

namespace pwfake {
namespace {
FakePortLayer* gLayer = nullptr;
}

FakePortLayer::FakePortLayer() {
  gLayer = this;
  previous_ = pwports::SetPortLinks({&FakePortLayer::NativeWindow, &FakePortLayer::NativePort});
}

FakePortLayer::~FakePortLayer() {
  // The old links return first, so lookups no longer reach this layer while its windows and ports
  // go away.
  pwports::SetPortLinks(previous_);
  for (HWND w : windows_) pwmessages::DestroyWindow(w);
  for (GrafPtr port : ports_) {
    Ptr p = reinterpret_cast<Ptr>(port);
    // The record handle is read from the port's own memory, so it must be fetched before the port
    // is freed.
    Handle record = GetPortWindowRecord(port);
    if (record) pwml_DisposeHandle(record);
    pwml_DisposePtr(p);
  }
  gLayer = nullptr;
}

GrafPtr FakePortLayer::NewPort() {
  Ptr p = pwml_NewPtrClear(kWindowPortSize);
  p[kPortVisible] = 1;
  auto* port = reinterpret_cast<GrafPtr>(p);
  SetPortWindowRecord(port, pwml_NewHandleClear(int32_t(sizeof(WindowRecord))));
  ports_.push_back(port);
  return port;
}

HWND FakePortLayer::NewWindow(CPWCanvas* canvas) {
  pwmessages::WindowSpec made;
  made.width = 400;
  made.height = 300;
  made.proc = [this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == PWM_GETCANVAS) {
      // A window is registered only after its creation returns, so a lookup arriving during
      // creation answers 0. Otherwise the canvas is written through wp.
      CPWCanvas* c = canvasOfWindow_.count(w) ? canvasOfWindow_[w] : nullptr;
      if (!c) return 0;
      *reinterpret_cast<CPWCanvas**>(wp) = c;
      return 1;
    }
    if (m >= PWM_SHOWCOORDINATES && m <= PWM_STATUSPANE) {
      messages.push_back({w, m, wp, lp});
      return answer;
    }
    return pwmessages::DefWindowProc(w, m, wp, lp);
  };
  const HWND w = pwmessages::CreateNativeWindow(made);
  canvasOfWindow_[w] = canvas;
  windows_.push_back(w);
  return w;
}

void FakePortLayer::Bind(GrafPtr port, HWND window) { windowOfPort_[port] = window; }

std::vector<ReceivedMessage> FakePortLayer::Received(UINT message) const {
  std::vector<ReceivedMessage> out;
  for (const auto& m : messages)
    if (m.message == message) out.push_back(m);
  return out;
}

HWND FakePortLayer::NativeWindow(GrafPtr port) {
  if (!gLayer) return 0;
  const auto it = gLayer->windowOfPort_.find(port);
  return it == gLayer->windowOfPort_.end() ? 0 : it->second;
}

GrafPtr FakePortLayer::NativePort(HWND window) {
  if (!gLayer) return nullptr;
  // If several ports share the window, the first in map order is returned.
  for (const auto& [port, w] : gLayer->windowOfPort_)
    if (w == window) return port;
  return nullptr;
}

Handle NewFakeDocRecord(PWDocumentBridge* bridge) {
  Handle doc = pwml_NewHandleClear(kDocRecordHeaderSize);
  SetDocRecordBridge(doc, bridge);
  return doc;
}

}  // namespace pwfake
