#pragma once
// The page device: the few format-free steps an object kind paints with, in page coordinates
// (256 units to the point). A kind that paints through it is written once; the screen device
// (objects/kinds/screen_device.h) turns the steps into GDI+ calls, the PostScript and PDF devices of the
// output (output/ps_device.h, output/pdf_device.h) into the operator procedure's codes and the
// PDF painter's calls, each writing what that format always wrote for the shape. The dispatcher
// (PaintOutputThroughDevice in objects/object_drawing.h) makes the device, copies the record
// first and runs the shadow passes.
#include <cstdint>
#include <memory>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

namespace pwkinds {

enum class PaintMode : int16_t { None, Fill, Stroke, FillStroke };

// The comment an object's output opens with, per format (the formats named some kinds apart), and
// the few ways the formats opened some kinds differently.
struct ObjectNames {
  const char* postScript;
  const char* pdf;
  // PDF: the comment of a pictograph fill's clip; "Clipping " and the PDF name when null.
  const char* pdfClip = nullptr;
  // PDF: the comment written before the object's saved state, not inside it.
  bool pdfCommentFirst = false;
  // PDF: the stroke closed even when the path the kind gives is open.
  bool pdfClosedStroke = false;
  // The kind has no path to give: PostScript writes only the comment, PDF the paint state and the
  // comment without a saved state; Begin answers None.
  bool noPath = false;
  // PostScript: the path written (and ended as nothing painted) even when the paint state paints
  // nothing; Begin answers Stroke there.
  bool postScriptPathAlways = false;

  // A rule: in PostScript the paint state is the pen alone (its pattern, width and colour) and the
  // path is stroked; Begin answers None without a pen.
  bool penOnly = false;
  // PDF: the comment before the paint state, and the path painted in that state as it is, with
  // neither a saved state nor a pictograph clip, its figures left open.
  bool pdfPlain = false;
  // A set of independent segments: PostScript brackets it in the segment operations (the end one
  // written even when nothing is painted) and never fills it.
  bool segmentSet = false;
  // PDF: a paint state the painter refuses is shown in the error box "bad gmode" as well.
  bool pdfShowsStateFailure = false;
};

// The sides of an arc drawn with its curve.
struct ArcSides {
  bool fromCentre;
  bool toCentre;
};

class PageDevice {
 public:
  virtual ~PageDevice() = default;

  // The object's paint state (fill, pen, dash) from its record, with its opening comment; what it
  // asks to paint. After None the kind paints nothing and calls no End. closed: the path the kind
  // gives is closed.
  virtual PaintMode Begin(const ObjectRecord* record, const ObjectNames& names, bool closed) = 0;
  virtual void End() = 0;

  virtual void Save() = 0;
  virtual void Restore() = 0;
  virtual void Comment(const char* text) = 0;
  // The matrix (m11 m12 m21 m22 dx dy, the translation in points) concatenated to the current one.
  virtual void Concat(const float matrix[6]) = 0;

