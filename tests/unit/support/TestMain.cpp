// The test programs' entry: a child part when asked for one (support/ChildProcess.h), the tests
// otherwise, each watched by the session guard.
#include "support/ChildProcess.h"
#include "support/SessionGuard.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    int exitCode = 0;
    if (testing_support::RunChildIfAsked(argc, argv, exitCode))
        return exitCode;
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(testing_support::NewSessionGuard());
    return RUN_ALL_TESTS();
}
