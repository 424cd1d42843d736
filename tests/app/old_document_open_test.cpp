// A version-4 document given to the program at its start, or chosen with File > Open on the
// real menu, is not identified as a document: one message, nothing opened, the file left as it
// was, and the after-read upgrade never asked for.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "app/pw_app.h"
#include "core/commands.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/typed_blocks.h"
#include "platform/mfc/doc_template.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/mfc/file_dialog.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_menus.h"
#include "toolbox/pwml.h"

namespace {

constexpr int32_t kNoPrinterNotice = 3489;

// The typed blocks of a version-4 document stream, as our writer makes them: the document
// record, its page list and a page's object list, in kinds that travel unconverted.
QByteArray Version4Document() {
  QByteArray out;
  TypedBlockStream stream;
  stream.context = &out;
  stream.write = [](void* context, const void* bytes, int32_t count) -> int16_t {
    static_cast<QByteArray*>(context)->append(static_cast<const char*>(bytes), count);
    return 1;
  };
  Handle record = NewDocRecord();
  Handle pages = pwml_NewHandleClear(kPageEntrySize);
  Handle list = pwml_NewHandleClear(24);
  const bool written = record && pages && list && WriteTypedHandle(&stream, 21, record) &&
                       WriteTypedHandle(&stream, 22, pages) && WriteTypedHandle(&stream, 10, list) &&
                       FlushTypedBlocks(&stream);
  if (record) DisposeDocRecord(record, 1, 0);
  for (Handle h : {pages, list})
    if (h) pwml_DisposeHandle(h);
  return written ? out : QByteArray();
}

TEST(OldDocumentOpen, AVersion4DocumentIsToldOnceAndOpensNothing) {
  pwtest::ProgramStartScope start;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray bytes = Version4Document();
  ASSERT_GT(bytes.size(), 3 * kTypedBlockHeaderSize);
  const QString path = dir.filePath(QStringLiteral("old.pw4"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  std::vector<QString> boxes;
  const pwui::MessageBoxHook old = pwui::SetMessageBoxHook([&boxes](const pwui::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return pwui::DefaultMessageBoxAnswer(r.type);
  });
  std::unique_ptr<CPWApp> app;
  const bool started = pwtest::StartProgramWithFile(app, dir.filePath(QStringLiteral("instance")), path);
  const QString printer = pwresources::LoadStringResource(kNoPrinterNotice).value_or(QString());
  std::erase_if(boxes, [&](const QString& text) { return !printer.isEmpty() && text == printer; });
  EXPECT_FALSE(started);
  EXPECT_EQ(app ? pwtest::FirstProgramDocument(*app) : nullptr, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], AfxFrameworkString(AFX_IDP_FAILED_TO_OPEN_DOC).replace(QStringLiteral("%1"), path));
  EXPECT_FALSE(GetRegenerateAfterReadRequest());
  pwtest::ExitProgram(app);
  pwui::SetMessageBoxHook(old);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), bytes);
}

class OldDocumentOpenLive : public pwtest::StartedProgramMenus {};

TEST_F(OldDocumentOpenLive, FileOpenOfAVersion4DocumentIsToldOnceAndOpensNothing) {
  ASSERT_TRUE(StartWithSample());
  const QByteArray bytes = Version4Document();
  const QString path = dir_.filePath(QStringLiteral("old.pw4"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  const int before = app_->CountDocuments();
  bool asked = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CFileDialog")) return IDCANCEL;
    asked = true;
    static_cast<CFileDialog*>(r.dialog)->m_fileName = path;
    return IDOK;
  };
  ASSERT_TRUE(Choose(QStringLiteral("ファイル"), ID_FILE_OPEN));
  Settle();
  modal_ = nullptr;
  EXPECT_TRUE(asked);
  EXPECT_EQ(app_->CountDocuments(), before);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]),
            AfxFrameworkString(AFX_IDP_FAILED_TO_OPEN_DOC).replace(QStringLiteral("%1"), path));
  EXPECT_FALSE(GetRegenerateAfterReadRequest());
  EXPECT_TRUE(view_->GetCurrentCanvasWnd() != nullptr) << "the open document stays";
  // Under a display, PW_OLD_DOCUMENT_SHOT names a file for a picture of the whole screen.
  if (const QString shot = qEnvironmentVariable("PW_OLD_DOCUMENT_SHOT"); !shot.isEmpty()) {
    QTest::qWait(300);  // only a picture for a person follows
    QGuiApplication::primaryScreen()->grabWindow(0).save(shot);
  }
}

}  // namespace
