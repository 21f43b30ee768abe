// The unit tests run with what start-up plugs in before the console opens.
#include "run/start_up.h"

namespace {

const bool plugged = (plug_in_host(), true);

}  // namespace
