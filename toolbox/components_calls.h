#pragma once
// The media layer's Component Manager and graphics importer and exporter calls, in the order
// their names are bound, one X(name, result, (parameter types)) each. Preprocessor lines only:
// the tests' stand-in media layers expand the list in C.
#define PWML_COMPONENTS_CALLS(X) \
  X(FindNextComponent, Component, (Component, ComponentDescription*)) \
  X(OpenComponent, ComponentInstance, (Component)) \
  X(OpenADefaultComponent, OSErr, (OSType, OSType, ComponentInstance*)) \
  X(CloseComponent, OSErr, (ComponentInstance)) \
  X(CallComponentCanDo, int32_t, (ComponentInstance, int16_t)) \
  X(GetComponentInfo, OSErr, (Component, ComponentDescription*, Handle, Handle, Handle)) \
  X(GetGraphicsImporterForFile, OSErr, (const FSSpec*, ComponentInstance*)) \
  X(GetGraphicsImporterForFileWithFlags, OSErr, (const FSSpec*, ComponentInstance*, int32_t)) \
  X(GetCodecInfo, OSErr, (CodecInfo*, OSType, Component)) \
  X(GraphicsImportGetMIMETypeList, ComponentResult, (ComponentInstance, QTAtomContainer*)) \
  X(QTCountChildrenOfType, int16_t, (QTAtomContainer, QTAtom, QTAtomType)) \
  X(QTFindChildByID, QTAtom, (QTAtomContainer, QTAtom, QTAtomType, QTAtomID, int16_t*)) \
  X(QTCopyAtomDataToHandle, OSErr, (QTAtomContainer, QTAtom, Handle)) \
  X(GraphicsExportSetInputGWorld, ComponentResult, (ComponentInstance, GWorldPtr)) \
  X(GraphicsExportSetInputPicture, ComponentResult, (ComponentInstance, PicHandle)) \
  X(GraphicsExportSetInputHandle, ComponentResult, \
    (ComponentInstance, Handle, ImageDescriptionHandle)) \
  X(GraphicsExportSetInputGraphicsImporter, ComponentResult, \
    (ComponentInstance, ComponentInstance)) \
  X(GraphicsExportSetOutputFile, ComponentResult, (ComponentInstance, const FSSpec*)) \
  X(GraphicsExportSetOutputHandle, ComponentResult, (ComponentInstance, Handle)) \
  X(GraphicsExportSetDepth, ComponentResult, (ComponentInstance, int32_t)) \
  X(GraphicsExportGetDepth, ComponentResult, (ComponentInstance, int32_t*)) \
  X(GraphicsExportGetDefaultFileNameExtension, ComponentResult, (ComponentInstance, OSType*)) \
  X(GraphicsExportGetInputImageDescription, ComponentResult, \
    (ComponentInstance, ImageDescriptionHandle*)) \
  X(GraphicsExportDoExport, ComponentResult, (ComponentInstance, uint32_t*)) \
  X(GraphicsExportDrawInputImage, ComponentResult, \
    (ComponentInstance, CGrafPtr, GDHandle, const Rect*, const Rect*)) \
  X(GraphicsExportRequestSettings, ComponentResult, (ComponentInstance, void*, void*)) \
  X(GraphicsExportGetResolution, ComponentResult, (ComponentInstance, Fixed*, Fixed*)) \
  X(GraphicsExportSetResolution, ComponentResult, (ComponentInstance, Fixed, Fixed)) \
  X(GraphicsExportGetCompressionMethod, ComponentResult, (ComponentInstance, int32_t*)) \
  X(GraphicsExportSetCompressionMethod, ComponentResult, (ComponentInstance, int32_t)) \
  X(GraphicsExportGetCompressionQuality, ComponentResult, (ComponentInstance, uint32_t*)) \
  X(GraphicsExportSetCompressionQuality, ComponentResult, (ComponentInstance, uint32_t)) \
  X(GraphicsExportGetDontRecompress, ComponentResult, (ComponentInstance, Boolean*)) \
  X(GraphicsExportSetDontRecompress, ComponentResult, (ComponentInstance, Boolean)) \
  X(GraphicsExportGetTargetDataSize, ComponentResult, (ComponentInstance, uint32_t*)) \
  X(GraphicsExportSetTargetDataSize, ComponentResult, (ComponentInstance, uint32_t)) \
  X(GraphicsExportSetColorSyncProfile, ComponentResult, (ComponentInstance, Handle)) \
  X(GraphicsExportGetOutputFileTypeAndCreator, ComponentResult, \
    (ComponentInstance, OSType*, OSType*)) \
  X(GraphicsExportSetOutputFileTypeAndCreator, ComponentResult, \
    (ComponentInstance, OSType, OSType)) \
  X(GraphicsImportSetDataHandle, ComponentResult, (ComponentInstance, Handle)) \
  X(GraphicsImportSetDestRect, ComponentResult, (ComponentInstance, const Rect*)) \
  X(GraphicsImportGetAsPicture, ComponentResult, (ComponentInstance, PicHandle*)) \
  X(GraphicsImportGetImageDescription, ComponentResult, \
    (ComponentInstance, ImageDescriptionHandle*)) \
  X(GraphicsImportSetClip, ComponentResult, (ComponentInstance, RgnHandle)) \
  X(GraphicsImportGetColorSyncProfile, ComponentResult, (ComponentInstance, Handle*)) \
  X(GraphicsImportGetImageCount, ComponentResult, (ComponentInstance, uint32_t*)) \
  X(GraphicsImportGetGraphicsMode, ComponentResult, (ComponentInstance, int32_t*, RGBColor*)) \
  X(GraphicsImportSetGraphicsMode, ComponentResult, \
    (ComponentInstance, int32_t, const RGBColor*)) \
  X(GraphicsImportSetFlags, ComponentResult, (ComponentInstance, int32_t)) \
  X(GraphicsImportDraw, ComponentResult, (ComponentInstance)) \
  X(GraphicsImportDoExportImageFileDialog, ComponentResult, \
    (ComponentInstance, const FSSpec*, ConstStr255Param, void*, OSType*, FSSpec*)) \
  X(GraphicsImportGetBoundsRect, ComponentResult, (ComponentInstance, Rect*)) \
  X(GraphicsImportGetNaturalBounds, ComponentResult, (ComponentInstance, Rect*)) \
  X(GraphicsImportSetBoundsRect, ComponentResult, (ComponentInstance, const Rect*))
