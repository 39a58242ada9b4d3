// Little-endian field access shared by the geographic database's sources.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace zef::geodb {

// Text as a short string of capacity Cap holds it: converted to Windows-1252 (a character it
// lacks becomes "?"), cut to Cap bytes and given back in UTF-8.
std::string FitShortString(const std::string& Utf8, size_t Cap);

inline void PutI32(uint8_t* P, int32_t V) {
  const auto U = static_cast<uint32_t>(V);
  for (int i = 0; i < 4; ++i) P[i] = static_cast<uint8_t>(U >> (8 * i));
}
inline int32_t GetI32(const uint8_t* P) {
  uint32_t U = 0;
  for (int i = 0; i < 4; ++i) U |= static_cast<uint32_t>(P[i]) << (8 * i);
  return static_cast<int32_t>(U);
}
inline void PutF32(uint8_t* P, float V) {
  uint32_t U;
  std::memcpy(&U, &V, 4);
  PutI32(P, static_cast<int32_t>(U));
}
inline float GetF32(const uint8_t* P) {
  const auto U = static_cast<uint32_t>(GetI32(P));
  float V;
  std::memcpy(&V, &U, 4);
  return V;
}

} // namespace zef::geodb
