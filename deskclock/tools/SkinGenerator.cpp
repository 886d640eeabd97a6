// quorvel-skingen OUTDIR: draws the analog clock skins that ship beside the program
// ("clock0.cfg" classic light, "clock1.cfg" dark modern, "clock2.cfg" minimal) with their
// face, hand and "unknown" images. The output is committed under resources/Images; change
// the designs here and run `cmake --build BUILD --target skins` to regenerate it.
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A new QImage has undefined pixels, so it is cleared first; whatever a design leaves unpainted
// stays see-through in the PNG.
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void beginSmooth(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Fonts come from files so that every run draws the same pixels whatever is installed.
QString loadFont(const QString &file)
{
    const QString path = QStringLiteral("/usr/share/fonts/truetype/dejavu/") + file;
    // The font database needs a QGuiApplication, so main creates one before any skin is drawn.
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        throw std::runtime_error("cannot load font " + path.toStdString() + " (package fonts-dejavu-core)");
    return QFontDatabase::applicationFontFamilies(id).value(0);
}

QFont font(const QString &family, double pixelSize, bool bold = false)
{
    QFont f(family);
    // Sizes are rounded to whole pixels: 13.4 becomes 13. Hinting is off so that glyph outlines
    // are not bent to the pixel grid.
    f.setPixelSize(int(std::lround(pixelSize)));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Fills text as an outline centred on (x, y): glyph outlines stay crisp at any position.
void centredText(QPainter &p, const QString &text, const QFont &f, QPointF at, const QColor &colour)
{
    QPainterPath path;
    path.addText(0, 0, f, text);
    // The centre is that of the drawn outline, not of the text's advance or line height. An
    // outline from (1, -9) to (9, 0) has its centre at (5, -4.5), so placing it at (0, 0.5) moves
    // it by (-5, 5).
    const QPointF c = path.boundingRect().center();
    p.save();
    p.translate(at - c);
    p.fillPath(path, colour);
    p.restore();
}

QPointF polar(double radius, double degreesFrom12)
{
    // Angles run clockwise from 12 and y grows downwards: polar(10, 90) is (10, 0), at 3 o'clock,
    // and polar(10, 180) is (0, 10), at 6.
    const double a = degreesFrom12 * kPi / 180.0;
    return QPointF(radius * std::sin(a), -radius * std::cos(a));
}

// A soft shadow under a round dial: rings of falling opacity below and around it.
void dialShadow(QPainter &p, double radius, double spread, double drop, int alpha)
{
    QRadialGradient g(QPointF(0, drop), radius + spread);
    // The dial's edge as a fraction of the gradient's radius. With radius 70 and spread 4 it is 70
    // / 74, about 0.946; full opacity holds to 97% of that, about 67.9 pixels, then falls to
    // nothing at 74. The dial has to be painted afterwards, to cover the solid middle.
    const double inner = radius / (radius + spread);
    g.setColorAt(0, QColor(0, 0, 0, alpha));
    g.setColorAt(inner * 0.97, QColor(0, 0, 0, alpha));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0, drop), radius + spread, radius + spread);
}

void tick(QPainter &p, double from, double to, double angle, double width, const QColor &c, Qt::PenCapStyle cap)
{
    // The pen stays set after the call, so a caller that fills shapes next must turn it off again.
    // Both radii are measured from the origin, which must be the dial's centre.
    p.setPen(QPen(c, width, Qt::SolidLine, cap));
    p.drawLine(polar(from, angle), polar(to, angle));
}

// ---- hands ----------------------------------------------------------------------------

// A hand image is drawn in pivot coordinates (pivot at the origin, pointing up). Its width
// is odd with the pivot one pixel left of the middle column's right edge, which is where
// the drawer puts it: x = ceiling(width / 2) - 1, y = height - dy.
struct HandImage {
    QImage image;
    // Distance from the pivot to the bottom edge; write stores it as the hand's "_dy" key.
    int dy = 0;
};

