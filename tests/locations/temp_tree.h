#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

// A fresh folder for one test, removed with everything in it at the end.
namespace sorvane::locations {

class TempTree {
  public:
    TempTree() {
        std::random_device seed;
        root_ = std::filesystem::temp_directory_path() /
                ("sorvane-locations-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(root_);
    }
    ~TempTree() {
        std::error_code ignored;  // a test that failed half-way may leave anything behind
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    std::filesystem::path operator/(std::string_view relative) const { return root_ / relative; }

    // Writes `content` to the file at `relative`, creating its folders.
    std::filesystem::path write(std::string_view relative, std::string_view content) const {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    static std::string read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

  private:
    std::filesystem::path root_;
};

}  // namespace sorvane::locations
