/*
 * Keeps the signal flags and the action that check_break calls without testing it.
 */
#include "base/break_check.h"

std::atomic<int> break_signals::pending{0};
std::atomic<bool> break_signals::ending{false};

namespace {

void drop_signals() { break_signals::pending.store(0); }

}  // namespace

BreakAction break_check_detail::action = drop_signals;

void set_break_action(BreakAction action) {
  // Null puts the dropping action back, so the pointer stays callable.
  break_check_detail::action = action != nullptr ? action : drop_signals;
}
