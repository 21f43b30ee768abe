#include "files/file_host.h"

#include "host/posix_file_host.h"

FileHost* file_host_detail::installed = &posix_file_host();
bool file_host_detail::posix_installed = true;
TransferCounts host_transfers;

void set_file_host(FileHost* host) {
  file_host_detail::installed = host != nullptr ? host : &posix_file_host();
  file_host_detail::posix_installed = file_host_detail::installed == &posix_file_host();
}
