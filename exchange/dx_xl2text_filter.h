#pragma once
// The workbook import: a Java VM inside the process runs the converter class ExcelToTabbedText
// (Resources/Java/XLS2Txt.jar in the data folder), which opens the workbook with Apache POI, lists
// its sheets and writes the chosen one as tab-separated UTF-8 text; the text filter's steps read
// that text into the sheet. The VM is made by the first filter of the process and never
// destroyed, since a process can make only one. Each filter converts into a private temporary
// folder of its own, which goes with it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "exchange/dx_text_filter.h"

class QTemporaryDir;
class _jobject;

class DX_XL2TextFilter : public DX_TextFilter {
 public:
  static constexpr char16_t kUnknownSheetName[] = u"????";

  DX_XL2TextFilter();
  ~DX_XL2TextFilter() override;

  int32_t GetSheetNames(char16_t* buffer, int32_t capacity) override;
  int MeasureSheet(int32_t sheet, RECT* out) override;
  int32_t OpenForImport(int32_t fileType, DX_Junction* junction, const char16_t* path,
                        int32_t startRow, int32_t startColumn) override;
  int32_t Export(int32_t fileType, DX_Junction* junction, const char16_t* path, const RECT* range,
                 int32_t flags) override;

  void AttachJavaRuntime();
  void DetachJavaRuntime();
  // 0, or -14 when the converter cannot read the workbook as that kind.
  int32_t MakeConverterObject(const char16_t* workbook, int32_t kind);
  // The number of sheets (-1 when the workbook cannot be listed), 0 when it cannot be asked.
  int32_t CountSheets();
  std::u16string GetConverterSheetName(int32_t index);
  // The path of the written file; empty when it cannot be asked.
  std::u16string ConvertSheet(int32_t index, const QString& folder);
  int32_t ImportWorkbookSheet();

  bool HasConverterClass() const { return m_class != nullptr; }
  const std::vector<std::u16string>& SheetNames() const { return m_sheetNames; }
  // The folder the sheets are converted into; empty before the first conversion.
  QString ConversionFolder() const;

 protected:
  std::vector<std::u16string> m_sheetNames;
  std::vector<std::u16string> m_convertedFiles;  // by sheet; empty until converted

 private:
  // The recorded text of the sheet, converted now when it has none; empty when it cannot be.
  std::u16string SheetTextPath(int32_t index);

  _jobject* m_class = nullptr;      // global reference of ExcelToTabbedText
  _jobject* m_converter = nullptr;  // global reference of MakeConverter's object
  std::unique_ptr<QTemporaryDir> m_folder;
  std::u16string m_workbook;
  int32_t m_measuredSheet = -1;
};

// The class path the VM is made with: the converter's jar, then the Debian jars it needs.
QString ConverterClassPath();
// The converter's jar: the data folder's, else, in a build that is not installed, the built one.
QString ConverterJarPath();
// Whether this process has made its Java VM.
bool HasJavaVM();

// Installs the filter's maker in the converter's row of the filter table.
void InstallDXXL2TextFilter();
