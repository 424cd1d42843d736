/*
 * Builds version-4 object lists from plain structs, serialises them in either byte order, reads
 * the bytes back and checks the current records that come out. Data goes from OldList through
 * Writer into a stream handle, then mostly through UnflattenObjectList, and Objects copies the
 * resulting linked records into a vector for comparison. A list handed to the fixture's Keep is
 * disposed of at teardown, while a test that compares handle counts afterwards disposes of its
 * list first. Converter and OLE hooks are swapped in through setters that return the previous one,
 * which has to be put back after the read.
 */
#include "objects/old_object_list.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/keyed_store.h"
#include "objects/kinds/point_pool.h"
#include "objects/object_list.h"
#include "objects/old_style_table.h"
#include "objects/ole_item_record_procs.h"
#include "platform/bytes.h"
#include "tests/support/fuzz_seed.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"

namespace {

using Bytes = std::vector<uint8_t>;
using pwbytes::FromSlot;
using pwbytes::GetU32LE;

// Records refer to handles by 32-bit slot values; this turns such a value back into a Handle that
// can be dereferenced.
Handle Slot(uint32_t slot) { return FromSlot<char*>(slot); }

// A null handle and a handle without a block both give an empty vector, so a comparison with
// expected bytes fails cleanly instead of crashing.
Bytes BytesOf(Handle h) {
  if (!h || !*h) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(p, p + pwml_GetHandleSize(h));
}

Handle HandleOf(const Bytes& b) {
  Handle h = pwml_NewHandle(Size(b.size()));
  // An empty vector may have a null data pointer, which memcpy must not be given even for a length
  // of zero.
  if (!b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}

// ---- a version-4 writer of the test's own ----

struct OldList;
// One version-4 record before serialising. The defaults differ from field to field so that a
// mixed-up read shows: bounds and geometry run top, left, bottom, right, and origin is v then h,
// with 70000 too large for 16 bits. The ids are element id, chart id and chart part; the negative
// chart id checks sign handling.
struct OldObject {
  uint16_t kind = kKindRect;
  uint32_t flags = 0;
  int32_t bounds[4] = {10, 20, 300, 4000};
  int32_t geometry[4] = {11, 21, 301, 4001};
  int32_t origin[2] = {70000, -5};
  uint8_t attributes[26] = {};
  int16_t ids[3] = {3, -2, 2};
  uint32_t data2 = 0;
  // Ignored by the writer when members is set, because a record has room for one or the other.
  Bytes data;                       // the data block, when not a member list
  std::shared_ptr<OldList> members;  // flag 0x10
  std::shared_ptr<OldList> attached;  // flag 0x2000000
};
// Leave pool or store empty to have its block left out of the stream; hasStores is written as
// given and is not derived from them.
struct OldList {
  uint8_t hasStores = 0;
  Bytes pool, store;
  std::vector<OldObject> objects;  // in drawing order
};

// Serialises an OldList depth first. Each list is a length-prefixed block of header and records,
// followed by its pool and store if present, then for each object its data block or member list
// and after that its attached list.
class Writer {
 public:
  explicit Writer(bool big) : big_(big) {}
  Bytes Write(const OldList& list) {
    out_.clear();
    List(list);
    return out_;
  }

 private:
  void Put(Bytes* b, uint64_t v, int width) {
    // For 0x0102 in two bytes, the big order shifts by 8 then 0 and gives 01 02; the little order
    // shifts by 0 then 8 and gives 02 01.
    for (int i = 0; i < width; ++i) b->push_back(uint8_t(v >> (big_ ? 8 * (width - 1 - i) : 8 * i)));
  }
  // Only the length word follows the chosen byte order. The contents are copied as they are, so
  // hand-packed blocks must already be in the order of the stream.
  void Block(const Bytes& b) {
    Put(&out_, b.size(), 4);
    out_.insert(out_.end(), b.begin(), b.end());
  }
  void List(const OldList& l) {
    Bytes b;
    const int n = int(l.objects.size());
    // The header takes 20 bytes. The store and pool words only need to be nonzero to announce that
    // a block follows; the order byte at offset 4 is 1 for little and 0 for big.
    Put(&b, l.store.empty() ? 0 : 0xABCD0000u, 4);
    b.push_back(big_ ? 0 : 1);
    b.push_back(l.hasStores);
    // Head and tail are record indexes, 0 and n - 1, and an empty list has 0xFFFF for both, which
    // is -1 as a signed 16-bit index.
    Put(&b, n ? 0 : 0xFFFF, 2), Put(&b, n ? n - 1 : 0xFFFF, 2), Put(&b, 0xFFFF, 2);
    Put(&b, l.pool.empty() ? 0 : 0xABCE0000u, 4), Put(&b, n, 2), Put(&b, n, 2);
    for (int i = 0; i < n; ++i) {
      const OldObject& o = l.objects[size_t(i)];
      // The member and attached flags are derived here, so a test that sets members or attached
      // need not set the flag as well.
      uint32_t flags = o.flags;
      if (o.members) flags |= kObjHasSubList;
      if (o.attached) flags |= kObjAttachedList;
      // A record takes 98 bytes, so a list of three gives a block of 20 + 3 * 98 = 314. The second
      // field is where the record's proc goes; its junk value must not survive the read.
      Put(&b, o.kind, 2), Put(&b, 0xDEADBEEF, 4), Put(&b, flags, 4);
      for (int32_t v : o.bounds) Put(&b, uint32_t(v), 4);
      for (int32_t v : o.geometry) Put(&b, uint32_t(v), 4);
      for (int32_t v : o.origin) Put(&b, uint32_t(v), 4);
      b.insert(b.end(), o.attributes, o.attributes + 26);
      for (int16_t v : o.ids) Put(&b, uint16_t(v), 2);
      Put(&b, (o.members || !o.data.empty()) ? 0x11110000u : 0, 4);
      Put(&b, o.data2, 4);
      Put(&b, o.attached ? 0x22220000u : 0, 4);
      // Links follow the vector's order: with three records, next is 1, 2, 0xFFFF and previous is
      // 0xFFFF, 0, 1.
      Put(&b, i + 1 < n ? i + 1 : 0xFFFF, 2), Put(&b, i > 0 ? i - 1 : 0xFFFF, 2);
    }
    // The list's own block has to go out before the recursion below, since nested lists append to
    // the same output.
    Block(b);
    if (!l.pool.empty()) Block(l.pool);
    if (!l.store.empty()) Block(l.store);
    for (const OldObject& o : l.objects) {
      if (o.members) List(*o.members);
      else if (!o.data.empty()) Block(o.data);
      if (o.attached) List(*o.attached);
    }
  }
  bool big_;
  Bytes out_;
};

// Follows the next links from the head, so the result is in drawing order whatever the index
// order. The records are copies, but the slots in them still belong to the list; a list without a
// header gives an empty vector.
std::vector<ObjectRecord> Objects(Handle list) {
  std::vector<ObjectRecord> out;
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  for (int16_t i = h ? h->head : -1; i >= 0; i = ObjectRecordAt(list, i)->next) out.push_back(*ObjectRecordAt(list, i));
  return out;
}

// A current list from the bytes, the stream used up.
Handle Unflatten(const Bytes& bytes) {
  Handle stream = HandleOf(bytes);
  Handle list = UnflattenObjectList(stream, nullptr);
  // Disposed of whether or not the read succeeded, so a handle count taken around this call
  // reflects only the list. The caller owns the result.
  pwml_DisposeHandle(stream);
  return list;
}

OldObject Rect(uint32_t flags = 0) {
  OldObject o;
  o.flags = flags;
  return o;
}

// Three levels: a rectangle, a group holding (oval, group (line, rectangle)), a line.
OldList NestedGroups() {
  // The element ids are chosen so that a walk that enters each group as it meets it yields 1, 2,
  // 21, 22, 31, 32, 3.
  auto inner = std::make_shared<OldList>();
  OldObject line = Rect(), rect = Rect();
  line.kind = kKindLine;
  line.ids[0] = 31;
  rect.ids[0] = 32;
  inner->objects = {line, rect};
  auto outer = std::make_shared<OldList>();
  OldObject oval = Rect(), group = Rect();
  oval.kind = kKindOval;
  oval.ids[0] = 21;
  group.kind = kKindGroup;
  group.ids[0] = 22;
  group.members = inner;
  outer->objects = {oval, group};
  OldList top;
  OldObject a = Rect(kObjSelected), g = Rect(kObjSelected), b = Rect();
  a.ids[0] = 1;
  g.kind = kKindGroup;
  g.ids[0] = 2;
  g.members = outer;
  b.kind = kKindLine;
  b.ids[0] = 3;
  top.objects = {a, g, b};
  return top;
}

// Owns the lists passed to Keep, so that an ASSERT that leaves a test early still has them
// disposed of.
class OldObjectListTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (Handle h : made_) DisposeObjectList(h, nullptr);
  }
  Handle Keep(Handle h) {
    // Null is passed through unrecorded, which lets a test wrap the read in Keep and assert on the
    // result afterwards.
    if (h) made_.push_back(h);
    return h;
  }
  std::vector<Handle> made_;
};

