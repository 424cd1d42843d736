/*
 * Reads and writes the stored form of a compiled formula as little-endian code words with optional
 * payloads. DecodeFormulaInstruction does the bounds checks, and FindFormulaCodeEnd and
 * ReadFormulaValue build on the instruction it fills in. The Put functions write the same layout
 * into a buffer the caller has made large enough, and AppendFormulaBytes adds finished bytes to a
 * code handle.
 */
#include "data/formula_code.h"

#include <cstring>

#include "platform/bytes.h"

bool DecodeFormulaInstruction(const uint8_t* code, int32_t size, int32_t offset,
                              FormulaInstruction* out) {
  if (!code || offset < 0 || size - offset < 2) return false;
  FormulaInstruction ins;
  ins.offset = offset;
  ins.operand = code[offset];
  // The low byte is the operand; the high byte is the opcode with the short-form flag on top.
  // Bytes 02 85 decode as operand 2, opcode 5, short form.
  ins.opcode = code[offset + 1] & 0x7F;
  ins.shortForm = (code[offset + 1] & 0x80) != 0;
  ins.payload = offset + 2;
  ins.size = 2;
  // Readers stop at an end word before they would look for its length.
  if (!ins.shortForm && ins.opcode != kFormulaOpEnd) {
    if (size - offset < 4) return false;
    ins.payloadLength = pwbytes::GetU16LE(code + offset + 2);
    ins.payload = offset + 4;
    if (size - ins.payload < ins.payloadLength) return false;
    ins.size = 4 + ins.payloadLength;
  }
  *out = ins;
  return true;
}

PWStatus FindFormulaCodeEnd(const uint8_t* code, int32_t size, int32_t* endOffset) {
  int32_t offset = 0;
  FormulaInstruction ins;
  while (DecodeFormulaInstruction(code, size, offset, &ins)) {
    if (ins.opcode == kFormulaOpEnd || ins.opcode == kFormulaOpYield) {
      if (endOffset) *endOffset = offset;
      return kStatusOK;
    }
    // A decoded instruction is at least 2 bytes long, so the walk moves on each time and must end.
    offset += ins.size;
  }
  return kStatusFormulaCodeUnterminated;
}

int32_t FormulaValueSize(uint8_t kind) {
  switch (kind) {
    case kFormulaValueNumber:
    case kFormulaValueDate: return 4 + kFormulaNumberPayload;
    case kFormulaValueColumn: return 4 + kFormulaColumnPayload;
    case kFormulaValueSheetColumn: return 4 + kFormulaSheetColumnPayload;
    default: return 0;
  }
}

bool ReadFormulaValue(const uint8_t* code, const FormulaInstruction& ins, FormulaValue* out) {
  if (ins.opcode != kFormulaOpValue || ins.shortForm) return false;
  // An unknown kind has size 0 and is refused first; a payload longer than the kind needs is
  // accepted.
  if (FormulaValueSize(ins.operand) == 0 ||
      ins.payloadLength < FormulaValueSize(ins.operand) - 4)
    return false;
  const uint8_t* p = code + ins.payload;
  FormulaValue v;
  v.kind = ins.operand;
  switch (ins.operand) {
    case kFormulaValueNumber:
    case kFormulaValueDate: {
      const uint64_t bits = pwbytes::GetU64LE(p);
      std::memcpy(&v.number, &bits, sizeof bits);
      break;
    }
    case kFormulaValueColumn: v.column = pwbytes::GetI32LE(p); break;
    case kFormulaValueSheetColumn:
      v.sheetId = pwbytes::GetI16LE(p);
      v.column = pwbytes::GetI32LE(p + 2);
      break;
  }
  *out = v;
  return true;
}

int32_t PutFormulaShortWord(uint8_t* out, uint8_t opcode, uint8_t operand) {
  pwbytes::PutU16LE(out, uint16_t(operand | ((opcode & 0x7F) << 8) | kFormulaShortForm));
  return 2;
}

int32_t PutFormulaLongWord(uint8_t* out, uint8_t opcode, uint8_t operand, const void* payload,
                           uint16_t length) {
  pwbytes::PutU16LE(out, uint16_t(operand | ((opcode & 0x7F) << 8)));
  pwbytes::PutU16LE(out + 2, length);
  if (length) {
    // Without a payload the room is filled with zeros, so a caller can reserve it and fill it in
    // later.
    if (payload)
      std::memcpy(out + 4, payload, length);
    else
      std::memset(out + 4, 0, length);
  }
  return 4 + length;
}

int32_t PutFormulaValue(uint8_t* out, const FormulaValue& value) {
  // Starts as zeros so that the two filler bytes after a number have a fixed value.
  uint8_t payload[kFormulaNumberPayload] = {};
  switch (value.kind) {
    case kFormulaValueNumber:
    case kFormulaValueDate: {
      uint64_t bits;
      std::memcpy(&bits, &value.number, sizeof bits);
      pwbytes::PutU64LE(payload, bits);
      break;
    }
    case kFormulaValueColumn: pwbytes::PutU32LE(payload, uint32_t(value.column)); break;
    case kFormulaValueSheetColumn:
      pwbytes::PutU16LE(payload, uint16_t(value.sheetId));
      pwbytes::PutU32LE(payload + 2, uint32_t(value.column));
      break;
    default: return 0;
  }
  const int32_t size = FormulaValueSize(value.kind);
  return PutFormulaLongWord(out, kFormulaOpValue, value.kind, payload, uint16_t(size - 4));
}

PWStatus AppendFormulaBytes(Handle code, const void* bytes, int32_t length) {
  if (!code) return kStatusOutOfMemory;
  if (length <= 0) return kStatusOK;
  const Size old = pwml_GetHandleSize(code);
  pwml_SetHandleSize(code, old + length);
  if (pwml_MemError() != 0 || pwml_GetHandleSize(code) != old + length)
    return kStatusOutOfMemory;
  // The data pointer is read from the handle after the resize, because growing may move the block.
  // For the same reason bytes must not point into it.
  std::memcpy(*code + old, bytes, size_t(length));
  return kStatusOK;
}
