#pragma once
// Formula code as an expression tree and back. A tree is a growable buffer whose first four
// bytes hold the offset of the root node, followed by the node records; nodes refer to each
// other by byte offset from the start of the handle. Code made from a tree has no header, no
// blanks, "," display words between arguments, short call words, and ends with yield and end.
#include <cstddef>
#include <cstdint>

#include "core/fill_handle.h"
#include "core/status.h"
#include "data/formula_code.h"
#include "toolbox/pwml.h"

inline constexpr int32_t kFormulaTreeBlock = 64;
inline constexpr int32_t kFormulaTreeMaxArguments = 20;
inline constexpr int32_t kFormulaLeafMax = 260;
inline constexpr int16_t kFormulaNoParentheses = 999;  // the root's and every argument's context

#pragma pack(push, 1)
struct UnaryStuff {
  uint8_t op;
  uint8_t kind;      // kFormulaOpUnary
  uint16_t length;   // 4
  int32_t operand;
};
struct BinaryStuff {
  uint8_t op;
  uint8_t kind;      // kFormulaOpBinary
  uint16_t length;   // 8
  int32_t left;
  int32_t right;
};
struct FunctionStuff {
  uint8_t function;
  uint8_t kind;      // kFormulaOpCall
  uint16_t length;   // 4 + 4 * count
  int16_t count;
  int16_t reserved;
  int32_t arguments[kFormulaTreeMaxArguments];  // the last argument first
};
#pragma pack(pop)
static_assert(sizeof(UnaryStuff) == 8);
static_assert(sizeof(BinaryStuff) == 12);
static_assert(offsetof(FunctionStuff, count) == 4);
static_assert(offsetof(FunctionStuff, arguments) == 8);
static_assert(sizeof(FunctionStuff) == 88);

inline constexpr int32_t FunctionStuffSize(int32_t count) { return 8 + 4 * count; }

// A new tree owned by the caller, or nil when the code is not a well-formed expression.
Handle BuildFormulaTree(FormulaCode code);
// New trimmed runnable code owned by the caller, or nil.
FormulaCode FormulaTreeToCode(Handle tree);
// Appends the words of one subtree; 0, or non-zero on failure.
PWStatus EmitFormulaNode(Handle tree, int32_t node, int16_t context, FillHandleControl* out);
// Copies the subtree into the tree buffer out (which may hold the source tree itself); the
// copied root's offset, or -1. Nodes already appended stay on failure.
int32_t CopyFormulaSubtree(Handle tree, int32_t node, FillHandleControl* out);
// Appends the word at offset of source (code or tree) as a leaf; its offset, or -1.
int32_t CopyFormulaLeaf(Handle source, int32_t offset, FillHandleControl* out);
// The offset at which the bytes were placed, or -1.
int32_t AppendTreeNode(FillHandleControl* out, const void* bytes, int32_t length);
PWStatus PushNodeOffset(FillHandleControl* stack, int32_t value);
// The last value pushed, or -1 when the stack holds fewer than 4 bytes.
int32_t PopNodeOffset(FillHandleControl* stack);
// A smaller number binds more tightly; 999 for a code that is no operator.
int16_t OperatorPrecedence(int16_t op);
// The scanner token of the operator's symbol; 0 for none.
int16_t OperatorToken(int16_t op);
PWStatus AppendShortWord(FillHandleControl* out, uint8_t opcode, uint8_t operand);

// A fresh tree buffer with its root slot, and the finishing step that writes the root and
// trims it (nil when root is -1 or the trim fails; the buffer is disposed of then).
bool NewFormulaTreeBuffer(FillHandleControl* out);
Handle FinishFormulaTree(FillHandleControl* out, int32_t root);
// The root offset of a tree; -1 when the handle is too small to hold one.
int32_t FormulaTreeRoot(Handle tree);
