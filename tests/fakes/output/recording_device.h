/*
 * Turns the drawing steps sent to a page device into text lines, which a test compares with the
 * sequence it expects. The lines go into a Script that the test owns, so they remain readable
 * after the device is destroyed. Installed routes device creation here: it registers a static
 * maker, and the maker finds the script through a static pointer. Each line starts with the
 * format, "ps" or "pdf", so the output of several devices can share one script and still be told
 * apart.
 */
#pragma once
// A page device that writes one line a step, for tests of the kinds and of the dispatcher.
// Installed as the output's device maker while it lives; Begin answers `mode`, and `failWith`
// is noted as the status of the first Paint.
#include <memory>
#include <string>
#include <vector>

#include "objects/kinds/page_device.h"
#include "objects/object_list.h"

namespace pwfake {

class RecordingDevice : public pwkinds::PageDevice {
 public:
  // Held by pointer in each device, so it must outlive them; the test sets mode and failWith
  // before drawing and reads lines afterwards.
  struct Script {
    std::vector<std::string> lines;
    pwkinds::PaintMode mode = pwkinds::PaintMode::FillStroke;
    // Handed to Note by PaintPart as well as Paint, after the line is written, so a failing paint
    // still shows in the script.
    int16_t failWith = 0;
  };
  explicit RecordingDevice(Script* script, const char* format) : script_(script), format_(format) {}

  pwkinds::PaintMode Begin(const ObjectRecord* r, const pwkinds::ObjectNames& names, bool closed) override {
    Line(std::string("Begin ") + names.postScript + "/" + names.pdf + (closed ? " closed" : " open") + " at " +
         std::to_string(r->geometry.top) + "," + std::to_string(r->geometry.left) + (names.noPath ? " no path" : ""));
    // An object without a path gets None whatever mode the script asks for.
    return names.noPath ? pwkinds::PaintMode::None : script_->mode;
  }
  void End() override { Line("End"); }
  void Save() override { Line("Save"); }
  void Restore() override { Line("Restore"); }
  void Comment(const char* text) override { Line(std::string("Comment ") + text); }
  void Concat(const float m[6]) override {
    std::string line = "Concat";
    // std::to_string gives six decimals, so an identity matrix starts "Concat 1.000000 0.000000";
    // expected lines must spell them out.
    for (int i = 0; i < 6; ++i) line += " " + std::to_string(m[i]);
    Line(line);
  }
  void MoveTo(LPoint p) override { Line("MoveTo " + At(p)); }
  void LineTo(LPoint p) override { Line("LineTo " + At(p)); }
  void CurveTo(LPoint a, LPoint b, LPoint p) override { Line("CurveTo " + At(a) + " " + At(b) + " " + At(p)); }
  void ClosePath() override { Line("ClosePath"); }
  void Lines(const LPoint* points, int32_t count) override {
    std::string line = "Lines";
    // With a count of 0 the line is the bare word and points is never read.
    for (int32_t i = 0; i < count; ++i) line += " " + At(points[i]);
    Line(line);
  }
  void CloseWhereBegun(bool everywhere) override { Line(everywhere ? "CloseWhereBegun everywhere" : "CloseWhereBegun"); }
  void Beziers(const LPoint* points, int32_t count) override {
    std::string line = "Beziers";
    for (int32_t i = 0; i < count; ++i) line += " " + At(points[i]);
    Line(line);
  }
  void ClipToFrame(const LRect& r) override { Line("ClipToFrame " + At({r.top, r.left}) + " " + At({r.bottom, r.right})); }
  void EndFrameClip() override { Line("EndFrameClip"); }
  void Arc(const LRect& r, int32_t start, int32_t end, pwkinds::ArcSides sides) override {
    // The box comes as top,left then bottom,right, and the angles as given: a box 0,0 to 50,100
    // from 0 to 90 reads "Arc 0,0 50,100 0-90".
    Line("Arc " + At({r.top, r.left}) + " " + At({r.bottom, r.right}) + " " + std::to_string(start) + "-" +
         std::to_string(end) + (sides.fromCentre ? " from centre" : "") + (sides.toCentre ? " to centre" : ""));
  }
  void PaintPart(pwkinds::PaintMode part) override {
    // Every part other than Fill is written as stroke, FillStroke included.
    Line(part == pwkinds::PaintMode::Fill ? "PaintPart fill" : "PaintPart stroke");
    Note(script_->failWith);
  }
  void Rectangle(const LRect& r) override { Line("Rectangle " + At({r.top, r.left}) + " " + At({r.bottom, r.right})); }
  void Oval(const LRect& r) override { Line("Oval " + At({r.top, r.left}) + " " + At({r.bottom, r.right})); }
  void RoundRect(const LRect& r, int16_t corner) override {
    Line("RoundRect " + At({r.top, r.left}) + " " + At({r.bottom, r.right}) + " " + std::to_string(corner));
  }
  void Paint() override {
    Line("Paint");
    Note(script_->failWith);
  }
  void Clip() override { Line("Clip"); }

  // Makes recording devices for messages 59 and 127 while it lives.
  class Installed {
   public:
    // The maker that was installed before is kept for the destructor to put back.
    explicit Installed(Script* script) : saved_(pwkinds::SetOutputDeviceMaker(Make)) { current_ = script; }
    ~Installed() {
      // The earlier maker returns before current_ is cleared, so Make can't be asked for a device
      // once there is no script to give it.
      pwkinds::SetOutputDeviceMaker(saved_);
      current_ = nullptr;
    }

   private:
    static std::unique_ptr<pwkinds::PageDevice> Make(int16_t message, GrafPtr, uint32_t) {
      // 127 gives "pdf" and any other message "ps"; WritesPartsApart later decides by this same
      // string.
      return std::make_unique<RecordingDevice>(current_, message == 127 ? "pdf" : "ps");
    }
    pwkinds::OutputDeviceMaker saved_;
    // Static because Make is a plain function with no object to ask; it is one slot for the whole
    // process.
    static inline Script* current_ = nullptr;
  };

 private:
  // Vertical first, to match the top,left order of the rectangles: v 10 and h 20 give "10,20".
  static std::string At(LPoint p) { return std::to_string(p.v) + "," + std::to_string(p.h); }
  void Line(const std::string& text) { script_->lines.push_back(format_ + (": " + text)); }
  Script* script_;
  std::string format_;

 public:
  void Rule(LPoint from, LPoint to) override { Line("Rule " + At(from) + " " + At(to)); }
  // As the PostScript device: parts apart in PostScript only.
  bool WritesPartsApart() const override { return format_ == "ps"; }
  void Picture(const char* comment, PicHandle picture, const ObjectRecord* r) override {
    // A null picture is marked " none" and its position is still written, since that comes from
    // the record.
    Line(std::string("Picture ") + comment + (picture ? "" : " none") + " at " + std::to_string(r->geometry.top) +
         "," + std::to_string(r->geometry.left));
  }
  void Symbol(const char* comment, const ObjectRecord* r, uint16_t character, bool blended) override {
    // The position is the record's origin, not the geometry corner that Begin and Picture write.
    Line(std::string("Symbol ") + comment + " " + std::to_string(character) + " at " + At(r->origin) +
         (blended ? " blended" : ""));
  }
  void PictographSymbol(const char* comment, const ObjectRecord*, const LRect& r) override {
    Line(std::string("PictographSymbol ") + comment + " " + At({r.top, r.left}) + " " + At({r.bottom, r.right}));
  }
};

}  // namespace pwfake
