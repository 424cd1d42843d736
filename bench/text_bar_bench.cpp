// The text format bar following the selection: 1,000 selection changes shown through
// ShowObjectFormat with 500 installed families, each with the search of a face at the end of the
// font list that a text in a listed font makes. Should stay well under a second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <QString>

#include "app/pw_app.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/mfc/frame_wnd.h"
#include "toolbox/pwml.h"
#include "ui/controls/text_bar.h"

namespace {

constexpr int kFamilies = 500;
constexpr int kChanges = 1000;

int FiveHundredFamilies(HDC, const LOGFONTW*, FONTENUMPROCW proc, LPARAM data, DWORD) {
  for (int i = 0; i < kFamilies; ++i) {
    ENUMLOGFONTEXW lf{};
    NEWTEXTMETRICEXW tm{};
    // Padded to three digits, from Family 000 to Family 499. The zeroed record supplies the
    // terminator that memcpy leaves out.
    const std::u16string face = QStringLiteral("Family %1").arg(i, 3, 10, QLatin1Char('0')).toStdU16String();
    std::memcpy(lf.elfLogFont.lfFaceName, face.c_str(), face.size() * sizeof(char16_t));
    tm.ntmTm.tmCharSet = BYTE(i % 2 ? 128 : 0);
    tm.ntmTm.tmPitchAndFamily = 0x22;
    proc(&lf, &tm, 4, data);
  }
  return 1;
}

void BM_ShowObjectFormat(benchmark::State& state) {
  if (pwml_Initialize(1) != 0) std::abort();
  // Set before the bar exists, so that a font list it builds can come from these families.
  SetTextBarFontEnumerator(&FiveHundredFamilies);
  CMDIFrameWnd frame;
  if (!frame.CreateFrameWindow(QStringLiteral("Bench"))) std::abort();
  CPWApp app;
  app.m_pMainWnd = &frame;
  {
    CTextBar bar;
    if (!bar.Create(&frame, 0x50002808, 42) || !bar.LoadToolBar(42)) {
      state.SkipWithError("no font bar resource");
    } else {
      bar.LayoutCombos();
      ObjectRecord records[4]{};
      for (int i = 0; i < 4; ++i) {
        TextStyle style{};
        style.font = -1;
        // The sizes come out as 12, 12, 16 and 14; the face differs in every record, so no two
        // successive calls show the same style.
        style.size = int8_t(i % 2 ? 11 + i : 12 + 2 * i);
        style.face = uint8_t(i);
        style.align = uint8_t(1 << (i % 3));
        std::memcpy(records[i].attributes, &style, sizeof style);
      }
      // Number 499 is odd, so this family was listed with character set 128, the one the search
      // passes.
      const QString last = QStringLiteral("Family %1").arg(kFamilies - 1);
      for (auto _ : state) {
        int found = 0;
        for (int n = 0; n < kChanges; ++n) {
          bar.ShowObjectFormat(&records[n % 4]);
          found += bar.FindFontItem(last, 128, TRUE) >= 0;
        }
        benchmark::DoNotOptimize(found);
      }
      state.SetItemsProcessed(state.iterations() * kChanges);
    }
    bar.DestroyWindow();
  }
  app.m_pMainWnd = nullptr;
  frame.DestroyWindow();
  SetTextBarFontEnumerator(nullptr);
}
BENCHMARK(BM_ShowObjectFormat)->Unit(benchmark::kMillisecond);

}  // namespace
