/*
 * Checks how object attributes and text styles are given defaults, changed through masks and
 * converted from older layouts, and how a window's selection record passes them on to objects. The
 * tests on bare blocks mostly compare 32-byte images, so a byte changed outside its mask group
 * fails too. The selection tests hang an object list and a selection record on a fake port's
 * window: a change goes to selected, unlocked objects, or else into the record's current styles,
 * from which the next object starts. The font tests use an object proc that notes a number made
 * from kind and message, so the collected list tells which objects were visited.
 */
#include "objects/object_attributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "core/document_bridge.h"
#include "core/font_list.h"
#include "core/port_links.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/locale/locale.h"
#include "tests/fakes/core/fake_ports.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The default of 32 covers the whole of either block as these tests treat it, so bytes without a
// named field are compared as well.
Bytes Of(const void* p, size_t n = 32) {
  const auto* b = static_cast<const uint8_t*>(p);
  return Bytes(b, b + n);
}

// A block whose byte i is base + i, so that every copied byte is seen.
template <class T>
T Filled(uint8_t base) {
  T t;
  auto* b = reinterpret_cast<uint8_t*>(&t);
  // Writes 32 bytes whatever T is, so T must be at least that large and plain enough to be filled
  // bytewise.
  for (int i = 0; i < 32; ++i) b[i] = uint8_t(base + i);
  return t;
}

TEST(ObjectAttributes, Defaults) {
  ObjectAttributes a;
  TextStyle s;
  InitDefaultObjectAttributes(&a, &s);
  EXPECT_EQ(Of(&a), (Bytes{3, 3, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                           0, 0, 0, 0x20, 0, 0, 0, 0, 1, 0, 3, 5, 5, 0, 0, 0}));
  EXPECT_EQ(s.size, 12);
  EXPECT_EQ(s.color, 1);
  EXPECT_EQ(s.styleByte11, 1);
  EXPECT_EQ(s.textShadowColor, 1);
  EXPECT_EQ(s.textShadowDx, 2);
  EXPECT_EQ(s.textShadowDy, 2);
  EXPECT_EQ(s.face, 0);
  InitDefaultObjectAttributes(nullptr, nullptr);  // both may be nil
}

// Which bytes of the target a mask replaces, for a source of 100 + i over a target of i.
TEST(ObjectAttributes, MaskGroupsTable) {
  // The groups overlap. The shadow groups 0x80, 0x100, 0x200 and 0x400 each take byte 29 besides
  // their own bytes, and 0x800 takes the whole run from 24 to 31.
  const struct {
    uint32_t mask;
    std::vector<int> bytes;  // offsets taken from the source
  } cases[] = {
      {0x1000, {8, 11, 13}},                 // fill group (and bit 0x20 of byte 12)
      {0x200000, {8, 10, 11}},               // pattern group, target fill mode below 50
      {0x400000, {9}},
      {0x800, {24, 25, 26, 27, 28, 29, 30, 31}},
      {0x400, {27, 28, 29}},
      {0x80, {24, 29}},
      {0x100, {25, 29}},
      {0x200, {26, 29}},
      {0x4, {2}},
      {0x1, {0}},
      {0x8, {3}},
      {0x2, {1}},
      {0x10, {4}},
      {0x20, {5}},
      {0x40, {6, 7}},
      {0x800000, {14}},
      {0x2000, {16, 17, 18, 19}},
      {0x4000, {15}},
      {0x40000000 | 0x7FFFFF, {}},           // a text style change copies nothing
  };
  for (const auto& c : cases) {
    ObjectAttributes t = Filled<ObjectAttributes>(0);
    // The pattern group is refused when the target has a special fill, so the mode must stay below
    // 50 for the 0x200000 row to copy its bytes.
    t.fillMode = 10;  // a plain pattern fill
    // Patterns of 1 would be raised to 3 by a colour change, which would alter a byte that the
    // table does not list. With 5 the copy is all that happens.
    t.fillPattern = 5;
    t.linePattern = 5;
    t.fillFlags = 0;
    const ObjectAttributes s = Filled<ObjectAttributes>(100);
    ObjectAttributes expected = t;
    for (int b : c.bytes) reinterpret_cast<uint8_t*>(&expected)[b] = reinterpret_cast<const uint8_t*>(&s)[b];
    // The one group that takes a single bit of a byte. The source's byte 12 is 112, or 0x70, so of
    // its three set bits only 0x20 may arrive in the cleared target.
    if (c.mask == 0x1000) expected.fillFlags = s.fillFlags & 0x20;
    CopyAttributesByMask(&t, &s, c.mask);
    EXPECT_EQ(Of(&t), Of(&expected)) << std::hex << c.mask;
  }
}

