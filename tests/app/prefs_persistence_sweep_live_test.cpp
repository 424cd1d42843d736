// Every page of the preferences sheet (編集 › 基本設定) in the program started as pw7 starts,
// over a table of its settings: each changed with the mouse or the keys and OK pressed, its
// effect seen where a person sees one, the program ended with ファイル › 終了 and started again,
// the page opened again to find the value, a change cancelled with キャンセル leaving what is
// stored as it was and one applied with 適用 staying, each through one more end and start; the
// document template on its own; and every page and the settings dialogs they open in Japanese,
// with room for their captions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "app/general_prefs_page.h"
#include "app/library_prefs_page.h"
#include "app/main_frame_services_seam.h"
#include "app/pref_sheet.h"
#include "app/profiles_page.h"
#include "app/slide_prefs_page.h"
#include "app/toolbox_update_prefs_pages.h"
#include "app/update_checker.h"
#include "chart/series_fill.h"
#include "core/commands.h"
#include "core/document_bridge.h"
#include "core/intl_data_mgr.h"
#include "platform/file/data_folder.h"
#include "platform/bytes.h"
#include "platform/icm/icc_generator.h"
#include "platform/icm/icm.h"
#include "platform/mfc/file_dialog.h"
#include "platform/mfc/recent_file_list.h"
#include "platform/mfc/stacked_tabs.h"
#include "platform/profile/profile.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/program_restart.h"
#include "tests/app/started_program_state.h"
#include "tests/ui/colour/colour_fixture.h"
#include "ui/colour/color_mgr.h"
#include "ui/dialogs/data_prefs_page.h"
#include "ui/dialogs/pref_cell_props.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"
#include "views/drawing_wnd_input.h"
#include "views/rulers_grid_dlg.h"

