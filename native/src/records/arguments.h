#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "records/folder.h"
#include "records/json_value.h"
#include "records/snippet.h"
#include "records/tag.h"

namespace quillnest::records {

// Readers of one argument of a command call. Every error is already wrapped as
// "invalid args `<key>` for command `<command>`: <detail>", ready to be the call's answer.
tl::expected<Snippet, std::string> read_snippet_argument(std::string_view command,
                                                         std::string_view key,
                                                         const Arguments& args);
tl::expected<Folder, std::string> read_folder_argument(std::string_view command,
                                                       std::string_view key, const Arguments& args);
tl::expected<Tag, std::string> read_tag_argument(std::string_view command, std::string_view key,
                                                 const Arguments& args);

// A JSON string argument ("id", "url", "language"); "" is accepted.
tl::expected<std::string, std::string> read_string_argument(std::string_view command,
                                                            std::string_view key,
                                                            const Arguments& args);

}  // namespace quillnest::records
