/*
 * Times single conversion stages with Google Benchmark, each over a synthetic library fetched
 * through SyntheticLibrary::cached at the colour count given as the benchmark argument. Every
 * benchmark prepares its input before the timed loop and runs one stage per iteration. It passes a
 * size or result to DoNotOptimize so the stage's work is kept. It reports its rates through
 * setRates once the loop ends. The sizes helper gives every benchmark the same four colour counts,
 * millisecond units and wall-clock timing, and main builds a QCoreApplication before the library
 * runs them.
 */
#include "base/silentobserver.h"
#include "database/buildspecialcolors.h"
#include "database/databasesave.h"
#include "database/existingrecords.h"
#include "database/lineencoder.h"
#include "database/recordwarnings.h"
#include "syntheticlibrary.h"
#include "table/cxf3/readcxf3file.h"
#include "table/cxf3/xmldocument.h"
#include "table/filetype.h"
#include "table/opencolourtable.h"
#include "table/textlines.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Each stage of a conversion on its own, over synthetic libraries of 1,000 to 1,000,000
// colours: bytes/s is of the stage's input file, rows/s of the colours in it.
namespace {

using SyntheticLibrary::Form;

// The benchmark's argument is the colour count, so each size gets its own file. The first use of a
// size writes it, and each benchmark calls this before its loop, so the writing is never timed.
QString library(Form form, const benchmark::State &state)
{
    return SyntheticLibrary::cached(
        QStringLiteral(KALIDOR_BENCH_DATA), form, static_cast<int>(state.range(0)));
}

void setRates(benchmark::State &state, qint64 bytesPerIteration)
{
    // Bytes processed is iterations times the file size, which the library divides by elapsed time
    // for bytes/s. For example, 20 iterations over a 65,000,000-byte file count 1,300,000,000
    // bytes.
    state.SetBytesProcessed(qint64(state.iterations()) * bytesPerIteration);
    // kIsIterationInvariantRate multiplies the colour count by the iterations and divides by
    // elapsed time, so each iteration counts as one pass over every colour.
    state.counters["rows/s"]
        = benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// The whole opening, as every host opens a file.
void open(benchmark::State &state, Form form)
{
    const QString path = library(form, state);
    for (auto _ : state) {
        // A new document and observer each iteration, so every iteration pays for making them as a
        // real opening does.
        XmlDocument document;
        SilentObserver observer;
        benchmark::DoNotOptimize(openColourTable(path, document, observer).lines.size());
    }
    // Set after the loop, because setRates needs state.iterations(), which is known only once the
    // loop has ended.
    setRates(state, QFileInfo(path).size());
}

void openTextTable(benchmark::State &state)
{
    open(state, Form::TextTable);
}

void openCxf3(benchmark::State &state)
{
    open(state, Form::Cxf3);
}

// The stages of an opening on their own.
void classify(benchmark::State &state)
{
    const QString path = library(Form::Cxf3, state);
    for (auto _ : state)
        benchmark::DoNotOptimize(DetectFileTypeOfFile(path));
    setRates(state, QFileInfo(path).size());
}

void readCxf3(benchmark::State &state)
{
    const QString path = library(Form::Cxf3, state);
    for (auto _ : state) {
        XmlDocument document;
        SilentObserver observer;
        benchmark::DoNotOptimize(ReadCxF3File(document, path, observer).size());
    }
    setRates(state, QFileInfo(path).size());
}

NumberedLines textTable(const benchmark::State &state)
{
    // The text table is loaded once, before timing, so the record stages below measure no file
    // reading.
    return NumberedLines::ofFile(loadLines(library(Form::TextTable, state)).lines);
}

void buildRecords(benchmark::State &state)
{
    const NumberedLines table = textTable(state);
    for (auto _ : state) {
        SilentObserver observer;
        benchmark::DoNotOptimize(BuildSpecialColors(table, RecordForm::Csv, observer).size());
    }
    setRates(state, QFileInfo(library(Form::TextTable, state)).size());
}

void checkRecordsAlone(benchmark::State &state)
{
    const NumberedLines table = textTable(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            checkRecords(table, RecordForm::Csv, TextEncoding::DefaultCodePage).size());
    }
    setRates(state, QFileInfo(library(Form::TextTable, state)).size());
}

// Appending to a database that holds every name already: its names hashed, and each record
// found there and warned of, with its ΔE2000.
void checkRecordsAgainstExisting(benchmark::State &state)
{
    const NumberedLines table = textTable(state);
    SilentObserver observer;
    // The records built once from the same table stand for the existing database, so every checked
    // record is found in it.
    const QStringList records = BuildSpecialColors(table, RecordForm::Csv, observer).lines;
    for (auto _ : state) {
        // Constructed inside the loop, so hashing the existing names counts in each iteration.
        const ExistingRecords existing(records);
        benchmark::DoNotOptimize(checkRecords(table, RecordForm::Csv, TextEncoding::DefaultCodePage,
            {}, RowSelection::UsedRows, &existing)
                                     .size());
    }
    setRates(state, QFileInfo(library(Form::TextTable, state)).size());
}

void save(benchmark::State &state)
{
    SilentObserver observer;
    const NumberedLines records = BuildSpecialColors(textTable(state), RecordForm::Csv, observer);
    // QTemporaryDir removes the folder and the saved file when it is destroyed at the end of the
    // benchmark.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("KALIDOR_Color_Database.csv"));
    for (auto _ : state)
        DatabaseSave(path, false).commit(records.lines);
    // Unlike the other stages, bytes/s here is of the saved file, the stage's output, measured
    // after the loop.
    setRates(state, QFileInfo(path).size());
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    // UseRealTime reports wall-clock time rather than the main thread's CPU time, so time spent
    // waiting on the disk is counted.
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
    for (const int colours : { 1000, 10000, 100000, 1000000 })
        benchmark->Arg(colours);
}

} // namespace

BENCHMARK(openTextTable)->Apply(sizes);
BENCHMARK(openCxf3)->Apply(sizes);
BENCHMARK(classify)->Apply(sizes);
BENCHMARK(readCxf3)->Apply(sizes);
BENCHMARK(buildRecords)->Apply(sizes);
BENCHMARK(checkRecordsAlone)->Apply(sizes);
BENCHMARK(checkRecordsAgainstExisting)->Apply(sizes);
BENCHMARK(save)->Apply(sizes);

int main(int argc, char **argv)
{
    // The core asks Qt for the locale's collation, as in the program.
    QCoreApplication application(argc, argv);
    // Initialize takes the benchmark library's own flags out of argc and argv before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
