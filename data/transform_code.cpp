/*
 * Turns a transform record into formula code by reading its fields at fixed offsets and emitting,
 * side by side, the display tokens of the formula and the operations that compute it. The emit
 * functions take no buffer: they write to the current compile state, which BuildTransformCode
 * installs before WriteBody picks a writer by the record's kind. Display tokens follow reading
 * order, while an operator's code comes after its operands. Errors are not returned by the writers
 * but recorded with SetFormulaError, and BuildTransformCode hands out code only if none was
 * recorded.
 */
#include "data/transform_code.h"

#include "core/fill_handle.h"
#include "data/formula_compiler.h"
#include "platform/bytes.h"

namespace {

// Display tokens of the scanner that the conversion writes.
enum : uint8_t {
  kTokenOpen = 16,
  kTokenClose = 17,
  kTokenPlus = 24,
  kTokenMinus = 25,
  kTokenTimes = 26,
  kTokenDivide = 29,
  kTokenComma = 45,
  kTokenPercent = 54,
  kTokenPower = 55,
  kTokenAnd = 57,
  kTokenOr = 59,
};

// Function and constant keyword numbers.
enum : uint8_t {
  kFnFill = 3,
  kFnLn = 10,
  kFnLog = 11,
  kFnExp = 12,
  kFnSin = 13,
  kFnCos = 14,
  kFnSqrt = 15,
  kFnMod = 16,
  kFnRSum = 17,
  kFnZScore = 18,
  kFnDiff = 19,
  kFnSmooth = 20,
  kFnFilter = 21,
  kFnFreq = 22,
  kKeywordPI = 66,
};

// Pairs the comparison sign shown in the formula with the operation that computes it; the two have
// to agree.
struct Condition {
  uint8_t token, op;
};
// Condition types 1 to 6.
constexpr Condition kConditions[] = {
    {36, kFormulaGreaterOrEqual}, {32, kFormulaGreater}, {34, kFormulaLessOrEqual},
    {31, kFormulaLess},           {42, kFormulaNotEqual}, {38, kFormulaEqual},
};
// Keyword constants of time units 1 to 7: Sec, Min, Hr, Day, Wk, Mon, Yr.
constexpr uint8_t kTimeUnits[] = {24, 26, 28, 30, 32, 34, 36};

// Reads the record's fields by offset; a field past the record's end fails the build rather
// than being read from whatever follows the block.
class RecordReader {
 public:
  // The size is taken once, so the record must not be resized while a reader is in use.
  explicit RecordReader(Handle record) : record_(record), size_(int32_t(pwml_GetHandleSize(record))) {}
  // A field that does not fit reads as 0 with the error already set, so a writer may carry on: its
  // output is discarded at the end.
  int16_t I16(int32_t at) const {
    return Fits(at, 2) ? pwbytes::GetI16LE(*record_ + at) : 0;
  }
  uint16_t U16(int32_t at) const { return uint16_t(I16(at)); }
  int32_t I32(int32_t at) const {
    return Fits(at, 4) ? pwbytes::GetI32LE(*record_ + at) : 0;
  }
  double F64(int32_t at) const { return Fits(at, 8) ? pwbytes::GetF64LE(*record_ + at) : 0; }

