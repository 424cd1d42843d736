// The handle step: a present handle's block opened, moved and closed on each side; an absent
// one passed over with the empty file block that may stand for it.
#include "translate/records/handle_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/status.h"
#include "platform/bytes.h"
#include "tests/translate/hex.h"
#include "tests/translate/record_harness.h"
#include "translate/document/file_block.h"

namespace {

using Bytes = std::vector<uint8_t>;
// The block type that the tests expect; the table below uses 7 for a block of another type.
constexpr int16_t kType = 5;

// A little-endian file block header.
Bytes Header(int16_t type, int32_t length) {
  // Bytes 6 and 7 keep the 0xFB fill: they are the gap between the 16-bit type at 4 and the 32-bit
  // field at 8. One test compares a written block with this header byte for byte, so the fill and
  // the 2 have to match what the stream writes. The length counts the content without these 16
  // bytes.
  Bytes b(16, 0xFB);
  pwbytes::PutU32LE(b.data(), PWIO::kFileBlockTag);
  pwbytes::PutU16LE(b.data() + 4, uint16_t(type));
  pwbytes::PutU32LE(b.data() + 8, 2);
  pwbytes::PutU32LE(b.data() + 12, uint32_t(length));
  return b;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Copies up to `take` bytes of the block, then raises `code` when it is not 0.
PWIO::HandleContentStep Copy(int32_t take, int32_t code = 0, int* calls = nullptr) {
  // Captures by value, so the step can outlive this call, but the counter behind `calls` has to
  // outlive the step. The code is raised after the copy, so a failing step leaves bytes already
  // written to the destination.
  return [=](PWIO::PWStream& s, PWIO::PWStream& d, PWIO::TranslationContext*) {
    if (calls) ++*calls;
    for (int32_t i = 0; i < take; ++i) d.WriteUChar(s.ReadUChar());
    if (code) PWIO::ThrowLException(code);
  };
}

// The slot keeps its default and so names no handle. A header of 16 bytes is consumed when type
// and length both fit; otherwise the source stays where it was, because the block may belong to a
// later record. Running out of data while looking is no error.
TEST(TranslateHandle, AbsentHandlePassesOverOnlyAnEmptyBlockOfItsType) {
  struct Case {
    const char* what;
    Bytes file;
    int32_t consumed;
  } cases[] = {
      {"an empty block of the type", Concat(Header(kType, 0), {0xAA}), 16},
      {"an empty block of another type", Concat(Header(7, 0), {0xAA}), 0},
      {"a block of the type with content", Concat(Header(kType, 2), {0xAA, 0xBB}), 0},
      {"nothing after it", {}, 0},
  };
  for (const Case& c : cases) {
    int calls = 0;
    const auto m = pwtest::TranslateStored(
        c.file, pwtest::kCommonFile, pwtest::kMemoryImage,
        [&](PWIO::PWStream& s, PWIO::PWStream& d) {
          PWIO::HandleSlot slot;
          PWIO::TranslationContext context;
          // The step would copy a byte and raise the count, so an empty destination and a count of
          // 0 show that it never ran.
          PWIO::TranslateHandle(slot, s, d, &context, kType, Copy(1, 0, &calls));
        });
    EXPECT_EQ(m.code, 0) << c.what;
    EXPECT_EQ(m.consumed, c.consumed) << c.what;
    EXPECT_TRUE(m.bytes.empty()) << c.what;
    EXPECT_EQ(calls, 0) << c.what;
  }
}

// The source stream is empty, since the content comes from the handle in the slot. The output is
// the 16-byte header with length 4 and then the 4 bytes.
TEST(TranslateHandle, PresentHandleFromMemoryBecomesAFileBlock) {
  Handle h = pwml_NewHandle(4);
  std::memcpy(*h, "\x01\x02\x03\x04", 4);
  PWIO::TranslationContext context;
  const auto m = pwtest::TranslateStored({}, pwtest::kMemoryImage, pwtest::kCommonFile,
                                         [&](PWIO::PWStream& s, PWIO::PWStream& d) {
                                           PWIO::HandleSlot slot;
                                           slot.handle = pwbytes::ToSlot(h);
                                           PWIO::TranslateHandle(slot, s, d, &context, kType,
                                                                 Copy(4));
                                         });
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, Concat(Header(kType, 4), {1, 2, 3, 4})), "");
  EXPECT_EQ(context.lastHandleSize, 4u);
  // The source's handle stays the caller's.
  EXPECT_EQ(pwml_GetHandleSize(h), 4);
  // Disposed of here because the translation only borrows a source handle.
  pwml_DisposeHandle(h);
}

