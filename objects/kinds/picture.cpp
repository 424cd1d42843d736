/*
 * Turns a QuickDraw picture into an object on a page and answers the messages that object then
 * receives. An import goes through ImportPicture, which picks the position, and NewPictureObject,
 * which converts the picture or stores its handle in a record; from then on PictureObjectProc
 * draws, writes, deletes and reshapes it. The record owns the picture it stores, while a maker
 * that answers 0 leaves it with its caller. The makers answer a one-based number, so 0 can mean
 * failure. Makers share the placeholder index, which diverts a new picture into an existing
 * record.
 */
#include "objects/kinds/picture.h"

#include <algorithm>
#include <cstring>
#include <string>


#include "core/alerts.h"
#include "core/core_vars.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "objects/pict_objects.h"
#include "core/screen_dpi.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/picture_services.h"
#include "objects/kinds/shape_helpers.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/picto_fill.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"

using namespace pwgdiplus;

namespace {

// Object coordinates count 256 units to a point, so the paste position below, 72 points, is 18432
// units.
constexpr int32_t kPointUnits = 256;
constexpr int32_t kPastePoint = 72 * kPointUnits;
// A resolution above this is read as 16.16 fixed point: 6291456 is 96 << 16 and gives 96, while
// 300 is taken as it stands.
constexpr int32_t kFixedResolutionAbove = 1200;
constexpr int32_t kPrefsOptionWord = 4;
constexpr size_t kPictureHeaderBytes = 10;
constexpr int32_t kPlaceholderKindBias = 20;

// Zero-based record index in the port's object list; negative means that no placeholder is
// waiting. Nothing here resets it after use, so whoever sets it must set it back to -1.
int16_t gPlaceholderFillIndex = -1;

Handle DataOf(const ObjectRecord* r) { return r ? pwbytes::FromSlot<char*>(r->data) : nullptr; }

// A missing or too short preferences handle reads as no options set, which leaves picture
// conversion off.
uint32_t PrefsOptions() {
  Handle prefs = GetPrefsHandle();
  if (!IsValidHandle(prefs) || pwml_GetHandleSize(prefs) < kPrefsOptionWord + 4) return 0;
  return pwbytes::GetU32LE(*prefs + kPrefsOptionWord);
}

// ---- screen ----

bool PaintPicture(pwkinds::PageDevice& d, GrafPtr, const ObjectRecord* r);

// The frame is the rectangle kind's, drawn first.
int16_t DrawPictureObject(GrafPtr port, ObjectRecord* source) {
  if (!source) return 0;
  // A copy: the worlds made below may move the list the record lies in.
  ObjectRecord self;
  std::memcpy(&self, source, sizeof self);
  RectObjectProc(kObjMsgDraw, port, &self);
  // While it is dragged only its frame follows the mouse: the frame is drawn so that drawing it
  // again takes it away, the picture is not, and each step would leave a copy on the page.
  if (InFeedback(&self)) return 1;
  return PaintThroughDevice(kObjMsgDraw, port, &self, PaintPicture,
                            DeviceForm{.withoutEffects = true, .screenAnswersStatus = true});
}

// ---- PostScript and PDF ----

bool PaintPicture(pwkinds::PageDevice& d, GrafPtr, const ObjectRecord* r) {
  d.Picture("Picture", reinterpret_cast<PicHandle>(DataOf(r)), r);
  return true;
}

// A picture has neither fill, frame nor shadow of its own to write.
int16_t WritePicture(int16_t message, GrafPtr port, ElementData* e) {
  return PaintThroughDevice(message, port, e, PaintPicture,
                            DeviceForm{.postScriptAlways = true, .pdfAlways = true, .withoutEffects = true});
}

// The handle is read first and the slots cleared before the picture is killed, so that
// BaseObjectProc, which runs last, finds no pointer to a disposed picture in the record.
int16_t DeletePicture(GrafPtr port, ElementData* e) {
  ObjectRecord* r = pwkinds::ElementRecord(e);
  if (r) {
    PicHandle picture = reinterpret_cast<PicHandle>(DataOf(r));
    r->data = 0;
    // The list's own slot too, when the message carried a copy.
    if (e->list && e->index >= 0)
      if (ObjectRecord* slot = ObjectRecordAt(e->list, e->index)) slot->data = 0;
    if (picture) pwml_KillPicture(picture);
  }
  return BaseObjectProc(kObjMsgDelete, port, e);
}

// The record a maker fills: a new one, or the placeholder's. -1 when none.
int16_t TakeRecord(GrafPtr port, bool* fromPlaceholder) {
  *fromPlaceholder = false;
  int16_t index = -1;
  if (TakePlaceholderRecord(port, &index)) {
    *fromPlaceholder = true;
    return index;
  }
  Handle list = GetPortObjectList(port);
  return list ? ObjectRecordAlloc(port, list) : int16_t(-1);
}

// The selected frame, or with Shift the selection's first object; -1 for none.
int16_t ImportTarget(GrafPtr port) {
  // FindSelectedFrameObject answers a one-based number with 0 for none, hence the subtraction.
  if (const int16_t frame = FindSelectedFrameObject(port)) return int16_t(frame - 1);
  if (!(GetModifierKeys() & kModifierShift)) return -1;
  Handle selection = GetPortSelectionRecord(port);
  if (!selection || !*selection) return -1;
  const int16_t first = reinterpret_cast<const SelectionRecord*>(*selection)->editIndex;
  return ObjectRecordAt(GetPortObjectList(port), first) ? first : int16_t(-1);
}

}  // namespace

