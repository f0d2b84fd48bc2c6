// A table-driven runner for the order of argument checks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vektest {

struct CheckCase {
    std::string what;            // e.g. "null pSrc before bad width"
    int expected;                // the status the call must return
    std::function<int()> call;   // the call under test
};

// Runs every case and reports each mismatch with its description.
inline void runChecks(const std::vector<CheckCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), c.expected) << c.what;
    }
}

}  // namespace vektest
