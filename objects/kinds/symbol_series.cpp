/*
 * Builds the record that stands for a whole run of chart symbols, and answers the object messages
 * for single symbols and for such runs. BeginFastSymbols, AddFastSymbol and EndFastSymbols must be
 * called in that order; they share a SymbolEntryList and fill a handle with a flag word and one
 * packed entry per plotted point. Later SymbolSeriesObjectProc unpacks that handle and, for
 * drawing and output, dresses a temporary record as each point and passes it on. SymbolObjectProc
 * handles one symbol, which PaintSymbol paints as a font character or a pictograph on whichever
 * device the message calls for. Hit tests leave a 1-based point number in the record's data2, and
 * highlighting reads it from there.
 */
#include "objects/kinds/symbol_series.h"

#include <algorithm>
#include <cstring>

#include <QImage>
#include <memory>

#include "core/long_step.h"
#include "core/font_list.h"
#include "core/font_services.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/gdiplus_objects.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "core/screen_dpi.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/chart_elements.h"
#include "objects/chart_utilities.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/screen_device.h"
#include "objects/kinds/pictographs.h"
#include "objects/kinds/shape_services.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/picto_fill.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/gdiplus/text.h"
#include "platform/win32/nls.h"
#include "toolbox/drawing.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

// Style flag of a symbol painted as a pictograph; without it the symbol is a character of the
// style's font.
constexpr uint8_t kCustomSymbol = 0x4;
// Positions and bounds here are in 1/256 point.
constexpr int32_t kOnePoint = 256;

// 96 stands in when the screen reports no positive resolution, so the divisions by it below cannot
// meet zero.
int32_t ScreenDpi() {
  const int32_t dpi = GetScreenDpiX();
  return dpi > 0 ? dpi : 96;
}

// The size byte is read as signed: 127 is the largest size, and a stored 200 would read as -56.
int32_t SymbolSize(const uint8_t* style) { return int8_t(style[offsetof(TextStyle, size)]); }

// Undoes a series: the record's slot is cleared before the handle is disposed, so the record never
// names a dead handle while it is freed. The list entry ends with object -1, which EndFastSymbols
// takes as nothing to do.
void RemoveObject(Handle list, SymbolEntryList* e) {
  if (ObjectRecord* r = ObjectRecordAt(list, e->object)) r->data = 0;
  DisposeHandleChecked(e->entries);
  if (e->object >= 0) FreeObjectRecord(list, e->object);
  e->entries = nullptr;
  e->object = -1;
  e->count = 0;
}

}  // namespace

// Half the size plus one point, scaled from screen pixels to points. Size 10 at 96 dpi gives (1280
// + 256) * 72 / 96 = 1152, or 4.5 points. The product is taken in 64 bits before the division.
int32_t SymbolHalfSize(const uint8_t* style) {
  const int32_t dpi = ScreenDpi();
  int32_t half = int32_t(int64_t(SymbolSize(style) * 128 + 256) * 72 / dpi);
  // Pictographs are scaled a second time: the 1152 of size 10 at 96 dpi becomes 864.
  if (style[offsetof(TextStyle, styleFlags)] & kCustomSymbol) half = int32_t(int64_t(half) * 72 / dpi);
  return half;
}

// Needs the record's attributes and origin to be set already, since both go into the result.
void ComputeSymbolBounds(Handle list, int16_t index) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return;
  const int32_t half = SymbolHalfSize(r->attributes);
  const LPoint o = r->origin;
  // The rectangle is not centred: one extra point goes to the top and to the right. With half 1152
  // it reaches 1408 above and 1152 below the origin, 1152 to its left and 1408 to its right.
  r->bounds = LRect{o.v - half - kOnePoint, o.h - half, o.v + half, o.h + half + kOnePoint};
  r->geometry = r->bounds;
}

// Makes the record and its entry handle, sized for pointCount points. The count is only a first
// guess, as AddFastSymbol grows the handle when needed; a negative one counts as 0. On failure no
// record is left behind and e->object is -1.
PWStatus BeginFastSymbols(Handle list, const uint8_t* attributes32, int16_t id, int16_t series,
                           int32_t pointCount, SymbolEntryList* e) {
  *e = SymbolEntryList{};
  const int16_t index =
      SetObjectKindAndProc(nullptr, list, kKindSymbolSeries, ObjectProcId(SymbolSeriesObjectProc));
  if (index < 0) return kStatusChartNoBlock;
  e->object = index;
  e->capacity = std::max<int32_t>(pointCount, 0);
  // Cleared memory matters: AddFastSymbol reads the flag word at the start and only adds bits to
  // it.
  e->entries = pwml_NewHandleClear(Size(int64_t(e->capacity) * kSymbolEntrySize + 24));
  if (!e->entries) {
    RemoveObject(list, e);
    return kStatusChartNoBlock;
  }
  ObjectRecord* r = ObjectRecordAt(list, index);
  r->flags |= kSymbolSeriesObjectFlags;
  // From here the record and e name the same handle. Resizing keeps the handle itself, so the slot
  // need not be written again.
  PutSlot(&r->data, e->entries);
  std::memcpy(r->attributes, attributes32, sizeof r->attributes);
  r->elementId = id;
  r->chartId = series;
  r->chartPart = 0;
  return kStatusOK;
}

