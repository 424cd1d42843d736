// The header and footer sheet on a new document's view: its record read by offset, the example
// below the pages, the three pages worked with real clicks and keys, and OK or Cancel through the
// view's own command.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QApplication>

#include <cstring>
#include <functional>
#include <optional>

#include "core/font_services.h"
#include "model/doc_record.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_page_fixture.h"
#include "ui/dialogs/header_footer_record.h"
#include "ui/dialogs/header_footer_sheet.h"
#include "views/print_strategies.h"

namespace {

using Sheet = CHeaderFooterPropSheet;

class HeaderFooterSheetLive : public pwframetest::LivePageTest {
 protected:
  void SetUp() override {
    pwframetest::LivePageTest::SetUp();
    ASSERT_TRUE(OpenNew());
    Settle();
  }
  void TearDown() override {
    pwui::SetModalHook(nullptr);
    // An OK marks the document changed; closing it must not ask to save.
    if (doc_) doc_->SetModifiedFlag(FALSE);
    pwframetest::LivePageTest::TearDown();
  }
  Handle Info() { return pwbytes::FromSlot<char*>(DocRecordOf(doc_->GetDocRecord())->docInfo); }
  uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(*Info()); }
  // Opens the sheet from the view's command; body works it and answers (none: Cancel).
  void Run(const std::function<std::optional<int>(Sheet*)>& body) {
    ran_ = false;
    pwui::SetModalHook([this, body](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CHeaderFooterPropSheet")) return IDCANCEL;
      ran_ = true;
      auto* sheet = dynamic_cast<Sheet*>(static_cast<CDialog*>(r.dialog));
      if (!sheet) return IDCANCEL;
      std::optional<int> answer = body(sheet);
      return answer ? *answer : IDCANCEL;
    });
    view_->OnHeaderFooter();
    pwui::SetModalHook(nullptr);
    EXPECT_TRUE(ran_);
  }
  // Opens the sheet straight on a copy of the record, without the view.
  void RunAlone(const QString& title, const QString& path, int width, int height,
                const std::function<void(Sheet*)>& body) {
    pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (auto* sheet = dynamic_cast<Sheet*>(static_cast<CDialog*>(r.dialog))) body(sheet);
      return IDCANCEL;
    });
    Sheet sheet(Info(), title, path, width, height, QStringLiteral("ヘッダー/フッターのプロパティ"), nullptr);
    sheet.SetView(view_);
    sheet.DoModal();
    pwui::SetModalHook(nullptr);
  }
  static void ShowPage(Sheet* sheet, int index) {
    QTabBar* bar = sheet->GetTabControl()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    ASSERT_EQ(sheet->GetTabControl()->currentIndex(), index);
  }
  static QComboBox* Combo(CPropertyPage& page, int id) { return qobject_cast<QComboBox*>(page.GetDlgItem(id)); }
  static void Click(CPropertyPage& page, int id) {
    QWidget* w = page.GetDlgItem(id);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
  }
  // Chooses the item by keys from the list's top, as a person does.
  static void Choose(QComboBox* combo, int index) {
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), index);
  }
  static int Visible(Sheet* sheet) {
    int shown = -1, count = 0;
    for (int i = 0; i < 3; ++i)
      if (sheet->ExampleEdit(i) && sheet->ExampleEdit(i)->isVisible()) shown = i, ++count;
    return count == 1 ? shown : -count - 1;
  }
  static QString ExampleOf(Sheet* sheet) {
    const int i = Visible(sheet);
    return i >= 0 ? sheet->ExampleEdit(i)->toPlainText() : QString();
  }
  void SetFlags(uint32_t flags) { SetHFFlags(Bytes(), flags); }
  bool ran_ = false;
};

