// After a read, the program's start has the canvas's after-read step upgrade a record the
// old-document reader read, and leave every other record as it came.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/program_install.h"
#include "core/core_vars.h"
#include "model/canvas.h"
#include "model/canvas_engine_services.h"
#include "model/doc_record.h"
#include "model/window_record.h"
#include "objects/old_document.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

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

}  // namespace
