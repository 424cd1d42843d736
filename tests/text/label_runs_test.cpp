/*
 * Checks how marker characters in a UTF-16 label split it into runs, and how those runs are
 * measured and packed into a handle. The parse tests walk the linked list directly and free it;
 * the measuring tests read the packed bytes back through a fixture that fixes the screen
 * resolution and installs zeroed preferences. The fixture has one output handle that each
 * successful measurement rewrites, so a test must copy the runs or widths it needs before it
 * measures again. Sizes come in three units: run sizes are points, wrap widths are pixels times
 * 256, and label sizes are page units times 256.
 */
#include "text/fonts/label_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/screen_dpi.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "tests/text/font_fixture.h"

namespace {

using fonttest::FontTest;

// The fields of a parsed run without its link, so that whole lists compare by value after the list
// is freed.
struct ParsedRun {
  uint8_t flags;
  uint16_t start, length, line;
  bool operator==(const ParsedRun&) const = default;
};
// The test library prints mismatches through this. The cast matters: a uint8_t would be streamed
// as a character, not as a number.
std::ostream& operator<<(std::ostream& os, const ParsedRun& r) {
  return os << "{" << int(r.flags) << "," << r.start << "," << r.length << "," << r.line << "}";
}

// Copies the runs out before freeing the list, and checks on the way that the counting function
// agrees with a walk along the links.
std::vector<ParsedRun> Parsed(const std::u16string& label) {
  TextRun* list = ParseLabelRuns(label.c_str());
  std::vector<ParsedRun> runs;
  for (const TextRun* r = list; r; r = r->next) runs.push_back({r->flags, r->start, r->length, r->line});
  EXPECT_EQ(CountTextRuns(list), int32_t(runs.size()));
  FreeTextRuns(list);
  return runs;
}

// A run starts after its two-character marker, so markers belong to no run. In "H|-2|=O" the text
// is at 0, 3 and 6. The flags are 8 for text before a marker, 1 for +, 2 for -, 4 for r and 16 for
// =; only r raises the line number. A marker at the very start leaves no empty run before it, but
// a marker with nothing after it still makes a run of length 0, as between the two breaks of
// "a|r|rb\".
TEST(LabelRuns, MarkersSplitTheLabelIntoRuns) {
  const struct {
    std::u16string label;
    std::vector<ParsedRun> runs;
  } cases[] = {
      {u"", {}},
      {u"H|-2|=O", {{8, 0, 1, 1}, {2, 3, 1, 1}, {16, 6, 1, 1}}},
      {u"\\r", {{4, 2, 0, 2}}},
      {u"a\\rb", {{8, 0, 1, 1}, {4, 3, 1, 2}}},
      {u"x|+2", {{8, 0, 1, 1}, {1, 3, 1, 1}}},
      {u"x\\+2", {{8, 0, 1, 1}, {1, 3, 1, 1}}},
      {u"\\R\\x|", {{8, 0, 5, 1}}},  // other characters after the marks are text
      {u"\\+\\-", {{1, 2, 0, 1}, {2, 4, 0, 1}}},
      {u"a|r|rb\\", {{8, 0, 1, 1}, {4, 3, 0, 2}, {4, 5, 2, 3}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Parsed(c.label), c.runs) << QString::fromStdU16String(c.label).toStdString();
}

TEST(LabelRuns, FreeingTakesEveryRun) {
  FreeTextRuns(nullptr);
  EXPECT_EQ(CountTextRuns(nullptr), 0);
  TextRun* list = ParseLabelRuns(u"a\\rb\\rc\\+d");
  EXPECT_EQ(CountTextRuns(list), 4);
  FreeTextRuns(list);  // the sanitizer run would report a leak or a double free
}

// A stored run of a measured list.
struct Stored {
  uint8_t flags;
  uint16_t start, length, line;
  // In points; the tests multiply by 96/72 to get pixels.
  float width, height;
};

class LabelMeasureTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    SetScreenDpiX(96);
    out_ = pwml_NewHandle(0);
    prefs_ = pwml_NewHandleClear(872);
    // The previous handle is kept so that TearDown can put it back.
    oldPrefs_ = SetPrefsHandle(prefs_);
  }
  void TearDown() override {
    // Restored before the disposal below, so the preferences never refer to a handle that is gone.
    SetPrefsHandle(oldPrefs_);
    pwml_DisposeHandle(prefs_);
    pwml_DisposeHandle(out_);
    SetScreenDpiX(0);
    FontTest::TearDown();
  }
  TextStyle Style(int8_t size = 12) {
    TextStyle s{};
    s.font = kArialFontNumber;
    s.size = size;
    return s;
  }
  // A wrap of 0 means no wrapping; otherwise it is in 256ths of a pixel, hence the shifts by 8 at
  // the calls.
  int16_t Measure(const std::u16string& label, int32_t wrap = 0, int8_t size = 12) {
    const TextStyle style = Style(size);
    return MeasureTextRuns(label.c_str(), &style, out_, wrap);
  }
  // Dereferences the handle afresh at each call, because a measurement may resize the block and
  // move it.
  const uint8_t* Bytes() { return reinterpret_cast<const uint8_t*>(*out_); }
  int32_t Size() { return pwml_GetHandleSize(out_); }
  std::vector<Stored> Runs() {
    std::vector<Stored> runs;
    // The header holds the bytes taken by the runs, not their number: 40 bytes at 20 each are 2
    // runs.
    const int32_t n = pwbytes::GetU16LE(Bytes() + kRunListRunBytes) / kStoredRunBytes;
    for (int32_t i = 0; i < n; ++i) {
      const uint8_t* r = Bytes() + kRunListHeaderBytes + kStoredRunBytes * i;
      runs.push_back({r[4], pwbytes::GetU16LE(r + 6), pwbytes::GetU16LE(r + 8), pwbytes::GetU16LE(r + 10),
                      pwbytes::GetF32LE(r + 12), pwbytes::GetF32LE(r + 16)});
    }
    return runs;
  }
  int32_t Lines() { return pwbytes::GetU16LE(Bytes() + kRunListLines); }

  Handle out_ = nullptr;
  Handle prefs_ = nullptr;
  Handle oldPrefs_ = nullptr;
};

TEST_F(LabelMeasureTest, AnEmptyLabelHasOnlyItsMargins) {
  ASSERT_EQ(Measure(u""), 0);
  ASSERT_EQ(Size(), 26);
  // 72 units of page resolution over a 96-dpi screen: (0 + 2.5) x 0.75 and (0 + 1.5) x 0.75.
  EXPECT_EQ(pwbytes::GetI32LE(Bytes() + kRunListWidth), 1 << 8);
  // 1.125 is cut to 1, as 1.875 is for the width, and the shift makes it 256.
  EXPECT_EQ(pwbytes::GetI32LE(Bytes() + kRunListHeight), 1 << 8);
  EXPECT_EQ(pwbytes::GetU16LE(Bytes() + kRunListCharacters), 0);
  EXPECT_EQ(pwbytes::GetU16LE(Bytes() + kRunListRunBytes), 0);
  EXPECT_GT(pwbytes::GetI32LE(Bytes() + kRunListAscent), 0);
}

TEST_F(LabelMeasureTest, ATwoLineLabelIsStoredByteForByte) {
  const std::u16string label = u"Ab\\rC";
  ASSERT_EQ(Measure(label), 0);
  // A header of 26 bytes, two runs of 20, then all five characters of the label at 2 bytes each:
  // 76 in total.
  ASSERT_EQ(Size(), 26 + 2 * 20 + 2 * 5);
  const std::vector<Stored> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].flags, 8);
  EXPECT_EQ(runs[0].start, 0);
  EXPECT_EQ(runs[0].length, 2);
  EXPECT_EQ(runs[0].line, 1);
  EXPECT_EQ(runs[1].flags, 4);
  EXPECT_EQ(runs[1].start, 4);
  EXPECT_EQ(runs[1].length, 1);
  EXPECT_EQ(runs[1].line, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pwbytes::GetU32LE(Bytes() + 26 + 20 * i), 0u);  // the link
    EXPECT_EQ(Bytes()[26 + 20 * i + 5], 0);
  }
  EXPECT_GT(runs[0].width, runs[1].width);
  EXPECT_EQ(runs[0].height, runs[1].height);
  // In points at 12 points: a line a little taller than the size.
  EXPECT_GT(runs[0].height, 12.0f);
  EXPECT_LT(runs[0].height, 16.0f);
  // The label: the wider line and both line heights, in pixels, with the margins, in page units.
  const double widthPx = runs[0].width * 96.0 / 72.0, heightPx = 2 * runs[0].height * 96.0 / 72.0;
  // The fraction is cut before the shift, so the low eight bits are zero. A run 20 points wide
  // would be 26.67 pixels, 29.17 with the margin, 21.875 page units, and is stored as 21 * 256 =
  // 5376.
  EXPECT_EQ(pwbytes::GetI32LE(Bytes() + kRunListWidth), int32_t((widthPx + 2.5) * 0.75) << 8);
  EXPECT_EQ(pwbytes::GetI32LE(Bytes() + kRunListHeight), int32_t((heightPx + 1.5) * 0.75) << 8);
  EXPECT_EQ(pwbytes::GetU16LE(Bytes() + kRunListCharacters), 5);
  EXPECT_EQ(Lines(), 2);
  EXPECT_EQ(pwbytes::GetU16LE(Bytes() + kRunListLeading + 2), 0);
  EXPECT_EQ(pwbytes::GetU16LE(Bytes() + kRunListRunBytes), 40);
  // The text follows the runs at 26 + 40 = 66. It keeps its markers, so the run starts index it
  // without adjustment.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pwbytes::GetU16LE(Bytes() + 66 + 2 * i), label[size_t(i)]);
  // Ascent and descent of Arial's design at 12 points, in page units.
  const int32_t ascent = pwbytes::GetI32LE(Bytes() + kRunListAscent);
  const int32_t descent = pwbytes::GetI32LE(Bytes() + kRunListDescent);
  EXPECT_GE(ascent, 10 * 256);
  EXPECT_LE(ascent, 11 * 256);
  EXPECT_GE(descent, 2 * 256);
  EXPECT_LE(descent, 3 * 256);
}

