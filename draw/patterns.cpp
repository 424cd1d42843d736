#include "draw/patterns.h"

#include <cstring>

#include "core/core_startup.h"
#include "platform/resources/resources.h"

int16_t gPenHasPattern = 0;

namespace {

constexpr uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// The tints of the solid and gray patterns 3 to 10.
constexpr uint8_t kLowTints[8] = {32, 28, 24, 20, 16, 12, 8, 4};

}  // namespace

void LoadPatternTable() {
  if (gPatternTable) return;
  gPatternTable = pwml_NewHandleClear(kPatternTableSize);
  if (!gPatternTable) return;
  uint8_t* table = reinterpret_cast<uint8_t*>(*gPatternTable);
  const auto first = pwresources::LoadResourceBytes(QStringLiteral("PATTERN_TABLE"), 383);
  if (!first) return;
  for (int i = 0; i < 8; ++i) table[(2 + i) * kPatternEntrySize + 8] = kLowTints[i];
  for (int n = 0; n < 33 && 2 + 8 * (n + 1) <= first->size(); ++n)
    std::memcpy(table + n * kPatternEntrySize, first->constData() + 2 + 8 * n, 8);
  const auto tints = pwresources::LoadResourceBytes(QStringLiteral("PATTERN_TABLE"), 399);
  if (!tints) return;
  for (int k = 0; k < 30 && 10 + 8 * (k + 1) <= tints->size(); ++k) {
    uint8_t* entry = table + (33 + k) * kPatternEntrySize;
    std::memcpy(entry, tints->constData() + 10 + 8 * k, 8);
    entry[8] = uint8_t(k + 1);
  }
}

bool LoadDashTable() {
  if (gDashTable) return true;
  const auto bytes = pwresources::LoadResourceBytes(QStringLiteral("DASHES_TABLE"), 503);
  if (!bytes) return false;
  gDashTable = pwml_NewHandle(Size(bytes->size()));
  if (!gDashTable) return false;
  std::memcpy(*gDashTable, bytes->constData(), size_t(bytes->size()));
  return true;
}

void GetPatternByIndex(int16_t n, Pattern* out) {
  // Before the table is loaded every number reads as pattern 3, which is solid by definition.
  if (!gPatternTable || !*gPatternTable) {
    std::memcpy(out->pat, kSolid, 8);
    return;
  }
  if (n < 1 || n > 64) n = 3;
  pwml_BlockMove(*gPatternTable + (n - 1) * kPatternEntrySize, out->pat, 8);
}

int16_t SetPenPatternByIndex(int16_t n) {
  Pattern pat{};
  GetPatternByIndex(n, &pat);
  pwml_PenPat(&pat);
  gPenHasPattern = n > 3;
  return n > 1;
}

int16_t GetPatternTintIndex(int16_t n) {
  if (n < 34 || n > 64 || !gPatternTable || !*gPatternTable) return 0;
  const uint8_t tint = uint8_t((*gPatternTable)[(n - 1) * kPatternEntrySize + 8]);
  return tint ? int16_t(33 - tint) : 0;
}
