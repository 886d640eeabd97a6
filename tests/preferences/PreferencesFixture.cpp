/*
 * Brings the settings up and down around each preferences test and answers the window's dialogs in
 * place of a user. A test fills queues with replies, context() puts the scripted dialogs into the
 * process-wide context, and each dialog call takes the front reply. Asking with an empty queue
 * fails the test but still returns a value, so the code under test can carry on.
 */
#include "tests/preferences/PreferencesFixture.h"

#include "settings/SettingsRoot.h"

#include <QComboBox>

namespace quorvel::test {

using Answer = preferences::UserDialogs::Answer;

template <class T> T next(std::deque<T> &queue, const char *what)
{
    if (queue.empty()) {
        ADD_FAILURE() << "no scripted " << what;
        return T{};
    }
    T value = queue.front();
    queue.pop_front();
    return value;
}

Answer ScriptedDialogs::ask(QWidget *, const QString &text, bool)
{
    asked << text;
    // Checked here and not left to next(), so that the failure quotes the question and the answer
    // is an explicit Cancel.
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return Answer::Cancel;
    }
    return next(answers, "answer");
}

std::optional<QString> ScriptedDialogs::askText(QWidget *, const QString &caption, const QString &prompt,
                                                const QString &)
{
    asked << caption + QLatin1String(": ") + prompt;
    return next(texts, "text");
}

std::optional<QColor> ScriptedDialogs::chooseColor(QWidget *, const QColor &) { return next(colors, "colour"); }

std::optional<QString> ScriptedDialogs::chooseOpenFile(QWidget *, const QString &folder, const QString &)
{
    lastFolder = folder;
    return next(files, "file");
}

void PreferencesTest::SetUp()
{
    const settings::InitReport report = settings::InitializeSettings();
    ASSERT_TRUE(report.ok()) << report.messages.join('\n').toStdString();
}

void PreferencesTest::TearDown()
{
    // Repeated until nothing is initialised any more, so that no test passes its settings on to
    // the next.
    while (settings::SettingsInitialized())
        settings::FinalizeSettings();
}

preferences::PreferencesContext PreferencesTest::context()
{
    preferences::PreferencesContext c = preferences::ProcessWideContext();
    c.dialogs = &dialogs;
    return c;
}

QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

void choose(QComboBox *box, int index)
{
    box->setCurrentIndex(index);
    // Qt sends activated only when a user picks an entry, not on setCurrentIndex, so it is emitted
    // by hand for the slots that listen to it.
    emit box->activated(index);
}

} // namespace quorvel::test