// The named fields against a record made for the new document.
TEST_F(HeaderFooterSheetLive, RecordFieldsByOffset) {
  ASSERT_GE(pwml_GetHandleSize(Info()), kHFRecordSize);
  const uint8_t* r = Bytes();
  EXPECT_EQ(kHFRecordSize, kDocInfoSize);
  EXPECT_EQ(HFFlags(r), 0x180141u);
  EXPECT_EQ(HFFlags(r), kHFBarePageNumber | kHFFlagFirstPage | kHFFlagFileTitle | kHFBottomRight | kHFFlagDatePrinted);
  EXPECT_EQ(r[kHFOffsetKind], 64);
  EXPECT_EQ(r[kHFOffsetAlignment], kHFAlignRight);
  EXPECT_EQ(HFFormatWord(r), 0xEE00);
  EXPECT_EQ(HFDateCode(r), kHFDateLocale);
  EXPECT_EQ(HFTimeCode(r), kHFTimeLocale);
  int16_t number = 0;
  std::memcpy(&number, r + kHFOffsetFontNumber, 2);
  char16_t name[256] = {};
  if (!GetFontNameForNumber(number, name)) GetFontNameForNumber(1, name);
  const QString face = QString::fromUtf16(reinterpret_cast<const char16_t*>(r + kHFOffsetFaceName));
  EXPECT_EQ(face, QString::fromUtf16(name).left(31));
  EXPECT_EQ(r[kHFOffsetFaceName + 2 * face.size()], 0);
  EXPECT_EQ(kHFOffsetFaceName + 2 * kHFFaceNameUnits, 624);
  EXPECT_EQ(kHFOffsetFontNumber, kHFTextStyle);
}

// The example: sample names for an unnamed document, the line order with 0x20, the Pg. form.
TEST_F(HeaderFooterSheetLive, ExampleLines) {
  struct Case {
    uint32_t flags;
    const char* shows;
  } cases[] = {
      {kHFFlagNoPageNumber | kHFFlagFilePath | kHFFlagNoDateTime | kHFBottomRight, "c:\\Files\\Document.pw6"},
      {kHFFlagNoPageNumber | kHFFlagFileTitle | kHFFlagNoDateTime | kHFTopLeft, "Document.pw6"},
      {kHFPgPageNumber | kHFFlagNoFile | kHFFlagNoDateTime | kHFTopLeft, "Pg. 1"},
      {kHFCountPageNumber | kHFFlagNoFile | kHFFlagNoDateTime | kHFTopLeft, "1/3ページ"},
  };
  for (const Case& c : cases) {
    SetFlags(c.flags);
    QString shown;
    RunAlone(QString(), QString(), 8 * 18432, 11 * 18432, [&](Sheet* s) { shown = ExampleOf(s); });
    EXPECT_EQ(shown.toStdString(), c.shows) << std::hex << c.flags;
  }
  // Page number last, no file, a date: the date line, then "1".
  SetFlags(kHFBarePageNumber | kHFFlagPageNumberLast | kHFFlagNoFile | kHFBottomCentre | kHFFlagDatePrinted);
  SetHFFormatWord(Bytes(), 0x0E00);
  QString shown;
  RunAlone(QString(), QString(), 8 * 18432, 11 * 18432, [&](Sheet* s) {
    shown = ExampleOf(s);
    EXPECT_EQ(Visible(s), 1);
  });
  const QStringList lines = shown.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 2) << shown.toStdString();
  EXPECT_FALSE(lines[0].isEmpty());
  EXPECT_NE(lines[0], QStringLiteral("1"));
  EXPECT_EQ(lines[1], QStringLiteral("1"));
}

