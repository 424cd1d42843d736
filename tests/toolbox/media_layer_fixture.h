#pragma once
// Starting the library on one of the stand-in media layers the tests build: the machine-scope
// setting names its folder, and the library loads "QTMLClient" from there.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QSettings>
#include <QString>
#include <string>

#include "toolbox/pwml.h"

namespace mediatest {

inline void SetMediaLayerFolder(const QString& folder) {
  QSettings machine(QSettings::IniFormat, QSettings::SystemScope, "CRFD", "PW7");
  if (folder.isEmpty())
    machine.remove("QuickTime/QuickTime.qts folder");
  else
    machine.setValue("QuickTime/QuickTime.qts folder", folder);
  machine.sync();
}

// The library started on the media layer that has every name; its functions record which one
// was called last.
class NamedMediaLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    pwml_Terminate();
    SetMediaLayerFolder(PW_MEDIA_NAMED_DIR);
    status_ = pwml_Initialize(2);
    module_ = dlopen(PW_MEDIA_NAMED_DIR "QTMLClient", RTLD_NOW | RTLD_NOLOAD);
    if (module_) lastCalled_ = static_cast<const char**>(dlsym(module_, "LastCalled"));
  }
  void TearDown() override {
    SetMediaLayerFolder(QString());
    pwml_Terminate();
    if (module_) dlclose(module_);
    ASSERT_EQ(pwml_Initialize(1), 0);
  }
  std::string LastCalled() const {
    return lastCalled_ && *lastCalled_ ? std::string(*lastCalled_) : std::string();
  }

  int16_t status_ = -1;
  void* module_ = nullptr;
  const char** lastCalled_ = nullptr;
};

}  // namespace mediatest
