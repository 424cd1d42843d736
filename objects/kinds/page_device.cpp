/*
 * Supplies what page devices share: a rotation matrix in points, a default frame for turned text
 * built from the device's own steps, and the slot for the output's device maker. Until a maker is
 * installed, asking for a device gives null.
 */
#include "objects/kinds/page_device.h"

#include <algorithm>

#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "platform/gdiplus/gdiplus.h"

namespace pwkinds {

namespace {
OutputDeviceMaker gMaker = nullptr;
constexpr int32_t kTextFrameShift = 1024;  // four points
}  // namespace

void TurnAboutPixels(float angle, float x, float y, float out[6]) {
  // At 96 dots per inch pixel 96 becomes point 72; the floor of 1 prevents a division by zero.
  const float toPoints = 72.0f / float(std::max<int32_t>(1, GetScreenDpiX()));
  pwgdiplus::Matrix m;
  m.RotateAt(angle, pwgdiplus::PointF(x * toPoints, y * toPoints));
  m.GetElements(out);
}

bool PageDevice::TextFrame(GrafPtr port, const ObjectRecord* record, const LRect& textRect, int16_t angle) {
  if (Begin(record, ObjectNames{"Rect", "Rect"}, true) == PaintMode::None) return false;
  Comment("Set rotation matrix");
  Save();
  Rect px{};
  LRectToRect(port, &textRect, &px, Point{0, 0});
  float m[6];
  TurnAboutPixels(float(angle), (float(px.left) + float(px.right)) / 2, (float(px.top) + float(px.bottom)) / 2, m);
  Concat(m);
  LRect t = textRect;
  // Shifted after the matrix is in force, so left means left along the turned text.
  OffsetLRect(&t, -kTextFrameShift, 0);
  Rectangle(t);
  Paint();
  Restore();
  Comment("End, set rotation matrix");
  End();
  return true;
}

OutputDeviceMaker SetOutputDeviceMaker(OutputDeviceMaker maker) {
  const OutputDeviceMaker old = gMaker;
  gMaker = maker;
  return old;
}

std::unique_ptr<PageDevice> MakeOutputDevice(int16_t message, GrafPtr port, uint32_t page) {
  return gMaker ? gMaker(message, port, page) : nullptr;
}

}  // namespace pwkinds
