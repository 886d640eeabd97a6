/*
 * Reads what the window manager has set on a window by parsing xprop's text, and takes the client
 * rectangle from the session. A failed xprop and an answer without "=" both come out as nullopt or
 * an empty list, so a test can poll these readers through settles() until the manager has acted.
 */
#include "tests/support/desktop/WindowFrame.h"

#include <QRegularExpression>
#include <QTest>

namespace quorvel::test {

namespace {
QString property(const DesktopSession &session, qulonglong window, const QString &name)
{
    QString out;
    if (session.run({QStringLiteral("xprop"), QStringLiteral("-id"), QString::number(window), name}, &out) != 0)
        return {};
    return out;
}
} // namespace

std::optional<QMargins> frameExtents(const DesktopSession &session, qulonglong window)
{
    static const QRegularExpression numbers(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const QRegularExpressionMatch m = numbers.match(property(session, window, QStringLiteral("_NET_FRAME_EXTENTS")));
    // For "= 1, 2, 20, 5" the captures are left 1, right 2, top 20, bottom 5, which QMargins takes
    // as (1, 20, 2, 5).
    if (!m.hasMatch())
        return std::nullopt;
    // The property's order is left, right, top, bottom.
    return QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
}

std::optional<QRect> clientGeometry(const DesktopSession &session, qulonglong window)
{
    return session.windowGeometry(window);
}

std::optional<QRect> frameGeometry(const DesktopSession &session, qulonglong window)
{
    const std::optional<QMargins> extents = frameExtents(session, window);
    const std::optional<QRect> client = clientGeometry(session, window);
    if (!extents || !client)
        return std::nullopt;
    return client->marginsAdded(*extents);
}

QRect frameOf(const DesktopSession &session, qulonglong window)
{
    return frameGeometry(session, window).value_or(QRect());
}

// QRect::bottomRight() is the last pixel inside: a 1280x800 work area at the origin gives (1279,
// 799), hence (1269, 789).
QPoint defaultCorner(const DesktopSession &session) { return session.workArea().bottomRight() - QPoint(10, 10); }

bool settles(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    return QTest::qWaitFor(done, int(timeout.count()));
}

bool waitUntilFramed(const DesktopSession &session, qulonglong window)
{
    const bool framed = settles([&] { return frameExtents(session, window).has_value(); }, std::chrono::seconds(5));
    // Runs after a timeout too, so an unframed window costs the full five seconds and this pause.
    QTest::qWait(100);
    return framed;
}

QStringList netWmState(const DesktopSession &session, qulonglong window)
{
    const QString out = property(session, window, QStringLiteral("_NET_WM_STATE"));
    const qsizetype eq = out.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {};
    QStringList atoms;
    for (const QString &atom : out.mid(eq + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        atoms << atom.trimmed();
    return atoms;
}

} // namespace quorvel::test
