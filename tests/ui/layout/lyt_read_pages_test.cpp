// Layout and background pages of a document being read: each gets a drawing of the layout
// document that carries the objects and the link the page was read with, except the common and
// the blank background, which the background window and the blank drawings take.
#include <gtest/gtest.h>

#include "platform/resources/string_table.h"
#include "tests/ui/layout/lyt_doc_fixture.h"

namespace lyttest {
namespace {

class LytReadPagesTest : public LytDocTest {
 protected:
  // A page as a read leaves it: flags, a name, its object list and link record, no drawing.
  int16_t ReadPage(int16_t pageFlags, const QString& name) {
    GrafPtr port = slide_->Port();
    Handle own = GetPortWindowRecord(port);
    Handle record = pwml_NewHandleClear(int32_t(sizeof(WindowRecord)));
    SetPortWindowRecord(port, record);
    InitWindowRecord(record);
    EXPECT_EQ(NewWindowObjectList(port, 0, -1), kStatusOK);
    SetPortWindowRecord(port, own);
    const int16_t id = WindowRecordOf(record)->pageId;
    pwml_DisposeHandle(record);
    PageEntry* page = Page(id);
    page->pageFlags |= pageFlags;
    page->windowRecord = 0;
    SetLayoutPageName(doc_, id, name);
    return id;
  }
  uint32_t ListOf(int16_t id) { return Page(id)->objectList; }
  uint32_t LinkOf(int16_t id) { return Page(id)->selectionRecord; }
  Handle Drawing(int16_t id) { return pwbytes::FromSlot<char*>(Page(id)->windowRecord); }
};

TEST_F(LytReadPagesTest, ReadPagesTakeDrawingsCarryingWhatWasRead) {
  const int16_t mine = ReadPage(kPageBackground, QStringLiteral("Mine"));
  const int16_t blank = ReadPage(kPageBackground, pwresources::LoadStringResource(4232).value_or(QString()));
  const int16_t layout = ReadPage(kPageLayoutTemplate, QStringLiteral("Title"));
  // The slide names its background by id; the drawing it carries is the writer's.
  Handle link = GetPortSelectionRecord(slide_->Port());
  pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(mine));
  pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing, 0x1234);
  const uint32_t mineList = ListOf(mine), mineLink = LinkOf(mine), layoutList = ListOf(layout);
  const int16_t pages = PageCount();
  const int32_t reading = SetCanvasReadFlag(1);
  EXPECT_EQ(AttachBackgroundPage(lyt_, mine, kWindowBackgroundKind, nullptr), mine);
  EXPECT_EQ(AttachBackgroundPage(lyt_, mine, kWindowBackgroundKind, nullptr), mine) << "once";
  EXPECT_EQ(AttachBackgroundPage(lyt_, blank, kWindowBackgroundKind, nullptr), blank);
  EXPECT_EQ(AttachLayoutPage(lyt_, layout, kWindowLayoutKind, nullptr), layout);
  EXPECT_EQ(AttachBackgroundPage(lyt_, 999, kWindowBackgroundKind, nullptr), 0) << "no such page";
  SetCanvasReadFlag(reading);

  ASSERT_EQ(lyt_->backgrounds.count(mine), 1u);
  Handle drawing = Drawing(mine);
  ASSERT_EQ(lyt_->backgrounds.at(mine)->drawing, drawing);
  EXPECT_EQ(WindowRecordOf(drawing)->objectList, mineList);
  EXPECT_EQ(WindowRecordOf(drawing)->selectionRecord, mineLink);
  EXPECT_EQ(ListOf(mine), mineList);
  EXPECT_EQ(WindowRecordOf(drawing)->flags & (kWindowBackgroundKind | kWindowBlankBackground), kWindowBackgroundKind);
  EXPECT_EQ(WindowRecordOf(drawing)->pageId, mine);
  EXPECT_EQ(pwbytes::GetU32LE(*link + kPageLinkBackgroundDrawing), pwbytes::ToSlot(drawing));
  EXPECT_EQ(LayoutPageName(doc_, mine), QStringLiteral("Mine"));
  // A blank background saved under its name stays out of the user's lists.
  ASSERT_EQ(lyt_->backgrounds.count(blank), 1u);
  EXPECT_TRUE(WindowRecordOf(Drawing(blank))->flags & kWindowBlankBackground);
  ASSERT_EQ(lyt_->layouts.count(layout), 1u);
  EXPECT_EQ(WindowRecordOf(Drawing(layout))->objectList, layoutList);
  EXPECT_TRUE(WindowRecordOf(Drawing(layout))->flags & kWindowLayoutKind);
  EXPECT_TRUE(Page(layout)->pageFlags & kPageLayoutTemplate);
  // The entries the drawings were made with went: the read pages are the only ones.
  EXPECT_EQ(PageCount(), pages);
  // The background window's drawing still becomes the common background afterwards.
  EXPECT_TRUE(AttachCommon());
  EXPECT_FALSE(lyt_->AttachCommonBackground(background_->canvas.get())) << "but once";
}

TEST_F(LytReadPagesTest, TheCommonAndTheReadBlankBackgroundsAreLeftToTheirOwners) {
  const int16_t common = ReadPage(kPageBackground, QStringLiteral("共通の背景"));
  DocRecordOf(doc_)->backgroundPageId = common;
  const int32_t reading = SetCanvasReadFlag(1);
  EXPECT_EQ(AttachBackgroundPage(lyt_, common, kWindowBackgroundKind, nullptr), common);
  SetCanvasReadFlag(reading);
  EXPECT_TRUE(lyt_->backgrounds.empty());
  EXPECT_EQ(Page(common)->windowRecord, 0u);
  // Without an editing canvas nothing is made, unless a work canvas stands in.
  lyt_->SetEditCanvas(nullptr);
  const int16_t other = ReadPage(kPageBackground, QStringLiteral("Other"));
  EXPECT_EQ(AttachBackgroundPage(lyt_, other, kWindowBackgroundKind, nullptr), 0);
  EXPECT_EQ(AttachBackgroundPage(lyt_, other, kWindowBackgroundKind, edit_->canvas.get()), other);
  EXPECT_EQ(lyt_->GetEditCanvas(), nullptr) << "the work canvas was lent for the call only";
  lyt_->SetEditCanvas(edit_->canvas.get());
  EXPECT_EQ(AttachBackgroundPage(nullptr, other, kWindowBackgroundKind, nullptr), 0);
}

TEST_F(LytReadPagesTest, TheReadBlankBackgroundTakesTheBlankDrawingsOnly) {
  const int16_t read = ReadPage(kPageBackground, QString());
  Page(read)->pageId = kReadBlankBackgroundId;
  RebuildIdTables(doc_);
  const int32_t reading = SetCanvasReadFlag(1);
  EXPECT_EQ(AttachBackgroundPage(lyt_, kReadBlankBackgroundId, kWindowBackgroundKind, nullptr), kReadBlankBackgroundId);
  EXPECT_TRUE(lyt_->backgrounds.empty());
  ASSERT_TRUE(AttachCommon());
  SetCanvasReadFlag(reading);
  ASSERT_EQ(lyt_->backgrounds.count(kReadBlankBackgroundId), 1u);
  EXPECT_EQ(Drawing(kReadBlankBackgroundId), lyt_->backgrounds.at(kReadBlankBackgroundId)->drawing);
  EXPECT_EQ(PagesWithDrawingFlag(kWindowBlankBackground), 1);
}

}  // namespace
}  // namespace lyttest
