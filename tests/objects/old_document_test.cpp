// The upgrade of a version-4 document record after its read: the header cleared but for what a
// current record keeps, a window record for every stored page from its stored page setup, the
// page links made again, and a current record left alone.
#include "objects/old_document.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "core/window_records.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/canvas_window_seam.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/input/input.h"
#include "platform/resources/string_table.h"
#include "platform/win32/keys.h"
#include "ui/layout/slide_background.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU32LE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;
using pwbytes::ToSlot;

constexpr int32_t kPt = 256;
// 70 characters: only the first 63 name a page.
const QString kNamedText = QStringLiteral("Background0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVW");

struct StoredPage {
  int16_t id;
  int16_t flags;
  const char* title;
  int16_t resolution;  // 0: no stored record
  int32_t storedSize;
  int32_t masterId, templateId;  // the stored links
};

class UpgradeOldDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedProcs_ = GetStandardWindowProcs();
    InstallCanvasWindowProcs();
    ResetCanvasWindowState();
    doc_ = NewDocRecord();
    ASSERT_NE(doc_, nullptr);
    savedDoc_ = SetCurrentDocRecord(doc_);
    pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
      if (id == kOldPageNameString) return kNamedText;
      return std::nullopt;
    });
    pwinput::InstallSource(&input_);
  }
  void TearDown() override {
    pwinput::InstallSource(nullptr);
    pwresources::SetStringHook(nullptr);
    if (Handle array = FromSlot<char*>(GetU32LE(*doc_ + kDocStoredRecords))) {
      for (int64_t i = 0; i < pwml_GetHandleSize(array) / 4; ++i)
        if (Handle h = FromSlot<char*>(GetU32LE(*array + i * 4))) pwml_DisposeHandle(h);
      pwml_DisposeHandle(array);
      PutU32LE(*doc_ + kDocStoredRecords, 0);
    }
    DisposeDocRecord(doc_, 1, 0);
    SetCurrentDocRecord(savedDoc_);
    ResetCanvasWindowState();
    SetStandardWindowProcs(savedProcs_);
  }

  DocRecord* D() { return DocRecordOf(doc_); }
  PageEntry Page(int16_t index) {
    PageEntry page{};
    std::memcpy(&page, *FromSlot<char*>(D()->pageList) + index * kPageEntrySize, sizeof page);
    return page;
  }
  const WindowRecord& Window(int16_t index) {
    const PageEntry page = Page(index);
    const WindowRecord* w = WindowRecordOf(FromSlot<char*>(page.windowRecord));
    static const WindowRecord none{};
    return w ? *w : none;
  }

  // The pages as the version-4 reader leaves them: entries with a list, a stored selection
  // record with its links, and the array of stored page setups (the document's own first).
  void MakePages(const std::vector<StoredPage>& pages) {
    Handle array = pwml_NewHandleClear(int32_t(4 * (pages.size() + 1)));
    PutU32LE(*array, ToSlot(pwml_NewHandleClear(kStoredRecordSize)));
    for (size_t n = 0; n < pages.size(); ++n) {
      const StoredPage& p = pages[n];
      Handle list = nullptr;
      ASSERT_EQ(NewObjectList(&list), 1);
      Handle selection = pwml_NewHandleClear(kSelectionRecordSize);
      PutU32LE(*selection + 156, uint32_t(p.masterId));
      PutU32LE(*selection + 164, uint32_t(p.templateId));
      // Stale words of the writer's, never followed.
      PutU32LE(*selection + 162, 0xDEAD0000u);
      const int16_t index = AppendPageEntry(doc_);
      ASSERT_GE(index, 0);
      PageEntry* e = reinterpret_cast<PageEntry*>(*FromSlot<char*>(D()->pageList)) + index;
      e->pageId = p.id;
      e->pageFlags = p.flags;
      e->objectList = ToSlot(list);
      e->selectionRecord = ToSlot(selection);
      e->title[0] = uint8_t(std::strlen(p.title));
      std::memcpy(e->title + 1, p.title, std::strlen(p.title));
      if (D()->lastPageId < p.id) D()->lastPageId = p.id;
      if (p.resolution) {
        Handle stored = pwml_NewHandleClear(p.storedSize);
        PutU32LE(*stored + kStoredFlags, 0x40);
        PutU16LE(*stored + kStoredPaper, 3);
        PutU16LE(*stored + kStoredPaper + 2, 2);
        if (p.storedSize >= kStoredRecordSize) {
          PutU32LE(*stored + kStoredPageHeight, uint32_t(792 * kPt));
          PutU32LE(*stored + kStoredPageWidth, uint32_t(612 * kPt));
          PutU32LE(*stored + kStoredZoom, 0x00020001u);
          PutU16LE(*stored + kStoredResolution, uint16_t(p.resolution));
          (*stored)[kStoredPageSetup] = 0x5A;
        }
        PutU32LE(*array + 4 * int32_t(n + 1), ToSlot(stored));
      }
    }
    PutU32LE(*doc_ + kDocStoredRecords, ToSlot(array));
    RebuildIdTables(doc_);
  }

  StandardWindowProcs savedProcs_;
  pwinput::ScriptedInputSource input_;
  Handle doc_ = nullptr, savedDoc_ = nullptr;
};