// Appends one point. A point the placer reports as not plotted is skipped with an OK status and
// takes no entry, so entry numbers can differ from chart point numbers; the entry keeps the
// chart's point number for that reason.
PWStatus AddFastSymbol(Handle list, SymbolEntryList* e, const uint8_t* attributes32, int16_t id,
                        int16_t series, int16_t point, SymbolPlacer place, void* context) {
  ObjectRecord* r = ObjectRecordAt(list, e->object);
  if (!r || !e->entries) return kStatusNotFound;
  // ComputeSymbolBounds below takes the size from these attributes, so they are set before it
  // runs.
  std::memcpy(r->attributes, attributes32, sizeof r->attributes);
  LPoint origin{};
  // The placer may allocate: the record is looked up again after it.
  const PWStatus placed = place(context, &origin);
  if (placed == kStatusPointNotPlotted) return kStatusOK;
  if (placed != kStatusOK) return placed;
  if (e->count >= e->capacity) {
    // Capacity doubles, with 16 as the least: 0 becomes 16, and 20 becomes 40. Capacity is raised
    // only after the resize has succeeded, so a failure leaves the earlier entries and the count
    // as they were.
    const int32_t grown = std::max<int32_t>(e->capacity * 2, 16);
    pwml_SetHandleSize(e->entries, Size(int64_t(grown) * kSymbolEntrySize + 24));
    if (pwml_MemError() != noErr) return kStatusChartNoBlock;
    e->capacity = grown;
  }
  r = ObjectRecordAt(list, e->object);
  r->origin = origin;
  ComputeSymbolBounds(list, e->object);

  // The handle is dereferenced only now, after the resize, which may have moved its block.
  uint32_t flags = GetU32LE(*e->entries);
  // The first point's style is the yardstick. One later point that differs marks the series as
  // having own settings, which makes drawing read a settings record for every point it draws.
  if (e->count == 0) std::memcpy(e->firstStyle, attributes32, sizeof e->firstStyle);
  else if (std::memcmp(e->firstStyle, attributes32, sizeof e->firstStyle) != 0) flags |= kSymbolSeriesOwnSettings;
  if (attributes32[offsetof(TextStyle, textShadowOn)]) flags |= kSymbolSeriesShadow;
  PutU32LE(*e->entries, flags);
  uint8_t* entry = reinterpret_cast<uint8_t*>(*e->entries) + kSymbolSeriesHeaderSize + int64_t(e->count) * kSymbolEntrySize;
  // Entries gained by growing the handle are not cleared by the resize, and the entry's flag word,
  // where the selection bit lives, must start at zero.
  std::memset(entry, 0, kSymbolEntrySize);
  PutU16LE(entry + kSymbolEntryIdAt, uint16_t(id));
  PutU16LE(entry + kSymbolEntrySeriesAt, uint16_t(series));
  PutU16LE(entry + kSymbolEntryPointAt, uint16_t(point));
  PutU32LE(entry + kSymbolEntryVAt, uint32_t(origin.v));
  PutU32LE(entry + kSymbolEntryHAt, uint32_t(origin.h));
  if (e->count == 0) {
    // The extent covers the origins alone; EndFastSymbols adds the room the symbols themselves
    // take.
    e->extent = LRect{origin.v, origin.h, origin.v, origin.h};
  } else {
    // Copied out: the rectangle's fields are packed.
    const LRect x = e->extent;
    e->extent = LRect{origin.v < x.top ? origin.v : x.top, origin.h < x.left ? origin.h : x.left,
                      origin.v > x.bottom ? origin.v : x.bottom, origin.h > x.right ? origin.h : x.right};
  }
  ++e->count;
  return kStatusOK;
}

