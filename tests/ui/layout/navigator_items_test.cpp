#include <gtest/gtest.h>

#include <memory>

#include "document/pw_doc.h"
#include "ui/layout/lyt_doc_seam.h"
#include "ui/layout/navigator_bar_seam.h"

namespace {

TEST(NavigatorItems, AnItemsRecordKeepsItsFirstRegistration) {
  CPWDoc doc;
  CView view;
  int bag = 0;
  const int32_t id = GetNavItemId(kNavItemCanvas, &doc, &view, &bag, nullptr, 5);
  int32_t asked = id;
  DNItemDataStruct* item = GetNavItemData(&asked);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(asked, id);
  EXPECT_EQ(item->id, uint32_t(id));
  EXPECT_EQ(item->kind, kNavItemCanvas);
  EXPECT_EQ(item->document, &doc);
  EXPECT_EQ(item->owner, &view);
  EXPECT_EQ(item->page, &bag);
  EXPECT_EQ(item->value, 5);
  // The same item registered again is found, value and all, and a value set on it stays.
  item->value = 9;
  EXPECT_EQ(GetNavItemId(kNavItemCanvas, &doc, &view, &bag, nullptr, 6), id);
  EXPECT_EQ(GetNavItemData(&asked)->value, 9);
}

TEST(NavigatorItems, IdZeroMakesAnEmptyRecordAndAnUnknownIdHasNone) {
  int32_t id = 0;
  DNItemDataStruct* made = GetNavItemData(&id);
  ASSERT_NE(made, nullptr);
  EXPECT_GT(id, 0);
  EXPECT_EQ(made->id, uint32_t(id));
  EXPECT_EQ(made->kind, 0);
  EXPECT_EQ(made->document, nullptr);
  int32_t again = id;
  EXPECT_EQ(GetNavItemData(&again), made);
  int32_t unknown = id + 1000;
  EXPECT_EQ(GetNavItemData(&unknown), nullptr);
  EXPECT_EQ(unknown, id + 1000);
  EXPECT_EQ(GetNavItemData(nullptr), nullptr);
}

TEST(NavigatorItems, OnlyALiveLayoutDocumentIsTakenForOne) {
  auto layoutDoc = std::make_unique<CLytDoc>(nullptr);
  int other = 0;
  EXPECT_EQ(CLytDoc::FromPointer(layoutDoc.get()), layoutDoc.get());
  EXPECT_EQ(CLytDoc::FromPointer(&other), nullptr);
  EXPECT_EQ(CLytDoc::FromPointer(nullptr), nullptr);
  void* gone = layoutDoc.get();
  layoutDoc.reset();
  EXPECT_EQ(CLytDoc::FromPointer(gone), nullptr);
}

}  // namespace
