// Every dialog a person reaches from the menus and the page's right click of the program started
// as pw7 starts, opened with the mouse and read from its widgets while it is shown: its texts are
// Japanese or values, its controls lie inside it without covering each other, and every push
// button of its template is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>

#include "app/program_look.h"
#include "core/port_links.h"
#include "draw/page_coords.h"
#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "platform/messages/dispatch.h"
#include "model/canvas.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/property_sheet.h"
#include "tests/app/dialog_checker.h"
#include "tests/app/menu_dialog_items.h"
#include "tests/app/started_program_menus.h"
#include "ui/controls/pw_context_menu.h"

namespace pwtest {
namespace {

class DialogSweepLive : public StartedProgramMenus {
 protected:
  // Qt's own dialogs in Japanese, as main() sets the program up.
  void SetUp() override {
    StartedProgramMenus::SetUp();
    InstallProgramLook();
  }
  void TearDown() override {
    StartedProgramMenus::TearDown();
    RemoveProgramLook();
  }
  // Checks a dialog as it runs: each page of a sheet shown with a click on its tab.
  void Check(const pwui::ModalRequest& r) {
    const QString name = r.name + QStringLiteral(" ") + QString::number(r.resourceId);
    sweep_.dialogs.push_back(name.toStdString());
    if (!IsLibraryDialog(r)) {
      // Another kind of dialog is read from the window it shows, when it shows one.
      for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(top) && top->isVisible()) {
          DialogChecker check(sweep_, name);
          check.Text(QStringLiteral("caption"), top->windowTitle());
          check.Walk(top, top);
          Shot(name, top);
        }
      return;
    }
    auto* dialog = static_cast<CDialog*>(static_cast<CWnd*>(r.dialog));
    QWidget* root = dialog->GetSafeWidget();
    if (!root) return;
    DialogChecker check(sweep_, name);
    check.Text(QStringLiteral("caption"), root->windowTitle());
    if (auto* sheet = dynamic_cast<CPropertySheet*>(dialog)) {
      auto* tabs = root->findChild<QTabWidget*>();
      const int count = tabs ? tabs->count() : 1;
      for (int i = 0; i < count; ++i) {
        if (tabs) {
          QTabBar* bar = tabs->tabBar();
          QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
          pwtest::WaitUntil([tabs, i] { return tabs->currentIndex() == i; });
          pwtest::PumpUntilIdle();
        }
        DialogChecker page(sweep_, name + QStringLiteral(" › ") + (tabs ? tabs->tabText(i) : QString()));
        page.Walk(root, root);
        // A page's controls lie inside the page as well.
        if (CPropertyPage* active = sheet->GetActivePage()) {
          if (QWidget* pageWidget = active->GetSafeWidget()) {
            DialogChecker inPage(sweep_, name + QStringLiteral(" › ") + active->GetCaption() + QStringLiteral(" page"));
            inPage.Inside(pageWidget);
            page.Buttons(active, pageWidget);
          }
        }
        Shot(name + QStringLiteral("-") + QString::number(i), root);
      }
      return;
    }
    check.Walk(root, root);
    check.Buttons(dialog, root);
    Shot(name, root);
  }
  void Shot(const QString& name, QWidget* root) {
    if (!qEnvironmentVariableIsSet("PW_SHOT_DIR")) return;
    QString file = name;
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    root->grab().save(qEnvironmentVariable("PW_SHOT_DIR") + u'/' + file + QStringLiteral(".png"));
    // Time for a look at the whole screen while the dialog stands.
    if (const int wait = qEnvironmentVariableIntValue("PW_SHOT_WAIT_MS"); wait > 0) QTest::qWait(wait);
  }
  void Install() {
    modal_ = [this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("PWContextMenu")) return std::nullopt;
      if (depth_ == 0) {
        ++depth_;
        Check(r);
        --depth_;
      }
      return IDCANCEL;
    };
  }
  using Item = MenuDialogItem;
  std::vector<Item> DialogItems(const QStringList& tops) { return MenuDialogItems(*this, tops); }
  // Each dialog of the menus, chosen with the mouse and checked as it runs; a command that
  // opens none is a fault.
  void SweepMenus(const QStringList& tops, const std::set<UINT>& skip = {}) {
    Install();
    const std::vector<Item> items = DialogItems(tops);
    EXPECT_FALSE(items.empty());
    for (const Item& item : items) {
      if (skip.count(item.id)) continue;
      SCOPED_TRACE(item.text.toStdString());
      const size_t before = sweep_.dialogs.size(), boxesBefore = boxes_.size();
      const QWidgetList shown = ShownWindows();
      if (!Choose(item.top, item.id, item.sub)) sweep_.faults.push_back("grey when chosen: " + item.text.toStdString());
      Settle();
      if (sweep_.dialogs.size() == before) {
        // A dialog that runs beside the document, or a question asked first.
        for (QWidget* w : ShownWindows()) {
          if (shown.contains(w)) continue;
          const QString name = QStringLiteral("modeless \"%1\"").arg(w->windowTitle());
          sweep_.dialogs.push_back(name.toStdString());
          DialogChecker check(sweep_, name);
          // The document's name in a caption is a value.
          check.Text(QStringLiteral("caption"), QString(w->windowTitle()).remove(doc_->GetTitle()));
          check.Walk(w, w);
          Shot(name, w);
          QPointer<QWidget> closing(w);
          w->close();
          WaitFor([&] { return !closing || !closing->isVisible(); });
          Settle();
        }
        for (size_t i = boxesBefore; i < boxes_.size(); ++i) {
          sweep_.dialogs.push_back("message " + boxes_[i]);
          DialogChecker(sweep_, QStringLiteral("message")).Text(QStringLiteral("text"), QString::fromStdString(boxes_[i]));
        }
      }
      if (sweep_.dialogs.size() == before) sweep_.faults.push_back("no dialog for " + item.text.toStdString());
      else printf("%-40s -> %s\n", qPrintable(item.text), sweep_.dialogs.back().c_str());
    }
    modal_ = nullptr;
  }
  // Right clicks at the window points: each item of the menu shown that opens a dialog is chosen
  // in turn, a new right click for each.
  void SweepRightClicks(const std::vector<QPoint>& points) {
    for (const QPoint at : points) {
      std::vector<std::pair<UINT, QString>> found;
      modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
        if (r.name != QLatin1String("PWContextMenu")) return IDCANCEL;
        for (QAction* a : static_cast<QMenu*>(static_cast<PWContextMenu*>(r.dialog))->actions())
          if (a->isEnabled() && !a->menu() && a->text().section(u'\t', 0, 0).endsWith(QStringLiteral("...")))
            found.push_back({PWContextMenu::CommandOf(a), a->text()});
        return 0;
      };
      RightClick(at);
      EXPECT_FALSE(found.empty()) << at.x() << "," << at.y();
      for (const auto& [command, text] : found) {
        SCOPED_TRACE(text.toStdString());
        const size_t before = sweep_.dialogs.size();
        modal_ = [&, command = command](const pwui::ModalRequest& r) -> std::optional<int> {
          if (r.name == QLatin1String("PWContextMenu")) return int(command);
          if (depth_ == 0) {
            ++depth_;
            Check(r);
            --depth_;
          }
          return IDCANCEL;
        };
        RightClick(at);
        if (sweep_.dialogs.size() == before) sweep_.faults.push_back("no dialog for " + text.toStdString());
        else printf("%-40s -> %s\n", qPrintable(text), sweep_.dialogs.back().c_str());
      }
    }
    modal_ = nullptr;
  }
  void RightClick(QPoint at) {
    QWidget* widget = Wnd()->GetWidget();
    QTest::mouseMove(widget, at);
    QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, at);
    Settle();
  }
  // The window point of a page point in points.
  QPoint AtPoints(int32_t v, int32_t h) {
    Point p{};
    LPtToPt(Wnd()->GetCanvas()->GetPort(), LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }

  QWidgetList ShownWindows() const { return ShownOtherWindows(*this); }
  std::string Faults() const {
    std::string out;
    for (const std::string& f : sweep_.faults) out += f + "\n";
    return out;
  }

  Sweep sweep_;
  int depth_ = 0;
};

