// The colour editor in the started program with a new document open: opened by the colour
// palette command and by the view's message, worked with real clicks and keys, its channels,
// sets, wheel, book pick and palette files; what OK and Cancel leave in the document. The main
// frame's spot colour pick goes through the colour book picker.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/user_guide.h"
#include "core/commands.h"
#include "core/pwmessages.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/messages/window.h"
#include "platform/mfc/command_actions.h"
#include "platform/mfc/file_dialog.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/started_program.h"
#include "tests/ui/colour/colour_books_fixture.h"
#include "tests/ui/colour/colour_fixture.h"
#include "ui/colour/color_book_picker.h"
#include "ui/colour/color_edit_dlg.h"
#include "views/pw_view.h"
#include "core/view_messages.h"

namespace {

// Drives the colour editor and the colour book picker inside a running program, with no person at
// the dialogs. A test stores callbacks in the fixture and then opens a dialog by menu command or
// window message; the modal hook finds the dialog by its class name and runs the matching callback
// while it is open. Callbacks click and type, and copy what they see into locals that the test
// checks once the command has returned. What reached the document is read from its colour handles,
// its modified flag and the saved editor settings. The hooks must be in place before the program
// starts, and a callback must be set before the action that opens its dialog.
constexpr UINT kColorPaletteCommand = 32898;

// The colour tests' own fixture, with the program started as pw7 starts and its dialogs answered
// here.
class ColourEditorLiveTest : public pwcolortest::ColourTest, public pwtest::LiveProgram {
 protected:
  void SetUp() override {
    ColourTest::SetUp();
    ASSERT_TRUE(pwcolortest::WriteTwoBooks(data_.path()));
    // Settings left by an earlier run would choose the starting set, model and cell. With the
    // section gone the editor starts from its defaults, and a key that reads as missing later
    // proves that nothing was saved.
    pwprofile::DeleteProfileSection(QString::fromLatin1(kColorEditorSection));
    // The casts below rest on the name alone, so a name must be paired with the class that
    // r.dialog really points to. The hook can be entered again while it is running: a click on the
    // editor's swatch colour button opens the picker inside the editor's callback.
    previousModal_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("CColorEditDlg")) {
        auto* editor = static_cast<CColorEditDlg*>(r.dialog);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor->GetDialogWidget()));
        // Counted only once the dialog has reached the hook, so an editor that gives up during
        // construction leaves the count as it was.
        ++editorsShown_;
        return editorWork_ ? editorWork_(*editor) : IDCANCEL;
      }
      if (r.name == QLatin1String("CPantoneColorPicker")) {
        auto* picker = static_cast<CPantoneColorPicker*>(r.dialog);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(picker->GetDialogWidget()));
        return pickerWork_ ? pickerWork_(*picker) : IDCANCEL;
      }
      if (r.name == QLatin1String("CColorDialog")) {
        auto* dialog = static_cast<QColorDialog*>(r.dialog);
        return colourWork_ ? colourWork_(*dialog) : IDCANCEL;
      }
      // One path serves both saving and loading. An empty path stands for a person who cancels the
      // file dialog.
      if (r.name == QLatin1String("CFileDialog")) {
        static_cast<CFileDialog*>(r.dialog)->m_fileName = filePath_;
        return filePath_.isEmpty() ? IDCANCEL : IDOK;
      }
      // A dialog with no branch here is cancelled, so that it can't wait for input that never
      // comes.
      return IDCANCEL;
    });
    // Boxes are answered with OK and their texts kept in order, so a test can check both what was
    // reported and that nothing was.
    previousBox_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return IDOK;
    });
  }
  void TearDown() override {
    // Comes before the hooks are taken away, so that a dialog or box raised during this call is
    // still answered here. Both hooks capture this fixture and must be gone before it is
    // destroyed.
    EndAround();
    pwui::SetMessageBoxHook(previousBox_);
    pwui::SetModalHook(previousModal_);
    pwprofile::DeleteProfileSection(QString::fromLatin1(kColorEditorSection));
    ColourTest::TearDown();
  }
  bool StartWithNewDocument() { return StartProgramWith() && NewDocumentWithButton(); }
  // The colour palette menu item, its update handlers run as when its menu opens.
  void ChooseColorPalette() {
    QAction* action = pwmfc::CommandAction(kColorPaletteCommand);
    ASSERT_NE(action, nullptr);
    // An action can sit in toolbars as well as menus; only the menus have the signal that runs the
    // update handlers.
    for (QObject* o : action->associatedObjects())
      if (auto* menu = qobject_cast<QMenu*>(o)) Q_EMIT menu->aboutToShow();
    // Must follow the update handlers, which may change the state. A disabled action ignores
    // trigger(), which would otherwise show up only as an editor that never opened. A failed
    // assertion leaves just this helper, so callers check editorsShown_ themselves.
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    Settle();
  }
  // Index 0 is the colour table, 1 the custom colours and 2 the custom names; other values are not
  // checked for. The record is read anew on each call, so a handle that the document has replaced
  // is followed.
  Handle DocHandle(int which) {
    const DocRecord* d = DocRecordOf(doc_->GetDocBridge()->GetDocRecord());
    const uint32_t places[3] = {d->colorTable, d->customColors, d->customNames};
    return pwbytes::FromSlot<char*>(places[which]);
  }
  // Returns a deep copy, so a snapshot taken before the editor opens keeps its bytes whatever
  // happens to the handle later. A null handle or an empty one gives an empty array.
  QByteArray DocBytes(int which) {
    Handle h = DocHandle(which);
    return h && *h ? QByteArray(*h, qsizetype(pwml_GetHandleSize(h))) : QByteArray();
  }
  // The table has two bytes ahead of its 16-byte records, so record 109 starts at 2 + 16 * 109 =
  // 1746. The bytes are copied out because that offset need not be aligned for the struct. The
  // index is not checked against the table's size.
  ColorRecord DocRecordAt(int index) {
    ColorRecord r{};
    std::memcpy(&r, DocBytes(0).constData() + 2 + 16 * index, sizeof r);
    return r;
  }
  // Returns -1 for a missing key, which keeps "never written" apart from a stored 0 such as the
  // scheme set or the RGB model.
  int EditorSetting(const char* key) {
    return pwprofile::GetProfileInt(QString::fromLatin1(kColorEditorSection), QString::fromLatin1(key), -1);
  }

  // Takes channels 0 to 3. All four fields exist in every model; one that the model doesn't use is
  // disabled, not removed.
  static QLineEdit* Field(CColorEditDlg& e, int channel) {
    static constexpr int ids[4] = {kEditChannel1, kEditChannel2, kEditChannel3, kEditChannel4};
    return qobject_cast<QLineEdit*>(e.GetDlgItem(ids[channel]));
  }
  static QStringList Fields(CColorEditDlg& e) {
    QStringList out;
    for (int i = 0; i < 4; ++i) out << Field(e, i)->text();
    return out;
  }
  // The click is handled before this returns, including any dialog that the button opens, so a
  // callback can read the result on its next line.
  static void Click(CColorEditDlg& e, int id) {
    QTest::mouseClick(qobject_cast<QAbstractButton*>(e.GetDlgItem(id)), Qt::LeftButton);
  }
  static void ClickCell(CColorEditDlg& e, int cell) {
    QTest::mouseClick(e.Canvas(), Qt::LeftButton, {}, e.CellRect(cell).center());
  }
  // Taking the focus makes the field that had it before finish its entry, and selecting everything
  // makes the keys replace the old text instead of adding to it. The typed field itself is not
  // left, so its text stays as typed.
  static void TypeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
  }
  // A delta of 120 is one notch, and a positive delta is forward. The event goes straight to the
  // canvas whichever control has the focus, so any dependence on focus comes from the editor
  // itself.
  static void Wheel(CColorEditDlg& e, int delta) {
    const QPoint at = e.GridRect().center();
    QWheelEvent event(QPointF(at), QPointF(e.Canvas()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(e.Canvas(), &event);
  }
  // Chooses a model through the drop-down with the keyboard.
  static void ChooseModel(CColorEditDlg& e, int model) {
    // Relies on the list being in the order of the model numbers, since the row is compared with
    // the model directly. The model must be a row of the list, or the loops below would not end.
    auto* combo = qobject_cast<QComboBox*>(e.GetDlgItem(kEditModelList));
    combo->setFocus();
    while (combo->currentIndex() < model) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > model) QTest::keyClick(combo, Qt::Key_Up);
  }
  // A picture of the editor for a person to look at, where one was asked for.
  static void Shoot(QWidget* widget, const char* name) {
    // Without this variable no picture is taken, and the test runs the same either way.
    const QByteArray dir = qgetenv("PW_SHOT_DIR");
    if (dir.isEmpty()) return;
    const QString folder = QString::fromLocal8Bit(dir) + '/';
    widget->grab().save(folder + QString::fromLatin1(name));
    // On a real display, the whole screen as a person sees it too.
    if (QScreen* screen = widget->screen(); screen && QGuiApplication::platformName() != QLatin1String("offscreen"))
      screen->grabWindow(0).save(folder + QStringLiteral("screen_") + QString::fromLatin1(name));
  }

  int editorsShown_ = 0;
  // An unset callback means the dialog is cancelled at once. The returned value is the answer for
  // a dialog that no button has closed; after a click on OK or Cancel, the click decides.
  std::function<int(CColorEditDlg&)> editorWork_;
  std::function<int(CPantoneColorPicker&)> pickerWork_;
  std::function<int(QColorDialog&)> colourWork_;
  QString filePath_;
  std::vector<QString> boxes_;
  pwui::ModalHook previousModal_;
  pwui::MessageBoxHook previousBox_;
};

