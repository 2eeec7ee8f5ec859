/*
 * Turns the addresses in a report's HTML into decoded images or style sheet text, keeping the
 * outcome per type and address. A document's request goes through load, which takes the lock and
 * calls read on a first request; read finds the bytes, counts them and passes pictures on to
 * image. A refusal does not stop the layout: its reason is kept for fault(), to be asked once the
 * documents are laid out. The cache, the totals and the fault share one lock, which the private
 * methods expect to be held.
 */
#include "browse/ReportResources.h"

#include "base/Resources.h"
#include "store/DataDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QUrl>

#include <algorithm>

namespace pv {

namespace {

// Local path the address names, empty for another kind of address. Relative
// names are files of the data directory, ":/..." the program's own.
QString filePath(const QUrl& url)
{
    // "qrc:/a/b.png" becomes ":/a/b.png", and "my%20logo.png" the file "my logo.png" in the data
    // directory.
    const QString scheme = url.scheme().toLower();
    if (scheme == u"qrc")
        return u':' + url.path(QUrl::FullyDecoded);
    if (scheme == u"file")
        return url.toLocalFile();
    if (!scheme.isEmpty())
        return QString();
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(QLatin1String(":/")))
        return path;
    return QDir(DataDir::path()).absoluteFilePath(path);
}

} // namespace

// The limits are copied here, so a later change to the current ones does not reach this report;
// `images` is only pointed to and must outlive the object.
ReportResources::ReportResources(const QHash<QString, QByteArray>* images)
    : m_limits(ReportLimits::current()), m_images(images)
{
    QStringList folders{DataDir::path()};
    folders << DeliveredFolders(QStringLiteral("reports"))
            << DeliveredFolders(QStringLiteral("pictures"));
    for (const QString& folder : folders) {
        // A folder that does not exist has an empty canonical path; kept as a root, it would make
        // inRoots accept whatever starts with "/".
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty())
            m_roots << canonical;
    }
}

QVariant ReportResources::load(int type, const QUrl& url)
{
    if (type != QTextDocument::ImageResource && type != QTextDocument::StyleSheetResource)
        return QVariant();
    const QString key = QString::number(type) + u' ' + url.toString();
    // Held while the file is read, so that two threads asking for the same picture read and count
    // it once.
    const QMutexLocker lock(&m_mutex);
    auto it = m_loaded.constFind(key);
    // Refusals are stored as well: a missing picture repeated in many sections is looked for once.
    if (it == m_loaded.cend())
        it = m_loaded.insert(key, read(type, url));
    return it.value();
}

QVariant ReportResources::read(int type, const QUrl& url)
{
    // The empty reason leaves fault() empty if nothing was refused before.
    if (url.isEmpty())
        return refused(type, QString()); // an image without a source: nothing to show
    const QString shown = url.toString();
    if (url.scheme() == u"pv") {
        const QByteArray* own = nullptr;
        if (m_images && type == QTextDocument::ImageResource) {
            const auto it = m_images->constFind(url.path());
            if (it != m_images->cend())
                own = &*it;
        }
        if (!own)
            return refused(type,
                           QString::fromUtf8("La ressource « %1 » est introuvable.").arg(shown));
        if (own->size() > std::min(m_limits.resourceBytes, m_limits.resourcesTotalBytes - m_bytes))
            return refused(
                type,
                QString::fromUtf8("La ressource « %1 » dépasse la taille admise.").arg(shown));
        m_bytes += own->size();
        return image(*own, shown);
    }
    const QString path = filePath(url);
    if (path.isEmpty())
        return refused(type,
                       QString::fromUtf8("La ressource « %1 » n'est pas un fichier.").arg(shown));
    QString file = path;
    if (!path.startsWith(QLatin1String(":/"))) {
        // Links and ".." resolved, so that the folder is the file's real one.
        file = QFileInfo(path).canonicalFilePath();
        if (file.isEmpty())
            return refused(type,
                           QString::fromUtf8("La ressource « %1 » est introuvable.").arg(shown));
        if (!inRoots(file)) {
            return refused(
                type, QString::fromUtf8("La ressource « %1 » n'est ni dans le dossier des données "
                                        "ni dans les fichiers livrés avec le programme.")
                          .arg(shown));
        }
    }
    QFile f(file);
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
        return refused(type,
                       QString::fromUtf8("La ressource « %1 » ne peut pas être lue.").arg(shown));
    // With limits of 8 MB a file and 32 MB in all, and 30 MB already read, room is 2 MB. Reading
    // one byte more than that is enough to tell that a file is too big without loading it whole,
    // and the message then names the 32 MB limit, the one that was reached.
    const qint64 room = std::min(m_limits.resourceBytes, m_limits.resourcesTotalBytes - m_bytes);
    const QByteArray bytes = f.read(room + 1);
    if (bytes.size() > room) {
        const qint64 limit =
            room < m_limits.resourceBytes ? m_limits.resourcesTotalBytes : m_limits.resourceBytes;
        return refused(type,
                       QString::fromUtf8("La ressource « %1 » dépasse la taille admise de %2.")
                           .arg(shown, ReportSizeText(limit)));
    }
    m_bytes += bytes.size();
    if (type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(bytes);
    return image(bytes, shown);
}

QVariant ReportResources::image(QByteArray bytes, const QString& shown)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QString unreadable =
        QString::fromUtf8("La ressource « %1 » n'est pas une image lisible.").arg(shown);
    // The size from the header, before anything is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return refused(QTextDocument::ImageResource, unreadable);
    // Widened before multiplying: 50000 × 50000 is 2,500,000,000, past a 32-bit int.
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > m_limits.imagePixels || m_pixels + pixels > m_limits.imagesTotalPixels) {
        return refused(QTextDocument::ImageResource,
                       QString::fromUtf8("L'image « %1 » est trop grande (%2 × %3 points).")
                           .arg(shown)
                           .arg(size.width())
                           .arg(size.height()));
    }
    const QImage result = reader.read();
    if (result.isNull())
        return refused(QTextDocument::ImageResource, unreadable);
    // Pixels count once decoded, whereas the bytes were counted before the picture was examined.
    m_pixels += pixels;
    return result;
}

QString ReportResources::fault() const
{
    const QMutexLocker lock(&m_mutex);
    return m_fault;
}

bool ReportResources::inRoots(const QString& canonical) const
{
    // The added slash keeps a root "/data" from matching "/database/a.png".
    return std::any_of(m_roots.cbegin(), m_roots.cend(),
                       [&](const QString& root) { return canonical.startsWith(root + u'/'); });
}

QVariant ReportResources::refused(int type, const QString& reason)
{
    // The first reason stays; later ones are often repeats of the same trouble elsewhere in the
    // template.
    if (m_fault.isEmpty())
        m_fault = reason;
    if (type != QTextDocument::ImageResource)
        return QVariant();
    QImage blank(1, 1, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it must be filled to be blank.
    blank.fill(Qt::transparent);
    return blank;
}

QVariant ReportTextDocument::loadResource(int type, const QUrl& name)
{
    return m_resources->load(type, name);
}

} // namespace pv
