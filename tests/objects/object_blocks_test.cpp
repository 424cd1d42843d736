/*
 * Checks that an object list can be turned into a flat stream of length-prefixed blocks and read
 * back. The helpers build lists by hand, Flatten writes one through a fill handle, and
 * ReadObjectListBlocks rebuilds it while cutting the bytes it used off the front of the stream.
 * Nested data is followed through Slot, which turns a record's 32-bit field back into a handle,
 * and Objects and BytesOf copy the contents out for comparison. The tests own the stream as well
 * as the lists and dispose them separately.
 */
#include "objects/object_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/font_list.h"
#include "core/utilities.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/ole_item_record_procs.h"
#include "platform/bytes.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pwbytes::FromSlot;
using pwbytes::GetU32LE;
using pwbytes::PutSlot;

Handle Slot(uint32_t slot) { return FromSlot<char*>(slot); }

// Copies the contents, so the result stays good after the handle moves or is disposed.
Bytes BytesOf(Handle h) {
  if (!h || !*h) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(p, p + pwml_GetHandleSize(h));
}

Handle HandleOf(const Bytes& b) {
  Handle h = pwml_NewHandle(Size(b.size()));
  if (!b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}

Handle NewList() {
  Handle list = nullptr;
  EXPECT_EQ(NewObjectList(&list), 1);
  return list;
}

// A new object at the front of the list's drawing order, selected, with the data bytes.
int16_t Add(Handle list, uint16_t kind, uint32_t flags, const Bytes& data = {}) {
  const int16_t i = SetObjectKindAndProc(nullptr, list, kind, 0);
  EXPECT_GE(i, 0);
  // Replaces the flags left by the call above. The selected bit gives the reader something to
  // clear: the tree test checks that it is gone after a read.
  ObjectRecordAt(list, i)->flags = flags | kObjSelected;
  if (!data.empty()) {
    Handle h = HandleOf(data);
    PutSlot(&ObjectRecordAt(list, i)->data, h);
  }
  return i;
}

// Hangs one list under a record of another. An attached list goes in the link slot and a member
// list in the data slot, with a flag to tell which. The tests dispose just the outer list
// afterwards, and the hung one goes with it.
void AddSubList(Handle list, int16_t index, Handle sub, bool attached) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (attached) {
    r->flags |= kObjAttachedList;
    PutSlot(&r->link, sub);
  } else {
    r->flags |= kObjHasSubList;
    PutSlot(&r->data, sub);
  }
}

// Returns a stream the caller must dispose, or null when the writer reports 0. 2048 is only the
// starting size: a list with one object already takes over 8000 bytes, so the fill handle has to
// grow. On failure the partly filled handle is freed here; on success it is trimmed to the bytes
// written.
Handle Flatten(Handle list) {
  FillHandleControl fill;
  EXPECT_NE(NewFillHandle(&fill, 2048), nullptr);
  const int16_t ok = WriteObjectListBlocks(list, &fill);
  if (!ok) {
    DisposeFillHandle(&fill);
    return nullptr;
  }
  return TrimFillHandle(&fill);
}

// The objects of a list in drawing order.
std::vector<ObjectRecord> Objects(Handle list) {
  // Walks from head along next until a negative index. The records are copies, but their slots
  // still name the list's own handles, so the list must outlive any use of those.
  std::vector<ObjectRecord> out;
  for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
    out.push_back(*ObjectRecordAt(list, i));
  return out;
}

TEST(ObjectBlocks, AnEmptyListIsOneBlockOfItsHeaderAndReadsBack) {
  Handle list = NewList();
  ObjectListHeaderOf(list)->listFlags = 0;
  Handle stream = Flatten(list);
  ASSERT_NE(stream, nullptr);
  const Bytes b = BytesOf(stream);
  ASSERT_EQ(b.size(), 28u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{0x18, 0, 0, 0}));
  EXPECT_EQ(b[8], 0x11);
  // The list is compared after the write, and its flags were 0 before it. So the writer stamps
  // 0x11 into the source list too, not just into the stream.
  EXPECT_EQ(Bytes(b.begin() + 4, b.end()), BytesOf(list));

  Handle back = ReadObjectListBlocks(stream, nullptr, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(BytesOf(back), BytesOf(list));
  EXPECT_EQ(pwml_GetHandleSize(stream), 0);
  DisposeObjectList(back, nullptr);
  DisposeObjectList(list, nullptr);
  pwml_DisposeHandle(stream);
}

