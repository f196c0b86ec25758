#pragma once

#include <tl/expected.hpp>
#include <utility>

namespace quillnest {

// Passes the failure of `failed` up unchanged, to any expected of the same error type:
//   if (!rows) return failure(std::move(rows));
// the one spelling every layer uses.
template <class T, class E>
tl::unexpected<E> failure(tl::expected<T, E>&& failed) {
  return tl::unexpected<E>(std::move(failed).error());
}

}  // namespace quillnest
