// The image pickers' base: the quiet setter and getter, and pictures drawn at the top-left corner
// of a cell or face, unscaled.
#include "ui/dialogs/imagelist_button.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/gdi.h"

namespace pwtest {
namespace {

class TestImagePalette : public CImagelistPalette {
 public:
  void BuildItems(int mode) override { SetBuildMode(mode); }
};

class TestImageButton : public CImagelistButton {
 public:
  CPaletteMenu* GetPalette() override { return &palette; }
  TestImagePalette palette;
};

// A list of two 4 x 3 pictures: red, then blue.
void Fill(CImageList& list) {
  ASSERT_TRUE(list.Create(4, 3, ILC_COLOR32, 2, 0));
  for (const QColor c : {QColor(Qt::red), QColor(Qt::blue)}) {
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(c);
    list.Add(image);
  }
}

// The bounding box of the pixels of a colour.
QRect BoxOf(const QImage& image, QRgb colour) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(ImagelistButton, TheQuietSetterStoresAnyItemAndTheGetterWritesIt) {
  TestImageButton button;
  button.SetCurrentQuiet(57);  // past any palette: not checked
  int out = -1;
  EXPECT_EQ(button.GetCurrentTo(&out), 57);
  EXPECT_EQ(out, 57);
  EXPECT_EQ(button.GetCurrentTo(nullptr), 57);
}

TEST(ImagelistButton, PicturesGoToTheTopLeftCornerUnscaled) {
  TestImageButton button;
  Fill(button.palette.ImageList());
  const struct {
    bool face;
    int item;
    RECT rect;
    QRgb colour;
  } rows[] = {{false, 1, RECT{5, 6, 30, 30}, qRgb(0, 0, 255)},
              {false, 0, RECT{0, 0, 20, 20}, qRgb(255, 0, 0)},
              {true, 1, RECT{10, 2, 40, 40}, qRgb(0, 0, 255)}};
  for (const auto& c : rows) {
    QImage canvas(48, 48, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    HDC dc = pwgdi::CreateImageDC(&canvas);
    if (c.face) {
      button.SetCurrentQuiet(c.item);
      button.DrawFace(dc, c.rect);
    } else {
      button.palette.DrawCell(dc, c.item, c.rect);
    }
    DeleteDC(dc);
    EXPECT_EQ(BoxOf(canvas, c.colour), QRect(c.rect.left, c.rect.top, 4, 3)) << c.face << " " << c.item;
  }
}

}  // namespace
}  // namespace pwtest
