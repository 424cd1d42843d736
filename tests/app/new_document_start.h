#pragma once
// The program started as pw7 starts, a new document made with the tool bar's New button, and its
// data window shown: what the live tests of the data sheet begin with.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "grid/grid_ctl.h"
#include "platform/messages/dispatch.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "grid/data_wind.h"

namespace pwtest {

// The new document's child frame with its data window shown, or nil; settle lets the posted
// messages run.
inline CChildFrame* StartWithNewDocumentData(std::unique_ptr<CPWApp>* app, const QString& instance,
                                             const std::function<void()>& settle) {
  if (!StartProgram(*app, instance, {}, settle) || !ClickNewButton(**app, settle)) return nullptr;
  CChildFrame* child = DocumentChildFrame(dynamic_cast<CPWDoc*>((*app)->m_pMainDocTemplate->GetDocument(0)));
  if (!child) return nullptr;
  child->ShowDataWindow(TRUE);
  settle();
  return child;
}

// The data sheet's live test: its start, with the message boxes answered as their default
// buttons do (a test may put its own hook in after SetUp; TearDown puts back the one before).
class NewDocumentDataLive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    oldBoxHook_ = pwui::SetMessageBoxHook(
        [](const pwui::MessageBoxRequest& r) { return pwui::DefaultMessageBoxAnswer(r.type); });
  }
  void TearDown() override {
    ExitProgram(app_);
    pwui::SetMessageBoxHook(oldBoxHook_);
  }
  // The loop's turns, the posted messages run in each; a test may take other turns.
  virtual void Settle() { Settle(20); }
  void Settle(int turns) {
    for (int i = 0; i < turns; ++i) {
      QTest::qWait(10);
      pwmessages::DispatchWaiting();
      PumpProgramLoop();
    }
  }
  // The start and the new document's data window; false when either is missing.
  bool StartNewDocumentData() {
    child_ = StartWithNewDocumentData(&app_, dir_.filePath(QStringLiteral("instance")), [this] { Settle(); });
    data_ = child_ ? child_->GetDataWindow() : nullptr;
    grid_ = data_ ? data_->GetGridCtl() : nullptr;
    return grid_ != nullptr;
  }

  QTemporaryDir dir_;
  ProgramStartScope scope_;
  std::unique_ptr<CPWApp> app_;
  pwui::MessageBoxHook oldBoxHook_;
  CChildFrame* child_ = nullptr;
  DataWind* data_ = nullptr;
  PWGridCtl* grid_ = nullptr;
};

}  // namespace pwtest
