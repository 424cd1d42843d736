// Exporting the sample's data sheet as an older workbook through the Data menu: the format is the
// outside data library's, which is absent here, so the export stops with the unknown error and
// writes nothing.
#include <gtest/gtest.h>

#include <QCursor>
#include <QFile>
#include <QMenuBar>
#include <QTest>

#include "core/commands.h"
#include "grid/data_wind.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/file_dialog.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/wait_until.h"

namespace {

class OpenExchangeExportLive : public pwtest::StartedProgramMenus {
 protected:
};

TEST_F(OpenExchangeExportLive, AnXlsExportStopsWithTheUnknownErrorAndWritesNothing) {
  ASSERT_TRUE(StartWithSample());
  if (!child_->IsDataShown()) child_->OnToggleDataWindow();
  pwtest::PumpUntil([&] {
    return child_->IsDataShown() && child_->GetDataWindow() && child_->GetDataWindow()->GetWidget()->isVisible();
  });
  DataWind* data = child_->GetDataWindow();
  ASSERT_NE(data, nullptr);
  data->GetWidget()->activateWindow();
  pwtest::PumpUntil([&] { return data->GetWidget()->window()->isActiveWindow(); });
  if (!Main()->IsTextTargetDataWindow()) data->OnNcActivate(TRUE);
  ASSERT_TRUE(Main()->IsTextTargetDataWindow());
  const QString out = dir_.filePath(QStringLiteral("book.xls"));
  std::vector<int> ranges;
  modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QStringLiteral("CFileDialog")) {
      static_cast<CFileDialog*>(r.dialog)->m_fileName = out;
      return IDOK;
    }
    ranges.push_back(r.resourceId);
    return IDOK;
  };
  QCursor::setPos(app_->GetMainMenuBar()->mapToGlobal(QPoint(5, 5)));
  ASSERT_TRUE(Choose(QStringLiteral("データ"), ID_PW_DATA_EXPORT));
  pwtest::PumpUntil([&] { return !boxes_.empty(); });
  EXPECT_EQ(boxes_, std::vector<std::string>{"原因不明のエラー"});
  EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
