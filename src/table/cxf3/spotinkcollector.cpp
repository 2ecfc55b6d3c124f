/*
 * Builds the spot-ink list as a streaming reader reports elements. start() accepts only a fixed
 * chain of spot-ink elements three levels deep, counts the open levels and hands each element to
 * its level's handler, which fills the ink being read. end() closes a level and, at the end of an
 * ink, checks the ink and appends it. The first fault is stored in the result; after it, elements
 * are only noted as present.
 */
#include "spotinkcollector.h"

#include "table/namespaceuri.h"
#include "table/onelinetext.h"

#include <QByteArray>

#include <cmath>
#include <cstring>

namespace {

const char *attributeOf(const char **attributes, const char *name)
{
    // Attributes come as a null-terminated list of name and value pairs, hence the step of two; a
    // missing attribute gives null.
    for (const char **attribute = attributes; *attribute; attribute += 2) {
        if (std::strcmp(attribute[0], name) == 0)
            return attribute[1];
    }
    return nullptr;
}

bool isSpotInkElement(QByteArrayView uri, const char *localName, const char *wanted)
{
    // The local name is compared first, so the URI is converted only for elements with a wanted
    // name.
    return std::strcmp(localName, wanted) == 0
        && NamespaceUri::same(QString::fromUtf8(uri), NamespaceUri::cxf3SpotInks);
}

QString inkText(const std::string &name)
{
    return QString::fromStdString(name);
}

} // namespace

SpotInkCollector::SpotInkCollector(const QString &path)
    : m_path(path)
{
}

bool SpotInkCollector::start(
    QByteArrayView uri, const char *localName, const char **attributes, qint64 line)
{
    // Each level takes one kind of child; what the file may hold beside them is passed over.
    static constexpr const char *wanted[]
        = { "SpotInkCharacterisation", "MeasurementSet", "Measurement" };
    // m_depth indexes wanted and so must stay below 3. Children of a Measurement, and elements of
    // any other name or namespace, are refused.
    if (m_depth >= 3 || !isSpotInkElement(uri, localName, wanted[m_depth]))
        return false;
    if (m_depth == 0)
        m_found = true;
    // After the first fault the data is only noted as there.
    if (m_result.failure)
        return false;
    switch (m_depth) {
    case 0:
        startInk(attributes, line);
        break;
    case 1:
        startSet(attributes, line);
        break;
    case 2:
        startMeasurement(attributes, line);
        break;
    }
    ++m_depth;
    return true;
}

void SpotInkCollector::end()
{
    --m_depth;
    if (m_depth == 0)
        endInk();
    else if (m_depth == 1)
        m_inSubstrateSet = false;
}

void SpotInkCollector::startInk(const char **attributes, qint64 line)
{
    // Each ink starts with no solid and no references, and with its substrate set not yet met.
    m_ink = SpotInk { {}, line, {}, {}, {} };
    m_substrateSetLine = 0;
    m_solidTint = -1;
    const char *name = attributeOf(attributes, "SpotInkName");
    // A missing or empty name fails. The depth still rises, so end() stays balanced, and endInk
    // returns early because of the failure.
    if (!name || !*name) {
        fail(QStringLiteral("a SpotInkCharacterisation has no SpotInkName"), line);
        return;
    }
    appendAsOneLine(m_ink.name, name);
}

void SpotInkCollector::startSet(const char **attributes, qint64 line)
{
    const char *background = attributeOf(attributes, "Background");
    const bool overBlack
        = background && QByteArrayView(background).toByteArray().toLower().contains("black");
    // The first set on the substrate is the ink's own colour; others are passed over.
    m_inSubstrateSet = !overBlack && m_substrateSetLine == 0;
    if (m_inSubstrateSet)
        m_substrateSetLine = line;
}

void SpotInkCollector::startMeasurement(const char **attributes, qint64 line)
{
    const char *tintText = attributeOf(attributes, "TintLevel");
    const char *objectRef = attributeOf(attributes, "ObjectRef");
    const QString ink = inkText(m_ink.name);
    if (!tintText) {
        fail(QStringLiteral("spot ink \"%1\": a Measurement has no TintLevel").arg(ink), line);
        return;
    }
    // " 95 " is read as 95; "abc", "nan", "inf", -1 and 101 fail.
    const QByteArray written = QByteArray(tintText).trimmed();
    bool isNumber = false;
    const double tint = written.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(tint) || tint < 0 || tint > 100) {
        fail(QStringLiteral("spot ink \"%1\": its TintLevel \"%2\" is not a number from 0 to 100")
                 .arg(ink, QString::fromUtf8(tintText)),
            line);
        return;
    }
    if (!objectRef || !*objectRef) {
        fail(QStringLiteral("spot ink \"%1\": a Measurement has no ObjectRef").arg(ink), line);
        return;
    }
    m_ink.references.push_back({ objectRef, line });
    // Its solid is the tint of 100, else the highest; the first of equal tints.
    if (m_inSubstrateSet && tint > m_solidTint) {
        m_solidTint = tint;
        m_ink.solid = objectRef;
        m_ink.lesserTint = tint == 100 ? std::string() : written.toStdString();
    }
}

void SpotInkCollector::endInk()
{
    if (m_result.failure)
        return;
    const QString ink = inkText(m_ink.name);
    // Stays 0 only when the Background of every set named black.
    if (m_substrateSetLine == 0) {
        fail(QStringLiteral("spot ink \"%1\" has no MeasurementSet on the substrate: the "
                            "Background of each names black")
                 .arg(ink),
            m_ink.line);
        return;
    }
    // Still -1 when the substrate set held no Measurement.
    if (m_solidTint < 0) {
        fail(QStringLiteral("spot ink \"%1\": its MeasurementSet on the substrate holds no "
                            "Measurement")
                 .arg(ink),
            m_substrateSetLine);
        return;
    }
    // The ink is moved out; startInk resets m_ink for the next one.
    m_result.inks.push_back(std::move(m_ink));
}

void SpotInkCollector::fail(const QString &what, qint64 line)
{
    m_result.failure = KalidorError::at(m_path, what, line);
}
