#pragma once

namespace quillmere {

// number * numerator / denominator, rounded to the nearest integer with halves away from
// zero; 0 when the denominator is 0. Lengths of the layout are given at 96 pixels per inch.
int mulDiv(int number, int numerator, int denominator);

inline constexpr int LayoutDpi = 96;

} // namespace quillmere