TEST(ObjectAttributes, PatternsRaisedWithColours) {
  const struct {
    uint32_t mask;
    uint8_t fillMode;
    uint8_t fillPattern, linePattern;  // afterwards
  } cases[] = {
      {0x4, 0, 3, 1},         // a fill colour gives a no-fill object a fill
      {0x8, 0, 1, 3},         // a line colour gives it a line
      {0x200000, 0, 3, 1},    // a pattern fill likewise
      {0x200000, 60, 1, 1},   // a special fill takes no pattern group
      {0x200000, 0xB2, 1, 1}, // 0xB2 AND 0x7F is 50: a special fill too
  };
  for (const auto& c : cases) {
    ObjectAttributes t{};
    // Pattern 1 means no fill or no line. The source's patterns are 0, so a 3 afterwards must have
    // been set by the raising and not copied.
    t.fillPattern = t.linePattern = 1;
    t.fillMode = c.fillMode;
    ObjectAttributes s{};
    s.fillMode = c.fillMode;
    CopyAttributesByMask(&t, &s, c.mask);
    EXPECT_EQ(t.fillPattern, c.fillPattern) << std::hex << c.mask;
    EXPECT_EQ(t.linePattern, c.linePattern) << std::hex << c.mask;
  }
}

// A text style copy needs both the text flag and a group bit. Group bits without the flag change
// nothing, in the copy and in the change call alike, and neither does the flag without a group.
TEST(TextStyles, CopyOnlyWithTheTextFlag) {
  TextStyle t = Filled<TextStyle>(0);
  const TextStyle s = Filled<TextStyle>(100);
  const TextStyle before = t;
  CopyTextStyleByMask(&t, &s, 0x7FFFFF);
  EXPECT_EQ(Of(&t), Of(&before));
  ApplyTextStyleChange(&t, &s, 0x7FFFFF);
  EXPECT_EQ(Of(&t), Of(&before));
  CopyTextStyleByMask(&t, &s, kMaskIsTextStyle);
  EXPECT_EQ(Of(&t), Of(&before));
}

TEST(TextStyles, CopyGroupsTable) {
  // Here too groups contain one another: 0x800000 takes bytes 16 to 23, 0x1 only the last four of
  // them, and 0x400000 takes all eight together with the bytes 0 to 5. Bytes 3 and 4 come over
  // only with that last group in this table; single face and alignment bits are tested below.
  const struct {
    uint32_t mask;
    std::vector<int> bytes;
  } cases[] = {
      {0x400000, {0, 1, 2, 3, 4, 5, 16, 17, 18, 19, 20, 21, 22, 23}},
      {0x100, {0, 1}},
      {0x200, {2}},
      {0x400, {5}},
      {0x100000, {6, 7}},
      {0x1000000, {11}},
      {0x2000000, {10}},
      {0x10000000, {25}},
      {0x800000, {16, 17, 18, 19, 20, 21, 22, 23}},
      {0x4, {29}},
      {0x10, {30, 31}},
      {0x1, {20, 21, 22, 23}},
  };
  for (const auto& c : cases) {
    TextStyle t = Filled<TextStyle>(0);
    const TextStyle s = Filled<TextStyle>(100);
    TextStyle expected = t;
    for (int b : c.bytes) reinterpret_cast<uint8_t*>(&expected)[b] = reinterpret_cast<const uint8_t*>(&s)[b];
    CopyTextStyleByMask(&t, &s, kMaskIsTextStyle | c.mask);
    EXPECT_EQ(Of(&t), Of(&expected)) << std::hex << c.mask;
  }
}

