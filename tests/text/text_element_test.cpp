/*
 * Exercises the messages a styled text object answers, from font walks and turning to editing,
 * style changes, drawing and hit tests. The fixtures stack: one text is flattened into an object,
 * the object goes into a window's list with its text open, and a further layer closes it again and
 * records what its callbacks receive. The object holds its flattened text in data and its open
 * record in data2; editing moves the text from one to the other and back. Callbacks are plain
 * functions, so their recordings live in globals. Records sit in movable handles, so pointers are
 * fetched again after calls that may allocate.
 */
#include "text/styled/text_element.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/font_list.h"
#include "core/pwmessages.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/track_data.h"
#include "core/window_records.h"
#include "platform/bytes.h"
#include "tests/text/layout_fixture.h"
#include "tests/toolbox/quickdraw_fixture.h"
#include "core/current_records.h"
#include "model/doc_record.h"
#include "draw/pen_colour.h"
#include "draw/page_coords.h"
#include "draw/output_flags.h"
#include "model/current_graphics.h"
#include "platform/gdiplus/gdiplus.h"
#include "objects/hit_test.h"
#include "core/window_record.h"
#include "tests/fakes/core/fake_ports.h"
#include "tests/fakes/model/recording_canvas.h"
#include "tests/text/bullet_fixture.h"
#include "text/styled/bullet_text.h"
#include "text/styled/flattened_text.h"
#include "text/styled/object_text.h"
#include "text/styled/styled_edit.h"
#include "platform/input/input.h"
#include "core/utilities.h"
#include "objects/element_text_rect.h"
#include "objects/canvas_text_services.h"
#include "text/rtf/rich_text_object.h"

namespace {

using layouttest::Rec;

// One call as RecordOutput received it; the pointers are kept for comparing with what the test
// sent and are not owned.
struct OutputCall {
  int16_t message;
  GrafPtr port;
  void* data;
};
std::vector<OutputCall> gOutput;
// Answers 7, a value unlike the usual 0 and 1, so a test can tell that the routine's own answer
// came back through the message.
int16_t RecordOutput(int16_t message, GrafPtr port, void* data) {
  gOutput.push_back({message, port, data});
  return 7;
}

// Owns the flattened texts the tests make: a handle pushed on flats_ is freed in TearDown, even
// when an ASSERT leaves the test early.
class TextElementTest : public layouttest::LayoutTest {
 protected:
  void TearDown() override {
    // The handles go before the base fixture tears down what it set up.
    for (Handle h : flats_) pwml_DisposeHandle(h);
    LayoutTest::TearDown();
  }
  // A flattened two-run text: runs in fonts 21 (size 12) and 22 (size 18).
  Handle TwoRunText() {
    // The second run starts at character 6, the 'b', because "plain " takes characters 0 to 5.
    Handle h = Make("plain bigger", 200 * 256, {{0}, {6, 18}});
    auto* runs = reinterpret_cast<StyleRun*>(*SlotHandle(Rec(h).runs));
    // The fonts are written straight into the run block before flattening, so the flat copy is
    // what carries 21 and 22.
    runs[0].font = 21;
    runs[1].font = 22;
    Handle flat = FlattenStyledText(h);
    flats_.push_back(flat);
    return flat;
  }
  // Wraps the flat text in a throwaway object, opens a font list, sends the message and reads back
  // the fonts noted meanwhile. The message's answer goes out through result, which is written even
  // when no list comes back.
  std::vector<int16_t> NotedFonts(Handle flat, int16_t message, int16_t* result) {
    ObjectRecord object{};
    object.data = pwbytes::ToSlot(flat);
    ElementData e{};
    e.record = &object;
    NewFontList();
    *result = TextElementMessage(message, port_, &e);
    Handle list = FinishFontList();
    std::vector<int16_t> fonts;
    // No list counts as no fonts, so callers can test for an empty vector in both cases.
    if (!list) return fonts;
    // An entry is 8 bytes with the font number in its first two. The bound leaves out a partial
    // entry at the end: a 16-byte handle gives entries at 0 and 8.
    for (int32_t at = 0; at + 8 <= pwml_GetHandleSize(list); at += 8)
      fonts.push_back(pwbytes::GetI16LE(*list + at));
    pwml_DisposeHandle(list);
    return fonts;
  }
  std::vector<Handle> flats_;
};

// Both font messages must note the run fonts in order and answer 1 for a sound text; for a damaged
// header they must note nothing and answer 0, and a remap must leave the bytes alone.
TEST_F(TextElementTest, FontWalksReadStoredRunsAndSkipCraftedText) {
  Handle flat = TwoRunText();
  for (int16_t message : {kObjMsgFontsUsed, kObjMsgFontsUsedAll}) {
    int16_t result = 0;
    EXPECT_EQ(NotedFonts(flat, message, &result), (std::vector<int16_t>{21, 22}));
    EXPECT_EQ(result, 1);
  }
  // Crafted headers: the run count past the run block, the run block past the handle, a
  // negative block, an unknown version.
  const int32_t size = pwml_GetHandleSize(flat);
  // Each row damages one field: offset is where it lies in the flat text, value what goes there,
  // and wide whether it takes four bytes.
  const struct {
    int32_t offset;
    int32_t value;
    bool wide;
  } crafts[] = {{28 + 88, 500, false}, {12, size * 4, true}, {16, -24, true}, {0, 9, false}};
  for (const auto& c : crafts) {
    // A fresh copy for each row keeps one damaged field from hiding another, and leaves the sound
    // text as it was.
    Handle bad = pwml_NewHandle(size);
    std::memcpy(*bad, *flat, size_t(size));
    flats_.push_back(bad);
    auto* bytes = reinterpret_cast<uint8_t*>(*bad);
    // Three widths are written: one byte at offset 0, four little-endian bytes at 12 and 16, and
    // two at 116 for the run count.
    if (c.offset == 0)
      bytes[0] = uint8_t(c.value);
    else if (c.wide)
      pwbytes::PutU32LE(bytes + c.offset, uint32_t(c.value));
    else
      pwbytes::PutU16LE(bytes + c.offset, uint16_t(c.value));
    // Starts at 1, so the expected 0 must come from the message and not from the initial value.
    int16_t result = 1;
    EXPECT_TRUE(NotedFonts(bad, kObjMsgFontsUsed, &result).empty()) << c.offset;
    EXPECT_EQ(result, 0) << c.offset;
    // The walk may move the handle: its bytes are read again.
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(*bad), reinterpret_cast<uint8_t*>(*bad) + size);
    ObjectRecord object{};
    object.data = pwbytes::ToSlot(bad);
    ElementData e{};
    e.record = &object;
    EXPECT_EQ(TextElementMessage(kObjMsgRemapFonts, port_, &e), 0) << c.offset;
    EXPECT_EQ(std::memcmp(before.data(), *bad, size_t(size)), 0) << c.offset;
  }
}

// With no remap table set up, the remap still answers 1 and turns every run's font into the
// application font, which the font walk then reads back from the same flat text.
TEST_F(TextElementTest, RemapWithoutATableGivesTheDefaultFont) {
  Handle flat = TwoRunText();
  ObjectRecord object{};
  object.data = pwbytes::ToSlot(flat);
  ElementData e{};
  e.record = &object;
  EXPECT_EQ(TextElementMessage(kObjMsgRemapFonts, port_, &e), 1);
  int16_t result = 0;
  const std::vector<int16_t> fonts = NotedFonts(flat, kObjMsgFontsUsed, &result);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(fonts.empty());
  for (int16_t f : fonts) EXPECT_EQ(f, pwml_GetAppFont());
}

TEST_F(TextElementTest, OutputMessagesReachTheOutputRoutineUnchanged) {
  ObjectRecord object{};
  ElementData e{};
  e.record = &object;
  EXPECT_EQ(TextElementMessage(kObjMsgPostScript, port_, &e), 0);  // none installed
  // The routine is global, so the one it replaces is kept and put back before the first ASSERT can
  // leave the test.
  const ObjectProc previous = SetTextOutputRoutine(RecordOutput);
  gOutput.clear();
  EXPECT_EQ(TextElementMessage(kObjMsgPostScript, port_, &e), 7);
  EXPECT_EQ(TextElementMessage(kObjMsgPDF, port_, &e), 7);
  SetTextOutputRoutine(previous);
  ASSERT_EQ(gOutput.size(), 2u);
  EXPECT_EQ(gOutput[0].message, kObjMsgPostScript);
  EXPECT_EQ(gOutput[1].message, kObjMsgPDF);
  for (const OutputCall& c : gOutput) {
    EXPECT_EQ(c.port, port_);
    // The routine must get the caller's own element block, so the address is compared and not the
    // contents.
    EXPECT_EQ(c.data, &e);
  }
}

// A text object 100 points wide and 20 high at (40, 40) points on a port of its own.
class TextObjectTest : public TextElementTest {
 protected:
  // Builds the object in dependency order: the port and its window record first, then the text
  // laid out on that port, then the flat copy that object_ carries.
  void SetUp() override {
    TextElementTest::SetUp();
    port_ = NewPort(Rect{0, 0, 200, 200});
    WindowRecord* w = AttachWindowRecord(port_);
    w->subViewRect = w->contentRect = Rect{0, 0, 200, 200};
    pwml_MacSetPort(port_);
    Handle h = Make("HHHH HHHH", 100 * 256);
    // The text's own box is cut to 20 points before flattening, so the stored text agrees with the
    // height of the object's frame.
    Rec(h).boxRect.bottom = Rec(h).textRect.bottom = 20 * 256;
    flat_ = FlattenStyledText(h);
    // The sides are top, left, bottom, right in 256ths of a point: 40 to 60 down is 20 points
    // high, 40 to 140 across is 100 points wide.
    object_.bounds = object_.geometry = LRect{40 * 256, 40 * 256, 60 * 256, 140 * 256};
    object_.attributes[0] = object_.attributes[1] = 1;  // no fill, no frame
    object_.data = pwbytes::ToSlot(flat_);
    // e_ points at object_, and both are members, so the pointer holds for the whole test.
    e_.port = port_;
    e_.record = &object_;
  }
  // Frees what object_.data holds now and not flat_, since a message may have replaced the stored
  // text. A derived fixture that hands the text to a list sets data to 0, and the validity check
  // then skips it.
  void TearDown() override {
    Handle data = pwbytes::FromSlot<char*>(object_.data);
    if (IsValidHandle(data)) pwml_DisposeHandle(data);
    TextElementTest::TearDown();
  }
  // The rotation code travels in the element's word field. A code can build on the object's
  // current angle, so the order of calls matters.
  int16_t Rotate(int16_t code) {
    e_.word = code;
    return TextElementMessage(kObjMsgRotate, port_, &e_);
  }
  Handle flat_ = nullptr;
  ObjectRecord object_{};
  ElementData e_{};
};

