#pragma once
// Part overrides: what the user gave one part of a chart element (one label, one title, one
// legend entry) on its own, a drag offset and text-style fields, kept in the chart's settings
// store and laid over the element's data each time the part's data is read, so that they survive
// every rebuild.
//
// A part is (kind key, sub, index); the kind key is the element's family key (negative). Its
// record lives in the kind's block, in the nested block -sub, under the index:
//   mask (uint32; bit 31 an offset, bit 30 style fields, bits 0-29 which fields), the style
//   (32 bytes, the first 32 bytes of the element's text style), offset flags (int32, bit 0 the
//   offsets are valid), horizontal and vertical offset (int32, page units).
// A record with style fields only may be stored as its first 36 bytes.
//
// The parts of the hierarchy charts (type 37: kinds 11 and 142; type 31: kinds 145, 225 to 228,
// 240, 247, 248, 250, 251) keep their records in a tree in the kind's nested block -1: record 1
// the nodes (int16 next sibling, first child, record slot; node 0 the root), record 2 the
// 48-byte records (the first record's second int32 counts the slots, a free slot has -1 for its
// offset flags). The path of part n comes from the hierarchy record 215: int16 level count L,
// then per part L int16 positions among its siblings, level by level, -1 past the part's level.
#include <cstddef>
#include <cstdint>

#include "chart/chart_settings_store.h"
#include "core/page_point_rect.h"
#include "core/status.h"
#include "toolbox/mactypes.h"

inline constexpr int32_t kPartOverrideSize = 48;
inline constexpr int32_t kPartOverrideShortSize = 36;
inline constexpr uint32_t kOverrideOffset = 0x80000000u;
inline constexpr uint32_t kOverrideStyle = 0x40000000u;
inline constexpr uint32_t kOverrideFieldBits = 0x3FFFFFFFu;
inline constexpr uint32_t kOverrideChangingBits = 0x6CFFFB2Eu;
inline constexpr int32_t kOverrideOffsetValid = 0x1;
inline constexpr int16_t kHierarchyRecordId = 215;
inline constexpr int32_t kOverrideTreeGrowth = 5;
// Set in a request's flags when the element carries only the style fields its mask names.
inline constexpr int16_t kRequestPartialStyle = 0x4;

// Style field bits.
inline constexpr uint32_t kOverrideAllText = 0x400000;
inline constexpr uint32_t kOverrideFont = 0x100;
inline constexpr uint32_t kOverrideSize = 0x200;
inline constexpr uint32_t kOverrideByte5 = 0x400;
inline constexpr uint32_t kOverrideBold = 0x800;  // then one bit for each face bit up to 64
inline constexpr uint32_t kOverridePlain = 0x40000;
inline constexpr uint32_t kOverrideAlignment = 0x80000;
inline constexpr uint32_t kOverrideWord6 = 0x100000;
inline constexpr uint32_t kOverrideShadow = 0x200000;
inline constexpr uint32_t kOverrideColour = 0x800000;
inline constexpr uint32_t kOverrideExchangedA = 0x1000000;
inline constexpr uint32_t kOverrideExchangedB = 0x2000000;
inline constexpr uint32_t kOverrideByte25 = 0x10000000;

#pragma pack(push, 1)
struct PartOverrideRecord {
  uint32_t mask;
  uint8_t style[32];
  int32_t offsetFlags;
  int32_t offsetH;
  int32_t offsetV;
};
#pragma pack(pop)
static_assert(sizeof(PartOverrideRecord) == kPartOverrideSize);
static_assert(offsetof(PartOverrideRecord, style) == 4 && offsetof(PartOverrideRecord, offsetFlags) == 36 &&
              offsetof(PartOverrideRecord, offsetH) == 40 && offsetof(PartOverrideRecord, offsetV) == 44);

// Copies the style fields the mask names (nothing without kOverrideStyle); toOverride says the
// direction, for the two fields the element and the override keep in exchanged places.
void CopyOverrideStyle(uint8_t* destination, const uint8_t* source, uint32_t mask, bool toOverride);
// Adds the offsets to the element's position fields as the kind (magnitude) keeps them.
void ApplyPartOffset(int16_t kind, void* element, int32_t length, int32_t dh, int32_t dv);
bool IsHierarchyKind(int16_t kind);

// The part's record (zeros past a short one); false without one.
bool GetPartOverride(Handle store, int16_t kindKey, int16_t sub, int16_t index, PartOverrideRecord* out);
bool GetPartOverrideMask(uint32_t* mask, int16_t kindKey, int16_t sub, int16_t index);
// Called when element data is read at level 2 with a part number.
void ApplyPartOverride(ChartRecordRequest* request);
// The element: id the kind key, sub, subsub the index, buffer its data (the style first).
PWStatus SetPartStyleOverride(const ChartRecordRequest* element, uint32_t mask, int16_t set);
PWStatus AddPartOffset(const ChartRecordRequest* element, const LPoint* offset);
void ClearPartOffsets(Handle store, int16_t kind, int16_t sub);
void ClearAxisPartOffsets(Handle store);
// Hands every used record of a hierarchy kind's tree to the settings copy; the first failure.
PWStatus CopyPartOverrides(Handle store, int16_t kind, Handle destination);
