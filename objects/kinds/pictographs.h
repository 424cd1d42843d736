#pragma once
// Pictographs: a small drawing (an object list of its own) with which the inside of a shape is
// filled in place of a colour. The renderer finds the drawing (the object's own list, a built-in
// one or an entry of the chart's picture list), lays copies of it out in the object's bounds by
// one of seven modes and draws each copy on the screen, as PostScript or as PDF through the
// port's rectangle mapping. The chart engine and the library conversion sit above this layer:
// they come through a table installed at start-up; without it no chart is ever current and no
// built-in pictograph can be read.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/kinds/ps_element.h"
#include "toolbox/pwml.h"

struct ObjectRecord;
struct ObjectAttributes;

// ---- the pictograph bytes of ObjectAttributes ----
inline constexpr uint8_t kPictoModeMask = 0x7F;   // fill byte (8): the mode character
inline constexpr uint8_t kPictoFirstMode = 50;    // '2'
inline constexpr uint8_t kPictoSingle = '2';
inline constexpr uint8_t kPictoStretch = '3';
inline constexpr uint8_t kPictoFit = '4';
inline constexpr uint8_t kPictoTile = '5';
inline constexpr uint8_t kPictoStretchPerInterval = '6';
inline constexpr uint8_t kPictoFitPerInterval = '7';
inline constexpr uint8_t kPictoThreePart = '8';
inline constexpr uint8_t kPictoDefaultFill = 0xB3;       // stretch, with the carried high bit
inline constexpr uint8_t kPictoDefaultChartFill = 0xB7;  // in a chart whose record flag 4 is clear
inline constexpr uint8_t kPictoAlignMask = 0x0F;         // options byte (11)
inline constexpr uint8_t kPictoInPlotFrame = 0x10;
inline constexpr uint8_t kPictoMeasureShadowed = 0x20;
inline constexpr uint8_t kPictoHasPictograph = 0x20;     // source byte (12)
inline constexpr uint8_t kPictoBuiltIn = 0x04;
inline constexpr int kPictoCacheSize = 256;
inline constexpr int16_t kPictoResourceBase = 2000;
inline constexpr int16_t kPictoFitElementId = -38;  // an element always drawn fitted
inline constexpr int32_t kChartAndAxisBlockBytes = 80 + 7 * 216;
inline constexpr int32_t kPictoWideOpen = 8000000;

// Core alert messages of the pictograph code.
inline constexpr int16_t kPictoAlertLowMemory = 7;
inline constexpr int16_t kPictoAlertNoTarget = 1006;
inline constexpr int16_t kPictoAlertVectorOutput = 8008;

struct PictoParams;
// Draws the pictograph once into the mapping destination that the layout has set.
using PictoTileProc = int16_t (*)(GrafPtr port, Handle pictograph, void* context, PictoParams* params);

// What a fill keeps to put back afterwards.
struct PictoSavedState {
  int16_t mapOn = 0;
  LRect mapSource{};
  LRect mapDestination{};
  int16_t zoomNumerator = 0;
  int16_t zoomDenominator = 0;
  PenState pen{};
  RgnHandle clip = nullptr;
  LRect visible{};
  Rect clipRect{};
  bool hasPort = false;
};

struct PictoParams {
  GrafPtr port = nullptr;
  uint8_t options = 0;
  uint8_t mode = 0;
  Handle pictograph = nullptr;
  LRect bounds{};      // the filled object's drawn bounds (mapped through an outer mapping)
  LRect plotFrame{};   // the current chart's plot frame; only with a chart current
  PictoTileProc tile = nullptr;
  void* context = nullptr;  // the clip rectangle, or the PostScript element
  PictoSavedState* saved = nullptr;
  Handle ticks[2] = {nullptr, nullptr};  // first and third axis positions, modes '6' and '7'
  int16_t defineProc = 1;
  int16_t keep = 0;
  int16_t vectorOutput = 0;
  int16_t warn = 0;
  LPoint savedOrigin{};
  // Ours: whether an outer mapping was in force, with its rectangles, and whether the tiles must
  // meet the visible area (off for vector output, which has none).
  bool outerMapping = false;
  LRect outerSource{};
  LRect outerDestination{};
  bool checkVisible = true;
  LRect visible{};
};

