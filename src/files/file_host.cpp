/*
 * Keeps the plugged-in host beside the installed one, so that a test's replacement can be undone.
 */
#include "files/file_host.h"

namespace {

FileHost* plugged_in = nullptr;
bool plugged_in_counted = false;

}  // namespace

FileHost* file_host_detail::installed = nullptr;
bool file_host_detail::counted_posix = false;

void plug_in_file_host(FileHost& host, bool counted_posix) {
  plugged_in = &host;
  plugged_in_counted = counted_posix;
  set_file_host(nullptr);
}

void set_file_host(FileHost* host) {
  file_host_detail::installed = host != nullptr ? host : plugged_in;
  // A host set explicitly is never marked counted, so its own transfers are called.
  file_host_detail::counted_posix = host == nullptr && plugged_in_counted;
}
