/*
 * Connects the chart layer to the core by putting its chart list disposal into the document
 * services and then running the other chart installers.
 */
#include "chart/document_chart_services.h"

#include "chart/chart_build.h"
#include "chart/chart_list.h"
#include "chart/chart_regeneration.h"
#include "chart/chart_request_answers.h"
#include "chart/chart_text_records.h"
#include "chart/chart_undo_steps.h"
#include "chart/chart_utility_services.h"
#include "model/document_services.h"

namespace {
// The service returns nothing, so the status is dropped here.
void DisposeListOfCharts(Handle list) { (void)DisposeChartList(list); }
}  // namespace

void InstallDocumentChartServices() {
  // Changed in a copy and written back whole, which keeps the entries already set.
  DocumentServices services = GetDocumentServices();
  services.disposeChartList = DisposeListOfCharts;
  SetDocumentServices(services);
  InstallChartRegeneration();
  InstallChartUndoSteps();
  InstallChartBuildServices();
  InstallChartRequestServices();
  InstallChartUtilityServices();
  InstallChartFontWalks();
}