// The three sizes are how far the painting reaches sideways, above and below the pivot. They only
// decide the canvas: whatever paint draws beyond them and the margin is cut off.
HandImage drawHand(double halfWidth, double length, double tail, const std::function<void(QPainter &)> &paint)
{
    // Sizes are rounded up and get a 2 pixel margin for smoothed edges. For drawHand(4.6, 34, 8):
    // side = 7, w = 15, px = 7, py = 36, h = 46 and dy = 10, so the drawer's height - dy gives 36
    // again.
    const int side = int(std::ceil(halfWidth)) + 2;
    const int w = 2 * side + 1;
    const int px = (w + 1) / 2 - 1;
    const int py = int(std::ceil(length)) + 2;
    const int h = py + int(std::ceil(tail)) + 2;
    HandImage hand{canvas(w, h), h - py};
    QPainter p(&hand.image);
    beginSmooth(p);
    p.translate(px, py);
    paint(p);
    return hand;
}

// A bar with round ends from tail to tip.
QPainterPath stick(double width, double length, double tail)
{
    QPainterPath path;
    // A negative tail ends the bar above the pivot: stick(2, 26, -10) runs from 26 to 10 pixels
    // above it, which makes the inlays of the dark skin's hands.
    path.addRoundedRect(QRectF(-width / 2, -length, width, length + tail), width / 2, width / 2);
    return path;
}

// A hand that narrows from base to a pointed tip, with a short tail.
QPainterPath taper(double baseWidth, double tipWidth, double length, double tail)
{
    QPainterPath path;
    path.moveTo(-baseWidth / 2, tail);
    // The hand is widest at the pivot, not at the tail: a base of 5.2 gives 2.86 on each side
    // there. It narrows evenly to tipWidth at 92% of the length, and the last 8% closes to the
    // point.
    path.lineTo(-baseWidth / 2 * 1.1, 0);
    path.lineTo(-tipWidth / 2, -length * 0.92);
    path.lineTo(0, -length);
    path.lineTo(tipWidth / 2, -length * 0.92);
    path.lineTo(baseWidth / 2 * 1.1, 0);
    path.lineTo(baseWidth / 2, tail);
    path.closeSubpath();
    return path;
}

void cap(QPainter &p, double radius, const QColor &outer, double innerRadius, const QColor &inner)
{
    p.setPen(Qt::NoPen);
    p.setBrush(outer);
    p.drawEllipse(QPointF(0, 0), radius, radius);
    // A zero or negative inner radius leaves a plain disc.
    if (innerRadius > 0) {
        p.setBrush(inner);
        p.drawEllipse(QPointF(0, 0), innerRadius, innerRadius);
    }
}

// ---- skins ----------------------------------------------------------------------------

struct Skin {
    QString name;     // "clock0"
    QString comment;  // first line of the .cfg
    QImage face, unknown;
    HandImage hour, minute, second;
};

