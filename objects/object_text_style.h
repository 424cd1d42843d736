#pragma once
// The text style of an object whose style lives in its stored styled text (text elements and the
// common text objects): the style of its stored text's first run. Reading the stored text is the
// text layer's; it installs the reader at start-up.
#include "toolbox/pwml.h"

struct ObjectRecord;
struct TextStyle;

using StoredTextStyleReader = bool (*)(Handle flattened, TextStyle* out);
void SetStoredTextStyleReader(StoredTextStyleReader reader);

// False, and the object summarised by its graphic attributes alone, when the object is of no
// such kind, has no stored text or no reader is installed.
bool GetObjectTextStyle(GrafPtr port, const ObjectRecord* record, TextStyle* out);
