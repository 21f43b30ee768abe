// What runs around each timed test, outside its span: just before its start
// readings and just after its end readings. The run installs a watch when
// it empties the cache before each test (--cold) or reads the figures a
// report gives per test; with none installed nothing runs.
#pragma once

#include "workload/pass_measures.h"

class PassWatch {
 public:
  virtual ~PassWatch() = default;
  virtual void before_pass(PassKind kind) = 0;
  virtual void after_pass(PassKind kind) = 0;
};

// Installs `watch` for every later test (nullptr: none). The caller keeps
// it alive.
void set_pass_watch(PassWatch* watch);

namespace pass_watch_detail {
extern PassWatch* installed;
}  // namespace pass_watch_detail

// The installed watch's before_pass and after_pass, if one is installed.
inline void watch_before_pass(PassKind kind) {
  if (pass_watch_detail::installed != nullptr) pass_watch_detail::installed->before_pass(kind);
}
inline void watch_after_pass(PassKind kind) {
  if (pass_watch_detail::installed != nullptr) pass_watch_detail::installed->after_pass(kind);
}
