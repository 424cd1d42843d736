/*
 * Checks the run list that plain text is measured into: a header, then fixed-size run records, one
 * per line of text, then the characters as 16-bit units. The parameterised cases enter through
 * FontManagerMeasureTextRuns with an empty FontManagerOps installed, so the built-in measuring
 * answers. The later tests call MeasurePlainTextRuns directly or install a replacement.
 * SetFontManagerOps changes shared state, so its returned value is kept and put back at the end.
 */
#include "core/plain_label_measure.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "core/font_services.h"
#include "core/text_run_list.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU16LE;

TextStyle Arial12() {
  TextStyle s{};
  s.font = kArialFontNumber;
  s.size = 12;
  return s;
}

// Expected fields of one run record. Start and length count UTF-16 units of the label, and lines
// count from 1. In "a\r\nbc\nd" the second run starts at 3, because the CR LF pair takes units 1
// and 2, counts as one break and belongs to no run.
struct RunRow {
  uint8_t flags;
  int16_t start, length, line;
};

struct LabelCase {
  std::u16string label;
  std::vector<RunRow> runs;
};

class PlainMeasure : public ::testing::TestWithParam<LabelCase> {
 protected:
  void SetUp() override { previous_ = SetFontManagerOps({}); }
  void TearDown() override {
    SetFontManagerOps(previous_);
    // The handle is still null when an assertion stops the test before anything was allocated.
    if (h_) pwml_DisposeHandle(h_);
  }
  FontManagerOps previous_;
  Handle h_ = nullptr;
};

TEST_P(PlainMeasure, OneRunALineAndTheTextUnchanged) {
  const LabelCase& c = GetParam();
  const TextStyle style = Arial12();
  ASSERT_EQ(FontManagerMeasureTextRuns(c.label.c_str(), &style, &h_, 0), 0);
  ASSERT_NE(h_, nullptr);
  const int32_t runs = int32_t(c.runs.size());
  const int32_t count = int32_t(c.label.size());
  // Line breaks stay in the stored text although no run covers them. "a\r\nbc\nd" therefore needs
  // three run records and 2 * 7 bytes of text, while its runs cover just four characters.
  ASSERT_EQ(pwml_GetHandleSize(h_), kRunListHeaderSize + kTextRunSize * runs + 2 * count);
  const char* p = *h_;
  EXPECT_EQ(GetU16LE(p + kRunListRunBytes), kTextRunSize * runs);
  EXPECT_EQ(GetI16LE(p + kRunListCharCount), count);
  EXPECT_EQ(GetI16LE(p + kRunListLineCount), runs);
  for (int32_t i = 0; i < runs; ++i) {
    const char* r = p + kRunListHeaderSize + i * kTextRunSize;
    SCOPED_TRACE(i);
    EXPECT_EQ(uint8_t(r[kRunFlags]), c.runs[size_t(i)].flags);
    EXPECT_EQ(GetI16LE(r + kRunStart), c.runs[size_t(i)].start);
    EXPECT_EQ(GetI16LE(r + kRunLength), c.runs[size_t(i)].length);
    EXPECT_EQ(GetI16LE(r + kRunLine), c.runs[size_t(i)].line);
    // The width is stored as the bits of a float. Its exact size depends on the font, so the check
    // is that a run with characters has a positive width.
    const float width = std::bit_cast<float>(pwbytes::GetU32LE(r + kRunWidth));
    EXPECT_EQ(width > 0, c.runs[size_t(i)].length > 0);
  }
  const char* text = p + RunListTextOffset(p);
  for (int32_t i = 0; i < count; ++i) EXPECT_EQ(GetU16LE(text + 2 * i), c.label[size_t(i)]);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, PlainMeasure,
    ::testing::Values(LabelCase{u"", {}}, LabelCase{u"Sales", {{kRunFirst, 0, 5, 1}}},
                      LabelCase{u"a\r\nbc\nd", {{kRunFirst, 0, 1, 1}, {kRunLineBreak, 3, 2, 2}, {kRunLineBreak, 6, 1, 3}}},
                      // No markup: the bar and backslash sequences are ordinary text.
                      LabelCase{u"H|-2\\r", {{kRunFirst, 0, 6, 1}}},
                      LabelCase{u"1\n2\n3\n4\n5\n6\n7\n8",
                                {{kRunFirst, 0, 1, 1}, {kRunLineBreak, 2, 1, 2}, {kRunLineBreak, 4, 1, 3},
                                 {kRunLineBreak, 6, 1, 4}, {kRunLineBreak, 8, 1, 5}, {kRunLineBreak, 10, 1, 6},
                                 {kRunLineBreak, 12, 1, 7}, {kRunLineBreak, 14, 1, 8}}}));

