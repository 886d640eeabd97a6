#include "strings/TextFormat.h"

namespace quorvel::strings {

namespace {

struct Placeholder {
    qsizetype begin = 0;  // position of the "%"
    qsizetype end = 0;    // one past the conversion letter
    bool leftAlign = false;
    int width = 0;
    int precision = -1;
    char conversion = 0;  // 0 for "%%"
};

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Widths beyond this are refused so that a hostile text cannot ask for huge padding.
constexpr int kMaxWidth = 1024;

int readCount(const QString &text, qsizetype &i)
{
    int n = 0;
    while (i < text.size() && isDigit(text[i])) {
        n = std::min(kMaxWidth + 1, n * 10 + (text[i].unicode() - '0'));
        ++i;
    }
    return n;
}

// Parses the placeholder starting at a "%"; false when none starts there.
bool parsePlaceholder(const QString &text, qsizetype at, Placeholder &p)
{
    qsizetype i = at + 1;
    p = Placeholder{at, 0, false, 0, -1, 0};
    if (i < text.size() && text[i] == QLatin1Char('%')) {
        p.end = i + 1;
        return true;
    }
    if (i < text.size() && text[i] == QLatin1Char('-')) {
        p.leftAlign = true;
        ++i;
    }
    p.width = readCount(text, i);
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        if (i >= text.size() || !isDigit(text[i]))
            return false;
        p.precision = readCount(text, i);
    }
    if (i >= text.size() || p.width > kMaxWidth || p.precision > kMaxWidth)
        return false;
    const char16_t c = text[i].unicode();
    if (c > 127 || !QByteArrayView("dusxfeg").contains(char(c)))
        return false;
    p.conversion = char(c);
    p.end = i + 1;
    return true;
}

PlaceholderKind kindOf(char conversion)
{
    switch (conversion) {
    case 's': return PlaceholderKind::String;
    case 'f': case 'e': case 'g': return PlaceholderKind::Float;
    default: return PlaceholderKind::Integer;
    }
}

template <typename Visit>
void forEachPlaceholder(const QString &text, Visit visit)
{
    qsizetype i = 0;
    while ((i = text.indexOf(QLatin1Char('%'), i)) >= 0) {
        Placeholder p;
        if (parsePlaceholder(text, i, p)) {
            visit(p);
            i = p.end;
        } else {
            visit(Placeholder{i, i + 1, false, 0, -1, '%'});  // plain "%"
            ++i;
        }
    }
}

QString integerText(const FormatArg &arg, char conversion, int precision)
{
    const auto &v = arg.value();
    bool negative = false;
    quint64 magnitude = 0;
    if (const qint64 *s = std::get_if<qint64>(&v)) {
        if (conversion == 'd') {
            negative = *s < 0;
            magnitude = negative ? quint64(0) - quint64(*s) : quint64(*s);
        } else {
            // Unsigned and hexadecimal output show a negative 32-bit value as its bit pattern.
            magnitude = (*s < 0 && *s >= INT32_MIN) ? quint64(quint32(qint32(*s))) : quint64(*s);
        }
    } else {
        magnitude = std::get<quint64>(v);
    }
    QString digits = QString::number(magnitude, conversion == 'x' ? 16 : 10);
    if (conversion == 'x')
        digits = digits.toUpper();
    if (precision > digits.size())
        digits = QString(precision - digits.size(), QLatin1Char('0')) + digits;
    return negative ? QLatin1Char('-') + digits : digits;
}

QString floatText(double v, char conversion, int precision)
{
    const int prec = precision >= 0 ? precision : (conversion == 'g' ? 15 : 2);
    return QString::number(v, conversion, prec);
}

QString argumentText(const Placeholder &p, const FormatArg &arg)
{
    QString text;
    switch (kindOf(p.conversion)) {
    case PlaceholderKind::Integer: text = integerText(arg, p.conversion, p.precision); break;
    case PlaceholderKind::Float: text = floatText(std::get<double>(arg.value()), p.conversion, p.precision); break;
    case PlaceholderKind::String:
        text = std::get<QString>(arg.value());
        if (p.precision >= 0)
            text.truncate(p.precision);
        break;
    }
    return p.leftAlign ? text.leftJustified(p.width) : text.rightJustified(p.width);
}

QString kindsText(const QList<PlaceholderKind> &kinds)
{
    static const char *const names[] = {"integer", "string", "float"};
    QStringList parts;
    for (PlaceholderKind k : kinds)
        parts << QLatin1String(names[int(k)]);
    return QLatin1Char('(') + parts.join(QLatin1String(", ")) + QLatin1Char(')');
}

} // namespace

PlaceholderKind FormatArg::kind() const
{
    switch (m_value.index()) {
    case 0: case 1: return PlaceholderKind::Integer;
    case 2: return PlaceholderKind::Float;
    default: return PlaceholderKind::String;
    }
}

QList<PlaceholderKind> placeholderKinds(const QString &pattern)
{
    QList<PlaceholderKind> kinds;
    forEachPlaceholder(pattern, [&](const Placeholder &p) {
        if (p.conversion != 0 && p.conversion != '%')
            kinds << kindOf(p.conversion);
    });
    return kinds;
}

QString formatText(const QString &pattern, const QList<FormatArg> &args)
{
    QList<PlaceholderKind> argKinds;
    for (const FormatArg &a : args)
        argKinds << a.kind();
    const QList<PlaceholderKind> wanted = placeholderKinds(pattern);
    if (wanted != argKinds)
        throw std::invalid_argument(QStringLiteral("text \"%1\" takes %2, given %3")
                                        .arg(pattern, kindsText(wanted), kindsText(argKinds))
                                        .toStdString());
    QString out;
    qsizetype done = 0;
    qsizetype next = 0;
    forEachPlaceholder(pattern, [&](const Placeholder &p) {
        out += QStringView(pattern).mid(done, p.begin - done);
        if (p.conversion == 0 || p.conversion == '%')
            out += QLatin1Char('%');
        else
            out += argumentText(p, args[next++]);
        done = p.end;
    });
    out += QStringView(pattern).mid(done);
    return out;
}

QString formatText(const QString &pattern, std::initializer_list<FormatArg> args)
{
    return formatText(pattern, QList<FormatArg>(args));
}

} // namespace quorvel::strings
