#pragma once
// The small set of GDI+ calls the drawing code uses, on QPainter: ARGB colours, solid, hatch,
// linear-gradient, path-gradient and texture brushes, pens with dash arrays, caps and joins,
// paths of GDI+ point types, matrices, and a graphics object with a world transform, a clip,
// smoothing and saved states, over a QImage or a device context's pixels.
//
// Objects are plain C++ objects owned by whoever made them (delete what you new). Each object
// keeps the status of its last operation (GetLastStatus), as GDI+ does.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTransform>
#include <QList>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/win32/types.h"

class QGlyphRun;

namespace pwgdi {
struct DC;
}

namespace pwgdiplus {

enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
};

using ARGB = uint32_t;

class Color {
 public:
  Color() = default;
  Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
  explicit Color(ARGB argb) : argb_(argb) {}
  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    return ARGB(b) | ARGB(g) << 8 | ARGB(r) << 16 | ARGB(a) << 24;
  }
  BYTE GetA() const { return BYTE(argb_ >> 24); }
  BYTE GetR() const { return BYTE(argb_ >> 16); }
  BYTE GetG() const { return BYTE(argb_ >> 8); }
  BYTE GetB() const { return BYTE(argb_); }
  ARGB GetValue() const { return argb_; }
  void SetValue(ARGB argb) { argb_ = argb; }
  QColor ToQColor() const { return QColor(GetR(), GetG(), GetB(), GetA()); }
  bool operator==(const Color& o) const { return argb_ == o.argb_; }

 private:
  ARGB argb_ = 0xFF000000u;  // opaque black
};

struct PointF {
  float X = 0, Y = 0;
  PointF() = default;
  PointF(float x, float y) : X(x), Y(y) {}
};

struct RectF {
  float X = 0, Y = 0, Width = 0, Height = 0;
  RectF() = default;
  RectF(float x, float y, float w, float h) : X(x), Y(y), Width(w), Height(h) {}
  float GetLeft() const { return X; }
  float GetTop() const { return Y; }
  float GetRight() const { return X + Width; }
  float GetBottom() const { return Y + Height; }
  void Inflate(float dx, float dy) { X -= dx, Y -= dy, Width += 2 * dx, Height += 2 * dy; }
  QRectF ToQRectF() const { return QRectF(X, Y, Width, Height); }
};

// The 53 hatch styles, in GDI+'s numbering.
enum HatchStyle {
  HatchStyleHorizontal = 0, HatchStyleVertical, HatchStyleForwardDiagonal,
  HatchStyleBackwardDiagonal, HatchStyleCross, HatchStyleDiagonalCross, HatchStyle05Percent,
  HatchStyle10Percent, HatchStyle20Percent, HatchStyle25Percent, HatchStyle30Percent,
  HatchStyle40Percent, HatchStyle50Percent, HatchStyle60Percent, HatchStyle70Percent,
  HatchStyle75Percent, HatchStyle80Percent, HatchStyle90Percent, HatchStyleLightDownwardDiagonal,
  HatchStyleLightUpwardDiagonal, HatchStyleDarkDownwardDiagonal, HatchStyleDarkUpwardDiagonal,
  HatchStyleWideDownwardDiagonal, HatchStyleWideUpwardDiagonal, HatchStyleLightVertical,
  HatchStyleLightHorizontal, HatchStyleNarrowVertical, HatchStyleNarrowHorizontal,
  HatchStyleDarkVertical, HatchStyleDarkHorizontal, HatchStyleDashedDownwardDiagonal,
  HatchStyleDashedUpwardDiagonal, HatchStyleDashedHorizontal, HatchStyleDashedVertical,
  HatchStyleSmallConfetti, HatchStyleLargeConfetti, HatchStyleZigZag, HatchStyleWave,
  HatchStyleDiagonalBrick, HatchStyleHorizontalBrick, HatchStyleWeave, HatchStylePlaid,
  HatchStyleDivot, HatchStyleDottedGrid, HatchStyleDottedDiamond, HatchStyleShingle,
  HatchStyleTrellis, HatchStyleSphere, HatchStyleSmallGrid, HatchStyleSmallCheckerBoard,
  HatchStyleLargeCheckerBoard, HatchStyleOutlinedDiamond, HatchStyleSolidDiamond,
  HatchStyleTotal,
  HatchStyleLargeGrid = HatchStyleCross,
  HatchStyleMin = HatchStyleHorizontal,
  HatchStyleMax = HatchStyleTotal - 1,
};
// The 8 by 8 cell of a hatch style: one byte a row, bit 7 the left pixel, a set bit in the fore
// colour. Null for a style out of range.
const uint8_t* HatchCell(int style);