// ファイル, 編集, 表示 and 挿入 of a document window.
TEST_F(DialogSweepLive, FileEditViewAndInsertMenus) {
  ASSERT_TRUE(StartWithSample());
  // Words copied in another program: 形式を選択して貼り付け then has a format to offer.
  QApplication::clipboard()->setText(QStringLiteral("北の売上"));
  Settle();
  SweepMenus({QStringLiteral("ファイル"), QStringLiteral("編集"), QStringLiteral("表示"), QStringLiteral("挿入")});
  EXPECT_TRUE(sweep_.faults.empty()) << Faults();
}

// 書式 and グラフ with the sample's chart current, a column chart and a line chart; the wizard,
// which runs beside the document, is left out.
TEST_F(DialogSweepLive, FormatAndChartMenusOfAColumnChart) {
  ASSERT_TRUE(StartWithSample(kSampleBarType));
  SweepMenus({QStringLiteral("書式"), QStringLiteral("グラフ")});
  EXPECT_TRUE(sweep_.faults.empty()) << Faults();
}

TEST_F(DialogSweepLive, ChartMenuOfALineChart) {
  ASSERT_TRUE(StartWithSample(kSampleLineType));
  SweepMenus({QStringLiteral("グラフ")}, {32845});
  EXPECT_TRUE(sweep_.faults.empty()) << Faults();
}