TEST_F(UpgradeOldDocumentTest, KeepsWhatACurrentRecordKeepsAndClearsTheRest) {
  MakePages({{1, 0, "Page", 72, kStoredRecordSize, -1, -1}, {2, 0, "Page 2", 72, kStoredRecordSize, -1, -1}});
  PutU16LE(*doc_ + kDocNameLength, 3);
  std::memcpy(*doc_ + kDocNameLength + 2, u"Old", 6);
  PutU32LE(*doc_ + kDocNameWord, 0x12345678u);
  PutU32LE(*doc_ + 932, 0xCAFE0001u);
  D()->pageLayout[8] = 0x77;
  const uint32_t docInfo = D()->docInfo;
  (*doc_)[316] = 0x11;        // a word of the old header
  D()->sheetIdTable[5] = 3;   // an old id table entry
  D()->docFlags &= ~int32_t(kDocUpgradedFlag);

  EXPECT_EQ(UpgradeOldDocument(nullptr), 1);
  EXPECT_TRUE(uint32_t(D()->docFlags) & kDocUpgradedFlag);
  EXPECT_EQ(GetI16LE(*doc_ + kDocNameLength), 3);
  EXPECT_EQ(std::memcmp(*doc_ + kDocNameLength + 2, u"Old", 6), 0);
  EXPECT_EQ(GetU32LE(*doc_ + kDocNameWord), 0x12345678u);
  EXPECT_EQ(GetU32LE(*doc_ + 932), 0xCAFE0001u);
  EXPECT_EQ(D()->pageLayout[8], 0x77);
  EXPECT_EQ(D()->docInfo, docInfo);
  EXPECT_EQ((*doc_)[316], 0);
  EXPECT_EQ(GetI16LE(*doc_ + kDocCurrentPageId), -1);
  EXPECT_EQ(D()->tableSheetId, -1);
  EXPECT_EQ(D()->currentSheetId, -1);
  // The id tables start from -1 and name only what the record holds.
  EXPECT_EQ(D()->idTableSize, kIdTableSize);
  EXPECT_EQ(D()->sheetTableOffset, kSheetTableOffset);
  EXPECT_EQ(D()->pageTableOffset, kPageTableOffset);
  EXPECT_EQ(D()->sheetIdTable[5], kNoIdEntry);
  EXPECT_EQ(D()->pageIdTable[1], 0);
  EXPECT_EQ(D()->pageIdTable[2], 1);
  EXPECT_EQ(D()->pageIdTable[3], kNoIdEntry);
  // The stored setups are gone with their array.
  EXPECT_EQ(GetU32LE(*doc_ + kDocStoredRecords), 0u);
  // A named document gets no default layout page.
  EXPECT_EQ(D()->pageCount, 2);
}

