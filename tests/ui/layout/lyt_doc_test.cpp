/*
 * Checks how the layout document names, numbers, replaces and disposes backgrounds and layouts,
 * and how the drawing guard swaps a port's record. Each test starts with the fixture's three
 * canvases registered as pages and the edit canvas set, but with no common background until
 * AttachCommon runs. Results are read back from the page list, the window records and the (code,
 * page id) changes posted to the chart document's first view.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/resources/string_table.h"
#include "tests/ui/layout/lyt_doc_fixture.h"

namespace lyttest {
namespace {

using Changes = std::vector<std::pair<int, int>>;

// Writes the title as a length byte followed by the UTF-8 bytes, clearing the rest first so
// nothing of a longer earlier name remains. The length counts bytes: "無題の背景(1)" is 5 x 3 + 3 = 18.
// The length is not checked, so the name must fit in the title less its first byte.
void NamePage(PageEntry* page, const char* name) {
  const QByteArray bytes(name);
  std::memset(page->title, 0, sizeof page->title);
  page->title[0] = uint8_t(bytes.size());
  std::memcpy(page->title + 1, bytes.constData(), size_t(bytes.size()));
}

TEST_F(LytDocTest, UniqueNamesCountPastThePagesWhoseDrawingsShareAFlag) {
  // The slide canvas's page stands in as a background named with the first number.
  WindowRecordOf(slide_->Record())->flags |= kWindowBackgroundKind;
  // Number 1 is now taken among backgrounds, so the next background name must be 2, while the
  // layout count still starts at 1.
  NamePage(Page(slide_->PageId()), "無題の背景(1)");
  const struct {
    uint32_t flags;
    const char* name;
  } cases[] = {
      {kWindowBackgroundKind, "無題の背景(2)"},
      // A layout name is compared only with pages whose drawings are layouts.
      {kWindowLayoutKind, "無題レイアウト(1)"},
      {kWindowBlankBackground, "ブランクの背景"},
  };
  for (const auto& c : cases) EXPECT_EQ(lyt_->MakeUniqueDrawingName(c.flags), QString::fromUtf8(c.name)) << c.flags;
  // With this string marked absent the name comes from the English fallback. No page has that name
  // yet, so its number starts at 1.
  pwresources::SetAbsentStrings({4210});
  EXPECT_EQ(lyt_->MakeUniqueDrawingName(kWindowBackgroundKind), QStringLiteral("Untitled (1)"));
  pwresources::SetAbsentStrings({});
}

TEST_F(LytDocTest, TheCommonBackgroundIsAttachedOnceWithTheBlankDrawings) {
  const int16_t common = background_->PageId();
  // Set before the attach, because the attach also names the blank layout and links it to the
  // blank background.
  lyt_->SetBlankLayout(edit_->canvas.get(), edit_->PageId());
  ASSERT_TRUE(AttachCommon());
  EXPECT_EQ(lyt_->commonBackgroundId, common);
  EXPECT_EQ(LayoutPageName(doc_, common), QStringLiteral("共通の背景"));
  ASSERT_GT(lyt_->blankBackgroundId, 0);
  EXPECT_EQ(LayoutPageName(doc_, lyt_->blankBackgroundId), QStringLiteral("ブランクの背景"));
  EXPECT_EQ(LayoutPageName(doc_, lyt_->blankLayoutId), QStringLiteral("ブランクレイアウト"));
  EXPECT_TRUE(WindowRecordOf(edit_->Record())->flags & kWindowNotLayoutDocs);
  // The order matters: the blank background posts two changes, 10 and then 1, between the common
  // background's and the blank layout's.
  const Changes expected = {{11, common},
                            {10, lyt_->blankBackgroundId},
                            {1, lyt_->blankBackgroundId},
                            {9, lyt_->blankLayoutId}};
  EXPECT_EQ(view_.Changes(), expected);
  // The blank layout shows the blank background.
  const Handle link = GetPortSelectionRecord(edit_->Port());
  EXPECT_EQ(pwbytes::GetI16LE(*link + kPageLinkBackgroundId), lyt_->blankBackgroundId);
  // With backgrounds present a second call changes nothing.
  const int16_t pages = PageCount();
  EXPECT_FALSE(lyt_->AttachCommonBackground(background_->canvas.get()));
  EXPECT_EQ(PageCount(), pages);
  EXPECT_EQ(lyt_->backgrounds.size(), 2u);
}

TEST_F(LytDocTest, WhileADocumentIsReadTheCommonAndBlankBackgroundsTakeFixedIds) {
  // With its page id cleared, the background canvas has no id to keep, so the fixed id checked
  // below must come from the attach itself.
  WindowRecordOf(background_->Record())->pageId = 0;
  const int32_t saved = SetCanvasReadFlag(1);
  ASSERT_TRUE(AttachCommon());
  SetCanvasReadFlag(saved);
  EXPECT_EQ(lyt_->commonBackgroundId, kReadCommonBackgroundId);
  EXPECT_EQ(lyt_->blankBackgroundId, kReadBlankBackgroundId);
  EXPECT_EQ(lyt_->backgrounds.count(kReadBlankBackgroundId), 1u);
  // No names while reading.
  EXPECT_EQ(LayoutPageName(doc_, kReadBlankBackgroundId), QString());
}

TEST_F(LytDocTest, ACommonBackgroundMadeUnderANewIdMovesTheOldOne) {
  ASSERT_TRUE(AttachCommon());
  const int16_t pages = PageCount();
  const int16_t moved = 77;
  // The asked id is returned and the page count stays the same: the old page entry is renumbered,
  // no second one is added.
  EXPECT_EQ(lyt_->CreateBackground(moved, kWindowCommonBackground | kWindowBackgroundKind), moved);
  EXPECT_EQ(PageCount(), pages);
  EXPECT_EQ(lyt_->commonBackgroundId, moved);
  EXPECT_EQ(DocRecordOf(doc_)->backgroundPageId, moved);
  ASSERT_EQ(lyt_->backgrounds.count(moved), 1u);
  Handle drawing = lyt_->backgrounds[moved]->drawing;
  EXPECT_EQ(drawing, background_->Record());
  EXPECT_EQ(WindowRecordOf(drawing)->pageId, moved);
  ASSERT_NE(Page(moved), nullptr);
  EXPECT_EQ(Page(moved)->windowRecord, pwbytes::ToSlot(drawing));
  EXPECT_TRUE(Page(moved)->pageFlags & kPageBackground);
}

TEST_F(LytDocTest, ABlankBackgroundMadeTwiceLeavesOneDrawingAndOnePage) {
  const uint32_t blank = kWindowBlankBackground | kWindowBackgroundKind;
  const int16_t pages = PageCount();
  const int16_t first = lyt_->CreateBackground(0, blank);
  ASSERT_GT(first, 0);
  // The second blank background replaces the first: its page takes the place of the first page, so
  // the count ends one above the start, not two.
  const int16_t second = lyt_->CreateBackground(0, blank);
  ASSERT_GT(second, 0);
  EXPECT_EQ(lyt_->backgrounds.size(), 1u);
  EXPECT_EQ(lyt_->blankBackgroundId, second);
  EXPECT_EQ(PageCount(), pages + 1);
  // This also proves that the second id is a new one, for a reused id would still be found here.
  EXPECT_EQ(Page(first), nullptr);
  EXPECT_EQ(PagesWithDrawingFlag(kWindowBlankBackground), 1);
  // The edit canvas carries its own record again.
  EXPECT_EQ(WindowRecordOf(edit_->Record())->pageId, edit_->PageId());
}

TEST_F(LytDocTest, BackgroundsAndLayoutsAreNamedInTurnAndTheirPagesFlagged) {
  const int16_t a = lyt_->CreateBackground(0, kWindowBackgroundKind);
  const int16_t b = lyt_->CreateBackground(0, kWindowBackgroundKind);
  const int16_t layout = lyt_->CreateLayout(0);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_GT(layout, 0);
  EXPECT_EQ(LayoutPageName(doc_, a), QStringLiteral("無題の背景(1)"));
  EXPECT_EQ(LayoutPageName(doc_, b), QStringLiteral("無題の背景(2)"));
  EXPECT_TRUE(Page(a)->pageFlags & kPageBackground);
  EXPECT_TRUE(Page(layout)->pageFlags & kPageLayoutTemplate);
  Handle drawing = lyt_->layouts.at(layout)->drawing;
  EXPECT_TRUE(WindowRecordOf(drawing)->flags & kWindowLayoutKind);
  Handle ids = pwbytes::FromSlot<char*>(WindowRecordOf(drawing)->layoutIdRecord);
  ASSERT_NE(ids, nullptr);
  // The layout's id record holds 16-bit little-endian values: -999 at the start, 0 at byte 12 and
  // the layout's own page id at byte 14.
  EXPECT_EQ(pwbytes::GetI16LE(*ids), -999);
  EXPECT_EQ(pwbytes::GetI16LE(*ids + 14), layout);
  EXPECT_EQ(pwbytes::GetI16LE(*ids + 12), 0);
  const Changes expected = {{1, a}, {1, b}, {4, layout}};
  EXPECT_EQ(view_.Changes(), expected);
  std::vector<LytDrawingBag*> down;
  // Passing false lists the later background first, so b comes before a.
  lyt_->CollectDrawings(lyt_->backgrounds, &down, false);
  ASSERT_EQ(down.size(), 2u);
  EXPECT_EQ(down[0], lyt_->backgrounds.at(b));
}

TEST_F(LytDocTest, ClosingDisposesOwnDrawingsAndKeepsTheBlankLayout) {
  lyt_->SetBlankLayout(edit_->canvas.get(), edit_->PageId());
  WindowRecordOf(edit_->Record())->flags |= kWindowNotLayoutDocs;
  const int16_t layout = lyt_->CreateLayout(0);
  ASSERT_GT(layout, 0);
  // Close also clears lyt_, so the fixture's own Close in TearDown does nothing more. From here on
  // only the records and pages may be used.
  Close();
  // The blank layout is the editing view's own record and stays usable.
  ASSERT_TRUE(IsValidHandle(edit_->Record()));
  EXPECT_EQ(WindowRecordOf(edit_->Record())->pageId, edit_->PageId());
  ASSERT_NE(Page(layout), nullptr);
  // The page entry outlives its drawing, with both slots cleared so that it refers to nothing
  // disposed.
  EXPECT_EQ(Page(layout)->windowRecord, 0u);
  EXPECT_EQ(Page(layout)->objectList, 0u);
}

TEST_F(LytDocTest, TheGuardHangsTheDrawingForAScopeAndPutsTheOwnRecordBack) {
  const int16_t layout = lyt_->CreateLayout(0);
  Handle drawing = lyt_->layouts.at(layout)->drawing;
  GrafPtr port = edit_->Port();
  Handle own = edit_->Record();
  WindowRecordOf(drawing)->scrollOrigin = LPoint{100, 200};
  pwinput::ScriptedInputSource input;
  pwinput::InstallSource(&input);
  // The mouse button decides what the own record's scroll origin is after the guard: held, it
  // stays at 512; not held, it goes to 0. The drawing's own origin of 100, 200 is back in both
  // cases.
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held);
    WindowRecordOf(own)->scrollOrigin = LPoint{512, 1024};
    if (held) input.Press(VK_LBUTTON);
    {
      DrawingPortGuard guard(port, drawing, 1.5, Point{0, 0});
      EXPECT_EQ(GetPortWindowRecord(port), drawing);
      EXPECT_EQ(WindowRecordOf(drawing)->zoomNumerator, 150);
      EXPECT_EQ(WindowRecordOf(drawing)->zoomDenominator, 100);
    }
    // Released only after the guard's scope has ended, so its destructor still sees the button
    // held.
    input.ReleaseAll();
    EXPECT_EQ(GetPortWindowRecord(port), own);
    EXPECT_EQ(WindowRecordOf(drawing)->scrollOrigin.v, 100);
    EXPECT_EQ(WindowRecordOf(drawing)->scrollOrigin.h, 200);
    EXPECT_EQ(WindowRecordOf(own)->scrollOrigin.v, held ? 512 : 0);
  }
  // The source is a local of this test and must be uninstalled before it goes out of scope.
  pwinput::InstallSource(nullptr);
}

}  // namespace
}  // namespace lyttest
