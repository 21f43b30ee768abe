// The file host of the real system: straight POSIX calls.
#pragma once

#include "files/file_host.h"

// Every call is retried on EINTR alone; other failures come back as minus
// the errno, as the FileHost convention gives.
FileHost& posix_file_host();
