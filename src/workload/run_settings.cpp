/*
 * Creates the shared settings on the first call and returns that same object afterwards.
 */
#include "workload/run_settings.h"

RunSettings& run_settings() {
  static RunSettings settings;
  return settings;
}
