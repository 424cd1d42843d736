#pragma once
// The chunked stream of library and layout files: a 16-byte stream header, a table of numbered
// blocks and the blocks, most of them sequences of tagged items (a 16-byte item header and the
// bytes of one handle). This class owns those formats, the writers and readers of pages, object
// trees, chart stores and the document's extra handles, and the reading of files of the other
// byte order. A concrete stream supplies its block layout and the byte transport.
//
// Numbers read from a file are outside input: every count and length is checked against the
// file or the record that holds it before anything is allocated or touched.
#include <cstdint>

#include "toolbox/mactypes.h"

class CArchive;

namespace pwstream {

inline constexpr int32_t kErrHeader = 7001;
inline constexpr int32_t kErrTablePrefix = 7002;
inline constexpr int32_t kErrTableEntries = 7003;
inline constexpr int32_t kErrRead = 7004;
inline constexpr int32_t kErrWriteRefused = 7007;
inline constexpr int32_t kErrWrongKind = 7008;
inline constexpr int32_t kErrNoMemory = -108;

inline constexpr uint32_t kStreamMagic = 0xBEEFFEEBu;
inline constexpr uint32_t kStreamMagicOld = 0x43524644u;  // 'CRFD'
inline constexpr uint32_t kItemTag = 0x54434854u;         // 'TCHT'
inline constexpr int32_t kHeaderSize = 16;
inline constexpr int32_t kItemHeaderSize = 16;
inline constexpr int32_t kTablePrefixSize = 8;
inline constexpr int32_t kBlockEntrySize = 12;
inline constexpr int32_t kPageSetupSize = 184;
inline constexpr int16_t kOrderLittle = 1;
inline constexpr int16_t kOrderBig = 2;

// Item kinds of the recurring structures.
inline constexpr int16_t kItemChartStore = 4;
inline constexpr int16_t kItemChartEntry = 5;
inline constexpr int16_t kItemDocumentHandle = 7;
inline constexpr int16_t kItemPageData = 9;
inline constexpr int16_t kItemObjectData = 10;
inline constexpr int16_t kItemPageEnd = 11;
inline constexpr int16_t kItemPointPool = 12;
inline constexpr int16_t kItemListStore = 15;
inline constexpr int16_t kItemPageSetup = 18;
inline constexpr int16_t kItemPageList = 22;

// Offsets of the records that the stream reads and writes.
inline constexpr int32_t kDocPageSetups = 1944;  // document record: the pages' setup handles
inline constexpr int32_t kChartEntryStore = 0;   // chart store entry: the settings store
inline constexpr int32_t kChartEntrySecond = 20;
inline constexpr int32_t kChartEntryMinimum = 24;
inline constexpr int32_t kPageDataHandle = 20;   // page entry
inline constexpr int32_t kPageFlagsRecord = 0;

struct BlockEntry {
  int32_t id;
  int32_t offset;
  int32_t length;
};

struct StreamHeader {
  int32_t tableOffset = 0;
  uint32_t magic = 0;
  int32_t version = 0;
  int16_t byteOrder = 0;
  int16_t count = 0;
};

class PWStreamBase {
 public:
  PWStreamBase();
  virtual ~PWStreamBase();  // 0
  PWStreamBase(const PWStreamBase&) = delete;
  PWStreamBase& operator=(const PWStreamBase&) = delete;

