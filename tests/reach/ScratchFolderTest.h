#pragma once

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

// A test with a new folder of its own, `root`, removed with all in it after the test.
class ScratchFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char name[] = "/tmp/reach-test-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::filesystem::path root;
};
