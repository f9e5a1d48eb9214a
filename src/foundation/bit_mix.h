#pragma once
// Spreading the bits of a number over a 64-bit word: the finaliser of
// splitmix64, used for hashes and for seeds derived from other seeds.

#include <cstdint>

inline std::uint64_t mix_bits(std::uint64_t x)
{
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}
