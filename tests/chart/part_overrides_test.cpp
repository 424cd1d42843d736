// Part overrides: drag offsets and style fields of single parts, in flat records and in the tree
// of the hierarchy charts, and how they are laid over the element when it is read by part.
#include "chart/part_overrides.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "chart/current_chart.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "toolbox/memory.h"

namespace {

using namespace pwbytes;

// Checks that drags and style changes add, merge and remove override records in a keyed store, and
// that reading an element by part applies them. Each test starts from its own sparse store,
// installed as the current chart's, because requests passed to the override calls name no store.
// The tests write through `Drag` or `SetPartStyleOverride`, then look at the result from two
// sides: the override getters, and the raw block sizes in the store. The derived fixture adds a
// hierarchy record and chart type 37, under which kind 11 keeps its overrides in a tree while
// other kinds stay flat.
class PartOverrides : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCurrentChart();
    store_ = NewKeyedStore(kKeyedStoreSparse);
    ASSERT_NE(store_, nullptr);
    // The change record starts as zeros, so a bit found set in it later must come from the call
    // under test.
    const uint8_t zero[kChartChangeRecordSize] = {};
    ASSERT_EQ(KeyedStorePut(store_, 0, kChartChangeRecordId, zero, sizeof zero), kStatusOK);
    CurrentChart().store = store_;
    CurrentChart().chartType = 2;
  }
  void TearDown() override {
    // The current chart lets go of the store before the handle is disposed, so it never refers to
    // freed memory.
    ResetCurrentChart();
    if (store_) pwml_DisposeHandle(store_);
  }
  static ChartRecordRequest Part(int16_t kindKey, int16_t sub, int16_t index, void* element = nullptr,
                                 int32_t length = 0) {
    return ChartRecordRequest{kindKey, sub, index, element, length, 0, 2, 0};
  }
  PWStatus Drag(int16_t kindKey, int16_t sub, int16_t index, int32_t h, int32_t v) {
    const ChartRecordRequest part = Part(kindKey, sub, index);
    // `LPoint` holds the vertical coordinate first, while this helper takes h before v, hence the
    // crossed order.
    const LPoint offset{v, h};
    return AddPartOffset(&part, &offset);
  }
  // Walks two levels: the kind's block under the root, then the part's block inside it, keyed by
  // the negated sub. The inner find answers relative to the block it searched, so both positions
  // are added. 0 means that either level is absent.
  int32_t PartBlock(int16_t kindKey, int16_t sub) const {
    const int32_t kind = KeyedStoreFind(store_, 0, kindKey);
    if (!kind) return 0;
    const int32_t part = KeyedStoreFind(store_, kind, int16_t(-sub));
    return part ? kind + part : 0;
  }
  int32_t RecordSize(int16_t kindKey, int16_t sub, int16_t index) const {
    const int32_t block = PartBlock(kindKey, sub);
    return block ? KeyedStoreSize(store_, block, index) : 0;
  }
  // A missing record fails the expectation but does not stop the test; the caller then gets an
  // all-zero record.
  PartOverrideRecord Record(int16_t kindKey, int16_t sub, int16_t index) const {
    PartOverrideRecord record{};
    EXPECT_TRUE(GetPartOverride(store_, kindKey, sub, index, &record));
    return record;
  }
  Handle store_ = nullptr;
};