bool PictographBeingDrawn() { return gPictoColorIndex != -1; }

// Reads the frame from the picture's header, which is big-endian: after two skipped bytes come
// top, left, bottom and right. Bytes 01 E0 at offset 6 give a bottom of 480. The order of the
// numbers is not checked, so an empty frame passes as well.
bool GetPictureFrame(PicHandle picture, Rect* out) {
  Handle h = reinterpret_cast<Handle>(picture);
  if (!out || !IsValidHandle(h) || size_t(pwml_GetHandleSize(h)) < kPictureHeaderBytes) return false;
  const char* p = *h;
  *out = Rect{pwbytes::GetI16BE(p + 2), pwbytes::GetI16BE(p + 4), pwbytes::GetI16BE(p + 6), pwbytes::GetI16BE(p + 8)};
  return true;
}

// Draws into an offscreen world and copies the pixels out row by row, stretching the picture to
// the size asked for. A nil picture is no error: it yields the erased background.
int16_t RenderPictureImage(PicHandle picture, int width, int height, QImage* out) {
  if (!out) return paramErr;
  *out = QImage();
  // Rect holds 16-bit coordinates; a larger size would wrap when cast below.
  if (width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX) return paramErr;
  const Rect bounds{0, 0, int16_t(height), int16_t(width)};
  GWorldPtr world = nullptr;
  const QDErr made = pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &bounds, nullptr, nullptr, 0);
  if (made != noErr || !world) return made != noErr ? int16_t(made) : int16_t(memFullErr);
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  pwml_GetGWorld(&savedPort, &savedDevice);
  pwml_SetGWorld(world, nullptr);
  pwml_EraseRect(&bounds);
  if (picture) pwml_DrawPicture(picture, &bounds);
  // GDI may batch its drawing, so it must be finished before the pixel memory is read directly.
  GdiFlush();
  const PixMapHandle pm = pwml_GetGWorldPixMap(world);
  if (pm && *pm && pwml_LockPixels(pm)) {
    // The top bits of a PixMap's rowBytes are flags, not part of the row length.
    const int32_t rowBytes = (*pm)->rowBytes & 0x3FFF;
    const auto* row = pwbytes::FromSlot<uint8_t>((*pm)->baseAddr);
    // A row shorter than width * 4 bytes would make the copy read past its end.
    if (row && rowBytes >= width * 4) {
      QImage image(width, height, QImage::Format_RGB32);
      // The world's fourth byte is not the picture's: the image is opaque, as its format says, so
      // that a surface with transparency takes its colours too.
      for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::memcpy(line, row + size_t(y) * rowBytes, size_t(width) * 4);
        for (int x = 0; x < width; ++x) line[x] |= 0xFF000000u;
      }
      *out = image;
    }
    pwml_UnlockPixels(pm);
  }
  // The caller's port comes back before the world goes, so that the current port is never a
  // disposed one.
  pwml_SetGWorld(savedPort, savedDevice);
  pwml_DisposeGWorld(world);
  // An image still null here means that the pixels could not be locked or had no usable rows; it
  // is reported as lack of memory.
  return out->isNull() ? int16_t(memFullErr) : int16_t(noErr);
}