TEST(TextStyles, FaceAlignmentAndFlagBits) {
  TextStyle t{}, s{};
  t.face = 0x01;
  s.face = 0x06;
  // The source has bits 0x02 and 0x04 set, but the mask picks 0x02 alone. The target's 0x01 is
  // kept, which gives 0x03.
  CopyTextStyleByMask(&t, &s, kMaskIsTextStyle | 0x1000);  // italic only
  EXPECT_EQ(t.face, 0x03);
  // Plain clears the whole face, although the source still has 0x06.
  CopyTextStyleByMask(&t, &s, kMaskIsTextStyle | kStylePlain);
  EXPECT_EQ(t.face, 0);
  // The alignment byte holds two separate settings, and a source changes only one of them. Source
  // 0x20 replaces the target's 0x10 and leaves its low 1, giving 0x21; source 0x82 replaces the
  // low part and adds 0x80 but leaves 0x10, giving 0x92. Sources 0x00 and 0x02 also clear a 0x80
  // in the target.
  const struct {
    uint8_t target, source, result;
  } aligns[] = {{0x81, 0x00, 0x00}, {0x81, 0x02, 0x02}, {0x11, 0x20, 0x21}, {0x11, 0x82, 0x92}};
  for (const auto& a : aligns) {
    t.align = a.target;
    s.align = a.source;
    CopyTextStyleByMask(&t, &s, kMaskIsTextStyle | kStyleAlign);
    EXPECT_EQ(t.align, a.result) << int(a.target) << " " << int(a.source);
  }
  // The source has each bit that the target lacks, so the result shows what the mask let through:
  // 0x01 with 0x02 and 0x40 is 0x43. The shadow group then adds 0x04 and 0x08, giving 0x4F.
  t.styleFlags = 0x01;
  s.styleFlags = 0xFE;
  CopyTextStyleByMask(&t, &s, kMaskIsTextStyle | kStyleFlag2 | kStyleFlag40);
  EXPECT_EQ(t.styleFlags, 0x43);
  CopyTextStyleByMask(&t, &s, kMaskIsTextStyle | kStyleShadowGroup);
  EXPECT_EQ(t.styleFlags, 0x4F);
}

// The sum is held between 3 and 127 and must be formed in something wider than the signed byte it
// is stored in: 127 + 127 is 254, which would wrap to -2 there. At the low end 4 - 10 = -6 becomes
// 3.
TEST(TextStyles, SizeSteps) {
  const struct {
    int8_t size, step, result;
  } cases[] = {{126, 4, 127}, {4, -2, 3}, {4, -10, 3}, {12, 2, 14}, {127, 127, 127}, {3, -128, 3}};
  for (const auto& c : cases) {
    TextStyle t{}, r{};
    t.size = c.size;
    // With the step bit in the mask, the change's size field is a signed difference and not a
    // size.
    r.size = c.step;
    ApplyTextStyleChange(&t, &r, kMaskIsTextStyle | kStyleSizeStep);
    EXPECT_EQ(t.size, c.result) << int(c.size) << " " << int(c.step);
  }
}

