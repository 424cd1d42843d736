/*
 * Differentiates a custom fit model symbolically and stores one compiled derivative for each
 * parameter and independent variable. DeriveCustomModel rebuilds the model's tree from its stored
 * code, turns down models without a usable rule, then runs derive, simplify, compile and store for
 * one name after another. Trees are flat buffers in which nodes refer to each other by byte
 * offset, and -1 stands for failure. Derivation and simplification both write into work->trees, so
 * one must be finished before the next begins. Derivation applies the rules literally and leaves
 * zeros and ones behind; simplification removes them.
 */
#include "chart/fit_derivatives.h"

#include <cmath>
#include <cstring>

#include "chart/chart_settings_store.h"
#include "data/formula_tree.h"
#include "platform/bytes.h"

namespace {

// Function codes with a derivative rule.
enum : uint8_t {
  kFnLn = 10, kFnLog = 11, kFnExp = 12, kFnSin = 13, kFnCos = 14, kFnSqrt = 15, kFnFilter = 21,
  // The codes run on from 41 without a gap, so kFnAsech is 62. The tests for a missing rule rely
  // on this order: codes below 10, above 62 or from 16 to 40 have none, and that includes
  // kFnFilter, which is here only so that a rule can build one.
  kFnTan = 41, kFnAsin, kFnAcos, kFnAtan, kFnSinh, kFnCosh, kFnTanh, kFnAsinh, kFnAcosh,
  kFnAtanh, kFnCot, kFnCsc, kFnSec, kFnAcot, kFnAcsc, kFnAsec, kFnCoth, kFnCsch, kFnSech,
  kFnAcoth, kFnAcsch, kFnAsech,
};
inline constexpr uint8_t kUnaryPlain = 8;  // a unary code the compiler never writes
inline constexpr double kLn10 = 2.302585092994046;
// The double sits at offset 4 and ends at 12; the last two bytes of the leaf stay zero.
inline constexpr int32_t kNumberLeafSize = 14;

int32_t TreeSize(Handle tree) { return tree ? int32_t(pwml_GetHandleSize(tree)) : 0; }

// Copies bytes out of the tree only if the whole range lies inside it, so a bad offset, -1 or a
// null tree gives false instead of a stray read. Working on copies also means that no pointer into
// the buffer is held while it grows.
bool Read(Handle tree, int32_t node, void* into, int32_t length) {
  if (node < 0 || node + length > TreeSize(tree)) return false;
  std::memcpy(into, *tree + node, size_t(length));
  return true;
}

// 0xFF stands for a node that cannot be read. The value keeps its high bit, which callers mask off
// when they look at leaves.
uint8_t KindOf(Handle tree, int32_t node) {
  uint8_t head[2];
  return Read(tree, node, head, 2) ? head[1] : 0xFF;
}

// True only if the full 14 bytes are present, which LeafValue and SetLeafValue need because they
// check nothing themselves. Keyword constants do not count as numbers, so they are never folded.
bool IsNumberLeaf(Handle tree, int32_t node) {
  uint8_t head[2];
  return Read(tree, node, head, 2) && head[0] == kFormulaValueNumber &&
         (head[1] & 0x7F) == kFormulaOpValue && node + kNumberLeafSize <= TreeSize(tree);
}
double LeafValue(Handle tree, int32_t node) { return pwbytes::GetF64LE(*tree + node + 4); }
void SetLeafValue(Handle tree, int32_t node, double v) { pwbytes::PutF64LE(*tree + node + 4, v); }

// The node builders of one tree buffer; every one gives the new node's offset, or -1.
class Builder {
 public:
  // The control is borrowed, not owned. Each builder method refuses a negative child offset, so a
  // failure deep in a nested expression comes out at the top as -1 without a check at every step.
  explicit Builder(FillHandleControl* out) : out_(out) {}
  int32_t Number(double v) {
    uint8_t leaf[kNumberLeafSize] = {};
    leaf[0] = kFormulaValueNumber;
    leaf[1] = kFormulaOpValue;
    pwbytes::PutU16LE(leaf + 2, kFormulaNumberPayload);
    pwbytes::PutF64LE(leaf + 4, v);
    return AppendTreeNode(out_, leaf, kNumberLeafSize);
  }
  int32_t Binary(uint8_t op, int32_t left, int32_t right) {
    if (left < 0 || right < 0) return -1;
    // The length counts what follows the four leading bytes: two 4-byte offsets make 8 here, and a
    // single one makes 4 in Unary.
    BinaryStuff n{op, kFormulaOpBinary, 8, left, right};
    return AppendTreeNode(out_, &n, sizeof n);
  }
  int32_t Unary(uint8_t op, int32_t operand) {
    if (operand < 0) return -1;
    UnaryStuff n{op, kFormulaOpUnary, 4, operand};
    return AppendTreeNode(out_, &n, sizeof n);
  }
  int32_t Negate(int32_t operand) { return Unary(kFormulaNegate, operand); }
  int32_t Function(uint8_t function, int32_t argument) {
    if (argument < 0) return -1;
    FunctionStuff f{};
    f.function = function;
    f.kind = kFormulaOpCall;
    f.length = uint16_t(4 + 4);
    f.count = 1;
    f.arguments[0] = argument;
    return AppendTreeNode(out_, &f, FunctionStuffSize(1));
  }
  // Filter(condition, whenTrue, whenFalse): the slots hold the last argument first.
  int32_t Filter(int32_t condition, int32_t whenTrue, int32_t whenFalse) {
    if (condition < 0 || whenTrue < 0 || whenFalse < 0) return -1;
    FunctionStuff f{};
    f.function = kFnFilter;
    f.kind = kFormulaOpCall;
    // Four bytes plus four per argument, so 16 for three arguments and 8 for the one in Function.
    f.length = uint16_t(4 + 4 * 3);
    f.count = 3;
    f.arguments[0] = whenFalse;
    f.arguments[1] = whenTrue;
    f.arguments[2] = condition;
    return AppendTreeNode(out_, &f, FunctionStuffSize(3));
  }
  int32_t Times(int32_t a, int32_t b) { return Binary(kFormulaMultiply, a, b); }
  int32_t Over(int32_t a, int32_t b) { return Binary(kFormulaDivide, a, b); }
  int32_t Plus(int32_t a, int32_t b) { return Binary(kFormulaAdd, a, b); }
  int32_t Minus(int32_t a, int32_t b) { return Binary(kFormulaSubtract, a, b); }
  int32_t Square(int32_t a) { return Binary(kFormulaPower, a, Number(2)); }

