/*
 * Pins the byte layout of compiled formula code and checks the functions that write, decode and
 * walk it. The helpers append single words to a byte vector, which the tests compare with literal
 * bytes or decode again word by word. Walking depends on the size that each decoded word reports,
 * so a wrong size shows up as a wrong offset further on. One test checks the layout of the
 * definition record, and the last one the growing handle that code is collected in.
 */
#include "data/formula_code.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& code, const uint8_t* p, int32_t n) { code.insert(code.end(), p, p + n); }

void AppendShort(Bytes& code, uint8_t opcode, uint8_t operand) {
  uint8_t w[2];
  // A short word is two bytes, the operand first and then the opcode with its high bit set. The
  // word is written into w while the arguments are evaluated, so it is complete when Append reads
  // it.
  Append(code, w, PutFormulaShortWord(w, opcode, operand));
}

void AppendValue(Bytes& code, const FormulaValue& v) {
  // 16 bytes are enough for the longest value word used here: 4 bytes of head and 10 of payload.
  uint8_t w[16];
  Append(code, w, PutFormulaValue(w, v));
}

// The compiled form of the formula "2": header, the number, store result, end.
Bytes FormulaTwo() {
  // The sizes add up to 2 + 14 + 2 + 2 = 20 bytes, and the tests below rely on this total and on
  // the end word being the last two.
  Bytes code = {0xFF, 0xFF};
  FormulaValue two;
  two.kind = kFormulaValueNumber;
  two.number = 2.0;
  AppendValue(code, two);
  AppendShort(code, kFormulaOpStoreResult, 0);
  code.push_back(0);
  code.push_back(0);
  return code;
}

TEST(FormulaCode, SmallestCodeIsHeaderAndEnd) {
  const Bytes code = {0xFF, 0xFF, 0x00, 0x00};
  FormulaInstruction ins;
  ASSERT_TRUE(DecodeFormulaInstruction(code.data(), 4, 0, &ins));
  EXPECT_EQ(ins.opcode, kFormulaOpHeader);
  // The first byte of a word is its operand, here 0xFF = 255.
  EXPECT_EQ(ins.operand, 255);
  EXPECT_TRUE(ins.shortForm);
  EXPECT_EQ(ins.size, 2);
  // The end word is two zero bytes without a length field.
  ASSERT_TRUE(DecodeFormulaInstruction(code.data(), 4, 2, &ins));
  EXPECT_EQ(ins.opcode, kFormulaOpEnd);
  EXPECT_EQ(ins.size, 2);
  int32_t end = -1;
  EXPECT_EQ(FindFormulaCodeEnd(code.data(), 4, &end), kStatusOK);
  EXPECT_EQ(end, 2);
}

TEST(FormulaCode, NumberFormulaIsByteExact) {
  const Bytes code = FormulaTwo();
  ASSERT_EQ(code.size(), 20u);
  // The number word is kind 1, opcode 5, the length 10 as a low-byte-first short, then the eight
  // bytes of 2.0 and two zero bytes. Store result follows as operand 0 and 0x86, which is opcode 6
  // with the short-form bit.
  const Bytes expected = {0xFF, 0xFF, 0x01, 0x05, 0x0A, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x40,
                          0x00, 0x00, 0x00, 0x86, 0x00, 0x00};
  EXPECT_EQ(code, expected);

  FormulaInstruction ins;
  ASSERT_TRUE(DecodeFormulaInstruction(code.data(), 20, 2, &ins));
  EXPECT_EQ(ins.size, 14);
  FormulaValue v;
  ASSERT_TRUE(ReadFormulaValue(code.data(), ins, &v));
  EXPECT_EQ(v.kind, kFormulaValueNumber);
  EXPECT_EQ(v.number, 2.0);
}

