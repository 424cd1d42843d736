/*
 * Provides the starting contents of the records that a 3D chart uses. One entry point declares
 * record lengths and the other fills a request's buffer with defaults, choosing a case by the
 * request's id without its sign and handing other ids to the general element defaults. Writes go
 * through a small length-checked wrapper, so a short buffer receives the leading fields that fit.
 * Wall faces and wall grids are derived from other chart records read at that moment, and a chart
 * flag alters a few bytes in many of the cases.
 */
#include <cstring>

#include "chart/chart_build.h"
#include "chart/chart_settings_store.h"
#include "chart/chart_type_tables.h"
#include "chart/element_defaults.h"
#include "chart/engine/data_params.h"
#include "chart/series_fill.h"
#include "chart/threed/threed_frame.h"
#include "core/core_vars.h"
#include "core/utilities.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

using namespace pwbytes;

namespace {

constexpr PWStatus kStatusNoLegendDefaults = 4101;
constexpr int32_t kPrefsFlagsWord = 4;
constexpr uint32_t kPrefsWallLabels = 0x4;

// Writes that fall outside the request's buffer are dropped.
struct Buffer {
  uint8_t* p;
  int32_t n;
  // The test is on the end of the value: a 4-byte write at 32 needs n to be at least 36.
  void U8(int32_t at, uint8_t v) { if (at + 1 <= n) p[at] = v; }
  void I16(int32_t at, int16_t v) { if (at + 2 <= n) PutU16LE(p + at, uint16_t(v)); }
  void U32(int32_t at, uint32_t v) { if (at + 4 <= n) PutU32LE(p + at, v); }
  void Or16(int32_t at, int16_t v) { if (at + 2 <= n) PutU16LE(p + at, uint16_t(GetU16LE(p + at) | v)); }
  void F64(int32_t at, double v) { if (at + 8 <= n) PutF64LE(p + at, v); }
  // Replaces the first 32 bytes as a block, so single-byte changes such as U8(3, 112) have to come
  // after it, while fields from 32 on can be written before or after.
  void Fill(int16_t series) {
    uint8_t block[32] = {};
    SetDefaultSeriesFill(block, series);
    std::memcpy(p, block, size_t(std::min<int32_t>(n, 32)));
  }
  void Text() {
    uint8_t style[32] = {};
    SetDefaultTextFormat(style);
    std::memcpy(p, style, size_t(std::min<int32_t>(n, 32)));
  }
};

bool FlagM() { return CurrentChartFlagsWord() & kChartFlagColourDefaults; }

// The size test covers the whole flag word, so a preferences handle shorter than 8 bytes counts as
// the switch being off.
bool PrefsWallLabels() {
  Handle prefs = GetPrefsHandle();
  return prefs && *prefs && pwml_GetHandleSize(prefs) >= kPrefsFlagsWord + 4 &&
         (GetU32LE(*prefs + kPrefsFlagsWord) & kPrefsWallLabels);
}

void Options55(Buffer& b) {
  b.I16(k3DRotation, 40);
  b.I16(k3DElevation, 25);
  b.I16(k3DPerspective, 100);
  b.U32(k3DFlags, PrefsWallLabels() ? 0x3C6E : 0x3C0E);
  for (int32_t at : {k3DBoxSizeX, k3DBoxSizeY, k3DBoxSizeZ, k3DCentreV, k3DCentreH}) b.U32(at, 55296);
  for (int i = 0; i < 3; ++i) b.F64(k3DCentreFractions + k3DSlot * i, 0.5);
  for (int i = 0; i < 6; ++i) b.U32(k3DThicknesses + 4 * i, 5120);
}

// Walls and faces are taken in pairs (1-2, 3-4, 5-6), so opposite ones share a source: wall 4 with
// face 5 reads row 1, column 2 and gives 5. A wall or face outside 1 to 6 gives 0.
int16_t FaceSource(int16_t wall, int16_t face) {
  static constexpr int16_t kTable[3][3] = {{2, 4, 1}, {7, 3, 5}, {9, 8, 6}};
  if (wall < 1 || wall > 6 || face < 1 || face > 6) return 0;
  return kTable[(wall - 1) / 2][(face - 1) / 2];
}

void GridDefaults(Buffer& b, int16_t id, int16_t sub) {
  if (sub != 1 && sub != 3 && sub != 5) return;
  uint8_t grid[40] = {};
  const PWStatus s = GetChartRecord(id == 254 ? -48 : -49, sub, 0, grid, sizeof grid);
  if (s != kStatusOK) {
    // Any answer but 0, the defaulted -1 included.
    b.Fill(0);
    if (FlagM()) b.U8(3, 112);
    // 63 is 0x3F, all six faces, written for each of the six walls. Id 255 gets no face words
    // here.
    if (id == 254)
      for (int w = 0; w < 6; ++w) b.I16(36 + 2 * w, 63);
    return;
  }
  std::memcpy(b.p, grid, size_t(std::min<int32_t>(b.n, 32)));
  // Each of four switches adds two faces to two walls. For sub 5, switch 0x2 ORs 12 into the words
  // at 40 and 42, which puts the grid on faces 3 and 4 of walls 3 and 4.
  const uint32_t switches = GetU32LE(grid + 32);
  struct Bit {
    uint32_t sw;
    int32_t at;
    int16_t faces;
  };
  // Per sub, the switches 0x1, 0x4, 0x2, 0x8 with the first word of the pair and the faces.
  const Bit z[4] = {{0x1, 36, 3}, {0x4, 40, 3}, {0x2, 40, 12}, {0x8, 36, 12}};
  const Bit x[4] = {{0x1, 40, 12}, {0x4, 40, 48}, {0x2, 44, 48}, {0x8, 44, 12}};
  const Bit y[4] = {{0x1, 44, 48}, {0x4, 44, 3}, {0x2, 36, 3}, {0x8, 36, 48}};
  const Bit* bits = sub == 5 ? z : sub == 3 ? x : y;
  for (int i = 0; i < 4; ++i)
    if (switches & bits[i].sw) {
      b.Or16(bits[i].at, bits[i].faces);
      b.Or16(bits[i].at + 2, bits[i].faces);
    }
}

// Picks the box edges that start out with tick marks and labels; the same subs serve a tick id and
// its label id, such as 263 and 269.
bool EdgeSubOf(int16_t id, int16_t sub) {
  switch (id) {
    case 263: case 269: return sub == 10 || sub == 12;
    case 265: case 270: return sub == 6 || sub == 8;
    case 267: case 271: return sub >= 1 && sub <= 4;
    default: return false;
  }
}

}  // namespace

