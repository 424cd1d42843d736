/*
 * Passes itself to the modal hook, which can change the value through GetValue, and returns
 * IDCANCEL when no hook answers.
 */
#include "ui/dialogs/pref_cell_props_seam.h"

#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"

CPrefCellProps::CPrefCellProps(const PWCellValue& value, const QString& title, CWnd* parent)
    : value_(value), title_(title), parent_(parent) {}

intptr_t CPrefCellProps::DoModal() {
  const pwui::ModalRequest request{QStringLiteral("CPrefCellProps"), 0, this};
  return pwui::AnswerModal(request).value_or(IDCANCEL);
}
