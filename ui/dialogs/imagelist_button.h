#pragma once
// The picture pickers: a palette button whose pop-up offers the pictures of an image list, and
// that pop-up. The button's face shows the chosen picture; the owner learns a pick from
// WM_PALETTE_CHOICE (the picture's index, the button's control id).
#include "platform/mfc/image_list.h"
#include "platform/win32/types.h"
#include "ui/format/palette_button.h"
#include "ui/format/palette_menu.h"

class CImagelistPalette : public CPaletteMenu {
 public:
  DECLARE_DYNAMIC(CImagelistPalette)
  CImagelistPalette();
  ~CImagelistPalette() override;

  CImageList& ImageList() { return images_; }
  const CImageList& ImageList() const { return images_; }
  // The cell's picture at its top-left corner, unscaled; nothing for a cell past the list's end.
  void DrawCell(HDC dc, int index, const RECT& inner) override;

 protected:
  CImageList images_;
};

class CImagelistButton : public CPaletteButton {
 public:
  DECLARE_DYNAMIC(CImagelistButton)
  CImagelistButton();
  ~CImagelistButton() override;

  // Unlike the other pickers the index is kept as given (no clamping to the palette).
  int SetSelection(int index) override;
  int GetSelection(int* index) const;
  int GetSelection() const { return selection_; }
  // The current item stored as it is, without a check or a repaint.
  virtual void SetCurrentQuiet(int index) { selection_ = index; }
  // The current item, also written to out.
  virtual int GetCurrentTo(int* out) const { return GetSelection(out); }
  // The current item's picture at the face's top-left corner (clipped to the face).
  void DrawFace(HDC dc, const RECT& face) override;
};

// An image of the list drawn with its mask: the pixels the mask keeps, from the point.
void DrawListImage(HDC dc, const CImageList& list, int index, POINT at);
