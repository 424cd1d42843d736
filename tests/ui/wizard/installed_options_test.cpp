// The options file the program installs, read as the chart wizard reads it: every category
// names the type page with types that exist, every type the role page with roles that exist and
// come in its order, and every text and picture they name is the program's.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QDir>
#include <QImage>
#include <QLabel>

#include "platform/file/data_folder.h"
#include "platform/profile/profile.h"
#include "platform/resources/resources.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "tests/support/test_support.h"
#include "ui/wizard/chart_column_panel.h"
#include "ui/wizard/chart_panels.h"
#include "ui/wizard/chart_wizard.h"
#include "ui/wizard/options_manager.h"

namespace pwtest {
namespace {

class InstalledOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (UINT panel : {818u, 819u, 820u}) pwprofile::DeleteProfileSection(OptionsManager::SectionOf(panel));
  }
  static QString Text(UINT id) { return pwresources::LoadStringResource(int32_t(id)).value_or(QStringLiteral("<none>")); }
  static QSize Picture(UINT id) {
    QImage image;
    if (std::optional<QByteArray> bytes = pwresources::LoadResourceBytes(QStringLiteral("BITMAP"), int32_t(id)))
      image.loadFromData(*bytes);
    return image.size();
  }
  OptionsManager manager_{QDir(pwfile::DataFolder()).filePath(QStringLiteral("PWWzds.wzp")),
                          QStringLiteral("PWChartWizard.wzd")};
  pwui::RecordingSink sink_;
};

TEST_F(InstalledOptionsTest, TheCategoriesComeInTheOrderOfTheirIcons) {
  const std::vector<OptionLocus*>* categories = manager_.GetPanelOptions(kChartStylePanel);
  ASSERT_NE(categories, nullptr);
  EXPECT_TRUE(sink_.boxes.empty());
  QStringList texts;
  for (const OptionLocus* c : *categories) texts << Text(c->m_nTextID);
  // Lines and their icons: bars, lines, scatter and areas each with their 3D form, then pie,
  // table, contour twice, vector and statistics.
  EXPECT_EQ(texts, (QStringList{"横棒/縦棒", "立体横棒/縦棒", "折れ線", "立体折れ線", "散布図", "立体散布図", "領域",
                                "立体領域", "円", "表", "等高線", "立体等高線", "ベクトル", "統計"}));
}

TEST_F(InstalledOptionsTest, EveryOptionNamesItsNextPageWithOptionsThatExist) {
  const std::vector<OptionLocus*> categories = *manager_.GetPanelOptions(kChartStylePanel);
  std::set<int> offered;
  for (OptionLocus* category : categories) {
    SCOPED_TRACE(category->m_strName.toStdString());
    EXPECT_EQ(category->m_nNextPanel, kChartTypePanel);
    EXPECT_NE(Text(category->m_nCaptionID), QStringLiteral("<none>"));
    EXPECT_EQ(Picture(category->m_nPictureID), QSize(104, 144));
    ASSERT_TRUE(manager_.SetCurrentOption(kChartStylePanel, category));
    const std::vector<OptionLocus*> types = *manager_.GetPanelOptions(kChartTypePanel);
    // The filter keeps every type the category lists.
    EXPECT_EQ(types.size(), category->m_aNextOptions.size());
    for (OptionLocus* type : types) {
      const int chartType = int(type->m_nFlags >> 16);
      SCOPED_TRACE(chartType);
      EXPECT_EQ(type->m_nID, chartType);
      EXPECT_TRUE(offered.insert(chartType).second);
      EXPECT_EQ(type->m_nTextID, 11000u + UINT(chartType));
      EXPECT_NE(Text(type->m_nTextID), QStringLiteral("<none>"));
      EXPECT_NE(Text(type->m_nCaptionID), QStringLiteral("<none>"));
      EXPECT_EQ(Picture(type->m_nPictureID), QSize(104, 144));
      EXPECT_EQ(type->m_nNextPanel, kChartColumnPanel);
      ASSERT_TRUE(manager_.SetCurrentOption(kChartTypePanel, type));
      const std::vector<OptionLocus*>* roles = manager_.GetPanelOptions(kChartColumnPanel);
      ASSERT_NE(roles, nullptr);
      ASSERT_EQ(roles->size(), type->m_aNextOptions.size());
      // Sorted by name, the roles stay in the order the type gives them.
      for (size_t i = 0; i < roles->size(); ++i) {
        const OptionLocus* role = (*roles)[i];
        EXPECT_EQ(UINT(role->m_nID), type->m_aNextOptions[i]);
        EXPECT_FALSE(PWWzdColumnPanel::IsLabelsRole(role));
        EXPECT_TRUE(Text(role->m_nTextID).contains(QStringLiteral("%d"))) << role->m_nTextID;
        EXPECT_NE(Text(role->m_nCaptionID), QStringLiteral("<none>"));
        EXPECT_EQ(Picture(role->m_nPictureID), QSize(104, 144));
      }
    }
  }
  // Every type of the gallery's built-in rows, once.
  EXPECT_EQ(offered.size(), 64u);
  for (int missing : {12, 13, 15, 31, 37, 47, 48, 51, 52, 57, 58, 67}) EXPECT_FALSE(offered.count(missing)) << missing;
  EXPECT_TRUE(sink_.boxes.empty());
}

TEST_F(InstalledOptionsTest, TheRolePageHoldsTheLabelsRoleAndTheFilledPicture) {
  ASSERT_NE(manager_.GetPanelOptions(kChartStylePanel), nullptr);  // loads the file
  int labels = 0;
  for (UINT i = 0; OptionLocus* role = manager_.GetOptionAt(kChartColumnPanel, i); ++i)
    if (PWWzdColumnPanel::IsLabelsRole(role)) {
      ++labels;
      EXPECT_EQ(role->m_nFlags & 1, 1u);
      EXPECT_EQ(Text(role->m_nTextID), QStringLiteral("ラベル(%d)"));
    }
  EXPECT_EQ(labels, 1);
  // The titles and place pages have one option each, for their band.
  for (UINT panel : {kChartAxisPanel, kChartOptionsPanel}) {
    const std::vector<OptionLocus*>* page = manager_.GetPanelOptions(panel);
    ASSERT_NE(page, nullptr) << panel;
    ASSERT_EQ(page->size(), 1u) << panel;
    EXPECT_NE(Text(page->front()->m_nCaptionID), QStringLiteral("<none>")) << panel;
    EXPECT_EQ(Picture(page->front()->m_nPictureID), QSize(104, 144)) << panel;
  }
  EXPECT_EQ(Picture(kRolesAssignedPicture), QSize(104, 144));
  EXPECT_EQ(Text(20206), QStringLiteral("グラフのソース :"));
  EXPECT_EQ(Text(20208), QStringLiteral("選択した列"));
}

}  // namespace
}  // namespace pwtest
