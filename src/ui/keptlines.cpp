/*
 * Tags each text block with the number of the kept line it came from, then reads the document back
 * as lines: a tagged block whose text still equals that line's shown form gives the kept line
 * itself, and any other block gives its own text.
 */
#include "keptlines.h"

#include "table/linestore.h"
#include "viewlines.h"

#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>

namespace {

// A block's own data, kept with it through edits of its text and dropped with it.
class KeptLineNumber final : public QTextBlockUserData {
public:
    explicit KeptLineNumber(qsizetype line)
        : m_line(line)
    {
    }

    qsizetype line() const { return m_line; }

private:
    qsizetype m_line;
};

} // namespace

namespace KeptLines {

void mark(QTextBlock block, qsizetype line)
{
    block.setUserData(new KeptLineNumber(line));
}

QStringList shownBy(const QTextDocument &document, const LineStore &kept)
{
    QStringList lines;
    if (document.isEmpty())
        return lines;
    lines.reserve(document.blockCount());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const auto *number = static_cast<const KeptLineNumber *>(block.userData());
        // The bounds test keeps a number past the store's end from being read; such a block falls
        // back to its text.
        const bool showsItsLine = number && number->line() < kept.size()
            && text == ViewLines::shown(kept.at(number->line()));
        lines.append(showsItsLine ? kept.at(number->line()) : text);
    }
    return lines;
}

} // namespace KeptLines
