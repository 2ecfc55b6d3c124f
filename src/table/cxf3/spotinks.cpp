/*
 * Builds the message and record texts for spot-ink rows: the label of an object, the origin of an
 * ink's values, and the note for a solid below 100 %.
 */
#include "spotinks.h"

QString colourObjectLabel(const QString &object, const QString &ink)
{
    const QString label = QStringLiteral("colour object \"%1\"").arg(object);
    return ink.isEmpty() ? label
                         : QStringLiteral("spot ink \"%1\", its solid (%2)").arg(ink, label);
}

QString inkSolidOrigin(const QString &object, const QString &lesserTint, const QString &source)
{
    // With lesserTint "95" and object "C 95", this gives "of its tint of 95 % (colour object "C
    // 95"), " followed by the source.
    const QString solid = lesserTint.isEmpty() ? QStringLiteral("its solid")
                                               : QStringLiteral("its tint of %1 %").arg(lesserTint);
    return QStringLiteral("of %1 (colour object \"%2\"), %3").arg(solid, object, source);
}

QString lesserTintNote(const QString &lesserTint)
{
    return QStringLiteral("no tint of 100 %; its values are those of its highest tint, %1 %")
        .arg(lesserTint);
}
