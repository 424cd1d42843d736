// The chart record dispatch: the class each id selects, complete and short records under the
// source's layout, and the ids with rules of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/translate/record_harness.h"
#include "tests/translate/text_conversions.h"
#include "translate/records/chart_record_dispatch.h"
#include "translate/records/axis_label_records.h"
#include "translate/records/graphic_element.h"
#include "translate/records/table_records.h"

namespace {

using pwtest::Image;
using Bytes = std::vector<uint8_t>;
using PWIO::ChartRecordRule;

// One context serves every Dispatch call in this file, the title test included, so whatever a
// translation leaves in it is there for the next one.
PWIO::TranslationContext gContext;

// One class with the ids that select it. A range includes both ends, so {3, 9} stands for seven
// ids and {2, 2} for one.
struct Ids {
  std::vector<std::pair<int, int>> ranges;  // inclusive
  const char* className;
};

// The class of every id that has one at a length no by-length class matches, written out independently of the dispatch's own table.
const std::vector<Ids> kExpected = {
    {{{1, 1}, {117, 117}}, "GeneralClass"},
    {{{2, 2}}, "AxisClass"},
    {{{3, 9}, {48, 49}, {52, 52}, {129, 129}}, "GridTickClass"},
    {{{10, 15}, {63, 63}, {67, 67}, {165, 165}, {168, 168}, {171, 171}, {173, 176}, {235, 235},
      {321, 321}},
     "BoxClass"},
    {{{16, 20}, {28, 32}, {38, 40}, {47, 47}, {102, 102}, {143, 144}, {160, 162}, {207, 208},
      {214, 214}, {246, 246}, {252, 252}, {278, 279}, {283, 283}, {295, 296}},
     "ByteClass"},
    {{{21, 21}, {64, 65}}, "SymbolClass"},
    {{{22, 22}, {60, 60}, {66, 66}, {103, 104}, {111, 114}}, "LineClass"},
    {{{23, 27}, {61, 61}, {298, 298}}, "AreaClass"},
    {{{33, 37}}, "PieTopFaceClass"},
    {{{41, 41}, {56, 56}, {78, 79}, {81, 81}, {86, 87}, {105, 106}, {118, 118}, {122, 123},
      {134, 135}, {151, 151}, {153, 154}, {164, 164}, {167, 167}, {170, 170}, {177, 183}, {185, 186}, {189, 204},
      {218, 220}, {229, 229}, {234, 234}, {237, 238}, {274, 275}, {245, 245}, {253, 253}, {255, 255}, {257, 257},
      {259, 260}, {272, 273}, {277, 277}, {286, 287}, {308, 308}},
     "GraphicElementClass"},
    {{{42, 42}, {120, 121}}, "AxisTitlesClass"},
    {{{43, 44}, {69, 69}, {130, 130}, {242, 242}, {291, 292}}, "TickLabelClass"},
    {{{45, 45}, {70, 70}, {75, 77}, {136, 136}, {216, 217}, {221, 222}, {243, 244}, {261, 261}},
     "ShowValuesClass"},
    {{{46, 46}}, "LegendLabelClass"},
    {{{50, 51}, {53, 53}, {128, 128}}, "tTicks3dFormatClass"},
    {{{54, 54}, {58, 59}}, "tLabels3dFormatClass"},
    {{{55, 55}}, "tOptions3dClass"},
    {{{57, 57}}, "tAxisReferenceClass"},
    {{{62, 62}}, "TickLengthClass"},
    {{{68, 68}, {88, 88}}, "ContourClass"},
    {{{71, 71}}, "DepthClass"},
    {{{72, 72}, {119, 119}}, "BarPlacementClass"},
    {{{73, 73}}, "BackPlane2Class"},
    {{{74, 74}, {94, 94}}, "PolarOptionsClass"},
    {{{80, 80}}, "Table2OptionsClass"},
    {{{82, 84}, {241, 241}}, "TextElementClass"},
    {{{85, 85}}, "tTableColumnsClass"},
    {{{89, 89}}, "tOptions3dColumnClass"},
    {{{90, 90}}, "tOptions3dLineClass"},
    {{{91, 91}}, "tOptions3dRibbonClass"},
    {{{92, 92}}, "tOptions3dWireFrameClass"},
    {{{93, 93}}, "tOptions3dSurfaceClass"},
    {{{95, 95}}, "PieOptionsClass"},
    {{{96, 96}, {116, 116}}, "tLegendInfoClass"},
    {{{97, 97}}, "ErrorBarInfoClass"},
    {{{98, 98}}, "LabelInfoClass"},
    {{{99, 99}}, "StringArrayClass"},
    {{{100, 100}}, "CurveInfoClass"},
    {{{101, 101}}, "CurveParamClass"},
    {{{107, 107}}, "ContourTableEntryClass"},
    {{{108, 108}}, "OverlayInfoClass"},
    {{{109, 109}}, "RevisionClass"},
    {{{110, 110}, {115, 115}}, "ErrorBarInfo2Class"},
    {{{124, 124}}, "tContourStuffClass"},
    {{{125, 125}}, "tNetPointClass"},
    {{{126, 126}}, "tEdgeClass"},
    {{{127, 127}}, "FreeContourOptionsClass"},
    {{{131, 131}}, "DirtyClass"},
    {{{132, 132}}, "TernaryOptionsClass"},
    {{{133, 133}}, "OldOrgOptionsClass"},
    {{{137, 137}}, "BulletOptionsClass"},
    {{{138, 138}}, "MultiPieOptionsClass"},
    {{{139, 139}}, "TreeNodeClass"},
    {{{140, 140}, {157, 157}}, "OldTreeBoxClass"},
    {{{141, 141}, {251, 251}}, "TreeLineClass"},
    {{{142, 142}}, "BulletTextClass"},
    {{{145, 145}}, "TreeTextClass"},
    {{{146, 146}}, "TargetFrameClass"},
    {{{148, 148}}, "LargeRectClass"},
    {{{149, 149}}, "TimeLineOptionsClass"},
    {{{150, 150}}, "BubbleOptionsClass"},
    {{{152, 152}, {236, 236}}, "BubbleClass"},
    {{{155, 155}}, "AutoMoveInfoClass"},
    {{{156, 156}}, "DataClass"},
    {{{158, 158}, {304, 304}, {306, 306}}, "Table2RowClass"},
    {{{159, 159}, {305, 305}, {307, 307}}, "Table2ColClass"},
    {{{163, 163}, {166, 166}, {169, 169}, {233, 233}}, "Table2GenericTextClass"},
    {{{172, 172}}, "SpiderOptionsClass"},
    {{{184, 184}}, "OldTreeBoxGraphicClass"},
    {{{187, 187}, {299, 299}}, "DropLinesInfoClass"},
    {{{188, 188}}, "AxisLengthClass"},
    {{{205, 205}}, "CurveDefineOptionsClass"},
    {{{206, 206}, {209, 210}, {212, 212}}, "FormulaTokensClass"},
    {{{211, 211}}, "tFIdentTableClass"},
    {{{215, 215}}, "LevelInfoTypeClass"},
    {{{223, 223}}, "BulletGutterClass"},
    {{{224, 224}}, "OrgOptionsClass"},
    {{{225, 225}}, "TreeBoxClass"},
    {{{226, 226}, {240, 240}, {247, 247}, {250, 250}}, "TreeBoxGraphicClass"},
    {{{227, 227}, {248, 248}}, "TreeBoxOffsetClass"},
    {{{228, 228}}, "TreeBarClass"},
    {{{230, 230}}, "OldFrameClass"},
    {{{231, 231}}, "TickListItemClass"},
    {{{232, 232}}, "ContourRampClass"},
    {{{239, 239}}, "TreeLimitClass"},
    {{{249, 249}}, "TreeLevelInfoClass"},
    {{{254, 254}}, "t3dGridClass"},
    {{{256, 256}, {258, 258}}, "t3dDragStuffClass"},
    {{{262, 262}}, "LCSTickListClass"},
    {{{263, 268}}, "t3dTickClass"},
    {{{269, 271}}, "t3dLabelClass"},
    {{{276, 276}}, "MatrixMapClass"},
    {{{280, 280}}, "VectorOptionsClass"},
    {{{281, 281}}, "CandleOptionsClass"},
    {{{282, 282}}, "WhiskerOptionsClass"},
    {{{284, 284}}, "HistogramOptionsClass"},
    {{{285, 285}}, "ProcessDataFormatClass"},
    {{{288, 288}}, "WhiskerClass"},
    {{{289, 289}}, "CandleIncLegClass"},
    {{{290, 290}}, "CandleDecLegClass"},
    {{{293, 293}}, "DefaultPatternsClass"},
    {{{294, 294}}, "DefaultColorsClass"},
    {{{297, 297}, {312, 312}}, "LineOptionsClass"},
    {{{301, 303}}, "t3dTitleClass"},
    {{{309, 309}}, "BinInfoRecClass"},
    {{{310, 310}}, "OgiveOptionsClass"},
    {{{311, 311}}, "ParetoOptionsClass"},
    {{{313, 313}}, "LongClass"},
    {{{314, 314}}, "MultipleChartClass"},
    {{{315, 315}}, "MultiChartRectsClass"},
    {{{316, 316}}, "QCOptionsClass"},
    {{{317, 317}}, "QCLabelsClass"},
    {{{318, 318}}, "AxisBreakClass"},
    {{{319, 319}}, "ChartScriptClass"},
    {{{320, 320}}, "PieSkirtClass"},
};

// Unrolls the ranges into one name per id. The names become std::string, so a later comparison
// with the dispatcher's char pointer compares text and not addresses.
std::map<int, std::string> ExpectedNames() {
  std::map<int, std::string> names;
  for (const Ids& group : kExpected)
    for (auto [first, last] : group.ranges)
      for (int id = first; id <= last; ++id) {
        // EXPECT, since gtest's fatal ASSERT macros need a function that returns void. An id
        // listed twice is reported here, and the later group's name then replaces the earlier one.
        EXPECT_EQ(names.count(id), 0u) << "id " << id << " listed twice";
        names[id] = group.className;
      }
  return names;
}

// Ids whose records have no class here yet or need none: 213 and the registered ones.
bool WithoutClass(int id) {
  // These three are the only gaps the sweep accepts between 1 and 321: for them kExpected must
  // have no entry, for every other id exactly one.
  return id == 147 || id == 213 || id == 300;
}

// Ids whose size decides between translating one record and skipping the stored bytes.
bool IsMeasured(ChartRecordRule rule) {
  return rule == ChartRecordRule::kMeasured || rule == ChartRecordRule::kShowValues;
}

// Runs one record through the dispatcher and brings back the code, the number of source bytes
// consumed and the bytes written. The tests need all three: a translated and a skipped record can
// both return 0 and consume the same count, so only the output tells them apart. The length is
// passed beside the bytes; the callers here give the size of in.
pwtest::Moved Dispatch(int16_t id, const Bytes& in, int32_t length, const Image& from,
                       const Image& to) {
  return pwtest::Translate(in, from, to, [&](PWIO::PWStream& s, PWIO::PWStream& d) {
    PWIO::TranslateChartRecord(id, length, s, d, &gContext);
  });
}

TEST(ChartRecordDispatch, EveryIdChoosesItsClass) {
  const auto names = ExpectedNames();
  pwtest::VectorStream source(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info);
  for (int id : {-5, 0, 322}) {
    const auto choice = PWIO::ChooseChartRecord(int16_t(id), 1000, source);
    EXPECT_EQ(choice.rule, ChartRecordRule::kNone) << id;
    EXPECT_EQ(choice.className, nullptr) << id;
  }
  for (int id = 1; id <= 321; ++id) {
    // Some ids pick another class when the length equals that class's exact size, as
    // ChoiceByLength shows for 164, 181, 182, 274 and 275. 30000 is there to miss those sizes, so
    // the class seen is the one for other lengths.
    const auto choice = PWIO::ChooseChartRecord(int16_t(id), 30000, source);
    if (WithoutClass(id)) {
      EXPECT_EQ(names.count(id), 0u) << id;
      continue;
    }
    // Has to stop the test on failure, because names.at below throws for an id that is not in the
    // map.
    ASSERT_EQ(names.count(id), 1u) << "id " << id << " missing from the expected table";
    ASSERT_NE(choice.className, nullptr) << id;
    EXPECT_EQ(choice.className, names.at(id)) << "id " << id;
  }
}

// A zero record of exactly the measured size is translated (consumed as stored); one a byte
// shorter is skipped whole and writes nothing; the sizes are the source's.
TEST(ChartRecordDispatch, MeasuredRecordsTranslateWhenCompleteAndSkipWhenShort) {
  for (const Image* from : {&pwtest::kCommonFile, &pwtest::kMacFile}) {
    pwtest::VectorStream probe(from->Params(0), from->info);
    for (int id = 1; id <= 321; ++id) {
      const auto choice = PWIO::ChooseChartRecord(int16_t(id), 30000, probe);
      if (!IsMeasured(choice.rule)) continue;
      SCOPED_TRACE(std::string(from->name) + " id " + std::to_string(id) + " " +
                   choice.className);
      const int32_t s = choice.measured;
      // A size of 0 would make s - 1 negative and turn the cast to size_t below into a huge
      // length. With a size of 1 the shorter record is simply empty.
      ASSERT_GT(s, 0);
      const Bytes whole(size_t(s), 0);
      const auto done = Dispatch(int16_t(id), whole, s, *from, pwtest::kMemoryImage);
      EXPECT_EQ(done.code, 0);
      EXPECT_EQ(done.consumed, s);
      EXPECT_FALSE(done.bytes.empty());
      const Bytes shorter(size_t(s - 1), 0);
      const auto skipped = Dispatch(int16_t(id), shorter, s - 1, *from, pwtest::kMemoryImage);
      EXPECT_EQ(skipped.code, 0);
      EXPECT_EQ(skipped.consumed, s - 1);
      EXPECT_TRUE(skipped.bytes.empty());
    }
  }
}

TEST(ChartRecordDispatch, MacAndCommonSizesDiffer) {
  pwtest::VectorStream mac(pwtest::kMacFile.Params(0), pwtest::kMacFile.info);
  pwtest::VectorStream common(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info);
  const int32_t macSize = PWIO::ChooseChartRecord(1, 30000, mac).measured;
  const int32_t commonSize = PWIO::ChooseChartRecord(1, 30000, common).measured;
  // The test needs the two sizes to differ, but not to know which is larger: the images are picked
  // by comparing them. With equal sizes the second dispatch would find a complete record and
  // translate it.
  ASSERT_NE(macSize, commonSize);
  // The same stored length is complete in the smaller layout and short in the larger one.
  const int32_t small = std::min(macSize, commonSize);
  const Image& smaller = macSize < commonSize ? pwtest::kMacFile : pwtest::kCommonFile;
  const Image& larger = macSize < commonSize ? pwtest::kCommonFile : pwtest::kMacFile;
  const Bytes in(size_t(small), 0);
  EXPECT_FALSE(Dispatch(1, in, small, smaller, pwtest::kMemoryImage).bytes.empty());
  const auto skipped = Dispatch(1, in, small, larger, pwtest::kMemoryImage);
  EXPECT_TRUE(skipped.bytes.empty());
  EXPECT_EQ(skipped.consumed, small);
}

// A show-values record of the old form is converted, not skipped as short.
TEST(ChartRecordDispatch, OldShowValuesFormIsTranslated) {
  // Counts the images in which the old size differs from the current one. If none did, both
  // lengths in the loop would be the same and the test would pass without touching the old form;
  // the last check rules that out.
  int differ = 0;
  for (const Image* from : {&pwtest::kCommonFile, &pwtest::kMacFile}) {
    const auto p = from->Params(0);
    const int32_t current = PWIO::ShowValuesClass::MeasureRecordSize(p, from->info);
    const int32_t old = PWIO::ShowValuesClass::MeasureOldRecordSize(p, from->info);
    differ += current != old;
    for (int32_t length : {current, old}) {
      const auto m = Dispatch(45, Bytes(size_t(length), 0), length, *from, pwtest::kMemoryImage);
      EXPECT_EQ(m.code, 0) << from->name << " " << length;
      EXPECT_EQ(m.consumed, length);
      EXPECT_EQ(m.bytes.size(), size_t(PWIO::ShowValuesClass::MeasureRecordSize(
                                    pwtest::kMemoryImage.Params(1), pwtest::kMemoryImage.info)));
    }
  }
  EXPECT_GT(differ, 0);
}

TEST(ChartRecordDispatch, IdsOutsideTheStoreAnd213ConsumeNothing) {
  const Bytes in(64, 0x11);
  for (int id : {-5, 0, 213, 322}) {
    // Consuming nothing is not the same as skipping. A skipped record moves the source past its
    // stored length, while here the source stays at the start and the 64 bytes are left to the
    // caller.
    const auto m = Dispatch(int16_t(id), in, 64, pwtest::kCommonFile, pwtest::kMemoryImage);
    EXPECT_EQ(m.code, 0) << id;
    EXPECT_EQ(m.consumed, 0) << id;
    EXPECT_TRUE(m.bytes.empty()) << id;
  }
}

int32_t SizeOf(int16_t id, int32_t length, const Image& image) {
  pwtest::VectorStream probe(image.Params(0), image.info);
  return PWIO::ChooseChartRecord(id, length, probe).measured;
}

// 181 and 274: the second class at exactly its size, else a measured graphic element; 164: the
// cell class at exactly its size, else a graphic element whatever the length.
TEST(ChartRecordDispatch, ChoiceByLength) {
  for (const Image* from : {&pwtest::kCommonFile, &pwtest::kMacFile}) {
    SCOPED_TRACE(from->name);
    const auto p = from->Params(0);
    const int32_t element = PWIO::GraphicElementClass::MeasureRecordSize(p, from->info);
    // The length in exact is the one that selects exactName. otherMeasured tells what the graphic
    // element does with too few bytes: true skips the record, false reads on and fails.
    struct Case {
      int16_t id;
      int32_t exact;
      const char* exactName;
      bool otherMeasured;
    } cases[] = {
        {181, PWIO::GridTickClass::MeasureRecordSize(p, from->info), "GridTickClass", true},
        {182, PWIO::GridTickClass::MeasureRecordSize(p, from->info), "GridTickClass", true},
        {274, PWIO::CandleIncClass::MeasureRecordSize(p, from->info), "CandleIncClass", true},
        {275, PWIO::CandleDecClass::MeasureRecordSize(p, from->info), "CandleDecClass", true},
        {164, PWIO::Table2GenericCellClass::MeasureRecordSize(p, from->info),
         "Table2GenericCellClass", false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id);
      // With equal sizes a single length would satisfy both choices, and the checks below could
      // not tell which class took the record.
      ASSERT_NE(c.exact, element);
      pwtest::VectorStream probe(p, from->info);
      EXPECT_STREQ(PWIO::ChooseChartRecord(c.id, c.exact, probe).className, c.exactName);
      auto m = Dispatch(c.id, Bytes(size_t(c.exact), 0), c.exact, *from, pwtest::kMemoryImage);
      EXPECT_EQ(m.code, 0);
      EXPECT_EQ(m.consumed, c.exact);

      // A graphic element stored with room to spare: one element, the rest left to the caller.
      const int32_t longer = std::max(c.exact, element) + 3;
      EXPECT_STREQ(PWIO::ChooseChartRecord(c.id, longer, probe).className, "GraphicElementClass");
      // The length is three more than the greater size, so it equals neither. With an exact size
      // of 20 and an element of 50, for instance, the record has 53 bytes, of which 50 are
      // consumed and 3 stay unread.
      m = Dispatch(c.id, Bytes(size_t(longer), 0), longer, *from, pwtest::kMemoryImage);
      EXPECT_EQ(m.code, 0);
      EXPECT_EQ(m.consumed, element);

      const int32_t shorter = element - 1;
      // One byte short of an element may happen to be the other class's exact size. That length
      // selects the other class and says nothing about a short element, so the last step is left
      // out.
      if (shorter == c.exact) continue;
      m = Dispatch(c.id, Bytes(size_t(shorter), 0), shorter, *from, pwtest::kMemoryImage);
      if (c.otherMeasured) {
        EXPECT_EQ(m.code, 0);
        EXPECT_EQ(m.consumed, shorter);
        EXPECT_TRUE(m.bytes.empty());
      } else {
        // Not measured: the element is read past the stored bytes.
        EXPECT_TRUE(m.code == -19 || m.code == -39) << m.code;
      }
    }
  }
  EXPECT_GT(SizeOf(181, 5, pwtest::kCommonFile), 0);
}

TEST(ChartRecordDispatch, RawRunsMoveUnchangedAndLongsSwap) {
  // Nine rising bytes: a reversal shows in their order, and nine is one more than two four-byte
  // values, so the handling of a remainder is tested as well.
  const Bytes in = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const auto bytes = Dispatch(16, in, 9, pwtest::kMacFile, pwtest::kMemoryImage);
  EXPECT_EQ(bytes.bytes, in);
  EXPECT_EQ(bytes.consumed, 9);
  // 313: two whole values, each reversed; the odd byte is the caller's.
  const auto longs = Dispatch(313, in, 9, pwtest::kMacFile, pwtest::kMemoryImage);
  EXPECT_EQ(longs.bytes, (Bytes{4, 3, 2, 1, 8, 7, 6, 5}));
  EXPECT_EQ(longs.consumed, 8);
  // 262 likewise through the tick list.
  const auto ticks = Dispatch(262, in, 9, pwtest::kMacFile, pwtest::kMemoryImage);
  EXPECT_EQ(ticks.bytes, (Bytes{4, 3, 2, 1, 8, 7, 6, 5}));
  EXPECT_EQ(ticks.consumed, 8);
}

// A default colour or pattern table whose count does not fit its record is refused; the
// dispatch then skips the record whole.
TEST(ChartRecordDispatch, RefusedDefaultTablesAreSkippedWhole) {
  // The input is a big-endian count followed by two-byte entries. A count of 2 needs 2 + 2 * 2 = 6
  // bytes and fits the six stored; 3 would need 8. Counts of 0 and FF FF are refused as well.
  struct Case {
    Bytes in;
    bool taken;
  } cases[] = {
      {{0, 2, 0, 7, 0, 9}, true},
      {{0, 0, 0, 7, 0, 9}, false},
      {{0, 3, 0, 7, 0, 9}, false},
      {{0xFF, 0xFF, 0, 7, 0, 9}, false},
  };
  for (int16_t id : {293, 294})
    for (const Case& c : cases) {
      const auto m = Dispatch(id, c.in, 6, pwtest::kMacFile, pwtest::kCommonFile);
      EXPECT_EQ(m.code, 0);
      // Both outcomes return 0 and consume 6, so a refused table shows only in the missing output.
      EXPECT_EQ(m.consumed, 6) << id;
      if (c.taken)
        EXPECT_EQ(m.bytes, (Bytes{2, 0, 7, 0, 9, 0})) << id;
      else
        EXPECT_TRUE(m.bytes.empty()) << id;
    }
}

TEST(ChartRecordDispatch, TickListItemSkipsWhatItLeaves) {
  // A count of 0: the item is its head alone, the rest of the stored bytes are skipped.
  pwtest::VectorStream probe(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info);
  const Bytes in(40, 0);
  const auto m = Dispatch(231, in, 40, pwtest::kCommonFile, pwtest::kMemoryImage);
  EXPECT_EQ(m.code, 0);
  // Ids 313 and 262 above leave their remainder unread; this one must move the source to the end
  // of the stored length, although the item itself needs less.
  EXPECT_EQ(m.consumed, 40);
  EXPECT_FALSE(m.bytes.empty());
}

// Turns each byte into its complement, 1 into 0xFE, so its output cannot be taken for a copy of
// the input. The read stands outside the IsActive check, so the source advances by length even
// when nothing is written.
void FakeTranslate(PWIO::PWStream& source, PWIO::PWStream& destination, int32_t length,
                   PWIO::TranslationContext*) {
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t b = source.ReadUChar();
    if (destination.IsActive()) destination.WriteUChar(uint8_t(b ^ 0xFF));
  }
}

