// The title and label page in an axis sheet whose requests the test fills: what it shows for each
// form, what typing, choosing and clicking store in the requests, what it refuses, and the dirt it
// hands the sheet in OnApply.
#include "ui/axis/axis_title_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/axis/axis_sheet.h"

namespace {

using P = CAxisTitleLabelPage;

QString U(const char* s) { return QString::fromUtf8(s); }

void PutTitle(uint8_t* place, const QString& text) {
  std::memset(place, 0, 128);
  for (int i = 0; i < text.size(); ++i) pwbytes::PutU16LE(place + 2 * i, text.at(i).unicode());
}
QString TitleAt(const uint8_t* place) {
  QString s;
  for (int i = 0; i < 64 && pwbytes::GetU16LE(place + 2 * i); ++i) s.append(QChar(pwbytes::GetU16LE(place + 2 * i)));
  return s;
}
QString Title(const ChartAttrRequest* r) { return TitleAt(r->recM42 + 40); }
QString LinkText(const ChartAttrRequest* r) { return TitleAt(r->axisDocBlock + 28); }
int16_t LinkKind(const ChartAttrRequest* r) { return pwbytes::GetI16LE(r->axisDocBlock + 8); }
uint32_t Flags98(const ChartAttrRequest* r) { return pwbytes::GetU32LE(r->recM98); }
int16_t Turn(const ChartAttrRequest* r, bool title) { return pwbytes::GetI16LE(r->recM98 + (title ? 4 : 6)); }
void PutDouble(uint8_t* at, double v) { std::memcpy(at, &v, 8); }

// Typed text a key event at a time, as a keyboard of any script gives it.
void KeyText(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
}

class AxisTitleLabelTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  CAxisDialogPropSheet& Sheet() { return *sheetPtr_; }
  P& Page() { return *pagePtr_; }
  void Reset() {
    pagePtr_.reset();
    sheetPtr_ = std::make_unique<CAxisDialogPropSheet>();
    pagePtr_ = std::make_unique<P>();
  }
  // A sheet of the kind over axis main and its twin, both titled and shown.
  void Prepare(int32_t kind, int16_t main, int16_t twin) {
    Sheet().SetAxisKind(kind);
    ChartAttrRequest* m = Sheet().GetPrimaryRequest();
    ChartAttrRequest* t = Sheet().GetSecondaryRequest();
    m->axis = main;
    t->axis = twin;
    PutTitle(m->recM42 + 40, U("主"));
    PutTitle(t->recM42 + 40, U("副"));
    pwbytes::PutU16LE(m->recM98 + 4, 1);
    pwbytes::PutU16LE(m->recM98 + 6, 1);
  }
  void Run(const std::function<void()>& work) {
    Sheet().AddPage(&Page());
    bool ran = false;
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      if (request.dialog != &Sheet()) return std::nullopt;
      ran = true;
      QWidget* w = Sheet().GetSafeWidget();
      w->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
      work();
      return IDCANCEL;
    });
    Sheet().DoModal();
    pwui::SetModalHook(nullptr);
    Sheet().RemovePage(0);
    EXPECT_TRUE(ran);
  }
  QWidget* W(int id) { return Page().GetDlgItem(id); }
  QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(W(id)); }
  QComboBox* List(int id) { return qobject_cast<QComboBox*>(W(id)); }
  bool Shown(int id) { return W(id) && W(id)->isVisible(); }
  bool Enabled(int id) { return W(id) && W(id)->isEnabled(); }
  void Click(int id) {
    QWidget* w = W(id);
    ASSERT_NE(w, nullptr) << id;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  // A list entry chosen in the list's open pop-up with the keys, so that only the entry taken
  // is a choice.
  void Choose(int id, const QString& text) {
    QComboBox* list = List(id);
    ASSERT_NE(list, nullptr) << id;
    const int wanted = list->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QWidget* popup = list->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
    int at = list->view()->currentIndex().row();
    for (; at < wanted; ++at) QTest::keyClick(popup, Qt::Key_Down);
    for (; at > wanted; --at) QTest::keyClick(popup, Qt::Key_Up);
    QTest::keyClick(popup, Qt::Key_Return);
    ASSERT_EQ(list->currentIndex(), wanted);
  }
  void Type(int id, const QString& text) {
    QLineEdit* edit = Edit(id);
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    KeyText(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  static QStringList Texts(QComboBox* list) {
    QStringList out;
    for (int i = 0; list && i < list->count(); ++i) out << list->itemText(i);
    return out;
  }

  std::unique_ptr<CAxisDialogPropSheet> sheetPtr_;
  std::unique_ptr<P> pagePtr_;
};

// Each form shows its controls: the side names by the axis, the label interval only on category
// axes, no selector for the single-axis kinds. A shown title without a text is hidden on opening,
// and nothing is flagged for it.
TEST_F(AxisTitleLabelTest, EachFormShowsItsControlsAndAnEmptyShownTitleIsHidden) {
  const struct {
    int32_t kind;
    int16_t main, twin;
    const char* nearSide;
    const char* farSide;
    bool interval, selector;
  } cases[] = {
      {1, 1, 2, "左", "右", false, true},
      {2, 3, 4, "下", "上", true, true},
      {4, 5, 6, "下", "上", false, true},
      {32, 3, 4, "下", "上", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Reset();
    Prepare(c.kind, c.main, c.twin);
    PutTitle(Sheet().GetPrimaryRequest()->recM42 + 40, QString());
    Run([&] {
      EXPECT_EQ(Texts(List(P::kIdTitlePlace)), (QStringList{U(c.nearSide), U(c.farSide), U("自動")}));
      EXPECT_EQ(Texts(List(P::kIdLabelPlace)), (QStringList{U(c.nearSide), U(c.farSide), U("自動")}));
      EXPECT_EQ(List(P::kIdTitlePlace)->itemData(1).toInt(), 0x1);
      EXPECT_EQ(List(P::kIdLabelPlace)->itemData(2).toInt(), 0x8);
      EXPECT_EQ(Texts(List(P::kIdTitleTurn)),
                (QStringList{U("0度"), U("90度"), U("180度"), U("270度"), U("自動"), U("その他")}));
      EXPECT_EQ(Shown(P::kIdInterval), c.interval);
      EXPECT_EQ(Shown(P::kIdIntervalNoun), c.interval);
      EXPECT_EQ(Shown(P::kIdSelector), c.selector);
      EXPECT_EQ(Shown(P::kIdFrame), c.selector);
      EXPECT_FALSE(Shown(P::kIdShowSecondary));
      EXPECT_FALSE(Shown(P::kIdExtra));
      EXPECT_FALSE(Shown(P::kIdTitleFollows));
      EXPECT_NE(dynamic_cast<CMBCSEdit*>(W(P::kIdTitleText)), nullptr) << "the title field carries the filter";
      EXPECT_TRUE(Page().TitleEdit() && Page().TitleEdit()->IsInstalled()) << "attached when the page was made";
      EXPECT_TRUE(Flags98(Sheet().GetPrimaryRequest()) & P::kTitleHidden);
      EXPECT_FALSE(Page().IsDlgButtonChecked(P::kIdShowTitle));
      EXPECT_FALSE(Enabled(P::kIdTitleText)) << "a hidden title's text is not edited";
      EXPECT_FALSE(Enabled(P::kIdCell));
      QTest::mouseClick(Sheet().GetButton(ID_APPLY_NOW), Qt::LeftButton);
    });
    EXPECT_EQ(*Sheet().GetDirtFlags(c.main), 0u);
    EXPECT_EQ(*Sheet().GetDirtFlags(c.twin), 0u);
  }
}

// A title linked to a cell shows the cell; the first key typed empties the cell box and leaving
// the field stores the text as the link's own, in the kind of the axis. A cleared title has no
// link; a title longer than 63 characters keeps 63.
TEST_F(AxisTitleLabelTest, ATypedTitleLeavesItsCellAndAClearedOneHasNoLink) {
  const struct {
    int16_t main;
    int16_t typedKind;
  } cases[] = {{1, 7}, {3, 6}, {5, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.main);
    Reset();
    Prepare(1, c.main, int16_t(c.main + 1));
    ChartAttrRequest* m = Sheet().GetPrimaryRequest();
    pwbytes::PutU16LE(m->axisDocBlock + 8, 3);
    pwbytes::PutU32LE(m->axisDocBlock + 12, 3);  // row
    pwbytes::PutU32LE(m->axisDocBlock + 16, 2);  // column
    PutTitle(m->axisDocBlock + 28, U("主"));
    Run([&] {
      EXPECT_EQ(Page().GetDlgItemText(P::kIdCell), U("B:3"));
      EXPECT_EQ(Page().TitleEdit()->text(), U("主"));
      QLineEdit* edit = Edit(P::kIdTitleText);
      QTest::mouseClick(edit, Qt::LeftButton);
      QTest::keyClick(edit, Qt::Key_End);
      KeyText(edit, U("売上"));
      EXPECT_TRUE(Page().GetDlgItemText(P::kIdCell).isEmpty()) << "the first key breaks the link";
      EXPECT_EQ(Page().PrivateMask(0), 0xC00u);
      EXPECT_EQ(Title(m), U("主")) << "stored when the field is left";
      QTest::keyClick(edit, Qt::Key_Tab);
      EXPECT_EQ(Title(m), U("主売上"));
      EXPECT_EQ(LinkText(m), U("主売上"));
      EXPECT_EQ(LinkKind(m), c.typedKind);
      EXPECT_EQ(pwbytes::GetI32LE(m->axisDocBlock + 12), 3) << "the cell itself is left as it was";

      const QString longTitle = QString(70, QChar(u'あ'));
      Type(P::kIdTitleText, longTitle);
      EXPECT_EQ(Title(m), longTitle.left(63));
      EXPECT_EQ(LinkText(m), longTitle.left(63));

      QTest::mouseClick(edit, Qt::LeftButton);
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Backspace);
      QTest::keyClick(edit, Qt::Key_Tab);
      EXPECT_EQ(Title(m), QString());
      EXPECT_EQ(LinkKind(m), 0);
      QTest::mouseClick(Sheet().GetButton(ID_APPLY_NOW), Qt::LeftButton);
    });
    EXPECT_EQ(*Sheet().GetDirtFlags(c.main), 0xC00u);
    EXPECT_EQ(*Sheet().GetDirtFlags(int16_t(c.main + 1)), 0u);
  }
}

// The secondary axis: its title has no cell (the cell box and hint go) and no link is written;
// while the axis is not shown the title and labels cannot be changed; showing it shows its title.
TEST_F(AxisTitleLabelTest, TheSecondaryAxisTitleHasNoCellAndWaitsForTheAxisToBeShown) {
  Prepare(1, 1, 2);
  ChartAttrRequest* t = Sheet().GetSecondaryRequest();
  pwbytes::PutU16LE(t->axisDocBlock + 8, 3);
  Run([&] {
    EXPECT_TRUE(Shown(P::kIdCell));
    Choose(P::kIdSelector, U("2次"));
    EXPECT_TRUE(Sheet().IsPrimaryAxisSelected()) << "the sheet hears of it when the page is left";
    EXPECT_TRUE(Shown(P::kIdShowSecondary));
    for (int id : {P::kIdCell, P::kIdCellLabel, P::kIdHint}) EXPECT_FALSE(Shown(id)) << id;
    for (int id : {P::kIdShowTitle, P::kIdTitleText, P::kIdShowLabels, P::kIdLabelTurn}) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(Page().TitleEdit()->text(), U("副"));
    Click(P::kIdShowSecondary);
    EXPECT_EQ(pwbytes::GetU32LE(Sheet().GetPrimaryRequest()->rec108) & 0x1u, 0x1u);
    for (int id : {P::kIdShowTitle, P::kIdTitleText, P::kIdShowLabels, P::kIdLabelTurn}) EXPECT_TRUE(Enabled(id)) << id;
    Type(P::kIdTitleText, U("右軸"));
    EXPECT_EQ(Title(t), U("右軸"));
    EXPECT_EQ(LinkKind(t), 3) << "no link on the secondary axis";
    EXPECT_EQ(Page().PrivateMask(1), 0x1401u);
    EXPECT_EQ(Page().PrivateMask(0), 0x4u);
    QTest::mouseClick(Sheet().GetButton(ID_APPLY_NOW), Qt::LeftButton);
  });
  EXPECT_EQ(*Sheet().GetDirtFlags(1), 0x4u);
  EXPECT_EQ(*Sheet().GetDirtFlags(2), 0x1401u);
}

// Rotations: "その他" starts from the right angle shown and stores its code at once, a right angle
// typed becomes its own entry, "自動" clears the adjustments, an angle out of 0 to 359 is refused.
// The title's group and the labels' group work alike.
TEST_F(AxisTitleLabelTest, RotationsStoreTheirCodesAndABadAngleIsRefused) {
  const struct {
    bool title;
    int list, angle, trioLabel, adjustAt;
  } groups[] = {{true, P::kIdTitleTurn, P::kIdTitleAngle, P::kIdTitleAngleLabel, 8},
                {false, P::kIdLabelTurn, P::kIdLabelAngle, P::kIdLabelAngleLabel, 16}};
  Prepare(1, 1, 2);
  ChartAttrRequest* m = Sheet().GetPrimaryRequest();
  pwbytes::PutU16LE(m->recM98 + 4, 2);
  pwbytes::PutU16LE(m->recM98 + 6, 2);
  for (int at : {8, 12, 16, 20}) pwbytes::PutU32LE(m->recM98 + at, 77);
  pwui::RecordingSink sink;
  Run([&] {
    for (const auto& g : groups) {
      SCOPED_TRACE(g.title ? "title" : "labels");
      EXPECT_EQ(List(g.list)->currentText(), U("90度"));
      EXPECT_FALSE(Enabled(g.angle));
      Choose(g.list, U("その他"));
      EXPECT_EQ(Page().GetDlgItemText(g.angle), U("90"));
      EXPECT_EQ(Turn(m, g.title), 190);
      EXPECT_TRUE(Enabled(g.angle));
      EXPECT_TRUE(Enabled(g.trioLabel));
      // Chosen again, from code 190.
      Choose(g.list, U("0度"));
      Choose(g.list, U("その他"));
      EXPECT_EQ(Page().GetDlgItemText(g.angle), U("0"));
      Choose(g.list, U("180度"));
      Choose(g.list, U("その他"));
      EXPECT_EQ(Page().GetDlgItemText(g.angle), U("180"));
      EXPECT_EQ(Turn(m, g.title), 280);
      Type(g.angle, U("45"));
      EXPECT_EQ(Turn(m, g.title), 145);
      EXPECT_EQ(List(g.list)->currentText(), U("その他"));
      sink.boxes.clear();
      Type(g.angle, U("400"));
      ASSERT_EQ(sink.boxes.size(), 1u);
      EXPECT_EQ(sink.boxes[0].text, U("回転の角度が無効です。0 ～ 359 の値を使ってください。"));
      EXPECT_EQ(Turn(m, g.title), 145) << "a refused angle stores nothing";
      EXPECT_EQ(QApplication::focusWidget(), W(g.angle)) << "the field keeps the focus";
      Type(g.angle, U("270"));
      EXPECT_EQ(Turn(m, g.title), 4);
      EXPECT_EQ(List(g.list)->currentText(), U("270度"));
      EXPECT_FALSE(Enabled(g.angle));
      EXPECT_EQ(pwbytes::GetU32LE(m->recM98 + g.adjustAt), 77u);
      Choose(g.list, U("自動"));
      EXPECT_EQ(Turn(m, g.title), 5);
      EXPECT_EQ(pwbytes::GetU32LE(m->recM98 + g.adjustAt), 0u);
      EXPECT_EQ(pwbytes::GetU32LE(m->recM98 + g.adjustAt + 4), 0u);
    }
    EXPECT_EQ(sink.boxes.size(), 1u) << "one refusal for each group";
  });
}

// A title typed and the sheet ended with the Enter key, the field never left: OK still takes it.
TEST_F(AxisTitleLabelTest, ATitleTypedAndEnteredIsTakenByOk) {
  Prepare(1, 1, 2);
  ChartAttrRequest* m = Sheet().GetPrimaryRequest();
  intptr_t ended = 0;
  Run([&] {
    QLineEdit* edit = Edit(P::kIdTitleText);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    KeyText(edit, U("新しい表題"));
    QTest::keyClick(edit, Qt::Key_Return);
    ended = Sheet().GetSafeWidget() && Sheet().GetSafeWidget()->isVisible() ? 0 : 1;
  });
  EXPECT_EQ(ended, 1) << "Enter ended the sheet";
  EXPECT_EQ(Title(m), U("新しい表題"));
  EXPECT_EQ(LinkKind(m), 7);
  EXPECT_EQ(*Sheet().GetDirtFlags(1), 0xC00u);
}

// An angle stepped with the arrows, its field never focused, is taken when the page is left (here
// by Apply), as a typed one is when its field is.
TEST_F(AxisTitleLabelTest, AnAngleSteppedWithTheArrowsIsTakenWhenThePageIsLeft) {
  Prepare(1, 1, 2);
  ChartAttrRequest* m = Sheet().GetPrimaryRequest();
  pwbytes::PutU16LE(m->recM98 + 4, 2);
  Run([&] {
    Choose(P::kIdTitleTurn, U("その他"));
    EXPECT_EQ(Turn(m, true), 190);
    QWidget* spin = W(P::kIdTitleAngleSpin);
    ASSERT_TRUE(spin && spin->isEnabled());
    for (int i = 0; i < 2; ++i) QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() / 2, 1));
    EXPECT_EQ(Page().GetDlgItemText(P::kIdTitleAngle), U("92"));
    EXPECT_EQ(Turn(m, true), 190) << "not yet";
    QTest::mouseClick(Sheet().GetButton(ID_APPLY_NOW), Qt::LeftButton);
    EXPECT_EQ(Turn(m, true), 192);
  });
  EXPECT_EQ(*Sheet().GetDirtFlags(1), 0x1000u);
}

