/*
 * Drives the editing calls of styled text (typing, caret keys, clipboard commands, mouse tracking)
 * and checks the text, the run table and the selection they leave in the record. The scrap is
 * replaced by a map in memory, so a test can plant any bytes before a paste and read back what a
 * copy wrote. Offsets are bytes, and a run table ends with a closing run, which is why the
 * expected lists of starts and sizes are one longer than the runs of the text. The fixture puts
 * the scrap routines back afterwards; a test that installs an input source has to remove it
 * itself.
 */
#include "text/styled/styled_edit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/input/input.h"
#include "tests/text/layout_fixture.h"
#include "draw/page_coords.h"

namespace {

using layouttest::LayoutTest;
using layouttest::LineStarts;
using layouttest::Probe;
using layouttest::Rec;
using layouttest::RunSpec;

// Shared by the two fake routines and the tests. A type with no entry is absent from the scrap,
// which is not the same as a type holding an empty string.
std::map<ScrapType, std::string> gScrap;

// Returns the byte count, 0 for an entry that is empty, and a negative value when the type is
// absent.
int32_t FakeGet(Handle dest, ScrapType type, int32_t*) {
  const auto it = gScrap.find(type);
  if (it == gScrap.end()) return -102;
  // The handle is resized before it is dereferenced, since resizing may move its block.
  pwml_SetHandleSize(dest, int32_t(it->second.size()));
  std::memcpy(*dest, it->second.data(), it->second.size());
  return int32_t(it->second.size());
}
// Replaces the entry of this type only; other types put earlier stay on the scrap.
int32_t FakePut(int32_t length, ScrapType type, const void* source) {
  gScrap[type] = std::string(static_cast<const char*>(source), size_t(length));
  return 0;
}

std::string Sjis(const char16_t* text) {
  const QByteArray b = pwcodepage::FromUnicode(932, QString::fromUtf16(text));
  return std::string(b.constData(), size_t(b.size()));
}

class StyledEditTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    StyledScrapRoutines fake;
    fake.get = FakeGet;
    fake.put = FakePut;
    saved_ = SetStyledScrapRoutines(fake);
    gScrap.clear();
  }
  void TearDown() override {
    SetStyledScrapRoutines(saved_);
    LayoutTest::TearDown();
  }
  static std::string Text(Handle h) {
    // textLength counts one byte more than the text proper, so an empty text has length 1 and
    // gives an empty string here.
    return std::string(*SlotHandle(Rec(h).text), size_t(Rec(h).textLength - 1));
  }
  static std::vector<int32_t> Starts(Handle h) {
    std::vector<int32_t> starts;
    const auto* runs = reinterpret_cast<const StyleRun*>(*SlotHandle(Rec(h).runs));
    for (int i = 0; i < Rec(h).runCount; ++i) starts.push_back(runs[i].start);
    return starts;
  }
  static std::vector<int16_t> Sizes(Handle h) {
    std::vector<int16_t> sizes;
    const auto* runs = reinterpret_cast<const StyleRun*>(*SlotHandle(Rec(h).runs));
    for (int i = 0; i < Rec(h).runCount; ++i) sizes.push_back(runs[i].size);
    return sizes;
  }
  static void Caret(Handle h, int32_t at) { SetStyledSelection(h, at, at); }

  StyledScrapRoutines saved_;
};

