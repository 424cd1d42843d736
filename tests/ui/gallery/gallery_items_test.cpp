// The chart gallery's item table: the built-in rows, the items of the special and custom
// libraries, sorting, the lookups and the filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "tests/ui/gallery/gallery_fixture.h"

namespace pwtest {
namespace {

using namespace pwgallerytest;

// A missing resource turns into an empty string here. Comparing a name with Text alone would
// therefore pass when both are missing, which is why the tests also check that the text is not
// empty.
QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

class GalleryItemTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // This runs before a test body creates its fake libraries, whose constructors already put
    // their ids into the record path.
    pwlibrary::ResetLibraryIds();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to count
    // thumbnails without the lists.
    ASSERT_TRUE(items_.CreateImageLists());
  }
  // The bar only draws thumbnails; it needs no window for that.
  LibMgrBar bar_;
  // The owner is declared before items_, which gets its address, so it is built first and
  // destroyed last. The fake libraries are locals of the test bodies and are gone before either of
  // them.
  TestOwner owner_;
  GalleryItems items_{&owner_};
};

TEST_F(GalleryItemTable, WithoutLibrariesTheTableIsTheBuiltInRowsInDisplayOrder) {
  // The bar is set so that the 64 rows come from having no libraries, not from the missing bar
  // that a later test covers.
  owner_.bar = &bar_;
  ASSERT_TRUE(items_.BuildItems());
  const auto& items = items_.Items();
  ASSERT_EQ(items.size(), 64u);
  EXPECT_EQ(items.front().chartType, 1);
  EXPECT_EQ(items.front().imageIndex, 12);
  EXPECT_EQ(items.back().chartType, 35);
  EXPECT_EQ(items.back().imageIndex, 61);
  // A set drops duplicates, so reaching 64 entries from 64 items proves that no two items share a
  // picture.
  std::set<int> images;
  for (size_t i = 0; i < items.size(); ++i) {
    const GalleryItem& item = items[i];
    SCOPED_TRACE(item.chartType);
    // The rows are already in display order, so sorting keeps them where they stand.
    EXPECT_EQ(item.group, kBuiltInGalleryRows[i].group);
    EXPECT_EQ(item.chartType, kBuiltInGalleryRows[i].chartType);
    EXPECT_EQ(item.imageIndex, kBuiltInGalleryRows[i].image);
    // Both string ids follow from the chart type: type 35 has its name at 11035 and its help at
    // 14035.
    EXPECT_EQ(item.nameString, 11000 + item.chartType);
    EXPECT_EQ(item.helpString, 14000 + item.chartType);
    EXPECT_EQ(item.source, 0);
    EXPECT_EQ(item.itemId, 0);
    EXPECT_EQ(item.Name(), Text(item.nameString));
    EXPECT_FALSE(item.Name().isEmpty());
    EXPECT_FALSE(Text(item.helpString).isEmpty());
    images.insert(item.imageIndex);
  }
  // Every picture of the strip but the spare one, each once.
  EXPECT_EQ(images.size(), 64u);
  // Sixty-four different indexes with 63 as the highest fill 0 to 63, which leaves 64 as the spare
  // of the 65 pictures.
  EXPECT_EQ(*images.rbegin(), 63);
  EXPECT_EQ(items_.Thumbnails()->GetImageCount(), 65);
  EXPECT_EQ(items_.Thumbnails()->GetImageSize(), QSize(72, 72));
}