// Page: a shape with data, a group holding a group holding a shape, a shape with an attached
// list, a chart text with its owner link and a shape on the list's point pool; the list has
// both header handles.
Handle BuildTree() {
  Handle list = NewList();
  Add(list, kKindRect, 0, {1, 2, 3});

  Handle inner = NewList();
  Add(inner, kKindOval, 0, {9, 8, 7, 6});
  Handle outer = NewList();
  const int16_t innerGroup = Add(outer, kKindGroup, 0);
  AddSubList(outer, innerGroup, inner, false);
  Add(outer, kKindLine, 0, {5});
  const int16_t group = Add(list, kKindGroup, 0);
  AddSubList(list, group, outer, false);

  Handle attached = NewList();
  Add(attached, kKindRect, 0, {4, 4});
  const int16_t carrier = Add(list, kKindPolygon, 0, {0x55});
  AddSubList(list, carrier, attached, true);

  const int16_t text = Add(list, kKindChartText, kObjOwnerLink);
  // The owner slot points back at the list that holds the text. It gets no block of its own; a
  // read has to aim it at the newly made list.
  PutSlot(reinterpret_cast<char*>(ObjectRecordAt(list, text)) + kChartTextOwnerOffset, list);

  Handle pool = HandleOf({0xA0, 0xA1, 0xA2, 0xA3, 0xA4});
  Handle store = HandleOf({0xB0, 0xB1});
  PutSlot(&ObjectListHeaderOf(list)->pointPool, pool);
  PutSlot(&ObjectListHeaderOf(list)->store, store);
  ObjectListHeaderOf(list)->hasStores = 1;
  // The polyline's link names the same handle as the header's pointPool. The pool is written once,
  // and after a read both slots must again agree on one handle.
  const int16_t shape = Add(list, kKindPolyline, kObjPointPoolLink, {0x66});
  PutSlot(&ObjectRecordAt(list, shape)->link, pool);
  return list;
}

TEST(ObjectBlocks, NestedListsHeaderHandlesAndLinksComeBackAsNewHandles) {
  Handle list = BuildTree();
  Handle stream = Flatten(list);
  ASSERT_NE(stream, nullptr);
  // List, pool, store; shape; group: outer list, inner group's list, oval, line; polygon data,
  // its attached list and rect; chart text has no data; polyline data.
  std::vector<uint32_t> lengths;
  const Bytes b = BytesOf(stream);
  // Hops from length to length. The step runs after the push, so lengths.back() is the block just
  // seen: a first block of 8472 bytes puts the next length at 8476.
  for (size_t at = 0; at + 4 <= b.size(); at += 4 + lengths.back()) lengths.push_back(GetU32LE(&b[at]));
  // The first object makes room for 64 records, so even a list of one is 24 + 64 * 132 = 8472
  // bytes long.
  const uint32_t list64 = 24 + 64 * 132;
  // The order is depth first: a group's list is followed by everything below it before the next
  // sibling's blocks. The chart text adds no block, neither for data nor for its owner.
  EXPECT_EQ(lengths, (std::vector<uint32_t>{list64, 5, 2, 3, list64, list64, 4, 1, 1, list64, 2, 1}));

  Handle back = ReadObjectListBlocks(stream, nullptr, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(stream), 0);
  const ObjectListHeader h = *ObjectListHeaderOf(back);
  EXPECT_EQ(BytesOf(Slot(h.pointPool)), (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0xA4}));
  EXPECT_EQ(BytesOf(Slot(h.store)), (Bytes{0xB0, 0xB1}));
  EXPECT_NE(Slot(h.pointPool), Slot(ObjectListHeaderOf(list)->pointPool));

  const std::vector<ObjectRecord> objects = Objects(back);
  ASSERT_EQ(objects.size(), 5u);
  for (const ObjectRecord& r : objects) EXPECT_EQ(r.flags & kObjSelected, 0u) << r.kind;
  EXPECT_EQ(BytesOf(Slot(objects[0].data)), (Bytes{1, 2, 3}));

  const std::vector<ObjectRecord> outer = Objects(Slot(objects[1].data));
  ASSERT_EQ(outer.size(), 2u);
  const std::vector<ObjectRecord> inner = Objects(Slot(outer[0].data));
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(BytesOf(Slot(inner[0].data)), (Bytes{9, 8, 7, 6}));
  EXPECT_EQ(BytesOf(Slot(outer[1].data)), (Bytes{5}));

  EXPECT_EQ(BytesOf(Slot(objects[2].data)), (Bytes{0x55}));
  const std::vector<ObjectRecord> attached = Objects(Slot(objects[2].link));
  ASSERT_EQ(attached.size(), 1u);
  EXPECT_EQ(BytesOf(Slot(attached[0].data)), (Bytes{4, 4}));

  EXPECT_EQ(objects[3].data, 0u);
  EXPECT_EQ(pwbytes::GetSlot(reinterpret_cast<const char*>(&objects[3]) + kChartTextOwnerOffset),
            pwbytes::ToSlot(back));
  EXPECT_EQ(objects[4].link, h.pointPool);
  EXPECT_EQ(BytesOf(Slot(objects[4].data)), (Bytes{0x66}));

  DisposeObjectList(back, nullptr);
  DisposeObjectList(list, nullptr);
  pwml_DisposeHandle(stream);
}

