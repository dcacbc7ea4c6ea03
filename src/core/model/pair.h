#pragma once

namespace rembrix {

// A plain mutable pair; deliberately without equality or hashing of its own.
template <typename A, typename B>
struct Pair {
    A a;
    B b;
};

} // namespace rembrix