TEST_F(StyledEditTest, APairGoesInAfterItsSecondKeyAndLeavesWhole) {
  const std::string pair = Sjis(u"漢");
  ASSERT_EQ(pair.size(), 2u);
  Handle h = Make("ab", 72 * 256, {RunSpec{0, 12, 128}});
  Caret(h, 2);
  // A lead byte typed alone returns 0 and changes neither text nor caret; the pair goes in as a
  // unit with the second key, moving the caret from 2 to 4.
  EXPECT_EQ(StyledTextKey(h, uint8_t(pair[0])), 0) << "the lead byte waits";
  EXPECT_EQ(Text(h), "ab");
  EXPECT_EQ(Rec(h).selStart, 2);
  EXPECT_EQ(StyledTextKey(h, uint8_t(pair[1])), 1);
  EXPECT_EQ(Text(h), "ab" + pair);
  EXPECT_EQ(Rec(h).selStart, 4);
  // The caret never stands between the two bytes, whichever way it comes.
  EXPECT_EQ(StyledArrowKey(h, kStyledKeyLeft, false), 1);
  EXPECT_EQ(Rec(h).selStart, 2);
  EXPECT_EQ(StyledArrowKey(h, kStyledKeyRight, false), 1);
  EXPECT_EQ(Rec(h).selStart, 4);
  // The second argument counts characters, not bytes: -1 goes from 4 to 2, over the whole pair.
  MoveCaretByLines(h, -1, 0);
  EXPECT_EQ(Rec(h).selStart, 2);
  MoveCaretByLines(h, 1, 0);
  EXPECT_EQ(Rec(h).selStart, 4);
  // Backspace after it takes both bytes, then one plain byte at a time.
  EXPECT_EQ(StyledTextKey(h, 8), 1);
  EXPECT_EQ(Text(h), "ab");
  EXPECT_EQ(StyledTextKey(h, 8), 1);
  EXPECT_EQ(Text(h), "a");
  EXPECT_EQ(Rec(h).selStart, 1);
  // A selection typed over is replaced; a backspace over a selection deletes only it.
  SetStyledSelection(h, 0, 1);
  EXPECT_EQ(StyledTextKey(h, 'z'), 1);
  EXPECT_EQ(Text(h), "z");
  SetStyledSelection(h, 0, 1);
  EXPECT_EQ(StyledTextKey(h, 8), 1);
  EXPECT_EQ(Text(h), "");
  EXPECT_EQ(Rec(h).textLength, 1);
}

TEST_F(StyledEditTest, PairsOfASingleByteRunAreStillStepped) {
  const std::string text = "a" + Sjis(u"漢字");
  Handle h = Make(text);
  // The text is one plain byte and two pairs, with character starts at 0, 1 and 3 and its end at
  // 5. Each step left goes back a pair, from 5 to 3 and then to 1, although the run was made with
  // no charset given.
  Caret(h, 5);
  EXPECT_EQ(StyledArrowKey(h, kStyledKeyLeft, false), 1);
  EXPECT_EQ(Rec(h).selStart, 3);
  EXPECT_EQ(StyledArrowKey(h, kStyledKeyLeft, true), 1);
  EXPECT_EQ(Rec(h).selStart, 1);
  EXPECT_EQ(Rec(h).selEnd, 3);
  Caret(h, 5);
  EXPECT_EQ(StyledTextKey(h, 8), 1);
  EXPECT_EQ(Text(h), "a" + Sjis(u"漢"));
}

TEST_F(StyledEditTest, TypingAfterAStyleAtTheCaretMakesARunOfIt) {
  const struct {
    const char* name;
    int32_t caret;
    std::vector<int32_t> starts;
    std::vector<int16_t> sizes;
  } cases[] = {
      // The closing run keeps the style it held for the typing.
      {"mid-text: a run of its own between two of the old", 2, {0, 2, 3, 6}, {12, 30, 12, 30}},
      {"at the end: one run after the old", 4, {0, 4, 6}, {12, 30, 30}},
      {"at the start: the old run starts after it", 0, {0, 1, 6}, {30, 12, 30}},
  };
  // "abcd" closes at 5, and one typed byte moves that to 6. Typing at 2 splits the old run: "ab"
  // from 0, the new byte from 2, "cd" from 3.
  for (const auto& c : cases) {
    Handle h = Make("abcd");
    Caret(h, c.caret);
    StyleRun big = DefaultStyleRun();
    big.size = 30;
    // With an empty selection no byte changes style yet. The style is held, marked by
    // kStyledTypingStyle, until the next key uses it and clears the flag.
    SetStyledTextStyle(h, &big, kApplySize);
    ASSERT_TRUE(Rec(h).flags & kStyledTypingStyle) << c.name;
    EXPECT_EQ(StyledTextKey(h, 'x'), 1);
    EXPECT_FALSE(Rec(h).flags & kStyledTypingStyle) << c.name;
    EXPECT_EQ(Starts(h), c.starts) << c.name;
    EXPECT_EQ(Sizes(h), c.sizes) << c.name;
    // The next byte goes on in the new run.
    EXPECT_EQ(StyledTextKey(h, 'y'), 1);
    EXPECT_EQ(Sizes(h), c.sizes) << c.name;
  }
}