// Positions and showing: the list's data goes into the position bits, the show boxes set the
// hidden bits, each flagged as the places group.
TEST_F(AxisTitleLabelTest, PositionsAndShowBoxesSetTheirBits) {
  Prepare(1, 1, 2);
  ChartAttrRequest* m = Sheet().GetPrimaryRequest();
  pwbytes::PutU32LE(m->recM98, P::kTitleAuto | P::kLabelsFar);
  Run([&] {
    EXPECT_EQ(List(P::kIdTitlePlace)->currentText(), U("自動"));
    EXPECT_EQ(List(P::kIdLabelPlace)->currentText(), U("右"));
    Choose(P::kIdTitlePlace, U("右"));
    EXPECT_EQ(Flags98(m), P::kTitleFar | P::kLabelsFar);
    Choose(P::kIdLabelPlace, U("自動"));
    EXPECT_EQ(Flags98(m), P::kTitleFar | P::kLabelsAuto);
    Click(P::kIdShowLabels);
    EXPECT_EQ(Flags98(m), P::kTitleFar | P::kLabelsAuto | P::kLabelsHidden);
    EXPECT_FALSE(Enabled(P::kIdLabelTurn));
    EXPECT_TRUE(Enabled(P::kIdTitleTurn));
    Click(P::kIdShowTitle);
    EXPECT_TRUE(Flags98(m) & P::kTitleHidden);
    EXPECT_FALSE(Enabled(P::kIdTitleText));
    EXPECT_EQ(Page().PrivateMask(0), 0x1000u);
    QTest::mouseClick(Sheet().GetButton(ID_APPLY_NOW), Qt::LeftButton);
  });
  EXPECT_EQ(*Sheet().GetDirtFlags(1), 0x1000u);
}

