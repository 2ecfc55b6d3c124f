#include "onelinetext.h"

namespace {

// The bytes of a field that its row does not take as they are: TAB, LF, CR and the first
// bytes of U+0085, U+2028 and U+2029 in UTF-8.
bool mayBreakTheLine(unsigned char byte)
{
    // Nearly every byte lies between CR and the first of them above it: one comparison.
    if (static_cast<unsigned char>(byte - ('\r' + 1)) < 0xC2 - ('\r' + 1))
        return false;
    return byte == '\t' || byte == '\n' || byte == '\r' || byte == 0xC2 || byte == 0xE2;
}

} // namespace

// In a name, XML's attribute-value normalisation does the same to the ones written literally.
void appendAsOneLine(std::string &row, QByteArrayView text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        // The bytes up to the next that may break the line go in as they are.
        const auto *plain = p;
        while (p < end && !mayBreakTheLine(*p))
            ++p;
        row.append(reinterpret_cast<const char *>(plain), std::size_t(p - plain));
        if (p == end)
            break;
        if (*p == '\t' || *p == '\n' || *p == '\r') {
            row += ' ';
            ++p;
        } else if (*p == 0xC2 && end - p >= 2 && p[1] == 0x85) {
            row += ' ';
            p += 2;
        } else if (*p == 0xE2 && end - p >= 3 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9)) {
            row += ' ';
            p += 3;
        } else {
            row += char(*p);
            ++p;
        }
    }
}
