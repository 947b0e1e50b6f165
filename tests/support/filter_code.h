// Pixel tests of the filters run once for every version of their machine code this build has
// (baseline, and AVX2 and AVX-512 on x86-64), each skipped where the processor cannot run it.
#pragma once
#include "video/scaling.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

inline std::vector<FilterCode> built_filter_codes() {
    std::vector<FilterCode> codes;
    for (FilterCode c : kFilterCodes)
        if (filter_code_built(c)) codes.push_back(c);
    return codes;
}

// A parameterised fixture on top of `Base` whose tests run with the parameter's code, and
// with the code before once they end.
template <class Base = testing::Test>
class EveryFilterCodeOf : public Base, public testing::WithParamInterface<FilterCode> {
  protected:
    void SetUp() override {
        Base::SetUp();
        scope_.emplace(GetParam());
        if (!scope_->ok())
            GTEST_SKIP() << "this processor cannot run the " << filter_code_name(GetParam())
                         << " filters";
    }

  private:
    std::optional<FilterCodeScope> scope_;
};
using EveryFilterCode = EveryFilterCodeOf<>;

// Instantiates the parameterised suite `suite` for every built code, named after it.
#define INSTANTIATE_FOR_EVERY_FILTER_CODE(suite)                                                   \
    INSTANTIATE_TEST_SUITE_P(Code, suite, testing::ValuesIn(built_filter_codes()),                 \
                             [](const testing::TestParamInfo<FilterCode>& info) {                  \
                                 return std::string(filter_code_name(info.param));                 \
                             })
