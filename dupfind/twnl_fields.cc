#include "dupfind/twnl_fields.h"

namespace dupfind {
namespace {

constexpr shell::FieldSpec kFields[6] = {
    {10, 58, 8, "Generate and keep a \x01sorted list\x01 of recipes ?   : < >",
     "Generate and keep a sorted list of recipes ?     : <", nullptr, 0, "N",
     "N", 0},
    {11, 58, 8, "Check for \x01" "duplicates\x01 ?                         : < >",
     "Check for duplicates ?                         : <", nullptr, 0, "Y", "Y",
     0},
    {13, 65, 11,
     "Ignore \x01special characters\x01 ... such as !@#$%^&*() ? : < >",
     "Ignore special characters ... such as !@#$%^&*() ? : <", nullptr, 0, "N",
     "N", 0},
    {14, 65, 11,
     "Ignore \x01numerics\x01 ... such as 0123456789 ?           : < >",
     "Ignore numerics ... such as 0123456789 ?           : <", nullptr, 0, "N",
     "N", 0},
    {15, 65, 11,
     "Include \x01subset matches\x01 which start the same ?      : < >",
     "Include subset matches which start the same ?      : <", nullptr, 0, "N",
     "N", 0},
    {16, 65, 11,
     "Include recipes \x01"
     "flagged for deletion\x01 ?             : < >",
     "Include recipes flagged for deletion ?             : <", nullptr, 0, "N",
     "N", 0},
};

}  // namespace

const shell::FieldSpec* TwnlFields() { return kFields; }

}  // namespace dupfind