// The right click on the chart.
TEST_F(DialogSweepLive, RightClickOnTheChart) {
  ASSERT_TRUE(StartWithSample());
  SweepRightClicks({AtPoints(100, 180)});
  EXPECT_TRUE(sweep_.faults.empty()) << Faults();
}

// データ with the data window in front and a block of cells dragged over.
TEST_F(DialogSweepLive, DataMenuOfTheDataWindow) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NE(DragBlockInDataWindow(*this), nullptr);
  SweepMenus({QStringLiteral("データ")});
  for (const char* name : {"modeless \"セルの書式\"", "CDataSortDlg"})
    EXPECT_NE(std::find_if(sweep_.dialogs.begin(), sweep_.dialogs.end(),
                           [&](const std::string& d) { return d.rfind(name, 0) == 0; }),
              sweep_.dialogs.end())
        << name;
  EXPECT_TRUE(sweep_.faults.empty()) << Faults();
}

// Every item of the menu bar is Japanese, a recent file's path and a window's name being values.
TEST_F(DialogSweepLive, MenuItemsAreJapanese) {
  ASSERT_TRUE(StartWithSample());
  std::vector<std::string> stray;
  std::function<void(QMenu*)> read = [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      const UINT id = pwmfc::CommandId(a);
      const bool value = (id >= 57616 && id <= 57631) || id == 0 || (id >= 0xFF00);
      const QString text = a->text().section(u'\t', 0, 0);
      if (!value && !StrayLatin(text).isEmpty()) stray.push_back(text.toStdString());
      if (a->menu()) {
        if (QMenu* sub = OpenSubmenu(menu, a->text())) read(sub);
      }
    }
  };
  for (QAction* top : app_->GetMainMenuBar()->actions()) {
    if (!top->menu()) continue;
    if (QMenu* menu = OpenMenu(top->text())) read(menu);
    CloseMenus();
  }
  EXPECT_TRUE(stray.empty()) << ::testing::PrintToString(stray);
}

// Every menu step the user's guide gives (［メニュー］の［項目］, and on to a submenu's item) names
// an item that the menu bar holds, enabled or not.
TEST_F(DialogSweepLive, TheGuidesMenuStepsNameItemsOfTheMenus) {
  ASSERT_TRUE(StartWithSample());
  QFile guide(QStringLiteral(PW_TEST_FIXTURES_DIR "/../../resources/gen/user_guide.md"));
  ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(guide.readAll());
  // The items of the menu bar by path, as a person reads them: no mnemonic, keys or dots.
  auto plain = [](QString t) {
    t = t.section(u'\t', 0, 0);
    t.replace(QRegularExpression(QStringLiteral("\\(&.\\)")), QString());
    t.remove(u'&');
    t.remove(QStringLiteral("..."));
    return t.trimmed();
  };
  std::set<QString> paths;
  std::function<void(QMenu*, const QString&)> read = [&](QMenu* menu, const QString& path) {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      const QString here = path + u'/' + plain(a->text());
      paths.insert(here);
      if (a->menu())
        if (QMenu* sub = OpenSubmenu(menu, a->text())) read(sub, here);
    }
  };
  for (QAction* top : app_->GetMainMenuBar()->actions()) {
    if (!top->menu()) continue;
    if (QMenu* menu = OpenMenu(top->text())) read(menu, plain(top->text()));
    CloseMenus();
  }
  // Undo and redo read "元に戻す N" and "繰り返し N" once there is a step to take.
  paths.insert(QStringLiteral("編集/元に戻す"));
  paths.insert(QStringLiteral("編集/繰り返し"));
  static const QStringList tops = {"ファイル", "編集", "表示", "挿入", "書式", "グラフ", "データ", "ウィンドウ", "ヘルプ"};
  static const QRegularExpression step(QStringLiteral("［([^］]+)］(?:メニュー)?((?:の［[^］]+］)+)"));
  static const QRegularExpression part(QStringLiteral("の［([^］]+)］"));
  int steps = 0;
  std::vector<std::string> missing;
  for (auto it = step.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!tops.contains(m.captured(1))) continue;
    QString path = m.captured(1);
    for (auto p = part.globalMatch(m.captured(2)); p.hasNext();) path += u'/' + plain(p.next().captured(1));
    ++steps;
    if (!paths.count(path)) missing.push_back(path.toStdString());
  }
  EXPECT_GT(steps, 20);
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

// データ and ヘルプ of the document window.
TEST_F(DialogSweepLive, DataAndHelpMenus) {
  ASSERT_TRUE(StartWithSample());
  SweepMenus({QStringLiteral("データ"), QStringLiteral("ヘルプ")});
  EXPECT_TRUE(sweep_.faults.empty()) << Faults();
}

}  // namespace
}  // namespace pwtest
