/*
 * Opens the formula dialog by handing this grid to the global function of the same name.
 */
#include "grid/grid_ctl.h"
#include "ui/dialogs/formula_dialog.h"

void PWGridCtl::ShowFormulaDialog() { ::ShowFormulaDialog(this); }
