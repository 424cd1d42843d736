#pragma once
// The engine side of the edit commands on the objects of a page: duplicate, copy, cut, clear and
// paste, with their placement rules. Repeated duplicates follow the last drag of the selection
// (the duplicate offset of objects/selection.h), pastes are centred in the page area, repeated
// pastes of one rectangle are staggered by 36 points, and picture files become picture objects.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct FileControlRecord;

// 1 when the selection was copied, placed and offset; 0 (nothing changed) when memory is low
// or the copy failed.
int16_t DuplicateSelectedObjects(GrafPtr port);
// Replaces the private scrap with a copy of the selection and its document and puts the
// selection on the clipboard in the drawing format. 1.
int16_t CopySelectionToClipboard(GrafPtr port);
// The selected objects onto the clipboard in the drawing format (their object list blocks, charts
// as empty charts), beside what the clipboard holds; nothing without a selection.
void PutSelectionOnClipboard(GrafPtr port);
// Notes the clipboard's content as the copy that filled the private scrap has left it.
void NoteScrapOnClipboard();
// While the clipboard holds what the last copy put on it and the private scrap holds objects of
// this port's document: those placed as PasteFromScrap places them (charts with their data,
// which the drawing format carries as empty charts); 1 then, else 0 and nothing changed.
int16_t PasteOwnScrap(GrafPtr port);
// While the clipboard holds what the last copy put on it and that copy had charts of another
// document than this port's: the copy placed with its charts' data in new sheets of this
// document, its charts built as they were, the way a drag between windows brings them; 1 then,
// else 0 and nothing changed.
int16_t PasteCopiedCharts(GrafPtr port);
// Cuts (1) or clears (0) the selection with its undo record. 1.
int16_t CutOrClearSelection(GrafPtr port, int16_t cut);
int16_t CutSelectionToClipboard(GrafPtr port);
// Pastes the scrap: text as a text object; objects copied from this port's document from the
// private scrap, centred in the page area; else a picture on the clipboard as a picture object. 1.
int16_t PasteFromScrap(GrafPtr port);
// Pastes the clipboard into the selected frame or placeholder object (with Shift and no frame,
// into the placeholder the window's layout names): a picture fills the frame where the port has
// placeholder settings, else it becomes a selected picture object. 1 when something was pasted.
int16_t PasteIntoSelectedFrame(GrafPtr port);
// Copies the list into the port's list, selected, centred in the page area. 1.
int16_t PlacePastedObjects(GrafPtr port, Handle list);
// The same in place of the port's selection: what objects read from the clipboard's drawing
// format come to. 1.
int16_t InsertObjectsAtViewCentre(GrafPtr port, Handle list);
// Moves r by 36 points for each paste so far while it stays inside the port's rectangle (the
// paste count then counts on, back to 0 after 4); one that would leave it stays and the count
// starts again. Unless keepOrigin, r is first taken from the visible origin. 0 without a
// selection record or rectangle, else 1.
int16_t StaggerPasteRect(GrafPtr port, LRect* r, int16_t keepOrigin);
int16_t PasteTextFromScrap(GrafPtr port);
// Reads the picture file and makes a picture object of it; the picture is freed when none was
// made. 1.
int16_t PastePictureFile(GrafPtr port, FileControlRecord* file);
// The picture data of a picture file (the bytes after its 512-byte header) in a new handle; nil
// when the file cannot be read or is too short for the header and a picture's 10-byte start.
Handle ReadPictureFile(FileControlRecord* file);
// Exports the source as a picture onto the scrap (type PICT). 1.
int16_t CopyPictureToScrap(void* source);

// ---- what these ask of the layers above, installed at start-up ----
// The file commands (open 31, read 35, close 32) and the two fields they work through.
struct PictureFileCommands {
  int16_t (*command)(int16_t command, int32_t ignored, FileControlRecord* file) = nullptr;
  // The length the open command read, and the reference number of the open file.
  int32_t (*length)(const FileControlRecord* file) = nullptr;
  int16_t (*refNum)(const FileControlRecord* file) = nullptr;
  // Sets the next read: count bytes into the handle.
  void (*setRead)(FileControlRecord* file, Handle into, int32_t count) = nullptr;
};
void SetPictureFileCommands(const PictureFileCommands& commands);
bool PictureFileCommandsInstalled();
// A new picture of the source, 0 with it in *out; any other status when none was made.
using PictureExporter = int16_t (*)(void* source, PicHandle* out);
void SetPictureExporter(PictureExporter exporter);
bool PictureExporterInstalled();
