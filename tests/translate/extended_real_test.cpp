#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "core/status.h"
#include "tests/translate/hex.h"
#include "translate/streams/data_stream.h"
#include "translate/streams/extended_real.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

using namespace PWIO;
using pwtest::HexBytes;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr const char* kZero = "00 00 00 00 00 00 00 00 00 00";

std::vector<uint8_t> Reversed(std::vector<uint8_t> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

// A memory-image field: the double, then two bytes that carry no value.
std::vector<uint8_t> MemoryField(double d, uint8_t b8 = 0x12, uint8_t b9 = 0x34) {
  std::vector<uint8_t> f(10);
  std::memcpy(f.data(), &d, 8);
  f[8] = b8;
  f[9] = b9;
  return f;
}

double DoubleOf(const std::vector<uint8_t>& field) {
  double d;
  std::memcpy(&d, field.data(), 8);
  return d;
}

std::vector<uint8_t> Written(const TranslationParams& params, const std::vector<uint8_t>& field,
                             const VPRInfo& info = VPRInfo()) {
  PWHandleStream s(params, info);
  s.WriteExtended(field.data());
  Handle h = s.DetachHandle();
  std::vector<uint8_t> out(*h, *h + IOGetHandleSize(h));
  IODisposeHandle(h);
  return out;
}

std::vector<uint8_t> Read(const TranslationParams& params, const std::vector<uint8_t>& bytes,
                          const VPRInfo& info = VPRInfo()) {
  Handle h = IONewHandle(int32_t(bytes.size()));
  std::memcpy(*h, bytes.data(), bytes.size());
  PWHandleStream s(h, params, info);
  std::vector<uint8_t> field(10, 0xEE);
  s.ReadExtended(field.data());
  EXPECT_EQ(s.GetPosition(), 10);
  return field;
}

class ExtendedReals : public ::testing::Test {
 protected:
  void SetUp() override { IOMemManager().Reset(); }
  void TearDown() override {
    IOMemManager().DisposeAll();
    IOMemManager().Reset();
  }
};

TEST_F(ExtendedReals, MemoryDoublesToFileExtendedsAndBackInBothOrders) {
  struct Row {
    double value;
    const char* le;   // the little-endian file bytes; the big-endian ones are their reverse
    double back;      // what reading them gives
  } rows[] = {
      {1.0, "00 00 00 00 00 00 00 80 FF 3F", 1.0},
      {-2.0, "00 00 00 00 00 00 00 80 00 C0", -2.0},
      {0.1, "00 D0 CC CC CC CC CC CC FB 3F", 0.1},
      {900.0, "00 00 00 00 00 00 00 E1 08 40", 900.0},
      {123.456, "00 B8 F3 FD D4 78 E9 F6 05 40", 123.456},
      // 13 decimals for a value of exponent 0.
      {1.23456789012345678, "00 F0 D5 62 14 52 06 9E FF 3F", 1.2345678901235},
      // Just above the smallest kept magnitude: 13 digits, not a zero or an undefined result.
      {3e-300, "00 18 B4 D5 91 BE 94 80 1C 3C", 3e-300},
      // The documented zeros.
      {0.0, kZero, 0.0},
      {-0.0, kZero, 0.0},
      {1e300, kZero, 0.0},
      {-1e300, kZero, 0.0},
      {1e-301, kZero, 0.0},
      {2e-300, kZero, 0.0},
      {DBL_MAX, kZero, 0.0},
      {std::numeric_limits<double>::denorm_min(), kZero, 0.0},
      {kInf, kZero, 0.0},
      {-kInf, kZero, 0.0},
      {kNaN, kZero, 0.0},
  };
  const struct {
    TranslationParams write, read;
    bool reversed;
  } orders[] = {{TranslationParams(1, 1, 4, 1), TranslationParams(1, 1, 4, 0), false},
                {TranslationParams(2, 1, 1, 1), TranslationParams(2, 1, 1, 0), true}};
  for (const auto& o : orders) {
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << r.value << (o.reversed ? " big-endian" : ""));
      const std::vector<uint8_t> file =
          o.reversed ? Reversed(HexBytes(r.le)) : HexBytes(r.le);
      EXPECT_EQ(Written(o.write, MemoryField(r.value)), file);
      const std::vector<uint8_t> field = Read(o.read, file);
      EXPECT_EQ(DoubleOf(field), r.back);
      EXPECT_FALSE(std::signbit(DoubleOf(field)) && r.back == 0.0);
      // Bytes 8 and 9 of the field hold the extended value's sign/exponent word.
      EXPECT_EQ(field[8], HexBytes(r.le)[8]);
      EXPECT_EQ(field[9], HexBytes(r.le)[9]);
    }
  }
}