TEST(TextStyles, FaceToggleAndSet) {
  // Without kStyleSetFaces the masked bits that are set in the reference are flipped: face 0x03
  // with mask bits for 0x02 and 0x04 becomes 0x05. With it the reference's bit is taken over as it
  // is, so a 0 turns bold off and a 1 leaves it on.
  const struct {
    uint8_t face, reference;
    uint32_t mask;
    uint8_t result;
  } cases[] = {
      {0x01, 0x01, 0x800, 0x00},               // toggling bold off
      {0x00, 0x01, 0x800, 0x01},
      {0x01, 0x01, 0x800 | kStyleSetFaces, 0x01},  // set: stays bold
      {0x01, 0x00, 0x800 | kStyleSetFaces, 0x00},
      {0x03, 0x7F, 0x1000 | 0x2000, 0x05},     // italic off, underline on
  };
  for (const auto& c : cases) {
    TextStyle t{}, r{};
    t.face = c.face;
    r.face = c.reference;
    ApplyTextStyleChange(&t, &r, kMaskIsTextStyle | c.mask);
    EXPECT_EQ(t.face, c.result) << std::hex << c.mask;
  }
  TextStyle t{}, r{};
  t.styleFlags = 0x02;
  r.styleFlags = 0x02;
  // The style flag toggles like the faces: set in both target and reference, it ends up cleared,
  // where CopyTextStyleByMask would have left it set.
  ApplyTextStyleChange(&t, &r, kMaskIsTextStyle | kStyleFlag2);
  EXPECT_EQ(t.styleFlags, 0x00);
  r = Filled<TextStyle>(100);
  t = Filled<TextStyle>(0);
  ApplyTextStyleChange(&t, &r, kMaskIsTextStyle | kStyleTextShadow);
  EXPECT_EQ(Of(&t, 32)[16], 116);
  EXPECT_EQ(Of(&t, 32)[19], 119);
  EXPECT_EQ(Of(&t, 32)[20], 20) << "the change takes bytes 16 to 19 only";
}

TEST(OldStyles, VersionFourConversions) {
  uint8_t v4[26];
  // With 100 + i in byte i, each number in the expected images names the old offset it came from:
  // 114 is old byte 14.
  for (int i = 0; i < 26; ++i) v4[i] = uint8_t(100 + i);
  TextStyle s;
  ConvertV4TextStyle(v4, &s);
  // The old form has no locale, so bytes 20 to 23 of the new text style get the user's default
  // locale id, low byte first. It is asked for here because it differs between machines. The
  // attributes have zeros in the same place.
  const uint32_t lcid = pwlocale::GetUserDefaultLCID();
  EXPECT_EQ(Of(&s), (Bytes{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 114, 115,
                           110, 111, 112, 113, 116, 117, 118, 119,
                           uint8_t(lcid), uint8_t(lcid >> 8), uint8_t(lcid >> 16), uint8_t(lcid >> 24),
                           120, 121, 122, 123, 124, 125, 0, 0}));
  ObjectAttributes a;
  ConvertV4Attributes(v4, &a);
  EXPECT_EQ(Of(&a), (Bytes{100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 114, 115,
                           122, 123, 124, 125, 110, 111, 112, 113, 0, 0, 0, 0,
                           116, 117, 118, 119, 120, 121, 0, 0}));
}

TEST(OldStyles, SixteenByteFormsWidenThenConvert) {
  uint8_t map[256];
  // Adding 1 makes a mapped byte differ from an unmapped one, so the checks show which bytes went
  // through the map: byte 5 reads as 6, while byte 15 stays 15.
  for (int i = 0; i < 256; ++i) map[i] = uint8_t(i + 1);
  map[7] = 255;  // a mapped 255 becomes 1
  SetOldColorMap(map);
  uint8_t old[16];
  for (int i = 0; i < 16; ++i) old[i] = uint8_t(i);
  TextStyle s;
  ConvertOldStyle16(old, &s);
  EXPECT_EQ(s.color, 6);          // byte 5 mapped
  EXPECT_EQ(s.styleByte10, 15);   // byte 14 mapped, moved to 10
  EXPECT_EQ(s.styleByte11, 15);   // byte 15 as it was
  // The shadow fields are not taken from the 16 old bytes. They get the same numbers that
  // InitDefaultObjectAttributes gives, with the shadow off.
  EXPECT_EQ(s.textShadowColor, 1);
  EXPECT_EQ(s.textShadowDx, 2);
  EXPECT_EQ(s.textShadowDy, 2);
  EXPECT_EQ(s.textShadowOn, 0);
  // Points the old line colour at the map entry that holds 255, to reach the replacement by 1.
  old[3] = 7;
  ObjectAttributes a;
  ConvertOldAttributes16(old, &a);
  EXPECT_EQ(a.fillColor, 3);
  EXPECT_EQ(a.lineColor, 1);  // 7 maps to 255
  EXPECT_EQ(a.fillBackColor, 5);
  EXPECT_EQ(a.lineBackColor, 6);
  EXPECT_EQ(a.shadowColor, 1);
  EXPECT_EQ(a.shadowBackColor, 0);
  EXPECT_EQ(a.shadowPattern, 1);
  EXPECT_EQ(a.shadowDx, 5);
  EXPECT_EQ(a.shadowDy, 5);
  EXPECT_EQ(a.shadowOn, 0);
  // The map is set apart from the conversion calls and would otherwise still be in force for later
  // tests.
  SetOldColorMap(nullptr);
}