// Closes the series: a run without plotted points loses its record, else the spare entries are cut
// off and the bounds set. A second call finds object -1 and does nothing.
PWStatus EndFastSymbols(Handle list, SymbolEntryList* e) {
  if (e->object < 0) return kStatusOK;
  if (e->count == 0) {
    RemoveObject(list, e);
    return kStatusOK;
  }
  // The trim is needed for correctness, not just for space: ReadSymbolEntries works out the number
  // of points from the handle's size.
  pwml_SetHandleSize(e->entries, Size(kSymbolSeriesHeaderSize + int64_t(e->count) * kSymbolEntrySize));
  ObjectRecord* r = ObjectRecordAt(list, e->object);
  if (!r) return kStatusNotFound;
  // Half the size plus one point on every side, without the resolution scaling: size 10 gives 1280
  // + 256 = 1536, or 6 points.
  const int32_t grow = SymbolSize(r->attributes) * 128 + kOnePoint;
  const LRect x = e->extent;
  r->bounds = LRect{x.top - grow, x.left - grow, x.bottom + grow, x.right + grow};
  r->geometry = r->bounds;
  // The handle now belongs to the record alone, through its data slot.
  e->entries = nullptr;
  e->object = -1;
  return kStatusOK;
}

// ---- the symbol kind ----

namespace {

constexpr uint32_t kSymbolStyleChanges = 0x40A00730;
// Bit of the face byte that is masked out before the face is noted as used.
constexpr uint8_t kFaceNotNoted = 0x80;
// Added to the whole height and width of a shadowed symbol's hit rectangle, so 7.5 points go to
// each side.
constexpr int32_t kShadowHitGrowth = 15 * 256;
constexpr int16_t kEntrySelected = 0x1;
// Object flag that limits selecting to the point whose number the last hit test left in data2.
constexpr uint32_t kObjOnlyHitPoint = 0x4;
constexpr size_t kSettingsRecordSize = 40;
constexpr char16_t kOwnSymbolFace[] = u"VexaSymbol";
// Style flags of custom symbols, and the pictograph fill they make.
constexpr uint8_t kPictureListSymbol = 0x8;
constexpr uint8_t kOwnPictographSymbol = 0x10;
constexpr uint8_t kPictoFit = 0xB4;
constexpr uint8_t kHasPictograph = 0x20;
constexpr uint8_t kBuiltInPictograph = 0x04;

// Null until SetSymbolFontMapper is called; remapping then leaves fonts alone.
SymbolFontMapper gFontMapper = nullptr;

// The attributes are raw bytes, so the style is copied out. A change to the copy reaches the
// record only when it is copied back.
TextStyle StyleOf(const ObjectRecord* r) {
  TextStyle s;
  std::memcpy(&s, r->attributes, sizeof s);
  return s;
}

uint16_t SymbolCharacter(const TextStyle& s) { return uint16_t(s.styleWord8); }

ObjectRecord* ElementRecord(void* data) {
  auto* e = static_cast<ElementData*>(data);
  return e ? e->record : nullptr;
}

// Compared by name without regard to case, as font numbers are looked up at run time; a number
// without a name is not the own font.
bool IsOwnSymbolFont(int16_t font) {
  char16_t face[kFontNameChars + 1] = {};
  if (!GetFontNameForNumber(font, face)) return false;
  return QString::fromUtf16(face).compare(QString::fromUtf16(kOwnSymbolFace), Qt::CaseInsensitive) == 0;
}

// Density charts (types 75 and 76) colour a symbol by the blend step its style names.
bool Blended(const TextStyle& s) {
  const ChartElementServices* chart = GetChartElementServices();
  // Without chart services, or with a zero step byte, the symbol keeps its plain colour.
  if (!chart || !chart->chartType || s.styleByte29 == 0) return false;
  const int16_t type = chart->chartType();
  return type == 75 || type == 76;
}

bool IsCustomSymbol(const ObjectRecord* r) { return (StyleOf(r).styleFlags & kCustomSymbol) != 0; }

// A custom symbol's pictograph as the fill of a copy: the chart's picture-list entry, the
// object's own drawing or the built-in pictograph of the character's number.
void PictographFillOf(const ObjectRecord* r, ObjectRecord* copy) {
  std::memcpy(copy, r, sizeof *copy);
  // The style comes from r, because the copy's attribute bytes are about to be overwritten with a
  // fill layout in place of the text style.
  const TextStyle s = StyleOf(r);
  ObjectAttributes a;
  std::memset(&a, 0, sizeof a);
  a.fillPattern = 1;  // the pictograph alone
  a.fillColor = s.color;
  if (s.styleFlags & kPictureListSymbol) {
    // The byte wraps modulo 256: 130 becomes 2, and 5 becomes 133.
    a.fillMode = uint8_t(uint8_t(s.styleByte28) - 128);
    a.fillParam2 = uint8_t(s.styleByte27);
    a.fillFlags = kHasPictograph;
    a.fillParam3 = s.styleByte26;
  } else if (s.styleFlags & kOwnPictographSymbol) {
    a.fillMode = kPictoFit;
  } else {
    a.fillMode = kPictoFit;
    a.fillFlags = kHasPictograph | kBuiltInPictograph;
    a.fillParam3 = uint8_t(SymbolCharacter(s) & 0xFF);
  }
  std::memcpy(copy->attributes, &a, sizeof a);
}

// Declared ahead because the screen path and the output path both hand it to PaintThroughDevice.
bool PaintSymbol(pwkinds::PageDevice& d, GrafPtr, const ObjectRecord* r);

int16_t DrawSymbol(GrafPtr port, ObjectRecord* r) {
  if (!r) return 1;
  if (r->flags & kObjFindMode) {
    // Dragged: the bounds in the pen's pattern, nothing else.
    Rect box{};
    LRectToRect(port, &r->bounds, &box, gDrawingOrigin);
    pwml_PaintRect(&box);
    return 1;
  }
  // The dispatcher draws from a copy: measuring may move the list the record lies in.
  PaintThroughDevice(kObjMsgDraw, port, r, PaintSymbol, DeviceForm{.textShadow = true});
  return 1;
}

bool PaintSymbol(pwkinds::PageDevice& d, GrafPtr, const ObjectRecord* r) {
  if (IsCustomSymbol(r)) {
    ObjectRecord filled;
    PictographFillOf(r, &filled);
    d.PictographSymbol("Symbol", &filled, r->bounds);
  } else {
    d.Symbol("Symbol", r, uint16_t(SymbolCharacter(StyleOf(r)) & 0xFF), Blended(StyleOf(r)));
  }
  return true;
}

// The PostScript and PDF counterpart of DrawSymbol: the same painter, with the device picked from
// the message.
int16_t OutputSymbol(int16_t message, GrafPtr port, ElementData* e) {
  if (!e || !e->record) return 0;
  return PaintThroughDevice(message, port, e, PaintSymbol,
                            DeviceForm{.postScriptAlways = true, .pdfAlways = true, .textShadow = true});
}

// Two handles on the rectangle's vertical centre, 3 pixels outside its left and right edges.
void DrawSideHandles(GrafPtr port, const LRect& area) {
  // With pixel edges top 100, bottom 121, left 40 and right 60, the handles sit at height 110, at
  // 37 and at 63.
  Rect r{};
  LRectToRect(port, &area, &r, gDrawingOrigin);
  const int16_t v = int16_t((r.top + r.bottom) / 2);
  DrawSelectionHandle(port, Point{v, int16_t(r.left - 3)}, 1);
  DrawSelectionHandle(port, Point{v, int16_t(r.right + 3)}, 1);
}

int16_t NoteSymbolFont(const ObjectRecord* r) {
  if (!r) return 0;
  const TextStyle s = StyleOf(r);
  NoteFontUsed(s.font, int16_t(s.face & ~kFaceNotNoted), s.size, uint16_t(s.styleKey));
  return 1;
}

// Font number and style key are replaced together, and only when the mapper knows the font. The
// answer is 1 in either case.
int16_t RemapSymbolFont(ObjectRecord* r) {
  if (!r || !gFontMapper) return 1;
  TextStyle s = StyleOf(r);
  int16_t font = 0, word = 0;
  if (!gFontMapper(s.font, &font, &word)) return 1;
  s.font = font;
  s.styleKey = word;
  std::memcpy(r->attributes, &s, sizeof s);
  return 1;
}

}  // namespace

