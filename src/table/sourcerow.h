#pragma once

#include <QString>

// A row of a colour table as a colour source hands it on: the table line the host shows
// ("name\tL\tA\tB", or a text table's own line) with what its record needs beside it.
struct SourceRow {
    // What the source counts its progress by: a CxF3 object's index among the children of
    // its collection, a text table's line index, a typed source's item number; from 0.
    int position = 0;
    // The line of the file the row comes from, counted from 1.
    qint64 line = 0;
    QString text {};
    // The measuring conditions its values refer to (their Id), for the notes that can be made
    // only once the file is read; empty when the values are not as written.
    QString conditionsId {};
    // Where its values come from, when a rule made them ("from its spectrum (…)"); empty
    // when they are as written.
    QString origin {};
    // What its record should warn of about its values, beyond their conditions.
    QString note {};
    // What its record should warn of about the file around it (a colour object passed over
    // inside it).
    QString nestedNote {};
    // Of a spot ink's row: what its record should warn of about the tint its values come from.
    QString tintNote {};
};
