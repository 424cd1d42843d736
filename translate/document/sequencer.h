#pragma once
// The sequencers: a document moves between one source and one destination block by block. The
// base class walks the block directory and hands each block type to one virtual slot; the four
// kinds replace only the slots whose work differs between file kinds and directions.
#include <cstdint>
#include <memory>
#include <vector>

#include "translate/document/common_file.h"
#include "translate/document/document_callback.h"
#include "translate/records/document_record.h"
#include "translate/streams/pw_stream.h"

namespace PWIO {

struct SheetBlockInfo {
  int32_t sheetCount = 0;
  // Where the translation of block 1 ended on the source (set by the load form of block 1).
  int32_t recordEnd = 0;
};

// The types of the common file's directory.
enum DocumentBlockType : int32_t {
  kBlockDocumentRecord = 1,
  kBlockSheets = 2,
  kBlockGatherList = 3,
  kBlockChartList = 4,
  kBlockPrintRecords = 5,
  kBlockWindow = 6,
  kBlockFontList = 7,
  kBlockColourList = 8,
  kBlockPCColourTables = 9,
  kBlockOleItems = 10,
  kBlockWindowState = 11,
  kBlockFormulaTokens = 12,
  kBlock13 = 13,
  kBlockColourTables = 14,
  kBlockPantone = 15,
  kBlock16 = 16,
  kBlockLinkList = 17,
};

// The type ids the sheet data and the raw blocks open their handles with.
inline constexpr int16_t kSheetDataTypeId = 2;

class Sequencer {
 public:
  Sequencer() = default;
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;

  virtual ~Sequencer();
  virtual std::unique_ptr<Header> CreateHeader();
  virtual void ReadBlocks(PWStream& source, PWStream& destination, TranslationContext* context,
                          SheetBlockInfo& sheets);
  virtual void WriteBlocks(PWStream& source, PWStream& destination, TranslationContext* context,
                           Header& header, BlockDirectory& directory);
  // After a whole load, each page's window record goes to it, in page order (store false); the
  // handles are the translation's and are disposed of after the call.
  void SetPageWindowCallback(const DocumentCallback& callback) { pageWindows_ = callback; }

  virtual void TranslateDocumentRecord(PWStream& source, PWStream& destination,
                                       DocumentTranslation& document, TranslationContext* context,
                                       SheetBlockInfo& sheets, const BlockEntry& entry);
  virtual void TranslateSheets(PWStream& source, PWStream& destination,
                               DocumentTranslation& document, TranslationContext* context,
                               SheetBlockInfo& sheets, const BlockEntry& entry);
  virtual void TranslateGatherList(PWStream& source, PWStream& destination,
                                   DocumentTranslation& document, TranslationContext* context,
                                   SheetBlockInfo& sheets, const BlockEntry& entry);
  virtual void TranslateChartList(PWStream& source, PWStream& destination,
                                  DocumentTranslation& document, TranslationContext* context,
                                  SheetBlockInfo& sheets, const BlockEntry& entry);
  virtual void TranslatePrintRecords(PWStream& source, PWStream& destination,
                                     DocumentTranslation& document, TranslationContext* context,
                                     SheetBlockInfo& sheets, const BlockEntry& entry);
  virtual void TranslateWindowBlock(PWStream& source, PWStream& destination,
                                    DocumentTranslation& document, TranslationContext* context,
                                    SheetBlockInfo& sheets, const BlockEntry& entry);
  virtual void TranslateFontList(PWStream& source, PWStream& destination,
                                 DocumentTranslation& document, TranslationContext* context,
                                 SheetBlockInfo& sheets, const BlockEntry& entry);
  virtual void TranslateColourList(PWStream& source, PWStream& destination,
                                   DocumentTranslation& document, TranslationContext* context,
                                   SheetBlockInfo& sheets, const BlockEntry& entry);
  virtual void TranslateColourTables(PWStream& source, PWStream& destination,
                                     DocumentTranslation& document, TranslationContext* context,
                                     SheetBlockInfo& sheets, const BlockEntry& entry);
  virtual void TranslateOleItems(PWStream& source, PWStream& destination,
                                 DocumentTranslation& document, TranslationContext* context,
                                 SheetBlockInfo& sheets, const BlockEntry& entry);
  virtual void TranslateWindowState(PWStream& source, PWStream& destination,
                                    DocumentTranslation& document, TranslationContext* context,
                                    SheetBlockInfo& sheets, const BlockEntry& entry);
  virtual void TranslateFormulaTokens(PWStream& source, PWStream& destination,
                                      DocumentTranslation& document, TranslationContext* context,
                                      SheetBlockInfo& sheets, const BlockEntry& entry);
  virtual void SkipBlock13(PWStream& source, PWStream& destination, DocumentTranslation& document,
                           TranslationContext* context, SheetBlockInfo& sheets,
                           const BlockEntry& entry);
  virtual void SkipBlock14(PWStream& source, PWStream& destination, DocumentTranslation& document,
                           TranslationContext* context, SheetBlockInfo& sheets,
                           const BlockEntry& entry);
  virtual void TranslatePantoneData(PWStream& source, PWStream& destination,
                                    DocumentTranslation& document, TranslationContext* context,
                                    SheetBlockInfo& sheets, const BlockEntry& entry);
  virtual void TranslateLinkList(PWStream& source, PWStream& destination,
                                 DocumentTranslation& document, TranslationContext* context,
                                 SheetBlockInfo& sheets, const BlockEntry& entry);

