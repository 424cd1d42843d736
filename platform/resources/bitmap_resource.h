#pragma once
// Bitmap resources: PNG bytes "BITMAP/<id>". The images of a strip sit side by side, left to
// right; (192, 192, 192) is the transparent and 3D-face colour.
#include <cstdint>

#include <QImage>

namespace pwresources {

// The bitmap in ARGB32; a null image when the resource is missing or cannot be decoded.
QImage LoadBitmapResource(int32_t id);

}  // namespace pwresources
