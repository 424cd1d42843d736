#pragma once
// Test support for record translators: the images a record travels between, streams over byte
// vectors in each, a list adapter that records what a walk hands it, a round trip through a file
// image and back, a byte diff, and a runner that cuts stored bytes at every length.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/status.h"
#include "platform/file/memfile.h"
#include "tests/translate/vector_stream.h"
#include "toolbox/memory.h"
#include "translate/records/data_translator.h"
#include "translate/records/record_layout.h"
#include "translate/streams/file_stream.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"
#include "translate/streams/lexception.h"

namespace pwtest {

// One side of a translation: byte order, layout and packing, and the image's descriptor.
struct Image {
  const char* name;
  int32_t byteOrder;
  int32_t layout;
  int32_t packing;
  PWIO::VPRInfo info;

  PWIO::TranslationParams Params(int32_t direction) const {
    return PWIO::TranslationParams(byteOrder, layout, packing, direction);
  }
};

inline const Image kMemoryImage{"memory", 1, 2, 4, PWIO::VPRInfo(7, 1, 1)};
inline const Image kCommonFile{"common file", 1, 1, 4, PWIO::VPRInfo(7, -1, 0)};
inline const Image kMacFile{"Mac file", 2, 1, 1, PWIO::VPRInfo(5, 0, 0)};
inline const Image kPCFile{"PC file", 1, 1, 4, PWIO::VPRInfo(5, 1, 0)};
// Layouts no document uses, for the byte-order and packing axes of a walk.
inline const Image kBigEndianPack4{"big-endian packing 4", 2, 1, 4, PWIO::VPRInfo(7, -1, 0)};
inline const Image kLittleEndianMac{"little-endian Mac", 1, 1, 1, PWIO::VPRInfo(4, 1, 0)};

inline int32_t CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const PWIO::LException& e) {
    return e.GetCode();
  }
  return 0;
}

// A destination that reads as a source but writes nothing: it is not active.
class InactiveStream : public VectorStream {
 public:
  using VectorStream::VectorStream;
  bool IsActive() const override { return false; }
};

// What a translation between two byte vectors left.
struct Moved {
  std::vector<uint8_t> bytes;  // the destination's
  int32_t consumed = 0;        // source bytes
  int32_t code = 0;            // the LException's, 0 when none was raised
};

using TranslateCall = std::function<void(PWIO::PWStream& source, PWIO::PWStream& destination)>;

inline Moved Translate(const std::vector<uint8_t>& in, const Image& from, const Image& to,
                       const TranslateCall& call) {
  VectorStream source(from.Params(0), from.info, in);
  VectorStream destination(to.Params(1), to.info);
  Moved m;
  m.code = CodeOf([&] { call(source, destination); });
  m.consumed = source.GetPosition();
  m.bytes = destination.Content();
  return m;
}

// The same over the library's own storage: a handle for a memory image, a file for a file image
// (or for any source, with sourceOnFile). kept receives a memory destination's handle.
inline Moved TranslateStored(const std::vector<uint8_t>& in, const Image& from, const Image& to,
                             const TranslateCall& call, Handle* kept = nullptr,
                             bool sourceOnFile = false) {
  Moved m;
  CMemFile inFile, outFile;
  std::unique_ptr<PWIO::PWStream> source, destination;
  if (from.layout == 2 && !sourceOnFile) {
    Handle h = PWIO::IONewHandle(int32_t(in.size()));
    if (!in.empty()) std::memcpy(*h, in.data(), in.size());
    source = std::make_unique<PWIO::PWHandleStream>(h, from.Params(0), from.info);
  } else {
    if (!in.empty()) inFile.Write(in.data(), UINT(in.size()));
    inFile.SeekToBegin();
    source = std::make_unique<PWIO::PWWinFileStream>(&inFile, from.Params(0), from.info);
  }
  if (to.layout == 2)
    destination = std::make_unique<PWIO::PWHandleStream>(to.Params(1), to.info);
  else
    destination = std::make_unique<PWIO::PWWinFileStream>(&outFile, to.Params(1), to.info);
  m.code = CodeOf([&] { call(*source, *destination); });
  m.consumed = source->GetPosition();
  if (to.layout == 2) {
    auto* hs = static_cast<PWIO::PWHandleStream*>(destination.get());
    Handle h = hs->DetachHandle();
    if (h) {
      const int32_t n = pwml_GetHandleSize(h);
      m.bytes.assign(*h, *h + n);
      if (kept)
        *kept = h;
      else
        PWIO::IODisposeHandle(h);
    }
  } else {
    destination.reset();
    m.bytes.assign(outFile.Data(), outFile.Data() + outFile.GetLength());
  }
  return m;
}

