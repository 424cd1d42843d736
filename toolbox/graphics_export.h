/*
 * Declares the importer and exporter calls, the status codes they return and the image description
 * they hand out. A component instance carries the state between calls: one call names an input,
 * another an output or a setting, and an export or picture request then does the work. In the TIFF
 * object an export needs both an input and an output set first, while reading needs just an input.
 * Results come back as a status, with data passed through pointer parameters.
 */
#pragma once
// Graphics importers and exporters: the calls on a component instance that export an offscreen
// world, a picture or BMP data as a BMP file image or a PICT image (in a handle or a file), read
// BMP data into a picture, and ask the user for the depth of a BMP export.
#include "toolbox/components.h"
#include "toolbox/pictures.h"
#include "toolbox/utilities.h"

#pragma pack(push, 1)
// Fixed 86-byte layout. The fields already fall on their natural boundaries, so the packing
// matters at the tail: without it the 4-byte alignment of the 32-bit fields would round the size
// up to 88, and idSize, which the TIFF reader takes from sizeof, would change with it.
struct ImageDescription {
  // Size of the whole record in bytes. The TIFF object also uses 0 here to mean that its stored
  // description has not been filled yet.
  int32_t idSize;
  OSType cType;
  int32_t resvd1;
  int16_t resvd2;
  int16_t dataRefIndex;
  int16_t version;
  int16_t revisionLevel;
  int32_t vendor;
  uint32_t temporalQuality;
  uint32_t spatialQuality;
  // Signed 16-bit pixel counts, so 32767 is the largest width or height that the record can
  // express.
  int16_t width;
  int16_t height;
  // Pixels per inch as 16.16 fixed point: 72 is stored as 72 << 16, which is 0x00480000.
  Fixed hRes;
  Fixed vRes;
  // For a TIFF this is the length of the encoded file data, not width times height times pixel
  // size.
  int32_t dataSize;
  int16_t frameCount;
  unsigned char name[32];
  // The TIFF reader puts 32 here when the image format has an alpha channel and 24 when it has
  // none, whatever the sample layout in the file.
  int16_t depth;
  // -1 says that the image brings no colour table.
  int16_t clutID;
};
#pragma pack(pop)
// Checks the packing at compile time: the fields before width add up to 32, width to vRes take 12
// more, giving dataSize at 44, and the 32-byte name starting at 50 puts depth at 82.
static_assert(sizeof(ImageDescription) == 86 && offsetof(ImageDescription, width) == 32 &&
              offsetof(ImageDescription, dataSize) == 44 &&
              offsetof(ImageDescription, depth) == 82);
using ImageDescriptionHandle = ImageDescription**;

// Importer and exporter statuses.
inline constexpr OSErr userCanceledErr = -128;
inline constexpr OSErr graphicsLoadErr = -2001;       // a BMP file could not be loaded or copied
// The TIFF export gives this for an input other than a world or a picture, and the TIFF reader for
// one other than a handle or a data file.
inline constexpr OSErr graphicsInputKindErr = -2004;  // an input the operation does not handle
// The TIFF object also uses this for an image it cannot decode or encode, and for one with a side
// above 32767.
inline constexpr OSErr graphicsDataErr = -2070;       // not BMP data, unknown port, failed write
// The TIFF export does not return this itself: failing to open and failing to write the output
// file both end as graphicsDataErr there.
inline constexpr OSErr graphicsFileOpenErr = -2113;   // an output file could not be opened
inline constexpr OSErr graphicsNoInputErr = -2209;    // no input or output set

// Dialog template of the BMP options; PWML ships without it.
inline constexpr int32_t kBmpOptionsDialog = 27460;

// The TIFF export takes only a world with 32-bit pixels that the port manager can find at the time
// of the export; otherwise it ends with graphicsDataErr.
PWML_API ComponentResult pwml_GraphicsExportSetInputGWorld(GraphicsExportComponent ci,
                                                           GWorldPtr world);
// For a TIFF the picture is drawn at its own frame size into a temporary 32-bit world, so the
// frame in the picture header sets the size of the image.
PWML_API ComponentResult pwml_GraphicsExportSetInputPicture(GraphicsExportComponent ci,
                                                            PicHandle picture);
PWML_API ComponentResult pwml_GraphicsExportSetInputHandle(GraphicsExportComponent ci, Handle h,
                                                           ImageDescriptionHandle desc);
PWML_API ComponentResult pwml_GraphicsExportSetInputGraphicsImporter(GraphicsExportComponent ci,
                                                                     ComponentInstance importer);
PWML_API ComponentResult pwml_GraphicsExportSetOutputFile(GraphicsExportComponent ci,
                                                          const FSSpec* file);
// The TIFF export resizes the handle to the exact file length and overwrites its contents, so a
// pointer taken from it earlier may no longer be valid after the export.
PWML_API ComponentResult pwml_GraphicsExportSetOutputHandle(GraphicsExportComponent ci, Handle h);
// In the TIFF export 32 keeps the fourth byte of each pixel as alpha; with another depth that byte
// is ignored and the image is opaque.
PWML_API ComponentResult pwml_GraphicsExportSetDepth(GraphicsExportComponent ci, int32_t depth);
PWML_API ComponentResult pwml_GraphicsExportGetDepth(GraphicsExportComponent ci, int32_t* depth);
PWML_API ComponentResult pwml_GraphicsExportGetDefaultFileNameExtension(GraphicsExportComponent ci,
                                                                        OSType* extension);
PWML_API ComponentResult pwml_GraphicsExportGetInputImageDescription(GraphicsExportComponent ci,
                                                                     ImageDescriptionHandle* out);