TEST_F(OldObjectListTest, SameOrderReadsFieldsAndConverts) {
  OldList l;
  // Two flags go in so that the check can tell clearing the selection apart from clearing the
  // whole word: only 0x40 must remain.
  OldObject r = Rect(kObjSelected | 0x40);
  r.attributes[0] = 7;   // fill pattern stays
  r.attributes[14] = 9;  // moves to 10
  OldObject label = Rect(kObjOwnerLink);
  label.kind = kKindChartText;
  l.objects = {r, label};
  Handle stream = HandleOf(Writer(false).Write(l));
  Handle list = Keep(UnflattenObjectList(stream, nullptr));
  ASSERT_NE(list, nullptr);
  // A successful read eats the stream down to nothing. The stream is made by hand here, not
  // through Unflatten, so that its size can still be looked at.
  EXPECT_EQ(pwml_GetHandleSize(stream), 0);
  pwml_DisposeHandle(stream);
  const std::vector<ObjectRecord> objects = Objects(list);
  ASSERT_EQ(objects.size(), 2u);
  // The owner word names the new list, never the version-4 one that is gone.
  EXPECT_EQ(GetU32LE(reinterpret_cast<const char*>(&objects[1]) + kChartTextOwnerOffset), pwbytes::ToSlot(list));
  const ObjectRecord& o = objects[0];
  EXPECT_EQ(o.kind, kKindRect);
  EXPECT_EQ(o.rotation, 0);
  EXPECT_EQ(o.trackState, 0);
  EXPECT_EQ(o.flags, 0x40u);  // unselected
  EXPECT_EQ(o.bounds.right, 4000);
  EXPECT_EQ(o.geometry.top, 11);
  EXPECT_EQ(o.origin.v, 70000);
  EXPECT_EQ(o.origin.h, -5);
  EXPECT_EQ(o.elementId, 3);
  EXPECT_EQ(o.chartId, -2);
  EXPECT_EQ(o.chartPart, 2);
  EXPECT_EQ(o.attributes[0], 7);
  EXPECT_EQ(o.attributes[10], 9);
  ObjectProc rect = nullptr;
  ProcFromCode(kKindRect, &rect);
  // The proc must be looked up from the kind, since the writer put 0xDEADBEEF in that field.
  EXPECT_EQ(o.proc, ObjectProcId(rect));
  // The low four bits of listFlags hold the byte-order code, and a converted list must carry the
  // current one.
  EXPECT_EQ(ObjectListHeaderOf(list)->listFlags & 0x0F, kByteOrderCodeCurrent);
}

