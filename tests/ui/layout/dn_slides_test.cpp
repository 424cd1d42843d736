// The slides tree over a real layout document: backgrounds and layouts added, relabelled and
// deleted by the layout notices.
#include "ui/layout/dn_slides.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <QWidget>

#include <cstring>

#include "tests/ui/layout/lyt_doc_fixture.h"

namespace lyttest {
namespace {

// Sends style set notices to a slides tree and compares the items in its folders with the pages of
// a real layout document. The base fixture comes up first because it provides the document and
// view that the item ids are made from; the new-document notice then fills the tree. A test
// creates pages through lyt_, turns their numbers into ids with Item and passes those to
// OnStyleSetChanged with a notice number.
class DNSlidesTest : public LytDocTest {
 protected:
  void SetUp() override {
    LytDocTest::SetUp();
    RemoveAllNavItems();
    auto* layout = new QVBoxLayout(&host_);
    ASSERT_TRUE(tree_.Create(&host_, 195));
    layout->addWidget(tree_.GetTree());
    DNDocumentEvent e;
    e.event = kDNDocNew;
    e.document = &chartDoc_;
    const int32_t id = GetNavItemId(kNavItemDocument, &chartDoc_, &view_, nullptr, nullptr, 0);
    pwmessages::SendMessage(tree_.m_hWnd, PWM_NAVIGATORNOTICE, WPARAM(id), reinterpret_cast<LPARAM>(&e));
  }
  void TearDown() override {
    // Taken down in reverse: the window, then the records its items refer to, then the document
    // and view the records were made with.
    tree_.DestroyWindow();
    RemoveAllNavItems();
    LytDocTest::TearDown();
  }
  // The same kind and value lead to the same record, so a test can ask for an id again instead of
  // keeping it.
  int32_t Item(int kind, int value) { return GetNavItemId(kind, &chartDoc_, &view_, nullptr, nullptr, value); }
  QTreeWidgetItem* Folder(int kind) { return tree_.FindItemByData(nullptr, Item(kind, 0)); }
  QStringList Labels(QTreeWidgetItem* item) {
    QStringList out;
    for (int i = 0; item && i < item->childCount(); ++i) out << item->child(i)->text(0);
    return out;
  }
  // The layout's own background, in its drawing's link record.
  bool LinkLayoutBackground(int16_t layout, int16_t background) {
    Handle drawing = lyt_->layouts.at(layout)->drawing;
    Handle link = pwbytes::FromSlot<char*>(WindowRecordOf(drawing)->selectionRecord);
    // The size is checked before the write, so the two bytes of the id stay inside the link
    // record.
    if (!link || !*link || pwml_GetHandleSize(link) < kPageLinkRecordSize) return false;
    pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(background));
    return true;
  }

  QWidget host_;
  DNSlides tree_;
};

TEST_F(DNSlidesTest, BackgroundsShowOncePerNoticeAndLayoutsOnce) {
  const int16_t a = lyt_->CreateBackground(0, kWindowBackgroundKind);
  const int16_t layout = lyt_->CreateLayout(0);
  ASSERT_GT(a, 0);
  ASSERT_GT(layout, 0);
  QTreeWidgetItem* backgrounds = Folder(kNavItemBackgroundsFolder);
  QTreeWidgetItem* layouts = Folder(kNavItemLayoutsFolder);
  ASSERT_NE(backgrounds, nullptr);
  ASSERT_NE(layouts, nullptr);
  // The folders may already hold items, so later counts are relative to these.
  const int fixedBackgrounds = backgrounds->childCount(), fixedLayouts = layouts->childCount();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tree_.OnStyleSetChanged(WPARAM(Item(kNavItemBackground, a)), 1), 0);
    EXPECT_EQ(tree_.OnStyleSetChanged(WPARAM(Item(kNavItemLayout, layout)), 4), 0);
  }
  // Two rounds of notice 1 add two background items, while the second notice 4 finds the layout
  // already shown and adds none.
  EXPECT_EQ(backgrounds->childCount(), fixedBackgrounds + 2);
  EXPECT_EQ(layouts->childCount(), fixedLayouts + 1);
  EXPECT_EQ(Labels(layouts).last(), LayoutPageName(doc_, layout));
  // A new name reaches the item of the record's tree item.
  std::memcpy(Page(a)->title, "\x03" "Sky", 4);
  EXPECT_EQ(tree_.OnStyleSetChanged(WPARAM(Item(kNavItemBackground, a)), 3), 0);
  EXPECT_TRUE(Labels(backgrounds).contains(QStringLiteral("Sky")));
  // Deleted: the item goes with its record.
  const int before = NavItemCount();
  EXPECT_EQ(tree_.OnStyleSetChanged(WPARAM(Item(kNavItemLayout, layout)), 5), 0);
  EXPECT_EQ(layouts->childCount(), fixedLayouts);
  // Asking for the layout's id adds no record, as it already has one, so the count drops by
  // exactly one.
  EXPECT_EQ(NavItemCount(), before - 1);
}

TEST_F(DNSlidesTest, ALayoutIsLabelledWithItsOwnBackgroundUnlessItIsTheCommonOne) {
  const int16_t b = lyt_->CreateBackground(0, kWindowBackgroundKind);
  const int16_t layout = lyt_->CreateLayout(0);
  ASSERT_GT(b, 0);
  ASSERT_GT(layout, 0);
  if (!LinkLayoutBackground(layout, b)) GTEST_SKIP() << "the layout drawing has no link record";
  // Titles start with a length byte: 3 and "Sky" make 4 bytes, 4 and "Plan" make 5. Titles and
  // link are set before the notice because the label is built while it is handled.
  std::memcpy(Page(b)->title, "\x03" "Sky", 4);
  std::memcpy(Page(layout)->title, "\x04" "Plan", 5);
  tree_.OnStyleSetChanged(WPARAM(Item(kNavItemLayout, layout)), 4);
  int32_t id = Item(kNavItemLayout, layout);
  DNItemDataStruct* record = GetNavItemData(&id);
  ASSERT_NE(record->treeItem, nullptr);
  EXPECT_EQ(record->treeItem->text(0), QStringLiteral("Plan (Sky)"));
  DocRecordOf(doc_)->backgroundPageId = b;
  // The link still names b, but b is now the document's common background, so notice 6 rebuilds
  // the label without "(Sky)".
  tree_.OnStyleSetChanged(WPARAM(Item(kNavItemLayout, layout)), 6);
  EXPECT_EQ(record->treeItem->text(0), QStringLiteral("Plan"));
}

}  // namespace
}  // namespace lyttest
