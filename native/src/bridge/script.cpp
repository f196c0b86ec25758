#include "bridge/script.h"

#include <string>

#include "bridge/reply_store.h"
#include "records/serialize.h"

namespace quillnest::bridge {

// bridge_script.js as the build embedded it.
std::string_view bridge_script_source();

namespace {

// `(fields) => ({"id": fields[0], …})`: a snippet object from its fields form, its keys in the
// object form's order, written out so that the engine compiles one shape for every snippet.
std::string snippet_builder() {
  std::string source = "(fields) => ({";
  for (std::size_t at = 0; at < records::kSnippetFields.size(); ++at) {
    if (at > 0) source += ", ";
    source += '"';
    source += records::kSnippetFields[at];
    source += "\": fields[" + std::to_string(at) + "]";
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
  script += "', " + std::to_string(ReplyStore::kAhead) + ", " + snippet_builder() + ");\n})();\n";
  return script;
}

}  // namespace quillnest::bridge
