/*
 * Draws text objects through GDI+ into an image and looks at the pixels, or gathers their outlines
 * in a path and measures it. A test gives its text as runs; AddText has them packed into a binary
 * record, puts that into the list's keyed store and ties the object to it by id, and the drawing
 * code finds the text from there. The fixture brings its own font table, document and current
 * graphics. Some of these are settings shared by the whole process, so TearDown has to put them
 * back.
 */
#include "objects/text_gdip.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/keyed_store.h"
#include "core/render_flags.h"
#include "core/text_run_list.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "objects/chart_text_record.h"
#include "objects/text_box_corners.h"
#include "objects/text_object.h"
#include "platform/gdiplus/text.h"
#include "tests/objects/selection_fixture.h"

namespace {

using namespace pwbytes;

struct RunRow {
  uint8_t flags;
  std::u16string text;
  int16_t line;
};

// A text record of the given runs, the box width in points.
std::vector<char> TextRecord(const std::vector<RunRow>& runs, int32_t widthPoints) {
  std::u16string text;
  for (const RunRow& r : runs) text += r.text;
  // The record is one block: the header, then the runs, then the text at two bytes a character. It
  // starts zeroed, so run fields not written below read as 0.
  std::vector<char> bytes(size_t(kRunListHeaderSize + kTextRunSize * runs.size() + 2 * text.size()), 0);
  char* p = bytes.data();
  // Width and height carry 8 fraction bits, so 200 points are stored as 51200.
  PutU32LE(p + kRunListWidth, uint32_t(widthPoints << 8));
  PutU32LE(p + kRunListHeight, uint32_t(40 << 8));
  PutU16LE(p + kRunListCharCount, uint16_t(text.size()));
  PutU16LE(p + kRunListRunBytes, uint16_t(kTextRunSize * runs.size()));
  // Runs lie end to end in the text: A, 2 and B start at 0, 1 and 2.
  int16_t start = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    char* r = p + kRunListHeaderSize + kTextRunSize * int32_t(i);
    r[kRunFlags] = char(runs[i].flags);
    PutU16LE(r + kRunStart, uint16_t(start));
    PutU16LE(r + kRunLength, uint16_t(runs[i].text.size()));
    PutU16LE(r + kRunLine, uint16_t(runs[i].line));
    start = int16_t(start + runs[i].text.size());
  }
  // The text offset is worked out from the record itself, so the header fields above have to be
  // written first.
  for (size_t i = 0; i < text.size(); ++i) PutU16LE(p + RunListTextOffset(p) + 2 * int32_t(i), text[i]);
  return bytes;
}

std::map<int16_t, std::u16string>& Faces() {
  static std::map<int16_t, std::u16string> faces;
  return faces;
}
// Copies the name with its closing zero, hence the size plus one, into a buffer that the caller
// must have made large enough. An unknown number answers false and leaves the buffer alone.
bool FaceOf(int16_t number, char16_t* name) {
  const auto it = Faces().find(number);
  if (it == Faces().end()) return false;
  std::memcpy(name, it->second.c_str(), (it->second.size() + 1) * 2);
  return true;
}

void Sheared(TextTransformRecord* t) {
  // With a and d equal and b at 0, it is c, half of them, that slants the text.
  t->a = 256, t->b = 0, t->c = 128, t->d = 256;
  t->offset = t->geometryTopLeft;
}

