#pragma once
// The canvas window's side of an in-place text edit: laying the one editor over a text object
// and, at the end, storing what was typed in the object's record as the editor's RTF. The
// canvas's own in-place editing reaches the editor and the open texts through the services
// installed here.
#include <cstdint>

#include "platform/win32/types.h"
#include "toolbox/pwml.h"

class CPWCanvasWin;

// Starts editing the object of the canvas's list at index, whose styled text record is given;
// click is the screen point of the message that started the edit. False when the editor cannot
// be made (nothing is started then).
bool StartCanvasTextEdit(CPWCanvasWin* canvas, int32_t objectIndex, Handle textRecord, POINT click);
// Ends the edit of the canvas: the record takes the editor's RTF unless the editor is empty.
void EndCanvasTextEdit(CPWCanvasWin* canvas);

// The editor and the styled texts behind the Windows canvas's in-place editing and its links.
void InstallCanvasEditorServices();
