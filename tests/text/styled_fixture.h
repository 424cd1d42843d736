#pragma once
// What the styled text tests share: an empty Toolbox heap with the text work contexts made, and
// small builders of records with given text and runs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "text/styled/styled_text.h"
#include "toolbox/pwml.h"

namespace styledtest {

inline StyledTextRecord& Rec(Handle h) { return *RecordOf(h); }

inline std::vector<StyleRun> RunsOf(Handle h) {
  const StyledTextRecord& r = Rec(h);
  const auto* runs = reinterpret_cast<const StyleRun*>(*SlotHandle(r.runs));
  return std::vector<StyleRun>(runs, runs + r.runCount);
}

inline std::vector<int32_t> StartsOf(Handle h) {
  std::vector<int32_t> starts;
  for (const StyleRun& run : RunsOf(h)) starts.push_back(run.start);
  return starts;
}

inline std::vector<int16_t> SizesOf(Handle h) {
  std::vector<int16_t> sizes;
  for (const StyleRun& run : RunsOf(h)) sizes.push_back(run.size);
  return sizes;
}

inline std::string TextOf(Handle h) {
  Handle text = SlotHandle(Rec(h).text);
  return std::string(*text, size_t(pwml_GetHandleSize(text)));
}

inline StyleRun SizedRun(int16_t size) {
  StyleRun run = DefaultStyleRun();
  run.size = size;
  return run;
}

class StyledTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwtest::RestartToolbox();
    InitTextContext();
  }
  void TearDown() override {
    for (Handle h : made_) DisposeStyledText(h);
    DisposeTextContext();
  }

  // A record of the text; its runs are given by their starts and sizes (the closing run added).
  Handle Make(const std::string& text, const std::vector<std::pair<int32_t, int16_t>>& runs = {}) {
    const LRect rects[2] = {{0, 0, 7200, 14400}, {0, 0, 7200, 14400}};
    Handle h = NewStyledText(nullptr, rects, nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    made_.push_back(h);
    SetStyledText(h, text.data(), int32_t(text.size()));
    for (size_t i = 1; i < runs.size(); ++i) InsertRunSlot(h, 0);
    for (size_t i = 0; i < runs.size(); ++i) {
      auto* r = reinterpret_cast<StyleRun*>(*SlotHandle(Rec(h).runs));
      r[i].start = runs[i].first;
      r[i].size = runs[i].second;
    }
    return h;
  }
  void Select(Handle h, int32_t start, int32_t end) {
    Rec(h).selStart = start;
    Rec(h).selEnd = end;
  }
  // A record made here and no longer owned by the test.
  void Forget(Handle h) { std::erase(made_, h); }

  std::vector<Handle> made_;
};

}  // namespace styledtest
