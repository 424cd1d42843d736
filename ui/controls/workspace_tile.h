#pragma once
// The tiled workspace around a shown page, one bitmap per process, shared by the document view and
// the layout editing view.
#include "platform/win32/types.h"

// Loads bitmap 5165 with the 3D colours mapped, replacing one loaded before; whether it loaded.
BOOL LoadWorkspaceTile();
// The tile, 0 until loaded.
HBITMAP GetWorkspaceTile();
// The tile repeated over the rectangle in an offscreen bitmap copied in one blit; loads the tile
// first when needed. 0 for an empty rectangle or without a tile; 0 after filling with the
// workspace colour when a device context or the bitmap cannot be made or the copy fails; else 1.
int FillWorkspace(HDC dc, const RECT& rect);
