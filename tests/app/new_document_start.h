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
#include "grid/kit_widgets.h"
#include "platform/messages/dispatch.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/started_program.h"
#include "grid/data_wind.h"

namespace pwtest {

// The data sheet's live test: its start, with the message boxes answered as their default
// buttons do (a test may put its own hook in after SetUp; TearDown puts back the one before) and
// noted in boxes_; the dialogs are left to the test.
class NewDocumentDataLive : public LiveProgramTest {
 protected:
  static constexpr UINT kDataWindowCommand = 32858;
  NewDocumentDataLive() : LiveProgramTest(kNoteBoxes) {}

  // The start and the new document's data window, each waited for until shown; false when either
  // is missing.
  bool StartNewDocumentData() {
    if (!StartProgramWith() || !NewDocumentWithButton() || !child_) return false;
    // A document closed with its data window hidden leaves the next one's hidden: a person shows
    // it from the menu, which the frame and its menus then know shown.
    if (!child_->IsDataShown()) {
      if (!Choose(QStringLiteral("データ"), kDataWindowCommand)) return false;
      WaitFor([this] { return child_->IsDataWindowVisible(); });
    }
    child_->ShowDataWindow(TRUE);
    data_ = child_->GetDataWindow();
    grid_ = data_ ? data_->GetGridCtl() : nullptr;
    if (!grid_) return false;
    WaitFor([this] { return GridArea() && GridArea()->isVisible(); });
    Settle();
    return true;
  }
  // The grid's cell area, the widget a person clicks and types into; nil before it is made.
  QWidget* GridArea() const { return grid_ && grid_->m_CUGGrid ? grid_->m_CUGGrid->GetWidget() : nullptr; }

  ProgramStartScope& scope_ = start_;
  DataWind* data_ = nullptr;
  PWGridCtl* grid_ = nullptr;
};

}  // namespace pwtest
