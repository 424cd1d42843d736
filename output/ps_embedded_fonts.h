#pragma once
// Fonts an EPS carries: a face that not every PostScript reader has goes into the file as a
// Type 3 font of the glyph outlines the window draws it with. The font is defined empty in the
// setup; each character's glyph is added to it the first time a text shows it, so that the file
// holds the glyphs it uses and no others.
#include <cstdint>
#include <string>

class QPainterPath;

namespace pwoutput {

// Forgets the fonts of the export before; called as an EPS document begins.
void ResetEmbeddedFonts();
// One of the fonts every PostScript reader has (the 35 of the base set).
bool IsResidentPSFont(const char* psName);
// The name the file defines the font list's entry n (fnt__n) under, after writing its empty
// definition (once a name): the face's own PostScript name, with "-Emboldened" for a bold face
// drawn from its family's lighter file, as the window draws it. The face as the document names
// it, bold and italic as the entry has them.
std::string EmitEmbeddedFont(int n, const char* psName, const char16_t* face, bool bold, bool italic);
// The entry most recently made the current font (fnt__n), and its characters' glyphs written
// before a text in it is shown: those of bytes not written yet. Nothing for a font the file
// does not carry.
void NoteSelectedPSFont(int n);
void EnsureEmbeddedGlyphs(const char* bytes, size_t length);

// The window's glyph outlines of a text, in points, filled in the fill colour ("sf"): with the
// plain path operators, since the procedure set's round each point to the device and lose thin
// strokes, and by the nonzero rule, by which a glyph's overlapping contours stay filled. A
// positive width also strokes them with it, as the window draws an emboldened face.
void PSWriteGlyphOutlines(const QPainterPath& glyphs, double emboldenWidth);

}  // namespace pwoutput
