#pragma once
// The page device of the screen: a kind's steps drawn with the GDI+ graphics of the port being
// drawn, the path in the port's pixels (from the shape's corner once placed, turned as its record
// asks), filled by the object's fill class (solid, pictograph clipped to the path, gradient) and
// stroked with its pen; while the object is dragged, its outline in exclusive-or instead. Symbols
// are drawn as text, pictures as images, placed files (an EPS file's preview, a metafile, a PDF
// page) as their own kind of drawing (screen_placed.cpp), and a kind that asks for it is drawn
// with the QuickDraw pen when the program's GDI+ road is off (screen_quickdraw.cpp); an oval has
// no such road and is not drawn there.
#include <memory>
#include <utility>
#include <vector>

#include "objects/kinds/page_device.h"
#include "platform/gdiplus/gdiplus.h"

namespace pwkinds {

class ScreenDevice : public PageDevice {
 public:
  // Made and ended where the symbols' run is complete.
  ScreenDevice(GrafPtr port, pwgdiplus::Graphics* graphics);
  ~ScreenDevice() override;

  PaintMode Begin(const ObjectRecord* record, const ObjectNames& names, bool closed) override;
  void End() override;
  void Save() override;
  void Restore() override;
  void Comment(const char*) override {}
  void Concat(const float matrix[6]) override;
  void MoveTo(LPoint p) override;
  void LineTo(LPoint p) override;
  void CurveTo(LPoint c1, LPoint c2, LPoint p) override;
  void ClosePath() override;
  void Lines(const LPoint* points, int32_t count) override;
  void Beziers(const LPoint* points, int32_t count) override;
  void CloseWhereBegun(bool everywhere) override {
    if (everywhere) ClosePath();
  }
  void Arc(const LRect& r, int32_t start, int32_t end, ArcSides sides) override;
  void Rectangle(const LRect& r) override;
  void Oval(const LRect& r) override;
  void RoundRect(const LRect& r, int16_t cornerSize) override;
  void Paint() override;
  void PaintPart(PaintMode part) override;
  void Clip() override;

 private:
  pwgdiplus::PointF Pixels(LPoint p) const;
  pwgdiplus::GraphicsPath* Path();

  GrafPtr port_;
  pwgdiplus::Graphics* g_;
  ObjectRecord* record_ = nullptr;  // the object's copy, kept by the device
  std::unique_ptr<uint8_t[]> copy_;
  pwgdiplus::Pen* pen_ = nullptr;
  CTabHandle table_ = nullptr;
  int16_t fillClass_ = 0;
  pwgdiplus::RectF bounds_{};
  std::unique_ptr<pwgdiplus::GraphicsPath> path_;
  pwgdiplus::PointF current_{};
  std::vector<pwgdiplus::GraphicsState> states_;
  bool begun_ = false;

  // ---- the screen's own ways ----
 public:
  void SetScreenPaint(const ScreenPaint& form) override { form_ = form; }
  void PlaceAt(const LRect& frame, uint16_t rotation, bool clipped) override;
  void TurnAbout(const LRect& frame, float across, float down, uint16_t rotation) override;
  // A rule of no length shows as a dot of the pen's width.
  void Rule(LPoint from, LPoint to) override;
  // Each segment drawn as a line of its own; with the QuickDraw pen dashed as the record asks,
  // unless its element is one of the chart's that never are.
  void Segments(const LPoint* ends, int32_t count, bool chained) override;
  // The character as the screen shows it, centred on the origin, in the style's size at the
  // port's zoom; a pictograph symbol is its fill inset by a point, clipped to the rectangle.
  void Symbol(const char* comment, const ObjectRecord* record, uint16_t character, bool blended) override;
  // A series' symbols through one device, each placed and drawn as Symbol draws it: the graphics'
  // state saved and its hints set once, the colour, font and measured box made again only when a
  // point's style differs from the last one's, and the symbols of one look drawn together when
  // it changes and at EndSymbols, which gives the graphics its state back.
  void SeriesSymbol(const ObjectRecord* record, uint16_t character, bool blended);
  void EndSymbols();
  void PictographSymbol(const char* comment, const ObjectRecord* filled, const LRect& r) override;
  // The picture drawn at its own size scaled into the record's local rectangle, a pixel less each
  // way while printing; one that cannot be drawn fails.
  void Picture(const char* comment, PicHandle picture, const ObjectRecord* record) override;
  // An EPS file's preview at the bounds, with a picture's black left out; dragged, the bounds
  // outlined in exclusive-or on the window's context.
  void PlacedEPS(const char* comment, const ObjectRecord* record, Handle file, int32_t offset) override;
  void Metafile(const char* comment, const ObjectRecord* record, Handle bits, bool enhanced) override;
  // The page rasterised through temporary files that are gone afterwards, drawn times the zoom.
  void PlacedPDF(const char* comment, const ObjectRecord* record, Handle file, int32_t offset) override;

 private:
  enum class Turn : uint8_t { None, Frame, About };
  PaintMode BeginOutline();
  PaintMode BeginQuickDraw(const ObjectRecord* record);
  void KeepCopy(const ObjectRecord* record);
  void QuickDrawFigure(const std::vector<LPoint>& points) const;
  void QuickDrawRule(LPoint from, LPoint to) const;
  void QuickDrawSegments() const;
  // Aligned as the frame's numbers are: the page's rectangle type is packed.
  struct alignas(4) QuickBox {
    LRect frame;
    int16_t corner;  // page units
    bool rounded;
  };
  void QuickDrawBox(const QuickBox& box) const;
  // The figure added to the path, and to the open copy the frame is drawn with when the form asks.
  template <typename Add>
  void AddFigure(Add add) {
    add(Path());
    if (form_.fillClosedStrokeOpen) {
      if (!open_) open_ = std::make_unique<pwgdiplus::GraphicsPath>(pwgdiplus::FillModeAlternate);
      add(open_.get());
    }
  }
  pwgdiplus::RectF Placed(pwgdiplus::RectF rf) const;
  void SetFillFrame(const LRect& frame, const pwgdiplus::RectF& rf);
  void Fill(pwgdiplus::GraphicsPath* path);
  void Frame(pwgdiplus::GraphicsPath* path);
  void Outline();
  void EndPath();

  ScreenPaint form_;
  bool feedback_ = false;  // dragged: the path outlined in exclusive-or, once
  bool outlined_ = false;
  bool placed_ = false;
  pwgdiplus::PointF origin_{};  // of the placed path, in the port's pixels
  Rect pictoRect_{};            // the pictograph's rectangle, in local pixels
  pwgdiplus::PointF pictoShift_{};
  std::unique_ptr<pwgdiplus::GraphicsPath> open_;
  Turn turn_ = Turn::None;
  pwgdiplus::RectF turnFrame_{};
  pwgdiplus::PointF turnCentre_{};
  uint16_t rotation_ = 0;
  bool dot_ = false;  // the rule had no length
  pwgdiplus::PointF dotAt_{};
  bool quickDraw_ = false;  // without GDI+: the figures and rules kept for the QuickDraw pen
  std::vector<std::vector<LPoint>> quickFigures_;
  std::vector<std::pair<LPoint, LPoint>> quickRules_;
  std::vector<QuickBox> quickBoxes_;
  std::vector<std::pair<LPoint, LPoint>> segments_;
  struct SymbolRun;
  void DrawWaitingSymbols();
  std::unique_ptr<SymbolRun> run_;
};

}  // namespace pwkinds
