#pragma once
// The media layer's Resource Manager, in the order their names are bound,
// one X(name, result, (parameter types)) each. Preprocessor lines only: the tests' stand-in media
// layers expand the list in C.
#define PWML_RESOURCES_CALLS(X) \
  X(AddResource, void, (Handle, ResType, int16_t, ConstStr255Param)) \
  X(ChangedResource, void, (Handle)) \
  X(CountResources, int16_t, (ResType)) \
  X(CloseResFile, void, (int16_t)) \
  X(CurResFile, int16_t, ()) \
  X(DetachResource, void, (Handle)) \
  X(Get1Resource, Handle, (ResType, int16_t)) \
  X(GetIcon, Handle, (int16_t)) \
  X(GetIndResource, Handle, (ResType, int16_t)) \
  X(GetIndString, void, (unsigned char*, int16_t, int16_t)) \
  X(GetResInfo, void, (Handle, int16_t*, ResType*, unsigned char*)) \
  X(GetResource, Handle, (ResType, int16_t)) \
  X(GetPicture, Handle, (int16_t)) \
  X(ReleaseResource, void, (Handle)) \
  X(RemoveResource, void, (Handle)) \
  X(ResError, OSErr, ()) \
  X(UseResFile, void, (int16_t)) \
  X(WriteResource, void, (Handle))
