#pragma once
// The library streams: they move a chart library between its file and the library object. The
// file stays open, and advisorily locked (flock) against other writers, while a writable stream
// owns it; a held lock reads as the sharing violation, so the file then opens read-only. A new
// file and every save are written to a "_pw" temporary file in the library's folder that
// replaces the library only when it was written whole.
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/cell_record.h"
#include "core/page_point_rect.h"
#include "document/stream_base.h"
#include "toolbox/mactypes.h"
#include "ui/library/library_format.h"

class CArchive;
class CFile;
class CFileException;
class CPWLibrary;

// The in-memory set of one item's blocks; the caller of AddItem and ReadItem owns every handle.
struct LibraryItemData {
  void* context = nullptr;
  Handle block8 = nullptr;
  Handle block10 = nullptr;
  Handle charts = nullptr;      // 1
  Handle picture = nullptr;     // 2
  Handle elements = nullptr;    // 3
  Handle cellTables = nullptr;  // 4
  Handle dataLinks = nullptr;   // 5
  Handle fonts = nullptr;       // 6
  Handle block9 = nullptr;
  Handle block7 = nullptr;
  const char16_t* name = nullptr;
  int16_t placedChart = -1;
  int16_t itemOptions[2] = {0, 0};
  int16_t rangesValid = 0;
  Handle allRanges = nullptr;       // per chart: top row, left column, bottom row, right column
  Handle selectedRanges = nullptr;  // same form
  int32_t formatCode = 0;
  // The frames the charts had where they came from (old chart id, frame), which a drag between
  // windows carries beside the blocks: a chart placed without one is built in a new chart's frame.
  std::vector<std::pair<int16_t, LRect>> chartFrames;
  // Handles that blocks read from a file refer to by slot (a movie's data in the drawing): a
  // list unpacked from the blocks refers to them too.
  std::vector<Handle> held;

  // The slot of block id 1 to 10; nullptr for other ids.
  Handle* Block(int32_t id);
  // Disposes blocks 1 to 10 and clears their slots; the held handles stay.
  void DisposeBlocks();
  // Disposes the blocks and the handles they hold: for an item nothing was unpacked from.
  void DisposeItem();
};

// Makes the file object of every library stream. Tests install one whose writes fail.
using LibraryFileFactory = std::function<CFile*()>;
// Answers the factory it replaces; an empty one restores plain files.
LibraryFileFactory SetLibraryFileFactory(LibraryFileFactory factory);

class PWLibStream : public pwstream::PWStreamBase {
 public:
  PWLibStream();
  ~PWLibStream() override;

  int32_t WriteFile(CArchive* archive, Handle document) override;
  int32_t ReadFile(CArchive* archive, Handle document) override;
  int32_t WritePages(Handle pageList) override;
  int32_t WriteBlock(pwstream::BlockEntry* entry) override;
  int32_t ReadBlockTable() override;
  int32_t ReadBlock(pwstream::BlockEntry* entry) override;
  // The conversion of a block read from the file.
  int32_t SwapBlock(pwstream::BlockEntry* entry, Handle block) override;
  int32_t SerializeDataSheets(bool loading) override;
  int32_t SerializeOleItems(bool loading) override;
  int32_t SerializeWindowPlacement(bool loading) override;
  // Ten entries, ids 1 to 10, offsets and lengths 0.
  int32_t NewBlockTable() override;

  virtual bool Open(const QString& path, bool create) = 0;
  virtual bool Close() = 0;
  virtual void SetModified(bool flag) { modified_ = flag; }
  virtual bool IsReadOnly() const { return readOnly_; }
  virtual bool IsMacLibrary() const { return false; }
  virtual int32_t GetFormatCode() const = 0;
  virtual bool WriteLibraryHeader(CFile* file, CPWLibrary* library);
  virtual bool WriteHeaderToFile(CPWLibrary* library) = 0;
  virtual bool SaveLibrary(CPWLibrary* library) = 0;
  virtual bool ReadLibraryHeader(CFile* file, CPWLibrary* library);
  virtual bool ReadHeaderFromFile(CPWLibrary* library) = 0;
  virtual bool AddItem(LibraryTemplate* t, LibraryItemData* data);
  virtual bool ReadItem(const LibraryTemplate* t, LibraryItemData* data);
  // The caller owns *picture.
  virtual bool ReadItemPicture(const LibraryTemplate* t, Handle* picture);
  virtual bool PurgeDeletedItems();
  virtual bool SwapLibraryRecord(Handle record);

  bool IsModified() const { return modified_; }
  void SetReadOnly(bool flag) { readOnly_ = flag; }
  // The next Open of an existing file reads it only: no write access and no lock is asked for.
  void SetOpenReadOnly(bool flag) { openReadOnly_ = flag; }
  // The code of the file: as identified, then as read or written.
  int32_t FileFormatCode() const { return formatCode_; }
  void SetFileFormatCode(int32_t code) { formatCode_ = code; }

