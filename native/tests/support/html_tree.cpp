/*
 * Turns a strict subset of HTML into a tree of HtmlNode values and answers queries on that tree. A
 * Parser walks the source with one byte position, at_: parse_children and parse_element call each
 * other for each level of nesting, with read_name and decode to help them. The first fault ends
 * the parse and is handed up through the open levels to the caller. elements() and find_elements()
 * return pointers into the tree, so it must stay alive and unchanged while they are in use.
 */
#include "support/html_tree.h"

#include <array>

namespace quillnest::testing {
namespace {

// A void element must be written with " />"; a name missing here, such as hr, is read as a
// container that needs an end tag.
constexpr std::array<std::string_view, 2> kVoidElements{"meta", "br"};
constexpr std::array<std::string_view, 2> kRawTextElements{"style", "script"};

bool contains(const auto& list, std::string_view name) {
  for (std::string_view entry : list) {
    if (entry == name) return true;
  }
  return false;
}

// Upper-case letters are left out, so <DIV> fails with "expected a name".
bool is_name_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

class Parser {
 public:
  explicit Parser(std::string_view source) : source_(source) {}

  tl::expected<HtmlNode, std::string> parse() {
    HtmlNode document;
    document.tag = "#document";
    if (source_.substr(0, 15) == "<!DOCTYPE html>") at_ = 15;
    if (auto done = parse_children(document); !done) return tl::unexpected(done.error());
    // parse_children stops early only at an end tag, and at the top level no element is open for
    // it to close.
    if (at_ != source_.size()) return fail("unexpected end tag");
    return document;
  }

 private:
  tl::unexpected<std::string> fail(std::string_view what) const {
    return tl::unexpected(std::string(what) + " at byte " + std::to_string(at_));
  }

  // Reads children until an end tag (left unread) or the end of the source.
  tl::expected<void, std::string> parse_children(HtmlNode& parent) {
    while (at_ < source_.size()) {
      // Any end tag stops the loop; the caller checks whose it is. For <b>x</i> the loop stops at
      // byte 4 and parse_element then fails with "expected </b>".
      if (source_.substr(at_, 2) == "</") return {};
      if (source_[at_] == '<') {
        auto element = parse_element();
        if (!element) return tl::unexpected(element.error());
        parent.children.push_back(std::move(*element));
        continue;
      }
      std::size_t end = source_.find('<', at_);
      if (end == std::string_view::npos) end = source_.size();
      // at_ still stands at the start of the run, so a fault found by decode is reported there: a
      // source of "a > b" gives byte 0, not 2.
      auto text = decode(source_.substr(at_, end - at_));
      if (!text) return tl::unexpected(text.error());
      HtmlNode node;
      node.text = std::move(*text);
      parent.children.push_back(std::move(node));
      at_ = end;
    }
    return {};
  }

  tl::expected<std::string, std::string> read_name() {
    const std::size_t start = at_;
    while (at_ < source_.size() && is_name_char(source_[at_])) ++at_;
    if (at_ == start) return fail("expected a name");
    return std::string(source_.substr(start, at_ - start));
  }

