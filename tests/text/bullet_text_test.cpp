/*
 * Checks how a styled text in level mode keeps its paragraph entries in step with its text: each
 * test puts levels on a text with PutLevels, makes an edit through the selection and key calls,
 * then reads back text, entries and runs. One entry belongs to each paragraph, so returns typed,
 * pasted or deleted must add or remove entries at the right place. The later tests cover drawings
 * stored behind the entries in the formats handle, and the bullet glyph as pixels. The drawing
 * fixture replaces process-wide font and bullet settings, so its set-up and tear-down must stay
 * paired.
 */
#include "text/styled/bullet_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fill_handle.h"
#include "core/font_list.h"
#include "draw/pen_colour.h"
#include "objects/object_blocks.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "tests/objects/kinds/shape_fixture.h"
#include "text/fonts/font_manager.h"
#include "draw/page_coords.h"
#include "tests/text/bullet_fixture.h"
#include "tests/text/layout_fixture.h"
#include "text/fonts/font_map.h"
#include "text/styled/bullet_levels_seam.h"
#include "text/styled/styled_edit.h"

namespace {

using bullettest::EntryLevels;
using bullettest::LevelsOf;
using bullettest::PutLevels;
using layouttest::LayoutTest;
using layouttest::Rec;

// The record's length counts one byte past the characters, so it is left off: a text of 255
// characters has textLength 256.
std::string Text(Handle h) { return std::string(*SlotHandle(Rec(h).text), size_t(Rec(h).textLength - 1)); }
// The last run in the table is an end mark and not a style of any text, so the loop stops one
// short of runCount.
std::vector<int16_t> Sizes(Handle h) {
  std::vector<int16_t> sizes;
  const auto* runs = reinterpret_cast<const StyleRun*>(*SlotHandle(Rec(h).runs));
  for (int i = 0; i + 1 < Rec(h).runCount; ++i) sizes.push_back(runs[i].size);
  return sizes;
}
std::vector<int32_t> Starts(Handle h) {
  std::vector<int32_t> starts;
  const auto* runs = reinterpret_cast<const StyleRun*>(*SlotHandle(Rec(h).runs));
  for (int i = 0; i + 1 < Rec(h).runCount; ++i) starts.push_back(runs[i].start);
  return starts;
}

TEST(ParagraphLevels, DefaultsAndAModelStyle) {
  ParagraphLevels levels;
  // A non-zero pattern first, so that a field InitParagraphLevels leaves unwritten cannot pass for
  // a zero default.
  std::memset(&levels, 0xCD, sizeof levels);
  InitParagraphLevels(&levels, nullptr);
  EXPECT_EQ(levels.paragraphCount, 1);
  EXPECT_EQ(levels.version, 2);
  EXPECT_EQ(levels.drawingBytes, 0);
  // Each level stands 10240 (40 * 256) right of the one before, and its text 4352 (17 * 256) right
  // of its bullet: level 1 has 3072 + 10240 = 13312 and 13312 + 4352 = 17664.
  const struct {
    int32_t bulletIndent, textIndent;
    int16_t bullet;
    int8_t size;
  } rows[] = {{3072, 7424, 0x4A, 24}, {13312, 17664, 0x52, 18}, {23552, 27904, 0x33, 14},
              {33792, 38144, 0x59, 12}, {44032, 48384, 0x6D, 10}};
  for (int i = 0; i < 5; ++i) {
    const LevelFormat& f = levels.levels[i];
    EXPECT_EQ(f.bulletIndent, rows[i].bulletIndent) << i;
    EXPECT_EQ(f.firstLineIndent, rows[i].textIndent) << i;
    EXPECT_EQ(f.textIndent, rows[i].textIndent) << i;
    EXPECT_EQ(f.bulletChar, rows[i].bullet) << i;
    EXPECT_EQ(f.bulletFont, -3) << i;
    EXPECT_EQ(f.bulletSize, 9) << i;
    EXPECT_EQ(f.bulletAttr, 120) << i;
    EXPECT_EQ(f.style.size, rows[i].size) << i;
    EXPECT_EQ(f.lineSpacing, 100) << i;
    EXPECT_EQ(f.spaceBefore, 0) << i;
    EXPECT_EQ(f.spaceAfter, 0) << i;
    EXPECT_EQ(levels.drawingSize[i], 0) << i;
  }
  EXPECT_EQ(levels.first.level, 0);
  // A paragraph entry carries its own copy of the first 8 bytes of its level's format; the two
  // must agree from the start.
  EXPECT_EQ(std::memcmp(levels.first.bullet, &levels.levels[0], 8), 0);
  // A model run sets font, size, face, colour and shadow in every level.
  StyleRun model = DefaultStyleRun();
  model.font = 41;
  model.size = 20;
  model.face = kFaceBold;
  model.colorIndex = 7;
  model.shadowOn = 1;
  model.shadowDx = 2;
  InitParagraphLevels(&levels, &model);
  // The model's size replaces the graded sizes 24 to 10, so all five levels end up at 20.
  for (const LevelFormat& f : levels.levels) {
    EXPECT_EQ(f.style.font, 41);
    EXPECT_EQ(f.style.size, 20);
    EXPECT_EQ(f.style.face, kFaceBold);
    EXPECT_EQ(f.style.color, 7);
    EXPECT_EQ(f.style.textShadowOn, 1);
    EXPECT_EQ(f.style.textShadowDx, 2);
  }
  // And back: a level's style from a run, a run from a level.
  StyleRun run = DefaultStyleRun();
  run.size = 33;
  run.scriptFlags = kScriptSuper;
  LevelStyleFromRun(&run, &levels, 3);
  EXPECT_EQ(levels.levels[3].style.size, 33);
  StyleRun back{};
  // Starts with a script flag and a shift so that the zeros below prove ApplyLevelToRun clears
  // them; the superscript of the source run does not come back either.
  back.scriptFlags = kScriptSub;
  back.baselineShift = -900;
  ApplyLevelToRun(&levels, &back, 3);
  EXPECT_EQ(back.size, 33);
  EXPECT_EQ(back.scriptFlags, 0);
  EXPECT_EQ(back.baselineShift, 0);
}

class BulletTextTest : public LayoutTest {};

TEST_F(BulletTextTest, AReturnSplitsAParagraphIntoTwoOfItsLevel) {
  Handle h = Make("one\rtwo three", 720 * 256);
  PutLevels(h, {0, 2});
  // Offset 7 is just after "two", in the second paragraph, so the new entry must copy level 2 and
  // not level 0.
  SetStyledSelection(h, 7, 7);
  EXPECT_EQ(StyledTextKey(h, 13), 1);
  EXPECT_EQ(Text(h), "one\rtwo\r three");
  EXPECT_EQ(EntryLevels(h), (std::vector<int16_t>{0, 2, 2}));
  EXPECT_EQ(ParagraphCountChange(), 1);
  // Laid out again, the new paragraph's lines carry its entry.
  const std::vector<StyledLine> lines = layouttest::LinesOf(h);
  // Must hold before lines[2] is read. The text is wide enough for one line per paragraph, so
  // three lines mean three paragraphs.
  ASSERT_EQ(Rec(h).lineCount, 3);
  EXPECT_EQ(lines[2].formatIndex, 2);
  // Pasted text with two returns adds two entries after the caret's paragraph.
  const uint8_t pasted[] = {'a', 13, 'b', 13, 'c'};
  // The caret is now in the first paragraph: both new entries take level 0 and go in before the
  // two entries of level 2.
  SetStyledSelection(h, 1, 1);
  EXPECT_EQ(InsertStyledBytes(h, pasted, 5), 1);
  EXPECT_EQ(EntryLevels(h), (std::vector<int16_t>{0, 0, 0, 2, 2}));
}

TEST_F(BulletTextTest, DeletingAcrossReturnsRemovesTheirEntries) {
  const struct {
    const char* name;
    int32_t start, end;
    // The expected text and levels follow from the returns inside the range. For 2 to 8 these are
    // at 3, 5 and 7, so entries 2, 3 and 4 go and "e" joins the paragraph of level 1. For 1 to 4
    // they are at 1 and 3, so entries 1 and 2 go and "c" takes level 0.
    std::string text;
    std::vector<int16_t> levels;
  } cases[] = {
      {"three returns: the paragraph where it starts stays", 2, 8, "a\re", {0, 1}},
      {"from the first paragraph", 1, 4, "ac\rd\re", {0, 3, 4}},
      {"within a paragraph: none", 0, 1, "\rb\rc\rd\re", {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    Handle h = Make("a\rb\rc\rd\re");
    PutLevels(h, {0, 1, 2, 3, 4});
    SetStyledSelection(h, c.start, c.end);
    StyledTextEditCommand(h, kStyledClear);
    EXPECT_EQ(Text(h), c.text) << c.name;
    EXPECT_EQ(EntryLevels(h), c.levels) << c.name;
  }
  // A backspace that joins two paragraphs takes the caret's entry.
  Handle h = Make("a\rb");
  PutLevels(h, {1, 3});
  // The caret stands before "b", so the backspace deletes the return at 1; the entry of level 3
  // goes and the joined text keeps level 1.
  SetStyledSelection(h, 2, 2);
  EXPECT_EQ(StyledTextKey(h, 8), 1);
  EXPECT_EQ(Text(h), "ab");
  EXPECT_EQ(EntryLevels(h), (std::vector<int16_t>{1}));
  EXPECT_EQ(ParagraphCountChange(), -1);
  // The handle shrank by the entry and holds nothing past the first.
  EXPECT_EQ(pwml_GetHandleSize(SlotHandle(Rec(h).formats)), kBulletFormatsBytes);
}

TEST_F(BulletTextTest, TheTwoHundredFiftySixthParagraphIsRefused) {
  // 254 returns and one letter make 255 paragraphs, the most the one-byte paragraph count can
  // hold; one more would wrap it to 0.
  Handle h = Make(std::string(254, '\r') + "x");
  PutLevels(h, std::vector<int16_t>(255, 1));
  const Handle formats = SlotHandle(Rec(h).formats);
  const int32_t formatsSize = pwml_GetHandleSize(formats);
  SetStyledSelection(h, 254, 254);
  const uint8_t ret = 13;
  EXPECT_EQ(InsertParagraphEntries(h, &ret, 1), memFullErr);
  EXPECT_EQ(InsertStyledBytes(h, &ret, 1), 0);
  // The key still counts as handled when the return is refused, so the unchanged length and handle
  // size are what show the refusal.
  EXPECT_EQ(StyledTextKey(h, 13), 1);
  EXPECT_EQ(Rec(h).textLength, 256) << "nothing went in";
  EXPECT_EQ(pwml_GetHandleSize(formats), formatsSize);
  // Read as unsigned: where char is signed, a count of 255 would otherwise come out as -1.
  EXPECT_EQ(uint8_t((*formats)[kParagraphLevelsAt]), 255);
  // Bytes without a return still go in.
  EXPECT_EQ(StyledTextKey(h, 'y'), 1);
  EXPECT_EQ(Rec(h).textLength, 257);
}

TEST_F(BulletTextTest, TabsChangeLevelsWithinTheirBoundsAndRestyleTheParagraph) {
  const struct {
    const char* name;
    int32_t caret;
    bool promote;
    std::vector<int16_t> levels;
  } cases[] = {
      {"Tab at level 4 stays", 0, false, {4, 0, 1}},
      {"Shift+Tab at level 0 stays", 3, true, {4, 0, 1}},
      {"Tab at level 1 goes to 2", 6, false, {4, 0, 2}},
      {"Shift+Tab at level 4 goes to 3", 1, true, {3, 0, 1}},
  };
  for (const auto& c : cases) {
    Handle h = Make("aa\rbb\rcc", 720 * 256);
    PutLevels(h, {4, 0, 1});
    SetStyledSelection(h, c.caret, c.caret);
    // Promoting lowers the level number. The carets 0 and 1 lie in the first paragraph, 3 in the
    // second and 6 in the third.
    ChangeParagraphLevels(h, c.promote);
    EXPECT_EQ(EntryLevels(h), c.levels) << c.name;
  }
  // The changed paragraph's text takes its level's size; the others keep theirs.
  Handle h = Make("aa\rbb\rcc", 720 * 256);
  PutLevels(h, {4, 0, 1});
  // The selection covers only part of the second and third paragraphs, yet both move down a level.
  SetStyledSelection(h, 4, 7);
  ChangeParagraphLevels(h, false);
  EXPECT_EQ(EntryLevels(h), (std::vector<int16_t>{4, 1, 2}));
  EXPECT_EQ(Starts(h), (std::vector<int32_t>{0, 3, 6}));
  // The 12 is not the size of level 4, which is 10: PutLevels writes entries without restyling
  // runs, so a paragraph whose level did not change keeps the size it had.
  EXPECT_EQ(Sizes(h), (std::vector<int16_t>{12, 18, 14}));
  // A Tab typed in level mode inserts nothing.
  SetStyledSelection(h, 1, 1);
  EXPECT_EQ(StyledTextKey(h, 9), 1);
  EXPECT_EQ(Text(h), "aa\rbb\rcc");
}

TEST_F(BulletTextTest, RebuiltRunsAreOnePerParagraphInItsLevelsStyle) {
  // The old runs start at 1 and 3, where no paragraph starts, so one that survived the rebuild
  // would show in the starts 0, 2 and 5.
  Handle h = Make("a\rbb\rc", 720 * 256, {{0, 30}, {1, 8}, {3, 9}});
  PutLevels(h, {0, 2, 4});
  RebuildLevelRuns(h);
  EXPECT_EQ(Starts(h), (std::vector<int32_t>{0, 2, 5}));
  EXPECT_EQ(Sizes(h), (std::vector<int16_t>{24, 14, 10}));
}

// A drawing list of one object, written as the block stream stores it.
std::string DrawingStream() {
  Handle list = nullptr;
  EXPECT_EQ(NewObjectList(&list), 1);
  const int16_t i = ObjectRecordAlloc(nullptr, list);
  EXPECT_GE(i, 0);
  ObjectRecord* r = ObjectRecordAt(list, i);
  r->kind = 3;
  r->bounds = r->geometry = LRect{0, 0, 2560, 2560};
  FillHandleControl fill{};
  NewFillHandle(&fill, 256);
  EXPECT_EQ(WriteObjectListBlocks(list, &fill), 1);
  // Copied out before the handle is disposed; the written bytes begin at the control's head, not
  // necessarily at the start of the block.
  const std::string bytes(*fill.handle + fill.head, size_t(FillHandleBytes(&fill)));
  DisposeFillHandle(&fill);
  DisposeObjectList(list, nullptr);
  return bytes;
}

TEST_F(BulletTextTest, ALevelsDrawingIsReadOnlyFromInsideTheHandle) {
  const std::string stream = DrawingStream();
  ASSERT_FALSE(stream.empty());
  const int32_t n = int32_t(stream.size());
  const struct {
    const char* name;
    int32_t offset, size;
    bool drawing;
  } cases[] = {
      {"the stored drawing", 0, n, true},
      {"drawing size 0", 0, 0, false},
      {"past the handle's end", 1, n, false},
      {"a negative offset", -4, n, false},
      {"a size that wraps", 16, 0x7FFFFFF0, false},
  };
  for (const auto& c : cases) {
    Handle h = Make("a");
    ParagraphLevels levels;
    InitParagraphLevels(&levels, nullptr);
    levels.drawingBytes = n;
    levels.drawingOffset[2] = c.offset;
    levels.drawingSize[2] = c.size;
    PutLevels(h, {2}, &levels);
    Handle formats = SlotHandle(Rec(h).formats);
    const int32_t at = pwml_GetHandleSize(formats);
    // The drawing bytes follow the last paragraph entry, and level offsets count from there. They
    // go in after PutLevels, which sets the handle's size to end at the entries.
    pwml_SetHandleSize(formats, at + n);
    std::memcpy(*formats + at, stream.data(), stream.size());
    Handle list = LevelDrawing(formats, 2, port_);
    EXPECT_EQ(list != nullptr, c.drawing) << c.name;
    if (list) {
      EXPECT_EQ(CountObjects(list, false), 1) << c.name;
      DisposeObjectList(list, nullptr);
    }
    EXPECT_EQ(LevelDrawing(formats, 1, port_), nullptr) << "another level has none";
    EXPECT_EQ(LevelDrawing(formats, 5, port_), nullptr) << "no such level";
  }
}

class BulletDrawTest : public pwtest::ShapeFixture {
 protected:
  void SetUp() override {
    ShapeFixture::SetUp();
    // The old operations are read before InstallFontManager replaces them; the symbol font and the
    // level routines are kept in the same way for TearDown.
    savedOps_ = GetFontManagerOps();
    InstallFontManager();
    BuildFontMapSilently();
    InitTextContext();
    savedFont_ = GetSymbolFontNumber();
    SetSymbolFontNumber(GetFontNumberForName(u"VexaSymbol"));
    saved_ = SetBulletLevelRoutines(BulletLevelRoutines{});
    InstallBulletTexts();
  }
  void TearDown() override {
    SetBulletLevelRoutines(saved_);
    RegisterObjectKindProc(int16_t(kKindBulletText), nullptr);
    SetSymbolFontNumber(savedFont_);
    // The text context goes while the font manager it was made under is still installed.
    DisposeTextContext();
    SetFontManagerOps(savedOps_);
    ShapeFixture::TearDown();
  }
  FontManagerOps savedOps_;
  BulletLevelRoutines saved_;
  int16_t savedFont_ = 0;
};

TEST_F(BulletDrawTest, ALevelZeroBulletDrawsItsSymbolGlyph) {
  ASSERT_GT(GetSymbolFontNumber(), 0);
  // A document palette that reaches the bullets' colour 120, there black; the rest white.
  Handle palette = pwml_NewHandleClear(8 + 121 * 8);
  pwbytes::PutU16LE(*palette + 6, 120);
  for (int i = 0; i < 120; ++i)
    for (int c = 0; c < 3; ++c) pwbytes::PutU16LE(*palette + 8 + 8 * i + 2 + 2 * c, 0xFFFF);
  const uint32_t savedPalette = DocRecordOf(doc_)->paletteTable;
  DocRecordOf(doc_)->paletteTable = pwbytes::ToSlot(palette);
  // The ink left of where the text starts (level 0's text indent), on the first line.
  const auto bulletInk = [&](int16_t bulletChar) {
    const LRect rects[2] = {{0, 0, 100 * 256, 300 * 256}, {0, 0, 100 * 256, 300 * 256}};
    StyleRun run = DefaultStyleRun();
    run.font = kArialFontNumber;
    Handle h = NewStyledText(port_, rects, &run, nullptr);
    SetStyledText(h, "Text", 4);
    ParagraphLevels levels;
    InitParagraphLevels(&levels, nullptr);
    levels.levels[0].bulletChar = bulletChar;
    RecordOf(h)->flags |= kStyledNoDraw;
    PutLevels(h, {0}, &levels);
    RecordOf(h)->flags &= uint16_t(~kStyledNoDraw);
    // Wiped after the set-up, so that the pixels counted come from the one DrawStyledText call
    // below.
    image_.fill(Qt::white);
    DrawStyledText(h, nullptr);
    Point textStart{};
    // LPoint takes the vertical part first, so the text indent is the horizontal one.
    LPtToPt(port_, LPoint{0, levels.levels[0].textIndent}, &textStart, Point{0, 0});
    int ink = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < textStart.h - 1; ++x)
        if (image_.pixelColor(x, y) != QColor(Qt::white)) ++ink;
    DisposeStyledText(h);
    return ink;
  };
  EXPECT_GT(bulletInk(0x4A), 10) << "the filled square of code J";
  // The zero also shows that the word itself puts no ink in the counted area, so the count above
  // is the bullet's alone.
  EXPECT_EQ(bulletInk(0x70), 0) << "a code without a glyph draws nothing";
  // The record gets its own palette back before the test's one is disposed, so it never refers to
  // a freed block. The checks above are EXPECTs, which do not return early and skip this.
  DocRecordOf(doc_)->paletteTable = savedPalette;
  pwml_DisposeHandle(palette);
}

}  // namespace
