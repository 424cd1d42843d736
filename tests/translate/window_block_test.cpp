/*
 * Checks how the window record and the page list travel between memory and a common file.
 * StoredWindow, Entry and OtherDrawing build the in-memory blocks, Save writes them through
 * TranslateWindowBlock into a memory file, and Load reads that file into a fresh memory image.
 * Blocks are Handles that the images refer to by 4-byte slot values, so the tests turn slots back
 * into Handles before comparing contents, and then dispose of them. Other tests look at single
 * records: the stored window, its style bytes and page names.
 */
#include "translate/records/window_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/status.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "tests/translate/drawing_samples.h"
#include "tests/translate/record_harness.h"
#include "tests/translate/text_conversions.h"
#include "translate/records/element_data_records.h"
#include "translate/streams/file_stream.h"
#include "translate/streams/handle_stream.h"

using namespace PWIO;
using pwtest::CodeOf;
using pwtest::kCommonFile;
using pwtest::kMemoryImage;
using pwtest::kPCFile;
using pwtest::drawing::AtSlot;
using pwtest::drawing::BlockBytes;
using pwtest::drawing::NewBlock;

namespace {

using Bytes = std::vector<uint8_t>;

class WindowBlock : public pwtest::TextConversions {};

// Makes a zeroed window record with a few known values; the caller disposes of the handle. The
// page value is split over two fields, the low half in zoomNumerator and the high half in
// zoomDenominator, so 0x00020003 is stored as 3 and 2.
Handle StoredWindow(int32_t pageValue) {
  Handle h = IONewHandle(int32_t(sizeof(WindowRecord)));
  std::memset(*h, 0, sizeof(WindowRecord));
  WindowRecord* w = WindowRecordOf(h);
  w->flags = 0x44;
  w->zoomNumerator = int16_t(pageValue & 0xFFFF);
  w->zoomDenominator = int16_t(pageValue >> 16);
  w->gridStepH = 7;
  w->gridStepV = 8;
  w->gridStepHF = 1.5;
  w->gridStepVF = 2.5;
  return h;
}

TEST_F(WindowBlock, TheStoredRecordGivesZoomGridStepsAndADefaultPageValue) {
  struct Case {
    int32_t stored;
    uint32_t pageValue;
  };
  // A stored 0 is replaced by the default, while 5 and 0x00020003 come back unchanged, the latter
  // showing that both halves are joined in the right order.
  for (const Case& c : {Case{0, kDefaultPageValue}, Case{5, 5u}, Case{0x00020003, 0x00020003u}}) {
    SCOPED_TRACE(c.stored);
    Handle h = StoredWindow(c.stored);
    const WindowBlockRecord r = ReadStoredWindowRecord(h);
    EXPECT_EQ(r.pageValue, c.pageValue);
    EXPECT_EQ(r.windowValue, 0x44);
    // The steps cross over: gridStepH, 7, arrives in v and gridStepV, 8, in h.
    EXPECT_EQ(r.pointScale.point.v, 7);
    EXPECT_EQ(r.pointScale.point.h, 8);
    double d1 = 0, d2 = 0;
    std::memcpy(&d1, r.pointScale.real1, 8);
    std::memcpy(&d2, r.pointScale.real2, 8);
    EXPECT_EQ(d1, 1.5);
    EXPECT_EQ(d2, 2.5);
    IODisposeHandle(h);
  }
}

TEST_F(WindowBlock, AShortStoredRecordFailsAndStaysTheCallers) {
  // 100 bytes are too few for a WindowRecord. The read has to throw and leave the handle alone, at
  // its size and still to be disposed of by the caller.
  Handle h = IONewHandle(100);
  std::memset(*h, 0, 100);
  EXPECT_EQ(CodeOf([&] { ReadStoredWindowRecord(h); }), kStatusIORead);
  EXPECT_EQ(IOGetHandleSize(h), 100);
  IODisposeHandle(h);
}

TEST_F(WindowBlock, StyleBytesStandInEachSidesOrder) {
  WindowBlockRecord r{};
  r.style.byte5 = 0x55;
  r.style.byte6 = 0x66;
  // Finds the two marker bytes wherever they stand in the written record, in either order, and
  // returns them as found. If they are not side by side the result is empty and the comparison
  // fails.
  const auto tail = [&](const pwtest::Image& image) {
    pwtest::VectorStream s(image.Params(1), image.info);
    WindowBlockClass::Write(s, r);
    Bytes b = s.Content();
    for (size_t i = 0; i + 1 < b.size(); ++i)
      if ((b[i] == 0x55 && b[i + 1] == 0x66) || (b[i] == 0x66 && b[i + 1] == 0x55))
        return Bytes{b[i], b[i + 1]};
    return Bytes{};
  };
  EXPECT_EQ(tail(pwtest::kMacFile), (Bytes{0x55, 0x66}));
  EXPECT_EQ(tail(kCommonFile), (Bytes{0x66, 0x55}));
  EXPECT_EQ(tail(kMemoryImage), (Bytes{0x66, 0x55}));
}

// A page entry in memory as the translation leaves it: zeros where it keeps nothing.
Bytes Entry(int16_t id, const char* title, uint32_t otherDrawing) {
  Bytes e(kPageEntrySize, 0);
  e[0] = 0x20;  // the flags
  e[8] = 1;  // bounds
  e[14] = 9;
  pwbytes::PutU32LE(&e[20], otherDrawing);
  // The title is stored as a length byte followed by its characters, with no terminator.
  e[24] = uint8_t(std::strlen(title));
  std::memcpy(&e[25], title, std::strlen(title));
  e[158] = uint8_t(id);
  e[168] = 0x68;
  e[174] = 0xFB;  // the stream's gap before an aligned field
  e[175] = 0xFB;
  e[176] = 0x76;
  return e;
}

struct Saved {
  Bytes file;
  std::vector<PageEntryData> pages;
};

Saved Save(Handle window, Handle list, int16_t pages) {
  Handle doc = IONewHandle(4);
  PWHandleStream source(doc, kMemoryImage.Params(0), kMemoryImage.info);
  CMemFile file;
  Saved out;
  {
    PWWinFileStream destination(&file, kCommonFile.Params(1), kCommonFile.info);
    DocumentTranslation save;
    save.record.pageCount = pages;
    // The block handles reach the translation as slot values in its parts, not through the source
    // stream, whose own handle is only 4 bytes long.
    save.Part(kPartWindowData).handle = pwbytes::ToSlot(window);
    save.Part(kPartPageList).handle = pwbytes::ToSlot(list);
    TranslationContext context;
    TranslateWindowBlock(save, source, destination, &context);
    out.pages = save.pages;
  }
  // The inner scope has ended the destination stream by now, so the file is copied after its
  // writer is gone.
  out.file.assign(file.Data(), file.Data() + file.GetLength());
  return out;
}

// Loads into a memory image holding the window and page list slots at 0 and 4.
Bytes Load(const Bytes& file, int16_t pages, Handle* window, Handle* list,
           std::vector<PageEntryData>* entries = nullptr) {
  CMemFile in;
  in.Write(file.data(), UINT(file.size()));
  // Writing left the file position at the end, where the source stream would find nothing.
  in.SeekToBegin();
  PWWinFileStream source(&in, kCommonFile.Params(0), kCommonFile.info);
  PWHandleStream destination(kMemoryImage.Params(1), kMemoryImage.info);
  DocumentTranslation load;
  load.record.pageCount = pages;
  // The order of the two placeholders fixes the layout read back below: the window slot at 0, the
  // page list slot at 4. The translation finds its destinations through them.
  destination.WriteBlockPlaceholder(load.Part(kPartWindowData).destination, 0);
  destination.WriteBlockPlaceholder(load.Part(kPartPageList).destination, 0);
  TranslationContext context;
  TranslateWindowBlock(load, source, destination, &context);
  EXPECT_EQ(source.GetPosition(), int32_t(file.size()));
  Handle image = destination.DetachHandle();
  const Bytes bytes = BlockBytes(image);
  *window = AtSlot(pwbytes::GetU32LE(&bytes[0]));
  *list = AtSlot(pwbytes::GetU32LE(&bytes[4]));
  if (entries) *entries = load.pages;
  // Only the image holding the slots is disposed of. The window and list handles taken from it now
  // belong to the caller.
  IODisposeHandle(image);
  return bytes;
}

// Writes an empty drawing record in the memory layout and marks its first byte, so that each
// page's drawing can be told from the others.
Handle OtherDrawing(uint8_t seed) {
  OtherDrawDataRecord r{};
  pwtest::VectorStream s(kMemoryImage.Params(1), kMemoryImage.info);
  OtherDrawDataClass::Write(s, r);
  Bytes b = s.Content();
  b[0] = seed;
  return NewBlock(b);
}

TEST_F(WindowBlock, PagesComeBackFromACommonFileWithTheirHandlesInPlace) {
  for (int16_t pages : {1, 2}) {
    SCOPED_TRACE(pages);
    Handle window = StoredWindow(5);
    std::vector<Handle> drawings;
    Bytes list;
    for (int16_t i = 0; i < pages; ++i) {
      drawings.push_back(OtherDrawing(uint8_t(0x30 + i)));
      const Bytes e = Entry(int16_t(i + 1), i == 0 ? "Cover" : "Sales", 0);
      list.insert(list.end(), e.begin(), e.end());
    }
    // Handles and the values the file never carries: a port, a live window record.
    Bytes held = list;
    for (int16_t i = 0; i < pages; ++i) {
      const size_t at = size_t(i) * kPageEntrySize;
      pwbytes::PutU32LE(&held[at + 20], pwbytes::ToSlot(drawings[size_t(i)]));
      pwbytes::PutU32LE(&held[at + 4], 0x1234);
      pwbytes::PutU32LE(&held[at + 164], kClosedWindowRecord);
    }
    Handle listHandle = NewBlock(held);
    const Saved saved = Save(window, listHandle, pages);

    Handle loadedWindow = nullptr, loadedList = nullptr;
    std::vector<PageEntryData> entries;
    Load(saved.file, pages, &loadedWindow, &loadedList, &entries);
    ASSERT_NE(loadedWindow, nullptr);
    ASSERT_NE(loadedList, nullptr);
    Bytes back = BlockBytes(loadedList);
    ASSERT_EQ(back.size(), list.size());
    for (int16_t i = 0; i < pages; ++i) {
      const size_t at = size_t(i) * kPageEntrySize;
      Handle drawing = AtSlot(pwbytes::GetU32LE(&back[at + 20]));
      ASSERT_NE(drawing, nullptr);
      EXPECT_EQ(BlockBytes(drawing), BlockBytes(drawings[size_t(i)]));
      EXPECT_EQ(pwbytes::GetU32LE(&back[at + 16]), 0u);  // no element list
      EXPECT_EQ(entries[size_t(i)].link, kPageLinkOnFile);
      IODisposeHandle(drawing);
      // The loaded drawing is a new handle with its own slot value. Its contents are compared
      // first, then the slot is cleared so that the rest of the entry can match the expected
      // zeros.
      pwbytes::PutU32LE(&back[at + 20], 0);
    }
    EXPECT_EQ(pwtest::DiffBytes(back, list), "");
    // The window record: its page value and grid steps.
    pwtest::VectorStream w(kMemoryImage.Params(0), kMemoryImage.info, BlockBytes(loadedWindow));
    WindowBlockRecord r{};
    WindowBlockClass::Read(w, r);
    EXPECT_EQ(r.pageValue, 5u);
    EXPECT_EQ(r.pointScale.point.v, 7);

    IODisposeHandle(loadedWindow);
    IODisposeHandle(loadedList);
    for (Handle h : drawings) IODisposeHandle(h);
    IODisposeHandle(listHandle);
    IODisposeHandle(window);
  }
}

TEST_F(WindowBlock, APCNameRunningPastItsTextLoadsAsTheText) {
  NewDrawingsRecord r{};
  PageEntryData entry;
  pwtest::VectorStream pc(kPCFile.Params(1), kPCFile.info);
  std::strcpy(r.name.utf8, "Twenty characters ok");
  NewDrawingsClass::Write(pc, r, entry);
  Bytes bytes = pc.Content();
  // The name field follows flags, code, bounds and the two 4-aligned flags.
  const size_t name = 24;
  // Confirms that offset 24 really is the length byte of the 20-character name before the bytes
  // around it are changed.
  ASSERT_EQ(bytes[name], 20);
  bytes[name] = 100;
  for (size_t i = name + 21; i < name + 64; ++i) bytes[i] = 'x';
  // This has to follow the fill, which wrote an 'x' here. The length byte now says 100, but the
  // zero after 20 characters ends the text, and the read must still finish at the end of the
  // record.
  bytes[name + 21] = 0;
  pwtest::VectorStream in(kPCFile.Params(0), kPCFile.info, bytes);
  NewDrawingsRecord back{};
  NewDrawingsClass::Read(in, back);
  EXPECT_STREQ(back.name.utf8, "Twenty characters ok");
  EXPECT_EQ(in.GetPosition(), int32_t(bytes.size()));
  // A common file: the link is always FF FF FF FF.
  r.link = 7;
  pwtest::VectorStream cf(kCommonFile.Params(1), kCommonFile.info);
  NewDrawingsClass::Write(cf, r, entry);
  const Bytes c = cf.Content();
  const size_t link = 24 + std::strlen(r.name.utf8) + 1;
  // In the common file the name takes only its text and one more byte, 24 + 20 + 1 = 45. Rounded
  // up to a multiple of 4 that is 48, and the 12 bytes of fields before the link put it at 60. The
  // 7 set above must not appear there.
  size_t at = (link + 3) / 4 * 4 + 4 + 2 + 2 + 4;
  EXPECT_EQ(pwbytes::GetU32LE(&c[at]), kPageLinkOnFile);
}

}  // namespace
