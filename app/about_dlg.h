#pragma once
// The About box: the program's picture with its release line drawn over it, the product version
// and the date of the program file. A click anywhere closes it, as Esc does.
#include <QImage>
#include <QString>

#include "platform/mfc/dialog.h"

inline constexpr UINT kAboutTemplate = 12;
inline constexpr int kAboutReleaseText = 2189;
inline constexpr int kAboutPicture = 5171;

class CAboutDlg : public CDialog {
 public:
  DECLARE_DYNAMIC(CAboutDlg)
  CAboutDlg();

  BOOL OnInitDialog() override;
  void OnPaint();
  void OnLButtonUp(UINT flags, POINT point);

  // The program's product version; empty when it has none.
  static QString GetProductVersionText();
  // "Build date " and the file's local last-write date: year/month/day in the Japanese build,
  // else month/day/year. The running program's file when none is named.
  static QString GetBuildDateText(const QString& programFile = QString());
  // "Release %s, %s" of the version (" J" added in the Japanese build) and the build date.
  static QString MakeReleaseLine(const QString& version, const QString& buildDate);

  const QImage& GetPicture() const { return m_picture; }

 protected:
  void BuildWindow() override;

 private:
  QImage m_picture;
};

// Shows the box modally over the main window.
void RunAboutBox();
