#pragma once
// The chart engine's text box routines: the corners and the world transform of a text object
// laid in a turned or sheared box (record flag 0x40). The engine places such a text by three of
// its box's corners: the geometry's top-left is where the text starts (the top of its first
// line), the geometry's bottom-right where the top of the line ends, the origin where the
// bottom of the box starts. Quarter-turned labels, labels along lines and the 3D page labels
// all keep that form.
struct TextTransformRecord;

// The four corners from the three stored ones: top-left, top-right, bottom-right, bottom-left.
void ChartTextBoxCorners(TextTransformRecord* t);
// The 2 x 2 transform (1/256 units) taking the text's own axes to the box's edges, and its
// offset, the box's top-left. The reading direction keeps unit length and the height direction
// unit height across it, so the text keeps its size whatever the box's measure; a box of no
// length reads level.
void ChartTextBoxTransform(TextTransformRecord* t);

// Puts both in place of the drawing layer's stand-ins. Repeatable.
void InstallTextBoxRoutines();
