#include "objects/kinds/page_device.h"

namespace pwkinds {

namespace {
OutputDeviceMaker gMaker = nullptr;
}  // namespace

OutputDeviceMaker SetOutputDeviceMaker(OutputDeviceMaker maker) {
  const OutputDeviceMaker old = gMaker;
  gMaker = maker;
  return old;
}

std::unique_ptr<PageDevice> MakeOutputDevice(int16_t message, GrafPtr port, uint32_t page) {
  return gMaker ? gMaker(message, port, page) : nullptr;
}

}  // namespace pwkinds
