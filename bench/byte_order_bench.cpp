// Converting a page of big-endian objects: the object list, and for each object its record of
// object data and a list of points. The whole page should take well under a second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "document/byte_order.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

namespace {

using namespace pwbyteorder;

// The namespace-scope constant below starts the memory manager before main, so the handles made in
// the benchmark have a running manager.
struct ToolboxStarted {
  ToolboxStarted() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
const ToolboxStarted gToolbox;

// A 24-byte header with the count at offset 16, then 132 bytes an object: 7000 objects take
// 924,024 bytes. The count has 16 bits, so n must stay below 65,536.
std::vector<uint8_t> StoredList(int n) {
  std::vector<uint8_t> b(static_cast<size_t>(24 + 132 * n), 0);
  b[4] = 0x21;
  pwbytes::PutU16BE(b.data() + 16, uint16_t(n));
  return b;
}

// The filler also covers counts and offsets, where it would read as 0x6161 (24,929), so those
// fields are overwritten. The 190 bytes end with the text, at offset 150.
std::vector<uint8_t> StoredObjectData() {
  // Version 3, the first section without entries, a 40-character text.
  std::vector<uint8_t> b(22 + 106 + 22 + 40, 'a');
  b[0] = 3;
  for (int off : {6, 10, 14, 18}) pwbytes::PutU32BE(b.data() + off, 0);
  pwbytes::PutU32BE(b.data() + 6, 22);
  pwbytes::PutU16BE(b.data() + 22 + 106 + 20, 0);
  pwbytes::PutU32BE(b.data() + 22 + 74, 40);
  pwbytes::PutU16BE(b.data() + 22 + 82, uint16_t(-1));  // one line entry less: none
  pwbytes::PutU16BE(b.data() + 22 + 88, 0);
  pwbytes::PutU16BE(b.data() + 22 + 8, 0);
  return b;
}

// An 8-byte header starting with the count, then 16 points of 8 bytes: 136 bytes.
std::vector<uint8_t> StoredPoints() {
  std::vector<uint8_t> b(8 + 8 * 16, 0);
  pwbytes::PutU16BE(b.data(), 16);
  return b;
}

// The caller owns the handle and disposes of it.
Handle Filled(const std::vector<uint8_t>& b) {
  Handle h = pwml_NewHandle(Size(b.size()));
  std::memcpy(*h, b.data(), b.size());
  return h;
}

void BM_ConvertPage(benchmark::State& state) {
  const int n = int(state.range(0));
  // These selectors run once, ahead of the conversions; the index is released after the last one.
  for (int16_t s : {kSelectorInstallCallbacks, kSelectorBuildIndex, kSelectorStoredOrder})
    ByteOrderDispatch(s, nullptr, nullptr, 0, 50);
  const auto list = StoredList(n), data = StoredObjectData(), points = StoredPoints();
  std::vector<Handle> dataHandles(static_cast<size_t>(n)), pointHandles(static_cast<size_t>(n));
  Handle listHandle = Filled(list);
  for (int i = 0; i < n; ++i) dataHandles[size_t(i)] = Filled(data);
  for (int i = 0; i < n; ++i) pointHandles[size_t(i)] = Filled(points);
  int16_t textKind = 34, lineKind = 24;
  for (auto _ : state) {
    // Conversion works in place, so each pass must first restore the big-endian bytes, or it would
    // start from converted ones.
    std::memcpy(*listHandle, list.data(), list.size());
    for (int i = 0; i < n; ++i) {
      std::memcpy(*dataHandles[size_t(i)], data.data(), data.size());
      std::memcpy(*pointHandles[size_t(i)], points.data(), points.size());
    }
    int ok = ByteOrderDispatch(10, listHandle, nullptr, 1, 50);
    for (int i = 0; i < n; ++i) {
      // The &= does not short-circuit: after a failure the remaining records are still converted,
      // and the failure is kept for the check below.
      ok &= ByteOrderDispatch(10, dataHandles[size_t(i)], &textKind, 0, 50);
      ok &= ByteOrderDispatch(12, pointHandles[size_t(i)], &lineKind, 0, 50);
    }
    if (!ok) state.SkipWithError("a record failed");
  }
  // Counts objects, not calls: 7000 objects mean 14,001 conversions a pass.
  state.SetItemsProcessed(state.iterations() * n);
  pwml_DisposeHandle(listHandle);
  for (Handle h : dataHandles) pwml_DisposeHandle(h);
  for (Handle h : pointHandles) pwml_DisposeHandle(h);
  ByteOrderDispatch(kSelectorReleaseIndex, nullptr, nullptr, 0, 50);
}
BENCHMARK(BM_ConvertPage)->Arg(7000)->Unit(benchmark::kMillisecond);

}  // namespace
