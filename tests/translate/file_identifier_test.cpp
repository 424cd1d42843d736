#include "translate/document/file_identifier.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/status.h"
#include "platform/file/memfile.h"
#include "tests/translate/record_harness.h"
#include "translate/document/common_file.h"
#include "translate/streams/file_stream.h"

using namespace PWIO;

namespace {

std::vector<uint8_t> CommonHeader(int32_t version) {
  CMemFile file;
  {
    PWWinFileStream s(&file, TranslationParams(1, 1, 4, 1), VPRInfo(7, -1, 0));
    CommonFileHeader h;
    h.Init(version, CommonVersionToVPRVersion(version), 1, 1, 0, 2, 3);
    h.Write(s);
    BlockDirectory(17, 0).WriteHead(s);
  }
  return std::vector<uint8_t>(file.Data(), file.Data() + file.GetLength());
}

void Append(std::vector<uint8_t>& v, uint32_t x, int n, bool big) {
  for (int i = 0; i < n; ++i) v.push_back(uint8_t(x >> (8 * (big ? n - 1 - i : i))));
}

// i32 length, the signature, 50 and two i16, after junk that stops no scan.
std::vector<uint8_t> PCHeader(size_t junk, int32_t formatVersion = 50) {
  std::vector<uint8_t> v(junk, 0x11);
  Append(v, 16, 4, false);
  Append(v, kPFileSignature, 4, false);
  Append(v, uint32_t(formatVersion), 4, false);
  Append(v, 1, 2, false);
  Append(v, 4, 2, false);
  v.resize(v.size() + 64, 0);
  return v;
}

std::vector<uint8_t> MacHeader(uint16_t code, bool big) {
  std::vector<uint8_t> v;
  Append(v, kMFileSignature, 4, big);
  Append(v, code, 2, big);
  for (int i = 0; i < 3; ++i) Append(v, uint32_t(i + 1), 2, big);
  Append(v, 0, 4, big);
  Append(v, 0, 2, big);
  v.resize(100, 0);
  return v;
}

struct Identified {
  int32_t status;
  int32_t kind;
  int32_t version;
  int32_t platform;
  int32_t byteOrder;
  int32_t packing;
};

Identified Identify(const std::vector<uint8_t>& bytes) {
  CMemFile file;
  if (!bytes.empty()) file.Write(bytes.data(), UINT(bytes.size()));
  file.Seek(5 < bytes.size() ? 5 : 0, CFile::begin);
  FileIdentifier id(&file);
  Identified r{id.Identify(), id.GetKind(), -9, -9, -9, -9};
  EXPECT_EQ(file.GetPosition(), 0u);
  if (r.status == 0) {
    r.version = id.GetVPRInfo().GetVersion();
    r.platform = id.GetVPRInfo().GetPlatform();
    r.byteOrder = id.GetByteOrder();
    r.packing = id.GetPacking();
  }
  return r;
}

TEST(FileIdentifier, SyntheticHeaders) {
  std::vector<uint8_t> lateSignature = PCHeader(1020);
  std::vector<uint8_t> cutMac = MacHeader(36, true);
  cutMac.resize(99);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Identified expected;
  };
  const Case cases[] = {
      {"v700", CommonHeader(700), {0, 3, 7, 1, 1, 4}},
      {"v600", CommonHeader(600), {0, 3, 6, 1, 1, 4}},
      {"PC v5", PCHeader(0), {0, 2, 5, 1, 1, 4}},
      {"PC v5 after 8", PCHeader(8), {0, 2, 5, 1, 1, 4}},
      {"PC v5 after 1000", PCHeader(1000), {0, 2, 5, 1, 1, 4}},
      {"PC v5 signature past 1024", lateSignature, {kStatusIOFileNotIdentified, 0, -9, -9, -9, -9}},
      {"PC v5 of format 49", PCHeader(0, 49), {kStatusIOFileNotIdentified, 0, -9, -9, -9, -9}},
      {"Mac 36 little-endian", MacHeader(36, false), {0, 1, 4, 1, 1, 1}},
      {"Mac 36 big-endian", MacHeader(36, true), {0, 1, 5, 0, 2, 1}},
      {"Mac 34 big-endian", MacHeader(34, true), {0, 1, 2, 0, 2, 1}},
      {"Mac 34 little-endian", MacHeader(34, false), {0, 1, 0, 1, 1, 1}},
      {"Mac 32", MacHeader(32, true), {0, 1, 0, 0, 2, 1}},
      {"Mac of an unknown code",
       MacHeader(38, true),
       {kStatusIOFileNotIdentified, 0, -9, -9, -9, -9}},
      {"Mac header cut", cutMac, {kStatusIOFileNotIdentified, 0, -9, -9, -9, -9}},
      {"junk 0", {}, {kStatusIOFileNotIdentified, 0, -9, -9, -9, -9}},
      {"junk 3", std::vector<uint8_t>(3, 0x42), {kStatusIOFileNotIdentified, 0, -9, -9, -9, -9}},
      {"junk 100",
       std::vector<uint8_t>(100, 0x42),
       {kStatusIOFileNotIdentified, 0, -9, -9, -9, -9}},
      {"junk 5000",
       std::vector<uint8_t>(5000, 0x42),
       {kStatusIOFileNotIdentified, 0, -9, -9, -9, -9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Identified r = Identify(c.bytes);
    EXPECT_EQ(r.status, c.expected.status);
    EXPECT_EQ(r.kind, c.expected.kind);
    EXPECT_EQ(r.version, c.expected.version);
    EXPECT_EQ(r.platform, c.expected.platform);
    EXPECT_EQ(r.byteOrder, c.expected.byteOrder);
    EXPECT_EQ(r.packing, c.expected.packing);
  }
}

TEST(FileIdentifier, NothingIdentifiedKeepsNoParameters) {
  CMemFile file;
  const std::vector<uint8_t> junk(100, 0x42);
  file.Write(junk.data(), UINT(junk.size()));
  FileIdentifier id(&file);
  EXPECT_FALSE(id.IsIdentified());
  EXPECT_EQ(id.GetKind(), 0);
  try {
    id.GetTranslationParams();
    FAIL();
  } catch (const LException& e) {
    EXPECT_EQ(e.GetCode(), kStatusIOFileNotIdentified);
    EXPECT_STREQ(e.what(), "File Type Not Identified");
  }
  for (const auto& call : std::vector<std::function<void()>>{
           [&] { id.GetVPRInfo(); }, [&] { id.GetByteOrder(); }, [&] { id.GetPacking(); },
           [&] { id.GetLayout(); }, [&] { delete id.OpenStream(); }})
    EXPECT_EQ(pwtest::CodeOf(call), kStatusIOFileNotIdentified);
  EXPECT_EQ(id.Identify(), kStatusIOFileNotIdentified);
}

TEST(FileIdentifier, OpenStreamReadsWithTheIdentifyingParameters) {
  const auto bytes = MacHeader(36, true);
  CMemFile file;
  file.Write(bytes.data(), UINT(bytes.size()));
  FileIdentifier id(&file);
  ASSERT_EQ(id.Identify(), 0);
  std::unique_ptr<PWWinFileStream> s(id.OpenStream());
  EXPECT_EQ(s->GetByteOrder(), 2);
  EXPECT_TRUE(s->GetVPRInfo().IsMFile());
  EXPECT_EQ(s->GetPosition(), 0);
  EXPECT_EQ(s->ReadULong(), kMFileSignature);
}

TEST(FindPFileSignature, ScanEndsAtTheFileEndAndAtTheLimit) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t result;
    int32_t position;
  };
  std::vector<uint8_t> swapped(12, 0);
  swapped[6] = 0xEB;
  swapped[7] = 0xFE;
  swapped[8] = 0xEF;
  swapped[9] = 0xBE;
  const std::vector<uint8_t> crfd = {0, 0, 0, 0, 0, 0, 'C', 'R', 'F', 'D'};
  std::vector<uint8_t> atStart = {0xEB, 0xFE, 0xEF, 0xBE, 0, 0};
  const Case cases[] = {
      // Shorter than the limit without the signature: the scan ends at the file's end.
      {"short, no signature", std::vector<uint8_t>(200, 0x11), -1, -2},
      {"3 bytes", std::vector<uint8_t>(3, 0x11), -1, -2},
      {"2000 bytes, no signature", std::vector<uint8_t>(2000, 0x11), -1, 1024},
      // Tags that stop the scan: the stream stands 4 bytes before them.
      {"swapped signature", swapped, 0, 2},
      {"CRFD", crfd, 0, 2},
      {"at the first byte", atStart, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pwtest::VectorStream s(TranslationParams(1, 1, 4, 0), VPRInfo(5, 1, 0), c.bytes);
    EXPECT_EQ(FindPFileSignature(s), c.result);
    if (c.position != -2) {
      EXPECT_EQ(s.GetPosition(), c.position);
    }
  }
  // The byte-swapped signature stops the scan but is no header.
  PFileHeader h;
  swapped.resize(40, 0);
  pwtest::VectorStream s2(TranslationParams(1, 1, 4, 0), VPRInfo(5, 1, 0), swapped);
  EXPECT_EQ(h.Read(s2), kStatusIOFileNotIdentified);
  EXPECT_FALSE(h.IsValid());
}

TEST(MFileVersionToVPRVersion, Codes) {
  struct Case {
    int32_t code, platform, version;
  };
  const Case cases[] = {{32, 0, 0}, {32, 1, 0}, {34, 0, 2},  {34, 1, 0},
                        {36, 0, 5}, {36, 1, 4}, {35, 0, -1}, {0, 1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(MFileVersionToVPRVersion(c.code, c.platform), c.version)
        << c.code << " " << c.platform;
}

}  // namespace