enum WrapMode { WrapModeTile, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };
enum LinearGradientMode {
  LinearGradientModeHorizontal,
  LinearGradientModeVertical,
  LinearGradientModeForwardDiagonal,
  LinearGradientModeBackwardDiagonal,
};
enum BrushType {
  BrushTypeSolidColor,
  BrushTypeHatchFill,
  BrushTypeTextureFill,
  BrushTypePathGradient,
  BrushTypeLinearGradient,
};
enum FillMode { FillModeAlternate, FillModeWinding };
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };
enum PathPointType : BYTE {
  PathPointTypeStart = 0,
  PathPointTypeLine = 1,
  PathPointTypeBezier = 3,
  PathPointTypePathTypeMask = 0x07,
  PathPointTypeDashMode = 0x10,
  PathPointTypePathMarker = 0x20,
  PathPointTypeCloseSubpath = 0x80,
};

class Matrix {
 public:
  Matrix() = default;
  Matrix(float m11, float m12, float m21, float m22, float dx, float dy)
      : t_(m11, m12, m21, m22, dx, dy) {}
  explicit Matrix(const QTransform& t) : t_(t) {}
  Matrix* Clone() const { return new Matrix(t_); }
  Status Translate(float dx, float dy, MatrixOrder order = MatrixOrderPrepend);
  Status Scale(float sx, float sy, MatrixOrder order = MatrixOrderPrepend);
  // Degrees, clockwise on a y-down surface.
  Status Rotate(float angle, MatrixOrder order = MatrixOrderPrepend);
  Status RotateAt(float angle, const PointF& centre, MatrixOrder order = MatrixOrderPrepend);
  Status Multiply(const Matrix* other, MatrixOrder order = MatrixOrderPrepend);
  Status Invert();
  Status Reset();
  Status TransformPoints(PointF* points, int count = 1) const;
  Status GetElements(float out[6]) const;
  bool IsIdentity() const { return t_.isIdentity(); }
  bool IsInvertible() const { return t_.isInvertible(); }
  const QTransform& ToQTransform() const { return t_; }

 private:
  QTransform t_;
};

class Pen;

class GraphicsPath {
 public:
  explicit GraphicsPath(FillMode mode = FillModeAlternate) : fillMode_(mode) {}
  GraphicsPath* Clone() const { return new GraphicsPath(*this); }
  Status AddLine(float x1, float y1, float x2, float y2);
  Status AddLines(const PointF* points, int count);
  Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
  Status AddBeziers(const PointF* points, int count);  // 1 + 3n points
  Status AddRectangle(const RectF& rect);
  Status AddEllipse(const RectF& rect);
  Status AddEllipse(float x, float y, float w, float h) { return AddEllipse(RectF(x, y, w, h)); }
  // Degrees, clockwise from the positive x axis on a y-down surface, as Bezier curves.
  Status AddArc(const RectF& rect, float startAngle, float sweepAngle);
  Status AddPie(const RectF& rect, float startAngle, float sweepAngle);
  Status AddPolygon(const PointF* points, int count);
  Status AddPath(const GraphicsPath* other, bool connect);
  Status StartFigure();
  Status CloseFigure();
  Status CloseAllFigures();
  Status Reset();
  Status Transform(const Matrix* matrix);
  Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr) const;
  int GetPointCount() const { return int(points_.size()); }
  Status GetPathPoints(PointF* points, int count) const;
  Status GetPathTypes(BYTE* types, int count) const;
  Status GetLastPoint(PointF* point) const;
  FillMode GetFillMode() const { return fillMode_; }
  Status SetFillMode(FillMode mode) {
    fillMode_ = mode;
    return Ok;
  }
  Status GetLastStatus() const { return last_; }
  // The path as Qt draws it: figures of lines and cubic curves, with the fill rule.
  QPainterPath ToQPainterPath() const;
  // Whether the point lies inside the path by its fill rule / on its outline stroked with the pen.
  bool IsVisible(float x, float y) const;
  bool IsOutlineVisible(float x, float y, const Pen* pen) const;
  const std::vector<PointF>& Points() const { return points_; }
  const std::vector<BYTE>& Types() const { return types_; }

 private:
  void Append(const PointF& p, BYTE type);
  // Adds a point list that continues the open figure, or starts a new one.
  void Continue(const PointF& first);
  std::vector<PointF> points_;
  std::vector<BYTE> types_;
  bool newFigure_ = true;
  FillMode fillMode_;
  Status last_ = Ok;
};

