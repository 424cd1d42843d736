// The preferences sheet (編集 › 基本設定) in the program started as pw7 starts, over what the
// persistence sweep leaves out: the values a person types into its fields and the dialogs its
// pages open, each ended with Enter (OK by the default button, the field never left) or with the
// field left and OK clicked, the message told for a bad one, the field put back and what is
// stored; and the switches whose effect is only seen in what a later command makes (the
// clipboard's TIFF, the metafile taken apart), after OK and after the next start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "app/general_prefs_page.h"
#include "chart/chart_settings_store.h"
#include "chart/element_defaults.h"
#include "model/chart_request_services.h"
#include "app/pref_sheet.h"
#include "app/slide_prefs_page.h"
#include "core/commands.h"
#include "core/document_bridge.h"
#include "document/chart_windows.h"
#include "objects/kinds/metafile_object.h"
#include "objects/object_list.h"
#include "platform/clipboard/clipboard.h"
#include "platform/mfc/recent_file_list.h"
#include "platform/mfc/stacked_tabs.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "tests/app/gallery_chart_live.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/program_restart.h"
#include "ui/axis/axis_appearance.h"
#include "ui/axis/axis_sheet.h"
#include "ui/dialogs/data_prefs_page.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"
#include "views/drawing_wnd_input.h"
#include "views/rulers_grid_dlg.h"

namespace {

const QString kEdit = QStringLiteral("編集");
const QString kPrefs = QStringLiteral("Preferences");
constexpr UINT kPreferencesCommand = 32918;
constexpr int kGeneralTab = 0;
// Page units to the inch.
constexpr double kInch = 18432.0;

// The rulers-and-grid dialog's message for a typed size out of the inch's range.
QString GridMessage(double typed) {
  const QString format = pwresources::LoadStringResource(3451).value_or(QString());
  const QString unit = pwresources::LoadStringResource(3633).value_or(QString());
  return QString::asprintf(format.toUtf8().constData(), typed, unit.toUtf8().constData(), 0.1, 2.0);
}
QString CountMessage() {
  QString text = pwresources::LoadStringResource(4431).value_or(QString());
  for (const char* n : {"1", "10"}) text.replace(text.indexOf(QStringLiteral("%d")), 2, QString::fromLatin1(n));
  return text;
}

// The text typed over the field's, then the field ended with the key: Tab leaves it, Return
// presses the dialog's default button with the field still in hand.
void TypeInto(QLineEdit* edit, const QString& text, Qt::Key endWith) {
  ASSERT_NE(edit, nullptr);
  if (!edit->window()->isActiveWindow()) pwtest::ActivateWindowOf(edit);
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->setFocus();
  ASSERT_TRUE(pwtest::WaitUntil([edit] { return edit->hasFocus(); }));
  edit->selectAll();
  if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, endWith);
  pwtest::PumpUntilIdle();
}

class PreferencesSweep : public pwtest::LiveProgramTest {
 protected:
  void SetUp() override {
    LiveProgramTest::SetUp();
    // No template, so that the general page asks nothing.
    pwprofile::WriteProfileString(kPrefs, QStringLiteral("DocumentTemplate"), QString());
    pwprofile::WriteProfileInt(kPrefs, QStringLiteral("Display Startup Dialog"), 0);
  }

