#pragma once

#include <atomic>

class InputFile;

// Whether the bytes of `file` hold the spot-ink namespace URI (see NamespaceUri::cxf3SpotInks),
// the letters A to Z in either case, in UTF-8 or, after a byte-order mark, UTF-16: a cheap
// sign that a CxF3 file may hold spot-ink data, which only its read confirms. Ends with false
// once `stopRequested` is set. Throws KalidorError when the file cannot be read.
bool mentionsSpotInkNamespace(const InputFile &file, const std::atomic<bool> &stopRequested);