// Position page: bottom right to top centre, then top right; one edit shows; the picture follows
// the paper.
TEST_F(HeaderFooterSheetLive, PositionCellsMoveTheExample) {
  RunAlone(QStringLiteral("Title"), QString(), 8 * 18432, 11 * 18432, [&](Sheet* s) {
    EXPECT_EQ(Visible(s), 2);
    ShowPage(s, 1);
    CHeaderFooterPositionPage& page = s->m_positionPage;
    ASSERT_TRUE(page.m_picture);
    EXPECT_GT(page.m_page.height(), page.m_page.width());
    const QPoint origin = page.m_picture->pos();
    QTest::mouseClick(page.m_picture, Qt::LeftButton, {}, page.m_cells[CHeaderFooterPositionPage::kTopCentre].center() - origin);
    uint8_t* r = s->GetHeaderFooterRecord();
    EXPECT_EQ(HFFlags(r) & kHFPositionMask, kHFTopCentre);
    EXPECT_EQ(r[kHFOffsetAlignment], kHFAlignCentre);
    EXPECT_EQ(Visible(s), 1);
    EXPECT_EQ(ExampleOf(s).split(QLatin1Char('\n')).value(1), QStringLiteral("Title"));
    QTest::mouseClick(page.m_picture, Qt::LeftButton, {}, page.m_cells[CHeaderFooterPositionPage::kTopRight].center() - origin);
    EXPECT_EQ(HFFlags(r) & kHFPositionMask, kHFTopRight);
    EXPECT_EQ(r[kHFOffsetAlignment], kHFAlignRight);
    EXPECT_EQ(Visible(s), 2);
    // A release off the cells changes nothing.
    QTest::mouseClick(page.m_picture, Qt::LeftButton, {}, QPoint(2, page.m_picture->height() / 2));
    EXPECT_EQ(HFFlags(r) & kHFPositionMask, kHFTopRight);
  });
  RunAlone(QString(), QString(), 11 * 18432, 8 * 18432, [&](Sheet* s) {
    ShowPage(s, 1);
    EXPECT_GT(s->m_positionPage.m_page.width(), s->m_positionPage.m_page.height());
  });
}

// Contents page: time codes open on their items; the date and time boxes store their codes.
TEST_F(HeaderFooterSheetLive, ContentsDateAndTimeCodes) {
  using P = CHeaderFooterContentsPage;
  for (auto [code, item] : {std::pair{5, "MM : SS"}, {1, "HH : MM"}, {2, "HH : MM : SS"}}) {
    SetHFFormatWord(Bytes(), uint16_t(0x0E00 | (code << 12)));
    QString selected;
    RunAlone(QString(), QString(), 8 * 18432, 11 * 18432,
             [&](Sheet* s) { selected = Combo(s->m_contentsPage, P::kIdTimeList)->currentText(); });
    EXPECT_EQ(selected.toStdString(), item);
  }
  SetHFFormatWord(Bytes(), 0xEE00);
  RunAlone(QString(), QString(), 8 * 18432, 11 * 18432, [&](Sheet* s) {
    P& page = s->m_contentsPage;
    uint8_t* r = s->GetHeaderFooterRecord();
    Click(page, P::kIdDateCheck);  // off, time on
    EXPECT_EQ(HFDateCode(r), 0);
    EXPECT_EQ(HFTimeCode(r), kHFTimeLocale);
    EXPECT_FALSE(HFFlags(r) & kHFFlagNoDateTime);
    EXPECT_FALSE(Combo(page, P::kIdDateList)->isEnabled());
    Click(page, P::kIdTimeCheck);  // both off
    EXPECT_EQ(HFTimeCode(r), 0);
    EXPECT_TRUE(HFFlags(r) & kHFFlagNoDateTime);
    Combo(page, P::kIdDateList)->setCurrentIndex(-1);
    Click(page, P::kIdDateCheck);  // on, nothing chosen
    EXPECT_EQ(HFDateCode(r), kHFDateLocale);
    EXPECT_FALSE(HFFlags(r) & kHFFlagNoDateTime);
    // Bit 15 and the low byte are kept.
    EXPECT_EQ((HFFormatWord(r) & 0x80FF), 0x8000);
    Choose(Combo(page, P::kIdDateList), 4);
    EXPECT_EQ(HFDateCode(r), 2);
    Choose(Combo(page, P::kIdPageList), 2);
    EXPECT_EQ(HFFlags(r) & kHFPageStyleBits, kHFPgPageNumber);
    EXPECT_TRUE(ExampleOf(s).startsWith(QStringLiteral("Pg. 1")));
    Click(page, P::kIdSaved);
    EXPECT_EQ(HFFlags(r) & 0x700000u, kHFFlagDateSaved);
  });
  // A date code of 15 opens with the box on and nothing chosen.
  SetHFFormatWord(Bytes(), 0x0F00);
  RunAlone(QString(), QString(), 8 * 18432, 11 * 18432, [&](Sheet* s) {
    EXPECT_TRUE(qobject_cast<QCheckBox*>(s->m_contentsPage.GetDlgItem(P::kIdDateCheck))->isChecked());
    EXPECT_EQ(Combo(s->m_contentsPage, P::kIdDateList)->currentIndex(), -1);
    EXPECT_FALSE(qobject_cast<QCheckBox*>(s->m_contentsPage.GetDlgItem(P::kIdTimeCheck))->isChecked());
  });
}

