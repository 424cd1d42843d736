/*
 * Checks styled text records: creating them, replacing their text, applying styles to runs,
 * editing tab stops, finding runs and lines, and disposing of them. Make builds a record from text
 * and a list of run starts and sizes; helpers such as StartsOf and SizesOf read the runs back. The
 * stored text ends with a counted space, and the run table ends with a closing run, so "abc" has
 * length 4 and its closing run starts at 4. A style passes from TextStyle through TextStyleToRun,
 * which yields a run and a mask, to ApplyRunStyle, which applies the masked fields to a target
 * run.
 */
#include "text/styled/styled_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "objects/object_attributes.h"
#include "tests/text/styled_fixture.h"
#include "text/styled/styled_draw.h"

namespace {

using styledtest::Rec;
using styledtest::RunsOf;
using styledtest::SizedRun;
using styledtest::SizesOf;
using styledtest::StartsOf;
using styledtest::StyledTest;
using styledtest::TextOf;
using Starts = std::vector<int32_t>;
using Sizes = std::vector<int16_t>;

TEST_F(StyledTest, NewRecordHoldsTheClosingSpaceOneLineAndTwoRuns) {
  Handle h = Make("");
  const StyledTextRecord& r = Rec(h);
  EXPECT_EQ(r.textLength, 1);
  EXPECT_EQ(TextOf(h), " ");
  EXPECT_EQ(r.lineCount, 1);
  EXPECT_EQ(pwml_GetHandleSize(SlotHandle(r.lines)), 32);
  // The closing run starts at the counted length, here 1, so even an empty text has a first run
  // that covers its space.
  EXPECT_EQ(StartsOf(h), (Starts{0, 1}));
  EXPECT_EQ(r.selStart, 0);
  EXPECT_EQ(r.selEnd, 0);
  EXPECT_EQ(r.flags, kStyledEraseOnRedraw);
  EXPECT_EQ(r.relayoutLine, -1);
  EXPECT_EQ(RunsOf(h)[0].font, 3);
  EXPECT_EQ(RunsOf(h)[0].size, 12);
  EXPECT_EQ(RunsOf(h)[0].shadowColorIndex, 1);
  Handle formats = SlotHandle(r.formats);
  // 24 bytes is the header with no tab stops; each stop adds 8.
  ASSERT_EQ(pwml_GetHandleSize(formats), 24);
  EXPECT_EQ(reinterpret_cast<TextFormatHeader*>(*formats)->defaultLineHeight, 15 * 256);
}

TEST_F(StyledTest, NewRecordCopiesTheGivenStyleAndFormatWithItsTabs) {
  StyleRun style = SizedRun(20);
  style.font = 7;
  struct {
    TextFormatHeader header;
    TabStop tabs[2];
  } format{};
  format.header.defaultLineHeight = 1234;
  format.header.tabCount = 2;
  format.tabs[0].position = 100;
  format.tabs[1].position = 200;
  // The first rectangle becomes boxRect and the second textRect. Left is the second member of an
  // LRect and right the fourth, hence 2 and 8 in the checks below.
  const LRect rects[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  Handle h = NewStyledText(nullptr, rects, &style,
                           reinterpret_cast<const TextFormatTable*>(&format));
  ASSERT_NE(h, nullptr);
  made_.push_back(h);
  EXPECT_EQ(Rec(h).boxRect.left, 2);
  EXPECT_EQ(Rec(h).textRect.right, 8);
  EXPECT_EQ(RunsOf(h)[1].font, 7);
  Handle formats = SlotHandle(Rec(h).formats);
  // The header's 24 bytes and two stops of 8 make 40, so a copy of the header alone would fail
  // here.
  ASSERT_EQ(pwml_GetHandleSize(formats), 40);
  EXPECT_EQ(reinterpret_cast<TextFormatTable*>(*formats)->header.defaultLineHeight, 1234);
  EXPECT_EQ(reinterpret_cast<TextFormatTable*>(*formats)->tabs[1].position, 200);
}

// The sign of the count decides what happens to the runs and its magnitude gives the number of
// characters. The closing run of "abcdef" is at 7; both calls store three characters and the
// space, so it moves to 4. With -3 the runs at 0, 2 and 5 keep their starts, which leaves 5 ahead
// of 4: code that runs after such a call can't rely on ascending starts until the runs are set
// again.
TEST_F(StyledTest, SetStyledTextCountsTheSpaceAndPlacesTheClosingRun) {
  struct Case {
    int32_t n;
    Starts starts;
  } cases[] = {
      {3, {0, 4}},         // the runs are reduced to two
      {-3, {0, 2, 5, 4}},  // the runs stay; only the closing one moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Handle h = Make("abcdef", {{0, 10}, {2, 11}, {5, 12}});
    // Start from a selection away from 0, so that the checks below show the reset.
    Rec(h).selStart = 2;
    Rec(h).selEnd = 3;
    SetStyledText(h, "xyz", c.n);
    EXPECT_EQ(Rec(h).textLength, 4);
    EXPECT_EQ(TextOf(h), "xyz ");
    EXPECT_EQ(StartsOf(h), c.starts);
    EXPECT_EQ(Rec(h).selStart, 0);
    EXPECT_EQ(Rec(h).selEnd, 0);
    EXPECT_EQ(Rec(h).lineCount, 1);
  }
}

// A caret has no characters to restyle, so the style is parked in the closing run and
// kStyledTypingStyle marks it as pending. The caret at 5 lies in the run that starts at 3 with
// size 11, and the closing run takes that style before the mask is applied.
TEST_F(StyledTest, AStyleOnACaretGoesOnlyToTheClosingRun) {
  Handle h = Make("abcdef", {{0, 10}, {3, 11}});
  Select(h, 5, 5);
  const StyleRun bold = [] {
    StyleRun r = SizedRun(30);
    r.face = kFaceBold;
    return r;
  }();
  // The source also carries size 30, but the mask has no size bit, so 30 must not reach a run.
  SetStyledTextStyle(h, &bold, kApplySetFace | kApplyBold);
  const auto runs = RunsOf(h);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].face, 0);
  EXPECT_EQ(runs[1].face, 0);
  EXPECT_EQ(runs[2].face, kFaceBold);
  // The closing run first took the style of the run before the caret.
  EXPECT_EQ(runs[2].size, 11);
  EXPECT_TRUE(Rec(h).flags & kStyledTypingStyle);
  EXPECT_EQ(runs[2].start, 7);
}

