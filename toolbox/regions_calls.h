#pragma once
// The media layer's region calls, in the order their names are bound,
// one X(name, result, (parameter types)) each. Preprocessor lines only: the tests' stand-in media
// layers expand the list in C.
#define PWML_REGIONS_CALLS(X) \
  X(CloseRgn, void, (RgnHandle)) \
  X(DiffRgn, void, (RgnHandle, RgnHandle, RgnHandle)) \
  X(DisposeRgn, void, (RgnHandle)) \
  X(EmptyRgn, Boolean, (RgnHandle)) \
  X(GetClip, void, (RgnHandle)) \
  X(GetGrayRgn, RgnHandle, ()) \
  X(InvalRgn, void, (RgnHandle)) \
  X(MacCopyRgn, void, (RgnHandle, RgnHandle)) \
  X(MacEqualRgn, Boolean, (RgnHandle, RgnHandle)) \
  X(MacFillRgn, void, (RgnHandle, const Pattern*)) \
  X(MacFrameRgn, void, (RgnHandle)) \
  X(MacInvertRgn, void, (RgnHandle)) \
  X(MacOffsetRgn, void, (RgnHandle, int16_t, int16_t)) \
  X(MacUnionRgn, void, (RgnHandle, RgnHandle, RgnHandle)) \
  X(MacXorRgn, void, (RgnHandle, RgnHandle, RgnHandle)) \
  X(PtInRgn, Boolean, (Point, RgnHandle)) \
  X(NewRgn, RgnHandle, ()) \
  X(OpenRgn, void, ()) \
  X(RectInRgn, Boolean, (const Rect*, RgnHandle)) \
  X(RectRgn, void, (RgnHandle, const Rect*)) \
  X(SectRgn, void, (RgnHandle, RgnHandle, RgnHandle)) \
  X(SetClip, void, (RgnHandle)) \
  X(SetEmptyRgn, void, (RgnHandle))