TEST_F(TextObjectTest, RotationCodesTurnTheFrame) {
  // The steps run on one object and add up: code 0 adds a quarter turn (0 to 90 to 180), code 1
  // takes one off (180 to 90), and codes from 100 set the angle outright, so 145 gives 45 and 460
  // gives 360, which is 0.
  const struct {
    int16_t code;
    int16_t angle;
  } steps[] = {{0, 90}, {0, 180}, {1, 90}, {460, 0}, {145, 45}};
  for (const auto& s : steps) {
    ASSERT_EQ(Rotate(s.code), 1) << s.code;
    EXPECT_EQ(object_.rotation, s.angle) << s.code;
    // Of the two frame flags in 0x42, 0x40 must be on and 0x02 off after each step, even the one
    // that brings the angle back to 0.
    EXPECT_EQ(object_.flags & 0x42, 0x40u) << s.code;
    LRect frame{};
    GetElementTextRect(&object_, &frame);
    EXPECT_EQ(frame.right - frame.left, 100 * 256) << s.code;  // the unturned frame is kept
    EXPECT_EQ(frame.bottom - frame.top, 20 * 256) << s.code;
  }
  // The whole rectangle is kept so that an ignored code can be shown to move no side.
  const LRect before = object_.bounds;
  EXPECT_EQ(Rotate(50), 1);  // other codes below 100 do nothing
  EXPECT_EQ(object_.rotation, 45);
  EXPECT_EQ(std::memcmp(&before, &object_.bounds, sizeof before), 0);
}

TEST_F(TextObjectTest, QuarterTurnedTextDrawsInsideItsTurnedFrame) {
  ASSERT_EQ(Rotate(0), 1);
  // Turned about its centre (50, 90) points: 20 wide and 100 high.
  EXPECT_EQ(object_.bounds.left, 80 * 256);
  // The frame's 20-point height becomes its width, 90 - 10 = 80 to 90 + 10 = 100 points; its
  // 100-point width becomes its height, 50 - 50 = 0 to 50 + 50 = 100.
  EXPECT_EQ(object_.bounds.right, 100 * 256);
  EXPECT_EQ(object_.bounds.top, 0);
  EXPECT_EQ(object_.bounds.bottom, 100 * 256);
  const auto* world = reinterpret_cast<const CGrafPort*>(port_);
  // On an all-white world a pixel of another colour can only come from the draw that follows.
  qdtest::FillWorld32(world, 0xFFFFFF);
  EXPECT_EQ(TextElementMessage(kObjMsgDraw, port_, &object_), 1);
  // The limits start outside the 200-pixel world, so the first inked pixel sets all four; if none
  // is found, right stays -1 and the check below stops the test.
  int left = 1000, right = -1, top = 1000, bottom = -1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (qdtest::Pixel32(world, x, y) != 0xFFFFFF) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "nothing drawn";
  // 4/3 pixels to the point.
  EXPECT_GE(left, 80 * 4 / 3 - 1);
  // 100 * 4 / 3 is 133 in whole numbers; the extra pixel allows for rounding at the edge.
  EXPECT_LE(right, 100 * 4 / 3 + 1);
  EXPECT_GE(top, 0);
  EXPECT_LE(bottom, 100 * 4 / 3 + 1);
  // A line of text is wider than it is high, so ink that is taller than wide shows that the
  // letters were turned and not just clipped to the narrow frame.
  EXPECT_GT(bottom - top, right - left);
}

// Creating a text from a click or a thin drag must give it a workable size, add it to the window's
// object list and leave it open as a rich text.
TEST_F(TextObjectTest, ClicksAndNarrowDragsMakeUsableBoxes) {
  Handle list = nullptr;
  ASSERT_EQ(NewObjectList(&list), 1);
  // The create message adds its record to the list of the port's window, so that list must be in
  // place first.
  pwbytes::PutSlot(&WindowRecordOf(GetPortWindowRecord(port_))->objectList, list);
  // In the rows a click has no size, so both sides are filled in. The second drag is 10240 high
  // but only 440 wide: the height stays and the width becomes 76800, or 300 points. The third is
  // 27440 wide and keeps both sides.
  const struct {
    LRect drawn;
    int32_t width, height;
  } cases[] = {
      {{2560, 2560, 2560, 2560}, 64000, 3840},   // a click
      {{2560, 2560, 12800, 3000}, 76800, 10240},  // a narrow drag
      {{2560, 2560, 12800, 30000}, 27440, 10240},
  };
  for (const auto& c : cases) {
    TrackData td{};
    td.element.geometry = c.drawn;
    const int16_t made = TextElementMessage(kObjMsgCreate, port_, &td);
    // The answer is the new record's index plus one, which leaves 0 free to mean that nothing was
    // made.
    ASSERT_GT(made, 0);
    ObjectRecord* r = ObjectRecordAt(list, int16_t(made - 1));
    EXPECT_EQ(r->kind, 34);
    EXPECT_EQ(r->proc, ObjectProcId(TextElementProc));
    EXPECT_EQ(r->geometry.right - r->geometry.left, c.width);
    EXPECT_EQ(r->geometry.bottom - r->geometry.top, c.height);
    EXPECT_EQ(std::memcmp(&r->bounds, &r->geometry, sizeof(LRect)), 0);
    Handle flat = pwbytes::FromSlot<char*>(r->data);
    ASSERT_TRUE(IsValidHandle(flat));
    // Creating begins an edit, so besides the stored text in data there is an open record in
    // data2, and the test must free both.
    Handle open = pwbytes::FromSlot<char*>(r->data2);
    ASSERT_TRUE(IsValidHandle(open));
    EXPECT_TRUE(Rec(open).flags & kStyledRichText);
    // Four points in from each side of the box.
    EXPECT_EQ(Rec(open).textRect.left, r->geometry.left + 1024);
    EXPECT_EQ(Rec(open).textRect.right, r->geometry.right - 1024);
    DisposeStyledText(open);
    pwml_DisposeHandle(flat);
    r = ObjectRecordAt(list, int16_t(made - 1));  // the disposals may move the list
    // Both slots are cleared so that no record still names a freed handle when the list is
    // disposed of.
    r->data = r->data2 = 0;
  }
  // The window lets go of the list before it is freed, as the fixture's teardown still works with
  // this port.
  WindowRecordOf(GetPortWindowRecord(port_))->objectList = 0;
  DisposeObjectList(list, nullptr);
}

TEST(TextStyleMask, ExtraBitsOfTheChangeMask) {
  // In each row the apply bits are kept and 0x100000 is added. Change bit 0x20000000 adds 4,
  // turning 2 into 6. The third row adds a further 0x23FC4 to 0x13, while the last, with
  // 0x40000000 alone and nothing to apply, adds nothing more.
  const struct {
    uint32_t change, apply, expected;
  } cases[] = {
      {0x200, 0x2, 0x100002},
      {0x20000200, 0x2, 0x100006},
      {0x40400000, 0x13, 0x123FD7},
      {0x40000000, 0x0, 0x100000},
  };
  for (const auto& c : cases) EXPECT_EQ(TextStyleApplyMask(c.change, c.apply), c.expected) << std::hex << c.change;
}

// A size change on an open text must grow the object's frame and the text's rectangle together,
// and repeating the same size must change nothing.
TEST_F(TextObjectTest, ALargerSizeGrowsTheOpenFrameByTheNewHeight) {
  Handle open = OpenObjectText(port_, &object_, true);
  ASSERT_NE(open, nullptr);
  // With data2 set, the style message works on this open record; the test keeps ownership and
  // clears the slot before disposing of it.
  object_.data2 = HandleSlot(open);
  Rec(open).selStart = 0;
  // textLength is one more than the characters typed, so a selection of the whole text ends at
  // textLength - 1, here 9 of 10.
  Rec(open).selEnd = Rec(open).textLength - 1;
  const int32_t frameBefore = object_.geometry.bottom - object_.geometry.top;
  const int32_t textBefore = Rec(open).textRect.bottom;
  AttributeChangeBlock b{};
  b.record = &object_;
  b.mask = 0x200;  // size
  TextStyle style{};
  style.font = kArialFontNumber;
  style.size = 36;
  std::memcpy(b.block, &style, sizeof style);
  EXPECT_EQ(TextElementMessage(kObjMsgSetTextStyle, port_, &b), 1);
  // The frame must hold the text's height plus the object's vertical origin, measured after the
  // change.
  const int32_t needed = GetStyledTextHeight(open) + object_.origin.v;
  EXPECT_GT(needed, frameBefore);
  // The frame gets 512 beyond what the text needs, which is two points of room.
  EXPECT_EQ(object_.geometry.bottom - object_.geometry.top, needed + 512);
  EXPECT_EQ(object_.bounds.bottom, object_.geometry.bottom);
  // The text rectangle grows by the frame's own growth: the new height, needed + 512, less
  // frameBefore.
  EXPECT_EQ(Rec(open).textRect.bottom - textBefore, needed - frameBefore + 512);
  // Fitting without always keeps a frame taller than its text; with always it comes back to the
  // text plus 512.
  object_.geometry.bottom = object_.bounds.bottom += 10000;
  EXPECT_FALSE(FitTextObjectHeight(port_, &object_, false));
  EXPECT_TRUE(FitTextObjectHeight(port_, &object_, true));
  EXPECT_EQ(object_.bounds.bottom - object_.bounds.top, needed + 512);
  // The same size again changes no height and the frame stays.
  const LRect grown = object_.geometry;
  EXPECT_EQ(TextElementMessage(kObjMsgSetTextStyle, port_, &b), 0);
  EXPECT_EQ(object_.geometry.bottom, grown.bottom);
  object_.data2 = 0;
  DisposeStyledText(open);
}

// The provider takes a port and nothing else, so the table it hands out must be reachable as a
// global.
CTabHandle gEditTable = nullptr;
CTabHandle EditTable(GrafPtr) { return gEditTable; }