Skin classicLight(const QString &serif)
{
    const int size = 150;
    const double R = 70;  // bezel radius; the rest is shadow
    // The initializers follow the member order, so only the face gets a canvas here; the "unknown"
    // image and the hands stay empty until they are assigned below.
    Skin s{QStringLiteral("clock0"), QStringLiteral("Classic: ivory dial, serif numerals, black hands, red second hand"), canvas(size, size), {}, {}, {}, {}};
    {
        // The block ends the painter before the skin is returned, so that nothing is still
        // painting on the face.
        QPainter p(&s.face);
        beginSmooth(p);
        // Puts the origin at the dial's centre, as dialShadow, tick and polar expect.
        p.translate(size / 2, size / 2);
        dialShadow(p, R, 4, 1.5, 70);
        QLinearGradient bezel(0, -R, 0, R);
        bezel.setColorAt(0, QColor("#fbfbfa"));
        bezel.setColorAt(0.5, QColor("#c9c6bf"));
        bezel.setColorAt(1, QColor("#8d8a83"));
        p.setPen(Qt::NoPen);
        p.setBrush(bezel);
        p.drawEllipse(QPointF(0, 0), R, R);
        // Runs from dark to light, the reverse of the bezel, so that the rim looks sunk in.
        QLinearGradient inset(0, -R, 0, R);
        inset.setColorAt(0, QColor("#8f8b83"));
        inset.setColorAt(1, QColor("#f2f0eb"));
        p.setBrush(inset);
        // The discs are stacked from large to small, and each leaves only a ring of the one
        // before: 4.5 pixels of bezel, then 1.5 of inset around the dial of radius 64.
        p.drawEllipse(QPointF(0, 0), R - 4.5, R - 4.5);
        const double r = R - 6;
        // The light spot sits above the centre. The bottom of the dial is r + 0.35r away from it,
        // exactly the gradient's radius, so the darkest colour is reached just there.
        QRadialGradient dial(QPointF(0, -r * 0.35), r * 1.35);
        dial.setColorAt(0, QColor("#fffefa"));
        dial.setColorAt(1, QColor("#ede6d6"));
        p.setBrush(dial);
        p.drawEllipse(QPointF(0, 0), r, r);
        const QColor ink("#262320");
        // Minute i stands at i * 6 degrees and each fifth one is an hour. i = 15 gives a long tick
        // at 90 degrees, from radius 54.5 to 61.
        for (int i = 0; i < 60; ++i) {
            if (i % 5 == 0)
                tick(p, r - 9.5, r - 3, i * 6, 2.2, ink, Qt::FlatCap);
            else
                tick(p, r - 6, r - 3, i * 6, 0.9, ink, Qt::FlatCap);
        }
        const QFont numerals = font(serif, 13);
        // 12 lands on 360 degrees, which is the top again.
        for (int h = 1; h <= 12; ++h)
            centredText(p, QString::number(h), numerals, polar(r - 20, h * 30), ink);
    }
    const QColor black("#1b1a18"), red("#c2302a");
    // The half width is that of the cap; the taper alone reaches only 2.86.
    s.hour = drawHand(4.6, 34, 8, [&](QPainter &p) {
        p.fillPath(taper(5.2, 2.2, 34, 8), black);
        cap(p, 4.6, black, 1.6, QColor("#b08d57"));
    });
    s.minute = drawHand(2.5, 52, 10, [&](QPainter &p) { p.fillPath(taper(4.0, 1.4, 52, 10), black); });
    s.second = drawHand(3.5, 56, 16, [&](QPainter &p) {
        p.fillPath(stick(1.2, 56, 16), red);
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        // The counterweight on the tail. It sets the half width of 3.5, as the stick needs only
        // 0.6, and ends 11 + 3.2 = 14.2 below the pivot, within the tail of 16.
        p.drawEllipse(QPointF(0, 11), 3.2, 3.2);
        p.drawEllipse(QPointF(0, 0), 2.6, 2.6);
    });
    s.unknown = canvas(45, 45);
    {
        QPainter p(&s.unknown);
        beginSmooth(p);
        // The side is odd, so the centre falls in the middle of a pixel. The disc with half its
        // outline reaches 20.6 of the 22.5 available.
        p.translate(22.5, 22.5);
        p.setPen(QPen(QColor("#8d8a83"), 1.2));
        p.setBrush(QColor(255, 253, 247, 235));
        p.drawEllipse(QPointF(0, 0), 20, 20);
        centredText(p, QStringLiteral("?"), font(serif, 26, true), QPointF(0, 0.5), QColor("#5b5750"));
    }
    return s;
}