  // The sheet opened from the edit menu on the general page, work done on it; then closed with
  // OK clicked unless the work closed it.
  void RunGeneralPage(const std::function<void(CPrefSheet*, CGeneralPrefsPage*)>& work) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrefSheet")) return sub_ ? sub_(r) : IDCANCEL;
      auto* sheet = static_cast<CPrefSheet*>(r.dialog);
      QTest::mouseClick(sheet->GetTabStrip()->TabButton(kGeneralTab), Qt::LeftButton);
      auto* page = dynamic_cast<CGeneralPrefsPage*>(sheet->GetActivePage());
      EXPECT_NE(page, nullptr);
      if (page) {
        pwtest::PumpUntil([&] { return page->GetSafeWidget() && page->GetSafeWidget()->isVisible(); });
        pwtest::PumpUntilIdle();
        work(sheet, page);
      }
      pwtest::PumpUntilIdle();
      if (sheet->GetSafeWidget() && sheet->GetSafeWidget()->isVisible())
        QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
      ran = true;
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kEdit, kPreferencesCommand));
    modal_ = nullptr;
    sub_ = nullptr;
    ASSERT_TRUE(ran);
  }

  // The sheet opened from the edit menu, work done on it; closed with キャンセル when still open.
  void RunSheet(const std::function<void(CPrefSheet*)>& work) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CPrefSheet")) return IDCANCEL;
      auto* sheet = static_cast<CPrefSheet*>(r.dialog);
      work(sheet);
      pwtest::PumpUntilIdle();
      if (sheet->GetSafeWidget() && sheet->GetSafeWidget()->isVisible())
        QTest::mouseClick(sheet->GetButton(IDCANCEL), Qt::LeftButton);
      ran = true;
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kEdit, kPreferencesCommand));
    modal_ = nullptr;
    ASSERT_TRUE(ran);
  }
  static CPropertyPage* ShowTab(CPrefSheet* sheet, int tab) {
    QTest::mouseClick(sheet->GetTabStrip()->TabButton(tab), Qt::LeftButton);
    CPropertyPage* page = sheet->GetActivePage();
    if (!page || sheet->GetActiveIndex() != tab) return nullptr;
    pwtest::PumpUntil([page] { return page->GetSafeWidget() && page->GetSafeWidget()->isVisible(); });
    pwtest::PumpUntilIdle();
    return page;
  }
  static void ClickBox(CPropertyPage* page, int id) {
    auto* box = qobject_cast<QAbstractButton*>(page->GetDlgItem(id));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  }

  static double StoredGridSpacing() {
    char block[48] = {};
    GetRulerPrefs(block);
    double spacing = 0;
    std::memcpy(&spacing, block + 16, sizeof spacing);
    return spacing;
  }

  static uint32_t Flags() {
    uint32_t flags = 0, a = 0, b = 0;
    GetPrefsFlags(&flags, &a, &b);
    return flags;
  }

  bool NewPage() {
    if (!NewDocumentWithButton()) return false;
    Wnd()->SetSnapToGrid(FALSE, FALSE);
    return FocusNewDocumentPage();
  }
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
  // The kinds of the page's objects, in list order.
  std::vector<int> Kinds() {
    std::vector<int> kinds;
    Handle list = List();
    const ObjectListHeader* h = ObjectListHeaderOf(list);
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(list, i); r && r->kind != kKindFreeSlot) kinds.push_back(r->kind);
    return kinds;
  }

  std::function<std::optional<int>(const pwui::ModalRequest&)> sub_;
};

