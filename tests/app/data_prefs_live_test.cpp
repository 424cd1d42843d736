// The data page of the preferences sheet (編集 › 基本設定 › " データ ") in the program started as
// pw7 starts: the two-digit year window read from a scripted clock and the preferences record, a
// custom start typed and checked as the field is left, Apply and OK storing the window in the
// record and the international data manager, and the default cell format saved to the profile
// where the data window's own routine reads it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include <QAbstractButton>
#include <QComboBox>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "app/pref_sheet.h"
#include "core/core_vars.h"
#include "core/intl_data_mgr.h"
#include "grid/data_wind.h"
#include "platform/bytes.h"
#include "platform/clock/clock.h"
#include "platform/mfc/stacked_tabs.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "tests/app/started_program_menus.h"
#include "toolbox/memory.h"
#include "ui/dialogs/data_prefs_page.h"
#include "ui/dialogs/pref_cell_props.h"

namespace {

using pwtest::StartedProgramMenus;

const QString kEdit = QStringLiteral("編集");
constexpr UINT kPreferencesCommand = 32918;
constexpr int kDataTab = 2;
constexpr int kApplyId = 12321;

class DataPrefsLive : public StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    ASSERT_TRUE(StartWithSample());
    Handle prefs = GetPrefsHandle();
    ASSERT_TRUE(prefs && *prefs && pwml_GetHandleSize(prefs) >= 264);
    SetYear(2025);
    pwclock::InstallClock(&clock_);
    // No document template: the general page, shown first, has no missing template to ask about.
    pwprofile::WriteProfileString(QStringLiteral("Preferences"), QStringLiteral("DocumentTemplate"), QStringLiteral(""));
  }
  void TearDown() override {
    pwclock::InstallClock(nullptr);
    StartedProgramMenus::TearDown();
  }
  void SetYear(uint16_t year) { clock_.SetLocal(pwclock::LocalTime{year, 6, 1, 1, 9, 0, 0, 0}); }
  // The sheet opened from the edit menu on the data page; work runs while it is shown.
  void RunPage(const std::function<void(CPrefSheet*, CDataPrefsPage*)>& work) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("CPrefCellProps") && cellProps_) return cellProps_(r);
      if (r.name != QLatin1String("CPrefSheet")) return IDCANCEL;
      auto* sheet = static_cast<CPrefSheet*>(r.dialog);
      QTest::mouseClick(sheet->GetTabStrip()->TabButton(kDataTab), Qt::LeftButton);
      auto* page = dynamic_cast<CDataPrefsPage*>(sheet->GetActivePage());
      EXPECT_NE(page, nullptr);
      if (page) work(sheet, page);
      ran = true;
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(kEdit, kPreferencesCommand));
    modal_ = nullptr;
    ASSERT_TRUE(ran);
  }
  static QString Shown(CDataPrefsPage* page, int id) {
    QWidget* w = page->GetDlgItem(id);
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    return QString();
  }
  static void Click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  }
  // Types the start over the field's text and leaves the field with Tab.
  static void TypeStart(CDataPrefsPage* page, const QString& text, Qt::Key leaveWith = Qt::Key_Tab) {
    auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItem(kDataPrefsCustomStart));
    ASSERT_NE(edit, nullptr);
    Click(edit);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 30000));
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, leaveWith);
  }
  static void SetRecord(uint8_t custom, int16_t start) {
    Handle prefs = GetPrefsHandle();
    (*prefs)[kPrefsCustomYearFlag] = char(custom);
    pwbytes::PutU16LE(*prefs + kPrefsCustomYearStart, uint16_t(start));
  }
  static uint8_t CustomFlag() { return uint8_t((*GetPrefsHandle())[kPrefsCustomYearFlag]); }
  static int16_t CustomStart() { return pwbytes::GetI16LE(*GetPrefsHandle() + kPrefsCustomYearStart); }

  pwclock::ScriptedClock clock_;
  std::function<std::optional<int>(const pwui::ModalRequest&)> cellProps_;
};

