// Every test program starts in the locale the tests expect, whatever the developer's own is: the
// device's language English and face names in English, as on a machine with only C.UTF-8 (a Korean
// desktop's ko_KR.UTF-8 would give them Korean). A test that wants another language sets the
// device's locale itself; programs a test starts take this environment with them.
#include <cstdlib>

namespace {

[[maybe_unused]] const bool pinned = [] {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::unsetenv("LANGUAGE");
    return true;
}();

}  // namespace