Skin darkModern(const QString &sans)
{
    const int size = 150;
    const double R = 70;
    Skin s{QStringLiteral("clock1"), QStringLiteral("Modern: charcoal dial, white stick hands, orange second hand"), canvas(size, size), {}, {}, {}, {}};
    const QColor orange("#ff8a1f"), white("#f2f4f7");
    {
        QPainter p(&s.face);
        beginSmooth(p);
        p.translate(size / 2, size / 2);
        dialShadow(p, R, 4, 1.5, 90);
        QLinearGradient rim(0, -R, 0, R);
        rim.setColorAt(0, QColor("#5b616b"));
        rim.setColorAt(1, QColor("#1a1d21"));
        p.setPen(Qt::NoPen);
        p.setBrush(rim);
        p.drawEllipse(QPointF(0, 0), R, R);
        const double r = R - 2.5;
        QRadialGradient dial(QPointF(0, -r * 0.4), r * 1.4);
        dial.setColorAt(0, QColor("#2c3138"));
        dial.setColorAt(1, QColor("#121418"));
        p.setBrush(dial);
        p.drawEllipse(QPointF(0, 0), r, r);
        for (int i = 0; i < 60; ++i) {
            // Hours get no dot: the next loop and the numerals mark them.
            if (i % 5 == 0)
                continue;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor("#6b727d"));
            p.drawEllipse(polar(r - 5, i * 6), 0.8, 0.8);
        }
        for (int h = 0; h < 12; ++h) {
            // 12, 3, 6 and 9 are left free for the numerals, which are centred at r - 13, where
            // the ticks of the other hours begin.
            if (h % 3 == 0)
                continue;
            tick(p, r - 13, r - 4, h * 30, 3, white, Qt::RoundCap);
        }
        const QFont numerals = font(sans, 17, true);
        const char *labels[] = {"12", "3", "6", "9"};
        // labels[i] belongs at i * 90 degrees, so the order of the array matters; index 0 is the
        // 12, the only one in orange.
        for (int i = 0; i < 4; ++i)
            centredText(p, QString::fromLatin1(labels[i]), numerals, polar(r - 13, i * 90), i == 0 ? orange : white);
    }
    s.hour = drawHand(5, 33, 7, [&](QPainter &p) {
        p.fillPath(stick(6, 33, 7), white);
        // Drawn over the white bar and narrower than it, so that a white border of 2 pixels stays
        // on each side.
        p.fillPath(stick(2, 26, -10), QColor("#9aa3ad"));
        cap(p, 5, orange, 2, QColor("#121418"));
    });
    s.minute = drawHand(2.5, 54, 8, [&](QPainter &p) {
        p.fillPath(stick(4.2, 54, 8), white);
        p.fillPath(stick(1.4, 48, -12), QColor("#9aa3ad"));
    });
    s.second = drawHand(2.5, 60, 15, [&](QPainter &p) {
        p.fillPath(stick(1.5, 60, 15), orange);
        p.setPen(Qt::NoPen);
        p.setBrush(orange);
        p.drawEllipse(QPointF(0, 0), 2.4, 2.4);
    });
    s.unknown = canvas(65, 27);
    {
        QPainter p(&s.unknown);
        beginSmooth(p);
        p.setPen(QPen(QColor("#3a4049"), 1));
        p.setBrush(QColor(18, 20, 24, 240));
        // The half pixel offset lets the 1 pixel outline fill whole pixels, from 0 to 65 across. A
        // corner radius of 13 is half the height of 26 and makes the ends round. The origin is not
        // moved here, so the text below is centred at (32.5, 13.5).
        p.drawRoundedRect(QRectF(0.5, 0.5, 64, 26), 13, 13);
        QFont mono = font(loadFont(QStringLiteral("DejaVuSansMono-Bold.ttf")), 15);
        centredText(p, QStringLiteral("--:--"), mono, QPointF(32.5, 13.5), orange);
    }
    return s;
}