TEST_F(StyledEditTest, DeletingASelectionMendsTheRunsAndKeepsTheClosingOne) {
  // Runs at 0, 3, 5, 8 of "aaabbcccdd": deleting 2..6 takes run 3 whole and shortens the others.
  Handle h = Make("aaabbcccdd", 72 * 256, {RunSpec{0, 10}, RunSpec{3, 14}, RunSpec{5, 18}, RunSpec{8, 22}});
  // Bytes 2 to 5 go: the last "a", both "b" and the first "c". Two "a" remain, so the "c" run now
  // starts at 2 and, with two bytes left in it, the "d" run starts at 4.
  SetStyledSelection(h, 2, 6);
  StyledTextEditCommand(h, kStyledClear);
  EXPECT_EQ(Text(h), "aaccdd");
  EXPECT_EQ(Starts(h), (std::vector<int32_t>{0, 2, 4, 11}));
  EXPECT_EQ(Sizes(h), (std::vector<int16_t>{10, 18, 22, 12}));
  EXPECT_EQ(Rec(h).selStart, 2);
  EXPECT_EQ(Rec(h).selEnd, 2);
  // Backspaces that empty a run take it away.
  Caret(h, 4);
  // The first backspace leaves one "c", so its run survives; the second takes the last one and the
  // run of size 18 goes with it.
  EXPECT_EQ(StyledTextKey(h, 8), 1);
  EXPECT_EQ(Sizes(h), (std::vector<int16_t>{10, 18, 22, 12}));
  EXPECT_EQ(StyledTextKey(h, 8), 1);
  EXPECT_EQ(Text(h), "aadd");
  EXPECT_EQ(Sizes(h), (std::vector<int16_t>{10, 22, 12}));
  // Nothing before the caret: nothing removed.
  Caret(h, 0);
  EXPECT_EQ(DeleteBackward(h), 0);
  EXPECT_EQ(Text(h), "aadd");
}