TEST_F(PartOverrides, ADragMakesARecordAndDraggingBackRemovesIt) {
  ASSERT_EQ(Drag(-43, 1, 2, 100, 50), kStatusOK);
  EXPECT_EQ(RecordSize(-43, 1, 2), kPartOverrideSize);
  PartOverrideRecord r = Record(-43, 1, 2);
  EXPECT_EQ(r.mask, kOverrideOffset);
  EXPECT_EQ(r.offsetFlags, 1);
  EXPECT_EQ(r.offsetH, 100);
  EXPECT_EQ(r.offsetV, 50);
  // The kind's record is flagged as changed.
  uint8_t change[kChartChangeRecordSize];
  ASSERT_EQ(KeyedStoreGet(store_, 0, kChartChangeRecordId, change, sizeof change), kStatusOK);
  // The bitmap is indexed by the positive kind, 43 for key -43, and `word` counts 32-bit words,
  // hence the byte position 4 * word.
  int word;
  uint32_t bit;
  ASSERT_TRUE(ChangeBitmapPosition(43, &word, &bit));
  EXPECT_TRUE(GetU32LE(change + 4 * word) & bit);

  // Drags add up: 100 + 30 = 130 and 50 - 10 = 40. The next drag of (-130, -40) brings both to
  // zero, and a record with neither offset nor style is removed.
  ASSERT_EQ(Drag(-43, 1, 2, 30, -10), kStatusOK);
  r = Record(-43, 1, 2);
  EXPECT_EQ(r.offsetH, 130);
  EXPECT_EQ(r.offsetV, 40);
  ASSERT_EQ(Drag(-43, 1, 2, -130, -40), kStatusOK);
  uint32_t mask = 0;
  EXPECT_FALSE(GetPartOverrideMask(&mask, -43, 1, 2));
  EXPECT_EQ(PartBlock(-43, 1), 0);  // the empty nested block goes too
  // Only the part's block is removed; the kind's block stays even with nothing left under it.
  EXPECT_NE(KeyedStoreFind(store_, 0, -43), 0);
  EXPECT_EQ(ValidateKeyedStore(store_, 0, true), kStatusOK);
  // No offset argument does nothing.
  const ChartRecordRequest part = Part(-43, 1, 2);
  EXPECT_EQ(AddPartOffset(&part, nullptr), kStatusOK);
  EXPECT_EQ(PartBlock(-43, 1), 0);
}

TEST_F(PartOverrides, KindThirtyThreeKeepsItsRecordAtZeroAndSetsTheVerticalOffset) {
  // The horizontal 100 is dropped and the vertical is 0, yet the record stays with its offset bit
  // set, where kind 43 would lose it.
  ASSERT_EQ(Drag(-33, 1, 1, 100, 0), kStatusOK);
  PartOverrideRecord r = Record(-33, 1, 1);
  EXPECT_EQ(r.mask, kOverrideOffset);
  EXPECT_EQ(r.offsetH, 0);
  EXPECT_EQ(r.offsetV, 0);
  ASSERT_EQ(Drag(-33, 1, 1, 5, 70), kStatusOK);
  ASSERT_EQ(Drag(-33, 1, 1, 5, 30), kStatusOK);
  r = Record(-33, 1, 1);
  EXPECT_EQ(r.offsetH, 0);
  EXPECT_EQ(r.offsetV, 30);  // set, not added
}

TEST_F(PartOverrides, StyleAndOffsetLiveSideBySide) {
  uint8_t element[48] = {};
  element[2] = 24;
  const ChartRecordRequest part = Part(-44, 2, 3, element, sizeof element);
  // The last argument chooses between setting the named bits (1) and clearing them (0). A record
  // with style only is stored in the short form and grows to the full size once an offset joins
  // it.
  ASSERT_EQ(SetPartStyleOverride(&part, kOverrideStyle | kOverrideSize, 1), kStatusOK);
  EXPECT_EQ(RecordSize(-44, 2, 3), kPartOverrideShortSize);
  ASSERT_EQ(Drag(-44, 2, 3, 10, 20), kStatusOK);
  EXPECT_EQ(RecordSize(-44, 2, 3), kPartOverrideSize);
  uint32_t mask = 0;
  ASSERT_TRUE(GetPartOverrideMask(&mask, -44, 2, 3));
  EXPECT_EQ(mask, kOverrideOffset | kOverrideStyle | kOverrideSize);

  // Clearing the last style bit keeps the offset.
  ASSERT_EQ(SetPartStyleOverride(&part, kOverrideStyle | kOverrideSize, 0), kStatusOK);
  ASSERT_TRUE(GetPartOverrideMask(&mask, -44, 2, 3));
  // Only the size bit went, although the call named `kOverrideStyle` too: bit 30 holds as long as
  // the record has an offset.
  EXPECT_EQ(mask, kOverrideOffset | kOverrideStyle);
  EXPECT_EQ(Record(-44, 2, 3).offsetV, 20);
  // Dragging back then leaves nothing but bit 30: the record is kept, short.
  ASSERT_EQ(Drag(-44, 2, 3, -10, -20), kStatusOK);
  ASSERT_TRUE(GetPartOverrideMask(&mask, -44, 2, 3));
  EXPECT_EQ(mask, kOverrideStyle);
  EXPECT_EQ(RecordSize(-44, 2, 3), kPartOverrideShortSize);

  // A style without an offset goes when its last bit is cleared, with its empty block.
  ASSERT_EQ(SetPartStyleOverride(&part, kOverrideStyle | kOverrideFont, 1), kStatusOK);
  // Here the call names the font bit alone. With no offset to keep the record, bit 30 goes along
  // with it.
  ASSERT_EQ(SetPartStyleOverride(&part, kOverrideFont, 0), kStatusOK);
  EXPECT_FALSE(GetPartOverrideMask(&mask, -44, 2, 3));
  EXPECT_EQ(PartBlock(-44, 2), 0);
}

