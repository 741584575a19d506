// Big sample files for the benchmarks: a generated 10 MB RTF document (formatted runs, text of several
// scripts, a few pictures) and a 10 MB UTF-8 text file, written once per process into a temporary folder.
#pragma once

#include <QString>
#include <QTemporaryDir>

struct SampleFiles {
    QTemporaryDir dir;
    QString rtfPath = dir.filePath(QStringLiteral("sample.rtf"));
    QString textPath = dir.filePath(QStringLiteral("sample.txt"));
    qsizetype rtfSize = 0;
    qsizetype textSize = 0;

    SampleFiles();
};

const SampleFiles& sampleFiles();
