// Recipe titles for generated databases, built from a food vocabulary.
// With quirks on, the titles carry what the suite's filters and duplicate
// keys have to cope with: "&"/"and" joins, "~", doubled and leading spaces,
// punctuation, digits, code page 437 accented letters, odd case, empty and
// full-width titles.
#ifndef TOOLS_TITLE_MAKER_H_
#define TOOLS_TITLE_MAKER_H_

#include <string>
#include <string_view>

#include "tools/random_source.h"

namespace tools {

class TitleMaker {
 public:
  explicit TitleMaker(bool quirks) : quirks_(quirks) {}

  // A new title of at most 60 characters. Without quirks it is letters and
  // single spaces only, e.g. "Baked Beans with Bacon".
  std::string Fresh(RandomSource* random) const;

  // A title that repeats `earlier`: the same text, or with quirks a
  // near-repeat (other case, " II", " 2", " with Bacon", "&" for "and").
  std::string Repeat(std::string_view earlier, RandomSource* random) const;

  // `title` extended with more words and cut to exactly 60 characters, the
  // last of which is not a space.
  std::string FillToWidth(std::string title, RandomSource* random) const;

 private:
  std::string Plain(RandomSource* random) const;
  std::string Quirky(RandomSource* random) const;
  std::string Reshape(std::string title, RandomSource* random) const;

  bool quirks_;
};

}  // namespace tools

#endif  // TOOLS_TITLE_MAKER_H_
