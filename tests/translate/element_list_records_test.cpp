#include "translate/records/element_list_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/status.h"
#include "tests/translate/drawing_samples.h"
#include "tests/translate/record_harness.h"
#include "tests/translate/text_conversions.h"
#include "translate/records/chart_record_dispatch.h"

using namespace PWIO;
using namespace pwtest::drawing;
using pwtest::CodeOf;
using pwtest::Image;
using pwtest::kCommonFile;
using pwtest::kMemoryImage;
using pwtest::kPCFile;

namespace {

class ElementList : public pwtest::TextConversions {};

void TranslateList(PWStream& s, PWStream& d) { ElementHeadClass().Translate(s, d, nullptr); }

// The drawing every test starts from: capacity 6, four objects in the chain, two free objs.
// Slot 0 a group (a curve, a symbol series and a movie), slot 2 a bullet text with a picture,
// objs 3 and 5 pooled polygons met in the other order than they are stored, a label list.
struct Sample {
  Handle list = nullptr;
  Handle group = nullptr;
};

Sample MakeSample(bool staleFreeData = false) {
  Sample s;
  std::vector<ObjectRecord> inner = {Record(kKindArc, 0, 1), Record(53, 0, 2),
                                     Record(kKindQuickTime, 0, 3)};
  inner[1].data = pwbytes::ToSlot(NewBlock(Symbols()));
  inner[2].data = pwbytes::ToSlot(NewBlock(Movie(NewBlock(pwtest::samples::Text("clip")),
                                                 NewBlock(pwtest::samples::Text("sound!")), 4, 6)));
  Chain(inner, {0, 1, 2});
  s.group = NewList(inner, {0, 1, 2}, -1);

  std::vector<ObjectRecord> objs(6);
  objs[0] = Record(kKindGroup, kObjHasSubList, 10);
  objs[0].data = pwbytes::ToSlot(s.group);
  objs[1] = FreeSlot(4);
  objs[2] = Record(kKindText, kObjHasText, 20);
  objs[2].data = pwbytes::ToSlot(NewBlock(FlatText(BulletRuler(true), true)));
  objs[3] = Record(kKindChartPolygon, kObjPointPoolLink, 30);
  objs[3].data2 = 24;
  objs[4] = FreeSlot(-1);
  if (staleFreeData) objs[4].data = pwbytes::ToSlot(NewBlock(pwtest::samples::Text("stale")));
  objs[5] = Record(kKindChartPolyline, kObjPointPoolLink, 40);
  objs[5].data2 = 0;
  const std::vector<uint8_t> pool = pwtest::samples::Concat(
      {PoolList({{1, 2}, {3, 4}}), PoolList({{5, 6}}), pwtest::HexBytes("EE EE EE EE")});
  Handle poolHandle = NewBlock(pool);
  objs[3].link = objs[5].link = pwbytes::ToSlot(poolHandle);
  Chain(objs, {0, 3, 2, 5});
  s.list = NewList(objs, {0, 3, 2, 5}, 1, NewBlock(Labels({u"AB", u"xyz"})), poolHandle);
  return s;
}

Handle RoundTrip(Handle list, const Image& file, std::vector<uint8_t>* fileBytes = nullptr) {
  const pwtest::Moved out = ListToFile(list, file, TranslateList);
  EXPECT_EQ(out.code, 0);
  if (fileBytes) *fileBytes = out.bytes;
  int32_t code = 0;
  Handle back = ListFromFile(out.bytes, file, &code, TranslateList);
  EXPECT_EQ(code, 0);
  return back;
}

ObjectRecord SlotOf(Handle list, int i) {
  ObjectRecord r;
  std::memcpy(&r, *list + sizeof(ObjectListHeader) + size_t(i) * sizeof r, sizeof r);
  return r;
}

TEST_F(ElementList, MemoryToCommonFileAndBackKeepsEverySlotAndHandle) {
  const Sample s = MakeSample();
  std::vector<uint8_t> file;
  Handle back = RoundTrip(s.list, kCommonFile, &file);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(DumpList(back), DumpList(s.list));
  // The pool, the labels, the group's list, the symbols and the movie, the text; the curve, the
  // pooled objects and the free objs own none.
  EXPECT_EQ(CountBlocks(file), 6);
  // Files keep the header's filler; memory keeps the owner's zero word.
  EXPECT_EQ(file[20], 0xCC);
  EXPECT_EQ(PWIO::IOGetHandleSize(back), 24 + 6 * 132);
}

TEST_F(ElementList, LoadedObjectsKeepAZeroWordWhereFilesCarryTheFiller) {
  // A text box's style travels as a graphic block, whose last word files fill: the style key
  // must not come back as the filler, nor a shape's last attribute word.
  std::vector<ObjectRecord> objs = {Record(34, 0, 1), Record(kKindRect, 0, 2)};
  objs[0].attributes[30] = 0x80;
  objs[0].attributes[31] = 0x01;
  objs[1].attributes[30] = 0x12;
  Chain(objs, {0, 1});
  Handle list = NewList(objs, {0, 1}, -1);
  for (const Image* file : {&kCommonFile, &kPCFile}) {
    SCOPED_TRACE(file->name);
    Handle back = RoundTrip(list, *file);
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < 2; ++i) {
      const ObjectRecord r = SlotOf(back, i);
      EXPECT_EQ(r.attributes[30], 0);
      EXPECT_EQ(r.attributes[31], 0);
      EXPECT_EQ(std::memcmp(r.attributes, objs[size_t(i)].attributes, 20), 0);
    }
  }
}