// Gives each test a window with an empty object list and a fresh selection record, both reached
// through the port as the tested functions reach them.
class SelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = ports_.NewPort();
    ASSERT_EQ(NewObjectList(&list_), 1);
    PutSlot(&Window()->objectList, list_);
    selection_ = NewSelectionRecord(port_, true);
    ASSERT_NE(selection_, nullptr);
  }
  void TearDown() override {
    // The window's fields are cleared before the handles are disposed, so that at no time do they
    // name a freed block.
    Window()->objectList = 0;
    Window()->selectionRecord = 0;
    DisposeObjectList(list_, nullptr);
    pwml_DisposeHandle(selection_);
  }
  // The records keep handles in 32-bit fields, so a handle is stored with PutSlot and read back
  // with FromSlot, never by plain assignment.
  static void PutSlot(uint32_t* field, Handle h) { pwbytes::PutSlot(field, h); }
  WindowRecord* Window() { return WindowRecordOf(GetPortWindowRecord(port_)); }
  // Goes through the handle on each call, so the pointer is right even if the block has moved
  // since the last one.
  SelectionRecord* Selection() { return reinterpret_cast<SelectionRecord*>(*selection_); }

  pwfake::FakePortLayer ports_;
  GrafPtr port_ = nullptr;
  Handle list_ = nullptr;
  Handle selection_ = nullptr;
};

TEST_F(SelectionTest, NewRecordDefaults) {
  EXPECT_EQ(pwml_GetHandleSize(selection_), 188);
  EXPECT_EQ(pwbytes::FromSlot<char*>(Window()->selectionRecord), selection_);
  const SelectionRecord* s = Selection();
  EXPECT_EQ(s->editIndex, -1);
  EXPECT_EQ(s->chartId, -1);
  EXPECT_EQ(s->chartIndex, -1);
  EXPECT_EQ(s->elementIndex, -1);
  ObjectAttributes a;
  TextStyle t;
  InitDefaultObjectAttributes(&a, &t);
  EXPECT_EQ(Of(&s->currentAttributes), Of(&a));
  EXPECT_EQ(Of(&s->selTextStyle), Of(&t));
  // Changes a field away from its default, so that the -1 below proves a reset and not just an
  // untouched record.
  Selection()->chartId = 9;
  EXPECT_EQ(NewSelectionRecord(port_, false), selection_);  // reset in place
  EXPECT_EQ(Selection()->chartId, -1);
}

