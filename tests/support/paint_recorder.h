// Stands in for the terminal mirror while a program runs in-process: keeps
// every screen the program offers to be painted (after a change made
// outside a frame, at the end of a frame) and every one it asks to have
// shown now, before a wait or a long step. A test can say whether frames
// are due, as the mirror would between its paints.
#ifndef TESTS_SUPPORT_PAINT_RECORDER_H_
#define TESTS_SUPPORT_PAINT_RECORDER_H_

#include <functional>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace testing_support {

class PaintRecorder {
 public:
  struct Offer {
    std::vector<std::string> rows;  // rows[1] to rows[25], 80 bytes each
    bool now = false;               // asked to be shown at once
  };

  // With `frames_due` false the mirror never finds a paint due, as right
  // after a paint: only what is shown now, or drawn regardless, reaches it.
  explicit PaintRecorder(bool frames_due = true) {
    Active() = this;
    frames_due_ = frames_due;
    platform::SetScreenChangeHook([] { Active()->Keep(false); });
    platform::SetShowScreenHook([] { Active()->Keep(true); });
    platform::SetFrameDueQuery([] { return Active()->frames_due_; });
  }
  ~PaintRecorder() {
    platform::SetScreenChangeHook(nullptr);
    platform::SetShowScreenHook(nullptr);
    platform::SetFrameDueQuery(nullptr);
    Active() = nullptr;
  }
  PaintRecorder(const PaintRecorder&) = delete;
  PaintRecorder& operator=(const PaintRecorder&) = delete;

  const std::vector<Offer>& offers() const { return offers_; }
  // Runs at each offer, with the screen as offered.
  void Watch(std::function<void(bool now)> watch) { watch_ = std::move(watch); }

 private:
  static PaintRecorder*& Active() {
    static PaintRecorder* active = nullptr;
    return active;
  }

  void Keep(bool now) {
    Offer offer;
    offer.now = now;
    offer.rows.push_back("");
    for (int row = 1; row <= platform::kRows; ++row) {
      offer.rows.push_back(platform::RowText(row));
    }
    offers_.push_back(std::move(offer));
    if (watch_) watch_(now);
  }

  bool frames_due_ = true;
  std::vector<Offer> offers_;
  std::function<void(bool)> watch_;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_PAINT_RECORDER_H_
