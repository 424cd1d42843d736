/*
 * Runs an output job: a driver procedure takes open, begin, draw, finish and close operations on
 * one context, and the object walks, emits and number formatting below serve it. Drawing a page
 * walks the background lists and then the page's own list, sending each object that passes the
 * filters one message. The PostScript this produces comes back through the emits, which append to
 * the context's buffer or send blocks to the printer. The open sets the globals that link these
 * parts, so it has to come first. Errors travel the other way: a failed object ends its walk, and
 * the job keeps the first status.
 */
#include "output/ps_driver.h"

#include <charconv>
#include <cstring>

#include "chart/engine/engine_geometry.h"
#include "core/long_step.h"
#include "core/core_vars.h"
#include "core/intl.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/device_helpers.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/kinds/write_status.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "output/ps_flatten.h"
#include "output/ps_operator.h"
#include "output/port_color_table.h"
#include "output/rich_text_records.h"
#include "platform/bytes.h"
#include "platform/registry/registry.h"
#include "toolbox/pictures.h"

int16_t psOffsetX = 0;
int16_t psOffsetY = 0;

namespace pwoutput {

// Set by kDriverOpen and cleared by kDriverClose. While it is null, or its toBuffer is off, emits
// go to the printer.
PSContext* gPSContext = nullptr;
GrafPtr gPSPort = nullptr;
// Null until the first open; Operator then answers 0, which callers read as nothing to paint.
PSOperatorProcPtr gPSOperatorProc = nullptr;
// 0 means not chosen yet; the first block sent puts the default here.
int32_t gPassThroughEscape = 0;
HDC gPassThroughDC = 0;
// When set, PSEscapeString writes each character as an octal escape.
int16_t gPSEscapeAll = 0;

namespace {

constexpr uint32_t kHiddenFlags = kObjHidden | kObjBeingDeleted;
constexpr int16_t kPageLevelWindowKind = 5;
constexpr uint32_t kPrefsPicturePriming = 0x10;
constexpr uint32_t kPrefsPrinting = 0x200;
// The document's flags that hide its pages' first and second backgrounds.
constexpr uint32_t kDocHidesBackgrounds = 0x04, kDocHidesSecondBackgrounds = 0x20;
constexpr int32_t kPrefsOptionWord = 4;
constexpr int32_t kArcMaxStep = 23040;
constexpr int32_t kFontEntrySize = 8;
constexpr int16_t kCommentBeginPicture = 140;
constexpr int16_t kCommentEndPicture = 141;
constexpr int16_t kCommentPostScriptBegin = 190;
constexpr int16_t kCommentPostScriptEnd = 191;

// A missing or short preferences block answers 0, which reads as all options off.
uint32_t PrefsOptions() {
  Handle prefs = GetPrefsHandle();
  if (!IsValidHandle(prefs) || pwml_GetHandleSize(prefs) < kPrefsOptionWord + 4) return 0;
  return pwbytes::GetU32LE(*prefs + kPrefsOptionWord);
}

const WindowRecord* RecordOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

// The job keeps its first error: a later good emit must not hide lost text.
void NoteStatus(int16_t status) {
  if (gPSContext && gPSContext->status == 0) gPSContext->status = status;
  NoteObjectWriteStatus(status);  // the object being written, when a walk runs, failed with it
}

// Answers null both for an empty slot and for a handle whose block is gone, so callers need one
// test.
Handle SlotList(uint32_t slot) {
  Handle h = pwbytes::FromSlot<char*>(slot);
  return h && *h ? h : nullptr;
}

// The objects of a drawing (a background page's window record) the page links to.
Handle ListOfDrawing(uint32_t slot) {
  Handle drawing = SlotList(slot);
  if (!drawing || pwml_GetHandleSize(drawing) < Size(sizeof(WindowRecord))) return nullptr;
  return SlotList(WindowRecordOf(drawing)->objectList);
}

// The common-background list (the background page's objects) and the canvas-background list
// (the layout layer's objects) of the port. A page that holds no such list of its own shows the
// drawings its link names, as the window draws them behind it, unless its document hides them.
void BackgroundListsOf(GrafPtr port, Handle* common, Handle* canvas) {
  *common = *canvas = nullptr;
  Handle selection = GetPortSelectionRecord(port);
  if (!selection || !*selection || pwml_GetHandleSize(selection) < Size(sizeof(SelectionRecord))) return;
  const auto* s = reinterpret_cast<const SelectionRecord*>(*selection);
  // The slots are copied out before the lookups below, because s points into a block that can
  // move.
  const uint32_t background = s->backgroundList, layout = s->layoutList;
  const uint32_t drawing = s->backgroundDrawing, second = s->secondBackgroundDrawing;
  *common = SlotList(background);
  *canvas = SlotList(layout);
  const WindowRecord* w = RecordOf(port);
  const uint32_t docFlags = w ? GetDocFlags(pwbytes::FromSlot<char*>(w->docRecord)) : 0;
  if (!*common && !(docFlags & kDocHidesBackgrounds)) *common = ListOfDrawing(drawing);
  if (!*canvas && !(docFlags & kDocHidesSecondBackgrounds)) *canvas = ListOfDrawing(second);
}

enum class Walk { Any, PostScript, Pdf };

// One request is passed by reference through the page's walk and its background walks, so a
// failure in a background stops the page as well.
struct WalkRequest {
  Walk kind = Walk::Any;
  int16_t message = 0;
  int16_t selectedOnly = 0;
  uint32_t contextId = 0;  // the PDF walk's context in the registry
  int16_t failure = 0;     // the first status an object's writing failed with; it ends the walk
};

int16_t WalkList(GrafPtr port, LRect rect, Handle list, WalkRequest& request, int16_t backgrounds);

// Belongs to whoever called SetWalkStop. Once passed is set, walks end before their next object.
WalkStop* gWalkStop = nullptr;
bool gBackgroundWalk = false;  // the background lists are being walked

// Step 2 of the walks: the background lists before the page's own objects.
void WalkBackgrounds(GrafPtr port, LRect rect, WalkRequest& request) {
  gLOffset = LPoint{rect.top, rect.left};
  // With a shift the rect is moved to start at 0, 0: top 100, left 200, bottom 500, right 700
  // becomes 0, 0, 400, 500. gPageOrigin changes with it and is put back at the end. The PDF walk
  // is never shifted.
  const bool shift = request.kind != Walk::Pdf && (gTilingFlag || gExportOriginFlag);
  const LPoint savedOrigin = gPageOrigin;
  const LRect savedRect = rect;
  if (shift) {
    gPageOrigin = gExportOriginFlag ? LPoint{-rect.top, -rect.left} : gDefaultOrigin;
    OffsetLRect(&rect, -rect.left, -rect.top);
  }
  Handle common = nullptr, canvas = nullptr;
  BackgroundListsOf(port, &common, &canvas);
  // The last argument, 0 here and 2 below, is never 1, so these walks do not walk backgrounds in
  // their turn.
  if (common) WalkList(port, rect, common, request, 0);
  BackgroundListsOf(port, &common, &canvas);  // the first walk may have moved the records
  if (canvas && !request.failure) WalkList(port, rect, canvas, request, 2);
  gLOffset = gDefaultOrigin;
  if (shift) {
    gPageOrigin = savedOrigin;
    rect = savedRect;
  }
}

// Answers 1 when at least one object was sent the message, even if that object wrote nothing. Each
// way out has to put the interruptible setting back.
int16_t WalkList(GrafPtr port, LRect rect, Handle list, WalkRequest& request, int16_t backgrounds) {
  const int16_t savedInterruptible = SetDrawInterruptible(0);
  // PostScript and PDF walks take the backgrounds only while the printing option is on; the
  // general walk takes them whenever the caller passes 1.
  const bool withBackgrounds = backgrounds == 1 && (request.kind == Walk::Any || (PrefsOptions() & kPrefsPrinting));
  if (withBackgrounds) {
    const bool outer = gBackgroundWalk;
    gBackgroundWalk = true;
    WalkBackgrounds(port, rect, request);
    gBackgroundWalk = outer;
  }
  // Set after the backgrounds, since their walks store their own rect here.
  gWalkLRect = rect;
  if (request.failure) {
    SetDrawInterruptible(savedInterruptible);
    return 0;
  }

  bool pageKinds = false;
  // Kinds from kKindCommonFirst on are sent only by the general walk, and then only when the
  // current canvas has the page-level window kind. The other walks leave pageKinds false and skip
  // them.
  if (request.kind == Walk::Any) {
    int16_t kind[2] = {-1, -1};
    if (GrafPtr canvas = GetCurrentCanvasPort()) GetPortWindowKind(canvas, kind);
    pageKinds = kind[1] == kPageLevelWindowKind;
  }
  int32_t sent = 0;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      if (gWalkStop && gWalkStop->passed) break;
      const ObjectRecord* r = loop.record();
      const uint32_t flags = r->flags;
      // A continue in this do loop goes to NextObjectInLoop, so a skipped object still moves the
      // walk on.
      if (!r->proc || !ObjectProcById(r->proc)) continue;
      if (request.selectedOnly && !(flags & kObjSelected)) continue;
      if (flags & kHiddenFlags) continue;
      if (r->kind >= kKindCommonFirst && !pageKinds) continue;
      const LRect bounds = r->bounds;
      if (!LRectsIntersectMargin(&bounds, &rect)) continue;
      ++sent;
      pwlongstep::Poll();
      // Drawing passes the record itself, the other messages an element. The pen is reset after
      // each object so that its settings do not reach the next one.
      if (request.message == kObjMsgDraw) {
        CallProcIfValid(r->proc, kObjMsgDraw, port, loop.record());
        PenNormalAndColors();
        // Tested after the drawing, so the object named by the stop is the last one drawn.
        if (gWalkStop && gWalkStop->list == list && gWalkStop->index == loop.index) gWalkStop->passed = true;
        continue;
      }
      // A copy, so that what the object changes in its element stays out of the loop's own.
      ElementData element = loop.element;
      element.word = 0;
      element.words[0] = 0;
      if (request.kind == Walk::Pdf)
        element.words[0] = int32_t(request.contextId);
      else if (request.message == kObjMsgPDF && loop.header)
        element.words[0] = int32_t(loop.header->outputContext);
      TakeObjectWriteStatus();  // a status noted outside this object's call is not its own
      {
        // A see-through part of the object is written as the window composes it over what lies
        // under the object.
        const FlattenObjectScope flattening(port, list, loop.index, request.message, request.selectedOnly,
                                            withBackgrounds || gBackgroundWalk);
        CallProcIfValid(element.proc, request.message, port, &element);
      }
      if (const int16_t failed = TakeObjectWriteStatus()) {
        request.failure = failed;
        break;
      }
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  SetDrawInterruptible(savedInterruptible);
  return sent > 0 ? 1 : 0;
}

// An object that failed to write fails the job: its status becomes the job's first error (unless
// one came before) and the walk answers 0.
// The walks under way: one inside an object's writing (a group's, a chart's) is deeper than 1.
int gWalkDepth = 0;
// Counts by scope, so each return takes the count down again. WalkAnswer reads it while its
// caller's own WalkDepth is still alive, which makes 1 the outermost walk.
struct WalkDepth {
  WalkDepth() { ++gWalkDepth; }
  ~WalkDepth() { --gWalkDepth; }
};

int16_t WalkAnswer(int16_t sent, const WalkRequest& request, PSContext* context) {
  if (!request.failure) return sent;
  if (context && context->status == 0) context->status = request.failure;
  // The object whose writing ran this walk failed with it.
  if (gWalkDepth > 1) NoteObjectWriteStatus(request.failure);
  return 0;
}

Handle PortObjectList(GrafPtr port) { return port ? GetPortObjectList(port) : nullptr; }

// The block sent to the printer: {int16 count + tail, the bytes, the tail}.
int32_t SendCounted(const void* bytes, int32_t count, const char* tail, int32_t tailLength) {
  // The leading count leaves out its own two bytes: 10 bytes with a CR LF give a count of 12 in a
  // block of 14.
  Handle block = pwml_NewHandle(count + tailLength + 2);
  if (!block) return 0;
  pwbytes::PutU16LE(*block, uint16_t(count + tailLength));
  if (count) std::memcpy(*block + 2, bytes, size_t(count));
  if (tailLength) std::memcpy(*block + 2 + count, tail, size_t(tailLength));
  // Locked so that the address handed over stays good during the call.
  pwml_HLock(block);
  const int32_t result = SendPassThrough(*block, int16_t(count + tailLength + 2));
  pwml_DisposeHandle(block);
  return result;
}

int16_t Operator(int16_t code, PSElement* element) {
  return gPSOperatorProc ? gPSOperatorProc(code, element) : 0;
}

// Runs while the picture is being recorded, so the font choices become part of it. The blank is
// drawn only under a single-byte code page; with the others the font and size are set and nothing
// is drawn.
void PrimeFonts(const PSContext* context) {
  Handle fonts = context->fontList;
  const int32_t n = IsValidHandle(fonts) ? int32_t(pwml_GetHandleSize(fonts) / kFontEntrySize) : 0;
  const bool singleByte = !IsDBCSCodePage();
  for (int32_t i = 0; i < n; ++i) {
    pwml_TextFont(pwbytes::GetI16LE(*fonts + i * kFontEntrySize));
    pwml_TextSize(3);
    if (singleByte) {
      pwml_MoveTo(context->areaRect.left, context->areaRect.top);
      pwml_DrawChar(' ');
    }
  }
  pwml_TextFont(0);
  pwml_TextSize(0);
}

// The colour picture header: frame, resolutions as Fixed, version -2, reserved.
#pragma pack(push, 2)
struct ColourPictureHeader {
  Rect frame;
  // Fixed numbers, 16 bits whole and 16 bits fraction: 72 << 16 is 72 to the inch.
  int32_t hRes;
  int32_t vRes;
  int16_t version;
  int16_t reserved1;
  int32_t reserved2;
};
#pragma pack(pop)

}  // namespace

namespace {
void PutGathered();
}  // namespace

// ---- drivers ----

int16_t PSOutputProc(int16_t operation, GrafPtr port, PSContext* context) {
  // A null context or an unknown operation answers 0. Drawing a page answers as its walk does, so
  // 0 there means that nothing was sent or that an object failed.
  if (!context) return 0;
  switch (operation) {
    case kDriverOpen:
      // Must run before gPSContext changes, because PutGathered drops bytes whose context is no
      // longer the current one.
      PutGathered();
      gPSPort = port;
      gPSContext = context;
      // The buffer has to go before the reset below, which would lose its handle. The context must
      // therefore hold a valid or null buffer when it is opened.
      DisposeFillHandle(&context->outputBuffer);  // a context opened twice keeps no old buffer
      *context = PSContext{};
      // The reset has cleared all the fields, so a caller's settings for the job have to be made
      // after the open.
      context->port = port;
      NewFillHandle(&context->outputBuffer, kOutputBufferBlock);
      gPSOperatorProc = PSOperatorProc;
      context->status = 0;
      // A negative source collects the fonts of this port alone; 0 or more collects those of all
      // the pages.
      context->fontSource = -1;
      return 1;
    case kDriverBeginDocument: {
      const WindowRecord* w = RecordOf(context->port);
      context->pageHeight = w ? w->pageHeight : 0;
      context->pageWidth = w ? w->pageWidth : 0;
      context->pageOrigin = LPoint{0, 0};
      context->pageLRect = LRect{0, 0, context->pageHeight, context->pageWidth};
      return 1;
    }
    case kDriverDrawPage:
      return SendToObjectsInRect(context->port, &context->pageLRect, PortObjectList(context->port),
                                 context->message, context->selectedOnly, context->includeBackgrounds);
    case kDriverFinish:
      // Gathered bytes go in first, as trimming is meant to be the last change to the buffer's
      // size.
      PutGathered();
      TrimFillHandle(&context->outputBuffer);
      return 1;
    case kDriverClose:
      PutGathered();
      DisposeFillHandle(&context->outputBuffer);
      if (context->preview) pwml_KillPicture(reinterpret_cast<PicHandle>(context->preview));
      context->preview = nullptr;
      DisposeHandleChecked(context->fontList);
      context->fontList = nullptr;
      // Closing an older context leaves a newer one in force.
      if (gPSContext == context) gPSContext = nullptr;
      return 1;
    case kDriverCollectFonts: {
      // The old list is released first, so this operation can be repeated.
      DisposeHandleChecked(context->fontList);
      const RichTextFontPassScope richTexts;
      context->fontList = context->fontSource < 0
                              ? CollectDocumentFonts(context->port, true, context->selectedOnly != 0, false)
                              : CollectAllPagesFonts(context->port);
      return 1;
    }
    default:
      return 0;
  }
}

// Records the page into a picture kept in context->preview, which kDriverClose later kills. Begin
// opens the recording and finish closes it; other operations go straight to PSOutputProc. The
// priming test is made afresh on each call, so the option and the font handle have to stay the
// same from begin to finish for the two PostScript comments to pair up.
int16_t PictureDriverProc(int16_t operation, GrafPtr port, PSContext* context) {
  if (!context) return 0;
  const bool priming = (PrefsOptions() & kPrefsPicturePriming) && context->psFontHandle;
  if (operation == kDriverBeginDocument) {
    PSOutputProc(kDriverBeginDocument, port, context);
    Rect frame = context->areaRect;
    // QuickDraw leaves a rectangle's right and bottom edges out, so one more unit takes in the
    // last row and column.
    frame.bottom = int16_t(frame.bottom + 1);
    frame.right = int16_t(frame.right + 1);
    pwml_ClipRect(&frame);
    const WindowRecord* w = RecordOf(context->port);
    // Only a window at 1:1 uses the plain picture; other zooms, or a port without a window record,
    // get the colour header at 72 dpi.
    if (w && w->zoomNumerator == 1 && w->zoomDenominator == 1) {
      context->preview = reinterpret_cast<Handle>(pwml_OpenPicture(&frame));
    } else {
      const ColourPictureHeader header{frame, 72 << 16, 72 << 16, -2, 0, 0};
      context->preview = reinterpret_cast<Handle>(pwml_OpenCPicture(reinterpret_cast<const OpenCPicParams*>(&header)));
    }
    if (priming) PrimeFonts(context);
    pwml_PicComment(kCommentBeginPicture, 0, nullptr);
    if (priming) {
      pwml_PenSize(0, 0);
      pwml_Line(0, 0);
      pwml_PenSize(1, 1);
      pwml_PicComment(kCommentPostScriptBegin, 0, nullptr);
    }
    context->message = kObjMsgDraw;
    // Replaces the page rect set by the call above, so it must come after it. The wide range also
    // takes in objects lying off the page.
    context->pageLRect = LRect{-100000, -100000, 400000, 400000};
    context->pageOrigin = LPoint{0, 0};
    gOutputPageLRect = context->pageLRect;
    gPageOrigin = context->pageOrigin;
    return 1;
  }
  if (operation == kDriverFinish) {
    if (priming) {
      // The fonts have to be emitted before the end comment, so that they lie inside the
      // PostScript bracket opened at the start.
      PSEmitHandle(context->psFontHandle);
      pwml_PicComment(kCommentPostScriptEnd, 0, nullptr);
    }
    pwml_PicComment(kCommentEndPicture, 0, nullptr);
    pwml_ClosePicture();
    PSOutputProc(kDriverFinish, port, context);
    const Rect wide{0, 0, 32767, 32767};
    pwml_ClipRect(&wide);
    return 1;
  }
  return PSOutputProc(operation, port, context);
}

// Only finish differs: it builds the colour table unless that is suppressed, and answers 0 when
// the job has noted an error.
int16_t PrinterPageDriverProc(int16_t operation, GrafPtr port, PSContext* context) {
  if (operation != kDriverFinish) return PSOutputProc(operation, port, context);
  if (!context) return 0;
  PSOutputProc(kDriverFinish, port, context);
  if (!gSuppressColorTableBuild) BuildPortColorTable(context->port);
  return context->status == 0 ? 1 : 0;
}

int16_t PSPrinterDriverProc(int16_t operation, GrafPtr port, PSContext* context) {
  return PrinterPageDriverProc(operation, port, context);
}

// ---- walks ----

int16_t SendToObjectsInRect(GrafPtr port, const LRect* rect, Handle list, int16_t message, int16_t selectedOnly,
                            int16_t backgrounds) {
  if (!rect) return 0;
  WalkRequest request;
  request.kind = Walk::Any;
  request.message = message;
  request.selectedOnly = selectedOnly;
  // Declared before the walk and alive until WalkAnswer has run, which needs this walk included in
  // the depth.
  const WalkDepth depth;
  const int16_t result = WalkList(port, *rect, list, request, backgrounds);
  return WalkAnswer(result, request, gPSContext);
}

int16_t SendPSToObjectsInRect(GrafPtr port, const LRect* rect, Handle list, int16_t selectedOnly,
                              int16_t backgrounds) {
  if (!rect) return 0;
  WalkRequest request;
  request.kind = Walk::PostScript;
  request.message = kObjMsgPostScript;
  request.selectedOnly = selectedOnly;
  const WalkDepth depth;
  const int16_t result = WalkList(port, *rect, list, request, backgrounds);
  return WalkAnswer(result, request, gPSContext);
}

int16_t SendPDFToObjectsInRect(GrafPtr port, PSContext* context, Handle list, int16_t selectedOnly,
                               int16_t backgrounds) {
  if (!context) return 0;
  WalkRequest request;
  request.kind = Walk::Pdf;
  request.message = kObjMsgPDF;
  request.selectedOnly = selectedOnly;
  // The objects find the context through the registry: an element word holds 32 bits.
  request.contextId = pwregistry::Register(pwregistry::Kind::Object, context);
  const WalkDepth depth;
  // The rect comes from the context, and the answer below notes a failure there too instead of in
  // gPSContext.
  const int16_t result = WalkList(port, context->pageLRect, list, request, backgrounds);
  // The id is good only during the walk; an object must not keep it.
  pwregistry::Unregister(request.contextId);
  return WalkAnswer(result, request, context);
}

// The pointer is kept, not the contents, so the stop must outlive its use. The old one is returned
// for the caller to put back.
WalkStop* SetWalkStop(WalkStop* stop) {
  WalkStop* const old = gWalkStop;
  gWalkStop = stop;
  return old;
}

// Ends at the first hit. Unlike WalkList it looks at no flag but the selection, and compares the
// bounds without a margin.
int16_t AnyObjectInRect(GrafPtr port, const LRect* rect, Handle list, int16_t selectedOnly) {
  if (!rect) return 0;
  int16_t found = 0;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      const ObjectRecord* r = loop.record();
      if (selectedOnly && !(r->flags & kObjSelected)) continue;
      const LRect bounds = r->bounds;
      if (LRectsIntersect(&bounds, rect)) found = 1;
    } while (!found && NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  return found;
}

// ---- emits ----

namespace {

// Runs after an append, so the callback finds complete emits in the buffer. Without a callback the
// buffer simply grows.
void WriteThroughPastBound() {
  PSContext* c = gPSContext;
  if (c && c->writeThrough && FillHandleBytes(&c->outputBuffer) >= kOutputWriteThroughBound) c->writeThrough(c);
}

// The number of gathering scopes now open, one inside another.
int gGathering = 0;
PSContext* gGatheredFor = nullptr;
std::string gGathered;

// The gathered bytes into the buffer of the context they were emitted for.
void PutGathered() {
  if (gGathered.empty()) return;
  // The store is emptied before the append, so an emit made from the write-through callback starts
  // with a clean one and cannot append these bytes twice.
  const std::string bytes = std::move(gGathered);
  gGathered.clear();
  PSContext* const c = gGatheredFor;
  gGatheredFor = nullptr;
  // Bytes gathered for a context that is no longer current, or no longer buffered, are dropped.
  if (!c || c != gPSContext || !c->toBuffer) return;
  NoteStatus(AppendFillHandle(&c->outputBuffer, bytes.data(), int32_t(bytes.size())));
  WriteThroughPastBound();
}

}  // namespace

PSEmitGathering::PSEmitGathering() { ++gGathering; }

PSEmitGathering::~PSEmitGathering() {
  // Only the outermost scope writes, so a polyline gathered within a larger gathering adds to the
  // same run.
  if (--gGathering == 0) PutGathered();
}

int16_t PSEmit(const char* text) { return PSEmitBytes(text, text ? int32_t(std::strlen(text)) : 0); }

// Takes one of three ways: into the gathered store, into the context's buffer, or to the printer
// in counted blocks. A negative count or a null source counts as no bytes, which on the printer
// way still sends a CR LF.
int16_t PSEmitBytes(const void* bytes, int32_t count) {
  if (count < 0 || (count > 0 && !bytes)) count = 0;
  if (gPSContext && gPSContext->toBuffer && gGathering && (gGathered.empty() || gGatheredFor == gPSContext)) {
    gGatheredFor = gPSContext;
    gGathered.append(static_cast<const char*>(bytes), size_t(count));
    // Answers 0 before anything is appended; a failure shows up later, in the context's status.
    return 0;
  }
  // Earlier gathered bytes go out first, or this text would overtake them.
  PutGathered();
  if (gPSContext && gPSContext->toBuffer) {
    const int16_t status = AppendFillHandle(&gPSContext->outputBuffer, bytes, count);
    NoteStatus(status);
    WriteThroughPastBound();
    return status;
  }
  // Copied first: the block's allocation may move a handle the bytes come from. A line longer
  // than one counted block goes in chunks; only the last takes the CR LF.
  const std::string text(static_cast<const char*>(bytes), size_t(count));
  const char* p = text.data();
  // A text of exactly one chunk skips the loop and goes out whole, with its CR LF.
  while (count > kPassThroughChunk) {
    SendCounted(p, kPassThroughChunk, nullptr, 0);
    p += kPassThroughChunk;
    count -= kPassThroughChunk;
  }
  SendCounted(p, count, "\r\n", 2);
  return 0;
}

// On the printer way this uses the handle up, and no line end is added. A caller that needs the
// contents afterwards has to keep a copy.
void PSEmitHandle(Handle h) {
  if (!IsValidHandle(h)) return;
  PutGathered();
  if (!gPSContext || !gPSContext->toBuffer) {
    Handle scratch = pwml_NewHandle(kPassThroughChunk + 2);
    if (!scratch) return;
    pwml_HLock(scratch);
    int32_t left = int32_t(pwml_GetHandleSize(h));
    while (left > 0) {
      const int32_t n = left < kPassThroughChunk ? left : kPassThroughChunk;
      pwbytes::PutU16LE(*scratch, uint16_t(n));
      std::memcpy(*scratch + 2, *h, size_t(n));
      SendPassThrough(*scratch, int16_t(n + 2));
      left -= n;
      if (left > 0) {
        // The rest moves to the front, so the handle keeps only its last chunk.
        std::memmove(*h, *h + n, size_t(left));
        pwml_SetHandleSize(h, left);
      }
    }
    pwml_DisposeHandle(scratch);
    return;
  }
  // The append can allocate and so move the source. The handle is locked meanwhile and then given
  // back its former state.
  const SignedByte state = pwml_HGetState(h);
  pwml_MoveHHi(h);
  pwml_HLock(h);
  const int16_t status = AppendFillHandle(&gPSContext->outputBuffer, *h, int32_t(pwml_GetHandleSize(h)));
  NoteStatus(status);
  pwml_HSetState(h, state);
  WriteThroughPastBound();
}

void PSEmitComment(const char* text) {
  std::string line = "% ";
  line += text ? text : "";
  if (line.size() > 254) line.resize(254);  // a line of at most 255 characters with its CR
  line += '\r';
  PSEmit(line.c_str());
}

// Answers 0 without a device context. An escape chosen beforehand is kept; the default fills in
// only for 0.
int32_t SendPassThrough(const void* block, int16_t count) {
  if (!gPassThroughDC) return 0;
  if (gPassThroughEscape == 0) gPassThroughEscape = kPostScriptPassThrough;
  return CallPrinterEscape(gPassThroughDC, gPassThroughEscape, count, block, nullptr);
}

// ---- renderers ----

void InitPSElement(PSElement* element) {
  if (!element) return;
  // Everything starts as zero, then the page height comes from the current job, or stays 0 without
  // one.
  std::memset(element, 0, sizeof *element);
  element->pageHeight = gPSContext ? gPSContext->pageHeight : 0;
}

// The pen pattern is asked only when the line width answered nonzero, and both must do so for a
// stroke. The fill colour is sent even when the fill gray answered 0. No stroke with a fill gives
// kPSFill; neither gives kPSNewPath.
int16_t ChoosePaintOperator(PSElement* element, int16_t fill) {
  if (!element) return kPSNewPath;
  int16_t stroke = Operator(kPSLineWidth, element);
  if (stroke) stroke = Operator(kPSPenPattern, element);
  int16_t filled = 0;
  if (fill) {
    filled = Operator(kPSFillGray, element);
    Operator(kPSFillColour, element);
  }
  Operator(kPSColour, element);
  if (stroke && filled) return kPSFillStroke;
  if (stroke) return kPSStroke;
  if (filled) return kPSFill;
  return kPSNewPath;
}

void EmitArcCurves(PSElement* element, const LRect* bounds, int32_t startAngle, int32_t sweep) {
  if (!element || !bounds) return;
  Handle h = MakeArcPolygon(bounds, startAngle, startAngle + sweep, kArcMaxStep);
  if (!h) return;
  const int32_t points = int32_t(pwml_GetHandleSize(h) / 8);
  auto at = [h](int32_t i) { return LPoint{pwbytes::GetI32LE(*h + 8 * i), pwbytes::GetI32LE(*h + 8 * i + 4)}; };
  // Starts at point 2, because point 1 is the arc's own start and no move is written: the current
  // point must already be there. A half turn has 8 points, so i takes 2 and 5 and gives two
  // curves.
  for (int32_t i = 2; i + 2 < points; i += 3) {
    element->point1 = at(i);
    element->point2 = at(i + 1);
    element->point3 = at(i + 2);
    Operator(kPSCurveTo, element);
  }
  pwml_DisposeHandle(h);
}

// ---- numbers and strings ----

const char* FormatWithUSLocale(const char* format, double value) {
  // One buffer serves all calls, so the result holds only until the next one, and a longer text is
  // cut to 127 characters.
  static char buffer[128];
  std::string out;
  bool formatted = false;
  for (const char* p = format; p && *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      ++p;
      continue;
    }
    const char* q = p + 1;
    const bool left = *q == '-';
    if (left) ++q;
    int width = 0;
    while (*q >= '0' && *q <= '9') width = width * 10 + (*q++ - '0');
    int precision = 6;
    if (*q == '.') {
      precision = 0;
      ++q;
      while (*q >= '0' && *q <= '9') precision = precision * 10 + (*q++ - '0');
    }
    // Only the first %f takes the value. Other conversions, a second %f, a width over 100 or a
    // precision over 60 are copied as they stand. For "%-8.2f" and 3.14159 the result is "3.14"
    // and four blanks.
    if (*q != 'f' || formatted || width > 100 || precision > 60) {
      out.append(p, size_t(q - p));
      // Steps back by one because the loop's ++p then lands on q.
      p = q - 1;
      continue;
    }
    // Numbers never follow the process locale: the font worker may run meanwhile.
    char digits[400];
    const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    std::string number = r.ec == std::errc() ? std::string(digits, r.ptr) : std::string("0");
    if (int(number.size()) < width) {
      const std::string pad(size_t(width) - number.size(), ' ');
      number = left ? number + pad : pad + number;
    }
    out += number;
    formatted = true;
    p = q;
  }
  const size_t n = out.size() < sizeof buffer - 1 ? out.size() : sizeof buffer - 1;
  std::memcpy(buffer, out.data(), n);
  buffer[n] = 0;
  return buffer;
}

