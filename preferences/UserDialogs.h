// The questions, prompts and choosers the preferences pages put to the user. The window
// uses the desktop's own (Qt's message boxes and colour, font and file dialogs); tests
// answer through a scripted implementation.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace quorvel::preferences {

class UserDialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~UserDialogs() = default;
    // A question with Yes, No and Cancel (withCancel) or Yes and No.
    virtual Answer ask(QWidget *parent, const QString &text, bool withCancel) = 0;
    // A line of text; nothing when the user cancels.
    virtual std::optional<QString> askText(QWidget *parent, const QString &caption, const QString &prompt,
                                           const QString &initial) = 0;
    virtual void showError(QWidget *parent, const QString &text) = 0;
    virtual std::optional<QColor> chooseColor(QWidget *parent, const QColor &initial) = 0;
    virtual std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial) = 0;
    // A file to open, starting in folder; filter as QFileDialog takes it.
    virtual std::optional<QString> chooseOpenFile(QWidget *parent, const QString &folder, const QString &filter) = 0;
};

// Qt's dialogs.
class QtUserDialogs : public UserDialogs {
public:
    Answer ask(QWidget *parent, const QString &text, bool withCancel) override;
    std::optional<QString> askText(QWidget *parent, const QString &caption, const QString &prompt,
                                   const QString &initial) override;
    void showError(QWidget *parent, const QString &text) override;
    std::optional<QColor> chooseColor(QWidget *parent, const QColor &initial) override;
    std::optional<QFont> chooseFont(QWidget *parent, const QFont &initial) override;
    std::optional<QString> chooseOpenFile(QWidget *parent, const QString &folder, const QString &filter) override;
};

} // namespace quorvel::preferences