void SetPlaceholderFillIndex(int16_t index) { gPlaceholderFillIndex = index; }

int16_t PlaceholderFillIndex() { return gPlaceholderFillIndex; }

// The index is written on success alone. A deleted record, marked as a free slot, is refused, and
// TakeRecord then allocates a new one.
ObjectRecord* TakePlaceholderRecord(GrafPtr port, int16_t* index) {
  if (gPlaceholderFillIndex < 0) return nullptr;
  ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), gPlaceholderFillIndex);
  if (!r || r->kind == kKindFreeSlot) return nullptr;
  r->flags |= kObjFromPlaceholder;
  // Must happen while the record still has its old kind: NewPictureObject overwrites that right
  // after taking the record.
  reinterpret_cast<uint8_t*>(r)[kReferenceWordOffset] = uint8_t(r->kind - kPlaceholderKindBias);
  if (index) *index = gPlaceholderFillIndex;
  return r;
}

// Answers the record's number, or 1 after a conversion, when the number names no particular
// object. On 0 the picture is still the caller's to kill.
int16_t NewPictureObject(GrafPtr port, PicHandle picture, const Point* at) {
  Rect frame{};
  if (!port || !GetPictureFrame(picture, &frame)) return 0;
  const bool placeholder = gPlaceholderFillIndex >= 0;
  // A waiting placeholder rules out conversion, since the picture is to go into that one record.
  if ((PrefsOptions() & kPrefsConvertPictures) && !placeholder) {
    if (ConvertPictToObjects(port, picture, nullptr) == 0) {
      // Its objects carry all the picture gave: nothing keeps the picture itself.
      pwml_KillPicture(picture);
      return 1;
    }
    ErrorAlert(kConvertPictureAlert);
  }
  const int32_t dpi = std::max<int32_t>(1, GetScreenDpiX());
  // Pixels become whole points first, then units: 480 pixels at 96 dpi are 360 points, or 92160
  // units.
  const int32_t width = (int32_t(frame.right) - frame.left) * 72 / dpi;
  const int32_t height = (int32_t(frame.bottom) - frame.top) * 72 / dpi;
  LRect rect{0, 0, height * kPointUnits, width * kPointUnits};
  if (!placeholder) {
    if (at) {
      OffsetLRect(&rect, at->h * kPointUnits, at->v * kPointUnits);
    } else {
      OffsetLRect(&rect, kPastePoint, kPastePoint);
      PictureStaggerPasteRect(port, &rect, 0);
    }
  }
  bool fromPlaceholder = false;
  const int16_t index = TakeRecord(port, &fromPlaceholder);
  // Looked up only now, because allocating may move the list; an index of -1 has to come back as
  // nil.
  ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), index);
  if (!r) return 0;
  r->kind = kKindImage;
  r->proc = ObjectProcId(PictureObjectProc);
  r->data = pwbytes::ToSlot(reinterpret_cast<Handle>(picture));
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->fillPattern = 1;
  a->linePattern = 1;
  a->lineWidth = 0;
  // A placeholder keeps its own bounds, geometry and flags, so the picture takes on the
  // placeholder's size.
  if (!fromPlaceholder) {
    r->bounds = r->geometry = rect;
    r->flags = kObjSelected;
  }
  InvalObject(port, index);
  return int16_t(index + 1);
}

