#pragma once
// Cursor resources: PNG bytes "CURSOR/<id>" (32 x 32, transparent where the screen shows
// through) whose text chunk "HotSpot" gives the hot spot as "x,y".
#include <cstdint>
#include <optional>

#include <QCursor>
#include <QImage>
#include <QPoint>

namespace pwresources {

struct CursorImage {
  QImage image;  // ARGB32
  QPoint hotSpot;
};

// The cursor's image and hot spot; nothing when the resource is missing or cannot be decoded. A
// missing or unreadable hot spot is (0, 0); one outside the image is moved inside it.
std::optional<CursorImage> LoadCursorImage(int32_t id);
// The cursor of the resource; nothing when the resource is missing.
std::optional<QCursor> LoadCursorResource(int32_t id);

}  // namespace pwresources
