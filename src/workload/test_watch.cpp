/*
 * Holds the one watch pointer that the header's inline calls read.
 */
#include "workload/test_watch.h"

TestWatch* test_watch_detail::installed = nullptr;

void set_test_watch(TestWatch* watch) { test_watch_detail::installed = watch; }