TEST_F(PartOverrides, OnlyPartsOfFamilyKeysHaveOverrides) {
  // A record exists at (-43, 1, 2), so the refusals below are due to the changed key, sub or index
  // and not to an empty store. Sub 0 and index 0 name no part.
  ASSERT_EQ(Drag(-43, 1, 2, 100, 50), kStatusOK);
  uint32_t mask = 0;
  EXPECT_TRUE(GetPartOverrideMask(&mask, -43, 1, 2));
  EXPECT_FALSE(GetPartOverrideMask(&mask, 43, 1, 2));  // no bit 15
  EXPECT_FALSE(GetPartOverrideMask(&mask, -43, 0, 2));
  EXPECT_FALSE(GetPartOverrideMask(&mask, -43, 1, 0));
  EXPECT_EQ(Drag(43, 1, 2, 1, 1), kStatusBadSize);
}

TEST_F(PartOverrides, APartReadGetsItsOverriddenSizeAndOffset) {
  uint8_t member[48] = {};
  PutU16LE(member, 7);
  member[2] = 10;
  PutU32LE(member + 40, 1000);
  PutU32LE(member + 44, 2000);
  // The absent status does not mean that the write was lost: the reads below get the member's size
  // 10 and position 1000 back.
  ASSERT_EQ(SetChartRecord(-43, 1, 0, member, sizeof member), kStatusChartRecordAbsent);
  uint8_t styled[48] = {};
  PutU16LE(styled, 99);  // the font is copied into the record but not named by the mask
  styled[2] = 24;
  const ChartRecordRequest part = Part(-43, 1, 4, styled, sizeof styled);
  ASSERT_EQ(SetPartStyleOverride(&part, kOverrideStyle | kOverrideSize, 1), kStatusOK);
  ASSERT_EQ(Drag(-43, 1, 4, 30, -20), kStatusOK);

  uint8_t got[48];
  ASSERT_EQ(GetChartRecord(-43, 1, 4, got, sizeof got), kStatusOK);
  // The size comes from the override because its bit is set. The font stays the member's 7, and
  // the offset is added to the member's position: 1000 - 20 = 980 and 2000 + 30 = 2030.
  EXPECT_EQ(got[2], 24);
  EXPECT_EQ(GetU16LE(got), 7);
  EXPECT_EQ(GetI32LE(got + 40), 980);   // vertical
  EXPECT_EQ(GetI32LE(got + 44), 2030);  // horizontal
  // Index 0 reads the member itself, so no part's override shows in it.
  ASSERT_EQ(GetChartRecord(-43, 1, 0, got, sizeof got), kStatusOK);
  EXPECT_EQ(got[2], 10);
  EXPECT_EQ(GetI32LE(got + 40), 1000);
  ASSERT_EQ(GetChartRecord(-43, 1, 5, got, sizeof got), kStatusOK);  // another part
  EXPECT_EQ(got[2], 10);
  // Writing the member by part leaves the caller's bytes as they are.
  const ChartRecordRequest absent = Part(-69, 1, 4);
  const LPoint offset{5, 5};
  ASSERT_EQ(AddPartOffset(&absent, &offset), kStatusOK);
  // Kind 69 has its vertical position at byte 40. An offset of 5 laid over the caller's buffer
  // during the write would show there.
  uint8_t source[48] = {};
  EXPECT_EQ(SetChartRecord(-69, 1, 4, source, sizeof source), kStatusChartRecordAbsent);
  EXPECT_EQ(GetI32LE(source + 40), 0);
}