 private:
  bool Fits(int32_t at, int32_t length) const {
    // With a record of 40 bytes, two bytes at 38 fit, since 38 + 2 is 40, but four bytes there do
    // not.
    if (at >= 0 && at + length <= size_) return true;
    SetFormulaError(kStatusTransformNoWord);
    return false;
  }
  Handle record_;
  int32_t size_;
};

void Short(uint8_t opcode, uint8_t operand) { EmitFormulaOp(opcode, operand, 0); }
void Display(uint8_t token) { Short(kFormulaOpDisplay, token); }
void Comma() { Display(kTokenComma); }

// A column of the formula's own sheet is written without a sheet id. For another sheet the id
// comes first, then the column, and the payload constant has to match what follows.
void Operand(int16_t ownSheetId, int16_t sheet, int32_t column) {
  if (sheet == ownSheetId) {
    EmitFormulaOp(kFormulaOpValue, kFormulaValueColumn, kFormulaColumnPayload);
  } else {
    EmitFormulaOp(kFormulaOpValue, kFormulaValueSheetColumn, kFormulaSheetColumnPayload);
    EmitFormulaWord(uint16_t(sheet));
  }
  EmitFormulaLong(column);
}

void Constant(uint8_t kind, double value) {
  EmitFormulaOp(kFormulaOpValue, kind, kFormulaNumberPayload);
  EmitFormulaNumber(&value);
}
void Number(double value) { Constant(kFormulaValueNumber, value); }

// Opens a call: the name and bracket are for display, and the argument mark has to stand before
// the first argument. Each call opened here is closed by CallEnd with the same function.
void CallStart(uint8_t function) {
  Short(kFormulaOpFunctionName, function);
  Display(kTokenOpen);
  Short(kFormulaOpArgStart, 0);
}

// The count must equal the arguments actually written, since it is stored for the call. The call
// operation comes last, after its arguments.
void CallEnd(uint8_t function, int32_t count) {
  Display(kTokenClose);
  Short(kFormulaOpArgCount, uint8_t(count));
  Short(kFormulaOpCall, function);
}

const Condition* ConditionOf(int16_t type) {
  // Types count from 1, so type 4 picks kConditions[3], the less-than pair. A null answer comes
  // with the error set, so callers can just return.
  if (type < 1 || type > 6) {
    SetFormulaError(kStatusTransformNoWord);
    return nullptr;
  }
  return &kConditions[type - 1];
}

// Writes a filter call whose first argument is the test and whose second is the column itself.
// Types 2 and 4 with constants 5 and 10, and no Or flag, give column > 5 and column < 10.
void WriteFilter(const RecordReader& r, int16_t own) {
  const int16_t sheet = r.I16(kTransformSheet);
  const int32_t column = r.I32(kTransformColumn);
  CallStart(kFnFilter);
  const Condition* first = ConditionOf(r.I16(kTransformCondition1));
  // Returning in the middle of a call is acceptable only because the recorded error discards the
  // code.
  if (!first) return;
  Operand(own, sheet, column);
  Display(first->token);
  Number(r.F64(kTransformCondition1 + 8));
  Short(kFormulaOpBinary, first->op);
  const int16_t secondType = r.I16(kTransformCondition2);
  // Type 0 means that there is no second condition, so it must not reach ConditionOf, which would
  // treat it as an error.
  if (secondType != 0) {
    const Condition* second = ConditionOf(secondType);
    if (!second) return;
    const bool joinedByOr = (r.U16(kTransformFlags) & kTransformFlagOr) != 0;
    Display(joinedByOr ? kTokenOr : kTokenAnd);
    Operand(own, sheet, column);
    Display(second->token);
    Number(r.F64(kTransformCondition2 + 8));
    Short(kFormulaOpBinary, second->op);
    // The joining operation follows both comparisons, because it combines their two results.
    Short(kFormulaOpBinary, joinedByOr ? kFormulaOr : kFormulaAnd);
  }
  Comma();
  Operand(own, sheet, column);
  // The third argument is optional, and the count given to CallEnd changes with it.
  if (r.I16(kTransformThirdFlag) != 0) {
    Comma();
    Number(r.F64(kTransformThird));
    CallEnd(kFnFilter, 3);
  } else {
    CallEnd(kFnFilter, 2);
  }
}

void WriteCallOfColumn(const RecordReader& r, int16_t own, uint8_t function) {
  CallStart(function);
  Operand(own, r.I16(kTransformSheet), r.I32(kTransformColumn));
  CallEnd(function, 1);
}

// Converts degrees to radians inside the call as column times pi divided by 180, so 90 becomes pi
// / 2. The multiplication is emitted before the division, which works on its result.
void WriteTrigOfDegrees(const RecordReader& r, int16_t own, uint8_t function) {
  CallStart(function);
  Operand(own, r.I16(kTransformSheet), r.I32(kTransformColumn));
  Display(kTokenTimes);
  Short(kFormulaOpKeywordConstant, kKeywordPI);
  Short(kFormulaOpBinary, kFormulaMultiply);
  Display(kTokenDivide);
  Number(180.0);
  Short(kFormulaOpBinary, kFormulaDivide);
  CallEnd(function, 1);
}

int16_t EntrySheet(const RecordReader& r, int32_t i) {
  return r.I16(kTransformEntries + i * kTransformEntrySize);
}
int32_t EntryColumn(const RecordReader& r, int32_t i) {
  return r.I32(kTransformEntries + i * kTransformEntrySize + 4);
}

void WriteChain(const RecordReader& r, int16_t own, uint8_t token, uint8_t op) {
  const int32_t count = r.I16(kTransformEntryCount);
  Operand(own, EntrySheet(r, 0), EntryColumn(r, 0));
  // With the flag set, the chain is the first column and one constant; further entries are not
  // read.
  if (r.I16(kTransformChainFlag) != 0) {
    Display(token);
    Number(r.F64(kTransformChainConstant));
    Short(kFormulaOpBinary, op);
    return;
  }
  // Every entry with its own sheet: a chain over two sheets names each column where it is.
  for (int32_t i = 1; i < count; ++i) {
    Display(token);
    Operand(own, EntrySheet(r, i), EntryColumn(r, i));
    Short(kFormulaOpBinary, op);
  }
}

void WriteFill(const RecordReader& r, bool dates) {
  CallStart(kFnFill);
  // Only the start value is marked as a date; step and count are plain numbers in both forms.
  Constant(dates ? kFormulaValueDate : kFormulaValueNumber, r.F64(kTransformFillStart));
  Comma();
  Number(r.F64(kTransformFillStep));
  Comma();
  Number(double(r.I16(kTransformFillCount)));
  if (!dates) {
    CallEnd(kFnFill, 3);
    return;
  }
  const int16_t unit = r.I16(kTransformFillUnit);
  // Units count from 1: unit 4 picks kTimeUnits[3], which is 30, Day. The check keeps the index
  // inside the table.
  if (unit < 1 || unit > 7) {
    SetFormulaError(kStatusTransformNoWord);
    return;
  }
  Comma();
  Short(kFormulaOpKeywordConstant, kTimeUnits[unit - 1]);
  CallEnd(kFnFill, 4);
}

void WriteFreq(const RecordReader& r, int16_t own) {
  CallStart(kFnFreq);
  Operand(own, r.I16(kTransformSheet), r.I32(kTransformColumn));
  Comma();
  Operand(own, r.I16(kTransformSheet2), r.I32(kTransformColumn2));
  Comma();
  // The flag goes as a number: neither the compiler nor the interpreter takes TRUE or FALSE.
  Number((r.U16(kTransformFlags) & kTransformFlagRight) ? 1.0 : 0.0);
  CallEnd(kFnFreq, 3);
}

void WriteStatistic(const RecordReader& r, int16_t own, uint8_t function) {
  const int32_t count = r.I16(kTransformEntryCount);
  CallStart(function);
  // The first entry's sheet serves for all columns here, unlike WriteChain, which reads a sheet
  // for each entry.
  const int16_t sheet = EntrySheet(r, 0);
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) Comma();
    Operand(own, sheet, EntryColumn(r, i));
  }
  CallEnd(function, count);
}

