/*
 * Checks how styled text is broken into lines, measured, aligned and mapped between byte offsets
 * and page points. Expected values are built from widths measured at run time with a Probe, not
 * from fixed numbers, so they follow the font in use; lengths are in 256ths of a point. Calls that
 * need a work context get one by a fixed sequence: acquire it, copy the record into it, query,
 * release it. The copy is a snapshot, so a record has to be changed and laid out before it is
 * taken. Format fields written after Make take effect only through Relayout.
 */
#include "text/styled/styled_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/styled_line_height.h"
#include "platform/bytes.h"
#include "tests/text/layout_fixture.h"

namespace {

using layouttest::Format;
using layouttest::LayoutTest;
using layouttest::LineStarts;
using layouttest::LinesOf;
using layouttest::Probe;
using layouttest::Rec;
using layouttest::RunSpec;
using Starts = std::vector<int32_t>;

// The width of a byte in the record's first run.
int32_t WidthOf(Handle h, GrafPtr port, uint8_t byte) {
  Probe p(h, port);
  return p.Width(byte);
}

TEST_F(LayoutTest, LinesEndAtReturnsAndWrapsAndCloseWithTheTextLength) {
  const struct {
    // The starts include a closing entry, the text length plus one: "abc" gives 4. A text ending
    // in a return has an empty line after it, so "ab\r" gives 0, 3, 4.
    std::string text;
    int32_t chars;  // textRect width in widths of 'x' (0: wide)
    Starts starts;
  } cases[] = {
      {"", 0, {0, 1}},
      {"abc", 0, {0, 4}},
      {"ab\r", 0, {0, 3, 4}},
      {"a\r\rb", 0, {0, 2, 3, 5}},
      {"xxx xxx xxx", 6, {0, 4, 8, 12}},
  };
  for (const auto& c : cases) {
    Handle probe = Make("x");
    const int32_t x = WidthOf(probe, port_, 'x');
    // Wrapping leaves one point of the box unused, so 256 is added to leave room for exactly the
    // given number of characters. With six, "xxx xxx" does not fit and the break falls after the
    // space, at 4.
    const int32_t width = c.chars ? c.chars * x + 256 : 72 * 256;
    Handle h = Make(c.text, width);
    EXPECT_EQ(LineStarts(h), c.starts) << c.text;
    EXPECT_EQ(Rec(h).lineCount, int16_t(c.starts.size() - 1));
    // A finished layout leaves relayoutLine at -1.
    EXPECT_EQ(Rec(h).relayoutLine, -1);
  }
}

TEST_F(LayoutTest, TheHeightCountsAFinalReturnButNotAWrappedTrailingSpace) {
  Handle one = Make("ab");
  const int32_t line = LinesOf(one)[0].height;
  ASSERT_GT(line, 0);
  EXPECT_EQ(GetStyledTextHeight(one), line);
  Handle empty = Make("");
  EXPECT_EQ(GetStyledTextHeight(empty), LinesOf(empty)[0].height);
  Handle afterReturn = Make("ab\r");
  // The conditional turns a null handle into a failed check instead of a null dereference.
  ASSERT_EQ(afterReturn ? Rec(afterReturn).lineCount : 0, 2);
  EXPECT_EQ(GetStyledTextHeight(afterReturn), LinesOf(afterReturn)[0].height + LinesOf(afterReturn)[1].height);
  // One byte a line: the trailing space is left alone on the last line and is not counted.
  Handle narrow = Make("ab", 257);
  // At 257 the usable width is a single unit, yet each line still takes one byte. The third line
  // holds only the closing byte and adds nothing to the height.
  EXPECT_EQ(LineStarts(narrow), (Starts{0, 1, 2, 3}));
  EXPECT_EQ(GetStyledTextHeight(narrow), LinesOf(narrow)[0].height + LinesOf(narrow)[1].height);
  // Rich text is as tall as its box.
  Rec(narrow).flags |= kStyledRichText;
  Rec(narrow).boxRect = LRect{100, 0, 4200, 50};
  // The lines no longer matter: 4200 less 100 gives 4100.
  EXPECT_EQ(GetStyledTextHeight(narrow), 4100);
}

TEST_F(LayoutTest, AFirstIndentNarrowsAndShiftsEveryFirstLine) {
  Handle probe = Make("x");
  const int32_t x = WidthOf(probe, port_, 'x');
  const int32_t box = 40 * x + 256;  // forty x to a line without the indent
  for (const int32_t indent : {0, 1800}) {
    Handle h = Make(std::string(60, 'x') + "\r" + std::string(60, 'x'), box);
    Format(h).firstIndent = indent;
    Relayout(h);
    // The usable width is exactly 40 x, but a byte that would reach it is not taken. Without an
    // indent 39 fit, giving starts 0, 39, 61, 100 and 122.
    const int32_t first = (box - 256 - indent - 1) / x;  // bytes taken while below the width
    EXPECT_EQ(LineStarts(h), (Starts{0, first, 61, 61 + first, 122})) << indent;
    StyledTextContext* c = AcquireTextContext();
    BlockCopy(*h, &c->record, sizeof(StyledTextRecord));
    TextPosition at;
    // The indent applies at 0 and 61, the first lines of the two paragraphs, while the wrapped
    // lines begin at 0.
    for (const auto& [offset, left] : {std::pair{0, indent}, {first, 0}, {61, indent}, {61 + first, 0}}) {
      OffsetToLPoint(c, offset, &at);
      EXPECT_EQ(at.rect.left, left) << indent << " at " << offset;
    }
    ReleaseTextContext(c);
  }
}

TEST_F(LayoutTest, JustifiedLinesShareTheRoomEquallyAmongTheirSpaces) {
  Handle probe = Make("x");
  const int32_t x = WidthOf(probe, port_, 'x');
  const int32_t box = 30 * x + 256;
  // Setting every bit of the alignment mask selects justified text.
  Handle h = Make("xxxxxxx xxxx xxxxx xxx xxxxxxxxx xxx\rxx xx", box, {{0}}, kStyledAlignMask);
  ASSERT_GE(Rec(h).lineCount, 3);
  StyledTextContext* c = AcquireTextContext();
  BlockCopy(*h, &c->record, sizeof(StyledTextRecord));
  const auto rightOf = [&](int32_t offset) {
    TextPosition at;
    OffsetToLPoint(c, offset, &at);
    return at.rect.right;
  };
  const Starts starts = LineStarts(h);
  // Line 0 ends at the right edge; each of its spaces is as much wider as the others.
  const int32_t right = Rec(h).textRect.right;
  // starts[1] - 1 is the space the line was broken at, so the last visible byte is the one before
  // it.
  const int32_t lastVisible = starts[1] - 2;
  EXPECT_NEAR(rightOf(lastVisible), right, 4);
  std::vector<int32_t> spaceWidths;
  // The loop stops short of the space at the break, since only spaces inside the line are
  // stretched. The line starts with an x, so i - 1 stays in range.
  for (int32_t i = 0; i < starts[1] - 1; ++i)
    if ((*SlotHandle(Rec(h).text))[i] == ' ') spaceWidths.push_back(rightOf(i) - rightOf(i - 1));
  ASSERT_GE(spaceWidths.size(), 2u);
  // One unit of difference is allowed because the room need not divide evenly among the spaces.
  for (int32_t w : spaceWidths) EXPECT_NEAR(w, spaceWidths[0], 1);
  EXPECT_GT(spaceWidths[0], WidthOf(probe, port_, ' '));
  // The last line of a paragraph and of the text stay ragged.
  const int32_t paragraphEnd = starts[2] - 2;  // before the return
  EXPECT_LT(rightOf(paragraphEnd), right - x);
  EXPECT_LT(rightOf(Rec(h).textLength - 2), right - x);
  ReleaseTextContext(c);
}

TEST_F(LayoutTest, PointsFindTheCharacterWhoseMiddleIsAtOrRightOfThem) {
  Handle h = Make("abc def");
  Probe p(h, port_);
  const int32_t a = p.Width('a'), b = p.Width('b');
  StyledTextContext* c = AcquireTextContext();
  BlockCopy(*h, &c->record, sizeof(StyledTextRecord));
  const struct {
    int32_t h;
    int32_t offset;
  } cases[] = {
      {-500, 0}, {0, 0}, {a / 2, 0}, {a / 2 + 1, 1}, {a + b / 2, 1}, {a + b / 2 + 1, 2}, {1 << 20, 7},
  };
  // A point exactly on a character's middle still belongs to that character: a / 2 gives 0 and one
  // unit more gives 1. Points left of the text give 0, and points far to the right give 7, the end
  // of the text.
  for (const auto& k : cases) {
    TextPosition at;
    EXPECT_EQ(LPointToOffset(c, k.h, 10, &at), k.offset) << k.h;
    EXPECT_EQ(at.offset, k.offset);
    EXPECT_EQ(at.line, 0);
  }
  ReleaseTextContext(c);
}

TEST_F(LayoutTest, LineRectanglesStackAndKeepTheRightIndentInside) {
  Handle h = Make("ab\rcd\ref");
  Format(h).leftIndent = 512;
  Format(h).rightIndent = 2560;
  Relayout(h);
  const std::vector<StyledLine> lines = LinesOf(h);
  const LRect text = Rec(h).textRect;
  int32_t top = text.top;
  for (int32_t n = 0; n < 3; ++n) {
    // Each rectangle must start where the one before ended. The indents, 2 points on the left and
    // 10 on the right, are taken off inside the text rectangle.
    const LRect r = LineRectOfIndex(h, n);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.bottom, top + lines[n].height);
    EXPECT_EQ(r.left, text.left + 512);
    EXPECT_EQ(r.right, text.right - 2560);
    top = r.bottom;
  }
}