TEST_F(PartOverrides, OffsetsGoToEachKindsPositionFields) {
  struct Case {
    int16_t kind;
    int32_t vAt, hAt;  // -1: not moved
  };
  const Case cases[] = {{42, 168, 172}, {120, 168, 172}, {69, 40, 44}, {250, 40, 44},
                        {45, 0, 4},     {222, 0, 4},     {58, 4, 0},   {59, 4, 0},
                        {225, 0, -1},   {227, 0, 4},     {270, 0, 4},  {317, 0, 4},
                        {2, -1, -1},    {100, -1, -1}};
  for (const Case& c : cases) {
    // 184 bytes are enough for the furthest field, which ends at 176. Comparing the whole buffer
    // also catches a write to a wrong place, and the unequal offsets 3 and 5 reveal exchanged
    // coordinates, as for kinds 58 and 59, which store the horizontal one first.
    std::vector<uint8_t> element(184, 0);
    ApplyPartOffset(c.kind, element.data(), int32_t(element.size()), 3, 5);
    std::vector<uint8_t> expected(184, 0);
    if (c.vAt >= 0) PutU32LE(expected.data() + c.vAt, 5);
    if (c.hAt >= 0) PutU32LE(expected.data() + c.hAt, 3);
    EXPECT_EQ(element, expected) << c.kind;
  }
  // Fields beyond the element's length are left alone.
  uint8_t shortElement[8] = {};
  // Kind 42 has its position at 168 and 172, far past these 8 bytes, so the length must stop the
  // write.
  ApplyPartOffset(42, shortElement, sizeof shortElement, 3, 5);
  EXPECT_EQ(GetU32LE(shortElement), 0u);
}

TEST_F(PartOverrides, StyleFieldsAreCopiedByTheMask) {
  uint8_t source[32], element[32];
  auto fill = [](uint8_t* b, uint8_t seed) {
    for (int i = 0; i < 32; ++i) b[i] = uint8_t(seed + i);
  };
  // The source runs from 0x40 to 0x5F and the element from 0x80 to 0x9F. No byte is the same in
  // both, so every copied byte shows; for the size mask, byte 2 turns from 0x82 to 0x42.
  fill(source, 0x40);
  struct Case {
    uint32_t mask;
    std::vector<int> changed;  // the bytes that take the source's value
  };
  const Case cases[] = {
      {kOverrideFont, {0, 1}},
      {kOverrideSize, {2}},
      {kOverrideColour, {8, 9, 10, 11, 12, 13, 14, 15}},
      {kOverrideAllText, {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15}},
      {kOverrideWord6, {6, 7}},
      {0x10, {30, 31}},
      {0x1, {20, 21, 22, 23}},
      {0x4, {29}},
      {kOverrideByte25, {25}},
  };
  for (const Case& c : cases) {
    fill(element, 0x80);
    uint8_t expected[32];
    std::memcpy(expected, element, 32);
    for (int at : c.changed) expected[at] = source[at];
    CopyOverrideStyle(element, source, c.mask | kOverrideStyle, false);
    EXPECT_EQ(std::memcmp(element, expected, 32), 0) << std::hex << c.mask;
    fill(element, 0x80);
    CopyOverrideStyle(element, source, c.mask, false);  // nothing without bit 30
    EXPECT_EQ(element[0], 0x80);
    EXPECT_EQ(element[31], 0x80 + 31);
  }

  // Face bits one at a time, plain, alignment groups and the exchanged pair.
  std::memset(element, 0, 32);
  // The bold mask takes bit 0 alone: 0x02 becomes 0x03 and the source's underline bit stays
  // behind. The plain mask then clears the whole face, whatever the source's byte holds.
  source[3] = 0x05;  // bold and underline
  element[3] = 0x02;
  CopyOverrideStyle(element, source, kOverrideStyle | kOverrideBold, false);
  EXPECT_EQ(element[3], 0x03);
  CopyOverrideStyle(element, source, kOverrideStyle | kOverridePlain, false);
  EXPECT_EQ(element[3], 0x00);
  // The low and high four bits are separate groups. Source 0x02 replaces the low group of 0x11 and
  // leaves the high one, giving 0x12; a source of 0 clears both.
  element[4] = 0x11;
  source[4] = 0x02;  // a horizontal group only
  CopyOverrideStyle(element, source, kOverrideStyle | kOverrideAlignment, false);
  EXPECT_EQ(element[4], 0x12);
  source[4] = 0;
  CopyOverrideStyle(element, source, kOverrideStyle | kOverrideAlignment, false);
  EXPECT_EQ(element[4], 0x00);
  // Under this mask bytes 16 and 17 trade places. With false, the source's byte 17 lands in byte
  // 16; with true, its byte 16 lands in byte 17. A value taken into a record and laid back
  // therefore returns to the byte it came from.
  source[16] = 0xA, source[17] = 0xB;
  element[16] = element[17] = 0;
  CopyOverrideStyle(element, source, kOverrideStyle | kOverrideExchangedA, false);
  EXPECT_EQ(element[16], 0xB);
  uint8_t record[32] = {};
  CopyOverrideStyle(record, source, kOverrideStyle | kOverrideExchangedA, true);
  EXPECT_EQ(record[17], 0xA);
}