TEST_F(ExtendedReals, FieldsThatDoNotCrossBetweenFileAndMemoryAreCopied) {
  const std::vector<uint8_t> bytes = HexBytes("11 22 33 44 55 66 77 88 99 AA");
  struct Row {
    const char* name;
    TranslationParams params;
    VPRInfo info;
    bool write;
    const char* result;
  } rows[] = {
      {"to a little-endian memory image", {1, 2, 4, 1}, {}, true, "11 22 33 44 55 66 77 88 99 AA"},
      {"to a big-endian memory image", {2, 2, 4, 1}, {}, true, "11 22 33 44 55 66 77 88 99 AA"},
      {"from a memory image", {1, 2, 4, 0}, {}, false, "11 22 33 44 55 66 77 88 99 AA"},
      {"from a big-endian memory image", {2, 2, 4, 0}, {}, false, "11 22 33 44 55 66 77 88 99 AA"},
      {"from a PC version-5 file", {1, 1, 4, 0}, {5, 1, 0}, false, "11 22 33 44 55 66 77 88 99 AA"},
      {"from a big-endian PC version-5 file: the double reversed", {2, 1, 1, 0}, {5, 1, 0}, false,
       "88 77 66 55 44 33 22 11 99 AA"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::vector<uint8_t> got =
        r.write ? Written(r.params, bytes, r.info) : Read(r.params, bytes, r.info);
    EXPECT_EQ(got, HexBytes(r.result));
  }
  // Between two file images the bytes are only put in order.
  uint8_t out[10];
  ConvertExtended(TranslationParams(2, 1, 1, 0), TranslationParams(1, 1, 4, 1), bytes.data(),
                  out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 10), Reversed(bytes));
  ConvertExtended(TranslationParams(1, 1, 4, 0), TranslationParams(1, 1, 4, 1), bytes.data(),
                  out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 10), bytes);
}

TEST_F(ExtendedReals, AZeroExponentWordUnderANonZeroDoubleReadsAs0x4003) {
  struct Row {
    const char* le;
    double value;
  } rows[] = {
      {"00 00 00 00 00 00 F8 3F 00 00", 7.99609375},  // the double 1.5 left in a file
      {"01 00 00 00 00 00 00 00 00 00", std::ldexp(1.0, -59)},
      {"00 00 00 00 00 00 00 80 00 00", 0.0},  // a double -0: no rule, an extended near zero
      {kZero, 0.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.le);
    EXPECT_EQ(DoubleFromExtended80(HexBytes(r.le).data()), r.value);
    const std::vector<uint8_t> field = Read(TranslationParams(1, 1, 4, 0), HexBytes(r.le));
    EXPECT_EQ(DoubleOf(field), RoundToSignificant(r.value, 13));
    EXPECT_EQ(field[8], 0);
    EXPECT_EQ(field[9], 0);
  }
}

TEST(ExtendedCodec, ExactBothWaysForEveryKindOfDouble) {
  struct Row {
    double value;
    const char* le;
  } rows[] = {
      {DBL_MAX, "00 F8 FF FF FF FF FF FF FE 43"},
      {-DBL_MAX, "00 F8 FF FF FF FF FF FF FE C3"},
      {DBL_MIN, "00 00 00 00 00 00 00 80 01 3C"},
      {std::numeric_limits<double>::denorm_min(), "00 00 00 00 00 00 00 80 CD 3B"},
      {-std::ldexp(3.0, -1060), "00 00 00 00 00 00 00 C0 DC BB"},
      {0.0, kZero},
      {-0.0, "00 00 00 00 00 00 00 00 00 80"},
      {kInf, "00 00 00 00 00 00 00 80 FF 7F"},
      {-kInf, "00 00 00 00 00 00 00 80 FF FF"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    uint8_t out[10];
    Extended80FromDouble(r.value, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 10), HexBytes(r.le));
    const double back = DoubleFromExtended80(out);
    EXPECT_EQ(back, r.value);
    EXPECT_EQ(std::signbit(back), std::signbit(r.value));
  }
  uint8_t nan[10];
  Extended80FromDouble(kNaN, nan);
  EXPECT_EQ(nan[9] & 0x7F, 0x7F);
  EXPECT_EQ(nan[8], 0xFF);
  EXPECT_TRUE(std::isnan(DoubleFromExtended80(nan)));
}