TEST_F(TextObjectTest, HardToSeeTextGetsTheInvertedBackground) {
  // By index: 0 white, 1 black, 2 a light gray, 3 blue. The text colours and expected backgrounds
  // below are these indexes.
  const RGBColor colours[] = {{0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0}, {0xF000, 0xF000, 0xF000}, {0, 0, 0xFFFF}};
  // An 8-byte header and four 8-byte entries; ctSize then holds the last index, 3, and not the
  // count.
  gEditTable = reinterpret_cast<CTabHandle>(pwml_NewHandleClear(8 + 8 * 4));
  (*gEditTable)->ctSize = 3;
  for (int16_t i = 0; i < 4; ++i) (*gEditTable)->ctTable[i] = ColorSpec{i, colours[i]};
  const DocColorTableProvider previous = SetDocColorTableProvider(EditTable);
  Handle open = OpenObjectText(port_, &object_, true);
  ASSERT_NE(open, nullptr);
  // back is the expected background index, or -1 for none. Light gray 0xF000 inverts to 0x0FFF,
  // nearest black. Blue inverts to yellow, which differs from white by 0xFFFF in blue, but from
  // the light gray by 0xF000 in blue and 0x0FFF in the others, a smaller sum of squares.
  const struct {
    uint8_t fill, fillColour, fillBack;
    int16_t text;
    int16_t back;
  } cases[] = {
      {1, 3, 5, 2, 1},   // light text: the inverted light gray is nearest black
      {1, 3, 5, 1, -1},  // dark text on another colour
      {1, 3, 5, 3, 2},   // the text in the fill colour: inverted blue is nearest the light gray
      {1, 1, 0, 2, -1},  // that frame never counts
      {4, 3, 5, 2, -1},  // a filled frame
  };
  for (const auto& c : cases) {
    object_.attributes[0] = c.fill;
    object_.attributes[2] = c.fillColour;
    object_.attributes[4] = c.fillBack;
    // The text's colour is taken from its run, so the first run of the open record is recoloured
    // for each row.
    reinterpret_cast<StyleRun*>(*SlotHandle(Rec(open).runs))->colorIndex = c.text;
    // Starts at zero, so the last check shows that nothing was written when no background is
    // needed.
    uint8_t attributes[32] = {};
    EXPECT_EQ(ApplyEditColours(&object_, open, attributes), c.back) << int(c.text);
    if (c.back >= 0) {
      EXPECT_EQ(attributes[0], 2);
      EXPECT_EQ(attributes[2], c.text);
      EXPECT_EQ(attributes[4], c.back);
    } else {
      EXPECT_EQ(attributes[0], 0);
    }
  }
  DisposeStyledText(open);
  // The old provider comes back before the table is freed, so nothing can ask for a table that is
  // gone.
  SetDocColorTableProvider(previous);
  pwml_DisposeHandle(reinterpret_cast<Handle>(gEditTable));
  gEditTable = nullptr;
}

int gTitleMessages = 0;
// Stands in as the window's procedure: it counts title changes and answers 0 to everything it
// gets.
int32_t CountTitleMessages(int16_t message, GrafPtr, void*) {
  if (message == kTitleChangedMessage) ++gTitleMessages;
  return 0;
}

// The object above made the port's current element with its text open, in a document.
class OpenTextTest : public TextObjectTest {
 protected:
  // Links the document, list and selection into the window record, moves the object into the list,
  // opens its text and makes it the current element. The parts have to exist before the window
  // record points at them.
  void SetUp() override {
    TextObjectTest::SetUp();
    ResetCurrentRecords();
    doc_ = pwfake::NewFakeDocRecord(&bridge_);
    SetCurrentDocRecord(doc_);
    ASSERT_EQ(NewObjectList(&list_), 1);
    selection_ = pwml_NewHandleClear(sizeof(SelectionRecord));
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_));
    pwbytes::PutSlot(&w->objectList, list_);
    w->selectionRecord = HandleSlot(selection_);
    w->windowProc = WindowProcId(CountTitleMessages);
    w->docRecord = pwbytes::ToSlot(doc_);
    const int16_t i = SetObjectKindAndProc(port_, list_, 34, ObjectProcId(TextElementProc));
    ObjectRecord* r = ObjectRecordAt(list_, i);
    // The assignment below overwrites the whole record, and object_ has no procedure of its own,
    // so the one just set is saved and put back.
    const uint32_t keepProc = r->proc;
    *r = object_;
    r->kind = 34;
    r->proc = keepProc;
    r->flags |= kObjSelected;
    object_.data = 0;  // the list's record owns the text now
    Handle open = OpenObjectText(port_, r, true);
    // Opening the text allocates and may move the list, so the record is fetched again before its
    // data2 is written.
    r = ObjectRecordAt(list_, i);
    r->data2 = HandleSlot(open);
    // The selection's editIndex is what makes this object the current element for messages that do
    // not name one.
    Sel().editIndex = i;
    index_ = i;
    // Cleared last, so that messages sent during the setup do not count.
    gTitleMessages = 0;
  }
  void TearDown() override {
    // Each disposal may move the list: the record is found again after it.
    if (Handle open = pwbytes::FromSlot<char*>(Object()->data2); IsValidHandle(open)) DisposeStyledText(open);
    if (Handle flat = pwbytes::FromSlot<char*>(Object()->data); IsValidHandle(flat)) pwml_DisposeHandle(flat);
    // With both slots at 0, the list can be disposed of without a record naming a freed text.
    Object()->data = Object()->data2 = 0;
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_));
    // The window's links are cut before the list and selection they name are freed.
    w->objectList = w->selectionRecord = w->windowProc = 0;
    DisposeObjectList(list_, nullptr);
    pwml_DisposeHandle(selection_);
    // The document stops being the current one before its handle is disposed of.
    ResetCurrentRecords();
    pwml_DisposeHandle(doc_);
    TextObjectTest::TearDown();
  }
  SelectionRecord& Sel() { return *reinterpret_cast<SelectionRecord*>(*selection_); }
  // Looks the record up on each call. The pointer is good until the list moves, so tests call this
  // again after a message instead of keeping it.
  ObjectRecord* Object() { return ObjectRecordAt(list_, index_); }
  Handle Open() { return pwbytes::FromSlot<char*>(Object()->data2); }
  bool Dirty() { return GetDocFlags(doc_) & kDocDirtyFlag; }
  // For this message the data is the address of a command code and not an element; the text
  // concerned is the current one.
  int16_t Command(int16_t code) { return TextElementMessage(kObjMsgClick, port_, &code); }

  pwfake::RecordingDocBridge bridge_;
  Handle doc_ = nullptr, list_ = nullptr, selection_ = nullptr;
  int16_t index_ = 0;
};

// Select All marks the object as edited but leaves the document clean, and so does Copy; Cut
// removes text and is the first to set the dirty flag.
TEST_F(OpenTextTest, CommandsSelectAllAndDirtyTheDocumentOnlyWhenTheyChangeIt) {
  EXPECT_EQ(Command(kTextSelectAll), 1);
  EXPECT_EQ(Rec(Open()).selStart, 0);
  EXPECT_EQ(Rec(Open()).selEnd, Rec(Open()).textLength - 1);
  EXPECT_TRUE(Object()->flags & kObjTextEdited);
  EXPECT_EQ(Command(kTextCopy), 1);
  EXPECT_FALSE(Dirty());
  EXPECT_EQ(Command(kTextCut), 1);
  EXPECT_TRUE(Dirty());
}

TEST_F(OpenTextTest, EnterEndsEditingAndClosesTheText) {
  // Enter closes the text, so the second pass opens it again, this time as kind 120, whose closing
  // is expected to send the title message.
  for (bool title : {false, true}) {
    if (title) {
      Object()->kind = 120;
      // In C++17 the right side of an assignment is evaluated first, so the record on the left is
      // looked up after the open that may move the list.
      Object()->data2 = HandleSlot(OpenObjectText(port_, Object(), true));
      Sel().editIndex = index_;
    }
    Handle before = pwbytes::FromSlot<char*>(Object()->data);
    TextKeyBlock key{kEnterKey, 0, 0};
    EXPECT_EQ(TextElementMessage(kObjMsgKey, port_, &key), 1);
    EXPECT_EQ(Object()->data2, 0u);
    EXPECT_EQ(Sel().editIndex, -1);
    // Ending the edit flattens the text anew, so the object ends up with a different stored
    // handle.
    EXPECT_NE(pwbytes::FromSlot<char*>(Object()->data), before);
    EXPECT_FALSE(Object()->flags & kObjSelected);
    // The count runs over both passes: still 0 after the plain text, 1 after the title.
    EXPECT_EQ(gTitleMessages, title ? 1 : 0);
    // The closed text keeps its words.
    Handle back = OpenObjectText(port_, Object(), false);
    ASSERT_NE(back, nullptr);
    // Ten for "HHHH HHHH": nine characters and the one extra that textLength counts.
    EXPECT_EQ(Rec(back).textLength, 10);
    DisposeStyledText(back);
  }
}

std::vector<int16_t> gOwnMessages;
// Notes the message and passes it on unchanged, so the object behaves as it would with the usual
// procedure.
int16_t RecordingTextProc(int16_t message, GrafPtr port, void* data) {
  gOwnMessages.push_back(message);
  return TextElementMessage(message, port, data);
}
// One call to the highlight sink: the open record and whether its highlight is shown (1) or hidden
// (0).
struct HighlightCall {
  Handle record;
  int16_t show;
};
std::vector<HighlightCall> gHighlights;
// A rich text's procedure that notes the messages that reach it.
int16_t RecordingRich(int16_t message, GrafPtr port, void* data) {
  gOwnMessages.push_back(message);
  return RichTextObjectProc(message, port, data);
}
void RecordHighlight(Handle record, int16_t show) { gHighlights.push_back({record, show}); }
std::vector<int16_t> gRegenerated;
bool RecordRegeneration(GrafPtr, int16_t chartId) {
  gRegenerated.push_back(chartId);
  // Regenerating must run with the regenerate-on-edit switch off; the callback is the one place
  // where that can be seen.
  EXPECT_FALSE(GetRegenerateOnEdit());
  return true;
}

// The object of OpenTextTest closed again, with a procedure that notes what reaches it; the
// list is never locked, so every message must find its record again after allocating.
class EditingTest : public OpenTextTest {
 protected:
  // Undoes the open edit left by the base fixture, swaps in the recording procedure, empties the
  // recordings and installs the two callbacks, so each test starts from a closed text.
  void SetUp() override {
    OpenTextTest::SetUp();
    DisposeStyledText(Open());
    Object()->data2 = 0;
    Object()->flags &= ~kObjSelected;
    Object()->proc = ObjectProcId(RecordingTextProc);
    // -1 in editIndex means no current element, and -1 in chartId no chart.
    Sel().editIndex = -1;
    Sel().chartId = -1;
    gOwnMessages.clear();
    gHighlights.clear();
    gRegenerated.clear();
    previousSink_ = SetTextHighlightSink(RecordHighlight);
    previousRegenerator_ = SetTextChartRegenerator(RecordRegeneration);
  }
  // The callbacks go back first, so the base teardown's disposals run with the previous ones.
  void TearDown() override {
    SetTextHighlightSink(previousSink_);
    SetTextChartRegenerator(previousRegenerator_);
    OpenTextTest::TearDown();
  }
  // Built anew for each message because it carries a record pointer that goes stale when the list
  // moves.
  ElementData Element() {
    ElementData e{};
    e.port = port_;
    e.list = list_;
    e.index = index_;
    e.record = Object();
    e.proc = RecordingTextProc;
    return e;
  }
  int16_t Send(int16_t message) {
    ElementData e = Element();
    return TextElementMessage(message, port_, &e);
  }
  // The draw message carries the record alone, in a list the drawing loop keeps locked.
  int16_t Draw() {
    // The state is saved and restored rather than simply unlocked, so a list that was already
    // locked stays so.
    const SInt8 state = pwml_HGetState(list_);
    pwml_HLock(list_);
    const int16_t result = TextElementMessage(kObjMsgDraw, port_, Object());
    pwml_HSetState(list_, state);
    return result;
  }
  int16_t Begin() { return Send(kObjMsgOpenForEditing); }
  // The unhilite message is what ends an edit: it stores the open text and clears data2.
  int16_t End() { return Send(kObjMsgUnhilite); }
  // Returns a copy, which can be kept across messages that move the list.
  LRect Bounds() { return Object()->bounds; }
  static int32_t Width(const LRect& r) { return r.right - r.left; }
  static int32_t Height(const LRect& r) { return r.bottom - r.top; }

