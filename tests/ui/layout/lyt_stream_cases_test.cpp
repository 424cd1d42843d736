// Style sets the fuzzing found, read into a document with its layout document: each read ends,
// the drawings it made are disposed with the document, and nothing is written outside a list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <vector>

#include "app/program_install.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "tests/ui/layout/lyt_doc_fixture.h"
#include "ui/layout/lyt_stream.h"

namespace lyttest {
namespace {

int AddOrReplace(const QString&) {
  static int asked = 0;
  return (asked++ % 2) ? kAnswerReplace : kAnswerAdd;
}

class LytStreamCasesTest : public LytDocTest {
 protected:
  void SetUp() override {
    LytDocTest::SetUp();
    InstallProgramProcedures();
    lyt_->SetBlankLayout(edit_->canvas.get(), edit_->PageId());
    ASSERT_TRUE(AttachCommon());
    DocRecordOf(doc_)->backgroundPageId = background_->PageId();
    savedChooser_ = SetLytAddReplaceChooser(AddOrReplace);
  }
  void TearDown() override {
    SetLytAddReplaceChooser(savedChooser_);
    LytDocTest::TearDown();
  }
  LytAddReplaceChooser savedChooser_ = nullptr;
};

// A drawing whose stored links beside its chain point far outside it (a prev past the records)
// was read as it stood and wrote outside its list when the document closed.
TEST_F(LytStreamCasesTest, FoundStyleSetsReadAndClose) {
  const QDir dir(QString(PW_TEST_FIXTURES_DIR) + "/style_set_drawing-cases");
  const QStringList names = dir.entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(names.isEmpty());
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    const int16_t pages = PageCount();
    try {
      CMemFile memory(data.data(), UINT(data.size()));
      CArchive ar(&memory, CArchive::load);
      PWLytStream stream(lyt_);
      stream.SetReadOptions(kReadEverything);
      stream.Read(&ar, doc_);
    } catch (...) {
    }
    EXPECT_GE(PageCount(), pages);
  }
  // The drawings read go with the layout document, here.
  Close();
}

}  // namespace
}  // namespace lyttest