TEST_F(LayoutTest, TaggedRunsAndWordsAreFoundUnderThePoint) {
  Handle h = Make("ab cd\tef", 72 * 256, {RunSpec{0}, RunSpec{3, 12, 0, kScriptTagged}});
  Probe p(h, port_);
  const int32_t a = p.Width('a');
  int32_t run = -1;
  EXPECT_FALSE(HitTaggedRun(h, LPoint{10, a / 2}, &run));
  // The run index is filled in even when the run is not tagged and the result is false.
  EXPECT_EQ(run, 0);
  const int32_t cAt = 3 * a + a / 2;  // inside 'c': a and b and the space are about as wide
  // The correction swaps one width of 'a' for that of the space, which puts the point inside 'c',
  // in the tagged run from 3.
  EXPECT_TRUE(HitTaggedRun(h, LPoint{10, cAt + p.Width(' ') - a}, &run));
  EXPECT_EQ(run, 1);
  EXPECT_FALSE(HitTaggedRun(h, LPoint{-4000, cAt}, &run));  // above the line

  const struct {
    int32_t offset, start, end;
  } words[] = {{0, 0, 2}, {1, 0, 2}, {2, 2, 3}, {4, 3, 5}, {6, 6, 8}, {7, 6, 8}, {8, 8, 8}};
  // Offset 2 is the space, which forms a unit of its own from 2 to 3. Offset 8 is the end of the
  // text and gives an empty range.
  for (const auto& w : words) {
    int32_t s = -1, e = -1;
    WordBoundsAt(p.get(), w.offset, &s, &e);
    EXPECT_EQ(s, w.start) << w.offset;
    EXPECT_EQ(e, w.end) << w.offset;
  }
  // The range of nine bytes takes in the closing byte, which is a space too, so the count is 2 and
  // not 1.
  EXPECT_EQ(CountByteInRange(p.get(), 0, 9, ' '), 2);
  // The segment includes its tab: the tab is at 5, so the length is 6. From 6 there is no tab and
  // all three remaining bytes are taken.
  EXPECT_EQ(SegmentToTab(p.get(), 0, 9), 6);
  EXPECT_EQ(SegmentToTab(p.get(), 6, 3), 3);
}

