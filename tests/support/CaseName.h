#pragma once

#include <gtest/gtest.h>
#include <string>

// Names each case of a parameterised table after its row's `name`, so that a failure says
// which row failed.
struct CaseName
{
    template <typename Row> std::string operator()(const testing::TestParamInfo<Row>& row) const
    {
        return std::string(row.param.name);
    }
};
