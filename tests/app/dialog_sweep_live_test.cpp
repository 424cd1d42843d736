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
#include "tests/app/menu_dialog_items.h"
#include "tests/app/started_program_menus.h"
#include "ui/controls/pw_context_menu.h"

namespace pwtest {
namespace {

// Latin words a Japanese dialog shows as they stand: units, file types, colour models, font and
// product names.
const std::set<QString>& AllowedLatin() {
  static const std::set<QString> words = [] {
    std::set<QString> w;
    for (const char* s :
         {"OK", "pt", "mm", "cm", "in", "px", "dpi", "ppi", "KB", "MB", "KiB", "MiB", "x", "X", "Y", "Z", "R", "G", "B",
          "RGB", "CMYK", "HSB", "HSV", "HLS", "Lab", "ICC", "PDF", "EPS", "PS", "PostScript", "TIFF", "TIF", "JPEG",
          "JPG", "PNG", "GIF", "BMP", "WMF", "EMF", "PICT", "SVG", "XLS", "XLSX", "CSV", "TXT", "ASCII", "Unicode",
          "UTF", "pw", "lb", "wsl", "wsy", "wlo", "Plotwell", "Arial", "Times", "New", "Roman", "Courier", "Symbol",
          "Meiryo", "UI", "MS", "Gothic", "Mincho", "Segoe", "Wingdings", "Noto", "Sans", "CJK", "JP", "IPA",
          "IPAPGothic", "D", "C", "A", "H", "V", "N", "E", "F", "T", "S", "P", "L", "M", "W", "U", "I", "O", "K",
          "Q", "J", "e", "E", "URL", "http", "https", "www", "Java", "Excel", "Lotus", "DIF", "SYLK", "TeX", "r",
          "IME", "RTF", "HTML", "Web", "ID", "No", "Ctrl", "Shift", "Alt", "Tab", "Enter", "Esc", "Del", "System",
          "eps", "pdf", "emf", "wmf", "lb", "csv", "txt", "asc", "dat", "xls", "xlsx", "png", "jpg", "jpeg", "tif",
          "tiff", "gif", "bmp", "svg", "prn", "wpl", "wcf",
          // The names the installed colour profiles give themselves.
          "sRGB", "IEC", "Generic", "Profile"})
      w.insert(QString::fromLatin1(s));
    return w;
  }();
  return words;
}

// The text as it shows: mnemonics "(&X)" and "&" gone, "&&" one "&".
QString Shown(QString text) {
  text.replace(QRegularExpression(QStringLiteral("\\(&.\\)")), QString());
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(u'&');
  text.replace(u'\x01', u'&');
  return text;
}

// The Latin words of a text not in the table; a file's path is a value.
QStringList StrayLatin(const QString& text) {
  QStringList out;
  if (text.startsWith(u'/')) return out;
  // A word before "(" names a function of the formula language, which is a value.
  static const QRegularExpression word(QStringLiteral("[A-Za-z]+(?!\\(|[A-Za-z])"));
  for (auto it = word.globalMatch(Shown(text)); it.hasNext();) {
    const QString w = it.next().captured();
    if (!AllowedLatin().count(w)) out << w;
  }
  return out;
}

bool IsControl(QWidget* w) {
  return qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
         qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QSlider*>(w) ||
         qobject_cast<UpDownWidget*>(w);
}

// What one dialog showed that it should not.
struct Sweep {
  std::vector<std::string> dialogs;  // every dialog met, by class and template
  std::vector<std::string> faults;
};

class DialogChecker {
 public:
  DialogChecker(Sweep& sweep, QString name) : sweep_(sweep), name_(std::move(name)) {}

  void Fault(const QString& what) { sweep_.faults.push_back((name_ + QStringLiteral(": ") + what).toStdString()); }
  void Note(const QString& what) { std::printf("note: %s: %s\n", qPrintable(name_), qPrintable(what)); }

  void Text(const QString& where, const QString& text) {
    if (const QStringList stray = StrayLatin(text); !stray.isEmpty())
      Fault(QStringLiteral("English in %1 \"%2\" (%3)").arg(where, text, stray.join(u',')));
  }

