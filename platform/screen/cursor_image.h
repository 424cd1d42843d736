#pragma once
// The image of the current cursor as the system's icon information gives it: a monochrome
// cursor's mask holds the AND mask in its upper half and the XOR mask in its lower half, black
// where the shape is. Qt gives no bitmap of the platform's arrow, so the arrow here is our own:
// 32 pixels wide, its shape down to row 19, hot spot (0, 0).
#include <QImage>
#include <QPoint>

#include <functional>
#include <optional>

namespace pwscreen {

struct CursorImage {
  QImage mask;          // white where the cursor leaves the screen alone
  QImage colour;        // null for a monochrome cursor
  QPoint hotSpot;
};

// Our arrow cursor's image.
CursorImage ArrowCursorImage();
// The current cursor's image; nothing when there is no cursor or no icon information.
std::optional<CursorImage> CurrentCursorImage();
// A test's cursor in place of the arrow; the previous source comes back.
using CursorImageSource = std::function<std::optional<CursorImage>()>;
CursorImageSource SetCursorImageSource(CursorImageSource source);

}  // namespace pwscreen