TEST(ObjectBlocks, AReadTakesOneListFromTheFrontOfTheStream) {
  Handle first = BuildTree();
  Handle second = NewList();
  Add(second, kKindOval, 0, {7});
  Handle a = Flatten(first);
  Handle b = Flatten(second);
  ASSERT_TRUE(a && b);
  // Two streams laid end to end. The first read has to find its own end from the list it decodes,
  // since nothing marks where the second one begins.
  Bytes joined = BytesOf(a);
  const Bytes tail = BytesOf(b);
  joined.insert(joined.end(), tail.begin(), tail.end());
  Handle stream = HandleOf(joined);

  Handle one = ReadObjectListBlocks(stream, nullptr, 0);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(BytesOf(stream), tail);
  Handle two = ReadObjectListBlocks(stream, nullptr, 0);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(stream), 0);
  EXPECT_EQ(BytesOf(Slot(Objects(two)[0].data)), (Bytes{7}));
  for (Handle h : {one, two, first, second}) DisposeObjectList(h, nullptr);
  for (Handle h : {a, b, stream}) pwml_DisposeHandle(h);
}

TEST(ObjectBlocks, DamagedStreamsGiveNilAndKeepNothing) {
  Handle list = NewList();
  Add(list, kKindRect, 0, {1, 2, 3, 4});
  Add(list, kKindOval, 0, {5, 6});
  Handle good = Flatten(list);
  ASSERT_NE(good, nullptr);
  const Bytes b = BytesOf(good);
  const size_t list64 = 24 + 64 * 132;
  // The list block's body starts at 4, its first record at 4 + 24 = 28, and the first object's
  // data block at 4 + 8472 = 8476.
  const size_t firstData = 4 + list64;
  // Every case spoils a fresh copy of one good stream. Header fields lie at 4 plus their offset:
  // 18 is the object count and 6 the head. With 64 records, a count of 65 is one too many, a head
  // of 64 is one past the last index, and 0xFFFF reads as -1, an empty chain.
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"under 28 bytes", [](Bytes& s) { s.resize(27); }},
      {"last block cut short", [](Bytes& s) { s.pop_back(); }},
      {"no block for the second object", [&](Bytes& s) { s.resize(firstData + 8); }},
      {"a length past the end", [&](Bytes& s) { pwbytes::PutU32LE(&s[firstData], 0x7FFFFFF0); }},
      {"list block shorter than its header", [](Bytes& s) {
         pwbytes::PutU32LE(&s[0], 20);
       }},
      {"more objects counted than records", [](Bytes& s) { pwbytes::PutU16LE(&s[4 + 18], 65); }},
      {"head past the records", [](Bytes& s) { pwbytes::PutU16LE(&s[4 + 6], 64); }},
      {"objects counted but no head", [](Bytes& s) { pwbytes::PutU16LE(&s[4 + 6], 0xFFFF); }},
      {"a chain that loops", [](Bytes& s) {
         const int16_t head = pwbytes::GetI16LE(&s[4 + 6]);
         // Offset 108 in a record is next. Pointed at its own record, it gives a walk that would
         // not end by itself.
         pwbytes::PutU16LE(&s[4 + 24 + 132 * head + 108], uint16_t(head));
       }},
      {"attached list and point pool in one record", [](Bytes& s) {
         const int16_t head = pwbytes::GetI16LE(&s[4 + 6]);
         // Offset 12 holds the flags. An attached list and a point pool both live in the one link
         // slot, so a record cannot claim the two together.
         pwbytes::PutU32LE(&s[4 + 24 + 132 * head + 12], kObjAttachedList | kObjPointPoolLink);
       }},
  };
  for (const Case& c : cases) {
    Bytes damaged = b;
    c.damage(damaged);
    Handle stream = HandleOf(damaged);
    EXPECT_EQ(ReadObjectListBlocks(stream, nullptr, 0), nullptr) << c.what;
    pwml_DisposeHandle(stream);
  }
  EXPECT_EQ(ReadObjectListBlocks(nullptr, nullptr, 0), nullptr);
  Handle stream = HandleOf(b);
  Handle back = ReadObjectListBlocks(stream, nullptr, 0);
  EXPECT_NE(back, nullptr);
  if (back) DisposeObjectList(back, nullptr);
  DisposeObjectList(list, nullptr);
  pwml_DisposeHandle(stream);
  pwml_DisposeHandle(good);
}