namespace {

const QString kFile = QStringLiteral("ファイル");
const QString kEdit = QStringLiteral("編集");
const QString kPrefs = QStringLiteral("Preferences");
constexpr UINT kPreferencesCommand = 32918;
// The sheet's 適用 button; closing "with" it presses it, then キャンセル.
constexpr int kApplyId = 12321;

enum Tab { kGeneral, kChart, kData, kProfiles, kLibraries, kToolbox, kUpdate, kTabCount };

// One setting of the table: the page it is on, what the page shows of it, a person's change of
// it (to another value than shown), what the program keeps of it, and the effect a person sees
// of the value shown (after the OK and after the next start; nil where the value has none).
using Shown = std::function<QString(CPropertyPage*)>;
using Change = std::function<void(CPropertyPage*)>;
using Stored = std::function<QString()>;
using Effect = std::function<void(const QString& shown, bool afterStart)>;

struct Setting {
  const char* name;
  Tab tab;
  Shown shown;
  Change change;
  Stored stored;
  Effect effect;
};

// 0 the flags (offset 4), 1 the second option word (offset 12), 2 the first (offset 8).
uint32_t FlagWord(int which) {
  uint32_t w[3] = {};
  GetPrefsFlags(&w[0], &w[1], &w[2]);
  return w[which];
}
QString Bit(int word, uint32_t bit) { return (FlagWord(word) & bit) ? QStringLiteral("1") : QStringLiteral("0"); }
QString ProfileInt(const QString& section, const QString& key) {
  return QString::number(pwprofile::GetProfileInt(section, key, -99));
}

QAbstractButton* ButtonOf(CPropertyPage* page, int id) { return qobject_cast<QAbstractButton*>(page->GetDlgItem(id)); }
QString CheckShown(CPropertyPage* page, int id) {
  QAbstractButton* b = ButtonOf(page, id);
  return !b ? QStringLiteral("(none)") : b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}
// A click on the box of a check box or radio button, as a person clicks it.
void ClickBox(QAbstractButton* b) {
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->isEnabled()) << b->text().toStdString();
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}
void ClickCheck(CPropertyPage* page, int id) { ClickBox(ButtonOf(page, id)); }
QString RadioShown(CPropertyPage* page, const std::vector<int>& ids) {
  for (size_t i = 0; i < ids.size(); ++i)
    if (QAbstractButton* b = ButtonOf(page, ids[i]); b && b->isChecked()) return QString::number(i);
  return QStringLiteral("-1");
}
// The next radio button of the group after the checked one.
void ClickNextRadio(CPropertyPage* page, const std::vector<int>& ids) {
  const int at = RadioShown(page, ids).toInt();
  ClickBox(ButtonOf(page, ids[size_t(at + 1) % ids.size()]));
}
// The text typed over the field's, and the field left with Tab.
void TypeInto(QLineEdit* edit, const QString& text) {
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isEnabled());
  // A sub-dialog closed before may have left another window active.
  if (!edit->window()->isActiveWindow()) pwtest::ActivateWindowOf(edit);
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->setFocus();
  ASSERT_TRUE(pwtest::WaitUntil([edit] { return edit->hasFocus(); }));
  edit->selectAll();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Tab);
}
// Another entry of the list, by the keys.
void ChooseOtherEntry(QComboBox* box) {
  ASSERT_NE(box, nullptr);
  ASSERT_GE(box->count(), 2);
  box->setFocus();
  QTest::keyClick(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
}

class PrefsPersistenceSweep : public pwtest::LiveProgramTest {
 protected:
  void SetUp() override {
    LiveProgramTest::SetUp();
    // No template, so that the general page asks nothing.
    pwprofile::WriteProfileString(kPrefs, QStringLiteral("DocumentTemplate"), QString());
    // The program's own start-up dialog is counted, and cancelled.
    SetStartupDialogRunner([this](HWND, int*, QString*) {
      ++startupDialogs_;
      return IDCANCEL;
    });
    // A colour folder of profiles, for the profiles page.
    ASSERT_TRUE(icc_.isValid());
    ASSERT_TRUE(pwicm::WriteInstalledProfiles(icc_.path()));
    pwicm::SetColorDirectory(icc_.path());
    pwprofile::DeleteProfileSection(QString::fromLatin1(kColorManagementSection));
    // A data folder with two libraries, for the libraries page.
    ASSERT_TRUE(data_.isValid());
    ASSERT_TRUE(QDir(data_.path()).mkpath(QStringLiteral("Libraries")));
    for (const char* name : {"Charts.lb6", "Maps.lb6"}) {
      QFile f(data_.filePath(QStringLiteral("Libraries/") + QString::fromLatin1(name)));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("lib");
    }
    pwfile::SetDataFolder(data_.path());
  }
  void TearDown() override {
    LiveProgramTest::TearDown();
    pwprofile::DeleteProfileSection(QString::fromLatin1(kColorManagementSection));
    pwprofile::DeleteProfileSection(QStringLiteral("Preferences\\Libraries"));
    pwicm::SetColorDirectory(QString());
    pwfile::SetDataFolder(QString());
  }

  // The start as pw7 starts with nothing on its command line.
  bool Start() {
    startupDialogs_ = 0;
    return StartProgramWith();
  }
  // ファイル › 終了, then the start again.
  bool EndAndStartAgain() { return pwtest::EndWithExitCommand(*this) && Start(); }

  // The sheet opened from the edit menu, work done on it (each page shown with its tab before
  // work looks at it), then closed with the button given (IDOK or IDCANCEL). The sheet's page
  // when it opened is noted in openedOn_.
  void RunSheet(const std::function<void(CPrefSheet*)>& work, int closeWith) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrefSheet")) {
        if (auto it = subDialogs_.find(r.name); it != subDialogs_.end()) return it->second(r.dialog);
        return IDCANCEL;
      }
      auto* sheet = static_cast<CPrefSheet*>(r.dialog);
      openedOn_ = sheet->GetActiveIndex();
      work(sheet);
      if (closeWith == kApplyId) {
        QPushButton* apply = sheet->GetButton(kApplyId);
        EXPECT_TRUE(apply && apply->isEnabled());
        if (apply) QTest::mouseClick(apply, Qt::LeftButton);
        pwtest::PumpUntilIdle();
      }
      QPushButton* close = sheet->GetButton(closeWith == kApplyId ? IDCANCEL : closeWith);
      EXPECT_NE(close, nullptr);
      if (close) QTest::mouseClick(close, Qt::LeftButton);
      ran = true;
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kEdit, kPreferencesCommand));
    modal_ = nullptr;
    ASSERT_TRUE(ran);
  }
  static CPropertyPage* ShowTab(CPrefSheet* sheet, int tab) {
    QToolButton* button = sheet->GetTabStrip()->TabButton(tab);
    if (!button) return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    CPropertyPage* page = sheet->GetActivePage();
    if (!page || sheet->GetActiveIndex() != tab) return nullptr;
    pwtest::PumpUntil([page] { return page->GetSafeWidget() && page->GetSafeWidget()->isVisible(); });
    pwtest::PumpUntilIdle();
    return page;
  }

  // The shown values of every row, read on one opening of the sheet closed with Cancel.
  std::vector<QString> ReadAll() {
    std::vector<QString> shown(rows_.size());
    RunSheet(
        [&](CPrefSheet* sheet) {
          for (int tab = 0; tab < kTabCount; ++tab) {
            CPropertyPage* page = ShowTab(sheet, tab);
            ASSERT_NE(page, nullptr) << tab;
            for (size_t i = 0; i < rows_.size(); ++i)
              if (rows_[i].tab == tab) shown[i] = rows_[i].shown(page);
          }
        },
        IDCANCEL);
    return shown;
  }
  // Every row changed on one opening of the sheet, closed with the button; the values shown
  // after the changes.
  std::vector<QString> ChangeAll(int closeWith, int lastTab) {
    std::vector<QString> shown(rows_.size());
    RunSheet(
        [&](CPrefSheet* sheet) {
          for (int k = 0; k < kTabCount; ++k) {
            const int tab = (lastTab + 1 + k) % kTabCount;  // the last one shown is lastTab
            CPropertyPage* page = ShowTab(sheet, tab);
            ASSERT_NE(page, nullptr) << tab;
            for (size_t i = 0; i < rows_.size(); ++i) {
              if (rows_[i].tab != tab) continue;
              SCOPED_TRACE(rows_[i].name);
              const QString before = rows_[i].shown(page);
              rows_[i].change(page);
              pwtest::PumpUntilIdle();
              shown[i] = rows_[i].shown(page);
              EXPECT_NE(shown[i], before) << "the change shows";
            }
          }
        },
        closeWith);
    return shown;
  }
  std::vector<QString> StoredAll() {
    std::vector<QString> stored;
    for (const Setting& row : rows_) stored.push_back(row.stored());
    return stored;
  }
  void EffectsOf(const std::vector<QString>& shown, bool afterStart) {
    for (size_t i = 0; i < rows_.size(); ++i)
      if (rows_[i].effect) {
        SCOPED_TRACE(std::string(rows_[i].name) + (afterStart ? " after the start" : " after OK"));
        rows_[i].effect(shown[i], afterStart);
      }
  }

  // A new document made with the New button; its page window, or nil.
  CDrawingWnd* NewPageWindow() {
    if (!NewDocumentWithButton()) return nullptr;
    return Wnd();
  }
  // Every document closed without saving.
  void CloseDocuments() {
    boxAnswer_ = IDNO;
    while (DocumentCount() > 0) {
      const int before = DocumentCount();
      if (CDocument* doc = app_->m_pMainDocTemplate->GetDocument(0)) doc->OnCloseDocument();
      Settle();
      if (DocumentCount() >= before) break;
    }
    boxAnswer_.reset();
  }

  // The page's button clicked with work done on the dialog it opens (shown, the hook's answer
  // overridden by the dialog's own end); false when no such dialog came.
  bool ClickWithDialog(CPropertyPage* page, int button, const QString& dialog, const std::function<void(void*)>& work) {
    bool worked = false;
    subDialogs_[dialog] = [&](void* d) {
      work(d);
      worked = true;
      return IDCANCEL;
    };
    QTest::mouseClick(ButtonOf(page, button), Qt::LeftButton);
    pwtest::PumpUntilIdle();
    subDialogs_.erase(dialog);
    return worked;
  }
  // A text style's size changed on the fonts page of the format sheet by the keys, then OK.
  Change TextSizeThroughSheet(int button) {
    return [this, button](CPropertyPage* p) {
      EXPECT_TRUE(ClickWithDialog(p, button, QStringLiteral("CObjEditSheet"), [](void* d) {
        auto* sheet = static_cast<CObjEditSheet*>(d);
        ChooseOtherEntry(qobject_cast<QComboBox*>(sheet->m_fontsPage.GetDlgItem(CObjEditFonts::kIdSize)));
        pwtest::PumpUntilIdle();
        QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
      }));
    };
  }

  void MakeRows();
  void Sweep(Tab okTab, Tab cancelTab, bool applyPass = true);

  std::vector<Setting> rows_;
  // The dialogs a page opens, worked while shown; the answer stands where the dialog did not end
  // itself (a file dialog).
  std::map<QString, std::function<int(void*)>> subDialogs_;
  int startupDialogs_ = 0;
  int saves_ = 0;
  int openedOn_ = -1;
  QTemporaryDir icc_;
  QTemporaryDir data_;
};