TEST_F(OldObjectListTest, OtherOrderReadsToEqualRecords) {
  const OldList l = NestedGroups();
  Handle little = Keep(Unflatten(Writer(false).Write(l)));
  Handle big = Keep(Unflatten(Writer(true).Write(l)));
  ASSERT_NE(little, nullptr);
  ASSERT_NE(big, nullptr);
  const std::vector<ObjectRecord> a = Objects(little), b = Objects(big);
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].kind, b[i].kind);
    EXPECT_EQ(a[i].flags, b[i].flags);
    // Forty bytes from bounds cover bounds (16), geometry (16) and origin (8), which lie next to
    // each other. Whole records cannot be compared, because their data slots name different
    // handles in the two lists.
    EXPECT_EQ(0, std::memcmp(&a[i].bounds, &b[i].bounds, 40)) << i;
    EXPECT_EQ(a[i].elementId, b[i].elementId);
    EXPECT_EQ(a[i].chartId, b[i].chartId);
  }
  // Equality alone would also hold if both reads were wrong in the same way, so the big-endian
  // result is checked against known values too.
  EXPECT_EQ(b[0].bounds.right, 4000);
  EXPECT_EQ(b[0].chartId, -2);
}

TEST_F(OldObjectListTest, GroupsInGroupsKeepTheirMembersInOrder) {
  Handle list = Keep(Unflatten(Writer(false).Write(NestedGroups())));
  ASSERT_NE(list, nullptr);
  std::vector<int16_t> ids;
  // A std::function rather than a plain lambda, because the walk has to call itself for each
  // member list.
  std::function<void(Handle)> walk = [&](Handle l) {
    for (const ObjectRecord& r : Objects(l)) {
      ids.push_back(r.elementId);
      EXPECT_EQ(r.flags & kObjSelected, 0u);
      if (r.flags & kObjHasSubList) walk(Slot(r.data));
    }
  };
  walk(list);
  EXPECT_EQ(ids, (std::vector<int16_t>{1, 2, 21, 22, 31, 32, 3}));
}

