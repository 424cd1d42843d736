#pragma once
// The PostScript procedure sets the program keeps among its resources (the main set, the
// separation set and three tables no writer asks for), the header templates of an EPS document,
// and the bracket that opens and closes the main set around PostScript sent as picture comments.
#include <cstdint>

#include "toolbox/pwml.h"

namespace pwoutput {

inline constexpr const char* kPostScriptResourceType = "POSTSCRIPT_STRINGS";
inline constexpr int16_t kMainProcSetResource = 550;
inline constexpr int16_t kEncodingResource = 552;
inline constexpr int16_t kSeparationProcSetResource = 554;
inline constexpr int16_t kFamilyStyleResource = 557;
inline constexpr int16_t kFontSubstitutionResource = 559;

inline constexpr uint32_t kPostScriptRecordType = 0x50524543;  // 'PREC'
inline constexpr uint32_t kPostScriptTextType = 0x504F5354;    // 'POST'
inline constexpr int16_t kPostScriptMainId = 1001;
inline constexpr int16_t kPostScriptEncodingId = 1002;
inline constexpr int16_t kPostScriptSeparationId = 1003;

inline constexpr int16_t kDSCTemplateList = 8012;
inline constexpr int16_t kDSCTemplateCount = 17;

// Template number of the list (the list itself is not looked at) as a length-prefixed string
// into target (256 bytes); an unknown number gives an empty string.
void GetDSCTemplate(char* target, int16_t list, int16_t number);
// The template and then "\r".
void EmitDSCTemplate(int16_t list, int16_t number);

// PREC: a new handle holding CR and a zero byte; POST 1001 to 1003: a locked copy of resource
// 550, 552 or 554; anything else (or a missing resource) nil.
Handle LoadPostScriptResource(uint32_t type, int16_t id);
void DisposePostScriptResource(Handle h);
// A PREC handle grown to resource 550 and filled with it; nil when it cannot grow or the
// resource is missing.
Handle CopyMainProcSet();
// Emits a fresh copy of the main set and disposes of it: the printer consumes what it is sent,
// so the resource itself is never handed out. Nothing when no copy can be made.
void EmitMainProcSet();
// Loads POST id, emits it and frees it; nothing when it is missing.
void EmitProcSetResource(int16_t id);

void PSBeginProcSet();  // "PlotwellPro begin 2 setmiterlimit n\r"
void PSEndProcSet();    // "end\r"
// Open: picture comment 196, then the begin; close: the end, then picture comment 191.
void PSProcSetBracket(int16_t open);

}  // namespace pwoutput
