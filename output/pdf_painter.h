#pragma once
// The PDF painter: an object's drawing attributes and GDI+ outlines as libharu page operators.
// Coordinates are points from the page's top-left, y down (the driver sets the page matrix);
// outlines measured on the screen are scaled by 72 / screen dpi. Colours are always RGB.
// Every call answers a libharu status (0 success).
#include <hpdf.h>

#include <cstdint>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

namespace pwoutput {

struct PSContext;

// The libharu page of the job context that an object message names by its registry id (element
// word 0); null when the id is not the current job's context or the job has no page.
HPDF_Page PdfPageOfContextId(uint32_t contextId);

// Paint type in paintType: 1000 path only, 1001 fill, 1002 stroke, 1003 both. flag is passed on
// to the colour set-up, which does not use it.
int16_t PdfSetGraphicsState(HPDF_Page page, const ObjectRecord* object, int16_t* paintType, uint8_t flag);
// The path's figures, the last closed when close is set, then the paint type's operator; 0 and
// nothing written for a missing or empty path. A failed painting operator is shown once.
int16_t PdfGraphicsPaint(HPDF_Page page, const pwgdiplus::GraphicsPath* path, int16_t paintType, bool close);
// "% " + text + CR straight into the page's content stream.
int16_t PdfEmitComment(HPDF_Page page, const char* text);
int16_t PdfSetStrokeColor(HPDF_Page page, const ObjectRecord* object);
// False (nothing written) for fill pattern 1; else the fill colour set and true.
bool PdfSetFill(HPDF_Page page, const ObjectRecord* object, uint8_t flag);
int16_t PdfSetFillColor(HPDF_Page page, const ObjectRecord* object);
int16_t PdfSetBlendFillColor(HPDF_Page page, const ObjectRecord* object);
int16_t PdfSetDash(HPDF_Page page, const ObjectRecord* object, uint32_t phase);

// A vertex of a smoothly shaded triangle: where it is, in the page's points, and its colour 0-1.
struct ShadeVertex {
  float x, y;
  float rgb[3];
};
// The triangles (three vertices each) painted as one smooth shading inside the current clip; 0 and
// nothing written for none.
int16_t PdfShadeTriangles(HPDF_Page page, const std::vector<ShadeVertex>& vertices);
// The object's gradient fill, as the screen draws it for the path's bounds in the port's pixels,
// as shaded triangles clipped to the path; false (nothing written) when the object has no
// gradient the screen would draw. status gets libharu's.
bool PdfGradientFill(HPDF_Page page, const pwgdiplus::GraphicsPath* path, const ObjectRecord* object,
                     int16_t* status);
// Fill opacity (0-1) for what follows in the page's current state.
int16_t PdfSetFillAlpha(HPDF_Page page, float alpha);
// The object's transparency, as the screen gives its fill and line, for what follows in the
// page's current state; nothing for an opaque object.
int16_t PdfSetObjectAlpha(HPDF_Page page, const ObjectRecord* object);

// Colour index of the current canvas's document as three components 0-1; an index outside its
// colour list is black.
void GetColorListRGB(int16_t colourIndex, float rgb[3]);
// One step of a text colour blend (the TextStyle bytes 5, 10, 25 and 29).
void GetBlendStepColor(const ObjectRecord* object, float rgb[3]);

}  // namespace pwoutput
