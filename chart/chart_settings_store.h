#pragma once
// The settings of a chart: tagged records in one keyed store, keyed by record id, sub-id and
// sub-sub-id. Positive ids are plain records of the root block; a negative id is a family block
// whose members are keyed by sub (an axis, a series, a title ...); a negative sub inside a family
// is a further block keyed by subsub (the part overrides of member -sub). The record bytes are
// stored with the document, so the layouts below are a stored format.
//
// Every operation works on the current store of the current-chart state unless a store is passed.
#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "toolbox/mactypes.h"

inline constexpr int32_t kChartMaxReadLength = 1000;

struct ChartRecordKey {
  int16_t id;
  int16_t sub;
  int16_t subsub;
};

// The parameter block of one access. blockOffset and level are filled in by the walk: the block
// in which the last key was sought and the key level reached (1 to 3).
struct ChartRecordRequest {
  int16_t id;
  int16_t sub;
  int16_t subsub;
  void* buffer;
  int32_t length;
  int32_t blockOffset;
  int16_t level;
  int16_t flags;
};
inline constexpr int16_t kChartRequestWrite = 0x1;

// Record 1, the chart record.
#pragma pack(push, 1)
struct ChartRecord {
  int16_t chartType;
  int16_t reserved2;
  uint32_t chartFlags;
  double placeFractionH;
  uint8_t reserved16[8];
  double placeFractionV;
  uint8_t reserved32[4];
  int32_t placedWidth;
  int32_t placedHeight;
  int32_t placedTop;
  int32_t placedLeft;
  int32_t placedBottom;
  int32_t placedRight;
  uint8_t reserved60[4];
  int32_t plotHeight;
  int32_t plotWidth;
  uint8_t reserved72[8];
};
#pragma pack(pop)
static_assert(sizeof(ChartRecord) == 80);
static_assert(offsetof(ChartRecord, chartFlags) == 4);
static_assert(offsetof(ChartRecord, placeFractionH) == 8);
static_assert(offsetof(ChartRecord, placeFractionV) == 24);
static_assert(offsetof(ChartRecord, placedWidth) == 36);
static_assert(offsetof(ChartRecord, placedHeight) == 40);
static_assert(offsetof(ChartRecord, placedTop) == 44);
static_assert(offsetof(ChartRecord, plotHeight) == 64);
static_assert(offsetof(ChartRecord, plotWidth) == 68);

// Record 131, the change record: what changed since the chart was last built.
inline constexpr int16_t kChartChangeRecordId = 131;
inline constexpr int32_t kChartChangeRecordSize = 64;
inline constexpr int kChangeWordChartFlags = 0;  // changed bits of record 1's chart flags
inline constexpr int kChangeWordAxisFlags = 1;   // changed bits of record 2's axis flags
inline constexpr int kChangeWordRecord55 = 2;    // changed bits of record 55's word at byte 8
inline constexpr int kChangeWordChart = 4;       // bit 0: the whole chart is to be rebuilt
inline constexpr int kChangeWordBitmap = 5;      // words 5 to 15: one bit per record id
inline constexpr uint32_t kChangeRebuildChart = 0x1;
inline constexpr int32_t kChangeBitmapMaxId = 351;

// The bitmap word and bit of a record id (absolute value); false for ids beyond the bitmap.
bool ChangeBitmapPosition(int32_t id, int* word, uint32_t* bit);

PWStatus AccessChartRecord(ChartRecordRequest* request);
PWStatus SupplyMissingChartRecord(ChartRecordRequest* request);

// 0 found; -1 absent, the buffer holds the defaults; 4021 above 1000 bytes; a failure leaves
// the buffer untouched.
PWStatus GetChartRecord(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length);
// 0 written into an existing record; -1 the record was created. A record never shrinks here.
PWStatus SetChartRecord(int16_t id, int16_t sub, int16_t subsub, const void* buffer,
                        int32_t length);
// Makes sure the record exists, writing its defaults when it does not.
PWStatus DeclareChartRecord(int16_t id, int16_t sub, int16_t subsub, int32_t length);
PWStatus DeleteChartRecord(int16_t id, int16_t sub);

// Handle-valued records. A path ends at the first 0 key.
Handle GetChartRecordHandle(int16_t k1, int16_t k2 = 0, int16_t k3 = 0, int16_t k4 = 0,
                            int16_t k5 = 0);
Handle GetBlockRecordHandle(Handle store, int16_t familyKey);
PWStatus PutChartRecordHandle(Handle data, int16_t k1, int16_t k2 = 0, int16_t k3 = 0,
                              int16_t k4 = 0);
PWStatus EnsureChartRecordFromHandle(int16_t id, Handle data);

// A copy of the store in which the members of the axis-keyed families have axes a and b (and the
// part override blocks -a and -b) exchanged; nil when anything fails.
Handle CopyStoreSwappingKeys(Handle store, int16_t axisA, int16_t axisB);

// Writes the ChartInfo key of a chart part into object record n of the current object list.
PWStatus SetElementInfo(int16_t objectIndex, int16_t id, int16_t sub, int16_t subsub);

int32_t ElementRecordSize(int16_t id);
bool IsAxisKeyedRecord(int16_t id);
