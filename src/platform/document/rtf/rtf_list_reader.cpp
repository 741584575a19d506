#include "platform/document/rtf/rtf_list_reader.h"

#include <algorithm>
#include <limits>

namespace rtf {

// The level index starts at -1 because each \listlevel advances it before its words are read, so
// the first one lands on index 0. Words that come before any level are ignored.
void ListReader::beginList(std::size_t depth)
{
    m_definingList = Definition{};
    m_definingListId = 0;
    m_definingLevel = -1;
    m_inList = true;
    m_inOverride = false;
    m_listDepth = depth;
}

// The index stops at 8, the last slot, so a file with too many levels cannot write past the array.
void ListReader::onListLevel(const Token&, int)
{
    if (m_inList && m_definingLevel + 1 < kListLevels)
        ++m_definingLevel;
}

void ListReader::onLevelNumberFormat(const Token& token, int)
{
    // \levelnfcn comes with \levelnfc and says the same; either will do.
    if (m_inList && m_definingLevel >= 0)
        m_definingList.levels[std::size_t(m_definingLevel)].numberFormat = token.parameter;
}

// The same word serves both tables. Inside an override it sets only that level's optional start,
// which makeItem later lays over the definition's own start.
void ListReader::onLevelStart(const Token& token, int)
{
    if (m_inOverride && m_overrideLevel >= 0)
        m_definingOverride.startAt[std::size_t(m_overrideLevel)] = token.parameter;
    else if (m_inList && m_definingLevel >= 0)
        m_definingList.levels[std::size_t(m_definingLevel)].start = token.parameter;
}

void ListReader::onLevelNoRestart(const Token&, int)
{
    if (m_inList && m_definingLevel >= 0)
        m_definingList.levels[std::size_t(m_definingLevel)].restartsAfterHigherLevel = false;
}

// In an override the id names the definition it points at; in a list it is the key under which
// endGroup files the definition.
void ListReader::onListId(const Token& token, int)
{
    if (m_inOverride)
        m_definingOverride.listId = token.parameter;
    else if (m_inList)
        m_definingListId = token.parameter;
}

void ListReader::beginOverride(std::size_t depth)
{
    m_inList = false;
    m_inOverride = true;
    m_definingOverride = Override{};
    m_definingOverrideNumber = 0;
    m_overrideLevel = -1;
    m_overrideDepth = depth;
}

void ListReader::onOverrideLevel(const Token&, int)
{
    if (m_inOverride && m_overrideLevel + 1 < kListLevels)
        ++m_overrideLevel;
}

void ListReader::onOverrideNumber(const Token& token, int)
{
    if (m_inOverride)
        m_definingOverrideNumber = token.parameter;
}

void ListReader::setLevelText(const QString& text)
{
    // The first character gives the length of the marker's text, which a ";" ends.
    if (!m_inList || m_definingLevel < 0 || text.isEmpty())
        return;
    // For the characters U+0002, U+0000, "." and ";" the length is 2 and the marker becomes U+0000
    // and ".", which shows as "1." on the first item. Cutting at the last ";" keeps one that
    // belongs to the marker itself, and a length beyond the text simply takes all of it.
    const int length = text.front().unicode();
    QString marker = text.mid(1);
    const qsizetype end = marker.lastIndexOf(u';');
    if (end >= 0)
        marker.truncate(end);
    m_definingList.levels[std::size_t(m_definingLevel)].text = marker.left(std::max(length, 0));
}

void ListReader::endGroup(std::size_t depth)
{
    // A list definition or override is whole when its group ends.
    if (depth == m_listDepth) {
        // A later definition with the same id replaces the earlier one.
        m_definitions[m_definingListId] = m_definingList;
        m_listDepth = 0;
        m_inList = false;
    }
    if (depth == m_overrideDepth) {
        // Number 0 means "no list" to makeItem, so an override without a positive number could
        // never be found and is not kept.
        if (m_definingOverrideNumber > 0)
            m_overrides[m_definingOverrideNumber] = m_definingOverride;
        m_overrideDepth = 0;
        m_inOverride = false;
    }
}

void ListReader::onParagraphList(const Token& token, int)
{
    m_listOverride = token.parameter;
}

void ListReader::onParagraphLevel(const Token& token, int)
{
    // makeItem uses the level as an array index without checking it again, so it has to be within
    // 0 to 8 here.
    m_listLevel = std::clamp(token.parameter, 0, kListLevels - 1);
}

void ListReader::beginOldNumbering()
{
    m_oldNumbering = OldNumbering{};
    m_oldNumbering.present = true;
}

void ListReader::onOldNumberingLevel(const Token& token, int level)
{
    if (level == -1) // \pnlvlblt
        m_oldNumbering.format.numberFormat = Bullet;
    // \pnlvl3 gives index 2; a number past the ninth level gives 8.
    m_oldNumbering.level = level < 0 ? 0 : std::clamp(token.parameter - 1, 0, kListLevels - 1);
}

void ListReader::onOldNumberingFormat(const Token&, int numberFormat)
{
    m_oldNumbering.format.numberFormat = numberFormat;
}

void ListReader::onOldNumberingStart(const Token& token, int)
{
    m_oldNumbering.format.start = token.parameter;
}

void ListReader::setOldNumberingText(bool after, const QString& text)
{
    (after ? m_oldNumbering.after : m_oldNumbering.before) = text;
}

void ListReader::setListText(QString text)
{
    // makeItem puts its own tab after a marker, so keeping this one would double it.
    if (text.endsWith(u'\t'))
        text.chop(1);
    m_listText = text;
}

// The runs are left alone: an \ls list goes on counting when ordinary paragraphs stand between its
// items.
void ListReader::resetParagraph()
{
    m_listOverride = 0;
    m_listLevel = 0;
    m_oldNumbering = OldNumbering{};
}

QString ListReader::beginParagraph(QTextCursor& cursor)
{
    // The older numbering counts only paragraphs that follow each other.
    if (!m_oldNumbering.present)
        m_runs.erase(-1);
    QString start = makeItem(cursor);
    // The list text belongs to one paragraph; left in place, it could become the marker of a later
    // item that has none.
    m_listText.reset();
    return start;
}

QString ListReader::makeItem(QTextCursor& cursor)
{
    // The levels of the item's list, and which of them the item is at.
    std::array<ListLevel, kListLevels> levels;
    int level = 0;
    int runKey = 0;
    if (m_listOverride > 0) {
        const auto override = m_overrides.find(m_listOverride);
        if (override == m_overrides.end())
            return {}; // no list by that number: no marker, as LibreOffice reads it
        const auto definition = m_definitions.find(override->second.listId);
        if (definition == m_definitions.end())
            return {};
        levels = definition->second.levels;
        for (int i = 0; i < kListLevels; ++i) {
            if (override->second.startAt[std::size_t(i)])
                levels[std::size_t(i)].start = *override->second.startAt[std::size_t(i)];
        }
        level = m_listLevel;
        runKey = m_listOverride;
    } else if (m_oldNumbering.present) {
        level = m_oldNumbering.level;
        ListLevel& own = levels[std::size_t(level)];
        own = m_oldNumbering.format;
        if (own.numberFormat == Bullet)
            own.text = m_oldNumbering.before.isEmpty() ? QString(QChar(0x2022)) : m_oldNumbering.before;
        else // one QString first: a concatenation assigned to the optional as it stands came out empty on Qt 6.8
            own.text = QString(m_oldNumbering.before).append(QChar(char16_t(level))).append(m_oldNumbering.after);
        runKey = -1;
        // Each paragraph states its numbering anew after a \pard, with the start of the whole run (WordPad
        // writes the \pn of an item whose spacing or alignment differs from the item before): the same
        // numbering goes on counting, another one starts anew.
        Run& run = m_runs[runKey];
        if (run.oldNumbering[std::size_t(level)] && *run.oldNumbering[std::size_t(level)] != own)
            run.lists[std::size_t(level)] = nullptr;
        run.oldNumbering[std::size_t(level)] = own;
    } else {
        return {};
    }

    Run& run = m_runs[runKey];
    const std::size_t at = std::size_t(level);
    const bool continues = run.lists[at] != nullptr;
    // A file may start a numbering at the largest number there is: its next items keep that number.
    const int number = run.numbers[at];
    run.numbers[at] = !continues ? levels[at].start : number < std::numeric_limits<int>::max() ? number + 1 : number;
    for (std::size_t deeper = at + 1; deeper < std::size_t(kListLevels); ++deeper) {
        if (levels[deeper].restartsAfterHigherLevel)
            run.lists[deeper] = nullptr;
    }

    QString marker = markerText(levels, level, run.numbers);
    if (marker.isEmpty() && levels[at].numberFormat != NoNumber && m_listText)
        marker = *m_listText; // what the writer showed, where the definitions give nothing
    const std::optional<QtListStyle> drawn = qtListStyle(levels[at], level);

    if (continues) {
        run.lists[at]->add(cursor.block());
    } else {
        QTextListFormat format;
        format.setIndent(level + 1);
        if (drawn) {
            format.setStyle(drawn->style);
            format.setNumberPrefix(drawn->prefix);
            format.setNumberSuffix(drawn->suffix);
        } else {
            format.setStyle(QTextListFormat::ListStyleUndefined);
        }
        run.lists[at] = cursor.createList(format);
    }
    // A marker Qt cannot draw stands at the start of the item, as its text.
    const bool drawnByQt = run.lists[at]->format().style() != QTextListFormat::ListStyleUndefined;
    if (!drawnByQt && !marker.isEmpty())
        return marker + u'\t';
    return {};
}

} // namespace rtf
