#pragma once

#include <memory>

namespace tavilo {

// How an object of a desktop library's type T is let go of (a Wayland
// proxy's destroy, an sd-bus slot's unref, a connection's close): declared
// beside the owner that holds one, defined once beside the code that makes
// T, so that a header needs no more of the library than the type's name.
template <typename T>
struct Release {
  void operator()(T* handle) const;
};

// The one owner of such an object: let go of once, whenever its owner goes,
// so that a constructor that throws half-way leaks nothing. Members are let
// go of in the reverse order of their declaration: the connection, first
// declared, is closed last.
template <typename T>
using Owned = std::unique_ptr<T, Release<T>>;

}  // namespace tavilo