// With no text there is no run before the caret to protect: both runs take the size at once, and
// the typing flag stays clear.
TEST_F(StyledTest, AStyleOnAnEmptyTextGoesToTheFirstAndClosingRuns) {
  Handle h = Make("");
  const StyleRun big = SizedRun(40);
  SetStyledTextStyle(h, &big, kApplySize);
  EXPECT_EQ(SizesOf(h), (Sizes{40, 40}));
  EXPECT_FALSE(Rec(h).flags & kStyledTypingStyle);
}

// Runs given by start and size; a style of size 99 over a selection; the runs it leaves.
TEST_F(StyledTest, RangeStylesSplitRunsAndDropEmptyOnes) {
  // The text has 9 characters, so the closing run is at 10 and Make gives it size 12. A selection
  // edge inside a run splits it, while an edge on a run start adds nothing: 2 to 5 in a single run
  // gives starts 0, 2, 5, while 3 to 6 over a run with those bounds only changes its size.
  // Selecting 0 to 9 restyles the closing run as well, but 3 to 50 is cut to the text and leaves
  // the closing run at 12.
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int16_t>> runs;
    int32_t start, end;
    Starts starts;
    Sizes sizes;
  } cases[] = {
      {"middle of one run", {{0, 10}}, 2, 5, {0, 2, 5, 10}, {10, 99, 10, 12}},
      {"start of the only run", {{0, 10}}, 0, 4, {0, 4, 10}, {99, 10, 12}},
      {"exactly one run", {{0, 10}, {3, 11}, {6, 12}}, 3, 6, {0, 3, 6, 10}, {10, 99, 12, 12}},
      {"exactly the first run", {{0, 10}, {3, 11}, {6, 12}}, 0, 3, {0, 3, 6, 10}, {99, 11, 12, 12}},
      {"across three runs", {{0, 10}, {3, 11}, {6, 12}}, 2, 7, {0, 2, 3, 6, 7, 10},
       {10, 99, 99, 99, 12, 12}},
      {"to the end of a run", {{0, 10}, {3, 11}, {6, 12}}, 1, 6, {0, 1, 3, 6, 10},
       {10, 99, 99, 12, 12}},
      {"whole text of one run", {{0, 10}}, 0, 9, {0, 10}, {99, 99}},
      {"selection beyond the text", {{0, 10}}, 3, 50, {0, 3, 10}, {10, 99, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Handle h = Make("abcdefghi", c.runs);
    Select(h, c.start, c.end);
    const StyleRun style = SizedRun(99);
    SetStyledTextStyle(h, &style, kApplySize);
    EXPECT_EQ(StartsOf(h), c.starts);
    EXPECT_EQ(SizesOf(h), c.sizes);
    // A run takes 24 bytes, and the handle must match runCount exactly after splits and merges:
    // four runs need 96.
    EXPECT_EQ(pwml_GetHandleSize(SlotHandle(Rec(h).runs)), 24 * Rec(h).runCount);
    EXPECT_EQ(Rec(h).highlightOn, 1);
    EXPECT_FALSE(Rec(h).flags & kStyledTypingStyle);
  }
}

// A run is empty when the next one starts at the same offset, so the last run at each offset
// survives. At 2 the size 12 run replaces 11, and at 4 the size 14 run replaces 13; the closing
// run at 7 stays.
TEST_F(StyledTest, MergeRemovesEveryEmptyRunButKeepsTwo) {
  Handle h = Make("abcdef", {{0, 10}, {2, 11}, {2, 12}, {4, 13}, {4, 14}});
  MergeEmptyRuns(nullptr, h);
  EXPECT_EQ(StartsOf(h), (Starts{0, 2, 4, 7}));
  EXPECT_EQ(SizesOf(h), (Sizes{10, 12, 14, 12}));
}

TEST_F(StyledTest, InsertAndRemoveRunSlots) {
  Handle h = Make("abcdef", {{0, 10}, {3, 11}});
  // The new slot repeats the start at its index, giving an empty run at 3 until the caller fills
  // it in.
  ASSERT_EQ(InsertRunSlot(h, 1), 1);
  EXPECT_EQ(StartsOf(h), (Starts{0, 3, 3, 7}));
  // An index past the table is refused with 0 and leaves the runs as they were.
  EXPECT_EQ(InsertRunSlot(h, 9), 0);
  ASSERT_EQ(RemoveRunSlot(h, 0), 1);
  // Removing a slot only moves the later ones down. The first run now starts at 3, so restoring a
  // run at 0 is left to the caller.
  EXPECT_EQ(StartsOf(h), (Starts{3, 3, 7}));
  EXPECT_EQ(pwml_GetHandleSize(SlotHandle(Rec(h).runs)), 72);
}

// Each mask bit of ApplyRunStyle on a plain 12-point target from a rich source.
TEST(ApplyRunStyle, EachMaskBitCopiesOrTogglesItsField) {
  StyleRun source{};
  source.font = 9;
  source.size = 20;
  source.face = kFaceBold | kFaceItalic | kFaceUnderline | kFaceOutline | kFaceShadow |
                kFaceCondense | kFaceExtend;
  source.scriptFlags = kScriptSuper | kScriptTagged;
  source.colorIndex = 5;
  source.baselineShift = 77;
  source.charset = 128;
  source.shadowColorIndex = 4;
  source.shadowDx = 2;
  source.shadowDy = 3;
  source.shadowOn = 1;
  source.locale = 0x411;
  // The target is italic but not bold, so setting and toggling give different answers for
  // kApplyItalic: toggling clears the bit, while kApplySetFace copies the source's set bit.
  StyleRun base{};
  base.size = 12;
  base.face = kFaceItalic;
  base.colorIndex = 1;
  base.shadowColorIndex = 1;
  struct Case {
    uint32_t mask;
    const char* field;
    int32_t expected;
  } cases[] = {
      {kApplyFont, "font", 9},
      {kApplySize, "size", 20},
      {kApplyScript, "script", kScriptSuper | kScriptTagged},
      {kApplyColour, "colour", 5},
      {kApplyBaseline, "baseline", 77},
      {kApplyCharset, "charset", 128},
      {kApplySetFace | kApplyBold, "face", kFaceBold | kFaceItalic},
      {kApplyBold, "face", kFaceBold | kFaceItalic},
      {kApplyItalic, "face", 0},  // toggled off
      {kApplySetFace | kApplyItalic, "face", kFaceItalic},
      {kApplySetFace | kApplyUnderline, "face", kFaceItalic | kFaceUnderline},
      {kApplySetFace | kApplyOutline, "face", kFaceItalic | kFaceOutline},
      {kApplySetFace | kApplyShadow, "face", kFaceItalic | kFaceShadow},
      {kApplySetFace | kApplyExtend, "face", kFaceItalic | kFaceExtend},
      {kApplySetFace | kApplyCondense, "face", kFaceItalic | kFaceCondense},
      {kApplyPlain, "face", source.face},
      {kApplyShadowAndLocale, "shadow", 4 + 2 * 10 + 3 * 100 + 1000},
      {kApplyShadowAndLocale, "locale", 0x411},
      {kApplySizeStep, "size", 32},
      {kApplyTagged, "script", kScriptTagged},
      {kApplyAllButShadow, "shadow", 1},
      {kApplyAllButShadow, "font", 9},
      {kApplyAllButShadow, "face", source.face},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mask << " " << c.field);
    StyleRun t = base;
    // The target is a fresh copy of base for each case, since toggles and size steps depend on the
    // value they start from.
    ApplyRunStyle(&t, &source, c.mask);
    const std::string f = c.field;
    // The shadow result packs four fields into decimal digits: colour 4, dx 2, dy 3 and on 1 give
    // 1324. An untouched target gives 1, its own shadow colour.
    const int32_t got = f == "font"       ? t.font
                        : f == "size"     ? t.size
                        : f == "script"   ? t.scriptFlags
                        : f == "colour"   ? t.colorIndex
                        : f == "baseline" ? t.baselineShift
                        : f == "charset"  ? t.charset
                        : f == "face"     ? t.face
                        : f == "locale"   ? t.locale
                                          : t.shadowColorIndex + 10 * t.shadowDx +
                                                100 * t.shadowDy + 1000 * t.shadowOn;
    EXPECT_EQ(got, c.expected);
  }
}