TEST_F(StyledEditTest, CopyAcrossThreeRunsWritesTheirRunsAndStyles) {
  Handle h = Make("aaabbbccc", 72 * 256, {RunSpec{0, 10}, RunSpec{3, 18}, RunSpec{6, 24}});
  // The selection takes two, three and two bytes of the three runs. Starts are written relative to
  // the selection, so 0, 3 and 6 become 0, 2 and 5; the first run, cut into by the selection,
  // starts at 0.
  SetStyledSelection(h, 1, 8);
  StyledTextEditCommand(h, kStyledCopy);
  EXPECT_EQ(gScrap[kScrapTypeText], "aabbbcc");
  const std::string& frmt = gScrap[kScrapTypeRuns];
  // Four header bytes, with the run count at offset 2, then 24 bytes for each run.
  ASSERT_EQ(frmt.size(), 4u + 3 * 24);
  const auto* f = reinterpret_cast<const uint8_t*>(frmt.data());
  EXPECT_EQ(pwbytes::GetI16LE(f), 0);
  EXPECT_EQ(pwbytes::GetI16LE(f + 2), 3);
  const int32_t starts[3] = {0, 2, 5};
  const int16_t sizes[3] = {10, 18, 24};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pwbytes::GetI32LE(f + 4 + 24 * i), starts[i]) << i;
    EXPECT_EQ(pwbytes::GetI16LE(f + 4 + 24 * i + 6), sizes[i]) << i;
  }
  const std::string& styl = gScrap[kScrapTypeStyles];
  // Two bytes of count and 20 for each run, followed by 22 more that are not counted as a run.
  ASSERT_EQ(styl.size(), 2u + 3 * 20 + 22);
  const auto* s = reinterpret_cast<const uint8_t*>(styl.data());
  EXPECT_EQ(pwbytes::GetI16LE(s), 3);
  // Starting from 0 makes the first comparison check that the height is positive.
  int16_t lastHeight = 0;
  for (int i = 0; i < 3; ++i) {
    const uint8_t* e = s + 2 + 20 * i;
    EXPECT_EQ(pwbytes::GetI32LE(e), starts[i]);
    EXPECT_EQ(pwbytes::GetI16LE(e + 12), sizes[i]);
    EXPECT_EQ(pwbytes::GetI16LE(e + 8), kArialFontNumber);
    // The metrics are the run's own font at its size: larger runs are taller.
    const int16_t height = pwbytes::GetI16LE(e + 4), ascent = pwbytes::GetI16LE(e + 6);
    EXPECT_GT(height, lastHeight) << i;
    EXPECT_GT(ascent, 0) << i;
    EXPECT_LT(ascent, height) << i;
    lastHeight = height;
  }
  // Pasted with styles into another text, the runs come along and the rest keeps its own.
  Handle other = Make("xy");
  Caret(other, 1);
  StyledTextEditCommand(other, kStyledPasteWithStyles);
  EXPECT_EQ(Text(other), "xaabbbccy");
  // The pasted starts 0, 2 and 5 move by the caret offset 1 to 1, 3 and 6. The "y" follows the
  // seven pasted bytes at 8, and the closing run stands at 10, after nine bytes.
  EXPECT_EQ(Starts(other), (std::vector<int32_t>{0, 1, 3, 6, 8, 10}));
  EXPECT_EQ(Sizes(other), (std::vector<int16_t>{12, 10, 18, 24, 12, 12}));
  EXPECT_EQ(Rec(other).selStart, 8);
  // Without "FRMT" the Toolbox style scrap gives the runs.
  gScrap.erase(kScrapTypeRuns);
  // frmt and f refer into the entry just erased and must not be used from here on. The text is
  // still on the scrap, so only the source of the runs has changed.
  Handle third = Make("");
  StyledTextEditCommand(third, kStyledPasteWithStyles);
  EXPECT_EQ(Sizes(third), (std::vector<int16_t>{10, 18, 24, 12, 12}));
  // Cut leaves the bytes on the scrap and takes them from the text.
  SetStyledSelection(other, 0, 3);
  StyledTextEditCommand(other, kStyledCut);
  EXPECT_EQ(gScrap[kScrapTypeText], "xaa");
  EXPECT_EQ(Text(other), "bbbccy");
}

TEST_F(StyledEditTest, PasteStopsAtAZeroByteAndMakesLineFeedsReturns) {
  const struct {
    // The length is given for the first case because a plain literal would be cut at its zero byte
    // before it reached the paste.
    std::string scrap;
    std::string text;
  } cases[] = {
      {std::string("ab\0cd", 5), "ab"},
      {"a\nb", "a\rb"},
      {"a\r\nb", "a\rb"},
      {"a\n\nb", "a\r\rb"},
      {"", ""},
  };
  for (const auto& c : cases) {
    gScrap[kScrapTypeText] = c.scrap;
    Handle h = Make("");
    StyledTextEditCommand(h, kStyledPasteText);
    EXPECT_EQ(Text(h), c.text) << c.scrap;
    EXPECT_EQ(Rec(h).selStart, int32_t(c.text.size()));
  }
  // No text on the scrap: the selection is still deleted, nothing goes in.
  gScrap.clear();
  // The emptied map makes FakeGet report the type as absent, unlike the empty string among the
  // cases above.
  Handle h = Make("abc");
  SetStyledSelection(h, 0, 2);
  StyledTextEditCommand(h, kStyledPasteText);
  EXPECT_EQ(Text(h), "c");
}

