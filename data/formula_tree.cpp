/*
 * Turns postfix formula words into a tree of nodes linked by byte offset, and writes such a tree
 * back as words with newly chosen parentheses. BuildFormulaTree runs the words against a stack of
 * node offsets: a leaf pushes itself, an operator or call pops its operands and pushes the node
 * made from them, so children are stored before their parent. FormulaTreeToCode walks down from
 * the root, each operator telling its operands how tightly they must bind to go without
 * parentheses. Tree buffers start in NewFormulaTreeBuffer, which reserves the root slot, and end
 * in FinishFormulaTree, which fills it.
 */
#include "data/formula_tree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory_reserves.h"
#include "platform/bytes.h"

namespace {

// Operands of display words, in the same numbering as OperatorToken, which also gives 54 for
// percent.
enum : uint8_t {
  kTokenOpen = 16,
  kTokenClose = 17,
  kTokenBracketOpen = 18,
  kTokenBracketClose = 19,
  kTokenComma = 45,
  kTokenPercent = 54,
};

// The tightest context in which the compiler takes a prefix "!" as an operand: the right
// operand of "&" and "|" (their left one is at 16; the whole expression and every argument at
// 999).
inline constexpr int16_t kNotOperandContext = 15;

int32_t TreeSize(Handle tree) { return tree ? int32_t(pwml_GetHandleSize(tree)) : 0; }

// Copies up to length bytes of the node at offset; the count copied.
int32_t ReadNode(Handle tree, int32_t offset, void* into, int32_t length) {
  const int32_t size = TreeSize(tree);
  if (offset < 0 || offset >= size) return 0;
  // A record near the end comes back short, so callers compare the count with the size they need:
  // in a 20-byte tree, asking for 12 bytes at offset 12 yields 8.
  const int32_t n = std::min(length, size - offset);
  std::memcpy(into, *tree + offset, size_t(n));
  return n;
}

enum class NodeKind { kNone, kUnary, kBinary, kFunction, kLeaf };

// Classifies a node by its second byte, where operator and call records keep their kind and copied
// words their opcode. kNone means that not even two bytes could be read, which callers treat as
// failure.
NodeKind KindAt(Handle tree, int32_t node) {
  uint8_t head[4];
  if (ReadNode(tree, node, head, 2) < 2) return NodeKind::kNone;
  // The high bit marks a two-byte short word. It has to be tested before the kinds, because such a
  // word has no length field or operand offsets to follow.
  if (head[1] & 0x80) return NodeKind::kLeaf;
  switch (head[1]) {
    case kFormulaOpUnary: return NodeKind::kUnary;
    case kFormulaOpBinary: return NodeKind::kBinary;
    case kFormulaOpCall: return NodeKind::kFunction;
    default: return NodeKind::kLeaf;
  }
}

// Tests the sign bit rather than comparing with zero, so -0.0 counts as negative too. A short word
// or a truncated record answers false.
bool IsNegativeNumberLeaf(Handle tree, int32_t node) {
  uint8_t leaf[4 + kFormulaNumberPayload];
  if (ReadNode(tree, node, leaf, int32_t(sizeof leaf)) < int32_t(sizeof leaf)) return false;
  return leaf[0] == kFormulaValueNumber && leaf[1] == kFormulaOpValue &&
         std::signbit(pwbytes::GetF64LE(leaf + 4));
}

bool IsPrefix(uint8_t op) { return op == kFormulaNegate || op == kFormulaNot; }

// Where a node sits, as far as the compiler's levels care beyond the precedence context.
enum class Place { kAny, kPowerLeft, kPowerRight, kUnderNot, kUnderNegation };

// The plain rule is p > context; the prefix operators bind in the compiler at levels the
// precedence numbers do not give ("-" looser than "^", "!" looser than every comparison and
// arithmetic operator), so they get parentheses wherever the compiler would read the text
// otherwise.
bool NeedsParentheses(uint8_t op, int16_t p, int16_t context, Place place) {
  if (p > context) return true;
  // Negation has precedence 6 and the left side of a power passes context 7, so the plain rule
  // would let (-a)^b out as -a^b, which reads back as -(a^b).
  if (op == kFormulaNegate) return place == Place::kPowerLeft;
  // The left side of "=" passes 14, so (!a)=b keeps its parentheses; the right side of "&" passes
  // 15 and needs none. Directly under another "!" the text !!a can be read only one way.
  if (op == kFormulaNot) return context < kNotOperandContext && place != Place::kUnderNot;
  return false;
}

PWStatus EmitNode(Handle tree, int32_t node, int16_t context, Place place, FillHandleControl* out);

// Open and Close must get the same flag within one node, or the display parentheses no longer pair
// up.
PWStatus Open(bool open, FillHandleControl* out) {
  return open ? AppendShortWord(out, kFormulaOpDisplay, kTokenOpen) : kStatusOK;
}
PWStatus Close(bool open, FillHandleControl* out) {
  return open ? AppendShortWord(out, kFormulaOpDisplay, kTokenClose) : kStatusOK;
}

// Writes the display symbol where a reader expects it, but the operator word after the operand,
// since the code is evaluated in postfix order. The && and || chains in these emitters stop at the
// first append that fails.
PWStatus EmitUnary(Handle tree, const UnaryStuff& n, int16_t context, Place place,
                   FillHandleControl* out) {
  const int16_t p = OperatorPrecedence(n.op);
  const bool open = NeedsParentheses(n.op, p, context, place);
  PWStatus s = kStatusOK;
  if (IsPrefix(n.op)) {
    const Place under = n.op == kFormulaNot ? Place::kUnderNot : Place::kUnderNegation;
    if ((s = Open(open, out)) || (s = AppendShortWord(out, kFormulaOpDisplay, uint8_t(OperatorToken(n.op)))) ||
        (s = EmitNode(tree, n.operand, p, under, out)) ||
        (s = AppendShortWord(out, kFormulaOpUnary, n.op)) || (s = Close(open, out)))
      return s;
    return kStatusOK;
  }
  // Percent stands after its operand and has precedence 4, so a sum (12) or a negation (6) below
  // it is put in parentheses: (a+b)%.
  if (n.op == kFormulaPercent) {
    if ((s = Open(open, out)) || (s = EmitNode(tree, n.operand, p, Place::kAny, out)) ||
        (s = AppendShortWord(out, kFormulaOpDisplay, kTokenPercent)) ||
        (s = AppendShortWord(out, kFormulaOpUnary, n.op)) || (s = Close(open, out)))
      return s;
  }
  return kStatusOK;
}

PWStatus EmitBinary(Handle tree, const BinaryStuff& n, int16_t context, Place place,
                    FillHandleControl* out) {
  const int16_t p = OperatorPrecedence(n.op);
  // Index has no single symbol and so no token; it is let through here because its two brackets
  // are written separately below.
  if (OperatorToken(n.op) == 0 && n.op != kFormulaIndex) return kStatusOK;
  const bool open = NeedsParentheses(n.op, p, context, place);
  PWStatus s = kStatusOK;
  if (n.op == kFormulaIndex) {
    // Both sides get context 2. A chain a[b][c] therefore needs no parentheses, while a sum used
    // as the subscript keeps its own inside the brackets.
    if ((s = Open(open, out)) || (s = EmitNode(tree, n.left, p, Place::kAny, out)) ||
        (s = AppendShortWord(out, kFormulaOpDisplay, kTokenBracketOpen)) ||
        (s = EmitNode(tree, n.right, p, Place::kAny, out)) ||
        (s = AppendShortWord(out, kFormulaOpDisplay, kTokenBracketClose)) ||
        (s = AppendShortWord(out, kFormulaOpBinary, n.op)) || (s = Close(open, out)))
      return s;
    return kStatusOK;
  }
  const bool power = n.op == kFormulaPower;
  // Precedences are two apart, so p - 1 shuts out the operator's own level and still admits the
  // next tighter one. For (a^b)^c the left context is 7 and the inner 8 gets parentheses; for
  // a^(b^c) the right context is 8 and it gets none.
  const int16_t leftContext = power ? int16_t(p - 1) : p;
  // Every left-grouping operator keeps a right operand of its own level in parentheses, so the
  // text reads back as the same tree: a-(b-c) and a<(b<c) change value when regrouped, and
  // a*(b*c) is kept as the tree it is. Power groups to the right.
  const int16_t rightContext = power ? p : int16_t(p - 1);
  if ((s = Open(open, out)) ||
      (s = EmitNode(tree, n.left, leftContext, power ? Place::kPowerLeft : Place::kAny, out)) ||
      (s = AppendShortWord(out, kFormulaOpDisplay, uint8_t(OperatorToken(n.op)))) ||
      (s = EmitNode(tree, n.right, rightContext, power ? Place::kPowerRight : Place::kAny, out)) ||
      (s = AppendShortWord(out, kFormulaOpBinary, n.op)) || (s = Close(open, out)))
    return s;
  return kStatusOK;
}

// Writes name, opening parenthesis, argument start, arguments, closing parenthesis, argument count
// and call, in that order. The count must directly precede the call, because BuildFormulaTree
// collects the arguments at the count word and makes the node at the call word.
PWStatus EmitFunction(Handle tree, int32_t node, FillHandleControl* out) {
  FunctionStuff f{};
  const int32_t have = ReadNode(tree, node, &f, int32_t(sizeof f));
  // Twelve bytes are the 8-byte head and one argument offset, the least this accepts. The second
  // size test makes sure that every offset used below was really read.
  if (have < 12 || f.count < 1 || f.count > kFormulaTreeMaxArguments ||
      have < FunctionStuffSize(f.count))
    return 1;
  PWStatus s = kStatusOK;
  if ((s = AppendShortWord(out, kFormulaOpFunctionName, f.function)) ||
      (s = AppendShortWord(out, kFormulaOpDisplay, kTokenOpen)) ||
      (s = AppendShortWord(out, kFormulaOpArgStart, 0)))
    return s;
  // Slot 0 holds the last argument, so counting down gives the written order; the comma is left
  // out after slot 0.
  for (int32_t slot = f.count - 1; slot >= 0; --slot) {
    if ((s = EmitNode(tree, f.arguments[slot], kFormulaNoParentheses, Place::kAny, out))) return s;
    if (slot > 0 && (s = AppendShortWord(out, kFormulaOpDisplay, kTokenComma))) return s;
  }
  if ((s = AppendShortWord(out, kFormulaOpDisplay, kTokenClose)) ||
      (s = AppendShortWord(out, kFormulaOpArgCount, uint8_t(f.count))) ||
      (s = AppendShortWord(out, kFormulaOpCall, f.function)))
    return s;
  return kStatusOK;
}

// Dispatches on the node kind and recurses through the emitters above. Node records are copied
// into locals first, so nothing points into the tree while words are appended.
PWStatus EmitNode(Handle tree, int32_t node, int16_t context, Place place, FillHandleControl* out) {
  switch (KindAt(tree, node)) {
    case NodeKind::kUnary: {
      UnaryStuff n;
      if (ReadNode(tree, node, &n, sizeof n) < int32_t(sizeof n)) return 1;
      return EmitUnary(tree, n, context, place, out);
    }
    case NodeKind::kBinary: {
      BinaryStuff n;
      if (ReadNode(tree, node, &n, sizeof n) < int32_t(sizeof n)) return 1;
      return EmitBinary(tree, n, context, place, out);
    }
    case NodeKind::kFunction: return EmitFunction(tree, node, out);
    case NodeKind::kLeaf: {
      // A negative number prints with its sign, which the compiler reads as a negation: under
      // "^" it would take the power's value.
      const bool open = place == Place::kPowerLeft && IsNegativeNumberLeaf(tree, node);
      PWStatus s = kStatusOK;
      if ((s = Open(open, out))) return s;
      if (CopyFormulaLeaf(tree, node, out) < 0) return 1;
      return Close(open, out);
    }
    case NodeKind::kNone: break;
  }
  return 1;
}

}  // namespace

