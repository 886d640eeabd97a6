#include "preferences/StandardIcons.h"

#include <QApplication>
#include <QHash>
#include <QPixmap>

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

} // namespace

QIcon keptStandardIcon(const QStyle &style, QStyle::StandardPixmap which, QSize size)
{
    QHash<QString, QIcon> &icons = IconHolder::of(qApp).icons;
    const QString key = QStringLiteral("%1 %2 %3x%4").arg(style.name()).arg(int(which)).arg(size.width()).arg(size.height());
    if (const auto kept = icons.constFind(key); kept != icons.constEnd())
        return *kept;
    QIcon icon = style.standardIcon(which);
    if (size.isValid())
        icon = QIcon(icon.pixmap(size).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icons.insert(key, icon);
    return icon;
}

} // namespace quorvel::preferences
