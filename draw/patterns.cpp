#include "draw/patterns.h"

#include <cstring>

#include "core/core_startup.h"
#include "platform/resources/resources.h"

int16_t gPenHasPattern = 0;

namespace {

constexpr uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
// The tints of the solid and gray patterns 3 to 10.
constexpr uint8_t kLowTints[8] = {32, 28, 24, 20, 16, 12, 8, 4};

// The tables made here and the Toolbox start they were made in: one kept across a restart of the
// Toolbox names a block of a heap that is gone, so it is forgotten (never disposed) and made again.
Handle gMadePatterns = nullptr, gMadeDashes = nullptr;
int32_t gPatternsGeneration = 0, gDashesGeneration = 0;

bool Stale(Handle table, Handle made, int32_t generation) {
  return table && table == made && generation != pwml_HeapGeneration();
}

Handle PatternTable() {
  if (!gPatternTable || Stale(gPatternTable, gMadePatterns, gPatternsGeneration))
    gPatternTable = gMadePatterns = nullptr;
  return gPatternTable;
}

}  // namespace

void LoadPatternTable() {
  if (PatternTable()) return;
  gPatternTable = pwml_NewHandleClear(kPatternTableSize);
  if (!gPatternTable) return;
  gMadePatterns = gPatternTable;
  gPatternsGeneration = pwml_HeapGeneration();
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
  if (!gDashTable || Stale(gDashTable, gMadeDashes, gDashesGeneration)) gDashTable = gMadeDashes = nullptr;
  if (gDashTable) return true;
  const auto bytes = pwresources::LoadResourceBytes(QStringLiteral("DASHES_TABLE"), 503);
  if (!bytes) return false;
  gDashTable = pwml_NewHandle(Size(bytes->size()));
  if (!gDashTable) return false;
  gMadeDashes = gDashTable;
  gDashesGeneration = pwml_HeapGeneration();
  std::memcpy(*gDashTable, bytes->constData(), size_t(bytes->size()));
  return true;
}

void GetPatternByIndex(int16_t n, Pattern* out) {
  // Before the table is loaded every number reads as pattern 3, which is solid by definition.
  Handle table = PatternTable();
  if (!table || !*table) {
    std::memcpy(out->pat, kSolid, 8);
    return;
  }
  if (n < 1 || n > 64) n = 3;
  pwml_BlockMove(*table + (n - 1) * kPatternEntrySize, out->pat, 8);
}

int16_t SetPenPatternByIndex(int16_t n) {
  Pattern pat{};
  GetPatternByIndex(n, &pat);
  pwml_PenPat(&pat);
  gPenHasPattern = n > 3;
  return n > 1;
}

int16_t GetPatternTintIndex(int16_t n) {
  Handle table = PatternTable();
  if (n < 34 || n > 64 || !table || !*table) return 0;
  const uint8_t tint = uint8_t((*table)[(n - 1) * kPatternEntrySize + 8]);
  return tint ? int16_t(33 - tint) : 0;
}
