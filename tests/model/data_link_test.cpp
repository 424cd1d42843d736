/*
 * Runs the data link functions against a fake sheet that records what reaches it, and checks both
 * the statuses they answer and the raw bytes of the handles they build. The fixture makes a fresh
 * document record current and ties one bridge to it. Tests then either build a link directly or
 * add a data sheet and ask the document for that sheet's link. A call on the link finds the bridge
 * through the object id stored in it and passes on a sheet index, which the fake notes. Other
 * tests call the bridge itself, for range lists, the stored selection and the sample text to
 * paste.
 */
#include "model/data_link.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/current_records.h"
#include "model/doc_record.h"
#include "model/document_sheets.h"
#include "platform/bytes.h"
#include "platform/resources/string_table.h"
#include "tests/fakes/model/fake_data_bridge.h"
#include "toolbox/pwml.h"

namespace {

// Sheet entries and links keep handles as 32-bit slots; this turns such a slot back into a handle
// that can be read.
Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

// A sheet that notes the sheet index and selection each operation was given.
class RecordingBridge : public pwfake::FakeSheet {
 public:
  // The index is noted before the call is passed on, so it is recorded even when the fake answers
  // that the cell has no value.
  PWStatus GetCellRecord(int16_t index, int32_t row, int32_t column, CellRecord* cell) override {
    indexes.push_back(index);
    return FakeSheet::GetCellRecord(index, row, column, cell);
  }
  int32_t GetUsedRange(int16_t index, uint16_t mask, CellRect* range) override {
    indexes.push_back(index);
    return FakeSheet::GetUsedRange(index, mask, range);
  }
  // Adds the sheet to the bridge's own document with this same bridge behind it, as AddLinkedSheet
  // does, and counts the request so that a test can tell a created sheet from a found one.
  int16_t NewDataSheet() override {
    ++newSheets;
    return AddDataSheet(ObjectId(), GetDocRecord(), false);
  }
  // Rewinds to the start and then shares the code of the next call, so each walk over the
  // selection must begin here.
  int32_t GetFirstSelectedRange(CellRect* range) override {
    next = 0;
    return GetNextSelectedRange(range);
  }
  // Answers 1 with a range filled in, or 0 at the end of the list, in which case *range is left
  // untouched.
  int32_t GetNextSelectedRange(CellRect* range) override {
    if (next >= selected.size()) return 0;
    *range = selected[next++];
    return 1;
  }
  // The base class answers kStatusBridgeCannotPaste; this override is what lets PutSampleData
  // succeed, and it keeps a copy of the text for comparison.
  PWStatus PasteText(const char16_t* text) override {
    pasted = text;
    return kStatusOK;
  }
  std::vector<int16_t> indexes;
  std::vector<CellRect> selected;
  size_t next = 0;
  int newSheets = 0;
  std::u16string pasted;
};

class DataLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = NewDocRecord();
    ASSERT_NE(doc_, nullptr);
    saved_ = SetCurrentDocRecord(doc_);
    bridge_.SetDocRecord(doc_);
  }
  // The record is disposed of first and the earlier current record put back afterwards. The bridge
  // is a member, so it still exists while the document goes away.
  void TearDown() override {
    DisposeDocRecord(doc_, 1, 0);
    SetCurrentDocRecord(saved_);
  }
  // All sheets added this way share the one bridge, so only the index passed to it tells them
  // apart.
  int16_t AddLinkedSheet() { return AddDataSheet(bridge_.ObjectId(), doc_, false); }

  Handle doc_ = nullptr;
  Handle saved_ = nullptr;
  RecordingBridge bridge_;
};

