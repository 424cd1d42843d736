/*
 * Tests the texts of a chart as objects in a page's object list: a text gets its string from
 * SetObjectText, is sent messages through its procedure, and is then checked in its object record,
 * its stored text record and the pixels on the page. The object holds a key and the slot of its
 * owning list inside its attribute block; together they lead to the text record in the store on
 * that list's header. Fixed texts differ, holding a single character in their style. Tests that
 * draw first need a document record with a palette, a current graphics and, for the draw message,
 * a drawing port, and they take these down again at their end.
 */
#include "chart/chart_text_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/font_list.h"
#include "core/font_services.h"
#include "core/keyed_store.h"
#include "core/plain_label_measure.h"
#include "core/text_run_list.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "objects/chart_text_record.h"
#include "objects/object_procs.h"
#include "objects/text_gdip.h"
#include "tests/objects/selection_fixture.h"
#include "text/fonts/font_table.h"

namespace {

using namespace pwbytes;

int16_t gMeasured = 0;
// The styleKey seen by the latest measuring call, or -1 when nothing has been measured since
// SetUp. It sits at file level because the measuring hook is a plain function without a context
// argument.
int16_t gKeySeen = -1;
// Passes the work on to the plain measurer, so the sizes are real ones. The key is noted first, as
// the caller handed it over.
int16_t Measure(const char16_t* label, const TextStyle* style, Handle* out, int32_t wrap) {
  ++gMeasured;
  gKeySeen = style->styleKey;
  return MeasurePlainTextRuns(label, style, out, wrap);
}
// Answers the word and also writes it into the record. 0x2280 differs from the 0x0080 that NewText
// gives by default, so a filled key can be told from an untouched one.
uint16_t Charset(uint8_t* record) {
  PutU16LE(record + 30, 0x2280);
  return 0x2280;
}

// Adds to the page fixture a keyed store on the object list and hooks for measuring and character
// sets. The hooks, the extra text flags and the layout mode outlive a single test, so TearDown
// puts them back before the page goes.
class ChartTexts : public pwtest::PageFixture {
 protected:
  void SetUp() override {
    // The base has to run first, because the store is hung on its list_ below.
    PageFixture::SetUp();
    InstallChartTextObjects();
    FontManagerOps ops;
    ops.measureTextRuns = Measure;
    ops.charsetAndPitch = Charset;
    savedOps_ = SetFontManagerOps(ops);
    gMeasured = 0;
    gKeySeen = -1;
    store_ = NewKeyedStore(kKeyedStoreSparse);
    ObjectListHeaderOf(list_)->store = ToSlot(store_);
    ObjectListHeaderOf(list_)->hasStores = 1;
    // The counter holds the last id given out, not the next free one: from 0 the first text gets
    // id 1, and after two texts it reads 2.
    SetNextTextId(0);
  }
  void TearDown() override {
    SetFontManagerOps(savedOps_);
    SetChartTextExtraFlags(0);
    SetTextLayoutMode(0);
    PageFixture::TearDown();
  }
  // Makes a text object with a plain 12-point style but no string; SetObjectText has to follow
  // before it has a stored record. Any kind other than kKindChartText gets the hidden text's
  // procedure. The default key is nonzero, so it counts as already filled. The answer is an index,
  // and the tests fetch the record anew through At, because a pointer into the list may go stale
  // when its handle moves.
  int16_t NewText(uint16_t kind = kKindChartText, int16_t key = 0x0080) {
    const int16_t i =
        SetObjectKindAndProc(port_, list_, kind,
                             ObjectProcId(kind == kKindChartText ? ChartTextObjectProc : HiddenChartTextObjectProc));
    auto* s = reinterpret_cast<TextStyle*>(At(i)->attributes);
    std::memset(s, 0, sizeof *s);
    s->font = kArialFontNumber;
    s->size = 12;
    s->align = 1;
    s->styleKey = key;
    return i;
  }
  // The caller disposes the handle this returns.
  Handle Stored(int16_t id) { return KeyedStoreGetHandle(store_, 0, id); }
  // Wraps the object in an ElementData, the form in which these tests send the hit, font and
  // remeasure messages. Draw and attribute changes are sent directly instead, with the record or
  // the change block as their argument.
  int16_t Send(int16_t message, int16_t i) {
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = i;
    e.record = At(i);
    e.proc = ObjectProcById(e.record->proc);
    return CallProcIfValid(e.proc, message, port_, &e);
  }
  FontManagerOps savedOps_;
  Handle store_ = nullptr;
};

TEST_F(ChartTexts, TwoTextsInAFreshChartGetIdsOneAndTwo) {
  const int16_t a = NewText(), b = NewText();
  // The extra flags are read while SetObjectText runs and end up both in the layout mode and in
  // the object's own flags. They are cleared before the second text, which must come out without
  // them.
  SetChartTextExtraFlags(kTextLayoutReversed);
  ASSERT_EQ(SetObjectText(list_, u"Title", a, 190), 0);
  EXPECT_EQ(GetTextLayoutMode(), kTextLayoutReversed);
  SetChartTextExtraFlags(0);
  ASSERT_EQ(SetObjectText(list_, u"Axis", b, 0), 0);
  EXPECT_EQ(GetTextLayoutMode(), 0u);
  int16_t id = 1;
  for (int16_t i : {a, b}) {
    SCOPED_TRACE(i);
    Handle text = Stored(id);
    ASSERT_NE(text, nullptr);
    const ObjectRecord* r = At(i);
    EXPECT_EQ(GetI16LE(reinterpret_cast<const char*>(r) + kChartTextKeyOffset), id);
    EXPECT_EQ(GetU32LE(reinterpret_cast<const char*>(r) + kChartTextOwnerOffset), ToSlot(list_));
    EXPECT_TRUE(r->flags & kObjOwnerLink);
    // A new text sits at 0,0, so its right and bottom edges equal the width and height in its text
    // record.
    EXPECT_EQ(r->bounds.right, GetI32LE(*text + kTextRecordWidth));
    EXPECT_EQ(r->bounds.bottom, GetI32LE(*text + kTextRecordHeight));
    EXPECT_EQ(r->bounds.top, 0);
    EXPECT_EQ(r->bounds.left, 0);
    EXPECT_EQ(r->data2, GetU32LE(*text + kTextRecordBaseline));
    EXPECT_TRUE(EqualLRect(&r->bounds, &r->geometry));
    pwml_DisposeHandle(text);
    ++id;
  }
  EXPECT_EQ(At(a)->rotation, 190);
  EXPECT_TRUE(At(a)->flags & kTextLayoutReversed);
  EXPECT_FALSE(At(b)->flags & kTextLayoutReversed);
  EXPECT_EQ(GetNextTextId(), 2);
}

TEST_F(ChartTexts, AMissingCharacterSetWordIsFilledBeforeTheFirstMeasure) {
  struct Row {
    int16_t key, seen;
  };
  // Key 0 counts as missing: the hook fills in 0x2280 before measuring, and the style keeps it. A
  // key of 0x0180 goes through unchanged.
  for (const Row& row : {Row{0, 0x2280}, Row{0x0180, 0x0180}}) {
    const int16_t i = NewText(kKindChartText, row.key);
    ASSERT_EQ(SetObjectText(list_, u"x", i, 0), 0);
    EXPECT_EQ(gKeySeen, row.seen);
    EXPECT_EQ(reinterpret_cast<const TextStyle*>(At(i)->attributes)->styleKey, row.seen);
  }
}

TEST_F(ChartTexts, RebuildingKeepsTheLargerOfTheMinimumAndTheMeasure) {
  const int16_t i = NewText();
  ASSERT_EQ(SetObjectText(list_, u"Revenue", i, 0), 0);
  const int32_t measured = At(i)->bounds.right;
  // With a measured width of 300, the minimums 900, 150 and 0 must give 900, 300 and 300. The
  // order matters: the widths after the first row show that an earlier, larger minimum doesn't
  // stick.
  for (int32_t minimum : {measured * 3, measured / 2, 0}) {
    SCOPED_TRACE(minimum);
    ASSERT_EQ(RebuildObjectText(list_, i, minimum), 0);
    EXPECT_EQ(At(i)->bounds.right, std::max(minimum, measured));
    Handle text = Stored(GetI16LE(reinterpret_cast<const char*>(At(i)) + kChartTextKeyOffset));
    EXPECT_EQ(GetI32LE(*text + kTextRecordWidth), std::max(minimum, measured));
    pwml_DisposeHandle(text);
  }
  // No record under the id: nothing to rebuild.
  PutU16LE(reinterpret_cast<char*>(At(i)) + kChartTextKeyOffset, 99);
  EXPECT_EQ(RebuildObjectText(list_, i, 0), kStatusNotFound);
}

TEST_F(ChartTexts, RemeasuringAfterAStyleChangeKeepsThePlace) {
  const int16_t i = NewText();
  ASSERT_EQ(SetObjectText(list_, u"Legend", i, 0), 0);
  const int32_t height = At(i)->bounds.bottom;
  const LRect placed{5000, 6000, 9000, 20000};
  At(i)->bounds = At(i)->geometry = placed;
  // Points are written vertical first, so h is the 6000.
  At(i)->origin = LPoint{5000, 6000};
  reinterpret_cast<TextStyle*>(At(i)->attributes)->size = 36;
  EXPECT_EQ(Send(kObjMsgRemeasureText, i), 0);
  EXPECT_TRUE(EqualLRect(&At(i)->bounds, &placed));
  EXPECT_TRUE(EqualLRect(&At(i)->geometry, &placed));
  EXPECT_EQ(At(i)->origin.h, 6000);
  Handle text = Stored(1);
  // The size went from 12 to 36, three times as large. Asking for more than twice the height
  // leaves room for the rounding of font metrics, yet fails if the old measure was kept.
  EXPECT_GT(GetI32LE(*text + kTextRecordHeight), 2 * height);
  pwml_DisposeHandle(text);
}

TEST_F(ChartTexts, RecordsOfManyRunsReadTheirTextThroughTheSixteenBitSize) {
  // Eight lines: eight runs, a 160-byte run table; thirteen: 260 bytes, past a byte.
  for (const std::u16string& label : {std::u16string(u"1\n2\n3\n4\n5\n6\n7\n8"),
                                     std::u16string(u"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm")}) {
    const int16_t i = NewText();
    ASSERT_EQ(SetObjectText(list_, label.c_str(), i, 0), 0);
    Handle text = GetObjectTextMetrics(At(i));
    ASSERT_NE(text, nullptr);
    // Each line is one character with a line break between lines: 15 characters make (15 + 1) / 2
    // = 8 lines, and 25 make 13.
    const int32_t lines = int32_t(label.size() + 1) / 2;
    EXPECT_EQ(GetU16LE(*text + kRunListRunBytes), kTextRunSize * lines);
    std::vector<char16_t> out(label.size() + 1);
    GetTextString(text, out.data(), int32_t(out.size()));
    EXPECT_EQ(std::u16string(out.data()), label);
    pwml_DisposeHandle(text);
  }
}

TEST_F(ChartTexts, GetTextStringNeverWritesPastTheCapacity) {
  const int16_t i = NewText();
  ASSERT_EQ(SetObjectText(list_, u"0123456789", i, 0), 0);
  Handle text = GetObjectTextMetrics(At(i));
  struct Row {
    int32_t capacity;
    std::u16string text;
  };
  // The capacity counts the closing zero: 4 leaves room for three characters, 1 for an empty
  // string, and 11 just fits all ten digits.
  for (const Row& row : {Row{4, u"012"}, Row{1, u""}, Row{11, u"0123456789"}, Row{16, u"0123456789"}}) {
    SCOPED_TRACE(row.capacity);
    std::vector<char16_t> buffer(20, u'#');
    GetTextString(text, buffer.data(), row.capacity);
    EXPECT_EQ(std::u16string(buffer.data()), row.text);
    // What lies behind the closing zero must still be '#', even within the capacity, so a short
    // text isn't padded with zeros up to 16.
    for (size_t k = row.text.size() + 1; k < buffer.size(); ++k) EXPECT_EQ(buffer[k], u'#') << k;
  }
  std::vector<char16_t> untouched(4, u'#');
  // With capacity 0 there is no room even for the closing zero, so the buffer stays as it was.
  GetTextString(text, untouched.data(), 0);
  EXPECT_EQ(untouched[0], u'#');
  pwml_DisposeHandle(text);
}

TEST_F(ChartTexts, AHiddenTextIsNeverFoundAndDrawsNothing) {
  // Colour 0 black, and a graphics on the page image.
  Handle doc = pwml_NewHandleClear(kDocRecordHeaderSize);
  Handle palette = pwml_NewHandleClear(16);
  DocRecordOf(doc)->paletteTable = ToSlot(palette);
  Record()->docRecord = ToSlot(doc);
  pwgdiplus::Graphics graphics(&image_);
  PushCurrentGraphics(&graphics);
  gDrawingPort = port_;
  struct Row {
    uint16_t kind;
    int16_t found;
    bool ink;
  };
  // In the found column, 0 asks for the hit check and -1 skips it; hits on a visible text have a
  // test of their own.
  for (const Row& row : {Row{78, 0, false}, Row{kKindChartText, -1, true}}) {
    SCOPED_TRACE(row.kind);
    image_.fill(Qt::white);
    const int16_t i = NewText(row.kind);
    ASSERT_EQ(SetObjectText(list_, u"Hover", i, 0), 0);
    // SetObjectText leaves the text in the page's corner. It is moved 20 pixels inwards, and
    // bounds follows geometry so that the two rectangles agree.
    OffsetLRect(&At(i)->geometry, 20 * pwtest::kPx, 20 * pwtest::kPx);
    At(i)->bounds = At(i)->geometry;
    if (row.found == 0) {
      EXPECT_EQ(Send(kObjMsgFindHit, i), 0);
    }
    pwml_HLock(list_);  // as a drawing pass holds it
    // The draw message answers 1 for the hidden text too, so only the pixels tell the two kinds
    // apart.
    EXPECT_EQ(CallProcIfValid(At(i)->proc, kObjMsgDraw, port_, At(i)), 1);
    pwml_HUnlock(list_);
    EXPECT_EQ(ChangedPixels() > 0, row.ink);
    FreeObjectRecord(list_, i);
  }
  gDrawingPort = nullptr;
  // The graphics is a local object and has to leave the stack before it goes out of scope. The
  // page's link to the document is likewise cleared before that handle is disposed.
  PopCurrentGraphics();
  Record()->docRecord = 0;
  pwml_DisposeHandle(palette);
  pwml_DisposeHandle(doc);
}

// The show-values tip asks a hidden text for its outline: message 129 fills the request's path with
// the text's glyphs and its brush slot with a copy of the text brush, and draws nothing.
TEST_F(ChartTexts, AHiddenTextFillsTheValuesRequestWithItsOutline) {
  Handle doc = pwml_NewHandleClear(kDocRecordHeaderSize);
  Handle palette = pwml_NewHandleClear(16);
  DocRecordOf(doc)->paletteTable = ToSlot(palette);
  Record()->docRecord = ToSlot(doc);
  pwgdiplus::Graphics graphics(&image_);
  PushCurrentGraphics(&graphics);
  image_.fill(Qt::white);
  const int16_t i = NewText(kKindHiddenChartText);
  ASSERT_EQ(SetObjectText(list_, u"42", i, 0), 0);
  // The request points to a copy of the record, outside the list's handle, so the list needs no
  // lock during the call.
  ObjectRecord copy = *At(i);
  // The path is handed in empty and belongs to the test. The brush slot starts null and is filled
  // by the procedure, and the test deletes that brush as well.
  TextOutlineCollector request{&copy, new pwgdiplus::GraphicsPath, nullptr};
  EXPECT_EQ(CallProcIfValid(HiddenChartTextObjectProc, kObjMsgDrawToDevice, port_, &request), 1);
  pwgdiplus::RectF bounds;
  ASSERT_EQ(request.path->GetBounds(&bounds), pwgdiplus::Ok);
  EXPECT_GT(bounds.Width, 2);
  EXPECT_GT(bounds.Height, 2);
  EXPECT_NE(request.brush, nullptr);
  // A graphics is current during the call, so drawing would have been possible and an unchanged
  // page means something.
  EXPECT_EQ(ChangedPixels(), 0);
  delete request.brush;
  delete request.path;
  // No record, nothing to fill.
  TextOutlineCollector empty{nullptr, new pwgdiplus::GraphicsPath, nullptr};
  EXPECT_EQ(CallProcIfValid(HiddenChartTextObjectProc, kObjMsgDrawToDevice, port_, &empty), 0);
  EXPECT_EQ(empty.brush, nullptr);
  delete empty.path;
  FreeObjectRecord(list_, i);
  PopCurrentGraphics();
  Record()->docRecord = 0;
  pwml_DisposeHandle(palette);
  pwml_DisposeHandle(doc);
}

// A format given to a whole chart reaches its texts as a graphic attribute change. It lands on
// the text style as on any object, but the text's key and its owning list, kept inside that
// block, are no attributes: the text stays found and drawn.
TEST_F(ChartTexts, AnAttributeChangeKeepsTheTextsKeyAndOwner) {
  Handle doc = pwml_NewHandleClear(kDocRecordHeaderSize);
  Handle palette = pwml_NewHandleClear(16);
  DocRecordOf(doc)->paletteTable = ToSlot(palette);
  Record()->docRecord = ToSlot(doc);
  pwgdiplus::Graphics graphics(&image_);
  PushCurrentGraphics(&graphics);
  gDrawingPort = port_;
  // The masks of a background colour and of a whole fill, with every byte of the change set.
  for (uint32_t mask : {uint32_t(0x204014), uint32_t(0xFFFFFF)}) {
    SCOPED_TRACE(mask);
    image_.fill(Qt::white);
    const int16_t i = NewText();
    ASSERT_EQ(SetObjectText(list_, u"Legend", i, 0), 0);
    OffsetLRect(&At(i)->geometry, 20 * pwtest::kPx, 20 * pwtest::kPx);
    At(i)->bounds = At(i)->geometry;
    const int16_t key = ChartTextId(At(i));
    AttributeChangeBlock change{};
    change.mask = mask;
    // The bytes run from 0x5A to 0x79, different from each other and none of them 0, so a change
    // that spilled into the key or the owner would show there.
    for (int b = 0; b < 32; ++b) change.block[b] = uint8_t(0x5A + b);
    change.block[8] = 3;  // a fill mode below 50, so the pattern group is taken
    pwml_HLock(list_);  // as the chart's sender holds it
    change.record = At(i);
    EXPECT_EQ(CallProcIfValid(At(i)->proc, kObjMsgSetAttributes, port_, &change), 1);
    pwml_HUnlock(list_);
    const auto* bytes = reinterpret_cast<const char*>(At(i));
    // Without this check a procedure that ignored the whole change would pass the two below it.
    EXPECT_EQ(At(i)->attributes[4], change.block[4]) << "the change itself lands";
    EXPECT_EQ(GetI16LE(bytes + kChartTextKeyOffset), key);
    // This one is an ASSERT because fetching the text next goes through the owner slot, which must
    // not be followed when it is wrong.
    ASSERT_EQ(GetU32LE(bytes + kChartTextOwnerOffset), ToSlot(list_));
    Handle text = GetObjectTextMetrics(At(i));
    EXPECT_NE(text, nullptr);
    pwml_DisposeHandle(text);
    reinterpret_cast<TextStyle*>(At(i)->attributes)->color = 0;  // ink that shows on white
    pwml_HLock(list_);
    EXPECT_EQ(CallProcIfValid(At(i)->proc, kObjMsgDraw, port_, At(i)), 1);
    pwml_HUnlock(list_);
    EXPECT_GT(ChangedPixels(), 0);
    FreeObjectRecord(list_, i);
  }
  gDrawingPort = nullptr;
  PopCurrentGraphics();
  Record()->docRecord = 0;
  pwml_DisposeHandle(palette);
  pwml_DisposeHandle(doc);
}

TEST_F(ChartTexts, AClickCountsInsideTheTextsOutline) {
  const int16_t i = NewText();
  ASSERT_EQ(SetObjectText(list_, u"Hit me", i, 0), 0);
  OffsetLRect(&At(i)->geometry, 50 * pwtest::kPx, 50 * pwtest::kPx);
  At(i)->bounds = At(i)->geometry;
  const LRect b = At(i)->bounds;
  // The point is the middle of the text's box, vertical first; the other one lies 40 pixels past
  // the bottom right corner in both directions.
  const LPoint inside{(b.top + b.bottom) / 2, (b.left + b.right) / 2};
  const LPoint outside{b.bottom + 40 * pwtest::kPx, b.right + 40 * pwtest::kPx};
  pwml_HLock(list_);  // as the finding loop holds it
  EXPECT_NE(HitAt(i, inside), kHitNone);
  EXPECT_EQ(HitAt(i, outside), kHitNone);
  pwml_HUnlock(list_);
}

TEST_F(ChartTexts, TheFontIsNotedWithItsFaceBitsBelowTheTop) {
  const int16_t i = NewText();
  auto* s = reinterpret_cast<TextStyle*>(At(i)->attributes);
  // 0x85 is the top bit plus 5. The noted face must be 5, without the top bit.
  s->face = 0x85;
  s->size = 14;
  s->styleKey = 0x2280;
  for (int16_t message : {kObjMsgFontsUsed, kObjMsgFontsUsedAll}) {
    // A new list for each message keeps their entries apart, so the handle holds exactly one
    // record each time.
    NewFontList();
    EXPECT_EQ(Send(message, i), 1);
    Handle fonts = FinishFontList();
    ASSERT_NE(fonts, nullptr);
    ASSERT_EQ(pwml_GetHandleSize(fonts), Size(sizeof(UsedFontRecord)));
    UsedFontRecord f;
    std::memcpy(&f, *fonts, sizeof f);
    EXPECT_EQ(f.font, kArialFontNumber);
    EXPECT_EQ(f.face, 5);
    EXPECT_EQ(f.size, 14);
    EXPECT_EQ(f.word, 0x2280);
    pwml_DisposeHandle(fonts);
  }
}

TEST_F(ChartTexts, FontNumbersOfAReadDocumentAreRemappedThroughItsTable) {
  // The document used number 77 for "Arial"; an unknown stored number is left alone.
  Handle table = pwml_NewHandleClear(kFontTableEntrySize);
  auto* e = reinterpret_cast<FontTableEntry*>(*table);
  // The name is stored with its length and no closing zero, so the five letters are copied as they
  // are.
  e->nameLength = 5;
  std::memcpy(e->name, "Arial", 5);
  e->storedNumber = 77;
  ASSERT_TRUE(RemapFontTable(table));
  // The current number and word are read from the table after remapping rather than written into
  // the test, as they depend on the fonts registered at run time.
  const int16_t current = reinterpret_cast<FontTableEntry*>(*table)->currentNumber;
  const uint16_t word = reinterpret_cast<FontTableEntry*>(*table)->word;
  struct Row {
    int16_t stored, font;
    int16_t key;
  };
  // Number 77 is in the table, so the font and the key both change to the table's values. Number
  // 78 isn't, so the font stays 78 and the key stays the 0x0080 from NewText.
  for (const Row& row : {Row{77, current, int16_t(word)}, Row{78, 78, 0x0080}}) {
    const int16_t i = NewText();
    reinterpret_cast<TextStyle*>(At(i)->attributes)->font = row.stored;
    EXPECT_EQ(Send(kObjMsgRemapFonts, i), 1);
    EXPECT_EQ(reinterpret_cast<const TextStyle*>(At(i)->attributes)->font, row.font);
    EXPECT_EQ(reinterpret_cast<const TextStyle*>(At(i)->attributes)->styleKey, row.key);
  }
  ApplyDocumentFontTable(nullptr, table);  // disposes the table and forgets it
}

}  // namespace