class Brush {
 public:
  virtual ~Brush() = default;
  virtual Brush* Clone() const = 0;
  BrushType GetType() const { return type_; }
  Status GetLastStatus() const { return last_; }

 protected:
  explicit Brush(BrushType type) : type_(type) {}
  BrushType type_;
  Status last_ = Ok;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& c) : Brush(BrushTypeSolidColor), color_(c) {}
  Brush* Clone() const override { return new SolidBrush(*this); }
  Status GetColor(Color* c) const {
    *c = color_;
    return Ok;
  }
  Status SetColor(const Color& c) {
    color_ = c;
    return Ok;
  }

 private:
  Color color_;
};

class HatchBrush : public Brush {
 public:
  HatchBrush(HatchStyle style, const Color& fore, const Color& back = Color());
  Brush* Clone() const override { return new HatchBrush(*this); }
  HatchStyle GetHatchStyle() const { return style_; }
  Status GetForegroundColor(Color* c) const {
    *c = fore_;
    return Ok;
  }
  Status GetBackgroundColor(Color* c) const {
    *c = back_;
    return Ok;
  }
  // The 8 by 8 tile in the two colours.
  QImage Tile() const;

 private:
  HatchStyle style_;
  Color fore_, back_;
};

class LinearGradientBrush : public Brush {
 public:
  LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, LinearGradientMode mode);
  LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2);
  Brush* Clone() const override { return new LinearGradientBrush(*this); }
  Status GetLinearColors(Color colors[2]) const {
    colors[0] = c1_, colors[1] = c2_;
    return Ok;
  }
  Status GetRectangle(RectF* rect) const {
    *rect = rect_;
    return Ok;
  }
  // Clamp is refused, as GDI+ refuses it for this brush.
  Status SetWrapMode(WrapMode mode);
  WrapMode GetWrapMode() const { return wrap_; }
  LinearGradientMode GetMode() const { return mode_; }
  // The start and end of the colour ramp in brush space: colour 1 at start, 2 at end.
  PointF GetStart() const { return start_; }
  PointF GetEnd() const { return end_; }
  QBrush ToQBrush() const;

 private:
  RectF rect_;
  Color c1_, c2_;
  LinearGradientMode mode_ = LinearGradientModeHorizontal;
  WrapMode wrap_ = WrapModeTile;
  PointF start_, end_;
};

