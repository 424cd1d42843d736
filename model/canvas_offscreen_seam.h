#pragma once
// Raised by the canvas layer while it draws for a target other than a document window (the
// thumbnails of backgrounds, for instance), so that nothing it triggers puts up a message box
// meanwhile. Nothing raises it yet.
#include "platform/win32/types.h"

extern BOOL gCanvasOffscreenFlag;