// A level table after the format header: five levels and the paragraph entries' levels.
void AddLevels(Handle h, const std::vector<int16_t>& paragraphLevels, int16_t spacing, int16_t before,
               int16_t after) {
  Handle formats = SlotHandle(Rec(h).formats);
  // The 24-byte format header is kept and the level table fills the next 376 bytes; one 16-byte
  // entry for each paragraph follows. Three paragraphs give 448 bytes.
  const int32_t size = 24 + 376 + 16 * int32_t(paragraphLevels.size());
  pwml_SetHandleSize(formats, size);
  // Taken only after the resize, which may move the block.
  auto* b = reinterpret_cast<uint8_t*>(*formats);
  std::fill(b + 24, b + size, 0);
  b[24] = uint8_t(paragraphLevels.size());
  b[25] = 2;
  for (int level = 0; level < 5; ++level) {
    // The levels start 8 bytes into the table and are 64 bytes apart, so level 2 begins at 24 + 8
    // + 128 = 160.
    uint8_t* f = b + 24 + 8 + 64 * level;
    pwbytes::PutU32LE(f + 44, uint32_t(1000 * level));
    pwbytes::PutU32LE(f + 48, uint32_t(1000 * level + 500));
    pwbytes::PutU16LE(f + 52, uint16_t(spacing));
    pwbytes::PutU16LE(f + 54, uint16_t(before));
    pwbytes::PutU16LE(f + 56, uint16_t(after));
  }
  for (size_t i = 0; i < paragraphLevels.size(); ++i)
    pwbytes::PutU16LE(b + 24 + 376 + 16 * i, uint16_t(paragraphLevels[i]));
}