// A colour ramp from a centre point to the outline of a path. Only the clamped form is drawn
// (nothing outside the path), with one surround colour for the whole outline.
class PathGradientBrush : public Brush {
 public:
  explicit PathGradientBrush(const GraphicsPath* path);
  Brush* Clone() const override { return new PathGradientBrush(*this); }
  Status SetCenterPoint(const PointF& p) {
    centre_ = p;
    return Ok;
  }
  Status GetCenterPoint(PointF* p) const {
    *p = centre_;
    return Ok;
  }
  Status SetCenterColor(const Color& c) {
    centreColour_ = c;
    return Ok;
  }
  Status GetCenterColor(Color* c) const {
    *c = centreColour_;
    return Ok;
  }
  // count in: colours given; GDI+ accepts one colour for all points. More than one distinct
  // colour is refused (NotImplemented) and nothing changes.
  Status SetSurroundColors(const Color* colors, int* count);
  Status GetSurroundColor(Color* c) const {
    *c = surround_;
    return Ok;
  }
  Status SetWrapMode(WrapMode mode);
  WrapMode GetWrapMode() const { return wrap_; }
  // The ramp drawn in device pixels of area, under the given world transform; transparent
  // outside the path.
  QImage Render(const QTransform& world, const QRect& area) const;
  // The figures the ramp runs to, in the brush's own coordinates.
  const QList<QPolygonF>& Outline() const { return outline_; }

 private:
  QList<QPolygonF> outline_;
  PointF centre_;
  Color centreColour_{255, 255, 255, 255};
  Color surround_{255, 255, 255, 255};
  WrapMode wrap_ = WrapModeClamp;
};

class TextureBrush : public Brush {
 public:
  explicit TextureBrush(const QImage& image, WrapMode mode = WrapModeTile);
  Brush* Clone() const override { return new TextureBrush(*this); }
  Status SetWrapMode(WrapMode mode) {
    wrap_ = mode;
    return Ok;
  }
  WrapMode GetWrapMode() const { return wrap_; }
  Status SetTransform(const Matrix* m);
  Status TranslateTransform(float dx, float dy, MatrixOrder order = MatrixOrderPrepend);
  const QTransform& Transform() const { return transform_; }
  // The tile as it repeats: the image, or the image with its mirror images for the flip modes.
  QImage Tile() const;
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
  WrapMode wrap_;
  QTransform transform_;
};

enum DashStyle { DashStyleSolid, DashStyleDash, DashStyleDot, DashStyleDashDot, DashStyleDashDotDot, DashStyleCustom };
enum LineCap {
  LineCapFlat = 0,
  LineCapSquare = 1,
  LineCapRound = 2,
  LineCapTriangle = 3,
};
enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };
enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };
enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };

class Pen {
 public:
  explicit Pen(const Color& c, float width = 1.0f);
  explicit Pen(const Brush* brush, float width = 1.0f);
  Pen(const Pen& other);
  Pen& operator=(const Pen& other);
  Pen* Clone() const { return new Pen(*this); }
  Status GetLastStatus() const { return last_; }

  float GetWidth() const { return width_; }
  Status SetWidth(float w);
  Status GetColor(Color* c) const;
  const Brush* GetBrush() const { return brush_.get(); }
  Status SetDashStyle(DashStyle style);
  DashStyle GetDashStyle() const { return dashStyle_; }
  // Lengths in pen widths, all above 0; sets the custom style.
  Status SetDashPattern(const float* lengths, int count);
  int GetDashPatternCount() const { return int(dashes_.size()); }
  Status GetDashPattern(float* out, int count) const;
  Status SetDashOffset(float offset) {
    dashOffset_ = offset;
    return Ok;
  }
  Status SetLineCap(LineCap start, LineCap end, DashCap dash);
  Status SetStartCap(LineCap c) {
    start_ = c;
    return Ok;
  }
  Status SetEndCap(LineCap c) {
    end_ = c;
    return Ok;
  }
  Status SetDashCap(DashCap c);
  LineCap GetStartCap() const { return start_; }
  LineCap GetEndCap() const { return end_; }
  DashCap GetDashCap() const { return dashCap_; }
  Status SetLineJoin(LineJoin j) {
    join_ = j;
    return Ok;
  }
  LineJoin GetLineJoin() const { return join_; }
  Status SetMiterLimit(float m) {
    miterLimit_ = m;
    return Ok;
  }
  float GetMiterLimit() const { return miterLimit_; }
  // The dash lengths drawn, in pen widths (empty for solid).
  std::vector<float> EffectiveDashes() const;
  // The outline that stroking the path with this pen covers, in the path's coordinates: dashes
  // with the dash cap (a triangle dash cap is drawn flat), the join, and the start and end caps
  // of each open figure.
  QPainterPath Outline(const QPainterPath& path) const;

