/*
 * Checks the tree records by size and by turning stored bytes from one layout into another.
 * AllRecords builds the size table that both the size test and the cut test hand to shared
 * helpers, so a row added there gets both checks. The last test pairs hand-written Mac bytes with
 * the common-file bytes of the same values and sends each pair through ExpectTrip.
 */
#include "translate/records/tree_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/translate/hex.h"
#include "tests/translate/record_samples.h"
#include "tests/translate/record_tables.h"

using namespace PWIO;
using namespace pwtest::samples;

namespace {

std::vector<SizedRecord> AllRecords() {
  // The first three sizes match the padded bytes in the trips below, the last one the Mac bytes.
  // TreeLimitClass is 2 + 8 * 4 + 2 = 36 in the Mac layout and 40 in the other, where two fillers
  // follow each of its 2-byte values.
  return {
      // Alignment 2: not filled up to 4.
      Sized<TreeNodeClass>("TreeNodeClass", 4, 4, 4, 4),
      Sized<tXTreeNodeClass>("tXTreeNodeClass", 6, 6, 6, 6),
      Sized<TreeLineClass>("TreeLineClass", 40, 40, 40, 32),
      Sized<TreeTextClass>("TreeTextClass", 36, 36, 36, 30),
      Sized<TreeBoxClass>("TreeBoxClass", 8, 8, 8, 8),
      Sized<TreeBoxGraphicClass>("TreeBoxGraphicClass", 40, 40, 40, 34),
      Sized<TreeBoxOffsetClass>("TreeBoxOffsetClass", 8, 8, 8, 8),
      Sized<TreeBarClass>("TreeBarClass", 32, 32, 32, 26),
      Sized<TreeLimitClass>("TreeLimitClass", 40, 40, 40, 36),
      Sized<TreeLevelInfoClass>("TreeLevelInfoClass", 28, 28, 28, 26),
  };
}

TEST(TreeRecords, MeasuredSizesPerImage) { pwtest::ExpectSizes(AllRecords()); }

TEST(TreeRecords, StoredBytesCutAnywhereFailAsACutRecord) {
  pwtest::ExpectCutsFail(AllRecords());
}

TEST(TreeRecords, EachStreamTakesItsLayout) {
  // Each row holds a name, the call, the Mac bytes and the common-file bytes. Some values are
  // negative, so a missed byte reversal shows: FF FF FF F6, which is -10, has to come out as F6 FF
  // FF FF.
  const Trip trips[] = {
      {"TreeNodeClass", ByClass<TreeNodeClass>(), HexBytes("00 01 FF FE"), HexBytes("01 00 FE FF"),
       {}},
      {"tXTreeNodeClass", ByClass<tXTreeNodeClass>(), HexBytes("00 01 00 02 80 00"),
       HexBytes("01 00 02 00 00 80"), {}},
      // The i32 follows the five i16 at 10 in the Mac layout, at 12 in the PC layout.
      {"TreeLevelInfoClass", ByClass<TreeLevelInfoClass>(),
       HexBytes("00 01 00 02 00 03 00 04 00 05 00 00 00 06 00 00 00 07 00 08 00 09 "
                "FF FF FF F6"),
       HexBytes("01 00 02 00 03 00 04 00 05 00 FB FB 06 00 00 00 07 00 00 00 08 00 09 00 "
                "F6 FF FF FF"),
       {}},
      {"TreeLimitClass", ByClass<TreeLimitClass>(),
       HexBytes("00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 "
                "00 00 00 06 00 00 00 07 00 00 00 08 00 00 00 09 00 0A"),
       HexBytes("01 00 BB BB 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 "
                "06 00 00 00 07 00 00 00 08 00 00 00 09 00 00 00 0A 00 BB BB"),
       {}},
      // Only the nested element changes length.
      {"TreeLineClass", ByClass<TreeLineClass>(),
       Concat({kMacElement, HexBytes("00 00 01 02 00 03")}),
       Concat({kPCElement, HexBytes("02 01 00 00 03 00 BB BB")}), {}},
      {"TreeBoxGraphicClass", ByClass<TreeBoxGraphicClass>(),
       Concat({kMacElement, HexBytes("00 00 00 01 FF FF FF FF")}),
       Concat({kPCElement, HexBytes("01 00 00 00 FF FF FF FF")}), {}},
      {"TreeBarClass", ByClass<TreeBarClass>(), kMacElement, kPCElement, {}},
  };
  for (const Trip& t : trips) pwtest::ExpectTrip(t);
}

}  // namespace
