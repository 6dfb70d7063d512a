#pragma once
// The settings file's envelope: a checksum line in front of the JSON text.
//   "#KLSUM:" + 8 upper-case hex digits + "\n" + JSON (no byte-order mark, no final break)
// The checksum is DJB2 over every byte after the first line feed, so any edit or torn
// write of the JSON shows.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kelvora {

// Larger files are refused unread: the store reads the whole file on every operation
// (and on every arrow key), and nothing it writes comes near this size.
inline constexpr std::size_t kMaxSettingsFileBytes = 32u * 1024u * 1024u;

inline constexpr std::string_view kChecksumPrefix = "#KLSUM:";
// The checksum line with its line feed: "#KLSUM:" + 8 digits + "\n".
inline constexpr std::size_t kChecksumLineBytes = 16;

// h = 5381; h = h * 33 + byte (0..255), modulo 2^32.
uint32_t checksumDjb2(std::string_view bytes) noexcept;

// "#KLSUM:XXXXXXXX\n" + json.
std::string withChecksumHeader(const std::string& json);

// Accepts text whose first line is "#KLSUM:" and exactly 8 more bytes that read, the way
// strtoul reads base 16, as the checksum of everything after the first line feed; then
// leaves only that rest in text. A carriage return before the line feed belongs to the
// line (so a CR-LF file is refused). Text is unchanged when refused.
bool verifyAndStripChecksum(std::string& text) noexcept;

} // namespace Kelvora
