// The grid's data import and export: the file dialogs, the remembered folder and type, and the
// data exchange's work on the current sheet through a junction over the grid.
#include <algorithm>
#include <memory>

#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QWidget>

#include "exchange/data_exchange.h"
#include "exchange/dx_errors.h"
#include "exchange/dx_file_types.h"
#include "exchange/vexa5_dx_junction.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "platform/mfc/file_dialog.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"

namespace {

// These section and key names are where the remembered folder and filter live in the profile.
// Renaming one loses what users have stored under it.
constexpr char kImportSection[] = "Import Data Defaults";
constexpr char kExportSection[] = "Export Data Defaults";
constexpr char kDefaultType[] = "Default Type";
constexpr char kDefaultPath[] = "Default Path";
constexpr int kStrImportFilter = 6000;
constexpr int kStrTypeTable = 6001;
constexpr int kStrExportFilter = 6002;
constexpr int kStrImportTitle = 546;
constexpr int kStrExportTitle = 2107;
constexpr int kStrUnknownFormat = 2531;
constexpr int kStrCharsReplaced = 4503;
constexpr int kStrExported = 4489;
// The failed read's report, with the reader's code, in the interface's language.
constexpr int kStrImportFailed = 4509;
constexpr int kTitleLimit = 63;

QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

// The user's desktop, where the dialogs start the first time.
QString DesktopFolder() {
  // The home folder stands in when the platform names no desktop or the named folder does not
  // exist.
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  return desktop.isEmpty() || !QDir(desktop).exists() ? QDir::homePath() : desktop;
}

// The "pattern=code" entries of string 6001, up to the empty entry that ends them.
int TypeOfExtension(const QString& extension) {
  const auto table = pwresources::LoadStringResource(kStrTypeTable);
  if (!table) return kDXFileTypeUnknown;
  // The first entry whose pattern contains the extension wins, so the table's order matters. For
  // example, "*.csv=5" is compared as ".csv" and answers 5.
  for (const QString& entry : table->split(u'|')) {
    if (entry.isEmpty()) break;
    const qsizetype eq = entry.lastIndexOf(u'=');
    // An entry with no equals sign, or with nothing before it, is passed over without ending the
    // search.
    if (eq <= 0) continue;
    if (entry.left(eq).mid(1).contains(extension)) return entry.mid(eq + 1).toInt();
  }
  return kDXFileTypeUnknown;
}

// Gives the part before the last slash, so "C:/data/a.csv" yields "C:/data". A bare file name
// yields an empty string.
QString FolderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash >= 0 ? path.left(slash) : QString();
}

// The callers run this after a finished import or export, so a cancelled or failed one leaves the
// earlier folder and filter in place.
void StoreDefaults(const char* section, const QString& path, int filterIndex) {
  pwprofile::WriteProfileString(QString::fromLatin1(section), QString::fromLatin1(kDefaultPath), FolderOf(path));
  pwprofile::WriteProfileInt(QString::fromLatin1(section), QString::fromLatin1(kDefaultType), filterIndex);
}

// Shared by both directions. The path and filter index are written only when the user confirms, so
// on kDXErrCancelled the caller's values are unchanged.
int RunFileDialog(BOOL open, const char* section, int filterId, int titleId, DWORD flags,
                  const QString& defaultExt, QString* path, int* filterIndex) {
  CFileDialog dialog(open, defaultExt, QString(), flags, ParseFilterString(Text(filterId)));
  dialog.m_title = Text(titleId).left(kTitleLimit);
  dialog.m_initialDir = pwprofile::GetProfileString(QString::fromLatin1(section), QString::fromLatin1(kDefaultPath),
                                                    DesktopFolder());
  // Filter indexes count from 1, so the default picks the first filter when nothing is remembered.
  dialog.m_nFilterIndex = pwprofile::GetProfileInt(QString::fromLatin1(section), QString::fromLatin1(kDefaultType), 1);
  if (dialog.DoModal() != IDOK) return kDXErrCancelled;
  *path = dialog.GetPathName();
  *filterIndex = dialog.m_nFilterIndex;
  return 0;
}

}  // namespace

