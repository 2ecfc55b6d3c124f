#pragma once

#include <atomic>

class InputFile;
class RowQueue;

// Reads the CGATS file `file` through Little CMS and adds a row to `rows` for each data row of
// each of its tables, its values made by the D50 rule; stops once `stopRequested` is set.
// Returns the number of rows added. Throws KalidorError naming the file and line.
int readCgatsRows(const InputFile &file, RowQueue &rows, const std::atomic<bool> &stopRequested);
