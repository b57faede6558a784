// Numbers as the decimal text that the add commands bind.
//
// The columns' INTEGER and REAL affinity turns such text back into numbers on
// insert, so the text must read back to exactly the value it came from.
#pragma once

#include <cstdint>
#include <string>

namespace store {

// Plain decimal digits, with a leading "-" when negative. Cannot fail.
std::string decimal_text(std::int32_t value);

// The shortest decimal form that reads back to the same double, written out
// in full without an exponent (1e21 -> "1000000000000000000000",
// 1e-7 -> "0.0000001") and without a fraction when the value is whole
// (1500.0 -> "1500"). Values that are not finite have no decimal form and
// come out as "inf", "-inf" or "nan"; callers must refuse them before binding.
std::string decimal_text(double value);

}  // namespace store
