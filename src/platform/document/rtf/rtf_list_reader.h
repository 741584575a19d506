#pragma once

#include "platform/document/rtf/rtf_lists.h"
#include "platform/document/rtf/rtf_tokenizer.h"

#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTextList>

#include <array>
#include <cstddef>
#include <map>
#include <optional>

namespace rtf {

// Numbered and bulleted paragraphs: the list definitions and overrides of \listtable and
// \listoverridetable, a paragraph's \ls and \ilvl, and the older \pn numbering. Each paragraph that
// belongs to a list becomes an item of a QTextList of its level, with its marker.
class ListReader {
public:
    // \listtable and \listoverridetable. The groups of a \list or a \listoverride open `depth`
    // groups deep and are whole when endGroup is told that depth.
    void beginList(std::size_t depth);
    void onListLevel(const Token&, int);
    void onLevelNumberFormat(const Token& token, int);
    void onLevelStart(const Token& token, int);
    void onLevelNoRestart(const Token&, int);
    void onListId(const Token& token, int);
    void beginOverride(std::size_t depth);
    void onOverrideLevel(const Token&, int);
    void onOverrideNumber(const Token& token, int);
    void setLevelText(const QString& text); // the \leveltext just read
    void endGroup(std::size_t depth);

    // The paragraph's own numbering, kept until \pard: \ls and \ilvl, or \pn and its words.
    void onParagraphList(const Token& token, int);
    void onParagraphLevel(const Token& token, int);
    void beginOldNumbering();
    void onOldNumberingLevel(const Token& token, int level);
    void onOldNumberingFormat(const Token&, int numberFormat);
    void onOldNumberingStart(const Token& token, int);
    void setOldNumberingText(bool after, const QString& text); // \pntxtb, \pntxta
    void setListText(QString text);                            // \listtext or \pntext
    void resetParagraph();

    // Makes the paragraph at the cursor an item of its list when its numbering says so. Returns the
    // text that must start the item: its marker and a tab where Qt cannot draw the marker itself.
    QString beginParagraph(QTextCursor& cursor);

private:
    struct Definition {
        std::array<ListLevel, kListLevels> levels;
    };

    // A list override (\ls) points at a list definition and may start its levels at other numbers.
    struct Override {
        int listId = 0;
        std::array<std::optional<int>, kListLevels> startAt;
    };

    // The older paragraph numbering, \pn, read into one list level.
    struct OldNumbering {
        bool present = false;
        int level = 0; // 0 for \pnlvlbody and \pnlvlblt; \pnlvlN gives N - 1
        ListLevel format;
        QString before; // \pntxtb
        QString after;  // \pntxta
    };

    // The lists being filled for one \ls (or for the \pn numbering): the QTextList of each level
    // and the number its last item showed. A list of a deeper level ends when an item of a higher
    // level comes. Qt deletes a list whose last item goes (a table taking its paragraph's place):
    // the run forgets it.
    struct Run {
        std::array<QPointer<QTextList>, kListLevels> lists{};
        std::array<int, kListLevels> numbers{};
        std::array<std::optional<ListLevel>, kListLevels> oldNumbering{}; // for \pn: each level as given last
    };

    QString makeItem(QTextCursor& cursor);

    std::map<int, Definition> m_definitions; // by \listid
    std::map<int, Override> m_overrides;     // by \ls

    Definition m_definingList; // the \list being read
    int m_definingListId = 0;
    int m_definingLevel = -1;
    std::size_t m_listDepth = 0; // of the \list group being read; 0 when none
    bool m_inList = false;

    Override m_definingOverride; // the \listoverride being read
    int m_definingOverrideNumber = 0;
    int m_overrideLevel = -1; // the \lfolevel being read
    std::size_t m_overrideDepth = 0;
    bool m_inOverride = false;

    int m_listOverride = 0; // the paragraph's \ls; 0 for none
    int m_listLevel = 0;    // its \ilvl
    OldNumbering m_oldNumbering;
    std::optional<QString> m_listText; // the \listtext or \pntext before the paragraph's content

    std::map<int, Run> m_runs; // by \ls; -1 for the \pn numbering
};

} // namespace rtf