TEST_F(StyledEditTest, PageKeysGoTenLinesAndHomeAndEndKeepToTheLine) {
  std::string text;
  // Every line has five characters, so a column exists on each of them and line n starts at 6n.
  // The last one has no return, which would otherwise add a sixteenth, empty line.
  for (int i = 0; i < 15; ++i) text += "line" + std::to_string(i % 10) + (i < 14 ? "\r" : "");
  Handle h = Make(text, 720 * 256);
  ASSERT_EQ(Rec(h).lineCount, 15);
  const std::vector<int32_t> lines = LineStarts(h);
  const struct {
    const char* name;
    int32_t from;
    int16_t key;
    int32_t to;
  } cases[] = {
      {"page down from the first line", lines[0] + 2, kStyledKeyPageDown, lines[10] + 2},
      {"page down stops at the last line", lines[10] + 2, kStyledKeyPageDown, lines[14] + 2},
      {"page up from the last line", lines[14] + 3, kStyledKeyPageUp, lines[4] + 3},
      {"page up stops at the first line", lines[4] + 3, kStyledKeyPageUp, lines[0] + 3},
      {"down keeps the column", lines[3] + 4, kStyledKeyDown, lines[4] + 4},
      {"up from the first line stays on it", lines[0] + 1, kStyledKeyUp, lines[0] + 1},
      {"home: the line's start", lines[6] + 3, kStyledKeyHome, lines[6]},
      {"end: before the line's return", lines[6] + 1, kStyledKeyEnd, lines[7] - 1},
      {"end of the last line: the text's end", lines[14], kStyledKeyEnd, Rec(h).textLength - 1},
  };
  for (const auto& c : cases) {
    Caret(h, c.from);
    // A caret key returns 1 even when the caret has nowhere to go, as with up on the first line; 0
    // is kept for keys that are not caret keys.
    EXPECT_EQ(StyledArrowKey(h, c.key, false), 1) << c.name;
    EXPECT_EQ(Rec(h).selStart, c.to) << c.name;
    EXPECT_EQ(Rec(h).selEnd, c.to) << c.name;
  }
  EXPECT_EQ(StyledArrowKey(h, 'a', false), 0) << "not a caret key";
  // A column past the end of a shorter line stops at that line's end.
  Handle ragged = Make("long line\rab\rlong line", 720 * 256);
  Caret(ragged, 7);
  MoveCaretByLines(ragged, 0, 1);
  // The short line starts at 10 and has two characters, so column 7 is cut to its end, 12, before
  // the return.
  EXPECT_EQ(Rec(ragged).selStart, 12);
  // Shift extends from the far end.
  Caret(h, lines[2] + 1);
  EXPECT_EQ(StyledArrowKey(h, kStyledKeyDown, true), 1);
  EXPECT_EQ(Rec(h).selStart, lines[2] + 1);
  EXPECT_EQ(Rec(h).selEnd, lines[3] + 1);
}

