#pragma once
// Narrow silencers for compiler warnings that are known to be wrong.
//
// GCC 12 at -O2 and above takes some copies inside std::string for
// overlapping ones and warns -Wrestrict (with sizes near 2^63) where a
// literal is assigned to a string or joined to a temporary one, as in
// `"w" + std::to_string(i)`. The copies never overlap: it is a false
// positive of that compiler (GCC bugs 105329 and 105651), gone in GCC 13.
// Wrap only the function that draws it:
//   KETRANO_GCC12_RESTRICT_OFF
//   std::string key(int i) { return "w" + std::to_string(i); }
//   KETRANO_GCC12_RESTRICT_ON

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define KETRANO_GCC12_RESTRICT_OFF _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define KETRANO_GCC12_RESTRICT_ON _Pragma("GCC diagnostic pop")
#else
#define KETRANO_GCC12_RESTRICT_OFF
#define KETRANO_GCC12_RESTRICT_ON
#endif
