/*
 * Imports an EPS file as a page object and then draws, prints, moves, resizes and hit tests it.
 * The importer finds the bounding box in the header comments, then stores preview and PostScript
 * in one handle, preview first, with the preview's length in data2. The record keeps two
 * rectangles: geometry holds the file's own box and bounds the place on the page. Code shared with
 * other kinds works on geometry, so reshaping, hit testing and path building put bounds in its
 * place for a while. Screen and PostScript output share one painter.
 */
#include "objects/kinds/epsf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/font_list.h"
#include "core/pwmessages.h"
#include "model/shared_routines.h"
#include "core/utilities.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "objects/hit_test.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/picture_services.h"
#include "objects/kinds/shape_helpers.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/track_data.h"
#include "platform/bytes.h"

using namespace pwgdiplus;

namespace {

constexpr int32_t kPointUnits = 256;
// 72 points of 256 units, 18432 in all: a new object starts one inch from the top and left before
// staggering.
constexpr int32_t kPastePoint = 72 * kPointUnits;
constexpr uint8_t kDosEpsMagic[4] = {0xC6, 0xD3, 0xD0, 0xC5};
// The magic as DOS-format files hold it, with their offsets least significant byte first.
constexpr uint8_t kDosEpsFileMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
// The four magic bytes and the two 4-byte fields read after them, the section's offset and length.
constexpr int32_t kDosHeaderBytes = 12;
// The font comment is read for names alone, so one fixed size is reported for every font found.
constexpr int16_t kDocumentFontSize = 12;
constexpr uint16_t kDocumentFontWord = 1;

Handle DataOf(const ObjectRecord* r) { return r ? pwbytes::FromSlot<char*>(r->data) : nullptr; }
// The preview's byte count, which is also where the PostScript begins in the data handle; 0 when
// there is no preview.
int32_t PreviewLength(const ObjectRecord* r) { return r ? int32_t(r->data2) : 0; }

// ---- header scan ----

// Moves the PostScript section of a DOS-format file to the start and cuts the data to it.
void TakeDosSection(Handle text) {
  const int32_t size = int32_t(pwml_GetHandleSize(text));
  if (size < kDosHeaderBytes) return;
  const auto* p = reinterpret_cast<const uint8_t*>(*text);
  uint32_t offset = 0, length = 0;
  // The byte order of the magic tells how to read the two fields after it: this one goes with most
  // significant byte first, the other with least significant first.
  if (std::memcmp(p, kDosEpsMagic, 4) == 0) {
    offset = pwbytes::GetU32BE(p + 4);
    length = pwbytes::GetU32BE(p + 8);
  } else if (std::memcmp(p, kDosEpsFileMagic, 4) == 0) {
    offset = pwbytes::GetU32LE(p + 4);
    length = pwbytes::GetU32LE(p + 8);
  } else {
    return;
  }
  // A section that does not lie inside the data is left alone: there is then no box.
  if (offset > uint32_t(size) || length > uint32_t(size) - offset) return;
  // Source and target may overlap, hence memmove. With offset 30 and length 1000, bytes 30 to 1029
  // move to the start and the handle shrinks to 1000 bytes. The cut comes last, since shrinking
  // first could lose the section's end.
  std::memmove(*text, *text + offset, length);
  pwml_SetHandleSize(text, Size(length));
}

// Records where each line starts, taking CR, LF or CR LF as one line end: "%!" CR LF "%%B" gives
// starts 0 and 4. Lines beyond kEPSMaxLines are not recorded, so the header scan does not see
// them.
void BuildLineTable(const char* t, int32_t size, EPSScanState* s) {
  s->lineCount = 0;
  int32_t i = 0;
  while (i < size && s->lineCount < kEPSMaxLines) {
    s->lineStarts[s->lineCount++] = i;
    while (i < size && t[i] != '\r' && t[i] != '\n') ++i;
    if (i < size && t[i] == '\r') ++i;
    if (i < size && t[i] == '\n' && i > 0 && t[i - 1] == '\r') ++i;
    else if (i < size && t[i] == '\n') ++i;
  }
}

// The keyword of a line: LF, "%" and blanks skipped, then letters and digits up to the first
// other character after the first one taken (a ":" before any stops it). The rest starts after it.
std::string LineKeyword(const char* t, int32_t start, int32_t end, int32_t* rest) {
  // For "%%BoundingBox: 0 0 72 72" the word is "BoundingBox" and the rest starts at index 13, on
  // the colon, which ReadBox then removes.
  int32_t i = start;
  while (i < end && (t[i] == '\n' || t[i] == '%' || t[i] == ' ' || t[i] == '\t')) ++i;
  std::string word;
  while (i < end && t[i] != ':') {
    if (std::isalnum(static_cast<unsigned char>(t[i]))) word += t[i];
    else if (!word.empty()) break;
    ++i;
  }
  *rest = i;
  return word;
}

// Compares without regard to case and only over the keyword's length, so a longer word that begins
// with it matches too.
bool KeywordIs(const std::string& word, const char* keyword) {
  const size_t n = std::strlen(keyword);
  if (word.size() < n) return false;
  for (size_t k = 0; k < n; ++k)
    if (std::tolower(static_cast<unsigned char>(word[k])) != std::tolower(static_cast<unsigned char>(keyword[k])))
      return false;
  return true;
}

// Returns false, leaving the scan state untouched, unless four numbers follow, so a line with
// "(atend)" in place of numbers does not count as a box.
bool ReadBox(const char* t, int32_t from, int32_t end, EPSScanState* s) {
  std::string rest(t + from, t + end);
  if (!rest.empty() && rest[0] == ':') rest.erase(0, 1);
  double llx = 0, lly = 0, urx = 0, ury = 0;
  if (std::sscanf(rest.c_str(), "%lf %lf %lf %lf", &llx, &lly, &urx, &ury) != 4) return false;
  // The file gives points, and DoubleToLCoord is handed screen pixels: at 96 dpi a coordinate of
  // 72 becomes 96 before the conversion.
  const double sx = double(GetScreenDpiX()) / 72.0, sy = double(GetScreenDpiY()) / 72.0;
  llx *= sx, urx *= sx, lly *= sy, ury *= sy;
  const int32_t l = DoubleToLCoord(&llx), b = DoubleToLCoord(&lly), r = DoubleToLCoord(&urx), t2 = DoubleToLCoord(&ury);
  // Empty and inverted boxes are refused, so an accepted box has a width and height above zero.
  if (r - l <= 0 || t2 - b <= 0) return false;
  s->llx = l, s->lly = b, s->urx = r, s->ury = t2;
  s->width = r - l;
  s->height = t2 - b;
  // LPoint takes the vertical coordinate first, hence bottom before left.
  s->origin = LPoint{b, l};
  return true;
}

// ---- screen ----

Rect BoundsLocalRect(const ObjectRecord* r) {
  // GetObjectLocalRect is given a copy whose geometry is the drawn bounds, so the caller's record
  // keeps the file's box.
  ObjectRecord self;
  std::memcpy(&self, r, sizeof self);
  self.geometry = self.bounds;
  Point local[2];
  GetObjectLocalRect(&self, local);
  return Rect{local[0].v, local[0].h, local[1].v, local[1].h};
}

// ---- screen and PostScript ----

bool PaintEPSF(pwkinds::PageDevice& d, GrafPtr, const ObjectRecord* r) {
  d.PlacedEPS("EPS", r, DataOf(r), PreviewLength(r));
  return true;
}

// The file is placed whatever the attributes say, with none of their effects.
constexpr DeviceForm kEPSFForm{.postScriptAlways = true, .withoutEffects = true};

int16_t DrawEPSF(GrafPtr port, ObjectRecord* source) {
  if (!source || !port) return 0;
  return PaintThroughDevice(kObjMsgDraw, port, source, PaintEPSF, kEPSFForm);
}

int16_t EmitEPSF(GrafPtr port, ElementData* e) {
  return PaintThroughDevice(kObjMsgPostScript, port, e, PaintEPSF, kEPSFForm);
}

// ---- fonts ----

int16_t NoteDocumentFonts(ElementData* e) {
  const ObjectRecord* r = pwkinds::ElementRecord(e);
  if (!r) return 1;
  char names[kEPSMaxDocumentFonts][64];
  // The preview's length is passed so that the search starts at the PostScript and does not read
  // preview bytes as text.
  const int n = CollectEPSDocumentFonts(DataOf(r), PreviewLength(r), names);
  for (int i = 0; i < n; ++i) {
    // The lookup takes a Pascal string: a length byte, then at most 63 characters without a
    // closing zero.
    uint8_t pname[64];
    const size_t len = std::min<size_t>(63, std::strlen(names[i]));
    pname[0] = uint8_t(len);
    std::memcpy(pname + 1, names[i], len);
    int16_t number = 0;
    uint8_t face = 0;
    // A name the lookup does not find is passed over, and the message still answers 1.
    if (PictureFindFontByPSName(pname, &number, &face)) NoteFontUsed(number, face, kDocumentFontSize, kDocumentFontWord);
  }
  return 1;
}

// ---- reshaping ----

int16_t MoveBounds(ReshapeBlock* b) {
  auto* td = b ? static_cast<TrackData*>(b->track) : nullptr;
  ObjectRecord* r = td ? ObjectRecordAt(b->list, b->index) : nullptr;
  if (!r) return 0;
  // The shift is the mouse's way from the anchor: from h 100, v 200 to h 150, v 180 moves the
  // bounds 50 right and 20 up. The file's box stays as it was.
  OffsetLRect(&r->bounds, td->current.h - td->anchor.h, td->current.v - td->anchor.v);
  return 1;
}

int16_t EndResize(GrafPtr port, ReshapeBlock* b) {
  auto* td = b ? static_cast<TrackData*>(b->track) : nullptr;
  ObjectRecord* r = td ? ObjectRecordAt(b->list, b->index) : nullptr;
  if (!r) return 0;
  const LRect old = r->bounds;
  LRect now = td->element.geometry;
  // Dragging a side past the opposite one leaves the tracked rectangle inverted, so it is put in
  // order before it becomes the new bounds.
  NormalizeLRect(&now);
  r->bounds = now;
  // Both areas need redrawing: the old one to erase the picture there, the new one to show it.
  InvalLRectMargin(port, &old);
  InvalLRectMargin(port, &now);
  return 1;
}

int16_t ResizeAsMember(ReshapeBlock* b) {
  auto* td = b ? static_cast<TrackData*>(b->track) : nullptr;
  ObjectRecord* r = td ? ObjectRecordAt(b->list, b->index) : nullptr;
  if (!r) return 0;
  MapBoundsToTrack(r, td);
  return 1;
}

int16_t SnapBounds(GrafPtr port, ObjectRecord* r) {
  if (!r) return 0;
  // Works on a copy, since the invalidation gets a pointer and must not be given the record's own
  // rectangle.
  LRect area = r->bounds;
  InvalLRectMargin(port, &area);
  LPoint a{area.top, area.left}, z{area.bottom, area.right};
  // The two corners snap independently, so the size can change along with the position.
  SnapPointToGrid(port, &a);
  SnapPointToGrid(port, &z);
  r->bounds = LRect{a.v, a.h, z.v, z.h};
  area = r->bounds;
  InvalLRectMargin(port, &area);
  return 1;
}

// The drawn bounds are the shape a reshape tracks: the geometry holds the file's box.
int16_t BeginReshape(GrafPtr port, void* data) {
  // Must run before the assignment below, which replaces the geometry in the track data. EndResize
  // later reads the tracked rectangle from that same field and stores it as bounds.
  const int16_t result = BeginPictureReshape(port, data);
  auto* b = static_cast<ReshapeBlock*>(data);
  auto* td = b ? static_cast<TrackData*>(b->track) : nullptr;
  if (const ObjectRecord* r = td ? ObjectRecordAt(b->list, b->index) : nullptr) td->element.geometry = r->bounds;
  return result;
}

int16_t HitTest(GrafPtr port, ElementData* e) {
  ObjectRecord* r = pwkinds::ElementRecord(e);
  if (!r) return 0;
  const LRect geometry = r->geometry;
  // The path test looks at geometry, so the drawn bounds stand in for it during the call.
  r->geometry = r->bounds;
  const int16_t hit = HitTestObjectPath(port, e);
  // The record is looked up again because the test may have moved the object list. Without this
  // step the file's box would be lost for good.
  if ((r = pwkinds::ElementRecord(e))) r->geometry = geometry;
  return hit;
}

}  // namespace