// Follows typed values from the fields through OK to the stored record, the document's displayed
// colours and the saved settings.
TEST_F(ColourEditorLiveTest, FirstStartShowsTheSchemeAndTypedChannelsReachTheDocumentOnOK) {
  InstallProfiles();
  ASSERT_TRUE(StartWithNewDocument());
  QString caption, nameShown, seriesLabel;
  bool schemeChecked = false, blackEnabled = true, swatchesShown = false;
  int cellAtStart = -1, modelAtStart = -1;
  QStringList startFields, typedFields, afterLeave;
  QString afterDropped;
  editorWork_ = [&](CColorEditDlg& e) {
    boxes_.clear();  // the new document's own reports came before
    caption = e.GetDialogWidget()->windowTitle();
    schemeChecked = qobject_cast<QAbstractButton*>(e.GetDlgItem(kEditSchemeRadio))->isChecked();
    cellAtStart = e.GetCurrentCell();
    modelAtStart = e.GetColorModel();
    startFields = Fields(e);
    blackEnabled = Field(e, 3)->isEnabled();
    swatchesShown = !e.CMYKSwatch().isEmpty() && e.GetDlgItem(kEditCMYKCaption)->isVisible();
    Shoot(e.GetDialogWidget(), "colour_editor.png");
    // With the scheme set chosen, cell 3 stands for record 109 of the document's table, which is
    // read back after OK.
    ClickCell(e, 3);
    TypeInto(Field(e, 0), QStringLiteral("100"));
    TypeInto(Field(e, 1), QStringLiteral("0"));
    TypeInto(Field(e, 2), QStringLiteral("0"));
    typedFields = Fields(e);
    // Backspace and the minus sign are no characters of a channel.
    QTest::keyClick(Field(e, 2), Qt::Key_Backspace);
    QTest::keyClick(Field(e, 2), Qt::Key_Minus);
    afterDropped = Field(e, 2)->text();
    // An entry over the range is allowed to stand while it is being typed: the field shows 150
    // until the focus leaves, then becomes 100.00.
    TypeInto(Field(e, 1), QStringLiteral("150"));
    afterLeave << Field(e, 1)->text();
    Field(e, 0)->setFocus();  // leaving the field
    afterLeave << Field(e, 1)->text();
    // Puts the second channel back to 0 after the range check, so that the colour stored on OK is
    // pure red.
    TypeInto(Field(e, 1), QStringLiteral("0"));
    nameShown = qobject_cast<QLabel*>(e.GetDlgItem(kEditColorName))->text();
    Click(e, IDOK);
    return IDCANCEL;  // the click's answer stands
  };
  ChooseColorPalette();
  ASSERT_EQ(editorsShown_, 1);
  EXPECT_EQ(caption, QStringLiteral("色の編集"));
  EXPECT_TRUE(schemeChecked);
  EXPECT_EQ(cellAtStart, 0);
  EXPECT_EQ(modelAtStart, kModelRGB);
  EXPECT_EQ(startFields.size(), 4);
  EXPECT_EQ(startFields[3], QStringLiteral("0.00"));
  EXPECT_FALSE(blackEnabled) << "RGB has no black channel";
  EXPECT_TRUE(swatchesShown);
  EXPECT_EQ(typedFields.mid(0, 3), (QStringList{"100", "0", "0"}));
  EXPECT_EQ(afterDropped, QStringLiteral("0")) << "Backspace and '-' are dropped";
  EXPECT_EQ(afterLeave, (QStringList{"150", "100.00"}));
  EXPECT_EQ(nameShown, QStringLiteral("(なし)"));

  // The scheme cells begin at record 106 of the table, so cell 3 is record 109. Channels are kept
  // in hundredths of a percent: a typed 100 is stored as 10000.
  const ColorRecord stored = DocRecordAt(106 + 3);
  EXPECT_EQ(stored.red, 10000);
  EXPECT_EQ(stored.green, 0);
  EXPECT_EQ(stored.blue, 0);
  EXPECT_EQ(stored.kind, 0);
  int32_t count = 0;
  const uint32_t* values = nullptr;
  doc_->GetDocBridge()->GetColorValues(&count, &values);
  ASSERT_GT(count, 109);
  // A COLORREF has red in its lowest byte, so 0x0000FF is full red. The mask leaves out the top
  // byte, which is no part of the colour.
  EXPECT_EQ(values[109] & 0xFFFFFFu, 0x0000FFu) << "the document shows the new colour";
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(EditorSetting("Color Set"), 0);
  EXPECT_EQ(EditorSetting("Color Model"), 0);
  EXPECT_EQ(EditorSetting("Last Index"), 3);
  EXPECT_TRUE(boxes_.empty()) << "no colour error while the swatches are drawn";
}