 private:
  FillHandleControl* out_;
};

// A name reference anywhere under the node, with inside set below a function without a rule.
bool FindsNameInside(Handle tree, int32_t node, bool inside) {
  const uint8_t kind = KindOf(tree, node);
  if (kind == kFormulaOpUnary) {
    UnaryStuff n;
    return Read(tree, node, &n, sizeof n) && FindsNameInside(tree, n.operand, inside);
  }
  if (kind == kFormulaOpBinary) {
    BinaryStuff n;
    if (!Read(tree, node, &n, sizeof n)) return false;
    return FindsNameInside(tree, n.left, inside) || FindsNameInside(tree, n.right, inside);
  }
  if (kind == kFormulaOpCall) {
    FunctionStuff f{};
    // The first 8 bytes are read to learn the argument count. The count must be checked before the
    // second read, or that read could run past the end of f.
    if (!Read(tree, node, &f, 8) || f.count < 0 || f.count > kFormulaTreeMaxArguments ||
        !Read(tree, node, &f, FunctionStuffSize(f.count)))
      return false;
    // DeriveNode has the same test and must agree with it: a function that gets a rule there has
    // to be let through here, and the other way round.
    const bool noRule = f.function < kFnLn || f.function > kFnAsech ||
                        (f.function >= 16 && f.function <= 40);
    for (int32_t slot = 0; slot < f.count; ++slot)
      if (FindsNameInside(tree, f.arguments[slot], inside || noRule)) return true;
    return false;
  }
  return (kind & 0x7F) == kFormulaOpNameRef && inside;
}

// The derivative of f(u), given copies-to-be of u and its derivative du.
int32_t FunctionRule(CustomFitWork* work, Builder& b, uint8_t function, Handle tree, int32_t uNode,
                     int32_t du) {
  FillHandleControl* out = &work->trees;
  // Every call appends another copy of the argument, so each place in a rule gets a subtree of its
  // own.
  auto u = [&] { return CopyFormulaSubtree(tree, uNode, out); };
  switch (function) {
    case kFnLn: return b.Over(du, u());
    // Log is to base 10, so its derivative is du / (ln 10 * u).
    case kFnLog: return b.Over(du, b.Times(b.Number(kLn10), u()));
    case kFnExp: return b.Times(b.Function(kFnExp, u()), du);
    case kFnSin: return b.Times(b.Function(kFnCos, u()), du);
    case kFnCos: return b.Negate(b.Times(b.Function(kFnSin, u()), du));
    case kFnSqrt: return b.Over(du, b.Times(b.Number(2), b.Function(kFnSqrt, u())));
    case kFnTan: return b.Times(b.Square(b.Function(kFnSec, u())), du);
    case kFnTanh: return b.Times(b.Square(b.Function(kFnSech, u())), du);
    case kFnAsin:
    case kFnAcos:
      work->squareRootUsed = true;
      return b.Times(b.Over(b.Number(function == kFnAsin ? 1 : -1),
                            b.Function(kFnSqrt, b.Minus(b.Number(1), b.Square(u())))),
                     du);
    case kFnAtan:
    case kFnAcot:
      return b.Times(b.Over(b.Number(function == kFnAtan ? 1 : -1),
                            b.Plus(b.Number(1), b.Square(u()))),
                     du);
    case kFnSinh: return b.Times(b.Function(kFnCosh, u()), du);
    case kFnCosh: return b.Times(b.Function(kFnSinh, u()), du);
    case kFnAsinh:
      return b.Times(b.Over(b.Number(1), b.Function(kFnSqrt, b.Plus(b.Square(u()), b.Number(1)))),
                     du);
    case kFnAcosh:
      return b.Times(b.Over(b.Number(1), b.Function(kFnSqrt, b.Minus(b.Square(u()), b.Number(1)))),
                     du);
    // Both functions have the derivative 1 / (1 - u^2); they differ only in domain, |u| below 1
    // for the first and above 1 for the second.
    case kFnAtanh:
    case kFnAcoth:
      return b.Times(b.Over(b.Number(1), b.Minus(b.Number(1), b.Square(u()))), du);
    case kFnCot: return b.Negate(b.Times(b.Square(b.Function(kFnCsc, u())), du));
    case kFnCoth: return b.Negate(b.Times(b.Square(b.Function(kFnCsch, u())), du));
    case kFnCsc:
      return b.Negate(b.Times(b.Times(b.Function(kFnCsc, u()), b.Function(kFnCot, u())), du));
    case kFnSech:
      return b.Negate(b.Times(b.Times(b.Function(kFnSech, u()), b.Function(kFnTanh, u())), du));
    case kFnSec:
      return b.Times(b.Times(b.Function(kFnSec, u()), b.Function(kFnTan, u())), du);
    case kFnCsch:
      return b.Negate(b.Times(b.Times(b.Function(kFnCsch, u()), b.Function(kFnCoth, u())), du));
    case kFnAcsc:
    case kFnAsec:
    case kFnAcsch: {
      // The derivative takes the sign of |u|, not of u: the Filter picks -E below 0.
      const int32_t root = function == kFnAcsch
                               ? b.Function(kFnSqrt, b.Plus(b.Number(1), b.Square(u())))
                               : b.Function(kFnSqrt, b.Minus(b.Square(u()), b.Number(1)));
      // For kFnAsec with u = -2 and du = 1, root is sqrt(3), so e is 1 / (-2 * 1.732) = -0.289;
      // the Filter takes the negated branch and gives 0.289.
      const int32_t e =
          b.Times(b.Over(b.Number(function == kFnAsec ? 1 : -1), b.Times(u(), root)), du);
      // Here e is linked from two parents. SimplifyNode follows both links and writes a separate
      // copy for each.
      return b.Filter(b.Binary(kFormulaLess, u(), b.Number(0)), b.Negate(e), e);
    }
    case kFnAsech:
      return b.Times(
          b.Over(b.Number(-1),
                 b.Times(u(), b.Function(kFnSqrt, b.Minus(b.Number(1), b.Square(u()))))),
          du);
    default: return b.Number(0);
  }
}

// Each stage gives a new handle that belongs to this function, and the stage's input is disposed
// before the result is tested, so failures leave nothing behind. The model stays with the caller,
// which uses it again for the next name.
PWStatus DeriveOneName(CustomFitWork* work, Handle model, int16_t index) {
  // 1.
  Handle derivative = DeriveTree(work, model, index);
  if (!derivative) return kStatusCustomFitNoTree;
  // 2.
  Handle simplified = SimplifyTree(work, derivative);
  pwml_DisposeHandle(derivative);
  if (!simplified) return kStatusCustomFitNoSimplify;
  // 3.
  FormulaCode code = FormulaTreeToCode(simplified);
  pwml_DisposeHandle(simplified);
  if (!code) return kStatusCustomFitNoCode;
  // 4.
  const PWStatus stored = StoreDerivativeCode(work->series, index, code);
  // The code is disposed whether or not it was stored.
  pwml_DisposeHandle(code);
  return stored == kStatusOK ? kStatusOK : kStatusCustomFitNotStored;
}

}  // namespace

