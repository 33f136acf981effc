/*
 * Supplies the checkout path from a macro expanded only here.
 */
#include "tools/support/SourceDir.hpp"

namespace roam::test {

const char* sourceDir() { return TALLYROAM_CHECKOUT_DIR; }

}  // namespace roam::test