// Changes both sets, by typing, by spin and by book pick, and then cancels. The three handles must
// match their snapshots byte for byte, which also catches names or keys left behind by the pick.
TEST_F(ColourEditorLiveTest, CancelAfterEditsAndPicksLeavesTheDocumentAsItWas) {
  InstallProfiles();
  ASSERT_TRUE(StartWithNewDocument());
  const QByteArray records = DocBytes(0), keys = DocBytes(1), infos = DocBytes(2);
  int forcedSet = -1, afterWheel = -1, afterWheelOnSpin = -1, afterWheelBack = -1, spinRise = -1;
  QStringList cmykFields;
  QString pickedName;
  ColorRecord picked{};
  pickerWork_ = [&](CPantoneColorPicker& p) {
    auto* list = qobject_cast<QListWidget*>(p.GetDlgItem(kPickerColorList));
    // Row 1 of the list is the book's first colour, so row 4 is its fourth, PW 103 C. The row's
    // rectangle is in viewport coordinates, which is why the click goes to the viewport and not to
    // the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
    Shoot(p.GetDialogWidget(), "colour_book_picker.png");
    QTest::mouseClick(qobject_cast<QPushButton*>(p.GetDlgItem(IDOK)), Qt::LeftButton);
    return IDCANCEL;
  };
  editorWork_ = [&](CColorEditDlg& e) {
    forcedSet = e.GetColorSet();
    ClickCell(e, 15);
    Wheel(e, 240);
    afterWheel = e.GetCurrentCell();
    // The same wheel event is sent with the focus on a spin and then on a text field: the first
    // must leave the cell at 1, the second must move it.
    e.GetDlgItem(kEditSpin1)->setFocus();
    Wheel(e, 120);
    afterWheelOnSpin = e.GetCurrentCell();
    Field(e, 0)->setFocus();
    Wheel(e, -360);
    afterWheelBack = e.GetCurrentCell();
    ChooseModel(e, kModelCMYK);
    cmykFields = Fields(e);
    const double before = e.GetChannels()[0];
    QWidget* spin = e.GetDlgItem(kEditSpin1);
    // Two pixels from the top edge hits the upper half of the spin, the one that raises the value.
    // The check asks for a positive, even rise and not for one exact amount.
    QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() / 2, 2));
    spinRise = int(e.GetChannels()[0] - before);
    // Runs pickerWork_ through the hook before it returns, so the name and record read next are
    // those of the picked colour.
    Click(e, kEditSwatchColor);
    pickedName = qobject_cast<QLabel*>(e.GetDlgItem(kEditColorName))->text();
    picked = e.GetRecord(e.GetCurrentCell());
    Click(e, kEditSchemeRadio);
    TypeInto(Field(e, 0), QStringLiteral("40"));
    Shoot(e.GetDialogWidget(), "colour_editor_scheme_cmyk.png");
    Click(e, IDCANCEL);
    // Deliberately the opposite of the button just clicked: the unchanged document shows that the
    // click decides, not this value.
    return IDOK;
  };
  // Asks for set 1. With no saved settings the editor would start in the scheme set, 0, so finding
  // 1 shows that the message chose it. The send returns only after the editor has closed.
  ASSERT_EQ(pwmessages::SendMessage(view_->m_hWnd, PWM_VIEWCOLOREDITOR, 1, 0), 0);
  ASSERT_EQ(editorsShown_, 1);
  EXPECT_EQ(forcedSet, 1) << "the message's set stands";
  EXPECT_EQ(afterWheel, 1) << "two notches forward from cell 15";
  EXPECT_EQ(afterWheelOnSpin, 1) << "the wheel does nothing while a spin has the focus";
  EXPECT_EQ(afterWheelBack, 14);
  EXPECT_EQ(cmykFields.size(), 4);
  EXPECT_EQ(spinRise % 2 == 0 && spinRise > 0, true) << spinRise;
  EXPECT_EQ(pickedName, QStringLiteral("PW 103 C"));
  // A book colour is marked by this kind; typed RGB and system colours are stored with kind 0.
  EXPECT_EQ(picked.kind, 0xF000);
  EXPECT_EQ(DocBytes(0), records);
  EXPECT_EQ(DocBytes(1), keys);
  EXPECT_EQ(DocBytes(2), infos);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_EQ(EditorSetting("Color Set"), -1) << "Cancel writes no settings";
}

