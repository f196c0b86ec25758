#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

namespace quillnest::testing {

// A node of a parsed document: an element, or a text run (tag empty) holding decoded text.
struct HtmlNode {
  std::string tag;
  std::vector<std::pair<std::string, std::string>> attributes;  // decoded values, source order
  std::vector<HtmlNode> children;
  std::string text;

  bool is_text() const { return tag.empty(); }
  std::optional<std::string> attribute(std::string_view name) const;
  bool has_class(std::string_view name) const;
  // Child elements only, in order.
  std::vector<const HtmlNode*> elements() const;
  // Decoded text of the whole subtree; a <br> counts as a line feed.
  std::string text_content() const;
};

// Parses the well-formed subset our pages use, strictly: an optional "<!DOCTYPE html>",
// lower-case tags, attributes only in double quotes, "/>" only on void elements, every other
// element closed by its own end tag. In text and attribute values a "<", ">", '"' or "'" must be
// written as a reference and "&" must start one of &amp; &lt; &gt; &quot; &#39;; <style> and
// <script> hold raw text up to their end tag. The root is a nameless element "#document".
tl::expected<HtmlNode, std::string> parse_html(std::string_view source);

// Every element in document order for which `match` holds.
template <class Match>
void collect_elements(const HtmlNode& node, Match match, std::vector<const HtmlNode*>& out) {
  for (const HtmlNode& child : node.children) {
    if (child.is_text()) continue;
    if (match(child)) out.push_back(&child);
    collect_elements(child, match, out);
  }
}

// Elements with the given tag and, when not empty, class.
std::vector<const HtmlNode*> find_elements(const HtmlNode& root, std::string_view tag,
                                           std::string_view css_class = {});

}  // namespace quillnest::testing
