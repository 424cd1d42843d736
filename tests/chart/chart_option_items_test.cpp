// The core chart option dialog's items over a fake set of dialog fields: the count and points
// fields, the tick length and style, the tick preview on the pixels of an offscreen world, and
// the horizontal-bars box over a real settings store.
#include "chart/chart_option_items.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "chart/chart_list.h"
#include "chart/chart_settings_store.h"
#include "chart/current_chart.h"
#include "chart/engine/overlay_state.h"
#include "core/keyed_store.h"
#include "platform/bytes.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "toolbox/memory.h"

namespace {

using namespace chartoptions;

// Keeps the dialog in maps keyed by item number. Reading an item that was not set creates it with
// 0 or an empty text, so a wrong item number shows up as a wrong value and not as an error.
// Redraws and reports are appended in the order of the calls.
struct FakeItems : OptionItems {
  struct Field {
    double value = 0, low = 0, high = 0, step = 0;
  };
  // The limits and the step are only recorded, not applied, so a test can check what the code
  // asked for.
  void SetNumber(int16_t item, double value, double low, double high, double step) override {
    fields[item] = {value, low, high, step};
  }
  double GetNumber(int16_t item) override { return fields[item].value; }
  std::u16string GetText(int16_t item) override { return texts[item]; }
  int16_t GetMenuChoice(int16_t item) override { return menus[item]; }
  int16_t GetCheck(int16_t item) override { return checks[item]; }
  void SetCheck(int16_t item, int16_t value) override { checks[item] = value; }
  void RedrawItem(int16_t item) override { redraws.push_back(item); }
  void ReportMessage(int16_t message) override { reports.push_back(message); }

