#include <gtest/gtest.h>

#include <new>

#include "document/pw_doc.h"
#include "ui/layout/lyt_doc.h"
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

// Backgrounds, layouts and data sheets are told apart by their number; other items ignore it,
// and a data sheet without a number is a new item each time.
TEST(NavigatorItems, NumberedKindsAreKeyedByTheirNumber) {
  CPWDoc doc;
  CView view;
  const struct {
    int kind;
    int first, second;
    bool same;
  } cases[] = {
      {kNavItemBackground, 6, 6, true},  {kNavItemBackground, 6, 7, false}, {kNavItemLayout, 6, 7, false},
      {kNavItemDataSheet, 2, 2, true},   {kNavItemDataSheet, 2, 3, false},  {kNavItemDataSheet, 0, 0, false},
      {kNavItemCanvas, 6, 7, true},      {17, 6, 7, true},                  {3, 6, 7, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.first << " " << c.second);
    const int32_t a = GetNavItemId(c.kind, &doc, &view, nullptr, nullptr, c.first);
    const int32_t b = GetNavItemId(c.kind, &doc, &view, nullptr, nullptr, c.second);
    EXPECT_GT(a, 0);
    EXPECT_EQ(a == b, c.same);
    int32_t asked = b;
    EXPECT_EQ(GetNavItemData(&asked)->value, c.same ? c.first : c.second);
  }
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
  alignas(CLytDoc) unsigned char storage[sizeof(CLytDoc)];
  auto* layoutDoc = new (storage) CLytDoc(nullptr);
  int other = 0;
  EXPECT_EQ(CLytDoc::FromPointer(storage), layoutDoc);
  EXPECT_EQ(CLytDoc::FromPointer(&other), nullptr);
  EXPECT_EQ(CLytDoc::FromPointer(nullptr), nullptr);
  // A chart document may still hold the address of its closed layout document.
  layoutDoc->~CLytDoc();
  EXPECT_EQ(CLytDoc::FromPointer(storage), nullptr);
}

}  // namespace
