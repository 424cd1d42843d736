#pragma once
// A stand-in port layer for core tests: 156-byte window ports with a window record, bound to
// headless native windows that answer the canvas lookup and record the private messages they get.
#include <map>
#include <vector>

#include "core/port_links.h"
#include "model/canvas.h"
#include "core/document_bridge.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

namespace pwfake {

struct ReceivedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class FakePortLayer {
 public:
  FakePortLayer();   // installs itself as the port links
  ~FakePortLayer();  // destroys its windows, frees its ports and puts the old links back
  FakePortLayer(const FakePortLayer&) = delete;
  FakePortLayer& operator=(const FakePortLayer&) = delete;

  // A cleared window port with a new cleared window record; visible.
  GrafPtr NewPort();
  // A headless window whose lookup answers the canvas (nil: answers 0).
  HWND NewWindow(CPWCanvas* canvas = nullptr);
  void Bind(GrafPtr port, HWND window);
  // The answer windows give to the private messages other than the lookup.
  LRESULT answer = 0;

  std::vector<ReceivedMessage> messages;
  std::vector<ReceivedMessage> Received(UINT message) const;

 private:
  static HWND NativeWindow(GrafPtr port);
  static GrafPtr NativePort(HWND window);

  pwports::PortLinks previous_;
  std::map<GrafPtr, HWND> windowOfPort_;
  std::map<HWND, CPWCanvas*> canvasOfWindow_;
  std::vector<GrafPtr> ports_;
  std::vector<HWND> windows_;
};

// A cleared DocRecord header (2008 bytes) with the bridge set; disposed by the caller.
Handle NewFakeDocRecord(PWDocumentBridge* bridge);

}  // namespace pwfake