int32_t FakeMeasure(const PWIO::TranslationParams&, const PWIO::VPRInfo&) { return 4; }

TEST(ChartRecordDispatch, LaterClassesSkipUntilRegistered) {
  const Bytes in = {1, 2, 3, 4, 5};
  // These checks have to come before the registration: until then 300 passes over its five bytes
  // and writes nothing, like 147, which this test does not register at all.
  auto m = Dispatch(300, in, 5, pwtest::kCommonFile, pwtest::kMemoryImage);
  EXPECT_EQ(m.consumed, 5);
  EXPECT_TRUE(m.bytes.empty());
  m = Dispatch(147, in, 5, pwtest::kCommonFile, pwtest::kMemoryImage);
  EXPECT_EQ(m.consumed, 5);
  EXPECT_TRUE(m.bytes.empty());

  PWIO::RegisterLaterChartRecord(300, "FakeLevel", &FakeMeasure, &FakeTranslate);
  m = Dispatch(300, in, 5, pwtest::kCommonFile, pwtest::kMemoryImage);
  // All five bytes come through although FakeMeasure says 4: the translator is given the stored
  // length, and the measure serves only as the lower limit.
  EXPECT_EQ(m.bytes, (Bytes{0xFE, 0xFD, 0xFC, 0xFB, 0xFA}));
  m = Dispatch(300, Bytes{1, 2, 3}, 3, pwtest::kCommonFile, pwtest::kMemoryImage);
  EXPECT_TRUE(m.bytes.empty());  // shorter than its measure
  EXPECT_EQ(m.consumed, 3);
  // Ids with classes of their own cannot be taken over.
  PWIO::RegisterLaterChartRecord(1, "Fake", nullptr, &FakeTranslate);
  pwtest::VectorStream probe(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info);
  EXPECT_STREQ(PWIO::ChooseChartRecord(1, 9999, probe).className, "GeneralClass");
  // The registration outlives the call that made it, as the dispatches after it show, so the test
  // ends by passing nulls for 300. The checks above are all EXPECT, which go on after a failure; a
  // failed ASSERT would leave the test before this line.
  PWIO::RegisterLaterChartRecord(300, nullptr, nullptr, nullptr);
}

}  // namespace

