#pragma once

#include <filesystem>
#include <string>
#include <tl/expected.hpp>

namespace quillnest::platform::linuxos {

// The system's text of an I/O error: its message, then " (os error <code>)".
std::string os_error_text(int code);

// Creates `dir` and every missing parent. An existing directory is success; anything else in
// the way fails with the system's text for why the directory could not be made.
tl::expected<void, std::string> create_directory_all(const std::filesystem::path& dir);

}  // namespace quillnest::platform::linuxos
