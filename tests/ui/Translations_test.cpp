// Every tr() text of the user interface must have a finished Japanese translation in the
// shipped .ts file. The texts are collected from the sources by Qt's own lupdate, so the
// check sees exactly what the translator will be asked for.

#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>

namespace {

// One message from a .ts file: its translation text and the type attribute of its translation
// element.
struct Entry {
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty when finished
};

// (context, source) -> entry.
using Catalogue = std::map<std::pair<QString, QString>, Entry>;

// Parses a .ts file into a map keyed by (context name, source text). A file that cannot be opened
// gives an empty catalogue, which the callers reject with ASSERT_FALSE(empty()). A message that
// appears twice under the same key keeps only the last copy.
Catalogue readTs(const QString& path)
{
    Catalogue out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    QString context, source;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The context's name element is read before its messages, so every message that
            // follows is filed under it.
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("message"))
                source.clear(), entry = Entry{};
            else if (xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation")) {
                // When the type attribute is missing, the string is empty, and that counts as
                // finished.
                entry.type = xml.attributes().value(QLatin1String("type")).toString();
                entry.translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            out[{context, source}] = entry;
        }
    }
    // A parse error fails the test but does not stop it, and the function still returns what it
    // read up to the error.
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return out;
}

// The path is built at compile time from the source-directory macro, so the test reads the file in
// the source tree, not a copy.
const QString kShipped = QStringLiteral(KELVORA_SOURCE_DIR "/resources/kelvora_ja.ts");

} // namespace

TEST(Translations, ShippedFileHasNoUnfinishedOrEmptyEntry)
{
    const Catalogue shipped = readTs(kShipped);
    ASSERT_FALSE(shipped.empty());
    for (const auto& [key, entry] : shipped) {
        EXPECT_TRUE(entry.type.isEmpty())
            << key.first.toStdString() << " / " << key.second.toStdString() << ": "
            << entry.type.toStdString();
        // Trimming makes a translation of only whitespace count as empty.
        EXPECT_FALSE(entry.translation.trimmed().isEmpty())
            << key.first.toStdString() << " / " << key.second.toStdString();
    }
}

TEST(Translations, EveryTrTextInTheSourcesHasAFinishedJapaneseTranslation)
{
    KelvoraTest::TempDir dir;
    // The scan is written into a temporary folder, so the shipped .ts file is never touched.
    const QString scanned = QString::fromStdString(dir.str()) + QStringLiteral("/scan_ja.ts");
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // -no-obsolete leaves out texts that are no longer in the sources, and -locations none keeps
    // file positions out of the scan; the scan covers the source directory and its ui subfolder.
    lupdate.start(QStringLiteral(KELVORA_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"),
                   QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-I"),
                   QStringLiteral(KELVORA_SOURCE_DIR), QStringLiteral(KELVORA_SOURCE_DIR "/ui"),
                   QStringLiteral("-ts"), scanned});
    // Waits up to two minutes; the call returns false on a timeout or if the program could not be
    // started.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    // Merged channels make the tool's error output part of readAll, so it appears in the failure
    // message.
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();

    const Catalogue inSources = readTs(scanned);
    ASSERT_FALSE(inSources.empty()) << "lupdate found no tr() text";
    const Catalogue shipped = readTs(kShipped);
    // Only texts found in the sources are looked up; extra shipped entries are checked by the
    // previous test.
    for (const auto& [key, unused] : inSources) {
        const auto it = shipped.find(key);
        const std::string where = key.first.toStdString() + " / " + key.second.toStdString();
        // An ASSERT here stops the loop at the first missing text, because dereferencing the end
        // iterator would be invalid.
        ASSERT_NE(it, shipped.end()) << "no Japanese entry for " << where;
        EXPECT_TRUE(it->second.type.isEmpty()) << where << " is " << it->second.type.toStdString();
        EXPECT_FALSE(it->second.translation.trimmed().isEmpty()) << where;
    }
}