class TextGdip : public pwtest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    SetTextBoxRoutines({});  // the drawing layer's own stand-in, whatever the program installed
    Faces() = {{1, u"Arial"}, {50, u"Taz SemiLight"}, {51, u"stone sans itc tt"}, {52, u"No Such Family Here"}};
    FontManagerOps ops;
    ops.fontNameForNumber = FaceOf;
    // The previous operations come back from the call and are kept for TearDown.
    savedOps_ = SetFontManagerOps(ops);
    store_ = NewKeyedStore(kKeyedStoreSparse);
    ObjectListHeaderOf(list_)->store = ToSlot(store_);
    ObjectListHeaderOf(list_)->hasStores = 1;
    // A document whose colour 0 is black.
    doc_ = pwml_NewHandleClear(kDocRecordHeaderSize);
    palette_ = pwml_NewHandleClear(8 + 2 * 8);
    PutU16LE(*palette_ + 6, 1);
    for (int c = 1; c <= 3; ++c) PutU16LE(*palette_ + 16 + 2 * c, 0xFFFF);
    DocRecordOf(doc_)->paletteTable = ToSlot(palette_);
    Record()->docRecord = ToSlot(doc_);
    graphics_ = new pwgdiplus::Graphics(&image_);
    PushCurrentGraphics(graphics_);
    gDrawingPort = port_;
  }
  // Undoes SetUp: the graphics is popped before it is deleted, and the window lets go of the
  // document before its handle is disposed. The render flags are reset because a test may have set
  // pointUnitRender.
  void TearDown() override {
    gDrawingPort = nullptr;
    PopCurrentGraphics();
    delete graphics_;
    Record()->docRecord = 0;
    pwml_DisposeHandle(palette_);
    pwml_DisposeHandle(doc_);
    SetFontManagerOps(savedOps_);
    SetTextBoxRoutines(installed_);
    GetRenderFlags() = RenderFlags{};
    PageFixture::TearDown();
  }
  // A chart text object at (20, 20) in the font, its record stored under id.
  int16_t AddText(const std::vector<RunRow>& runs, int16_t font = 1, uint8_t align = 1, int32_t widthPoints = 200,
                  int16_t id = 1) {
    const int16_t i = Add(pwtest::Px(20, 20, 60, 20 + widthPoints), kKindChartText, RectObjectProc, nullptr, 1);
    ObjectRecord* r = At(i);
    auto* s = reinterpret_cast<TextStyle*>(r->attributes);
    std::memset(s, 0, sizeof *s);
    s->font = font;
    s->size = 18;
    s->align = align;
    // The text is not in the object: the id is its key, the owner is the list whose store holds
    // it, and kObjOwnerLink goes with the owner. The id has to match the one given to
    // KeyedStorePut below.
    PutU16LE(reinterpret_cast<char*>(r) + kChartTextKeyOffset, uint16_t(id));
    PutSlot(reinterpret_cast<char*>(r) + kChartTextOwnerOffset, list_);
    r->flags |= kObjOwnerLink;
    const std::vector<char> bytes = TextRecord(runs, widthPoints);
    EXPECT_EQ(KeyedStorePut(store_, 0, id, bytes.data(), int32_t(bytes.size())), 0);
    return i;
  }
  // The columns with ink, -1 when none.
  std::pair<int, int> InkColumns() const {
    // Columns are scanned from left to right and each is left at its first inked pixel, so lo is
    // set once and hi ends at the last column with ink.
    int lo = -1, hi = -1;
    for (int x = 0; x < image_.width(); ++x)
      for (int y = 0; y < image_.height(); ++y)
        if (!IsWhite(x, y)) {
          if (lo < 0) lo = x;
          hi = x;
          break;
        }
    return {lo, hi};
  }
  // The collector hands over a brush that someone has to delete: the caller if it asked for it,
  // otherwise this function.
  pwgdiplus::RectF Collect(int16_t i, pwgdiplus::Brush** brush = nullptr) {
    pwgdiplus::GraphicsPath path;
    TextOutlineCollector c{At(i), &path, nullptr};
    EXPECT_EQ(CollectTextObjectOutline(port_, &c), 1);
    pwgdiplus::RectF b;
    path.GetBounds(&b);
    if (brush) *brush = c.brush;
    else delete c.brush;
    return b;
  }

  FontManagerOps savedOps_;
  Handle store_ = nullptr, doc_ = nullptr, palette_ = nullptr;
  pwgdiplus::Graphics* graphics_ = nullptr;
  // The routines the program installed, put back after the test.
  const TextBoxRoutines installed_ = [] {
    // The installed routines can only be read by replacing them, so they are swapped out and put
    // straight back. This runs while the fixture is constructed, before SetUp clears them.
    const TextBoxRoutines r = SetTextBoxRoutines({});
    SetTextBoxRoutines(r);
    return r;
  }();
};

