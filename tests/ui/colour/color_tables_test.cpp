// The page colour tables and the palettes of the colour controls: a page port with a window
// record, a document of 122 scheme colours and a list of filled objects made byte by byte.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstring>
#include <vector>

#include "chart/chart_object_info.h"
#include "core/core_vars.h"
#include "core/keyed_store.h"
#include "core/port_links.h"
#include "draw/window_palette.h"
#include "document/byte_order.h"
#include "draw/pen_colour.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/port_color_table.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "toolbox/pwml.h"
#include "ui/colour/color_tables.h"
#include "chart/chart_object_info.h"
#include "tests/fakes/core/fake_ports.h"

namespace {

constexpr int kDocColours = 122;

// Entry i of the test document: distinct, with room to ramp both ways.
RGBColor DocColour(int i) { return RGBColor{uint16_t(i * 500), uint16_t(60000 - i * 400), uint16_t(i * 37)}; }

// One test object's fill bytes and object flags. Tests write it as a brace list in the order fore,
// back, gradient, shades, blend, flags, and anything left out stays zero.
struct Fill {
  uint8_t fore = 0, back = 0, gradient = 0, shades = 0, blend = 0;
  uint32_t flags = 0;
};

// Each test runs against one port whose window record names the document and the page's object
// list. SetUp replaces several globals and keeps the old values of those it will restore, so tests
// may change them freely as long as TearDown runs.
class ColorTables : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = layer_.NewPort();
    window_ = GetPortWindowRecord(port_);
    ASSERT_NE(window_, nullptr);
    doc_ = pwml_NewHandleClear(kDocRecordHeaderSize);
    Handle table = pwml_NewHandleClear(8 + 8 * kDocColours);
    auto* ct = reinterpret_cast<ColorTable*>(*table);
    // ctSize holds the last index, not the count: 122 colours are stored as 121. Build and the
    // size checks rely on the same convention.
    ct->ctSize = kDocColours - 1;
    for (int i = 0; i < kDocColours; ++i) ct->ctTable[i].rgb = DocColour(i);
    DocRecordOf(doc_)->paletteTable = pwbytes::ToSlot(table);
    WindowRecordOf(window_)->docRecord = pwbytes::ToSlot(doc_);
    savedCanvas_ = GetCurrentCanvasPort();
    SetCurrentCanvasPort(port_);
    prefs_ = pwml_NewHandleClear(872);
    // The flags are written into the block behind prefs_, so this has to follow its allocation.
    SetPrefsFlags(kPrefsPageColorTables);
    savedPrefs_ = SetPrefsHandle(prefs_);
    savedDepth_ = gScreenDepthCache;
    // At depth 4 the builder hands out a fixed 16-colour table, so the page tests need a deeper
    // screen.
    gScreenDepthCache = 32;
    savedQd_ = GetSystemInfoRecord()->qdVersion;
    GetSystemInfoRecord()->qdVersion = kQDVersionFallback;
    pwml_GetPort(&savedPort_);
    SetPortColorTableProc(&BuildPortColorTable);
  }
  void TearDown() override {
    SetPortColorTableProc(nullptr);
    gExtraPaletteFill = ExtraPaletteFill{};
    gThumbnailMode = 0;
    gScreenDepthCache = savedDepth_;
    GetSystemInfoRecord()->qdVersion = savedQd_;
    SetPrefsHandle(savedPrefs_);
    SetCurrentCanvasPort(savedCanvas_);
    pwml_MacSetPort(savedPort_);
    // The window record's slots are cleared before the list and the document they refer to are
    // disposed of, so it is not left with stale handles.
    WindowRecordOf(window_)->objectList = 0;
    WindowRecordOf(window_)->docRecord = 0;
    for (Handle h : owned_) pwml_DisposeHandle(h);
    // The colour table is reachable only through the document record, so it has to go before doc_
    // does.
    pwml_DisposeHandle(pwbytes::FromSlot<char*>(DocRecordOf(doc_)->paletteTable));
    pwml_DisposeHandle(doc_);
    pwml_DisposeHandle(prefs_);
    pwscreen::ResetScreen();
  }

  // The flags are a little-endian 32-bit value at byte 4 of the preferences block, written
  // bytewise so the host's byte order does not matter.
  void SetPrefsFlags(uint32_t flags) { pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(*prefs_) + 4, flags); }

  static void Put(ObjectRecord* o, const Fill& f) {
    o->flags = f.flags;
    o->attributes[2] = f.fore;
    o->attributes[4] = f.back;
    o->attributes[8] = f.gradient;
    o->attributes[11] = f.shades;
    o->attributes[12] = f.blend;
  }
  // A list of the fills chained in order, owned by the fixture.
  Handle List(const std::vector<Fill>& fills) {
    // The handle has room for exactly the header and the given records. An empty vector yields a
    // header alone, with head set to -1.
    Handle list = pwml_NewHandleClear(Size(sizeof(ObjectListHeader) + sizeof(ObjectRecord) * fills.size()));
    owned_.push_back(list);
    ObjectListHeader* h = ObjectListHeaderOf(list);
    h->listFlags = 1;
    h->count = h->capacity = int16_t(fills.size());
    h->head = fills.empty() ? -1 : 0;
    h->freeHead = -1;
    for (size_t i = 0; i < fills.size(); ++i) {
      ObjectRecord* o = ObjectRecordsOf(list) + i;
      Put(o, fills[i]);
      // Links are record indexes and -1 ends the chain: three fills get next values 1, 2 and -1.
      o->next = int16_t(i + 1 == fills.size() ? -1 : i + 1);
    }
    return list;
  }
  // The window only refers to the list. A second call replaces the reference, and the earlier list
  // stays in owned_ until TearDown.
  void SetPageObjects(const std::vector<Fill>& fills) { WindowRecordOf(window_)->objectList = pwbytes::ToSlot(List(fills)); }

  // The table built for the page, as its entries; empty when none was handed out.
  std::vector<RGBColor> Build(int16_t* result = nullptr) {
    CTabHandle out = nullptr;
    const int16_t r = BuildPortColorTable(port_, &out);
    // The result is stored before the early return, because some cases hand out no table and
    // differ only in this value.
    if (result) *result = r;
    std::vector<RGBColor> entries;
    if (!out) return entries;
    // The bound is inclusive since ctSize is the last index.
    for (int i = 0; i <= (*out)->ctSize; ++i) entries.push_back((*out)->ctTable[i].rgb);
    pwml_DisposeHandle(reinterpret_cast<Handle>(out));
    return entries;
  }

  pwfake::FakePortLayer layer_;
  GrafPtr port_ = nullptr, savedPort_ = nullptr, savedCanvas_ = nullptr;
  Handle window_ = nullptr, doc_ = nullptr, prefs_ = nullptr, savedPrefs_ = nullptr;
  int16_t savedDepth_ = 1;
  int32_t savedQd_ = 0;
  std::vector<Handle> owned_;
};