// Only the low byte counts, so 0x170 is treated as 112. In the own symbol font codes from 112 up
// become a space; other codes go through the system's ANSI code page, and one that does not
// convert is used as it is.
char16_t ShownSymbolCharacter(int16_t font, uint16_t character) {
  const uint16_t c = character & 0xFF;
  if (c >= 112 && IsOwnSymbolFont(font)) return u' ';
  const char ansi = char(c);
  WCHAR wide = 0;
  if (pwcodepage::MultiByteToWideChar(CP_ACP, 0, &ansi, 1, &wide, 1) != 1) return char16_t(c);
  return char16_t(wide);
}

// Returns the mapper replaced, so a caller can put it back.
SymbolFontMapper SetSymbolFontMapper(SymbolFontMapper mapper) {
  const SymbolFontMapper previous = gFontMapper;
  gFontMapper = mapper;
  return previous;
}

// The type behind data depends on the message: an attribute change block for a style change, the
// bare record for drawing, and an element block for the other messages handled here. Casting to
// the wrong one would read unrelated memory.
int16_t SymbolObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgSetTextStyle: {
      auto* b = static_cast<AttributeChangeBlock*>(data);
      if (!b || !b->record) return 0;
      TextStyle target = StyleOf(b->record), reference;
      std::memcpy(&reference, b->block, sizeof reference);
      // A change goes through only if both the sender's mask and the symbol kind's own mask allow
      // it.
      ApplyTextStyleChange(&target, &reference, b->mask & kSymbolStyleChanges);
      std::memcpy(b->record->attributes, &target, sizeof target);
      return 1;
    }
    case kObjMsgDraw:
      return DrawSymbol(port, static_cast<ObjectRecord*>(data));
    case kObjMsgHilite: {
      const ObjectRecord* r = ElementRecord(data);
      if (!r) return 0;
      DrawSideHandles(port, r->bounds);
      return 1;
    }
    case kObjMsgPostScript:
    case kObjMsgPDF:
      return OutputSymbol(message, port, static_cast<ElementData*>(data));
    case kObjMsgFontsUsed:
      return NoteSymbolFont(ElementRecord(data));
    case kObjMsgRemapFonts:
      return RemapSymbolFont(ElementRecord(data));
    case kObjMsgHitTest: {
      auto* e = static_cast<ElementData*>(data);
      if (!e || !e->record) return 0;
      const LRect b = e->record->bounds;
      // The tested point travels in words 1 (vertical) and 2 (horizontal). Edges count as inside,
      // and a hit answers 2, while the series kind answers 1.
      const int32_t v = e->words[1], h = e->words[2];
      return v >= b.top && v <= b.bottom && h >= b.left && h <= b.right ? 2 : 0;
    }
    case kObjMsgFontsUsedAll:
      return 1;
    default:
      return BaseObjectProc(message, port, data);
  }
}