// The result is 1 when the model can NOT be differentiated, because some name lies below a
// function without a rule. An empty tree gives 0 and fails later, in DeriveTree.
int16_t CheckDifferentiable(CustomFitWork*, Handle tree) {
  const int32_t root = FormulaTreeRoot(tree);
  return root >= 0 && FindsNameInside(tree, root, false) ? 1 : 0;
}

// Appends the derivative of one node to work->trees and returns its offset, reading only from the
// source tree. For a*x + b by a, the product rule gives a*0 + x*1 and b gives 0; SimplifyNode
// reduces the sum to x.
int32_t DeriveNode(CustomFitWork* work, Handle tree, int16_t nameIndex, int32_t node) {
  Builder b(&work->trees);
  const uint8_t kind = KindOf(tree, node);
  if (kind == kFormulaOpUnary) {
    UnaryStuff n;
    if (!Read(tree, node, &n, sizeof n)) return -1;
    if (n.op != kFormulaNegate && n.op != kUnaryPlain) return -1;
    return b.Unary(n.op, DeriveNode(work, tree, nameIndex, n.operand));
  }
  if (kind == kFormulaOpBinary) {
    BinaryStuff n;
    if (!Read(tree, node, &n, sizeof n)) return -1;
    FillHandleControl* out = &work->trees;
    auto u = [&] { return CopyFormulaSubtree(tree, n.left, out); };
    auto v = [&] { return CopyFormulaSubtree(tree, n.right, out); };
    auto du = [&] { return DeriveNode(work, tree, nameIndex, n.left); };
    auto dv = [&] { return DeriveNode(work, tree, nameIndex, n.right); };
    switch (n.op) {
      case kFormulaAdd:
      case kFormulaSubtract: return b.Binary(n.op, du(), dv());
      case kFormulaMultiply: return b.Plus(b.Times(u(), dv()), b.Times(v(), du()));
      case kFormulaDivide:
        return b.Over(b.Minus(b.Times(v(), du()), b.Times(u(), dv())), b.Square(v()));
      // This is the general rule for u^v, used for constant exponents too. For x^2 by x it gives
      // x^(2-1)*2*1 + x^2*ln(x)*0, which simplifies to x*2. logarithmUsed is set even when the Ln
      // term drops out in this way.
      case kFormulaPower: {
        work->logarithmUsed = true;
        const int32_t first =
            b.Times(b.Times(b.Binary(kFormulaPower, u(), b.Minus(v(), b.Number(1))), v()), du());
        const int32_t second =
            b.Times(b.Times(b.Binary(kFormulaPower, u(), v()), b.Function(kFnLn, u())), dv());
        return b.Plus(first, second);
      }
      default: return -1;
    }
  }
  if (kind == kFormulaOpCall) {
    FunctionStuff f{};
    if (!Read(tree, node, &f, 8)) return -1;
    // Zero is right only because CheckDifferentiable has already made sure that no name lies below
    // such a function, so its value is constant. DeriveNode must not be run on a model that failed
    // that check.
    if (f.function < kFnLn || f.function > kFnAsech || (f.function >= 16 && f.function <= 40))
      return b.Number(0);
    if (f.count < 1 || f.count > kFormulaTreeMaxArguments ||
        !Read(tree, node, &f, FunctionStuffSize(f.count)))
      return -1;
    const int32_t du = DeriveNode(work, tree, nameIndex, f.arguments[0]);
    if (du < 0) return -1;
    return FunctionRule(work, b, f.function, tree, f.arguments[0], du);
  }
  uint8_t head[2];
  if (!Read(tree, node, head, 2)) return -1;
  switch (head[1] & 0x7F) {
    case kFormulaOpValue:
    case kFormulaOpKeywordConstant: return b.Number(0);
    // The leaf holds the name's table index in one byte. The wanted name gives 1 and every other
    // name 0, as in a partial derivative.
    case kFormulaOpNameRef: return b.Number(head[0] == uint8_t(nameIndex) ? 1 : 0);
    default: return -1;
  }
}

