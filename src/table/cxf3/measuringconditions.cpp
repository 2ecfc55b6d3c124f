/*
 * Empty when both values pass as D50 and 2° or are absent; otherwise, for example, "illuminant
 * D65, observer 10_Degree", leaving out whichever value is empty.
 */
#include "measuringconditions.h"

#include <QStringList>

QString otherThanD50TwoDegree(const QString &illuminant, const QString &observer)
{
    if (namesD50OrNothing(illuminant) && namesTwoDegreeOrNothing(observer))
        return QString();
    QStringList named;
    if (!illuminant.isEmpty())
        named.append(QStringLiteral("illuminant ") + illuminant);
    if (!observer.isEmpty())
        named.append(QStringLiteral("observer ") + observer);
    return named.join(QStringLiteral(", "));
}
