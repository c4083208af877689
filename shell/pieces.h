// Screen lines made of pieces in different colours: hints, start lines and
// key legends.
#ifndef SHELL_PIECES_H_
#define SHELL_PIECES_H_

#include <initializer_list>
#include <string_view>

#include "shell/furniture.h"

namespace shell {

struct Piece {
  std::string_view text;
  ColorPair pair;
};

// Prints the pieces one after the other from the cursor, without a line
// end, and leaves the normal colours in force.
void PrintPieces(std::initializer_list<Piece> pieces);

// A key legend from the cursor: each key name highlighted, its meaning in
// the normal colours.
void PrintLegend(std::initializer_list<std::string_view> names_and_meanings);

}  // namespace shell

#endif  // SHELL_PIECES_H_