namespace {

using TitleRecord = pwtest::TextConversions;

// The chart's title record (99) as the program holds it: 512 bytes of UTF-16. Saved from the
// version 7 memory image and read back, the whole name comes back, not its first letter.
TEST_F(TitleRecord, KeepsItsWholeTextThroughACommonFile) {
  // Thirteen UTF-16 units take 26 of the 512 bytes; the rest stays zero and ends the text. In
  // little-endian order the S is stored as 53 00, so a reader that took the bytes for a narrow
  // string would stop after one letter. The last two characters lie outside ASCII, so the trip has
  // to preserve those too.
  const std::u16string name = u"Sales 2024 売上";
  Bytes memory(512, 0);
  std::memcpy(memory.data(), name.data(), name.size() * 2);
  const pwtest::Moved saved = Dispatch(99, memory, 512, pwtest::kMemoryImage, pwtest::kCommonFile);
  ASSERT_EQ(saved.code, 0);
  // The length handed in is whatever the file form took, not 512, as the stored record need not be
  // as long as the one in memory.
  const pwtest::Moved back =
      Dispatch(99, saved.bytes, int32_t(saved.bytes.size()), pwtest::kCommonFile, pwtest::kMemoryImage);
  ASSERT_EQ(back.code, 0);
  // Guards the memcpy below, which takes 512 bytes whatever the vector holds.
  ASSERT_EQ(back.bytes.size(), 512u);
  std::u16string read(256, u'\0');
  std::memcpy(read.data(), back.bytes.data(), 512);
  // Cuts at the first zero unit. There has to be one: with all 256 units in use find returns npos
  // and resize throws.
  read.resize(read.find(u'\0'));
  EXPECT_EQ(read, name);
}

}  // namespace
