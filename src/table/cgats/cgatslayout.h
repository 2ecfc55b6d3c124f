#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <string_view>
#include <vector>

// Where a CGATS text's tables stand, line by line. Little CMS reads the values of a table as
// one stream, whatever lines they stand on, so a row short of a value silently takes the next
// row's first; only the lines tell which row is wrong, and on which line a row stands.
struct CgatsLayout {
    struct Table {
        qint64 formatLine = 0; // of BEGIN_DATA_FORMAT; 0 when the table has none of its own
        int formatFields = 0;
        qint64 dataLine = 0; // of BEGIN_DATA
        std::vector<qint64> rowLines; // of each data row, counted from 1
        std::vector<std::size_t> rowStarts; // the byte of the text where each data row starts
    };
    std::vector<Table> tables;
};

// The layout of `text`. Throws KalidorError in `path` for a data row that holds another count of
// values than its format names fields.
CgatsLayout cgatsLayout(const QString &path, const QByteArray &text);

// The values `fields` (counted from 0) of the data row that starts at byte `rowStart` of `text`,
// spelled as the line writes them, without the quotes of a quoted text: Little CMS writes some
// numbers anew.
std::array<std::string_view, 3> cgatsRowValues(
    std::string_view text, std::size_t rowStart, const std::array<int, 3> &fields);

// Whether `text`, a file's start, opens a data format and its data on lines of their own.
bool startsCgatsData(const QByteArray &text);