  TextHighlightSink previousSink_ = nullptr;
  TextChartRegenerator previousRegenerator_ = nullptr;
};

// Follows one edit through: opening, the highlight going on and off with the window, storing and
// closing, and then the same messages with nothing open.
TEST_F(EditingTest, BeginningAndEndingAnEditOpenAndCloseTheTextAndTellTheObject) {
  ASSERT_EQ(Begin(), 1);
  Handle open = Open();
  ASSERT_TRUE(IsValidHandle(open));
  EXPECT_TRUE(Object()->flags & kObjSelected);
  EXPECT_EQ(Sel().editIndex, index_);
  EXPECT_EQ(pwbytes::FromSlot<char*>(Sel().editList), list_);
  EXPECT_EQ(Rec(open).textLength, 10);
  EXPECT_EQ(Rec(open).textRect.left, Object()->bounds.left);  // placed on the page
  ASSERT_EQ(gHighlights.size(), 1u);
  EXPECT_EQ(gHighlights[0].record, open);
  EXPECT_EQ(gHighlights[0].show, 1);
  // Beginning the edit sends the object's own procedure the table selection message and no other.
  EXPECT_EQ(gOwnMessages, (std::vector<int16_t>{kObjMsgTableSelection}));
  // Activation shows and deactivation hides the open text's highlight.
  EXPECT_EQ(Send(kObjMsgActivate), 1);
  EXPECT_EQ(Send(kObjMsgDeactivate), 1);
  ASSERT_EQ(gHighlights.size(), 3u);
  EXPECT_EQ(gHighlights[1].show, 1);
  EXPECT_EQ(gHighlights[2].show, 0);

  Handle before = pwbytes::FromSlot<char*>(Object()->data);
  ASSERT_EQ(End(), 1);
  EXPECT_EQ(Object()->data2, 0u);
  EXPECT_NE(pwbytes::FromSlot<char*>(Object()->data), before);
  EXPECT_EQ(Sel().editIndex, -1);
  EXPECT_FALSE(Object()->flags & kObjSelected);
  // One from beginning the edit and one from ending it; other messages may arrive at the end, so
  // this kind alone is counted.
  EXPECT_EQ(std::count(gOwnMessages.begin(), gOwnMessages.end(), kObjMsgTableSelection), 2);
  EXPECT_EQ(gHighlights.back().show, 0);
  // Without a current element the editing messages change nothing.
  EXPECT_EQ(Send(kObjMsgActivate), 0);
  EXPECT_EQ(Send(kObjMsgIdle), 0);
  // The point lies one point inside the frame, so the answer 0 comes from there being no current
  // element and not from a miss.
  TextClickBlock click{{Object()->bounds.top + 256, Object()->bounds.left + 256}, 0};
  EXPECT_EQ(TextElementMessage(kObjMsgTextProperty, port_, &click), 0);
  EXPECT_TRUE(gRegenerated.empty());  // the text was not edited
}

TEST_F(EditingTest, AQuarterTurnIsEditedUnturnedAndGivenBack) {
  // The two bits of 0xC0000 hold the turn. The first two values swap width and height; with
  // 0xC0000 the bounds keep the frame's proportions.
  const struct {
    uint32_t turn;
    bool upright;  // the turned bounds are as wide as the frame
  } cases[] = {{0x40000, false}, {0x80000, false}, {0xC0000, true}};
  const LRect frame = Bounds();  // 100 x 20 points
  for (const auto& c : cases) {
    // The object as a turned one stands: its bounds turned about the frame's centre.
    Object()->flags |= c.turn | kElementRotatedFrame | kElementRotatedFrameOff;
    // With the turn flags on, GetElementTextRect turns the bounds about their centre: 100 x 20
    // points comes out as 20 x 100 for the first two turns.
    LRect turned = frame;
    GetElementTextRect(Object(), &turned);
    Object()->bounds = Object()->geometry = turned;
    ASSERT_EQ(Begin(), 1) << c.turn;
    // During the edit neither the turn bits nor the two frame flags may be set, as the text is
    // laid out upright.
    EXPECT_EQ(Object()->flags & 0xC0042, 0u) << c.turn;
    EXPECT_EQ(Width(Bounds()), Width(frame)) << c.turn;  // edited unturned
    EXPECT_EQ(Height(Bounds()), Height(frame)) << c.turn;
    ASSERT_EQ(End(), 1) << c.turn;
    // Ending the edit puts back exactly the flags that beginning it took away.
    EXPECT_EQ(Object()->flags & 0xC0042, c.turn | 0x42) << c.turn;
    // The frame fits its one line again, turned back.
    const int32_t across = c.upright ? Width(Bounds()) : Height(Bounds());
    EXPECT_EQ(across, Width(frame)) << c.turn;
    EXPECT_EQ(std::memcmp(&Object()->bounds, &Object()->geometry, sizeof(LRect)), 0) << c.turn;
    // The record made only to park the turn is not stored with the text.
    Handle stored = OpenObjectText(port_, Object(), false);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Rec(stored).extraData, 0u) << c.turn;
    DisposeStyledText(stored);
    // Flags and frame are reset so the next turn starts from the upright object.
    Object()->flags &= ~0xC0042u;
    Object()->bounds = Object()->geometry = frame;
  }
}

// A turn by a free angle is undone for the edit like a quarter turn, but its angle, frame and
// flags are kept in the open record's extra data until the edit ends.
TEST_F(EditingTest, ATurnedFrameIsEditedUnturnedWithItsFlagsParkedInItsRecord) {
  const LRect frame = Bounds();
  ElementData e = Element();
  e.word = 130;  // 30 degrees
  ASSERT_EQ(TextElementMessage(kObjMsgRotate, port_, &e), 1);
  ASSERT_EQ(Object()->flags & 0x42, 0x40u);
  ASSERT_EQ(Begin(), 1);
  EXPECT_EQ(Object()->flags & 0xC0042, 0u);
  // The bounds during the edit are byte for byte the frame from before the rotation, not a rounded
  // turn back.
  EXPECT_EQ(std::memcmp(&Object()->bounds, &frame, sizeof frame), 0);
  Handle extra = SlotHandle(Rec(Open()).extraData);
  ASSERT_TRUE(IsValidHandle(extra));
  const RotatedFrameRecord parked = ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*extra));
  const int16_t angle = parked.angle;  // a copy: the record is packed
  EXPECT_EQ(angle, 30);
  // The parked flags keep the object's 0x40, have 0x02 off, and carry 0x04 as well, a bit that the
  // checks on the object's flags leave out.
  EXPECT_EQ(parked.flags & 0xC0046, 0x44u);
  EXPECT_EQ(std::memcmp(&parked.frame, &frame, sizeof frame), 0);
  ASSERT_EQ(End(), 1);
  EXPECT_EQ(Object()->flags & 0xC0042, 0x40u);
}

TEST_F(EditingTest, AnEditedChartTextRegeneratesItsChartWhenItsEditEnds) {
  // Regenerating takes both a chart id and an edited text; the rows drop one condition at a time.
  const struct {
    int16_t chart;
    bool edited;
    std::vector<int16_t> regenerated;
  } cases[] = {{7, true, {7}}, {7, false, {}}, {-1, true, {}}};
  for (const auto& c : cases) {
    gRegenerated.clear();
    // Switched on before each row because beginning an edit switches it off, as checked next.
    SetRegenerateOnEdit(true);
    ASSERT_EQ(Begin(), 1);
    EXPECT_FALSE(GetRegenerateOnEdit());
    Sel().chartId = c.chart;
    if (c.edited) {
      // Select All sets the edited flag without changing a character, which is enough to count as
      // an edit here.
      EXPECT_EQ(Command(kTextSelectAll), 1);
    }
    ASSERT_EQ(End(), 1);
    EXPECT_EQ(gRegenerated, c.regenerated) << c.chart;
    // The switch comes back on in the row that regenerates; in the others it stays as the edit
    // left it.
    EXPECT_EQ(GetRegenerateOnEdit(), !c.regenerated.empty()) << c.chart;
    // The edited flag outlasts the edit, so it is cleared, or the unedited row after the first
    // would regenerate too.
    Object()->flags &= ~kObjTextEdited;
  }
}

TEST_F(EditingTest, ChartTextArrowsMoveTheCaretAndTypedKeysGoIn) {
  ASSERT_EQ(Begin(), 1);
  const int32_t length = Rec(Open()).textLength;
  const LRect frame = Bounds();
  // Characters 28 to 31 are the arrow keys: they answer 0, add nothing and leave the edited flag
  // off. 'a' answers 1 and adds one character.
  const struct {
    uint8_t character;
    int16_t result;
    bool edited;
    int32_t added;
  } keys[] = {{28, 0, false, 0}, {29, 0, false, 0}, {30, 0, false, 0}, {31, 0, false, 0}, {'a', 1, true, 1}};
  int32_t expected = length;
  for (const auto& k : keys) {
    Object()->flags &= ~kObjTextEdited;
    TextKeyBlock key{k.character, 0, 0};
    EXPECT_EQ(TextElementMessage(kObjMsgTextQuery, port_, &key), k.result) << int(k.character);
    EXPECT_EQ((Object()->flags & kObjTextEdited) != 0, k.edited) << int(k.character);
    expected += k.added;
    EXPECT_EQ(Rec(Open()).textLength, expected) << int(k.character);
  }
  // A key typed into a page text goes in at the caret; the frame is not shrunk.
  const int32_t caret = Rec(Open()).selStart;
  TextKeyBlock key{'b', 0, 0};
  EXPECT_EQ(TextElementMessage(kObjMsgKey, port_, &key), 1);
  EXPECT_EQ(Rec(Open()).textLength, expected + 1);
  EXPECT_EQ(Rec(Open()).selStart, caret + 1);
  EXPECT_EQ((*SlotHandle(Rec(Open()).text))[caret], 'b');
  EXPECT_GE(Height(Bounds()), Height(frame));
  // Enter ends the chart text's edit and answers 0, as no element is current after it.
  TextKeyBlock enter{kEnterKey, 0, 0};
  EXPECT_EQ(TextElementMessage(kObjMsgTextQuery, port_, &enter), 0);
  EXPECT_EQ(Object()->data2, 0u);
  // The same 'b' that went in before is refused now, since no text is open.
  EXPECT_EQ(TextElementMessage(kObjMsgTextQuery, port_, &key), 0);
}

