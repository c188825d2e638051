// Temporary directory and captured log lines shared by the store tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace lb::test {

// Gives each test a fresh directory under /tmp and collects log messages in logs_ while the test
// runs. dir_ stays empty until SetUp has made the directory, so Path is useful only after that.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array.
        char tmpl[] = "/tmp/lb-store-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        Log::SetSink([this](LogLevel level, std::string_view m) { logs_.emplace_back(level, std::string(m)); });
    }
    void TearDown() override {
        // The sink captures this, so it is replaced before logs_ is destroyed.
        Log::SetSink({});
        std::error_code ec;
        // Restores owner access first, because a directory left read-only by a test could not be
        // emptied. The error code keeps a failed cleanup from throwing.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    int LogCount(LogLevel level) const {
        int n = 0;
        for (const auto& [l, m] : logs_) n += l == level;
        return n;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::string dir_;
    std::vector<std::pair<LogLevel, std::string>> logs_;
};

}  // namespace lb::test
