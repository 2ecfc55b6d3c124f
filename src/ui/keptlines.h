#pragma once

#include <QStringList>

class LineStore;

class QTextBlock;
class QTextDocument;

// A text view made from kept lines shows some characters by stand-ins (see ViewLines), so its
// text alone cannot give those lines back. Each block made from a kept line is marked with
// its number; a block that still shows that line as it was stands for the line itself.
namespace KeptLines {

// Marks `block` as made from kept line `line`.
void mark(QTextBlock block, qsizetype line);

// The lines `document` shows: the kept line of each marked block whose text is still that
// line's shown text, the text of every other block. An empty document shows no line.
QStringList shownBy(const QTextDocument &document, const LineStore &kept);

} // namespace KeptLines
