// The peer of quorvelctl's start-up cost: a program on Qt Core alone that makes its
// application object and prints one line, the least a Qt command-line tool does.
#include <QCoreApplication>
#include <QTime>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray line = QTime::currentTime().toString(QStringLiteral("HH:mm")).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    return 0;
}
