/*
 * Ends a tab's rename on Enter.
 */
#include "ui/controls/tab_edit.h"

#include <QKeyEvent>
#include <QPointer>

#include "grid/pw_tab.h"

CPWTabEdit::CPWTabEdit(QWidget* parent, CPWTab* tabs) : CMBCSEdit(parent), m_tabs(tabs) {}

int CPWTabEdit::OnCreate() { return CMBCSEdit::OnCreate() == -1 ? -1 : 0; }

void CPWTabEdit::keyPressEvent(QKeyEvent* event) {
  // Goes null if EndRename deletes this edit; the base handler must not then run on it.
  QPointer<CPWTabEdit> self(this);
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_tabs)
    m_tabs->EndRename(TRUE);
  // The key's default handling in every case.
  if (self) CMBCSEdit::keyPressEvent(event);
}
