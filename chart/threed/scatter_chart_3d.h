#pragma once
// The 3D scatter charts: type 16 puts a symbol (a one-character text laid in the box) at every
// XYZ point, with a drop line to the floor or a back wall, in depth order along one axis; type
// 23 joins each series' points by lines clipped to the box.
#include <cstddef>
#include <cstdint>

#include "chart/threed/threed_objects.h"
#include "chart/threed/view3d.h"
#include "core/fill_handle.h"
#include "core/status.h"

struct ChartRecordRequest;

inline constexpr int16_t kScatter3DType = 16;
inline constexpr int16_t kLineScatter3DType = 23;
inline constexpr int16_t kSymbolRecord3D = -21;
inline constexpr int32_t kSymbolRecord3DSize = 40;
inline constexpr int32_t kSymbolCodeField = 8;
inline constexpr int32_t kSymbolBaseDirectionField = 34;
inline constexpr int32_t kSymbolUpDirectionField = 36;
inline constexpr int32_t kSymbolDropLineField = 38;
inline constexpr int16_t kDropLineRecord = -67;
inline constexpr int16_t kSeriesLineRecord3D = -60;
inline constexpr int16_t kDropToFloor = 0x4, kDropToYMin = 0x1, kDropToXMin = 0x2;
inline constexpr int32_t kScatterEntryBlock = 3600;
inline constexpr uint32_t kScatterSymbolFlags = 0x420;
inline constexpr uint32_t kScatterSymbolLaidFlags = 0x40 | 0x10000000;

extern const int16_t kScatterCarriedParts[];
extern const int16_t kLineScatterCarriedParts[];

#pragma pack(push, 1)
struct ScatterEntry {
  int16_t flags;  // kScatterBelowEye
  uint8_t reserved2[6];
  double key;
  int16_t point;
  int16_t series;
  uint8_t reserved20[4];
  double x;
  uint8_t xPad[8];
  double y;
  uint8_t yPad[8];
  double z;
  uint8_t zPad[8];
};
#pragma pack(pop)
static_assert(sizeof(ScatterEntry) == 72);
static_assert(offsetof(ScatterEntry, key) == 8 && offsetof(ScatterEntry, point) == 16 &&
              offsetof(ScatterEntry, series) == 18 && offsetof(ScatterEntry, x) == 24 &&
              offsetof(ScatterEntry, y) == 40 && offsetof(ScatterEntry, z) == 56);
inline constexpr int16_t kScatterBelowEye = 0x2;

enum class ScatterAxis { kX, kY, kZ };

PWStatus Draw3DScatter();
PWStatus Draw3DLineScatter();
PWStatus Default3DScatterRecord(ChartRecordRequest* request);
PWStatus Default3DLineScatterRecord(ChartRecordRequest* request);

PWStatus Make3DScatterSymbols();
ScatterAxis ScatterSortAxis();
// The plotted points in drawing order; the caller disposes the handle.
PWStatus BuildScatterPointList(FillHandleControl* entries);
int32_t CompareScatterEntries(const ScatterEntry& i, const ScatterEntry& j);
void SwapScatterEntries(ScatterEntry* i, ScatterEntry* j);
PWStatus MakeDropLine(const ScatterEntry& entry, const uint8_t* symbolRecord);
// What one build's symbols share: the user's locale, read once, and the last measured symbols.
struct SymbolContext3D {
  uint32_t locale = 0;
  struct Measured {
    int16_t font, code;
    int8_t size;
    int32_t width, height;
  } measured[8] = {};
  int32_t count = 0;
};
PWStatus Make3DSymbol(const ScatterEntry& entry, const uint8_t* symbolRecord, SymbolContext3D* context = nullptr);
PWStatus Make3DScatterLines();
// P moved towards Q onto the faces of the box that the region code names.
Point3D ClipToBox3D(uint32_t code, const Point3D& p, const Point3D& q);