// Only the chain is checked on a read: the other links are the writer's and are made again. A
// prev past the records, a record outside the chain with wild links and a free list from nowhere
// read as a list whose objects are deleted, added and disposed without a write outside it.
TEST(ObjectBlocks, TheLinksBesideTheChainAreMadeAgain) {
  Handle list = NewList();
  const int16_t first = Add(list, kKindRect, 0, {1, 2, 3, 4});
  const int16_t second = Add(list, kKindOval, 0);
  const int16_t third = Add(list, kKindLine, 0);
  Handle good = Flatten(list);
  ASSERT_NE(good, nullptr);
  Bytes b = BytesOf(good);
  const auto record = [](int16_t i) { return size_t(4 + 24 + 132 * i); };
  pwbytes::PutU16LE(&b[record(second) + 110], 30000);  // prev
  // Record 10 lies within the 64 records but off the three-object chain, and its kind makes it
  // look used.
  pwbytes::PutU16LE(&b[record(10)], kKindRect);         // outside the chain
  pwbytes::PutU16LE(&b[record(10) + 108], 20000);
  pwbytes::PutU16LE(&b[record(10) + 110], 25000);
  pwbytes::PutU16LE(&b[4 + 10], 7000);  // free list
  // Counted before the stream exists. As the stream goes right after the read, the same count at
  // the end means that the list read left nothing behind.
  const int32_t handles = pwml_AllocatedHandleCount();
  Handle stream = HandleOf(b);
  Handle back = ReadObjectListBlocks(stream, nullptr, 0);
  pwml_DisposeHandle(stream);
  ASSERT_NE(back, nullptr);
  const ObjectListHeader* h = ObjectListHeaderOf(back);
  EXPECT_EQ(h->count, 3);
  EXPECT_EQ(ObjectRecordAt(back, first)->prev, -1);
  EXPECT_EQ(ObjectRecordAt(back, second)->prev, first);
  EXPECT_EQ(ObjectRecordAt(back, third)->prev, second);
  EXPECT_EQ(ObjectRecordAt(back, 10)->next, 10);
  EXPECT_EQ(ObjectRecordAt(back, 10)->prev, 10);
  ASSERT_GE(h->freeHead, 0);
  EXPECT_LT(h->freeHead, h->capacity);
  EXPECT_EQ(ObjectRecordAt(back, h->freeHead)->kind, kKindFreeSlot);
  // Taking out the middle object joins its neighbours through the rebuilt prev links; with prev
  // still at 30000 the write could land far outside the list.
  FreeObjectRecord(back, second);
  EXPECT_EQ(ObjectRecordAt(back, first)->next, third);
  EXPECT_EQ(ObjectRecordAt(back, third)->prev, first);
  EXPECT_GE(SetObjectKindAndProc(nullptr, back, kKindRect, 0), 0);
  EXPECT_EQ(Objects(back).size(), 3u);
  DisposeObjectList(back, nullptr);
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
  DisposeObjectList(list, nullptr);
  pwml_DisposeHandle(good);
}