// What the layers above give the renderer and its commands. None may be missing once installed;
// the table stays the caller's.
struct PictographServices {
  // Makes the chart current on the port's document; 0 or a status.
  int16_t (*setCurrentChartOfPort)(GrafPtr port, int16_t chartId);
  // The 80-byte chart record and seven 216-byte axis records of a chart; false when missing.
  bool (*getChartAndAxisRecords)(void* block, int16_t chartId);
  // The frame of the chart on the port's document; false when it is not listed.
  bool (*getChartFrame)(GrafPtr port, int16_t chartId, LRect* out);
  // A new handle of picture-list entry n of the current chart (flattened object list), or nil.
  Handle (*getChartPicture)(int16_t index);
  // Stores a flattened list in the current chart's picture list: its number (1-255), 0 failed.
  int16_t (*addChartPicture)(Handle flattened);
  // A new handle of the tick positions of the current chart's first (1) or third (3) axis.
  Handle (*getTickPositions)(int16_t sub);
  // A stored built-in pictograph converted to this machine's layout (a new handle), or nil.
  Handle (*elementsFromStored)(Handle stored);
};
void SetPictographServices(const PictographServices* services);

// ---- the renderer ----
// The procedure that the drawing layer's DrawPictoFill calls, with the clip rectangle in local
// pixels.
int16_t ScreenPictoFill(GrafPtr port, const ObjectRecord* object, const Rect* clip);
// Installs ScreenPictoFill as the picture-fill procedure of the drawing layer.
void InstallPictographRenderer();

// The nesting depth after return (0 at the outermost level).
int16_t DrawPictograph(GrafPtr port, const ObjectRecord* object, PictoTileProc tile, void* context, int16_t keep);
// The three outputs' tiles.
int16_t PictoScreenTile(GrafPtr port, Handle pictograph, void* context, PictoParams* params);
int16_t PictoPostScriptTile(GrafPtr port, Handle pictograph, void* context, PictoParams* params);
int16_t PictoPdfTile(GrafPtr port, Handle pictograph, void* context, PictoParams* params);

// PostScript fill of the current path, the element naming the object and the port.
void PSPictoFill(PSElement* element);
// The same inside a clip the caller has set.
void PSPictoFillNoClip(PSElement* element);
// PDF fill inside the clip the shape's PDF handler set; the object's output word (trackState)
// holds the PDF context. The painter's status.
int16_t PdfPictoFill(PSElement* element);

// Set when the drawing of a screen fill was interrupted; the shape kinds read and clear it.
bool GetPictoFillInterrupted();
void SetPictoFillInterrupted(bool interrupted);

// ---- layout ----
LPoint AlignRectInRect(const LRect* size, const LRect* target, int16_t code);
void FitRectToAspect(LRect* rect, const LRect* frame);
// The union of the list's objects' bounds (with their shadows under kPictoMeasureShadowed);
// false when the list is empty.
bool GetPictographFrame(const PictoParams* params, LRect* out);

// ---- finding the drawing ----
Handle GetBuiltinPictograph(GrafPtr port, int16_t index);
// At core exit: every cached list disposed.
void ClearPictoCache();
// True while a chart object is being drawn (between the two calls below).
bool PictoChartIsCurrent();
int16_t PictoCurrentChartId();
void SaveChartPictoContext();
void RestoreChartPictoContext();
// Back to a fresh core: caches emptied (lists disposed), counters and flags cleared.
void ResetPictographs();

// ---- commands ----
// The pictograph options of the port's selection record (its current 32 attribute bytes), with a
// pictograph fill byte when they have none (179, or 183 in a chart whose record flag 4 is clear);
// flags bit 2 for a frame placeholder, direct when the pictograph goes on at once. Whether a
// selected object can take a pictograph.
bool GetPictographTarget(GrafPtr port, ObjectAttributes* attributes, int16_t* flags, int16_t* direct);
bool HasPictographFill(GrafPtr port);
// The number of objects changed.
int16_t ApplyPictographToObjects(GrafPtr port, Handle list, const ObjectAttributes* attributes, int16_t flags);
// 0 done, else the alert shown.
int16_t ApplyPictographToChartElement(GrafPtr port, Handle list, const ObjectAttributes* attributes, int16_t flags);
// The current port is a drawing window with a selection that can take a pictograph.
bool CanPastePictograph(GrafPtr port);
// The menu command with a nil list: the clipboard's drawing, applied at once or through the
// canvas's pictograph dialog.
void PastePictograph(GrafPtr port, Handle list);
// The dialog's OK; object (when given) takes the attributes.
void ApplyPictographOptions(GrafPtr port, ObjectAttributes* object, Handle list, const ObjectAttributes* attributes,
                            bool chart, int16_t flags);
// Opens the canvas's pictograph dialog with the current element's or object's pictograph.
int32_t CopyPictographToDialog(GrafPtr port);

// ---- symbol swatches ----
void DrawPictureSymbolSwatch(GrafPtr port, const Rect* rect, Handle pictures, int16_t size, const uint8_t colours[2]);
void DrawSymbolSwatch(GrafPtr port, const Rect* rect, int16_t symbol, int16_t size, const uint8_t colours[2]);
