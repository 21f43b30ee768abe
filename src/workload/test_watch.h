// What runs around each timed test, outside its span: just before its start
// readings and just after its end readings. The run installs a watch when
// it empties the cache before each test (--cold) or reads the figures a
// report gives per test; with none installed nothing runs.
#pragma once

#include "workload/test_measures.h"

class TestWatch {
 public:
  virtual ~TestWatch() = default;
  virtual void before_test(TestKind kind) = 0;
  virtual void after_test(TestKind kind) = 0;
};

// Installs `watch` for every later test (nullptr: none). The caller keeps
// it alive.
void set_test_watch(TestWatch* watch);

namespace test_watch_detail {
extern TestWatch* installed;
}  // namespace test_watch_detail

// The installed watch's before_test and after_test, if one is installed.
inline void watch_before_test(TestKind kind) {
  if (test_watch_detail::installed != nullptr) test_watch_detail::installed->before_test(kind);
}
inline void watch_after_test(TestKind kind) {
  if (test_watch_detail::installed != nullptr) test_watch_detail::installed->after_test(kind);
}
