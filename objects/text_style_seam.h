#pragma once
// The text style of an object whose style lives in its stored styled text (text elements, layout
// and common objects): from the canvas's editor while it is open, else from the first style run.
// Both belong to the text subsystem; until it is reached from here nothing is answered and the
// object is summarised by its graphic attributes alone.
#include "toolbox/pwml.h"

struct ObjectRecord;
struct TextStyle;

bool GetObjectTextStyle(GrafPtr port, const ObjectRecord* record, TextStyle* out);