// From a file into memory, the new handle written over the destination's placeholder.
struct IntoMemory {
  pwtest::Moved moved;
  Bytes handle;  // the content of the handle left at the placeholder
  bool none = false;
  // The slot's value once TranslateHandle has returned. It also stays 0 when the call raises, so
  // read it together with moved.code.
  uint32_t slotAfter = 0;
};

// Runs one file block into memory and returns plain copies, disposing of both the new handle and
// the one that holds the destination's bytes.
IntoMemory FromFile(const Bytes& file, const PWIO::HandleContentStep& content,
                    PWIO::HandleErrors errors) {
  IntoMemory r;
  Handle kept = nullptr;
  r.moved = pwtest::TranslateStored(
      file, pwtest::kCommonFile, pwtest::kMemoryImage,
      [&](PWIO::PWStream& s, PWIO::PWStream& d) {
        PWIO::HandleSlot slot;
        // 1 only marks the handle as present; with a file as source, the content comes from the
        // block that follows.
        slot.handle = 1;
        // The placeholder has to be written before the translation, which stores the new handle in
        // it. As the first thing written, it is at offset 0 of the destination, where it is read
        // back below.
        ASSERT_EQ(d.WriteBlockPlaceholder(slot.destination, 1), 0);
        PWIO::TranslationContext context;
        PWIO::TranslateHandle(slot, s, d, &context, kType, content, errors);
        r.slotAfter = slot.handle;
      },
      &kept);
  if (kept) {
    Handle h = pwbytes::FromSlot<char*>(pwbytes::GetU32LE(reinterpret_cast<uint8_t*>(*kept)));
    r.none = h == nullptr;
    if (h) {
      r.handle.assign(*h, *h + pwml_GetHandleSize(h));
      pwml_DisposeHandle(h);
    }
    pwml_DisposeHandle(kept);
  }
  return r;
}

// The step reads 2 of the 6 bytes. The source still moves to 16 + 6 = 22, just before 0xEE, while
// the new handle holds the 2 bytes written and not the block's length.
TEST(TranslateHandle, SourceGoesOnAtTheEndOfTheBlock) {
  const Bytes file = Concat(Header(kType, 6), {1, 2, 3, 4, 5, 6, 0xEE});
  const IntoMemory r = FromFile(file, Copy(2), PWIO::HandleErrors::kPass);
  ASSERT_EQ(r.moved.code, 0);
  EXPECT_EQ(r.moved.consumed, 22);
  EXPECT_EQ(r.handle, (Bytes{1, 2}));
}

// Both runs fail after 2 bytes have been copied. With kPass the code reaches the caller. With
// kContain the call succeeds, the partial content is dropped, the slot is cleared and the source
// goes on at 22, so the next record can still be read.
TEST(TranslateHandle, FailedContentPassesOnOrLeavesTheHandleEmpty) {
  const Bytes file = Concat(Header(kType, 6), {1, 2, 3, 4, 5, 6, 0xEE});
  const IntoMemory passed = FromFile(file, Copy(2, kStatusIORecordLength),
                                     PWIO::HandleErrors::kPass);
  EXPECT_EQ(passed.moved.code, kStatusIORecordLength);

  const IntoMemory contained = FromFile(file, Copy(2, kStatusIORecordLength),
                                        PWIO::HandleErrors::kContain);
  EXPECT_EQ(contained.moved.code, 0);
  EXPECT_EQ(contained.slotAfter, 0u);
  EXPECT_TRUE(contained.handle.empty());
  EXPECT_EQ(contained.moved.consumed, 22);
}

// The step fails after one byte, with no `errors` argument: the code comes out, so passing it on
// is the default. The caller's handle has to survive with its size and bytes, or the dispose at
// the end would free it twice.
TEST(TranslateHandle, FailedContentLeavesAMemorySourceItsHandle) {
  Handle h = pwml_NewHandle(4);
  std::memcpy(*h, "\x01\x02\x03\x04", 4);
  const auto m = pwtest::TranslateStored({}, pwtest::kMemoryImage, pwtest::kCommonFile,
                                         [&](PWIO::PWStream& s, PWIO::PWStream& d) {
                                           PWIO::HandleSlot slot;
                                           slot.handle = pwbytes::ToSlot(h);
                                           PWIO::TranslationContext context;
                                           PWIO::TranslateHandle(slot, s, d, &context, kType,
                                                                 Copy(1, kStatusIOTokenOverrun));
                                         });
  EXPECT_EQ(m.code, kStatusIOTokenOverrun);
  ASSERT_EQ(pwml_GetHandleSize(h), 4);
  EXPECT_EQ(std::memcmp(*h, "\x01\x02\x03\x04", 4), 0);
  pwml_DisposeHandle(h);
}

}  // namespace