// A value typed into a field of the general page or of the rulers-and-grid dialog it opens, and
// ended with Enter or with Tab: the message a bad value gets (empty: none), what the field shows
// after, and what is stored once the sheet's OK is clicked. Enter never leaves the field, so the
// value must be taken (and checked) all the same, not dropped nor taken unchecked.
TEST_F(PreferencesSweep, TypedValuesAreTakenOrToldWhetherTheFieldIsLeftOrEnterPressed) {
  ASSERT_TRUE(StartProgramWith());
  const QString countMessage = CountMessage();
  enum Field { kGridSize, kRecentCount };
  struct Row {
    Field field;
    const char* typed;
    Qt::Key endWith;
    QString message;  // empty: none
    double stored;    // the grid spacing in inches, or the count
  };
  const Row rows[] = {
      {kGridSize, "1.5", Qt::Key_Return, {}, 1.5},
      {kGridSize, "0.75", Qt::Key_Tab, {}, 0.75},
      {kGridSize, "5", Qt::Key_Return, GridMessage(5), 2.0},
      {kGridSize, "abc", Qt::Key_Return, GridMessage(0), 0.1},
      {kGridSize, "0.05", Qt::Key_Tab, GridMessage(0.05), 0.1},
      {kRecentCount, "7", Qt::Key_Return, {}, 7},
      // The count takes digits alone: letters and a sign never arrive, so the field keeps the
      // 7 before them and "-4" arrives as 4.
      {kRecentCount, "abc", Qt::Key_Return, {}, 7},
      {kRecentCount, "", Qt::Key_Tab, countMessage, 1},
      {kRecentCount, "-4", Qt::Key_Return, {}, 4},
      {kRecentCount, "99", Qt::Key_Tab, countMessage, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.typed) + (row.endWith == Qt::Key_Return ? " Enter" : " Tab"));
    boxes_.clear();
    bool dialogShown = false;
    RunGeneralPage([&](CPrefSheet*, CGeneralPrefsPage* page) {
      if (row.field == kRecentCount) {
        QPointer<QLineEdit> count = qobject_cast<QLineEdit*>(page->GetDlgItem(kGeneralRecentCount));
        TypeInto(count, QString::fromUtf8(row.typed), row.endWith);
        // Enter closed the sheet; Tab left the field to the button.
        if (!row.message.isEmpty() && count && count->isVisible()) {
          EXPECT_EQ(count->text(), QString::number(int(row.stored))) << "the field is put back";
        }
        return;
      }
      // The rulers-and-grid dialog, in inches, the size typed; Tab then OK clicked, or Enter.
      sub_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
        if (r.name != QLatin1String("CRulersAndGridDlg")) return IDCANCEL;
        auto* d = static_cast<CRulersAndGridDlg*>(r.dialog);
        dialogShown = true;
        auto* units = qobject_cast<QComboBox*>(d->GetDlgItem(kRulersGridUnits));
        if (units && units->currentIndex() != kUnitsInches) {
          units->setFocus();
          while (units->currentIndex() > kUnitsInches) QTest::keyClick(units, Qt::Key_Up);
          pwtest::PumpUntilIdle();
        }
        QPointer<QLineEdit> size = qobject_cast<QLineEdit*>(d->GetDlgItem(kRulersGridSize));
        TypeInto(size, QString::fromUtf8(row.typed), row.endWith);
        if (!row.message.isEmpty() && size) {
          EXPECT_EQ(size->text(), QString::asprintf("%.2f", row.stored)) << "the field is put back";
        }
        if (d->GetSafeWidget() && d->GetSafeWidget()->isVisible())
          QTest::mouseClick(qobject_cast<QAbstractButton*>(d->GetDlgItem(IDOK)), Qt::LeftButton);
        pwtest::PumpUntilIdle();
        EXPECT_FALSE(d->GetSafeWidget() && d->GetSafeWidget()->isVisible()) << "the dialog closed";
        return IDCANCEL;
      };
      QTest::mouseClick(page->GetDlgItem(kGeneralRulersGrid), Qt::LeftButton);
      pwtest::PumpUntilIdle();
      EXPECT_TRUE(dialogShown);
    });
    if (row.message.isEmpty()) {
      EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    } else {
      ASSERT_FALSE(boxes_.empty());
      EXPECT_EQ(QString::fromStdString(boxes_.front()), row.message);
    }
    if (row.field == kRecentCount) {
      EXPECT_EQ(pwprofile::GetProfileInt(kPrefs, QStringLiteral("Recent File List Entries"), -99), int(row.stored));
      ASSERT_NE(app_->m_pRecentFileList, nullptr);
      EXPECT_EQ(app_->m_pRecentFileList->GetSize(), int(row.stored));
    } else {
      EXPECT_NEAR(StoredGridSpacing(), row.stored * kInch, 0.5);
      // A new window's grid has the stored spacing.
      ASSERT_TRUE(NewPage());
      EXPECT_EQ(Wnd()->GetUnits(), kUnitsInches);
      EXPECT_NEAR(Wnd()->GetGridSpacing(), row.stored, 1e-9);
      CloseDocuments();
    }
  }
}