TEST_F(LayoutTest, LevelParagraphsTakeTheirSpacingAndFormatIndex) {
  Handle plain = Make("ab\rcd\ref", 72 * 256, {{0, 10}});
  const std::vector<StyledLine> base = LinesOf(plain);
  const struct {
    int16_t spacing, before, after;
  } cases[] = {{100, 0, 0}, {150, 0, 0}, {0, 0, 0}, {100, 50, 25}};
  for (const auto& k : cases) {
    Handle h = Make("ab\rcd\ref", 72 * 256, {{0, 10}}, kStyledLevelMode);
    AddLevels(h, {0, 2, 1}, k.spacing, k.before, k.after);
    Relayout(h);
    const std::vector<StyledLine> lines = LinesOf(h);
    ASSERT_EQ(lines.size(), 4u);
    // A spacing of 0 is laid out as 100 percent.
    const int16_t spacing = k.spacing ? k.spacing : 100;
    for (int n = 0; n < 3; ++n) {
      const int32_t hgt = base[n].height + 256;  // level mode's room below
      const int32_t before = hgt * k.before / 100;
      // The space after is left off the last paragraph. With 100, 50 and 25 percent the first two
      // lines are 1.75 times the plain height and the last is 1.5 times.
      const int32_t after = n < 2 ? hgt * k.after / 100 : 0;
      // The index is that of the paragraph's entry, in text order, not its level, which is 0, 2
      // and 1 here.
      EXPECT_EQ(lines[n].formatIndex, n);
      EXPECT_EQ(lines[n].height, before + after + hgt * spacing / 100) << n;
      // Extra line spacing goes above the text: at 150 percent the ascent grows by half the height
      // and the depth below the baseline stays the same.
      EXPECT_EQ(lines[n].ascent, base[n].ascent + before + hgt * spacing / 100 - hgt) << n;
    }
    // A spacing of 0 is stored back as 100.
    EXPECT_EQ(pwbytes::GetI16LE(*SlotHandle(Rec(h).formats) + 24 + 8 + 52), spacing);
  }
}

TEST_F(LayoutTest, LineHeightsComeFromTheTallestRunOfTheLine) {
  Handle two = Make("abcd", 72 * 256, {RunSpec{0, 10}, RunSpec{2, 20}});
  Handle big = Make("abcd", 72 * 256, {RunSpec{0, 20}});
  Handle small = Make("abcd", 72 * 256, {RunSpec{0, 10}});
  // Emptied first so that the counts of fonts made below start from zero.
  ResetStyledLineHeightCache();
  TEXTMETRICW tm{};
  const int32_t tall = StyledLineHeight(big, 0, &tm);
  EXPECT_GT(tall, 0);
  EXPECT_EQ(tall, tm.tmAscent + tm.tmDescent + tm.tmExternalLeading);
  EXPECT_EQ(StyledLineHeightFontsMade(), 1);
  // The 10-point run of this line makes no font either: only its largest run is measured, and that
  // font is already in the cache.
  EXPECT_EQ(StyledLineHeight(two, 0, nullptr), tall);
  EXPECT_EQ(StyledLineHeightFontsMade(), 1);  // the same font: nothing made again
  EXPECT_LT(StyledLineHeight(small, 0, nullptr), tall);
  EXPECT_EQ(StyledLineHeightFontsMade(), 2);
  Rec(big).flags |= kStyledLevelMode;
  // Level mode adds 3 to the height of the same line.
  EXPECT_EQ(StyledLineHeight(big, 0, nullptr), tall + 3);
  EXPECT_EQ(StyledLineHeight(nullptr, 0, nullptr), 0);
  // A line index past the end gives 0, as does a null handle.
  EXPECT_EQ(StyledLineHeight(big, 5, nullptr), 0);
}