TEST_F(DataLinkTest, NewLinkIsSixteenBytesAndASecondItemReplacesTheFirst) {
  Handle link = NewDataLink(&bridge_, doc_, 7);
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(pwml_GetHandleSize(link), 16);
  // Of the little-endian fields, the link type is at 4, the sheet id at 6, the document's slot at
  // 8 and the bridge's object id at 12.
  EXPECT_EQ(pwbytes::GetI32LE(*link), 4);
  EXPECT_EQ(pwbytes::GetI16LE(*link + 4), 1);
  EXPECT_EQ(pwbytes::GetI16LE(*link + 6), 7);
  EXPECT_EQ(pwbytes::GetU32LE(*link + 8), pwbytes::ToSlot(doc_));
  EXPECT_EQ(pwbytes::GetU32LE(*link + 12), bridge_.ObjectId());

  pwfake::FakeSheet other;
  // The size stays 16, so the second item took the place of the first and was not appended. A null
  // document is stored as slot 0.
  ASSERT_EQ(AddDataLinkItem(link, &other, nullptr, 9), kStatusOK);
  EXPECT_EQ(pwml_GetHandleSize(link), 16);
  EXPECT_EQ(pwbytes::GetI16LE(*link + 6), 9);
  EXPECT_EQ(pwbytes::GetU32LE(*link + 8), 0u);
  EXPECT_EQ(pwbytes::GetU32LE(*link + 12), other.ObjectId());
  PWDataBridge* found = nullptr;
  EXPECT_EQ(GetDataLinkBridge(link, &found), kStatusOK);
  EXPECT_EQ(found, &other);

  EXPECT_EQ(SetDataLinkSheet(link, 12), kStatusOK);
  EXPECT_EQ(pwbytes::GetI16LE(*link + 6), 12);
  pwml_DisposeHandle(link);
}

TEST_F(DataLinkTest, LinkThatCannotGrowAnswersOutOfMemory) {
  Handle link = pwml_NewHandleClear(4);
  pwbytes::PutU32LE(*link, 0x40000000);  // an item far beyond what the heap can give
  EXPECT_EQ(AddDataLinkItem(link, &bridge_, doc_, 1), kStatusOutOfMemory);
  // The failed call must leave the handle at its old size, still owned by the test and fit to be
  // disposed of.
  EXPECT_EQ(pwml_GetHandleSize(link), 4);
  pwml_DisposeHandle(link);
}

// Every resolving operation of a link without a bridge, or of another type, with what it
// answers: 2161 / 2151, except the three quiet ones.
TEST_F(DataLinkTest, UnresolvedLinksAnswerTheirStatusAndTheQuietOnesZero) {
  struct Case {
    const char* name;
    std::function<PWStatus(Handle)> run;
    bool quiet;
  };
  CellRecord cell;
  CellRect range{0, 0, 3, 3};
  char16_t name[8];
  const std::vector<Case> cases = {
      {"bridge", [](Handle l) { PWDataBridge* b; return GetDataLinkBridge(l, &b); }, false},
      {"sheet", [](Handle l) { return SetDataLinkSheet(l, 2); }, false},
      {"range", [&](Handle l) { return DataLinkGetRange(l, kRangeKindAny, &range); }, false},
      {"select all", [](Handle l) { return DataLinkSelectAll(l); }, false},
      {"select", [](Handle l) { return DataLinkSelectRanges(l, nullptr); }, false},
      {"get cell", [&](Handle l) { return DataLinkGetCell(l, &cell, 0, 0); }, false},
      {"set cell", [&](Handle l) { return DataLinkSetCellValue(l, &cell, 0, 0); }, false},
      {"ensure", [&](Handle l) { return DataLinkEnsureSize(l, range); }, false},
      {"name", [&](Handle l) { return DataLinkGetSheetName(l, name, 8); }, false},
      {"clear", [](Handle l) { return DataLinkClearCells(l, 0, 1, 0, 1, 0); }, false},
      {"formula", [](Handle l) { return PWStatus(DataLinkGetColumnFormula(l, 0) != nullptr); }, true},
      {"locale", [](Handle l) { return PWStatus(DataLinkGetCellLocale(l, 0, 0)); }, true},
      {"set formula", [](Handle l) { return DataLinkSetColumnFormula(l, 0, pwml_NewHandle(2)); }, true},
  };
  Handle noBridge = NewDataLink(nullptr, doc_, 1);
  Handle otherType = NewDataLink(&bridge_, doc_, 1);
  // This link has a working bridge and only its type at offset 4 is changed, so the answer must
  // come from the type check and not from a failed lookup.
  pwbytes::PutU16LE(*otherType + 4, 2);
  for (const Case& c : cases) {
    EXPECT_EQ(c.run(noBridge), c.quiet ? 0 : kStatusNoDataBridge) << c.name;
    EXPECT_EQ(c.run(otherType), c.quiet ? 0 : kStatusCellBadKind) << c.name;
  }
  // The extents are returned as points with no room for a status, so a link that cannot be
  // resolved gives zero in both directions. One OR checks all four numbers.
  const LPoint used = DataLinkGetUsedExtent(noBridge);
  const LPoint most = DataLinkGetMaxExtent(otherType);
  EXPECT_EQ(used.v | used.h | most.v | most.h, 0);
  // Neither a cell read nor a used-range query got through to the bridge.
  EXPECT_TRUE(bridge_.indexes.empty());
  pwml_DisposeHandle(noBridge);
  pwml_DisposeHandle(otherType);
}

