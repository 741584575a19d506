#include "platform/document/code_page.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <string>
#include <utility>

namespace rtf {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// iconv writes host-order UTF-16, which is what QString holds.
const char* const kUtf16Host = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

std::string iconvName(int codePage)
{
    // glibc knows the Windows code pages as CPnnnn; the Mac ones that RTF names by number have
    // names of their own.
    switch (codePage) {
    case 874:
        return "WINDOWS-874";
    case 10000:
        return "MACINTOSH";
    case 10029:
        return "MAC-CENTRALEUROPE";
    case 10079:
        return "MAC-IS";
    default:
        return "CP" + std::to_string(codePage);
    }
}

} // namespace

int codePageOfCharset(int charset)
{
    // The \fcharset values of the RTF format and the code pages they stand for. glibc lacks most of
    // the Mac code pages of 78 to 87; the Windows code page of the same script is the nearest.
    static const std::pair<int, int> charsets[] = {
        {0, 1252},   {2, kSymbolCodePage}, {77, 10000}, {78, 932},   {79, 949},   {80, 936},   {81, 950},   {83, 1255},
        {84, 1256},  {85, 1253},           {86, 1254},  {87, 874},   {88, 10029}, {89, 10007}, {128, 932},  {129, 949},
        {130, 1361}, {134, 936},           {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
        {186, 1257}, {204, 1251},          {222, 874},  {238, 1250}, {254, 437},  {255, 850},
    };
    for (const auto& [value, codePage] : charsets) {
        if (value == charset)
            return codePage;
    }
    return 0;
}

CodePageDecoder::~CodePageDecoder()
{
    for (const auto& [codePage, converter] : m_converters) {
        if (converter != kNoConverter)
            iconv_close(static_cast<iconv_t>(converter));
    }
}

void* CodePageDecoder::converterFor(int codePage)
{
    const auto found = m_converters.find(codePage);
    if (found != m_converters.end())
        return found->second;
    const iconv_t converter = iconv_open(kUtf16Host, iconvName(codePage).c_str());
    m_converters.emplace(codePage, converter);
    return converter;
}

QString CodePageDecoder::decode(int codePage, QByteArrayView bytes)
{
    QString text;
    if (codePage == kSymbolCodePage) {
        text.reserve(bytes.size());
        for (const char byte : bytes)
            text.append(QChar(0xF000 + static_cast<unsigned char>(byte)));
        return text;
    }
    // A code page iconv does not know is read as the default one.
    auto converter = static_cast<iconv_t>(converterFor(codePage));
    if (converter == kNoConverter)
        converter = static_cast<iconv_t>(converterFor(kDefaultCodePage));
    if (converter == kNoConverter) {
        text.fill(QChar::ReplacementCharacter, bytes.size());
        return text;
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);

    // One byte never gives more than two UTF-16 units in these code pages; the buffer grows if it must.
    text.resize(bytes.size() * 2 + 4);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    qsizetype written = 0;
    while (inLeft > 0) {
        char* out = reinterpret_cast<char*>(text.data() + written);
        size_t outLeft = static_cast<size_t>(text.size() - written) * sizeof(char16_t);
        const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        written = text.size() - static_cast<qsizetype>(outLeft / sizeof(char16_t));
        if (result != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            text.resize(text.size() * 2);
            continue;
        }
        if (written + 1 > text.size())
            text.resize(text.size() * 2);
        text[written++] = QChar::ReplacementCharacter;
        if (errno == EINVAL)
            break; // a lead byte at the very end
        ++in;      // EILSEQ: a byte the code page lacks
        --inLeft;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    text.truncate(written);
    return text;
}

namespace {

// The upper half of code page 1252, read once from iconv; 0 for the five bytes it leaves undefined.
const std::array<char16_t, 128>& cp1252UpperHalf()
{
    static const std::array<char16_t, 128> upperHalf = [] {
        std::array<char16_t, 128> table{};
        CodePageDecoder decoder;
        for (int byte = 0x80; byte < 0x100; ++byte) {
            const char c = static_cast<char>(byte);
            const QString decoded = decoder.decode(kDefaultCodePage, QByteArrayView(&c, 1));
            table[byte - 0x80] =
                decoded.size() == 1 && decoded[0] != QChar::ReplacementCharacter ? decoded[0].unicode() : 0;
        }
        return table;
    }();
    return upperHalf;
}

} // namespace

int cp1252Byte(char16_t ch)
{
    if (ch < 0x80)
        return ch;
    const std::array<char16_t, 128>& upperHalf = cp1252UpperHalf();
    if (ch >= 0xA0 && ch <= 0xFF && upperHalf[ch - 0x80] == ch)
        return ch;
    for (int i = 0; i < 0x20; ++i) {
        if (upperHalf[i] == ch && ch != 0)
            return 0x80 + i;
    }
    return -1;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    const std::array<char16_t, 128>& upperHalf = cp1252UpperHalf();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte < 0x80 || upperHalf[byte - 0x80] == 0 ? char16_t(byte) : upperHalf[byte - 0x80]);
    }
    return text;
}

std::optional<QByteArray> encodeWindows1252(QStringView text)
{
    const std::array<char16_t, 128>& upperHalf = cp1252UpperHalf();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        int byte = cp1252Byte(ch.unicode());
        // The five undefined bytes, read as the control characters of their value.
        if (byte < 0 && ch.unicode() >= 0x80 && ch.unicode() < 0xA0 && upperHalf[ch.unicode() - 0x80] == 0)
            byte = ch.unicode();
        if (byte < 0)
            return std::nullopt;
        bytes.append(static_cast<char>(byte));
    }
    return bytes;
}

} // namespace rtf