// A plain click at the left edge puts the caret at 0; a Shift click at the right edge keeps 0 as
// the start and moves the end.
TEST_F(EditingTest, AClickInTheOpenTextSetsTheCaretAndShiftExtendsIt) {
  ASSERT_EQ(Begin(), 1);
  const LRect text = Rec(Open()).textRect;
  // Points are vertical first. 512 is two points below the top, well inside the first line.
  TextClickBlock click{{text.top + 512, text.left}, 0};
  EXPECT_EQ(TextElementMessage(kObjMsgTextProperty, port_, &click), 1);
  EXPECT_EQ(Rec(Open()).selStart, 0);
  EXPECT_EQ(Rec(Open()).selEnd, 0);
  click = TextClickBlock{{text.top + 512, text.right}, kModifierShift};
  EXPECT_EQ(TextElementMessage(kObjMsgTextProperty, port_, &click), 1);
  EXPECT_EQ(Rec(Open()).selStart, 0);
  EXPECT_GT(Rec(Open()).selEnd, 0);
  // The end may not take in the one position that textLength counts beyond the typed text.
  EXPECT_LE(Rec(Open()).selEnd, Rec(Open()).textLength - 1);
}

// The object's 40 to 140 points across and 40 to 60 down become pixels at 4/3: x 190 is past the
// right edge at 187, and y 150 is below the bottom at 80.
TEST_F(EditingTest, IdleAnswersWhetherTheMouseIsOverTheText) {
  ASSERT_EQ(Begin(), 1);
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  const struct {
    int x, y;
    int16_t result;
  } cases[] = {{60, 60, 1}, {190, 60, 0}, {60, 150, 0}};  // the text lies at 53-187 x 53-80 pixels
  for (const auto& c : cases) {
    input.SetCursor(c.x, c.y);
    EXPECT_EQ(Send(kObjMsgIdle), c.result) << c.x << "," << c.y;
  }
  // The scripted source is a local object, so it is taken out before it goes out of scope.
  pwinput::InstallSource(nullptr);
}

TEST_F(EditingTest, TheStyleReportHoldsOnlyTheOpenTextsAlignment) {
  AttributeChangeBlock b{};
  b.record = Object();
  // Filled with 0xAB so that the zeros checked below must have been written by the message.
  std::memset(b.block, 0xAB, sizeof b.block);
  EXPECT_EQ(TextElementMessage(kObjMsgGetTextStyle, port_, &b), 1);
  const uint8_t zeros[32] = {};
  EXPECT_EQ(std::memcmp(b.block, zeros, sizeof zeros), 0);  // closed: cleared
  ASSERT_EQ(Begin(), 1);
  RecordOf(Open())->flags |= kStyledAlignCentre;
  std::memset(b.block, 0xAB, sizeof b.block);
  b.record = Object();
  EXPECT_EQ(TextElementMessage(kObjMsgGetTextStyle, port_, &b), 1);
  // Starts at zero and receives the alignment alone, so comparing the whole struct also shows that
  // the report fills in no other field.
  TextStyle expected{};
  GetTextAlignment(Open(), &expected);
  // Were the alignment 0, the comparison below could not tell a filled report from a cleared one.
  EXPECT_NE(expected.align, 0);
  EXPECT_EQ(std::memcmp(b.block, &expected, sizeof expected), 0);
}

// The stored text's record flags rewritten; the record is found again after each allocation.
void SetStoredFlags(GrafPtr port, Handle list, int16_t index, uint16_t set) {
  // Opens the stored text, adds the flags, flattens it again and swaps the result in. Flags are
  // added and not cleared, so a set of 0 just stores the text anew.
  Handle record = OpenObjectText(port, ObjectRecordAt(list, index), false);
  ASSERT_NE(record, nullptr);
  RecordOf(record)->flags |= set;
  Handle flat = FlattenStyledText(record);
  DisposeStyledText(record);
  ASSERT_NE(flat, nullptr);
  // The old text goes after the new one has been made, and the slot is written last through a
  // fresh look-up.
  pwml_DisposeHandle(pwbytes::FromSlot<char*>(ObjectRecordAt(list, index)->data));
  ObjectRecordAt(list, index)->data = pwbytes::ToSlot(flat);
}

// The stored text's height and first run as a fresh open record sees them.
struct StoredText {
  // These defaults are what ReadStoredText returns when the text cannot be opened.
  int32_t height = 0;
  int16_t size = 0;
  uint16_t flags = 0;
  int32_t lineHeight = 0;
  bool hasFrame = false;
  RotatedFrameRecord frame{};
};
StoredText ReadStoredText(GrafPtr port, const ObjectRecord* object) {
  StoredText t;
  Handle record = OpenObjectText(port, object, false);
  if (!record) return t;
  t.height = GetStyledTextHeight(record);
  t.size = reinterpret_cast<const StyleRun*>(*SlotHandle(Rec(record).runs))->size;
  t.flags = Rec(record).flags;
  t.lineHeight = layouttest::Format(record).defaultLineHeight;
  Handle extra = SlotHandle(Rec(record).extraData);
  // The size is checked before reading because ReadRotatedFrame is given bare bytes and no length.
  t.hasFrame = IsValidHandle(extra) && pwml_GetHandleSize(extra) >= 120;
  if (t.hasFrame) t.frame = ReadRotatedFrame(reinterpret_cast<const uint8_t*>(*extra));
  DisposeStyledText(record);
  return t;
}

// Message 27 as the engine sends it: the list locked for the call.
int16_t SendStyle(GrafPtr port, Handle list, int16_t index, uint32_t mask, const TextStyle& style) {
  AttributeChangeBlock b{};
  b.mask = mask;
  std::memcpy(b.block, &style, sizeof style);
  const SInt8 state = pwml_HGetState(list);
  pwml_HLock(list);
  // The address is taken after the lock, so it stays good for the whole message.
  b.record = ObjectRecordAt(list, index);
  const int16_t result = TextElementMessage(kObjMsgSetTextStyle, port, &b);
  pwml_HSetState(list, state);
  return result;
}

// Each row changes the style of a closed text and reads the stored result back. A change that
// needs more height refits the frame, in whichever direction it is turned; one that does not still
// has to be stored.
TEST_F(EditingTest, AStyleChangeOnAClosedTextFitsItsFrameAndStoresIt) {
  const LRect frame = Bounds();  // 100 x 20 points, 12-point text
  TextStyle large{};
  large.font = kArialFontNumber;
  large.size = 36;
  TextStyle same = large;
  same.size = 12;
  TextStyle centred{};
  centred.align = 2;
  const struct {
    const char* name;
    int16_t rotate;  // rotation code sent first, 0 for none
    uint32_t turn;
    uint32_t mask;
    TextStyle style;
    int16_t result;
  } cases[] = {
      {"larger", 0, 0, 0x200, large, 1},
      {"same size", 0, 0, 0x200, same, 0},
      {"alignment", 0, 0, 0x80000, centred, 0},
      {"quarter turn", 0, 0x40042, 0x200, large, 1},
      {"turned 45", 145, 0, 0x200, large, 1},
  };
  // The original is set aside and each row works on a copy, so a size stored by one row does not
  // reach the next.
  Handle original = pwbytes::FromSlot<char*>(Object()->data);
  for (const auto& c : cases) {
    Object()->bounds = Object()->geometry = frame;
    Object()->flags &= ~0xC0042u;
    // Each case starts from the 12-point text.
    Handle copy = pwml_NewHandle(pwml_GetHandleSize(original));
    std::memcpy(*copy, *original, size_t(pwml_GetHandleSize(copy)));
    // Frees the copy left by the previous row. In the first row the slot still holds the original,
    // which must survive.
    if (Object()->data != pwbytes::ToSlot(original)) pwml_DisposeHandle(pwbytes::FromSlot<char*>(Object()->data));
    Object()->data = pwbytes::ToSlot(copy);
    if (c.turn) {
      Object()->flags |= c.turn;
      LRect turned = frame;
      // The turn flags are already on, so this swaps the sides and the row starts from a properly
      // turned object.
      GetElementTextRect(Object(), &turned);
      Object()->bounds = Object()->geometry = turned;
    }
    if (c.rotate) {
      ElementData e = Element();
      e.word = c.rotate;
      ASSERT_EQ(TextElementMessage(kObjMsgRotate, port_, &e), 1) << c.name;
    }
    const LRect before = Bounds();
    // Cleared for each row, as an earlier row may have dirtied the document.
    SetDocFlags(doc_, GetDocFlags(doc_) & ~kDocDirtyFlag);
    EXPECT_EQ(SendStyle(port_, list_, index_, c.mask, c.style), c.result) << c.name;
    const StoredText t = ReadStoredText(port_, Object());
    if (c.mask == 0x200) {
      EXPECT_EQ(t.size, c.style.size) << c.name;
    } else {
      EXPECT_TRUE(t.flags & kStyledAlignCentre) << c.name;
    }
    // An answer of 0 says that the frame kept its place, not that nothing happened: the new size
    // or alignment has been checked above.
    if (!c.result) {
      EXPECT_EQ(std::memcmp(&before, &Object()->bounds, sizeof before), 0) << c.name;
      continue;
    }
    EXPECT_TRUE(Dirty()) << c.name;
    // The default line height is expected to be three points more than the size: 36 + 3 = 39
    // points, or 9984.
    EXPECT_EQ(t.lineHeight, (36 + 3) * 256) << c.name;
    const int32_t fitted = t.height + 512;
    EXPECT_GT(fitted, Height(frame)) << c.name;
    if (c.turn) {
      // In a quarter turn the text's height runs across the page, so the fitted height shows up as
      // the width while the height stays at the frame's 100 points.
      EXPECT_EQ(Width(Bounds()), fitted) << c.name;  // turned: the frame grew sideways
      EXPECT_EQ(Height(Bounds()), Width(frame)) << c.name;
    } else if (c.rotate) {
      ASSERT_TRUE(t.hasFrame) << c.name;
      // Copies: the record is packed.
      const int16_t angle = t.frame.angle;
      const int32_t height = t.frame.height, width = t.frame.width;
      const LPoint corners[4] = {t.frame.corners[0], t.frame.corners[1], t.frame.corners[2], t.frame.corners[3]};
      EXPECT_EQ(angle, 45) << c.name;
      EXPECT_EQ(height, fitted) << c.name;
      EXPECT_EQ(width, Width(frame)) << c.name;
      // The bounds enclose the turned frame, so their top is the smallest vertical value among its
      // four corners.
      const int32_t top = Object()->bounds.top;
      EXPECT_EQ(top, std::min({corners[0].v, corners[1].v, corners[2].v, corners[3].v})) << c.name;
    } else {
      EXPECT_EQ(Height(Bounds()), fitted) << c.name;
      EXPECT_EQ(Width(Bounds()), Width(frame)) << c.name;
    }
    EXPECT_EQ(std::memcmp(&Object()->bounds, &Object()->geometry, sizeof(LRect)), 0) << c.name;
  }
  // The last row's copy is freed and the original goes back, which the fixture's teardown then
  // disposes of.
  pwml_DisposeHandle(pwbytes::FromSlot<char*>(Object()->data));
  Object()->data = pwbytes::ToSlot(original);
}

