#pragma once
// What the layout tests share: the font fixture's port (Arial through the font manager, a cleared
// window record: 72 units of page resolution over the 96-dpi screen), the text work contexts, and
// records on that port with given text, runs and format.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/utilities.h"
#include "core/screen_dpi.h"
#include "tests/text/font_fixture.h"
#include "text/styled/line_breaking.h"
#include "text/styled/styled_layout.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_text.h"

namespace layouttest {

struct RunSpec {
  int32_t start;
  int16_t size = 12;
  int16_t charset = 0;
  uint8_t script = 0;
};

inline StyledTextRecord& Rec(Handle h) { return *RecordOf(h); }
inline std::vector<StyledLine> LinesOf(Handle h) {
  const auto* lines = reinterpret_cast<const StyledLine*>(*SlotHandle(Rec(h).lines));
  return std::vector<StyledLine>(lines, lines + Rec(h).lineCount + 1);
}
inline std::vector<int32_t> LineStarts(Handle h) {
  std::vector<int32_t> starts;
  for (const StyledLine& l : LinesOf(h)) starts.push_back(l.start);
  return starts;
}
inline TextFormatHeader& Format(Handle h) {
  return *reinterpret_cast<TextFormatHeader*>(*SlotHandle(Rec(h).formats));
}

class LayoutTest : public fonttest::FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    // A world's port is shorter than a window's: without a record of its own, what lies where
    // the record would be is not ours.
    AttachWindowRecord(port_);
    SetScreenDpiX(96);
    InitTextContext();
  }
  void TearDown() override {
    for (Handle h : made_) DisposeStyledText(h);
    DisposeTextContext();
    SetScreenDpiX(0);
    FontTest::TearDown();
  }

  // A record on the port, textRect `width` units wide at the origin, laid out.
  Handle Make(const std::string& text, int32_t width = 72 * 256, std::vector<RunSpec> runs = {{0}},
              uint16_t flags = 0) {
    const LRect rects[2] = {{0, 0, 1 << 20, width}, {0, 0, 1 << 20, width}};
    StyleRun style = DefaultStyleRun();
    style.font = kArialFontNumber;
    Handle h = NewStyledText(port_, rects, &style, nullptr);
    EXPECT_NE(h, nullptr);
    made_.push_back(h);
    Format(h).defaultLineHeight = 0;
    SetStyledText(h, text.data(), int32_t(text.size()));
    for (size_t i = 1; i < runs.size(); ++i) InsertRunSlot(h, 0);
    auto* r = reinterpret_cast<StyleRun*>(*SlotHandle(Rec(h).runs));
    for (size_t i = 0; i < runs.size(); ++i) {
      r[i].start = runs[i].start;
      r[i].size = runs[i].size;
      r[i].charset = runs[i].charset;
      r[i].scriptFlags = runs[i].script;
    }
    Rec(h).runCount = int16_t(runs.size() + 1);
    Rec(h).flags = uint16_t((Rec(h).flags & ~kStyledNoDraw) | flags);
    UpdateStyledText(h, nullptr);
    return h;
  }
  void Relayout(Handle h) { UpdateStyledText(h, nullptr); }

  std::vector<Handle> made_;
};

// A work context over a record, as the layout holds one: the port set, the text locked.
class Probe {
 public:
  Probe(Handle record, GrafPtr port) : c_(AcquireTextContext()) {
    BlockCopy(*record, &c_->record, sizeof(StyledTextRecord));
    c_->port = port;
    text_ = SlotHandle(c_->record.text);
    pwml_HLock(text_);
    c_->textPtr = reinterpret_cast<uint8_t*>(*text_);
    SelectRunFont(c_, 0);
  }
  ~Probe() {
    pwml_HUnlock(text_);
    ReleaseTextContext(c_);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  StyledTextContext* operator->() { return c_; }
  StyledTextContext* get() { return c_; }
  int32_t End(int32_t start, int32_t maxWidth) {
    int32_t run = 0;
    while (run + 2 < c_->record.runCount &&
           reinterpret_cast<StyleRun*>(*SlotHandle(c_->record.runs))[run + 1].start <= start)
      ++run;
    return FindLineEnd(c_, start, &run, maxWidth);
  }
  MeasuredChar At(int32_t i) { return MeasuredChars(c_)[i]; }
  int32_t Width(uint8_t byte) { return CharWidth(c_, byte, false); }

 private:
  StyledTextContext* c_;
  Handle text_ = nullptr;
};

}  // namespace layouttest
