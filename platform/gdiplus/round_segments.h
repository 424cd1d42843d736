// Many short lines of one round-capped solid pen on an image, each laid on the pixels as if it
// were drawn by itself (an overlap of two lines darkens as two strokes do), without the stroke and
// fill set up that a line drawn alone costs.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <vector>

namespace pwgdiplus {

// The lines ends[2i] to ends[2i + 1], in the painter's device pixels, a pen `width` device pixels
// wide in `colour`, composed over what the painter's image holds, within its clip; the world the
// lines were given in has `scale` device pixels a unit (its curves are flattened in its units). The painter
// must draw on an image of one device pixel a pixel, with antialiasing. A line of no length, or
// one too big to cover by itself, is left to the caller: its index goes into `left`.
void DrawRoundCappedLines(QPainter* painter, const std::vector<QPointF>& ends, double width, double scale,
                          QColor colour, std::vector<int>* left);

}  // namespace pwgdiplus