TEST_F(LabelMeasureTest, WrappingSplitsRunsAtBreaksOrWhereTheWidthIsReached) {
  const std::u16string longLabel = u"several words in one long label that would not fit a narrow place";
  ASSERT_EQ(Measure(longLabel, 0), 0);
  EXPECT_EQ(Lines(), 1);
  EXPECT_EQ(Runs().size(), 1u);
  const int32_t oneLine = pwbytes::GetI32LE(Bytes() + kRunListHeight);

  // Trailing white space is not part of a run's width.
  ASSERT_EQ(Measure(u"ab  "), 0);
  // Copied now, because the next measurement overwrites the handle.
  const float ab = Runs()[0].width;
  ASSERT_EQ(Measure(u"ab"), 0);
  EXPECT_FLOAT_EQ(Runs()[0].width, ab);
  // Broken at spaces: every line but the last ends in one; all fit the width.
  const int32_t wrap = 80;
  ASSERT_EQ(Measure(longLabel, wrap << 8), 0);
  const std::vector<Stored> runs = Runs();
  ASSERT_GT(runs.size(), 2u);
  EXPECT_EQ(Lines(), int32_t(runs.size()));
  uint16_t next = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    // The runs join without gaps: the space at a break stays at the end of its line and counts in
    // the run's length, though not in its width.
    EXPECT_EQ(runs[i].start, next);
    next = uint16_t(runs[i].start + runs[i].length);
    EXPECT_EQ(runs[i].line, i + 1);
    // A line made by wrapping keeps the 8 of its text and gains the 4 of a line break, which gives
    // 12.
    EXPECT_EQ(runs[i].flags, i == 0 ? 8 : 12);
    if (i + 1 < runs.size()) {
      EXPECT_EQ(longLabel[next - 1], u' ') << i;
    }
    EXPECT_LE(runs[i].width * 96.0 / 72.0, wrap + 2.0) << i;
  }
  EXPECT_EQ(next, longLabel.size());
  EXPECT_GT(pwbytes::GetI32LE(Bytes() + kRunListHeight), oneLine);

  // A word without a break is cut where the width is reached, one character at least.
  ASSERT_EQ(Measure(u"abcdef", 1 << 8), 0);
  const std::vector<Stored> cut = Runs();
  ASSERT_EQ(cut.size(), 6u);
  for (size_t i = 0; i < cut.size(); ++i) {
    EXPECT_EQ(cut[i].length, 1) << i;
    EXPECT_EQ(cut[i].line, i + 1);
  }
  ASSERT_EQ(Measure(u"abcdefghij", 20 << 8), 0);
  const std::vector<Stored> some = Runs();
  ASSERT_GE(some.size(), 2u);
  EXPECT_GT(some[0].length, 1);
  EXPECT_LT(some[0].length, 10);
  // The character that reaches the width is on the line, the one before did not reach it.
  EXPECT_GE(some[0].width * 96.0 / 72.0, 20 - 0.01);
}