// A new text of a page takes of the preferences' default text style its face, size, effects,
// alignment, colour and character set (the rest are the object defaults), changed by what was set
// on the page while nothing was selected; the selection summary with nothing selected is that
// style, so the text bar shows what the next text gets. A page made again starts over.
TEST_F(SelectionTest, NewTextsTakeThePreferencesStyleAndTheChangesMadeWithNothingSelected) {
  Handle prefs = pwml_NewHandleClear(872);
  ASSERT_NE(prefs, nullptr);
  // The former preferences are kept and put back at the end, before the test's own handle is
  // disposed.
  Handle old = SetPrefsHandle(prefs);
  TextStyle preferred{};
  preferred.font = 7;
  preferred.size = 14;
  preferred.face = 2;
  preferred.align = 4;
  preferred.color = 3;
  preferred.styleKey = 0x2280;
  ASSERT_EQ(SetDefaultTextStylePrefs(&preferred), 1);
  // Starts from the object defaults, not from the preferred style. That style has 0 in
  // textShadowDx, but a new text must still get the default 2.
  TextStyle expected{};
  InitDefaultObjectAttributes(nullptr, &expected);
  expected.font = 7;
  expected.size = 14;
  expected.face = 2;
  expected.align = 4;
  expected.color = 3;
  expected.styleKey = 0x2280;
  TextStyle taken = NewTextStyleOfPort(port_);
  EXPECT_EQ(Of(&taken), Of(&expected));
  taken = NewTextStyleOfPort(nullptr);
  EXPECT_EQ(Of(&taken), Of(&expected)) << "a port without a selection record";
  EXPECT_EQ(UpdateSelectionInfo(port_), 0);
  EXPECT_EQ(Of(&Selection()->selTextStyle), Of(&expected)) << "the summary with nothing selected";

  // A size and bold set with nothing selected (a rectangle lies on the page, unselected).
  SetObjectKindAndProc(port_, list_, kKindRect, ObjectProcId(RectObjectProc));
  AttributeChangeBlock block{};
  // The mask names only the size, so the zero font, face and colour in the change are not taken
  // over and only the expected size moves from 14 to 20.
  block.mask = kMaskIsTextStyle | 0x200;
  TextStyle change{};
  change.size = 20;
  std::memcpy(block.block, &change, sizeof change);
  ApplyTextStyleToSelection(port_, &block);
  EXPECT_EQ(Selection()->currentTextStyle.size, 20) << "the page's current style, as stored";
  expected.size = 20;
  taken = NewTextStyleOfPort(port_);
  EXPECT_EQ(Of(&taken), Of(&expected));
  // The summary is worked out on request, so it needs this call before it shows the new size.
  UpdateSelectionInfo(port_);
  EXPECT_EQ(Selection()->selTextStyle.size, 20);

  ASSERT_EQ(NewSelectionRecord(port_, false), selection_);
  EXPECT_EQ(NewTextStyleOfPort(port_).size, 14) << "a page made again starts over";
  SetPrefsHandle(old);
  pwml_DisposeHandle(prefs);
}

TEST_F(SelectionTest, ColourWithNothingSelectedBecomesTheDefault) {
  const int16_t locked = SetObjectKindAndProc(port_, list_, kKindRect, ObjectProcId(RectObjectProc));
  ObjectRecordAt(list_, locked)->flags = kObjSelected | kObjLocked;
  AttributeChangeBlock b{};
  auto* a = reinterpret_cast<ObjectAttributes*>(b.block);
  a->fillColor = 7;
  b.mask = kAttrFillColor;
  ApplyAttributesToSelection(port_, &b);
  // The locked object is left alone; the next object drawn takes the colour.
  EXPECT_EQ(reinterpret_cast<ObjectAttributes*>(ObjectRecordAt(list_, locked)->attributes)->fillColor, 0);
  EXPECT_EQ(Selection()->currentAttributes.fillColor, 7);
  // A newly allocated record starts with the page's current attributes, which is how the stored 7
  // reaches it.
  const int16_t next = ObjectRecordAlloc(port_, list_);
  EXPECT_EQ(reinterpret_cast<ObjectAttributes*>(ObjectRecordAt(list_, next)->attributes)->fillColor, 7);
  // A selected, unlocked object takes the change itself.
  ObjectRecordAt(list_, next)->flags = kObjSelected;
  ObjectRecordAt(list_, next)->proc = ObjectProcId(RectObjectProc);
  a->fillColor = 8;
  ApplyAttributesToSelection(port_, &b);
  EXPECT_EQ(reinterpret_cast<ObjectAttributes*>(ObjectRecordAt(list_, next)->attributes)->fillColor, 8);
  // The change found an object that could take it, so the stored default keeps its 7 although the
  // object now has 8.
  EXPECT_EQ(Selection()->currentAttributes.fillColor, 7);
}

