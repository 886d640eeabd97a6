// The desktop's own dialogs for the preferences pages.
#include "preferences/UserDialogs.h"

#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace quorvel::preferences {

UserDialogs::Answer QtUserDialogs::ask(QWidget *parent, const QString &text, bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    switch (QMessageBox::question(parent, widgets::kProgramName, text, buttons)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> QtUserDialogs::askText(QWidget *parent, const QString &caption, const QString &prompt,
                                              const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void QtUserDialogs::showError(QWidget *parent, const QString &text)
{
    QMessageBox::warning(parent, widgets::kProgramName, text);
}

std::optional<QColor> QtUserDialogs::chooseColor(QWidget *parent, const QColor &initial)
{
    const QColor color = QColorDialog::getColor(initial, parent);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QFont> QtUserDialogs::chooseFont(QWidget *parent, const QFont &initial)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<QString> QtUserDialogs::chooseOpenFile(QWidget *parent, const QString &folder, const QString &filter)
{
    const QString file = QFileDialog::getOpenFileName(parent, QString(), folder, filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

} // namespace quorvel::preferences
