/*
 * Runs byte strings through the RTF tokenizer and compares the tokens with an expected sequence.
 * The helper pulls tokens until the end token and spells each one in a short notation, so a single
 * table of input and output pairs can cover control words, escapes, text and binary data, with
 * cut-off input and oversized numbers among them.
 */
#include "platform/document/rtf/rtf_tokenizer.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

// Tokens as a short text: "{", "}", "\word" or "\wordN", "S(c)" for a control symbol, "H(hh)" for
// \'hh, "T'...'" for text and "B'...'" for \bin data, separated by blanks.
QByteArray describe(const QByteArray& input)
{
    using Kind = rtf::Token::Kind;
    rtf::Tokenizer tokenizer(input);
    QByteArray out;
    for (rtf::Token token = tokenizer.next(); token.kind != Kind::End; token = tokenizer.next()) {
        if (!out.isEmpty())
            out.append(' ');
        switch (token.kind) {
        case Kind::GroupStart:
            out.append('{');
            break;
        case Kind::GroupEnd:
            out.append('}');
            break;
        case Kind::ControlWord:
            out.append('\\').append(token.text.toByteArray());
            // Printed only when present, which keeps \b and \b0 apart.
            if (token.hasParameter)
                out.append(QByteArray::number(token.parameter));
            break;
        case Kind::ControlSymbol:
            // A line feed is spelled LF to be visible in the expected text.
            out.append("S(").append(token.symbol == '\n' ? QByteArray("LF") : QByteArray(1, token.symbol)).append(')');
            break;
        case Kind::HexByte:
            out.append("H(").append(QByteArray::number(token.parameter, 16)).append(')');
            break;
        case Kind::Text:
            out.append("T'").append(token.text.toByteArray()).append('\'');
            break;
        case Kind::Binary:
            out.append("B'").append(token.text.toByteArray()).append('\'');
            break;
        case Kind::End:
            break;
        }
    }
    return out;
}

} // namespace

TEST(RtfTokenizer, CutsBytesIntoTokens)
{
    // Parameters are clamped to the int range, so 99999999999 becomes 2147483647. \bin takes no
    // more than the bytes left: \bin99 before two bytes yields those two, and a missing or
    // negative count yields empty data. Inputs holding a NUL byte pass their length, because a
    // QByteArray made from a bare pointer would stop at the NUL.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {R"({\rtf1 abc})", R"({ \rtf1 T'abc' })"},
        {R"(\b0\fs-24\u-3913?)", R"(\b0 \fs-24 \u-3913 T'?')"},
        {R"(\par  x)", R"(\par T' x')"}, // one blank ends the word and belongs to it
        {R"(\word-x)", R"(\word T'-x')"},
        {R"(\'e9\'4)", "H(e9) H(4)"},
        {R"(\'zz)", "S(') T'zz'"},
        {R"(\\\{\}\~\*)", R"(S(\) S({) S(}) S(~) S(*))"},
        {"a\r\nb", "T'a' T'b'"},
        {"a\\\r\nb\\\nc", "T'a' S(LF) T'b' S(LF) T'c'"},
        {QByteArray("a\0b", 3), "T'a' T'b'"},
        {R"(\fs99999999999)", R"(\fs2147483647)"},
        {R"(\fs-99999999999)", R"(\fs-2147483648)"},
        {R"(\bin3 abcdef)", "B'abc' T'def'"},
        {R"(\bin99 ab)", "B'ab'"},
        {R"(\bin ab)", "B'' T'ab'"},
        {R"(\bin-5 ab)", "B'' T'ab'"},
        {QByteArray("\\bin2 {\0}x", 10), QByteArray("B'{\0' } T'x'", 12)},
        {"\\", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(describe(input), expected) << input.constData();
}
