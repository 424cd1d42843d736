#include "views/drawing_wnd_input.h"

#include <array>

#include "platform/input/input.h"

namespace {

struct InputState {
  int32_t zoomMode = kZoomToolOff;
  PendingChartPlacement placement;
};

InputState& State() {
  static InputState state;
  return state;
}

constexpr std::array<int16_t, kToolLast> kToolCodes{0, 255, 77, 29, 3, 2, 6, 39, 5, 7, 9, 4, 44, 45, 46, 47};

}  // namespace

int16_t ToolCode(int tool) {
  if (tool < 1 || tool > kToolLast) return kNoToolCode;
  return kToolCodes[size_t(tool - 1)];
}

int ToolFromCode(int code) {
  switch (code) {
    case 0: return 1;
    case 2: return 6;
    case 3: return 5;
    case 4: return 12;
    case 5: return 9;
    case 6: return 7;
    case 7: return 10;
    case 9: return 11;
    case 29: return 4;
    case 39: return 8;
    case 44: return 13;
    case 45: return 14;
    case 46: return 15;
    case 47: return 16;
    case 77: return 3;
    default: return 0;
  }
}

int32_t GetZoomToolMode() { return State().zoomMode; }
void SetZoomToolMode(int32_t mode) { State().zoomMode = mode; }

void ResetDrawingWndInputState() { State() = InputState{}; }
