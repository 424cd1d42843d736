/*
 * Turns an export status into a message string number by a linear search of one constant table,
 * with a fallback number for a status not in it.
 */
#include "core/export_status.h"

namespace {

constexpr int16_t kUnknownErrorString = 3721;
constexpr int32_t kOutOfMemoryHResult = int32_t(0x8007000Eu);
constexpr int32_t kCannotConvertImage = 93;
constexpr int32_t kNoSlideSelected = 4013;

struct Row {
  int32_t status;
  int16_t string;
};
// Different statuses may share a string: -43 and 2 both give 3679, 8 and 14 both give 3689.
constexpr Row kRows[] = {
    {-3000, 3710}, {-3003, 3712}, {-3004, 3711}, {kOutOfMemoryHResult, 3703},
    {-50, 3713},   {-43, 3679},   {2, 3679},     {-36, 3714},
    {3, 3680},     {5, 3682},     {6, 3720},     {8, 3689},
    {14, 3689},    {15, 3695},    {19, 3694},    {29, 3696},
    {32, 3690},    {33, 3692},    {39, 3693},    {53, 3697},
    {54, 3699},    {55, 3700},    {59, 3701},    {64, 3698},
    {65, 3702},    {kCannotConvertImage, 3722}, {kNoSlideSelected, 3719},
};

}  // namespace

int16_t GraphicsExportStatusString(int32_t status) {
  for (const Row& row : kRows)
    if (row.status == status) return row.string;
  return kUnknownErrorString;
}
