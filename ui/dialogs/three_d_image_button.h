#pragma once
// The 3D axis pages' picture picker: five pictures in one column, cut from bitmap 342, 343 or
// 344.
#include "platform/win32/types.h"
#include "ui/dialogs/imagelist_button.h"

class C3DImagePalette : public CImagelistPalette {
 public:
  DECLARE_DYNAMIC(C3DImagePalette)
  C3DImagePalette();
  ~C3DImagePalette() override;

  void Initialize(int selection);
  void BuildItems(int mode) override { Initialize(mode); }
};

class C3DImageButton : public CImagelistButton {
 public:
  DECLARE_DYNAMIC(C3DImageButton)
  C3DImageButton();
  ~C3DImageButton() override;

  // Makes the pop-up's pictures afresh from the bitmap, imageWidth wide; FALSE when it cannot.
  BOOL LoadImages(UINT bitmapId, int imageWidth);
  CPaletteMenu* GetPalette() override { return &palette3d_; }
  C3DImagePalette& Palette() { return palette3d_; }

 private:
  C3DImagePalette palette3d_;
};
