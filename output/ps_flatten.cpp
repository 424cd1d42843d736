#include "output/ps_flatten.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QImage>

#include "core/pwmessages.h"
#include "core/render_flags.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "objects/canvas_raster.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "output/ps_driver.h"
#include "output/ps_operator.h"
#include "platform/gdi/gdi.h"

namespace pwoutput {

namespace {

constexpr int32_t kFlattenScale = 2;             // times the window's resolution
constexpr int64_t kMostPixels = 4 * 1024 * 1024;  // a letter page at twice the window's is 3.4 million
constexpr int32_t kMostSide = 8000;
constexpr int32_t kMarginUnits = 2 * kLUnitsPerPoint;  // the edges' antialiasing, a rule's lengthened ends
constexpr size_t kChunkBytes = 60000;  // a PostScript string holds at most 65535
constexpr size_t kLineChars = 75;

struct MadeImage {
  std::string name;
  LRect area;
};

// One object a walk of message 59 is writing, outermost first.
struct Level {
  GrafPtr port;
  Handle list;
  int16_t index;
  int16_t selectedOnly;
  bool backgrounds;
  LRect area;  // the object's bounds with its shadow and its line
  std::vector<MadeImage> made;
};

std::vector<Level> gLevels;

bool Contains(const LRect& outer, const LRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

int64_t Pixels(int32_t units, int32_t dpi) {
  return int64_t(std::ceil(double(units) * dpi / (72.0 * kLUnitsPerPoint)));
}

// What drawing the page for the image changes of the output's drawing state, put back after it.
class DrawingStateKept {
 public:
  explicit DrawingStateKept(GrafPtr port) : port_(port) {
    GetRenderFlags() = RenderFlags{};  // drawn as the window draws, not for output
    pwml_GetPort(&current_);
    clip_ = pwml_NewRgn();
    if (clip_) {
      pwml_MacSetPort(port_);
      pwml_GetClip(clip_);
      pwml_MacSetPort(current_);
    }
  }
  ~DrawingStateKept() {
    GetRenderFlags() = flags_;
    gWalkLRect = walk_;
    gLOffset = offset_;
    gPageOrigin = origin_;
    gOutputPageLRect = page_;
    gDrawingPort = drawingPort_;
    gDrawingLRect = drawingArea_;
    gDrawingClipRect = drawingClip_;
    gDrawingOrigin = drawingOrigin_;
    gComplexVisRgn = visRgn_;
    if (clip_) {
      pwml_MacSetPort(port_);
      pwml_SetClip(clip_);
      pwml_DisposeRgn(clip_);
    }
    pwml_MacSetPort(current_);
  }
  DrawingStateKept(const DrawingStateKept&) = delete;
  DrawingStateKept& operator=(const DrawingStateKept&) = delete;

 private:
  GrafPtr port_;
  GrafPtr current_ = nullptr;
  RgnHandle clip_ = nullptr;
  RenderFlags flags_ = GetRenderFlags();
  LRect walk_ = gWalkLRect;
  LPoint offset_ = gLOffset;
  LPoint origin_ = gPageOrigin;
  LRect page_ = gOutputPageLRect;
  GrafPtr drawingPort_ = gDrawingPort;
  LRect drawingArea_ = gDrawingLRect;
  Rect drawingClip_ = gDrawingClipRect;
  Point drawingOrigin_ = gDrawingOrigin;
  Handle visRgn_ = gComplexVisRgn;
};

// The page up to the outermost object being written, over the area, as the window draws it;
// null when the walk could not stop at that object (the image would show what lies above it).
QImage DrawUnder(const Level& top, const LRect& area, int32_t dpi) {
  const int64_t width = Pixels(area.right - area.left, dpi), height = Pixels(area.bottom - area.top, dpi);
  if (width <= 0 || height <= 0) return QImage();
  QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return QImage();
  image.fill(Qt::white);
  WalkStop stop;
  stop.list = top.list;
  stop.index = top.index;
  {
    const DrawingStateKept kept(top.port);
    const HDC dc = pwgdi::CreateImageDC(&image);
    if (!dc) return QImage();
    WalkStop* const outer = SetWalkStop(&stop);
    DrawPortAreaAtResolution(top.port, dc, area, dpi, top.selectedOnly, top.backgrounds ? 1 : 0);
    SetWalkStop(outer);
    GdiFlush();
    DeleteDC(dc);
  }
  if (!stop.passed) return QImage();
  return image.convertToFormat(QImage::Format_RGB888);
}

void Emit(const std::string& text) { PSEmitBytes(text.data(), int32_t(text.size())); }

// The image's definition: its samples, LZW-coded, kept in strings, and a procedure that shows
// them over the area in the page's space of the moment it was made.
bool WriteImage(const std::string& name, const QImage& image, const LRect& area, int32_t dpi) {
  const int width = image.width(), height = image.height();
  const size_t rowBytes = size_t(width) * 3;
  std::vector<uint8_t> samples(rowBytes * size_t(height));
  for (int y = 0; y < height; ++y) std::memcpy(samples.data() + rowBytes * size_t(y), image.constScanLine(y), rowBytes);
  const std::vector<uint8_t> coded = LzwEncode(samples.data(), samples.size());
  samples = std::vector<uint8_t>();
  const size_t chunks = (coded.size() + kChunkBytes - 1) / kChunkBytes;
  LPoint topLeft{area.top, area.left};
  LPoint bottomRight{area.top + int32_t(std::lround(double(height) * 72.0 * kLUnitsPerPoint / dpi)),
                     area.left + int32_t(std::lround(double(width) * 72.0 * kLUnitsPerPoint / dpi))};
  PSLocalToPage(&topLeft);
  PSLocalToPage(&bottomRight);
  PSEmitComment("Flattened: the page under a see-through object, with it");
  const std::string w = std::to_string(width), h = std::to_string(height);
  Emit("userdict /" + name + " 6 dict dup begin\r/mtx matrix currentmatrix def\r/rows " + std::to_string(chunks) +
       " array def\r");
  for (size_t c = 0; c < chunks; ++c) {
    const size_t first = c * kChunkBytes, count = std::min<size_t>(kChunkBytes, coded.size() - first);
    Emit("rows " + std::to_string(c) + " <~" + Ascii85(coded.data() + first, count) + "~> put\r");
  }
  Emit("/draw {gsave mtx setmatrix " + PSLValue(topLeft.h) + PSLValue(topLeft.v) + "translate " +
       PSLValue(bottomRight.h - topLeft.h) + PSLValue(bottomRight.v - topLeft.v) + "scale /n 0 def\r " + w + " " +
       h + " 8 [" + w + " 0 0 " + h +
       " 0 0] {n rows length lt {rows n get /n n 1 add def} {()} ifelse} /LZWDecode filter false 3 colorimage\r"
       " grestore} def\r");
  Emit("end put\r");
  return gPSContext && gPSContext->status == 0;
}

}  // namespace

FlattenObjectScope::FlattenObjectScope(GrafPtr port, Handle list, int16_t index, int16_t message, int16_t selectedOnly,
                                       bool backgrounds) {
  if (message != kObjMsgPostScript || !list) return;
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return;
  ObjectRecord self;
  std::memcpy(&self, r, sizeof self);
  Level level{port, list, index, selectedOnly, backgrounds, {}, {}};
  const LRect bounds = self.bounds;
  GetShadowedBounds(&level.area, &self, &bounds);
  // A turned shape lies beyond its unturned bounds: the picture of the page under it covers
  // every place the turn can take it to (it turns about a point of its frame).
  if (self.rotation > 100) {
    LRect& a = level.area;
    const double reach = 1.5 * std::hypot(double(a.bottom) - a.top, double(a.right) - a.left);
    const int32_t v = int32_t((int64_t(a.top) + a.bottom) / 2), h = int32_t((int64_t(a.left) + a.right) / 2);
    const int32_t r = int32_t(std::min(reach, double(INT32_MAX / 4)));
    a = LRect{v - r, h - r, v + r, h + r};
  }
  gLevels.push_back(std::move(level));
  active_ = true;
}

FlattenObjectScope::~FlattenObjectScope() {
  if (!active_ || gLevels.empty()) return;
  for (const MadeImage& m : gLevels.back().made) Emit("userdict /" + m.name + " undef\r");
  gLevels.pop_back();
}

bool PaintsSeeThrough(const ObjectRecord* record) {
  if (!record) return false;
  ObjectAttributes a;
  std::memcpy(&a, record->attributes, sizeof a);
  return a.attrByte15 > 0;
}

std::string FlattenedImageFor(const ObjectRecord* record) {
  if (!PaintsSeeThrough(record) || gLevels.empty() || !gPSContext) return std::string();
  const LRect wanted = gLevels.back().area;
  for (auto level = gLevels.rbegin(); level != gLevels.rend(); ++level)
    for (const MadeImage& m : level->made)
      if (Contains(m.area, wanted)) return m.name;
  ObjectAttributes a;
  std::memcpy(&a, record->attributes, sizeof a);
  LRect area = wanted;
  const int32_t margin = kMarginUnits + std::max<int32_t>(a.lineWidth, 0);
  InsetLRect(&area, -margin, -margin);
  const int32_t dpi = FlattenResolution(area);
  const QImage image = DrawUnder(gLevels.front(), area, dpi);
  if (image.isNull()) return std::string();
  // Named by the object's depth: an image of a group's member is forgotten before the group's.
  const std::string name =
      "pwflat" + std::to_string(gLevels.size()) + "_" + std::to_string(gLevels.back().made.size() + 1);
  if (!WriteImage(name, image, area, dpi)) return std::string();
  gLevels.back().made.push_back(MadeImage{name, area});
  return name;
}

void PaintFlattened(const std::string& image, bool fill, bool stroke, PSElement* e) {
  const std::string show = "userdict /" + image + " get begin draw end grestore\r";
  if (fill) Emit(std::string((e->flags & kPSFillSpot) ? "gsave clip newpath " : "gsave eoclip newpath ") + show);
  if (stroke) {
    const bool dashed = e->dash[0] != 0;
    if (dashed) PSOperatorProc(kPSSetDash, e);
    Emit(std::string((e->flags & kPSClosedPath) ? "gsave closepath strokepath clip newpath "
                                                : "gsave strokepath clip newpath ") +
         show);
    if (dashed) PSEmit("0 J [] 0 d\r");
  }
  PSEmit("N\r");
}

int32_t FlattenResolution(const LRect& area) {
  const int32_t dpi = kFlattenScale * std::max<int32_t>(1, GetScreenDpiX());
  const double width = double(Pixels(area.right - area.left, dpi)), height = double(Pixels(area.bottom - area.top, dpi));
  if (width <= 0 || height <= 0) return dpi;
  const double scale = std::min({1.0, kMostSide / width, kMostSide / height, std::sqrt(double(kMostPixels) / (width * height))});
  return std::max<int32_t>(1, int32_t(std::floor(dpi * scale)));
}

std::vector<uint8_t> LzwEncode(const uint8_t* bytes, size_t count) {
  constexpr uint32_t kClear = 256, kEnd = 257, kFirst = 258, kLast = 4094;
  std::vector<uint8_t> out;
  uint32_t pending = 0;
  int pendingBits = 0, width = 9;
  const auto put = [&](uint32_t code) {
    pending = (pending << width) | code;
    pendingBits += width;
    while (pendingBits >= 8) {
      out.push_back(uint8_t(pending >> (pendingBits - 8)));
      pendingBits -= 8;
    }
    pending &= (1u << pendingBits) - 1;
  };
  // Entry (prefix code, byte) -> code, valid in the table's generation only: a cleared table
  // costs no clearing.
  std::vector<uint32_t> table(size_t(4096) * 256, 0);
  uint32_t generation = 1, next = kFirst;
  const auto added = [&] {
    ++next;
    // The codes grow a bit once the table's next entry needs it.
    if (next >= (1u << width) && width < 12) ++width;
  };
  put(kClear);
  if (count > 0) {
    uint32_t prefix = bytes[0];
    for (size_t i = 1; i < count; ++i) {
      const uint32_t key = (prefix << 8) | bytes[i];
      if ((table[key] >> 12) == generation) {
        prefix = table[key] & 0xFFF;
        continue;
      }
      put(prefix);
      table[key] = (generation << 12) | next;
      added();
      prefix = bytes[i];
      if (next >= kLast) {
        put(kClear);
        width = 9;
        next = kFirst;
        ++generation;
      }
    }
    put(prefix);
    // Reading the last code, the reader (an entry behind) makes one more entry, which the end
    // code's length follows.
    if (next + 1 >= (1u << width) && width < 12) ++width;
  }
  put(kEnd);
  if (pendingBits > 0) out.push_back(uint8_t(pending << (8 - pendingBits)));
  return out;
}

std::string Ascii85(const uint8_t* bytes, size_t count) {
  std::string out;
  out.reserve(count * 5 / 4 + count / 60 + 8);
  size_t column = 0;
  const auto put = [&](char c) {
    if (column == kLineChars) {
      out += '\r';
      column = 0;
    }
    out += c;
    ++column;
  };
  for (size_t i = 0; i < count; i += 4) {
    const size_t n = std::min<size_t>(4, count - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) group = (group << 8) | (k < n ? bytes[i + k] : 0u);
    if (n == 4 && group == 0) {
      put('z');
      continue;
    }
    char digits[5];
    for (int k = 4; k >= 0; --k) {
      digits[k] = char('!' + group % 85);
      group /= 85;
    }
    for (size_t k = 0; k < n + 1; ++k) put(digits[k]);
  }
  return out;
}

}  // namespace pwoutput
