// Whether a case runs in this process (the filter chose it): work that a case waits for
// may then start before the first case, and is left out when the case is not run.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

inline bool Chosen(const char* suite, const char* name) {
    const testing::UnitTest& all = *testing::UnitTest::GetInstance();
    for (int i = 0; i < all.total_test_suite_count(); ++i) {
        const testing::TestSuite& tests = *all.GetTestSuite(i);
        if (std::strcmp(tests.name(), suite) != 0) continue;
        for (int j = 0; j < tests.total_test_count(); ++j) {
            if (std::strcmp(tests.GetTestInfo(j)->name(), name) == 0) return tests.GetTestInfo(j)->should_run();
        }
    }
    return false;
}