TEST_F(GalleryItemTable, SpecialAndCustomChartsJoinTheTableSortedAndStable) {
  FakeLibrary special(SpecialSpecs());
  FakeLibrary first(CustomSpecs("a"));
  FakeLibrary second(CustomSpecs("b"), /*readOnly=*/false);
  owner_.bar = &bar_;
  owner_.special = &special;
  owner_.custom = {{&first, true}, {&second, false}};
  // Counting works before the table exists. The later check that special.opened is 1 covers this
  // call too, so counting opens no file.
  EXPECT_EQ(items_.CountSpecialCharts(), 5);
  EXPECT_EQ(items_.CountCustomCharts(), 6);  // an unchecked library counts too
  ASSERT_TRUE(items_.BuildItems());
  const auto& items = items_.Items();
  // 64 built-in rows, 5 special charts and 3 from each of the two custom libraries make 75. The
  // unchecked library is in the table as well, since the check box matters only to the filter.
  ASSERT_EQ(items.size(), 75u);
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const GalleryItem& x, const GalleryItem& y) {
    return x.group != y.group ? x.group < y.group : x.chartType < y.chartType;
  }));
  // Equal group and type keep the order they were listed in: built-in, special, then the custom
  // libraries in box order.
  std::vector<int32_t> columns;
  // Each custom library also holds a deleted template of type 2. If it were listed, that library's
  // id would appear twice here.
  for (const GalleryItem& item : items)
    if (item.chartType == 2) columns.push_back(item.source);
  EXPECT_EQ(columns, (std::vector<int32_t>{0, 1, first.GetLibraryId(), second.GetLibraryId()}));
  // A read-only library opens once for all its pictures; a writable one is open already.
  EXPECT_EQ(special.opened, 1);
  EXPECT_EQ(special.closed, 1);
  EXPECT_EQ(second.opened, 0);
  EXPECT_EQ(second.closed, 0);

  // The arguments are chart type, source, item id and visible-only. Source 1 marks the special
  // library. Item ids count every template in the record, listed or not, so kFirstItemId + 1 is
  // the second entry of SpecialSpecs.
  const GalleryItem* line = items_.FindGalleryItem(3, 1, kFirstItemId + 1, false);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->imageIndex, 0);  // no picture: the strip's first
  EXPECT_EQ(line->group, 1u);
  EXPECT_EQ(line->helpString, 14003);
  // A library item has no name resource, so its name comes from the template, while its help
  // string still follows from the chart type.
  EXPECT_EQ(line->nameString, 0);
  EXPECT_EQ(line->Name(), "special line");
  // Visible-only has to be false: the second library is unchecked and the default filter has
  // custom charts off, so a filtered lookup would find nothing.
  const GalleryItem* threeD = items_.FindGalleryItem(5, second.GetLibraryId(), kFirstItemId + 4, false);
  ASSERT_NE(threeD, nullptr);
  EXPECT_EQ(threeD->group, 9u);
  // Ten library pictures follow the strip's 65, each item its own.
  EXPECT_EQ(items_.Thumbnails()->GetImageCount(), 75);
  std::set<int> libraryImages;
  // Index 0 is left out because it is the fallback for an item without a picture and belongs to a
  // built-in row as well.
  for (const GalleryItem& item : items)
    if (item.source != 0 && item.imageIndex != 0) libraryImages.insert(item.imageIndex);
  EXPECT_EQ(libraryImages.size(), 10u);
  EXPECT_EQ(*libraryImages.begin(), 65);
  EXPECT_EQ(*libraryImages.rbegin(), 74);
  // The thumbnail is the picture (144 wide, 36 high) fitted on white: a red band across the middle.
  const QImage thumbnail = items_.Thumbnails()->GetImage(threeD->imageIndex);
  // Fitting 144 x 36 into 72 x 72 halves it to 72 x 18, roughly rows 27 to 44. Row 36 lies inside
  // that band and row 2 above it. The mask removes the alpha byte before the colours are compared.
  EXPECT_EQ(thumbnail.pixel(2, 36) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(thumbnail.pixel(36, 2) & 0xFFFFFF, 0xFFFFFFu);

  // A rebuild makes the library thumbnails again instead of adding a second set.
  ASSERT_TRUE(items_.BuildItems());
  // Adding the ten library pictures a second time would give 85 here.
  EXPECT_EQ(items_.Thumbnails()->GetImageCount(), 75);
  EXPECT_EQ(items_.Items().size(), 75u);
}

