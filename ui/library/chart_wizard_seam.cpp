/*
 * Keeps one process-wide maker function and sends each wizard request through it; with none
 * installed the caller gets null.
 */
#include "ui/library/chart_wizard_seam.h"

namespace {
ChartWizardMaker g_maker = nullptr;
}  // namespace

PWChartWizard::~PWChartWizard() {
  if (slot_ && *slot_ == this) *slot_ = nullptr;
}

void SetChartWizardMaker(ChartWizardMaker maker) { g_maker = maker; }
bool ChartWizardMakerInstalled() { return g_maker != nullptr; }

PWChartWizard* MakeChartWizard(const ChartWizardParams& params) {
  return g_maker ? g_maker(params) : nullptr;
}
