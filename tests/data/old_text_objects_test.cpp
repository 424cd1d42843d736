/*
 * Builds old text blocks byte by byte, places them in object lists and checks what
 * ConvertOldTextObjects makes of them. MakeBlock lays out a block, AddOldText stores it in a list
 * as an old text record, and TextOf reads a converted record back as styled text. The tests go
 * through plain conversion, a group's member list, blocks that must be refused, and the call that
 * reaches the converter through the object engine's slot. They dispose the outermost list and
 * never its blocks separately.
 */
#include "data/old_text_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/old_pages.h"
#include "data/document_data_services.h"
#include "platform/bytes.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"
#include "toolbox/memory.h"

namespace {

using namespace old_text;
void PutI16LE(uint8_t* p, int16_t v) { pwbytes::PutU16LE(p, uint16_t(v)); }
void PutI32LE(uint8_t* p, int32_t v) { pwbytes::PutU32LE(p, uint32_t(v)); }
using pwbytes::FromSlot;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;
using pwbytes::ToSlot;

// The defaults give a block that converts: three characters, one style entry and a run that uses
// entry 0. A test changes just the field it is about.
struct OldBlock {
  uint32_t flags = 0;
  std::string text = "abc";
  int16_t frame[4] = {10, 20, 40, 120};  // points
  int16_t runStyle = 0;
  int32_t styleEntries = 1;
  // Overrides of the stored sizes (-1: the true one).
  int32_t frameSize = 8, textSize = -1, styleSize = -1, runSize = 4;
};

// The parts follow the header in a fixed order: 8 bytes of frame, the text, the style entries, 4
// bytes of run. The buffer is sized from the real parts while the header takes the size overrides,
// so a test can make the two disagree without MakeBlock writing out of bounds.
Handle MakeBlock(const OldBlock& b) {
  const int32_t frame = 8, styles = kOldStyleEntry * b.styleEntries, runs = 4;
  std::vector<uint8_t> bytes(size_t(kOldBlockHeader + frame + b.text.size() + styles + runs));
  uint8_t* p = bytes.data();
  PutU32LE(p, b.flags);
  PutI32LE(p + 4, b.frameSize);
  PutI32LE(p + 8, b.textSize == -1 ? int32_t(b.text.size()) : b.textSize);
  PutI32LE(p + 12, b.styleSize == -1 ? styles : b.styleSize);
  PutI32LE(p + 24, b.runSize);
  uint8_t* at = p + kOldBlockHeader;
  for (int i = 0; i < 4; ++i) PutI16LE(at + 2 * i, b.frame[i]);
  at += frame;
  std::memcpy(at, b.text.data(), b.text.size());
  at += b.text.size();
  for (int32_t i = 0; i < b.styleEntries; ++i, at += kOldStyleEntry) {
    // Font and size depend on the index, so picking the wrong entry would show: entry 0 has font 3
    // and size 12, entry 1 font 4 and size 13.
    PutI16LE(at + 6, int16_t(3 + i));  // font
    at[8] = 1;                         // bold
    PutI16LE(at + 10, int16_t(12 + i));
    PutU16LE(at + 12, 0xFFFF);  // red
  }
  PutI16LE(at + 2, b.runStyle);
  Handle h = pwml_NewHandle(int32_t(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  return h;
}

int16_t AddOldText(Handle list, Handle block, uint32_t alignment) {
  const int16_t i = SetObjectKindAndProc(nullptr, list, kKindOldText, 0);
  ObjectRecord* r = ObjectRecordAt(list, i);
  r->flags = kOldTextDataPresent;
  r->bounds = r->geometry = LRect{1000, 2000, 3000, 4000};
  r->origin = LPoint{77, 88};
  r->data = ToSlot(block);
  r->data2 = alignment;
  return i;
}

// The converted object's text and its styled-text flags.
std::string TextOf(const ObjectRecord& r, uint16_t* flags, StyleRun* run) {
  Handle record = UnflattenStyledText(nullptr, FromSlot<char*>(r.data));
  if (!record) return "<none>";
  const StyledTextRecord& s = *RecordOf(record);
  // The stored length counts one more than the characters wanted here, so "abc" has a length of 4.
  // The text is copied out before the record is disposed.
  std::string text(FromSlot<char>(s.text) ? *SlotHandle(s.text) : "", size_t(s.textLength - 1));
  *flags = s.flags;
  *run = *reinterpret_cast<StyleRun*>(*SlotHandle(s.runs));
  DisposeStyledText(record);
  return text;
}

TEST(ConvertOldTextObjects, AnOldTextBecomesAStyledTextObject) {
  const struct {
    uint32_t headerFlags;
    uint32_t alignment;
    const char* text;
    uint16_t alignFlags;
  } cases[] = {
      {0, 0, "abc", 0},
      {kOldBlockDropLastChar, 0, "ab", 0},  // header bit 0 drops the last character
      {0, kOldAlignRight, "abc", 0x40},
      {0, kOldAlignCentre, "abc", 0x80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Handle list = nullptr;
    ASSERT_EQ(NewObjectList(&list), 1);
    OldBlock b;
    b.flags = c.headerFlags;
    const int16_t i = AddOldText(list, MakeBlock(b), c.alignment);
    // The namespace is spelled out because the object engine has a global function of the same
    // name, and the using directive above makes both visible.
    EXPECT_EQ(old_text::ConvertOldTextObjects(nullptr, list), 1);
    const ObjectRecord r = *ObjectRecordAt(list, i);
    EXPECT_EQ(r.kind, kKindText);
    EXPECT_EQ(r.proc, ObjectProcId(TextElementProc));
    EXPECT_EQ(r.origin.v, 0);
    EXPECT_EQ(r.origin.h, 0);
    EXPECT_EQ(r.flags & kOldTextDataPresent, 0u);
    // The alignment now lives in the styled text's flags, so the record's second data word is
    // cleared.
    EXPECT_EQ(r.data2, 0u);
    uint16_t flags = 0;
    StyleRun run{};
    EXPECT_EQ(TextOf(r, &flags, &run), c.text);
    EXPECT_EQ(flags & kStyledAlignMask, c.alignFlags);
    EXPECT_EQ(flags & kStyledNoDraw, 0);
    EXPECT_EQ(run.font, 3);
    EXPECT_EQ(run.size, 12);
    EXPECT_EQ(run.face, 1);
    // The object's frame is the text's height and 2 points.
    EXPECT_GT(r.bounds.bottom - r.bounds.top, 512);
    EXPECT_EQ(r.geometry.bottom - r.geometry.top, r.bounds.bottom - r.bounds.top);
    DisposeObjectList(list, nullptr);
  }
}

// The group's data is a list of its own, so the converter has to descend into it. The byte
// comparison shows that the group keeps its origin, whereas a converted text has its origin reset
// to 0.
TEST(ConvertOldTextObjects, AGroupHasItsMemberConvertedAndKeepsItsOwnRecord) {
  Handle members = nullptr, list = nullptr;
  ASSERT_EQ(NewObjectList(&members), 1);
  ASSERT_EQ(NewObjectList(&list), 1);
  const int16_t member = AddOldText(members, MakeBlock({}), 0);
  ObjectProc groupProc = nullptr;
  ProcFromCode(kKindGroup, &groupProc);
  const int16_t g = SetObjectKindAndProc(nullptr, list, kKindGroup, ObjectProcId(groupProc));
  ObjectRecord* gr = ObjectRecordAt(list, g);
  gr->flags = kObjHasSubList;
  gr->origin = LPoint{5, 6};
  gr->data = ToSlot(members);
  const ObjectRecord before = *gr;
  EXPECT_EQ(old_text::ConvertOldTextObjects(nullptr, list), 1);
  EXPECT_EQ(std::memcmp(ObjectRecordAt(list, g), &before, sizeof before), 0);
  EXPECT_EQ(ObjectRecordAt(members, member)->kind, kKindText);
  DisposeObjectList(list, nullptr);
}

TEST(ConvertOldTextObjects, ABlockThatDoesNotHoldTogetherStaysAnOldText) {
  // In the third case the wrong sizes 4 and 7 still add up to the true 8 + 3 = 11, so a check of
  // the total alone would let it pass. In the fifth the table has one entry, so index 1 is the
  // first past its end.
  const struct {
    const char* what;
    OldBlock block;
  } cases[] = {
      {"text overruns", [] { OldBlock b; b.textSize = 400; return b; }()},
      {"negative size", [] { OldBlock b; b.styleSize = -18; return b; }()},
      {"frame too small", [] { OldBlock b; b.frameSize = 4; b.textSize = 7; return b; }()},
      {"no run", [] { OldBlock b; b.runSize = 0; return b; }()},
      {"style past the table", [] { OldBlock b; b.runStyle = 1; return b; }()},
      {"negative style", [] { OldBlock b; b.runStyle = -1; return b; }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Handle list = nullptr;
    ASSERT_EQ(NewObjectList(&list), 1);
    Handle block = MakeBlock(c.block);
    const int16_t bad = AddOldText(list, block, kOldAlignRight);
    // After the failure a later old text is visited but not converted.
    const int16_t later = AddOldText(list, MakeBlock({}), 0);
    // One refused block makes the whole call return 0, and its record keeps its kind, flag,
    // alignment and the very same block handle.
    EXPECT_EQ(old_text::ConvertOldTextObjects(nullptr, list), 0);
    const ObjectRecord r = *ObjectRecordAt(list, bad);
    EXPECT_EQ(r.kind, kKindOldText);
    EXPECT_EQ(FromSlot<char*>(r.data), block);
    EXPECT_TRUE(r.flags & kOldTextDataPresent);
    EXPECT_EQ(r.data2, kOldAlignRight);
    EXPECT_EQ(ObjectRecordAt(list, later)->kind, kKindOldText);
    DisposeObjectList(list, nullptr);
  }
}

TEST(ConvertOldTextObjects, TheDataLayersStartFillsTheObjectEnginesSlot) {
  // Emptying the slot first makes sure that the conversion below runs through what
  // InstallDocumentDataServices puts there. The earlier proc is kept and put back at the end,
  // because the slot outlives the test.
  const ConvertOldTextObjectsProc before = SetConvertOldTextObjectsProc(nullptr);
  InstallDocumentDataServices();
  Handle list = nullptr;
  ASSERT_EQ(NewObjectList(&list), 1);
  const int16_t i = AddOldText(list, MakeBlock({}), 0);
  EXPECT_EQ(::ConvertOldTextObjects(nullptr, list), 1);
  EXPECT_EQ(ObjectRecordAt(list, i)->kind, kKindText);
  DisposeObjectList(list, nullptr);
  SetConvertOldTextObjectsProc(before);
}

}  // namespace