// The values matter only relative to each other and to the contexts derived from them. Changing
// one, or closing the gap of two between levels, changes where NeedsParentheses puts parentheses.
int16_t OperatorPrecedence(int16_t op) {
  switch (op) {
    case kFormulaAdd: case kFormulaSubtract: return 12;
    case kFormulaMultiply: case kFormulaDivide: return 10;
    case kFormulaNegate: case kFormulaNot: return 6;
    case kFormulaPower: return 8;
    case kFormulaIndex: return 2;
    case kFormulaPercent: return 4;
    case kFormulaAnd: case kFormulaOr: return 16;
    case kFormulaNotEqual: case kFormulaEqual: case kFormulaLessOrEqual:
    case kFormulaGreaterOrEqual: case kFormulaLess: case kFormulaGreater: return 14;
    default: return kFormulaNoParentheses;
  }
}

// Negate and subtract share token 25, so the display word alone cannot tell them apart; the
// operator word that follows the operands does.
int16_t OperatorToken(int16_t op) {
  switch (op) {
    case kFormulaAdd: return 24;
    case kFormulaSubtract: return 25;
    case kFormulaMultiply: return 26;
    case kFormulaDivide: return 29;
    case kFormulaNegate: return 25;
    case kFormulaPower: return 55;
    case kFormulaPercent: return 54;
    case kFormulaAnd: return 57;
    case kFormulaOr: return 59;
    case kFormulaNotEqual: return 42;
    case kFormulaEqual: return 38;
    case kFormulaLessOrEqual: return 34;
    case kFormulaGreaterOrEqual: return 36;
    case kFormulaLess: return 31;
    case kFormulaGreater: return 32;
    case kFormulaNot: return 43;
    default: return 0;
  }
}

