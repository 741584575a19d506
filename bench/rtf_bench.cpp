// Whole-file load and save of the sample: a generated 10 MB RTF document (formatted runs, text of
// several scripts, a few pictures) and a 10 MB UTF-8 text file, read from and written to real files.
#include "platform/document/document_file.h"
#include "sample_files.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextDocument>

namespace {

void loadFile(benchmark::State& state, const QString& path, qsizetype size, bool plainText)
{
    QTextDocument document;
    for (auto _ : state) {
        loadDocumentFile(document, path, plainText, TextEncoding::None);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void saveFile(benchmark::State& state, const QString& path, qsizetype size, bool plainText)
{
    QTextDocument document;
    const TextEncoding encoding = loadDocumentFile(document, path, plainText, TextEncoding::None);
    const QString out = sampleFiles().dir.filePath(QStringLiteral("saved"));
    for (auto _ : state)
        saveDocumentFile(document, out, plainText, encoding);
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_LoadRtf10MB(benchmark::State& state)
{
    loadFile(state, sampleFiles().rtfPath, sampleFiles().rtfSize, false);
}

void BM_SaveRtf10MB(benchmark::State& state)
{
    saveFile(state, sampleFiles().rtfPath, sampleFiles().rtfSize, false);
}

void BM_LoadText10MB(benchmark::State& state)
{
    loadFile(state, sampleFiles().textPath, sampleFiles().textSize, true);
}

void BM_SaveText10MB(benchmark::State& state)
{
    saveFile(state, sampleFiles().textPath, sampleFiles().textSize, true);
}

BENCHMARK(BM_LoadRtf10MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveRtf10MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LoadText10MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveText10MB)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // Fonts and pictures need a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
