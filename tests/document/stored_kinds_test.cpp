/*
 * Checks the byte-order converter kind by kind, comparing the records it converts in place with
 * records built here. Rows describes each record by its fields, Build turns a row into a stored
 * image and the host-order image expected from it, and the fixture passes the stored one through
 * ByteOrderDispatch. The converter keeps state between calls, so the fixture resets it and runs
 * three setup selectors before each test. The later tests cover unusual sizes, counts and offsets
 * that overrun the record, layouts chosen by an object kind, and conversions that change more than
 * byte order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "document/byte_order.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

using namespace pwbyteorder;
using Bytes = std::vector<uint8_t>;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

// A converted field: count items of size bytes from off (a float is 2 x 2, a double 2 x 4).
struct F {
  int off, size, count = 1;
};

// One converter call with its expected outcome: kind, version, count and objectKind are arguments
// of the call, and size is the length of the record handed over. A byte named in none of fields,
// zeroed and stored must come out as it went in.
struct Row {
  std::string name;
  int16_t kind;
  int16_t version;
  int32_t count;
  int size;
  std::vector<F> fields;
  std::function<void(uint8_t*)> host;  // counts, offsets and flags in host order
  std::vector<F> zeroed = {};          // bytes the converter clears (size = length)
  int16_t objectKind = 0;
  std::vector<std::pair<int, uint8_t>> stored = {};  // bytes that differ before conversion
};

// The host-order record from a filler pattern and the row's values; the stored record reverses
// each listed field of it.
void Build(const Row& r, Bytes* host, Bytes* stored) {
  host->assign(size_t(r.size), 0);
  // Neighbouring bytes differ by 7 modulo 256, so a field that is wrongly reversed, or wrongly
  // left alone, shows in the comparison. Bytes 0 and 1 are 3 and 10, so a 2-byte field at 0 is
  // stored as 10, 3.
  for (int i = 0; i < r.size; ++i) (*host)[size_t(i)] = uint8_t(i * 7 + 3);
  // The row's values go in before the copy, so the stored image gets the same counts and offsets,
  // reversed with the other listed fields.
  if (r.host) r.host(host->data());
  *stored = *host;
  // Each item is reversed on its own: {132, 2, 4} swaps the pairs at 132, 134, 136 and 138. Fields
  // of a row must not overlap, because a field listed twice would be turned back to host order.
  for (const F& f : r.fields)
    for (int i = 0; i < f.count; ++i)
      std::reverse(stored->begin() + f.off + i * f.size, stored->begin() + f.off + (i + 1) * f.size);
  // Cleared in the host image only. The stored image keeps its filler there, so the row passes
  // only if the converter writes the zeros itself.
  for (const F& z : r.zeroed) std::fill_n(host->begin() + z.off, z.size, 0);
  // Applied after the reversal, so these bytes stand in the stored image exactly as the row gives
  // them.
  for (const auto& [off, b] : r.stored) (*stored)[size_t(off)] = b;
}

// The list is taken by value, so shifting it leaves the caller's offsets alone. Style(16), for
// example, gives a 2-byte field at 22 and two more at 26 and 28.
std::vector<F> At(int base, std::vector<F> fields) {
  for (F& f : fields) f.off += base;
  return fields;
}
// Keeps the order of the parts. The version 34 rows rely on this when they drop the last field of
// a joined list.
std::vector<F> Join(std::initializer_list<std::vector<F>> parts) {
  std::vector<F> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// The style templates over 32 (new) or 26 (old) bytes: -4 and -6, their old forms alike.
std::vector<F> Style(int base) { return At(base, {{6, 2}, {10, 2, 2}}); }
std::vector<F> Line(int base) { return At(base, {{0, 2}, {6, 2, 2}, {10, 4}}); }

// Sizes written as sums are a header plus its entries: 2008 + 224 is one entry of 224 bytes after
// 2008 bytes, which is why the count is 1. The loop near the end finds two rows by their full
// names, so renaming those rows would silently lose the version 34 cases.
std::vector<Row> Rows() {
  std::vector<Row> rows;
  // Kind 1, one sheet entry; the header template's region is left zero.
  rows.push_back({"document record", 1, 50, 1, 2008 + 224,
                  Join({{{128, 4}, {132, 2, 4}, {148, 4}, {152, 4}, {156, 4}, {160, 2}, {162, 2},
                         {1904, 2}, {1908, 4, 6}, {1932, 2, 5}, {1944, 4}, {1948, 4}, {1960, 4}},
                        At(2008, {{128, 2}, {132, 4, 5}, {152, 2}, {158, 2, 5}, {168, 4, 2},
                                  {176, 4, 4}, {192, 4}, {216, 4}, {222, 2}})}),
                  [](uint8_t* p) { std::memset(p + 224, 0, 716); },
                  {{2008 + 196, 16}, {2008 + 212, 2}}});
  rows.push_back({"document record, old", 1, 40, 1, 1868 + 1134,
                  Join({{{32, 4}, {36, 2, 4}, {52, 4, 4}, {68, 2}, {70, 2}, {1812, 2},
                         {1814, 4, 6}, {1838, 2, 5}, {1848, 4}, {1852, 4}, {1860, 4}},
                        At(1868, {{32, 2}, {34, 4}, {38, 4, 257}, {1066, 4, 4}, {1082, 2},
                                  {1088, 2, 5}, {1098, 2, 2}, {1102, 2, 4}, {1110, 4},
                                  {1126, 4}, {1132, 2}})}),
                  [](uint8_t* p) { std::memset(p + 130, 0, 456); },
                  {{1868 + 1114, 8}, {1868 + 1122, 2}}});
  // Kind 2: the grid header at 8, one row and no column (two cells).
  rows.push_back({"data grid", 2, 50, 0, 84,
                  {{0, 4}, {8, 2}, {12, 4, 2}, {20, 4}, {24, 4}, {28, 4}, {32, 4, 2}, {44, 4},
                   {52, 10}, {62, 2}, {64, 4}, {72, 10}},
                  [](uint8_t* p) {
                    // The offsets here lead from one part to the next. The header is at 8, its 32
                    // leads to 8 + 32 = 40, and the cell offsets 4 and 24 counted from there give
                    // 44 and 64, where the field list has the first words of the two cells.
                    PutU32LE(p, 8);
                    PutU32LE(p + 12, 1), PutU32LE(p + 16, 0), PutU32LE(p + 20, 32);
                    PutU32LE(p + 32, 4), PutU32LE(p + 36, 24);
                    // Bytes 47 and 67 are the high bytes of the little-endian words at 44 and 64.
                    // With 0x10 the row expects a 10-byte and a 2-byte field after the word, with
                    // 0x40 only a 10-byte one.
                    p[47] = 0x10, p[67] = 0x40;
                  }});
  rows.push_back({"data grid, old", 2, 40, 0, 62,
                  {{0, 4}, {8, 2, 2}, {12, 2}, {14, 4}, {18, 4}, {22, 4}, {26, 4, 2}, {38, 4},
                   {42, 10}, {52, 2}, {54, 4}},
                  [](uint8_t* p) {
                    // The old layout holds the two counts in 16 bits, which moves the later fields
                    // down. The cells are at 8 + 26 + 4 = 38 and 8 + 26 + 20 = 54, and the one
                    // marked 0x80 has no field to convert after its word.
                    PutU32LE(p, 8);
                    PutU16LE(p + 8, 1), PutU16LE(p + 10, 0), PutU32LE(p + 14, 26);
                    PutU32LE(p + 26, 4), PutU32LE(p + 30, 20);
                    p[41] = 0x10, p[57] = 0x80;
                  }});
  // The first word equals the length of the record, so no grid follows, and the fields expected to
  // change all lie in the first 16 bytes.
  rows.push_back({"data grid with a store header", 2, 50, 0, 24,
                  {{0, 4}, {6, 2}, {8, 2}, {10, 2}, {12, 4}},
                  [](uint8_t* p) { PutU32LE(p, 24); }});
  const std::vector<F> shortStyle = {{0, 2, 4}, {8, 2, 4}, {16, 2, 4}, {24, 2}, {26, 2}, {28, 2},
                                     {32, 2}, {34, 2}, {36, 2}, {38, 2, 4}, {46, 2, 5}, {62, 2},
                                     {64, 2}, {66, 2}, {70, 4}, {74, 4}, {78, 2}};
  const std::vector<F> longStyle = {{0, 4}, {4, 2}, {6, 2}, {88, 4, 2}, {96, 2}, {98, 2},
                                    {192, 2, 10}};
  rows.push_back({"object style, 120 bytes", 7, 50, 0, 120, shortStyle, {}});
  rows.push_back({"object style, 120 bytes, old", 7, 40, 0, 120, shortStyle, {}});
  rows.push_back({"object style, 400 bytes", 7, 50, 0, 400, longStyle, {}});
  rows.push_back({"object style, 336 bytes, old", 7, 40, 0, 336, longStyle, {}});
  rows.push_back({"legend", 9, 50, 0, 168,
                  Join({{{2, 2, 5}}, Style(16), Line(48), Style(80), Line(112),
                        {{0, 2}, {144, 4}, {148, 4}, {156, 2}, {158, 2}, {164, 2}, {166, 2}}}),
                  {}});
  rows.push_back({"legend, old", 9, 40, 0, 142,
                  Join({{{0, 2, 5}}, Style(14), Line(40), Style(66), Line(92),
                        {{118, 2}, {120, 4}, {124, 4}, {132, 2}, {134, 2}, {140, 2}}}),
                  {}});
  rows.push_back({"object list", 10, 50, 1, 24 + 132,
                  Join({{{0, 4}, {6, 2}, {8, 2}, {10, 2}, {12, 4}, {16, 2}, {18, 2}},
                        At(24, Join({{{0, 2}, {8, 4, 12}}, Line(56),
                                     {{88, 2}, {90, 2}, {92, 2}, {96, 4}, {100, 4}, {104, 4},
                                      {108, 2}, {110, 2}}}))}),
                  [](uint8_t* p) {
                    // Byte 4 is translated, not just kept: the row stores 0x21 and expects 0xF1.
                    // The old row below stores 0x02 and expects 0x01.
                    p[4] = 0xF1;
                    // The count in the header must agree with the size of the record: one object
                    // of 132 bytes after the 24 of the header.
                    PutU16LE(p + 16, 1);
                    // This word of the object, at 12, picks the layout of the 32 bytes at 56. The
                    // value 0x20 goes with Line; the old row has 0x10 in the same word, at 6
                    // there, and goes with Style.
                    PutU32LE(p + 24 + 12, 0x20);
                  },
                  {}, 0, {{4, 0x21}}});
  rows.push_back({"object list, old", 10, 40, 1, 20 + 98,
                  Join({{{0, 4}, {6, 2}, {8, 2}, {10, 2}, {12, 4}, {16, 2}, {18, 2}},
                        At(20, Join({{{0, 2}, {2, 4, 12}}, Style(50),
                                     {{76, 2}, {78, 2}, {80, 2}, {82, 4}, {86, 4}, {90, 4},
                                      {94, 2}, {96, 2}}}))}),
                  [](uint8_t* p) {
                    p[4] = 0x01;
                    PutU16LE(p + 16, 1);
                    PutU32LE(p + 20 + 6, 0x10);
                  },
                  {}, 0, {{4, 0x02}}});
  // For points the count argument is the byte offset where the list starts, here 4. The number of
  // points, 2, is stored there, and the coordinates follow from 12 to 28, two 4-byte values a
  // point. In the old row they begin at 6 and end at 22.
  rows.push_back({"line points", 12, 50, 4, 28, {{4, 2}, {12, 4, 4}},
                  [](uint8_t* p) { PutU16LE(p + 4, 2); }, {}, 24});
  rows.push_back({"line points, old", 12, 40, 4, 22, {{4, 2}, {6, 4, 4}},
                  [](uint8_t* p) { PutU16LE(p + 4, 2); }, {}, 25});
  // Two entries of eight 2-byte values after the 2-byte count: 2 + 2 x 16 = 34 bytes. A count of 3
  // would need 50, which the failure test uses.
  rows.push_back({"colour entries", 16, 50, 0, 34, {{0, 2}, {2, 2, 16}},
                  [](uint8_t* p) { PutU16LE(p, 2); }});
  rows.push_back({"colour entries, old", 16, 40, 0, 34, {{0, 2}, {2, 2, 16}},
                  [](uint8_t* p) { PutU16LE(p, 2); }});
  rows.push_back({"axis record", 18, 50, 0, 184,
                  {{0, 4}, {16, 10}, {32, 10}, {48, 2, 2}, {60, 4}, {64, 4}, {72, 10}, {88, 10},
                   {104, 4}, {108, 4}, {112, 2, 4}, {120, 4}},
                  {}});
  rows.push_back({"axis record, old", 18, 40, 0, 128,
                  {{0, 4}, {6, 10}, {16, 10}, {26, 2, 2}, {32, 4}, {36, 4}, {40, 10}, {50, 10},
                   {60, 4}, {64, 4}, {68, 2, 4}, {76, 4}},
                  {}});
  rows.push_back({"page record", 21, 50, 1, 380 + 92,
                  Join({{{0, 2}, {258, 2}, {260, 2, 2}, {264, 2}, {268, 2}, {274, 2, 5}, {284, 4},
                         {324, 2}, {330, 2}, {336, 2}, {344, 4, 4}, {360, 2, 4}, {368, 2, 5}},
                        At(380, {{0, 2}, {36, 2}, {44, 2, 2}, {48, 2}, {50, 2}, {52, 4, 4},
                                 {68, 2, 4}, {76, 4}, {80, 4}, {84, 2}, {88, 2, 2}})}),
                  [](uint8_t* p) { PutU16LE(p + 258, 1); }});
  rows.push_back({"named entries", 21, 40, 0, 4 + 108,
                  Join({{{0, 2}, {2, 2}},
                        At(4, {{34, 2, 4}, {44, 2}, {48, 4}, {88, 2}, {90, 2}, {92, 4, 3}})}),
                  [](uint8_t* p) { PutU16LE(p + 2, 1); }});
  rows.push_back({"entries of 180 bytes", 22, 51, 2, 360,
                  Join({At(0, {{0, 2}, {4, 4}, {8, 2, 4}, {16, 4}, {20, 4}, {152, 4}, {156, 2},
                               {158, 2}, {160, 2, 2}}),
                        At(180, {{0, 2}, {4, 4}, {8, 2, 4}, {16, 4}, {20, 4}, {152, 4}, {156, 2},
                                 {158, 2}, {160, 2, 2}})}),
                  {}});
  // The record is 4 bytes longer than its one entry. Those bytes are in no field, so they must
  // come through unchanged.
  rows.push_back({"entries of 76 bytes", 22, 50, 1, 80,
                  {{0, 2}, {2, 4}, {6, 2, 4}, {14, 4}, {18, 4}, {54, 4}, {58, 2}, {60, 2},
                   {62, 2, 2}},
                  {}});
  // Version 34 and below: the low byte of each object's 32-bit value at 52 is cleared, and the
  // last word of an old sheet entry is cleared rather than converted.
  for (Row r : std::vector<Row>(rows)) {
    if (r.name == "object list") {
      r.name += ", version 34", r.version = 34, r.zeroed.push_back({24 + 52, 1});
      rows.push_back(r);
    } else if (r.name == "document record, old") {
      // The field popped here must be the 2-byte one at 1868 + 1132, the last in the row's list.
      // The same two bytes are then expected to be zero, so adding a field after it in the table
      // would break this row.
      r.name += ", version 34", r.version = 34;
      r.fields.pop_back();
      r.zeroed.push_back({1868 + 1132, 2});
      rows.push_back(r);
    }
  }
  rows.push_back({"colour set", 29, 50, 0, 256, {{0, 2, 128}}, {}});
  rows.push_back({"colour set, old", 29, 40, 0, 256, {{0, 2, 128}}, {}});
  return rows;
}

// The caller owns the handle and disposes of it. The copy is skipped for an empty vector, whose
// data pointer may be null.
Handle HandleOf(const Bytes& b) {
  Handle h = pwml_NewHandle(Size(b.size()));
  if (h && !b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}
// Copies the bytes out, so the result stays valid after the handle is resized or disposed of. The
// handle must not be null.
Bytes BytesOf(Handle h) { return Bytes(*h, *h + pwml_GetHandleSize(h)); }

class StoredKinds : public ::testing::Test {
 protected:
  // The selectors go through the same entry point as the kinds, but with no handle. They run after
  // the reset, so nothing left by an earlier test reaches the next one.
  void SetUp() override {
    ResetByteOrderService();
    for (int16_t s : {kSelectorInstallCallbacks, kSelectorBuildIndex, kSelectorStoredOrder})
      ByteOrderDispatch(s, nullptr, nullptr, 0, 60);
  }
  void TearDown() override { ResetByteOrderService(); }
  // An object kind of 0 is passed as a null pointer, meaning none given. The converter may change
  // the kind it is handed, and that change stays in the local copy, so a test that wants to see it
  // has to call ByteOrderDispatch itself.
  int16_t Convert(int16_t kind, Handle h, int16_t objectKind, int32_t count, int16_t version) {
    int16_t extra = objectKind;
    return ByteOrderDispatch(kind, h, objectKind ? &extra : nullptr, count, version);
  }
};

TEST_F(StoredKinds, EachKindMatchesItsHostOrderRecord) {
  for (const Row& r : Rows()) {
    Bytes host, stored;
    Build(r, &host, &stored);
    Handle h = HandleOf(stored);
    EXPECT_EQ(Convert(r.kind, h, r.objectKind, r.count, r.version), 1) << r.name;
    const Bytes got = BytesOf(h);
    // Stops the test if the size changed, since the loop below indexes host by the length of got.
    ASSERT_EQ(got.size(), host.size()) << r.name;
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != host[i]) {
        ADD_FAILURE() << r.name << ": first difference at byte " << i;
        break;
      }
    pwml_DisposeHandle(h);
  }
}

// Kind 7 is refused at 119, 121 and 200 bytes and its handle keeps its size. Kind 18 is instead
// grown to the full size for its version, 100 to 184 at version 50 and to 128 at version 40, while
// a record already longer stays at 200.
TEST_F(StoredKinds, SizesDecideTheLayout) {
  struct Case {
    int16_t kind, version;
    int size;
    int16_t result;
    int sizeAfter;
  };
  const Case cases[] = {
      {7, 50, 200, 0, 200}, {7, 50, 119, 0, 119}, {7, 50, 121, 0, 121}, {18, 50, 100, 1, 184},
      {18, 40, 100, 1, 128}, {18, 50, 200, 1, 200}, {23, 50, 8, 0, 8},   {0, 50, 8, 1, 8},
  };
  for (const Case& c : cases) {
    Bytes b(size_t(c.size), 0x5A);
    Handle h = HandleOf(b);
    EXPECT_EQ(Convert(c.kind, h, 0, 0, c.version), c.result) << c.kind << " " << c.size;
    EXPECT_EQ(pwml_GetHandleSize(h), c.sizeAfter) << c.kind << " " << c.size;
    pwml_DisposeHandle(h);
  }
  // The grown axis record: the stored bytes converted, the new ones zero.
  Bytes axis(100, 0);
  // The first field of the axis record is 4 bytes at 0, so it shows that the stored part was
  // converted as well as the handle grown from 100 to 184, which adds the 84 zero bytes counted
  // below.
  pwbytes::PutU32BE(axis.data(), 0x01020304);
  Handle h = HandleOf(axis);
  ASSERT_EQ(Convert(18, h, 0, 0, 50), 1);
  EXPECT_EQ(pwbytes::GetU32LE(*h), 0x01020304u);
  EXPECT_EQ(std::count(*h + 100, *h + 184, 0), 84);
  pwml_DisposeHandle(h);
}

// Counts, offsets and lengths from the file that reach outside the record fail it.
TEST_F(StoredKinds, OutOfRecordValuesFailCleanly) {
  struct Case {
    std::string name;
    int16_t kind, version;
    int32_t count;
    int size;
    int16_t objectKind;
    std::function<void(uint8_t*)> stored;  // big-endian values
  };
  using pwbytes::PutU16BE;
  using pwbytes::PutU32BE;
  // Each case asks for more than the record holds. Two sheet entries need 2008 + 2 x 224 = 2456
  // bytes of 2232, and two page layers need 380 + 2 x 92 = 564 of 472. Others leave out the object
  // kind that the layout depends on, or give one that does not fit the record.
  const Case cases[] = {
      {"sheet entries beyond the record", 1, 50, 2, 2008 + 224, 0, nullptr},
      {"grid cell offset beyond the record", 2, 50, 0, 84, 0,
       [](uint8_t* p) {
         PutU32BE(p, 8), PutU32BE(p + 12, 1), PutU32BE(p + 16, 0), PutU32BE(p + 20, 32);
         // The cell would start at 8 + 32 + 4000 = 4040 in a record of 84 bytes. The rest of the
         // grid matches the good row, so the offset alone must cause the failure.
         PutU32BE(p + 32, 4000), PutU32BE(p + 36, 0);
       }},
      {"grid table beyond the record", 2, 50, 0, 84, 0,
       [](uint8_t* p) { PutU32BE(p, 8), PutU32BE(p + 12, 100), PutU32BE(p + 16, 100); }},
      {"object count beyond the list", 10, 50, 1, 24 + 132, 0,
       [](uint8_t* p) { p[4] = 0x21, PutU16BE(p + 16, 2); }},
      {"point block beyond the record", 10, 50, 0, 136, 15,
       [](uint8_t* p) { PutU16BE(p + 8, 2), PutU32BE(p + 48, 0x7FFFFF00); }},
      {"point count beyond the block", 10, 50, 0, 160, 15,
       [](uint8_t* p) { PutU16BE(p + 8, 3), PutU32BE(p + 48, 0), PutU16BE(p + 142, 5); }},
      {"point list offset beyond the handle", 12, 50, 400, 28, 24, nullptr},
      {"point count beyond the handle", 12, 50, 4, 28, 24,
       [](uint8_t* p) { PutU16BE(p + 4, 3); }},
      {"polygon count beyond the handle", 12, 50, 0, 40, 35,
       [](uint8_t* p) { PutU32BE(p + 4, 1), PutU16BE(p + 8, 4); }},
      {"object-data text beyond the record", 10, 50, 0, 200, 34,
       [](uint8_t* p) { p[0] = 2, PutU32BE(p + 18 + 74, 1000); }},
      {"object-data section beyond the record", 10, 50, 0, 200, 100,
       [](uint8_t* p) { p[0] = 3, PutU32BE(p + 6, 0x7FFFFFF0); }},
      {"a long font name", 14, 61, 0, 68, 0, [](uint8_t* p) { p[0] = 62; }},
      {"page layers beyond the record", 21, 50, 1, 380 + 92, 0,
       [](uint8_t* p) { PutU16BE(p + 258, 2); }},
      {"named entries beyond the record", 21, 50, 0, 112, 0,
       [](uint8_t* p) { PutU16BE(p + 2, 2); }},
      {"entries of 180 bytes beyond the record", 22, 51, 2, 300, 0, nullptr},
      {"colour entries beyond the record", 16, 50, 0, 34, 0,
       [](uint8_t* p) { PutU16BE(p, 3); }},
      {"object without its kind", 10, 50, 0, 40, 0, nullptr},
      {"points without their kind", 12, 50, 0, 40, 0, nullptr},
      {"points of another kind", 12, 50, 0, 40, 30, nullptr},
      {"a short legend", 9, 50, 0, 100, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Guard bytes after the record show any write outside it.
    Bytes b(size_t(c.size) + 16, 0);
    // Without a function the record stays zero, so the failure has to come from the count, size or
    // object kind passed in.
    if (c.stored) c.stored(b.data());
    std::fill(b.end() - 16, b.end(), 0xEE);
    Handle h = HandleOf(b);
    pwml_SetHandleSize(h, c.size);
    EXPECT_EQ(Convert(c.kind, h, c.objectKind, c.count, c.version), 0) << c.name;
    pwml_DisposeHandle(h);
  }
}

TEST_F(StoredKinds, ObjectRecordsByObjectKind) {
  // Kind 36 needs nothing and becomes 13.
  Bytes b = {1, 2, 3, 4};
  Handle h = HandleOf(b);
  int16_t extra = 36;
  // Called directly rather than through Convert, because the converter writes the new object kind
  // back through the pointer.
  EXPECT_EQ(ByteOrderDispatch(10, h, &extra, 0, 50), 1);
  EXPECT_EQ(extra, 13);
  EXPECT_EQ(BytesOf(h), b);
  // Rectangles (kind 8): 4x4 per 16 bytes; the symbol series: count, then 20-byte entries.
  pwml_DisposeHandle(h);
  Bytes rect = {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4};
  h = HandleOf(rect);
  EXPECT_EQ(Convert(10, h, 8, 0, 50), 1);
  EXPECT_EQ(pwbytes::GetU32LE(*h + 12), 4u);
  pwml_DisposeHandle(h);
  // A 4-byte count and one 20-byte entry. Offsets 4 and 20 in the record are therefore bytes 0 and
  // 16 of the entry.
  Bytes series(24, 0);
  pwbytes::PutU32BE(series.data(), 1);
  pwbytes::PutU16BE(series.data() + 4, 0x0102);
  pwbytes::PutU32BE(series.data() + 20, 0x0A0B0C0D);
  series[16] = 0x77;  // bytes 12..15 of the entry are not converted
  h = HandleOf(series);
  EXPECT_EQ(Convert(10, h, 53, 0, 50), 1);
  EXPECT_EQ(pwbytes::GetU32LE(*h), 1u);
  EXPECT_EQ(pwbytes::GetU16LE(*h + 4), 0x0102);
  EXPECT_EQ(pwbytes::GetU32LE(*h + 20), 0x0A0B0C0Du);
  pwml_DisposeHandle(h);
}

TEST_F(StoredKinds, PolygonSetsAreThinnedAndStayReadable) {
  // Two polygons: the first has a straight run and a point closer than one point.
  struct P {
    int32_t v, h;
  };
  const std::vector<std::vector<P>> polygons = {
      {{0, 0}, {0, 1000}, {0, 2000}, {100, 2000}, {5000, 2000}, {5000, 0}},
      {{0, 0}, {3000, 3000}}};
  Bytes b(8, 0);
  pwbytes::PutU32BE(b.data() + 4, uint32_t(polygons.size()));
  for (const auto& poly : polygons) {
    const size_t at = b.size();
    // A polygon is an 8-byte head, with its point count in the first two bytes, then 8 bytes a
    // point, v before h. The six points of the first take 8 + 48 bytes, so the second is stored at
    // 8 + 56 = 64.
    b.resize(at + 8 + 8 * poly.size(), 0);
    pwbytes::PutU16BE(b.data() + at, uint16_t(poly.size()));
    for (size_t i = 0; i < poly.size(); ++i) {
      pwbytes::PutU32BE(b.data() + at + 8 + 8 * i, uint32_t(poly[i].v));
      pwbytes::PutU32BE(b.data() + at + 12 + 8 * i, uint32_t(poly[i].h));
    }
  }
  Handle h = HandleOf(b);
  ASSERT_EQ(Convert(12, h, 35, 0, 50), 1);
  // Taken after the conversion, since the set is shortened and its block may have moved.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
  ASSERT_EQ(pwbytes::GetU16LE(p + 8), 4);  // (0,0) (0,2000) (5000,2000) (5000,0)
  const P want[] = {{0, 0}, {0, 2000}, {5000, 2000}, {5000, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pwbytes::GetI32LE(p + 16 + 8 * i), want[i].v) << i;
    EXPECT_EQ(pwbytes::GetI32LE(p + 20 + 8 * i), want[i].h) << i;
  }
  // Two of the six points are gone, (0,1000) and (100,2000), each lying on the line between its
  // neighbours. The second polygon has to move up from 64 to 48 to close the gap, and the handle
  // shrinks from 88 to 48 + 8 + 16 = 72 bytes.
  const int second = 8 + 8 + 8 * 4;
  EXPECT_EQ(pwbytes::GetU16LE(p + second), 2);
  EXPECT_EQ(pwbytes::GetI32LE(p + second + 16), 3000);
  EXPECT_EQ(pwml_GetHandleSize(h), second + 8 + 16);
  pwml_DisposeHandle(h);
}

TEST_F(StoredKinds, FontListNamesBecomeUtf8) {
  struct Case {
    int16_t version;
    Bytes name;
    std::string utf8;
  };
  // Names no installed family has: they are stored decoded.
  const Case cases[] = {
      {61, {'Z', 'q', 'x', 0xE2, 0x98, 0x85}, "Zqx\xE2\x98\x85"},
      {60, {0x82, 0x6C, 0x82, 0x72, 'Z', 'q'}, "\xEF\xBC\xAD\xEF\xBC\xB3Zq"},
  };
  for (const Case& c : cases) {
    Bytes entry(68, 0);
    // The name is a length byte followed by the characters. The number at 62 limits it to 61
    // bytes, and the failure test gives a length of 62.
    entry[0] = uint8_t(c.name.size());
    std::copy(c.name.begin(), c.name.end(), entry.begin() + 1);
    pwbytes::PutU16BE(entry.data() + 62, 128);
    pwbytes::PutU16BE(entry.data() + 66, 0x1234);
    Handle h = HandleOf(entry);
    ASSERT_EQ(Convert(14, h, 0, 0, c.version), 1);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(*h);
    // The length byte must follow the converted name. At version 61 the six bytes are kept as
    // UTF-8; at version 60 each of the two byte pairs becomes three bytes, so the length goes from
    // 6 to 8.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 1), p[0]), c.utf8) << c.version;
    EXPECT_EQ(pwbytes::GetU16LE(p + 62), 128);
    pwml_DisposeHandle(h);
  }
}

}  // namespace