// Only groups and charts hold a member list: another kind's delete may free its data as a block
// of its own (a picture's does) and leave the members behind, so a record of another kind that
// claims members fails the read, and a list read leaves no handle after its disposal.
TEST(ObjectBlocks, OnlyGroupsAndChartsKeepTheirMembers) {
  const struct {
    uint16_t kind;
    bool reads;
  } rows[] = {{kKindGroup, true}, {kKindChart, true}, {kKindImage, false}, {kKindRect, false}};
  for (const auto& row : rows) {
    Handle list = NewList();
    Add(list, kKindRect, 0, {1, 2});
    const int16_t holder = Add(list, row.kind, 0);
    Handle members = NewList();
    Add(members, kKindOval, 0, {3, 4, 5});
    Add(members, kKindLine, 0);
    AddSubList(list, holder, members, false);
    Handle stream = Flatten(list);
    ASSERT_NE(stream, nullptr);
    // Counted with the stream alive. For the count to drop by exactly one, a refused read must
    // also free what it had built so far, members included.
    const int32_t handles = pwml_AllocatedHandleCount();
    Handle back = ReadObjectListBlocks(stream, nullptr, 0);
    EXPECT_EQ(back != nullptr, row.reads) << row.kind;
    if (back) DisposeObjectList(back, nullptr);
    pwml_DisposeHandle(stream);
    EXPECT_EQ(pwml_AllocatedHandleCount(), handles - 1) << row.kind;  // less the stream
    DisposeObjectList(list, nullptr);
  }
}

TEST(ObjectBlocks, TakeHandleBlockRefusesALengthPastTheBytesLeft) {
  // Two blocks: 3 bytes, then a length of 2 with just 1 byte present. The first take removes 4 + 3
  // bytes; the second is refused and leaves the stream as it was.
  Handle stream = HandleOf({3, 0, 0, 0, 1, 2, 3, 2, 0, 0, 0, 9});
  Handle first = TakeHandleBlock(stream, false);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(BytesOf(first), (Bytes{1, 2, 3}));
  EXPECT_EQ(BytesOf(stream), (Bytes{2, 0, 0, 0, 9}));
  EXPECT_EQ(TakeHandleBlock(stream, false), nullptr);
  EXPECT_EQ(BytesOf(stream), (Bytes{2, 0, 0, 0, 9}));
  Handle swapped = HandleOf({0, 0, 0, 1, 0x42});
  Handle one = TakeHandleBlock(swapped, true);
  EXPECT_EQ(BytesOf(one), (Bytes{0x42}));
  for (Handle h : {stream, first, swapped, one}) pwml_DisposeHandle(h);
}

