#include "bridge/script.h"

#include <string>

#include "bridge/reply_store.h"
#include "records/serialize.h"

namespace quillnest::bridge {

// bridge_script.js as the build embedded it.
std::string_view bridge_script_source();

namespace {

// `(values, at) => ({"id": values[at], "content": values[at + 1], …})`: a snippet object from
// its fields form's values in a run from `at` on, its keys in the object form's order, written
// out so that the engine compiles one shape for every snippet.
std::string snippet_builder() {
  std::string source = "(values, at) => ({";
  for (std::size_t at = 0; at < records::kSnippetFields.size(); ++at) {
    if (at > 0) source += ", ";
    source += '"';
    source += records::kSnippetFields[at];
    source += "\": values[at";
    if (at > 0) source += " + " + std::to_string(at);
    source += ']';
  }
  source += "})";
  return source;
}

}  // namespace

std::string bridge_script(std::string_view channel) {
  // The script only defines installBridge; it runs here, inside a function of its own, so that
  // it leaves no global name behind, and the channel's name stays in this outer function, whose
  // source the page cannot read.
  std::string script = "(() => {\n";
  script += bridge_script_source();
  script += "\ninstallBridge('";
  script += channel;
  script += "', " + std::to_string(ReplyStore::kAhead) + ", " +
            std::to_string(records::kSnippetFields.size()) + ", " + snippet_builder() +
            ");\n})();\n";
  return script;
}

}  // namespace quillnest::bridge
