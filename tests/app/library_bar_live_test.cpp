// The library bar in the program started as pw7 starts: 表示 › ライブラリ shows it, a library
// opened in it shows its items' thumbnails and names, and a double click on a name edits it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_frame.h"
#include "app/pw_app.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "core/commands.h"
#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/uisink/uisink.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/started_program.h"
#include "tests/app/started_program_state.h"
#include "toolbox/drawing.h"
#include "toolbox/gworld.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "ui/library/chart_library.h"
#include "ui/library/lib_mgr_bar.h"

namespace {

class LibraryBarLive : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    kept_.Keep();
    oldBoxHook_ = pwui::SetMessageBoxHook(pwtest::NoteMessageBoxes(&boxes_, &boxAnswer_));
    oldModalHook_ = pwui::SetModalHook(pwtest::AnswerFileDialogs(&dialogs_, &answer_));
  }
  void TearDown() override {
    pwtest::ExitProgram(app_);
    pwui::SetModalHook(oldModalHook_);
    pwui::SetMessageBoxHook(oldBoxHook_);
    kept_.Restore();
  }
  bool Start() {
    app_ = std::make_unique<CPWApp>();
    app_->SetInstanceName(dir_.filePath("instance"));
    if (!app_->InitInstance()) return false;
    pwtest::PumpProgramLoop();
    return true;
  }
  CMainFrame* Main() const { return app_ ? app_->GetMainFrame() : nullptr; }

  // Chooses the item of the command in the menu bar's menu of that title, with the mouse.
  bool Choose(const QString& title, UINT id) {
    QMenuBar* bar = app_->GetMainMenuBar();
    if (!bar || !bar->isVisible()) return false;
    for (QAction* top : bar->actions()) {
      if (!top->menu() || !top->text().startsWith(title)) continue;
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
      QMenu* menu = top->menu();
      if (!menu->isVisible()) return false;
      for (QAction* item : menu->actions()) {
        if (pwmfc::CommandId(item) != id) continue;
        if (!item->isEnabled()) break;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        pwtest::PumpProgramLoop();
        return true;
      }
      QTest::keyClick(menu, Qt::Key_Escape);
      return false;
    }
    return false;
  }

  // A library of picture items, each a filled rectangle of its own size.
  void MakeLibrary(const QString& path) {
    CPWWinLibrary lib;
    int32_t code = 0;
    ASSERT_TRUE(lib.Open(path, &code, true));
    const struct {
      const char* name;
      Rect frame;
      RGBColor colour;
    } items[] = {{"横長", {0, 0, 36, 144}, {0xFFFF, 0, 0}}, {"小さな正方形", {0, 0, 36, 36}, {0, 0, 0xFFFF}}};
    for (const auto& item : items) {
      CGrafPtr savedPort = nullptr;
      GDHandle savedDevice = nullptr;
      pwml_GetGWorld(&savedPort, &savedDevice);
      GWorldPtr world = nullptr;
      ASSERT_EQ(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &item.frame, nullptr, nullptr, 0), noErr);
      pwml_SetGWorld(world, nullptr);
      PicHandle picture = pwml_OpenPicture(&item.frame);
      ASSERT_NE(picture, nullptr);
      pwml_RGBForeColor(&item.colour);
      pwml_PaintRect(&item.frame);
      pwml_ClosePicture();
      pwml_SetGWorld(savedPort, savedDevice);
      pwml_DisposeGWorld(world);
      LibraryItemData data;
      data.picture = reinterpret_cast<Handle>(picture);
      LibraryTemplate t{};
      t.contentFlags = kTemplatePicture;
      t.kind = kTemplateKindPicture;
      pwlibrary::SetTemplateName(&t, QString::fromUtf8(item.name));
      ASSERT_TRUE(lib.AddItem(&t, &data));
      data.DisposeBlocks();
    }
    ASSERT_TRUE(lib.Close(true));
  }

  pwtest::ProgramStartScope start_;
  QTemporaryDir dir_;
  std::unique_ptr<CPWApp> app_;
  std::vector<std::string> boxes_;
  std::vector<std::string> dialogs_;
  std::optional<QString> answer_;
  std::optional<int> boxAnswer_;
  pwtest::KeptProcessState kept_;
  pwui::MessageBoxHook oldBoxHook_;
  pwui::ModalHook oldModalHook_;
};

TEST_F(LibraryBarLive, TheViewMenuShowsTheBarAndADoubleClickEditsAName) {
  ASSERT_TRUE(Start());
  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  ASSERT_TRUE(bar->IsWindow());
  EXPECT_FALSE(bar->IsWindowVisible());
  ASSERT_TRUE(Choose(QStringLiteral("表示"), ID_PW_LIBRARY_WINDOW));
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_TRUE(bar->GetDockWidget()->isVisible());

  const QString path = dir_.filePath("Shapes.lb7");
  MakeLibrary(path);
  ASSERT_TRUE(bar->OpenLibrary(path, false));
  pwtest::PumpProgramLoop();
  EXPECT_EQ(bar->GetWindowText(), QStringLiteral("ライブラリ"));
  // The core's request for a new window's port (pictures, not activated) gets the list's.
  GrafPtr port = nullptr;
  EXPECT_EQ(pwmessages::SendMessage(Main()->m_hWnd, PWM_NEWFRAMEWINDOW, 0, LPARAM(&port)), 1);
  EXPECT_EQ(port, bar->GetPictureList()->GetPort());
  QListWidget* list = bar->GetPictureList()->GetList();
  ASSERT_TRUE(list->isVisible());
  ASSERT_EQ(list->count(), 2);
  // The thumbnail shows the picture: the wide one's middle is red, its top band white.
  const QImage thumb = list->item(0)->icon().pixmap(72, 72).toImage();
  EXPECT_EQ(thumb.pixel(36, 36) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(thumb.pixel(36, 5) & 0xFFFFFF, 0xFFFFFFu);

  QListWidgetItem* item = list->item(1);
  const QPoint label = list->visualItemRect(item).center() + QPoint(0, 30);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, label);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, label);
  auto* editor = list->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->isVisible());
  EXPECT_TRUE(bar->GetPictureList()->IsEditing());
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("Square"));
  QTest::keyClick(editor, Qt::Key_Return);
  pwtest::PumpProgramLoop();
  EXPECT_EQ(item->text(), QStringLiteral("Square"));
  LibraryTemplate t;
  ASSERT_TRUE(bar->GetLastOpenedLibrary()->FindItem(item->data(Qt::UserRole).toInt(), &t));
  EXPECT_EQ(QString::fromUtf16(t.name), QStringLiteral("Square"));
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
