// The peer of the tray benchmark: the least a Qt 6 program does to show the time, a label
// set once a second.
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label,
                     [&label] { label.setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); });
    timer.start(1000);
    label.setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    label.show();
    return app.exec();
}
