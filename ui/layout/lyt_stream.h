#pragma once
// Style-set files: the layouts and backgrounds of a chart document with their names, drawings,
// page size, fonts and colour palette, in the chunked stream of ten blocks; and the read-only
// older layout files. Every count and length read is checked against the block that holds it
// before anything is made or changed.
#include <QString>
#include <cstdint>
#include <vector>

#include "document/win_stream.h"
#include "toolbox/pwml.h"

class CLytDoc;
class CFile;

// Read options: which parts of a style set are taken.
inline constexpr int32_t kReadLayouts = 1;
inline constexpr int32_t kReadBackgrounds = 2;
inline constexpr int32_t kReadColours = 4;
inline constexpr int32_t kReadEverything = 7;

// Answers of the add-or-replace question.
inline constexpr int kAnswerAdd = 6;
inline constexpr int kAnswerReplace = 7;

inline constexpr int32_t kLytLayoutHeaderVersion = 10;
inline constexpr int32_t kLytBlockCount = 10;
inline constexpr int32_t kLytDrawingRecordSize = 80;
inline constexpr int32_t kLytNameSize = 128;
inline constexpr int32_t kLytNameUnits = 63;
inline constexpr uint32_t kLytObjectTag = 0x50575248u;  // "PWRH"
inline constexpr int32_t kLytErrDrawing = 6;
// File error codes of the older reader.
inline constexpr int32_t kOldLayoutInvalid = 6;
inline constexpr int32_t kOldLayoutEndOfFile = 14;
inline constexpr int32_t kOldLayoutHeaderSize = 308;
inline constexpr int32_t kOldColourOffset = 1698;
inline constexpr int32_t kOldColourBytes = 256;

// The add-or-replace question asked at the first name conflict of a read: the conflicting name;
// 6 add, 7 replace, anything else cancels. Until the question's dialog exists the reader adds.
using LytAddReplaceChooser = int (*)(const QString& name);
LytAddReplaceChooser SetLytAddReplaceChooser(LytAddReplaceChooser chooser);

bool IsStyleSetReading();

class PWLytStream : public pwstream::PWWinStream {
 public:
  // An incoming name: 16-bit length, 63 UTF-16 units, the page it replaces (-1 none).
  struct NameEntry {
    int16_t length = 0;
    char16_t units[kLytNameUnits] = {};
    int32_t target = -1;
    QString Text() const { return QString::fromUtf16(units, length); }
    void Set(const QString& text);
  };

  explicit PWLytStream(CLytDoc* owner);
  ~PWLytStream() override;

  bool Write(CArchive* archive, Handle doc);
  bool Read(CArchive* archive, Handle doc);
  void SetReadOptions(int32_t options) { readOptions = options; }
  // The file error code: 0, 6 invalid, 14 end of file, or the open failure's cause.
  int32_t ReadOldLayoutFile(const QString& path, int32_t options);
  // The same from a file already open (tests and the fuzz target give a memory file).
  int32_t ReadOldLayout(CFile* file, const QString& path, int32_t options);
  // The file name the add names carry ("Name (file.wsy)").
  void SetFilePath(const QString& path) { filePath_ = path; }

  int32_t WriteFile(CArchive* archive, Handle document) override { return Write(archive, document); }
  int32_t ReadFile(CArchive* archive, Handle document) override { return Read(archive, document); }
  int32_t WriteBlock(pwstream::BlockEntry* entry) override;
  int32_t ReadBlock(pwstream::BlockEntry* entry) override;
  int32_t SwapBlock(pwstream::BlockEntry* entry, Handle handle) override;
  int32_t SerializeDataSheets(bool) override { return 0; }
  int32_t SerializeOleItems(bool) override { return 0; }
  int32_t SerializeWindowPlacement(bool) override { return 0; }
  int32_t NewBlockTable() override;

  CLytDoc* owner;
  uint8_t layoutHeader[16] = {};
  Handle fontTable = nullptr;
  uint8_t loadedPageSize[20] = {};
  uint8_t currentPageSize[20] = {};
  std::vector<std::pair<int16_t, int16_t>> backgroundIdMap;
  std::vector<NameEntry> backgroundNames, layoutNames;
  Handle colourTable = nullptr;
  Handle colourList = nullptr;
  bool pageSizeDiffers = false;
  bool readCancelled = false;
  int32_t readOptions = kReadEverything;

 private:
  struct DrawingParams;
  bool ReadPass(CArchive* archive, Handle doc);
  int32_t ReadOldLayoutPass(CFile* file, const QString& path, int32_t options);
  bool WriteNames(const std::vector<int16_t>& pages);
  bool WriteDrawings(const std::vector<int16_t>& pages);
  // Every entry inside the file and every count inside its block.
  bool TableFits(int16_t layouts, int16_t backgrounds);
  bool ReadHandleBlock(const pwstream::BlockEntry& entry, Handle* slot);
  bool ReadNames(const pwstream::BlockEntry& entry, std::vector<NameEntry>* names);
  bool ResolveNameConflicts();
  bool ReadDrawings(const pwstream::BlockEntry& entry, bool layouts);
  // One drawing whose object data has been read; the data handle is used up.
  bool PlaceDrawing(const uint8_t record[kLytDrawingRecordSize], Handle data, bool oldForm, bool layouts,
                    int32_t index, int16_t fileCommonId, bool version6);
  void FinishRead();
  // A read that ends early after replacing a drawing still finishes, so that the slides of the
  // replaced layouts follow them and no page keeps the mark.
  void FinishAfterFailure();
  void InstallColours(Handle table, Handle list);
  void DisposeTemporaries();
  GrafPtr CanvasPort() const;

  std::vector<int16_t> writeBackgrounds_, writeLayouts_;
  QString filePath_;
  int16_t layoutVersion_ = 0;
  int32_t containerVersion_ = 0;
  bool replacedSinceFinish_ = false;
  // The first pass of a read: every block read and every drawing's objects rebuilt, nothing
  // placed in the document.
  bool checking_ = false;
};