// Gives the symbol's size in 1/256 point and, on request, in port pixels; the result is the
// character's low byte. A null record yields a zero size and leaves the pixels untouched.
int16_t MeasureSymbol(const ObjectRecord* record, GrafPtr port, LPoint* size, Point* pixels) {
  LPoint measured{};
  if (!record) {
    if (size) *size = measured;
    return 0;
  }
  const TextStyle s = StyleOf(record);
  const int32_t dpi = ScreenDpi();
  if (s.styleFlags & kCustomSymbol) {
    // Size 10 at 96 dpi gives 10 * 256 * 72 / 96 = 1920, or 7.5 points a side.
    const int32_t side = int32_t(int64_t(int8_t(s.size)) * 256 * 72 / dpi);
    measured = LPoint{side, side};
  } else {
    char16_t face[kFontNameChars + 1] = {};
    GetFontNameForNumber(s.font, face);
    const pwgdiplus::FontFamily family(reinterpret_cast<const WCHAR*>(face));
    const pwgdiplus::Font font(&family, float(std::max<int>(s.size, 1)), pwgdiplus::FontStyleRegular,
                               pwgdiplus::UnitPoint);
    // Nothing is drawn on this one-pixel image; it only provides a graphics object to measure
    // with.
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    pwgdiplus::Graphics g(&image);
    const WCHAR text[2] = {WCHAR(ShownSymbolCharacter(s.font, SymbolCharacter(s))), 0};
    pwgdiplus::RectF box;
    g.MeasureString(text, 1, &font, pwgdiplus::RectF(0, 0, 1000, 1000), pwgdiplus::StringFormat::GenericTypographic(),
                    &box);
    // The measured box is cut to whole pixels before scaling: a height of 13.8 counts as 13 and
    // gives 2496 at 96 dpi.
    measured = LPoint{int32_t(int64_t(int32_t(box.Height)) * 256 * 72 / dpi),
                      int32_t(int64_t(int32_t(box.Width)) * 256 * 72 / dpi)};
  }
  if (size) *size = measured;
  if (pixels) *pixels = Point{int16_t(LToPix(port, measured.v)), int16_t(LToPix(port, measured.h))};
  return int16_t(SymbolCharacter(s) & 0xFF);
}

// ---- the symbol series kind ----

uint32_t ReadSymbolEntries(Handle points, std::vector<SymbolEntry>* out) {
  out->clear();
  if (!points || !*points) return 0;
  const Size size = pwml_GetHandleSize(points);
  if (size < kSymbolSeriesHeaderSize) return 0;
  const char* p = *points;
  const uint32_t flags = GetU32LE(p);
  // The count follows from the size; bytes too few for a whole entry at the end are ignored.
  const int32_t n = int32_t((size - kSymbolSeriesHeaderSize) / kSymbolEntrySize);
  out->reserve(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    const char* e = p + kSymbolSeriesHeaderSize + int64_t(i) * kSymbolEntrySize;
    out->push_back(SymbolEntry{GetI16LE(e), GetI16LE(e + kSymbolEntryIdAt), GetI16LE(e + kSymbolEntrySeriesAt),
                               GetI16LE(e + kSymbolEntryPointAt),
                               LPoint{GetI32LE(e + kSymbolEntryVAt), GetI32LE(e + kSymbolEntryHAt)}});
  }
  return flags;
}

