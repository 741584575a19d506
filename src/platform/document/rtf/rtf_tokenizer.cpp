#include "platform/document/rtf/rtf_tokenizer.h"

#include <cstdint>
#include <limits>

namespace rtf {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

Token tokenOf(Token::Kind kind)
{
    Token token;
    token.kind = kind;
    return token;
}

} // namespace

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Token Tokenizer::next()
{
    // Line ends between tokens carry no meaning in RTF; a NUL byte is junk some writers leave.
    while (m_pos < m_data.size()) {
        const char c = m_data[m_pos];
        if (c != '\r' && c != '\n' && c != '\0')
            break;
        ++m_pos;
    }
    if (m_pos >= m_data.size())
        return {};

    const char c = m_data[m_pos];
    if (c == '{') {
        ++m_pos;
        return tokenOf(Token::Kind::GroupStart);
    }
    if (c == '}') {
        ++m_pos;
        return tokenOf(Token::Kind::GroupEnd);
    }
    if (c == '\\')
        return readControl();
    return readText();
}

Token Tokenizer::readText()
{
    const qsizetype start = m_pos;
    while (m_pos < m_data.size()) {
        const char c = m_data[m_pos];
        if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n' || c == '\0')
            break;
        ++m_pos;
    }
    Token token = tokenOf(Token::Kind::Text);
    token.text = m_data.sliced(start, m_pos - start);
    return token;
}

Token Tokenizer::readControl()
{
    ++m_pos; // the backslash
    if (m_pos >= m_data.size())
        return {};

    const char first = m_data[m_pos];
    if (!isLetter(first)) {
        ++m_pos;
        if (first == '\'') {
            // \'hh: a missing or broken hex digit ends the byte early rather than eating text.
            int value = 0;
            int digits = 0;
            while (digits < 2 && m_pos < m_data.size() && hexValue(m_data[m_pos]) >= 0) {
                value = value * 16 + hexValue(m_data[m_pos]);
                ++m_pos;
                ++digits;
            }
            if (digits == 0) {
                Token token = tokenOf(Token::Kind::ControlSymbol);
                token.symbol = '\'';
                return token;
            }
            Token token = tokenOf(Token::Kind::HexByte);
            token.parameter = value;
            return token;
        }
        Token token = tokenOf(Token::Kind::ControlSymbol);
        // A backslash before CR LF is one break, not two.
        if (first == '\r' && m_pos < m_data.size() && m_data[m_pos] == '\n')
            ++m_pos;
        token.symbol = first == '\r' ? '\n' : first;
        return token;
    }

    const qsizetype nameStart = m_pos;
    while (m_pos < m_data.size() && isLetter(m_data[m_pos]))
        ++m_pos;
    Token token = tokenOf(Token::Kind::ControlWord);
    token.text = m_data.sliced(nameStart, m_pos - nameStart);

    const bool negative = m_pos + 1 < m_data.size() && m_data[m_pos] == '-' && isDigit(m_data[m_pos + 1]);
    if (negative)
        ++m_pos;
    if (m_pos < m_data.size() && isDigit(m_data[m_pos])) {
        // Numbers are meant to fit in 16 or 32 bits; longer runs of digits saturate instead of overflowing.
        constexpr std::int64_t limit = std::int64_t{std::numeric_limits<int>::max()} + 1;
        std::int64_t value = 0;
        while (m_pos < m_data.size() && isDigit(m_data[m_pos])) {
            if (value < limit)
                value = value * 10 + (m_data[m_pos] - '0');
            ++m_pos;
        }
        if (value > limit)
            value = limit;
        value = negative ? -value : value;
        if (value > std::numeric_limits<int>::max())
            value = std::numeric_limits<int>::max();
        token.hasParameter = true;
        token.parameter = static_cast<int>(value);
    }
    // One space ends a control word and belongs to it.
    if (m_pos < m_data.size() && m_data[m_pos] == ' ')
        ++m_pos;

    if (token.text == "bin") {
        // \binN: the next N bytes are data, whatever they hold. A count beyond the end takes what is
        // there; a missing or negative count means no data.
        const qsizetype available = m_data.size() - m_pos;
        const qsizetype count = token.hasParameter && token.parameter > 0 ? token.parameter : 0;
        Token data = tokenOf(Token::Kind::Binary);
        data.text = m_data.sliced(m_pos, count < available ? count : available);
        m_pos += data.text.size();
        return data;
    }
    return token;
}

} // namespace rtf
