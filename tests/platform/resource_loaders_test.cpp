// The loaders of tool bar, menu and bitmap resources, over resources a hook answers.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <map>
#include <string>

#include "platform/resources/bitmap_resource.h"
#include "platform/resources/menu_resource.h"
#include "platform/resources/resources.h"
#include "platform/resources/toolbar_resource.h"

namespace {

using pwresources::MenuResourceItem;

// Answers the resources of one test, by type and number.
class HookedResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook answers from the map of the running test, so a test needs no resource files and has
    // to Put its bytes before it loads them.
    pwresources::SetResourceHook([this](const QString& type, int32_t n) -> std::optional<QByteArray> {
      auto it = resources_.find({type.toStdString(), n});
      // No value means that the resource does not exist, which differs from one that exists with
      // no bytes.
      if (it == resources_.end()) return std::nullopt;
      return it->second;
    });
  }
  // The hook points to this fixture and must be gone before the fixture is.
  void TearDown() override { pwresources::SetResourceHook(nullptr); }
  void Put(const char* type, int32_t n, const QByteArray& bytes) { resources_[{type, n}] = bytes; }

  std::map<std::pair<std::string, int32_t>, QByteArray> resources_;
};

using ToolBarLoader = HookedResources;

TEST_F(ToolBarLoader, ReadsSizeAndItemsSkippingCommentsAndBlankLines) {
  // Mixes both kinds of line end, a blank line, comments and an indented id, none of which may
  // change the result. The 0 keeps its place among the ids.
  Put("TOOLBAR", 9001, "# a bar\n\n24 23\r\n57600\n57601\n0\n  57603  \n# end\n");
  const auto bar = pwresources::LoadToolBarResource(9001);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->imageWidth, 24);
  EXPECT_EQ(bar->imageHeight, 23);
  EXPECT_EQ(bar->items, (std::vector<UINT>{57600, 57601, 0, 57603}));
}

TEST_F(ToolBarLoader, RefusesMissingAndMalformedResources) {
  EXPECT_FALSE(pwresources::LoadToolBarResource(9002));  // not there at all
  // These texts go straight to the parser without the hook. One bad line refuses the whole bar:
  // 65536, for example, is one more than 16 bits can hold.
  const struct {
    const char* text;
    const char* why;
  } bad[] = {
      {"", "no size line"},
      {"# only a comment\n", "no size line"},
      {"24\n57600\n", "one number for the size"},
      {"24 23 1\n57600\n", "three numbers for the size"},
      {"0 23\n57600\n", "zero width"},
      {"24 x\n57600\n", "size not a number"},
      {"24 23\n576a0\n", "id not a number"},
      {"24 23\n-5\n", "negative id"},
      {"24 23\n65536\n", "id beyond 16 bits"},
      {"24 23\n57600 57601\n", "two ids on a line"},
  };
  for (const auto& c : bad)
    EXPECT_FALSE(pwresources::ParseToolBarResource(c.text)) << c.why;
  // Only a size is a bar without buttons.
  const auto empty = pwresources::ParseToolBarResource("16 15\n");
  // A bar without items is a valid result and must differ from a refusal, which gives no value.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->items.empty());
}

using MenuLoader = HookedResources;

