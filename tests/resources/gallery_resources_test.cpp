// The chart gallery's bitmaps and strings as the program ships them.
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "core/image_list_loading.h"
#include "platform/resources/string_table.h"

namespace {

// True when the picture has a pixel other than white and the light frame around it.
bool Drawn(const QImage& image) {
  for (int y = 2; y < image.height() - 2; ++y)
    for (int x = 2; x < image.width() - 2; ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFFu) return true;
  return false;
}

TEST(GalleryResources, TheThumbnailStripAndTheTreeIconsLoadAsTheirImageLists) {
  struct Case {
    UINT bitmap;
    int width, images, height;
    UINT loadFlags;
  };
  for (const Case& c : {Case{237, 72, 65, 72, LR_LOADMAP3DCOLORS}, Case{5187, 16, 9, 18, LR_DEFAULTCOLOR}}) {
    SCOPED_TRACE(c.bitmap);
    CImageList list;
    ASSERT_TRUE(LoadImageList(&list, c.width, c.bitmap, c.loadFlags));
    EXPECT_EQ(list.GetImageCount(), c.images);
    EXPECT_EQ(list.GetImageSize(), QSize(c.width, c.height));
    EXPECT_EQ(list.GetFlags() & ILC_COLORDDB, ILC_COLORDDB);
    // Every picture the gallery's rows use shows something; picture 64 of the strip is a spare.
    const int used = c.bitmap == 237 ? 64 : c.images;
    for (int i = 0; i < used; ++i) EXPECT_TRUE(Drawn(list.GetImage(i))) << i;
  }
}

TEST(GalleryResources, EveryNamedChartTypeHasItsNameAndTheUnnamedOnesNone) {
  const std::set<int> unnamed = {12, 13, 15, 47, 48, 51, 52, 57, 58, 67};
  for (int type = 1; type <= 76; ++type) {
    SCOPED_TRACE(type);
    const auto name = pwresources::LoadStringResource(11000 + type);
    EXPECT_EQ(name.has_value(), !unnamed.count(type));
    if (name) {
      EXPECT_FALSE(name->isEmpty());
    }
  }
  for (int id = 1216; id <= 1231; ++id) EXPECT_TRUE(pwresources::LoadStringResource(id).has_value()) << id;
  // Between the group descriptions the table holds nothing.
  for (int id : {1234, 1243, 1247, 1252, 1256, 1260})
    EXPECT_FALSE(pwresources::LoadStringResource(id).has_value()) << id;
}

}  // namespace
