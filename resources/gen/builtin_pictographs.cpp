/*
 * Composes small clip-art pictures out of rectangles, ovals, rounded boxes and polygons, and turns
 * them into the bytes of resource files. A picture index leads either to a 5 x 7 letter or digit
 * on a tile or to a drawing function in a table; both put their pieces into a Drawing, which holds
 * the object list until Take hands it over. For storage the list is flattened into blocks, values
 * that differ between runs are blanked, and the result is converted to the library file format.
 * Pieces added later lie over earlier ones, so the order of calls inside a drawing function is
 * part of the picture.
 */
#include "resources/gen/builtin_pictographs.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include <QDir>
#include <QFile>

#include "core/fill_handle.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/object_attributes.h"
#include "objects/object_blocks.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "translate/document/library_conversion.h"

namespace {

// ---- document colours (the default table: 0 white, 1 black, 2 to 7 the primaries, then
// fourteen hues in seven tones, darkest first) ----
constexpr int kNoColour = -1;
constexpr int kWhite = 0, kBlack = 1, kRed = 2, kYellow = 7;
// Tone 0 is the darkest and 6 the lightest. Hue(kHueOrange, 3) is 8 + 7 * 1 + 3 = 18, and the last
// entry, Hue(13, 6), is 105, so each result fits the one-byte colour fields that New fills.
constexpr int Hue(int hue, int tone) { return 8 + 7 * hue + tone; }
constexpr int kHueRed = 0, kHueOrange = 1, kHueGold = 2, kHueLime = 3, kHueGreen = 4, kHueTeal = 6,
              kHueSky = 8, kHueBlue = 9, kHueViolet = 10, kHuePurple = 11, kHuePink = 13;
const int kBrown = Hue(kHueOrange, 0);
const int kGold = Hue(kHueGold, 3), kDarkGold = Hue(kHueGold, 1);

// Drawing functions work in points; the stored coordinates are whole numbers of 1/256 point.
constexpr int32_t kUnitsPerPoint = 256;
constexpr uint8_t kSolid = 3, kHollow = 1;
constexpr int16_t kThinLine = 128;  // half a point
// Every slot of the stored list that names a handle holds this: the reader only asks whether a
// block follows, and the address of the run that wrote it would make the bytes differ.
constexpr uint32_t kStoredSlotMark = 1;

// Rounds to the nearest unit rather than cutting off, so 10.75 points gives 2752 and 4.5 gives
// 1152.
int32_t U(double points) { return int32_t(std::lround(points * kUnitsPerPoint)); }

// A corner in points, x to the right and y downwards. Here x comes first, while the stored form
// puts y first; Poly does the swap.
struct Pt {
  double x, y;
};

// The pieces of one drawing, added back to front.
class Drawing {
 public:
  // The drawing counts as good only if the call reports 1 and also delivered a list; otherwise
  // each later piece is ignored and Take returns null.
  explicit Drawing(GrafPtr port) : port_(port) { ok_ = NewObjectList(&list_) == 1 && list_; }
  ~Drawing() {
    // Frees the list only if Take was not called; Take clears list_, so a list that was handed
    // over is not freed twice.
    if (list_) DisposeObjectList(nullptr, list_, 1);
  }
  // The list, its spare slots cut off: the pieces took the first ones in order, so the rest
  // form the free chain at the end.
  Handle Take() {
    // One failed piece spoils the whole picture: the partial list is freed and the caller gets
    // null, not a drawing with parts left out.
    if (!ok_ || !list_) {
      if (list_) DisposeObjectList(nullptr, list_, 1);
      list_ = nullptr;
      return nullptr;
    }
    // From here the caller owns the list and must dispose of it; a second Take would find list_
    // null and return null.
    Handle h = list_;
    list_ = nullptr;
    ObjectListHeader* header = ObjectListHeaderOf(h);
    const int16_t used = header->count;
    // The header has to agree with the shortened block. The free chain ran through the slots being
    // cut off, so its head must become -1, or a later insertion would follow an index past the
    // end. Both fields are written before the resize, after which the header pointer is not used
    // again.
    header->capacity = used;
    header->freeHead = -1;
    pwml_SetHandleSize(h, Size(sizeof(ObjectListHeader) + size_t(used) * sizeof(ObjectRecord)));
    return h;
  }

