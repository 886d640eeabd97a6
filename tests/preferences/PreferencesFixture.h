// What the preferences tests share: a temporary user store with the settings root started
// on it, scripted answers in place of the message boxes and choosers, and a record of the
// apply notifications.
#pragma once

#include "preferences/ApplyNotifications.h"
#include "preferences/UserDialogs.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringList>
#include <deque>

class QAbstractButton;
class QComboBox;
class QWidget;

namespace quorvel::test {

// Answers in the order given; a question or prompt with no answer left fails the test.
class ScriptedDialogs : public preferences::UserDialogs {
public:
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> texts;
    std::deque<std::optional<QColor>> colors;
    std::deque<std::optional<QString>> files;
    QStringList asked;   // the questions put, in order
    QStringList errors;  // the errors shown
    QString lastFolder;  // where the last file choice started

    Answer ask(QWidget *, const QString &text, bool) override;
    std::optional<QString> askText(QWidget *, const QString &, const QString &, const QString &) override;
    void showError(QWidget *, const QString &text) override { errors << text; }
    std::optional<QColor> chooseColor(QWidget *, const QColor &) override;
    std::optional<QFont> chooseFont(QWidget *, const QFont &) override { return std::nullopt; }
    std::optional<QString> chooseOpenFile(QWidget *, const QString &folder, const QString &) override;
};

class RecordingNotifications : public preferences::ApplyNotifications {
public:
    QList<preferences::PageId> saved;
    void optionsSaved(preferences::PageId page) override { saved << page; }
};

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The context of the settings root with the scripted dialogs.
    preferences::PreferencesContext context();

    ScopedUserDirs dirs;
    ScriptedDialogs dialogs;
    RecordingNotifications notifications;
};

// Widgets of a page by component name; the test fails when there is none.
template <class T> T *child(QWidget *root, const char *name)
{
    T *w = root->findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The entries of a drop-down.
QStringList entries(const QComboBox *box);

// Chooses an entry as the user does (the activated signal).
void choose(QComboBox *box, int index);

} // namespace quorvel::test
