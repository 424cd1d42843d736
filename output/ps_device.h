#pragma once
// The page device of the PostScript output: a kind's steps become the operator procedure's codes
// on one element that carries the object's attributes, and the literal PostScript the kinds once
// wrote themselves (gsave, grestore, the clip) is written here.
#include <memory>
#include <string>

#include "objects/kinds/page_device.h"
#include "objects/kinds/ps_element.h"

class QImage;

namespace pwoutput {

class PostScriptDevice : public pwkinds::PageDevice {
 public:
  explicit PostScriptDevice(GrafPtr port) : port_(port) {}

  pwkinds::PaintMode Begin(const ObjectRecord* record, const pwkinds::ObjectNames& names, bool closed) override;
  void End() override;
  void Save() override;
  void Restore() override;
  void Comment(const char* text) override;
  void Concat(const float matrix[6]) override;
  void MoveTo(LPoint p) override;
  void LineTo(LPoint p) override;
  void CurveTo(LPoint c1, LPoint c2, LPoint p) override;
  // The operator procedure's painting closes a path flagged closed.
  void ClosePath() override;
  void CloseWhereBegun(bool everywhere) override;
  void Lines(const LPoint* points, int32_t count) override;
  void Segments(const LPoint* ends, int32_t count, bool chained) override;
  void Beziers(const LPoint* points, int32_t count) override;
  void ClipToFrame(const LRect& frame) override;
  void EndFrameClip() override;
  void Arc(const LRect& r, int32_t start, int32_t end, pwkinds::ArcSides sides) override;
  void Rectangle(const LRect& r) override;
  void Oval(const LRect& r) override;
  void RoundRect(const LRect& r, int16_t cornerSize) override;
  void Paint() override;
  void PaintPart(pwkinds::PaintMode part) override;
  void Clip() override;
  // A rotation code above 100 turns what follows, up to End, as the window turns it.
  void PlaceAt(const LRect& frame, uint16_t rotation, bool clipped) override;
  void TurnAbout(const LRect& frame, float across, float down, uint16_t rotation) override;

 private:
  void Op(int16_t code, LPoint p);
  LPoint Turned(LPoint p) const;

  GrafPtr port_;
  PSElement element_{};
  int16_t paintCode_ = kPSNewPath;
  bool dropped_ = false;        // no memory for an arc's outline: nothing more is painted
  // A see-through record's paths show this image of the page as the window composes it; empty
  // for an opaque one.
  std::string flattened_;
  bool segments_ = false;       // the segment operations' bracket is open
  bool segmentsLeft_ = false;   // segments given since the last painting
  bool turned_ = false;         // a gsave of its own holds the object's turn until End
  // Or the path's points are turned one by one, about the centre.
  bool turnsPoints_ = false;
  LPoint turnCentre_{};
  double turnSine_ = 0, turnCosine_ = 1;
  LPoint start_{};
  LPoint current_{};

 public:
  void Rule(LPoint from, LPoint to) override;
  bool WritesPartsApart() const override { return true; }
  void Picture(const char* comment, PicHandle picture, const ObjectRecord* record) override;
  // PostScript names no symbol: the comment is left out.
  void Symbol(const char* comment, const ObjectRecord* record, uint16_t character, bool blended) override;
  void PictographSymbol(const char* comment, const ObjectRecord* filled, const LRect& r) override;
  void PlacedEPS(const char* comment, const ObjectRecord* record, Handle file, int32_t offset) override;
  void Metafile(const char* comment, const ObjectRecord* record, Handle bits, bool enhanced) override;

 private:
  pwkinds::PaintMode BeginPen(const ObjectRecord* record, const char* comment);
  // The paint code's painting, or for a see-through record its image through the path.
  void PaintCode(int16_t code);
  void PictureThroughWriter(PicHandle picture, const ObjectRecord* record, const Rect& local);
  void PictureAsSamples(PicHandle picture, const ObjectRecord* record, const Rect& local);
  void ImageAsSamples(const QImage& image, const ObjectRecord* record);
};

}  // namespace pwoutput
