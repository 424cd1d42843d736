#pragma once
// Whether the selection marks of a page may be drawn: not while a canvas renders for an export
// or a metafile, and not while a caller suppresses them (the background applicator while it
// opens). The drawing window draws the selection only while both are clear.
struct SelectionDrawingFlags {
  bool rendering = false;       // a canvas renders for an export or a metafile
  bool suppressMarks = false;   // selection marks are not to be drawn
};
SelectionDrawingFlags& GetSelectionDrawingFlags();
// Both clear, and no rendering into an outside context is under way.
bool SelectionMarksAllowed();