TEST_F(LayoutTest, TextWidthsSumTheWidthsOfTheirCharacters) {
  const uint8_t ab[] = {'A', 'B'};
  const int32_t a = CharWidthInFont('A', 0), b = CharWidthInFont('B', 0);
  EXPECT_GT(a, 0);
  EXPECT_EQ(BytesWidthInFont(ab, 2), a + b);
  EXPECT_FALSE(CoreFontBusy());
  // The flag is shared state. Measuring must put back the value it found, so the call is repeated
  // with the flag already set, and the test clears it at the end.
  SetCoreFontBusy(true);
  EXPECT_EQ(BytesWidthInFont(ab, 2), a + b);
  EXPECT_TRUE(CoreFontBusy());  // restored, not cleared
  SetCoreFontBusy(false);
}

}  // namespace

namespace {

TEST_F(LayoutTest, VisibleLinesAreThoseTheRectangleMeets) {
  Handle h = Make("a\rb\rc\rd");
  const std::vector<StyledLine> lines = LinesOf(h);
  const int32_t line = lines[0].height;
  ASSERT_GT(line, 0);
  ASSERT_EQ(lines[1].height, line);
  const struct {
    int32_t top, bottom;
    int32_t found, first, last;
  } cases[] = {
      {0, line, 1, 0, 0},
      {line + 1, 2 * line + 1, 1, 1, 2},
      {line, line, 1, 0, 0},        // a bottom at the rectangle's top counts
      {2 * line, 100 * line, 1, 1, 3},  // none reaches the bottom: the last line
      {4 * line + 1, 5 * line, 0, -1, -1},
  };
  for (const auto& k : cases) {
    StyledTextContext* c = AcquireTextContext();
    BlockCopy(*h, &c->record, sizeof(StyledTextRecord));
    const LRect rect{k.top, 0, k.bottom, 1000};
    EXPECT_EQ(SetVisibleLRect(c, rect), k.found) << k.top;
    if (k.found) {
      EXPECT_EQ(c->firstVisibleLine, k.first) << k.top;
      EXPECT_EQ(c->lastVisibleLine, k.last) << k.top;
      // The stored rectangle grows to whole lines from top to bottom but keeps the right edge it
      // was given.
      EXPECT_EQ(c->visibleRect.top, k.first * line);
      EXPECT_EQ(c->visibleRect.bottom, (k.last + 1) * line);
      EXPECT_EQ(c->visibleRect.right, 1000);
      EXPECT_EQ(c->line.start, lines[size_t(k.first)].start);
    }
    ReleaseTextContext(c);
  }
  // An empty text outside level mode has nothing to show.
  Handle empty = Make("");
  StyledTextContext* c = AcquireTextContext();
  BlockCopy(*empty, &c->record, sizeof(StyledTextRecord));
  EXPECT_EQ(SetVisibleLRect(c, LRect{0, 0, 1000, 1000}), 0);
  ReleaseTextContext(c);
}

TEST_F(LayoutTest, RunsChangeFontsWithinALine) {
  // A larger run in the middle of a line makes the line taller and its bytes wider.
  Handle h = Make("aaaa", 72 * 256, {RunSpec{0, 10}, RunSpec{2, 30}});
  Handle small = Make("aaaa", 72 * 256, {RunSpec{0, 10}});
  const StyledLine mixed = LinesOf(h)[0], plain = LinesOf(small)[0];
  EXPECT_GT(mixed.height, plain.height);
  EXPECT_GT(mixed.ascent, plain.ascent);
  Probe p(h, port_);
  // The limit is far wider than the text, so the whole line is measured and At() can be asked
  // about every byte.
  p.End(0, 1 << 20);
  // The widths are running totals, so a single byte's width is the difference between two of them.
  const int32_t first = p.At(0).width, third = p.At(2).width - p.At(1).width;
  EXPECT_GT(third, 2 * first);
  // A line starting in the second run starts with its font.
  EXPECT_EQ(p.End(2, 1 << 20), 5);
  // The end of 5 counts the closing byte after the four letters.
  EXPECT_EQ(p->runIndex, 1);
}

}  // namespace