// Changes the handle as well as reading it: a DOS-format file is cut down to its PostScript
// section and stays so, even when no box is found. True means that a usable box was read into the
// state.
bool ReadEPSHeader(Handle text, EPSScanState* s) {
  if (!s || !IsValidHandle(text)) return false;
  *s = EPSScanState{};
  s->text = text;
  TakeDosSection(text);
  const int32_t size = int32_t(pwml_GetHandleSize(text));
  s->lastIndex = size - 1;
  // After the cut the data must begin with "%!"; anything else is not taken as PostScript and
  // yields no box.
  if (size < 2 || (*text)[0] != '%' || (*text)[1] != '!') return false;
  // A copy: nothing below allocates, but the scan works on plain bytes.
  const std::vector<char> t(*text, *text + size);
  BuildLineTable(t.data(), size, s);
  bool found = false;
  // Starts at the second line, because the first is the "%!" line just checked.
  for (int line = 1; line < s->lineCount; ++line) {
    const int32_t start = s->lineStarts[line];
    int32_t end = start;
    while (end < size && t[size_t(end)] != '\r' && t[size_t(end)] != '\n') ++end;
    int32_t rest = start;
    const std::string word = LineKeyword(t.data(), start, end, &rest);
    if (KeywordIs(word, "BoundingBox")) {
      // Read into a copy, so a bad line cannot spoil an earlier good box. The scan goes on after a
      // success, so with two valid boxes in the header the later one wins.
      EPSScanState box = *s;
      if (ReadBox(t.data(), rest, end, &box)) {
        *s = box;
        found = true;
      }
    } else if (KeywordIs(word, "EndComments")) {
      // The header comments end here, and the lines of the body are not searched.
      break;
    }
  }
  return found;
}