// One rectangle in a one-record list, written field by field in either byte order.
Bytes OneRectStream(bool big) {
  Bytes s;
  // Writes the low width bytes of v. For 4 bytes the shifts run 24, 16, 8, 0 in the big order and
  // 0, 8, 16, 24 in the little one.
  auto put = [&](uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
      const int shift = big ? 8 * (width - 1 - i) : 8 * i;
      s.push_back(uint8_t(v >> shift));
    }
  };
  put(24 + 132, 4);
  put(0, 4);                                   // store
  s.push_back(big ? 0x10 : 0x11);              // list flags: the writer's order
  s.push_back(0);                              // hasStores
  put(0, 2), put(0, 2), put(0xFFFF, 2);        // head, tail, free
  put(0, 4), put(1, 2), put(1, 2), put(0, 4);  // pool, capacity, count, output
  put(kKindRect, 2), put(0, 2), put(0, 4), put(0, 4);
  put(kObjSelected | 0x40, 4);
  // Bounds and geometry as top, left, bottom, right, then the origin. 70000 does not fit in 16
  // bits and -5 is negative, so a swap of the wrong width would show.
  for (int32_t v : {10, 20, 300, 4000, 11, 21, 301, 4001, 70000, -5}) put(uint32_t(v), 4);
  for (int i = 0; i < 32; ++i) s.push_back(0);
  put(3, 2), put(0xFFFE, 2), put(2, 2), put(0, 2);  // element, chart, part
  put(0, 4), put(0x12345678, 4), put(0, 4);          // data, data2, link
  put(0xFFFF, 2), put(0xFFFF, 2);
  for (int i = 0; i < 20; ++i) s.push_back(0);
  return s;
}

TEST(ObjectBlocks, AStreamOfTheOtherByteOrderReadsAsItsTwin) {
  Handle big = HandleOf(OneRectStream(true));
  Handle little = HandleOf(OneRectStream(false));
  Handle fromBig = ReadObjectListBlocks(big, nullptr, 0);
  Handle fromLittle = ReadObjectListBlocks(little, nullptr, 0);
  ASSERT_NE(fromBig, nullptr);
  ASSERT_NE(fromLittle, nullptr);
  // With no data, pool or link there are no handle slots to differ, so the two lists can be
  // compared byte for byte.
  EXPECT_EQ(BytesOf(fromBig), BytesOf(fromLittle));
  const ObjectRecord r = Objects(fromBig).at(0);
  EXPECT_EQ(r.bounds.right, 4000);
  EXPECT_EQ(r.origin.v, 70000);
  EXPECT_EQ(r.flags, 0x40u);
  EXPECT_EQ(r.data2, 0x12345678u);
  EXPECT_EQ(ObjectListHeaderOf(fromBig)->listFlags, 0x11);
  EXPECT_EQ(pwml_GetHandleSize(big), 0);
  for (Handle h : {fromBig, fromLittle}) DisposeObjectList(h, nullptr);
  for (Handle h : {big, little}) pwml_DisposeHandle(h);
}

struct OleLog {
  Bytes given;
  int16_t placement = 0;
  int16_t index = -1;
};
OleLog gOle;

TEST(ObjectBlocks, AnEmbeddedItemTravelsAsTheCanvasRecord) {
  Handle list = NewList();
  const int16_t ole = Add(list, kKindOLE, 0, {0, 0});
  // The low 16 bits are the item's id, 5 here; the upper half has to come through unchanged.
  ObjectRecordAt(list, ole)->data2 = 0xABCD0005;
  // Without record procedures the item cannot be turned into a record, and the whole write fails
  // rather than leaving the item out.
  Handle stream = Flatten(list);
  EXPECT_EQ(stream, nullptr) << "no record, no stream";

  OleItemRecordProcs procs;
  procs.getRecord = [](GrafPtr, int16_t id) {
    Handle h = pwml_NewHandleClear(kOleItemHeaderBytes + 2);
    (*h)[0] = char(id);
    (*h)[kOleItemHeaderBytes + 1] = 0x77;
    return h;
  };
  // The 9 returned becomes the item's new id. The read puts it in the low half of data2, turning
  // 0xABCD0005 into 0xABCD0009, and in the two data bytes, low byte first.
  procs.createFromRecord = [](Handle record, GrafPtr, int32_t placement, Handle, int16_t index) {
    gOle.given = BytesOf(record);
    gOle.placement = int16_t(placement);
    gOle.index = index;
    return int16_t(9);
  };
  const OleItemRecordProcs before = SetOleItemRecordProcs(procs);
  stream = Flatten(list);
  ASSERT_NE(stream, nullptr);
  Handle back = ReadObjectListBlocks(stream, nullptr, 4);
  SetOleItemRecordProcs(before);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(gOle.given.size(), size_t(kOleItemHeaderBytes + 2));
  EXPECT_EQ(gOle.given[0], 5);
  EXPECT_EQ(gOle.given.back(), 0x77);
  EXPECT_EQ(gOle.placement, 4);
  EXPECT_EQ(gOle.index, ole);
  const ObjectRecord r = Objects(back).at(0);
  EXPECT_EQ(r.data2, 0xABCD0009u);
  EXPECT_EQ(BytesOf(Slot(r.data)), (Bytes{9, 0}));
  DisposeObjectList(back, nullptr);
  DisposeObjectList(list, nullptr);
  pwml_DisposeHandle(stream);
}

