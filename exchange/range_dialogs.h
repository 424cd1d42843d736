#pragma once
// The import and export range dialogs that a filter runs on itself, installed at start-up by the
// dialogs' own code; before that (or in a process without them) the modal hook answers them (dialog resources 17 and 19, the filter as the dialog object): OK
// confirms the filter's fields as they are, anything else cancels.
class DX_BaseFilter;

inline constexpr int kDXImportRangeDialogId = 17;
inline constexpr int kDXExportRangeDialogId = 19;

// 1 when the user confirmed, 0 when cancelled.
using DXRangeDialogRunner = int (*)(DX_BaseFilter* filter);
// Nulls put the hook's answers back.
void SetDXRangeDialogRunners(DXRangeDialogRunner importDialog, DXRangeDialogRunner exportDialog);
bool DXRangeDialogRunnersInstalled();  // false while the hook answers
int RunDXImportRangeDialog(DX_BaseFilter* filter);
int RunDXExportRangeDialog(DX_BaseFilter* filter);
