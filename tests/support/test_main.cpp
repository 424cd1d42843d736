#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "app/progress_window.h"
#include "app/pw_app.h"
#include "chart/chart_element_services.h"
#include "chart/chart_objects.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_text_object.h"
#include "chart/document_chart_services.h"
#include "chart/new_chart_prefs.h"
#include "chart/types/element_overrides.h"
#include "data/document_data_services.h"
#include "data/column_formulas.h"
#include "data/data_bridge_ops.h"
#include "document/doc_windows_seam.h"
#include "document/object_block_services.h"
#include "objects/kinds/point_pool.h"
#include "output/shape_output.h"
#include "platform/locale/locale.h"
#include "platform/uisink/uisink.h"
#include "text/styled/styled_layout.h"
#include "text/styled/rotated_frame.h"
#include "text/styled/text_element.h"
#include "tests/support/test_support.h"
#include "toolbox/pwml.h"
#include "translate/document/text_converter.h"
#include "translate/records/element_list_records.h"
#include "output/pdf_fonts.h"
#include "output/print_record.h"
#include "output/ps_chart_labels.h"
#include "output/ps_glyph_outlines.h"
#include "output/ps_pictograph.h"
#include "output/ps_styled_text.h"
#include "ui/colour/color_install.h"
#include "ui/library/library_scrap_adapters.h"
#include "ui/library/library_window.h"
#include "views/drawing_wnd.h"

namespace pwtest {
QTemporaryDir* gTempRoot = nullptr;

QString TempRoot() { return gTempRoot ? gTempRoot->path() : QString(); }

void RestartToolbox() {
  pwml_Terminate();
  // What lived in the old heap is gone with it.
  ForgetCanonicalWords();
  if (pwml_Initialize(1) != 0) std::abort();
}

}  // namespace pwtest

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");

  QTemporaryDir root;
  if (!root.isValid()) return 2;
  pwtest::gTempRoot = &root;
  qputenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (root.path() + "/data").toUtf8());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.path() + "/config");
  QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, root.path() + "/system");
  pwlocale::SetUserDefaultLCID(0x0411);

  // No dialog may block a headless run: boxes get their default button, modal dialogs cancel,
  // sounds are silent. A test that looks at them installs its own recording sink.
  pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) {
    return pwui::DefaultMessageBoxAnswer(r.type);
  });
  pwui::SetModalHook([](const pwui::ModalRequest&) -> std::optional<int> { return IDCANCEL; });
  pwui::SetSoundHook([](const pwui::SoundRequest&) { return true; });

  // The document records of every suite reach the data and chart layers as in the program.
  InstallDocumentDataServices();
  InstallDocumentChartServices();
  InstallNewChartPrefs();
  InstallChartObjectProcs();
  InstallChartTextObjects();
  InstallChartElementServices();
  InstallShapeKindServices();
  pwoutput::InstallPictographs();
  InstallStyledTextServices();
  InstallTextElementProc();
  InstallObjectBlockServices();
  InstallLibraryWindowProc();
  InstallLibraryScrapAdapters();
  // An edited chart text regenerates its chart when its editing ends.
  SetTextChartRegenerator([](GrafPtr port, int16_t chartId) { return RegenerateChart(port, chartId, 0); });
  InstallRotatedFrameServices();
  InstallPointPoolKindProcs();
  InstallColorManager();
  InstallElementOverrides();
  pwoutput::InstallGlyphPSWriter();
  pwoutput::InstallStyledTextOutput();
  pwoutput::InstallChartLabelPostScript();
  pwoutput::InstallChartLabelPdf();
  pwoutput::InstallPrintRecordMaker();
  // The document's texts and element lists translate, and a long operation shows its progress
  // window, as in the program. The font manager, the Windows data bridge and the grid's memory
  // source stay the program's own: suites test the paths without them.
  InstallTranslationTextConverter();
  PWIO::InstallElementListRecords();
  InstallProgressWindowMaker();
  CDrawingWnd::SetFailureQuery([]() -> BOOL { CPWApp* app = GetPWApp(); return app ? app->m_bDocShutdown : FALSE; });

  // The sanitized runs repeat the suite with every unlocked block moving at every allocation.
  if (qgetenv("PW_HEAP_SCRAMBLE") == "1") PWML_SetHeapScramble(true);
  if (pwml_Initialize(1) != 0) return 3;
  InstallDocAppFlags();
  InstallDataBridgeServices();
  const int result = RUN_ALL_TESTS();
  pwml_Terminate();
  pwtest::gTempRoot = nullptr;
  return result;
}