TEST_F(TextGdip, TheAlignmentByteUnderItsMask) {
  struct Row {
    uint8_t align;
    int where;  // 0 left, 1 centre, 2 right
  };
  // 0x41 and 0x42 act as 1 and 2, so bit 0x40 is ignored. 0x82 goes right and not to the centre as
  // 2 does, so bit 0x80 is not masked away and the value matches neither 1 nor 2. The values 0 and
  // 3 go right as well.
  const Row rows[] = {{0, 2}, {1, 0}, {2, 1}, {3, 2}, {0x41, 0}, {0x82, 2}, {0x42, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.align));
    image_.fill(Qt::white);
    const int16_t i = AddText({{kRunFirst, u"Hi", 1}}, 1, row.align);
    pwgdiplus::RectF box;
    GetObjectRectF(At(i), &box);
    ASSERT_EQ(DrawTextObject(port_, At(i)), 1);
    EXPECT_FALSE(LastTextDrawUsedOutlines());
    const auto [lo, hi] = InkColumns();
    ASSERT_GE(lo, 0);
    EXPECT_LT(hi - lo, 40);  // the text's ink, not its box
    const double width = 200 * 96.0 / 72;  // the box: its points at the screen's resolution
    const double mid = (lo + hi) / 2.0;
    switch (row.where) {
      case 0: EXPECT_NEAR(lo, box.X, 4); break;
      case 1: EXPECT_NEAR(mid, box.X + width / 2, 4); break;
      default: EXPECT_NEAR(hi, box.X + width, 4); break;
    }
    FreeObjectRecord(list_, i);
  }
}

TEST_F(TextGdip, AScriptRunMovesTheLaterLinesDown) {
  const int16_t plain = AddText({{kRunFirst, u"A", 1}, {kRunLineBreak, u"B", 2}}, 1, 1, 200, 1);
  const int16_t script =
      AddText({{kRunFirst, u"A", 1}, {kRunSuperscript, u"2", 1}, {kRunLineBreak, u"B", 2}}, 1, 1, 200, 2);
  const int16_t firstOnly = AddText({{kRunFirst, u"A", 1}}, 1, 1, 200, 3);
  const int16_t firstScripted = AddText({{kRunFirst, u"A", 1}, {kRunSuperscript, u"2", 1}}, 1, 1, 200, 4);
  // 6 points at zoom 1, in the pixels of the 96-dpi screen.
  EXPECT_NEAR(Collect(script).GetBottom() - Collect(plain).GetBottom(), 6 * 96.0 / 72, 0.01);
  // The first line keeps its place (the script glyph sits 3 points higher).
  EXPECT_NEAR(Collect(firstScripted).GetBottom(), Collect(firstOnly).GetBottom(), 0.01);
}

TEST_F(TextGdip, ScriptsAreEightyPercentUnlessThePreferenceAsksForFull) {
  const int16_t normal = AddText({{kRunFirst, u"8", 1}}, 1, 1, 200, 1);
  const int16_t super = AddText({{kRunSuperscript, u"8", 1}}, 1, 1, 200, 2);
  const double full = Collect(normal).Height;
  EXPECT_NEAR(Collect(super).Height / full, 0.8, 0.07);
  Handle prefs = pwml_NewHandleClear(872);
  PutU32LE(*prefs + 4, 8);
  // The old handle is put back before the new one is disposed, so the preferences never refer to a
  // disposed handle.
  Handle old = SetPrefsHandle(prefs);
  EXPECT_EQ(SuperscriptPercentage(), 100);
  EXPECT_NEAR(Collect(super).Height / full, 1.0, 0.01);
  SetPrefsHandle(old);
  pwml_DisposeHandle(prefs);
  EXPECT_EQ(SuperscriptPercentage(), 80);
}

TEST_F(TextGdip, FacesThatCannotBeDrawnAsStringsDrawAsOutlines) {
  struct Row {
    int16_t font;
    bool outlines;
  };
  for (const Row& row : {Row{1, false}, Row{50, true}, Row{51, true}, Row{52, true}}) {
    SCOPED_TRACE(row.font);
    image_.fill(Qt::white);
    const int16_t i = AddText({{kRunFirst, u"Text", 1}}, row.font);
    ASSERT_EQ(DrawTextObject(port_, At(i)), 1);
    EXPECT_EQ(LastTextDrawUsedOutlines(), row.outlines);
    EXPECT_GT(ChangedPixels(), 20);
    FreeObjectRecord(list_, i);
  }
}

TEST_F(TextGdip, AShearedTextIsDrawnAsOutlinesOnlyWhileADeviceIsRendered) {
  struct Row {
    TextBoxRoutine transform;
    bool device;
    bool outlines;
  };
  // Outlines need both the shear and the device: the second row drops the device and the third the
  // transform, and each falls back to strings.
  for (const Row& row : {Row{Sheared, true, true}, Row{Sheared, false, false}, Row{nullptr, true, false}}) {
    const int16_t i = AddText({{kRunFirst, u"Slant", 1}});
    At(i)->flags |= kObjFreeTransform;
    At(i)->rotation = 190;
    SetTextBoxRoutines(TextBoxRoutines{nullptr, row.transform});
    GetRenderFlags().pointUnitRender = row.device;
    ASSERT_EQ(DrawTextObject(port_, At(i)), 1);
    EXPECT_EQ(LastTextDrawUsedOutlines(), row.outlines);
    FreeObjectRecord(list_, i);
  }
}

