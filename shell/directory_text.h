// What a folder named in UTF-8, the Linux way or the DOS way, becomes as a
// directory text of the path screen: code page 437, upper case, ending in a
// backslash, and short enough for its field. A Linux name is exact, so the
// DOS text must reach the very folder it names.
#ifndef SHELL_DIRECTORY_TEXT_H_
#define SHELL_DIRECTORY_TEXT_H_

#include <string>

#include "shell/state.h"

namespace shell {

// The directory text the path screen would store for `written`, a folder
// in Linux form ("~/mm/Soups", "/srv/mm/Soups", "Soups") or DOS form
// ("C:\MM\", ".\SOUPS"), UTF-8. False with the reason in *why when the
// field of `window` could not hold it.
bool DirectoryTextFor(const std::string& written, Window window,
                      std::string* text, std::string* why);

}  // namespace shell

#endif  // SHELL_DIRECTORY_TEXT_H_
