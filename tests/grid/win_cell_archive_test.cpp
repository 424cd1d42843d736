/*
 * Pins down the archived form of a grid cell from both directions. Bytes assembles records by
 * hand, and the fixture's Store and Load run a cell's Serialize into and out of a byte array, so
 * that writing, reading and round trips can be compared with known bytes and values. Further tests
 * feed in cut or oversized records, which must end in an archive error and leave the cell as it
 * was. The last one covers linked cells, whose treatment depends on the grid's write flag, a
 * shared state it sets and clears again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <QByteArray>
#include <QString>

#include "grid_fixture.h"
#include "platform/mfc/archive.h"
#include "toolbox/memory.h"

namespace {

using pwtest::GridFixture;

QString Q(const char16_t* s) { return s ? QString::fromUtf16(s) : QStringLiteral("<nil>"); }

// Little-endian bytes as the archive stores them.
class Bytes {
 public:
  Bytes& U8(uint8_t v) {
    b_.append(char(v));
    return *this;
  }
  // The low byte goes first: U16(0xFFFE) appends FE and then FF. U32 and F64 are built on this and
  // so keep the same order.
  Bytes& U16(uint16_t v) { return U8(uint8_t(v)).U8(uint8_t(v >> 8)); }
  Bytes& U32(uint32_t v) { return U16(uint16_t(v)).U16(uint16_t(v >> 16)); }
  Bytes& F64(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return U32(uint32_t(u)).U32(uint32_t(u >> 32));
  }
  // A wide string: the Unicode mark, then the length and the characters.
  Bytes& Str(const char16_t* s) {
    const size_t n = std::char_traits<char16_t>::length(s);
    // The length goes into a single byte, so this suits only short strings. The text 1.5 becomes
    // FF FE FF 03 and then 31 00 2E 00 35 00; an empty string is just FF FE FF 00.
    U8(0xFF).U16(0xFFFE).U8(uint8_t(n));
    for (size_t i = 0; i < n; ++i) U16(s[i]);
    return *this;
  }
  Bytes& Zeros(int n) {
    for (int i = 0; i < n; ++i) U8(0);
    return *this;
  }
  const QByteArray& bytes() const { return b_; }

 private:
  QByteArray b_;
};

class WinCellArchiveTest : public GridFixture {
 protected:
  QByteArray Store(PWWinCell* cell) {
    return StoreArchiveToBytes([cell](CArchive& ar) { cell->Serialize(ar); });
  }
  ArchiveLoadStatus Load(PWWinCell* cell, const QByteArray& bytes) {
    return LoadArchiveFromBytes(bytes, [cell](CArchive& ar) { cell->Serialize(ar); });
  }
};

// The data cell (2, 3) after typing 1.5.
QByteArray TypedCellBytes(uint32_t flags, int cellType) {
  // The flags and the cell type are parameters because the writing test expects what typing sets,
  // while the reading test supplies fewer flags and type 0.
  Bytes b;
  b.U16(1).U32(flags).Str(u"1.5").Str(u"").Str(u"");
  b.U16(2).U32(0).U32(0).U16(1).U32(uint32_t(cellType)).U32(0);
  b.U32(0).U32(0).U32(0).U32(0);  // colours
  b.U16(0).U16(0);                // border word
  for (int s = 0; s < 4; ++s) b.U32(0xDCDCDC);
  b.U16(10).U16(0).U32(0).U32(0);  // right-top, no join
  b.Zeros(28).Str(u"");            // the sheet's font: none in this grid
  b.U32(2).U32(3).F64(1.5);
  return b.bytes();
}

TEST_F(WinCellArchiveTest, WritesTheThirtyOneFields) {
  PWWinCell* cell = Cell(2, 3);
  cell->SetEntryText(u"1.5");
  const uint32_t flags = UGCELL_TEXT_SET | UGCELL_DATATYPE_SET | UGCELL_CELLTYPE_SET |
                         UGCELL_ALIGNMENT_SET | UGCELL_FORMAT_SET | UGCELL_NUMBERDEC_SET;
  ASSERT_EQ(cell->GetSetFlags(), flags);
  EXPECT_EQ(Store(cell).toHex(), TypedCellBytes(flags, grid_->GetCellTypeIndex()).toHex());
}

TEST_F(WinCellArchiveTest, ReadsHandBuiltBytesAndKeepsItsOwnPosition) {
  const uint32_t flags = UGCELL_TEXT_SET | UGCELL_DATATYPE_SET | UGCELL_ALIGNMENT_SET |
                         UGCELL_NUMBERDEC_SET;
  // The record holds position (2, 3) while this cell sits at (5, 7), so the checks below show that
  // the stored position is not taken over.
  PWWinCell* cell = Cell(5, 7);
  ASSERT_TRUE(Load(cell, TypedCellBytes(flags, 0)).ok());
  EXPECT_EQ(cell->GetColumn(), 5);
  EXPECT_EQ(cell->GetRow(), 7);
  EXPECT_EQ(cell->GetValueKind(), 64);
  EXPECT_DOUBLE_EQ(cell->GetNumber(), 1.5);
  EXPECT_EQ(Q(cell->GetText()), u"1.5"_qs);
  EXPECT_EQ(cell->GetAlignment(), 12);
  EXPECT_EQ(cell->GetDecimals(), 1);
  EXPECT_EQ(cell->GetSetFlags(), flags);
  EXPECT_FALSE(cell->IsPropertySet(UGCELL_FONT_SET));  // it showed the sheet's font only
}

TEST_F(WinCellArchiveTest, RoundTripWithFontBordersLocaleAndHandle) {
  PWWinCell* a = Cell(1, 1);
  a->SetEntryText(u"abc");
  a->SetFontName(u"Arial");
  a->SetBorderStyle(0xA);  // top and bottom
  a->SetBorderColor(ColorRefToCellColor(0x0000FF), 0xA);
  a->SetLocale(0x0409);
  Handle h = pwml_NewHandle(3);
  std::memcpy(*h, "xyz", 3);
  a->SetAttachedHandle(h, true);
  const QByteArray bytes = Store(a);

  PWWinCell* b = Cell(4, 9);
  ASSERT_TRUE(Load(b, bytes).ok());
  EXPECT_EQ(Q(b->GetText()), u"abc"_qs);
  EXPECT_EQ(Q(b->GetFontName()), u"Arial"_qs);
  EXPECT_EQ(b->GetFontId(), a->GetFontId());
  EXPECT_EQ(uint32_t(b->GetBorderStyle()), 0xAu);
  CellColor out;
  b->GetBorderColor(out, 0x880888);
  EXPECT_EQ(CellColorToColorRef(out) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(b->GetBorderPenId(1), kWinCellNoPen);
  EXPECT_EQ(b->GetLocale(), 0x0409);
  Handle copy = b->GetAttachedHandle();
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, h);
  ASSERT_EQ(pwml_GetHandleSize(copy), 3);
  EXPECT_EQ(std::memcmp(*copy, "xyz", 3), 0);
  // A record closes with column, row and number, 4 + 4 + 8 = 16 bytes. The two cells sit at
  // different positions, so this tail is left out and everything before it must match.
  EXPECT_EQ(Store(b).mid(0, bytes.size() - 16), bytes.mid(0, bytes.size() - 16));
  // The attached handles are the cells' to dispose of.
  b->SetAttachedHandle(nullptr, true);
  a->SetAttachedHandle(nullptr, true);
  pwml_DisposeHandle(copy);
  pwml_DisposeHandle(h);
}

TEST_F(WinCellArchiveTest, VersionZeroReadsOnlyTheVersion) {
  PWWinCell* cell = Cell(1, 1);
  cell->SetEntryText(u"keep");
  BYTE next = 0;
  // The explicit length of 3 is needed because the literal contains zero bytes. Version 0 takes
  // the first two, and the third must still be there for the caller to read.
  const ArchiveLoadStatus s = LoadArchiveFromBytes(QByteArray("\0\0\x5A", 3), [&](CArchive& ar) {
    cell->Serialize(ar);
    ar >> next;
  });
  EXPECT_TRUE(s.ok());
  EXPECT_EQ(next, 0x5A);
  EXPECT_EQ(Q(cell->GetText()), u"keep"_qs);
}

TEST_F(WinCellArchiveTest, ShortAndOversizedInputsEndInAnArchiveError) {
  PWWinCell* a = Cell(1, 1);
  a->SetEntryText(u"2.5");
  a->SetLocale(0x0409);
  Handle h = pwml_NewHandle(5);
  a->SetAttachedHandle(h, true);
  const QByteArray bytes = Store(a);

  PWWinCell* b = Cell(2, 2);
  b->SetEntryText(u"before");
  // The cuts run from the two version bytes alone to one byte short of the record. The same cell
  // takes them all, so Serialize has to finish reading before it changes anything.
  for (int n = 2; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    const ArchiveLoadStatus s = Load(b, bytes.left(n));
    EXPECT_EQ(s.kind, ArchiveLoadStatus::kArchive);
    EXPECT_EQ(Q(b->GetText()), u"before"_qs);  // never half a cell
  }

  // A stored handle size far beyond the input: an error, without a block of that size.
  Bytes big;
  big.U16(1).U32(UGCELL_EXTRAMEMORY_SET | kWinCellHandle).Str(u"").Str(u"").Str(u"");
  big.U16(1).U32(0).U32(0).U16(0).U32(0).U32(0).Zeros(16).U16(0).U16(0).Zeros(16);
  big.U16(0).U16(0).U32(0).U32(0).Zeros(28).Str(u"");
  // The size field claims 0x7FFFFFF0 bytes, nearly 2 GB, while only four more bytes follow it.
  big.U32(0).U32(0x7FFFFFF0).U32(1);
  const ArchiveLoadStatus s = Load(b, big.bytes());
  EXPECT_EQ(s.kind, ArchiveLoadStatus::kArchive);
  EXPECT_EQ(s.cause, CArchiveException::endOfFile);
  EXPECT_EQ(Q(b->GetText()), u"before"_qs);
  a->SetAttachedHandle(nullptr, true);
}

TEST_F(WinCellArchiveTest, LinkedCellsWhileTheGridWrites) {
  PWWinCell* source = Cell(1, 1);
  source->SetEntryText(u"9");
  source->SetBackColor(ColorRefToCellColor(0x00FF00));
  const QByteArray plain = Store(source);
  // The same cell is stored a second time with the linked mark, so both archives carry the same
  // text and background.
  source->SetPropertyFlags(source->GetPropertyFlags() | kWinCellLinked);
  const QByteArray linked = Store(source);

  // A linked cell under the write flag keeps its content.
  PWWinCell* target = Cell(2, 2);
  target->SetEntryText(u"own");
  target->SetPropertyFlags(target->GetPropertyFlags() | kWinCellLinked);
  SetGridWriteFlag(1);
  // Keeping the cell's own content does not count as a failure: the load still reports success.
  ASSERT_TRUE(Load(target, plain).ok());
  EXPECT_EQ(Q(target->GetText()), u"own"_qs);
  EXPECT_NE(target->GetSetFlags() & kWinCellLinked, 0u);
  EXPECT_FALSE(target->IsPropertySet(UGCELL_BACKCOLOR_SET));

  // An incoming linked cell loses its mark and background and gets the thin grid lines.
  PWWinCell* fresh = Cell(3, 3);
  ASSERT_TRUE(Load(fresh, linked).ok());
  EXPECT_EQ(fresh->GetSetFlags() & (kWinCellLinked | UGCELL_BACKCOLOR_SET), 0u);
  EXPECT_EQ(Q(fresh->GetText()), u"9"_qs);
  EXPECT_EQ(uint32_t(fresh->GetBorderStyle()) & 0xFFFF, 0xCu);
  SetGridWriteFlag(0);
}

}  // namespace
