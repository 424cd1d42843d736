/*
 * Lays out a five-cell picture palette whose images are not loaded by its constructor: the
 * button's LoadImages fills the palette's image list from a bitmap the caller names, and
 * Initialize sets the cells and the selection.
 */
#include "ui/dialogs/three_d_image_button.h"

#include <vector>

#include "core/image_list_loading.h"

IMPLEMENT_DYNAMIC(C3DImagePalette, CImagelistPalette)
IMPLEMENT_DYNAMIC(C3DImageButton, CImagelistButton)

C3DImagePalette::C3DImagePalette() = default;
C3DImagePalette::~C3DImagePalette() = default;

void C3DImagePalette::Initialize(int selection) {
  selected_ = selection;
  // An empty list, static because the layout takes its address.
  static const std::vector<UINT> kNoTips;
  PaletteLayout layout;
  layout.count = 5;
  layout.columns = 1;
  layout.cellSize = SIZE{53, 53};
  layout.boundaries = nullptr;
  layout.tipIds = &kNoTips;
  Layout(layout);
  SetTitle(QString());
}

C3DImageButton::C3DImageButton() = default;

C3DImageButton::~C3DImageButton() {
  // The pop-up goes before the button's base does.
  palette3d_.DestroyWindow();
}

BOOL C3DImageButton::LoadImages(UINT bitmapId, int imageWidth) {
  return LoadImageList(&palette3d_.ImageList(), imageWidth, bitmapId, LR_LOADMAP3DCOLORS);
}