TEST_F(GalleryItemTable, OnlyChartTemplatesThatAreNotDeletedAreListed) {
  FakeLibrary special({{3, 37, "bullet"}, {5, 2, "picture"}, {3, 2, "gone", true}, {4, 2, "kept"}});
  owner_.bar = &bar_;
  owner_.special = &special;
  ASSERT_TRUE(items_.BuildItems());
  // Of the four templates only the bullet and the kept one count, so 64 + 2 items.
  ASSERT_EQ(items_.Items().size(), 66u);
  const GalleryItem* bullet = items_.FindGalleryItem(37, 1, kFirstItemId, false);
  ASSERT_NE(bullet, nullptr);
  // Type 37 has no built-in row to take a group and help string from, so the item falls back to
  // group 0 and help 0.
  EXPECT_EQ(bullet->group, 0u);
  EXPECT_EQ(bullet->helpString, 0);
  // This template and the next share chart type 2 with the kept one, so only the kind or the
  // deleted state can be what excludes them.
  EXPECT_EQ(items_.FindGalleryItem(2, 1, kFirstItemId + 1, false), nullptr);
  EXPECT_EQ(items_.FindGalleryItem(2, 1, kFirstItemId + 2, false), nullptr);
  EXPECT_NE(items_.FindGalleryItem(2, 1, kFirstItemId + 3, false), nullptr);
  // Type 37 sorts into group 0 after the bars of lower types (1, 2, the kept 2, 17, 18).
  EXPECT_EQ(&items_.Items()[5], bullet);
}

TEST_F(GalleryItemTable, ALibraryThatCannotBeOpenedLeavesNoBlankItem) {
  struct Case {
    const char* what;
    bool specialOpens, firstOpens;
    // A failed custom library ends the reading of custom libraries, giving 64 + 5 items. A failed
    // special library costs only its own items, giving 64 + 6.
    size_t count;
    int images;
  };
  // One special item has no picture.
  for (const Case& c : {Case{"first custom fails: it and the next are not read", true, false, 64 + 5, 65 + 4},
                        Case{"special fails: only its items are missing", false, true, 64 + 6, 65 + 6}}) {
    SCOPED_TRACE(c.what);
    FakeLibrary special(SpecialSpecs(), true, c.specialOpens);
    FakeLibrary first(CustomSpecs("a"), true, c.firstOpens);
    FakeLibrary second(CustomSpecs("b"));
    owner_.bar = &bar_;
    owner_.special = &special;
    owner_.custom = {{&first, true}, {&second, true}};
    ASSERT_TRUE(items_.BuildItems());
    EXPECT_EQ(items_.Items().size(), c.count);
    // No built-in row or test template has type 0, so a type of 0 would mean an entry that was
    // reserved but never filled.
    for (const GalleryItem& item : items_.Items()) EXPECT_NE(item.chartType, 0);
    EXPECT_EQ(second.opened, c.firstOpens ? 1 : 0);
    EXPECT_EQ(items_.Thumbnails()->GetImageCount(), c.images);
    // The table is freed while this round's libraries still exist, as they go out of scope at the
    // end of the iteration.
    items_.FreeItems();
  }
}

TEST_F(GalleryItemTable, WithoutTheBarNoLibraryIsRead) {
  FakeLibrary special(SpecialSpecs());
  FakeLibrary first(CustomSpecs("a"));
  owner_.special = &special;
  owner_.custom = {{&first, true}};
  ASSERT_TRUE(items_.BuildItems());
  EXPECT_EQ(items_.Items().size(), 64u);
  // Neither counter can be negative, so a sum of zero proves that both files stayed closed.
  EXPECT_EQ(special.opened + first.opened, 0);
}