std::vector<int16_t> gRichMessages;
// Answers 5, so the test can see which messages return the rich text routine's own answer.
int16_t RecordRich(int16_t message, GrafPtr, void*) {
  gRichMessages.push_back(message);
  return 5;
}

// Once the stored text is flagged as rich, style, paragraph, font and draw messages go to the
// installed routine; with none installed they answer 0 and the stored handle stays the same.
TEST_F(EditingTest, RichTextsGoToTheRichTextProcedure) {
  SetStoredFlags(port_, list_, index_, kStyledRichText);
  TextStyle large{};
  large.size = 36;
  Handle before = pwbytes::FromSlot<char*>(Object()->data);
  // None installed (the start installs the renderer's): nothing changes and the paragraph format
  // is not taken.
  const ObjectProc installed = SetRichTextRoutine(nullptr);
  EXPECT_EQ(SendStyle(port_, list_, index_, 0x200, large), 0);
  EXPECT_EQ(pwbytes::FromSlot<char*>(Object()->data), before);
  EXPECT_EQ(Send(kObjMsgRichText), 0);
  SetRichTextRoutine(RecordRich);
  gRichMessages.clear();
  EXPECT_EQ(SendStyle(port_, list_, index_, 0x200, large), 5);
  EXPECT_EQ(Send(kObjMsgRichText), 5);
  EXPECT_EQ(Send(kObjMsgFontsUsed), 5);
  // The routine answered 5, but a draw reports 1 whatever comes back from it.
  EXPECT_EQ(Draw(), 1);
  SetRichTextRoutine(installed);
  EXPECT_EQ(gRichMessages,
            (std::vector<int16_t>{kObjMsgSetTextStyle, kObjMsgRichText, kObjMsgFontsUsed, kObjMsgDraw}));
}

// The stored text bytes of the object's text.
QByteArray StoredTextBytes(GrafPtr port, Handle list, int16_t index) {
  Handle record = OpenObjectText(port, ObjectRecordAt(list, index), false);
  if (!record) return QByteArray();
  Handle text = SlotHandle(RecordOf(record)->text);
  // The bytes are copied out before the record that owns them is disposed of; a missing text gives
  // an empty array.
  QByteArray bytes = text && *text ? QByteArray(*text, RecordOf(record)->textLength) : QByteArray();
  DisposeStyledText(record);
  return bytes;
}

// The start's rich text routine writes a style change and a paragraph format into the RTF that
// the text stores.
TEST_F(EditingTest, ARichTextsStyleChangeAndParagraphFormatAreWrittenIntoItsRTF) {
  const ObjectProc previous = SetRichTextRoutine(RichTextObjectProc);
  SetStoredFlags(port_, list_, index_, kStyledRichText);
  TextStyle bold{};
  bold.face = 1;
  bold.size = 18;
  EXPECT_EQ(SendStyle(port_, list_, index_, 0x800 | 0x200, bold), 1);
  const QByteArray rtf = StoredTextBytes(port_, list_, index_);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.constData();
  // RTF gives font sizes in half points, so 18 points is written as \fs36.
  EXPECT_TRUE(rtf.contains("\\b") && rtf.contains("\\fs36")) << rtf.constData();
  ParagraphFormatMessage message{};
  message.element = Element();
  message.format.cbSize = sizeof(PARAFORMAT2);
  message.format.dwMask = PFM_ALIGNMENT;
  // 3 is centred alignment (PFA_CENTER), which RTF writes as \qc, looked for below.
  message.format.wAlignment = 3;
  const SInt8 state = pwml_HGetState(list_);
  pwml_HLock(list_);
  // The element was filled in before the list was locked, so its record pointer is taken again now
  // that the list cannot move.
  message.element.record = Object();
  EXPECT_EQ(TextElementMessage(kObjMsgRichText, port_, &message), 1);
  pwml_HSetState(list_, state);
  EXPECT_TRUE(StoredTextBytes(port_, list_, index_).contains("\\qc"));
  SetRichTextRoutine(previous);
}

// Opening a rich text for editing hands it to the editor through message 7 to its procedure: a
// closed text stays closed for the editor to open (its stored text untouched), an open one is
// handed over as it is, and without any text the answer is 0.
TEST_F(EditingTest, OpeningARichTextForEditingStartsTheEditorThroughMessage7) {
  SetStoredFlags(port_, list_, index_, kStyledRichText);
  Object()->proc = ObjectProcId(RecordingRich);
  const auto open = [&] {
    ElementData e = Element();
    e.proc = RecordingRich;
    return RichTextObjectProc(kObjMsgOpenForEditing, port_, &e);
  };
  struct Case {
    const char* name;
    bool opened;  // the object's text open before
  };
  for (const Case& c : {Case{"closed", false}, Case{"open", true}}) {
    SCOPED_TRACE(c.name);
    Handle stored = pwbytes::FromSlot<char*>(Object()->data);
    // The closed row passes no record, so the highlight call further down is expected to carry
    // null.
    Handle record = c.opened ? OpenObjectText(port_, Object(), true) : nullptr;
    Object()->data2 = record ? HandleSlot(record) : 0;
    Object()->flags &= ~kObjSelected;
    Sel().editIndex = -1;
    SetRegenerateOnEdit(true);
    gOwnMessages.clear();
    gHighlights.clear();
    EXPECT_EQ(open(), 1);
    EXPECT_TRUE(Object()->flags & kObjSelected);
    EXPECT_FALSE(GetRegenerateOnEdit());
    EXPECT_EQ(Sel().editIndex, index_);
    EXPECT_EQ(gOwnMessages, std::vector<int16_t>{kObjMsgActivate});
    ASSERT_EQ(gHighlights.size(), 1u);
    EXPECT_EQ(gHighlights[0].record, record);
    EXPECT_EQ(gHighlights[0].show, 1);
    // The same handle must still be in place: starting the editor does not store the text again.
    EXPECT_EQ(pwbytes::FromSlot<char*>(Object()->data), stored);
    EXPECT_TRUE(IsValidHandle(stored));
    EXPECT_EQ(SlotHandle(Object()->data2), record);
    if (record) DisposeStyledText(record);
    Object()->data2 = 0;
  }
  // Neither an open record nor a stored text.
  Handle stored = pwbytes::FromSlot<char*>(Object()->data);
  // The stored text is held aside while the object has none, and put back at the end so that the
  // teardown frees it.
  Object()->data = 0;
  gOwnMessages.clear();
  EXPECT_EQ(open(), 0);
  EXPECT_TRUE(gOwnMessages.empty());
  Object()->data = pwbytes::ToSlot(stored);
}

// A rich text with its shadow on draws the shadow first, moved by its offsets, and the text
// itself where it would be without one; the object keeps its offsets.
TEST_F(EditingTest, ARichTextsShadowIsDrawnMovedByItsOffsetsUnderTheText) {
  const ObjectProc previous = SetRichTextRoutine(RichTextObjectProc);
  // The canvas's colours, entry 3 red.
  static CTabHandle table = nullptr;
  // Eight entries, so ctSize is 7. The cleared handle leaves the others black, and red stands out
  // as the shadow.
  table = reinterpret_cast<CTabHandle>(pwml_NewHandleClear(Size(sizeof(ColorTable) + 8 * sizeof(ColorSpec))));
  (*table)->ctSize = 7;
  (*table)->ctTable[3].rgb = RGBColor{0xFFFF, 0, 0};
  // A lambda used as a plain function pointer cannot capture, so the table it returns is a static.
  const DocColorTableProvider previousTable = SetDocColorTableProvider([](GrafPtr) { return table; });
  SetStoredFlags(port_, list_, index_, kStyledRichText);
  TextStyle big{};
  big.size = 36;
  ASSERT_EQ(SendStyle(port_, list_, index_, 0x200, big), 1);
  struct Ink {
    QRect box;
    int count = 0;
    int red = 0;
  };
  auto draw = [&](bool on) {
    // The object's attribute bytes are read as a TextStyle, and that is where the shadow settings
    // live.
    auto* style = reinterpret_cast<TextStyle*>(Object()->attributes);
    style->textShadowOn = on ? 1 : 0;
    style->textShadowColor = 3;
    style->textShadowDx = 6;
    style->textShadowDy = 5;
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    pwgdiplus::Graphics graphics(&image);
    PushCurrentGraphics(&graphics);
    EXPECT_EQ(Draw(), 1);
    PopCurrentGraphics();
    // Pixels with a gray value below 200 count as ink. Pure red has a gray value of 87, so the
    // shadow is counted as well as the black text.
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (const QRgb p = image.pixel(x, y); qGray(p) < 200) {
          ink.box |= QRect(x, y, 1, 1);
          ++ink.count;
          ink.red += qRed(p) > 200 && qGreen(p) < 80;
        }
    return ink;
  };
  const Ink plain = draw(false), shadowed = draw(true);
  ASSERT_GT(plain.count, 50);
  // The shadow moves right and down, so the top left corner of the ink belongs to the text and
  // must not shift.
  EXPECT_EQ(shadowed.box.topLeft(), plain.box.topLeft()) << "the text stays where it is";
  EXPECT_NEAR(shadowed.box.right() - plain.box.right(), 6, 1);
  EXPECT_NEAR(shadowed.box.bottom() - plain.box.bottom(), 5, 1);
  EXPECT_GT(shadowed.count, plain.count);
  EXPECT_EQ(plain.red, 0);
  EXPECT_GT(shadowed.red, 20) << "the shadow is in its colour";
  const auto* style = reinterpret_cast<const TextStyle*>(Object()->attributes);
  // Drawing moves the shadow by these offsets for the pass, so they are checked for having come
  // back unchanged.
  EXPECT_EQ(style->textShadowDx, 6);
  EXPECT_EQ(style->textShadowDy, 5);
  SetDocColorTableProvider(previousTable);
  pwml_DisposeHandle(reinterpret_cast<Handle>(table));
  SetRichTextRoutine(previous);
}

std::vector<uint32_t> Pixels(GrafPtr port) {
  const auto* world = reinterpret_cast<const CGrafPort*>(port);
  std::vector<uint32_t> out;
  // Reads the port from 0, 0 to its right and bottom sides, row by row, so two results can be
  // compared as whole pictures.
  for (int y = 0; y < world->portRect.bottom; ++y)
    for (int x = 0; x < world->portRect.right; ++x) out.push_back(qdtest::Pixel32(world, x, y));
  return out;
}

