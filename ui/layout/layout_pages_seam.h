#pragma once
// What the document view asks of the layout document and the background window about pages
// until the layouts subsystem's own exists: no layout or background page is attached (-1), and
// the background window names, renames and selects no background.
#include <cstdint>

#include <QString>

class CBkDrawingWnd;

// A layout page (background false) or background page of a document being read, attached to the
// layout document; its 16-bit answer.
int16_t AttachLayoutPage_seam(void* layoutDoc, int32_t index, int16_t pageId, bool background);
// The name of background index into a 256-character buffer; 0 when there is none.
int BackgroundName_seam(CBkDrawingWnd* window, int index, char16_t* buffer);
// 1 when background index took the name.
int RenameBackground_seam(CBkDrawingWnd* window, int index, const QString& name);
// Selects background index; its answer.
int SelectBackground_seam(CBkDrawingWnd* window, int index);
