/*
 * Draws a slide's background and second background by running the object list of a linked drawing
 * on page tiles, with gLOffset moved to the tile and the update rectangle gDrawingLRect moved the
 * opposite way. InstallSlideBackgrounds hooks in DrawTiledBackground as the layer drawer and
 * BackgroundWindowProc as the window procedure, which passes its messages on to CanvasWindowProc.
 * DrawTiledBackground checks flags and links first, then calls DrawBackgroundTile where a tile
 * meets the update rectangle. The two globals are shared drawing state, so both drawing functions
 * put back what they changed before they return.
 */
#include "ui/layout/slide_background.h"

#include "core/port_links.h"
#include "core/window_records.h"
#include "draw/output_flags.h"
#include "draw/page_coords.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/canvas_window_seam.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace {

constexpr int16_t kMsgCreated = 0;
constexpr int16_t kMsgEditStarts = 79;
constexpr int16_t kMsgEditEnds = 80;

// The page's link record, when it is whole.
char* LinkOf(Handle record) {
  const WindowRecord* w = WindowRecordOf(record);
  if (!w) return nullptr;
  // A link record shorter than kPageLinkRecordSize counts as missing, so callers may use the
  // offsets inside that size without further checks. The pointer leads into the handle's block and
  // holds only until that block moves.
  Handle link = pwbytes::FromSlot<char*>(w->selectionRecord);
  return link && *link && pwml_GetHandleSize(link) >= kPageLinkRecordSize ? *link : nullptr;
}

// Null also when the stored handle's block is too small for a WindowRecord, so a result can be
// read as one.
Handle LinkedDrawing(Handle record, int32_t offset) {
  const char* link = LinkOf(record);
  Handle drawing = link ? pwbytes::FromSlot<char*>(pwbytes::GetU32LE(link + offset)) : nullptr;
  return drawing && *drawing && pwml_GetHandleSize(drawing) >= int32_t(sizeof(WindowRecord)) ? drawing : nullptr;
}

// Counts of 0 and 11 both give 10, while 3 stays 3.
int16_t TileCount(int16_t n) { return n < 1 || n > kMaxBackgroundTiles ? kMaxBackgroundTiles : n; }

// Edges that only touch do not meet: a tile ending at 500 is skipped for an update rectangle
// starting at 500.
bool Meets(const LRect& a, const LRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

int32_t BackgroundWindowProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kMsgCreated:
      // The canvas procedure's own result is dropped; creation is reported as 1 whatever it
      // returned.
      CanvasWindowProc(message, port, data);
      return 1;
    case kMsgEditStarts:
    case kMsgEditEnds:
      return CanvasWindowProc(message, port, nullptr);
    default:
      return CanvasWindowProc(message, port, data);
  }
}

int16_t DrawBackgroundTile(Handle drawing, GrafPtr port, int32_t v, int32_t h) {
  const LPoint origin = gLOffset;
  gLOffset = LPoint{v, h};
  Handle slide = GetPortWindowRecord(port);
  // The flag is up only while the object list draws, and must come down again before the slide's
  // own drawing goes on.
  if (char* link = LinkOf(slide)) link[kPageLinkBackgroundFlag] = 1;
  const WindowRecord* w = WindowRecordOf(drawing);
  // A drawing without a window record counts as drawn, so it does not stop the remaining tiles.
  const int16_t drawn = w ? DrawObjectList(port, pwbytes::FromSlot<char*>(w->objectList)) : 1;
  // The list drawing may move blocks: the link is looked up again.
  if (char* link = LinkOf(slide)) link[kPageLinkBackgroundFlag] = 0;
  gLOffset = origin;
  return drawn == 0 ? 1 : 0;
}

int16_t DrawTiledBackground(GrafPtr port, int16_t first) {
  Handle slide = GetPortWindowRecord(port);
  const WindowRecord* w = WindowRecordOf(slide);
  if (!w || !LinkOf(slide)) return 1;
  // Only the first background depends on the output preference, and it is also left out when the
  // preferences cannot be read.
  if (first && (GetOutputFlags().printing || gRecordingMetafile)) {
    uint32_t prefs = 0, a = 0, b = 0;
    if (!GetPrefsFlags(&prefs, &a, &b) || !(prefs & kPrefsOutputBackgrounds)) return 1;
  }
  // A background never shows a background behind itself; a canvas window of kind 1 is made
  // with the layout window procedure, which leads to the same.
  const WindowProcPtr own = WindowProcOf(w);
  if (own == BackgroundWindowProc || own == LayoutWindowProc) return 1;
  Handle drawing = LinkedDrawing(slide, first ? kPageLinkBackgroundDrawing : kPageLinkSecondBackgroundDrawing);
  if (!drawing) return 1;
  const uint32_t docFlags = GetDocFlags(pwbytes::FromSlot<char*>(w->docRecord));
  if (first && (docFlags & kDocHidesBackgrounds)) return 1;
  if (!first && (docFlags & kDocHidesSecondBackgrounds)) return 1;

  Handle under = nullptr;
  // When the slide has no background of its own and backgrounds are not hidden, the background
  // linked to the second background's drawing is used beneath it.
  if (!first && !(docFlags & kDocHidesBackgrounds) && !LinkedDrawing(slide, kPageLinkBackgroundDrawing)) {
    under = LinkedDrawing(drawing, kPageLinkBackgroundDrawing);
    if (!under) return 1;
  }

  // The first background repeats over the canvas's pages; the second is drawn on one tile only.
  const int16_t rows = first ? TileCount(w->pagesDown) : 1;
  const int16_t columns = first ? TileCount(w->pagesAcross) : 1;
  const int32_t height = w->pageHeight, width = w->pageWidth;
  const LRect saved = gDrawingLRect;
  const LPoint origin = gLOffset;
  LRect tile{origin.v, origin.h, origin.v + height, origin.h + width};
  // The objects are tested against the update rectangle in their own coordinates, so it moves
  // against the tile; the tile itself is tested against the rectangle as it came.
  for (int16_t i = 0; i < rows; ++i) {
    for (int16_t j = 0; j < columns; ++j) {
      if (Meets(tile, saved)) {
        // The lower drawing goes first so that the other paints over it. A stop in either ends all
        // tiles, with the update rectangle restored.
        if ((under && DrawBackgroundTile(under, port, tile.top, tile.left)) ||
            DrawBackgroundTile(drawing, port, tile.top, tile.left)) {
          gDrawingLRect = saved;
          return 0;
        }
      }
      tile.left += width;
      tile.right += width;
      // With a width of 500 and an update rectangle starting at 600, the second column's tile
      // starts at 500 and the rectangle at 100, its place within that tile.
      gDrawingLRect.left -= width;
      gDrawingLRect.right -= width;
    }
    // Each row starts again at the first column, while the vertical shift adds up from row to row.
    tile.left = origin.h;
    tile.right = origin.h + width;
    gDrawingLRect.left = saved.left;
    gDrawingLRect.right = saved.right;
    tile.top += height;
    tile.bottom += height;
    gDrawingLRect.top -= height;
    gDrawingLRect.bottom -= height;
  }
  gDrawingLRect = saved;
  return 1;
}

void InstallSlideBackgrounds() {
  // The current set is read first so that the other standard procedures stay as they are.
  StandardWindowProcs procs = GetStandardWindowProcs();
  procs.background = BackgroundWindowProc;
  SetStandardWindowProcs(procs);
  SetLayoutLayerDrawer(DrawTiledBackground);
}