TEST_F(ElementList, ThroughVersion6TheCurveKeepsItsExtraRectangle) {
  const Sample s = MakeSample();
  Handle back = RoundTrip(s.list, kCommonFileV6);
  ASSERT_NE(back, nullptr);
  const ObjectRecord group = SlotOf(back, 0);
  const ObjectRecord curve = SlotOf(AtSlot(group.data), 0);
  const ObjectRecord source = SlotOf(s.group, 0);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(curve.extra[i], source.extra[i]) << i;
  // The geometry a version-6 reader knows it by: the extra rectangle's corner words exchanged.
  EXPECT_EQ(curve.geometry.top, int32_t(source.extra[2]));
  EXPECT_EQ(curve.geometry.left, int32_t(source.extra[1]));
  EXPECT_EQ(curve.geometry.bottom, int32_t(source.extra[4]));
  EXPECT_EQ(curve.geometry.right, int32_t(source.extra[3]));
  EXPECT_EQ(curve.extra[0], 0u);  // value2 is not in version 6
  // Another kind takes its extra rectangle from its geometry.
  const ObjectRecord symbols = SlotOf(AtSlot(group.data), 1);
  EXPECT_EQ(int32_t(symbols.extra[1]), symbols.geometry.left);
  EXPECT_EQ(int32_t(symbols.extra[2]), symbols.geometry.top);
}

// A moved line or rectangle has an origin that nothing draws with and that a file's reader
// drops; a file holds 0 for it, so a reopened drawing saves the bytes it was read from. Kinds
// that draw from their origin keep it.
TEST_F(ElementList, AReopenedDrawingSavesTheBytesItWasReadFrom) {
  const struct {
    uint16_t kind;
    bool keepsOrigin;
  } kinds[] = {{0, false},        {kKindLine, false},  {kKindOval, false}, {kKindRect, false},
               {kKindRoundRect, false}, {kKindArc, true}, {kKindBezier, true}};
  std::vector<ObjectRecord> objs;
  std::vector<int16_t> order;
  for (const auto& k : kinds) {
    objs.push_back(Record(k.kind, 0, int32_t(10 * objs.size() + 1)));
    order.push_back(int16_t(order.size()));
  }
  Chain(objs, order);
  Handle list = NewList(objs, order, -1);
  std::vector<uint8_t> first, second;
  Handle back = RoundTrip(list, kCommonFile, &first);
  ASSERT_NE(back, nullptr);
  for (size_t i = 0; i < std::size(kinds); ++i) {
    const ObjectRecord r = SlotOf(back, int(i));
    EXPECT_EQ(r.origin.v, kinds[i].keepsOrigin ? objs[i].origin.v : 0) << kinds[i].kind;
    EXPECT_EQ(r.origin.h, kinds[i].keepsOrigin ? objs[i].origin.h : 0) << kinds[i].kind;
  }
  Handle again = RoundTrip(back, kCommonFile, &second);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(first == second) << "the second save's bytes differ";
}