TEST_F(EditingTest, HandlesAreDrawnUnlessTheTextOrItsListSaysNot) {
  WindowRecordOf(GetPortWindowRecord(port_))->currentDC = uint32_t(uintptr_t(pwml_GetPortHDC(port_)));
  // storedFlags go into the text, chartList into its list's header. Either can suppress the
  // handles, while a turned text still gets them.
  const struct {
    const char* name;
    uint16_t storedFlags;
    uint8_t chartList;
    int16_t rotate;
    bool drawn;
  } cases[] = {
      {"plain", 0, 0, 0, true},
      {"no drawing", 0x20, 0, 0, false},
      {"no handles", 0x8000, 0, 0, false},
      {"chart text", 0, 1, 0, false},
      {"turned", 0, 0, 145, true},
  };
  const LRect frame = Bounds();
  // Keeps the original text's slot; the rows replace it with copies, and it goes back at the end.
  const uint32_t flat = Object()->data;
  for (const auto& c : cases) {
    Handle copy = pwml_NewHandle(pwml_GetHandleSize(pwbytes::FromSlot<char*>(flat)));
    std::memcpy(*copy, *pwbytes::FromSlot<char*>(flat), size_t(pwml_GetHandleSize(copy)));
    Object()->data = pwbytes::ToSlot(copy);
    Object()->flags &= ~0xC0042u;
    Object()->bounds = Object()->geometry = frame;
    // Frees the copy just made and stores another with the flags added, so the slot has to be read
    // again when the row is cleaned up.
    SetStoredFlags(port_, list_, index_, c.storedFlags);
    ObjectListHeaderOf(list_)->hasStores = c.chartList;
    if (c.rotate) {
      ElementData e = Element();
      e.word = c.rotate;
      ASSERT_EQ(TextElementMessage(kObjMsgRotate, port_, &e), 1);
    }
    qdtest::FillWorld32(reinterpret_cast<const CGrafPort*>(port_), 0xFFFFFF);
    const std::vector<uint32_t> blank = Pixels(port_);
    BeginPortDrawing(port_, 0);
    // The answer is 1 whether or not handles appear, so the pixels decide.
    EXPECT_EQ(Send(kObjMsgHilite), 1) << c.name;
    EndPortDrawing();
    EXPECT_EQ(Pixels(port_) != blank, c.drawn) << c.name;
    if (c.rotate) {
      // A handle on each turned corner; a second pass takes them away.
      const StoredText t = ReadStoredText(port_, Object());
      const auto* world = reinterpret_cast<const CGrafPort*>(port_);
      for (const LPoint& corner : t.frame.corners) {
        Point pt{};
        // The corners are page positions, so each is turned into a port pixel before it is looked
        // up.
        LPtToPt(port_, corner, &pt, Point{0, 0});
        EXPECT_NE(qdtest::Pixel32(world, pt.h, pt.v), 0xFFFFFFu) << c.name;
      }
      EXPECT_EQ(Send(kObjMsgHilite), 1);
      EXPECT_EQ(Pixels(port_), blank) << c.name;
    }
    ObjectListHeaderOf(list_)->hasStores = 0;
    pwml_DisposeHandle(pwbytes::FromSlot<char*>(Object()->data));
  }
  Object()->data = flat;
  WindowRecordOf(GetPortWindowRecord(port_))->currentDC = 0;
}

int32_t gZoomAtDraw = 0;
// Serves as the window's procedure and keeps the zoom in force when the text window message
// arrives, which is in the middle of a draw.
int32_t RecordZoom(int16_t message, GrafPtr port, void*) {
  if (message == kTextWindowMessage) gZoomAtDraw = GetWindowZoom(port);
  return 0;
}

int32_t CountNonWhite(GrafPtr port, const Rect& box) {
  const auto* world = reinterpret_cast<const CGrafPort*>(port);
  int32_t n = 0;
  // Bottom and right are left out, as in other rectangles, so boxes that touch do not count a
  // pixel twice.
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) n += qdtest::Pixel32(world, x, y) != 0xFFFFFF;
  return n;
}

TEST_F(EditingTest, PlaceholdersAndSkippedPageObjectsDrawNoText) {
  const auto* world = reinterpret_cast<const CGrafPort*>(port_);
  Rect box{};
  const LRect frame = Bounds();
  LRectToRect(port_, &frame, &box, Point{0, 0});
  const Rect whole{0, 0, 200, 200};
  // The skip mode leaves out kind 120 and not kind 34; flag 0x4000 replaces the text by a gray
  // pattern over the frame.
  const struct {
    const char* name;
    uint16_t kind;
    uint32_t flags;
    int16_t skip;
    bool drawn;
  } cases[] = {
      {"text", 34, 0, 0, true},
      {"page object skipped", 120, 0, -1, false},
      {"text under the skip", 34, 0, -1, true},
      {"placeholder", 34, 0x4000, 0, true},
  };
  for (const auto& c : cases) {
    Object()->kind = c.kind;
    Object()->flags = (Object()->flags & ~0x4000u) | c.flags;
    SetSkipPageObjectsMode(c.skip);
    qdtest::FillWorld32(world, 0xFFFFFF);
    EXPECT_EQ(Draw(), 1) << c.name;
    // Put back right after the draw, because the mode is global and would reach the next row.
    SetSkipPageObjectsMode(0);
    const int32_t inside = CountNonWhite(port_, box);
    EXPECT_EQ(inside > 0, c.drawn) << c.name;
    // One pixel wider on each side, so rounding at the frame's edge does not count as drawing
    // outside it.
    const Rect edge{int16_t(box.top - 1), int16_t(box.left - 1), int16_t(box.bottom + 1), int16_t(box.right + 1)};
    EXPECT_EQ(CountNonWhite(port_, whole), CountNonWhite(port_, edge)) << c.name;  // nothing beyond the frame
    if (c.flags) {
      // The gray pattern: about half of the frame, not the few pixels of a line of text.
      const int32_t area = (box.right - box.left) * (box.bottom - box.top);
      EXPECT_GT(inside, area / 3) << c.name;
      EXPECT_LT(inside, area * 2 / 3) << c.name;
    }
  }
  // A turned placeholder fills its turned outline: the centre, not the corners of its bounds.
  Object()->flags &= ~0x4000u;
  ElementData e = Element();
  e.word = 145;
  ASSERT_EQ(TextElementMessage(kObjMsgRotate, port_, &e), 1);
  Object()->flags |= 0x4000;
  Object()->attributes[2] = 2;
  // Polygons draw through the GDI+ road onto the image current for the drawing, in the
  // document's colours (2 red).
  Handle palette = pwml_NewHandleClear(8 + 3 * 8);
  // ctSize lies at offset 6 of the 8-byte header. Entries take 8 bytes, with an index before the
  // red part, so 8 + 2 * 8 + 2 = 26 is the red of entry 2, the colour that attributes[2] picks.
  pwbytes::PutU16LE(*palette + 6, 2);
  pwbytes::PutU16LE(*palette + 8 + 2 * 8 + 2, 0xFFFF);
  DocRecordOf(doc_)->paletteTable = pwbytes::ToSlot(palette);
  QImage image(200, 200, QImage::Format_ARGB32);
  image.fill(Qt::white);
  pwgdiplus::Graphics graphics(&image);
  PushCurrentGraphics(&graphics);
  WindowRecordOf(GetPortWindowRecord(port_))->currentDC = uint32_t(uintptr_t(pwml_GetPortHDC(port_)));
  qdtest::FillWorld32(world, 0xFFFFFF);
  EXPECT_EQ(Draw(), 1);
  PopCurrentGraphics();
  WindowRecordOf(GetPortWindowRecord(port_))->currentDC = 0;
  // The document drops the palette before the handle is freed.
  DocRecordOf(doc_)->paletteTable = 0;
  pwml_DisposeHandle(palette);
  const LRect turned = Bounds();
  LRectToRect(port_, &turned, &box, Point{0, 0});
  const QRgb white = QColor(Qt::white).rgb();
  EXPECT_NE(image.pixel((box.left + box.right) / 2, (box.top + box.bottom) / 2), white);
  // At 45 degrees the 100 x 20 frame has bounds about 85 points square. Its sides leave at least
  // 14 points (20 / √2) free at each corner, so a pixel just inside the corner stays white.
  EXPECT_EQ(image.pixel(box.left + 1, box.top + 1), white);
  EXPECT_EQ(image.pixel(box.right - 2, box.bottom - 2), white);
  EXPECT_EQ(CountNonWhite(port_, whole), 0);  // no gray rectangle on the port
}

// While printing, the draw must run at 100 to 100 whatever the window's zoom, and the window's own
// 2 to 1 must be back afterwards.
TEST_F(EditingTest, PrintingDrawsAtTheDevicesResolution) {
  WindowRecordOf(GetPortWindowRecord(port_))->windowProc = WindowProcId(RecordZoom);
  const struct {
    int16_t printing;
    int32_t during;
  } cases[] = {{0, MakeZoom(2, 1)}, {1, MakeZoom(100, 100)}};
  for (const auto& c : cases) {
    WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port_));
    w->zoomNumerator = 2;
    w->zoomDenominator = 1;
    GetOutputFlags().printing = c.printing;
    // Set to 0 so that a draw that does not reach the window's procedure cannot pass with the
    // previous row's zoom.
    gZoomAtDraw = 0;
    EXPECT_EQ(Draw(), 1);
    GetOutputFlags().printing = 0;
    EXPECT_EQ(gZoomAtDraw, c.during) << c.printing;
    EXPECT_EQ(GetWindowZoom(port_), MakeZoom(2, 1)) << c.printing;
  }
}

TEST_F(EditingTest, HitTestsUseTheFrame) {
  const LRect frame = Bounds();
  // The first point is 4 points (1024) inside the top left corner; the others lie 16 points (4096)
  // below the frame and to its right.
  const struct {
    LPoint point;
    bool hit;
  } cases[] = {
      {{frame.top + 1024, frame.left + 1024}, true},
      {{frame.bottom + 4096, frame.left + 1024}, false},
      {{frame.top + 1024, frame.right + 4096}, false},
  };
  Object()->attributes[0] = 4;  // filled: the inside counts
  for (const auto& c : cases) {
    ElementData e = Element();
    SetElementPoint(&e, c.point);
    EXPECT_EQ(TextElementMessage(kObjMsgHitTest, port_, &e) != 0, c.hit) << c.point.v << "," << c.point.h;
  }
}

TEST_F(TextElementTest, TextProceduresAreKnown) {
  EXPECT_TRUE(IsTextElementProc(TextElementProc));
  EXPECT_TRUE(IsTextElementProc(BulletTextObjectProc));
  // A real object procedure that is not a text one, to show that the check tells procedures apart
  // and does not merely test for null.
  EXPECT_FALSE(IsTextElementProc(RectObjectProc));
  EXPECT_FALSE(IsTextElementProc(nullptr));
}

// The bullet texts hand what they do not take to the text procedure of the object engine.
class BulletObjectTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // The handler is global, so the previous one is kept and put back before the base teardown.
    savedHandler_ = SetTextElementHandler(TextElementMessage);
  }
  void TearDown() override {
    SetTextElementHandler(savedHandler_);
    EditingTest::TearDown();
  }
  // Calls the bullet procedure directly, whatever procedure the record itself names.
  int16_t Key(uint8_t character, uint16_t modifiers) {
    TextKeyBlock key{character, 0, modifiers};
    return BulletTextObjectProc(kObjMsgKey, port_, &key);
  }
  ObjectProc savedHandler_ = nullptr;
};