namespace {

TEST_F(LayoutTest, AlignedLinesStartWhereTheirVisibleWidthPlacesThem) {
  Handle probe = Make("x");
  const int32_t a = WidthOf(probe, port_, 'a'), b = WidthOf(probe, port_, 'b');
  const int32_t box = 72 * 256;
  const struct {
    uint16_t flags;
    int32_t left;  // of the first character
  } cases[] = {{0, 0}, {kStyledAlignRight, box - a - b}, {kStyledAlignCentre, (box - a - b) / 2}};
  for (const auto& k : cases) {
    // The two trailing spaces take no part in the placing. Unlike wrapping, alignment uses the
    // whole box width, without the point held back.
    Handle h = Make("ab  ", box, {{0}}, k.flags);
    StyledTextContext* c = AcquireTextContext();
    BlockCopy(*h, &c->record, sizeof(StyledTextRecord));
    TextPosition at;
    OffsetToLPoint(c, 0, &at);
    EXPECT_EQ(at.rect.left, k.left) << k.flags;
    EXPECT_EQ(at.rect.right, k.left + a) << k.flags;
    // Left of the first middle: the line start; right of the visible text: the last byte.
    EXPECT_EQ(LPointToOffset(c, k.left + a / 2, 10, &at), 0) << k.flags;
    EXPECT_EQ(LPointToOffset(c, k.left + a / 2 + 1, 10, &at), 1) << k.flags;
    EXPECT_EQ(LPointToOffset(c, box + 100, 10, &at), 4) << k.flags;
    ReleaseTextContext(c);
  }
}

TEST_F(LayoutTest, BlocksMeasureDoubleByteTextOfSingleByteRunsByTheFaceThatDrawsIt) {
  // No Latin face has ideographs: a Japanese face draws them, each an em wide, and the block
  // measures what is drawn, not the Latin face's width of a byte it has no glyph for.
  StyleRun run = DefaultStyleRun();
  run.font = kArialFontNumber;
  run.size = 12;
  Handle probe = Make("x");
  Probe p(probe, port_);
  const int32_t em = 12 * 256;  // 12 points at the port's 72 units an inch
  const struct {
    std::u16string text;
    int32_t width;  // before the point the recorded width adds
  } cases[] = {
      {u"日本", 2 * em},
      {u"a日b", p.Width('a') + em + p.Width('b')},
      {u"ab", p.Width('a') + p.Width('b')},
  };
  for (const auto& k : cases) {
    TextBlock block;
    // The block only points at the run and the text, so both must outlive the measuring call.
    block.runs = &run;
    block.runCount = 1;
    block.text = k.text.data();
    block.length = int32_t(k.text.size());
    MeasureTextBlock(port_, &block);
    // The recorded width is one point more than the characters: two ideographs give 2 * 3072 + 256
    // = 6400.
    EXPECT_EQ(block.width, k.width + 256) << QString::fromStdU16String(k.text).toStdString();
  }
}

}  // namespace

namespace {

TEST_F(LayoutTest, ScriptRunsAreMeasuredAtThreeQuartersOfTheirSize) {
  Handle super = Make("W", 72 * 256, {RunSpec{0, 12, 0, kScriptSuper}});
  Handle sub = Make("W", 72 * 256, {RunSpec{0, 12, 0, kScriptSub}});
  Handle nine = Make("W", 72 * 256, {RunSpec{0, 9}});
  Handle twelve = Make("W", 72 * 256, {RunSpec{0, 12}});
  // Three quarters of 12 is 9, so a plain 9-point run gives the expected width.
  const int32_t w9 = WidthOf(nine, port_, 'W');
  EXPECT_EQ(WidthOf(super, port_, 'W'), w9);
  EXPECT_EQ(WidthOf(sub, port_, 'W'), w9);
  // Without this check the equalities above would also hold if size had no effect. It must stay
  // the last measurement, because the port size tested next is the one it leaves behind.
  EXPECT_LT(w9, WidthOf(twelve, port_, 'W'));
  EXPECT_EQ(port_->txSize, 12);  // the last run selected was the plain one
}

}  // namespace