// The TIFF export accepts a null size. Otherwise it sets 0 on entry and the byte count only after
// the output is written, so a failure leaves 0.
PWML_API ComponentResult pwml_GraphicsExportDoExport(GraphicsExportComponent ci, uint32_t* size);
// The TIFF object ignores device and srcRect and always draws the whole image, scaled into dstRect
// or, when that is null, into its stored destination rectangle.
PWML_API ComponentResult pwml_GraphicsExportDrawInputImage(GraphicsExportComponent ci,
                                                           CGrafPtr port, GDHandle device,
                                                           const Rect* srcRect,
                                                           const Rect* dstRect);
PWML_API ComponentResult pwml_GraphicsExportRequestSettings(GraphicsExportComponent ci,
                                                            void* filterProc, void* refCon);
PWML_API ComponentResult pwml_GraphicsExportGetResolution(GraphicsExportComponent ci, Fixed* h,
                                                          Fixed* v);
PWML_API ComponentResult pwml_GraphicsExportSetResolution(GraphicsExportComponent ci, Fixed h,
                                                          Fixed v);
PWML_API ComponentResult pwml_GraphicsExportGetCompressionMethod(GraphicsExportComponent ci,
                                                                 int32_t* method);
PWML_API ComponentResult pwml_GraphicsExportSetCompressionMethod(GraphicsExportComponent ci,
                                                                 int32_t method);
PWML_API ComponentResult pwml_GraphicsExportGetCompressionQuality(GraphicsExportComponent ci,
                                                                  uint32_t* quality);
PWML_API ComponentResult pwml_GraphicsExportSetCompressionQuality(GraphicsExportComponent ci,
                                                                  uint32_t quality);
PWML_API ComponentResult pwml_GraphicsExportGetDontRecompress(GraphicsExportComponent ci,
                                                              Boolean* dont);
PWML_API ComponentResult pwml_GraphicsExportSetDontRecompress(GraphicsExportComponent ci,
                                                              Boolean dont);
PWML_API ComponentResult pwml_GraphicsExportGetTargetDataSize(GraphicsExportComponent ci,
                                                              uint32_t* size);
PWML_API ComponentResult pwml_GraphicsExportSetTargetDataSize(GraphicsExportComponent ci,
                                                              uint32_t size);
PWML_API ComponentResult pwml_GraphicsExportSetColorSyncProfile(GraphicsExportComponent ci,
                                                                Handle profile);
PWML_API ComponentResult pwml_GraphicsExportGetOutputFileTypeAndCreator(GraphicsExportComponent ci,
                                                                        OSType* fileType,
                                                                        OSType* creator);
PWML_API ComponentResult pwml_GraphicsExportSetOutputFileTypeAndCreator(GraphicsExportComponent ci,
                                                                        OSType fileType,
                                                                        OSType creator);

PWML_API ComponentResult pwml_GraphicsImportSetDataHandle(GraphicsImportComponent ci, Handle h);
PWML_API ComponentResult pwml_GraphicsImportSetDestRect(GraphicsImportComponent ci,
                                                        const Rect* rect);
// The TIFF object returns a newly allocated picture that the caller must dispose of. With no input
// set it returns before touching the output, so the pointer should be initialised beforehand.
PWML_API ComponentResult pwml_GraphicsImportGetAsPicture(GraphicsImportComponent ci,
                                                         PicHandle* picture);
// When the TIFF data cannot be read, a non-null out receives null along with graphicsDataErr.
PWML_API ComponentResult pwml_GraphicsImportGetImageDescription(GraphicsImportComponent ci,
                                                                ImageDescriptionHandle* out);
PWML_API ComponentResult pwml_GraphicsImportSetClip(GraphicsImportComponent ci, RgnHandle clip);
PWML_API ComponentResult pwml_GraphicsImportGetColorSyncProfile(GraphicsImportComponent ci,
                                                                Handle* profile);
PWML_API ComponentResult pwml_GraphicsImportGetImageCount(GraphicsImportComponent ci,
                                                          uint32_t* count);
PWML_API ComponentResult pwml_GraphicsImportGetGraphicsMode(GraphicsImportComponent ci,
                                                            int32_t* mode, RGBColor* opColor);
PWML_API ComponentResult pwml_GraphicsImportSetGraphicsMode(GraphicsImportComponent ci,
                                                            int32_t mode, const RGBColor* opColor);
PWML_API ComponentResult pwml_GraphicsImportSetFlags(GraphicsImportComponent ci, int32_t flags);
PWML_API ComponentResult pwml_GraphicsImportDraw(GraphicsImportComponent ci);
PWML_API ComponentResult pwml_GraphicsImportDoExportImageFileDialog(GraphicsImportComponent ci,
                                                                    const FSSpec* defaultSpec,
                                                                    ConstStr255Param prompt,
                                                                    void* filterProc,
                                                                    OSType* fileType, FSSpec* spec);
PWML_API ComponentResult pwml_GraphicsImportGetBoundsRect(GraphicsImportComponent ci, Rect* r);
PWML_API ComponentResult pwml_GraphicsImportGetNaturalBounds(GraphicsImportComponent ci, Rect* r);
PWML_API ComponentResult pwml_GraphicsImportSetBoundsRect(GraphicsImportComponent ci,
                                                          const Rect* r);
// Not a component call: a picture of a BMP file; 0 or -2001, -2092 without the component manager.
PWML_API OSErr pwml_GraphicsImportBMPImageAsPicture(const char16_t* path, PicHandle* picture);