 protected:
  // A stream error; the first of an operation stands.
  void Fail(int32_t code) { SetError(code); }
  void ClearError() { OverwriteError(0); }
  // Header and record of a record handle at the archive's position.
  bool WriteHeaderAndRecord(Handle record, int16_t count);
  // The handles a block's conversion made since the books counted madeBefore, other than its
  // result: held by the item with the result, disposed without one.
  void HoldMadeHandles(int32_t madeBefore, Handle result);

  // The file of the operation under way (the class library's archive in the original); reads
  // and writes go straight to it, so that only a finished file is synced.
  CFile* io_ = nullptr;
  CPWLibrary* library_ = nullptr;
  LibraryItemData* itemData_ = nullptr;
  int32_t formatCode_ = 0;
  bool readOnly_ = false;
  bool openReadOnly_ = false;
  bool modified_ = false;
};

class PWWinLibStream : public PWLibStream {
 public:
  PWWinLibStream();
  ~PWWinLibStream() override;

  int32_t GetLength() override;
  int32_t GetPosition() override;
  int32_t SetPosition(int32_t position) override;
  int32_t WriteHeader(const pwstream::StreamHeader& header) override;
  int32_t ReadHeader(pwstream::StreamHeader* header) override;
  int32_t WriteBytes(const void* bytes, int32_t count) override;
  int32_t ReadBytes(void* bytes, int32_t count) override;

  bool Open(const QString& path, bool create) override;
  bool Close() override;
  int32_t GetFormatCode() const override { return kLibraryCode60; }
  bool WriteHeaderToFile(CPWLibrary* library) override;
  bool SaveLibrary(CPWLibrary* library) override;
  bool ReadHeaderFromFile(CPWLibrary* library) override;
  // Trims the cell tables, then appends the item.
  bool AddItem(LibraryTemplate* t, LibraryItemData* data) override;
  bool ReadItem(const LibraryTemplate* t, LibraryItemData* data) override;
  bool ReadItemPicture(const LibraryTemplate* t, Handle* picture) override;

  // One item of this stream's file appended to the destination file; the template takes its
  // new offset.
  bool CopyItem(LibraryTemplate* t, CFile* destination);

  bool HasFile() const { return file_ != nullptr; }
  const QString& Path() const { return path_; }

 private:
  // The file and its lock are let go (nothing is flushed); a pending new file is removed.
  void ReleaseFile();
  // File exceptions of a file operation: shown once, the cause kept, false.
  bool Report(const CFileException& e);
  // Runs one operation on a file; a file exception inside it is reported and gives false.
  bool RunOnFile(CFile* file, const std::function<bool()>& operation);
  bool OpenNew(const QString& path);

  CFile* file_ = nullptr;
  int lockFd_ = -1;
  QString path_;
  QString pendingTemp_;  // a new file that replaces path_ once its header is written
};

class PWCommonLibStream : public PWWinLibStream {
 public:
  int32_t GetFormatCode() const override { return kLibraryCode70; }
};

class PWMacLibStream : public PWLibStream {
 public:
  PWMacLibStream();
  ~PWMacLibStream() override;

  int32_t GetLength() override { return 0; }
  int32_t GetPosition() override { return 0; }
  int32_t SetPosition(int32_t position) override;
  int32_t WriteBytes(const void* bytes, int32_t count) override;
  int32_t ReadBytes(void* bytes, int32_t count) override;

  bool Open(const QString& path, bool create) override;
  bool Close() override;
  bool IsMacLibrary() const override { return true; }
  int32_t GetFormatCode() const override { return kLibraryCode40; }
  bool WriteLibraryHeader(CFile* file, CPWLibrary* library) override;
  bool WriteHeaderToFile(CPWLibrary* library) override;
  bool SaveLibrary(CPWLibrary* library) override;
  bool ReadLibraryHeader(CFile* file, CPWLibrary* library) override;
  bool ReadHeaderFromFile(CPWLibrary* library) override;
  bool AddItem(LibraryTemplate* t, LibraryItemData* data) override;
  bool ReadItem(const LibraryTemplate* t, LibraryItemData* data) override;
  bool ReadItemPicture(const LibraryTemplate* t, Handle* picture) override;

 private:
  int16_t resourceFile_ = -1;
  char tempPath_[260] = {};
};

// A new stream for an existing file, chosen by the code the file identifies as (70 the common
// stream, a PC library the Windows stream, anything else the Macintosh one with code 50), its
// code recorded; nullptr when the file cannot be read.
PWLibStream* MakeLibStreamForFile(const QString& path);
// A new stream for a new file: "lb7" after the last '.', in any case, gives the common stream.
PWLibStream* MakeLibStreamForExtension(const QString& path);

// Keeps of each chart's cells only the selected part of its data, when the item data's ranges
// say so; the charts' data links follow. False when memory ran out (the item data unchanged).
bool TrimCellTables(LibraryItemData* data);