// The general page's switches whose effect shows in what a later command makes, each switched on
// with a click and OK, seen, then the program ended and started again and seen again; then
// switched off and seen gone. TIFF on the clipboard: a copy of a drawn rectangle carries a TIFF
// image; metafiles as objects: an imported metafile becomes its drawn parts, not one metafile
// object.
TEST_F(PreferencesSweep, ClipboardTiffAndMetafilePartsFollowTheSwitchesAndOutlastARestart) {
  const QString emf = dir_.filePath(QStringLiteral("shape.emf"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PW_TEST_FIXTURES_DIR "/import-seeds/shape.emf"), emf));
  struct Row {
    const char* name;
    int box;
    uint32_t bit;
    std::function<void(bool on)> effect;
  };
  const Row rows[] = {
      {"TIFF on the clipboard", kGeneralTiff, kPrefsTiffClipboard,
       [&](bool on) {
         ASSERT_TRUE(NewPage());
         DrawWith(kToolRectangle, AtPoints(100, 100), AtPoints(160, 200));
         ASSERT_TRUE(Choose(kEdit, ID_EDIT_COPY));
         Settle();
         EXPECT_TRUE(pwclipboard::IsClipboardFormatAvailable(CF_DIB));
         EXPECT_EQ(pwclipboard::IsClipboardFormatAvailable(CF_TIFF) != 0, on);
         CloseDocuments();
       }},
      {"metafiles as objects", kGeneralMetafile, kPrefsMetafileObjects,
       [&](bool on) {
         ASSERT_TRUE(NewPage());
         const size_t before = Kinds().size();
         ASSERT_TRUE(InsertImageThroughTheMenu(emf));
         Settle();
         const std::vector<int> kinds = Kinds();
         ASSERT_GT(kinds.size(), before) << ::testing::PrintToString(boxes_);
         const bool whole = kinds.size() == before + 1 && kinds.back() == kKindMetafile;
         EXPECT_EQ(!whole, on) << ::testing::PrintToString(kinds);
         CloseDocuments();
       }},
  };
  ASSERT_TRUE(StartProgramWith());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(Flags() & row.bit, 0u);
    row.effect(false);
    for (const bool on : {true, false}) {
      RunGeneralPage([&](CPrefSheet*, CGeneralPrefsPage* page) {
        auto* box = qobject_cast<QAbstractButton*>(page->GetDlgItem(row.box));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        EXPECT_EQ(box->isChecked(), on);
      });
      EXPECT_EQ((Flags() & row.bit) != 0, on);
      row.effect(on);
      if (!on) continue;
      ASSERT_TRUE(pwtest::EndWithExitCommand(*this));
      ASSERT_TRUE(StartProgramWith());
      EXPECT_EQ((Flags() & row.bit) != 0, on) << "after the start";
      row.effect(on);
    }
  }
}

