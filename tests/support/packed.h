#pragma once
// Fields of packed records may sit at any address, and the EXPECT_ and ASSERT_ macros take their
// arguments by reference. Passing such a field through Val binds the reference to an aligned copy:
//   EXPECT_EQ(pwtest::Val(port->portRect.top), 0);

namespace pwtest {

template <class T>
constexpr T Val(T value) {
  return value;
}

}  // namespace pwtest
