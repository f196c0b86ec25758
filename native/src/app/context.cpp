#include "app/context.h"

#include <charconv>
#include <stdexcept>

#include "identity.h"

namespace quillnest::app {
namespace {

std::uint64_t parse_number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument("invalid version number");
  }
  return value;
}

}  // namespace

SemanticVersion parse_semantic_version(std::string_view text) {
  const auto first = text.find('.');
  const auto second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos) throw std::invalid_argument("invalid version");
  return {parse_number(text.substr(0, first)),
          parse_number(text.substr(first + 1, second - first - 1)),
          parse_number(text.substr(second + 1))};
}

Context create_generated_context(EmbeddedAssets assets) {
  namespace fixed = quillnest::identity;
  Identity identity{std::string(fixed::kProductName), std::string(fixed::kVersion),
                    std::string(fixed::kAppIdentifier)};

  platform::WindowConfig main_window;
  main_window.label = "main";
  main_window.page = "index.html";
  main_window.title = identity.product_name;
  main_window.width = 1120;
  main_window.height = 720;
  main_window.min_width = 960;
  main_window.min_height = 600;

  FrontendLocation build{"http://localhost:5173/", "../dist"};

  PackageInfo package{identity.product_name, parse_semantic_version(identity.version), "", "",
                      "quillnest"};

  return Context{AppConfig{std::move(identity), {std::move(main_window)}, std::move(build)},
                 std::make_unique<EmbeddedAssets>(assets), std::move(package), make_window_icon()};
}

Context context_thread_main(EmbeddedAssets assets) {
  return create_generated_context(std::move(assets));
}

}  // namespace quillnest::app