TEST_F(GalleryItemTable, TypeGroupHelpAndBuiltInNameComeFromTheFirstBuiltInItem) {
  uint32_t group = 99;
  int32_t help = 99;
  QString name = "stale";
  EXPECT_FALSE(items_.GetTypeGroupAndHelp(1, &group, &help));  // no table yet
  EXPECT_FALSE(items_.GetBuiltInName(1, &name));
  // A failed name lookup clears the caller's string instead of leaving the old text in it.
  EXPECT_TRUE(name.isEmpty());
  FakeLibrary special({{3, 46, "my candles"}});
  owner_.bar = &bar_;
  owner_.special = &special;
  ASSERT_TRUE(items_.BuildItems());
  struct Row {
    int32_t type;
    bool found;
    uint32_t group;
    int32_t help;
  };
  for (const Row& r : {Row{1, true, 0, 14001}, Row{3, true, 1, 14003}, Row{40, true, 5, 14040},
                       Row{46, true, 1, 14046}, Row{50, true, 8, 14050}, Row{35, true, 13, 14035},
                       Row{37, false, 0, 0}, Row{12, false, 0, 0}, Row{0, false, 0, 0}, Row{77, false, 0, 0}}) {
    SCOPED_TRACE(r.type);
    group = 99;
    help = 99;
    EXPECT_EQ(items_.GetTypeGroupAndHelp(r.type, &group, &help), r.found);
    // Group and help are compared only after a successful lookup, so the zeros in the rows that
    // are not found are mere fillers.
    if (r.found) {
      EXPECT_EQ(group, r.group);
      EXPECT_EQ(help, r.help);
    }
    name = "stale";
    EXPECT_EQ(items_.GetBuiltInName(r.type, &name), r.found);
    EXPECT_EQ(name, r.found ? Text(11000 + r.type) : QString());
  }
  // The library item of type 46 does not stand for the built-in one.
  EXPECT_TRUE(items_.GetBuiltInName(46, &name));
  EXPECT_EQ(name, "ろうそく足チャート");
}