  // The path, in page coordinates.
  virtual void MoveTo(LPoint p) = 0;
  virtual void LineTo(LPoint p) = 0;
  virtual void CurveTo(LPoint c1, LPoint c2, LPoint p) = 0;
  // The figure closed; PostScript draws the line back to its start first.
  virtual void ClosePath() = 0;
  // A figure that ends where it began closed with no line back: in PostScript always, in the
  // other formats only when everywhere.
  virtual void CloseWhereBegun(bool everywhere) = 0;
  // A figure through the points, moved to the first.
  virtual void Lines(const LPoint* points, int32_t count) = 0;
  // Independent straight segments, two ends each, every one a figure of its own. Where PostScript
  // breaks them into paths it paints the path before the break: chained, a path runs on while a
  // segment begins where the last ended, for at most 500 segments; else each segment is a path,
  // lengthened as a rule. Paint paints what is left.
  virtual void Segments(const LPoint* ends, int32_t count, bool chained) {
    (void)chained;
    for (int32_t i = 0; i + 1 < count; i += 2) Lines(ends + i, 2);
  }
  // A figure of curves: the first point, then three a curve. PDF and the screen leave out a figure
  // of fewer than two ends.
  virtual void Beziers(const LPoint* points, int32_t count) = 0;
  // The chart frame made the clip until EndFrameClip, in PostScript only: the other formats never
  // clipped a curve to its chart.
  virtual void ClipToFrame(const LRect&) {}
  virtual void EndFrameClip() {}
  // The sweep from start to end (1/256 degree, start the smaller) of the ellipse in r, with the
  // sides asked. PostScript follows the output's arc outline; PDF and the screen draw the sides
  // only as the closed wedge, else the curve alone.
  virtual void Arc(const LRect& r, int32_t start, int32_t end, ArcSides sides) = 0;
  // Whole figures, each device approximating the curves as its format always did.
  virtual void Rectangle(const LRect& r) = 0;
  virtual void Oval(const LRect& r) = 0;
  // cornerSize: the corner's diameter in page units, as the record keeps it.
  virtual void RoundRect(const LRect& r, int16_t cornerSize) = 0;

  // The path painted as Begin's mode asks (a pictograph fill clipped to it), then ended.
  virtual void Paint() = 0;
  // Only the fill part (Fill: the fill and a pictograph clip) or the stroke part (Stroke) of what
  // Begin asked, then the path ended: a shape filled and framed by different paths.
  virtual void PaintPart(PaintMode part) = 0;
  // The path made the clip, then ended.
  virtual void Clip() = 0;

  // The first status a step failed with; after it, only the restores of kept states still run.
  int16_t Status() const { return status_; }

 protected:
  void Note(int16_t status) {
    if (status != 0 && status_ == 0) status_ = status;
  }
  bool Failed() const { return status_ != 0; }

 private:
  int16_t status_ = 0;

 public:
  // ---- the screen's own ways: the output formats never turned, outlined or capped these ----
  // How the screen fills and frames the shape, given before Begin.
  struct ScreenPaint {
    int16_t solidClasses = 4;  // the fill-class bits that take the solid brush
    // The frame drawn once more just after a solid fill: as the pen is, or with triangle caps.
    enum class SolidStroke : uint8_t { None, Same, TriangleCaps } solidStroke = SolidStroke::None;
    bool roundJoins = false;
    bool flushAfterPictograph = false;
    // Filled closed and framed open whether the kind closes the path or not; dragged, outlined closed.
    bool fillClosedStrokeOpen = false;
    // Placed while a metafile is recorded, the path is drawn from the frame's whole-pixel corner.
    bool wholeCornerInMetafile = false;
    // Dragged, the first path painted is outlined in exclusive-or, one pixel wide, and no more.
    bool outlinedWhenDragged = false;
    // The pen alone, no fill of any class; with a fill, none from a pictograph.
    bool unfilled = false;
    bool noPictograph = false;
    // Mitred joins and flat ends, dashes included, whatever the pen's own.
    bool mitredFlatEnds = false;
    // Without the program's GDI+ road the rules and figures are drawn with the QuickDraw pen: a
    // figure filled by its fill class and framed, a rule dashed as the record asks.
    bool quickDrawWithoutGdip = false;
    // That road also while the screen has no GDI+ graphics, the program's road on.
    bool quickDrawWithoutGraphics = true;
  };
  virtual void SetScreenPaint(const ScreenPaint&) {}
  // The origin moved to the frame's corner (the path given after it drawn from there, filled over
  // the frame), clipped to the frame when asked, turned for a rotation code above 100 by the code
  // less 100 degrees about the frame's centre.
  virtual void PlaceAt(const LRect&, uint16_t /*rotation*/, bool /*clipped*/) {}
  // Filled over the frame, turned as the rotation code asks about the point at (across, down) of
  // the frame's width and height.
  virtual void TurnAbout(const LRect&, float /*across*/, float /*down*/, uint16_t /*rotation*/) {}

