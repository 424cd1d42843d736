// The program. Until the application shell exists it starts what is built of the system, says
// what it started and exits with the status.
#include <clocale>
#include <cstdio>

#include <QGuiApplication>

#include "chart/chart_element_services.h"
#include "chart/chart_objects.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_text_object.h"
#include "chart/document_chart_services.h"
#include "chart/new_chart_prefs.h"
#include "chart/types/element_overrides.h"
#include "core/core_startup.h"
#include "core/version.h"
#include "data/data_bridge_ops.h"
#include "data/document_data_services.h"
#include "document/doc_windows_seam.h"
#include "document/object_block_services.h"
#include "grid/pw_mem.h"
#include "grid/win_data_bridge.h"
#include "objects/kinds/point_pool.h"
#include "output/shape_output.h"
#include "platform/mfc/exceptions.h"
#include "platform/resources/string_table.h"
#include "text/fonts/font_manager.h"
#include "text/styled/styled_layout.h"
#include "text/styled/rotated_frame.h"
#include "text/styled/text_element.h"
#include "text/styled/styled_text.h"
#include "toolbox/pwml.h"
#include "translate/document/text_converter.h"
#include "translate/records/element_list_records.h"
#include "output/pdf_fonts.h"
#include "output/print_record.h"
#include "output/ps_chart_labels.h"
#include "output/ps_glyph_outlines.h"
#include "output/ps_styled_text.h"
#include "ui/colour/color_install.h"
#include "ui/library/library_window.h"

namespace {

// The message the application shows for a failed core start-up.
int32_t CoreInitMessage(PWStatus status) {
  switch (status) {
    case kStatusCoreInitMemory: return 3862;
    case kStatusCoreInitUserException: return 3861;
    case kStatusCoreInitSKey: return 3865;
    default: return 3863;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The font list needs the GUI application; with no display the status run stays headless.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");  // PostScript and stored numbers need a decimal point
  std::printf("Plotwell %s\n", PW_VERSION_STRING);
  try {
    CPWQTML::Initialize();
  } catch (const CUserException&) {
    const auto text = pwresources::LoadStringResource(3861);
    std::printf("Toolbox emulation: failed\n%s\n", text ? text->toUtf8().constData() : "");
    return 1;
  }
  std::printf("Toolbox emulation: started\n");
  Handle probe = pwml_NewHandle(64);
  std::printf("Memory Manager: %s, %d KiB committed\n", probe ? "ready" : "failed",
              pwml_CurrentHeapSize() / 1024);
  pwml_DisposeHandle(probe);
  InstallFontManager();
  InstallStyledTextServices();
  InstallTextElementProc();
  // An edited chart text regenerates its chart when its editing ends.
  SetTextChartRegenerator([](GrafPtr port, int16_t chartId) { return RegenerateChart(port, chartId, 0); });
  InstallRotatedFrameServices();
  InstallDocumentDataServices();
  InstallDocumentChartServices();
  InstallNewChartPrefs();
  InstallChartObjectProcs();
  InstallChartElementServices();
  InstallShapeKindServices();
  InstallChartTextObjects();
  InstallTranslationTextConverter();
  PWIO::InstallElementListRecords();
  InstallDocAppFlags();
  InstallDataBridgeServices();
  InstallWinDataBridge();
  InstallPWMemSourceMaker();
  InstallPointPoolKindProcs();
  InstallObjectBlockServices();
  InstallLibraryWindowProc();
  InstallColorManager();
  InstallElementOverrides();
  pwoutput::InstallGlyphPSWriter();
  pwoutput::InstallStyledTextOutput();
  pwoutput::InstallChartLabelPostScript();
  pwoutput::InstallChartLabelPdf();
  pwoutput::InstallPrintRecordMaker();
  const PWStatus status = CPWQTML::PWCoreInit();
  if (status != kStatusOK) {
    const auto text = pwresources::LoadStringResource(CoreInitMessage(status));
    std::printf("Core start-up: failed (status %d)\n%s\n", status,
                text ? text->toUtf8().constData() : "");
  } else {
    std::printf("Core start-up: done (status 0)\n");
    InitTextContext();
  }
  DisposeTextContext();
  PWCoreExit();
  ToolboxShutdown();
  return status == kStatusOK && probe ? 0 : 1;
}
