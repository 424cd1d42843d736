/*
 * Offers a fixed column of pictures to pick from: the palette loads them when it is constructed,
 * so BuildItems has only the cells, tips and title to set. The button holds the palette as a
 * member and hands it out through GetPalette.
 */
#include "ui/dialogs/ternary_image_button.h"

#include <vector>

#include "core/image_list_loading.h"

IMPLEMENT_DYNAMIC(CTernaryImagePalette, CImagelistPalette)
IMPLEMENT_DYNAMIC(CTernaryImageButton, CImagelistButton)

namespace {
constexpr UINT kArrangementBitmap = 1531;
constexpr int kPictureWidth = 29;
constexpr UINT kFirstTip = 28780;  // six strings naming the letters of each arrangement
}  // namespace

CTernaryImagePalette::CTernaryImagePalette() {
  LoadImageList(&images_, kPictureWidth, kArrangementBitmap, LR_LOADMAP3DCOLORS);
}

CTernaryImagePalette::~CTernaryImagePalette() = default;

void CTernaryImagePalette::BuildItems(int mode) {
  SetBuildMode(mode);
  // Static because the layout is given only the address of the vector. The ids run from 28780 to
  // 28785.
  static const std::vector<UINT> kTips = {kFirstTip,     kFirstTip + 1, kFirstTip + 2,
                                          kFirstTip + 3, kFirstTip + 4, kFirstTip + 5};
  PaletteLayout layout;
  layout.count = 6;
  layout.columns = 1;
  layout.cellSize = SIZE{32, 32};
  layout.boundaries = nullptr;
  layout.tipIds = &kTips;
  Layout(layout);
  SetTitle(QString());
}

CTernaryImageButton::CTernaryImageButton() = default;

CTernaryImageButton::~CTernaryImageButton() {
  // The pop-up goes before the button's base does.
  palette_.DestroyWindow();
}