TEST_F(BulletObjectTest, CreateMakesABulletTextWithItsLevels) {
  TrackData td{};
  // The drag is 57440 wide and 10240 high.
  td.element.geometry = LRect{2560, 2560, 12800, 60000};
  const int16_t made = BulletTextObjectProc(kObjMsgCreate, port_, &td);
  ASSERT_GT(made, 0);
  const int16_t index = int16_t(made - 1);
  ObjectRecord* r = ObjectRecordAt(list_, index);
  EXPECT_EQ(r->kind, kKindBulletText);
  EXPECT_EQ(r->proc, ObjectProcId(BulletTextObjectProc));
  Handle record = UnflattenStyledText(port_, pwbytes::FromSlot<char*>(r->data));
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(Rec(record).flags & kStyledLevelMode);
  EXPECT_FALSE(Rec(record).flags & kStyledRichText);
  Handle formats = SlotHandle(Rec(record).formats);
  EXPECT_EQ(pwml_GetHandleSize(formats), 416);
  const auto* header = reinterpret_cast<const TextFormatHeader*>(*formats);
  EXPECT_EQ(header->tabCount, 0);
  // 7424 is 29 points.
  EXPECT_EQ(header->leftIndent, 7424);
  EXPECT_EQ(bullettest::EntryLevels(record), (std::vector<int16_t>{0}));
  EXPECT_EQ(layouttest::LinesOf(record)[0].lineFlags, 3) << "the first paragraph's line";
  DisposeStyledText(record);
  // The open text the create began editing is in level mode too.
  Handle open = pwbytes::FromSlot<char*>(ObjectRecordAt(list_, index)->data2);
  ASSERT_TRUE(IsValidHandle(open));
  EXPECT_TRUE(Rec(open).flags & kStyledLevelMode);
  DisposeStyledText(open);
  pwml_DisposeHandle(pwbytes::FromSlot<char*>(ObjectRecordAt(list_, index)->data));
  r = ObjectRecordAt(list_, index);
  // The fixture's teardown frees the texts of its own object and not of this one, so they are
  // disposed of here and the slots cleared.
  r->data = r->data2 = 0;
}

// A level's format set from its block: the bullet character becomes a plain one, the attribute
// only when asked, the indents always; the stored text carries it and its runs follow the levels.
TEST_F(BulletObjectTest, ALevelFormatIsStoredIntoTheObjectWithItsRunsRebuilt) {
  TrackData td{};
  td.element.geometry = LRect{2560, 2560, 12800, 60000};
  const int16_t made = BulletTextObjectProc(kObjMsgCreate, port_, &td);
  ASSERT_GT(made, 0);
  const int16_t index = int16_t(made - 1);
  // The create began editing: the test works on the stored text alone.
  DisposeStyledText(pwbytes::FromSlot<char*>(ObjectRecordAt(list_, index)->data2));
  ObjectRecord* r = ObjectRecordAt(list_, index);
  r->data2 = 0;
  // Opens the stored text, copies its level block out and closes it again, so the result does not
  // point into a freed record.
  auto stored = [&] {
    Handle record = UnflattenStyledText(port_, pwbytes::FromSlot<char*>(ObjectRecordAt(list_, index)->data));
    ParagraphLevels levels{};
    std::memcpy(&levels, *SlotHandle(Rec(record).formats) + kParagraphLevelsAt, sizeof levels);
    DisposeStyledText(record);
    return levels;
  };
  const LevelFormat before = stored().levels[0];
  // The values expected so far: a row that does not set the character or the attribute must leave
  // what an earlier row stored.
  int16_t bulletChar = before.bulletChar;
  uint8_t bulletAttr = before.bulletAttr;
  const struct {
    const char* name;
    int16_t which;
  } cases[] = {{"character", kLevelFormatSetsChar}, {"attribute", kLevelFormatSetsAttribute}, {"indents only", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t k = int32_t(&c - cases);
    // The blocks differ by row: row 0 offers 'o' and 7, row 1 'p' and 8, row 2 'q' and 9. By the
    // flags, 'o' is taken in row 0 and 8 in row 1, and both are still there after row 2, while the
    // indent goes 1000, 1001, 1002.
    LevelFormatBlock block{0, c.which, int16_t('o' + k), uint8_t(7 + k), 0, 1000 + k, 2000, 3000, 150, 4, 5};
    ASSERT_EQ(SetLevelFormat(port_, list_, index, block), 1);
    if (c.which & kLevelFormatSetsChar) bulletChar = block.bulletChar;
    if (c.which & kLevelFormatSetsAttribute) bulletAttr = block.bulletAttr;
    const ParagraphLevels levels = stored();
    const LevelFormat& f = levels.levels[0];
    EXPECT_EQ(f.bulletChar, bulletChar);
    EXPECT_EQ(f.bulletFont, kBulletFontPlain) << "a character set makes the bullet a plain one";
    EXPECT_EQ(f.bulletAttr, bulletAttr);
    EXPECT_EQ((std::vector<int32_t>{f.bulletIndent, f.firstLineIndent, f.textIndent, f.lineSpacing, f.spaceBefore,
                                    f.spaceAfter}),
              (std::vector<int32_t>{1000 + k, 2000, 3000, 150, 4, 5}));
    // The paragraph at the level carries the level's bullet bytes again.
    EXPECT_EQ(0, std::memcmp(levels.first.bullet, &f, sizeof levels.first.bullet));
  }
  // Levels count from 0, so 5 is the first one past the end.
  LevelFormatBlock outside{5, kLevelFormatSetsChar, 'x', 0, 0, 0, 0, 0, 100, 0, 0};
  EXPECT_EQ(SetLevelFormat(port_, list_, index, outside), 0) << "there are five levels";
  EXPECT_EQ(SetLevelFormat(port_, list_, int16_t(index + 40), LevelFormatBlock{}), 0) << "no such object";
  pwml_DisposeHandle(pwbytes::FromSlot<char*>(ObjectRecordAt(list_, index)->data));
  r = ObjectRecordAt(list_, index);
  r->data = 0;
}

TEST_F(BulletObjectTest, TabsAtAParagraphStartChangeItsLevelAndArePassedOn) {
  ASSERT_EQ(Begin(), 1);
  Object()->proc = ObjectProcId(BulletTextObjectProc);
  Handle open = Open();
  // The return goes in at 4, so the first paragraph is "HHHH\r" and the second starts at character
  // 5, the caret used for it below.
  SetStyledSelection(open, 4, 4);
  StyledTextKey(open, 13);  // "HHHH\r HHHH": two paragraphs
  bullettest::PutLevels(open, {4, 0});
  const std::string text(*SlotHandle(Rec(open).text), size_t(Rec(open).textLength));
  // The rows share one text and build on each other. Level 4 is the deepest and 0 the shallowest,
  // so the first two rows change nothing; then the first paragraph goes from 4 to 3, and the
  // second from 0 to 1. Modifier 0x10 is Shift.
  const struct {
    const char* name;
    int32_t caret;
    uint16_t modifiers;
    std::vector<int16_t> levels;
  } cases[] = {
      {"Tab at level 4", 0, 0, {4, 0}},
      {"Shift+Tab at level 0", 5, 0x10, {4, 0}},
      {"Tab mid-paragraph", 2, 0, {4, 0}},
      {"Shift+Tab at level 4", 0, 0x10, {3, 0}},
      {"Tab at level 0", 5, 0, {3, 1}},
  };
  for (const auto& c : cases) {
    SetStyledSelection(Open(), c.caret, c.caret);
    // The answer is 0 even when the level changes: the Tab counts as not taken.
    EXPECT_EQ(Key(9, c.modifiers), 0) << c.name;
    EXPECT_EQ(bullettest::EntryLevels(Open()), c.levels) << c.name;
    EXPECT_EQ(std::string(*SlotHandle(Rec(Open()).text), size_t(Rec(Open()).textLength)), text)
        << c.name << ": a Tab inserts nothing in level mode";
  }
  // Any other key is the text procedure's.
  EXPECT_EQ(Key('z', 0), 1);
  EXPECT_EQ(Rec(Open()).textLength, int32_t(text.size()) + 1);
}

TEST_F(BulletObjectTest, ALevelsDrawingIsStoredAndReadBack) {
  // The object's stored text in level mode, the caret in a level-2 paragraph.
  Handle record = UnflattenStyledText(port_, pwbytes::FromSlot<char*>(Object()->data));
  ASSERT_NE(record, nullptr);
  RecordOf(record)->flags |= kStyledNoDraw;
  bullettest::PutLevels(record, {2});
  Handle flat = FlattenStyledText(record);
  DisposeStyledText(record);
  pwml_DisposeHandle(pwbytes::FromSlot<char*>(Object()->data));
  Object()->data = pwbytes::ToSlot(flat);
  Handle drawing = nullptr;
  ASSERT_EQ(NewObjectList(&drawing), 1);
  for (int i = 0; i < 2; ++i) {
    const int16_t j = ObjectRecordAlloc(nullptr, drawing);
    ObjectRecord* d = ObjectRecordAt(drawing, j);
    d->kind = 3;
    // The second object is twice as wide, 5120 against 2560, so the list read back can be checked
    // for its order.
    d->bounds = d->geometry = LRect{0, 0, 2560, 2560 * (i + 1)};
  }
  EXPECT_EQ(SetLevelDrawing(port_, list_, index_, drawing), 0);
  // The source list is gone before the text is read, so what comes back must be the text's own
  // copy.
  DisposeObjectList(drawing, nullptr);
  record = UnflattenStyledText(port_, pwbytes::FromSlot<char*>(Object()->data));
  ASSERT_NE(record, nullptr);
  Handle formats = SlotHandle(Rec(record).formats);
  const ParagraphLevels levels = bullettest::LevelsOf(record);
  EXPECT_EQ(levels.levels[2].bulletFont, -2);
  EXPECT_EQ(levels.levels[2].bulletChar, 2);
  EXPECT_GT(levels.drawingSize[2], 0);
  // Level 2 has the sole drawing, so the total equals its size and the next level's offset starts
  // right after it.
  EXPECT_EQ(levels.drawingBytes, levels.drawingSize[2]);
  EXPECT_EQ(levels.drawingOffset[3], levels.drawingSize[2]) << "the higher levels' offsets grow";
  // The drawings follow the fixed part of the formats block, which grows by exactly their size.
  EXPECT_EQ(pwml_GetHandleSize(formats), kBulletFormatsBytes + levels.drawingSize[2]);
  // Gives a new object list built from the stored bytes, which the caller disposes of; a level
  // without a drawing gives null, as checked for level 0.
  Handle back = LevelDrawing(formats, 2, port_);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(CountObjects(back, false), 2);
  EXPECT_EQ(ObjectRecordAt(back, 1)->geometry.right, 5120);
  DisposeObjectList(back, nullptr);
  EXPECT_EQ(LevelDrawing(formats, 0, port_), nullptr);
  // formats belongs to this record, so the record is kept until the last read from it.
  DisposeStyledText(record);
}

}  // namespace
