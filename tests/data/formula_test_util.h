#pragma once
// Formula code as short text for tests: one word per instruction, in code order.
//   H header, E end, S store result, Y yield, Nv number, Tv date, Cc column, Ps:c other sheet,
//   Dk display token, Wn blanks, Uo / Bo unary / binary operator, A list start, nK count,
//   fK function name, FK@o call (o the offset it carries), uName user function name,
//   KK keyword constant, Ri name reference, Mi name display, Qi store name,
//   Gi@o statement start, ; statement end, "," argument separator, ?op unknown.
#include <cstdio>
#include <cstring>
#include <string>

#include "data/formula_code.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace pwtest {

inline std::string Num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

inline std::string Disassemble(const uint8_t* code, int32_t size) {
  std::string out;
  int32_t offset = 0;
  FormulaInstruction ins;
  while (offset < size && DecodeFormulaInstruction(code, size, offset, &ins)) {
    std::string w;
    const int op = ins.operand;
    auto payloadLong = [&] {
      return std::to_string(ins.payloadLength >= 4 ? pwbytes::GetI32LE(code + ins.payload) : -1);
    };
    switch (ins.opcode) {
      case kFormulaOpEnd: w = "E"; break;
      case kFormulaOpHeader: w = "H"; break;
      case kFormulaOpStoreResult: w = "S"; break;
      case kFormulaOpYield: w = "Y"; break;
      case kFormulaOpValue: {
        FormulaValue v;
        if (!ReadFormulaValue(code, ins, &v)) { w = "V?"; break; }
        if (v.kind == kFormulaValueNumber) w = "N" + Num(v.number);
        else if (v.kind == kFormulaValueDate) w = "T" + Num(v.number);
        else if (v.kind == kFormulaValueColumn) w = "C" + std::to_string(v.column);
        else w = "P" + std::to_string(v.sheetId) + ":" + std::to_string(v.column);
        break;
      }
      case kFormulaOpDisplay: w = "D" + std::to_string(op); break;
      case kFormulaOpBlanks: w = "W" + std::to_string(op); break;
      case kFormulaOpUnary: w = "U" + std::to_string(op); break;
      case kFormulaOpBinary: w = "B" + std::to_string(op); break;
      case kFormulaOpArgStart: w = "A"; break;
      case kFormulaOpArgCount: w = "n" + std::to_string(op); break;
      case kFormulaOpFunctionName: w = "f" + std::to_string(op); break;
      case kFormulaOpCall: w = "F" + std::to_string(op) + "@" + payloadLong(); break;
      case kFormulaOpUserFunctionName:
        w = "u" + std::string(reinterpret_cast<const char*>(code + ins.payload),
                              size_t(ins.payloadLength));
        break;
      case kFormulaOpKeywordConstant: w = "K" + std::to_string(op); break;
      case kFormulaOpNameRef: w = "R" + std::to_string(op); break;
      case kFormulaOpNameDisplay: w = "M" + std::to_string(op); break;
      case kFormulaOpStoreName: w = "Q" + std::to_string(op); break;
      case kFormulaOpStatementStart: w = "G" + std::to_string(op) + "@" + payloadLong(); break;
      case kFormulaOpStatementEnd: w = ";"; break;
      case kFormulaOpArgSeparator: w = ","; break;
      default: w = "?" + std::to_string(ins.opcode); break;
    }
    if (!out.empty()) out += ' ';
    out += w;
    if (ins.opcode == kFormulaOpEnd) break;
    offset += ins.size;
  }
  return out;
}

inline std::string Disassemble(Handle code) {
  if (!code) return "<null>";
  return Disassemble(reinterpret_cast<const uint8_t*>(*code), int32_t(pwml_GetHandleSize(code)));
}

inline Handle TextHandle(const std::string& text) {
  Handle h = pwml_NewHandle(int32_t(text.size()));
  if (h && !text.empty()) std::memcpy(*h, text.data(), text.size());
  return h;
}

}  // namespace pwtest
