/*
 * Checks that a stored dock state can be read past, so that whatever follows it in an archive is
 * still read correctly. States are written to a memory file with a marker value behind them, and
 * SkipDockState must return the number of bars and stop right at the marker. The empty state is
 * also compared byte by byte, and unknown or cut data must end in an exception.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/dock_state.h"

namespace {

// The caller owns the returned file. The archive is closed before the rewind because it buffers,
// and closing it brings the last bytes into the file.
CMemFile* Stored(const std::function<void(CArchive&)>& put) {
  auto* file = new CMemFile;
  CArchive ar(file, CArchive::store);
  put(ar);
  ar << DWORD(0xCAFE);  // what follows the state
  ar.Close();
  file->SeekToBegin();
  return file;
}

}  // namespace

TEST(DockState, AStoredStateIsReadPastToTheNextValue) {
  struct Case {
    const char* name;
    std::function<void(CArchive&)> put;
    int bars;
  } cases[] = {
      {"empty", [](CArchive& ar) { WriteEmptyDockState(ar, 1024, 768); }, 0},
      {"version 1, a bar with two ids",
       [](CArchive& ar) {
         // Version 1 goes straight from the version to the count of bars; version 2, below, has
         // two 32-bit sizes in between.
         ar << DWORD(1) << WORD(1);
         ar << DWORD(59392) << DWORD(1) << DWORD(0) << DWORD(1) << int32_t(-1) << int32_t(-1);
         ar << WORD(2) << DWORD(0) << DWORD(59393);
       },
       1},
      {"version 2, a docked and a floating bar",
       [](CArchive& ar) {
         ar << DWORD(2) << int32_t(1280) << int32_t(1024) << WORD(2);
         ar << DWORD(59392) << DWORD(1) << DWORD(0) << DWORD(1) << int32_t(3) << int32_t(4);
         ar << DWORD(32767) << DWORD(1) << DWORD(59419);
         ar << int32_t(0) << int32_t(0) << int32_t(9) << int32_t(9) << DWORD(0x2000) << int32_t(5)
            << int32_t(6);
         ar << WORD(0);
         ar << DWORD(59420) << DWORD(1) << DWORD(1) << DWORD(0) << int32_t(7) << int32_t(8);
         ar << DWORD(120) << DWORD(0) << WORD(1) << DWORD(0);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CMemFile> file(Stored(c.put));
    CArchive ar(file.get(), CArchive::load);
    EXPECT_EQ(SkipDockState(ar), c.bars);
    DWORD next = 0;
    ar >> next;
    EXPECT_EQ(next, 0xCAFEu);
  }
}

TEST(DockState, AnEmptyStateHasTheLibrarysBytes) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  WriteEmptyDockState(ar, 1024, 768);
  ar.Close();
  // Little-endian: version 2, then 1024 as 0, 4, 0, 0, then 768 as 0, 3, 0, 0, and a two-byte
  // count of no bars, 14 bytes in all.
  const BYTE expected[] = {2, 0, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 0};
  ASSERT_EQ(file.GetLength(), sizeof expected);
  EXPECT_EQ(0, std::memcmp(file.Data(), expected, sizeof expected));
}

TEST(DockState, AnUnknownVersionOrACutStateThrows) {
  std::unique_ptr<CMemFile> unknown(Stored([](CArchive& ar) { ar << DWORD(3) << WORD(0); }));
  CArchive a(unknown.get(), CArchive::load);
  try {
    SkipDockState(a);
    ADD_FAILURE() << "no exception";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::badSchema);
  }
  CMemFile cut;
  {
    CArchive ar(&cut, CArchive::store);
    // The count promises one bar, but the data ends after its first value.
    ar << DWORD(2) << int32_t(1) << int32_t(1) << WORD(1) << DWORD(5);
    ar.Close();
  }
  cut.SeekToBegin();
  CArchive b(&cut, CArchive::load);
  try {
    SkipDockState(b);
    ADD_FAILURE() << "no exception";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
  }
}