  // Arguments run left, top, right, bottom in points. With no line colour the shape has no
  // outline; kNoColour as the fill leaves only the outline.
  void Rect(double l, double t, double r, double b, int fill, int line = kNoColour) {
    Box(kKindRect, ObjectProcId(RectObjectProc), l, t, r, b, fill, line, 0);
  }
  void Oval(double l, double t, double r, double b, int fill, int line = kNoColour) {
    Box(kKindOval, ObjectProcId(OvalObjectProc), l, t, r, b, fill, line, 0);
  }
  void Round(double l, double t, double r, double b, double corner, int fill, int line = kNoColour) {
    Box(kKindRoundRect, ObjectProcId(RoundRectObjectProc), l, t, r, b, fill, line, corner);
  }
  // The points become a block of their own, 8 bytes each, hung on the record's data field. The
  // last point is not repeated by the callers here, so the outline is given as open corners in
  // order.
  void Poly(const std::vector<Pt>& points, int fill, int line = kNoColour, uint32_t flags = 0) {
    const int16_t i = New(kKindPolygon, ObjectProcId(PolygonObjectProc), fill, line, 0);
    if (i < 0) return;
    Handle h = pwml_NewHandle(Size(points.size() * 8));
    if (!h) {
      // The record is already in the list without its points, so the whole drawing is marked as
      // failed and Take will free it.
      ok_ = false;
      return;
    }
    for (size_t k = 0; k < points.size(); ++k) {
      // The vertical coordinate goes first: the point (24, 3) is stored as 768 at offset 0 and
      // 6144 at offset 4, both little-endian.
      pwbytes::PutU32LE(*h + 8 * k, uint32_t(U(points[k].y)));
      pwbytes::PutU32LE(*h + 8 * k + 4, uint32_t(U(points[k].x)));
    }
    ObjectRecord* r = ObjectRecordAt(list_, i);
    r->data = pwbytes::ToSlot(h);
    r->flags |= flags;
    // The bounds are worked out from the points, so this can only follow the assignment of the
    // data field.
    UpdateLPointHandleBounds(list_, i);
  }
  // A regular star or polygon of n corners (star: 2n points, the inner at ratio) around a centre.
  void Star(double cx, double cy, double outer, double ratio, int n, int fill, int line = kNoColour) {
    std::vector<Pt> p;
    // With a ratio the corners alternate between outer and inner radius; a ratio of 0 gives a
    // plain polygon with n corners. Five points with outer 12.5 and ratio 0.42 make 10 corners, 36
    // degrees apart, with the inner ones at 5.25.
    const int corners = ratio > 0 ? 2 * n : n;
    for (int k = 0; k < corners; ++k) {
      const double radius = ratio > 0 && (k % 2) ? outer * ratio : outer;
      // Starting at minus a quarter turn puts the first corner straight above the centre, because
      // y grows downwards; the rest follow clockwise.
      const double a = -M_PI / 2 + k * 2 * M_PI / corners;
      p.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    Poly(p, fill, line);
  }

 private:
  // Adds a record and sets its look, returning its index or -1. After the first failure it does
  // nothing more, which is why drawing functions can add pieces without checking each one.
  int16_t New(uint16_t kind, uint32_t proc, int fill, int line, double corner) {
    if (!ok_) return -1;
    const int16_t i = SetObjectKindAndProc(port_, list_, kind, proc);
    if (i < 0) {
      ok_ = false;
      return -1;
    }
    ObjectRecord* r = ObjectRecordAt(list_, i);
    ObjectAttributes a{};
    // The absence of a colour is carried by the pattern, not by the colour field. The field still
    // needs a valid index, since -1 would become 255 in a byte, so white or black stands there.
    a.fillPattern = fill == kNoColour ? kHollow : kSolid;
    a.fillColor = uint8_t(fill == kNoColour ? kWhite : fill);
    a.linePattern = line == kNoColour ? kHollow : kSolid;
    a.lineColor = uint8_t(line == kNoColour ? kBlack : line);
    a.fillBackColor = kBlack;
    a.lineWidth = kThinLine;
    // The corner size is held in 16 bits, so a corner must stay below 128 points; the largest used
    // here is 6, which gives 1536.
    a.cornerSize = int16_t(U(corner));
    std::memcpy(r->attributes, &a, sizeof a);
    return i;
  }
  void Box(uint16_t kind, uint32_t proc, double l, double t, double r, double b, int fill, int line, double corner) {
    const int16_t i = New(kind, proc, fill, line, corner);
    if (i < 0) return;
    ObjectRecord* rec = ObjectRecordAt(list_, i);
    // LRect is filled in the order top, left, bottom, right, unlike the arguments. A box shape has
    // nothing beyond its rectangle, so bounds and geometry start out equal.
    rec->bounds = rec->geometry = LRect{U(t), U(l), U(b), U(r)};
  }

  GrafPtr port_;
  // Owned by this object until Take; null afterwards or when the list could not be made.
  Handle list_ = nullptr;
  bool ok_ = false;
};

// ---- letters and digits: a 5 x 7 glyph on a tile ----

const std::map<char, std::vector<const char*>>& Glyphs() {
  // Seven rows of five characters, with '#' for a filled cell. There is no zero, and at() in Glyph
  // throws for a missing character, so callers must test with IsGlyphIndex first.
  static const std::map<char, std::vector<const char*>> glyphs = {
      {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
      {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
      {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
      {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
      {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
      {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
      {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
      {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
      {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
      {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
      {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
      {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
      {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
      {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
      {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
      {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
      {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
      {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
      {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
      {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
      {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
      {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
      {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
      {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
      {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
      {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
      {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
      {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
      {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
      {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
      {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
  };
  return glyphs;
}

// The tile is a chamfered square (a closed polygon, which the loader's flag on pictograph 'H'
// speaks of); the glyph's cells stand on it as white blocks, runs merged down the rows.
void Glyph(Drawing& d, char c, int tile) {
  // The tile goes in first so that the white cells lie on top of it. It is 24 wide and 30 high,
  // with 3 points cut off each corner.
  d.Poly({{3, 0}, {21, 0}, {24, 3}, {24, 27}, {21, 30}, {3, 30}, {0, 27}, {0, 3}}, tile, Hue(kHueBlue, 0));
  const std::vector<const char*>& rows = Glyphs().at(c);
  // The glyph measures 5 * 3 = 15 by 7 * 3 = 21 points, so margins of 4.5 centre it on the 24 x 30
  // tile both ways.
  constexpr double cell = 3, left = 4.5, top = 4.5;
  // A block still growing downwards: its first and last column, both inclusive, and the row where
  // it began.
  struct Open {
    int from, to, firstRow;
  };
  std::vector<Open> open;
  auto close = [&](const Open& o, int endRow) {
    // The last column is inclusive, hence the + 1, while endRow is the first row no longer
    // covered. The foot of '1', columns 1 to 3 in row 6, becomes 7.5 to 16.5 across and 22.5 to
    // 25.5 down.
    d.Rect(left + o.from * cell, top + o.firstRow * cell, left + (o.to + 1) * cell, top + endRow * cell, kWhite);
  };
  // Runs one step past the last row. That step has no runs, so nothing can continue and the blocks
  // still open are drawn.
  for (int row = 0; row <= int(rows.size()); ++row) {
    std::vector<std::pair<int, int>> runs;
    if (row < int(rows.size())) {
      const char* s = rows[size_t(row)];
      for (int col = 0; s[col];) {
        if (s[col] != '#') {
          ++col;
          continue;
        }
        // Looking one character ahead stops at the string's terminating zero at the latest, so a
        // run may reach the right edge.
        int end = col;
        while (s[end + 1] == '#') ++end;
        runs.push_back({col, end});
        col = end + 1;
      }
    }
    // A block continues only if this row has a run with exactly the same start and end; otherwise
    // it is drawn down to this row. In 'L' the stem, column 0, is closed at row 6, where the run
    // is 0 to 4, so the letter needs two white rectangles instead of one per cell.
    std::vector<Open> next;
    for (const Open& o : open) {
      bool continues = false;
      for (const auto& run : runs) continues = continues || (run.first == o.from && run.second == o.to);
      if (continues) next.push_back(o);
      else close(o, row);
    }
    // A run that continues a block is already in next with its original first row; adding it again
    // would draw the same cells twice.
    for (const auto& run : runs) {
      bool held = false;
      for (const Open& o : next) held = held || (run.first == o.from && run.second == o.to);
      if (!held) next.push_back({run.first, run.second, row});
    }
    open = next;
  }
}

// ---- the pictures ----

using Builder = std::function<void(Drawing&)>;

// One table entry. threePart marks drawings that must pass the piece count in
// MakeThreePartPictograph.
struct Picture {
  const char* name;
  Builder draw;
  bool threePart = false;
};

// The lowest coin is drawn first, at 15 to 23, and each next one 4 points higher, so the top coin
// at 3 to 11 shows its whole face.
void CoinStack(Drawing& d, int face, int edge) {
  for (int k = 0; k < 4; ++k) d.Oval(2, 15 - 4 * k, 22, 23 - 4 * k, face, edge);
}

void Coin(Drawing& d, int face, int edge) {
  d.Oval(1, 1, 23, 23, face, edge);
  d.Oval(6, 6, 18, 18, kNoColour, edge);
  d.Rect(11, 8, 13, 16, edge);
}

void Person(Drawing& d, int colour) {
  d.Oval(8, 0, 16, 8, colour);
  d.Round(4, 9, 20, 24, 4, colour);
}

// The direction counts clockwise quarter turns: 0 up, 1 right, 2 down, 3 left. The tip goes from
// (12, 0) to (24, 12), (12, 24) and (0, 12).
void Arrow(Drawing& d, int direction, int colour) {
  // Pointing up, then turned by quarter turns: (x, y) -> (24 - y, x) for each turn.
  std::vector<Pt> p = {{12, 0}, {24, 12}, {16, 12}, {16, 24}, {8, 24}, {8, 12}, {0, 12}};
  for (int t = 0; t < direction; ++t)
    for (Pt& q : p) q = {24 - q.y, q.x};
  d.Poly(p, colour, Hue(kHueBlue, 0));
}

void Bars(Drawing& d, int a, int b, int c) {
  d.Rect(1, 14, 7, 24, a, kBlack);
  d.Rect(9, 6, 15, 24, b, kBlack);
  d.Rect(17, 0, 23, 24, c, kBlack);
}

// The wall starts at 11 and the roof ends at 12; the overlap, covered by the later roof, leaves no
// gap between them.
void House(Drawing& d, int wall, int roof) {
  d.Rect(4, 11, 20, 24, wall, kBlack);
  d.Poly({{12, 0}, {24, 12}, {0, 12}}, roof, kBlack);
  d.Rect(10, 16, 14, 24, kBrown);
}

void Tree(Drawing& d, int crown) {
  d.Rect(10, 14, 14, 24, kBrown);
  d.Oval(2, 0, 22, 17, crown);
}

void Drop(Drawing& d, int colour) {
  std::vector<Pt> p = {{12, 0}};
  for (int k = 0; k <= 12; ++k) {
    // The round part runs from -30 to 210 degrees in 12 steps of 20, around (12, 15) with radius
    // 8. It begins near (18.9, 11) and ends near (5.1, 11), and closing the polygon joins both
    // ends to the tip at (12, 0).
    const double a = -M_PI / 6 + k * (M_PI + M_PI / 3) / 12;
    p.push_back({12 + 8 * std::cos(a), 15 + 8 * std::sin(a)});
  }
  d.Poly(p, colour, Hue(kHueBlue, 0));
}

void Heart(Drawing& d, int colour) {
  std::vector<Pt> p;
  for (int k = 0; k < 32; ++k) {
    const double t = k * 2 * M_PI / 32;
    const double x = 16 * std::pow(std::sin(t), 3);
    const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    // The curve's y points up, so it is subtracted. The factor 0.72 brings its half width of 16
    // down to 11.52, inside the 24-point square; the notch lands at y = 6.4 and the lower tip at
    // 22.24.
    p.push_back({12 + x * 0.72, 10 - y * 0.72});
  }
  d.Poly(p, colour);
}

void Flag(Drawing& d, int colour) {
  d.Rect(2, 0, 4, 24, kBrown);
  d.Poly({{4, 1}, {22, 1}, {17, 6.5}, {22, 12}, {4, 12}}, colour, kBlack);
}

void Target(Drawing& d) {
  d.Oval(0, 0, 24, 24, kRed);
  d.Oval(4, 4, 20, 20, kWhite);
  d.Oval(8, 8, 16, 16, kRed);
}

void Car(Drawing& d, int colour) {
  d.Poly({{5, 4}, {17, 4}, {21, 10}, {1, 10}}, Hue(kHueSky, 5), kBlack);
  d.Round(0, 9, 24, 18, 3, colour, kBlack);
  d.Oval(3, 14, 9, 20, kBlack);
  d.Oval(15, 14, 21, 20, kBlack);
}

void Factory(Drawing& d) {
  d.Rect(17, 0, 21, 10, Hue(kHueRed, 1));
  d.Poly({{0, 24}, {0, 8}, {6, 12}, {6, 8}, {12, 12}, {12, 8}, {24, 12}, {24, 24}}, Hue(kHueOrange, 4), kBlack);
  for (int k = 0; k < 3; ++k) d.Rect(3 + 7 * k, 16, 7 + 7 * k, 20, Hue(kHueSky, 3));
}

void Sun(Drawing& d) {
  // The inner corners lie at 12 * 0.62 = 7.44, just outside the disc of radius 7 drawn over them,
  // so the orange rays stay joined around it.
  d.Star(12, 12, 12, 0.62, 10, Hue(kHueOrange, 3));
  d.Oval(5, 5, 19, 19, kYellow);
}

void Moon(Drawing& d) {
  std::vector<Pt> p;
  for (int k = 0; k <= 16; ++k) {
    const double a = M_PI / 2 + k * M_PI / 16;  // the outer edge, bottom round to top
    p.push_back({12 + 11 * std::cos(a), 12 + 11 * std::sin(a)});
  }
  // The inner edge is followed backwards, from top to bottom, so that the outline goes round once
  // without crossing itself. At mid height it reaches x = 11 against 1 on the outer edge, so the
  // crescent is 10 points thick there.
  for (int k = 16; k >= 0; --k) {
    const double a = M_PI / 2 + k * M_PI / 16;
    p.push_back({17 + 6 * std::cos(a), 12 + 11 * std::sin(a)});
  }
  d.Poly(p, Hue(kHueGold, 4), Hue(kHueGold, 1));
}

// The pieces share one colour and have no outlines, so they merge into a single shape; an outline
// would show the seams.
void Cloud(Drawing& d, int colour) {
  d.Oval(0, 8, 12, 20, colour);
  d.Oval(6, 3, 18, 15, colour);
  d.Oval(12, 8, 24, 20, colour);
  d.Rect(6, 12, 18, 20, colour);
}

void Bolt(Drawing& d) {
  d.Poly({{14, 0}, {4, 14}, {11, 14}, {8, 24}, {20, 9}, {13, 9}, {17, 0}}, kYellow, Hue(kHueOrange, 1));
}

void Envelope(Drawing& d) {
  d.Rect(0, 4, 24, 20, Hue(kHueGold, 6), kBlack);
  d.Poly({{0, 4}, {12, 13}, {24, 4}}, Hue(kHueGold, 4), kBlack);
}

void Page(Drawing& d) {
  d.Poly({{3, 0}, {16, 0}, {21, 5}, {21, 24}, {3, 24}}, kWhite, kBlack);
  d.Poly({{16, 0}, {16, 5}, {21, 5}}, Hue(kHueSky, 5), kBlack);
  for (int k = 0; k < 4; ++k) d.Rect(6, 9 + 3.5 * k, 18, 10.5 + 3.5 * k, Hue(kHueBlue, 2));
}

void Clock(Drawing& d) {
  d.Oval(0, 0, 24, 24, kWhite, kBlack);
  d.Rect(11, 4, 13, 13, kBlack);
  d.Rect(11, 11, 19, 13, kBlack);
  d.Oval(10.5, 10.5, 13.5, 13.5, kRed);
}

void Apple(Drawing& d) {
  d.Rect(11, 1, 13, 7, kBrown);
  d.Poly({{13, 4}, {18, 0}, {22, 2}, {17, 6}}, Hue(kHueGreen, 2));
  d.Oval(1, 5, 23, 24, kRed);
}

void Fish(Drawing& d, int colour) {
  d.Poly({{17, 12}, {24, 5}, {24, 19}}, colour, kBlack);
  d.Oval(0, 5, 19, 19, colour, kBlack);
  d.Oval(4, 9, 7, 12, kBlack);
}

void Boat(Drawing& d) {
  d.Rect(11, 0, 12.5, 17, kBrown);
  d.Poly({{12.5, 1}, {22, 15}, {12.5, 15}}, kWhite, kBlack);
  d.Poly({{10.5, 4}, {10.5, 15}, {3, 15}}, Hue(kHueRed, 4), kBlack);
  d.Poly({{0, 17}, {24, 17}, {20, 23}, {4, 23}}, Hue(kHueBlue, 2), kBlack);
}

void Umbrella(Drawing& d, int colour) {
  d.Rect(11, 10, 13, 21, kBlack);
  d.Poly({{11, 20}, {11, 23}, {7, 23}, {7, 21}, {8.5, 21}, {8.5, 20}}, kBlack);
  // Seventeen points lead from (0, 12) over (12, 1) to (24, 12), and the closing edge is the
  // straight lower rim. Drawn last, the canopy hides the top of the pole.
  std::vector<Pt> p;
  for (int k = 0; k <= 16; ++k) p.push_back({12 - 12 * std::cos(k * M_PI / 16), 12 - 11 * std::sin(k * M_PI / 16)});
  d.Poly(p, colour, kBlack);
}

void Key(Drawing& d) {
  d.Rect(9, 10, 24, 14, kGold, kDarkGold);
  d.Rect(17, 14, 19, 19, kGold, kDarkGold);
  d.Rect(21, 14, 23, 18, kGold, kDarkGold);
  d.Oval(0, 5, 12, 19, kGold, kDarkGold);
  // The hole is a white oval lying on the bow, not an opening, so a coloured background does not
  // show through it.
  d.Oval(3, 9, 7, 15, kWhite, kDarkGold);
}

void Bell(Drawing& d) {
  d.Oval(9, 19, 15, 24, kDarkGold);
  d.Poly({{12, 1}, {17, 4}, {18, 12}, {22, 20}, {2, 20}, {6, 12}, {7, 4}}, kGold, kDarkGold);
}

void Lock(Drawing& d) {
  // Two outlines 1.5 points apart suggest the shackle; the body drawn after them covers their
  // lower ends.
  d.Round(5, 0, 19, 16, 6, kNoColour, Hue(kHueBlue, 0));
  d.Round(6.5, 1.5, 17.5, 14, 5, kNoColour, Hue(kHueBlue, 0));
  d.Rect(2, 10, 22, 24, kGold, kDarkGold);
  d.Oval(10, 14, 14, 18, kBlack);
}

void Book(Drawing& d, int cover) {
  d.Rect(3, 1, 22, 23, kWhite, kBlack);
  d.Rect(2, 0, 20, 22, cover, kBlack);
  d.Rect(5, 4, 17, 7, kWhite);
}

void Bulb(Drawing& d) {
  d.Rect(8, 17, 16, 23, Hue(kHueSky, 4), kBlack);
  d.Oval(3, 0, 21, 19, kYellow, Hue(kHueOrange, 1));
}

void Mountain(Drawing& d) {
  d.Poly({{0, 24}, {9, 6}, {16, 16}, {19, 12}, {24, 24}}, Hue(kHueGreen, 2), kBlack);
  d.Poly({{9, 6}, {12, 12}, {9, 10}, {6, 12}}, kWhite);
}

void Cup(Drawing& d) {
  // The handle comes before the body, which hides its left part; both ovals are outlines, so the
  // space between them is not filled.
  d.Oval(14, 6, 24, 16, kNoColour, Hue(kHueOrange, 1));
  d.Oval(15.5, 7.5, 22.5, 14.5, kNoColour, Hue(kHueOrange, 1));
  d.Round(1, 4, 18, 22, 4, Hue(kHueOrange, 3), Hue(kHueOrange, 1));
  d.Rect(0, 22, 20, 24, Hue(kHueOrange, 1));
}

void Globe(Drawing& d) {
  d.Oval(0, 0, 24, 24, Hue(kHueSky, 3), Hue(kHueBlue, 0));
  d.Poly({{5, 5}, {11, 4}, {12, 9}, {8, 14}, {9, 19}, {5, 15}, {3, 10}}, Hue(kHueGreen, 2));
  d.Poly({{14, 7}, {20, 8}, {21, 14}, {17, 20}, {15, 14}}, Hue(kHueGreen, 2));
}

void Check(Drawing& d) { d.Poly({{0, 13}, {4, 9}, {9, 14}, {20, 2}, {24, 6}, {9, 22}}, Hue(kHueGreen, 2)); }

void Cross(Drawing& d) {
  d.Poly({{4, 0}, {12, 8}, {20, 0}, {24, 4}, {16, 12}, {24, 20}, {20, 24}, {12, 16}, {4, 24}, {0, 20}, {8, 12}, {0, 4}},
         kRed);
}

void Warning(Drawing& d) {
  d.Poly({{12, 0}, {24, 22}, {0, 22}}, kYellow, kBlack);
  d.Rect(11, 7, 13, 15, kBlack);
  d.Oval(10.75, 16.5, 13.25, 19, kBlack);
}

void Gift(Drawing& d) {
  d.Rect(2, 10, 22, 24, kRed, kBlack);
  d.Rect(0, 6, 24, 10, Hue(kHueRed, 1), kBlack);
  d.Rect(10.5, 6, 13.5, 24, kYellow);
  d.Oval(5, 0, 12, 6, kNoColour, kYellow);
  d.Oval(12, 0, 19, 6, kNoColour, kYellow);
}

void Crate(Drawing& d) {
  d.Rect(1, 3, 23, 23, Hue(kHueOrange, 3), kBrown);
  d.Rect(1, 3, 23, 6, Hue(kHueOrange, 1));
  d.Rect(1, 20, 23, 23, Hue(kHueOrange, 1));
  d.Poly({{3, 6}, {6, 6}, {21, 20}, {18, 20}}, Hue(kHueOrange, 1));
}

void MoneyBag(Drawing& d) {
  d.Poly({{8, 0}, {16, 0}, {14, 5}, {10, 5}}, Hue(kHueOrange, 2), kBrown);
  d.Oval(1, 4, 23, 24, Hue(kHueOrange, 3), kBrown);
  d.Rect(10.5, 8, 13.5, 20, kDarkGold);
  d.Rect(8, 10, 16, 12, kDarkGold);
  d.Rect(8, 16, 16, 18, kDarkGold);
}

void PieSlice(Drawing& d) {
  d.Oval(0, 2, 22, 24, Hue(kHueSky, 3), kBlack);
  // The slice is a quarter circle from straight up to the right, in 8 steps of 11.25 degrees. Its
  // centre (13, 11) lies 2 points right of and above the disc's centre (11, 13), so it looks
  // pulled out; the disc beneath stays whole.
  std::vector<Pt> p = {{13, 11}};
  for (int k = 0; k <= 8; ++k) p.push_back({13 + 11 * std::cos(-M_PI / 2 + k * M_PI / 16), 11 + 11 * std::sin(-M_PI / 2 + k * M_PI / 16)});
  d.Poly(p, kRed, kBlack);
}

// The three-part drawings: the body, its far end and its near end.
void Pencil(Drawing& d) {
  // Exactly one piece for each part, in the order body, far end, near end; an extra decorative
  // piece here would make the count check reject the drawing.
  d.Rect(6, 2, 40, 12, kYellow, kBlack);
  d.Poly({{40, 2}, {48, 7}, {40, 12}}, Hue(kHueOrange, 5), kBlack);
  d.Round(0, 2, 7, 12, 2, Hue(kHuePink, 4), kBlack);
}

void Thermometer(Drawing& d) {
  d.Rect(4, 6, 8, 40, kRed, kBlack);
  d.Oval(3, 0, 9, 8, kWhite, kBlack);
  d.Oval(0, 36, 12, 48, kRed, kBlack);
}

void LongArrow(Drawing& d) {
  d.Rect(5, 5, 36, 11, Hue(kHueGreen, 2));
  d.Poly({{34, 0}, {48, 8}, {34, 16}}, Hue(kHueGreen, 2));
  d.Poly({{0, 2}, {8, 5}, {8, 11}, {0, 14}, {3, 8}}, Hue(kHueGreen, 0));
}

void Pillar(Drawing& d) {
  d.Rect(3, 5, 13, 43, Hue(kHueGold, 6), kBlack);
  d.Rect(0, 0, 16, 6, Hue(kHueGold, 4), kBlack);
  d.Rect(0, 42, 16, 48, Hue(kHueGold, 4), kBlack);
}

void Battery(Drawing& d) {
  d.Round(0, 0, 44, 20, 3, kWhite, kBlack);
  d.Rect(43, 6, 48, 14, kBlack);
  d.Rect(2, 2, 14, 18, Hue(kHueLime, 3));
}

// Two pieces only: the near end is the body itself.
void Cylinder(Drawing& d) {
  d.Rect(0, 4, 20, 40, Hue(kHueTeal, 2));
  d.Oval(0, 0, 20, 8, Hue(kHueTeal, 5));
}

// Keyed by picture index. Digits 49 to 57 and letters 65 to 90 are absent because they are drawn
// from Glyphs; every other index that Shipped accepts needs an entry, or writing the whole set
// fails.
const std::map<int16_t, Picture>& Pictures() {
  static const std::map<int16_t, Picture> pictures = {
      {58, {"coin stack (gold)", [](Drawing& d) { CoinStack(d, kGold, kDarkGold); }}},
      {59, {"cup", Cup}},
      {60, {"arrow pointing left", [](Drawing& d) { Arrow(d, 3, Hue(kHueSky, 3)); }}},
      {61, {"coin (gold)", [](Drawing& d) { Coin(d, kGold, kDarkGold); }}},
      {62, {"arrow pointing right", [](Drawing& d) { Arrow(d, 1, Hue(kHueSky, 3)); }}},
      {63, {"warning sign", Warning}},
      {64, {"globe", Globe}},
      {91, {"crate", Crate}},
      {92, {"lightning bolt", Bolt}},
      {93, {"gift box", Gift}},
      {94, {"arrow pointing up", [](Drawing& d) { Arrow(d, 0, Hue(kHueGreen, 3)); }}},
      {95, {"arrow pointing down", [](Drawing& d) { Arrow(d, 2, Hue(kHueRed, 3)); }}},
      {96, {"clock", Clock}},
      {97, {"apple", Apple}},
      {98, {"three bars", [](Drawing& d) { Bars(d, Hue(kHueBlue, 3), Hue(kHueGreen, 3), kRed); }}},
      {99, {"car (red)", [](Drawing& d) { Car(d, kRed); }}},
      {100, {"drop of water", [](Drawing& d) { Drop(d, Hue(kHueSky, 3)); }}},
      {101, {"envelope", Envelope}},
      {102, {"factory", Factory}},
      {103, {"book", [](Drawing& d) { Book(d, Hue(kHueBlue, 2)); }}},
      {104, {"house", [](Drawing& d) { House(d, Hue(kHueGold, 5), kRed); }}},
      {105, {"light bulb", Bulb}},
      {106, {"pencil (three-part)", Pencil, true}},
      {107, {"key", Key}},
      {108, {"lock", Lock}},
      {109, {"money bag", MoneyBag}},
      {110, {"sun", Sun}},
      {111, {"moon", Moon}},
      {113, {"pie chart with a slice", PieSlice}},
      {114, {"heart", [](Drawing& d) { Heart(d, kRed); }}},
      {115, {"five-pointed star (gold)", [](Drawing& d) { d.Star(12, 12.8, 12.5, 0.42, 5, kGold, kDarkGold); }}},
      {116, {"tree", [](Drawing& d) { Tree(d, Hue(kHueGreen, 2)); }}},
      {117, {"umbrella", [](Drawing& d) { Umbrella(d, Hue(kHuePurple, 2)); }}},
      {118, {"thermometer (three-part)", Thermometer, true}},
      {119, {"person (blue)", [](Drawing& d) { Person(d, Hue(kHueBlue, 2)); }}},
      {120, {"cross", Cross}},
      {121, {"boat", Boat}},
      {129, {"person (red)", [](Drawing& d) { Person(d, Hue(kHueRed, 2)); }}},
      {130, {"check mark", Check}},
      {131, {"arrow (three-part)", LongArrow, true}},
      {132, {"pillar (three-part)", Pillar, true}},
      {133, {"battery (three-part)", Battery, true}},
      {134, {"cylinder (two-part: body and top)", Cylinder, true}},
      {135, {"fish", [](Drawing& d) { Fish(d, Hue(kHueOrange, 3)); }}},
      {136, {"cloud", [](Drawing& d) { Cloud(d, Hue(kHueSky, 5)); }}},
      {137, {"flag", [](Drawing& d) { Flag(d, kRed); }}},
      {138, {"target", Target}},
      {139, {"page of text", Page}},
      {140, {"mountain", Mountain}},
      {141, {"bell", Bell}},
  };
  return pictures;
}

// Index -> its glyph character, for the digits and capital letters.
bool IsGlyphIndex(int16_t index) { return (index >= '1' && index <= '9') || (index >= 'A' && index <= 'Z'); }

// Expects an index that passed IsGlyphIndex. Digits share one blue; letters go through six colours
// in turn, so 'A' and 'G' get the same one.
int GlyphTile(int16_t index) {
  if (index <= '9') return Hue(kHueBlue, 2);
  static const int tiles[] = {Hue(kHueRed, 1),  Hue(kHueOrange, 1), Hue(kHueGreen, 1),
                              Hue(kHueTeal, 1), Hue(kHueViolet, 1),  Hue(kHuePurple, 1)};
  return tiles[(index - 'A') % 6];
}

// The single list of valid indexes: 49 to 141 without 112 and without 122 to 128, which makes 85
// pictures. A new picture needs both a table entry and a place in this range.
bool Shipped(int16_t index) {
  return index >= 49 && index <= 141 && index != 112 && (index < 122 || index > 128);
}

}  // namespace

// The ids come in ascending order, which is also the order of the files and of the lines in the
// written list.
std::vector<int16_t> BuiltinPictographIds() {
  std::vector<int16_t> ids;
  for (int16_t index = 0; index < 256; ++index)
    if (Shipped(index)) ids.push_back(int16_t(kBuiltinPictographBase + index));
  return ids;
}

// Returns null for an index that is not shipped. The caller does not free the text: it is either a
// literal or a string kept in the static map.
const char* BuiltinPictographName(int16_t index) {
  if (!Shipped(index)) return nullptr;
  if (IsGlyphIndex(index)) {
    static std::map<int16_t, std::string> names;
    // Map entries do not move when others are added, and each string is filled only once, so
    // pointers returned earlier stay valid. Index 65 gives "letter A on a tile".
    std::string& name = names[index];
    if (name.empty()) name = std::string(index <= '9' ? "digit " : "letter ") + char(index) + " on a tile";
    return name.c_str();
  }
  const auto it = Pictures().find(index);
  return it == Pictures().end() ? nullptr : it->second.name;
}

// The caller owns the returned list; null means an unknown index or a failed drawing.
Handle MakeBuiltinPictograph(GrafPtr port, int16_t index) {
  if (!Shipped(index)) return nullptr;
  if (IsGlyphIndex(index)) {
    Drawing d(port);
    Glyph(d, char(index), GlyphTile(index));
    return d.Take();
  }
  const auto it = Pictures().find(index);
  if (it == Pictures().end()) return nullptr;
  if (it->second.threePart) return MakeThreePartPictograph(port, index);
  Drawing d(port);
  it->second.draw(d);
  return d.Take();
}

// Accepts only entries marked threePart, and makes sure that the finished list has two or three
// pieces.
Handle MakeThreePartPictograph(GrafPtr port, int16_t index) {
  const auto it = Pictures().find(index);
  if (it == Pictures().end() || !it->second.threePart) return nullptr;
  Drawing d(port);
  it->second.draw(d);
  Handle list = d.Take();
  // A failed drawing counts as 0 pieces and so takes the same way out as a wrong count; only a
  // real list is then disposed of.
  const int16_t pieces = list ? CountObjects(list, false) : 0;
  if (pieces < 2 || pieces > 3) {
    if (list) DisposeObjectList(nullptr, list, 1);
    return nullptr;
  }
  return list;
}

// Returns an empty array on any failure, and releases the list and the intermediate blocks on each
// way out.
QByteArray BuiltinPictographBytes(GrafPtr port, int16_t index) {
  Handle list = MakeBuiltinPictograph(port, index);
  if (!list) return {};
  FillHandleControl fill;
  Handle blocks = nullptr;
  if (NewFillHandle(&fill, 4096)) {
    // After a successful write the trimmed handle takes the place of the fill buffer; after a
    // failed one the buffer itself has to be released.
    if (WriteObjectListBlocks(list, &fill) == 1) blocks = TrimFillHandle(&fill);
    else DisposeFillHandle(&fill);
  }
  // The blocks hold what is needed from here on, so the list is freed before the check for failure
  // and neither outcome leaks it.
  DisposeObjectList(nullptr, list, 1);
  if (!blocks) return {};
  // The first block is the list itself: its slots become marks, and its procedures none, which
  // the reader gives again by kind (their numbers are those of the run that wrote them).
  const uint32_t listBytes = pwbytes::GetU32LE(*blocks);
  char* records = *blocks + kObjectBlockLengthBytes + sizeof(ObjectListHeader);
  const uint32_t count = (listBytes - uint32_t(sizeof(ObjectListHeader))) / uint32_t(sizeof(ObjectRecord));
  for (uint32_t i = 0; i < count; ++i) {
    auto* r = reinterpret_cast<ObjectRecord*>(records + i * sizeof(ObjectRecord));
    // Free slots describe no object, so they keep their contents.
    if (r->kind == kKindFreeSlot) continue;
    r->proc = 0;
    // Only a slot that is set gets the mark; zero has to stay zero, as it tells the reader that no
    // block follows.
    if (r->data) r->data = kStoredSlotMark;
    if (r->link) r->link = kStoredSlotMark;
  }
  // The conversion delivers a separate handle, so the source blocks are released whether or not it
  // succeeded.
  Handle stored = PWIO::LibraryElementsToFileVersion(blocks, PWIO::kLibraryCodeV7);
  pwml_DisposeHandle(blocks);
  if (!stored) return {};
  // QByteArray copies the bytes, which allows the handle to be released before returning.
  QByteArray bytes(*stored, int(pwml_GetHandleSize(stored)));
  pwml_DisposeHandle(stored);
  return bytes;
}

// Writes one file per picture, named by its id, and stops at the first failure; files written
// before that remain. The list comes last, so it is written only when all the pictures were.
bool WriteBuiltinPictographs(const QString& folder, const QString& listPath) {
  if (!QDir().mkpath(folder)) return false;
  QByteArray list =
      "# The built-in pictographs: resource PICTOS <id> is pictograph <id> - 2000, written by\n"
      "# builtin_pictographs.cpp (cmake --build build --target builtin-pictographs).\n"
      "# id\tindex\twhat it shows\n";
  for (int16_t id : BuiltinPictographIds()) {
    const int16_t index = int16_t(id - kBuiltinPictographBase);
    const QByteArray bytes = BuiltinPictographBytes(nullptr, index);
    // An empty result means the picture could not be built, so no empty file is left under its id.
    if (bytes.isEmpty()) return false;
    QFile file(folder + u'/' + QString::number(id));
    // Truncating removes the tail of a longer earlier file, and comparing the count catches a
    // short write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) return false;
    list += QByteArray::number(id) + '\t' + QByteArray::number(index) + '\t' + BuiltinPictographName(index) + '\n';
  }
  // The list is optional: with an empty path the pictures alone count as success.
  if (listPath.isEmpty()) return true;
  QFile file(listPath);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(list) == list.size();
}
