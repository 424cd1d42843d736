// The chart gallery dialog run modally over a library bar of a test frame, its owner a window
// that answers as a view does, with real clicks on its controls: the first run, the settings it
// keeps in the profile, the fonts it reports, the custom libraries and the target canvas.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <functional>

#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "core/pwmessages.h"
#include "data/cell_table.h"
#include "platform/file/data_folder.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/file_dialog.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "tests/support/test_support.h"
#include "tests/ui/controls/bars_fixture.h"
#include "tests/ui/library/library_fixture.h"
#include "tests/support/wait_until.h"
#include "ui/gallery/chart_gallery.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "ui/library/lib_mgr_bar.h"
#include "core/view_messages.h"

namespace pwtest {
namespace {

using pwlibtest::SampleItem;

// What the owner window answers.
struct ViewAnswers {
  QStringList canvases{QStringLiteral("表紙"), QStringLiteral("売上")};
  // 100 is beyond the lists used here, so names are refused only where a test lowers it.
  int refuseFrom = 100;  // the first index whose name is refused
  // Counted from 0, so the default is the second canvas.
  int current = 1;
  bool hasData = true;
};

// The window procedure is a plain function and finds the test's answers through this pointer. It
// has to be set before the window is created and stay set until it is destroyed, because ViewProc
// reads it for each message without a check.
ViewAnswers* gAnswers = nullptr;

// Plays the view that the gallery asks about its canvases and data. Messages it does not know go
// to the default procedure, which window creation and destruction rely on.
LRESULT ViewProc(HWND h, UINT message, WPARAM w, LPARAM l) {
  const ViewAnswers& a = *gAnswers;
  switch (message) {
    case PWM_VIEWCANVASCOUNT: return a.canvases.size();
    case PWM_GETCANVASNAME: {
      const int i = int(w);
      // 0 refuses the name. This is separate from the count, so a test can report four canvases
      // and still refuse the fourth name.
      if (i >= a.canvases.size() || i >= a.refuseFrom) return 0;
      auto* buffer = reinterpret_cast<char16_t*>(l);
      const QString& name = a.canvases[i];
      // The message brings no buffer length: the caller's buffer must have room for the name's
      // UTF-16 units and the closing zero.
      std::copy(name.utf16(), name.utf16() + name.size(), buffer);
      buffer[name.size()] = 0;
      return 1;
    }
    case PWM_VIEWCURRENTINDEX: return a.current;
    case PWM_VIEWUSEDDATARECT: {
      // The rectangle comes in the first parameter here, while the name request above has its
      // buffer in the second. Without data the rectangle is emptied and the answer is 0.
      auto* r = reinterpret_cast<RECT*>(w);
      *r = a.hasData ? RECT{0, 0, 3, 5} : RECT{};
      return a.hasData ? 1 : 0;
    }
    default: return pwmessages::DefWindowProc(h, message, w, l);
  }
}

// DoModal reaches the modal hook installed in SetUp, which runs the test's work on the dialog
// while it is up. The work ends the dialog with a click on OK or Cancel, and that click decides
// DoModal's answer. The tests get IDOK although the hook itself returns IDCANCEL.
class ChartGalleryDialog : public BarsFixture {
 protected:
  void SetUp() override {
    BarsFixture::SetUp();
    pwlibrary::ResetLibraryIds();
    ASSERT_TRUE(dir_.isValid());
    // Libraries and paths now resolve inside this test's temporary folder, so the special library
    // exists only if a test writes it there.
    pwfile::SetDataFolder(dir_.path());
    QDir(dir_.path()).mkpath(QStringLiteral("Libraries"));
    // The profile can hold entries from an earlier run. First-run defaults and the check that
    // Cancel writes nothing both need an empty section.
    pwprofile::DeleteProfileSection(Section());
    gAnswers = &answers_;
    pwmessages::WindowSpec spec;
    spec.proc = ViewProc;
    view_ = pwmessages::CreateNativeWindow(spec);
    previousModal_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == "CFileDialog") {
        // Each file dialog takes the next queued path. With nothing queued it is cancelled, as a
        // user would close it.
        if (paths_.empty()) return IDCANCEL;
        static_cast<CFileDialog*>(r.dialog)->m_fileName = paths_.front();
        paths_.pop_front();
        return IDOK;
      }
      // Any other modal dialog, or a gallery started without work, is cancelled at once so that a
      // test cannot hang on it.
      if (r.name != "CChartGallery" || !work_) return IDCANCEL;
      auto* gallery = static_cast<CChartGallery*>(r.dialog);
      // Lets the messages posted while the dialog opened run first, so the work sees the controls
      // in their final state.
      Settle();
      work_(*gallery);
      return IDCANCEL;
    });
    // Records the text of each message box and gives the default answer for its type, so no box
    // waits for a user.
    previousBox_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return pwui::DefaultMessageBoxAnswer(r.type);
    });
  }
  // The bar was made with the frame as its parent, so it goes first, while the frame, the hooks
  // and the data folder are still there. The answers pointer is cleared after the view window is
  // destroyed, since destroying it can still call ViewProc.
  void TearDown() override {
    bar_.reset();
    pwui::SetModalHook(previousModal_);
    pwui::SetMessageBoxHook(previousBox_);
    pwmessages::DestroyWindow(view_);
    gAnswers = nullptr;
    pwprofile::DeleteProfileSection(Section());
    pwprofile::DeleteProfileSection(QStringLiteral("LibraryMgrBar"));
    pwprofile::DeleteProfileSection(QStringLiteral("Preferences"));
    pwfile::SetDataFolder(QString());
    BarsFixture::TearDown();
  }

  static QString Section() { return QString::fromLatin1(kGallerySection); }
  // A key that is not in the profile reads as an empty text, which is how the tests see that an
  // entry is absent.
  static QString Stored(const char* key) { return pwprofile::GetProfileString(Section(), QString::fromLatin1(key)); }
  static void Store(const char* key, const QString& value) {
    pwprofile::WriteProfileString(Section(), QString::fromLatin1(key), value);
  }
  QString Path(const QString& name) const { return dir_.path() + "/" + name; }
  static QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

  // A library file of chart templates (kind 3) of those types and names.
  void MakeChartLibrary(const QString& path, const std::vector<std::pair<int, QString>>& charts) {
    CPWWinLibrary lib;
    int32_t code = 0;
    // True is passed because the file does not exist yet. The test that reads the installed
    // library passes false.
    ASSERT_TRUE(lib.Open(path, &code, true));
    for (size_t i = 0; i < charts.size(); ++i) {
      SampleItem item(int(i) * 16);
      LibraryTemplate t = pwlibtest::NewTemplate(charts[i].second, kTemplateKindCharts);
      t.chartType = uint8_t(charts[i].first);
      // The cell table flag marks a chart that brings its own data. The font test later expects
      // SelectedItemHasData to be true for one of these.
      t.contentFlags |= kTemplateCharts | kTemplateCellTables;
      ASSERT_TRUE(lib.AddItem(&t, &item.data));
    }
    ASSERT_TRUE(lib.Close(true));
  }
  void MakeSpecialLibrary() {
    // The bar looks for its special library at this path under the data folder, so the tests write
    // it before they call MakeBar. The types are 2 for the column, 3 for the line and 11 for the
    // pie.
    MakeChartLibrary(Path("Libraries/Starters.wsl"), {{2, "見本の縦棒"}, {3, "見本の折れ線"}, {11, "見本の円"}});
  }
  LibMgrBar* MakeBar() {
    bar_ = std::make_unique<LibMgrBar>(&frame_);
    // An EXPECT, because a fatal assertion can only be used in a function that returns void.
    EXPECT_TRUE(bar_->Create(QString(), &frame_, QSize(200, 400), TRUE, 326, 0x50002800));
    return bar_.get();
  }

  // Runs a gallery; work gets the dialog while it is shown. The dialog's answer.
  intptr_t Run(CChartGallery& gallery, std::function<void(CChartGallery&)> work) {
    gallery.SetOwner(view_);
    gallery.SetLibraryBar(bar_.get());
    // Has to be set before DoModal, since the hook calls it from inside. It is cleared afterwards
    // so that a later gallery cannot run it again with references that are gone.
    work_ = std::move(work);
    const intptr_t answer = gallery.DoModal();
    work_ = nullptr;
    return answer;
  }

  // A step's end: what it set going (the window messages it posted included) has run.
  static void Settle() { pwtest::PumpUntilIdle(); }
  static QWidget* Item(CChartGallery& g, int id) { return g.GetDlgItem(id); }
  static bool Checked(CChartGallery& g, int id) {
    auto* b = qobject_cast<QAbstractButton*>(Item(g, id));
    // A control that is missing or is not a button reads as unchecked.
    return b && b->isChecked();
  }
  // A click where a person clicks a button: on its box or its face.
  static void Click(CChartGallery& g, int id) {
    QWidget* w = Item(g, id);
    ASSERT_NE(w, nullptr) << id;
    const bool box = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
    // A check box or radio button can be wider than its label and does not react in the blank
    // part, so the click goes 6 pixels in from the left, on the box. A push button is clicked in
    // its centre.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, box ? QPoint(6, w->height() / 2) : w->rect().center());
    Settle();
  }
  static void ClickThumbnail(CChartGallery& g, int entry) {
    CChartListCtrl* list = g.List();
    // The entry is a position among the thumbnails now shown, not an index into the gallery's
    // items. The rectangle is in viewport coordinates, so the click is sent to the viewport.
    const QRect r = list->visualItemRect(list->item(entry));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    Settle();
  }
  // The events of a double click, as the system delivers them to the widget under the mouse.
  static void DoubleClick(QWidget* w, QPoint at) {
    const QPointF p(at), g(w->mapToGlobal(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
      // On a release the button is already up, so the held buttons are empty, while the event
      // still names the left button as its cause.
      const bool down = type != QEvent::MouseButtonRelease;
      QMouseEvent e(type, p, g, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    }
  }
  static void ChooseTarget(CChartGallery& g, int entry) {
    auto* box = qobject_cast<QComboBox*>(Item(g, kGalleryTargetBox));
    box->setFocus();
    // Home goes to entry 0 whatever was chosen before, so that many Down keys land on the wanted
    // entry. Entries 0 and 1 are the fixed ones and the canvases start at 2: entry 4 is canvas 2.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < entry; ++i) QTest::keyClick(box, Qt::Key_Down);
    Settle();
  }

  QTemporaryDir dir_{TempRoot() + "/galleryXXXXXX"};
  ViewAnswers answers_;
  HWND view_ = 0;
  std::unique_ptr<LibMgrBar> bar_;
  std::function<void(CChartGallery&)> work_;
  // Answers for file dialogs, used up from the front. A test queues the path before it clicks the
  // button that opens the dialog.
  std::deque<QString> paths_;
  std::vector<QString> boxes_;
  // The hooks found at SetUp, put back by TearDown so that they do not outlive this object, which
  // the installed ones refer to.
  pwui::ModalHook previousModal_;
  pwui::MessageBoxHook previousBox_;
};

TEST_F(ChartGalleryDialog, TheFirstRunShowsItsDefaultsAndOKWritesThem) {
  MakeSpecialLibrary();
  MakeBar();
  CChartGallery gallery;
  const intptr_t answer = Run(gallery, [&](CChartGallery& g) {
    EXPECT_EQ(g.GetSafeWidget()->windowTitle(), QStringLiteral("グラフギャラリー"));
    for (int id : {kGallery2D, kGalleryAllGroups, kGalleryCheckBar, kGalleryCheckLine, kGalleryCheckScatter,
                   kGalleryCheckArea, kGalleryCheckPie, kGalleryCheckTable, kGalleryCheckContour,
                   kGalleryCheckStatistics, kGalleryCheckVector, kGalleryBasic, kGallerySpecial,
                   kGalleryViewThumbnails, kGalleryAutoPlot})
      EXPECT_TRUE(Checked(g, id)) << id;
    for (int id : {kGallery3D, kGalleryCustom, kGalleryViewGrouped, kGalleryUseAllData, kGallerySampleData,
                   kGallerySetAxisTitles})
      EXPECT_FALSE(Checked(g, id)) << id;
    // No custom library: the custom controls are off.
    for (int id : {kGalleryCustomLabel, kGalleryCustomBox, kGalleryOpenLibrary})
      EXPECT_FALSE(Item(g, id)->isEnabled()) << id;
    EXPECT_FALSE(Item(g, kGalleryWizardButton)->isVisible());
    // The hidden wizard button still carries its picture, its face colour let through.
    const QImage wand = qobject_cast<QPushButton*>(Item(g, kGalleryWizardButton))
                            ->icon().pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(wand.isNull());
    EXPECT_EQ(qAlpha(wand.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(wand.pixel(5, 19)), 255);
    // 64 built-in items and the special library's three; the first shown is selected.
    EXPECT_EQ(g.Items().Items().size(), 67u);
    // The defaults show 54 of the 64 built-in items, so ten are loaded but left out. The three
    // library charts come on top.
    EXPECT_EQ(g.Views()->ShownCount(), 54 + 3);
    EXPECT_EQ(g.GetSelectedChartType(), 1);
    EXPECT_TRUE(Item(g, IDOK)->isEnabled());
    EXPECT_EQ(g.GetDlgItemText(kGallerySelectedName), QStringLiteral("横棒グラフ"));
    EXPECT_FALSE(g.Views()->Description().isEmpty());
    auto* target = qobject_cast<QComboBox*>(Item(g, kGalleryTargetBox));
    // Two fixed entries, then the view's two canvases, which puts the second canvas at index 3.
    ASSERT_EQ(target->count(), 4);
    EXPECT_EQ(target->itemText(0), Text(4003));
    EXPECT_EQ(target->itemText(1), Text(4004));
    EXPECT_EQ(target->itemText(3), QStringLiteral("売上"));
    Click(g, IDOK);
  });
  EXPECT_EQ(answer, IDOK);
  // Ten switches, one character each: first the "all" switch, then the nine groups.
  EXPECT_EQ(Stored("Chart Groups"), QStringLiteral("1111111111"));
  // One character each for the basic, special and custom sources. Custom is 0 because no custom
  // library is open.
  EXPECT_EQ(Stored("Chart Sources"), QStringLiteral("110"));
  // The characters are sample data, auto plot, axis titles and use all data, in that order. By
  // default auto plot alone is on.
  EXPECT_EQ(Stored("Misc Entries"), QStringLiteral("0100"));
  EXPECT_EQ(Stored("2D3D Seln"), QStringLiteral("0"));
  EXPECT_EQ(Stored("Proto View"), QStringLiteral("0"));
  EXPECT_EQ(Stored("Target Slide"), Text(4003));
  EXPECT_EQ(Stored("Last Chart Seln"), QStringLiteral("1"));
  EXPECT_EQ(Stored("Last Library"), QStringLiteral("0"));
  // The first entry of the box stands for the view's current canvas, so the result is the index
  // the view reported, 1, and not the entry's position.
  EXPECT_EQ(gallery.GetTargetCanvas(), 1);
  EXPECT_TRUE(gallery.GetAutoPlot());
  EXPECT_FALSE(gallery.IsLibraryItemSelected());
}

TEST_F(ChartGalleryDialog, CancelWritesNothing) {
  MakeBar();
  CChartGallery gallery;
  const intptr_t answer = Run(gallery, [&](CChartGallery& g) {
    // Two settings are changed first, so that a save on Cancel would leave entries behind. The
    // section has to stay empty, with not even the defaults written.
    Click(g, kGallery3D);
    Click(g, kGalleryViewGrouped);
    Click(g, IDCANCEL);
  });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_TRUE(pwprofile::ProfileEntries(Section()).isEmpty());
}

// Stored texts and what the controls show of them.
TEST_F(ChartGalleryDialog, StoredGroupAndMiscTextsAreReadByTheirCharacters) {
  struct Case {
    QString groups, misc;
    std::vector<int> off;  // every other group switch and option shown is on
  };
  const std::vector<Case> cases = {
      {"1111111110", "", {kGalleryCheckVector}},  // only vector off
      {"000000000", "", {}},                      // 9 characters: ignored whole
      {"0111111111", "", {kGalleryAllGroups}},
      {"1011111111", "", {kGalleryCheckArea}},    // area is the second character
      {"", "0111", {}},                           // auto plot, axis titles, all data on
      {"", "1000", {kGalleryAutoPlot}},           // sample data is the caller's
  };
  MakeBar();
  for (const Case& c : cases) {
    // Each case starts from an empty section, or the texts of the case before would still count.
    pwprofile::DeleteProfileSection(Section());
    // An empty text in the table means that the key is not written at all, so the defaults apply.
    if (!c.groups.isEmpty()) Store("Chart Groups", c.groups);
    if (!c.misc.isEmpty()) Store("Misc Entries", c.misc);
    CChartGallery gallery;
    Run(gallery, [&](CChartGallery& g) {
      for (int id : {kGalleryAllGroups, kGalleryCheckBar, kGalleryCheckLine, kGalleryCheckScatter, kGalleryCheckArea,
                     kGalleryCheckPie, kGalleryCheckTable, kGalleryCheckContour, kGalleryCheckStatistics,
                     kGalleryCheckVector, kGalleryAutoPlot}) {
        const bool off = std::find(c.off.begin(), c.off.end(), id) != c.off.end();
        EXPECT_EQ(Checked(g, id), !off) << c.groups.toStdString() << c.misc.toStdString() << " " << id;
      }
      // Among these cases only "0111" has its third and fourth characters on, which are axis
      // titles and use all data.
      const bool misc = c.misc == "0111";
      EXPECT_EQ(Checked(g, kGallerySetAxisTitles), misc) << c.misc.toStdString();
      EXPECT_EQ(Checked(g, kGalleryUseAllData), misc) << c.misc.toStdString();
      // Holds for "1000" as well: the first character is stored on OK but is not read back into
      // the switch.
      EXPECT_FALSE(Checked(g, kGallerySampleData));
    });
  }
}

TEST_F(ChartGalleryDialog, UseAllDataOnASheetWithoutDataOpensOff) {
  MakeBar();
  for (const bool hasData : {false, true}) {
    // Stored again in each round because OK rewrites the entry. Without data the switch opens off
    // and OK saves "0100", so the stored choice is lost; with data "0101" comes back unchanged.
    Store("Misc Entries", "0101");
    answers_.hasData = hasData;
    CChartGallery gallery;
    Run(gallery, [&](CChartGallery& g) {
      EXPECT_EQ(Checked(g, kGalleryUseAllData), hasData);
      Click(g, IDOK);
    });
    EXPECT_EQ(gallery.GetUseAllData(), hasData);
    EXPECT_EQ(Stored("Misc Entries"), hasData ? QStringLiteral("0101") : QStringLiteral("0100"));
  }
}

TEST_F(ChartGalleryDialog, ABuiltInChoiceReportsThePreferenceFontALibraryChartItsOwn) {
  MakeSpecialLibrary();
  MakeBar();
  Store("Chart Font Seln", "0");
  CChartGallery builtIn;
  Run(builtIn, [&](CChartGallery& g) {
    ClickThumbnail(g, 3);
    // A built-in chart has no font of its own to offer, so the template choice is disabled and the
    // preference font is checked even with "0" stored.
    EXPECT_FALSE(Item(g, kGalleryTemplateFont)->isEnabled());
    EXPECT_TRUE(Checked(g, kGalleryPreferenceFont));
    Click(g, IDOK);
  });
  EXPECT_TRUE(builtIn.UsePreferenceFont());
  EXPECT_FALSE(builtIn.IsLibraryItemSelected());
  // Null pointers are accepted here, where no library item is chosen and there is nothing to hand
  // back.
  EXPECT_FALSE(builtIn.GetSelectedLibraryItem(nullptr, nullptr));

  // Only the special library's charts: the first is its column chart.
  Store("Chart Sources", "010");
  CChartGallery special;
  Run(special, [&](CChartGallery& g) {
    ASSERT_EQ(g.Views()->ShownCount(), 3);
    ClickThumbnail(g, 0);
    EXPECT_EQ(g.GetDlgItemText(kGallerySelectedName), QStringLiteral("見本の縦棒"));
    EXPECT_TRUE(Item(g, kGalleryTemplateFont)->isEnabled());
    Click(g, kGalleryTemplateFont);
    Click(g, kGallerySampleData);
    Click(g, IDOK);
  });
  EXPECT_FALSE(special.UsePreferenceFont());
  EXPECT_TRUE(special.IsLibraryItemSelected());
  CPWLibrary* library = nullptr;
  int32_t itemId = 0;
  ASSERT_TRUE(special.GetSelectedLibraryItem(&library, &itemId));
  // The gallery hands back the bar's own open library, so the pointer is good only as long as the
  // bar keeps that library open.
  EXPECT_EQ(library, bar_->GetSpecialLibrary());
  EXPECT_EQ(itemId, kFirstItemId);
  EXPECT_EQ(special.GetSelectedChartType(), 2);
  EXPECT_TRUE(special.SelectedItemHasData());
  EXPECT_EQ(Stored("Last Library"), QStringLiteral("1"));
  // Sample data was clicked on and auto plot is on by default, which gives the first two
  // characters.
  EXPECT_EQ(Stored("Misc Entries"), QStringLiteral("1100"));
}

TEST_F(ChartGalleryDialog, NoSpecialLibraryTurnsItsSourceOffAndDisabled) {
  MakeBar();
  CChartGallery gallery;
  Run(gallery, [&](CChartGallery& g) {
    // With the library file present the default sources are "110". Without it the special switch
    // opens off, and OK saves "100".
    EXPECT_FALSE(Checked(g, kGallerySpecial));
    EXPECT_FALSE(Item(g, kGallerySpecial)->isEnabled());
    EXPECT_EQ(g.Items().Items().size(), 64u);
    Click(g, IDOK);
  });
  EXPECT_EQ(Stored("Chart Sources"), QStringLiteral("100"));
}

TEST_F(ChartGalleryDialog, AllGroupsOffEmptiesTheListAndShowsTheHint) {
  MakeBar();
  CChartGallery gallery;
  Run(gallery, [&](CChartGallery& g) {
    // The "all" switch starts on, so this click turns it off and takes the nine group switches
    // with it.
    Click(g, kGalleryAllGroups);
    for (int id : {kGalleryCheckBar, kGalleryCheckVector}) EXPECT_FALSE(Checked(g, id));
    EXPECT_EQ(g.Views()->ShownCount(), 0);
    EXPECT_FALSE(Item(g, IDOK)->isEnabled());
    g.GetSafeWidget()->repaint();
    Settle();
    EXPECT_EQ(g.List()->EmptyHint(), Text(1230));
    // One switch back on: its group shows, "all" stays off.
    Click(g, kGalleryCheckPie);
    EXPECT_EQ(g.Views()->ShownCount(), 3);
    EXPECT_FALSE(Checked(g, kGalleryAllGroups));
    // The first chart of the group that comes back is selected without a click, which is why OK is
    // enabled again.
    EXPECT_EQ(g.GetSelectedChartType(), 11);
    EXPECT_TRUE(Item(g, IDOK)->isEnabled());
    // 3D has no pie: the 2D-only switches go grey and the list is empty again.
    Click(g, kGallery3D);
    EXPECT_FALSE(Item(g, kGalleryCheckPie)->isEnabled());
    // The pie switch is disabled in 3D but stays on. Going back to 2D is enough to have it saved
    // below.
    EXPECT_EQ(g.Views()->ShownCount(), 0);
    Click(g, kGallery2D);
    EXPECT_TRUE(Item(g, kGalleryCheckPie)->isEnabled());
    Click(g, IDOK);
  });
  // Only the sixth character is on, the one for pies. The first stays 0 because "all" was not
  // turned back on.
  EXPECT_EQ(Stored("Chart Groups"), QStringLiteral("0000010000"));
}

TEST_F(ChartGalleryDialog, TheGroupedViewListsGroupsAndItsChoiceIsReported) {
  MakeBar();
  CChartGallery gallery;
  const intptr_t answer = Run(gallery, [&](CChartGallery& g) {
    Click(g, kGalleryViewGrouped);
    QTreeWidget* tree = g.Tree();
    ASSERT_TRUE(tree->isVisible());
    EXPECT_FALSE(g.List()->isVisible());
    EXPECT_FALSE(Item(g, kGalleryCheckBar)->isVisible());
    ASSERT_EQ(tree->topLevelItemCount(), 9);
    QTreeWidgetItem* pies = tree->topLevelItem(4);
    tree->expandItem(pies);
    // An entry inside a closed branch, or scrolled out of sight, cannot be clicked. The branch is
    // opened and its last child brought into view before positions are taken.
    tree->scrollToItem(pies->child(2));  // as the user scrolls down to it
    Settle();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(pies).center());
    Settle();
    // A group heading is not a chart, so selecting it leaves OK disabled and puts a fixed text
    // where the chart's name would be.
    EXPECT_FALSE(Item(g, IDOK)->isEnabled());
    EXPECT_EQ(g.GetDlgItemText(kGallerySelectedName), Text(1220));
    // The double click both selects the chart and accepts the dialog. OK is not clicked in this
    // test, yet the answer is IDOK.
    DoubleClick(tree->viewport(), tree->visualItemRect(pies->child(1)).center());
    Settle();
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(gallery.GetSelectedChartType(), 19);
  EXPECT_EQ(Stored("Proto View"), QStringLiteral("1"));
}

TEST_F(ChartGalleryDialog, TheTargetCanvasBoxListsTheOwnersCanvasesAndIsRemembered) {
  MakeBar();
  answers_.canvases << QStringLiteral("第三") << QStringLiteral("第四");
  answers_.refuseFrom = 3;
  CChartGallery first;
  Run(first, [&](CChartGallery& g) {
    auto* target = qobject_cast<QComboBox*>(Item(g, kGalleryTargetBox));
    // The view reports four canvases but refuses the name at index 3, and the listing stops there:
    // two fixed entries and three names make five.
    ASSERT_EQ(target->count(), 5);  // up to the refused name
    EXPECT_EQ(target->itemText(4), QStringLiteral("第三"));
    ChooseTarget(g, 1);
    EXPECT_EQ(g.GetTargetCanvas(), kGalleryNewCanvas);
    ChooseTarget(g, 4);
    EXPECT_EQ(g.GetTargetCanvas(), 2);
    Click(g, IDOK);
  });
  // The canvas is remembered by its name, not its index. The next gallery finds it by looking for
  // that text among the entries.
  EXPECT_EQ(Stored("Target Slide"), QStringLiteral("第三"));
  CChartGallery second;
  Run(second, [&](CChartGallery& g) {
    auto* target = qobject_cast<QComboBox*>(Item(g, kGalleryTargetBox));
    EXPECT_EQ(target->currentIndex(), 4);
    EXPECT_EQ(g.GetTargetCanvas(), 2);
  });
  // A canvas gone: the box stays on the current canvas.
  answers_.canvases = {QStringLiteral("表紙")};
  CChartGallery third;
  Run(third, [&](CChartGallery& g) {
    EXPECT_EQ(qobject_cast<QComboBox*>(Item(g, kGalleryTargetBox))->currentIndex(), 0);
    // Entry 0 reports the view's current index, which the answers still give as 1.
    EXPECT_EQ(g.GetTargetCanvas(), 1);
  });
}

TEST_F(ChartGalleryDialog, LibraryChecksSurviveARerunAndAListedLibraryOpenedAgainIsChecked) {
  MakeChartLibrary(Path("Zeta.lb7"), {{26, "Zeta scatter"}});
  MakeChartLibrary(Path("alpha.lb7"), {{2, "Alpha column"}, {4, "Alpha area"}});
  LibMgrBar* bar = MakeBar();
  ASSERT_TRUE(bar->OpenLibrary(Path("Zeta.lb7"), false));
  // The order matters: alpha is opened last, while the sorted box puts it first. The later check
  // shows that the library is found as itself and not by its place in the box.
  ASSERT_TRUE(bar->OpenLibrary(Path("alpha.lb7"), false));
  Store("Chart Sources", "001");
  CChartGallery first;
  Run(first, [&](CChartGallery& g) {
    // Sorted by text whatever the case; nothing checked yet, so nothing shows.
    QComboBox* box = g.CustomCombo();
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), QStringLiteral("alpha"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("Zeta"));
    EXPECT_TRUE(Item(g, kGalleryCustomBox)->isEnabled());
    EXPECT_EQ(g.Views()->ShownCount(), 0);
    // Opening the last opened library again checks it and shows its charts.
    paths_.push_back(Path("alpha.lb7"));
    // The click opens a file dialog, which the modal hook answers with the path queued above. The
    // library is already in the box, so it is checked there and no second entry appears.
    Click(g, kGalleryOpenLibrary);
    EXPECT_TRUE(g.IsCustomLibraryChecked(0));
    EXPECT_FALSE(g.IsCustomLibraryChecked(1));
    EXPECT_EQ(g.Views()->ShownCount(), 2);
    Click(g, IDOK);
  });
  // The checked libraries are stored by path under keys counted from 1. Zeta is open but
  // unchecked, so it gets no key.
  EXPECT_EQ(Stored("Library 1"), Path("alpha.lb7"));
  EXPECT_TRUE(Stored("Library 2").isEmpty());
  // A stale key beyond the checked ones goes at the next save.
  Store("Library 2", Path("gone.lb7"));
  CChartGallery second;
  Run(second, [&](CChartGallery& g) {
    EXPECT_TRUE(g.IsCustomLibraryChecked(0));
    EXPECT_FALSE(g.IsCustomLibraryChecked(1));
    EXPECT_EQ(g.Views()->ShownCount(), 2);
    // Saving writes the checked libraries again and removes the numbered key after them, so the
    // missing file's entry does not stay in the profile.
    Click(g, IDOK);
  });
  EXPECT_EQ(Stored("Library 1"), Path("alpha.lb7"));
  EXPECT_TRUE(Stored("Library 2").isEmpty());
}

TEST_F(ChartGalleryDialog, AToggledLibraryCheckRefreshesTheList) {
  MakeChartLibrary(Path("mine.lb7"), {{2, "Mine column"}, {3, "Mine line"}});
  LibMgrBar* bar = MakeBar();
  ASSERT_TRUE(bar->OpenLibrary(Path("mine.lb7"), false));
  Store("Chart Sources", "001");
  Store("Library 1", Path("./mine.lb7"));  // another spelling of the same file
  CChartGallery gallery;
  Run(gallery, [&](CChartGallery& g) {
    // The stored path has "./" in it and still matches the open library, so paths are compared as
    // files and not as plain text.
    ASSERT_TRUE(g.IsCustomLibraryChecked(0));
    EXPECT_EQ(g.Views()->ShownCount(), 2);
    // The user's click in the entry's check box of the open list.
    QComboBox* box = g.CustomCombo();
    // The rows have positions to click only while the list is open.
    box->showPopup();
    Settle();
    QAbstractItemView* view = box->view();
    const QRect row = view->visualRect(view->model()->index(0, 0));
    // Six pixels in from the row's left edge is on the entry's check box.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.left() + 6, row.center().y()));
    Settle();
    box->hidePopup();
    EXPECT_FALSE(g.IsCustomLibraryChecked(0));
    EXPECT_EQ(g.Views()->ShownCount(), 0);
  });
}

// The special library the program installs, as its generator made it.
TEST_F(ChartGalleryDialog, TheStarterLibraryListsItsChartsAndTheGalleryShowsThemWithSpecialOn) {
  // Drops the test's temporary folder, so that both the path below and the bar made later use the
  // library installed with the program.
  pwfile::SetDataFolder(QString());
  const QString path = pwfile::DataFolder() + QStringLiteral("/Libraries/Starters.wsl");
  std::vector<QString> names;
  {
    CPWWinLibrary library;
    int32_t code = 0;
    ASSERT_TRUE(library.Open(path, &code, false)) << path.toStdString();
    const int16_t n = pwlibrary::RecordCount(library.GetRecord());
    ASSERT_GE(n, 5);
    EXPECT_EQ(library.CountItems(2), n);
    bool area = false;
    for (int16_t i = 0; i < n; ++i) {
      LibraryTemplate t{};
      ASSERT_TRUE(pwlibrary::GetTemplate(library.GetRecord(), i, &t));
      SCOPED_TRACE(i);
      EXPECT_TRUE(t.kind == kTemplateKindCharts || t.kind == kTemplateKindChartsAndElements);
      EXPECT_TRUE(t.chartType == 2 || t.chartType == 3 || t.chartType == 11 || t.chartType == 26 ||
                  t.chartType == 4);
      EXPECT_TRUE(t.contentFlags & kTemplateCharts);
      area = area || t.chartType == 4;
      names.push_back(pwlibrary::TemplateName(t));
      LibraryItemData item;
      // Fills the item with handles that this round owns. DisposeItem at the end of the round
      // releases them.
      ASSERT_TRUE(library.ReadItem(&t, &item));
      EXPECT_NE(item.charts, nullptr);
      EXPECT_NE(item.picture, nullptr);
      EXPECT_NE(item.elements, nullptr);
      // Each chart brings its data: a table with numbers in it.
      EXPECT_TRUE(t.contentFlags & kTemplateCellTables);
      ASSERT_NE(item.cellTables, nullptr);
      int tables = 0;
      int16_t key = 0;
      // The key starts at 0 and is moved on by each call until none is left. The guard ends the
      // walk after 64 steps, so a store that kept returning keys could not hang the test.
      for (int guard = 0; guard < 64 && KeyedStoreNextKey(item.cellTables, 0, &key); ++guard) {
        Handle table = KeyedStoreGetHandle(item.cellTables, 0, key);
        ASSERT_NE(table, nullptr);
        ++tables;
        // Starting at -1 means that sizes left unset give no cells at all, and the number check
        // then fails.
        int32_t lastRow = -1, lastColumn = -1, numbers = 0;
        GetCellTableSize(table, &lastRow, &lastColumn);
        for (int32_t r = 0; r <= lastRow; ++r)
          for (int32_t c = 0; c <= lastColumn; ++c) {
            CellRecord cell{};
            // Adds 1 for a cell that could be read and carries the number flag. Empty cells and
            // texts add nothing.
            numbers += GetCell(table, &cell, r, c) == kStatusOK && (cell.flags & kCellNumber) != 0;
          }
        EXPECT_GT(numbers, 0) << "chart " << key;
        // The table got from the store is disposed here, apart from the item's own handles.
        pwml_DisposeHandle(table);
      }
      EXPECT_GE(tables, 1);
      item.DisposeItem();
    }
    EXPECT_TRUE(area) << "the area chart is among the starters";
    // The library is only read, so it is closed with false, and before the bar opens the same
    // file.
    library.Close(false);
  }
  MakeBar();
  ASSERT_NE(bar_->GetSpecialLibrary(), nullptr);
  Store("Chart Sources", "010");
  CChartGallery gallery;
  Run(gallery, [&](CChartGallery& g) {
    EXPECT_TRUE(Checked(g, kGallerySpecial));
    ASSERT_EQ(g.Views()->ShownCount(), int(names.size()));
    std::vector<QString> shown;
    for (int i = 0; i < g.List()->count(); ++i) {
      const auto* item = reinterpret_cast<const GalleryItem*>(g.List()->EntryData(i));
      shown.push_back(item->Name());
      EXPECT_EQ(item->source, kGallerySourceSpecial);
      // Each has a thumbnail of its own after the strip's pictures.
      EXPECT_GE(item->imageIndex, 65) << item->Name().toStdString();
      // The chart is in it: not all white.
      const QImage thumbnail = g.Items().Thumbnails()->GetImage(item->imageIndex);
      int marked = 0;
      for (int y = 0; y < thumbnail.height(); ++y)
        for (int x = 0; x < thumbnail.width(); ++x) marked += (thumbnail.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
      EXPECT_GT(marked, 50) << item->Name().toStdString();
    }
    // The gallery's order need not be the file's, so both lists are sorted before they are
    // compared.
    std::sort(shown.begin(), shown.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(shown, names);
  });
}

// Every thumbnail that shows in the list's viewport shows whole: none is cut at an edge.
// The number shown.
int ExpectWholeThumbnails(CChartListCtrl* list, const char* when) {
  const QRect viewport = list->viewport()->rect();
  int shown = 0;
  for (int i = 0; i < list->count(); ++i) {
    const QRect r = list->visualItemRect(list->item(i));
    // An entry scrolled right out of sight is passed over. One that is partly visible goes on to
    // the check and fails it, because the viewport does not contain it whole.
    if (!r.intersects(viewport)) continue;
    ++shown;
    EXPECT_TRUE(viewport.contains(r)) << when << ": entry " << i << " at " << r.x() << "," << r.y();
  }
  // Without this an empty or fully scrolled-out list would pass with nothing checked.
  EXPECT_GT(shown, 0) << when;
  return shown;
}

TEST_F(ChartGalleryDialog, TheThumbnailsShowWholeColumnsOfFourAndScrollByColumns) {
  MakeBar();
  CChartGallery gallery;
  Run(gallery, [&](CChartGallery& g) {
    CChartListCtrl* list = g.List();
    // More than 32 thumbnails at four to a column make more than eight columns.
    ASSERT_GT(list->count(), 4 * 8) << "enough thumbnails for the columns to pass the list's width";
    // Four rows and no more: no vertical bar, the horizontal one under the rows.
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    EXPECT_TRUE(list->horizontalScrollBar()->isVisible());
    EXPECT_GE(list->viewport()->height(), 4 * 72);
    // A thumbnail's place is 72 pixels wide, so a width that divides by 72 leaves no partial
    // column at the right edge.
    EXPECT_EQ(list->viewport()->width() % 72, 0);
    EXPECT_GE(list->viewport()->width(), 72);
    // The list stays inside its place above the selected name.
    EXPECT_LE(list->geometry().bottom(), Item(g, kGallerySelectedName)->geometry().top());
    // Whole columns times four rows: a viewport 576 pixels wide would hold 8 columns and show 32
    // thumbnails.
    EXPECT_EQ(ExpectWholeThumbnails(list, "opened"), list->viewport()->width() / 72 * 4);

    // The scroll bar's right arrow moves one whole column.
    QScrollBar* bar = list->horizontalScrollBar();
    // Four pixels in from the right end is on the arrow button, and 24 pixels in, used below, is
    // past the arrow and on the track.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 4, bar->height() / 2));
    Settle();
    EXPECT_EQ(bar->value(), 72);
    ExpectWholeThumbnails(list, "one column on");
    // A click in the track pages by the columns shown.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 24, bar->height() / 2));
    Settle();
    EXPECT_EQ(bar->value() % 72, 0);
    ExpectWholeThumbnails(list, "a page on");

    // The arrow keys walk to the last column; it shows whole at the right edge.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Left);
    // Enough presses to reach the last column from the first, with some to spare: 54 thumbnails
    // fill 14 columns, which need 13 steps, and this makes 14. The surplus press stays at the end.
    for (int i = 0; i < list->count() / 4 + 1; ++i) QTest::keyClick(list, Qt::Key_Right);
    Settle();
    EXPECT_EQ(bar->value(), bar->maximum());
    // The end of the scroll range also falls on a column boundary, so the last column lines up
    // with the right edge.
    EXPECT_EQ(bar->maximum() % 72, 0);
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    EXPECT_TRUE(list->viewport()->rect().contains(last));
    ExpectWholeThumbnails(list, "at the end");
  });
}

}  // namespace
}  // namespace pwtest