namespace {

Handle PointsOf(const ObjectRecord* r) { return r ? FromSlot<char*>(r->data) : nullptr; }

// Halves are rounded down, so an odd size loses one unit: 5 reaches 2 to each side.
LRect PointRect(LPoint at, LPoint size) {
  const int32_t hv = size.v / 2, hh = size.h / 2;
  return LRect{at.v - hv, at.h - hh, at.v + hv, at.h + hh};
}

// The symbol attributes of one point: the series' settings record, or with own settings the
// point's, keeping the series' font, size, face, alignment and style flags. False when a point's
// own record cannot be read.
// A series' record is read once for its run of points: it is the same for each, and reading it
// (its defaults made anew when it is absent) costs more than drawing the symbol.
struct SeriesSettings {
  bool valid = false;
  int16_t id = 0, series = 0;
  bool read = false;
  uint8_t record[kSettingsRecordSize] = {};
};

// Expects attributes to carry over from the previous point: when the series record cannot be read,
// they still hold the series' font, size, face, alignment and flags, which each point's own
// settings take over below.
bool PointAttributes(const SymbolEntry& entry, bool ownSettings, uint8_t attributes[32], SeriesSettings* last) {
  const auto read = GetChartUtilityServices().getChartRecord;
  // Without a record reader the attributes stay as given, which is good enough unless points have
  // their own settings.
  if (!read) return !ownSettings;
  if (!last->valid || last->id != entry.id || last->series != entry.series) {
    std::memset(last->record, 0, sizeof last->record);
    // A positive answer means failure. It is remembered too, so a failed read is not tried again
    // for the rest of the run.
    last->read = read(entry.id, entry.series, 0, last->record, int32_t(sizeof last->record)) <= 0;
    last->id = entry.id;
    last->series = entry.series;
    last->valid = true;
  }
  // Restores the series' settings, since the previous point may have left its own in attributes.
  if (last->read) std::memcpy(attributes, last->record, 32);
  if (!ownSettings) return true;
  uint8_t own[kSettingsRecordSize] = {};
  if (read(entry.id, entry.series, entry.point, own, int32_t(sizeof own)) > 0) return false;
  TextStyle mine, master;
  std::memcpy(&mine, own, sizeof mine);
  std::memcpy(&master, attributes, sizeof master);
  // Size and font must stay the series' own, because DrawSymbolSeries measures once for all the
  // points.
  mine.font = master.font;
  mine.size = master.size;
  mine.face = master.face;
  mine.align = master.align;
  mine.styleFlags = master.styleFlags;
  std::memcpy(attributes, &mine, sizeof mine);
  return true;
}

// A symbol drawn as text with nothing before or after it: not dragged, not a pictograph, no shadow.
bool PlainOnScreen(const ObjectRecord& r) {
  return !(r.flags & kObjFindMode) && !IsCustomSymbol(&r) && !StyleOf(&r).textShadowOn;
}

// Each point through the symbol kind with a temporary record. A point whose own settings cannot
// be read ends the series; the page goes on drawing.
int16_t DrawSymbolSeries(GrafPtr port, const ObjectRecord* record, int16_t message, const ElementData* caller) {
  if (!record) return 0;
  std::vector<SymbolEntry> entries;
  const uint32_t flags = ReadSymbolEntries(PointsOf(record), &entries);
  if (entries.empty()) return 1;
  ObjectRecord temp;
  std::memcpy(&temp, record, sizeof temp);
  // The temporary record stands for one symbol and must not name the series' point handle.
  temp.data = 0;
  if (message == kObjMsgPostScript) temp.trackState = 0;
  if (message == kObjMsgPDF && caller) temp.trackState = caller->words[0];
  LPoint size{};
  MeasureSymbol(&temp, port, &size, nullptr);
  // Half the larger dimension gives a square around each point: a size of 1920 by 1200 gives 960
  // each way.
  const int32_t d = std::max(size.h / 2, size.v / 2);
  // A page's drawing of an area draws the symbols that meet it, as it draws the objects that do;
  // a series drawn by itself (outside that walk) draws every symbol.
  const LRect area = gDrawingLRect;
  // Clipping needs all three: a draw message, a walk that does not ask for every object, and a
  // list being drawn. Output and font messages visit every point.
  const bool clipped = message == kObjMsgDraw && !gDrawEveryObject && GetListBeingDrawn() != nullptr;
  uint32_t walked = 0;
  SeriesSettings settings;
  // Plain symbols drawn on the screen go through one device, which makes what stays the same from
  // point to point once; it gives the graphics its state back before anything else draws.
  std::unique_ptr<pwkinds::ScreenDevice> run;
  for (const SymbolEntry& entry : entries) {
    // The series and its points are copies here: nothing the wait's window lets run moves them.
    if (++walked % 256 == 0) {
      run.reset();
      pwlongstep::Poll();
    }
    temp.bounds = LRect{entry.position.v - d, entry.position.h - d, entry.position.v + d, entry.position.h + d};
    if (clipped && !LRectsIntersectMargin(&temp.bounds, &area)) continue;
    temp.geometry = temp.bounds;
    temp.origin = entry.position;
    if (!PointAttributes(entry, (flags & kSymbolSeriesOwnSettings) != 0, temp.attributes, &settings)) break;
    // Three routes: plain symbols share the run's device, other screen symbols go through the
    // symbol kind with the bare record, and output and font messages go through it with an element
    // block.
    if (message == kObjMsgDraw && PlainOnScreen(temp)) {
      if (!run) run = std::make_unique<pwkinds::ScreenDevice>(port, gCurrentGraphics);
      const TextStyle style = StyleOf(&temp);
      run->SeriesSymbol(&temp, uint16_t(SymbolCharacter(style) & 0xFF), Blended(style));
    } else if (message == kObjMsgDraw) {
      // The shared device must release the graphics before the symbol kind opens a device of its
      // own; the next plain symbol makes a new one.
      run.reset();
      SymbolObjectProc(message, port, &temp);
    } else {
      ElementData block{};
      block.record = &temp;
      if (message == kObjMsgPDF && caller) block.words[0] = caller->words[0];
      if (message == kObjMsgFontsUsed && caller) block.word = caller->word;
      SymbolObjectProc(message, port, &block);
    }
    ResetForeBackColors();
  }
  return 1;
}

// The first point whose symbol rectangle holds the point: its 1-based number, 0 for none.
int32_t HitPoint(GrafPtr port, const ObjectRecord* r, LPoint at) {
  std::vector<SymbolEntry> entries;
  const uint32_t flags = ReadSymbolEntries(PointsOf(r), &entries);
  LPoint size{};
  MeasureSymbol(r, port, &size, nullptr);
  if (flags & kSymbolSeriesShadow) {
    size.v += kShadowHitGrowth;
    size.h += kShadowHitGrowth;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const LRect b = PointRect(entries[i].position, size);
    if (at.v >= b.top && at.v <= b.bottom && at.h >= b.left && at.h <= b.right) return int32_t(i + 1);
  }
  return 0;
}

int16_t HitTestSeries(GrafPtr port, ElementData* e) {
  if (!e || !e->record) return 0;
  const int32_t hit = HitPoint(port, e->record, LPoint{e->words[1], e->words[2]});
  // Measuring may have moved the list.
  ObjectRecord* r = e->list && e->index >= 0 ? ObjectRecordAt(e->list, e->index) : e->record;
  if (r) {
    e->record = r;
    // The number is kept for HiliteSeries and HitSelectedPoint; a miss stores 0 and so clears the
    // last hit.
    r->data2 = uint32_t(hit);
  }
  return hit ? 1 : 0;
}

// Answers whether a point was hit, and separately sets word to 1 when that point is already
// selected.
int16_t HitSelectedPoint(GrafPtr port, ElementData* e) {
  const int16_t answer = HitTestSeries(port, e);
  e->word = 0;
  if (!answer) return 0;
  std::vector<SymbolEntry> entries;
  ReadSymbolEntries(PointsOf(e->record), &entries);
  // Numbers start at 1 and entries at 0: hit 3 looks at entries[2].
  const uint32_t hit = e->record->data2;
  if (hit >= 1 && hit <= entries.size() && (entries[hit - 1].flags & kEntrySelected)) e->word = 1;
  return answer;
}

// Writes into the live handle, as callers hold only copies of the entries. An index whose entry
// would run past the handle's end is ignored.
void SetEntryFlags(Handle points, size_t index, int16_t flags) {
  if (!points || !*points) return;
  const int64_t at = kSymbolSeriesHeaderSize + int64_t(index) * kSymbolEntrySize;
  if (at + kSymbolEntrySize > pwml_GetHandleSize(points)) return;
  PutU16LE(*points + at, uint16_t(flags));
}

// Message 49: the hit point alone with object flag 4, else every point, selected and handled.
int16_t HiliteSeries(GrafPtr port, ElementData* e, bool select) {
  if (!e || !e->record) return 0;
  // The record is copied because measuring may move the list; its data slot still names the live
  // handle, so the flags set below last.
  const ObjectRecord copy = *e->record;
  std::vector<SymbolEntry> entries;
  ReadSymbolEntries(PointsOf(&copy), &entries);
  LPoint size{};
  MeasureSymbol(&copy, port, &size, nullptr);
  Handle points = PointsOf(&copy);
  const uint32_t hit = copy.data2;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (select) {
      // A stored hit of 0 matches no point, so then nothing is selected.
      if ((copy.flags & kObjOnlyHitPoint) && hit != i + 1) continue;
      SetEntryFlags(points, i, int16_t(entries[i].flags | kEntrySelected));
    } else {
      // Unselecting visits only the points marked as selected, so handles are drawn just where a
      // selection was noted.
      if (!(entries[i].flags & kEntrySelected)) continue;
      SetEntryFlags(points, i, int16_t(entries[i].flags & ~kEntrySelected));
    }
    DrawSideHandles(port, PointRect(entries[i].position, size));
  }
  return 1;
}