// The label interval of a category axis runs from 1 to the axis's larger end: a value beyond is
// refused naming both numbers and the field goes back to 1; the arrows stop at the ends.
TEST_F(AxisTitleLabelTest, TheLabelIntervalStaysWithinTheCategories) {
  Prepare(2, 3, 4);
  ChartAttrRequest* m = Sheet().GetPrimaryRequest();
  PutDouble(m->axisRec + 40, 12);
  PutDouble(m->axisRec + 56, 1);
  pwbytes::PutU16LE(m->axisRec + 146, 1);
  pwui::RecordingSink sink;
  Run([&] {
    EXPECT_EQ(Page().GetDlgItemText(P::kIdInterval), U("1"));
    EXPECT_EQ(Page().GetDlgItemText(P::kIdIntervalNoun), U("ラベル"));
    Type(P::kIdInterval, U("13"));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, U("カテゴリラベルの間隔 13 が無効です。\n\n1～ 12 の値を使ってください。"));
    EXPECT_EQ(Page().GetDlgItemText(P::kIdInterval), U("1"));
    EXPECT_EQ(pwbytes::GetI16LE(m->axisRec + 146), 1);
    Type(P::kIdInterval, U("12"));
    EXPECT_EQ(pwbytes::GetI16LE(m->axisRec + 146), 12);
    QWidget* spin = W(P::kIdIntervalSpin);
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() / 2, 1));
    EXPECT_EQ(pwbytes::GetI16LE(m->axisRec + 146), 12) << "not past the last category";
    Type(P::kIdInterval, U("1"));
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() / 2, spin->height() - 2));
    EXPECT_EQ(pwbytes::GetI16LE(m->axisRec + 146), 1) << "not below 1";
    QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() / 2, 1));
    EXPECT_EQ(pwbytes::GetI16LE(m->axisRec + 146), 2);
    EXPECT_EQ(Page().GetDlgItemText(P::kIdInterval), U("2"));
    EXPECT_EQ(Page().PrivateMask(0), 0x1u);
    EXPECT_EQ(sink.boxes.size(), 1u);
  });
}

