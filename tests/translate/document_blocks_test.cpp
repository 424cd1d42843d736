#include "translate/records/document_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "core/status.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "tests/translate/drawing_samples.h"
#include "tests/translate/record_harness.h"
#include "tests/translate/record_tables.h"
#include "tests/translate/text_conversions.h"
#include "translate/records/styled_text_records.h"
#include "translate/records/window_block.h"
#include "translate/streams/file_stream.h"
#include "translate/streams/handle_stream.h"

using namespace PWIO;
using pwtest::CodeOf;
using pwtest::kCommonFile;
using pwtest::kMacFile;
using pwtest::kMemoryImage;
using pwtest::drawing::BlockBytes;

namespace {

using Bytes = std::vector<uint8_t>;
using Content = std::function<void(PWStream&)>;

class DocumentBlocks : public pwtest::TextConversions {};

// A file of blocks, each its type and what its content writes.
Bytes FileOf(const pwtest::Image& image, const std::vector<std::pair<int16_t, Content>>& blocks) {
  CMemFile file;
  {
    PWWinFileStream s(&file, image.Params(1), image.info);
    for (const auto& [type, content] : blocks) {
      BlockState state;
      Handle field = nullptr;
      PWStream* sub = s.OpenHandleWrite(&field, state, type, nullptr);
      if (content) content(*sub);
      s.CloseHandle(sub, state, type, nullptr);
    }
  }
  return Bytes(file.Data(), file.Data() + file.GetLength());
}

Content Raw(int32_t n, uint8_t value = 0) {
  return [n, value](PWStream& s) {
    const Bytes b(size_t(n), value);
    if (n > 0) s.WriteBytes(b.data(), n);
  };
}

// Runs a step from a file of the image into memory; the code it raised.
int32_t FromFile(const Bytes& bytes, const pwtest::Image& image,
                 const std::function<void(PWStream&, PWStream&)>& step, Bytes* memory = nullptr,
                 int32_t* consumed = nullptr) {
  CMemFile in;
  if (!bytes.empty()) in.Write(bytes.data(), UINT(bytes.size()));
  in.SeekToBegin();
  PWWinFileStream source(&in, image.Params(0), image.info);
  PWHandleStream destination(kMemoryImage.Params(1), kMemoryImage.info);
  const int32_t code = CodeOf([&] { step(source, destination); });
  if (consumed) *consumed = source.GetPosition();
  Handle h = destination.DetachHandle();
  if (memory) *memory = BlockBytes(h);
  IODisposeHandle(h);
  return code;
}

TEST_F(DocumentBlocks, FontListsAreWholeRecordsAndColourTablesAre256Bytes) {
  const int32_t font =
      FileFontListClass::MeasureRecordSize(kCommonFile.Params(0), kCommonFile.info);
  ASSERT_GT(font, 1);
  struct Case {
    const char* name;
    bool fontList;
    int32_t length;
    int32_t code;
  };
  const Case cases[] = {
      {"no font record", true, 0, 0},
      {"two font records", true, 2 * font, 0},
      {"a partial font record", true, font + 1, kStatusIORecordLength},
      {"no colour tables", false, 0, 0},
      {"colour tables of 255 bytes", false, 255, kStatusIOListEndPosition},
      {"colour tables of 256 bytes", false, kColourTableBytes, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t type = c.fontList ? kCodeFontList : kCodeColourTables;
    const Bytes file = FileOf(kCommonFile, {{type, Raw(c.length, 0)}});
    DocumentTranslation doc;
    // The record left a value for the block's handle at 0 of the memory image.
    const DocPart part = c.fontList ? kPartFontList : kPartColourTables;
    Bytes memory;
    int32_t consumed = 0;
    const int32_t code = FromFile(
        file, kCommonFile,
        [&](PWStream& s, PWStream& d) {
          d.WriteBlockPlaceholder(doc.Part(part).destination, 0);
          TranslationContext context;
          if (c.fontList)
            TranslateFontListBlock(doc, c.length, s, d, &context);
          else
            TranslateColourTableBlock(doc, c.length, s, d, &context);
        },
        &memory, &consumed);
    EXPECT_EQ(code, c.code);
    if (c.code != 0) continue;
    EXPECT_EQ(consumed, int32_t(file.size()));
    Handle h = pwtest::drawing::AtSlot(pwbytes::GetU32LE(memory.data()));
    // An empty block leaves no handle.
    if (c.length == 0) {
      EXPECT_EQ(h, nullptr);
      continue;
    }
    ASSERT_NE(h, nullptr);
    const int32_t records = c.fontList ? c.length / font : c.length;
    const int32_t memorySize =
        c.fontList ? records * FileFontListClass::MeasureRecordSize(kMemoryImage.Params(0),
                                                                    kMemoryImage.info)
                   : c.length;
    EXPECT_EQ(IOGetHandleSize(h), memorySize);
    IODisposeHandle(h);
  }
}

TEST_F(DocumentBlocks, ColourTablesSwapEachWordAndAMacFileMustHoldThem) {
  Bytes table(kColourTableBytes);
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(i);
  const Bytes mac = FileOf(kMacFile, {{kCodeColourTables, [&](PWStream& s) {
                                         s.WriteBytes(table.data(), int32_t(table.size()));
                                       }}});
  DocumentTranslation doc;
  Bytes memory;
  ASSERT_EQ(FromFile(mac, kMacFile,
                     [&](PWStream& s, PWStream& d) {
                       d.WriteBlockPlaceholder(doc.Part(kPartColourTables).destination, 0);
                       TranslateColourTableBlock(doc, 0, s, d, nullptr);
                     },
                     &memory),
            0);
  Handle h = pwtest::drawing::AtSlot(pwbytes::GetU32LE(memory.data()));
  const Bytes got = BlockBytes(h);
  ASSERT_EQ(got.size(), table.size());
  EXPECT_EQ(got[0], 1);
  EXPECT_EQ(got[1], 0);
  EXPECT_EQ(got[254], 255);
  IODisposeHandle(h);

  const Bytes other = FileOf(kMacFile, {{kCodePantone, Raw(8)}});
  DocumentTranslation none;
  EXPECT_EQ(FromFile(other, kMacFile,
                     [&](PWStream& s, PWStream& d) {
                       TranslateColourTableBlock(none, 0, s, d, nullptr);
                     }),
            kStatusIOListEndPosition);
}

// The parts of a Mac file with no pages and no flags set: what follows the record and sheets.
std::vector<std::pair<int16_t, Content>> MacParts() {
  const Content window = [](PWStream& s) { WindowBlockClass::Write(s, WindowBlockRecord{}); };
  return {
      {kCodeFormulaTokens, Raw(6)},
      {kCodeWindowRecord, window},
      {kCodePageRecords, nullptr},
      {kCodeWindowRecord, window},
      {kCodeEmpty8, Raw(8)},
      {kCodeWindowRecord, Raw(8)},
      {kCodeWindowRecord, window},
      {kCodeFontList, nullptr},
      {0, nullptr},
  };
}

TEST_F(DocumentBlocks, AMacFileEndingAfterItsLinkLocationsLoads) {
  const Bytes mac = FileOf(kMacFile, MacParts());
  DocumentTranslation doc;
  Bytes memory;
  int32_t consumed = 0;
  EXPECT_EQ(FromFile(mac, kMacFile,
                     [&](PWStream& s, PWStream& d) {
                       for (DocPart p : {kPartWindowData, kPartPageList, kPartFontList})
                         d.WriteBlockPlaceholder(doc.Part(p).destination, 0);
                       TranslationContext context;
                       TranslateMacParts(doc, s, d, &context);
                     },
                     &memory, &consumed),
            0);
  EXPECT_EQ(consumed, int32_t(mac.size()));
  // A window record; no pages and no fonts leave no handles.
  ASSERT_EQ(memory.size(), 12u);
  for (int i = 0; i < 3; ++i) {
    Handle h = pwtest::drawing::AtSlot(pwbytes::GetU32LE(&memory[size_t(i) * 4]));
    EXPECT_EQ(h != nullptr, i == 0) << i;
    IODisposeHandle(h);
  }
  EXPECT_EQ(doc.Part(kPartColourTables).handle, 0u);
  EXPECT_EQ(doc.Part(kPartPantone).handle, 0u);
  for (Handle h : doc.TakePageWindows()) IODisposeHandle(h);
}

TEST_F(DocumentBlocks, AColourListThatFailsIsLeftOutAndTheRestLoads) {
  auto blocks = MacParts();
  // A count of colours far beyond the block.
  blocks.insert(blocks.begin(), {kCodeColourList, [](PWStream& s) { s.WriteShort(0x7FFF); }});
  blocks.push_back({kCodeColourTables, Raw(kColourTableBytes)});
  const Bytes mac = FileOf(kMacFile, blocks);
  DocumentTranslation doc;
  doc.Part(kPartColourList).handle = 1;
  Bytes memory;
  int32_t consumed = 0;
  EXPECT_EQ(FromFile(mac, kMacFile,
                     [&](PWStream& s, PWStream& d) {
                       for (DocPart p : {kPartWindowData, kPartPageList, kPartFontList,
                                         kPartColourList, kPartColourTables})
                         d.WriteBlockPlaceholder(doc.Part(p).destination, 0);
                       TranslationContext context;
                       TranslateMacParts(doc, s, d, &context);
                     },
                     &memory, &consumed),
            0);
  EXPECT_EQ(consumed, int32_t(mac.size()));
  EXPECT_EQ(doc.Part(kPartColourList).handle, 0u);
  ASSERT_EQ(memory.size(), 20u);
  for (int i = 0; i < 5; ++i) {
    Handle h = pwtest::drawing::AtSlot(pwbytes::GetU32LE(&memory[size_t(i) * 4]));
    EXPECT_EQ(h != nullptr, i == 0 || i == 4) << i;
    if (i == 4) {
      EXPECT_EQ(IOGetHandleSize(h), kColourTableBytes);
    }
    IODisposeHandle(h);
  }
  for (Handle h : doc.TakePageWindows()) IODisposeHandle(h);
}

TEST_F(DocumentBlocks, WindowRecordsAndPrintRecordsFailWhenCut) {
  std::vector<pwtest::SizedRecord> records = {
      pwtest::Sized<WindowBlockClass>("WindowBlockClass", 0, 0, 0, 0)};
  pwtest::ExpectCutsFail(records);
}

}  // namespace