TEST_F(OldObjectListTest, KindConversions) {
  OldList l;
  OldObject common = Rect(), layout = Rect(), movie = Rect(), obsolete = Rect(), series = Rect();
  common.kind = 104;
  layout.kind = 124;
  movie.kind = kKindQuickTime;
  obsolete.kind = 55;
  series.kind = 53;
  series.data = {1, 2, 3, 4};
  // Four leading bytes and two 16-byte entries, 0x10 to 0x1F and 0x20 to 0x2F, make 36 bytes with
  // each position recognisable.
  for (int e = 0; e < 2; ++e)
    for (int i = 0; i < 16; ++i) series.data.push_back(uint8_t(0x10 * (e + 1) + i));
  l.objects = {common, layout, movie, obsolete, series};
  Handle list = Keep(Unflatten(Writer(false).Write(l)));
  ASSERT_NE(list, nullptr);
  const std::vector<ObjectRecord> o = Objects(list);
  ASSERT_EQ(o.size(), 4u);  // the movie is left out without a word
  EXPECT_EQ(o[0].kind, 103);
  EXPECT_EQ(o[1].kind, 123);
  // Kind 55 was written fourth but is found third, because the movie before it is gone.
  EXPECT_EQ(o[2].kind, 75);
  Bytes want = {1, 2, 3, 4};
  // Each 16-byte entry grows to 20: its first 8 bytes, four zero bytes, then its last 8. The block
  // goes from 36 bytes to 4 + 2 * 20 = 44.
  for (int e = 0; e < 2; ++e) {
    const uint8_t b = uint8_t(0x10 * (e + 1));
    for (int i = 0; i < 8; ++i) want.push_back(uint8_t(b + i));
    for (int i = 0; i < 4; ++i) want.push_back(0);
    for (int i = 8; i < 16; ++i) want.push_back(uint8_t(b + i));
  }
  EXPECT_EQ(BytesOf(Slot(o[3].data)), want);
}

// An image's picture data goes through the storage layer's conversion once it is copied; a
// failed conversion fails the list, and without one the data is copied as stored.
TEST_F(OldObjectListTest, AnImagesPictureDataIsConverted) {
  OldList l;
  OldObject image = Rect(), other = Rect();
  image.kind = kKindImage;
  image.data = {1, 2, 3, 4};
  other.data = {9, 9};
  l.objects = {image, other};
  const Bytes flat = Writer(false).Write(l);
  // Static so that the converters below can count without capturing; a lambda with a capture would
  // not convert to a function pointer.
  static int calls;
  const struct {
    OldPictureDataConverter converter;
    bool read;
    Bytes imageData;
  } rows[] = {
      {nullptr, true, {1, 2, 3, 4}},
      {[](Handle h) {
         ++calls;
         (*h)[0] = 7;
         return true;
       },
       true, {7, 2, 3, 4}},
      {[](Handle) {
         ++calls;
         return false;
       },
       false, {}},
  };
  for (const auto& row : rows) {
    calls = 0;
    const OldPictureDataConverter saved = SetOldPictureDataConverter(row.converter);
    const int32_t before = pwml_AllocatedHandleCount();
    Handle list = Unflatten(flat);
    // Put back before the first assertion, so that a failure cannot leave this row's converter in
    // place for later tests.
    SetOldPictureDataConverter(saved);
    ASSERT_EQ(list != nullptr, row.read);
    EXPECT_EQ(calls, row.converter ? 1 : 0) << "only the image's data";
    if (!list) {
      EXPECT_EQ(pwml_AllocatedHandleCount(), before) << "nothing half made is kept";
      continue;
    }
    Keep(list);
    const std::vector<ObjectRecord> o = Objects(list);
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(BytesOf(Slot(o[0].data)), row.imageData);
    EXPECT_EQ(BytesOf(Slot(o[1].data)), (Bytes{9, 9}));
  }
}

TEST_F(OldObjectListTest, VersionFourRestoreMapsFiftyFiveToPlacedPdf) {
  OldList l;
  OldObject a = Rect(), b = Rect();
  a.kind = 55;
  b.kind = kKindObsoleteText;
  l.objects = {a, b};
  Handle stream = HandleOf(Writer(false).Write(l));
  // Stops at the version-4 layout, so the checks below address raw records: record i starts at
  // kOldListHeaderSize + i * kOldRecordSize, with the kind at offset 0 and the proc at offset 2.
  Handle old = ReadFlattenedOldList(stream, nullptr);
  pwml_DisposeHandle(stream);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(pwbytes::GetU16LE(*old + kOldListHeaderSize), 75);
  EXPECT_EQ(pwbytes::GetU16LE(*old + kOldListHeaderSize + kOldRecordSize), kKindOldText);
  ObjectProc pdf = nullptr;
  ProcFromCode(75, &pdf);
  EXPECT_EQ(GetU32LE(*old + kOldListHeaderSize + 2), ObjectProcId(pdf));
  EXPECT_EQ(GetU32LE(*old + kOldListHeaderSize + kOldRecordSize + 2), 0u);  // kind 1: nil, stored
  // A version-4 list has its own disposal and must not go to Keep, which would treat it as a
  // current list.
  EXPECT_EQ(DisposeOldList(nullptr, old), 1);
}