TEST_F(UpgradeOldDocumentTest, EveryStoredPageGetsAWindowRecordFromItsPageSetup) {
  MakePages({
      {1, 0x2, "Plain", 20, kStoredRecordSize, 3, 77},                 // resolution 20 is read as 72
      // The first 63 characters of the text, in another case.
      {2, kPageLayoutTemplate, "background0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq", 72,
       kStoredRecordSize, -1, -1},
      {3, kPageBackground, "Master", 144, kStoredRecordSize, -1, -1},  // scaled by a half
      {4, kPageLayoutTemplate, "Other", 96, kStoredRecordSize, -1, -1},
      {5, 0, "Short", 72, 100, -1, -1},                                // grown to the full record
  });
  PutU32LE(*doc_ + kDocCurrentWindowWord, uint32_t(3) << 16);
  EXPECT_EQ(UpgradeOldDocument(nullptr), 1);
  ASSERT_EQ(D()->pageCount, 6) << "and one default layout page";

  const struct {
    int16_t index;
    uint32_t flagsSet, flagsClear;
    int32_t height, width;
    int16_t down, across;
  } rows[] = {
      {0, 0x40 | 1, kOldPageNamedBackground | kOldPageTemplateWindow, 792 * kPt, 612 * kPt, 3, 2},
      {1, kOldPageTemplateWindow | kOldPageNamedBackground | 1, kOldPageLayoutWindow, 792 * kPt, 612 * kPt, 1, 1},
      {2, kOldPageLayoutWindow | kOldPageCurrentMaster | 1, kOldPageTemplateWindow, 396 * kPt, 306 * kPt, 1, 1},
      // A resolution of 96 is a later writer's: its flags stand as stored; its sizes are scaled.
      {3, 0x40 | 1, kOldPageTemplateWindow | kOldPageNamedBackground, 594 * kPt, 459 * kPt, 1, 1},
      {4, 0x40 | 1, 0, 0, 0, 1, 1},
  };
  for (const auto& row : rows) {
    const WindowRecord& w = Window(row.index);
    EXPECT_EQ(w.flags & row.flagsSet, row.flagsSet) << row.index;
    EXPECT_EQ(w.flags & row.flagsClear, 0u) << row.index;
    EXPECT_EQ(w.resolution, 72) << row.index;
    EXPECT_EQ(w.pageHeight, row.height) << row.index;
    EXPECT_EQ(w.pageWidth, row.width) << row.index;
    EXPECT_EQ(w.pagesDown, row.down) << row.index;
    EXPECT_EQ(w.pagesAcross, row.across) << row.index;
    const PageEntry page = Page(row.index);
    EXPECT_EQ(w.objectList, page.objectList) << row.index;
    EXPECT_EQ(w.selectionRecord, page.selectionRecord) << row.index;
    EXPECT_EQ(w.docRecord, ToSlot(doc_)) << row.index;
    EXPECT_EQ(w.pageId, page.pageId) << row.index;
    EXPECT_TRUE(page.pageFlags & kPageOpenWindowFirst) << row.index;
    EXPECT_FALSE(page.pageFlags & 0x2) << row.index;
    EXPECT_EQ(page.port, 0u) << row.index;
  }
  EXPECT_EQ(Window(0).zoomNumerator, 1);
  EXPECT_EQ(Window(0).zoomDenominator, 2);
  EXPECT_EQ(uint8_t(Window(0).gridSettings[0]), 0x5A);
  EXPECT_EQ(Window(0).windowProc, WindowProcId(CanvasWindowProc));
  EXPECT_EQ(Window(1).windowProc, WindowProcId(LayoutTemplateWindowProc));
  // A background page gets the background window's own procedure, as the program's start installs it.
  EXPECT_EQ(Window(2).windowProc, WindowProcId(GetStandardWindowProcs().background));
  EXPECT_EQ(Window(2).windowProc, WindowProcId(BackgroundWindowProc));

  // The links: the master by its id, the template (id 77 is no page) by the 0x80000 flag.
  Handle selection = FromSlot<char*>(Page(0).selectionRecord);
  EXPECT_EQ(GetI32LE(*selection + 156), 3);
  EXPECT_EQ(GetU32LE(*selection + 152), Page(2).windowRecord);
  EXPECT_EQ(GetU32LE(*selection + 166), Page(2).objectList);
  EXPECT_EQ(GetU32LE(*selection + 162), Page(1).objectList);
  // Without a master of its id the plain page falls back to the current one (0x100000).
  selection = FromSlot<char*>(Page(4).selectionRecord);
  EXPECT_EQ(GetI32LE(*selection + 156), 3);
  // A template page names no master, and no template but the document's layout page.
  selection = FromSlot<char*>(Page(1).selectionRecord);
  EXPECT_EQ(GetI32LE(*selection + 156), -1);
  EXPECT_EQ(GetU32LE(*selection + 162), 0u);
  // The default layout page, made because the document has none and no name.
  EXPECT_TRUE(Window(5).flags & kOldPageDefaultLayout);
  EXPECT_TRUE(Page(5).pageFlags & kPageLayoutTemplate);
}

