#include "text/styled/line_breaking.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage/codepage.h"
#include "tests/text/layout_fixture.h"

namespace {

using layouttest::Format;
using layouttest::LayoutTest;
using layouttest::LineStarts;
using layouttest::Probe;
using layouttest::Rec;
using layouttest::RunSpec;

// Shift-JIS bytes of a wide text.
std::string Sjis(const char16_t* text) {
  const QByteArray b = pwcodepage::FromUnicode(932, QString::fromUtf16(text));
  return std::string(b.constData(), size_t(b.size()));
}

TEST_F(LayoutTest, TabsReachTheNextDefaultStop) {
  // The tab's width table entry is half an inch, so a line starting at x measures it as 9216
  // before the stops decide.
  const struct {
    int32_t leftIndent;
    int32_t width;
  } cases[] = {{0, 9216}, {9215, 1}, {9216, 9216}, {9217, 9215}, {18000, 432}};
  for (const auto& c : cases) {
    Handle h = Make("\tx");
    Format(h).leftIndent = c.leftIndent;
    Probe p(h, port_);
    EXPECT_EQ(p.Width('\t'), 9216);
    EXPECT_EQ(p.End(0, 1 << 20), 3);
    EXPECT_EQ(p.At(0).width, c.width) << c.leftIndent;
  }
}

TEST_F(LayoutTest, RightAndLeftStopsPlaceTheTextBetweenTabs) {
  const std::string text = "\tab\tc";
  struct Case {
    uint8_t kind;
    int32_t stop;  // units from the left; -1: the text's width plus 100
    bool fits;
  };
  for (const Case& c : {Case{2, 20000, true}, Case{2, 1, false}, Case{0, 20000, true}}) {
    Handle h = Make(text);
    AddTabStop(h, c.kind, c.stop);
    Probe p(h, port_);
    const int32_t ab = p.Width('a') + p.Width('b');
    p.End(0, 1 << 20);
    const int32_t tab = p.At(0).width;
    if (c.kind == 0)
      EXPECT_EQ(tab, c.stop);  // a left stop: the text starts at the stop
    else if (c.fits)
      EXPECT_EQ(tab, c.stop - ab);  // a right stop: the text ends at it
    else
      EXPECT_EQ(tab, 0);  // text wider than the room leaves the tab 0
  }
}

TEST_F(LayoutTest, WordsBreakAfterBlanksAndLongWordsAreCut) {
  Handle h = Make("aaaa bbbb");
  Probe p(h, port_);
  const int32_t a = p.Width('a'), b = p.Width('b'), space = p.Width(' ');
  ASSERT_GT(a, 0);
  const struct {
    std::string label;
    int32_t maxWidth;
    int32_t end;
  } cases[] = {
      {"all fits, trailing space included", 1 << 20, 10},
      {"the second word does not fit", 4 * a + space + 2 * b, 5},
      {"a word wider than the line is cut", 3 * a, 2},
      {"exactly at the width a byte is not taken", 2 * a + 1, 2},
      {"at least one byte", 1, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(p.End(0, c.maxWidth), c.end) << c.label;
}

TEST_F(LayoutTest, DoubleByteCharactersAreNeverSplit) {
  const std::string text = Sjis(u"日本語です");
  ASSERT_EQ(text.size(), 10u);
  Handle h = Make(text, 72 * 256, {RunSpec{0, 12, 128}});
  Probe p(h, port_);
  EXPECT_TRUE(p->runIsDoubleByte);
  const int32_t end = p.End(0, 1 << 20);
  EXPECT_EQ(end, 11);
  // Every lead byte carries the character's width; its trail byte none.
  const int32_t one = p.At(0).width;
  ASSERT_GT(one, 0);
  EXPECT_EQ(p.At(1).width, one);
  const struct {
    int32_t maxWidth;
    int32_t end;
  } cases[] = {
      {3 * one + 1, 6},        // three characters fit
      {2 * one + one / 2, 4},  // the third lead byte is taken, its trail not: it waits
      {2 * one, 2},
      {1, 2},  // one character at least, never half of one
  };
  for (const auto& c : cases) EXPECT_EQ(p.End(0, c.maxWidth), c.end) << c.maxWidth;
}

TEST_F(LayoutTest, DoubleByteCharactersOfASingleByteRunAreNeverSplit) {
  // Japanese header labels stand in a single-byte run: each pair is one character all the same.
  const std::string text = Sjis(u"項目名称売上高");
  ASSERT_EQ(text.size(), 14u);
  Handle h = Make(text);
  Probe p(h, port_);
  ASSERT_FALSE(p->runIsDoubleByte);
  EXPECT_EQ(p.End(0, 1 << 20), 15);
  const int32_t one = p.At(0).width;
  ASSERT_GT(one, 0);
  for (int i = 0; i < 14; i += 2) EXPECT_EQ(p.At(i + 1).width - p.At(i).width, 0) << i;
  const struct {
    int32_t maxWidth;
    int32_t end;
  } cases[] = {
      {3 * one + 1, 6},
      {2 * one + one / 2, 4},  // half a character's room takes neither byte
      {2 * one + 1, 4},
      {2 * one, 2},
      {1, 2},  // one whole character at least
  };
  for (const auto& c : cases) EXPECT_EQ(p.End(0, c.maxWidth), c.end) << c.maxWidth;
  for (const int32_t at : {2, 4, 6, 12})
    for (const int32_t room : {one / 2, one + 1, 2 * one + one / 3}) {
      const int32_t end = p.End(at, room);
      if (end < 14) {  // 15: with the closing space
        EXPECT_EQ((end - at) % 2, 0) << at << " " << room;
      }
    }
}

TEST_F(LayoutTest, WrappedJapaneseOfASingleByteRunStartsEveryLineOnACharacter) {
  const std::string text = Sjis(u"日本語の見出しラベルです") + " ab " + Sjis(u"売上");
  for (const int32_t width : {1, 9 * 256, 20 * 256, 31 * 256, 50 * 256, 72 * 256}) {
    Handle h = Make(text, width);
    const std::vector<int32_t> starts = LineStarts(h);
    ASSERT_GE(starts.size(), 2u);
    for (const int32_t start : starts) {
      if (start <= 0 || start >= int32_t(text.size())) continue;
      // A line that starts on a trail byte ended its predecessor on the lead byte.
      int32_t at = 0;
      while (at < start) at += pwcodepage::IsDBCSLeadByteEx(932, uint8_t(text[size_t(at)])) ? 2 : 1;
      EXPECT_EQ(at, start) << "width " << width;
    }
  }
}

TEST_F(LayoutTest, ExtraLeadingOfDoubleByteFonts) {
  const struct {
    int32_t pixels;
    int32_t extra;
  } cases[] = {{10, 256}, {16, 256}, {17, 512}, {40, 1280}, {59, 1792}, {60, 2048}, {80, 2816}};
  for (const auto& c : cases) EXPECT_EQ(ExtraLeadingForHeight(c.pixels), c.extra) << c.pixels;

  Handle h = Make("a");
  Probe p(h, port_);
  p->fontInfo.ascent = 30 << 16;
  p->fontInfo.descent = 10 << 16;
  p->fontInfo.leading = 0;
  EXPECT_EQ(DBCSExtraLeading(p.get(), 7), 7 + 1280);
  p->fontInfo.leading = 1 << 16;  // a font with leading of its own gets none
  EXPECT_EQ(DBCSExtraLeading(p.get(), 7), 7);
}

TEST_F(LayoutTest, TheTrailingSpaceAddsNeitherWidthNorHeight) {
  Handle h = Make("ab");
  Probe p(h, port_);
  EXPECT_EQ(p.End(0, 1 << 20), 3);
  EXPECT_EQ(p.At(2).width, p.At(1).width);
  EXPECT_EQ(p.At(2).ascent, 0);
  EXPECT_EQ(p.At(2).descent, 0);
  EXPECT_EQ(p->lineHeight, p->runHeight);
  EXPECT_EQ(p->lineAscent, p->runAscent);
  // Alone on its line it has the run's height.
  EXPECT_EQ(p.End(2, 1 << 20), 3);
  EXPECT_EQ(p->lineHeight, p->runHeight);
  EXPECT_GT(p->runHeight, 0);
}

TEST_F(LayoutTest, LevelModeLeavesRoomBelowEveryCharacter) {
  Handle plain = Make("ab");
  int32_t plainHeight;
  {
    Probe p(plain, port_);
    p.End(0, 1 << 20);
    plainHeight = p->lineHeight;
    EXPECT_EQ(p.At(0).extra, 0);
  }
  Handle level = Make("ab", 72 * 256, {{0}}, kStyledLevelMode);
  Probe p(level, port_);
  p.End(0, 1 << 20);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.At(i).extra, 256) << i;
  EXPECT_EQ(p->lineHeight, plainHeight + 256);
}

TEST_F(LayoutTest, ShortLinesGrowToTheDefaultHeight) {
  Handle h = Make("ab\rc");
  Format(h).defaultLineHeight = 40 * 256;
  Format(h).paragraphSpace = 100;
  Probe p(h, port_);
  // The page resolution (72) over the screen's (96) scales the default height.
  p.End(0, 1 << 20);
  EXPECT_EQ(p->lineHeight, 30 * 256 + 100);
  EXPECT_EQ(p->baselineAdjust, 30 * 256 - p->runHeight);
  p.End(3, 1 << 20);
  EXPECT_EQ(p->lineHeight, 30 * 256);
}

TEST_F(LayoutTest, TextBlocksWrapOnlyWithAWrapWidth) {
  const std::u16string text = u"one two three four five six seven eight nine ten";
  StyleRun run = DefaultStyleRun();
  run.font = kArialFontNumber;
  TextBlock block;
  block.text = text.data();
  block.length = int32_t(text.size());
  block.runs = &run;
  block.runCount = 1;
  MeasureTextBlock(port_, &block);
  const int32_t oneLine = block.height;
  const int32_t wide = block.width;
  EXPECT_GT(oneLine, 0);
  EXPECT_GT(wide, 256);
  block.wrapWidth = wide / 4;
  MeasureTextBlock(port_, &block);
  EXPECT_GE(block.height, 4 * oneLine);
  EXPECT_EQ(block.height % oneLine, 0);
  EXPECT_LE(block.width, wide / 4 + 256);
  // A return ends a line too.
  const std::u16string two = u"one\rtwo";
  block.text = two.data();
  block.length = int32_t(two.size());
  block.wrapWidth = 0;
  MeasureTextBlock(port_, &block);
  EXPECT_EQ(block.height, 2 * oneLine);
  EXPECT_FALSE(CoreFontBusy());
}

}  // namespace