bool Same(const RGBColor& a, const RGBColor& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

TEST_F(ColorTables, APlainPageHoldsTheSchemeTheStandardColoursTheButtonColoursAndGrey) {
  // With gradient and blend both zero this fill adds no shades, which leaves the base table: 122
  // scheme colours, 32 standard ones, 3 button colours and 1 grey make 158.
  SetPageObjects({Fill{3, 7, 0, 0, 0}});
  const std::vector<RGBColor> t = Build();
  ASSERT_EQ(t.size(), 158u);  // size field 157
  for (int i = 0; i < kDocColours; ++i) EXPECT_TRUE(Same(t[size_t(i)], DocColour(i))) << i;
  EXPECT_TRUE(Same(t[122], RGBColor{0xFFFF, 0xCCCC, 0x9999}));  // the first standard colour
  EXPECT_TRUE(Same(t[153], RGBColor{0xFFFF, 0xFFFF, 0x0000}));  // the last
  const COLORREF face = pwscreen::GetSysColor(COLOR_BTNFACE), hilite = pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT);
  // Multiplying by 0x101 widens an 8-bit channel to 16 bits by repeating the byte, so 0xF0 becomes
  // 0xF0F0.
  EXPECT_EQ(t[154].red, GetRValue(face) * 0x101);
  EXPECT_EQ(t[156].blue, GetBValue(hilite) * 0x101);
  EXPECT_TRUE(Same(t[157], RGBColor{0x8080, 0x8080, 0x8080}));

  // Thumbnail mode drops the 122 scheme colours, so 158 becomes 36 and the first standard colour
  // moves to index 0.
  gThumbnailMode = 1;
  const std::vector<RGBColor> thumb = Build();
  ASSERT_EQ(thumb.size(), 36u);
  EXPECT_TRUE(Same(thumb[0], RGBColor{0xFFFF, 0xCCCC, 0x9999}));
}

