#include "options/SecretProperties.h"

#include <QString>

namespace quorvel::options {

bool IsSecretProperty(const QMetaObject *cls, const QMetaProperty &property)
{
    const QString name = QString::fromLatin1(property.name());
    // Every level's own class info counts: a subclass does not hide its base's secrets.
    for (const QMetaObject *mo = cls; mo; mo = mo->superClass())
        for (int i = mo->classInfoOffset(); i < mo->classInfoCount(); ++i)
            if (qstrcmp(mo->classInfo(i).name(), "SecretProperties") == 0 &&
                QString::fromLatin1(mo->classInfo(i).value()).split(u',').contains(name))
                return true;
    return false;
}

} // namespace quorvel::options
