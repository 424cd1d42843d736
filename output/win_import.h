#pragma once
// The graphics importer: puts a picture from a file onto a canvas (a page). EPS, PDF, enhanced
// and Windows metafiles and the raster formats of the image encoders are offered; the chosen
// file's format is recognised, converted, and made the object that shows it: a picture object
// for raster images, a metafile object (or separate drawing objects when the preference asks for
// it), an EPS object or a placed PDF object. One object lives on the stack for one canvas command;
// the last type and folder live in the profile section "Import_Export".
// The file dialog is reached through output/import_dialog_runner.h.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "output/base_import_export.h"
#include "output/import_dialog_runner.h"
#include "platform/metafile/emf_format.h"
#include "platform/win32/types.h"
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

inline constexpr char kImportSection[] = "Import_Export";

// The vector formats' ids, as the type list numbers them.
inline constexpr int32_t kImportFormatEPS = 1, kImportFormatPDF = 2, kImportFormatEMF = 3, kImportFormatWMF = 4;

// Draw flag: metafile pictures become separate objects.
inline constexpr uint32_t kPrefsDecomposeMetafiles = 0x4000;
// The file size above which the user is asked first.
inline constexpr int64_t kLargeImportBytes = 20000000;
// The dialog's help button, which the hook takes for itself.
inline constexpr int kImportHelpCommand = 285;

// Strings of the import.
inline constexpr int32_t kImportTitleString = 2064, kImportAllFilesString = 2204, kImportResultTitle = 2240,
                         kImportErrorString = 2241, kImportNotDecomposedString = 3705,
                         kImportLargeFileString = 3718;

// The open-file record's flags the import dialog is made with.
uint32_t ImportDialogFlags();

// The hook procedure of the file dialog: the help command is taken (1); everything goes on to the
// hook kept when the dialog was made (SetKeptImportDialogHook), whose answer it answers.
using ImportHookProc = uintptr_t (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
uintptr_t ImportDlgHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
ImportHookProc SetKeptImportDialogHook(ImportHookProc hook);

// The format of a file's first bytes (at most 4096 of them): EMF, WMF (its header or a
// placeable key with a good checksum), EPS (the DOS EPS signature or a bounding-box comment) or
// PDF; 0 for anything else.
int32_t DetectFormatOfBytes(const uint8_t* bytes, size_t n);

// The first media box of PDF text (read up to its first zero byte) as a Toolbox rectangle: left,
// top, right, bottom from the four numbers, each the integer of its leading digits; an empty
// rectangle when there is none.
Rect ParsePDFMediaBox(const char* text, size_t size);

// The frame of a metafile object made of an enhanced metafile: its size in centimetres from the
// header's frame (0.01 mm) and bounds (pixels), in internal units (out, when given), then in
// points from (0, 0).
Rect EnhMetafileObjectFrame(const pwmetafile::ENHMETAHEADER& header, int32_t* unitsX, int32_t* unitsY);

// A Windows metafile file (with or without a placeable header) and the rectangle of its picture
// in screen pixels: the placeable frame at the screen's resolution, else (0, 0) to the first
// window extent, else (10, 10, 100, 100). 0 when the file cannot be read as a metafile.
HMETAFILE ReadWindowsMetafile(const QString& path, RECT* rect);
// The extent walk's record visitor: false (stop) at the first window extent, which it takes.
bool MetafileExtentProc(uint16_t function, const uint16_t* params, size_t paramCount, SIZE* extent);

// The image drawn on opaque white as a picture of the frame; none when no picture is made.
PicHandle BitmapToPicture(const QImage& image, const Rect& frame);

// Reads a raster file through the image readers of the fixed codec table; an embedded colour
// profile is converted to sRGB. A null image when it cannot be decoded.
QImage ReadImportImage(const QString& path, int32_t* dpi);

class QLabel;

// Whether an EPS file without a preview gets one drawn by Ghostscript (on by default; answers
// the previous setting). The fuzz target turns it off: a process a file is no reader's work.
bool SetGhostscriptEPSPreviews(bool on);

class PWWinImport : public PWBaseImportExport {
  friend int32_t BuildImportPreview(QObject*, PWWinImport*, int32_t, const QString&);
  friend void ClearImportPreview(PWWinImport*);

 public:
  PWWinImport();
  ~PWWinImport() override;

  int32_t Import(CPWCanvas* canvas) override;
  void BuildComponentList() override;
  int32_t CloseComponent() override;
  int32_t LoadSettings() override;
  void SaveSettings(int32_t formatId) override;
  bool LoadComponentSettings(ComponentEntry* entry) override;
  bool SaveComponentSettings(ComponentEntry* entry) override;
  // The import dialog's preview (output/import_preview.h).
  virtual RECT* GetPreviewRect();
  // Writes the description into the dialog's feedback text (nothing without one).
  virtual void ShowPreviewInfo(QLabel* feedback);
  // The description of the loaded preview: file size and image size lines; empty without one.
  QString PreviewInfoText();
  int32_t BuildVectorPreview(int32_t formatId);
  bool LoadEPSPreview(const QString& path);
  HENHMETAFILE RenderPDFPreview(HDC dc, const QString& path);
  HENHMETAFILE MakeNoPreviewMetafile(HDC dc);
  PicHandle previewPicture() const { return m_PreviewPicture; }
  HENHMETAFILE previewEnhMetafile() const { return m_PreviewEnhMetafile; }
  const QImage* previewImage() const { return m_PreviewImage; }

  bool ImportBitmapFile(int32_t filterIndex, const QString& path);
  bool ImportVectorFile(int32_t formatId, const QString& path);
  int16_t ImportEPSFile(const QString& path);
  bool ImportMetafileAsObjects(GrafPtr port, const QString& path, bool enhanced);
  int32_t DetectFileFormat();

  int32_t allFilesFormat() const { return m_AllFilesFormat; }
  const QString& currentFile() const { return m_CurrentFile; }
  void setCurrentFile(const QString& path) { m_CurrentFile = path; }
  const QString& importFolder() const { return m_ImportFolder; }
  void setPrefsFlags(uint32_t flags) { m_PrefsFlags = flags; }
  void setCanvas(CPWCanvas* canvas) { m_Canvas = canvas; }
  void setLastStatus(int32_t status) { m_LastStatus = status; }

 protected:
  int32_t m_AllFilesFormat = 0;
  QString m_CurrentFile;
  RECT m_PreviewRect{0, 0, 0, 0};
  PicHandle m_PreviewPicture = nullptr;
  HENHMETAFILE m_PreviewEnhMetafile = 0;
  QImage* m_PreviewImage = nullptr;
  QString m_ImportFolder;
};