// Works from the bottom up: the operands are simplified into the output first, then the node is
// folded, replaced by one of them or rebuilt around them. An operand that is dropped stays in the
// buffer with nothing linking to it.
int32_t SimplifyNode(CustomFitWork* work, Handle tree, int32_t node) {
  FillHandleControl* out = &work->trees;
  Builder b(out);
  const uint8_t kind = KindOf(tree, node);
  if (kind == kFormulaOpUnary) {
    UnaryStuff n;
    if (!Read(tree, node, &n, sizeof n)) return -1;
    if (n.op != kFormulaNegate && n.op != kUnaryPlain) return -1;
    const int32_t operand = SimplifyNode(work, tree, n.operand);
    if (operand < 0) return -1;
    if (IsNumberLeaf(out->handle, operand)) {
      const double value = LeafValue(out->handle, operand);
      return b.Number(n.op == kFormulaNegate ? -value : value);
    }
    return b.Unary(n.op, operand);
  }
  if (kind == kFormulaOpBinary) {
    BinaryStuff n;
    if (!Read(tree, node, &n, sizeof n)) return -1;
    const int32_t l = SimplifyNode(work, tree, n.left);
    if (l < 0) return -1;
    const int32_t r = SimplifyNode(work, tree, n.right);
    if (r < 0) return -1;
    Handle h = out->handle;
    const bool ln = IsNumberLeaf(h, l), rn = IsNumberLeaf(h, r);
    const double lv = ln ? LeafValue(h, l) : 0, rv = rn ? LeafValue(h, r) : 0;
    // Reuses the left leaf for the result. It is a copy in the output buffer, so the source tree
    // keeps its value.
    auto fold = [&](double v) {
      SetLeafValue(out->handle, l, v);
      return l;
    };
    switch (n.op) {
      case kFormulaAdd:
        // In each case the test for two numbers comes first, so the identities below it see at
        // most one.
        if (ln && rn) return fold(lv + rv);
        if (ln && lv == 0) return r;
        if (rn && rv == 0) return l;
        break;
      case kFormulaSubtract:
        if (ln && rn) return fold(lv - rv);
        if (ln && lv == 0) return b.Negate(r);
        if (rn && rv == 0) return l;
        break;
      case kFormulaMultiply:
        if (ln && rn) return fold(lv * rv);
        if (ln && lv == 0) return l;
        if (ln && lv == 1) return r;
        if (rn && rv == 0) return r;
        if (rn && rv == 1) return l;
        break;
      case kFormulaDivide:
        if (ln && rn) return fold(lv / rv);
        if (ln && lv == 0) return l;
        if (rn && rv == 1) return l;
        break;
      case kFormulaPower:
        // This has to come before the test for a zero base: 0^0 goes through std::pow and gives 1,
        // where the next line would give 0.
        if (ln && rn) return fold(std::pow(lv, rv));
        if (ln && lv == 0) return l;
        if (rn && rv == 1) return l;
        if (rn && rv == 0) {
          SetLeafValue(out->handle, r, 1);
          return r;
        }
        // A negative exponent becomes a division: x^-2 turns into 1/(x^2). The new power is not
        // simplified again, so x^-1 comes out as 1/(x^1).
        if (rn && rv < 0) {
          SetLeafValue(out->handle, r, -rv);
          return b.Over(b.Number(1), b.Binary(kFormulaPower, l, r));
        }
        break;
      default: break;
    }
    return b.Binary(n.op, l, r);
  }
  if (kind == kFormulaOpCall) {
    FunctionStuff f{};
    if (!Read(tree, node, &f, 8) || f.count < 1 || f.count > kFormulaTreeMaxArguments ||
        !Read(tree, node, &f, FunctionStuffSize(f.count)))
      return -1;
    // The slots hold the last argument first, so counting down handles the arguments in their
    // written order. Each slot is overwritten with the new offset, and f is then appended as the
    // rebuilt call.
    for (int32_t slot = f.count - 1; slot >= 0; --slot) {
      f.arguments[slot] = SimplifyNode(work, tree, f.arguments[slot]);
      if (f.arguments[slot] < 0) return -1;
    }
    return AppendTreeNode(out, &f, FunctionStuffSize(f.count));
  }
  uint8_t head[2];
  if (!Read(tree, node, head, 2)) return -1;
  switch (head[1] & 0x7F) {
    case kFormulaOpValue:
    case kFormulaOpKeywordConstant:
    case kFormulaOpNameRef: return CopyFormulaLeaf(tree, node, out);
    default: return -1;
  }
}