  tl::expected<HtmlNode, std::string> parse_element() {
    ++at_;  // '<'
    HtmlNode element;
    auto tag = read_name();
    if (!tag) return tl::unexpected(tag.error());
    element.tag = std::move(*tag);
    bool self_closed = false;
    for (;;) {
      if (at_ >= source_.size()) return fail("unterminated start tag");
      if (source_[at_] == '>') {
        ++at_;
        break;
      }
      // Tested before the single blank below, which would otherwise take this one as the start of
      // an attribute and fail on the slash.
      if (source_.substr(at_, 3) == " />") {
        at_ += 3;
        self_closed = true;
        break;
      }
      if (source_[at_] != ' ') return fail("expected one blank before an attribute");
      ++at_;
      auto name = read_name();
      if (!name) return tl::unexpected(name.error());
      if (source_.substr(at_, 2) != "=\"") return fail("expected =\" after attribute name");
      at_ += 2;
      const std::size_t end = source_.find('"', at_);
      if (end == std::string_view::npos) return fail("unterminated attribute value");
      auto value = decode(source_.substr(at_, end - at_));
      if (!value) return tl::unexpected(value.error());
      for (const auto& [existing, unused] : element.attributes) {
        if (existing == *name) return fail("duplicate attribute");
      }
      element.attributes.emplace_back(std::move(*name), std::move(*value));
      at_ = end + 1;
    }
    const bool is_void = contains(kVoidElements, element.tag);
    if (is_void != self_closed) return fail("void elements and only they end in \" />\"");
    if (is_void) return element;

    const std::string end_tag = "</" + element.tag + ">";
    // The first matching end tag closes raw text, even inside a script's string literal, and
    // nothing is decoded. An empty element still gets one text child, with empty text.
    if (contains(kRawTextElements, element.tag)) {
      const std::size_t end = source_.find(end_tag, at_);
      if (end == std::string_view::npos) return fail("unterminated raw text element");
      HtmlNode raw;
      raw.text = std::string(source_.substr(at_, end - at_));
      element.children.push_back(std::move(raw));
      at_ = end + end_tag.size();
      return element;
    }
    if (auto done = parse_children(element); !done) return tl::unexpected(done.error());
    // At the end of the source substr yields an empty view, so an element left open fails here
    // too.
    if (source_.substr(at_, end_tag.size()) != end_tag) {
      return fail("expected " + end_tag);
    }
    at_ += end_tag.size();
    return element;
  }

  // Works in one pass, so a decoded character is never read again: &amp;lt; becomes the text &lt;
  // and not a bare <.
  tl::expected<std::string, std::string> decode(std::string_view raw) const {
    static constexpr std::array<std::pair<std::string_view, char>, 5> kReferences{
        {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}}};
    std::string text;
    for (std::size_t i = 0; i < raw.size();) {
      const char c = raw[i];
      if (c == '<' || c == '>' || c == '"' || c == '\'') {
        return fail(std::string("raw '") + c + "' in text or attribute");
      }
      if (c != '&') {
        text += c;
        ++i;
        continue;
      }
      bool known = false;
      for (const auto& [reference, decoded] : kReferences) {
        if (raw.substr(i, reference.size()) == reference) {
          text += decoded;
          i += reference.size();
          known = true;
          break;
        }
      }
      if (!known) return fail("'&' that starts no known reference");
    }
    return text;
  }

  std::string_view source_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<std::string> HtmlNode::attribute(std::string_view name) const {
  for (const auto& [key, value] : attributes) {
    if (key == name) return value;
  }
  return std::nullopt;
}

bool HtmlNode::has_class(std::string_view name) const {
  const std::optional<std::string> classes = attribute("class");
  if (!classes) return false;
  std::string_view rest = *classes;
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    if (rest.substr(0, blank) == name) return true;
    // Without this break, npos + 1 wraps to 0, nothing is removed and the loop never ends.
    if (blank == std::string_view::npos) break;
    rest.remove_prefix(blank + 1);
  }
  return false;
}

std::vector<const HtmlNode*> HtmlNode::elements() const {
  std::vector<const HtmlNode*> out;
  for (const HtmlNode& child : children) {
    if (!child.is_text()) out.push_back(&child);
  }
  return out;
}

std::string HtmlNode::text_content() const {
  if (is_text()) return text;
  if (tag == "br") return "\n";
  std::string out;
  for (const HtmlNode& child : children) out += child.text_content();
  return out;
}

// The nodes own their strings, so source only has to live for the duration of this call.
tl::expected<HtmlNode, std::string> parse_html(std::string_view source) {
  return Parser(source).parse();
}

// The root itself is not tested, and matches nested in other matches are listed as well.
std::vector<const HtmlNode*> find_elements(const HtmlNode& root, std::string_view tag,
                                           std::string_view css_class) {
  std::vector<const HtmlNode*> out;
  collect_elements(
      root,
      [&](const HtmlNode& node) {
        return node.tag == tag && (css_class.empty() || node.has_class(css_class));
      },
      out);
  return out;
}

}  // namespace quillnest::testing