void PrefsPersistenceSweep::MakeRows() {
  const auto check = [](int id) { return Shown([id](CPropertyPage* p) { return CheckShown(p, id); }); };
  const auto click = [](int id) { return Change([id](CPropertyPage* p) { ClickCheck(p, id); }); };
  const auto bit = [](int word, uint32_t b) { return Stored([word, b] { return Bit(word, b); }); };
  const auto key = [](const QString& section, const QString& k) {
    return Stored([section, k] { return ProfileInt(section, k); });
  };
  const std::vector<int> identification = {kSlideColourOnly, kSlidePatternsOnly, kSlideColourAndPattern};
  const std::vector<int> toolSwitch = {kToolboxOneClick, kToolboxDoubleClick};
  const std::vector<int> yearWindow = {kDataPrefsAuto, kDataPrefsCustom};

  rows_ = {
      // ---- 全般
      {"start-up dialog", kGeneral, check(kGeneralStartupDialog), click(kGeneralStartupDialog),
       key(kPrefs, QStringLiteral("Display Startup Dialog")),
       [this](const QString& shown, bool afterStart) {
         if (afterStart) { EXPECT_EQ(startupDialogs_, shown == u"1" ? 1 : 0); }
       }},
      {"recent-file count", kGeneral,
       [](CPropertyPage* p) { return qobject_cast<QLineEdit*>(p->GetDlgItem(kGeneralRecentCount))->text(); },
       [](CPropertyPage* p) {
         auto* edit = qobject_cast<QLineEdit*>(p->GetDlgItem(kGeneralRecentCount));
         TypeInto(edit, edit->text() == u"3" ? QStringLiteral("8") : QStringLiteral("3"));
       },
       key(kPrefs, QStringLiteral("Recent File List Entries")),
       [this](const QString& shown, bool) {
         ASSERT_NE(app_->m_pRecentFileList, nullptr);
         EXPECT_EQ(app_->m_pRecentFileList->GetSize(), shown.toInt());
       }},
      {"backup files", kGeneral, check(kGeneralBackup), click(kGeneralBackup), bit(1, kPrefsBackupFiles),
       [this](const QString& shown, bool) {
         // A new document saved under a name leaves its backup beside it, or none.
         ASSERT_NE(NewPageWindow(), nullptr);
         const QString path = dir_.filePath(QStringLiteral("saved%1.pw7").arg(++saves_));
         ASSERT_TRUE(ChooseWithFile(kFile, ID_FILE_SAVE_AS, path));
         EXPECT_TRUE(WaitFor([&] { return QFile::exists(path); }));
         EXPECT_EQ(QFile::exists(dir_.filePath(QStringLiteral("saved%1_bak.pw7").arg(saves_))), shown == u"1");
         CloseDocuments();
       }},
      {"TIFF on the clipboard", kGeneral, check(kGeneralTiff), click(kGeneralTiff), bit(0, kPrefsTiffClipboard),
       nullptr},
      {"metafiles as objects", kGeneral, check(kGeneralMetafile), click(kGeneralMetafile),
       bit(0, kPrefsMetafileObjects), nullptr},
      {"style-set prompt", kGeneral, check(kGeneralPromptStyleSet), click(kGeneralPromptStyleSet),
       key(kPrefs, QStringLiteral("Prompt Style Set")),
       [this](const QString& shown, bool) {
         // A new document asks for a style set to load, or asks nothing.
         dialogs_.clear();
         ASSERT_NE(NewPageWindow(), nullptr);
         EXPECT_EQ(!dialogs_.empty(), shown == u"1") << (dialogs_.empty() ? "" : dialogs_.front());
         CloseDocuments();
       }},
      {"rulers and grid of new windows", kGeneral,
       [](CPropertyPage* p) {
         const RulersAndGridSettings& s = static_cast<CGeneralPrefsPage*>(p)->GetRulerSettings();
         return QStringLiteral("grid %1 snap %2 rulers %3 units %4 size %5")
             .arg(s.showGrid ? 1 : 0)
             .arg(s.snapToGrid ? 1 : 0)
             .arg(s.showRulers ? 1 : 0)
             .arg(s.units)
             .arg(s.gridSize);
       },
       [this](CPropertyPage* p) {
         // The real dialog: the grid and snap boxes clicked and another unit chosen by the keys.
         EXPECT_TRUE(ClickWithDialog(p, kGeneralRulersGrid, QStringLiteral("CRulersAndGridDlg"), [](void* d) {
           auto* dialog = static_cast<CRulersAndGridDlg*>(d);
           ClickBox(qobject_cast<QAbstractButton*>(dialog->GetDlgItem(kRulersGridShowGrid)));
           ClickBox(qobject_cast<QAbstractButton*>(dialog->GetDlgItem(kRulersGridSnap)));
           ChooseOtherEntry(qobject_cast<QComboBox*>(dialog->GetDlgItem(kRulersGridUnits)));
           pwtest::PumpUntilIdle();
           QTest::mouseClick(qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDOK)), Qt::LeftButton);
         }));
       },
       [] {
         char block[48] = {};
         GetRulerPrefs(block);
         double spacing = 0;
         std::memcpy(&spacing, block + 16, sizeof spacing);
         return QStringLiteral("units %1 flags %2 spacing %3").arg(int(block[0])).arg(int(uint8_t(block[1]))).arg(spacing);
       },
       [this](const QString& shown, bool) {
         // A new document's page window has the grid, snap, units and spacing of the preferences.
         CDrawingWnd* wnd = NewPageWindow();
         ASSERT_NE(wnd, nullptr);
         const QStringList words = shown.split(u' ');
         EXPECT_EQ(bool(wnd->IsGridShown()), words.value(1) == u"1");
         EXPECT_EQ(bool(wnd->IsSnapToGrid()), words.value(3) == u"1");
         EXPECT_EQ(wnd->GetUnits(), words.value(7).toInt());
         EXPECT_NEAR(wnd->GetGridSpacing(), words.value(9).toDouble(), 1e-3);
         CloseDocuments();
       }},
      // ---- グラフ
      {"series identification", kChart, [identification](CPropertyPage* p) { return RadioShown(p, identification); },
       [identification](CPropertyPage* p) { ClickNextRadio(p, identification); },
       [] { return QString::number(FlagWord(0) & (kPrefsColourOnly | kPrefsPatternsOnly), 16); },
       [](const QString& shown, bool) {
         // The fill of every new series follows the choice: colour only 1, patterns only 2, both 0.
         const int16_t expected[] = {1, 2, 0};
         EXPECT_EQ(GetSeriesFillPreference(), expected[shown.toInt()]);
       }},
      {"automatic chart update", kChart, check(kSlideAutoUpdate), click(kSlideAutoUpdate), bit(0, kPrefsAutoUpdate),
       nullptr},
      {"automatic subscript size", kChart, check(kSlideAutoSubscript), click(kSlideAutoSubscript),
       bit(0, kPrefsFixedSubscript), nullptr},
      {"labels of 3D charts", kChart, check(kSlideLabels3D), click(kSlideLabels3D), bit(0, kPrefsLabelsIgnore3D),
       nullptr},
      {"default chart text", kChart,
       [](CPropertyPage* p) { return QString::number(static_cast<CSlidePrefsPage*>(p)->GetTextStyle().size); },
       TextSizeThroughSheet(kSlideText),
       [] {
         TextStyle style{};
         GetDefaultTextStylePrefs(&style);
         return QString::number(style.size);
       },
       nullptr},
      // ---- データ
      {"two-digit year window", kData,
       [yearWindow](CPropertyPage* p) {
         return RadioShown(p, yearWindow) + u' ' + qobject_cast<QLineEdit*>(p->GetDlgItem(kDataPrefsCustomStart))->text();
       },
       [yearWindow](CPropertyPage* p) {
         auto* edit = qobject_cast<QLineEdit*>(p->GetDlgItem(kDataPrefsCustomStart));
         // A custom window with another start, or from a custom window back to the automatic one
         // (which keeps no start of its own).
         if (RadioShown(p, yearWindow) == u"1") {
           ClickCheck(p, kDataPrefsAuto);
           return;
         }
         ClickCheck(p, kDataPrefsCustom);
         TypeInto(edit, edit->text() == u"1950" ? QStringLiteral("1937") : QStringLiteral("1950"));
       },
       [] {
         Handle prefs = GetPrefsHandle();
         return QStringLiteral("%1 %2").arg(int((*prefs)[kPrefsCustomYearFlag])).arg(pwbytes::GetI16LE(*prefs + kPrefsCustomYearStart));
       },
       [](const QString& shown, bool) {
         const bool custom = shown.startsWith(u'1');
         EXPECT_EQ(GetIntlDataMgr()->GetCenturyCutoff(), custom ? shown.mid(2).toInt() - 1900 : -1);
       }},
      {"default cell text", kData,
       [](CPropertyPage* p) { return QString::number(static_cast<CDataPrefsPage*>(p)->GetCellDefaults().GetFontSize()); },
       [this](CPropertyPage* p) {
         EXPECT_TRUE(ClickWithDialog(p, kDataPrefsCellText, QStringLiteral("CPrefCellProps"), [](void* d) {
           auto* dialog = static_cast<CPrefCellProps*>(d);
           // The faces come in after the dialog shows, and set the sizes again.
           EXPECT_TRUE(pwtest::WaitUntil([dialog] {
             return dialog->FontPage().FontCombo() && dialog->FontPage().FontCombo()->count() > 0;
           }));
           pwtest::PumpUntilIdle();
           QComboBox* sizes = dialog->FontPage().SizeCombo();
           ASSERT_NE(sizes, nullptr);
           ASSERT_NE(sizes->lineEdit(), nullptr);
           TypeInto(sizes->lineEdit(), sizes->lineEdit()->text() == u"14" ? QStringLiteral("18") : QStringLiteral("14"));
           QTest::mouseClick(qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDOK)), Qt::LeftButton);
         }));
       },
       [] {
         QByteArray cell;
         pwprofile::GetProfileBinary(kPrefs, QStringLiteral("Cell Defaults"), &cell);
         return pwprofile::GetProfileString(kPrefs, QStringLiteral("Font Name")) + u' ' + QString::fromLatin1(cell.toHex());
       },
       nullptr},
      // ---- プロファイル
      {"RGB swatch", kProfiles, check(kProfilesShowSwatch), click(kProfilesShowSwatch),
       key(kPrefs, QStringLiteral("Show RGB Swatch")), nullptr},
      {"rendering intent", kProfiles,
       [](CPropertyPage* p) { return qobject_cast<QComboBox*>(p->GetDlgItem(kProfilesIntent))->currentText(); },
       [](CPropertyPage* p) { ChooseOtherEntry(qobject_cast<QComboBox*>(p->GetDlgItem(kProfilesIntent))); },
       [] { return QString::number(PWWinColorMgr().GetRenderingIntent()); }, nullptr},
      // ---- ライブラリ
      {"library loaded at start", kLibraries,
       [](CPropertyPage* p) {
         QListWidget* list = static_cast<CLibraryPrefsPage*>(p)->List();
         for (int i = 0; list && i < list->count(); ++i)
           if (list->item(i)->text().contains(QStringLiteral("Maps")))
             return QString::number(list->item(i)->checkState() == Qt::Checked ? 1 : 0);
         return QStringLiteral("(none)");
       },
       [](CPropertyPage* p) {
         QListWidget* list = static_cast<CLibraryPrefsPage*>(p)->List();
         ASSERT_NE(list, nullptr);
         for (int i = 0; i < list->count(); ++i)
           if (list->item(i)->text().contains(QStringLiteral("Maps"))) {
             list->setFocus();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
             QTest::keyClick(list->viewport(), Qt::Key_Space);
           }
       },
       [] {
         QStringList out;
         const QString section = QStringLiteral("Preferences\\Libraries");
         const int n = pwprofile::GetProfileInt(kPrefs, QStringLiteral("Libraries"), 0);
         for (int i = 1; i <= n; ++i) {
           const QString k = QStringLiteral("ファイル %1").arg(i);
           out << pwprofile::GetProfileString(section, k) + u':' + ProfileInt(section, k + QStringLiteral("_Checked"));
         }
         return out.join(u' ');
       },
       nullptr},
      // ---- 描画ツールボックス
      {"tool switching", kToolbox, [toolSwitch](CPropertyPage* p) { return RadioShown(p, toolSwitch); },
       [toolSwitch](CPropertyPage* p) { ClickNextRadio(p, toolSwitch); }, bit(0, kPrefsOneClickTools),
       [this](const QString& shown, bool) {
         // With one click a tool chosen stays for the next object; with a double click it does not.
         ASSERT_NE(NewPageWindow(), nullptr);
         ASSERT_TRUE(ChooseTool(kToolRectangle));
         Settle();
         EXPECT_EQ(bool(Main()->GetPaletteBar()->IsToolLocked()), shown == u"0");
         CloseDocuments();
       }},
      {"new text box text", kToolbox,
       [](CPropertyPage* p) { return QString::number(static_cast<CToolboxPrefsPage*>(p)->GetTextStyle().size); },
       TextSizeThroughSheet(kToolboxText),
       [] {
         TextStyle style{};
         GetNewTextBoxStylePrefs(&style);
         return QString::number(style.size);
       },
       nullptr},
      // ---- アップデート
      {"automatic update check", kUpdate, check(kUpdateAutoCheck), click(kUpdateAutoCheck),
       key(QString::fromLatin1(kUpdatesSection), QString::fromLatin1(kAutoCheckKey)), nullptr},
  };
}