// Returns how many names were stored, 0 when the comment is missing. Fonts listed twice are stored
// twice.
int CollectEPSDocumentFonts(Handle data, int32_t previewLength, char names[kEPSMaxDocumentFonts][64]) {
  if (!IsValidHandle(data)) return 0;
  const int32_t size = int32_t(pwml_GetHandleSize(data));
  // Leaves at least one byte of PostScript, which the replacement of the last byte below relies
  // on.
  if (previewLength < 0 || previewLength >= size) return 0;
  // The scan's copy ends in 0 in place of the last byte, as the scan of the handle would.
  std::string t(*data + previewLength, *data + size);
  t.back() = '\0';
  const char* const key = "%%DocumentFonts:";
  const size_t at = t.find(key);
  if (at == std::string::npos) return 0;
  int count = 0;
  // Gives the line's text without its end and sets next past the whole run of line ends, so blank
  // lines between the comment and its continuation are skipped.
  auto lineAt = [&](size_t from, size_t* next) {
    size_t end = from;
    while (end < t.size() && t[end] != '\r' && t[end] != '\n' && t[end] != '\0') ++end;
    *next = end;
    while (*next < t.size() && (t[*next] == '\r' || t[*next] == '\n')) ++*next;
    return t.substr(from, end - from);
  };
  auto take = [&](const std::string& line) {
    // Each name is cut at 63 characters to leave room for the closing zero in 64 bytes. The format
    // writes up to twelve names, so the array must have at least twelve rows. An empty line makes
    // sscanf return a negative count, and the loop then stores nothing.
    char scanned[kEPSMaxDocumentFonts][64] = {};
    const int got = std::sscanf(line.c_str(), "%63s %63s %63s %63s %63s %63s %63s %63s %63s %63s %63s %63s",
                                scanned[0], scanned[1], scanned[2], scanned[3], scanned[4], scanned[5], scanned[6],
                                scanned[7], scanned[8], scanned[9], scanned[10], scanned[11]);
    for (int i = 0; i < got && count < kEPSMaxDocumentFonts; ++i) std::strcpy(names[count++], scanned[i]);
  };
  size_t next = 0;
  take(lineAt(at + std::strlen(key), &next));
  // "%%+" lines directly after the comment continue its list; the first line of another sort ends
  // it, as does a full table.
  while (count < kEPSMaxDocumentFonts && next < t.size() && t.compare(next, 3, "%%+") == 0)
    take(lineAt(next + 3, &next));
  return count;
}

