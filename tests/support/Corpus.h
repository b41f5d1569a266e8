#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// The shared real material (bulletins, ship reports) lies beside the project
// at ../shared/corpus; NIMBOLO_CORPUS points elsewhere. It is never copied
// into the repository, so every test that reads it skips where it is absent.
inline QString CorpusDir()
{
    return qEnvironmentVariableIsSet("NIMBOLO_CORPUS") ? qEnvironmentVariable("NIMBOLO_CORPUS")
                                                       : QStringLiteral(NIMBOLO_CORPUS_DIR);
}

// A file of the corpus by its path inside it ("bulletins/FQEN50_EDZW_070800.txt").
inline QString CorpusPath(const QString& relative)
{
    return CorpusDir() + QLatin1Char('/') + relative;
}

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadCorpusFile(const QString& relative)
{
    QFile file(CorpusPath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a skipped test says.
inline std::string NoCorpusMessage(const QString& relative)
{
    return "no corpus file " + CorpusPath(relative).toStdString() +
           " (the shared corpus belongs at ../shared/corpus beside the project, or set NIMBOLO_CORPUS)";
}

// Reads a corpus file into bytes, or skips the test with a clear message.
#define REQUIRE_CORPUS_FILE(bytes, relative)                                                                 \
    const QByteArray bytes = ReadCorpusFile(relative);                                                       \
    if (bytes.isEmpty())                                                                                     \
    GTEST_SKIP() << NoCorpusMessage(relative)
