// The codings a flattened see-through object's image is written in: ASCII base-85 strings and the
// LZW filter of PostScript level 2, the latter read back by Ghostscript's own filter around every
// change of the code length, the clear of a full table and the end of the data; and the image's
// resolution.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstdint>
#include <string>
#include <vector>

#include "core/screen_dpi.h"
#include "output/ps_flatten.h"
#include "tests/support/test_support.h"

namespace {

using pwoutput::Ascii85;
using pwoutput::LzwEncode;

std::string Ascii85Of(const std::string& bytes) {
  return Ascii85(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(FlattenCoding, Ascii85GroupsOfFourBytesAsFiveCharacters) {
  struct Case {
    std::string bytes, text;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"Man ", "9jqo^"},
      {std::string(4, '\0'), "z"},                    // four zeros as one character
      {std::string(1, '\0'), "!!"},                   // a last group of n bytes as n + 1 characters
      {"sure.", "F*2M7/c"},
      {std::string(5, '\0'), "z!!"},
      {"\xff\xff\xff\xff", "s8W-!"},
  };
  for (const Case& c : cases) EXPECT_EQ(Ascii85Of(c.bytes), c.text) << c.text;
}

TEST(FlattenCoding, Ascii85LinesStayShort) {
  const std::string text = Ascii85Of(std::string(1000, 'x'));
  size_t longest = 0, run = 0;
  for (const char c : text) {
    run = c == '\r' ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  EXPECT_EQ(longest, 75u);
  EXPECT_EQ(text.find('~'), std::string::npos) << "nothing that would end the string";
}

TEST(FlattenCoding, LzwCodesTheReferenceExample) {
  // Ten bytes "-----A---B": codes 256 45 258 258 65 259 66 257 of nine bits each.
  const uint8_t input[] = {45, 45, 45, 45, 45, 65, 45, 45, 45, 66};
  const std::vector<uint8_t> expected = {0x80, 0x0B, 0x60, 0x50, 0x22, 0x0C, 0x0C, 0x85, 0x01};
  EXPECT_EQ(LzwEncode(input, sizeof input), expected);
}

// Bytes that make a new code for almost every byte, so that the lengths below meet each change of
// the code length (9 to 10, 11, 12 bits) and the clear of a full table with the end of the data.
std::vector<uint8_t> Noise(size_t count, uint32_t seed) {
  std::vector<uint8_t> bytes(count);
  for (uint8_t& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = uint8_t(seed >> 24);
  }
  return bytes;
}

TEST(FlattenCoding, GhostscriptReadsTheLzwBack) {
  const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
  if (gs.isEmpty()) GTEST_SKIP() << "no Ghostscript";
  std::vector<std::vector<uint8_t>> inputs;
  for (size_t n = 0; n < 8; ++n) inputs.push_back(Noise(n, 7));
  for (size_t around : {253u, 765u, 1789u, 3836u})
    for (size_t n = around - 40; n <= around + 40; ++n) inputs.push_back(Noise(n, uint32_t(n)));
  inputs.push_back(Noise(30000, 3));
  inputs.push_back(std::vector<uint8_t>(200000, 0x7F));  // one long run
  std::vector<uint8_t> ramp(90000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t((i / 3) % 251);  // pixels of a gradient
  inputs.push_back(ramp);

  std::string program =
      "/out (%stdout) (w) file def /buf 4096 string def\n"
      "/dump {/LZWDecode filter /f exch def {f buf readstring exch out exch writestring not {exit} if} loop} def\n";
  QByteArray expected;
  for (const std::vector<uint8_t>& in : inputs) {
    const std::vector<uint8_t> coded = LzwEncode(in.data(), in.size());
    ASSERT_LT(coded.size(), 65535u) << "one string";
    program += "<~" + Ascii85(coded.data(), coded.size()) + "~> dump\n";
    expected.append(reinterpret_cast<const char*>(in.data()), qsizetype(in.size()));
  }
  program += "out flushfile\n";
  const QString path = QDir(pwtest::TempRoot()).filePath(QStringLiteral("lzw-read-back.ps"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(program.data(), qint64(program.size()));
  file.close();
  QProcess run;
  run.start(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", path});
  ASSERT_TRUE(run.waitForFinished(120000));
  const QByteArray decoded = run.readAllStandardOutput();
  // Ghostscript tells its errors on the standard output.
  ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString() << decoded.right(600).toStdString();
  ASSERT_EQ(decoded.size(), expected.size());
  qsizetype at = 0;
  for (const std::vector<uint8_t>& in : inputs) {
    ASSERT_EQ(decoded.mid(at, qsizetype(in.size())), expected.mid(at, qsizetype(in.size())))
        << "the input of " << in.size() << " bytes";
    at += qsizetype(in.size());
  }
}

TEST(FlattenCoding, TwiceTheWindowsResolutionWithinABound) {
  const int32_t twice = 2 * GetScreenDpiX();
  const auto points = [](int32_t w, int32_t h) { return LRect{0, 0, h * 256, w * 256}; };
  EXPECT_EQ(pwoutput::FlattenResolution(points(200, 100)), twice);
  EXPECT_EQ(pwoutput::FlattenResolution(points(612, 792)), twice) << "a whole letter page";
  // Ten pages wide: fewer pixels to the inch, the image within four million pixels.
  const int32_t dpi = pwoutput::FlattenResolution(points(6120, 792));
  EXPECT_LT(dpi, twice);
  EXPECT_LE(int64_t(6120) * dpi / 72 * (int64_t(792) * dpi / 72), int64_t(4) * 1024 * 1024);
  EXPECT_EQ(pwoutput::FlattenResolution(LRect{0, 0, 0, 0}), twice);
}

}  // namespace
