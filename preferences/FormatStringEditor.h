// The format string field with its "Add Format Element" menu, as both pages show it.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace quorvel::preferences {

class FormatStringEditor : public QWidget {
    Q_OBJECT
public:
    explicit FormatStringEditor(QWidget *parent);

    QString text() const;
    // Shows a format without telling anyone.
    void setText(const QString &format);
    QLineEdit *edit() const { return m_edit; }
    QToolButton *menuButton() const { return m_menuButton; }

Q_SIGNALS:
    // Every keystroke that leaves a format, and each insertion from the menu.
    void edited(const QString &format);

private:
    QLineEdit *m_edit;
    QToolButton *m_menuButton;
    QString m_taken;  // the last format handed on
};

} // namespace quorvel::preferences