// The automatic window runs from thirty years ahead of the year in the century, counted from 1900;
// a record in custom mode shows its own start, and with no record open the custom fields show the
// automatic window.
TEST_F(DataPrefsLive, TheYearWindowsComeFromTheClockAndTheRecord) {
  const struct {
    uint16_t year;
    bool record;
    uint8_t custom;
    int16_t start;
    const char* autoStart;
    const char* autoEnd;
    const char* customStart;
    const char* customEnd;
    int mode;
  } cases[] = {
      {2025, true, 0, -1, "1955", "2054", "1955", "2054", 0},
      {2075, true, 0, -1, "1905", "2004", "1905", "2004", 0},
      {2025, true, 1, 40, "1955", "2054", "1940", "2039", 1},
      {2025, false, 1, 40, "1955", "2054", "1955", "2054", 0},
  };
  for (const auto& c : cases) {
    SetYear(c.year);
    SetRecord(c.custom, c.start);
    // An empty record is one that cannot be opened.
    Handle empty = c.record ? nullptr : pwml_NewHandle(0);
    Handle kept = c.record ? nullptr : SetPrefsHandle(empty);
    QString shown[4];
    int mode = -1;
    bool startOn = false;
    RunPage([&](CPrefSheet*, CDataPrefsPage* page) {
      shown[0] = Shown(page, kDataPrefsAutoStart);
      shown[1] = Shown(page, kDataPrefsAutoEnd);
      shown[2] = Shown(page, kDataPrefsCustomStart);
      shown[3] = Shown(page, kDataPrefsCustomEnd);
      mode = page->IsDlgButtonChecked(kDataPrefsCustom) ? 1 : 0;
      startOn = page->IsDlgItemEnabled(kDataPrefsCustomStart);
    });
    if (!c.record) {
      SetPrefsHandle(kept);
      pwml_DisposeHandle(empty);
    }
    EXPECT_EQ(shown[0], QString::fromLatin1(c.autoStart)) << c.year;
    EXPECT_EQ(shown[1], QString::fromLatin1(c.autoEnd)) << c.year;
    EXPECT_EQ(shown[2], QString::fromLatin1(c.customStart)) << c.year << " " << c.record;
    EXPECT_EQ(shown[3], QString::fromLatin1(c.customEnd)) << c.year << " " << c.record;
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(startOn, c.mode == 1);
  }
}

// 1850 is refused with string 3482 and the year before comes back; 1960 sets the end to 2059,
// and OK stores the custom window in the record and the international data manager.
TEST_F(DataPrefsLive, ACustomStartIsCheckedAsTheFieldIsLeftAndOkStoresIt) {
  SetRecord(0, -1);
  QString afterBad, endAfterGood;
  bool closed = false;
  RunPage([&](CPrefSheet* sheet, CDataPrefsPage* page) {
    Click(page->GetDlgItem(kDataPrefsCustom));
    EXPECT_TRUE(page->IsDlgItemEnabled(kDataPrefsCustomStart));
    TypeStart(page, QStringLiteral("1850"));
    afterBad = Shown(page, kDataPrefsCustomStart);
    TypeStart(page, QStringLiteral("1960"));
    endAfterGood = Shown(page, kDataPrefsCustomEnd);
    QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
    closed = !sheet->GetSafeWidget() || !sheet->GetSafeWidget()->isVisible();
  });
  QString format = pwresources::LoadStringResource(3482).value_or(QString());
  ASSERT_FALSE(format.isEmpty());
  for (const char* n : {"1850", "1900", "1999"}) format.replace(format.indexOf("%d"), 2, QString::fromLatin1(n));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(QString::fromStdString(boxes_[0]), format);
  EXPECT_EQ(afterBad, QStringLiteral("1955")) << "the year before comes back";
  EXPECT_EQ(endAfterGood, QStringLiteral("2059"));
  EXPECT_TRUE(closed);
  EXPECT_EQ(CustomFlag(), 1);
  EXPECT_EQ(CustomStart(), 60);
  EXPECT_EQ(GetIntlDataMgr()->GetCenturyCutoff(), 60);
}

// OK pressed with Enter while a bad start is still in the field: the start never reaches the
// record, the message says why and the sheet stays open.
TEST_F(DataPrefsLive, EnterInTheFieldWithABadStartStoresNothing) {
  SetRecord(1, 40);
  GetIntlDataMgr()->SetCenturyCutoff(40);
  bool stillOpen = false;
  RunPage([&](CPrefSheet* sheet, CDataPrefsPage* page) {
    TypeStart(page, QStringLiteral("2100"), Qt::Key_Return);
    stillOpen = sheet->GetSafeWidget() && sheet->GetSafeWidget()->isVisible();
  });
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(QString::fromStdString(boxes_[0]).indexOf(QStringLiteral("2100")), -1);
  EXPECT_EQ(CustomFlag(), 1);
  EXPECT_EQ(CustomStart(), 40);
  EXPECT_EQ(GetIntlDataMgr()->GetCenturyCutoff(), 40);
}

