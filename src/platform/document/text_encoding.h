#pragma once

// Encodings of the sample's plain-text files. Ansi is the system's narrow encoding
// (QStringConverter::System, UTF-8 on Linux); Windows1252 is the code page Windows wrote French text
// in, which a file without a mark that is not UTF-8 is read as; None means no file has set one yet,
// or, when loading, that the byte-order mark is to decide.
enum class TextEncoding { None, Utf8, Utf16LE, Utf16BE, Ansi, Windows1252 };
