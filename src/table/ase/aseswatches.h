#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <functional>

class InputFile;

// The colour models a swatch of an Adobe Swatch Exchange file is given in.
enum class AseModel { Lab, Rgb, Cmyk, Gray };

// A colour entry of an Adobe Swatch Exchange 1.0 file, as the file holds it.
struct AseSwatch {
    int number = 0; // among the file's colour entries, from 1
    QString name;
    AseModel model = AseModel::Lab;
    std::array<float, 4> values {}; // as many as the model has, each finite
};

// The model as the file spells it, without its padding: "LAB", "RGB", "CMYK", "Gray".
QString aseModelName(AseModel model);

// Reads the blocks of `file` in order and hands each colour entry to `take`; group blocks add
// nothing to a swatch. Every length is checked against its block and the file before anything
// is read or allocated by it, and the header's block count against the blocks present. Stops
// before the next block once `stopRequested` is set. Returns the number of colour entries read.
// Throws KalidorError naming the file, the byte offset, the swatch and what is wrong.
int readAseSwatches(const InputFile &file, const std::function<void(const AseSwatch &)> &take,
    const std::atomic<bool> &stopRequested);