TEST_F(ColorTables, PairsAreRecordedOnceEachUpToSixteenWithTheirWeights) {
  struct Case {
    const char* name;
    std::vector<Fill> fills;
    int pairs;
    std::vector<int> weights;
  };
  const std::vector<Case> cases = {
      {"reversed pair once", {{3, 7, 1, 0, 0}, {7, 3, 1, 0, 0}}, 1, {16}},
      {"shade count 0 and 1 weigh 16", {{1, 2, 1, 0, 0}, {1, 3, 1, 1, 0}}, 2, {16, 16}},
      {"ordinary weight is a quarter", {{1, 2, 5, 40, 0}}, 1, {10}},
      {"a blend weighs its count", {{1, 2, 0, 200, 3}}, 1, {200}},
      {"a blend without count weighs 64", {{1, 2, 0, 0, 3}}, 1, {64}},
      {"one blend bit is no blend", {{1, 2, 0, 200, 1}}, 0, {}},
      {"gradient kinds 0, 50 and 127 are not ramped", {{1, 2, 0, 9, 0}, {1, 3, 50, 9, 0}, {1, 4, 127, 9, 0}}, 0, {}},
      {"kind 49 and the in-use bit count", {{1, 2, 49, 8, 0}, {1, 3, 0x81, 8, 0}}, 2, {2, 2}},
      {"text objects are not examined", {{1, 2, 1, 0, 3, kObjHasText}}, 0, {}},
  };
  for (const Case& c : cases) {
    // A new builder for each case, because CollectListColors adds to the pairs already there.
    PortColorTableBuilder b;
    CollectListColors(&b, List(c.fills));
    EXPECT_EQ(b.pairCount, c.pairs) << c.name;
    // The loop also stops at pairCount, so a missing pair is reported by the count check above and
    // no unfilled weight is read.
    for (size_t i = 0; i < c.weights.size() && int(i) < b.pairCount; ++i) EXPECT_EQ(b.weights[i], c.weights[i]) << c.name;
  }
  std::vector<Fill> many;
  // The pairs run from (0, 40) to (16, 56), with no repeats or reversals, so only the limit can
  // reduce the count.
  for (int i = 0; i < 17; ++i) many.push_back(Fill{uint8_t(i), uint8_t(i + 40), 1, 0, 0});
  PortColorTableBuilder b;
  CollectListColors(&b, List(many));
  EXPECT_EQ(b.pairCount, 16);
  // The last slot holds the sixteenth pair: the seventeenth is dropped and does not replace an
  // earlier one.
  EXPECT_EQ(b.pairs[15][0], 15);
}

TEST_F(ColorTables, ShadesShareTheRoomUnderTheLimit) {
  struct Case {
    const char* name;
    std::vector<Fill> fills;
    size_t entries;
  };
  // A pair of weight w adds w - 1 entries. When the weights exceed the room they are scaled in
  // proportion and truncated: 200 * 80 / 300 gives 53 and 100 * 80 / 300 gives 26, hence 52 and 25
  // entries.
  const std::vector<Case> cases = {
      {"one gradient adds 15", {{1, 2, 1, 0, 0}}, 158 + 15},
      {"weights 200 and 100 in 80 become 53 and 26", {{1, 2, 0, 200, 3}, {3, 4, 0, 100, 3}}, 158 + 52 + 25},
      {"weight 1 adds none", {{1, 2, 1, 4, 0}}, 158},
  };
  for (const Case& c : cases) {
    SetPageObjects(c.fills);
    EXPECT_EQ(Build().size(), c.entries) << c.name;
  }
}