  virtual int32_t WriteFile(CArchive* archive, Handle document) = 0;  // 1
  virtual int32_t ReadFile(CArchive* archive, Handle document) = 0;   // 2
  virtual int32_t GetError();                                         // 3
  virtual int32_t GetLength() = 0;                                    // 4
  virtual int32_t GetPosition() = 0;                                  // 5
  virtual int32_t SetPosition(int32_t position) = 0;                  // 6
  virtual int32_t WriteHeader(const StreamHeader& header);            // 7
  virtual int32_t WriteHandle(Handle handle);                         // 8
  virtual int32_t WritePages(Handle pageList);                        // 9
  virtual int32_t WriteDocumentHandles(Handle document);              // 10
  virtual int32_t WriteBlock(BlockEntry* entry) = 0;                  // 11
  virtual int32_t WriteChartStore(Handle store);                      // 12
  virtual int32_t WriteObjectTree(Handle objectList);                 // 13
  virtual int32_t WriteItem(int16_t kind, Handle handle);             // 14
  virtual int32_t ReadHeader(StreamHeader* header);                   // 15
  virtual int32_t ReadBlockTable();                                   // 16
  virtual int32_t ReadBlock(BlockEntry* entry) = 0;                   // 17
  // The page list handle is resized to what the file holds; the pages' handles are stored in
  // its entries, the setup records at document-record offset 1944.
  virtual int32_t ReadPages(Handle pageList);                                    // 18
  virtual int32_t ReadDocumentHandles(Handle document);                          // 19
  virtual int32_t ReadChartStore(Handle store, bool swapped, int16_t version);   // 20
  virtual int32_t ReadObjectTree(Handle objectList, int16_t version, bool swapped);  // 21
  // slot: a handle to resize (or null, then a new handle is stored); nullptr: read and drop.
  virtual int32_t ReadItem(int16_t kind, Handle* slot, bool swapped);            // 22
  virtual int32_t SwapBlock(BlockEntry* entry, Handle handle) = 0;               // 23
  virtual int32_t WriteBytes(const void* bytes, int32_t count) = 0;              // 24
  virtual int32_t ReadBytes(void* bytes, int32_t count) = 0;                     // 25
  virtual int32_t SerializeDataSheets(bool loading) = 0;                         // 26
  virtual int32_t SerializeOleItems(bool loading) = 0;                           // 27
  virtual int32_t SerializeWindowPlacement(bool loading) = 0;                    // 28
  virtual int32_t NewBlockTable() = 0;                                           // 29

  int32_t SwapLong(int32_t value) const;
  int16_t SwapShort(int16_t value) const;
  bool Swapped() const;
  // The file code from the header's byte-order field as read (1 or 512); else 7001.
  bool CheckByteOrder(const StreamHeader& header);
  // A new 184-byte page-setup record of a page entry (nullptr: the document's default).
  Handle MakePageSetupRecord(const uint8_t* pageEntry);

  CArchive* archive() const { return archive_; }
  Handle document() const { return document_; }
  Handle blockTable() const { return blockTable_; }
  const StreamHeader& header() const { return header_; }
  int32_t fileByteOrder() const { return fileByteOrder_; }
  int32_t hostByteOrder() const { return hostByteOrder_; }
  int32_t startPosition() const { return startPosition_; }
  int32_t blockCount() const { return blockCount_; }
  int32_t itemSequence() const { return itemSequence_; }

 protected:
  // The start of a whole-file operation: archive and document set, the error reset, the start
  // position taken and the item header cleared.
  void BeginOperation(CArchive* archive, Handle document);
  // The error rule: the first error of an operation stands; a step's own file error goes first.
  void SetError(int32_t code);
  void OverwriteError(int32_t code) { lastError_ = code; }
  // What the transport saw of the file in its last step (0: nothing); never a stale value.
  void SetStepFileError(int32_t error) { stepFileError_ = error; }
  void ClearItemHeader();
  // Reads the stream header: the magic as it stands in the file, then the byte-order field
  // (7001 for either), then the other fields in host order.
  int32_t ReadStreamHeader();
  bool EntryAt(int32_t index, BlockEntry* entry) const;

  CArchive* archive_ = nullptr;
  Handle document_ = nullptr;
  Handle blockTable_ = nullptr;
  StreamHeader header_{};
  int32_t hostByteOrder_ = kOrderLittle;
  int32_t fileByteOrder_ = 0;
  int32_t startPosition_ = 0;
  int32_t blockCount_ = 11;
  int32_t lastError_ = 0;
  uint8_t itemHeader_[kItemHeaderSize] = {};
  int32_t itemSequence_ = 0;

 private:
  int32_t ReadObjectTreeAt(Handle* list, int16_t version, bool swapped, int depth);
  int32_t WriteObjectTreeAt(Handle list, int depth);
  bool TableEntriesFit(int64_t count);

  int32_t stepFileError_ = 0;
  bool itemTouched_ = false;  // the last item read reached its handle
  bool acquiredTables_ = false;
  bool acquiredTemplates_ = false;
};

// The byte image of a stream header in the writer's order.
void EncodeHeader(const StreamHeader& header, uint8_t out[kHeaderSize]);

}  // namespace pwstream