namespace {

// A 3D scatter symbol: kind 11 holds its one character in its style's word 8, with no stored
// text record. Drawn, its character shows; code -1 draws nothing. A style change takes font,
// size and colour, never the face or the alignment.
TEST_F(ChartTexts, AFixedTextDrawsTheCharacterOfItsCodeAndTakesOnlyFontSizeAndColour) {
  Handle doc = pwml_NewHandleClear(kDocRecordHeaderSize);
  Handle palette = pwml_NewHandleClear(16);
  DocRecordOf(doc)->paletteTable = ToSlot(palette);
  Record()->docRecord = ToSlot(doc);
  pwgdiplus::Graphics graphics(&image_);
  PushCurrentGraphics(&graphics);
  gDrawingPort = port_;
  for (const auto& [code, ink] : {std::pair<int16_t, bool>{int16_t(u'W'), true}, {int16_t(-1), false}}) {
    SCOPED_TRACE(code);
    image_.fill(Qt::white);
    // The object is made by hand because NewText picks only between the visible and the hidden
    // procedure.
    const int16_t i = SetObjectKindAndProc(port_, list_, kKindFixedChartText, ObjectProcId(FixedChartTextObjectProc));
    auto* s = reinterpret_cast<TextStyle*>(At(i)->attributes);
    std::memset(s, 0, sizeof *s);
    s->font = kArialFontNumber;
    s->size = 24;
    s->styleWord8 = code;
    // For other texts SetObjectText fills the owner slot. It isn't called here, so the slot is
    // written directly, as is the 30-pixel square box below, which no measuring provides.
    PutSlot(reinterpret_cast<char*>(At(i)) + kChartTextOwnerOffset, list_);
    At(i)->geometry = LRect{20 * pwtest::kPx, 20 * pwtest::kPx, 50 * pwtest::kPx, 50 * pwtest::kPx};
    At(i)->bounds = At(i)->geometry;
    pwml_HLock(list_);
    EXPECT_EQ(CallProcIfValid(At(i)->proc, kObjMsgDraw, port_, At(i)), 1);
    pwml_HUnlock(list_);
    // Both codes make the procedure answer 1, so the ink shows whether a character was drawn.
    EXPECT_EQ(ChangedPixels() > 0, ink);
    FreeObjectRecord(list_, i);
  }
  gDrawingPort = nullptr;
  PopCurrentGraphics();
  Record()->docRecord = 0;
  pwml_DisposeHandle(palette);
  pwml_DisposeHandle(doc);

  const int16_t i = SetObjectKindAndProc(port_, list_, kKindFixedChartText, ObjectProcId(FixedChartTextObjectProc));
  auto* s = reinterpret_cast<TextStyle*>(At(i)->attributes);
  std::memset(s, 0, sizeof *s);
  s->styleWord8 = int16_t(u'W');
  AttributeChangeBlock change{};
  TextStyle next{};
  next.font = 7, next.size = 30, next.color = 5, next.face = 1, next.align = 2;
  // The change block is read as a TextStyle, and the mask tells which of its groups to apply. Here
  // styleWord8 is 0 in the new style, so a procedure that copied the style whole would wipe out
  // the 'W'.
  std::memcpy(change.block, &next, sizeof next);
  change.mask = kMaskIsTextStyle | kStyleFont | kStyleSize | kStyleColor | kStyleFaceFirst | kStyleAlign | kStyleSetFaces;
  change.record = At(i);
  EXPECT_EQ(CallProcIfValid(At(i)->proc, kObjMsgSetTextStyle, port_, &change), 1);
  // The pointer is fetched again after the call rather than kept from before it.
  s = reinterpret_cast<TextStyle*>(At(i)->attributes);
  EXPECT_EQ(s->font, 7);
  EXPECT_EQ(s->size, 30);
  EXPECT_EQ(s->color, 5);
  EXPECT_EQ(s->face, 0);
  EXPECT_EQ(s->align, 0);
  EXPECT_EQ(s->styleWord8, int16_t(u'W')) << "the symbol stays";
  FreeObjectRecord(list_, i);
}

}  // namespace

