#pragma once
// The drawing objects of a page, a group or a chart: one relocatable handle holding a 24-byte
// header and an array of 132-byte records, addressed by 16-bit index (the handle moves), chained
// in drawing order (back to front). Both layouts are stored in documents: every offset stays.
// Handles in records and headers are 32-bit slots; `proc` holds the id of the kind's procedure.
#include <cstddef>
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_procs.h"
#include "toolbox/pwml.h"

struct SelectionRecord;

// ---- flags of ObjectRecord::flags ----
inline constexpr uint32_t kObjSelected = 0x1;
inline constexpr uint32_t kObjHasSubList = 0x10;
inline constexpr uint32_t kObjHasText = 0x20;
inline constexpr uint32_t kObjLocked = 0x80;
inline constexpr uint32_t kObjHidden = 0x100;
inline constexpr uint32_t kObjOutsideChain = 0x200;
inline constexpr uint32_t kObjOwnerLink = 0x400;
inline constexpr uint32_t kObjArcNoStart = 0x800;
inline constexpr uint32_t kObjArcNoEnd = 0x1000;
inline constexpr uint32_t kObjPointPoolLink = 0x2000;
inline constexpr uint32_t kObjFindMode = 0x4000;
inline constexpr uint32_t kObjChartKindFromChart = 0x8000;
inline constexpr uint32_t kObjFromLayout = 0x20000;
inline constexpr uint32_t kObjPolygonClosed = 0x100000;
inline constexpr uint32_t kObjFindCleared = 0x200000;
inline constexpr uint32_t kObjBeingDeleted = 0x400000;
inline constexpr uint32_t kObjLinkedToChart = 0x800000;
inline constexpr uint32_t kObjAttachedList = 0x2000000;
inline constexpr uint32_t kObjChartNeedsRegen = 0x4000000;
inline constexpr uint32_t kObjNotCreated = 0x10000000;

// ---- kinds the engine itself tells apart ----
inline constexpr uint16_t kKindOldText = 1;
inline constexpr uint16_t kKindBezier = 2;
inline constexpr uint16_t kKindLine = 3;
inline constexpr uint16_t kKindOval = 4;
inline constexpr uint16_t kKindRect = 5;
inline constexpr uint16_t kKindArc = 6;
inline constexpr uint16_t kKindRoundRect = 7;
inline constexpr uint16_t kKindPolyline = 8;
inline constexpr uint16_t kKindPolygon = 9;
inline constexpr uint16_t kKindChart = 10;
inline constexpr uint16_t kKindFixedChartText = 11;
inline constexpr uint16_t kKindImage = 13;
inline constexpr uint16_t kKindEPSF = 14;
inline constexpr uint16_t kKindPictureData = 15;
inline constexpr uint16_t kKindGroup = 16;
inline constexpr uint16_t kKindChartText = 17;
inline constexpr uint16_t kKindChart3D = 18;
inline constexpr uint16_t kKindChartPolyline = 24;
inline constexpr uint16_t kKindChartPolygon = 25;
inline constexpr uint16_t kKindChartCurve = 26;
inline constexpr uint16_t kKindArrow = 29;
inline constexpr uint16_t kKindObsoleteText = 30;
inline constexpr uint16_t kKindSymbol = 31;
inline constexpr uint16_t kKindText = 34;
inline constexpr uint16_t kKindChartPolygonGroup = 35;
inline constexpr uint16_t kKindNoCopy36 = 36;
inline constexpr uint16_t kKindNoCopy37 = 37;
inline constexpr uint16_t kKindFreehand = 39;
inline constexpr uint16_t kKindEmptyChart = 41;
inline constexpr uint16_t kKindEmptyChart3D = 42;
inline constexpr uint16_t kKindQuickTime = 43;
inline constexpr uint16_t kKindBulletText = 49;
inline constexpr uint16_t kKindChartMultiples = 50;
inline constexpr uint16_t kKindEmptyChartMultiples = 51;
inline constexpr uint16_t kKindOLE = 52;
inline constexpr uint16_t kKindCommonFirst = 100;
inline constexpr uint16_t kKindLayoutFirst = 120;
inline constexpr uint16_t kKindFreeSlot = 255;

bool IsChartObjectKind(int16_t kind);  // 10, 18, 41, 42, 50, 51

// ---- copy flags ----
inline constexpr int16_t kCopyChartsAsEmpty = 1;
inline constexpr int16_t kCopyChartsWithRecords = 2;
inline constexpr int16_t kCopyLayoutObjects = 4;

