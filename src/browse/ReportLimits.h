#pragma once

#include <QString>

namespace pv {

// What one report may cost. A customised template is the user's own file:
// past any of these it is refused rather than left to exhaust memory or
// freeze the program. Tests lower them; production keeps these values.
struct ReportLimits
{
    qint64 templateBytes = 1 << 20;
    int sectionDepth = 32; // {{#...}} inside one another
    // HTML produced, and section runs: a fixed part plus a part per list
    // item of the data, so that no amount of data is too much for a sound
    // template while sections looping over their own list are stopped.
    qint64 outputBytes = 16 << 20;
    qint64 outputBytesPerItem = 4096;
    qint64 sectionRuns = 65536;
    qint64 sectionRunsPerItem = 16;
    int renderMs = 5000;
    // QTextDocument's parse cost grows with element depth, and its layout
    // never ends past about 24 tables inside one another.
    int elementDepth = 100;
    int tableDepth = 8;
    int imagesPerBlock = 500; // parsed in a time that grows with their square
    // Images and style sheets the template refers to.
    qint64 resourceBytes = 8 << 20;
    qint64 resourcesTotalBytes = 32 << 20;
    qint64 imagePixels = 16'000'000;
    qint64 imagesTotalPixels = 64'000'000;

    static ReportLimits& current();
    static void restoreDefaults();
};

// "Fichier d'état incorrect : QUITTANC.RPT" and the reason on the next line.
QString ReportFault(const QString& name, const QString& reason);

// "1 Mo", "1,5 Mo", "64 Ko".
QString ReportSizeText(qint64 bytes);

} // namespace pv