std::string PSReal(double value) {
  // "%.3f" of FormatWithUSLocale, without its parse of the format: a chart writes millions.
  char digits[400];
  const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 3);
  std::string s = r.ec == std::errc() ? std::string(digits, r.ptr) : std::string("0");
  // Zeros are dropped only after a point, so a whole number keeps its own: 2.500 becomes "2.5 ".
  // For 3.000 the point that is left turns into the closing blank, giving "3 ".
  if (s.find('.') != std::string::npos)
    while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.')
    s.back() = ' ';
  else
    s += ' ';
  return s;
}

std::string PSLValue(int32_t value) {
  // PSReal of value / 256 in whole numbers: the value is thousandths times 32, rounded to the
  // nearest thousandth and a tie to the even one, as the fixed format rounds.
  const int64_t scaled = int64_t(value) * 125;
  uint64_t magnitude = uint64_t(scaled < 0 ? -scaled : scaled);
  uint64_t thousandths = magnitude / 32;
  const uint64_t rest = magnitude % 32;
  // A rest of 16 is an exact tie. 16 gives 62 rest 16 and stays at 62, "0.062 "; 48 gives 187 rest
  // 16 and goes up to 188, "0.188 ".
  if (rest > 16 || (rest == 16 && (thousandths & 1))) ++thousandths;
  char text[24];
  char* end = text + sizeof text;
  char* p = end;
  *--p = ' ';
  uint64_t fraction = thousandths % 1000;
  if (fraction) {
    // The text is built backwards from the end of the array. Trailing zeros reduce the digit count
    // but leading ones are written, so 62 thousandths come out as 062 and 500 as 5.
    int digits = 3;
    while (fraction % 10 == 0) fraction /= 10, --digits;
    while (digits-- > 0) *--p = char('0' + fraction % 10), fraction /= 10;
    *--p = '.';
  }
  uint64_t whole = thousandths / 1000;
  // Runs at least once, so a value below one gets its leading 0.
  do *--p = char('0' + whole % 10), whole /= 10;
  while (whole);
  if (scaled < 0) *--p = '-';
  return std::string(p, end);
}