PWStatus AppendShortWord(FillHandleControl* out, uint8_t opcode, uint8_t operand) {
  uint8_t word[2];
  // Little-endian order puts the operand in byte 0 and the opcode with its short-form bit in byte
  // 1, which is how KindAt and BuildFormulaTree read a word.
  pwbytes::PutU16LE(word, uint16_t(kFormulaShortForm | (opcode << 8) | operand));
  return AppendFillHandle(out, word, 2);
}

int32_t AppendTreeNode(FillHandleControl* out, const void* bytes, int32_t length) {
  // Taken before the append, when the end of the buffer is still the place where the new node will
  // start.
  const int32_t offset = FillHandleBytes(out);
  if (AppendFillHandle(out, bytes, length) != kStatusOK) return -1;
  return offset;
}

PWStatus PushNodeOffset(FillHandleControl* stack, int32_t value) {
  uint8_t bytes[4];
  pwbytes::PutU32LE(bytes, uint32_t(value));
  return AppendFillHandle(stack, bytes, 4);
}

// Removes the four bytes at the end, so values come back in reverse order of pushing. Valid
// offsets are never negative, which leaves -1 free to report an empty stack.
int32_t PopNodeOffset(FillHandleControl* stack) {
  if (FillHandleBytes(stack) < 4) return -1;
  uint8_t bytes[4];
  if (PopFillHandleBack(stack, bytes, 4) != kStatusOK) return -1;
  return pwbytes::GetI32LE(bytes);
}

