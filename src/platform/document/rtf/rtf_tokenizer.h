#pragma once

#include <QByteArrayView>

// First stage of RTF reading: cuts the bytes into groups, control words, control symbols, \'hh
// bytes, runs of text and \bin data. The tokenizer keeps no state of the document; it never reads
// past the end and never allocates, so any input, however damaged, only yields tokens.
namespace rtf {

struct Token {
    enum class Kind {
        GroupStart,    // {
        GroupEnd,      // }
        ControlWord,   // \word or \wordN; the name is in text
        ControlSymbol, // \ followed by one character that is not a letter; the character is in symbol
        HexByte,       // \'hh; the byte is in parameter
        Text,          // a run of plain bytes, line ends left out
        Binary,        // the data of \binN
        End,           // no more bytes
    };

    Kind kind = Kind::End;
    QByteArrayView text;       // name of a control word, bytes of a text run or of \bin data
    bool hasParameter = false; // whether a control word carried a number
    int parameter = 0;         // its number, held within the 32-bit range; the byte of \'hh
    char symbol = 0;           // the character of a control symbol
};

class Tokenizer {
public:
    explicit Tokenizer(QByteArrayView data) : m_data(data) {}

    Token next();
    // Offset of the next byte to read.
    qsizetype position() const { return m_pos; }

private:
    Token readControl();
    Token readText();

    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

// The value of a hexadecimal digit, -1 for any other character.
int hexValue(char c);

} // namespace rtf