void WriteBody(const RecordReader& r, int16_t own) {
  switch (r.I16(kTransformKind)) {
    case 1: WriteFilter(r, own); break;
    case 2: WriteCallOfColumn(r, own, kFnLn); break;
    case 3: WriteCallOfColumn(r, own, kFnLog); break;
    case 4: WriteCallOfColumn(r, own, kFnExp); break;
    case 5: WriteTrigOfDegrees(r, own, kFnSin); break;
    case 6: WriteTrigOfDegrees(r, own, kFnCos); break;
    case 7: WriteCallOfColumn(r, own, kFnRSum); break;
    case 8:
      Operand(own, r.I16(kTransformSheet), r.I32(kTransformColumn));
      Display(kTokenPercent);
      Short(kFormulaOpUnary, kFormulaPercent);
      break;
    case 9: WriteCallOfColumn(r, own, kFnZScore); break;
    // This is the one-argument form of the function that kind 20 calls with three.
    case 10: WriteCallOfColumn(r, own, kFnFreq); break;
    case 11: WriteCallOfColumn(r, own, kFnDiff); break;
    case 12:
      Operand(own, r.I16(kTransformSheet), r.I32(kTransformColumn));
      Display(kTokenPower);
      Number(r.F64(kTransformConstant));
      Short(kFormulaOpBinary, kFormulaPower);
      break;
    case 13:
    case 22: {
      const uint8_t f = r.I16(kTransformKind) == 13 ? kFnSmooth : kFnMod;
      CallStart(f);
      Operand(own, r.I16(kTransformSheet), r.I32(kTransformColumn));
      Comma();
      Number(r.F64(kTransformConstant));
      CallEnd(f, 2);
      break;
    }
    case 14: WriteChain(r, own, kTokenPlus, kFormulaAdd); break;
    case 15: WriteChain(r, own, kTokenMinus, kFormulaSubtract); break;
    case 16: WriteChain(r, own, kTokenTimes, kFormulaMultiply); break;
    case 17: WriteChain(r, own, kTokenDivide, kFormulaDivide); break;
    case 18: WriteFill(r, false); break;
    case 19: WriteFill(r, true); break;
    case 20: WriteFreq(r, own); break;
    case 21: WriteCallOfColumn(r, own, kFnSqrt); break;
    case 23: case 24: case 25: case 26: case 27: case 28:
      // Kinds 23 to 28 map in order to function numbers 4 to 9: kind 25 gives 4 + 25 - 23 = 6.
      WriteStatistic(r, own, uint8_t(4 + r.I16(kTransformKind) - 23));
      break;
    default: break;
  }
}

}  // namespace

