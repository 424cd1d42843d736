// A digits-only field of a real dialog in the program started as pw7 starts: the recent-file count
// of the preferences' general page takes the digits typed and drops the rest with the beep.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include "app/general_prefs_page.h"
#include "app/pref_sheet.h"
#include "platform/mfc/stacked_tabs.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/scoped_sound_hook.h"
#include "tests/support/wait_until.h"

namespace {

// Drives a real modal dialog from inside the fixture's modal hook: choosing the menu command
// brings up the sheet, the hook types into the field and answers cancel, and the locals it filled
// are checked afterwards.
constexpr UINT kPreferencesCommand = 32918;

class DigitsOnlyFieldLive : public pwtest::StartedProgramMenus {};

TEST_F(DigitsOnlyFieldLive, TheRecentCountTakesOnlyTypedDigits) {
  ASSERT_TRUE(StartWithSample());
  int beeps = 0;
  const pwtest::ScopedSoundHook sounds([&](const pwui::SoundRequest& r) {
    // A request that carries a wave is not counted, so other sounds leave the tally alone.
    if (r.wave.isEmpty()) ++beeps;
    return true;
  });
  QString typed;
  bool ran = false;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CPrefSheet")) return IDCANCEL;
    auto* sheet = static_cast<CPrefSheet*>(r.dialog);
    QTest::mouseClick(sheet->GetTabStrip()->TabButton(0), Qt::LeftButton);
    auto* page = dynamic_cast<CGeneralPrefsPage*>(sheet->GetActivePage());
    EXPECT_NE(page, nullptr);
    auto* edit = page ? qobject_cast<QLineEdit*>(page->GetDlgItem(kGeneralRecentCount)) : nullptr;
    EXPECT_NE(edit, nullptr);
    // EXPECT does not stop the hook, so this keeps a null field from being used; ran stays false
    // and fails the test below.
    if (!edit) return IDCANCEL;
    EXPECT_TRUE(pwtest::PumpUntil([edit] { return edit->isVisible(); }));
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 30000));
    // With the old count selected, the accepted digit replaces it; otherwise its digits would stay
    // in the text compared below.
    edit->selectAll();
    // Of these four characters, a, - and x are refused with one beep each, leaving "8" and three
    // beeps.
    QTest::keyClicks(edit, QStringLiteral("a-8x"));
    typed = edit->text();
    ran = true;
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(QStringLiteral("編集"), kPreferencesCommand));
  // The hook holds references to this test's locals, so it is dropped before a failed check can
  // return.
  modal_ = nullptr;
  ASSERT_TRUE(ran);
  EXPECT_EQ(typed, QStringLiteral("8"));
  EXPECT_EQ(beeps, 3) << "each refused character beeps";
  EXPECT_TRUE(boxes_.empty()) << "no message: the letters never arrive";
}

}  // namespace
