#pragma once
// The sample institution built once per test program, as the program's first start builds it, and open as
// the program's database for every test of the suite. Only test programs that link the sample library
// include this.
#include <gtest/gtest.h>

#include "data/globals.h"
#include "sample/sample.h"
#include "testutil.h"

class SampleDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testutil::TempAppDir;
        // As at start-up: nothing loaded into the mirror yet.
        KolDn = 0;
        KolNed = 0;
        KolUr = 0;
        ChasUr = 2;
        built_ = CreateSampleBD(dir_->file("sample.db"));
    }
    static void TearDownTestSuite() {
        CloseProgramDatabase();
        delete dir_;
        dir_ = nullptr;
    }
    static inline testutil::TempAppDir* dir_ = nullptr;
    static inline bool built_ = false;
};
