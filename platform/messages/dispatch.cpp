#include "platform/messages/dispatch.h"

#include <QCoreApplication>

namespace pwmessages {

void DispatchWaiting() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace pwmessages
