#include "tests/preferences/PageTestSupport.h"

#include "strings/Localization.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace quorvel::test {

void PageTest::SetUp() { strings::InitDefaultStrings(); }
void PageTest::TearDown() { strings::FreeStrings(); }

ScriptedDialogs::Answer ScriptedDialogs::ask(QWidget *, const QString &text, bool)
{
    asked << text;
    if (answers.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return Answer::Cancel;
    }
    return answers.dequeue();
}

std::optional<QString> ScriptedDialogs::askText(QWidget *, const QString &caption, const QString &, const QString &)
{
    asked << caption;
    if (texts.isEmpty()) {
        ADD_FAILURE() << "unexpected prompt: " << caption.toStdString();
        return std::nullopt;
    }
    return texts.dequeue();
}

std::optional<QColor> ScriptedDialogs::chooseColor(QWidget *, const QColor &)
{
    if (colors.isEmpty()) {
        ADD_FAILURE() << "unexpected colour dialog";
        return std::nullopt;
    }
    return colors.dequeue();
}

void withModalDialog(const std::function<void()> &trigger, const std::function<void(QDialog &)> &act)
{
    bool acted = false;
    QTimer poll;
    poll.setInterval(10);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible()) {
            poll.stop();
            acted = true;
            act(*dialog);
        } else if (waited.elapsed() > 2000) {
            poll.stop();
            if (auto *open = QApplication::activeModalWidget())
                open->close();
        }
    });
    poll.start();
    trigger();
    poll.stop();
    EXPECT_TRUE(acted) << "no modal dialog came up";
}

} // namespace quorvel::test
