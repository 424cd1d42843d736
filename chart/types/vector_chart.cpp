/*
 * Fills default records for chart types 43, 44 and 50. Each entry point drops the sign of the
 * requested id, builds the record in a zeroed local buffer and copies it to the caller. The type
 * 44 and 50 functions handle just the records that differ and hand the rest to VectorDefaults,
 * which passes ids it does not know to SetDefaultElementAttributes. Axis scales and the default
 * arrow length are read from the current chart, so its counts and frame must be set before those
 * records are requested.
 */
#include "chart/types/vector_chart.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "chart/chart_type_tables.h"
#include "chart/current_chart.h"
#include "chart/engine/axis_scale.h"
#include "chart/engine/data_params.h"
#include "chart/series_fill.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {

// Also caps every copy out of the work buffer: bytes of a longer caller's buffer past 216 stay as
// they were.
constexpr int32_t kWorkSize = 216;  // the largest record filled here: an axis
constexpr uint32_t kChartFlagColourVariant = 0x1000000;

// Anchor 2 (centred), XY mode 1, clockwise angles, no angle offset, length factor 1.
void Options(uint8_t* r, uint32_t bits = kVectorClockwise) {
  PutU16LE(r, 2);
  PutU16LE(r + 2, 1);
  PutU32LE(r + 4, bits);
  PutF64LE(r + 16, 0.0);
  PutF64LE(r + 32, 1.0);
}

enum class AxisRole { kByChart, kOther };

// With kByChart, value and category axes take their scales from the chart's counts and other axes
// use otherFlags with a fixed scale. With kOther, every axis gets that fixed scale. For 5 points,
// a value axis holds 1 at offset 40 and 5 at 56, the reverse of the fixed scale's 10 and 0.
void Axis(uint8_t* r, int16_t axis, bool variant, AxisRole role = AxisRole::kByChart, uint32_t otherFlags = 0x3C04) {
  const double points = CurrentChart().pointCount, series = CurrentChart().seriesCount;
  uint32_t flags;
  if (role == AxisRole::kByChart && IsValueAxis(axis)) {
    // The points run down the page: the first at the top.
    flags = 0xC0000;
    PutF64LE(r + 40, 1.0);
    PutF64LE(r + 56, points);
    PutF64LE(r + 72, 1.0);
    PutU16LE(r + 82, 2);
    PutF64LE(r + 88, points);
    PutF64LE(r + 152, 1.0);
    PutU16LE(r + 146, 1);
  } else if (role == AxisRole::kByChart && IsCategoryAxis(axis)) {
    flags = 0x40008;
    PutF64LE(r + 40, series);
    PutF64LE(r + 56, 1.0);
    PutF64LE(r + 72, 1.0);
    PutU16LE(r + 82, 2);
    PutF64LE(r + 88, 1.0);
    PutF64LE(r + 152, series);
    PutU16LE(r + 146, 1);
  } else {
    flags = otherFlags;
    PutF64LE(r + 40, 10.0);
    PutF64LE(r + 56, 0.0);
    PutF64LE(r + 72, 2.0);
    PutU16LE(r + 82, 4);
    PutF64LE(r + 88, 0.0);
    PutF64LE(r + 152, 10.0);
  }
  // Added after the branches because each of them assigns flags afresh.
  if (axis == 2 || axis == 4) flags |= 0x100;
  PutU32LE(r + 32, flags);
  PutU16LE(r + 108, 0);
  PutU16LE(r + 110, 0);
  PutU16LE(r + 112, 1);
  PutU16LE(r + 174, uint16_t(axis));
  SetDefaultSeriesFill(r, 0);
  // Follows the fill call, so the variant's byte stands whatever that call wrote.
  if (variant) r[3] = 0x70;
}

}  // namespace