TEST_F(UpgradeOldDocumentTest, ShiftCtrlRReadsThePageAtTheScreensResolution) {
  MakePages({{1, 0, "Plain", 144, kStoredRecordSize, -1, -1}});
  PutU16LE(*doc_ + kDocNameLength, 1);
  input_.Press(VK_SHIFT);
  input_.Press(VK_CONTROL);
  input_.Press('R');
  D()->docFlags &= ~int32_t(kDocDirtyFlag);
  EXPECT_EQ(UpgradeOldDocument(nullptr), 1);
  // 96 dots per inch: 792 points become 594.
  EXPECT_EQ(Window(0).pageHeight, 594 * kPt);
  EXPECT_TRUE(uint32_t(D()->docFlags) & kDocDirtyFlag);
}

TEST_F(UpgradeOldDocumentTest, ACurrentRecordIsLeftAsItWas) {
  MakePages({{1, 0, "Page", 72, kStoredRecordSize, -1, -1}});
  D()->docFlags |= int32_t(kDocUpgradedFlag);
  (*doc_)[316] = 0x11;
  std::vector<char> before(*doc_, *doc_ + pwml_GetHandleSize(doc_));
  const PageEntry page = Page(0);
  EXPECT_EQ(UpgradeOldDocument(nullptr), 1);
  EXPECT_EQ(std::vector<char>(*doc_, *doc_ + pwml_GetHandleSize(doc_)), before);
  EXPECT_EQ(std::memcmp(&page, *FromSlot<char*>(D()->pageList), sizeof page), 0);
}

// A stored word that names no handle is no stored record: the page's window takes the bits
// computed for it alone.
TEST_F(UpgradeOldDocumentTest, AStoredWordThatNamesNoHandleIsNoStoredRecord) {
  MakePages({{1, kPageBackground, "Master", 0, 0, -1, -1}, {2, 0, "Page", 0, 0, -1, -1}});
  PutU16LE(*doc_ + kDocNameLength, 1);
  PutU32LE(*doc_ + kDocCurrentWindowWord, uint32_t(1) << 16);
  Handle array = FromSlot<char*>(GetU32LE(*doc_ + kDocStoredRecords));
  PutU32LE(*array + 4, 0x00345678u);
  EXPECT_EQ(UpgradeOldDocument(nullptr), 1);
  EXPECT_EQ(Window(0).flags & (kOldPageLayoutWindow | kOldPageCurrentMaster),
            kOldPageLayoutWindow | kOldPageCurrentMaster);
  EXPECT_EQ(Window(0).resolution, 72);
  EXPECT_EQ(Window(1).pageId, 2);
  EXPECT_EQ(GetU32LE(*doc_ + kDocStoredRecords), 0u);
}

TEST(ApplyStoredPageSetup, ResolutionsOutsideTheRangeAreReadAs72) {
  const struct {
    int16_t stored;
    int32_t height;
  } rows[] = {{20, 720}, {35, 720}, {36, 1440}, {72, 720}, {144, 360}, {300, 173}, {301, 720}};
  for (const auto& row : rows) {
    Handle record = pwml_NewHandleClear(int32_t(sizeof(WindowRecord)));
    Handle stored = pwml_NewHandleClear(kStoredRecordSize);
    PutU32LE(*stored + kStoredPageHeight, uint32_t(720 * kPt));
    PutU16LE(*stored + kStoredResolution, uint16_t(row.stored));
    ApplyStoredPageSetup(record, stored);
    EXPECT_NEAR(WindowRecordOf(record)->pageHeight, row.height * kPt, kPt) << row.stored;
    EXPECT_EQ(WindowRecordOf(record)->resolution, 72) << row.stored;
    EXPECT_EQ(WindowRecordOf(record)->flags & 1u, 1u) << row.stored;
    pwml_DisposeHandle(stored);
    pwml_DisposeHandle(record);
  }
}

TEST(SizePageWindow, ThePageInPixelsAndFiveMore) {
  Handle record = pwml_NewHandleClear(int32_t(sizeof(WindowRecord)));
  WindowRecordOf(record)->pageHeight = 72 * kPt;
  WindowRecordOf(record)->pageWidth = 144 * kPt;
  SizePageWindow(nullptr, record);
  // A nil port converts by plain shifts: a point is a pixel.
  EXPECT_EQ(WindowRecordOf(record)->bounds.bottom, 72 + 5);
  EXPECT_EQ(WindowRecordOf(record)->bounds.right, 144 + 5);
  pwml_DisposeHandle(record);
}

}  // namespace