// The source's size is a signed step here, not a size. The sum is held between 3 and 127: 12 + 200
// becomes 127, and 5 - 10 becomes 3.
TEST(ApplyRunStyle, SizeStepsStopAtThreeAnd127) {
  struct Case {
    int16_t size, step, expected;
  } cases[] = {{12, 1, 13}, {12, 200, 127}, {120, 7, 127}, {5, -10, 3}, {3, -1, 3}};
  for (const Case& c : cases) {
    StyleRun t{}, s{};
    t.size = c.size;
    s.size = c.step;
    ApplyRunStyle(&t, &s, kApplySizeStep);
    EXPECT_EQ(t.size, c.expected) << c.size << " + " << c.step;
  }
}

// Superscript and subscript exclude each other, so setting one clears the other. With
// kApplySetFace the shift follows from the target's size, 12 * 128 = 1536 upward and -1536 for
// subscript, and it returns to 0 when neither bit is left. A plain toggle sets the bit but keeps
// the old shift of 50.
TEST(ApplyRunStyle, ScriptBitsSetTheBaselineShift) {
  struct Case {
    const char* name;
    uint8_t before;
    uint8_t source;
    uint32_t mask;
    uint8_t script;
    int16_t shift;
  } cases[] = {
      {"superscript set", kScriptSub, kScriptSuper, kApplySetFace | kApplySuperscript,
       kScriptSuper, 12 * 128},
      {"subscript set", kScriptSuper, kScriptSub, kApplySetFace | kApplySubscript, kScriptSub,
       -12 * 128},
      {"both cleared", kScriptSuper, 0, kApplySetFace | kApplySuperscript | kApplySubscript, 0, 0},
      {"superscript toggled", 0, 0, kApplySuperscript, kScriptSuper, 50},
      {"plain clears the script", kScriptSuper | kScriptTagged, 0, kApplyPlain, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StyleRun t{}, s{};
    t.size = 12;
    t.scriptFlags = c.before;
    t.baselineShift = 50;
    s.scriptFlags = c.source;
    ApplyRunStyle(&t, &s, c.mask);
    EXPECT_EQ(t.scriptFlags, c.script);
    EXPECT_EQ(t.baselineShift, c.shift);
  }
}

TEST(TextStyleToRun, ChangeMaskBitsMapToApplyMaskBits) {
  // Each pair holds a change mask and the apply mask expected from it. Bits combine by OR: 0x900
  // is 0x800 and 0x100, giving 0x80 | 0x1 = 0x81. The bit 0x400000 stands for three at once, 0x10
  // | 0x2 | 0x1 = 0x13, and 0x1 maps to nothing.
  const uint32_t cases[][2] = {
      {0x400000, 0x13},    {0x100, 0x1},        {0x200, 0x2},        {0x400, 0x10},
      {0x40000, 0x10000},  {0x800, 0x80},       {0x1000, 0x100},     {0x2000, 0x200},
      {0x4000, 0x400},     {0x8000, 0x800},     {0x10000, 0x2000},   {0x20000, 0x1000},
      {0x4000000, 0x4000}, {0x8000000, 0x8000}, {0x800000, 0x20000}, {0x8, 0x40000},
      {0x2, 0x80000},      {0x10, 0x40},        {0x1, 0},            {0x900, 0x81},
  };
  TextStyle style{};
  for (const auto& c : cases) {
    StyleRun run;
    // A filled mask shows that the result is assigned, not ORed into what was there.
    uint32_t mask = 0xDEAD;
    TextStyleToRun(&style, c[0], &run, &mask);
    EXPECT_EQ(mask, c[1]) << std::hex << c[0];
  }
}

TEST(TextStyleToRun, CopiesTheStyleFieldsAndScriptBits) {
  TextStyle style{};
  style.font = 21;
  style.size = -2;  // a size step down
  style.face = kFaceBold;
  style.color = 6;
  style.textShadowColor = 3;
  style.textShadowDx = -1;
  style.locale = 0x409;
  style.styleFlags = 0x40 | 0x02;
  style.styleKey = 0x180;
  StyleRun run;
  uint32_t mask;
  // The change mask decides only the returned mask. Font, face, colour and the rest are copied
  // even though 0x8 asks for a size step alone.
  TextStyleToRun(&style, 0x8, &run, &mask);
  EXPECT_EQ(run.font, 21);
  EXPECT_EQ(run.size, -2);
  EXPECT_EQ(run.face, kFaceBold);
  EXPECT_EQ(run.colorIndex, 6);
  EXPECT_EQ(run.shadowColorIndex, 3);
  EXPECT_EQ(run.shadowDx, -1);
  EXPECT_EQ(run.locale, 0x409);
  EXPECT_EQ(run.charset, 0x180);
  EXPECT_EQ(run.scriptFlags, kScriptSub | kScriptTagged);
  StyleRun target = SizedRun(12);
  // The pair of calls must agree on the step: 0x8 becomes kApplySizeStep, and the target goes from
  // 12 to 12 - 2 = 10.
  ApplyRunStyle(&target, &run, mask);
  EXPECT_EQ(target.size, 10);
}

// A caret on a run boundary reads the run before it, so 3 to 3 gives size 10, while a range
// starting there reads the run at its start and gives 11. At offset 0 no earlier run exists and
// the first one is used. The run with script bits reports spacing 999, the other 0.
TEST_F(StyledTest, SelectionTextStyleReadsTheRunAtTheSelection) {
  Handle h = Make("abcdef", {{0, 10}, {3, 11}});
  reinterpret_cast<StyleRun*>(*SlotHandle(Rec(h).runs))[1].scriptFlags = kScriptSuper | kScriptTagged;
  Rec(h).flags |= kStyledAlignRight;
  struct Case {
    int32_t start, end;
    int8_t size;
    int16_t baseline;
  } cases[] = {{3, 3, 10, 0}, {4, 4, 11, 999}, {3, 5, 11, 999}, {0, 0, 10, 0}};
  for (const Case& c : cases) {
    Select(h, c.start, c.end);
    TextStyle style;
    // Filling the style with 0x55 exposes a field that SelectionTextStyle would leave unwritten,
    // such as owner.
    std::memset(&style, 0x55, sizeof style);
    SelectionTextStyle(h, &style);
    EXPECT_EQ(style.size, c.size) << c.start;
    EXPECT_EQ(style.spacing, c.baseline) << c.start;
    EXPECT_EQ(style.align, 4);
    EXPECT_EQ(style.owner, 0u);
  }
}

TEST_F(StyledTest, AlignmentBetweenFlagsAndTextStyle) {
  Handle h = Make("ab");
  struct Case {
    uint8_t set;
    uint16_t flags;
    uint8_t got;
  } cases[] = {{2, 0x40, 0x12}, {4, 0x80, 0x14}, {128, 0xC0, 0x90}, {1, 0, 0x11}, {0x0A, 0x40, 0x12},
               {9, 0, 0x11}};
  // One record serves all the cases, so each alignment must replace the previous bits: the 0xC0
  // left by 128 has to be cleared before 1 can give 0. On the way back, bit 0x10 in out.align must
  // survive. Bit 8 of the input is ignored, so 0x0A acts as 2 and 9 as 1.
  for (const Case& c : cases) {
    TextStyle style{};
    style.align = c.set;
    SetTextAlignment(h, &style);
    EXPECT_EQ(Rec(h).flags & kStyledAlignMask, c.flags) << int(c.set);
    TextStyle out{};
    out.align = 0x10;
    GetTextAlignment(h, &out);
    EXPECT_EQ(out.align, c.got) << int(c.set);
  }
}

TEST_F(StyledTest, TabStopsStayInOrder) {
  Handle h = Make("ab");
  // Positions are stored relative to the left edge of the text, so 3000 becomes 2000.
  Rec(h).textRect.left = 1000;
  AddTabStop(h, 1, 5000);
  AddTabStop(h, 2, 3000);
  // A stop at an occupied position goes after the existing one, which puts the kinds in the order
  // 2, 1, 3.
  AddTabStop(h, 3, 5000);
  Handle formats = SlotHandle(Rec(h).formats);
  ASSERT_EQ(pwml_GetHandleSize(formats), 48);
  auto* table = reinterpret_cast<TextFormatTable*>(*formats);
  ASSERT_EQ(table->header.tabCount, 3);
  EXPECT_EQ(table->tabs[0].position, 2000);
  EXPECT_EQ(table->tabs[1].kind, 1);
  EXPECT_EQ(table->tabs[2].kind, 3);
  // Index 5 is out of range and removes nothing; index 0 then removes kind 2.
  RemoveTabStop(formats, 5);
  RemoveTabStop(formats, 0);
  // Changing a handle's size can move its block, so the table pointer is taken again from the
  // handle.
  table = reinterpret_cast<TextFormatTable*>(*formats);
  EXPECT_EQ(table->header.tabCount, 2);
  EXPECT_EQ(table->tabs[0].kind, 1);
  RemoveTabStop(formats, 1);
  RemoveTabStop(formats, 0);
  EXPECT_EQ(reinterpret_cast<TextFormatTable*>(*formats)->header.tabCount, 0);
  EXPECT_EQ(pwml_GetHandleSize(formats), 32);  // the last stop leaves the size
}

TEST_F(StyledTest, WideTextIsStoredInTheAnsiPageWithTheCountedSpace) {
  struct Case {
    std::u16string text;
    std::string bytes;
  } cases[] = {{u"abc", "abc "}, {u"\u65e5\u672c", "\x93\xfa\x96\x7b "}, {u"", " "}};
  for (const Case& c : cases) {
    Handle h = Make("0123456789", {{0, 10}, {4, 11}});
    // Two runs and a pending typing style go in; the new text leaves one run and a closing run,
    // both with the first run's size 10, and the flag cleared. Lengths count bytes of the code
    // page: two Japanese characters take 4, and the space makes 5.
    Rec(h).flags |= kStyledTypingStyle;
    SetStyledTextWide(h, c.text.data(), int32_t(c.text.size()));
    EXPECT_EQ(TextOf(h), c.bytes);
    EXPECT_EQ(Rec(h).textLength, int32_t(c.bytes.size()));
    EXPECT_EQ(StartsOf(h), (Starts{0, int32_t(c.bytes.size())}));
    EXPECT_EQ(SizesOf(h), (Sizes{10, 10}));
    EXPECT_FALSE(Rec(h).flags & kStyledTypingStyle);
    EXPECT_EQ(Rec(h).lineCount, 1);
  }
}

TEST_F(StyledTest, FindersWalkRunsAndLines) {
  Handle h = Make("abcdefghi", {{0, 10}, {3, 11}, {6, 12}});
  // The runs start at 0, 3 and 6 with the closing run at 10. An offset before the first run gives
  // -1, and one at the closing start gives its index, 3.
  const std::pair<int32_t, int32_t> runs[] = {{-1, -1}, {0, 0}, {2, 0}, {3, 1}, {8, 2}, {10, 3}};
  for (auto [offset, index] : runs) EXPECT_EQ(FindStyleRunIndex(h, offset), index) << offset;
  EXPECT_EQ(FindLineIndex(h, -5), 0);
  EXPECT_EQ(FindLineIndex(h, 100), 0);
  const int32_t height = reinterpret_cast<StyledLine*>(*SlotHandle(Rec(h).lines))[0].height;
  EXPECT_GT(height, 0);
  // Line lookups clamp instead of failing: a position at or below the bottom edge still gives the
  // only line, 0.
  EXPECT_EQ(LineAtVertical(h, height), 0);
  EXPECT_EQ(LineAtVertical(h, height * 5), 0);
  EXPECT_EQ(GetStyledTextHeight(h), height);
}

TEST_F(StyledTest, DisposeIgnoresNilAndInvalidHandlesAndFreesEverything) {
  DisposeStyledText(nullptr);
  DisposeStyledText(reinterpret_cast<Handle>(uintptr_t(0xCCCCCCCC)));
  const int32_t before = pwml_AllocatedHandleCount();
  Handle h = Make("abc");
  // The test disposes of the record itself, so the fixture must let go of it first.
  Forget(h);
  Handle extra = pwml_NewHandle(10);
  // The record owns what extraData refers to: DisposeStyledText frees it too, or the final count
  // would stay above the starting one.
  Rec(h).extraData = HandleSlot(extra);
  DisposeStyledText(h);
  EXPECT_EQ(pwml_AllocatedHandleCount(), before);
}

// The static context must be free on entry, and each acquire here is paired with a release. While
// the first user holds it, a second gets a separate context whose handles are freed on release.
TEST_F(StyledTest, TheStaticContextServesOneUserAtATime) {
  StyledTextContext* first = AcquireTextContext();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->runIndex, -1);
  first->runIndex = 4;
  first->lineBytes = 9;
  StyledTextContext* second = AcquireTextContext();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->runIndex, -1);
  const int32_t handles = pwml_AllocatedHandleCount();
  ReleaseTextContext(second);
  EXPECT_LT(pwml_AllocatedHandleCount(), handles);
  ReleaseTextContext(first);
  // The static context outlives its release, so its cleared fields can still be read; the next
  // acquire returns the same address with runIndex back at -1.
  EXPECT_EQ(first->lineBytes, 0);
  EXPECT_EQ(AcquireTextContext(), first);
  EXPECT_EQ(first->runIndex, -1);
  ReleaseTextContext(first);
  EXPECT_NE(GetLineOffscreenHandle(), nullptr);
  EXPECT_EQ(pwml_GetHandleSize(GetLineOffscreenHandle()), 80);
}

}  // namespace