TEST(FormulaCode, ValueOperandLayouts) {
  struct Case {
    FormulaValue value;
    Bytes bytes;
  };
  FormulaValue colA{kFormulaValueColumn, 0, 0, 1};
  FormulaValue other{kFormulaValueSheetColumn, 0, 7, 3};
  FormulaValue date{kFormulaValueDate, 86400.0, 0, 0};
  // The second byte is the value opcode, the first the kind, and the length covers the payload
  // alone. Sheet and column numbers take two bytes each, low byte first, and the payload ends in
  // two zero bytes in all three layouts. So sheet 7, column 3 gives a payload of 6.
  const Case cases[] = {
      {colA, {0x02, 0x05, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00}},
      {other, {0x03, 0x05, 0x06, 0x00, 0x07, 0x00, 0x03, 0x00, 0x00, 0x00}},
      {date, {0x04, 0x05, 0x0A, 0x00, 0, 0, 0, 0, 0, 0x18, 0xF5, 0x40, 0, 0}},
  };
  for (const Case& c : cases) {
    Bytes code;
    AppendValue(code, c.value);
    EXPECT_EQ(code, c.bytes) << int(c.value.kind);
    FormulaInstruction ins;
    ASSERT_TRUE(DecodeFormulaInstruction(code.data(), int32_t(code.size()), 0, &ins));
    FormulaValue back;
    ASSERT_TRUE(ReadFormulaValue(code.data(), ins, &back));
    EXPECT_EQ(back.kind, c.value.kind);
    EXPECT_EQ(back.number, c.value.number);
    // Fields that the kind does not store must read back as 0, such as the sheet of a plain
    // column.
    EXPECT_EQ(back.sheetId, c.value.sheetId);
    EXPECT_EQ(back.column, c.value.column);
  }
}

TEST(FormulaCode, ReadersStepOverEveryWordBySize) {
  // header, a long word with an empty payload, an unknown opcode 50 in both forms, a user
  // function name "f" and a yield word of tree code.
  Bytes code = {0xFF, 0xFF};
  uint8_t w[16];
  Append(code, w, PutFormulaLongWord(w, kFormulaOpNothing, 0, nullptr, 0));
  AppendShort(code, 50, 9);
  const uint8_t junk[3] = {1, 2, 3};
  Append(code, w, PutFormulaLongWord(w, 50, 9, junk, 3));
  Append(code, w, PutFormulaLongWord(w, kFormulaOpUserFunctionName, 255, "f", 1));
  AppendShort(code, kFormulaOpYield, 0);
  AppendShort(code, kFormulaOpEnd, 0);

  std::vector<int32_t> offsets;
  FormulaInstruction ins;
  for (int32_t at = 0; DecodeFormulaInstruction(code.data(), int32_t(code.size()), at, &ins);
       at += ins.size)
    offsets.push_back(at);
  // The steps are 2 for a short word and 4 plus the payload for a long one: the unknown long word
  // at 8 carries 3 bytes, so the next word starts at 15. An unknown opcode can therefore be
  // stepped over without knowing its meaning.
  EXPECT_EQ(offsets, (std::vector<int32_t>{0, 2, 6, 8, 15, 20, 22}));
  int32_t end = -1;
  EXPECT_EQ(FindFormulaCodeEnd(code.data(), int32_t(code.size()), &end), kStatusOK);
  // The search stops at the yield word at 20 and does not go on to the end word at 22.
  EXPECT_EQ(end, 20);
}

TEST(FormulaCode, CodeWithoutEndIsReported) {
  Bytes code = FormulaTwo();
  code.resize(18);  // the end word is lost
  EXPECT_EQ(FindFormulaCodeEnd(code.data(), 18, nullptr), kStatusFormulaCodeUnterminated);
  // A payload length reaching past the handle is never followed.
  const Bytes cut = {0xFF, 0xFF, 0x01, 0x05, 0x0A, 0x00, 0, 0};
  FormulaInstruction ins;
  EXPECT_FALSE(DecodeFormulaInstruction(cut.data(), 8, 2, &ins));
  EXPECT_EQ(FindFormulaCodeEnd(cut.data(), 8, nullptr), kStatusFormulaCodeUnterminated);
}

