#pragma once
// The stored form of a compiled formula: 16-bit code words, little-endian, each optionally
// followed by a 16-bit payload length and the payload. The handle's size is the code's length.
#include <cstddef>
#include <cstdint>

#include "core/status.h"
#include "toolbox/pwml.h"

// A compiled formula: the code words in one relocatable handle, measured by its size.
using FormulaCode = Handle;

enum FormulaOpcode : uint8_t {
  kFormulaOpEnd = 0,
  kFormulaOpUnary = 1,
  kFormulaOpBinary = 2,
  kFormulaOpDisplay = 3,
  kFormulaOpBlanks = 4,
  kFormulaOpValue = 5,
  kFormulaOpStoreResult = 6,
  kFormulaOpCall = 7,
  kFormulaOpArgStart = 8,
  kFormulaOpArgCount = 9,
  kFormulaOpFunctionName = 10,
  kFormulaOpKeywordConstant = 11,
  kFormulaOpNameRef = 12,
  kFormulaOpNameDisplay = 13,
  kFormulaOpNothing = 14,
  kFormulaOpStoreName = 15,
  kFormulaOpStatementStart = 16,
  kFormulaOpStatementEnd = 17,
  kFormulaOpYield = 18,
  kFormulaOpArgSeparator = 19,
  kFormulaOpUserFunctionName = 20,
  kFormulaOpHeader = 127,
};

// Operands of kFormulaOpValue.
enum FormulaValueKind : uint8_t {
  kFormulaValueNumber = 1,
  kFormulaValueColumn = 2,
  kFormulaValueSheetColumn = 3,
  kFormulaValueDate = 4,
};

// Operands of kFormulaOpUnary and kFormulaOpBinary.
enum FormulaOperator : uint8_t {
  kFormulaAdd = 2,
  kFormulaSubtract = 3,
  kFormulaMultiply = 4,
  kFormulaDivide = 5,
  kFormulaNegate = 7,
  kFormulaPower = 9,
  kFormulaIndex = 10,
  kFormulaPercent = 11,
  kFormulaAnd = 13,
  kFormulaOr = 14,
  kFormulaNotEqual = 15,
  kFormulaEqual = 16,
  kFormulaLessOrEqual = 17,
  kFormulaGreaterOrEqual = 18,
  kFormulaLess = 19,
  kFormulaGreater = 20,
  kFormulaNot = 21,
};

inline constexpr uint16_t kFormulaShortForm = 0x8000;
inline constexpr uint16_t kFormulaHeaderWord = 0xFFFF;
inline constexpr uint16_t kFormulaEndWord = 0x0000;       // compiler code: no length follows
inline constexpr uint16_t kFormulaShortEndWord = 0x8000;  // code made from expression trees
inline constexpr uint8_t kFormulaUserFunction = 255;      // function number of a user function
inline constexpr uint8_t kFormulaMaxBlanks = 5;
inline constexpr int32_t kFormulaNumberPayload = 10;      // double and 2 filler bytes
inline constexpr int32_t kFormulaColumnPayload = 4;
inline constexpr int32_t kFormulaSheetColumnPayload = 6;
inline constexpr int32_t kFormulaOffsetPayload = 4;

inline constexpr bool IsFormulaUnaryOperator(uint8_t code) {
  return code == kFormulaNegate || code == kFormulaPercent || code == kFormulaNot;
}
inline constexpr bool IsFormulaBinaryOperator(uint8_t code) {
  return (code >= kFormulaAdd && code <= kFormulaDivide) || code == kFormulaPower ||
         code == kFormulaIndex || (code >= kFormulaAnd && code <= kFormulaGreater);
}

// One decoded instruction. payload is the offset of its first payload byte.
struct FormulaInstruction {
  int32_t offset = 0;
  uint8_t operand = 0;
  uint8_t opcode = 0;
  bool shortForm = true;
  int32_t payload = 0;
  int32_t payloadLength = 0;
  int32_t size = 0;  // bytes to the next instruction
};

// Decodes the instruction at offset of a code of size bytes; false when its word or payload does
// not lie inside the code. An end word (opcode 0) never carries a length.
bool DecodeFormulaInstruction(const uint8_t* code, int32_t size, int32_t offset,
                              FormulaInstruction* out);

// Walks the code to its end or yield-result word; endOffset receives the offset of that word.
// 2850 when the code runs out first or an instruction does not fit.
PWStatus FindFormulaCodeEnd(const uint8_t* code, int32_t size, int32_t* endOffset);

// Payload of a value operand.
struct FormulaValue {
  uint8_t kind = 0;
  double number = 0;  // kinds 1 and 4
  int16_t sheetId = 0;  // kind 3
  int32_t column = 0;   // kinds 2 and 3, as stored; readers use the low 16 bits
};
// False when the instruction is not a value operand of a known kind with its full payload.
bool ReadFormulaValue(const uint8_t* code, const FormulaInstruction& instruction,
                      FormulaValue* out);

// Byte builders: each writes one instruction at out and returns its size.
int32_t PutFormulaShortWord(uint8_t* out, uint8_t opcode, uint8_t operand);
int32_t PutFormulaLongWord(uint8_t* out, uint8_t opcode, uint8_t operand, const void* payload,
                           uint16_t length);
int32_t PutFormulaValue(uint8_t* out, const FormulaValue& value);
// The size PutFormulaValue writes for a kind; 0 for an unknown kind.
int32_t FormulaValueSize(uint8_t kind);

// Appends bytes to a code handle (the handle may move); 2000 when memory fails.
PWStatus AppendFormulaBytes(Handle code, const void* bytes, int32_t length);

#pragma pack(push, 1)
// One named definition of a formula's definition list (kept in curve-fit chart records).
struct FormulaIdent {
  uint32_t flags;        // kFormulaIdentHasValue, kFormulaIdentTableValue
  int16_t kind;          // definition mode of the list; 3 keeps a single number
  uint32_t valueHandle;  // slot of a CellTable owned by the definition
  uint8_t reserved10[4];
  uint32_t reserved14;   // 0 when made by the compiler
  double number;
  uint8_t reserved26[2];
  char name[64];         // NUL-terminated, at most 63 bytes
};
#pragma pack(pop)
static_assert(sizeof(FormulaIdent) == 92);
static_assert(offsetof(FormulaIdent, kind) == 4);
static_assert(offsetof(FormulaIdent, valueHandle) == 6);
static_assert(offsetof(FormulaIdent, reserved14) == 14);
static_assert(offsetof(FormulaIdent, number) == 18);
static_assert(offsetof(FormulaIdent, name) == 28);

inline constexpr uint32_t kFormulaIdentHasValue = 0x1;
inline constexpr uint32_t kFormulaIdentTableValue = 0x2;
inline constexpr int16_t kFormulaIdentSingleNumber = 3;
