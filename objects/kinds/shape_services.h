#pragma once
// What the shape kinds ask of the layers above them: the PostScript operator layer and the PDF
// painter of the output subsystem, the chart engine's arc polygon and the text layer's point
// rotation. The output layer installs them at start-up (InstallShapeKindServices); without them
// nothing is written, the painting code is 1016 (nothing to paint), the graphics mode 1000, no
// arc polygon is made and a point stays where it is.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/kinds/ps_element.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// Graphics modes of the PDF painter.
inline constexpr int16_t kPdfPaintNone = 1000;
inline constexpr int16_t kPdfPaintFill = 1001;
inline constexpr int16_t kPdfPaintStroke = 1002;
inline constexpr int16_t kPdfPaintFillStroke = 1003;

struct ShapeKindServices {
  void (*initPSElement)(PSElement* element) = nullptr;
  void (*psEmit)(const char* text) = nullptr;
  void (*psEmitComment)(const char* text) = nullptr;
  int16_t (*psBeginShape)(PSElement* element, int16_t withFill) = nullptr;
  int16_t (*psOperator)(int16_t operation, PSElement* element) = nullptr;
  // An elliptical arc of the box as curve segments (angles in 1/256 degree).
  void (*emitArcCurves)(PSElement* element, const LRect* box, int32_t start, int32_t sweep) = nullptr;
  // A status; *mode one of the graphics modes.
  int16_t (*pdfSetGraphicsState)(uint32_t page, const ObjectRecord* object, int16_t* mode) = nullptr;
  void (*pdfEmitComment)(uint32_t page, const char* text) = nullptr;
  int16_t (*pdfGraphicsPaint)(uint32_t page, const pwgdiplus::GraphicsPath* path, int16_t mode,
                              int16_t close) = nullptr;
  // The page's graphics state saved ("q") and restored ("Q"), and the current path made the clip
  // ("W n"); each a status.
  int16_t (*pdfSaveState)(uint32_t page) = nullptr;
  int16_t (*pdfRestoreState)(uint32_t page) = nullptr;
  int16_t (*pdfClip)(uint32_t page) = nullptr;
  // The matrix (m11 m12 m21 m22 dx dy) concatenated to the page's current one ("cm"); a status.
  int16_t (*pdfConcat)(uint32_t page, const float matrix[6]) = nullptr;
  // A handle of LPoints: an 8-byte header, the start point, three points a piece; nil on failure.
  Handle (*makeArcPolygon)(const LRect* rect, int32_t start, int32_t end, int32_t largestPiece) = nullptr;
  LPoint* (*rotatePoint)(LPoint* point, LPoint centre, double sine, double cosine, int16_t angle) = nullptr;
  // A point of the output port mapped to the PostScript page.
  void (*psLocalToPage)(LPoint* point) = nullptr;
  // One symbol character of the element's text style centred on the element's point1 (page
  // coordinates) in the element's font and colour, or with blended set in the blend step its
  // object's style names; 1 written, 0 when there is no page or font.
  int16_t (*pdfShowSymbol)(uint32_t page, const PSElement* element, uint16_t character, bool blended) = nullptr;
};

// Returns the services replaced.
ShapeKindServices SetShapeKindServices(const ShapeKindServices& services);
ShapeKindServices GetShapeKindServices();

// The installed services, or their least.
void ShapeInitPSElement(PSElement* element);  // zeroes it
void ShapePSEmit(const char* text);
void ShapePSEmitComment(const char* text);
int16_t ShapePSBeginShape(PSElement* element, int16_t withFill);  // 1016
int16_t ShapePSOperator(int16_t operation, PSElement* element);   // 0
void ShapeEmitArcCurves(PSElement* element, const LRect* box, int32_t start, int32_t sweep);
int16_t ShapePdfSetGraphicsState(uint32_t page, const ObjectRecord* object, int16_t* mode);  // 0, 1000
void ShapePdfEmitComment(uint32_t page, const char* text);
int16_t ShapePdfGraphicsPaint(uint32_t page, const pwgdiplus::GraphicsPath* path, int16_t mode,
                              int16_t close);  // 0
int16_t ShapePdfSaveState(uint32_t page);     // 0
int16_t ShapePdfRestoreState(uint32_t page);  // 0
int16_t ShapePdfClip(uint32_t page);          // 0
int16_t ShapePdfConcat(uint32_t page, const float matrix[6]);  // 0
Handle ShapeMakeArcPolygon(const LRect* rect, int32_t start, int32_t end, int32_t largestPiece);  // nil
LPoint* ShapeRotatePoint(LPoint* point, LPoint centre, double sine, double cosine, int16_t angle);
void ShapePSLocalToPage(LPoint* point);  // unchanged
int16_t ShapePdfShowSymbol(uint32_t page, const PSElement* element, uint16_t character, bool blended);  // 0

// The elements both output formats paint a symbol with: a symbol's style at its origin on the
// page, untransformed; a pictograph standing for a symbol, the filled record's attributes over
// the symbol's bounds.
void ShapeSymbolElement(GrafPtr port, const ObjectRecord* r, PSElement* element);
void ShapePictographElement(GrafPtr port, const ObjectRecord* filled, const LRect& r, PSElement* element);