TEST_F(ElementList, AMacVersion5ImageLacksTheWindowsFields) {
  const Sample s = MakeSample();
  Handle back = RoundTrip(s.group, pwtest::kMacFile);
  ASSERT_NE(back, nullptr);
  for (int i = 0; i < 3; ++i) {
    const ObjectRecord source = SlotOf(s.group, i);
    const ObjectRecord r = SlotOf(back, i);
    EXPECT_EQ(r.rotation, 0) << i;
    EXPECT_EQ(r.trackState, 0) << i;  // the procedure as stored
    EXPECT_EQ(r.proc, source.proc) << i;
    EXPECT_EQ(r.extra[0], 0u) << i;
    EXPECT_EQ(int32_t(r.extra[1]), r.geometry.left) << i;
    EXPECT_EQ(int32_t(r.extra[2]), r.geometry.top) << i;
    EXPECT_EQ(int32_t(r.extra[3]), r.geometry.right) << i;
    EXPECT_EQ(int32_t(r.extra[4]), r.geometry.bottom) << i;
  }
  // The handles' contents come back whole.
  EXPECT_EQ(BlockBytes(AtSlot(SlotOf(back, 1).data)), BlockBytes(AtSlot(SlotOf(s.group, 1).data)));
  EXPECT_EQ(DumpMovie(AtSlot(SlotOf(back, 2).data)), DumpMovie(AtSlot(SlotOf(s.group, 2).data)));
}

TEST_F(ElementList, FreeSlotsAreWrittenButOnlyTheChainsHandlesMove) {
  const Sample s = MakeSample(true);
  std::vector<uint8_t> file;
  Handle back = RoundTrip(s.list, kCommonFile, &file);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(CountBlocks(file), 6);
  const ObjectRecord freeSlot = SlotOf(back, 4);
  EXPECT_EQ(freeSlot.kind, kKindFreeSlot);
  EXPECT_EQ(freeSlot.next, -1);
  // No block came for it: the slot holds no handle rather than a presence mark.
  EXPECT_EQ(freeSlot.data, 0u);
}

TEST_F(ElementList, AChainEndingEarlyStopsThere) {
  std::vector<ObjectRecord> objs = {Record(kKindPolygon, 0, 1), Record(kKindPolygon, 0, 2),
                                     Record(kKindPolygon, 0, 3)};
  for (ObjectRecord& r : objs) r.data = pwbytes::ToSlot(NewBlock(std::vector<uint8_t>(16, 1)));
  Chain(objs, {0, 1});
  Handle list = NewList(objs, {0, 1}, -1);
  reinterpret_cast<ObjectListHeader*>(*list)->count = 3;
  const pwtest::Moved out = ListToFile(list, kCommonFile, TranslateList);
  ASSERT_EQ(out.code, 0);
  EXPECT_EQ(CountBlocks(out.bytes), 2);
  // An index outside the objs ends the walk too.
  reinterpret_cast<ObjectListHeader*>(*list)->head = 7;
  EXPECT_EQ(CountBlocks(ListToFile(list, kCommonFile, TranslateList).bytes), 0);
}