TEST_F(LabelMeasureTest, ScriptsAreSmallerUnlessThePreferenceAsksForFullSize) {
  const std::u16string label = u"WWWW\\+WWWW\\-WWWW";
  ASSERT_EQ(Measure(label), 0);
  std::vector<Stored> runs = Runs();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_NEAR(runs[1].width / runs[0].width, 0.8, 0.02);
  EXPECT_NEAR(runs[2].width / runs[0].width, 0.8, 0.02);
  // Sets one bit in the fixture's own preferences, which the next measurement reads. It stays set
  // for the rest of this test and goes with the handle in TearDown.
  pwbytes::PutU32LE(*prefs_ + 4, 0x8);
  ASSERT_EQ(Measure(label), 0);
  runs = Runs();
  EXPECT_FLOAT_EQ(runs[1].width, runs[0].width);
  EXPECT_FLOAT_EQ(runs[2].width, runs[0].width);
  // A line with scripts is 3 pixels taller.
  ASSERT_EQ(Measure(u"WW\\+WW"), 0);
  runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  // The 3 pixels show up in the label's height but not in the run's stored height, so they are
  // added here.
  const double lineHeightPx = runs[0].height * 96.0 / 72.0 + 3;
  EXPECT_EQ(pwbytes::GetI32LE(Bytes() + kRunListHeight), int32_t((lineHeightPx + 1.5) * 0.75) << 8);
}

