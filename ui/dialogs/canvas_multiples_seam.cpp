/*
 * Shows no dialog: DoModal passes the class name, template number and itself to the hook, and an
 * empty answer becomes IDCANCEL.
 */
#include "ui/dialogs/canvas_multiples_seam.h"

#include <QWidget>

#include "platform/uisink/uisink.h"

IMPLEMENT_DYNAMIC(CCanvasMultiples, CDialog)

CCanvasMultiples::CCanvasMultiples(CPWView* view) : CDialog(kCanvasMultiplesTemplate, nullptr), view_(view) {}

intptr_t CCanvasMultiples::DoModal() {
  const pwui::ModalRequest request{QStringLiteral("CCanvasMultiples"), int(kCanvasMultiplesTemplate), this};
  return pwui::AnswerModal(request).value_or(IDCANCEL);
}