TEST_F(DataLinkTest, LinkOfTheSecondSheetReachesTheBridgeWithIndexOne) {
  AddLinkedSheet();
  const int16_t second = AddLinkedSheet();
  Handle link = GetSheetDataLink(doc_, second);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(pwbytes::GetU32LE(*link + 8), pwbytes::ToSlot(doc_));
  CellRecord cell;
  // The sheet is empty, so this status is the bridge's own answer and shows that the link was
  // resolved.
  EXPECT_EQ(DataLinkGetCell(link, &cell, 0, 0), kStatusNoCellValue);
  ASSERT_EQ(bridge_.indexes.size(), 1u);
  // The bridge is given the sheet's position counted from zero, not its id: the first sheet added
  // has 0 and the second has 1.
  EXPECT_EQ(bridge_.indexes[0], 1);
}

TEST_F(DataLinkTest, RangeListGrowsOrOverwritesItsLastRange) {
  Handle list = pwml_NewHandle(0);
  bridge_.AddRangeToList(list, {1, 2, 3, 4}, false);  // nothing to overwrite yet
  EXPECT_EQ(pwml_GetHandleSize(list), 0);
  bridge_.AddRangeToList(list, {1, 2, 3, 4}, true);
  bridge_.AddRangeToList(list, {5, 6, 7, 8}, true);
  // Without the grow flag the last range is replaced: {5, 6, 7, 8} becomes {9, 9, 9, 9} and the
  // list stays at two ranges of 16 bytes.
  bridge_.AddRangeToList(list, {9, 9, 9, 9}, false);
  ASSERT_EQ(pwml_GetHandleSize(list), 32);
  const int32_t expected[8] = {1, 2, 3, 4, 9, 9, 9, 9};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pwbytes::GetI32LE(*list + 4 * i), expected[i]) << i;
  pwml_DisposeHandle(list);
}

TEST_F(DataLinkTest, StoreSelectionPutsTheFirstRangeInTheEntryAndTheRestInItsList) {
  const int16_t id = AddLinkedSheet();
  SetCurrentSheet(doc_, id);
  bridge_.selected = {{1, 2, 3, 4}, {5, 6, 7, 8}, {10, 0, 12, 0}};
  bridge_.StoreSelection();
  SheetEntry* s = FindSheet(doc_, id);
  EXPECT_EQ(s->firstSelection[0], 1);
  EXPECT_EQ(s->firstSelection[3], 4);
  Handle list = H(s->sheetData);
  // Three ranges are selected; the first goes into the entry, which leaves 2 * 16 = 32 bytes here,
  // with the second range at 0 and the third at 16.
  ASSERT_EQ(pwml_GetHandleSize(list), 32);
  EXPECT_EQ(pwbytes::GetI32LE(*list), 5);
  EXPECT_EQ(pwbytes::GetI32LE(*list + 16), 10);
  // Nothing selected: the first range is cleared and the list emptied.
  bridge_.selected.clear();
  bridge_.StoreSelection();
  // The entry is looked up again and the earlier pointer not reused, since storing a selection
  // resizes handles and memory behind them may move.
  s = FindSheet(doc_, id);
  EXPECT_EQ(s->firstSelection[0] | s->firstSelection[1] | s->firstSelection[2] |
                s->firstSelection[3], 0);
  EXPECT_EQ(pwml_GetHandleSize(H(s->sheetData)), 0);
  EXPECT_EQ(pwml_HGetState(doc_) & 0x80, 0);  // the record's lock state is back
}