TEST_F(LabelMeasureTest, TheFontManagerMeasuresThroughItsSlot) {
  const FontManagerOps ops = GetFontManagerOps();
  ASSERT_NE(ops.measureTextRuns, nullptr);
  const TextStyle style = Style();
  // The slot takes the address of the handle, unlike the direct call, so that it can hand back a
  // new one.
  ASSERT_EQ(ops.measureTextRuns(u"x\\ry", &style, &out_, 0), 0);
  EXPECT_EQ(Size(), 26 + 40 + 8);
  EXPECT_EQ(Lines(), 2);
  // Bad arguments leave the handle as it is.
  EXPECT_NE(ops.measureTextRuns(u"x", nullptr, &out_, 0), 0);
  EXPECT_NE(ops.measureTextRuns(u"x", &style, nullptr, 0), 0);
  EXPECT_EQ(Size(), 26 + 40 + 8);
  // A nil handle gets a new one of its own.
  Handle made = nullptr;
  ASSERT_EQ(ops.measureTextRuns(u"x", &style, &made, 0), 0);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(Measure(u"x"), 0);
  ASSERT_EQ(pwml_GetHandleSize(made), Size());
  // Same text, style and wrap, so both ways must give identical bytes.
  EXPECT_EQ(std::memcmp(*made, Bytes(), size_t(Size())), 0);
  // The new handle belongs to the caller.
  pwml_DisposeHandle(made);
}

TEST_F(LabelMeasureTest, AnUnknownFaceIsMeasuredByItsOutlines) {
  TextStyle style = Style();
  style.font = 30000;  // no such font
  ASSERT_EQ(MeasureTextRuns(u"Wide label", &style, out_, 0), 0);
  const std::vector<Stored> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  // Loose bounds, since the test does not name the face that stands in for the missing font.
  EXPECT_GT(runs[0].width, 20.0f);
  EXPECT_GT(runs[0].height, 5.0f);
}

TEST_F(LabelMeasureTest, AnOutlineLabelWrapsAtEverySize) {
  // A size of 0 leaves the outlines at the face's default size; the characters go with them.
  const std::u16string label = u"one two six ten one two six ten one two six ten";
  for (int8_t size : {int8_t(0), int8_t(12)}) {
    SCOPED_TRACE(int(size));
    TextStyle style = Style(size);
    style.font = 30000;  // no such font
    const int32_t wrap = 100;
    ASSERT_EQ(MeasureTextRuns(label.c_str(), &style, out_, wrap << 8), 0);
    const std::vector<Stored> runs = Runs();
    ASSERT_GT(runs.size(), 1u);
    EXPECT_EQ(Lines(), int32_t(runs.size()));
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_LE(runs[i].width * 96.0 / 72.0, wrap + 2.0) << i;
      if (i + 1 < runs.size()) {
        EXPECT_EQ(label[runs[i].start + runs[i].length - 1], u' ') << i;
      }
    }
  }
}

}  // namespace