// The ternary form: the selector names the triangle's sides by the chart's orientation, an entry
// chosen loads its axis and makes it the sheet's, the alignment boxes and the title position go
// into record 132, and OnApply flags the fixed groups of all three axes.
TEST_F(AxisTitleLabelTest, TheTernaryFormNamesTheSidesAndFlagsAllThreeAxes) {
  const struct {
    int16_t orientation;
    QStringList sides;
  } orientations[] = {
      {1, {U("左"), U("右"), U("下")}}, {2, {U("下"), U("左"), U("右")}}, {3, {U("右"), U("下"), U("左")}},
      {4, {U("下"), U("右"), U("左")}}, {5, {U("右"), U("左"), U("下")}}, {6, {U("左"), U("下"), U("右")}},
      {7, {}},
  };
  for (const auto& o : orientations) {
    SCOPED_TRACE(o.orientation);
    Reset();
    Prepare(20, 1, 3);
    ChartAttrRequest* cross = Sheet().GetCrossingRequest();
    cross->axis = 5;
    PutTitle(cross->recM42 + 40, U("第三"));
    pwbytes::PutU16LE(Sheet().GetPrimaryRequest()->rec132, uint16_t(o.orientation));
    Sheet().SetTernaryAxis(1);
    Run([&] {
      EXPECT_TRUE(Page().IsTernaryForm());
      EXPECT_EQ(Texts(List(P::kIdSelector)), o.sides);
      if (o.sides.isEmpty()) return;
      EXPECT_EQ(List(P::kIdSelector)->currentIndex(), 1);
      EXPECT_EQ(Page().TitleEdit()->text(), U("主"));
      EXPECT_EQ(Texts(List(P::kIdTitlePlace)), (QStringList{U("横"), U("ポイント上")}));
      EXPECT_EQ(Texts(List(P::kIdTitleTurn)), (QStringList{U("0度"), U("90度"), U("180度"), U("270度"), U("自動")}));
      for (int id : {P::kIdTitleAngle, P::kIdLabelAngle, P::kIdLabelPlace, P::kIdInterval}) EXPECT_FALSE(Shown(id)) << id;
      for (int id : {P::kIdTitleFollows, P::kIdLabelsFollow}) EXPECT_TRUE(Shown(id)) << id;
      Choose(P::kIdSelector, o.sides[0]);
      EXPECT_EQ(Sheet().GetTernaryAxis(), 5);
      EXPECT_EQ(Page().TitleEdit()->text(), U("第三"));
      Type(P::kIdTitleText, U("成分A"));
      EXPECT_EQ(Title(cross), U("成分A"));
      EXPECT_EQ(LinkKind(cross), 8);
      const uint8_t* rec132 = Sheet().GetPrimaryRequest()->rec132 + 4;
      Click(P::kIdTitleFollows);
      EXPECT_EQ(pwbytes::GetU32LE(rec132), 0x4u);
      EXPECT_FALSE(Enabled(P::kIdTitleTurn)) << "a title along the axis has no rotation";
      Click(P::kIdLabelsFollow);
      EXPECT_EQ(pwbytes::GetU32LE(rec132), 0x6u);
      EXPECT_FALSE(Enabled(P::kIdLabelTurn));
      Choose(P::kIdTitlePlace, U("ポイント上"));
      EXPECT_EQ(pwbytes::GetU32LE(rec132), 0xEu);
      QTest::mouseClick(Sheet().GetButton(ID_APPLY_NOW), Qt::LeftButton);
    });
    if (o.sides.isEmpty()) continue;
    EXPECT_EQ(*Sheet().GetDirtFlags(1), 0x21C00u);
    EXPECT_EQ(*Sheet().GetDirtFlags(3), 0x1C00u);
    EXPECT_EQ(*Sheet().GetDirtFlags(5), 0x1C00u);
  }
}