// Takes over the picture in every case: it ends up in a record, converted or killed, and the
// caller must not use it to clean up after a 0.
int16_t ImportPicture(GrafPtr port, PicHandle picture, const Point* at, int32_t resolution) {
  const int16_t target = port ? ImportTarget(port) : int16_t(-1);
  if (target >= 0) {
    const ObjectRecord* t = ObjectRecordAt(GetPortObjectList(port), target);
    // Units go back to whole points, as NewPictureObject expects: 18432 becomes 72. On this path
    // the resolution is not applied.
    const Point corner{int16_t(t->bounds.top / kPointUnits), int16_t(t->bounds.left / kPointUnits)};
    const int16_t made = NewPictureObject(port, picture, &corner);
    if (!made) pwml_KillPicture(picture);
    return made;
  }
  const int16_t made = NewPictureObject(port, picture, at);
  if (!made) {
    if (picture) pwml_KillPicture(picture);
    return 0;
  }
  ObjectRecord* r = ObjectRecordAt(GetPortObjectList(port), int16_t(made - 1));
  // A converted picture left no picture object to scale.
  if (!r || r->kind != kKindImage || DataOf(r) != reinterpret_cast<Handle>(picture)) return made;
  const int32_t dpi = resolution > kFixedResolutionAbove ? resolution >> 16 : resolution;
  if (dpi <= 0) return made;  // no resolution to scale by
  // The bounds were computed at screen resolution; this corrects them to the picture's own. A
  // 300-pixel width at 96 dpi is 57600 units; for a 300 dpi picture the factor 0.32 makes it
  // 18432, one inch.
  const double scale = double(GetScreenDpiX()) / double(dpi);
  LRect b = r->bounds;
  // Measured before the corner is moved onto the page, so that clamping shifts the picture without
  // shrinking it.
  const int32_t height = b.bottom - b.top, width = b.right - b.left;
  if (b.top < 0) b.top = 0;
  if (b.left < 0) b.left = 0;
  b.bottom = b.top + int32_t(height * scale);
  b.right = b.left + int32_t(width * scale);
  r->bounds = r->geometry = b;
  return made;
}

// Builds a list with the picture as its single object. On 1 the list holds the picture; on 0 the
// caller keeps it and the list is nil.
int16_t PictureListFromScrap(GrafPtr port, PicHandle picture, Handle* out) {
  if (!out) return 0;
  *out = nullptr;
  Rect frame{};
  if (!GetPictureFrame(picture, &frame)) return 0;
  Handle list = nullptr;
  if (NewObjectList(&list) != 1 || !list) return 0;
  const int16_t index = ObjectRecordAlloc(port, list);
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) {
    DisposeObjectList(list, nullptr);
    return 0;
  }
  r->kind = kKindImage;
  r->proc = ObjectProcId(PictureObjectProc);
  r->data = pwbytes::ToSlot(reinterpret_cast<Handle>(picture));
  // One pixel counts as one point here, whatever the screen's resolution: 100 pixels give 25600
  // units. The corner is always at zero.
  r->bounds = r->geometry = LRect{0, 0, (int32_t(frame.bottom) - frame.top) * kPointUnits,
                                  (int32_t(frame.right) - frame.left) * kPointUnits};
  r->flags = 0;
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->fillPattern = 1;
  a->linePattern = 1;
  *out = list;
  return 1;
}

// Shift at the start of a resize, not of a move, keeps the proportions. The base handler runs
// first and its answer is passed on; without Shift its proportional setting stands.
int16_t BeginPictureReshape(GrafPtr port, void* data) {
  const int16_t result = BaseObjectProc(kObjMsgBeginReshape, port, data);
  auto* b = static_cast<ReshapeBlock*>(data);
  auto* td = b ? static_cast<TrackData*>(b->track) : nullptr;
  if (td && td->moving == 0 && (GetModifierKeys() & kModifierShift)) td->proportional = 1;
  return result;
}

// The message decides what data points to: the object record for drawing, a ReshapeBlock for
// reshaping, an ElementData for deletion and output. A wrong pairing would be cast without notice.
int16_t PictureObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
      return DrawPictureObject(port, static_cast<ObjectRecord*>(data));
    case kObjMsgDelete:
      return DeletePicture(port, static_cast<ElementData*>(data));
    case kObjMsgPostScript:
      return WritePicture(message, port, static_cast<ElementData*>(data));
    case kObjMsgBeginReshape:
      return BeginPictureReshape(port, data);
    case kObjMsgPDF:
      return WritePicture(message, port, static_cast<ElementData*>(data));
    default:
      break;
  }
  return BaseObjectProc(message, port, data);
}
