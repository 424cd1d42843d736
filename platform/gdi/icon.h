#pragma once
// Icons: an image with its transparency behind a 32-bit id, drawn onto any context through its
// clip. Icon resources are PNG bytes "ICON/<id>".
#include <QImage>
#include <QString>

#include "platform/gdi/gdi.h"

inline constexpr UINT DI_NORMAL = 0x0003;

// A copy of the image as an icon; 0 for a null image.
HICON CreateIconFromImage(const QImage& image);
BOOL DestroyIcon(HICON icon);
// The icon's image (ARGB32), null for an unknown handle.
const QImage* IconImage(HICON icon);
// Draws the icon scaled to cx by cy (its own size for 0) over what the context holds.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker,
                UINT flags);

namespace pwgdi {
// The icon resource of that number at cx by cy (the resource's own size for 0); 0 when missing.
// A name is "#<number>"; any other name has no resource here.
HICON LoadIconResource(int32_t id, int cx, int cy);
HICON LoadIconResource(const QString& name, int cx, int cy);
}  // namespace pwgdi