TEST_F(StyledEditTest, AScriptedDragSelectsFromTheAnchorToTheMouse) {
  Handle h = Make("one two three four", 720 * 256);
  // The page points of pixels on the line, and the offsets under them.
  const auto offsetAt = [&](int x) {
    LPoint at{};
    // Point takes the vertical coordinate first, so this is x across and 5 down. The scripted
    // frames below give the mouse position the other way round.
    PtToLPt(port_, Point{int16_t(5), int16_t(x)}, &at);
    Probe p(h, port_);
    TextPosition position;
    return LPointToOffset(p.get(), at.h, at.v, &position);
  };
  const int32_t a = offsetAt(10), b = offsetAt(40), c = offsetAt(70);
  // The offsets must differ, or the checks on the selection's ends could not tell the anchor from
  // the mouse.
  ASSERT_LT(a, b);
  ASSERT_LT(b, c);
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  using Frame = pwinput::ScriptedInputSource::Frame;
  // The frames are queued before the call because tracking reads them as it runs. The last one
  // holds no button, which ends the drag.
  input.Play({Frame{{40, 5}, {VK_LBUTTON}, 3}, Frame{{70, 5}, {VK_LBUTTON}, 3}, Frame{{70, 5}, {}, 1}});
  LPoint down{};
  PtToLPt(port_, Point{5, 10}, &down);
  EXPECT_EQ(TrackTextClick(h, down, false), 1);
  EXPECT_EQ(Rec(h).selStart, a);
  EXPECT_EQ(Rec(h).selEnd, c);
  EXPECT_EQ(Rec(h).highlightOn, 1);
  // Shift-click before the selection: the anchor is its far end.
  input.Play({Frame{{10, 5}, {}, 1}});
  PtToLPt(port_, Point{5, 40}, &down);
  SetStyledSelection(h, c, c + 2);
  EXPECT_EQ(TrackTextClick(h, down, true), 1);
  // The scripted frame stands at pixel 10 with the button up, yet the selection starts at b, the
  // offset of the click: a released frame's position is not taken.
  EXPECT_EQ(Rec(h).selStart, b);
  EXPECT_EQ(Rec(h).selEnd, c + 2);
  // The source is a local, so it is removed before it goes out of scope.
  pwinput::InstallSource(nullptr);
  EXPECT_EQ(TrackTextClick(nullptr, down, false), 0);
  EXPECT_FALSE(CoreFontBusy());
}

TEST_F(StyledEditTest, StyleScrapsAreReadNoFurtherThanTheirHandles) {
  // A count far beyond the bytes held: only whole entries are read.
  Handle styl = pwml_NewHandleClear(2 + 20 + 5);
  // The count says 900, but the block holds one 20-byte entry and five bytes of a second. The
  // partial entry must be dropped.
  pwbytes::PutU16LE(*styl, 900);
  pwbytes::PutU16LE(*styl + 2 + 12, 17);
  Handle frmt = pwml_NewHandle(0);
  StylScrapToRuns(styl, frmt);
  ASSERT_EQ(pwml_GetHandleSize(frmt), 4 + 24);
  // The count written is the number of entries converted, not the 900 claimed.
  EXPECT_EQ(pwbytes::GetI16LE(*frmt + 2), 1);
  const auto* run = reinterpret_cast<const StyleRun*>(*frmt + 4);
  EXPECT_EQ(run->size, 17);
  EXPECT_EQ(run->charset, 1);
  EXPECT_EQ(run->scriptFlags, 0);
  // The same check in the other direction: 700 runs are claimed and one is held, so one 20-byte
  // entry comes out.
  pwbytes::PutU16LE(*frmt + 2, 700);
  Handle back = pwml_NewHandle(0);
  EXPECT_EQ(RunsToStylScrap(frmt, back), 0);
  EXPECT_EQ(pwml_GetHandleSize(back), 2 + 20 + 22);
  pwml_DisposeHandle(styl);
  pwml_DisposeHandle(frmt);
  pwml_DisposeHandle(back);
  // A "FRMT" that claims more runs than it holds pastes the ones it has.
  gScrap[kScrapTypeText] = "abc";
  std::string block(4 + 24, '\0');
  // The low byte of the little-endian count at offset 2, which makes it claim 200 runs.
  block[2] = char(200);
  StyleRun big = DefaultStyleRun();
  big.size = 40;
  big.start = 0;
  std::memcpy(block.data() + 4, &big, sizeof big);
  gScrap[kScrapTypeRuns] = block;
  Handle h = Make("");
  StyledTextEditCommand(h, kStyledPasteWithStyles);
  EXPECT_EQ(Text(h), "abc");
  EXPECT_EQ(Sizes(h), (std::vector<int16_t>{40, 12, 12}));
}

}  // namespace
