#pragma once
// The sample institution built once per test program, as the program's first start builds it, and open as
// the program's database for every test of the suite. Only test programs that link the sample library
// include this.
#include <gtest/gtest.h>

#include <functional>

#include "data/globals.h"
#include "sample/sample.h"
#include "testutil.h"

namespace testutil {

// Builds the sample into a fresh program folder, which stays the program folder until closeSample. `before` runs
// in that folder just before the build: a setting or a hook the first start is to meet. False when the build failed.
inline bool buildSample(TempAppDir*& dir, const std::function<void()>& before = {}) {
    dir = new TempAppDir;
    // As at start-up: nothing loaded into the mirror yet.
    KolDn = 0;
    KolNed = 0;
    KolUr = 0;
    ChasUr = 2;
    if (before) before();
    return CreateSampleBD(dir->file(QStringLiteral("sample.db")));
}

// Closes the sample and removes its program folder.
inline void closeSample(TempAppDir*& dir) {
    CloseProgramDatabase();
    delete dir;
    dir = nullptr;
}

}  // namespace testutil

class SampleDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() { built_ = testutil::buildSample(dir_); }
    static void TearDownTestSuite() { testutil::closeSample(dir_); }
    static inline testutil::TempAppDir* dir_ = nullptr;
    static inline bool built_ = false;
};
