#pragma once
// Whether the selection of a page can take a picture fill: the enabling of pasting a picture as
// the fill of the selected shapes.
#include "toolbox/pwml.h"

struct ObjectAttributes;

// True when a selected object of the port's list is a shape that is filled (rectangles, ovals,
// arcs, rounded rectangles, polygons, curves, freehand shapes and texts); the graphic attributes
// of the first such object go to attributes (when given).
bool CanTakePictureFill(GrafPtr port, ObjectAttributes* attributes);
