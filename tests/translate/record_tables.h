/*
 * Runs table-driven checks on record translators across four byte images. A SizedRecord bundles
 * closures that measure, write a sample and translate, so one loop can treat records of unrelated
 * C++ types alike; Sized fills it from a record class and SizedLayout from a bare layout.
 * ExpectSizes and ExpectCutsFail walk such rows through kImages, whose order the size columns must
 * keep. ExpectTrip and ExpectMoved compare against literal bytes instead, so they check field
 * order as well as length.
 */
#pragma once
// Tables of record classes: measured sizes per image, stored bytes cut at every length, and a
// Mac file record carried to a common file, to memory and back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/translate/record_harness.h"

namespace pwtest {

using Bytes = std::vector<uint8_t>;

// Each call builds a new C and a new context, so a translation that fails midway leaves no state
// in them for the next call.
template <class C>
inline pwtest::TranslateCall ByClass() {
  return [](PWIO::PWStream& s, PWIO::PWStream& d) {
    C c;
    PWIO::TranslationContext context;
    c.Translate(s, d, &context);
  };
}

// The images in the order of the size columns: memory, common file, PC file, Mac file.
inline const pwtest::Image* const kImages[] = {&pwtest::kMemoryImage, &pwtest::kCommonFile,
                                        &pwtest::kPCFile, &pwtest::kMacFile};

// Overwrites the object's own bytes with 1, 2, 3 and so on, padding included, wrapping to 0 at the
// 256th. R must be plain data, since a member that owns memory would be destroyed by this.
template <class R>
inline R Filled() {
  R r{};
  auto* p = reinterpret_cast<uint8_t*>(&r);
  for (size_t i = 0; i < sizeof r; ++i) p[i] = uint8_t(i + 1);
  return r;
}

struct SizedRecord {
  const char* name;
  int32_t sizes[4];
  std::function<int32_t(const pwtest::Image&)> measure;
  std::function<Bytes(const pwtest::Image&)> sample;
  pwtest::TranslateCall translate;
};

// The numbers w, cf, p and m follow kImages: memory, common file, PC file, Mac file. The optional
// fix runs after the fill and before the write, for fields where the byte pattern is no usable
// content.
template <class C>
SizedRecord Sized(const char* name, int32_t w, int32_t cf, int32_t p, int32_t m,
                  void (*fix)(typename C::RecordType&) = nullptr) {
  return SizedRecord{name,
                     {w, cf, p, m},
                     [](const pwtest::Image& image) {
                       return C::MeasureRecordSize(image.Params(0), image.info);
                     },
                     [fix](const pwtest::Image& image) {
                       pwtest::VectorStream s(image.Params(1), image.info);
                       auto r = Filled<typename C::RecordType>();
                       if (fix) fix(r);
                       C::Write(s, r);
                       return s.Content();
                     },
                     ByClass<C>()};
}

// A record without a class of its own, by its layout.
template <class R>
SizedRecord SizedLayout(const char* name, const PWIO::RecordLayout& layout, int32_t w, int32_t cf,
                        int32_t p, int32_t m) {
  // The closures hold the layout by reference, so it must outlive the returned row; a temporary
  // would dangle.
  return SizedRecord{name,
                     {w, cf, p, m},
                     [&layout](const pwtest::Image& image) {
                       R r{};
                       return layout.Size(&r, image.Params(0), image.info);
                     },
                     [&layout](const pwtest::Image& image) {
                       pwtest::VectorStream s(image.Params(1), image.info);
                       const R r = Filled<R>();
                       layout.Write(s, &r);
                       return s.Content();
                     },
                     [&layout](PWIO::PWStream& s, PWIO::PWStream& d) {
                       R r{};
                       layout.Read(s, &r);
                       layout.Write(d, &r);
                     }};
}

inline void ExpectSizes(const std::vector<SizedRecord>& records) {
  for (const SizedRecord& r : records) {
    SCOPED_TRACE(r.name);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(kImages[i]->name);
      EXPECT_EQ(r.measure(*kImages[i]), r.sizes[i]);
      // The sample really written must be as long as the measured size, which ties measuring and
      // writing to the same number.
      EXPECT_EQ(int32_t(r.sample(*kImages[i]).size()), r.sizes[i]);
    }
  }
}

inline void ExpectCutsFail(const std::vector<SizedRecord>& records) {
  for (const SizedRecord& r : records) {
    SCOPED_TRACE(r.name);
    for (const pwtest::Image* from : kImages) {
      SCOPED_TRACE(from->name);
      const Bytes stored = r.sample(*from);
      // Memory is one side of each pair: it goes to a common file, and the three file images go to
      // memory.
      const pwtest::Image& to = from->info.IsWinMem() ? pwtest::kCommonFile : pwtest::kMemoryImage;
      // The uncut record must pass first; otherwise a failure on a cut one would prove nothing
      // about the cut.
      const auto whole = pwtest::Translate(stored, *from, to, r.translate);
      EXPECT_EQ(whole.code, 0);
      EXPECT_EQ(whole.consumed, int32_t(stored.size()));
      EXPECT_EQ(pwtest::CutAtEveryLength(stored, *from, to, r.translate), std::vector<size_t>{});
    }
  }
}

// A Mac file record to a common file, to memory, and back to each.
struct Trip {
  const char* name;
  pwtest::TranslateCall call;
  Bytes mac;
  Bytes common;
  Bytes memory;  // empty: as the common file
};

// Each leg starts from the expected literal, not from an earlier leg's result, so a wrong byte is
// reported by the leg that made it. A nonzero code ends this trip only: ASSERT_EQ returns from
// this function, and a caller's loop goes on to the next.
inline void ExpectTrip(const Trip& t) {
  SCOPED_TRACE(t.name);
  const Bytes& memory = t.memory.empty() ? t.common : t.memory;
  const auto toCommon = pwtest::Translate(t.mac, pwtest::kMacFile, pwtest::kCommonFile, t.call);
  ASSERT_EQ(toCommon.code, 0);
  EXPECT_EQ(toCommon.consumed, int32_t(t.mac.size()));
  EXPECT_EQ(pwtest::DiffBytes(toCommon.bytes, t.common), "");
  const auto toMemory =
      pwtest::TranslateStored(t.common, pwtest::kCommonFile, pwtest::kMemoryImage, t.call);
  ASSERT_EQ(toMemory.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(toMemory.bytes, memory), "");
  const auto back = pwtest::RoundTrip(memory, pwtest::kCommonFile, t.call);
  ASSERT_EQ(back.toFile.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(back.toFile.bytes, t.common), "");
  EXPECT_EQ(pwtest::DiffBytes(back.back.bytes, memory), "");
  const auto toMac = pwtest::Translate(memory, pwtest::kMemoryImage, pwtest::kMacFile, t.call);
  ASSERT_EQ(toMac.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(toMac.bytes, t.mac), "");
}

// A record moved whole from one image to another.
struct Move {
  const char* name;
  const pwtest::Image* from;
  Bytes in;
  const pwtest::Image* to;
  Bytes out;
};

// The move took every byte of its input and wrote exactly its output.
inline void ExpectMoved(const Move& c, const pwtest::Moved& m) {
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(m.consumed, int32_t(c.in.size()));
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, c.out), "");
}

}  // namespace pwtest
