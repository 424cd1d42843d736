// A document with OLE items opened in the started program: its data-sheet links are kept frozen
// with one notice, and the delete-all command removes every item.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/pw_app.h"
#include "document/grid_cntr_item.h"
#include "document/pw_cntr_item.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/window.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_state.h"
#include "tests/support/sample_document.h"

namespace {

// Builds a sample file holding one page item and two linked grid items, starts the program on it,
// then checks the loaded items before and after a command sent to the main window. The message box
// hook goes in before the program starts and comes out after it exits, so boxes_ gathers the texts
// that the notice count relies on. Process state is kept before the hook is set and restored last.
class OleItemsLive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    kept_.Keep();
    oldBoxHook_ = pwui::SetMessageBoxHook(pwtest::NoteMessageBoxes(&boxes_));
  }
  void TearDown() override {
    pwtest::ExitProgram(app_);
    pwui::SetMessageBoxHook(oldBoxHook_);
    kept_.Restore();
  }

  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  std::vector<std::string> boxes_;
  pwui::MessageBoxHook oldBoxHook_;
  pwtest::KeptProcessState kept_;
};

TEST_F(OleItemsLive, LinksStayFrozenAndDeleteAllRemovesEveryItem) {
  const QString path = dir_.filePath(QStringLiteral("items.pw7"));
  pwtest::SaveSampleAsAnotherRun(path, [](pwtest::SampleDocument& sample) {
    CPWDoc& doc = sample.doc();
    auto* page = new CPWCntrItem(&doc);
    pwstorage::CompoundStorage storage;
    storage.CreateStream(QStringLiteral("\u0001Ole")) = QByteArray(20, '\x01');
    ASSERT_TRUE(page->LoadFromGlobal(pwglobalmem::GlobalFromBytes(pwstorage::StorageToBytes(storage))));
    page->objInfo.itemId = int16_t(page->GetItemNumber());
    doc.AddItem(page);
    for (int16_t link : {2, 3}) {
      auto* item = new CPWGridCntrItem(&doc);
      // The item number and the record's id differ on purpose: link 2 gets number 12, id 2 and
      // moniker bytes "moniker2".
      item->SetItemNumber(DWORD(10 + link));
      item->objInfo.itemId = link;
      item->cellRange = RECT{0, 0, 1, 1};
      item->monikerPresent = true;
      item->monikerBytes = QByteArray("moniker") + char('0' + link);
      doc.AddItem(item);
    }
  });
  ASSERT_TRUE(pwtest::StartProgramWithFile(app_, dir_.filePath(QStringLiteral("instance")), path));
  CPWDoc* doc = pwtest::FirstProgramDocument(*app_);
  ASSERT_NE(doc, nullptr);
  // One page item plus two links; this also keeps the later empty check from passing on a document
  // that loaded nothing.
  ASSERT_EQ(doc->Items().size(), 3u);
  int notices = 0;
  // Each box adds at most one, and boxes with other wording are ignored.
  for (const std::string& text : boxes_) notices += text.find("を開くことができません") != std::string::npos;
  EXPECT_EQ(notices, 1) << "one notice for the two links";
  for (COleClientItem* item : doc->Items())
    if (auto* link = dynamic_cast<CPWGridCntrItem*>(item)) {
      EXPECT_TRUE(link->IsFrozen());
    }

  // Cleared first, so the final modified check can only be met by what the command does.
  doc->SetModifiedFlag(FALSE);
  ASSERT_TRUE(app_->m_pMainWnd);
  pwmessages::SendMessage(app_->m_pMainWnd->m_hWnd, WM_COMMAND, 32891, 0);
  pwtest::PumpUntilIdle();
  EXPECT_TRUE(doc->Items().empty());
  EXPECT_TRUE(doc->IsModified());
}

}  // namespace