// Appends to text, which must already be a terminated string with room for the number;
// PSFormatLValue does the same.
void PSFormatReal(const double* value, char* text) {
  if (!value || !text) return;
  std::strcat(text, PSReal(*value).c_str());
}

void PSFormatLValue(int32_t value, char* text) {
  if (!text) return;
  std::strcat(text, PSLValue(value).c_str());
}

// The target needs room for four characters for each source character and the final zero. "a(b"
// becomes a\050b. The answer is the end of the text when trim is set, else null.
char* PSEscapeString(const char* source, char* target, int16_t mapFlag, int16_t trim) {
  if (!target) return nullptr;
  char* out = target;
  for (const char* p = source; p && *p; ++p) {
    // Taken as unsigned, so bytes above 0x7F compare as large values and are escaped.
    auto c = uint8_t(*p);
    if (mapFlag)
      if (const uint8_t replacement = PSSymbolCharOf(c)) c = replacement;
    if (gPSEscapeAll || c == '(' || c == ')' || c == '\\' || c < 0x20 || c > 0x7E) {
      *out++ = '\\';
      *out++ = char('0' + ((c >> 6) & 7));
      *out++ = char('0' + ((c >> 3) & 7));
      *out++ = char('0' + (c & 7));
    } else {
      *out++ = char(c);
    }
  }
  *out = 0;
  // Only blanks written as themselves are trimmed: with gPSEscapeAll they stand as \040 and stay.
  if (!trim) return nullptr;
  while (out > target && out[-1] == ' ') *--out = 0;
  return out;
}

}  // namespace pwoutput
