#include "chart/types/sphere_chart.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "chart/chart_type_tables.h"
#include "chart/engine/data_params.h"
#include "chart/series_fill.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

constexpr int32_t kWorkSize = 216;  // the largest record filled here: an axis
constexpr uint32_t kChartFlagColourVariant = 0x1000000;

void Axis(uint8_t* r, int16_t axis, bool variant) {
  PutU32LE(r + 32, 0x3C04u | (axis == 2 || axis == 4 ? 0x100u : 0u));
  PutF64LE(r + 40, 10.0);
  PutF64LE(r + 56, 0.0);
  PutF64LE(r + 72, 2.0);
  PutU16LE(r + 82, 4);
  PutF64LE(r + 88, 0.0);
  PutU16LE(r + 108, 0);
  PutU16LE(r + 110, 0);
  PutU16LE(r + 112, 1);
  PutU16LE(r + 174, uint16_t(axis));
  SetDefaultSeriesFill(r, 0);
  if (variant) r[3] = 112;
}

}  // namespace

PWStatus SphereChartDefaults(ChartRecordRequest* request) {
  if (!request) return kStatusParamErr;
  const int16_t id = int16_t(request->id < 0 ? -request->id : request->id);
  const bool variant = CurrentChartFlagsWord() & kChartFlagColourVariant;
  std::array<uint8_t, kWorkSize> work{};
  uint8_t* r = work.data();
  switch (id) {
    case 1:
      PutU16LE(r, uint16_t(kSphereChartType));
      PutU32LE(r + 4, 0x10198);
      PutF64LE(r + 8, 1.25);
      PutF64LE(r + 24, 0.25);
      PutU32LE(r + 36, 256);
      PutU32LE(r + 40, 256);
      break;
    case 2:
      Axis(r, request->sub, variant);
      break;
    case 152:
      SetDefaultSeriesFill(r, request->sub);
      break;
    case 236:
      SetDefaultSeriesFill(r, 1);
      break;
    case 237: case 238:
      SetDefaultSeriesFill(r, 0);
      if (variant) {
        r[3] = 112;
        r[2] = 106;
      } else {
        r[2] = 0;
        r[0] = 2;
      }
      break;
    case 76: case 243:
      PutU32LE(r + 36, 0);
      r[32] = r[33] = r[34] = 1;
      PutU16LE(r + 58, 1);
      PutU32LE(r + 52, 1);
      break;
    case 98:
      PutU32LE(r, 12);
      PutU16LE(r + 4, 1);
      PutU16LE(r + 6, 1);
      break;
    default:
      return SetDefaultElementAttributes(request);
  }
  if (request->buffer && request->length > 0)
    std::memcpy(request->buffer, r, size_t(std::min<int32_t>(request->length, kWorkSize)));
  return kStatusOK;
}