// Goes through a local buffer because out may be the very buffer that source belongs to, and
// growing it could move the bytes being copied.
int32_t CopyFormulaLeaf(Handle source, int32_t offset, FillHandleControl* out) {
  uint8_t scratch[kFormulaLeafMax];
  const int32_t have = ReadNode(source, offset, scratch, kFormulaLeafMax);
  if (have < 2) return -1;
  int32_t size = 2;
  if (!(scratch[1] & 0x80)) {
    if (have < 4) return -1;
    // A long word is its 4-byte head plus the payload length in bytes 2 and 3: a payload of 10
    // makes 14 bytes. Short words stay at 2.
    size = 4 + pwbytes::GetU16LE(scratch + 2);
  }
  // Refuses a word whose stated length runs past the end of the source or past the scratch buffer,
  // so no partial leaf is appended.
  if (size > kFormulaLeafMax || size > have) return -1;
  return AppendTreeNode(out, scratch, size);
}

// Copies children first and puts their new offsets into the local record before appending it. The
// source nodes stay unchanged, and the parent again lies behind its children.
int32_t CopyFormulaSubtree(Handle tree, int32_t node, FillHandleControl* out) {
  switch (KindAt(tree, node)) {
    case NodeKind::kUnary: {
      UnaryStuff n;
      if (ReadNode(tree, node, &n, sizeof n) < int32_t(sizeof n)) return -1;
      n.operand = CopyFormulaSubtree(tree, n.operand, out);
      if (n.operand < 0) return -1;
      return AppendTreeNode(out, &n, sizeof n);
    }
    case NodeKind::kBinary: {
      BinaryStuff n;
      if (ReadNode(tree, node, &n, sizeof n) < int32_t(sizeof n)) return -1;
      n.left = CopyFormulaSubtree(tree, n.left, out);
      if (n.left < 0) return -1;
      n.right = CopyFormulaSubtree(tree, n.right, out);
      if (n.right < 0) return -1;
      return AppendTreeNode(out, &n, sizeof n);
    }
    case NodeKind::kFunction: {
      FunctionStuff f{};
      const int32_t have = ReadNode(tree, node, &f, int32_t(sizeof f));
      if (have < 8 || f.count < 0 || f.count > kFormulaTreeMaxArguments ||
          have < FunctionStuffSize(f.count))
        return -1;
      for (int32_t slot = f.count - 1; slot >= 0; --slot) {
        f.arguments[slot] = CopyFormulaSubtree(tree, f.arguments[slot], out);
        if (f.arguments[slot] < 0) return -1;
      }
      return AppendTreeNode(out, &f, f.length + 4);
    }
    case NodeKind::kLeaf: return CopyFormulaLeaf(tree, node, out);
    case NodeKind::kNone: break;
  }
  return -1;
}

