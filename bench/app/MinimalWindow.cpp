// The peer of the launch benchmark: the least a Qt 6 program does to show something, one
// frameless window filled with one colour at a fixed place.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class Filled : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0xC0, 0x20, 0x80)); }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Filled window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 200, 100);
    window.show();
    return QApplication::exec();
}
