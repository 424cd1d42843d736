#pragma once
// A library file of one picture item, a rectangle painted over the frame, for the live tests
// that place or apply library items.
#include <gtest/gtest.h>

#include <QString>

#include "toolbox/drawing.h"
#include "toolbox/gworld.h"
#include "toolbox/pictures.h"
#include "ui/library/chart_library.h"
#include "ui/library/library_format.h"

namespace picturelibrary {

// colour: the paint's, the port's own foreground when nil.
inline void MakePictureLibrary(const QString& path, const Rect& frame, const QString& name,
                               const RGBColor* colour = nullptr) {
  CPWWinLibrary lib;
  int32_t code = 0;
  ASSERT_TRUE(lib.Open(path, &code, true));
  CGrafPtr savedPort = nullptr;
  GDHandle savedDevice = nullptr;
  pwml_GetGWorld(&savedPort, &savedDevice);
  GWorldPtr world = nullptr;
  ASSERT_EQ(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &frame, nullptr, nullptr, 0), noErr);
  pwml_SetGWorld(world, nullptr);
  PicHandle picture = pwml_OpenPicture(&frame);
  ASSERT_NE(picture, nullptr);
  if (colour) pwml_RGBForeColor(colour);
  pwml_PaintRect(&frame);
  pwml_ClosePicture();
  pwml_SetGWorld(savedPort, savedDevice);
  pwml_DisposeGWorld(world);
  LibraryItemData data;
  data.picture = reinterpret_cast<Handle>(picture);
  LibraryTemplate t{};
  t.contentFlags = kTemplatePicture;
  t.kind = kTemplateKindPicture;
  pwlibrary::SetTemplateName(&t, name);
  ASSERT_TRUE(lib.AddItem(&t, &data));
  data.DisposeBlocks();
  ASSERT_TRUE(lib.Close(true));
}

}  // namespace picturelibrary