namespace {

// Kind 11 keeps only the font, size and colour groups (and the text shadow) of a style change;
// an attribute change, its double-click message, leaves it as it was.
TEST_F(ChartTexts, AFixedTextTakesOnlyTheFontSizeColourAndShadowGroups) {
  const int16_t i = SetObjectKindAndProc(port_, list_, kKindFixedChartText, ObjectProcId(FixedChartTextObjectProc));
  // The old values 3, 10 and 2 and the new ones 7, 30 and 5 share no number, so each field shows
  // which style it came from.
  TextStyle start{};
  start.font = 3, start.size = 10, start.color = 2, start.styleWord8 = int16_t(u'W');
  TextStyle next{};
  next.font = 7, next.size = 30, next.color = 5, next.face = 3, next.align = 2, next.textShadowColor = 9;
  next.locale = 0x0409;
  struct Row {
    const char* name;
    uint32_t mask;
    int16_t font;
    int8_t size;
    uint8_t color, face, align, shadow;
  };
  // A row names the groups sent and the values expected afterwards. The combined mask in
  // "everything at once" isn't the sum of the rows above it: it leaves even font, size and colour
  // at 3, 10 and 2.
  const Row rows[] = {
      {"font", kStyleFont, 7, 10, 2, 0, 0, 0},
      {"size", kStyleSize, 3, 30, 2, 0, 0, 0},
      {"colour", kStyleColor, 3, 10, 5, 0, 0, 0},
      {"all three", kStyleFont | kStyleSize | kStyleColor, 7, 30, 5, 0, 0, 0},
      {"faces", kStyleFaceFirst | (kStyleFaceFirst << 1) | kStyleSetFaces, 3, 10, 2, 0, 0, 0},
      {"alignment", kStyleAlign, 3, 10, 2, 0, 0, 0},
      {"everything at once", kStyleAll | kStyleLocale | kStylePlain, 3, 10, 2, 0, 0, 0},
      {"text shadow", kStyleTextShadow, 3, 10, 2, 0, 0, 9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts again from the same style, so what one row changed can't help the next one
    // pass.
    std::memcpy(At(i)->attributes, &start, sizeof start);
    AttributeChangeBlock change{};
    std::memcpy(change.block, &next, sizeof next);
    change.mask = kMaskIsTextStyle | row.mask;
    change.record = At(i);
    EXPECT_EQ(CallProcIfValid(At(i)->proc, kObjMsgSetTextStyle, port_, &change), 1);
    const auto* s = reinterpret_cast<const TextStyle*>(At(i)->attributes);
    EXPECT_EQ(s->font, row.font);
    EXPECT_EQ(s->size, row.size);
    EXPECT_EQ(s->color, row.color);
    EXPECT_EQ(s->face, row.face);
    EXPECT_EQ(s->align, row.align);
    EXPECT_EQ(s->textShadowColor, row.shadow);
    // The new style carries the locale 0x0409, which must not arrive even in the row that sends
    // the locale group.
    EXPECT_EQ(s->locale, 0u);
    EXPECT_EQ(s->styleWord8, int16_t(u'W'));
  }
  // 57 answers 1 and changes nothing.
  std::memcpy(At(i)->attributes, &start, sizeof start);
  // The whole record is kept by value and compared byte by byte, so a change outside the style
  // would show too. Every mask bit is set and invalidate is 1, which gives the procedure every
  // reason to act.
  const ObjectRecord before = *At(i);
  AttributeChangeBlock change{};
  std::memset(change.block, 0x33, sizeof change.block);
  change.mask = 0xFFFFFFFF;
  change.invalidate = 1;
  change.record = At(i);
  EXPECT_EQ(CallProcIfValid(At(i)->proc, kObjMsgSetAttributes, port_, &change), 1);
  EXPECT_EQ(std::memcmp(&before, At(i), sizeof before), 0);
  FreeObjectRecord(list_, i);
}

}  // namespace