// The extension goes to the lookup with its dot and in lower case, so "data.CSV" is looked up as
// ".csv".
int PWGridCtl::ImportTypeOfFile(const QString& path) {
  const qsizetype dot = path.lastIndexOf(u'.');
  return TypeOfExtension(dot >= 0 ? path.mid(dot).toLower() : QString());
}

int PWGridCtl::ExportTypeOfExtension(QString* extension) {
  if (!extension) return kDXFileTypeUnknown;
  const int type = TypeOfExtension(QStringLiteral(".") + extension->toLower());
  if (type == kDXFileTypeUnknown) *extension = QStringLiteral("???");
  return type;
}

int PWGridCtl::ChooseImportFile(QString* path, int* filterIndex, int* type) {
  const int result = RunFileDialog(TRUE, kImportSection, kStrImportFilter, kStrImportTitle,
                                   OFN_ENABLESIZING | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                                   QString(), path, filterIndex);
  if (result != 0) return result;
  // Holds the UTF-16 text for as long as the probe reads the pointer. The probe also receives the
  // type found from the extension.
  const std::u16string wide = path->toStdU16String();
  *type = ProbeImportFileType(wide.c_str(), ImportTypeOfFile(*path));
  return 0;
}

int PWGridCtl::ChooseExportFile(QString* path, int* filterIndex, int* type) {
  const int result = RunFileDialog(FALSE, kExportSection, kStrExportFilter, kStrExportTitle,
                                   OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                   QStringLiteral("xls"), path, filterIndex);
  if (result != 0) return result;
  *type = ImportTypeOfFile(*path);
  // The name is cut from the folder first, so a dot in a folder name is not taken for the start of
  // an extension.
  const qsizetype slash = path->lastIndexOf(u'/');
  const QString name = path->mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot > 0) {
    QString extension = name.mid(dot + 1);
    const QString before = extension;
    ExportTypeOfExtension(&extension);
    if (extension != before) {
      if (!path->endsWith(u'.')) path->append(u'.');
      path->append(QStringLiteral("???"));
      *type = kDXFileTypeUnknown;
    }
  }
  return 0;
}