bool NewFormulaTreeBuffer(FillHandleControl* out) {
  *out = FillHandleControl{};
  if (!NewFillHandle(out, kFormulaTreeBlock)) return false;
  // These four bytes hold the root offset later, so the first real node lands at offset 4.
  if (PushNodeOffset(out, 0) != kStatusOK) {
    DisposeFillHandle(out);
    return false;
  }
  return true;
}

Handle FinishFormulaTree(FillHandleControl* out, int32_t root) {
  if (root < 0 || !out->handle) {
    DisposeFillHandle(out);
    return nullptr;
  }
  pwbytes::PutU32LE(*GetFillHandle(out), uint32_t(root));
  Handle tree = TrimFillHandle(out);
  if (!tree) {
    DisposeFillHandle(out);
    return nullptr;
  }
  // Detaches the handle so that it belongs to the caller alone and a later disposal of the control
  // cannot take the tree with it.
  out->handle = nullptr;
  return tree;
}

int32_t FormulaTreeRoot(Handle tree) {
  if (TreeSize(tree) < 4) return -1;
  return pwbytes::GetI32LE(*tree);
}

// For a-b with two short operand words the leaves land at offsets 4 and 6 and the subtraction at
// 8, with left 4 and right 6. The end word then pops 8 as the root of a 20-byte tree.
Handle BuildFormulaTree(FormulaCode code) {
  if (!code) return nullptr;
  // 1. and 2.
  FillHandleControl stack, tree;
  if (!NewFillHandle(&stack, kFormulaTreeBlock)) return nullptr;
  if (!NewFormulaTreeBuffer(&tree)) {
    DisposeFillHandle(&stack);
    return nullptr;
  }
  // 3.
  const int32_t size = int32_t(pwml_GetHandleSize(code));
  int32_t position = 0;
  FunctionStuff pending{};
  bool failed = false;
  int32_t root = -1;
  // 4.
  while (!failed) {
    // Running out of bytes here means that no end word was found, which fails the build just as
    // low memory does.
    if (MemoryIsLow() || position + 2 > size) {
      failed = true;
      break;
    }
    const uint8_t* word = reinterpret_cast<const uint8_t*>(*code) + position;
    const uint8_t operand = word[0];
    const uint8_t opcode = word[1] & 0x7F;
    const bool shortForm = (word[1] & 0x80) != 0;
    if (opcode == kFormulaOpEnd || opcode == kFormulaOpStatementEnd) {
      // The value on top of the stack at the first end word is the whole expression; an empty
      // stack gives -1 and fails.
      root = PopNodeOffset(&stack);
      failed = root < 0;
      break;
    }
    int32_t length = 0;
    if (!shortForm) {
      if (position + 4 > size) {
        failed = true;
        break;
      }
      length = pwbytes::GetU16LE(word + 2);
    }
    switch (opcode) {
      case kFormulaOpUnary: {
        UnaryStuff n{operand, kFormulaOpUnary, 4, PopNodeOffset(&stack)};
        if (n.operand < 0) { failed = true; break; }
        const int32_t at = AppendTreeNode(&tree, &n, sizeof n);
        failed = at < 0 || PushNodeOffset(&stack, at) != kStatusOK;
        break;
      }
      case kFormulaOpBinary: {
        BinaryStuff n{operand, kFormulaOpBinary, 8, 0, 0};
        // The right operand was pushed last, so it has to be popped first; swapping the two pops
        // would turn a-b into b-a.
        n.right = PopNodeOffset(&stack);
        n.left = n.right < 0 ? -1 : PopNodeOffset(&stack);
        if (n.left < 0) { failed = true; break; }
        const int32_t at = AppendTreeNode(&tree, &n, sizeof n);
        failed = at < 0 || PushNodeOffset(&stack, at) != kStatusOK;
        break;
      }
      case kFormulaOpValue:
      case kFormulaOpKeywordConstant:
      case kFormulaOpNameRef: {
        const int32_t at = CopyFormulaLeaf(code, position, &tree);
        failed = at < 0 || PushNodeOffset(&stack, at) != kStatusOK;
        break;
      }
      case kFormulaOpArgCount: {
        if (operand > kFormulaTreeMaxArguments) { failed = true; break; }
        // One pending record is enough for nested calls: in f(g(x)) the count and call words of g
        // are both done before the count word of f arrives.
        pending = FunctionStuff{};
        for (int32_t slot = 0; slot < operand && !failed; ++slot) {
          pending.arguments[slot] = PopNodeOffset(&stack);
          failed = pending.arguments[slot] < 0;
        }
        pending.count = operand;
        break;
      }
      case kFormulaOpCall: {
        pending.function = operand;
        pending.kind = kFormulaOpCall;
        pending.length = uint16_t(4 + 4 * pending.count);
        pending.reserved = 0;
        const int32_t at = AppendTreeNode(&tree, &pending, FunctionStuffSize(pending.count));
        failed = at < 0 || PushNodeOffset(&stack, at) != kStatusOK;
        break;
      }
      // Display words, function names, argument starts and yield leave the stack alone. Written
      // parentheses are dropped this way, as the shape of the tree already holds the grouping.
      default: break;
    }
    // 5.
    position += shortForm ? 2 : 4 + length;
  }
  DisposeFillHandle(&stack);
  if (failed) {
    DisposeFillHandle(&tree);
    return nullptr;
  }
  return FinishFormulaTree(&tree, root);
}

PWStatus EmitFormulaNode(Handle tree, int32_t node, int16_t context, FillHandleControl* out) {
  return EmitNode(tree, node, context, Place::kAny, out);
}

// A nil or undersized tree has root -1 and gives nil. Whatever fails, the partly filled buffer is
// disposed of below; on success its handle is detached first, so that the disposal spares the
// returned code.
FormulaCode FormulaTreeToCode(Handle tree) {
  // 1.
  FillHandleControl out;
  if (!NewFillHandle(&out, kFormulaTreeBlock)) return nullptr;
  // 2. and 3.
  const int32_t root = FormulaTreeRoot(tree);
  PWStatus s = root < 0 ? PWStatus(1) : EmitFormulaNode(tree, root, kFormulaNoParentheses, &out);
  if (s == kStatusOK) s = AppendShortWord(&out, kFormulaOpYield, 0);
  if (s == kStatusOK) s = AppendShortWord(&out, kFormulaOpEnd, 0);
  // 4.
  FormulaCode code = s == kStatusOK ? TrimFillHandle(&out) : nullptr;
  if (code) out.handle = nullptr;
  DisposeFillHandle(&out);
  return code;
}