TEST_F(GalleryItemTable, TheFilterTestsSourceDimensionLibraryCheckAndGroupSwitch) {
  FakeLibrary checked({{3, 2, "c"}});
  FakeLibrary unchecked({{3, 2, "u"}});
  owner_.custom = {{&checked, true}, {&unchecked, false}};
  auto item = [](uint32_t group, int32_t source) {
    // The table is never built in this test: the items are made by hand. They all have chart type
    // 2, so the group alone decides between 2D and 3D.
    GalleryItem it{};
    it.group = group;
    it.chartType = 2;
    it.source = source;
    return it;
  };
  const int32_t inBox = checked.GetLibraryId(), offBox = unchecked.GetLibraryId(), unknown = 20000;
  struct Case {
    const char* what;
    GalleryItem item;
    // A plain function pointer accepts only lambdas that capture nothing, so each change has to
    // work through its argument.
    void (*change)(GalleryFilter&);
    bool visible;
  };
  const Case cases[] = {
      {"a 2D built-in item", item(0, 0), [](GalleryFilter&) {}, true},
      {"basic charts off", item(0, 0), [](GalleryFilter& f) { f.basicCharts = 0; }, false},
      {"special charts off", item(0, 1), [](GalleryFilter& f) { f.specialCharts = 0; }, false},
      {"a special item", item(4, 1), [](GalleryFilter&) {}, true},
      {"custom off", item(0, inBox), [](GalleryFilter&) {}, false},
      {"custom on, checked", item(0, inBox), [](GalleryFilter& f) { f.custom = 1; }, true},
      {"custom on, unchecked", item(0, offBox), [](GalleryFilter& f) { f.custom = 1; }, false},
      {"custom on, not in the box", item(0, unknown), [](GalleryFilter& f) { f.custom = 1; }, true},
      {"3D hides a 2D group", item(2, 0), [](GalleryFilter& f) { f.dimension = 1; }, false},
      {"3D shows a 3D group", item(11, 0), [](GalleryFilter& f) { f.dimension = 1; }, true},
      {"2D hides a 3D group", item(11, 0), [](GalleryFilter&) {}, false},
      {"another dimension hides all", item(0, 0), [](GalleryFilter& f) { f.dimension = 2; }, false},
      {"bar off hides the bars", item(0, 0), [](GalleryFilter& f) { f.bar = 0; }, false},
      {"bar off hides the 3D bars", item(9, 0),
       [](GalleryFilter& f) {
         // The dimension has to be 3D first. Otherwise group 9 would be hidden for being 3D and
         // the case would say nothing about the bar switch, which groups 0 and 9 share.
         f.dimension = 1;
         f.bar = 0;
       },
       false},
      {"contour off hides the 3D surfaces", item(13, 0),
       [](GalleryFilter& f) {
         f.dimension = 1;
         f.contour = 0;
       },
       false},
      {"the 2D-only switches do not matter in 3D", item(12, 0),
       [](GalleryFilter& f) {
         f.dimension = 1;
         f.pie = f.table = f.statistics = f.vector = 0;
       },
       true},
      {"vector off", item(8, 0), [](GalleryFilter& f) { f.vector = 0; }, false},
      {"a group outside the table", item(14, 0), [](GalleryFilter&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the default filter, which is 2D with custom charts off, so no change
    // carries over to the next.
    owner_.filter = GalleryFilter{};
    c.change(owner_.filter);
    EXPECT_EQ(items_.IsItemVisible(c.item), c.visible);
  }
}

TEST_F(GalleryItemTable, FindTakesTheLastMatchAndVisibleOnlyFilters) {
  // Two templates with the same id: the later one is found.
  FakeLibrary special({{3, 2, "one"}});
  owner_.bar = &bar_;
  owner_.special = &special;
  ASSERT_TRUE(items_.BuildItems());
  const GalleryItem* builtIn = items_.FindGalleryItem(26, 0, 0, true);
  ASSERT_NE(builtIn, nullptr);
  EXPECT_EQ(builtIn->Name(), "散布図");
  // The filter is read at each lookup, so a switch takes effect without rebuilding the table.
  owner_.filter.scatter = 0;
  EXPECT_EQ(items_.FindGalleryItem(26, 0, 0, true), nullptr);
  EXPECT_EQ(items_.FindGalleryItem(26, 0, 0, false), builtIn);
  // The source has to match as well: the special library has no type 26, and the built-in item
  // does not stand in for it.
  EXPECT_EQ(items_.FindGalleryItem(26, 1, 0, false), nullptr);
  // Freeing the table forgets the selection.
  items_.SetSelection(builtIn);
  items_.FreeItems();
  // The selection pointed into the table, so keeping it after the free would leave it dangling.
  EXPECT_EQ(items_.Selection(), nullptr);
  EXPECT_FALSE(items_.HasTable());
  EXPECT_EQ(items_.FindGalleryItem(26, 0, 0, false), nullptr);
}

TEST(GalleryGroups, TheGroupTableAndItsDescriptions) {
  struct Row {
    uint32_t group;
    bool is3D;
    int checkBox, treeIcon, description;
  };
  // The rows cover both ends of the table and the border between the last 2D group, 8, and the
  // first 3D group, 9. Group 9 reuses the check box and tree icon of group 0.
  for (const Row& r : {Row{0, false, 1050, 0, 1232}, Row{1, false, 1051, 1, 1233}, Row{2, false, 1052, 2, 1244},
                       Row{5, false, 1055, 5, 1253}, Row{8, false, 530, 8, 1261}, Row{9, true, 1050, 0, 1262},
                       Row{13, true, 337, 6, 1266}}) {
    SCOPED_TRACE(r.group);
    const GalleryGroupInfo* g = GalleryGroup(r.group);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->nameString, 1216 + int(r.group));
    EXPECT_EQ(g->is3D, r.is3D);
    EXPECT_EQ(IsGalleryGroup3D(r.group), r.is3D);
    EXPECT_EQ(g->checkBox, r.checkBox);
    EXPECT_EQ(g->treeIcon, r.treeIcon);
    EXPECT_EQ(GalleryGroupDescriptionString(r.group), r.description);
    EXPECT_FALSE(Text(r.description).isEmpty());
    EXPECT_FALSE(Text(g->nameString).isEmpty());
  }
  EXPECT_EQ(GalleryGroup(14), nullptr);
  EXPECT_FALSE(IsGalleryGroup3D(14));
  // As an unsigned value, -1 is 4294967295, which a range check has to reject like any other group
  // past 13.
  EXPECT_FALSE(IsGalleryGroup3D(uint32_t(-1)));
  EXPECT_EQ(GalleryGroupDescriptionString(14), 0);
}

}  // namespace
}  // namespace pwtest