  std::map<int16_t, Field> fields;
  std::map<int16_t, std::u16string> texts;
  std::map<int16_t, int16_t> menus;
  std::map<int16_t, int16_t> checks;
  std::vector<int16_t> redraws;
  std::vector<int16_t> reports;
};

constexpr int16_t kPreview = 9;

TEST(ChartOptionItems, CountAndPointsFieldsShowAndReadTheirUnits) {
  FakeItems items;
  OptionDialogRecord r;
  // The record holds one less than the field shows: 0 is shown as 1 and 41 as 42. Reading takes
  // the one off again, so 7 is stored as 6 and the lowest entry, 1, as 0.
  r.count = 0;
  r.count2 = 41;
  SetUpCountField(items, r, 3);
  SetUpCountField2(items, r, 4);
  EXPECT_EQ(items.fields[3].value, 1);
  EXPECT_EQ(items.fields[4].value, 42);
  EXPECT_EQ(items.fields[3].low, 1);
  EXPECT_EQ(items.fields[3].high, 32767);
  EXPECT_EQ(items.fields[3].step, 1);
  items.fields[3].value = 7;
  ReadCountField(items, r, 3);
  EXPECT_EQ(r.count, 6);
  items.fields[4].value = 1;
  ReadCountField2(items, r, 4);
  EXPECT_EQ(r.count2, 0);

  // Lengths are stored in 256ths of a point: 1280 is shown as 5, and an entry of 2.5 is read as
  // 640.
  SetUpPointsField(items, 5, 1280);
  EXPECT_EQ(items.fields[5].value, 5);
  EXPECT_EQ(items.fields[5].low, 0);
  EXPECT_EQ(items.fields[5].high, 50);
  items.fields[5].value = 2.5;
  EXPECT_EQ(ReadPointsField(items, 5), 640);
}

TEST(ChartOptionItems, TheTickLengthStepsAndEntriesStayWithinZeroToFifty) {
  const struct {
    int16_t length;
    int16_t direction;
    int16_t after;
    bool redrawn;
  } steps[] = {{10, 1, 11, true}, {10, -1, 9, true}, {50, 1, 50, false}, {0, -1, 0, false}};
  for (const auto& c : steps) {
    // New items for each row, so the redraws counted come from this step alone. A step that would
    // leave 0 to 50 changes nothing and must not redraw the preview either.
    FakeItems items;
    OptionDialogRecord r;
    r.previewItem = kPreview;
    r.ticks[1].length = c.length;
    EXPECT_EQ(StepTickLength(items, r, 1, c.direction), c.after) << c.length << " " << c.direction;
    EXPECT_EQ(r.ticks[1].length, c.after);
    EXPECT_EQ(items.redraws.size(), c.redrawn ? 1u : 0u);
  }
  const struct {
    const char16_t* text;
    bool taken;
    int16_t after;
  } entries[] = {{u"12", true, 12}, {u"75", true, 50}, {u"-3", true, 0}, {u"abc", false, 7}, {u"", false, 7}};
  for (const auto& c : entries) {
    FakeItems items;
    OptionDialogRecord r;
    r.previewItem = kPreview;
    r.ticks[0].length = 7;
    items.texts[6] = c.text;
    // A number out of range is still taken and pulled to the nearer limit, 75 to 50 and -3 to 0.
    // Text that is no number is refused: the old length 7 stays and nothing is redrawn.
    EXPECT_EQ(EnterTickLength(items, r, 0, 6), c.taken);
    EXPECT_EQ(r.ticks[0].length, c.after);
    EXPECT_EQ(items.redraws, c.taken ? std::vector<int16_t>{kPreview} : std::vector<int16_t>{});
  }
  FakeItems items;
  OptionDialogRecord r;
  r.previewItem = kPreview;
  items.menus[8] = 3;
  PickTickStyle(items, r, 0, 8);
  EXPECT_EQ(r.ticks[0].style, 3);
  EXPECT_EQ(items.redraws, std::vector<int16_t>{kPreview});
}

// Draws into an offscreen world and reads single pixels back. A test that draws more than once
// must dispose the world and clear world_ in between, because Draw() overwrites the pointer; the
// last one is left to TearDown.
class TickPreview : public qdtest::QuickDrawTest {
 protected:
  static constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kGrey = 0x808080;
  // The preview of 101 x 41 pixels drawn over a grey world; the world stays current.
  CGrafPort* Draw(const OptionDialogRecord& r) {
    // Rect is given as top, left, bottom, right, so this is 101 pixels wide and 41 high, which
    // puts the middle row at y 20.
    world_ = NewWorld(k32BGRAPixelFormat, Rect{0, 0, 41, 101});
    pwml_MacSetPort(qdtest::AsGraf(world_));
    // Grey tells two cases apart: a pixel turned white was erased by the preview, one still grey
    // was never touched.
    qdtest::FillWorld32(world_, kGrey);
    DrawTickPreview(r, Rect{0, 0, 41, 101});
    return world_;
  }
  void TearDown() override {
    if (world_) pwml_DisposeGWorld(world_);
    qdtest::QuickDrawTest::TearDown();
  }
  GWorldPtr world_ = nullptr;
};

// Axis line at y 20; first-axis majors at x 0, 50, 100, minors at 25 and 75; second axis at 5,
// 50 and 95. Style 1 goes up, 2 down, 3 both ways, 4 nowhere.
TEST_F(TickPreview, EachStyleDrawsItsWayAndTheStateBitsDrawNothing) {
  const struct {
    int16_t style;
    bool up, down;
  } styles[] = {{1, true, false}, {2, false, true}, {3, true, true}, {4, false, false}};
  for (const auto& c : styles) {
    OptionDialogRecord r;
    r.axisKind = 2;
    // A tick of 6 pixels reaches past y 16 above the line and y 24 below it. Both rows are 4
    // pixels from the line, so they are black only where the tick goes that way.
    r.ticks[0] = {c.style, 6};
    CGrafPort* w = Draw(r);
    EXPECT_EQ(qdtest::Pixel32(w, 60, 20), kBlack) << "the axis line";
    EXPECT_EQ(qdtest::Pixel32(w, 60, 10), kWhite) << "the box is erased";
    for (int x : {25, 50, 75}) {
      EXPECT_EQ(qdtest::Pixel32(w, x, 16) == kBlack, c.up) << c.style << " at " << x;
      EXPECT_EQ(qdtest::Pixel32(w, x, 24) == kBlack, c.down) << c.style << " at " << x;
    }
    EXPECT_EQ(qdtest::Pixel32(w, 95, 16), kWhite) << "axis kind 2 has no second axis";
    pwml_DisposeGWorld(world_);
    // Cleared after the dispose, otherwise TearDown would dispose the same world a second time.
    world_ = nullptr;
  }
  for (uint16_t state : {uint16_t(1), uint16_t(2)}) {
    OptionDialogRecord r;
    r.previewState = state;
    CGrafPort* w = Draw(r);
    // With either state bit set not even the box is erased, so the grey of the world must show
    // through.
    EXPECT_EQ(qdtest::Pixel32(w, 60, 20), kGrey) << state;
    EXPECT_EQ(qdtest::Pixel32(w, 60, 10), kGrey) << state;
    pwml_DisposeGWorld(world_);
    world_ = nullptr;
  }
}

TEST_F(TickPreview, MajorsOnlyWhenShownAndTheSecondAxisForKindsOneFourAndFive) {
  for (int16_t kind = 1; kind <= 5; ++kind) {
    OptionDialogRecord r;
    r.axisKind = kind;
    r.showMajorTicks = false;
    // The first axis ticks go up and the second axis ticks go down, so y 16 tells only about the
    // first and y 24 only about the second. That keeps the middle at x 50 clear, where both axes
    // have a tick.
    r.ticks[0] = {1, 6};
    r.ticks[1] = {2, 6};
    CGrafPort* w = Draw(r);
    EXPECT_EQ(qdtest::Pixel32(w, 25, 16), kBlack) << "minors always";
    EXPECT_EQ(qdtest::Pixel32(w, 50, 16), kWhite) << "no majors";
    const bool second = kind == 1 || kind == 4 || kind == 5;
    EXPECT_EQ(qdtest::Pixel32(w, 5, 24) == kBlack, second) << kind;
    EXPECT_EQ(qdtest::Pixel32(w, 95, 24) == kBlack, second) << kind;
    pwml_DisposeGWorld(world_);
    world_ = nullptr;
  }
}

// Gives the current chart a settings store of its own with an empty change record and a zeroed
// header record, so the horizontal bit starts off. The test owns the store: TearDown disposes it
// before ResetCurrentChart forgets the handle.
class HorizontalBars : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCurrentChart();
    ResetOverlayState();
    CurrentChart().store = NewChartStore();
    CurrentChart().chartType = 3;
    const uint8_t changes[kChartChangeRecordSize] = {};
    ASSERT_EQ(KeyedStorePut(CurrentChart().store, 0, kChartChangeRecordId, changes, sizeof changes), kStatusOK);
    uint8_t header[80] = {};
    ASSERT_LE(SetChartRecord(1, 0, 0, header, sizeof header), 0);
  }
  void TearDown() override {
    pwml_DisposeHandle(CurrentChart().store);
    ResetCurrentChart();
    ResetOverlayState();
  }
  // Reads the flags from the store each time, at byte 4 of record 1, so a check sees what was
  // written and not a value kept in memory.
  static uint32_t StoredFlags() {
    uint8_t record[80] = {};
    EXPECT_EQ(GetChartRecord(1, 0, 0, record, sizeof record), kStatusOK);
    return pwbytes::GetU32LE(record + 4);
  }
  static PWStatus FailingSwap() { return kStatusOutOfMemory; }
  static PWStatus FineSwap() {
    ++swaps;
    return kStatusOK;
  }
  // The swap is passed as a plain function without a context, so the count has to be static; the
  // test sets it to 0 before use.
  static inline int swaps = 0;
};