TEST(PlainMeasureSize, TheHeaderCarriesTheMarginsAndTheCallersHandleIsResized) {
  const FontManagerOps previous = SetFontManagerOps({});
  const TextStyle style = Arial12();
  Handle empty = nullptr;
  ASSERT_EQ(MeasurePlainTextRuns(u"", &style, &empty, 0), 0);
  // No port: 72 / 96 of the 2.5 and 1.5 pixel margins, truncated, in page units.
  EXPECT_EQ(GetI32LE(*empty + kRunListWidth), int32_t(2.5 * 72 / 96) << 8);
  // 2.5 * 72 / 96 is 1.875 and 1.5 * 72 / 96 is 1.125. Both truncate to 1, so an empty label
  // measures 256 each way after the shift.
  EXPECT_EQ(GetI32LE(*empty + kRunListHeight), int32_t(1.5 * 72 / 96) << 8);

  // A handle that is not null on entry is reused: its 24 bytes give way to the full list. A lone
  // CR also breaks a line, so the text is two runs and 9 + 1 + 1 = 11 characters.
  Handle given = pwml_NewHandleClear(24);
  ASSERT_EQ(MeasurePlainTextRuns(u"Wide text\rx", &style, &given, 0), 0);
  EXPECT_EQ(pwml_GetHandleSize(given), kRunListHeaderSize + 2 * kTextRunSize + 2 * 11);
  const int32_t twoLines = GetI32LE(*given + kRunListHeight);
  Handle one = nullptr;
  ASSERT_EQ(MeasurePlainTextRuns(u"Wide text", &style, &one, 0), 0);
  EXPECT_GT(twoLines, GetI32LE(*one + kRunListHeight));
  // The list is as wide as its widest line, so the short second line "x" adds height but no width.
  EXPECT_EQ(GetI32LE(*given + kRunListWidth), GetI32LE(*one + kRunListWidth));
  EXPECT_GT(GetI32LE(*one + kRunListWidth), GetI32LE(*empty + kRunListWidth));

  EXPECT_EQ(MeasurePlainTextRuns(nullptr, &style, &one, 0), paramErr);
  for (Handle h : {empty, given, one}) pwml_DisposeHandle(h);
  SetFontManagerOps(previous);
}

int16_t gInstalledCalls = 0;
// Returns the wrap argument as its status, which lets the test see that the argument arrived and
// that the answer came back unchanged.
int16_t Installed(const char16_t*, const TextStyle*, Handle* out, int32_t wrap) {
  ++gInstalledCalls;
  *out = nullptr;
  return int16_t(wrap);
}

TEST(PlainMeasureSize, AnInstalledManagerMeasuresInstead) {
  FontManagerOps ops;
  ops.measureTextRuns = &Installed;
  const FontManagerOps previous = SetFontManagerOps(ops);
  const TextStyle style = Arial12();
  Handle h = nullptr;
  EXPECT_EQ(FontManagerMeasureTextRuns(u"x", &style, &h, 77), 77);
  EXPECT_EQ(gInstalledCalls, 1);
  EXPECT_EQ(h, nullptr);
  SetFontManagerOps(previous);
}

}  // namespace
