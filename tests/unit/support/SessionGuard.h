// Every test leaves the Wine session as it found it. The session outlives a test program: a window
// left open, a key or button left held or a raised install count of the desktop hook would meet
// every test after it, in this program and in the next. The guard notes the session's state when a
// test starts and, when it ends, waits for the test's leftovers to go; a window or hook count that
// stays fails that test, by name and with what was left, and is then put back for the tests that
// follow. A key or button still held is said and let go (Wine can count one as held that no test
// pressed).
#pragma once

#include <gtest/gtest.h>

namespace testing_support {

testing::TestEventListener* NewSessionGuard();

} // namespace testing_support
