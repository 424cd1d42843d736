#pragma once
// Raised by the canvas layer while it draws for a target other than a document window (the
// thumbnails of backgrounds, for instance), so that nothing it triggers puts up a message box
// meanwhile. The thumbnail mode of the layouts' code raises it.
#include "platform/win32/types.h"

extern BOOL gCanvasOffscreenFlag;
