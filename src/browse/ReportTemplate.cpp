#include "browse/ReportTemplate.h"

#include "app/Resources.h"

#include <QFile>
#include <QFileInfo>

#include <kainjow/mustache.hpp>

#include <set>

namespace pv {

namespace mus = kainjow::mustache;

QString FindReportFile(const QString& bareName)
{
    return DeliveredFile(QStringLiteral("reports"), bareName);
}

bool LoadReportTemplate(const QString& bareName, QString* text, QString* error)
{
    const QString path = FindReportFile(bareName);
    if (path.isEmpty()) {
        *error = QStringLiteral("Le fichier d'état %1 est introuvable").arg(bareName);
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Le fichier d'état %1 ne peut pas être lu : %2").arg(path, f.errorString());
        return false;
    }
    *text = QString::fromUtf8(f.readAll());
    return true;
}

namespace {

mus::data toMustache(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        mus::data object{mus::data::type::object};
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.set(it.key().toStdString(), toMustache(it.value()));
        return object;
    }
    case QMetaType::QVariantList: {
        mus::data list{mus::data::type::list};
        for (const QVariant& item : value.toList())
            list.push_back(toMustache(item));
        return list;
    }
    case QMetaType::Bool:
        return mus::data{value.toBool()};
    default:
        return mus::data{value.toString().toStdString()};
    }
}

// Remembers the names that no level of the data holds.
class StrictContext : public mus::context<std::string>
{
public:
    explicit StrictContext(const mus::data* data) : mus::context<std::string>(data) {}

    const mus::data* get(const std::string& name) const override
    {
        const mus::data* found = mus::context<std::string>::get(name);
        if (!found)
            m_missing.insert(name);
        return found;
    }

    const std::set<std::string>& missing() const { return m_missing; }

private:
    mutable std::set<std::string> m_missing;
};

} // namespace

bool RenderReportHtml(const QString& name, const QString& templateText, const QVariantMap& data,
                      QString* html, QString* error)
{
    mus::mustache tmpl{templateText.toStdString()};
    if (!tmpl.is_valid()) {
        *error = QStringLiteral("Le fichier d'état %1 est incorrect : %2")
                     .arg(name, QString::fromStdString(tmpl.error_message()));
        return false;
    }
    const mus::data root = toMustache(data);
    StrictContext ctx(&root);
    const std::string out = tmpl.render(ctx);
    if (!ctx.missing().empty()) {
        QStringList names;
        for (const std::string& n : ctx.missing())
            names << QString::fromStdString(n);
        *error = QStringLiteral("Le fichier d'état %1 emploie des champs inconnus : %2")
                     .arg(name, names.join(QStringLiteral(", ")));
        return false;
    }
    *html = QString::fromStdString(out);
    return true;
}

} // namespace pv
