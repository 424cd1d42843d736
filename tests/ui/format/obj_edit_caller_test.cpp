// The pages the selection of a page offers the object format sheet, and the requested page as
// initial-page bits.
#include "ui/format/obj_edit_caller.h"

#include <gtest/gtest.h>

#include <vector>

#include "objects/object_list.h"
#include "ui/format/obj_edit_sheet.h"

namespace {

// Checks the two functions that decide what the object format sheet offers. PagesOf builds a
// temporary object list from kind and flag pairs, asks for the pages of its selection and disposes
// of the list; the second test needs no objects and goes straight to the page numbers.
struct Obj {
  uint16_t kind;
  uint32_t flags;
};

int PagesOf(const std::vector<Obj>& objects) {
  Handle list = nullptr;
  EXPECT_EQ(NewObjectList(&list), 1);
  for (const Obj& o : objects) {
    const int16_t i = ObjectRecordAlloc(nullptr, list);
    EXPECT_GE(i, 0);
    // The record is looked up by its index after each allocation, so no pointer is carried over a
    // later one.
    ObjectRecord* r = ObjectRecordAt(list, i);
    r->kind = o.kind;
    r->flags = o.flags;
  }
  const int pages = GetFormatPages(list);
  DisposeObjectList(list, nullptr);
  return pages;
}

TEST(ObjEditCaller, TheSelectionGivesItsPages) {
  // A selected rectangle gives these three pages. A line selected alone loses the colours, and
  // selecting a rectangle with it brings them back.
  constexpr int base = kObjEditColors | kObjEditLines | kObjEditShadows;
  struct Case {
    const char* what;
    std::vector<Obj> objects;
    int pages;
  } cases[] = {
      {"nothing selected", {{kKindRect, 0}}, 0},
      {"a rectangle", {{kKindRect, kObjSelected}}, base},
      {"one line: no colours", {{kKindLine, kObjSelected}}, kObjEditLines | kObjEditShadows},
      {"a line and a rectangle", {{kKindLine, kObjSelected}, {kKindRect, kObjSelected}}, base},
      {"a line beside an unselected one", {{kKindLine, kObjSelected}, {kKindRect, 0}}, kObjEditLines | kObjEditShadows},
      {"an arrow", {{kKindArrow, kObjSelected}}, base | kObjEditArrows},
      {"a text box", {{34, kObjSelected}}, base | kObjEditFonts | kObjEditSpacing},
      {"bullet text", {{49, kObjSelected}}, base | kObjEditFonts | kObjEditSpacing},
      {"a title", {{101, kObjSelected}}, base | kObjEditFonts | kObjEditSpacing},
      {"a shape with text", {{kKindRect, kObjSelected | kObjHasText}}, base | kObjEditFonts | kObjEditData},
  };
  for (const Case& c : cases) EXPECT_EQ(PagesOf(c.objects), c.pages) << c.what;
}

TEST(ObjEditCaller, TheRequestedPageBecomesInitialBitsWhenItsPageMayShow) {
  // Each nonzero result is the page's own mask bit moved up by 16: page 205 has bit 0x02, giving
  // 0x20000. Without that bit the result is 0, as for 105 with 0x0A or 4169 with 0xBF. Page 4183
  // gives 0 even with 0x80 set.
  struct Case {
    int page, mask, bits;
  } cases[] = {{105, 0x0B, 0x10000}, {105, 0x0A, 0},     {205, 0x0B, 0x20000}, {204, 0x04, 0x40000},
               {207, 0x08, 0x80000}, {206, 0x10, 0x100000}, {4171, 0x20, 0x200000}, {4169, 0x40, 0x400000},
               {4169, 0xBF, 0},      {0, 0xFF, 0},       {4183, 0x80, 0}};
  for (const Case& c : cases) EXPECT_EQ(InitialPageBits(c.page, c.mask), c.bits) << c.page << " " << c.mask;
}

}  // namespace
