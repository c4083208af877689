#include "sorter/ordl_fields.h"

namespace sorter {
namespace {

constexpr shell::FieldSpec kFields[7] = {
    {9, 58, 8, "Generate and keep a \x01sorted list\x01 of recipes ?   : < >",
     "Generate and keep a sorted list of recipes ?   : <", nullptr, 0, "N",
     "N", 0},
    {10, 58, 8, "\x01Sort\x01 your recipe database(s) ?                 : < >",
     "Sort your recipe database(s) ?                 : <", nullptr, 0, "Y",
     "Y", 0},
    {12, 65, 11,
     "Change \x01&\x01 to \x01"
     "and\x01 ?                                  : < >",
     "Change & to and ?                                  : <", nullptr, 0, "N",
     "N", 0},
    {13, 65, 11,
     "Change \x01"
     "and\x01 to \x01&\x01 ?                                  : < >",
     "Change and to & ?                                  : <", nullptr, 0, "N",
     "N", 0},
    {14, 65, 11,
     "Change \x01~\x01 to \x01,\x01 ?                                    : < >",
     "Change ~ to ,   ?                                  : <", nullptr, 0, "N",
     "N", 0},
    {16, 65, 11,
     "Remove duplicate \x01spaces\x01 ?                          : < >",
     "Remove duplicate spaces ?                          : <", nullptr, 0, "N",
     "N", 0},
    {18, 51, 11,
     "\x01"
     "Filter\x01 out the following characters  : <               >",
     "Filter out the following characters  : <", nullptr, 0,
     "               ", "               ", 15},
};

}  // namespace

const shell::FieldSpec* OrdlFields() { return kFields; }

}  // namespace sorter