TEST_F(PartOverrides, AxisOffsetsAreClearedKeepingStyles) {
  ASSERT_EQ(Drag(-301, 1, 1, 5, 5), kStatusOK);
  ASSERT_EQ(Drag(-270, 2, 3, 5, 5), kStatusOK);
  ASSERT_EQ(Drag(-43, 1, 1, 5, 5), kStatusOK);
  uint8_t element[32] = {};
  const ChartRecordRequest styled = Part(-270, 2, 3, element, sizeof element);
  ASSERT_EQ(SetPartStyleOverride(&styled, kOverrideStyle | kOverrideSize, 1), kStatusOK);
  ClearAxisPartOffsets(store_);
  // Unlike a drag back to zero, this clearing leaves the record in place with an empty mask, so
  // `Record` still finds it.
  PartOverrideRecord r = Record(-301, 1, 1);
  EXPECT_EQ(r.mask, 0u);
  EXPECT_EQ(r.offsetFlags, 0);
  EXPECT_EQ(r.offsetH, 0);
  r = Record(-270, 2, 3);
  EXPECT_EQ(r.mask, kOverrideStyle | kOverrideSize);
  EXPECT_EQ(r.offsetV, 0);
  EXPECT_EQ(Record(-43, 1, 1).offsetH, 5);  // not an axis part
}

// The tree of a hierarchy chart: parts 1 ([0]), 2 ([0, 2]) and 3 ([1, 0]) over two levels.
class PartOverrideTree : public PartOverrides {
 protected:
  void SetUp() override {
    // The base fixture makes the store that the hierarchy record is put into, so it must run
    // first.
    PartOverrides::SetUp();
    CurrentChart().chartType = 37;
    // The level count comes first, then one entry per level for each part. -1 marks a level that
    // the part does not reach, so part 1 is [0, -1].
    const int16_t levels[] = {2, 0, -1, 0, 2, 1, 0};
    uint8_t bytes[sizeof levels];
    for (size_t i = 0; i < std::size(levels); ++i) PutU16LE(bytes + 2 * i, uint16_t(levels[i]));
    ASSERT_EQ(KeyedStorePut(store_, 0, kHierarchyRecordId, bytes, sizeof bytes), kStatusOK);
  }
  int32_t TreeBlock() const {
    const int32_t kind = KeyedStoreFind(store_, 0, -11);
    const int32_t tree = kind ? KeyedStoreFind(store_, kind, -1) : 0;
    return tree ? kind + tree : 0;
  }
};

