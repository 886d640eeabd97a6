#include "preferences/StandardIcons.h"

#include <QApplication>
#include <QHash>
#include <QPixmap>

#include <functional>

namespace quorvel::preferences {

namespace {

const QString kHolderName = QStringLiteral("quorvel-standard-icons");

// A child of the application, so that the icons go before the application does.
class IconHolder : public QObject {
public:
    explicit IconHolder(QObject *application) : QObject(application) { setObjectName(kHolderName); }

    static IconHolder &of(QObject *application)
    {
        auto *holder = dynamic_cast<IconHolder *>(application->findChild<QObject *>(kHolderName, Qt::FindDirectChildrenOnly));
        return holder ? *holder : *new IconHolder(application);
    }

    QHash<QString, QIcon> icons;  // by style, icon and size
};

// One picture per pixel ratio, each of size * ratio pixels, so a 2x screen gets its own.
QIcon scaledTo(const QIcon &icon, QSize size)
{
    QIcon scaled;
    for (const qreal ratio : {qreal(1), qApp->devicePixelRatio()}) {
        const QSize pixels = (QSizeF(size) * ratio).toSize();
        QPixmap picture = icon.pixmap(size, ratio).scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(ratio);
        scaled.addPixmap(picture);
    }
    return scaled;
}

QIcon kept(const QString &key, const std::function<QIcon()> &make)
{
    QHash<QString, QIcon> &icons = IconHolder::of(qApp).icons;
    if (const auto found = icons.constFind(key); found != icons.constEnd())
        return *found;
    const QIcon icon = make();
    icons.insert(key, icon);
    return icon;
}

QString sizeKey(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

} // namespace

QIcon keptStandardIcon(const QStyle &style, QStyle::StandardPixmap which, QSize size)
{
    return kept(QStringLiteral("%1 %2 %3").arg(style.name()).arg(int(which)).arg(sizeKey(size)), [&] {
        const QIcon icon = style.standardIcon(which);
        return size.isValid() ? scaledTo(icon, size) : icon;
    });
}

QIcon keptThemedIcon(const QStyle &style, const QString &themeName, QStyle::StandardPixmap fallback, QSize size)
{
    // The theme in use is part of the key: the desktop may change it while the program runs.
    const QIcon themed =
        kept(QStringLiteral("theme %1 %2").arg(QIcon::themeName(), themeName), [&] { return QIcon::fromTheme(themeName); });
    return themed.isNull() ? keptStandardIcon(style, fallback, size) : themed;
}

} // namespace quorvel::preferences
