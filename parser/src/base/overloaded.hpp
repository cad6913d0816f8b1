#pragma once

namespace quorvel::base {

// One visitor made of several lambdas, for `std::visit` over a variant:
//   std::visit(Overloaded{[](const A&) {...}, [](const B&) {...}}, value);
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

} // namespace quorvel::base