  // The texts and the places of the controls below parent, each group of siblings checked for
  // overlaps; root is the dialog's client area.
  void Walk(QWidget* root, QWidget* parent) {
    std::vector<QWidget*> placed;
    std::vector<QGroupBox*> groups;
    for (QObject* child : parent->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (!w || w->isWindow() || !w->isVisibleTo(root)) continue;
      if (auto* label = qobject_cast<QLabel*>(w)) {
        const QString text = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())
                                 ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                                 : label->text();
        Text(QStringLiteral("label"), text);
        const bool single = text.contains(u'&') && !text.contains(QStringLiteral("&&"));
        if (single && !label->buddy() && label->textFormat() != Qt::RichText)
          Fault(QStringLiteral("\"&\" shown as a character in \"%1\"").arg(text));
      } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
        Text(QStringLiteral("group"), box->title());
      } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        Text(QStringLiteral("button"), button->text());
      } else if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable()) {
        Text(QStringLiteral("list"), combo->currentText());
      } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) Text(QStringLiteral("tab"), tabs->tabText(i));
      }
      const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
      if (IsControl(w) || qobject_cast<QGroupBox*>(w)) {
        if (!root->rect().contains(r))
          Fault(QStringLiteral("%1 at %2,%3 %4x%5 outside the dialog %6x%7")
                    .arg(Describe(w))
                    .arg(r.x())
                    .arg(r.y())
                    .arg(r.width())
                    .arg(r.height())
                    .arg(root->width())
                    .arg(root->height()));
      }
      if (IsControl(w) && !qobject_cast<QGroupBox*>(w)) placed.push_back(w);
      // A check box's or radio button's text that does not fit is cut: told, not failed, as a
      // template's width can be too narrow for the CJK face without any control out of place.
      if (auto* button = qobject_cast<QAbstractButton*>(w);
          button && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) && !button->text().isEmpty() &&
          !button->text().contains(u'\n') && button->sizeHint().width() > button->width() + 2)
        Note(QStringLiteral("%1 cut: needs %2 of %3 pixels").arg(Describe(w)).arg(button->sizeHint().width()).arg(button->width()));
      if (auto* box = qobject_cast<QGroupBox*>(w)) groups.push_back(box);
      if (!IsControl(w)) Walk(root, w);
    }
    // A control that starts inside a group box ends inside it.
    for (QGroupBox* box : groups)
      for (QWidget* w : placed) {
        const QRect both = box->geometry() & w->geometry();
        if (box->geometry().contains(w->geometry().topLeft()) && !box->geometry().contains(w->geometry()) &&
            both.height() > 2 && (w->geometry().bottom() - box->geometry().bottom() > 2 || w->geometry().right() - box->geometry().right() > 2))
          Fault(QStringLiteral("%1 crosses the edge of group %2").arg(Describe(w), Describe(box)));
      }
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j) {
        const QRect both = placed[i]->geometry() & placed[j]->geometry();
        if (both.width() > 2 && both.height() > 2)
          Fault(QStringLiteral("%1 overlaps %2 by %3x%4").arg(Describe(placed[i]), Describe(placed[j])).arg(both.width()).arg(both.height()));
      }
  }

  // Every shown control below root inside root's rectangle.
  void Inside(QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(root) || !(IsControl(w) || qobject_cast<QGroupBox*>(w))) continue;
      if (w->parentWidget() != root && IsControl(w->parentWidget())) continue;
      const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
      if (!root->rect().contains(r))
        Fault(QStringLiteral("%1 at %2,%3 %4x%5 outside the page %6x%7")
                  .arg(Describe(w))
                  .arg(r.x())
                  .arg(r.y())
                  .arg(r.width())
                  .arg(r.height())
                  .arg(root->width())
                  .arg(root->height()));
    }
  }

  static QString Describe(QWidget* w) {
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), text.left(20));
  }

  // Every push button of the dialog's template shown inside it.
  void Buttons(CDialog* dialog, QWidget* root) {
    const DialogTemplate* t = dialog->GetTemplate();
    if (!t) return;
    for (const DialogItem& item : t->items) {
      if (item.itemClass != DialogItemClass::Button) continue;
      const DWORD type = item.style & BS_TYPEMASK;
      if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) continue;
      // The about box's OK is hidden by its template: a click anywhere closes it.
      if (t == FindDialogTemplate(12) && item.id == IDOK) continue;
      QWidget* w = dialog->GetDlgItem(item.id);
      if (!w || !w->isVisibleTo(root)) Fault(QStringLiteral("button %1 \"%2\" missing").arg(item.id).arg(item.text));
    }
  }

 private:
  Sweep& sweep_;
  QString name_;
};

// The modal requests that are not dialogs of the class library.
bool IsLibraryDialog(const pwui::ModalRequest& r) {
  static const std::set<QString> others = {"CFileDialog",  "CPrintDialog",  "CnbMessageBox",       "CColorDialog",
                                           "PWContextMenu", "CUserMsgDlg",   "CExportDlg",          "CImportDlg",
                                           "DlgBmpOptions", "DXImportRangeDialog", "DXExportRangeDialog"};
  return !others.count(r.name) && r.dialog;
}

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

  QWidgetList ShownWindows() const {
    QWidgetList out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w != Main()->Window() && !qobject_cast<QMenu*>(w)) out << w;
    return out;
  }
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
