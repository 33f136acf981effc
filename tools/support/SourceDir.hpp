#pragma once

// Where the checkout lies, for the tests, benchmarks and tools that read the bundled content and
// fixtures from it. Only one source holds the path itself: a path in every object's compile line would
// keep the compiler cache from sharing objects between clones in different folders.
namespace roam::test {

const char* sourceDir();

}  // namespace roam::test

#define TALLYROAM_SOURCE_DIR (::roam::test::sourceDir())