// Starts a fresh output buffer in work->trees and gives the finished tree to the caller, who must
// dispose it. A missing root or a failed derivation reaches FinishFormulaTree as -1.
Handle DeriveTree(CustomFitWork* work, Handle tree, int16_t nameIndex) {
  if (!NewFormulaTreeBuffer(&work->trees)) return nullptr;
  const int32_t root = FormulaTreeRoot(tree);
  const int32_t result = root < 0 ? -1 : DeriveNode(work, tree, nameIndex, root);
  return FinishFormulaTree(&work->trees, result);
}

Handle SimplifyTree(CustomFitWork* work, Handle tree) {
  if (!NewFormulaTreeBuffer(&work->trees)) return nullptr;
  const int32_t root = FormulaTreeRoot(tree);
  const int32_t result = root < 0 ? -1 : SimplifyNode(work, tree, root);
  return FinishFormulaTree(&work->trees, result);
}

// The record is keyed by the negated series and the name index plus one: series 2 and name 0 are
// stored under -2 and 1. Code that looks a derivative up must build the same pair.
PWStatus StoreDerivativeCode(int16_t series, int16_t nameIndex, FormulaCode code) {
  return PutChartRecordHandle(code, kCustomDerivativeCodeRecord, int16_t(-series),
                              int16_t(nameIndex + 1));
}