// A chart of part 0 or 31 is dropped and counted; the conversion goes on around it.
TEST_F(OldObjectListTest, ChartsWithoutContentAreDropped) {
  const struct {
    int16_t part;
    size_t kept;
    int32_t dropped;
  } cases[] = {{31, 2, 1}, {0, 2, 1}, {5, 3, 0}};
  for (const auto& c : cases) {
    OldList l;
    OldObject chart = Rect();
    chart.kind = kKindChart;
    // The third id is the chart part that decides whether the chart is kept.
    chart.ids[2] = c.part;
    chart.members = std::make_shared<OldList>();
    chart.members->objects = {Rect()};
    l.objects = {Rect(), chart, Rect()};
    Handle list = Keep(Unflatten(Writer(false).Write(l)));
    ASSERT_NE(list, nullptr) << c.part;
    EXPECT_EQ(Objects(list).size(), c.kept) << c.part;
    // The count covers the latest read only: after two reads that each dropped a chart, the row
    // with part 5 expects 0.
    EXPECT_EQ(GetOldDroppedChartCount(), c.dropped) << c.part;
    if (c.kept == 3) {
      // Its member list has the stores charts need.
      const ObjectListHeader* members = ObjectListHeaderOf(Slot(Objects(list)[1].data));
      ASSERT_NE(members, nullptr);
      // The members were written with hasStores 0 and without pool or store blocks, so all three
      // must have been supplied by the conversion.
      EXPECT_EQ(members->hasStores, 1);
      EXPECT_NE(members->store, 0u);
      EXPECT_NE(members->pointPool, 0u);
    }
  }
}

TEST_F(OldObjectListTest, ChartBuiltShapesAndChartTextMoveToTheNewStores) {
  // The version-4 pool: one list of two points at 0, a group of one triangle at 18.
  Bytes pool = {2, 0};
  // Packed low byte first, which fits only a stream from Writer(false), as the writer copies the
  // pool unchanged.
  for (int32_t v : {100, 200, 300, 400}) for (int i = 0; i < 4; ++i) pool.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  // A 2-byte count and two points of 8 bytes put the group at 2 + 16 = 18.
  const size_t groupAt = pool.size();
  // The group starts with its own length, 8 + 2 + 24 = 34, and its polygon count, 1. The polygon
  // is a 2-byte point count of 3 and three points of 8 bytes.
  for (int32_t v : {8 + 2 + 24, 1}) for (int i = 0; i < 4; ++i) pool.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  pool.push_back(3), pool.push_back(0);
  for (int32_t v : {0, 0, 0, 1000, 1000, 0}) for (int i = 0; i < 4; ++i) pool.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  // The version-4 store: key 5 holds a 20-byte header and 6 bytes of text (length 2, count 2).
  Handle store = NewKeyedStoreV4(kKeyedStoreDense);
  Bytes text(20, 0);
  text[0] = 0x77;
  text[16] = 2;
  text[18] = 2;
  for (uint8_t b : {'a', 'b', 'c', 'd', 'e', 'f'}) text.push_back(b);
  ASSERT_EQ(KeyedStorePutV4(store, 0, 5, text.data(), int32_t(text.size())), kStatusOK);
  auto members = std::make_shared<OldList>();
  members->hasStores = 1;
  members->pool = pool;
  members->store = BytesOf(store);
  pwml_DisposeHandle(store);
  OldObject line = Rect(kObjPointPoolLink), group = Rect(kObjPointPoolLink), label = Rect(kObjOwnerLink);
  line.kind = kKindChartPolyline;
  group.kind = kKindChartPolygonGroup;
  // The polyline keeps the default data2 of 0, the offset of the first point list, while the group
  // points at 18.
  group.data2 = uint32_t(groupAt);
  label.kind = kKindChartText;
  // In a version-4 record the chart text's store key sits at attribute byte 8; after the read it
  // is found at kChartTextKeyOffset.
  label.attributes[8] = 5;
  members->objects = {line, group, label};
  OldList l;
  OldObject chart = Rect();
  chart.kind = kKindChart;
  chart.ids[2] = 4;
  chart.members = members;
  l.objects = {chart};
  Handle list = Keep(Unflatten(Writer(false).Write(l)));
  ASSERT_NE(list, nullptr);
  Handle sub = Slot(Objects(list).at(0).data);
  const ObjectListHeader* h = ObjectListHeaderOf(sub);
  ASSERT_NE(h, nullptr);
  Handle newPool = Slot(h->pointPool);
  const std::vector<ObjectRecord> o = Objects(sub);
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(Slot(o[0].link), newPool);
  // In the new pool a point list has an 8-byte header in place of the 2-byte count, so two points
  // take 8 + 16 = 24 bytes, and the last coordinate, 400, lies at 8 + 12.
  EXPECT_EQ(PointListExtent(newPool, int32_t(o[0].data2)), 8 + 16);
  EXPECT_EQ(pwbytes::GetI32LE(*newPool + o[0].data2 + 8 + 12), 400);
  EXPECT_GT(PolygonGroupExtent(newPool, int32_t(o[1].data2)), 0);
  EXPECT_EQ(GetU32LE(reinterpret_cast<const char*>(&o[2]) + kChartTextOwnerOffset), pwbytes::ToSlot(sub));
  EXPECT_EQ(pwbytes::GetI16LE(reinterpret_cast<const char*>(&o[2]) + kChartTextKeyOffset), 5);
  // The stored text grows from 26 to 30 bytes: its header goes from 20 to 24, so the characters
  // now begin at 24.
  Bytes got(30, 0);
  ASSERT_EQ(KeyedStoreGet(Slot(h->store), 0, 5, got.data(), 30), kStatusOK);
  EXPECT_EQ(got[0], 0x77);
  EXPECT_EQ(got[20], 0);
  EXPECT_EQ(std::string(got.begin() + 24, got.end()), "abcdef");
}