TEST_F(SelectionTest, TextStyleWithNothingSelected) {
  AttributeChangeBlock b{};
  auto* t = reinterpret_cast<TextStyle*>(b.block);
  t->size = 4;
  b.mask = kMaskIsTextStyle | kStyleSizeStep;
  ApplyTextStyleToSelection(port_, &b);
  // The step is applied to the page's current style, which starts at the default size: 12 + 4 =
  // 16.
  EXPECT_EQ(Selection()->currentTextStyle.size, 16);
  ObjectRecord r{};
  InitObjectRecord(port_, &r, true);
  EXPECT_EQ(reinterpret_cast<TextStyle*>(r.attributes)->size, 16);
}

// Reports its object as a font numbered kind * 10, plus 1 when called with message 128. A text of
// kind 34 is thus noted as 340 or 341, and the list shows both the visit and the message.
int16_t NoteKind(int16_t message, GrafPtr, void* data) {
  auto* e = static_cast<ElementData*>(data);
  NoteFontUsed(int16_t(e->record->kind * 10 + (message == 128 ? 1 : 0)), 0, 12, 0);
  return 1;
}

TEST_F(SelectionTest, FontsOfAPage) {
  const uint32_t proc = ObjectProcId(NoteKind);
  auto add = [&](Handle list, uint16_t kind, uint32_t flags) {
    const int16_t i = SetObjectKindAndProc(port_, list, kind, proc);
    ObjectRecordAt(list, i)->flags = flags;
    return i;
  };
  add(list_, kKindRect, 0);                     // no text
  add(list_, kKindText, kObjSelected);
  add(list_, kKindRect, kObjHasText);
  add(list_, kKindChartText, 0);
  Handle members = nullptr;
  ASSERT_EQ(NewObjectList(&members), 1);
  add(members, kKindBulletText, 0);
  // Only the group is selected, not its member. The member's 490 or 491 in the selected-only lists
  // below shows that a group's selection covers what is inside it.
  const int16_t g = add(list_, kKindGroup, kObjHasSubList | kObjSelected);
  pwbytes::PutSlot(&ObjectRecordAt(list_, g)->data, members);
  Handle background = nullptr;
  ASSERT_EQ(NewObjectList(&background), 1);
  add(background, kKindCommonFirst, 0);
  PutSlot(&Selection()->backgroundList, background);
  // This is no handle, so collecting a page's fonts must not follow the layout list.
  Selection()->layoutList = 0xBAADF00Du;
  auto fonts = [&](bool withBackground, bool selectedOnly, bool all) {
    Handle h = CollectDocumentFonts(port_, withBackground, selectedOnly, all);
    std::vector<int16_t> out;
    // An entry is 8 bytes long and starts with the font id as a little-endian 16-bit number. A
    // null handle counts as an empty list.
    for (Size i = 0; h && i < pwml_GetHandleSize(h) / 8; ++i) out.push_back(pwbytes::GetI16LE(*h + 8 * i));
    if (h) pwml_DisposeHandle(h);
    return out;
  };
  // The 50 is the rectangle with text; the plain rectangle and the chart text, which does not have
  // kObjHasText yet, add nothing.
  EXPECT_EQ(fonts(false, false, false), (std::vector<int16_t>{340, 50, 490}));
  EXPECT_EQ(fonts(false, true, true), (std::vector<int16_t>{341, 491}));
  // The background's fonts come after those of the page itself.
  EXPECT_EQ(fonts(true, false, false), (std::vector<int16_t>{340, 50, 490, 1000}));
  // Chart text is always collected, whatever the selection.
  ObjectRecordAt(list_, 3)->flags = kObjHasText;
  // The chart text now has its text flag and gives 170 although it is not selected, while the
  // unselected rectangle with text drops out.
  EXPECT_EQ(fonts(false, true, false), (std::vector<int16_t>{340, 170, 490}));
  Selection()->backgroundList = 0;
  DisposeObjectList(background, nullptr);
}