TEST_F(ElementList, PoolFailures) {
  struct Case {
    const char* name;
    uint16_t secondKind;
    int32_t secondOffset;
    int32_t code;
  };
  const Case cases[] = {
      {"two objects at one offset", kKindChartPolygon, 0, kStatusIOListEndPosition},
      {"a negative offset", kKindChartPolygon, -4, kStatusIOListEndPosition},
      {"a kind without pool records", kKindPolygon, 24, kStatusIOUnknownElementKind},
  };
  for (const Case& c : cases) {
    std::vector<ObjectRecord> objs = {Record(kKindChartPolygon, kObjPointPoolLink, 1),
                                       Record(c.secondKind, kObjPointPoolLink, 2)};
    objs[1].data2 = uint32_t(c.secondOffset);
    Chain(objs, {0, 1});
    Handle pool = NewBlock(pwtest::samples::Concat({PoolList({{1, 2}, {3, 4}}), PoolList({{5, 6}})}));
    Handle list = NewList(objs, {0, 1}, -1, nullptr, pool);
    EXPECT_EQ(ListToFile(list, kCommonFile, TranslateList).code, c.code) << c.name;
  }
  // A pool block whose records run past its stored length.
  std::vector<ObjectRecord> objs = {Record(kKindChartPolygon, kObjPointPoolLink, 1),
                                     Record(kKindPolygon, 0, 2)};
  objs[1].data = pwbytes::ToSlot(NewBlock(std::vector<uint8_t>(32, 7)));
  Chain(objs, {0, 1});
  Handle list = NewList(objs, {0, 1}, -1, nullptr, NewBlock(PoolList({{1, 2}, {3, 4}})));
  pwtest::Moved out = ListToFile(list, kCommonFile, TranslateList);
  ASSERT_EQ(out.code, 0);
  bool patched = false;
  for (size_t i = 0; i + 16 <= out.bytes.size(); ++i)
    if (out.bytes[i] == 0x54 && out.bytes[i + 1] == 0x48 && out.bytes[i + 4] == 12) {
      out.bytes[i + 12] = 16;  // of 24
      patched = true;
    }
  ASSERT_TRUE(patched);
  int32_t code = 0;
  EXPECT_EQ(ListFromFile(out.bytes, kCommonFile, &code, TranslateList), nullptr);
  EXPECT_EQ(code, kStatusIONegativeElementCount);
}

Handle NestedGroups(int lists) {
  Handle inner = NewList({}, {}, -1);
  for (int i = 1; i < lists; ++i) {
    std::vector<ObjectRecord> objs = {Record(kKindGroup, kObjHasSubList, i)};
    objs[0].data = pwbytes::ToSlot(inner);
    inner = NewList(objs, {0}, -1);
  }
  return inner;
}

TEST_F(ElementList, NestingBeyondSixtyFourLevelsIsRefused) {
  EXPECT_EQ(ListToFile(NestedGroups(64), kCommonFile, TranslateList).code, 0);
  EXPECT_EQ(ListToFile(NestedGroups(65), kCommonFile, TranslateList).code, kStatusIOBadListKind);
  EXPECT_EQ(TranslationNestingGuard::Depth(), 0);
}

TEST_F(ElementList, AnAttachedListThatFailsIsDroppedAlone) {
  std::vector<ObjectRecord> objs = {Record(kKindRect, kObjAttachedList, 1),
                                     Record(kKindPolygon, 0, 2)};
  // Not a list: its capacity claims more objs than the handle holds.
  Handle broken = NewBlock(pwtest::HexBytes("00 00 00 00 01 00 00 00 00 00 FF FF 00 00 00 00 "
                                            "09 00 01 00 00 00 00 00"));
  objs[0].link = pwbytes::ToSlot(broken);
  objs[1].data = pwbytes::ToSlot(NewBlock(std::vector<uint8_t>(16, 3)));
  Chain(objs, {0, 1});
  Handle list = NewList(objs, {0, 1}, -1);
  const pwtest::Moved out = ListToFile(list, kCommonFile, TranslateList);
  EXPECT_EQ(out.code, 0);
  // What was written of the attached list, then the polygon's points.
  EXPECT_EQ(CountBlocks(out.bytes), 2);
  EXPECT_EQ(std::vector<uint8_t>(out.bytes.end() - 16, out.bytes.end()),
            std::vector<uint8_t>(16, 3));
}