TEST_F(DataLinkTest, FindOrCreateDataSheetTakesTheFirstEmptySheetElseAsksForOne) {
  const int16_t first = AddLinkedSheet();
  const int16_t second = AddLinkedSheet();
  // With true as the last argument the answer is 0, although both sheets are still empty and could
  // be taken.
  EXPECT_EQ(FindOrCreateDataSheet(nullptr, doc_, true), 0);
  EXPECT_EQ(FindOrCreateDataSheet(nullptr, doc_, false), first);
  bridge_.PutNumber(0, 0, 1);  // one bridge serves both: both now have a cell
  const int16_t made = FindOrCreateDataSheet(nullptr, doc_, false);
  EXPECT_EQ(bridge_.newSheets, 1);
  // The new sheet's id is greater than those given out before it.
  EXPECT_GT(made, second);
  EXPECT_NE(FindSheet(doc_, made), nullptr);
}

TEST_F(DataLinkTest, SheetNamesComeFromTheBridge) {
  const int16_t id = AddLinkedSheet();
  bridge_.name = u"Data 7";
  char16_t buffer[kSheetNameChars];
  EXPECT_EQ(DataLinkGetSheetName(GetSheetDataLink(doc_, id), buffer, kSheetNameChars), kStatusOK);
  EXPECT_EQ(std::u16string(buffer), u"Data 7");
}

TEST_F(DataLinkTest, SampleDataOfATypeIsPastedAndMissingTypesAnswer87) {
  EXPECT_EQ(bridge_.PutSampleData(1, 0), kStatusOK);
  EXPECT_EQ(bridge_.pasted,
            u"\tシリーズ1\tシリーズ2\tシリーズ3\nカテゴリ1\t20\t30\t32\nカテゴリ2\t15\t22\t20\n"
            u"カテゴリ3\t25\t18\t25\n");
  // Types 0 and 77 lie just outside the range 1 to 76; the others lie within it but have no text.
  for (int16_t type : {12, 13, 15, 31, 37, 47, 48, 51, 52, 58, 67, 0, 77})
    EXPECT_EQ(bridge_.PutSampleData(type, 0), kStatusNoSampleText) << type;
  // Every other type has a header row and data rows, each ending in a line feed.
  for (int16_t type = 2; type <= 76; ++type) {
    char16_t text[kSampleTextChars];
    // Types without a text are skipped here, as the list above already covers them.
    if (!bridge_.LoadSampleText(type, text, kSampleTextChars)) continue;
    const std::u16string s(text);
    // Three line feeds mean a header row and at least two rows of data.
    EXPECT_GE(std::count(s.begin(), s.end(), u'\n'), 3) << type;
    EXPECT_EQ(s.back(), u'\n') << type;
  }
  // The base bridge cannot paste.
  pwfake::FakeSheet plain;
  EXPECT_EQ(plain.PasteText(u"a\n"), kStatusBridgeCannotPaste);
  // Type 1 does have a text, so this status comes from the paste and PutSampleData hands it on
  // unchanged.
  EXPECT_EQ(plain.PutSampleData(1, 0), kStatusBridgeCannotPaste);
  // A short buffer keeps its last character for the terminator.
  char16_t small[4];
  ASSERT_TRUE(plain.LoadSampleText(1, small, 4));
  // Four places hold the tab, two characters and the terminator; the rest of the text is cut off
  // and the call still succeeds.
  EXPECT_EQ(std::u16string(small), u"\tシリ");
}

}  // namespace
