// Table cases that carry their own names, for parameterised tests: a case
// prints as its name in a failure's "where GetParam() = ...", and the suite's
// tests are called by it (CaseName as INSTANTIATE_TEST_SUITE_P's last
// argument). A name is used as a test's name, so it is letters, digits and
// underscores only, and unique in its table; GoogleTest refuses any other.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

// A row is written {"Name", ...}, its name going into the NamedCase base
// without braces of its own, as C++ allows; clang's -Wmissing-braces would
// have every row of every table written {{"Name"}, ...}.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wmissing-braces"
#endif

namespace named_cases {

// The first part of a case, so that a row of its table still starts with its
// name: {"Name", ...}.
struct NamedCase {
    const char* name;
};

// For a case whose rows are written with designated initializers, which
// cannot name a base's member: {"Name", {.field = value}}.
template <typename Row>
struct Named : NamedCase, Row {};

// Found by argument-dependent lookup for every case derived from NamedCase.
// A template as GoogleTest's own fallback is, so that the two match equally
// well and this one, the more constrained, is chosen.
template <std::derived_from<NamedCase> Case>
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The tests' names for a table of cases with a `name` member.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

}  // namespace named_cases
