#include "catclean/rbrx_fields.h"

namespace catclean {
namespace {

constexpr shell::FieldSpec kFields[8] = {
    {9, 68, 6,
     "Generate and keep a \x01list\x01 of recipes with no categories ?   : < >",
     "Generate and keep a list of recipes with no categories ?   : <",
     nullptr, 0, "N", "N", 0},
    {10, 68, 6,
     "Zap \x01" "categories\x01 in recipes ?                                : < >",
     "Zap categories in recipes ?                                : <",
     nullptr, 0, "Y", "Y", 0},
    {12, 73, 17,
     "Enable \x01title match\x01 feature ?                         : < >",
     "Enable title match feature ?                         : <", nullptr, 0,
     "N", "N", 0},
    {13, 73, 17,
     "Enable \x01search/replace\x01 feature ?                      : < >",
     "Enable search/replace feature ?                      : <", nullptr, 0,
     "N", "N", 0},
    {14, 73, 17,
     "Remove \x01invalid categories\x01 from recipes ?             : < >",
     "Remove invalid categories from recipes ?             : <", nullptr, 0,
     "N", "N", 0},
    {15, 73, 17,
     "Change \x01subset categories\x01 ?                           : < >",
     "Change subset categories ?                           : <", nullptr, 0,
     "Y", "N", 0},
    {16, 73, 17,
     "Remove \x01" "duplicate\x01 categories within a recipe ?        : < >",
     "Remove duplicate categories within a recipe ?        : <", nullptr, 0,
     "N", "Y", 0},
    {17, 73, 17,
     "Add category \x01Rx_none\x01 to recipes with no categories ? : < >",
     "Add category Rx_none to recipes with no categories ? : <", nullptr, 0,
     "N", "N", 0},
};

}  // namespace

const shell::FieldSpec* RbrxFields() { return kFields; }

}  // namespace catclean