// Opens the editor three times in one run. The first attempt ends with the warning, the second
// works without swatches and saves its settings, and the third must start from those settings
// without a further box.
TEST_F(ColourEditorLiveTest, WithoutProfilesItFirstWarnsThenOpensAndAModelChangeAloneIsStored) {
  ASSERT_TRUE(StartWithNewDocument());
  // Drops whatever starting the program and making the document reported, so that the count below
  // covers the first attempt alone.
  boxes_.clear();
  ChooseColorPalette();
  EXPECT_EQ(editorsShown_, 0) << "the run's first manager without profiles ends the construction";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].contains(QStringLiteral("ICC"))) << boxes_[0].toStdString();
  bool noSwatches = false;
  editorWork_ = [&](CColorEditDlg& e) {
    noSwatches = e.CMYKSwatch().isEmpty() && e.RGBSwatch().isEmpty() && !e.GetDlgItem(kEditCMYKCaption)->isVisible() &&
                 !e.GetDlgItem(kEditRGBCaption)->isVisible();
    Click(e, kEditCustomRadio);
    ClickCell(e, 6);
    // No channel is typed after this, so the modified flag checked below can come only from the
    // change of model.
    ChooseModel(e, kModelHSL);
    Click(e, IDOK);
    return IDCANCEL;
  };
  ChooseColorPalette();
  ASSERT_EQ(editorsShown_, 1);
  EXPECT_TRUE(noSwatches) << "without profiles";
  EXPECT_EQ(EditorSetting("Color Set"), 1);
  EXPECT_EQ(EditorSetting("Color Model"), kModelHSL);
  EXPECT_EQ(EditorSetting("Last Index"), 6);
  EXPECT_TRUE(doc_->IsModified());
  const size_t warnings = boxes_.size();  // the manager's one warning about the missing profiles

  int set = -1, cell = -1, model = -1;
  // Clicks no button, so the returned IDCANCEL closes the editor. It only reads the set, cell and
  // model that the previous OK saved.
  editorWork_ = [&](CColorEditDlg& e) {
    set = e.GetColorSet(), cell = e.GetCurrentCell(), model = e.GetColorModel();
    return IDCANCEL;
  };
  ChooseColorPalette();
  EXPECT_EQ(set, 1);
  EXPECT_EQ(cell, 6);
  EXPECT_EQ(model, kModelHSL);
  EXPECT_EQ(boxes_.size(), warnings) << "no colour error box without profiles";
}

