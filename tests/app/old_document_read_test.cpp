// After a read, the program's start has the canvas's after-read step upgrade a record the
// old-document reader read, and leave every other record as it came.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/program_install.h"
#include "core/core_vars.h"
#include "model/canvas.h"
#include "objects/canvas_engine_services.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/old_document.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;
using pwbytes::ToSlot;

class OldDocumentRead : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallProgramProcedures();
    doc_ = NewDocRecord();
    ASSERT_NE(doc_, nullptr);
    saved_ = SetCurrentDocRecord(doc_);
    DocRecordOf(doc_)->docFlags &= ~int32_t(kDocUpgradedFlag);
    PutU16LE(*doc_ + kDocNameLength, 1);  // named: no default layout page
    Handle list = nullptr;
    ASSERT_EQ(NewObjectList(&list), 1);
    const int16_t index = AppendPageEntry(doc_);
    ASSERT_GE(index, 0);
    PageEntry* e = reinterpret_cast<PageEntry*>(*FromSlot<char*>(DocRecordOf(doc_)->pageList)) + index;
    e->pageId = 1;
    e->objectList = ToSlot(list);
    DocRecordOf(doc_)->lastPageId = 1;
    RebuildIdTables(doc_);
  }
  void TearDown() override {
    SetRegenerateAfterReadRequest(false);
    DisposeDocRecord(doc_, 1, 0);
    SetCurrentDocRecord(saved_);
  }
  uint32_t PageWindowRecord() {
    return reinterpret_cast<PageEntry*>(*FromSlot<char*>(DocRecordOf(doc_)->pageList))->windowRecord;
  }

  Handle doc_ = nullptr, saved_ = nullptr;
};

TEST_F(OldDocumentRead, OnlyARecordTheOldDocumentReaderReadIsUpgraded) {
  ASSERT_TRUE(OldDocumentUpgraderInstalled());
  (*doc_)[316] = 0x11;
  const std::vector<char> before(*doc_, *doc_ + pwml_GetHandleSize(doc_));
  UpgradeDocumentAfterRead(nullptr);
  EXPECT_EQ(std::vector<char>(*doc_, *doc_ + pwml_GetHandleSize(doc_)), before) << "a current read is left alone";
  EXPECT_EQ(PageWindowRecord(), 0u);

  SetRegenerateAfterReadRequest(true);
  UpgradeDocumentAfterRead(nullptr);
  EXPECT_TRUE(uint32_t(DocRecordOf(doc_)->docFlags) & kDocUpgradedFlag);
  EXPECT_EQ((*doc_)[316], 0);
  const WindowRecord* w = WindowRecordOf(FromSlot<char*>(PageWindowRecord()));
  ASSERT_NE(w, nullptr) << "the page has a window record of the current kind";
  EXPECT_EQ(w->pageId, 1);
  EXPECT_EQ(w->resolution, 72);
}

// A document without a name and without a layout page is given one, made as the program makes
// its layout template pages.
TEST_F(OldDocumentRead, AnUnnamedDocumentGetsADefaultLayoutPage) {
  PutU16LE(*doc_ + kDocNameLength, 0);
  SetRegenerateAfterReadRequest(true);
  UpgradeDocumentAfterRead(nullptr);
  ASSERT_EQ(DocRecordOf(doc_)->pageCount, 2);
  const PageEntry made = reinterpret_cast<PageEntry*>(*FromSlot<char*>(DocRecordOf(doc_)->pageList))[1];
  EXPECT_TRUE(made.pageFlags & kPageLayoutTemplate);
  const WindowRecord* w = WindowRecordOf(FromSlot<char*>(made.windowRecord));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->flags & kOldPageDefaultLayout);
}

// The program's start reaches the data layer's conversion: an old text object of an upgraded
// page becomes a styled text object holding its text.
TEST_F(OldDocumentRead, AnOldTextObjectOfAnUpgradedPageShowsItsText) {
  // An old text block: header, a frame of 10 x 100 points, "Hi", one style entry, one run.
  std::vector<uint8_t> block(40 + 8 + 2 + 18 + 4, 0);
  const uint8_t sizes[] = {8, 2, 18, 0, 0, 4};
  for (int i = 0; i < 6; ++i) block[size_t(4 + 4 * i)] = sizes[i];
  block[44] = 10;  // bottom
  block[46] = 100;  // right
  block[48] = 'H';
  block[49] = 'i';
  block[50 + 10] = 12;  // size
  Handle old = pwml_NewHandle(int32_t(block.size()));
  std::memcpy(*old, block.data(), block.size());
  Handle list = FromSlot<char*>(reinterpret_cast<PageEntry*>(*FromSlot<char*>(DocRecordOf(doc_)->pageList))->objectList);
  const int16_t i = SetObjectKindAndProc(nullptr, list, kKindOldText, 0);
  ObjectRecord* r = ObjectRecordAt(list, i);
  r->flags = 0x20000;
  r->bounds = r->geometry = LRect{0, 0, 10 * 256, 100 * 256};
  r->data = ToSlot(old);
  SetRegenerateAfterReadRequest(true);
  UpgradeDocumentAfterRead(nullptr);
  r = ObjectRecordAt(list, i);
  ASSERT_EQ(r->kind, kKindText);
  EXPECT_EQ(r->flags & 0x20000, 0u);
  Handle text = UnflattenStyledText(nullptr, FromSlot<char*>(r->data));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(*SlotHandle(RecordOf(text)->text), 2), "Hi");
  DisposeStyledText(text);
}

}  // namespace
