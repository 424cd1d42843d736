// The colour book picker over two generated books, worked with real input through the modal
// hook: its start on the info's book and colour, OK only with both choices, the list following
// the chosen book, and what OK, Cancel and a typed book name give back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "tests/ui/colour/colour_books_fixture.h"
#include "tests/ui/colour/colour_fixture.h"
#include "ui/colour/color_book_picker.h"

namespace {

// Each test sets work_ and calls PickPantoneColor, whose modal dialog reaches the hook installed
// in SetUp. The hook waits for the window and runs work_ on the live picker; the test then checks
// the function's result and the info it was given. SetUp writes two books to the data folder and
// loads them first, because the picker's lists are filled from the loaded libraries. TearDown puts
// the previous hook back before the base class cleans up.
class ColorBookPickerTest : public pwcolortest::ColourTest {
 protected:
  void SetUp() override {
    ColourTest::SetUp();
    // The files must exist before the libraries are loaded, and the count of 2 confirms that both
    // were read.
    ASSERT_TRUE(pwcolortest::WriteTwoBooks(data_.path()));
    ASSERT_EQ(LoadSwatchLibraries(data_.path() + QStringLiteral("/Color Swatches")), 2);
    previous_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      // Any other dialog is cancelled at once, so an unexpected one cannot leave the test waiting.
      if (r.name != QLatin1String("CPantoneColorPicker")) return IDCANCEL;
      auto* picker = static_cast<CPantoneColorPicker*>(r.dialog);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(picker->GetDialogWidget()));
      return work_ ? work_(*picker) : IDCANCEL;
    });
  }
  void TearDown() override {
    pwui::SetModalHook(previous_);
    ColourTest::TearDown();
  }
  static QListWidget* List(CPantoneColorPicker& p) { return qobject_cast<QListWidget*>(p.GetDlgItem(kPickerColorList)); }
  static QComboBox* Books(CPantoneColorPicker& p) { return qobject_cast<QComboBox*>(p.GetDlgItem(kPickerBookList)); }
  static QPushButton* Ok(CPantoneColorPicker& p) { return qobject_cast<QPushButton*>(p.GetDlgItem(IDOK)); }
  static void ClickItem(CPantoneColorPicker& p, int row) {
    QListWidget* list = List(p);
    // The item's rectangle is in viewport coordinates, so the click has to go to the viewport and
    // not to the list widget.
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
  }

  std::function<int(CPantoneColorPicker&)> work_;
  pwui::ModalHook previous_;
};

TEST_F(ColorBookPickerTest, APlainColourOpensTheFirstBookUnchosenAndOKTakesTheClickedColour) {
  // These start with values opposite to the expected ones, so the checks fail if the picker never
  // opens.
  bool okAtStart = true, okAfterClick = false;
  int rows = 0, selected = 99;
  QStringList books;
  QString caption;
  work_ = [&](CPantoneColorPicker& p) {
    caption = p.GetDialogWidget()->windowTitle();
    rows = List(p)->count();
    selected = List(p)->currentRow();
    for (int i = 0; i < Books(p)->count(); ++i) books << Books(p)->itemText(i);
    okAtStart = Ok(p)->isEnabled();
    // Saves a picture of the dialog only when the environment variable names a file.
    if (const QString shot = qEnvironmentVariable("PW_PICKER_SHOT"); !shot.isEmpty())
      p.GetDialogWidget()->grab().save(shot);
    ClickItem(p, 4);
    okAfterClick = Ok(p)->isEnabled();
    QTest::mouseClick(Ok(p), Qt::LeftButton);
    return IDCANCEL;  // the click's answer stands
  };
  ColorBookInfo info{};
  ASSERT_EQ(PickPantoneColor(&info), 0);
  EXPECT_EQ(caption, QStringLiteral("色見本帳"));
  EXPECT_EQ(rows, 9) << "the registration colour and the book's eight";
  EXPECT_EQ(selected, -1);
  EXPECT_EQ(books, (QStringList{GetColorBookName(0), GetColorBookName(1)}));
  EXPECT_FALSE(okAtStart);
  EXPECT_TRUE(okAfterClick);
  // Colour numbers count from 1 while list rows count from 0, so the click on row 4 gives number
  // 5.
  EXPECT_EQ(info.number, 5);
  EXPECT_EQ(info.book, GetColorBookNumber(0));
  EXPECT_STREQ(info.name, "PW 103 C");
  // Multiplying by 257 widens an 8-bit part to 16 bits, with 255 reaching 65535; 90 becomes 23130.
  EXPECT_EQ(info.rgb.red, uint16_t(90 * 257));
  const char* bytes = reinterpret_cast<const char*>(&info.color);
  EXPECT_EQ(pwbytes::GetU16LE(bytes + 14), 0xF000);
  // Here the 16-bit part is scaled so that 65535 becomes 10000, and rounded: 23130 / 6.5535 is
  // about 3529.4, which gives 3529.
  EXPECT_EQ(info.color.red, int16_t(std::trunc(90 * 257 / 6.5535 + 0.5)));
}

