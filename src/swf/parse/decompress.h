#pragma once
// zlib and LZMA inflation with a hard output cap (zip bombs stop at the cap).

#include <cstdint>
#include <span>
#include <vector>

namespace swf {

enum class InflateStatus { Ok, Corrupt, TooLarge, TruncatedInput };

// Appends the inflated zlib stream to `out`, stopping with TooLarge when more
// than `maxOut` bytes would be produced. TruncatedInput keeps what was decoded.
InflateStatus inflateZlib(std::span<const uint8_t> in, uint64_t maxOut, std::vector<uint8_t>& out);

// Raw LZMA1 data with 5 property bytes in front, as in ZWS files.
InflateStatus inflateLzma(std::span<const uint8_t> props, std::span<const uint8_t> in,
                          uint64_t expected, uint64_t maxOut, std::vector<uint8_t>& out);

}  // namespace swf