TEST_F(ElementList, CutAtEveryLengthFailsAsARead) {
  const Sample s = MakeSample();
  const pwtest::Moved out = ListToFile(s.list, kCommonFile, TranslateList);
  ASSERT_EQ(out.code, 0);
  std::vector<size_t> wrong;
  for (size_t n = 0; n < out.bytes.size(); ++n) {
    int32_t code = 0;
    ListFromFile(std::vector<uint8_t>(out.bytes.begin(), out.bytes.begin() + long(n)), kCommonFile,
                 &code, TranslateList);
    if (code != kStatusIORead && code != kStatusIOEndOfFile) wrong.push_back(n);
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " lengths, first " << wrong.front();
}

// ---- the packed form

std::vector<uint8_t> Packed(const std::vector<uint8_t>& in, const Image& from, const Image& to,
                            int32_t* code = nullptr) {
  const pwtest::Moved m = pwtest::Translate(in, from, to, [](PWStream& s, PWStream& d) {
    PackedElementHeadClass().Translate(s, d, nullptr);
  });
  if (code) *code = m.code;
  EXPECT_TRUE(code || m.code == 0) << m.code;
  return m.bytes;
}

TEST(PackedElementList, EitherByteOrderReadsFromEitherStream) {
  const Image bigEndian{"big-endian common file", 2, 1, 4, VPRInfo(7, -1, 0)};
  const std::vector<uint8_t> memory = PackedPicture();
  const std::vector<uint8_t> big = Packed(memory, kMemoryImage, bigEndian);
  ASSERT_EQ(big.size(), memory.size());
  EXPECT_EQ(big[4 + 4], 0);  // the byte order flag
  EXPECT_EQ(big[3], 0x9C);   // the outer length, 156, big-endian
  // Read back through a little-endian stream and through a big-endian one.
  EXPECT_EQ(pwtest::DiffBytes(Packed(big, kCommonFile, kMemoryImage), memory), "");
  EXPECT_EQ(pwtest::DiffBytes(Packed(big, bigEndian, kMemoryImage), memory), "");
  const std::vector<uint8_t> little = Packed(memory, kMemoryImage, kCommonFile);
  EXPECT_EQ(little[8], 1);
  EXPECT_EQ(pwtest::DiffBytes(Packed(little, bigEndian, kMemoryImage), memory), "");
  EXPECT_EQ(pwtest::CutAtEveryLength(little, kCommonFile, kMemoryImage,
                                     [](PWStream& s, PWStream& d) {
                                       PackedElementHeadClass().Translate(s, d, nullptr);
                                     }),
            std::vector<size_t>{});
}

TEST(PackedElementList, FillsChartRecords147And300) {
  pwtest::VectorStream probe(kCommonFile.Params(0), kCommonFile.info);
  InstallElementListRecords();
  EXPECT_STREQ(ChooseChartRecord(147, 8, probe).className, "PackedElementHeadClass");
  EXPECT_FALSE(ChooseChartRecord(147, 8, probe).skipped);
  EXPECT_STREQ(ChooseChartRecord(300, 200, probe).className, "LevelInfoClass");
  EXPECT_TRUE(ChooseChartRecord(300, 10, probe).skipped);  // shorter than a level
  const pwtest::Moved m =
      pwtest::Translate(PackedPicture(), kMemoryImage, kCommonFile, [](PWStream& s, PWStream& d) {
        TranslateChartRecord(147, 180, s, d, nullptr);
      });
  EXPECT_EQ(m.code, 0);
  EXPECT_EQ(m.consumed, 180);
  EXPECT_EQ(m.bytes.size(), 180u);
  RegisterLaterChartRecord(147, nullptr, nullptr, nullptr);
  RegisterLaterChartRecord(300, nullptr, nullptr, nullptr);
}

}  // namespace