// The table's sweep: every row changed and OK pressed on okTab, the effects, the end and the
// start, the values found again; every row changed and キャンセル pressed on cancelTab, the stored
// values kept through one more end and start; and every row changed, 適用 and キャンセル pressed,
// the applied values found after the next start (unless told).
void PrefsPersistenceSweep::Sweep(Tab okTab, Tab cancelTab, bool applyPass) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(startupDialogs_, 1) << "the first start shows the start-up dialog";
  CloseDocuments();

  const std::vector<QString> first = ReadAll();
  const std::vector<QString> changed = ChangeAll(IDOK, okTab);
  if (HasFatalFailure()) return;
  const std::vector<QString> stored = StoredAll();
  EffectsOf(changed, false);

  ASSERT_TRUE(EndAndStartAgain());
  CloseDocuments();
  EXPECT_EQ(StoredAll(), stored) << "the stored values outlast the end";
  EffectsOf(changed, true);
  const std::vector<QString> again = ReadAll();
  EXPECT_EQ(openedOn_, int(okTab)) << "the sheet opens on the page of the last OK";
  for (size_t i = 0; i < rows_.size(); ++i) {
    EXPECT_NE(first[i], changed[i]) << rows_[i].name;
    EXPECT_EQ(again[i], changed[i]) << rows_[i].name << ": the page shows the changed value after the start";
  }

  // Changes cancelled keep what is stored, in the run and after the next start.
  ChangeAll(IDCANCEL, cancelTab);
  EXPECT_EQ(StoredAll(), stored) << "Cancel stores nothing";
  const std::vector<QString> afterCancel = ReadAll();
  EXPECT_EQ(openedOn_, int(okTab)) << "Cancel leaves the page of the last OK";
  ASSERT_TRUE(EndAndStartAgain());
  CloseDocuments();
  EXPECT_EQ(StoredAll(), stored);
  EffectsOf(changed, true);
  const std::vector<QString> last = ReadAll();
  for (size_t i = 0; i < rows_.size(); ++i) {
    EXPECT_EQ(afterCancel[i], changed[i]) << rows_[i].name << ": after Cancel";
    EXPECT_EQ(last[i], changed[i]) << rows_[i].name << ": after Cancel and the start";
  }

  // Changes applied with 適用 stay when キャンセル closes the sheet, and outlast the end.
  if (!applyPass) return;
  const std::vector<QString> applied = ChangeAll(kApplyId, cancelTab);
  const std::vector<QString> storedApplied = StoredAll();
  ASSERT_TRUE(EndAndStartAgain());
  CloseDocuments();
  EXPECT_EQ(StoredAll(), storedApplied);
  EffectsOf(applied, true);
  const std::vector<QString> afterApply = ReadAll();
  EXPECT_EQ(openedOn_, int(okTab)) << "Apply leaves the page of the last OK";
  for (size_t i = 0; i < rows_.size(); ++i) {
    EXPECT_NE(storedApplied[i], stored[i]) << rows_[i].name << ": Apply stores the change";
    EXPECT_EQ(afterApply[i], applied[i]) << rows_[i].name << ": after Apply, Cancel and the start";
  }
}

