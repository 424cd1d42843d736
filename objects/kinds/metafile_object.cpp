/*
 * Paints, exports and creates objects whose data slot holds a metafile's bits. Screen drawing and
 * both output messages meet in one painter that hands the bits to a page device; messages without
 * a case of their own go to the base procedure. New objects come in through the paste table, which
 * has to be installed before a paste can reach the makers here. The enhanced flag stored at
 * creation goes to the device at each paint.
 */
#include "objects/kinds/metafile_object.h"

#include <cstring>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/clipboard_paste_procs.h"
#include "draw/metafile_bits.h"
#include "draw/page_coords.h"
#include "objects/kinds/page_device.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/picture_services.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace {

constexpr int32_t kPointUnits = 256;
constexpr int32_t kPastePoint = 72 * kPointUnits;

bool PaintMetafile(pwkinds::PageDevice& d, GrafPtr, const ObjectRecord* r) {
  d.Metafile("Metafile", r, pwbytes::FromSlot<char*>(r->data), (r->flags & kObjEnhancedMetafile) != 0);
  return true;
}

// A metafile has neither fill, frame nor shadow of its own to draw.
int16_t DrawMetafile(GrafPtr port, ObjectRecord* source) {
  if (!source) return 0;
  return PaintThroughDevice(kObjMsgDraw, port, source, PaintMetafile, DeviceForm{.withoutEffects = true});
}

// The outputs place the metafile's picture, as they place a picture's.
int16_t WriteMetafile(int16_t message, GrafPtr port, ElementData* e) {
  return PaintThroughDevice(message, port, e, PaintMetafile,
                            DeviceForm{.postScriptAlways = true, .pdfAlways = true, .withoutEffects = true});
}

int16_t PasteNewPicture(GrafPtr port, PicHandle picture, int16_t* index) {
  const int16_t made = NewPictureObject(port, picture, nullptr);
  if (index) *index = made;
  return made;
}

// The bits themselves decide whether the metafile is enhanced; the caller is not asked. An invalid
// handle or a null rectangle gives 0, and no object is made.
int16_t PasteNewMetafile(GrafPtr port, Handle bits, const Rect* points, int16_t) {
  if (!IsValidHandle(bits) || !points) return 0;
  const bool enhanced = IsEnhancedMetafileBits(*bits, size_t(pwml_GetHandleSize(bits)));
  return NewMetafileObject(port, bits, points, enhanced);
}

}  // namespace

int16_t MetafileObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
      return DrawMetafile(port, static_cast<ObjectRecord*>(data));
    case kObjMsgPostScript:
    case kObjMsgPDF:
      return WriteMetafile(message, port, static_cast<ElementData*>(data));
    case kObjMsgBeginReshape:
      return BeginPictureReshape(port, data);
    default:
      break;
  }
  return BaseObjectProc(message, port, data);
}

// A placeholder record, when one is taken, gives the new object its place: its bounds are left
// alone and the rectangle passed in goes unused.
int16_t NewMetafileObject(GrafPtr port, Handle metafile, const Rect* pixels, bool enhanced) {
  if (!port || !metafile || !pixels) return 0;
  int16_t index = -1;
  ObjectRecord* r = TakePlaceholderRecord(port, &index);
  if (!r) {
    // Only the size of the rectangle counts, not its position: 100 wide by 50 high gives 25600 by
    // 12800 page units, then moved 18432 units (72 points) right and down before staggering.
    LRect rect{0, 0, (int32_t(pixels->bottom) - pixels->top) * kPointUnits,
               (int32_t(pixels->right) - pixels->left) * kPointUnits};
    OffsetLRect(&rect, kPastePoint, kPastePoint);
    PictureStaggerPasteRect(port, &rect, 0);
    Handle list = GetPortObjectList(port);
    index = list ? ObjectRecordAlloc(port, list) : int16_t(-1);
    r = ObjectRecordAt(list, index);
    if (!r) return 0;
    r->bounds = r->geometry = rect;
    r->flags = 0;
  }
  r->kind = kKindMetafile;
  r->proc = ObjectProcId(MetafileObjectProc);
  r->data = pwbytes::ToSlot(metafile);
  if (enhanced) r->flags |= kObjEnhancedMetafile;
  auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
  a->fillPattern = 1;
  a->linePattern = 1;
  a->lineWidth = 0;
  InvalObject(port, index);
  // One-based, so that index 0 stays distinct from the 0 that means failure.
  return int16_t(index + 1);
}

void InstallPicturePasteServices() {
  // Static because the installer is given its address; copying the current table first keeps the
  // entries not replaced here.
  static ClipboardPasteServices table;
  table = GetClipboardPasteServices();
  table.newPictureObject = PasteNewPicture;
  table.newMetafilePictureObject = PasteNewMetafile;
  SetClipboardPasteServices(&table);
}