Handle FlatText(int16_t font) {
  StyleRun style{};
  style.font = font;
  style.size = 12;
  const LRect rects[2] = {{0, 0, 20, 100}, {0, 0, 20, 100}};
  Handle record = NewStyledText(nullptr, rects, &style, nullptr);
  EXPECT_NE(record, nullptr);
  SetStyledText(record, "ab", 2);
  Handle flat = FlattenStyledText(record);
  DisposeStyledText(record);
  return flat;
}

int16_t FirstFont(Handle flat) {
  TextStyle style{};
  EXPECT_TRUE(FirstRunTextStyle(flat, &style));
  return style.font;
}

TEST(ObjectBlocks, TheSymbolFontIsStoredAsItsCodeAndReadAsTheReceiversFont) {
  const int16_t before = GetSymbolFontNumber();
  // 40 is the symbol font's number while writing. The text in font 3 is the control, which must
  // come through both ways unchanged.
  SetSymbolFontNumber(40);
  Handle list = NewList();
  const int16_t symbol = Add(list, kKindCommonText, 0);
  const int16_t plain = Add(list, kKindCommonText, 0);
  PutSlot(&ObjectRecordAt(list, symbol)->data, FlatText(40));
  PutSlot(&ObjectRecordAt(list, plain)->data, FlatText(3));
  Handle stream = Flatten(list);
  ASSERT_NE(stream, nullptr);
  // The stored code turns up in the source list's own text, so writing changes the list it is
  // given.
  EXPECT_EQ(FirstFont(Slot(ObjectRecordAt(list, symbol)->data)), kStoredSymbolFont);
  EXPECT_EQ(FirstFont(Slot(ObjectRecordAt(list, plain)->data)), 3);

  SetSymbolFontNumber(57);  // the receiving system numbers it otherwise
  Handle back = ReadObjectListBlocks(stream, nullptr, 0);
  SetSymbolFontNumber(before);
  ASSERT_NE(back, nullptr);
  const std::vector<ObjectRecord> objects = Objects(back);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(FirstFont(Slot(objects[0].data)), 57);
  EXPECT_EQ(FirstFont(Slot(objects[1].data)), 3);
  DisposeObjectList(back, nullptr);
  DisposeObjectList(list, nullptr);
  pwml_DisposeHandle(stream);
}

TEST(ObjectBlocks, AFlattenedCopyHoldsOnlyTheSelection) {
  Handle list = NewList();
  Add(list, kKindRect, 0, {1});
  const int16_t other = Add(list, kKindOval, 0, {2});
  ObjectRecordAt(list, other)->flags &= ~kObjSelected;
  Handle stream = FlattenObjectListCopy(nullptr, list, true, 0);
  ASSERT_NE(stream, nullptr);
  Handle back = ReadObjectListBlocks(stream, nullptr, 0);
  ASSERT_NE(back, nullptr);
  const std::vector<ObjectRecord> objects = Objects(back);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0].kind, kKindRect);
  // The selection is written from a copy: the source still has both objects.
  EXPECT_EQ(Objects(list).size(), 2u);
  DisposeObjectList(back, nullptr);
  DisposeObjectList(list, nullptr);
  pwml_DisposeHandle(stream);
}

}  // namespace