inline constexpr int16_t kObjectListGrowStep = 64;
inline constexpr int16_t kObjectListMaxCapacity = 32000;  // growth refused above it
inline constexpr int16_t kObjectMaxIndex = 31999;
// Byte-order code of lists this machine writes (little-endian), with the new-list bit.
inline constexpr uint8_t kByteOrderCodeCurrent = 1;
inline constexpr uint8_t kListFlagNewList = 0x10;

#pragma pack(push, 1)
struct ObjectListHeader {
  uint32_t store;          // 0: KeyedStore slot
  uint8_t listFlags;       // 4
  uint8_t hasStores;       // 5
  int16_t head;            // 6
  int16_t tail;            // 8
  int16_t freeHead;        // 10
  uint32_t pointPool;      // 12: PointListPool slot
  int16_t capacity;        // 16
  int16_t count;           // 18
  uint32_t outputContext;  // 20
};

struct ObjectRecord {
  uint16_t kind;         // 0
  uint16_t rotation;     // 2
  int32_t trackState;    // 4
  uint32_t proc;         // 8: procedure id
  uint32_t flags;        // 12
  LRect bounds;          // 16
  LRect geometry;        // 32
  LPoint origin;         // 48
  uint8_t attributes[32];  // 56: ObjectAttributes or TextStyle
  int16_t elementId;     // 88
  int16_t chartId;       // 90
  int16_t chartPart;     // 92
  uint8_t layoutRole;    // 94: 100-105 the layout placeholder the object fills (flag 0x20000)
  uint8_t alignmentCode;  // 95: how the object sits in its placeholder, 0-11
  uint32_t data;         // 96: slot
  uint32_t data2;        // 100
  uint32_t link;         // 104: slot
  int16_t next;          // 108
  int16_t prev;          // 110
  uint32_t extra[5];     // 112: ChartInfo in the first 8 bytes
};
#pragma pack(pop)

static_assert(sizeof(ObjectListHeader) == 24);
static_assert(offsetof(ObjectListHeader, listFlags) == 4 && offsetof(ObjectListHeader, hasStores) == 5 &&
              offsetof(ObjectListHeader, head) == 6 && offsetof(ObjectListHeader, tail) == 8 &&
              offsetof(ObjectListHeader, freeHead) == 10 && offsetof(ObjectListHeader, pointPool) == 12 &&
              offsetof(ObjectListHeader, capacity) == 16 && offsetof(ObjectListHeader, count) == 18 &&
              offsetof(ObjectListHeader, outputContext) == 20);
static_assert(sizeof(ObjectRecord) == 132);
static_assert(offsetof(ObjectRecord, rotation) == 2 && offsetof(ObjectRecord, trackState) == 4 &&
              offsetof(ObjectRecord, proc) == 8 && offsetof(ObjectRecord, flags) == 12 &&
              offsetof(ObjectRecord, bounds) == 16 && offsetof(ObjectRecord, geometry) == 32 &&
              offsetof(ObjectRecord, origin) == 48 && offsetof(ObjectRecord, attributes) == 56 &&
              offsetof(ObjectRecord, elementId) == 88 && offsetof(ObjectRecord, chartId) == 90 &&
              offsetof(ObjectRecord, chartPart) == 92 && offsetof(ObjectRecord, data) == 96 &&
              offsetof(ObjectRecord, data2) == 100 && offsetof(ObjectRecord, link) == 104 &&
              offsetof(ObjectRecord, next) == 108 && offsetof(ObjectRecord, prev) == 110 &&
              offsetof(ObjectRecord, extra) == 112);

// Chart text keeps its text record key in record bytes 64-65 and its owning list in 68-71.
inline constexpr int32_t kChartTextKeyOffset = 64;
inline constexpr int32_t kChartTextOwnerOffset = 68;

// Version-4 layout: 20-byte header, 98-byte records.
inline constexpr int32_t kOldListHeaderSize = 20;
inline constexpr int32_t kOldRecordSize = 98;
inline constexpr int32_t kOldRecordNext = 94;
inline constexpr int32_t kOldRecordPrev = 96;
inline constexpr int32_t kOldRecordFlags = 6;

inline ObjectListHeader* ObjectListHeaderOf(Handle list) {
  return list && *list ? reinterpret_cast<ObjectListHeader*>(*list) : nullptr;
}
inline ObjectRecord* ObjectRecordsOf(Handle list) {
  return list && *list ? reinterpret_cast<ObjectRecord*>(*list + sizeof(ObjectListHeader)) : nullptr;
}
// The record at index (valid until memory moves), nil for a bad index or list.
ObjectRecord* ObjectRecordAt(Handle list, int16_t index);

