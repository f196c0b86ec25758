#pragma once

#include <string>
#include <string_view>

#include "records/snippet.h"

namespace quillnest::html_export {

// One `<span class="badge status">label</span>` per set flag, in the order pinned, favorite,
// todo, done, archived, labelled in the export language of `language`; "" when none is set.
std::string render_status_badges(const records::Snippet& snippet, std::string_view language);

}  // namespace quillnest::html_export
