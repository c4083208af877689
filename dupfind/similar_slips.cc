#include "dupfind/similar_slips.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace dupfind {
namespace {

bool LettersOnly(std::string_view word) {
  return std::all_of(word.begin(), word.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || u >= 0x80;
  });
}

// `shorter` is `longer` with one letter left out.
bool OneLeftOut(std::string_view longer, std::string_view shorter) {
  size_t i = 0;
  while (i < shorter.size() && longer[i] == shorter[i]) ++i;
  return longer.substr(i + 1) == shorter.substr(i);
}

}  // namespace

bool IsOneSlip(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (b.empty() || a.size() - b.size() > 1) return false;
  if (a == b || !LettersOnly(a) || !LettersOnly(b)) return false;
  if (a.size() != b.size()) return OneLeftOut(a, b);
  size_t first = 0;
  while (a[first] == b[first]) ++first;
  size_t last = a.size() - 1;
  while (a[last] == b[last]) --last;
  // A changed first letter makes another word more often than a slip
  // does: ROASTED and TOASTED.
  if (first == last) return first > 0;
  return last == first + 1 && a[first] == b[last] && a[last] == b[first];
}

// Two words one slip apart share a word with one letter left out (or one
// is the other with one left out), so only the words that share such a
// form need the full test.
SlipNeighbours::SlipNeighbours(const std::vector<std::string>& words,
                               const std::vector<uint8_t>& written) {
  std::vector<std::pair<uint64_t, uint32_t>> forms;
  std::string form;
  for (uint32_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w];
    if (word.size() < 2 || !LettersOnly(word)) continue;
    const std::hash<std::string_view> hash;
    forms.emplace_back(hash(word), w);
    for (size_t i = 0; i < word.size(); ++i) {
      form.assign(word, 0, i);
      form.append(word, i + 1);
      forms.emplace_back(hash(form), w);
    }
  }
  std::sort(forms.begin(), forms.end());
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  for (size_t begin = 0; begin < forms.size();) {
    size_t end = begin + 1;
    while (end < forms.size() && forms[end].first == forms[begin].first) {
      ++end;
    }
    for (size_t i = begin; i < end; ++i) {
      for (size_t j = i + 1; j < end; ++j) {
        const uint32_t a = forms[i].second;
        const uint32_t b = forms[j].second;
        // COOKY (COOKIES) and COKY (COKIES) are long enough; PATTY
        // (PATTIES) and PARTY are not, or a slip would join other words.
        const bool long_enough =
            std::max(words[a].size(), words[b].size()) >= kShortestSlipWord ||
            std::min(written[a], written[b]) >= kShortestSlipWord;
        if (a != b && long_enough && IsOneSlip(words[a], words[b])) {
          pairs.emplace_back(a, b);
          pairs.emplace_back(b, a);
        }
      }
    }
    begin = end;
  }
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  starts_.assign(words.size() + 1, 0);
  for (const auto& [a, b] : pairs) ++starts_[a + 1];
  for (size_t w = 0; w < words.size(); ++w) starts_[w + 1] += starts_[w];
  neighbours_.reserve(pairs.size());
  for (const auto& [a, b] : pairs) neighbours_.push_back(b);
}

bool SlipNeighbours::Near(uint32_t a, uint32_t b) const {
  const std::span<const uint32_t> near = Of(a);
  return std::binary_search(near.begin(), near.end(), b);
}

}  // namespace dupfind