 private:
  std::unique_ptr<Brush> brush_;
  float width_;
  DashStyle dashStyle_ = DashStyleSolid;
  std::vector<float> dashes_;
  float dashOffset_ = 0;
  LineCap start_ = LineCapFlat, end_ = LineCapFlat;
  DashCap dashCap_ = DashCapFlat;
  LineJoin join_ = LineJoinMiter;
  float miterLimit_ = 10.0f;
  Status last_ = Ok;
};

enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};
enum CompositingQuality {
  CompositingQualityInvalid = -1,
  CompositingQualityDefault = 0,
  CompositingQualityHighSpeed = 1,
  CompositingQualityHighQuality = 2,
  CompositingQualityGammaCorrected = 3,
  CompositingQualityAssumeLinear = 4,
};
enum CombineMode {
  CombineModeReplace,
  CombineModeIntersect,
  CombineModeUnion,
  CombineModeXor,
  CombineModeExclude,
  CombineModeComplement,
};
using GraphicsState = uint32_t;
enum TextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};
class Font;
class StringFormat;

// The polygons toFillPolygons gives for path; a path of one figure, as a line's outline or most
// markers are, skips its search for figures that overlap.
QList<QPolygonF> FillPolygons(const QPainterPath& path);

class Graphics {
 public:
  // Draws on the image, which must outlive the graphics.
  explicit Graphics(QImage* image);
  // Draws on a context's pixels (a window back-buffer or a 32-bit bitmap in a memory context);
  // the pixels are written back at Flush and when the graphics goes. On a recording context
  // (a metafile) the drawing goes to it as drawing calls in its logical units: solid fills and
  // pens as polygons, other brushes as bitmaps clipped to the shape; colours lose their alpha
  // there. Status is WrongState for any other context.
  explicit Graphics(HDC dc);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
  static Graphics* FromImage(QImage* image) { return new Graphics(image); }
  Status GetLastStatus() const { return last_; }

  Status SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const { return smoothing_; }
  Status SetCompositingQuality(CompositingQuality q);
  CompositingQuality GetCompositingQuality() const { return compositing_; }

  Status SetTransform(const Matrix* m);
  Status GetTransform(Matrix* m) const;
  Status ResetTransform();
  Status TranslateTransform(float dx, float dy, MatrixOrder order = MatrixOrderPrepend);
  Status ScaleTransform(float sx, float sy, MatrixOrder order = MatrixOrderPrepend);
  Status RotateTransform(float angle, MatrixOrder order = MatrixOrderPrepend);
  Status MultiplyTransform(const Matrix* m, MatrixOrder order = MatrixOrderPrepend);

  Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
  Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
  Status ResetClip();
  bool IsClipEmpty() const;

  GraphicsState Save();
  Status Restore(GraphicsState state);

  Status Clear(const Color& c);
  Status FillPath(const Brush* brush, const GraphicsPath* path);
  Status FillRectangle(const Brush* brush, float x, float y, float w, float h);
  Status FillRectangle(const Brush* brush, const RectF& r) {
    return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
  }
  Status FillEllipse(const Brush* brush, float x, float y, float w, float h);
  Status FillPolygon(const Brush* brush, const PointF* points, int count);
  Status DrawPath(const Pen* pen, const GraphicsPath* path);
  Status DrawLine(const Pen* pen, float x1, float y1, float x2, float y2);
  Status DrawRectangle(const Pen* pen, float x, float y, float w, float h);
  Status DrawEllipse(const Pen* pen, float x, float y, float w, float h);
  Status DrawLines(const Pen* pen, const PointF* points, int count);
  // Lines of pairs of ends, each drawn as DrawLine draws it (ends[2i] to ends[2i + 1]).
  Status DrawLineSegments(const Pen* pen, const PointF* ends, int count);
  Status DrawImage(const QImage& image, float x, float y, float w, float h);
  Status Flush();
  // A device context over the graphics' pixels for drawing with device calls, up to ReleaseHDC:
  // the graphics draws nothing meanwhile, and the pixels drawn are its own afterwards. Null when
  // one is already taken or none can be made.
  HDC GetHDC();
  void ReleaseHDC(HDC dc);

