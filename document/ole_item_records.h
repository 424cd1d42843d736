#pragma once
// The two raw records that every OLE item of a document keeps and stores byte for byte: the
// binding to its core object (40 bytes) and the link state (300 bytes). Their pointer and window
// slots live only in memory: they are stored as 0 and rebuilt when the item is read, so that the
// bytes of a saved document repeat.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct OleObjItem {
  int32_t kind;        // 0: 3
  uint32_t flags;      // 4: 0 on pages; data-sheet items: 0x10 refreshes, 1 made by paste link
  uint32_t port;       // 8: the page's drawing port
  int16_t pageNumber;  // 12: page number; data-sheet items: the core number of the sheet
  int16_t page;        // 14
  uint32_t objectList; // 16: the page's ObjectList
  int16_t objectIndex; // 20: index of the kind-52 record in that list
  int16_t itemId;      // 22: the item id; data-sheet items: the link id
  uint32_t item;       // 24: the item, as a live-object id
  uint8_t zero[12];    // 28
};

struct OleFormatEtc {
  uint16_t format;
  uint16_t pad;
  uint32_t targetDevice;
  uint32_t aspect;
  int32_t index;
  uint32_t medium;
};

struct OleLinkState {
  uint32_t window;       // 0: the window that hosts the item
  uint32_t connection;   // 4: data advise connection, 0 none
  OleFormatEtc format;   // 8
  int32_t word28;        // 28
  int32_t dataState;     // 32: -1 no data format chosen yet, 1 chosen
  uint8_t zero[260];     // 36
  uint32_t flags;        // 296: refresh flags
};
#pragma pack(pop)

static_assert(sizeof(OleObjItem) == 40);
static_assert(offsetof(OleObjItem, flags) == 4 && offsetof(OleObjItem, port) == 8 &&
              offsetof(OleObjItem, pageNumber) == 12 && offsetof(OleObjItem, page) == 14 &&
              offsetof(OleObjItem, objectList) == 16 && offsetof(OleObjItem, objectIndex) == 20 &&
              offsetof(OleObjItem, itemId) == 22 && offsetof(OleObjItem, item) == 24 &&
              offsetof(OleObjItem, zero) == 28);
static_assert(sizeof(OleFormatEtc) == 20);
static_assert(sizeof(OleLinkState) == 300);
static_assert(offsetof(OleLinkState, connection) == 4 && offsetof(OleLinkState, format) == 8 &&
              offsetof(OleLinkState, word28) == 28 && offsetof(OleLinkState, dataState) == 32 &&
              offsetof(OleLinkState, zero) == 36 && offsetof(OleLinkState, flags) == 296);

inline constexpr int32_t kOleObjItemSize = 40;
inline constexpr int32_t kOleObjItemNumber = 22;  // i16
inline constexpr int32_t kOleLinkStateSize = 300;

// The records as constructed: all zero but the format description (aspect 1, index -1) and the
// data state -1.
OleObjItem NewOleObjItem();
OleLinkState NewOleLinkState();
// The stored form: the in-memory slots as 0.
OleObjItem StoredForm(const OleObjItem& record);
OleLinkState StoredForm(const OleLinkState& record);