int16_t NewEPSFObject(GrafPtr port, Handle postScript, Handle preview, int16_t previewKind) {
  // The importer gives its handles over whatever comes of it: a failure leaves none behind.
  const auto fail = [&](Handle data, Handle other) -> int16_t {
    // The second handle is compared with the first so that one handle passed twice is not disposed
    // twice.
    if (IsValidHandle(data)) pwml_DisposeHandle(data);
    if (other && other != data && IsValidHandle(other)) pwml_DisposeHandle(other);
    return 0;
  };
  if (!port || !IsValidHandle(postScript)) return fail(postScript, preview);
  EPSScanState state;
  if (!ReadEPSHeader(postScript, &state)) {
    ErrorAlert(kNoBoundingBoxAlert);
    return fail(postScript, preview);
  }
  Handle data = postScript;
  int32_t previewLength = 0;
  if (preview) {
    // Measured before the append, as afterwards the handle's size covers both parts. A 500-byte
    // preview with 2000 bytes of PostScript gives length 500 and a handle of 2500 bytes.
    previewLength = int32_t(pwml_GetHandleSize(preview));
    if (AppendHandleData(preview, postScript) != 0) {
      ErrorAlert(kOutOfMemoryAlert);
      return fail(postScript, preview);
    }
    // The PostScript now lives at the end of the preview's handle, which the record takes over, so
    // the separate copy is given back.
    pwml_DisposeHandle(postScript);
    data = preview;
  }
  // The file's vertical axis is kept: top holds the lower y and bottom the upper one.
  const LRect box{state.lly, state.llx, state.ury, state.urx};
  int16_t index = -1;
  // A placeholder's record keeps its bounds and flags, so the picture takes its place on the page.
  // Only when there is none is a new record made, at the file's own size and selected.
  ObjectRecord* r = TakePlaceholderRecord(port, &index);
  if (!r) {
    LRect bounds{kPastePoint, kPastePoint, kPastePoint + state.height, kPastePoint + state.width};
    PictureStaggerPasteRect(port, &bounds, 0);
    Handle list = GetPortObjectList(port);
    index = list ? ObjectRecordAlloc(port, list) : int16_t(-1);
    r = ObjectRecordAt(list, index);
    // Any preview has been joined into data by now, so a single handle is left to dispose.
    if (!r) return fail(data, nullptr);
    r->bounds = bounds;
    r->flags = kObjSelected;
  }
  r->kind = kKindEPSF;
  r->proc = ObjectProcId(EPSFObjectProc);
  // From here the object owns the handle.
  r->data = pwbytes::ToSlot(data);
  r->data2 = uint32_t(previewLength);
  if (previewKind == kPreviewKindMetafile) r->flags |= kObjMetafilePreview;
  r->geometry = box;
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->fillPattern = 1;
  a->linePattern = 1;
  // Comes last, when the record is complete, so that a redraw finds the right procedure and data.
  InvalObject(port, index);
  return 1;
}