// Saves a set, edits a cell, loads the set back and then tries a broken file, all in one editor
// session that ends with Cancel.
TEST_F(ColourEditorLiveTest, ASavedSetLoadsBackAndADamagedFileChangesNothing) {
  InstallProfiles();
  ASSERT_TRUE(StartWithNewDocument());
  const QString saved = dir_.filePath(QStringLiteral("set.wpl"));
  const QString damaged = dir_.filePath(QStringLiteral("bad.wpl"));
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Five bytes are too few for a palette file, so the load has to fail.
    f.write("short");
  }
  pickerWork_ = [&](CPantoneColorPicker& p) {
    auto* list = qobject_cast<QListWidget*>(p.GetDlgItem(kPickerColorList));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QTest::mouseClick(qobject_cast<QPushButton*>(p.GetDlgItem(IDOK)), Qt::LeftButton);
    return IDCANCEL;
  };
  const QByteArray records = DocBytes(0), keys = DocBytes(1), infos = DocBytes(2);
  ColorRecord beforeLoad{}, afterLoad{}, afterDamaged{}, edited{};
  QString nameAfterLoad;
  std::vector<QString> boxesAfterSave, boxesAfterDamaged;
  editorWork_ = [&](CColorEditDlg& e) {
    boxes_.clear();
    ClickCell(e, 2);
    Click(e, kEditSwatchColor);  // a book colour, whose name and key go into the file too
    beforeLoad = e.GetRecord(2);
    filePath_ = saved;
    Click(e, kEditSave);
    boxesAfterSave = boxes_;
    // Makes the cell differ from the saved file. Without this edit, a load that did nothing would
    // pass the comparison with beforeLoad.
    TypeInto(Field(e, 0), QStringLiteral("12.5"));
    edited = e.GetRecord(2);
    filePath_ = saved;
    Click(e, kEditLoad);
    afterLoad = e.GetRecord(2);
    nameAfterLoad = qobject_cast<QLabel*>(e.GetDlgItem(kEditColorName))->text();
    // Clears the box from the save, so that what follows holds only the report on the damaged
    // file.
    boxes_.clear();
    filePath_ = damaged;
    Click(e, kEditLoad);
    boxesAfterDamaged = boxes_;
    afterDamaged = e.GetRecord(2);
    Click(e, IDCANCEL);
    return IDCANCEL;
  };
  ChooseColorPalette();
  // A successful save shows one box, which names the file written.
  ASSERT_EQ(boxesAfterSave.size(), 1u);
  EXPECT_TRUE(boxesAfterSave[0].contains(saved));
  EXPECT_NE(std::memcmp(&edited, &beforeLoad, sizeof edited), 0);
  EXPECT_EQ(std::memcmp(&afterLoad, &beforeLoad, sizeof afterLoad), 0);
  EXPECT_EQ(nameAfterLoad, QStringLiteral("PW 101 C")) << "the book colour's name came back with it";
  ASSERT_EQ(boxesAfterDamaged.size(), 1u);
  // The bridge reports through the core's general alert, which names the message by its number.
  EXPECT_TRUE(boxesAfterDamaged[0].contains(QStringLiteral("3440"))) << boxesAfterDamaged[0].toStdString();
  EXPECT_EQ(std::memcmp(&afterDamaged, &beforeLoad, sizeof afterDamaged), 0);
  EXPECT_EQ(DocBytes(0), records) << "Cancel after loads leaves the document's colours";
  EXPECT_EQ(DocBytes(1), keys);
  EXPECT_EQ(DocBytes(2), infos);
}