PWStatus Declare3DChartRecords() {
  if (PWStatus s = DeclareChartRecord(1, 0, 0, 80)) return s;
  for (int16_t axis : {3, 1, 5})
    if (PWStatus s = DeclareChartRecord(kAxisRecordId, axis, 0, 216)) return s;
  return DeclareChartRecord(55, 0, 0, 200);
}

PWStatus Default3DChartRecord(ChartRecordRequest* request) {
  Buffer b{static_cast<uint8_t*>(request->buffer), request->length};
  const int16_t id = request->id < 0 ? int16_t(-request->id) : request->id;
  const int16_t sub = request->sub;
  const bool m = FlagM();
  switch (id) {
    case 23: case 24: case 25: case 26: case 27: case 61:
      b.Fill(sub);
      b.U8(3, 1);
      return kStatusOK;
    case 41: case 56:
      b.Fill(0);
      if (m) {
        b.U8(3, 112);
        b.U8(2, 106);
      } else {
        b.U8(2, 0);
        b.U8(0, 2);
      }
      return kStatusOK;
    case 42: {
      b.Text();
      if (m) {
        b.U8(5, 108);
        b.U8(16, 111);
      }
      const bool zx = sub == 5 || sub == 3;
      b.I16(32, zx ? -1 : 0);
      b.I16(34, zx ? 0 : -1);
      b.I16(36, zx ? -1 : 0);
      b.I16(38, zx ? 0 : -1);
      b.I16(40, 0);
      for (int32_t at : {168, 172, 176, 180}) b.U32(at, 0);
      return kStatusOK;
    }
    case 46:
      b.Text();
      if (m) b.U8(5, 121);
      for (int32_t at : {32, 40, 44}) b.U32(at, 0);
      return kStatusOK;
    case 48: case 49:
      b.U32(32, id == 48 ? 15 : 0);
      b.Fill(0);
      if (m) b.U8(3, 112);
      return kStatusOK;
    case 55:
      Options55(b);
      return kStatusOK;
    case 96: case 116:
      return kStatusNoLegendDefaults;
    case 181: case 182: {
      // The default depends on the keys held down while the request is answered: Option for 181,
      // Option with Shift for 182.
      const bool held = id == 181 ? OptionKeyDown() : OptionKeyDown() && ShiftKeyDown();
      b.U32(32, held ? 8 : 0);
      b.Fill(0);
      if (m) b.U8(3, 112);
      return kStatusOK;
    }
    case 253: {
      // Sub is the wall and subsub the face. The 36 combinations draw on nine sources, so opposite
      // faces and walls start out alike.
      uint8_t format[32] = {};
      (void)GetChartRecord(-56, FaceSource(sub, request->subsub), 0, format, sizeof format);
      std::memcpy(b.p, format, size_t(std::min<int32_t>(b.n, 32)));
      return kStatusOK;
    }
    case 254: case 255:
      GridDefaults(b, id, sub);
      return kStatusOK;
    case 263: case 265: case 267: case 264: case 266: case 268: {
      const bool minor = id == 264 || id == 266 || id == 268;
      b.Fill(0);
      if (m) b.U8(3, 112);
      b.U32(36, minor ? 1000 : 2000);
      // Major ids get bit 0x1 on the chosen edges alone: id 263 gives 0xCC1 for sub 10 and 0xCC0
      // for sub 11.
      b.U32(32, 0xCC0 | (!minor && EdgeSubOf(id, sub) ? 0x1 : 0));
      return kStatusOK;
    }
    case 269: case 270: case 271: case 301: case 302: case 303: {
      const bool edge = id <= 271;
      b.Text();
      if (m) {
        b.U8(5, edge ? 110 : 108);
        b.U8(16, 111);
      }
      b.U8(4, 0);
      b.U32(32, 0);
      b.U32(36, 0);
      b.U32(40, 0);
      for (int32_t at : {44, 46, 48}) b.I16(at, 0);
      // Has to follow the zero written at 32 above. Ids 301 to 303 get 21 on any edge, ids 269 to
      // 271 on the chosen edges.
      if (!edge || EdgeSubOf(id, sub)) b.U32(32, 21);
      return kStatusOK;
    }
    default:
      return SetDefaultElementAttributes(request);
  }
}
