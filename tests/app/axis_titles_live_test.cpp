// The axis titles dialog in the program started as pw7 starts: the gallery's "軸の表題の設定" box
// ticked, the titles typed into the dialog and OK give the new chart its titles on the page, and
// they come back with the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QCheckBox>
#include <QImage>
#include <QPixmap>
#include <QLineEdit>
#include <QMainWindow>
#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTabWidget>
#include <QTemporaryDir>

#include "app/child_frame.h"
#include "app/pw_app.h"
#include "core/commands.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "grid/grid_ctl.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/chart_text_record.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/file_dialog.h"
#include "platform/profile/profile.h"
#include "tests/app/gallery_chart_live.h"
#include "ui/axis/axis_sheet.h"
#include "ui/axis/axis_title_label.h"
#include "ui/dialogs/axis_titles_dlg.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "ui/wizard/chart_finish.h"
#include "draw/page_coords.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_chart_menu.h"
#include "views/pw_view.h"
#include "tests/support/mouse_drag.h"

namespace {

class AxisTitlesLive : public pwtest::GalleryChartLive {
 protected:
  struct TitleObject {
    QString text;
    int16_t axis;  // the sub-key of the title's element
    LRect bounds;
  };
  // The newest chart on the page's own object list.
  Handle NewestChartList() {
    int16_t newestIndex = -1, newestChart = 0;
    if (const ObjectListHeader* h = ObjectListHeaderOf(List()))
      for (int16_t i = 0, n = h->capacity; i < n; ++i)
        if (const ObjectRecord* r = ObjectRecordAt(List(), i);
            r && r->kind == kKindChart && (newestIndex < 0 || r->chartId > newestChart))
          newestIndex = i, newestChart = r->chartId;
    const ObjectRecord* newest = newestIndex >= 0 ? ObjectRecordAt(List(), newestIndex) : nullptr;
    return newest ? pwbytes::FromSlot<char*>(newest->data) : nullptr;
  }
  // The newest chart's bounds on the page.
  LRect ChartBounds() {
    LRect bounds{};
    int16_t newestChart = 0;
    if (const ObjectListHeader* h = ObjectListHeaderOf(List()))
      for (int16_t i = 0, n = h->capacity; i < n; ++i)
        if (const ObjectRecord* r = ObjectRecordAt(List(), i); r && r->kind == kKindChart && r->chartId > newestChart)
          newestChart = r->chartId, bounds = r->bounds;
    return bounds;
  }
  // The axis title objects of the newest chart on the page (its chart object's sub-list).
  std::vector<TitleObject> Titles() {
    std::vector<TitleObject> titles;
    Handle sub = NewestChartList();
    const ObjectListHeader* sh = ObjectListHeaderOf(sub);
    const int16_t count = sh ? sh->capacity : 0;
    for (int16_t i = 0; i < count; ++i) {
      // A copy: reading the text allocates, and the list may move.
      const ObjectRecord* at = ObjectRecordAt(sub, i);
      if (!at) continue;
      const ObjectRecord r = *at;
      if (r.kind != kKindChartText || r.elementId != -42) continue;
      Handle text = GetObjectTextMetrics(&r);
      char16_t buffer[80] = {};
      if (text) {
        GetTextString(text, buffer, 80);
        pwml_DisposeHandle(text);
      }
      titles.push_back({QString::fromUtf16(buffer), r.chartId, r.bounds});
    }
    return titles;
  }
  // Their texts, in order.
  std::vector<QString> TitleTexts() {
    std::vector<QString> texts;
    for (const TitleObject& t : Titles()) texts.push_back(t.text);
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  void SelectData() {
    PWGridCtl* grid = child_->GetDataGrid();
    ASSERT_NE(grid, nullptr);
    for (int32_t row = 1; row <= 4; ++row) {
      grid->SetCellText(1, row, reinterpret_cast<const char16_t*>(QString::number(row).utf16()), 0);
      grid->SetCellText(2, row, reinterpret_cast<const char16_t*>(QString::number(row * 7 % 5 + 1).utf16()), 0);
    }
    grid->SetCellText(1, 0, u"売上", 0);
    grid->ClearSelection();
    grid->SelectRange(1, 1, 2, 4, FALSE);
  }
  static void Type(CSetAxisTitles* d, int id, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(d->GetDlgItem(id));
    ASSERT_NE(edit, nullptr) << id;
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
  // The sample started, its data selected, and its column chart made with the titles "Quarter"
  // (X) and "Sales" (Y) typed into the one titles dialog.
  void StartWithTitledChart() {
    ASSERT_TRUE(StartWithSample());
    ASSERT_NO_FATAL_FAILURE(SelectData());
    int dialogs = 0;
    ASSERT_NO_FATAL_FAILURE(MakeChart(
        [](CSetAxisTitles* d) {
          Type(d, kAxisTitleXEdit, QStringLiteral("Quarter"));
          Type(d, kAxisTitleYEdit, QStringLiteral("Sales"));
        },
        true, &dialogs));
    ASSERT_EQ(dialogs, 1);
  }
  // The column chart from the gallery with its titles box ticked; work is done on the titles
  // dialog, which ends with OK or Cancel.
  void MakeChart(const std::function<void(CSetAxisTitles*)>& work, bool ok, int* titleDialogs, bool tick = true,
                 int galleryItem = 1) {
    modal_ = [=](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("CSetAxisTitles")) {
        ++*titleDialogs;
        auto* d = static_cast<CSetAxisTitles*>(r.dialog);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d->GetSafeWidget()));
        work(d);
        QTest::mouseClick(qobject_cast<QPushButton*>(d->GetDlgItem(ok ? kAxisTitlesOK : IDCANCEL)), Qt::LeftButton);
        return IDCANCEL;
      }
      if (r.name != QLatin1String("CChartGallery")) return IDCANCEL;
      // The gallery shown and the work its showing posted run.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(static_cast<CChartGallery*>(r.dialog)->GetSafeWidget(), 30000));
      pwtest::PumpUntilIdle();
      auto* g = static_cast<CChartGallery*>(r.dialog);
      CChartListCtrl* list = g->List();
      if (list->count() > galleryItem)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(galleryItem)).center());
      auto* box = qobject_cast<QAbstractButton*>(g->GetDlgItem(kGallerySetAxisTitles));
      EXPECT_NE(box, nullptr);
      if (box && box->isChecked() != tick) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
      EXPECT_TRUE(box && box->isChecked() == tick);
      QTest::mouseClick(qobject_cast<QPushButton*>(g->GetDlgItem(IDOK)), Qt::LeftButton);
      return IDCANCEL;
    };
    ASSERT_TRUE(Choose(QStringLiteral("グラフ"), ID_PW_CHART_GALLERY));
    modal_ = nullptr;
    for (int i = 0; i < 10; ++i) Settle();
  }
  bool ChooseWithFile(UINT id, const QString& path) {
    const bool chosen = StartedProgramMenus::ChooseWithFile(QStringLiteral("ファイル"), id, path);
    for (int i = 0; i < 10; ++i) Settle();
    return chosen;
  }
  int DocumentCount() const {
    int n = 0;
    while (app_->m_pMainDocTemplate->GetDocument(n)) ++n;
    return n;
  }
  // The axis sheet opened by open(); on its 表題とラベル page, reached by its tab, work is done and
  // the sheet ends with OK. False when no sheet came.
  bool OnTitlePage(const std::function<bool()>& open, const std::function<void(CAxisDialogPropSheet&, CAxisTitleLabelPage&)>& work) {
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* sheet = r.name == QLatin1String("CAxisDialogPropSheet")
                        ? dynamic_cast<CAxisDialogPropSheet*>(static_cast<CDialog*>(r.dialog))
                        : nullptr;
      if (!sheet) return IDCANCEL;
      ran = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
      QTabBar* tabs = sheet->GetTabControl()->tabBar();
      int at = -1;
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == QStringLiteral("表題とラベル")) at = i;
      auto* page = dynamic_cast<CAxisTitleLabelPage*>(sheet->GetPageOf(AxisPageClass::kTitleLabel));
      if (at < 0 || !page) {
        ADD_FAILURE() << "no title and label page";
        return IDCANCEL;
      }
      titlePageFirst_ = tabs->currentIndex() == at;
      if (tabs->currentIndex() != at) QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(at).center());
      for (int i = 0; i < 5; ++i) Settle();
      work(*sheet, *page);
      QTest::mouseClick(sheet->GetButton(IDOK), Qt::LeftButton);
      for (int i = 0; i < 5; ++i) Settle();
      return IDOK;
    };
    const bool opened = open();
    modal_ = nullptr;
    for (int i = 0; i < 10; ++i) Settle();
    return opened && ran;
  }
  QPoint AtPage(const LRect& b) {
    Point p{};
    LPtToPt(Wnd()->GetCanvas()->GetPort(), LPoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  std::optional<TitleObject> TitleOfAxis(int16_t axis) {
    for (const TitleObject& t : Titles())
      if (t.axis == axis) return t;
    return std::nullopt;
  }
  // An entry chosen in the list's open pop-up with the keys.
  static void ChooseEntry(QComboBox* list, const QString& text) {
    ASSERT_NE(list, nullptr);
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
  QTemporaryDir files_;
  bool titlePageFirst_ = false;  // the last sheet opened on its 表題とラベル page
};

// Typed titles and OK: the chart is drawn with them, and saved, closed and opened again it still
// has them. A 2D type leaves the Z row disabled.
TEST_F(AxisTitlesLive, TypedTitlesAndOkTitleTheNewChartAndComeBackWithTheDocument) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NO_FATAL_FAILURE(SelectData());
  Wnd()->GetWidget()->repaint();
  const QImage before = *pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
  int dialogs = 0;
  bool zEnabled = true;
  ASSERT_NO_FATAL_FAILURE(MakeChart(
      [&](CSetAxisTitles* d) {
        zEnabled = d->GetDlgItem(kAxisTitleZEdit)->isEnabled();
        const QRect main = Main()->Window()->frameGeometry(), shown = d->GetSafeWidget()->frameGeometry();
        // Placed before it is shown, when its frame's margins are not known yet.
        EXPECT_LE(std::abs(shown.center().x() - main.center().x()), 4);
        EXPECT_LE(std::abs(shown.bottom() - (main.bottom() - 24)), 4);
        Type(d, kAxisTitleXEdit, QStringLiteral("四半期"));
        Type(d, kAxisTitleYEdit, QStringLiteral("金額 (千円)"));
        if (const QString shot = qEnvironmentVariable("PW_AXIS_TITLES_SHOT"); !shot.isEmpty())
          d->GetSafeWidget()->grab().save(shot);
      },
      true, &dialogs));
  EXPECT_EQ(dialogs, 1);
  EXPECT_FALSE(zEnabled) << "a column chart has no Z axis";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const std::vector<QString> titles{QStringLiteral("四半期"), QStringLiteral("金額 (千円)")};
  auto sorted = titles;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(TitleTexts(), sorted);
  Wnd()->GetWidget()->repaint();
  EXPECT_NE(*pwmessages::WindowBackBuffer(Wnd()->m_hWnd), before);

  ASSERT_TRUE(files_.isValid());
  const QString path = files_.filePath(QStringLiteral("titled.pw7"));
  ASSERT_TRUE(ChooseWithFile(ID_FILE_SAVE_AS, path));
  const int open = DocumentCount();
  ASSERT_TRUE(Choose(QStringLiteral("ファイル"), ID_FILE_CLOSE));
  for (int i = 0; i < 10; ++i) Settle();
  ASSERT_EQ(DocumentCount(), open - 1);
  ASSERT_TRUE(ChooseWithFile(ID_FILE_OPEN, path));
  ASSERT_EQ(DocumentCount(), open);
  doc_ = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(open - 1));
  child_ = doc_ ? dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame) : nullptr;
  view_ = child_ ? dynamic_cast<CPWView*>(child_->CFrameWnd::GetActiveView()) : nullptr;
  ASSERT_TRUE(view_ && Wnd());
  EXPECT_EQ(TitleTexts(), sorted) << "the reopened chart keeps its titles";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// The X title stands under the chart's horizontal axis and the Y title beside its vertical axis,