TEST_F(ColorBookPickerTest, CancelKeepsTheInfoAndABookColourOpensOnItself) {
  ColorBookInfo info{};
  info.book = GetColorBookNumber(1);
  // Number 2 of the second book must open with row 1 selected.
  info.number = 2;
  std::strcpy(info.name, "kept");
  const ColorBookInfo before = info;
  int shownRows = 0, selected = -1, book = -1;
  work_ = [&](CPantoneColorPicker& p) {
    shownRows = List(p)->count();
    selected = List(p)->currentRow();
    book = Books(p)->currentIndex();
    // Another colour is chosen before Cancel, so an unchanged info shows that the choice was
    // really dropped.
    ClickItem(p, 0);
    QTest::mouseClick(qobject_cast<QPushButton*>(p.GetDlgItem(IDCANCEL)), Qt::LeftButton);
    // The hook answers OK on purpose; the result of -1 shows that the click on Cancel decides.
    return IDOK;
  };
  EXPECT_EQ(PickPantoneColor(&info), -1);
  EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
  EXPECT_EQ(book, 1);
  EXPECT_EQ(shownRows, 4);
  EXPECT_EQ(selected, 1);
}

TEST_F(ColorBookPickerTest, AnotherBookShrinksTheListAndClearsTheChoice) {
  int rowsAfter = 0, selectedAfter = 0;
  bool okAfter = true;
  work_ = [&](CPantoneColorPicker& p) {
    // Row 6 exists only in the first book, as the second has four rows, so the old choice cannot
    // simply be carried over.
    ClickItem(p, 6);
    QComboBox* books = Books(p);
    books->setFocus();
    QTest::keyClick(books, Qt::Key_Down);  // an editable drop-down steps its choice with the arrows
    // If the key did not move the list, the book is changed in code. setCurrentIndex does not emit
    // activated, the signal for a user's choice, so it is emitted by hand.
    if (books->currentIndex() != 1) {
      books->setCurrentIndex(1);
      Q_EMIT books->activated(1);
    }
    rowsAfter = List(p)->count();
    selectedAfter = List(p)->currentRow();
    okAfter = Ok(p)->isEnabled();
    return IDCANCEL;
  };
  ColorBookInfo info{};
  EXPECT_EQ(PickPantoneColor(&info), -1);
  EXPECT_EQ(rowsAfter, 4);
  EXPECT_EQ(selectedAfter, -1);
  EXPECT_FALSE(okAfter);
}

TEST_F(ColorBookPickerTest, ATypedBookNameKeepsOKDisabledAndAnswersCancelled) {
  bool okAfterTyping = true;
  work_ = [&](CPantoneColorPicker& p) {
    // A colour is chosen first, which would enable OK; only the typed name can then be what
    // disables it.
    ClickItem(p, 2);
    QLineEdit* edit = Books(p)->lineEdit();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Nothing"));
    okAfterTyping = Ok(p)->isEnabled();
    QTest::mouseClick(Ok(p), Qt::LeftButton);  // disabled: no effect
    return IDOK;
  };
  ColorBookInfo info{};
  // A colour other than black makes it visible if the parts were cleared on the way out.
  info.rgb = RGBColor{1, 2, 3};
  const ColorBookInfo before = info;
  EXPECT_EQ(PickPantoneColor(&info), -1);
  EXPECT_FALSE(okAfterTyping);
  EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0) << "the colour does not turn black";
}


// The registration colour keeps its stored name, which PostScript output carries, and is shown
// in Japanese; other names are shown as they are stored.
TEST(ShownColorName, TheRegistrationColourIsShownInJapanese) {
  // The translation needs the whole name to match: Registration 2 only begins with it and stays as
  // stored. An empty name stays empty.
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {{"Registration", "レジストレーション"},
               {"Registration 2", "Registration 2"},
               {"PANTONE 185 C", "PANTONE 185 C"},
               {"", ""}};
  for (const auto& c : cases) {
    char bytes[64] = {};
    // Copies at most 63 bytes into a zeroed buffer, so the name always ends with a null.
    std::strncpy(bytes, c.stored, sizeof bytes - 1);
    EXPECT_EQ(ShownColorName(bytes, 64), QString::fromUtf8(c.shown)) << c.stored;
  }
}

}  // namespace