// The colour dialog's answer is followed into the record, the displayed colour and the tool tips,
// with the RGB swatch switched on by a preference.
TEST_F(ColourEditorLiveTest, TheSystemColourReplacesTheCellAndTheRGBSwatchShowsBesideTheCMYKOne) {
  InstallProfiles();
  pwprofile::WriteProfileInt(QStringLiteral("Preferences"), QStringLiteral("Show RGB Swatch"), 1);
  ASSERT_TRUE(StartWithNewDocument());
  QColor initial;
  QString addButton;
  colourWork_ = [&](QColorDialog& d) {
    initial = d.currentColor();
    // The button is looked for by its changed label, so addButton stays empty if the editor has
    // not renamed it.
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("基本色に追加(&A)")) addButton = b->text();
    d.setCurrentColor(QColor(0, 128, 255));
    return IDOK;
  };
  bool bothSwatches = false;
  ColorRecord chosen{};
  QString cellTip, monitorTip;
  COLORREF shown = 0;
  std::vector<int> topics;
  // The opener records topics in a local vector. The old one is put back as soon as the editor has
  // closed, before that vector goes out of scope.
  const auto oldWatcher = SetUserGuideOpener([&](int topic) { topics.push_back(topic); });
  editorWork_ = [&](CColorEditDlg& e) {
    QTest::keyClick(Field(e, 0), Qt::Key_F1);
    QTest::keyClick(Field(e, 0), Qt::Key_F1, Qt::ShiftModifier);
    Click(e, kEditHelp);
    bothSwatches = !e.RGBSwatch().isEmpty() && !e.CMYKSwatch().isEmpty() && e.GetDlgItem(kEditRGBCaption)->isVisible() &&
                   e.RGBSwatch().right() < e.CMYKSwatch().left();
    ClickCell(e, 9);
    Click(e, kEditSystemColor);
    chosen = e.GetRecord(9);
    shown = e.GetDisplayColor(9);
    cellTip = e.GetToolTipText(9);
    monitorTip = e.GetToolTipText(kItemMonitorSwatch);
    Shoot(e.GetDialogWidget(), "colour_editor_rgb_swatch.png");
    Click(e, IDCANCEL);
    return IDCANCEL;
  };
  ChooseColorPalette();
  SetUserGuideOpener(oldWatcher);
  EXPECT_EQ(topics, (std::vector<int>{178, 178})) << "F1 and the help button; not Shift+F1";
  pwprofile::DeleteProfileSection(QStringLiteral("Preferences"));
  EXPECT_TRUE(bothSwatches);
  EXPECT_TRUE(initial.isValid());
  EXPECT_EQ(addButton, QStringLiteral("基本色に追加(&A)")) << "the scheme set renames the dialog's add button";
  // Blue 255 and green 128 with no red give 0xFF8000 in COLORREF order.
  EXPECT_EQ(shown & 0xFFFFFFu, COLORREF(255 << 16 | 128 << 8));
  EXPECT_EQ(chosen.kind, 0);
  EXPECT_EQ(chosen.red, 0);
  // Multiplying by 257 widens 8 bits to 16, since 255 * 257 = 65535, and dividing by 6.5535 brings
  // that to the 0 to 10000 scale. For 128 this is 32896 / 6.5535, about 5019.61, which rounds to
  // 5020; 255 gives exactly 10000.
  EXPECT_EQ(chosen.green, int16_t(std::trunc(128 * 257 / 6.5535 + 0.5)));
  EXPECT_EQ(chosen.blue, 10000);
  EXPECT_EQ(cellTip, QStringLiteral("RGB: (0, 128, 255)"));
  // Cell 9 is the current cell, so the monitor swatch describes the same colour.
  EXPECT_EQ(monitorTip, cellTip);
}