TEST_F(HorizontalBars, TheBoxTurnsTheBitAndAFailedSwapRestoresItWithMessageEight) {
  FakeItems items;
  OptionDialogRecord r;
  items.checks[2] = 1;
  swaps = 0;
  // The box is on and the stored bit is off, so the two differ and the axes have to be swapped
  // once.
  EXPECT_EQ(ToggleHorizontalBars(items, r, 2, &FineSwap), 1);
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(StoredFlags() & kHorizontalChartFlag, kHorizontalChartFlag);
  EXPECT_TRUE(items.reports.empty());
  // The box and the bit agree: no swap, the record written as it is.
  EXPECT_EQ(ToggleHorizontalBars(items, r, 2, &FineSwap), 1);
  EXPECT_EQ(swaps, 1);

  items.checks[2] = 0;
  // The answer is 1 even though the swap failed. The failure shows only in the reported message
  // and in the box and the bit, which are both on again.
  EXPECT_EQ(ToggleHorizontalBars(items, r, 2, &FailingSwap), 1);
  EXPECT_EQ(items.reports, std::vector<int16_t>{kCannotChangeMessage});
  EXPECT_EQ(items.checks[2], 1) << "the box is reset";
  EXPECT_EQ(StoredFlags() & kHorizontalChartFlag, kHorizontalChartFlag) << "the bit is restored";
}

TEST_F(HorizontalBars, Record108AndTheStubs) {
  // The store made in SetUp has no record 108, so the first answer is 0. An all-zero record is
  // enough to turn it to 1, since only its presence counts.
  EXPECT_EQ(HasRecord108(), 0);
  uint8_t record[16] = {};
  ASSERT_LE(SetChartRecord(108, 0, 0, record, sizeof record), 0);
  EXPECT_EQ(HasRecord108(), 1);
  OptionDialogRecord r;
  r.firstWord = 321;
  EXPECT_EQ(OptionItemStub(r), 1);
  EXPECT_EQ(OptionFirstWord(r), 321);
  EXPECT_EQ(ChooseAxisTitleRecord(1, nullptr, 1), 0) << "no port, no chart";
}

}  // namespace