// No positive item id from the document's items: the read fails whole.
TEST_F(OldObjectListTest, AnOleObjectWithoutItemFailsTheRead) {
  const int16_t ids[] = {0, 9};
  for (int16_t id : ids) {
    // Static because the hook is a captureless lambda and can reach the id only through storage
    // that outlives the call.
    static int16_t gId;
    gId = id;
    OleItemRecordProcs procs;
    procs.createFromRecord = [](Handle, GrafPtr, int32_t, Handle, int16_t) -> int16_t { return gId; };
    const OleItemRecordProcs before = SetOleItemRecordProcs(procs);
    OldList l;
    OldObject ole = Rect();
    ole.kind = kKindOLE;
    ole.data = Bytes(40, 1);
    l.objects = {Rect(), ole};
    const int32_t handles = pwml_AllocatedHandleCount();
    Handle list = Unflatten(Writer(false).Write(l));
    // Restored ahead of the checks, since a failing ASSERT would otherwise leave the hook
    // installed.
    SetOleItemRecordProcs(before);
    if (id <= 0) {
      EXPECT_EQ(list, nullptr);
      // The plain rectangle in front of the OLE object must be released as well when the read is
      // given up.
      EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
      continue;
    }
    Keep(list);
    ASSERT_NE(list, nullptr);
    // The item id is kept in the low 16 bits of data2; the upper half is masked off and not
    // checked.
    EXPECT_EQ(Objects(list).at(1).data2 & 0xFFFF, 9u);
  }
}

// Every truncation and a run of damaged bytes give nil or a list, never a crash, and leave no
// handle behind.
TEST_F(OldObjectListTest, DamagedStreamsGiveNil) {
  const Bytes good = Writer(false).Write(NestedGroups());
  const int32_t handles = pwml_AllocatedHandleCount();
  // Stops one short of the full length. The tree takes 318 + 220 + 220 = 758 bytes, so at n = 318
  // the top list is complete but the read must still fail, as its group's members are missing.
  for (size_t n = 0; n < good.size(); ++n) {
    Handle list = Unflatten(Bytes(good.begin(), good.begin() + long(n)));
    EXPECT_EQ(list, nullptr) << n;
    if (list) DisposeObjectList(list, nullptr);
  }
  // A fixed seed makes each run damage the same bytes, so a failing round can be repeated.
  std::mt19937 random(240);
  for (int round = 0; round < 400; ++round) {
    Bytes bad = good;
    for (int k = 0; k < 4; ++k) bad[random() % bad.size()] = uint8_t(random());
    // Either result is allowed here, since damage to a coordinate, for instance, still leaves a
    // readable list; such a list must be disposed of for the count below to match.
    if (Handle list = Unflatten(bad)) DisposeObjectList(list, nullptr);
  }
  // A length word past the end and a record count beyond the block.
  Bytes longer = good;
  longer[0] = 0xFF;
  EXPECT_EQ(Unflatten(longer), nullptr);
  Bytes counted = good;
  // Past the 4-byte length word, offset 18 is the second of the header's two record counts. It now
  // claims 40 records in a block that holds 3.
  counted[4 + 18] = 40;
  EXPECT_EQ(Unflatten(counted), nullptr);
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
  EXPECT_EQ(UnflattenObjectList(nullptr, nullptr), nullptr);
}

// The fuzz target's seeds are the writer's lists in both byte orders, and they read.
TEST_F(OldObjectListTest, FuzzSeeds) {
  OldList l = NestedGroups();
  OldObject series = Rect(), common = Rect();
  series.kind = 53;
  series.data = Bytes(4 + 32, 0);
  common.kind = 104;
  l.objects.push_back(series);
  l.objects.push_back(common);
  for (bool big : {false, true}) {
    const Bytes bytes = Writer(big).Write(l);
    const QByteArray made(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QByteArray stored;
    ASSERT_NO_FATAL_FAILURE(pwtest::ReadFuzzSeed(
        QString(PW_TEST_FIXTURES_DIR) + (big ? "/old_object_list-seeds/nested-big.bin" : "/old_object_list-seeds/nested-little.bin"),
        made, &stored));
    // The stored files must match byte for byte, so a change to Writer, NestedGroups or the
    // OldObject defaults means the seed files have to change with it.
    EXPECT_EQ(stored, made);
    Handle list = Keep(Unflatten(bytes));
    ASSERT_NE(list, nullptr) << big;
    // Three objects from NestedGroups and the two added here; none of these kinds is dropped.
    EXPECT_EQ(Objects(list).size(), 5u) << big;
  }
}

}  // namespace

