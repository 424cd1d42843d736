#include <gtest/gtest.h>

#include <string>

#include "translate/streams/vpr_info.h"

using PWIO::VPRInfo;

namespace {

std::string Flags(const VPRInfo& d, bool (VPRInfo::*predicate)(int32_t) const) {
  std::string out;
  for (int32_t t = -1; t <= 8; ++t) out += (d.*predicate)(t) ? 'T' : 'F';
  return out;
}

// The image predicates in the order Mac, PC, Memory, File, MacFile, PCFile, MacMemory, WinMem,
// WinMemV5, WinMemV6, PFile, CommonFile, MFile, PFileOrCommonFile.
std::string ImageFlags(const VPRInfo& d) {
  const bool values[] = {d.IsMac(),      d.IsPC(),       d.IsMemory(),    d.IsFile(),
                         d.IsMacFile(),  d.IsPCFile(),   d.IsMacMemory(), d.IsWinMem(),
                         d.IsWinMemV5(), d.IsWinMemV6(), d.IsPFile(),     d.IsCommonFile(),
                         d.IsMFile(),    d.IsPFileOrCommonFile()};
  std::string out;
  for (bool v : values) out += v ? 'T' : 'F';
  return out;
}

TEST(VPRInfoTest, ImagePredicates) {
  struct Row {
    VPRInfo d;
    const char* flags;
  } rows[] = {
      {{7, 1, 1}, "FTTFFFFTFFFFFF"},     // this system's memory image
      {{6, 0, 0}, "TFFTTFFFFFFTFT"},     // a common file whatever its platform
      {{6, 1, 0}, "FTFTFTFFFFFTFT"},
      {{7, -1, 0}, "FFFTFFFFFFFTFT"},    // the common file as the entry points describe it
      {{5, 1, 0}, "FTFTFTFFFFTFFT"},     // PC version-5 file
      {{5, 0, 0}, "TFFTTFFFFFFFTF"},     // Mac version-5 file
      {{4, 0, 0}, "TFFTTFFFFFFFTF"},
      {{0, 0, 0}, "TFFTTFFFFFFFTF"},
      {{2, 1, 0}, "FTFTFTFFFFFFTF"},     // a little-endian Mac header: Mac file by exclusion
      {{5, 1, 1}, "FTTFFFFTTFFFFF"},
      {{6, 1, 1}, "FTTFFFFTFTFFFF"},
      {{0, 0, 1}, "TFTFFFTFFFFFFF"},     // Mac memory image
      {{-1, -1, -1}, "FFFFFFFFFFFFFF"},  // an image that does not matter
      {{}, "FFFFFFFFFFFFFF"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(ImageFlags(r.d), r.flags)
        << r.d.GetVersion() << "," << r.d.GetPlatform() << "," << r.d.GetRevision();
  }
}

TEST(VPRInfoTest, OrderPredicatesForVersionsMinus1To8) {
  // One character per t = -1, 0, 1, ..., 8.
  struct Row {
    VPRInfo d;
    const char* version;
    const char* laterThan;
    const char* atLeast;
    const char* before;
    const char* atMost;
  } rows[] = {
      {{7, 1, 1}, "FFFFFFFFTF", "TTTTTTTTFT", "TTTTTTTTTT", "FFFFFFFFFF", "FFFFFFFFTF"},
      {{6, 0, 0}, "FFFFFFFTFF", "TTTTTTTFFT", "TTTTTTTTFT", "FFFFFFFFTF", "FFFFFFFTTF"},
      {{6, 1, 0}, "FFFFFFFTFF", "TTTTTTTFFT", "TTTTTTTTFT", "FFFFFFFFTF", "FFFFFFFTTF"},
      {{5, 1, 0}, "FFFFFFTFFF", "TTTTTTFFFT", "TTTTTTTFFT", "FFFFFFFTTF", "FFFFFFTTTF"},
      {{4, 0, 0}, "FFFFFTFFFF", "TTTTTFFFFT", "TTTTTTFFFT", "FFFFFFTTTF", "FFFFFTTTTF"},
      {{0, 0, 0}, "FTFFFFFFFF", "TFFFFFFFFT", "TTFFFFFFFT", "FFTTTTTTTF", "FTTTTTTTTF"},
      {{-1, -1, -1}, "TFFFFFFFFF", "TTFFFFFFFT", "TTFFFFFFFT", "FFTTTTTTTF", "TFTTTTTTTF"},
      {{8, 1, 0}, "FFFFFFFFFT", "TTFFFFFFFT", "TTFFFFFFFT", "FFTTTTTTTF", "FFTTTTTTTT"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.d.GetVersion());
    EXPECT_EQ(Flags(r.d, &VPRInfo::IsVersion), r.version);
    EXPECT_EQ(Flags(r.d, &VPRInfo::IsLaterThan), r.laterThan);
    EXPECT_EQ(Flags(r.d, &VPRInfo::IsAtLeast), r.atLeast);
    EXPECT_EQ(Flags(r.d, &VPRInfo::IsBefore), r.before);
    EXPECT_EQ(Flags(r.d, &VPRInfo::IsAtMost), r.atMost);
  }
}

TEST(VPRInfoTest, CopiesKeepTheThreeFields) {
  const VPRInfo a(5, 0, 1);
  VPRInfo b(a);
  EXPECT_EQ(b.GetVersion(), 5);
  EXPECT_EQ(b.GetPlatform(), 0);
  EXPECT_EQ(b.GetRevision(), 1);
  b = VPRInfo(7, 1, 0);
  EXPECT_TRUE(b.IsCommonFile());
  EXPECT_EQ(VPRInfo().GetVersion(), -1);
}

}  // namespace
