#pragma once

#include "table/cxf3/spotinks.h"

#include <QByteArrayView>
#include <QString>

// Gathers the spot inks from the elements inside a CustomResources element as a reader meets
// them: it asks for the children only of those it reads.
class SpotInkCollector {
public:
    explicit SpotInkCollector(const QString &path);

    // An element starts at `line`, a child of CustomResources or of an element this took; `uri`:
    // its namespace. Returns whether it takes the element (end() then ends it); the reader passes
    // over those it does not take, and everything inside them.
    bool start(QByteArrayView uri, const char *localName, const char **attributes, qint64 line);
    void end();

    // Whether the file holds spot-ink data, read or not.
    bool found() const { return m_found; }
    SpotInks take() { return std::move(m_result); }

private:
    void startInk(const char **attributes, qint64 line);
    void startSet(const char **attributes, qint64 line);
    void startMeasurement(const char **attributes, qint64 line);
    void endInk();
    void fail(const QString &what, qint64 line);

    QString m_path;
    SpotInks m_result;
    bool m_found = false;
    // How many of the elements it took are open: an ink, a set, a measurement.
    int m_depth = 0;
    // The ink being read.
    SpotInk m_ink;
    bool m_inSubstrateSet = false;
    qint64 m_substrateSetLine = 0; // 0 while it has met none
    double m_solidTint = -1; // -1 while the set on the substrate has no Measurement
};
