// The program's message boxes: titled with its name, and never a modal loop inside the
// handler that asked for them.
#pragma once

#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>

namespace quorvel::widgets {

// The program's name: the title of its message boxes.
inline const QString kProgramName = QStringLiteral("Quorvel");

// Boxes that do not block their caller, one per kind at a time: a second request for a
// kind whose box is open puts its text there and raises it. Open boxes close with this.
class MessageBoxes {
public:
    // lastClosed runs when the user closes the last open box.
    explicit MessageBoxes(std::function<void()> lastClosed = {}) : m_lastClosed(std::move(lastClosed)) {}
    ~MessageBoxes();
    MessageBoxes(const MessageBoxes &) = delete;
    MessageBoxes &operator=(const MessageBoxes &) = delete;

    QMessageBox *show(const QString &kind, QMessageBox::Icon icon, const QString &text);
    // The open box of kind, or null.
    QMessageBox *box(const QString &kind) const { return static_cast<QMessageBox *>(m_boxes.value(kind).data()); }
    bool anyOpen(const QObject *except = nullptr) const;

private:
    // As widgets: a box tells of its end from ~QWidget, when it is no QMessageBox any more.
    QHash<QString, QPointer<QWidget>> m_boxes;
    std::function<void()> m_lastClosed;
    bool m_closing = false;
};

} // namespace quorvel::widgets
