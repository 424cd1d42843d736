#pragma once
// The definition side of the user-defined fit: the custom fit dialog's five texts compiled into
// the series' records (codes, name table, variable name, report) and turned back into texts, an
// estimate run from the dialog, and the parameter text rewritten from the fitted values. All work
// on the engine's current chart; the canvas makes its chart current first and reaches these
// through the curve-fit services installed at start-up.
#include <cstdint>

#include "core/fill_handle.h"
#include "core/status.h"
#include "model/curve_fit_services.h"
#include "toolbox/pwml.h"

// Every text is compiled before anything is stored, so that a text that does not compile (4026)
// leaves the stored definition as it was.
PWStatus CompileCustomFit(CustomFitEditData* data, int16_t tableOnly);
// Compiles one text into the builder with the name kind; with tableOnly 0 the code is stored as
// the record. An empty text (blanks and line ends only) gives empty code.
PWStatus CompileCustomText(int16_t series, const char* text, FillHandleControl* builder, int16_t kind,
                           int16_t record, int16_t tableOnly);
PWStatus LoadCustomFitTexts(CustomFitEditData* data);
// which: 206 to 210. A missing record leaves its buffer as it was.
PWStatus LoadCustomFitText(CustomFitEditData* data, int16_t which, Handle nameTable);
// As the fit's own, with sheet -1 the sheet of the chart's first data range; nil without one.
Handle EvaluateDefinitionConstants(int16_t series, int16_t dataSheet);
bool EstimateCustomFit(CustomFitEditData* data);
PWStatus ComputeCustomFit(CustomFitEditData* data, int16_t checkOnly);
PWStatus PrepareCustomFit(CustomFitEditData* data, int16_t checkOnly);
// False only while the stored snapshot (-213) equals the definition as it is stored now.
bool CustomFitChanged(int16_t series);
PWStatus ReinitialiseParameterText(CustomFitEditData* data);

// The chart engine's part of the curve-fit services, and the smoothing of freehand curves.
void InstallCurveFitEngineServices();
