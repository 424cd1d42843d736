// The document bridge's CMYK recomputation of a 122-colour table through the installed profiles:
// one temporary colour manager and a profile transform made and deleted for each colour.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QSettings>
#include <QTemporaryDir>

#include "objects/win_doc_bridge.h"
#include "platform/bytes.h"
#include "platform/resources/resources.h"
#include "toolbox/pwml.h"
#include "ui/colour/color_install.h"

namespace {

// The settings the managers write go to a folder of the run.
struct Started {
  Started() {
    if (pwml_Initialize(1) != 0 || !config.isValid()) std::abort();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    InstallColorManager();
  }
  QTemporaryDir config;
};

void BM_RecomputeCMYK(benchmark::State& state) {
  static const Started started;
  pwresources::SetResourceHook([](const QString& type, int32_t n) -> std::optional<QByteArray> {
    if (type != "ACOLORTABLE" || n != 291) return std::nullopt;
    QByteArray bytes(122 * 16, '\0');
    for (int i = 0; i < 122; ++i)
      for (int c = 0; c < 3; ++c) pwbytes::PutU16LE(bytes.data() + i * 16 + 2 * c, int16_t((i * 97 + c * 3301) % 10001));
    return bytes;
  });
  PWWinDocBridge bridge(nullptr);
  if (bridge.Init(nullptr) != 1) std::abort();
  for (auto _ : state) bridge.RecomputeCMYK();
  state.SetItemsProcessed(state.iterations() * 122);
  pwresources::SetResourceHook(nullptr);
}
BENCHMARK(BM_RecomputeCMYK)->Unit(benchmark::kMillisecond);

}  // namespace
