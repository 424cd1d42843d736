/*
 * Routes canvas requests to a table of optional callbacks and sends messages to the objects that
 * lie in an area. Each forwarding call tests its own entry in the installed table, so a partly
 * filled table works and an empty entry gives that call's fallback result. The table, the current
 * event and the object walk override are file-wide state shared by all callers. Object messages go
 * to the override if one is set; otherwise matching objects are gathered first and then called one
 * by one.
 */
#include "objects/canvas_win_services.h"

#include <vector>

#include "core/pwmessages.h"
#include "draw/page_coords.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"

namespace {

const CanvasWinServices kNone{};
// Never null: it points at the empty table when nothing is installed, so callers test only the
// entry they need.
const CanvasWinServices* gServices = &kNone;
EventRecord gCurrentEvent{};
ObjectWalkProc gObjectWalk = nullptr;

constexpr PWStatus kStatusNotProvided = 4004;

}  // namespace

// Keeps the pointer rather than a copy, so the table must outlive its installation. Null goes back
// to the empty table.
void SetCanvasWinServices(const CanvasWinServices* services) { gServices = services ? services : &kNone; }
bool CanvasWinServicesInstalled() { return gServices != &kNone; }
const CanvasWinServices& GetCanvasWinServices() { return *gServices; }

PWStatus CanvasGetChartRecord(int16_t id, int16_t sub, int16_t subsub, void* buffer, int32_t length) {
  return gServices->getChartRecord ? gServices->getChartRecord(id, sub, subsub, buffer, length) : kStatusNotFound;
}

PWStatus CanvasSetChartRecord(int16_t id, int16_t sub, int16_t subsub, const void* buffer, int32_t length) {
  return gServices->setChartRecord ? gServices->setChartRecord(id, sub, subsub, buffer, length) : kStatusNotFound;
}

PWStatus CanvasSetCurrentChart(Handle doc, int16_t chartId) {
  return gServices->setCurrentChartOfCanvas ? gServices->setCurrentChartOfCanvas(doc, chartId) : kStatusNoChartList;
}

bool CanvasGetChartTitle(int16_t chartId, char16_t title[256]) {
  return gServices->getChartTitle && gServices->getChartTitle(chartId, title);
}

int16_t CanvasSelectChartDataInSheet(int16_t chartId, GrafPtr port, int16_t a, int16_t flag, int16_t b) {
  return gServices->selectChartDataInSheet ? gServices->selectChartDataInSheet(chartId, port, a, flag, b) : 0;
}

Handle CanvasGetChartDataRanges(Handle settingsStore, int16_t chartId, int16_t sheetId) {
  return gServices->getChartDataRanges ? gServices->getChartDataRanges(settingsStore, chartId, sheetId) : nullptr;
}

Handle CanvasGetChartPicture(int16_t index) {
  return gServices->getChartPicture ? gServices->getChartPicture(index) : nullptr;
}

int32_t CanvasExportDialog(CPWCanvas* canvas) {
  return gServices->exportDialog ? gServices->exportDialog(canvas) : 0;
}

int32_t CanvasImportDialog(CPWCanvas* canvas) {
  return gServices->importDialog ? gServices->importDialog(canvas) : 0;
}

bool CanvasExportToData(CPWCanvas* canvas, int16_t fileType, Handle out) {
  return gServices->exportToData && gServices->exportToData(canvas, fileType, out);
}

int32_t CanvasExportToBitmap(CPWCanvas* canvas, HBITMAP bitmap, const Rect* rect) {
  // The fallback is a nonzero status, unlike the dialog calls above, which return 0.
  return gServices->exportToBitmap ? gServices->exportToBitmap(canvas, bitmap, rect) : kStatusNotProvided;
}

void CanvasDropSelectionInLibrary(GrafPtr page, GrafPtr library) {
  if (gServices->dropSelectionInLibrary) gServices->dropSelectionInLibrary(page, library);
}

bool CanvasGetFontTable(Handle* out) {
  // Cleared before the callback is tested, so a caller sees null when no provider exists.
  if (out) *out = nullptr;
  return gServices->getFontTable && gServices->getFontTable(out);
}


void CanvasDrawSymbolShape(GrafPtr port, const Rect* box, int16_t size, int16_t colour, int16_t number) {
  if (gServices->drawSymbolShape) {
    gServices->drawSymbolShape(port, box, size, colour, number);
    return;
  }
  // Without a provider the box is filled as a plain rectangle; size, colour and number are unused.
  if (box) pwml_PaintRect(box);
}

int32_t CanvasCharWidthInFont(int16_t ch, int16_t font) {
  if (gServices->charWidthInFont) return gServices->charWidthInFont(ch, font);
  // The fallback scales the width by 256, so a width of 7 returns 1792. The font argument plays no
  // part here.
  return int32_t(pwml_CharWidth(ch)) * 256;
}

EventRecord& CurrentEventRecord() { return gCurrentEvent; }

// Returns the previous override so that a caller can put it back later; null restores the built-in
// walk.
ObjectWalkProc SetObjectWalkProc(ObjectWalkProc walk) {
  const ObjectWalkProc old = gObjectWalk;
  gObjectWalk = walk;
  return old;
}

// Returns the sum of the results from the called procs, or 0 for a null area. An override replaces
// the whole walk, including the filtering by flags and bounds.
int32_t CanvasSendToObjects(GrafPtr port, const LRect* area, Handle list, int16_t message, int16_t a, int16_t b) {
  if (!area) return 0;
  if (gObjectWalk) return gObjectWalk(port, area, list, message, a, b);
  // The records are collected first: a message may allocate and move the list.
  std::vector<int16_t> indices;
  ObjectLoopData loop;
  if (BeginObjectLoop(port, list, &loop, 1, 0)) {
    do {
      const ObjectRecord* r = loop.record();
      // In a do-while, continue jumps to the loop condition, so skipped records still advance the
      // loop.
      if (r->flags & (kObjHidden | kObjBeingDeleted)) continue;
      if (!LRectsIntersectMargin(&r->bounds, area)) continue;
      indices.push_back(loop.index);
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  int32_t total = 0;
  for (int16_t index : indices) {
    // Looked up afresh for each index, since an earlier message may have moved the list; an index
    // that no longer yields a record is skipped.
    ObjectRecord* r = ObjectRecordAt(list, index);
    if (!r) continue;
    const uint32_t proc = r->proc;
    // Draw procs receive only the record, so a and b reach objects only through the element built
    // for other messages.
    if (message == kObjMsgDraw) {
      // The draw message takes the record itself; the list stays locked meanwhile.
      const SignedByte state = pwml_HGetState(list);
      pwml_HLock(list);
      total += CallProcIfValid(proc, message, port, ObjectRecordAt(list, index));
      // Restoring the saved state, rather than simply unlocking, keeps a list locked if it was
      // locked on entry.
      pwml_HSetState(list, state);
    } else {
      ElementData element{};
      element.port = port;
      element.list = list;
      element.proc = ObjectProcById(proc);
      element.index = index;
      element.word = a;
      element.words[0] = b;
      const SignedByte state = pwml_HGetState(list);
      pwml_HLock(list);
      // Fetched after locking, so the pointer stored in the element stays valid while the proc
      // runs.
      element.record = ObjectRecordAt(list, index);
      total += CallProcIfValid(proc, message, port, &element);
      pwml_HSetState(list, state);
    }
  }
  return total;
}

// The object walk override is not touched here; it changes only through its own setter.
void ResetCanvasWinServices() {
  gServices = &kNone;
  gCurrentEvent = EventRecord{};
}
