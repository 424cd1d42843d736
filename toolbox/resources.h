#pragma once
// The Resource Manager. The library keeps no resource files of its own: without a media layer
// every call fails, and the program reads its own resources through the platform instead.
#include "toolbox/mactypes.h"

PWML_API void pwml_AddResource(Handle data, ResType type, int16_t id, ConstStr255Param name);
PWML_API void pwml_ChangedResource(Handle resource);
PWML_API void pwml_CloseResFile(int16_t refNum);
PWML_API void pwml_DetachResource(Handle resource);
PWML_API void pwml_GetIndString(unsigned char* theString, int16_t strListID, int16_t index);
PWML_API void pwml_GetResInfo(Handle resource, int16_t* id, ResType* type, unsigned char* name);
PWML_API void pwml_ReleaseResource(Handle resource);
PWML_API void pwml_RemoveResource(Handle resource);
PWML_API void pwml_UseResFile(int16_t refNum);
PWML_API void pwml_WriteResource(Handle resource);
PWML_API int16_t pwml_CountResources(ResType type);
PWML_API int16_t pwml_CurResFile();
PWML_API Handle pwml_GetResource(ResType type, int16_t id);
PWML_API Handle pwml_Get1Resource(ResType type, int16_t id);
PWML_API Handle pwml_GetIndResource(ResType type, int16_t index);
PWML_API Handle pwml_GetPicture(int16_t id);
PWML_API Handle pwml_GetIcon(int16_t id);
PWML_API OSErr pwml_ResError();