// The ternary form: every side's title has its own link, the main axis's (the selector's second
// entry) too: a typed title empties the cell box and writes the link's kind and text, so that the
// next rebuild does not put the cell's text back.
TEST_F(AxisTitleLabelTest, ATernaryTitleTypedOnAnySideLeavesItsCell) {
  const struct {
    int entry;
    int16_t axis;
    int16_t typedKind;
  } cases[] = {{1, 1, 7}, {2, 3, 6}, {0, 5, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    Reset();
    Prepare(20, 1, 3);
    Sheet().GetCrossingRequest()->axis = 5;
    pwbytes::PutU16LE(Sheet().GetPrimaryRequest()->rec132, 1);
    ChartAttrRequest* r = c.axis == 1 ? Sheet().GetPrimaryRequest()
                          : c.axis == 3 ? Sheet().GetSecondaryRequest()
                                        : Sheet().GetCrossingRequest();
    pwbytes::PutU16LE(r->axisDocBlock + 8, 3);
    pwbytes::PutU32LE(r->axisDocBlock + 12, 4);  // row
    pwbytes::PutU32LE(r->axisDocBlock + 16, 3);  // column
    PutTitle(r->axisDocBlock + 28, U("セル"));
    PutTitle(r->recM42 + 40, U("セル"));
    Sheet().SetTernaryAxis(c.axis);
    Run([&] {
      ASSERT_EQ(List(P::kIdSelector)->currentIndex(), c.entry);
      EXPECT_EQ(Page().GetDlgItemText(P::kIdCell), U("C:4"));
      QLineEdit* edit = Edit(P::kIdTitleText);
      QTest::mouseClick(edit, Qt::LeftButton);
      edit->selectAll();
      KeyText(edit, U("成分"));
      EXPECT_TRUE(Page().GetDlgItemText(P::kIdCell).isEmpty());
      QTest::keyClick(edit, Qt::Key_Tab);
      EXPECT_EQ(Title(r), U("成分"));
      EXPECT_EQ(LinkText(r), U("成分"));
      EXPECT_EQ(LinkKind(r), c.typedKind);
    });
  }
}

}  // namespace
