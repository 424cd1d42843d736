#pragma once
// The page device of the PDF output: a kind's path is gathered in the port's pixels, as the PDF
// painter takes it, and painted in the object's own graphics state on the page the walk names.
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "objects/kinds/page_device.h"
#include "platform/gdiplus/gdiplus.h"

namespace pwoutput {

class PdfDevice : public pwkinds::PageDevice {
 public:
  PdfDevice(GrafPtr port, uint32_t page) : port_(port), page_(page) {}

  pwkinds::PaintMode Begin(const ObjectRecord* record, const pwkinds::ObjectNames& names, bool closed) override;
  void End() override;
  void Save() override;
  void Restore() override;
  void Comment(const char* text) override;
  void Concat(const float matrix[6]) override;
  void MoveTo(LPoint p) override;
  void LineTo(LPoint p) override;
  void CurveTo(LPoint c1, LPoint c2, LPoint p) override;
  void ClosePath() override;
  // The points in the pixels of the port's drawing origin, as the point-list kinds' paths are.
  void Lines(const LPoint* points, int32_t count) override;
  void Beziers(const LPoint* points, int32_t count) override;
  void CloseWhereBegun(bool everywhere) override;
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
  pwgdiplus::PointF Pixels(LPoint p) const;
  bool GradientFill();
  std::vector<pwgdiplus::PointF> OriginPixels(const LPoint* points, int32_t count) const;

  GrafPtr port_;
  uint32_t page_;
  const ObjectRecord* record_ = nullptr;
  std::string clipComment_;
  int16_t mode_ = 0;
  bool closed_ = true;
  std::unique_ptr<pwgdiplus::GraphicsPath> path_;
  pwgdiplus::PointF current_{};
  std::vector<bool> saved_;  // one per Save: whether the painter kept the state
  bool turned_ = false;      // a state of its own holds the object's turn until End

 public:
  // In the pixels of the drawing origin, as the point-list kinds' paths are.
  void Rule(LPoint from, LPoint to) override;
  void Picture(const char* comment, PicHandle picture, const ObjectRecord* record) override;
  void Metafile(const char* comment, const ObjectRecord* record, Handle bits, bool enhanced) override;
  void Symbol(const char* comment, const ObjectRecord* record, uint16_t character, bool blended) override;
  void PictographSymbol(const char* comment, const ObjectRecord* filled, const LRect& r) override;
  // Four pixels around the text, turned about the framed centre, painted by one operator in the
  // record's paint state with no comment of the object's own.
  bool TextFrame(GrafPtr port, const ObjectRecord* record, const LRect& textRect, int16_t angle) override;

 private:
  // The image placed over the record's local rectangle, as a JPEG at 300 dpi.
  void PlaceImage(QImage image, const ObjectRecord* record);
  bool plain_ = false;
};

}  // namespace pwoutput
