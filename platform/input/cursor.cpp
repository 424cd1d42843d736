/*
 * Keeps one process-wide display count and touches Qt's override cursor only when the count
 * crosses between -1 and 0.
 */
#include "platform/input/cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace pwinput {
namespace {

int gCount = 0;

bool GuiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return qobject_cast<const QGuiApplication*>(app) && QThread::currentThread() == app->thread();
}

}  // namespace

int ShowCursor(bool show) {
  const bool wasShown = gCount >= 0;
  gCount += show ? 1 : -1;
  const bool shown = gCount >= 0;
  // Qt stacks override cursors: two hides (-1, -2) push one blank cursor, and the second show,
  // back at 0, pops it.
  if (wasShown != shown && GuiThread()) {
    if (shown)
      QGuiApplication::restoreOverrideCursor();
    else
      QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  }
  return gCount;
}

int CursorDisplayCount() { return gCount; }

}  // namespace pwinput
