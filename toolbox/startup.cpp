/*
 * Starts and stops the library. pwml_Initialize makes the GUI application ready, loads the media
 * layer if the flags ask for it, and then starts the managers in table order with its module or
 * null. pwml_Terminate shuts the managers down before the media layer they may be bound to, and
 * unloads its module last of all. The module pointer and its two entry points are shared by both.
 */
#include "toolbox/startup.h"

#include <dlfcn.h>

#include <QSettings>
#include <QString>

#include "platform/host/host_application.h"
#include "platform/messages/dispatch.h"
#include "toolbox/bottlenecks_internal.h"
#include "toolbox/drawing_internal.h"
#include "toolbox/manager_binding.h"
#include "toolbox/fonts_internal.h"
#include "toolbox/memory_manager.h"
#include "toolbox/port_manager.h"
#include "toolbox/regions_internal.h"
#include "toolbox/qtbinding.h"

namespace pwml {
namespace {

using InitializeQTMLProc = OSErr (*)(int32_t);
using TerminateQTMLProc = void (*)();

void* gQuickTimeModule = nullptr;
InitializeQTMLProc gInitializeQTML = nullptr;
TerminateQTMLProc gTerminateQTML = nullptr;

// The media layer's folder, as its installer records it for the whole machine.
QString MediaLayerFolder() {
  QSettings machine(QSettings::IniFormat, QSettings::SystemScope, "CRFD", "PW7");
  return machine.value("QuickTime/QuickTime.qts folder").toString().left(1024);
}

OSErr LoadQuickTime() {
  const QString folder = MediaLayerFolder();
  if (!folder.isEmpty()) {
    // The name is appended directly, so the recorded folder must end with a separator.
    const QByteArray path = (folder + "QTMLClient").toUtf8();
    gQuickTimeModule = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!gQuickTimeModule) return fnfErr;
  }
  void* module = gQuickTimeModule;
  gInitializeQTML = module ? reinterpret_cast<InitializeQTMLProc>(dlsym(module, "InitializeQTML"))
                           : nullptr;
  gTerminateQTML = module ? reinterpret_cast<TerminateQTMLProc>(dlsym(module, "TerminateQTML"))
                          : nullptr;
  // With no folder recorded the module stays null, both entries are null and this error results; a
  // folder whose module will not load gives fnfErr above.
  return (gInitializeQTML && gTerminateQTML) ? noErr : qtEntryMissingErr;
}

void FreeQuickTime() {
  if (gQuickTimeModule) dlclose(gQuickTimeModule);
  gQuickTimeModule = nullptr;
  // Both pointers lead into the module and must not outlive it.
  gInitializeQTML = nullptr;
  gTerminateQTML = nullptr;
}

using ManagerStart = OSErr (*)(void* module);

// The managers in the order they start; each one is handed the media layer's module or null.
const ManagerStart kManagers[] = {
    PWMLInitMemory,
    PWMLInitPorts,
    PWMLBindRegionsQT,
    PWMLBindDrawingQT,  // drawing state and palettes; builds the font list
    PWMLBindComponentsQT,
    PWMLBindUtilitiesQT,
    PWMLBindResourcesQT,
    PWMLBindEventsQT,
    PWMLBindFilesQT,
};

}  // namespace
}  // namespace pwml

using namespace pwml;

int16_t pwml_Initialize(int16_t flags) {
  pwhost::EnsureGuiApplication();
  gQuickTimeModule = nullptr;
  int16_t status = noErr;
  // Bit 2 asks for the media layer and bit 4 demands it. If loading fails, flags 2 keeps noErr and
  // the managers start with a null module, while flags 4 or 6 sets pwmlQuickTimeRequiredErr and no
  // manager starts.
  if (flags & (2 | 4)) {
    OSErr err = LoadQuickTime();
    if (err == noErr) err = gInitializeQTML(int32_t(0x80000005));
    if (err != noErr) {
      FreeQuickTime();
      status = (flags & 4) ? int16_t(pwmlQuickTimeRequiredErr) : int16_t(noErr);
    }
  }
  for (ManagerStart start : kManagers) {
    // The first failure ends the start and becomes the result; managers already started are not
    // stopped here.
    if (status != noErr) break;
    status = start(gQuickTimeModule);
  }
  return status;
}

int16_t pwml_Terminate() {
  int32_t status = noErr;
  try {
    PWMLDisposeScreenPort();
    const int32_t portsStatus = PWMLTermPorts();
    const int32_t memoryStatus = PWMLTermMemory();
    // A memory error takes precedence over a ports error.
    status = memoryStatus != noErr ? memoryStatus : portsStatus;
    PWMLFreeDrawingCache();
    PWMLTermRegions();
    PWMLTermFonts();
    PWMLTermComponents();
    // Called after the managers have ended, while the module is still loaded.
    if (gQuickTimeModule && gTerminateQTML) gTerminateQTML();
  } catch (...) {
    status = pwmlShutdownExceptionErr;
  }
  // Kept outside the try block so that unloading and release also happen after an exception.
  FreeQuickTime();
  ForgetBindings();
  pwhost::ReleaseGuiApplication();
  return int16_t(status);
}

// Handlers run inside this call, so callers must be ready for re-entry.
void pwml_QTMLYieldCPU() { pwmessages::DispatchWaiting(); }