TEST_F(PrefsPersistenceSweep, EverySettingTakesEffectAndOutlastsARestartAndCancelKeepsIt) {
  MakeRows();
  Sweep(kLibraries, kToolbox);
}

// The document template, browsed to: new documents are made from it (its chart on their page)
// after OK and after the start. Apart from the table above, whose new documents are plain ones.
TEST_F(PrefsPersistenceSweep, TheTemplateBrowsedToMakesNewDocumentsAndOutlastsARestart) {
  const QString a = dir_.filePath(QStringLiteral("TemplateA.pw7"));
  const QString b = dir_.filePath(QStringLiteral("TemplateB.pw7"));
  pwtest::SaveSampleAsAnotherRun(a);
  ASSERT_TRUE(QFile::copy(a, b));
  rows_ = {
      {"document template", kGeneral,
       [](CPropertyPage* p) { return qobject_cast<QLabel*>(p->GetDlgItem(kGeneralTemplatePath))->text(); },
       [&](CPropertyPage* p) {
         const QString next = qobject_cast<QLabel*>(p->GetDlgItem(kGeneralTemplatePath))->text() == a ? b : a;
         subDialogs_[QStringLiteral("CFileDialog")] = [next](void* d) {
           static_cast<CFileDialog*>(d)->m_fileName = next;
           return IDOK;
         };
         QTest::mouseClick(ButtonOf(p, kGeneralBrowse), Qt::LeftButton);
         pwtest::PumpUntilIdle();
         subDialogs_.erase(QStringLiteral("CFileDialog"));
       },
       [] { return pwprofile::GetProfileString(kPrefs, QStringLiteral("DocumentTemplate"), QStringLiteral("-")); },
       [this](const QString&, bool) {
         ASSERT_NE(NewPageWindow(), nullptr);
         int objects = 0;
         const ObjectListHeader* h = ObjectListHeaderOf(List());
         for (int16_t i = 0; h && i < h->capacity; ++i)
           if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind != kKindFreeSlot) ++objects;
         EXPECT_GT(objects, 0) << "the new document holds the template's objects";
         CloseDocuments();
       }},
  };
  // Choosing a template leaves the page unmodified, so 適用 stays grey: no Apply pass.
  Sweep(kGeneral, kGeneral, false);
}

}  // namespace