 protected:
  // On a file source, to the end of the block; elsewhere nothing.
  static void SkipBlock(PWStream& source, const BlockEntry& entry);
  void HandOverPageWindows(DocumentTranslation& document) const;

 private:
  DocumentCallback pageWindows_;
  enum class Walk : int8_t { kWrite, kRead };
  void Dispatch(Walk walk, PWStream& source, PWStream& destination, DocumentTranslation& document,
                TranslationContext* context, SheetBlockInfo& sheets, const BlockEntry& entry,
                const Header& header);
};

// The three callbacks of a document, in their order.
struct DocumentCallbacks {
  DocumentCallback sheetData;
  DocumentCallback oleItems;
  DocumentCallback windowState;
  // Loads only: the window record of each page (Sequencer::SetPageWindowCallback).
  DocumentCallback pageWindows;
};

// Loads PC version-5 files.
class PFileToWinMemSequencer : public Sequencer {
 public:
  void SetCallbacks(const DocumentCallbacks& callbacks) { callbacks_ = callbacks; }

  std::unique_ptr<Header> CreateHeader() override;
  void TranslateDocumentRecord(PWStream& source, PWStream& destination,
                               DocumentTranslation& document, TranslationContext* context,
                               SheetBlockInfo& sheets, const BlockEntry& entry) override;
  void TranslateSheets(PWStream& source, PWStream& destination, DocumentTranslation& document,
                       TranslationContext* context, SheetBlockInfo& sheets,
                       const BlockEntry& entry) override;
  void TranslateOleItems(PWStream& source, PWStream& destination, DocumentTranslation& document,
                         TranslationContext* context, SheetBlockInfo& sheets,
                         const BlockEntry& entry) override;
  void TranslateWindowState(PWStream& source, PWStream& destination,
                            DocumentTranslation& document, TranslationContext* context,
                            SheetBlockInfo& sheets, const BlockEntry& entry) override;

 protected:
  DocumentCallbacks callbacks_;
};

// Loads common files of version 600 and 700.
class CommonFileToWinMemSequencer : public PFileToWinMemSequencer {
 public:
  std::unique_ptr<Header> CreateHeader() override;
  void TranslateSheets(PWStream& source, PWStream& destination, DocumentTranslation& document,
                       TranslationContext* context, SheetBlockInfo& sheets,
                       const BlockEntry& entry) override;
};

// Saves the memory image as a common file.
class WinMemToCommonFileSequencer : public Sequencer {
 public:
  void SetCallbacks(const DocumentCallbacks& callbacks) { callbacks_ = callbacks; }

  std::unique_ptr<Header> CreateHeader() override;
  void TranslateSheets(PWStream& source, PWStream& destination, DocumentTranslation& document,
                       TranslationContext* context, SheetBlockInfo& sheets,
                       const BlockEntry& entry) override;
  void TranslateOleItems(PWStream& source, PWStream& destination, DocumentTranslation& document,
                         TranslationContext* context, SheetBlockInfo& sheets,
                         const BlockEntry& entry) override;
  void TranslateWindowState(PWStream& source, PWStream& destination,
                            DocumentTranslation& document, TranslationContext* context,
                            SheetBlockInfo& sheets, const BlockEntry& entry) override;

 private:
  DocumentCallbacks callbacks_;
};

// Loads Mac version-5 files, which have no directory: the document record's translation reads
// everything behind the record in file order.
class MFileToWinMemSequencer : public Sequencer {
 public:
  void SetSheetDataCallback(const DocumentCallback& callback) { sheetData_ = callback; }

  std::unique_ptr<Header> CreateHeader() override;
  void ReadBlocks(PWStream& source, PWStream& destination, TranslationContext* context,
                  SheetBlockInfo& sheets) override;

 private:
  DocumentCallback sheetData_;
};

// After a load: every flag or value the record left in the image that no block filled with a
// handle of this translation becomes 0, so that nothing takes 1 or a stale value for a handle.
void ClearUnfilledParts(const DocumentTranslation& document, PWStream& destination);

}  // namespace PWIO
