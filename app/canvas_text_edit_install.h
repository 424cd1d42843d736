#pragma once
// In-place text editing of the page windows: the rich text editor behind the Windows canvas,
// an open text's highlight requests starting and ending the edit, and the view's zoom change
// closing and reopening it.
void InstallCanvasTextEditing();