// Apply in automatic mode stores 0 and hands -1 to the international data manager; the cell
// format the user chose is saved as a 172-byte image with zero references, and the data
// window's routine reads it back with the page's face.
TEST_F(DataPrefsLive, ApplyStoresTheAutomaticWindowAndTheCellDefaults) {
  SetRecord(1, 40);
  GetIntlDataMgr()->SetCenturyCutoff(40);
  cellProps_ = [](const pwui::ModalRequest& r) -> std::optional<int> {
    auto* dialog = static_cast<CPrefCellProps*>(r.dialog);
    EXPECT_EQ(dialog->GetTitle(), QStringLiteral("セルの書式"));
    dialog->GetValue().SetFontSize(20);
    dialog->GetValue().SetAlignment(2);
    return IDOK;
  };
  QString face;
  bool applyOn = false;
  RunPage([&](CPrefSheet* sheet, CDataPrefsPage* page) {
    face = QString::fromUtf16(page->GetCellDefaults().GetFontName());
    Click(page->GetDlgItem(kDataPrefsCellText));
    applyOn = sheet->GetButton(kApplyId)->isEnabled();
    Click(page->GetDlgItem(kDataPrefsAuto));
    EXPECT_FALSE(page->IsDlgItemEnabled(kDataPrefsCustomStart));
    QTest::mouseClick(sheet->GetButton(kApplyId), Qt::LeftButton);
  });
  EXPECT_TRUE(applyOn) << "the chosen format marks the page changed";
  EXPECT_EQ(CustomFlag(), 0);
  EXPECT_EQ(GetIntlDataMgr()->GetCenturyCutoff(), -1);

  QByteArray image;
  ASSERT_TRUE(pwprofile::GetProfileBinary(QStringLiteral("Preferences"), QStringLiteral("Cell Defaults"), &image));
  ASSERT_EQ(image.size(), kCellDefaultsImageSize);
  for (int offset : {32, 36, 152, 168})
    EXPECT_EQ(pwbytes::GetU32LE(image.constData() + offset), 0u) << offset;
  EXPECT_FALSE(face.isEmpty());
  EXPECT_EQ(pwprofile::GetProfileString(QStringLiteral("Preferences"), QStringLiteral("Font Name"), QString()), face);

  PWCellValue read;
  const CellDefaultsLoad load = LoadCellDefaults(&read, nullptr);
  EXPECT_TRUE(load.imageRead);
  EXPECT_FALSE(load.fontFromDefault);
  EXPECT_EQ(QString::fromUtf16(read.GetFontName()), face);
  EXPECT_EQ(read.GetFontSize(), 20);
  EXPECT_EQ(read.GetAlignment(), 2);
}

