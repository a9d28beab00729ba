// A fresh folder for the DataLog files of a test, removed after it, and the file commands of
// tarnwick-cli run in process on them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/FileCommands.h"
#include "tests/support/TestFolder.h"
#include "tests/viewer/Fixtures.h"

namespace tw::viewer::test {

class FileFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = tw::test::TestFolder("tw_viewer_files_");
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Writes `bytes` as `name` in the folder; returns its path.
    std::string Write(const std::string& name, const Bytes& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    struct Result {
        int status;
        std::string out;
        std::string err;
    };
    static Result Run(const std::string& command, const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = cli::RunFileCommand(command, args, out, err);
        return {status, out.str(), err.str()};
    }

    std::filesystem::path dir_;
};

}  // namespace tw::viewer::test
