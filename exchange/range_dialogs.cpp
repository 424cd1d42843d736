#include "exchange/range_dialogs.h"

#include <QString>

#include "platform/uisink/uisink.h"

namespace {

int AskModal(DX_BaseFilter* filter, const char* name, int resourceId) {
  pwui::ModalRequest request;
  request.name = QString::fromLatin1(name);
  request.resourceId = resourceId;
  request.dialog = filter;
  const std::optional<int> answer = pwui::AnswerModal(request);
  return answer && *answer == IDOK ? 1 : 0;
}

int StandInImport(DX_BaseFilter* filter) {
  return AskModal(filter, "DXImportRangeDialog", kDXImportRangeDialogId);
}

int StandInExport(DX_BaseFilter* filter) {
  return AskModal(filter, "DXExportRangeDialog", kDXExportRangeDialogId);
}

DXRangeDialogRunner gImport = &StandInImport;
DXRangeDialogRunner gExport = &StandInExport;

}  // namespace

void SetDXRangeDialogRunners(DXRangeDialogRunner importDialog, DXRangeDialogRunner exportDialog) {
  gImport = importDialog ? importDialog : &StandInImport;
  gExport = exportDialog ? exportDialog : &StandInExport;
}
// One replaced runner is enough for true; the other dialog may still be answered by the hook.
bool DXRangeDialogRunnersInstalled() { return gImport != &StandInImport || gExport != &StandInExport; }

int RunDXImportRangeDialog(DX_BaseFilter* filter) { return gImport(filter); }

int RunDXExportRangeDialog(DX_BaseFilter* filter) { return gExport(filter); }