// Text page: styles replace each other, an odd size selects nothing, a shorter face is stored
// exactly, Alt+C opens the colour palette.
TEST_F(HeaderFooterSheetLive, TextPageStylesSizesAndFaces) {
  using X = CHeaderFooterTextPage;
  Bytes()[kHFOffsetSize] = 11;
  RunAlone(QString(), QString(), 8 * 18432, 11 * 18432, [&](Sheet* s) {
    ShowPage(s, 2);
    X& page = s->m_textPage;
    uint8_t* r = s->GetHeaderFooterRecord();
    EXPECT_EQ(Combo(page, X::kIdSizeList)->currentIndex(), -1);
    Choose(Combo(page, X::kIdStyleList), 1);
    EXPECT_EQ(r[kHFOffsetFace] & 3, 1);
    Choose(Combo(page, X::kIdStyleList), 2);
    EXPECT_EQ(r[kHFOffsetFace] & 3, 2);
    EXPECT_TRUE(s->ExampleLogFont().lfItalic);
    EXPECT_EQ(s->ExampleLogFont().lfWeight, 400);
    Choose(Combo(page, X::kIdSizeList), 3);
    EXPECT_EQ(r[kHFOffsetSize], 12);
    EXPECT_EQ(s->ExampleLogFont().lfHeight, 120);
    // The longest face, then the shortest: the stored name is the short one, zero-terminated.
    QComboBox* fonts = Combo(page, X::kIdFontList);
    ASSERT_GT(fonts->count(), 1);
    int longest = 0, shortest = 0;
    // Only faces with a font number keep their name (a face without one stores number 0).
    auto numbered = [&](int i) {
      const std::u16string name = fonts->itemText(i).toStdU16String();
      return GetFontNumberForName(name.c_str()) != 0 && fonts->itemText(i).size() < 31;
    };
    longest = shortest = -1;
    for (int i = 0; i < fonts->count(); ++i) {
      if (!numbered(i)) continue;
      if (longest < 0 || fonts->itemText(i).size() > fonts->itemText(longest).size()) longest = i;
      if (shortest < 0 || fonts->itemText(i).size() < fonts->itemText(shortest).size()) shortest = i;
    }
    ASSERT_GE(shortest, 0);
    ASSERT_NE(longest, shortest);
    Choose(fonts, longest);
    Choose(fonts, shortest);
    // The face goes into the record with the sheet's next command.
    QTest::mouseClick(s->ShowCheck(), Qt::LeftButton);
    const QString stored = QString::fromUtf16(reinterpret_cast<const char16_t*>(r + kHFOffsetFaceName));
    EXPECT_EQ(stored, fonts->itemText(shortest));
    // Alt+C: the button takes the focus and drops its palette.
    bool dropped = false, guardFired = false;
    CColorPalette& palette = page.ColorButton().Palette();
    QTimer poll, guard;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!palette.IsTracking()) return;
      poll.stop();
      dropped = page.ColorButton().Dropped() != 0;
      palette.Cancel();
    });
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      guardFired = true;
      poll.stop();
      palette.Cancel();
    });
    poll.start();
    guard.start(5000);
    QTest::keyClick(Combo(page, X::kIdSizeList), Qt::Key_C, Qt::AltModifier);
    guard.stop();
    poll.stop();
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(guardFired);
    EXPECT_TRUE(page.ColorButton().GetWidget()->hasFocus() || QApplication::focusWidget() == nullptr);
  });
  // The record was a copy: Cancel kept the document's bytes.
  EXPECT_EQ(Bytes()[kHFOffsetSize], 11);
}

