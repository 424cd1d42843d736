/*
 * Draws a picture while swapping the port's colours for translated ones around each drawing call.
 * DrawMatchedPicture builds a procedure record, hooks it into the port, makes the transform and
 * runs the drawer; the picture's drawing then comes back through the Matched procedures, which
 * match, call the standard procedure and restore. They share gRun and the port that Port returns,
 * since the procedures' parameters have no place for a context. The setup must be complete before
 * the drawer starts, and the port gets its old procedures back before the record is freed.
 */
#include "ui/colour/matched_picture.h"

#include <cstddef>

#include "platform/bytes.h"
#include "platform/registry/registry.h"

namespace {

// Remembers the last translation of one port colour. lastIn is the untranslated colour, which
// RestoreColour writes back; lastOut is what it became, reused while the same colour comes again.
// force asks for one translation even when the colour equals lastIn.
struct ColourCache {
  RGBColor lastIn{};
  RGBColor lastOut{};
  bool force = false;
};

enum class PatternKind { kPen, kFill, kBack, kNone };

// One run's state, process-wide.
struct MatchRun {
  bool matching = false;
  pwicm::HTRANSFORM transform = nullptr;
  int16_t firstStatus = 0;
  pwicm::HPROFILE source = nullptr, destination = nullptr;
  uint32_t pixelMapTime = 0, pixelCount = 0;
  ColourCache fore, back;
  // Copies of the port's patterns, allocated for the length of a run. Where one is null,
  // MatchPattern and RestorePattern both skip that kind.
  PixPatHandle savedPen = nullptr, savedFill = nullptr, savedBack = nullptr;
  // Not reset when a run starts, so it adds up over runs.
  int32_t translations = 0;
};

MatchRun gRun;
CGrafPtr gCurrentColorPort = nullptr;
MatchedPictureDrawer gDrawer = nullptr;

// Also the result when dest is null or no port is found.
constexpr int16_t kNoProfile = -50;     // paramErr
constexpr int16_t kNoTransform = 5;

// A port set by the caller wins; otherwise the current world is asked at each call, so the result
// follows a change of world.
CGrafPtr Port() {
  if (gCurrentColorPort) return gCurrentColorPort;
  CGrafPtr port = nullptr;
  GDHandle device = nullptr;
  pwml_GetGWorld(&port, &device);
  return port;
}

// Only the first status other than 0 is kept: Record(0) changes nothing, so a later success cannot
// hide a failure.
void Record(int16_t status) {
  if (gRun.firstStatus == 0) gRun.firstStatus = status;
}

bool Same(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A failed translation leaves the colour as it was; translating never reports failure.
void Translate(RGBColor* colour) {
  if (!gRun.matching) return;
  const uint16_t in[3] = {colour->red, colour->green, colour->blue};
  uint16_t out[3] = {};
  if (!pwicm::TranslateColors(gRun.transform, in, out, 1)) return;
  *colour = RGBColor{out[0], out[1], out[2]};
  ++gRun.translations;
}

RGBColor& PortColour(CGrafPtr port, bool foreground) {
  return foreground ? port->rgbFgColor : port->rgbBkColor;
}

// Replaces a port colour with its translation and remembers both. A colour A seen for the first
// time gives lastIn A and lastOut B; RestoreColour puts A back, so the next call finds A again and
// takes B from the cache. The two must stay paired: a second call without a restore would read B
// as a new colour and translate it again.
void MatchColour(bool foreground) {
  CGrafPtr port = Port();
  if (!port) return;
  ColourCache& cache = foreground ? gRun.fore : gRun.back;
  RGBColor& colour = PortColour(port, foreground);
  // 1.-3.
  if (!Same(colour, cache.lastIn)) {
    cache.lastIn = colour;
    Translate(&colour);
  } else if (cache.force) {
    // lastOut still holds its starting value here, not a result of this run's transform, so it
    // cannot be reused yet.
    Translate(&colour);
  } else {
    colour = cache.lastOut;
  }
  // 4.
  cache.lastOut = colour;
  cache.force = false;
  Record(0);
}

// Takes the colour from the cache, so MatchColour must have run for the same side first.
void RestoreColour(bool foreground) {
  if (CGrafPtr port = Port()) PortColour(port, foreground) = (foreground ? gRun.fore : gRun.back).lastIn;
}

// The port's pattern of a kind. The record is packed: its slots are read by bytes.
PixPatHandle PortPattern(CGrafPtr port, PatternKind kind) {
  if (!port) return nullptr;
  const void* field = nullptr;
  switch (kind) {
    case PatternKind::kPen: field = reinterpret_cast<const uint8_t*>(port) + offsetof(CGrafPort, pnPixPat); break;
    case PatternKind::kFill: field = reinterpret_cast<const uint8_t*>(port) + offsetof(CGrafPort, fillPixPat); break;
    case PatternKind::kBack: field = reinterpret_cast<const uint8_t*>(port) + offsetof(CGrafPort, bkPixPat); break;
    default: return nullptr;
  }
  return pwbytes::GetSlotPtr<PixPat*>(field);
}

PixPatHandle SavedPattern(PatternKind kind) {
  switch (kind) {
    case PatternKind::kPen: return gRun.savedPen;
    case PatternKind::kFill: return gRun.savedFill;
    case PatternKind::kBack: return gRun.savedBack;
    default: return nullptr;
  }
}

// -1 stands for a missing pattern and reaches the default case in MatchPattern.
int16_t PatternType(PixPatHandle pattern) { return pattern && *pattern ? (*pattern)->patType : -1; }

// Saves the pattern before anything changes, then matches the colours it is drawn with. Without a
// port pattern or a place to save it nothing is touched, and RestorePattern stops on the same
// test.
void MatchPattern(PatternKind kind) {
  PixPatHandle pattern = PortPattern(Port(), kind);
  PixPatHandle saved = SavedPattern(kind);
  if (!pattern || !saved) return;
  pwml_CopyPixPat(pattern, saved);
  switch (PatternType(pattern)) {
    case 0:  // drawn in the port's two colours
      MatchColour(true);
      MatchColour(false);
      break;
    case 1:  // full colour: its pixels stay as they are
    case 2:
      pwml_PixPatChanged(pattern);
      break;
    default: break;
  }
}

void RestorePattern(PatternKind kind) {
  PixPatHandle pattern = PortPattern(Port(), kind);
  PixPatHandle saved = SavedPattern(kind);
  if (!pattern || !saved) return;
  // The saved copy has the type MatchPattern acted on, so the colours go back only where they were
  // replaced.
  if (PatternType(saved) == 0) {
    RestoreColour(true);
    RestoreColour(false);
  }
  pwml_CopyPixPat(saved, pattern);
}

// The verb table of the shape procedures.
PatternKind PatternOfVerb(GrafVerb verb) {
  switch (verb) {
    case kFrame:
    case kPaint: return PatternKind::kPen;
    case kErase: return PatternKind::kBack;
    case kFill: return PatternKind::kFill;
    default: return PatternKind::kNone;  // invert
  }
}

// Puts one standard call between a match and a restore. For an invert the kind is kNone, the
// pattern lookups give null, and the shape is drawn with the port as it is.
template <class Draw>
void WithVerbPattern(GrafVerb verb, Draw draw) {
  const PatternKind kind = PatternOfVerb(verb);
  MatchPattern(kind);
  draw();
  RestorePattern(kind);
}

void MatchedText(int16_t byteCount, const void* textBuf, Point numer, Point denom) {
  MatchColour(true);
  MatchColour(false);
  pwml_StdText(byteCount, textBuf, numer, denom);
  RestoreColour(true);
  RestoreColour(false);
}

void MatchedLine(Point newPt) {
  MatchPattern(PatternKind::kPen);
  pwml_StdLine(newPt);
  RestorePattern(PatternKind::kPen);
}

void MatchedRect(GrafVerb verb, const Rect* r) {
  WithVerbPattern(verb, [&] { pwml_StdRect(verb, r); });
}
void MatchedRRect(GrafVerb verb, const Rect* r, int16_t ovalWidth, int16_t ovalHeight) {
  WithVerbPattern(verb, [&] { pwml_StdRRect(verb, r, ovalWidth, ovalHeight); });
}
void MatchedOval(GrafVerb verb, const Rect* r) {
  WithVerbPattern(verb, [&] { pwml_StdOval(verb, r); });
}
void MatchedArc(GrafVerb verb, const Rect* r, int16_t startAngle, int16_t arcAngle) {
  WithVerbPattern(verb, [&] { pwml_StdArc(verb, r, startAngle, arcAngle); });
}
void MatchedPoly(GrafVerb verb, PolyHandle poly) {
  WithVerbPattern(verb, [&] { pwml_StdPoly(verb, poly); });
}
void MatchedRgn(GrafVerb verb, RgnHandle rgn) {
  WithVerbPattern(verb, [&] { pwml_StdRgn(verb, rgn); });
}

void MatchedBits(const BitMap* srcBits, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                 RgnHandle maskRgn) {
  // Counted before the branch, so bitmaps and pixel maps both add to it: a source rectangle 20
  // wide and 10 high adds 200.
  if (srcRect)
    gRun.pixelCount += uint32_t(int32_t(srcRect->right - srcRect->left) * (srcRect->bottom - srcRect->top));
  const uint16_t rowBytes = srcBits ? uint16_t(srcBits->rowBytes) : 0;
  // The top bit of rowBytes marks a pixel map. A plain bitmap has no colours of its own and takes
  // the port's two, which is why those are matched around the call.
  if (!(rowBytes & 0x8000)) {
    MatchColour(true);
    MatchColour(false);
    pwml_StdBits(srcBits, srcRect, dstRect, mode, maskRgn);
    RestoreColour(true);
    RestoreColour(false);
    return;
  }
  // A pixel map is drawn as it is; only the time it takes is counted.
  Handle byHandle = (rowBytes & 0x4000) ? pwbytes::FromSlot<char*>(srcBits->baseAddr) : nullptr;
  // With the second bit set, baseAddr is a handle, and its block must not move while the pixels
  // are read.
  if (byHandle) pwml_HLock(byHandle);
  const uint32_t start = pwml_TickCount();
  pwml_StdBits(srcBits, srcRect, dstRect, mode, maskRgn);
  // The unsigned subtraction gives the right span even if the tick counter wraps between the two
  // reads.
  gRun.pixelMapTime += pwml_TickCount() - start;
  if (byHandle) pwml_HUnlock(byHandle);
}

void MatchedComment(int16_t kind, int16_t dataSize, Handle dataHandle) {
  pwml_StdComment(kind, dataSize, dataHandle);
}
void MatchedPutPic(const void* dataPtr, int16_t byteCount) { pwml_StdPutPic(dataPtr, byteCount); }

}  // namespace

CGrafPtr SetCurrentColorPort(CGrafPtr port) {
  const CGrafPtr previous = gCurrentColorPort;
  gCurrentColorPort = port;
  return previous;
}
CGrafPtr CurrentColorPort() { return gCurrentColorPort; }

void SetMatchedPictureDrawer(MatchedPictureDrawer drawer) { gDrawer = drawer; }
int32_t MatchedTranslationCount() { return gRun.translations; }

int16_t DrawMatchedPicture(Handle picture, pwicm::HPROFILE source, pwicm::HPROFILE destination,
                           const Rect* dest, uint32_t* ticks, uint32_t* pixelCount) {
  if (ticks) *ticks = 0;
  if (pixelCount) *pixelCount = 0;
  if (!source || !destination) return kNoProfile;
  CGrafPtr port = Port();
  if (!port || !dest) return kNoProfile;
  // Copied now, so a change to *dest during the drawing cannot move the picture.
  const Rect to = *dest;
  // 1. The record's address goes into a 32-bit slot: it lives in the low arena.
  auto* procs = reinterpret_cast<CQDProcs*>(pwml_NewPtrClear(Size(sizeof(CQDProcs))));
  if (!procs) return int16_t(pwml_MemError());
  // The standard procedures go in first, so a slot not replaced below still has one.
  pwml_SetStdCProcs(procs);
  // The slots take ids from the registry, not the functions' addresses.
  procs->textProc = pwregistry::ProcedureIdOf(&MatchedText);
  procs->lineProc = pwregistry::ProcedureIdOf(&MatchedLine);
  procs->rectProc = pwregistry::ProcedureIdOf(&MatchedRect);
  procs->rRectProc = pwregistry::ProcedureIdOf(&MatchedRRect);
  procs->ovalProc = pwregistry::ProcedureIdOf(&MatchedOval);
  procs->arcProc = pwregistry::ProcedureIdOf(&MatchedArc);
  procs->polyProc = pwregistry::ProcedureIdOf(&MatchedPoly);
  procs->rgnProc = pwregistry::ProcedureIdOf(&MatchedRgn);
  procs->bitsProc = pwregistry::ProcedureIdOf(&MatchedBits);
  procs->commentProc = pwregistry::ProcedureIdOf(&MatchedComment);
  procs->putPicProc = pwregistry::ProcedureIdOf(&MatchedPutPic);
  // 2.
  const uint32_t savedProcs = port->grafProcs;
  port->grafProcs = pwbytes::ToSlot(procs);
  // 3.
  gRun.fore = ColourCache{RGBColor{0, 0, 0}, RGBColor{0, 0, 0}, true};
  gRun.back = ColourCache{RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, true};
  gRun.savedPen = pwml_NewPixPat();
  gRun.savedFill = pwml_NewPixPat();
  gRun.savedBack = pwml_NewPixPat();
  // 4.
  gRun.matching = true;
  gRun.firstStatus = 0;
  gRun.pixelMapTime = 0;
  gRun.pixelCount = 0;
  gRun.source = source;
  gRun.destination = destination;
  const pwicm::HPROFILE chain[2] = {source, destination};
  gRun.transform = pwicm::CreateMultiProfileTransform(chain, 2, pwicm::kIntentPerceptual);
  // Recorded, not returned: the picture is still drawn, and this status comes back at the end
  // because it is the first.
  if (!gRun.transform) Record(kNoTransform);
  gRun.fore.force = gRun.back.force = true;
  // 5.
  auto* pic = reinterpret_cast<PicHandle>(picture);
  if (picture) pwml_HLock(picture);
  (gDrawer ? gDrawer : pwml_DrawPicture)(pic, &to);
  if (picture) pwml_HUnlock(picture);
  const int16_t status = gRun.firstStatus;
  // 6.
  pwicm::DeleteColorTransform(gRun.transform);
  gRun.transform = nullptr;
  pwml_DisposePixPat(gRun.savedPen);
  pwml_DisposePixPat(gRun.savedFill);
  pwml_DisposePixPat(gRun.savedBack);
  gRun.savedPen = gRun.savedFill = gRun.savedBack = nullptr;
  // This is the port found at the start, whatever the drawer did to the current world. It must let
  // go of procs before the record is freed.
  port->grafProcs = savedProcs;
  pwml_DisposePtr(reinterpret_cast<Ptr>(procs));
  if (status == 0) {
    if (ticks) *ticks = gRun.pixelMapTime;
    if (pixelCount) *pixelCount = gRun.pixelCount;
  }
  return status;
}