TEST_F(MenuLoader, BuildsNestedPopupsWithSeparatorsAndAccelerators) {
  // Two spaces of indent make one level, and a real tab separates the fields. The tab within a
  // menu text is therefore written as a backslash and a t, which the loader turns into a tab.
  Put("MENU", 9100,
      "# main menu\n"
      "popup\tファイル(&F)\n"
      "  item\t57600\t新規作成(&N)\\tCtrl+N\n"
      "  separator\n"
      "  popup\t最近(&R)\n"
      "    item\t57616\tなし\n"
      "  item\t57665\t終了(&X)\n"
      "\n"
      "popup\tウィンドウ(&W)\n"
      "  item\t57650\t重ねて表示(&C)\n"
      "item\t57664\tバージョン情報(&A)...\n");
  const auto menu = pwresources::LoadMenuResource(9100);
  ASSERT_TRUE(menu);
  // The sizes are asserted, here and below, because the lines after them index into the vectors.
  ASSERT_EQ(menu->size(), 3u);
  const MenuResourceItem& file = (*menu)[0];
  EXPECT_EQ(file.kind, MenuResourceItem::Popup);
  EXPECT_EQ(file.text, QStringLiteral("ファイル(&F)"));
  ASSERT_EQ(file.children.size(), 4u);
  EXPECT_EQ(file.children[0].kind, MenuResourceItem::Item);
  EXPECT_EQ(file.children[0].id, 57600u);
  // The escape has become a real tab between the text and its accelerator.
  EXPECT_EQ(file.children[0].text, QStringLiteral("新規作成(&N)\tCtrl+N"));
  EXPECT_EQ(file.children[1].kind, MenuResourceItem::Separator);
  ASSERT_EQ(file.children[2].kind, MenuResourceItem::Popup);
  ASSERT_EQ(file.children[2].children.size(), 1u);
  EXPECT_EQ(file.children[2].children[0].id, 57616u);
  // Back out of the nested popup into its parent.
  EXPECT_EQ(file.children[3].id, 57665u);
  // The blank line changes nothing, and the entry without indent after it is back at the top
  // level.
  EXPECT_EQ((*menu)[1].children.size(), 1u);
  EXPECT_EQ((*menu)[2].kind, MenuResourceItem::Item);
  EXPECT_EQ((*menu)[2].id, 57664u);
}

TEST_F(MenuLoader, RefusesMissingAndMalformedResources) {
  EXPECT_FALSE(pwresources::LoadMenuResource(9101));
  // An entry may be at most one level deeper than the line above it, and only when that line is a
  // popup. Four spaces directly below a popup are thus refused, as are three, which make no whole
  // level.
  const struct {
    const char* text;
    const char* why;
  } bad[] = {
      {"popup\tA\n    item\t1\tdeep\n", "two levels below its popup"},
      {"popup\tA\n   item\t1\todd\n", "odd indent"},
      {"item\t1\tA\n  item\t2\tunder an item\n", "below an item"},
      {"separator\n  item\t2\tunder a separator\n", "below a separator"},
      {"  item\t1\tA\n", "indented first entry"},
      {"menu\tA\n", "unknown kind"},
      {"item\t1\n", "item without text"},
      {"item\tx\tA\n", "id not a number"},
      {"item\t0\tA\n", "id 0"},
      {"item\t65536\tA\n", "id beyond 16 bits"},
      {"popup\n", "popup without text"},
      {"popup\tA\tB\n", "popup with an id"},
      {"separator\tA\n", "separator with text"},
      {"item 1 A\n", "spaces instead of tabs"},
      {"\titem\t1\tA\n", "tab indent"},
  };
  for (const auto& c : bad) EXPECT_FALSE(pwresources::ParseMenuResource(c.text)) << c.why;
  // Only comments give an empty menu.
  const auto empty = pwresources::ParseMenuResource("# nothing\n");
  // The value is present but holds no entries, unlike the refusals above.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

using BitmapLoader = HookedResources;

TEST_F(BitmapLoader, DecodesPngAndGivesNullForMissingOrDamagedBytes) {
  // The picture has no alpha channel, while the loader is expected to give ARGB32, so the format
  // check below covers a conversion.
  QImage strip(48, 23, QImage::Format_RGB32);
  strip.fill(QColor(192, 192, 192));
  // One marked pixel away from the centre shows a picture that was mirrored or turned: flipped
  // both ways, it would land at (17, 17).
  strip.setPixel(30, 5, qRgb(255, 0, 0));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(strip.save(&buffer, "PNG"));
  Put("BITMAP", 98, png);
  // Damaged bytes under 99 and nothing at all under 97 must both end in a null image.
  Put("BITMAP", 99, QByteArray("not a png"));

  const QImage image = pwresources::LoadBitmapResource(98);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(48, 23));
  EXPECT_EQ(image.format(), QImage::Format_ARGB32);
  EXPECT_EQ(image.pixel(30, 5), qRgb(255, 0, 0));
  EXPECT_TRUE(pwresources::LoadBitmapResource(99).isNull());
  EXPECT_TRUE(pwresources::LoadBitmapResource(97).isNull());
}

}  // namespace