GraphicsPath* BuildEPSFPath(GrafPtr, const ObjectRecord* object, bool shift) {
  if (!object) return nullptr;
  Rect rc = BoundsLocalRect(object);
  // The size is worked out before left and top are cleared: left 40 and right 100 become 0 and 60.
  // The path is allocated here and passes to the caller.
  if (shift) {
    rc.right = int16_t(rc.right - rc.left);
    rc.bottom = int16_t(rc.bottom - rc.top);
    rc.left = rc.top = 0;
  }
  auto* path = new GraphicsPath(FillModeAlternate);
  path->AddRectangle(RectF(rc.left, rc.top, float(rc.right - rc.left), float(rc.bottom - rc.top)));
  return path;
}

int16_t EPSFObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
      return DrawEPSF(port, static_cast<ObjectRecord*>(data));
    case kObjMsgSetAttributes:
    // Answered without doing anything, so a change of attributes does not reach the base procedure
    // for this kind.
    case kObjMsgFontsUsedAll:
      return 1;
    case kObjMsgPostScript:
      return EmitEPSF(port, static_cast<ElementData*>(data));
    case kObjMsgFontsUsed:
      return NoteDocumentFonts(static_cast<ElementData*>(data));
    case kObjMsgMove:
      return MoveBounds(static_cast<ReshapeBlock*>(data));
    case kObjMsgBeginReshape:
      return BeginReshape(port, data);
    case kObjMsgEndReshape:
      return EndResize(port, static_cast<ReshapeBlock*>(data));
    case kObjMsgResize:
      return ResizeAsMember(static_cast<ReshapeBlock*>(data));
    case kObjMsgRefitBounds:
      return SnapBounds(port, static_cast<ObjectRecord*>(data));
    case kObjMsgHitTest:
      return HitTest(port, static_cast<ElementData*>(data));
    default:
      break;
  }
  return BaseObjectProc(message, port, data);
}