namespace {

// The packed text of a version-4 list, version 3: "abcd", one run, one line, the given format
// block and extra block.
Bytes PackedText(uint16_t flags, const Bytes& formats, const Bytes& extra = {}) {
  // The fixed part is 128 bytes: block sizes first, then the text record from offset 26. The
  // blocks follow in the order formats, runs, lines, extra, text; with 24 bytes of formats and no
  // extra the total is 128 + 24 + 20 + 28 + 5 = 205.
  Bytes b(128, 0);
  auto put = [&b](size_t at, uint32_t v, int width) {
    for (int i = 0; i < width; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  b[0] = 3;
  put(6, uint32_t(formats.size()), 4);
  // These sizes must agree with the blocks appended below: 20 for the run, 28 for the line and 5
  // for the text, which is "abcd" and a trailing space.
  put(10, 20, 4);
  put(14, 28, 4);
  put(18, uint32_t(extra.size()), 4);
  put(22, 5, 4);
  put(26 + 4, flags, 2);
  // A selection from 1 to 3 and the highlight are set so that a reader that failed to clear them
  // would be noticed.
  put(26 + 40, 1, 4), put(26 + 44, 3, 4);  // a selection
  b[26 + 48] = 1;                           // highlighted
  put(26 + 70, 5, 4);                       // textLength
  put(26 + 78, 1, 2);                       // lineCount
  put(26 + 84, 1, 2);                       // runCount
  b.insert(b.end(), formats.begin(), formats.end());
  Bytes run(20, 0);
  run[4] = 2, run[6] = 12, run[10] = 1;
  b.insert(b.end(), run.begin(), run.end());
  Bytes lines(28, 0);
  lines[8] = 0xB8, lines[9] = 0x0B;
  lines[14] = 5;
  b.insert(b.end(), lines.begin(), lines.end());
  b.insert(b.end(), extra.begin(), extra.end());
  for (char c : {'a', 'b', 'c', 'd', ' '}) b.push_back(uint8_t(c));
  return b;
}

// An old paragraph-level table of the given paragraph count, its block as long as given.
Bytes OldLevelTable(uint16_t count, int32_t paragraphs) {
  // The block is sized by paragraphs while the table states count, so passing different values
  // gives a table that claims more entries than it has.
  Bytes t(size_t(kOldParagraphEntries + kOldParagraphEntryBytes * paragraphs), 0);
  t[kOldLevelTableCount] = uint8_t(count);
  // The first byte of each entry is its own index, which lets a test recognise paragraph 1 by the
  // value 1 after conversion.
  for (int p = 0; p < paragraphs; ++p) t[size_t(kOldParagraphEntries + kOldParagraphEntryBytes * p)] = uint8_t(p);
  return t;
}

// Text objects come out in the current flattened form with their edit state cleared; a level
// text's table is in the current layout.
TEST_F(OldObjectListTest, TextsComeInTheCurrentFlattenedForm) {
  OldList l;
  OldObject level = Rect(), plain = Rect(), rotated = Rect();
  level.kind = kKindBulletText;
  level.data = PackedText(kStyledLevelMode, OldLevelTable(2, 2));
  plain.kind = kKindText;
  plain.data = PackedText(0, Bytes(24, 0));
  rotated.kind = kKindText;
  rotated.data = PackedText(0, Bytes(24, 0), Bytes(120, 7));
  l.objects = {level, plain, rotated};
  Handle list = Keep(Unflatten(Writer(false).Write(l)));
  ASSERT_NE(list, nullptr);
  const std::vector<ObjectRecord> got = Objects(list);
  ASSERT_EQ(got.size(), 3u);
  // Only the first two texts are in the current form; the rotated one is compared as raw bytes
  // after the loop.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    Handle data = Slot(got[size_t(i)].data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(uint8_t(**data), kFlattenedVersion);
    Handle text = UnflattenStyledText(nullptr, data);
    ASSERT_NE(text, nullptr);
    const StyledTextRecord* r = RecordOf(text);
    EXPECT_EQ(std::string(*SlotHandle(r->text), 4), "abcd");
    EXPECT_EQ(r->selStart, 0);
    EXPECT_EQ(r->selEnd, 0);
    EXPECT_EQ(r->highlightOn, 0);
    Handle formats = SlotHandle(r->formats);
    if (i == 1) { EXPECT_GE(pwml_GetHandleSize(formats), 24); }
    if (i == 0) {
      ASSERT_EQ(pwml_GetHandleSize(formats), kLevelTableBytes + 2 * kParagraphEntryBytes);
      EXPECT_EQ(uint8_t((*formats)[24]), 2);
      EXPECT_EQ(uint8_t((*formats)[25]), 2);
      EXPECT_EQ(uint8_t((*formats)[kLevelTableBytes + kParagraphEntryBytes]), 1) << "paragraph 1's level";
    }
    DisposeStyledText(text);
  }
  EXPECT_EQ(BytesOf(Slot(got[2].data)), rotated.data) << "extra data of an unknown old layout: kept as stored";
}

// A level table shorter than its count, and every damage to a level text, fail the read or
// read, never crash, and leave no handle behind.
TEST_F(OldObjectListTest, DamagedTextsFailTheRead) {
  OldList l;
  OldObject level = Rect();
  level.kind = kKindBulletText;
  // The table states three paragraphs but holds two entries.
  level.data = PackedText(kStyledLevelMode, OldLevelTable(3, 2));
  l.objects = {Rect(), level};
  EXPECT_EQ(Unflatten(Writer(false).Write(l)), nullptr);
  l.objects[1].data = PackedText(kStyledLevelMode, OldLevelTable(2, 2));
  const Bytes good = Writer(false).Write(l);
  // The level text is the last object and has no attached list, so its data block ends the stream
  // and its start can be counted back from the end.
  const size_t textAt = good.size() - l.objects[1].data.size();
  const int32_t handles = pwml_AllocatedHandleCount();
  std::mt19937 random(4);
  for (int round = 0; round < 300; ++round) {
    Bytes bad = good;
    // Damage stays within the text's own bytes, leaving the list's header, records and length
    // words intact so that the text conversion is reached.
    for (int k = 0; k < 3; ++k) bad[textAt + random() % (good.size() - textAt)] = uint8_t(random());
    if (Handle list = Unflatten(bad)) DisposeObjectList(list, nullptr);
  }
  EXPECT_EQ(pwml_AllocatedHandleCount(), handles);
}

// Only a group and a chart keep a member list: any other kind's delete frees its data as its own
// block, so a list whose image (or rectangle) claims members, at any depth, reads as nil, and
// neither it nor a list that reads leaves a handle after its disposal.
TEST_F(OldObjectListTest, OnlyGroupsAndChartsKeepTheirMembers) {
  const auto members = std::make_shared<OldList>(NestedGroups());
  const struct {
    const char* name;
    uint16_t kind;
    bool nested;  // inside a group of its own
    bool reads;
  } rows[] = {
      {"group", kKindGroup, false, true},
      {"chart", kKindChart, false, true},
      {"image", kKindImage, false, false},
      {"rectangle", kKindRect, false, false},
      {"image in a group", kKindImage, true, false},
  };
  for (const auto& row : rows) {
    for (uint8_t stores : {0, 1}) {
      OldObject holder = Rect();
      // A chart here keeps the default part, 2, and so is not among those dropped for lacking
      // content.
      holder.kind = row.kind;
      holder.members = members;
      OldList l;
      l.hasStores = stores;
      if (row.nested) {
        OldObject group = Rect();
        group.kind = kKindGroup;
        group.members = std::make_shared<OldList>();
        group.members->objects = {Rect(), holder};
        l.objects = {Rect(), group, Rect()};
      } else {
        l.objects = {Rect(), holder, Rect()};
      }
      const int32_t handles = pwml_AllocatedHandleCount();
      Handle list = Unflatten(Writer(false).Write(l));
      EXPECT_EQ(list != nullptr, row.reads) << row.name << " " << int(stores);
      if (list) {
        const std::vector<ObjectRecord> got = Objects(list);
        ASSERT_EQ(got.size(), 3u) << row.name;
        EXPECT_EQ(got[1].kind, row.kind) << row.name;
        EXPECT_EQ(Objects(Slot(got[1].data)).size(), 3u) << row.name;
        // Disposed of here and not through Keep, because the handle count is compared right after,
        // before teardown.
        DisposeObjectList(list, nullptr);
      }
      EXPECT_EQ(pwml_AllocatedHandleCount(), handles) << row.name << " " << int(stores);
    }
  }
}

// Inputs the fuzzing found, each once leaving handles made by the copy of a member list behind:
// each reads or not, and leaves no handle after the list is disposed.
TEST_F(OldObjectListTest, FoundCasesLeaveNoHandleBehind) {
  const QDir dir(QString(PW_TEST_FIXTURES_DIR) + "/old_object_list-cases");
  const QStringList names = dir.entryList(QDir::Files, QDir::Name);
  // A missing directory also gives an empty list, and the loop would then pass without having read
  // anything.
  ASSERT_FALSE(names.isEmpty());
  for (const QString& name : names) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray bytes = file.readAll();
    const int32_t handles = pwml_AllocatedHandleCount();
    if (Handle list = Unflatten(Bytes(bytes.begin(), bytes.end()))) DisposeObjectList(list, nullptr);
    EXPECT_EQ(pwml_AllocatedHandleCount(), handles) << name.toStdString();
  }
}

}  // namespace