// The port's list and selection record, from its WindowRecord; nil when it has none.
Handle GetPortObjectList(GrafPtr port);
Handle GetPortSelectionRecord(GrafPtr port);
// The port's selection record in its block, nil without a whole one (valid until memory moves),
// and a copy of it (false, out untouched, without one).
SelectionRecord* PortSelectionOf(GrafPtr port);
bool ReadPortSelection(GrafPtr port, SelectionRecord* out);

int16_t NewObjectList(Handle* out);
int16_t GrowObjectList(Handle list, int16_t n);
// Room for count more objects made one after another, grown at once by the steps the allocations
// would grow it by, so the list ends as they alone would leave it (count: no more than are made). 0 when it could not (the
// allocations then grow it themselves).
int16_t ReserveObjectSlots(Handle list, int32_t count);
int16_t ObjectRecordAlloc(GrafPtr port, Handle list);
void InitObjectRecord(GrafPtr port, ObjectRecord* record, bool text);
int16_t SetObjectKindAndProc(GrafPtr port, Handle list, uint16_t kind, uint32_t procId);
void FreeObjectRecord(Handle list, int16_t index);
void ReleaseObjectSlot(Handle list, int16_t index);
int16_t UnlinkObject(Handle list, int16_t index);
void InsertObjectBefore(Handle list, int16_t index, int16_t other);
void InsertObjectAfter(Handle list, int16_t index, int16_t other);
void UnlinkObjectToChain(Handle list, int16_t index, int16_t* chain);
int16_t CountObjects(Handle list, bool selectedOnly);

int16_t CopyObjectList(GrafPtr port, Handle source, Handle* out, bool selectedOnly, int16_t copyFlags);
int16_t CopyObjectRecord(GrafPtr port, Handle source, int16_t index, Handle dest, int16_t copyFlags);
int16_t CopySelectableObjects(GrafPtr port, Handle source, Handle dest, LRect* bounds);
int16_t CopySelectableObjectsIds(GrafPtr port, Handle source, Handle dest, LRect* bounds, int16_t* ids);
// Sends every object the delete message, then frees the header handles and the list; the port
// (when given) is left with its clip wide open (DisposeObjectList (port, list, 0) of
// objects/object_drawing.h).
void DisposeObjectList(Handle list, GrafPtr port);

// ---- loops ----
struct ObjectLoopData {
  GrafPtr port = nullptr;
  Handle list = nullptr;
  ObjectListHeader* header = nullptr;
  Ptr records = nullptr;
  Ptr current = nullptr;  // the current record
  ElementData element{};
  int16_t spare = -1;
  int16_t index = -1;
  int16_t direction = 1;  // 1: head along next (back to front); 0: tail along prev
  int16_t wasLocked = 0;
  uint32_t skipMask = 0;
  bool old = false;  // the version-4 layout
  ObjectRecord* record() const { return reinterpret_cast<ObjectRecord*>(current); }
};

using ObjectLoopFunction = int16_t (*)(GrafPtr port, ObjectLoopData* loop);

bool BeginObjectLoop(GrafPtr port, Handle list, ObjectLoopData* loop, int16_t direction, uint32_t skipMask);
bool NextObjectInLoop(ObjectLoopData* loop);
int16_t EndObjectLoop(ObjectLoopData* loop);
int16_t ForEachObject(GrafPtr port, ObjectLoopFunction fn, Handle list);
int16_t FindObjectWith(GrafPtr port, ObjectLoopFunction fn, Handle list);

bool BeginOldObjectLoop(GrafPtr port, Handle list, ObjectLoopData* loop, int16_t direction, uint32_t skipMask);
bool NextOldObjectInLoop(ObjectLoopData* loop);
int16_t EndOldObjectLoop(ObjectLoopData* loop);
int16_t ForEachOldObject(GrafPtr port, ObjectLoopFunction fn, Handle list);
int16_t FindOldObjectWith(GrafPtr port, ObjectLoopFunction fn, Handle list);

// ---- the template list: a process-wide list set for the length of one operation ----
void SetTemplateObjectList(Handle list);
Handle GetTemplateObjectList();
int16_t CopyObjectFromTemplateList(GrafPtr port, int16_t index, Handle dest);
int16_t MoveTemplateStoresHigh();
// Copies a point list between pools (the kinds' point-list service installs it); the new
// offset, negative on failure. Without it chart-built shapes cannot leave their list.
using PointListCopier = int32_t (*)(Handle fromPool, uint32_t offset, Handle toPool);
void SetPointListCopier(PointListCopier copier);