// The base kind deals with the record first; the points are then shifted in place by the drag
// distance. Without tracking data or a list only the base step happens, and its answer is returned
// either way.
int16_t MoveSeries(GrafPtr port, ReshapeBlock* b) {
  const int16_t answer = BaseObjectProc(kObjMsgMove, port, b);
  if (!b || !b->track || !b->list) return answer;
  const auto* td = static_cast<const TrackData*>(b->track);
  const LPoint current = td->current, anchor = td->anchor;
  // From an anchor at v 1000, h 2000 to a current point at v 1256, h 1744, each point moves down
  // 256 and left 256.
  const int32_t dv = current.v - anchor.v, dh = current.h - anchor.h;
  const ObjectRecord* r = ObjectRecordAt(b->list, b->index);
  Handle points = PointsOf(r);
  if (!points || !*points) return answer;
  const Size size = pwml_GetHandleSize(points);
  for (int64_t at = kSymbolSeriesHeaderSize; at + kSymbolEntrySize <= size; at += kSymbolEntrySize) {
    char* entry = *points + at;
    PutU32LE(entry + kSymbolEntryVAt, uint32_t(GetI32LE(entry + kSymbolEntryVAt) + dv));
    PutU32LE(entry + kSymbolEntryHAt, uint32_t(GetI32LE(entry + kSymbolEntryHAt) + dh));
  }
  return answer;
}