namespace {

// Words of Latin letters that are the program's own Japanese captions too: names and formats.
bool IsNameWord(const QString& word) {
  static const QStringList names = {QStringLiteral("TIFF"), QStringLiteral("PICT"), QStringLiteral("EPS"),
                                    QStringLiteral("RGB"),  QStringLiteral("CMYK"), QStringLiteral("Plotwell"),
                                    QStringLiteral("Web"),  QStringLiteral("IP")};
  return names.contains(word);
}

// Each shown caption of the window's controls (its direct children, or every descendant) lies
// inside the window, has room, and holds no English word; the controls in skip show filled-in
// texts, which are only to lie inside.
void ExpectJapaneseAndWhole(QWidget* top, const std::vector<QWidget*>& skip, bool descendants) {
  static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{3,}"));
  const auto options = descendants ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly;
  for (QWidget* w : top->findChildren<QWidget*>(QString(), options)) {
    if (!w->isVisibleTo(top)) continue;
    QString text;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    else if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    else continue;
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    const std::string shown = text.toStdString();
    const QRect at(w->mapTo(top, QPoint(0, 0)), w->size());
    EXPECT_TRUE(top->rect().contains(at)) << shown << " lies outside its window";
    if (std::find(skip.begin(), skip.end(), w) != skip.end()) continue;
    for (auto m = latinWord.globalMatch(text); m.hasNext();) {
      const QString word = m.next().captured();
      EXPECT_TRUE(IsNameWord(word)) << shown << ": an English word " << word.toStdString();
    }
    if (!text.trimmed().isEmpty() && !text.contains(u'\n') && !(qobject_cast<QLabel*>(w) && static_cast<QLabel*>(w)->wordWrap())) {
      EXPECT_LE(w->sizeHint().width(), w->width() + 1) << shown << ": the caption is cut";
    }
  }
}

// Every page shows its captions in Japanese, each control whole inside the page with room for
// its caption; the general page hides its preview box and shows a long template path whole.
TEST_F(PrefsPersistenceSweep, EveryPageShowsJapaneseCaptionsWholeControlsAndHidesThePreviewBox) {
  // A template whose path is longer than the field is wide.
  ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Template")));
  const QString templatePath = dir_.filePath(QStringLiteral("Template/DocumentTemplate.pw7"));
  QFile made(templatePath);
  ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  made.close();
  pwprofile::WriteProfileString(kPrefs, QStringLiteral("DocumentTemplate"), templatePath);
  ASSERT_TRUE(Start());
  CloseDocuments();
  // The texts the pages fill in from paths, names and stored values are not captions.
  const std::vector<int> filledIn = {kGeneralTemplatePath, kUpdateSchedule, kUpdateIgnore, kUpdatePrivacy};
  const QString shots = qEnvironmentVariable("PW_PREFS_SHOTS");
  RunSheet(
      [&](CPrefSheet* sheet) {
        for (int tab = 0; tab < kTabCount; ++tab) {
          CPropertyPage* page = ShowTab(sheet, tab);
          ASSERT_NE(page, nullptr) << tab;
          SCOPED_TRACE(sheet->GetTabStrip()->TabButton(tab)->text().toStdString());
          QWidget* pane = page->GetSafeWidget();
          if (!shots.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral("%1/page%2.png").arg(shots).arg(tab));
          std::vector<QWidget*> skip;
          for (int id : filledIn) skip.push_back(page->GetDlgItem(id));
          ExpectJapaneseAndWhole(pane, skip, false);
          if (tab != kGeneral) continue;
          EXPECT_FALSE(page->GetDlgItem(kGeneralPreview)->isVisibleTo(pane)) << "the preview box";
          // The template's path goes on over the field's lines, to its file name.
          auto* path = qobject_cast<QLabel*>(page->GetDlgItem(kGeneralTemplatePath));
          ASSERT_NE(path, nullptr);
          EXPECT_EQ(path->text(), templatePath);
          EXPECT_GT(path->fontMetrics().horizontalAdvance(templatePath), path->width()) << "a path longer than a line";
          EXPECT_TRUE(path->wordWrap());
          EXPECT_LE(path->heightForWidth(path->width()), path->height()) << "the whole path shows";
        }
        // The settings dialogs the pages open, each shown and cancelled.
        const struct {
          Tab tab;
          int button;
          const char* dialog;
        } opened[] = {{kGeneral, kGeneralRulersGrid, "CRulersAndGridDlg"},
                      {kChart, kSlideText, "CObjEditSheet"},
                      {kChart, kSlideTicks, "CAxisDialogPropSheet"},
                      {kData, kDataPrefsCellText, "CPrefCellProps"},
                      {kToolbox, kToolboxText, "CObjEditSheet"}};
        for (const auto& o : opened) {
          SCOPED_TRACE(o.dialog);
          CPropertyPage* page = ShowTab(sheet, o.tab);
          ASSERT_NE(page, nullptr);
          EXPECT_TRUE(ClickWithDialog(page, o.button, QString::fromLatin1(o.dialog), [&](void* d) {
            auto* dialog = static_cast<CDialog*>(d);
            if (auto* cell = dynamic_cast<CPrefCellProps*>(dialog)) {
              EXPECT_TRUE(pwtest::WaitUntil([cell] {
                return cell->FontPage().FontCombo() && cell->FontPage().FontCombo()->count() > 0;
              }));
            }
            pwtest::PumpUntilIdle();
            QWidget* top = dialog->GetSafeWidget();
            ASSERT_NE(top, nullptr);
            if (!shots.isEmpty()) top->grab().save(QStringLiteral("%1/%2-%3.png").arg(shots).arg(o.tab).arg(o.dialog));
            ExpectJapaneseAndWhole(top, {}, true);
            auto* asSheet = dynamic_cast<CPropertySheet*>(dialog);
            QWidget* cancel = asSheet ? asSheet->GetButton(IDCANCEL) : dialog->GetDlgItem(IDCANCEL);
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
          }));
        }
      },
      IDCANCEL);
}

}  // namespace
