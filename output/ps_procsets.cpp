/*
 * Supplies the fixed PostScript texts: header lines from a table, procedure sets from resources,
 * and the lines that open and close the PlotwellPro dictionary. A loaded set is a handle that its
 * user must free, and the emit functions here load, send and free in one call.
 */
#include "output/ps_procsets.h"

#include <cstring>

#include "core/resource_handles.h"
#include "core/utilities.h"
#include "output/ps_driver.h"
#include "output/ps_printer.h"

namespace pwoutput {

namespace {

// Numbers 1 to 17; the doubled percent signs of 3, 4 and 5 are format text. 4 carries the DSC
// keyword, without a blank.
constexpr const char* kTemplates[kDSCTemplateCount] = {
    "%!PS-Adobe-3.0 EPSF-3.0",
    "%%Creator: Crestfield Plotwell",
    "%%%%Title: (%s)",
    "%%%%CreationDate: (%d/%0d/%d) (%d:%0d %s)",
    "%%%%BoundingBox: %f %f %f %f",
    "%%DocumentProcSets: PlotwellPro",
    "%%DocumentSuppliedProcSets: PlotwellPro",
    "%%DocumentProcessColors: Cyan Magenta Yellow Black",
    "%%EndComments",
    "%%DocumentCustomColors: ",
    "%%CMYKCustomColor: ",
    "/tint exch def findcmykcustomcolor false setoverprint tint 1 exch sub setcustomcolor",
    "/tint exch def findcmykcustomcolor true setoverprint tint 1 exch sub setcustomcolor",
    "%%APL_DSC_Encoding: UTF8",
    "LanguageLevel: 2",
    "Plotwell PS",
    "Adobe PS",
};

}  // namespace

// The first byte is the length and no zero follows the text. Templates 3 to 5 come out with their
// format marks untouched, so the caller has to format them.
void GetDSCTemplate(char* target, int16_t, int16_t number) {
  if (!target) return;
  target[0] = 0;
  if (number < 1 || number > kDSCTemplateCount) return;
  const char* text = kTemplates[number - 1];
  const size_t n = std::strlen(text);
  target[0] = char(uint8_t(n));
  std::memcpy(target + 1, text, n);
}

void EmitDSCTemplate(int16_t list, int16_t number) {
  char text[257];
  GetDSCTemplate(text, list, number);
  const size_t n = uint8_t(text[0]);
  // Moves the text down over its length byte to make a C string; the ranges overlap. An unknown
  // number has length 0, so just the "\r" is sent.
  std::memmove(text, text + 1, n);
  text[n] = 0;
  PSEmit(text);
  PSEmit("\r");
}

Handle LoadPostScriptResource(uint32_t type, int16_t id) {
  if (type == kPostScriptRecordType) {
    // This is a plain new handle, which CopyMainProcSet frees with pwml_DisposeHandle; the text
    // resources below go back through DisposePostScriptResource.
    Handle h = pwml_NewHandle(2);
    if (h) {
      (*h)[0] = '\r';
      (*h)[1] = 0;
    }
    return h;
  }
  if (type != kPostScriptTextType) return nullptr;
  switch (id) {
    case kPostScriptMainId:
      return LoadResourceHandle(kPostScriptResourceType, kMainProcSetResource);
    case kPostScriptEncodingId:
      return LoadResourceHandle(kPostScriptResourceType, kEncodingResource);
    case kPostScriptSeparationId:
      return LoadResourceHandle(kPostScriptResourceType, kSeparationProcSetResource);
    default:
      return nullptr;
  }
}

void DisposePostScriptResource(Handle h) { DisposeResourceHandle(h); }

// The small record handle is made first and then grown to the resource's size. Each failure frees
// what was obtained so far, and a copy that is returned belongs to the caller.
Handle CopyMainProcSet() {
  Handle copy = LoadPostScriptResource(kPostScriptRecordType, 0);
  if (!copy) return nullptr;
  Handle resource = LoadPostScriptResource(kPostScriptTextType, kPostScriptMainId);
  if (!resource) {
    pwml_DisposeHandle(copy);
    return nullptr;
  }
  const Size size = pwml_GetHandleSize(resource);
  pwml_SetHandleSize(copy, size);
  if (pwml_MemError() != noErr || pwml_GetHandleSize(copy) != size) {
    DisposePostScriptResource(resource);
    pwml_DisposeHandle(copy);
    return nullptr;
  }
  // Both are dereferenced only after the resize, which may have moved them.
  std::memcpy(*copy, *resource, size_t(size));
  DisposePostScriptResource(resource);
  return copy;
}

void EmitMainProcSet() {
  Handle copy = CopyMainProcSet();
  if (!copy) return;
  PSEmitHandle(copy);
  DisposeHandleChecked(copy);
}

// Unlike the main set, the loaded handle itself is sent.
void EmitProcSetResource(int16_t id) {
  Handle h = LoadPostScriptResource(kPostScriptTextType, id);
  if (!h) return;
  PSEmitHandle(h);
  DisposePostScriptResource(h);
}

// Puts the dictionary on PostScript's dictionary stack, so each call needs one PSEndProcSet.
void PSBeginProcSet() { PSEmit("PlotwellPro begin 2 setmiterlimit n\r"); }

void PSEndProcSet() { PSEmit("end\r"); }

// The closing order mirrors the opening one, so that both lines lie between the two picture
// comments.
void PSProcSetBracket(int16_t open) {
  if (open) {
    PSPicComment(kPicPostScriptBegin);
    PSBeginProcSet();
  } else {
    PSEndProcSet();
    PSPicComment(kPicPostScriptEnd);
  }
}

}  // namespace pwoutput