FormulaCode BuildTransformCode(Handle record, int16_t ownSheetId, PWStatus* status) {
  if (status) *status = kStatusOK;
  // A null record returns nullptr with the status still kStatusOK, so a null result alone does not
  // mean an error.
  if (!record || !*record) return nullptr;
  // 1.
  FormulaCompileState state;
  // The former state has to go back on every way out from here, because state lives on this stack
  // frame.
  FormulaCompileState* previous = SetCurrentFormulaCompileState(&state);
  if (!NewFillHandle(&state.code, kFormulaCodeBlock)) {
    SetCurrentFormulaCompileState(previous);
    if (status) *status = kStatusOutOfMemory;
    return nullptr;
  }
  // 2.
  if (!FormulaKeywordTable()) {
    DisposeFillHandle(&state.code);
    SetCurrentFormulaCompileState(previous);
    if (status) *status = kStatusFormulaKeywords;
    return nullptr;
  }
  // 3.
  EmitFormulaWord(kFormulaHeaderWord);
  // The record stays locked while the writers read it and the code buffer may grow. Saving its
  // state first means a record that was already locked stays locked afterwards.
  const SignedByte recordState = pwml_HGetState(record);
  pwml_HLock(record);
  WriteBody(RecordReader(record), ownSheetId);
  // 4.
  pwml_HSetState(record, recordState);
  // 6. (written before the trim: the same bytes, and the buffer stays ours until it is whole)
  if (state.error == kStatusOK) {
    Short(kFormulaOpStoreResult, 0);
    EmitFormulaWord(kFormulaEndWord);
  }
  FormulaCode code = nullptr;
  // The error is tested again because emitting the last two words can itself fail.
  if (state.error == kStatusOK) {
    code = TrimFillHandle(&state.code);
    // The trimmed block now belongs to the caller; clearing the handle keeps DisposeFillHandle
    // below from releasing it.
    if (code) state.code.handle = nullptr;
    else state.error = kStatusOutOfMemory;
  }
  // 5.
  DisposeFillHandle(&state.code);
  SetCurrentFormulaCompileState(previous);
  if (status) *status = state.error;
  return code;
}