// whichever of them carries the values: for columns the category axis is the horizontal one (the
// engine's axis 3), for horizontal bars the value axis is.
TEST_F(AxisTitlesLive, TheXTitleStandsUnderTheHorizontalAxisAndTheYTitleBesideTheVertical) {
  ASSERT_TRUE(StartWithSample());
  struct Case {
    int galleryItem;
    int16_t type;
  } cases[] = {{1, 2}, {0, 1}};
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(SelectData());
    int dialogs = 0;
    ASSERT_NO_FATAL_FAILURE(MakeChart(
        [](CSetAxisTitles* d) {
          Type(d, kAxisTitleXEdit, QStringLiteral("Quarter"));
          Type(d, kAxisTitleYEdit, QStringLiteral("Sales"));
        },
        true, &dialogs, true, c.galleryItem));
    ASSERT_EQ(dialogs, 1) << c.type;
    const std::vector<TitleObject> titles = Titles();
    ASSERT_EQ(titles.size(), 2u) << c.type;
    const TitleObject& x = titles[0].text == QLatin1String("Quarter") ? titles[0] : titles[1];
    const TitleObject& y = titles[0].text == QLatin1String("Sales") ? titles[0] : titles[1];
    ASSERT_EQ(x.text, QStringLiteral("Quarter")) << c.type;
    ASSERT_EQ(y.text, QStringLiteral("Sales")) << c.type;
    EXPECT_EQ(x.axis, 3) << c.type;
    EXPECT_EQ(y.axis, 1) << c.type;
    // Copies: the rectangle is packed, and the comparisons take references.
    const int32_t xTop = x.bounds.top, xLeft = x.bounds.left, yBottom = y.bounds.bottom, yRight = y.bounds.right;
    EXPECT_GT(xTop, yBottom) << c.type << ": X below the middle of the vertical axis";
    EXPECT_GT(xLeft, yRight) << c.type << ": Y left of the plot";
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Cancel leaves the new chart untitled; a cell reference typed into a cell field takes the cell's
// text and a title typed afterwards stands alone again.
TEST_F(AxisTitlesLive, CancelGivesNoTitlesAndATypedCellReferenceTakesTheCellsText) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NO_FATAL_FAILURE(SelectData());
  int dialogs = 0;
  ASSERT_NO_FATAL_FAILURE(MakeChart([](CSetAxisTitles* d) { Type(d, kAxisTitleXEdit, QStringLiteral("無視")); },
                                    false, &dialogs));
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(TitleTexts().empty());

  QString fromCell, reference;
  int32_t linkedBefore = 0, linkedAfter = 1, xLinked = 0;
  ASSERT_NO_FATAL_FAILURE(MakeChart(
      [&](CSetAxisTitles* d) {
        // Column A's heading: the label row is row 0 of the references. X keeps the link.
        Type(d, kAxisTitleXCell, QStringLiteral("A ラベル"));
        Type(d, kAxisTitleYCell, QStringLiteral("A ラベル"));
        xLinked = d->GetLink(0).linked;
        auto* title = qobject_cast<QLineEdit*>(d->GetDlgItem(kAxisTitleYEdit));
        QTest::mouseClick(title, Qt::LeftButton);
        fromCell = title->text();
        reference = qobject_cast<QLineEdit*>(d->GetDlgItem(kAxisTitleYCell))->text();
        linkedBefore = d->GetLink(1).linked;
        QTest::keyClick(title, Qt::Key_End);
        QTest::keyClicks(title, QStringLiteral("!"));
        linkedAfter = d->GetLink(1).linked;
        EXPECT_TRUE(qobject_cast<QLineEdit*>(d->GetDlgItem(kAxisTitleYCell))->text().isEmpty());
      },
      true, &dialogs));
  EXPECT_EQ(fromCell, QStringLiteral("売上"));
  EXPECT_FALSE(reference.isEmpty());
  EXPECT_EQ(xLinked, 1);
  EXPECT_EQ(linkedBefore, 1);
  EXPECT_EQ(linkedAfter, 0) << "a typed title stands alone";
  EXPECT_EQ(TitleTexts(), (std::vector<QString>{QStringLiteral("売上"), QStringLiteral("売上!")}));
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// Titles handed to the drawing window (its message 39) wait on the canvas for the next chart it
// makes, and only that one gets them.
TEST_F(AxisTitlesLive, TitlesHandedToTheWindowGoToTheNextChartOnly) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NO_FATAL_FAILURE(SelectData());
  const QString titles[3] = {QStringLiteral("月"), QStringLiteral("件数"), QString()};
  ASSERT_EQ(Wnd()->SetAxisTitles(titles), 1);
  int dialogs = 0;
  ASSERT_NO_FATAL_FAILURE(MakeChart([](CSetAxisTitles*) {}, true, &dialogs, false));
  EXPECT_EQ(dialogs, 0);
  auto sorted = std::vector<QString>{titles[0], titles[1]};
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(TitleTexts(), sorted);
  ASSERT_NO_FATAL_FAILURE(SelectData());
  ASSERT_NO_FATAL_FAILURE(MakeChart([](CSetAxisTitles*) {}, true, &dialogs, false));
  EXPECT_TRUE(TitleTexts().empty()) << "the titles went with the first chart";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// The references the cell fields read: the label word for the label row or column, letters or a
// number for the column, then an optional separator and the row.
TEST_F(AxisTitlesLive, CellReferencesReadAsTheSheetNamesItsCells) {
  ASSERT_TRUE(StartWithSample());
  CSetAxisTitles dialog(nullptr, 2, child_->GetDataGrid());
  ASSERT_TRUE(dialog.Create(kAxisTitlesTemplate, 0));
  struct Case {
    const char16_t* text;
    bool ok;
    int32_t column, row;
  } cases[] = {
      {u"A1", true, 0, 0},       {u"  b 3", true, 1, 2}, {u"AA:10", true, 26, 9}, {u"2,4", true, 2, 3},
      {u"ラベル-1", true, -1, 0}, {u"C ラベル", true, 2, -1}, {u"A", false, 0, 0},   {u"A-", false, 0, 0},
      {u"*1", false, 0, 0},      {u"Ax", false, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t column = 99, row = 99;
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(CSetAxisTitles::ParseCellReference(text, &column, &row), c.ok) << text.toStdString();
    if (c.ok) { EXPECT_EQ(std::make_pair(column, row), std::make_pair(c.column, c.row)) << text.toStdString(); }
  }
}

// An existing chart's value axis title changed on the axis sheet's 表題とラベル page: typed and OK,
// the title object carries the new text and the page shows it; saved and opened again the chart
// keeps it, and the sheet opened again starts on that page, showing it.
TEST_F(AxisTitlesLive, TheAxisSheetsTitlePageRetitlesAnAxisThatComesBackWithTheDocument) {
  ASSERT_NO_FATAL_FAILURE(StartWithTitledChart());
  const std::optional<TitleObject> sales = TitleOfAxis(1);
  ASSERT_TRUE(sales && sales->text == QLatin1String("Sales"));
  Wnd()->GetWidget()->repaint();
  const QImage before = *pwmessages::WindowBackBuffer(Wnd()->m_hWnd);

  QString shown;
  ASSERT_TRUE(OnTitlePage([&] { return Choose(QStringLiteral("グラフ"), kCmdValueAxis, QStringLiteral("軸")); },
                          [&](CAxisDialogPropSheet&, CAxisTitleLabelPage& page) {
                            CMBCSEdit* edit = page.TitleEdit();
                            ASSERT_TRUE(edit && edit->isEnabled());
                            shown = edit->text();
                            QTest::mouseClick(edit, Qt::LeftButton);
                            edit->selectAll();
                            for (const QChar ch : QStringLiteral("収益 Revenue"))
                              QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
                            if (const QString shot = qEnvironmentVariable("PW_AXIS_TITLE_PAGE_SHOT"); !shot.isEmpty())
                              page.GetSafeWidget()->window()->grab().save(shot);
                          }))
      << "グラフ › 軸 › 値軸";
  EXPECT_EQ(shown, QStringLiteral("Sales")) << "the page shows the axis's title";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  const QString retitled = QStringLiteral("収益 Revenue");
  EXPECT_EQ(TitleTexts(), (std::vector<QString>{QStringLiteral("Quarter"), retitled}));
  const std::optional<TitleObject> after = TitleOfAxis(1);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->text, retitled);
  Wnd()->GetWidget()->repaint();
  EXPECT_NE(*pwmessages::WindowBackBuffer(Wnd()->m_hWnd), before) << "the page shows the new title";

  ASSERT_TRUE(files_.isValid());
  const QString path = files_.filePath(QStringLiteral("retitled.pw7"));
  ASSERT_TRUE(ChooseWithFile(ID_FILE_SAVE_AS, path));
  const int open = DocumentCount();
  ASSERT_TRUE(Choose(QStringLiteral("ファイル"), ID_FILE_CLOSE));
  for (int i = 0; i < 10; ++i) Settle();
  ASSERT_TRUE(ChooseWithFile(ID_FILE_OPEN, path));
  ASSERT_EQ(DocumentCount(), open);
  doc_ = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(open - 1));
  child_ = doc_ ? dynamic_cast<CChildFrame*>(doc_->GetInPlaceLink().childFrame) : nullptr;
  view_ = child_ ? dynamic_cast<CPWView*>(child_->CFrameWnd::GetActiveView()) : nullptr;
  ASSERT_TRUE(view_ && Wnd());
  EXPECT_EQ(TitleTexts(), (std::vector<QString>{QStringLiteral("Quarter"), retitled})) << "after the reopening";

  // The chart picked with a click on its title (a press, and the release while the canvas
  // tracks it), then グラフ › 軸 › 値軸 again.
  const std::optional<TitleObject> reopened = TitleOfAxis(1);
  ASSERT_TRUE(reopened);
  QWidget* widget = Wnd()->GetWidget();
  const QPoint at = AtPage(reopened->bounds);
  pwtest::ClickWithTimedRelease(widget, at);
  pwtest::PumpUntil([&] { return Wnd()->GetCanvas()->GetSelectedChartId() > 0; });
  ASSERT_GT(Wnd()->GetCanvas()->GetSelectedChartId(), 0) << "the chart picked";
  QString again;
  ASSERT_TRUE(OnTitlePage([&] { return Choose(QStringLiteral("グラフ"), kCmdValueAxis, QStringLiteral("軸")); },
                          [&](CAxisDialogPropSheet&, CAxisTitleLabelPage& page) {
                            again = page.TitleEdit() ? page.TitleEdit()->text() : QString();
                          }))
      << "the sheet again";
  EXPECT_TRUE(titlePageFirst_) << "the sheet opens on the page shown last";
  EXPECT_EQ(again, retitled);
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// The page's other settings reach the drawn chart too: the value axis title turned upright stands
// taller than wide, and with its show box cleared it is gone while the category axis keeps its own.
TEST_F(AxisTitlesLive, TheTitlePagesRotationAndShowBoxReachTheDrawnTitle) {
  ASSERT_NO_FATAL_FAILURE(StartWithTitledChart());
  const int16_t chart = Wnd()->GetCanvas()->GetSelectedChartId();
  ASSERT_GT(chart, 0);
  auto menu = [&] { return Choose(QStringLiteral("グラフ"), kCmdValueAxis, QStringLiteral("軸")); };
  const struct {
    const char* turn;
    bool wide;
  } turns[] = {{"0度", true}, {"90度", false}};
  for (const auto& t : turns) {
    SCOPED_TRACE(t.turn);
    ASSERT_TRUE(OnTitlePage(menu, [&](CAxisDialogPropSheet&, CAxisTitleLabelPage& page) {
      ChooseEntry(qobject_cast<QComboBox*>(page.GetDlgItem(CAxisTitleLabelPage::kIdTitleTurn)), QString::fromUtf8(t.turn));
    }));
    const std::optional<TitleObject> y = TitleOfAxis(1);
    ASSERT_TRUE(y);
    const int32_t width = y->bounds.right - y->bounds.left, height = y->bounds.bottom - y->bounds.top;
    EXPECT_EQ(width > height, t.wide) << width << " x " << height;
  }
  ASSERT_TRUE(OnTitlePage(menu, [&](CAxisDialogPropSheet&, CAxisTitleLabelPage& page) {
    QWidget* box = page.GetDlgItem(CAxisTitleLabelPage::kIdShowTitle);
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_FALSE(page.TitleEdit()->isEnabled());
  }));
  EXPECT_FALSE(TitleOfAxis(1)) << "the value axis title is hidden";
  const std::optional<TitleObject> x = TitleOfAxis(3);
  EXPECT_TRUE(x && x->text == QLatin1String("Quarter"));
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// A value axis title in automatic orientation, as the gallery's titles dialog leaves it, is
// drawn as it is placed: upright, read upwards, beside the value labels and clear of them; and
// so again after it is retitled on the axis sheet. The title's ink is what the page loses when
// the title alone is left undrawn.
TEST_F(AxisTitlesLive, AnAutomaticValueAxisTitleIsDrawnUprightBesideTheValueLabels) {
  ASSERT_NO_FATAL_FAILURE(StartWithTitledChart());
  GrafPtr port = Wnd()->GetCanvas()->GetPort();
  auto pixels = [&](const LRect& b) {
    Point tl{}, br{};
    LPtToPt(port, LPoint{b.top, b.left}, &tl, Point{0, 0});
    LPtToPt(port, LPoint{b.bottom, b.right}, &br, Point{0, 0});
    return QRect(QPoint(tl.h, tl.v), QPoint(br.h, br.v));
  };
  auto check = [&](const QString& text) {
    SCOPED_TRACE(text.toStdString());
    // The value axis's title and tick labels (the value labels' format id, the axis's sub-key).
    Handle sub = NewestChartList();
    ASSERT_NE(sub, nullptr);
    int16_t title = -1;
    QRect labels;
    for (int16_t i = 0, n = ObjectListHeaderOf(sub)->capacity; i < n; ++i) {
      const ObjectRecord* r = ObjectRecordAt(sub, i);
      if (!r || r->chartId != 1) continue;
      if (r->elementId == -42) title = i;
      if (r->elementId == -44) labels |= pixels(r->bounds);
    }
    ASSERT_GE(title, 0);
    ASSERT_FALSE(labels.isEmpty()) << "no value labels";
    const QRect placed = pixels(ObjectRecordAt(sub, title)->bounds);
    EXPECT_GT(placed.height(), placed.width()) << "placed upright";
    // The page drawn again over the whole chart, with the title and without it.
    const LRect chart = ChartBounds();
    auto drawn = [&] {
      InvalLRectMargin(port, &chart);
      for (int i = 0; i < 5; ++i) Settle();
      Wnd()->GetWidget()->repaint();
      return *pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
    };
    const QImage with = drawn();
    ObjectRecordAt(NewestChartList(), title)->flags |= kObjHidden;
    const QImage without = drawn();
    ObjectRecordAt(NewestChartList(), title)->flags &= ~kObjHidden;
    drawn();
    ASSERT_EQ(with.size(), without.size());
    QRect ink;
    for (int y = 0; y < with.height(); ++y)
      for (int x = 0; x < with.width(); ++x)
        if (with.pixel(x, y) != without.pixel(x, y)) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty()) << "the title is drawn";
    EXPECT_GT(ink.height(), 2 * ink.width()) << "drawn upright: " << ink.width() << " x " << ink.height();
    EXPECT_TRUE(placed.adjusted(-2, -2, 2, 2).contains(ink))
        << "drawn where it is placed: ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height()
        << ", placed " << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    EXPECT_LT(ink.right(), labels.left()) << "clear of the value labels";
    if (const QString shot = qEnvironmentVariable("PW_AXIS_TITLE_UPRIGHT_SHOT"); !shot.isEmpty())
      with.save(shot.arg(text));
  };
  ASSERT_NO_FATAL_FAILURE(check(QStringLiteral("Sales")));
  ASSERT_TRUE(OnTitlePage([&] { return Choose(QStringLiteral("グラフ"), kCmdValueAxis, QStringLiteral("軸")); },
                          [&](CAxisDialogPropSheet&, CAxisTitleLabelPage& page) {
                            CMBCSEdit* edit = page.TitleEdit();
                            ASSERT_TRUE(edit && edit->isEnabled());
                            QTest::mouseClick(edit, Qt::LeftButton);
                            edit->selectAll();
                            QTest::keyClicks(edit, QStringLiteral("Revenue"));
                          }));
  const std::optional<TitleObject> y = TitleOfAxis(1);
  ASSERT_TRUE(y && y->text == QLatin1String("Revenue"));
  ASSERT_NO_FATAL_FAILURE(check(QStringLiteral("Revenue")));
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

// The horizontal bar types hand the X title over as the second entry and the Y title as the first.
TEST(AxisTitleEntries, HorizontalBarsSwapXAndY) {
  for (const auto& [type, swapped] : {std::pair{1, true}, std::pair{17, true}, std::pair{2, false}}) {
    CSetAxisTitles dialog(nullptr, int16_t(type), nullptr);
    // Nothing typed: every entry empty, the axis numbers by the entry read.
    AxisTitleSpec x{}, y{};
    dialog.GetTitle(0, &x);
    dialog.GetTitle(1, &y);
    EXPECT_EQ(x.axisCode, swapped ? 3 : 1) << type;
    EXPECT_EQ(y.axisCode, swapped ? 1 : 3) << type;
    AxisTitleSpec untouched{};
    untouched.axisCode = 77;
    dialog.GetTitle(3, &untouched);
    EXPECT_EQ(untouched.axisCode, 77);
  }
}

}  // namespace

namespace {

// A chart made without titles: 表題の表示 ticked on the value axis's 表題とラベル page and a
// title typed there, then OK, draws the title; typed anew, the drawn title follows.
TEST_F(AxisTitlesLive, ATitleTypedOnTheAxisPageOfAnUntitledChartShowsAndFollowsEdits) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_NO_FATAL_FAILURE(SelectData());
  int dialogs = 0;
  ASSERT_NO_FATAL_FAILURE(MakeChart([](CSetAxisTitles*) {}, false, &dialogs));
  ASSERT_GT(Wnd()->GetCanvas()->GetSelectedChartId(), 0);
  ASSERT_FALSE(TitleOfAxis(1)) << "made without titles";
  auto menu = [&] { return Choose(QStringLiteral("グラフ"), kCmdValueAxis, QStringLiteral("軸")); };
  for (const char* text : {"Sales", "Sales (yen)"}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(OnTitlePage(menu, [&](CAxisDialogPropSheet&, CAxisTitleLabelPage& page) {
      auto* show = qobject_cast<QAbstractButton*>(page.GetDlgItem(CAxisTitleLabelPage::kIdShowTitle));
      ASSERT_NE(show, nullptr);
      if (!show->isChecked()) QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(4, show->height() / 2));
      ASSERT_TRUE(show->isChecked());
      QLineEdit* edit = page.TitleEdit();
      ASSERT_TRUE(edit && edit->isEnabled());
      QTest::mouseClick(edit, Qt::LeftButton);
      edit->selectAll();
      QTest::keyClicks(edit, QString::fromLatin1(text));
    }));
    const std::optional<TitleObject> y = TitleOfAxis(1);
    ASSERT_TRUE(y) << "the title is drawn";
    EXPECT_EQ(y->text, QString::fromLatin1(text));
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace
