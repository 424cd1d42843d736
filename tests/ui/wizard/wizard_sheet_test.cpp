/*
 * Drives a real wizard sheet with posted clicks, moves and messages, and checks its layout,
 * ownership, timed passes, tooltip, option lists and redraws. SetUp writes a small options file
 * and installs string and bitmap hooks, then Open builds a self-owning sheet over them with three
 * pages. The pages and the sheet record what they are told, so a test acts through the buttons or
 * the list and then reads those records. The fixture's slot_ links the two lifetimes: a sheet that
 * closes itself clears it, and TearDown deletes whatever is still there.
 */
#include "ui/wizard/wizard_sheet.h"

#include <gtest/gtest.h>

#include <functional>

#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "core/pwmessages.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/profile/profile.h"
#include "platform/resources/resources.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/metrics.h"
#include "tests/support/test_support.h"
#include "ui/wizard/options_manager.h"
#include "ui/wizard/wizard_panel.h"
#include "ui/wizard/wzd_finish.h"

namespace pwtest {
namespace {

// The same number serves as the page's dialog template id and as its panel id in the options file,
// so PickPanel can answer GetPanelID with its template id.
constexpr UINT kTypePanel = 700, kGovernedPanel = 701, kEmptyPanel = 702, kLoosePanel = 703;

// An option pick panel with its list in the control area; it counts what the sheet tells it.
class PickPanel : public WzdBaseOptionPickPanel {
 public:
  explicit PickPanel(UINT id) : WzdBaseOptionPickPanel(id) {}
  UINT GetPanelID() override { return GetTemplateId(); }
  QListWidget* GetOptionList() override { return list_.data(); }
  // Runs on every item click. Without a list, the base is told that nothing is selected and the
  // result is FALSE.
  BOOL ApplyListSelection() override {
    OptionLocus* option = list_ ? OptionOfItem(list_, list_->currentRow()) : nullptr;
    SelectOption(option);
    return option != nullptr;
  }
  BOOL OnInitDialog() override {
    WzdBaseOptionPickPanel::OnInitDialog();
    // Taken before the list exists; the first layout has to come later than this call, or
    // LayoutControls would find no list to place.
    laidOutAtInit = IsLaidOut();
    // The page's widget owns the list and deletes it with the window. list_ is a QPointer, so it
    // turns null then and the checks in the other methods hold for a closed page.
    list_ = new QListWidget(GetSafeWidget());
    list_->show();
    QObject::connect(list_.data(), &QListWidget::itemClicked, list_.data(), [this] { ApplyListSelection(); });
    return TRUE;
  }
  void LayoutControls() override {
    if (list_) list_->setGeometry(GetControlArea().adjusted(4, 24, -4, -4));
  }
  void SetOptionsStale(BOOL stale) override {
    // Recorded before the base acts. Opening a sheet can add entries too, so a test clears the
    // vector before the step it wants to watch.
    staleCalls.push_back(stale);
    WzdBaseOptionPickPanel::SetOptionsStale(stale);
  }
  void UpdateWizardButtons() override { EnableWizardButtons(buttons); }
  QStringList Items() const {
    QStringList items;
    for (int i = 0; list_ && i < list_->count(); ++i) items << list_->item(i)->text();
    return items;
  }

  QPointer<QListWidget> list_;
  std::vector<BOOL> staleCalls;
  // Starts as true so that a false value proves OnInitDialog ran and found no layout yet.
  bool laidOutAtInit = true;
  UINT buttons = 7;
};

// A finish action that succeeds at once and has no data source, for tests that need only its
// presence and its ownership.
class TestFinish : public WzdFinish {
 public:
  bool Prepare() override { return true; }
  bool Execute() override { return true; }
  WzdBaseDataSource* GetDataSource() override { return nullptr; }
  void SetRoleCount(int) override {}
};

// A sheet whose pages are members, so they live exactly as long as it does. It counts its deaths
// through a pointer to the outside, because a self-owning sheet cannot be asked once it is gone.
class TestWizard : public WzdBaseWizardSheet {
 public:
  TestWizard(const WzdLaunchInfo& info, int* deaths)
      : WzdBaseWizardSheet(info), types(kTypePanel), governed(kGovernedPanel), empty(kEmptyPanel), deaths_(deaths) {
    // Called from this constructor's body because the pages are built by then and virtual calls
    // reach the overrides below; from the base constructor neither would hold.
    CreateWizard();
  }
  ~TestWizard() override { ++*deaths_; }
  // Empties the sheet first, so a repeated call leaves three pages and not six. The order set here
  // is the order Back and Next walk, and gives the page indexes 0, 1 and 2.
  void AddPanels() override {
    while (GetPageCount()) RemovePage(0);
    AddPage(&types);
    AddPage(&governed);
    AddPage(&empty);
  }
  BOOL OnFinish() override {
    ++finishes;
    return finishAnswer;
  }
  BOOL IsMainWindowInPlace() override { return inPlace; }
  QDialog* Dialog() const { return GetDialogWidget(); }
  QPushButton* Button(int id) const { return GetButton(id); }

  PickPanel types, governed, empty;
  int finishes = 0;
  BOOL finishAnswer = TRUE;
  BOOL inPlace = FALSE;

 private:
  int* deaths_;
};

// Builds the options file in memory. The calls return the object so that records can be chained in
// file order.
class Bytes {
 public:
  // Appends the low byte first whatever the host's byte order: 700 is 0x2BC and becomes BC 02 00
  // 00.
  Bytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.append(char((v >> (8 * i)) & 0xFF));
    return *this;
  }
  // Writes one option record. The name goes in as a single length byte and its characters without
  // a terminator, so it must stay below 256 bytes; the list of allowed ids is preceded by its own
  // count.
  Bytes& Option(int32_t id, const char* name, uint32_t text, uint32_t caption, uint32_t picture, uint32_t next,
                std::vector<uint32_t> allowed) {
    U32(0x80000002u).U32(uint32_t(id));
    b_.append(char(strlen(name)));
    b_.append(name);
    U32(text).U32(caption).U32(picture).U32(next).U32(0).U32(uint32_t(allowed.size()));
    for (uint32_t a : allowed) U32(a);
    return *this;
  }
  const QByteArray& Data() const { return b_; }

 private:
  QByteArray b_;
};

// The picture: four bands of magenta, white, dark green and red.
QByteArray BandPicture(bool allRed) {
  QImage image(92, 90, QImage::Format_RGB32);
  const QRgb bands[4] = {qRgb(255, 0, 255), qRgb(255, 255, 255), qRgb(0, 128, 0), qRgb(255, 0, 0)};
  // Each band is 23 pixels wide, 92 / 4, so x / 23 runs from 0 to 3 and stays inside the array.
  // With allRed the picture has the same size but none of the three colours that get replaced.
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 92; ++x) image.setPixel(x, y, allRed ? bands[3] : bands[x / 23]);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// A COLORREF keeps red in its lowest byte and a QRgb keeps blue there, so the channels are taken
// apart and put together again.
QRgb RgbOf(COLORREF c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Keeps the event loop running while it waits, which timers and deferred deletion need, and
// returns as soon as the condition holds.
bool WaitFor(const std::function<bool()>& done, int ms = 3000) { return QTest::qWaitFor(done, ms); }

class WizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<QTemporaryDir>(TempRoot() + "/wizXXXXXX");
    // A chosen option is remembered in the profile, so a section left by an earlier test would
    // change which option a panel shows first.
    for (UINT panel : {kTypePanel, kGovernedPanel, kEmptyPanel, kLoosePanel})
      pwprofile::DeleteProfileSection(OptionsManager::SectionOf(panel));
    // The loose panel gets no template because no test makes a window for it.
    for (UINT id : {kTypePanel, kGovernedPanel, kEmptyPanel}) RegisterDialogTemplate(id, DialogTemplate{300, 120, {}, {}});
    Bytes b;
    // The file begins with the number of panels, and each panel with its id and its number of
    // options. These counts must be kept in step with the records that follow.
    b.U32(4).U32(kTypePanel).U32(3);
    // The tests lean on these differences: "bar" and "line" share caption 5101 but not the
    // picture, "zany" differs from "line" in both, and its next panel 999 does not exist.
    b.Option(1, "bar", 5001, 5101, 5201, kGovernedPanel, {10, 11});
    b.Option(2, "line", 5002, 5101, 5202, kGovernedPanel, {11});
    b.Option(3, "zany", 5003, 5103, 5201, 999, {});
    b.U32(kGovernedPanel).U32(2).Option(10, "ten", 5010, 5110, 0, 0, {}).Option(11, "eleven", 5011, 5110, 0, 0, {});
    b.U32(kEmptyPanel).U32(0);
    // The middle option has text id 0, for which the string hook has no answer, while the one
    // after it has valid text. That shows whether filling stops or merely skips.
    b.U32(kLoosePanel).U32(3).Option(1, "a", 5001, 0, 0, 0, {}).Option(2, "b", 0, 0, 0, 0, {});
    b.Option(3, "c", 5003, 0, 0, 0, {});
    path_ = dir_->filePath("options.wzd");
    QFile f(path_);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b.Data());
    // Closed before any sheet opens the path, so that the buffered bytes are on disk.
    f.close();
    pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
      switch (id) {
        case 5001: return QString::fromUtf8("棒グラフ");
        case 5002: return QString::fromUtf8("折れ線グラフ");
        case 5003: return QString::fromUtf8("その他のグラフ");
        case 5010: return QString::fromUtf8("十");
        case 5011: return QString::fromUtf8("十一");
        case 5101: return QString::fromUtf8("データを縦の棒で表します。");
        case 5103: return QString::fromUtf8("ほかの形です。");
        case 5110: return QString::fromUtf8("数です。");
        default: return std::nullopt;
      }
    });
    pwresources::SetResourceHook([](const QString& type, int32_t number) -> std::optional<QByteArray> {
      if (type == "BITMAP" && (number == 5201 || number == 5202)) return BandPicture(number == 5202);
      return std::nullopt;
    });
  }
  void TearDown() override {
    // Done while the hooks are still set. After a self-owning sheet has closed, the slot is null
    // and the delete does nothing.
    delete slot_;  // a sheet left open goes with the test
    pwresources::SetStringHook(nullptr);
    pwresources::SetResourceHook(nullptr);
  }
  // Opens a self-owning sheet on the stand-alone options file and returns it shown and laid out.
  // The pointer dangles once the sheet closes, so tests that close it look at slot_ and deaths_
  // instead.
  TestWizard* Open() {
    WzdLaunchInfo info;
    WzdLaunchInfo::SetText(info.optionsStream, path_);
    info.finish = new TestFinish;
    info.caption = 0;
    auto* wizard = new TestWizard(info, &deaths_);
    // The slot must hold the sheet before SetOwnerSlot sees it; with an empty slot the sheet does
    // not own itself.
    slot_ = wizard;
    wizard->SetOwnerSlot(&slot_);
    // EXPECT and not ASSERT, since a fatal assertion can only return from a void function.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard->Dialog()));
    EXPECT_TRUE(WaitFor([wizard] { return wizard->types.IsLaidOut(); }));
    return wizard;
  }
  static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
  // The viewport receives an item view's mouse events, and visualItemRect is in its coordinates.
  // The click goes on through itemClicked to ApplyListSelection, as a user's would.
  void ClickItem(PickPanel& panel, int row) {
    QListWidget* list = panel.GetOptionList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }

  std::unique_ptr<QTemporaryDir> dir_;
  QString path_;
  WzdBaseWizardSheet* slot_ = nullptr;
  int deaths_ = 0;
  pwui::RecordingSink sink_;
};

TEST_F(WizardTest, TheSheetSitsAtTheFootOfTheWorkAreaWithFiveButtonsInOneRow) {
  TestWizard* wizard = Open();
  QDialog* dialog = wizard->Dialog();
  const QRect work = dialog->screen()->availableGeometry();
  const int h = wizard->GetWizardHeight();
  EXPECT_EQ(h, QFontMetrics(dialog->font()).size(Qt::TextSingleLine, "Type").height() * 18);
  EXPECT_EQ(dialog->frameGeometry().height(), h);
  // Leaves 5 pixels free below the frame: a work area from 0 with height 1000 and a sheet of 270
  // gives a top of 725 and an end at 995.
  EXPECT_EQ(dialog->frameGeometry().top(), work.top() + work.height() - h - 5);
  EXPECT_EQ(dialog->frameGeometry().left(), work.left() + (work.width() - dialog->frameGeometry().width()) / 2);
  int previousRight = -1, top = -1;
  for (int id : {IDHELP, IDCANCEL, ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH}) {
    SCOPED_TRACE(id);
    QPushButton* b = wizard->Button(id);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible());
    if (top >= 0) { EXPECT_EQ(b->y(), top); }
    top = b->y();
    EXPECT_GT(b->x(), previousRight);
    // QRect::right() is the last pixel inside, so a button that touches its neighbour starts at
    // right() + 1.
    if (id == ID_WIZNEXT) { EXPECT_EQ(b->x(), previousRight + 1); }  // Next touches Back
    previousRight = b->geometry().right();
  }
  // The row ends where the divider ends, below the pages.
  EXPECT_LE(wizard->Button(ID_WIZFINISH)->geometry().right(), wizard->ControlRect(kIdWizardDivider).right());
  // The gap is a whole number, so the division by three can leave the row up to 2 pixels short.
  // With buttons of 80 in a row of 522, Finish ends at 519 and the row at 521.
  EXPECT_GE(wizard->Button(ID_WIZFINISH)->geometry().right() + 3, wizard->ControlRect(kIdWizardDivider).right());
  EXPECT_LT(wizard->ControlRect(kIdWizardDivider).top(), top);
  EXPECT_EQ(wizard->types.GetPlacement().height(), wizard->ControlRect(kIdWizardDivider).top() + 1 -
                                                        wizard->Button(ID_WIZBACK)->height() / 2 + 6);
  EXPECT_TRUE(wizard->IsLaidOut());
  EXPECT_TRUE(WaitFor([wizard] { return wizard->GetPassCount() > 0; }));
}

TEST_F(WizardTest, TheRowsGapIsAThirdOfWhatFiveButtonsLeave) {
  TestWizard* wizard = Open();
  QWidget* divider = wizard->GetDlgItem(kIdWizardDivider);
  QPushButton* help = wizard->Button(IDHELP);
  help->resize(80, help->height());
  // Five buttons of 80 take 400, which leaves 120, 121 or 122; divided by three, each gives 40.
  // The steps are therefore 120, 120, 80 and 120, the 80 being Back to Next without a gap.
  for (int row : {520, 521, 522}) {
    SCOPED_TRACE(row);
    divider->setGeometry(3, divider->y(), row, divider->height());
    // SendMessage returns after the sheet has handled the message, so the positions can be read at
    // once.
    ASSERT_EQ(pwmessages::SendMessage(wizard->m_hWnd, WZM_PLACEBUTTONS, 0, 0), 0);
    const int expected[5] = {0, 120, 240, 320, 440};
    int i = 0;
    for (int id : {IDHELP, IDCANCEL, ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH})
      EXPECT_EQ(wizard->Button(id)->x() - 3, expected[i++]) << id;
    const RECT area = wizard->GetButtonArea();
    EXPECT_EQ(area.left, 3);
    // A RECT's right edge lies one past the last pixel, hence 3 + row without a - 1.
    EXPECT_EQ(area.right, 3 + row);
    EXPECT_EQ(area.bottom, help->y());
  }
  EXPECT_EQ(WzdBaseWizardSheet::ButtonRowOffsets(522, 80), (std::array<int, 5>{0, 120, 240, 320, 440}));
  // The tip was registered once, for the Finish button.
  EXPECT_EQ(wizard->GetToolTip().GetToolCount(), 1);
}

TEST_F(WizardTest, TheHeightFactorFollowsTheDialogBaseUnits) {
  struct Case {
    int base, factor;
  };
  // 18 and 19 stand on either side of the step from one factor to the other.
  for (const Case& c : {Case{15, 18}, Case{18, 18}, Case{19, 16}, Case{24, 16}})
    EXPECT_EQ(WzdBaseWizardSheet::WizardHeightFactor(c.base), c.factor) << c.base;
}

TEST_F(WizardTest, ClosingASelfOwningSheetClearsTheOpenersSlot) {
  TestWizard* wizard = Open();
  EXPECT_TRUE(wizard->IsSelfOwning());
  Click(wizard->Button(IDCANCEL));
  // The sheet is not gone when the click returns, so the test waits; from here on the old pointer
  // must not be used.
  EXPECT_TRUE(WaitFor([this] { return slot_ == nullptr; }));
  EXPECT_EQ(deaths_, 1);
  // The close box closes as well; a slot the opener gave to another sheet stays as it is.
  wizard = Open();
  WzdBaseWizardSheet* other = nullptr;
  WzdBaseWizardSheet* stand = wizard;
  other = stand;
  wizard->SetOwnerSlot(&other);
  // A made-up address that is only compared, never followed. It stands for another sheet, so the
  // closing one must see that the slot no longer holds itself.
  other = reinterpret_cast<WzdBaseWizardSheet*>(uintptr_t(0x1234));
  // The sheet now knows the other slot and will not clear this one; left as it was, it would
  // dangle and TearDown would delete it a second time.
  slot_ = nullptr;
  wizard->Dialog()->close();
  EXPECT_TRUE(WaitFor([this] { return deaths_ == 2; }));
  EXPECT_EQ(other, reinterpret_cast<WzdBaseWizardSheet*>(uintptr_t(0x1234)));
  // An opener without a slot keeps its sheet.
  WzdBaseWizardSheet* none = nullptr;
  wizard = Open();
  wizard->SetOwnerSlot(&none);
  EXPECT_FALSE(wizard->IsSelfOwning());
  // A sheet that does not own itself leaves the finish action to its opener, so the test has to
  // free the one Open allocated.
  const std::unique_ptr<WzdFinish> openersFinish(wizard->GetFinishAction());  // the opener's again
  pwmessages::SendMessage(wizard->m_hWnd, WM_CLOSE, 0, 0);
  // Still 2: closing took the window away but not the object, which is why it can be questioned
  // below.
  EXPECT_EQ(deaths_, 2);
  EXPECT_FALSE(wizard->IsWindowMade());
  EXPECT_EQ(wizard->GetCloseResult(), IDCANCEL);
  // Its pages forgot their layout with their windows.
  EXPECT_FALSE(wizard->types.IsLaidOut());
  EXPECT_TRUE(wizard->types.AreOptionsStale());
  EXPECT_EQ(wizard->types.GetShownOption(), nullptr);
  // slot_ still holds it: the fixture deletes it.
}

TEST_F(WizardTest, ShowingTheSheetAgainStartsItsPassesUnlessTheProgramRunsInPlace) {
  TestWizard* wizard = Open();
  ASSERT_TRUE(WaitFor([&] { return wizard->GetPassCount() > 0; }));
  // Pages that had no window when the sheet was laid out still got their place.
  EXPECT_TRUE(wizard->governed.GetPlacement().isValid());
  EXPECT_FALSE(wizard->governed.IsWindowMade());
  wizard->Dialog()->hide();
  EXPECT_FALSE(wizard->IsLoopRunning());
  // A negative check: hidden, the passes stop; only time shows that none came. The loop's end
  // above is the sync point.
  QTest::qWait(3 * WzdBaseWizardSheet::kPassIntervalMs);
  // Read only after the first pause, so a pass already under way when the sheet was hidden is not
  // counted as a new one.
  const int passes = wizard->GetPassCount();
  QTest::qWait(4 * WzdBaseWizardSheet::kPassIntervalMs);
  EXPECT_EQ(wizard->GetPassCount(), passes);
  wizard->Dialog()->show();
  EXPECT_TRUE(wizard->IsLoopRunning());
  EXPECT_TRUE(WaitFor([&] { return wizard->GetPassCount() > passes; }));
  wizard->inPlace = TRUE;
  wizard->Dialog()->hide();
  wizard->Dialog()->show();
  EXPECT_FALSE(wizard->IsLoopRunning());
}

TEST_F(WizardTest, TheLaunchRecordChoosesAPackageOrAStandAloneFile) {
  WzdLaunchInfo info;
  // With both texts set, the first names the package and the second the stream inside it. Open
  // sets only the second, which then is the path of a file of its own.
  WzdLaunchInfo::SetText(info.optionsFile, QStringLiteral("/opt/pw7/PWWzds.wzp"));
  WzdLaunchInfo::SetText(info.optionsStream, QStringLiteral("PWChartWizard.wzd"));
  // Declared before the sheet, so it outlives the sheet that points to it.
  auto finish = std::make_unique<TestFinish>();
  info.finish = finish.get();
  int deaths = 0;
  {
    TestWizard wizard(info, &deaths);
    EXPECT_TRUE(wizard.GetOptionsManager()->IsPackage());
    EXPECT_EQ(wizard.GetOptionsManager()->GetFilePath(), "/opt/pw7/PWWzds.wzp");
    EXPECT_EQ(wizard.GetOptionsManager()->GetStreamName(), "PWChartWizard.wzd");
    EXPECT_EQ(finish->GetSheet(), &wizard);
    EXPECT_EQ(wizard.GetFinishAction(), finish.get());
    // Not self-owning: the finish action stays the opener's.
    EXPECT_FALSE(wizard.IsSelfOwning());
    EXPECT_EQ(finish->OwnsDataSource(), 0);
    EXPECT_FALSE(wizard.InvalidatePanelOptions(12345, TRUE));
  }
  EXPECT_EQ(deaths, 1);
  // The package that is not there was told once, at the first panel's activation.
  ASSERT_FALSE(sink_.boxes.empty());
  // The fixture's sink_ records message boxes, so the failure can be read here without anyone
  // having to dismiss a dialog.
  EXPECT_EQ(sink_.boxes[0].text, "ERROR: Can't open OptionsDatabase file, [/opt/pw7/PWWzds.wzp]");
}

TEST_F(WizardTest, TheFinishTipShowsOverFinishAndIsEmptyWhileFinishIsDisabled) {
  TestWizard* wizard = Open();
  QDialog* dialog = wizard->Dialog();
  QPushButton* finish = wizard->Button(ID_WIZFINISH);
  CBToolTip& tip = wizard->GetToolTip();
  ASSERT_TRUE(tip.IsEnabled());
  EXPECT_EQ(tip.GetInitialDelay(), 500u);
  EXPECT_EQ(tip.GetAutoPopDelay(), 4000u);
  const QPoint over = finish->geometry().center();
  // Begins away from Finish so that the next move is a real entry onto the button, which starts
  // the tip's delay.
  QTest::mouseMove(dialog, over - QPoint(30, 30));
  QTest::mouseMove(dialog, over);
  ASSERT_TRUE(WaitFor([&] { return pwmessages::IsWindowVisible(tip.m_hWnd); }, 5000));
  EXPECT_TRUE(tip.GetTipText().startsWith("Testing snappy Tooltip Text"));
  const QRect shown = tip.GetWidget()->geometry();
  const QPoint pointer = dialog->mapToGlobal(over);
  // The tip stands directly above the pointer: its first row below is the pointer's own.
  EXPECT_EQ(shown.bottom() + 1, pointer.y());
  EXPECT_LE(shown.right() + 1, dialog->mapToGlobal(QPoint(dialog->width(), 0)).x());
  EXPECT_GT(shown.height(), QFontMetrics(dialog->font()).height());  // the long text wraps
  if (const QByteArray shot = qgetenv("PW_WIZARD_SHOT"); !shot.isEmpty())
    dialog->screen()->grabWindow(0).save(QString::fromLocal8Bit(shot));

  // Disabled, Finish has no tip text and the tip does not show.
  finish->setEnabled(false);
  // Starts non-empty, so that an empty result proves the call cleared it.
  QString text = QStringLiteral("x");
  wizard->GetFinishTipText(text);
  EXPECT_TRUE(text.isEmpty());
  NMTTDISPINFOW disp{};
  disp.hdr.hwndFrom = tip.m_hWnd;
  disp.hdr.code = TTN_NEEDTEXTW;
  // Asks the way the tooltip itself does. The answer must be a pointer to an empty string, not a
  // null pointer.
  pwmessages::SendMessage(wizard->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&disp));
  ASSERT_NE(disp.lpszText, nullptr);
  EXPECT_EQ(disp.lpszText[0], u'\0');
  // A move onto the sheet between Next and Finish resets the tip; resting on Finish again finds
  // no text to show.
  const QPoint between((wizard->Button(ID_WIZNEXT)->geometry().right() + finish->x()) / 2, over.y());
  QTest::mouseMove(dialog, between);
  EXPECT_FALSE(pwmessages::IsWindowVisible(tip.m_hWnd));
  QTest::mouseMove(dialog, over);
  // A negative check: no tip comes however long the mouse rests, past the tip's own delay.
  QTest::qWait(1500);
  EXPECT_FALSE(pwmessages::IsWindowVisible(tip.m_hWnd));
}

TEST_F(WizardTest, ThePanelShowsTheRememberedOptionInItsBandWithThePicturesColoursReplaced) {
  TestWizard* wizard = Open();
  PickPanel& types = wizard->types;
  EXPECT_FALSE(types.laidOutAtInit);
  EXPECT_EQ(types.Items(), (QStringList{"棒グラフ", "折れ線グラフ", "その他のグラフ"}));
  // With the profile section deleted in SetUp nothing is remembered, and the first option in the
  // file is shown.
  ASSERT_NE(types.GetShownOption(), nullptr);
  EXPECT_EQ(types.GetShownOption()->m_strName, "bar");
  ASSERT_NE(types.GetCaptionStatic(), nullptr);
  EXPECT_TRUE(WaitFor([&] { return types.GetCaptionStatic()->text() == QString::fromUtf8("データを縦の棒で表します。"); }));
  EXPECT_EQ(types.GetDescriptionStatic()->text(), QString::fromUtf8("棒グラフ"));
  EXPECT_EQ(types.GetDlgItem(kPanelCaptionStaticId), types.GetCaptionStatic());
  // The band at the left, the list right of it.
  EXPECT_EQ(types.GetBand().left(), 0);
  EXPECT_EQ(types.GetBand().top(), 6);
  EXPECT_GT(types.GetOptionList()->geometry().left(), types.GetBand().right());
  // The picture at (2, 11 + 3) of the band, its three colours the buttons' colours.
  const QImage page = types.GetSafeWidget()->grab().toImage();
  const QPoint at = types.GetBand().topLeft() + QPoint(2, 14);
  // Magenta, white and dark green turn into the face, highlight and shadow colours in that order;
  // red is not one of the replaced colours and must come through unchanged.
  const QRgb expected[4] = {RgbOf(pwscreen::GetSysColor(COLOR_BTNFACE)), RgbOf(pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT)),
                            RgbOf(pwscreen::GetSysColor(COLOR_BTNSHADOW)), qRgb(255, 0, 0)};
  // Samples the middle of each band, so band 2 is read at x = 2 * 23 + 11 = 57, away from the
  // edges. The mask drops the alpha byte.
  for (int band = 0; band < 4; ++band)
    EXPECT_EQ(page.pixel(at + QPoint(band * 23 + 11, 45)) & 0xFFFFFF, expected[band] & 0xFFFFFF) << band;
}

TEST_F(WizardTest, ChoosingAnotherPictureRedrawsOnlyThePicturePart) {
  TestWizard* wizard = Open();
  PickPanel& types = wizard->types;
  // Drops what opening the sheet logged, leaving only the redraws of the click.
  types.ClearRedrawLog();
  ClickItem(types, 1);  // "line": the same caption, another picture
  ASSERT_EQ(types.GetShownOption()->m_strName, "line");
  const QRect band = types.GetBand();
  ASSERT_EQ(types.GetRedrawLog().size(), 1u);
  EXPECT_EQ(types.GetRedrawLog()[0].left(), band.left() - 2);
  // The picture part ends near 60 percent of the band: for a band 200 wide starting at 0, the
  // right edge must lie below 123.
  EXPECT_LT(types.GetRedrawLog()[0].right(), band.left() + band.width() * 60 / 100 + 3);
  EXPECT_EQ(types.GetPictureID(), 5202u);
  types.ClearRedrawLog();
  ClickItem(types, 2);  // "zany": both
  EXPECT_EQ(types.GetRedrawLog().size(), 2u);
  // The choice is stored at the click itself, without Next or Finish.
  EXPECT_EQ(pwprofile::GetProfileString(OptionsManager::SectionOf(kTypePanel), "Last Option:"), "zany");
}

TEST_F(WizardTest, NextMarksOnlyTheGovernedPanelAndItRebuildsOnActivation) {
  TestWizard* wizard = Open();
  ClickItem(wizard->types, 1);  // "line" allows option 11 only on the governed panel
  wizard->governed.staleCalls.clear();
  wizard->empty.staleCalls.clear();
  Click(wizard->Button(ID_WIZNEXT));
  EXPECT_EQ(wizard->GetActivePage(), &wizard->governed);
  // "line" names the governed panel as its next one, so that page alone is told, and once. The
  // rebuild then happens as the page becomes active, which clears the mark again.
  EXPECT_EQ(wizard->governed.staleCalls, std::vector<BOOL>{TRUE});
  EXPECT_TRUE(wizard->empty.staleCalls.empty());
  EXPECT_EQ(wizard->governed.Items(), QStringList{"十一"});
  EXPECT_FALSE(wizard->governed.AreOptionsStale());
  // Back and Next again with another choice: the list follows.
  Click(wizard->Button(ID_WIZBACK));
  EXPECT_EQ(wizard->GetActivePage(), &wizard->types);
  ClickItem(wizard->types, 0);
  Click(wizard->Button(ID_WIZNEXT));
  // The comparison includes the order: eleven comes before ten here, although the file and the
  // allowed list of "bar" both name ten first.
  EXPECT_EQ(wizard->governed.Items(), (QStringList{"十一", "十"}));
}

TEST_F(WizardTest, AnUnknownNextPanelAndAnEmptyPanelRaiseNothing) {
  TestWizard* wizard = Open();
  ClickItem(wizard->types, 2);  // "zany" names panel 999
  EXPECT_FALSE(wizard->InvalidatePanelOptions(999, TRUE));
  EXPECT_NO_THROW(Click(wizard->Button(ID_WIZNEXT)));
  // Next follows the order of the pages, not the panel an option names, so the unknown 999 does
  // not hold it up.
  EXPECT_EQ(wizard->GetActivePage(), &wizard->governed);
  EXPECT_NO_THROW(Click(wizard->Button(ID_WIZNEXT)));
  EXPECT_EQ(wizard->GetActivePage(), &wizard->empty);
  EXPECT_TRUE(wizard->empty.Items().isEmpty());
  EXPECT_EQ(wizard->empty.GetShownOption(), nullptr);
  OptionLocus* none = nullptr;
  EXPECT_FALSE(wizard->empty.GetCurrentOption(&none));
  // Three pages have indexes 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(wizard->GetPanel(3), CInvalidArgException);
  EXPECT_EQ(wizard->FindPanelIndex(kEmptyPanel), 2);
}

TEST_F(WizardTest, FillingStopsAtAnOptionWithoutText) {
  TestWizard* wizard = Open();
  PickPanel loose(kLoosePanel);
  wizard->AddPage(&loose);  // known to the sheet, never shown
  QListWidget list;
  EXPECT_FALSE(loose.FillOptionList(&list));
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.item(0)->text(), QString::fromUtf8("棒グラフ"));
  // An option whose string is missing stops it too; a panel without options fills nothing.
  pwresources::SetAbsentStrings({5001});
  // Marked stale so that the list is built anew. The item from the first fill must go as well,
  // hence the count of 0.
  loose.SetOptionsStale(TRUE);
  EXPECT_FALSE(loose.FillOptionList(&list));
  EXPECT_EQ(list.count(), 0);
  pwresources::SetAbsentStrings({});
  EXPECT_FALSE(wizard->empty.FillOptionList(&list));
  EXPECT_TRUE(wizard->types.FillOptionList(&list));
  EXPECT_EQ(list.count(), 3);
  EXPECT_TRUE(list.item(0)->isSelected());
  EXPECT_EQ(WzdBaseOptionPickPanel::OptionOfItem(&list, 2)->m_strName, "zany");
  // loose is a local and dies at the end of this test, before TearDown deletes the sheet, so the
  // sheet must let go of it first.
  wizard->RemovePage(wizard->GetPageIndex(&loose));
}

TEST_F(WizardTest, FinishRunsTheWizardsStepAndClosesOnlyWhenItSucceeds) {
  TestWizard* wizard = Open();
  wizard->finishAnswer = FALSE;
  Click(wizard->Button(ID_WIZFINISH));
  EXPECT_EQ(wizard->finishes, 1);
  // A negative check after the finish ran: the sheet stays.
  QTest::qWait(50);
  EXPECT_EQ(slot_, wizard);
  wizard->finishAnswer = TRUE;
  // The same button on the same sheet: the refused finish left it usable, and only the answer has
  // changed.
  Click(wizard->Button(ID_WIZFINISH));
  EXPECT_TRUE(WaitFor([this] { return slot_ == nullptr; }));
  EXPECT_EQ(deaths_, 1);
}

}  // namespace
}  // namespace pwtest
