#pragma once
// Library files for the library tests: a scratch folder per test, files written and read whole,
// byte-built headers and records, a sample item, and a count of the message boxes shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "tests/support/test_support.h"
#include "tests/translate/drawing_samples.h"
#include "toolbox/memory.h"
#include "ui/library/chart_library.h"

namespace pwlibtest {

using Bytes = std::vector<uint8_t>;

struct Writer {
  Bytes v;
  Writer& u8(int x) {
    v.push_back(uint8_t(x));
    return *this;
  }
  Writer& u16(int x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
  Writer& u32(uint32_t x) { return u16(int(x & 0xFFFF)).u16(int(x >> 16)); }
  Writer& zeros(size_t n) {
    v.insert(v.end(), n, 0);
    return *this;
  }
  Writer& add(const Bytes& b) {
    v.insert(v.end(), b.begin(), b.end());
    return *this;
  }
};

inline Bytes ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray a = f.readAll();
  return Bytes(a.begin(), a.end());
}

inline void WriteAll(const QString& path, const Bytes& b) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
}

inline Handle HandleOf(const Bytes& b) {
  Handle h = pwml_NewHandle(Size(b.size()));
  if (h && !b.empty()) std::memcpy(*h, b.data(), b.size());
  return h;
}

inline Bytes BytesOf(Handle h) {
  if (!h) return {};
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(p, p + pwml_GetHandleSize(h));
}

// A code-60 header and the length of the record that follows.
inline Writer Header60(int32_t code, int16_t byteOrder, int16_t count, uint32_t recordLength) {
  Writer w;
  w.u32(16).u32(0xBEEFFEEBu).u32(uint32_t(code)).u16(byteOrder).u16(count).u32(recordLength);
  return w;
}

// An item with opaque blocks, a picture, a drawing and a font list.
struct SampleItem {
  LibraryItemData data;
  SampleItem(int seed) {
    Bytes picture(40);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(seed + i);
    data.picture = HandleOf(picture);
    data.block7 = HandleOf({uint8_t(seed), 7, 7, 7, 7});
    data.block10 = HandleOf({uint8_t(seed), 10, 10});
    data.elements = HandleOf(pwtest::drawing::PackedPicture());
  }
  ~SampleItem() { data.DisposeBlocks(); }
  SampleItem(const SampleItem&) = delete;
  SampleItem& operator=(const SampleItem&) = delete;
};

inline LibraryTemplate NewTemplate(const QString& name, uint8_t kind = kTemplateKindPicture) {
  LibraryTemplate t{};
  t.contentFlags = kTemplatePicture | kTemplateElements;
  t.kind = kind;
  pwlibrary::SetTemplateName(&t, name);
  return t;
}

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwlibrary::ResetLibraryIds();
    dir_ = std::make_unique<QTemporaryDir>(pwtest::TempRoot() + "/libXXXXXX");
    ASSERT_TRUE(dir_->isValid());
    previous_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      ++boxes_;
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
  }
  void TearDown() override { pwui::SetMessageBoxHook(previous_); }

  QString Path(const QString& name) const { return dir_->path() + "/" + name; }
  // Files of the folder whose names start with "_pw".
  int TempFiles() const {
    return int(QDir(dir_->path()).entryList({"_pw*"}, QDir::Files | QDir::Hidden).size());
  }

  std::unique_ptr<QTemporaryDir> dir_;
  pwui::MessageBoxHook previous_;
  int boxes_ = 0;
};

}  // namespace pwlibtest
