#pragma once

#include "browse/ReportLimits.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QVariant>

class QUrl;

namespace pv {

// Images and style sheets of one report, read once for all its sections (laid
// out by several threads at once):
// from the data directory, the delivered report and picture folders, the
// program's own resources and the report's own pictures only, within the
// size limits. A refused one is
// noted as the report's fault; an image gets a blank stand-in, as the text
// layer would otherwise read the file from disk itself.
class ReportResources
{
public:
    // `images`: the report's own pictures, "pv:<name>" in its HTML (the
    // letterhead's logo).
    explicit ReportResources(const QHash<QString, QByteArray>* images = nullptr);

    // What QTextDocument asks for: an image or a style sheet, nothing else.
    QVariant load(int type, const QUrl& url);
    // The first refusal, empty when there is none.
    QString fault() const;

private:
    QVariant read(int type, const QUrl& url);
    QVariant image(QByteArray bytes, const QString& shown);
    bool inRoots(const QString& canonical) const;
    QVariant refused(int type, const QString& reason);

    const ReportLimits m_limits;
    const QHash<QString, QByteArray>* m_images;
    QStringList m_roots;
    QHash<QString, QVariant> m_loaded;
    qint64 m_bytes = 0;
    qint64 m_pixels = 0;
    QString m_fault;
    mutable QMutex m_mutex;
};

// A text document of a report: its resources come through ReportResources only.
class ReportTextDocument : public QTextDocument
{
public:
    explicit ReportTextDocument(ReportResources* resources) : m_resources(resources) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    ReportResources* m_resources;
};

} // namespace pv