TEST_F(ColorTables, TheShadesOfAPairStepFromTheFirstColourTowardTheSecond) {
  Handle table = pwbytes::FromSlot<char*>(DocRecordOf(doc_)->paletteTable);
  auto* ct = reinterpret_cast<ColorTable*>(*table);
  ct->ctTable[5].rgb = RGBColor{10, 0x1000, 0xFFFF};
  ct->ctTable[6].rgb = RGBColor{0, 0x2000, 0x0000};
  SetPageObjects({Fill{5, 6, 1, 16, 0}});  // weight 4: three shades
  const std::vector<RGBColor> t = Build();
  // Shades follow the standard colours, so they start at index 154, where a plain page has its
  // first button colour.
  ASSERT_EQ(t.size(), 158u + 3);
  // Steps truncate toward zero: -10 / 4 is -2, -65535 / 4 is -16383.
  EXPECT_TRUE(Same(t[154], RGBColor{8, 0x1400, uint16_t(0xFFFF - 16383)}));
  EXPECT_TRUE(Same(t[155], RGBColor{6, 0x1800, uint16_t(0xFFFF - 2 * 16383)}));
  EXPECT_TRUE(Same(t[156], RGBColor{4, 0x1C00, uint16_t(0xFFFF - 3 * 16383)}));
}

TEST_F(ColorTables, TheExtraFillOfAWindowPaletteGoesFirst) {
  SetPageObjects({Fill{1, 2, 1, 0, 0}});
  ObjectAttributes extra{};
  extra.fillColor = 8;
  extra.fillBackColor = 9;
  extra.fillMode = 1;
  extra.fillParam2 = 12;  // weight 3: two shades
  // The global keeps a pointer to the local extra, so the table has to be built while this scope
  // is alive. TearDown clears the global.
  gExtraPaletteFill = ExtraPaletteFill{1, &extra};
  const std::vector<RGBColor> t = Build();
  ASSERT_EQ(t.size(), 158u + 2 + 15);
  // Red goes from 4000 to 4500 in three steps of 166, so the first shade is 4166. The page's own
  // pair would start from colour 1 instead, which shows the order.
  const int32_t step = (int32_t(DocColour(9).red) - int32_t(DocColour(8).red)) / 3;
  EXPECT_EQ(t[154].red, uint16_t(DocColour(8).red + step));
}

TEST_F(ColorTables, WhatBuildsNothing) {
  SetPageObjects({});
  // A 4-bit screen gets the 16-colour table.
  gScreenDepthCache = 4;
  int16_t result = 0;
  EXPECT_EQ(Build(&result).size(), 16u);
  EXPECT_EQ(result, 1);
  gScreenDepthCache = 32;
  // Without the preference: nothing, the out table untouched.
  SetPrefsFlags(0);
  // The address is only a marker that is compared and never followed. Build starts from a null
  // table, so it could not tell an untouched pointer from a cleared one.
  CTabHandle out = reinterpret_cast<CTabHandle>(uintptr_t(0x1234));
  EXPECT_EQ(BuildPortColorTable(port_, &out), 0);
  EXPECT_EQ(out, reinterpret_cast<CTabHandle>(uintptr_t(0x1234)));
  // Each condition is put back before the next is tried, otherwise the earlier one could explain
  // the empty result.
  SetPrefsFlags(kPrefsPageColorTables);
  // An old system and a port without a document.
  GetSystemInfoRecord()->qdVersion = 0xFF;
  EXPECT_TRUE(Build(&result).empty());
  // An old system gives no table but still returns 1, whereas a port without a document returns 0.
  EXPECT_EQ(result, 1);
  GetSystemInfoRecord()->qdVersion = kQDVersionFallback;
  WindowRecordOf(window_)->docRecord = 0;
  EXPECT_TRUE(Build(&result).empty());
  EXPECT_EQ(result, 0);
}

TEST_F(ColorTables, DamagedStoredListsEndCleanly) {
  // A chain that loops and one that names a record far past the list, and a pair whose second
  // colour the document does not have.
  Handle loop = List({{1, 2, 1, 0, 0}, {3, 4, 1, 0, 0}, {5, 6, 1, 0, 0}});
  // The last record points back to the first. Its three pairs must be counted once and the walk
  // must end.
  ObjectRecordsOf(loop)[2].next = 0;
  Handle far = List({{7, 8, 1, 0, 0}, {9, 10, 1, 0, 0}});
  ObjectRecordsOf(far)[0].next = 200;
  PortColorTableBuilder b;
  CollectListColors(&b, loop);
  CollectListColors(&b, far);
  // One builder takes both lists: three pairs from the loop and one from the second list, whose
  // chain is left at index 200.
  EXPECT_EQ(b.pairCount, 4);
  // A list that holds itself as a group.
  Handle self = List({{1, 2, 1, 0, 0, kObjHasSubList}});
  ObjectRecordsOf(self)[0].data = pwbytes::ToSlot(self);
  // No count is checked here; the point is that descending into a group that contains itself
  // returns.
  CollectListColors(&b, self);

  SetPageObjects({{1, 200, 1, 0, 0}, {1, 2, 1, 0, 0}});
  // Colour 200 lies beyond the document's 122, so the first pair adds nothing and the second adds
  // its usual 15 shades.
  EXPECT_EQ(Build().size(), 158u + 15);
}