// The record an element names, copied: the list may move while the points are drawn.
bool CopyOfElement(void* data, ObjectRecord* copy) {
  const ObjectRecord* r = ElementRecord(data);
  if (!r) return false;
  std::memcpy(copy, r, sizeof *copy);
  return true;
}

}  // namespace

int16_t SymbolSeriesObjectProc(int16_t message, GrafPtr port, void* data) {
  // Valid only for messages that bring an element block; drawing, moving and style changes cast
  // data anew or pass it on.
  auto* e = static_cast<ElementData*>(data);
  ObjectRecord copy;
  switch (message) {
    case kObjMsgSetTextStyle:
      // The change lands in the series record's attributes; the entries hold no style.
      return SymbolObjectProc(message, port, data);
    case kObjMsgDraw: {
      const auto* r = static_cast<const ObjectRecord*>(data);
      if (!r) return 0;
      // Drawn from a copy, since the list may move while the points are drawn.
      std::memcpy(&copy, r, sizeof copy);
      return DrawSymbolSeries(port, &copy, message, nullptr);
    }
    case kObjMsgHilite:
      return HiliteSeries(port, e, true);
    case kObjMsgUnhilite:
      return HiliteSeries(port, e, false);
    case kObjMsgPostScript:
    case kObjMsgPDF:
    case kObjMsgFontsUsed:
    case kObjMsgFontsUsedAll:
      if (!CopyOfElement(data, &copy)) return 0;
      return DrawSymbolSeries(port, &copy, message, e);
    case kObjMsgMove:
      return MoveSeries(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgRemapFonts:
      // A series without points has nothing to remap and answers 1.
      return PointsOf(ElementRecord(data)) ? SymbolObjectProc(message, port, data) : 1;
    case kObjMsgHitTest:
      return HitTestSeries(port, e);
    case kObjMsgSymbolSeries:
      return HitSelectedPoint(port, e);
    default:
      return BaseObjectProc(message, port, data);
  }
}