// The cell format dialog the data page's button opens: the sorted face list without vertical
// faces, a face not installed shown as the list's first, typed sizes checked as the field is
// left, the re-laid buttons, and Cancel leaving the page's format alone.
class PrefCellPropsLive : public DataPrefsLive {
 protected:
  static CPrefCellProps* Dialog(const pwui::ModalRequest& r) { return static_cast<CPrefCellProps*>(r.dialog); }
  static bool WaitForFonts(CPrefCellProps* d) {
    return QTest::qWaitFor([d] { return d->FontPage().FontCombo() && d->FontPage().FontCombo()->count() > 0; }, 30000);
  }
  static void TypeSize(CPrefCellProps* d, const QString& text) {
    QComboBox* sizes = d->FontPage().SizeCombo();
    sizes->lineEdit()->setFocus();
    sizes->lineEdit()->selectAll();
    QTest::keyClicks(sizes->lineEdit(), text);
    QTest::keyClick(sizes->lineEdit(), Qt::Key_Tab);
    QCoreApplication::processEvents();
  }
  static QStringList Texts(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
};

TEST_F(PrefCellPropsLive, AMissingFaceShowsTheFirstFontAndTypedSizesAreCheckedAndCancelKeepsTheValue) {
  bool opened = false;
  cellProps_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    CPrefCellProps* d = Dialog(r);
    opened = true;
    EXPECT_TRUE(WaitForFonts(d));
    QComboBox* font = d->FontPage().FontCombo();
    const QStringList faces = Texts(font);
    QStringList sorted = faces;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a < b; });
    EXPECT_EQ(faces, sorted);
    EXPECT_EQ(QSet<QString>(faces.begin(), faces.end()).size(), faces.size()) << "each face once";
    for (const QString& f : faces) EXPECT_FALSE(f.startsWith(QLatin1Char('@'))) << f.toStdString();
    EXPECT_EQ(font->currentIndex(), 0);
    EXPECT_EQ(font->currentText(), faces.value(0));
    QComboBox* script = d->FontPage().ScriptCombo();
    EXPECT_GE(script->currentIndex(), 0);
    if (script->currentIndex() >= 0) {
      EXPECT_EQ(script->currentData().toInt(), int(d->FontPage().CharFormat().bCharSet));
    }

    const LONG height = d->FontPage().CharFormat().yHeight;
    const QStringList sizes = Texts(d->FontPage().SizeCombo());
    TypeSize(d, QStringLiteral("7.5"));
    EXPECT_EQ(d->FontPage().CharFormat().yHeight, height);
    EXPECT_EQ(Texts(d->FontPage().SizeCombo()), sizes);
    TypeSize(d, QStringLiteral("127"));
    EXPECT_EQ(d->FontPage().CharFormat().yHeight, -127 * 20);
    const QStringList with127 = Texts(d->FontPage().SizeCombo());
    const int at = int(with127.indexOf(QStringLiteral("127")));
    EXPECT_GE(at, 1);
    EXPECT_EQ(d->FontPage().SizeCombo()->currentIndex(), at);
    for (int i = 1; i < with127.size(); ++i) EXPECT_LT(with127[i - 1].toInt(), with127[i].toInt());
    TypeSize(d, QStringLiteral("128"));
    EXPECT_EQ(d->FontPage().CharFormat().yHeight, -127 * 20);
    EXPECT_EQ(Texts(d->FontPage().SizeCombo()), with127);

    // 続行 sits where キャンセル was, キャンセル where Apply was, and Apply is gone.
    auto* ok = qobject_cast<QAbstractButton*>(d->GetDlgItem(IDOK));
    auto* cancel = d->GetDlgItem(IDCANCEL);
    EXPECT_EQ(ok->text(), QStringLiteral("続行"));
    EXPECT_FALSE(d->GetDlgItem(kPrefCellApplyId)->isVisible());
    EXPECT_LT(ok->x(), cancel->x());
    EXPECT_GT(ok->x(), 20);
    if (const QByteArray shot = qgetenv("PW_SHOT"); !shot.isEmpty()) d->GetSafeWidget()->grab().save(QString::fromLocal8Bit(shot));
    QTest::mouseClick(qobject_cast<QAbstractButton*>(cancel), Qt::LeftButton);
    return IDOK;  // the click's result stands
  };
  QString faceAfter;
  int16_t sizeAfter = 0;
  bool applyOn = true;
  RunPage([&](CPrefSheet* sheet, CDataPrefsPage* page) {
    page->GetCellDefaults().SetFontName(u"No Such Face Here");
    page->GetCellDefaults().SetFontSize(11);
    Click(page->GetDlgItem(kDataPrefsCellText));
    faceAfter = QString::fromUtf16(page->GetCellDefaults().GetFontName());
    sizeAfter = page->GetCellDefaults().GetFontSize();
    applyOn = sheet->GetButton(kApplyId)->isEnabled();
  });
  EXPECT_TRUE(opened);
  EXPECT_EQ(faceAfter, QStringLiteral("No Such Face Here"));
  EXPECT_EQ(sizeAfter, 11);
  EXPECT_FALSE(applyOn);
}

// A size typed and 続行 come back to the page, which marks itself changed.
TEST_F(PrefCellPropsLive, ContinueHandsTheEditedCopyToThePage) {
  int16_t written = 0;
  cellProps_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    CPrefCellProps* d = Dialog(r);
    EXPECT_TRUE(WaitForFonts(d));
    TypeSize(d, QStringLiteral("20"));
    QTest::mouseClick(qobject_cast<QAbstractButton*>(d->GetDlgItem(IDOK)), Qt::LeftButton);
    written = d->GetValue().GetFontSize();
    return IDCANCEL;  // the click's result stands
  };
  int16_t sizeAfter = 0;
  bool applyOn = false;
  RunPage([&](CPrefSheet* sheet, CDataPrefsPage* page) {
    page->GetCellDefaults().SetFontSize(11);
    Click(page->GetDlgItem(kDataPrefsCellText));
    sizeAfter = page->GetCellDefaults().GetFontSize();
    applyOn = sheet->GetButton(kApplyId)->isEnabled();
  });
  // The value keeps the font's height in the sample's logical units.
  EXPECT_NE(written, 11);
  EXPECT_NE(written, 0);
  EXPECT_EQ(sizeAfter, written);
  EXPECT_TRUE(applyOn);
}

}  // namespace