// A chart's stored object lists in its settings store: one in the native byte order, one in
// the other, one with a looping chain.
TEST_F(ColorTables, AChartsStoredListsAddTheirGradients) {
  Handle charts = NewKeyedStore(kKeyedStoreSparse);
  Handle settings = NewKeyedStore(kKeyedStoreSparse);
  owned_.push_back(charts);
  owned_.push_back(settings);
  DocRecordOf(doc_)->chartInfoStore = pwbytes::ToSlot(charts);
  ChartObjectInfo record{};
  record.chartId = 4;
  record.settingsStore = pwbytes::ToSlot(settings);
  ASSERT_EQ(KeyedStorePut(charts, 0, 4, &record, sizeof record), 0);
  const int32_t block = KeyedStoreNewBlock(settings, 0, kKeyedStoreSparse, -147);
  ASSERT_NE(block, 0);
  // Makes the stored form of a list. A loopTo of -1 keeps the chain as it is, and 0 links the last
  // record back to the first; this happens before the bytes are copied.
  auto stored = [&](const std::vector<Fill>& fills, bool swapped, int16_t loopTo) {
    Handle list = List(fills);
    if (loopTo >= 0) ObjectRecordsOf(list)[fills.size() - 1].next = loopTo;
    // Four zero bytes come before the list, so the header is found at offset 4 and the records
    // after it.
    QByteArray bytes(4, '\0');
    bytes += QByteArray(*list, int(pwml_GetHandleSize(list)));
    if (swapped) {
      auto* h = reinterpret_cast<ObjectListHeader*>(bytes.data() + 4);
      // A listFlags of 0, against the 1 that List writes, marks the other byte order. The
      // attributes are single bytes and need no swapping.
      h->listFlags = 0;
      pwbyteorder::Swap16Array(&h->head, 1);
      for (size_t i = 0; i < fills.size(); ++i) {
        auto* o = reinterpret_cast<ObjectRecord*>(bytes.data() + 4 + sizeof(ObjectListHeader)) + i;
        pwbyteorder::Swap16Array(&o->next, 1);
        pwbyteorder::Swap32Array(&o->flags, 1);
      }
    }
    return bytes;
  };
  const QByteArray lists[] = {stored({{1, 2, 1, 0, 0}, {3, 4, 0, 0, 3}}, false, -1),
                              stored({{5, 6, 1, 0, 0}, {7, 8, 1, 0, 0, kObjHasText}}, true, -1),
                              stored({{9, 10, 1, 0, 0}, {11, 12, 1, 0, 0}}, false, 0)};
  for (int16_t k = 0; k < 3; ++k)
    ASSERT_EQ(KeyedStorePut(settings, block, int16_t(k + 1), lists[k].constData(), int32_t(lists[k].size())), 0);

  ObjectRecord chart{};
  chart.flags = kObjHasSubList | kObjChartKindFromChart;
  // The same id, 4, is the key and the chartId of the record in the document's chart store, which
  // is how the page object leads to the settings.
  chart.chartId = 4;
  Handle page = List({});
  // List({}) allocated no record, so the handle has to grow before one is written, and count and
  // head must then be set to make it reachable.
  pwml_SetHandleSize(page, Size(sizeof(ObjectListHeader) + sizeof(ObjectRecord)));
  ObjectListHeaderOf(page)->count = 1;
  ObjectListHeaderOf(page)->head = 0;
  chart.next = -1;
  ObjectRecordsOf(page)[0] = chart;
  WindowRecordOf(window_)->objectList = pwbytes::ToSlot(page);

  PortColorTableBuilder b;
  // The chart's settings hang from the document, so this builder is given the port as well.
  b.port = port_;
  CollectListColors(&b, page);
  // The blend of a stored list is not a gradient; the text object of the swapped one is skipped.
  ASSERT_EQ(b.pairCount, 4);
  EXPECT_EQ(b.pairs[0][0], 1);
  EXPECT_EQ(b.pairs[1][0], 5);
  EXPECT_EQ(b.pairs[1][1], 6);
  EXPECT_EQ(b.pairs[2][0], 9);
  EXPECT_EQ(b.pairs[3][0], 11);
  EXPECT_EQ(pwbyteorder::State().begins, 0) << "the service was released";
}