TEST_F(SelectionTest, FontsOfAllMarkedPages) {
  const uint32_t proc = ObjectProcId(NoteKind);
  std::vector<Handle> owned;
  auto listOf = [&](std::vector<uint16_t> kinds) {
    Handle list = nullptr;
    EXPECT_EQ(NewObjectList(&list), 1);
    for (uint16_t kind : kinds) SetObjectKindAndProc(port_, list, kind, proc);
    owned.push_back(list);
    return list;
  };
  // The port's own page is not marked: its text must not show up.
  SetObjectKindAndProc(port_, list_, kKindText, proc);
  Handle otherSelection = pwml_NewHandleClear(kSelectionRecordSize);
  PutSlot(&reinterpret_cast<SelectionRecord*>(*otherSelection)->backgroundList, listOf({kKindCommonFirst}));
  reinterpret_cast<SelectionRecord*>(*otherSelection)->layoutList = 0xFFFFFFFFu;
  // The third page carries 0x10 besides the mark, so the mark has to be tested as a bit and not by
  // equality. It is also the only page with a selection record, and through it a background list.
  const struct {
    int16_t flags;
    Handle list;
    Handle selection;
  } pages[] = {
      {kPageFontsCollected, listOf({kKindBulletText, kKindRect}), nullptr},
      {0, listOf({kKindText}), nullptr},                                  // not marked
      {int16_t(kPageFontsCollected | 0x10), listOf({kKindEPSF}), otherSelection},
      {kPageFontsCollected, nullptr, nullptr},                            // no list at all
  };
  Handle doc = pwml_NewHandleClear(sizeof(DocRecord));
  Handle pageList = pwml_NewHandleClear(Size(std::size(pages)) * kPageEntrySize);
  auto* entries = reinterpret_cast<PageEntry*>(*pageList);
  for (size_t i = 0; i < std::size(pages); ++i) {
    entries[i].pageFlags = pages[i].flags;
    PutSlot(&entries[i].objectList, pages[i].list);
    PutSlot(&entries[i].selectionRecord, pages[i].selection);
  }
  DocRecordOf(doc)->pageCount = int16_t(std::size(pages));
  PutSlot(&DocRecordOf(doc)->pageList, pageList);
  PutSlot(&Window()->docRecord, doc);

  Handle h = CollectAllPagesFonts(port_);
  std::vector<int16_t> got;
  for (Size i = 0; h && i < pwml_GetHandleSize(h) / 8; ++i) got.push_back(pwbytes::GetI16LE(*h + 8 * i));
  if (h) pwml_DisposeHandle(h);
  // In page order: 490 from the first page, then 140 from the third, followed by its background's
  // 1000. The unmarked page's 340 is absent, and the page without a list is passed over.
  EXPECT_EQ(got, (std::vector<int16_t>{490, 140, 1000}));
  // The port's current page is put back.
  EXPECT_EQ(pwbytes::FromSlot<char*>(Window()->objectList), list_);
  EXPECT_EQ(pwbytes::FromSlot<char*>(Window()->selectionRecord), selection_);
  // A port with no document gives an empty list.
  Window()->docRecord = 0;
  h = CollectAllPagesFonts(port_);
  // Both a null handle and an empty one are accepted as an empty list.
  EXPECT_TRUE(!h || pwml_GetHandleSize(h) == 0);
  if (h) pwml_DisposeHandle(h);

  for (Handle list : owned) DisposeObjectList(list, nullptr);
  pwml_DisposeHandle(otherSelection);
  pwml_DisposeHandle(pageList);
  pwml_DisposeHandle(doc);
}

}  // namespace
