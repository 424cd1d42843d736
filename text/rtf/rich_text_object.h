#pragma once
// The drawing side of rich text objects: a text whose record is flagged as rich text holds RTF,
// which is drawn by the RTF text renderer instead of the styled text engine. The text element
// hands such records here (SetRichTextRoutine) for drawing (45), the print-mode draw of the font
// passes (64, 128) and a paragraph format for the whole text (126).
#include <QByteArray>
#include <cstdint>

#include "objects/object_procs.h"
#include "toolbox/pwml.h"

int16_t RichTextObjectProc(int16_t message, GrafPtr port, void* data);
// The first "\obliqueness1000" with the character before it becomes " \i ".
QByteArray ReplaceObliqueness(QByteArray rtf);
// While a text's shadow is drawn: its offset in the text's points; false otherwise. The outputs,
// which place the runs themselves, move them by it.
bool RichTextShadowPass(float* dx, float* dy);
struct TextStyle;
// A rich text's style as a text style: its first character's face, size, effects and colour (the
// document's colour index of it) and its first paragraph's alignment, the other fields zeroed;
// false when the RTF gives no character format.
bool RichTextStyleOf(const QByteArray& rtf, TextStyle* out);
// Makes the renderer and installs the routine.
void InstallRichTextObjects();
