#pragma once

#include <QByteArrayView>

#include <string>

// Appends the UTF-8 field `text` to a row with each TAB, LF, CR, U+0085, U+2028 and U+2029
// made a space, so that a row is always one line of tab-separated fields. A name or a value
// holds them through an XML reference or a CDATA section, or as a binary file stores it.
void appendAsOneLine(std::string &row, QByteArrayView text);
