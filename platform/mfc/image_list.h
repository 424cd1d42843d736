#pragma once
// The system's image list: images of one size cut from bitmap strips, each kept with its mask
// (the transparent pixels). A tool bar shows them on its buttons.
#include <vector>

#include <QIcon>
#include <QImage>
#include <QSize>

#include "platform/win32/types.h"

// Creation flags.
inline constexpr UINT ILC_MASK = 0x1;
inline constexpr UINT ILC_COLOR = 0x0;
inline constexpr UINT ILC_COLORDDB = 0xFE;
inline constexpr UINT ILC_COLOR24 = 0x18;
inline constexpr UINT ILC_COLOR32 = 0x20;

// Image-load flags: the first pixel's colour becomes the window colour (the button face with
// LR_LOADMAP3DCOLORS); the 3D greys (128, 192, 223) become the palette's shadow, button face and
// light colours.
inline constexpr UINT LR_DEFAULTCOLOR = 0x0;
inline constexpr UINT LR_LOADTRANSPARENT = 0x20;
inline constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;

// The bitmap resource with the load flags applied, in ARGB32; null when it cannot be loaded.
QImage LoadBitmapWithFlags(UINT bitmapId, UINT loadFlags);

class CImageList {
 public:
  CImageList() = default;
  ~CImageList() = default;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // An empty list of images cx by cy; FALSE for a size that is not positive. A list that was
  // made before is emptied first.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL IsCreated() const { return created_; }
  // Forgets every image and the list itself.
  BOOL DeleteImageList();

  // Cuts the bitmap into images of the list's width, left to right (a strip narrower than one
  // image gives none); the index of the first added image, -1 when the list is not made or the
  // bitmap is null. With ILC_MASK, pixels of maskColour become transparent (an invalid colour,
  // the default, keeps the bitmap's own alpha).
  int Add(const QImage& bitmap, QRgb maskColour);
  int Add(const QImage& bitmap);
  // Replaces image index by the first image of the bitmap; FALSE for an index out of range.
  BOOL Replace(int index, const QImage& bitmap);
  BOOL Remove(int index);

  int GetImageCount() const { return int(images_.size()); }
  QSize GetImageSize() const { return size_; }
  UINT GetFlags() const { return flags_; }
  // The image in ARGB32 (transparent where masked); null out of range.
  QImage GetImage(int index) const;
  // The image as an icon; a null icon out of range.
  QIcon ExtractIcon(int index) const;

  // A list with no mask colour given.
  static constexpr QRgb kNoMaskColour = 0x00FFFFFFu;

 private:
  bool created_ = false;
  QSize size_;
  UINT flags_ = 0;
  int grow_ = 0;
  std::vector<QImage> images_;
};
