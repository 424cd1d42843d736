/*
 * Checks formula trees by sending text through the compiler, the tree builder and the step from
 * tree back to code, then comparing the reprinted text, the disassembled words or the interpreted
 * value. Other tests build the bytes by hand to reach limits, stack states and cut-off input. A
 * tree is one handle whose nodes refer to each other by byte offset, so it can be copied, grown
 * and cut like plain bytes. A null handle is the sign of refusal.
 */
#include "data/formula_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/formula_functions.h"
#include "data/formula_interpreter.h"
#include "platform/bytes.h"
#include "tests/data/formula_text_fixture.h"
#include "tests/fakes/model/fake_data_bridge.h"

namespace {

class FormulaTreeTest : public pwtest::FormulaTextFixture {
 protected:
  FormulaFunctionProc saved_[256] = {};
  // The code is released before the tree is returned, so the tree must hold its own copies of the
  // value words.
  static Handle TreeOf(const std::string& text) {
    FormulaCode code = Compile(text);
    if (!code) return nullptr;
    Handle tree = BuildFormulaTree(code);
    pwml_DisposeHandle(code);
    return tree;
  }
  // The text of the code made from the tree of the text; "<no tree>" / "<no code>" on failure.
  static std::string Reprint(const std::string& text) {
    Handle tree = TreeOf(text);
    if (!tree) return "<no tree>";
    FormulaCode code = FormulaTreeToCode(tree);
    pwml_DisposeHandle(tree);
    if (!code) return "<no code>";
    const std::string out = Print(code);
    pwml_DisposeHandle(code);
    return out;
  }
  // The tree's shape as the code made from it.
  static std::string Shape(const std::string& text) {
    Handle tree = TreeOf(text);
    if (!tree) return "<no tree>";
    FormulaCode code = FormulaTreeToCode(tree);
    pwml_DisposeHandle(tree);
    const std::string out = pwtest::Disassemble(code);
    if (code) pwml_DisposeHandle(code);
    return out;
  }
  static Handle Bytes(const std::vector<uint8_t>& bytes) {
    Handle h = pwml_NewHandle(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  }
  // A number word takes 14 bytes: operand and opcode, a 16-bit payload length of 10, then the
  // payload with the double first. Tests below count on this size.
  static std::vector<uint8_t> Number(double v) {
    std::vector<uint8_t> w(14);
    FormulaValue value;
    value.kind = kFormulaValueNumber;
    value.number = v;
    PutFormulaValue(w.data(), value);
    return w;
  }
  static Handle TreeOfBytes(const std::vector<uint8_t>& bytes) {
    Handle code = Bytes(bytes);
    Handle tree = BuildFormulaTree(code);
    pwml_DisposeHandle(code);
    return tree;
  }
};

TEST_F(FormulaTreeTest, ParenthesesWherePrecedenceNeedsThem) {
  const struct {
    const char* text;
    const char* printed;
  } cases[] = {
      {"A-(B-C)", "A-(B-C)"},
      {"(A-B)-C", "A-B-C"},
      {"A-(B+C)", "A-(B+C)"},
      {"A/(B*C)", "A/(B*C)"},
      {"(A/B)*C", "A/B*C"},
      {"(A^B)^C", "(A^B)^C"},
      {"A^(B^C)", "A^B^C"},
      {"-(A^B)", "-(A^B)"},
      {"-(A*B)", "-(A*B)"},
      {"--A", "--A"},
      {"!(A<B)", "!(A<B)"},
      {"(!A)&B", "!A&B"},
      {"(A^B)%", "(A^B)%"},
      {"A[I+1]", "A[(I+1)]"},
      {"(A+B)[I]", "(A+B)[I]"},
      {"Avg(X+1, Y*Z, -Z)", "Avg(X+1,Y*Z,-Z)"},
      // The prefix operators where the compiler's levels differ from the precedence numbers.
      {"(-A)^B", "(-A)^B"},
      {"A^-B", "A^-B"},
      {"(!A)<B", "(!A)<B"},
      {"A*(!B)", "A*(!B)"},
      {"-(!A)", "-(!A)"},
      {"!!A", "!!A"},
      {"!-A", "!-A"},
      {"A&!B", "A&!B"},
      {"A+(!B)", "A+(!B)"},
      {"!A|!B", "!A|!B"},
      {"(-A)%", "(-A)%"},
      // Regrouping a comparison or a logical operator changes its value.
      {"A<(B<C)", "A<(B<C)"},
      {"A&(B|C)", "A&(B|C)"},
      {"(A&B)|C", "A&B|C"},
      {"A*(B*C)", "A*(B*C)"},
      {"A+(B-C)", "A+(B-C)"},
      {"(A+B)+C", "A+B+C"},
  };
  // The first check fixes which parentheses are kept, the second that dropping the others did no
  // harm. "(A-B)-C" prints as "A-B-C", which compiles to the same shape, while "A-(B-C)" would
  // turn into another tree without its pair.
  for (const auto& c : cases) {
    const std::string printed = Reprint(c.text);
    EXPECT_EQ(printed, c.printed) << c.text;
    // Compiled again, the printed text gives the same tree.
    EXPECT_EQ(Shape(printed), Shape(c.text)) << c.text;
  }
  EXPECT_TRUE(reported().empty());
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(FormulaTreeTest, NodesOfACall) {
  Handle tree = TreeOf("Avg(A, B, 2)");
  ASSERT_NE(tree, nullptr);
  const int32_t root = FormulaTreeRoot(tree);
  FunctionStuff f{};
  std::memcpy(&f, *tree + root, size_t(FunctionStuffSize(3)));
  EXPECT_EQ(f.function, 4);
  EXPECT_EQ(f.kind, kFormulaOpCall);
  EXPECT_EQ(f.count, 3);
  // The length grows by 4 for each argument offset: 4 + 3 * 4 = 16 here, and 4 for the call
  // without arguments further down.
  EXPECT_EQ(f.length, 16);
  EXPECT_EQ(root + FunctionStuffSize(3), pwml_GetHandleSize(tree));  // made last
  // The first slot holds the last argument, a number leaf copied word for word.
  EXPECT_EQ(pwbytes::GetU16LE(*tree + f.arguments[0]), 0x0501);
  EXPECT_EQ(pwbytes::GetF64LE(*tree + f.arguments[0] + 4), 2.0);
  // Slots run from the last argument to the first, while nodes are appended in code order. A in
  // slot 2 therefore lies below B in slot 1.
  EXPECT_LT(f.arguments[2], f.arguments[1]);
  FormulaCode code = FormulaTreeToCode(tree);
  // The call word made from a tree is short and carries no offset, which the disassembler shows as
  // @-1. The blanks typed after the commas are gone, since the tree keeps none.
  EXPECT_EQ(pwtest::Disassemble(code), "f4 D16 A C1 D45 C2 D45 N2 D17 n3 F4@-1 Y E");
  EXPECT_EQ(pwml_GetHandleSize(code), 9 * 2 + 8 + 8 + 14 + 2);  // short call and end words
  pwml_DisposeHandle(code);
  pwml_DisposeHandle(tree);
}

TEST_F(FormulaTreeTest, TreeCodeRunsInTheInterpreter) {
  // Saving has to come before InstallFormulaFunctions changes the table. The counter is an int
  // because a uint8_t would wrap from 255 to 0 and never reach 256.
  for (int n = 0; n < 256; ++n) saved_[n] = GetFormulaFunction(uint8_t(n));
  InstallFormulaFunctions();
  pwfake::FakeSheet sheet(1);
  pwfake::FakeDocument document({&sheet});
  // A is 4 and B is 2. "(-B)^2 + (!(A<B))" gives 4 + 1 = 5; with the first parentheses lost it
  // would be -4 + 1 = -3, so the values catch wrong grouping too.
  sheet.PutNumber(1, 1, 4);
  sheet.PutNumber(1, 2, 2);
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"Mod(A+1, B+1)", 2},
      {"-A^2", -16},
      {"(-B)^2 + (!(A<B))", 5},
      {"A/(B*2) - (1-B)", 2},
      {"sqrt(A)*#PI", 2 * M_PI},
  };
  for (const auto& c : cases) {
    Handle tree = TreeOf(c.text);
    ASSERT_NE(tree, nullptr) << c.text;
    FormulaCode code = FormulaTreeToCode(tree);
    pwml_DisposeHandle(tree);
    ASSERT_NE(code, nullptr) << c.text;
    Handle result = nullptr;
    EXPECT_EQ(RunFormulaCode(code, &result, nullptr, 1, -1, false), kStatusOK) << c.text;
    double value = NAN;
    EXPECT_TRUE(result && GetFirstNumber(result, 0, &value)) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    if (result) pwml_DisposeHandle(result);
    pwml_DisposeHandle(code);
  }
  for (int n = 0; n < 256; ++n) SetFormulaFunction(uint8_t(n), saved_[n]);
}

TEST_F(FormulaTreeTest, CodeThatGivesNoTree) {
  std::vector<uint8_t> twentyOne;
  for (int i = 0; i < 21; ++i) {
    const auto n = Number(i);
    twentyOne.insert(twentyOne.end(), n.begin(), n.end());
  }
  // Copied before the tail goes on, so that one number, 14 bytes, can be erased and a count of 20
  // added. Together the two lists pin the limit from both sides.
  std::vector<uint8_t> twenty = twentyOne;
  twentyOne.insert(twentyOne.end(), {21, 0x89, 4, 0x87, 0, 0});
  twenty.erase(twenty.begin(), twenty.begin() + 14);
  twenty.insert(twenty.end(), {20, 0x89, 4, 0x87, 0, 0});
  const auto one = Number(1);
  auto with = [&](std::vector<uint8_t> tail) {
    std::vector<uint8_t> out = one;
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  };
  // In these raw words the operand byte comes first and the opcode byte second. A set high bit in
  // the opcode byte marks a short word of two bytes, so {21, 0x89} is an argument count of 21 and
  // {4, 0x87} a call of function 4. The lone 0xFF after the statement end is half a word, and is
  // harmless because building stops before it.
  const struct {
    const char* what;
    std::vector<uint8_t> code;
    bool tree;
  } cases[] = {
      {"a count of 21", twentyOne, false},
      {"a count of 20", twenty, true},
      {"a count above the values held", with({2, 0x89, 4, 0x87, 0, 0}), false},
      {"a binary operator with one value", with({2, 0x82, 0, 0}), false},
      {"a unary operator without a value", {7, 0x81, 0, 0}, false},
      {"no end word", with({0, 0x86}), false},
      {"an end word alone", {0, 0}, false},
      {"a long word cut short", with({0, 0x05, 10, 0}), false},
      {"the short end word", with({0, 0x80}), true},
      {"a statement end", with({0, 0x91, 0xFF}), true},
      {"the header", {0xFF, 0xFF, 1, 0x05, 10, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0}, true},
  };
  for (const auto& c : cases) {
    Handle tree = TreeOfBytes(c.code);
    EXPECT_EQ(tree != nullptr, c.tree) << c.what;
    if (tree) pwml_DisposeHandle(tree);
  }
}

TEST_F(FormulaTreeTest, StackLeftoversCallsWithoutArgumentsAndStatements) {
  // Two values at the end word: the top one is the tree; the header makes no node.
  std::vector<uint8_t> code = {0xFF, 0xFF};
  for (double v : {1.0, 2.0}) {
    const auto n = Number(v);
    code.insert(code.end(), n.begin(), n.end());
  }
  code.insert(code.end(), {0, 0});
  Handle tree = TreeOfBytes(code);
  ASSERT_NE(tree, nullptr);
  // The first leaf starts at 4 and takes 14 bytes, so the second, on top of the stack, starts at
  // 18. The first stays in the handle as an unreferenced node, which is why the size counts two
  // leaves.
  EXPECT_EQ(FormulaTreeRoot(tree), 4 + 14);
  EXPECT_EQ(pwml_GetHandleSize(tree), 4 + 2 * 14);
  pwml_DisposeHandle(tree);

  // A call without arguments: count 0, length 4; no code can be made of it.
  tree = TreeOfBytes({10, 0x8A, 16, 0x83, 0, 0x88, 17, 0x83, 0, 0x89, 64, 0x87, 0, 0});
  ASSERT_NE(tree, nullptr);
  FunctionStuff f{};
  // A call node without arguments is 8 bytes long, so copying sizeof f could read beyond the
  // handle.
  std::memcpy(&f, *tree + FormulaTreeRoot(tree), 8);
  EXPECT_EQ(f.count, 0);
  EXPECT_EQ(f.length, 4);
  EXPECT_EQ(FormulaTreeToCode(tree), nullptr);
  pwml_DisposeHandle(tree);

  // A statement end ends the tree at the first statement.
  FillHandleControl defs;
  NewFillHandle(&defs, 92);
  Handle text = pwtest::TextHandle("a = 1+2; b = 3");
  FormulaCode definitions = CompileFormula(text, &defs, 3);
  pwml_DisposeHandle(text);
  tree = BuildFormulaTree(definitions);
  FormulaCode back = FormulaTreeToCode(tree);
  EXPECT_EQ(pwtest::Disassemble(back), "N1 D24 N2 B2 Y E");
  pwml_DisposeHandle(back);
  pwml_DisposeHandle(tree);
  pwml_DisposeHandle(definitions);
  DisposeFillHandle(&defs);
}

TEST_F(FormulaTreeTest, CopyingASubtreeIntoItsOwnBuffer) {
  Handle source = TreeOf("Avg(-A, B^2) * (C + 1)");
  ASSERT_NE(source, nullptr);
  // Grow a buffer that holds the source tree, then copy its root into that same buffer.
  FillHandleControl out;
  ASSERT_NE(NewFillHandle(&out, kFormulaTreeBlock), nullptr);
  // Copied out first: the buffer's growth may move the source's block.
  const std::vector<char> bytes(*source, *source + pwml_GetHandleSize(source));
  ASSERT_EQ(AppendFillHandle(&out, bytes.data(), int32_t(bytes.size())), kStatusOK);
  const int32_t oldRoot = FormulaTreeRoot(source);
  const int32_t oldEnd = FillHandleBytes(&out);
  // Source and target are one handle here, so an append may move the nodes being read; the copy
  // has to work with offsets and a fresh dereference rather than kept pointers.
  const int32_t copy = CopyFormulaSubtree(out.handle, oldRoot, &out);
  // Strictly greater, because the children are written first and take the space from oldEnd on.
  ASSERT_GT(copy, oldEnd);
  Handle tree = FinishFormulaTree(&out, copy);
  ASSERT_NE(tree, nullptr);
  FormulaCode a = FormulaTreeToCode(source);
  FormulaCode b = FormulaTreeToCode(tree);
  EXPECT_EQ(pwtest::Disassemble(a), pwtest::Disassemble(b));
  EXPECT_EQ(Print(b), "Avg(-A,B^2)*(C+1)");
  for (Handle h : {a, b, tree, source}) pwml_DisposeHandle(h);
}

TEST_F(FormulaTreeTest, TablesAndStack) {
  // Operators 3 and 7 share token 25 yet differ in precedence, 12 against 6, so the token alone
  // cannot tell them apart. The numbers 0, 8 and 22 have no entry and give precedence 999 with
  // token 0.
  const struct {
    int16_t op, precedence, token;
  } cases[] = {{2, 12, 24}, {3, 12, 25}, {4, 10, 26}, {5, 10, 29}, {7, 6, 25},
               {9, 8, 55},  {10, 2, 0},  {11, 4, 54}, {13, 16, 57}, {14, 16, 59},
               {15, 14, 42}, {16, 14, 38}, {17, 14, 34}, {18, 14, 36}, {19, 14, 31},
               {20, 14, 32}, {21, 6, 43}, {8, 999, 0}, {0, 999, 0}, {22, 999, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(OperatorPrecedence(c.op), c.precedence) << c.op;
    EXPECT_EQ(OperatorToken(c.op), c.token) << c.op;
  }
  FillHandleControl stack;
  ASSERT_NE(NewFillHandle(&stack, kFormulaTreeBlock), nullptr);
  EXPECT_EQ(PopNodeOffset(&stack), -1);
  ASSERT_EQ(PushNodeOffset(&stack, 4), kStatusOK);
  // 70000 does not fit in 16 bits, so this fails if offsets are stored as short values.
  ASSERT_EQ(PushNodeOffset(&stack, 70000), kStatusOK);
  EXPECT_EQ(PopNodeOffset(&stack), 70000);
  EXPECT_EQ(PopNodeOffset(&stack), 4);
  EXPECT_EQ(PopNodeOffset(&stack), -1);
  ASSERT_EQ(AppendShortWord(&stack, kFormulaOpYield, 0), kStatusOK);
  EXPECT_EQ(pwbytes::GetU16LE(*stack.handle), 0x9200);
  // A leaf larger than 260 bytes is refused.
  std::vector<uint8_t> big(300, 0);
  big[0] = 1;
  big[1] = kFormulaOpValue;
  // The word is 4 + 290 = 294 bytes and lies wholly within the 300-byte handle, so the refusal
  // comes from the size limit and not from a cut-off payload.
  pwbytes::PutU16LE(big.data() + 2, 290);
  Handle source = Bytes(big);
  EXPECT_EQ(CopyFormulaLeaf(source, 0, &stack), -1);
  pwml_DisposeHandle(source);
  DisposeFillHandle(&stack);
}

}  // namespace

namespace {

class FormulaTreeCutTest : public pwtest::FormulaTextFixture {};

// Stored code may be cut anywhere: every prefix short of the end word gives no tree and no
// text (2850), never a read past the handle.
TEST_F(FormulaTreeCutTest, EveryPrefixOfStoredCode) {
  FormulaCode code = Compile("Avg(A, D + 2.5, -B^2) >= @'2024/01/31' & !(C[1]%)");
  ASSERT_NE(code, nullptr);
  const int32_t size = int32_t(pwml_GetHandleSize(code));
  for (int32_t cut = 0; cut < size; ++cut) {
    Handle prefix = pwml_NewHandle(cut);
    if (cut > 0) std::memcpy(*prefix, *code, size_t(cut));
    Handle tree = BuildFormulaTree(prefix);
    EXPECT_EQ(tree, nullptr) << cut;
    if (tree) pwml_DisposeHandle(tree);
    // Cleared after the tree is built, so the one status counted below comes from the printer.
    reported().clear();
    EXPECT_EQ(Print(prefix), "<null>") << cut;
    ASSERT_EQ(reported().size(), 1u) << cut;
    EXPECT_EQ(reported()[0].second, 2850) << cut;
    pwml_DisposeHandle(prefix);
  }
  Handle tree = BuildFormulaTree(code);
  ASSERT_NE(tree, nullptr);
  // Every cut of the tree itself is refused when its nodes no longer fit.
  const int32_t treeSize = int32_t(pwml_GetHandleSize(tree));
  // The root node is made last, so losing a single byte already damages it; cuts below 4 bytes do
  // not even reach the first node.
  for (int32_t cut = 0; cut < treeSize; ++cut) {
    Handle prefix = pwml_NewHandle(cut);
    if (cut > 0) std::memcpy(*prefix, *tree, size_t(cut));
    FormulaCode back = FormulaTreeToCode(prefix);
    EXPECT_EQ(back, nullptr) << cut;
    if (back) pwml_DisposeHandle(back);
    pwml_DisposeHandle(prefix);
  }
  pwml_DisposeHandle(tree);
  pwml_DisposeHandle(code);
}

}  // namespace