// Returns 1 only when the read ends with 0. Cancelling, an unknown format, a failure and the
// replaced-characters warning all return 0.
int PWGridCtl::ImportData() {
  QString path;
  int filterIndex = 1, type = kDXFileTypeUnknown;
  // 1.
  if (ChooseImportFile(&path, &filterIndex, &type) != 0) return 0;
  // 2.
  if (!IsValidFileType(type)) {
    pwui::MessageBox(Owner(), Text(kStrUnknownFormat), QString(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  // This stands as the result if something throws before ImportDataFile returns, since the catch
  // block below sets nothing itself.
  int32_t result = kDXErrException;
  try {
    // 3.
    auto junction = std::make_unique<Vexa5_DX_Junction>(this, kDXModeInteractive);
    // The import is one step of the undo list, as a paste is: the cells it may change and the
    // sheet's size, kept before it grows the sheet.
    junction->SetBeforeImportChanges([this](const RECT& target, bool headings, bool insert) {
      // The target is in data coordinates, which start after the heading column and row, hence the
      // added one. Target {0, 0, 2, 4} becomes {1, 1, 3, 5}, and with headings the top becomes 0
      // so that the heading row is kept too.
      RECT area{target.left + 1, headings ? 0 : target.top + 1, target.right + 1, target.bottom + 1};
      // The cells moved down go as far as the used rows and the target's height past them.
      if (insert) {
        SIZE used{};
        GetDataExtent(&used, TRUE, -1);
        // With 20 used rows and a target of rows 0 to 4, the area reaches row 25, which covers the
        // cells pushed down by the insertion.
        area.bottom = std::max<LONG>(area.bottom, LONG(used.cy) + (target.bottom - target.top + 1));
      }
      // The area is cut to the sheet's greatest size. If nothing is left after that, no undo step
      // is recorded.
      area.right = std::min<LONG>(area.right, m_maxCols - 1);
      area.bottom = std::min<LONG>(area.bottom, m_maxRows - 1);
      if (area.left <= area.right && area.top <= area.bottom) RecordEdit(1, &area, 0, 0);
    });
    const std::u16string wide = path.toStdU16String();
    result = ImportDataFile(type, junction.get(), wide.c_str(), 0, 0);
    // 4.
    if (result == 0 || result == kDXWarnCharsReplaced) {
      // The replaced-characters warning counts as a finished import here: the data is in the
      // sheet, so the defaults are stored and the change is announced.
      StoreDefaults(kImportSection, path, filterIndex);
      NotifyDataChanged(GetSheetId(m_currentSheet), 1, -1, -1);
    }
    // 5.
    junction.reset();
    if (result == kDXWarnCharsReplaced) {
      pwui::MessageBox(Owner(),
                       pwresources::LoadStringResource(kStrCharsReplaced)
                           .value_or(QStringLiteral("変換できない文字を「?」に置き換えて読み込みました。")),
                       QString(), MB_OK | MB_ICONEXCLAMATION);
    } else if (result != 0 && result != kDXErrCancelled) {
      // The resource text carries a "%d" that takes the reader's code. A cancelled read shows no
      // message.
      pwui::MessageBox(Owner(), Text(kStrImportFailed).replace(QStringLiteral("%d"), QString::number(result)),
                       QString(), MB_OK | MB_ICONEXCLAMATION);
    }
  } catch (...) {
  }
  SIZE used{};
  GetDataExtent(&used, TRUE, -1);
  if (m_CUGGrid)
    if (QWidget* cells = m_CUGGrid->GetWidget()) cells->update();
  // 6.
  if (m_CUGGrid)
    if (QWidget* cells = m_CUGGrid->GetWidget()) cells->setFocus();
  return result == 0 ? 1 : 0;
}

// Returns 1 when the file was written and 0 otherwise. The keyboard focus goes back to the cells
// whether the export worked or not, but not after a cancelled dialog.
int PWGridCtl::ExportData() {
  QString path;
  int filterIndex = 1, type = kDXFileTypeUnknown;
  // 1.
  if (ChooseExportFile(&path, &filterIndex, &type) != 0) return 0;
  // An unknown format skips the export, so this starting value is what makes the function answer 0
  // in that case.
  int32_t result = kDXErrBadFileType;
  if (!IsValidFileType(type)) {
    // 2.
    pwui::MessageBox(Owner(), Text(kStrUnknownFormat), QString(), MB_OK | MB_ICONEXCLAMATION);
  } else {
    // 3.
    auto junction = std::make_unique<Vexa5_DX_Junction>(this, kDXModeInteractive);
    SIZE used{};
    GetDataExtent(&used, TRUE, -1);
    // The extent counts the heading column and row, and the range wants last indexes in data
    // coordinates, so two comes off. An extent of 6 columns gives data columns 0 to 4.
    const RECT range{0, 0, int32_t(used.cx) - 2, int32_t(used.cy) - 2};
    const std::u16string wide = path.toStdU16String();
    result = ExportDataFile(type, junction.get(), wide.c_str(), &range, 3);
    // 4.
    if (result == 0) {
      pwui::MessageBox(Owner(), Text(kStrExported).replace(QStringLiteral("%s"), path), QString(),
                       MB_OK | MB_ICONINFORMATION);
      // Stored after success alone, so a failed export does not change where the next dialog
      // opens.
      StoreDefaults(kExportSection, path, filterIndex);
    } else if (result != kDXErrCancelled) {
      // A cancel during the export is the user's own choice and is not reported.
      ReportDataExchangeError(Owner(), result);
    }
  }
  // 5.
  if (m_CUGGrid)
    if (QWidget* cells = m_CUGGrid->GetWidget()) cells->setFocus();
  return result == 0 ? 1 : 0;
}
