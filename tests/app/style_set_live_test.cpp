// The style-set commands of the program started as pw7: a document's layouts saved as a style set
// from グラフ › スタイルセット › 保存, a text file refused by 開く through "all files", and the style
// set opened into a new document by the prompt of File New, each dialog worked with the mouse and
// keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "core/commands.h"
#include "model/doc_record.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"
#include "tests/app/started_program_menus.h"
#include "tests/app/style_set_dialog_steps.h"
#include "tests/support/when_modal.h"
#include "ui/layout/layout_doc_template.h"
#include "ui/layout/layout_file_dlgs.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_add_replace.h"
#include "ui/layout/lyt_apply_view.h"
#include "ui/layout/lyt_doc.h"

namespace {

using pwtest::StartedProgramMenus;

using namespace stylesetsteps;

class StyleSetLive : public StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    pwprofile::DeleteProfileSection(QStringLiteral("Layout Window"));
    // The file dialogs run for real; a name that the document has already is added under
    // another; every other dialog is cancelled.
    modal_ = [](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("CFileDialog")) return std::nullopt;
      if (r.resourceId == int(kLytAddReplaceTemplate)) return kLytAddReplaceAdd;
      return IDCANCEL;
    };
  }
  void TearDown() override {
    pwprofile::WriteProfileInt(QStringLiteral("Preferences"), QStringLiteral("Prompt Style Set"), 0);
    if (CLayoutWindow* window = GetLayoutWindow(); window && window->Widget()->isVisible()) window->ShowWithBar(SW_HIDE);
    // The documents close unsaved.
    modal_ = nullptr;
    boxAnswer_ = IDNO;
    StartedProgramMenus::TearDown();
  }
  // The names of the layout pages of a document.
  static QStringList LayoutNames(CPWDoc* doc) {
    QStringList names;
    Handle record = doc ? doc->GetDocRecord() : nullptr;
    if (!record || !*record) return names;
    const DocRecord* d = DocRecordOf(record);
    const auto* pages = reinterpret_cast<const PageEntry*>(*pwbytes::FromSlot<char*>(d->pageList));
    for (int16_t i = 0; i < d->pageCount; ++i)
      if (pages[i].pageFlags & kPageLayoutTemplate) names << LayoutPageName(record, pages[i].pageId);
    return names;
  }
};

TEST_F(StyleSetLive, SavedFromTheMenuRefusedTextAndOpenedIntoANewDocumentByItsPrompt) {
  ASSERT_TRUE(StartWithSample());
  CLytDoc* layouts = CLytDoc::FromPointer(doc_->GetDocLayoutDoc());
  ASSERT_NE(layouts, nullptr);
  ShowLayoutDocView(layouts);
  CLytApplyView* list = layouts->GetApplyView();
  ASSERT_NE(list, nullptr);
  const int16_t made = list->AddLayout(nullptr, 0, kWindowLayoutKind);
  ASSERT_GT(made, 0);
  SetLayoutPageName(doc_->GetDocRecord(), made, QStringLiteral("Quarterly"));
  Settle();

  // Saved from the menu; the layout window shows the list meanwhile.
  const QString set = dir_.filePath(QStringLiteral("quarterly.wsy"));
  WhenDialogShows([&](QFileDialog* dialog) { ChooseFile(dialog, set, 1); });
  ASSERT_TRUE(Choose(kChart, kCmdSaveStyleSet, kStyleSets));
  pwtest::PumpUntil([&] { return QFileInfo(set).isFile(); });
  ASSERT_TRUE(QFileInfo(set).isFile()) << ::testing::PrintToString(boxes_);
  EXPECT_EQ(pwprofile::GetProfileString(QStringLiteral("Layout Window"), QStringLiteral("Save_Path"), QString()),
            dir_.path() + u'/');

  // A text file through "all files" is refused with its cause and changes nothing.
  const QString text = dir_.filePath(QStringLiteral("notes.txt"));
  {
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a style set\n");
  }
  const QStringList before = LayoutNames(doc_);
  boxes_.clear();
  WhenDialogShows([&](QFileDialog* dialog) { ChooseFile(dialog, text, 3); });
  ASSERT_TRUE(Choose(kChart, kCmdOpenStyleSet, kStyleSets));
  pwtest::PumpUntil([&] { return !boxes_.empty() && GetLayoutWindow()->Widget()->isVisible(); });
  EXPECT_EQ(boxes_, std::vector<std::string>{"スタイルセットを開くときのエラー : 無効なファイル"});
  EXPECT_EQ(LayoutNames(doc_), before);
  EXPECT_TRUE(GetLayoutWindow()->Widget()->isVisible()) << "the open shows the layout window";

  // The layout window's own key for the command, Ctrl+O on its list, opens the same dialog.
  CLayoutWindow* window = GetLayoutWindow();
  QWidget* windowWidget = window->Widget();
  windowWidget->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(windowWidget));
  bool openedByKey = false;
  WhenDialogShows([&](QFileDialog* dialog) {
    openedByKey = COpenLayoutDlg::Running() != nullptr;
    dialog->reject();
  });
  QTest::keyClick(list->List(), Qt::Key_O, Qt::ControlModifier);
  pwtest::PumpUntil([&] { return openedByKey; });
  EXPECT_TRUE(openedByKey);

  // File New with the prompt asked for: the open dialog with its panel, the style set read into
  // the new document.
  pwprofile::WriteProfileInt(QStringLiteral("Preferences"), QStringLiteral("Prompt Style Set"), 1);
  bool panelShown = false;
  WhenDialogShows([&](QFileDialog* dialog) {
    COpenLayoutDlg* open = COpenLayoutDlg::Running();
    if (!open) return dialog->reject();
    QWidget* prompt = open->PanelItem(kLayoutPanelPrompt);
    panelShown = prompt && prompt->isVisible() && prompt->property("text").toString() == QStringLiteral("読み込み :");
    dialog->setDirectory(dir_.path());
    if (const QString shots = qEnvironmentVariable("PW_SCREENSHOT_DIR"); !shots.isEmpty()) {
      QTest::qWait(200);  // for the screenshot a person looks at
      QScreen* screen = QGuiApplication::primaryScreen();
      (screen ? screen->grabWindow(0) : dialog->grab()).save(shots + QStringLiteral("/style_set_open.png"));
      dialog->grab().save(shots + QStringLiteral("/style_set_open_dialog.png"));
    }
    ChooseFile(dialog, set, 1);
  });
  boxes_.clear();
  ASSERT_TRUE(Choose(QStringLiteral("ファイル"), ID_FILE_NEW));
  pwtest::PumpUntil([&] {
    auto* made = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(1));
    return panelShown && made && LayoutNames(made).filter(QStringLiteral("Quarterly")).size() == 1;
  });
  EXPECT_TRUE(panelShown);
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
  ASSERT_EQ(app_->m_pMainDocTemplate->GetDocumentCount(), 2);
  auto* second = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(1));
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, doc_);
  const QStringList read = LayoutNames(second);
  EXPECT_TRUE(read.filter(QStringLiteral("Quarterly")).size() == 1)
      << read.join(u',').toStdString() << " / first: " << LayoutNames(doc_).join(u',').toStdString() << " / "
      << ::testing::PrintToString(dialogs_);
  EXPECT_EQ(pwprofile::GetProfileString(QStringLiteral("Layout Window"), QStringLiteral("Open_Path"), QString()),
            dir_.path() + u'/');
}

}  // namespace