TEST(FormulaCode, CallCarriesOffsetOfFunctionName) {
  // Avg(Col A) as the compiler lays it out: name, "(", start, argument, ")", count, call.
  Bytes code = {0xFF, 0xFF};
  const int32_t nameOffset = int32_t(code.size());
  AppendShort(code, kFormulaOpFunctionName, 4);
  AppendShort(code, kFormulaOpDisplay, 16);
  AppendShort(code, kFormulaOpArgStart, 0);
  AppendValue(code, FormulaValue{kFormulaValueColumn, 0, 0, 1});
  AppendShort(code, kFormulaOpDisplay, 17);
  AppendShort(code, kFormulaOpArgCount, 1);
  // Only the low byte of the four-byte offset is filled in, which is enough because the name word
  // starts at 2.
  uint8_t offset[4] = {uint8_t(nameOffset), 0, 0, 0};
  uint8_t w[8];
  Append(code, w, PutFormulaLongWord(w, kFormulaOpCall, 4, offset, 4));
  const Bytes tail = {0x04, 0x07, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00};
  // The call is the last word: 4 bytes of head and 4 of offset.
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), code.end() - 8));

  FormulaInstruction ins;
  FormulaInstruction call{};
  int32_t startOffset = -1;
  for (int32_t at = 0; DecodeFormulaInstruction(code.data(), int32_t(code.size()), at, &ins);
       at += ins.size) {
    if (ins.opcode == kFormulaOpArgStart) startOffset = at;
    if (ins.opcode == kFormulaOpCall) call = ins;
  }
  // The payload field is a position within the code, not a pointer.
  const int32_t target = int32_t(code[call.payload]);
  ASSERT_TRUE(DecodeFormulaInstruction(code.data(), int32_t(code.size()), target, &ins));
  EXPECT_EQ(ins.opcode, kFormulaOpFunctionName);
  // The name word at 2 lies before the argument start at 6, so a call refers backwards to its
  // name.
  EXPECT_LT(target, startOffset);
}

TEST(FormulaCode, OperatorCodesByForm) {
  // The loop also covers the codes that are neither form, such as 0, 6, 8 and 12, and those from
  // 22 up; both functions must refuse them.
  for (int code = 0; code < 32; ++code) {
    const bool unary = code == 7 || code == 11 || code == 21;
    const bool binary = (code >= 2 && code <= 5) || code == 9 || code == 10 ||
                        (code >= 13 && code <= 20);
    EXPECT_EQ(IsFormulaUnaryOperator(uint8_t(code)), unary) << code;
    EXPECT_EQ(IsFormulaBinaryOperator(uint8_t(code)), binary) << code;
  }
}

TEST(FormulaCode, IdentRecordLayout) {
  FormulaIdent ident{};
  ident.flags = kFormulaIdentHasValue;
  ident.kind = kFormulaIdentSingleNumber;
  ident.number = 1.5;
  std::strcpy(ident.name, "k");
  // The record takes 92 bytes, the size the definition lists are created with. The number begins
  // at 18, which is no multiple of 8, so the fields have to stay packed.
  uint8_t bytes[92];
  std::memcpy(bytes, &ident, sizeof bytes);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[4], 3);
  EXPECT_EQ(bytes[25], 0x3F);  // high byte of 1.5 at 18-25
  EXPECT_EQ(bytes[24], 0xF8);
  EXPECT_EQ(bytes[28], 'k');
}

TEST(FormulaCode, AppendGrowsHandle) {
  Handle h = pwml_NewHandle(0);
  ASSERT_NE(h, nullptr);
  const Bytes code = FormulaTwo();
  ASSERT_EQ(AppendFormulaBytes(h, code.data(), 10), kStatusOK);
  ASSERT_EQ(AppendFormulaBytes(h, code.data() + 10, 10), kStatusOK);
  ASSERT_EQ(pwml_GetHandleSize(h), 20);
  // The handle is dereferenced only after both appends, since growing it may move the block.
  EXPECT_EQ(std::memcmp(*h, code.data(), 20), 0);
  pwml_DisposeHandle(h);
  EXPECT_EQ(AppendFormulaBytes(nullptr, code.data(), 2), kStatusOutOfMemory);
}

}  // namespace