TEST_F(ColourEditorLiveTest, TheMainFramesSpotColourPickIsTheBookPicker) {
  InstallProfiles();
  ASSERT_TRUE(StartWithNewDocument());
  pickerWork_ = [&](CPantoneColorPicker& p) {
    auto* list = qobject_cast<QListWidget*>(p.GetDlgItem(kPickerColorList));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(qobject_cast<QPushButton*>(p.GetDlgItem(IDOK)), Qt::LeftButton);
    return IDCANCEL;
  };
  COLORREF cell = 0;
  // The first parameter is the colour index to replace and the second points to the COLORREF that
  // receives the pick. The picker runs inside the send, so the local is still alive when it is
  // written; the result 1 means a colour was chosen.
  ASSERT_EQ(pwmessages::SendMessage(frame_->m_hWnd, PWM_PICKSPOTCOLOR, 95, reinterpret_cast<LPARAM>(&cell)), 1);
  // Spelled out as blue 0x28, green 200 and red 0, which is 0x28C800.
  EXPECT_EQ(cell & 0xFFFFFFu, COLORREF(0x28 << 16 | 200 << 8 | 0)) << "the book's first colour";
  int32_t count = 0;
  const uint32_t* values = nullptr;
  doc_->GetDocBridge()->GetColorValues(&count, &values);
  ASSERT_GT(count, 95);
  // The pick must land in the document's own entry 95 as well as in the caller's variable.
  EXPECT_EQ(values[95] & 0xFFFFFFu, cell & 0xFFFFFFu);
}

}  // namespace