TEST(ExtendedCodec, NarrowingRoundsToNearestEvenWithSubnormals) {
  struct Row {
    const char* le;
    double value;
  } rows[] = {
      {"00 04 00 00 00 00 00 80 FF 3F", 1.0},                        // 1 + 2^-53: a tie, to even
      {"00 0C 00 00 00 00 00 80 FF 3F", 1.0 + std::ldexp(1.0, -51)},  // a tie, up to even
      {"01 04 00 00 00 00 00 80 FF 3F", 1.0 + std::ldexp(1.0, -52)},  // just above a half
      {"00 00 00 00 00 00 00 80 FF 43", kInf},                       // 2^1024
      {"00 00 00 00 00 00 00 80 CC 3B", 0.0},                        // 2^-1075: a tie, to zero
      {"00 00 00 00 00 00 00 C0 CC 3B", std::numeric_limits<double>::denorm_min()},
      {"00 00 00 00 00 00 00 80 C7 BB", -0.0},                       // -2^-1080
      {"00 00 00 00 00 00 00 A0 DA 3B", std::ldexp(5.0, -1063)},      // an exact subnormal
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.le);
    const double d = DoubleFromExtended80(HexBytes(r.le).data());
    EXPECT_EQ(d, r.value);
    EXPECT_EQ(std::signbit(d), std::signbit(r.value));
  }
}

TEST(ExtendedRounding, RoundHalfEven) {
  const struct {
    double v, r;
  } rows[] = {
      {2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},  {1.5, 2},
      {-0.5, 0},  {2.4, 2},   {2.6, 3},   {-2.6, -3}, {0, 0},    {1e15 + 0.5, 1e15},
      {4503599627370497.0, 4503599627370497.0},  // already an integer past 2^52
      {kInf, kInf}, {-kInf, -kInf},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.v);
    EXPECT_EQ(RoundHalfEven(row.v), row.r);
  }
  EXPECT_TRUE(std::isnan(RoundHalfEven(kNaN)));
}

TEST(ExtendedRounding, RoundToSignificantKeepsThirteenDigitsAfterTheExponent) {
  const struct {
    double x, r;
  } rows[] = {
      {123.456, 123.456},
      {900.0, 900.0},
      {0.1, 0.1},
      {1.23456789012345678, 1.2345678901235},
      {-1.23456789012345678, -1.2345678901235},
      {123.4567890123456789, 123.45678901235},  // 11 decimals: 14 significant digits
      {9.87654321098765e299, 9.876543210988e299},
      {3e-300, 3e-300},
      // Rounds to the bound itself, which a second rounding makes 0.
      {2.00000000000001e-300, 2e-300},
      {2e-300, 0.0},
      {1e300, 0.0},
      {kNaN, 0.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.x);
    EXPECT_EQ(RoundToSignificant(row.x, 13), row.r);
  }
}

TEST(ExtendedRounding, TheSmallestKeptMagnitudesRoundLikeTheOthers) {
  // Between 2e-300 and about 3e-296 the power of ten used to scale is beyond a double's range.
  for (double x = 2.1e-300; x < 1e-295; x *= 1.37) {
    SCOPED_TRACE(x);
    const double r = RoundToSignificant(x, 13);
    ASSERT_TRUE(std::isfinite(r));
    EXPECT_NEAR(r / x, 1.0, 1e-12);
    EXPECT_EQ(RoundToSignificant(r, 13), r);
    EXPECT_EQ(RoundToSignificant(-x, 13), -r);
  }
}

TEST_F(ExtendedReals, LayoutInsideAStructureAndFailures) {
  const std::vector<uint8_t> one = MemoryField(1.0);
  struct Row {
    int32_t packing;
    const char* bytes;
  } rows[] = {
      {4, "07 FB FB FB FB FB FB FB 00 00 00 00 00 00 00 80 FF 3F BB BB BB BB BB BB"},
      {3, "07 FB FB FB 00 00 00 00 00 00 00 80 FF 3F BB BB"},
      {1, "07 FB 00 00 00 00 00 00 00 80 FF 3F"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.packing);
    PWHandleStream s(TranslationParams(1, 1, r.packing, 1), VPRInfo());
    s.BeginStruct(8);
    s.WriteUChar(7);
    s.WriteExtended(one.data());
    s.EndStruct();
    Handle h = s.DetachHandle();
    EXPECT_EQ(std::vector<uint8_t>(*h, *h + IOGetHandleSize(h)), HexBytes(r.bytes));
    IODisposeHandle(h);
  }

  auto code = [](const std::function<void()>& call) {
    try {
      call();
    } catch (const LException& e) {
      return e.GetCode();
    }
    return 0;
  };
  for (int32_t cut = 0; cut < 10; ++cut) {
    SCOPED_TRACE(cut);
    const std::vector<uint8_t> bytes(size_t(cut), 0);
    Handle h = IONewHandle(cut);
    PWHandleStream s(h, TranslationParams(1, 1, 4, 0), VPRInfo());
    uint8_t field[10];
    EXPECT_EQ(code([&] { s.ReadExtended(field); }), kStatusIORead);
    EXPECT_LE(s.GetPosition(), cut);
  }
  uint8_t buffer[9];
  PWDataStream full(buffer, 9, TranslationParams(1, 1, 4, 1), VPRInfo());
  EXPECT_EQ(code([&] { full.WriteExtended(one.data()); }), kStatusIOWrite);
}

}  // namespace