// A bad value typed on one page and OK pressed with Enter in its field, after changes on other
// pages: the page says why and the sheet stays open with nothing of any page taken, so that
// キャンセル then leaves everything as it was, in the run and after the next start.
TEST_F(PreferencesSweep, ABadValueOnOnePageTakesNothingFromTheOthers) {
  ASSERT_TRUE(StartProgramWith());
  uint32_t before[3] = {};
  GetPrefsFlags(&before[0], &before[1], &before[2]);
  const int countBefore = pwprofile::GetProfileInt(kPrefs, QStringLiteral("Recent File List Entries"), -99);
  const uint32_t changed = kPrefsTiffClipboard | kPrefsMetafileObjects | kPrefsAutoUpdate;
  bool stillOpen = false;
  const auto flagsNow = [] {
    uint32_t w[3] = {};
    GetPrefsFlags(&w[0], &w[1], &w[2]);
    return std::vector<uint32_t>{w[0], w[1], w[2]};
  };
  const std::vector<uint32_t> was = flagsNow();
  RunSheet([&](CPrefSheet* sheet) {
    CPropertyPage* general = ShowTab(sheet, kGeneralTab);
    ASSERT_NE(general, nullptr);
    ClickBox(general, kGeneralTiff);
    ClickBox(general, kGeneralMetafile);
    ClickBox(general, kGeneralBackup);
    TypeInto(qobject_cast<QLineEdit*>(general->GetDlgItem(kGeneralRecentCount)), QStringLiteral("3"), Qt::Key_Tab);
    CPropertyPage* chart = ShowTab(sheet, 1);
    ASSERT_NE(chart, nullptr);
    ClickBox(chart, kSlideAutoUpdate);
    CPropertyPage* data = ShowTab(sheet, 2);
    ASSERT_NE(data, nullptr);
    ClickBox(data, kDataPrefsCustom);
    boxes_.clear();
    TypeInto(qobject_cast<QLineEdit*>(data->GetDlgItem(kDataPrefsCustomStart)), QStringLiteral("2100"), Qt::Key_Return);
    stillOpen = sheet->GetSafeWidget() && sheet->GetSafeWidget()->isVisible();
    EXPECT_EQ(sheet->GetActivePage(), data);
    EXPECT_EQ(flagsNow(), was) << "no page is applied while one refuses";
  });
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(QString::fromStdString(boxes_[0]).indexOf(QStringLiteral("2100")), -1);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass ? "after the start" : "after Cancel");
    EXPECT_EQ(flagsNow(), was);
    EXPECT_EQ(flagsNow()[0] & changed, before[0] & changed);
    EXPECT_EQ(pwprofile::GetProfileInt(kPrefs, QStringLiteral("Recent File List Entries"), -99), countBefore);
    ASSERT_NE(app_->m_pRecentFileList, nullptr);
    EXPECT_EQ(app_->m_pRecentFileList->GetSize(), countBefore == -99 ? 5 : countBefore);
    if (pass == 0) {
      ASSERT_TRUE(pwtest::EndWithExitCommand(*this));
      ASSERT_TRUE(StartProgramWith());
    }
  }
}

// The chart page's defaults reach the charts made after its OK, and only those: the text size
// chosen in the text sheet and the major tick length typed in the tick sheet become a new
// gallery chart's default font and tick records; the sample's chart keeps its own.
class ChartDefaultsLive : public pwtest::GalleryChartLive {
 protected:
  // The chart's record read through the chart services, its status in status.
  void Record(int16_t chartId, int16_t id, int16_t sub, uint8_t* out, int32_t length, PWStatus* status) {
    CPWCanvas* canvas = Wnd()->GetCanvas();
    canvas->MakeCurrent(0);
    ASSERT_EQ(GetChartRequestServices().setCurrentChartOfCanvas(GetCanvasDocRecord(canvas), chartId), 0);
    *status = GetChartRecord(id, sub, 0, out, length);
  }
  // The chart ids of the page's chart objects.
  std::set<int16_t> ChartIds() {
    std::set<int16_t> ids;
    const ObjectListHeader* h = ObjectListHeaderOf(List());
    for (int16_t i = 0; h && i < h->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && IsChartObjectKind(int16_t(r->kind)) && r->chartId > 0)
        ids.insert(r->chartId);
    return ids;
  }
  static int32_t PrefsMajorTick() {
    Handle prefs = GetPrefsHandle();
    return prefs && *prefs ? pwbytes::GetI32LE(reinterpret_cast<const uint8_t*>(*prefs) + 624) : -1;
  }
};