// Stops at the first name that fails and returns its status; derivatives stored before that are
// not taken back.
PWStatus DeriveCustomModel(CustomFitWork* work) {
  // 1.
  work->logarithmUsed = false;
  // The flags are cleared once per model, not per name, because they gather what the derivatives
  // of all its names use.
  work->squareRootUsed = false;
  Handle modelCode = GetChartRecordHandle(kCustomModelCodeRecord, work->series);
  Handle model = modelCode ? BuildFormulaTree(modelCode) : nullptr;
  if (modelCode) pwml_DisposeHandle(modelCode);
  if (!model) return kStatusCustomFitNoTree;
  // 2.
  if (CheckDifferentiable(work, model)) {
    pwml_DisposeHandle(model);
    return kStatusCustomFitNotDifferentiable;
  }
  // 3. The names are read one entry at a time: the table may move while trees are built.
  PWStatus status = kStatusOK;
  // Without a name table there are no entries, so nothing is stored and the result is kStatusOK.
  const int32_t entries =
      work->nameTable ? int32_t(pwml_GetHandleSize(work->nameTable) / sizeof(FormulaIdent)) : 0;
  // Name leaves keep their index in one byte, so index 256 would be taken for 0; the loop
  // therefore ends at 255.
  for (int32_t i = 0; i < entries && i <= 255 && status == kStatusOK; ++i) {
    const int16_t kind = pwbytes::GetI16LE(*work->nameTable + i * sizeof(FormulaIdent) +
                                           offsetof(FormulaIdent, kind));
    if (kind == kCustomNameTableEnd) break;
    // Other kinds of names are passed over, but their entries still count, so i stays the index
    // used in the name leaves.
    if (kind == kCustomNameParameter || kind == kCustomNameIndependent)
      status = DeriveOneName(work, model, int16_t(i));
  }
  // 4.
  pwml_DisposeHandle(model);
  return status;
}
