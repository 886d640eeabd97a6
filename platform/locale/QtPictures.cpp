#include "platform/locale/QtPictures.h"

#include <vector>

namespace quorvel::platform {

namespace {

// A format in pieces: literal text outside quotes, quoted text as written, a field of the
// Windows picture, or a hole where a Qt field was dropped.
struct Piece {
    enum Kind { Text, Quoted, Field, Hole } kind;
    QString text;
    bool touched = false; // Text beside a hole: its spacing is tidied
};

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Separators that may be left dangling at either end once the field they led to is gone.
bool isEdgeFiller(QChar c) { return c.isSpace() || c == u',' || c == u'\u060C' || c == u'\uFF0C' || c == u'\u3001'; }

QChar closingBracketOf(QChar open)
{
    switch (open.unicode()) {
    case u'(': return u')';
    case u'[': return u']';
    case u'\uFF08': return u'\uFF09'; // fullwidth parentheses
    case u'\u3010': return u'\u3011'; // lenticular brackets
    default: return {};
    }
}

class Converter {
public:
    Converter(QStringView qt, const QLocale &locale, PictureSeconds seconds)
        : m_qt(qt), m_seconds(seconds),
          m_dayPeriodShown(!locale.amText().isEmpty() && !locale.pmText().isEmpty() && hasUnquoted(u"AaB") && hasUnquoted(u"h"))
    {
    }

    QString run()
    {
        split();
        for (size_t i = 0; i < m_pieces.size(); ++i)
            if (m_pieces[i].kind == Piece::Hole)
                dropBracketsAround(i);
        mergeAcrossHoles();
        tidyEdges();
        QString out;
        for (const Piece &p : m_pieces)
            out += p.text;
        return out;
    }

private:
    void split()
    {
        for (qsizetype i = 0; i < m_qt.size();) {
            const QChar c = m_qt[i];
            if (c == u'\'') {
                i = takeQuoted(i);
                continue;
            }
            if (!isAsciiLetter(c)) {
                appendText(c);
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < m_qt.size() && m_qt[j] == c)
                ++j;
            if ((c == u'A' || c == u'a') && j < m_qt.size() && (m_qt[j] == u'P' || m_qt[j] == u'p'))
                ++j; // "AP" / "ap" is one day-period field
            addField(c, int(j - i));
            i = j;
        }
    }

    bool hasUnquoted(QStringView letters) const
    {
        bool quoted = false;
        for (QChar c : m_qt) {
            if (c == u'\'')
                quoted = !quoted;
            else if (!quoted && letters.contains(c))
                return true;
        }
        return false;
    }

    qsizetype takeQuoted(qsizetype i)
    {
        // "''" inside or outside a quote is one quote; copied as written, closed if left open.
        qsizetype j = i + 1;
        while (j < m_qt.size()) {
            if (m_qt[j] == u'\'') {
                if (j + 1 < m_qt.size() && m_qt[j + 1] == u'\'') {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        QString text = m_qt.mid(i, j - i).toString() + QLatin1Char('\'');
        m_pieces.push_back({Piece::Quoted, text});
        return j + 1;
    }

    void appendText(QChar c)
    {
        if (m_pieces.empty() || m_pieces.back().kind != Piece::Text)
            m_pieces.push_back({Piece::Text, {}});
        m_pieces.back().text += c;
    }

    void addField(QChar letter, int count)
    {
        switch (letter.unicode()) {
        case u'd': case u'M': case u'y': case u'H': case u'm':
            m_pieces.push_back({Piece::Field, QString(count, letter)});
            return;
        case u'h':
            m_pieces.push_back({Piece::Field, QString(std::min(count, 2), m_dayPeriodShown ? u'h' : u'H')});
            return;
        case u's':
            if (m_seconds == PictureSeconds::Keep) {
                m_pieces.push_back({Piece::Field, QString(count, letter)});
                return;
            }
            chopSeparatorBefore(u":.");
            break;
        case u'z':
            chopSeparatorBefore(u".,"); // milliseconds, never shown by the Windows formats
            break;
        case u'A': case u'a': case u'B':
            if (m_dayPeriodShown) {
                m_pieces.push_back({Piece::Field, QStringLiteral("tt")});
                return;
            }
            break;
        default:
            break; // the zone ("t") and letters the picture language has no field for
        }
        m_pieces.push_back({Piece::Hole, {}});
    }

    void chopSeparatorBefore(QStringView separators)
    {
        if (!m_pieces.empty() && m_pieces.back().kind == Piece::Text && !m_pieces.back().text.isEmpty()
            && separators.contains(m_pieces.back().text.back()))
            m_pieces.back().text.chop(1);
    }

    Piece *textAt(size_t i) { return i < m_pieces.size() && m_pieces[i].kind == Piece::Text ? &m_pieces[i] : nullptr; }

    // "(t)" or "[t]" with the zone gone leaves nothing to enclose: the brackets go too.
    void dropBracketsAround(size_t hole)
    {
        Piece *before = hole > 0 ? textAt(hole - 1) : nullptr;
        Piece *after = textAt(hole + 1);
        if (before)
            before->touched = true;
        if (after)
            after->touched = true;
        if (!before || !after)
            return;
        qsizetype open = before->text.size() - 1;
        while (open >= 0 && before->text[open].isSpace())
            --open;
        qsizetype close = 0;
        while (close < after->text.size() && after->text[close].isSpace())
            ++close;
        if (open < 0 || close == after->text.size() || closingBracketOf(before->text[open]) != after->text[close])
            return;
        before->text.truncate(open);
        after->text.remove(0, close + 1);
    }

    // Holes go; the texts on their two sides become one, with one space where each had some.
    void mergeAcrossHoles()
    {
        std::vector<Piece> merged;
        for (Piece &p : m_pieces) {
            if (p.kind == Piece::Hole)
                continue;
            if (p.kind == Piece::Text && !merged.empty() && merged.back().kind == Piece::Text) {
                merged.back().text += p.text;
                merged.back().touched = merged.back().touched || p.touched;
                continue;
            }
            merged.push_back(std::move(p));
        }
        for (Piece &p : merged)
            if (p.kind == Piece::Text && p.touched)
                p.text = collapsedSpaces(p.text);
        m_pieces = std::move(merged);
    }

    static QString collapsedSpaces(const QString &text)
    {
        QString out;
        for (QChar c : text)
            if (!(c.isSpace() && !out.isEmpty() && out.back().isSpace()))
                out += c;
        return out;
    }

    // Nothing leads or trails the picture but fields and text: no spacing, and no comma left
    // over from a dropped field.
    void tidyEdges()
    {
        if (Piece *first = textAt(0)) {
            qsizetype n = 0;
            while (n < first->text.size() && (first->touched ? isEdgeFiller(first->text[n]) : first->text[n].isSpace()))
                ++n;
            first->text.remove(0, n);
        }
        if (Piece *last = m_pieces.empty() ? nullptr : textAt(m_pieces.size() - 1)) {
            while (!last->text.isEmpty() && (last->touched ? isEdgeFiller(last->text.back()) : last->text.back().isSpace()))
                last->text.chop(1);
        }
    }

    QStringView m_qt;
    PictureSeconds m_seconds;
    bool m_dayPeriodShown;
    std::vector<Piece> m_pieces;
};

} // namespace

QString windowsPictureFromQt(QStringView qtFormat, const QLocale &locale, PictureSeconds seconds)
{
    return Converter(qtFormat, locale, seconds).run();
}

} // namespace quorvel::platform
