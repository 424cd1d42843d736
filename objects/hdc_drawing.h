#pragma once
// Drawing a canvas straight onto a device context (a printer, a metafile recording, a memory
// context): the canvas is lent a temporary colour port whose bottleneck procedures translate the
// port's QuickDraw state into cached GDI pens, brushes and fonts and draw on the draw context.
// The clip routines, the save and restore pair and the target accessors also serve the shape
// renderers while a metafile is recorded or a thumbnail drawn. Main thread only.
#include <cstdint>

#include "model/canvas.h"
#include "core/page_point_rect.h"
#include "platform/gdi/gdi_types.h"
#include "toolbox/pwml.h"

// 0; -155 for no canvas or a dead canvas port; -108 when the port copy cannot be had; the status
// of a world that cannot be made. rect null: the canvas port's portRect. a and b go to the canvas.
int16_t DrawCanvasToHDC(CPWCanvas* canvas, HDC drawDC, HDC attribDC, const Rect* rect, int32_t a,
                        int32_t b);

// --- The drawing target (null outside a pass) ---
HDC GetDrawHDC();
void SetDrawHDC(HDC dc);
HDC GetDrawAttribDC();
void SetDrawAttribDC(HDC dc);
CGrafPtr GetDrawPort();
// Added to every rectangle before it becomes a clip; cleared at the end of each pass.
void SetDrawOffsets(const Point* offsets);
Point GetDrawOffsets();
// What the last pass left: the zoom ratio truncated (0 for reductions), the screen's vertical
// resolution, the depth of its worlds (32 with pattern fills, else 1) and their colour table.
int32_t GetDrawZoomFactor();
int32_t GetDrawScreenResolution();
int16_t GetDrawWorldDepth();
CTabHandle GetDrawWorldColorTable();

// --- The procedures of the lent port ---
// Fills the one procedure record (standard entries first, then the device-context procedures)
// and hangs it on the port.
void InstallHDCProcs(CGrafPtr port);
// What PrepareHDCFromPort sends: a pen, a brush from the pen, back or fill pattern (the first
// set counts), a font.
inline constexpr uint32_t kPreparePenBrush = 0x01, kPrepareBackBrush = 0x02,
                          kPrepareFillBrush = 0x04, kPreparePen = 0x10, kPrepareFont = 0x80;
// Brings the cached objects up to the port's state on the draw context; the system error when a
// pen cannot be made, else 0. Nothing without a draw context.
uint32_t PrepareHDCFromPort(CGrafPtr port, uint32_t flags);

// --- Clips and the save pair; a missing context does nothing ---
void ClipDCToRect(HDC dc, const Rect* rect);
void ClipDrawDCToRoundRect(const Rect* rect, int16_t cornerWidth, int16_t cornerHeight);
void ClipDrawDCToOval(const Rect* rect);
void ClipDrawDCToArc(const Rect* rect, int16_t startAngle, int16_t arcAngle);
void ClipDrawDCToPolygon(PolyHandle poly);
void SaveDrawDC(HDC dc);
void RestoreDrawDC(HDC dc);

// While a metafile or thumbnail is drawn and the draw port is the current world: the picture is
// drawn into the port's pixels and that rectangle copied onto the draw context.
void DrawPictureToDrawHDC(PicHandle picture, const Rect* rect);

// --- Geometry, for the procedures and their tests ---
// The two end points of a Toolbox arc (degrees clockwise from twelve o'clock) in the order the
// device's counter-clockwise arc takes them.
void ArcEndPoints(const Rect* rect, int16_t startAngle, int16_t arcAngle, POINT* first,
                  POINT* second);
// The rectangle in zoom units, widened until it encloses the rectangle; dest is unit x zoom.
void AlignRectToZoom(const Rect* rect, int32_t zoom, Rect* unit, Rect* dest);
