/*
 * Checks how a paragraph's bullet is drawn from its level, and how levels are read out of a stored
 * format handle. The fixture swaps the level routines for fakes that answer from global tables,
 * and a recording procedure copies the symbol records that bullet drawing sends out. A test
 * therefore makes a text, fills the tables, draws one line's bullet and examines the copies. The
 * last test uses default routines instead and reads bytes it has laid out by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/font_list.h"
#include "core/pwmessages.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "tests/fakes/output/transcript_sink.h"
#include "tests/support/packed.h"
#include "tests/text/layout_fixture.h"
#include "text/styled/bullet_levels_seam.h"
#include "text/styled/styled_draw.h"

namespace {

using layouttest::Rec;

// A fake level table: the level of every paragraph is its index; levels by test row.
std::vector<BulletLevel> gLevels;
// Serves only as a yes or no: a value other than null makes FakeDrawing hand out a list, so the 1
// stored here by a test is never followed as a pointer.
Handle gDrawing = nullptr;
int gDrawingAsked = 0;

// A paragraph past the end of gLevels has no level, so an empty table stands for a text without
// levels; out is left untouched then.
bool FakeLevel(Handle, int32_t paragraph, BulletLevel* out) {
  if (paragraph < 0 || paragraph >= int32_t(gLevels.size())) return false;
  *out = gLevels[size_t(paragraph)];
  return true;
}
// Each successful call makes a new empty list and keeps no handle to it here.
Handle FakeDrawing(Handle, int16_t, GrafPtr) {
  ++gDrawingAsked;
  if (!gDrawing) return nullptr;
  Handle list = nullptr;
  return NewObjectList(&list) == 1 ? list : nullptr;
}

// Holds the record by value, so a test can examine it after the drawing call has returned.
struct SymbolCall {
  int16_t message;
  ObjectRecord record;
  GrafPtr port;
};
std::vector<SymbolCall> gCalls;
// Points at a sink local to a test, so it must be null again before that sink goes out of scope.
pwfake::TranscriptSink* gSink = nullptr;

// The type behind data depends on the message: a draw passes the object record itself, the others
// an ElementData that points to it. With a sink set, the message number joins the output lines
// there, which makes their order checkable.
int16_t RecordingSymbolProc(int16_t message, GrafPtr port, void* data) {
  const ObjectRecord* r = message == kObjMsgDraw ? static_cast<ObjectRecord*>(data)
                                                 : static_cast<ElementData*>(data)->record;
  gCalls.push_back({message, *r, port});
  if (gSink) gSink->lines.push_back("symbol " + std::to_string(message));
  return 1;
}

class ParagraphBulletTest : public layouttest::LayoutTest {
 protected:
  // The routines and the symbol font number are global, so the old values are saved here and put
  // back in TearDown. No case uses 77 as a font of its own, so finding it in a style shows that
  // the symbol font was chosen.
  void SetUp() override {
    LayoutTest::SetUp();
    BulletLevelRoutines routines;
    routines.level = FakeLevel;
    routines.drawing = FakeDrawing;
    routines.symbolProc = RecordingSymbolProc;
    saved_ = SetBulletLevelRoutines(routines);
    savedSymbolFont_ = GetSymbolFontNumber();
    SetSymbolFontNumber(77);
    gCalls.clear();
    gDrawing = nullptr;
    gDrawingAsked = 0;
  }
  void TearDown() override {
    SetBulletLevelRoutines(saved_);
    SetSymbolFontNumber(savedSymbolFont_);
    gLevels.clear();
    LayoutTest::TearDown();
  }
  // Draws the bullet of line n of the record, as drawing a line leaves the context.
  void Bullet(Handle h, int32_t line, int32_t size, bool postscript, int32_t* runIndexAfter = nullptr) {
    StyledTextContext* c = AcquireTextContext();
    // Copies only the record's own bytes; the handles in it, such as the line table, are still
    // those of h.
    BlockCopy(*h, &c->record, sizeof(StyledTextRecord));
    c->port = port_;
    const std::vector<StyledLine> lines = layouttest::LinesOf(h);
    c->line = lines[size_t(line)];
    c->currentLine = line;
    int32_t top = 0;
    // The line's top is the sum of the heights above it. The left edge is 3000 and the width 72 *
    // 256 = 18432, so the right edge is 21432.
    for (int32_t i = 0; i < line; ++i) top += lines[size_t(i)].height;
    c->lineRect = LRect{top, 3000, top + c->line.height, 3000 + 72 * 256};
    // Starts at 0 so that the -1 left by a drawn bullet can be told from an untouched index.
    c->runIndex = 0;
    DrawParagraphBullet(c, size, postscript);
    if (runIndexAfter) *runIndexAfter = c->runIndex;
    ReleaseTextContext(c);
  }

  BulletLevelRoutines saved_;
  int16_t savedSymbolFont_ = 0;
};

// A font number such as 21 is used as it stands, while -1, -2 and -3 all end in the symbol font
// and differ in their style flags or in an attached list.
TEST_F(ParagraphBulletTest, BulletSitsBesideItsLineInItsLevelsSymbol) {
  Handle h = Make("first\rsecond", 72 * 256, {{0}}, kStyledLevelMode);
  ASSERT_EQ(Rec(h).lineCount, 2);
  auto* lines = reinterpret_cast<StyledLine*>(*SlotHandle(Rec(h).lines));
  lines[0].formatIndex = 0;
  lines[1].formatIndex = 1;
  layouttest::Format(h).paragraphSpace = 1000;
  const struct {
    const char* name;
    int16_t font;
    bool drawing;  // the level has a drawing
    int16_t expectedFont;
    uint8_t expectedFlags;
    bool drawn;
  } cases[] = {
      {"a font of its own", 21, false, 21, 0, true},
      {"a pictograph", -1, false, 77, 0x4, true},
      {"the symbol font", -3, false, 77, 0, true},
      {"the level's drawing", -2, true, 77, 0x34, true},
      {"a drawing bullet without a drawing", -2, false, 0, 0, false},
  };
  for (const auto& c : cases) {
    gLevels = {BulletLevel{0, 0x4A, c.font, 9, 120, 0x80, 3072}, BulletLevel{1, 0x52, c.font, 12, 5, 0, 13312}};
    gDrawing = c.drawing ? reinterpret_cast<Handle>(1) : nullptr;
    for (int32_t line : {0, 1}) {
      gCalls.clear();
      int32_t runIndex = 0;
      Bullet(h, line, 2048, false, &runIndex);
      // Font -2 with no drawing sends no symbol, so the expected font and flags of that row are
      // never read.
      if (!c.drawn) {
        EXPECT_TRUE(gCalls.empty()) << c.name;
        continue;
      }
      ASSERT_EQ(gCalls.size(), 1u) << c.name;
      const SymbolCall& call = gCalls[0];
      const BulletLevel& level = gLevels[size_t(line)];
      EXPECT_EQ(call.message, kObjMsgDraw);
      EXPECT_EQ(call.port, port_);
      EXPECT_EQ(pwtest::Val(call.record.kind), kKindSymbol);
      TextStyle style;
      std::memcpy(&style, call.record.attributes, sizeof style);
      EXPECT_EQ(pwtest::Val(style.font), c.expectedFont) << c.name;
      EXPECT_EQ(pwtest::Val(style.styleFlags), c.expectedFlags) << c.name;
      EXPECT_EQ(pwtest::Val(style.styleWord8), level.bulletChar) << c.name;
      EXPECT_EQ(pwtest::Val(style.size), int8_t(level.bulletSize)) << c.name;
      EXPECT_EQ(pwtest::Val(style.color), level.bulletAttr) << c.name;
      EXPECT_EQ(uint16_t(style.styleKey), level.charset) << c.name;
      EXPECT_EQ((call.record.flags & kObjAttachedList) != 0, c.drawing) << c.name;
      EXPECT_EQ(call.record.link != 0, c.drawing) << c.name;
      // Two points above the baseline of the line's tallest font, less the paragraph space
      // on every line but the last; a quarter of the bullet size lower than that.
      int32_t top = 0;
      for (int32_t i = 0; i < line; ++i) top += layouttest::LinesOf(h)[size_t(i)].height;
      const int32_t bottom = top + layouttest::LinesOf(h)[size_t(line)].height;
      int32_t b = BulletBaseline(h, bottom, layouttest::LinesOf(h)[size_t(line)].start) + 512;
      if (line == 0) b -= 1000;
      // For the 9-point bullet s is 2304 and s / 4 is 576, so on the first line the bottom is
      // BulletBaseline's value + 512 - 1000 - 576, or 1064 less than that value, and the top is
      // 2048 less again.
      const int32_t s = level.bulletSize * 256;
      EXPECT_EQ(pwtest::Val(call.record.bounds.top), b - 2048 - s / 4) << c.name << " line " << line;
      EXPECT_EQ(pwtest::Val(call.record.bounds.bottom), b - s / 4) << c.name << " line " << line;
      // Level 0 is indented by 3072, so its symbol runs from 6328 to 7608; level 1, indented by
      // 13312, runs from 16568 to 17848. The width is 1280 for both bullet sizes.
      EXPECT_EQ(pwtest::Val(call.record.bounds.left), 3000 + level.bulletIndent + 256) << c.name;
      EXPECT_EQ(pwtest::Val(call.record.bounds.right), 3000 + level.bulletIndent + 1536) << c.name;
      EXPECT_EQ(runIndex, -1) << "the port's font changed";
    }
  }
}

TEST_F(ParagraphBulletTest, PostScriptBulletIsWrappedInItsOwnGraphicsState) {
  Handle h = Make("first", 72 * 256, {{0}}, kStyledLevelMode);
  // Filled only after Make, since bullets drawn during layout would also land in gCalls and break
  // the count of one below.
  gLevels = {BulletLevel{0, 0x4A, -3, 9, 120, 0, 3072}};
  pwfake::TranscriptSink sink;
  gSink = &sink;
  Bullet(h, 0, 2048, true);
  gSink = nullptr;
  // Message 59 is kObjMsgPostScript. Its place between the two lines shows that grestore undoes
  // whatever graphics state the symbol sets.
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"PSEmit gsave\n", "symbol 59", "PSEmit grestore\n"}));
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].message, kObjMsgPostScript);
}

// A plain text draws no bullet even when its paragraph has a level, and a text in level mode draws
// none when the lookup fails.
TEST_F(ParagraphBulletTest, NothingOutsideLevelModeOrWithoutALevel) {
  Handle plain = Make("first", 72 * 256);
  gLevels = {BulletLevel{0, 0x4A, -3, 9, 120, 0, 3072}};
  int32_t runIndex = 0;
  Bullet(plain, 0, 2048, false, &runIndex);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(runIndex, 0);
  gLevels.clear();  // before the record is made: laying it out draws its lines' bullets
  Handle levels = Make("first", 72 * 256, {{0}}, kStyledLevelMode);
  Bullet(levels, 0, 2048, false);
  EXPECT_TRUE(gCalls.empty());
}

// The stand-in reads the levels where bullet texts store them after the format header.
TEST(BulletLevelsSeam, StoredLevelsAreReadWithinTheirHandle) {
  // This test has no fixture, so it must put the earlier routines back itself at the end.
  const BulletLevelRoutines saved = SetBulletLevelRoutines(BulletLevelRoutines{});
  Handle formats = pwml_NewHandleClear(24 + 376 + 2 * 16);
  uint8_t* levels = reinterpret_cast<uint8_t*>(*formats) + 24;
  levels[0] = 2;  // paragraphs
  levels[1] = 2;  // version
  // Level n starts at byte 8 + 64 * n of the block, so level 3 starts at 200; its charset is at
  // byte 38 of the level and its indent at byte 40.
  uint8_t* level3 = levels + 8 + 3 * 64;
  pwbytes::PutU16LE(level3, 0x59);
  pwbytes::PutU16LE(level3 + 2, uint16_t(-3));
  level3[4] = 9;
  level3[5] = 120;
  pwbytes::PutU16LE(level3 + 8 + 30, 0x80);
  pwbytes::PutU32LE(level3 + 40, 33792);
  pwbytes::PutU16LE(levels + 376 + 16, 3);  // paragraph 1 is at level 3
  BulletLevel out;
  ASSERT_TRUE(ParagraphBulletLevel(formats, 1, &out));
  EXPECT_EQ(out.level, 3);
  EXPECT_EQ(out.bulletChar, 0x59);
  EXPECT_EQ(out.bulletFont, -3);
  EXPECT_EQ(out.bulletSize, 9);
  EXPECT_EQ(out.bulletAttr, 120);
  EXPECT_EQ(out.charset, 0x80);
  EXPECT_EQ(out.bulletIndent, 33792);
  EXPECT_FALSE(ParagraphBulletLevel(formats, 2, &out)) << "beyond the paragraph count";
  pwbytes::PutU16LE(levels + 376, 7);
  EXPECT_FALSE(ParagraphBulletLevel(formats, 0, &out)) << "no such level";
  // Paragraph 100 now passes the count check, but its entry would start at 376 + 100 * 16 = 1976,
  // past the 408 bytes that follow the header, so the handle's size has to be checked too.
  levels[0] = 200;
  EXPECT_FALSE(ParagraphBulletLevel(formats, 100, &out)) << "an entry beyond the handle";
  EXPECT_EQ(ParagraphLevelDrawing(formats, 0, nullptr), nullptr);
  pwml_DisposeHandle(formats);
  SetBulletLevelRoutines(saved);
}

}  // namespace
