#pragma once
// The drawing state that the canvas and the output code set and the font code reads below them:
// whether a canvas draws for output, whether it is rendered into an outside context at 72 units
// per inch (and at the device's resolution), and whether the PostScript export is writing. Font
// heights are scaled by them; outside a render or an export they stay clear.
#include <cstdint>

struct RenderFlags {
  bool canvasOutput = false;      // a canvas draws for output
  bool pointUnitRender = false;   // rendered into an outside context in point units
  bool deviceResolution = false;  // ... at the device's own resolution
  bool psExport = false;          // the PostScript/EPS export is writing
};
RenderFlags& GetRenderFlags();
