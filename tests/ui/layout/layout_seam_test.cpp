/*
 * Checks the layout window's lookup and its saved placement without any document template. The
 * lookup answers null until a window is registered by hand, and deleting that window withdraws it.
 * Placement is written to one profile section that these tests share, so those that save clear it
 * before and after.
 */
#include "ui/layout/layout_seam.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "app/pw_app.h"
#include "platform/profile/profile.h"

namespace {

const QString kSection = QStringLiteral("Layout Window");

// Asking must not create anything: with nothing registered, the queries answer null or false.
TEST(LayoutSeam, NoTemplateGivesNoDocumentAndNoWindow) {
  EXPECT_EQ(GetLayoutDocument(), nullptr);
  EXPECT_EQ(GetLayoutWindow(), nullptr);
  EXPECT_FALSE(IsLayoutWindowVisible());
}

TEST(LayoutSeam, SavePlacementWritesTheKeyOfRunAndEditState) {
  struct Case {
    bool embedded;
    BOOL edit;
    const char* key;
    const char* visibleKey;
  } cases[] = {
      {false, FALSE, "Position", "Visible"},
      {false, TRUE, "Edit Position", "Visible"},
      {true, FALSE, "Embedded Position", "Embedded Visible"},
      {true, TRUE, "Embedded Edit Position", "Embedded Visible"},
  };
  CPWApp app;
  for (const Case& c : cases) {
    pwprofile::DeleteProfileSection(kSection);
    // Set before the window is built and saved, since the embedded state picks both key names.
    app.m_bEmbedded = c.embedded;
    CLayoutWindow window;
    window.Widget()->setGeometry(40, 50, 300, 200);
    window.Widget()->show();
    const QRect frame = window.Widget()->frameGeometry();
    window.SavePlacement(c.edit, TRUE);
    EXPECT_EQ(pwprofile::GetProfileString(kSection, c.key),
              QStringLiteral("%1,%2,%3,%4")
                  .arg(frame.left())
                  .arg(frame.top())
                  .arg(frame.left() + frame.width())
                  .arg(frame.top() + frame.height()))
        << c.key;
    EXPECT_EQ(pwprofile::GetProfileInt(kSection, c.visibleKey, -1), 1) << c.key;
    EXPECT_FALSE(window.Widget()->isVisible());
    // Only the key of this state was written.
    EXPECT_EQ(pwprofile::ProfileEntries(kSection).size(), 2) << c.key;
  }
  pwprofile::DeleteProfileSection(kSection);
}

// Starts from an empty section, so a visible key found afterwards could only have come from this
// call.
TEST(LayoutSeam, SavePlacementWithoutVisibilityLeavesTheVisibleKeyAlone) {
  CPWApp app;
  pwprofile::DeleteProfileSection(kSection);
  CLayoutWindow window;
  window.SavePlacement(FALSE, FALSE);
  EXPECT_TRUE(pwprofile::HasProfileEntry(kSection, QStringLiteral("Position")));
  EXPECT_FALSE(pwprofile::HasProfileEntry(kSection, QStringLiteral("Visible")));
  pwprofile::DeleteProfileSection(kSection);
}

TEST(LayoutSeam, ARegisteredWindowIsFoundUntilItGoes) {
  auto* window = new CLayoutWindow;
  // The call returns the window registered before, so null also shows that no earlier test left
  // one behind.
  EXPECT_EQ(SetLayoutWindow_seam(window), nullptr);
  EXPECT_EQ(GetLayoutWindow(), window);
  window->Widget()->show();
  EXPECT_TRUE(IsLayoutWindowVisible());
  delete window;
  EXPECT_EQ(GetLayoutWindow(), nullptr);
}

}  // namespace