TEST_F(ColorTables, PalettesExistOnlyOnEightBitScreensForTheirCounts) {
  std::vector<COLORREF> colours(256);
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = RGB(i, 255 - i, i / 2);
  struct Case {
    int depth, count;
    bool array;
    bool made;
  };
  // The two functions have different limits: the plain one takes 3 to 234 colours, while the array
  // one still accepts 250 and refuses 257. Depths other than 8 make no palette.
  const Case cases[] = {{8, 2, false, false},  {8, 3, false, true},   {8, 234, false, true}, {8, 235, false, false},
                        {8, 250, true, true},  {8, 257, true, false}, {32, 100, false, false}, {16, 100, true, false},
                        {24, 100, false, false}};
  for (const Case& c : cases) {
    pwscreen::SetScreen(pwscreen::MakeScreen(1024, 768, c.depth));
    HPALETTE p = c.array ? CreatePaletteFromColorArray(c.count, colours.data())
                         : CreatePaletteFromColors(c.count, colours.data());
    EXPECT_EQ(p != 0, c.made) << c.depth << " bits, " << c.count << " colours";
    if (!p) continue;
    std::vector<PALETTEENTRY> entries(300);
    // More entries are requested than exist, so the return value is the palette's real size: 234
    // whatever count was passed.
    EXPECT_EQ(GetPaletteEntries(p, 0, 300, entries.data()), 234u);
    // Colours past 234 are cut off: for 250 the last one kept is index 233, for 3 it is index 2.
    const int last = std::min(c.count, 234) - 1;
    EXPECT_EQ(entries[size_t(last)].peRed, GetRValue(colours[size_t(last)]));
    EXPECT_EQ(entries[size_t(last)].peGreen, GetGValue(colours[size_t(last)]));
    // Entries beyond the given colours are black.
    if (c.count < 234) {
      EXPECT_EQ(entries[233].peRed + entries[233].peGreen + entries[233].peBlue, 0);
    }
    DeleteObject(p);
  }
}

TEST_F(ColorTables, ThePrinterDriverAndTheWindowPaletteReachTheInstalledBuilder) {
  // Static because a lambda that converts to a plain function pointer cannot capture a local. It
  // is zeroed separately so that a repeated run starts afresh.
  static int calls;
  calls = 0;
  SetPortColorTableProc([](GrafPtr, CTabHandle* out) -> int16_t {
    ++calls;
    EXPECT_NE(gExtraPaletteFill.set, 0);
    *out = nullptr;
    return 0;
  });
  gScreenDepthCache = 8;
  ObjectAttributes extra{};
  PaletteHandle palette = nullptr;
  BuildWindowPalette(port_, &extra, &palette);
  EXPECT_EQ(calls, 1);
  // The extra fill is set only for the duration of the call: the installed builder sees it, and it
  // is cleared again by the time BuildWindowPalette returns.
  EXPECT_EQ(gExtraPaletteFill.set, 0);
  EXPECT_EQ(palette, nullptr);
  SetPortColorTableProc([](GrafPtr, CTabHandle* out) -> int16_t {
    ++calls;
    // The output path passes no place for a table, so an installed builder has to accept a null
    // out pointer.
    EXPECT_EQ(out, nullptr);
    return 0;
  });
  pwoutput::BuildPortColorTable(port_);
  EXPECT_EQ(calls, 2);
  // Other screens build nothing.
  gScreenDepthCache = 32;
  BuildWindowPalette(port_, nullptr, &palette);
  EXPECT_EQ(calls, 2);
}

}  // namespace
