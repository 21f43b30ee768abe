/*
 * Keeps the installed watch as a plain pointer, unowned and null until set.
 */
#include "workload/pass_watch.h"

PassWatch* pass_watch_detail::installed = nullptr;

void set_pass_watch(PassWatch* watch) { pass_watch_detail::installed = watch; }