TEST_F(PartOverrideTree, ARecordIsMadeAlongItsPathAndTheTablesGrowByFive) {
  ASSERT_EQ(Drag(-11, 1, 2, 100, 50), kStatusOK);
  int32_t tree = TreeBlock();
  ASSERT_NE(tree, 0);
  // Root, the first child, its first child and two siblings: five nodes.
  EXPECT_EQ(KeyedStoreSize(store_, tree, 1), 5 * 6);
  EXPECT_EQ(KeyedStoreSize(store_, tree, 2), 5 * kPartOverrideSize);
  std::vector<uint8_t> records(5 * kPartOverrideSize);
  ASSERT_EQ(KeyedStoreGet(store_, tree, 2, records.data(), int32_t(records.size())), kStatusOK);
  EXPECT_EQ(GetI32LE(records.data() + 4), 5);                          // the slot count
  EXPECT_EQ(GetI32LE(records.data() + kPartOverrideSize + 40), 100);   // slot 1, taken first
  EXPECT_EQ(GetI32LE(records.data() + 2 * kPartOverrideSize + 36), -1);  // free
  uint32_t mask = 0;
  ASSERT_TRUE(GetPartOverrideMask(&mask, -11, 1, 2));
  EXPECT_EQ(mask, kOverrideOffset);
  EXPECT_FALSE(GetPartOverrideMask(&mask, -11, 1, 1));  // its node exists, without a record
  EXPECT_FALSE(GetPartOverrideMask(&mask, -11, 1, 3));

  ASSERT_EQ(Drag(-11, 1, 3, 7, 8), kStatusOK);  // two more nodes: the table grows to ten
  ASSERT_EQ(Drag(-11, 1, 1, 9, 9), kStatusOK);
  // The block is looked up again because a position taken before the tables grew may no longer
  // hold.
  tree = TreeBlock();
  EXPECT_EQ(KeyedStoreSize(store_, tree, 1), 10 * 6);
  // Part 3 needs the root's second child and a node below it, seven nodes in all, so the node
  // table goes to ten. The record table stays at five slots: slot 0 holds the count and three
  // parts have records.
  EXPECT_EQ(KeyedStoreSize(store_, tree, 2), 5 * kPartOverrideSize);
  EXPECT_EQ(Record(-11, 1, 3).offsetH, 7);
  EXPECT_EQ(Record(-11, 1, 1).offsetH, 9);

  // The offsets of the second level go; the first level's stays.
  ClearPartOffsets(store_, 11, 2);
  EXPECT_EQ(Record(-11, 1, 2).offsetH, 0);
  // Clearing by level empties the mask but keeps the record, so its slot stays taken.
  EXPECT_EQ(Record(-11, 1, 3).mask, 0u);
  EXPECT_EQ(Record(-11, 1, 1).offsetH, 9);
  EXPECT_EQ(CopyPartOverrides(store_, 11, nullptr), kStatusOK);

  // Dragging back frees the slot, which the next record takes again.
  ASSERT_EQ(Drag(-11, 1, 1, -9, -9), kStatusOK);
  EXPECT_FALSE(GetPartOverrideMask(&mask, -11, 1, 1));
  ASSERT_EQ(Drag(-11, 1, 1, 1, 1), kStatusOK);
  EXPECT_EQ(KeyedStoreSize(store_, TreeBlock(), 2), 5 * kPartOverrideSize);
  EXPECT_EQ(ValidateKeyedStore(store_, 0, true), kStatusOK);
}

TEST_F(PartOverrideTree, APartOutsideTheHierarchyGetsNoRecord) {
  // The hierarchy lists three parts. Part 9 is refused before any block is made, so the failed
  // call leaves no empty tree behind.
  EXPECT_EQ(Drag(-11, 1, 9, 1, 1), kStatusNotFound);
  EXPECT_EQ(TreeBlock(), 0);
  // Other kinds of the same chart stay flat.
  ASSERT_EQ(Drag(-43, 1, 9, 1, 1), kStatusOK);
  EXPECT_EQ(RecordSize(-43, 1, 9), kPartOverrideSize);
}

TEST_F(PartOverrideTree, ADamagedTreeIsNeitherFollowedOutOfItsTableNorRoundALoop) {
  ASSERT_EQ(Drag(-11, 1, 2, 100, 50), kStatusOK);
  std::vector<uint8_t> nodes(5 * 6);
  ASSERT_EQ(KeyedStoreGet(store_, TreeBlock(), 1, nodes.data(), int32_t(nodes.size())), kStatusOK);
  // Node 2 (the first child's first child) names itself as its next sibling.
  const int16_t child = int16_t(GetU16LE(nodes.data() + 2));
  const int16_t grandchild = int16_t(GetU16LE(nodes.data() + 6 * child + 2));
  PutU16LE(nodes.data() + 6 * grandchild, uint16_t(grandchild));
  ASSERT_EQ(KeyedStorePut(store_, TreeBlock(), 1, nodes.data(), int32_t(nodes.size())), kStatusOK);
  ClearPartOffsets(store_, 11, 2);  // ends
  uint32_t mask = 0;
  // Part 2 lies two sibling steps past this node. With the link turned on itself both steps end on
  // the same node, which has no record.
  EXPECT_FALSE(GetPartOverrideMask(&mask, -11, 1, 2));  // the walk stays on node 2
  // The root's first child out of the table.
  PutU16LE(nodes.data() + 2, 99);
  ASSERT_EQ(KeyedStorePut(store_, TreeBlock(), 1, nodes.data(), int32_t(nodes.size())), kStatusOK);
  EXPECT_FALSE(GetPartOverrideMask(&mask, -11, 1, 2));
  EXPECT_EQ(Drag(-11, 1, 2, 1, 1), kStatusChartNoBlock);
}

}  // namespace
