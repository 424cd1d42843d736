/*
 * Tests the thinning of point lists and the byte swapping of symbol-series records against
 * expected results. Polygon and Points turn a list of points into a stored block and back, and the
 * thinning table runs on two layouts, each with its own offset for the points. SymbolSeries builds
 * the same record in either byte order, so the swapped big-endian one can be compared with its
 * twin byte for byte.
 */
#include "objects/point_lists.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

struct P {
  int32_t v, h;
  bool operator==(const P&) const = default;
};

std::vector<uint8_t> Polygon(const std::vector<P>& points, int offset) {
  // The 0xAB filler remains in any bytes between the count and the points, so a stray write there
  // can be caught.
  std::vector<uint8_t> b(static_cast<size_t>(offset) + 8 * points.size(), 0xAB);
  pwbytes::PutU16LE(b.data(), uint16_t(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    pwbytes::PutU32LE(b.data() + offset + 8 * i, uint32_t(points[i].v));
    pwbytes::PutU32LE(b.data() + offset + 8 * i + 4, uint32_t(points[i].h));
  }
  return b;
}

std::vector<P> Points(const std::vector<uint8_t>& b, int offset) {
  std::vector<P> out;
  // The count is read from the block, so after thinning just the points that remain are returned.
  for (int i = 0; i < pwbytes::GetI16LE(b.data()); ++i)
    out.push_back({pwbytes::GetI32LE(b.data() + offset + 8 * i),
                   pwbytes::GetI32LE(b.data() + offset + 8 * i + 4)});
  return out;
}

TEST(PointLists, Thinning) {
  struct Case {
    const char* name;
    std::vector<P> in, out;
  };
  const Case cases[] = {
      {"two points stay", {{0, 0}, {0, 10}}, {{0, 0}, {0, 10}}},
      {"a close point goes", {{0, 0}, {100, 100}, {0, 1000}, {500, 1000}},
       {{0, 0}, {0, 1000}, {500, 1000}}},
      {"a straight run keeps its ends", {{0, 0}, {300, 300}, {600, 600}, {900, 900}, {900, 0}},
       {{0, 0}, {900, 900}, {900, 0}}},
      {"a turn back is no straight run", {{0, 0}, {0, 1000}, {0, 500}}, {{0, 0}, {0, 1000}, {0, 500}}},
      {"the last point stays however close", {{0, 0}, {0, 1000}, {10, 1000}},
       {{0, 0}, {0, 1000}, {10, 1000}}},
      {"one point less than a point away", {{0, 0}, {0, 255}, {0, 2000}, {3000, 0}},
       {{0, 0}, {0, 2000}, {3000, 0}}},
  };
  // The point 100,100 lies about 141 from the one before it and goes, as does 0,255 at a distance
  // of 255; 10,1000 is nearer still, at 10, but stays because it is last.
  for (const Case& c : cases) {
    auto b = Polygon(c.in, kPolygonPointsOffset);
    EXPECT_EQ(ThinPointList(b.data()), int16_t(c.out.size())) << c.name;
    EXPECT_EQ(Points(b, kPolygonPointsOffset), c.out) << c.name;
    EXPECT_EQ(b[2], 0xAB) << c.name;  // the spare bytes stay
    auto v4 = Polygon(c.in, kPolygonV4PointsOffset);
    ThinPointListV4(v4.data());
    EXPECT_EQ(Points(v4, kPolygonV4PointsOffset), c.out) << c.name;
  }
}

// A symbol-series record as stored on a big-endian machine and as its little-endian twin: the
// header is a flags word, the entries fill the rest of the handle.
std::vector<uint8_t> SymbolSeries(uint32_t flags, int entries, bool bigEndian) {
  std::vector<uint8_t> b(4 + 20 * size_t(entries) + 3, 0);
  auto put16 = bigEndian ? pwbytes::PutU16BE : pwbytes::PutU16LE;
  auto put32 = bigEndian ? pwbytes::PutU32BE : pwbytes::PutU32LE;
  put32(b.data(), flags);
  for (int i = 0; i < entries; ++i) {
    uint8_t* e = b.data() + 4 + 20 * i;
    // Entry 0 has 0x0102 for k = 2, stored as 01 02 in the big-endian record and 02 01 in its
    // twin.
    for (int k = 0; k < 4; ++k) put16(e + 2 * k, uint16_t(0x0100 * (i + 1) + k));
    for (int k = 0; k < 4; ++k) e[8 + k] = uint8_t(0xA0 + k);  // not converted
    put32(e + 12, uint32_t(-0x12345 * (i + 1)));
    put32(e + 16, uint32_t(0x01020304 + i));
  }
  b[b.size() - 3] = 0x5A;  // bytes short of an entry stay as they are
  return b;
}

TEST(PointLists, ABigEndianSymbolSeriesReadsAsItsLittleEndianTwin) {
  struct Case {
    uint32_t flags;
    int entries;
  };
  for (const Case c : {Case{0, 3}, Case{2, 2}, Case{3, 1}, Case{0, 0}}) {
    const auto stored = SymbolSeries(c.flags, c.entries, true);
    Handle h = nullptr;
    ASSERT_EQ(pwml_PtrToHand(stored.data(), &h, Size(stored.size())), 0);
    EXPECT_TRUE(SwapSymbolSeriesRecord(h)) << c.flags << " " << c.entries;
    const std::vector<uint8_t> got(*h, *h + stored.size());
    EXPECT_EQ(got, SymbolSeries(c.flags, c.entries, false)) << c.flags << " " << c.entries;
    pwml_DisposeHandle(h);
  }
  // Three bytes cannot hold the four-byte flags word, so the swap must refuse.
  Handle tiny = pwml_NewHandleClear(3);
  EXPECT_FALSE(SwapSymbolSeriesRecord(tiny));
  pwml_DisposeHandle(tiny);
}

}  // namespace
