#pragma once
// Inside the library: the drawing manager's start step and its binding to the media layer, which
// covers the drawing-state and shape calls, the standard procedures, the text calls and the
// palette calls.
#include "toolbox/bottlenecks.h"
#include "toolbox/drawing_calls.h"
#include "toolbox/fonts.h"
#include "toolbox/qtbinding.h"

struct PenState;
struct Palette;
using PaletteHandle = Palette**;

namespace pwml {

// With no module: builds the font list and answers noErr. With one: binds every name or answers
// qtEntryMissingErr and stays on the library's own emulation.
OSErr PWMLBindDrawingQT(void* quickTimeModule);

PWML_FORWARDING_RECORD(QuickTimeDrawing, PWML_DRAWING_CALLS);
extern QuickTimeDrawing gDrawingQT;
extern bool gDrawingUsesQuickTime;

}  // namespace pwml

#define PWML_FORWARD_DRAWING(name, ...) \
  PWML_FORWARD_BOUND(pwml::gDrawingUsesQuickTime, pwml::gDrawingQT, name, __VA_ARGS__)
