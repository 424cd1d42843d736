#include "data/cell_color.h"

namespace {

// The single-precision values of 65535 / 10000 and 10000 / 255, multiplied in double
// precision: the products land where the stored colours expect them.
constexpr double kToColorRef = double(6.5535f);
constexpr double kToCellColor = double(10000.0f / 255.0f);

uint32_t ChannelByte(int16_t channel) {
  const int32_t v = int32_t(double(channel) * kToColorRef);
  return (uint32_t(v) & 0xFFFF) >> 8;
}

int16_t ChannelWord(uint32_t byte) { return int16_t(int32_t(double(byte & 0xFF) * kToCellColor)); }

}  // namespace

void CellColorToColorRef(const CellColor* in, COLORREF* out) {
  *out = ChannelByte(in->red) | (ChannelByte(in->green) << 8) | (ChannelByte(in->blue) << 16) |
         0x02000000u;
}

void ColorRefToCellColor(const COLORREF* in, CellColor* out) {
  *out = CellColor{};
  out->red = ChannelWord(*in);
  out->green = ChannelWord(*in >> 8);
  out->blue = ChannelWord(*in >> 16);
}
