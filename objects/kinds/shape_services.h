#pragma once
// What the shape kinds ask of the layers above them: the PostScript operator layer and the PDF
// painter of the output subsystem, the chart engine's arc polygon and the text layer's point
// rotation. The output layer installs them at start-up (InstallShapeKindServices); without them
// nothing is written, the painting code is 1016 (nothing to paint), the graphics mode 1000, no
// arc polygon is made and a point stays where it is.
#include <cstdint>

#include "model/page_coords.h"
#include "platform/gdiplus/gdiplus.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// Operations of the PostScript operator layer.
inline constexpr int16_t kPSPenPattern = 1002;
inline constexpr int16_t kPSColour = 1005;
inline constexpr int16_t kPSLineWidth = 1007;
inline constexpr int16_t kPSMoveTo = 1010;
inline constexpr int16_t kPSLineTo = 1011;
inline constexpr int16_t kPSCurveTo = 1012;
inline constexpr int16_t kPSFill = 1013;
inline constexpr int16_t kPSStroke = 1014;
inline constexpr int16_t kPSFillStroke = 1015;
inline constexpr int16_t kPSNewPath = 1016;
inline constexpr int16_t kPSArc = 1025;  // an arc in the element's box between two angles

// Graphics modes of the PDF painter.
inline constexpr int16_t kPdfPaintNone = 1000;
inline constexpr int16_t kPdfPaintFill = 1001;
inline constexpr int16_t kPdfPaintStroke = 1002;
inline constexpr int16_t kPdfPaintFillStroke = 1003;

// One shape's PostScript element; it never leaves memory.
struct PSElement {
  uint8_t attributes[32];
  LRect bounds;
  LRect geometry;
  int16_t frameFlag;
  const ObjectRecord* object;
  GrafPtr port;
  LPoint points[3];  // move and line take the first, a curve all three
  LRect arcBox;      // the arc operation: its box and angles (1/256 degree)
  int32_t arcStart;
  int32_t arcEnd;
  int16_t closed;  // the path just written ends where it began
};

struct ShapeKindServices {
  void (*initPSElement)(PSElement* element) = nullptr;
  void (*psEmit)(const char* text) = nullptr;
  void (*psEmitComment)(const char* text) = nullptr;
  int16_t (*psBeginShape)(PSElement* element, int16_t withFill) = nullptr;
  int16_t (*psOperator)(int16_t operation, PSElement* element) = nullptr;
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
  // A handle of LPoints: an 8-byte header, the start point, three points a piece; nil on failure.
  Handle (*makeArcPolygon)(const LRect* rect, int32_t start, int32_t end, int32_t largestPiece) = nullptr;
  LPoint* (*rotatePoint)(LPoint* point, LPoint centre, double sine, double cosine, int16_t angle) = nullptr;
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
int16_t ShapePdfSetGraphicsState(uint32_t page, const ObjectRecord* object, int16_t* mode);  // 0, 1000
void ShapePdfEmitComment(uint32_t page, const char* text);
int16_t ShapePdfGraphicsPaint(uint32_t page, const pwgdiplus::GraphicsPath* path, int16_t mode,
                              int16_t close);  // 0
int16_t ShapePdfSaveState(uint32_t page);     // 0
int16_t ShapePdfRestoreState(uint32_t page);  // 0
int16_t ShapePdfClip(uint32_t page);          // 0
Handle ShapeMakeArcPolygon(const LRect* rect, int32_t start, int32_t end, int32_t largestPiece);  // nil
LPoint* ShapeRotatePoint(LPoint* point, LPoint centre, double sine, double cosine, int16_t angle);
