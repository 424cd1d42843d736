#pragma once
// The preview of the picture import dialog: the selected file loaded as a raster image, an
// enhanced metafile or a Toolbox picture for the importer, fitted and painted into the dialog's
// preview area, the short description beside it, and where the template's controls go in the
// resizable file dialog. One import dialog at a time, main thread only.
#include <QEvent>
#include <QRect>
#include <QString>
#include <cstdint>

#include "platform/gdi/gdi_types.h"
#include "platform/metafile/metafile.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

class PWWinImport;
class QObject;

// The template's controls.
inline constexpr int kImportGroupBox = 426, kImportPreviewPrompt = 454, kImportPreviewArea = 463,
                     kImportFeedbackText = 485;

// A message posted to the dialog (PWM_IMPORTBUILDPREVIEW, PWM_IMPORTPREVIEWLOADED).
class ImportDialogMessage : public QEvent {
 public:
  explicit ImportDialogMessage(UINT code) : QEvent(EventType()), code(code) {}
  static QEvent::Type EventType();
  const UINT code;
};

// Loads the file as the preview for the format id and posts PWM_IMPORTPREVIEWLOADED to the
// dialog (as an ImportDialogMessage; none: nothing is posted). 1.
int32_t BuildImportPreview(QObject* dialog, PWWinImport* importer, int32_t formatId, const QString& path);
// Drops the loaded preview, its format id, the description and the current file.
void ClearImportPreview(PWWinImport* importer);
// The format id the current preview was built for; 0 for none.
int32_t GetPreviewFormat();
// The preview's image size as the description holds it (pixels; points for EPS).
int16_t PreviewDescriptionWidth();
int16_t PreviewDescriptionHeight();

// The description's file size text: "%d バイト" below 1024 bytes, "%d KB" below 1,024,000,
// "%0.1f MB" from there.
QString PreviewFileSizeText(int64_t bytes);

// What the layout measures, in the file dialog's client coordinates: the file list, the help
// button, the type prompt and the type list, and the dialog's client size.
struct ImportPreviewMeasures {
  QRect fileList, helpButton, typePrompt, typeCombo;
  QSize client;
};
// Where the template goes: the child's rectangle in the dialog's client coordinates, and the
// controls' rectangles in the child's.
struct ImportPreviewLayout {
  QRect child, group, preview, prompt, feedback;
};
// Lays the template out beside the file list and records the preview rectangle in the importer.
// oldPreview, when given, is the rectangle recorded before, to repaint (empty when none was).
// False when a measured control is missing (an empty rectangle).
bool LayoutImportPreview(const ImportPreviewMeasures& measures, PWWinImport* importer, ImportPreviewLayout* out,
                         QRect* oldPreview);

// Paints the preview into a context over the child's pixels: the menu-coloured ground, the
// picture fitted (a raster image stretched to the whole area) and the sunken frame.
void PaintImportPreview(HDC dc, PWWinImport* importer);

// Fits the picture's frame, or the metafile's bounds, into the rectangle: never enlarged, centred.
void FitPictureInRect(PicHandle picture, Rect* rect);
void FitEnhMetafileInRect(HENHMETAFILE emf, RECT* rect);
