// The program started as pw7 starts: the data window a person hid stays hidden for the next
// document made, and one shown again is shown again, once the document is closed.
#include <gtest/gtest.h>

#include <QString>

#include "app/child_frame.h"
#include "core/commands.h"
#include "document/pw_doc.h"
#include "platform/profile/profile.h"
#include "tests/app/live_program_fixture.h"

namespace {

constexpr UINT kDataWindowCommand = 32858;

class DataWindowVisibilityLive : public pwtest::LiveProgramTest {
 protected:
  void SetUp() override {
    LiveProgramTest::SetUp();
    pwprofile::DeleteProfileSection(QString::fromLatin1(kDataWindowSection));
  }
  void TearDown() override {
    LiveProgramTest::TearDown();
    pwprofile::DeleteProfileSection(QString::fromLatin1(kDataWindowSection));
  }
  bool Shown() { return child_ && child_->IsDataWindowVisible(); }
  // ファイル › 閉じる on the unchanged document (no question), then the New button.
  bool CloseAndMakeAnother() {
    if (!Choose(QStringLiteral("ファイル"), ID_FILE_CLOSE)) return false;
    if (!WaitFor([&] { return DocumentCount() == 0; })) return false;
    return NewDocumentWithButton();
  }
};

TEST_F(DataWindowVisibilityLive, TheNextDocumentsDataWindowIsShownAsTheClosedOnesWas) {
  ASSERT_TRUE(StartProgramWith());
  ASSERT_TRUE(NewDocumentWithButton());
  ASSERT_TRUE(WaitFor([&] { return Shown(); })) << "a first document shows its data window";

  ASSERT_TRUE(Choose(QStringLiteral("データ"), kDataWindowCommand));
  ASSERT_TRUE(WaitFor([&] { return !Shown(); }));
  ASSERT_TRUE(CloseAndMakeAnother());
  Settle();
  EXPECT_FALSE(Shown()) << "hidden as the closed document's was";
  EXPECT_EQ(pwprofile::GetProfileInt(QString::fromLatin1(kDataWindowSection), QStringLiteral("Visible"), -1), 0);

  ASSERT_TRUE(Choose(QStringLiteral("データ"), kDataWindowCommand));
  ASSERT_TRUE(WaitFor([&] { return Shown(); }));
  ASSERT_TRUE(CloseAndMakeAnother());
  EXPECT_TRUE(WaitFor([&] { return Shown(); })) << "shown again";
}

}  // namespace