  // Text (platform/gdiplus/text.h): the string's box is its advance by the font's line height;
  // the origin is the box's top-left. length -1: up to the terminating zero.
  Status SetTextRenderingHint(TextRenderingHint hint);
  TextRenderingHint GetTextRenderingHint() const { return textHint_; }
  Status MeasureString(const WCHAR* text, int length, const Font* font, const RectF& layout,
                       const StringFormat* format, RectF* bounds);
  Status DrawString(const WCHAR* text, int length, const Font* font, const PointF& origin,
                    const StringFormat* format, const Brush* brush);
  // The text drawn once in each of the worlds, as SetTransform to each in turn and DrawString
  // draw it, the pixels the same; the world is the last one's afterwards. A marker of small
  // glyphs in worlds that only move goes to the painter once for them all.
  Status DrawStringInEach(const WCHAR* text, int length, const Font* font, const PointF& origin,
                          const StringFormat* format, const Brush* brush, const QTransform* worlds, int count);
  // On a printer's page, text drawn by the caller (as pixels or outlines) is kept as text too,
  // each piece at its baseline point in world coordinates; elsewhere nothing.
  void KeepPrintedText(const QFont& font, const std::vector<std::pair<QPointF, QString>>& pieces);
  // Whether KeepPrintedText keeps anything here: a caller spares itself placing the pieces.
  bool KeepsPrintedText() const;
  // A pass drawn twice (a shadow under the text) keeps its text once: off for the other pass.
  // The setting before is answered.
  bool SetKeepsPrintedText(bool on);

 private:
  void Begin();
  void ApplyState();
  void ApplyHints();
  void ApplyTransform();
  void TakeContextClip(pwgdi::DC* d);
  void DrawGlyphRuns(const QPointF& baseline, const QList<QGlyphRun>& runs, const QColor& colour, bool smooth);
  // Fills a shape given in world coordinates with a brush.
  Status Fill(const Brush* brush, const QPainterPath& shape);

  QImage* image_ = nullptr;
  QImage own_;       // copy of a context's pixels
  HDC dc_ = 0;
  HDC recording_ = 0;  // a recording context drawn on by calls
  HDC printer_ = 0;    // a printer's context: its texts are kept as text too
  HDC source_ = 0;     // the context over image_ that the graphics was made on
  HDC lent_ = 0;       // the context GetHDC handed out
  bool lentOwn_ = false;  // lent_ was made for it and is deleted at its release
  bool keepPrinted_ = true;
  Status RecordFill(const Brush* brush, const QPainterPath& shape);
  QPainter ownPainter_;
  // A printer's page painter is lent to the graphics, its state saved around it; any other
  // graphics paints with its own.
  QPainter* painter_ = &ownPainter_;
  bool onPrinter_ = false;
  QRect DeviceRect() const;
  bool DrawsRoundCappedOnImage(const Pen* pen) const;
  bool DrawsThinOnImage(const QColor& colour) const;
  Status last_ = Ok;
  SmoothingMode smoothing_ = SmoothingModeNone;
  CompositingQuality compositing_ = CompositingQualityDefault;
  TextRenderingHint textHint_ = TextRenderingHintSystemDefault;
  QTransform world_;
  bool hasClip_ = false;
  QPainterPath clip_;  // device coordinates
  bool hasContextClip_ = false;
  QPainterPath contextClip_;  // device coordinates: where the context lets drawing land
  struct Saved {
    GraphicsState id;
    QTransform world;
    bool hasClip;
    QPainterPath clip;
    SmoothingMode smoothing;
    CompositingQuality compositing;
    TextRenderingHint textHint;
  };
  std::vector<Saved> saved_;
  GraphicsState nextState_ = 1;
};

}  // namespace pwgdiplus
