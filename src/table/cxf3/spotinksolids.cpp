/*
 * Indexes every ObjectRef of the inks by Id and marks an Id as found when a colour object with
 * that Id starts. It holds a copy of each solid it meets, then reports the first unfound reference
 * or hands on one row per ink. meet and hold run during the read; throwUnfound and handOn run
 * after it.
 */
#include "spotinksolids.h"

#include "base/kalidorerror.h"
#include "table/rowqueue.h"

#include <cstring>

SpotInkSolids::SpotInkSolids(const SpotInks &inks)
    : m_inks(inks)
    , m_solids(inks.inks.size())
{
    for (std::size_t i = 0; i < inks.inks.size(); ++i) {
        const SpotInk &ink = inks.inks[i];
        for (const SpotInk::Reference &reference : ink.references)
            m_referenced[QByteArray::fromStdString(reference.objectRef)];
        m_referenced[QByteArray::fromStdString(ink.solid)].solidOf.push_back(i);
    }
}

bool SpotInkSolids::meet(const char *id)
{
    // The key only looks at the attribute, which outlives the lookup.
    const auto found = m_referenced.find(QByteArray::fromRawData(id, qsizetype(std::strlen(id))));
    // Only the first object with a given Id is taken; a later duplicate returns false, as an
    // unreferenced Id does.
    if (found == m_referenced.end() || found->found)
        return false;
    found->found = true;
    // inkOfSolid and hold use this entry, so they must follow a meet that returned true.
    m_lastSolid = &*found;
    return !found->solidOf.empty();
}

QString SpotInkSolids::inkOfSolid() const
{
    return QString::fromStdString(m_inks.inks[m_lastSolid->solidOf.front()].name);
}

void SpotInkSolids::hold(const MeasuredObject &object)
{
    for (const std::size_t ink : m_lastSolid->solidOf)
        m_solids[ink].emplace(object);
}

void SpotInkSolids::throwUnfound(const QString &path) const
{
    for (const SpotInk &ink : m_inks.inks) {
        for (const SpotInk::Reference &reference : ink.references) {
            // Every reference was inserted by the constructor, so the lookup always finds its
            // entry.
            if (m_referenced.value(QByteArray::fromStdString(reference.objectRef)).found)
                continue;
            throw KalidorError::at(path,
                QStringLiteral("spot ink \"%1\": its ObjectRef \"%2\" names no colour object of "
                               "the ObjectCollection")
                    .arg(QString::fromStdString(ink.name),
                        QString::fromStdString(reference.objectRef)),
                reference.line);
        }
    }
}

void SpotInkSolids::handOn(RowQueue &rows) const
{
    for (std::size_t i = 0; i < m_solids.size(); ++i) {
        // Dereferences each ink's held solid, so every solid must have been held before this.
        MeasuredObject solid = m_solids[i]->view();
        solid.ink = m_inks.inks[i].name;
        solid.lesserTint = m_inks.inks[i].lesserTint;
        rows.addMeasured(solid);
    }
}
