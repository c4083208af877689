/*
 * Prints runs of coloured text from the cursor on.
 */
#include "shell/pieces.h"

#include "platform/screen.h"

namespace shell {

void PrintPieces(std::initializer_list<Piece> pieces) {
  for (const Piece& piece : pieces) {
    UseColors(piece.pair);
    platform::Print(piece.text);
  }
  UseColors(ColorPair::kNormal);
}

// The colour flips with each text, so names and meanings must strictly alternate, starting with a
// name.
void PrintLegend(std::initializer_list<std::string_view> names_and_meanings) {
  bool name = true;
  for (std::string_view text : names_and_meanings) {
    UseColors(name ? ColorPair::kHighlight : ColorPair::kNormal);
    platform::Print(text);
    name = !name;
  }
  UseColors(ColorPair::kNormal);
}

}  // namespace shell
