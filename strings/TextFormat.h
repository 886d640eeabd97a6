// Placeholders in localised texts ("Additional Clock %d", "Time Difference = %s.%s s").
// Texts come from language files, so they are never handed to printf: this formatter
// reads the placeholders itself and fills each one only with an argument of its kind.
#pragma once

#include <QList>
#include <QString>
#include <concepts>
#include <initializer_list>
#include <stdexcept>
#include <variant>

namespace quorvel::strings {

enum class PlaceholderKind { Integer, String, Float };

// One argument for a placeholder. Only integers, floating-point numbers and strings
// convert to it, so any other argument type fails to compile.
class FormatArg {
public:
    template <std::signed_integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArg(T v) : m_value(qint64(v)) {}
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool>)
    FormatArg(T v) : m_value(quint64(v)) {}
    template <std::floating_point T>
    FormatArg(T v) : m_value(double(v)) {}
    FormatArg(const QString &s) : m_value(s) {}
    FormatArg(const char *s) : m_value(QString::fromUtf8(s)) {}

    PlaceholderKind kind() const;
    const std::variant<qint64, quint64, double, QString> &value() const { return m_value; }

private:
    std::variant<qint64, quint64, double, QString> m_value;
};

// The kinds of a text's placeholders in order: %d %u %x (with optional "-", width and
// ".precision") are integers, %s strings, %f %e %g floats; "%%" is a literal percent
// sign, and a "%" that starts no placeholder is plain text.
QList<PlaceholderKind> placeholderKinds(const QString &pattern);

// Fills the placeholders of pattern with args. Throws std::invalid_argument when the
// arguments differ from the placeholders in number or kind.
QString formatText(const QString &pattern, std::initializer_list<FormatArg> args);
QString formatText(const QString &pattern, const QList<FormatArg> &args);

} // namespace quorvel::strings