// Empty when equal; else the first differing offset with a few bytes of each side.
inline std::string DiffBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return {};
  auto around = [i](const std::vector<uint8_t>& v) {
    std::string s;
    char buf[4];
    for (size_t k = i; k < v.size() && k < i + 8; ++k) {
      std::snprintf(buf, sizeof buf, "%02X ", v[k]);
      s += buf;
    }
    return s;
  };
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at " + std::to_string(i) + ": " + around(a) + "| " + around(b);
}

// Memory image to a file image and back; the bytes of both legs.
struct RoundTripResult {
  Moved toFile;
  Moved back;
};

inline RoundTripResult RoundTrip(const std::vector<uint8_t>& memory, const Image& file,
                                 const TranslateCall& call) {
  RoundTripResult r;
  r.toFile = TranslateStored(memory, kMemoryImage, file, call);
  r.back = TranslateStored(r.toFile.bytes, file, kMemoryImage, call);
  return r;
}

// Every proper prefix of the stored bytes must fail with a read error (-19) or end of file
// (-39), both over a vector and over a file; returns the lengths that did not.
inline std::vector<size_t> CutAtEveryLength(const std::vector<uint8_t>& stored, const Image& from,
                                            const Image& to, const TranslateCall& call) {
  std::vector<size_t> wrong;
  for (size_t n = 0; n < stored.size(); ++n) {
    const std::vector<uint8_t> cut(stored.begin(), stored.begin() + long(n));
    for (int pass = 0; pass < 2; ++pass) {
      const Moved m = pass == 0 ? Translate(cut, from, to, call)
                                : TranslateStored(cut, from, to, call, nullptr, true);
      if (m.code != kStatusIORead && m.code != kStatusIOEndOfFile) {
        wrong.push_back(n);
        break;
      }
    }
  }
  return wrong;
}

// A list adapter that keeps what the walk hands it and moves each entry: as raw bytes of its
// stored length, or through a record translator when one is given for the entry's top id.
class RecordingAdapter : public PWIO::ListAdapter {
 public:
  struct Item {
    int32_t length;
    int16_t id;
    int16_t topId;
    int16_t level;
    bool operator==(const Item&) const = default;
  };

  explicit RecordingAdapter(std::vector<Item>* items = nullptr,
                            PWIO::DataTranslator* record = nullptr)
      : items_(items), record_(record) {}

  const char* GetName() const override { return "RecordingAdapter"; }
  void TranslateItem(PWIO::PWStream& source, PWIO::PWStream& destination, int32_t length,
                     int16_t id, int16_t topId, int16_t level,
                     PWIO::TranslationContext* context) override {
    if (items_) items_->push_back({length, id, topId, level});
    if (record_) {
      record_->Translate(source, destination, context);
      return;
    }
    if (length <= 0) return;
    // Never more than the source holds, so a damaged length costs no memory.
    if (length > source.GetLength() - source.GetPosition()) PWIO::ThrowLException(kStatusIORead);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    source.ReadBytes(bytes.data(), length);
    if (destination.IsActive()) destination.WriteBytes(bytes.data(), length);
  }
  void AfterList(PWIO::PWStream&, PWIO::PWStream&, PWIO::TranslationContext*) override {
    afterList_ = true;
  }
  bool AfterListRan() const { return afterList_; }

 private:
  std::vector<Item>* items_;
  PWIO::DataTranslator* record_;
  bool afterList_ = false;
};

}  // namespace pwtest