  // A straight rule between two ends. PostScript lengthens a level or upright one by half the pen
  // at each end: its butt ends would fall short of the corners it meets.
  virtual void Rule(LPoint from, LPoint to) {
    MoveTo(from);
    LineTo(to);
  }
  // A shape of several parts (an arrow's heads and its line) written as parts of their own, each
  // opened with its own Begin and paint state, rather than as one path in the shape's state.
  virtual bool WritesPartsApart() const { return false; }
  // The frame of a rectangle that carries turned text (the text's rectangle in the port's page
  // units, the turn in degrees about its centre), opened as Begin opens the record; false when
  // nothing was painted. As PostScript writes it: the rectangle four points left of the text in
  // the turned space, between its comments. PDF frames the text four pixels around, by one
  // operator.
  virtual bool TextFrame(GrafPtr port, const ObjectRecord* record, const LRect& textRect, int16_t angle);
  // A placed picture scaled to the record's geometry, opened with the comment: PostScript as
  // samples of a world four times the local size, or drawn through the picture writer inside the
  // record's frame; PDF as an embedded JPEG at 300 dpi; the screen scaled into the local
  // rectangle. A device that places no pictures writes nothing.
  virtual void Picture(const char* comment, PicHandle picture, const ObjectRecord* record) {
    (void)comment, (void)picture, (void)record;
  }
  // A symbol font's character (its low byte) on the record's origin in the record's text style,
  // coloured by its chart's blend step when blended; a pictograph standing for a symbol, the
  // pictograph fill of `filled` over the rectangle. PDF opens each with the comment. A device
  // that shows no symbols writes nothing.
  virtual void Symbol(const char* comment, const ObjectRecord* record, uint16_t character, bool blended) {
    (void)comment, (void)record, (void)character, (void)blended;
  }
  virtual void PictographSymbol(const char* comment, const ObjectRecord* filled, const LRect& r) {
    (void)comment, (void)filled, (void)r;
  }
  // A placed EPS file, its PostScript from `offset` (past a preview), in the record's bounds, its
  // box the record's geometry. PostScript places the file; the screen shows the preview before
  // `offset` (a metafile when the record says so, else a picture) or a placeholder, and dragged
  // the bounds' outline; PDF writes nothing.
  virtual void PlacedEPS(const char* comment, const ObjectRecord* record, Handle file, int32_t offset) {
    (void)comment, (void)record, (void)file, (void)offset;
  }
  // A metafile's bits played into the record's bounds. The screen plays them; PostScript and PDF,
  // which cannot, place the image of what they draw.
  virtual void Metafile(const char* comment, const ObjectRecord* record, Handle bits, bool enhanced) {
    (void)comment, (void)record, (void)bits, (void)enhanced;
  }
  // A placed PDF file, its bytes from `offset` (past a preview), drawn at its own size from the
  // record's corner; without a file, or dragged, the record's rectangle stands in. Only the screen
  // shows it; a drawing that cannot start fails.
  virtual void PlacedPDF(const char* comment, const ObjectRecord* record, Handle file, int32_t offset) {
    (void)comment, (void)record, (void)file, (void)offset;
  }
};

// A turn by the angle in degrees about a point in the screen's pixels, as a matrix in points.
void TurnAboutPixels(float angle, float x, float y, float out[6]);

// The output devices: the PostScript device for message 59, the PDF device (on the page the
// element's first word names) for message 127. The output installs them at start-up; without
// them no device is made and nothing is written.
using OutputDeviceMaker = std::unique_ptr<PageDevice> (*)(int16_t message, GrafPtr port, uint32_t page);
OutputDeviceMaker SetOutputDeviceMaker(OutputDeviceMaker maker);  // the maker replaced
std::unique_ptr<PageDevice> MakeOutputDevice(int16_t message, GrafPtr port, uint32_t page);

}  // namespace pwkinds