TEST_F(TextGdip, TheCollectorGetsOutlinesAndTheBrushAndNothingIsDrawn) {
  const int16_t i = AddText({{kRunFirst, u"Axis", 1}});
  reinterpret_cast<TextStyle*>(At(i)->attributes)->face = 4;  // underlined
  pwgdiplus::Brush* brush = nullptr;
  const pwgdiplus::RectF b = Collect(i, &brush);
  EXPECT_GT(b.Width, 20);
  ASSERT_NE(brush, nullptr);
  ASSERT_EQ(brush->GetType(), pwgdiplus::BrushTypeSolidColor);
  pwgdiplus::Color c;
  static_cast<pwgdiplus::SolidBrush*>(brush)->GetColor(&c);
  EXPECT_EQ(c.GetValue(), 0xFF000000u);
  delete brush;
  // The outlines went only into the path, so the image is still blank.
  EXPECT_EQ(ChangedPixels(), 0);
}

// A text's background is its own fill (pattern styleByte11, colour styleByte10), whatever its font
// number: a later font used to give every label a patterned box.
TEST_F(TextGdip, TheBackgroundIsTheTextsOwnFillNotItsFontNumber) {
  Faces()[23] = u"Arial";
  struct Case {
    const char* name;
    int16_t font;
    int8_t size;
    uint8_t pattern;
    bool boxed;
  } cases[] = {
      {"no fill", 23, 18, 1, false},
      {"pattern 0 paints nothing", 23, 18, 0, false},
      // Read as a shape's block, font 23 was a hatch and size 0 its colour: black here.
      {"no fill whatever the font and size", 23, 0, 0, false},
      {"solid in colour 0 (black here)", 23, 18, 3, true},
      {"the first font, solid", 1, 18, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image_.fill(Qt::white);
    const int16_t i = AddText({{kRunFirst, u"12", 1}}, c.font);
    auto* style = reinterpret_cast<TextStyle*>(At(i)->attributes);
    style->size = c.size;
    // Patterns 0 and 1 leave the box unpainted and 3 fills it, with the colour at 0 in all five
    // cases, so the pattern alone decides.
    style->styleByte11 = c.pattern;
    style->styleByte10 = 0;
    ASSERT_EQ(DrawTextObject(port_, At(i)), 1);
    // The box's right end lies far beyond the two digits.
    EXPECT_EQ(!IsWhite(200, 40), c.boxed);
    FreeObjectRecord(list_, i);
  }
}

TEST_F(TextGdip, NothingIsDrawnWithoutAContextOrARecord) {
  const int16_t i = AddText({{kRunFirst, u"Gone", 1}});
  // The context is put back after the first check, so that the next failure can only come from the
  // deleted record.
  const uint32_t dc = Record()->currentDC;
  Record()->currentDC = 0;
  EXPECT_EQ(DrawTextObject(port_, At(i)), 0);
  Record()->currentDC = dc;
  KeyedStoreDelete(store_, 0, 1);
  EXPECT_EQ(DrawTextObject(port_, At(i)), 0);
  EXPECT_EQ(ChangedPixels(), 0);
  // A record without runs is measured again.
  const std::vector<char> bare = TextRecord({{kRunFirst, u"Again", 1}}, 200);
  // Only the header is kept, with its count of 5 characters, and the run bytes are set to 0, so
  // the text follows the header directly. Each character is added as a low byte and a zero high
  // byte, which holds for plain ASCII like this.
  std::vector<char> noRuns(bare.begin(), bare.begin() + kRunListHeaderSize);
  PutU16LE(noRuns.data() + kRunListRunBytes, 0);
  for (char16_t ch : std::u16string(u"Again")) noRuns.push_back(char(ch)), noRuns.push_back(0);
  ASSERT_EQ(KeyedStorePut(store_, 0, 1, noRuns.data(), int32_t(noRuns.size())), 0);
  EXPECT_EQ(DrawTextObject(port_, At(i)), 1);
  EXPECT_GT(ChangedPixels(), 20);
}

}  // namespace
