// Pixel tests of the filters run once for every version of their machine code this build has
// (baseline, and AVX2 and AVX-512 on x86-64), each skipped where the processor cannot run it.
#pragma once
#include "video/scaling.h"

#include <gtest/gtest.h>

#include <vector>

inline std::vector<FilterCode> built_filter_codes() {
    std::vector<FilterCode> codes;
    for (FilterCode c : {FilterCode::baseline, FilterCode::avx2, FilterCode::avx512})
        if (filter_code_built(c)) codes.push_back(c);
    return codes;
}

// Switches to the parameter's code for one test and back afterwards.
class FilterCodeSwitch {
  public:
    // False when the processor cannot run `code`: the test is then skipped.
    bool use(FilterCode code) { return use_filter_code(code); }
    ~FilterCodeSwitch() { use_filter_code(saved_); }

  private:
    FilterCode saved_ = filter_code();
};

class EveryFilterCode : public testing::TestWithParam<FilterCode> {
  protected:
    void SetUp() override {
        if (!switch_.use(GetParam()))
            GTEST_SKIP() << "this processor cannot run the " << filter_code_name(GetParam())
                         << " filters";
    }

  private:
    FilterCodeSwitch switch_;
};

// Instantiates the parameterised suite `suite` for every built code, named after it.
#define INSTANTIATE_FOR_EVERY_FILTER_CODE(suite)                                                   \
    INSTANTIATE_TEST_SUITE_P(Code, suite, testing::ValuesIn(built_filter_codes()),                 \
                             [](const testing::TestParamInfo<FilterCode>& info) {                  \
                                 return std::string(filter_code_name(info.param));                 \
                             })
