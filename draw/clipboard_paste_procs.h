#pragma once
// What the clipboard paste asks of subsystems whose own code comes later (the library items and
// the selection scrap, the object-list block reader, picture and metafile picture objects, the
// placeholders, the canvas text paste, the drawing tools) or that sit above this layer (the
// graphics importer of the output). One table of procedures installed at start-up (a test
// installs its own); without a procedure each service does its least, said at each line.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

inline constexpr int kScrapHandleCount = 6;

// Six handles, handle k at index k - 1: 1 the objects' list blocks, 2 a picture of the selection,
// 3 the charts' data, 4 the cell formats, 5 the font list, 6 further data. Each may be nil.
struct LibraryItemRecord {
  Handle handles[kScrapHandleCount] = {};
};

inline constexpr int kPlaceholderSettingsSize = 32;

struct ClipboardPasteServices {
  // Gathers the port's selection into the six handles; 1 done (least: 0, nothing selected).
  int16_t (*buildSelectionScrap)(GrafPtr port, Handle scrap[kScrapHandleCount], int16_t flag, int32_t* value,
                                 int16_t flags) = nullptr;
  // A new object list from flattened blocks (least: nil).
  Handle (*readObjectListBlocks)(Handle flat, GrafPtr port, int16_t pageId) = nullptr;
  // Non-zero when the port's target took the item (least: 0).
  int16_t (*offerLibraryItemToTarget)(LibraryItemRecord* item, GrafPtr port) = nullptr;
  // Inserts the item's objects; non-zero with the first index and count (least: 0).
  int16_t (*insertLibraryItem)(LibraryItemRecord* item, GrafPtr port, int32_t h, int32_t v, int16_t* first,
                               int16_t* count, int16_t flag) = nullptr;
  // Links the charts among the new objects to the document's data (least: nothing).
  void (*linkInsertedCharts)(GrafPtr port, int16_t first, int16_t count) = nullptr;
  // The status of adding the item to the library open in the library window of the port (least:
  // 0, no library open, nothing added).
  int16_t (*addItemToOpenLibrary)(LibraryItemRecord* item, GrafPtr libraryPort) = nullptr;
  // The confirmation before an item is added; may clear the flag (least: the flag unchanged).
  void (*confirmLibraryItemData)(LibraryItemRecord* item, int16_t* flag) = nullptr;
  // A new selected picture object; its index, 0 when none was made (least: 0).
  int16_t (*newPictureObject)(GrafPtr port, PicHandle picture, int16_t* index) = nullptr;
  // A metafile picture object of the bits and rectangle in points, which keeps the bits when it
  // is made; its index (least: 0).
  int16_t (*newMetafilePictureObject)(GrafPtr port, Handle bits, const Rect* points, int16_t flag) = nullptr;
  // The port's placeholder picture settings; false when not found (least: false).
  bool (*getPlaceholderSettings)(GrafPtr port, uint8_t settings[kPlaceholderSettingsSize]) = nullptr;
  // Places a copy of the picture into the target placeholder; non-zero done (least: 0).
  int16_t (*placePictureInTarget)(GrafPtr port, PicHandle picture, int16_t target,
                                  const uint8_t settings[kPlaceholderSettingsSize]) = nullptr;
  // The layout placeholder that the window's layout record names, -1 for none (least: -1).
  int16_t (*layoutPlaceholderTarget)(GrafPtr port) = nullptr;
  // A text object at the page rectangle filled with the clipboard's text; 1 done (least: 0).
  int16_t (*pasteTextIntoNewTextObject)(GrafPtr port, const LRect* rect) = nullptr;
  // Makes the tool the port's drawing tool (least: nothing).
  void (*setDrawingTool)(GrafPtr port, int16_t tool) = nullptr;
  // Moves the list's objects into the port's list at the view centre; 1 done (least: 0).
  int16_t (*insertObjectsAtViewCentre)(GrafPtr port, Handle list) = nullptr;
  // Picture file data (file type 1 TIFF, 2 BMP) as a picture (least: nil).
  PicHandle (*importGraphicAsPicture)(Handle data, int16_t fileType) = nullptr;
};

// The table stays the caller's; nil removes it.
void SetClipboardPasteServices(const ClipboardPasteServices* services);
const ClipboardPasteServices& GetClipboardPasteServices();
