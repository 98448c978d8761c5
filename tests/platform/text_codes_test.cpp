#include <gtest/gtest.h>

#include "platform/text_codes.h"

using rt::to_windows1250;

TEST(TextCodes, Windows1250BytesOneACharacter) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"Ana 1!~", "Ana 1!~"},
        {"\xC4\x8D", "\xE8"},                  // č
        {"\xC5\xA0", "\x8A"},                  // Š
        {"\xE2\x82\xAC", "\x80"},              // €
        {"c\xCC\x8C", "\xE8"},                 // c + combining caron: composed first
        {"S\xCC\x8C" "e", "\x8A" "e"},         // S + caron, then e
        {"\xC5\x81\xC3\xB3\xC5\xBA", "\xA3\xF3\x9F"},  // Łóź
        {"\xCB\x99", "\xFF"},                  // dot above, the last byte
        {"\xC2\xA0", "\xA0"},                  // no-break space
        {"\xE2\x84\xA2\xC3\x9F", "\x99\xDF"},      // ™ß
        {"\xD0\x96", "?"},                     // Cyrillic Zhe: not in the page
        {"\xC2\x81", "?"},                     // a position the page leaves empty
        {"\xF0\x9F\x8E\xA8x", "?x"},           // outside the basic plane: one character
        {"a\xFF" "b", "a?b"},                  // broken UTF-8
        {"\xC3\xB1", "?"},                     // ñ
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(to_windows1250(c.text), c.bytes) << c.text;
}
