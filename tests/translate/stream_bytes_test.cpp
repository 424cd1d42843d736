/*
 * Pins down the bytes a stream writes for a list of calls, and that the mirror calls read them
 * back. Write plays a row's calls into a destination stream, Read plays the same calls on a source
 * stream holding the result, and the two positions must agree after each call. In the expected
 * bytes FB fills the gap before a field, while BB fills the gap before a nested structure, the
 * tail of a structure or an explicit pad. The later tests cover packing modes, block placeholders,
 * raw calls and signed against unsigned writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/translate/vector_stream.h"

using PWIO::TranslationParams;
using pwtest::VectorStream;

namespace {

// One call of a record's writer; the reader makes the mirror call and checks the value.
struct Op {
  enum Kind {
    kBegin,
    kEnd,
    kBeginPacked,
    kEndPacked,
    kBeginArray,
    kEndArray,
    kU8,
    kI16,
    kI32,
    kF64,
    kBlock,  // bytes[n] with one WriteBytes, filled 0x40 + i
    kU8Run,  // n single bytes 0x40 + i
    kRect,
    kPoint,
    kPad,
    kZero,
  };
  // Decides how a and b are read; kinds that take no argument leave both at 0.
  Kind kind;
  int32_t a = 0;  // alignment, packing, value or count
  int32_t b = 0;  // packing of kBeginPacked
};

Op Begin(int32_t a) { return {Op::kBegin, a}; }
Op End() { return {Op::kEnd}; }

// Turns "01 FB" into {0x01, 0xFB}. Digits must come in adjacent pairs, because each pass takes two
// characters; spaces may stand between pairs only.
std::vector<uint8_t> Hex(const char* hex) {
  std::vector<uint8_t> out;
  for (const char* p = hex; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    // The two-character copy stops stoi from running on into the following digits.
    out.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
    p += 2;
  }
  return out;
}

constexpr Rect kRect{1, 2, 3, 4};
constexpr Point kPoint{5, 6};

// Value checks belong to Read; here just kZero is checked, because WriteZero returns its status
// where the typed writers raise.
void Write(VectorStream& s, const Op& op) {
  switch (op.kind) {
    case Op::kBegin: s.BeginStruct(op.a); break;
    case Op::kEnd: s.EndStruct(); break;
    case Op::kBeginPacked: s.BeginStructPacked(op.a, op.b); break;
    case Op::kEndPacked: s.EndStructPacked(op.a); break;
    case Op::kBeginArray: s.BeginArray(op.a); break;
    case Op::kEndArray: s.EndArray(); break;
    case Op::kU8: s.WriteUChar(uint8_t(op.a)); break;
    case Op::kI16: s.WriteShort(int16_t(op.a)); break;
    case Op::kI32: s.WriteLong(op.a); break;
    case Op::kF64: s.WriteDouble(op.a); break;
    case Op::kBlock: {
      std::vector<uint8_t> block(size_t(op.a));
      // The cast wraps modulo 256; a count of 64 gives 0x40 to 0x7F.
      for (int32_t i = 0; i < op.a; ++i) block[size_t(i)] = uint8_t(0x40 + i);
      s.WriteBytes(block.data(), op.a);
      break;
    }
    case Op::kU8Run:
      for (int32_t i = 0; i < op.a; ++i) s.WriteUChar(uint8_t(0x40 + i));
      break;
    case Op::kRect: s.WriteRect(kRect); break;
    case Op::kPoint: s.WritePoint(kPoint); break;
    case Op::kPad: s.WritePadding(op.a); break;
    case Op::kZero: EXPECT_EQ(s.WriteZero(op.a), 0); break;
  }
}

// Each case has to make the call that aligns like its writer, or the position check in the test
// fails even when the value is right.
void Read(VectorStream& s, const Op& op) {
  switch (op.kind) {
    case Op::kBegin: s.BeginStruct(op.a); break;
    case Op::kEnd: s.EndStruct(); break;
    case Op::kBeginPacked: s.BeginStructPacked(op.a, op.b); break;
    case Op::kEndPacked: s.EndStructPacked(op.a); break;
    case Op::kBeginArray: s.BeginArray(op.a); break;
    case Op::kEndArray: s.EndArray(); break;
    case Op::kU8: EXPECT_EQ(s.ReadUChar(), uint8_t(op.a)); break;
    case Op::kI16: EXPECT_EQ(s.ReadShort(), int16_t(op.a)); break;
    case Op::kI32: EXPECT_EQ(s.ReadLong(), op.a); break;
    case Op::kF64: EXPECT_EQ(s.ReadDouble(), double(op.a)); break;
    case Op::kBlock: {
      std::vector<uint8_t> block(size_t(op.a));
      // One call for the whole block, so the reader skips the same fillers as the single
      // WriteBytes did. Reading byte by byte would skip none.
      s.ReadBytes(block.data(), op.a);
      for (int32_t i = 0; i < op.a; ++i) EXPECT_EQ(block[size_t(i)], uint8_t(0x40 + i));
      break;
    }
    case Op::kU8Run:
      for (int32_t i = 0; i < op.a; ++i) EXPECT_EQ(s.ReadUChar(), uint8_t(0x40 + i));
      break;
    case Op::kRect: {
      const Rect r = s.ReadRect();
      EXPECT_EQ(std::vector<int>({r.top, r.left, r.bottom, r.right}), std::vector<int>({1, 2, 3, 4}));
      break;
    }
    case Op::kPoint: {
      const Point p = s.ReadPoint();
      EXPECT_EQ(p.v, 5);
      EXPECT_EQ(p.h, 6);
      break;
    }
    // Padding has no reading call of its own, so the reader steps over it and leaves the BB bytes
    // to the comparison of the written content.
    case Op::kPad: s.Seek(op.a, PWIO::kSeekRelative); break;
    case Op::kZero: {
      // Filled with 0xEE first, so a byte the read leaves untouched cannot pass for a zero that
      // was read.
      std::vector<uint8_t> zeros(size_t(op.a), 0xEE);
      s.ReadBytes(zeros.data(), op.a);
      EXPECT_EQ(zeros, std::vector<uint8_t>(size_t(op.a), 0));
      break;
    }
  }
}

struct BytesCase {
  const char* name;
  // 1 stores the low byte first, 2 the high byte first.
  int32_t byteOrder;
  // A mode, not a byte count: 0 turns alignment off, 1 and 2 cap it at 2 bytes, 3 at 4 and 4 at 8.
  int32_t packing;
  std::vector<Op> ops;
  const char* bytes;
};

// A field aligns to its size or the stream's maximum, whichever is smaller, counted from the base
// of the enclosing structure. Packing 4 allows 8, so an i32 at offset 6 takes two fillers to reach
// 8. Packing 3 allows 4, so an f64 stays at 4. Tails are capped too: five bytes under Begin(4)
// with a maximum of 2 grow to 6. In the row with a leading 09 the outer base is 1, so the nested
// structure at offset 2 takes two BB to reach 4; counting from the stream start would give one.
const BytesCase kCases[] = {
    {"i32 after three i16 gets two fillers", 1, 4,
     {Begin(4), {Op::kI16, 1}, {Op::kI16, 2}, {Op::kI16, 3}, {Op::kI32, 1}, End()},
     "01 00 02 00 03 00 FB FB 01 00 00 00"},
    {"packing 1 aligns to 2: no filler", 1, 1,
     {Begin(4), {Op::kI16, 1}, {Op::kI16, 2}, {Op::kI16, 3}, {Op::kI32, 1}, End()},
     "01 00 02 00 03 00 01 00 00 00"},
    {"packing 0 never pads", 1, 0,
     {Begin(4), {Op::kI16, 1}, {Op::kI16, 2}, {Op::kI16, 3}, {Op::kI32, 1}, End()},
     "01 00 02 00 03 00 01 00 00 00"},
    {"packing 0: no tail either", 1, 0, {Begin(4), {Op::kU8, 1}, End()}, "01"},
    {"f64 at 4 padded to 8 under packing 4", 1, 4, {Begin(8), {Op::kI32, 7}, {Op::kF64, 1}, End()},
     "07 00 00 00 FB FB FB FB 00 00 00 00 00 00 F0 3F"},
    {"f64 at 4 under packing 3 aligns to 4", 1, 3, {Begin(8), {Op::kI32, 7}, {Op::kF64, 1}, End()},
     "07 00 00 00 00 00 00 00 00 00 F0 3F"},
    {"single bytes never padded; tail to the struct alignment", 1, 4,
     {Begin(4), {Op::kU8, 0x11}, {Op::kU8, 0x22}, {Op::kU8, 0x33}, End()}, "11 22 33 BB"},
    {"i16 at an odd offset gets one filler", 1, 4, {Begin(4), {Op::kU8, 1}, {Op::kI16, 2}, End()},
     "01 FB 02 00"},
    {"fields outside a structure are never padded", 1, 4,
     {{Op::kU8, 1}, {Op::kI32, 2}, {Op::kI16, 3}, {Op::kF64, 1}},
     "01 02 00 00 00 03 00 00 00 00 00 00 00 F0 3F"},
    {"nested structure at 2 preceded by BB BB", 1, 4,
     {Begin(4), {Op::kI16, 1}, Begin(4), {Op::kI32, 2}, End(), End()}, "01 00 BB BB 02 00 00 00"},
    {"nested structure aligned from the outer base, not the stream start", 1, 4,
     {{Op::kU8, 9}, Begin(4), {Op::kI16, 1}, Begin(4), {Op::kI16, 2}, End(), End()},
     "09 01 00 BB BB 02 00 BB BB"},
    {"6-byte structure of alignment 4 followed by BB BB", 1, 4,
     {Begin(4), {Op::kI16, 1}, {Op::kI16, 2}, {Op::kI16, 3}, End()}, "01 00 02 00 03 00 BB BB"},
    {"alignment above the maximum pads to the maximum", 1, 1,
     {Begin(4), {Op::kU8, 1}, {Op::kI16, 2}, {Op::kU8, 3}, End()}, "01 FB 02 00 03 BB"},
    {"empty structure adds nothing", 1, 4, {{Op::kU8, 1}, Begin(4), End(), {Op::kU8, 2}}, "01 02"},
    {"bytes[64] aligned to the maximum", 1, 4, {Begin(8), {Op::kU8, 1}, {Op::kBlock, 64}, End()},
     "01 FB FB FB FB FB FB FB 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57"
     " 58 59 5A 5B 5C 5D 5E 5F 60 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74 75 76 77"
     " 78 79 7A 7B 7C 7D 7E 7F"},
    {"64 single bytes are not aligned", 1, 4, {Begin(8), {Op::kU8, 1}, {Op::kU8Run, 64}, End()},
     "01 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57"
     " 58 59 5A 5B 5C 5D 5E 5F 60 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72 73 74 75 76 77"
     " 78 79 7A 7B 7C 7D 7E 7F BB BB BB BB BB BB BB"},
    {"big-endian i32 and i16", 2, 4, {{Op::kI32, 1}, {Op::kI16, 1}}, "00 00 00 01 00 01"},
    {"big-endian f64 reversed whole", 2, 4, {{Op::kF64, 1}}, "3F F0 00 00 00 00 00 00"},
    {"Rect top, left, bottom, right; Point v, h", 1, 4, {{Op::kRect}, {Op::kPoint}},
     "01 00 02 00 03 00 04 00 05 00 06 00"},
    {"big-endian Rect and Point", 2, 1, {{Op::kRect}, {Op::kPoint}},
     "00 01 00 02 00 03 00 04 00 05 00 06"},
    {"packed structure at depth 0 aligns to 2, then 8 again", 1, 4,
     {{Op::kBeginPacked, 20, 1}, {Op::kI16, 1}, {Op::kI32, 2}, {Op::kEndPacked, 4}, Begin(8),
      {Op::kI16, 3}, {Op::kF64, 1}, End()},
     "01 00 02 00 00 00 03 00 FB FB FB FB FB FB 00 00 00 00 00 00 F0 3F"},
    {"array of single bytes is a structure", 1, 4,
     {{Op::kBeginArray, 2}, {Op::kU8, 1}, {Op::kU8, 2}, {Op::kU8, 3}, {Op::kEndArray}}, "01 02 03 BB"},
    {"pad(n) writes BB and is skipped on reading", 1, 4, {{Op::kU8, 1}, {Op::kPad, 3}, {Op::kU8, 2}},
     "01 BB BB BB 02"},
    {"WriteZero aligns its field", 1, 4, {Begin(4), {Op::kU8, 1}, {Op::kZero, 4}, End()},
     "01 FB FB FB 00 00 00 00"},
    {"WriteZero of 1 and 2", 1, 4, {Begin(4), {Op::kZero, 1}, {Op::kZero, 2}, End()},
     "00 FB 00 00"},
};

TEST(StreamBytes, WrittenThenReadBackByTheMirrorCalls) {
  for (const BytesCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The last argument is the direction: 1 makes a destination, 0 a source.
    VectorStream dst(TranslationParams(c.byteOrder, 1, c.packing, 1));
    std::vector<int32_t> positions;
    for (const Op& op : c.ops) {
      Write(dst, op);
      // Kept for every call, so a reader that skips the wrong number of fillers is caught at the
      // call that did it, not at the end.
      positions.push_back(dst.GetPosition());
    }
    EXPECT_EQ(dst.GetDepth(), 0);
    EXPECT_EQ(dst.Content(), Hex(c.bytes));
    EXPECT_EQ(dst.GetLength(), int32_t(Hex(c.bytes).size()));

    // The source gets the bytes actually written, not the expected ones, so reading is tested even
    // when the content check above has failed.
    VectorStream src(TranslationParams(c.byteOrder, 1, c.packing, 0), {}, dst.Content());
    for (size_t i = 0; i < c.ops.size(); ++i) {
      Read(src, c.ops[i]);
      EXPECT_EQ(src.GetPosition(), positions[i]) << "after call " << i;
    }
    EXPECT_EQ(src.GetDepth(), 0);
  }
}

TEST(StreamBytes, PackedStructureRestoresTheStreamsAlignment) {
  VectorStream s(TranslationParams(1, 1, 4, 1));
  ASSERT_EQ(s.GetMaxAlignment(), 8);
  // The caller has to supply the mode to return to, since EndStructPacked takes it as its
  // argument.
  const int32_t saved = s.GetPacking();
  s.BeginStructPacked(20, 1);
  EXPECT_EQ(s.GetMaxAlignment(), 2);
  EXPECT_EQ(s.GetPacking(), 4);  // the parameters are untouched
  s.EndStructPacked(saved);
  EXPECT_EQ(s.GetMaxAlignment(), 8);
}

TEST(StreamBytes, SetPackingMapsModesToAlignments) {
  VectorStream s(TranslationParams(1, 1, 4, 1));
  // Each row is a mode and the maximum alignment it gives. Modes outside 0 to 4 fall back to 2, as
  // 5 and -1 show.
  const int32_t rows[][2] = {{0, 0}, {1, 2}, {2, 2}, {3, 4}, {4, 8}, {5, 2}, {-1, 2}};
  for (const auto& r : rows) {
    s.SetPacking(r[0]);
    EXPECT_EQ(s.GetMaxAlignment(), r[1]) << "mode " << r[0];
  }
}

// The flag is stored as 1 or 0 whatever value is passed (7 gives 1), and in the same byte order on
// a big-endian stream. With two lead bytes the value moves from offset 2 to 4, and 4 is recorded.
TEST(StreamBytes, BlockPlaceholderIsLittleEndianAndRecordsTheValuePosition) {
  struct Row {
    int32_t byteOrder;
    int32_t lead;  // single bytes inside a structure before the placeholder
    int32_t present;
    const char* bytes;
    int32_t position;
  } rows[] = {
      {2, 0, 1, "01 00 00 00", 0},
      {2, 0, 0, "00 00 00 00", 0},
      {1, 0, 7, "01 00 00 00", 0},
      // The recorded position is that of the value, past its fillers.
      {1, 2, 1, "40 41 FB FB 01 00 00 00", 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bytes);
    VectorStream s(TranslationParams(r.byteOrder, 1, 4, 1));
    PWIO::BlockState state;
    ASSERT_EQ(state.position, PWIO::kNoBlockPosition);
    s.BeginStruct(4);
    for (int32_t i = 0; i < r.lead; ++i) s.WriteUChar(uint8_t(0x40 + i));
    EXPECT_EQ(s.WriteBlockPlaceholder(state, r.present), 0);
    s.EndStruct();
    EXPECT_EQ(s.Content(), Hex(r.bytes));
    EXPECT_EQ(state.position, r.position);
  }
}

// Raw calls skip alignment but still swap and still count towards the structure: 1 + 4 + 2 bytes
// make 7, so the end adds one BB to reach 8.
TEST(StreamBytes, RawOperationsSwapWithoutAligning) {
  VectorStream s(TranslationParams(2, 1, 4, 1));
  s.BeginStruct(4);
  s.WriteUChar(9);
  EXPECT_EQ(s.WriteLongRaw(0x01020304), 0);
  EXPECT_EQ(s.WriteShortRaw(0x0506), 0);
  s.EndStruct();
  EXPECT_EQ(s.Content(), Hex("09 01 02 03 04 05 06 BB"));

  VectorStream src(TranslationParams(2, 1, 4, 0), {}, s.Content());
  src.BeginStruct(4);
  EXPECT_EQ(src.ReadUChar(), 9);
  uint32_t v = 0;
  EXPECT_EQ(src.ReadULongRaw(v), 0);
  EXPECT_EQ(v, 0x01020304u);
  // One byte plus four: the raw read skipped no fillers although it began at offset 1.
  EXPECT_EQ(src.GetPosition(), 5);
}

// No structure is open, so nothing is padded and both streams hold FE, FF FE, FF FF FF FE.
TEST(StreamBytes, SignedAndUnsignedWidthsGiveTheSameBytes) {
  VectorStream a(TranslationParams(2, 1, 4, 1));
  VectorStream b(TranslationParams(2, 1, 4, 1));
  a.WriteChar(-2);
  a.WriteShort(-2);
  a.WriteLong(-2);
  b.WriteUChar(0xFE);
  b.WriteUShort(0xFFFE);
  b.WriteULong(0xFFFFFFFE);
  EXPECT_EQ(a.Content(), b.Content());
  VectorStream src(TranslationParams(2, 1, 4, 0), {}, a.Content());
  EXPECT_EQ(src.ReadUChar(), 0xFE);
  EXPECT_EQ(src.ReadUShort(), 0xFFFE);
  EXPECT_EQ(src.ReadULong(), 0xFFFFFFFEu);
}

}  // namespace
