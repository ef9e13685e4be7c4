#pragma once

#include <string_view>

namespace tin::io {

/// The UTF-8 byte-order mark that editors on Windows put before the first line of a text
/// file ("\xEF\xBB\xBF"). The text readers skip it, so that the first line reads as its
/// characters: otherwise a point line or the "solid" of an ASCII STL would begin with three
/// bytes that are no part of it. Stateless; header only.
class ByteOrderMark {
public:
    ByteOrderMark() = delete;

    static constexpr std::string_view UTF8 = "\xEF\xBB\xBF";

    /// `text` without a leading mark; any other text as it is.
    static std::string_view skip(std::string_view text) {
        return text.substr(0, UTF8.size()) == UTF8 ? text.substr(UTF8.size()) : text;
    }
};

} // namespace tin::io