// A chosen colour stores its index in the document's table and tints the example.
TEST_F(HeaderFooterSheetLive, ChosenColourStoresItsIndex) {
  COLORREF colour = 0;
  ASSERT_TRUE(HeaderFooterDocColor(view_, 3, &colour));
  RunAlone(QString(), QString(), 8 * 18432, 11 * 18432, [&](Sheet* s) {
    ShowPage(s, 2);
    EXPECT_EQ(s->m_textPage.OnColorChosen(WPARAM(&colour), CHeaderFooterTextPage::kIdColor), 0);
    const int index = s->GetHeaderFooterRecord()[kHFOffsetColorIndex];
    // The canvas's lookup answers an entry of that colour, or none (255) when the document has no
    // screen palette to look in; the example shows the chosen colour either way.
    COLORREF back = 0;
    if (index != 255) {
      ASSERT_TRUE(HeaderFooterDocColor(view_, index, &back)) << index;
      EXPECT_EQ(back, colour);
    }
    const QColor text = s->ExampleEdit(Visible(s))->palette().color(QPalette::Text);
    EXPECT_EQ(text, QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    EXPECT_TRUE(s->GetButton(int(kIdHelp))->isVisible());
  });
}

// The font list: one holder a family, no vertical faces, sorted by code units.
TEST(HeaderFooterFonts, OneHolderAFamilySorted) {
  CPWFontHolderList list;
  auto add = [&](const char16_t* face, uint8_t set) {
    ENUMLOGFONTEXW font{};
    for (int i = 0; face[i] && i < 31; ++i) font.elfLogFont.lfFaceName[i] = WCHAR(face[i]);
    NEWTEXTMETRICEXW metrics{};
    metrics.ntmTm.tmCharSet = set;
    EXPECT_EQ(EnumHeaderFooterFontProc(&font, &metrics, 4, reinterpret_cast<LPARAM>(&list)), 1);
  };
  add(u"arial", 0);
  add(u"Century", 0);
  add(u"Arial", 0);
  add(u"Arial", 128);
  add(u"@Arial", 128);
  SortFontList(list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->name, QStringLiteral("Arial"));
  EXPECT_EQ(list[1]->name, QStringLiteral("Century"));
  EXPECT_EQ(list[2]->name, QStringLiteral("arial"));
  EXPECT_EQ(list[0]->charSet, 0);
  FreeFontList(list);
}

// Through the view's command: Cancel after changes leaves the record, the print bit and the
// modified state; OK writes the copy back and the printed lines follow it.
TEST_F(HeaderFooterSheetLive, CancelKeepsAndOkWritesBack) {
  Handle record = doc_->GetDocRecord();
  reinterpret_cast<uint8_t&>((*record)[kDocHFSwitchByte]) &= uint8_t(~kDocHFSwitch);
  doc_->SetModifiedFlag(FALSE);
  std::array<uint8_t, kHFRecordSize> before{};
  std::memcpy(before.data(), Bytes(), kHFRecordSize);
  Run([&](Sheet* s) -> std::optional<int> {
    Click(s->m_contentsPage, CHeaderFooterContentsPage::kIdFileCheck);
    QTest::mouseClick(s->ShowCheck(), Qt::LeftButton);
    EXPECT_TRUE(s->GetPrintHeaderFooter());
    QTest::mouseClick(s->GetButton(IDCANCEL), Qt::LeftButton);
    return std::nullopt;
  });
  EXPECT_EQ(std::memcmp(before.data(), Bytes(), kHFRecordSize), 0);
  EXPECT_EQ(uint8_t((*doc_->GetDocRecord())[kDocHFSwitchByte]) & kDocHFSwitch, 0);
  EXPECT_FALSE(doc_->IsModified());
  Run([&](Sheet* s) -> std::optional<int> {
    Click(s->m_contentsPage, CHeaderFooterContentsPage::kIdFileCheck);
    QTest::mouseClick(s->ShowCheck(), Qt::LeftButton);
    QTest::mouseClick(s->GetButton(IDOK), Qt::LeftButton);
    return std::nullopt;
  });
  EXPECT_TRUE(HFFlags(Bytes()) & kHFFlagNoFile);
  EXPECT_NE(uint8_t((*doc_->GetDocRecord())[kDocHFSwitchByte]) & kDocHFSwitch, 0);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_GT(DocRecordOf(doc_->GetDocRecord())->pageSettings.headerHeight, 0);
}

}  // namespace
