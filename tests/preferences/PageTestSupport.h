// What the page tests share: a temporary registry with the built-in texts, scripted answers
// for the pages' questions and choosers, and a hand for the modal dialogs the pages open.
#pragma once

#include "preferences/UserDialogs.h"
#include "tests/support/TestEnv.h"

#include <QColor>
#include <QDialog>
#include <QQueue>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace quorvel::test {

// A fresh registry and the built-in texts for each test.
class PageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ScopedUserDirs m_dirs;
};

// Answers the pages' questions from queues; each question asked is recorded. A question
// with nothing queued is a test failure and answered Cancel.
class ScriptedDialogs : public preferences::UserDialogs {
public:
    QQueue<Answer> answers;
    QQueue<std::optional<QString>> texts;
    QQueue<std::optional<QColor>> colors;
    QStringList asked;
    QStringList errors;

    Answer ask(QWidget *, const QString &text, bool) override;
    std::optional<QString> askText(QWidget *, const QString &caption, const QString &, const QString &) override;
    void showError(QWidget *, const QString &text) override { errors << text; }
    std::optional<QColor> chooseColor(QWidget *, const QColor &) override;
    std::optional<QFont> chooseFont(QWidget *, const QFont &) override { return std::nullopt; }
    std::optional<QString> chooseOpenFile(QWidget *, const QString &, const QString &) override { return std::nullopt; }
};

// Runs trigger (which opens a modal dialog) and, once the dialog shows, act on it; act must
// close it (accept or reject). Fails the test when no dialog comes within two seconds.
void withModalDialog(const std::function<void()> &trigger, const std::function<void(QDialog &)> &act);

// The child of root with that object name and type; fails the test when there is none.
template <typename T>
T *child(QObject *root, const char *name)
{
    T *c = root->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

} // namespace quorvel::test