PWStatus VectorDefaults(ChartRecordRequest* request) {
  if (!request) return kStatusParamErr;
  const int16_t id = int16_t(request->id < 0 ? -request->id : request->id);
  const bool variant = CurrentChartFlagsWord() & kChartFlagColourVariant;
  std::array<uint8_t, kWorkSize> work{};
  uint8_t* r = work.data();
  switch (id) {
    case 1:
      PutU16LE(r, uint16_t(kVectorChartType));
      PutU32LE(r + 4, 0x2008);
      PutF64LE(r + 8, 1.25);
      PutF64LE(r + 24, 0.25);
      PutU32LE(r + 36, 256);
      PutU32LE(r + 40, 256);
      break;
    case 2:
      Axis(r, request->sub, variant);
      break;
    // The generic defaults go straight into the request's buffer, so this case returns without the
    // copy from the work buffer.
    case 150: {
      const PWStatus s = SetDefaultElementAttributes(request);
      if (s > kStatusOK) return s;
      // The value fills bytes 4 and 5, hence the minimum length of 6; a shorter buffer keeps the
      // generic defaults alone.
      if (request->buffer && request->length >= 6) PutU16LE(static_cast<uint8_t*>(request->buffer) + 4, 1);
      return s;
    }
    case 236:
      SetDefaultSeriesFill(r, 1);
      break;
    case 237: case 238:
      SetDefaultSeriesFill(r, 0);
      if (variant) {
        r[2] = 0x6A;
        r[0] = 3;
        r[3] = 0x70;
      } else {
        r[2] = 0;
        r[0] = 2;
      }
      break;
    case 272:
      SetDefaultSeriesFill(r, 0);
      PutU16LE(r + 6, 128);
      PutU16LE(r + 18, 5);
      PutU16LE(r + 16, 3);
      r[0] = 3;
      if (variant) r[2] = r[3] = 0x6D;
      else r[2] = 1;
      break;
    case kVectorOptionsRecordId:
      // Bytes 8 to 11 stay zero here, while type 44 stores an arrow length in them.
      Options(r);
      break;
    default:
      return SetDefaultElementAttributes(request);
  }
  // A null buffer or a length of zero or less copies nothing and still returns kStatusOK. A length
  // of 20 gets the first 20 bytes, a length of 300 gets 216.
  if (request->buffer && request->length > 0)
    std::memcpy(request->buffer, r, size_t(std::min<int32_t>(request->length, kWorkSize)));
  return kStatusOK;
}

namespace {

// A quarter of the plot frame's shorter side.
int32_t DefaultVectorLength() {
  const LRect f = CurrentChart().entry.frame;
  // Widened to 64 bits before subtracting, so edges far apart cannot overflow.
  const int64_t width = int64_t(f.right) - f.left, height = int64_t(f.bottom) - f.top;
  // The absolute values allow a frame with swapped edges. A frame 400 wide and 300 high gives 300
  // / 4 = 75.
  return int32_t(std::min(std::llabs(width), std::llabs(height)) / 4);
}

// Copies by the same rule as the end of VectorDefaults; r must have kWorkSize readable bytes.
PWStatus Finish(ChartRecordRequest* request, const uint8_t* r) {
  if (request->buffer && request->length > 0)
    std::memcpy(request->buffer, r, size_t(std::min<int32_t>(request->length, kWorkSize)));
  return kStatusOK;
}

// Types 44 and 50 differ from each other in this record only by type number and flags.
void VectorChartRecord(uint8_t* r, int16_t type, uint32_t flags) {
  PutU16LE(r, uint16_t(type));
  PutU32LE(r + 4, flags);
  PutF64LE(r + 8, 1.25);
  PutF64LE(r + 24, 0.25);
  PutU32LE(r + 36, 256);
  PutU32LE(r + 40, 256);
}

}  // namespace

PWStatus XYVectorDefaults(ChartRecordRequest* request) {
  if (!request) return kStatusParamErr;
  const int16_t id = int16_t(request->id < 0 ? -request->id : request->id);
  const bool variant = CurrentChartFlagsWord() & kChartFlagColourVariant;
  std::array<uint8_t, kWorkSize> work{};
  uint8_t* r = work.data();
  switch (id) {
    case 1:
      VectorChartRecord(r, kXYVectorChartType, 0x800188);
      break;
    case 2:
      // Every axis takes the scale of a value axis; type 44's axis records carry no number.
      Axis(r, request->sub, variant, AxisRole::kOther);
      // Must come after Axis, which has just stored request->sub here and needed it to set the
      // flag of axes 2 and 4.
      PutU16LE(r + 174, 0);
      break;
    case 272:
      // The fill follows request->sub, where type 43 passes 0, and the colour variant changes
      // nothing in this record.
      SetDefaultSeriesFill(r, request->sub);
      PutU16LE(r + 6, 128);
      PutU16LE(r + 18, 5);
      PutU16LE(r + 16, 3);
      r[0] = 3;
      break;
    case kVectorOptionsRecordId:
      // The two bits make 0xA. Options does not write offset 8, so the length can be added
      // afterwards.
      Options(r, kVectorClockwise | kVectorScaledMagnitudes);
      PutU32LE(r + 8, uint32_t(DefaultVectorLength()));
      break;
    default:
      return VectorDefaults(request);
  }
  return Finish(request, r);
}

PWStatus RAVectorDefaults(ChartRecordRequest* request) {
  if (!request) return kStatusParamErr;
  const int16_t id = int16_t(request->id < 0 ? -request->id : request->id);
  const bool variant = CurrentChartFlagsWord() & kChartFlagColourVariant;
  std::array<uint8_t, kWorkSize> work{};
  uint8_t* r = work.data();
  switch (id) {
    case 1:
      VectorChartRecord(r, kRAVectorChartType, 0x2088);
      break;
    case 2:
      // Value and category axes scale as in type 43; the other axes differ by lacking flag 0x400.
      Axis(r, request->sub, variant, AxisRole::kByChart, 0x3804);
      break;
    default:
      return VectorDefaults(request);
  }
  return Finish(request, r);
}
