// Document images through handle streams: written in one piece, written as records into a
// stream that knows the image's size, read back record by record, and detached. The figure to
// watch is the 50 MB image, which must go through and be detached well under a second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "toolbox/pwml.h"
#include "translate/streams/handle_stream.h"
#include "translate/streams/io_mem_manager.h"

namespace {

struct ToolboxStarted {
  ToolboxStarted() {
    if (pwml_Initialize(1) != 0) std::abort();
  }
};
const ToolboxStarted gToolbox;

const PWIO::TranslationParams kWrite(1, 1, 4, 1);
const PWIO::TranslationParams kRead(1, 1, 4, 0);
constexpr int32_t kRecordBytes = 64 * 1024;

std::vector<uint8_t> Image(int32_t bytes) {
  std::vector<uint8_t> image(static_cast<size_t>(bytes));
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 131);
  return image;
}

void BM_ImageInOneWriteAndDetach(benchmark::State& state) {
  const int32_t bytes = int32_t(state.range(0)) << 20;
  const std::vector<uint8_t> image = Image(bytes);
  for (auto _ : state) {
    PWIO::PWHandleStream s(kWrite, PWIO::VPRInfo());
    s.WriteBytes(image.data(), bytes);
    Handle h = s.DetachHandle();
    benchmark::DoNotOptimize(h);
    PWIO::IODisposeHandle(h);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(BM_ImageInOneWriteAndDetach)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_ImageInRecordsAndDetach(benchmark::State& state) {
  const int32_t bytes = int32_t(state.range(0)) << 20;
  const std::vector<uint8_t> image = Image(bytes);
  for (auto _ : state) {
    PWIO::PWHandleStream s(kWrite, PWIO::VPRInfo());
    // Growing a block past half the Memory Manager's arena needs room for two copies; a stream
    // told the image's size grows once.
    s.SetGrowSize(bytes);
    for (int32_t at = 0; at < bytes; at += kRecordBytes) {
      s.BeginStruct(4);
      s.WriteLong(at);
      s.WriteBytes(image.data() + at, kRecordBytes - 8);
      s.EndStruct();
    }
    Handle h = s.DetachHandle();
    benchmark::DoNotOptimize(h);
    PWIO::IODisposeHandle(h);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(BM_ImageInRecordsAndDetach)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_ImageReadInSmallRecords(benchmark::State& state) {
  const int32_t bytes = int32_t(state.range(0)) << 20;
  const std::vector<uint8_t> image = Image(bytes);
  Handle h = PWIO::IONewHandle(bytes);
  std::memcpy(*h, image.data(), size_t(bytes));
  PWIO::PWHandleStream s(h, kRead, PWIO::VPRInfo());
  for (auto _ : state) {
    s.Seek(0, PWIO::kSeekAbsolute);
    int64_t sum = 0;
    // 16-byte records of a short, a long, a double and a byte, as record translators read them.
    for (int32_t at = 0; at + 16 <= bytes; at += 16) {
      s.BeginStruct(8);
      sum += s.ReadShort();
      sum += s.ReadLong();
      sum += int64_t(s.ReadDouble() != 0);
      s.EndStruct();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(BM_ImageReadInSmallRecords)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