TEST_F(ChartDefaultsLive, TheTextAndTicksChosenMakeTheNextChartsAndLeaveTheOldOnes) {
  ASSERT_TRUE(StartWithSample());
  int16_t oldChart = 0;
  ASSERT_GE(ChartObjectOfType(pwtest::kSampleBarType, &oldChart), 0);
  uint8_t oldFont[32] = {};
  PWStatus status = 0;
  Record(oldChart, kDefaultFontRecordId, 0, oldFont, sizeof oldFont, &status);
  ASSERT_LE(status, 0);
  TextStyle style{};
  GetDefaultTextStylePrefs(&style);
  const int8_t sizeBefore = style.size;
  const int32_t tickBefore = PrefsMajorTick();

  int8_t chosenSize = 0;
  bool texted = false, ticked = false, ran = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QLatin1String("CObjEditSheet")) {
      auto* sheet = static_cast<CObjEditSheet*>(r.dialog);
      auto* sizes = qobject_cast<QComboBox*>(sheet->m_fontsPage.GetDlgItem(CObjEditFonts::kIdSize));
      EXPECT_NE(sizes, nullptr);
      if (sizes) {
        sizes->setFocus();
        QTest::keyClick(sizes, Qt::Key_Down);
        pwtest::PumpUntilIdle();
        chosenSize = int8_t(sizes->currentText().toInt());
      }
      QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
      texted = true;
      return IDCANCEL;
    }
    if (r.name == QLatin1String("CAxisDialogPropSheet")) {
      auto* sheet = dynamic_cast<CAxisDialogPropSheet*>(static_cast<CDialog*>(r.dialog));
      CPropertyPage* page = sheet ? sheet->GetActivePage() : nullptr;
      auto* major = page ? qobject_cast<QLineEdit*>(page->GetDlgItem(CAxisAppearance::kIdMajor)) : nullptr;
      EXPECT_NE(major, nullptr);
      if (major) TypeInto(major, major->text() == u"0.2" ? QStringLiteral("0.3") : QStringLiteral("0.2"), Qt::Key_Tab);
      if (sheet) QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
      ticked = true;
      return IDCANCEL;
    }
    if (r.name != QLatin1String("CPrefSheet")) return IDCANCEL;
    auto* sheet = static_cast<CPrefSheet*>(r.dialog);
    QTest::mouseClick(sheet->GetTabStrip()->TabButton(1), Qt::LeftButton);
    CPropertyPage* chart = sheet->GetActivePage();
    EXPECT_TRUE(pwtest::PumpUntil([&] { return chart && chart->GetSafeWidget() && chart->GetSafeWidget()->isVisible(); }));
    if (chart) {
      QTest::mouseClick(chart->GetDlgItem(kSlideText), Qt::LeftButton);
      pwtest::PumpUntilIdle();
      QTest::mouseClick(chart->GetDlgItem(kSlideTicks), Qt::LeftButton);
      pwtest::PumpUntilIdle();
    }
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    ran = true;
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(QStringLiteral("編集"), kPreferencesCommand));
  modal_ = nullptr;
  ASSERT_TRUE(ran && texted && ticked);
  GetDefaultTextStylePrefs(&style);
  ASSERT_GT(chosenSize, 0);
  EXPECT_NE(chosenSize, sizeBefore);
  EXPECT_EQ(style.size, chosenSize);
  EXPECT_NE(PrefsMajorTick(), tickBefore);

  const std::set<int16_t> before = ChartIds();
  int16_t made = 0;
  ASSERT_GE(MakeOnThreeColumns(pwtest::kSampleBarType, &made), 0);
  std::set<int16_t> added = ChartIds();
  for (int16_t id : before) added.erase(id);
  ASSERT_EQ(added.size(), 1u) << "one new chart";
  const int16_t newChart = *added.begin();
  uint8_t font[32] = {};
  Record(newChart, kDefaultFontRecordId, 0, font, sizeof font, &status);
  EXPECT_LE(status, 0);
  EXPECT_EQ(int8_t(font[2]), chosenSize) << "the new chart's text size";
  uint8_t ticks[16] = {};
  for (int16_t axis = 1; axis <= 2; ++axis) {
    Record(newChart, -62, axis, ticks, sizeof ticks, &status);
    EXPECT_LE(status, 0);
    EXPECT_EQ(pwbytes::GetI32LE(ticks), PrefsMajorTick()) << "the new chart's major ticks, axis " << axis;
  }
  uint8_t oldAfter[32] = {};
  Record(oldChart, kDefaultFontRecordId, 0, oldAfter, sizeof oldAfter, &status);
  EXPECT_EQ(std::memcmp(oldAfter, oldFont, sizeof oldFont), 0) << "the sample's chart keeps its text";
}

}  // namespace