Skin minimal()
{
    const int size = 200;
    const double R = 92;
    Skin s{QStringLiteral("clock2"), QStringLiteral("Minimal: white disc, dot markers, slate hands, coral second hand"), canvas(size, size), {}, {}, {}, {}};
    const QColor slate("#363d48"), coral("#ee5a52");
    {
        QPainter p(&s.face);
        beginSmooth(p);
        p.translate(size / 2, size / 2);
        dialShadow(p, R, 6, 2.5, 55);
        // Gives the disc a thin outline, half of it outside R.
        p.setPen(QPen(QColor("#dcdee2"), 1));
        QRadialGradient dial(QPointF(0, -R * 0.3), R * 1.3);
        dial.setColorAt(0, QColor("#ffffff"));
        dial.setColorAt(1, QColor("#f1f2f4"));
        p.setBrush(dial);
        p.drawEllipse(QPointF(0, 0), R, R);
        // Without this the disc's outline pen would also ring each dot.
        p.setPen(Qt::NoPen);
        for (int h = 0; h < 12; ++h) {
            // True for 12, 3, 6 and 9, whose dots are larger and darker.
            const bool quarter = h % 3 == 0;
            p.setBrush(quarter ? slate : QColor("#a3a9b3"));
            const double dot = quarter ? 3.6 : 2.3;
            p.drawEllipse(polar(R - 12, h * 30), dot, dot);
        }
    }
    s.hour = drawHand(5, 44, 9, [&](QPainter &p) {
        p.fillPath(stick(6.5, 44, 9), slate);
        cap(p, 5, coral, 1.8, QColor("#ffffff"));
    });
    s.minute = drawHand(2.5, 70, 11, [&](QPainter &p) { p.fillPath(stick(4.5, 70, 11), slate); });
    // The hub's radius of 2.6 is a little over the half width given, but rounding up and the
    // margin leave 5 pixels on each side.
    s.second = drawHand(2.5, 76, 17, [&](QPainter &p) {
        p.fillPath(stick(1.4, 76, 17), coral);
        p.setPen(Qt::NoPen);
        p.setBrush(coral);
        p.drawEllipse(QPointF(0, 0), 2.6, 2.6);
    });
    s.unknown = canvas(49, 49);
    {
        QPainter p(&s.unknown);
        beginSmooth(p);
        p.translate(24.5, 24.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor("#eceef1"));
        p.drawEllipse(QPointF(0, 0), 22, 22);
        centredText(p, QStringLiteral("?"), font(loadFont(QStringLiteral("DejaVuSans.ttf")), 26), QPointF(0, 0), QColor("#8a919c"));
    }
    return s;
}

void save(const QImage &img, const QDir &dir, const QString &name)
{
    // Painting uses premultiplied colours, while PNG stores them unmultiplied.
    if (!img.convertToFormat(QImage::Format_ARGB32).save(dir.filePath(name), "PNG"))
        throw std::runtime_error("cannot write " + dir.filePath(name).toStdString());
}

void write(const Skin &s, const QDir &dir)
{
    const QString face = s.name + "_face.png", unknown = s.name + "_unknown.png";
    const QString hour = s.name + "_hour.png", minute = s.name + "_minute.png", second = s.name + "_second.png";
    // The images go first: if one cannot be saved, the exception comes before a .cfg that names it
    // is opened.
    save(s.face, dir, face);
    save(s.unknown, dir, unknown);
    save(s.hour.image, dir, hour);
    save(s.minute.image, dir, minute);
    save(s.second.image, dir, second);
    QFile f(dir.filePath(s.name + ".cfg"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + f.fileName().toStdString());
    QTextStream out(&f);
    // The section and key names must match those SkinFile::read asks for. Image names are written
    // without a folder, as the reader joins them to the skin's own, so the output can be moved as
    // a whole.
    out << "; " << s.comment << "\n"
        << "; Generated by quorvel-skingen (deskclock/tools/SkinGenerator.cpp).\n"
        << "[Clock]\n"
        << "face=" << face << "\n"
        << "unknown=" << unknown << "\n"
        << "s_hand=" << second << "\n"
        << "s_hand_dy=" << s.second.dy << "\n"
        << "m_hand=" << minute << "\n"
        << "m_hand_dy=" << s.minute.dy << "\n"
        << "h_hand=" << hour << "\n"
        << "h_hand_dy=" << s.hour.dy << "\n";
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QGuiApplication is built, which picks its platform then. "offscreen"
    // lets the tool run without a display; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after QGuiApplication has taken its own options out of argc. Wrong usage returns 2,
    // a failure while drawing or writing 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvel-skingen OUTDIR\n");
        return 2;
    }
    try {
        QDir dir(QString::fromLocal8Bit(argv[1]));
        // Creates missing parent folders too, and succeeds when the folder already exists.
        if (!dir.mkpath(QStringLiteral(".")))
            throw std::runtime_error(std::string("cannot create ") + argv[1]);
        const QString serif = loadFont(QStringLiteral("DejaVuSerif.ttf"));
        const QString sans = loadFont(QStringLiteral("DejaVuSans-Bold.ttf"));
        // Skins are drawn and written one by one, so a failure in a later one leaves the earlier
        // ones on disk.
        write(classicLight(serif), dir);
        write(darkModern(sans), dir);
        write(minimal(), dir);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "quorvel-skingen: %s\n", e.what());
        return 1;
    }
    return 0;
}
