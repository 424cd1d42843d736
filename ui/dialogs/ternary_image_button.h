#pragma once
// The ternary value page's arrangement picker: which data column lies on which side of the
// triangle, six pictures in one column cut from bitmap 1531; the index is the arrangement.
#include "platform/win32/types.h"
#include "ui/dialogs/imagelist_button.h"

class CTernaryImagePalette : public CImagelistPalette {
 public:
  DECLARE_DYNAMIC(CTernaryImagePalette)
  CTernaryImagePalette();
  ~CTernaryImagePalette() override;

  void BuildItems(int mode) override;
};

class CTernaryImageButton : public CImagelistButton {
 public:
  DECLARE_DYNAMIC(CTernaryImageButton)
  CTernaryImageButton();
  ~CTernaryImageButton() override;

  CPaletteMenu* GetPalette() override { return &palette_; }
  CTernaryImagePalette& Palette() { return palette_; }

 private:
  CTernaryImagePalette palette_;
};
